// Purchase need: the need rule on its cases, the turnover (marks, payment forms, cancelled orders,
// inactive products, the period's first day left out), the work table on an attachment of its own
// (a transaction left open untouched, two workstations of one user apart), the four layouts
// against their golden pages, no empty page, no lost digits, and the refusals before any job.
#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "purchasing/orders/RegrasCompra.h"
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/RelNecessidadeCompra.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::necessidade;

namespace {

TEST(RelNecessidadeCompra, RegraDaNecessidade) {
    const struct {
        double giro;
        int dias, periodos, compra;
        double estoque, porPeriodo, necessidade;
    } casos[] = {
        {90, 90, 1, compras::kMeses, 0, 30, 30},
        {90, 90, 1, compras::kMeses, 12, 30, 18},
        {90, 90, 1, compras::kMeses, 30, 30, 0},
        {90, 90, 1, compras::kMeses, 45, 30, 0},
        {10, 90, 1, compras::kSemanas, 0, 70.0 / 90, 1},
        {0, 90, 1, compras::kMeses, -3, 0, 3},
        {90, 90, 2, compras::kQuinzenas, 0, 15, 30},
        {61, 90, 1, compras::kMeses, 8, 61.0 / 3, 13},   // 12,33 goes up to 13
    };
    for (const auto& c : casos) {
        const TCalculoNecessidade n = CalculaNecessidade(c.giro, c.dias, c.periodos, c.compra, c.estoque);
        EXPECT_NEAR(n.PorPeriodo, c.porPeriodo, 1e-9) << c.giro << " " << c.estoque;
        EXPECT_DOUBLE_EQ(n.Alvo, c.porPeriodo * c.periodos);
        EXPECT_DOUBLE_EQ(n.Necessidade, c.necessidade) << c.giro << " " << c.estoque;
        // One rule with the purchase orders'.
        EXPECT_DOUBLE_EQ(n.Necessidade, compras::NecessidadeIndividual(c.giro, c.dias, c.periodos, c.compra, c.estoque).Necessidade);
    }
    EXPECT_TRUE(Incluido(TAcrescentar::Nenhum, 1, 5));
    EXPECT_FALSE(Incluido(TAcrescentar::Nenhum, 0, -1));
    EXPECT_TRUE(Incluido(TAcrescentar::SemEstoque, 0, 0));
    EXPECT_FALSE(Incluido(TAcrescentar::SemEstoque, 0, 1));
    EXPECT_TRUE(Incluido(TAcrescentar::SemNecessidade, 0, 9));
}

class RelNecessidadeDb : public orvteste::RelVendasDb {
protected:
    void SetUp() override {
        RelVendasDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Turnover payment form 100 only. Marks: 'S', '' and null count, 'N' does not.
        ExecutaSQL("Update Finalizadoras Set GiroAuto = Case When CodFinal = 100 Then 'S' Else 'N' End");
        ExecutaSQL("Update PedidosItens Set GeraCompra = 'S' Where CodPed = 400 And CodPro = 1");
        ExecutaSQL("Update PedidosItens Set GeraCompra = 'N' Where CodPed = 500 And CodPro = 2");
        ExecutaSQL("Update PedidosItens Set GeraCompra = '' Where CodPed = 501 And CodPro = 4");
        const char* ped = "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, TotalPed) values (?, 1, 1, ?, 'N', 100, ?)";
        const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, ?, ?, 10, 0)";
        // The turnover period's first day is not part of it.
        ExecutaSQL(ped, {505, QDate(2026, 9, 1), 170.0});
        ExecutaSQL(it, {505, 4, 17});
        // December: sales of the current month, one of them cancelled.
        ExecutaSQL(ped, {506, QDate(2026, 12, 5), 30.0});
        ExecutaSQL(it, {506, 1, 3});
        ExecutaSQL(ped, {507, QDate(2026, 12, 6), 500.0});
        ExecutaSQL(it, {507, 1, 50});
        ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 507");
        // Five similar codes of product 1; a closed and a later open purchase invoice.
        for (const char* s : {"SIM-1", "SIM-2", "SIM-3", "SIM-4", "SIM-5"})
            ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (1, ?, 3)", {s});
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada, Status) values (3, '1001', ?, 'S')", {QDate(2026, 11, 10)});
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada, Status) values (3, '1002', ?, 'N')", {QDate(2026, 11, 12)});
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (3, '1001', 1, 1, 10, 800)");
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (3, '1002', 1, 1, 5, 810)");
        ExecutaSQL("Update Produtos Set PreCus = 812.5, CustoUltEntrada = 800 Where CodPro = 1");
        ExecutaSQL("Update Produtos Set InfCompl = 'LINHA 1' || ascii_char(13) || ascii_char(10) || 'LINHA 2' Where CodPro = 4");
        ExecutaSQL("Insert into Curvas (Curva, Ordem) values ('A', 1)");
        ExecutaSQL("Insert into Curvas (Curva, Ordem) values ('AB', 2)");
    }
    static TFiltrosNecessidade Filtros(TTipoNecessidade t) {
        TFiltrosNecessidade f;
        f.Tipo = t;
        f.GiroIni = QStringLiteral("01/09/2026");
        f.GiroFin = QStringLiteral("30/11/2026");
        f.Acrescentar = TAcrescentar::SemNecessidade;
        return f;
    }
    static QString Giros(const QVector<TProdutoGiro>& l) {
        QStringList s;
        for (const auto& p : l) s << QStringLiteral("%1:%2").arg(p.CodPro).arg(p.Giro);
        return s.join(' ');
    }
    static int LinhasGiro(QSqlDatabase db) {
        return ValorLeitura("Select Count(*) From ProdutosGiro Where Usuario = 'ANA'", {}, db).toInt();
    }
    // The pages of one layout, built here with a fixed today.
    std::shared_ptr<TDocumentoTexto> Monta(const TFiltrosNecessidade& f, const QVector<TProdutoGiro>& produtos) {
        TImpressoraTexto rdp;
        ConfiguraNecessidade(rdp, f);
        rdp.Config.Preview = false;
        rdp.Abre();
        MontaNecessidade(rdp, f, produtos, QDate(2026, 12, 18));
        auto d = rdp.Documento();
        rdp.Aborta();
        return d;
    }
};

