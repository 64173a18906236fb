/*
 * Runs the cashier's terminal window: a shift is selected into m_tr, and what is typed on the
 * receipts and payments pages becomes request structures that the finance layer validates and
 * writes. A typed code and a row chosen from a pop-up list go through the same check method, which
 * loads the figures and opens the next fields. A confirm gathers the page, asks its questions,
 * writes inside Executa, then reloads the entries and resets the page if written. Hand-overs of
 * several instalments, a receipt waiting for its credit step and typed cheques stay in members
 * until the cancel methods drop them.
 */
#include "finance/caixa/windows/untTerminalCaixa.h"

#include "finance/Financeiro.h"
#include "finance/caixa/ExclusaoLancamento.h"
#include "finance/caixa/BuscasCaixa.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/RelatoriosCaixa.h"
#include "platform/ImpressoraTexto.h"
#include "finance/caixa/windows/untChequeCaixa.h"
#include "finance/caixa/windows/DialogosCaixa.h"
#include "finance/caixa/windows/ListasCaixa.h"
#include "finance/caixa/windows/untMultiPagto.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "finance/caixa/windows/untDesdobramento.h"
#include "finance/cartoes/windows/RecebimentoCartao.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/OrdenaLista.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untTerminalCaixa.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "finance/caixa/ExclusaoLancamento.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <tuple>

using namespace orv;
using namespace orv::caixa;

TfrmTerminalCaixa* frmTerminalCaixa = nullptr;

namespace {

// The constant exists only for its initialiser, which registers the window under its key while the
// program's globals are being built. The window itself is created later, when the lambda is
// called.
const bool registrado = RegistraJanela(QStringLiteral("mamTR"), [] { AbreFormulario(frmTerminalCaixa); });

// Zero compares this text with "0,00", and FinalizadoraPagDigitada compares a field filled by it
// with the same text, so the two decimals and the comma are part of the logic, not only of the
// display.
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Empty or unreadable text counts as 0, which lets the sums run over unused tender lines without a
// test. Code that must tell an empty field from a typed zero looks at the text itself, as the
// tender helper in btnConfirmarClick does.
double Le(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0;
}
// Compares at cent precision: a remainder of 0.004 left by floating-point sums is zero, 0.01 is
// not. The absolute value keeps a tiny negative number from being formatted with a minus sign,
// which would not match.
bool Zero(double v) { return Fmt(std::fabs(v)) == QLatin1String("0,00"); }
// The whole trimmed text has to be a number: an empty field, "12a" or a value beyond int gives no
// result. A typed 0 is a real result, which matters because cost unit 0 is a valid choice on these
// pages.
std::optional<int> Inteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

const QStringList kValoresReceb = {"mseValor", "mseDesconto", "mseAcrescimo", "ed1VF", "ed2VF", "ed3VF",
                                   "ed4VF",    "ed5VF",       "ed6VF",        "ed8VF", "edtCredito", "edtDesdobramento"};
const QStringList kValoresPag = {"mseValorPag", "mseDescontoPag", "mseAcrescimoPag", "mseVFP1", "mseVFP2", "mseVFP3"};

// The summary's lines are laid out in columns of blanks: shown in a fixed-pitch font, the
// headings in blue.
void MostraResumo(QTextEdit* memo, int codTR) {
    // The pre element keeps runs of blanks, which HTML would otherwise collapse, and with them the
    // columns of the summary.
    QString html = QStringLiteral("<pre style=\"font-family: monospace;\">");
    for (const auto& l : MontaResumo(codTR)) {
        // Escaped before the markup is added, so a name holding "<" or "&" is shown as typed and
        // does not break the page.
        const QString t = l.Texto.toHtmlEscaped();
        html += l.Titulo ? QStringLiteral("<span style=\"color: #0000ff;\">") + t + QStringLiteral("</span>") : t;
        html += QLatin1Char('\n');
    }
    memo->setHtml(html + QStringLiteral("</pre>"));
}

}  // namespace

// The order of the steps matters. setupUi creates the fields, ConfiguraBuscas then creates
// m_listas, which eventFilter uses without a test, and only after that may the filters be
// installed. The two calls that set the pages' starting state come last, because they look up
// controls created on the way, such as dbleCheques.
TfrmTerminalCaixa::TfrmTerminalCaixa(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmTerminalCaixa>()) {
    ui->setupUi(this);
    ConfiguraBuscas();
    m_maquina = NomeComputador();
    // This name is the mark given to the finance layer when a terminal is selected, taken over or
    // released, so an empty one is replaced by a fixed word.
    if (m_maquina.isEmpty()) m_maquina = QStringLiteral("ESTACAO");
    InstalaNavegacao(this);
    // Qt calls the filter installed last first, so keys reach this window's eventFilter before any
    // filter InstalaNavegacao put on the same widgets. Only children that exist now are covered; a
    // field created later, such as dbleCheques, has to install the filter itself.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    for (const QString& n : kValoresReceb + kValoresPag) {
        // Edit finds fields by object name and the result is used untested, here and in the rest
        // of the class. Renaming a field in the form means renaming it in these lists too.
        QLineEdit* e = Edit(n);
        ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
    }
    // editingFinished comes when a field is left or Enter is pressed, not at each key. The field
    // goes along as the one just left, because RecalculaRecebimento resets different dependent
    // fields according to which one changed.
    for (const QString& n : kValoresReceb)
        connect(Edit(n), &QLineEdit::editingFinished, this, [this, n] { RecalculaRecebimento(Edit(n)); });
    for (const QString& n : kValoresPag)
        connect(Edit(n), &QLineEdit::editingFinished, this, [this, n] { RecalculaPagamento(Edit(n)); });
    // The cheques typed for a tender line pay that line's cheque form: once its form is changed or
    // cleared they are no part of the receipt any more.
    for (int i = 1; i <= 6; ++i)
        connect(Edit(QStringLiteral("ed%1CodFinal").arg(i)), &QLineEdit::textChanged, this, [this, i] { m_chequesReceb.remove(i); });
    // Only the first two tender lines are watched for a form that differs from the order's.
    // textChanged also fires when the program fills the field, so PrestacaoDigitada lowers the
    // flag again after writing the order's tenders into the lines.
    for (int i = 1; i <= 2; ++i)
        connect(Edit(QStringLiteral("ed%1CodFinal").arg(i)), &QLineEdit::textChanged, this, [this] {
            if (m_migraFinalizadora) m_finalizadoraAlterada = true;
        });

    connect(ui->btnIncluir, &QToolButton::clicked, this, &TfrmTerminalCaixa::btnIncluirClick);
    connect(ui->btnExcluir, &QToolButton::clicked, this, &TfrmTerminalCaixa::btnExcluirClick);
    connect(ui->btnPesquisar, &QToolButton::clicked, this, &TfrmTerminalCaixa::btnPesquisarClick);
    connect(ui->btnLimpar, &QToolButton::clicked, this, [this] { btnLimparClick(true); });
    // Closing by the button goes through closeEvent like any other way of closing, and that is
    // where the terminal is released.
    connect(ui->btnSair, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->btnFecharTR, &QToolButton::clicked, this, &TfrmTerminalCaixa::btnFecharTRClick);
    connect(ui->btnPagtoCredito, &QToolButton::clicked, this, &TfrmTerminalCaixa::btnPagtoCreditoClick);
    // activated comes only from a choice made by the user, not from setCurrentIndex. Code that
    // changes the kind therefore calls cbbTipoClick itself when it wants the page cleared, and
    // btnMultiContasClick can select a kind without losing what it is about to show.
    connect(ui->cbbTipo, &QComboBox::activated, this, [this] { cbbTipoClick(); });
    connect(ui->cbbTipoPag, &QComboBox::activated, this, [this] { cbbTipoPagChange(); });
    connect(ui->btnCalcularJuros, &QPushButton::clicked, this, &TfrmTerminalCaixa::btnCalcularJurosClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmTerminalCaixa::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmTerminalCaixa::btnCancelarClick);
    connect(ui->btnConfirmarPag, &QPushButton::clicked, this, &TfrmTerminalCaixa::btnConfirmarPagClick);
    connect(ui->btnCancelarPag, &QPushButton::clicked, this, &TfrmTerminalCaixa::btnCancelarPagClick);
    connect(ui->dbgLancamentos, &QTableWidget::currentCellChanged, this, [this] { MostraDetalhe(); });
    connect(ui->btnExcluirLanc, &QAbstractButton::clicked, this, &TfrmTerminalCaixa::btnExcluirLancClick);
    connect(ui->btnExportarECF, &QAbstractButton::clicked, this, &TfrmTerminalCaixa::btnExportarECFClick);
    connect(ui->btnImprimir, &QAbstractButton::clicked, this, &TfrmTerminalCaixa::btnImprimirClick);
    connect(ui->btnMultiContas, &QAbstractButton::clicked, this, &TfrmTerminalCaixa::btnMultiContasClick);
    connect(ui->btnMultiPagto, &QAbstractButton::clicked, this, &TfrmTerminalCaixa::btnMultiPagtoClick);
    // The cheques page's buttons, under its list.
    ui->dbgCheques->setGeometry(4, 4, 758, 410);
    // Ten columns in the order of the Select in CarregaCheques; the sort keys and the cell
    // positions there count on this order.
    ui->dbgCheques->setColumnCount(10);
    ui->dbgCheques->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Vencimento"), QStringLiteral("Data Entrada"),
                                               QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Cheque"),
                                               QStringLiteral("Cliente"), QStringLiteral("Valor"), QStringLiteral("Status"),
                                               QStringLiteral("Emitente")});
    // Both lists sort by a click on a column's title; the cheques by the values their cells carry.
    connect(ui->dbgLancamentos->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmTerminalCaixa::OrdenaLancamentos);
    // A column's first click sorts ascending, and a second click on the same column turns it
    // round. Coming back from another column repeats the direction last used: clicking 7, 7, 1, 7
    // gives ascending, descending, ascending, and then descending again for column 7.
    connect(ui->dbgCheques->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        QTableWidget* g = ui->dbgCheques;
        if (g->rowCount() == 0) return;
        bool asc = m_direcoesCheques.value(coluna, true);
        if (m_direcoesCheques.contains(coluna) && coluna == m_ordemCheques) asc = !asc;
        m_direcoesCheques[coluna] = asc;
        m_ordemCheques = coluna;
        // Rows move as a whole, so the status letter stored in a row's first cell stays with its
        // cheque. The comparison itself is TItemCheque's.
        g->sortItems(coluna, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        for (int c = 0; c < g->columnCount(); ++c)
            if (QTableWidgetItem* t = g->horizontalHeaderItem(c)) {
                QFont f = t->font();
                f.setBold(c == coluna);
                t->setFont(f);
            }
        g->setCurrentCell(0, coluna);
    });
    // The buttons are 100 wide with a gap of 6, which gives the x positions: 4, then 4 + 100 + 6 =
    // 110, then 216.
    for (const auto& [nome, texto, x, acao] : {std::tuple{"btnIncluirCheque", "&Incluir", 4, &TfrmTerminalCaixa::btnIncluirChequeClick},
                                               {"btnAlterarCheque", "&Alterar", 110, &TfrmTerminalCaixa::btnAlterarChequeClick},
                                               {"btnExcluirCheque", "&Excluir", 216, &TfrmTerminalCaixa::btnExcluirChequeClick}}) {
        auto* b = new QPushButton(QString::fromUtf8(texto), ui->tbsCheques);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(x, 420, 100, 28);
        connect(b, &QPushButton::clicked, this, acao);
    }
    ui->btnMultiContas->setVisible(true);
    connect(ui->btnRecibo, &QAbstractButton::clicked, this, &TfrmTerminalCaixa::btnReciboClick);
    // The stored cheque a redemption or a discount acts on: shown only for those kinds.
    auto* dbleCheques = new QLineEdit(ui->tbsRecebimentos);
    // cbbTipoClick and EscolheChequeBaixa find the field by this name, and the Enter actions in
    // eventFilter are keyed by it. It has to exist before the constructor's closing call to
    // cbbTipoClick, which hides it.
    dbleCheques->setObjectName(QStringLiteral("dbleCheques"));
    dbleCheques->setGeometry(490, 36, 270, 22);
    dbleCheques->setReadOnly(true);
    dbleCheques->setToolTip(QStringLiteral("Cheque escolhido (Enter escolhe outro)"));
    dbleCheques->installEventFilter(this);
    dbleCheques->hide();
    ui->btnMultiPagto->setVisible(true);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    ui->pgcCaixa->setCurrentIndex(0);
    // Only the first page shows until a shift is selected; MostraPaginas then opens the others
    // according to the user's rights.
    for (int i = 1; i < ui->pgcCaixa->count(); ++i) ui->pgcCaixa->setTabVisible(i, false);
    // A percentage of the receipt's amount. A null setting reads as 0, and then
    // RecalculaRecebimento brings any positive discount back to 0,00.
    m_descontoMaximo = ValorSQL(QStringLiteral("Select DescontoMaxCaixa From Config")).toDouble();
    LeMigraFinalizadora();
    ui->lblCredito->setBuddy(ui->edtCredito);
    ui->stgFinalizadoras->verticalHeader()->hide();
    ui->stgFinalizadoras->setColumnWidth(0, 140);
    ui->stgFinalizadoras->setColumnWidth(1, 80);
    ui->dbgLancamentos->verticalHeader()->hide();
    for (const auto& [coluna, largura] : {std::pair{0, 38}, {1, 58}, {2, 100}, {3, 82}, {4, 42}, {5, 62}, {6, 72}, {7, 52}})
        ui->dbgLancamentos->setColumnWidth(coluna, largura);
    // A page chosen by its key takes the keyboard at its first field.
    connect(ui->pgcCaixa, &QTabWidget::currentChanged, this, [this] {
        // Takes the first control of the list that is visible and enabled, so a page already
        // partly filled continues where input is still open: with the customer locked the focus
        // goes to the amount or the first tender. The summary is built again on each visit, so it
        // includes entries made since the last one.
        QWidget* p = ui->pgcCaixa->currentWidget();
        const auto primeiro = [](std::initializer_list<QWidget*> ws) {
            for (QWidget* w : ws)
                if (w->isVisibleTo(w->window()) && w->isEnabled()) {
                    w->setFocus();
                    return;
                }
        };
        if (p == ui->tbsRecebimentos) primeiro({ui->mseCodCli, ui->mseValor, ui->ed1CodFinal});
        else if (p == ui->tbsPagamentos) primeiro({ui->mseCodCliPag, ui->mseCodFor, ui->dbleDocumentoPag, ui->memHistoricoPag});
        else if (p == ui->tbsLancamentos) ui->dbgLancamentos->setFocus();
        else if (p == ui->tbsResumo && m_tr) MostraResumo(ui->memResumo, m_tr->CodTR);
    });
    cbbTipoClick();
    cbbTipoPagChange();
}

TfrmTerminalCaixa::~TfrmTerminalCaixa() {
    // The global is cleared only when it points at this window, so destroying another instance
    // leaves it alone.
    if (frmTerminalCaixa == this) frmTerminalCaixa = nullptr;
}

QLineEdit* TfrmTerminalCaixa::Edit(const QString& nome) const { return findChild<QLineEdit*>(nome); }

// The condition for writing to the shift: one is selected, it is not closed, it is not opened only
// for viewing and it belongs to the current user. Paying a credit from another user's shift does
// not pass this test; it runs under m_creditoOutro, which opens the payments page by itself.
bool TfrmTerminalCaixa::Aberto() const { return m_tr && !m_tr->Fechado && !m_somenteLeitura && m_tr->Usuario == UsuarioAtual; }

// Deletes the selected entry and what it wrote (and the entry a credit links to it), asking first.
void TfrmTerminalCaixa::btnExcluirLancClick() {
    const int linha = ui->dbgLancamentos->currentRow();
    // The Delete key on the list arrives here too, so the button's enabled state is tested again.
    // The grid row serves as index into m_lancamentos, which holds because OrdenaLancamentos
    // reorders the vector and then redraws the rows from it.
    if (!ui->btnExcluirLanc->isEnabled() || linha < 0 || linha >= m_lancamentos.size()) return;
    if (!Confirma(QStringLiteral("Deseja excluir o lançamento e todos os seus vinculos?"))) return;
    const int codLanc = m_lancamentos[linha].CodLanc;
    // The second question comes only when the entry has cheques; without any, the flag is true at
    // once. Answering no still deletes the entry and passes false for its cheques.
    const bool cheques = orv::caixa::ChequesDoLancamento(m_tr->CodTR, codLanc) == 0 || Confirma(QStringLiteral("Deseja excluir os cheques relacionados?"));
    Executa([&] { orv::caixa::ExcluiLancamento(m_tr->CodTR, codLanc, cheques); });
    // Reloaded whether the deletion worked or was refused, so the list shows what is stored now.
    CarregaLancamentos();
}

// Hands the order received by the selected entry to the point of sale.
void TfrmTerminalCaixa::btnExportarECFClick() {
    const int linha = ui->dbgLancamentos->currentRow();
    // The button is enabled by MostraDetalhe for the selected row only when that entry can be
    // exported, so its state stands for those conditions here.
    if (!ui->btnExportarECF->isEnabled() || linha < 0 || linha >= m_lancamentos.size()) return;
    if (!Confirma(QStringLiteral("Deseja exportar pedido para ECF?"))) return;
    ExportaPedidoPeloPV(m_lancamentos[linha].CodLanc, m_lancamentos[linha].Documento);
}

