#pragma once
// "Relatório resumo de entrada de notas fiscais": what the closings did to each product, by
// supplier, invoice and dates.
#include "purchasing/invoices/ImpressaoNota.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelResEntrada;
}

class TfrmRelResEntrada : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelResEntrada(QWidget* parent = nullptr);
    ~TfrmRelResEntrada() override;
    orv::TFiltroResumoEntrada Filtro() const;
    Ui::TfrmRelResEntrada* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelResEntrada* frmRelResEntrada;

namespace orv {
// The entry summary in the preview (opened on page 1 while the rest is laid out); an error is
// shown as "Erro ao gerar relatório!" with its text. Also printed after a closing.
void MostraResumoEntrada(const TFiltroResumoEntrada& f);
}  // namespace orv
