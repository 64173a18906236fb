/*
 * Drives the quotation dialog of one purchase order through a mode letter: I, A, E or P. Choosing
 * a mode clears the fields and rebuilds the rows from the order's items; choosing a supplier then
 * either starts a blank quotation (I) or loads the saved one onto those rows (the other modes).
 * Rows live in m_linhas and the grid only mirrors them, while the header amounts live in the edit
 * fields themselves and are read back whenever a sum or a save needs them. Confirming gathers
 * both, writes them and re-enters the same mode. Exports, imports and reports work on the same
 * rows.
 */
#include "purchasing/orders/windows/untCotacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/RotinasFormulario.h"
#include "purchasing/orders/PlanilhaCotacao.h"
#include "purchasing/orders/RelatoriosCotacao.h"
#include "foundation/Configuracao.h"
#include "purchasing/orders/windows/untComparaCotacao.h"
#include "shell/windows/FormDinamico.h"
#include "purchasing/orders/windows/CelulaGrade.h"
#include "ui_untCotacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>

using namespace orv;
using namespace orv::compras;

namespace {

// Used both to filter what is typed and to format what is shown, so a value written to a field can
// be read back by Valor with its two decimals.
const QString kMascara = QStringLiteral("#0.00");
// Grid columns from 0 to 7. The widths in the constructor and the tests in LinhaEditada rely on
// this order.
enum { cFabr, cProduto, cFabricante, cPreco, cQtde, cDesconto, cIPI, cTotal };


// The spreadsheet program of the desktop, when one is installed.
QString ProgramaPlanilha() {
    // Tried in order of preference: the first program found in the path wins. xdg-open comes last
    // because it hands the file to whatever the desktop has set for it.
    for (const char* p : {"localc", "libreoffice", "soffice", "gnumeric", "xdg-open"}) {
        const QString c = QStandardPaths::findExecutable(QString::fromLatin1(p));
        if (!c.isEmpty()) return c;
    }
    // An empty string tells btnExportarClick to show where the file was written instead of opening
    // it.
    return {};
}

// "Código de impressão" and "&Imprimir preço de custo" in a dialog; false when cancelled.
bool PerguntaCodigo(QWidget* pai, const QString& titulo, int altura, TCodigoImpressao& codigo, bool* custo) {
    // The controls added below belong to the panel of this dialog, so their values have to be read
    // before the function returns and the dialog is destroyed.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(titulo, altura, 350, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, pai));
    AdicionaRotuloDinamico(f.get(), 12, QStringLiteral("Código de impressão"), 20);
    auto* cmb = new QComboBox(f->pnlDinamico);
    cmb->setObjectName(QStringLiteral("cmbCodigo"));
    // The order of these texts must follow the values of TCodigoImpressao, because the chosen
    // position is cast straight to that type further down.
    cmb->addItems({QStringLiteral("Código Fabricante"), QStringLiteral("Código Alternativo"), QStringLiteral("Referência Interna")});
    cmb->setGeometry(20, 32, 200, 24);
    QCheckBox* chk = nullptr;
    // A null `custo` means the caller has no use for the question, as in the import; the check box
    // is then neither created nor read.
    if (custo) {
        chk = new QCheckBox(QStringLiteral("&Imprimir preço de custo"), f->pnlDinamico);
        chk->setObjectName(QStringLiteral("chkCusto"));
        chk->setGeometry(20, 66, 250, 24);
    }
    cmb->setFocus();
    // On cancel both outputs keep the values the caller gave them.
    if (f->exec() != QDialog::Accepted) return false;
    codigo = TCodigoImpressao(cmb->currentIndex());
    if (custo) *custo = chk->isChecked();
    return true;
}

}  // namespace

