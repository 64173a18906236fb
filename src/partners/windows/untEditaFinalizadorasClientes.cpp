/*
 * Runs a modal dialog that adds payment-form codes to one customer until the user closes it. Each
 * confirmation looks the code up, saves it, runs the caller's callback and empties the fields for
 * the next code. Enter in the code field does the same lookup but only moves the focus to the
 * confirm button, so nothing is saved until that button is pressed.
 */
#include "partners/windows/untEditaFinalizadorasClientes.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "partners/Clientes.h"
#include "ui_untEditaFinalizadorasClientes.h"

#include <QKeyEvent>

using namespace orv;

TfrmEditaFinalizadorasClientes::TfrmEditaFinalizadorasClientes(QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmEditaFinalizadorasClientes) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaFinalizadorasClientes"));
    // textEdited fires for user edits only, so the setText below does not call this handler again.
    // Pasting "1a2" leaves "12".
    connect(ui->mseCodFinal, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) ui->mseCodFinal->setText(d);
    });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->mseCodFinal->installEventFilter(this);
}

TfrmEditaFinalizadorasClientes::~TfrmEditaFinalizadorasClientes() { delete ui; }

// The dialog lives on the stack and exec blocks until it closes, so the customer code and callback
// must be set before that call.
void TfrmEditaFinalizadorasClientes::Edita(QWidget* parent, int codCli, const std::function<void()>& aposGravar) {
    TfrmEditaFinalizadorasClientes d(parent);
    d.m_codCli = codCli;
    d.m_aposGravar = aposGravar;
    d.ui->mseCodFinal->setFocus();
    d.exec();
}

bool TfrmEditaFinalizadorasClientes::ValidaFinalizadora() {
    const QString t = ui->mseCodFinal->text().trimmed();
    if (t.isEmpty()) {
        MostraAviso(QStringLiteral("Finalizadora deve ser informada!"));
        ui->mseCodFinal->setFocus();
        return false;
    }
    // Stays empty both when no row matches and when the query throws, so either case ends in the
    // not-found branch below.
    QString nome;
    try {
        nome = ValorSQL(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = :p"), {t.toInt()}).toString();
    } catch (const EOrvalis&) {
    }
    ui->edtDesFinal->setText(nome);
    if (nome.isEmpty()) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        MostraAviso(QStringLiteral("Finalizadora invalida!"));
        ui->mseCodFinal->setFocus();
        ui->mseCodFinal->selectAll();
        return false;
    }
    return true;
}

void TfrmEditaFinalizadorasClientes::btnConfirmarClick() {
    // The code is checked again here because the button can be clicked without Enter, or after the
    // text has changed.
    if (!ValidaFinalizadora()) return;
    try {
        GravaFinalizadoraCliente(m_codCli, ui->mseCodFinal->text());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        ui->mseCodFinal->setFocus();
        ui->mseCodFinal->selectAll();
        return;
    }
    // Reached only after a successful save; a failed one returns above and leaves the code
    // selected for correction.
    if (m_aposGravar) m_aposGravar();
    ui->mseCodFinal->clear();
    ui->edtDesFinal->clear();
    ui->mseCodFinal->setFocus();
}

bool TfrmEditaFinalizadorasClientes::eventFilter(QObject* o, QEvent* e) {
    // Enter on a code that exists jumps over the name to the buttons.
    if (o == ui->mseCodFinal && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (ValidaFinalizadora()) ui->btnConfirmar->setFocus();
            // Consuming the key keeps QDialog from also pressing its default button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
