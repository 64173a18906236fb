/*
 * Lists the customers whose birthday falls between two typed dates, in a ten-column grid or in
 * print. Both paths read the range from the date edits through LePeriodo and run Aniversariantes
 * again, so printing does not depend on what the grid holds. The window is opened through an entry
 * registered at static initialisation, and its global pointer is cleared when it is destroyed.
 */
#include "reports/sales/windows/untAniversariantes.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/sales/RelAniversariantes.h"
#include "ui_untAniversariantes.h"

#include <QHeaderView>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::aniversariantes;

TFrmAniversariantes* FrmAniversariantes = nullptr;

namespace {
// The constant exists for its initialiser, which registers the opener while the program loads; the
// lambda body runs only when the window is asked for.
const bool registrado = RegistraJanela(QStringLiteral("mamAniversariantes"), [] { AbreFormulario(FrmAniversariantes); });
}

TFrmAniversariantes::TFrmAniversariantes(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TFrmAniversariantes) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmAniversariantes"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    QTableWidget* g = ui->DBGrid1;
    g->setColumnCount(10);
    g->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Cliente"), QStringLiteral("Nascimento"), QStringLiteral("Telefone"),
                                  QStringLiteral("Endereco"), QStringLiteral("Numero"), QStringLiteral("Bairro"), QStringLiteral("Cidade"),
                                  QStringLiteral("UF"), QStringLiteral("CEP")});
    g->verticalHeader()->hide();
    const int larguras[] = {56, 220, 84, 100, 200, 56, 110, 110, 30, 80};
    for (int i = 0; i < 10; ++i) g->setColumnWidth(i, larguras[i]);
    connect(ui->bitFiltrar, &QPushButton::clicked, this, &TFrmAniversariantes::bitFiltrarClick);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TFrmAniversariantes::~TFrmAniversariantes() {
    // Cleared only if it still points to this instance. The widgets themselves are children of the
    // form; ui is just the struct that points to them.
    if (FrmAniversariantes == this) FrmAniversariantes = nullptr;
    delete ui;
}

void TFrmAniversariantes::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    ui->mseDataIni->setFocus();
}

bool TFrmAniversariantes::ValidaCampos() {
    TPeriodoAniversario p;
    // LePeriodo returns a value only on refusal: the message and the object name of the edit to go
    // back to. The parsed period is dropped here, so callers parse again.
    if (const auto r = LePeriodo(TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), p)) {
        MostraAviso(r->Mensagem);
        if (auto* w = findChild<QLineEdit*>(r->Controle)) w->setFocus();
        return false;
    }
    return true;
}

void TFrmAniversariantes::bitFiltrarClick() {
    // A refusal at either step leaves the previous rows in the grid.
    if (!ConfirmaCampoEmEdicao() || !ValidaCampos()) return;
    TPeriodoAniversario p;
    LePeriodo(TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), p);
    const auto linhas = Aniversariantes(p);
    QTableWidget* g = ui->DBGrid1;
    // Going through zero rows deletes the old items and resets the current cell before the new
    // result is laid out.
    g->setRowCount(0);
    g->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r) {
        const TAniversariante& a = linhas[r];
        const QStringList c = {QString::number(a.Codigo), a.Cliente, a.Nascimento.toString(QStringLiteral("dd/MM/yyyy")), a.Telefone, a.Endereco,
                               a.Numero, a.Bairro, a.Cidade, a.UF, a.CEP};
        for (int j = 0; j < c.size(); ++j) g->setItem(r, j, new QTableWidgetItem(c[j]));
    }
    if (!linhas.isEmpty()) g->setCurrentCell(0, 0);
}

void TFrmAniversariantes::ImprimeRelatorio() {
    // The range typed now is printed, filtered or not.
    TPeriodoAniversario p;
    // The result is ignored, so the range must already have passed ValidaCampos.
    LePeriodo(TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), p);
    ImprimeAniversariantes(Aniversariantes(p));
}
