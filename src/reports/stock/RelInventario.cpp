/*
 * Produces the stock inventory in two forms from one filter structure: a paged text report and an
 * xlsx workbook. The report streams query rows straight to the page, while the export loads its
 * rows into memory, writes them to a temporary file and then puts that file in the place of the
 * target. Filtros gives both queries their conditions and ordering. SoProdutos chooses between two
 * shapes of the report query, and the layout must use the same answer to know whether two of the
 * columns hold codes or names.
 */
#include "reports/stock/RelInventario.h"

#include "catalog/Cadastros.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "partners/InscricaoEstadual.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cmath>
#include <vector>
#include <xlsxwriter.h>

namespace orv::relatorios::estoque {

namespace {

struct TChave {
    const char* Caption;
    const char* Coluna;
};
// The caption is what the filter's Ordem carries and is matched letter for letter; the column is
// what reaches the SQL. "Descrição" is also spelled out in SoProdutos, so the two texts must
// change together.
constexpr TChave kChaves[] = {{"Cód. Interno", "a.CodPro"},
                              {"Descrição", "b.DescDescPro"},
                              {"Referência Fabricante", "a.CodProFabr"},
                              {"Ref .Fabr. Numérico", "a.CodProFabrNum"},
                              {"Local", "a.Local"},
                              {"Referência Interna", "a.ReferenciaInterna"}};

// Halves round away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
double Centavos(double v) { return std::round(v * 100.0) / 100.0; }

// Must be called last, on a query that already has its Where, since the conditions start with
// "and" and the Order By closes the statement. The query must name Produtos as a, and DescProd as
// b whenever a group, a subgroup or the description ordering is asked for.
void Filtros(TConsultaRelatorio& q, const TFiltroInventario& f) {
    // Inactive products stay out of the workbook as out of the book, unless asked for.
    if (!f.Inativos) q.Adiciona(QStringLiteral("and a.Inativo <> 'S'"));
    // Leaving EstoqueZero off drops negative stock along with zero stock; setting it brings both
    // in.
    if (!f.EstoqueZero) q.Adiciona(QStringLiteral("and a.Estoque > 0"));
    q.FiltroInteiro(QStringLiteral("and a.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and a.CodDescPro = :pCodDescPro"), f.CodDescPro);
    q.FiltroInteiro(QStringLiteral("and b.CodGru = :pCodGru"), f.CodGrupo);
    q.FiltroInteiro(QStringLiteral("and b.CodSubGru = :pCodSubGru"), f.CodSubGru);
    // Keys follow the order of f.Ordem, not of the table: "Local" then "Descrição" gives
    // a.Local,b.DescDescPro. A caption not found in kChaves is ignored, and with none found the
    // rows come unordered.
    QStringList colunas;
    for (const QString& o : f.Ordem)
        for (const TChave& c : kChaves)
            if (o == QString::fromUtf8(c.Caption)) colunas << QLatin1String(c.Coluna);
    if (!colunas.isEmpty()) {
        q.Adiciona(QStringLiteral("Order By "));
        q.Adiciona(colunas.join(QLatin1Char(',')));
    }
}

bool AlgumaOpcional(const TFiltroInventario& f) {
    return f.MostraFabricante || f.MostraPreVenda || f.MostraCodFiscal || f.MostraRefInterna;
}

// Each variant is 25 characters long, to fill columns 46 to 70 and keep the headings after it in
// place. The first match wins, so the fiscal code and internal reference go before the
// manufacturer, and that before the sale price. The reference and the fiscal code are the one pair
// with room side by side.
QString PecaOpcional(const TFiltroInventario& f) {
    if (f.MostraCodFiscal && f.MostraRefInterna) return QStringLiteral("Ref.Interna    Cód.Fiscal");
    if (f.MostraCodFiscal) return QStringLiteral("               Cód.Fiscal");
    if (f.MostraRefInterna) return QStringLiteral("Ref.Interna              ");
    if (f.MostraFabricante) return QStringLiteral("   Fabricante            ");
    if (f.MostraPreVenda) return QStringLiteral("   Pr.Venda  Marg.Lucro  ");
    return QString(25, QLatin1Char(' '));
}

QString TituloColunas(const TFiltroInventario& f) {
    // Headings and the columns used in MontaInventario must move together. The fixed start takes
    // 45 characters, the optional piece runs to 70, and "E.Max" ends at 122, the page width. Both
    // price variants are 16 characters long so that "Total" does not shift.
    return QStringLiteral("Código   Ref.Fabr.    Descrição              ") + PecaOpcional(f) + QStringLiteral("   Unid. Estoque  ") +
           (f.PrecoVenda ? QStringLiteral("Pr.Venda        ") : QStringLiteral("   Custo        ")) +
           QStringLiteral("Total E.Min  E.Max");
}

// Upper case for the letters a to z only, as the sheet has always shown the firm's name.
QString MaiusculasAZ(QString s) {
    // Accented letters stay as they are: "ação" becomes "AçãO".
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}

// A CNPJ that is nothing but formatting prints as empty; otherwise it keeps the punctuation it
// came with.
QString TextoCnpj(const QString& cnpj) { return RemoveFormatacao(cnpj).isEmpty() ? QString() : cnpj; }

}  // namespace

QStringList ChavesOrdemInventario() {
    QStringList r;
    for (const TChave& c : kChaves) r << QString::fromUtf8(c.Caption);
    return r;
}

QString InscricaoCabecalho(const TFiltroInventario& f) {
    // An exempt registration, recognised by "ISENT" at its start in either case, is returned as
    // typed apart from the trimming, and so is an empty one. Other numbers are stripped and
    // formatted again by the state, so f.UF has to be filled in for them.
    const QString ie = f.InscrEstadual.trimmed();
    if (ie.toUpper().startsWith(QLatin1String("ISENT")) || ie.isEmpty()) return ie;
    return FormataIE(RemoveFormatacao(ie), f.UF.trimmed().toUpper());
}

namespace {

// True when neither the conditions nor the ordering of Filtros mention table b. A new filter or
// key on DescProd must be added here as well, or the products-only query would refer to an alias
// it does not have.
bool SoProdutos(const TFiltroInventario& f) {
    return TextoVazio(f.CodGrupo) && TextoVazio(f.CodSubGru) && !f.Ordem.contains(QStringLiteral("Descrição"));
}

}  // namespace

TConsultaRelatorio ConsultaInventario(const TFiltroInventario& f) {
    TConsultaRelatorio q;
    if (SoProdutos(f)) {
        // Nothing of the joined tables filters or orders: the products alone, walked by their key,
        // the two names from tables read whole (the engine would sort the joined catalogue first).
        q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, a.ReferenciaInterna, a.CodFiscal, a.CodDescPro,"));
        q.Adiciona(QStringLiteral("a.CodUn, a.Estoque, a.PreCus, a.PreVenda, a.CodFabr, a.MargLuc, EstMaximo, EstMinimo"));
        q.Adiciona(QStringLiteral("From  Produtos a"));
        q.Adiciona(QStringLiteral("Where 1 = 1"));
        Filtros(q, f);
        return q;
    }
    // Both shapes keep the same positions, but 4 and 9 hold names here and codes in the
    // products-only query. The maximum stock comes before the minimum, at 11 and 12, the reverse
    // of the export query.
    q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, a.ReferenciaInterna, a.CodFiscal, b.DescDescPro,"));
    q.Adiciona(QStringLiteral("a.CodUn, a.Estoque, a.PreCus, a.PreVenda, c.DesFabr, a.MargLuc, EstMaximo, EstMinimo"));
    q.Adiciona(QStringLiteral("From  Produtos a, DescProd b, Fabricantes c"));
    q.Adiciona(QStringLiteral("Where a.CodDescPro = b.CodDescPro"));
    q.Adiciona(QStringLiteral("And a.CodFabr = c.CodFabr"));
    Filtros(q, f);
    return q;
}

TConsultaRelatorio ConsultaExportaInventario(const TFiltroInventario& f) {
    // The price is one column, sale or cost by f.PrecoVenda, so the reader takes position 8 in
    // either case. Fabricantes is not joined because the sheet shows no manufacturer name, and
    // that filter works on a.CodFabr.
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodPro, a.ReferenciaInterna, a.CodProFabr, b.DescDescPro, a.CodUn,"));
    q.Adiciona(QStringLiteral("a.Estoque, EstMinimo, EstMaximo,"));
    q.Adiciona(f.PrecoVenda ? QStringLiteral("a.PreVenda") : QStringLiteral("a.PreCus"));
    q.Adiciona(QStringLiteral("From  Produtos a, DescProd b"));
    q.Adiciona(QStringLiteral("Where a.CodDescPro = b.CodDescPro"));
    Filtros(q, f);
    return q;
}

void ConfiguraInventario(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 122;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Inventário de Estoque");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

void MontaInventario(TImpressoraTexto& rdp, const TFiltroInventario& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaInventario(f).Abre(db);
    const QString titulo = QStringLiteral("INVENTÁRIO DE ESTOQUE");
    const QString colunas = TituloColunas(f);
    const bool dados = f.Cabecalho == TCabecalhoInventario::DadosEmpresa;
    // The two lines take L and L + 1, and advancing by 3 leaves a blank line before the column
    // headings.
    auto empresa = [&](TFluxoPagina& p) {
        const int L = p.LinhaAtual();
        p.Texto(L, 1, QStringLiteral("Empresa: ") + f.Empresa.trimmed());
        p.Texto(L + 1, 1, QStringLiteral("Inscrição Estadual: ") + InscricaoCabecalho(f));
        p.Texto(L + 1, 50, QStringLiteral("CNPJ: ") + TextoCnpj(f.CNPJ));
        p.Avanca(3);
    };
    TFluxoPagina fluxo(rdp, 61, f.PaginaInicial);
    // The first page's heading differs from the later ones: it alone names the manufacturer, and
    // it shows title and column headings even when f.Cabecalho is Sem. Both callbacks must be set
    // before Inicia.
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(titulo);
        if (!f.DesFabr.trimmed().isEmpty()) p.Texto(p.LinhaAtual() - 2, 1, QStringLiteral("Fabricante : ") + f.DesFabr);
        if (dados) empresa(p);
        p.Linha(1, colunas);
    };
    fluxo.Repeticao = [&](TFluxoPagina& p) {
        if (f.Cabecalho == TCabecalhoInventario::Sem) {
            p.DefineLinha(2);   // the book's later pages carry product lines only, from line 2
            return;
        }
        p.CabecalhoRD(titulo);
        if (dados) empresa(p);
        p.Linha(1, colunas);
    };
    // Must agree with the choice made in ConsultaInventario for the same filter. The name tables
    // are loaded just for the products-only shape, where columns 4 and 9 are codes to look up.
    const bool soProdutos = SoProdutos(f);
    QHash<int, QString> fabricantes, descricoes;
    if (soProdutos) {
        fabricantes = NomesCadastro(TCadastro::Fabricantes, db);
        descricoes = NomesCadastro(TCadastro::DescProd, db);
    }
    fluxo.Inicia();
    const bool opcional = AlgumaOpcional(f);
    double totalEstoque = 0, totalValor = 0;
    while (q.Proxima()) {
        QString descricao, desFabr;
        if (soProdutos) {
            const auto fab = fabricantes.constFind(q.Inteiro(9));
            const auto des = descricoes.constFind(q.Inteiro(4));
            // Repeats what the joined query does by itself: a product whose description or
            // manufacturer is null or unknown is left out. The test has to come before
            // fluxo.Proxima, so that a skipped product takes no line.
            if (q.Nulo(9) || q.Nulo(4) || fab == fabricantes.constEnd() || des == descricoes.constEnd()) continue;
            desFabr = *fab;
            descricao = *des;
        } else {
            desFabr = q.Texto(9);
            descricao = q.Texto(4);
        }
        const int L = fluxo.Proxima();
        const double estoque = q.Real(6);
        const double preco = f.PrecoVenda ? q.Real(8) : q.Real(7);
        // Rounded per line before it is summed, so the grand total equals the sum of the printed
        // column. Two products of 0.5 units at 0.25 show 0.13 each and total 0.26, where unrounded
        // values would give 0.25.
        const double valor = Centavos(estoque * preco);
        fluxo.Texto(L, 1, q.Texto(0));
        fluxo.Texto(L, 10, q.Texto(1));
        // With an optional column the description stops at 45, just before that piece starts;
        // without one it may run on to 61.
        fluxo.Texto(L, 23, descricao.left(opcional ? 23 : 39));
        if (f.MostraFabricante) fluxo.Texto(L, 49, desFabr.left(18));
        if (f.MostraPreVenda) {
            fluxo.Valor(L, 49, QStringLiteral("####0.00"), q.Real(8));
            fluxo.Valor(L, 61, QStringLiteral("####0.00"), q.Real(10));
        }
        // The leading space puts the reference at column 46, under its heading.
        if (f.MostraRefInterna) fluxo.Texto(L, 45, QStringLiteral(" ") + q.Texto(2));
        if (f.MostraCodFiscal) fluxo.Texto(L, 61, q.Texto(3));
        fluxo.Texto(L, 76, q.Texto(5));
        fluxo.Valor(L, 78, QStringLiteral("#####0.00"), estoque);
        fluxo.Valor(L, 87, QStringLiteral("######0.00"), preco);
        fluxo.Valor(L, 100, QStringLiteral("######0.00"), valor);
        fluxo.Valor(L, 111, QStringLiteral("#0.00"), q.Real(12));
        fluxo.Valor(L, 117, QStringLiteral("##0.00"), q.Real(11));
        totalEstoque += Centavos(estoque);
        totalValor += valor;
    }
    // Two lines are asked for together so that the total is not parted from the blank line above
    // it. Its wider stock mask starts one column earlier, at 77, to end at 86 like the rows'
    // values.
    const int L = fluxo.Reserva(2) + 1;
    fluxo.Texto(L, 60, QStringLiteral("TOTAL GERAL"));
    fluxo.Valor(L, 77, QStringLiteral("######0.00"), totalEstoque);
    fluxo.Valor(L, 100, QStringLiteral("######0.00"), totalValor);
}

bool ImprimeInventario(const TFiltroInventario& f, QSqlDatabase db) {
    // Filters that do not pass stop here with false, before the printer is configured.
    if (!ConsultaValida([&] { ConsultaInventario(f); })) return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraInventario(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaInventario(r, f, db); });
}

