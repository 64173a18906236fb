/*
 * Builds the filter window of a sales statement and hands the choices to ImprimeExtrato as one
 * TFiltroExtrato. The constructor sets up fields, lookups and signals and loads the payment forms;
 * sellers and payment conditions are read once, on the first show or by RestringeVendedor,
 * whichever comes first, with m_listasCarregadas shared between the two. Each list row carries its
 * code inside its text, so ticks become codes again only when Filtro runs. An event filter on the
 * input widgets steers the keyboard, and AbreExtratoVendasVendedor opens the window narrowed to
 * one seller.
 */
#include "sales/windows/untRelExtratoVendas.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelExtratoVendas.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpressionValidator>

using namespace orv;
using namespace orv::vendas;

TfrmRelExtratoVendas* frmRelExtratoVendas = nullptr;

namespace {
// The constant exists for its initialiser, which registers the name during static initialisation.
// The lambda takes the global pointer by reference only when it is called, so nothing is built at
// that point.
const bool registrado = RegistraJanela(QStringLiteral("mamRelExtratoVendas"), [] { AbreFormulario(frmRelExtratoVendas); });

// Keeps "no value" apart from zero: " 12 " gives 12 and "0" gives 0, while an empty text, or a
// number too large for int, gives nullopt.
std::optional<int> Inteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Parsing is strict, so a partly filled field or an impossible day such as 31/02/2024 gives an
// invalid QDate rather than a corrected one.
QDate Data(const QString& t) {
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void MarcaTodos(QListWidget* l, bool marca) {
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

// Passing the list to the item's constructor appends the row and makes the list its owner, so
// clear() also deletes it. The code is stored only in the text, in the form Marcados decodes with
// CodigoEntradaLista; changing one side means changing the other.
QListWidgetItem* Entrada(QListWidget* l, int codigo, const QString& nome) {
    auto* it = new QListWidgetItem(EntradaLista(codigo, nome), l);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    return it;
}

// The field searched is also the sort field. The texts in titulos follow the order of the columns
// in lista.
void ConfiguraLookup(TDBZLookUpEdit* l, const QString& tabela, const QString& campo, const QStringList& lista,
                     const QString& retorno, const QString& edit, const QString& titulo, const QStringList& titulos) {
    l->setTableName(tabela);
    l->setLookUpField(campo);
    l->setListFields(lista);
    l->setReturnField(retorno);
    l->setSortField(campo);
    l->setEditName(edit);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
}
}  // namespace

TfrmRelExtratoVendas::TfrmRelExtratoVendas(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelExtratoVendas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelExtratoVendas"));
    for (QLineEdit* d : {ui->mskDataIni, ui->mskDataFim}) {
        // With this mask text() leaves out the blanks but keeps the separators, so an untouched
        // field reads "//" and not "". Filtro depends on that.
        d->setInputMask(QStringLiteral("99/99/9999;_"));
        CompletaDataAoSair(d);
    }
    // The pattern also accepts an empty text, so each of these fields may be left blank; a minus
    // sign cannot be typed.
    for (QLineEdit* e : {ui->edtPedIni, ui->edtPedFim, ui->mseCodCli, ui->mseCodAtiv, ui->mseIndicador})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));

    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"),
                    {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")}, QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Clientes"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    ConfiguraLookup(ui->dbleDescAtiv, QStringLiteral("ATIVCLI"), QStringLiteral("DESATIVCLI"),
                    {QStringLiteral("CODATIVCLI"), QStringLiteral("DESATIVCLI")}, QStringLiteral("CODATIVCLI"),
                    QStringLiteral("mseCodAtiv"), QStringLiteral("Atividades"), {QStringLiteral("Código"), QStringLiteral("Atividade")});
    ConfiguraLookup(ui->dbleIndicador, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"),
                    {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")}, QStringLiteral("CODCLI"),
                    QStringLiteral("mseIndicador"), QStringLiteral("Indicação"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& c) { ui->mseCodCli->setText(c); };
    ui->dbleDescAtiv->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& c) { ui->mseCodAtiv->setText(c); };
    ui->dbleIndicador->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& c) { ui->mseIndicador->setText(c); };

    ui->cbbStatus->setCurrentIndex(0);
    ui->cbbOrdem->setCurrentIndex(0);
    ui->cbbProdServ->setCurrentIndex(0);
    // Hidden by hand because index 0 was set before the signal below is connected. From then on
    // the group shows only while index 1 is chosen.
    ui->rdgServicos->setVisible(false);
    connect(ui->cbbProdServ, &QComboBox::currentIndexChanged, this, [this](int i) { ui->rdgServicos->setVisible(i == 1); });
    // Without this right the combo stays at the index 0 set above, so Filtro reports the first
    // option.
    ui->cbbProdServ->setEnabled(TemAcesso(148));
    TConfig& cfg = cdsConfig();
    const bool temOS = cfg.Carregado() && cfg.Texto(QStringLiteral("TEMOS")) == QLatin1String("S");
    ui->lblOrigem->setVisible(temOS);
    ui->cbbOrigem->setVisible(temOS);
    // No origin is selected at first; Filtro treats -1 and 0 alike, as any origin.
    ui->cbbOrigem->setCurrentIndex(-1);

    connect(ui->ckbFinalInativas, &QCheckBox::toggled, this, [this] { CarregaFinalizadoras(); });
    // Ticking ckbFinalInativas fires its own handler, which reloads the list. The else branch
    // covers the remaining cases, so one click reads the table once.
    connect(ui->ckbGiroAuto, &QCheckBox::toggled, this, [this](bool marcado) {
        // Marking it also shows the inactive forms, so that every automatic one can be marked.
        if (marcado && !ui->ckbFinalInativas->isChecked()) ui->ckbFinalInativas->setChecked(true);
        else CarregaFinalizadoras();
    });
    connect(ui->ckbCondInativas, &QCheckBox::toggled, this, [this] { CarregaCondPag(); });
    connect(ui->ckbVendInativos, &QCheckBox::toggled, this,
            [this](bool v) { CarregaVendedores(ui->clbVendedores, v, false); });
    connect(ui->ckbExtInativos, &QCheckBox::toggled, this,
            [this](bool v) { CarregaVendedores(ui->clbVendExternos, v, true); });
    connect(ui->ckbFinalTodos, &QCheckBox::toggled, this, [this](bool v) { MarcaTodos(ui->clbFinalizadoras, v); });
    connect(ui->ckbCondTodos, &QCheckBox::toggled, this, [this](bool v) { MarcaTodos(ui->clbCondPag, v); });
    connect(ui->ckbVendTodos, &QCheckBox::toggled, this, [this](bool v) { MarcaTodos(ui->clbVendedores, v); });
    connect(ui->ckbExtTodos, &QCheckBox::toggled, this, [this](bool v) { MarcaTodos(ui->clbVendExternos, v); });
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelExtratoVendas::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    // findChildren is recursive, so edits nested inside other widgets are included too. Widgets
    // created after this loop would not pass through eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)) w->installEventFilter(this);
    CarregaFinalizadoras();
}

TfrmRelExtratoVendas::~TfrmRelExtratoVendas() {
    // The global is cleared only if it still points here, so destroying another instance leaves it
    // valid.
    if (frmRelExtratoVendas == this) frmRelExtratoVendas = nullptr;
    delete ui;
}

void TfrmRelExtratoVendas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Later shows keep the lists as they are, and with them the user's ticks.
    if (m_listasCarregadas) return;
    m_listasCarregadas = true;
    CarregaVendedores(ui->clbVendedores, false, false);
    CarregaVendedores(ui->clbVendExternos, false, true);
    CarregaCondPag();
    ui->mskDataIni->setFocus();
}