// A catalogue larger than the work table summed product by product: the period's sums checked
// against the work table give the same turnover, its conditions and first day included.
TEST_F(RelNecessidadeDb, GiroDeUmCatalogoGrande) {
    ExecutaSQL("execute block as declare i integer = 1001; begin while (i <= 11200) do begin "
               "insert into Produtos (CodPro, CodFabr, CodProFabr, ReferenciaInterna, CodDescPro, CodUN, Estoque, Inativo) "
               "values (:i, 1, 'G' || :i, 'G' || :i, 100, 'UN', 0, 'N'); i = i + 1; end end");
    const char* ped = "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, TotalPed) values (?, 1, 1, ?, ?, 100, 100)";
    const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, ?, ?, 10, 0)";
    ExecutaSQL(ped, {601, QDate(2026, 10, 20), "N"});
    ExecutaSQL(it, {601, 11200, 7});
    ExecutaSQL(it, {601, 4, 2});
    ExecutaSQL(ped, {602, QDate(2026, 10, 21), "S"});
    ExecutaSQL(it, {602, 11200, 3});
    ExecutaSQL(ped, {603, QDate(2026, 9, 1), "N"});
    ExecutaSQL(it, {603, 1001, 5});
    QStringList giros;
    for (const TProdutoGiro& p : CarregaGiroProdutos(Filtros(TTipoNecessidade::Normal), "ANA"))
        if (p.Giro != 0 || p.CodPro == 1001) giros << QStringLiteral("%1:%2").arg(p.CodPro).arg(p.Giro);
    giros.sort();
    EXPECT_EQ(giros.join(' '), "1001:0 11200:7 1:4 4:3");
    EXPECT_EQ(LinhasGiro(zcnOrvalis()), 0);
}

