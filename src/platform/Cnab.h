#pragma once
// CNAB remittance files (the titles sent to the bank for registration) and return files (what the
// bank reports back: registrations, rejections, payments), in the 240- and 400-column layouts.
// Pure logic over bytes: the caller chooses the file name, writes it (temporary name, commit,
// rename) and settles what the return reports.
//
//   orv::TRemessa r;  r.Conta = conta;  r.Numero = 12;  r.Titulos = titulos;
//   QByteArray arquivo = orv::GeraRemessa(r, orv::TLayoutCnab::c400);
//   orv::TRetorno ret = orv::LeRetorno(bytesLidos);   // throws EOrvalis; never a half-read result
#include "platform/Boletos.h"

#include <QByteArray>
#include <QDateTime>
#include <QVector>

namespace orv {

enum class TLayoutCnab { c240, c400 };

struct TRemessa {
    TContaBoleto Conta;
    int Numero = 1;           // remittance number (NSA)
    QDateTime Geracao;        // date and time written in the file header
    QVector<TTituloBoleto> Titulos;
};

// The whole file: fixed-width records, uppercase text without accents, CR LF after every record.
// A field that does not fit (an amount too large, a code too long) throws EOrvalis naming it;
// a bank without the layout throws "Layout CNAB 400 não disponível para o banco 999!".
QByteArray GeraRemessa(const TRemessa& remessa, TLayoutCnab layout);
QByteArray GeraRemessa240(const TRemessa& remessa);
QByteArray GeraRemessa400(const TRemessa& remessa);

// One title as the return reports it.
struct TTituloRetorno {
    QString NossoNumero;       // the digits the bank keys the title by, without check digit
    QString DigitoNossoNumero;
    QString CampoNossoNumero;  // the field as it stands in the file, blanks trimmed
    QString NumeroDocumento;   // document number ("seu número"), when the layout carries it
    QString CodigoOcorrencia;  // "06" ...
    QString Ocorrencia;        // the code's meaning for this bank, in Portuguese
    QString Motivos;           // rejection reasons, as the bank writes them
    bool Liquidado = false;    // the occurrence is a payment
    QDate Vencimento, DataOcorrencia, DataCredito;
    double ValorTitulo = 0, ValorPago = 0, ValorLiquido = 0;
    double Juros = 0, Desconto = 0, Abatimento = 0, IOF = 0, Tarifa = 0, OutrasDespesas = 0, OutrosCreditos = 0;
};

struct TRetorno {
    TLayoutCnab Layout = TLayoutCnab::c240;
    int Banco = 0;
    QDate DataArquivo;
    QVector<TTituloRetorno> Titulos;
};

// Reads a return file. Every record is checked (length, numeric fields, dates, the final record);
// the first fault throws EOrvalis "Arquivo de retorno inválido na linha N: ..." and nothing is
// returned. Two-digit years fall in the hundred years beginning 50 years before `hoje`'s year.
TRetorno LeRetorno240(const QByteArray& arquivo, const QDate& hoje = QDate::currentDate());
TRetorno LeRetorno400(const QByteArray& arquivo, const QDate& hoje = QDate::currentDate());
// Chooses the layout by the length of the first record.
TRetorno LeRetorno(const QByteArray& arquivo, const QDate& hoje = QDate::currentDate());

// Meaning of a return occurrence code: CNAB 240 uses the common table, CNAB 400 each bank's own.
QString TextoOcorrencia(TLayoutCnab layout, int banco, const QString& codigo);

}  // namespace orv
