#pragma once
// "Precificação de produtos": a pricing run built from a sales period, its new margins and prices
// with their totals, saved, applied to the products and reverted.
#include "purchasing/orders/Precificacao.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmPrecificacao;
}

namespace orv {

class TfrmPrecificacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrecificacao(QWidget* parent = nullptr);
    ~TfrmPrecificacao() override;
    Ui::TfrmPrecificacao* ui() const { return m_ui.get(); }

    void DefineModo(const QString& modo);
    void Limpar();
    void Inclusao();
    void AbreNumero();
    void EditaItem();
    void MargemFiltrados();
    void LocalizaProduto();
    void Salvar();
    void Aplicar();
    void Reverter();
    void Excel();
    const compras::TPrecificacao& Atual() const { return m_run; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Mostra();
    void MostraLinha(int r);
    void CalculaTotais();
    void AplicaFiltro();
    void AtualizaBotoes();
    QList<int> Visiveis() const;
    std::unique_ptr<Ui::TfrmPrecificacao> m_ui;
    compras::TPrecificacao m_run;
    compras::TTotaisPrecificacao m_totais;
    bool m_temRun = false;
    bool m_alterado = false;
    QString m_modo = QStringLiteral("P");
    bool m_pe1 = false, m_pe2 = false, m_pe3 = false;
    bool m_permissoes = false;
};

extern TfrmPrecificacao* frmPrecificacao;

}  // namespace orv
