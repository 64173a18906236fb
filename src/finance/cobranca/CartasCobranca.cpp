/*
 * Maintains the collection letter texts, groups marked instalments into one letter per customer,
 * prints the letters and records on the instalments that a letter went out. The groups made by
 * AgrupaCartas feed the customer clause, the printing and the recording, so these work on the same
 * rows. A letter's level from 1 to 3 decides which of the columns Carta1 to Carta3 is set.
 * Printing writes nothing to the database; RegistraCartasEnviadas is a separate call.
 */
#include "finance/cobranca/CartasCobranca.h"

#include "finance/registros/Registros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>
#include <algorithm>

namespace orv::cobranca {

namespace {

TCartaCobranca LeCarta(QSqlQuery& q) {
    TCartaCobranca c;
    c.CodCarta = q.value(0).toInt();
    c.DescCarta = q.value(1).toString();
    c.CorpoCarta = q.value(2).toString();
    c.Inativa = q.value(3).toString();
    c.Nivel = q.value(4).toInt();
    return c;
}

// LeCarta reads these columns by position, so a change in their order has to be made in both.
const QString kSelectCarta = QStringLiteral("Select CodCarta, DescCarta, CorpoCarta, Inativa, Nivel From CartasCobranca");

QString DataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

// On an empty table Max is null, which converts to 0 and gives code 1. The number is not reserved,
// and deleting the letter with the greatest code makes that code available again.
int ProximaCarta(QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Max(CodCarta) From CartasCobranca"), {}, db).toInt() + 1;
}

std::optional<TCartaCobranca> CarregaCarta(int codCarta, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(kSelectCarta + QStringLiteral(" Where CodCarta = ?"), {codCarta}, db);
    if (!q.next()) return std::nullopt;
    return LeCarta(q);
}

QVector<TCartaCobranca> ListaCartas(QSqlDatabase db) {
    QVector<TCartaCobranca> r;
    QSqlQuery q = ExecutaSQL(kSelectCarta + QStringLiteral(" Order by CodCarta"), {}, db);
    while (q.next()) r << LeCarta(q);
    return r;
}

// Spaces around the digit are accepted, so " 3 " passes, while an empty text, "2a" and "4" do not.
bool NivelValido(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 3;
}

// On an inclusion c.CodCarta is ignored and the new code is returned. The description is trimmed,
// put in capitals and cut to 30 characters before the empty test, so one made of spaces is
// refused.
int GravaCarta(const TCartaCobranca& c, bool inclusao, QSqlDatabase db) {
    const QString desc = c.DescCarta.trimmed().toUpper().left(30);
    if (desc.isEmpty()) throw EOrvalis(QStringLiteral("Descrição da carta deve ser informada!"));
    if (c.Nivel < 1 || c.Nivel > 3) throw EOrvalis(QStringLiteral("Informar somente 1, 2 ou 3"));
    // Anything that does not start with a capital S, an empty text included, is stored as N.
    const QString inativa = c.Inativa.startsWith(QLatin1Char('S')) ? QStringLiteral("S") : QStringLiteral("N");
    if (inclusao) {
        // Two workstations including at once read the same greatest code: the key refuses the
        // second, which is told to confirm again.
        const int cod = ProximaCarta(db);
        try {
            ExecutaSQL(QStringLiteral("Insert into CartasCobranca (CodCarta, DescCarta, CorpoCarta, Inativa, Nivel) values (?, ?, ?, ?, ?)"),
                       {cod, desc, c.CorpoCarta, inativa, c.Nivel}, db);
        } catch (const EBancoDados& e) {
            // Only the duplicate key gets the message about another workstation; other database
            // errors go on unchanged.
            if (e.ChaveDuplicada())
                throw EOrvalis(QStringLiteral("Outra estação incluiu uma carta ao mesmo tempo. Confirme novamente."));
            throw;
        }
        return cod;
    }
    QSqlQuery u = ExecutaSQL(QStringLiteral("Update CartasCobranca Set DescCarta = ?, CorpoCarta = ?, Inativa = ?, Nivel = ? Where CodCarta = ?"),
                             {desc, c.CorpoCarta, inativa, c.Nivel, c.CodCarta}, db);
    // No row updated means the code does not exist, for instance because the letter was deleted
    // while it was being edited.
    if (u.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
    return c.CodCarta;
}

void ExcluiCarta(int codCarta, QSqlDatabase db) {
    QSqlQuery u = ExecutaSQL(QStringLiteral("Delete From CartasCobranca Where CodCarta = ?"), {codCarta}, db);
    if (u.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Não foi possível realizar a exclusão!"));
}

// Takes the part before the first space: "12 SEGUNDO AVISO" gives 12 and "12" alone gives 12. Text
// that does not start with a number gives 0.
int CodigoDaEntrada(const QString& entrada) {
    const QString t = entrada.trimmed();
    return t.left(t.indexOf(QLatin1Char(' ')) < 0 ? t.size() : t.indexOf(QLatin1Char(' '))).toInt();
}

// Letters come out in order of customer name, and within each the oldest due date first. The code
// as second key keeps two customers of the same name apart: without it their rows could alternate
// by due date and, as only the last group is compared, open several letters for each.
QVector<TCartaCliente> AgrupaCartas(const QVector<TLinhaAdm>& marcadas) {
    QVector<TLinhaAdm> l = marcadas;
    std::stable_sort(l.begin(), l.end(), [](const TLinhaAdm& a, const TLinhaAdm& b) {
        if (a.NomeCli != b.NomeCli) return a.NomeCli < b.NomeCli;
        if (a.CodCli != b.CodCli) return a.CodCli < b.CodCli;
        return a.DataVenc < b.DataVenc;
    });
    QVector<TCartaCliente> r;
    for (const TLinhaAdm& p : l) {
        if (r.isEmpty() || r.last().CodCli != p.CodCli) r.append({p.CodCli, p.NomeCli, {}});
        r.last().Parcelas << p;
    }
    return r;
}

QList<int> ClientesCartas(const QVector<TCartaCliente>& cartas) {
    QList<int> r;
    for (const TCartaCliente& c : cartas) r << c.CodCli;
    return r;
}

// Customers 7 and 9 give "And CodCli in (7,9)". The codes are integers written as digits, so they
// go in unbound. Call it with at least one letter, as an empty set leaves nothing between the
// parentheses.
QString ClausulaClientesCartas(const QVector<TCartaCliente>& cartas) {
    QStringList cods;
    for (int c : ClientesCartas(cartas)) cods << QString::number(c);
    return QStringLiteral("And CodCli in (%1)").arg(cods.join(QLatin1Char(',')));
}

QString CidadeEmpresa(QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select First 1 d.DescCidade From Config c Join Cidades d On d.CodCidade = c.CodCidade"), {}, db)
        .toString()
        .trimmed();
}

void ImprimeCartasCobranca(TImpressoraTexto& rdp, const TCartaCobranca& carta, const QVector<TCartaCliente>& cartas,
                           const QString& cidade, const QDate& hoje) {
    rdp.Config.TamanhoQteColunas = 160;
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.Acentuacao = TAcentuacao::SemAcento;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Carta de cobrança");
    rdp.Config.Preview = true;
    rdp.Abre();
    constexpr int kUltima = 66;
    int linha = 1;
    // Prints the titles and the rule under them and leaves linha on the first row below, two lines
    // further down.
    auto titulos = [&] {
        rdp.Imprime(linha, 6, QStringLiteral("Documento"));
        rdp.Imprime(linha, 20, QStringLiteral("Data Emissao"));
        rdp.Imprime(linha, 34, QStringLiteral("Prestacao"));
        rdp.Imprime(linha, 44, QStringLiteral("Data Vencto"));
        rdp.Imprime(linha, 66, QStringLiteral("Valor"));
        rdp.Imprime(++linha, 6, QString(64, QLatin1Char('-')));
        ++linha;
    };
    // A body or a list longer than the page goes on at the top of the next one instead of failing.
    auto linhaLivre = [&](bool repeteTitulos) {
        if (linha <= kUltima) return;
        rdp.NovaPagina();
        linha = 4;
        if (repeteTitulos) titulos();
    };
    for (int i = 0; i < cartas.size(); ++i) {
        const TCartaCliente& c = cartas[i];
        if (i > 0) rdp.NovaPagina();
        // A shop without its city set still gets a clean date line, not one opening with a comma.
        const QString data = DataPorExtenso(hoje);
        rdp.Imprime(4, 6, RemoveAcentos(cidade.trimmed().isEmpty() ? data : cidade.trimmed() + QStringLiteral(", ") + data));
        rdp.Imprime(8, 6, RemoveAcentos(c.NomeCli));
        linha = 12;
        QString corpo = carta.CorpoCarta;
        // The pair has to be replaced first, otherwise each Windows line break would become two
        // and double-space the letter.
        corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Splitting an empty text still yields one empty line, which would push the list down.
        if (!corpo.isEmpty()) {
            for (const QString& l : corpo.split(QLatin1Char('\n'))) {
                linhaLivre(false);
                rdp.Imprime(linha++, 6, RemoveAcentos(l));
            }
        }
        linha += 2;
        linhaLivre(false);
        rdp.Imprime(linha++, 6, QStringLiteral("      Relacao de titulos pendentes nesta data"));
        ++linha;
        if (linha + 2 > kUltima) linha = kUltima + 1;
        linhaLivre(false);
        titulos();
        for (const TLinhaAdm& p : c.Parcelas) {
            linhaLivre(true);
            rdp.Imprime(linha, 6, RemoveAcentos(p.Documento));
            rdp.Imprime(linha, 20, DataTexto(p.DataEmi));
            rdp.Imprime(linha, 37, QString::number(p.NPrest));
            rdp.Imprime(linha, 44, DataTexto(p.DataVenc));
            // Shows the instalment's own value, without discount or surcharge. Fourteen characters
            // from column 57 end at 70, under the last letter of "Valor".
            rdp.Imprime(linha, 57, FormataFloat(QStringLiteral("###,###,##0.00"), p.ValPrest).rightJustified(14));
            ++linha;
        }
    }
}

TRelatorioGrafico FolhasDoDocumento(const TDocumentoTexto& doc) {
    TRelatorioGrafico rel;
    rel.Titulo = doc.Config.TitulodoRelatorio;
    // At least 1, because the width is divided by it.
    const int colunas = qMax(1, doc.Config.TamanhoQteColunas);
    // The widest page that fits A4 with 0.3 cm margins, never wider than the printer's own pitch.
    const double largura = qMin((rel.LarguraCm - 0.6) / colunas, 2.54 / 10);
    // At six lines per inch a line takes about 0.423 cm, so 66 lines need some 27.9 cm of the
    // sheet.
    const double altura = doc.Config.TamanhoQteLPP == TLinhasPorPolegada::Oito ? 2.54 / 8 : 2.54 / 6;
    // Courier's advance is 0.6 em: the size whose character is one column wide.
    const double pontos = largura / 2.54 * 72 / 0.6;
    for (int p = 0; p < doc.QuantidadePaginas(); ++p) {
        if (p > 0) rel.NovaPagina();
        const QStringList linhas = doc.LinhasPagina(p);
        for (int l = 0; l < linhas.size(); ++l) {
            // Skipping a blank line saves an empty text but moves nothing, since the height comes
            // from the line's index.
            if (linhas[l].trimmed().isEmpty()) continue;
            rel.Texto(0.3, 0.5 + (l + 1) * altura, linhas[l], QStringLiteral("Courier New"), pontos);
        }
    }
    return rel;
}

// The level becomes part of the column name, hence the range check; outside 1 to 3 nothing is
// written and the list returned is empty. An instalment no longer open, or grouped since, does not
// stop the others as it would in BaixaMarcadas: it is left unmarked and its name returned.
QStringList RegistraCartasEnviadas(int nivel, const QVector<TCartaCliente>& cartas, QSqlDatabase db) {
    if (nivel < 1 || nivel > 3) return {};
    QStringList alteradas;
    RepeteEmConflito(db, [&] {
        // The block may run again after a conflict, and without this the names of the abandoned
        // run would be reported too.
        alteradas.clear();
        for (const TCartaCliente& c : cartas)
            for (const TLinhaAdm& p : c.Parcelas) {
                QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec set Carta%1 = 'S' Where CodCli = ? And Documento = ? And NPrest = ? And ")
                                                 .arg(nivel) +
                                             kCondAberta,
                                         {p.CodCli, p.Documento, p.NPrest}, db);
                if (u.numRowsAffected() != 1) alteradas << financeiro::NomeParcela(p.Duplicata, p.Documento, p.NPrest);
            }
    });
    return alteradas;
}

}  // namespace orv::cobranca
