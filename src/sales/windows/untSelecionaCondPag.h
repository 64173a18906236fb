#pragma once
// "Seleciona condição de pagamento": the conditions allowed for the quote's payment form, each with
// the preview of its instalments for the quote's amount.
#include "sales/TerminalVendas.h"

#include <QDialog>

namespace Ui {
class TfrmSelecionaCondPag;
}

class TfrmSelecionaCondPag : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaCondPag(QWidget* parent = nullptr);
    ~TfrmSelecionaCondPag() override;
    void Carrega(const QDate& data, int codCondPag, std::optional<int> codFinal, double valor);
    QString Resultado;
    Ui::TfrmSelecionaCondPag* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraPrevia();
    void Confirma();
    QVector<orv::vendas::TCondicaoLista> m_condicoes;
    QDate m_data;
    double m_valor = 0;
};

// Data: the quote's date as shown; CodCondPag: the current condition or -1; the chosen code as text
// ("" for a quote without condition whose choice was cancelled).
void SelecionaCondPag(const QString& Data, int CodCondPag, std::optional<int> CodFinal, QString& Resultado, double Valor,
                      QWidget* pai = nullptr);
