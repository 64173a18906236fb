/*
 * Runs the price analysis window: a filter yields a product list, read in batches, and the
 * selected row fills the price fields. AbreAnalisePreco creates the window, has Filtra load the
 * list, and then shows it modally or modeless. A row change loads the product through
 * CarregaDadosProduto; Enter on the grid or a search hit switches ModoEdicao on; Confirmar
 * validates, saves and moves to the next row. The values loaded last stay in m_lidos and
 * m_acrescimos, where recalculation and saving pick them up, so a product must be loaded before it
 * is edited.
 */
#include "pricing/windows/untAnalisePreco.h"

#include "catalog/Estoque.h"
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "pricing/windows/untAndamento.h"
#include "pricing/windows/untDialogosAnalise.h"
#include "pricing/windows/untEditaDescAcre.h"
#include "ui_untAnalisePreco.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv {

// Points to the open window in either mode. It is set only after the filter was accepted and
// cleared by the destroyed handler in Registra, so null means that no analysis is open.
TfrmAnalisePreco* frmAnalisePreco = nullptr;

namespace {

// Initialising this constant performs the registration at program start. The menu entry opens with
// no product code and mode 2.
const bool registrado = RegistraJanela(QStringLiteral("mamAnaPreco"), [] { AbreAnalisePreco(QString(), 2); });
// The product window, drawn below pricing, opens the analysis by its entry.
const bool entradaRegistrada = RegistraEntrada(entradas::AnalisePreco, &AbreAnalisePreco);

constexpr int kModulo = 11;

QString Preco(double v) { return TextoValor(v); }
QString Perc(double v) { return FormataFloat(QStringLiteral("##0.00"), v); }
QString Data(const QDateTime& d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The window enters the "Janelas" list once it holds a list, and leaves it when it is freed.
void Registra(TfrmAnalisePreco* j) {
    // Closing must free the window: the destroyed signal clears frmAnalisePreco and also ends the
    // modal loop in AbreAnalisePreco. When that signal arrives the derived part is already gone,
    // so the handler uses the pointer only as an identity and must not reach for the window's
    // members.
    j->setAttribute(Qt::WA_DeleteOnClose);
    CabeNaTela(j);
    QObject::connect(j, &QObject::destroyed, [](QObject* o) {
        if (IListaJanelas* l = ListaJanelas()) l->JanelaFechada(static_cast<QWidget*>(o));
        if (frmAnalisePreco == o) frmAnalisePreco = nullptr;
    });
}

// The product registry window, reached by its class name: this unit does not include another
// subsystem's window.
bool JanelaProdutosAberta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TfrmProdutos") && w->isVisible()) return true;
    return false;
}

}  // namespace

// ---- The list model ---------------------------------------------------------------------------------
QVariant TModeloAnalise::data(const QModelIndex& i, int role) const {
    // The row count covers only what has been read so far, so a row past the end of Linhas gives
    // an empty value, just as an invalid index does.
    if (!i.isValid() || i.row() >= int(Linhas.size())) return {};
    const TLinhaAnalise& l = Linhas[size_t(i.row())];
    if (role == Qt::TextAlignmentRole)
        return i.column() == 0 || i.column() == 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (i.column()) {
    case 0: return QString::number(l.CodPro);
    case 1: return l.ReferenciaInterna;
    case 2: return l.CodProFabr;
    case 3: return FormataFloat(QStringLiteral("#####0.00"), l.Estoque);
    default: return l.DescDescPro;
    }
}

QVariant TModeloAnalise::headerData(int secao, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList t = {QStringLiteral("Cód.Prod."), QStringLiteral("Ref.Interna"), QStringLiteral("Cód.Fabricante"),
                                  QStringLiteral("Estoque"), QStringLiteral("Descrição")};
    // value() returns an empty string for a section outside the five titles instead of failing as
    // an index would.
    return t.value(secao);
}

