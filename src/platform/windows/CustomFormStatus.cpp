/*
 * Shows the progress text of a run and records a request to cancel it. The run calls DefineStatus,
 * which lets pending clicks through, and then polls Cancelado(). Terminou has to come before
 * Espera, because it turns the same button from cancelling into closing.
 */
#include "platform/windows/CustomFormStatus.h"

#include "ui_CustomFormStatus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>

namespace orv {

TCustomStatusForm::TCustomStatusForm(const QString& titulo, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomStatusForm>()) {
    ui->setupUi(this);
    if (!titulo.isEmpty()) setWindowTitle(titulo);
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] {
        if (m_terminou) {
            m_ok = true;
            hide();
        } else {
            m_cancelado = true;
            ui->lblStatus->setText(QStringLiteral("Cancelando..."));
        }
    });
}

TCustomStatusForm::~TCustomStatusForm() = default;

void TCustomStatusForm::DefineStatus(const QString& texto) {
    ui->lblStatus->setText(texto);
    // Lets "Cancelar" be pressed while the pages are made.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void TCustomStatusForm::Terminou() {
    m_terminou = true;
    ui->btnCancelar->setText(QStringLiteral("Ok"));
}

void TCustomStatusForm::Espera() {
    while (!m_ok && isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Closing the window during the run counts as cancelling; m_ok is set in both cases so that Espera
// stops waiting.
void TCustomStatusForm::closeEvent(QCloseEvent* e) {
    if (!m_terminou) m_cancelado = true;
    m_ok = true;
    QDialog::closeEvent(e);
}

}  // namespace orv