// Both functions may be empty, and each is tested before it is called. `itens` is kept rather than
// a list of items, so that the rows can be built again from the order as it stands at that moment.
TfrmCotacao::TfrmCotacao(int codPedCompra, TLeItens itens, std::function<void()> aposComparar, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmCotacao), m_codPedCompra(codPedCompra), m_itensPedido(std::move(itens)),
      m_aposComparar(std::move(aposComparar)) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Pedido de Compra %1 - Cotações").arg(codPedCompra));
    m_base = QStringLiteral("Cotações do Pedido de Compra %1").arg(codPedCompra);
    auto* barra = new QMenuBar(this);
    QMenu* op = barra->addMenu(QStringLiteral("Operações"));
    const std::pair<const char*, QKeySequence> modos[] = {{"I", QKeySequence(Qt::CTRL | Qt::Key_I)},
                                                          {"A", QKeySequence(Qt::CTRL | Qt::Key_A)},
                                                          {"E", QKeySequence(Qt::CTRL | Qt::Key_E)},
                                                          {"P", QKeySequence(Qt::CTRL | Qt::Key_P)}};
    // Each entry passes its own copy of the letter to btnModoClick, the same path the four buttons
    // take, so menu, shortcut and button behave alike.
    for (const auto& [m, tecla] : modos) {
        const QString modo = QString::fromLatin1(m);
        QAction* a = op->addAction(PalavraModo(modo), this, [this, modo] { btnModoClick(modo); });
        a->setShortcut(tecla);
    }
    QMenu* rel = barra->addMenu(QStringLiteral("&Relatórios"));
    rel->addAction(QStringLiteral("Orçamento corrente"), this, &TfrmCotacao::OrcamentoCorrenteClick);
    rel->addAction(QStringLiteral("Menor orçamento"), this, &TfrmCotacao::MenorOrcamentoClick);
    rel->addAction(QStringLiteral("Itens mais baratos por fornecedor"), this, &TfrmCotacao::ItensMaisBaratosClick);
    barra->addAction(QStringLiteral("&Sair"), this, &QDialog::reject);
    layout()->setMenuBar(barra);

    ui->grdCotacao->verticalHeader()->hide();
    const int larguras[] = {120, 240, 120, 95, 70, 85, 70, 100};
    for (int i = 0; i < 8; ++i) ui->grdCotacao->setColumnWidth(i, larguras[i]);
    // This signal also fires when the code itself fills a cell; m_mostrando is what lets
    // LinhaEditada tell the two apart.
    connect(ui->grdCotacao, &QTableWidget::itemChanged, this, &TfrmCotacao::LinhaEditada);
    // The grid, the two code fields and the two name fields send their keys through eventFilter,
    // where Enter means "look up" or "next row".
    ui->grdCotacao->installEventFilter(this);
    for (QLineEdit* e : {ui->edtCodFor, ui->edtCodCondPag}) {
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
        e->installEventFilter(this);
    }
    // Supplier and condition also found by the beginning of their names.
    ConfiguraBuscaFornecedor(ui->edtNomeFor, ui->edtCodFor, QStringLiteral("Fornecedores"));
    ui->edtNomeFor->setColTitles({QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nome de fantasia")});
    ui->edtNomeFor->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
    ConfiguraBuscaCodigo(ui->edtDesCondPag, ui->edtCodCondPag, QStringLiteral("CondPag"), QStringLiteral("DesCondPag"),
                         QStringLiteral("CodCondPag"), QStringLiteral("Condições de pagamento"));
    ui->edtDesCondPag->setListFields({QStringLiteral("CodCondPag"), QStringLiteral("DesCondPag")});
    ui->edtDesCondPag->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtNomeFor, ui->edtDesCondPag}) e->installEventFilter(this);
    for (QLineEdit* e : {ui->edtValorParcial, ui->edtDescontoValor, ui->edtDescontoPerc, ui->edtICMSPerc, ui->edtICMSValor,
                         ui->edtIPIPerc, ui->edtIPIValor, ui->edtFrete, ui->edtAcrescimoPerc, ui->edtAcrescimoValor,
                         ui->edtTotal})
        ConectaFiltroNumero(e, kMascara, true);
    const std::pair<QLineEdit*, QLineEdit*> pares[] = {{ui->edtDescontoPerc, ui->edtDescontoValor},
                                                       {ui->edtICMSPerc, ui->edtICMSValor},
                                                       {ui->edtIPIPerc, ui->edtIPIValor},
                                                       {ui->edtAcrescimoPerc, ui->edtAcrescimoValor}};
    // Each percentage is tied to its amount: leaving one recalculates the other. editingFinished
    // is not emitted by setText, so the two handlers do not set each other off.
    for (const auto& [perc, valor] : pares) {
        connect(perc, &QLineEdit::editingFinished, this, [this, perc, valor] { SaiPercentual(perc, valor); });
        connect(valor, &QLineEdit::editingFinished, this, [this, perc, valor] { SaiValor(valor, perc); });
    }
    // These two have no percentage beside them, so leaving them just reformats the text and renews
    // the total. A field left blank does not touch the total.
    for (QLineEdit* e : {ui->edtValorParcial, ui->edtFrete})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            FormataValorEdit(e);
            if (!e->text().trimmed().isEmpty()) AtualizaTotal();
        });
    connect(ui->btnIncluir, &QPushButton::clicked, this, [this] { btnModoClick(QStringLiteral("I")); });
    connect(ui->btnAlterar, &QPushButton::clicked, this, [this] { btnModoClick(QStringLiteral("A")); });
    connect(ui->btnExcluir, &QPushButton::clicked, this, [this] { btnModoClick(QStringLiteral("E")); });
    connect(ui->btnPesquisar, &QPushButton::clicked, this, [this] { btnModoClick(QStringLiteral("P")); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmCotacao::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnExportar, &QPushButton::clicked, this, &TfrmCotacao::btnExportarClick);
    connect(ui->btnImportar, &QPushButton::clicked, this, &TfrmCotacao::btnImportarClick);
    connect(ui->btnComparar, &QPushButton::clicked, this, &TfrmCotacao::btnCompararClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmCotacao::btnImprimirClick);
    // Buttons in a QDialog are auto-default, so Enter in a field would press one of them. Here
    // Enter belongs to the lookups and to moving through the grid.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // The dialog opens with no mode: CarregaGradeCotacao then leaves the grid without rows and
    // Confirm disabled, and the supplier code stays locked until btnModoClick opens it.
    Modo.clear();
    LimpaCampos(this);
    HabilitaCampos(this, false);
    ui->edtCodFor->setEnabled(false);
    CarregaGradeCotacao();
}

