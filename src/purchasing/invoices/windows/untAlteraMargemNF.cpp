/*
 * Works out margin and sale price from each other for one line of the closing list, the cost being
 * fixed. The caller runs Prepara to load the three texts, executes the dialog, and reads Margem()
 * only when Confirmado is set. Enter in the margin or price edit checks the typed text and
 * rewrites the other edit from the cost. The confirm button checks the margin again, since it can
 * be pressed without Enter.
 */
#include "purchasing/invoices/windows/untAlteraMargemNF.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untAlteraMargemNF.h"

#include <QKeyEvent>

using namespace orv;

namespace {
// Text that cannot be read counts as zero, so the Enter handlers run ValidaValor on the typed edit
// before relying on this.
double Num(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text().trimmed(), v) ? v : 0.0;
}
}  // namespace

TfrmEditaMargemNF::TfrmEditaMargemNF(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaMargemNF) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaMargemNF"));
    for (QLineEdit* e : {ui->mseMargem, ui->msePreVenda}) {
        e->installEventFilter(this);
        // The keypad's dot is the decimal comma.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (!t.contains(QLatin1Char('.'))) return;
            // setText moves the cursor to the end, so its place is kept; one character replaces
            // one, so the position still fits. setText does not emit textEdited, so this does not
            // call itself.
            const int pos = e->cursorPosition();
            e->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
            e->setCursorPosition(pos);
        });
    }
    ui->btnConfirmar->setAutoDefault(false);
    ui->btnCancelar->setAutoDefault(false);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmEditaMargemNF::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditaMargemNF::~TfrmEditaMargemNF() { delete ui; }

void TfrmEditaMargemNF::Prepara(const QString& custo, const QString& margem, const QString& venda) {
    // The closing window reuses one dialog for its lines, so an earlier confirmation must not
    // carry over.
    Confirmado = false;
    ui->msePreCus->setText(custo.trimmed());
    ui->mseMargem->setText(margem.trimmed());
    ui->msePreVenda->setText(venda.trimmed());
    ui->mseMargem->setFocus();
    ui->mseMargem->selectAll();
}

double TfrmEditaMargemNF::Margem() const { return Num(ui->mseMargem); }

bool TfrmEditaMargemNF::EnterMargem() {
    const QString t = ui->mseMargem->text().trimmed();
    if (t.isEmpty() || !ValidaValor(t)) {
        MostraAviso(QStringLiteral("Margem não é um valor válido!"));
        ui->mseMargem->setFocus();
        return false;
    }
    const double custo = Num(ui->msePreCus), margem = Num(ui->mseMargem);
    // The margin is a percentage over cost: cost 10 and margin 30 give 10 + 10 * 30 / 100 = 13.00.
    ui->msePreVenda->setText(FormataFloat(QStringLiteral("####0.00"), custo + custo * margem / 100.0));
    ui->mseMargem->setText(FormataFloat(QStringLiteral("#0.0000"), margem));
    return true;
}

bool TfrmEditaMargemNF::EnterVenda() {
    const QString t = ui->msePreVenda->text().trimmed();
    if (t.isEmpty() || !ValidaValor(t)) {
        MostraAviso(QStringLiteral("Preço de venda não é um numero válido!"));
        ui->msePreVenda->setFocus();
        return false;
    }
    const double custo = Num(ui->msePreCus), venda = Num(ui->msePreVenda);
    // The inverse sum: cost 10 and sale 12.50 give (1.25 - 1) * 100 = 25.0000. With a zero cost
    // there is nothing to divide by, and the margin stays as it was.
    if (custo != 0.0) ui->mseMargem->setText(FormataFloat(QStringLiteral("####0.0000"), (venda / custo - 1.0) * 100.0));
    ui->msePreVenda->setText(FormataFloat(QStringLiteral("#0.00"), venda));
    return true;
}

void TfrmEditaMargemNF::btnConfirmarClick() {
    if (ui->mseMargem->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Você não definiu uma nova margem!"));
        ui->mseMargem->setFocus();
        ui->mseMargem->selectAll();
        return;
    }
    if (!ValidaValor(ui->mseMargem->text().trimmed())) {
        MostraAviso(QStringLiteral("Margem não é um valor válido!"));
        ui->mseMargem->setFocus();
        return;
    }
    Confirmado = true;
    accept();
}

bool TfrmEditaMargemNF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // A refused value keeps the focus where it is. Enter is consumed either way, so QDialog
        // does not act on it.
        const bool ok = o == ui->mseMargem ? EnterMargem() : o == ui->msePreVenda ? EnterVenda() : true;
        if (ok) focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmEditaMargemNF::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}
