/*
 * Keeps the accounts of the chart and, on a second sheet in the same window, merges several
 * accounts into one. In the registry, a typed code goes through `Carrega` into the fields,
 * `Valida` checks them and `Grava` hands them to `GravaConta`. The merge sheet takes the place of
 * the registry panels: `CarregaListaUnificar` reads the accounts of both kinds, `FiltraUnificar`
 * shows one kind, marks are set in the grid's first column and `ConfirmaUnificar` turns them into
 * the list to merge. `m_codigos` and `m_tipos` run parallel to the grid rows, and `m_alvo` holds
 * the account that stays, 0 while none is found.
 */
#include "finance/banks/windows/untPlanoCtContas.h"

#include "finance/banks/PlanoContas.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untPlanoCtContas.h"
#include "ui_untUnificarSheet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>

using namespace orv;
using namespace orv::plano;

TfrmPlanoCtContas* frmPlanoCtContas = nullptr;

namespace {
// Initialising this constant is what registers the window under its menu name, with the routine
// that opens it.
const bool registrado = RegistraJanela(QStringLiteral("menPlanoCtContas"), [] { AbreFormulario(frmPlanoCtContas); });
// `AlternaMarca` and `ConfirmaUnificar` only test whether the cell is empty, so the sign itself
// can change freely.
const QString kMarca = QStringLiteral("✓");
}  // namespace