TEST_F(RelNecessidadeDb, GiroDosProdutos) {
    // 1: 400 ('S') + 500 + 504, not the cancelled 502; 2: its only line marked 'N'; 3 inactive;
    // 4: 501 (''), not 503 (no turnover payment form) nor 505 (the first day).
    EXPECT_EQ(Giros(CarregaGiroProdutos(Filtros(TTipoNecessidade::Normal), "ANA")), "2:0 1:4 4:1");
    TFiltrosNecessidade f = Filtros(TTipoNecessidade::Normal);
    f.Curvas = {"AB", "'"};   // bound, never pasted
    EXPECT_EQ(Giros(CarregaGiroProdutos(f, "ANA")), "2:0");
    f.Curvas.clear();
    f.Ordem = TOrdemNecessidade::Local;
    f.LocalIni = QStringLiteral("B");
    EXPECT_EQ(Giros(CarregaGiroProdutos(f, "ANA")), "4:1 2:0");
    // Below the turnover: what sold in November by the turnover's own conditions (2 only by a line
    // marked 'N', 4 through 501's empty mark).
    f = Filtros(TTipoNecessidade::AbaixoGiro);
    f.VendaIni = QStringLiteral("01/11/2026");
    f.VendaFin = QStringLiteral("30/11/2026");
    EXPECT_EQ(Giros(CarregaGiroProdutos(f, "ANA")), "1:4 4:1");
}

TEST_F(RelNecessidadeDb, TabelaDeTrabalhoApartada) {
    QSqlDatabase db = zcnOrvalis();
    {
        // A transaction the program holds open on the main connection, with a row of its own in
        // the work table: the print neither commits nor undoes it.
        TTransacao t(db);
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (9, 'NOVO FABRICANTE')", {}, db);
        ExecutaSQL("Insert into ProdutosGiro (Usuario, CodPro) values ('ANA', 4)", {}, db);
        EXPECT_EQ(Giros(CarregaGiroProdutos(Filtros(TTipoNecessidade::Normal), "ANA", db)), "2:0 1:4 4:1");
        EXPECT_TRUE(TransacaoAberta(db));
        EXPECT_EQ(LinhasGiro(db), 1);
        EXPECT_EQ(ValorLeitura("Select Count(*) From Fabricantes Where CodFabr = 9", {}, db).toInt(), 1);
        t.Confirma();
    }
    EXPECT_EQ(ValorLeitura("Select Count(*) From Fabricantes Where CodFabr = 9", {}, db).toInt(), 1);
    EXPECT_EQ(LinhasGiro(db), 0);   // nothing of the work table outlives a transaction

    // A second workstation logged in as the same user, midway through its own selection.
    QSqlDatabase outra = banco->AbreOutra("outra");
    TTransacao t(outra);
    for (int p : {1, 2, 4}) ExecutaSQL("Insert into ProdutosGiro (Usuario, CodPro) values ('ANA', ?)", {p}, outra);
    TFiltrosNecessidade bosch = Filtros(TTipoNecessidade::Normal);
    bosch.CodFabr = QStringLiteral("1");
    EXPECT_EQ(Giros(CarregaGiroProdutos(bosch, "ANA", db)), "2:0 4:1");
    TFiltrosNecessidade ngk = Filtros(TTipoNecessidade::Normal);
    ngk.CodFabr = QStringLiteral("2");
    EXPECT_EQ(Giros(CarregaGiroProdutos(ngk, "ANA", outra)), "1:4");
    EXPECT_EQ(LinhasGiro(outra), 3);
    EXPECT_EQ(LinhasGiro(db), 0);
}

