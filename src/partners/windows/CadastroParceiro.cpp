#include "partners/windows/CadastroParceiro.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/untRelatorio.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace orv;

namespace {
// Qt reports the main key as Key_Return and the keypad's as Key_Enter; both must count.
bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
}  // namespace

TfrmCadastroParceiro::TfrmCadastroParceiro(QWidget* parent) : TfrmCadastro(parent) {
    pnlStatus()->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
}

// Forgets Carregado along with the fields, so ChaveConfere refuses to write until another record
// is loaded. Modo stays. Only line edits and check boxes in Dados are emptied; other kinds of
// widget keep their content.
void TfrmCadastroParceiro::LimpaDados() {
    Carregado.clear();
    if (edtCodigo) edtCodigo->clear();
    if (dbleDescricao) dbleDescricao->clear();
    for (QWidget* w : Dados) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(false);
    }
}

void TfrmCadastroParceiro::HabilitaCodigo(bool sim) {
    if (!edtCodigo) return;
    edtCodigo->setEnabled(sim);
    // The label is found by name: the edit's first three letters are swapped for "lbl", so
    // edtCodigo pairs with lblCodigo. An edit named otherwise simply has no label to follow it.
    if (QLabel* l = findChild<QLabel*>(QStringLiteral("lbl") + edtCodigo->objectName().mid(3))) l->setEnabled(sim);
}

// Widgets tagged kTagNegado are passed over in both directions, so no change of mode can enable
// them from here.
void TfrmCadastroParceiro::HabilitaDados(bool sim) {
    if (dbleDescricao) dbleDescricao->setEnabled(sim);
    for (QWidget* w : Dados)
        if (Tag(w) != kTagNegado) w->setEnabled(sim);
}

void TfrmCadastroParceiro::HabilitaBotoes(bool sim) {
    btnLimpar()->setEnabled(sim);
    // Search has nothing to write, so its confirm button stays off whatever is asked.
    btnConfirmar()->setEnabled(sim && Modo != QLatin1String("P"));
}

// Starts by emptying and disabling everything, so nothing of the previous mode survives.
// AjustaModo runs after the general enabling so that its adjustments prevail, and the focus comes
// last because a disabled field can't take it.
void TfrmCadastroParceiro::EscolheModo(const QString& letra, const QString& palavra) {
    LimpaDados();
    btnLimpar()->setEnabled(false);
    btnConfirmar()->setEnabled(false);
    HabilitaCodigo(false);
    HabilitaDados(false);
    pnlStatus()->setText(palavra);
    // Must be set before HabilitaBotoes and AjustaModo; the first reads it to decide on the
    // confirm button.
    Modo = letra;
    HabilitaBotoes(true);
    if (letra == QLatin1String("I")) {
        HabilitaDados(true);
        AjustaModo();
        if (dbleDescricao) dbleDescricao->setFocus();
    } else {
        HabilitaCodigo(true);
        if (dbleDescricao) dbleDescricao->setEnabled(true);
        AjustaModo();
        if (edtCodigo) edtCodigo->setFocus();
    }
}

void TfrmCadastroParceiro::btnIncluirClick() { EscolheModo(QStringLiteral("I"), QStringLiteral("Inclusão")); }
void TfrmCadastroParceiro::btnAlterarClick() { EscolheModo(QStringLiteral("A"), QStringLiteral("Alteração")); }
void TfrmCadastroParceiro::btnExcluirClick() { EscolheModo(QStringLiteral("E"), QStringLiteral("Exclusão")); }
void TfrmCadastroParceiro::btnPesquisarClick() { EscolheModo(QStringLiteral("P"), QStringLiteral("Pesquisa")); }

