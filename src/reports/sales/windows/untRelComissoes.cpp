/*
 * Lets the user set the filters of the commission report and hands them to the print routine. The
 * constructor prepares the edits, the code and name pairs and the checklist of payment forms.
 * Filtros turns the controls into one filter record. ValidaCampos and ImprimeRelatorio both start
 * from that record, so what is checked and what is printed are read in the same way. The global
 * pointer refers to the open window and goes back to null when that window is destroyed.
 */
#include "reports/sales/windows/untRelComissoes.h"

#include "foundation/Dialogos.h"
#include "reports/windows/ListaMarcavel.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelComissoes.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::comissoes;

TfrmRelComissoes* frmRelComissoes = nullptr;

namespace {
// The bool exists only for its initialiser, which registers the window under this name during
// static initialisation.
const bool registrado = RegistraJanela(QStringLiteral("mamRelComissao"), [] { AbreFormulario(frmRelComissoes); });
}

TfrmRelComissoes::TfrmRelComissoes(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelComissoes) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelComissoes"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* e : {ui->mseCodVen, ui->mseCodFabr, ui->mseCodCli, ui->edtCodPed}) SoDigitos(e);
    ConfiguraLookup(ui->dbleDesVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código "), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Cliente"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // The three list fields stand in the same order as the three titles given just above; change
    // both together.
    ui->dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    PareiaCodigo(ui->mseCodVen, ui->dbleDesVen, ui->mseCodFabr);
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodCli);
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->clbFinalizadoras);

    ui->chbComissao->setVisible(false);
    // The box shows for layouts 1 and 2 only; it is hidden by hand first because no index change
    // has been signalled yet.
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this](int i) { ui->chbComissao->setVisible(i == 1 || i == 2); });
    connect(ui->chbFinalizadoras, &QCheckBox::clicked, this, [this] { CarregaFinalizadoras(); });
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this](bool v) { MarcaTodos(ui->clbFinalizadoras, v); });
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    CarregaFinalizadoras();
    // Selecting 0 when 0 is already current emits no signal, so the hidden state set earlier has
    // to be right for layout 0.
    ui->cbbTipo->setCurrentIndex(0);
}

TfrmRelComissoes::~TfrmRelComissoes() {
    if (frmRelComissoes == this) frmRelComissoes = nullptr;
    delete ui;
}

void TfrmRelComissoes::CarregaFinalizadoras() {
    // Ticking the box drops the condition and lists inactive forms too; unticked, the text reads
    // "... from Finalizadoras Where Inativa = 'N' Order by CodFinal". The leading blanks in the
    // pieces keep the words apart.
    PreencheListaMarcavel(ui->clbFinalizadoras, QStringLiteral("Select CodFinal, DesFinal from Finalizadoras") +
                                                    (ui->chbFinalizadoras->isChecked() ? QString() : QStringLiteral(" Where Inativa = 'N'")) +
                                                    QStringLiteral(" Order by CodFinal"));
}

TFiltrosComissao TfrmRelComissoes::Filtros() const {
    TFiltrosComissao f;
    // A combo with nothing selected gives -1; qMax turns that into 0, the first layout.
    f.Tipo = TTipoComissao(qMax(0, ui->cbbTipo->currentIndex()));
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.CodVen = ui->mseCodVen->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodCli = ui->mseCodCli->text();
    f.CodPed = ui->edtCodPed->text();
    f.Finalizadoras = CodigosMarcados(ui->clbFinalizadoras);
    f.ComissaoMesmoVendedor = ui->chbComissao->isChecked();
    return f;
}

bool TfrmRelComissoes::ValidaCampos() {
    QString controle;
    const QString m = ValidaComissoes(Filtros(), &controle);
    if (m.isEmpty()) return true;
    // The period message appears as a warning and the others as errors, so the comparison needs
    // the text exactly as the validator returned it.
    if (m == kMsgPeriodo) MostraAviso(m);
    else MostraErro(m);
    // The validator names the control by its object name; if that is not a line edit, the focus
    // stays where it is.
    if (auto* w = findChild<QLineEdit*>(controle)) {
        w->setFocus();
        w->selectAll();
    }
    return false;
}

void TfrmRelComissoes::ImprimeRelatorio() { ImprimeComissoes(Filtros()); }
