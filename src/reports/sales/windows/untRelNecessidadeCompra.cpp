/*
 * Drives the filter window of the purchase-need report. The constructor wires inputs and lookups
 * and loads the curves, the first showEvent fills in the defaults, and TipoChange keeps the
 * dependent inputs in step with the kind chosen. Checking and printing both go through Filtros(),
 * which copies the widgets into one struct, so a disabled input still counts with whatever it
 * holds. For that reason TipoChange resets values as well as enabling or disabling widgets.
 */
#include "reports/sales/windows/untRelNecessidadeCompra.h"

#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/TrabalhoRelatorio.h"
#include "ui_untRelNecessidadeCompra.h"

#include <QRegularExpressionValidator>
#include <QTimer>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::necessidade;

TfrmRelNecessidadeCompra* frmRelNecessidadeCompra = nullptr;

namespace {
// The constant exists for its initializer: the window is registered during static initialization,
// and the lambda runs only when that entry is opened.
const bool registrado = RegistraJanela(QStringLiteral("mamRelNecessidadeCompra"), [] { AbreFormulario(frmRelNecessidadeCompra); });
const QString kData = QStringLiteral("dd/MM/yyyy");
}  // namespace

TfrmRelNecessidadeCompra::TfrmRelNecessidadeCompra(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelNecessidadeCompra) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelNecessidadeCompra"));
    for (QLineEdit* e : {ui->msePeriodoVendaIni, ui->msePeriodoVendaFin, ui->mseDataGiroIni, ui->mseDataGiroFin}) DataEdit(e);
    SoDigitos(ui->mseCodFabr);
    SoDigitos(ui->mseCodDescPro);
    SoDigitos(ui->mseMultNecessidade);
    // textEdited fires for typing but not for setText, so writing the uppercase text back does not
    // call this handler again.
    for (QLineEdit* e : {ui->mseLocalIni, ui->mseLocalFin})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrição do produto"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseLocalIni);
    connect(ui->mseMultNecessidade, &QLineEdit::editingFinished, this, [this] { AcertaMultiplicador(); });
    // The curves are read once, here, so the list stays as it was when the window was built; items
    // are appended in Ordem order.
    TLeituraSQL q(QStringLiteral("Select Curva, Ordem from Curvas Order by Ordem"));
    while (q.Proxima()) {
        auto* item = new QListWidgetItem(q.Texto(0), ui->clbCurvas);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // not be enough.
        item->setCheckState(Qt::Unchecked);
    }
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this] { TipoChange(); });
    // A change of printed code also goes through TipoChange, so it puts the sales period and the
    // added products back to the defaults of the current kind.
    connect(ui->cbbCodigo, &QComboBox::currentIndexChanged, this, [this] { TipoChange(); });
    connect(ui->bitLimpar, &QPushButton::clicked, this, [this] { Limpa(); });
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelNecessidadeCompra::~TfrmRelNecessidadeCompra() {
    // The global is cleared only when it points to this instance, so destroying another one leaves
    // it intact.
    if (frmRelNecessidadeCompra == this) frmRelNecessidadeCompra = nullptr;
    delete ui;
}

void TfrmRelNecessidadeCompra::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // Qt sends a show event every time the window reappears; the flag keeps the defaults from
    // overwriting filters already typed.
    if (m_mostrado) return;
    m_mostrado = true;
    const QDate hoje = RenovaContexto().Hoje;
    ui->cbbTipo->setCurrentIndex(int(TTipoNecessidade::Analitico));
    // Called directly because currentIndexChanged is not emitted when the combo already stood on
    // this index.
    TipoChange();
    // The turnover period starts 90 days before today: with today at 30/06 the field gets 01/04.
    ui->mseDataGiroIni->setText(hoje.addDays(-90).toString(kData));
    ui->mseDataGiroFin->setText(hoje.toString(kData));
    ui->mseMultNecessidade->setText(QStringLiteral("1"));
    ui->cbbCompra->setCurrentIndex(2);
    ui->cbbMostraGiro->setCurrentIndex(1);
    ui->cbbMostraSimilares->setCurrentIndex(1);
    // This may fire TipoChange again, which is harmless here: for the analytic kind it leaves the
    // turnover dates, the multiplier and the two extras alone.
    ui->cbbCodigo->setCurrentIndex(int(TCodigoImpresso::Fabricante));
    ui->cbbOrdem->setCurrentIndex(0);
    // The zero timer moves the focus once control is back in the event loop, after the show has
    // been handled; with the edit as context, the call is dropped if the edit is destroyed first.
    QTimer::singleShot(0, ui->mseCodFabr, [this] { ui->mseCodFabr->setFocus(); });
}

// Keeps the multiplier from being empty or zero. toInt() also returns 0 for a number too large for
// an int, so "", "00" and "99999999999" all become "1".
void TfrmRelNecessidadeCompra::AcertaMultiplicador() {
    const QString t = ui->mseMultNecessidade->text().trimmed();
    if (t.isEmpty() || t.toInt() == 0) ui->mseMultNecessidade->setText(QStringLiteral("1"));
}

