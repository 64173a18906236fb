/*
 * Makes a code edit and a look-up edit behave as one field holding one row. The Configura
 * functions give the look-up its table, columns and SQL; TCampoBusca then watches the keys and
 * focus of both edits. A code goes through SearchByReturnField and a name through ExecuteLookUp,
 * and the code OnSelect reports lands in m_escolhido. Oferece asks the window and, if it agrees,
 * stores the row in m_codigo and m_nome; otherwise Restaura puts the held row back. m_ocupado is
 * set while a look-up or the window's callback may move the focus, so that this is not taken for
 * the user leaving.
 */
#include "exchange/windows/CamposBusca.h"

#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace orv::exportacao {

namespace {

// One table's look-up by part of a name: the list's columns, the conditions on the typed text and
// the code's own search. Every name comes from code; the typed text is the bound :StrParam.
void ConfiguraPorParte(TDBZLookUpEdit* nome, QLineEdit* codigo, const QString& tabela, const QString& campoNome,
                       const QString& campoCodigo, const QStringList& colunas, const QStringList& camposBusca,
                       const QStringList& titulos, const QString& titulo, const QString& naoEncontrado, bool peloInicio = false) {
    nome->setTableName(tabela);
    nome->setLookUpField(campoNome);
    nome->setReturnField(campoCodigo);
    nome->setListFields(colunas);
    // The name is copied here, so the code edit must already have its objectName.
    nome->setEditName(codigo->objectName());
    nome->setFilterOption(TDBZLookUpEdit::foBetween);
    nome->setLookUpWindowCaption(titulo);
    nome->setColTitles(titulos);
    nome->setMessageNotFound(naoEncontrado);
    nome->setLookUpWindowWidth(640);
    nome->setLookUpWindowHeight(320);
    nome->setLookUpWindowOptions(TDBZLookUpEdit::lwoShowButtons | TDBZLookUpEdit::lwoShowLookUpEdit);
    nome->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goColLines | TDBZLookUpEdit::goRowLines |
                         TDBZLookUpEdit::goRowSelect);
    const QString select = QStringLiteral("Select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" From ") + tabela;
    // One condition for each searched column, all on the same parameter. For customers this gives
    // Where Upper(NOMECLI) Like :StrParam Or Upper(NOMEFANTCLI) Like :StrParam.
    QStringList condicoes;
    for (const QString& c : camposBusca)
        condicoes << (peloInicio ? QStringLiteral("Upper(%1) Starting With :StrParam") : QStringLiteral("Upper(%1) Like :StrParam")).arg(c);
    const QString onde = QStringLiteral(" Where ") + condicoes.join(QStringLiteral(" Or "));
    const QString ordem = QStringLiteral(" Order By ") + campoNome;
    const QString peloCodigo = QStringLiteral(" Where ") + campoCodigo + QStringLiteral(" = :StrParam");
    // Captured by value: the handler runs long after this function's strings are gone.
    nome->OnSendQuery = [=](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        if (metodo == QLatin1String("SearchByReturnField")) {
            // A code is matched by equality and its text goes unchanged, without the name
            // conditions or the ordering.
            linhas = {select, peloCodigo};
            return;
        }
        // The columns are compared through Upper, so the text must be in capitals too.
        valor = valor.toUpper();
        // Starting With takes its text literally, so a '%' left in it would be searched for as a
        // character.
        if (peloInicio) valor.remove(QLatin1Char('%'));
        linhas = {select, onde, ordem};
    };
    const QSqlDatabase db = zcnOrvalis();
    if (db.isOpen()) nome->setZConection(db);
}

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// The extra columns follow the three fixed ones, so titulosExtras must have the same number and
// order as extras. They are shown but not searched.
void ConfiguraBuscaCliente(TDBZLookUpEdit* nome, QLineEdit* codigo, const QString& titulo, const QStringList& extras,
                           const QStringList& titulosExtras) {
    ConfiguraPorParte(nome, codigo, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                      QStringList{QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")} + extras,
                      {QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")},
                      QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")} + titulosExtras,
                      titulo, QStringLiteral("Cliente não encontrado!"));
}

void ConfiguraBuscaTransportadora(TDBZLookUpEdit* nome, QLineEdit* codigo) {
    ConfiguraPorParte(nome, codigo, QStringLiteral("TRANSPORTADORAS"), QStringLiteral("NOMETRANS"), QStringLiteral("CODTRANS"),
                      {QStringLiteral("CODTRANS"), QStringLiteral("NOMETRANS")}, {QStringLiteral("NOMETRANS")},
                      {QStringLiteral("Código"), QStringLiteral("Transportadora")}, QStringLiteral("Transportadoras"),
                      QStringLiteral("Transportadora não encontrada!"));
}

// The final true selects Starting With: SIL finds SILVA but not COSTA E SILVA. CNPJFOR is listed
// but not searched.
void ConfiguraBuscaFornecedorPeloInicio(TDBZLookUpEdit* nome, QLineEdit* codigo) {
    ConfiguraPorParte(nome, codigo, QStringLiteral("FORNECEDORES"), QStringLiteral("NOMEFOR"), QStringLiteral("CODFOR"),
                      {QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR"), QStringLiteral("CNPJFOR")},
                      {QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR")},
                      {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nome de fantasia"), QStringLiteral("CNPJ")},
                      QStringLiteral("Fornecedores"), QStringLiteral("Fornecedor não encontrado!"), true);
}

void ConfiguraBuscaCondPag(TDBZLookUpEdit* nome, QLineEdit* codigo) {
    ConfiguraPorParte(nome, codigo, QStringLiteral("CONDPAG"), QStringLiteral("DESCONDPAG"), QStringLiteral("CODCONDPAG"),
                      {QStringLiteral("CODCONDPAG"), QStringLiteral("DESCONDPAG")}, {QStringLiteral("DESCONDPAG")},
                      {QStringLiteral("Cód."), QStringLiteral("Descrição")}, QStringLiteral("Condição de pagamento"),
                      QStringLiteral("Registro não encontrado!"));
}

// The object is a child of the code edit and is deleted with it. A handler already in OnSelect is
// kept and runs first, so the window must set its own before creating this object; one assigned
// later would replace the capture of m_escolhido.
TCampoBusca::TCampoBusca(QLineEdit* codigo, TDBZLookUpEdit* nome, std::function<bool(const QString&)> aceita,
                         std::function<QWidget*()> depois)
    : QObject(codigo), m_edtCodigo(codigo), m_edtNome(nome), m_aceita(std::move(aceita)), m_depois(std::move(depois)) {
    auto anterior = nome->OnSelect;
    nome->OnSelect = [this, anterior](TDBZLookUpEdit* e, const QString& metodo, QString& n, QString& c) {
        if (anterior) anterior(e, metodo, n, c);
        m_escolhido = c.trimmed();
    };
    // Installed after the window's navigation: it sees the keys first.
    codigo->installEventFilter(this);
    nome->installEventFilter(this);
}

// The window's own row is taken without asking m_aceita. The code is trimmed because it is later
// compared with trimmed text.
void TCampoBusca::Define(const QString& codigo, const QString& nome) {
    m_codigo = codigo.trimmed();
    m_nome = nome;
    Restaura();
}

void TCampoBusca::VoltaAoCodigo(bool agora) {
    // The QPointer is copied into the lambda, so a queued call that runs after the edit was
    // destroyed finds null and does nothing.
    auto volta = [c = m_edtCodigo] {
        if (!c) return;
        c->setFocus(Qt::OtherFocusReason);
        c->selectAll();
    };
    // Leaving the field: the focus is on its way elsewhere and is brought back once it arrived.
    if (agora) volta();
    else QMetaObject::invokeMethod(m_edtCodigo, volta, Qt::QueuedConnection);
}

void TCampoBusca::Restaura() {
    if (m_edtCodigo) m_edtCodigo->setText(m_codigo);
    if (m_edtNome) m_edtNome->setText(m_nome);
}

// A code equal to the one held is not offered again; the edits are refreshed and the focus moves
// on. For a new code, Codigo() still returns the old row while m_aceita runs, since m_codigo
// changes after the window agrees.
bool TCampoBusca::Oferece(const QString& codigo, bool moveFoco) {
    if (codigo != m_codigo) {
        // Read before m_aceita runs, because the callback may change the edit.
        const QString nome = m_edtNome->text();
        // The window's answer may move the focus (a field it locks): that is no leaving by the user.
        m_ocupado = true;
        const bool aceito = !m_aceita || m_aceita(codigo);
        m_ocupado = false;
        if (!aceito) {
            Restaura();
            // Coming from a key, the focus can return at once; coming from a focus change, it has
            // to be queued.
            VoltaAoCodigo(moveFoco);
            return false;
        }
        m_codigo = codigo;
        m_nome = nome;
    }
    Restaura();
    // With no m_depois, or a null widget from it, the focus stays.
    if (moveFoco && m_depois)
        if (QWidget* w = m_depois()) w->setFocus(Qt::TabFocusReason);
    return true;
}

// True means that the row was accepted or was already held. The fixed code is tested before the
// table, so it needs no row there.
bool TCampoBusca::BuscaPeloCodigo(bool moveFoco) {
    const QString t = m_edtCodigo->text().trimmed();
    if (t.isEmpty()) {
        // Nothing typed: the name is where the row is looked for.
        Restaura();
        if (moveFoco) {
            m_edtNome->setFocus(Qt::TabFocusReason);
            m_edtNome->selectAll();
        }
        return false;
    }
    if (t == m_codigo) return Oferece(t, moveFoco);
    if (!m_fixoCodigo.isEmpty() && t == m_fixoCodigo) {
        // Oferece takes the name from the edit, so it must be there before the call.
        m_edtNome->setText(m_fixoNome);
        return Oferece(t, moveFoco);
    }
    // Without this, a code left by an earlier search could be taken for the result of this one.
    m_escolhido.clear();
    m_ocupado = true;
    bool achou = false;
    try {
        achou = m_edtNome->SearchByReturnField();
    } catch (const EOrvalis& e) {
        // achou is still false here, so a failed query ends like a code not found: the held row
        // returns and the code gets the focus.
        MostraAviso(e.Mensagem());
    }
    m_ocupado = false;
    if (!achou) {
        Restaura();
        VoltaAoCodigo(moveFoco);
        return false;
    }
    // The code reported by the look-up has priority over the typed one: if 007 is typed and the
    // look-up reports 7, 7 is offered.
    return Oferece(m_escolhido.isEmpty() ? t : m_escolhido, moveFoco);
}

// With 12 held, 12 in the edit passes without a query, 15 is looked up, and an empty edit gets 12
// back and passes. Emptying the code therefore does not empty the field; Limpa does.
bool TCampoBusca::ConfirmaDigitado() {
    if (!m_edtCodigo || m_edtCodigo->text().trimmed() == m_codigo) return true;
    if (m_edtCodigo->text().trimmed().isEmpty()) {
        Restaura();
        return true;
    }
    return BuscaPeloCodigo(false);
}

void TCampoBusca::AbreLista() {
    // The row's own name would find only itself: the list then shows every row.
    if (m_edtNome->text() == m_nome) m_edtNome->clear();
    m_escolhido.clear();
    // Set before setFocus: a code typed but not looked up would otherwise be searched as its edit
    // loses the focus.
    m_ocupado = true;
    m_edtNome->setFocus();
    m_edtNome->ExecuteLookUp();
    m_ocupado = false;
    // A text that found nothing, when the list was not aborted, stays selected in the edit for the
    // user to correct.
    if (m_escolhido.isEmpty()) {
        // Nothing found (the look-up said so) or the list left by Esc: the row stays.
        if (m_edtNome->Aborted() || m_edtNome->text().isEmpty()) Restaura();
        m_edtNome->setFocus();
        m_edtNome->selectAll();
        return;
    }
    Oferece(m_escolhido, true);
}

bool TCampoBusca::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == m_edtCodigo || o == m_edtNome)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Combinations with Alt or Ctrl are left to the edit and the window.
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
        if (o == m_edtCodigo && Enter(k)) {
            BuscaPeloCodigo(true);
            // Consumed even when the search fails, so Enter does not also reach the window's
            // navigation and move the focus away.
            return true;
        }
        if (k->key() == Qt::Key_F4 || (o == m_edtNome && Enter(k))) {
            AbreLista();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && !m_ocupado) {
        // Left by the user (not by a dialog taking the focus for a moment).
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        const bool saiu = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason || r == Qt::OtherFocusReason;
        // Text equal to the held code needs no query, so tabbing through an unchanged field costs
        // nothing.
        if (saiu && o == m_edtCodigo && m_edtCodigo->text().trimmed() != m_codigo) {
            if (m_edtCodigo->text().trimmed().isEmpty()) Restaura();
            else BuscaPeloCodigo(false);
        } else if (saiu && o == m_edtNome && m_edtNome->text() != m_nome) {
            // A typed name alone does not identify a row, so leaving the edit puts the held name
            // back without searching.
            m_edtNome->setText(m_nome);
        }
    }
    return QObject::eventFilter(o, e);
}

}  // namespace orv::exportacao
