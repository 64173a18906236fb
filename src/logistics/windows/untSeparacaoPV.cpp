/*
 * Runs the picking screen: four tabs, one for each phase (AS, ES, EC, SP), with a grid of orders
 * on each and one grid for the items of the selected order. Atualiza loads orders and items into
 * memory, and MostraPedidos and MostraItens show the part that fits the current tab and row.
 * Buttons and function keys meet in Tecla, which chooses the step by phase and runs it through
 * Executa; that holds the refresh timer, reports errors and reloads after a change. A step asks
 * for its confirmations and authorisations first and calls the logistics function last.
 */
#include "logistics/windows/untSeparacaoPV.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/windows/TeclasDialogo.h"
#include "partners/RegistroParceiro.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "sales/EntradasVendas.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untSeparacaoPV.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::logistica;

TfrmSeparacaoPV* frmSeparacaoPV = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menSeparacao"), [] { AbreFormulario(frmSeparacaoPV); });
// Goes with the PE code in each AutorizaOperacao call of this window.
constexpr int kModulo = 186;
const QString kFormato = QStringLiteral("###,###,##0.00");

// The item is created without an owner; the callers hand it straight to setItem, and the table
// deletes it from then on.
QTableWidgetItem* Celula(const QString& t, bool direita = false) {
    auto* i = new QTableWidgetItem(t);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Finds the orders menu entry by object name in whichever top-level window has it. The result is
// null when none does, so callers test it before use.
QAction* EntradaPedidos() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = w->findChild<QAction*>(QStringLiteral("mamPedidos"))) return a;
    return nullptr;
}

// A line of text asked in a small prompt; nullopt when cancelled.
std::optional<QString> PedeTexto(QWidget* pai, const QString& rotulo, const QString& inicial, int largura) {
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Orvalis"), 130, 420, 2,
                                                     {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, pai));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->addWidget(new QLabel(rotulo));
    auto* edt = new QLineEdit(inicial);
    edt->setObjectName(QStringLiteral("edtTexto"));
    edt->setMaxLength(largura);
    lay->addWidget(edt);
    edt->setFocus();
    // Only a cancelled prompt gives nullopt. An accepted blank box gives an empty string, so a
    // caller testing !t learns about the cancel and not about the content.
    if (f->exec() != QDialog::Accepted) return std::nullopt;
    return edt->text().trimmed().toUpper();
}
}  // namespace