TfrmCotacao::~TfrmCotacao() { delete ui; }

// Text that can't be read, a blank field included, counts as zero, so the sums always have a
// number to work with.
double TfrmCotacao::Valor(const QLineEdit* e) const {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0.0;
}

// What is stored in the field is the rounded text, and later sums start from it: 10,456 put here
// is read back with two decimals.
void TfrmCotacao::PoeValor(QLineEdit* e, double v) { e->setText(FormataFloat(kMascara, v)); }

// ---- Modes and grid ---------------------------------------------------------------------------------

void TfrmCotacao::btnModoClick(const QString& modo) {
    // Set before anything else because CarregaGradeCotacao decides by it what to enable and
    // whether rows are shown.
    Modo = modo;
    setWindowTitle(m_base + QStringLiteral(" [") + PalavraModo(modo) + QLatin1Char(']'));
    LimpaCampos(this);
    HabilitaCampos(this, modo == QLatin1String("I"));
    // Has to come after HabilitaCampos, which locks the fields outside mode I. In the other modes
    // the supplier is the way to reach a saved quotation, so its code and name must stay open.
    ui->edtCodFor->setEnabled(true);
    ui->edtNomeFor->setEnabled(true);
    ui->lblModo->setText(PalavraModo(modo));
    // Runs after LimpaCampos because it writes "0,00" into the amounts that were just cleared.
    CarregaGradeCotacao();
    ui->edtCodFor->setFocus();
}

// Brings the window back to the order's items without prices and forgets any loaded quotation.
// Used on a change of mode and again on each choice of supplier, before saved prices are laid over
// the rows.
void TfrmCotacao::CarregaGradeCotacao() {
    const bool incluir = Modo == QLatin1String("I");
    ui->btnConfirmar->setEnabled(incluir);
    ui->grdCotacao->setEnabled(incluir);
    for (QLineEdit* e : {ui->edtValorParcial, ui->edtDescontoValor, ui->edtDescontoPerc, ui->edtICMSPerc, ui->edtICMSValor,
                         ui->edtIPIPerc, ui->edtIPIValor, ui->edtFrete, ui->edtAcrescimoPerc, ui->edtAcrescimoValor,
                         ui->edtTotal})
        e->setText(QStringLiteral("0,00"));
    // Asked again on every call, so items changed in the order since the last time are picked up.
    // Without the function the list is empty.
    m_itens = m_itensPedido ? m_itensPedido() : std::vector<TItemPedidoCompra>();
    m_linhas.clear();
    for (const TItemPedidoCompra& i : m_itens) {
        // Price, discount and IPI are left at their initial values; they come later from typing,
        // from a spreadsheet or from a saved quotation.
        TLinhaCotacao l;
        l.CodPro = i.CodPro;
        l.CodProFabr = i.CodProFabr;
        l.Descricao = i.Descricao;
        l.Fabricante = i.Fabricante;
        l.Qtd = i.Qtde;
        m_linhas.push_back(l);
    }
    // From here on there is no quotation to change or delete, and btnConfirmarClick refuses both
    // until EscolheFornecedor loads one.
    m_carregada.reset();
    for (QPushButton* b : {ui->btnExportar, ui->btnImprimir, ui->btnImportar}) b->setEnabled(false);
    MostraGrade();
    ui->grdCotacao->setRowCount(incluir ? int(m_linhas.size()) : 0);
}

