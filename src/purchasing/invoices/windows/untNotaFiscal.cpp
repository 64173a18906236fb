/*
 * Runs the entry of purchase invoices: header, items, referenced invoices, file and order imports,
 * and the start of the closing. Modo ("I", "A", "E", "P") steers the buttons and keys. DefineModo
 * clears the window; CarregaNota then shows a stored invoice and AjustaModo, called after it,
 * opens what may be edited. Supplier and number are read from their fields for each statement, so
 * these are locked once the invoice is stored. An insertion saves its header and becomes "A"
 * before its first item. Item writes carry the status last read, m_statusVisto, and the loaded
 * products stay locked until LiberaProdutos.
 */
#include "purchasing/invoices/windows/untNotaFiscal.h"

#include "catalog/Estoque.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "partners/windows/untPersonalizaCondPag.h"
#include "purchasing/invoices/FechamentoNF.h"
#include "purchasing/invoices/ImpressaoNota.h"
#include "purchasing/invoices/PedidoNaNota.h"
#include "purchasing/invoices/ImportacaoXML.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/windows/ColunasGrade.h"
#include "purchasing/invoices/windows/untAlteraNfFechada.h"
#include "purchasing/invoices/windows/untFechamentoNF.h"
#include "purchasing/invoices/windows/untImportaPedCompra.h"
#include "purchasing/invoices/windows/untMostraErros.h"
#include "purchasing/invoices/windows/untProdutosNFE.h"
#include "platform/ImpressaoAcompanhada.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untNotaFiscal.h"
#include "foundation/windows/MenuOperacoes.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <memory>

using namespace orv;

// Points to the open window or is nullptr; the destructor resets it, so it does not outlive the
// object it points to.
TfrmNotaFiscal* frmNotaFiscal = nullptr;

namespace {

constexpr int kModulo = 3;

// Both menu entries go through the same frmNotaFiscal pointer and differ in this flag alone. The
// flag is set after AbreFormulario and is read by LimpaNota, HabilitaCabecalho, DefineModo and
// ImportaPedidoCompraClick, so a change shows when one of these next runs, not at the moment of
// the assignment.
void AbreNotaFiscal(bool simplificada) {
    const bool nova = frmNotaFiscal == nullptr;
    AbreFormulario(frmNotaFiscal);
    frmNotaFiscal->EntradaSimplificada = simplificada;
    (void)nova;
}

// Runs while the program's static objects are initialised, which makes both menu names known
// without a call from elsewhere. Because of the &&, the second name is registered only if the
// first call returned true.
const bool registrado = RegistraJanela(QStringLiteral("mamEntradas"), [] { AbreNotaFiscal(false); }) &&
                        RegistraJanela(QStringLiteral("mamEntradaSimplificada"), [] { AbreNotaFiscal(true); });

// Gives an empty text when the configuration is not loaded or lacks the column, so a comparison
// with "S" or with "N" is false in both cases. Trimming and upper case make "s " count as "S".
QString Config(const char* coluna) {
    if (!cdsConfig().Carregado() || !cdsConfig().Existe(QString::fromLatin1(coluna))) return QString();
    return cdsConfig().Texto(QString::fromLatin1(coluna)).trimmed().toUpper();
}

QString Fmt(const char* mascara, const QVariant& v) { return FormataFloat(QString::fromLatin1(mascara), v.toDouble()); }
QString Dinheiro(const QVariant& v) { return TextoValor(v.toDouble()); }
QString DataTexto(const QVariant& v) { return v.toDate().isValid() ? v.toDate().toString(kFormatoData) : QString(); }

// Tells "no number" from 0: an empty text, letters, "1.234" and a value too large for an int such
// as "3000000000" all give nullopt. Callers use this to decide between a null, a refusal and a
// look-up.
std::optional<int> Inteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// An empty or unreadable text counts as 0. Where empty has to be stored as null, the text is
// tested first, as numeroOuNulo does in btnConfirmarItemClick.
double Num(const QString& t) {
    double v = 0;
    return TentaLerValor(t.trimmed(), v) ? v : 0.0;
}

// The focus moved by the program: a field that already holds a proposal is typed over.
void Foca(QWidget* w) {
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

// The new cell belongs to nobody until it is given to a table with setItem, which takes ownership.
QTableWidgetItem* Celula(const QString& texto, bool direita = false) {
    auto* i = new QTableWidgetItem(texto);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// A chooser over the rows of a statement: Enter or "&Confirmar" takes the current row. The values
// are bound; the statement is the window's own text.
std::optional<QSqlRecord> EscolheLinha(QWidget* pai, const QString& titulo, const QString& sql, const QVariantList& valores,
                                       const QStringList& titulos) {
    // The rows are copied into a list first: their number decides whether a window is needed at
    // all, and a row of the grid later has the same index as its record in the list.
    QSqlQuery q = ExecutaSQL(sql, valores);
    QList<QSqlRecord> linhas;
    while (q.next()) linhas << q.record();
    // No row at all and a cancelled choice both end in nullopt, so a caller cannot tell them apart
    // from the result.
    if (linhas.isEmpty()) return std::nullopt;
    // A single row is taken without opening a window: a supplier and number that match one invoice
    // load it directly.
    if (linhas.size() == 1) return linhas.first();
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(titulo, 360, 640, 2, {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                     {true, true}, pai));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    auto* g = new QTableWidget(int(linhas.size()), int(titulos.size()), f->pnlDinamico);
    g->setObjectName(QStringLiteral("grdEscolha"));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // As many columns are shown as there are titles, but the returned record keeps the rest.
    // EscolheNota relies on this: it passes six titles and reads a seventh column, the one at
    // position 6.
    for (int i = 0; i < linhas.size(); ++i)
        for (int c = 0; c < titulos.size(); ++c) {
            const QVariant v = linhas[i].value(c);
            g->setItem(i, c, Celula(v.metaType().id() == QMetaType::QDate ? DataTexto(v) : v.toString()));
        }
    g->resizeColumnsToContents();
    lay->addWidget(g);
    g->setCurrentCell(0, 0);
    // The handler holds f by reference, which is sound because the grid it belongs to is inside f
    // and exec() runs before this function returns.
    InterceptaTeclas(g, [&f](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        f->accept();
        return true;
    });
    g->setFocus();
    if (f->exec() != QDialog::Accepted || g->currentRow() < 0) return std::nullopt;
    return linhas[g->currentRow()];
}

// Object names of the header's amount fields, looked up with findChild. Each has to match a line
// edit of the form, because LimpaNota uses the result without testing it for null. A field added
// here is formatted by ConfiguraCampos and reset to "0,00" by LimpaNota, but CarregaNota has its
// own list that pairs fields with columns.
const char* const kValoresCabecalho[] = {"edtValorItens", "edtDesconto", "edtBICMS",   "edtVICMS",   "edtBSubTribut",
                                          "edtVRetido",    "edtVFrete",   "edtICMSFrete", "edtBIPI",   "edtVIPI",
                                          "edtIPIEmb",     "edtVSeguro",  "edtDespAce", "edtTotalNota", "edtValorIsento",
                                          "edtValorOutros", "edtPIS",     "edtCofins",  "edtOutrosAcrescimos"};

// Item value fields and the decimals they take.
const std::pair<const char*, int> kCamposValorItem[] = {
    {"edtQtd", 4},     {"edtQtdEmb", 0},  {"edtValUnit", 5},  {"edtPerDesc", 4},  {"edtVlrDesc", 2},
    {"edtVlrItem", 2}, {"edtPerICMS", 4}, {"edtBaseICMS", 5}, {"edtVlrICMS", 4},  {"edtPerIPI", 4},
    {"edtVlrIPI", 2},  {"edtMVA", 5},     {"edtBaseST", 2},   {"edtValorST", 5},  {"edtVlrFrete", 4},
    {"edtVlrOutrasDesp", 4}, {"edtVlrSeguro", 4}, {"edtTotalItem", 2}};

// Leaving these recomputes the item (the discount fields have their own rule).
const char* const kRecalculam[] = {"edtQtd",     "edtQtdEmb", "edtValUnit", "edtPerICMS",  "edtPerIPI",       "edtVlrICMS",
                                   "edtBaseICMS", "edtValorST", "edtMVA",    "edtVlrIPI",   "edtVlrItem",      "edtBaseST",
                                   "edtVlrFrete", "edtVlrOutrasDesp", "edtVlrSeguro", "edtTotalItem"};

// The position of a letter is the position of the choice in cbbAltPreCusto: 0 is "N", 1 is "D", 2
// is "M". MostraItem goes from letter to position and btnConfirmarItemClick back, so the order
// here and in the combo must stay the same.
const QString kAltPreCusto = QStringLiteral("NDM");
// The same rule for cbbAltEstoque: 0 stores "S", 1 stores "N", 2 stores "A".
const QStringList kAltEstoque = {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("A")};

}  // namespace

// ---- Creation --------------------------------------------------------------------------------------

TfrmNotaFiscal::TfrmNotaFiscal(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmNotaFiscal) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmNotaFiscal"));
    DefineAtalhosProprios(this);
    auto* barra = new QMenuBar(this);
    QMenu* op = barra->addMenu(QStringLiteral("&Operações"));
    m_acoes << MenuOperacoes(op, {
        {"menIncluir", "Incluir", QKeySequence(Qt::CTRL | Qt::Key_I), ui->btnIncluir},
        {"menAlterar", "Alterar", QKeySequence(Qt::CTRL | Qt::Key_A), ui->btnAlterar},
        {"menExcluir", "Excluir", QKeySequence(Qt::CTRL | Qt::Key_E), ui->btnExcluir},
        {"menPesquisar", "Pesquisar", QKeySequence(Qt::CTRL | Qt::Key_P), ui->btnPesquisar},
        {"menListar", "Listar", QKeySequence(Qt::CTRL | Qt::Key_L), ui->btnListar},
        {"menFecharNota", "Fechar Nota Fiscal", QKeySequence(), ui->btnFechaNota},
    });
    // Takes the last action of the list above, so "menFecharNota" has to remain its last entry;
    // another operation goes before it.
    m_menFecharNota = m_acoes.last();
    // This action and "Reabrir NF" are kept out of m_acoes, so HabilitaFerramentas does not touch
    // them. CarregaNota enables them when a closed invoice is loaded for change.
    m_menAlterarFechada = op->addAction(QStringLiteral("Alterar NF Fechada"));
    m_menAlterarFechada->setObjectName(QStringLiteral("menAlterarNFFechada"));
    m_menAlterarFechada->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_menAlterarFechada->setShortcutContext(Qt::WindowShortcut);
    connect(m_menAlterarFechada, &QAction::triggered, this, &TfrmNotaFiscal::AlteraNfFechadaClick);
    m_menReabrir = op->addAction(QStringLiteral("Reabrir NF"));
    m_menReabrir->setObjectName(QStringLiteral("menReabrirNF"));
    connect(m_menReabrir, &QAction::triggered, this, &TfrmNotaFiscal::btnReabrirClick);
    QAction* sair = barra->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("menSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(barra);

    ConfiguraCampos();
    ConfiguraLookups();
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // The longest tool bar caption is read whole; the short ones give way.
    ui->btnFechamentoDif->setMinimumWidth(ui->btnFechamentoDif->sizeHint().width());
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmNotaFiscal::btnIncluirClick);
    connect(ui->btnAlterar, &QPushButton::clicked, this, &TfrmNotaFiscal::btnAlterarClick);
    connect(ui->btnExcluir, &QPushButton::clicked, this, &TfrmNotaFiscal::btnExcluirClick);
    connect(ui->btnPesquisar, &QPushButton::clicked, this, &TfrmNotaFiscal::btnPesquisarClick);
    connect(ui->btnListar, &QPushButton::clicked, this, &TfrmNotaFiscal::btnListarClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmNotaFiscal::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmNotaFiscal::btnLimparClick);
    connect(ui->btnFechaNota, &QPushButton::clicked, this, &TfrmNotaFiscal::btnFechaNotaClick);
    connect(ui->btnFechamentoDif, &QPushButton::clicked, this, &TfrmNotaFiscal::btnFechamentoDifClick);
    connect(ui->btnPersonaliza, &QPushButton::clicked, this, &TfrmNotaFiscal::btnPersonalizaClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnIncluirItem, &QPushButton::clicked, this, &TfrmNotaFiscal::btnIncluirItemClick);
    connect(ui->btnAlterarItem, &QPushButton::clicked, this, &TfrmNotaFiscal::btnAlterarItemClick);
    connect(ui->btnExcluirItem, &QPushButton::clicked, this, &TfrmNotaFiscal::btnExcluirItemClick);
    connect(ui->btnConfirmarItem, &QPushButton::clicked, this, &TfrmNotaFiscal::btnConfirmarItemClick);
    connect(ui->btnCancelarItem, &QPushButton::clicked, this, &TfrmNotaFiscal::btnCancelarItemClick);
    // The editor may be open just for viewing, with m_modoItem empty. The same button then leads
    // back to the grid, and btnCancelarItemClick serves for that because it discards nothing but
    // the item mode. From the grid it shows the current item without letting it be edited.
    connect(ui->btnAlternar, &QPushButton::clicked, this, [this] {
        if (ui->stkItens->currentWidget() == ui->pagEditor) {
            btnCancelarItemClick();
            return;
        }
        if (NumItemDaLinha(LinhaAtual()) == 0) return;
        MostraItem(LinhaAtual(), false);
    });
    connect(ui->btnAnterior, &QPushButton::clicked, this, [this] {
        if (LinhaAtual() > 0) MostraItem(LinhaAtual() - 1, false);
    });
    // The row after the last item is blank and NumItemDaLinha gives 0 for it. With three items in
    // rows 0 to 2, the step from row 2 asks for row 3, gets 0 and stays.
    connect(ui->btnProximo, &QPushButton::clicked, this, [this] {
        if (NumItemDaLinha(LinhaAtual() + 1) != 0) MostraItem(LinhaAtual() + 1, false);
    });
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmNotaFiscal::ImprimeNotaClick);
    connect(ui->btnAtualizarPV, &QPushButton::clicked, this, &TfrmNotaFiscal::AtualizaPVClick);
    connect(ui->btnXML, &QPushButton::clicked, this, &TfrmNotaFiscal::btnXMLClick);
    connect(ui->btnChaveXML, &QPushButton::clicked, this, &TfrmNotaFiscal::btnLeXMLClick);
    connect(ui->btnIncluirNFe, &QPushButton::clicked, this, &TfrmNotaFiscal::btnIncluirNFeClick);
    // The list is read again after a failure too, so that the grid shows what is stored whatever
    // happened.
    connect(ui->btnExcluirNFe, &QPushButton::clicked, this, [this] {
        if (!ui->btnExcluirNFe->isEnabled() || !Confirma(QStringLiteral("Deseja excluir a NF referenciada?"))) return;
        try {
            ExcluiNotaReferenciada(CodFor(), NumNF());
        } catch (const EOrvalis& x) {
            MostraErro(x.Mensagem());
        }
        MostraReferenciadas();
    });
    // This signal also fires when the program changes the index, as CarregaNota and LimpaNota do,
    // so TrataTipoNF must cope with a window that is only partly filled.
    connect(ui->cbbTipoNF, &QComboBox::currentIndexChanged, this, [this] { TrataTipoNF(); });
    connect(ui->cbbModelo, &QComboBox::currentIndexChanged, this, [this] { TrataTipoNF(); });
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this] { TrataTipoNF(); });

    QTableWidget* g = ui->stgItens;
    // The column order is a contract: CarregaItensNota fills the sixteen columns by position,
    // NumItemDaLinha reads column 0, and AtualizaPVClick reads columns 1, 5, 6 and 12 back as
    // numbers.
    g->setColumnCount(16);
    g->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("C. Fornecedor"),
                                  QStringLiteral("Produto"), QStringLiteral("Unidade"), QStringLiteral("Quantidade"),
                                  QStringLiteral("Qtd Emb"), QStringLiteral("V. Unit"), QStringLiteral("Desc"), QStringLiteral("ICMS"),
                                  QStringLiteral("IPI"), QStringLiteral("Dif. ICMS"), QStringLiteral("Total Item"),
                                  QStringLiteral("Altera Pr Custo"), QStringLiteral("Altera Estoque"), QStringLiteral("MVA")});
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    AjustaColunas(g, 3);
    g->installEventFilter(this);
    ui->grdReferenciadas->setColumnCount(4);
    ui->grdReferenciadas->setHorizontalHeaderLabels(
        {QStringLiteral("Cliente"), QStringLiteral("Data emissão"), QStringLiteral("Nº nota"), QStringLiteral("Chave")});
    ui->grdReferenciadas->verticalHeader()->hide();
    ui->grdReferenciadas->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Created as a child of pnlFechamento, so it is destroyed with the window and needs no delete.
    m_fechamento = new TfrmFechamentoNF(ui->pnlFechamento);
    ui->pnlFechamento->layout()->addWidget(m_fechamento);
    // The end of the closing view. The panel is put away first, which gives the tool buttons back;
    // after a successful closing the window is then cleared for the next invoice, while a
    // cancelled one leaves the invoice loaded with its closing button usable, so that it can be
    // tried again.
    m_fechamento->AoEncerrar = [this](bool fechada) {
        MostraFechamentoPainel(false);
        if (fechada) btnLimparClick();
        else Habilita(ui->btnFechaNota, true);
    };

    // The signals are already connected here, so an index that changes runs TrataTipoNF during
    // construction.
    ui->cbbTipoNF->setCurrentIndex(tnfProduto);
    ui->cbbModelo->setCurrentIndex(mnfNFe);
    ui->cbbTipo->setCurrentIndex(2);
    ui->cbbAltPreCusto->setCurrentIndex(1);
    ui->cbbAltEstoque->setCurrentIndex(0);
    ui->stkItens->setCurrentWidget(ui->pagGrade);
    ui->stkPrincipal->setCurrentWidget(ui->pagNota);
    LimpaGrade(ui->stgItens);
    // The grid keeps one blank row even without items. Its number reads as 0, which is where the
    // loops over the items end.
    ui->stgItens->setRowCount(1);
}

// The product locks are given back before the window goes, since other users would otherwise find
// the products still held. After a closeEvent the list is already empty and the call does nothing.
// The global pointer is reset only if it still refers to this window.
TfrmNotaFiscal::~TfrmNotaFiscal() {
    LiberaProdutos();
    if (frmNotaFiscal == this) frmNotaFiscal = nullptr;
    delete ui;
}

