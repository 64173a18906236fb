/*
 * Runs the window that keeps one purchase order at a time: choosing or creating it, editing its
 * items, analysing what needs buying, and printing or exporting the result. Modo decides what may
 * be done, and AjustaModo empties the window for that mode before EscolhePedido loads an order
 * into m_pedido and CarregaItensPedido fills m_itens. The item grid and the total are drawn from
 * m_itens, which is read again from the stored rows after an item is saved or deleted. A second
 * state, m_analise, holds products with their similars and needed quantities; selecting a product
 * there drives the detail fields, grids and charts, and Enter carries its quantity into the item
 * dialog. Handlers that act on an order check m_pedido first, because a mode change empties it.
 */
#include "purchasing/orders/windows/untPedCompra.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/pesquisa/windows/untTabGiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untRelatorio.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/DocumentosPedidoCompra.h"
#include "purchasing/orders/windows/untCotacao.h"
#include "purchasing/orders/windows/untPublicaCotacao.h"
#include "purchasing/orders/windows/untCompararCotacaoEletronica.h"
#include "purchasing/orders/windows/untFiltraNecessidade.h"
#include "purchasing/orders/windows/untIncluiItemPedCompra.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untPedCompra.h"
#include "foundation/windows/MenuOperacoes.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QValueAxis>
#include <memory>

using namespace orv;
using namespace orv::compras;

// Set through AbreFormulario, which receives it by reference, and put back to null by the
// destructor, so code outside the window can test it before use.
TfrmPedCompra* frmPedCompra = nullptr;

