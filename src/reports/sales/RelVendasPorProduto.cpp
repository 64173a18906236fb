/*
 * Gathers a period's sales, returns, purchase entries and gross sales per product with four
 * grouped queries, then lays the result out as fixed-column text or as a table for export. The
 * first query creates the rows; the later passes find them by product code through the index kept
 * in TVendasPorProduto. Returns and gross sales may add rows, entries may not, so the order of the
 * passes settles both the order of the rows and which entries get a place. Printing and export run
 * no query of their own: they read the gathered structure, which therefore has to be filled first.
 */
#include "reports/sales/RelVendasPorProduto.h"

#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/FluxoPagina.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace orv::relatorios::vendasproduto {

namespace {

// Five columns in a fixed order: Passo reads them by position with the value right after them at
// index 5, and the queries group by the ordinals 1 to 5. A column added here has to move all of
// these.
const QString kCaptions = QStringLiteral("P.CodPro, P.CodProFabr, F.DesFabr, D.DescDescPro, P.Estoque");
// Relies on the alias P for Produtos in the query around it. The joins are inner, so a product
// without a manufacturer or description row drops out of every pass alike.
const QString kJuncoesProduto = QStringLiteral(
    "Inner Join Fabricantes F On P.CodFabr = F.CodFabr Inner Join DescProd D On P.CodDescPro = D.CodDescPro");

// A status for each of a pass's rows would write the log a hundred thousand times: every
// thousandth row and the last say where the pass is.
void Progresso(const TStatus& status, const QString& texto, int linha, int total) {
    // With 2500 rows this reports 1000, 2000 and 2500.
    if (linha % 1000 == 0 || linha == total) status(texto + QString::number(linha) + QStringLiteral(" de ") + QString::number(total));
}

// Runs a pass over products: its rows, with the product's captions in columns 0 to 4 and the
// value in 5, read whole first so that the count can be shown.
template <class F>
void Passo(const QString& sql, const QVariantMap& p, QSqlDatabase db, const TStatus& status, const QString& texto, F&& porLinha) {
    TLeituraSQL q(sql, p, db);
    // Filled by position from the query's columns, so the fields must keep the order of kCaptions,
    // with the value last.
    struct TLinha {
        int cod;
        QString ref, fabr, desc;
        double estoque, valor;
    };
    QVector<TLinha> linhas;
    while (q.Proxima()) linhas.append({q.Inteiro(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Real(4), q.Real(5)});
    for (int i = 0; i < linhas.size(); ++i) {
        // Counting from 1 makes the last row equal the total and so be reported; a pass without
        // rows reports nothing here.
        Progresso(status, texto, i + 1, int(linhas.size()));
        const TLinha& l = linhas[i];
        porLinha(l.cod, l.ref, l.fabr, l.desc, l.estoque, l.valor);
    }
}

}  // namespace

// The captions and stock are used only when the row is created; a product already there keeps its
// first ones. The reference points into the vector, so it holds only until the next product is
// appended.
TProdutoVendido& TVendasPorProduto::Produto(int codPro, const QString& codProFabr, const QString& desFabr,
                                            const QString& descDescPro, double estoque) {
    if (TProdutoVendido* p = Procura(codPro)) return *p;
    // Taken before the append, the size is the position the new row will get: with three rows
    // already there the fourth is indexed as 3.
    m_indice.insert(codPro, int(Produtos.size()));
    TProdutoVendido n;
    n.CodPro = codPro;
    n.CodProFabr = codProFabr;
    n.DesFabr = desFabr;
    n.DescDescPro = descDescPro;
    n.Estoque = estoque;
    Produtos.append(n);
    return Produtos.last();
}

// The index keeps positions, not pointers, because the vector may move its rows as it grows.
// Removing or reordering Produtos would leave these positions pointing at other products. An
// unknown code gives null.
TProdutoVendido* TVendasPorProduto::Procura(int codPro) {
    const auto i = m_indice.constFind(codPro);
    return i == m_indice.constEnd() ? nullptr : &Produtos[*i];
}

QString ArquivoLog() { return QDir(PastaPrograma()).filePath(QStringLiteral("RelPorProduto.log")); }

bool GravaLog(const QString& texto) {
    QFile f(ArquivoLog());
    // Truncating on each opening is what keeps the log at one line: a new status replaces the one
    // before it.
    if (!AbreArquivoDono(f, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    return f.write((texto + QLatin1Char('\n')).toUtf8()) >= 0;
}

QString ValidaVendasPorProduto(const QString& dataIni, const QString& dataFin, QString* controle) {
    auto recusa = [&](const QString& m, const char* c) {
        if (controle) *controle = QString::fromLatin1(c);
        return m;
    };
    // Missing dates are looked for before malformed ones, and focus goes to the initial date
    // whichever of the two is missing.
    if (TextoVazio(dataIni) || TextoVazio(dataFin)) return recusa(kMsgDatas, "edtDataIni");
    for (const auto& [texto, c] : {std::pair{dataIni, "edtDataIni"}, std::pair{dataFin, "edtDataFin"}}) {
        try {
            // Called only for its exception; the parsed date is dropped, and the caller converts
            // the text again for the query.
            DataDigitada(texto);
        } catch (const EOrvalis&) {
            return recusa(kMsgDataInvalida, c);
        }
    }
    return {};
}

TVendasPorProduto ColetaVendasPorProduto(const QDate& ini, const QDate& fin, const TStatus& status, QSqlDatabase db) {
    // An empty std::function would throw when called, hence the test; the log is written with or
    // without a status receiver.
    const TStatus diz = [&status](const QString& t) {
        if (status) status(t);
        GravaLog(t);
    };
    // Orders carry a day; returns a moment, up to the end of the last day.
    const QVariantMap datas{{QStringLiteral("pDataIni"), ini}, {QStringLiteral("pDataFin"), fin}};
    // The upper bound is midnight of the day after and is compared with "<": for a period ending
    // on the 31st, a return at 23:59 that day still counts and one at 00:00 on the 1st does not.
    const QVariantMap momentos{{QStringLiteral("pDataIni"), QDateTime(ini, QTime(0, 0))},
                               {QStringLiteral("pDataFim"), QDateTime(fin.addDays(1), QTime(0, 0))}};
    TVendasPorProduto v;

    diz(QStringLiteral("Abrindo consulta principal..."));
    // Values a line by its own discount: 2 x 10.00 less 10% adds 18.00. Coalesce matters because a
    // null discount would make the product null, and Sum would skip the line. The grouped columns
    // all belong to the product, so each code comes back once.
    TLeituraSQL q(QStringLiteral(
                      "Select P.CodPro, P.CodProFabr, F.DesFabr, D.DescDescPro, P.Estoque, Sum(PI.Qtd) Qtd, "
                      "Sum(PI.Qtd * PI.PreVenda * (1 - (Coalesce(PI.Desconto, 0)/100))) PreVenda, Sum(PI.Qtd * PI.PreCus) PreCus "
                      "From Pedidos PV Inner Join PedidosItens PI on PV.CodPed = PI.CodPed "
                      "Inner Join Produtos P on PI.CodPro = P.CodPro ") +
                      kJuncoesProduto +
                      QStringLiteral(" Where PV.Data >= :pDataIni and PV.Data <= :pDataFin And P.CodPro > 0 and PV.Cancelado = 'N' "
                                     "Group By 1, 2, 3, 4, 5"),
                  datas, db);
    while (q.Proxima()) {
        TProdutoVendido& p = v.Produto(q.Inteiro(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Real(4));
        // Assigned, not added, since the grouping gives one row per product; the totals gather the
        // same figures as they pass.
        p.Qtd = q.Real(5);
        p.PreVenda = q.Real(6);
        p.PreCus = q.Real(7);
        v.TotalVenda += p.PreVenda;
        v.TotalCusto += p.PreCus;
    }

    // Returns valued as they were sold: the returned line's discount and the order's.
    diz(QStringLiteral("Abrindo devoluções... "));
    // One unit at 100.00 with 10% off the line and 5% off the order is worth 100 x 0.9 x 0.95 =
    // 85.50. The moments are bound here, not the plain days used by the other queries.
    Passo(QStringLiteral("Select ") + kCaptions +
              QStringLiteral(", Sum(DV.Qtd * DV.PreVenda * (1 - Coalesce(DV.Desconto, 0)/100) * (1 - Coalesce(PV.Desconto, 0)/100)) "
                             "From Devolucoes DV Inner Join Pedidos PV On DV.CodPed = PV.CodPed "
                             "Inner Join Produtos P On DV.CodPro = P.CodPro ") +
              kJuncoesProduto +
              QStringLiteral(" Where DV.DataDev >= :pDataIni And DV.DataDev < :pDataFim And P.CodPro > 0 Group By 1, 2, 3, 4, 5"),
          momentos, db, diz, QStringLiteral("Processando devoluções... "),
          [&](int cod, const QString& ref, const QString& fabr, const QString& desc, double estoque, double valor) {
              // A product returned but not sold in the period gets its row here, with quantity,
              // sale and cost left at zero.
              v.Produto(cod, ref, fabr, desc, estoque).VlrDev = TSoma4::De(valor);
              v.TotalDev += valor;
          });

    // Only closed invoices have entered.
    diz(QStringLiteral("Abrindo entradas... "));
    // An invoice is matched by supplier and number together, as two suppliers may use the same
    // number.
    Passo(QStringLiteral("Select ") + kCaptions +
              QStringLiteral(", Sum(I.Qtd * I.ValUnit) From ItemNF I Inner Join NF N On I.CodFor = N.CodFor And I.NumNF = N.NumNF "
                             "Inner Join Produtos P On I.CodPro = P.CodPro ") +
              kJuncoesProduto +
              QStringLiteral(" Where N.DtEntrada >= :pDataIni And N.DtEntrada <= :pDataFin And N.Status = 'S' Group By 1, 2, 3, 4, 5"),
          datas, db, diz, QStringLiteral("Processando entradas... "),
          [&](int cod, const QString&, const QString&, const QString&, double, double valor) {
              // Entries add no row: only products listed by the two passes before get the value,
              // yet the total takes each one. With 300.00 for a listed product and 200.00 for an
              // unlisted one, the closing line shows 500.00.
              if (TProdutoVendido* p = v.Procura(cod)) p->VlrEntr = TSoma4::De(valor);
              v.TotalEntr += valor;
          });

    diz(QStringLiteral("Abrindo vendas... "));
    // Covers the same dates as the main query, but without the discount and without the test for
    // cancelled orders: 2 x 10.00 less 10% counts 20.00 here against 18.00 in PreVenda. No total
    // is kept for it.
    Passo(QStringLiteral("Select ") + kCaptions +
              QStringLiteral(", Sum(PI.Qtd * PI.PreVenda) From Pedidos PV Inner Join PedidosItens PI on PV.CodPed = PI.CodPed "
                             "Inner Join Produtos P on PI.CodPro = P.CodPro ") +
              kJuncoesProduto + QStringLiteral(" Where PV.Data >= :pDataIni And PV.Data <= :pDataFin And P.CodPro > 0 Group By 1, 2, 3, 4, 5"),
          datas, db, diz, QStringLiteral("Processando vendas... "),
          [&](int cod, const QString& ref, const QString& fabr, const QString& desc, double estoque, double valor) {
              v.Produto(cod, ref, fabr, desc, estoque).Vendas3M = TSoma4::De(valor);
          });
    diz(QStringLiteral("Gerando relatório / planilha... "));
    return v;
}

void ConfiguraVendasPorProduto(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    // The last amount column starts at 131 and is 10 wide, so it ends exactly at 140; moving or
    // widening a column means checking this figure.
    rdp.Config.TamanhoQteColunas = 140;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE VENDAS POR PRODUTOS");
}

namespace {

// Amount columns hold 9.999.999,99 and the quantity and stock 99.999,99, each right-aligned with
// a blank before it, the last ending at the page's last column; the description is cut before them.
struct TColunaVenda {
    // First column of the number; the mask's length is the width of the field, which the titles
    // and the closing dashes also go by.
    int col;
    const char* titulo;
    const char* mascara;
};
const TColunaVenda kQtd{58, "Qt.vend.", "####0.00"}, kVenda{67, "Pr.Venda", "######0.00"}, kCusto{78, "Pr.custo", "######0.00"},
    kLucro{89, "Lucro", "######0.00"}, kEstoque{100, "Estoque", "####0.00"}, kDev{109, "Vlr.dev.", "######0.00"},
    kEntr{120, "VlrEntr.", "######0.00"}, k3M{131, "Venda 3M", "######0.00"};
const TColunaVenda* const kNumeros[] = {&kQtd, &kVenda, &kCusto, &kLucro, &kEstoque, &kDev, &kEntr, &k3M};
// The quantity starts at 58, so ending at 56 leaves column 57 blank.
const int kFimDescricao = 56;

// Writes the titles on the current line and moves past it, so rows begin just below. It serves
// both the first page's heading and the repeated one.
void Titulos(TFluxoPagina& x) {
    const int l = x.LinhaAtual();
    const std::pair<int, const char*> textos[] = {{1, "Cód.Pr."}, {10, "Ref.Fabr."}, {23, "Fabricante"}, {41, "Descrição prod."}};
    for (const auto& [col, t] : textos) x.Texto(l, col, QString::fromUtf8(t));
    for (const TColunaVenda* c : kNumeros) {
        // Decoded before measuring, so the size counts characters and not bytes. "Estoque" has 7
        // in a field of 8 at column 100 and therefore starts at 101.
        const QString t = QString::fromUtf8(c->titulo);
        x.Texto(l, c->col + int(qstrlen(c->mascara)) - int(t.size()), t);
    }
    x.Avanca();
}

void Valor(TFluxoPagina& p, int l, const TColunaVenda& c, double v) { p.Valor(l, c.col, QString::fromLatin1(c.mascara), v); }

}  // namespace

void MontaVendasPorProduto(TImpressoraTexto& rdp, const TVendasPorProduto& v) {
    TFluxoPagina p(rdp, 64);
    p.Cabecalho = [](TFluxoPagina& x) {
        x.CabecalhoRD(kTitulo);
        Titulos(x);
    };
    // Continuation pages repeat the column titles only, without the report's heading.
    p.Repeticao = Titulos;
    p.Inicia();
    for (const TProdutoVendido& d : v.Produtos) {
        const int l = p.ProximaLinha();
        p.Texto(l, 1, QString::number(d.CodPro));
        p.Texto(l, 10, d.CodProFabr.left(12));
        p.Texto(l, 23, d.DesFabr.left(12));
        // From column 41 to 56 there is room for 16 characters.
        p.Texto(l, 41, d.DescDescPro.left(kFimDescricao - 41 + 1));
        Valor(p, l, kQtd, d.Qtd);
        Valor(p, l, kVenda, d.PreVenda);
        Valor(p, l, kCusto, d.PreCus);
        Valor(p, l, kLucro, d.Lucro());
        Valor(p, l, kEstoque, d.Estoque);
        Valor(p, l, kDev, d.VlrDev.Valor());
        Valor(p, l, kEntr, d.VlrEntr.Valor());
        Valor(p, l, k3M, d.Vendas3M.Valor());
        p.Avanca();
    }
    // The dashes and the totals are reserved as one block of two lines. Quantity, stock and gross
    // sales get neither.
    const int l = p.Reserva(2);
    for (const TColunaVenda* c : {&kVenda, &kCusto, &kLucro, &kDev, &kEntr})
        p.Texto(l, c->col, QString(int(qstrlen(c->mascara)), QLatin1Char('-')));
    p.Texto(l + 1, 41, QStringLiteral("TOTAIS"));
    Valor(p, l + 1, kVenda, v.TotalVenda.Valor());
    Valor(p, l + 1, kCusto, v.TotalCusto.Valor());
    // A copy is reduced by the cost, so the profit comes from the two totals printed beside it and
    // v stays as it was.
    TSoma4 lucro = v.TotalVenda;
    lucro -= v.TotalCusto;
    Valor(p, l + 1, kLucro, lucro.Valor());
    Valor(p, l + 1, kDev, v.TotalDev.Valor());
    Valor(p, l + 1, kEntr, v.TotalEntr.Valor());
}

TTabelaExportacao TabelaVendasPorProduto(const TVendasPorProduto& v) {
    TTabelaExportacao t;
    // The titles, the formats and the cases of Valor go together by index; a new column must be
    // put in the same place in all three. Stock is printed but not exported.
    t.Titulos = {QStringLiteral("CODPRO"),   QStringLiteral("Referência"), QStringLiteral("DESFABR"), QStringLiteral("DESCDESCPRO"),
                 QStringLiteral("QTD"),      QStringLiteral("PREVENDA"),   QStringLiteral("PRECUS"),  QStringLiteral("Lucro"),
                 QStringLiteral("VlrDev"),   QStringLiteral("VlrEntr"),    QStringLiteral("Vendas3M")};
    t.Linhas = int(v.Produtos.size());
    using F = TFormatoCelula;
    t.Formatos = {F::Automatico, F::Automatico, F::Automatico, F::Automatico, F::Quantidade, F::Dinheiro,
                  F::Dinheiro,   F::Dinheiro,   F::Dinheiro,   F::Dinheiro,   F::Dinheiro};
    // Cells are read on demand through a reference to v, so the gathered sales must outlive the
    // table and keep their rows while it is in use.
    t.Valor = [&v](int linha, int coluna) -> QVariant {
        const TProdutoVendido& p = v.Produtos[linha];
        switch (coluna) {
        case 0: return p.CodPro;
        case 1: return p.CodProFabr;
        case 2: return p.DesFabr;
        case 3: return p.DescDescPro;
        case 4: return p.Qtd;
        case 5: return p.PreVenda;
        case 6: return p.PreCus;
        case 7: return p.Lucro();
        case 8: return p.VlrDev.Valor();
        case 9: return p.VlrEntr.Valor();
        // Takes column 10, Vendas3M, the last of the eleven.
        default: return p.Vendas3M.Valor();
        }
    };
    return t;
}

}  // namespace orv::relatorios::vendasproduto