TfrmSeparacaoPV::TfrmSeparacaoPV(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmSeparacaoPV) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSeparacaoPV"));
    setWindowTitle(QStringLiteral("Separação de pedidos"));
    resize(1000, 640);
    for (QTableWidget* g : {ui->grdASeparar, ui->grdEmSeparacao, ui->grdEmConferencia, ui->grdSeparacaoParcial}) {
        // These two grids carry the user as an extra first column. MostraPedidos repeats the same
        // test when it fills the rows, and the two must agree or the values land under the wrong
        // headings.
        const bool comUsuario = g == ui->grdEmSeparacao || g == ui->grdSeparacaoParcial;
        QStringList t;
        if (comUsuario) t << QStringLiteral("Usuário");
        t << QStringLiteral("Pedido") << QStringLiteral("Data PV") << QStringLiteral("Cliente") << QStringLiteral("Vlr. pedido");
        g->setColumnCount(t.size());
        g->setHorizontalHeaderLabels(t);
        g->horizontalHeader()->setStretchLastSection(false);
        // The second column from the end is the customer on either layout: with the user there are
        // 5 columns and index 3 stretches, without it 4 columns and index 2.
        g->horizontalHeader()->setSectionResizeMode(t.size() - 2, QHeaderView::Stretch);
        g->verticalHeader()->hide();
        connect(g, &QTableWidget::currentCellChanged, this, [this] { MostraItens(); });
        g->installEventFilter(this);
    }
    const QStringList ti{QStringLiteral("Cód.Prod."),   QStringLiteral("Ref.Fabricante"), QStringLiteral("Produto"),
                         QStringLiteral("Qtde."),       QStringLiteral("Preço venda"),    QStringLiteral("Desconto"),
                         QStringLiteral("Total item"),  QStringLiteral("Fornecedor para apanha"), QStringLiteral("Observação apanha")};
    ui->grdItens->setColumnCount(ti.size());
    ui->grdItens->setHorizontalHeaderLabels(ti);
    ui->grdItens->verticalHeader()->hide();
    ui->grdItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for the whole header, which would otherwise set the product column
    // back to ResizeToContents.
    ui->grdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui->grdItens->installEventFilter(this);
    connect(ui->grdItens, &QTableWidget::currentCellChanged, this, [this] {
        const auto* i = ItemSelecionado();
        const QString s = i ? i->Separado : QString();
        ui->lblF8->setEnabled(i && s.isEmpty());
        ui->lblF9->setEnabled(i && s != QLatin1String("A"));
        ui->lblF10->setEnabled(i && (s == QLatin1String("S") || s == QLatin1String("A")));
    });
    ui->lblSeparado->setStyleSheet(QStringLiteral("color: blue"));
    ui->lblNaoSeparado->setStyleSheet(QStringLiteral("color: red"));
    ui->lblApanha->setStyleSheet(QStringLiteral("color: grey"));
    // Only the first tab reloads from the database when it is entered. The others filter the lists
    // already in memory, so they show the state of the last refresh.
    connect(ui->pgcSeparacao, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0) Atualiza();
        else MostraPedidos();
    });
    // Each button acts as its function key, so the choice of step by phase lives only in Tecla.
    // That is why the buttons of different tabs can share one key, such as F4 for start, finish
    // and check.
    const auto liga = [this](QPushButton* b, int tecla) { connect(b, &QPushButton::clicked, this, [this, tecla] { Tecla(tecla); }); };
    for (QPushButton* b : {ui->btnAtualizarAS, ui->btnAtualizarES, ui->btnAtualizarEC, ui->btnAtualizarSP}) liga(b, Qt::Key_F2);
    for (QPushButton* b : {ui->btnIniciaSep, ui->btnFinalizarSep, ui->btnConferir, ui->btnFinalizaParcial}) liga(b, Qt::Key_F4);
    for (QPushButton* b : {ui->btnReiniciarEC, ui->btnReiniciarSP}) liga(b, Qt::Key_F3);
    for (QPushButton* b : {ui->btnExibirPVAS, ui->btnExibirPVES, ui->btnExibirPVEC, ui->btnExibirPVSP}) liga(b, Qt::Key_F6);
    liga(ui->btnCancelarSep, Qt::Key_F7);
    for (QPushButton* b : {ui->btnFecharASeparar, ui->btnFecharEmSeparacao, ui->btnFecharEmConferencia, ui->btnFecharSeparacaoParcial})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    tmrAtualiza = new QTimer(this);
    // 300 * 1000 ms is five minutes between automatic refreshes.
    tmrAtualiza->setInterval(300 * 1000);
    connect(tmrAtualiza, &QTimer::timeout, this, &TfrmSeparacaoPV::Atualiza);
    tmrAtualiza->start();
    // The buttons that show the order follow the state of the menu entry at the moment this window
    // is built. ExibePV tests the entry again, because F6 gets there without passing through the
    // buttons.
    const QAction* pedidos = EntradaPedidos();
    for (QPushButton* b : {ui->btnExibirPVAS, ui->btnExibirPVES, ui->btnExibirPVEC, ui->btnExibirPVSP})
        b->setEnabled(pedidos && pedidos->isEnabled());
    Atualiza();
}

TfrmSeparacaoPV::~TfrmSeparacaoPV() { delete ui; }

void TfrmSeparacaoPV::closeEvent(QCloseEvent* e) {
    // A window that is closed but not destroyed would otherwise go on reloading at each timeout.
    tmrAtualiza->stop();
    QWidget::closeEvent(e);
}

// The array follows the order of the tabs, and GradeDaAba uses the same order; moving a tab means
// changing both. The index is bounded to 0..3, so the -1 of a tab widget without a current page
// gives AS.
QString TfrmSeparacaoPV::FaseDaAba() const {
    static const char* fases[] = {"AS", "ES", "EC", "SP"};
    return QString::fromLatin1(fases[qBound(0, ui->pgcSeparacao->currentIndex(), 3)]);
}

QTableWidget* TfrmSeparacaoPV::GradeDaAba() const {
    QTableWidget* g[] = {ui->grdASeparar, ui->grdEmSeparacao, ui->grdEmConferencia, ui->grdSeparacaoParcial};
    return g[qBound(0, ui->pgcSeparacao->currentIndex(), 3)];
}