void TfrmNotaFiscal::ConfiguraCampos() {
    for (const char* n : kValoresCabecalho) ConfiguraEditValor(findChild<QLineEdit*>(QString::fromLatin1(n)));
    ConfiguraEditData(ui->mseDtEmissao);
    ConfiguraEditData(ui->mseDtEntrada);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->mseCodFor, ui->mseCodCondPag, ui->mseCodTrans, ui->mseCodFiscal, ui->mseCFOPItem})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    for (const auto& [nome, casas] : kCamposValorItem) {
        QLineEdit* e = findChild<QLineEdit*>(QString::fromLatin1(nome));
        // With no decimals the field takes digits alone. Otherwise digits and dots may be followed
        // by one comma and up to the given number of digits: edtQtd, with 4, takes "1.234,5678"
        // but not "1,23456".
        const QString re = casas == 0 ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9.]*(,[0-9]{0,%1})?").arg(casas);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(re), e));
        // The filter is what recalculates the item when a field is left; a value field without it
        // would keep its typed text and leave the totals unchanged.
        e->installEventFilter(this);
    }
    ui->memObsFiscal->installEventFilter(this);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->mseCodFor, ui->mseNumNF, ui->mseCodCondPag, ui->mseCodTrans, ui->mseCodFiscal, ui->mseCFOPItem,
                         ui->dbleReferenciaInterna, ui->dbleCodProFabr, ui->dbleDescricao, ui->dbleCodBarras, ui->mseDtEmissao})
        e->installEventFilter(this);
    // setText emits textChanged but not textEdited, so the handler does not call itself. It also
    // moves the cursor to the end, hence the saved position: a letter typed in the middle of a
    // word leaves the cursor right after that letter.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->dbleReferenciaInterna, ui->dbleCodProFabr, ui->dbleDescricao, ui->dbleCodBarras, ui->mseNumNF,
                         ui->mseSerie, ui->mseSubSerie})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    // One Tab order for the whole window, as the screen reads: the header page (the supplier, its
    // dates, the number and condition, the amounts row by row, the kind and the CFOP), the other two
    // pages, the items (grid or editor), the item buttons and the status line.
    QWidget* ordem[] = {ui->mseCodFor,       ui->dbleNomeFor,      ui->mseDtEmissao,     ui->mseDtEntrada,     ui->mseNumNF,
                        ui->mseSerie,        ui->mseSubSerie,      ui->mseCodCondPag,    ui->dbleDesCondPag,   ui->btnPersonaliza,
                        ui->edtValorItens,   ui->edtDesconto,      ui->edtBICMS,         ui->edtVICMS,         ui->edtBSubTribut,
                        ui->edtVRetido,      ui->edtVFrete,        ui->edtICMSFrete,     ui->cbbFreteInc,      ui->edtBIPI,
                        ui->edtVIPI,         ui->edtIPIEmb,        ui->edtVSeguro,       ui->edtDespAce,       ui->edtTotalNota,
                        ui->edtValorIsento,  ui->edtValorOutros,   ui->cbbTipoNF,        ui->cbbModelo,        ui->mseCodFiscal,
                        ui->dbleDesNat,      ui->ckbFreteBCICMS,   ui->ckbSeguroBCICMS,  ui->ckbDespAceBCICMS, ui->ckbFreteBCIPI,
                        ui->ckbSeguroBCIPI,  ui->ckbDespAceBCIPI,  ui->mseCodTrans,      ui->dbleNomeTrans,    ui->edtPIS,
                        ui->edtCofins,       ui->edtOutrosAcrescimos, ui->edtChaveNFe,   ui->btnChaveXML,      ui->cbbClasseEletrica,
                        ui->cbbLigacaoEletrica, ui->cbbGrupoTensao, ui->memObsFiscal,    ui->grdReferenciadas, ui->btnIncluirNFe,
                        ui->btnExcluirNFe,   ui->stgItens,
                        ui->dbleReferenciaInterna, ui->dbleCodProFabr, ui->dbleDescricao, ui->dbleCodBarras, ui->edtClassFiscal,
                        ui->cbbOrigem,       ui->cbbTributacao,    ui->mseCFOPItem,      ui->edtDesNatItem,    ui->edtQtd,
                        ui->edtQtdEmb,       ui->edtValUnit,       ui->edtPerDesc,       ui->edtVlrDesc,       ui->edtVlrItem,
                        ui->edtPerICMS,      ui->edtBaseICMS,      ui->edtVlrICMS,       ui->edtPerIPI,        ui->edtVlrIPI,
                        ui->edtMVA,          ui->edtBaseST,        ui->edtValorST,       ui->edtVlrFrete,      ui->edtVlrOutrasDesp,
                        ui->edtVlrSeguro,    ui->edtTotalItem,     ui->cbbAltPreCusto,   ui->cbbAltEstoque,
                        ui->btnIncluirItem,  ui->btnAlterarItem,   ui->btnExcluirItem,   ui->btnConfirmarItem, ui->btnCancelarItem,
                        ui->btnAlternar,     ui->btnAnterior,      ui->btnProximo,       ui->btnConfirmar,     ui->btnLimpar,
                        ui->btnIncluir,      ui->btnAlterar,       ui->btnExcluir,       ui->btnPesquisar,     ui->btnListar,
                        ui->btnImprimir,     ui->btnFechaNota,     ui->btnXML,           ui->btnFechamentoDif, ui->btnAtualizarPV,
                        ui->btnSair};
    // Chains each widget to the one before it in the array. A new field has to be entered at its
    // place in the array, otherwise it keeps the position it got when the form was built.
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    // "Tipo" only shows how the invoice came in.
    ui->cbbTipo->setFocusPolicy(Qt::NoFocus);
    // The percentage is filled from the product by the program and cannot be focused, but
    // CamposItem still hands it to the calculation.
    ui->edtPerReducao->setFocusPolicy(Qt::NoFocus);
    // The editor's fields keep a readable width when the window is narrow; the long texts give way.
    for (QWidget* w : ui->pagEditor->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->minimumWidth() == 0) w->setMinimumWidth(88);
    // The fields stay together under the item's number; the room left goes below them.
    ui->layEditor->setRowStretch(ui->layEditor->rowCount(), 1);
    // These fields show what the program reads or adds up; keeping them out of the focus order
    // lets Enter and Tab go from one typed field to the next.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtUnidade, ui->edtEstoqueAtual, ui->edtPrCusto, ui->edtMargem, ui->mseCodPedCompra, ui->mseNomeVen,
                         ui->edtTotalItens})
        e->setFocusPolicy(Qt::NoFocus);
}

void TfrmNotaFiscal::ConfiguraLookups() {
    const QSqlDatabase db = zcnOrvalis();
    // Common settings of the simple look-ups: `campo` is the column searched and sorted by,
    // `retorno` the column that gives the code, and `companheiro` the object name of the field
    // beside it. The classification passes "" because its own field holds the code. The connection
    // is handed over only if the database is open when the window is built.
    auto prepara = [&](TDBZLookUpEdit* e, const char* tabela, const char* campo, const char* retorno, const char* companheiro,
                       const QString& titulo) {
        e->setTableName(QString::fromLatin1(tabela));
        e->setLookUpField(QString::fromLatin1(campo));
        e->setListFields({QString::fromLatin1(campo), QString::fromLatin1(retorno)});
        e->setReturnField(QString::fromLatin1(retorno));
        e->setSortField(QString::fromLatin1(campo));
        e->setEditName(QString::fromLatin1(companheiro));
        e->setLookUpWindowCaption(titulo);
        e->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
        if (db.isOpen()) e->setZConection(db);
    };
    // Suppliers by the beginning of the name or of the trade name, with where they are.
    ConfiguraBuscaFornecedor(ui->dbleNomeFor, ui->mseCodFor, QStringLiteral("Fornecedores"),
                             QStringLiteral("f.CodFor, f.NomeFor, f.NomeFantFor, f.CnpjFor, f.EndFor, f.NumEndFor, f.ComplEndFor,"
                                            " f.BairroFor, c.DescCidade, f.CodUF, f.Inativo"),
                             QStringLiteral("Fornecedores f left join Cidades c on c.CodCidade = f.CodCidade"));
    // The titles follow the selected columns one to one, eleven of each; a column added to the
    // statement above needs its title at the same position.
    ui->dbleNomeFor->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome fantasia"), QStringLiteral("CNPJ"),
                                   QStringLiteral("Endereço"), QStringLiteral("Número"), QStringLiteral("Complemento"),
                                   QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Inativo")});
    ui->dbleNomeFor->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    ui->dbleNomeFor->setLookUpWindowWidth(760);
    prepara(ui->dbleDesCondPag, "CondPag", "DesCondPag", "CodCondPag", "mseCodCondPag", QStringLiteral("Condições de pagamento"));
    prepara(ui->dbleNomeTrans, "Transportadoras", "NomeTrans", "CodTrans", "mseCodTrans", QStringLiteral("Transportadoras"));
    prepara(ui->dbleDesNat, "NatOper", "DesNat", "CodFiscal", "mseCodFiscal", QStringLiteral("CFOP"));
    prepara(ui->edtDesNatItem, "NatOper", "DesNat", "CodFiscal", "mseCFOPItem", QStringLiteral("CFOP do item"));
    // The classification typed or chosen is the field itself.
    prepara(ui->edtClassFiscal, "ClassFiscal", "ClassFiscal", "ClassFiscal", "", QStringLiteral("Classificação fiscal"));
    // Replaces the list that prepara has just set, which for this look-up would name the same
    // column twice; it must therefore come after that call.
    ui->edtClassFiscal->setListFields({QStringLiteral("ClassFiscal"), QStringLiteral("DescClass")});
    ui->edtClassFiscal->setColTitles({QStringLiteral("Classificação"), QStringLiteral("Descrição")});
    ui->edtClassFiscal->setMessageNotFound(kMsgClassificacaoNaoEncontrada);
    ui->edtClassFiscal->setLookUpWindowWidth(560);
    for (TDBZLookUpEdit* l : {ui->dbleDesCondPag, ui->dbleNomeTrans, ui->dbleDesNat, ui->edtDesNatItem})
        l->setColTitles({QStringLiteral("Descrição"), QStringLiteral("Código")});
    // Only the conditions for entries and the fiscal operations for purchases are offered.
    auto restringe = [](const QString& condicao) {
        // The condition becomes the third piece of the statement when there are at least two:
        // [select, where, order] turns into [select, where, condition, order]. It begins with "
        // and ", so it depends on a where clause in front of it. It is captured by value because
        // the handler lives on after restringe has returned.
        return [condicao](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
            if (linhas.size() >= 2) linhas.insert(2, condicao);
            else linhas << condicao;
        };
    };
    ui->dbleDesCondPag->OnSendQuery = restringe(QStringLiteral(" and Aplicacao in ('E', 'A') "));
    ui->dbleDesNat->OnSendQuery = restringe(QStringLiteral(" and Compras = 'S' "));
    ui->edtDesNatItem->OnSendQuery = restringe(QStringLiteral(" and Compras = 'S' "));
    ui->dbleNomeFor->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString& nome, QString& codigo) {
        // A refused supplier (inactive in a new invoice) leaves both fields empty.
        const auto c = Inteiro(codigo);
        if (!c || !AplicaFornecedor(*c)) nome.clear(), codigo.clear();
    };
    // A payment condition and a personalised schedule exclude each other: choosing the condition
    // drops the instalments, as CondicaoDigitada does for a typed code, and btnPersonalizaClick
    // clears the condition in turn.
    ui->dbleDesCondPag->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        m_parcelas.clear();
        ui->lblPersonalizado->hide();
    };
    // The code is written to its field first, because CFOPDigitado works from that text. Its
    // argument allows the question about changing the items as well.
    ui->dbleDesNat->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->mseCodFiscal->setText(codigo);
        CFOPDigitado(true);
    };
    for (TDBZLookUpEdit* l : {ui->dbleNomeFor, ui->dbleDesCondPag, ui->dbleNomeTrans, ui->dbleDesNat, ui->edtDesNatItem, ui->edtClassFiscal}) {
        l->installEventFilter(this);
        connect(l, &QLineEdit::textEdited, l, [l](const QString& t) {
            const int pos = l->cursorPosition();
            l->setText(t.toUpper());
            l->setCursorPosition(pos);
        });
    }
}

// Where the focus goes once a look-up has its row: as after the code found.
void TfrmNotaFiscal::DepoisDaEscolha(TDBZLookUpEdit* l) {
    if (l == ui->dbleNomeFor) {
        // A refused supplier leaves the code empty and the focus where it is. The issue date is
        // disabled in the simplified entry and while no invoice is open for editing; the number is
        // the next field then.
        if (!ui->mseCodFor->text().trimmed().isEmpty()) Foca(ui->mseDtEmissao->isEnabled() ? ui->mseDtEmissao : ui->mseNumNF);
    } else if (l == ui->dbleDesCondPag) {
        Foca(ui->edtValorItens);
    } else if (l == ui->dbleNomeTrans) {
        // The header page has to be in front before the focus is given, because a field on a
        // hidden page cannot take it.
        ui->pgcNota->setCurrentWidget(ui->tabNF);
        Foca(ui->mseCodFiscal);
    } else if (l == ui->edtDesNatItem) {
        Foca(ui->edtQtd);
    } else if (l == ui->edtClassFiscal) {
        ui->cbbOrigem->setFocus();
    }
    // The invoice's CFOP keeps the focus, as after its code.
}

void TfrmNotaFiscal::CodigoDeixado(QLineEdit* campo) {
    // Checks a code that was left with Tab, without moving the focus on, since Tab has already
    // done so. m_deixandoCodigo stops the check from starting again inside itself: the message
    // shown below moves the focus and produces further focus events. An empty, disabled or
    // read-only field has nothing to check.
    if (m_deixandoCodigo || !isVisible() || !campo->isEnabled() || campo->isReadOnly() || campo->text().trimmed().isEmpty()) return;
    QWidget* foco = QApplication::focusWidget();
    // When the focus went to another window, such as the list of a look-up or a message, the user
    // has not really gone on to another field.
    if (foco && foco->window() != window()) return;
    m_deixandoCodigo = true;
    const auto fim = qScopeGuard([this] { m_deixandoCodigo = false; });
    bool ok = true;
    try {
        // The two item fields are checked only while an item is being edited; in the viewing state
        // and for fields that are not codes, nothing happens.
        if (campo == ui->mseCodFor) ok = FornecedorDigitado(false);
        else if (campo == ui->mseCodCondPag) ok = CondicaoDigitada(false);
        else if (campo == ui->mseCodTrans) ok = TransportadoraDigitada(false);
        else if (campo == ui->mseCodFiscal) ok = CFOPDigitado(true);
        else if (campo == ui->mseCFOPItem && !m_modoItem.isEmpty()) ok = CFOPItemDigitado(false);
        else if (campo == ui->edtClassFiscal && !m_modoItem.isEmpty()) ok = ClassFiscalDigitada(false);
        else return;
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        ok = false;
    }
    if (ok) return;
    // The message said why; the field keeps the focus once the key that left it is over.
    QPointer<QLineEdit> p(campo);
    // The QPointer turns null if the field is destroyed before the timer fires, and a field hidden
    // or disabled meanwhile is left alone.
    QTimer::singleShot(0, this, [p] {
        if (!p || !p->isVisible() || !p->isEnabled()) return;
        p->setFocus();
        p->selectAll();
    });
}

// The list of a look-up (F4, or Enter on its text): true when a row was chosen.
bool TfrmNotaFiscal::AbreLista(TDBZLookUpEdit* l, bool todos) {
    const QString antes = l->text();
    // An empty text makes the look-up list everything; the typed text is kept in `antes` and put
    // back below if nothing was chosen.
    if (todos) l->setText(QString());
    l->setAlwaysShowWindow(todos);
    // Puts the option back on every way out, including an exception from the look-up, so that the
    // next search by text does not inherit it.
    const auto volta = qScopeGuard([l] { l->setAlwaysShowWindow(false); });
    l->ExecuteLookUp();
    // The text is tested too because an OnSelect handler may refuse the row: for an inactive
    // supplier it clears both fields, and that must not count as a choice.
    const bool escolheu = l->Found() && !l->Aborted() && !l->text().trimmed().isEmpty();
    if (!escolheu && todos) l->setText(antes);
    // The list was a window of its own: the typing goes on here.
    activateWindow();
    l->setFocus();
    return escolheu;
}

void TfrmNotaFiscal::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The set-up below runs on the first show alone. Later show events, for instance after the
    // window was hidden, keep the invoice on the screen.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    try {
        // The position of a control in this list is what ties it to a right, so nullptr holds a
        // place and must not be removed. btnFechamentoDif is the eighth entry, and
        // btnFechamentoDifClick asks for "PE8"; the fourth place is empty, and TrataTipoNF tests
        // "PE4" on its own.
        AplicaPermissoes(kModulo, this,
                         {ui->btnFechaNota, m_menAlterarFechada, ui->btnPersonaliza, nullptr, m_menReabrir, nullptr,
                          ui->btnAtualizarPV, ui->btnFechamentoDif});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // These two settings are read once for the life of the window; the other ones are read at the
    // moment they are needed.
    m_validacaoNF = Config("VALIDACAONF") == QLatin1String("S");
    m_geraRelEntrada = Config("GERARELENTRADA").startsWith(QLatin1Char('S'));
    m_altEstoqueProposto = 0;
    m_fechada = m_reaberta = false;
    ui->lblModo->clear();
    ui->lblStatus->clear();
    ui->lblPersonalizado->hide();
    ui->lblF2->hide();
    // The window starts empty and closed, with Modo still unset. Nothing can be typed until one of
    // the mode buttons runs DefineModo.
    LimpaNota();
    HabilitaChave(false);
    HabilitaCabecalho(false);
    EditaItemNota(false);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnFechaNota, ui->btnPersonaliza, ui->btnConfirmar, ui->btnImprimir, ui->btnXML})
        w->setEnabled(false);
    m_menFecharNota->setEnabled(false);
    m_menReabrir->setEnabled(false);
    m_menAlterarFechada->setEnabled(false);
    CabeNaTela(this);
}

void TfrmNotaFiscal::closeEvent(QCloseEvent* e) {
    // An item being edited is dropped without a question. With m_modoItem empty, the focus events
    // that come with closing no longer recalculate it.
    if (m_modoItem.size() && ui->stkPrincipal->currentWidget() == ui->pagNota) m_modoItem.clear();
    LiberaProdutos();
    QWidget::closeEvent(e);
}

// A control denied by the user's rights stays disabled.
void TfrmNotaFiscal::Habilita(QWidget* w, bool h) const { w->setEnabled(h && Tag(w) != kTagNegado); }

// An empty or unreadable code becomes 0. Where that difference matters the text itself is tested
// with Inteiro, as NumeroDigitado does before building its search.
int TfrmNotaFiscal::CodFor() const { return Inteiro(ui->mseCodFor->text()).value_or(0); }
QString TfrmNotaFiscal::NumNF() const { return ui->mseNumNF->text().trimmed(); }

// ---- Modes -----------------------------------------------------------------------------------------

void TfrmNotaFiscal::DefineModo(const QString& modo) {
    // The clearing happens under the old Modo on purpose: HabilitaCabecalho touches the closing
    // button in modes "I" and "A" only. Going from "A" to "P", it switches the button off here;
    // with Modo already "P" the button would stay usable.
    LimpaNota();
    HabilitaChave(false);
    HabilitaCabecalho(false);
    Modo = modo;
    // Keeps the mode the user picked. Modo itself changes from "I" to "A" once the header is
    // stored, and btnLimparClick uses this copy to return to insertion.
    m_ultimoModo = modo;
    ui->lblModo->setText(PalavraModo(modo));
    m_fechada = m_reaberta = false;
    // No stored invoice has been seen yet; CarregaNota fills this with the status read, and
    // GravaNota with "N" after an insertion.
    m_statusVisto.clear();
    ui->lblStatus->clear();
    ui->lblReaberta->hide();
    HabilitaChave(true);
    // A search writes nothing, so there is nothing to confirm.
    ui->btnConfirmar->setEnabled(modo != QLatin1String("P"));
    // A new invoice has its header open at once. In the other modes just the supplier and number
    // are open here, and AjustaModo opens the rest after the invoice has been loaded.
    if (modo == QLatin1String("I")) {
        HabilitaCabecalho(true);
        ui->mseDtEntrada->setText(QDate::currentDate().toString(kFormatoData));
        ui->btnImprimir->setEnabled(false);
        ui->btnXML->setEnabled(true);
        ui->lblF2->show();
        ui->cbbTipo->setCurrentIndex(0);
        // Position 0 of this combo means that the freight is included, as CabecalhoDigitado reads
        // it; a new invoice starts with 1, not included.
        ui->cbbFreteInc->setCurrentIndex(1);
        if (EntradaSimplificada) {
            for (QWidget* w : std::initializer_list<QWidget*>{ui->mseSerie, ui->mseSubSerie, ui->mseDtEmissao, ui->mseDtEntrada})
                w->setEnabled(false);
        }
    } else {
        ui->btnImprimir->setEnabled(modo != QLatin1String("E"));
        ui->btnXML->setEnabled(false);
    }
    TrataTipoNF();
    ui->mseCodFor->setFocus();
}

void TfrmNotaFiscal::btnIncluirClick() { DefineModo(QStringLiteral("I")); }
void TfrmNotaFiscal::btnAlterarClick() { DefineModo(QStringLiteral("A")); }
void TfrmNotaFiscal::btnExcluirClick() { DefineModo(QStringLiteral("E")); }
void TfrmNotaFiscal::btnPesquisarClick() { DefineModo(QStringLiteral("P")); }

