#pragma once
// What the receivables and payables registers share: the two sides (customer documents in
// CTRECEB/CTITREC, supplier documents in CTPAGAR/CTITPAG), the key of an instalment, and small
// helpers over both tables.
#include "foundation/Conexao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv::financeiro {

enum class TLado { Receber, Pagar };

// Table and column names of a side. They come from code only, never from typed text.
struct TTabelasLado {
    QString Cabecalho;    // CTRECEB / CTPAGAR
    QString Itens;        // CTITREC / CTITPAG
    QString Parceiro;     // CODCLI / CODFOR
    QString Modulo;       // audit module of the register
    QString Sigla;        // "CR" / "CP"
};
const TTabelasLado& Tabelas(TLado lado);

struct TChaveParcela {
    TLado Lado = TLado::Receber;
    int CodParc = 0;       // customer or supplier
    QString Documento;
    int NPrest = 0;
};

// How an instalment is named in messages: its label, or document and number when it has none.
QString NomeParcela(const QString& duplicata, const QString& documento, int nprest);

// "A parcela X foi alterada por outro usuário."
QString MsgParcelaAlterada(const QString& nome);

// True when the cashier's entries table exists in this database (it comes with the cashier).
bool ExisteTabelaCaixa(QSqlDatabase db = zcnOrvalis());
// The cashier entry (opening, entry) that received the instalment, when there is one.
std::optional<std::pair<int, int>> RecebimentoCaixa(const TChaveParcela& c, QSqlDatabase db = zcnOrvalis());

// Typed NULLs and optional values for bound parameters.
QVariant NuloSeVazio(const QString& t);
QVariant Opcional(const std::optional<int>& v);
QVariant DataOuNulo(const QDate& d);
std::optional<int> InteiroOpcional(const QVariant& v);

}  // namespace orv::financeiro