// Replaces both lists and then redraws. Pointers obtained from PedidoSelecionado or
// ItemSelecionado before this call must not be used after it.
void TfrmSeparacaoPV::Atualiza() {
    MostraAguarde(this, QStringLiteral("Atualizando dados! Aguarde..."));
    try {
        m_pedidos = PedidosEmSeparacao();
        m_itens = ItensEmSeparacao();
    } catch (const EOrvalis& e) {
        // The wait notice is taken down before the error is shown, as the early return skips the
        // call at the end.
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    // The ticks kept by FinalizaSeparacao last only until a refresh succeeds. When loading fails,
    // the method has already returned and they remain.
    m_marcas.clear();
    MostraPedidos();
    EscondeAguarde();
}

void TfrmSeparacaoPV::MostraPedidos() {
    QTableWidget* g = GradeDaAba();
    const QString fase = FaseDaAba();
    const bool comUsuario = g == ui->grdEmSeparacao || g == ui->grdSeparacaoParcial;
    // Filling the grid and moving its current cell would each call MostraItens through
    // currentCellChanged. With the signals held, the items are drawn once, by the call at the end.
    const QSignalBlocker b(g);
    m_visiveis.clear();
    // m_visiveis maps a grid row to a position in m_pedidos. With phases AS, ES, AS in the list,
    // the AS tab gets {0, 2}, and row 1 is m_pedidos[2].
    for (int i = 0; i < m_pedidos.size(); ++i)
        if (m_pedidos[i].Fase == fase) m_visiveis << i;
    g->setRowCount(m_visiveis.size());
    for (int r = 0; r < m_visiveis.size(); ++r) {
        const TPedidoFluxo& p = m_pedidos[m_visiveis[r]];
        int c = 0;
        if (comUsuario) g->setItem(r, c++, Celula(p.Usuario));
        g->setItem(r, c++, Celula(QString::number(p.CodPed), true));
        g->setItem(r, c++, Celula(p.Data.toString(QStringLiteral("dd/MM/yyyy"))));
        g->setItem(r, c++, Celula(p.NomeCli));
        g->setItem(r, c++, Celula(FormataFloat(kFormato, p.TotalPed), true));
    }
    // The selection goes back to the first row on each redraw; the row chosen before isn't kept.
    if (!m_visiveis.isEmpty()) g->setCurrentCell(0, 0);
    g->setFocus();
    MostraItens();
}

// Translates the current row through m_visiveis and returns a pointer into m_pedidos, or null when
// no valid row is current. The steps copy the order at once, so that what they use after a dialog
// doesn't depend on the list.
const TPedidoFluxo* TfrmSeparacaoPV::PedidoSelecionado() const {
    const int r = GradeDaAba()->currentRow();
    if (r < 0 || r >= m_visiveis.size()) return nullptr;
    return &m_pedidos[m_visiveis[r]];
}

// Same translation as PedidoSelecionado, through m_itensVisiveis into m_itens.
const TItemFluxo* TfrmSeparacaoPV::ItemSelecionado() const {
    const int r = ui->grdItens->currentRow();
    if (r < 0 || r >= m_itensVisiveis.size()) return nullptr;
    return &m_itens[m_itensVisiveis[r]];
}

void TfrmSeparacaoPV::MostraItens() {
    const TPedidoFluxo* p = PedidoSelecionado();
    const bool parcial = FaseDaAba() == QLatin1String("SP");
    const QSignalBlocker b(ui->grdItens);
    m_itensVisiveis.clear();
    // The test of p inside the loop condition leaves the item list empty when no order is
    // selected, and the grid is then cleared by setRowCount(0).
    for (int i = 0; p && i < m_itens.size(); ++i)
        if (m_itens[i].CodPed == p->CodPed) m_itensVisiveis << i;
    ui->grdItens->setRowCount(m_itensVisiveis.size());
    for (int r = 0; r < m_itensVisiveis.size(); ++r) {
        const TItemFluxo& i = m_itens[m_itensVisiveis[r]];
        const QStringList v{QString::number(i.CodPro),          i.CodProFabr,
                            i.Descricao,                        FormataFloat(kFormato, i.Qtd),
                            FormataFloat(kFormato, i.PreVenda), FormataFloat(kFormato, i.Desconto),
                            FormataFloat(kFormato, i.Total()),  i.NomeForApanha,
                            i.ObsApanha};
        for (int c = 0; c < v.size(); ++c) {
            // Right-aligns the product code and columns 3 to 6, which hold the quantity and the
            // money values.
            auto* cel = Celula(v[c], c == 0 || (c >= 3 && c <= 6));
            // Only the SP tab shows the state of each item: blue for S, grey for A and red for the
            // rest, the same colours the constructor gives to the legend labels.
            if (parcial)
                cel->setForeground(i.Separado == QLatin1String("S")   ? QColor(Qt::blue)
                                   : i.Separado == QLatin1String("A") ? QColor(Qt::gray)
                                                                      : QColor(Qt::red));
            ui->grdItens->setItem(r, c, cel);
        }
    }
    for (QLabel* l : {ui->lblF8, ui->lblF9, ui->lblF10, ui->lblSeparado, ui->lblNaoSeparado, ui->lblApanha}) l->setVisible(parcial);
    if (!m_itensVisiveis.isEmpty()) ui->grdItens->setCurrentCell(0, 0);
    emit ui->grdItens->currentCellChanged(ui->grdItens->currentRow(), 0, -1, -1);
}

bool TfrmSeparacaoPV::eventFilter(QObject* o, QEvent* e) {
    // Filters the order grids and the item grid. A key that Tecla handles is consumed here; with
    // any other, such as the arrows, Tecla returns false and the grid receives it.
    if (e->type() == QEvent::KeyPress && Tecla(static_cast<QKeyEvent*>(e)->key())) return true;
    return QWidget::eventFilter(o, e);
}

// A function key acts only on the tabs that list it.
bool TfrmSeparacaoPV::Tecla(int tecla) {
    const QString f = FaseDaAba();
    const auto em = [&](std::initializer_list<const char*> fases) {
        for (const char* x : fases)
            if (f == QLatin1String(x)) return true;
        return false;
    };
    switch (tecla) {
    case Qt::Key_F2: Atualiza(); return true;
    case Qt::Key_F6: ExibePV(); return true;
    case Qt::Key_F3:
        if (em({"EC"})) Executa([this] { return ReiniciaConferencia(); });
        else if (em({"SP"})) Executa([this] { return ReiniciaParcial(); });
        // F3 counts as handled even on the AS and ES tabs, where it does nothing, so the grid
        // never sees it. F7 and F8 to F10 behave the same outside their tabs.
        return true;
    case Qt::Key_F4:
        // F4 is the main step of each phase: start on AS, finish on ES, check on EC and, as the
        // remaining case, finish the partial picking on SP.
        if (em({"AS"})) Executa([this] { return IniciaSeparacao(); });
        else if (em({"ES"})) Executa([this] { return FinalizaSeparacao(); });
        else if (em({"EC"})) Executa([this] { return Conferir(); });
        else Executa([this] { return FinalizaParcial(); });
        return true;
    case Qt::Key_F7:
        if (em({"ES"})) Executa([this] { return CancelaSeparacao(); });
        return true;
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
        if (!em({"SP"})) return true;
        Executa([this, tecla] { return tecla == Qt::Key_F8 ? DefineApanha() : tecla == Qt::Key_F9 ? SeparaItem() : CancelaItem(); });
        return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

// Runs one step and deals with its outcome. A step returns true when it has written something and
// false when it was refused or cancelled; only the first case reloads the lists, so a cancel keeps
// the selection and the ticks.
void TfrmSeparacaoPV::Executa(const std::function<bool()>& passo) {
    // The steps dereference PedidoSelecionado without testing it, so they must be entered through
    // here.
    if (!PedidoSelecionado()) return;
    // The dialogs of a step run their own event loop, in which the timer would still fire.
    // Atualiza would then replace m_pedidos and m_itens and clear m_marcas while the step is using
    // them.
    tmrAtualiza->stop();
    bool escreveu = false;
    try {
        escreveu = passo();
    } catch (const EFaseAlterada& e) {
        MostraAviso(e.Mensagem());
        // A changed phase means the screen is out of date, so it reloads as if the step had
        // written.
        escreveu = true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    tmrAtualiza->start();
    if (escreveu) Atualiza();
}

bool TfrmSeparacaoPV::IniciaSeparacao() {
    const TPedidoFluxo p = *PedidoSelecionado();
    const TConfigFluxo c = LeConfigFluxo();
    // The plain question is asked only when SenhaSep is N; with S, the authorisation below takes
    // its place.
    if (c.SenhaSep == QLatin1String("N") && !Confirma(QStringLiteral("Deseja iniciar separação do PV %1?").arg(p.CodPed))) return false;
    QString usuario = UsuarioAtual;
    // Row 0 is the head of the queue, in the order the list was loaded. Any other row needs the
    // PE7 authorisation, whatever SenhaSep says. The user passed on is the one who authorised or,
    // for the first row without a password, the current one.
    if (GradeDaAba()->currentRow() == 0) {
        if (c.SenhaSep == QLatin1String("S")) {
            if (!AutorizaOperacao(QStringLiteral("Iniciar separação"), QStringLiteral("PE1"), kModulo)) return false;
            usuario = TfrmAutorizaOperacao::UsuarioAutorizador;
        }
    } else {
        if (!Confirma(QStringLiteral("PV não é o primeiro da fila de separação!\rDeseja solicitar liberação?"))) return false;
        if (!AutorizaOperacao(QStringLiteral("Separação fora de ordem"), QStringLiteral("PE7"), kModulo)) return false;
        usuario = TfrmAutorizaOperacao::UsuarioAutorizador;
    }
    // The namespace is written out because the method of the same name hides the function.
    logistica::IniciaSeparacao(Visto(p), usuario);
    return true;
}

// Shows the items of the order to be ticked, by hand or by bar code, and finishes the picking with
// the codes of the ticked ones. The working state is the local list itens: the handlers change it
// and then call mostra to redraw the table from it.
bool TfrmSeparacaoPV::FinalizaSeparacao() {
    const TPedidoFluxo p = *PedidoSelecionado();
    const TConfigFluxo c = LeConfigFluxo();
    const bool codBarras = c.CodBarraSep == QLatin1String("S");
    QList<TItemLeitura> itens;
    QStringList ref, desc;
    for (int i : m_itensVisiveis) {
        const TItemFluxo& it = m_itens[i];
        // Takes up the ticks left from an earlier opening of this dialog, found by order and
        // product; without them the line starts from the item itself. ref and desc are filled in
        // step with itens, and mostra reads the three by the same index.
        TItemLeitura l = m_marcas.value({p.CodPed, it.CodPro}, TItemLeitura{it.CodPro, it.CodBarras, it.Qtd});
        itens << l;
        ref << it.CodProFabr;
        desc << it.Descricao;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Finalizar separação"), 300, 620, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    auto* grd = new QTableWidget(itens.size(), 6);
    grd->setObjectName(QStringLiteral("grdFinalizar"));
    grd->setHorizontalHeaderLabels({QString(), QStringLiteral("Cód.Prod."), QStringLiteral("Ref.Fabricante"), QStringLiteral("Produto"),
                                    QStringLiteral("Qtde."), QStringLiteral("Qtd.sep.")});
    grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd->verticalHeader()->hide();
    grd->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grd->setColumnWidth(0, 30);
    const auto mostra = [&] {
        for (int r = 0; r < itens.size(); ++r) {
            const TItemLeitura& l = itens[r];
            const QStringList v{l.Marcado ? QStringLiteral("✔") : QString(), QString::number(l.CodPro), ref[r], desc[r],
                                FormataFloat(kFormato, l.Qtd), l.QtdSep > 0 ? FormataFloat(kFormato, l.QtdSep) : QString()};
            for (int col = 0; col < v.size(); ++col) grd->setItem(r, col, Celula(v[col], col >= 4));
        }
    };
    mostra();
    lay->addWidget(grd);
    QLineEdit* edtCodBarras = nullptr;
    QCheckBox* chkTodos = nullptr;
    // With CodBarraSep at S there is a field for the reader and no box to tick everything.
    // Otherwise the box sets each line to its full quantity or to 0.
    if (codBarras) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Código de.barras")));
        edtCodBarras = new QLineEdit;
        edtCodBarras->setObjectName(QStringLiteral("edtCodBarras"));
        h->addWidget(edtCodBarras);
        lay->addLayout(h);
    } else {
        chkTodos = new QCheckBox(QStringLiteral("&Todos/nenhum"));
        chkTodos->setObjectName(QStringLiteral("chkTodos"));
        lay->addWidget(chkTodos);
        connect(chkTodos, &QCheckBox::toggled, f.get(), [&](bool sim) {
            for (auto& l : itens) {
                l.Marcado = sim;
                l.QtdSep = sim ? l.Qtd : 0;
            }
            mostra();
        });
    }
    const auto alterna = [&] {
        const int r = grd->currentRow();
        if (r < 0) return;
        // In bar code mode, changing a line by hand needs the PE6 authorisation; a refusal leaves
        // the line as it was.
        if (codBarras && !AutorizaOperacao(QStringLiteral("Separar sem cód.barras"), QStringLiteral("PE6"), kModulo)) return;
        itens[r].Marcado = !itens[r].Marcado;
        itens[r].QtdSep = itens[r].Marcado ? itens[r].Qtd : 0;
        mostra();
        grd->setCurrentCell(r, 0);
    };
    connect(grd, &QTableWidget::cellDoubleClicked, f.get(), [&] { alterna(); });
    struct TFiltro : QObject {
        std::function<bool(QKeyEvent*)> f;
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::KeyPress && f(static_cast<QKeyEvent*>(e)); }
    };
    // Declared after the dialog, so they are destroyed before it; Qt drops a destroyed object from
    // the event filters, and the grid and the field are left with no dangling one.
    TFiltro filtroGrade, filtroCodigo;
    filtroGrade.f = [&](QKeyEvent* k) {
        if (k->key() != Qt::Key_Space && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        alterna();
        return true;
    };
    grd->installEventFilter(&filtroGrade);
    if (edtCodBarras) {
        filtroCodigo.f = [&](QKeyEvent* k) {
            // Enter is taken only when there is a code to read; on a blank field it goes on as an
            // ordinary key.
            if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || edtCodBarras->text().trimmed().isEmpty()) return false;
            const QString msg = LeCodigoBarras(itens, edtCodBarras->text());
            mostra();
            // Selects the code just read so that the next reading replaces it instead of being
            // added to its end.
            edtCodBarras->selectAll();
            if (!msg.isEmpty()) MostraAviso(msg);
            return true;
        };
        edtCodBarras->installEventFilter(&filtroCodigo);
    }
    // Confirming must not close the dialog by itself: the handler below checks first and calls
    // accept only when everything passed.
    QObject::disconnect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), &QDialog::accept);
    QList<int> marcados;
    connect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), [&] {
        // Emptied on each click, since a refused attempt leaves the dialog open and its codes
        // would be added twice.
        marcados.clear();
        for (const auto& l : itens)
            if (l.Marcado) marcados << l.CodPro;
        if (marcados.isEmpty()) {
            MostraAviso(kMsgMarqueItens);
            return;
        }
        // Fewer ticked lines than items is a partial picking and needs a confirmation: 2 of 3
        // asks, 3 of 3 doesn't.
        if (marcados.size() < itens.size() &&
            !Confirma(QStringLiteral("***** ATENÇAO *****\r\rEstá sendo feita separação parcial!\rConfirma a separação?")))
            return;
        if (c.SenhaSep == QLatin1String("S") && !AutorizaOperacao(QStringLiteral("Separação"), QStringLiteral("PE1"), kModulo, p.Usuario))
            return;
        f->accept();
    });
    if (edtCodBarras) edtCodBarras->setFocus();
    else grd->setFocus();
    if (!itens.isEmpty()) grd->setCurrentCell(0, 0);
    const int r = f->exec();
    // What was ticked stays for the next opening of the dialog until the lists are refreshed.
    for (const auto& l : itens) m_marcas.insert({p.CodPed, l.CodPro}, l);
    // The ticks were stored before this test, so a cancelled dialog keeps them too. After a
    // successful finish, the reload in Executa discards them.
    if (r != QDialog::Accepted) return false;
    // With SenhaSep at S, the last authorisation before this point is the PE1 of the confirm
    // button, later than any PE6 asked while ticking.
    const QString usuario = c.SenhaSep == QLatin1String("S") ? TfrmAutorizaOperacao::UsuarioAutorizador : UsuarioAtual;
    logistica::FinalizaSeparacao(Visto(p), marcados, usuario, c);
    return true;
}