TfrmPlanoCtContas::TfrmPlanoCtContas(QWidget* parent)
    : TfrmCadastroParceiro(parent), ui(new Ui::TfrmPlanoCtContas), uiUnificar(new Ui::TpnlUnificarContas) {
    // The designed fields sit on a panel of their own inside the base window's field panel, so
    // hiding `pnlCampos()` for the merge sheet hides them all at once.
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmPlanoCtContas"));
    setWindowTitle(QStringLiteral("Plano de contas - Contas"));
    resize(620, 420);
    Modulo = 118;
    edtCodigo = ui->edtCodigo;
    dbleDescricao = ui->dbleDescConta;
    Dados = {ui->edtCodGrupo, ui->dbleDescGrupo, ui->lblCodGrupo, ui->cbxGrupoDRE, ui->lblGrupoDRE};
    orv::bancos::SoDigitos(ui->edtCodigo);
    orv::bancos::SoDigitos(ui->edtCodGrupo);
    // The position in this list is the value stored: `Grava` saves the current index as `GrupoDre`
    // and `Carrega` selects by it. Reordering the items would change the meaning of the accounts
    // already saved.
    ui->cbxGrupoDRE->addItems(ItensGrupoDre());
    ConfiguraBusca(QStringLiteral("PlanoCtContasCad"), QStringLiteral("CodConta"), QStringLiteral("DescConta"),
                   QStringLiteral("Plano de contas - Contas"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The order of the selected columns must match the four headings and the index read in
    // `OnSelect` below. Accounts with code 0 or less are left out.
    ConfiguraLista({QStringLiteral("Select g.CodGrupo, g.DescGrupo, c.CodConta, c.DescConta From PlanoCtContas c"),
                    QStringLiteral("Join PlanoCtGrupos g On g.CodGrupo = c.CodGrupo Where c.CodConta > 0"),
                    QStringLiteral("Order by g.CodGrupo, c.CodConta, c.DescConta")},
                   QStringLiteral("Plano de contas - Contas"),
                   {QStringLiteral("Cód.Grupo"), QStringLiteral("Grupo"), QStringLiteral("Cód.Conta"), QStringLiteral("Conta")});
    // Listing chooses the account by its code, the third column.
    dblLista->OnSelect = [this](TDBZList* l) {
        // Nothing is loaded when the list has no data or no current row. Index 2 counts from zero:
        // group code, group name, account code.
        if (l->Dados() && l->LinhaAtual() >= 0) CarregaEscolhido(l->Dados()->Valor(l->LinhaAtual(), 2).toString());
    };

    auto* g = ui->dbleDescGrupo;
    bancos::ConfiguraBuscaPlano(g, QStringLiteral("PlanoCtGruposCad"), QStringLiteral("CodGrupo"), QStringLiteral("DescGrupo"),
                                QStringLiteral("edtCodGrupo"), QStringLiteral("Plano de contas - Grupos"),
                                {QStringLiteral("Código "), QStringLiteral("Descrição")}, QStringLiteral("Registro não encontrado!"));
    g->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodGrupo->setText(codigo);
        // Queued, so that the focus moves once control is back in the event loop, after the lookup
        // has finished with the choice.
        QMetaObject::invokeMethod(this, [this] { ui->cbxGrupoDRE->setFocus(); }, Qt::QueuedConnection);
    };
    // Enter in the group code is handled in `eventFilter`, which looks the group up before the
    // focus moves on.
    ui->edtCodGrupo->installEventFilter(this);

    // The merge sheet, offered by the first extra right of the module.
    btnUnificar = new QToolButton(this);
    btnUnificar->setObjectName(QStringLiteral("btnUnificar"));
    btnUnificar->setText(QStringLiteral("Unificar"));
    btnUnificar->setToolTip(QStringLiteral("Unificar contas"));
    btnUnificar->setAutoRaise(true);
    // Without focus of its own, the button leaves the cursor in the field being typed when it is
    // clicked.
    btnUnificar->setFocusPolicy(Qt::NoFocus);
    // The cast is not checked at run time: the layout of `pnlIcones` has to be a box layout. Index
    // 5 makes the button its sixth item.
    if (auto* icones = findChild<QWidget*>(QStringLiteral("pnlIcones")))
        static_cast<QBoxLayout*>(icones->layout())->insertWidget(5, btnUnificar);
    connect(btnUnificar, &QToolButton::clicked, this, [this] { MostraUnificar(); });
    Extras = {btnUnificar};

    // The sheet shares the window's main layout with the registry panels and starts hidden;
    // `MostraUnificar` and `CancelaUnificar` show one side and hide the other.
    m_pnlUnificar = new QWidget(this);
    uiUnificar->setupUi(m_pnlUnificar);
    layout()->addWidget(m_pnlUnificar);
    m_pnlUnificar->hide();
    QTableWidget* grd = uiUnificar->grdUnificar;
    grd->setColumnCount(3);
    grd->setHorizontalHeaderLabels({QString(), QStringLiteral("Descrição da conta"), QStringLiteral("Tipo")});
    grd->verticalHeader()->hide();
    // Cells cannot be typed in, so a user changes a mark only through `AlternaMarca`.
    grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd->setSelectionMode(QAbstractItemView::SingleSelection);
    grd->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grd->setColumnWidth(0, 30);
    grd->setColumnWidth(2, 60);
    grd->installEventFilter(this);
    connect(grd, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { AlternaMarca(linha); });
    // The signal comes only when the index really changes, which is why `MostraUnificar` and
    // `ConfirmaUnificar` also call `FiltraUnificar` directly.
    connect(uiUnificar->cbxTipoUnificar, &QComboBox::currentIndexChanged, this, [this] { FiltraUnificar(); });
    orv::bancos::SoDigitos(uiUnificar->edtCodUnificar);
    uiUnificar->edtCodUnificar->installEventFilter(this);
    auto* u = uiUnificar->dbleUnificar;
    // Starts on the debit accounts, the kind the sheet opens with; `FiltraUnificar` changes the
    // table along with the kind.
    bancos::ConfiguraBuscaPlano(u, QStringLiteral("ContasDebito"), QStringLiteral("CodConta"), QStringLiteral("DescConta"),
                                QStringLiteral("edtCodUnificar"), QStringLiteral("Plano de contas - Contas"),
                                {QStringLiteral("Código"), QStringLiteral("Descrição")}, QStringLiteral("Conta não encontrada!"));
    u->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        uiUnificar->edtCodUnificar->setText(codigo);
        // A chosen account goes through the same check as a typed code, since `BuscaAlvo` is what
        // sets `m_alvo`. The code has to be in the field before this runs.
        QMetaObject::invokeMethod(this, [this] { if (BuscaAlvo()) uiUnificar->btnConfirmarUnificar->setFocus(); }, Qt::QueuedConnection);
    };
    connect(uiUnificar->btnConfirmarUnificar, &QPushButton::clicked, this, [this] { ConfirmaUnificar(); });
    connect(uiUnificar->btnCancelarUnificar, &QPushButton::clicked, this, [this] { CancelaUnificar(); });
}

