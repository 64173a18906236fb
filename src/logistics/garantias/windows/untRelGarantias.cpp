/*
 * Collects the filters of the claims report and prints it. The window registers itself under a
 * menu name, and the print button copies the fields into a TFiltroRelGarantias that
 * MontaRelGarantias turns into text on a TImpressoraTexto. Two of the filters depend on another
 * one: the days field shows only for one status and the exchange list only for one customer
 * status, and printing reads them only while they are visible. Both status combos begin with a
 * blank entry, so their index is one above the value sent to the report.
 */
#include "logistics/garantias/windows/untRelGarantias.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "logistics/garantias/ImpressaoGarantias.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/garantias/windows/NavegacaoGarantia.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "ui_untRelGarantias.h"
#include "platform/ImpressaoAcompanhada.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;
using namespace orv::garantias;

TfrmRelGarantias* frmRelGarantias = nullptr;

namespace {
// The constant exists for its initialiser, which registers the window while the program's static
// objects are being set up. The window itself is created later, when the registered function runs.
const bool registrado = RegistraJanela(QStringLiteral("menRelGarantias"), [] { AbreFormulario(frmRelGarantias); });

}  // namespace

TfrmRelGarantias::TfrmRelGarantias(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelGarantias) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelGarantias"));
    // The blank first entry means no filter and shifts the texts by one: index 1 is the first text
    // of TextosStatus(), sent as 0.
    ui->cbxStatus->addItems(QStringList{QString()} + TextosStatus());
    ui->cbxStatusCliente->addItems({QString(), QStringLiteral("AGUARDANDO  FORNECEDOR"), QStringLiteral("PRODUTO TROCADO "),
                                    QStringLiteral("CREDITO CONCEDIDO")});
    ui->cbxTrocas->addItems({QStringLiteral("TODAS AS TROCAS"), QStringLiteral("TROCAS COM FINANCEIRO GERADO"),
                             QStringLiteral("TROCAS SEM FINANCEIRO GERADO")});
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (QLineEdit* e : {ui->edtCodCli, ui->edtCodPed, ui->edtCodPro, ui->edtCodFor, ui->edtDias}) e->setValidator(digitos);
    // The day filter belongs to "ENVIADO" only, the exchange list to "PRODUTO TROCADO " only.
    auto status = [this] {
        // Index 2 is the second text of TextosStatus(), because the blank entry takes index 0.
        const bool enviado = ui->cbxStatus->currentIndex() == 2;
        // The days are cleared at each change, so a number typed for one status does not come back
        // when the field is shown again.
        ui->edtDias->clear();
        for (QWidget* w : {static_cast<QWidget*>(ui->edtDias), static_cast<QWidget*>(ui->lblEnviado), static_cast<QWidget*>(ui->lblDias)})
            w->setVisible(enviado);
    };
    auto cliente = [this] {
        // Back to the first entry, all exchanges, before the list is hidden or shown, so an
        // earlier choice does not linger.
        ui->cbxTrocas->setCurrentIndex(0);
        ui->cbxTrocas->setVisible(ui->cbxStatusCliente->currentIndex() == 2);
    };
    connect(ui->cbxStatus, &QComboBox::currentIndexChanged, this, status);
    connect(ui->cbxStatusCliente, &QComboBox::currentIndexChanged, this, cliente);
    // The combos were filled before the signals were connected, so both handlers are run once by
    // hand to hide the dependent fields at the start.
    status();
    cliente();
    auto* nav = new TNavegacao(this);
    // Customer and supplier by code, or by part of the name in their look-ups (Enter or F4).
    logistica::BuscaClientesGarantia(ui->edtNomeCli, QStringLiteral("edtCodCli"));
    logistica::BuscaFornecedoresGarantia(ui->edtNomeFor, QStringLiteral("edtCodFor"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->edtNomeCli), static_cast<QLineEdit*>(ui->edtNomeFor)}) logistica::Maiusculas(e);
    // Works on a code and its name together, with the field to go to next given by the caller: the
    // customer pair goes on to the first claim date, the supplier pair to the status. A code that
    // is not found loses its name and keeps the focus, selected for retyping.
    const auto codigo = [](QLineEdit* cod, TDBZLookUpEdit* nome, QWidget* proximo) {
        if (cod->text().trimmed().isEmpty()) {
            nome->clear();
            nome->setFocus();   // the name typed instead
        } else if (logistica::ProcuraCodigo(nome)) {
            proximo->setFocus();
        } else {
            nome->clear();
            cod->setFocus();
            cod->selectAll();
        }
    };
    nav->AoEnter[ui->edtCodCli] = [=, this] { codigo(ui->edtCodCli, ui->edtNomeCli, ui->edtDataGarIni); };
    nav->AoEnter[ui->edtCodFor] = [=, this] { codigo(ui->edtCodFor, ui->edtNomeFor, ui->cbxStatus); };
    nav->AoEnter[ui->edtNomeCli] = [this] { logistica::ProcuraNome(ui->edtNomeCli, ui->edtDataGarIni); };
    nav->AoEnter[ui->edtNomeFor] = [this] { logistica::ProcuraNome(ui->edtNomeFor, ui->cbxStatus); };
    for (QWidget* w : {static_cast<QWidget*>(ui->edtNomeCli), static_cast<QWidget*>(ui->edtNomeFor)}) logistica::F4AbreLista(w);
    nav->AoEnter[ui->edtCodPro] = [this] {
        // The search opens only for an empty field; a typed code is left as it is and Enter moves
        // on. Leaving the search without a choice keeps the field empty, and the focus still moves
        // on.
        if (ui->edtCodPro->text().trimmed().isEmpty()) {
            const QString cod = PesquisaProduto(QString());
            activateWindow();
            ui->edtCodPro->setText(cod);
        }
        logistica::ProximoCampo(ui->edtCodPro);
    };
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelGarantias::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->edtCodCli->setFocus();
}

