// The copy of a document into another database of the list, by keyboard from the main window: the
// origin refused as destination, the branch chosen, the quote of an order and a purchase invoice
// copied, the same invoice refused the second time.
#include "exchange/CopiaMovimento.h"
#include "exchange/PreVendaTeste.h"
#include "exchange/windows/untExportaMovBD.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace orvteste {
QString ModeloDoModo();  // support/BancoTeste.cpp
}

namespace {

class ExportaMovBDJanelaDb : public JanelaPrincipalDb {
protected:
    QSqlDatabase filial;
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Update Produtos Set ReferenciaInterna = 'REF' || CodPro");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        InserePedidoPV(500, 10, {{1, 3, 1000, 0}, {2, 1, 20, 0}});
        ExecutaSQL("Update Orcamentos Set CodPed = 500 Where CodOrc = 900");
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf) values (900, 1, 3, 1000, 1000)");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (5, 'DISTRIBUIDORA', '11222333000181')");
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, TotalNota, Status) values (5, '7001', '2026-06-10', 3000, 'S')");
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (5, '7001', 1, 1, 3, 1000)");
        // The branch: a second database in the list.
        const QString arquivo = QDir(banco->Pasta()).filePath("filial.fdb");
        ASSERT_TRUE(QFile::copy(ModeloDoModo(), arquivo));
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                           QFile::WriteOther);
        const orv::TParametrosConexao p = banco->Parametros();
        orv::GravaAliases({{"LOJA", p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD}, {"FILIAL", p.Servidor, arquivo, p.UsuarioBD, p.SenhaBD}});
        orv::TParametrosConexao f = p;
        f.PathBD = arquivo;
        filial = orv::AbreConexao(f, "FilialTeste");
        for (const char* sql : {"Insert into Clientes (CodCli, NomeCli, CpfCli) values (31, 'OFICINA DO ZE', '12345678909')",
                                "Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (8, 'DISTRIBUIDORA', '11222333000181')",
                                "Insert into Produtos (CodPro, CodProFabr, PreVenda, ReferenciaInterna) values (71, 'R-10', 100, 'REF1')"})
            ExecutaSQL(sql, {}, filial);
    }
    void TearDown() override {
        filial = QSqlDatabase();
        orv::FechaConexao("FilialTeste");
        JanelaPrincipalDb::TearDown();
    }
};

TEST_F(ExportaMovBDJanelaDb, OrcamentoEEntradaParaAFilial) {
    ASSERT_TRUE(AbrePorTeclas("menExportaMovBD"));
    auto* w = EsperaJanela<TfrmExportaMovBD>();
    ASSERT_TRUE(w);
    ASSERT_TRUE(EsperaFoco("cbbDestino"));
    auto* pv = Controle<QPushButton>(w, "btnExportarPV");
    auto* entrada = Controle<QPushButton>(w, "btnExportarEntrada");
    EXPECT_FALSE(pv->isEnabled());
    // The origin is no destination (the last of the list).
    Tecla(Qt::Key_End);
    EXPECT_EQ(Controle<QComboBox>(w, "cbbDestino")->currentText(), "LOJA");
    EXPECT_EQ(dialogos.Textos().join("|"), "Banco destino não pode ser o mesmo de origem!");
    EXPECT_FALSE(pv->isEnabled());
    EXPECT_FALSE(entrada->isEnabled());
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    Tecla(Qt::Key_Home);
    Digita("F");
    ASSERT_TRUE(Espera([&] { return pv->isEnabled() && entrada->isEnabled(); }))
        << dialogos.Textos().join("|").toStdString() << " " << Controle<QComboBox>(w, "cbbDestino")->currentText().toStdString() << " "
        << NomeFoco().toStdString();
    SalvaTela(w, "exportamovbd/janela.png");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("edtCodPed")) << NomeFoco().toStdString();
    Digita("500");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), "PV migrado com sucesso!");
    EXPECT_EQ(ValorSQL("Select List(O.CodOrc || ':' || O.CodCli || ':' || O.Obs || ':' || I.CodPro) From Orcamentos O "
                       "Inner Join OrcamentosItens I On I.CodOrc = O.CodOrc",
                       {}, filial)
                  .toString(),
              "1:31:TESTE:71");
    EXPECT_TRUE(EsperaFoco("edtCodPed"));
    // The invoice: supplier by code, then the number.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "edtCodFor")));
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtNumNF"));
    for (const char* esperado : {"Entrada migrada com sucesso!", "Nota já migrada!"}) {
        if (NomeFoco() != "edtNumNF") {
            Digita("5");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtNumNF"));
        }
        Digita("7001");
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos().join("|"), esperado);
        Controle<QLineEdit>(w, "edtNumNF")->clear();
    }
    EXPECT_EQ(ValorSQL("Select CodFor || ':' || Status || ':' || (Select Count(*) From ItemNF) From NF", {}, filial).toString(), "8:N:1");
}