// The sales-order window does the export, driven hidden: opened through its menu entry when the
// user may open it, otherwise created with none of its buttons. The entry shows the pre-sale's
// number at once.
void TfrmTerminalCaixa::ExportaPedidoPeloPV(int codLanc, const QString& documento) {
    // The first entry gets the sales-order window ready; when it answers false nothing has been
    // exported and there is nothing to undo here.
    if (!ChamaEntrada(entradas::PedidoParaCaixa)) return;
    int numero = 0;
    // numero stays 0 when the export throws, because Executa shows the message and returns. The
    // test for a positive number below therefore covers failure as well as an export that gave no
    // number.
    Executa([&] { numero = ChamaEntrada(entradas::ExportaPedidoECF, documento); });
    raise();
    activateWindow();
    if (numero <= 0) return;
    // The entry is searched by its code, not by a row remembered from before, since the list may
    // have been loaded or sorted again in the meantime. Column 7 is the cell of the pre-sale
    // number.
    for (int i = 0; i < m_lancamentos.size(); ++i)
        if (m_lancamentos[i].CodLanc == codLanc) {
            m_lancamentos[i].CodPedEcf = QString::number(numero);
            if (QTableWidgetItem* it = ui->dbgLancamentos->item(i, 7)) it->setText(m_lancamentos[i].CodPedEcf);
        }
    // Works out the buttons again: with CodPedEcf filled, the export button goes off for this
    // entry and the order is not offered a second time.
    MostraDetalhe();
}

// Only an order that exists and has not gone to the point of sale yet is offered, and only while
// the setting asks for it.
void TfrmTerminalCaixa::OfereceExportacaoECF(int codLanc, const QString& documento) {
    // At most nine digits are accepted: 999999999 still fits in a 32-bit integer, whose limit is
    // 2147483647, while ten digits may not.
    if (!financeiro::DocumentoNumerico(documento) || documento.size() > 9) return;
    bool oferece = false;
    Executa([&] {
        if (ValorLeitura(QStringLiteral("Select ExpPvCpFiscal From Config")).toString().trimmed() != QLatin1String("S")) return;
        const QVariant ecf = ValorLeitura(QStringLiteral("Select CodPedEcf From Pedidos Where CodPed = ?"), {documento.toLongLong()});
        // An invalid result stands for no such order and a valid null for an order without a
        // pre-sale number. Only the second case is offered.
        oferece = ecf.isValid() && ecf.isNull();
    });
    if (oferece && Confirma(QStringLiteral("Deseja exportar pedido para ECF?"))) ExportaPedidoPeloPV(codLanc, documento);
}

void TfrmTerminalCaixa::btnImprimirClick() {
    // A closed shift can still be printed. One opened only for viewing, because another computer
    // holds it, cannot.
    if (!m_tr || m_somenteLeitura) return;
    // The summary part of the report follows the same right as the "Resumo" page.
    const bool comResumo = TemAcesso(kModuloCaixa, QStringLiteral("PE5"));
    Executa([&] {
        TImpressoraTexto rdp;
        orv::caixa::MontaRelatorioCaixa(rdp, m_tr->CodTR, comResumo, QDateTime::currentDateTime());
        rdp.Fecha();
    });
}

// ---- Cheques page --------------------------------------------------------------------------------

void TfrmTerminalCaixa::btnIncluirChequeClick() {
    if (!Aberto()) return;
    TCheque c;
    c.CodTR = m_tr->CodTR;
    // A new cheque starts as received and due today and is tied to the current shift. The list is
    // read again only when the dialog answers that it was saved.
    c.DataVenc = c.DataEntr = QDate::currentDate();
    if (TfrmChequeCaixa::Edita(this, c)) CarregaCheques();
}

namespace {
// A cheque's cell sorts by the value it shows (dates as dates, amounts as amounts), not by its text.
class TItemCheque : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Qt's sort calls this operator. Two values that cannot be compared are not "less" either way,
    // so the sort treats them as equal.
    bool operator<(const QTableWidgetItem& outro) const override {
        return QVariant::compare(data(Qt::UserRole), outro.data(Qt::UserRole)) == QPartialOrdering::Less;
    }
};

// Item 0 means that nothing is selected; the callers stop on it before they touch the database.
int ItemChequeAtual(const QTableWidget* g) {
    const int r = g->currentRow();
    return r >= 0 && g->item(r, 0) ? g->item(r, 0)->text().toInt() : 0;
}
// Returns the status letter kept when the list was loaded, not the text shown in the status
// column. It lets the caller notice that the cheque has moved on since then.
QString StatusChequeAtual(const QTableWidget* g) {
    const int r = g->currentRow();
    return r >= 0 && g->item(r, 0) ? g->item(r, 0)->data(Qt::UserRole + 1).toString() : QString();
}
}  // namespace

void TfrmTerminalCaixa::btnAlterarChequeClick() {
    if (!Aberto()) return;
    const int item = ItemChequeAtual(ui->dbgCheques);
    if (item == 0) return;
    const QString visto = StatusChequeAtual(ui->dbgCheques);
    bool recarrega = false;
    Executa([&] {
        // The cheque is read again, since the row on screen may be old. recarrega is raised before
        // the two checks, so a cheque that has vanished or changed status ends with a refreshed
        // list; from then on the dialog's answer decides, and a cancelled edit keeps the list and
        // its sort order.
        const auto c = LeCheque(item);
        recarrega = true;
        if (!c) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário."));
        // Told before typing: the write refuses it all the same if it moves while the dialog is open.
        if (c->Status != visto) throw EOrvalis(MsgChequeAlterado(*c));
        TCheque e = *c;
        e.Status = visto;
        recarrega = TfrmChequeCaixa::Edita(this, e);
    });
    if (recarrega) CarregaCheques();
}

void TfrmTerminalCaixa::btnExcluirChequeClick() {
    // Item and status are taken before the question is asked, so what is deleted is the cheque
    // that was selected when the button was pressed, in the state the user saw.
    const int item = ItemChequeAtual(ui->dbgCheques);
    const QString visto = StatusChequeAtual(ui->dbgCheques);
    if (!Aberto() || item == 0 || !Confirma(QStringLiteral("Confirma exclusão do cheque selecionado?"))) return;
    Executa([&] { ExcluiCheque(item, visto); });
    CarregaCheques();
}

// ---- Several instalments at once -----------------------------------------------------------------

void TfrmTerminalCaixa::btnMultiContasClick() {
    if (!Aberto()) return;
    // The selection window is kept after it closes, so it can be opened again with what it holds,
    // until btnCancelarClick deletes it at the end of the receipt or when it is cancelled.
    if (!frmMultiContas) frmMultiContas = new TfrmMultiContas(this);
    frmMultiContas->DefinePessoa(ui->mseCodCli->text(), ui->dbleNomeCli->text());
    if (frmMultiContas->exec() != QDialog::Accepted || !frmMultiContas->Entrega()) return;
    // A copy, because the window is deleted when the page is reset. While m_multiRec is set,
    // btnConfirmarClick, the interest button, the typing of cheques and the handling of a changed
    // instalment take their path for several instalments.
    m_multiRec = *frmMultiContas->Entrega();
    // Choosing the kind from code does not run cbbTipoClick, so the page is not cleared. The kind
    // still matters: RecalculaRecebimento opens the split and the credit only for "Contas a
    // receber".
    ui->cbbTipo->setCurrentIndex(ui->cbbTipo->findText(QStringLiteral("Contas a receber")));
    ui->mseValor->setText(Fmt(m_multiRec->Total));
    ui->mseDesconto->setText(QStringLiteral("0,00"));
    ui->mseAcrescimo->setText(QStringLiteral("0,00"));
    ui->memHistorico->clear();
    // The selection fixes customer and documents, so the controls tagged 1 and 2 are closed and
    // those tagged 3 and 4 are opened. The total is locked separately below, after this loop,
    // because it is the sum handed over and may not be typed over.
    for (QWidget* w : ui->tbsRecebimentos->findChildren<QWidget*>())
        if (Tag(w) >= 1 && Tag(w) <= 4) w->setEnabled(Tag(w) == 3 || Tag(w) == 4);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtCodUcCR, ui->dbleDescUcCR, ui->edtCodContaCR, ui->dbleContaCR}) w->setEnabled(true);
    ui->mseValor->setEnabled(false);
    ui->cbbTipo->setEnabled(false);
    ui->btnConfirmar->setEnabled(true);
    ui->edtCodUcCR->setText(QStringLiteral("0"));
    ui->dbleDescUcCR->setText(QStringLiteral("CAIXA"));
    // The default sales account goes through the same check as a typed one. ContaDigitada also
    // moves the focus on to the first tender, which is why the focus is set to the cost unit only
    // at the very end.
    ui->edtCodContaCR->setText(ValorSQL(QStringLiteral("Select CodContaVendas From Config")).toString());
    ContaDigitada(ui->edtCodContaCR, ui->dbleContaCR, QStringLiteral("C"));
    // Called without a field, the calculation leaves change, credit and split as they are. The
    // split handed over is shown afterwards and stays until an amount or a tender is edited, which
    // sets it back to 0,00.
    RecalculaRecebimento();
    ui->edtDesdobramento->setText(Fmt(m_multiRec->SomaDesdobramentos));
    ui->edtCodUcCR->setFocus();
}

// True only when the receipt was written. False covers a failed validation, a question the cashier
// declined and the turn into the credit step, and in these cases the caller must not reset the
// page. Errors from the write pass through to the caller's Executa.
bool TfrmTerminalCaixa::ConfirmaRecebimentoMultiploPagina() {
    TRecebimentoMultiplo r;
    r.CodTR = m_tr->CodTR;
    r.Contas = m_multiRec->Contas;
    for (int i = 1; i <= 6; ++i) {
        // A line counts as a tender when it has a code and its value is not blank; a typed 0,00 is
        // passed on as a tender of zero.
        const auto cod = Inteiro(Edit(QStringLiteral("ed%1CodFinal").arg(i))->text());
        if (cod && !Edit(QStringLiteral("ed%1VF").arg(i))->text().trimmed().isEmpty()) r.Tenders << TTender{*cod, Le(Edit(QStringLiteral("ed%1VF").arg(i)))};
    }
    if (const auto cod = Inteiro(ui->ed8CodFinal->text()); cod && !Zero(Le(ui->ed8VF))) r.Troco = TTender{*cod, Le(ui->ed8VF)};
    r.Desconto = Le(ui->mseDesconto);
    r.Acrescimo = Le(ui->mseAcrescimo);
    r.Credito = Le(ui->edtCredito);
    r.Desdobramento = Le(ui->edtDesdobramento);
    r.CodContaUC = Inteiro(ui->edtCodUcCR->text());
    r.CodContaPC = Inteiro(ui->edtCodContaCR->text());
    r.Hoje = QDate::currentDate();
    // With "Juros" used, each instalment's surcharge is its own interest.
    r.JurosCalculado = m_jurosCalculado;
    // The monthly rate is read only when the interest button was used; otherwise it plays no part
    // in the request.
    if (r.JurosCalculado) r.JurosMensal = ValorSQL(QStringLiteral("Select Coalesce(JurosMensal, 0) From Config")).toDouble();
    // The notice carries the object name of the field concerned. The focus goes there if it is
    // enabled; a locked field just leaves the message.
    if (const auto aviso = ValidaRecebimentoMultiplo(r)) {
        MostraAviso(aviso->Mensagem);
        if (QWidget* w = findChild<QWidget*>(aviso->Campo); w && w->isEnabled()) w->setFocus();
        return false;
    }
    // Every question before the write: the supervisor for a credit used, the split's due date.
    if (m_multiRec->UsaCredito && ValorSQL(QStringLiteral("Select SenhaPagtoCred From Config")).toString() == QLatin1String("S") &&
        !AutorizaOperacao(QStringLiteral("Pagamento de crédito"), QStringLiteral("PE3"), kModuloCaixa))
        return false;
    // An amount left open becomes a new instalment of the last document selected, under the number
    // ProximaPrestacao gives for that document. Giving up the dialog ends the confirm with nothing
    // written.
    if (!Zero(r.Desdobramento)) {
        const auto& u = r.Contas.last();
        const auto resp = TfrmDesdobramento::DesdobraParcela(this, QStringLiteral("CR"), u.Nome, u.Documento,
                                                             ProximaPrestacao(QStringLiteral("CR"), u.Codigo, u.Documento), r.Desdobramento);
        if (!resp) return false;
        r.VencimentoDesdobro = resp->Vencimento;
        r.AcrescimoDesdobro = resp->Acrescimo;
    }
    // Cheques were typed while the tender lines were filled, so here they are only collected. The
    // cards are asked for now, after the other questions, so a refusal further up does not cost
    // the cashier the typing of card data.
    r.Cheques = ChequesRecebimento();
    if (!PedeCartoes(r.Tenders, r.CodContaUC, r.Contas.first().Codigo, r.Cartoes)) return false;
    // Part of the change is to stay as the customer's credit. The complete request is put aside,
    // the page turns into the credit step, and the next press of "Confirmar" writes both.
    // Returning true here would make the caller reset the page and drop the waiting request.
    if (!Zero(r.Credito) && r.Troco) {
        m_creditoPendenteMultiplo = r;
        PreparaRecebimentoCredito(r.Contas.last().Documento.trimmed(), r.Credito, *r.Troco);
        return false;
    }
    ConfirmaRecebimentoMultiplo(r);
    return true;
}

void TfrmTerminalCaixa::btnMultiPagtoClick() {
    if (!Aberto()) return;
    if (!frmMultiPagto) frmMultiPagto = new TfrmMultiPagto(this);
    frmMultiPagto->DefinePessoa(ui->mseCodFor->text(), ui->dbleNomeForn->text());
    if (frmMultiPagto->exec() != QDialog::Accepted || !frmMultiPagto->Entrega()) return;
    // A copy that outlives the window. While it is set, btnConfirmarPagClick goes straight to
    // ConfirmaPagamentoMultiploPagina.
    m_multiPag = *frmMultiPagto->Entrega();
    ui->mseValorPag->setText(Fmt(m_multiPag->Total));
    ui->mseDescontoPag->setText(QStringLiteral("0,00"));
    ui->mseAcrescimoPag->setText(QStringLiteral("0,00"));
    // Everything is closed first and then only tenders, cost unit, account and the two buttons are
    // opened, because the instalments and amounts are fixed by the selection. The group box has to
    // be enabled as well: in Qt a child of a disabled parent takes no input even when it is
    // enabled itself.
    for (QWidget* w : ui->tbsPagamentos->findChildren<QWidget*>()) w->setEnabled(false);
    for (QWidget* w : ui->grbFinalizadoras->findChildren<QWidget*>()) w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->grbFinalizadoras, ui->edtCodUcCP, ui->dbleUcCP, ui->edtCodContaCP, ui->dbleContaCP,
                                                      ui->btnConfirmarPag, ui->btnCancelarPag})
        w->setEnabled(true);
    ui->mseDiferencaPag->setEnabled(true);
    RecalculaPagamento();
    ui->edtCodUcCP->setFocus();
}

void TfrmTerminalCaixa::ConfirmaPagamentoMultiploPagina() {
    TPagamentoMultiplo p;
    p.CodTR = m_tr->CodTR;
    p.Contas = m_multiPag->Contas;
    for (int i = 1; i <= 3; ++i) {
        // On this page a code alone makes a tender; an empty value is passed on as zero.
        const auto cod = Inteiro(Edit(QStringLiteral("mseCF%1").arg(i))->text());
        if (cod) p.Tenders << TTender{*cod, Le(Edit(QStringLiteral("mseVFP%1").arg(i)))};
    }
    p.CodContaUC = Inteiro(ui->edtCodUcCP->text());
    p.CodContaPC = Inteiro(ui->edtCodContaCP->text());
    if (const auto aviso = ValidaPagamentoMultiplo(p)) {
        MostraAviso(aviso->Mensagem);
        if (QWidget* w = findChild<QWidget*>(aviso->Campo); w && w->isEnabled()) w->setFocus();
        return;
    }
    // The flag is raised only after the write has returned, so an exception leaves it false and
    // the page stays filled for another try. An instalment changed elsewhere is the exception:
    // MostraParcelaAlterada then drops the selection.
    bool feito = false;
    Executa([&] {
        ConfirmaPagamentoMultiplo(p);
        feito = true;
    });
    CarregaLancamentos();
    if (feito) btnCancelarPagClick();
    if (m_parcelaAlterada) MostraParcelaAlterada(false);
}

// Runs a piece of work and turns the application's own exceptions into a message. A return inside
// the lambda leaves only the lambda, so callers that need the outcome set a flag as its last step.
// A changed instalment also leaves its stored figures in m_parcelaAlterada, which the confirm
// methods look at afterwards. Exceptions of other kinds pass through.
void TfrmTerminalCaixa::Executa(const std::function<void()>& f) {
    try {
        f();
    } catch (const financeiro::EParcelaAlterada& e) {
        m_parcelaAlterada = e.Atual();
        MostraErro(e.Mensagem());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmTerminalCaixa::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event each time the window appears; the property lets the start-up checks
    // run once, and it is set before them so that a message box shown meanwhile cannot start them
    // again.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    Executa([&] {
        // The terminal needs exactly one payment form for credit. With none or several the pages
        // are hidden and m_ok goes false, which makes the buttons for a new shift and for the
        // search do nothing.
        if (QuantidadeFinalizadorasCredito() != 1) {
            MostraErro(QStringLiteral("Existe mais de 1 ou nenhuma finalizadora cadastrada para crédito!\rComunique o administrador do sistema!"));
            ui->pgcCaixa->hide();
            m_ok = false;
            return;
        }
        // Index i holds the right "PE" plus i, and index 0 is not used. Rights 1, 2 and 5 open the
        // receipts, payments and summary pages, 4 shows the credit payout button and 3 enables it,
        // and 6 goes along when a terminal is selected or taken over.
        for (int i = 1; i <= 6; ++i) m_pe[i] = TemAcesso(kModuloCaixa, QStringLiteral("PE%1").arg(i));
        ui->btnPagtoCredito->setVisible(m_pe[4]);
        ui->btnPagtoCredito->setEnabled(m_pe[3]);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodContaVendas, CodContaEntradas From Config"));
        if (q.next() && (q.value(0).isNull() || q.value(1).isNull())) {
            MostraAviso(QStringLiteral("Conta padrão para vendas/entradas não configuradas!"));
            m_ok = false;
            // The close is queued so that it runs after this show event has ended, instead of
            // closing the window in the middle of being shown.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        // A shift the user still has open is selected at once, so work goes on where it stopped.
        if (const auto tr = TerminalAbertoUsuario(UsuarioAtual)) SelecionaTerminal(*tr);
    });
}

