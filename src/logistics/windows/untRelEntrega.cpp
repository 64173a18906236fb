/*
 * Collects the filters of the delivery report and prints it. The chosen kind of report steers the
 * window: the total per delivery man disables the customer and seller fields, and eventFilter
 * adapts the path of the focus to that. btnImprimirClick reads the fields into one filter and
 * passes it to MontaRelEntrega, which fills the text printer.
 */
#include "logistics/windows/untRelEntrega.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/RelatoriosFluxo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untRelEntrega.h"
#include "platform/ImpressaoAcompanhada.h"

#include <QComboBox>
#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

TfrmRelEntrega* frmRelEntrega = nullptr;

namespace {
// Registers the window at program start; the constant itself is not read. The form is opened
// through frmRelEntrega when the function runs.
const bool registrado = RegistraJanela(QStringLiteral("TfrmRelEntrega"), [] { AbreFormulario(frmRelEntrega); });
}  // namespace

TfrmRelEntrega::TfrmRelEntrega(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelEntrega) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelEntrega"));
    setWindowTitle(QStringLiteral("Relatório de entregas"));
    // The position of each entry is its meaning: btnImprimirClick passes the index on as the kind
    // of report, and index 3 is tested below. Inserting or sorting entries changes both.
    ui->cbxTipo->addItems({QStringLiteral("ENTREGADORES "), QStringLiteral("CLIENTES"), QStringLiteral("VENDEDORES"),
                           QStringLiteral("TOTAL POR ENTREGADOR")});
    // The count per delivery man takes no customer or seller.
    connect(ui->cbxTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        for (QWidget* w : {static_cast<QWidget*>(ui->mseCodCli), static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->lblCliente),
                           static_cast<QWidget*>(ui->lblVendedor), static_cast<QWidget*>(ui->dbleNomeCli), static_cast<QWidget*>(ui->dbleNomeVen)}) {
            // Disabling alone is not enough, because btnImprimirClick reads the codes of disabled
            // fields too and an old customer would still filter the total. The labels are not line
            // edits, so the cast gives null and they are only disabled.
            if (auto* e = qobject_cast<QLineEdit*>(w); e && i == 3) e->clear();
            w->setEnabled(i != 3);
        }
    });
    BuscaClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Cadastro de clientes"));
    BuscaEntregadores(ui->dbleNomeEntr, QStringLiteral("mseCodEntr"));
    BuscaVendedores(ui->dbleNomeVen, QStringLiteral("mseCodVen"));
    // Only these fields pass through eventFilter; the buttons keep their normal key handling.
    for (QWidget* w : {static_cast<QWidget*>(ui->mseDataIni), static_cast<QWidget*>(ui->mseDataFim), static_cast<QWidget*>(ui->mseCodCli),
                       static_cast<QWidget*>(ui->dbleNomeCli), static_cast<QWidget*>(ui->mseCodEntr), static_cast<QWidget*>(ui->dbleNomeEntr),
                       static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->dbleNomeVen), static_cast<QWidget*>(ui->cbxTipo)})
        w->installEventFilter(this);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelEntrega::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->mseDataIni->setFocus();
}

TfrmRelEntrega::~TfrmRelEntrega() { delete ui; }

bool TfrmRelEntrega::eventFilter(QObject* o, QEvent* e) {
    // With the customer and seller disabled (the count per delivery man), the delivery man moves on to the list.
    QWidget* depoisEntr = ui->mseCodVen->isEnabled() ? static_cast<QWidget*>(ui->mseCodVen) : static_cast<QWidget*>(ui->cbxTipo);
    // Each group is a code, its name and the next field: customer, then delivery man, then seller,
    // then the kind of report.
    if (FiltraCampos({this,
                      ui->mseDataIni,
                      ui->mseDataFim,
                      {{ui->mseCodCli, ui->dbleNomeCli, ui->mseCodEntr},
                       {ui->mseCodEntr, ui->dbleNomeEntr, depoisEntr},
                       {ui->mseCodVen, ui->dbleNomeVen, ui->cbxTipo}},
                      ui->cbxTipo,
                      ui->btnImprimir},
                     o, e))
        return true;
    return QWidget::eventFilter(o, e);
}

void TfrmRelEntrega::btnImprimirClick() {
    TFiltroRelEntrega f;
    const auto periodo = PeriodoDigitado({this, ui->mseDataIni, ui->mseDataFim, {}, nullptr, nullptr});
    // A period that cannot be used ends the method before anything is printed.
    if (!periodo) return;
    f.De = periodo->first;
    f.Ate = periodo->second;
    // An empty or unreadable code becomes 0, the filter's value for no restriction by that code.
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.CodEntr = CodigoDigitado(ui->mseCodEntr->text()).value_or(0);
    f.CodVen = CodigoDigitado(ui->mseCodVen->text()).value_or(0);
    f.Tipo = ui->cbxTipo->currentIndex();
    TImpressoraTexto rdp;
    try {
        // The function holds f by reference, so the report has to be built before this method
        // returns. An EOrvalis raised on the way ends in a message and the window stays open with
        // its filters.
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelEntrega(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