TfrmRelGarantias::~TfrmRelGarantias() { delete ui; }

void TfrmRelGarantias::keyPressEvent(QKeyEvent* e) {
    // A plain QWidget does not close on Escape by itself, as a QDialog does.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmRelGarantias::btnImprimirClick() {
    TFiltroRelGarantias f;
    // All six dates are checked before anything else is read, and the first one refused stops the
    // printing.
    if (!DataDigitada(ui->edtDataGarIni, f.DataGarIni) || !DataDigitada(ui->edtDataGarFim, f.DataGarFim) || !DataDigitada(ui->edtDataPVIni, f.DataPVIni) ||
        !DataDigitada(ui->edtDataPVFim, f.DataPVFim) || !DataDigitada(ui->edtDataFinIni, f.DataFinIni) || !DataDigitada(ui->edtDataFinFim, f.DataFinFim))
        return;
    f.CodCli = InteiroDigitado(ui->edtCodCli);
    f.CodPed = InteiroDigitado(ui->edtCodPed);
    f.CodPro = InteiroDigitado(ui->edtCodPro);
    f.CodFor = InteiroDigitado(ui->edtCodFor);
    // Takes off the blank entry: index 0 leaves the filter unset, and index 2 sends 1.
    if (ui->cbxStatus->currentIndex() > 0) f.Status = ui->cbxStatus->currentIndex() - 1;
    // A hidden field does not filter, so the days count only while their status is selected.
    if (ui->edtDias->isVisible()) f.DiasEnviado = InteiroDigitado(ui->edtDias);
    if (ui->cbxStatusCliente->currentIndex() > 0) f.Concessao = ui->cbxStatusCliente->currentIndex() - 1;
    // This list has no blank entry, so its index goes unshifted: 0 for all exchanges, 1 with and 2
    // without a receivable.
    if (ui->cbxTrocas->isVisible()) f.Trocas = ui->cbxTrocas->currentIndex();
    TImpressoraTexto rdp;
    try {
        // The report is composed inside the callback, which holds f by reference, so f has to stay
        // alive until the printing call returns. An EOrvalis raised on the way is shown and the
        // window stays open with its filters.
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelGarantias(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
