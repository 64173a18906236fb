#pragma once
// The code-and-name fields of the bank, cheque and card windows: a code edit and the look-up edit
// beside it, working as one field.
//   - Enter on the code finds its row: found, the name is shown and the focus moves on; an unknown
//     code says so, the field goes back to the row it held and keeps the focus; an empty code sends
//     the user to the name.
//   - Enter or F4 on the name, or F4 on the code, opens the list of the rows whose name (or trade
//     name) holds what was typed; the row is chosen by the arrows and Enter.
//   - A code left by Tab (or by an action key, which commits the field first) is looked up the
//     same way; a name typed but never searched goes back to the row's own.
// The window reads the row held (Codigo) and, before it acts, calls ConfirmaDigitado.
//
//   m_cliente = new TCampoBusca(ui->edtCodCli, ui->dbleNomeCli, BuscaCliente(), [this] { return ui->edtCodFor; });
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;
class TDBZLookUpEdit;

namespace orv::bancos {

// What a field looks up. Every name comes from code, never from typed text; the typed text is the
// bound :StrParam.
struct TDefBusca {
    QString De;                  // the FROM clause, e.g. "Clientes" or "PlanoCtContas c Join PlanoCtGrupos g On ..."
    QString Codigo, Nome;        // the code and name columns, qualified when De joins ("c.CodConta")
    QStringList Colunas, Titulos;
    QStringList Procura;         // the columns a part of the typed name is looked for in
    bool PeloInicio = false;     // the typed text is the names' beginning, not any part of them
    // Extra condition on the rows the field may name (SQL made by code), for the list and for a
    // code typed; may depend on what the window shows at the time. Empty: every row.
    std::function<QString()> Restricao;
    QString Titulo, NaoEncontrado;
};

// Customers by part of the name or the trade name; suppliers likewise; cost units, chart groups
// and chart accounts by part of the name. `restricao` narrows the rows (for the list and for a
// typed code alike).
TDefBusca BuscaCliente(const QString& titulo = QStringLiteral("Clientes"));
TDefBusca BuscaFornecedor(const QString& titulo = QStringLiteral("Fornecedores"));
TDefBusca BuscaUnidade(const QString& restricao = QString());
TDefBusca BuscaGrupoPlano();
TDefBusca BuscaContaPlano();

class TCampoBusca : public QObject {
public:
    // depois: where the focus goes once a row is taken (none: it stays).
    TCampoBusca(QLineEdit* codigo, TDBZLookUpEdit* nome, TDefBusca def, std::function<QWidget*()> depois = {});

    // Asked before any search: false stops it (the window has said why and placed the focus).
    std::function<bool()> Pronto;
    // The window's own check of a row found or chosen: a message refuses it (the field keeps the focus).
    std::function<std::optional<QString>(int codigo)> Confere;

    // The row the field holds, set by the window (a row it loaded or proposes, or none).
    void Define(const QString& codigo, const QString& nome);
    void Limpa() { Define(QString(), QString()); }
    std::optional<int> Codigo() const;
    QString Nome() const { return m_nome; }
    // Before the window acts: a code typed and not yet looked up is looked up now. False (with the
    // field's message, the focus on it) when it names no row the field may take.
    bool ConfirmaDigitado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // agora: the focus is brought back at once (false: once a Tab or click has moved it away).
    bool BuscaPeloCodigo(bool moveFoco, bool agora);
    void AbreLista();
    bool Aceita(const QString& codigo, bool moveFoco, bool agora);
    void Recusa(const QString& mensagem, bool agora);
    void Mostra();
    void MarcaInvalido(bool sim);

    QPointer<QLineEdit> m_edtCodigo;
    QPointer<TDBZLookUpEdit> m_edtNome;
    TDefBusca m_def;
    std::function<QWidget*()> m_depois;
    QString m_codigo, m_nome;  // the row held
    QString m_escolhido;       // the code the look-up just gave
    bool m_ocupado = false;    // a search of ours is running (its dialogs move the focus)
};

}  // namespace orv::bancos
