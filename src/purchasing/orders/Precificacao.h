#pragma once
// Pricing runs (PRECIFICACAO, PRECIFICACAOITENS): what a sales period sold per product, the new
// margins or prices the user sets, their totals, and the run applied to the products (closing it)
// or reverted (reopening it). Only one run is open at a time; the stored rows decide every state
// change, which is one conditional update counted.
//
//   TPrecificacao p = MontaPrecificacao(ini, fim);
//   DefineNovaMargem(p.Itens[0], 40);
//   SalvaPrecificacao(p);
//   AplicaPrecificacao(p.Codigo);
//   ReverteAplicacao(p.Codigo);
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orv::compras {

extern const QString kMsgPrecificacaoAberta;
extern const QString kMsgPrecificacaoAlterada;

// How far a long step has gone (total 0 while unknown); it may throw to end the step, which then
// writes nothing.
using TProgressoPrecificacao = std::function<void(int feitos, int total)>;

struct TItemPrecificacao {
    int CodPro = 0;
    QString CodProFabr, Descricao, Fabricante, Curva;
    double Qtd = 0, Precus = 0, PrecusTotal = 0, PrevendaTotal = 0, MargemProd = 0;
    std::optional<double> NovaMargem, NovoPrevenda;
    // Figures of the period; empty where the divisor is 0.
    std::optional<double> Margem() const;      // (sales / cost - 1) x 100
    std::optional<double> Prevenda() const;    // sales / quantity
    double LucroTotal() const { return PrevendaTotal - PrecusTotal; }
    std::optional<double> NovoTotalVenda() const;
    std::optional<double> NovoLucro() const;
    std::optional<double> Desvio() const;      // (new profit / profit - 1) x 100
};

struct TPrecificacao {
    int Codigo = 0;   // 0 until saved
    QDate DataIni, DataFin, Data;
    QString Observacao;
    QString Status = QStringLiteral("A");
    bool Aberta() const { return Status == QLatin1String("A"); }
    std::vector<TItemPrecificacao> Itens;
};

// The edit dialog's arithmetic: a new price sets the margin from the run's cost (no margin over a
// cost of 0); a new margin sets the price.
void DefineNovoPreco(TItemPrecificacao& item, double preco);
void DefineNovaMargem(TItemPrecificacao& item, double margem);

struct TTotaisPrecificacao {
    double TotalCusto = 0, TotalVendas = 0, NovoTotalVendas = 0;
    std::optional<double> MargemGeral, NovaMargemGeral, Desvio;   // empty over a total of 0
};
// Over the given items (all when `indices` is empty and `todos` is true).
TTotaisPrecificacao CalculaTotais(const std::vector<TItemPrecificacao>& itens, const QList<int>& indices, bool todos);
// Share of the item in the totals' sales and new sales, in percent; empty over a total of 0.
std::optional<double> ParticipacaoVenda(const TItemPrecificacao& item, const TTotaisPrecificacao& t);
std::optional<double> ParticipacaoNovaVenda(const TItemPrecificacao& item, const TTotaisPrecificacao& t);

bool ExistePrecificacaoAberta(QSqlDatabase db = zcnOrvalis());

// A new open run from the products sold from `ini` to the whole of `fim` (orders whose CANCELADO
// is 'N'; products with a description and a maker), in memory. kMsgPrecificacaoAberta when one is
// open; "Período inicial e final devem ser informados!" without both dates; an end before the
// start is refused.
TPrecificacao MontaPrecificacao(const QDate& ini, const QDate& fim, const QDate& hoje, QSqlDatabase db = zcnOrvalis(),
                                const TProgressoPrecificacao& progresso = {});

// The run with its items; empty when the number does not exist.
std::optional<TPrecificacao> LePrecificacao(int codigo, QSqlDatabase db = zcnOrvalis());
struct TResumoPrecificacao {
    int Codigo = 0;
    QDate DataIni, DataFin, Data;
    QString Observacao, Status;
};
std::vector<TResumoPrecificacao> ListaPrecificacoes(QSqlDatabase db = zcnOrvalis());

// Writes the run in one transaction: a new one (Codigo 0) with a number taken again when another
// workstation took it, refused with kMsgPrecificacaoAberta when another open run was made
// meanwhile; an existing one only while it is still open (kMsgPrecificacaoAlterada otherwise), its
// note, period and every item's new margin and price. Sets p.Codigo.
void SalvaPrecificacao(TPrecificacao& p, QSqlDatabase db = zcnOrvalis());
// Deletes an open run with its items; "Precificação fechada não pode ser excluída!" otherwise.
void ExcluiPrecificacao(int codigo, QSqlDatabase db = zcnOrvalis());

// Aplicar: the stored items with a new price give each product that price and the margin over its
// current cost (kept as it was over a cost of 0), recorded in the item as applied; the run goes
// from 'A' to 'F'. "Informe os custos/margens a serem alterados!" and nothing written when no
// item has one. Returns the number of products changed.
int AplicaPrecificacao(int codigo, QSqlDatabase db = zcnOrvalis(), const TProgressoPrecificacao& progresso = {});

// Reverter: from 'F' back to 'A'; every product the run changed gets back its captured margin and
// the price from its captured cost at that margin, but only where its margin and price are still
// what the run applied. The codes left alone (changed since) are returned.
QList<int> ReverteAplicacao(int codigo, QSqlDatabase db = zcnOrvalis(), const TProgressoPrecificacao& progresso = {});

}  // namespace orv::compras
