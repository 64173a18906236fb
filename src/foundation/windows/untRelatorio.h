#pragma once
// The dynamic report window "GRD - <título>": runs a stored report (asking for its parameters) or
// a fixed SELECT given by a registry's "Listar", through the read-only engine; shows the rows in a
// grid with a filter row, column choice and totals, a pivot view, and exports what is shown.
// One window of this class at a time, kept in frmRelatorio.
#include "foundation/ModeloRelatorio.h"
#include "foundation/RelatorioDinamico.h"
#include "foundation/windows/untExibirColunas.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TfrmRelatorio;
}

class TfrmRelatorio : public QWidget {
    Q_OBJECT
public:
    // A window for a stored report; the user runs it with "Carregar".
    static TfrmRelatorio* CreateRelatorio(QWidget* owner, bool EditaSQL, const QString& Conexao, int IdRel);
    // A window that runs the given SELECT at once, without its SQL panel.
    static TfrmRelatorio* CreateSQL(QWidget* owner, bool EditaSQL, const QString& Conexao, const QString& SQL);
    ~TfrmRelatorio() override;

    int IdRel = 0;
    bool PorSQL = false;
    bool Cancelado = false;
    QString Legenda;  // "GRD - " + the report's title
    QList<orv::TParametro> Parametros;
    QList<TColuna> Colunas;
    QList<TColuna> Totais;

    orv::TModeloRelatorio* Dados() const { return m_dados; }
    orv::TFiltroRelatorio* Filtro() const { return m_filtro; }

    void btnCarregarPesquisaClick();
    void btnColunasClick();
    void btnTotaisClick();
    void btnExportarClick();
    void btnExibirSQLClick();
    void btnExibicaoClick();
    // Writes what is shown (grid or pivot) to the file, by its extension; false (with a message) on failure.
    bool Exporta(const QString& arquivo);
    void MontaCubo();

    // What opens an exported file (the system's program); tests replace it.
    static std::function<void(const QString&)>& AbreArquivoExportado();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TfrmRelatorio(QWidget* owner, bool EditaSQL, const QString& Conexao);
    void AplicaColunas();
    void AplicaTotais();
    void AjustaRodape();
    bool PaginaCubo() const;
    Ui::TfrmRelatorio* ui;
    QString m_conexao;
    orv::TModeloRelatorio* m_dados;
    orv::TFiltroRelatorio* m_filtro;
    orv::TCubo m_cubo;
};

extern TfrmRelatorio* frmRelatorio;
