/*
 * Reads label items from the product and order tables, gives products without a barcode one of
 * their own, and lays the items out as thermal printer bytes or as report pages. ItemAvulso and
 * ItensPedidoEtiquetas supply the items, and the multi-item layouts print those that are Marcado,
 * Copias times each. A running position that carries on from one item to the next decides column,
 * row and page. The thermal layouts send CodBarra to the printer without testing it, so
 * GeraCodigosBarras has to run before them when TipoPedeCodigoBarras is true for the chosen type.
 */
#include "catalog/etiquetas/EtiquetasProdutos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

namespace orv {

// The joins are inner, so a product whose description or manufacturer row is missing gives
// nullopt, just like an unknown code. qtd is carried along unchanged; the number of labels comes
// from copias, raised to 1 when it is zero or negative.
std::optional<TItemEtiquetaProduto> ItemAvulso(int codPro, double qtd, int copias, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select pro.CodPro, pro.CodBarras, pro.CodProFabr, d.DescDescPro, pro.InfCompl, pro.Local, "
                                            "pro.ReferenciaInterna, pro.PreVenda, f.DesFabr from produtos pro, descProd d, Fabricantes f "
                                            "where pro.coddescpro = d.coddescpro and pro.codfabr = f.codfabr and pro.codpro = ?"),
                             {codPro}, db);
    if (!q.next()) return std::nullopt;
    TItemEtiquetaProduto i;
    i.Tipo = QStringLiteral("AV");
    i.CodPro = q.value(0).toInt();
    i.CodBarra = q.value(1).toString().trimmed();
    i.CodProFabr = q.value(2).toString().trimmed();
    i.DescDescPro = q.value(3).toString().trimmed();
    i.InfCompl = q.value(4).toString().trimmed();
    i.Local = q.value(5).toString().trimmed();
    i.ReferenciaInterna = q.value(6).toString().trimmed();
    i.PreVenda = q.value(7).toDouble();
    i.Fabricante = q.value(8).toString().trimmed();
    i.Qtd = qtd;
    i.Copias = qMax(1, copias);
    return i;
}

// Both filters are optional and combine with "and"; with both blank every order is listed, highest
// code first. ValPed takes the line discount and then the order discount off the goods, and adds
// freight and expenses undiscounted: 2 x 50.00 with 10% and 5% gives 100 x 0.90 x 0.95 = 85.50,
// and freight of 10.00 makes 95.50. The left join keeps orders without lines, whose goods count as
// 0.
QList<TPedidoEtiqueta> PedidosEtiquetas(const QString& codCli, const QString& codPed, QSqlDatabase db) {
    QString sql = QStringLiteral(
        "Select a.CodPed, a.Data, a.Hora, "
        "Coalesce(Sum(b.Qtd * b.PreVenda * (1 - Coalesce(b.Desconto, 0) / 100) * (1 - Coalesce(a.Desconto, 0) / 100)), 0) "
        "+ Coalesce(a.ValFrete, 0) + Coalesce(a.ValDespAce, 0) as ValPed "
        "from Pedidos a left join PedidosItens b on a.CodPed = b.CodPed Where 1 = 1");
    QVariantList valores;
    // Only digits reach the statement, and as bound values.
    const auto filtra = [&](const QString& texto, const char* linha) {
        bool ok = false;
        const qlonglong v = texto.trimmed().toLongLong(&ok);
        // Blank text also fails the conversion, so this test must come before the one on ok;
        // otherwise an unused filter would be refused as an invalid code.
        if (texto.trimmed().isEmpty()) return;
        if (!ok) throw EOrvalis(QStringLiteral("Código inválido!"));
        // The text and its value are appended together, which keeps the placeholders and valores
        // in the same order.
        sql += QLatin1String(linha);
        valores << v;
    };
    filtra(codCli, " and a.CodCli = ?");
    filtra(codPed, " and a.CodPed = ?");
    // Freight and expenses stand outside the Sum, so they have to be grouped along with the
    // order's own columns.
    sql += QStringLiteral(" group by a.CodPed, a.Data, a.Hora, a.ValFrete, a.ValDespAce, a.Desconto Order by a.CodPed Desc");
    QSqlQuery q = ExecutaSQL(sql, valores, db);
    QList<TPedidoEtiqueta> r;
    while (q.next()) r << TPedidoEtiqueta{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), q.value(3).toDouble()};
    return r;
}