namespace {

// The constant's value is not read; initialising it is what registers the opener under this name
// when the program starts.
const bool registrado = RegistraJanela(QStringLiteral("mamPedCompra"), [] { AbreFormulario(frmPedCompra); });

constexpr int kModulo = 110;
const QString kIndisponivel = QStringLiteral(" ainda não está disponível nesta versão do sistema.");

// Money is shown with thousands separators here, while Numero below leaves them out for the
// narrower grid cells.
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }
QString Numero(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
QString Data(const QDate& d) { return d.isValid() ? d.toString(kFormatoData) : QString(); }

// Reads a date field that may hold nothing but its separators. Without a digit the result is a
// null date, and a half-typed date fails in fromString and is invalid too, so callers need just
// isValid() to tell whether there is a date.
QDate DataDe(const QLineEdit* e) {
    const QString t = e->text();
    bool temDigito = false;
    for (const QChar c : t) temDigito = temDigito || c.isDigit();
    return temDigito ? QDate::fromString(t, kFormatoData) : QDate();
}

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QTableWidgetItem* Celula(const QString& texto, bool direita = false) {
    auto* i = new QTableWidgetItem(texto);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The parent must already have a layout, since the view is added to it. The parent then owns the
// view, so nothing here deletes it.
QChartView* NovoGrafico(QWidget* pai) {
    auto* v = new QChartView(pai);
    v->setRenderHint(QPainter::Antialiasing);
    v->chart()->legend()->hide();
    pai->layout()->addWidget(v);
    return v;
}

// Fills the month grid and replaces the chart from the same list. The grid holds twelve months as
// three pairs of columns with four rows each, while the chart takes as many months as the list
// has.
void MostraMeses(QTableWidget* grade, QChartView* grafico, const std::vector<TGiroMes>& meses, const QString& titulo) {
    grade->setRowCount(4);
    for (int i = 0; i < int(meses.size()) && i < 12; ++i) {
        // Months run down a pair of columns before moving to the next pair: i = 5 gives par 1 and
        // linha 1, so the name goes to column 2 and the quantity to column 3 of the second row.
        const int par = i / 4, linha = i % 4;
        grade->setItem(linha, par * 2, Celula(meses[size_t(i)].Mes));
        grade->setItem(linha, par * 2 + 1,
                       Celula(FormataFloat(QStringLiteral("####0.00"), meses[size_t(i)].Quantidade), true));
    }
    auto* conjunto = new QBarSet(titulo);
    QStringList rotulos;
    double maior = 0;
    for (const TGiroMes& m : meses) {
        *conjunto << m.Quantidade;
        rotulos << m.Mes;
        maior = std::max(maior, m.Quantidade);
    }
    auto* serie = new QBarSeries;
    serie->append(conjunto);
    auto* grafico2 = new QChart;
    // The series has to be in the chart before an axis is attached to it, and each axis must be
    // added to the chart before attachAxis. The chart takes ownership of the series and axes, and
    // the series owns its bar set.
    grafico2->addSeries(serie);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(rotulos);
    grafico2->addAxis(eixoX, Qt::AlignBottom);
    serie->attachAxis(eixoX);
    auto* eixoY = new QValueAxis;
    // Leaves a tenth of free space above the tallest bar: a maximum of 50 gives an axis up to 55.
    // With no sales or purchases the range becomes 0 to 1, because a range from 0 to 0 has no
    // height to draw.
    eixoY->setRange(0, maior > 0 ? maior * 1.1 : 1);
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    grafico2->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    grafico2->legend()->hide();
    // setChart takes ownership of the new chart and hands the old one back to the caller, so the
    // old chart is kept in a pointer and deleted after the swap. Without this, each change of
    // product would leave a chart behind.
    QChart* antigo = grafico->chart();
    grafico->setChart(grafico2);
    delete antigo;
}

}  // namespace

// Builds the parts the form file does not hold: menu, charts, column widths, connections and the
// reusable item dialog. Work that needs the database waits for showEvent, so constructing the
// window runs no query here.
TfrmPedCompra::TfrmPedCompra(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmPedCompra) {
    ui->setupUi(this);
    DefineAtalhosProprios(this);
    auto* barra = new QMenuBar(this);
    QMenu* op = barra->addMenu(QStringLiteral("&Operações"));
    // Each entry ties a menu action and its shortcut to an existing button, so the menu and the
    // button lead to the same handler.
    m_acoes << MenuOperacoes(op, {
        {"menIncluir", "Incluir", QKeySequence(Qt::CTRL | Qt::Key_I), ui->btnIncluir},
        {"menAlterar", "Alterar", QKeySequence(Qt::CTRL | Qt::Key_A), ui->btnAlterar},
        {"menPesquisar", "Pesquisar", QKeySequence(Qt::CTRL | Qt::Key_P), ui->btnPesquisar},
        {"menExcluir", "Excluir", QKeySequence(Qt::CTRL | Qt::Key_E), ui->btnExcluir},
        {"menListar", "Listar", QKeySequence(Qt::CTRL | Qt::Key_L), ui->btnListar},
        {"menFiltrar", "Filtrar", QKeySequence(Qt::CTRL | Qt::Key_F), ui->btnFiltrar},
        {"menIncluirFiltrados", "Incluir filtrados", QKeySequence(Qt::CTRL | Qt::Key_T), ui->btnIncluirFiltrados},
        {"menCotacoes", "Cotações", QKeySequence(Qt::CTRL | Qt::Key_O), ui->btnCotacao},
        {"menImprimir", "Imprimir Pedido", QKeySequence(), ui->btnImprimir},
        {"menExportar", "Exportar Excel", QKeySequence(Qt::CTRL | Qt::Key_X), ui->btnExportar},
    });
    QAction* sair = barra->addAction(QStringLiteral("&Sair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    // The menu bar is given to the layout, which reserves room for it above the contents. This
    // needs the layout that setupUi has created.
    static_cast<QVBoxLayout*>(layout())->setMenuBar(barra);

    // The charts must exist before the first AjustaModo, since the analysis display it triggers
    // passes them to MostraMeses as soon as a product is selected.
    m_graficoVendas = NovoGrafico(ui->tabVendasGrafico);
    m_graficoCompras = NovoGrafico(ui->tabComprasGrafico);
    for (QTableWidget* g : {ui->grdItens, ui->grdAnalise, ui->grdSimilares, ui->grdNaoCadastrados, ui->grdGrupos,
                            ui->grdVendas, ui->grdCompras}) {
        g->verticalHeader()->hide();
        g->horizontalHeader()->setDefaultSectionSize(72);
        // The filter is installed on the seven grids, but eventFilter treats keys just for the
        // items, analysis and the two similar grids; the others fall through to the normal
        // handling.
        g->installEventFilter(this);
    }
    ui->grdItens->horizontalHeader()->setSectionsClickable(true);
    const int larguras[] = {85, 105, 55, 170, 90, 85, 55, 80, 100, 120, 195, 105, 40};
    // A column is never narrower than its title with the header's margins and sort arrow.
    QHeaderView* titulos = ui->grdItens->horizontalHeader();
    // Space added to the title's text width: the header margin on both sides, the sort arrow, and
    // six more pixels.
    const int folga = 2 * titulos->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos) +
                      titulos->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, titulos) + 6;
    // The wider of the planned width and the title wins. If a title measures 90 and folga is 20, a
    // column planned at 85 becomes 110 wide.
    for (int i = 0; i < 13; ++i)
        ui->grdItens->setColumnWidth(i, std::max(larguras[i], titulos->fontMetrics().horizontalAdvance(
                                                                  ui->grdItens->horizontalHeaderItem(i)->text()) + folga));
    const int analise[] = {85, 85, 160, 95, 55};
    for (int i = 0; i < 5; ++i) ui->grdAnalise->setColumnWidth(i, analise[i]);
    connect(ui->grdItens->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Sorting moves grid rows but not m_itens, so from then on a row number is no index into
        // the list. That is why the item handlers look the product up by the code kept in the
        // cell's Qt::UserRole.
        if (c < 6) ui->grdItens->sortItems(c);
    });
    connect(ui->grdItens, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { AlternaCotar(l); });
    // The flag tells AlternaSimilar which grid was used: false for similars held in the analysis,
    // true for the ones not registered as products.
    connect(ui->grdSimilares, &QTableWidget::cellDoubleClicked, this, [this] { AlternaSimilar(false); });
    connect(ui->grdNaoCadastrados, &QTableWidget::cellDoubleClicked, this, [this] { AlternaSimilar(true); });
    // Moving the selection refreshes the details, which includes database reads. MostraAnalise
    // blocks this signal while it refills the grid.
    connect(ui->grdAnalise, &QTableWidget::currentCellChanged, this, [this] { ExibeAnalise(); });
    ConectaFiltroNumero(ui->edtCodPedido, QStringLiteral("#0."), true);
    ui->edtCodPedido->installEventFilter(this);
    ui->edtObservacao->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so the upper-case text written
    // here does not start the handler again. setText also sends the cursor to the end, hence the
    // saved position; without it, typing in the middle of the text would jump.
    connect(ui->edtObservacao, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = ui->edtObservacao->cursorPosition();
        ui->edtObservacao->setText(t.toUpper());
        ui->edtObservacao->setCursorPosition(pos);
    });
    for (QLineEdit* e : {ui->mseGiroIni, ui->mseGiroFim}) CompletaDataAoSair(e);
    ui->grpCompraPara->setEnabled(false);
    ui->grpGiro->setEnabled(false);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmPedCompra::btnIncluirClick);
    connect(ui->btnAlterar, &QPushButton::clicked, this, &TfrmPedCompra::btnAlterarClick);
    connect(ui->btnExcluir, &QPushButton::clicked, this, &TfrmPedCompra::btnExcluirClick);
    connect(ui->btnPesquisar, &QPushButton::clicked, this, &TfrmPedCompra::btnPesquisarClick);
    connect(ui->btnListar, &QPushButton::clicked, this, &TfrmPedCompra::btnListarClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmPedCompra::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmPedCompra::btnLimparClick);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmPedCompra::btnFiltrarClick);
    connect(ui->btnIncluirFiltrados, &QPushButton::clicked, this, &TfrmPedCompra::btnIncluirFiltradosClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmPedCompra::btnImprimirClick);
    connect(ui->btnExportar, &QPushButton::clicked, this, &TfrmPedCompra::btnExportarClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCotacao, &QPushButton::clicked, this, [this] {
        if (!CodigoAtual()) {
            MostraAviso(QStringLiteral("Informe o pedido!"));
            return;
        }
        // The quotation window reads the order's items from this window whenever it needs them.
        TfrmCotacao f(CodigoAtual(), [this] { return m_itens; }, [this] { CarregaItensPedido(); }, this);
        // Gives the quotation window the order with the remark as typed now, even if it has not
        // been confirmed yet. It returns a copy, so m_pedido keeps the loaded remark.
        f.LePedido = [this] {
            TPedidoCompra p = m_pedido.value_or(TPedidoCompra());
            p.Observacao = ui->edtObservacao->text().trimmed();
            return p;
        };
        f.exec();
        activateWindow();
    });
    connect(ui->btnPublicar, &QPushButton::clicked, this, [this] {
        if (Modo != QLatin1String("A") && Modo != QLatin1String("P")) {
            MostraAviso(QStringLiteral("A publicacao deve ser realizada na alteração ou pesquisa!"));
        } else if (!CodigoAtual()) {
            // Publishing needs an order that exists: nothing is published for a number not chosen.
            MostraAviso(QStringLiteral("Informe o pedido!"));
            ui->edtCodPedido->setFocus();
        } else {
            // The typed remark goes along as it stands in the field, whether or not it has been
            // saved.
            TfrmPublicacotacao f(CodigoAtual(), ui->edtObservacao->text().trimmed(), this);
            f.exec();
            activateWindow();
        }
    });
    connect(ui->btnComparar, &QPushButton::clicked, this, [this] {
        if (!CodigoAtual()) {
            MostraAviso(QStringLiteral("Informe o pedido!"));
            return;
        }
        // Must be taken before AbreFormulario, after which the pointer is used as set. The
        // comparison is loaded for a newly opened window or one showing another order; an open
        // comparison of the same order is just brought up and keeps its state.
        const bool nova = !frmCompararCotacaoEletronica;
        AbreFormulario(frmCompararCotacaoEletronica);
        if (nova || frmCompararCotacaoEletronica->CodPedCompra() != CodigoAtual())
            frmCompararCotacaoEletronica->CarregaComparativo(CodigoAtual());
    });
    // One dialog serves each item opened from this window. AbreItem prepares it again on every
    // use, and as a child it is deleted with the window.
    m_item = new TfrmIncluiItemPedCompra(this);
}

TfrmPedCompra::~TfrmPedCompra() {
    // Clears the global pointer only if it refers to this instance, so destroying another instance
    // would not cut off the one in use.
    if (frmPedCompra == this) frmPedCompra = nullptr;
    // The comparison follows this window's order: it goes with it.
    if (frmCompararCotacaoEletronica) frmCompararCotacaoEletronica->close();
    delete ui;
}

void TfrmPedCompra::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The set-up below runs once, at the first show. The mark is set before the work, so an error
    // is reported once and not again each time the window is shown, and showing it again does not
    // clear a loaded order.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    try {
        AplicaPermissoes(kModulo, this);
        // Read once per window. btnFiltrarClick refuses to run while this is false, so a payment
        // type set up later with GiroAuto = 'S' counts after the window is created anew.
        m_giroAuto = ValorSQL(QStringLiteral("Select Count(*) From Finalizadoras Where GiroAuto = 'S'")).toInt() > 0;
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    ui->lblModo->clear();
    // The order matters: AjustaModo sets some buttons by mode, and HabilitaBotoes(false) then
    // turns off the ones that need a loaded order.
    AjustaModo();
    HabilitaBotoes(false);
    CabeNaTela(this);
}

// Calculated from the items on each call, so there is no stored total to keep in step with the
// list.
double TfrmPedCompra::TotalGeral() const { return TotalItens(m_itens); }

