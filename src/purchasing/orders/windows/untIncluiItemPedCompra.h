#pragma once
// "Insere item de Pedido de Compra": one item of the current purchase order, new ("I") or changed
// ("A"), a registered product or one not registered yet. The dialog checks what was typed, asks
// the overwrite question before anything is written, and writes through purchasing/orders; the
// order window then reloads its items from the stored rows.
#include "purchasing/orders/PedidosCompra.h"

#include <QDialog>

namespace Ui {
class TfrmIncluiItemPedCompra;
}
class TDBZLookUpEdit;

class TfrmIncluiItemPedCompra : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIncluiItemPedCompra(QWidget* parent = nullptr);
    ~TfrmIncluiItemPedCompra() override;

    // Before showing: the mode, the order, and for a known product its texts and proposals.
    void Prepara(const QString& modo, int codPedCompra);
    void PreencheProduto(const orv::compras::TProdutoItem& p, double qtde, double custo, const QString& alternativo);
    void btnConfirmarClick();
    bool Gravou() const { return m_gravou; }
    QString Modo() const { return m_modo; }
    Ui::TfrmIncluiItemPedCompra* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Localiza(orv::compras::TCampoProduto campo, const QString& texto);
    // Enter or F4 on one of the five product fields: its look-up, the list when several match.
    void BuscaProduto(TDBZLookUpEdit* edit);
    orv::compras::TCampoProduto CampoDe(const QObject* o) const;
    void NaoCadastradoMudou(bool marcado);
    void LimpaProduto();

    QString m_modo = QStringLiteral("I");
    int m_codPedCompra = 0;
    int m_codPro = 0;
    bool m_temProduto = false;
    bool m_gravou = false;
    QString m_escolhido;   // the code the look-up gave
    bool m_buscando = false;
};
