/*
 * Window for the accounts payable report. The constructor wires the lookups, the layout choice and
 * the list of payment types; from then on the widgets themselves hold the state. Estado turns them
 * into one TEstadoRelCtPag, which ValidaCampos passes to ValidaCtPag and ImprimeRelatorio to
 * ImprimeCtPag, so both work from the same reading. The extra box for entries without a payment
 * type is shown only while at least one type is marked, and each change to the list has to keep
 * that true.
 */
#include "reports/finance/windows/untRelCtPagamentos.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelCtPagamentos.h"

#include <QSignalBlocker>
#include <algorithm>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::ctpag;

TfrmRelCtPagamentos* frmRelCtPagamentos = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelCtPagar"), [] { AbreFormulario(frmRelCtPagamentos); });

// Rewriting the text does not trigger textEdited again, as setText does not emit it. The cursor is
// put back because setText leaves it at the end.
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int p = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(p);
    });
}
}  // namespace

TfrmRelCtPagamentos::TfrmRelCtPagamentos(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelCtPagamentos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCtPagamentos"));
    for (QLineEdit* d : {ui->mseDataEmiIni, ui->mseDataEmiFin, ui->mseDataVenIni, ui->mseDataVenFin, ui->mseDataPagIni, ui->mseDataPagFin})
        DataEdit(d);
    SoDigitos(ui->mseCodFor);
    SoDigitos(ui->mseCodLocalPag);
    Maiusculas(ui->mseEspecie);
    ui->edtPagInicial->setText(QStringLiteral("1"));
    // No choice is shown at first; Estado reads that -1 as 0.
    ui->cbbBoletaChegou->setCurrentIndex(-1);

    ConfiguraLookup(ui->dbleNomeFor, QStringLiteral("FORNECEDORES"), QStringLiteral("NOMEFOR"), QStringLiteral("CODFOR"),
                    QStringLiteral("mseCodFor"), QStringLiteral("Fornecedores"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    // The name or the fantasy name; the typed code or pattern is the bound :StrParam.
    ui->dbleNomeFor->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // A code search compares exactly; otherwise the typed pattern is tried on both names and
        // the result is sorted. The assignment replaces whatever lines were passed in.
        const bool porCodigo = metodo == QLatin1String("SearchByReturnField");
        linhas = {QStringLiteral("Select CodFor, NomeFor, NomeFantFor"), QStringLiteral(" From Fornecedores"),
                  porCodigo ? QStringLiteral(" Where CodFor = :StrParam")
                            : QStringLiteral(" Where (NomeFor like :StrParam or NomeFantFor like :StrParam)")};
        if (!porCodigo) linhas << QStringLiteral(" Order By NomeFor");
    };
    ConfiguraLookup(ui->dbleDesLocalPag, QStringLiteral("LOCALPAG"), QStringLiteral("DESLOCALPAG"), QStringLiteral("CODLOCALPAG"),
                    QStringLiteral("mseCodLocalPag"), QStringLiteral("Local de Pagamento"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    PareiaCodigo(ui->mseCodFor, ui->dbleNomeFor, ui->mseDataEmiIni);
    PareiaCodigo(ui->mseCodLocalPag, ui->dbleDesLocalPag, ui->cbbTipoConta);

    // The payment layout only makes sense for paid accounts, so it selects them and locks the
    // choice. Another layout unlocks it but leaves the selection where it was. The combo's entries
    // must follow the order of TLayoutCtPag.
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        const bool porPagamento = i == int(TLayoutCtPag::Pagamento);
        if (porPagamento) ui->cbbTipoConta->setCurrentIndex(int(TContaPag::Pagas));
        ui->cbbTipoConta->setEnabled(!porPagamento);
    });
    connect(ui->chbFinalizadoras, &QCheckBox::clicked, this, [this] {
        // The reload leaves every type unmarked and does so with the list's signals blocked, so
        // the box has to be hidden by hand.
        ui->chbSemFinalizadora->setVisible(false);
        CarregaFinalizadoras();
    });
    // Both button handlers copy this lambda, since the local variable is gone once the constructor
    // ends. The closing call refreshes the box even when no item changed state and so no signal
    // was sent.
    auto marca = [this](bool v) {
        for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) ui->clbFinalizadoras->item(i)->setCheckState(v ? Qt::Checked : Qt::Unchecked);
        MostraSemFinalizadora();
    };
    connect(ui->btnMarcar, &QPushButton::clicked, this, [marca] { marca(true); });
    connect(ui->btnDesmarcar, &QPushButton::clicked, this, [marca] { marca(false); });
    connect(ui->clbFinalizadoras, &QListWidget::itemChanged, this, [this] { MostraSemFinalizadora(); });
    connect(ui->bitLimpar, &QPushButton::clicked, this, [this] {
        // The casts give the list a single element type; the lookup and the code field would
        // otherwise keep the loop's braces from compiling if their classes differ from QLineEdit.
        for (QLineEdit* e : {static_cast<QLineEdit*>(ui->mseCodFor), static_cast<QLineEdit*>(ui->dbleNomeFor), ui->mseDataEmiIni,
                             ui->mseDataEmiFin, ui->mseDataVenIni, ui->mseDataVenFin, ui->mseDataPagIni, ui->mseDataPagFin})
            e->clear();
        ui->cbbTipoConta->setCurrentIndex(int(TContaPag::APagar));
        ui->mseCodFor->setFocus();
    });
    Inicializa(ui->bitConfirmar, ui->bitCancelar);
    CarregaFinalizadoras();
    ui->chbSemFinalizadora->setVisible(false);
    ui->mseCodFor->setFocus();
}