// Takes ownership of the reader and replaces the whole list with its first rows. If reading
// throws, the reader is dropped, so canFetchMore turns false, and the model reset is still closed
// before the exception goes on; a view left inside an open reset would no longer follow the model.
void TModeloAnalise::Abre(std::unique_ptr<TLeituraListaAnalise> leitura, int primeiras) {
    beginResetModel();
    Linhas.clear();
    m_leitura = std::move(leitura);
    try {
        if (m_leitura) m_leitura->Proximas(primeiras, Linhas);
    } catch (...) {
        m_leitura.reset();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Appends the next batch. The rows are read into a separate vector first because beginInsertRows
// needs the exact range before Linhas grows: with 100 rows held and 500 read, it announces rows
// 100 to 599.
void TModeloAnalise::Le(int quantas) {
    if (!m_leitura || m_leitura->Terminada()) return;
    std::vector<TLinhaAnalise> novas;
    try {
        m_leitura->Proximas(quantas, novas);
    } catch (const EOrvalis& e) {
        // Without a reader canFetchMore answers false, so the grid does not repeat the failing
        // read, and its message, at the next scroll. Rows that arrived before the failure are
        // still added below.
        m_leitura.reset();
        MostraErro(e.Mensagem());
    }
    if (novas.empty()) return;
    beginInsertRows(QModelIndex(), int(Linhas.size()), int(Linhas.size() + novas.size()) - 1);
    for (TLinhaAnalise& l : novas) Linhas.push_back(std::move(l));
    endInsertRows();
}

// The grid calls this as it nears the end of the rows it knows, which brings in at most one batch
// of 500 per call.
void TModeloAnalise::fetchMore(const QModelIndex& p) {
    if (!p.isValid()) Le(500);
}

// Needed before anything that searches or changes the whole list, since Linhas otherwise holds
// only the rows scrolled to so far. It does nothing once the reader is finished or dropped.
void TModeloAnalise::LeTudo() { Le(-1); }

// ---- Opening ----------------------------------------------------------------------------------------
void AbreAnalisePreco(const QString& CodPro, int Modo) {
    // In mode 2 an open window is brought to the front with its list as it stands: no filter
    // dialog runs and CodPro is not used.
    if (Modo == 2 && frmAnalisePreco) {
        if (IListaJanelas* l = ListaJanelas()) l->JanelaMostrada(frmAnalisePreco);
        frmAnalisePreco->show();
        frmAnalisePreco->raise();
        frmAnalisePreco->activateWindow();
        return;
    }
    // Mode 1 starts from a new window instead of reusing an open one. close() only schedules the
    // deletion, so the deferred delete is run at once; its destroyed handler sets frmAnalisePreco
    // to null, which turns the delete below into a no-op.
    if (Modo == 1 && frmAnalisePreco) {
        frmAnalisePreco->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete frmAnalisePreco;   // still there when closing was refused
    }
    auto* j = new TfrmAnalisePreco();
    j->Modo = Modo;
    // The filter runs while the window is still hidden and unregistered, so after a cancel
    // deleting it is all there is to undo. A filter that finds nothing still returns true, and the
    // window opens with an empty list.
    if (!j->Filtra(CodPro)) {
        delete j;
        return;
    }
    frmAnalisePreco = j;
    Registra(j);
    if (IListaJanelas* l = ListaJanelas()) l->JanelaAberta(j);
    if (Modo == 1) {
        QPointer<TfrmAnalisePreco> guarda(j);
        // Keeps the caller waiting until the window is destroyed, not merely hidden. The signal is
        // connected before the window is shown, and after exec returns j is dangling and must not
        // be used.
        QEventLoop laco;
        QObject::connect(j, &QObject::destroyed, &laco, &QEventLoop::quit);
        j->setWindowModality(Qt::ApplicationModal);
        j->show();
        j->activateWindow();
        laco.exec();
        return;
    }
    if (IListaJanelas* l = ListaJanelas()) l->JanelaMostrada(j);
    j->show();
    j->raise();
    j->activateWindow();
}

// ---- The window -------------------------------------------------------------------------------------
TfrmAnalisePreco::TfrmAnalisePreco(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmAnalisePreco>()) {
    m_ui->setupUi(this);
    auto* barra = new QMenuBar(this);
    QAction* filtrar = barra->addAction(QStringLiteral("Filtrar"));
    filtrar->setObjectName(QStringLiteral("menFiltrar"));
    QAction* sair = barra->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("menSair"));
    // The window is a plain QWidget without a menu bar area of its own, so the layout has to host
    // the bar.
    m_ui->layRaiz->setMenuBar(barra);
    // Installed first: the window's own Enter handlers below run before the moving on.
    InstalaNavegacao(this);
    connect(filtrar, &QAction::triggered, this, [this] {
        if (Filtra(QString())) m_ui->grdProdutos->setFocus();
    });
    connect(sair, &QAction::triggered, this, &QWidget::close);

    QTableView* g = m_ui->grdProdutos;
    g->setModel(&m_modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    const int larguras[] = {70, 90, 110, 70};
    for (int c = 0; c < 4; ++c) g->setColumnWidth(c, larguras[c]);
    g->setMinimumWidth(560);
    g->installEventFilter(this);
    // The selection model is created by setModel, so this connection has to come after it. While
    // m_carregando is set the row changes caused by replacing the list are ignored;
    // CarregaProdutos then loads the product through IrPara.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_carregando) return;
        CarregaDadosProduto();
        CarregaAplicacoes();
    });

    // The right-hand column of the details holds amounts and names: wide enough to read them whole.
    for (QLineEdit* e : {m_ui->edtSubGrupo, m_ui->edtDescTab, m_ui->edtCustoTabela, m_ui->edtVendaTabela, m_ui->edtCustoUltEntrada,
                         m_ui->edtDataAltPreVenda2})
        e->setMinimumWidth(110);

    QTableWidget* a = m_ui->grdAplicacoes;
    a->setColumnCount(5);
    a->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Modelo"), QStringLiteral("Ano inicial"),
                                  QStringLiteral("Ano Final"), QStringLiteral("Complemento")});
    a->verticalHeader()->hide();
    a->setEditTriggers(QAbstractItemView::NoEditTriggers);
    a->horizontalHeader()->setStretchLastSection(true);
    a->setMaximumHeight(160);

    for (QLineEdit* e : {m_ui->edtPrecoTabela, m_ui->edtPrecoCusto, m_ui->edtPrecoVenda, m_ui->edtMargem2, m_ui->edtPrecoVenda2})
        ConfiguraEditValor(e, {2, false, false});
    ConfiguraEditValor(m_ui->edtMargem, {2, false, true});
    ConfiguraEditValor(m_ui->edtMargem2, {2, false, true});
    // In quick edit the Enter branch of eventFilter does this calculation itself, just before
    // saving.
    connect(m_ui->edtPrecoTabela, &QLineEdit::editingFinished, this, [this] {
        if (!m_rapido) CalculaValoresTabela();
    });
    // Cost and margin determine the sale price, while a typed sale price determines the margin.
    // The two directions do not chase each other because setText does not emit editingFinished;
    // when MargemPorPreco gives no value the margin stays as it is.
    connect(m_ui->edtPrecoCusto, &QLineEdit::editingFinished, this, [this] { CalculaPrecoVenda(); });
    connect(m_ui->edtMargem, &QLineEdit::editingFinished, this, [this] { CalculaPrecoVenda(); });
    connect(m_ui->edtPrecoVenda, &QLineEdit::editingFinished, this, [this] {
        if (const auto m = MargemPorPreco(Valor(m_ui->edtPrecoCusto), Valor(m_ui->edtPrecoVenda)))
            m_ui->edtMargem->setText(TextoValor(*m));
    });
    // The second margin and price work from the same cost field, but only an edit of one of these
    // two recalculates the other.
    connect(m_ui->edtMargem2, &QLineEdit::editingFinished, this, [this] {
        m_ui->edtPrecoVenda2->setText(TextoValor(PrecoPorMargem(Valor(m_ui->edtPrecoCusto), Valor(m_ui->edtMargem2))));
    });
    connect(m_ui->edtPrecoVenda2, &QLineEdit::editingFinished, this, [this] {
        // A second price of zero leaves the second margin as it stands.
        if (Valor(m_ui->edtPrecoVenda2) == 0) return;
        if (const auto m = MargemPorPreco(Valor(m_ui->edtPrecoCusto), Valor(m_ui->edtPrecoVenda2)))
            m_ui->edtMargem2->setText(TextoValor(*m));
    });
    for (QLineEdit* e : {m_ui->edtBuscaCodPro, m_ui->edtBuscaRefInterna, m_ui->edtBuscaCodFabr}) e->installEventFilter(this);
    m_ui->edtPrecoTabela->installEventFilter(this);
    m_ui->edtPrecoVenda->installEventFilter(this);

    connect(m_ui->spbCustoPelaTabela, &QPushButton::clicked, this, [this] { CalculaCustoPelaTabela(); });
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(m_ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->btnFiltro, &QPushButton::clicked, this, [this] {
        if (Filtra(QString())) m_ui->grdProdutos->setFocus();
    });
    // clicked passes on the button's new checked state, so the button has already toggled when
    // EdicaoRapida runs and has to be set back there if the mode cannot start.
    connect(m_ui->spbEdicaoRapida, &QPushButton::clicked, this, [this](bool ligar) { EdicaoRapida(ligar); });
    connect(m_ui->btnCustoTabela, &QPushButton::clicked, this, [this] { CustoTabela(); });
    connect(m_ui->btnDescontosProd, &QPushButton::clicked, this, [this] {
        TfrmEditaDescAcre d(QStringLiteral("DESCONTO"), this);
        d.exec();
    });
    connect(m_ui->btnImpostos, &QPushButton::clicked, this, [this] {
        TfrmEditaDescAcre d(QStringLiteral("IMPOSTO"), this);
        d.exec();
    });
    // Codigos() runs at the click, so each dialog gets the list as it is then, with the unread
    // rows fetched first. AbreDialogo runs the dialog and frees it.
    connect(m_ui->btnMargem, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAlteraMargem2(Codigos(), this)); });
    connect(m_ui->btnMargPerc, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltMargPercentual(Codigos(), this)); });
    connect(m_ui->btnDescontos, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltDesconto(Codigos(), this)); });
    connect(m_ui->btnAcrescimos, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltAcrescimos(Codigos(), this)); });
    connect(m_ui->btnPrecoTabela, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltPrecoTabela(Codigos(), this)); });
    connect(m_ui->btnPrecoCusto, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltPrecoCusto(Codigos(), this)); });
    connect(m_ui->btnPrecoVenda, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltPrecoVenda(Codigos(), this)); });
    connect(m_ui->btnPromocao, &QPushButton::clicked, this, [this] { AbreDialogo(new TfrmAltPromocao(Codigos(), this)); });

    // The second price is only hidden when the option is off. Its fields are still loaded, and
    // GravaAnalise still reads them, so clearing them here or skipping their load would change
    // what gets saved.
    const bool segundo = cdsConfig().Texto(QStringLiteral("PRECOOPCIONAL")) == QLatin1String("S");
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblMargem2, m_ui->edtMargem2, m_ui->lblPrecoVenda2, m_ui->edtPrecoVenda2,
                                                      m_ui->lblDataAltPreVenda2, m_ui->edtDataAltPreVenda2})
        w->setVisible(segundo);
    AplicaPermissoes(kModulo, this,
                     {m_ui->btnMargem, m_ui->btnDescontos, m_ui->btnAcrescimos, m_ui->btnPrecoTabela, m_ui->btnPrecoCusto,
                      m_ui->btnCustoTabela, m_ui->btnPrecoVenda});
    // This button is not in the permission list above and follows btnMargem, so the line has to
    // stay after AplicaPermissoes.
    m_ui->btnMargPerc->setEnabled(m_ui->btnMargem->isEnabled());
    ModoEdicao(false);
}

