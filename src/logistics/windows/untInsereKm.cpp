/*
 * Shows the stops of one delivery order in a modal grid where a kilometre reading is typed for
 * each. InsereKm keeps its arguments in members, fills one row per stop and blocks in exec() until
 * the dialog closes. Confirmar reads the rows back and passes them to logistica::InsereKm,
 * accepting only if that does not throw. Meanwhile, the event filter compares the readings with
 * the departure and arrival values when focus moves from the grid to another field of the dialog.
 */
#include "logistics/windows/untInsereKm.h"

#include "foundation/Dialogos.h"
#include "logistics/OrdemEntrega.h"
#include "ui_untInsereKm.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

namespace {
constexpr int kColKm = 2;
}

TfrmInsereKm::TfrmInsereKm(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmInsereKm) {
    ui->setupUi(this);
    ui->grdKm->setColumnCount(3);
    ui->grdKm->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Km")});
    ui->grdKm->verticalHeader()->hide();
    ui->grdKm->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->grdKm->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmInsereKm::Confirmar);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmInsereKm::~TfrmInsereKm() { delete ui; }

void TfrmInsereKm::InsereKm(int codOrdem, const QString& kmSaida, const QString& kmChegada, bool editavel, bool editaFechada) {
    m_ordem = codOrdem;
    m_saida = kmSaida;
    m_chegada = kmChegada;
    m_editavel = editavel;
    m_editaFechada = editaFechada;
    const auto paradas = ParadasDaOrdem(codOrdem);
    ui->grdKm->setRowCount(int(paradas.size()));
    for (int i = 0; i < paradas.size(); ++i) {
        const auto& p = paradas.at(i);
        auto* cod = new QTableWidgetItem(QString::number(p.CodRota));
        auto* nome = new QTableWidgetItem(p.Nome);
        // A stop without a reading gets an empty cell, not 0. Fixed format avoids exponents:
        // 1234567 stays "1234567" instead of becoming "1.23457e+06".
        auto* km = new QTableWidgetItem(p.Km ? QString::number(*p.Km, 'f', 0) : QString());
        for (auto* it : {cod, nome}) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        if (!editavel) km->setFlags(km->flags() & ~Qt::ItemIsEditable);
        ui->grdKm->setItem(i, 0, cod);
        ui->grdKm->setItem(i, 1, nome);
        ui->grdKm->setItem(i, kColKm, km);
    }
    ui->btnConfirmar->setEnabled(editavel);
    ui->grdKm->setFocus();
    if (!paradas.isEmpty()) ui->grdKm->setCurrentCell(0, kColKm);
    exec();
}

void TfrmInsereKm::Confirmar() {
    if (!m_editavel) return;
    QList<std::pair<int, QString>> leituras;
    for (int i = 0; i < ui->grdKm->rowCount(); ++i)
        leituras.append({ui->grdKm->item(i, 0)->text().toInt(), ui->grdKm->item(i, kColKm)->text()});
    try {
        // The namespace is required because the member InsereKm hides the function of the same
        // name. On EOrvalis the dialog stays open with the typed readings intact.
        logistica::InsereKm(m_ordem, leituras, m_editaFechada);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        ui->grdKm->setFocus();
        return;
    }
    accept();
}

bool TfrmInsereKm::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->grdKm && e->type() == QEvent::FocusOut && isVisible() && m_editavel) {
        // The cell editor takes the focus inside the grid: only leaving the grid for another
        // field checks the readings.
        QTimer::singleShot(0, this, [this] {
            QWidget* f = QApplication::focusWidget();
            // focusWidget() is null when the application loses focus, and a message box is another
            // window; neither triggers the check.
            if (!isVisible() || !f || f == ui->grdKm || ui->grdKm->isAncestorOf(f) || f->window() != this) return;
            QStringList l;
            for (int i = 0; i < ui->grdKm->rowCount(); ++i) l << ui->grdKm->item(i, kColKm)->text();
            const QString aviso = AvisoKmParadas(l, m_saida, m_chegada);
            if (!aviso.isEmpty()) {
                MostraAviso(aviso);
                ui->grdKm->setFocus();
            }
        });
    }
    return QDialog::eventFilter(o, e);
}
