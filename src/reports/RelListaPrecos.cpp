/*
 * Selects products with their prices, adjusts the prices by a typed index and sets them out on a
 * text printer in the chosen layout. The layout decides the select list in ConsultaListaPrecos,
 * and the Monta functions read rows by column position, so a select and its reader have to change
 * together. The synthetic layouts run their query inside the print job. The normal ones read the
 * first product before it, so an empty selection gets a warning and no job.
 */
#include "reports/RelListaPrecos.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "foundation/ValoresRelatorio.h"

#include <QHash>
#include <limits>

namespace orv::relatorios {

namespace {

const QString kTitulo = QStringLiteral("LISTA DE PREÇOS");

QString OrdemLista(TOrdemListaPrecos o) {
    switch (o) {
    case TOrdemListaPrecos::RefFabricante: return QStringLiteral("Order by a.CodProFabr");
    case TOrdemListaPrecos::RefInterna: return QStringLiteral("Order by a.ReferenciaInterna");
    case TOrdemListaPrecos::InfComplementar: return QStringLiteral("Order by a.InfCompl");
    case TOrdemListaPrecos::Descricao: return QStringLiteral("Order by b.DescDescPro");
    case TOrdemListaPrecos::CodigoInterno: break;
    }
    return QStringLiteral("Order by a.CodPro");
}

// Appends conditions that begin with "and", so the query must already hold a Where with a
// condition. They use the aliases a and b, which every select of ConsultaListaPrecos has; c is
// absent from one, so a filter on it would break that layout.
void Filtros(TConsultaRelatorio& q, const TFiltroListaPrecos& f) {
    if (!TextoVazio(f.SemGiroDesde)) {
        // Typed as the 10th, the first bound is the 11th at 00:00 with a strict less-than, so a
        // product registered at any hour of the 10th still counts; the second is the 10th at
        // 00:00.
        const QDate d = DataDigitada(f.SemGiroDesde);
        // Registered on or before the day, and no movement since it began.
        q.FiltroValor(QStringLiteral("and a.DataCadastro < :pGiroFim"), QDateTime(d.addDays(1), QTime(0, 0)));
        // Comparing a null UltMov yields unknown in SQL, so a product without a recorded movement
        // needs the null test to be listed. The parentheses keep the or from escaping the other
        // conditions.
        q.FiltroValor(QStringLiteral("and (a.UltMov < :pGiro or a.UltMov is null)"), QDateTime(d, QTime(0, 0)));
    }
    if (!f.Inativos) q.Adiciona(QStringLiteral("and a.Inativo <> 'S'"));
    q.FiltroInteiro(QStringLiteral("and a.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and a.CodDescPro = :pCodDescPro"), f.CodDescPro);
    q.FiltroInteiro(QStringLiteral("and b.CodGru = :pCodGru"), f.CodGrupo);
    q.FiltroInteiro(QStringLiteral("and b.CodSubGru = :pCodSubGru"), f.CodSubGru);
    q.FiltroTexto(QStringLiteral("and a.Curva = :pCurva"), f.Curva);
    q.FiltroTexto(QStringLiteral("and a.ReferenciaInterna >= :pRIIni"), f.RIIni);
    q.FiltroTexto(QStringLiteral("and a.ReferenciaInterna <= :pRIFin"), f.RIFin);
    q.FiltroTexto(QStringLiteral("and a.CodProFabr >= :pCodProFabrIni"), f.CodProFabrIni);
    q.FiltroTexto(QStringLiteral("and a.CodProFabr <= :pCodProFabrFin"), f.CodProFabrFin);
}

bool Normal(TLayoutListaPrecos l) { return l == TLayoutListaPrecos::Normal || l == TLayoutListaPrecos::NormalEstoque; }

// Two or three products to a line.
void MontaSintetica(TImpressoraTexto& rdp, TLeituraSQL& q, double X, bool tres) {
    TFluxoPagina fluxo(rdp, 60);
    const QString cab2 = QStringLiteral(
        "Ref.interna   Ref.fabricante   Fabricante                Preco | Ref.interna   Ref.fabricante   Fabricante                Preco ");
    const QString cab3 = QStringLiteral(
        "Ref.interna  Ref.fabricante   Abr   Preco | Ref.interna  Ref.fabricante   Abr   Preco | Ref.Interna  Ref.fabricante   Abr   Preco ");
    // Differs from cab3 only in the letter case of the third "Ref.interna"; page 1 takes cab3 and
    // later pages take this one.
    const QString cab3Depois = QStringLiteral(
        "Ref.interna  Ref.fabricante   Abr   Preco | Ref.interna  Ref.fabricante   Abr   Preco | Ref.interna  Ref.fabricante   Abr   Preco ");
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(kTitulo);
        p.Linha(1, tres ? (p.Pagina() == 1 ? cab3 : cab3Depois) : cab2);
        p.Linha(1, QString(130, QLatin1Char('-')));
    };
    fluxo.Inicia();
    const int porLinha = tres ? 3 : 2;
    bool ha = q.Proxima();
    while (ha) {
        const int L = fluxo.ProximaLinha();
        // The next product is read after each one placed, so when the line is full its row is
        // already waiting for the following line. Seven products at three to a line give lines of
        // 3, 3 and 1, and ha then ends both loops.
        for (int i = 0; i < porLinha && ha; ++i, ha = q.Proxima()) {
            const double preco = PrecoReajustado(q.Real(2), X);
            if (tres) {
                // Blocks of 44 columns start at 1, 45 and 89. The prices start at 35, 79 and 123,
                // the last one ending at 129 inside the 130-column page, and bars stand at 43 and
                // 87.
                const int c = 1 + 44 * i;
                fluxo.Texto(L, c, q.Texto(0));
                fluxo.Texto(L, c + 13, q.Texto(1).left(16));
                fluxo.Texto(L, c + 30, q.Texto(3).left(3));
                fluxo.Texto(L, c + 34, FormataAlinhado(QStringLiteral("###0.00"), preco));
                if (i < 2) fluxo.Texto(L, c + 42, QStringLiteral("|"));
            } else {
                const int c = 1 + 65 * i;
                fluxo.Texto(L, c, q.Texto(0));
                fluxo.Texto(L, c + 14, q.Texto(1).left(16));
                fluxo.Texto(L, c + 31, q.Texto(3).left(23));
                fluxo.Texto(L, c + 55, FormataAlinhado(QStringLiteral("###0.00"), preco));
                if (i == 0) fluxo.Texto(L, 64, QStringLiteral("|"));
            }
        }
        fluxo.Avanca();
    }
}

// Two columns of descriptions, the left one filled down to line 60 before the right one.
void MontaDescricao(TImpressoraTexto& rdp, TLeituraSQL& q, double X, TPrecosLista precos) {
    TFluxoPagina fluxo(rdp, 60);
    const bool ambos = precos == TPrecosLista::Ambos;
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(kTitulo);
        const int L = p.LinhaAtual();
        p.Texto(L, 1, QStringLiteral("COD.PRO"));
        p.Texto(L, 10, QStringLiteral("DESC. PRODUTO"));
        p.Texto(L, 62, QStringLiteral("COD.PRO"));
        p.Texto(L, 70, QStringLiteral("DESC. PRODUTO"));
        if (ambos) {
            p.Texto(L, 38, QStringLiteral("PRECO"));
            p.Texto(L, 53, QStringLiteral("PRECO2"));
            p.Texto(L, 108, QStringLiteral("PRECO"));
            p.Texto(L, 120, QStringLiteral("PRECO2"));
        } else {
            p.Texto(L, 53, QStringLiteral("PRECO"));
            p.Texto(L, 120, QStringLiteral("PRECO"));
        }
        p.Texto(L, 60, QStringLiteral("|"));
        p.Avanca();
        p.Linha(1, QString(130, QLatin1Char('-')));
    };
    fluxo.Inicia();
    const QString m = QStringLiteral("#######0.00");
    int coluna = 0;   // 0 left, 1 right
    while (q.Proxima()) {
        if (fluxo.LinhaAtual() > 60) {
            if (coluna == 0) {
                coluna = 1;
                // A fixed line number: a header of another height needs it changed, or the two
                // columns no longer start level.
                fluxo.DefineLinha(8);
            } else {
                coluna = 0;
                fluxo.NovaPagina();
            }
        }
        const int L = fluxo.ProximaLinha();
        fluxo.Texto(L, coluna == 0 ? 1 : 62, QString::number(q.Inteiro(0)));
        // Two prices need more room: 20 characters from column 10 end at 29, ahead of the first
        // price at 32. With a single price, 35 characters end at 44, ahead of column 48.
        fluxo.Texto(L, coluna == 0 ? 10 : 70, q.Texto(1).left(ambos ? 20 : 35));
        const double p1 = PrecoReajustado(q.Real(2), X), p2 = PrecoReajustado(q.Real(3), X);
        const int colPreco = coluna == 0 ? 48 : 115;
        if (ambos) {
            fluxo.Texto(L, coluna == 0 ? 32 : 102, FormataAlinhado(m, p1));
            fluxo.Texto(L, colPreco, FormataAlinhado(m, p2));
        } else {
            fluxo.Texto(L, colPreco, FormataAlinhado(m, precos == TPrecosLista::Segundo ? p2 : p1));
        }
        if (coluna == 0) fluxo.Texto(L, 60, QStringLiteral("|"));
        fluxo.Avanca();
    }
}

