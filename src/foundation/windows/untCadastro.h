#pragma once
// TfrmCadastro: the base registry window. A derived window puts its fields in pnlCampos(), each
// bound to a column by the dynamic property "Campo" and enabled per mode by its "Tag"
// (1 include only, 2 search key, 3 every mode, 999 denied by the rights), names its table with
// DefineTabela and loads the record with AbreCadastro once the search key is typed:
//
//   class TfrmCheques : public TfrmCadastro {
//       TfrmCheques() { ui.setupUi(pnlCampos()); DefineTabela("CHEQUES"); }
//       void CarregaCheque() { AbreCadastro("select ... from CHEQUES where CODCHEQUE = :p", {{"p", codigo}}); }
//       void btnListarClick() override { dblLista->ExecutaLista(); }
//   };
//
// Confirmar writes the buffer through TCadastroDados in one transaction and turns refusals into the
// system's messages; the mode stays, with a fresh buffer.
#include "foundation/CadastroDados.h"
#include "foundation/windows/JanelaFechamento.h"

#include <QVariantMap>
#include <QWidget>

namespace Ui {
class TfrmCadastro;
}
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;
class TDBZLookUpEdit;

// Confirmar in Alteração or Exclusão found another code than the record loaded: nothing is written.
inline const QString kMsgCodigoTrocado =
    QStringLiteral("O código foi trocado depois que o registro foi carregado!\r\nNada foi gravado: carregue o registro novamente.");

// Takes part in closing the program (IJanelaFechamento): a record typed and not yet confirmed is
// offered for saving, as when the window itself is closed.
class TfrmCadastro : public QWidget, public orv::IJanelaFechamento {
    Q_OBJECT
public:
    explicit TfrmCadastro(QWidget* parent = nullptr);
    ~TfrmCadastro() override;

    QString Modo;  // "I", "A", "E", "P" or empty
    orv::TCadastroDados* cdsCadastro;

    QWidget* pnlCampos() const;
    QLabel* pnlStatus() const;
    QPushButton* btnConfirmar() const;
    QPushButton* btnLimpar() const;
    QToolButton* Botao(const QString& nome) const;
    QMenuBar* menCadastro() const { return m_menu; }

    void DefineTabela(const QString& tabela);
    // Loads the record(s) the search keys name, shows them and adjusts the controls.
    void AbreCadastro(const QString& select, const QVariantMap& parametros = {});

    virtual void btnIncluirClick();
    virtual void btnAlterarClick();
    virtual void btnExcluirClick();
    virtual void btnPesquisarClick();
    virtual void btnListarClick() {}
    // True when the record was written (or deleted).
    virtual bool btnConfirmarClick();
    virtual void btnLimparClick();
    virtual void btnSairClick();
    virtual void cdsCadastroAfterOpen();
    void AjustaControlesModo();
    // OnStart of lookup edits: no search while including.
    void dbleAuxStart(TDBZLookUpEdit* Sender, const QString& MethodName, bool& Execute);

    // The widget bound to a column, if any.
    QWidget* ControleDoCampo(const QString& campo) const;
    // Shows the current record in the bound controls.
    void MostraRegistro();
    // Pending edits of the controls reach the record; false (with a message) when a value does not suit.
    bool GravaControles();

    bool TemAlteracoesPendentes() const override;
    void SalvaAlteracoes() override;
    void DescartaAlteracoes() override;

protected:
    void showEvent(QShowEvent* e) override;
    // One rule for closing with edits not yet written: one question; "Sim" saves and closes (a
    // refused save keeps the window and what was typed), "Não" drops them and closes.
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Edits posted to the buffers and not yet written.
    virtual bool AlteracoesNaoGravadas() const;
    // What the user typed or chose since the buffer began and a new mode would drop.
    virtual bool DadosDigitados() const;
    void EsqueceEscolhas();
    // Set by a subclass that asked "Deseja realmente efetuar a exclusão?" itself, before its
    // transaction: the base's confirm then does not ask again.
    bool ExclusaoConfirmada = false;
    // The bound line edits of a panel by their column's type: money columns become money edits,
    // date columns date edits. Run once the fields exist (the first show).
    static void PreparaCamposTipados(QWidget* painel, const orv::TCadastroDados* dados);

private:
    void IniciaModo(const QString& letra, const QString& palavra);
    QList<QWidget*> Controles() const;
    // The value a bound control holds for its column; false when its text does not suit the type.
    bool ValorDoControle(QWidget* w, const QString& campo, QVariant& valor) const;
    void HabilitaBotoes(const QStringList& nomes);
    Ui::TfrmCadastro* ui;
    QMenuBar* m_menu;
    bool m_filtrosInstalados = false;
};