// Defined here, where the generated Ui class is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TfrmAnalisePreco::~TfrmAnalisePreco() = default;

double TfrmAnalisePreco::Valor(QLineEdit* e) const { return ValorEdit(e); }

void TfrmAnalisePreco::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window shown while still in edit mode drops what was typed: the stored values are loaded
    // again and the editing ends.
    if (m_editando) {
        CarregaDadosProduto();
        ModoEdicao(false);
    }
    m_ui->grdProdutos->setFocus();
}

void TfrmAnalisePreco::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (Confirma(QStringLiteral("Deseja sair da analise de preço?"))) close();
        return;
    }
    if (e->key() == Qt::Key_F2) {
        m_ui->edtBuscaCodFabr->setFocus();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles Enter for the grid, the search fields and two price fields. Returning true consumes the
// key; passing it to the base lets it continue, which is how focus moves on to the next field.
bool TfrmAnalisePreco::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (!TeclaEnter(k)) return QWidget::eventFilter(o, e);
    // Enter on a row starts the edit at the table price. The key is consumed even when no row is
    // current, so the grid does not act on it.
    if (o == m_ui->grdProdutos) {
        const int linha = m_ui->grdProdutos->currentIndex().row();
        if (linha >= 0 && linha < int(m_modelo.Linhas.size())) {
            ModoEdicao(true);
            m_ui->edtPrecoTabela->setFocus();
            m_ui->edtPrecoTabela->selectAll();
        }
        return true;
    }
    if (o == m_ui->edtBuscaCodPro || o == m_ui->edtBuscaRefInterna || o == m_ui->edtBuscaCodFabr) {
        auto* edit = static_cast<QLineEdit*>(o);
        if (edit->text().trimmed().isEmpty()) return QWidget::eventFilter(o, e);   // moves on
        // The number picks the field that Localiza compares: 0 the product code, 1 the internal
        // reference, 2 the manufacturer's code.
        Localiza(edit, o == m_ui->edtBuscaCodPro ? 0 : o == m_ui->edtBuscaRefInterna ? 1 : 2);
        return true;
    }
    // Quick edit needs a single key per product: Enter checks the table price, recalculates, saves
    // and lands on the next row's table price.
    if (o == m_ui->edtPrecoTabela && m_rapido) {
        if (!ConfirmaEditValor(m_ui->edtPrecoTabela)) return true;
        if (m_ui->edtPrecoTabela->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Preço de tabela deve ser informado!"));
            return true;
        }
        CalculaValoresTabela();
        Confirmar();
        // After a save Confirmar has left edit mode and moved on, so editing is switched back on
        // for the new row. When the save was turned down the same lines put the cursor back on the
        // same product.
        if (m_rapido) {
            ModoEdicao(true);
            m_ui->grdProdutos->setEnabled(false);
            m_ui->edtPrecoTabela->setFocus();
            m_ui->edtPrecoTabela->selectAll();
        }
        return true;
    }
    // The margin is brought in line before the key moves the focus on. A value that fails the
    // check keeps the cursor in the field.
    if (o == m_ui->edtPrecoVenda) {
        if (!ConfirmaEditValor(m_ui->edtPrecoVenda)) return true;
        if (const auto m = MargemPorPreco(Valor(m_ui->edtPrecoCusto), Valor(m_ui->edtPrecoVenda)))
            m_ui->edtMargem->setText(TextoValor(*m));
        return QWidget::eventFilter(o, e);
    }
    return QWidget::eventFilter(o, e);
}