// ---- Shift life -------------------------------------------------------------------------------------

void TfrmTerminalCaixa::SelecionaTerminal(int codTR) {
    Executa([&] {
        // The qualified name is the finance function, not this method, which has the same name.
        // When it answers that the shift does not exist or is not allowed, the returns below leave
        // the current selection as it was.
        auto r = orv::caixa::SelecionaTerminal(codTR, UsuarioAtual, m_maquina, m_pe[6]);
        switch (r.Situacao) {
        case TSelecao::Inexistente: MostraAviso(r.Mensagem); return;
        case TSelecao::SemPermissao: MostraAviso(r.Mensagem); return;
        case TSelecao::SomenteLeitura:
            // A computer that is gone still holds it: its owner or a supervisor may take it over.
            if (PodeAssumirTerminal(r.Terminal, UsuarioAtual, m_pe[6]) && Confirma(PerguntaAssumir(r.Terminal.MaqAberto)) &&
                AssumeTerminal(codTR, r.Terminal.MaqAberto, UsuarioAtual, m_maquina)) {
                // r.Terminal was read before the takeover, so the new holder is written into it by
                // hand. If taking over is not allowed, is declined or does not succeed, the shift
                // opens for viewing only, and m_somenteLeitura then blocks the writing.
                r.Terminal.MaqAberto = m_maquina;
                m_somenteLeitura = false;
            } else {
                MostraErro(r.Mensagem);
                m_somenteLeitura = true;
            }
            break;
        case TSelecao::Selecionado: m_somenteLeitura = false; break;
        }
        if (m_tr && m_tr->CodTR != codTR && !m_somenteLeitura) LiberaTerminal(m_tr->CodTR, m_maquina);
        // Set before the calls below, since the entry list, the buttons and the pages are all
        // worked out from m_tr.
        m_tr = r.Terminal;
        ui->dbleTR->setText(QString::number(codTR));
        ui->pgcCaixa->setCurrentIndex(0);
        CarregaLancamentos();
        AjustaBotoesTerminal();
        ui->dbgLancamentos->setFocus();
    });
}

void TfrmTerminalCaixa::AjustaBotoesTerminal() {
    const bool proprio = Aberto();
    ui->pnlStatus->setText(m_tr ? LinhaStatus(*m_tr) : QString());
    ui->pnlStatus->setStyleSheet(m_tr && m_tr->Fechado ? QStringLiteral("color: red; font-weight: bold;")
                                                       : QStringLiteral("color: blue; font-weight: bold;"));
    // With a shift selected its field and the search are locked; the way to another one is to
    // clear the window first.
    ui->dbleTR->setEnabled(!m_tr);
    ui->btnPesquisar->setEnabled(!m_tr);
    ui->btnExcluir->setEnabled(proprio);
    ui->btnFecharTR->setEnabled(proprio);
    // Printing asks less than the other actions: a closed shift or another user's shift may be
    // printed, as long as it is not open for viewing only.
    ui->btnImprimir->setEnabled(m_tr && !m_somenteLeitura);
    ui->btnExcluirLanc->setEnabled(proprio);
    MostraPaginas();
}

// Page 0 with the entries is not touched. In a credit payout from another user's shift, receipts
// and cheques are hidden and payments are shown, although Aberto is false for that shift. Cards
// need only a selected shift, and the summary needs right 5 as well.
void TfrmTerminalCaixa::MostraPaginas() {
    const bool proprio = Aberto();
    ui->pgcCaixa->setTabVisible(ui->pgcCaixa->indexOf(ui->tbsRecebimentos), proprio && m_pe[1] && !m_creditoOutro);
    ui->pgcCaixa->setTabVisible(ui->pgcCaixa->indexOf(ui->tbsPagamentos), (proprio && m_pe[2]) || m_creditoOutro);
    ui->pgcCaixa->setTabVisible(ui->pgcCaixa->indexOf(ui->tbsCheques), m_tr.has_value() && !m_creditoOutro);
    ui->pgcCaixa->setTabVisible(ui->pgcCaixa->indexOf(ui->tbsCartoes), m_tr.has_value());
    ui->pgcCaixa->setTabVisible(ui->pgcCaixa->indexOf(ui->tbsResumo), m_tr.has_value() && m_pe[5]);
}

void TfrmTerminalCaixa::btnIncluirClick() {
    if (!m_ok) return;
    if (!Confirma(QStringLiteral("Deseja criar novo terminal financeiro?"))) return;
    Executa([&] {
        // The new shift is created before the window is cleared, so a refusal leaves the current
        // one on screen. Clearing then releases the old shift, and the new one is selected into an
        // empty window.
        const int tr = AbreTerminal(UsuarioAtual, QDate::currentDate());
        btnLimparClick(false);
        SelecionaTerminal(tr);
    });
}

void TfrmTerminalCaixa::btnExcluirClick() {
    if (!ui->btnExcluir->isEnabled() || !m_tr) return;
    if (!Confirma(QStringLiteral("Deseja excluir o terminal corrente?"))) return;
    Executa([&] {
        // The check uses the loaded entries; a shift with entries is refused before anything is
        // deleted.
        if (!m_lancamentos.isEmpty()) {
            MostraAviso(QStringLiteral("Elimine os lançamentos do terminal antes de excluí-lo!"));
            return;
        }
        ExcluiTerminal(m_tr->CodTR);
        // Reset before the clearing, because btnLimparClick would otherwise try to release a
        // terminal that no longer exists.
        m_tr.reset();
        btnLimparClick(false);
    });
}

void TfrmTerminalCaixa::btnPesquisarClick() {
    if (!ui->btnPesquisar->isEnabled() || !m_ok) return;
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Terminal financeiro"));
    d.resize(350, 120);
    auto* lbl = new QLabel(QStringLiteral("Informe o terminal"), &d);
    lbl->setGeometry(40, 40, 100, 20);
    // The same list of shifts as the window's own field: empty text lists every shift.
    auto* e = new TDBZLookUpEdit(&d);
    e->setObjectName(QStringLiteral("edtPesquisaTR"));
    e->setGeometry(160, 38, 120, 22);
    // The search field copies its set-up from the window's own field, so both show the same list.
    // The cast is not checked at run time: dbleTR has to be a TDBZLookUpEdit, and a replacement
    // must be one too.
    auto* tr = static_cast<TDBZLookUpEdit*>(ui->dbleTR);
    e->setTableName(tr->TableName());
    e->setLookUpField(tr->LookUpField());
    e->setReturnField(tr->ReturnField());
    e->setLookUpWindowCaption(tr->LookUpWindowCaption());
    e->setColTitles(tr->ColTitles());
    e->setMessageNotFound(tr->MessageNotFound());
    e->setLookUpWindowWidth(tr->LookUpWindowWidth());
    e->setLookUpWindowHeight(tr->LookUpWindowHeight());
    e->setGridOptions(tr->GridOptions());
    // A "%" at the end of the search text is cut before the query is built: "12%" becomes "12",
    // and text without it is used as it is. The query and its parameters have to be set together,
    // since the parameters fill the places in that query.
    e->OnSendQuery = [e](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& padrao) {
        const TBuscaCaixa b = BuscaTerminais(padrao.endsWith(QLatin1Char('%')) ? padrao.chopped(1) : padrao);
        linhas = b.SQL;
        e->Params = b.Parametros;
    };
    auto* b = new QPushButton(QStringLiteral("Ca&ncelar"), &d);
    b->setGeometry(240, 80, 100, 26);
    // A push button in a QDialog is an automatic default and would react to Enter pressed in the
    // search field, which here would cancel the search.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, &d, &QDialog::reject);
    int escolhido = 0;
    // Captures the dialog and escolhido by reference. That holds because the search field is a
    // child of the dialog and both locals live until this method ends. Accepting is queued, so the
    // dialog closes only after the field has finished handling the selection.
    e->OnSelect = [&](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        escolhido = codigo.toInt();
        QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
    };
    e->setFocus();
    // escolhido stays 0 when nothing was chosen or the code is not a number, and then no shift is
    // selected.
    if (d.exec() == QDialog::Accepted && escolhido) SelecionaTerminal(escolhido);
}

// The question is asked only for the user's own command; the other methods pass false because they
// have already asked or are resetting after their work.
void TfrmTerminalCaixa::btnLimparClick(bool pergunta) {
    if (pergunta && !Confirma(QStringLiteral("Deseja limpar a tela do terminal atual?"))) return;
    // Only the mark this computer holds is released; a read-only viewer leaves the holder's alone.
    if (m_tr && !m_somenteLeitura) Executa([&] { LiberaTerminal(m_tr->CodTR, m_maquina); });
    m_tr.reset();
    m_somenteLeitura = false;
    // Lowered before cbbTipoPagChange runs below, since that method forces the credit payout kind
    // for as long as this flag is set.
    m_creditoOutro = false;
    m_lancamentos.clear();
    ui->dbgLancamentos->setRowCount(0);
    ui->dbgCheques->setRowCount(0);
    ui->dbgCartoes->setRowCount(0);
    ui->stgFinalizadoras->setRowCount(0);
    ui->dbleTR->clear();
    ui->cbbTipoPag->setEnabled(true);
    ui->pgcCaixa->setCurrentIndex(0);
    cbbTipoClick();
    cbbTipoPagChange();
    AjustaBotoesTerminal();
}

void TfrmTerminalCaixa::btnFecharTRClick() {
    if (!ui->btnFecharTR->isEnabled() || !m_tr) return;
    // An empty shift is not closed; the way out for it is to delete it.
    if (m_lancamentos.isEmpty()) {
        MostraInformacao(QStringLiteral("Não é possível fechar um terminal vazio!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja fechar o terminal financeiro?"))) return;
    bool aceita = false;
    Executa([&] {
        const auto c = ConfereFechamento(m_tr->CodTR);
        // Every question is asked here, before the closing's transaction opens.
        for (const auto& [difere, texto, sufixo] :
             {std::tuple{c.DiferencaCartao(), c.MensagemCartao(),
                         QStringLiteral("\r\rA movimentação financeira será gerada com os valores de cartões!\rDeseja fechar mesmo assim?")},
              std::tuple{c.DiferencaCheque(), c.MensagemCheque(), QStringLiteral("\r\rDeseja fechar mesmo assim?")}}) {
            if (!difere) continue;
            if (!c.PermiteDiferenca) {
                MostraErro(texto);
                return;
            }
            if (!Confirma(texto + sufixo)) return;
            aceita = true;
        }
        // Caught here, inside Executa, to put the words about the closing in front of the message;
        // as it does not travel further, the user sees one box and not two.
        try {
            FechaTerminal(m_tr->CodTR, aceita);
        } catch (const EOrvalis& e) {
            MostraErro(QStringLiteral("Ocorreu um erro ao fechar o terminal!\r\n") + e.Mensagem());
            return;
        }
        // The copy in memory is marked as closed, so the buttons lock and the status turns red
        // while the message is up. Then the window is cleared.
        m_tr->Fechado = true;
        AjustaBotoesTerminal();
        MostraInformacao(QStringLiteral("Terminal fechado!"));
        btnLimparClick(false);
    });
}

void TfrmTerminalCaixa::btnPagtoCreditoClick() {
    // F6 comes here as well, so the button's state and visibility, which carry rights 3 and 4, are
    // tested again.
    if (!ui->btnPagtoCredito->isEnabled() || !ui->btnPagtoCredito->isVisible()) return;
    btnLimparClick(false);
    // The search selects the shift by itself, so afterwards m_tr tells whether one was chosen.
    // This path is for another user's open shift; a closed one or the user's own is cleared again
    // with a message.
    btnPesquisarClick();
    if (!m_tr) return;
    if (m_tr->Fechado) {
        MostraAviso(QStringLiteral("Não é possível fazer lançamento em terminal fechado!"));
        btnLimparClick(false);
        return;
    }
    if (m_tr->Usuario == UsuarioAtual) {
        MostraErro(QStringLiteral("Usuário para o qual está sendo feito lançamento é o usuário corrente!"));
        btnLimparClick(false);
        return;
    }
    // Raised before the pages and the payment kind are worked out, as both depend on it:
    // MostraPaginas opens the payments page, and cbbTipoPagChange keeps the kind on index 1, the
    // customer's credit. The page can be made current only once it is visible.
    m_creditoOutro = true;
    MostraPaginas();
    ui->cbbTipoPag->setCurrentIndex(1);
    cbbTipoPagChange();
    ui->pgcCaixa->setCurrentWidget(ui->tbsPagamentos);
}

void TfrmTerminalCaixa::closeEvent(QCloseEvent* e) {
    if (m_tr) Executa([&] { LiberaTerminal(m_tr->CodTR, m_maquina); });
    QWidget::closeEvent(e);
}

// ---- Entries -----------------------------------------------------------------------------------------

void TfrmTerminalCaixa::CarregaLancamentos() {
    ui->dbgLancamentos->setRowCount(0);
    if (!m_tr) return;
    m_lancamentos = LancamentosTerminal(m_tr->CodTR);
    // The list has just been read in its natural order, so the marks of an earlier sort on the
    // titles no longer hold.
    LimpaOrdemLista(ui->dbgLancamentos, m_ordemLancamentos, m_direcoesLancamentos);
    MostraLancamentos();
    // The last entry of the list is selected after a load, so an entry just made at its end shows
    // its details at once. MostraDetalhe is also called directly, since the current cell need not
    // change and an empty list has none.
    if (!m_lancamentos.isEmpty()) ui->dbgLancamentos->setCurrentCell(int(m_lancamentos.size()) - 1, 0);
    MostraDetalhe();
    CarregaCheques();
}

// Sorted by a column's title; the first entry of the new order is the one shown.
void TfrmTerminalCaixa::OrdenaLancamentos(int coluna) {
    // OrdenaLista moves a vector of row marks along with the records. This list has no marks, so
    // it gets a dummy vector of the same length.
    QVector<bool> semMarcas(m_lancamentos.size(), false);
    const bool ordenou = OrdenaLista(ui->dbgLancamentos, m_ordemLancamentos, m_direcoesLancamentos, coluna, m_lancamentos, semMarcas,
                                     [](const caixa::TLinhaLancamento& l, bool, int c) -> QVariant {
                                         // The keys are typed values, so codes and amounts sort as
                                         // numbers. An entry without an instalment number gives an
                                         // empty key. The cases must follow the column order in
                                         // MostraLancamentos.
                                         switch (c) {
                                         case 0: return l.CodLanc;
                                         case 1: return l.HoraLanc;
                                         case 2: return l.NomePessoa;
                                         case 3: return l.Documento;
                                         case 4: return l.NPrest ? QVariant(*l.NPrest) : QVariant();
                                         case 5: return l.ValorDoc;
                                         case 6: return l.Diferenca;
                                         default: return l.CodPedEcf;
                                         }
                                     });
    if (!ordenou) return;
    MostraLancamentos();
    ui->dbgLancamentos->setCurrentCell(0, coluna);
    MostraDetalhe();
}

void TfrmTerminalCaixa::MostraLancamentos() {
    ui->dbgLancamentos->setRowCount(int(m_lancamentos.size()));
    for (int i = 0; i < m_lancamentos.size(); ++i) {
        const auto& l = m_lancamentos[i];
        const QStringList c = {QString::number(l.CodLanc), l.HoraLanc, l.NomePessoa, l.Documento,
                               l.NPrest ? QString::number(*l.NPrest) : QString(), Fmt(l.ValorDoc), Fmt(l.Diferenca), l.CodPedEcf};
        // Red marks money going out: a negative document amount, or a "CRED" document with a
        // negative amount received or paid. The other rows are blue, and the difference column may
        // still turn green on its own.
        const bool vermelho = l.ValorDoc < 0 || (l.ValRecPag < 0 && l.Documento.startsWith(QLatin1String("CRED")));
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            it->setForeground(vermelho ? Qt::red : Qt::blue);
            // A positive difference stands out in green.
            if (j == 6 && l.Diferenca > 0 && !Zero(l.Diferenca)) it->setForeground(Qt::darkGreen);
            if (j >= 5 && j <= 6) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->dbgLancamentos->setItem(i, j, it);
        }
    }
}

