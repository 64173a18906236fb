/*
 * Collects a period, a user, a payment form and a checkbox, refuses bad input and hands the rest
 * to ImprimeMovDiaria as one filter. The constructor sets both dates to today, ties the code edit
 * to its lookup and passes the two buttons to Inicializa. ImprimeRelatorio parses the dates again
 * without testing them, so it relies on ValidaCampos having accepted the same text first. The
 * global pointer stands for the window and is cleared by the destructor.
 */
#include "reports/finance/windows/untRelMovDiaria.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/finance/RelMovDiaria.h"
#include "ui_untRelMovDiaria.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::movdiaria;

TfrmRelMovDiaria* frmRelMovDiaria = nullptr;

namespace {
// Initialising this constant is what performs the registration, so the line must stay even though
// nothing here reads the value.
const bool registrado = RegistraJanela(QStringLiteral("mamRelMovDiaria"), [] { AbreFormulario(frmRelMovDiaria); });
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}  // namespace

TfrmRelMovDiaria::TfrmRelMovDiaria(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelMovDiaria) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelMovDiaria"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    ui->mseDataIni->setText(QDate::currentDate().toString(kFormato));
    ui->mseDataFin->setText(QDate::currentDate().toString(kFormato));
    SoDigitos(ui->mseCodFinal);
    ConfiguraLookup(ui->dbleUsuario, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), QString(),
                    QStringLiteral("USUARIO"), {QStringLiteral("Usuário"), QStringLiteral("Nome")});
    // Two list fields for the two headings passed above; USUARIO alone serves as both text and
    // key.
    ui->dbleUsuario->setListFields({QStringLiteral("USUARIO"), QStringLiteral("NOMEUSU")});
    ConfiguraLookup(ui->dbleDesFinal, QStringLiteral("FINALIZADORAS"), QStringLiteral("DESFINAL"), QStringLiteral("CODFINAL"),
                    QStringLiteral("mseCodFinal"), QStringLiteral("Finalizadora"), {QStringLiteral("Cód."), QStringLiteral("Descrição")});
    PareiaCodigo(ui->mseCodFinal, ui->dbleDesFinal, ui->chbLancamentos);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    ui->mseDataIni->setFocus();
}

TfrmRelMovDiaria::~TfrmRelMovDiaria() {
    // Only the instance the global points at clears it, so destroying another one leaves the
    // pointer intact.
    if (frmRelMovDiaria == this) frmRelMovDiaria = nullptr;
    delete ui;
}

bool TfrmRelMovDiaria::ValidaCampos() {
    for (QLineEdit* e : {ui->mseDataIni, ui->mseDataFin}) {
        // A blank in either date gives the same warning and sends the focus to the start date.
        if (TextoVazio(e->text())) {
            MostraAviso(kMsgDatas);
            ui->mseDataIni->setFocus();
            return false;
        }
        // This is the parse ImprimeRelatorio repeats, so text that passes here gives a valid date
        // there; 31/02/2024 fails it.
        if (!ValidaData(e->text()) || !QDate::fromString(e->text(), kFormato).isValid()) {
            MostraErro(e == ui->mseDataIni ? QStringLiteral("Data inicial inválida!") : QStringLiteral("Data final inválida!"));
            e->setFocus();
            e->selectAll();
            return false;
        }
    }
    const QString cod = ui->mseCodFinal->text().trimmed();
    // A blank code is accepted without a query; a filled one is refused when the read gives null.
    if (!cod.isEmpty() && ValorLeitura(QStringLiteral("Select CodFinal From Finalizadoras Where CodFinal = :p"), {cod.toInt()}).isNull()) {
        MostraErro(kMsgFinalizadora);
        ui->mseCodFinal->setFocus();
        ui->mseCodFinal->selectAll();
        return false;
    }
    return true;
}

void TfrmRelMovDiaria::ImprimeRelatorio() {
    TFiltroMovDiaria f;
    f.Inicio = QDate::fromString(ui->mseDataIni->text(), kFormato);
    f.Fim = QDate::fromString(ui->mseDataFin->text(), kFormato);
    f.Usuario = ui->dbleUsuario->text();
    f.CodFinal = ui->mseCodFinal->text();
    f.Lancamentos = ui->chbLancamentos->isChecked();
    ImprimeMovDiaria(f);
}
