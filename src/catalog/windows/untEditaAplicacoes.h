#pragma once
// The dialog that adds and changes a product's or a service's vehicle applications.
#include <QDialog>
#include <QTableWidget>
#include <functional>

namespace Ui {
class TfrmEditaAplicacoes;
}

class TfrmEditaAplicacoes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaAplicacoes(QWidget* parent = nullptr);
    ~TfrmEditaAplicacoes() override;

    // Set by the owner before showing.
    QString Modo;        // "I" adds (several in a row), "A" changes CodAplic
    QString CodAplic;
    QString CodPro;
    QString CodServico;
    QString Origem;      // "P" product window; anything else the services window
    QTableWidget* stgAplicacoes = nullptr;   // the owner's grid
    std::function<void()> CarregaAplicacoes;  // the owner's reload

    Ui::TfrmEditaAplicacoes* ui;

public slots:
    void bitConfirmarClick();
    void bitCancelaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool BuscaModeloPorCodigo();
    void BuscaModeloPorNome();
    void Limpa();
};