// Rows are rebuilt, so ticks made by hand are lost on each reload. A null Inativa counts as
// active.
void TfrmRelExtratoVendas::CarregaFinalizadoras() {
    ui->clbFinalizadoras->clear();
    TLeituraSQL l(QStringLiteral("Select CodFinal, DesFinal, GiroAuto From Finalizadoras") +
                      (ui->ckbFinalInativas->isChecked() ? QString() : QStringLiteral(" Where Coalesce(Inativa, 'N') = 'N'")) +
                      QStringLiteral(" Order By CodFinal"));
    while (l.Proxima()) {
        QListWidgetItem* it = Entrada(ui->clbFinalizadoras, l.Inteiro(0), l.Texto(1));
        if (l.Texto(2) == QLatin1String("S") && ui->ckbGiroAuto->isChecked()) it->setCheckState(Qt::Checked);
    }
}

void TfrmRelExtratoVendas::CarregaCondPag() {
    ui->clbCondPag->clear();
    TLeituraSQL l(QStringLiteral("Select CodCondPag, DesCondPag From CondPag") +
                  (ui->ckbCondInativas->isChecked() ? QString() : QStringLiteral(" Where Coalesce(Inativa, 'N') = 'N'")) +
                  QStringLiteral(" Order By CodCondPag"));
    while (l.Proxima()) Entrada(ui->clbCondPag, l.Inteiro(0), l.Texto(1));
}

