#pragma once
// The warranty window: one claim at a time, loaded by its number or the search, registered without
// an order ("Garantia avulsa"), its product and shipment data edited, cancelled, exchanged,
// finished, its order's receivable settled, and its claim sheet printed.
#include "logistics/garantias/Garantias.h"

#include <QWidget>
#include <optional>

namespace Ui {
class TfrmGarantias;
}

class TfrmGarantias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGarantias(QWidget* parent = nullptr);
    ~TfrmGarantias() override;

    Ui::TfrmGarantias* ui;
    std::optional<orv::garantias::TGarantia> Garantia;   // the claim shown
    orv::garantias::TModoGarantia Modo = orv::garantias::TModoGarantia::Nenhum;
    orv::garantias::TDireitosGarantia Direitos;

    // Shows the claim (nothing when it no longer exists: the window is cleared).
    bool Carrega(int codGarantia);
    void btnPesquisarClick();
    void btnGarantiaAvulsaClick();
    void btnDadosProdutoClick();
    void btnFinanceiroClick();
    void btnTrocaClick();
    void btnDadosEnvioClick();
    void btnFinalizarClick();
    void btnCancelarClick();
    void btnPedGarantiaClick();
    void btnSalvarClick();
    void btnLimparClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Mostra();
    void AtualizaBotoes();
    void AbreCampos();
    void Recarrega();
    // A refusal of the logic: the message, the focus on its field; a claim changed elsewhere is reloaded.
    void Recusa(const orv::EOrvalis& e);
    int m_codProNovo = 0;
};

extern TfrmGarantias* frmGarantias;
