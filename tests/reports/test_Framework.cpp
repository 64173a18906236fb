// The pieces every fixed report is made of: the query composer, the page flow and the job guard.
// The sold-line value, the four-decimal sums and the adjusted price live in the routine library
// (tests/foundation/test_ValoresRelatorio.cpp).
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressaoAcompanhada.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "foundation/ValoresRelatorio.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orv;
using namespace orv::relatorios;

namespace {

// ---- query composer ------------------------------------------------------------------------------

struct TCasoFiltro {
    const char* nome;
    const char* tipo;    // I integer, T text, D date, R real
    const char* texto;
    bool entra;
    QVariant valor;
};

TEST(ConsultaRelatorio, CadaFiltroPreenchidoEntraComSeuValor) {
    const TCasoFiltro casos[] = {
        {"codigo", "I", " 12 ", true, 12},
        {"codigo vazio", "I", "   ", false, {}},
        {"texto aparado", "T", "  zq ", true, QStringLiteral("zq")},
        {"texto com aspas", "T", "O'Neil' or 1=1 --", true, QStringLiteral("O'Neil' or 1=1 --")},
        {"texto vazio", "T", "", false, {}},
        {"data", "D", "05/03/2026", true, QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"mascara vazia", "D", "  /  /    ", false, {}},
        {"mascara vazia sublinhada", "D", "__/__/____", false, {}},
        {"valor com milhar", "R", "1.234,56", true, 1234.56},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TConsultaRelatorio q;
        q.Adiciona("Select 1 From RDB$Database");
        const QString linha = QStringLiteral("and X = :pX");
        bool entrou = false;
        switch (c.tipo[0]) {
        case 'I': entrou = q.FiltroInteiro(linha, c.texto); break;
        case 'T': entrou = q.FiltroTexto(linha, c.texto); break;
        case 'D': entrou = q.FiltroData(linha, c.texto); break;
        default: entrou = q.FiltroReal(linha, c.texto); break;
        }
        EXPECT_EQ(entrou, c.entra);
        EXPECT_EQ(q.Linhas().size(), c.entra ? 2 : 1);
        EXPECT_FALSE(q.Sql().contains(QString::fromUtf8(c.texto).trimmed()) && c.entra) << "texto digitado dentro do SQL";
        if (c.entra) EXPECT_EQ(q.Parametros().value("pX"), c.valor);
        else EXPECT_TRUE(q.Parametros().isEmpty());
    }
}

TEST(ConsultaRelatorio, TextoQueNaoEValorERecusadoEmPortugues) {
    const struct {
        const char* tipo;
        const char* texto;
    } casos[] = {{"I", "12a"}, {"I", "1.5"}, {"D", "31/02/2026"}, {"D", "99/99/9999"}, {"R", "1,2,3"}, {"R", "abc"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TConsultaRelatorio q;
        try {
            if (c.tipo[0] == 'I') q.FiltroInteiro("and X = :pX", c.texto);
            else if (c.tipo[0] == 'D') q.FiltroData("and X = :pX", c.texto);
            else q.FiltroReal("and X = :pX", c.texto);
            ADD_FAILURE() << "aceito";
        } catch (const EConversao& e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.texto))) << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains("válid")) << e.Mensagem().toStdString();
        }
    }
}

TEST(ConsultaRelatorio, ListaDeCodigosVinculadaUmAUm) {
    TConsultaRelatorio q;
    EXPECT_FALSE(q.FiltroLista("and a.CodFabr in (%1)", "pFabr", {}));
    EXPECT_TRUE(q.FiltroLista("and a.CodFabr in (%1)", "pFabr", {3, 7, 9}));
    EXPECT_EQ(q.Sql(), "and a.CodFabr in (:pFabr0, :pFabr1, :pFabr2)");
    EXPECT_EQ(q.Parametros().value("pFabr2"), 9);
}

class ConsultaRelatorioDb : public orvteste::BancoTesteDb {};