// Conditions are joined only when present: inativos false and externos true gives " Where Ativo =
// 'S' And VendedorInterno = 'N'", while true and false gives no Where at all. With externos false
// the list holds external sellers as well.
void TfrmRelExtratoVendas::CarregaVendedores(QListWidget* lista, bool inativos, bool externos) {
    lista->clear();
    QStringList cond;
    if (!inativos) cond << QStringLiteral("Ativo = 'S'");
    if (externos) cond << QStringLiteral("VendedorInterno = 'N'");
    TLeituraSQL l(QStringLiteral("Select CodVen, NomeVen From Vendedores") +
                  (cond.isEmpty() ? QString() : QStringLiteral(" Where ") + cond.join(QStringLiteral(" And "))) +
                  QStringLiteral(" Order By NomeVen"));
    while (l.Proxima()) Entrada(lista, l.Inteiro(0), l.Texto(1));
}

// Codes come out in row order; with nothing ticked the result is empty.
QList<int> TfrmRelExtratoVendas::Marcados(const QListWidget* lista) {
    QList<int> r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) r << CodigoEntradaLista(lista->item(i)->text());
    return r;
}

TFiltroExtrato TfrmRelExtratoVendas::Filtro() const {
    TFiltroExtrato f;
    // currentIndex is -1 when nothing is selected, hence the qMax. The cast ties the enum's values
    // to the order of the combo's items, so reordering either one changes the meaning; the same
    // holds for Origem, Secoes and Ordem.
    f.Status = TStatusExtrato(qMax(0, ui->cbbStatus->currentIndex()));
    // The typed text travels beside the parsed date, so a blank field (empty text, invalid date)
    // can be told from a wrong one: 31/02/2024 keeps its text but has an invalid DataIni.
    f.TextoDataIni = ui->mskDataIni->text() == QLatin1String("//") ? QString() : ui->mskDataIni->text();
    f.TextoDataFim = ui->mskDataFim->text() == QLatin1String("//") ? QString() : ui->mskDataFim->text();
    f.DataIni = Data(ui->mskDataIni->text());
    f.DataFim = Data(ui->mskDataFim->text());
    f.PedidoIni = Inteiro(ui->edtPedIni->text());
    f.PedidoFim = Inteiro(ui->edtPedFim->text());
    f.CodCli = Inteiro(ui->mseCodCli->text());
    // isVisible is also false while the window itself is hidden, so an origin counts only when
    // Filtro runs with the window on screen.
    f.Origem = ui->cbbOrigem->isVisible() && ui->cbbOrigem->currentIndex() > 0 ? TOrigemExtrato(ui->cbbOrigem->currentIndex())
                                                                              : TOrigemExtrato::Qualquer;
    f.Vendedores = Marcados(ui->clbVendedores);
    f.VendedoresExternos = Marcados(ui->clbVendExternos);
    f.Finalizadoras = Marcados(ui->clbFinalizadoras);
    f.CondPags = Marcados(ui->clbCondPag);
    f.Atividade = Inteiro(ui->mseCodAtiv->text());
    f.ExcetoAtividade = ui->ckbExcetoAtividade->isChecked();
    f.Indicador = Inteiro(ui->mseIndicador->text());
    f.Secoes = TSecoesExtrato(qMax(0, ui->cbbProdServ->currentIndex()));
    f.Servicos = ui->rdbServNaoTerc->isChecked() ? TServicosExtrato::NaoTerceirizados
                 : ui->rdbServTerc->isChecked()  ? TServicosExtrato::Terceirizados
                                                 : TServicosExtrato::Todos;
    f.Ordem = TOrdemExtrato(qMax(0, ui->cbbOrdem->currentIndex()));
    return f;
}

