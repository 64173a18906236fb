/*
 * Collects the supplier's answer to one claim and passes it to FinalizaGarantia with the copy of
 * the claim taken when the dialog was built. Confirming checks the date, the status and the return
 * invoice in that order, stopping at the first problem with the focus on its field. An error while
 * saving leaves the dialog open, except when the claim was changed elsewhere: the dialog then
 * closes as rejected.
 */
#include "logistics/garantias/windows/untFinalizaGarantia.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"
#include "logistics/garantias/windows/NavegacaoGarantia.h"
#include "ui_untFinalizaGarantia.h"

using namespace orv;
using namespace orv::garantias;

TfrmFinalizaGarantia::TfrmFinalizaGarantia(const TGarantia& g, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmFinalizaGarantia), m_garantia(g) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFinalizaGarantia"));
    // A customer already served (exchange standing, credit given, receivable reduced) is not
    // compensated a second time; a claim without an order gets no credit here.
    ui->chkConcederCredito->setChecked(PodeConcederCredito(g));
    ui->chkConcederCredito->setEnabled(PodeConcederCredito(g));
    ui->chkConcederCredito->setVisible(!g.Avulsa());
    // Owned by the dialog. It looks up the fields when constructed, so it must come after setupUi.
    new TNavegacao(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmFinalizaGarantia::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->edtDataFinFor->setFocus();
}

TfrmFinalizaGarantia::~TfrmFinalizaGarantia() { delete ui; }

void TfrmFinalizaGarantia::btnConfirmarClick() {
    TFinalizacao f;
    if (!DataDigitada(ui->edtDataFinFor, f.Data)) return;
    // DataDigitada accepts a blank field and returns a null date, so the required date needs its
    // own test.
    if (!f.Data.isValid()) {
        MostraAviso(QStringLiteral("Informe a data de finalização!"));
        ui->edtDataFinFor->setFocus();
        return;
    }
    // 0 can mean "none chosen" because it is the open status, which the dialog does not offer.
    f.Status = ui->rbCredito->isChecked() ? ConcedidoCredito : ui->rbTroca->isChecked() ? ConcedidoTroca : ui->rbNegada->isChecked() ? Negado : 0;
    if (!f.Status) {
        MostraAviso(QStringLiteral("Informe o status da garantia!"));
        ui->rbCredito->setFocus();
        return;
    }
    bool ok = true;
    if (!ui->edtNFRetorno->text().trimmed().isEmpty()) {
        f.NFRetorno = ui->edtNFRetorno->text().trimmed().toInt(&ok);
        if (!ok) {
            MostraAviso(QStringLiteral("NF de retorno deve ser um número!"));
            ui->edtNFRetorno->setFocus();
            return;
        }
    }
    // isVisible is also false while the dialog itself is hidden, so confirming without showing it
    // would never grant a credit.
    f.ConcedeCredito = ui->chkConcederCredito->isVisible() && ui->chkConcederCredito->isEnabled() && ui->chkConcederCredito->isChecked();
    if (!Confirma(QStringLiteral("Deseja finalizar a garantia?"))) return;
    // Answering no gives up the whole finishing, not just the credit; the dialog stays open with
    // nothing saved.
    if (f.Status == Negado && f.ConcedeCredito && !Confirma(QStringLiteral("Garantia foi negada! Deseja conceder crédito?"))) return;
    try {
        FinalizaGarantia(m_garantia, f, UsuarioAtual);
        accept();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        if (e.Mensagem() == kMsgGarantiaAlterada) reject();
    }
}
