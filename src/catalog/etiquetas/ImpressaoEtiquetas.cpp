/*
 * Turns a label model into a parameterised Select over its master fields, reads the rows as
 * display text and lays them out on the sheet's printed items. A field's position in CamposMestres
 * ties the steps together: column, type, filter index and value i all mean the same field, so they
 * must come from the same model. TiposColunas runs first, since its result guides both the binding
 * in MontaPesquisa and the formatting in ExecutaPesquisa. RegistrosClientes reaches the same kind
 * of records from customer codes, and MontaFolhasEtiquetas takes records from either path.
 */
#include "catalog/etiquetas/ImpressaoEtiquetas.h"

#include "foundation/LeituraDigitada.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

namespace orv {

QString ColunaDoCampo(const QString& expressao) {
    QString e = expressao;
    e.remove(' ');
    // The cut of two characters relies on an alias of one letter: "C. CodCli" first loses its
    // blank and then gives "CodCli".
    return e.mid(2);
}

QVector<TCampoEtiqueta> CamposMestres(const TModeloEtiqueta& m) {
    QVector<TCampoEtiqueta> r;
    for (const TCampoEtiqueta& c : m.Campos)
        if (c.Mestre) r << c;
    return r;
}

QVector<TCampoEtiqueta> ItensImpressos(const TModeloEtiqueta& m) {
    QVector<TCampoEtiqueta> r;
    for (const TCampoEtiqueta& c : m.Campos)
        if (c.Imprimir) r << c;
    return r;
}

namespace {
QString Expressao(const TModeloEtiqueta& m, const TCampoEtiqueta& c) {
    // The model's text serves only as the key of the lookup; what enters the SQL is the
    // catalogue's text.
    const auto cat = CampoDoCatalogo(m.Tabela, c.Campo);
    if (!cat)
        throw EOrvalis(QStringLiteral("O campo \"%1\" não pertence aos campos de %2! O modelo não pode ser usado.")
                           .arg(c.Descricao, m.Tabela.trimmed().toUpper()));
    return cat->Expressao;
}
}  // namespace

QString ComandoBase(const TModeloEtiqueta& m) {
    const auto mestres = CamposMestres(m);
    if (mestres.isEmpty()) throw EOrvalis(QStringLiteral("O modelo de etiqueta não possui campos!"));
    QStringList cols;
    for (const TCampoEtiqueta& c : mestres) cols << Expressao(m, c);
    // The aliases below must match those in CamposCatalogo: D is DescProd for products but Cidades
    // for the other two sources. Each text ends inside its Where and with a blank, so that callers
    // can append "And ..." directly. A source outside the three does not reach the last branch,
    // because its catalogue is empty and Expressao has already thrown.
    const QString t = m.Tabela.trimmed().toUpper();
    QString de;
    // Products are joined by plain equality, so one without a matching manufacturer or description
    // drops out; the Left Joins below keep suppliers and customers that have no city or activity.
    if (t == QLatin1String("PRODUTOS"))
        de = QStringLiteral(" From Produtos P, Fabricantes F, DescProd D Where P.CodFabr = F.CodFabr And P.CodDescPro = D.CodDescPro ");
    else if (t == QLatin1String("FORNECEDORES"))
        de = QStringLiteral(" From Fornecedores F Left Join Cidades D on F.CodCidade = D.CodCidade Where 1 = 1 ");
    else
        de = QStringLiteral(" From Clientes C Left Join AtivCli A On C.CodAtivCli = A.CodAtivCli "
                            "Left Join Cidades D on C.CodCidade = D.CodCidade Where 1 = 1 ");
    return QStringLiteral("Select ") + cols.join(QStringLiteral(", ")) + de;
}

QVector<TTipoColuna> TiposColunas(const TModeloEtiqueta& m, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(ComandoBase(m) + QStringLiteral(" And 1 = 0"), {}, db);
    const QSqlRecord r = q.record();
    QVector<TTipoColuna> tipos;
    for (int i = 0; i < r.count(); ++i) {
        switch (r.field(i).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: tipos << TTipoColuna::Inteiro; break;
        case QMetaType::Double:
        case QMetaType::Float: tipos << TTipoColuna::Decimal; break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: tipos << TTipoColuna::Data; break;
        // Whatever is neither a number nor a date counts as text, which for a filter of kind 1
        // means a prefix match.
        default: tipos << TTipoColuna::Texto;
        }
    }
    return tipos;
}

namespace {
QVariant Valor(const QString& texto, TTipoColuna tipo, const QString& campo) {
    const QString t = texto.trimmed();
    bool ok = true;
    QVariant v;
    switch (tipo) {
    // Points are taken as thousands separators and the comma as the decimal mark: an integer
    // "1.234" becomes 1234 and a decimal "1.234,50" becomes 1234.5. The conversions clear ok for
    // text they cannot read, which leads to the error below.
    case TTipoColuna::Inteiro: v = QString(t).remove('.').toLongLong(&ok); break;
    case TTipoColuna::Decimal: v = QString(t).remove('.').replace(',', '.').toDouble(&ok); break;
    case TTipoColuna::Data: {
        // "01/02/24" or "5" as the date edits complete them.
        const QDate d = QDate::fromString(CompletaDataTexto(t, QDate::currentDate(), ok), QStringLiteral("dd/MM/yyyy"));
        ok = ok && d.isValid();
        v = d;
        break;
    }
    case TTipoColuna::Texto: v = t; break;
    }
    if (!ok) throw EOrvalis(QStringLiteral("Valor inválido no filtro \"%1\": %2").arg(campo, t));
    return v;
}

// An empty date mask or an unfilled number mask counts as not given.
bool Vazio(const QString& t) {
    // A mask such as "__/__/____" has nothing left once its slashes and underscores are removed.
    return t.trimmed().isEmpty() || QString(t).remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed().isEmpty() ||
           t.contains(QLatin1String(".   ."));
}
}  // namespace

TComandoEtiquetas MontaPesquisa(const TModeloEtiqueta& m, const QVector<TTipoColuna>& tipos,
                                const QList<TFiltroEtiqueta>& filtros, int ordem, bool decrescente) {
    const auto mestres = CamposMestres(m);
    TComandoEtiquetas c;
    c.SQL = ComandoBase(m);
    for (const TFiltroEtiqueta& f : filtros) {
        // An index outside the master fields is skipped without an error, while a field with no
        // known type is treated as text.
        if (f.Campo < 0 || f.Campo >= mestres.size()) continue;
        const TCampoEtiqueta& campo = mestres[f.Campo];
        const QString expr = Expressao(m, campo);
        const TTipoColuna tipo = tipos.value(f.Campo, TTipoColuna::Texto);
        // LegendaCampo puts asterisks around the caption of an unprinted field; the error message
        // shows the name without them.
        const QString nome = QString(campo.Descricao).remove('*');
        if (campo.Filtro == 1 && !Vazio(f.Valor1)) {
            if (tipo == TTipoColuna::Texto) {
                // The percent sign is part of the bound value: "MAR" becomes "MAR%" and finds
                // "MARIA".
                c.SQL += QStringLiteral("And %1 Like ? ").arg(expr);
                c.Parametros << f.Valor1.trimmed() + QStringLiteral("%");
            } else {
                c.SQL += QStringLiteral("And %1 = ? ").arg(expr);
                c.Parametros << Valor(f.Valor1, tipo, nome);
            }
            c.ComFiltro = true;
        } else if (campo.Filtro == 2) {
            // Each end is tested alone, so a range with only the first value filled stays open
            // upwards.
            if (!Vazio(f.Valor1)) {
                c.SQL += QStringLiteral("And %1 >= ? ").arg(expr);
                c.Parametros << Valor(f.Valor1, tipo, nome);
                c.ComFiltro = true;
            }
            if (!Vazio(f.Valor2)) {
                c.SQL += QStringLiteral("And %1 <= ? ").arg(expr);
                c.Parametros << Valor(f.Valor2, tipo, nome);
                c.ComFiltro = true;
            }
        }
    }
    // The order is a column number written into the text, so it is held within the selected
    // columns: with four master fields, 0 becomes 1 and 9 becomes 4.
    c.SQL += QStringLiteral(" Order By %1").arg(qBound(1, ordem, qMax(1, int(mestres.size()))));
    if (decrescente) c.SQL += QStringLiteral(" Desc");
    return c;
}

namespace {
QString Exibe(const QVariant& v, TTipoColuna tipo) {
    // Without this test a null number would be shown as 0.
    if (v.isNull()) return QString();
    switch (tipo) {
    case TTipoColuna::Decimal: return FormataFloat(QStringLiteral("#0.00"), v.toDouble());
    case TTipoColuna::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TTipoColuna::Inteiro: return QString::number(v.toLongLong());
    case TTipoColuna::Texto: return v.toString().trimmed();
    }
    return v.toString();
}
}  // namespace

QList<TRegistroEtiqueta> ExecutaPesquisa(const TComandoEtiquetas& c, const QVector<TTipoColuna>& tipos, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(c.SQL, c.Parametros, db);
    QList<TRegistroEtiqueta> r;
    while (q.next()) {
        TRegistroEtiqueta reg;
        for (int i = 0; i < tipos.size(); ++i) reg.Valores << Exibe(q.value(i), tipos[i]);
        r << reg;
    }
    return r;
}

QList<TRegistroEtiqueta> RegistrosClientes(const TModeloEtiqueta& m, const QList<int>& codigos, QSqlDatabase db) {
    if (m.Tabela.trimmed().toUpper() != QLatin1String("CLIENTES"))
        throw EOrvalis(QStringLiteral("Escolha um modelo de etiqueta de clientes!"));
    if (codigos.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum cliente informado para as etiquetas!"));
    // Read once for all runs, since each of them selects the same columns.
    const auto tipos = TiposColunas(m, db);
    QList<TRegistroEtiqueta> r;
    // Bound in runs: a statement takes a limited number of parameters.
    for (int i = 0; i < codigos.size(); i += 500) {
        // 1200 codes make runs of 500, 500 and 200. No Order By is added, so the records need not
        // follow the order of the codes, and a code repeated within one run does not repeat its
        // record.
        const QList<int> parte = codigos.mid(i, 500);
        TComandoEtiquetas c;
        c.SQL = ComandoBase(m) + QStringLiteral("And C.CodCli In (") + QStringList(parte.size(), QStringLiteral("?")).join(',') +
                QStringLiteral(")");
        for (int cod : parte) c.Parametros << cod;
        r += ExecutaPesquisa(c, tipos, db);
    }
    return r;
}

TRelatorioGrafico MontaFolhasEtiquetas(const TModeloEtiqueta& m, const QList<TRegistroEtiqueta>& registros, int posicao,
                                       int maxCarac, int tamFonte) {
    TRelatorioGrafico rel;
    rel.Titulo = m.Descricao;
    const QVector<TCampoEtiqueta> itens = ItensImpressos(m);
    const QVector<TCampoEtiqueta> mestres = CamposMestres(m);
    if (itens.isEmpty()) throw EOrvalis(QStringLiteral("O modelo de etiqueta não possui campos para imprimir!"));
    const QString fonte = QStringLiteral("Courier New");
    const int n = itens.size();
    // Each skipped label stands for NumLinEtiq printed items: position 3 with 4 lines starts at
    // index 8. The remainder then brings a position beyond the sheet back onto it.
    int k = (qMax(1, posicao) - 1) * qMax(1, m.NumLinEtiq);
    k = k % n;
    for (const TRegistroEtiqueta& reg : registros) {
        for (int copia = 0; copia < reg.Qtde; ++copia) {
            QString linha;
            int x = itens[k].Esquerda;
            int ultimo = -1;
            for (int f = 0; f < mestres.size(); ++f)
                if (mestres[f].Imprimir) ultimo = f;
            for (int f = 0; f < mestres.size(); ++f) {
                if (!mestres[f].Imprimir) continue;  // hidden fields consume no item
                // Trimming after each join keeps an empty value from leaving a stray blank in the
                // line.
                linha = (linha + QLatin1Char(' ') + reg.Valores.value(f).trimmed()).trimmed();
                const int altura = itens[k].Altura;
                ++k;
                // A label's last line ends with the record, even when the next label of the row
                // starts at the same height.
                if (k >= n || itens[k].Altura != altura || f == ultimo) {
                    // Converts the designer's units to those of the report, with a fixed margin:
                    // Esquerda 60 and Altura 58 give 2.3 and 2.8. The test above checks k against
                    // n first, because itens[k] does not exist after the last item.
                    rel.Texto(x / 30.0 + 0.3, altura / 29.0 + 0.8, linha.left(maxCarac), fonte, tamFonte);
                    linha.clear();
                    if (k < n) x = itens[k].Esquerda;
                }
                // The line is drawn before the page changes. A record that still has fields left
                // continues at the first item of the new page.
                if (k >= n) {
                    k = 0;
                    x = itens[0].Esquerda;
                    rel.NovaPagina();
                }
            }
        }
    }
    rel.RemovePaginaVaziaFinal();
    return rel;
}

}  // namespace orv