// Gives one item per order line, so a product on two lines appears twice. Lines whose product
// lacks a description or manufacturer row drop out through the inner joins, and an order without
// lines gives an empty list.
QList<TItemEtiquetaProduto> ItensPedidoEtiquetas(int codPed, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select pro.CodPro, pro.CodBarras, pro.CodProFabr, d.DescDescPro, p.CodCli, p.CodPed, "
                                            "pro.InfCompl, pi.Qtd, pro.Local, pro.ReferenciaInterna, pro.PreVenda, f.DesFabr "
                                            "from Pedidos p, PedidosItens pi, Produtos pro, DescProd d, Fabricantes f "
                                            "where pi.CodPro = pro.CodPro and pro.CodDescPro = d.CodDescPro and pro.CodFabr = f.CodFabr "
                                            "and p.CodPed = pi.CodPed and p.CodPed = ? order by pro.CodPro"),
                             {codPed}, db);
    QList<TItemEtiquetaProduto> r;
    while (q.next()) {
        TItemEtiquetaProduto i;
        i.Tipo = QStringLiteral("PV");
        i.CodPro = q.value(0).toInt();
        i.CodBarra = q.value(1).toString().trimmed();
        i.CodProFabr = q.value(2).toString().trimmed();
        i.DescDescPro = q.value(3).toString().trimmed();
        i.CodCli = q.value(4).toString();
        i.CodPed = q.value(5).toString();
        i.InfCompl = q.value(6).toString().trimmed();
        i.Qtd = q.value(7).toDouble();
        i.Local = q.value(8).toString().trimmed();
        i.ReferenciaInterna = q.value(9).toString().trimmed();
        i.PreVenda = q.value(10).toDouble();
        i.Fabricante = q.value(11).toString().trimmed();
        // One label per line whatever the quantity sold; Qtd is only information here.
        i.Copias = 1;
        r << i;
    }
    return r;
}

// Works in two passes: the first writes the codes inside one transaction and collects them by
// product, the second copies them into the list after the commit. An exception in the first pass
// therefore leaves itens untouched and skips Confirma for the whole batch.
void GeraCodigosBarras(QList<TItemEtiquetaProduto>& itens, QSqlDatabase db) {
    QHash<int, QString> dados;
    {
        TTransacao t(db);
        for (const TItemEtiquetaProduto& i : itens) {
            // A product listed twice is handled once; its second entry gets the same code from
            // dados in the last loop.
            if (!i.CodBarra.trimmed().isEmpty() || dados.contains(i.CodPro)) continue;
            const QString codigo = CodigoBarrasInterno(i.CodPro);
            // The generated code may already be stored on a different product, and two products
            // must not end up sharing one, so this is looked up before the update.
            const QVariant outro = ValorSQL(QStringLiteral("Select First 1 CodPro From Produtos Where CodBarras = ? And CodPro <> ?"),
                                            {codigo, i.CodPro}, db);
            if (outro.isValid())
                throw EOrvalis(QStringLiteral("O código de barras %1 já pertence ao produto %2! Nenhum código foi gravado.")
                                   .arg(codigo, outro.toString()));
            // The condition on CodBarras protects a code that was stored after the list was
            // loaded: such a row is not matched and keeps its code.
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update Produtos Set CodBarras = ? Where CodPro = ? "
                                                    "And (CodBarras Is Null Or Trim(CodBarras) = '')"),
                                     {codigo, i.CodPro}, db);
            if (u.numRowsAffected() == 1) {
                dados.insert(i.CodPro, codigo);
                continue;
            }
            // No row changed means that the product is gone or already has a code. Reading it back
            // tells the two apart, and an existing code is used for the label in place of the
            // generated one.
            const QVariant atual = ValorSQL(QStringLiteral("Select CodBarras From Produtos Where CodPro = ?"), {i.CodPro}, db);
            if (!atual.isValid()) throw EOrvalis(QStringLiteral("Produto %1 não encontrado!").arg(i.CodPro));
            dados.insert(i.CodPro, atual.toString().trimmed());
        }
        t.Confirma();
    }
    for (TItemEtiquetaProduto& i : itens)
        if (i.CodBarra.trimmed().isEmpty() && dados.contains(i.CodPro)) i.CodBarra = dados.value(i.CodPro);
}