// Asks for the reason and cancels the picking in progress. The dialog also adds, changes and
// deletes reasons, each under the PE4 authorisation. The local variable escolhido drives it all:
// the buttons that need a reason are enabled by ajusta only while it is above 0.
bool TfrmSeparacaoPV::CancelaSeparacao() {
    const TPedidoFluxo p = *PedidoSelecionado();
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Cancelar separação"), 210, 460, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {false, true}, this));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->addWidget(new QLabel(QStringLiteral("Motivo")));
    auto* h = new QHBoxLayout;
    auto* edtCod = new QLineEdit;
    edtCod->setObjectName(QStringLiteral("edtCodMot"));
    edtCod->setMaximumWidth(70);
    auto* dbl = new TDBZLookUpEdit;
    dbl->setObjectName(QStringLiteral("dbleMotivo"));
    h->addWidget(edtCod);
    h->addWidget(dbl, 1);
    lay->addLayout(h);
    auto* hb = new QHBoxLayout;
    auto* btnNovo = new QPushButton(QStringLiteral("Cadastrar novo motivo"));
    auto* btnAltera = new QPushButton(QStringLiteral("Alterar motivo"));
    auto* btnExclui = new QPushButton(QStringLiteral("Excluir motivo"));
    btnNovo->setObjectName(QStringLiteral("btnNovoMotivo"));
    btnAltera->setObjectName(QStringLiteral("btnAlterarMotivo"));
    btnExclui->setObjectName(QStringLiteral("btnExcluirMotivo"));
    for (QPushButton* b : {btnNovo, btnAltera, btnExclui}) hb->addWidget(b);
    lay->addLayout(hb);
    // The reason is found by the beginning of its text (Enter or F4 lists them) or by its code.
    ConfiguraBuscaComeco(dbl, QStringLiteral("MOTNAOSEP"), QStringLiteral("DESMOT"), QStringLiteral("CODMOT"), QStringLiteral("edtCodMot"),
                         QStringLiteral("Motivo não separação"), {QStringLiteral("CODMOT"), QStringLiteral("DESMOT")},
                         {QStringLiteral("Código"), QStringLiteral("Descrição")});
    dbl->setLookUpWindowWidth(400);
    dbl->setLookUpWindowHeight(105);
    dbl->setMessageNotFound(QStringLiteral("Motivo não encontrado!"));
    Maiusculas(dbl);
    // The chosen reason is the one the look-up found: what is changed, deleted or written is
    // always the reason shown, never a code typed and not looked up.
    int escolhido = 0;
    const auto ajusta = [&] {
        f->btnDinamicoConfirmar->setEnabled(escolhido > 0);
        btnAltera->setEnabled(escolhido > 0);
        btnExclui->setEnabled(escolhido > 0);
    };
    // Sets the choice, both fields and the buttons together, so they can't disagree; code 0 leaves
    // the code field blank. The blockers hold back the change signals that setText emits.
    const auto mostra = [&](int cod, const QString& texto) {
        escolhido = cod;
        const QSignalBlocker b1(edtCod), b2(dbl);
        edtCod->setText(cod ? QString::number(cod) : QString());
        dbl->setText(texto);
        ajusta();
    };
    ajusta();
    for (QLineEdit* e : {edtCod, static_cast<QLineEdit*>(dbl)})
        connect(e, &QLineEdit::textEdited, f.get(), [&] {
            // Typing in either field drops the choice at once, and confirming stays disabled until
            // a look-up finds a reason again.
            escolhido = 0;
            ajusta();
        });
    dbl->OnSelect = [&](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) { escolhido = codigo.toInt(); };
    AoEnter(edtCod, [&] {
        const auto c = CodigoDigitado(edtCod->text());
        // A code that can't be read skips the query and ends in the same invalid value as a code
        // without a reason, so one message serves both.
        const QVariant t = c ? ValorLeitura(QStringLiteral("Select DesMot From MotNaoSep Where CodMot = ?"), QVariantList{*c}) : QVariant();
        if (!t.isValid()) {
            mostra(0, QString());
            MostraAviso(QStringLiteral("Motivo não encontrado!"));
            edtCod->setFocus();
            return;
        }
        mostra(*c, t.toString());
        f->btnDinamicoConfirmar->setFocus();
    });
    AoEnter(dbl, [&] {
        // Cleared before the search so that an earlier choice can't pass for the result of this
        // one; OnSelect fills it in.
        escolhido = 0;
        const bool achou = ProcuraNome(dbl, nullptr);
        mostra(achou ? escolhido : 0, dbl->text());
        if (achou) f->btnDinamicoConfirmar->setFocus();
    });
    F4AbreLista(dbl);
    // These handlers are called by Qt, and an exception must not travel through its event loop.
    // The error is shown here and the dialog stays open.
    const auto guarda = [&](const std::function<void()>& passo) {
        try {
            passo();
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
    };
    connect(btnNovo, &QPushButton::clicked, f.get(), [&] {
        const auto t = PedeTexto(f.get(), QStringLiteral("Motivo cancelamento "), QString(), 40);
        if (!t || !AutorizaOperacao(QStringLiteral("Incluir motivo"), QStringLiteral("PE4"), kModulo, p.Usuario)) return;
        guarda([&] { mostra(IncluiMotivoNaoSep(*t), t->trimmed().toUpper()); });
    });
    connect(btnAltera, &QPushButton::clicked, f.get(), [&] {
        const int c = escolhido;
        const auto t = PedeTexto(f.get(), QStringLiteral("Motivo cancelamento "), dbl->text(), 40);
        if (!t || !AutorizaOperacao(QStringLiteral("Alterar motivo"), QStringLiteral("PE4"), kModulo, p.Usuario)) return;
        guarda([&] {
            AlteraMotivoNaoSep(c, *t);
            // Reached only when the change was written; after an error the dialog goes on showing
            // the old text.
            mostra(c, t->trimmed().toUpper());
        });
    });
    connect(btnExclui, &QPushButton::clicked, f.get(), [&] {
        const int c = escolhido;
        if (!AutorizaOperacao(QStringLiteral("Excluir motivo"), QStringLiteral("PE4"), kModulo, p.Usuario)) return;
        guarda([&] {
            ExcluiMotivoNaoSep(c);
            mostra(0, QString());
        });
    });
    edtCod->setFocus();
    if (f->exec() != QDialog::Accepted || escolhido <= 0) return false;
    const int motivo = escolhido;
    // Asked after the reason is chosen, so leaving the dialog costs no password. The cancel is
    // passed on with the current user, not with the one who authorised.
    if (!AutorizaOperacao(QStringLiteral("Cancelar separação"), QStringLiteral("PE2"), kModulo, p.Usuario)) return false;
    logistica::CancelaSeparacao(Visto(p), motivo, UsuarioAtual);
    return true;
}

bool TfrmSeparacaoPV::FinalizaParcial() {
    const TPedidoFluxo p = *PedidoSelecionado();
    // Every item of the order must already be marked S or A; the first one without a mark stops
    // the step before any password is asked.
    for (int i : m_itensVisiveis)
        if (m_itens[i].Separado.isEmpty()) {
            MostraAviso(kMsgItensNaoSeparados);
            return false;
        }
    // PE1 is asked here whatever SenhaSep holds, so the user passed on is the one who authorised.
    if (!AutorizaOperacao(QStringLiteral("Finalizar separação"), QStringLiteral("PE1"), kModulo, p.Usuario)) return false;
    FinalizaSeparacaoParcial(Visto(p), TfrmAutorizaOperacao::UsuarioAutorizador, LeConfigFluxo());
    return true;
}

bool TfrmSeparacaoPV::ReiniciaParcial() {
    const TPedidoFluxo p = *PedidoSelecionado();
    if (!AutorizaOperacao(QStringLiteral("Separar novamente"), QStringLiteral("PE3"), kModulo, p.Usuario)) return false;
    ReiniciaSeparacaoParcial(Visto(p), UsuarioAtual);
    return true;
}

bool TfrmSeparacaoPV::Conferir() {
    const TPedidoFluxo p = *PedidoSelecionado();
    if (!AutorizaOperacao(QStringLiteral("Conferir separação"), QStringLiteral("PE8"), kModulo)) return false;
    ConfereSeparacao(Visto(p), TfrmAutorizaOperacao::UsuarioAutorizador, LeConfigFluxo());
    return true;
}

// Uses PE3 like ReiniciaParcial, but without naming the user of the order, and passes on the one
// who authorised instead of the current one.
bool TfrmSeparacaoPV::ReiniciaConferencia() {
    const TPedidoFluxo p = *PedidoSelecionado();
    if (!AutorizaOperacao(QStringLiteral("Separação incorreta"), QStringLiteral("PE3"), kModulo)) return false;
    SeparacaoIncorretaConferencia(Visto(p), TfrmAutorizaOperacao::UsuarioAutorizador);
    return true;
}

bool TfrmSeparacaoPV::DefineApanha() {
    const TItemFluxo* i = ItemSelecionado();
    // Only an item still without a mark can be set for pick-up; one marked S or A has to be undone
    // first with CancelaItem.
    if (!i || !i->Separado.isEmpty()) return false;
    const TPedidoFluxo p = *PedidoSelecionado();
    // Taken before the dialog opens, so the write at the end doesn't rely on the pointer into
    // m_itens.
    const int codPro = i->CodPro;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Definir apanha"), 250, 550, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->addWidget(new QLabel(QStringLiteral("Fornecedor")));
    auto* h = new QHBoxLayout;
    auto* edtFor = new QLineEdit;
    edtFor->setObjectName(QStringLiteral("edtCodFor"));
    edtFor->setMaximumWidth(80);
    auto* lblFor = new QLabel;
    lblFor->setObjectName(QStringLiteral("lblNomeFor"));
    h->addWidget(edtFor);
    h->addWidget(lblFor, 1);
    lay->addLayout(h);
    lay->addWidget(new QLabel(QStringLiteral("Observação")));
    auto* edtObs = new QLineEdit;
    edtObs->setObjectName(QStringLiteral("edtObsApanha"));
    edtObs->setMaxLength(200);
    lay->addWidget(edtObs);
    Maiusculas(edtObs);
    AoEnter(edtFor, [&] {
        const auto c = CodigoDigitado(edtFor->text());
        const QVariant nome = c ? ValorLeitura(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), QVariantList{*c}) : QVariant();
        lblFor->setText(nome.toString());
        if (!nome.isValid()) MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
        else edtObs->setFocus();
    });
    QObject::disconnect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), &QDialog::accept);
    connect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), [&] {
        // One of the two is enough: a supplier, or a note that says where to get the item. With
        // both blank the dialog stays open.
        if (edtFor->text().trimmed().isEmpty() && edtObs->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Informe fornecedor ou observação!"));
            return;
        }
        f->accept();
    });
    edtFor->setFocus();
    if (f->exec() != QDialog::Accepted) return false;
    MarcaItemSeparacao(Visto(p), codPro, QStringLiteral("A"), edtFor->text(), edtObs->text());
    return true;
}

