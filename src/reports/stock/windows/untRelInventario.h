#pragma once
// The stock inventory window: filters, unit price, header modes, the starting page, sort keys and
// the optional columns; the book through the text printer and the workbook for the spreadsheet.
#include "reports/stock/RelInventario.h"
#include "foundation/windows/RelatorioBase.h"

class QListWidget;

namespace Ui {
class TfrmRelInventario;
}

class TfrmRelInventario : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelInventario(QWidget* parent = nullptr);
    ~TfrmRelInventario() override;
    orv::relatorios::estoque::TFiltroInventario Filtro() const;
    void Exportar();
    Ui::TfrmRelInventario* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void TrocaCabecalho();
    void Move(QListWidget* de, QListWidget* para, bool recusaRepetido);
};

extern TfrmRelInventario* frmRelInventario;
