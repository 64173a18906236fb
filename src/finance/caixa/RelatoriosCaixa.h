#pragma once
// The cashier's printouts on the text printer: the shift summary and the cash report, the receipt
// of money received (the customer's receipts of the shift that the cashier ticks), the receipt of
// money paid out and the credit voucher. Each is laid out into a TImpressoraTexto the caller
// opens and closes (preview or printer), so tests read the pages as text.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv::caixa {

// ---- Summary and cash report ---------------------------------------------------------------------

struct TLinhaResumo {
    QString Texto;
    bool Titulo = false;   // the blue headings on screen
};
// The summary of a shift, line by line: per cost unit and payment form, the receipts (with the
// customer credit paid out in the same form), the payments. Empty for a shift without entries.
QVector<TLinhaResumo> MontaResumo(int codTR, QSqlDatabase db = zcnOrvalis());

TConfigImpressao ConfigRelatorioCaixa();
// Every entry with its payment forms, the summary (comResumo: the right PE5), the cheques and
// the card receipts of the shift. `agora` is printed in the header.
void MontaRelatorioCaixa(TImpressoraTexto& rdp, int codTR, bool comResumo, const QDateTime& agora, QSqlDatabase db = zcnOrvalis());

// ---- Receipts ------------------------------------------------------------------------------------

struct TLinhaRecibo {
    bool Marcado = true;
    std::optional<int> CodCli;
    QString Cliente, Documento;
    double VlrParcial = 0, Desconto = 0, Acrescimo = 0, VlrTotal = 0;
    bool Credito() const;   // a credit document ("CRED" and 8 digits) with money taken in
};
// The rows of the receipt dialog for the selected entry: every entry of the shift of the same
// customer (or, without a customer, every entry without one) that took money in, all ticked.
QVector<TLinhaRecibo> LinhasRecibo(int codTR, int codLanc, QSqlDatabase db = zcnOrvalis());
// "Total : 1.234,56" of the ticked rows.
double TotalRecibo(const QVector<TLinhaRecibo>& linhas);

struct TEmpresa {
    QString Nome, Endereco, Numero, Complemento, Bairro, Cidade, Telefone, Email, Fantasia;
};
TEmpresa LeEmpresa(QSqlDatabase db = zcnOrvalis());

TConfigImpressao ConfigRecibo();

// The receipt of the ticked rows, or the credit voucher when the only ticked row is a credit.
// Refused: nothing ticked ("Selecione os recebimentos para o recibo!": a receipt of zero is never
// printed), a credit with other rows ("Não é possível imprimir crédito com outros recebimentos!").
void MontaRecibo(TImpressoraTexto& rdp, const QVector<TLinhaRecibo>& linhas, const QString& nomeAssinatura, const TEmpresa& empresa,
                 const QDate& hoje, QSqlDatabase db = zcnOrvalis());
// The receipt of money paid out by the entry.
void MontaReciboPagamento(TImpressoraTexto& rdp, int codTR, int codLanc, const TEmpresa& empresa, const QDate& hoje,
                          QSqlDatabase db = zcnOrvalis());
// The credit voucher of a credit document.
void MontaComprovanteCredito(TImpressoraTexto& rdp, int codCli, const QString& documento, double valor, const QString& cliente,
                             const TEmpresa& empresa, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// The sentence cut at word boundaries into lines that fit the receipt's columns.
QStringList QuebraFrase(const QString& texto, int largura = 90);

}  // namespace orv::caixa
