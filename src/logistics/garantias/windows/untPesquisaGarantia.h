#pragma once
// The claim search: filters, the claims found, and the one chosen for the warranty window. A
// search that finds exactly one claim chooses it at once.
#include "logistics/garantias/Garantias.h"

#include <QDialog>
#include <optional>

namespace Ui {
class TfrmPesquisaGarantia;
}

class TfrmPesquisaGarantia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaGarantia(QWidget* parent = nullptr);
    ~TfrmPesquisaGarantia() override;
    Ui::TfrmPesquisaGarantia* ui;
    std::optional<int> Escolhida;
    void btnPesquisarClick();
    void btnLimparClick();
    void btnConfirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QVector<orv::garantias::TLinhaPesquisa> m_linhas;
};
