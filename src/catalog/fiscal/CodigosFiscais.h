#pragma once
// The fiscal-code registries apart from their windows (they describe products as much as purchase
// entries): fiscal classifications (NCM, table CLASSFISCAL), CEST codes (CEST), fiscal operations
// (CFOP, table NATOPER) and the mapping of a supplier's CFOP to the shop's entry CFOP
// (NATOPERDEPARA). Each registry checks what was typed, writes with one statement, counts the rows
// it touched and turns the database's refusals into the system's messages (EOrvalis), never the
// engine's text.
//
//   TClassFiscal c;
//   c.ClassFiscal = "8708.99.90"; c.DescClass = "outras partes";
//   if (auto f = ValidaClassFiscal('I', c)) MostraAviso(f->Mensagem);
//   else GravaClassFiscal('I', c);       // stored as "87089990", "OUTRAS PARTES"; c.CodClass is the new key
#include "foundation/Conexao.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

// A failed check: the message (a warning) and the field it names.
struct TFalhaFiscal {
    QString Mensagem;
    QString Campo;
};

// "Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!"
QString MensagemRegistroEmUso();

// ---- Fiscal classifications ----------------------------------------------------------------------
inline constexpr int kTamDescClass = 200;

struct TClassFiscal {
    int CodClass = 0;     // 0 until saved or loaded
    QString ClassFiscal;  // the NCM code; dots typed between the digits are dropped
    QString DescClass;
};

// Fields: "ClassFiscal", "DescClass". Modes "A" and "E" need a loaded classification (CodClass).
std::optional<TFalhaFiscal> ValidaClassFiscal(QChar modo, const TClassFiscal& c);
// "I" inserts with the next CodClass (set into c), "A" updates the loaded CodClass. Products that
// carry a changed code follow it. Throws EOrvalis: a code already registered, a row another
// workstation deleted meanwhile.
void GravaClassFiscal(QChar modo, TClassFiscal& c, QSqlDatabase db = zcnOrvalis());
// Refused with MensagemRegistroEmUso() while products carry the code.
void ExcluiClassFiscal(int codClass, QSqlDatabase db = zcnOrvalis());
std::optional<TClassFiscal> CarregaClassFiscal(int codClass, QSqlDatabase db = zcnOrvalis());
// The first classification, in code order, whose code begins with the typed digits ("8708").
std::optional<TClassFiscal> ClassFiscalPorPrefixo(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// The NCM code as it is stored: trimmed, without dots.
QString NormalizaNCM(const QString& codigo);

// ---- CEST codes ----------------------------------------------------------------------------------
inline constexpr int kTamDescCest = 1000;

struct TCest {
    int CodCest = 0;
    QString Cest;  // seven digits; "01.001.00" is stored as "0100100", as products keep it
    QString DescCest;
};

// Fields: "Cest", "DescCest", "CodCest".
std::optional<TFalhaFiscal> ValidaCest(QChar modo, const TCest& c);
void GravaCest(QChar modo, TCest& c, QSqlDatabase db = zcnOrvalis());
// Refused with MensagemRegistroEmUso() while products carry the code.
void ExcluiCest(int codCest, QSqlDatabase db = zcnOrvalis());
std::optional<TCest> CarregaCest(int codCest, QSqlDatabase db = zcnOrvalis());
QString NormalizaCest(const QString& cest);

// ---- Fiscal operations (CFOP) --------------------------------------------------------------------
inline constexpr int kTamDesNat = 60;
inline constexpr int kTamInfCompl = 1000;

// One operation flag: its column, the caption of its box and whether the window shows it.
struct TFlagCFOP {
    QString Coluna;
    QString Legenda;
    bool Visivel = true;
};
// In the window's order; the hidden ones (financial movement, tax credits and debits) last.
const QList<TFlagCFOP>& FlagsCFOP();
// The twelve taxation choices, "TODAS AS TRIBUTAÇÕES" first.
const QStringList& TributacoesCFOP();
// Stored TRIBUTACAO of a choice: -1 for the first, else the number of its first two characters.
int TributacaoDoItem(int item);
// The choice that shows a stored TRIBUTACAO (NULL and -1: the first); -1 when none matches.
int ItemDaTributacao(const QVariant& tributacao);

struct TNatOper {
    int CodNat = 0;
    QString CodFiscal;        // the CFOP number as typed
    QString DesNat;
    QString InfCompl;
    int Tipo = -1;            // 0 "Entrada", 1 "Saida", -1 none chosen
    int ItemTributacao = -1;  // index in TributacoesCFOP(), -1 none chosen
    QMap<QString, bool> Flags;  // column -> ticked; missing columns read as not ticked
};

// The checks in the window's order. Fields: "CodFiscal", "DesNat", "Tipo", "Tributacao", "InfCompl".
std::optional<TFalhaFiscal> ValidaNatOper(QChar modo, const TNatOper& n);
// "I" inserts with the next CodNat and 'N' in the hidden flags; "A" updates every shown column of the
// loaded CodNat and keeps the hidden flags as stored.
void GravaNatOper(QChar modo, TNatOper& n, QSqlDatabase db = zcnOrvalis());
// Refused with MensagemRegistroEmUso() while a CFOP mapping or the settings' default CFOP uses it.
void ExcluiNatOper(int codNat, QSqlDatabase db = zcnOrvalis());
std::optional<TNatOper> CarregaNatOper(int codNat, QSqlDatabase db = zcnOrvalis());

// ---- CFOP mapping for XML entry --------------------------------------------------------------------
struct TDePara {
    int CodNatSai = 0;  // "De": the supplier's CFOP
    int CodNatEnt = 0;  // "Para": the entry CFOP
    int CodFiscalSai = 0;
    int CodFiscalEnt = 0;
};
// The pairs ordered by the supplier's operation.
QList<TDePara> ListaDePara(QSqlDatabase db = zcnOrvalis());
// The operation whose CFOP number is the typed one (the first by description), or nullopt.
std::optional<int> NatOperPorCFOP(const QString& codFiscal, QSqlDatabase db = zcnOrvalis());
// Checks in the window's order and inserts the pair; the failure's message, or nullopt when written.
// Fields: "De", "Para".
std::optional<TFalhaFiscal> IncluiDePara(const QString& cfopSai, const QString& cfopEnt, QSqlDatabase db = zcnOrvalis());
void ExcluiDePara(int codNatEnt, int codNatSai, QSqlDatabase db = zcnOrvalis());
// The entry operation for a supplier's CFOP number in an NF-e file, the lowest entry code when several
// are paired with it (the same answer on every computer); 0 without a pair.
int NatOperEntradaDoXML(int cfopFornecedor, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
