#pragma once
// TfrmCadastroItens: the registry window whose record is a header with a list of items (documents
// and their instalments, invoices and their lines). It adds to TfrmCadastro a second buffer for the
// items (cdsDetalhe), a panel below the fields with the items' grid and, on a second page, the
// item's own fields (pnlItens, each bound to a column by the dynamic property "Campo" and enabled
// by its "Tag": 10 while an item is added or changed, 20 only while one is added), and the item
// buttons. The derived window gives both tables and their queries:
//
//   class TfrmNotas : public TfrmCadastroItens {
//       TfrmNotas() { ui.setupUi(pnlCampos()); DefineTabela("NOTAS"); DefineTabelaItens("NOTASITENS");
//                     uiItens.setupUi(pnlItens()); }
//   };
//
// Confirmar writes the header and, when cdsDetalhe's "Tag" is negative, the items too, in one
// transaction.
#include "foundation/windows/untCadastro.h"

class QStackedWidget;
class QTableView;

namespace Ui {
class TfrmCadastroItens;
}

class TfrmCadastroItens : public TfrmCadastro {
    Q_OBJECT
public:
    explicit TfrmCadastroItens(QWidget* parent = nullptr);
    ~TfrmCadastroItens() override;

    orv::TCadastroDados* cdsDetalhe;

    QWidget* pnlItens() const;
    QTableView* dbgDetalhe() const;
    QStackedWidget* pgcItens() const;
    QPushButton* BotaoItem(const QString& nome) const;

    void DefineTabelaItens(const QString& tabela);
    // Loads the items of the header on screen.
    void AbreItens(const QString& select, const QVariantMap& parametros = {});

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnPesquisarClick() override;
    bool btnConfirmarClick() override;
    void btnLimparClick() override;
    // True when the item was appended (the header's required fields are filled).
    virtual bool btnIncluirItemClick();
    virtual void btnAlterarItemClick();
    virtual void btnExcluirItemClick();
    // True when the item was posted.
    virtual bool btnConfirmarItemClick();
    virtual void btnCancelarItemClick();
    void AjustaControlesItens();
    // Shows the current item in pnlItens' fields.
    void MostraItem();

    bool TemAlteracoesPendentes() const override;

protected:
    bool DadosDigitados() const override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool AlteracoesNaoGravadas() const override;

private:
    bool EditandoItem() const;
    bool ModoEdicao() const;
    QList<QWidget*> CamposItem() const;
    bool GravaItem();
    void MostraGrade();
    Ui::TfrmCadastroItens* uiItens;
    bool m_camposPreparados = false;
};