// Asks for the filter and loads the list; a cancel returns false and leaves the previous filter
// and rows in place. During opening the window is not visible yet, so the dialog gets no parent
// and m_margemPeloFiltro stays off. That flag must be set before CarregaProdutos, because loading
// the product reads it.
bool TfrmAnalisePreco::Filtra(const QString& CodPro) {
    TFiltroSQL f;
    const bool daJanela = isVisible();
    if (!FiltraProdutos(f, CodPro, daJanela ? this : nullptr)) return false;
    m_filtro = f;
    if (daJanela) m_margemPeloFiltro = true;
    CarregaProdutos();
    return true;
}

void TfrmAnalisePreco::CarregaProdutos() {
    MostraAguarde(this, QStringLiteral("Carregando. Aguarde..."));
    std::unique_ptr<TLeituraListaAnalise> leitura;
    try {
        leitura = std::make_unique<TLeituraListaAnalise>(m_filtro);
        // Replacing the rows can move the grid's current index, and the row handler would then
        // load products in the middle of the reset. The flag has to be cleared on the error path
        // too, or later row changes would load nothing.
        m_carregando = true;
        m_modelo.Abre(std::move(leitura), 100);
        m_carregando = false;
    } catch (const EOrvalis& e) {
        m_carregando = false;
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    EscondeAguarde();
    const bool vazia = m_modelo.Linhas.empty();
    m_ui->grdProdutos->setEnabled(!vazia);
    m_ui->spbEdicaoRapida->setEnabled(!vazia);
    if (vazia) {
        m_temProduto = false;
        m_ui->lblMargemAdotada->clear();
        MostraInformacao(QStringLiteral("Nenhum produto encontrado com o filtro informado!"));
    }
    // Also called for an empty list: row 0 is then out of range, and IrPara blanks the details and
    // the applications.
    IrPara(0);
}

// Moves to a row and makes sure that its details get loaded exactly once. Row numbers outside the
// list load the empty state.
void TfrmAnalisePreco::IrPara(int linha) {
    if (linha < 0 || linha >= int(m_modelo.Linhas.size())) {
        CarregaDadosProduto();
        CarregaAplicacoes();
        return;
    }
    const QModelIndex i = m_modelo.index(linha, 0);
    // Setting the index that is already current raises no currentRowChanged, so the load is done
    // by hand. For instance, going to row 0 while on row 0 loads here, while after a model reset
    // the current row is -1 and the signal does the loading.
    if (m_ui->grdProdutos->currentIndex().row() == linha) {
        CarregaDadosProduto();
        CarregaAplicacoes();
    }
    m_ui->grdProdutos->setCurrentIndex(i);
    m_ui->grdProdutos->scrollTo(i);
}

// Returns 0 when no listed row is current; the callers take 0 as "no product".
int TfrmAnalisePreco::ProdutoAtual() const {
    const int linha = m_ui->grdProdutos->currentIndex().row();
    if (linha < 0 || linha >= int(m_modelo.Linhas.size())) return 0;
    return m_modelo.Linhas[size_t(linha)].CodPro;
}

QList<int> TfrmAnalisePreco::Codigos() const {
    // The list-wide changes act on every listed product, read or not yet shown.
    m_modelo.LeTudo();
    // Fetching the remaining rows changes the model, which is why m_modelo is mutable although
    // this method is const.
    QList<int> l;
    l.reserve(int(m_modelo.Linhas.size()));
    for (const TLinhaAnalise& x : m_modelo.Linhas) l << x.CodPro;
    return l;
}

// Fills the window from the stored data of the current product. With no product, or after a failed
// load, a default TDadosAnalise goes through the same lines, so nothing of the previous product
// stays in the fields.
void TfrmAnalisePreco::CarregaDadosProduto() {
    const int cod = ProdutoAtual();
    std::optional<TDadosAnalise> d;
    try {
        if (cod) d = CarregaDadosAnalise(cod);
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
    }
    // A failed load leaves this false even though a row is selected, and GravaAnalise then refuses
    // to save; otherwise the default values on the screen could be stored for that product.
    m_temProduto = d.has_value();
    const TDadosAnalise v = d.value_or(TDadosAnalise{});
    // This snapshot goes to the save together with the typed values, so it must change only when
    // the stored prices are read again, not while the user types.
    m_lidos = v.Precos;
    // The positions are fixed: CalculaValoresTabela reads them back by index, and
    // AcrescimosAlterados replaces the whole array in the same order.
    m_acrescimos = {v.Precos.PerICMS, v.Precos.PerIPI, v.Precos.PerFrete, v.Precos.PerEncFin, v.Precos.PerDespAce, v.Precos.PerOutDesp};
    m_desc1 = v.Desc1;
    m_ui->edtCodFabr->setText(d ? QString::number(v.CodFabr) : QString());
    m_ui->edtDesFabr->setText(v.DesFabr);
    m_ui->edtGrupo->setText(v.DescGru);
    m_ui->edtSubGrupo->setText(v.DescSubGru);
    m_ui->edtInfCompl->setText(v.InfCompl);
    m_ui->edtPrecoTabela->setText(Preco(v.Precos.PreTab));
    m_ui->edtDescTab->setText(Perc(v.Precos.DescTab));
    m_ui->edtCustoAnterior->setText(Preco(v.Precos.PreCusAnt));
    m_ui->edtPrecoCusto->setText(Preco(v.Precos.PreCus));
    m_ui->edtMargem->setText(Perc(v.Precos.MargLuc));
    m_ui->edtPrecoVenda->setText(Preco(v.Precos.PreVenda));
    m_ui->edtMargem2->setText(Perc(v.Precos.MargLuc2));
    m_ui->edtPrecoVenda2->setText(Preco(v.Precos.PreVenda2));
    m_ui->edtDataAna->setText(Data(v.DataAna));
    m_ui->edtDataAltPreVenda->setText(Data(v.DataAltPreVenda));
    m_ui->edtDataAltPreVenda2->setText(Data(v.DataAltPreVenda2));
    m_ui->edtCustoUltEntrada->setText(d ? FormataFloat(QStringLiteral("######0.00"), UltimoCustoCompra(cod)) : QString());
    m_ui->edtCustoTabela->clear();
    m_ui->edtVendaTabela->clear();
    m_ui->lblMargemAdotada->setText(TextoMargemAdotada(v));
    m_ui->lblMargemAdotada->setVisible((m_margemPeloFiltro && !m_modelo.Linhas.empty()) || JanelaProdutosAberta());
    // Comes last because the calculation reads the table price, discount and margin back from the
    // fields set above. Without a product the two calculated fields stay cleared.
    if (d) CalculaValoresTabela();
}

void TfrmAnalisePreco::CarregaAplicacoes() {
    QTableWidget* a = m_ui->grdAplicacoes;
    // Cleared before the product is checked, so the rows of the previous product do not remain
    // when there is none. The table takes ownership of the items set below, and value(c) gives an
    // empty cell when a row has fewer than five texts.
    a->setRowCount(0);
    const int cod = ProdutoAtual();
    if (!cod) return;
    const QList<QStringList> l = CarregaAplicacoesAnalise(cod);
    a->setRowCount(int(l.size()));
    for (int i = 0; i < l.size(); ++i)
        for (int c = 0; c < 5; ++c) a->setItem(i, c, new QTableWidgetItem(l[i].value(c)));
}

// Switches the window between browsing and editing. The grid, the searches and the filter are
// locked during an edit, because GravaAnalise saves to whatever row is current and that row must
// not change under the typed values.
void TfrmAnalisePreco::ModoEdicao(bool editar) {
    m_editando = editar;
    m_ui->grdProdutos->setEnabled(!editar && !m_modelo.Linhas.empty() && !m_rapido);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->edtBuscaCodPro, m_ui->edtBuscaRefInterna, m_ui->edtBuscaCodFabr,
                                                      m_ui->btnFiltro})
        w->setEnabled(!editar && !m_rapido);
    // During quick edit the button stays enabled although an edit is on, as it is also the way to
    // turn the mode off.
    m_ui->spbEdicaoRapida->setEnabled((!editar || m_rapido) && !m_modelo.Linhas.empty());
    // The menu action is a local of the constructor, so it is found again by its object name;
    // renaming it there would leave it enabled during an edit.
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == QLatin1String("menFiltrar")) a->setEnabled(!editar && !m_rapido);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->edtPrecoTabela, m_ui->btnDescontosProd, m_ui->btnImpostos,
                                                      m_ui->edtPrecoCusto, m_ui->edtMargem, m_ui->edtPrecoVenda, m_ui->edtMargem2,
                                                      m_ui->edtPrecoVenda2, m_ui->spbCustoPelaTabela, m_ui->btnConfirmar,
                                                      m_ui->btnCancelar})
        w->setEnabled(editar);
    // The constructor calls this before the window is shown and before there are rows, and neither
    // case should claim the focus.
    if (!editar && isVisible() && m_ui->grdProdutos->isEnabled()) m_ui->grdProdutos->setFocus();
}

