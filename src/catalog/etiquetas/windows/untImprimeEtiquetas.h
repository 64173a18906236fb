#pragma once
// "Impressão de etiquetas": picks a label model, builds its filters and order, accumulates the
// records of several searches with their copies, and prints the sheets through the report output.
// The receivables open it with their customers (OcultaFiltros, then CarregaRegistros).
#include "catalog/etiquetas/ImpressaoEtiquetas.h"

#include <QWidget>

namespace Ui {
class TfrmImprimeEtiquetas;
}
class QLineEdit;

class TfrmImprimeEtiquetas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmImprimeEtiquetas(QWidget* parent = nullptr);
    ~TfrmImprimeEtiquetas() override;

    // Loads a model as when chosen in the lookup; false (after a message) when it cannot be used.
    bool dbleDescEtiquetaSelect(int codigo);
    void btnPesquisarClick();
    void btnLimparClick();
    void btnConfirmarClick();
    // Collection letters: hides the filters and the search; then the customers by code.
    void OcultaFiltros();
    void CarregaRegistros(const QList<int>& codigosClientes);
    // The page built for the current list (what "&Imprimir" sends).
    orv::TRelatorioGrafico Folhas() const;
    QList<orv::TRegistroEtiqueta> Registros() const;

    Ui::TfrmImprimeEtiquetas* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AcrescentaRegistros(const QList<orv::TRegistroEtiqueta>& regs);
    void AtualizaQtde();
    void AtualizaEstado();
    std::optional<orv::TModeloEtiqueta> m_modelo;
    QVector<orv::TTipoColuna> m_tipos;
    struct TLinhaFiltro {
        int Campo;
        QLineEdit* De;
        QLineEdit* Ate;  // kind 2 only
    };
    QList<TLinhaFiltro> m_filtros;
};

extern TfrmImprimeEtiquetas* frmImprimeEtiquetas;
