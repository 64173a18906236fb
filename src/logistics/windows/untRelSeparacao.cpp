/*
 * Collects the filters of the picking report and prints it. The constructor sets up the look-ups
 * and makes the window the event filter of its own fields; eventFilter then treats Enter on the
 * picker field itself and leaves the other keys to FiltraCampos. btnImprimirClick turns the fields
 * into a TFiltroRelSeparacao, which MontaRelSeparacao receives inside ImprimeAcompanhado.
 */
#include "logistics/windows/untRelSeparacao.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/RelatoriosFluxo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untRelSeparacao.h"
#include "platform/ImpressaoAcompanhada.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

TfrmRelSeparacao* frmRelSeparacao = nullptr;

namespace {
// The constant exists for the side effect of its initialiser, which registers the menu entry at
// program start; the lambda opens the form only when it is called.
const bool registrado = RegistraJanela(QStringLiteral("menRelSeparacao"), [] { AbreFormulario(frmRelSeparacao); });
}  // namespace

TfrmRelSeparacao::TfrmRelSeparacao(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelSeparacao) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelSeparacao"));
    setWindowTitle(QStringLiteral("Relatório de separação"));
    // The order of these items is part of the filter: btnImprimirClick passes the index, so 0 is
    // pickers, 1 customers and 2 sellers.
    ui->cbxAgrupar->addItems({QStringLiteral("SEPARADORES "), QStringLiteral("CLIENTES"), QStringLiteral("VENDEDORES ")});
    BuscaClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Cadastro de clientes"));
    BuscaVendedores(ui->dbleNomeVen, QStringLiteral("mseCodVen"));
    // The picker is a login: the look-up shows it in the field itself.
    ConfiguraBusca(ui->edtSeparador, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), QString(),
                   QStringLiteral("Usuários"), {QStringLiteral("USUARIO"), QStringLiteral("NOMEUSU")}, {QStringLiteral("Login"), QStringLiteral("Nome")});
    ui->edtSeparador->setMessageNotFound(QStringLiteral("Usuário não encontrado!"));
    for (QWidget* w : {static_cast<QWidget*>(ui->mseDataIni), static_cast<QWidget*>(ui->mseDataFim), static_cast<QWidget*>(ui->mseCodCli),
                       static_cast<QWidget*>(ui->dbleNomeCli), static_cast<QWidget*>(ui->edtSeparador), static_cast<QWidget*>(ui->mseCodVen),
                       static_cast<QWidget*>(ui->dbleNomeVen), static_cast<QWidget*>(ui->cbxAgrupar)})
        w->installEventFilter(this);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelSeparacao::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->mseDataIni->setFocus();
}

TfrmRelSeparacao::~TfrmRelSeparacao() { delete ui; }

bool TfrmRelSeparacao::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->edtSeparador && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter on a blank picker falls through to FiltraCampos, so the field can be left empty.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !ui->edtSeparador->text().trimmed().isEmpty()) {
            ui->edtSeparador->ExecuteLookUp();
            // Focus moves on only when the login exists; the key is consumed either way.
            if (ui->edtSeparador->Found()) ui->mseCodVen->setFocus();
            return true;
        }
    }
    if (FiltraCampos({this,
                      ui->mseDataIni,
                      ui->mseDataFim,
                      {{ui->mseCodCli, ui->dbleNomeCli, ui->edtSeparador}, {ui->mseCodVen, ui->dbleNomeVen, ui->cbxAgrupar}},
                      ui->cbxAgrupar,
                      ui->btnImprimir},
                     o, e))
        return true;
    return QWidget::eventFilter(o, e);
}

void TfrmRelSeparacao::btnImprimirClick() {
    TFiltroRelSeparacao f;
    const auto periodo = PeriodoDigitado({this, ui->mseDataIni, ui->mseDataFim, {}, nullptr, nullptr});
    // No period means nothing is printed.
    if (!periodo) return;
    f.De = periodo->first;
    f.Ate = periodo->second;
    // A code that can't be read becomes 0, here and for the seller.
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.Separador = ui->edtSeparador->text();
    f.CodVen = CodigoDigitado(ui->mseCodVen->text()).value_or(0);
    f.Agrupar = ui->cbxAgrupar->currentIndex();
    TImpressoraTexto rdp;
    try {
        // The lambda holds f by reference, so the report must be built before this method returns.
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelSeparacao(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
