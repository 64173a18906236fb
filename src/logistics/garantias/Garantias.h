#pragma once
// Warranty claims after the sale: the claim as the warranty window shows it, which buttons its
// state enables, and every process that changes it (a claim without an order, product and
// shipment data, cancelling, the exchange by a replacement order, the supplier's answer, the
// order's receivable reduced or a credit given instead).
//
// Every process takes the claim as the window loaded it (TGarantia) and acts only when the stored
// row is still that one: another workstation that changed it first makes the process say
// kMsgGarantiaAlterada and write nothing. Each runs in one transaction with its audit line.
//
//   auto g = orv::garantias::CarregaGarantia(12);
//   orv::garantias::TTroca t{1, 2, 1, true};
//   int pv = orv::garantias::TrocaProduto(*g, t, "ANA");
#include "foundation/Conexao.h"
#include "foundation/Erros.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv::garantias {

// ---- State -------------------------------------------------------------------------------------------

// Supplier side (STATUS).
enum TStatus { Aberto = 0, Enviado = 1, ConcedidoCredito = 2, ConcedidoTroca = 3, Negado = 4, Cancelada = 5 };
// Customer side (TIPOCONCESSAO; NULL reads as 0).
enum TConcessao { Aguardando = 0, ProdutoTrocado = 1, CreditoConcedido = 2 };

// The lists of the window, in the order of the stored values.
const QStringList& TextosStatus();      // "ABERTO" ... "CANCELADA"
const QStringList& TextosConcessao();   // "ABERTO", "PRODUTO TROCADO", "CREDITO CONCEDIDO"
QString TextoStatus(int status);        // empty outside 0..5

// A refusal that names the field the window puts the focus on.
class EGarantia : public EOrvalis {
public:
    EGarantia(const QString& mensagem, const QString& campo = QString()) : EOrvalis(mensagem), m_campo(campo) {}
    const QString& Campo() const { return m_campo; }

private:
    QString m_campo;
};

inline const QString kMsgGarantiaAlterada =
    QStringLiteral("Garantia alterada por outro usuário! Ela será carregada novamente.");

// The claim view: every column of GARANTIAS and the joined names.
struct TGarantia {
    int CodGarantia = 0;
    std::optional<int> CodPed;
    QDate DataGarantia;
    int CodPro = 0;
    double Qtd = 0;
    std::optional<int> CodFor;
    QString Defeito, Obs;
    QDate DataEnvio;
    QString NFCompra;
    std::optional<int> NFEnvio;
    std::optional<int> TipoConcessao;
    QDate DataFinFor;
    std::optional<int> NFRetorno;
    int Status = 0;
    QString Credito;
    std::optional<int> CodPedTroca;
    QString GeraFinTroca = QStringLiteral("N");
    QString FinancExc;
    std::optional<int> CodPedAvulsa, CodCliAvulsa;
    // Joined, never written.
    QString CodProFabr, DescDescPro, DesFabr, NomeFor, NomeCli, NomeCliAvulsa, CanceladoTroca;
    int CodCli = 0;   // the order's customer
    QDate DataTroca;
    QDate DataPV;

    bool Avulsa() const { return !CodPed.has_value(); }
    int Concessao() const { return TipoConcessao.value_or(0); }
    // A replacement order that still stands.
    bool TrocaValida() const { return CodPedTroca.has_value() && CanceladoTroca != QLatin1String("S"); }
};

// The claim view of one claim; nothing when there is none.
std::optional<TGarantia> CarregaGarantia(int codGarantia, QSqlDatabase db = zcnOrvalis());

// ---- Buttons -------------------------------------------------------------------------------------------

struct TDireitosGarantia {
    bool DadosProduto = true, Troca = true, DadosEnvio = true, Finalizar = true, Cancelar = true;   // PE1..PE5
};
enum class TModoGarantia { Nenhum, Nova, DadosProduto, DadosEnvio };
struct TBotoesGarantia {
    bool GarantiaAvulsa = false, DadosProduto = false, Financeiro = false, Troca = false, DadosEnvio = false,
         Finalizar = false, Cancelar = false, PedGarantia = false, Limpar = false, Pesquisar = false, Salvar = false,
         NumGarantia = false;
};
// What the window enables for the claim shown (none: nothing loaded) in the mode it is in.
TBotoesGarantia EstadoBotoes(const std::optional<TGarantia>& g, const TDireitosGarantia& d, TModoGarantia modo);

// ---- Net value of the claimed item ---------------------------------------------------------------------

// The claimed line and its order of origin.
struct TItemOrigem {
    double PreVenda = 0, DescItem = 0;
    double TotalPed = 0, TotalItens = 0, Desconto = 0, VlrDescItens = 0, VlrDescTr = 0, VlrDescFin = 0, VlrDescAgrup = 0;
};
// Each product, difference and quotient taken with four decimals; a divisor of 0 gives a share of 0.
double PrecoTroca(const TItemOrigem& i);                    // U = P x (1 - D1)
double CreditoFinalizacao(const TItemOrigem& i, double q);  // Q x P x (1 - D2)
double CreditoFinanceiro(const TItemOrigem& i, double q);   // V3 - other discounts x V3 / TOTALPED
double ValorAjuste(const TItemOrigem& i, double q);         // (1 - D3) x (Q x P - Q x P x item discount)