// The two `Ui` objects are plain structures holding pointers and need deleting here; the widgets
// they point to belong to their Qt parents.
TfrmPlanoCtContas::~TfrmPlanoCtContas() {
    delete uiUnificar;
    delete ui;
}

void TfrmPlanoCtContas::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbxGrupoDRE->setCurrentIndex(0);
}

void TfrmPlanoCtContas::AjustaModo() {
    // Every mode may clear what was typed.
    btnLimpar()->setEnabled(true);
    // The line selected for an earlier record must not stay behind when the mode is set.
    ui->cbxGrupoDRE->setCurrentIndex(0);
}

// "Grupo" is the tag `Valida` puts on a missing group; other tags, such as "Descricao", are left
// to the base class.
QWidget* TfrmPlanoCtContas::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Grupo")) return ui->edtCodGrupo;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// Text that gives no code skips the read and counts as not found. The fields are filled only after
// the account was read, so a false result leaves them untouched.
bool TfrmPlanoCtContas::Carrega() {
    const auto c = CodigoDigitado(ui->edtCodigo->text());
    const auto conta = c ? LeConta(*c) : std::nullopt;
    if (!conta) return false;
    ui->dbleDescConta->setText(conta->Descricao);
    ui->edtCodGrupo->setText(QString::number(conta->CodGrupo));
    ui->dbleDescGrupo->setText(conta->DescGrupo);
    // A negative value has no item in the list and is shown as the first: -1 selects item 0, while
    // 3 selects item 3.
    ui->cbxGrupoDRE->setCurrentIndex(conta->GrupoDre < 0 ? 0 : conta->GrupoDre);
    return true;
}

void TfrmPlanoCtContas::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    // Comes after the base class's own step, so that when changing a record the focus ends on the
    // group code.
    if (Modo == QLatin1String("A")) ui->edtCodGrupo->setFocus();
}

// Finds the typed group and shows its name. On failure the old name is cleared, so `Valida`, which
// asks for both code and name, cannot accept the name of an earlier group.
bool TfrmPlanoCtContas::BuscaGrupo() {
    const auto c = CodigoDigitado(ui->edtCodGrupo->text());
    const auto g = c ? LeGrupo(*c) : std::nullopt;
    if (!g) {
        ui->dbleDescGrupo->clear();
        MostraInformacao(QStringLiteral("Grupo não cadastrado!"));
        return false;
    }
    ui->dbleDescGrupo->setText(g->Descricao);
    return true;
}

