#pragma once
// The audit window: filters the audit lines by period, user, module and keywords and shows the
// text of the selected line.
#include "foundation/Auditoria.h"

#include <QWidget>

namespace Ui {
class TfrmAuditoria;
}

class TfrmAuditoria : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAuditoria(QWidget* parent = nullptr);
    ~TfrmAuditoria() override;
    Ui::TfrmAuditoria* ui;

public slots:
    void bitFiltrarClick();
    void bitLimparClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QList<orv::TLinhaAuditoria> m_linhas;
};

extern TfrmAuditoria* frmAuditoria;