void TfrmRelNecessidadeCompra::TipoChange() {
    const TTipoNecessidade t = TTipoNecessidade(ui->cbbTipo->currentIndex());
    // Index 1 means "no" in both combos, since Filtros() turns only index 0 into true; the
    // synthetic kind therefore never carries the extras over from an earlier choice.
    if (t == TTipoNecessidade::Sintetico) {
        ui->cbbMostraSimilares->setCurrentIndex(1);
        ui->cbbMostraGiro->setCurrentIndex(1);
    }
    const bool analitico = t == TTipoNecessidade::Analitico, abaixo = t == TTipoNecessidade::AbaixoGiro;
    for (QWidget* w : {static_cast<QWidget*>(ui->cbbMostraSimilares), static_cast<QWidget*>(ui->cbbMostraGiro),
                       static_cast<QWidget*>(ui->lblMostraGiro), static_cast<QWidget*>(ui->lblSimilares)})
        w->setEnabled(analitico);
    for (QWidget* w : {static_cast<QWidget*>(ui->lblPeriodoVenda), static_cast<QWidget*>(ui->msePeriodoVendaIni),
                       static_cast<QWidget*>(ui->msePeriodoVendaFin), static_cast<QWidget*>(ui->lblPeriodoVendaA)})
        w->setEnabled(abaixo);
    ui->cbbAcrescentarProdutos->setEnabled(!abaixo);
    // The common reset comes first, so the branch below only has to set what differs for the
    // below-turnover kind; leaving that kind empties the sales period.
    ui->cbbAcrescentarProdutos->setCurrentIndex(int(TAcrescentar::Nenhum));
    ui->msePeriodoVendaIni->clear();
    ui->msePeriodoVendaFin->clear();
    if (abaixo) {
        // Both ends get yesterday, a period of a single day that the user can widen.
        const QString ontem = RenovaContexto().Hoje.addDays(-1).toString(kData);
        ui->msePeriodoVendaIni->setText(ontem);
        ui->msePeriodoVendaFin->setText(ontem);
        ui->cbbAcrescentarProdutos->setCurrentIndex(int(TAcrescentar::SemNecessidade));
    }
}

// Leaves the kind, the printed code, both periods and the marked curves as they are.
void TfrmRelNecessidadeCompra::Limpa() {
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->mseCodFabr), static_cast<QLineEdit*>(ui->dbleDesFabr),
                         static_cast<QLineEdit*>(ui->mseCodDescPro), static_cast<QLineEdit*>(ui->dbleDescDescPro), ui->mseLocalIni,
                         ui->mseLocalFin})
        e->clear();
    ui->cbbCompra->setCurrentIndex(2);
    ui->cbbMostraGiro->setCurrentIndex(1);
    ui->cbbMostraSimilares->setCurrentIndex(1);
    ui->cbbAcrescentarProdutos->setCurrentIndex(int(TAcrescentar::Nenhum));
    ui->cbbOrdem->setCurrentIndex(0);
    ui->mseMultNecessidade->setText(QStringLiteral("1"));
    ui->mseCodFabr->setFocus();
}

TFiltrosNecessidade TfrmRelNecessidadeCompra::Filtros() const {
    TFiltrosNecessidade f;
    f.Tipo = TTipoNecessidade(ui->cbbTipo->currentIndex());
    f.VendaIni = TextoDataEdit(ui->msePeriodoVendaIni);
    f.VendaFin = TextoDataEdit(ui->msePeriodoVendaFin);
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.LocalIni = ui->mseLocalIni->text();
    f.LocalFin = ui->mseLocalFin->text();
    f.Multiplicador = ui->mseMultNecessidade->text();
    f.Compra = ui->cbbCompra->currentIndex();
    f.Acrescentar = TAcrescentar(ui->cbbAcrescentarProdutos->currentIndex());
    f.GiroIni = TextoDataEdit(ui->mseDataGiroIni);
    f.GiroFin = TextoDataEdit(ui->mseDataGiroFin);
    f.MostraGiro = ui->cbbMostraGiro->currentIndex() == 0;
    f.MostraSimilares = ui->cbbMostraSimilares->currentIndex() == 0;
    f.Codigo = TCodigoImpresso(ui->cbbCodigo->currentIndex());
    f.Ordem = TOrdemNecessidade(ui->cbbOrdem->currentIndex());
    // Only marked curves are added, by their displayed text; with none marked the list stays
    // empty.
    for (int i = 0; i < ui->clbCurvas->count(); ++i)
        if (ui->clbCurvas->item(i)->checkState() == Qt::Checked) f.Curvas << ui->clbCurvas->item(i)->text();
    f.DesFabr = ui->dbleDesFabr->text();
    f.DescDescPro = ui->dbleDescDescPro->text();
    return f;
}

bool TfrmRelNecessidadeCompra::ValidaCampos() {
    // "&Imprimir" pressed while the multiplier is still being edited: the same rule as leaving it.
    AcertaMultiplicador();
    QString controle;
    bool aviso = false;
    const QString m = ValidaNecessidade(Filtros(), &controle, &aviso);
    // An empty message means the filters are accepted. Otherwise RecusaFiltro gets the message,
    // the control name and the warning flag filled in by the validation, and its result decides
    // the answer.
    return m.isEmpty() || RecusaFiltro(m, controle, aviso);
}

void TfrmRelNecessidadeCompra::ImprimeRelatorio() { ImprimeNecessidade(Filtros(), UsuarioAtual); }
