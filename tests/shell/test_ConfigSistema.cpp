/*
 * Checks how the settings window is read and saved, along with the logo and the label printers.
 * LeConfigJanela hands out the values with a Sequencia number; GravaConfigJanela takes that number
 * back, refuses when another save came between, and otherwise raises it by one. Secrets travel
 * apart: reading tells only whether one is stored, and a save either carries a new one or leaves
 * the old. cdsConfig() is a shared, loaded copy of the settings, so the tests call Recarrega
 * before reading back secrets saved through the window.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "shell/ConfigSistema.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>

using namespace orv;

namespace {

class ConfigSistemaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        // A skip in the base SetUp does not stop this method, so it has to return by itself before
        // touching the settings.
        if (IsSkipped()) return;
        cdsConfig().Carrega();
    }
    void TearDown() override {
        cdsConfig().Fecha();
        orvteste::BancoTesteDb::TearDown();
    }
    // Turns what was read into a save that changes nothing. The new-password and new-key fields
    // stay empty, which the save takes as keeping what is stored, so a test sets just what it
    // means to change.
    static TAlteracaoConfig Alteracao(const TConfigJanela& c) {
        TAlteracaoConfig a;
        a.Valores = c.Valores;
        a.GiroAuto = c.GiroAuto;
        a.Series = c.Series;
        a.ValidacaoNF = c.ValidacaoNF;
        a.ValidaNFLetra = c.ValidaNFLetra;
        return a;
    }
};

}  // namespace

// Every kind of column goes out and comes back as saved: text, flag, whole number, amount, NULL.
TEST_F(ConfigSistemaDb, GravaELeDeVoltaCadaTipoDeColuna) {
    ExecutaSQL("Update Config Set DiasBloqCred = Null");
    TConfigJanela c = LeConfigJanela();
    EXPECT_EQ(c.Valores.value("DIASBLOQCRED").toInt(), -1);   // NULL reads as "never"
    EXPECT_EQ(c.Valores.size(), ColunasConfiguracao().size());
    EXPECT_FALSE(c.Valores.contains("SENHASMTP"));             // secrets are never read into the window

    TAlteracaoConfig a = Alteracao(c);
    // An invalid QVariant stands for NULL. DIASBLOQCRED goes in as -1, the value its NULL was read
    // as above.
    const struct {
        const char* coluna;
        QVariant valor;
    } casos[] = {
        {"EMPRESA", "AUTO PECAS ORVALIS LTDA"}, {"TIPODESCONTO", "M"},     {"NVIASPV", 2},
        {"FATMINIMO", 1500.0},                  {"JUROSMENSAL", 2.0},      {"DIASBLOQCRED", -1},
        {"CNPJEMP", QVariant()},                {"CODCONTAVENDAS", QVariant()}, {"CORIDENTIFICACAO", -16777201},
        {"PATHFIGPROD", "C:\\FOTOS"},           {"TEMENTRSEP", "A"},       {"ALIQSIMPLES", 4.5},
        {"ARQCERTDIG", "/home/loja/Certificado Loja.pfx"},
    };
    for (const auto& k : casos) a.Valores[k.coluna] = k.valor;
    a.Series = {"A", "1", "A"};   // typed twice: kept once
    a.ValidacaoNF = true;
    a.ValidaNFLetra = false;
    GravaConfigJanela(c.Sequencia, a);

    const TConfigJanela d = LeConfigJanela();
    for (const auto& k : casos) {
        // toString gives empty text for NULL and for an empty value alike, so NULL needs isNull.
        // The others compare as text, where the double 2.0 and the integer 2 are both 2.
        if (!k.valor.isValid()) EXPECT_TRUE(d.Valores.value(k.coluna).isNull()) << k.coluna;
        else EXPECT_EQ(d.Valores.value(k.coluna).toString(), k.valor.toString()) << k.coluna;
    }
    EXPECT_EQ(d.Series, QStringList({"A", "1"}));
    EXPECT_TRUE(d.ValidacaoNF);
    EXPECT_FALSE(d.ValidaNFLetra);
    // The raised number is what lets a later save that still holds the old one be refused.
    EXPECT_EQ(d.Sequencia, c.Sequencia + 1);
}

// Two workstations opened the window; the second save would put back what the first changed.
TEST_F(ConfigSistemaDb, SalvarDepoisDeOutraEstacaoEhRecusado) {
    QSqlDatabase outra = banco->AbreOutra("outra");
    const TConfigJanela minha = LeConfigJanela();
    // Both windows read before either saves, so both hold the same Sequencia. The save over the
    // other connection raises it and leaves minha one behind.
    const TConfigJanela dela = LeConfigJanela(outra);
    TAlteracaoConfig a = Alteracao(dela);
    a.Valores["EMPRESA"] = "DA OUTRA ESTACAO";
    GravaConfigJanela(dela.Sequencia, a, outra);

    TAlteracaoConfig b = Alteracao(minha);
    b.Valores["EMPRESA"] = "DESTA ESTACAO";
    b.Series = {"Z"};
    try {
        GravaConfigJanela(minha.Sequencia, b);
        ADD_FAILURE() << "gravou por cima da outra estação";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgConfigAlterada);
    }
    EXPECT_EQ(ValorSQL("Select Empresa From Config").toString(), "DA OUTRA ESTACAO");
    // The refusal covers the whole save: its series Z was not written either, not just the company
    // name.
    EXPECT_EQ(ValorSQL("Select Count(*) From ValidaNFiscal").toInt(), 0);
}

// An empty secret leaves the stored one; a typed one is stored encrypted.
TEST_F(ConfigSistemaDb, SenhaVaziaNaoMudaEDigitadaEhCifrada) {
    cdsConfig().GravaSegredo("SENHASMTP", "antiga");
    const QString cifrada = ValorSQL("Select SenhaSMTP From Config").toString();
    TConfigJanela c = LeConfigJanela();
    EXPECT_TRUE(c.TemSenhaSMTP);
    EXPECT_FALSE(c.TemSenhaServidorRemoto);
    GravaConfigJanela(c.Sequencia, Alteracao(c));
    EXPECT_EQ(ValorSQL("Select SenhaSMTP From Config").toString(), cifrada);

    // Read again, since the save above raised Sequencia and the old number would now be refused.
    c = LeConfigJanela();
    TAlteracaoConfig a = Alteracao(c);
    a.NovaSenhaServidorRemoto = "XYZ123";
    a.NovaSenhaCertificado = "senha do pfx";
    GravaConfigJanela(c.Sequencia, a);
    EXPECT_TRUE(LeConfigJanela().TemSenhaCertificado);
    EXPECT_FALSE(ValorSQL("Select SenhaCertDig From Config").toString().contains("senha do pfx"));
    EXPECT_FALSE(ValorSQL("Select SenhaServidorRemoto From Config").toString().contains("XYZ123"));
    cdsConfig().Recarrega();
    EXPECT_EQ(cdsConfig().Segredo("SENHASERVIDORREMOTO"), "XYZ123");
    EXPECT_EQ(cdsConfig().Segredo("SENHASMTP"), "antiga");
    EXPECT_EQ(cdsConfig().Segredo("SENHACERTDIG"), "senha do pfx");
}

// The distributor network's key is kept as the passwords are: encrypted with the shop's key, never
// read into the window, out of the report user's view; one an older version left in clear is
// encrypted once, and a key typed again replaces it.
TEST_F(ConfigSistemaDb, ChaveDaRedeCifradaComAChaveDaLoja) {
    ExecutaSQL("Update Config Set ChaveCDC = 'CDC-1234-5678'");
    TConfigJanela c = LeConfigJanela();
    EXPECT_TRUE(c.TemChaveCDC);
    EXPECT_FALSE(c.Valores.contains("CHAVECDC"));
    // The return value tells whether something was encrypted, so a second run reports false and
    // does not encrypt the cipher text again.
    EXPECT_TRUE(CifraChaveCDCEmClaro());
    EXPECT_FALSE(CifraChaveCDCEmClaro());   // already encrypted: nothing more
    const QString cifrada = ValorSQL("Select ChaveCDC From Config").toString();
    EXPECT_FALSE(cifrada.contains("1234"));
    EXPECT_EQ(DecodificaLoja(cifrada), "CDC-1234-5678");
    // Saved untouched, it stays; typed again, the new one is stored encrypted.
    c = LeConfigJanela();
    GravaConfigJanela(c.Sequencia, Alteracao(c));
    EXPECT_EQ(ValorSQL("Select ChaveCDC From Config").toString(), cifrada);
    c = LeConfigJanela();
    TAlteracaoConfig a = Alteracao(c);
    // Fifty of these letters make 100 bytes in UTF-8, so a limit counted in bytes would show up
    // here.
    a.NovaChaveCDC = QString(50, QChar(0x00C7));   // the longest the field takes, two bytes a letter
    GravaConfigJanela(c.Sequencia, a);
    cdsConfig().Recarrega();
    EXPECT_EQ(cdsConfig().Segredo("CHAVECDC"), QString(50, QChar(0x00C7)));
    // The report user's view of the settings row has every column but the secrets.
    QStringList visao;
    // Firebird pads the names in its system tables with blanks; without Trim, contains would not
    // find EMPRESA.
    QSqlQuery q = ExecutaSQL("Select Trim(RDB$FIELD_NAME) From RDB$RELATION_FIELDS Where RDB$RELATION_NAME = 'REL_CONFIG'");
    while (q.next()) visao << q.value(0).toString();
    EXPECT_TRUE(visao.contains("EMPRESA"));
    for (const char* segredo : {"CHAVECDC", "SENHASMTP", "SENHASERVIDORREMOTO", "SENHACERTDIG"})
        EXPECT_FALSE(visao.contains(segredo)) << segredo;
}

// The rows form one valid chain, unit 1, group 2, subgroup 3, account 4, plus customer 8.
// VerificaConfiguracao returns the message to show, or empty text when the settings may be saved.
// A level that is filled in is looked up before completeness is judged: unit 1 with group 5 gives
// the invalid group, while unit 1 alone asks for all the data.
TEST_F(ConfigSistemaDb, VerificacoesAntesDeGravar) {
    ExecutaSQL("Insert Into UnidadeCusto (CodUC, DesUC) Values (1, 'LOJA')");
    ExecutaSQL("Insert Into PCGrupo (CodUC, CodGru, DesGru) Values (1, 2, 'DESPESAS')");
    ExecutaSQL("Insert Into PCSubGrupo (CodUC, CodGru, CodSubGru, DesSubGru) Values (1, 2, 3, 'MATERIAL')");
    ExecutaSQL("Insert Into PCConta (CodUC, CodGru, CodSubGru, CodConta, DesConta, Natureza) Values (1, 2, 3, 4, 'SUPRIMENTOS', 'D')");
    ExecutaSQL("Insert Into Clientes (CodCli, NomeCli) Values (8, 'CLIENTE')");
    const struct {
        QVariantList valores;   // CODUC_SP, CODGRU_SP, CODSUBGRU_SP, CODCONTA_SP, CLIENTEPADRAO, FINALPADRAO, CONDPAGPADRAO
        const char* mensagem;
    } casos[] = {
        {{9, {}, {}, {}, {}, {}, {}}, "Unidade de custo inválida!"},
        {{1, {}, {}, {}, {}, {}, {}}, "Informe todos os dados para lançamento no contas a pagar!"},
        {{1, 5, {}, {}, {}, {}, {}}, "Grupo inválido!"},
        {{1, 2, 3, 9, {}, {}, {}}, "Conta inválida!"},
        {{1, 2, 3, 4, 99, {}, {}}, "Cliente inválido!"},
        {{1, 2, 3, 4, 8, 1, {}}, "Informe a finalizadora e a condição de pagamento!"},
        {{{}, {}, {}, {}, {}, {}, 1}, "Informe a finalizadora e a condição de pagamento!"},
        {{1, 2, 3, 4, 8, {}, {}}, ""},
        {{{}, {}, {}, {}, {}, {}, {}}, ""},
    };
    const QStringList colunas = {"CODUC_SP", "CODGRU_SP", "CODSUBGRU_SP", "CODCONTA_SP", "CLIENTEPADRAO", "FINALPADRAO", "CONDPAGPADRAO"};
    for (const auto& k : casos) {
        QVariantMap v;
        // Values pair with colunas by position, so each case needs all seven entries in that
        // order; an empty pair of braces is a field left blank.
        for (int i = 0; i < colunas.size(); ++i) v[colunas[i]] = k.valores[i];
        EXPECT_EQ(VerificaConfiguracao(v), QString::fromUtf8(k.mensagem)) << k.mensagem;
    }
}

// The logo is saved and read back with no CNPJ on the settings row, so finding it must not depend
// on that number.
TEST_F(ConfigSistemaDb, LogotipoNaLinhaDeConfiguracaoMesmoSemCNPJ) {
    ExecutaSQL("Update Config Set CnpjEmp = Null");
    // The length is given outright: 2 letters, 2 control bytes and 6 letters make 10. The control
    // bytes check that data other than plain text survives.
    const QByteArray imagem("BM\x01\x02imagem", 10);
    GravaLogotipo(imagem);
    EXPECT_EQ(LeLogotipo(), imagem);
}

// A printer the label printing could not use is refused before anything is written; a good one
// is numbered after the others and can be changed and deleted.
TEST_F(ConfigSistemaDb, ImpressorasDeEtiquetas) {
    // The fields are number, description, model, port and DPI; number 0 asks for a new printer.
    // Each entry has a single fault, so the message shows which check refused it. The last
    // description has 26 characters against the limit of 20.
    const struct {
        TImpressoraCadastrada impressora;
        const char* mensagem;
    } recusadas[] = {
        {{0, "  ", "Ppla", "/dev/ttyS0", "203"}, "Informe a descrição da impressora!"},
        {{0, "BALCAO", "Zebra", "/dev/ttyS0", "203"}, "Informe o modelo da impressora!"},
        {{0, "BALCAO", "Ppla", "/dev/ttyS0", "150"}, "Informe o DPI da impressora!"},
        {{0, "BALCAO", "Ppla", "LPT1", "203"}, "Porta da impressora inválida!"},
        {{0, "BALCAO", "Ppla", "", "203"}, "Porta da impressora inválida!"},
        {{0, "UMA DESCRICAO LONGA DEMAIS", "Ppla", "COM1", "203"}, "Descrição da impressora deve ter no máximo 20 caracteres!"},
    };
    for (const auto& k : recusadas) {
        try {
            GravaImpressoraEtiquetas(k.impressora);
            ADD_FAILURE() << "aceitou: " << k.mensagem;
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(k.mensagem))) << e.Mensagem().toStdString();
        }
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From ImpressorasEtiquetas").toInt(), 0);

    const int a = GravaImpressoraEtiquetas({0, " BALCAO ", "ZPLII", "CUPS:zebra", "300"});
    const int b = GravaImpressoraEtiquetas({0, "ESTOQUE", "Eltron", "ARQUIVO:etq", "203"});
    EXPECT_EQ(b, a + 1);
    // A number other than 0 changes that printer in place, so once b is deleted the one row left
    // is a, now BALCAO 2.
    GravaImpressoraEtiquetas({a, "BALCAO 2", "Epl2", "COM2", "600"});
    ExcluiImpressoraEtiquetas(b);
    const QList<TImpressoraCadastrada> l = ImpressorasEtiquetas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Descricao, "BALCAO 2");
    EXPECT_EQ(l[0].Modelo, "Epl2");
    EXPECT_EQ(l[0].Porta, "COM2");
    EXPECT_EQ(l[0].Dpi, "600");
    // Changing a printer another workstation deleted writes nothing and says so.
    EXPECT_THROW(GravaImpressoraEtiquetas({b, "ESTOQUE", "Ppla", "COM1", "203"}), EOrvalis);
    EXPECT_EQ(ImpressorasEtiquetas().size(), 1);
}

// Table names match whatever their case: pcconta is found as well as CIDADES.
TEST_F(ConfigSistemaDb, TabelaExisteNoBanco) {
    EXPECT_TRUE(TabelaExiste("CIDADES"));
    EXPECT_TRUE(TabelaExiste("pcconta"));
    EXPECT_FALSE(TabelaExiste("TABELA_QUE_NAO_EXISTE"));
    EXPECT_EQ(MensagemTabelaIndisponivel("Plano de contas"), QString::fromUtf8("Plano de contas indisponível nesta versão."));
}