bool TfrmSeparacaoPV::SeparaItem() {
    const TItemFluxo* i = ItemSelecionado();
    // An item already marked S returns false, which avoids a useless write and reload. One marked
    // A may go on to S, but only after the question below.
    if (!i || i->Separado == QLatin1String("S")) return false;
    if (i->Separado == QLatin1String("A") &&
        !Confirma(QStringLiteral("*****ATENÇÃO*****\rItem está definido para apanha!\rDeseja separar o produto %1?").arg(i->CodProFabr)))
        return false;
    MarcaItemSeparacao(Visto(*PedidoSelecionado()), i->CodPro, QStringLiteral("S"), QString(), QString());
    return true;
}

bool TfrmSeparacaoPV::CancelaItem() {
    const TItemFluxo* i = ItemSelecionado();
    // Only a mark of S or A can be undone; for an item without one there is nothing to write.
    if (!i || (i->Separado != QLatin1String("S") && i->Separado != QLatin1String("A"))) return false;
    if (!Confirma(QStringLiteral("Deseja cancelar separação/apanha do produto %1?").arg(i->CodProFabr))) return false;
    MarcaItemSeparacao(Visto(*PedidoSelecionado()), i->CodPro, QString(), QString(), QString());
    return true;
}

void TfrmSeparacaoPV::ExibePV() {
    const TPedidoFluxo* p = PedidoSelecionado();
    QAction* a = EntradaPedidos();
    if (!p || !a || !a->isEnabled()) return;
    // The code is copied first because p points into m_pedidos and trigger runs the code of
    // another window.
    const int cod = p->CodPed;
    // The entry opens the orders window, and only then can the order be shown in it, so the two
    // calls must keep this order.
    a->trigger();
    orv::vendas::MostraPedidoNaJanela(cod);
}