void TfrmTerminalCaixa::MostraDetalhe() {
    // Everything is emptied before the selection is checked, so without a valid row no details of
    // the previous entry remain on screen.
    ui->stgFinalizadoras->setRowCount(0);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtTrocoDet, ui->edtDescontoDet, ui->edtAcrescimoDet, ui->edtUcDet, ui->edtGrupoDet, ui->edtContaDet}) e->clear();
    ui->memHistoricoDet->clear();
    ui->lblDetalheCartao->hide();
    const int linha = ui->dbgLancamentos->currentRow();
    if (!m_tr || linha < 0 || linha >= m_lancamentos.size()) return;
    const auto& l = m_lancamentos[linha];
    Executa([&] {
        const auto d = DetalheLancamento(m_tr->CodTR, l.CodLanc);
        ui->memHistoricoDet->setPlainText(d.Historico);
        ui->stgFinalizadoras->setRowCount(int(d.Finalizadoras.size()));
        for (int i = 0; i < d.Finalizadoras.size(); ++i) {
            ui->stgFinalizadoras->setItem(i, 0, new QTableWidgetItem(d.Finalizadoras[i].first));
            ui->stgFinalizadoras->setItem(i, 1, new QTableWidgetItem(Fmt(d.Finalizadoras[i].second)));
        }
        // Discount and surcharge show blank instead of 0,00 when there is none.
        const auto vazio = [](double v) { return Zero(v) ? QString() : Fmt(v); };
        if (!d.Troco.isEmpty()) ui->edtTrocoDet->setText(d.Troco + QStringLiteral(": ") + Fmt(d.TrocoValor));
        ui->edtDescontoDet->setText(vazio(d.Desconto));
        ui->edtAcrescimoDet->setText(vazio(d.Acrescimo));
        ui->edtUcDet->setText(d.UnidadeCusto);
        ui->edtGrupoDet->setText(d.Grupo);
        ui->edtContaDet->setText(d.Conta);
        ui->lblDetalheCartao->setVisible(d.TemCartao);
        // An order can be exported when the shift is not in viewing mode, the entry is a receipt,
        // its document is a plain number and it has no pre-sale number yet.
        ui->btnExportarECF->setEnabled(!m_somenteLeitura && l.CodPedEcf.isEmpty() && l.Tipo == tlRecebimento &&
                                       financeiro::DocumentoNumerico(l.Documento));
        ui->btnRecibo->setEnabled(!m_somenteLeitura && !l.NomePessoa.contains(QLatin1String("CHEQUE")));
    });
}

void TfrmTerminalCaixa::CarregaCheques() {
    ui->dbgCheques->setRowCount(0);
    ui->dbgCartoes->setRowCount(0);
    if (!m_tr) return;
    Executa([&] {
        // The columns are read by position and must stay in the order of the grid's headings. The
        // outer join keeps cheques that have no customer.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select h.Item, h.DataVenc, h.DataEntr, h.NumBco, h.NumAgencia, h.NumCheque, c.NomeCli, "
                                                "h.Valor, h.Status, h.Emitente "
                                                "From Cheques h Left Join Clientes c On c.CodCli = h.CodCli Where h.CodTR = ? Order by h.Item"),
                                 {m_tr->CodTR});
        // A new list is in the order it was read.
        LimpaOrdemLista(ui->dbgCheques, m_ordemCheques, m_direcoesCheques);
        while (q.next()) {
            const int r = ui->dbgCheques->rowCount();
            ui->dbgCheques->insertRow(r);
            // One typed key per column, from which both the text and the sort order come. As whole
            // numbers, bank 33 comes before bank 104; as text, "104" would come first.
            const QVariantList chaves = {q.value(0).toInt(), q.value(1).toDate(), q.value(2).toDate(), q.value(3).toInt(),
                                         q.value(4).toString().trimmed(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed(),
                                         q.value(7).toDouble(), financeiro::SituacaoCheque(q.value(8).toString()),
                                         q.value(9).toString().trimmed()};
            for (int j = 0; j < chaves.size(); ++j) {
                const QVariant& v = chaves[j];
                const QString texto = v.typeId() == QMetaType::QDate   ? v.toDate().toString(kFormatoData)
                                      : v.typeId() == QMetaType::Double ? Fmt(v.toDouble())
                                                                        : v.toString();
                auto* it = new TItemCheque(texto);
                it->setData(Qt::UserRole, v);
                // The status letter as loaded: "Alterar" and "Excluir" act only while it holds.
                if (j == 0) it->setData(Qt::UserRole + 1, q.value(8).toString().trimmed());
                if (j == 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                ui->dbgCheques->setItem(r, j, it);
            }
        }
        QSqlQuery k = ExecutaSQL(QStringLiteral("Select c.NomeCli, b.DesBan, l.NumParcela, l.Parcelas, l.ValorOriginal, l.ValorParc, l.Vencimento "
                                                "From LancamentosCartao l Left Join Bandeiras b On b.CodBan = l.CodBan "
                                                "Left Join Clientes c On c.CodCli = l.CodCli Where l.IdCxa = ? Order by l.IdLan"),
                                 {m_tr->CodTR});
        // The card page shows the same columns as the card detail.
        ui->dbgCartoes->setColumnCount(7);
        ui->dbgCartoes->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("Bandeira"), QStringLiteral("Parcela"), QStringLiteral("Qtd.parc."),
                                                   QStringLiteral("Vlr.original"), QStringLiteral("Vlr.parcela"), QStringLiteral("Vencimento")});
        while (k.next()) {
            const int r = ui->dbgCartoes->rowCount();
            ui->dbgCartoes->insertRow(r);
            const QStringList c = {k.value(0).toString().trimmed(), k.value(1).toString().trimmed(), k.value(2).toString(), k.value(3).toString(),
                                   Fmt(k.value(4).toDouble()), Fmt(k.value(5).toDouble()), k.value(6).toDate().toString(kFormatoData)};
            for (int j = 0; j < c.size(); ++j) ui->dbgCartoes->setItem(r, j, new QTableWidgetItem(c[j]));
        }
    });
}

// ---- Keys --------------------------------------------------------------------------------------------

