#pragma once
// "Entrada quantitativa": the stock count window over TContagem.
#include "catalog/pesquisa/EntradaQuantitativa.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmEntradaQuantitativa;
}

namespace orv {

class TfrmEntradaQuantitativa : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEntradaQuantitativa(QWidget* parent = nullptr);
    ~TfrmEntradaQuantitativa() override;

    void spbFiltrarClick();
    void LeituraColetor(const QString& arquivo);   // "Leitura de Coletor" with the file chosen
    void spbArquivoCodBarrasClick();
    void spbRelConferenciaClick();
    void bitConfirmaClick();
    void bitLimpaClick();
    // Enter in the grid: the lock test and the quantity edits.
    void EscolheLinha();
    void Grava(bool acrescentar);
    void Localiza(bool referenciaInterna);

    TContagem& Contagem() { return m_contagem; }
    Ui::TfrmEntradaQuantitativa* ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraGrade();
    void ModoColetor(bool coletor);
    int LinhaAtual() const;
    std::unique_ptr<Ui::TfrmEntradaQuantitativa> m_ui;
    TContagem m_contagem;
};

extern TfrmEntradaQuantitativa* frmEntradaQuantitativa;

}  // namespace orv