TfrmRelCtPagamentos::~TfrmRelCtPagamentos() {
    // Reset only when it is this window, so the opener never meets a deleted one.
    if (frmRelCtPagamentos == this) frmRelCtPagamentos = nullptr;
    delete ui;
}

void TfrmRelCtPagamentos::CarregaFinalizadoras() {
    // Setting the check state and data of an item already in the list emits itemChanged, which
    // would run MostraSemFinalizadora for each row. The blocker lasts until the function returns.
    const QSignalBlocker b(ui->clbFinalizadoras);
    ui->clbFinalizadoras->clear();
    TLeituraSQL l(QStringLiteral("Select CodFinal, DesFinal from Finalizadoras") +
                  (ui->chbFinalizadoras->isChecked() ? QString() : QStringLiteral(" Where Coalesce(Inativa, 'N') = 'N'")) +
                  QStringLiteral(" Order by CodFinal"));
    while (l.Proxima()) {
        // Passing the list as parent adds the item and gives the list its ownership, so the clear
        // above also frees the old items.
        auto* it = new QListWidgetItem(EspacosEsquerda(QString::number(l.Inteiro(0)), 5) + QStringLiteral(" - ") + l.Texto(1),
                                       ui->clbFinalizadoras);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        // The code is kept beside the label, so Estado need not parse the padded text.
        it->setData(Qt::UserRole, l.Inteiro(0));
    }
}

// Changes only the visibility. The box keeps its tick while hidden, which is why Estado also
// checks that something is marked.
void TfrmRelCtPagamentos::MostraSemFinalizadora() {
    bool alguma = false;
    for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) alguma = alguma || ui->clbFinalizadoras->item(i)->checkState() == Qt::Checked;
    ui->chbSemFinalizadora->setVisible(alguma);
}

TEstadoRelCtPag TfrmRelCtPagamentos::Estado() const {
    TEstadoRelCtPag e;
    e.CodFor = ui->mseCodFor->text();
    e.NomeFor = ui->dbleNomeFor->text();
    // A combo without a selection reports -1, which becomes 0 here and in the casts below, so no
    // enum is built from a negative number.
    e.TipoFor = std::max(0, ui->cbbTipoFor->currentIndex());
    e.DataEmiIni = ui->mseDataEmiIni->text();
    e.DataEmiFin = ui->mseDataEmiFin->text();
    e.DataVenIni = ui->mseDataVenIni->text();
    e.DataVenFin = ui->mseDataVenFin->text();
    e.DataPagIni = ui->mseDataPagIni->text();
    e.DataPagFin = ui->mseDataPagFin->text();
    e.CodLocalPag = ui->mseCodLocalPag->text();
    e.Conta = TContaPag(std::max(0, ui->cbbTipoConta->currentIndex()));
    e.Layout = TLayoutCtPag(std::max(0, ui->cbbTipo->currentIndex()));
    e.PagInicial = ui->edtPagInicial->text();
    e.Especie = ui->mseEspecie->text();
    e.BoletaChegou = std::max(0, ui->cbbBoletaChegou->currentIndex());
    for (int i = 0; i < ui->clbFinalizadoras->count(); ++i)
        if (ui->clbFinalizadoras->item(i)->checkState() == Qt::Checked) e.Finalizadoras << ui->clbFinalizadoras->item(i)->data(Qt::UserRole).toInt();
    // With nothing marked the box is hidden and means nothing.
    e.SemFinalizadora = !e.Finalizadoras.isEmpty() && ui->chbSemFinalizadora->isChecked();
    return e;
}

bool TfrmRelCtPagamentos::ValidaCampos() {
    const TRecusaPag r = ValidaCtPag(Estado());
    if (r.Vazia()) return true;
    MostraErro(r.Mensagem);
    // The refusal names the field by its object name. If no QLineEdit has that name, findChild
    // returns null and the message alone is shown; renaming a field in the form therefore loses
    // the focus step without a compile error.
    if (auto* w = findChild<QLineEdit*>(r.Controle)) {
        w->setFocus();
        w->selectAll();
    }
    return false;
}

// The widgets are read afresh here; nothing is kept from the validation.
void TfrmRelCtPagamentos::ImprimeRelatorio() { ImprimeCtPag(Estado()); }
