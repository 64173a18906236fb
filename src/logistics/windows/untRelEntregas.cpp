/*
 * Collects the filters of the deliveries report, which comes in three types, and prints it. Three
 * periods, customer, supplier, name and a ticked list of delivery men go into one filter, which
 * MontaRelEntregas turns into text for the printer. The radio buttons hold the type, status, order
 * and selection, and AjustaTipo enables only the groups that suit the type. btnLimparClick defines
 * the starting state, and the constructor calls it last to fill the window for the first time.
 */
#include "logistics/windows/untRelEntregas.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/ImpressaoOrdemEntrega.h"
#include "logistics/OrdemEntrega.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/windows/TeclasDialogo.h"
#include "partners/RegistroParceiro.h"
#include "platform/ImpressaoAcompanhada.h"
#include "ui_untRelEntregas.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

TfrmRelEntregas* frmRelEntregas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("TfrmRelEntregas"), [] { AbreFormulario(frmRelEntregas); });
}  // namespace

TfrmRelEntregas::TfrmRelEntregas(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelEntregas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelEntregas"));
    setWindowTitle(QStringLiteral("Relatório de Entregas"));
    BuscaClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Clientes"));
    BuscaFornecedores(ui->dbleNomeFor, QStringLiteral("mseCodFor"));
    // Two of the three types are enough: changing to the third one switches one of these off,
    // which also emits toggled.
    connect(ui->rbOrdemEntrega, &QRadioButton::toggled, this, &TfrmRelEntregas::AjustaTipo);
    connect(ui->rbNumeroEntregas, &QRadioButton::toggled, this, &TfrmRelEntregas::AjustaTipo);
    // Reloading rebuilds the list, so the ticks already set are lost.
    connect(ui->chkInativos, &QCheckBox::toggled, this, &TfrmRelEntregas::CarregaEntregadores);
    connect(ui->btnMarcarTodos, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ui->lstEntregadores->count(); ++i) ui->lstEntregadores->item(i)->setCheckState(Qt::Checked);
    });
    connect(ui->btnDesmarcarTodos, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ui->lstEntregadores->count(); ++i) ui->lstEntregadores->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelEntregas::btnImprimirClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmRelEntregas::btnLimparClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    btnLimparClick();
}

TfrmRelEntregas::~TfrmRelEntregas() { delete ui; }

