#pragma once
// "Publica cotação": a purchase order published to suppliers for their electronic quotation, one
// supplier or a quotation group at a time, with the quotation e-mail; resend, close and reopen.
// Opened modally by the purchase-order window. purchasing/orders decides and writes: the stored
// state of the order's quotations, not the label shown, decides whether a publication may go on.
#include "purchasing/orders/CotacaoEletronica.h"

#include <QDialog>
#include <vector>

namespace Ui {
class TfrmPublicacotacao;
}

class TfrmPublicacotacao : public QDialog {
    Q_OBJECT
public:
    TfrmPublicacotacao(int codPedCompra, const QString& observacao, QWidget* parent = nullptr);
    ~TfrmPublicacotacao() override;

    void CarregaPublicados();
    void btnIncluirClick();
    void btnEnviarEmailClick();
    void btnFinalizarClick();
    void btnReabrirClick();
    void btnConsultarAncoraClick();
    const std::vector<orv::compras::TPublicado>& Publicados() const { return m_publicados; }
    Ui::TfrmPublicacotacao* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool LocalizaFornecedor();
    bool LocalizaGrupo();
    void MudaStatus(bool finalizar);
    bool Finalizada() const;
    const orv::compras::TPublicado* Escolhido() const;

    int m_codPedCompra = 0;
    QString m_observacao;
    std::vector<orv::compras::TPublicado> m_publicados;
};
