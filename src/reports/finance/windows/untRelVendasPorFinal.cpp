/*
 * Gathers seller, customer, period, payment forms and statement type into one TFiltroVendasFinal,
 * which goes first to the check and then to the print. Filtro builds it from the widgets at each
 * call, so both steps read the fields by the same rules and nothing is cached between them. The
 * payment forms are loaded by the constructor and again when chbInativas is clicked.
 */
#include "reports/finance/windows/untRelVendasPorFinal.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/finance/RelPedidosFinalizadoras.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelVendasPorFinal.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::pedidosfinal;

TfrmRelVendasPorFinal* frmRelVendasPorFinal = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamExtratoVendaFinal"), [] { AbreFormulario(frmRelVendasPorFinal); });
}

TfrmRelVendasPorFinal::TfrmRelVendasPorFinal(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelVendasPorFinal) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelVendasPorFinal"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    SoDigitos(ui->mseCodVen);
    SoDigitos(ui->mseCodCli);
    ConfiguraLookup(ui->dbleDesVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Cliente"), {QStringLiteral("Código"), QStringLiteral("Nome ")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    PareiaCodigo(ui->mseCodVen, ui->dbleDesVen, ui->mseDataIni);
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->cbbTipo);
    // The signal carries the new checked state, so this one handler both marks and clears the
    // whole list.
    connect(ui->chbTodasFin, &QCheckBox::clicked, this, [this](bool v) { MarcaTodos(ui->clbFinalizadoras, v); });
    connect(ui->chbInativas, &QCheckBox::clicked, this, [this] { Finalizadoras(); });
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    // Without this first call the list would not be loaded until chbInativas is clicked. It reads
    // that checkbox, so it needs setupUi to have run.
    Finalizadoras();
}

TfrmRelVendasPorFinal::~TfrmRelVendasPorFinal() {
    if (frmRelVendasPorFinal == this) frmRelVendasPorFinal = nullptr;
    delete ui;
}

// Unless chbInativas is ticked, only rows with Inativa equal to 'N' come in; a null Inativa is
// left out too, since an SQL comparison with null is not true. No marking follows the fill.
void TfrmRelVendasPorFinal::Finalizadoras() {
    PreencheListaMarcavel(ui->clbFinalizadoras, QStringLiteral("Select CodFinal, DesFinal from Finalizadoras") +
                                                    (ui->chbInativas->isChecked() ? QString() : QStringLiteral(" Where Inativa = 'N'")) +
                                                    QStringLiteral(" Order by CodFinal"));
}

namespace {
// Codes and dates travel as text, blank ones included; judging them is left to ValidaVendasFinal.
TFiltroVendasFinal Filtro(const Ui::TfrmRelVendasPorFinal* ui) {
    TFiltroVendasFinal f;
    f.CodVen = ui->mseCodVen->text();
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.CodCli = ui->mseCodCli->text();
    f.Finalizadoras = CodigosMarcados(ui->clbFinalizadoras);
    // Only index 1 gives the order by order statement. Index 0 falls to the one per seller, and so
    // does -1, which a combo reports when nothing is selected.
    f.Tipo = ui->cbbTipo->currentIndex() == 1 ? TTipoVendasFinal::PorPV : TTipoVendasFinal::PorVendedor;
    return f;
}
}  // namespace

bool TfrmRelVendasPorFinal::ValidaCampos() {
    const TRecusaVendasFinal r = ValidaVendasFinal(Filtro(ui));
    if (r.Mensagem.isEmpty()) return true;
    // The check decides the severity along with the message, so a new rule there needs no change
    // in this window.
    if (r.Aviso) MostraAviso(r.Mensagem);
    else MostraErro(r.Mensagem);
    // Only a QLineEdit can be found here; if Controle names another kind of widget the focus does
    // not move.
    if (auto* w = findChild<QLineEdit*>(r.Controle)) w->setFocus();
    return false;
}

void TfrmRelVendasPorFinal::ImprimeRelatorio() { ImprimeVendasFinal(Filtro(ui)); }
