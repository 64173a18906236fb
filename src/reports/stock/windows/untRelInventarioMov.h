#pragma once
// "Relatório de inventário e movimentação": the inventory date and the movement period; "&Filtrar"
// builds the set shown in the grid, the pages below list the documents behind the current row,
// "&Imprimir" prints the set and "Excel" saves the grid as a workbook.
#include "reports/stock/RelInventarioMov.h"
#include "foundation/windows/RelatorioBase.h"

#include <QAbstractTableModel>

namespace Ui {
class TfrmRelInventarioMov;
}

namespace orv::relatorios::estoque {

// The grid's rows: numbers as numbers for sorting and export, shown with two decimals.
class TModeloInventarioMov : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Define(QVector<TLinhaInventarioMov> linhas);
    const QVector<TLinhaInventarioMov>& Linhas() const { return m_linhas; }
    int rowCount(const QModelIndex& = {}) const override { return int(m_linhas.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 10; }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role) const override;

private:
    QVector<TLinhaInventarioMov> m_linhas;
};

class TModeloDetalheMov : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Define(TDetalheMov d);
    int rowCount(const QModelIndex& = {}) const override { return int(m_d.Linhas.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(m_d.Titulos.size()); }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role) const override;

private:
    TDetalheMov m_d;
};

}  // namespace orv::relatorios::estoque

class TfrmRelInventarioMov : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelInventarioMov(QWidget* parent = nullptr);
    ~TfrmRelInventarioMov() override;
    Ui::TfrmRelInventarioMov* ui;
    orv::relatorios::estoque::TModeloInventarioMov* Modelo() const { return m_modelo; }
    orv::relatorios::estoque::TModeloDetalheMov* Detalhe() const { return m_detalhe; }

protected:
    void ImprimeRelatorio() override;

private:
    void Filtrar();
    void Constroi();
    void Limpar();
    void Excel();
    void CarregaDetalhe();
    bool Periodo(orv::relatorios::estoque::TPeriodoInventarioMov& p);
    void Status(const QString& t);
    orv::relatorios::estoque::TModeloInventarioMov* m_modelo;
    orv::relatorios::estoque::TModeloDetalheMov* m_detalhe;
    orv::relatorios::estoque::TPeriodoInventarioMov m_periodo;
};

extern TfrmRelInventarioMov* frmRelInventarioMov;