// Finds the first matching row, goes to it and opens it for editing. Without a match the typed
// text, the current row and the mode all stay as they were.
void TfrmAnalisePreco::Localiza(QLineEdit* edit, int coluna) {
    const QString t = edit->text().trimmed();
    // The match may lie in rows that the grid has not asked for yet.
    m_modelo.LeTudo();
    for (int i = 0; i < int(m_modelo.Linhas.size()); ++i) {
        const TLinhaAnalise& l = m_modelo.Linhas[size_t(i)];
        // The typed code goes through a number, so "0012" finds product 12, while text that is no
        // number becomes 0. The internal reference ignores blanks around the stored value; the
        // manufacturer's code has to match it exactly.
        const bool achou = coluna == 0   ? QString::number(l.CodPro) == QString::number(t.toLongLong())
                           : coluna == 1 ? l.ReferenciaInterna.trimmed() == t
                                         : l.CodProFabr == t;
        if (!achou) continue;
        IrPara(i);
        edit->clear();
        ModoEdicao(true);
        m_ui->edtPrecoTabela->setFocus();
        m_ui->edtPrecoTabela->selectAll();
        return;
    }
}

// Works out the cost and sale price that follow from the table price, and shows them beside the
// real ones. The real cost and sale price fields are not touched; CalculaCustoPelaTabela copies
// the results over when asked.
void TfrmAnalisePreco::CalculaValoresTabela() {
    TPrecosProduto p;
    p.PreTab = Valor(m_ui->edtPrecoTabela);
    p.DescTab = Valor(m_ui->edtDescTab);
    p.PerICMS = m_acrescimos[0];
    p.PerIPI = m_acrescimos[1];
    p.PerFrete = m_acrescimos[2];
    p.PerEncFin = m_acrescimos[3];
    p.PerDespAce = m_acrescimos[4];
    p.PerOutDesp = m_acrescimos[5];
    // The cost is rounded before the margin is applied, so the suggested sale price follows from
    // the rounded cost and not from hidden decimals.
    const double custo = ArredondaPreco(CustoPelaTabela(p));
    m_ui->edtCustoTabela->setText(TextoValor(custo));
    m_ui->edtVendaTabela->setText(TextoValor(PrecoPorMargem(custo, Valor(m_ui->edtMargem))));
}