// Empties the window but keeps the mode, which is also how btnConfirmarClick gets ready for the
// next record. Without a mode there is nothing to reset.
void TfrmCadastroParceiro::btnLimparClick() {
    if (Modo.isEmpty()) return;
    LimpaDados();
    if (Modo == QLatin1String("I")) {
        HabilitaDados(true);
        AjustaModo();
        if (dbleDescricao) dbleDescricao->setFocus();
    } else {
        HabilitaDados(false);
        // AposCarregar locked the code when the record came in; it has to open again for the next
        // one.
        HabilitaCodigo(true);
        if (dbleDescricao) dbleDescricao->setEnabled(true);
        AjustaModo();
        if (edtCodigo) edtCodigo->setFocus();
    }
}

// A name not known here gives nullptr, and MostraFalha then shows the message without moving the
// focus.
QWidget* TfrmCadastroParceiro::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Codigo")) return edtCodigo;
    if (campo == QLatin1String("Descricao")) return dbleDescricao;
    return nullptr;
}

void TfrmCadastroParceiro::MostraFalha(const TFalhaParceiro& f) {
    Dialogos().Mensagem(f.Mensagem, f.Tipo);
    if (QWidget* w = CampoDaFalha(f.Campo)) {
        w->setFocus();
        // Selecting the text lets the next key replace the refused value; it is done only when the
        // failure asks for it.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && f.Seleciona) e->selectAll();
    }
}

// Inclusion passes at once, having no loaded record to compare with. In other modes the comparison
// is by text, not by number: after loading "12", both "13" and "012" are refused.
bool TfrmCadastroParceiro::ChaveConfere() {
    if (Modo == QLatin1String("I")) return true;
    // A typed code that was never loaded is not a record: nothing may be written under it.
    if (Carregado.isEmpty()) {
        MostraInformacao(MsgNaoCadastrado);
        if (edtCodigo && edtCodigo->isEnabled()) edtCodigo->setFocus();
        return false;
    }
    // The fields on screen belong to the record loaded: under any other code they would overwrite
    // (or delete) a record the user never saw.
    if (edtCodigo && edtCodigo->text().trimmed() != Carregado) {
        MostraAviso(kMsgCodigoTrocado);
        return false;
    }
    return true;
}

// Goes from cheap refusals to the write: mode, key, field checks, then Grava. The result is true
// only when Grava reports success, and only then is the window emptied.
bool TfrmCadastroParceiro::btnConfirmarClick() {
    // The button's state is tested again so that a call from elsewhere can't confirm while it is
    // disabled.
    if (Modo.isEmpty() || Modo == QLatin1String("P") || !btnConfirmar()->isEnabled()) return false;
    if (!ChaveConfere()) return false;
    if (const auto f = Valida()) {
        MostraFalha(*f);
        return false;
    }
    bool gravou = false;
    try {
        gravou = Grava();
    } catch (const EOrvalis& e) {
        // Nothing was written: what the user typed stays on screen for another try.
        MostraErro(e.Mensagem());
        return false;
    }
    if (gravou) btnLimparClick();
    return gravou;
}

// Locks the code so that it keeps matching Carregado while the record is on screen. Only
// alteration opens the data fields; deletion and search show them read-only.
void TfrmCadastroParceiro::AposCarregar() {
    HabilitaCodigo(false);
    HabilitaDados(Modo == QLatin1String("A"));
    if (Modo != QLatin1String("A") && dbleDescricao) dbleDescricao->setEnabled(false);
    btnLimpar()->setEnabled(true);
    btnConfirmar()->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("E"));
}

// Common end of the three ways to pick a record: typed code, description search and list. An error
// leaves the screen alone, while an unknown code empties it only if LimpaSeNaoCadastrado is set.
bool TfrmCadastroParceiro::CarregaDoCodigo() {
    bool achou = false;
    try {
        achou = Carrega();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!achou) {
        MostraInformacao(MsgNaoCadastrado);
        if (LimpaSeNaoCadastrado) btnLimparClick();
        return false;
    }
    // Set only after a successful load, since ChaveConfere takes it as proof that the fields
    // belong to this code.
    Carregado = edtCodigo->text().trimmed();
    AposCarregar();
    return true;
}

