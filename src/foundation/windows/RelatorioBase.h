#pragma once
// What every fixed report window shares: Esc closes it; Enter, Down and Up move through the
// filters; a date edit is completed when left; a code edit paired with its lookup searches on
// Enter and, when the code is found, skips the lookup (otherwise the focus goes into it, where a
// name can be typed); "&Imprimir" runs ValidaCampos and then the print step; "&Sair" closes.
//
// A report window derives from it, calls Inicializa() at the end of its constructor with its two
// buttons, and implements ValidaCampos() and ImprimeRelatorio().
#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

class TDBZLookUpEdit;

namespace orv::relatorios {

class TfrmRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelatorio(QWidget* parent = nullptr);
    // Validation, then the print step; an error that leaves the step goes to the program's handler
    // (the step's job is already aborted).
    void Imprimir();

protected:
    virtual bool ValidaCampos() { return true; }
    virtual void ImprimeRelatorio() = 0;

    void Inicializa(QAbstractButton* imprimir, QAbstractButton* sair);
    // Enter in the code edit searches the code in the lookup: found, the focus goes to `proximo`
    // (or two controls on, over the lookup); not found, into the lookup.
    void PareiaCodigo(QLineEdit* codigo, TDBZLookUpEdit* lookup, QWidget* proximo = nullptr);
    // The rule turned round (the stock count sheet): a code found moves the focus into the lookup,
    // which shows the name; an empty code or one that matches no row moves it past the lookup.
    void PareiaCodigoInvertido(QLineEdit* codigo, TDBZLookUpEdit* lookup);
    // A product code edit: Enter with the code of a product keeps it; with an empty or unknown code
    // it opens the product search, whose choice (nothing when cancelled) goes into the edit; then
    // the focus moves to `proximo` (or the next control).
    void CampoProduto(QLineEdit* codigo, QWidget* proximo = nullptr);
    // A lookup on a registry: the searched column, the code column, the list's titles.
    static void ConfiguraLookup(TDBZLookUpEdit* l, const QString& tabela, const QString& campo, const QString& retorno,
                                const QString& editCodigo, const QString& titulo, const QStringList& titulos);
    // The customers' lookup: searched by name or fantasy name (contains), the typed text bound.
    static void ConfiguraLookupClientes(TDBZLookUpEdit* l, const QString& editCodigo, const QString& titulo);
    void DataEdit(QLineEdit* data);
    static void SoDigitos(QLineEdit* codigo);
    // A filled code whose lookup finds nothing: the report's message, the focus and the selection
    // on the code edit, false.
    bool CodigoValido(QLineEdit* codigo, TDBZLookUpEdit* lookup, const QString& mensagem);
    // A refusal of the filters: the message (a warning or an error), the focus and the selection
    // on the named edit; false, for ValidaCampos to return.
    bool RecusaFiltro(const QString& mensagem, const QString& controle, bool aviso = false);
    // The checked item of a radio group (its buttons in order), 0 when none is.
    static int ItemMarcado(const QGroupBox* grupo);

    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct TPar {
        QLineEdit* Codigo;
        TDBZLookUpEdit* Lookup;
        QPointer<QWidget> Proximo;
        bool Invertido = false;
    };
    struct TCampoProduto {
        QLineEdit* Codigo;
        QPointer<QWidget> Proximo;
    };
    bool EnterNoProduto(const TCampoProduto& c);
    QList<TPar> m_pares;
    QList<TCampoProduto> m_produtos;
    QAbstractButton* m_imprimir = nullptr;
    QAbstractButton* m_sair = nullptr;
};

}  // namespace orv::relatorios