TEST_F(RelNecessidadeDb, PaginasDosQuatroTipos) {
    const struct {
        TTipoNecessidade tipo;
        TCodigoImpresso codigo;
        const char* golden;
    } casos[] = {
        {TTipoNecessidade::Sintetico, TCodigoImpresso::Fabricante, "reports/necessidade_sintetica.txt"},
        {TTipoNecessidade::Analitico, TCodigoImpresso::Fabricante, "reports/necessidade_analitica.txt"},
        {TTipoNecessidade::Normal, TCodigoImpresso::RefInterna, "reports/necessidade_normal.txt"},
        {TTipoNecessidade::AbaixoGiro, TCodigoImpresso::Interno, "reports/necessidade_abaixo_giro.txt"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.golden);
        TFiltrosNecessidade f = Filtros(k.tipo);
        f.Codigo = k.codigo;
        f.MostraGiro = f.MostraSimilares = k.tipo == TTipoNecessidade::Analitico;
        f.LocalIni = QStringLiteral("A");
        if (k.tipo == TTipoNecessidade::AbaixoGiro) {
            f.VendaIni = QStringLiteral("01/11/2026");
            f.VendaFin = QStringLiteral("30/11/2026");
        }
        const auto d = Monta(f, CarregaGiroProdutos(f, "ANA"));
        const QByteArray texto = d->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(QString::fromLatin1(k.golden), texto));
        EXPECT_EQ(d->QuantidadePaginas(), 1);   // no closing empty page
    }
}

TEST_F(RelNecessidadeDb, AnaliticaSemPerderDigitos) {
    // Product 1 sold in January to September too (the first of September is outside the
    // turnover): eleven months of the last twelve.
    for (int m = 1; m <= 9; ++m) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, TotalPed) values (?, 1, 1, ?, 'N', 100, 10)",
                   {600 + m, QDate(2026, m, 1)});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, 1, ?, 10, 0)", {600 + m, m});
    }
    TFiltrosNecessidade f = Filtros(TTipoNecessidade::Analitico);
    f.MostraGiro = true;
    f.Multiplicador = QStringLiteral("100");
    f.CodFabr = QStringLiteral("2");
    const QString p = Monta(f, CarregaGiroProdutos(f, "ANA"))->TextoPagina(0);
    EXPECT_TRUE(p.contains("RELATORIO DE COMPRA 100 Mes(es)")) << p.toStdString();
    // 4 over 90 days: 1,33 a month, 134 for a hundred months, whole.
    EXPECT_TRUE(p.contains("GIRO :  1,33  NECESSIDADE : 134,00")) << p.toStdString();
    EXPECT_TRUE(p.contains("ULT. ENTRADA : 10/11")) << p.toStdString();   // the open invoice passed over
    EXPECT_TRUE(p.contains("VENDAS DO MES ATUAL : 3,00")) << p.toStdString();   // not the cancelled 507
    // Six months a line, the next one indented by six blanks.
    EXPECT_TRUE(p.contains("GIRO: 1/26->1,00  2/26->2,00  3/26->3,00  4/26->4,00  5/26->5,00  6/26->6,00\n"
                           "      7/26->7,00  8/26->8,00  9/26->9,00  10/26->2,00  11/26->2,00\n"))
        << p.toStdString();
}

