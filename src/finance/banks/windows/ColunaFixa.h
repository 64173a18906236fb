#pragma once
// The first column of a grid kept at the left while the others scroll: a second view of the same
// model, selection and rows laid over the grid's first column, so that a wide table is still read
// against the row's key.
//
//   new TColunaFixa(ui->grdComparativo);   // owned by the grid
#include <QObject>
#include <QPointer>

class QTableView;

namespace orv::bancos {

class TColunaFixa : public QObject {
public:
    explicit TColunaFixa(QTableView* grade);
    // The view over the first column (object name: the grid's plus "Fixa").
    QTableView* Vista() const { return m_fixa; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Ajusta();
    void EscondeOutras();

    QPointer<QTableView> m_grade;
    QPointer<QTableView> m_fixa;
};

}  // namespace orv::bancos