// Holds a product's fields after the query has moved on, since a batch is read to its end before
// its applications are fetched and its lines printed.
struct TProdutoLista {
    QString RefInterna, CodProFabr, InfCompl, Descricao, Fabricante;
    int CodPro = 0;
    double Preco = 0, Estoque = 0;
};

// Both the number of products read per batch and the number of codes in the statement; a larger
// batch would bind more values than there are markers.
constexpr int kLoteAplicacoes = 200;

// The models of a batch of products in one statement, the codes bound. The statement always has
// the same number of codes (the last batch repeats a code that no product has), so it is prepared
// once for the attachment and reused batch after batch.
QHash<int, QStringList> Aplicacoes(const QVector<TProdutoLista>& lote, QSqlDatabase db) {
    QHash<int, QStringList> r;
    if (lote.isEmpty()) return r;
    static const QString sql = [] {
        QStringList marcas;
        for (int i = 0; i < kLoteAplicacoes; ++i) marcas << QStringLiteral("?");
        return QStringLiteral("Select a.CodPro, b.DesMod from Aplicacoes a, Modelos b Where a.CodMod = b.CodMod "
                              "and a.CodPro in (") +
               marcas.join(QStringLiteral(", ")) + QStringLiteral(") Order by a.CodPro, a.CodAplic");
    }();
    QVariantList codigos;
    // The last batch of 450 products holds 50 codes and is filled up with 150 copies of the lowest
    // int.
    for (const TProdutoLista& p : lote) codigos << p.CodPro;
    while (codigos.size() < kLoteAplicacoes) codigos << std::numeric_limits<int>::min();
    TLeituraSQL l(sql, codigos, db, TLeituraSQL::Mantido);
    while (l.Proxima()) r[l.Inteiro(0)] << l.Texto(1);
    return r;
}