TEST_F(RelNecessidadeDb, NenhumaPaginaVazia) {
    auto produtos = [](int n, int comNecessidade) {
        QVector<TProdutoGiro> l;
        for (int i = 0; i < n; ++i) {
            TProdutoGiro p;
            p.CodPro = 1000 + i;
            p.CodProFabr = QStringLiteral("P%1").arg(i);
            p.DescDescPro = QStringLiteral("PRODUTO %1").arg(i);
            p.Estoque = i < comNecessidade ? 0 : 100;
            p.Giro = 90;
            l.append(p);
        }
        return l;
    };
    const struct {
        TTipoNecessidade tipo;
        int produtos, comNecessidade, paginas;
    } casos[] = {
        {TTipoNecessidade::Normal, 53, 53, 1},      // lines 12 to 64
        {TTipoNecessidade::Normal, 54, 54, 2},
        {TTipoNecessidade::Sintetico, 106, 106, 1},   // two columns of 53
        {TTipoNecessidade::Sintetico, 107, 107, 2},
        {TTipoNecessidade::AbaixoGiro, 200, 52, 1},   // the rest without need begin no page
        {TTipoNecessidade::Analitico, 10, 10, 1},    // blocks of 5 lines from line 13, the last on 58
        {TTipoNecessidade::Analitico, 11, 11, 2},
    };
    for (const auto& c : casos) {
        TFiltrosNecessidade f = Filtros(c.tipo);
        f.Acrescentar = TAcrescentar::Nenhum;
        f.VendaIni = f.VendaFin = QStringLiteral("01/11/2026");
        const auto d = Monta(f, produtos(c.produtos, c.comNecessidade));
        EXPECT_EQ(d->QuantidadePaginas(), c.paginas) << int(c.tipo) << " " << c.produtos;
        const QStringList ultima = d->LinhasPagina(d->QuantidadePaginas() - 1);
        EXPECT_TRUE(ultima.join('\n').contains("PRODUTO")) << int(c.tipo) << " " << c.produtos;
    }
    // Sintético: the 54th product tops the right column of page 1.
    TFiltrosNecessidade f = Filtros(TTipoNecessidade::Sintetico);
    const QStringList l = Monta(f, produtos(54, 54))->LinhasPagina(0);
    EXPECT_EQ(l[11].mid(70, 3), "P53") << l[11].toStdString();
}

TEST_F(RelNecessidadeDb, RecusasAntesDoTrabalho) {
    const struct {
        const char *campo, *valor, *mensagem, *controle;
        bool aviso;
    } casos[] = {
        {"fabr", "99", "Fabricante inválido!", "mseCodFabr", false},
        {"desc", "999", "Descrição de produto inválida!", "mseCodDescPro", false},
        {"giroIni", "", "Informe o período de giro!", "mseDataGiroIni", true},
        {"giroFin", "31/02/2026", "A data informada é inválida!", "mseDataGiroFin", false},
        {"giroFin", "01/09/2026", "A data final do giro deve ser posterior à data inicial!", "mseDataGiroFin", false},
        {"mult", "0", "Informe a quantidade de períodos da compra (um número inteiro maior que zero)!", "mseMultNecessidade", false},
        {"mult", "X", "Informe a quantidade de períodos da compra (um número inteiro maior que zero)!", "mseMultNecessidade", false},
        {"vendaIni", "", "Informe o período de venda!", "msePeriodoVendaIni", true},
    };
    for (const auto& c : casos) {
        TFiltrosNecessidade f = Filtros(TTipoNecessidade::Normal);
        const QString campo = QString::fromLatin1(c.campo), v = QString::fromUtf8(c.valor);
        if (campo == "fabr") f.CodFabr = v;
        if (campo == "desc") f.CodDescPro = v;
        if (campo == "giroIni") f.GiroIni = v;
        if (campo == "giroFin") f.GiroFin = v;
        if (campo == "mult") f.Multiplicador = v;
        if (campo == "vendaIni") {
            f.Tipo = TTipoNecessidade::AbaixoGiro;
            f.VendaFin = QStringLiteral("30/11/2026");
        }
        QString controle;
        bool aviso = false;
        EXPECT_EQ(ValidaNecessidade(f, &controle, &aviso), QString::fromUtf8(c.mensagem)) << c.campo << c.valor;
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
        EXPECT_EQ(aviso, c.aviso);
        dialogos.Mensagens.clear();
        visto.reset();
        EXPECT_FALSE(ImprimeNecessidade(f, "ANA"));
        EXPECT_EQ(dialogos.Textos(), QStringList({QString::fromUtf8(c.mensagem)}));
        EXPECT_EQ(visto, nullptr);
    }
    EXPECT_EQ(LinhasGiro(zcnOrvalis()), 0);
}

}  // namespace