// Runs from the event queue, so the mode and code are tested again: either may have changed since
// the choice was made.
void TfrmCadastroParceiro::DescricaoEscolhida() {
    if (Modo == QLatin1String("I") || !edtCodigo || edtCodigo->text().trimmed().isEmpty()) return;
    if (CarregaDoCodigo()) focusNextChild();
}

void TfrmCadastroParceiro::ConfiguraBusca(const QString& tabela, const QString& colCodigo, const QString& colDescricao,
                                          const QString& titulo, const QStringList& titulos) {
    // Needs edtCodigo and dbleDescricao to be assigned already. A description that isn't a
    // TDBZLookUpEdit simply gets no search.
    auto* l = qobject_cast<TDBZLookUpEdit*>(dbleDescricao);
    if (!l) return;
    l->setTableName(tabela);
    l->setLookUpField(colDescricao);
    l->setListFields({colCodigo, colDescricao});
    l->setReturnField(colCodigo);
    l->setSortField(colDescricao);
    l->setEditName(edtCodigo->objectName());
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // In inclusion the description is new text being typed, so the search is stopped before it
    // starts.
    l->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) { executa = Modo != QLatin1String("I"); };
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        edtCodigo->setText(codigo);
        // The load runs once the lookup has finished with its own fields.
        QMetaObject::invokeMethod(this, [this] { DescricaoEscolhida(); }, Qt::QueuedConnection);
    };
}

// The first column of the SQL must be the code, because a chosen row is read from column 0. With
// escolhe false the list has no selection handler and only shows rows.
void TfrmCadastroParceiro::ConfiguraLista(const QStringList& sql, const QString& titulo, const QStringList& colunas,
                                          const QStringList& formatos, bool escolhe) {
    dblLista = new TDBZList(this);
    dblLista->SQL = sql;
    dblLista->setCaption(titulo);
    dblLista->DisplayLabels = colunas;
    dblLista->DisplayFormats = formatos;
    dblLista->PrintHeader = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"), titulo.toUpper()};
    if (escolhe)
        dblLista->OnSelect = [this](TDBZList* l) {
            // Without data or a current row there is no code to take.
            if (!edtCodigo || !l->Dados() || l->LinhaAtual() < 0) return;
            CarregaEscolhido(l->Dados()->Valor(l->LinhaAtual(), 0).toString());
        };
}

void TfrmCadastroParceiro::CarregaEscolhido(const QString& codigo) {
    // Including has no record to load: the list only shows what exists.
    if (!edtCodigo || codigo.trimmed().isEmpty() || Modo == QLatin1String("I")) return;
    // The load runs once the list has closed; the chosen record replaces whatever was on screen.
    QMetaObject::invokeMethod(this, [this, codigo] {
        // With no mode chosen, the record opens in search and so can't be changed. Otherwise the
        // current mode is kept and its fields emptied, so in alteration the chosen record opens
        // for editing. The lambda holds its own copy of codigo because it runs after this call has
        // returned.
        if (Modo.isEmpty()) btnPesquisarClick();
        else btnLimparClick();
        edtCodigo->setText(codigo.trimmed());
        if (CarregaDoCodigo()) focusNextChild();
    }, Qt::QueuedConnection);
}

// A report query takes precedence over the list. The report window has no parent and deletes
// itself when closed, so no pointer to it is kept.
void TfrmCadastroParceiro::btnListarClick() {
    if (!m_sqlRelatorio.isEmpty()) {
        TfrmRelatorio* f = TfrmRelatorio::CreateSQL(nullptr, false, kConexaoPrincipal, m_sqlRelatorio);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        f->raise();
        f->activateWindow();
        return;
    }
    if (dblLista) dblLista->ExecutaLista();
}

