/*
 * Keeps a list of products with their stock figures and posts those figures to the database. The
 * list is filled either from a filter or from a bar code collector's file, where each reading
 * counts as one unit. A single row can be set or increased at once through Grava, while Executa
 * posts the whole list, one transaction per product, and keeps only the rows that failed.
 * EstoqueAnterior holds the stock as it was when the row was loaded, and the divergence report
 * compares Estoque with it.
 */
#include "catalog/pesquisa/EntradaQuantitativa.h"

#include "catalog/Estoque.h"
#include "foundation/Sessao.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <cmath>

namespace orv {
namespace {

// Columns are read by name, so the filter's query and the collector's query must both supply all
// of these. EstoqueAnterior is copied here, before AplicaColetor resets Estoque to start counting.
TLinhaContagem LinhaDe(const QSqlQuery& q) {
    TLinhaContagem l;
    l.CodPro = q.value(QStringLiteral("CodPro")).toInt();
    l.CodProFabr = q.value(QStringLiteral("CodProFabr")).toString();
    l.ReferenciaInterna = q.value(QStringLiteral("ReferenciaInterna")).toString();
    l.Estoque = q.value(QStringLiteral("Estoque")).toDouble();
    l.Local = q.value(QStringLiteral("Local")).toString();
    l.DescDescPro = q.value(QStringLiteral("DescDescPro")).toString();
    l.EstoqueAnterior = l.Estoque;
    l.DesFabr = q.value(QStringLiteral("DesFabr")).toString();
    return l;
}

// An empty text passes, so the caller checks the length first.
bool TextoDigitos(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// Only the first 13 characters of a line count and whatever follows them is dropped:
// "7891234567890;5" gives one reading of 7891234567890, not five. Repeated codes are all kept, in
// file order, because AplicaColetor adds one unit per entry. Rejected lines are reported with
// their position counted from 1.
TLeituraColetor LeArquivoColetor(const QStringList& linhas) {
    TLeituraColetor r;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString codigo = linhas.at(i).left(13).trimmed();
        if (codigo.isEmpty()) continue;   // blank lines (the last one of most files) say nothing
        if (codigo.size() != 13)
            r.Ignoradas << QStringLiteral("Linha %1: \"%2\" não tem 13 caracteres").arg(i + 1).arg(codigo);
        else if (!TextoDigitos(codigo))
            r.Ignoradas << QStringLiteral("Linha %1: \"%2\" não é um código de barras").arg(i + 1).arg(codigo);
        else
            r.Codigos << codigo;
    }
    return r;
}

QStringList LinhasArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo %1!").arg(caminho));
    const QByteArray dados = f.readAll();
    // Stateless makes a sequence cut off at the end of the data count as an error too, so such a
    // file also falls back to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(dados);
    if (utf8.hasError()) texto = QString::fromLatin1(dados);   // collectors write plain ASCII/Latin-1
    // The pairs go first: replacing a lone "\r" before them would turn each "\r\n" into two line
    // ends and add blank lines.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = texto.split(QLatin1Char('\n'));
    // Text ending in a line end splits into one extra empty item, and an empty file into a single
    // empty one. Only that last item is removed, so the line numbers in the messages still match
    // the file.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// An empty filter leaves the current list as it is. The query is opened before the list is
// cleared, so an exception while opening it keeps the old rows.
void TContagem::CarregaFiltro(const TFiltroSQL& filtro) {
    if (filtro.Vazio()) return;
    QSqlQuery q = AbreFiltro(filtro, m_db);
    Linhas.clear();
    while (q.next()) Linhas.push_back(LinhaDe(q));
}

void TContagem::Limpa() {
    Linhas.clear();
    ModoColetor = false;
}

QString TContagem::TitularTrava(int codPro) const {
    return UsuarioTravaProduto(codPro, m_db);
}

QString TContagem::MensagemTrava(const QString& titular) {
    return QStringLiteral("Não é possível alterar valores para esse produto!\r\nProduto sendo alterado pelo usuário %1!")
        .arg(titular);
}

void TContagem::Atualiza(size_t linha, const QString& quantidade) { Grava(linha, quantidade, false); }
void TContagem::Acrescenta(size_t linha, const QString& quantidade) { Grava(linha, quantidade, true); }

// The quantity is checked before the row index, so an invalid text throws even when no row
// matches, while an index past the end is ignored silently. A point is taken as a decimal comma:
// "1.5" is read as "1,5".
void TContagem::Grava(size_t linha, const QString& quantidade, bool acrescentar) {
    double qtd = 0;
    QString t = quantidade.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.isEmpty() || !TentaLerValor(t, qtd))
        throw EOrvalis(acrescentar ? QStringLiteral("Quantidade a acrescentar não é um valor válido!")
                                   : QStringLiteral("Quantidade a atualizar não é um valor válido!"));
    if (linha >= Linhas.size()) return;
    TLinhaContagem& l = Linhas[linha];
    double estoque = 0;
    RepeteEmConflito(m_db, [&] {
        // The row is locked for this transaction before the lock flag is read: a sale or a product
        // window taking the product now waits for us, and one already under way makes us wait and
        // try again.
        QSqlQuery q = ExecutaSQL(
            QStringLiteral("Select TravaProd, UsuarioAtivo From Produtos Where CodPro = ? With Lock"), {l.CodPro}, m_db);
        if (q.next() && q.value(0).toString() == QLatin1String("S"))
            throw EOrvalis(MensagemTrava(q.value(1).toString()));
        q.finish();
        estoque = AlteraEstoque(l.CodPro, acrescentar ? kHistAcrescentar : kHistAtualizar, qtd, m_db).QtdAtual;
    });
    // Reached only when the stock change went through, so a locked product or a failed attempt
    // leaves the row showing its former figure.
    l.Estoque = estoque;
}

TLeituraColetor TContagem::AplicaColetor(const QStringList& linhasArquivo) {
    TLeituraColetor r = LeArquivoColetor(linhasArquivo);
    // A reading starts a count of its own: rows left by the filter are not counts.
    Linhas.clear();
    ModoColetor = true;
    QSqlQuery q = Prepara(QStringLiteral("Select a.CodPro, a.CodProFabr, a.ReferenciaInterna, a.Estoque, a.Local, "
                                         "b.DescDescPro, c.DesFabr\n"
                                         "from Produtos a\n"
                                         "left join DescProd b on a.CodDescPro = b.CodDescPro\n"
                                         "left join Fabricantes c on a.CodFabr = c.CodFabr\n"
                                         "Where a.CodBarras = ?\n"
                                         "Order By a.CodPro"),
                          m_db);
    // Each distinct code is queried once, however often it was read. Rows are remembered by index,
    // not by pointer, because push_back may move the elements of Linhas.
    QHash<QString, int> produtoDoCodigo;   // bar code -> row, or -1 for no product
    QHash<int, size_t> linhaDoProduto;
    QSet<QString> desconhecidos;
    for (const QString& codigo : r.Codigos) {
        auto it = produtoDoCodigo.find(codigo);
        if (it == produtoDoCodigo.end()) {
            q.addBindValue(codigo);
            orv::Executa(q);
            int indice = -1;
            // When several products share a bar code, the query's order makes the lowest CodPro
            // take all its readings.
            if (q.next()) {
                TLinhaContagem l = LinhaDe(q);
                auto existente = linhaDoProduto.find(l.CodPro);
                if (existente == linhaDoProduto.end()) {
                    // The count starts at zero while EstoqueAnterior keeps the stock: with 5 in
                    // stock and three readings, the row ends with Estoque 3 and EstoqueAnterior 5.
                    l.Estoque = 0;
                    Linhas.push_back(l);
                    existente = linhaDoProduto.insert(l.CodPro, Linhas.size() - 1);
                }
                indice = int(*existente);
            }
            q.finish();
            it = produtoDoCodigo.insert(codigo, indice);
        }
        if (*it < 0) {
            // An unknown code is reported once, even if it was read many times.
            if (!desconhecidos.contains(codigo)) r.Ignoradas << QStringLiteral("Código %1 sem produto").arg(codigo);
            desconhecidos.insert(codigo);
            continue;
        }
        Linhas[size_t(*it)].Estoque += 1;
    }
    return r;
}

// An EOrvalis on one product doesn't stop the others: its message goes to the result and its row
// is kept for another run.
std::vector<TFalhaContagem> TContagem::Executa() {
    std::vector<TFalhaContagem> falhas;
    std::vector<TLinhaContagem> restantes;
    for (const TLinhaContagem& l : Linhas) {
        try {
            {
                // Each product commits on its own: inside someone else's transaction it could not.
                TTransacao sonda(m_db);
                // The probe's scope closes before the real work, so RepeteEmConflito doesn't run
                // inside the probe's own transaction.
                if (!sonda.Iniciou()) throw EOrvalis(QStringLiteral("Já existe uma transação aberta!"));
            }
            RepeteEmConflito(m_db, [&] {
                QSqlQuery q = ExecutaSQL(
                    QStringLiteral("Select TravaProd, UsuarioAtivo From Produtos Where CodPro = ? With Lock"), {l.CodPro},
                    m_db);
                if (!q.next()) throw EOrvalis(QStringLiteral("Produto não encontrado!"));
                if (q.value(0).toString() == QLatin1String("S"))
                    throw EOrvalis(QStringLiteral("Produto sendo alterado pelo usuário %1!").arg(q.value(1).toString()));
                q.finish();
                AlteraEstoque(l.CodPro, kHistArquivo, l.Estoque, m_db);
            });
        } catch (const EOrvalis& e) {
            falhas.push_back({l.CodPro, e.Mensagem()});
            restantes.push_back(l);
        }
    }
    // Rows already posted leave the list, so running again doesn't post them twice. Collector mode
    // ends only when nothing failed.
    Linhas = std::move(restantes);
    if (falhas.empty()) Limpa();
    return falhas;
}

// Returns the first row whose reference begins with the text, case included, or -1. Empty text is
// refused first because every reference would match it.
int TContagem::Localiza(const QString& texto, bool referenciaInterna) const {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return -1;
    for (size_t i = 0; i < Linhas.size(); ++i) {
        const QString& celula = referenciaInterna ? Linhas[i].ReferenciaInterna : Linhas[i].CodProFabr;
        if (celula.startsWith(t)) return int(i);
    }
    return -1;
}

// Zero is accepted, and then a difference of 0,01 is already printed.
double LeTolerancia(const QString& texto) {
    double v = 0;
    QString t = texto.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.isEmpty() || !TentaLerValor(t, v)) throw EOrvalis(QStringLiteral("Tolerancia deve ser um valor válido!"));
    if (v < 0) throw EOrvalis(QStringLiteral("Tolerancia deve ser um valor positivo!"));
    return v;
}

