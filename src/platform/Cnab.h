#pragma once
// CNAB remittance files (the titles sent to the bank for registration), in the 240- and 400-column
// layouts. Pure logic over bytes: the caller chooses the file name and writes it (temporary name,
// commit, rename). Return files are read with the layout each cost unit keeps
// (finance/cobranca/RetornoBancario.h).
//
//   orv::TRemessa r;  r.Conta = conta;  r.Numero = 12;  r.Titulos = titulos;
//   QByteArray arquivo = orv::GeraRemessa(r, orv::TLayoutCnab::c400);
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
// The banks and layouts a remittance can be written for: CNAB 240 for Banco do Brasil, Caixa,
// Bradesco, Itaú, Santander and Sicoob; CNAB 400 for the same but Caixa. Banrisul, HSBC and
// Mercantil have none.
bool RemessaDisponivel(int banco, TLayoutCnab layout);
QString MensagemLayoutIndisponivel(int banco, TLayoutCnab layout);
QByteArray GeraRemessa240(const TRemessa& remessa);
QByteArray GeraRemessa400(const TRemessa& remessa);

}  // namespace orv