// ---- Modes -----------------------------------------------------------------------------------------

void TfrmPedCompra::AjustaModo() {
    // Empties the window and sets its fields for the current Modo, which the caller must set
    // beforehand and which stays unchanged. Any loaded order, its items and the analysis are
    // dropped, so a caller that wants to show an order does it after this call.
    const bool ativo = !Modo.isEmpty();
    ui->edtCodPedido->setEnabled(ativo);
    ui->edtObservacao->setEnabled(Modo == QLatin1String("A"));
    ui->btnFiltrar->setEnabled(Modo == QLatin1String("A"));
    ui->btnIncluirFiltrados->setEnabled(false);
    ui->btnConfirmar->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("E"));
    for (QLineEdit* e : {ui->edtCodPedido, ui->edtData, ui->edtObservacao, ui->edtQtdPeriodos, ui->mseGiroIni,
                         ui->mseGiroFim, ui->edtProgresso})
        e->clear();
    // Months is the starting choice when changing an order; in the other modes no period type is
    // selected until an order brings its own.
    ui->cmbTipoPeriodo->setCurrentIndex(Modo == QLatin1String("A") ? kMeses : -1);
    ui->edtTotalGeral->setText(QStringLiteral("0,00"));
    // From here until EscolhePedido succeeds there is no order, and the handlers that test
    // m_pedido return or ask for one.
    m_pedido.reset();
    m_itens.clear();
    m_analise = TAnalise();
    m_naoCadastrados.clear();
    // Both displays are redrawn after the data is cleared. With nothing in the lists they empty
    // the grids, set the total to zero, and disable the button that includes filtered products.
    MostraItens();
    MostraAnalise();
    ui->pgcPedido->setCurrentWidget(ui->tabPedido);
}

void TfrmPedCompra::HabilitaBotoes(bool habilita) {
    // Buttons whose Tag is 999 are skipped in both directions: they are neither enabled nor
    // disabled here and keep the state they had.
    for (QPushButton* b : {ui->btnFiltrar, ui->btnIncluirFiltrados, ui->btnCotacao, ui->btnImprimir, ui->btnExportar})
        if (b->property("Tag").toInt() != 999) b->setEnabled(habilita);
}

void TfrmPedCompra::DefineModo(const QString& modo, const QString& palavra) {
    // Modo is assigned first because AjustaModo reads it. HabilitaBotoes(false) follows to switch
    // off the filter button that AjustaModo turned on for "A", as no order has been chosen yet.
    // The focus can go to the number field because a non-empty mode has just enabled it.
    Modo = modo;
    AjustaModo();
    HabilitaBotoes(false);
    ui->lblModo->setText(palavra);
    ui->edtCodPedido->setFocus();
}

void TfrmPedCompra::btnIncluirClick() {
    // Creating an order has no mode of its own: the row is written at once and then opened in "A"
    // like an existing one. The question comes first because, after the creation, leaving the
    // window does not undo it.
    if (!Confirma(QStringLiteral("Deseja criar novo pedido de compra?"))) return;
    Modo = QStringLiteral("A");
    AjustaModo();
    ui->lblModo->setText(QStringLiteral("Alteração"));
    int cod = 0;
    try {
        cod = CriaPedidoCompra(QDate::currentDate());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // The window stays in change mode without an order, so an existing number can still be
        // typed.
        return;
    }
    // Reads the new order back by its number, so the screen shows what was stored, including the
    // period the order came with.
    EscolhePedido(cod);
    HabilitaBotoes(true);
    ui->btnCotacao->setEnabled(ui->btnCotacao->property("Tag").toInt() != 999);
    ui->edtObservacao->setFocus();
}

void TfrmPedCompra::btnAlterarClick() { DefineModo(QStringLiteral("A"), QStringLiteral("Alteração")); }
void TfrmPedCompra::btnExcluirClick() { DefineModo(QStringLiteral("E"), QStringLiteral("Exclusão")); }
void TfrmPedCompra::btnPesquisarClick() { DefineModo(QStringLiteral("P"), QStringLiteral("Pesquisa")); }

void TfrmPedCompra::btnListarClick() {
    // Lists the orders whose OrdemCompra is null, newest number first. The report opens beside
    // this window without blocking it, and having no parent it relies on WA_DeleteOnClose to be
    // freed.
    TfrmRelatorio* f = TfrmRelatorio::CreateSQL(nullptr, false, kConexaoPrincipal,
                                                QStringLiteral("Select CodPedCompra as Pedido, Data, Observacao as \"Observação\" "
                                                               "From PedidoDeCompra Where OrdemCompra is null "
                                                               "Order By CodPedCompra Desc"));
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    f->raise();
    f->activateWindow();
}