// Rebuilds the whole grid from m_linhas, with the flag up so that LinhaEditada ignores the cells
// being written.
void TfrmCotacao::MostraGrade() {
    m_mostrando = true;
    ui->grdCotacao->setRowCount(int(m_linhas.size()));
    for (int l = 0; l < int(m_linhas.size()); ++l) MostraLinha(l);
    m_mostrando = false;
}

void TfrmCotacao::MostraLinha(int l) {
    // The earlier state is restored at the end instead of plain false, as MostraGrade calls this
    // for row after row and its own guard must hold until the last one.
    const bool antes = m_mostrando;
    m_mostrando = true;
    const TLinhaCotacao& x = m_linhas[size_t(l)];
    PoeCelula(ui->grdCotacao, l, cFabr, x.CodProFabr, false, false);
    PoeCelula(ui->grdCotacao, l, cProduto, x.Descricao, false, false);
    PoeCelula(ui->grdCotacao, l, cFabricante, x.Fabricante, false, false);
    PoeCelula(ui->grdCotacao, l, cPreco, FormataFloat(kMascara, x.VlrUnit), true, true);
    PoeCelula(ui->grdCotacao, l, cQtde, FormataFloat(kMascara, x.Qtd), false, true);
    PoeCelula(ui->grdCotacao, l, cDesconto, FormataFloat(kMascara, x.Desconto), true, true);
    PoeCelula(ui->grdCotacao, l, cIPI, FormataFloat(kMascara, x.IPI), true, true);
    // The total is calculated from the row each time and is not stored, so a row has to be redrawn
    // after any change to its price, discount or IPI.
    PoeCelula(ui->grdCotacao, l, cTotal, FormataFloat(kMascara, x.Total()), false, true);
    m_mostrando = antes;
}

// Takes a cell typed by the user into its row, then carries the difference to the partial value
// and the total. Cells written by the code and rows outside m_linhas are ignored.
void TfrmCotacao::LinhaEditada(QTableWidgetItem* item) {
    if (m_mostrando || !item) return;
    const int l = item->row();
    if (l < 0 || l >= int(m_linhas.size())) return;
    TLinhaCotacao& x = m_linhas[size_t(l)];
    QString t = item->text().trimmed();
    // Lets a point serve as decimal separator: "12.5" becomes "12,5" before it is read.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    double v = 0;
    // A blank cell passes and counts as zero. Text that can't be read and negative numbers are
    // refused, and redrawing the row brings back the value it had.
    if (!t.isEmpty() && (!TentaLerValor(t, v) || v < 0)) {
        MostraAviso(QStringLiteral("Valor inválido!"));
        MostraLinha(l);
        return;
    }
    // Taken before the change, since the partial value is adjusted by the difference between the
    // old and the new row total.
    const double antigo = x.Total();
    if (item->column() == cPreco) x.VlrUnit = v;
    else if (item->column() == cDesconto) x.Desconto = v;
    else if (item->column() == cIPI) x.IPI = v;
    MostraLinha(l);
    // Adjusted, not summed again from the rows, so a partial value typed by hand is kept as the
    // base. With 500,00 in the field and a row going from 80,00 to 95,00, it becomes 515,00.
    PoeValor(ui->edtValorParcial, Valor(ui->edtValorParcial) - antigo + x.Total());
    AtualizaTotal();
}

// ---- Header arithmetic --------------------------------------------------------------------------------

void TfrmCotacao::SaiPercentual(QLineEdit* perc, QLineEdit* valor) {
    // The percentage is applied to the partial value as it stands now, and the resulting amount is
    // what enters the total.
    FormataValorEdit(perc);
    PoeValor(valor, ValorDoPercentual(Valor(ui->edtValorParcial), Valor(perc)));
    AtualizaTotal();
}

void TfrmCotacao::SaiValor(QLineEdit* valor, QLineEdit* perc) {
    FormataValorEdit(valor);
    // When no percentage can be worked out from the partial value, the percentage field keeps its
    // text; the typed amount counts all the same.
    if (const auto p = PercentualDoValor(Valor(ui->edtValorParcial), Valor(valor))) PoeValor(perc, *p);
    AtualizaTotal();
}

