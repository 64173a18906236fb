#pragma once
// The values of an NF-e line and the invoice totals, as plain functions over plain values: the
// invoicing window and its confirmation both run them, and tests feed them tables of cases.
//
//   TContextoNFe c;                       // firm's state, customer's state, rates of the state
//   auto l = MontaLinha(fonte, descontoGeral, taxaGrupo, c, operacoes);
//   AplicaRestoDesconto(linhas, c);       // after each order
//   TTotaisNFe t = TotalizaNota(linhas, aliquotasNcm);
//
// The document carries money of two decimals: every line's amounts (total, discount, bases, taxes)
// are cents, the invoice's totals are the sums of its lines, and the instalments add up to the
// invoice total. Unit prices, quantities and rates keep their decimals.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv::exportacao {

// Money sums of the invoice are kept in four-decimal fixed point so that adding many lines never
// drifts; a value is stored in ten-thousandths.
class TSoma4 {
public:
    void Soma(double v);
    double Valor() const { return static_cast<double>(m_v) / 10000.0; }

private:
    qint64 m_v = 0;
};
double Fixa4(double v);

// One row of NATOPER as the operation search reads it; Flags holds the names of the operation-kind
// columns that are 'S' ("VENDAS", "DERPETRO", ...).
struct TNatOper {
    int CodNat = 0;
    int CodFiscal = 0;
    QString DesNat;
    int Tributacao = -1;
    QStringList Flags;
};

struct TOperacaoEncontrada {
    int CodNat = -1;
    int CodFiscal = 0;
    QString DesNat;
};

// Operation of a line: kind 1 sale ... 11 repair shipment; taxation code as the CST's last two
// characters (empty for none); servico for a service line; interestadual for another state. The
// rows are tried in the order given; with no match for the taxation, the rows serving every
// taxation (-1) are tried; CodNat -1 when nothing serves.
TOperacaoEncontrada BuscaCFOP(const QVector<TNatOper>& operacoes, int tipo, const QString& tributacao, bool servico,
                              bool interestadual, bool combustivel);

// Approximate tax percentage of an NCM: the row of its first 4 digits, else 6, else 8; 0 without.
double AliquotaAproximada(const QHash<QString, double>& porNcm, const QString& ncm);

// What a line takes from its order line and its product (or service).
struct TFonteLinha {
    int CodPed = 0;
    int CodPro = 0;
    bool Servico = false;
    QString CodProFabr, RefInterna, Descricao, Fabricante, Unidade, Ncm, ObsFiscal;
    QString CstIpi, CstPis, CstCofins, CodigoAnp, UfAnp;
    int Origem = 0;
    std::optional<int> Tributacao;  // empty when the product has none
    double Qtd = 0, PreVenda = 0, PercDesconto = 0;
    double Icms = 0, BaseIcmsRed = 0, Ipi = 0, Pis = 0, Cofins = 0, Mva = 0, IcmsSub = 0;
};

// The invoice-wide facts a line needs.
struct TContextoNFe {
    bool Interestadual = false;
    bool PartilhaDifal = false;      // final consumer without state registration in another state
    double AliqUFDestino = 0;        // ICMS.ICMSUFDEST of the customer's state (0 without a row)
    double AliqInterestadual = 0;    // ICMS.ICMSINTER
    bool PrecoLiquido = false;       // CONFIG.TIPOPV = 'S': orders printed without discount
    double AliqIss = 0;              // CONFIG.ALIQISS
};

struct TLinhaNFe {
    int Item = 0;
    int CodPed = 0;
    int CodPro = 0;
    bool Servico = false;
    QString CodProduto, DescProduto;
    double Qtd = 0, PreVenda = 0, Desconto = 0, TotalItem = 0;
    // The discount before it was taken to cents: the invoice's discount is the sum of these, to cents.
    double DescontoExato = 0;
    double PerIpi = 0, BaseIpi = 0, VlrIpi = 0;
    double PerIcms = 0, BaseIcms = 0, VlrIcms = 0, BaseIcmsRed = 0;
    double PerPis = 0, PerCofins = 0, Mva = 0, IcmsSub = 0, BaseSubTrib = 0, VlrSubTrib = 0;
    double Iss = 0;
    QString Cst;
    int CodNat = -1;
    int CodFiscal = 0;
    double VBCUFDest = 0, PICMSUFDest = 0, PICMSInter = 0, PICMSInterPart = 0, VICMSUFDest = 0, VICMSUFRemet = 0;
    // Shown only.
    QString RefInterna, Fabricante, Unidade, Ncm, ObsFiscal, CstIpi, CstPis, CstCofins, CodigoAnp, UfAnp;
    int Origem = 0;
    QString Tributacao;
};

// IPI of the line, then its substitution and destination share.
void CalculaIPI(TLinhaNFe& l, const TContextoNFe& c);
void CalculaDifalST(TLinhaNFe& l, const TContextoNFe& c);

// A line at loading. grupoTaxa: the receivable group's discount rate (only when loading a group
// whose total is above 0). Returns nullopt when no operation serves the line (the caller shows
// "CFOP não configurada para o produto ..." and stops the order).
std::optional<TLinhaNFe> MontaLinha(const TFonteLinha& f, double descontoGeralPedido, std::optional<double> grupoTaxa,
                                    const TContextoNFe& c, const QVector<TNatOper>& operacoes);

// After an order's last line: what taking each discount to cents left over (the general
// discount's shares among it) goes to the first line of the invoice whose discount is above 0,
// so that the lines' discounts add up to the invoice's exact discount in cents; a line whose
// discount moved has its taxes worked out again.
void AplicaRestoDesconto(QVector<TLinhaNFe>& linhas, const TContextoNFe& c);

struct TTotaisNFe {
    double BaseIcms = 0, VlrIcms = 0, BaseIcmsSub = 0, VlrIcmsSub = 0, VlrIpi = 0;
    double TotalItens = 0, TotalServicos = 0, Desconto = 0;
    double ImpostoAprox = 0, VICMSUFDest = 0, VICMSUFRemet = 0;
};
TTotaisNFe TotalizaNota(const QVector<TLinhaNFe>& linhas, const QHash<QString, double>& porNcm);

// TOTALNOTA of the invoice from its totals and header values.
double TotalNota(const TTotaisNFe& t, double outrasDesp, double frete, double seguro);

// The confirmation's recomputation of the ICMS bases with the freight and insurance shares.
void RecalculaBases(QVector<TLinhaNFe>& linhas, double frete, double seguro);

// The invoice total over n instalments: each total/n to 2 decimals, the last takes the rest
// (so the instalments add up to the total in cents).
QVector<double> RedistribuiParcelas(double total, int n);

// Group discount rate: discount ÷ (group total − freight − expenses), 0 when that is not above 0.
double TaxaDescontoGrupo(double desconto, double total, double fretes, double despesas);

}  // namespace orv::exportacao