void TfrmPedCompra::EscolhePedido(int codigo) {
    // Loads an order into the window for the current mode. It is read into a local first, so a
    // database error or an unknown number returns before anything on screen or in memory is
    // replaced.
    std::optional<TPedidoCompra> p;
    try {
        p = LePedidoCompra(codigo);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (!p) {
        MostraAviso(QStringLiteral("Pedido de compra não encontrado!"));
        ui->edtCodPedido->setFocus();
        ui->edtCodPedido->selectAll();
        return;
    }
    // Must come before m_pedido is assigned, because it resets m_pedido and clears the fields
    // filled below.
    AjustaModo();
    m_pedido = p;
    ui->edtCodPedido->setText(QString::number(p->Codigo));
    // The number is locked while its order is open, so the field cannot differ from m_pedido.
    // Choosing a mode, Limpar or a completed Confirmar opens it again.
    ui->edtCodPedido->setEnabled(false);
    ui->edtData->setText(Data(p->Data));
    ui->edtObservacao->setText(p->Observacao);
    MostraPeriodo(p->QtdPeriodos, p->TipoPeriodo, p->DtGiroIni, p->DtGiroFin);
    CarregaItensPedido();
    // AjustaModo enabled this button by mode alone; now that an order is loaded, the Tag 999
    // exception is applied as well.
    if (Modo == QLatin1String("A")) ui->btnFiltrar->setEnabled(ui->btnFiltrar->property("Tag").toInt() != 999);
    if (Modo == QLatin1String("A")) ui->edtObservacao->setFocus();
    else if (Modo == QLatin1String("E")) ui->btnConfirmar->setFocus();
    else ui->grdItens->setFocus();
}

void TfrmPedCompra::MostraPeriodo(int qtd, int tipo, const QDate& ini, const QDate& fim) {
    // Zero or a negative quantity is shown as blank, a type outside 0 to 2 as no selection, and an
    // invalid date as an empty field. Periodo turns these blanks back into 0, months and null
    // dates.
    ui->edtQtdPeriodos->setText(qtd > 0 ? QString::number(qtd) : QString());
    ui->cmbTipoPeriodo->setCurrentIndex(tipo >= 0 && tipo <= 2 ? tipo : -1);
    ui->mseGiroIni->setText(Data(ini));
    ui->mseGiroFim->setText(Data(fim));
}

// The period is taken from the fields and not from m_pedido, so whoever changes it must write it
// back through MostraPeriodo for the next analysis to use it.
TPeriodoCompra TfrmPedCompra::Periodo() const {
    TPeriodoCompra p;
    p.GiroIni = DataDe(ui->mseGiroIni);
    p.GiroFim = DataDe(ui->mseGiroFim);
    p.QtdPeriodos = ui->edtQtdPeriodos->text().toInt();
    p.TipoPeriodo = ui->cmbTipoPeriodo->currentIndex() < 0 ? kMeses : ui->cmbTipoPeriodo->currentIndex();
    return p;
}

// Replaces m_itens with the stored rows and redraws. It is also the callback the quotation window
// uses after its own changes. If the read fails, the previous list stays in place and on screen.
void TfrmPedCompra::CarregaItensPedido() {
    if (!m_pedido) return;
    try {
        m_itens = ItensPedidoCompra(m_pedido->Codigo);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    MostraItens();
    // Quotation and printing are open in "A" alone, and exporting in "A" or "P". In "E" the three
    // stay disabled.
    const bool alteracao = Modo == QLatin1String("A");
    for (QPushButton* b : {ui->btnCotacao, ui->btnImprimir})
        if (b->property("Tag").toInt() != 999) b->setEnabled(alteracao);
    if (ui->btnExportar->property("Tag").toInt() != 999)
        ui->btnExportar->setEnabled(alteracao || Modo == QLatin1String("P"));
}

void TfrmPedCompra::MostraItens() {
    // Rebuilds the whole grid from m_itens, in the order of that list, so a sort made by clicking
    // a title lasts until the next rebuild.
    QTableWidget* g = ui->grdItens;
    const int atual = g->currentRow();
    // With sorting on, QTableWidget moves a row as soon as its sort cell is set, and the remaining
    // cells would then land in another row.
    g->setSortingEnabled(false);
    g->setRowCount(int(m_itens.size()));
    for (int l = 0; l < int(m_itens.size()); ++l) {
        const TItemPedidoCompra& i = m_itens[size_t(l)];
        const QStringList textos = {i.ReferenciaInterna, i.CodProFabr, i.CNA, i.Descricao, i.Fabricante,
                                    Numero(i.Precus), Numero(i.Qtde), Numero(i.Total()), Data(i.DtUltEntrada), i.UltForn,
                                    i.InfCompl, i.CodigoAlternativo, i.Cotar ? QStringLiteral("✔") : QString()};
        for (int c = 0; c < textos.size(); ++c) {
            QTableWidgetItem* it = Celula(textos[c], c >= 5 && c <= 7);
            // Each cell carries the product code, so it can be read from any column and stays
            // right after the rows are sorted.
            it->setData(Qt::UserRole, i.CodPro);
            if (c == 12) it->setTextAlignment(Qt::AlignCenter);
            g->setItem(l, c, it);
        }
    }
    // Keeps the cursor near where it was: after deleting the last of ten items, row 9 becomes row
    // 8, and -1 (no row) becomes 0. The test for an empty list is needed because clamp must not
    // get an upper limit below the lower one.
    if (!m_itens.empty()) g->setCurrentCell(std::clamp(atual, 0, int(m_itens.size()) - 1), 0);
    ui->lblItens->setText(m_itens.empty() ? QString() : QString::number(m_itens.size()) + QStringLiteral(" itens"));
    ui->edtTotalGeral->setText(Dinheiro(TotalGeral()));
    // The same condition BuscaUltimaEntrada tests, so the F7 and F8 labels look active when the
    // keys will act.
    const bool f78 = (Modo == QLatin1String("A") || Modo == QLatin1String("P")) && !m_itens.empty();
    ui->lblF7->setEnabled(f78);
    ui->lblF8->setEnabled(f78);
}

void TfrmPedCompra::btnConfirmarClick() {
    // In "A" this saves the remark alone, since deletions and quotation marks are written when
    // they are made and the item dialog saves for itself. In "E" it deletes the order, and in "P"
    // there is nothing to confirm.
    if (!m_pedido) {
        MostraAviso(QStringLiteral("Informe o pedido!"));
        ui->edtCodPedido->setFocus();
        return;
    }
    try {
        if (Modo == QLatin1String("A")) {
            GravaObservacao(m_pedido->Codigo, ui->edtObservacao->text().trimmed());
        } else if (Modo == QLatin1String("E")) {
            // A refusal leaves the method here, before the reset below, so the order stays loaded.
            if (!Confirma(QStringLiteral("Deseja excluir o Pedido de Compras Corrente?"))) return;
            ExcluiPedidoCompra(m_pedido->Codigo);
        } else {
            return;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // Reached after a successful write. Modo is kept, so the next order can be typed straight away
    // in the same mode. After an error the method has already returned, and the typed remark is
    // still there.
    AjustaModo();
    HabilitaBotoes(false);
    ui->edtCodPedido->setFocus();
}

void TfrmPedCompra::btnLimparClick() {
    // Clears the order but not the mode, leaving the window ready for another number.
    AjustaModo();
    HabilitaBotoes(false);
    ui->lblItens->clear();
    ui->edtCodPedido->setFocus();
}

// ---- Keys ------------------------------------------------------------------------------------------

void TfrmPedCompra::keyPressEvent(QKeyEvent* e) {
    // Window-wide keys, reached when the focused field or grid has not used the key. F5 and F6 are
    // not here because their meaning depends on the grid in focus; eventFilter handles them.
    switch (e->key()) {
    case Qt::Key_F2:
        ui->pgcPedido->setCurrentWidget(ui->tabPedido);
        ui->grdItens->setFocus();
        return;
    case Qt::Key_F3:
        ui->pgcPedido->setCurrentWidget(ui->tabAnalise);
        ui->grdAnalise->setFocus();
        return;
    case Qt::Key_F4:
        // Opens the item dialog with no product filled in; the empty optional is what makes
        // AbreItem skip PreencheProduto.
        if (m_pedido) AbreItem(QStringLiteral("I"), std::nullopt, 0, 0, QString());
        return;
    case Qt::Key_F7:
        BuscaUltimaEntrada(false);
        return;
    case Qt::Key_F8:
        BuscaUltimaEntrada(true);
        return;
    case Qt::Key_F12:
        TeclaF12();
        return;
    case Qt::Key_Escape:
        if (Confirma(QStringLiteral("Deseja fechar a tela de pedidos de compra?"))) close();
        return;
    default: break;
    }
    // Field navigation gets its chance after the function keys, and the base class receives what
    // neither of them used.
    if (NavegaTeclas(this, e)) return;
    QWidget::keyPressEvent(e);
}

bool TfrmPedCompra::eventFilter(QObject* o, QEvent* e) {
    // Sees keys before the field or grid does. Returning true consumes the key, which keeps Enter
    // from also reaching the navigation in keyPressEvent; returning false lets the grid act as
    // usual.
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == ui->edtCodPedido && Enter(k)) {
        const QString t = ui->edtCodPedido->text().trimmed();
        // Enter on an empty number opens the list to choose from. Text that is not a valid number
        // becomes 0 through toInt and is looked up like any other code.
        if (t.isEmpty()) EscolhePorLista();
        else EscolhePedido(t.toInt());
        return true;
    }
    if (o == ui->edtObservacao && Enter(k)) {
        ui->btnConfirmar->setFocus();
        return true;
    }
    if (o == ui->grdItens) {
        // The item keys change the order, so outside "A" they are left to the grid, where they
        // just move or select.
        if (Modo != QLatin1String("A")) return false;
        const int l = ui->grdItens->currentRow();
        if (l < 0) return false;
        if (Enter(k)) {
            // The code comes from the cell and the item is then searched in m_itens, because the
            // row number may differ from the list position after a sort.
            const int cod = ui->grdItens->item(l, 0)->data(Qt::UserRole).toInt();
            for (const TItemPedidoCompra& i : m_itens)
                if (i.CodPro == cod) {
                    TProdutoItem p{i.CodPro, i.ReferenciaInterna, i.CodProFabr, i.Descricao, i.Fabricante, i.CNA, i.InfCompl};
                    AbreItem(QStringLiteral("A"), p, i.Qtde, i.Precus, i.CodigoAlternativo);
                    break;
                }
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            ExcluiItemAtual();
            return true;
        }
        if (k->key() == Qt::Key_Space) {
            AlternaCotar(l);
            return true;
        }
        return false;
    }
    // Enter opens the item dialog and F5 the stock turnover, for the analysed product or for the
    // similar, depending on the grid. F6 switches the quotation mark in the two similar grids. The
    // grid of unregistered similars has no Enter or F5 action.
    if (o == ui->grdAnalise || o == ui->grdSimilares || o == ui->grdNaoCadastrados) {
        const bool similar = o == ui->grdSimilares;
        if (Enter(k) && o != ui->grdNaoCadastrados) {
            EnterAnalise(similar);
            return true;
        }
        if (k->key() == Qt::Key_F5 && o != ui->grdNaoCadastrados) {
            F5Analise(similar);
            return true;
        }
        if (k->key() == Qt::Key_F6 && o != ui->grdAnalise) {
            AlternaSimilar(o == ui->grdNaoCadastrados);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmPedCompra::EscolhePorLista() {
    // Lets the user pick an order from a list and hands its number to EscolhePedido, which reads
    // it again in full. Cancelling leaves the window as it was.
    std::vector<TPedidoCompra> lista;
    try {
        lista = ListaPedidosCompra();
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Pedidos de Compra"), 360, 520, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    auto* g = new QTableWidget(int(lista.size()), 3, f->pnlDinamico);
    g->setObjectName(QStringLiteral("grdPedidos"));
    g->setGeometry(8, 8, 500, 290);
    g->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Observação")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    for (int l = 0; l < int(lista.size()); ++l) {
        g->setItem(l, 0, Celula(QString::number(lista[size_t(l)].Codigo), true));
        g->setItem(l, 1, Celula(Data(lista[size_t(l)].Data)));
        g->setItem(l, 2, Celula(lista[size_t(l)].Observacao));
    }
    if (!lista.empty()) g->setCurrentCell(0, 0);
    connect(g, &QTableWidget::cellDoubleClicked, f.get(), &QDialog::accept);
    // Enter on a row chooses it, as in every look-up list.
    connect(g, &QTableWidget::activated, f.get(), &QDialog::accept);
    g->setFocus();
    // The grid belongs to the dialog, and f is still alive here, so its current row can be read
    // after exec. With an empty list the row is -1 and nothing is chosen.
    if (f->exec() != QDialog::Accepted || g->currentRow() < 0) return;
    // The row can serve as an index because this grid is filled in list order and is not sorted.
    EscolhePedido(lista[size_t(g->currentRow())].Codigo);
}

// ---- Items -----------------------------------------------------------------------------------------

void TfrmPedCompra::AbreItem(const QString& modo, const std::optional<TProdutoItem>& produto, double qtde, double custo,
                             const QString& alternativo) {
    // Common entry to the item dialog, with "I" to include and "A" to change. Callers from the
    // analysis pass a product and a suggested quantity and cost; F4 passes none.
    if (!m_pedido) return;
    // The same dialog object is used each time, so Prepara must run before the product is filled
    // in, giving it the mode and order number for this opening.
    m_item->Prepara(modo, m_pedido->Codigo);
    if (produto) m_item->PreencheProduto(*produto, qtde, custo, alternativo);
    m_item->exec();
    // The list is read again only if the dialog reports a write, so cancelling causes no query and
    // keeps the grid's sort and position.
    if (m_item->Gravou()) CarregaItensPedido();
}

void TfrmPedCompra::ExcluiItemAtual() {
    const int l = ui->grdItens->currentRow();
    if (l < 0 || !m_pedido) return;
    if (!Confirma(QStringLiteral("Deseja excluir o item selecionado?"))) return;
    const int cod = ui->grdItens->item(l, 0)->data(Qt::UserRole).toInt();
    try {
        // Deleted here or by another workstation: the list and total come from the stored rows.
        ExcluiItemPedido(m_pedido->Codigo, cod);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // Runs after an error as well, so the grid returns to what is stored whatever the outcome of
    // the deletion.
    CarregaItensPedido();
}

// Switches an item's quotation mark, first in the database and then in memory and on screen, so a
// failed write never shows a tick. Changing the single cell avoids a full redraw, which would lose
// the sort.
void TfrmPedCompra::AlternaCotar(int linha) {
    if (!m_pedido || linha < 0 || linha >= ui->grdItens->rowCount()) return;
    const int cod = ui->grdItens->item(linha, 0)->data(Qt::UserRole).toInt();
    for (TItemPedidoCompra& i : m_itens)
        if (i.CodPro == cod) {
            try {
                // Sends the wanted state, the opposite of the one on screen, and not a request to
                // invert whatever is stored.
                if (!MarcaItemCotar(m_pedido->Codigo, cod, !i.Cotar)) {
                    MostraAviso(QStringLiteral("Item não encontrado! Pode ter sido excluído por outro usuário."));
                    CarregaItensPedido();
                    // The return must follow the reload directly: CarregaItensPedido may have
                    // replaced m_itens, and the reference i would then no longer point to a live
                    // item.
                    return;
                }
            } catch (const EOrvalis& x) {
                MostraErro(x.Mensagem());
                return;
            }
            i.Cotar = !i.Cotar;
            ui->grdItens->item(linha, 12)->setText(i.Cotar ? QStringLiteral("✔") : QString());
            return;
        }
}

void TfrmPedCompra::BuscaUltimaEntrada(bool todos) {
    // Fills in the last entry date and supplier, for the current item with F7 or for the whole
    // list with F8. The results go into m_itens and are shown by the redraw at the end.
    if (!(Modo == QLatin1String("A") || Modo == QLatin1String("P")) || m_itens.empty()) return;
    if (todos && !Confirma(QStringLiteral("Deseja buscar última entrada para todos os produtos"))) return;
    const int atual = ui->grdItens->currentRow();
    const int n = int(m_itens.size());
    try {
        for (int l = 0; l < n; ++l) {
            TItemPedidoCompra& i = m_itens[size_t(l)];
            // For F7 the loop still runs over the list and skips the items whose code is not the
            // one in the current row, which works whatever the grid's sort.
            if (!todos && (atual < 0 || ui->grdItens->item(atual, 0)->data(Qt::UserRole).toInt() != i.CodPro)) continue;
            // Items that already have a date are not consulted again, so a second F8 just
            // completes what is missing.
            if (i.DtUltEntrada.isValid() || i.CodPro <= 0) continue;
            if (todos) {
                ui->edtProgresso->setText(QStringLiteral("Consultando produto %1 de %2").arg(l + 1).arg(n));
                // Lets the progress text be painted during a long search. User input is held back,
                // since a click or key handled here could reload m_itens while the loop holds a
                // reference into it.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            const auto u = UltimaEntrada(i.CodPro);
            if (!u) {
                MostraInformacao(QStringLiteral("As entradas de notas fiscais") + kIndisponivel);
                // An empty answer means the source of the entries is not available, which holds
                // for the remaining products too; stopping avoids one message per item.
                break;
            }
            i.DtUltEntrada = u->Data;
            i.UltForn = u->Fornecedor;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    ui->edtProgresso->clear();
    // Also runs after an error or an early stop, so entries found up to that point are shown.
    MostraItens();
}

// ---- Print and spreadsheet -------------------------------------------------------------------------

void TfrmPedCompra::btnImprimirClick() {
    if (!m_pedido) return;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Impressão de pedido de compra"), 180, 350, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    AdicionaRotuloDinamico(f.get(), 12, QStringLiteral("Código de impressão"), 20);
    auto* cmb = new QComboBox(f->pnlDinamico);
    cmb->setObjectName(QStringLiteral("cmbCodigo"));
    cmb->addItems({QStringLiteral("Código Fabricante"), QStringLiteral("Código Alternativo"), QStringLiteral("Referência Interna")});
    cmb->setGeometry(20, 32, 200, 24);
    auto* chk = new QCheckBox(QStringLiteral("&Imprimir preço de custo"), f->pnlDinamico);
    chk->setObjectName(QStringLiteral("chkCusto"));
    chk->setGeometry(20, 66, 250, 24);
    cmb->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    if (m_itens.empty()) {
        MostraAviso(QStringLiteral("Nenhum item incluído!"));
        return;
    }
    // Puts the typed remark on the printout even if it has not been confirmed. This changes the
    // order in memory; the stored remark is written by btnConfirmarClick.
    m_pedido->Observacao = ui->edtObservacao->text().trimmed();
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        // The combo's index is converted directly to TCodigoImpressao, so the order of the texts
        // added above must follow the order of that enumeration. The same holds for the export
        // dialog.
        ImprimePedidoCompra(rdp, *m_pedido, m_itens, TCodigoImpressao(cmb->currentIndex()), chk->isChecked(),
                            cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed(), QDate::currentDate());
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        // Fecha is inside the try, so an error while composing or while closing the print ends
        // here, and the job is aborted before the message is shown.
        rdp.Aborta();
        MostraErro(x.Mensagem());
    }
}

void TfrmPedCompra::btnExportarClick() {
    if (!m_pedido) return;
    if (m_itens.empty()) {
        MostraAviso(QStringLiteral("Não há itens para a exportação!"));
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Exportação de pedido de compra"), 250, 350, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    AdicionaRotuloDinamico(f.get(), 12, QStringLiteral("Tipo"), 20);
    auto* tipo = new QComboBox(f->pnlDinamico);
    tipo->setObjectName(QStringLiteral("cmbTipo"));
    tipo->addItems({QStringLiteral("SEM SIMILAR"), QStringLiteral("COM SIMILAR")});
    tipo->setGeometry(20, 32, 200, 24);
    AdicionaRotuloDinamico(f.get(), 66, QStringLiteral("Código de impressão"), 20);
    auto* cmb = new QComboBox(f->pnlDinamico);
    cmb->setObjectName(QStringLiteral("cmbCodigo"));
    cmb->addItems({QStringLiteral("Código Fabricante"), QStringLiteral("Código Alternativo"), QStringLiteral("Referência Interna")});
    cmb->setGeometry(20, 86, 200, 24);
    // The code choice applies to the export without similars, so picking the second type disables
    // it. The combo starts at index 0, which matches its enabled state before the signal first
    // fires.
    connect(tipo, &QComboBox::currentIndexChanged, cmb, [cmb](int i) { cmb->setEnabled(i == 0); });
    auto* chk = new QCheckBox(QStringLiteral("&Imprimir preço de custo"), f->pnlDinamico);
    chk->setObjectName(QStringLiteral("chkCusto"));
    chk->setGeometry(20, 120, 250, 24);
    tipo->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    const bool comSimilar = tipo->currentIndex() == 1;
    TTabelaExportacao tabela;
    try {
        // The similars marked for quotation are fetched only when the chosen type needs them;
        // otherwise an empty table is passed and that query is not made.
        tabela = TabelaExportacaoPedido(m_itens, comSimilar, TCodigoImpressao(cmb->currentIndex()), chk->isChecked(),
                                        comSimilar ? SimilaresCotados(m_itens) : QHash<int, QString>());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // With no rows to write the method ends here, before asking for a file name.
    if (tabela.Linhas == 0) return;
    QFileDialog dlg(this, QStringLiteral("Exportação de pedido de compra"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Excel (*.xlsx)"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Arquivo Texto (*.txt)"),
                        QStringLiteral("Página Web (*.html)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    // Suggests a name with the order number: order 57 gives PedidoCompra57.xlsx. The default
    // suffix above is added when the user types a name without an extension.
    dlg.selectFile(QStringLiteral("PedidoCompra%1.xlsx").arg(m_pedido->Codigo));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    try {
        ExportaTabela(dlg.selectedFiles().first(), tabela);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Arquivo salvo com sucesso!"));
}

// ---- Analysis --------------------------------------------------------------------------------------

void TfrmPedCompra::btnFiltrarClick() {
    // Runs the need calculation through the filter dialog and shows its result. It depends on the
    // GiroAuto setting read at the first show, and refuses with a message when no payment type has
    // it.
    if (!m_pedido) return;
    if (!m_giroAuto) {
        MostraAviso(QStringLiteral("Finalizadoras para giro automático não estão configuradas!"));
        return;
    }
    ui->pgcPedido->setCurrentWidget(ui->tabAnalise);
    TfrmFiltraNecessidade f(this);
    f.Prepara(Periodo());
    if (f.exec() != QDialog::Accepted) return;
    // Both references point into the dialog f, which lives until the method returns, so they stay
    // valid while the result is copied and shown.
    const TFiltroNecessidade& filtro = f.Filtro();
    const TPeriodoCompra& p = filtro.Periodo;
    // The old analysis is dropped before the new type and label are set, so after an error below
    // the screen is empty and does not show old quantities under a new title.
    m_analise = TAnalise();
    // "A" needs grouping to be chosen without the minimum-stock option. With both marked, the type
    // is "I", and the single quantity is shown in place of the group grid.
    TipoNecessidade = filtro.Agrupada && !filtro.EstoqueMinimo ? QStringLiteral("A") : QStringLiteral("I");
    ui->lblNecessidade->setText(TipoNecessidade == QLatin1String("A") ? QStringLiteral("Necessidade Agrupada")
                                                                      : QStringLiteral("Necessidade Individual"));
    try {
        if (p.QtdPeriodos != ui->edtQtdPeriodos->text().toInt())
            GravaPeriodo(m_pedido->Codigo, p.QtdPeriodos, p.TipoPeriodo, p.GiroIni, p.GiroFim);
        MostraPeriodo(p.QtdPeriodos, p.TipoPeriodo, p.GiroIni, p.GiroFim);
        m_analise = f.Resultado();
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    MostraAnalise();
    ui->grdAnalise->setFocus();
}

void TfrmPedCompra::btnIncluirFiltradosClick() {
    if (!m_pedido) return;
    // Tested separately because HabilitaBotoes(true), used for a new order, enables this button
    // while there is still no analysis.
    if (m_analise.Produtos.empty()) {
        MostraAviso(QStringLiteral("Nenhum produto a ser incluído!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja incluir no pedido todos os produtos filtrados e com necessidade?"))) return;
    std::vector<TItemNecessidade> itens;
    for (const TProdutoAnalise& p : m_analise.Produtos) itens.push_back({p.CodPro, p.Necessidade, p.Precus});
    try {
        // Returns the codes that were left out because the order already has them. Each one is
        // reported, and the rest of the batch is not held up by them.
        const QList<int> pulados = IncluiItensFiltrados(m_pedido->Codigo, itens);
        for (int c : pulados) MostraAviso(QStringLiteral("Produto ") + QString::number(c) + QStringLiteral(" já incluido no pedido!"));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    CarregaItensPedido();
    // Prevents including the same analysis a second time; MostraAnalise enables the button again
    // when a new one is shown. After an error the method has already returned and the button stays
    // available for another try.
    ui->btnIncluirFiltrados->setEnabled(false);
}

bool TfrmPedCompra::PerguntaPeriodo() {
    // Asks for the purchase period and turnover dates until they are accepted, returning true, or
    // the user cancels, returning false. The caller must have checked m_pedido, as the period is
    // saved to that order. These earlier values fill each new dialog, so after a refusal it opens
    // with them and not with what was typed.
    const int qtdAntes = ui->edtQtdPeriodos->text().toInt();
    const int tipoAntes = ui->cmbTipoPeriodo->currentIndex();
    const QString iniAntes = ui->mseGiroIni->text(), fimAntes = ui->mseGiroFim->text();
    for (;;) {
        std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Pedido de Compra"), 170, 280, 2,
                                                          {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                          {true, true}, this));
        auto* qtd = new QLineEdit(f->pnlDinamico);
        qtd->setObjectName(QStringLiteral("edtQtdPeriodos"));
        qtd->setGeometry(20, 30, 50, 22);
        qtd->setText(qtdAntes > 0 ? QString::number(qtdAntes) : QStringLiteral("1"));
        ConectaFiltroNumero(qtd, QStringLiteral("#0."), true);
        auto* tipo = new QComboBox(f->pnlDinamico);
        tipo->setObjectName(QStringLiteral("cmbTipoPeriodo"));
        tipo->addItems({QStringLiteral("Semana(s)"), QStringLiteral("Quinzena(s)"), QStringLiteral("Mes(es)")});
        tipo->setCurrentIndex(tipoAntes >= 0 ? tipoAntes : kMeses);
        tipo->setGeometry(80, 30, 120, 24);
        AdicionaRotuloDinamico(f.get(), 8, QStringLiteral("Compra para"), 20);
        AdicionaRotuloDinamico(f.get(), 60, QStringLiteral("Giro"), 20);
        auto* ini = new QLineEdit(f->pnlDinamico);
        ini->setObjectName(QStringLiteral("mseGiroIni"));
        ini->setInputMask(QStringLiteral("99/99/9999"));
        ini->setGeometry(20, 80, 100, 22);
        // Four characters or fewer, such as bare separators, count as no date, while a full date
        // has ten. The starting suggestion is the last 90 days, ending today.
        ini->setText(iniAntes.trimmed().size() > 4 ? iniAntes : Data(QDate::currentDate().addDays(-90)));
        auto* fim = new QLineEdit(f->pnlDinamico);
        fim->setObjectName(QStringLiteral("mseGiroFim"));
        fim->setInputMask(QStringLiteral("99/99/9999"));
        fim->setGeometry(130, 80, 100, 22);
        fim->setText(fimAntes.trimmed().size() > 4 ? fimAntes : Data(QDate::currentDate()));
        CompletaDataAoSair(ini);
        CompletaDataAoSair(fim);
        qtd->setFocus();
        qtd->selectAll();
        if (f->exec() != QDialog::Accepted) return false;
        TPeriodoCompra p;
        p.QtdPeriodos = std::max(0, qtd->text().toInt());
        p.TipoPeriodo = tipo->currentIndex();
        p.GiroIni = DataDe(ini);
        p.GiroFim = DataDe(fim);
        if (!p.GiroIni.isValid() || !p.GiroFim.isValid()) {
            MostraAviso(QStringLiteral("Informe a data inicial e data final!"));
            continue;
        }
        try {
            // The result is not used. The call stands before the write so that an EOrvalis raised
            // for this pair of dates leads to the message and a new dialog, with nothing stored.
            DiasPeriodoGiro(p.GiroIni, p.GiroFim);
            GravaPeriodo(m_pedido->Codigo, p.QtdPeriodos, p.TipoPeriodo, p.GiroIni, p.GiroFim);
        } catch (const EOrvalis& x) {
            MostraAviso(x.Mensagem());
            continue;
        }
        // Needed before returning, since TeclaF12 goes on to read the period from the window's
        // fields through Periodo.
        MostraPeriodo(p.QtdPeriodos, p.TipoPeriodo, p.GiroIni, p.GiroFim);
        return true;
    }
}

void TfrmPedCompra::TeclaF12() {
    // Adds one product, picked by search, to the analysis already on screen, without replacing the
    // products there.
    if (!m_pedido) return;
    // The end date tells whether the period is known. If it is missing the user is asked, and
    // cancelling that question ends the whole action.
    if (!DataDe(ui->mseGiroFim).isValid() && !PerguntaPeriodo()) return;
    const QString cod = PesquisaProduto(QStringLiteral("ENTRADA"));
    if (cod.trimmed().isEmpty()) return;
    try {
        AdicionaProdutoAnalise(m_analise, cod.toInt(), Periodo(), QDate::currentDate());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // Without a previous filter there is no type yet; "I" makes the details show the single
    // quantity and EnterAnalise use it for similars.
    if (TipoNecessidade.isEmpty()) TipoNecessidade = QStringLiteral("I");
    MostraAnalise();
    ui->pgcPedido->setCurrentWidget(ui->tabAnalise);
    // MostraAnalise has just selected the first row, so the selection is moved to the last one,
    // and that change loads its details.
    if (!m_analise.Produtos.empty()) ui->grdAnalise->setCurrentCell(int(m_analise.Produtos.size()) - 1, 0);
    ui->grdAnalise->setFocus();
}

void TfrmPedCompra::MostraAnalise() {
    QTableWidget* g = ui->grdAnalise;
    // Filling the grid and selecting a row would fire currentCellChanged and run ExibeAnalise,
    // with its queries, at each step. The signal is blocked until the method ends, and
    // ExibeAnalise is called once at the bottom.
    const QSignalBlocker b(g);
    g->setRowCount(int(m_analise.Produtos.size()));
    for (int l = 0; l < int(m_analise.Produtos.size()); ++l) {
        const TProdutoAnalise& p = m_analise.Produtos[size_t(l)];
        const QStringList t = {p.ReferenciaInterna, p.CodProFabr, p.Descricao, p.DesFabr, Numero(p.NecInd)};
        for (int c = 0; c < t.size(); ++c) {
            QTableWidgetItem* i = Celula(t[c], c == 4);
            // Here the cells keep the position in m_analise.Produtos, unlike the item grid, whose
            // cells keep the product code.
            i->setData(Qt::UserRole, l);
            g->setItem(l, c, i);
        }
    }
    if (!m_analise.Produtos.empty()) g->setCurrentCell(0, 0);
    ui->btnIncluirFiltrados->setEnabled(!m_analise.Produtos.empty() && ui->btnIncluirFiltrados->property("Tag").toInt() != 999);
    ExibeAnalise();
}

// Gives the product of the selected row, or null when there is no row, no cell or no matching
// position. The pointer leads into m_analise.Produtos, so it must not be kept across a change to
// the analysis.
const TProdutoAnalise* TfrmPedCompra::ProdutoAtual() const {
    const int l = ui->grdAnalise->currentRow();
    if (l < 0 || !ui->grdAnalise->item(l, 0)) return nullptr;
    const int i = ui->grdAnalise->item(l, 0)->data(Qt::UserRole).toInt();
    return i >= 0 && i < int(m_analise.Produtos.size()) ? &m_analise.Produtos[size_t(i)] : nullptr;
}

// Collects the similars of the selected product in the order they have in m_analise. ExibeAnalise
// fills its grid in this same order, which lets the other methods use the grid row as an index
// into the result. The pointers last only as long as the analysis is unchanged.
std::vector<const TSimilarAnalise*> TfrmPedCompra::SimilaresAtuais() const {
    std::vector<const TSimilarAnalise*> r;
    if (const TProdutoAnalise* p = ProdutoAtual())
        for (const TSimilarAnalise& s : m_analise.Similares)
            if (s.CodProPai == p->CodPro) r.push_back(&s);
    return r;
}

void TfrmPedCompra::ExibeAnalise() {
    // Shows everything about the selected product. With none selected p is null, and the fields
    // and grids are emptied through the same lines.
    const TProdutoAnalise* p = ProdutoAtual();
    const auto valor = [](double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); };
    ui->edtUltEntrada->setText(p ? Data(p->UltEntrada) : QString());
    ui->edtCustoEntrada->setText(p ? valor(p->CusEntrada) : QString());
    ui->edtLocal->setText(p ? p->Local : QString());
    ui->edtPrecoCusto->setText(p ? valor(p->Precus) : QString());
    ui->edtMargem->setText(p ? valor(p->MargLuc) : QString());
    ui->edtPrecoVenda->setText(p ? valor(p->PreVenda) : QString());
    ui->edtVendasMes->setText(p ? valor(p->VendasMesAtual) : QString());
    ui->edtEstoque->setText(p ? valor(p->Estoque) : QString());
    ui->edtTotalVendas->setText(p ? valor(p->TotalVendas) : QString());
    ui->edtCurva->setText(p ? p->Curva : QString());
    ui->edtMediaGiro->setText(p ? valor(p->MediaGiro) : QString());
    ui->edtGrupoSimilar->setText(p ? p->GrupoSim : QString());
    ui->edtNecessidade->setText(p ? valor(p->Necessidade) : QString());
    ui->edtInfCompl->setText(p ? p->InfCompl : QString());
    // A grouped need is split over the group grid and an individual one is a single number, so one
    // of the two controls is hidden and the label is aligned to suit the other.
    const bool agrupada = TipoNecessidade == QLatin1String("A");
    ui->grdGrupos->setVisible(agrupada);
    ui->edtNecessidade->setVisible(!agrupada);
    ui->lblNecessidade->setAlignment(agrupada ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    // Starts from no rows, so a product without group figures leaves the grid empty and does not
    // keep those of the previous product.
    ui->grdGrupos->setRowCount(0);
    if (p)
        for (const TNecessidadeGrupo& g : m_analise.Grupos)
            if (g.CodPro == p->CodPro) {
                ui->grdGrupos->setRowCount(1);
                for (int i = 0; i < kGrupos; ++i) ui->grdGrupos->setItem(0, i, Celula(Numero(g.Necessidade[size_t(i)]), true));
            }
    const auto sims = SimilaresAtuais();
    ui->grdSimilares->setRowCount(int(sims.size()));
    for (int l = 0; l < int(sims.size()); ++l) {
        const TSimilarAnalise& s = *sims[size_t(l)];
        const QStringList t = {s.Cotar ? QStringLiteral("✔") : QString(), s.CodSim, s.DesFabr, Numero(s.Estoque), Numero(s.Precus),
                               Numero(s.MargLuc), Numero(s.PreVenda), Data(s.DtUltEntrada), Numero(s.Giro),
                               Numero(s.Necessidade), s.GrupoSim};
        // Columns 3 to 9 hold numbers and are aligned right, except 7, which is the last entry
        // date.
        for (int c = 0; c < t.size(); ++c) ui->grdSimilares->setItem(l, c, Celula(t[c], c >= 3 && c <= 9 && c != 7));
    }
    if (!sims.empty()) ui->grdSimilares->setCurrentCell(0, 1);
    // Emptied before the queries below, so if one fails the grids do not keep the previous
    // product's rows under the new one.
    m_naoCadastrados.clear();
    ui->grdNaoCadastrados->setRowCount(0);
    ui->grdVendas->setRowCount(0);
    ui->grdCompras->setRowCount(0);
    if (!p) return;
    try {
        // Read before the history on purpose of order: if the history then fails, this list is
        // already filled and is still shown after the catch.
        m_naoCadastrados = SimilaresNaoCadastrados(p->CodPro);
        const TGiroProduto h = HistoricoDozeMeses(p->CodPro, QDate::currentDate());
        MostraMeses(ui->grdVendas, m_graficoVendas, h.Vendas, QStringLiteral("Vendas"));
        MostraMeses(ui->grdCompras, m_graficoCompras, h.Compras, QStringLiteral("Compras"));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    ui->grdNaoCadastrados->setRowCount(int(m_naoCadastrados.size()));
    for (int l = 0; l < int(m_naoCadastrados.size()); ++l) {
        const TSimilarNaoCadastrado& n = m_naoCadastrados[size_t(l)];
        ui->grdNaoCadastrados->setItem(l, 0, Celula(n.Cotar ? QStringLiteral("✔") : QString()));
        ui->grdNaoCadastrados->setItem(l, 1, Celula(n.CodSim));
        ui->grdNaoCadastrados->setItem(l, 2, Celula(n.DesFabr));
    }
}

// Switches the quotation mark of the selected similar in either grid. As with items, the database
// is written first, and memory and cell follow only on success.
void TfrmPedCompra::AlternaSimilar(bool naoCadastrado) {
    const TProdutoAnalise* p = ProdutoAtual();
    if (!p) return;
    QTableWidget* g = naoCadastrado ? ui->grdNaoCadastrados : ui->grdSimilares;
    const int l = g->currentRow();
    if (l < 0) return;
    QString codSim;
    int codFabr = 0;
    bool cotar = false;
    TSimilarAnalise* sim = nullptr;
    if (naoCadastrado) {
        if (l >= int(m_naoCadastrados.size())) return;
        codSim = m_naoCadastrados[size_t(l)].CodSim;
        codFabr = m_naoCadastrados[size_t(l)].CodFabr;
        cotar = !m_naoCadastrados[size_t(l)].Cotar;
    } else {
        const auto sims = SimilaresAtuais();
        if (l >= int(sims.size())) return;
        // SimilaresAtuais is a const method and returns const pointers, but they lead into this
        // window's own m_analise, which is not const, so the mark may be changed through them.
        sim = const_cast<TSimilarAnalise*>(sims[size_t(l)]);
        codSim = sim->CodSim;
        codFabr = sim->CodFabr;
        cotar = !sim->Cotar;
    }
    try {
        // False means the product does not list this similar and nothing was written, so the old
        // mark stays.
        if (!MarcaSimilarCotar(p->CodPro, codSim, codFabr, cotar)) {
            MostraAviso(QStringLiteral("O produto não lista este similar! A marca de cotação não foi gravada."));
            return;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (sim) sim->Cotar = cotar;
    else m_naoCadastrados[size_t(l)].Cotar = cotar;
    g->item(l, 0)->setText(cotar ? QStringLiteral("✔") : QString());
}

// Opens the item dialog for the analysed product or for one of its similars, with the needed
// quantity suggested. The product brings its entry cost and the similar its own cost price.
void TfrmPedCompra::EnterAnalise(bool similar) {
    const TProdutoAnalise* p = ProdutoAtual();
    if (!p || !m_pedido) return;
    if (!similar) {
        AbreItem(QStringLiteral("I"), TProdutoItem{p->CodPro, p->ReferenciaInterna, p->CodProFabr, p->Descricao, p->DesFabr, QString(),
                                                   p->InfCompl},
                 p->Necessidade, p->CusEntrada, QString());
        return;
    }
    const auto sims = SimilaresAtuais();
    const int l = ui->grdSimilares->currentRow();
    if (l < 0 || l >= int(sims.size())) return;
    const TSimilarAnalise& s = *sims[size_t(l)];
    // A similar without a product code cannot become an order item from here; the message sends
    // the user to F4.
    if (s.CodPro <= 0) {
        MostraAviso(QStringLiteral("Produto não cadastrado! Use F4 para incluí-lo no pedido!"));
        return;
    }
    double qtde = p->Necessidade;
    // For "I" the product's own need is suggested. Otherwise the quantity is that of the similar's
    // group: if the product's first two groups need 3 and 5 and IndiceGrupo gives 1, the dialog
    // opens with 5. With no group figures for the product it opens with 0.
    if (TipoNecessidade != QLatin1String("I")) {
        qtde = 0;
        for (const TNecessidadeGrupo& g : m_analise.Grupos)
            if (g.CodPro == p->CodPro) qtde = g.Necessidade[size_t(IndiceGrupo(s.GrupoSim))];
    }
    AbreItem(QStringLiteral("I"), TProdutoItem{s.CodPro, s.ReferenciaInterna, s.CodProFabr, s.Descricao, s.DesFabr, QString(), QString()},
             qtde, s.Precus, QString());
}

// Shows the turnover of the analysed product or of the selected similar. The similar needs a
// product code of its own, as the turnover is looked up by that code.
void TfrmPedCompra::F5Analise(bool similar) {
    const TProdutoAnalise* p = ProdutoAtual();
    if (!p) return;
    if (!similar) {
        TfrmTabGiro::MostraGiro(p->CodPro, p->Descricao, this);
        return;
    }
    const auto sims = SimilaresAtuais();
    const int l = ui->grdSimilares->currentRow();
    if (l < 0 || l >= int(sims.size())) return;
    if (sims[size_t(l)]->CodPro <= 0) {
        MostraAviso(QStringLiteral("Similar não está cadastrado como produto!"));
        return;
    }
    TfrmTabGiro::MostraGiro(sims[size_t(l)]->CodPro, sims[size_t(l)]->Descricao, this);
}