namespace {

// A row ready for the sheet: the texts are in column order and in UTF-8, the encoding
// libxlsxwriter expects. Estoque and Valor arrive rounded to cents, Preco as read.
struct TLinhaPlanilha {
    QByteArray Textos[5];
    double Estoque, Preco, Valor, Minimo, Maximo;
};

// Takes the rows already in memory because it goes through them twice: once to measure the
// columns, once to write them. Failures to create or close the workbook are thrown as EOrvalis.
void EscreveInventario(const QString& destino, const TFiltroInventario& f, const std::vector<TLinhaPlanilha>& linhas,
                       const std::function<void(int, int)>& progresso) {
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QFileInfo(destino).fileName());
    lxw_workbook_options op{};
    // In this mode the library flushes a row once a later one is begun, so cells must be written
    // from top to bottom, with no return to an earlier row. It keeps the data in temporary files
    // meanwhile, so tmp has to outlive workbook_close.
    op.constant_memory = LXW_TRUE;
    QTemporaryDir tmp;
    const QByteArray dirTmp = tmp.path().toUtf8();
    op.tmpdir = const_cast<char*>(dirTmp.constData());
    const QByteArray caminho = QFile::encodeName(destino);
    lxw_workbook* wb = workbook_new_opt(caminho.constData(), &op);
    if (!wb) throw EOrvalis(falha);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Inventário de Estoque");
    lxw_format* fNum = workbook_add_format(wb);
    format_set_num_format(fNum, "#0.00");
    lxw_format* fTitulo = workbook_add_format(wb);
    format_set_bold(fTitulo);
    format_set_font_size(fTitulo, 14);
    lxw_format* fData = workbook_add_format(wb);
    format_set_num_format(fData, "dd/mm/yyyy hh:mm:ss");

