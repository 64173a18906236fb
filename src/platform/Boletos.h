#pragma once
// Bank boletos computed by the program itself: the 44-digit bar code, the typeable line, the check
// digits the banks use and each bank's free field and own number. Pure logic: the receivables
// administration fills a TContaBoleto from the cost unit and a TTituloBoleto per instalment and reads
// back the own number, the bar code and the typeable line.
//
//   orv::TContaBoleto c;  c.Banco = 237; c.Agencia = "0031"; c.Conta = "0095279"; c.Carteira = "04";
//   orv::TTituloBoleto t; t.NossoNumero = "00317720028"; t.Vencimento = ...; t.Valor = 10.5;
//   QString barras = orv::CodigoBarrasBoleto(c, t);
//   QString linha  = orv::LinhaDigitavel(barras);   // "23790.03102 40031.772003 ..."
//
// Every refusal throws EOrvalis with a Portuguese message meant for the user.
#include <QDate>
#include <QString>
#include <QStringList>

namespace orv {

// Bank numbers as the cost units store them.
enum TBancoBoleto : int {
    bcoBancoDoBrasil = 1,
    bcoSantander = 33,
    bcoBanrisul = 41,
    bcoCaixa = 104,
    bcoBradesco = 237,
    bcoItau = 341,
    bcoMercantil = 389,
    bcoHSBC = 399,
    bcoSicoob = 756,
};

// The beneficiary's account at the bank (a cost unit).
struct TContaBoleto {
    int Banco = 0;
    QString Agencia, DigAgencia;
    QString Conta, DigConta;
    QString Carteira;          // wallet as the bank names it ("17", "109", "101", "1" ...)
    QString Variacao;          // BB: wallet variation; Sicoob: modality ("01")
    QString CodigoCedente;     // agreement / beneficiary code (BB convênio, Caixa, Sicoob, Santander, Banrisul)
    QString CodigoTransmissao; // Santander's transmission code, Bradesco's company code
    bool BancoEmite = false;   // the bank prints and posts the slips
    // Beneficiary (the firm).
    QString Nome, CNPJCPF;
    QString Logradouro, Bairro, Cidade, UF, CEP;
};

// One title (an instalment) to be collected.
struct TTituloBoleto {
    QString NossoNumero;      // digits without check digit; its width depends on the bank
    QString NumeroDocumento;  // duplicata
    QString SeuNumero;        // the firm's own reference of the title
    QDate Vencimento;         // null: no due date (factor 0000)
    QDate Emissao;
    double Valor = 0;
    QString Especie = QStringLiteral("DM");
    bool Aceite = false;
    double JurosMensal = 0;   // percent a month
    QDate DataJuros;          // from when interest runs; null: the due date
    double Multa = 0;         // percent
    int DiasProtesto = 0;
    int Ocorrencia = 1;       // remittance movement: 01 register, 02 write-off, 06 new due date ...
    // Payer.
    QString NomeSacado, CNPJCPFSacado;
    bool SacadoJuridico = false;
    QString Logradouro, Bairro, Cidade, UF, CEP;
    QStringList Mensagens;
};

// ---- check digits -------------------------------------------------------------------------------
// Every routine takes digits only (a non-digit throws). Weights run from the rightmost digit.

// Weights 2,1,2,1…, products above 9 reduced by 9, DV = (10 − sum mod 10) mod 10.
int Modulo10(const QString& digitos);
// Σ digit × weight with weights pesoMin..pesoMax repeating from the right.
int SomaPesos(const QString& digitos, int pesoMin, int pesoMax);
// The bar code's general check digit: 11 − (s mod 11), and 0, 10 or 11 become 1.
int DigitoGeral(const QString& digitos43);
// 11 − (s mod 11) with weights 2..pesoMax; results 10 and 11 become 0 (Caixa, Sicoob-like rules).
int Modulo11(const QString& digitos, int pesoMax = 9);
// Banrisul's double digit ("NC") over a number: two digits.
QString DigitoDuploBanrisul(const QString& digitos);

// ---- due-date factor ----------------------------------------------------------------------------
// Days since 1997-10-07, restarting at 1000 after 9999 (2025-02-22 is 1000 again). A null date is 0.
int FatorVencimento(const QDate& vencimento);
// The date of a factor, choosing the cycle nearest to `hoje`; factor 0 gives a null date.
// Factors below 1000 exist in the first cycle only (1997-2000).
QDate DataDoFator(int fator, const QDate& hoje);

// ---- own number ---------------------------------------------------------------------------------
// The own number as it goes into the bar code and the remittance, with its check digit where the
// bank's layout has one. The number handed in the title is left-padded to the bank's width; a longer
// one is refused ("Tamanho Máximo do Nosso Número é: N").
struct TNossoNumero {
    QString Numero;     // the digits the bank keys the title by, without DV
    QString Digito;     // "" when the bank's layout has none; may be "P" (Bradesco) or "X" (BB)
    QString Impresso;   // as printed on the slip ("19/00000000002-8")
};
TNossoNumero NossoNumeroBoleto(const TContaBoleto& conta, const TTituloBoleto& titulo);

// The 25 digits of bar-code positions 20-44.
QString CampoLivre(const TContaBoleto& conta, const TTituloBoleto& titulo);

// ---- bar code and typeable line -----------------------------------------------------------------
// The value in cents, refused when negative or wider than the 10 digits of the bar code.
qint64 CentavosBoleto(double valor);
// Bank (3) + '9' + DV + factor (4) + value (10) + free field (25).
QString MontaCodigoBarras(int banco, int fator, qint64 centavos, const QString& campoLivre);
QString CodigoBarrasBoleto(const TContaBoleto& conta, const TTituloBoleto& titulo);
// "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE" from a valid 44-digit bar code.
QString LinhaDigitavel(const QString& codigoBarras);
// Back from a typeable line (dots and blanks ignored), all four check digits verified.
QString CodigoBarrasDaLinha(const QString& linha);
// True when the 44 digits carry the right general check digit.
bool CodigoBarrasValido(const QString& codigoBarras);

// Local of payment printed on the slip.
QString LocalPagamento(int banco);

}  // namespace orv