// The list is built once and lives until the program ends, so the reference stays valid.
// kEtqBarras60x40 is offered here but refused by JobEtiquetasTermicas; its layout is
// Etiquetas60x40.
const QStringList& TiposEtiquetaTermica() {
    static const QStringList t{kEtqBarras3Colunas, kEtqEmbalagem3Colunas, kEtqBarras34x23, kEtqBarras60x40};
    return t;
}

// True for the two types whose layouts always print an EAN-13. The 60 x 40 label leaves its
// barcode out when there is none, so it does not demand one.
bool TipoPedeCodigoBarras(const QString& tipo) { return tipo == kEtqBarras3Colunas || tipo == kEtqBarras34x23; }

namespace {
// The cut to 20 characters comes after joining, so a long internal reference pushes the
// manufacturer's code out: "AB12" and "7788990011223344" give "AB12 - 7788990011223".
QString Referencia(const TItemEtiquetaProduto& i) {
    return i.ReferenciaInterna.trimmed().isEmpty() ? i.CodProFabr.left(20) : (i.ReferenciaInterna + QStringLiteral(" - ") + i.CodProFabr).left(20);
}

// Draws one label in the given column and leaves the printing of the row to the caller. coluna
// must be 0 to 2, because it indexes the three offsets unchecked. The last branch takes any type
// not matched above, so it relies on the type check in JobEtiquetasTermicas.
void LayoutEtiqueta(TImpressoraEtiquetas& p, const QString& tipo, int coluna, const TItemEtiquetaProduto& i,
                    const QString& fantasia) {
    const bool eltron = p.ModeloEltron();
    const bool ppla = p.Linguagem() == TLinguagemEtiqueta::PPLA;
    if (tipo == kEtqBarras3Colunas && !eltron) {
        static const int hs[] = {30, 375, 720};
        const int h = hs[coluna];
        p.ImprimirTexto(2, 1, 2, 15, h, i.DescDescPro.left(20), 0, false);
        p.ImprimirTexto(2, 1, 1, 80, h, Referencia(i), 0, false);
        p.ImprimirBarrasEAN13(2, 2, 120, h, i.CodBarra, 80, true);
        p.ImprimirTexto(2, 1, 1, 250, h, fantasia.left(9) + QLatin1Char(' ') + i.Local, ppla ? 0 : 1, false);
    } else if (tipo == kEtqBarras3Colunas) {
        static const int hs[] = {20, 250, 490};
        const int h = hs[coluna];
        p.ImprimirTexto(2, 1, 1, 15, h, i.DescDescPro.left(20), 0, false);
        p.ImprimirTexto(2, 1, 1, 30, h, Referencia(i), 0, false);
        p.ImprimirBarrasEAN13(2, 2, 50, h, i.CodBarra, 50, true);
        p.ImprimirTexto(2, 1, 1, 120, h, fantasia.left(9), 1, false);
        p.ImprimirTexto(2, 1, 1, 120, h + 100, i.Local, 0, false);
    } else if (tipo == kEtqEmbalagem3Colunas) {
        static const int hs[] = {30, 375, 720};
        const int h = hs[coluna];
        // Unlike Referencia, this label shows one code or the other, never both joined.
        const QString ref = i.ReferenciaInterna.trimmed().isEmpty() ? i.CodProFabr : i.ReferenciaInterna;
        p.ImprimirTexto(2, 1, 2, 10, h, EspacosEsquerda(QString::number(i.CodPro), 7) + QLatin1Char(' '), 1, true);
        p.ImprimirTexto(2, 1, 2, 10, h + 140, CentralizaTexto(ref.left(10), 10), 0, false);
        p.ImprimirTexto(2, 1, 1, 45, h, i.DescDescPro.left(20), 0, false);
        // The complement runs over three rows of 20 characters: 45 characters fill 20, 20 and 5,
        // and anything past 60 is dropped. mid beyond the end gives an empty text.
        p.ImprimirTexto(2, 1, 1, 80, h, i.InfCompl.mid(0, 20), 0, false);
        p.ImprimirTexto(2, 1, 1, 115, h, i.InfCompl.mid(20, 20), 0, false);
        p.ImprimirTexto(2, 1, 1, 150, h, i.InfCompl.mid(40, 20), 0, false);
        p.ImprimirTexto(2, 1, 1, 185, h, CentralizaTexto(fantasia.left(20).trimmed(), 20), 1, true);
    } else {  // 34 x 23
        static const int hs[] = {30, 375, 720};
        const int h = hs[coluna];
        p.ImprimirTexto(2, 1, 1, 5, h, i.DescDescPro.left(20), 0, false);
        p.ImprimirTexto(2, 1, 1, 33, h, Referencia(i), 0, false);
        p.ImprimirBarrasEAN13(2, 2, 65, h, i.CodBarra, 50, true);
        p.ImprimirTexto(2, 1, 1, 143, h, fantasia.left(9), 1, false);
        p.ImprimirTexto(2, 1, 1, 143, h + 100, i.Local, 0, false);
    }
}
}  // namespace

