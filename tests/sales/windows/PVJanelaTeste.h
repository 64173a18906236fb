#pragma once
// Window tests that start from a closed order in the order window.
#include "sales/windows/untPV.h"
#include "support/JanelaTeste.h"

namespace orvteste {

class PedidoAbertoJanelaDb : public JanelaPrincipalDb {
protected:
    // The order window opened by its menu entry and the order typed into its number and loaded.
    TfrmPV* AbrePedidoPV(int codPed) {
        AbreMenu(QStringLiteral("mamPedidos"));
        TfrmPV* f = EsperaJanela<TfrmPV>();
        if (!f) return nullptr;
        EXPECT_TRUE(EsperaFoco(QStringLiteral("mseCodCli")));
        EXPECT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "dbleCodPed")));
        EXPECT_TRUE(EsperaFoco(QStringLiteral("dbleCodPed")));
        Digita(QString::number(codPed));
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Espera([&] { return f->Carregado && f->Pedido.CodPed == codPed; })) << dialogos.Textos().join("|").toStdString();
        return f;
    }
};

}  // namespace orvteste
