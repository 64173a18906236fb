#include "logistics/windows/untRelSeparacao.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/RelatoriosFluxo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untRelSeparacao.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

TfrmRelSeparacao* frmRelSeparacao = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelSeparacao"), [] { AbreFormulario(frmRelSeparacao); });
}  // namespace

TfrmRelSeparacao::TfrmRelSeparacao(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelSeparacao) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelSeparacao"));
    setWindowTitle(QStringLiteral("Relatório de separação"));
    ui->cbxAgrupar->addItems({QStringLiteral("SEPARADORES "), QStringLiteral("CLIENTES"), QStringLiteral("VENDEDORES ")});
    for (QWidget* w : {static_cast<QWidget*>(ui->mseDataIni), static_cast<QWidget*>(ui->mseDataFim), static_cast<QWidget*>(ui->mseCodCli),
                       static_cast<QWidget*>(ui->edtSeparador), static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->cbxAgrupar)})
        w->installEventFilter(this);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelSeparacao::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->mseDataIni->setFocus();
}

TfrmRelSeparacao::~TfrmRelSeparacao() { delete ui; }

bool TfrmRelSeparacao::eventFilter(QObject* o, QEvent* e) {
    if (FiltraCampos({this, ui->mseDataIni, ui->mseDataFim, ui->mseCodCli, ui->mseCodVen, ui->lblNomeCli, ui->lblNomeVen, ui->cbxAgrupar,
                      ui->btnImprimir},
                     o, e))
        return true;
    return QWidget::eventFilter(o, e);
}

void TfrmRelSeparacao::btnImprimirClick() {
    TFiltroRelSeparacao f;
    const auto periodo = PeriodoDigitado({this, ui->mseDataIni, ui->mseDataFim});
    if (!periodo) return;
    f.De = periodo->first;
    f.Ate = periodo->second;
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.Separador = ui->edtSeparador->text();
    f.CodVen = CodigoDigitado(ui->mseCodVen->text()).value_or(0);
    f.Agrupar = ui->cbxAgrupar->currentIndex();
    TImpressoraTexto rdp;
    try {
        MontaRelSeparacao(rdp, f);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}
