#pragma once
// The turnover table of a product: twelve months of sales and purchases with their bar charts
// (F5 in the product search; also opened by the purchase-order window).
#include <QDialog>
#include <QDate>
#include <memory>

namespace Ui {
class TfrmTabGiro;
}
class QChartView;
class QTableWidget;

namespace orv {

struct TGiroProduto;

class TfrmTabGiro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTabGiro(QWidget* parent = nullptr);
    ~TfrmTabGiro() override;
    int CodProduto = 0;
    QDate Hoje;   // invalid: the clock's date
    // Created the first time and kept; the content is rebuilt each time it is shown.
    static void MostraGiro(int CodPro, const QString& Descricao, QWidget* parent = nullptr);
    void Preenche(const TGiroProduto& g);
    Ui::TfrmTabGiro* ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TfrmTabGiro> m_ui;
    QChartView* m_chtGiro = nullptr;
    QChartView* m_chtCompras = nullptr;
};

}  // namespace orv
