#pragma once
// The price analysis of a product list: one product's details as the window shows them, its save,
// the cost from the list price for every listed product and the changes that act on every listed
// product (margin, margin by percentage, discounts, surcharges, list price, cost, sale price,
// promotion). Each list-wide change runs in one transaction over the codes given (all or nothing)
// and says how many products it changed and how many it skipped because a figure it needs is
// missing (NULL) or makes no sense (no cost to put a margin on, no list price to take a cost from).
//
//   orv::TResultadoLista r = orv::AlteraPrecoCustoListados(codigos, -10);
//   // r.Alterados products changed, r.Ignorados left as they were
#include "catalog/pesquisa/FiltroProdutos.h"
#include "foundation/Conexao.h"
#include "foundation/Erros.h"
#include "pricing/AlteracaoEmBlocos.h"
#include "pricing/FormulasPreco.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace orv {

class TLeituraSQL;

// ---- The list ---------------------------------------------------------------------------------------
// A row of the analysis list: "Cód.Prod.", "Ref.Interna", "Cód.Fabricante", "Estoque", "Descrição".
struct TLinhaAnalise {
    int CodPro = 0;
    QString ReferenciaInterna, CodProFabr, DescDescPro;
    double Estoque = 0;
};
// The products of a filter statement in its order, read in one read-only pass.
std::vector<TLinhaAnalise> LeListaAnalise(const TFiltroSQL& Filtro, QSqlDatabase db = zcnOrvalis());

// The same read a screen at a time: the window shows the first rows while the rest stay unread
// until it scrolls (or needs every code).
class TLeituraListaAnalise {
public:
    TLeituraListaAnalise(const TFiltroSQL& Filtro, QSqlDatabase db = zcnOrvalis());
    ~TLeituraListaAnalise();
    // Appends up to Quantas rows (all with a negative number); false once the list is read to its end.
    bool Proximas(int Quantas, std::vector<TLinhaAnalise>& Destino);
    bool Terminada() const { return m_fim; }

private:
    std::unique_ptr<TLeituraSQL> m_q;
    int m_cod = -1, m_ref = -1, m_fabr = -1, m_est = -1, m_desc = -1;
    bool m_fim = false;
};

// ---- One product --------------------------------------------------------------------------------
struct TDadosAnalise {
    int CodPro = 0;
    int CodFabr = 0;
    QString DesFabr, DescGru, DescSubGru, InfCompl;
    TPrecosProduto Precos;
    double Desc1 = 0;
    QDateTime DataAna, DataAltPreVenda, DataAltPreVenda2;
    bool TemMargemAdotada = false;
    double MargLucIni = 0, MargLucFin = 0;
};

// The details of the product, its description, group, subgroup or maker missing or not; no value
// when the product no longer exists.
std::optional<TDadosAnalise> CarregaDadosAnalise(int CodPro, QSqlDatabase db = zcnOrvalis());

// "MARGEM ADOTADA : 30,00 a 45,00", or empty when the maker has none.
QString TextoMargemAdotada(const TDadosAnalise& d);

// The applications grid: code, model, initial year (empty unless above 0), final year (empty
// unless below 9999), complement.
QList<QStringList> CarregaAplicacoesAnalise(int CodPro, QSqlDatabase db = zcnOrvalis());

// The product was changed or deleted at another workstation after it was loaded: nothing written.
class EPrecosAlterados : public EOrvalis {
public:
    using EOrvalis::EOrvalis;
};

// What the analysis saves: the figures the user sees, and the ones loaded with the product.
struct TGravacaoAnalise {
    int CodPro = 0;
    double PreTab = 0, DescTab = 0, PreCus = 0, MargLuc = 0, PreVenda = 0, MargLuc2 = 0, PreVenda2 = 0;
};

// Another window holds the product for editing (PRODUTOS.TRAVAPROD): nothing written.
class ETravaProduto : public EOrvalis {
public:
    using EOrvalis::EOrvalis;
};

// Saves the product in one transaction, with today as the analysis date. Writes only while the cost,
// margins and sale prices stored are still the ones loaded (Lidos) and no window that edits products
// holds it (the current user's own hold passes with AceitaTravaPropria: the analysis opened from
// the product window); the previous cost takes the loaded cost only when the cost changes; the list
// price and the combined discount only when they differ from the ones loaded. Throws
// EPrecosAlterados when another workstation changed the prices or deleted the product meanwhile,
// ETravaProduto when a window holds it (nothing written).
void GravaAnalise(const TGravacaoAnalise& g, const TPrecosProduto& Lidos, QSqlDatabase db = zcnOrvalis(),
                  bool AceitaTravaPropria = false);

// The per-product grid: the twelve discounts (DESC1 "Dif. ICMS" first) or the six surcharges
// (ICMS, IPI, freight, financial charges, accessory and other expenses) as stored, NULL as 0.
QList<double> LeDescontosProduto(int CodPro, QSqlDatabase db = zcnOrvalis());
QList<double> LeAcrescimosProduto(int CodPro, QSqlDatabase db = zcnOrvalis());
// Stores one discount (Indice 0 = DESC1) with the combined discount of all twelve; returns it.
double GravaDescontoProduto(int CodPro, int Indice, double Valor, QSqlDatabase db = zcnOrvalis());
// Stores one surcharge (Indice in the order above).
void GravaAcrescimoProduto(int CodPro, int Indice, double Valor, QSqlDatabase db = zcnOrvalis());

