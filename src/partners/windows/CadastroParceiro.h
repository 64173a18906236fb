#pragma once
// The partner registry pattern over TfrmCadastro: the base gives the tool bar, the "Operações"
// menu with Ctrl+I/A/E/P/L, the status text and the bottom buttons; this piece gives the modes,
// the code field that loads on Enter, the description looked up by its beginning, the checks and
// the write by mode. A registry window lays out its fields in its own .ui, names the controls that
// play each part and supplies its load, check and write:
//
//   class TfrmAtivCli : public TfrmCadastroParceiro {
//       bool Carrega() override;                              // by the code field; false: not found
//       std::optional<orv::TFalhaParceiro> Valida() override;
//       bool Grava() override;                                // false keeps what was typed
//   };
#include "foundation/windows/untCadastro.h"
#include "partners/RegistroParceiro.h"

#include <QList>
#include <optional>

class QLineEdit;
class TDBZList;

class TfrmCadastroParceiro : public TfrmCadastro {
    Q_OBJECT
public:
    explicit TfrmCadastroParceiro(QWidget* parent = nullptr);

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnPesquisarClick() override;
    bool btnConfirmarClick() override;
    void btnLimparClick() override;
    void btnListarClick() override;

    QLineEdit* edtCodigo = nullptr;     // the key
    QLineEdit* dbleDescricao = nullptr; // the description or name (a TDBZLookUpEdit as a rule)
    QList<QWidget*> Dados;              // the data fields with their labels

protected:
    // Set by the derived window.
    int Modulo = 0;
    QList<QObject*> Extras;            // controls of PE1, PE2 ... in order
    QString MsgNaoCadastrado = QStringLiteral("Código não cadastrado!");
    bool LimpaSeNaoCadastrado = true;  // carriers keep the typed code
    TDBZList* dblLista = nullptr;      // the generic list of "Listar", when the window has one
    QString Carregado;                 // key of the record loaded; Alteração and Exclusão act on it only

    virtual bool Carrega() = 0;
    virtual std::optional<orv::TFalhaParceiro> Valida() = 0;
    virtual bool Grava() = 0;
    virtual void LimpaDados();
    virtual void HabilitaCodigo(bool sim);
    virtual void HabilitaDados(bool sim);
    virtual void HabilitaBotoes(bool sim);
    // After a mode is chosen and after "Limpar": what the registry enables beyond the pattern.
    virtual void AjustaModo() {}
    // After a record is loaded by its code, its description or the listing.
    virtual void AposCarregar();
    // The field a failed check names.
    virtual QWidget* CampoDaFalha(const QString& campo) const;
    // Shows a failed check and puts the focus on its field.
    void MostraFalha(const orv::TFalhaParceiro& f);
    // Confirmar's gate: outside Inclusão only the record loaded, under its own code, is written or
    // deleted. False (with the message) otherwise.
    bool ChaveConfere();
    // A row chosen in a list: the window shows that record, loaded by its code.
    void CarregaEscolhido(const QString& codigo);
    // Loads the code in the code field, with the not-found message; true when found.
    bool CarregaDoCodigo();
    // The description lookup chose a row: its key is in the code field.
    void DescricaoEscolhida();
    // Wires the description lookup (table, columns, titles) to the code field.
    void ConfiguraBusca(const QString& tabela, const QString& colCodigo, const QString& colDescricao,
                        const QString& titulo, const QStringList& titulos);
    // The generic list of "Listar" over a fixed SELECT, its header lines and, when escolhe, the chosen
    // row's key into the code field.
    void ConfiguraLista(const QStringList& sql, const QString& titulo, const QStringList& colunas,
                        const QStringList& formatos = {}, bool escolhe = true);
    // "Listar" as the dynamic report window over a fixed SELECT whose columns carry their titles,
    // the query not editable; it offers no choice back to the registry.
    void ConfiguraRelatorio(const QString& sql) { m_sqlRelatorio = sql; }

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void EscolheModo(const QString& letra, const QString& palavra);
    bool m_mostrada = false;
    QString m_sqlRelatorio;
};

// The plainest members: a key and a unique description, loaded, checked and written by their
// TDefRegistro.
class TfrmCadastroSimples : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    using TfrmCadastroParceiro::TfrmCadastroParceiro;

protected:
    void DefineRegistro(const orv::TDefRegistro& d, QLineEdit* codigo, QLineEdit* descricao, const QString& tituloBusca);
    bool CarregaSimples();
    std::optional<orv::TFalhaParceiro> ValidaSimples();
    bool GravaSimples();
    const orv::TDefRegistro* m_def = nullptr;
};