void TfrmTerminalCaixa::keyPressEvent(QKeyEvent* e) {
    // The keypad modifier is ignored, so keys of the numeric pad count as plain ones. Combinations
    // with Shift, Ctrl or Alt are left to Qt and do not start the window's commands.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        // A confirmed exit uses close, so closeEvent still releases the terminal.
        if (Confirma(QStringLiteral("Deseja sair do terminal financeiro?"))) close();
        return;
    case Qt::Key_F2:
        if (ui->btnLimpar->isEnabled()) btnLimparClick(true);
        return;
    case Qt::Key_F3: btnIncluirClick(); return;
    case Qt::Key_F4: btnExcluirClick(); return;
    case Qt::Key_F5: btnPesquisarClick(); return;
    case Qt::Key_F6: btnPagtoCreditoClick(); return;
    case Qt::Key_F8: btnFecharTRClick(); return;
    // F9 works only while the card label is showing, that is, when the selected entry has card
    // data.
    case Qt::Key_F9: if (m_tr && ui->lblDetalheCartao->isVisible() && ui->dbgLancamentos->currentRow() >= 0) cartoes::MostraDetalheCartao(this, m_tr->CodTR, m_lancamentos.value(ui->dbgLancamentos->currentRow()).CodLanc); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmTerminalCaixa::eventFilter(QObject* o, QEvent* e) {
    // The pop-up lists get the event first; what they use goes no further. Then come the function
    // keys, Delete on the entries and finally Enter, each ending the search when it has been
    // handled.
    if (m_listas->Trata(o, e)) return true;
    // A source that is not a widget becomes null in the cast, and isAncestorOf answers false for
    // null, so such objects drop out here.
    if (e->type() == QEvent::KeyPress && o != this && isAncestorOf(qobject_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int tecla = k->key();
        // Function keys and Escape go to the window's own handler whichever field has the focus,
        // so that no child uses them up.
        if ((tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12) || tecla == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        if (tecla == Qt::Key_Delete && o == ui->dbgLancamentos) {
            btnExcluirLancClick();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const QString n = o->objectName();
            // Enter in a code field looks it up and moves on by itself.
            const std::map<QString, std::function<void()>> acoes = {
                {"mseCodCli", [this] { ClienteDigitado(); }},
                {"dbleCheques", [this] { EscolheChequeBaixa(); }},
                {"ed1CodFinal", [this] { FinalizadoraDigitada(1); }},
                {"ed2CodFinal", [this] { FinalizadoraDigitada(2); }},
                {"ed3CodFinal", [this] { FinalizadoraDigitada(3); }},
                {"ed4CodFinal", [this] { FinalizadoraDigitada(4); }},
                {"ed5CodFinal", [this] { FinalizadoraDigitada(5); }},
                {"ed6CodFinal", [this] { FinalizadoraDigitada(6); }},
                {"ed8CodFinal", [this] { FinalizadoraDigitada(8); }},
                {"edtCodContaCR", [this] { ContaDigitada(ui->edtCodContaCR, ui->dbleContaCR, QStringLiteral("C")); }},
                {"edtCodUcCR", [this] { UnidadeDigitada(ui->edtCodUcCR, ui->dbleDescUcCR); }},
                {"mseCodFor", [this] { FornecedorDigitado(); }},
                {"mseCodCliPag", [this] { ClientePagDigitado(); }},
                {"mseCF1", [this] { FinalizadoraPagDigitada(1); }},
                {"mseCF2", [this] { FinalizadoraPagDigitada(2); }},
                {"mseCF3", [this] { FinalizadoraPagDigitada(3); }},
                {"edtCodContaCP", [this] { ContaDigitada(ui->edtCodContaCP, ui->dbleContaCP, QStringLiteral("D")); }},
                {"edtCodUcCP", [this] { UnidadeDigitada(ui->edtCodUcCP, ui->dbleUcCP); }},
            };
            // Returning true stops the key, because the action has already placed the focus;
            // otherwise the ordinary Enter handling could move it one field further. The keys of
            // the map are object names and must match the form.
            if (auto it = acoes.find(n); it != acoes.end()) {
                it->second();
                return true;
            }
            // A tender value that closes the receipt goes on to "Confirmar", not to the next line;
            // one that pays more goes to the change line.
            for (int i = 1; i <= 6; ++i)
                if (o == Edit(QStringLiteral("ed%1VF").arg(i))) {
                    RecalculaRecebimento(Edit(n));
                    if (ui->lblDiferenca->text() == QLatin1String("Fechado") && ui->btnConfirmar->isEnabled()) {
                        // The tab reason makes the target behave as if reached by the Tab key; a
                        // line edit then selects its content, so typing replaces it.
                        ui->btnConfirmar->setFocus(Qt::TabFocusReason);
                        return true;
                    }
                    if (ui->lblDiferenca->text() == QLatin1String("Sobrando") && ui->ed8CodFinal->isEnabled()) {
                        ui->ed8CodFinal->setFocus(Qt::TabFocusReason);
                        return true;
                    }
                    break;
                }
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Receipts page ------------------------------------------------------------------------------------

void TfrmTerminalCaixa::cbbTipoClick() {
    const QString tipo = ui->cbbTipo->currentText();
    // Emptying the tender codes also fires their textChanged, which removes the cheques typed for
    // those lines.
    for (QLineEdit* e : ui->tbsRecebimentos->findChildren<QLineEdit*>()) e->clear();
    ui->memHistorico->clear();
    for (const char* n : {"mseValor", "mseDesconto", "mseAcrescimo", "mseValorTotal", "edtCredito", "edtTroco", "edtDesdobramento", "mseDiferenca"})
        Edit(n)->setText(QStringLiteral("0,00"));
    ui->edtDesdobramento->setEnabled(false);
    ui->lblDiferenca->clear();
    ui->pnlCreditos->clear();
    m_grupo = false;
    ClienteConsumidorFinal = false;
    m_vencimento = QDate();
    // The tags put the controls in groups 1 to 4, and the kind decides which groups open; other
    // tags are left alone. Kinds not named here, among them the two cheque kinds, open nothing.
    // The blocks below then adjust single fields, so they have to stay after this loop.
    for (QWidget* w : ui->tbsRecebimentos->findChildren<QWidget*>()) {
        const int t = Tag(w);
        if (t < 1 || t > 4) continue;
        bool habilita = false;
        if (tipo == QLatin1String("Contas a receber")) habilita = t == 1 || t == 3;
        else if (tipo == QLatin1String("Recebimento avulso")) habilita = t == 3;
        else if (tipo == QLatin1String("Suprimento de caixa")) habilita = false;
        else if (tipo == QLatin1String("Crédito de cliente")) habilita = t == 1;
        w->setEnabled(habilita);
    }
    ui->cbbTipo->setEnabled(true);
    // For an instalment the amount comes from the stored record and is not typed; the other kinds
    // take it from the keyboard where the field is open.
    ui->mseValor->setReadOnly(tipo == QLatin1String("Contas a receber"));
    if (tipo == QLatin1String("Contas a receber")) {
        // Until an instalment is chosen only its fields take input.
        for (QWidget* w : ui->tbsRecebimentos->findChildren<QWidget*>())
            if (Tag(w) == 3 || Tag(w) == 4) w->setEnabled(false);
        ui->dbleNPrest->setEnabled(true);
    }
    if (tipo == QLatin1String("Suprimento de caixa")) {
        for (auto* w : std::initializer_list<QWidget*>{ui->mseValor, ui->memHistorico, ui->ed1CodFinal, ui->ed1DesFinal, ui->ed1VF, ui->btnConfirmar})
            w->setEnabled(true);
    }
    if (tipo == QLatin1String("Crédito de cliente")) {
        ui->mseValor->setEnabled(true);
        ui->memHistorico->setEnabled(true);
        // Account -1 is fixed for credit coming in, and btnConfirmarClick sets it again before the
        // write. ContaDigitada accepts only codes above zero, so it cannot be entered by hand. The
        // document has a single instalment, number 1.
        ui->edtCodContaCR->setText(QStringLiteral("-1"));
        ui->dbleContaCR->setText(QStringLiteral("CREDITO DE CLIENTES-ENTRADA"));
        ui->dbleNPrest->setText(QStringLiteral("1"));
        for (int i = 1; i <= 6; ++i)
            for (const char* s : {"CodFinal", "DesFinal", "VF"}) Edit(QStringLiteral("ed%1%2").arg(i).arg(QLatin1String(s)))->setEnabled(true);
        ui->btnConfirmar->setEnabled(true);
    }
    // A receipt without customer or document: both fields close, and it can be confirmed at once,
    // since no instalment has to be loaded first.
    if (tipo == QLatin1String("Recebimento avulso")) {
        ui->mseCodCli->setEnabled(false);
        ui->dbleDocumento->setEnabled(false);
        ui->btnConfirmar->setEnabled(true);
    }
    // A cheque chosen earlier must not survive a change of kind. For the cheque kinds only the
    // customer opens now; the tenders and the confirm open in EscolheChequeBaixa once a cheque is
    // chosen.
    m_chequeBaixa.reset();
    findChild<QLineEdit*>(QStringLiteral("dbleCheques"))->hide();
    if (TipoCheque()) ui->mseCodCli->setEnabled(true);
    // Done last, because the loops above have emptied and closed these fields. Cost unit 0,
    // "CAIXA", is proposed for each kind except the cash supply, which has none.
    const bool uc = tipo != QLatin1String("Suprimento de caixa");
    ui->edtCodUcCR->setEnabled(uc);
    const bool conta = tipo == QLatin1String("Contas a receber") || tipo == QLatin1String("Recebimento avulso");
    ui->edtCodContaCR->setEnabled(conta);
    ui->edtCodUcCR->setText(uc ? QStringLiteral("0") : QString());
    ui->dbleDescUcCR->setText(uc ? QStringLiteral("CAIXA") : QString());
}

void TfrmTerminalCaixa::ClienteDigitado() {
    const auto cod = Inteiro(ui->mseCodCli->text());
    // Without a valid code the query runs with -1, and the test on cod below refuses the input
    // whatever it returns.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NomeCli, ConsumidorFinal From Clientes Where CodCli = ?"), {cod.value_or(-1)});
    if (!cod || !q.next()) {
        MostraAviso(QStringLiteral("Cliente não encontrado!"));
        return;
    }
    ui->dbleNomeCli->setText(q.value(0).toString().trimmed());
    ClienteConsumidorFinal = q.value(1).toString() == QLatin1String("S");
    // The customer is locked once found. Other steps read that state: a document chosen from a
    // list fills in its customer only while this field is still open.
    ui->mseCodCli->setEnabled(false);
    if (TipoCheque()) return EscolheChequeBaixa();
    // Open instalments with a negative amount are the customer's credits, and those merged into a
    // group are left out. Two of -30,00 and -20,00 sum to -50,00 and are shown as 50,00.
    const double credito = std::fabs(ValorSQL(QStringLiteral("Select Coalesce(Sum(ValPrest), 0) From CtItRec Where CodCli = ? And ValPrest < 0 "
                                                             "And DataPagto Is Null And (DocGrupo Is Null Or DocGrupo = '')"),
                                              {*cod})
                                         .toDouble());
    if (!Zero(credito)) ui->pnlCreditos->setText(QStringLiteral("Crédito disponível : ") + Fmt(credito));
    if (ui->cbbTipo->currentText() == QLatin1String("Crédito de cliente")) ui->mseValor->setFocus();
    else if (ui->dbleDocumento->isEnabled()) ui->dbleDocumento->setFocus();
    else ui->mseValor->setFocus();
}

void TfrmTerminalCaixa::DocumentoDigitado() {
    const QString doc = ui->dbleDocumento->text().trimmed();
    if (doc.isEmpty()) return;
    Executa([&] {
        const auto cod = Inteiro(ui->mseCodCli->text());
        // The customer is passed twice: a null in the first place switches the customer condition
        // off, so a document can be found before the customer is known. The null is typed as an
        // integer to match the column. At least one instalment has to be unpaid, active and not
        // merged into a group, though the group document itself counts.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 r.CodCli, r.CodConta, p.DescConta From CtReceb r "
                                                "Left Join PlanoCtContas p On p.CodConta = r.CodConta "
                                                "Where r.Documento = ? And (? Is Null Or r.CodCli = ?) And r.ValFat > 0 And Exists "
                                                "(Select 1 From CtItRec i Where i.CodCli = r.CodCli And i.Documento = r.Documento "
                                                "And i.DataPagto Is Null And Coalesce(i.Inativa, 'N') <> 'S' "
                                                "And (i.DocGrupo Is Null Or i.DocGrupo = '' Or i.DocGrupo = 'GRUPO'))"),
                                 {doc, cod ? QVariant(*cod) : QVariant(QMetaType(QMetaType::Int)), cod ? QVariant(*cod) : QVariant(QMetaType(QMetaType::Int))});
        if (!q.next()) {
            MostraAviso(QStringLiteral("Documento não encontrado!"));
            return;
        }
        const int codCli = q.value(0).toInt();
        // The document brings its customer with it, through the same check as a typed code, so
        // name, credit line and consumer flag are filled too.
        if (!cod) {
            ui->mseCodCli->setText(QString::number(codCli));
            ClienteDigitado();
        }
        // The document's own account is preferred; without one the default sales account is used.
        if (!q.value(1).isNull()) {
            ui->edtCodContaCR->setText(q.value(1).toString());
            ui->dbleContaCR->setText(q.value(2).toString().trimmed());
        } else {
            ui->edtCodContaCR->setText(ValorSQL(QStringLiteral("Select CodContaVendas From Config")).toString());
            ui->dbleContaCR->setText(ValorSQL(QStringLiteral("Select DescConta From PlanoCtContas Where CodConta = ?"),
                                              {ui->edtCodContaCR->text().toInt()}).toString().trimmed());
        }
        ui->mseCodCli->setEnabled(false);
        // Locking the field also signals success: the list of duplicates looks at whether it is
        // still enabled to learn if the document was refused.
        ui->dbleDocumento->setEnabled(false);
        ui->dbleNPrest->setEnabled(true);
        const auto abertas = ParcelasAbertasReceber(codCli, doc);
        // With one open instalment its number is filled in and Enter is enough; with several the
        // cashier has to choose.
        if (abertas.size() == 1) ui->dbleNPrest->setText(QString::number(abertas.first().NPrest));
        ui->dbleNPrest->setFocus();
    });
}

void TfrmTerminalCaixa::PrestacaoDigitada() {
    const auto codCli = Inteiro(ui->mseCodCli->text());
    const auto n = Inteiro(ui->dbleNPrest->text());
    if (!codCli || !n) return;
    Executa([&] {
        const auto p = LeParcelaReceber(*codCli, ui->dbleDocumento->text().trimmed(), *n);
        // Missing, settled and inactive instalments are all refused; one with a paid amount gets
        // its own message, thrown so that Executa shows it as an error.
        if (!p || !p->DataPagto.isNull() || p->Inativa) {
            if (p && p->ValPagto > 0) throw EOrvalis(QStringLiteral("Documento já pago!"));
            MostraAviso(QStringLiteral("Registro não encontrado!"));
            return;
        }
        m_grupo = p->DocGrupo == financeiro::kDocGrupo;
        m_vencimento = p->DataVenc;
        // The figures as read go along with the write as the state the cashier saw. If another
        // workstation changes the instalment meanwhile, the write can refuse it and
        // MostraParcelaAlterada shows the new ones.
        m_vistoReceber = financeiro::TValoresParcela{p->ValPrest, p->Desconto, p->Acrescimo};
        // The amount comes from the record's Valor, while discount and surcharge start at zero for
        // what is granted or charged now. The payments page differs: it shows the stored discount
        // and surcharge in their own fields.
        ui->mseValor->setText(Fmt(p->Valor()));
        ui->mseDesconto->setText(QStringLiteral("0,00"));
        ui->mseAcrescimo->setText(QStringLiteral("0,00"));
        ui->dbleDuplicata->setText(p->Duplicata);
        ui->memHistorico->setPlainText(HistoricoRecebimento(ui->dbleNomeCli->text(), p->Documento, p->NPrest));
        for (QWidget* w : ui->tbsRecebimentos->findChildren<QWidget*>())
            if (Tag(w) >= 1 && Tag(w) <= 4) w->setEnabled(Tag(w) == 3);
        ui->cbbTipo->setEnabled(false);
        // The payment split of the sales order fills the tender lines from the first on, so a
        // receipt paid as ordered only needs confirming.
        const auto tenders = TendersPedido(p->Documento);
        for (int i = 0; i < tenders.size(); ++i) {
            Edit(QStringLiteral("ed%1CodFinal").arg(i + 1))->setText(QString::number(tenders[i].CodFinal));
            Edit(QStringLiteral("ed%1VF").arg(i + 1))->setText(Fmt(tenders[i].Valor));
            if (const auto f = LeFinalizadora(tenders[i].CodFinal)) {
                Edit(QStringLiteral("ed%1DesFinal").arg(i + 1))->setText(f->DesFinal);
                Edit(QStringLiteral("ed%1VF").arg(i + 1))->setToolTip(f->Cartao ? QStringLiteral("S") : QString());
            }
        }
        // An order without a payment split has nothing to differ from.
        if (tenders.isEmpty()) m_migraFinalizadora = false;
        // Lowered after the lines are filled, since filling them has just raised it. From here on
        // it means that the cashier changed a form.
        m_finalizadoraAlterada = false;
        ui->edtCodUcCR->setText(QStringLiteral("0"));
        ui->dbleDescUcCR->setText(QStringLiteral("CAIXA"));
        RecalculaRecebimento();
        ui->mseDesconto->setFocus();
    });
}

void TfrmTerminalCaixa::FinalizadoraDigitada(int linha) {
    QLineEdit* cod = Edit(QStringLiteral("ed%1CodFinal").arg(linha));
    QLineEdit* des = Edit(QStringLiteral("ed%1DesFinal").arg(linha));
    QLineEdit* val = Edit(QStringLiteral("ed%1VF").arg(linha));
    const auto n = Inteiro(cod->text());
    const auto f = n ? LeFinalizadora(*n) : std::nullopt;
    // An inactive form is accepted only if it is a card form, and the change line does not take
    // cards.
    if (!f || (!f->Ativa && !f->Cartao) || (linha == 8 && f->Cartao)) {
        MostraAviso(QStringLiteral("Finalizadora não encontrada!"));
        return;
    }
    // The same form may not stand on two tender lines, and the repeated one is emptied. The change
    // line is left out of the comparison, as change is often given in the form that was paid.
    if (linha != 8)
        for (int i = 1; i <= 6; ++i)
            if (i != linha && Edit(QStringLiteral("ed%1CodFinal").arg(i))->text().trimmed() == cod->text().trimmed()) {
                MostraAviso(QStringLiteral("Finalizadora já informada!"));
                cod->clear();
                des->clear();
                val->clear();
                return;
            }
    des->setText(f->DesFinal);
    val->setToolTip(linha != 8 && f->Cartao ? QStringLiteral("S") : QString());
    const double dif = Le(ui->mseDiferenca);
    if (!Zero(dif) && val->text().trimmed().isEmpty()) val->setText(Fmt(dif));
    const QString tipo = ui->cbbTipo->currentText();
    // A cheque form leads to typing its cheques, except for a cash supply and for a discounted
    // cheque. A receipt of several instalments goes there whatever the kind shown.
    if (linha != 8 && f->Cheque && (m_multiRec || (tipo != QLatin1String("Suprimento de caixa") && tipo != QLatin1String("Cheque descontado"))))
        return CadastraChequesLinha(linha);
    val->setFocus();
    val->selectAll();
}

void TfrmTerminalCaixa::ContaDigitada(QLineEdit* codigo, QLineEdit* nome, const QString& tipoGrupo) {
    const auto n = Inteiro(codigo->text());
    // The account has to belong to a group of the page's type, "C" for receipts and "D" for
    // payments. The condition above zero keeps out the fixed accounts -1 and -2 used for customer
    // credit.
    const QVariant d = n ? ValorSQL(QStringLiteral("Select c.DescConta From PlanoCtContas c Join PlanoCtGrupos g On g.CodGrupo = c.CodGrupo "
                                                   "Where c.CodConta = ? And c.CodConta > 0 And g.Tipo = ?"),
                                    {*n, tipoGrupo})
                         : QVariant();
    if (!d.isValid()) {
        MostraAviso(QStringLiteral("Conta não encontrada!"));
        return;
    }
    nome->setText(d.toString().trimmed());
    // The account found (typed or chosen in its list) hands over to the first tender line.
    QWidget* proximo = codigo == ui->edtCodContaCR ? static_cast<QWidget*>(ui->ed1CodFinal) : ui->mseCF1;
    if (proximo->isEnabled()) proximo->setFocus();
    else focusNextChild();
}

void TfrmTerminalCaixa::UnidadeDigitada(QLineEdit* codigo, QLineEdit* nome) {
    const auto n = Inteiro(codigo->text());
    // Unknown and inactive cost units get the same message; a null in the inactive column counts
    // as active.
    const QVariant d = n ? ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = ? And Coalesce(Inativo, 'N') <> 'S'"), {*n})
                         : QVariant();
    if (!d.isValid()) {
        MostraAviso(QStringLiteral("Unidade de custo não encontrada!"));
        return;
    }
    nome->setText(d.toString().trimmed());
    // Without an account the account comes next; with one, what the amounts still need.
    const bool receb = codigo == ui->edtCodUcCR;
    QLineEdit* conta = receb ? ui->edtCodContaCR : ui->edtCodContaCP;
    QWidget* proximo = conta;
    // An account is complete only when its code and its name are both filled. On receipts the
    // label then decides: "Sobrando" leads to the change line, "Fechado" to the credit or the
    // confirm, and an open amount to the first tender.
    if (!conta->text().trimmed().isEmpty() && !(receb ? ui->dbleContaCR : ui->dbleContaCP)->text().trimmed().isEmpty()) {
        const QString situacao = ui->lblDiferenca->text();
        proximo = !receb                                                        ? static_cast<QWidget*>(ui->mseCF1)
                  : situacao == QLatin1String("Sobrando") && ui->ed8CodFinal->isEnabled() ? ui->ed8CodFinal
                  : situacao == QLatin1String("Fechado")                                   ? (ui->edtCredito->isEnabled() ? static_cast<QWidget*>(ui->edtCredito) : ui->btnConfirmar)
                                                                                           : ui->ed1CodFinal;
    }
    if (proximo->isEnabled()) proximo->setFocus();
    else focusNextChild();
}

// saiu is the field just left, or null when the program recalculates. With null, the change,
// credit and split already entered are kept; leaving an amount or a tender resets all three,
// because they were worked out from figures that no longer hold.
void TfrmTerminalCaixa::RecalculaRecebimento(QLineEdit* saiu) {
    if (saiu && !saiu->text().trimmed().isEmpty()) FormataValorEdit(saiu);
    if (ui->mseAcrescimo->text().trimmed().isEmpty()) ui->mseAcrescimo->setText(QStringLiteral("0,00"));
    if (saiu == ui->mseDesconto) {
        // The limit applies when the discount field itself is left. With an amount of 200,00 and a
        // maximum of 5 per cent, 10,00 is the most; 12,00 is replaced by 10,00 after the message.
        // The small tolerance keeps floating-point noise from refusing exactly 10,00.
        const double maximo = Arredonda(Le(ui->mseValor) * m_descontoMaximo / 100.0, 2);
        if (Le(ui->mseDesconto) > maximo + 0.0001) {
            MostraAviso(QStringLiteral("Desconto acima do máximo permitido!"));
            ui->mseDesconto->setText(Fmt(maximo));
        }
    }
    const double total = Le(ui->mseValor) - Le(ui->mseDesconto) + Le(ui->mseAcrescimo);
    ui->mseValorTotal->setText(Fmt(total));
    double dif = total;
    // The difference is the total less the tenders plus the change, rounded to cents: a total of
    // 80,00 paid with 100,00 gives -20,00, "Sobrando", and 20,00 of change brings it to 0,
    // "Fechado".
    for (int i = 1; i <= 6; ++i) dif -= Le(Edit(QStringLiteral("ed%1VF").arg(i)));
    const bool saiuTroco = saiu == ui->ed8VF || saiu == ui->edtCredito || saiu == ui->edtDesdobramento;
    if (!saiuTroco && saiu) ui->ed8VF->clear();
    dif += Le(ui->ed8VF);
    dif = Arredonda(dif, 2);
    // Change may not exceed what was overpaid. In the case of 100,00 paid for 80,00, change of
    // 25,00 would leave +5,00, so the field goes back to 0,00 with an error.
    if (saiu == ui->ed8VF && dif > 0 && !Zero(dif)) {
        ui->ed8VF->setText(QStringLiteral("0,00"));
        MostraErro(QStringLiteral("Valor do troco a maior!"));
        dif -= 0;
    }
    ui->lblDiferenca->setStyleSheet(dif > 0 && !Zero(dif) ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    // These words are read back by eventFilter and UnidadeDigitada to choose the next field, so
    // changing them changes how the focus moves.
    ui->lblDiferenca->setText(Zero(dif) ? QStringLiteral("Fechado") : dif > 0 ? QStringLiteral("Faltando") : QStringLiteral("Sobrando"));
    ui->mseDiferenca->setText(Fmt(std::fabs(dif)));
    const bool sobrando = dif < 0 && !Zero(dif);
    // The change line stays open once it holds a value, although the receipt is then closed and no
    // longer overpaid; otherwise the change could not be corrected.
    for (auto* w : std::initializer_list<QWidget*>{ui->ed8CodFinal, ui->ed8DesFinal, ui->ed8VF}) w->setEnabled(sobrando || !ui->ed8VF->text().isEmpty());
    ui->edtDesdobramento->setEnabled(dif > 0 && !Zero(dif) && ui->cbbTipo->currentText() == QLatin1String("Contas a receber"));
    // Credit comes out of the change, so it opens only after a change value is entered, and only
    // for instalments.
    ui->edtCredito->setEnabled(!ui->ed8VF->text().isEmpty() && ui->cbbTipo->currentText() == QLatin1String("Contas a receber"));
    ui->edtTroco->setText(saiu == ui->ed8VF ? Fmt(Le(ui->ed8VF)) : ui->edtTroco->text());
    if (saiu && !saiuTroco) {
        ui->edtCredito->setText(QStringLiteral("0,00"));
        ui->edtDesdobramento->setText(QStringLiteral("0,00"));
    }
}

void TfrmTerminalCaixa::LeMigraFinalizadora() {
    const int forma = ValorSQL(QStringLiteral("Select Coalesce(FormaPagTV, 0) From Config")).toInt();
    // Only settings 0 and 2 ask for the comparison with the order's payment forms; a null setting
    // reads as 0 and so counts among them.
    m_migraFinalizadora = forma == 0 || forma == 2;
}

bool TfrmTerminalCaixa::ConfirmaFinalizadoraPV() {
    // True without a question when the comparison is off, when the receipt is a credit or when no
    // form was changed.
    if (!m_migraFinalizadora || ui->cbbTipo->currentText() == QLatin1String("Crédito de cliente") || !m_finalizadoraAlterada) return true;
    return Confirma(QStringLiteral("Finalizadora difere do informado no terminal de vendas! \rConfirma recebimento?"));
}

void TfrmTerminalCaixa::PreparaRecebimentoCredito(const QString& documento, double credito, const TTender& troco) {
    {
        // The kind is changed silently, since running cbbTipoClick here would clear the page that
        // is being prepared.
        const QSignalBlocker b(ui->cbbTipo);
        ui->cbbTipo->setCurrentText(QStringLiteral("Crédito de cliente"));
    }
    m_migraFinalizadora = false;
    for (QWidget* w : ui->tbsRecebimentos->findChildren<QWidget*>()) {
        const int t = Tag(w);
        if (t < 1 || t > 4) continue;
        w->setEnabled(false);
        // Emptying the tender lines drops their cheques from m_chequesReceb, which loses nothing:
        // the request put aside already holds its own copy.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && t == 3) e->clear();
    }
    ui->dbleDuplicata->clear();
    ui->edtCredito->setText(QStringLiteral("0,00"));
    ui->edtCredito->setEnabled(false);
    ui->edtDesdobramento->setText(QStringLiteral("0,00"));
    ui->mseValor->setText(Fmt(credito));
    ui->mseDesconto->setText(QStringLiteral("0,00"));
    ui->mseAcrescimo->setText(QStringLiteral("0,00"));
    ui->mseValorTotal->setText(Fmt(credito));
    ui->mseDiferenca->setText(QStringLiteral("0,00"));
    ui->lblDiferenca->setText(QStringLiteral("Fechado"));
    ui->ed1CodFinal->setText(QString::number(troco.CodFinal));
    const auto f = LeFinalizadora(troco.CodFinal);
    ui->ed1DesFinal->setText(f ? f->DesFinal : QString());
    ui->ed1VF->setText(Fmt(credito));
    ui->ed1VF->setToolTip(QString());
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->ed8CodFinal, ui->ed8DesFinal, ui->ed8VF}) e->clear();
    ui->edtTroco->setText(QStringLiteral("0,00"));
    ui->dbleNPrest->setText(QStringLiteral("1"));
    ui->memHistorico->setPlainText(HistoricoCreditoTroco(documento, m_tr->CodTR, credito, troco.Valor));
    ui->memHistorico->setEnabled(true);
    ui->btnConfirmar->setEnabled(true);
    ui->pnlCredito->show();
    ui->pnlCredito->raise();
    ui->memHistorico->setFocus();
    ui->memHistorico->selectAll();
}

void TfrmTerminalCaixa::btnCalcularJurosClick() {
    Executa([&] {
        // Several instalments: the interest the hand-over worked out over their own due dates.
        const double juros = m_multiRec ? m_multiRec->Juros
                                        : financeiro::CalculaJuros(m_vencimento.toString(kFormatoData), Le(ui->mseValor));
        ui->mseAcrescimo->setText(Fmt(juros));
        // The flag tells a receipt of several instalments that the surcharge is calculated
        // interest, to be worked out for each one. The field is locked so that the figure cannot
        // drift from that; btnCancelarClick brings back flag and label.
        m_jurosCalculado = true;
        ui->mseAcrescimo->setEnabled(false);
        ui->lblAcrescimo->setText(QStringLiteral("Juros"));
        RecalculaRecebimento();
    });
}

void TfrmTerminalCaixa::btnConfirmarClick() {
    if (!m_tr || !ui->btnConfirmar->isEnabled()) return;
    const QString tipo = ui->cbbTipo->currentText();
    // A line needs a code and a value that is not blank. The missing result lets the cash supply
    // tell a missing value from a missing form.
    const auto tender = [&](int i) -> std::optional<TTender> {
        const auto cod = Inteiro(Edit(QStringLiteral("ed%1CodFinal").arg(i))->text());
        const QString v = Edit(QStringLiteral("ed%1VF").arg(i))->text().trimmed();
        if (!cod || v.isEmpty()) return std::nullopt;
        return TTender{*cod, Le(Edit(QStringLiteral("ed%1VF").arg(i)))};
    };
    bool feito = false;
    // A receipt of an instalment or a credit brings the terminal back over a sales-order window
    // left open when it ends (written or refused), but not when the cashier stepped back.
    bool fimRecebimento = false;
    std::optional<std::pair<int, QString>> oferta;   // the entry and order offered for export
    Executa([&] {
        // Checked before the kind, because the page now shows "Crédito de cliente" and would
        // otherwise be taken for a new credit. The receipt put aside is written as it was
        // validated; only the history typed now, cut to 60 characters, is added.
        if (m_creditoPendente || m_creditoPendenteMultiplo) {
            // The credit step confirmed: the receipt waiting and its credit, with the history typed.
            const QString historico = ui->memHistorico->toPlainText().trimmed().left(60);
            if (m_creditoPendenteMultiplo) {
                m_creditoPendenteMultiplo->HistoricoCredito = historico;
                ConfirmaRecebimentoMultiplo(*m_creditoPendenteMultiplo);
            } else {
                m_creditoPendente->HistoricoCredito = historico;
                // Raised before the write, so the terminal comes back to the front even if the
                // write throws.
                fimRecebimento = true;
                const TResultadoRecebimento res = ConfirmaRecebimento(*m_creditoPendente);
                if (ClienteConsumidorFinal) oferta = {res.CodLanc, m_creditoPendente->Documento};
            }
            feito = true;
            return;
        }
        // A cash supply uses only the first tender line. The form is asked for before the value,
        // so each message names the field that is missing.
        if (tipo == QLatin1String("Suprimento de caixa")) {
            const auto t = tender(1);
            if (!Inteiro(ui->ed1CodFinal->text())) {
                MostraAviso(QStringLiteral("Finalizadora deve ser informada!"));
                ui->ed1CodFinal->setFocus();
                return;
            }
            if (!t) {
                MostraAviso(QStringLiteral("Valor do suprimento deve ser informado!"));
                ui->ed1VF->setFocus();
                return;
            }
            LancaSuprimentoRecolhimento(m_tr->CodTR, QStringLiteral("S"), t->CodFinal, t->Valor, ui->memHistorico->toPlainText());
            feito = true;
            return;
        }
        if (tipo == QLatin1String("Recebimento avulso")) {
            TAvulso a;
            a.CodTR = m_tr->CodTR;
            for (int i = 1; i <= 6; ++i)
                if (const auto t = tender(i)) a.Tenders << *t;
            if (const auto t = tender(8)) a.Troco = t;
            a.Historico = ui->memHistorico->toPlainText();
            a.CodContaUC = Inteiro(ui->edtCodUcCR->text());
            a.CodContaPC = Inteiro(ui->edtCodContaCR->text());
            a.Cheques = ChequesRecebimento();
            // Customer 0, because a loose receipt has none. Giving up the card data ends the
            // confirm before anything is written.
            if (!PedeCartoes(a.Tenders, a.CodContaUC, 0, a.Cartoes)) return;
            LancaRecebimentoAvulso(a);
            feito = true;
            return;
        }
        if (TipoCheque()) {
            feito = ConfirmaBaixaCheque(tipo == QLatin1String("Resgate de cheque"));
            return;
        }
        // This page also shows "Contas a receber", so the test has to come before the path for a
        // single instalment.
        if (m_multiRec) {
            feito = ConfirmaRecebimentoMultiploPagina();
            return;
        }
        if (tipo != QLatin1String("Contas a receber") && tipo != QLatin1String("Crédito de cliente"))
            throw EOrvalis(QStringLiteral("Erro no tipo de recebimento!"));
        if (!ConfirmaFinalizadoraPV()) return;
        // From here the receipt counts as ended, whether written or refused; each point below
        // where the cashier steps back lowers it again.
        fimRecebimento = true;
        TRecebimento r;
        r.CodTR = m_tr->CodTR;
        r.CreditoCliente = tipo == QLatin1String("Crédito de cliente");
        r.CodCli = Inteiro(ui->mseCodCli->text()).value_or(0);
        r.Documento = ui->dbleDocumento->text().trimmed();
        r.NPrest = Inteiro(ui->dbleNPrest->text()).value_or(0);
        r.Valor = Le(ui->mseValor);
        r.Desconto = Le(ui->mseDesconto);
        r.Acrescimo = Le(ui->mseAcrescimo);
        for (int i = 1; i <= 6; ++i)
            if (const auto t = tender(i)) r.Tenders << *t;
        // A change of 0,00 is the same as no change and is left out.
        if (const auto t = tender(8); t && !Zero(t->Valor)) r.Troco = t;
        r.Credito = Le(ui->edtCredito);
        r.Desdobramento = Le(ui->edtDesdobramento);
        r.Historico = ui->memHistorico->toPlainText();
        r.CodContaUC = Inteiro(ui->edtCodUcCR->text());
        r.CodContaPC = Inteiro(ui->edtCodContaCR->text());
        if (r.CreditoCliente) r.CodContaPC = -1;
        r.Cheques = ChequesRecebimento();
        // Only an instalment has stored figures to compare with; a credit creates its document
        // with the write.
        if (!r.CreditoCliente) r.Visto = m_vistoReceber;
        if (const auto aviso = ValidaRecebimento(r)) {
            MostraAviso(aviso->Mensagem);
            if (QWidget* w = findChild<QWidget*>(aviso->Campo); w && w->isEnabled()) w->setFocus();
            return;
        }
        // Every question before the write: the change in a form that is not cash, the split's date.
        QString pergunta;
        // Declining the change form empties the change line and puts the cursor there, so another
        // form can be chosen while the rest of the receipt stays.
        if (PerguntaTroco(r, pergunta) && !Confirma(pergunta)) {
            fimRecebimento = false;
            ui->ed8CodFinal->clear();
            ui->ed8DesFinal->clear();
            ui->ed8VF->clear();
            ui->ed8CodFinal->setEnabled(true);
            ui->ed8CodFinal->setFocus();
            return;
        }
        if (!Zero(r.Desdobramento)) {
            const auto resp = TfrmDesdobramento::DesdobraParcela(this, QStringLiteral("CR"), ui->dbleNomeCli->text(), r.Documento,
                                                                 ProximaPrestacao(QStringLiteral("CR"), r.CodCli, r.Documento), r.Desdobramento);
            // Giving up the split abandons the whole receipt, unlike the other questions, which
            // leave the page filled.
            if (!resp) {
                fimRecebimento = false;
                btnCancelarClick();
                return;
            }
            r.VencimentoDesdobro = resp->Vencimento;
            r.AcrescimoDesdobro = resp->Acrescimo;
        }
        if (!PedeCartoes(r.Tenders, r.CodContaUC, r.CodCli, r.Cartoes)) {
            fimRecebimento = false;
            return;
        }
        // The credit needs its own step for the history. The request waits in m_creditoPendente
        // with the answers given so far, and the next confirm writes it without asking them again.
        if (!r.CreditoCliente && !Zero(r.Credito) && r.Troco) {
            fimRecebimento = false;
            m_creditoPendente = r;
            PreparaRecebimentoCredito(r.Documento, r.Credito, *r.Troco);
            return;
        }
        const TResultadoRecebimento res = ConfirmaRecebimento(r);
        feito = true;
        // Offered only for a customer marked as final consumer. For a credit the document is the
        // one the write created, as the page had none. The offer is stored now because resetting
        // the page lowers the consumer flag.
        if (ClienteConsumidorFinal) oferta = {res.CodLanc, r.CreditoCliente ? res.DocCredito : r.Documento};
    });
    // The order after the write: reload the entries, so that an export can find the new one, reset
    // the page if written, then show an instalment changed elsewhere. The export question comes
    // last, when the page is already free.
    CarregaLancamentos();
    if (feito) btnCancelarClick();
    if (m_parcelaAlterada) MostraParcelaAlterada(true);
    if (oferta) OfereceExportacaoECF(oferta->first, oferta->second);
    if (fimRecebimento && ChamaEntrada(entradas::SoltaPedidoDoCaixa)) {
        raise();
        activateWindow();
    }
}

// The common end of a receipt, both when cancelled and after a write. It drops the several
// instalments, the figures seen, the interest, the waiting credit step and the cheques;
// cbbTipoClick alone does not cover these members.
void TfrmTerminalCaixa::btnCancelarClick() {
    m_multiRec.reset();
    m_vistoReceber.reset();
    m_jurosCalculado = false;
    m_creditoPendente.reset();
    m_creditoPendenteMultiplo.reset();
    ui->pnlCredito->hide();
    LeMigraFinalizadora();
    m_finalizadoraAlterada = false;
    m_chequesReceb.clear();
    // Deleting the selection window makes the next one start from a fresh list, without
    // instalments that have just been settled. Deleting a null pointer does nothing, so no test is
    // needed.
    delete frmMultiContas;
    frmMultiContas = nullptr;
    for (int i = 1; i <= 6; ++i) Edit(QStringLiteral("ed%1VF").arg(i))->setToolTip(QString());
    ui->lblAcrescimo->setText(QStringLiteral("Acréscimo"));
    // Setting the index does not count as a user's choice, so the page is cleared by the explicit
    // call that follows.
    ui->cbbTipo->setCurrentIndex(0);
    cbbTipoClick();
    if (ui->mseCodCli->isVisible()) ui->mseCodCli->setFocus();
}

// ---- Payments page ------------------------------------------------------------------------------------

void TfrmTerminalCaixa::cbbTipoPagChange() {
    if (m_creditoOutro) ui->cbbTipoPag->setCurrentIndex(1);
    // The index decides the whole page: 0 is a supplier's instalment, 1 a customer's credit paid
    // out, 2 a cash withdrawal and 3 a loose payment. btnConfirmarPagClick branches on the same
    // numbers, so the list's order must not change.
    const int k = ui->cbbTipoPag->currentIndex();
    for (QLineEdit* e : ui->tbsPagamentos->findChildren<QLineEdit*>()) {
        e->clear();
        e->setEnabled(false);
    }
    ui->memHistoricoPag->clear();
    for (const char* n : {"mseValorPag", "mseDescontoPag", "mseAcrescimoPag", "mseValorTotalPag", "mseDiferencaPag"})
        Edit(n)->setText(QStringLiteral("0,00"));
    // The loop above has closed every line edit of the page, so the tender fields are opened again
    // for all kinds.
    for (QLineEdit* e : ui->grbFinalizadoras->findChildren<QLineEdit*>()) e->setEnabled(true);
    ui->mseDiferencaPag->setEnabled(true);
    ui->lblDiferencaPag->setText(QStringLiteral("Diferença"));
    ui->lblFornecedor->setText(k == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    ui->mseCodFor->setVisible(k != 1);
    ui->dbleNomeForn->setVisible(k != 1);
    ui->mseCodCliPag->setVisible(k == 1);
    ui->dbleNomeCliPag->setVisible(k == 1);
    ui->dbleDocumentoPag->setVisible(k == 0 || k == 3);
    ui->dbleDocCli->setVisible(k == 1);
    ui->mseCodFor->setEnabled(k == 0);
    ui->mseCodCliPag->setEnabled(k == 1);
    ui->dbleDocumentoPag->setEnabled(k == 0 || k == 3);
    ui->dbleDocCli->setEnabled(k == 1);
    // The amount is typed only for kinds 2 and 3; for an instalment or a credit it comes from the
    // stored document.
    ui->mseValorPag->setEnabled(k >= 2);
    ui->mseValorPag->setReadOnly(k < 2);
    ui->edtCodUcCP->setEnabled(k != 2);
    ui->edtCodContaCP->setEnabled(k == 0 || k == 3);
    if (k == 1) {
        // Account -2 is fixed for credit going out, the counterpart of -1 on the receipts page,
        // and its field stays closed.
        ui->edtCodContaCP->setText(QStringLiteral("-2"));
        ui->dbleContaCP->setText(QStringLiteral("CREDITO DE CLIENTES-SAIDA"));
    }
    if (k != 2) {
        ui->edtCodUcCP->setText(QStringLiteral("0"));
        ui->dbleUcCP->setText(QStringLiteral("CAIXA"));
    }
    if (k == 3) Executa([&] { ui->dbleDocumentoPag->setText(ProximoAvulso()); });
    // For a supplier's instalment the confirm stays closed until PrestacaoPagDigitada has loaded
    // one.
    ui->btnConfirmarPag->setEnabled(k != 0);
    ui->cbbTipoPag->setEnabled(!m_creditoOutro);
    m_grupoPag = false;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodCliPag, ui->mseCodFor, ui->dbleDocumentoPag, ui->memHistoricoPag})
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus();
            break;
        }
}

void TfrmTerminalCaixa::FornecedorDigitado() {
    const auto cod = Inteiro(ui->mseCodFor->text());
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select f.NomeFor, f.CodContaPadrao, p.DescConta From Fornecedores f "
                                            "Left Join PlanoCtContas p On p.CodConta = f.CodContaPadrao Where f.CodFor = ?"),
                             {cod.value_or(-1)});
    if (!cod || !q.next()) {
        MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
        return;
    }
    ui->dbleNomeForn->setText(q.value(0).toString().trimmed());
    // The supplier's default account is only a proposal; the account stored with the document
    // replaces it when there is one.
    if (!q.value(1).isNull()) {
        ui->edtCodContaCP->setText(q.value(1).toString());
        ui->dbleContaCP->setText(q.value(2).toString().trimmed());
    }
    ui->mseCodFor->setEnabled(false);
    ui->dbleDocumentoPag->setFocus();
}