void TfrmCadastroParceiro::showEvent(QShowEvent* e) {
    TfrmCadastro::showEvent(e);
    // The setup below belongs to the first showing only; repeating it would disable the fields of
    // a record in progress.
    if (m_mostrada) return;
    m_mostrada = true;
    try {
        // If this fails the error is shown and the window still opens, with its fields and both
        // buttons disabled by the lines below.
        AplicaPermissoes(Modulo, this, Extras);
    } catch (const EOrvalis& erro) {
        MostraErro(erro.Mensagem());
    }
    pnlStatus()->clear();
    HabilitaCodigo(false);
    HabilitaDados(false);
    btnLimpar()->setEnabled(false);
    btnConfirmar()->setEnabled(false);
    // Before a mode is chosen no field can take the focus: the window itself takes the keys.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

bool TfrmCadastroParceiro::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o == edtCodigo) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (Enter(k)) {
            if (Modo != QLatin1String("I") && !Modo.isEmpty() && !edtCodigo->text().trimmed().isEmpty()) {
                // After a failed load that emptied the window, the focus is already back on the
                // code and must stay there. If the code was kept on screen, Enter moves on as
                // usual.
                if (CarregaDoCodigo() || !LimpaSeNaoCadastrado) focusNextChild();
            } else {
                focusNextChild();
            }
            // Consumed here, so the same Enter can't go on and move the focus twice.
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && o == dbleDescricao && Enter(static_cast<QKeyEvent*>(e))) {
        // The description searches only outside Inclusão and with something typed; the lookup's
        // own Enter would travel on to the window and move the focus a second time.
        auto* l = qobject_cast<TDBZLookUpEdit*>(dbleDescricao);
        if (l && Modo != QLatin1String("I") && !Modo.isEmpty() && !l->text().trimmed().isEmpty())
            l->ExecuteLookUp();
        else
            focusNextChild();
        return true;
    }
    return TfrmCadastro::eventFilter(o, e);
}

// ---- Plain registries -----------------------------------------------------------------------------

void TfrmCadastroSimples::DefineRegistro(const TDefRegistro& d, QLineEdit* codigo, QLineEdit* descricao,
                                         const QString& tituloBusca) {
    // Only the address is kept, so the definition must outlive this window.
    m_def = &d;
    edtCodigo = codigo;
    dbleDescricao = descricao;
    MsgNaoCadastrado = d.MsgNaoCadastrado;
    connect(edtCodigo, &QLineEdit::textEdited, edtCodigo, [this](const QString& t) {
        // The key is a whole number: only digits can be typed.
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        // Pasting "1a2" leaves "12". setText doesn't emit textEdited, so this doesn't call itself
        // again.
        if (d != t) edtCodigo->setText(d);
    });
    connect(dbleDescricao, &QLineEdit::textEdited, dbleDescricao, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText sends the cursor to the end; putting it back lets the user go on typing in
            // the middle of a word.
            const int p = dbleDescricao->cursorPosition();
            dbleDescricao->setText(t.toUpper());
            dbleDescricao->setCursorPosition(p);
        }
    });
    // Comes last because it works on the two edits assigned above.
    ConfiguraBusca(d.Tabela, d.Codigo, d.Descricao, tituloBusca, {QStringLiteral("Código"), QStringLiteral("Descrição")});
}

// False means no such record; CarregaDoCodigo then shows MsgNaoCadastrado.
bool TfrmCadastroSimples::CarregaSimples() {
    const auto r = CarregaRegistro(*m_def, edtCodigo->text());
    if (!r) return false;
    dbleDescricao->setText(*r);
    return true;
}

std::optional<TFalhaParceiro> TfrmCadastroSimples::ValidaSimples() {
    // at(0) needs a mode to be set, which btnConfirmarClick ensures by returning early when Modo
    // is empty.
    return ValidaRegistro(*m_def, Modo.at(0), edtCodigo->text(), dbleDescricao->text());
}

// For a deletion the result is true even when the user declines or the delete is refused, so
// btnConfirmarClick empties the window in each of these cases.
bool TfrmCadastroSimples::GravaSimples() {
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiRegistro(*m_def, edtCodigo->text());
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    // A refusal here isn't caught: it climbs to btnConfirmarClick, which shows it and leaves the
    // typed texts in place.
    GravaRegistro(*m_def, Modo.at(0), edtCodigo->text(), dbleDescricao->text());
    return true;
}
