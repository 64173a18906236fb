/*
 * Runs the pop-up list. Buttons, a double click and Enter in the grid end the dialog through
 * accept or reject, while Enter in the search box hands its text to AoPesquisar and leaves the
 * dialog open. The grid and the search box pass their key presses through eventFilter first;
 * keyPressEvent handles the keys that reach the dialog itself. With AutoSize the width is measured
 * in showEvent, so the grid needs its model and column widths before the dialog is shown.
 */
#include "foundation/windows/untDbzLookupEditForm.h"

#include "ui_untDbzLookupEditForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>

TfrmDbzLookupEditForm* frmDbzLookupEditForm = nullptr;

TfrmDbzLookupEditForm::TfrmDbzLookupEditForm(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmDbzLookupEditForm) {
    ui->setupUi(this);
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->dbgrList, &QTableView::doubleClicked, this, &QDialog::accept);
    ui->dbgrList->installEventFilter(this);
    ui->edLookUp->installEventFilter(this);
    ui->dbgrList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; with this off,
    // Enter is left to the handlers below.
    ui->btnOk->setAutoDefault(false);
    ui->btnCancel->setAutoDefault(false);
}

TfrmDbzLookupEditForm::~TfrmDbzLookupEditForm() {
    // Clears the global only while it still points here, so destroying an old list cannot wipe the
    // pointer to a newer one.
    if (frmDbzLookupEditForm == this) frmDbzLookupEditForm = nullptr;
    delete ui;
}

QLineEdit* TfrmDbzLookupEditForm::edLookUp() const { return ui->edLookUp; }
QTableView* TfrmDbzLookupEditForm::dbgrList() const { return ui->dbgrList; }
QFrame* TfrmDbzLookupEditForm::pnEdit() const { return ui->pnEdit; }
QFrame* TfrmDbzLookupEditForm::pnButtons() const { return ui->pnButtons; }
QPushButton* TfrmDbzLookupEditForm::btnOk() const { return ui->btnOk; }
QPushButton* TfrmDbzLookupEditForm::btnCancel() const { return ui->btnCancel; }

void TfrmDbzLookupEditForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    if (AutoSize && (windowFlags() & Qt::FramelessWindowHint) == 0) {
        // Visible columns of 200 and 80 give 310, or 322 with the row header, capped at the screen
        // width less 10.
        int largura = 30;
        for (int c = 0; c < ui->dbgrList->model()->columnCount(); ++c)
            if (!ui->dbgrList->isColumnHidden(c)) largura += ui->dbgrList->columnWidth(c);
        if (ui->dbgrList->verticalHeader()->isVisible()) largura += 12;
        resize(std::min(largura, tela.width() - 10), height());
        int altura = height();
        while (altura > 1 && altura > tela.height()) --altura;
        resize(width(), altura);
    }
    if (ui->pnEdit->isVisible()) {
        ui->edLookUp->setFocus();
        ui->edLookUp->selectAll();
    } else {
        ui->dbgrList->setFocus();
    }
}

void TfrmDbzLookupEditForm::resizeEvent(QResizeEvent* e) {
    // Keeps room for both buttons.
    if (ui->pnButtons->isVisible() && width() < 225) resize(225, height());
    QDialog::resizeEvent(e);
}

bool TfrmDbzLookupEditForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == ui->edLookUp) {
            if (k->key() == Qt::Key_Down) {
                ui->dbgrList->setFocus();
                return true;
            }
            if (enter) {
                // The event is consumed even without a callback; otherwise Enter would go on to
                // the dialog.
                if (AoPesquisar) AoPesquisar(ui->edLookUp->text());
                return true;
            }
        } else if (o == ui->dbgrList && enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmDbzLookupEditForm::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && !ui->pnEdit->isVisible()) {
        accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
