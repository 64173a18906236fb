#pragma once
// "Relatório comissão por grupo": the period and seller filters, and the discount bands of this
// computer kept in "comissaogrupo.xml" (added in the editor, deleted, rates and limits changed in
// the grid, each change written to the file at once, so what the grid shows is what prints).
#include "reports/sales/RelComissaoGrupo.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelComissaoPorGrupo;
}

class TfrmRelComissaoPorGrupo : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelComissaoPorGrupo(QWidget* parent = nullptr);
    ~TfrmRelComissaoPorGrupo() override;
    orv::relatorios::comissaogrupo::TFiltrosComissaoGrupo Filtros() const;
    const QList<orv::relatorios::comissaogrupo::TFaixa>& Faixas() const { return m_faixas; }
    Ui::TfrmRelComissaoPorGrupo* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void MostraFaixas();
    void Incluir();
    void Confirma();
    void Excluir();
    void AlteraNaGrade(int linha, int coluna);
    bool Grava(const QList<orv::relatorios::comissaogrupo::TFaixa>& faixas);
    QList<orv::relatorios::comissaogrupo::TFaixa> m_faixas;
    bool m_arquivoRecusado = false;
    bool m_mostrando = false;
};

extern TfrmRelComissaoPorGrupo* frmRelComissaoPorGrupo;