// Quotes and SQL in a text filter are only a value: the statement runs and finds nothing.
TEST_F(ConsultaRelatorioDb, AspasEComandoNoFiltroNaoAlteramAConsulta) {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    for (const char* t : {"BOSCH", "O'Neil", "' or 1=1 --", "x' or '1'='1"}) {
        SCOPED_TRACE(t);
        TConsultaRelatorio q;
        q.Adiciona("Select Count(*) From Fabricantes Where 1 = 1");
        q.FiltroTexto("and DesFabr = :pDesFabr", t);
        TLeituraSQL l = q.Abre();
        ASSERT_TRUE(l.Proxima());
        EXPECT_EQ(l.Inteiro(0), QString(t) == "BOSCH" ? 1 : 0);
    }
    TConsultaRelatorio q;
    q.Adiciona("Select Count(*) From Fabricantes Where 1 = 1");
    q.FiltroLista("and CodFabr in (%1)", "pF", {1, 2});
    q.FiltroData("and Cast('2026-01-01' as Date) >= :pData", "01/01/2026");
    TLeituraSQL l = q.Abre();
    ASSERT_TRUE(l.Proxima());
    EXPECT_EQ(l.Inteiro(0), 1);
}

// The statements' expression of a sold line agrees with the function, null percents included.
TEST_F(ConsultaRelatorioDb, ValorDaLinhaVendidaNoSqlComDescontosNulos) {
    const struct {
        QVariant descItem, descPed;
        double esperado;
    } casos[] = {{QVariant(), QVariant(), 3000.0}, {10.0, QVariant(), 2700.0}, {10.0, 5.0, 2565.0}, {QVariant(), 5.0, 2850.0}};
    for (const auto& c : casos) {
        const QVariant v = ValorLeitura(
            "Select " + SqlValorLinhaVendida("I", "P") +
                " From (Select Cast(1500 as Double Precision) PreVenda, Cast(2 as Double Precision) Qtd, "
                "Cast(? as Double Precision) Desconto From RDB$Database) I, "
                "(Select Cast(? as Double Precision) Desconto From RDB$Database) P",
            {c.descItem, c.descPed});
        EXPECT_NEAR(v.toDouble(), c.esperado, 1e-9);
        const auto opt = [](const QVariant& x) { return x.isValid() ? std::optional<double>(x.toDouble()) : std::nullopt; };
        EXPECT_NEAR(ValorLinhaVendida(1500, 2, opt(c.descItem), opt(c.descPed)), c.esperado, 1e-9);
    }
}

// ---- page flow -----------------------------------------------------------------------------------

class FluxoPagina : public ::testing::Test {
protected:
    void SetUp() override {
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
        rdp.Config.TamanhoQteLinhas = 20;
        rdp.Config.TamanhoQteColunas = 40;
        rdp.Config.Preview = false;
        rdp.Abre();
    }
    void TearDown() override {
        if (rdp.Aberto()) rdp.Aborta();
        DefineAgoraRelatorio(QDateTime());
    }
    // Lines of page i that hold text, as "line:text".
    QStringList Ocupadas(int i) const {
        QStringList r;
        const QStringList l = rdp.Documento()->LinhasPagina(i);
        for (int n = 0; n < l.size(); ++n)
            if (!l[n].isEmpty()) r << QString::number(n + 1) + ":" + l[n].trimmed();
        return r;
    }
    TImpressoraTexto rdp;
};

TEST_F(FluxoPagina, LinhaDaQuebraFicaAProximaComecaPagina) {
    TFluxoPagina f(rdp, 10);
    f.Cabecalho = [](TFluxoPagina& p) { p.Linha(1, "CAB"); };
    f.Inicia();
    for (int i = 1; i <= 11; ++i) {
        const int l = f.ProximaLinha();
        f.Texto(l, 5, QString::number(i));
        f.Avanca();
    }
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    EXPECT_EQ(Ocupadas(0).last(), "10:9");     // the row on the break line stays
    EXPECT_EQ(Ocupadas(0).size(), 10);
    EXPECT_EQ(Ocupadas(1), QStringList({"1:CAB", "2:10", "3:11"}));
    EXPECT_EQ(f.Pagina(), 2);
}

