#pragma once
// Bank boletos for marked instalments, the bank's CNAB remittance file and the shop's own boleto
// file.
//
//   TContaCobranca c = LeContaCobranca(3);
//   QString erro = VerificaEmissao(marcadas, hoje);               // blank label, overdue
//   TResultadoEmissao r = EmiteBoletos(c, marcadas, hoje);        // one transaction
//   int n = ProximoNumeroRemessa(c.CodConta);
//   GravaRemessa(c, r.Emitidos, n, "/pasta/REMESSA.TXT", agora); // temporary name, commit, rename
//   GeraPdfBoletos(c, r.Emitidos, "/pasta/Boletos.pdf");
//
// Only instalments still open, active and in no group get a boleto, a remittance mark or a boleto
// file record: each update counts its rows, and a row that changed meanwhile is listed and skipped.
// Files that record a state are written under a temporary name, the marks committed, then renamed:
// a failed commit leaves no file that can be sent, a failed write leaves no marks.
#include "finance/cobranca/AdmCtReceb.h"
#include "platform/Boletos.h"
#include "platform/Cnab.h"

#include <QDateTime>
#include <QVector>

class QPainter;

namespace orv::cobranca {

struct TContaCobranca {
    int CodConta = 0;
    QString DescConta;
    TContaBoleto Conta;          // bank settings and beneficiary (the firm)
    TLayoutCnab Layout = TLayoutCnab::c240;
    bool Aceite = false;
    QString Instrucao;           // the account's, or the setting's when the account has none
    int DiasProtesto = 0;
    double Multa = 0;
    double JurosMensal = 0;      // CONFIG.JurosMensal
    QString CNPJEmp, Empresa;    // as stored in CONFIG, for the boleto file
};

// The banks boletos can be issued for.
bool BancoSuportado(int banco);
// Cost units with a bank, for the account combo: code and description.
QVector<QPair<int, QString>> ContasCobranca(QSqlDatabase db = zcnOrvalis());
// The cost unit's bank settings and the firm's data. Refuses a cost unit without a bank or with a
// bank the system does not know ("Banco 999 não disponível para emissão de boletos!").
TContaCobranca LeContaCobranca(int codConta, QSqlDatabase db = zcnOrvalis());

// The first reason not to issue, or empty: nothing marked, a blank duplicata, overdue instalments
// (each on its own line).
QString VerificaEmissao(const QVector<TLinhaAdm>& marcadas, const QDate& hoje);

// The own number as issued: the instalment's when it has one, else the next of the generator,
// padded to 7 digits for banks 756 and 1, 8 for 341 and 10 for the others.
QString NossoNumeroEmissao(int banco, const QString& atual, qint64 gerado);

struct TBoletoEmitido {
    TLinhaAdm Linha;
    TTituloBoleto Titulo;
    QString NossoNumero;       // as stored on the instalment
    TNossoNumero Nosso;        // with the bank's check digit, as printed
    QString CodigoBarras, LinhaDigitavel;
};

struct TResultadoEmissao {
    QVector<TBoletoEmitido> Emitidos;
    QStringList Alteradas;     // instalments that changed meanwhile and got nothing
};

// Issues one boleto per row: the title from the account, the customer and the instalment, its bar
// code and typeable line, the instalment updated (only while still open, active and ungrouped) and
// an audit line. A customer without an address or without CPF/CNPJ, or a title the bank refuses,
// stops everything with nothing written. One transaction, committed here.
TResultadoEmissao EmiteBoletos(const TContaCobranca& conta, const QVector<TLinhaAdm>& marcadas, const QDate& hoje,
                               QSqlDatabase db = zcnOrvalis());

// Refuses, before anything is issued, a cost unit whose bank and layout have no remittance, or
// whose settings the remittance cannot carry (a field too long, an agreement of the wrong size), or
// a marked payer whose CNPJ (with letters) the layout's registration field cannot carry.
void VerificaRemessa(const TContaCobranca& conta, const QVector<TLinhaAdm>& marcadas = {}, QSqlDatabase db = zcnOrvalis());

// What a CNAB 400 remittance of Itaú or Banco do Brasil leaves out: its records carry no protest
// instruction and no fine, so a cost unit with protest days or a fine is told so, as a question,
// before anything is issued. Empty for every other bank, layout or cost unit.
QString AvisoRemessaSemProtestoMulta(const TContaCobranca& conta);

// The remittance number to propose: the cost unit's last one plus 1.
int ProximoNumeroRemessa(int codConta, QSqlDatabase db = zcnOrvalis());

// Writes the remittance of the boletos with number `numero` to `arquivo`: the file under a
// temporary name, then in one transaction the cost unit's counter (only when it still stands below
// `numero`, taken under its row lock) and the instalments' marks, then the rename. The write-off
// requests waiting for this cost unit (instalments settled or inactivated after their remittance)
// go in the same file and are marked sent. Refuses an empty set ("Não há boletos para o arquivo de
// remessa!") with nothing written.
void GravaRemessa(const TContaCobranca& conta, const QVector<TBoletoEmitido>& boletos, int numero,
                  const QString& arquivo, const QDateTime& agora, QSqlDatabase db = zcnOrvalis());

// The boleto pages as PDF, one boleto per page (DesenhaBoleto), with bar code and typeable line.
void GeraPdfBoletos(const TContaCobranca& conta, const QVector<TBoletoEmitido>& boletos, const QString& arquivo);
// One slip on a page, `mm` device units to the millimetre.
void DesenhaBoleto(QPainter& p, double mm, const TContaCobranca& conta, const TBoletoEmitido& boleto);
// The slip's instruction lines: the interest a day, the fine and the protest the remittance
// registers, then the title's messages.
QStringList InstrucoesBoleto(const TTituloBoleto& t);
inline constexpr double kLarguraCodigoBarrasMm = 103;

// ---- The shop's own boleto file (500-character records) ----------------------------------------

struct TSacadoArquivo {
    QString NomeCli, CNPJCli, CPFCli, EndCli, NumEndCli, BairroCli, CepCli, Cidade, CodUF;
    double TxBoleto = 0;
};

// The reference of an instalment in the file: its duplicata, else its document; a document that is
// a whole number (a sales order) gets "PV" in front.
QString ReferenciaArquivo(const TLinhaAdm& l);
// The boleto's own value: value − discount + surcharge + the customer's fee.
double ValorBoletoArquivo(const TLinhaAdm& l, double txBoleto);
// The whole file, records ended by CR LF.
QByteArray ArquivoBoletos(const TContaCobranca& conta, const QVector<QPair<TLinhaAdm, TSacadoArquivo>>& linhas);

// Writes the boleto file for the rows still open, active and ungrouped and marks their boletos
// issued: temporary name, commit, rename. Nothing marked writes nothing ("Não foi selecionado
// nenhum documento!"). Returns the instalments that changed meanwhile and were left out; when all
// were, no file is written either.
QStringList GravaArquivoBoletos(const TContaCobranca& conta, const QVector<TLinhaAdm>& marcadas, const QString& arquivo,
                                QSqlDatabase db = zcnOrvalis());

}  // namespace orv::cobranca