void TfrmAnalisePreco::CalculaPrecoVenda() {
    // A field that does not hold a number keeps its message; the sale price stays as it was.
    double custo = 0, margem = 0;
    if (!TentaLerValor(m_ui->edtPrecoCusto->text(), custo) || !TentaLerValor(m_ui->edtMargem->text(), margem)) return;
    m_ui->edtPrecoVenda->setText(TextoValor(PrecoPorMargem(custo, margem)));
}

void TfrmAnalisePreco::CalculaCustoPelaTabela() {
    if (!ConfirmaEditValor(m_ui->edtPrecoTabela)) return;
    if (Valor(m_ui->edtPrecoTabela) <= 0) {
        MostraAviso(QStringLiteral("Preço de tabela deve ser informado!"));
        m_ui->edtPrecoTabela->setFocus();
        return;
    }
    // Recalculated here so that the copied values match the table price now in the field. The
    // margin needs no update, because the suggested sale price was calculated from it.
    CalculaValoresTabela();
    m_ui->edtPrecoCusto->setText(m_ui->edtCustoTabela->text());
    m_ui->edtPrecoVenda->setText(m_ui->edtVendaTabela->text());
}

// Stops at the first field that fails and puts the cursor there. Empty and unreadable input get
// different messages. The second margin and price are not part of this check.
bool TfrmAnalisePreco::ValidaCampos() {
    struct TCampo {
        QLineEdit* e;
        const char* vazio;
        const char* invalido;
    };
    // The accented messages are plain char literals, so they have to go through fromUtf8 when
    // shown.
    const TCampo campos[] = {
        {m_ui->edtPrecoTabela, "Preço de tabela deve ser informado!", "Preço de tabela não é um valor válido!"},
        {m_ui->edtPrecoCusto, "Preço de custo deve ser informado!", "Preço de custo não é um valor válido!"},
        {m_ui->edtMargem, "Margem de lucro deve ser informada!", "Margem de lucro não é um valor válido!"},
        {m_ui->edtPrecoVenda, "Preço de venda deve ser informado!", "Preço de venda não é um valor válido!"},
    };
    for (const TCampo& c : campos) {
        double v = 0;
        if (c.e->text().trimmed().isEmpty()) {
            MostraAviso(QString::fromUtf8(c.vazio));
            c.e->setFocus();
            return false;
        }
        if (!TentaLerValor(c.e->text(), v)) {
            MostraErro(QString::fromUtf8(c.invalido));
            c.e->setFocus();
            return false;
        }
    }
    // A price of 0 is stored only when the user says so.
    if (Valor(m_ui->edtPrecoCusto) == 0 && !Confirma(QStringLiteral("O preço de custo está zerado! Confirma a gravação?"))) {
        m_ui->edtPrecoCusto->setFocus();
        return false;
    }
    if (Valor(m_ui->edtPrecoVenda) == 0 && !Confirma(QStringLiteral("O preço de venda está zerado! Confirma a gravação?"))) {
        m_ui->edtPrecoVenda->setFocus();
        return false;
    }
    return true;
}

