/*
 * Wraps each mode button of the base registry window so that the base handler runs first and
 * Ajusta then settles Confirmar and calls the window's AposModo. That order matters because Ajusta
 * reads Modo, which must already hold its new value. The rest is shared plumbing for the derived
 * windows: installing fields, applying rights, reporting failed checks and filtering repeated
 * Enter keys.
 */
#include "catalog/fiscal/windows/CadastroFiscal.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/RotinasFormulario.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>

TfrmCadastroFiscal::TfrmCadastroFiscal(int modulo, QWidget* parent) : TfrmCadastro(parent), m_modulo(modulo) {}

void TfrmCadastroFiscal::InstalaCampos(QWidget* campos) { pnlCampos()->layout()->addWidget(campos); }

void TfrmCadastroFiscal::showEvent(QShowEvent* e) {
    // Qt sends a show event each time the window is shown again, so the flag keeps the rights to
    // one application. Waiting for the first show also means the derived constructor has already
    // installed its fields.
    if (!m_direitosAplicados) {
        m_direitosAplicados = true;
        orv::AplicaPermissoes(m_modulo, this);
    }
    TfrmCadastro::showEvent(e);
}

void TfrmCadastroFiscal::Ajusta() {
    // With Modo empty or "P" there is nothing to write, so Confirmar is off; "I", "A" and "E" turn
    // it on.
    btnConfirmar()->setEnabled(!Modo.isEmpty() && Modo != QLatin1String("P"));
    AposModo();
}

void TfrmCadastroFiscal::btnIncluirClick() {
    TfrmCadastro::btnIncluirClick();
    Ajusta();
}
void TfrmCadastroFiscal::btnAlterarClick() {
    TfrmCadastro::btnAlterarClick();
    Ajusta();
}
void TfrmCadastroFiscal::btnExcluirClick() {
    TfrmCadastro::btnExcluirClick();
    Ajusta();
}
void TfrmCadastroFiscal::btnPesquisarClick() {
    TfrmCadastro::btnPesquisarClick();
    Ajusta();
}
void TfrmCadastroFiscal::btnLimparClick() {
    TfrmCadastro::btnLimparClick();
    Ajusta();
}

// The call is virtual and ends in Ajusta, so AposModo also resets the key of the row just written
// or deleted.
void TfrmCadastroFiscal::AposGravar() { btnLimparClick(); }

bool TfrmCadastroFiscal::Aceita(const std::optional<orv::TFalhaFiscal>& falha, const QMap<QString, QWidget*>& campos) {
    if (!falha) return true;
    orv::MostraAviso(falha->Mensagem);
    // A Campo missing from the map yields a null pointer; the warning is still shown and the focus
    // stays where it is.
    if (QWidget* w = campos.value(falha->Campo)) w->setFocus();
    return false;
}

bool TfrmCadastroFiscal::eventFilter(QObject* o, QEvent* e) {
    // A lookup edit leaves Enter unhandled after its search, so the key climbs to the panels that
    // hold it; the move to the next field was made already, once is enough.
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && o != QApplication::focusWidget()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && static_cast<QWidget*>(o)->focusPolicy() == Qt::NoFocus)
            return false;
    }
    return TfrmCadastro::eventFilter(o, e);
}
