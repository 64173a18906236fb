#pragma once
// Closing a purchase invoice: the checks of its totals against its stored items, the closing list
// (stock, cost, margin and price of every product before and after), and the closing itself, which
// writes the entry summary, the stock movements, the products' cost and prices, the manual entry
// list row and the payables, and marks the invoice closed, in one transaction.
//
//   auto lista = PreparaFechamento(codFor, numNF);          // F8: read from the stored rows
//   ... the user reviews it, changes margins (AlteraMargemLinha) ...
//   TOpcoesFechamento op = ...;                              // every question asked before
//   auto avisos = FechaNota(lista, op);                      // all or nothing
//
// Every question is asked before the transaction starts; nothing inside waits for a person.
#include "finance/Financeiro.h"
#include "foundation/Conexao.h"
#include "partners/PersonalizaCondPag.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace orv {

// Kinds of document ("Tipo de Entrada"), NF.TIPONF.
enum TTipoNF { tnfProduto = 0, tnfUsoConsumo = 1, tnfConhecimento = 2, tnfTelecomunicacoes = 3, tnfEnergia = 4,
               tnfAgua = 5, tnfComplementar = 6 };

inline const QString kMsgNotaFechadaOutro =
    QStringLiteral("Erro ao fechar NF! Verifique se nota já foi fechada em outro computador!");
inline const QString kMsgNotaAlterada =
    QStringLiteral("A nota foi alterada em outro computador; refaça o fechamento.");
inline const QString kMsgCondicaoSemParcelas = QStringLiteral("Condição de pagamento sem parcelas");

// ---- Services of the closing ---------------------------------------------------------------------

// Weighted average of the stock (negative counts as 0) at the product's cost and the entry at its
// unit cost, rounded to two decimals. With no stock and no quantity the entry's unit cost.
double CustoMedio(double estoque, double custoEstoque, double custoEntrada, double qtdEntrada);
double CustoMedio(int codPro, double custoEntrada, double qtdEntrada, QSqlDatabase db = zcnOrvalis());
// The sale price that keeps the margin, and the margin that keeps the sale price, at a new cost,
// both rounded to two decimals (a cost of 0 gives the margin 0).
double PrecoVendaPelaMargem(double custo, double margem);
double MargemPeloPreco(double custo, double precoVenda);
double PrecoVendaPelaMargem(int codPro, double custo, QSqlDatabase db = zcnOrvalis());
double MargemPeloPreco(int codPro, double custo, QSqlDatabase db = zcnOrvalis());

// Landed unit cost of an item: unit value per package less its discount, plus its IPI, its share of
// the freight, ICMS on freight, insurance, expenses and other surcharges, and its ICMS-ST per unit.
// The share is the item's weight in (items total + IPI) of the stored header; with that sum at 0 no
// extras are allotted.
struct TItemCustoEntrada {
    double ValUnit = 0, QtdEmb = 0, Qtd = 0, PerDesc = 0, PerIPI = 0, SubTrib = 0;
};
struct TCabecalhoCustoEntrada {
    double TotalItens = 0, VIPI = 0, VFrete = 0, ICMSFrete = 0, VSeguro = 0, DespAce = 0, OutrosAcrescimos = 0;
};
double CustoEntradaItem(const TItemCustoEntrada& i, const TCabecalhoCustoEntrada& c);

// Instalments of a payable: the personalised schedule's rows (TParcelaPersonalizada), or the condition's.
// Finance writes them (finance/NovosDocumentos.h).
using TParcelaGerada = financeiro::TParcelaGerada;
// The instalments of a document of value `total` issued on `emissao`: the personalised rows when
// given, else the condition's (financeiro::GeraParcelas: each T / n cut to cents, the first takes
// the rest; due on issue date + days + the days to the condition's closing). More than 25
// instalments are refused before anything is written (there are 25 letters).
QVector<TParcelaGerada> ParcelasContasPagar(const QString& documento, double total, const QDate& emissao,
                                            std::optional<int> codCondPag,
                                            const QVector<TParcelaPersonalizada>& personalizado,
                                            QSqlDatabase db = zcnOrvalis());
// The chart account a purchase's payable is kept under: the supplier's default account, else the
// configured account of purchase entries; none when neither is set.
std::optional<int> ContaPagarEntrada(int codFor, QSqlDatabase db = zcnOrvalis());
// True when a payable is offered: a personalised schedule, or a condition with instalment rows.
bool OfereceContasPagar(std::optional<int> codCondPag, bool personalizado, QSqlDatabase db = zcnOrvalis());

// ---- Differences between the informed totals and the items -----------------------------------------

struct TDiferencaNF {
    QString Campo, Informado, Calculado;
};
// Compares the stored header's totals with what its stored items give. The supplier's special
// regime skips the ICMS and ICMS-ST comparisons.
QVector<TDiferencaNF> DiferencasNota(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());
// Whether "&Fechar" of the differences may go on: the setting allows it, or the invoice has been
// authorised (read afresh).
bool FechamentoComDiferencasPermitido(int codFor, const QString& numNF, bool configFecharEntDif,
                                      QSqlDatabase db = zcnOrvalis());
// Records the supervisor who authorised closing with differences.
void AutorizaFechamentoDiferencas(int codFor, const QString& numNF, const QString& usuario,
                                  QSqlDatabase db = zcnOrvalis());

// ---- The closing list ----------------------------------------------------------------------------

