#pragma once
// "Edição de Itens da Ordem de Compra": one item of the order to a supplier loaded in the order
// window, new ("I") or changed ("A"): a registered product, or one not registered ("Não
// Cadastrado") described by its own texts. Writes through purchasing/orders, which decides the
// approval of an approved order in the same transaction.
#include "purchasing/orders/OrdensCompra.h"

#include <QDialog>

namespace Ui {
class TfrmEditaItensOrdemCompra;
}

class TfrmEditaItensOrdemCompra : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaItensOrdemCompra(QWidget* parent = nullptr);
    ~TfrmEditaItensOrdemCompra() override;

    // Shows the dialog modally on the order (and, in mode "A", its current item). True when written;
    // `resultado` tells whether the order went back to "Não Aprovada".
    bool EditaItemOrdem(const QString& modo, orv::compras::TOrdemCompra& ordem,
                        const orv::compras::TItemOrdemCompra* atual, bool podeAutorizar,
                        orv::compras::TResultadoOrdem& resultado);
    void btnConfirmarClick();
    void btnLimparClick();
    Ui::TfrmEditaItensOrdemCompra* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void HabilitaProduto(bool habilita);
    void NaoCadastradoMudou(bool marcado);
    void PreencheProduto(const orv::compras::TProdutoOrdem& p);
    void LocalizaProduto();
    void PesquisaF12();

    QString m_modo = QStringLiteral("I");
    orv::compras::TOrdemCompra* m_ordem = nullptr;
    orv::compras::TResultadoOrdem m_resultado;
    bool m_podeAutorizar = false;
    int m_codPro = 0;
    bool m_gravou = false;
};