void TfrmNotaFiscal::btnListarClick() {
    const auto r = EscolheLinha(
        this, QStringLiteral("Listagem de Notas Fiscais de Entrada"),
        QStringLiteral("Select n.CodFor, f.NomeFor, n.NumNF, n.Serie, o.CodFiscal, o.DesNat, n.DtEmissao, n.DtEntrada, n.Status,"
                       " n.TotalNota, n.VFrete, f.OptanteSimples,"
                       " Case n.Modelo When 0 Then 'NF' When 1 Then 'NFE' Else 'Outros' End "
                       "from NF n join Fornecedores f on f.CodFor = n.CodFor left join NatOper o on o.CodNat = n.CodNat "
                       "Order by n.DtEmissao Desc"),
        {},
        {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nº Nota"), QStringLiteral("Série"),
         QStringLiteral("CFOP"), QStringLiteral("Descrição"), QStringLiteral("Emissão"), QStringLiteral("Entrada"),
         QStringLiteral("Status"), QStringLiteral("Total"), QStringLiteral("Frete"), QStringLiteral("Simples"), QStringLiteral("Modelo")});
    if (!r) return;
    // Only supplier and number are filled in. The invoice itself loads when Enter is pressed in
    // the number, which runs NumeroDigitado in the modes other than "I"; hence the focus there.
    ui->mseCodFor->setText(r->value(0).toString());
    ui->dbleNomeFor->setText(r->value(1).toString());
    ui->mseNumNF->setText(r->value(2).toString().trimmed());
    ui->mseNumNF->setFocus();
}

// Supplier and number identify the invoice, and CodFor() and NumNF() read them from these fields
// at each call. Once an invoice is stored or loaded they are locked, since a changed text would
// send the next write to another invoice.
void TfrmNotaFiscal::HabilitaChave(bool ativo) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodFor, ui->dbleNomeFor, ui->mseNumNF, ui->lblFornecedor, ui->lblNumNF})
        w->setEnabled(ativo);
}

void TfrmNotaFiscal::HabilitaCabecalho(bool ativo) {
    // The simplified entry leaves series, dates, taxes, freight, insurance and carrier closed even
    // when the header is open; amounts of the items, discount, total and CFOP stay available.
    const bool completo = ativo && !EntradaSimplificada;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseSerie, ui->mseSubSerie, ui->mseDtEmissao, ui->mseDtEntrada, ui->edtBICMS,
                       ui->edtVICMS, ui->edtBSubTribut, ui->edtVRetido, ui->edtVFrete, ui->edtICMSFrete, ui->cbbFreteInc,
                       ui->edtBIPI, ui->edtVIPI, ui->edtIPIEmb, ui->edtVSeguro, ui->edtValorOutros, ui->edtValorIsento,
                       ui->edtPIS, ui->edtCofins, ui->mseCodTrans, ui->dbleNomeTrans})
        w->setEnabled(completo);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodCondPag, ui->dbleDesCondPag, ui->cbbTipoNF, ui->cbbModelo,
                       ui->cbbClasseEletrica, ui->cbbLigacaoEletrica, ui->cbbGrupoTensao, ui->edtValorItens, ui->edtDesconto,
                       ui->edtChaveNFe, ui->edtDespAce, ui->edtTotalNota, ui->mseCodFiscal, ui->dbleDesNat,
                       ui->edtOutrosAcrescimos, ui->ckbFreteBCICMS, ui->ckbSeguroBCICMS, ui->ckbDespAceBCICMS, ui->ckbFreteBCIPI,
                       ui->ckbSeguroBCIPI, ui->ckbDespAceBCIPI})
        w->setEnabled(ativo);
    ui->memObsFiscal->setReadOnly(!ativo);
    // A first setting, the same for the four buttons; when the header opens, TrataTipoNF refines
    // it below.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnIncluirItem, ui->btnAlterarItem, ui->btnExcluirItem, ui->btnCancelarItem})
        w->setEnabled(ativo);
    Habilita(ui->btnPersonaliza, ativo);
    // In "E" and "P" the closing button is left as it is, because DefineModo has already switched
    // it off when the earlier mode was left.
    if (Modo == QLatin1String("A") || Modo == QLatin1String("I")) {
        Habilita(ui->btnFechaNota, ativo);
        m_menFecharNota->setEnabled(ui->btnFechaNota->isEnabled());
    }
    // The referenced invoice follows the header's buttons.
    ui->btnIncluirNFe->setEnabled(ativo && !m_fechada);
    ui->btnExcluirNFe->setEnabled(ui->btnIncluirNFe->isEnabled() && ui->grdReferenciadas->rowCount() > 0);
    // Comes last because it decides the item buttons from the kind of invoice, the item mode and
    // the rights, overriding the equal setting made above.
    if (ativo) TrataTipoNF();
}

void TfrmNotaFiscal::LimpaNota() {
    ui->pgcNota->setCurrentWidget(ui->tabNF);
    ui->stkItens->setCurrentWidget(ui->pagGrade);
    // The products of the invoice being left are unlocked before its items disappear from the
    // grid.
    LiberaProdutos();
    ui->lblRegime->clear();
    m_regime = TRegimeFornecedor::Normal;
    ui->lblPerReducao->show();
    ui->edtPerReducao->show();
    // edtCodNat goes with the rest: CFOPDigitado compares the new operation with it to know
    // whether the CFOP has changed.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->mseCodFor, ui->dbleNomeFor, ui->mseNumNF, ui->mseSerie, ui->mseSubSerie, ui->mseCodPedCompra,
                         ui->mseNomeVen, ui->mseDtEmissao, ui->mseDtEntrada, ui->mseCodCondPag, ui->dbleDesCondPag,
                         ui->mseCodTrans, ui->dbleNomeTrans, ui->mseCodFiscal, ui->dbleDesNat, ui->edtCodNat, ui->edtChaveNFe})
        e->clear();
    ui->memObsFiscal->clear();
    ui->cbbTipoNF->setCurrentIndex(tnfProduto);
    ui->cbbModelo->setCurrentIndex(mnfNFe);
    for (QComboBox* c : std::initializer_list<QComboBox*>{ui->cbbClasseEletrica, ui->cbbLigacaoEletrica, ui->cbbGrupoTensao}) c->setCurrentIndex(0);
    // No choice at all: the index -1 is read as "not included" by CabecalhoDigitado, which tests
    // for position 0.
    ui->cbbFreteInc->setCurrentIndex(-1);
    for (const char* n : kValoresCabecalho) findChild<QLineEdit*>(QString::fromLatin1(n))->setText(QStringLiteral("0,00"));
    ui->edtTotalItens->setText(QStringLiteral("0,00"));
    for (QCheckBox* c : std::initializer_list<QCheckBox*>{ui->ckbFreteBCICMS, ui->ckbSeguroBCICMS, ui->ckbDespAceBCICMS, ui->ckbFreteBCIPI, ui->ckbSeguroBCIPI,
                         ui->ckbDespAceBCIPI})
        c->setChecked(false);
    ui->cbbTipo->setCurrentIndex(2);
    ui->btnAtualizarPV->hide();
    ui->btnFechamentoDif->setEnabled(false);
    ui->btnChaveXML->setEnabled(false);
    LimpaGrade(ui->stgItens);
    // The one blank row of an empty grid, as in the constructor.
    ui->stgItens->setRowCount(1);
    m_travadosOutros.clear();
    ui->lblPersonalizado->hide();
    ui->lblF2->hide();
    // The instalments belong to the invoice just cleared; left in place they would be taken for
    // the schedule of the next one.
    m_parcelas.clear();
    ui->grdReferenciadas->setRowCount(0);
    if (EntradaSimplificada) {
        // The simplified entry: series "S", today's dates and no taxes.
        ui->mseSerie->setText(QStringLiteral("S"));
        const QString hoje = QDate::currentDate().toString(kFormatoData);
        ui->mseDtEmissao->setText(hoje);
        ui->mseDtEntrada->setText(hoje);
        ui->cbbFreteInc->setCurrentIndex(1);
    }
}

void TfrmNotaFiscal::btnLimparClick() {
    if (!m_modoItem.isEmpty()) btnCancelarItemClick();
    // Saving the header turned Modo into "A", but the user is still entering new invoices: after
    // "I", an item and the closing, the window must be ready for another insertion and not for a
    // change.
    if (m_ultimoModo == QLatin1String("I")) Modo = QStringLiteral("I");
    LimpaNota();
    if (Modo == QLatin1String("I")) {
        HabilitaCabecalho(true);
        ui->mseDtEntrada->setText(QDate::currentDate().toString(kFormatoData));
        ui->cbbTipo->setCurrentIndex(0);
        ui->cbbFreteInc->setCurrentIndex(1);
        ui->lblF2->show();
    } else {
        HabilitaCabecalho(false);
    }
    // Without a mode, supplier and number stay closed as well.
    HabilitaChave(!Modo.isEmpty());
    m_fechada = m_reaberta = false;
    m_statusVisto.clear();
    ui->lblStatus->clear();
    ui->lblReaberta->hide();
    ui->btnConfirmar->setEnabled(!Modo.isEmpty() && Modo != QLatin1String("P"));
    m_menReabrir->setEnabled(false);
    m_menAlterarFechada->setEnabled(false);
    ui->pgcNota->setCurrentWidget(ui->tabNF);
    // Follows the reset of m_fechada, because EditaItemNota and the TrataTipoNF it calls set
    // fields and buttons by that flag.
    EditaItemNota(false);
    // Has an effect only while the closing panel is in front, so it can be called on each
    // clearing.
    MostraFechamentoPainel(false);
    ui->mseCodFor->setFocus();
}

// Decides what can be edited from Modo, m_fechada and the result of CarregaNota, and so has to run
// after it. "P" and "E" close everything. In "A" a loaded open invoice gets its header, a closed
// one a few fields, and an invoice that was not found leaves supplier and number open for another
// try.
void TfrmNotaFiscal::AjustaModo(bool carregada) {
    ui->btnConfirmar->setEnabled(Modo != QLatin1String("P") && !m_fechada);
    if (Modo == QLatin1String("P") || Modo == QLatin1String("E")) {
        HabilitaChave(false);
        HabilitaCabecalho(false);
    } else if (carregada) {
        HabilitaChave(false);
        HabilitaCabecalho(!m_fechada);
        if (m_fechada) {
            // A closed invoice keeps only its carrier, series and fiscal note open to change.
            for (QWidget* w : std::initializer_list<QWidget*>{ui->mseSerie, ui->mseCodTrans, ui->dbleNomeTrans}) w->setEnabled(true);
            ui->memObsFiscal->setReadOnly(false);
        }
    } else {
        HabilitaChave(true);
        HabilitaCabecalho(false);
    }
    TrataTipoNF();
    // Set after HabilitaCabecalho, which may have disabled the field. It stays enabled in each
    // mode, so that the key can be selected and copied, and is made read-only where it must not
    // change.
    ui->edtChaveNFe->setEnabled(true);
    ui->edtChaveNFe->setReadOnly(Modo == QLatin1String("P") || m_fechada);
}

void TfrmNotaFiscal::TrataTipoNF() {
    const int tipo = ui->cbbTipoNF->currentIndex();
    // These two kinds of invoice have items; for the other kinds the item buttons stay off.
    const bool mercadoria = tipo == tnfProduto || tipo == tnfUsoConsumo;
    // The kind combo doubles as the sign that the header is open, since HabilitaCabecalho switches
    // it with the rest. A closed invoice has it disabled, and m_fechada is added so that its items
    // can still be reached.
    const bool ativo = ui->cbbTipoNF->isEnabled() || m_fechada;
    const bool editando = !m_modoItem.isEmpty();
    const bool pe4 = TemAcesso(kModulo, QStringLiteral("PE4"));
    ui->btnIncluirItem->setEnabled(ativo && !editando && !m_fechada && mercadoria);
    // In a closed invoice an item can be changed only with the right "PE4", while adding and
    // deleting are off whatever the rights are. During an item edit the three buttons are off and
    // confirm and cancel are on.
    ui->btnAlterarItem->setEnabled(ativo && !editando && mercadoria && (!m_fechada || pe4));
    ui->btnExcluirItem->setEnabled(ativo && !editando && mercadoria && !m_fechada);
    ui->btnCancelarItem->setEnabled(editando);
    ui->btnConfirmarItem->setEnabled(editando);
    ui->btnAlternar->setEnabled(!editando && mercadoria);
}

// ---- Lookups ---------------------------------------------------------------------------------------

bool TfrmNotaFiscal::AplicaFornecedor(int codigo) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NomeFor, Inativo, RegimeEspecial, OptanteSimples from Fornecedores Where CodFor = ?"),
                             {codigo});
    if (!q.next()) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        ui->dbleNomeFor->clear();
        return false;
    }
    // Refused for new invoices alone: stored invoices of a supplier that became inactive later
    // must still open in the other modes.
    if (Modo == QLatin1String("I") && q.value(1).toString() == QLatin1String("S")) {
        MostraAviso(QStringLiteral("Fornecedor inativo!"));
        ui->mseCodFor->clear();
        ui->dbleNomeFor->clear();
        return false;
    }
    ui->mseCodFor->setText(QString::number(codigo));
    ui->dbleNomeFor->setText(q.value(0).toString().trimmed());
    // The special regime is tested first, so a supplier marked "S" in both columns counts as
    // Especial. RecalculaItem passes m_regime on, so the supplier has to be applied before an item
    // is calculated.
    if (q.value(2).toString() == QLatin1String("S")) {
        m_regime = TRegimeFornecedor::Especial;
        ui->lblRegime->setText(QStringLiteral("REGIME ESPECIAL"));
    } else if (q.value(3).toString() == QLatin1String("S")) {
        m_regime = TRegimeFornecedor::Simples;
        ui->lblRegime->setText(QStringLiteral("SIMPLES NACIONAL"));
    } else {
        m_regime = TRegimeFornecedor::Normal;
        ui->lblRegime->clear();
    }
    // The reduction percentage is not shown for the special regime; the fields are hidden here and
    // shown again by LimpaNota or by a supplier of another regime.
    const bool reducao = m_regime != TRegimeFornecedor::Especial;
    ui->lblPerReducao->setVisible(reducao);
    ui->edtPerReducao->setVisible(reducao);
    return true;
}

bool TfrmNotaFiscal::FornecedorDigitado(bool moveFoco) {
    const auto c = Inteiro(ui->mseCodFor->text());
    // False without a message: for an empty code the caller lets Enter go on to the next field,
    // whereas a code that was refused holds the focus.
    if (!c) {
        ui->dbleNomeFor->clear();
        return false;
    }
    if (!AplicaFornecedor(*c)) return false;
    if (moveFoco) Foca(ui->mseDtEmissao->isEnabled() ? ui->mseDtEmissao : ui->mseNumNF);
    return true;
}

bool TfrmNotaFiscal::CondicaoDigitada(bool moveFoco) {
    const auto c = Inteiro(ui->mseCodCondPag->text());
    // Uses the same restriction as the look-up list, so a condition that is not for entries counts
    // as not found even if its code exists.
    const QVariant d = c ? ValorSQL(QStringLiteral("Select DesCondPag from CondPag Where CodCondPag = ? and Aplicacao in ('E', 'A')"), {*c})
                         : QVariant();
    if (!d.isValid()) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        ui->dbleDesCondPag->clear();
        return false;
    }
    ui->dbleDesCondPag->setText(d.toString().trimmed());
    m_parcelas.clear();
    ui->lblPersonalizado->hide();
    if (moveFoco) Foca(ui->edtValorItens);
    return true;
}

bool TfrmNotaFiscal::TransportadoraDigitada(bool moveFoco) {
    const auto c = Inteiro(ui->mseCodTrans->text());
    // An unreadable code skips the statement: the invalid QVariant takes the same path as a code
    // with no row.
    const QVariant d = c ? ValorSQL(QStringLiteral("Select NomeTrans from Transportadoras Where CodTrans = ?"), {*c}) : QVariant();
    if (!d.isValid()) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        ui->dbleNomeTrans->clear();
        return false;
    }
    ui->dbleNomeTrans->setText(d.toString().trimmed());
    if (moveFoco) {
        // The carrier's page is left for the invoice's fiscal operation.
        ui->pgcNota->setCurrentWidget(ui->tabNF);
        Foca(ui->mseCodFiscal);
    }
    return true;
}

bool TfrmNotaFiscal::CFOPItemDigitado(bool moveFoco) {
    // The field holds the CFOP, but items and header store CodNat. CodNatCompra makes the
    // conversion, and btnConfirmarItemClick repeats it, because the text may change after this
    // check.
    const auto n = CodNatCompra(ui->mseCFOPItem->text());
    if (!n) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        ui->edtDesNatItem->clear();
        return false;
    }
    ui->edtDesNatItem->setText(ValorSQL(QStringLiteral("Select DesNat from NatOper Where CodNat = ?"), {*n}).toString().trimmed());
    // Two fields on: past the description.
    if (moveFoco) Foca(ui->edtQtd);
    return true;
}

// A classification typed whole is taken; part of one lists those it begins with.
bool TfrmNotaFiscal::ClassFiscalDigitada(bool lista) {
    QString t = ui->edtClassFiscal->text().trimmed();
    // The code is kept without dots, so "1234.56.78" becomes "12345678" before it is searched and
    // before it is shown again.
    t.remove(QLatin1Char('.'));
    // An empty classification is accepted; an item does not need one.
    if (t.isEmpty()) {
        ui->edtClassFiscal->clear();
        return true;
    }
    ui->edtClassFiscal->setText(t);
    if (ExisteClassificacaoFiscal(t)) return true;
    // Leaving the field by Tab gives a message only. Enter passes true and opens the list of
    // classifications that begin with the text.
    if (!lista) {
        MostraAviso(kMsgClassificacaoNaoEncontrada);
        return false;
    }
    return AbreLista(ui->edtClassFiscal, false);
}

bool TfrmNotaFiscal::CFOPDigitado(bool pergunta) {
    const auto codNat = CodNatCompra(ui->mseCodFiscal->text());
    if (!codNat) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        ui->dbleDesNat->clear();
        ui->edtCodNat->clear();
        return false;
    }
    ui->dbleDesNat->setText(ValorSQL(QStringLiteral("Select DesNat from NatOper Where CodNat = ?"), {*codNat}).toString().trimmed());
    // Compared before the field below is overwritten. Because edtCodNat keeps the last operation,
    // confirming the same CFOP twice, by Enter and then by Tab, does not ask the question again.
    const bool mudou = ui->edtCodNat->text() != QString::number(*codNat);
    ui->edtCodNat->setText(QString::number(*codNat));
    // The question needs a changed operation, an open invoice and at least one item in the grid.
    // If the answer is no, the items keep their own CFOP, also when the header is saved later.
    if (pergunta && mudou && !m_fechada && NumItemDaLinha(0) != 0 &&
        Confirma(QStringLiteral("Deseja mudar o CFOP de todos os itens para o CFOP selecionado?"))) {
        try {
            TCamposNF c;
            c.insert(QStringLiteral("CODNAT"), *codNat);
            // Runs through the grid up to its blank row and sends a map that holds CODNAT alone,
            // so the call carries no other value of the item.
            for (int i = 0; NumItemDaLinha(i) != 0; ++i) GravaItemNota(CodFor(), NumNF(), m_statusVisto, NumItemDaLinha(i), c);
        } catch (const EOrvalis& x) {
            MostraErro(x.Mensagem());
        }
    }
    return true;
}

// The invoice chosen by supplier and number (or either), loaded.
bool TfrmNotaFiscal::EscolheNota(const QString& sql, const QVariantList& valores, const QString& titulo) {
    // The statement must give number, issue, entry, status, supplier code, supplier name and, as a
    // seventh column without a title, UsuFechDif, because the lines below read the record by
    // position.
    const auto r = EscolheLinha(this, titulo, sql, valores,
                                {QStringLiteral("Nº Nota"), QStringLiteral("Emissão"), QStringLiteral("Entrada"), QStringLiteral("Status"),
                                 QStringLiteral("Código"), QStringLiteral("Fornecedor")});
    if (!r) {
        MostraInformacao(QStringLiteral("Nota fiscal não cadastrada!"));
        return false;
    }
    // Supplier and number go into their fields before CarregaNota, which takes its key from them.
    ui->mseCodFor->setText(r->value(4).toString());
    ui->dbleNomeFor->setText(r->value(5).toString().trimmed());
    ui->mseNumNF->setText(r->value(0).toString().trimmed());
    const bool carregada = CarregaNota();
    AjustaModo(carregada);
    if (carregada) {
        ui->btnAtualizarPV->setVisible(Tag(ui->btnAtualizarPV) != kTagNegado && m_fechada);
        // Authorising differences is offered for an invoice that is not closed, has no user in
        // UsuFechDif yet, and only where the setting FECHARENTDIF is "N". Habilita also keeps the
        // button off for a user without the right.
        Habilita(ui->btnFechamentoDif, r->value(3).toString() != QLatin1String("S") && r->value(6).isNull() &&
                                           Config("FECHARENTDIF") == QLatin1String("N"));
        // The key can be taken from a file afterwards when a closed invoice was stored without
        // one.
        ui->btnChaveXML->setEnabled(m_fechada && ui->edtChaveNFe->text().trimmed().isEmpty());
    }
    return carregada;
}