// coluna runs on across items, so different products share a row. Items with 2 and 3 copies make
// five labels: the first row holds two of one and one of the other, and the remaining two go out
// after the loop.
QByteArray JobEtiquetasTermicas(TImpressoraEtiquetas& p, const QString& tipo, const QList<TItemEtiquetaProduto>& itens,
                                const QString& nomeFantasia) {
    // Tested before p is touched, so a refused type leaves the printer object as it was.
    if (tipo != kEtqBarras3Colunas && tipo != kEtqEmbalagem3Colunas && tipo != kEtqBarras34x23)
        throw EOrvalis(QStringLiteral("Selecione o tipo de etiqueta!"));
    p.Limpa();
    p.LimparMemoria();
    int coluna = 0;
    for (const TItemEtiquetaProduto& i : itens) {
        if (!i.Marcado) continue;
        for (int c = 0; c < i.Copias; ++c) {
            LayoutEtiqueta(p, tipo, coluna, i, nomeFantasia);
            if (++coluna == 3) {
                p.Imprimir(1, 600);
                coluna = 0;
            }
        }
    }
    // Sends the last, partly filled row; without this its labels would be drawn but never printed.
    if (coluna > 0) p.Imprimir(1, 600);
    return p.Bytes();
}

// A single label from plain texts. The description is cut to 18 characters, while the reference is
// printed at full length.
TRelatorioGrafico EtiquetaCodigoBarrasProduto(const QString& descricao, const QString& referencia, const QString& codigo) {
    TRelatorioGrafico r;
    r.Titulo = QStringLiteral("Código de barras");
    r.Texto(1, 1, descricao.trimmed().left(18), QStringLiteral("Arial"), 8, true);
    r.Texto(1, 1.3, referencia.trimmed(), QStringLiteral("Arial"), 8, true);
    r.EAN13(1, 1.4, codigo.trimmed(), 1.5, 0.03, true);
    return r;
}

// n counts the labels placed so far, and column, row and page all follow from it. For n = 17 the
// row is 17 / 2 % 12 = 8 and the column is the right one, x = 10.
TRelatorioGrafico Folha2Colunas12Linhas(const QList<TItemEtiquetaProduto>& itens, const QString& empresa) {
    TRelatorioGrafico r;
    r.Titulo = QStringLiteral("ETIQUETA 2 COLUNAS 12 LINHAS");
    const QString f = QStringLiteral("Courier New");
    int n = 0;
    for (const TItemEtiquetaProduto& i : itens) {
        if (!i.Marcado) continue;
        for (int c = 0; c < i.Copias; ++c) {
            const int linha = (n / 2) % 12;
            const double x = n % 2 == 0 ? 1.0 : 10.0;
            // From the ninth row on, the whole distance from the top is recalculated with 2.56,
            // not just the added step: row 7 starts at 18.4 and row 8 at 20.68.
            const double y = linha <= 7 ? 0.2 + linha * 2.6 : 0.2 + linha * 2.56;
            r.Texto(x, y + 0.5, AlinhaTexto(i.CodProFabr, 20, QStringLiteral("D")) + QStringLiteral(" - ") +
                                    AlinhaTexto(empresa, 15, QStringLiteral("D")), f, 10);
            r.Texto(x, y + 0.9, AlinhaTexto(i.DescDescPro, 35, QStringLiteral("D")), f, 10);
            r.Texto(x, y + 1.3, i.InfCompl.left(35), f, 10);
            r.Texto(x, y + 1.7, AlinhaTexto(i.Fabricante, 15, QStringLiteral("D")) + QStringLiteral("  LOCAL:") + i.Local.left(12), f, 10);
            ++n;
            // The page is opened as soon as the 24th label is placed, even if none follows;
            // RemovePaginaVaziaFinal then takes the empty one away.
            if (n % 24 == 0) r.NovaPagina();
        }
    }
    r.RemovePaginaVaziaFinal();
    return r;
}