// ---- Every listed product ------------------------------------------------------------------------
struct TResultadoLista {
    int Alterados = 0;
    int Ignorados = 0;
    QList<TProdutoEmUso> EmUso;   // held for editing in another window: left alone
};
// The success text followed, when some were skipped, by how many and why, and by the products left
// alone because a window holds them for editing.
QString MensagemResultado(const QString& Sucesso, const TResultadoLista& r, const QString& Motivo);

// How a list-wide change runs: its progress and the user's Cancelar (ECancelado, nothing written),
// and whether the current user's own hold on a product lets it through (the analysis opened from
// the product window holding it).
struct TOpcoesLista {
    TAndamento* Andamento = nullptr;
    bool AceitaTravaPropria = false;
};

extern const QString kMsgListaVazia;   // an empty list: nothing to change

// Cost from the list price (and the sale price from it at the stored margin) for every product;
// products without a list price above zero are skipped. The previous cost is not touched; the
// analysis date only with GravaDataAna.
TResultadoLista CustoTabelaListados(const QList<int>& Codigos, QSqlDatabase db = zcnOrvalis(), bool GravaDataAna = true,
                                    const TOpcoesLista& Opcoes = {});
// The same for blocks of codes inside the caller's transaction, for other selections of products
// (a filter): each call writes a block and says how many products it changed. Products held for
// editing are left alone (but the current user's own hold with AceitaTravaPropria). Made again
// for each attempt of a run.
using TAlteraBloco = std::function<int(const QList<int>&)>;
TAlteraBloco CustoTabelaEmBlocos(QSqlDatabase db, bool GravaDataAna, bool AceitaTravaPropria);

// A new margin (and/or second margin), the sale price following at the stored cost; only
// products with a cost above zero.
TResultadoLista AlteraMargemListados(const QList<int>& Codigos, std::optional<double> Margem,
                                     std::optional<double> Margem2, QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// Margins scaled by percentages; only products with a cost above zero and a margin to scale.
TResultadoLista AlteraMargemPercListados(const QList<int>& Codigos, std::optional<double> Perc,
                                         std::optional<double> Perc2, QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// The twelve discounts as typed (DESC1 "Dif ICMS" first; empty stores NULL) and the combined
// discount of DESC2..DESC12. A text that is not a number throws EConversao before anything is written.
TResultadoLista AlteraDescontosListados(const QList<int>& Codigos, const QStringList& Descontos,
                                        QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// ICMS, IPI, freight (percent), financial charges, accessory and other expenses (amounts).
TResultadoLista AlteraAcrescimosListados(const QList<int>& Codigos, const std::array<double, 6>& Valores,
                                         QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// List price scaled; products without a list price skipped.
TResultadoLista AlteraPrecoTabelaListados(const QList<int>& Codigos, double Perc, QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// Cost scaled, the previous cost kept, the sale price following at the stored margin; products
// without a cost above zero (their price would become 0) or without a margin skipped.
TResultadoLista AlteraPrecoCustoListados(const QList<int>& Codigos, double Perc, QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// Sale prices scaled and the margins following; only products with a cost above zero and the price.
TResultadoLista AlteraPrecoVendaListados(const QList<int>& Codigos, std::optional<double> Perc,
                                         std::optional<double> Perc2, QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});
// Promotion text (empty stores NULL) and "Giro p/ compra" ('S' or 'N').
TResultadoLista AlteraPromocaoListados(const QList<int>& Codigos, const QString& Promocao, const QString& GeraCompra,
                                       QSqlDatabase db = zcnOrvalis(), const TOpcoesLista& Opcoes = {});

// The statement pieces of the scalings, for runs over other selections of products (a filter):
// Set is the SET list, Condicao what a product needs to be changed; the values bind in the order
// Set, then Condicao.
struct TComandoPreco {
    QString Set;
    QVariantList ValoresSet;
    QString Condicao;
};
TComandoPreco ComandoMargem(std::optional<double> Margem, std::optional<double> Margem2, const QDate& Data);
TComandoPreco ComandoMargemPerc(std::optional<double> Perc, std::optional<double> Perc2, const QDate& Data);
TComandoPreco ComandoPrecoTabela(double Perc, const QDate& Data);
TComandoPreco ComandoPrecoCusto(double Perc, const QDate& Data);
TComandoPreco ComandoPrecoVenda(std::optional<double> Perc, std::optional<double> Perc2, const QDate& Data);
// The twelve discounts as typed (see AlteraDescontosListados) and the six surcharges.
TComandoPreco ComandoDescontos(const QStringList& Descontos, const QDate& Data);
TComandoPreco ComandoAcrescimos(const std::array<double, 6>& Valores, const QDate& Data);

}  // namespace orv
