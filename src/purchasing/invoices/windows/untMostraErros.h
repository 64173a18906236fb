#pragma once
// "Erros encontrados": the differences between the totals typed from the paper and what the stored
// items give, before a purchase invoice is closed. "&Fechar" goes on with the closing (only where
// the shop allows it or a supervisor authorised this invoice), "&Cancelar" and Esc stop it.
#include "purchasing/invoices/FechamentoNF.h"

#include <QDialog>

namespace Ui {
class TfrmMostraErros;
}

class TfrmMostraErros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMostraErros(QWidget* parent = nullptr);
    ~TfrmMostraErros() override;
    void Mostra(const QVector<orv::TDiferencaNF>& diferencas, bool podeFechar);
    Ui::TfrmMostraErros* ui;
};

namespace orv {
// True without a window when there is no difference; otherwise the window decides ("&Fechar").
bool MostraErros(const QVector<TDiferencaNF>& diferencas, bool podeFechar, QWidget* pai = nullptr);
}  // namespace orv
