#pragma once
// Free-form product lines: a part that is not in the catalogue, sold under one of fifty placeholder
// products (codes 0 down to -49) with its own texts and cost in ORCAMENTOSPD.
//
//   if (!PodeIncluirProdutoDinamico(t.OrcamentoAtual)) MostraAviso(kMsgLimiteDinamicos);
//   TProdutoDinamico p{"BOSCH", "X1", "FILTRO ESPECIAL", 10, 2, 50, 10};
//   int codigo = IncluiProdutoDinamico(t, p);          // header, placeholders, line and texts at once
#include "foundation/Conexao.h"

#include <QString>
#include <optional>

namespace orv::vendas {

class TTerminalVendas;

inline constexpr int kMaxProdutosDinamicos = 50;
inline const QString kMsgLimiteDinamicos = QStringLiteral("Não é possível incluir mais de 50 produtos dinâmicos!");
inline const QString kMsgDescontoMaiorProduto = QStringLiteral("Valor do desconto maior que valor do produto!");

// True while the quote has fewer than 50 free-form lines (a quote not yet created has none).
bool PodeIncluirProdutoDinamico(int codOrc, QSqlDatabase db = zcnOrvalis());
// Creates the missing placeholder rows: manufacturer, group and description 0, products 0 to -49.
void PreparaProdutosDinamicos(QSqlDatabase db = zcnOrvalis());
// The code the next free-form line of the quote takes: the highest placeholder code, from 0
// downwards, that no line of the quote uses, so that a quote whose lines were deleted reuses their
// codes instead of running past -49. Empty when all fifty are in use.
std::optional<int> ProximoCodigoDinamico(int codOrc, QSqlDatabase db = zcnOrvalis());

struct TProdutoDinamico {
    QString Fabricante, RefFabricante, Descricao;
    double PrecoCusto = 0, Qtd = 0, PrecoVenda = 0;
    double Desconto = 0;           // percent
};
// The dialog's arithmetic: the discount value from the percent and back, and the line's total.
// A line worth 0 derives nothing (both stay as given) and divides by nothing.
double ValorDescontoDinamico(double qtd, double preco, double percent);
double PercentDescontoDinamico(double qtd, double preco, double valor);
double TotalDinamico(double qtd, double preco, double valorDesconto);

// The confirmation's checks in the dialog's order: nullopt when the line may be written, else the
// message and the field ("Fabricante", "RefFabricante", "Descricao", "PrecoCusto", "Qtd",
// "PrecoVenda", "Desconto").
struct TFalhaDinamico {
    QString Mensagem;
    QString Campo;
};
std::optional<TFalhaDinamico> ValidaProdutoDinamico(const TProdutoDinamico& p);
// The line's discount limit for the terminal's customer, as the item editor reads it (a free-form
// line has no product maximum of its own).
double LimiteDescontoDinamico(const TTerminalVendas& t);

// Inside the caller's transaction: creates the quote from the terminal's header when it has none
// (true; the caller puts OrcamentoAtual back to 0 when its transaction fails), or locks the quote row
// still open and held here. EOrvalis with a message when neither is possible.
bool CriaOuTomaOrcamento(TTerminalVendas& t);

// Writes the line in one transaction: the quote header when the terminal has none, the placeholder
// rows, the line and its texts; the terminal's lines are read again. Returns the code used.
// Refused (EOrvalis, nothing written) past 50 lines or when the quote left this terminal.
int IncluiProdutoDinamico(TTerminalVendas& t, const TProdutoDinamico& p);

}  // namespace orv::vendas