TEST_F(FluxoPagina, CabecalhoSoNaPrimeiraPaginaEPaginaInicial) {
    TFluxoPagina f(rdp, 8, 25);
    f.Cabecalho = [](TFluxoPagina& p) { p.CabecalhoRD("TITULO"); };
    f.Repeticao = [](TFluxoPagina& p) { p.Linha(1, "Codigo  Nome"); };
    f.Inicia();
    for (int i = 1; i <= 5; ++i) {
        f.Texto(f.ProximaLinha(), 1, QString("linha %1").arg(i));
        f.Avanca();
    }
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    EXPECT_TRUE(rdp.Documento()->TextoPagina(0).contains("Pagina : 25"));
    EXPECT_EQ(Ocupadas(0).last(), "8:linha 3");
    EXPECT_EQ(Ocupadas(1), QStringList({"1:Codigo  Nome", "2:linha 4", "3:linha 5"}));
    EXPECT_EQ(f.Pagina(), 26);
}

TEST_F(FluxoPagina, QuebraDepoisDaUltimaLinhaNaoDeixaPaginaVazia) {
    TFluxoPagina f(rdp, 5);
    f.Cabecalho = [](TFluxoPagina& p) { p.Linha(1, "CAB"); };
    f.Inicia();
    for (int i = 1; i <= 4; ++i) {
        f.Texto(f.ProximaLinha(), 1, "x");
        f.Avanca();
    }
    f.NovaPagina();   // asked for after the last row: nothing follows
    EXPECT_EQ(rdp.Documento()->QuantidadePaginas(), 1);
}

// The totals block of three lines after a row on the break line of a 20-line page: it would pass
// the page's end from line 19, so it goes to the next page whole.
TEST_F(FluxoPagina, BlocoQueUltrapassaAPaginaComecaOutra) {
    TFluxoPagina f(rdp, 18);
    f.Cabecalho = [](TFluxoPagina& p) { p.Linha(1, "CAB"); };
    f.Inicia();
    while (f.LinhaAtual() <= 18) {
        f.Texto(f.ProximaLinha(), 1, "x");
        f.Avanca();
    }
    f.Avanca();   // one blank line before the totals
    const int t = f.Reserva(3);
    f.Texto(t, 1, "TOTAL");
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    EXPECT_EQ(Ocupadas(1), QStringList({"1:CAB", "2:TOTAL"}));

    // A block that fits stays where it is.
    TImpressoraTexto outro;
    outro.Config = rdp.Config;
    rdp.Aborta();
    outro.Abre();
    TFluxoPagina g(outro, 18);
    g.Inicia();
    g.DefineLinha(17);
    EXPECT_EQ(g.Reserva(3), 17);
    g.Texto(17, 1, "TOTAL");
    EXPECT_EQ(outro.Documento()->QuantidadePaginas(), 1);
    outro.Aborta();
}

// ---- job guard -----------------------------------------------------------------------------------

class TrabalhoRelatorioDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        DefineVisualizador(nullptr);
        BancoTesteDb::TearDown();
    }
    std::shared_ptr<TDocumentoTexto> visto;
};

