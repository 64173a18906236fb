/*
 * Configures the name look-ups of the filter windows and handles their keys and periods. The Busca
 * functions give a TDBZLookUpEdit its table, columns and titles through ConfiguraBusca, and where
 * its own query is not enough they install an OnSendQuery handler that rewrites the SQL.
 * ProcuraCodigo and ProcuraNome then run those look-ups from a code or a name and report whether a
 * row was found. FiltraCampos does the same from an event filter and moves the focus between the
 * fields, while PeriodoDigitado reads the two dates when the report is asked for.
 */
#include "logistics/windows/FiltrosRelatorio.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/windows/TeclasDialogo.h"

#include <QKeyEvent>

namespace orv::logistica {

namespace {
// A masked date with nothing typed still holds its separators, so they are removed before the
// test: "  /  /    " counts as empty.
bool Vazia(const QString& t) {
    QString s = t;
    return s.remove(QLatin1Char('/')).trimmed().isEmpty();
}
// CompletaData fills in a partly typed date first; a text that still is not dd/MM/yyyy gives an
// invalid QDate, which PeriodoDigitado tests for.
QDate Data(const QString& t) { return QDate::fromString(CompletaData(t), QStringLiteral("dd/MM/yyyy")); }
}  // namespace

// An error raised by the search becomes a message and false, so callers treat it like a code that
// was not found and keep the focus on the field.
bool ProcuraCodigo(TDBZLookUpEdit* nome) {
    try {
        return nome->SearchByReturnField();
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return false;
    }
}

// The table, column and condition texts are joined into the SQL as they are, so they must be fixed
// texts of the program; what the user types travels in :StrParam.
void ConfiguraBusca(TDBZLookUpEdit* l, const QString& tabela, const QString& campoNome, const QString& campoCodigo, const QString& editCodigo,
                    const QString& titulo, const QStringList& colunas, const QStringList& titulos, const QString& condicao) {
    l->setTableName(tabela);
    l->setLookUpField(campoNome);
    l->setListFields(colunas);
    l->setReturnField(campoCodigo);
    l->setSortField(campoNome);
    l->setEditName(editCodigo);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setGridOptions(l->GridOptions() | TDBZLookUpEdit::goTitles);
    // Last: the connection learns the kind of the code column from the table.
    l->setZConection(zcnOrvalis());
    // Without a condition no handler is installed here, and a caller may set its own afterwards,
    // as ConfiguraBuscaComeco and BuscaClientesGarantia do.
    if (condicao.isEmpty()) return;
    l->setFilterOption(TDBZLookUpEdit::foBetween);
    const QString select = QStringLiteral("Select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabela;
    // Replaces the SQL of the name search only; a search by code keeps the look-up's own query.
    // For BuscaClientes it becomes "Select CODCLI, NOMECLI, NOMEFANTCLI from CLIENTES where
    // NOMECLI like :StrParam or NOMEFANTCLI like :StrParam order by NOMECLI". The texts are
    // captured by value because the handler outlives this call.
    l->OnSendQuery = [select, condicao, campoNome](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        if (metodo == QLatin1String("DoLookUp")) linhas = {select, QStringLiteral(" where ") + condicao, QStringLiteral(" order by ") + campoNome};
    };
}

void ConfiguraBuscaComeco(TDBZLookUpEdit* l, const QString& tabela, const QString& campoNome, const QString& campoCodigo,
                          const QString& editCodigo, const QString& titulo, const QStringList& colunas, const QStringList& titulos,
                          const QString& filtro) {
    // Called without a condition, so the handler set below is the only one.
    ConfiguraBusca(l, tabela, campoNome, campoCodigo, editCodigo, titulo, colunas, titulos);
    const QString select = QStringLiteral("Select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabela;
    // The parentheses keep a filter containing "or" in one piece: "A or B" becomes " and (A or B)"
    // and still narrows the code or name condition before it.
    const QString e = filtro.isEmpty() ? QString() : QStringLiteral(" and (") + filtro + QStringLiteral(")");
    l->OnSendQuery = [select, e, campoNome, campoCodigo](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        // A code is matched exactly but under the same filter, so a record left out of the list
        // cannot be reached by typing its code either.
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas = {select, QStringLiteral(" where ") + campoCodigo + QStringLiteral(" = :StrParam") + e};
            return;
        }
        // The wildcard at the end is taken off because CondicaoComeco builds the beginning-of-name
        // condition from the plain text.
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        QVariantList v;
        const QString condicao = CondicaoComeco(campoNome, valor, v);
        // The look-up binds a single value, so the first one from CondicaoComeco replaces the
        // typed text and each "?" of the condition becomes :StrParam. A condition whose marks
        // needed different values would not work here.
        if (!v.isEmpty()) valor = v.first().toString();
        linhas = {select, QStringLiteral(" where ") + QString(condicao).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) + e,
                  QStringLiteral(" order by ") + campoNome};
    };
}

void BuscaClientesGarantia(TDBZLookUpEdit* l, const QString& editCodigo) {
    // No condition is passed, since the handler below brings a complete query of its own.
    ConfiguraBusca(l, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"), editCodigo,
                   QStringLiteral("Cadastro de clientes"), {QStringLiteral("CODCLI"), QStringLiteral("NOMEFANTCLI"), QStringLiteral("NOMECLI")},
                   {QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão")});
    l->setMessageNotFound(QStringLiteral("Cliente não encontrado!"));
    // Any part of the name or of the trade name, whatever the case it is typed in.
    l->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        // Looking up by code keeps the look-up's own query. For names the wildcards at the end are
        // dropped, because "containing" takes a percent sign as an ordinary character and would
        // search for it.
        if (metodo != QLatin1String("DoLookUp")) return;
        while (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        linhas = {QStringLiteral("Select CODCLI, NOMEFANTCLI, NOMECLI from CLIENTES where NOMECLI containing :StrParam "
                                 "or NOMEFANTCLI containing :StrParam order by NOMECLI")};
    };
}

// The supplier look-up with another window title; changes to BuscaFornecedores therefore reach the
// warranty windows too.
void BuscaFornecedoresGarantia(TDBZLookUpEdit* l, const QString& editCodigo) {
    BuscaFornecedores(l, editCodigo);
    l->setLookUpWindowCaption(QStringLiteral("Cadastro de fornecedores"));
}

bool ProcuraNome(TDBZLookUpEdit* nome, QWidget* depois) {
    // Enter on an empty name means no filter and just moves on, returning false because no row was
    // taken. F4 arrives here as an Enter with the field marked, and PeloF4 lets it through to open
    // the list.
    if (nome->text().trimmed().isEmpty() && !PeloF4(nome)) {
        ProximoCampo(nome);
        return false;
    }
    nome->ExecuteLookUp();
    // Back from the list to the field's window (the list was a window of its own).
    if (QWidget* w = nome->window(); w && !w->isActiveWindow()) w->activateWindow();
    // A list closed without a choice is treated like a name that was not found: the focus goes
    // back to the field.
    if (!nome->Found() || nome->Aborted()) {
        nome->setFocus();
        return false;
    }
    // With a null depois the row is still taken and the focus is left where it is.
    if (depois) depois->setFocus();
    return true;
}

void BuscaClientes(TDBZLookUpEdit* l, const QString& editCodigo, const QString& titulo) {
    ConfiguraBusca(l, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"), editCodigo, titulo,
                   {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")},
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome Fantasia")},
                   QStringLiteral("NOMECLI like :StrParam or NOMEFANTCLI like :StrParam"));
    l->setMessageNotFound(QStringLiteral("Cliente não encontrado!"));
}

// Passes no condition, so the look-up searches by NOMEVEN with its own query.
void BuscaVendedores(TDBZLookUpEdit* l, const QString& editCodigo) {
    ConfiguraBusca(l, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"), editCodigo, QStringLiteral("Vendedores"),
                   {QStringLiteral("CODVEN"), QStringLiteral("NOMEVEN")}, {QStringLiteral("Código"), QStringLiteral("Nome")});
    l->setMessageNotFound(QStringLiteral("Vendedor não encontrado!"));
}

void BuscaEntregadores(TDBZLookUpEdit* l, const QString& editCodigo) {
    ConfiguraBusca(l, QStringLiteral("ENTREGADORES"), QStringLiteral("DESENTR"), QStringLiteral("CODENTR"), editCodigo,
                   QStringLiteral("Entregadores"), {QStringLiteral("CODENTR"), QStringLiteral("DESENTR")},
                   {QStringLiteral("Cód."), QStringLiteral("Nome do Entregador")});
    l->setMessageNotFound(QStringLiteral("Entregador não encontrado!"));
}

// Searches both names through the condition, but by their beginning. The filter option is set
// after ConfiguraBusca because a condition makes that function choose foBetween, which would
// otherwise remain.
void BuscaFornecedores(TDBZLookUpEdit* l, const QString& editCodigo) {
    ConfiguraBusca(l, QStringLiteral("FORNECEDORES"), QStringLiteral("NOMEFOR"), QStringLiteral("CODFOR"), editCodigo, QStringLiteral("Fornecedores"),
                   {QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR")},
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome Fantasia")},
                   QStringLiteral("NOMEFOR like :StrParam or NOMEFANTFOR like :StrParam"));
    // Suppliers are found by the beginning of the name or of the trade name.
    l->setFilterOption(TDBZLookUpEdit::foBeginWith);
    l->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
}

// The pairs are tried before the general movement between fields, so Enter on a code or a name
// searches first. True keeps the key from the field itself; keys not handled here return false and
// act as usual.
bool FiltraCampos(const TCamposFiltro& c, QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == c.De || o == c.Ate)) {
        auto* d = static_cast<QLineEdit*>(o);
        // An untouched date keeps its blank mask. The event is passed on in both cases, because
        // the field still has to process losing the focus.
        if (!Vazia(d->text())) d->setText(CompletaData(d->text()));
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Escape) {
        c.Janela->close();
        return true;
    }
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (enter)
        for (const TParNome& p : c.Pares) {
            // An empty code does not enter here and Enter just moves to the next field. A code
            // that is not found also takes the key, but the focus stays for correction.
            if (o == p.Codigo && !p.Codigo->text().trimmed().isEmpty()) {
                if (ProcuraCodigo(p.Nome)) p.Depois->setFocus();
                return true;
            }
            // Unlike ProcuraNome, this opens the look-up even when the name is empty.
            if (o == p.Nome) {
                p.Nome->ExecuteLookUp();
                if (p.Nome->Found()) p.Depois->setFocus();
                return true;
            }
        }
    // In the type list Up and Down must go on choosing an entry, so only Enter is taken there, and
    // it goes to the print button.
    const bool naLista = o == c.Tipo;
    if (enter || (k == Qt::Key_Down && !naLista)) {
        if (naLista) c.Imprimir->setFocus();
        else if (auto* w = qobject_cast<QWidget*>(o)) ProximoCampo(w);
        return true;
    }
    if (k == Qt::Key_Up && !naLista) {
        if (auto* w = qobject_cast<QWidget*>(o)) CampoAnterior(w);
        return true;
    }
    return false;
}

// De and Ate must both be set. They are checked in that order, and the first bad date gets the
// message and the focus.
std::optional<std::pair<QDate, QDate>> PeriodoDigitado(const TCamposFiltro& c) {
    for (QLineEdit* d : {c.De, c.Ate})
        if (!Vazia(d->text()) && !Data(d->text()).isValid()) {
            MostraAviso(QStringLiteral("Data inválida!"));
            d->setFocus();
            return std::nullopt;
        }
    // A side left blank gives a null QDate, so an empty De with a valid Ate returns a null date
    // followed by the date typed. Callers must tell this from nullopt, which means a refused date.
    return std::make_pair(Vazia(c.De->text()) ? QDate() : Data(c.De->text()), Vazia(c.Ate->text()) ? QDate() : Data(c.Ate->text()));
}

}  // namespace orv::logistica