bool TfrmAnalisePreco::GravaAnalise() {
    const int cod = ProdutoAtual();
    // Checks both, since a row can be current while the load of its product failed.
    if (!cod || !m_temProduto) {
        MostraAviso(QStringLiteral("Nenhum produto foi selecionado!"));
        return false;
    }
    TGravacaoAnalise g;
    g.CodPro = cod;
    g.PreTab = Valor(m_ui->edtPrecoTabela);
    g.DescTab = Valor(m_ui->edtDescTab);
    g.PreCus = Valor(m_ui->edtPrecoCusto);
    g.MargLuc = Valor(m_ui->edtMargem);
    g.PreVenda = Valor(m_ui->edtPrecoVenda);
    g.MargLuc2 = Valor(m_ui->edtMargem2);
    g.PreVenda2 = Valor(m_ui->edtPrecoVenda2);
    m_ui->edtDataAna->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    try {
        // The orv:: prefix is needed because the member of the same name hides the free function.
        // m_lidos goes along as the prices the user started from, which is how a change made
        // elsewhere in the meantime comes back as EPrecosAlterados.
        orv::GravaAnalise(g, m_lidos, zcnOrvalis(), Modo == 1);
    } catch (const ETravaProduto& e) {
        // What was typed stays: the user can save once the other window lets the product go.
        MostraAviso(e.Mensagem());
        return false;
    } catch (const EPrecosAlterados& e) {
        MostraAviso(e.Mensagem());
        // Out of edit mode first: the field still being typed in reckons its price as it loses the
        // focus, and the stored prices loaded afterwards are what stays on the screen.
        ModoEdicao(false);
        CarregaDadosProduto();
        return false;
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar dados do produto!\r\n") + e.Mensagem());
        return false;
    }
    return true;
}