// Fills rows from left to right, 33 labels a page. For n = 34 the column is 1 (x = 8.3) and the
// row is 34 / 3 % 11 = 0, the top of the second page.
TRelatorioGrafico Folha3Colunas11Linhas(const QList<TItemEtiquetaProduto>& itens, TCodigoEtiqueta3x11 codigo) {
    TRelatorioGrafico r;
    r.Titulo = QStringLiteral("ETIQUETA 3 COLUNAS 11 LINHAS");
    const QString f = QStringLiteral("Courier New");
    static const double xs[] = {1.5, 8.3, 15.1};
    int n = 0;
    for (const TItemEtiquetaProduto& i : itens) {
        if (!i.Marcado) continue;
        for (int c = 0; c < i.Copias; ++c) {
            const double x = xs[n % 3];
            const double y = 1.1 + ((n / 3) % 11) * 2.55;
            // Both codes together need more width, so they go in size 10; a single code is printed
            // bold in 14.
            if (codigo == TCodigoEtiqueta3x11::Ambos)
                r.Texto(x, y + 0.5, QString::number(i.CodPro) + QLatin1Char('-') + i.CodProFabr, f, 10);
            else
                r.Texto(x, y + 0.5, codigo == TCodigoEtiqueta3x11::Fabricante ? i.CodProFabr : QString::number(i.CodPro), f, 14, true);
            r.Texto(x, y + 0.9, i.DescDescPro.left(25), f, 10);
            r.Texto(x, y + 1.3, i.InfCompl.mid(0, 25).trimmed(), f, 8);
            // Trimming after the cut keeps a space at character 26 from indenting the second row.
            r.Texto(x, y + 1.7, i.InfCompl.mid(25, 25).trimmed(), f, 8);
            ++n;
            if (n % 33 == 0) r.NovaPagina();
        }
    }
    r.RemovePaginaVaziaFinal();
    return r;
}

// codProdPadrao selects the code printed as text, ignoring case and outer spaces; an empty or
// unknown setting falls back to CodPro.
TRelatorioGrafico Etiquetas60x40(const QList<TItemEtiquetaProduto>& itens, const QString& codProdPadrao, const QString& empresa) {
    TRelatorioGrafico r;
    r.Titulo = kEtqBarras60x40;
    r.LarguraCm = 6.0 + 1.0;  // the label plus the left margin
    r.AlturaCm = 4.0 + 0.4 + 1.0;
    const QString f = QStringLiteral("Verdana");
    const double x0 = 1.0, y0 = 0.4;  // margins
    const QString padrao = codProdPadrao.trimmed().toUpper();
    bool primeira = true;
    for (const TItemEtiquetaProduto& i : itens) {
        if (!i.Marcado) continue;
        const QString cod = padrao == QLatin1String("REFERENCIA INTERNA")  ? i.ReferenciaInterna
                            : padrao == QLatin1String("CODIGO FABRICANTE") ? i.CodProFabr
                            : padrao == QLatin1String("CODIGO DE BARRAS")  ? i.CodBarra
                                                                           : QString::number(i.CodPro);
        // One page per label: a product asked for n times prints n labels, as in the other layouts.
        for (int copia = 0; copia < i.Copias; ++copia) {
            // Opening the page before each label except the first means no empty page is left at
            // the end, so nothing has to be removed as in the sheet layouts.
            if (!primeira) r.NovaPagina();
            primeira = false;
            r.Texto(x0 + 0.5, y0 + 0.5, i.DescDescPro.left(30), f, 7);
            r.Texto(x0 + 0.5, y0 + 1.0, QStringLiteral("Cód:") + cod + (i.Local.isEmpty() ? QString() : QStringLiteral("  Local:") + i.Local), f, 7);
            r.Texto(x0 + 0.5, y0 + 1.5, QStringLiteral("R$ ") + FormataFloat(QStringLiteral("###,###,##0.00"), i.PreVenda), f, 7);
            r.Texto(x0 + 0.5, y0 + 2.0, empresa, f, 7);
            // The bars always carry CodBarra, whichever code was chosen for the text above.
            if (!i.CodBarra.trimmed().isEmpty()) r.Code128(x0 + 0.5, y0 + 2.3, i.CodBarra.trimmed(), 1.2, 0.04);
        }
    }
    return r;
}

}  // namespace orv
