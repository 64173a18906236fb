#pragma once
// "Arquivo Serasa": the business customers' instalments of a period listed (open ones to choose,
// paid ones that go by themselves), the credit bureau's file written from them, and the bureau's
// conciliation file answered.
#include "exchange/serasa/ArquivoSerasa.h"

#include <QWidget>

namespace Ui {
class TfrmArquivoSerasa;
}

class TfrmArquivoSerasa : public QWidget {
    Q_OBJECT
public:
    explicit TfrmArquivoSerasa(QWidget* parent = nullptr);
    ~TfrmArquivoSerasa() override;

    void btnFiltrarClick();
    void btnLimparClick();
    void btnGerarClick();
    void btnConciliarClick();
    void Marca(int linha);
    const QList<orv::serasa::TTituloSerasa>& Abertas() const { return m_abertas; }
    Ui::TfrmArquivoSerasa* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CarregaFinalizadoras();
    void MostraListas();
    orv::serasa::TFiltroSerasa Filtro() const;
    QList<orv::serasa::TTituloSerasa> m_abertas, m_pagas;
    orv::serasa::TFiltroSerasa m_filtro;  // of the lists shown
};

extern TfrmArquivoSerasa* frmArquivoSerasa;