bool TfrmNotaFiscal::NumeroDigitado() {
    // In an insertion the number is a new one: eventFilter checks it when the field is left, and
    // there is nothing to load.
    if (Modo == QLatin1String("I") || Modo.isEmpty()) return false;
    if (!ui->mseCodFor->text().trimmed().isEmpty() && !Inteiro(ui->mseCodFor->text())) {
        MostraAviso(QStringLiteral("O fornecedor informado é inválido!"));
        ui->mseCodFor->setFocus();
        return false;
    }
    if (ui->mseCodFor->text().trimmed().isEmpty() && NumNF().isEmpty()) {
        MostraAviso(QStringLiteral("O fornecedor ou o nº da NF deve ser informado!"));
        ui->mseCodFor->setFocus();
        return false;
    }
    // "Where 1 = 1" lets each condition be appended with " and ", whichever of them is there.
    // Supplier 12 with number 345 uses both; number 345 alone finds that number for all suppliers,
    // the newest first, and EscolheLinha then asks which one. The typed values are bound, not
    // written into the text.
    QString sql = QStringLiteral("Select n.NumNF, n.DtEmissao, n.DtEntrada, n.Status, n.CodFor, f.NomeFor, n.UsuFechDif "
                                 "from NF n join Fornecedores f on f.CodFor = n.CodFor Where 1 = 1");
    QVariantList v;
    if (const auto c = Inteiro(ui->mseCodFor->text())) {
        sql += QStringLiteral(" and n.CodFor = ?");
        v << *c;
    }
    if (!NumNF().isEmpty()) {
        sql += QStringLiteral(" and n.NumNF = ?");
        v << NumNF();
    }
    sql += QStringLiteral(" Order by n.DtEmissao Desc");
    return EscolheNota(sql, v, QStringLiteral("Notas fiscais de entrada"));
}

bool TfrmNotaFiscal::VerificaNotaExistente() {
    // Puts the trimmed number back into the field, so that what is checked, shown and stored is
    // the same text.
    ui->mseNumNF->setText(NumNF());
    // The orv:: prefix is needed: inside the class the plain name means this method and not the
    // function that does the search.
    const TNotasExistentes e = orv::VerificaNotaExistente(CodFor(), NumNF());
    if (e.Pecas.isEmpty()) return true;
    const QString texto = QStringLiteral("A nota referente ao XML informado já foi cadastrada!\r\r") + e.Pecas.join(QString()) +
                          QStringLiteral("\r\r");
    if (e.NumeroComZero.isEmpty()) {
        // A number of 10 characters cannot take one more zero.
        MostraAviso(texto + QStringLiteral("O número não pode receber um zero à esquerda: ele já tem 10 caracteres."));
        ui->mseNumNF->clear();
        ui->mseNumNF->setFocus();
        return false;
    }
    // A refusal clears the window, so a caller must not go on with the old fields; ImportaXML
    // stops at false.
    if (!Confirma(texto + QStringLiteral("Deseja inserir nova nota com zero à esquerda?"))) {
        btnLimparClick();
        return false;
    }
    // The changed number is only put into the field. Callers that kept the old text have to read
    // it again with NumNF().
    ui->mseNumNF->setText(e.NumeroComZero);
    return true;
}

// ---- Header ----------------------------------------------------------------------------------------

TNotaDigitada TfrmNotaFiscal::Digitada() const {
    TNotaDigitada n;
    n.Modo = Modo;
    n.Fechada = m_fechada;
    n.Personalizado = !m_parcelas.isEmpty();
    double soma = 0;
    // Rounded to four decimals at each step so that binary remainders do not pile up, then written
    // with two: 33.33, 33.33 and 33.34 give a sum of 100.00.
    for (const auto& p : m_parcelas) soma = Arredonda(soma + p.vlrParcela, 4);
    n.SomaParcelas = FormataFloat(QStringLiteral("#0.00"), soma);
    // The fields go as typed texts and not as numbers, which leaves it to the validation to tell
    // an empty field from a zero.
    n.CodFor = ui->mseCodFor->text();
    n.NumNF = NumNF();
    n.Serie = ui->mseSerie->text();
    n.SubSerie = ui->mseSubSerie->text();
    n.DtEmissao = TextoDataEdit(ui->mseDtEmissao);
    n.DtEntrada = TextoDataEdit(ui->mseDtEntrada);
    n.CodCondPag = ui->mseCodCondPag->text();
    n.CodTrans = ui->mseCodTrans->text();
    n.CodFiscal = ui->mseCodFiscal->text();
    n.ChaveNFe = ui->edtChaveNFe->text();
    n.TipoNF = ui->cbbTipoNF->currentIndex();
    n.Modelo = ui->cbbModelo->currentIndex();
    n.ValorItens = ui->edtValorItens->text();
    n.TotalNota = ui->edtTotalNota->text();
    return n;
}

TCabecalhoNotaDigitado TfrmNotaFiscal::CabecalhoDigitado() const {
    TCabecalhoNotaDigitado c;
    c.Nota = Digitada();
    // Looked up from the CFOP on the screen and not taken from edtCodNat, so a code that was typed
    // but not confirmed with Enter still counts.
    c.CodNat = CodNatCompra(ui->mseCodFiscal->text());
    c.Desconto = ui->edtDesconto->text(), c.BICMS = ui->edtBICMS->text(), c.VICMS = ui->edtVICMS->text();
    c.ICMSFrete = ui->edtICMSFrete->text(), c.BSubTribut = ui->edtBSubTribut->text(), c.VRetido = ui->edtVRetido->text();
    c.BIPI = ui->edtBIPI->text(), c.VIPI = ui->edtVIPI->text(), c.IPIEmb = ui->edtIPIEmb->text();
    c.VFrete = ui->edtVFrete->text(), c.VSeguro = ui->edtVSeguro->text(), c.DespAce = ui->edtDespAce->text();
    c.ValorOutros = ui->edtValorOutros->text(), c.ValorIsento = ui->edtValorIsento->text();
    c.PIS = ui->edtPIS->text(), c.Cofins = ui->edtCofins->text(), c.OutrosAcrescimos = ui->edtOutrosAcrescimos->text();
    // Position 0 means included; 1 and an empty choice (-1) both give false.
    c.FreteInc = ui->cbbFreteInc->currentIndex() == 0;
    c.FreteBCICMS = ui->ckbFreteBCICMS->isChecked(), c.SeguroBCICMS = ui->ckbSeguroBCICMS->isChecked();
    c.DespAceBCICMS = ui->ckbDespAceBCICMS->isChecked(), c.FreteBCIPI = ui->ckbFreteBCIPI->isChecked();
    c.SeguroBCIPI = ui->ckbSeguroBCIPI->isChecked(), c.DespAceBCIPI = ui->ckbDespAceBCIPI->isChecked();
    // An empty choice has the index -1, which is stored as 0 like the first entry.
    c.ClasseEletrica = std::max(0, ui->cbbClasseEletrica->currentIndex());
    c.LigacaoEletrica = std::max(0, ui->cbbLigacaoEletrica->currentIndex());
    c.GrupoTensao = std::max(0, ui->cbbGrupoTensao->currentIndex());
    c.ObsFiscal = ui->memObsFiscal->toPlainText();
    return c;
}

bool TfrmNotaFiscal::Recusa(const std::optional<TRecusaNota>& r) {
    // True means refused, the reverse of the validating methods that call it; no refusal gives
    // false and shows nothing.
    if (!r) return false;
    MostraAviso(r->Mensagem);
    // When the refusal concerns the schedule there is no field to focus, so its dialog opens at
    // once.
    if (r->Campo == QLatin1String("btnPersonaliza")) {
        btnPersonalizaClick();
        return true;
    }
    if (QWidget* w = findChild<QWidget*>(r->Campo)) {
        // Walks up through the parents to learn whether the field sits on tabOutras, and brings
        // that page forward first, as a field on a hidden page cannot take the focus. ValidaNota
        // has put tabNF in front, so its own fields need nothing.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == ui->tabOutras) ui->pgcNota->setCurrentWidget(ui->tabOutras);
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
    return true;
}

bool TfrmNotaFiscal::ValidaNota() {
    ui->pgcNota->setCurrentWidget(ui->tabNF);
    // Values in the item editor are not stored yet and would be lost, because confirming the
    // header clears the window.
    if (!m_modoItem.isEmpty()) {
        MostraAviso(QStringLiteral("Confirme a edição do produto antes de salvar!"));
        return false;
    }
    try {
        return !Recusa(orv::ValidaNota(Digitada()));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
}

bool TfrmNotaFiscal::ValidaSerieNota() {
    try {
        // Runs in the closing only, and there only if m_validacaoNF is set. The last argument
        // comes from a setting of its own, VALIDANFLETRA.
        if (const auto m = orv::ValidaSerieNota(CodFor(), NumNF(), ui->mseSerie->text(), Config("VALIDANFLETRA") == QLatin1String("S"))) {
            MostraAviso(*m);
            return false;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    return true;
}

// Writes according to Modo and returns false if nothing was written, whether through an error or a
// declined deletion; the caller then leaves the window as it is. It does not change Modo, so a
// caller that goes on after an insertion has to switch to "A" itself, otherwise the next save
// would insert the same invoice again.
bool TfrmNotaFiscal::GravaNota() {
    try {
        if (Modo == QLatin1String("I")) {
            InsereNota(CodFor(), NumNF(), CamposCabecalho(CabecalhoDigitado()));
            // Set by hand because the invoice is not read back here: the first item can follow at
            // once, and its write is given this status.
            m_statusVisto = QStringLiteral("N");
            m_altEstoqueProposto = std::max(0, ui->cbbAltEstoque->currentIndex());
        } else if (Modo == QLatin1String("A") && m_fechada) {
            // A closed invoice passes on just carrier, series and fiscal note, the fields
            // AjustaModo leaves open. An empty carrier or note goes as a typed null. The note is
            // cut after 2000 characters, so one of 2100 loses its last 100.
            AlteraNotaFechada(CodFor(), NumNF(), Inteiro(ui->mseCodTrans->text()) ? QVariant(*Inteiro(ui->mseCodTrans->text())) : QVariant(QMetaType(QMetaType::Int)),
                              ui->mseSerie->text(), ui->memObsFiscal->toPlainText().trimmed().isEmpty()
                                                        ? QVariant(QMetaType(QMetaType::QString))
                                                        : QVariant(ui->memObsFiscal->toPlainText().left(2000)));
        } else if (Modo == QLatin1String("A")) {
            TCamposNF c = CamposCabecalho(CabecalhoDigitado());
            // The items' fiscal operation changes only when the user asked for it on choosing the CFOP.
            AlteraNotaAberta(CodFor(), NumNF(), c, false);
        } else if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Confirma exclusão da nota?"))) return false;
            // The status seen on loading goes along with the deletion, so it refers to the invoice
            // as the user saw it.
            ExcluiNota(CodFor(), NumNF(), m_statusVisto);
            LiberaProdutos();
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // The two cases are recognised by the text of the message, so the errors must carry
        // exactly these constants. For other errors the typed values stay on the screen.
        if (x.Mensagem() == kMsgNotaJaFechada || x.Mensagem() == kMsgNotaMudou) {
            // What this window showed is no longer what is stored: show the stored invoice.
            if (CarregaNota()) AjustaModo(true);
        }
        return false;
    }
    return true;
}

void TfrmNotaFiscal::btnConfirmarClick() {
    if (!ConfirmaCampoEmEdicao()) return;
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return;
    if (!ValidaNota()) return;
    if (!GravaNota()) return;
    // Reached only after a successful write. A refusal at an earlier step leaves the window
    // untouched, so that the user can correct it and confirm again.
    btnLimparClick();
}

// Reads the invoice named by the supplier and number fields and fills the window, locks included.
// It does not open or close the header: the caller passes its result to AjustaModo for that. If
// the invoice is not found, the message is shown here and the fields keep their contents.
bool TfrmNotaFiscal::CarregaNota() {
    // Left joins, because an invoice without a purchase order, or whose order has no buyer, must
    // still be found.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select n.*, v.NomeVen from NF n left join PedidoDeCompra p on p.CodPedCompra = n.CodPedCompra "
                                            "left join Vendedores v on v.CodVen = p.CodVen Where n.CodFor = ? and n.NumNF = ?"),
                             {CodFor(), NumNF()});
    if (!q.next()) {
        MostraInformacao(QStringLiteral("Nota fiscal não cadastrada!"));
        return false;
    }
    const QSqlRecord r = q.record();
    auto v = [&](const char* c) { return r.value(QString::fromLatin1(c)); };
    // "S" is a closed invoice and "R" a reopened one; another status counts as open. The flags are
    // set before the fields, since the combo changes below already run TrataTipoNF, which reads
    // m_fechada.
    m_statusVisto = v("STATUS").toString();
    m_fechada = m_statusVisto == QLatin1String("S");
    m_reaberta = m_statusVisto == QLatin1String("R");
    ui->lblStatus->setText(m_fechada ? QStringLiteral("FECHADA") : QString());
    ui->lblReaberta->setVisible(m_reaberta);
    // Also sets m_regime, on which the calculation of the items depends.
    AplicaFornecedor(CodFor());
    ui->mseSerie->setText(v("SERIE").toString().trimmed());
    ui->mseSubSerie->setText(v("SUBSERIE").toString().trimmed());
    ui->mseDtEmissao->setText(DataTexto(v("DTEMISSAO")));
    ui->mseDtEntrada->setText(DataTexto(v("DTENTRADA")));
    ui->mseCodPedCompra->setText(v("CODPEDCOMPRA").isNull() ? QString() : v("CODPEDCOMPRA").toString());
    ui->mseNomeVen->setText(v("NOMEVEN").toString().trimmed());
    ui->cbbTipoNF->setCurrentIndex(v("TIPONF").toInt());
    // An invoice stored without a model is shown as NF-e, and one without a TIPO gets position 2,
    // the same defaults an empty window has.
    ui->cbbModelo->setCurrentIndex(v("MODELO").isNull() ? mnfNFe : v("MODELO").toInt());
    ui->cbbTipo->setCurrentIndex(v("TIPO").isNull() ? 2 : v("TIPO").toInt());
    // edtValorItens shows TOTALITENS, the amount typed in the header. The sum of the stored items
    // is another field, edtTotalItens, which CarregaItensNota calculates; the two may differ until
    // the closing compares them.
    const std::pair<const char*, const char*> valores[] = {
        {"edtValorItens", "TOTALITENS"}, {"edtDesconto", "DESCONTO"}, {"edtBICMS", "BICMS"}, {"edtVICMS", "VICMS"},
        {"edtBSubTribut", "BSUBTRIBUT"}, {"edtVRetido", "VRETIDO"}, {"edtVFrete", "VFRETE"}, {"edtICMSFrete", "ICMSFRETE"},
        {"edtBIPI", "BIPI"}, {"edtVIPI", "VIPI"}, {"edtIPIEmb", "IPIEMB"}, {"edtVSeguro", "VSEGURO"}, {"edtDespAce", "DESPACE"},
        {"edtTotalNota", "TOTALNOTA"}, {"edtValorIsento", "VALORISENTO"}, {"edtValorOutros", "VALOROUTROS"}, {"edtPIS", "PIS"},
        {"edtCofins", "COFINS"}, {"edtOutrosAcrescimos", "OUTROSACRESCIMOS"}};
    for (const auto& [campo, coluna] : valores) findChild<QLineEdit*>(QString::fromLatin1(campo))->setText(Dinheiro(v(coluna)));
    // Whatever is not "S", a null included, is shown as not included.
    ui->cbbFreteInc->setCurrentIndex(v("FRETEINC").toString() == QLatin1String("S") ? 0 : 1);
    const std::pair<QCheckBox*, const char*> caixas[] = {
        {ui->ckbFreteBCICMS, "FRETEBCICMS"}, {ui->ckbSeguroBCICMS, "SEGUROBCICMS"}, {ui->ckbDespAceBCICMS, "DESPACEBCICMS"},
        {ui->ckbFreteBCIPI, "FRETEBCIPI"},   {ui->ckbSeguroBCIPI, "SEGUROBCIPI"},   {ui->ckbDespAceBCIPI, "DESPACEBCIPI"}};
    for (const auto& [c, coluna] : caixas) c->setChecked(v(coluna).toString() == QLatin1String("S"));
    ui->cbbClasseEletrica->setCurrentIndex(v("CLASSEELETRICA").toInt());
    ui->cbbLigacaoEletrica->setCurrentIndex(v("LIGACAOELETRICA").toInt());
    ui->cbbGrupoTensao->setCurrentIndex(v("GRUPOTENSAO").toInt());
    ui->edtChaveNFe->setText(v("CHAVENFE").toString().trimmed());
    ui->memObsFiscal->setPlainText(v("OBSFISCAL").toString());
    ui->mseCodCondPag->setText(v("CODCONDPAG").isNull() ? QString() : v("CODCONDPAG").toString());
    // Read without the restriction to entry conditions that CondicaoDigitada applies, so a
    // condition already stored is shown even if it is no longer offered.
    ui->dbleDesCondPag->setText(v("CODCONDPAG").isNull() ? QString()
                                                         : ValorSQL(QStringLiteral("Select DesCondPag from CondPag Where CodCondPag = ?"),
                                                                    {v("CODCONDPAG")}).toString().trimmed());
    ui->mseCodTrans->setText(v("CODTRANS").isNull() ? QString() : v("CODTRANS").toString());
    ui->dbleNomeTrans->setText(v("CODTRANS").isNull() ? QString()
                                                      : ValorSQL(QStringLiteral("Select NomeTrans from Transportadoras Where CodTrans = ?"),
                                                                 {v("CODTRANS")}).toString().trimmed());
    // Emptied first: a null CODNAT or one that no longer has a row leaves the three fields blank
    // and not with the CFOP shown before.
    ui->edtCodNat->clear();
    ui->mseCodFiscal->clear();
    ui->dbleDesNat->clear();
    if (!v("CODNAT").isNull()) {
        QSqlQuery n = ExecutaSQL(QStringLiteral("Select CodFiscal, DesNat from NatOper Where CodNat = ?"), {v("CODNAT")});
        if (n.next()) {
            ui->mseCodFiscal->setText(n.value(0).toString());
            ui->dbleDesNat->setText(n.value(1).toString().trimmed());
            ui->edtCodNat->setText(v("CODNAT").toString());
        }
    }
    // After the key and the flags, because the items are searched by the same two fields. This
    // call also locks the products.
    CarregaItensNota();
    const bool alteraFechada = Modo == QLatin1String("A") && m_fechada;
    // Changing or reopening is offered for a closed invoice in mode "A"; the tag keeps an action
    // denied by the user's rights disabled.
    m_menAlterarFechada->setEnabled(alteraFechada && Tag(m_menAlterarFechada) != kTagNegado);
    m_menReabrir->setEnabled(alteraFechada && Tag(m_menReabrir) != kTagNegado);
    MostraReferenciadas();
    return true;
}

void TfrmNotaFiscal::MostraReferenciadas() {
    ui->grdReferenciadas->setRowCount(0);
    try {
        for (const TNotaReferenciada& r : NotasReferenciadas(CodFor(), NumNF())) {
            const int l = ui->grdReferenciadas->rowCount();
            ui->grdReferenciadas->setRowCount(l + 1);
            ui->grdReferenciadas->setItem(l, 0, Celula(r.Cliente));
            ui->grdReferenciadas->setItem(l, 1, Celula(r.Emissao.isValid() ? r.Emissao.toString(kFormatoData) : QString()));
            ui->grdReferenciadas->setItem(l, 2, Celula(QString::number(r.NumNF), true));
            ui->grdReferenciadas->setItem(l, 3, Celula(r.Chave));
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    ui->grdReferenciadas->resizeColumnsToContents();
    // When called from CarregaNota the combo still has the state of before; AjustaModo runs
    // afterwards, and HabilitaCabecalho sets the two buttons again.
    ui->btnIncluirNFe->setEnabled(!m_fechada && ui->cbbTipoNF->isEnabled());
    ui->btnExcluirNFe->setEnabled(ui->btnIncluirNFe->isEnabled() && ui->grdReferenciadas->rowCount() > 0);
}

// "Nf referenciada": the customer and the shop's outgoing NF-e the purchase invoice refers to.
void TfrmNotaFiscal::btnIncluirNFeClick() {
    if (!ui->btnIncluirNFe->isEnabled() || m_fechada || (Modo != QLatin1String("I") && Modo != QLatin1String("A"))) return;
    if (!ConfirmaCampoEmEdicao()) return;
    if (Modo == QLatin1String("I")) {
        // The reference points to a stored invoice: the header is saved first, as for its first item.
        if (!ValidaNota() || !GravaNota()) return;
        // From here on the invoice is stored, so a later save has to change it and not insert it
        // again, and its key is locked.
        Modo = QStringLiteral("A");
        ui->lblModo->setText(PalavraModo(Modo));
        HabilitaChave(false);
        // ValidaNota brought the header page forward; the user gets back the page from which the
        // button was pressed.
        ui->pgcNota->setCurrentWidget(ui->tabReferenciadas);
    }
    const QDate emissao = QDate::fromString(TextoDataEdit(ui->mseDtEmissao), kFormatoData);
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Nf referenciada"), 150, 620, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* g = new QGridLayout(f->pnlDinamico);
    auto* codCli = new QLineEdit(f->pnlDinamico);
    codCli->setObjectName(QStringLiteral("edtCodCli"));
    codCli->setMaximumWidth(80);
    codCli->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), codCli));
    auto* nomeCli = new TDBZLookUpEdit(f->pnlDinamico);
    nomeCli->setObjectName(QStringLiteral("dbleNomeCli"));
    auto* numero = new TDBZLookUpEdit(f->pnlDinamico);
    numero->setObjectName(QStringLiteral("dbleNumNFRef"));
    numero->setMaximumWidth(110);
    numero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), numero));
    auto* dados = new QLabel(f->pnlDinamico);
    dados->setObjectName(QStringLiteral("lblDadosNFRef"));
    g->addWidget(new QLabel(QStringLiteral("Cliente"), f->pnlDinamico), 0, 0);
    g->addWidget(codCli, 0, 1);
    g->addWidget(nomeCli, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Nº nota"), f->pnlDinamico), 1, 0);
    g->addWidget(numero, 1, 1);
    g->addWidget(dados, 1, 2);
    g->setColumnStretch(2, 1);

    // Customers by the beginning of the name or of the trade name.
    ConfiguraBuscaCodigo(nomeCli, codCli, QStringLiteral("Clientes"), QStringLiteral("NomeCli"), QStringLiteral("CodCli"),
                         QStringLiteral("Clientes"));
    nomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome fantasia")});
    nomeCli->setMessageNotFound(QStringLiteral("Cliente não encontrado!"));
    // The look-up calls this for a search by code and for a search by name. By code one condition
    // is enough; by name both the name and the trade name are compared.
    nomeCli->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        const QString select = QStringLiteral("Select c.CodCli, c.NomeCli, c.NomeFantCli from Clientes c");
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas = {select, QStringLiteral(" where c.CodCli = :StrParam")};
            return;
        }
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        QVariantList v;
        // CondicaoComeco gives a condition with "?" and puts its value into v. Both conditions
        // have their "?" replaced by :StrParam, so a single value serves the two, and that is the
        // first one CondicaoComeco prepared from the typed text.
        const QString nome = CondicaoComeco(QStringLiteral("c.NomeCli"), valor, v);
        const QString fantasia = CondicaoComeco(QStringLiteral("c.NomeFantCli"), valor, v);
        if (!v.isEmpty()) valor = v.first().toString();
        linhas = {select,
                  QStringLiteral(" where (") + QString(nome).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) + QStringLiteral(" or ") +
                      QString(fantasia).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) + QStringLiteral(")"),
                  QStringLiteral(" order by c.NomeCli")};
    };
    // The shop's NF-e that count, of the chosen customer when there is one, the highest number first.
    numero->setTableName(QStringLiteral("NfVenda"));
    numero->setLookUpField(QStringLiteral("NumNF"));
    numero->setListFields({QStringLiteral("NumNF"), QStringLiteral("Serie"), QStringLiteral("DataEmi"), QStringLiteral("TotalNota"),
                           QStringLiteral("NomeCli"), QStringLiteral("CodCli")});
    numero->setReturnField(QStringLiteral("NumNF"));
    numero->setLookUpWindowCaption(QStringLiteral("Notas fiscais"));
    numero->setColTitles({QStringLiteral("Nº nota"), QStringLiteral("Série"), QStringLiteral("Emissão"), QStringLiteral("Total"),
                          QStringLiteral("Cliente"), QStringLiteral("Código")});
    numero->setDisplayFormats({QString(), QString(), QString(), QStringLiteral("###,###,##0.00")});
    numero->setMessageNotFound(kMsgNotaReferenciadaNaoEncontrada);
    numero->setLookUpWindowWidth(600);
    if (zcnOrvalis().isOpen()) numero->setZConection(zcnOrvalis());
    numero->OnStart = [codCli](TDBZLookUpEdit* l, const QString&, bool&) {
        // An empty customer code is passed as null, which makes the first half of the condition in
        // the statement below true: notes of all customers are listed. With 15 typed, only those
        // of customer 15 remain.
        l->Params[QStringLiteral("pCodCli")] = Inteiro(codCli->text()) ? QVariant(*Inteiro(codCli->text())) : QVariant(QMetaType(QMetaType::Int));
    };
    numero->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& valor) {
        if (valor.endsWith(QLatin1Char('%'))) valor.chop(1);
        // The same Status values are tested in numeroDigitado; the two must agree, otherwise a
        // number typed whole and the same number in the list would be treated differently.
        linhas = {QStringLiteral("Select v.NumNF, v.Serie, v.DataEmi, v.TotalNota, c.NomeCli, v.CodCli from NfVenda v"
                                 " left join Clientes c on c.CodCli = v.CodCli"),
                  QStringLiteral(" where v.Status in (-1, 1) and (Cast(:pCodCli as Integer) is null or v.CodCli = :pCodCli)"
                                 " and Cast(v.NumNF as VarChar(12)) starting with :StrParam"),
                  QStringLiteral(" order by v.NumNF desc")};
    };
    // Holds the number that has passed the checks. The handlers below share it, and the other
    // locals, by reference, which works because they run during exec(), before this method
    // returns.
    std::optional<int> escolhida;
    // Takes a number as the reference, or refuses it. The previous choice is dropped first, so
    // that a refused number does not leave the old one in force. An error from the check is
    // treated as a refusal, with its text as the reason.
    auto escolhe = [&](int num) -> bool {
        dados->clear();
        escolhida.reset();
        QString recusa;
        try {
            recusa = RecusaNotaReferenciada(num, emissao, Inteiro(codCli->text()));
        } catch (const EOrvalis& x) {
            recusa = x.Mensagem();
        }
        if (!recusa.isEmpty()) {
            MostraAviso(recusa);
            numero->clear();
            numero->setFocus();
            return false;
        }
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select v.DataEmi, v.TotalNota, v.CodCli, c.NomeCli from NfVenda v "
                                                "left join Clientes c on c.CodCli = v.CodCli Where v.NumNF = ?"),
                                 {num});
        if (q.next()) {
            dados->setText(QStringLiteral("Emissão %1  -  Total %2").arg(DataTexto(q.value(0)), Dinheiro(q.value(1))));
            // The customer is filled in from the note itself, so typing the number alone is
            // enough.
            codCli->setText(q.value(2).toString());
            nomeCli->setText(q.value(3).toString().trimmed());
        }
        numero->setText(QString::number(num));
        escolhida = num;
        return true;
    };
    auto clienteDigitado = [&]() -> bool {
        const auto c = Inteiro(codCli->text());
        const QVariant nome = c ? ValorSQL(QStringLiteral("Select NomeCli from Clientes Where CodCli = ?"), {*c}) : QVariant();
        if (!nome.isValid()) {
            MostraInformacao(QStringLiteral("Cliente não encontrado!"));
            nomeCli->clear();
            return false;
        }
        nomeCli->setText(nome.toString().trimmed());
        return true;
    };
    // A number that exists as typed is taken directly; one that does not exist is used as a
    // beginning to search by. With `lista` the text is cleared, so that the list starts with no
    // restriction on the number.
    auto numeroDigitado = [&](bool lista) -> bool {
        const QString t = numero->text().trimmed();
        if (!lista && Inteiro(t) &&
            ValorSQL(QStringLiteral("Select NumNF from NfVenda Where NumNF = ? and Status in (-1, 1)"), {*Inteiro(t)}).isValid())
            return escolhe(*Inteiro(t));
        if (lista) numero->clear();
        numero->setAlwaysShowWindow(lista);
        numero->ExecuteLookUp();
        numero->setAlwaysShowWindow(false);
        if (!numero->Found() || numero->Aborted() || !Inteiro(numero->text())) {
            // A text that matches nothing is removed, while the text of a list left without a
            // choice is kept for another try.
            if (!numero->Found() && !lista) numero->clear();
            return false;
        }
        return escolhe(*Inteiro(numero->text()));
    };
    InterceptaTeclas(codCli, [&](QKeyEvent* k) {
        if (k->key() == Qt::Key_F4) {
            nomeCli->setAlwaysShowWindow(true);
            // The name is cleared to list all customers and put back if the list is left without a
            // choice.
            const QString antes = nomeCli->text();
            nomeCli->clear();
            nomeCli->ExecuteLookUp();
            nomeCli->setAlwaysShowWindow(false);
            if (nomeCli->Found() && !nomeCli->Aborted()) numero->setFocus();
            else nomeCli->setText(antes);
            return true;
        }
        // With an empty code Enter is not taken here and goes on as in other fields; the customer
        // is optional.
        if (!TeclaEnter(k) || codCli->text().trimmed().isEmpty()) return false;
        if (clienteDigitado()) numero->setFocus();
        return true;
    });
    InterceptaTeclas(nomeCli, [&](QKeyEvent* k) {
        const bool f4 = k->key() == Qt::Key_F4;
        if (!f4 && !TeclaEnter(k)) return false;
        if (!f4 && nomeCli->text().trimmed().isEmpty()) {
            numero->setFocus();
            return true;
        }
        // F4 shows the list in any case; Enter searches by the typed beginning.
        nomeCli->setAlwaysShowWindow(f4);
        nomeCli->ExecuteLookUp();
        nomeCli->setAlwaysShowWindow(false);
        if (nomeCli->Found() && !nomeCli->Aborted()) numero->setFocus();
        return true;
    });
    InterceptaTeclas(numero, [&](QKeyEvent* k) {
        const bool f4 = k->key() == Qt::Key_F4;
        if (!f4 && !TeclaEnter(k)) return false;
        // Enter on an empty number does the same as F4. The confirm button gets the focus only
        // when a number was accepted.
        if (numeroDigitado(f4 || numero->text().trimmed().isEmpty())) f->btnDinamicoConfirmar->setFocus();
        return true;
    });
    // The button normally accepts the dialog at once. That connection is cut, and the handler
    // below accepts only after the reference is stored, so a refusal leaves the dialog open.
    QObject::disconnect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), &QDialog::accept);
    connect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), [&] {
        // The number may have been edited after it was accepted: with 120 chosen and 121 now in
        // the field, 121 goes through the checks before anything is written.
        if (!escolhida || numero->text().trimmed() != QString::number(*escolhida)) {
            const auto n = Inteiro(numero->text());
            if (!n || !escolhe(*n)) {
                if (!n) {
                    MostraAviso(kMsgNotaReferenciadaNaoEncontrada);
                    numero->setFocus();
                }
                return;
            }
        }
        try {
            IncluiNotaReferenciada(CodFor(), NumNF(), *escolhida);
        } catch (const EOrvalis& x) {
            MostraAviso(x.Mensagem());
            return;
        }
        f->accept();
    });
    codCli->setFocus();
    f->exec();
    MostraReferenciadas();
}

