#pragma once
// The code-and-name fields of the exchange windows: a code edit and the look-up edit beside it,
// working as one field. Enter on the code finds its row (an unknown code says so and keeps the
// focus; an empty one sends the user to the name); Enter or F4 on the name, or F4 on the code,
// opens the list by part of the name (partners by name or trade name), where the row is chosen by
// the arrows and Enter. A row found or chosen fills both edits, is offered to the window, and the
// focus moves on; a code left by Tab is looked up the same way, and a name typed but not searched
// goes back to the row's.
//
//   ConfiguraBuscaCliente(ui->dbleNomeCli, ui->edtCodCli, QStringLiteral("Clientes"));
//   m_cliente = new TCampoBusca(ui->edtCodCli, ui->dbleNomeCli, [this](const QString& c) { return Troca(c); },
//                               [this] { return ui->edtSerie; });
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QWidget;
class TDBZLookUpEdit;

namespace orv::exportacao {

// Customers by part of the name or of the trade name, ordered by name; the list shows code, name,
// trade name and the extra columns of CLIENTES given (with their titles).
void ConfiguraBuscaCliente(TDBZLookUpEdit* nome, QLineEdit* codigo, const QString& titulo, const QStringList& extras = {},
                           const QStringList& titulosExtras = {});
// Carriers by part of the name.
void ConfiguraBuscaTransportadora(TDBZLookUpEdit* nome, QLineEdit* codigo);
// Suppliers by the beginning of the name or of the trade name.
void ConfiguraBuscaFornecedorPeloInicio(TDBZLookUpEdit* nome, QLineEdit* codigo);
// Payment conditions by part of the description.
void ConfiguraBuscaCondPag(TDBZLookUpEdit* nome, QLineEdit* codigo);

class TCampoBusca : public QObject {
public:
    // aceita: the window's decision on a row found or chosen (its code); false keeps the row the
    // field held. depois: where the focus goes once a row is taken (none: it stays).
    TCampoBusca(QLineEdit* codigo, TDBZLookUpEdit* nome, std::function<bool(const QString& codigo)> aceita,
                std::function<QWidget*()> depois = {});

    // The row the field holds (set by the window: the row it loaded, or none).
    void Define(const QString& codigo, const QString& nome);
    void Limpa() { Define(QString(), QString()); }
    QString Codigo() const { return m_codigo; }
    bool Vazio() const { return m_codigo.isEmpty(); }
    // A code the field takes without a row of the table (the final consumer's 0).
    void CodigoFixo(const QString& codigo, const QString& nome) {
        m_fixoCodigo = codigo;
        m_fixoNome = nome;
    }
    // A key that acts (Confirmar) takes what is typed first: a code typed and not yet looked up is
    // looked up now; false when it names no row or the window refused it.
    bool ConfirmaDigitado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool BuscaPeloCodigo(bool moveFoco);
    void AbreLista();
    bool Oferece(const QString& codigo, bool moveFoco);
    void Restaura();
    void VoltaAoCodigo(bool agora);

    QPointer<QLineEdit> m_edtCodigo;
    QPointer<TDBZLookUpEdit> m_edtNome;
    std::function<bool(const QString&)> m_aceita;
    std::function<QWidget*()> m_depois;
    QString m_codigo, m_nome;   // the row held
    QString m_escolhido;        // the code the look-up just gave
    QString m_fixoCodigo, m_fixoNome;
    bool m_ocupado = false;
};

}  // namespace orv::exportacao