// ---- New claim without an order, product and shipment data ---------------------------------------------

struct TNovaAvulsa {
    int CodPro = 0;
    double Qtd = 0;
    QString Defeito, Obs;
    std::optional<int> CodPedAvulsa, CodCliAvulsa;
};
// Lowers the stock by the quantity with its movement, stores the claim and its audit line.
// Refusals (EGarantia with the field): "Informe a quantidade!", "Informe o produto!",
// "Informe o defeito do produto!", "Pedido de venda não encontrado!", "Cliente não encontrado!".
int IncluiGarantiaAvulsa(const TNovaAvulsa& n, const QString& usuario, QSqlDatabase db = zcnOrvalis());

struct TDadosProduto {
    QString Defeito, Obs;
    std::optional<int> CodPedAvulsa, CodCliAvulsa;   // claims without an order only
};
void SalvaDadosProduto(const TGarantia& vista, const TDadosProduto& d, const QString& usuario, QSqlDatabase db = zcnOrvalis());

struct TDadosEnvio {
    std::optional<int> CodFor;
    QDate DataEnvio;
    QString NFCompra;                // blank: none
    std::optional<int> NFEnvio;
    std::optional<int> CodPedAvulsa, CodCliAvulsa;
};
// The questions to ask before saving the shipment data (empty: none), in order.
QStringList PerguntasEnvio(const TGarantia& vista, const TDadosEnvio& d);
// Checks the supplier, the shipment date and the purchase invoice (a changed number only: it must
// be one of the supplier's invoices with the product, and the claims of the product with that exact
// number must not pass the quantity it brought), then marks the claim sent.
void SalvaDadosEnvio(const TGarantia& vista, const TDadosEnvio& d, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// ---- Cancelling ---------------------------------------------------------------------------------------

// STATUS 5 and CODPED cleared; a claim without an order gives its quantity back to stock. Refused
// while the replacement order stands, while the claim's credit exists, or once the order's
// receivable was adjusted for it.
void CancelaGarantia(const TGarantia& vista, const QString& motivo, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// ---- Exchange, finishing, receivable ---------------------------------------------------------------------

struct TTroca {
    int CodFinal = 0, CodCondPag = 0, CodVen = 0;
    bool GeraFinanceiro = false;
};
// The replacement order (its number from its own insert), its item at the net price, the stock,
// the optional 'GARANTIA' receivable and the claim. Returns the order's number.
int TrocaProduto(const TGarantia& vista, const TTroca& t, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// Whether the finishing may give the customer a credit: an order claim, no credit yet, no standing
// exchange and no adjusted receivable (the customer would be compensated twice).
bool PodeConcederCredito(const TGarantia& g);

struct TFinalizacao {
    QDate Data;
    std::optional<int> NFRetorno;
    int Status = 0;                 // 2, 3 or 4; 0 none chosen
    bool ConcedeCredito = false;
};
// Returns the credit document (empty: none given).
QString FinalizaGarantia(const TGarantia& vista, const TFinalizacao& f, const QString& usuario, QSqlDatabase db = zcnOrvalis());

struct TParcelaOrigem {
    QString Documento;
    int NPrest = 0;
    QDate DataVenc;
    double ValPrest = 0;
    bool Paga = false;   // "a" in "Pg."
};
QVector<TParcelaOrigem> ParcelasOrigem(const TGarantia& g, QSqlDatabase db = zcnOrvalis());

// The questions of "Ajustar financeiro" and "Crédito", after their refusals (thrown).
QStringList PerguntasAjuste(const TGarantia& g, const QVector<TParcelaOrigem>& parcelas);
QStringList PerguntasCredito(const TGarantia& g);

// Takes the item's value off the order's receivable, from the last open instalment backwards;
// at 0,01 or less the document goes. Returns the new value.
double AjustaFinanceiro(const TGarantia& vista, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// The credit document given instead.
QString LancaCreditoGarantia(const TGarantia& vista, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// ---- Search ---------------------------------------------------------------------------------------------

struct TFiltroGarantias {
    std::optional<int> CodGarantia, CodPed, CodPro, CodCli, CodFor;
    QDate DataPVIni, DataPVFim, DataGarIni, DataGarFim;
    QString NFCompra;
    std::optional<int> NFEnvio;
    std::optional<int> Status;      // 0..4
    std::optional<int> Concessao;   // 0..2 (NULL reads as 0)
};
struct TLinhaPesquisa {
    int CodGarantia = 0;
    std::optional<int> CodPed;
    QString Cliente, CodProFabr, Produto, Fornecedor;
    QDate DataGarantia;
};
QVector<TLinhaPesquisa> PesquisaGarantias(const TFiltroGarantias& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::garantias
