// The copy of a document into another database of the list, by keyboard from the main window: the
// origin refused as destination, the branch chosen, the quote of an order and a purchase invoice
// copied, the same invoice refused the second time.
#include "exchange/CopiaMovimento.h"
#include "exchange/PreVendaTeste.h"
#include "exchange/windows/untExportaMovBD.h"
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

}  // namespace