// Saves the current product and decides where to go next. Each check that fails ends it early,
// with the window still open and the row unchanged.
void TfrmAnalisePreco::Confirmar() {
    if (!ConfirmaCampoEmEdicao()) return;
    if (!ValidaCampos() || !GravaAnalise()) return;
    if (Modo == 1) {
        close();
        return;
    }
    const int linha = m_ui->grdProdutos->currentIndex().row();
    // Edit mode ends before the row changes: the field losing the focus may still recalculate a
    // price, and that result must not land on the values of the next product.
    ModoEdicao(false);
    // With three rows, saving row 1 moves to row 2, while saving row 2 finds no row 3 and reloads
    // the same product. That reload also renews m_lidos, so a second save compares with the prices
    // just stored.
    if (linha + 1 < int(m_modelo.Linhas.size())) IrPara(linha + 1);
    else CarregaDadosProduto();
    if (!m_rapido) m_ui->grdProdutos->setFocus();
}

void TfrmAnalisePreco::Cancelar() {
    ModoEdicao(false);   // before the load, as when a change is refused
    CarregaDadosProduto();
    // In mode 1 there is no list to go back to, so cancelling ends the modal visit.
    if (Modo == 1) close();
}

void TfrmAnalisePreco::EdicaoRapida(bool ligar) {
    if (ligar && m_modelo.Linhas.empty()) {
        // The click has already checked the button, so it is released again when there is nothing
        // to edit.
        m_ui->spbEdicaoRapida->setChecked(false);
        MostraInformacao(QStringLiteral("Nenhum produto foi selecionado!"));
        return;
    }
    // Set before the calls below because ModoEdicao reads it to decide what stays locked.
    m_rapido = ligar;
    m_ui->spbEdicaoRapida->setChecked(ligar);
    if (ligar) {
        // Quick edit starts from the top of the list, whatever row was current.
        IrPara(0);
        ModoEdicao(true);
        m_ui->grdProdutos->setEnabled(false);
        m_ui->edtPrecoTabela->setFocus();
        m_ui->edtPrecoTabela->selectAll();
    } else {
        // Turning the mode off discards an unsaved table price by loading the stored values again.
        CarregaDadosProduto();
        ModoEdicao(false);
        m_ui->grdProdutos->setFocus();
    }
}

void TfrmAnalisePreco::CustoTabela() {
    if (!Confirma(QStringLiteral("Deseja alterar custo pela tabela do fabricante?"))) return;
    try {
        const QList<int> codigos = Codigos();
        // An empty list is raised as an exception so that it takes the same way out as the other
        // failures; the handler below recognises the message and shows it as information, without
        // the error prefix.
        if (codigos.isEmpty()) throw EOrvalis(kMsgListaVazia);
        TResultadoLista r;
        // The lambda writes its result into r, which is read after the call returns. It must work
        // on the connection passed to it, and on the TAndamento it gets, instead of calling
        // zcnOrvalis() itself.
        ExecutaComAndamento(this, QStringLiteral("Alterando custos pela tabela"), [&](QSqlDatabase db, TAndamento& a) {
            r = CustoTabelaListados(codigos, db, true, TOpcoesLista{&a, Modo == 1});
        });
        MostraInformacao(MensagemResultado(QStringLiteral("Preço de custo atualizado com sucesso!"), r,
                                           QStringLiteral("sem preço de tabela")));
    } catch (const ECancelado& e) {
        MostraInformacao(e.Mensagem());
    } catch (const EOrvalis& e) {
        if (e.Mensagem() == kMsgListaVazia) MostraInformacao(e.Mensagem());
        else MostraErro(QStringLiteral("Erro ao atualizar dados!\r\n") + e.Mensagem());
    }
    // Reached after success, cancelling and reported errors alike, so the screen and m_lidos show
    // what is stored now.
    CarregaDadosProduto();
}

// Runs one of the list-wide dialogs and then deletes it, so callers hand over a new object and
// keep no pointer to it.
void TfrmAnalisePreco::AbreDialogo(QWidget* d) {
    auto* dialogo = qobject_cast<TfrmDialogoLista*>(d);
    if (!dialogo) return;
    // Has to be set before exec, while the dialog has not yet begun its work. The save and
    // CustoTabela pass on the same condition, mode 1.
    dialogo->AceitaTravaPropria = Modo == 1;
    dialogo->exec();
    delete dialogo;
    // The listed products include the one on the screen, so its values are read again however the
    // dialog ended.
    CarregaDadosProduto();
}

// Updates only the discount and the calculated pair instead of loading the product again, so
// prices typed but not yet saved survive. The field has to be set first, as the calculation and
// the later save both read the discount from it.
void TfrmAnalisePreco::DescontosAlterados(double DescTab, double Desc1) {
    m_ui->edtDescTab->setText(Perc(DescTab));
    m_desc1 = Desc1;
    CalculaValoresTabela();
}

// Replaces all six percentages at once and leaves the typed fields alone, for the same reason as
// with the discounts.
void TfrmAnalisePreco::AcrescimosAlterados(const std::array<double, 6>& Valores) {
    m_acrescimos = Valores;
    CalculaValoresTabela();
}

}  // namespace orv
