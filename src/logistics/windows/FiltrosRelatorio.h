#pragma once
// The filter fields both after-sale reports share: a period of two masked dates completed on
// leaving them, codes with the look-up of their names beside them (Enter on a code that finds its
// record, or a name chosen in the look-up, moves on to the field after the pair), and Enter, Down
// and Up moving between the fields.
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QWidget>
#include <optional>
#include <utility>

class TDBZLookUpEdit;

namespace orv::logistica {

// A code field and the look-up of its name; Depois takes the focus once the record is found.
struct TParNome {
    QLineEdit* Codigo = nullptr;
    TDBZLookUpEdit* Nome = nullptr;
    QWidget* Depois = nullptr;
};

struct TCamposFiltro {
    QWidget* Janela = nullptr;
    QLineEdit *De = nullptr, *Ate = nullptr;
    QList<TParNome> Pares;
    QComboBox* Tipo = nullptr;    // Enter on it moves to the print button
    QWidget* Imprimir = nullptr;
};

// The event filter's part for those fields; true when the event was taken.
bool FiltraCampos(const TCamposFiltro& c, QObject* o, QEvent* e);
// The typed period (null dates where nothing was typed); nullopt after the message for a bad date.
std::optional<std::pair<QDate, QDate>> PeriodoDigitado(const TCamposFiltro& c);

// A name look-up over `tabela`: searched by the beginning of `campoNome`, or by `condicao` (a
// condition on :StrParam, searched as "contains") when given; the code goes to the edit `editCodigo`.
void ConfiguraBusca(TDBZLookUpEdit* l, const QString& tabela, const QString& campoNome, const QString& campoCodigo,
                    const QString& editCodigo, const QString& titulo, const QStringList& colunas, const QStringList& titulos,
                    const QString& condicao = QString());
// A look-up over `tabela` by the beginning of `campoNome` (its index serves it), narrowed by
// `filtro` (a fixed condition of the code, or empty), ordered by the name; the code goes to the edit
// `editCodigo` and a code typed there is looked up under the same filter.
void ConfiguraBuscaComeco(TDBZLookUpEdit* l, const QString& tabela, const QString& campoNome, const QString& campoCodigo,
                          const QString& editCodigo, const QString& titulo, const QStringList& colunas, const QStringList& titulos,
                          const QString& filtro = QString());
// Customers whose name or trade name contains the typed text, ordered by name, the columns as the
// warranty filters show them (code, trade name, name).
void BuscaClientesGarantia(TDBZLookUpEdit* l, const QString& editCodigo);
// Suppliers by the beginning of the name or of the trade name, as the warranty filters show them.
void BuscaFornecedoresGarantia(TDBZLookUpEdit* l, const QString& editCodigo);
// Enter on a look-up that found its row (one, or one chosen in the list) moves to `depois`; an
// unknown name says so and keeps the focus. True when a row was taken.
bool ProcuraNome(TDBZLookUpEdit* nome, QWidget* depois);
// The name of the code in the look-up's companion edit; false (after the message) when nothing or
// no number was found.
bool ProcuraCodigo(TDBZLookUpEdit* nome);
// The look-ups of the system's registries as the filters show them.
void BuscaClientes(TDBZLookUpEdit* l, const QString& editCodigo, const QString& titulo);
void BuscaVendedores(TDBZLookUpEdit* l, const QString& editCodigo);
void BuscaEntregadores(TDBZLookUpEdit* l, const QString& editCodigo);
void BuscaFornecedores(TDBZLookUpEdit* l, const QString& editCodigo);

}  // namespace orv::logistica