// ---- Personalised schedule, reopening, differences ------------------------------------------------

void TfrmNotaFiscal::btnPersonalizaClick() {
    if (!ui->btnPersonaliza->isEnabled()) return;
    // The date of issue and the total are the basis from which the instalments are built, so both
    // are required before the dialog opens.
    if (TextoDataEdit(ui->mseDtEmissao).isEmpty()) {
        MostraAviso(QStringLiteral("A data da emissão deve ser informada!"));
        ui->mseDtEmissao->setFocus();
        return;
    }
    if (ui->edtTotalNota->text().trimmed().isEmpty() || ui->edtTotalNota->text().trimmed() == QLatin1String("0,00")) {
        MostraAviso(QStringLiteral("O valor total da nota fiscal deve ser informado!"));
        ui->edtTotalNota->setFocus();
        ui->edtTotalNota->selectAll();
        return;
    }
    TfrmPersonalizaCondPag d(this);
    // The dialog works on a copy, and m_parcelas is replaced only by a list that is not empty.
    QList<TParcelaPersonalizada> p = m_parcelas;
    d.Personaliza(p, TextoDataEdit(ui->mseDtEmissao), ValorEdit(ui->edtTotalNota));
    if (p.isEmpty()) return;
    m_parcelas = p;
    ui->lblPersonalizado->show();
    // The schedule replaces the payment condition; from here on m_parcelas not being empty marks
    // the invoice as personalised.
    ui->mseCodCondPag->clear();
    ui->dbleDesCondPag->clear();
}