// The list is emptied before the query, so after an error it stays empty instead of showing
// delivery men from the earlier choice.
void TfrmRelEntregas::CarregaEntregadores() {
    ui->lstEntregadores->clear();
    try {
        for (const auto& [cod, nome] : ListaEntregadores(ui->chkInativos->isChecked())) {
            // The code is padded to five places so that the names line up: 42 shows as "   42 - "
            // and the name. The list widget owns the item.
            auto* i = new QListWidgetItem(QString::number(cod).rightJustified(5) + QStringLiteral(" - ") + nome, ui->lstEntregadores);
            // The bare code is kept beside the padded text, and printing reads it from here.
            i->setData(Qt::UserRole, cod);
            i->setCheckState(Qt::Unchecked);
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// The order applies only to the number of deliveries; the selection applies to that type and to
// the one by delivery man. With the delivery order type both groups are disabled.
void TfrmRelEntregas::AjustaTipo() {
    ui->rgOrdenar->setEnabled(ui->rbNumeroEntregas->isChecked());
    ui->rgSelecao->setEnabled(!ui->rbOrdemEntrega->isChecked());
}

void TfrmRelEntregas::btnLimparClick() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->rbOrdemEntrega->setChecked(true);
    ui->rbTodas->setChecked(true);
    ui->rbCodigo->setChecked(true);
    ui->rbCliente->setChecked(true);
    {
        // Without the blocker, unticking would load the list through the signal and the call below
        // would load it a second time.
        const QSignalBlocker b(ui->chkInativos);
        ui->chkInativos->setChecked(false);
    }
    // Called directly because a box that was already unticked emits no signal, and the ticks in
    // the list must go in either case.
    CarregaEntregadores();
    // Needed for the same reason: when the delivery order type was already chosen, toggled does
    // not fire.
    AjustaTipo();
    ui->mseEmissaoIni->setFocus();
}

void TfrmRelEntregas::btnImprimirClick() {
    TFiltroEntregas f;
    // One row per period: its two fields, where the dates go and where the typed texts go. The
    // issue period has no texts, hence the null pointers tested in the loop.
    const struct {
        QLineEdit *de, *ate;
        QDate *pDe, *pAte;
        QString *tDe, *tAte;
    } datas[] = {{ui->mseEmissaoIni, ui->mseEmissaoFim, &f.EmissaoDe, &f.EmissaoAte, nullptr, nullptr},
                 {ui->mseFechamentoIni, ui->mseFechamentoFim, &f.FechamentoDe, &f.FechamentoAte, &f.TextoFechamentoDe, &f.TextoFechamentoAte},
                 {ui->mseLiberacaoIni, ui->mseLiberacaoFim, &f.LiberacaoDe, &f.LiberacaoAte, &f.TextoLiberacaoDe, &f.TextoLiberacaoAte}};
    for (const auto& d : datas) {
        const auto p = PeriodoDigitado({this, d.de, d.ate, {}, nullptr, nullptr});
        // The first period that cannot be used stops the whole print, and the later ones are not
        // examined.
        if (!p) return;
        *d.pDe = p->first;
        *d.pAte = p->second;
        // displayText takes the field as it appears on screen, including the characters of an
        // input mask.
        if (d.tDe) *d.tDe = d.de->displayText();
        if (d.tAte) *d.tAte = d.ate->displayText();
    }
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.CodFor = CodigoDigitado(ui->mseCodFor->text()).value_or(0);
    f.Nome = ui->edtNome->text();
    // With no delivery man ticked the list in the filter stays empty.
    for (int i = 0; i < ui->lstEntregadores->count(); ++i)
        if (ui->lstEntregadores->item(i)->checkState() == Qt::Checked) f.Entregadores << ui->lstEntregadores->item(i)->data(Qt::UserRole).toInt();
    // The third type is the fallback when neither of the two buttons is checked. Status, order and
    // selection work the same way, with Todas, Codigo and Cliente as their fallbacks.
    f.Tipo = ui->rbOrdemEntrega->isChecked()     ? TTipoRelEntregas::OrdemEntrega
             : ui->rbNumeroEntregas->isChecked() ? TTipoRelEntregas::NumeroEntregas
                                                 : TTipoRelEntregas::Entregadores;
    f.Status = ui->rbAbertas->isChecked() ? TStatusRelEntregas::Abertas : ui->rbFechadas->isChecked() ? TStatusRelEntregas::Fechadas : TStatusRelEntregas::Todas;
    f.Ordenar = ui->rbNome->isChecked() ? TOrdemRelEntregas::Nome : ui->rbEntrega->isChecked() ? TOrdemRelEntregas::Entrega : TOrdemRelEntregas::Codigo;
    // Order and selection are read even while AjustaTipo has their groups disabled, so the filter
    // carries values that the chosen type may not use.
    f.Selecao = ui->rbFornecedor->isChecked()    ? TSelecaoRelEntregas::Fornecedor
                : ui->rbSemCadastro->isChecked() ? TSelecaoRelEntregas::SemCadastro
                : ui->rbTodos->isChecked()       ? TSelecaoRelEntregas::Todos
                                                 : TSelecaoRelEntregas::Cliente;
    TImpressoraTexto rdp;
    try {
        // The filter is held by reference and must outlive the building of the report. An EOrvalis
        // is shown with a heading of its own, and the fields stay as typed.
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelEntregas(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

bool TfrmRelEntregas::eventFilter(QObject* o, QEvent* e) {
    // The three periods complete their dates on leaving, like the first one.
    for (auto [de, ate] : {std::pair{ui->mseFechamentoIni, ui->mseFechamentoFim}, std::pair{ui->mseLiberacaoIni, ui->mseLiberacaoFim}})
        if ((o == de || o == ate) && e->type() == QEvent::FocusOut) FiltraCampos({this, de, ate, {}, nullptr, nullptr}, o, e);
    if (e->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(o)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter presses a push button, but on a radio button or check box it only moves to the
            // next field and leaves the choice as it is.
            if (auto* b = qobject_cast<QPushButton*>(o)) b->click();
            else if (auto* w = qobject_cast<QWidget*>(o)) ProximoCampo(w);
            return true;
        }
    }
    // The issue period and the look-ups go through this call: from customer to supplier, then to
    // the name.
    if (FiltraCampos({this,
                      ui->mseEmissaoIni,
                      ui->mseEmissaoFim,
                      {{ui->mseCodCli, ui->dbleNomeCli, ui->mseCodFor}, {ui->mseCodFor, ui->dbleNomeFor, ui->edtNome}},
                      nullptr,
                      ui->btnImprimir},
                     o, e))
        return true;
    return QWidget::eventFilter(o, e);
}