// Expects q to stand on the first product, because the loop uses that row before it calls Proxima.
// L is the line to print next, and L == 1 marks a page whose header is still due; P is the page
// number for that header.
void MontaNormal(TImpressoraTexto& rdp, TLeituraSQL& q, double X, bool estoque, QSqlDatabase db) {
    // Width of the applications column, which starts at 78: 50 characters end at 127, while 44 end
    // at 121 and leave room for the stock at 125.
    const int A = estoque ? 44 : 50;
    int L = 1, P = 1;
    auto cabecalho = [&] {
        CabecalhoRD(rdp, kTitulo, L, P);
        QString h = QStringLiteral("Ref.Interna  Ref.Fabricante     Valor  Descrição do produto  Fabricante      Aplicações");
        // The heading so far is 87 characters long, so 36 spaces put "Estoque" at columns 124 to
        // 130, over the stock values that start at 125.
        if (estoque) h += QString(36, QLatin1Char(' ')) + QStringLiteral("Estoque");
        rdp.Imprime(L, 1, h);
        ++L;
    };
    bool pendente = false;   // a page ended; begun only when a product follows
    auto novaPagina = [&] { pendente = true; };
    auto garante = [&] {
        if (!pendente) return;
        pendente = false;
        rdp.NovaPagina();
    };
    bool ha = true;   // the first product has been read by the caller
    while (ha) {
        QVector<TProdutoLista> lote;
        // Proxima runs after each product is stored, so the row that did not fit opens the next
        // batch and none is lost. With exactly 400 products, ha is false after the second batch
        // and no empty third one is made.
        for (; ha && lote.size() < kLoteAplicacoes; ha = q.Proxima()) {
            TProdutoLista p;
            p.CodPro = q.Inteiro(0);
            p.RefInterna = q.Texto(1);
            p.CodProFabr = q.Texto(2);
            p.Preco = q.Real(3);
            p.Estoque = q.Real(4);
            p.InfCompl = q.Texto(5);
            p.Descricao = q.Texto(6);
            p.Fabricante = q.Texto(7);
            lote << p;
        }
        const QHash<int, QStringList> apl = Aplicacoes(lote, db);
        for (const TProdutoLista& p : lote) {
            garante();
            if (L == 1) cabecalho();
            rdp.Imprime(L, 1, p.RefInterna);
            rdp.Imprime(L, 14, p.CodProFabr);
            rdp.ImprimeValor(L, 28, QStringLiteral("######0.00"), PrecoReajustado(p.Preco, X));
            rdp.Imprime(L, 40, p.Descricao.left(21));
            rdp.Imprime(L, 62, p.Fabricante.left(15));
            const QString texto = p.InfCompl + apl.value(p.CodPro).join(QStringLiteral(" / "));
            // At most two pieces of A characters are printed: with the stock column, a text of 100
            // characters shows as 44 and 44, and the last 12 are dropped.
            rdp.Imprime(L, 78, texto.left(A));
            if (texto.size() > A) {
                ++L;
                if (L >= 60) {
                    ++P;
                    rdp.NovaPagina();
                    L = 1;
                    cabecalho();
                }
                rdp.Imprime(L, 78, texto.mid(A, A));
            }
            if (estoque) rdp.Imprime(L, 125, CompletaTexto(1, 6, FormataFloat(QStringLiteral("#0.00"), p.Estoque), QStringLiteral(" ")));
            if (L >= 60) {
                // Zero becomes 1 through the shared increment below, which makes the next product
                // print the header. P can be raised ahead of the page because only the header uses
                // it.
                L = 0;
                ++P;
                novaPagina();
            }
            ++L;
        }
    }
}

}  // namespace