    const QStringList titulos = {QStringLiteral("Cód.Interno"), QStringLiteral("Cód.Fabricante"), QStringLiteral("Ref.Interna"),
                                 QStringLiteral("Descrição"),   QStringLiteral("Unidade"),        QStringLiteral("Estoque"),
                                 f.PrecoVenda ? QStringLiteral("Preço Venda") : QStringLiteral("Preço Custo"),
                                 QStringLiteral("Valor Total"), QStringLiteral("Est.Mínimo"),     QStringLiteral("Estoque Máximo")};
    // Columns fitted to their contents: the longest text of each, numbers as "#0.00" shows them.
    int largura[10];
    for (int c = 0; c < 10; ++c) largura[c] = int(titulos[c].size());
    double totalEstoque = 0, totalValor = 0;
    auto mede = [&](int c, int n) { largura[c] = std::max(largura[c], n); };
    for (const TLinhaPlanilha& l : linhas) {
        // Measured in characters and not in UTF-8 bytes: "ção" counts 3, not 5.
        for (int c = 0; c < 5; ++c) mede(c, int(QString::fromUtf8(l.Textos[c]).size()));
        mede(5, int(FormataFloat(QStringLiteral("#0.00"), l.Estoque).size()));
        mede(6, int(FormataFloat(QStringLiteral("#0.00"), l.Preco).size()));
        mede(7, int(FormataFloat(QStringLiteral("#0.00"), l.Valor).size()));
        // These two columns are written without a number format, so they are measured as plain
        // numbers.
        mede(8, int(QString::number(l.Minimo).size()));
        mede(9, int(QString::number(l.Maximo).size()));
        totalEstoque += l.Estoque;
        totalValor += l.Valor;
    }
    // A total can be wider than any single row of its column.
    mede(5, int(FormataFloat(QStringLiteral("#0.00"), totalEstoque).size()));
    mede(7, int(FormataFloat(QStringLiteral("#0.00"), totalValor).size()));
    // Widths have to be set before the first cell is written in constant-memory mode, which is why
    // the measuring comes first.
    for (int c = 0; c < 10; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), largura[c] + 2, nullptr);

    lxw_row_t r = 0;
    if (f.Cabecalho != TCabecalhoInventario::Sem) {
        worksheet_write_string(ws, r, 0, "ORVALIS VERSAO 6", nullptr);
        const QDateTime agora = QDateTime::currentDateTime();
        lxw_datetime dt{agora.date().year(), agora.date().month(), agora.date().day(), agora.time().hour(),
                        agora.time().minute(), double(agora.time().second())};
        worksheet_write_datetime(ws, r, 5, &dt, fData);
        worksheet_write_string(ws, r + 1, 2, "INVENTÁRIO DE ESTOQUE", fTitulo);
        // Two rows used and one left blank. The company block below takes the same space, so the
        // column headings fall on row index 0, 3 or 6.
        r += 3;
    }
    if (f.Cabecalho == TCabecalhoInventario::DadosEmpresa) {
        worksheet_write_string(ws, r, 0, "Nome Empresa:", nullptr);
        worksheet_write_string(ws, r, 1, MaiusculasAZ(f.Empresa.trimmed()).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r + 1, 0, "Inscrição Estadual", nullptr);
        worksheet_write_string(ws, r + 1, 1, InscricaoCabecalho(f).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r + 1, 2, (QStringLiteral("CNPJ:") + TextoCnpj(f.CNPJ)).toUtf8().constData(), nullptr);
        r += 3;
    }
    for (int c = 0; c < 10; ++c) worksheet_write_string(ws, r, lxw_col_t(c), titulos[c].toUtf8().constData(), nullptr);
    const lxw_row_t primeira = r + 1;
    int feitas = 0;
    for (const TLinhaPlanilha& l : linhas) {
        ++r;
        for (int c = 0; c < 5; ++c) worksheet_write_string(ws, r, lxw_col_t(c), l.Textos[c].constData(), nullptr);
        worksheet_write_number(ws, r, 5, l.Estoque, fNum);
        worksheet_write_number(ws, r, 6, l.Preco, fNum);
        worksheet_write_number(ws, r, 7, l.Valor, fNum);
        worksheet_write_number(ws, r, 8, l.Minimo, nullptr);
        worksheet_write_number(ws, r, 9, l.Maximo, nullptr);
        // Reports at every thousandth row and at the last: 2500 rows give 1000, 2000 and 2500. An
        // empty list reports nothing.
        if (progresso && (++feitas % 1000 == 0 || feitas == int(linhas.size()))) progresso(feitas, int(linhas.size()));
    }
    // With no product the sums run over the heading row alone, which holds no number.
    const lxw_row_t ultima = linhas.empty() ? primeira - 1 : r;
    const lxw_row_t t = r + 2;
    worksheet_write_string(ws, t, 2, "TOTAL GERAL", nullptr);
    // Library rows count from 0 and sheet rows from 1, hence the + 1. With the company block and
    // two products, the headings are at index 6 and the products at 7 and 8, giving F8:F9, with
    // the total on sheet row 11.
    const QByteArray somaF = QStringLiteral("=SUM(F%1:F%2)").arg(primeira + 1).arg(ultima + 1).toUtf8();
    const QByteArray somaH = QStringLiteral("=SUM(H%1:H%2)").arg(primeira + 1).arg(ultima + 1).toUtf8();
    // The library does not calculate formulas, so the result is stored beside them for programs
    // that show the file without recalculating. Centavos clears the binary residue of the long
    // sum.
    worksheet_write_formula_num(ws, t, 5, somaF.constData(), fNum, Centavos(totalEstoque));
    worksheet_write_formula_num(ws, t, 7, somaH.constData(), fNum, Centavos(totalValor));
    // Closing is what assembles the file, so a full disk or a locked target may show up no earlier
    // than here.
    if (workbook_close(wb) != LXW_NO_ERROR) throw EOrvalis(falha);
}

}  // namespace

