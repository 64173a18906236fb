#pragma once
// "Forma de pagamento": how a closed order's amount is paid over one to three payment forms. The
// closing asks for the split before its transaction opens and writes the rows inside it
// (orv::vendas::GravaFormaPagamento), so no row stays locked while the seller types.
//
//   const auto linhas = FormaPagamentoPedido(cfg.FormaPagTV, t.CodFinal, t.NomeFinal, t.ValorLiquido(), this);
//   ... TTransacao ... GravaFormaPagamento(codPed, linhas) ... Confirma();
#include "sales/RegrasVenda.h"

#include <QDialog>
#include <optional>

namespace Ui {
class TfrmFormaPagto;
}
class QLineEdit;

class TfrmFormaPagto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFormaPagto(QWidget* parent = nullptr);
    ~TfrmFormaPagto() override;

    // Line 1 starts with the quote's payment form and the whole net value.
    void Prepara(std::optional<int> codFinal, const QString& nomeFinal, double valorLiquido);
    // The typed lines (a line without a code is not used).
    QVector<orv::vendas::TLinhaFormaPag> Linhas() const;
    Ui::TfrmFormaPagto* ui;

    // The split ends only by confirming: no close box, no cancel, no Esc.
    void reject() override {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Confirma();
    void AtualizaTotal();
    bool BuscaFinalizadora(int linha);
    QLineEdit* Codigo(int linha) const;
    QLineEdit* Nome(int linha) const;
    QLineEdit* Valor(int linha) const;
    double m_valorLiquido = 0;
};

// The FORMAPAG rows of an order for CONFIG.FORMAPAGTV `modo`: 1 none, 2 the lines typed in the
// split window (shown modally until a valid split is confirmed), anything else one row with the
// quote's payment form and the net value, without a window.
QVector<orv::vendas::TLinhaFormaPag> FormaPagamentoPedido(int modo, std::optional<int> codFinal, const QString& nomeFinal,
                                                         double valorLiquido, QWidget* pai = nullptr);