// Replaces the text of the conversion error and keeps its type, because ConsultaValida catches
// EConversao and lets other errors through.
double IndiceReajuste(const QString& texto) {
    try {
        return RealDigitado(texto);
    } catch (const EConversao&) {
        throw EConversao(kMsgIndiceInvalido);
    }
}

TConsultaRelatorio ConsultaListaPrecos(const TFiltroListaPrecos& f) {
    TConsultaRelatorio q;
    switch (f.Layout) {
    case TLayoutListaPrecos::Sintetico:
    case TLayoutListaPrecos::SinteticoAbreviado:
        q.Adiciona(QStringLiteral("Select a.ReferenciaInterna, a.CodProFabr, a.PreVenda, c.DesFabr"));
        q.Adiciona(QStringLiteral("from Produtos a, DescProd b, Fabricantes c"));
        q.Adiciona(QStringLiteral("Where a.CodFabr = c.CodFabr"));
        q.Adiciona(QStringLiteral("And a.CodDescPro = b.CodDescPro"));
        break;
    case TLayoutListaPrecos::SinteticoDescricao:
        q.Adiciona(QStringLiteral("Select a.CodPro, b.DescDescPro, a.PreVenda, a.PreVenda2"));
        q.Adiciona(QStringLiteral("from Produtos a, descProd b"));
        q.Adiciona(QStringLiteral("Where a.CodDescPro = b.CodDescPro"));
        break;
    case TLayoutListaPrecos::Normal:
    case TLayoutListaPrecos::NormalEstoque:
        q.Adiciona(QStringLiteral("Select a.CodPro, a.ReferenciaInterna, a.CodProFabr, a.PreVenda, a.Estoque, a.InfCompl, "
                                  "b.DescDescPro, c.DesFabr from Produtos a, DescProd b, Fabricantes c "
                                  "Where a.CodDescPro = b.CodDescPro And a.CodFabr = c.CodFabr"));
        break;
    }
    Filtros(q, f);
    // Every layout orders by the chosen key; the product code settles what the key leaves equal.
    if (Normal(f.Layout) && f.Ordem != TOrdemListaPrecos::Descricao)
        q.Adiciona(OrdemLista(f.Ordem) + QStringLiteral(", b.DescDescPro, a.CodPro"));
    else if (f.Ordem == TOrdemListaPrecos::CodigoInterno)
        q.Adiciona(OrdemLista(f.Ordem));
    else
        q.Adiciona(OrdemLista(f.Ordem) + QStringLiteral(", a.CodPro"));
    return q;
}