void ExportaInventario(const QString& arquivo, const TFiltroInventario& f, const std::function<void(int, int)>& progresso,
                       QSqlDatabase db) {
    // The message is built from the final name, because EscreveInventario receives the .tmp path
    // and would name that file to the user.
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QFileInfo(arquivo).fileName());
    std::vector<TLinhaPlanilha> linhas;
    // The reader lives inside the loop, so the query is finished before the slower writing begins.
    for (TLeituraSQL q = ConsultaExportaInventario(f).Abre(db); q.Proxima();) {
        TLinhaPlanilha l;
        // Columns 1 to 5 in the order the sheet shows them: code, manufacturer's code, internal reference.
        const int textos[5] = {0, 2, 1, 3, 4};
        for (int c = 0; c < 5; ++c) l.Textos[c] = q.Texto(textos[c]).toUtf8();
        l.Estoque = Centavos(q.Real(5));
        l.Preco = q.Real(8);
        // Worked out from the unrounded stock: 0.125 units at 8.00 show 0.13 in stock but 1.00 in
        // value, not 1.04.
        l.Valor = Centavos(q.Real(5) * l.Preco);
        l.Minimo = q.Real(6);
        l.Maximo = q.Real(7);
        linhas.push_back(std::move(l));
    }
    // Written next to the target, so the final rename stays within one folder. An error while
    // writing leaves an existing workbook as it was.
    const QString tmp = arquivo + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        EscreveInventario(tmp, f, linhas, progresso);
    } catch (const EOrvalis&) {
        QFile::remove(tmp);
        throw EOrvalis(falha);
    } catch (...) {
        // Other exceptions, such as one thrown by progresso, reach the caller unchanged once the
        // partial file is removed.
        QFile::remove(tmp);
        throw;
    }
    // QFile::rename does not overwrite, so the old workbook has to go first, and it goes only
    // after the new one is complete.
    QFile::remove(arquivo);
    if (!QFile::rename(tmp, arquivo)) {
        QFile::remove(tmp);
        throw EOrvalis(falha);
    }
}

QString UfEmpresa(QSqlDatabase db) {
    // The state typed in Config comes first; when it is blank, the state of the company's city is
    // used. The result is empty if neither is filled in.
    QString uf = ValorLeitura(QStringLiteral("Select EstadoEmp From Config"), {}, db).toString().trimmed();
    if (uf.isEmpty())
        uf = ValorLeitura(QStringLiteral("Select Ci.UF From Config C Join Cidades Ci On Ci.CodCidade = C.CodCidade"), {}, db).toString().trimmed();
    return uf.toUpper();
}

}  // namespace orv::relatorios::estoque
