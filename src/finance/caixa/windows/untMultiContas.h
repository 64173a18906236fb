#pragma once
// The two selection windows of several instalments at once: receivables (TfrmMultiContas, from
// the receipts page's "Recebimento múltiplo") and payables (TfrmMultiPagto, from the payments
// page's "Pagamento múltiplo"). They write nothing: the cashier filters, marks and confirms, and
// the terminal takes the hand-over (Entrega) into its own confirm.
#include "finance/caixa/Multiplos.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TfrmMultiContas;
}  // namespace Ui
class QLineEdit;
class QTableWidget;
class QCheckBox;
class QLabel;
class TListasCaixa;

// What both windows share; the controls are found by their names.
class TSelecaoMultiplaBase : public QDialog {
    Q_OBJECT
public:
    explicit TSelecaoMultiplaBase(bool receber, QWidget* parent = nullptr);
    // The filter's person (customer or supplier) as the page had it.
    void DefinePessoa(const QString& codigo, const QString& nome);
    const std::optional<orv::caixa::TEntregaMultipla>& Entrega() const { return m_entrega; }
    const orv::caixa::TSelecaoContas& Selecao() const { return m_selecao; }

protected:
    void Liga();   // after setupUi
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void btnFiltrarClick();
    void btnLimparClick();
    void btnConfirmarClick();
    void chbTodosClick();
    void Alterna();
    void Desdobra();
    void MostraGrade();
    void AtualizaTotal();
    void PessoaDigitada();
    void FinalizadoraDigitada();
    QLineEdit* Edit(const char* nome) const;

    bool m_receber;
    orv::caixa::TSelecaoContas m_selecao;
    std::optional<orv::caixa::TEntregaMultipla> m_entrega;
    QTableWidget* m_grade = nullptr;
    TListasCaixa* m_listas = nullptr;   // the person's and the payment form's lists
};

class TfrmMultiContas : public TSelecaoMultiplaBase {
    Q_OBJECT
public:
    explicit TfrmMultiContas(QWidget* parent = nullptr);
    ~TfrmMultiContas() override;

private:
    std::unique_ptr<Ui::TfrmMultiContas> ui;
};


extern TfrmMultiContas* frmMultiContas;