void TfrmNotaFiscal::btnReabrirClick() {
    if (!(Modo == QLatin1String("A") && m_fechada) || Tag(m_menReabrir) == kTagNegado) return;
    if (!Confirma(QStringLiteral("Confirma a Reabertura da Nota?"))) return;
    MostraInformacao(QStringLiteral("Atenção! O fechamento da nota reaberta não afetará financeiro e estoque!\rCaso seja necessário o "
                                    "financeiro e estoque devem ser acertados manualmente."));
    // Copied before btnLimparClick empties the fields; they are needed for loading the invoice
    // again.
    const int codFor = CodFor();
    const QString num = NumNF(), nome = ui->dbleNomeFor->text();
    try {
        ReabreNota(codFor, num);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    btnLimparClick();
    if (ui->btnAlterar->isEnabled()) {
        ui->mseCodFor->setText(QString::number(codFor));
        ui->dbleNomeFor->setText(nome);
        ui->mseNumNF->setText(num);
        // Read again and not patched on the screen, so that status, flags and locks come from the
        // stored invoice.
        AjustaModo(CarregaNota());
    }
}

void TfrmNotaFiscal::btnFechamentoDifClick() {
    if (!ui->btnFechamentoDif->isEnabled()) return;
    // Someone holding the right "PE8" must confirm. UsuarioAutorizador is read after this call, as
    // the authorisation is what sets it.
    if (!AutorizaOperacao(QStringLiteral("Autorizar fechamento com diferenças"), QStringLiteral("PE8"), kModulo)) return;
    try {
        AutorizaFechamentoDiferencas(CodFor(), NumNF(), TfrmAutorizaOperacao::UsuarioAutorizador);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Fechamento da nota autorizada com sucesso!"));
    // One authorisation is enough for an invoice: EscolheNota offers the button only while
    // UsuFechDif is null.
    ui->btnFechamentoDif->setEnabled(false);
}

// ---- The closing (F8) ------------------------------------------------------------------------------

void TfrmNotaFiscal::HabilitaFerramentas(bool h) {
    // Turning on goes through Habilita, so a button denied by the user's rights stays off; the
    // menu actions are tested by their own tags.
    for (QPushButton* b : std::initializer_list<QPushButton*>{ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnPesquisar, ui->btnListar, ui->btnImprimir,
                           ui->btnFechaNota, ui->btnXML, ui->btnFechamentoDif, ui->btnAtualizarPV, ui->btnSair})
        Habilita(b, h);
    for (QAction* a : m_acoes) a->setEnabled(h && Tag(a) != kTagNegado);
}

void TfrmNotaFiscal::MostraFechamentoPainel(bool mostra) {
    if (mostra) {
        // While the closing list is in front, the tools and the confirm and clear buttons are off,
        // and keyPressEvent ignores its shortcuts, so the invoice cannot change under the list.
        ui->stkPrincipal->setCurrentWidget(ui->pnlFechamento);
        HabilitaFerramentas(false);
        ui->btnConfirmar->setEnabled(false);
        ui->btnLimpar->setEnabled(false);
        return;
    }
    // Nothing to put away: without this test btnLimparClick, which calls here each time, would
    // switch on the tools in a window that was not closing anything.
    if (ui->stkPrincipal->currentWidget() != ui->pnlFechamento) return;
    ui->stkPrincipal->setCurrentWidget(ui->pagNota);
    // Switches the tools on as a group; the lines below then correct the ones that depend on the
    // mode or on a loaded invoice.
    HabilitaFerramentas(true);
    ui->btnImprimir->setEnabled(false);
    ui->btnXML->setEnabled(Modo == QLatin1String("I"));
    ui->btnFechamentoDif->setEnabled(false);
    ui->btnLimpar->setEnabled(true);
    ui->btnConfirmar->setEnabled(!Modo.isEmpty() && Modo != QLatin1String("P") && !m_fechada);
    m_menFecharNota->setEnabled(ui->btnFechaNota->isEnabled());
    ui->stgItens->setFocus();
}

void TfrmNotaFiscal::btnFechaNotaClick() {
    // Stores the header and leads the invoice to its closing. A reopened invoice and one of a kind
    // other than product are closed right here; a product invoice passes the tests for locks and
    // differences and then goes on in m_fechamento, which reports the end through AoEncerrar. Each
    // failed test returns before a later step has begun.
    if (!ui->btnFechaNota->isEnabled()) return;
    if (!ConfirmaCampoEmEdicao()) return;
    const int tipo = ui->cbbTipoNF->currentIndex();
    try {
        // 1 to 3: the typed totals, the stored items, the MVA and the header's CFOP.
        TCabecalhoDigitado c;
        c.TipoNF = tipo;
        c.ValorItens = ui->edtValorItens->text();
        c.TotalNota = ui->edtTotalNota->text();
        c.ValorST = ui->edtVRetido->text();
        c.CodNat = CodNatCompra(ui->mseCodFiscal->text());
        if (const auto r = VerificaInicioFechamento(CodFor(), NumNF(), c)) {
            // The text decides how it is shown: a message with this beginning appears as an error,
            // the others as warnings. A changed wording would change that too.
            if (r->Mensagem.startsWith(QStringLiteral("Nota fiscal não possui substituição"))) MostraErro(r->Mensagem);
            else MostraAviso(r->Mensagem);
            if (QWidget* w = findChild<QWidget*>(r->Campo); w && w->isEnabled()) w->setFocus();
            return;
        }
        // A new invoice whose number is already stored for this supplier is refused before
        // GravaNota would try to insert it.
        if (Modo == QLatin1String("I") &&
            ValorSQL(QStringLiteral("Select CodFor from NF Where CodFor = ? and NumNF = ?"), {CodFor(), NumNF()}).isValid()) {
            MostraAviso(QStringLiteral("Nota fiscal já cadastrada!"));
            return;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (!ValidaNota()) return;
    // The button is what F8 and this method test on entry, so switching it off keeps a second
    // press from starting another closing while this one is at work.
    ui->btnFechaNota->setEnabled(false);
    m_menFecharNota->setEnabled(false);
    if (m_validacaoNF && !ValidaSerieNota()) return;
    // The closing steps below take supplier and number and work on the stored invoice, so what is
    // on the screen has to be written first.
    if (!GravaNota()) return;
    // The insertion is done; should the closing be left now, a later save must change the invoice
    // and not insert it.
    if (Modo == QLatin1String("I")) Modo = QStringLiteral("A");
    const int codFor = CodFor();
    const QString num = NumNF();
    try {
        // A reopened invoice takes the short way, without locks, differences or closing list, in
        // line with what the user was told on reopening: its closing does not affect finances and
        // stock.
        if (m_reaberta) {
            FechaNotaReaberta(codFor, num);
            MostraInformacao(QStringLiteral("Nota fiscal fechada com sucesso!"));
            btnLimparClick();
            return;
        }
        if (tipo != tnfProduto) {
            // Every question first, then the payables and the status in one transaction.
            bool criaContas = false;
            // A complementary invoice gets a notice in place of the question, and criaContas stays
            // false. For the other kinds the question is asked only if OfereceContasPagar says
            // that there is something to create, because && stops at the first false.
            if (tipo == tnfComplementar)
                MostraAviso(QStringLiteral("Atenção! Nota fiscal complementar não gera financeiro automaticamente!"));
            else
                criaContas = OfereceContasPagar(Inteiro(ui->mseCodCondPag->text()), !m_parcelas.isEmpty()) &&
                             Confirma(QStringLiteral("Deseja criar contas a pagar?"));
            QVector<TParcelaPersonalizada> parcelas(m_parcelas.begin(), m_parcelas.end());
            // The returned texts are shown as warnings one after the other, once the closing has
            // gone through.
            for (const QString& a : FechaNotaSemEstoque(codFor, num, m_statusVisto, criaContas, !m_parcelas.isEmpty(), parcelas))
                MostraAviso(a);
            MostraInformacao(QStringLiteral("Nota fiscal fechada com sucesso!"));
            btnLimparClick();
            return;
        }
        // 11: products another user is editing.
        const QStringList outros = ProdutosTravadosPorOutros(codFor, num, UsuarioAtual);
        if (!outros.isEmpty()) {
            QString lista;
            for (const QString& o : outros) lista += o + QStringLiteral("\r");
            MostraAviso(QStringLiteral("Não foi possível fechar a nota!\r\nOs produtos abaixo estão sendo alterados por outros usuários: "
                                       "\r\n") +
                        lista);
            return;
        }
        // 12: the differences between the typed totals and the items.
        const auto diferencas = DiferencasNota(codFor, num);
        // Going on with differences is possible through the setting FECHARENTDIF or through an
        // authorisation for this invoice. If there are no differences, MostraErros returns true
        // without a window.
        const bool podeFechar = FechamentoComDiferencasPermitido(codFor, num, Config("FECHARENTDIF") == QLatin1String("S"));
        if (!orv::MostraErros(diferencas, podeFechar, this)) {
            // The user chose to stop and correct: the header is saved, the invoice stays open, and
            // the closing can be started again.
            Habilita(ui->btnFechaNota, true);
            m_menFecharNota->setEnabled(ui->btnFechaNota->isEnabled());
            return;
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // 13: the closing list from the stored rows.
    try {
        const TListaFechamento lista = PreparaFechamento(codFor, num, Config("ALTERAMARGEMNAENTRADA") == QLatin1String("S"));
        TfrmFechamentoNF::TContexto ctx;
        // Payment data travels beside the list, because the instalments exist in this window's
        // memory while the list comes from the stored rows.
        ctx.GeraRelEntrada = m_geraRelEntrada;
        ctx.Personalizado = !m_parcelas.isEmpty();
        ctx.Parcelas = QVector<TParcelaPersonalizada>(m_parcelas.begin(), m_parcelas.end());
        MostraFechamentoPainel(true);
        m_fechamento->Mostra(lista, ctx);
    } catch (const EOrvalis& x) {
        // If the list could not be shown, the panel is put away again. If PreparaFechamento had
        // already failed, the panel was not in front yet and this does nothing.
        MostraFechamentoPainel(false);
        MostraErro(QStringLiteral("Ocorreu um erro ao fechar a nota fiscal!\r\n%1\r\nVolte e tente fechá-la novamente!").arg(x.Mensagem()));
    }
}

// ---- Items -----------------------------------------------------------------------------------------

int TfrmNotaFiscal::LinhaAtual() const { return std::max(0, ui->stgItens->currentRow()); }

// Gives 0 for the blank row, for a row past the end and for a missing cell. The loops over the
// items stop at 0, and the buttons take it as "no item here".
int TfrmNotaFiscal::NumItemDaLinha(int linha) const {
    const QTableWidgetItem* i = ui->stgItens->item(linha, 0);
    return i ? i->text().toInt() : 0;
}

// m_travados holds just the products this window has locked, so those of other users are not
// touched. It is emptied at the end, and a second call, as from closeEvent and then the
// destructor, finds nothing to do.
void TfrmNotaFiscal::LiberaProdutos() {
    for (int cod : std::as_const(m_travados)) {
        try {
            TravaProduto(QString::number(cod), QStringLiteral("N"), QString(), true);
        } catch (const EOrvalis&) {
            // Taken over meanwhile: it is not ours to free any more.
        }
    }
    m_travados.clear();
}

// Shows the stored items and brings the locks into line with them: products that are new in the
// list are locked, those that left it are freed, and m_travados becomes the set now held. It is
// called after each change of the items, so the grid, the sum and the locks come from the same
// reading.
void TfrmNotaFiscal::CarregaItensNota() {
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select a.NumItem, a.CodPro, b.CodProFabr, c.DescDescPro, b.CodUN, a.Qtd, a.QtdEmb, a.ValUnit, a.PerDesc,"
                       " a.PerICMS, a.PerIPI, a.DifICMS, a.TotalMerc, a.AltPreCusto, a.AltEstoque, a.MVA "
                       "from ItemNF a join Produtos b on b.CodPro = a.CodPro left join DescProd c on c.CodDescPro = b.CodDescPro "
                       "Where a.CodFor = ? and a.NumNF = ? Order by a.NumItem"),
        {CodFor(), NumNF()});
    LimpaGrade(ui->stgItens);
    QSet<int> agora;
    m_travadosOutros.clear();
    double total = 0;
    int linha = 0;
    while (q.next()) {
        ui->stgItens->setRowCount(linha + 1);
        const QString altCusto = q.value(13).toString(), altEst = q.value(14).toString();
        // The entries follow the grid's columns, not the numbering of the query, whose codes for
        // cost and stock are turned into words. A cost choice other than "N" and "M" is shown as
        // "Direto"; a stock choice other than "S" and "N" stays blank.
        const QString textos[] = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed(),
                                  q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), Fmt("#0.0000", q.value(5)),
                                  Fmt("##0.00", q.value(6)), Fmt("#####0.00000", q.value(7)), Fmt("##0.00", q.value(8)),
                                  Fmt("##0.00", q.value(9)), Fmt("##0.00", q.value(10)), Fmt("##0.00", q.value(11)),
                                  Fmt("#####0.00", q.value(12)),
                                  altCusto == QLatin1String("N")   ? QStringLiteral("Não")
                                  : altCusto == QLatin1String("M") ? QStringLiteral("Médio")
                                                                   : QStringLiteral("Direto"),
                                  altEst == QLatin1String("S")   ? QStringLiteral("Sim")
                                  : altEst == QLatin1String("N") ? QStringLiteral("Não")
                                                                 : QString(),
                                  Fmt("##0.00", q.value(15))};
        // Columns 5 to 12 and 15 hold numbers and are aligned to the right.
        for (int c = 0; c < 16; ++c) ui->stgItens->setItem(linha, c, Celula(textos[c], (c >= 5 && c <= 12) || c == 15));
        // Both the amount and the running sum are rounded to four decimals, so that binary
        // remainders do not add up over many items.
        total = Arredonda(total + Arredonda(q.value(12).toDouble(), 4), 4);
        const int cod = q.value(1).toInt();
        // A product that appears in two items is locked once.
        if (!agora.contains(cod)) {
            agora.insert(cod);
            // Only a free lock (or one already ours) is taken; another user's stays his.
            try {
                // A product already held is left alone; asking again would bring nothing.
                if (!m_travados.contains(cod)) TravaProduto(QString::number(cod), QStringLiteral("S"), QString(), true);
            } catch (const EOrvalis&) {
                m_travadosOutros << UsuarioTravaProduto(cod) + QStringLiteral(" - ") + textos[2];
                // Taken out again so that it does not enter m_travados: LiberaProdutos would
                // otherwise try to free a lock that belongs to someone else.
                agora.remove(cod);
            }
        }
        ++linha;
    }
    // Products no longer in the grid are freed.
    for (int cod : std::as_const(m_travados))
        if (!agora.contains(cod)) {
            try {
                TravaProduto(QString::number(cod), QStringLiteral("N"), QString(), true);
            } catch (const EOrvalis&) {
            }
        }
    m_travados = agora;
    // One row more than there are items; this blank row is the end mark for NumItemDaLinha.
    ui->stgItens->setRowCount(linha + 1);
    ui->edtTotalItens->setText(TextoValor(total));
    AjustaColunas(ui->stgItens, 3);
    // The hint for F2 is shown while the invoice has no items.
    ui->lblF2->setVisible(linha == 0);
    if (linha > 0) ui->stgItens->setCurrentCell(0, 0);
}

// Switches between the editor and the grid and sets the fields accordingly. Callers set or clear
// m_modoItem before calling, because TrataTipoNF at the end reads it to choose the buttons. To
// view an item without editing it, MostraItem calls this with false and then brings the editor
// forward again.
void TfrmNotaFiscal::EditaItemNota(bool ativo) {
    for (QWidget* w : ui->pagEditor->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w)) continue;
        w->setEnabled(ativo);
        // Line edits with the tag 1 are emptied on each switch, in both directions, so that no
        // amount of the former item stays behind.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && Tag(e) == 1) e->clear();
    }
    // The loop has just enabled it with the others, but the percentage comes from the product and
    // is not for typing.
    ui->edtPerReducao->setEnabled(false);
    if (ativo) {
        ui->stkItens->setCurrentWidget(ui->pagEditor);
        (Config("CODPRODPADRAO") == QLatin1String("REFERENCIA INTERNA") ? ui->dbleReferenciaInterna : ui->dbleCodProFabr)->setFocus();
    } else {
        ui->stkItens->setCurrentWidget(ui->pagGrade);
    }
    // In a closed invoice quantity, prices, rates, product and the cost and stock choices stay
    // fixed even while an item is edited; fields outside this list, the ST amount among them,
    // follow `ativo`.
    if (m_fechada) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->edtQtd, ui->edtQtdEmb, ui->edtValUnit, ui->edtPerDesc, ui->edtPerICMS,
                           ui->edtBaseICMS, ui->edtVlrICMS, ui->edtMVA, ui->edtPerIPI, ui->edtTotalItem, ui->cbbAltPreCusto,
                           ui->cbbAltEstoque, ui->dbleReferenciaInterna, ui->dbleCodProFabr, ui->dbleDescricao, ui->dbleCodBarras})
            w->setEnabled(false);
        ui->edtValorST->setEnabled(ativo);
    }
    // Stepping to another item is for viewing; during an edit it would replace the typed values.
    ui->btnAnterior->setEnabled(!ativo);
    ui->btnProximo->setEnabled(!ativo);
    TrataTipoNF();
}

void TfrmNotaFiscal::btnIncluirItemClick() {
    if (!ui->btnIncluirItem->isEnabled()) return;
    // Items belong to a stored invoice. The first one therefore saves the header, and the window
    // goes on in mode "A" with its key locked; if the header is refused, no item is begun.
    if (Modo == QLatin1String("I")) {
        if (!ValidaNota() || !GravaNota()) return;
        Modo = QStringLiteral("A");
        ui->lblModo->setText(PalavraModo(Modo));
        HabilitaChave(false);
    }
    m_modoItem = QStringLiteral("I");
    EditaItemNota(true);
    ui->lblItemNo->setText(QStringLiteral("Item No."));
    for (QLineEdit* e : ui->pagEditor->findChildren<QLineEdit*>())
        if (Tag(e) == 1) e->setText(QStringLiteral("0,00"));
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->dbleReferenciaInterna, ui->dbleCodProFabr, ui->dbleDescricao, ui->dbleCodBarras, ui->edtCodPro,
                         ui->edtClassFiscal})
        e->clear();
    // Follows the general "0,00" above and overwrites it where a field has more decimals or a
    // useful start: one unit in a package of one.
    ui->edtValUnit->setText(QStringLiteral("0,00000"));
    ui->edtPerDesc->setText(QStringLiteral("0,0000"));
    ui->edtQtd->setText(QStringLiteral("1"));
    ui->edtQtdEmb->setText(QStringLiteral("1"));
    // The invoice's CFOP is proposed for the item and can be changed there.
    ui->mseCFOPItem->setText(ui->mseCodFiscal->text());
    ui->edtDesNatItem->setText(ui->dbleDesNat->text());
    // Proposes the stock choice of the item confirmed last, so a run of equal items does not need
    // it set each time.
    ui->cbbAltEstoque->setCurrentIndex(m_altEstoqueProposto);
    // Position 0 stands for no choice in these two combos and is stored as null.
    ui->cbbOrigem->setCurrentIndex(0);
    ui->cbbTributacao->setCurrentIndex(0);
    // The setting decides where typing starts. This comes after EditaItemNota, which knows two of
    // the three fields, so the focus given here is the one that stays.
    const QString padrao = Config("CODPRODPADRAO");
    (padrao == QLatin1String("REFERENCIA INTERNA") ? ui->dbleReferenciaInterna
     : padrao == QLatin1String("CODIGO DE BARRAS") ? ui->dbleCodBarras
                                                   : ui->dbleCodProFabr)
        ->setFocus();
}

void TfrmNotaFiscal::btnAlterarItemClick() {
    if (!ui->btnAlterarItem->isEnabled()) return;
    if (NumItemDaLinha(LinhaAtual()) == 0) {
        MostraAviso(QStringLiteral("Nenhum item foi selecionado para alteração!"));
        return;
    }
    MostraItem(LinhaAtual(), true);
}

// Loads one stored item into the editor, to be changed or just viewed. Row numbers without an item
// are ignored, which lets the navigation buttons call it freely.
void TfrmNotaFiscal::MostraItem(int linha, bool editar) {
    const int numItem = NumItemDaLinha(linha);
    if (numItem == 0) return;
    ui->stgItens->setCurrentCell(linha, 0);
    // Set before EditaItemNota, whose button settings depend on it; for viewing it stays empty,
    // and then leaving a field recalculates nothing.
    if (editar) m_modoItem = QStringLiteral("A");
    EditaItemNota(editar);
    // With editar false EditaItemNota has just gone back to the grid, so the editor is brought
    // forward again, its fields disabled.
    ui->stkItens->setCurrentWidget(ui->pagEditor);
    ui->lblItemNo->setText(QStringLiteral("Item No. %1").arg(numItem));
    // Read by position below, and that matters: b.CodFiscal (6) is the product's classification,
    // while o.CodFiscal (34) is the CFOP of the item, and the two columns share a name. A new
    // column belongs at the end of the list.
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select a.CodPro, b.CodProFabr, b.CodBarras, b.ReferenciaInterna, c.DescDescPro, b.CodUN, b.CodFiscal,"
                       " b.PreCus, b.Estoque, b.MargLuc, b.ICMSSub, b.BaseIcmsRed, a.Qtd, a.QtdEmb, a.ValUnit, a.PerICMS, a.PerIPI,"
                       " a.PerDesc, a.AltPreCusto, a.AltEstoque, a.CodNat, a.Tributacao, a.Origem, a.BaseICMS, a.SubTrib, a.MVA,"
                       " a.VlrIPI, a.BaseSubTrib, a.VlrFrete, a.VlrOutrasDesp, a.VlrDesc, a.VlrSeguro, a.TotalMerc, a.TotalItem,"
                       " o.CodFiscal, o.DesNat "
                       "from ItemNF a join Produtos b on b.CodPro = a.CodPro left join DescProd c on c.CodDescPro = b.CodDescPro "
                       "left join NatOper o on o.CodNat = a.CodNat Where a.CodFor = ? and a.NumNF = ? and a.NumItem = ?"),
        {CodFor(), NumNF(), numItem});
    // The grid still shows an item that is no longer stored; the edit is given up and the items
    // are read again.
    if (!q.next()) {
        MostraAviso(kMsgNotaMudou);
        m_modoItem.clear();
        EditaItemNota(false);
        CarregaItensNota();
        return;
    }
    auto v = [&](int i) { return q.value(i); };
    ui->edtCodPro->setText(v(0).toString());
    ui->dbleCodProFabr->setText(v(1).toString().trimmed());
    ui->dbleCodBarras->setText(v(2).toString().trimmed());
    ui->dbleReferenciaInterna->setText(v(3).toString().trimmed());
    ui->dbleDescricao->setText(v(4).toString().trimmed());
    ui->edtUnidade->setText(v(5).toString().trimmed());
    ui->edtClassFiscal->setText(v(6).toString().trimmed());
    ui->edtPrCusto->setText(Fmt("#####0.00", v(7)));
    ui->edtEstoqueAtual->setText(Fmt("####0.00", v(8)));
    ui->edtMargem->setText(Fmt("####0.00", v(9)));
    ui->edtICMSSub->setText(Fmt("#0.00", v(10)));
    ui->edtPerReducao->setText(Fmt("####0.00", v(11)));
    ui->edtQtd->setText(Fmt("#0.0000", v(12)));
    ui->edtQtdEmb->setText(QString::number(qRound(v(13).toDouble())));
    ui->edtValUnit->setText(Fmt("#0.00000", v(14)));
    ui->edtPerICMS->setText(Fmt("#####0.00", v(15)));
    ui->edtPerIPI->setText(Fmt("#####0.00", v(16)));
    ui->edtPerDesc->setText(Fmt("#####0.0000", v(17)));
    // An unknown letter gives -1 and falls back to position 0.
    ui->cbbAltPreCusto->setCurrentIndex(std::max<int>(0, kAltPreCusto.indexOf(v(18).toString())));
    ui->cbbAltEstoque->setCurrentIndex(std::max<int>(0, kAltEstoque.indexOf(v(19).toString())));
    ui->mseCFOPItem->setText(v(34).isNull() ? QString() : v(34).toString());
    ui->edtDesNatItem->setText(v(35).toString().trimmed());
    // The entries begin with a two-digit code: a stored 40 selects the entry whose text starts
    // with "40". The entry at position 0 is not compared and stays selected for a null or an
    // unknown code.
    ui->cbbTributacao->setCurrentIndex(0);
    if (!v(21).isNull())
        for (int i = 1; i < ui->cbbTributacao->count(); ++i)
            if (ui->cbbTributacao->itemText(i).left(2).toInt() == v(21).toInt()) ui->cbbTributacao->setCurrentIndex(i);
    // The combo has an empty choice in front, so a stored value is shifted by one: 0 is shown at
    // position 1. btnConfirmarItemClick subtracts it again.
    ui->cbbOrigem->setCurrentIndex(v(22).isNull() ? 0 : v(22).toInt() + 1);
    ui->edtBaseICMS->setText(Fmt("#0.0000", v(23)));
    ui->edtValorST->setText(Fmt("#0.0000", v(24)));
    ui->edtMVA->setText(Fmt("#0.0000", v(25)));
    ui->edtVlrIPI->setText(Fmt("#0.0000", v(26)));
    ui->edtBaseST->setText(Fmt("#0.0000", v(27)));
    ui->edtVlrFrete->setText(Fmt("#0.0000", v(28)));
    ui->edtVlrOutrasDesp->setText(Fmt("#0.0000", v(29)));
    ui->edtVlrDesc->setText(Fmt("#0.0000", v(30)));
    ui->edtVlrSeguro->setText(Fmt("#0.0000", v(31)));
    ui->edtVlrItem->setText(Fmt("#0.0000", v(32)));
    ui->edtTotalItem->setText(Fmt("#0.0000", v(33)));
    // The amount is not among the columns read; it is derived from the base and the rate: 200 at
    // 18 percent gives 36.0000.
    ui->edtVlrICMS->setText(Fmt("#0.0000", v(23).toDouble() * v(15).toDouble() / 100.0));
    try {
        // No field is being left, hence nullptr. If the calculation fails, the stored values stay
        // as they were written above.
        RecalculaItem(nullptr);
    } catch (const EOrvalis&) {
    }
    if (editar) Foca(ui->edtQtd);
}

