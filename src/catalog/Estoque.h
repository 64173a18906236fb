#pragma once
// Stock movements and the shared product rules: the movement log PRODUTOSMOV, the advisory record
// lock, the sale price from cost and margin, and the unit cost of a product on a purchase invoice.
//
// A stock change is always AlteraEstoque, inside the writer's transaction:
//   RepeteEmConflito(db, [&] { AlteraEstoque(codPro, "VENDA PV 123", -3, db); });
// It takes the product row first (the one lock order of every stock writer, so two workstations
// never wait for each other in a circle), then logs the movement, numbered by a generator.
#include "foundation/Conexao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace orv {

// Texts that set a new stock level instead of adding a change (matched exactly).
bool HistoricoNovoNivel(const QString& historico);

struct TMovimentoEstoque {
    int CodMov = 0;
    double QtdAnterior = 0;
    double QtdMov = 0;
    double QtdAtual = 0;
};

// Changes PRODUTOS.ESTOQUE and logs the movement, in this order: the product row's update (which
// locks it) and then the movement row. For a new-level text Quantidade is the new level, otherwise
// the change; before and after are the locked row's own values, never a figure read earlier.
// Runs inside the caller's transaction. Throws EOrvalis("Produto não encontrado!") for no product;
// EBancoDados otherwise (a conflict with another workstation included: run the writer under
// RepeteEmConflito). A broken balance chain comes back with "Produto com erro no estoque! Contacte suporte!".
TMovimentoEstoque AlteraEstoque(int CodPro, const QString& Historico, double Quantidade,
                                QSqlDatabase db = zcnOrvalis(), const QString& Terminal = QString());

// The one order in which a transaction takes several products' rows: ascending code, each code
// once. Two processes that write the same products (a sale and a purchase closing, a sale and a
// cancellation) then queue one behind the other instead of each holding a row the other waits for
// until the lock time-out.
QVector<int> OrdemTravaProdutos(QVector<int> codigos);
// Takes the rows of these products in that order, inside the caller's transaction, before it
// writes any of them (after its own header row). A row another transaction holds is waited for; one
// changed by a transaction that committed after this one began comes back as the engine's conflict
// (EBancoDados, ConflitoConcorrencia), so that RepeteEmConflito starts the writer again.
void TravaProdutos(const QVector<int>& codigos, QSqlDatabase db = zcnOrvalis());
// The same for the product code of each line: TravaProdutosDe(itens, [](auto& i) { return i.CodPro; }, db).
template <class Linhas, class Codigo>
void TravaProdutosDe(const Linhas& linhas, Codigo codigo, QSqlDatabase db = zcnOrvalis()) {
    QVector<int> c;
    for (const auto& l : linhas) c << codigo(l);
    TravaProdutos(c, db);
}

// For statements that set the stock of many products in one round trip (EXECUTE BLOCK): the PSQL
// declaration of a sub-procedure NIVEL_ESTOQUE (CODPRO, QTD, HISTORICO, DATA, USUARIO, TERMINAL)
// RETURNS (ACHOU) doing what AlteraEstoque does for a new-level text, in the same order (the product
// row's update, then its movement numbered by the generator, before and after from the updated
// row). ACHOU is NULL when there is no such product, and nothing is written then. Variables are
// written ": X", so the driver does not take them for placeholders.
QString DeclaracaoNivelEstoque();

// Logs one movement of the product without changing PRODUTOS.ESTOQUE (the caller writes the stock
// itself, in the same transaction). The product row is locked first all the same, and the stock
// before is read under that lock (0 for no product). Prefer AlteraEstoque.
// Throws EBancoDados; a broken balance chain comes back with "Produto com erro no estoque! Contacte suporte!".
TMovimentoEstoque MovimentaEstoque(int CodPro, const QString& Historico, double Quantidade,
                                   QSqlDatabase db = zcnOrvalis());
// Same, with "-" as the terminal (batch processes).
TMovimentoEstoque MovimentaEstoqueSemTerminal(int CodPro, const QString& Historico, double Quantidade,
                                              QSqlDatabase db = zcnOrvalis());

// The computer's name as movements and audit lines record it.
QString NomeComputadorCatalogo();

// Sets (Trava "S") or frees (anything else) the product's advisory lock, each by one conditional
// update, so two workstations can never both hold it. Setting succeeds when the lock is free or
// already the current user's; freeing frees only the current user's lock. With a previous holder
// (UsuarioTrava, the holder the user saw and chose to override) the lock is taken or freed from that
// holder, and the audit line of the broken lock is written under that holder's name. When the lock
// is not in the state expected (someone else took it meanwhile) EOrvalis names the holder and
// nothing is written. ComTransacao: runs in a transaction of its own (committed here) unless the
// caller already has one open.
void TravaProduto(const QString& CodPro, const QString& Trava, const QString& UsuarioTrava, bool ComTransacao,
                  QSqlDatabase db = zcnOrvalis());

// PREVENDA = PRECUS + MARGLUC x PRECUS / 100, inside the caller's transaction.
void AtualizaPrecoVenda(const QString& CodPro, QSqlDatabase db = zcnOrvalis());

double AplicaPercentual(double Valor, double Percentual);
double CalculaCusto(double Preco, double Desconto, double Percentual1, double Percentual2, double Percentual3,
                    double Valor1, double Valor2, double Valor3);

// Sale price and margin as the product window keeps them consistent.
double PrecoVendaPorMargem(double custo, double margem);   // cost + margin x cost / 100
double MargemPorPrecoVenda(double custo, double preco);    // (price / cost - 1) x 100; cost must not be 0
double SegundoPrecoPorMargem(double custo, double margem2);  // cost x (margin / 100 + 1)
double SegundaMargemPorPreco(double custo, double preco2);   // price x 100 / cost - 100

// ---- Unit cost of a product on a purchase invoice ------------------------------------------------
// The item (ITEMNF) and invoice (NF) figures the formulas read.
struct TItemCustoNF {
    double ValUnit = 0, QtdEmb = 0, Qtd = 0, PerDesc = 0, PerIPI = 0, PerICMS = 0, DifICMS = 0, SubTrib = 0;
    QString FormaCalc;
    double TotalItens = 0, VIPI = 0, Desconto = 0, DespAce = 0, VSeguro = 0, VFrete = 0, VRetido = 0,
           OutrosAcrescimos = 0;
};

enum class TRotinaCusto { UltimoCustoCompra, CustoItemNFProduto, CustoItemNF };

// The cost of one unit by the routine's formula column. Throws EOrvalis("Divisão por zero!") when a
// divisor is zero (the callers decide what that means); an unknown FORMACALC gives 0.
double CustoUnitarioNF(const TItemCustoNF& item, TRotinaCusto rotina);

// The product's last purchase that may update its cost; 0 when none. An error in the figures
// shows the system's message and gives 0.
double UltimoCustoCompra(int CodPro, QSqlDatabase db = zcnOrvalis());
double CustoItemNFProduto(int CodPro, int CodFor, const QString& NumNF, QSqlDatabase db = zcnOrvalis());
double CustoItemNF(const QString& CodFor, const QString& NumNF, const QString& NumItem,
                   QSqlDatabase db = zcnOrvalis());
// Date of the last purchase entry as "dd/mm/yyyy", or empty text.
QString DataUltimaEntrada(int CodPro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