void ImprimeDivergencias(TImpressoraTexto& rdp, const std::vector<TLinhaContagem>& linhas, double tolerancia) {
    rdp.Config.TitulodoRelatorio = QStringLiteral("Inventário de Estoque");
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 120;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Abre();
    try {
        int Linha = 1, Pagina = 1;
        // Linha and Pagina are captured by reference: the heading moves Linha on, and the rows
        // continue from there.
        auto cabecalho = [&] {
            CabecalhoRD(rdp, QStringLiteral("CONFERENCIA DE CONTAGEM"), Linha, Pagina);
            ++Linha;
            rdp.Imprime(Linha, 1, QStringLiteral("Cód.Int."));
            rdp.Imprime(Linha, 10, QStringLiteral("Ref.Fabr."));
            rdp.Imprime(Linha, 27, QStringLiteral("Ref.Int."));
            rdp.Imprime(Linha, 37, QStringLiteral("Conferencia"));
            rdp.Imprime(Linha, 55, QStringLiteral("Contagem"));
            rdp.Imprime(Linha, 67, QStringLiteral("Fabricante"));
            rdp.Imprime(Linha, 82, QStringLiteral("Descrição"));
            rdp.Imprime(Linha, 110, QStringLiteral("Local"));
        };
        cabecalho();
        for (const TLinhaContagem& l : linhas) {
            if (Linha > 60) {
                rdp.NovaPagina();
                ++Pagina;
                Linha = 1;
                cabecalho();
            }
            // Compared as the grid shows them (two decimals), so 0,1 of tolerance means what it says.
            const double diferenca = std::fabs(Arredonda(l.Estoque, 2) - Arredonda(l.EstoqueAnterior, 2));
            // The difference is rounded again because subtraction brings back binary noise: 10,3
            // less 10,2 comes slightly above 0,1 and would be listed with a tolerance of 0,1. A
            // difference equal to the tolerance is not printed.
            if (!(Arredonda(diferenca, 2) > tolerancia)) continue;
            ++Linha;
            rdp.Imprime(Linha, 1, QString::number(l.CodPro));
            // The cut keeps the text inside its column: 14 characters from 10 end at 23, before
            // the next column at 27.
            rdp.Imprime(Linha, 10, l.CodProFabr.left(14));
            rdp.Imprime(Linha, 27, l.ReferenciaInterna);
            rdp.Imprime(Linha, 37, QStringLiteral("[___________]"));
            rdp.Imprime(Linha, 52, FormataAlinhado(QStringLiteral("######0.00"), l.Estoque));
            rdp.Imprime(Linha, 67, l.DesFabr.left(12));
            rdp.Imprime(Linha, 82, l.DescDescPro.left(20));
            rdp.Imprime(Linha, 110, l.Local);
        }
        rdp.Fecha();
    } catch (...) {
        // Any exception after Abre abandons the report before it goes on to the caller.
        rdp.Aborta();
        throw;
    }
}

}  // namespace orv