// Deleting needs only the loaded key, so the fields are not checked then. Otherwise the first
// failure found is returned, with the tag `CampoDaFalha` turns into a field.
std::optional<TFalhaParceiro> TfrmPlanoCtContas::Valida() {
    if (Modo == QLatin1String("E")) return std::nullopt;
    if (ui->dbleDescConta->text().trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Informe o nome da conta!"), TTipoMensagem::Aviso, QStringLiteral("Descricao")};
    if (ui->dbleDescGrupo->text().trimmed().isEmpty() || ui->edtCodGrupo->text().trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Informe o grupo!"), TTipoMensagem::Aviso, QStringLiteral("Grupo")};
    return std::nullopt;
}

// Returns false, with nothing written, when the user refuses the deletion. Errors raised by
// `GravaConta` are not caught here and reach the caller.
bool TfrmPlanoCtContas::Grava() {
    if (Modo == QLatin1String("E") && !Confirma(QStringLiteral("Deseja excluir a conta?"))) return false;
    TContaPC c;
    // A new account goes with code 0; otherwise the key comes from `Carregado` and not from the
    // code field.
    c.Codigo = Modo == QLatin1String("I") ? 0 : Carregado.toInt();
    c.Descricao = ui->dbleDescConta->text();
    c.CodGrupo = CodigoDigitado(ui->edtCodGrupo->text()).value_or(0);
    c.GrupoDre = ui->cbxGrupoDRE->currentIndex();
    GravaConta(Modo.at(0), c);
    return true;
}

// ---- Merge sheet --------------------------------------------------------------------------------

QChar TfrmPlanoCtContas::TipoUnificar() const {
    // Index 1 is credit; any other index, also -1 with nothing selected, counts as debit.
    return uiUnificar->cbxTipoUnificar->currentIndex() == 1 ? QLatin1Char('C') : QLatin1Char('D');
}

// The button's state is tested here too, because the method is public and can be called without a
// click.
void TfrmPlanoCtContas::MostraUnificar() {
    if (!btnUnificar->isEnabled()) return;
    findChild<QWidget*>(QStringLiteral("pnlIcones"))->hide();
    menCadastro()->hide();
    pnlCampos()->hide();
    pnlStatus()->hide();
    m_pnlUnificar->show();
    // The rows must exist before the filter runs, as it reads their cells and kinds. Setting index
    // 0 filters by itself only if the combo stood elsewhere, hence the direct call after it.
    CarregaListaUnificar();
    uiUnificar->cbxTipoUnificar->setCurrentIndex(0);
    FiltraUnificar();
    uiUnificar->grdUnificar->setFocus();
}

// Gives the window back to the registry and forgets the target. Marks left in the grid do not
// matter: the next opening builds the rows anew.
void TfrmPlanoCtContas::CancelaUnificar() {
    m_pnlUnificar->hide();
    findChild<QWidget*>(QStringLiteral("pnlIcones"))->show();
    menCadastro()->show();
    pnlCampos()->show();
    pnlStatus()->show();
    uiUnificar->edtCodUnificar->clear();
    uiUnificar->dbleUnificar->clear();
    m_alvo = 0;
    setFocus();
}

// Rebuilds the grid and its two parallel lists together. If the read fails, the error is shown and
// all three end up empty, so they still agree.
void TfrmPlanoCtContas::CarregaListaUnificar() {
    QList<TContaPC> contas;
    try {
        contas = ContasParaUnificar();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    m_codigos.clear();
    m_tipos.clear();
    QTableWidget* g = uiUnificar->grdUnificar;
    // Going through zero rows drops the old cells, and the marks in them, before the new ones are
    // made.
    g->setRowCount(0);
    g->setRowCount(contas.size());
    for (int i = 0; i < contas.size(); ++i) {
        m_codigos << contas.at(i).Codigo;
        m_tipos << contas.at(i).TipoGrupo;
        g->setItem(i, 0, new QTableWidgetItem());
        g->setItem(i, 1, new QTableWidgetItem(contas.at(i).Descricao));
        g->setItem(i, 2, new QTableWidgetItem(QString(contas.at(i).TipoGrupo)));
    }
}

// Shows the rows of the chosen kind and starts the selection over: marks, code, name and target
// are cleared, so that nothing picked for debit carries over to credit. Rows are hidden, not
// removed, which keeps the row number valid as an index into `m_codigos`. With kinds D, C, D and
// credit chosen, rows 0 and 2 are hidden and row 1 becomes current.
void TfrmPlanoCtContas::FiltraUnificar() {
    QTableWidget* g = uiUnificar->grdUnificar;
    const QChar t = TipoUnificar();
    int primeira = -1;
    for (int i = 0; i < g->rowCount(); ++i) {
        g->item(i, 0)->setText(QString());
        g->setRowHidden(i, m_tipos.value(i) != t);
        if (primeira < 0 && !g->isRowHidden(i)) primeira = i;
    }
    if (primeira >= 0) g->setCurrentCell(primeira, 1);
    uiUnificar->dbleUnificar->setTableName(t == QLatin1Char('C') ? QStringLiteral("ContasCredito") : QStringLiteral("ContasDebito"));
    uiUnificar->edtCodUnificar->clear();
    uiUnificar->dbleUnificar->clear();
    m_alvo = 0;
}

void TfrmPlanoCtContas::AlternaMarca(int linha) {
    QTableWidget* g = uiUnificar->grdUnificar;
    // The current row is -1 in an empty grid and may be a hidden one when no account has the
    // chosen kind; neither can be marked.
    if (linha < 0 || linha >= g->rowCount() || g->isRowHidden(linha)) return;
    QTableWidgetItem* it = g->item(linha, 0);
    it->setText(it->text().isEmpty() ? kMarca : QString());
}

// Looks the typed code up within the chosen kind and sets `m_alvo`. An unknown code resets the
// target to 0, while a failed read leaves it as it was, so callers must go by the result.
bool TfrmPlanoCtContas::BuscaAlvo() {
    const auto c = CodigoDigitado(uiUnificar->edtCodUnificar->text());
    std::optional<TContaPC> conta;
    try {
        conta = c ? ContaParaUnificar(*c, TipoUnificar()) : std::nullopt;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!conta) {
        m_alvo = 0;
        uiUnificar->dbleUnificar->clear();
        MostraInformacao(QStringLiteral("Conta não encontrada!"));
        return false;
    }
    m_alvo = conta->Codigo;
    uiUnificar->dbleUnificar->setText(conta->Descricao);
    return true;
}

void TfrmPlanoCtContas::ConfirmaUnificar() {
    // The target is looked up again even if it was found before, because the code may have been
    // retyped since.
    if (uiUnificar->edtCodUnificar->text().trimmed().isEmpty() || !BuscaAlvo()) {
        MostraInformacao(kMsgInformeConta);
        uiUnificar->edtCodUnificar->setFocus();
        return;
    }
    // Marks are spent by reading them, also when the user then says No.
    QList<int> origens;
    QTableWidget* g = uiUnificar->grdUnificar;
    for (int i = 0; i < g->rowCount(); ++i) {
        if (g->isRowHidden(i) || g->item(i, 0)->text().isEmpty()) continue;
        g->item(i, 0)->setText(QString());
        // The account that stays is never merged into itself. With 3, 5 and 8 marked and 5 as
        // target, 3 and 8 are merged; with only 5 marked the list is empty and the message below
        // appears.
        if (m_codigos.at(i) != m_alvo) origens << m_codigos.at(i);
    }
    if (origens.isEmpty()) {
        MostraInformacao(kMsgInformeConta);
        return;
    }
    if (!Confirma(QStringLiteral("Todas as movimentações relacionadas com as contas serão alteradas!"
                                 "Alteração não poderá ser desfeita! Confirma?")))
        return;
    try {
        // The callback is told the step and the total and renews the waiting notice with them. The
        // notice is taken down on both paths before a message is shown.
        UnificaContas(origens, m_alvo, std::nullopt, [this](int passo, int total) {
            MostraAguarde(this, QStringLiteral("Unificando contas. Aguarde... (%1 de %2)").arg(passo).arg(total));
        });
        EscondeAguarde();
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    // Reads the accounts again after the merge. The new rows start out visible and the old target
    // is still set, so the filter has to run once more.
    CarregaListaUnificar();
    const int tipo = uiUnificar->cbxTipoUnificar->currentIndex();
    uiUnificar->cbxTipoUnificar->setCurrentIndex(tipo);
    FiltraUnificar();
    MostraInformacao(QStringLiteral("Contas unificadas com sucesso!"));
}

bool TfrmPlanoCtContas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == ui->edtCodGrupo && TeclaEnter(k)) {
            // A group found leads on to the income-statement line, an empty code leads to the
            // search by name, and an unknown code keeps the focus here. The key is consumed in all
            // three cases.
            if (!ui->edtCodGrupo->text().trimmed().isEmpty() && BuscaGrupo()) ui->cbxGrupoDRE->setFocus();
            else if (ui->edtCodGrupo->text().trimmed().isEmpty()) ui->dbleDescGrupo->setFocus();
            return true;
        }
        if (o == uiUnificar->grdUnificar && (TeclaEnter(k) || k->key() == Qt::Key_Space)) {
            AlternaMarca(uiUnificar->grdUnificar->currentRow());
            return true;
        }
        if (o == uiUnificar->edtCodUnificar && TeclaEnter(k)) {
            if (BuscaAlvo()) uiUnificar->btnConfirmarUnificar->setFocus();
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
