/*
 * Declares two separate QWidget windows that each override key handling and keep a public pointer
 * to their generated form. Their search-field pointers are private and start out null. TCampoBusca
 * and the Ui classes are only forward-declared, so code that includes this header does not pull in
 * their definitions.
 */
#pragma once
// The cheque report and the cost-unit ledger report: their filters, printed with preview.
#include <QWidget>

namespace orv::bancos {
class TCampoBusca;
}

namespace Ui {
class TfrmRelCheques;
class TfrmRelLancUC;
}

class TfrmRelCheques : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelCheques(QWidget* parent = nullptr);
    ~TfrmRelCheques() override;
    Ui::TfrmRelCheques* ui;
    void Limpar();
    void Imprimir();

protected:
    void keyPressEvent(class QKeyEvent* e) override;

private:
    orv::bancos::TCampoBusca* m_cliente = nullptr;
    orv::bancos::TCampoBusca* m_fornecedor = nullptr;
};

class TfrmRelLancUC : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelLancUC(QWidget* parent = nullptr);
    ~TfrmRelLancUC() override;
    Ui::TfrmRelLancUC* ui;
    void Imprimir();

protected:
    void keyPressEvent(class QKeyEvent* e) override;

private:
    orv::bancos::TCampoBusca* m_unidade = nullptr;
    orv::bancos::TCampoBusca* m_grupo = nullptr;
    orv::bancos::TCampoBusca* m_conta = nullptr;
};

extern TfrmRelCheques* frmRelCheques;
extern TfrmRelLancUC* frmRelLancUC;
