#pragma once
// "Demonstração do resultado do exercício": the month's statement generated, stored, shown and
// printed; the fixed and variable expenses behind it with their listing; and the stored months side
// by side with their total, exported to a spreadsheet.
#include "finance/banks/DemonstrativoResultado.h"

#include <QWidget>

namespace Ui {
class TfrmRelDRE;
}
class QTableWidget;

class TfrmRelDRE : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelDRE(QWidget* parent = nullptr);
    ~TfrmRelDRE() override;
    Ui::TfrmRelDRE* ui;

    void Gerar();
    void Buscar();
    void Limpar();
    void Imprimir();
    void ImprimirDespesas(bool fixas);
    void BuscarComparativo();
    void ExportarExcel();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(class QKeyEvent* e) override;

private:
    std::optional<orv::dre::TPeriodo> PeriodoConferido();
    void Mostra(const orv::dre::TDRE& d);
    void AtualizaDespesas(const orv::dre::TPeriodo& p);
    void MostraLancamentos(bool fixas);
    void ImpostosDoGravado();
    QList<orv::dre::TLinhaDRE> m_linhas;
    QList<orv::dre::TContaDespesa> m_fixas, m_variaveis;
    std::optional<orv::dre::TPeriodo> m_periodoDespesas;
    orv::dre::TComparativo m_comparativo;
    bool m_analitico = true;
};

extern TfrmRelDRE* frmRelDRE;