void TfrmRelExtratoVendas::btnImprimirClick() { ImprimeExtrato(Filtro()); }

void TfrmRelExtratoVendas::RestringeVendedor(int codVen) {
    if (!m_listasCarregadas) {
        // Setting the flag here stops a later first show from reloading the lists, which would
        // wipe the mark made below.
        m_listasCarregadas = true;
        CarregaVendedores(ui->clbVendedores, false, false);
        CarregaVendedores(ui->clbVendExternos, false, true);
        CarregaCondPag();
    }
    // By code, never by name: another seller whose name begins the same way stays unmarked.
    for (int i = 0; i < ui->clbVendedores->count(); ++i) {
        QListWidgetItem* it = ui->clbVendedores->item(i);
        it->setCheckState(CodigoEntradaLista(it->text()) == codVen ? Qt::Checked : Qt::Unchecked);
    }
    // Toggling ckbVendInativos would rebuild the seller list and drop the mark, so the check boxes
    // are locked along with the lists. Nothing in this class enables them again, so the lock lasts
    // as long as the window object.
    for (QWidget* w : {static_cast<QWidget*>(ui->clbVendedores), static_cast<QWidget*>(ui->ckbVendInativos),
                       static_cast<QWidget*>(ui->ckbVendTodos), static_cast<QWidget*>(ui->clbVendExternos),
                       static_cast<QWidget*>(ui->ckbExtInativos), static_cast<QWidget*>(ui->ckbExtTodos)})
        w->setEnabled(false);
}

bool TfrmRelExtratoVendas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == ui->btnImprimir) {
            btnImprimirClick();
            return true;
        }
        if (enter && o == ui->btnSair) {
            close();
            return true;
        }
        // A code that is found skips its name field.
        if (enter && (o == ui->mseCodCli || o == ui->mseCodAtiv || o == ui->mseIndicador)) {
            auto* edit = static_cast<QLineEdit*>(o);
            TDBZLookUpEdit* l = o == ui->mseCodCli ? ui->dbleNomeCli : o == ui->mseCodAtiv ? ui->dbleDescAtiv : ui->dbleIndicador;
            // The search runs only on a non-blank code. A blank or unknown one falls through to
            // NavegaTeclas, so the general key handling decides where the focus goes.
            if (!edit->text().trimmed().isEmpty() && l->SearchByReturnField()) {
                QWidget* proximo = o == ui->mseCodCli    ? static_cast<QWidget*>(ui->mseCodAtiv)
                                   : o == ui->mseCodAtiv ? static_cast<QWidget*>(ui->ckbExcetoAtividade)
                                                         : static_cast<QWidget*>(ui->cbbOrdem);
                proximo->setFocus();
                return true;
            }
        }
        // Must come before NavegaTeclas, so that the arrows change the combo's item instead of
        // moving between fields.
        if (qobject_cast<QComboBox*>(o) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) return false;
        if (NavegaTeclas(this, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

// Reached when the focused child leaves the key unhandled, since Qt then passes it up to the
// window.
void TfrmRelExtratoVendas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AbreExtratoVendasVendedor(int codVen) {
    // The window is opened first because the restriction acts on the lists of that instance.
    TfrmRelExtratoVendas* f = AbreFormulario(frmRelExtratoVendas);
    f->RestringeVendedor(codVen);
}