void TfrmTerminalCaixa::DocumentoPagDigitado() {
    // For the other kinds the typed text is not looked up as a supplier's document; Enter just
    // moves on.
    if (ui->cbbTipoPag->currentIndex() != 0) {
        focusNextChild();
        return;
    }
    const auto cod = Inteiro(ui->mseCodFor->text());
    const QString doc = ui->dbleDocumentoPag->text().trimmed();
    if (!cod || doc.isEmpty()) {
        MostraAviso(QStringLiteral("Informe o fornecedor!"));
        return;
    }
    // The document needs at least one unpaid instalment that is not merged into a group; the group
    // document itself is allowed. Its note becomes the start of the history.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select r.ValFat, r.CodConta, p.DescConta, r.Observacao From CtPagar r "
                                            "Left Join PlanoCtContas p On p.CodConta = r.CodConta Where r.CodFor = ? And r.Documento = ? And Exists "
                                            "(Select 1 From CtItPag i Where i.CodFor = r.CodFor And i.Documento = r.Documento And i.DataPagto Is Null "
                                            "And (i.DocGrupo Is Null Or i.DocGrupo = '' Or i.DocGrupo = 'GRUPO'))"),
                             {*cod, doc});
    if (!q.next()) {
        MostraAviso(QStringLiteral("Documento inexistente"));
        return;
    }
    if (!q.value(1).isNull()) {
        ui->edtCodContaCP->setText(q.value(1).toString());
        ui->dbleContaCP->setText(q.value(2).toString().trimmed());
    }
    ui->memHistoricoPag->setPlainText(q.value(3).toString().trimmed());
    ui->dbleDocumentoPag->setEnabled(false);
    ui->dbleNPrestPag->setEnabled(true);
    ui->dbleNPrestPag->setFocus();
}

