#pragma once
// The pop-up lists of the cashier's windows (the terminal's pages, the cheque dialog, the windows of
// several receivables or payables): a name field is a lookup edit over one of the statements of
// BuscasCaixa.h. Enter or a double click in it opens the list of what the field accepts; the row
// chosen puts its code into the code field and then goes through the same check as a code typed
// there, so a list never lets through what the code field refuses. Enter in an empty code field
// hands over to its list, and the list follows its code field's enabled state.
//
//   m_listas = new TListasCaixa(this);
//   m_listas->Liga(ui->dbleNomeCliCh, ui->edtCodCliCh,
//                  {"Clientes", "NOMECLI", "CODCLI", "", {"Código", "Nome", "Nome Fantasia"}, {}, 600,
//                   [](const QString& t) { return BuscaClientes(t); }, [this](const QSqlRecord&) { ClienteDigitado(); }});
//   bool TfrmX::eventFilter(QObject* o, QEvent* e) {   // installed on the lists and code fields
//       if (m_listas->Trata(o, e)) return true;
//       ...
//   }
#include "finance/caixa/BuscasCaixa.h"

#include <QHash>
#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <optional>

class QEvent;
class QLineEdit;
class QWidget;
class TDBZLookUpEdit;

struct TListaCaixa {
    const char* titulo;     // the list window's caption
    const char* texto;      // the column shown in the name field
    const char* retorno;    // the column that goes into the code field
    const char* naoAchou;   // empty: the lookup edit's own "Registro não encontrado!"
    QStringList titulos, formatos;
    int largura;
    // The statement for the typed text (without the lookup edit's "%").
    std::function<orv::caixa::TBuscaCaixa(const QString&)> monta;
    // The chosen row, once its code is in the code field (when there is one).
    std::function<void(const QSqlRecord&)> aplica;
};

class TListasCaixa : public QObject {
    Q_OBJECT
public:
    explicit TListasCaixa(QWidget* janela);

    // Sets up `lista` (the name field, with `codigo` its code field or null).
    void Liga(TDBZLookUpEdit* lista, QLineEdit* codigo, const TListaCaixa& d);
    // A plain name field of an older layout: replaced in place (same name, place, tab order and
    // state) by a lookup edit, which `campo` then points to.
    static TDBZLookUpEdit* TrocaPorLista(QLineEdit*& campo);

    // Enter or a double click on a list, Enter on an empty code field, a code field enabled or
    // disabled. True when the event was taken.
    bool Trata(QObject* o, QEvent* e);
    // Opens the list on its text and applies the row chosen; Esc or nothing found leaves the field
    // as it was.
    void Abre(TDBZLookUpEdit* lista);

    // A code typed in `codigo` that finds nothing: its list's message.
    void NaoEncontrado(QObject* codigo) const;

    // What a list needs before it may open; false refuses, after saying why.
    QHash<QObject*, std::function<bool()>> Pode;

private:
    QWidget* m_janela;
    QHash<QObject*, std::function<void(const QSqlRecord&)>> m_aplica;   // list -> the chosen row into the window
    QHash<QObject*, TDBZLookUpEdit*> m_doCodigo;                         // code field -> its list
    std::optional<QSqlRecord> m_escolha;
};