// Starts from a fresh TConfigImpressao, so nothing set earlier carries over. The dashed lines of
// the synthetic layouts are drawn to the same 130 columns.
void ConfiguraListaPrecos(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 130;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = kTitulo;
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// The index is converted before the query opens, so a bad one costs no statement. In the normal
// layouts an empty selection places nothing, as MontaNormal needs a row already read.
void MontaListaPrecos(TImpressoraTexto& rdp, const TFiltroListaPrecos& f, QSqlDatabase db) {
    const double X = IndiceReajuste(f.Indice);
    TLeituraSQL q = ConsultaListaPrecos(f).Abre(db);
    switch (f.Layout) {
    case TLayoutListaPrecos::Sintetico: MontaSintetica(rdp, q, X, false); break;
    case TLayoutListaPrecos::SinteticoAbreviado: MontaSintetica(rdp, q, X, true); break;
    case TLayoutListaPrecos::SinteticoDescricao: MontaDescricao(rdp, q, X, f.Precos); break;
    case TLayoutListaPrecos::Normal:
    case TLayoutListaPrecos::NormalEstoque:
        if (q.Proxima()) MontaNormal(rdp, q, X, f.Layout == TLayoutListaPrecos::NormalEstoque, db);
        break;
    }
}

bool ImprimeListaPrecos(const TFiltroListaPrecos& f, QSqlDatabase db) {
    // Both results are thrown away; the calls are made for the errors they raise. The empty prefix
    // shows the error's text alone.
    if (!ConsultaValida([&] {
            IndiceReajuste(f.Indice);
            ConsultaListaPrecos(f);
        }, QString()))
        return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraListaPrecos(rdp);
    if (!Normal(f.Layout)) return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaListaPrecos(r, f, db); });
    const double X = IndiceReajuste(f.Indice);
    TLeituraSQL q = ConsultaListaPrecos(f).Abre(db);
    // This read tests for emptiness and also leaves the first product in place for MontaNormal.
    if (!q.Proxima()) {
        MostraAviso(kMsgSemProdutos);
        return false;
    }
    // The step continues the query opened above. With Repassa, ExecutaImpressao rethrows before it
    // uses the message, so that text is passed just to reach the last parameter.
    return ExecutaImpressao(
        rdp, [&](TImpressoraTexto& r) { MontaNormal(r, q, X, f.Layout == TLayoutListaPrecos::NormalEstoque, db); }, kMsgErroRelatorio,
        TTratamentoErro::Repassa);
}

}  // namespace orv::relatorios