void TfrmTerminalCaixa::PrestacaoPagDigitada() {
    const auto cod = Inteiro(ui->mseCodFor->text());
    const auto n = Inteiro(ui->dbleNPrestPag->text());
    if (!cod || !n) return;
    Executa([&] {
        const auto p = LeParcelaPagar(*cod, ui->dbleDocumentoPag->text().trimmed(), *n);
        // A settled instalment gets the same message as a missing one.
        if (!p || !p->DataPagto.isNull()) {
            MostraAviso(QStringLiteral("Registro não encontrado!"));
            return;
        }
        m_grupoPag = p->DocGrupo == financeiro::kDocGrupo;
        // Kept as the state the cashier saw and passed on with the payment, so the write can
        // notice a change made elsewhere.
        m_vistoPagar = financeiro::TValoresParcela{p->ValPrest, p->Desconto, p->Acrescimo};
        ui->mseValorPag->setText(Fmt(p->ValPrest));
        ui->mseDescontoPag->setText(Fmt(p->Desconto));
        ui->mseAcrescimoPag->setText(Fmt(p->Acrescimo));
        ui->mseCompetencia->setText(p->Competencia);
        // The supplier's name is cut to 12 characters and the document and instalment follow, as
        // in "FORNECEDOR : " plus the name, " - DOC : 123 - 2". The document's note, already in
        // the field, is kept behind it.
        ui->memHistoricoPag->setPlainText(QStringLiteral("FORNECEDOR : %1 - DOC : %2 - %3").arg(ui->dbleNomeForn->text().left(12), p->Documento).arg(p->NPrest) +
                                          ui->memHistoricoPag->toPlainText());
        ui->mseDescontoPag->setEnabled(true);
        ui->mseAcrescimoPag->setEnabled(true);
        ui->btnConfirmarPag->setEnabled(true);
        ui->dbleNPrestPag->setEnabled(false);
        ui->cbbTipoPag->setEnabled(false);
        RecalculaPagamento();
        ui->mseDescontoPag->setFocus();
    });
}

void TfrmTerminalCaixa::ClientePagDigitado() {
    const auto cod = Inteiro(ui->mseCodCliPag->text());
    const QVariant nome = cod ? ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {*cod}) : QVariant();
    if (!nome.isValid()) {
        MostraAviso(QStringLiteral("Cliente não encontrado!"));
        return;
    }
    ui->dbleNomeCliPag->setText(nome.toString().trimmed());
    ui->mseCodCliPag->setEnabled(false);
    ui->dbleDocCli->setFocus();
}

void TfrmTerminalCaixa::DocCliDigitado() {
    const auto cod = Inteiro(ui->mseCodCliPag->text());
    if (!cod) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->mseCodCliPag->setFocus();
        return;
    }
    const QString doc = ui->dbleDocCli->text().trimmed();
    // Only open documents beginning with "CRED" are credits that can be paid out. Their amount is
    // stored as a negative, so the page shows it without the sign.
    const QVariant v = ValorSQL(QStringLiteral("Select r.ValFat From CtReceb r Join CtItRec i On i.CodCli = r.CodCli And i.Documento = r.Documento "
                                               "Where r.CodCli = ? And r.Documento = ? And r.Documento Starting With 'CRED' And i.DataPagto Is Null"),
                                {*cod, doc});
    if (!v.isValid()) {
        MostraAviso(QStringLiteral("Documento não encontrado!"));
        return;
    }
    ui->dbleNPrestPag->setText(QStringLiteral("1"));
    ui->mseValorPag->setText(Fmt(std::fabs(v.toDouble())));
    ui->memHistoricoPag->setPlainText(HistoricoPagamentoCredito(doc, *cod, ui->dbleNomeCliPag->text()));
    ui->dbleDocCli->setEnabled(false);
    RecalculaPagamento();
    ui->mseCF1->setFocus();
}

void TfrmTerminalCaixa::FinalizadoraPagDigitada(int linha) {
    QLineEdit* cod = Edit(QStringLiteral("mseCF%1").arg(linha));
    const auto n = Inteiro(cod->text());
    const auto f = n ? LeFinalizadora(*n) : std::nullopt;
    if (!f || (!f->Ativa && !f->Cartao)) {
        MostraAviso(QStringLiteral("Finalizadora não encontrada!"));
        return;
    }
    Edit(QStringLiteral("dbleCF%1").arg(linha))->setText(f->DesFinal);
    QLineEdit* val = Edit(QStringLiteral("mseVFP%1").arg(linha));
    if (val->text().trimmed().isEmpty() || (linha > 1 && ui->mseDiferencaPag->text() != QLatin1String("0,00")))
        val->setText(ui->mseDiferencaPag->text());
    val->setFocus();
    val->selectAll();
}

void TfrmTerminalCaixa::RecalculaPagamento(QLineEdit* saiu) {
    if (saiu && !saiu->text().trimmed().isEmpty()) FormataValorEdit(saiu);
    // An amount of 100,00 less 5,00 discount plus 2,00 surcharge gives 97,00, and the three
    // tenders are taken off that to find the difference.
    const double total = Le(ui->mseValorPag) - Le(ui->mseDescontoPag) + Le(ui->mseAcrescimoPag);
    ui->mseValorTotalPag->setText(Fmt(total));
    double dif = total;
    for (int i = 1; i <= 3; ++i) dif -= Le(Edit(QStringLiteral("mseVFP%1").arg(i)));
    dif = Arredonda(dif, 2);
    ui->lblDiferencaPag->setText(Zero(dif) ? QStringLiteral("Fechado") : dif > 0 ? QStringLiteral("Faltando") : QStringLiteral("Sobrando"));
    ui->lblDiferencaPag->setStyleSheet(dif > 0 && !Zero(dif) ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    ui->mseDiferencaPag->setText(Fmt(std::fabs(dif)));
    // The focus jumps to the confirm only when a field was left; a recalculation by the program,
    // as after loading an instalment, leaves the focus to its caller.
    if (saiu && Zero(dif) && ui->btnConfirmarPag->isEnabled()) ui->btnConfirmarPag->setFocus();
}

void TfrmTerminalCaixa::btnConfirmarPagClick() {
    if (m_multiPag) {
        ConfirmaPagamentoMultiploPagina();
        return;
    }
    if (!m_tr || !ui->btnConfirmarPag->isEnabled()) return;
    const int k = ui->cbbTipoPag->currentIndex();
    QVector<TTender> tenders;
    // Lines without a code are skipped; a code with an empty value counts as a tender of zero.
    for (int i = 1; i <= 3; ++i)
        if (const auto c = Inteiro(Edit(QStringLiteral("mseCF%1").arg(i))->text()))
            tenders << TTender{*c, Le(Edit(QStringLiteral("mseVFP%1").arg(i)))};
    bool feito = false;
    Executa([&] {
        if (k == 1) {
            TPagamentoCredito c;
            c.CodTR = m_tr->CodTR;
            c.CodCli = Inteiro(ui->mseCodCliPag->text()).value_or(0);
            c.Documento = ui->dbleDocCli->text().trimmed();
            c.Tenders = tenders;
            c.Historico = ui->memHistoricoPag->toPlainText();
            c.CodContaUC = Inteiro(ui->edtCodUcCP->text());
            // A supervisor authorises the payout, not the cashier's own right.
            if (ValorSQL(QStringLiteral("Select SenhaPagtoCred From Config")).toString() == QLatin1String("S"))
                c.Autoriza = [] { return AutorizaOperacao(QStringLiteral("Pagamento de crédito"), QStringLiteral("PE3"), kModuloCaixa); };
            // A result of 0 means that nothing was paid out, so the page stays filled.
            feito = PagaCreditoCliente(c) != 0;
            return;
        }
        if (k == 2) {
            // A withdrawal takes only the first tender line. A missing form is passed on as empty,
            // so the refusal is left to the finance function.
            std::optional<TTender> linha1;
            if (const auto c = Inteiro(ui->mseCF1->text())) linha1 = TTender{*c, Le(ui->mseVFP1)};
            LancaRecolhimento(m_tr->CodTR, Le(ui->mseValorPag), linha1, ui->memHistoricoPag->toPlainText());
            feito = true;
            return;
        }
        if (k == 3) {
            TAvulso a;
            a.CodTR = m_tr->CodTR;
            a.Documento = ui->dbleDocumentoPag->text();
            a.Valor = Le(ui->mseValorPag);
            // Only the first tender goes into a loose payment; mid on an empty list gives an empty
            // list, so no test is needed.
            a.Tenders = tenders.mid(0, 1);
            a.Historico = ui->memHistoricoPag->toPlainText();
            a.CodContaUC = Inteiro(ui->edtCodUcCP->text());
            a.CodContaPC = Inteiro(ui->edtCodContaCP->text());
            LancaPagamentoAvulso(a);
            feito = true;
            return;
        }
        TPagamento p;
        p.CodTR = m_tr->CodTR;
        p.CodFor = Inteiro(ui->mseCodFor->text()).value_or(0);
        p.Documento = ui->dbleDocumentoPag->text().trimmed();
        p.NPrest = Inteiro(ui->dbleNPrestPag->text()).value_or(0);
        p.Valor = Le(ui->mseValorPag);
        p.Desconto = Le(ui->mseDescontoPag);
        p.Acrescimo = Le(ui->mseAcrescimoPag);
        p.Tenders = tenders;
        p.Historico = ui->memHistoricoPag->toPlainText();
        p.Competencia = ui->mseCompetencia->text();
        p.CodContaUC = Inteiro(ui->edtCodUcCP->text());
        p.CodContaPC = Inteiro(ui->edtCodContaCP->text());
        p.Visto = m_vistoPagar;
        // An instalment already paid is refused with its own text before the validation can ask
        // about a split.
        const QString ja = PagamentoJaLancado(p.CodFor, p.Documento, p.NPrest);
        if (!ja.isEmpty()) {
            MostraAviso(ja);
            return;
        }
        // An underpayment is recognised by the beginning of its message, so that text is part of
        // the logic. If the cashier agrees, the missing amount becomes a new instalment with the
        // date from the dialog. The request is then validated again, and any notice left, the same
        // one included, stops the payment.
        auto aviso = ValidaPagamento(p);
        if (aviso && aviso->Mensagem.startsWith(QLatin1String("Valor pago a menor!"))) {
            if (!Confirma(aviso->Mensagem)) return;
            const auto resp = TfrmDesdobramento::DesdobraParcela(this, QStringLiteral("CP"), ui->dbleNomeForn->text(), p.Documento,
                                                                 ProximaPrestacao(QStringLiteral("CP"), p.CodFor, p.Documento), p.Diferenca());
            if (!resp) {
                btnCancelarPagClick();
                return;
            }
            p.VencimentoDesdobro = resp->Vencimento;
            p.AcrescimoDesdobro = resp->Acrescimo;
            aviso = ValidaPagamento(p);
        }
        if (aviso) {
            MostraAviso(aviso->Mensagem);
            if (QWidget* w = findChild<QWidget*>(aviso->Campo); w && w->isEnabled()) w->setFocus();
            return;
        }
        ConfirmaPagamento(p);
        feito = true;
    });
    CarregaLancamentos();
    if (feito) btnCancelarPagClick();
    if (m_parcelaAlterada) MostraParcelaAlterada(false);
}

// A settlement refused because the instalment changed at another workstation: a single instalment
// shows its stored figures and stays loaded; several instalments, or a receipt waiting for its
// credit step, are dropped so the cashier chooses them again from a fresh list.
void TfrmTerminalCaixa::MostraParcelaAlterada(bool receber) {
    // Takes the stored figures and empties the member in one step, so a later confirm does not
    // react to the same change again.
    const auto atual = std::exchange(m_parcelaAlterada, std::nullopt);
    if (!atual) return;
    if (receber) {
        if (m_multiRec || m_creditoPendente || m_creditoPendenteMultiplo) {
            btnCancelarClick();
            return;
        }
        // The fresh figures become the ones seen, so the next confirm is checked against what the
        // cashier now has on screen. The discount and surcharge typed for the receipt stay as they
        // are.
        m_vistoReceber = atual;
        DefineValorEdit(ui->mseValor, atual->Total());
        RecalculaRecebimento();
        return;
    }
    if (m_multiPag) {
        btnCancelarPagClick();
        return;
    }
    m_vistoPagar = atual;
    DefineValorEdit(ui->mseValorPag, atual->ValPrest);
    DefineValorEdit(ui->mseDescontoPag, atual->Desconto);
    DefineValorEdit(ui->mseAcrescimoPag, atual->Acrescimo);
    RecalculaPagamento();
}

void TfrmTerminalCaixa::btnCancelarPagClick() {
    m_multiPag.reset();
    m_vistoPagar.reset();
    delete frmMultiPagto;
    frmMultiPagto = nullptr;
    // In a payout from another user's shift the kind stays on the credit. Otherwise the page goes
    // back to a supplier's instalment, and cbbTipoPagChange clears it.
    if (!m_creditoOutro) ui->cbbTipoPag->setCurrentIndex(0);
    cbbTipoPagChange();
}

// ---- Pop-up lists of the typed codes -------------------------------------------------------------------

void TfrmTerminalCaixa::ConfiguraBuscas() {
    using TCampo = QLineEdit* Ui::TfrmTerminalCaixa::*;
    using U = Ui::TfrmTerminalCaixa;
    // One row describes one pop-up list: the field that opens it, the window's texts and columns,
    // the query for the typed text and what to do with the chosen row. The fields are given as
    // member pointers and resolved against ui only when the lists are linked, further down.
    struct TDef {
        TCampo campo;
        TCampo codigo;   // the code field whose check the chosen row goes through; null: the list's own field
        const char *titulo, *texto, *retorno, *naoAchou;
        QStringList titulos, formatos;
        int largura;
        std::function<TBuscaCaixa(const QString&)> monta;
        std::function<void(const QSqlRecord&)> aplica;
    };
    const QString d2 = QStringLiteral("#0.00");
    // A function and not a value, because the customer is read when a list opens, not when the
    // lists are set up. Without a valid code it gives no customer to narrow the search.
    const auto codCli = [this] { return Inteiro(ui->mseCodCli->text()); };
    const auto codFor = [this] { return Inteiro(ui->mseCodFor->text()); };
    // The customer (supplier) of a chosen document goes through its own field first when it was not
    // given yet, as if it had been typed.
    const auto pessoa = [this](QLineEdit* codigo, const QSqlRecord& r, const char* coluna, void (TfrmTerminalCaixa::*confere)()) {
        // A closed field means that the person has already been checked, and then the row's code
        // is not taken over.
        if (!codigo->isEnabled()) return;
        codigo->setText(r.value(QLatin1String(coluna)).toString());
        (this->*confere)();
    };
    // aplica calls the same method that Enter in the code field calls, so choosing from a list and
    // typing a code fill and lock the page in the same way. Entries in the formats list go by
    // column position, "" standing for none.
    std::vector<TDef> defs = {
        {&U::dbleTR, nullptr, "Escolha o terminal de caixa", "CODTR", "CODTR", "Terminal não encontrado!", {"Nº ", "Data", "Usuário", "Fechado"}, {}, 420,
         [](const QString& t) { return BuscaTerminais(t); }, [this](const QSqlRecord& r) { SelecionaTerminal(r.value(0).toInt()); }},
        {&U::dbleNomeCli, &U::mseCodCli, "Clientes", "NOMECLI", "CODCLI", "Cliente não encontrado!", {"Código", "Nome", "Nome Fantasia"}, {}, 600,
         [](const QString& t) { return BuscaClientes(t); }, [this](const QSqlRecord&) { ClienteDigitado(); }},
        {&U::dbleDocumento, nullptr, "Documento", "DOCUMENTO", "CODCLI", "Documento não encontrado!", {"Documento", "Emissão", "Valor", "Agrupamento", "Cliente"},
         {"", "", d2}, 560, [codCli](const QString& t) { return BuscaDocumentosReceber(codCli(), t); },
         [this, pessoa](const QSqlRecord& r) {
             pessoa(ui->mseCodCli, r, "CODCLI", &TfrmTerminalCaixa::ClienteDigitado);
             ui->dbleDocumento->setText(r.value(QStringLiteral("DOCUMENTO")).toString().trimmed());
             DocumentoDigitado();
         }},
        {&U::dbleDuplicata, nullptr, "DUPLICATA", "DUPLICATA", "CODCLI", "Duplicata não encontrada!",
         {"Duplicata", "Documento", "Vencimento", "NºPrestação", "Valor da Prestação", "Desconto", "Acréscimo", "Agrupamento", "Cod. Cliente"},
         {"", "", "", "", d2, d2, d2}, 800, [codCli](const QString& t) { return BuscaDuplicatasReceber(codCli(), t); },
         [this, pessoa](const QSqlRecord& r) {
             // The chosen row goes through the whole chain as if typed: customer, document,
             // instalment. Each step relies on the one before it, so the order has to stay.
             pessoa(ui->mseCodCli, r, "CODCLI", &TfrmTerminalCaixa::ClienteDigitado);
             ui->dbleDocumento->setText(r.value(QStringLiteral("DOCUMENTO")).toString().trimmed());
             DocumentoDigitado();
             if (ui->dbleDocumento->isEnabled()) return;   // the document was refused
             ui->dbleNPrest->setText(r.value(QStringLiteral("NPREST")).toString());
             PrestacaoDigitada();
         }},
        {&U::dbleNPrest, nullptr, "Prestações", "NPREST", "NPREST", "Registro não encontrado!",
         {"Prestação", "Vencimento", "Total", "Valor Bruto", "Desconto", "Acréscimo", "Valor Pago", "Duplicata"}, {"", "", d2, d2, d2, d2, d2}, 720,
         [this, codCli](const QString& t) { return BuscaPrestacoesReceber(codCli(), ui->dbleDocumento->text(), t); },
         [this](const QSqlRecord& r) {
             ui->dbleNPrest->setText(r.value(0).toString());
             PrestacaoDigitada();
         }},
        {&U::dbleContaCR, &U::edtCodContaCR, "Plano de contas - Contas", "DESCCONTA", "CODCONTA", "Conta não encontrada!", {"Nº conta", "Descrição conta", "Grupo"},
         {}, 520, [](const QString& t) { return BuscaContas(t, QStringLiteral("C")); },
         [this](const QSqlRecord&) { ContaDigitada(ui->edtCodContaCR, ui->dbleContaCR, QStringLiteral("C")); }},
        {&U::dbleDescUcCR, &U::edtCodUcCR, "Unidade de custo", "DESCCONTA", "CODCONTA", "Unidade de custo não encontrada!", {"Código", "Descrição", "Perm.neg."},
         {}, 460, [](const QString& t) { return BuscaUnidadesCusto(t); },
         [this](const QSqlRecord&) { UnidadeDigitada(ui->edtCodUcCR, ui->dbleDescUcCR); }},
        {&U::dbleNomeForn, &U::mseCodFor, "Fornecedores", "NOMEFOR", "CODFOR", "Fornecedor não encontrado!", {"Código", "Nome", "Nome fantasia"}, {}, 600,
         [](const QString& t) { return BuscaFornecedores(t); }, [this](const QSqlRecord&) { FornecedorDigitado(); }},
        {&U::dbleDocumentoPag, nullptr, "Documento", "DOCUMENTO", "CODFOR", "Documento inexistente",
         {"Documento", "Data de Emissão", "Cod. Forn.", "Valor", "Agrupamento"}, {"", "", "", d2}, 560,
         [codFor](const QString& t) { return BuscaDocumentosPagar(codFor(), t); },
         [this, pessoa](const QSqlRecord& r) {
             pessoa(ui->mseCodFor, r, "CODFOR", &TfrmTerminalCaixa::FornecedorDigitado);
             ui->dbleDocumentoPag->setText(r.value(QStringLiteral("DOCUMENTO")).toString().trimmed());
             DocumentoPagDigitado();
         }},
        {&U::dbleNPrestPag, nullptr, "Prestações", "NPREST", "NPREST", "Registro não encontrado!", {"Prestação", "Vencimento", "Valor", "Desconto", "Acréscimo"},
         {"", "", d2, d2, d2}, 460,
         [this, codFor](const QString& t) { return BuscaPrestacoesPagar(codFor().value_or(0), ui->dbleDocumentoPag->text(), t); },
         [this](const QSqlRecord& r) {
             ui->dbleNPrestPag->setText(r.value(0).toString());
             PrestacaoPagDigitada();
         }},
        {&U::dbleContaCP, &U::edtCodContaCP, "Plano de contas - Contas", "DESCCONTA", "CODCONTA", "Conta não encontrada!", {"Nº conta", "Descrição conta", "Grupo"},
         {}, 520, [](const QString& t) { return BuscaContas(t, QStringLiteral("D")); },
         [this](const QSqlRecord&) { ContaDigitada(ui->edtCodContaCP, ui->dbleContaCP, QStringLiteral("D")); }},
        {&U::dbleUcCP, &U::edtCodUcCP, "Unidade de custo", "DESCCONTA", "CODCONTA", "Unidade de custo não encontrada!", {"Código", "Descrição", "Perm.neg."},
         {}, 460, [](const QString& t) { return BuscaUnidadesCusto(t); }, [this](const QSqlRecord&) { UnidadeDigitada(ui->edtCodUcCP, ui->dbleUcCP); }},
        {&U::dbleNomeCliPag, &U::mseCodCliPag, "Cliente", "NOMECLI", "CODCLI", "Cliente não encontrado!", {"Código", "Nome", "Nome de fantasia"}, {}, 600,
         [](const QString& t) { return BuscaClientes(t); }, [this](const QSqlRecord&) { ClientePagDigitado(); }},
        {&U::dbleDocCli, nullptr, "Documento", "DOCUMENTO", "DOCUMENTO", "Documento não encontrado!", {"Documento", "Emissão", "Valor"}, {"", "", d2}, 420,
         [this](const QString& t) { return BuscaCreditosCliente(Inteiro(ui->mseCodCliPag->text()).value_or(0), t); },
         [this](const QSqlRecord& r) {
             ui->dbleDocCli->setText(r.value(0).toString().trimmed());
             DocCliDigitado();
         }},
    };
    const TCampo tenders[][2] = {{&U::ed1DesFinal, &U::ed1CodFinal}, {&U::ed2DesFinal, &U::ed2CodFinal}, {&U::ed3DesFinal, &U::ed3CodFinal},
                                 {&U::ed4DesFinal, &U::ed4CodFinal}, {&U::ed5DesFinal, &U::ed5CodFinal}, {&U::ed6DesFinal, &U::ed6CodFinal},
                                 {&U::ed8DesFinal, &U::ed8CodFinal}};
    for (int i = 0; i < 7; ++i) {
        const int linha = i < 6 ? i + 1 : 8;
        const bool troco = linha == 8;
        defs.push_back({tenders[i][0], tenders[i][1], "Finalizadoras", "DESFINAL", "CODFINAL", "Finalizadora não encontrada!",
                        troco ? QStringList{"Código", "Descrição"} : QStringList{"Código", "Descrição", "Cheque", "Cartão"}, {}, 460,
                        [troco](const QString& t) { return BuscaFinalizadorasRecebimento(t, troco); },
                        [this, linha](const QSqlRecord&) { FinalizadoraDigitada(linha); }});
    }
    const TCampo pagamentos[][2] = {{&U::dbleCF1, &U::mseCF1}, {&U::dbleCF2, &U::mseCF2}, {&U::dbleCF3, &U::mseCF3}};
    for (int i = 0; i < 3; ++i)
        defs.push_back({pagamentos[i][0], pagamentos[i][1], "Finalizadora", "DESFINAL", "CODFINAL", "Finalizadora não encontrada!", {"Codigo", "Finalizadora"}, {},
                        420, [](const QString& t) { return BuscaFinalizadorasPagamento(t); },
                        [this, i](const QSqlRecord&) { FinalizadoraPagDigitada(i + 1); }});

    m_listas = new TListasCaixa(this);
    for (const TDef& d : defs)
        m_listas->Liga(TListasCaixa::TrocaPorLista(ui.get()->*d.campo), d.codigo ? ui.get()->*d.codigo : nullptr,
                       {d.titulo, d.texto, d.retorno, d.naoAchou, d.titulos, d.formatos, d.largura, d.monta, d.aplica});
    // What each list needs before it may open.
    m_listas->Pode[ui->dbleDocumentoPag] = [this] {
        if (ui->cbbTipoPag->currentIndex() == 3) {
            focusNextChild();
            return false;
        }
        if (ui->dbleDocumentoPag->text().trimmed().isEmpty() && !Inteiro(ui->mseCodFor->text())) {
            MostraAviso(QStringLiteral("Informe o fornecedor!"));
            ui->mseCodFor->setFocus();
            return false;
        }
        return true;
    };
    m_listas->Pode[ui->dbleNPrestPag] = [this] {
        const std::pair<QLineEdit*, const char*> exigidos[] = {{ui->mseCodFor, "Informe o fornecedor!"}, {ui->dbleDocumentoPag, "Informe o documento!"}};
        // Supplier first, then document: the message names the first one missing and the focus
        // goes there.
        for (const auto& [campo, texto] : exigidos)
            if (campo->text().trimmed().isEmpty()) {
                MostraAviso(QString::fromUtf8(texto));
                campo->setFocus();
                return false;
            }
        return true;
    };
    m_listas->Pode[ui->dbleDocCli] = [this] {
        if (Inteiro(ui->mseCodCliPag->text())) return true;
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->mseCodCliPag->setFocus();
        return false;
    };
    m_listas->Pode[ui->dbleDescUcCR] = [this] {
        // On a receipt of an instalment the cost unit waits until document and instalment are
        // given. Several instalments at once leave those fields empty, so they are let through.
        if (m_multiRec || ui->cbbTipo->currentText() != QLatin1String("Contas a receber") ||
            (!ui->dbleDocumento->text().trimmed().isEmpty() && !ui->dbleNPrest->text().trimmed().isEmpty()))
            return true;
        MostraAviso(QStringLiteral("Informe o documento e a parcela!"));
        return false;
    };
}

// ---- Receipts, cheques taken while receiving, cheque redemption and discount ----------------------

bool TfrmTerminalCaixa::TipoCheque() const {
    // The two kinds that settle a stored cheque, told apart from the rest by the text of the combo
    // box, so renaming an item there has to be followed here.
    const QString t = ui->cbbTipo->currentText();
    return t == QLatin1String("Resgate de cheque") || t == QLatin1String("Cheque descontado");
}

// The cheques of the lines that still pay something: a line whose value was emptied pays nothing.
QVector<TCheque> TfrmTerminalCaixa::ChequesRecebimento() const {
    // The map's key is the tender line, 1 to 6, whose value field is looked up to see whether it
    // still pays something.
    QVector<TCheque> r;
    for (auto it = m_chequesReceb.cbegin(); it != m_chequesReceb.cend(); ++it)
        if (!Zero(Le(Edit(QStringLiteral("ed%1VF").arg(it.key()))))) r += it.value();
    return r;
}

// The cards of the card tenders, asked last and written with the entry; false: nothing to write.
bool TfrmTerminalCaixa::PedeCartoes(const QVector<TTender>& tenders, std::optional<int> uc, int codCli,
                                    QVector<cartoes::TCartaoTerminal>& destino) {
    const double cartao = TotalCartao(tenders);
    // Without a card tender there is nothing to ask, and destino is left as it was.
    if (!(cartao > 0)) return true;
    // Card tenders are accepted only in cost unit 0. A missing unit becomes -1 and is refused as
    // well.
    if (uc.value_or(-1) != 0) {
        MostraAviso(QStringLiteral("Finalizadora de cartão deve ser lançado na Unidade de custo Caixa!"));
        if (ui->edtCodUcCR->isEnabled()) ui->edtCodUcCR->setFocus();
        return false;
    }
    const auto dados = cartoes::PedeCartoesTerminal(this, cartao, codCli, ui->dbleNomeCli->text());
    if (dados) destino = *dados;
    return dados.has_value();
}

// "Emitir recibo": money taken in gives the receipt of the ticked receipts (or the credit voucher);
// money paid out, the receipt for the person paid.
void TfrmTerminalCaixa::btnReciboClick() {
    const int linha = ui->dbgLancamentos->currentRow();
    if (!m_tr || !ui->btnRecibo->isEnabled() || linha < 0 || linha >= m_lancamentos.size()) return;
    const auto l = m_lancamentos[linha];
    Executa([&] {
        const TEmpresa empresa = LeEmpresa();
        const QDate hoje = QDate::currentDate();
        TImpressoraTexto rdp;
        if (l.ValorDoc > 0) {
            auto linhas = LinhasRecibo(m_tr->CodTR, l.CodLanc);
            const QString assinatura = ui->dbleNomeCli->text();
            // Returning false tells the selection dialog that the ticked lines were not accepted.
            // A report already begun is aborted first, so a new attempt does not continue a
            // half-built one.
            const bool ok = EscolheRecibo(this, linhas, [&](const QVector<TLinhaRecibo>& marcadas) {
                try {
                    MontaRecibo(rdp, marcadas, assinatura, empresa, hoje);
                    return true;
                } catch (const EOrvalis& e) {
                    if (rdp.Aberto()) rdp.Aborta();
                    MostraAviso(e.Mensagem());
                    return false;
                }
            });
            if (!ok) return;
        } else {
            MontaReciboPagamento(rdp, m_tr->CodTR, l.CodLanc, empresa, hoje);
        }
        // Reached only when the text was built completely; a cancelled choice has returned before.
        rdp.Fecha();
    });
    ui->dbgLancamentos->setFocus();
}

// A cheque form chosen on a tender line: the cheques that pay it are typed in now and written
// with the receipt; the line then holds their sum.
void TfrmTerminalCaixa::CadastraChequesLinha(int linha) {
    QLineEdit* val = Edit(QStringLiteral("ed%1VF").arg(linha));
    // Typing starts over: cheques entered earlier for this line are dropped, and giving up the
    // dialog leaves the line with none.
    m_chequesReceb.remove(linha);
    TCheque c;
    c.CodTR = m_tr ? m_tr->CodTR : 0;
    c.DataVenc = c.DataEntr = QDate::currentDate();
    // Several instalments take the customer of the first one; otherwise it is the page's customer,
    // or 0 when none is given.
    c.CodCli = m_multiRec && !m_multiRec->Contas.isEmpty() ? m_multiRec->Contas.first().Codigo : Inteiro(ui->mseCodCli->text()).value_or(0);
    if (c.CodCli) c.NomeCli = ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {c.CodCli}).toString().trimmed();
    // The line's value is proposed when it is positive; otherwise the whole total, as for a
    // receipt paid by cheques alone.
    const double proposto = Le(val) > 0 ? Le(val) : Le(ui->mseValorTotal);
    ui->pgcCaixa->setCurrentWidget(ui->tbsCheques);
    const auto cheques = CadastraChequesRecebimento(this, c, proposto);
    ui->pgcCaixa->setCurrentWidget(ui->tbsRecebimentos);
    double soma = 0;
    // Rounded at each step, so cents do not drift: 0.10 plus 0.20 stays exactly what the rounding
    // gives for 0.30.
    for (const auto& ch : cheques) soma = Arredonda(soma + ch.Valor, 2);
    if (!cheques.isEmpty()) m_chequesReceb[linha] = cheques;
    val->setText(Fmt(soma));
    // The line is passed as the field just left, so change, credit and split worked out from its
    // old value are reset. The focus is set afterwards, because returning to the receipts page
    // moves it.
    RecalculaRecebimento(val);
    val->setFocus();
    val->selectAll();
}