bool TfrmNotaFiscal::AplicaProduto(int codPro) {
    // The joins are inner ones: a product without its description or manufacturer row is not
    // found, nor is an inactive one.
    QString sql = QStringLiteral(
        "Select a.CodPro, a.CodProFabr, a.ReferenciaInterna, b.DescDescPro, c.DesFabr, a.CodUN, a.PreCus, a.Estoque, a.MargLuc,"
        " a.TravaProd, a.CodFiscal, a.Origem, a.Tributacao, a.MVA, a.ICMSSub, a.BaseIcmsRed, a.QtdEmb, a.CodBarras "
        "from Produtos a, DescProd b, Fabricantes c Where a.CodDescPro = b.CodDescPro and a.CodFabr = c.CodFabr "
        "and a.CodPro = ? and a.Inativo = 'N'");
    QSqlQuery q = ExecutaSQL(sql, {codPro});
    if (!q.next()) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    auto v = [&](int i) { return q.value(i); };
    if (v(9).toString() == QLatin1String("S")) {
        const QString dono = UsuarioTravaProduto(codPro);
        // The product is refused if another user holds it. One's own lock, which CarregaItensNota
        // takes for the products of this invoice, and a flag without an owner do not stand in the
        // way.
        if (!dono.isEmpty() && dono.compare(UsuarioAtual, Qt::CaseInsensitive) != 0) {
            MostraAviso(QStringLiteral("Produto travado pelo usuário ") + dono);
            return false;
        }
    }
    ui->edtCodPro->setText(v(0).toString());
    ui->dbleCodProFabr->setText(v(1).toString().trimmed());
    ui->dbleReferenciaInterna->setText(v(2).toString().trimmed());
    ui->dbleDescricao->setText(v(3).toString().trimmed());
    ui->edtUnidade->setText(v(5).toString().trimmed());
    ui->edtPrCusto->setText(Fmt("#0.00", v(6)));
    ui->edtEstoqueAtual->setText(Fmt("#0.00", v(7)));
    ui->edtMargem->setText(Fmt("#0.00", v(8)));
    ui->edtClassFiscal->setText(v(10).toString().trimmed());
    // A package quantity of null or zero becomes 1, so that the field does not start with a zero.
    ui->edtQtdEmb->setText(v(16).isNull() || v(16).toDouble() == 0 ? QStringLiteral("1") : QString::number(qRound(v(16).toDouble())));
    ui->dbleCodBarras->setText(v(17).toString().trimmed());
    // These values are proposals from the product for a new item. When an existing item is
    // altered, its own stay, as they may differ from what the product says today.
    if (m_modoItem == QLatin1String("I")) {
        ui->edtMVA->setText(Fmt("#0.00", v(13)));
        ui->edtICMSSub->setText(Fmt("#0.00", v(14)));
        ui->edtPerReducao->setText(Fmt("#0.00", v(15)));
    }
    // A product without origin or taxation leaves the combos as they are. The shift by one is the
    // same as in MostraItem.
    if (!v(11).isNull()) ui->cbbOrigem->setCurrentIndex(v(11).toInt() + 1);
    if (!v(12).isNull())
        for (int i = 1; i < ui->cbbTributacao->count(); ++i)
            if (ui->cbbTributacao->itemText(i).left(2).toInt() == v(12).toInt()) ui->cbbTributacao->setCurrentIndex(i);
    // Goes straight to the quantity if the origin is known, and otherwise to the origin, which is
    // then still to be chosen.
    Foca(ui->cbbOrigem->currentIndex() > 0 ? static_cast<QWidget*>(ui->edtQtd) : ui->cbbOrigem);
    return true;
}

// Enter in a product field: the products of the kind whose field begins with the typed text.
bool TfrmNotaFiscal::EscolheProduto(QLineEdit* campo) {
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) return false;
    // The column name comes from this fixed choice, so it can be placed in the statement's text;
    // what the user typed is bound as a value.
    const char* coluna = campo == ui->dbleReferenciaInterna ? "a.ReferenciaInterna"
                         : campo == ui->dbleCodBarras       ? "a.CodBarras"
                         : campo == ui->dbleDescricao       ? "b.DescDescPro"
                                                            : "a.CodProFabr";
    const int tipo = ui->cbbTipoNF->currentIndex();
    // A product invoice offers products with Aplicacao 0 or 2, one for use and consumption those
    // with 2; for the other kinds there is no restriction.
    const QString aplicacao = tipo == tnfProduto     ? QStringLiteral(" and b.Aplicacao in (0, 2)")
                              : tipo == tnfUsoConsumo ? QStringLiteral(" and b.Aplicacao = 2")
                                                      : QString();
    const QString sql = QStringLiteral("Select a.CodPro, a.CodProFabr, b.DescDescPro, c.DesFabr, a.ReferenciaInterna "
                                       "from Produtos a, DescProd b, Fabricantes c Where a.CodDescPro = b.CodDescPro "
                                       "and a.CodFabr = c.CodFabr%1 and %2 starting with ? and a.Inativo = 'N' Order by %2")
                            .arg(aplicacao, QString::fromLatin1(coluna));
    const auto r = EscolheLinha(this, QStringLiteral("Produtos"), sql, {texto},
                                {QStringLiteral("Código"), QStringLiteral("Ref Fornecedor"), QStringLiteral("Descrição"),
                                 QStringLiteral("Fabricante"), QStringLiteral("Ref. Interna")});
    if (!r) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        campo->setFocus();
        return false;
    }
    return AplicaProduto(r->value(0).toInt());
}

void TfrmNotaFiscal::F12Produto() {
    // The search serves the item being edited; with no edit in progress there is nowhere to put
    // the product.
    if (m_fechada || m_modoItem.isEmpty()) return;
    QPointer<QWidget> antes = QApplication::focusWidget();
    const QString cod = PesquisaProduto(QStringLiteral("ENTRADA"));
    activateWindow();
    const auto c = Inteiro(cod);
    if (c && AplicaProduto(*c)) {
        Foca(ui->edtQtd);
        return;
    }
    // Nothing taken (the search left, or the product refused): the user goes on where he was.
    if (antes && antes->window() == window() && antes->isEnabled() && antes->isVisible()) antes->setFocus();
}

// Collects the editor's texts for the calculation. PerReducao and ICMSSub are inputs alone:
// DefineCamposItem does not write them back.
TCamposItemNF TfrmNotaFiscal::CamposItem() const {
    TCamposItemNF c;
    c.Qtd = ui->edtQtd->text(), c.QtdEmb = ui->edtQtdEmb->text(), c.ValUnit = ui->edtValUnit->text();
    c.PerDesc = ui->edtPerDesc->text(), c.VlrDesc = ui->edtVlrDesc->text(), c.VlrItem = ui->edtVlrItem->text();
    c.PerICMS = ui->edtPerICMS->text(), c.PerReducao = ui->edtPerReducao->text(), c.BaseICMS = ui->edtBaseICMS->text();
    c.VlrICMS = ui->edtVlrICMS->text(), c.PerIPI = ui->edtPerIPI->text(), c.VlrIPI = ui->edtVlrIPI->text();
    c.MVA = ui->edtMVA->text(), c.BaseST = ui->edtBaseST->text(), c.ValorST = ui->edtValorST->text();
    c.VlrFrete = ui->edtVlrFrete->text(), c.VlrOutrasDesp = ui->edtVlrOutrasDesp->text(), c.VlrSeguro = ui->edtVlrSeguro->text();
    c.TotalItem = ui->edtTotalItem->text(), c.ICMSSub = ui->edtICMSSub->text();
    return c;
}

void TfrmNotaFiscal::DefineCamposItem(const TCamposItemNF& c) {
    const std::pair<QLineEdit*, const QString*> pares[] = {
        {ui->edtQtd, &c.Qtd},         {ui->edtQtdEmb, &c.QtdEmb},       {ui->edtValUnit, &c.ValUnit},
        {ui->edtPerDesc, &c.PerDesc}, {ui->edtVlrDesc, &c.VlrDesc},     {ui->edtVlrItem, &c.VlrItem},
        {ui->edtPerICMS, &c.PerICMS}, {ui->edtBaseICMS, &c.BaseICMS},   {ui->edtVlrICMS, &c.VlrICMS},
        {ui->edtPerIPI, &c.PerIPI},   {ui->edtVlrIPI, &c.VlrIPI},       {ui->edtMVA, &c.MVA},
        {ui->edtBaseST, &c.BaseST},   {ui->edtValorST, &c.ValorST},     {ui->edtVlrFrete, &c.VlrFrete},
        {ui->edtVlrOutrasDesp, &c.VlrOutrasDesp}, {ui->edtVlrSeguro, &c.VlrSeguro}, {ui->edtTotalItem, &c.TotalItem}};
    // A text is set only if it differs, so a field whose value did not change keeps its cursor and
    // selection.
    for (const auto& [e, t] : pares)
        if (e->text() != *t) e->setText(*t);
}

TCabecalhoItemNF TfrmNotaFiscal::CabecalhoItem() const {
    // Filled by position, so the order here must be that of the members of TCabecalhoItemNF:
    // items, freight, discount, freight included.
    return {ui->edtValorItens->text(), ui->edtVFrete->text(), ui->edtDesconto->text(), ui->cbbFreteInc->currentIndex() == 0};
}

void TfrmNotaFiscal::RecalculaItem(QLineEdit* saido) {
    // Recalculates the item after one field was left. The texts are copied into c, `campo` is made
    // to point at the member that belongs to that field, the calculation changes c in place, and
    // DefineCamposItem writes the result back.
    TCamposItemNF c = CamposItem();
    QString* campo = nullptr;
    // The same sixteen fields as in kRecalculam. A field listed there but not here would reach the
    // calculation with a null `campo`, as if none had been left.
    const std::pair<QLineEdit*, QString*> pares[] = {
        {ui->edtQtd, &c.Qtd},         {ui->edtQtdEmb, &c.QtdEmb},     {ui->edtValUnit, &c.ValUnit},   {ui->edtPerICMS, &c.PerICMS},
        {ui->edtPerIPI, &c.PerIPI},   {ui->edtVlrICMS, &c.VlrICMS},   {ui->edtBaseICMS, &c.BaseICMS}, {ui->edtValorST, &c.ValorST},
        {ui->edtMVA, &c.MVA},         {ui->edtVlrIPI, &c.VlrIPI},     {ui->edtVlrItem, &c.VlrItem},   {ui->edtBaseST, &c.BaseST},
        {ui->edtVlrFrete, &c.VlrFrete}, {ui->edtVlrOutrasDesp, &c.VlrOutrasDesp}, {ui->edtVlrSeguro, &c.VlrSeguro},
        {ui->edtTotalItem, &c.TotalItem}};
    for (const auto& [e, t] : pares)
        if (e == saido) campo = t;
    // `campo` points into c, so both must be handed over together, with no copy of c in between.
    RecalculaItemNF(c, campo, CabecalhoItem(), m_regime, ui->cbbTipo->currentIndex() == 1);
    DefineCamposItem(c);
}

void TfrmNotaFiscal::DescontoItem(bool porPercentual) {
    TCamposItemNF c = CamposItem();
    // The flag says which of the two discount fields was left, so the calculation knows which one
    // was typed and which follows from it.
    DescontoItemNF(c, porPercentual, ui->cbbTipo->currentIndex() == 1);
    DefineCamposItem(c);
}

void TfrmNotaFiscal::btnConfirmarItemClick() {
    if (m_modoItem.isEmpty()) return;
    // The field being left is recomputed first.
    ui->btnConfirmarItem->setFocus();
    // Moving the focus to the button makes eventFilter recalculate from the field just left;
    // pending events are handled as well before the texts are read below. Without this, a shortcut
    // would store the totals of before the last typing.
    QCoreApplication::processEvents();
    auto recusa = [&](const QString& msg, QWidget* campo) {
        MostraAviso(msg);
        if (campo->isEnabled()) campo->setFocus();
    };
    // The product is looked up again by the code held in the editor: a text typed in a product
    // field without choosing a row has not changed that code.
    const auto codPro = Inteiro(ui->edtCodPro->text());
    if (!codPro || !ValorSQL(QStringLiteral("Select CodPro from Produtos Where CodPro = ?"), {*codPro}).isValid())
        return recusa(QStringLiteral("Produto inválido!"), ui->dbleReferenciaInterna);
    const QString qtd = ui->edtQtd->text().trimmed();
    // Num turns "0", "0,0000" and an unreadable text into 0, so all of them are refused like an
    // empty quantity.
    if (qtd.isEmpty() || qtd == QLatin1String("0,00") || Num(qtd) == 0)
        return recusa(QStringLiteral("Quantidade deve ser informada!"), ui->edtQtd);
    const QString unit = ui->edtValUnit->text().trimmed();
    if (unit.isEmpty() || unit == QLatin1String("0,00") || Num(unit) == 0)
        return recusa(QStringLiteral("Valor unitário deve ser informado!"), ui->edtValUnit);
    // Converted from the text on the screen, since the field may hold a CFOP that was typed and
    // not confirmed.
    const auto codNat = CodNatCompra(ui->mseCFOPItem->text());
    if (!codNat) return recusa(QStringLiteral("CFOP do item inválido!"), ui->mseCFOPItem);
    if (ui->edtVlrItem->text().trimmed().isEmpty() || Num(ui->edtVlrItem->text()) == 0)
        return recusa(QStringLiteral("Valor do item deve ser informado!"), ui->edtVlrItem);
    // The product takes the item's classification: an unregistered one stops everything here.
    QString classe = ui->edtClassFiscal->text().trimmed();
    classe.remove(QLatin1Char('.'));
    // A closed invoice does not touch the product, so its classification is neither checked here
    // nor passed on below, where nullopt stands for "leave it".
    if (!m_fechada && !classe.isEmpty() && !ExisteClassificacaoFiscal(classe))
        return recusa(kMsgClassificacaoNaoEncontrada, ui->edtClassFiscal);
    // Two ways to store an amount: `numero` writes 0 for an empty field, `numeroOuNulo` writes a
    // typed null. Quantity, values and taxes use the first; package quantity, ICMS, IPI and
    // discount percentages the second.
    auto numero = [](const QLineEdit* e) { return QVariant(Num(e->text())); };
    auto numeroOuNulo = [](const QLineEdit* e) {
        return e->text().trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(Num(e->text()));
    };
    TCamposNF c;
    c.insert(QStringLiteral("CODPRO"), *codPro);
    c.insert(QStringLiteral("QTD"), numero(ui->edtQtd));
    c.insert(QStringLiteral("QTDEMB"), numeroOuNulo(ui->edtQtdEmb));
    c.insert(QStringLiteral("VALUNIT"), numero(ui->edtValUnit));
    c.insert(QStringLiteral("PERICMS"), numeroOuNulo(ui->edtPerICMS));
    c.insert(QStringLiteral("PERIPI"), numeroOuNulo(ui->edtPerIPI));
    c.insert(QStringLiteral("PERDESC"), numeroOuNulo(ui->edtPerDesc));
    // The position goes back to its letter: 1 stores "D". An empty choice counts as position 0,
    // "N".
    c.insert(QStringLiteral("ALTPRECUSTO"), QString(kAltPreCusto.at(std::max(0, ui->cbbAltPreCusto->currentIndex()))));
    c.insert(QStringLiteral("ALTESTOQUE"), kAltEstoque.value(std::max(0, ui->cbbAltEstoque->currentIndex())));
    c.insert(QStringLiteral("CODNAT"), *codNat);
    // The first two characters of the entry are the code; position 0 stores a null.
    c.insert(QStringLiteral("TRIBUTACAO"), ui->cbbTributacao->currentIndex() > 0 ? QVariant(ui->cbbTributacao->currentText().left(2).toInt())
                                                                                   : QVariant(QMetaType(QMetaType::Int)));
    // The reverse of the shift made in MostraItem: position 1 stores 0, position 0 a null.
    c.insert(QStringLiteral("ORIGEM"), ui->cbbOrigem->currentIndex() > 0 ? QVariant(ui->cbbOrigem->currentIndex() - 1)
                                                                           : QVariant(QMetaType(QMetaType::Int)));
    c.insert(QStringLiteral("BASEICMS"), numero(ui->edtBaseICMS));
    c.insert(QStringLiteral("SUBTRIB"), numero(ui->edtValorST));
    c.insert(QStringLiteral("MVA"), numero(ui->edtMVA));
    c.insert(QStringLiteral("VLRIPI"), numero(ui->edtVlrIPI));
    c.insert(QStringLiteral("BASESUBTRIB"), numero(ui->edtBaseST));
    c.insert(QStringLiteral("VLRFRETE"), numero(ui->edtVlrFrete));
    c.insert(QStringLiteral("VLROUTRASDESP"), numero(ui->edtVlrOutrasDesp));
    c.insert(QStringLiteral("VLRDESC"), numero(ui->edtVlrDesc));
    c.insert(QStringLiteral("VLRSEGURO"), numero(ui->edtVlrSeguro));
    c.insert(QStringLiteral("TOTALMERC"), numero(ui->edtVlrItem));
    c.insert(QStringLiteral("TOTALITEM"), numero(ui->edtTotalItem));
    c.insert(QStringLiteral("VLRICMS"), numero(ui->edtVlrICMS));
    // 0 tells the writing function that this is a new item; a changed one goes with the number in
    // the grid's current row.
    const int numItem = m_modoItem == QLatin1String("A") ? NumItemDaLinha(LinhaAtual()) : 0;
    try {
        // The item and its product's classification in one transaction.
        GravaItemNota(CodFor(), NumNF(), m_statusVisto, numItem, c, zcnOrvalis(),
                      m_fechada ? std::nullopt : std::optional<QString>(classe));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // The rest of the item is still valid, so the editor stays open and the focus goes to the
        // classification.
        if (x.Mensagem() == kMsgClassificacaoNaoEncontrada) {
            ui->edtClassFiscal->setFocus();
            return;
        }
        // The invoice is no longer the one on the screen, so the edit is given up and the stored
        // state is loaded. For other errors the editor stays open with the typed values.
        if (x.Mensagem() == kMsgNotaMudou || x.Mensagem() == kMsgNotaJaFechada) {
            m_modoItem.clear();
            EditaItemNota(false);
            if (CarregaNota()) AjustaModo(true);
        }
        return;
    }
    // Taken over from new items alone: changing an old item does not alter what is proposed for
    // the next one.
    if (m_modoItem == QLatin1String("I")) m_altEstoqueProposto = std::max(0, ui->cbbAltEstoque->currentIndex());
    // Cleared before the editor closes, because TrataTipoNF and the focus filter both take a
    // non-empty m_modoItem for an edit in progress.
    m_modoItem.clear();
    EditaItemNota(false);
    CarregaItensNota();
    ui->btnChaveXML->setEnabled(false);
    // Leaves the user on the button that begins the next item.
    ui->btnIncluirItem->setFocus();
}

void TfrmNotaFiscal::btnCancelarItemClick() {
    // Cleared first: the focus changes that follow would otherwise recalculate the item being
    // abandoned. Nothing has been written, so the grid needs no new reading.
    m_modoItem.clear();
    EditaItemNota(false);
    ui->stgItens->setFocus();
}

void TfrmNotaFiscal::btnExcluirItemClick() {
    if (!ui->btnExcluirItem->isEnabled()) return;
    const int numItem = NumItemDaLinha(LinhaAtual());
    if (numItem == 0) {
        MostraAviso(QStringLiteral("Nenhum item foi selecionado para exclusão!"));
        return;
    }
    if (!Confirma(QStringLiteral("Confirma exclusão do item?"))) return;
    try {
        ExcluiItemNota(CodFor(), NumNF(), m_statusVisto, numItem);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // After a failed deletion the whole invoice is read again, whatever the reason, as the
        // grid may no longer match what is stored.
        if (CarregaNota()) AjustaModo(true);
        return;
    }
    // Read again so that the sum, the blank row and the lock of the deleted item's product follow.
    CarregaItensNota();
}

// ---- Keys ------------------------------------------------------------------------------------------

