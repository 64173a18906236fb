#pragma once
// Registry window of the product compositions (kits) and its item dialog.
#include "catalog/Servicos.h"

#include <QDialog>
#include <QMainWindow>
#include <functional>

namespace Ui {
class TfrmComposicao;
}
class TDBZList;

class TfrmComposicao : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmComposicao(QWidget* parent = nullptr);
    ~TfrmComposicao() override;

    QString Modo;            // "I", "A", "E", "P" or empty
    QString ModoEscolhido;   // the mode of the last operation button
    TDBZList* dblLista = nullptr;
    Ui::TfrmComposicao* ui;

    // Reloads the items grid and the price of the composition in the code field.
    void CarregaItens();

public slots:
    void btnConfirmarClick();
    void btnLimparClick();
    void btnListarClick();
    void btnIncluirItemClick();
    void btnAlterarItemClick();
    void btnExcluirItemClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Operacao(const QString& modo);
    bool CarregaComposicao(const QString& codigo);
    void BuscaPorNome();
    bool Valida();
    bool GravaCabecalho();
    void HabilitaItens(bool sim);
    // The composition loaded (or saved by the first item) that Confirmar and the items act on.
    QString m_carregado;
};

extern TfrmComposicao* frmComposicao;