// The customer's cheque that a redemption or a discount acts on.
void TfrmTerminalCaixa::EscolheChequeBaixa() {
    const auto cod = Inteiro(ui->mseCodCli->text());
    auto* dbleCheques = findChild<QLineEdit*>(QStringLiteral("dbleCheques"));
    if (!cod || !TipoCheque()) return;
    const bool resgate = ui->cbbTipo->currentText() == QLatin1String("Resgate de cheque");
    dbleCheques->show();
    dbleCheques->setEnabled(true);
    Executa([&] {
        const auto c = EscolheCheque(this, ChequesParaBaixa(*cod, resgate));
        // With no cheque chosen the focus stays on the cheque field, where Enter opens the choice
        // again.
        if (!c) {
            dbleCheques->setFocus();
            return;
        }
        // The whole record is kept, since the confirm needs its item, its status as seen and its
        // customer.
        m_chequeBaixa = *c;
        dbleCheques->setText(QStringLiteral("%1 - %2").arg(c->NumCheque, c->DesBco));
        ui->dbleDocumento->setText(c->NumCheque);
        ui->mseValor->setText(Fmt(c->Valor));
        const QVariant conta = ValorSQL(QStringLiteral("Select CodContaVendas From Config"));
        ui->edtCodContaCR->setText(conta.toString());
        ui->dbleContaCR->setText(ValorSQL(QStringLiteral("Select DescConta From PlanoCtContas Where CodConta = ?"), {conta}).toString().trimmed());
        ui->memHistorico->setPlainText(HistoricoBaixaCheque(resgate, *c));
        // cbbTipoClick opened only the customer for the cheque kinds; with a cheque chosen the six
        // tender lines and the confirm can be used.
        for (int i = 1; i <= 6; ++i)
            for (const char* n : {"CodFinal", "DesFinal", "VF"}) Edit(QStringLiteral("ed%1%2").arg(i).arg(QLatin1String(n)))->setEnabled(true);
        ui->btnConfirmar->setEnabled(true);
        RecalculaRecebimento();
        ui->edtCodUcCR->setEnabled(true);
        ui->edtCodUcCR->setFocus();
    });
}

// True only after the write has returned; false leaves the page as it is, and an error thrown by
// the write reaches the caller's Executa.
bool TfrmTerminalCaixa::ConfirmaBaixaCheque(bool resgate) {
    if (!m_tr || !m_chequeBaixa) return false;
    const auto uc = Inteiro(ui->edtCodUcCR->text());
    if (!uc || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*uc}).isValid()) {
        MostraAviso(QStringLiteral("Unidade de custo inválida!"));
        if (ui->edtCodUcCR->isEnabled()) ui->edtCodUcCR->setFocus();
        return false;
    }
    if (!Inteiro(ui->ed1CodFinal->text())) {
        MostraAviso(QStringLiteral("Finalizadora deve ser informada!"));
        ui->ed1CodFinal->setFocus();
        return false;
    }
    TBaixaCheque b;
    b.CodTR = m_tr->CodTR;
    b.Item = m_chequeBaixa->Item;
    // The status at the time of choosing goes along, so the finance layer can compare it with the
    // stored one.
    b.StatusVisto = m_chequeBaixa->Status;
    for (int i = 1; i <= 6; ++i) {
        const auto cod = Inteiro(Edit(QStringLiteral("ed%1CodFinal").arg(i))->text());
        if (cod && !Edit(QStringLiteral("ed%1VF").arg(i))->text().trimmed().isEmpty()) b.Tenders << TTender{*cod, Le(Edit(QStringLiteral("ed%1VF").arg(i)))};
    }
    if (const auto cod = Inteiro(ui->ed8CodFinal->text()); resgate && cod && !Zero(Le(ui->ed8VF))) b.Troco = TTender{*cod, Le(ui->ed8VF)};
    b.Historico = ui->memHistorico->toPlainText();
    b.CodContaUC = uc;
    b.CodContaPC = Inteiro(ui->edtCodContaCR->text());
    // A redemption may itself be paid with other cheques or with cards, so both are collected
    // before the write. A discounted cheque is recorded without them.
    if (resgate) {
        b.Cheques = ChequesRecebimento();
        if (!PedeCartoes(b.Tenders, b.CodContaUC, m_chequeBaixa->CodCli, b.Cartoes)) return false;
        LancaResgateCheque(b);
    } else {
        LancaChequeDescontado(b);
    }
    return true;
}
