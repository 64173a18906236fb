#pragma once
// "Cotações" of a purchase order: one supplier's prices for the order's items, typed or read from
// the spreadsheet the supplier filled in, opened modally by the purchase-order window. What it knows
// of the order it asks the order window for when it needs it (`itens`); its writes go through
// purchasing/orders, header and rows in one transaction.
#include "purchasing/orders/Cotacoes.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QDialog>
#include <functional>
#include <vector>

namespace Ui {
class TfrmCotacao;
}
class QTableWidgetItem;

class TfrmCotacao : public QDialog {
    Q_OBJECT
public:
    using TLeItens = std::function<std::vector<orv::compras::TItemPedidoCompra>()>;
    TfrmCotacao(int codPedCompra, TLeItens itens, std::function<void()> aposComparar, QWidget* parent = nullptr);
    ~TfrmCotacao() override;

    QString Modo;
    const std::vector<orv::compras::TLinhaCotacao>& Linhas() const { return m_linhas; }

    void btnModoClick(const QString& modo);
    void btnConfirmarClick();
    void btnExportarClick();
    void btnImportarClick();
    void btnCompararClick();
    void EscolheFornecedor();
    void btnImprimirClick();
    void OrcamentoCorrenteClick();
    void MenorOrcamentoClick();
    void ItensMaisBaratosClick();
    // The order's number, date and note for the quotation form, read when it prints.
    std::function<orv::compras::TPedidoCompra()> LePedido;
    Ui::TfrmCotacao* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CarregaGradeCotacao();
    void MostraGrade();
    void MostraLinha(int l);
    void LinhaEditada(QTableWidgetItem* item);
    void SaiPercentual(QLineEdit* perc, QLineEdit* valor);
    void SaiValor(QLineEdit* valor, QLineEdit* perc);
    void AtualizaTotal();
    void EscolheCondicao();
    double Valor(const QLineEdit* e) const;
    void PoeValor(QLineEdit* e, double v);

    int m_codPedCompra = 0;
    TLeItens m_itensPedido;
    std::function<void()> m_aposComparar;
    QString m_base;
    std::vector<orv::compras::TLinhaCotacao> m_linhas;
    std::vector<orv::compras::TItemPedidoCompra> m_itens;
    std::optional<orv::compras::TCotacao> m_carregada;
    bool m_mostrando = false;
};