void TfrmCotacao::AtualizaTotal() {
    // Built from the amounts alone. The percentages are an aid to typing and don't take part here.
    PoeValor(ui->edtTotal, TotalCotacao(Valor(ui->edtValorParcial), Valor(ui->edtDescontoValor), Valor(ui->edtICMSValor),
                                        Valor(ui->edtIPIValor), Valor(ui->edtFrete), Valor(ui->edtAcrescimoValor)));
}

// ---- Supplier and condition ------------------------------------------------------------------------------

void TfrmCotacao::EscolheFornecedor() {
    // Reads the supplier from the code field, so callers that found it by name or by lowest price
    // must fill that field first. Works in two stages: a fresh start for the supplier, then,
    // outside mode I, the saved quotation on top of it.
    const QString cod = ui->edtCodFor->text().trimmed();
    QVariant nome;
    try {
        nome = ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {cod.toInt()});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // An unknown code and a supplier without a name are treated alike. Nothing has been cleared
    // yet, so the window stays as it was.
    if (!nome.isValid() || nome.isNull()) {
        MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
        return;
    }
    // Cleared in the current mode first, as a new choice starts again from the order's items.
    const QString modo = Modo;
    LimpaCampos(this);
    HabilitaCampos(this, modo == QLatin1String("I"));
    CarregaGradeCotacao();
    // LimpaCampos has just emptied the supplier fields too, hence the copy in `cod` and the name
    // read beforehand.
    ui->edtCodFor->setText(cod);
    ui->edtNomeFor->setText(nome.toString());
    const bool edita = modo == QLatin1String("I") || modo == QLatin1String("A");
    ui->btnExportar->setEnabled(edita);
    ui->btnImportar->setEnabled(edita);
    // A new quotation has nothing to load: the rows are in the grid at zero and the user goes on
    // to the payment condition.
    if (modo == QLatin1String("I")) {
        ui->btnImprimir->setEnabled(true);
        ui->edtCodCondPag->setFocus();
        return;
    }
    try {
        m_carregada = LeCotacao(m_codPedCompra, cod.toInt());
        // The rows stay hidden and Confirm stays disabled, as CarregaGradeCotacao left them, so
        // there is nothing to change or delete.
        if (!m_carregada) {
            MostraAviso(QStringLiteral("Não existe cotação para esse fornecedor!"));
            return;
        }
        // Works on the rows just rebuilt from the order, so the quotation is shown against the
        // order's present items.
        AplicaPrecosCotacao(*m_carregada, m_linhas, PrecosCotacao(m_carregada->Codigo));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    const TCotacao& c = *m_carregada;
    ui->edtCodCotacao->setText(QString::number(c.Codigo));
    // Zero or less stands for no condition, and looking it up would only raise the "not found"
    // message.
    if (c.CodCondPag > 0) {
        ui->edtCodCondPag->setText(QString::number(c.CodCondPag));
        EscolheCondicao();
    }
    PoeValor(ui->edtValorParcial, c.VlrParcial);
    const std::pair<double, std::pair<QLineEdit*, QLineEdit*>> valores[] = {
        {c.Desconto, {ui->edtDescontoValor, ui->edtDescontoPerc}}, {c.ICMS, {ui->edtICMSValor, ui->edtICMSPerc}},
        {c.IPI, {ui->edtIPIValor, ui->edtIPIPerc}}, {c.Acrescimo, {ui->edtAcrescimoValor, ui->edtAcrescimoPerc}}};
    // The quotation holds amounts, so each percentage is worked out again from the partial value
    // it was saved with. Where none can be worked out, the field is left alone.
    for (const auto& [v, campos] : valores) {
        PoeValor(campos.first, v);
        if (const auto p = PercentualDoValor(c.VlrParcial, v)) PoeValor(campos.second, *p);
    }
    PoeValor(ui->edtFrete, c.Frete);
    // The total shown comes from the fields just filled, not from the total in the record.
    AtualizaTotal();
    HabilitaCampos(this, edita);
    // HabilitaCampos has just locked the fields in modes E and P; the code is opened again so that
    // another supplier can be chosen.
    ui->edtCodFor->setEnabled(true);
    ui->grdCotacao->setEnabled(edita);
    // Gives the grid back the rows that CarregaGradeCotacao had hidden, now with their prices.
    MostraGrade();
    ui->btnConfirmar->setEnabled(true);
    ui->btnImprimir->setEnabled(true);
}

void TfrmCotacao::EscolheCondicao() {
    QVariant d;
    try {
        d = ValorSQL(QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = ?"), {ui->edtCodCondPag->text().toInt()});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (!d.isValid() || d.isNull()) {
        MostraAviso(QStringLiteral("Condição de pagamento não encontrada!"));
        // An empty description makes btnConfirmarClick refuse the form, so an unknown code can't
        // be saved under the name of the previous condition.
        ui->edtDesCondPag->clear();
        return;
    }
    ui->edtDesCondPag->setText(d.toString());
}

// ---- Confirm ----------------------------------------------------------------------------------------------

void TfrmCotacao::btnConfirmarClick() {
    // Without a mode, or in P, which only consults, there is nothing to write.
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return;
    // The name is demanded along with the code because it is filled by a successful lookup; a code
    // typed without Enter has none yet.
    if (ui->edtCodFor->text().trimmed().isEmpty() || ui->edtNomeFor->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o fornecedor!"));
        ui->edtCodFor->setFocus();
        return;
    }
    // Deleting needs no payment condition, so a quotation saved without one can still be removed.
    if (Modo != QLatin1String("E") &&
        (ui->edtCodCondPag->text().trimmed().isEmpty() || ui->edtDesCondPag->text().trimmed().isEmpty())) {
        MostraAviso(QStringLiteral("Informe condição de pagamento!"));
        ui->edtCodCondPag->setFocus();
        return;
    }
    TCotacao c = m_carregada.value_or(TCotacao());
    c.CodPedCompra = m_codPedCompra;
    c.CodFor = ui->edtCodFor->text().toInt();
    c.CodCondPag = ui->edtCodCondPag->text().toInt();
    c.VlrParcial = Valor(ui->edtValorParcial);
    c.Desconto = Valor(ui->edtDescontoValor);
    c.ICMS = Valor(ui->edtICMSValor);
    c.IPI = Valor(ui->edtIPIValor);
    c.Frete = Valor(ui->edtFrete);
    c.Acrescimo = Valor(ui->edtAcrescimoValor);
    c.VlrTotal = Valor(ui->edtTotal);
    if (Modo != QLatin1String("E")) {
        // An empty message means the partial value agrees with the rows. Deleting skips the check,
        // as the values no longer matter.
        if (const QString m = ConfereParcial(m_linhas, c.VlrParcial); !m.isEmpty()) {
            MostraErro(m);
            ui->edtValorParcial->setFocus();
            return;
        }
    }
    try {
        if (Modo == QLatin1String("I")) {
            IncluiCotacao(c, m_linhas);
            ui->edtCodCotacao->setText(QString::number(c.Codigo));
        } else if (Modo == QLatin1String("A")) {
            if (!m_carregada) return;
            AlteraCotacao(c, m_linhas);
        } else if (Modo == QLatin1String("E")) {
            // Declining the question leaves the quotation on screen, without the reset at the end.
            if (!m_carregada || !Confirma(QStringLiteral("Deseja excluir a cotação corrente?"))) return;
            if (!ExcluiCotacao(m_carregada->Codigo)) MostraAviso(kMsgCotacaoNaoEncontrada);
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // Leaving here keeps everything typed, so the user can correct it and confirm again.
        return;
    }
    // Enters the same mode again, which clears the window for the next supplier and drops the
    // loaded quotation.
    btnModoClick(Modo);
}

// ---- Spreadsheet ------------------------------------------------------------------------------------------

void TfrmCotacao::btnExportarClick() {
    if (ui->edtCodFor->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o fornecedor!"));
        return;
    }
    TCodigoImpressao codigo = TCodigoImpressao::CodigoFabricante;
    bool custo = false;
    if (!PerguntaCodigo(this, QStringLiteral("Exportação de cotação"), 200, codigo, &custo)) return;
    QFileDialog dlg(this, QStringLiteral("Exportação de cotação"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Arquivos Excel (*.xlsx)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.selectFile(QStringLiteral("Cotacao%1.xlsx").arg(m_codPedCompra));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString arquivo = dlg.selectedFiles().first();
    MostraAguarde(this, QStringLiteral("Gerando planilha! Aguarde..."));
    try {
        // Asks the order for its items at this moment, falling back on the copy taken with the
        // grid.
        ExportaPlanilhaCotacao(arquivo, m_itensPedido ? m_itensPedido() : m_itens, codigo, custo);
    } catch (const EOrvalis& x) {
        // The waiting notice is closed before any message, on the failing path as on the good one.
        EscondeAguarde();
        MostraErro(x.Mensagem());
        return;
    }
    EscondeAguarde();
    const QString programa = ProgramaPlanilha();
    // Started detached, so the spreadsheet outlives this program. The path goes as an argument of
    // its own and needs no quoting for spaces.
    if (!programa.isEmpty()) QProcess::startDetached(programa, {arquivo});
    else MostraInformacao(QStringLiteral("Planilha gravada em \"%1\".").arg(arquivo));
}

void TfrmCotacao::btnImportarClick() {
    if (ui->edtCodFor->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o fornecedor!"));
        return;
    }
    TCodigoImpressao codigo = TCodigoImpressao::CodigoFabricante;
    if (!PerguntaCodigo(this, QStringLiteral("Importação de cotação"), 150, codigo, nullptr)) return;
    QFileDialog dlg(this, QStringLiteral("Importação de cotação"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({QStringLiteral("Arquivos Excel (*.xlsx)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    MostraAguarde(this, QStringLiteral("Migrando planilha! Aguarde..."));
    TPrecosImportados r;
    try {
        // `codigo` tells which of the products' codes the sheet is matched by, so it has to be the
        // one the sheet was exported with.
        r = CasaPlanilhaCotacao(LePlanilhaCotacao(dlg.selectedFiles().first()), m_itens, codigo);
    } catch (const EOrvalis& x) {
        EscondeAguarde();
        MostraErro(x.Mensagem());
        return;
    }
    EscondeAguarde();
    // Same rule as in LinhaEditada, gathered over all rows: the old total goes out and the new one
    // comes in. A row going from 20,00 to 24,00 takes a partial value of 100,00 to 104,00.
    double parcial = Valor(ui->edtValorParcial);
    for (size_t l = 0; l < m_linhas.size(); ++l) {
        const auto it = r.Precos.constFind(m_linhas[l].CodPro);
        // An item without a price in the sheet keeps the one it had.
        if (it == r.Precos.cend()) continue;
        parcial -= m_linhas[l].Total();
        // Just the unit price is taken over; the row's quantity, discount and IPI stay.
        m_linhas[l].VlrUnit = *it;
        parcial += m_linhas[l].Total();
    }
    MostraGrade();
    PoeValor(ui->edtValorParcial, parcial);
    AtualizaTotal();
    // Reported after the matching prices have been applied: lines without an item don't stop the
    // import.
    if (!r.NaoEncontrados.isEmpty())
        MostraAviso(QStringLiteral("Linhas da planilha sem item correspondente no pedido:\r\n") + r.NaoEncontrados.join(QStringLiteral("\r\n")));
}

void TfrmCotacao::btnCompararClick() {
    TfrmComparaCotacao f(m_codPedCompra, m_itensPedido ? m_itensPedido() : m_itens, this);
    // The callback runs when the comparison was accepted, not when it was closed. It is tested
    // first because calling an empty std::function throws.
    if (f.exec() == QDialog::Accepted && m_aposComparar) m_aposComparar();
}

// ---- Prints -----------------------------------------------------------------------------------------------

namespace {

// A report built by `monta` into a text printer and shown in the preview; its refusals as messages.
void MostraRelatorio(const std::function<void(TImpressoraTexto&)>& monta) {
    // `monta` runs before this function returns, so the callers may capture their locals by
    // reference.
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        monta(rdp);
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        // A report that fails halfway is dropped and not shown; the message takes its place.
        rdp.Aborta();
        MostraAviso(x.Mensagem());
    }
}

}  // namespace

void TfrmCotacao::btnImprimirClick() {
    TCodigoImpressao codigo = TCodigoImpressao::CodigoFabricante;
    bool preco = false;
    if (!PerguntaCodigo(this, QStringLiteral("Impressão de cotação"), 180, codigo, &preco)) return;
    TPedidoCompra pedido;
    // Without LePedido the form still prints with the order's number, which is set on the next
    // line in either case.
    if (LePedido) pedido = LePedido();
    pedido.Codigo = m_codPedCompra;
    QHash<int, double> precos;
    // Prices are found by product code; should a product appear twice, the price of its last row
    // is the one printed.
    for (const TLinhaCotacao& l : m_linhas) precos.insert(l.CodPro, l.VlrUnit);
    const std::vector<TItemPedidoCompra> itens = m_itensPedido ? m_itensPedido() : m_itens;
    MostraRelatorio([&](TImpressoraTexto& rdp) {
        ImprimeFormularioCotacao(rdp, pedido, itens, precos, codigo, preco,
                                 cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed(), QDate::currentDate());
    });
}

void TfrmCotacao::OrcamentoCorrenteClick() {
    // The grid is tested and not m_linhas, which holds the order's items even while no quotation
    // is on screen.
    if (ui->grdCotacao->rowCount() == 0) {
        MostraAviso(QStringLiteral("Nenhum orçamento carregado!"));
        return;
    }
    MostraRelatorio([&](TImpressoraTexto& rdp) {
        ImprimeOrcamentoCorrente(rdp, m_codPedCompra, ui->edtNomeFor->text(), m_linhas);
    });
}

void TfrmCotacao::MenorOrcamentoClick() {
    std::optional<int> codFor;
    try {
        codFor = FornecedorMenorOrcamento(m_codPedCompra);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (!codFor) {
        MostraAviso(kMsgSemCotacao);
        return;
    }
    // EscolheFornecedor takes the supplier from this field, and the report then prints the rows it
    // leaves behind.
    ui->edtCodFor->setText(QString::number(*codFor));
    EscolheFornecedor();
    OrcamentoCorrenteClick();
}

void TfrmCotacao::ItensMaisBaratosClick() {
    QStringList nomes;
    try {
        nomes = FornecedoresCotacao(m_codPedCompra);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Itens mais baratos por fornecedor"), 180, 450, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    AdicionaRotuloDinamico(f.get(), 12, QStringLiteral("Fornecedor"), 20);
    auto* cmb = new QComboBox(f->pnlDinamico);
    cmb->setObjectName(QStringLiteral("cmbFornecedor"));
    cmb->addItem(QString());   // empty: every supplier
    cmb->addItems(nomes);
    cmb->setGeometry(20, 32, 400, 24);
    cmb->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    // Read while the dialog still exists. An empty choice is passed on as an empty name.
    const QString escolhido = cmb->currentText();
    std::vector<TItemCotado> itens;
    try {
        itens = ItensCotados(m_codPedCompra);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // Checked before the report starts, so an order without quotations gives a message and no
    // empty preview.
    if (itens.empty()) {
        MostraAviso(kMsgSemCotacao);
        return;
    }
    MostraRelatorio([&](TImpressoraTexto& rdp) {
        ImprimeItensMaisBaratos(rdp, m_codPedCompra, ItensMaisBaratos(itens), escolhido);
    });
}

// ---- Keys -----------------------------------------------------------------------------------------------

bool TfrmCotacao::eventFilter(QObject* o, QEvent* e) {
    // Returning true consumes the key, so Enter does not go on to the field or to the dialog's own
    // navigation.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (TeclaEnter(k) && o == ui->edtCodFor && !ui->edtCodFor->text().trimmed().isEmpty()) {
            EscolheFornecedor();
            return true;
        }
        // A name looked up: the supplier or condition it found is then chosen as by its code.
        if (TeclaEnter(k) && (o == ui->edtNomeFor || o == ui->edtDesCondPag)) {
            // The cast relies on the test above: these two name fields are the ones of the lookup
            // type.
            auto* l = static_cast<TDBZLookUpEdit*>(o);
            QLineEdit* codigo = o == ui->edtNomeFor ? ui->edtCodFor : ui->edtCodCondPag;
            l->ExecuteLookUp();
            // A search that failed or was given up still consumes Enter but chooses nothing, as
            // the code field may hold an earlier supplier or condition.
            if (!l->Found() || l->Aborted() || codigo->text().trimmed().isEmpty()) return true;
            if (o == ui->edtNomeFor) {
                EscolheFornecedor();
            } else {
                EscolheCondicao();
                ui->edtValorParcial->setFocus();
            }
            return true;
        }
        if (TeclaEnter(k) && o == ui->edtCodCondPag && !ui->edtCodCondPag->text().trimmed().isEmpty()) {
            EscolheCondicao();
            ui->edtValorParcial->setFocus();
            return true;
        }
        if (o == ui->grdCotacao) {   // while a cell is edited its editor has the keys
            const int l = ui->grdCotacao->currentRow();
            if (TeclaEnter(k)) {
                // Enter goes down within the same column, handy for typing prices one after
                // another; on the last row it stays put.
                if (l + 1 < ui->grdCotacao->rowCount()) ui->grdCotacao->setCurrentCell(l + 1, ui->grdCotacao->currentColumn());
                return true;
            }
            // The last row does not grow the grid.
            if (k->key() == Qt::Key_Down && l + 1 >= ui->grdCotacao->rowCount()) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmCotacao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // NavegaTeclas gets the key first, and QDialog sees what it did not take.
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}