TEST_F(TrabalhoRelatorioDb, RelatorioQuebradoNoMeioNaoDeixaTrabalhoAberto) {
    TImpressoraTexto rdp;
    const bool ok = ExecutaImpressao(rdp, [](TImpressoraTexto& r) {
        r.Imprime(1, 1, "antes");
        TLeituraSQL l("Select * From TabelaQueNaoExiste");
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(ExisteImpressaoAberta());
    EXPECT_EQ(visto, nullptr);
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith("Erro ao gerar relatório!\r\n"));
    EXPECT_EQ(dialogos.Mensagens[0].Tipo, TTipoMensagem::Erro);
    EXPECT_FALSE(dialogos.Mensagens[0].Texto.contains("Dynamic SQL Error")) << "texto do motor na tela";

    // A library's own failure: the system's words on the screen, its English text only in the log.
    TImpressoraTexto biblioteca;
    EXPECT_FALSE(ExecutaImpressao(biblioteca, [](TImpressoraTexto&) { throw std::runtime_error("vector::_M_range_check"); }));
    EXPECT_FALSE(ExisteImpressaoAberta());
    ASSERT_EQ(dialogos.Mensagens.size(), 2u);
    EXPECT_EQ(dialogos.Mensagens[1].Texto, "Erro ao gerar relatório!\r\n");

    // With the error passed on, the job is aborted all the same before it leaves.
    TImpressoraTexto outro;
    EXPECT_THROW(ExecutaImpressao(outro, [](TImpressoraTexto&) { throw EOrvalis("falhou"); }, kMsgErroRelatorio,
                                  TTratamentoErro::Repassa),
                 EOrvalis);
    EXPECT_FALSE(ExisteImpressaoAberta());

    // The next report prints.
    TImpressoraTexto proximo;
    EXPECT_TRUE(ExecutaImpressao(proximo, [](TImpressoraTexto& r) { r.Imprime(1, 1, "depois"); }));
    ASSERT_NE(visto, nullptr);
    EXPECT_TRUE(visto->TextoPagina(0).startsWith("depois"));
}

// A preview that records what the job told it; "fecha" is the page count at which the user closes it.
struct TAcompanhamentoTeste : TAcompanhamentoImpressao {
    struct TRegistro {
        int PaginasAoAbrir = -1;
        QList<int> Prontas;
        bool Concluido = false;
        QString TextoConcluido;
        int Fechado = -1;
    };
    TAcompanhamentoTeste(std::shared_ptr<TDocumentoTexto> d, TRegistro& r, int fecha) : doc(std::move(d)), reg(r), fechaEm(fecha) {
        reg.PaginasAoAbrir = doc->QuantidadePaginas();
    }
    bool PaginasProntas(int n) override {
        reg.Prontas << n;
        if (fechaEm > 0 && n >= fechaEm) reg.Fechado = n;
        return reg.Fechado < 0;
    }
    void Conclui() override {
        reg.Concluido = true;
        reg.TextoConcluido = doc->TextoSimples();
    }
    std::shared_ptr<TDocumentoTexto> doc;
    TRegistro& reg;
    int fechaEm;
};

void CincoPaginas(TImpressoraTexto& r) {
    for (int p = 1; p <= 5; ++p) {
        if (p > 1) r.NovaPagina();
        r.Imprime(1, 1, QStringLiteral("PAGINA %1").arg(p));
    }
    r.NovaPagina();   // a trailing break, as a page flow leaves after its last row
}

TEST_F(TrabalhoRelatorioDb, VisualizacaoAbreNaPrimeiraPaginaEFecharCedoAbandonaOTrabalho) {
    // The whole document the usual way, to compare with.
    TImpressoraTexto inteiro;
    inteiro.Abre();
    CincoPaginas(inteiro);
    inteiro.Fecha();
    ASSERT_NE(visto, nullptr);
    const QString esperado = visto->TextoSimples();
    ASSERT_EQ(visto->QuantidadePaginas(), 5);
    visto.reset();

    TAcompanhamentoTeste::TRegistro reg;
    int fechaEm = 0;
    DefineAcompanhamento([&](std::shared_ptr<TDocumentoTexto> d) {
        return std::make_unique<TAcompanhamentoTeste>(std::move(d), reg, fechaEm);
    });
    struct TRestaura {
        ~TRestaura() { DefineAcompanhamento(nullptr); }
    } restaura;

    // Opens once page 1 is complete, is told each page, and the whole document is the same.
    TImpressoraTexto rdp;
    EXPECT_TRUE(ExecutaImpressao(rdp, CincoPaginas));
    EXPECT_EQ(reg.PaginasAoAbrir, 2);
    EXPECT_EQ(reg.Prontas, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_TRUE(reg.Concluido);
    EXPECT_EQ(reg.TextoConcluido, esperado);
    EXPECT_EQ(visto, nullptr) << "the document was shown twice";
    EXPECT_FALSE(ExisteImpressaoAberta());

    // Closed by the user at page 3: the job is dropped quietly, and the next report prints.
    reg = {};
    fechaEm = 3;
    TImpressoraTexto fechado;
    EXPECT_FALSE(ExecutaImpressao(fechado, CincoPaginas));
    EXPECT_EQ(reg.Fechado, 3);
    EXPECT_FALSE(reg.Concluido);
    EXPECT_FALSE(ExisteImpressaoAberta());
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();

    // One page: no page completes before the job ends, so the usual preview shows it.
    reg = {};
    fechaEm = 0;
    TImpressoraTexto curto;
    EXPECT_TRUE(ExecutaImpressao(curto, [](TImpressoraTexto& r) { r.Imprime(1, 1, "UMA"); }));
    EXPECT_EQ(reg.PaginasAoAbrir, -1);
    ASSERT_NE(visto, nullptr);
    EXPECT_TRUE(visto->TextoPagina(0).startsWith("UMA"));

    // A print outside the reports' job guard keeps the preview at its end.
    visto.reset();
    TImpressoraTexto avulso;
    avulso.Abre();
    CincoPaginas(avulso);
    avulso.Fecha();
    EXPECT_EQ(reg.PaginasAoAbrir, -1);
    ASSERT_NE(visto, nullptr);
    EXPECT_EQ(visto->TextoSimples(), esperado);
}

// The prints that open their job themselves get the same preview through ImprimeAcompanhado.
TEST_F(TrabalhoRelatorioDb, ImpressaoQueAbreOProprioTrabalhoTambemAcompanha) {
    TAcompanhamentoTeste::TRegistro reg;
    int fechaEm = 0;
    DefineAcompanhamento([&](std::shared_ptr<TDocumentoTexto> d) {
        return std::make_unique<TAcompanhamentoTeste>(std::move(d), reg, fechaEm);
    });
    struct TRestaura {
        ~TRestaura() { DefineAcompanhamento(nullptr); }
    } restaura;
    const auto monta = [](TImpressoraTexto& r) {
        r.Abre();
        CincoPaginas(r);
    };

    TImpressoraTexto inteiro;
    EXPECT_TRUE(ImprimeAcompanhado(inteiro, monta));
    EXPECT_EQ(reg.Prontas, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_TRUE(reg.Concluido);

    reg = {};
    fechaEm = 2;
    TImpressoraTexto fechado;
    EXPECT_FALSE(ImprimeAcompanhado(fechado, monta));
    EXPECT_EQ(reg.Fechado, 2);
    EXPECT_FALSE(ExisteImpressaoAberta());

    // An error of the print aborts the job and reaches the window, which says it.
    TImpressoraTexto falho;
    EXPECT_THROW(ImprimeAcompanhado(falho, [](TImpressoraTexto& r) {
                     r.Abre();
                     throw EOrvalis("Não existem lançamentos no período!");
                 }),
                 EOrvalis);
    EXPECT_FALSE(ExisteImpressaoAberta());
    reg = {};
    fechaEm = 0;
    TImpressoraTexto depois;
    EXPECT_TRUE(ImprimeAcompanhado(depois, monta));
}

TEST_F(TrabalhoRelatorioDb, ContextoLeDataDoServidorEConfiguracaoAtual) {
    const TContextoRelatorio c = RenovaContexto();
    EXPECT_EQ(c.Hoje, QDate::currentDate());
}

}  // namespace