struct TLinhaFechamento {
    int Item = 0;
    int CodPro = 0;
    QString RefFabr, Descricao, Local, Fabricante;
    QString AltEstoque, AltPreCusto;
    double EstoqueAnt = 0, QtdEnt = 0, CustoAnt = 0, CustoAtu = 0, CustoNF = 0;
    double MargemAnt = 0, MargemAtu = 0, VendaAnt = 0, VendaAtu = 0;
    bool MargemManual = false;
    QString MargemAnterior;  // "Margem Atu" before the last change by hand (for "Retorna Margem")
    bool AlteraPreco = false;  // the line writes cost and prices (cost choice not 'N', new cost > 0)
    // The product's price columns as read when the list was built (the closing writes only over them).
    double PreCusLido = 0, MargLucLido = 0, PreVendaLido = 0;
    double CustoUltimaEntrada = 0;
};

// What the list was built from, checked again inside the closing.
struct TFotoNota {
    QString Status;
    double TotalNota = 0;
    std::optional<int> CodCondPag;
    QDate DtEmissao, DtEntrada;
    QStringList Itens;  // one text per stored item with every cost-relevant value
};

struct TListaFechamento {
    int CodFor = 0;
    QString NumNF;
    QString NomeFornecedor;
    int TipoNF = 0;
    TFotoNota Foto;
    QVector<TLinhaFechamento> Linhas;
};

// The closing list from the stored rows (the header saved first). Throws EOrvalis with "Não foram
// encontrados itens para o Fechamento da Nota!" for an invoice without items.
// `alteraMargemNaEntrada`: CONFIG.ALTERAMARGEMNAENTRADA = 'S' (the margin follows the cost).
TListaFechamento PreparaFechamento(int codFor, const QString& numNF, bool alteraMargemNaEntrada,
                                   QSqlDatabase db = zcnOrvalis());

// Products of the invoice held by another user: "user - reference" lines; empty when none.
QStringList ProdutosTravadosPorOutros(int codFor, const QString& numNF, const QString& usuario,
                                      QSqlDatabase db = zcnOrvalis());

// Enter on a line: a new margin (four decimals) and the sale price at the line's cost.
void AlteraMargemLinha(TLinhaFechamento& l, double margem);
// "Retorna Margem": the margin before the last change by hand, if any.
void RetornaMargemLinha(TLinhaFechamento& l);

// ---- The closing ---------------------------------------------------------------------------------

struct TOpcoesFechamento {
    bool GeraRelEntradas = false;
    QString Classificacao;  // empty: NULL
    bool CriaContasPagar = false;
    bool Personalizado = false;
    QVector<TParcelaPersonalizada> Parcelas;
    bool HabEstoqueFiscal = false;         // CONFIG.HABESTOQUEF
    QString AlteraMargemNaEntrada;         // CONFIG.ALTERAMARGEMNAENTRADA (second price rule)
    QDate Hoje = QDate::currentDate();
};

// The questions of "&Fechar", in their order, before the transaction: the confirmation, the lines
// with margins changed by hand, the entry list with its classification, the payables. False when
// the user stopped.
bool PerguntasFechamento(const TListaFechamento& lista, bool configGeraRelEntrada, TOpcoesFechamento& op,
                         const std::function<QString()>& pedeClassificacao, QSqlDatabase db = zcnOrvalis());

// Closes the invoice of the list in one transaction; returns the warnings to show after it
// (existing payables). Throws EOrvalis with nothing written: kMsgNotaFechadaOutro when it was
// closed meanwhile, kMsgNotaAlterada when its items or header changed since the list, a message
// naming a product whose prices were changed meanwhile, and the database's refusals.
QStringList FechaNota(const TListaFechamento& lista, const TOpcoesFechamento& op, QSqlDatabase db = zcnOrvalis());

// Kinds other than "PRODUTO": the payables (not for a complementary invoice) and the status, in
// one transaction guarded by the status seen. Returns the warnings to show.
QStringList FechaNotaSemEstoque(int codFor, const QString& numNF, const QString& statusVisto, bool criaContasPagar,
                                bool personalizado, const QVector<TParcelaPersonalizada>& parcelas,
                                QSqlDatabase db = zcnOrvalis());
// A reopened invoice: only its status, guarded.
void FechaNotaReaberta(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

// ---- Item numbers ------------------------------------------------------------------------------------
// The next item number of an invoice, under the header's row lock (largest NUMITEM + 1), inside the
// caller's transaction; EOrvalis when the invoice is closed or gone.
int ProximoItemNF(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

}  // namespace orv

namespace orv {
class TImpressoraTexto;
// "I&mprimir" of the closing view: the closing list on the text printer (66 lines of 170 columns
// at 20 cpi), into the job `rdp` the caller opened; pages break before line 65.
void ImprimeResumoFechamento(const TListaFechamento& lista, TImpressoraTexto& rdp);
void ConfiguraResumoFechamento(TImpressoraTexto& rdp);
}  // namespace orv

namespace orv {
// The first checks of F8, on the header's texts as typed and the stored items, before anything is
// saved: the items' value and the total informed, items present, no MVA on an invoice without
// ICMS-ST, and the header's CFOP on at least one item. Empty when the invoice may go on; otherwise
// the message and the field it concerns.
struct TCabecalhoDigitado {
    int TipoNF = 0;
    QString ValorItens, TotalNota, ValorST;  // "Valor Itens R$", "Total Nota R$", "Vlr.Ret.(ST) R$"
    std::optional<int> CodNat;               // the header's fiscal operation, when typed
};
struct TRecusaFechamento {
    QString Mensagem;
    QString Campo;
};
std::optional<TRecusaFechamento> VerificaInicioFechamento(int codFor, const QString& numNF, const TCabecalhoDigitado& c,
                                                          QSqlDatabase db = zcnOrvalis());
}  // namespace orv
