#pragma once
// "Ordem de Compra" (module 109; PE1 approves, PE2 "Custo"): orders to suppliers with their items,
// approval, the "Autorização de Fornecimento" print and the PDF e-mailed to the supplier. The window
// gathers input and answers; purchasing/orders decides and writes, each write conditional on the
// state this window loaded, and the item list is read back from the stored rows after every write.
#include "purchasing/orders/ImpressaoOrdemCompra.h"
#include "purchasing/orders/OrdensCompra.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace Ui {
class TfrmOrdemCompra;
}
class QAction;
class TfrmEditaItensOrdemCompra;

class TfrmOrdemCompra : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOrdemCompra(QWidget* parent = nullptr);
    ~TfrmOrdemCompra() override;

    QString Modo;   // "I", "A", "E" or empty
    const std::optional<orv::compras::TOrdemCompra>& Ordem() const { return m_ordem; }
    const std::vector<orv::compras::TItemOrdemCompra>& Itens() const { return m_itens; }
    // The folder "OrdemCompra.pdf" is written to (the program folder unless a test sets another).
    QString PastaPdf;

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnListarClick();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnAutorizarClick();
    void btnEmitirClick();
    void btnEnviarClick();
    void btnIncluirItemClick();
    void btnAlterarItemClick();
    void btnExcluirItemClick();
    void btnCustoClick();
    void btnEnviarAncoraClick();
    void CarregaOrdem(int codigo);
    // The order loaded in Alteração, as Alterar and the order's number would; a user without the
    // change right is told so and sees the order as it is.
    void MostraOrdemParaAlterar(int codigo);
    Ui::TfrmOrdemCompra* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void DefineModo(const QString& modo, const QString& palavra);
    bool LocalizaFornecedor(bool recusaInativo);
    bool LocalizaComprador();
    bool ValidaOrdem(bool peloItem);
    bool GravaOrdem();
    void CarregaItens();
    void MostraAprovacao();
    void AplicaBotoes(orv::compras::TSituacaoOrdem s);
    void AbreItem(const QString& modo);
    orv::compras::TDadosImpressaoOrdem DadosImpressao() const;
    bool DireitoAutorizar() const;
    bool DireitoCusto() const;
    // The change rights of module 109, read from the stored rights each time; a refusal says which.
    static QString ColunaDireito(const QString& modo);
    bool TemDireito(const QString& coluna);
    bool PodeMudarOrdem();

    std::optional<orv::compras::TOrdemCompra> m_ordem;
    std::vector<orv::compras::TItemOrdemCompra> m_itens;
    TfrmEditaItensOrdemCompra* m_editor = nullptr;
    QList<QAction*> m_acoes;
    QString m_cnpjFornecedor;
    bool m_incluida = false;   // the loaded order was written by this window's inclusion
};

extern TfrmOrdemCompra* frmOrdemCompra;