bool TfrmNotaFiscal::eventFilter(QObject* o, QEvent* e) {
    // Null for objects that are not line edits, such as the grid and the note, which share this
    // filter.
    auto* campo = qobject_cast<QLineEdit*>(o);
    // Leaving a field of the editor recalculates the item. Viewing is excluded by m_modoItem, and
    // disabled fields are excluded as well, since they lose the focus when the editor is closed.
    if (e->type() == QEvent::FocusOut && campo && !m_modoItem.isEmpty() && campo->parentWidget() == ui->pagEditor &&
        campo->isEnabled()) {
        const QString nome = campo->objectName();
        try {
            // The two discount fields determine each other and have their own calculation; the
            // remaining value fields go through RecalculaItem.
            if (nome == QLatin1String("edtPerDesc") || nome == QLatin1String("edtVlrDesc")) {
                DescontoItem(nome == QLatin1String("edtPerDesc"));
            } else {
                // Fields that are not in the list, such as the description or the CFOP, match no
                // name and change no amounts.
                for (const char* n : kRecalculam)
                    if (nome == QLatin1String(n)) RecalculaItem(campo);
            }
        } catch (const EOrvalis& x) {
            MostraErro(x.Mensagem());
        }
    }
    // The check shows messages, and these take the focus from the field and bring the filter here
    // again; m_verificandoNumero keeps that second pass out.
    if (e->type() == QEvent::FocusOut && o == ui->mseNumNF && Modo == QLatin1String("I") && !m_verificandoNumero &&
        ui->mseNumNF->isEnabled() && !NumNF().isEmpty() && isVisible()) {
        // Leaving the number of a new invoice: the supplier first, then the numbers already taken.
        m_verificandoNumero = true;
        const auto fim = qScopeGuard([this] { m_verificandoNumero = false; });
        if (ui->mseCodFor->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("O fornecedor deve ser informado!"));
            ui->mseCodFor->setFocus();
        } else if (!Inteiro(ui->mseCodFor->text()) ||
                   !ValorSQL(QStringLiteral("Select CodFor from Fornecedores Where CodFor = ?"), {CodFor()}).isValid()) {
            MostraAviso(QStringLiteral("O fornecedor informado é inválido!"));
            ui->mseCodFor->setFocus();
        } else {
            VerificaNotaExistente();
        }
    }
    if (e->type() == QEvent::FocusIn && o == ui->mseCodFor) RealcaControle(ui->mseCodFor);
    if (e->type() == QEvent::FocusOut && o == ui->mseCodFor) NormalControle(ui->mseCodFor);
    // Codes are checked when the field is left with Tab or Shift+Tab. Enter has its own handling
    // below, and a mouse click or a focus change made by the program does not start the check.
    if (e->type() == QEvent::FocusOut && campo && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
        (static_cast<QFocusEvent*>(e)->reason() == Qt::TabFocusReason || static_cast<QFocusEvent*>(e)->reason() == Qt::BacktabFocusReason))
        CodigoDeixado(campo);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F4 opens the list of a look-up, from its code field or from the field beside it.
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
            // A code field and the name beside it lead to the same look-up. With a modifier held
            // the key does not come here, so Alt+F4 keeps its usual meaning.
            const std::pair<QObject*, TDBZLookUpEdit*> pares[] = {
                {ui->mseCodFor, ui->dbleNomeFor},     {ui->dbleNomeFor, ui->dbleNomeFor},       {ui->mseCodCondPag, ui->dbleDesCondPag},
                {ui->dbleDesCondPag, ui->dbleDesCondPag}, {ui->mseCodTrans, ui->dbleNomeTrans}, {ui->dbleNomeTrans, ui->dbleNomeTrans},
                {ui->mseCodFiscal, ui->dbleDesNat},   {ui->dbleDesNat, ui->dbleDesNat},         {ui->mseCFOPItem, ui->edtDesNatItem},
                {ui->edtDesNatItem, ui->edtDesNatItem}, {ui->edtClassFiscal, ui->edtClassFiscal}};
            for (const auto& [origem, l] : pares)
                if (o == origem) {
                    // The key is used up even if the look-up is closed to changes.
                    if (!l->isEnabled() || l->isReadOnly()) return true;
                    try {
                        // From the name the list starts at what it holds; from the code, the whole list.
                        const bool todos = origem != l || l->text().trimmed().isEmpty();
                        if (AbreLista(l, todos)) {
                            DepoisDaEscolha(l);
                        }
                    } catch (const EOrvalis& x) {
                        MostraErro(x.Mensagem());
                    }
                    return true;
                }
        }
        if (TeclaEnter(k)) {
            try {
                if (o == ui->mseCodFor) {
                    if (FornecedorDigitado(true)) return true;
                    // With an empty code the key goes on and ends in the usual step to the next
                    // field; a code that was refused keeps the focus here.
                    if (ui->mseCodFor->text().trimmed().isEmpty()) return false;
                    return true;
                }
                // In an insertion Enter just moves on, and leaving the field then runs the check
                // for numbers already taken.
                if (o == ui->mseNumNF && Modo != QLatin1String("I")) {
                    NumeroDigitado();
                    return true;
                }
                if (o == ui->mseCodCondPag && !ui->mseCodCondPag->text().trimmed().isEmpty()) {
                    CondicaoDigitada(true);
                    return true;
                }
                if (o == ui->mseCodTrans && !ui->mseCodTrans->text().trimmed().isEmpty()) {
                    TransportadoraDigitada(true);
                    return true;
                }
                if (o == ui->mseCodFiscal && !ui->mseCodFiscal->text().trimmed().isEmpty()) {
                    CFOPDigitado(true);
                    return true;
                }
                if (o == ui->mseCFOPItem && !ui->mseCFOPItem->text().trimmed().isEmpty()) {
                    CFOPItemDigitado(true);
                    return true;
                }
                if (o == ui->edtClassFiscal) {
                    if (ClassFiscalDigitada(true)) DepoisDaEscolha(ui->edtClassFiscal);
                    return true;
                }
                // Part of a name (or description) typed in a look-up: its rows, and on a choice the
                // focus goes on as after a code found.
                if (auto* l = qobject_cast<TDBZLookUpEdit*>(o); l && l != ui->edtClassFiscal && l->isEnabled() && !l->isReadOnly()) {
                    // An empty look-up is passed over like an ordinary field; NavegaTeclas is
                    // called here because returning true ends the handling of the key.
                    if (l->text().trimmed().isEmpty()) NavegaTeclas(this, k);
                    else if (AbreLista(l, false)) DepoisDaEscolha(l);
                    return true;
                }
                if (o == ui->dbleReferenciaInterna || o == ui->dbleCodProFabr || o == ui->dbleDescricao || o == ui->dbleCodBarras) {
                    // Outside an edit, or with an empty field, Enter keeps its usual meaning of
                    // going to the next field.
                    if (!campo->text().trimmed().isEmpty() && !m_modoItem.isEmpty()) {
                        EscolheProduto(campo);
                        return true;
                    }
                }
                // Enter on an item opens it for change, under the same conditions as the button.
                if (o == ui->stgItens && NumItemDaLinha(LinhaAtual()) != 0 && ui->btnAlterarItem->isEnabled()) {
                    btnAlterarItemClick();
                    return true;
                }
            } catch (const EOrvalis& x) {
                // Caught here because an exception must not travel through Qt's event delivery.
                // The key is then treated as used.
                MostraErro(x.Mensagem());
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmNotaFiscal::keyPressEvent(QKeyEvent* e) {
    // While the closing list is shown the shortcuts are out of force: Esc must not close the
    // window, nor F8 start another closing.
    if (ui->stkPrincipal->currentWidget() == ui->pnlFechamento) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F3: btnPersonalizaClick(); return;
    // The keys do what the buttons do and test the same state. F2 and F12 have no such test here,
    // because the methods they call make their own.
    case Qt::Key_F7:
        if (ui->btnImprimir->isEnabled()) ui->btnImprimir->click();
        return;
    case Qt::Key_F8:
        if (ui->btnFechaNota->isEnabled()) btnFechaNotaClick();
        return;
    case Qt::Key_F12: F12Produto(); return;
    case Qt::Key_F2:
        ImportaPedidoCompraClick();
        return;
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    // The window's navigation gets the key first, and what it does not use goes to the base class.
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

// ---- NF-e file ---------------------------------------------------------------------------------------

QString TfrmNotaFiscal::EscolheArquivoXML() {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Carregar arquivo nota fiscal - XML"), QString(),
                                        QStringLiteral("Arquivos XML (*.xml *.XML)"));
}

// Reads an NF-e file, finds the supplier and the products it refers to, stores it as an invoice
// and then shows that invoice in mode "A". The tests run from the document to the supplier, the
// number, the CFOPs and the products; each one that fails returns false, and the header and items
// are written only by GravaImportacaoXML after all of them.
bool TfrmNotaFiscal::ImportaXML(const QString& arquivo) {
    const QString erro = QStringLiteral("Ocorreu um erro ao carregar o XML!\r\n");
    TNFe n;
    try {
        n = LeArquivoNFe(arquivo);
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Ocorreu um erro ao ler o XML da nota! Erro: \r") + e.Mensagem());
        return false;
    }
    try {
        // A document already entered is refused before anything is asked.
        if (const auto dono = ChaveNFeCadastrada(n.Chave)) {
            MostraAviso(*dono);
            return false;
        }
        // A document made out to someone else brings a warning, and the import goes on.
        if (!DestinatarioConfere(n)) MostraAviso(kMsgDestinatarioDiferente);
        QList<TFornecedorXML> f;
        // Caught apart from the rest, so that its message appears as a plain warning without the
        // heading used for loading errors.
        try {
            f = FornecedorPorCNPJ(n.EmitCNPJ);
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
            return false;
        }
        if (f.isEmpty()) {
            MostraAviso(kMsgFornecedorNaoEncontrado);
            return false;
        }
        int codFor = f.first().CodFor;
        if (f.size() > 1) {
            // Several active suppliers share the CNPJ (branches registered apart): the buyer says which.
            const auto r = EscolheLinha(this, QStringLiteral("Fornecedores com o CNPJ %1").arg(n.EmitCNPJ),
                                        QStringLiteral("Select CodFor, NomeFor from Fornecedores Where CnpjFor = ? and "
                                                       "Coalesce(Inativo, 'N') <> 'S' Order by CodFor"),
                                        {CNPJSemMascara(n.EmitCNPJ)},
                                        {QStringLiteral("Código"), QStringLiteral("Fornecedor")});
            if (!r) return false;
            codFor = r->value(0).toInt();
        }
        // Supplier and number are put into the window first, because VerificaNotaExistente and
        // CodFor() read them from there.
        ui->mseCodFor->setText(QString::number(codFor));
        // The window is still in insertion here, so an inactive supplier is refused as for an
        // invoice typed by hand.
        if (!AplicaFornecedor(codFor)) return false;
        ui->mseNumNF->setText(n.nNF);
        ui->edtChaveNFe->setText(n.Chave);
        if (!VerificaNotaExistente()) return false;
        // Read from the field and not from the document: the check above may have put a zero in
        // front of the number.
        const QString numNF = NumNF();
        const TCFOPsXML cfops = VerificaCFOPsXML(n);
        // One message for each item whose CFOP has no counterpart. The import continues as long as
        // at least one CFOP could be related.
        for (int k = 0; k < cfops.ItensSemRelacao.size(); ++k) MostraAviso(kMsgCFOPSemRelacao);
        if (!cfops.AlgumMapeado()) return false;
        QList<TLinhaXML> linhas = LinhasXML(n);
        if (!RelacionaProdutos(codFor, numNF, linhas, this)) return false;
        QStringList avisos;
        GravaImportacaoXML(n, codFor, numNF, linhas, zcnOrvalis(), &avisos);
        // Loaded as any stored invoice, with the document's instalments as its schedule.
        DefineModo(QStringLiteral("A"));
        ui->mseCodFor->setText(QString::number(codFor));
        AplicaFornecedor(codFor);
        ui->mseNumNF->setText(numNF);
        const bool carregada = CarregaNota();
        AjustaModo(carregada);
        // Comes after DefineModo, which empties m_parcelas. A document with instalments counts as
        // personalised, so the payment condition is cleared, as btnPersonalizaClick does.
        m_parcelas = ParcelasDoXML(n);
        if (!m_parcelas.isEmpty()) {
            ui->lblPersonalizado->show();
            ui->mseCodCondPag->clear();
            ui->dbleDesCondPag->clear();
        }
        if (!avisos.isEmpty()) MostraInformacao(avisos.join(QStringLiteral("\r\n")));
        return carregada;
    } catch (const EOrvalis& e) {
        MostraErro(erro + e.Mensagem());
        return false;
    }
}

void TfrmNotaFiscal::btnXMLClick() {
    if (Modo != QLatin1String("I") || !ui->btnXML->isEnabled()) return;
    const QString arquivo = EscolheArquivoXML();
    if (arquivo.isEmpty()) return;
    ImportaXML(arquivo);
}

void TfrmNotaFiscal::btnLeXMLClick() {
    const QString arquivo = EscolheArquivoXML();
    if (arquivo.isEmpty()) return;
    const QString erro = QStringLiteral("Ocorreu um erro ao ler o XML da nota! Erro: \r");
    try {
        const TNFe n = LeArquivoNFe(arquivo);
        // For an open invoice the key is just shown and gets stored with the header. A closed
        // invoice is not saved as a whole any more, so its key is written at once, and
        // GravaChaveNotaFechada may refuse the document.
        if (!m_fechada) {
            ui->edtChaveNFe->setText(n.Chave);
            return;
        }
        if (const auto recusa = GravaChaveNotaFechada(n, CodFor(), NumNF())) {
            MostraAviso(*recusa);
            return;
        }
        ui->edtChaveNFe->setText(n.Chave);
        ui->btnChaveXML->setEnabled(false);
    } catch (const EOrvalis& e) {
        MostraErro(erro + e.Mensagem());
    }
}

// ---- After the closing: purchase order, print, sales-order cost, change of a closed invoice ---------

void TfrmNotaFiscal::ImportaPedidoCompraClick() {
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return;
    if (!ConfirmaCampoEmEdicao() || !ValidaNota()) return;
    // The order's items need a stored invoice, as the first typed item does, so an insertion saves
    // its header first and goes on in "A".
    if (Modo == QLatin1String("I")) {
        if (!GravaNota()) return;
        Modo = QStringLiteral("A");
        ui->lblModo->setText(PalavraModo(Modo));
        HabilitaChave(false);
    } else if (!ui->mseCodCondPag->isEnabled() || m_fechada) {
        MostraAviso(QStringLiteral("A nota fiscal já foi fechada!"));
        return;
    }
    TfrmImportaPedCompra d(CodFor(), NumNF(), m_statusVisto, this);
    // Called while the dialog is open: a found order fills the two fields, and cancelling with the
    // button empties them.
    d.AoEscolher = [this](const QString& codPed, const QString& comprador) {
        ui->mseCodPedCompra->setText(codPed);
        ui->mseNomeVen->setText(comprador);
    };
    if (d.exec() != QDialog::Accepted) return;
    const QString valor = TextoValor(d.Resultado.ValorItens);
    ui->edtValorItens->setText(valor);
    // The simplified entry has no taxes or freight, so the total of the invoice equals the value
    // of its items.
    if (EntradaSimplificada) ui->edtTotalNota->setText(valor);
    ui->lblF2->hide();
    // The import wrote the items itself; reading them again fills the grid and locks the new
    // products.
    CarregaItensNota();
}

void TfrmNotaFiscal::ImprimeNotaClick() {
    if (!ui->btnImprimir->isEnabled() || (Modo != QLatin1String("P") && Modo != QLatin1String("A"))) return;
    if (ui->mseCodFor->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("O fornecedor deve ser informado!"));
        ui->mseCodFor->setFocus();
        return;
    }
    if (NumNF().isEmpty()) {
        MostraAviso(QStringLiteral("O número da nota fiscal deve ser informado!"));
        ui->mseNumNF->setFocus();
        return;
    }
    // The printer is prepared before ImprimeAcompanhado receives it; the lambda then opens it and
    // writes the invoice, and an error from either step is caught below.
    TImpressoraTexto rdp;
    ConfiguraImpressaoNota(rdp);
    try {
        ImprimeAcompanhado(rdp, [this](TImpressoraTexto& r) {
            r.Abre();
            ImprimeNota(CodFor(), NumNF(), r);
        });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmNotaFiscal::AtualizaPVClick() {
    if (!ui->btnAtualizarPV->isVisible() || !ui->btnAtualizarPV->isEnabled()) return;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Atualização preço custo PV"), 130, 300, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* lay = new QHBoxLayout(f->pnlDinamico);
    lay->addWidget(new QLabel(QStringLiteral("Data referência PV"), f->pnlDinamico));
    auto* data = new QLineEdit(f->pnlDinamico);
    data->setObjectName(QStringLiteral("mseDataPV"));
    ConfiguraEditData(data);
    lay->addWidget(data);
    data->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    // The date is read after the dialog was accepted, and an invalid one ends the operation before
    // the question is asked.
    const QDate d = QDate::fromString(TextoDataEdit(data), kFormatoData);
    if (!d.isValid()) {
        MostraAviso(QStringLiteral("Data inválida!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja atualizar o custo de todos os PVs que contenham produtos dessa entrada?"))) return;
    // The grid's texts as the user sees them, read as numbers.
    QVector<TItemCustoPV> itens;
    // Columns 1, 12, 5 and 6: product, total of the item, quantity and package quantity. They
    // carry the decimals of the grid, so a total is used with two. The loop ends at the blank row.
    for (int l = 0; NumItemDaLinha(l) != 0; ++l) {
        auto t = [&](int c) { return ui->stgItens->item(l, c) ? ui->stgItens->item(l, c)->text() : QString(); };
        itens.push_back({t(1).toInt(), Num(t(12)), Num(t(5)), Num(t(6))});
    }
    TExtrasCustoPV e;
    // The header's surcharges go along as shown on the screen, together with the value of the
    // items.
    e.ValorST = ValorEdit(ui->edtVRetido), e.Frete = ValorEdit(ui->edtVFrete), e.ICMSFrete = ValorEdit(ui->edtICMSFrete);
    e.IPI = ValorEdit(ui->edtVIPI), e.IPIEmbalagem = ValorEdit(ui->edtIPIEmb), e.Seguro = ValorEdit(ui->edtVSeguro);
    e.DespAce = ValorEdit(ui->edtDespAce), e.Outros = ValorEdit(ui->edtValorOutros), e.ValorItens = ValorEdit(ui->edtValorItens);
    try {
        const int n = AtualizaCustoPedidosVenda(itens, e, d);
        MostraInformacao(QStringLiteral("Itens de PV atualizados com sucesso\r\n%1").arg(
            n == 0 ? QStringLiteral("Nenhum item de PV atualizado") : QStringLiteral("%1 itens de PV atualizados").arg(n)));
        // Switched off after a successful update, so that a second click does not repeat it for
        // the same invoice.
        ui->btnAtualizarPV->setEnabled(false);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
}

void TfrmNotaFiscal::AlteraNfFechadaClick() {
    if (!m_fechada) return;
    const bool direito = Tag(m_menAlterarFechada) != kTagNegado, modoA = Modo == QLatin1String("A");
    if (!direito || !modoA) {
        if (direito != modoA) MostraInformacao(QStringLiteral("Você não tem permissão para essa operação!"));
        return;
    }
    bool pago = false;
    try {
        pago = ContaNotaPaga(CodFor(), NumNF());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // A paid account does not stop the change: the user is told, and `pago` goes to the dialog,
    // which receives it together with the fields.
    if (pago) MostraAviso(kMsgContaPaga);
    TCamposNfFechada c;
    c.CodFor = ui->mseCodFor->text(), c.NomeFor = ui->dbleNomeFor->text(), c.NumNF = ui->mseNumNF->text();
    c.Serie = ui->mseSerie->text(), c.DtEmissao = ui->mseDtEmissao->text(), c.DtEntrada = ui->mseDtEntrada->text();
    c.CodCondPag = ui->mseCodCondPag->text(), c.DesCondPag = ui->dbleDesCondPag->text();
    c.CodTrans = ui->mseCodTrans->text(), c.NomeTrans = ui->dbleNomeTrans->text();
    c.CodFiscal = ui->mseCodFiscal->text(), c.DesNat = ui->dbleDesNat->text(), c.CodNat = ui->edtCodNat->text();
    TfrmAlteraNfFechada d(this);
    d.Prepara(c, ValorEdit(ui->edtTotalNota), pago);
    // Both are needed: the dialog was accepted and reports that something was altered. Otherwise
    // the window stays as it is.
    if (d.exec() != QDialog::Accepted || !d.Alterada) return;
    // The changed invoice shown as stored.
    const TCamposNfFechada n = d.Campos();
    LiberaProdutos();
    LimpaNota();
    // Supplier and number come from the dialog and not from the cleared fields, since the invoice
    // is now stored under the values entered there.
    ui->mseCodFor->setText(n.CodFor.trimmed());
    AplicaFornecedor(CodFor());
    ui->mseNumNF->setText(n.NumNF.trimmed());
    AjustaModo(CarregaNota());
}
