/*
 * Declares the window that builds a TFiltroContEst from its widgets and plugs its checks and its
 * printing into the base report window.
 */
#pragma once
// The stock count sheet with the user's sort order and the movement layout.
#include "reports/stock/RelContEst.h"
#include "foundation/windows/RelatorioBase.h"

class QListWidget;

namespace Ui {
class TfrmRelContEst;
}

class TfrmRelContEst : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelContEst(QWidget* parent = nullptr);
    ~TfrmRelContEst() override;
    // Reads the widgets as they stand and changes none.
    orv::relatorios::estoque::TFiltroContEst Filtro() const;
    // Owned by the window; the destructor deletes it.
    Ui::TfrmRelContEst* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void TrocaTipo();
    void Move(QListWidget* de, QListWidget* para, bool recusaRepetido);
};

extern TfrmRelContEst* frmRelContEst;
