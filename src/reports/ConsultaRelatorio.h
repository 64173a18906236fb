#pragma once
// The query of a fixed report, composed line by line as the window's filters stand: base lines,
// then one condition line per filled filter with its named parameter, then fixed lines (check
// boxes, the order). Whatever the user typed becomes a bound value, never part of the text.
//
//   TConsultaRelatorio q;
//   q.Adiciona("Select a.CodPro, b.DesFabr from Produtos a, Fabricantes b");
//   q.Adiciona("Where a.CodFabr = b.CodFabr");
//   q.FiltroInteiro("and a.CodFabr = :pCodFabr", mseCodFabr->text());   // empty: no line
//   q.FiltroData("and d.Data >= :pDataIni", mseDataIni->text());         // "  /  /    ": no line
//   q.FiltroLista("and a.CodFabr in (%1)", "pFabr", {3, 7});             // :pFabr0, :pFabr1
//   q.Adiciona("Order by a.CodPro");
//   TLeituraSQL l = q.Abre();
#include "foundation/Conexao.h"
#include "foundation/LeituraSQL.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace orv::relatorios {

class TConsultaRelatorio {
public:
    void Limpa();
    void Adiciona(const QString& linha);
    // Each adds its line, with the value bound to the parameter the line names, only when the text
    // is filled (trimmed); true when the line went in. A text that is not a whole number, a number
    // or a date throws EConversao with a Portuguese message naming the value.
    bool FiltroInteiro(const QString& linha, const QString& texto);
    bool FiltroTexto(const QString& linha, const QString& texto);
    bool FiltroReal(const QString& linha, const QString& texto);
    // A date text "dd/mm/yyyy"; the empty mask ("  /  /    ", "__/__/____") counts as empty.
    // Bound as the midnight of the day.
    bool FiltroData(const QString& linha, const QString& texto);
    // A value already typed by the caller (an invalid QVariant leaves the line out).
    bool FiltroValor(const QString& linha, const QVariant& valor);
    // Codes: "%1" in the line becomes ":<prefixo>0, :<prefixo>1, ..."; an empty list adds nothing.
    bool FiltroLista(const QString& linha, const QString& prefixo, const QList<int>& codigos);

    QStringList Linhas() const { return m_linhas; }
    QString Sql() const { return m_linhas.join(QLatin1Char('\n')); }
    QVariantMap Parametros() const { return m_parametros; }
    // Opens the statement through the read path (read-only, read-committed).
    TLeituraSQL Abre(QSqlDatabase db = zcnOrvalis()) const;

private:
    void Vincula(const QString& linha, const QVariant& valor);
    QStringList m_linhas;
    QVariantMap m_parametros;
};

// Text to bound value, as the filters take them; EConversao on a text that is no such value.
bool TextoVazio(const QString& texto);   // blanks, or the empty date mask
int InteiroDigitado(const QString& texto);
double RealDigitado(const QString& texto);   // "1.234,56", "1234,56", "1234.5"
QDate DataDigitada(const QString& texto);

// The value of a sold line in SQL, for the statements of the sales reports: price times quantity
// less the line's discount percent and then the order's, a missing percent read as 0.
QString SqlValorLinhaVendida(const QString& aliasItem, const QString& aliasPedido);

// An attachment of its own for a part of a print run in another thread: opened, used and removed
// in that thread (a connection belongs to the thread that opened it), with the parameters of the
// print's connection.
class TConexaoPropria {
public:
    TConexaoPropria(const TParametrosConexao& p, const QString& nome);
    ~TConexaoPropria();
    TConexaoPropria(const TConexaoPropria&) = delete;
    TConexaoPropria& operator=(const TConexaoPropria&) = delete;
    QSqlDatabase Db() const { return m_db; }

private:
    QString m_nome;
    QSqlDatabase m_db;
};

}  // namespace orv::relatorios
