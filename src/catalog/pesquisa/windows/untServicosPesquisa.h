#pragma once
// The two services tabs of the product search: registry services ("F8 - Serviços") and outsourced
// services ("F9 - Serviços terceirizados"). In mode "VENDA" a confirmed line goes into the
// terminal's open quote (created by the first line when there is none) in one transaction and is
// handed to the terminal through TTerminalPesquisa; elsewhere the tab only lists services.
#include "catalog/pesquisa/ServicosPesquisa.h"

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace Ui {
class TfraServicos;
class TfraServicosTerc;
}  // namespace Ui

namespace orv {

class TfrmPesquisaProduto;

class TPainelServicos : public QObject {
    Q_OBJECT
public:
    TPainelServicos(TfrmPesquisaProduto* janela, QWidget* tabServicos, QWidget* tabTerceirizados);
    ~TPainelServicos() override;

    Ui::TfraServicos* ui() const { return m_ui; }
    Ui::TfraServicosTerc* uiTerc() const { return m_uiTerc; }

    // "&Pesquisar - F4" of the services tab.
    void Pesquisa();
    // Opening on one line (EditaServico / EditaServicoTerc of the window).
    void AbreEdicao();
    void bitOkClick();
    void btnConfirmarTercClick();
    // The whole window's fields ("&Limpar" of the line and of the outsourced tab).
    void LimpaTudo();
    void LimpaCriterios();

    double DescontoMaximo = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MudouLinha();
    void CalculaTotal();
    bool SaiValor();
    void SaiDesconto(QLineEdit* campo);
    // A percent above the service's maximum, once per value, by a supervisor; refused: both zeroed.
    bool AutorizaDesconto();
    bool BuscaAplicador(QLineEdit* codigo, QLineEdit* nome);
    void BuscaAplicadorPorNome(QLineEdit* codigo, QLineEdit* nome, QLineEdit* proximo);
    void BuscaDescricaoPorNome();
    void BuscaModeloPorNome();
    void BuscaFornecedorPorNome();
    bool ResolveFornecedor();
    double Numero(const QLineEdit* e) const;
    std::optional<int> Inteiro(const QLineEdit* e) const;
    QDate Data(const QLineEdit* e) const;
    const TServicoEncontrado* Atual() const;
    void Grava(const TLinhaServico& l, bool terceirizado);

    TfrmPesquisaProduto* m_janela;
    Ui::TfraServicos* m_ui;
    Ui::TfraServicosTerc* m_uiTerc;
    QList<TServicoEncontrado> m_encontrados;
    QString m_valorAnterior;   // text of a discount field when it received the focus
    double m_percAutorizado = -1;
};

}  // namespace orv
