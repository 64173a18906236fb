// The delivery men registry kept from the keyboard, opened from "Cadastros" › "Outros".
#include "logistics/Entregas.h"
#include "logistics/windows/untEntregadores.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Drives the registry window by keys alone and checks the outcome in the database. Messages are
// read from the dialogs the fixture records.
class EntregadoresJanelaDb : public JanelaPrincipalDb {
protected:
    // With no message yet the index is -1, for which value() returns an empty string instead of
    // failing.
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }
};

TEST_F(EntregadoresJanelaDb, IncluiEExclusaoRecusadaComMovimentacao) {
    AbreMenu("mamEntregadores");
    auto* j = EsperaJanela<TfrmEntregadores>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Cadastro de Entregadores");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesEntr")) << NomeFoco().toStdString();
    Digita("joão motoboy");
    Tecla(Qt::Key_Return);
    Digita("rua um");
    SalvaTela(j, "logistica/entregadores.png");
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The row is awaited, not read at once; on a timeout the last message is printed to tell why
    // nothing was saved.
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Entregadores").toInt() == 1; })) << UltimaMensagem().toStdString();
    // The lower-case typing is stored in capitals, accent included. Code 1 and the active flag S
    // were not typed by the test.
    EXPECT_EQ(ValorSQL("Select CodEntr || '|' || DesEntr || '|' || Endereco || '|' || Ativo From Entregadores").toString(),
              QStringLiteral("1|JOÃO MOTOBOY|RUA UM|S"));

    // Named on a run: the database keeps him, and says why.
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status) values (1, 1, Current_Timestamp, 'R')");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodEntr")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    // The yes has to be queued before the key, since the question comes up while the key is being
    // handled.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return UltimaMensagem() == orv::logistica::kMsgEntregadorEmUso; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From Entregadores").toInt(), 1);
}

}  // namespace