// The four look-ups by keys: the customer by part of his trade name, his orders listed by F4 (a
// cancelled one and an invoiced one not offered) and the row taken by the arrows and Enter; the
// supplier by the beginning of his name, his invoices by F4 with the open one left out. What
// travels is only what the lists offer: a typed cancelled order and an open invoice are refused,
// saying why, and nothing reaches the branch.
TEST_F(ExportaMovBDJanelaDb, BuscasPorNomeEListasPorTeclas) {
    ExecutaSQL("Update Clientes Set NomeFantCli = 'ZE DOS FREIOS' Where CodCli = 10");
    InserePedidoPV(501, 10, {{1, 1, 1000, 0}});
    InserePedidoPV(502, 10, {{2, 2, 20, 0}});
    InserePedidoPV(503, 10, {{2, 1, 20, 0}});
    ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 502");
    ExecutaSQL("Insert into NFVenda (NumNF, CodCli) values (9, 10)");
    ExecutaSQL("Update Pedidos Set CodNF = 9 Where CodPed = 503");
    for (int o : {901, 902}) ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc, CodPed) values (?, 1, 10, 'O', ?)", {o, o - 400});
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, TotalNota, Status) values (5, '7002', '2026-06-11', 1500, 'N')");
    ASSERT_TRUE(AbrePorTeclas("menExportaMovBD"));
    auto* w = EsperaJanela<TfrmExportaMovBD>();
    ASSERT_TRUE(w);
    ASSERT_TRUE(EsperaFoco("cbbDestino"));
    Digita("F");
    ASSERT_TRUE(Espera([&] { return Controle<QPushButton>(w, "btnExportarPV")->isEnabled(); })) << dialogos.Textos().join("|").toStdString();

    // Part of the trade name, lower case, Enter: the one customer it names.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "dbleNomeCli")));
    Digita("freios");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtCodPed")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodCli")->text(), "10");
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNomeCli")->text(), "OFICINA DO ZE");
    // F4: his orders still standing and not invoiced, newest first; the second one by the arrows.
    QStringList oferecidos;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i) oferecidos << l->dbgrList()->model()->index(i, 0).data().toString();
        SalvaTela(l, "exportamovbd/pedidos.png");
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The offscreen platform gives the activation back to no window when the list closes.
    ASSERT_TRUE(orvteste::Reativa(w));
    EXPECT_EQ(oferecidos, QStringList({"501", "500"}));
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodPed")->text(), "500");
    EXPECT_EQ(NomeFoco(), "btnExportarPV");

    // Typed past the list: the cancelled order and the invoiced one are refused, saying why.
    const auto quantos = [&] { return ValorSQL("Select Count(*) From Orcamentos", {}, filial).toInt(); };
    const int antes = quantos();
    for (const auto& [pedido, motivo] : {std::pair{"502", "O PV 502 está cancelado e não pode ser exportado!\rUma venda cancelada não "
                                                          "segue para outro banco."},
                                         std::pair{"503", "O PV 503 já tem a nota fiscal eletrônica 9 e não pode ser exportado!\rUma "
                                                          "venda faturada neste banco não segue para outro."}}) {
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(w, "edtCodPed"), pedido));
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_P, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos().join("|"), motivo);
    }
    EXPECT_EQ(quantos(), antes);

    // The supplier by the beginning of his name; F4 lists his closed invoices only.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "dbleNomeFor")));
    Digita("distri");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtNumNF")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodFor")->text(), "5");
    Tecla(Qt::Key_F4);
    EXPECT_EQ(Controle<QLineEdit>(w, "edtNumNF")->text(), "7001");
    EXPECT_EQ(NomeFoco(), "btnExportarEntrada");
    // The open invoice typed: refused, nothing copied.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(w, "edtNumNF"), "7002"));
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), "A nota fiscal 7002 ainda não foi fechada e não pode ser exportada!\rFeche a nota antes de "
                                           "exportá-la.");
    EXPECT_EQ(ValorSQL("Select Count(*) From NF", {}, filial).toInt(), 0);
    // An unknown supplier code says so and keeps the focus; the supplier stays.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(w, "edtCodFor"), "77"));
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().join("|"), "Fornecedor não encontrado!");
    EXPECT_EQ(NomeFoco(), "edtCodFor");
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodFor")->text(), "5");
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNomeFor")->text(), "DISTRIBUIDORA");
    SalvaTela(w, "exportamovbd/buscas.png");
}

}  // namespace
