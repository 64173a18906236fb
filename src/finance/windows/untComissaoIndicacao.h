#pragma once
// "Comissão por indicação de venda": the sales a referring customer brought in a period, with the
// returns and cancellations that take the commission back; the marked rows become a customer
// credit of the indicator, and the rows used are marked so none is counted twice.
#include "finance/registros/ComissaoIndicacao.h"

#include <QWidget>

namespace Ui {
class TfrmComissaoIndicacao;
}

class TfrmComissaoIndicacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmComissaoIndicacao(QWidget* parent = nullptr);
    ~TfrmComissaoIndicacao() override;

    void btnPesquisarClick();
    void btnLimparClick();
    void btnConfirmarClick();
    void Imprime(bool analitico);
    // Toggles the mark of a row and shows the new total.
    void Marca(int linha);
    const QVector<orv::financeiro::TLinhaComissao>& Linhas() const { return m_linhas; }
    Ui::TfrmComissaoIndicacao* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool BuscaIndicador();
    void MostraLista();
    void SomaMarcados();
    QVector<orv::financeiro::TLinhaComissao> m_linhas;
    QDate m_ini, m_fim;
};

extern TfrmComissaoIndicacao* frmComissaoIndicacao;
