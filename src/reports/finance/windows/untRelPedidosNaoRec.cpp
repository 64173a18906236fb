/*
 * Takes a period and a list of payment forms to tick, and passes the dates with the marked codes
 * to ImprimePedidosNaoRec. Showing the window sets both dates to today and reloads the list with
 * its rows marked, while clicking the checkbox reloads it with the rows unmarked. The rules for
 * the dates sit in ValidaPedidosNaoRec; ValidaCampos only shows its message and moves the focus.
 */
#include "reports/finance/windows/untRelPedidosNaoRec.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/finance/RelPedidosFinalizadoras.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelPedidosNaoRec.h"

#include <QDate>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::pedidosfinal;

TfrmRelPedidosNaoRec* frmRelPedidosNaoRec = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelPedNaoRec"), [] { AbreFormulario(frmRelPedidosNaoRec); });
}

TfrmRelPedidosNaoRec::TfrmRelPedidosNaoRec(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelPedidosNaoRec) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelPedidosNaoRec"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    connect(ui->btnTodosVend, &QPushButton::clicked, this, [this] { MarcaTodos(ui->clbFinalizadoras, true); });
    connect(ui->btnNenhumVend, &QPushButton::clicked, this, [this] { MarcaTodos(ui->clbFinalizadoras, false); });
    // The checkbox changes the where clause, so a click has to read the list from the database
    // again.
    connect(ui->chbFinalizadoras, &QCheckBox::clicked, this, [this] { Finalizadoras(false); });
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelPedidosNaoRec::~TfrmRelPedidosNaoRec() {
    if (frmRelPedidosNaoRec == this) frmRelPedidosNaoRec = nullptr;
    delete ui;
}

// Filled here and not in the constructor, so a hidden window that is shown again also starts from
// today with a fresh list.
void TfrmRelPedidosNaoRec::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ui->mseDataIni->setText(hoje);
    ui->mseDataFin->setText(hoje);
    Finalizadoras(true);
}

// Individual marks do not outlive a reload: MarcaTodos gives the rows one state, and it has to
// follow the fill because it acts on the rows present.
void TfrmRelPedidosNaoRec::Finalizadoras(bool marcadas) {
    PreencheListaMarcavel(ui->clbFinalizadoras, QStringLiteral("Select CodFinal, DesFinal from Finalizadoras") +
                                                    (ui->chbFinalizadoras->isChecked() ? QString() : QStringLiteral(" Where Inativa = 'N'")) +
                                                    QStringLiteral(" Order by CodFinal"));
    MarcaTodos(ui->clbFinalizadoras, marcadas);
}

bool TfrmRelPedidosNaoRec::ValidaCampos() {
    QString controle;
    // Only the two dates are filled in for the check; the list of codes is left empty.
    const QString m = ValidaPedidosNaoRec({TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), {}}, &controle);
    if (m.isEmpty()) return true;
    MostraErro(m);
    // controle receives an object name, matched against the names setupUi gave the edits. An
    // unknown name yields null and the focus stays where it is.
    if (auto* w = findChild<QLineEdit*>(controle)) w->setFocus();
    return false;
}

void TfrmRelPedidosNaoRec::ImprimeRelatorio() {
    ImprimePedidosNaoRec({TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), CodigosMarcados(ui->clbFinalizadoras)});
}
