#pragma once
// The three stock-level windows share their filters and their print step; each has its own form
// (.ui) with the controls its list offers, found here by name once the form is set up.
#include "reports/RelEstoque.h"
#include "foundation/windows/RelatorioBase.h"

class QCheckBox;
class TDBZLookUpEdit;

namespace orv::relatorios {

class TJanelaNivelEstoque : public TfrmRelatorio {
public:
    explicit TJanelaNivelEstoque(TNivelEstoque nivel, QWidget* parent = nullptr);
    TFiltroEstoque Filtro() const;

protected:
    // After the form's setupUi: finds the controls and sets them up.
    void Monta();
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    TNivelEstoque m_nivel;
    QLineEdit *m_codFabr = nullptr, *m_codDescPro = nullptr, *m_codGrupo = nullptr, *m_codSubGru = nullptr, *m_curva = nullptr;
    TDBZLookUpEdit *m_desFabr = nullptr, *m_descDescPro = nullptr, *m_descGru = nullptr, *m_descSubGru = nullptr;
    QCheckBox *m_inativo = nullptr, *m_referenciaInterna = nullptr;
    QGroupBox *m_tipo = nullptr, *m_ordem = nullptr;
};

}  // namespace orv::relatorios
