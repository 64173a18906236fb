/*
 * Runs the sales terminal window, where a quote's header, product lines and service order are
 * typed, priced, saved and closed into an order. The data lives in m_terminal: field handlers read
 * the screen into it and Mostra draws it back, with m_mostrando telling the handlers to ignore
 * signals caused by the drawing. Most actions run inside Executa, which turns exceptions into
 * messages and detects a quote lost to another terminal. Text still in the fields must pass
 * through LeCabecalho or its own handler before a Mostra, which overwrites it. The product search,
 * the closing and the customer selection reach the window through callbacks set during
 * construction, and those that hold the window are withdrawn when it is destroyed.
 */
#include "sales/windows/untTerminalVendas.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/SelecaoCliente.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "partners/windows/untFichaCliente.h"
#include "partners/windows/untSelecionaCliente.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/FechamentoPedido.h"
#include "sales/FormasPermitidas.h"
#include "sales/ImpressaoOrcamento.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untRelExtratoVendas.h"
#include "sales/windows/untFormaPagto.h"
#include "sales/windows/untSelecionaCondPag.h"
#include "sales/windows/untSelecionaOrcamento.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/ProdutoDinamico.h"
#include "sales/windows/untVendeComposicao.h"
#include "sales/windows/untVendeProdutoDinamico.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untTerminalVendas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextCursor>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace orv;
using namespace orv::vendas;

// EscolheCliente uses this pointer as the parent of the selection dialog, and the registration
// below hands it to AbreFormulario when the menu entry is opened.
TfrmTerminalVendas* frmTerminalVendas = nullptr;

namespace {

// The constant exists for its initialiser: registering runs while the program loads, before any
// window is asked for by name, and the form itself is opened later by the lambda.
const bool registrado = RegistraJanela(QStringLiteral("mamTerminalVendas"), [] { AbreFormulario(frmTerminalVendas); });

// Money is shown with two decimals and percentages with four. The four must agree with the {4}
// given to ConfiguraEditValor for edtDescontoPerc, or Mostra would write the discount with a
// precision other than the one typed.
const QString kMascaraValor = QStringLiteral("###,###,##0.00");
const QString kMascaraPerc = QStringLiteral("##0.0000");

QString Valor(double v) { return FormataFloat(kMascaraValor, v); }

// Until the customer selection dialog is installed, the customer is taken by code.
// The partner registries' selection dialog, which also applies the terminal's seller rule.
std::optional<int> EscolheCliente() {
    // A cancelled dialog and a code that is not a whole number both end as nullopt, so callers
    // have one "no customer chosen" case to handle.
    QString codigo;
    if (!TfrmSelecionaCliente::SelecionaCliente(codigo, frmTerminalVendas)) return std::nullopt;
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    return ok ? std::optional<int>(cod) : std::nullopt;
}

// The order of these 14 titles is a contract. MostraLinhas builds its cells in the same order and
// right-aligns columns 4 to 9, and the constructor sets widths by position and hides columns 0, 1
// and 12 by number. A column inserted here shifts all of those.
const char* kTitulosProdutos[] = {"Código", "Ref. Interna", "Fabricante", "Descrição", "Pre Bruto", "Desc", "Pre. Liq.",
                                  "Qtde", "Total", "Desc.Geral", "Local", "Promocao", "Giro p/ Compra", "Aplicador"};

}  // namespace

// The order of the steps matters. The name fields are replaced before signals are connected to the
// header, the extra button exists before the event filters are installed, and m_pesquisa is
// created before ConfiguraOS fills in its service callbacks. Rights are not applied here but in
// the first showEvent.
TfrmTerminalVendas::TfrmTerminalVendas(QWidget* parent)
    : QWidget(parent), ui(new Ui::TfrmTerminalVendas),
      m_terminal(std::make_unique<TTerminalVendas>(NomeComputador())) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmTerminalVendas"));
    setWindowFlag(Qt::Window);
    // Deletes the form's four name fields and puts look-up fields in their place, so it has to
    // come right after setupUi: a filter or connection made on the old widgets would be lost with
    // them.
    ConfiguraBuscasNome();
    // These labels are carriers of rights rather than texts to read: showEvent passes them to
    // AplicaPermissoes, and code then asks whether one is enabled, as SegundoPrecoPermitido does
    // with lblSegundoPreco.
    for (QWidget* w : {ui->lblDireitoPE1, ui->lblDireitoPE3, ui->lblSegundoPreco, ui->lblDireitoPE8, ui->lblDireitoPE9,
                       ui->lblDireitoPE10})
        w->hide();
    ui->lblClienteBloqueado->hide();
    // The pattern accepts empty text on purpose. QLineEdit holds back editingFinished while its
    // validator rejects the content, and emptying a code field must reach the handler that clears
    // the value.
    for (QLineEdit* e : {ui->mseCodCli, ui->mseCodFinal, ui->mseCodCondPag, ui->mseIndicador})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    for (QLineEdit* e : {ui->edtFrete, ui->edtDespAce}) ConfiguraEditValor(e);
    // Freight comes from the customer's region when the shop says so.
    ui->edtFrete->setEnabled(cdsConfig().Texto(QStringLiteral("HABILITAFRETE")) != QLatin1String("S"));

    auto* g = ui->dbgProdutos;
    g->setColumnCount(14);
    QStringList titulos;
    for (const char* t : kTitulosProdutos) titulos << QString::fromUtf8(t);
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    const int larguras[] = {110, 90, 110, 250, 80, 70, 80, 60, 90, 80, 70, 80, 90, 110};
    for (int i = 0; i < 14; ++i) g->setColumnWidth(i, larguras[i]);
    // CODPROTV picks the code columns: 1 shows the internal reference alone, 2 shows both, and
    // another value, or none (-1), shows the product code alone.
    const int codProTV = cdsConfig().Inteiro(QStringLiteral("CODPROTV"), -1);
    g->setColumnHidden(0, codProTV == 1);
    g->setColumnHidden(1, !(codProTV == 1 || codProTV == 2));
    g->setColumnHidden(12, !m_terminal->Config.TemOS);
    // A click on a column's title sorts the lines by it (and the closing takes them in that order).
    g->horizontalHeader()->setSectionsClickable(true);
    // The column is remembered because MostraLinhas sorts m_terminal->Linhas itself at each
    // redraw. Grid row and list index therefore stay equal, which EditaLinhaAtual,
    // ExcluiLinhaAtual and CarregaSugestoes depend on. Letting the table widget sort its own rows
    // would break that.
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        m_colunaOrdem = coluna;
        MostraLinhas();
    });
    // The signal passes current row, current column, previous row, previous column. The columns
    // are dropped, since the highlight covers whole rows.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) { RealcaPromocao(linha, anterior); });
    ui->dbgServicos->setColumnCount(8);
    ui->dbgServicos->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Aplicadores"), QStringLiteral("Serviço"),
                                                QStringLiteral("Qtd"), QStringLiteral("Valor"), QStringLiteral("Desconto"),
                                                QStringLiteral("Venc. Data"), QStringLiteral("Venc. Km")});
    ui->dbgServicos->verticalHeader()->hide();
    ui->dbgSugestoes->verticalHeader()->hide();
    ui->dbgSugestoes->horizontalHeader()->hide();
    ui->cbbTipoEntrega->setCurrentIndex(-1);

    connect(ui->btnAlteraVendedor, &QPushButton::clicked, this, [this] { btnAlteraVendedorClick(); });
    connect(ui->btnNovoOrc, &QPushButton::clicked, this, [this] { btnNovoOrcClick(); });
    connect(ui->btnRestauraOrc, &QPushButton::clicked, this, [this] { btnRestauraOrcClick(); });
    connect(ui->btnExcluiTodosOrc, &QPushButton::clicked, this, [this] { btnExcluiTodosOrcClick(); });
    connect(ui->btnImprimeOrcamento, &QPushButton::clicked, this, [this] { btnImprimeOrcamentoClick(); });
    connect(ui->btnFechaPedido, &QPushButton::clicked, this, [this] { btnFechaPedidoClick(); });
    connect(ui->btnSelecionaCondPag, &QPushButton::clicked, this, [this] { btnSelecionaCondPagClick(); });
    connect(ui->btnPesquisaCliente, &QPushButton::clicked, this, [this] { PesquisaCliente(); });
    // Moving the focus to the date first makes the field being edited lose it, so its leaving
    // handler stores the text while the window still reacts. Once closeEvent has set m_fechando
    // those handlers do nothing.
    connect(ui->btnSair, &QPushButton::clicked, this, [this] {
        ui->edtData->setFocus();
        close();
    });

    // Header fields: a code is looked up when its field is left.
    auto aoSair = [this](QLineEdit* e, std::function<void(int)> acao, std::function<void()> vazio) {
        // The two actions are captured by value because the connection outlives the constructor. A
        // number goes to acao; empty text, or digits too long for an int such as 99999999999, goes
        // to vazio. Mostra then redraws the name found. When the action throws, TrataExcecao does
        // the redraw, and the header save below is still tried.
        connect(e, &QLineEdit::editingFinished, this, [this, e, acao, vazio] {
            if (m_mostrando) return;
            Executa([&] {
                bool ok = false;
                const int cod = e->text().trimmed().toInt(&ok);
                if (ok) acao(cod);
                else vazio();
                Mostra();
            });
            SalvaCabecalhoAoSair();
        });
    };
    aoSair(
        ui->mseCodCli, [this](int c) { if (c != m_terminal->CodCli) m_terminal->DefineCliente(c); },
        [this] {
            m_terminal->CodCli = 0;
            m_terminal->NomeCli.clear();
        });
    aoSair(
        ui->mseCodFinal,
        [this](int c) {
            // Tabbing through the field without changing it must not run the payment form's rules
            // again, so an equal code returns before DefineFinalizadora.
            if (m_terminal->CodFinal && c == *m_terminal->CodFinal) return;
            // Without a customer the form is refused and the seller is taken to the customer (the
            // field left on the way is not checked a second time).
            if (!m_terminal->DefineFinalizadora(c) && m_terminal->CodCli == 0) {
                const QSignalBlocker b(ui->mseCodFinal);
                ui->mseCodCli->setFocus();
            }
        },
        [this] {
            m_terminal->CodFinal.reset();
            m_terminal->NomeFinal.clear();
        });
    aoSair(
        ui->mseCodCondPag, [this](int c) { if (!m_terminal->CodCondPag || c != *m_terminal->CodCondPag) m_terminal->DefineCondPag(c); },
        [this] {
            m_terminal->CodCondPag.reset();
            m_terminal->NomeCondPag.clear();
            // Both rates came with the condition, so they are zeroed along with its code and name.
            m_terminal->TaxaAcre = m_terminal->TaxaDesc = 0;
        });
    // These fields need no look-up. LeCabecalho compares them with the model and marks the header
    // as changed if they differ, and the save then does nothing when that mark is missing.
    for (QLineEdit* e : {ui->edtObs, ui->edtFrete, ui->edtDespAce})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (m_mostrando) return;
            LeCabecalho();
            SalvaCabecalhoAoSair();
        });
    // currentIndexChanged also fires when Mostra sets the list, hence the test. ConfiguraExtras
    // connects a second handler to this signal, and Qt calls them in order of connection, so the
    // new kind is in the model before the freight is worked out.
    connect(ui->cbbTipoEntrega, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_mostrando) LeCabecalho();
    });

    // The general discount: a percentage with four decimals or a value, each leaving runs the rules.
    ConfiguraEditValor(ui->edtDescontoPerc, {4});
    ConfiguraEditValor(ui->edtDescontoValor);
    // The flag says which of the two linked fields was left, so that the discount rules know which
    // text leads and which follows.
    connect(ui->edtDescontoPerc, &QLineEdit::editingFinished, this, [this] { SaiDescontoGeral(true); });
    connect(ui->edtDescontoValor, &QLineEdit::editingFinished, this, [this] { SaiDescontoGeral(false); });
    connect(ui->btnVendaTotal, &QPushButton::clicked, this, [this] { btnVendaTotalClick(); });
    ui->btnVendaTotal->setToolTip(QStringLiteral("Vender pelo total especificado"));
    ConfiguraExtras();

    // The window sees every key first (F-keys and Esc wherever the focus is).
    InstalaNavegacao(this);
    // Children existing at this moment get the filter, among them the button ConfiguraExtras has
    // just added. A widget created later has to be given it by hand if the function keys are to
    // work while it holds the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The product search hands chosen products to this terminal.
    m_pesquisa = std::make_unique<TTerminalPesquisa>();
    // This callback and those below read m_terminal when called, not now, so the search follows
    // changes of customer, condition or quote made after the window opened. They hold this
    // window's address, which is why the object is unregistered on closing and in the destructor.
    m_pesquisa->TaxaCondPag = [this] { return m_terminal->TaxaCondPag(); };
    m_pesquisa->MostrarPreco = [this] { return m_terminal->MostrarPreco; };
    m_pesquisa->SegundoPrecoPermitido = [this] {
        // Two conditions together: the user's right, carried by the label's enabled state, and the
        // shop's PRECOOPCIONAL setting.
        return ui->lblSegundoPreco->isEnabled() && cdsConfig().Texto(QStringLiteral("PRECOOPCIONAL")) == QLatin1String("S");
    };
    m_pesquisa->PaginaProdutosAtiva = [this] { return ui->pgcTerminal->currentIndex() == 0; };
    m_pesquisa->OrcamentoAtual = [this] { return m_terminal->OrcamentoAtual; };
    m_pesquisa->Finalizadora = [this] {
        // Gives code and name in one text, for example "3 - Dinheiro" for code 3, or an empty text
        // while no payment form is set.
        return m_terminal->CodFinal ? QString::number(*m_terminal->CodFinal) + QStringLiteral(" - ") + m_terminal->NomeFinal : QString();
    };
    m_pesquisa->CondicaoPagamento = [this] {
        return m_terminal->CodCondPag ? QString::number(*m_terminal->CodCondPag) + QStringLiteral(" - ") + m_terminal->NomeCondPag
                                      : QString();
    };
    // The search calls this for a chosen product. The line is passed by reference so that
    // EditaItem can write back the quantity and price that were saved.
    m_pesquisa->EditaItem = [this](TProdutoPesquisa& linha, double qtd) { return EditaItem(linha, qtd); };
    ConfiguraOS();
    // Published last, when ConfiguraOS has added the service callbacks too, so that the search
    // does not meet a half-filled object.
    DefineTerminalPesquisa(m_pesquisa.get());

    // nullopt means the operation was refused; otherwise the authoriser's user name is returned.
    // The name comes from a member of the dialog's class, so it is read right after the
    // authorisation succeeds. Both discount actions pass this function on to their rules.
    m_terminal->Autorizador = [](const QString& motivo, const QString& direito) -> std::optional<QString> {
        if (!AutorizaOperacao(motivo, direito, 1)) return std::nullopt;
        return TfrmAutorizaOperacao::UsuarioAutorizador;
    };
    // A selection already installed is kept. EscolheCliente is a plain function that captures
    // nothing from this window.
    if (!SelecaoClienteInstalada()) DefineSelecaoCliente(EscolheCliente);
    // Every customer selection made while the terminal is open (also the customer card's) follows
    // its seller rule.
    DefineVendedorTerminal([this]() -> std::optional<orv::TVendedorTerminal> {
        // Built at each call, so a change of seller in the open terminal is seen by the next
        // customer selection.
        return orv::TVendedorTerminal{m_terminal->Config.FixaVendedor, m_terminal->Vendedor.Codigo};
    });
}

// Takes back the callbacks that hold this window, as calling them afterwards would use a destroyed
// object. The search is removed only if it is still this window's own, so that one registered by
// another terminal survives. closeEvent does the same, but a window can be destroyed without being
// closed. Deleting ui frees the structure of pointers; the widgets go with the window that is
// their parent.
TfrmTerminalVendas::~TfrmTerminalVendas() {
    if (TerminalPesquisa() == m_pesquisa.get()) DefineTerminalPesquisa(nullptr);
    DefineVendedorTerminal(nullptr);
    DefineDivisaoPagamento({});
    delete ui;
}

// Runs an action and turns its failure into a message. Database errors get a fixed text, other
// EOrvalis errors show their own. The exception stops here, so code after a call to Executa runs
// even when the action failed: a caller that needs the outcome must keep a flag, as EditaItem does
// with ok. Calls may nest, and then the inner one reports and the outer action continues.
template <class F>
void TfrmTerminalVendas::Executa(F&& f) {
    try {
        f();
        // Back from a dialog the terminal takes the keyboard again.
        if (isVisible() && !m_fechando && !QApplication::activeModalWidget()) activateWindow();
    } catch (const EBancoDados& e) {
        (void)e;
        TrataExcecao(QStringLiteral("Não foi possível concluir a operação no banco de dados! Tente novamente."));
    } catch (const EOrvalis& e) {
        TrataExcecao(e.Mensagem());
    }
}

// Before showing the message it asks whether the quote is still there, since a quote closed or
// taken over elsewhere is a likely cause of the failure. If it is gone, the seller is told, the
// quote is let go and the window closes. Otherwise the message is shown and Mostra restores the
// stored values over the rejected text.
void TfrmTerminalVendas::TrataExcecao(const QString& mensagem) {
    bool sumiu = false;
    std::optional<QString> assumido;
    // The check needs the database, which may be the very thing that failed. In that case sumiu
    // stays false and the original message is shown.
    try {
        sumiu = !m_terminal->OrcamentoAindaExiste();
        // Still open under another seller: it was taken over, not closed, and the seller is told by whom.
        if (sumiu) assumido = m_terminal->OrcamentoAssumido();
    } catch (const EOrvalis&) {
    }
    if (sumiu) {
        MostraAviso(assumido.value_or(kMsgFechadoOutroTerminal));
        try {
            // The second condition limits the update to a seller still pointing at this quote. If
            // the seller's current quote is already another one, it is left alone.
            ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = 0 Where CodVen = ? And OrcamentoCorrente = ?"),
                       {m_terminal->Vendedor.Codigo, m_terminal->OrcamentoAtual});
        } catch (const EOrvalis&) {
        }
        // Number and change mark are dropped before closing, so that closeEvent does not find a
        // pending header for a quote that no longer belongs here.
        m_terminal->OrcamentoAtual = 0;
        m_terminal->CabecalhoAlterado = false;
        // The close waits for the event loop because this runs inside the failed action, whose
        // callers still use the window's members on their way out.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    MostraErro(mensagem);
    Mostra();
}

// Qt sends a show event again when a minimised window is restored, so m_mostrado limits the set-up
// to the first one. Repeating it would move the seller to the first page and ask for the seller
// again.
void TfrmTerminalVendas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_mostrado) return;
    m_mostrado = true;
    // Rights of module 1: PE1 to PE11 on these controls, in order.
    AplicaPermissoes(1, this,
                     {ui->lblDireitoPE1, ui->edtDescontoPerc, ui->lblDireitoPE3, ui->lblProdDinamico, ui->btnImprimeOrcamento,
                      ui->lblSegundoPreco, ui->lblLucratividade, ui->lblDireitoPE8, ui->lblDireitoPE9, ui->lblDireitoPE10,
                      ui->btnExcluiTodosOrc});
    // Percentage and value are two views of one discount, so the value field follows the right
    // given to the percentage.
    ui->edtDescontoValor->setEnabled(ui->edtDescontoPerc->isEnabled());
    // The same access number is tested in HabilitaBotoes; the two must agree, or the button would
    // change its state after the first new quote.
    ui->btnFichaCliente->setEnabled(TemAcesso(168));
    m_terminal->Config = TConfigTerminal::Le();
    ui->pgcTerminal->setCurrentIndex(0);
    Mostra();
    // No seller yet: the seller is asked at once, once the window is on screen.
    QTimer::singleShot(0, this, [this] { btnAlteraVendedorClick(); });
}

// Saves what is pending, releases the quote and closes in every case: an error is shown but does
// not keep the window open. m_fechando is set first so that focus changes during the closing start
// no further saves or messages, and so that Executa does not bring the window back to the front.
void TfrmTerminalVendas::closeEvent(QCloseEvent* e) {
    m_fechando = true;
    try {
        LeCabecalho();
        bool recepcao = false;
        // The field holding the focus has not been left yet, so its text is read here. LeRecepcao
        // is called directly because SaiRecepcao returns at once while m_fechando is set.
        if (QWidget* f = QApplication::focusWidget(); f && ui->tabServicos->isAncestorOf(f)) LeRecepcao(f, recepcao);
        if (m_terminal->CabecalhoAlterado) m_terminal->GravaCabecalho();
        if (m_terminal->OS.DadosVeiculoAlterados) GravaDadosVeiculo(*m_terminal);
    } catch (const EOrvalis& erro) {
        MostraErro(erro.Mensagem());
    }
    try {
        // Kept apart from the save above so that the quote is released even when saving failed.
        // Its own failure is swallowed, as the window is going away regardless.
        m_terminal->LiberaOrcamento();
    } catch (const EOrvalis&) {
    }
    if (TerminalPesquisa() == m_pesquisa.get()) DefineTerminalPesquisa(nullptr);
    e->accept();
}

// Brings into the model the header fields that have no code to look up; customer, payment form,
// condition and referrer enter through their own handlers. CabecalhoAlterado is set on a real
// difference and is not cleared here, so repeated calls are harmless. Callers run it before
// saving, and before a Mostra that would overwrite the fields.
void TfrmTerminalVendas::LeCabecalho() {
    TTerminalVendas& t = *m_terminal;
    const double frete = ValorEdit(ui->edtFrete);
    const double desp = ValorEdit(ui->edtDespAce);
    // List position 0 is stored as "E", 1 as "C" and no choice as empty text. Mostra applies the
    // reverse mapping, so a new entry in the list has to be added in both places.
    const QString entrega = ui->cbbTipoEntrega->currentIndex() == 0   ? QStringLiteral("E")
                            : ui->cbbTipoEntrega->currentIndex() == 1 ? QStringLiteral("C")
                                                                      : QString();
    const QString obs = ui->edtObs->text();
    if (frete != t.Frete || desp != t.DespAcessoria || entrega != t.TipoEntrega || obs != t.Obs) {
        t.Frete = frete;
        t.DespAcessoria = desp;
        t.TipoEntrega = entrega;
        t.Obs = obs;
        t.CabecalhoAlterado = true;
    }
    // Redrawn here because the method also runs without a Mostra after it, for instance when the
    // freight field is left.
    ui->edtValorLiquido->setText(Valor(t.ValorLiquido()));
}

// Redraws the whole window from the model. Filling the lists and disabling the focused field can
// emit the same signals as the seller's typing, so m_mostrando is held true until the end and the
// handlers return at once. It ends by setting false rather than the earlier value, so it should
// not be called from inside another drawing step.
void TfrmTerminalVendas::Mostra() {
    m_mostrando = true;
    const TTerminalVendas& t = *m_terminal;
    ui->lblNomeVen->setText(t.NomeVendedorCurto());
    ui->lblAcessoExtrVendas->setEnabled(t.Vendedor.AcessoExtrato);
    ui->lblNumOrcamento->setText(t.TipoOrcamento == QLatin1Char('S') ? QStringLiteral("N° OS") : QStringLiteral("N° orçamento"));
    ui->lblOrcamento->setText(t.OrcamentoAtual ? QStringLiteral("O") + QString::number(t.OrcamentoAtual) : QString());
    ui->mseCodCli->setText(t.CodCli ? QString::number(t.CodCli) : QString());
    ui->dbleNomeCli->setText(t.NomeCli);
    // The mark is tied to a customer being present, so it disappears when the customer is cleared
    // even if the flag is still set.
    ui->lblClienteBloqueado->setVisible(t.CodCli && t.ClienteBloqueadoMarca);
    ui->mseCodFinal->setText(t.CodFinal ? QString::number(*t.CodFinal) : QString());
    ui->edtNomeFinal->setText(t.NomeFinal);
    ui->mseCodCondPag->setText(t.CodCondPag ? QString::number(*t.CodCondPag) : QString());
    ui->edtNomeCondPag->setText(t.NomeCondPag);
    ui->mseIndicador->setText(t.Indicador ? QString::number(*t.Indicador) : QString());
    ui->edtNomeIndicador->setText(t.NomeIndicador);
    ui->edtFrete->setText(Valor(t.Frete));
    ui->edtDespAce->setText(Valor(t.DespAcessoria));
    ui->edtData->setText(t.Data.toString(kFormatoData));
    ui->edtObs->setText(t.Obs);
    ui->edtDescontoPerc->setText(FormataFloat(kMascaraPerc, t.DescontoGeral));
    ui->edtDescontoValor->setText(Valor(t.ValorDesconto()));
    ui->cbbTipoEntrega->setCurrentIndex(t.TipoEntrega == QLatin1String("E") ? 0 : t.TipoEntrega == QLatin1String("C") ? 1 : -1);
    const TTotaisOrcamento totais = t.Totais();
    ui->edtDescItens->setText(Valor(totais.DescItens));
    ui->edtValorOrcamento->setText(Valor(totais.ValorOrcamento));
    ui->edtValorDesconto->setText(Valor(totais.ValorDesconto));
    ui->edtValorLiquido->setText(Valor(totais.ValorLiquido));
    // Starts a new round for the discount rules: current and entry texts are made equal to what is
    // shown. SaiDescontoGeral later replaces Percentual and Valor alone, so the Entrada texts
    // still hold what stood there before the seller typed.
    m_desconto.Percentual = m_desconto.EntradaPercentual = ui->edtDescontoPerc->text();
    m_desconto.Valor = m_desconto.EntradaValor = ui->edtDescontoValor->text();
    MostraLinhas();
    MostraOS();
    const bool leitura = t.SomenteLeitura;
    // The casts give the list one element type, as the fields are of different classes. The
    // freight field is left out because HABILITAFRETE decided its state in the constructor, and
    // enabling it here would undo that.
    for (QWidget* w : {static_cast<QWidget*>(ui->mseCodCli), static_cast<QWidget*>(ui->mseCodFinal),
                       static_cast<QWidget*>(ui->mseCodCondPag), static_cast<QWidget*>(ui->edtObs),
                       static_cast<QWidget*>(ui->edtDespAce), static_cast<QWidget*>(ui->cbbTipoEntrega)})
        w->setEnabled(!leitura);
    setWindowTitle(leitura ? QStringLiteral("Terminal de vendas - somente consulta (") + t.TerminalDono + QStringLiteral(")")
                           : QStringLiteral("Terminal de vendas"));
    m_mostrando = false;
}

// Draws the product lines. When a column was chosen, the list in the model is sorted before
// anything is read from it, so that totals, shares and rows use one order; a negative
// m_colunaOrdem leaves the order as loaded.
void TfrmTerminalVendas::MostraLinhas() {
    if (m_colunaOrdem >= 0) OrdenaLinhas(m_terminal->Linhas, m_colunaOrdem);
    const TTerminalVendas& t = *m_terminal;
    auto* g = ui->dbgProdutos;
    g->setRowCount(int(t.Linhas.size()));
    const TTotaisOrcamento totais = t.Totais();
    QVector<double> totaisItens;
    // The totals of all lines are needed before the general discount can be divided among them,
    // hence a separate pass. Both vectors hold one entry per line, at the line's own index.
    for (const TLinhaOrcamento& l : t.Linhas) totaisItens << TotalLinhaProduto(l.PrecoInf, t.TaxaCondPag(), l.Qtd, l.Desconto);
    const QVector<double> partes = RateiaDescontoGeral(totaisItens, totais.ValorDesconto, totais.Produtos);
    for (int i = 0; i < t.Linhas.size(); ++i) {
        const TLinhaOrcamento& l = t.Linhas[i];
        // One text per column, in the order of kTitulosProdutos; the loop below reads exactly 14
        // of them.
        const QStringList v = {l.CodProFabr, l.ReferenciaInterna, l.DesFabr, l.Descricao, Valor(l.PreVenda),
                               FormataFloat(kMascaraPerc, l.Desconto), Valor(l.PrecoLiquido()), FormataFloat(QStringLiteral("#0.00"), l.Qtd),
                               Valor(totaisItens[i]), Valor(partes[i]), l.Local, l.Promocao, l.GeraCompra, l.NomeAplic};
        for (int j = 0; j < 14; ++j) {
            // setItem gives the cell to the table, which deletes the one it replaces, so cells
            // from earlier drawings need no clean-up.
            auto* item = new QTableWidgetItem(v[j]);
            if (j >= 4 && j <= 9) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A line on promotion is drawn in red.
            if (!l.Promocao.isEmpty()) item->setForeground(Qt::red);
            g->setItem(i, j, item);
        }
    }
    // The new cells carry no bold, so the current row is marked again. -1 stands for "no previous
    // row" and is skipped by the range test.
    RealcaPromocao(g->currentRow(), -1);
    ui->lblTotalProdutos->setText(QStringLiteral("Total de produtos : ") + Valor(totais.Produtos));
    ui->lblTotalServicos->setText(QStringLiteral("Total de serviços : ") + Valor(totais.Servicos));
    if (t.OrcamentoAtual == 0 && t.Linhas.isEmpty()) {
        ui->lblItensProdutos->setText(QStringLiteral("Produtos: 0 Itens"));
        ui->lblItensServicos->setText(QStringLiteral("Serviços: 0 Itens"));
    } else {
        ui->lblItensProdutos->setText(QStringLiteral("Produtos : ") + QString::number(t.Linhas.size()) + QStringLiteral(" Item(s)"));
        ui->lblItensServicos->setText(QStringLiteral("Serviços: ") + QString::number(t.NumServicos) + QStringLiteral(" Item(s)"));
    }
}

// Shows the current row in bold when its product is on promotion and takes the bold from the row
// just left. It also runs from the selection signal while the grid is being resized, when rows may
// lack cells and the grid and the list may differ in length. Hence the tests against both sizes
// and for missing cells.
void TfrmTerminalVendas::RealcaPromocao(int linha, int anterior) {
    auto* g = ui->dbgProdutos;
    const auto negrito = [g](int r, bool b) {
        if (r < 0 || r >= g->rowCount()) return;
        for (int j = 0; j < g->columnCount(); ++j)
            if (QTableWidgetItem* item = g->item(r, j)) {
                QFont f = item->font();
                f.setBold(b);
                item->setFont(f);
            }
    };
    // Moving sideways within a row gives equal numbers, and then there is nothing to take back.
    if (anterior != linha) negrito(anterior, false);
    const bool promocao = linha >= 0 && linha < m_terminal->Linhas.size() && !m_terminal->Linhas[linha].Promocao.isEmpty();
    negrito(linha, promocao);
}

// Saves a changed header when a field is left. A field also loses the focus because the window is
// being redrawn or closed, or because a dialog opened over it; saving then would interrupt another
// operation, so those cases return early and the change mark stays for a later save.
void TfrmTerminalVendas::SalvaCabecalhoAoSair() {
    if (m_mostrando || m_fechando || QApplication::activeModalWidget()) return;
    TTerminalVendas& t = *m_terminal;
    if (!t.CabecalhoAlterado || t.SomenteLeitura) return;
    Executa([&] { t.GravaCabecalho(); });
}

// Switches the buttons for normal work. Enabling must not hand back a refused right, so the two
// buttons under module rights also look at their tag, and the customer card asks for its access
// again.
void TfrmTerminalVendas::HabilitaBotoes(bool habilita) {
    for (QWidget* w : {ui->btnNovoOrc, ui->btnRestauraOrc, ui->btnAlteraVendedor, ui->btnSelecionaCondPag})
        w->setEnabled(habilita);
    for (QWidget* w : {ui->btnExcluiTodosOrc, ui->btnImprimeOrcamento})
        w->setEnabled(habilita && Tag(w) != kTagNegado);
    ui->btnFichaCliente->setEnabled(habilita && TemAcesso(168));
}

// Leaves the closing as the one action of this group. The seven buttons are the same ones
// HabilitaBotoes handles, so HabilitaBotoes(true) undoes this; a button added to one list belongs
// in the other.
void TfrmTerminalVendas::BloqueiaBotoesSupervisor() {
    for (QWidget* w : {ui->btnNovoOrc, ui->btnRestauraOrc, ui->btnExcluiTodosOrc, ui->btnAlteraVendedor, ui->btnFichaCliente,
                       ui->btnImprimeOrcamento, ui->btnSelecionaCondPag})
        w->setEnabled(false);
    ui->btnFechaPedido->setEnabled(true);
}

// Does not go through Executa, so a failure while loading reaches the caller as an exception and
// the redraw is skipped.
void TfrmTerminalVendas::CarregaOrcamento(bool doVendedor) {
    m_terminal->CarregaOrcamento(doVendedor);
    ui->btnFechaPedido->setEnabled(true);
    Mostra();
    ui->edtObs->setFocus();
}

// Starts a quote, first asking for its type where the shop works with service orders. tipo stays
// empty when the question is not asked or is cancelled. Cancelling therefore does not stop the new
// quote; NovoOrcamento is called without a type.
void TfrmTerminalVendas::btnNovoOrcClick() {
    Executa([&] {
        // The window itself takes the focus so that the field being edited is left and its text
        // handled before the quote changes.
        setFocus();
        std::optional<QChar> tipo;
        if (m_terminal->Config.TemOS) {
            std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Tipo do orçamento"), 200, 300, 2,
                                                              {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
            AdicionaRotuloDinamico(f.get(), 16, QStringLiteral(" Selecione o tipo do orçamento "), 16);
            auto* orc = new QRadioButton(QStringLiteral("&Orçamento "), f->pnlDinamico);
            orc->setObjectName(QStringLiteral("rdbOrcamento"));
            orc->setGeometry(30, 50, 200, 24);
            auto* os = new QRadioButton(QStringLiteral("Ordem de &serviço"), f->pnlDinamico);
            os->setObjectName(QStringLiteral("rdbOrdemServico"));
            os->setGeometry(30, 80, 200, 24);
            (m_terminal->TipoOrcamento == QLatin1Char('S') ? os : orc)->setChecked(true);
            if (f->exec() == QDialog::Accepted) tipo = os->isChecked() ? QLatin1Char('S') : QLatin1Char('O');
        }
        LeCabecalho();
        // A false result leaves the current quote on the screen: neither the buttons nor the
        // fields are touched.
        if (!m_terminal->NovoOrcamento(tipo)) return;
        ui->btnFechaPedido->setEnabled(true);
        HabilitaBotoes(true);
        ui->pgcTerminal->setCurrentIndex(0);
        Mostra();
        ui->edtObs->setFocus();
    });
}

// Asks for the seller, also once right after the window first appears. The present header is saved
// before the dialog because DefineVendedor may leave the current quote. If it returns true the
// terminal's state is simply drawn; if false, a new quote is started for the seller.
void TfrmTerminalVendas::btnAlteraVendedorClick() {
    Executa([&] {
        LeCabecalho();
        if (m_terminal->CabecalhoAlterado) m_terminal->GravaCabecalho();
        const std::optional<TSelecaoVendedor> s = SelecionaVendedor(this);
        if (!s) {
            Mostra();
            return;
        }
        if (m_terminal->DefineVendedor(s->Vendedor, s->ComSenha)) {
            ui->btnFechaPedido->setEnabled(true);
            HabilitaBotoes(true);
            Mostra();
            ui->edtObs->setFocus();
        } else {
            btnNovoOrcClick();
        }
    });
}

// The header is saved first, as the dialog may put another quote in the terminal. The redraw
// happens whether or not one was chosen, because the dialog's result is not returned here.
void TfrmTerminalVendas::btnRestauraOrcClick() {
    Executa([&] {
        LeCabecalho();
        if (m_terminal->CabecalhoAlterado) m_terminal->GravaCabecalho();
        TfrmSelecionaOrcamento d(this);
        d.exec();
        Mostra();
    });
}

void TfrmTerminalVendas::btnExcluiTodosOrcClick() {
    if (!ui->btnExcluiTodosOrc->isEnabled()) return;
    Executa([&] {
        if (!m_terminal->TemVendedor()) {
            MostraAviso(kMsgInformeVendedor);
            return;
        }
        if (!Confirma(QStringLiteral("Confirma exclusão de todos os orçamentos não fechados do vendedor?"))) return;
        // Changes not yet saved belong to a quote about to be deleted, so the mark is dropped
        // before the deletion and the new quote that follows it.
        m_terminal->CabecalhoAlterado = false;
        m_terminal->ExcluiOrcamentosVendedor(UsuarioAtual);
        btnNovoOrcClick();
    });
}

void TfrmTerminalVendas::btnImprimeOrcamentoClick() {
    // F5 arrives here without passing through the button, so the button's enabled state, which
    // carries the right, is tested in the code as well.
    if (!ui->btnImprimeOrcamento->isEnabled()) return;
    const TTerminalVendas& t = *m_terminal;
    // One product line, one service or a vehicle plate is enough to have something to print.
    if (t.Linhas.isEmpty() && t.NumServicos == 0 && t.OS.Placa.trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Orçamento sem itens ou serviços!"));
        return;
    }
    // A customer without a code passes as long as a name is present.
    if (t.CodCli == 0 && t.NomeCli.isEmpty()) {
        MostraAviso(QStringLiteral("Cliente deve ser informado!"));
        return;
    }
    Executa([&] {
        LeCabecalho();
        ImprimeOrcamento(*m_terminal);
    });
}

// Closes the quote through FechaPedido and follows one of three results. An order number prints
// the order and opens a new quote; a quote already closed elsewhere is replaced by a new one for
// the same customer; otherwise the quote stays on screen and the focus goes to the field that
// stopped the closing.
void TfrmTerminalVendas::btnFechaPedidoClick() {
    if (!ui->btnFechaPedido->isEnabled()) return;
    Executa([&] {
        LeCabecalho();
        ui->pgcTerminal->setCurrentIndex(0);
        ui->btnFechaPedido->setEnabled(false);
        // The button stays disabled while the closing shows its dialogs, so that a second F8
        // returns at the test above. The destructor enables it again on every way out, including
        // the early return and an exception.
        struct Reabilita {
            QPushButton* b;
            ~Reabilita() { b->setEnabled(true); }
        } reabilita{ui->btnFechaPedido};
        // Customer and delivery kind are copied now because FechaPedido receives the terminal
        // itself and may change it, while both are needed afterwards.
        const int codCli = m_terminal->CodCli;
        const QString entrega = m_terminal->TipoEntrega;
        const TResultadoFechamento r = FechaPedido(*m_terminal);
        if (r.CodPed) {
            ImprimePedidoFechado(r.CodPed, entrega, TConfigFechamento::Le().NViasPV, this);
        } else if (r.JaFechado) {
            // The quote went elsewhere: a fresh one for the same customer.
            const std::optional<int> padrao = m_terminal->Config.ClientePadrao;
            // The customer is handed to the new quote through the default-customer setting. With a
            // default of 1 and a quote for customer 57, the setting is 57 while NovoOrcamento runs
            // and 1 again afterwards. The change mark is dropped as well, since the old header has
            // nowhere to go.
            m_terminal->Config.ClientePadrao = codCli;
            m_terminal->CabecalhoAlterado = false;
            m_terminal->NovoOrcamento();
            m_terminal->Config.ClientePadrao = padrao;
        } else {
            Mostra();
            if (!r.Foco.isEmpty()) {
                // The page is switched before the focus is set, as a field on a hidden page cannot
                // take the keyboard.
                ui->pgcTerminal->setCurrentIndex(r.PaginaServicos ? 1 : 0);
                if (auto* w = findChild<QWidget*>(r.Foco)) w->setFocus();
            }
            return;
        }
        // The already-closed case has made its new quote above, so this one belongs to a completed
        // order.
        if (r.CodPed) m_terminal->NovoOrcamento();
        Mostra();
        ui->edtObs->setFocus();
    });
}

// Offers the conditions allowed for the payment form. A valid form is therefore required first,
// and an empty field and a code that led to no form get different messages.
void TfrmTerminalVendas::btnSelecionaCondPagClick() {
    Executa([&] {
        if (!AntesDeTeclaDeItens()) return;
        if (ui->mseCodFinal->text().trimmed().isEmpty() || !m_terminal->CodFinal) {
            const bool vazio = ui->mseCodFinal->text().trimmed().isEmpty();
            vazio ? MostraAviso(kMsgFinalizadoraObrigatoria) : MostraErro(kMsgFinalizadoraInvalida);
            ui->mseCodFinal->setFocus();
            ui->mseCodFinal->selectAll();
            return;
        }
        QString resultado;
        // -1 stands for "no condition chosen yet". The parcels value is passed so that the dialog
        // can work with this quote's amount.
        SelecionaCondPag(ui->edtData->text(), m_terminal->CodCondPag ? *m_terminal->CodCondPag : -1, m_terminal->CodFinal, resultado,
                         m_terminal->ValorParcelas(), this);
        bool ok = false;
        const int cod = resultado.toInt(&ok);
        // Text that is not a number leaves the condition alone, and so does choosing the same one
        // again. A read-only quote may be looked at in the dialog but is not changed.
        if (ok && (!m_terminal->CodCondPag || cod != *m_terminal->CodCondPag) && !m_terminal->SomenteLeitura)
            m_terminal->DefineCondPag(cod);
        Mostra();
    });
}

void TfrmTerminalVendas::PesquisaCliente() {
    Executa([&] {
        if (m_terminal->SomenteLeitura) return;
        // Goes through the installed selection, which is EscolheCliente unless another was set
        // before the terminal opened.
        if (const std::optional<int> cod = SelecionaCliente()) m_terminal->DefineCliente(*cod);
        Mostra();
        ui->edtObs->setFocus();
    });
}

// modulo is the access number to test, entrada the name the window was registered under, and nome
// appears in the refusal alone. Refused F9 reads: Usuário sem acesso a "Pedidos de Venda" (módulo
// 42)!
void TfrmTerminalVendas::AbreJanelaDoModulo(int modulo, const QString& entrada, const QString& nome) {
    // The terminal opens these windows as their menu entries do, and only for whom the menu enables them.
    if (!TemAcesso(modulo)) {
        MostraAviso(QStringLiteral("Usuário sem acesso a \"%1\" (módulo %2)!").arg(nome).arg(modulo));
        return;
    }
    AbreJanelaRegistrada(entrada);
}

bool TfrmTerminalVendas::VendedorEClienteInformados() {
    if (m_terminal->CodCli == 0 || !m_terminal->TemVendedor()) {
        MostraAviso(QStringLiteral("Informe o vendedor e o cliente!"));
        return false;
    }
    return true;
}

// Gate for the actions that add items or choose the condition. True means that seller and customer
// are set and no header change is waiting to be saved. The closed-quote check runs here only if
// there was something to save, so callers about to change items check again themselves.
bool TfrmTerminalVendas::AntesDeTeclaDeItens() {
    LeCabecalho();
    if (!VendedorEClienteInformados()) return false;
    if (m_terminal->CabecalhoAlterado) {
        if (m_terminal->VerificaOrcamentoFechado()) return false;
        m_terminal->GravaCabecalho();
    }
    return true;
}

void TfrmTerminalVendas::PesquisaProduto() {
    Executa([&] {
        if (!AntesDeTeclaDeItens()) return;
        if (m_terminal->VerificaOrcamentoFechado()) return;
        // The registration is shared by the program, so it is claimed again just before the search
        // opens; its answers then come to this window.
        DefineTerminalPesquisa(m_pesquisa.get());
        // The qualifier is needed: without it the name would mean this member function.
        orv::PesquisaProduto(QStringLiteral("VENDA"));
        ui->pgcTerminal->setCurrentIndex(0);
        Mostra();
    });
}

// Lets the seller quote a product picked in the search. It returns true if the line was accepted;
// a failure inside Executa before the editor answers leaves ok false. The dialog is opened over
// the active modal window, as the search may be covering the terminal.
bool TfrmTerminalVendas::EditaItem(TProdutoPesquisa& linha, double quantidade) {
    bool ok = false;
    Executa([&] {
        int mult = 0;
        const TProdutoItem produto = LeProdutoItem(linha.CodPro, &mult);
        // The letter differs by caller: "P" from the search, "S" from a suggestion, "O" for a line
        // already in the quote.
        ok = AbreEditaCotacao(*m_terminal, QStringLiteral("P"), produto, mult, quantidade, linha.PreVenda, 0,
                              m_pesquisa->SegundoPrecoPermitido(), QApplication::activeModalWidget());
        Mostra();
        if (!ok) return;
        // The saved line may differ from what was asked for, so its quantity and price are copied
        // back for the search to show.
        for (const TLinhaOrcamento& l : m_terminal->Linhas)
            if (l.CodPro == linha.CodPro) {
                linha.Qtd = l.Qtd;
                linha.PreVenda = l.PreVenda;
            }
        ui->pgcTerminal->setCurrentIndex(0);
        Mostra();
    });
    return ok;
}

// Receives the function keys, either directly or from eventFilter. The keypad flag is removed
// first so that it does not count as a modifier. Combinations other than Ctrl+F1 to Ctrl+F3 go to
// the base class, so that Shift+F4, for example, does not ask for a seller.
void TfrmTerminalVendas::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    if (mod == Qt::ControlModifier && e->key() == Qt::Key_F1) return Lucratividade();
    if (mod == Qt::ControlModifier && e->key() == Qt::Key_F2) return ExtratoVendas();
    if (mod == Qt::ControlModifier && e->key() == Qt::Key_F3) return ListaCompras();
    if (mod != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        if (Confirma(QStringLiteral("Deseja sair do terminal de vendas?"))) {
            // Same reason as for the exit button: the field being edited must be left before the
            // window starts closing.
            ui->edtData->setFocus();
            close();
        }
        return;
    case Qt::Key_F1: FichaCliente(); return;
    case Qt::Key_F2: btnNovoOrcClick(); return;
    case Qt::Key_F3: btnRestauraOrcClick(); return;
    case Qt::Key_F4: btnAlteraVendedorClick(); return;
    case Qt::Key_F5: btnImprimeOrcamentoClick(); return;
    case Qt::Key_F7: btnSelecionaCondPagClick(); return;
    case Qt::Key_F8:
        btnFechaPedidoClick();
        return;
    case Qt::Key_F9:
        if (!m_terminal->TemVendedor()) {
            MostraAviso(kMsgInformeVendedor);
            return;
        }
        AbreJanelaDoModulo(42, QStringLiteral("mamPedidos"), QStringLiteral("Pedidos de Venda"));
        return;
    case Qt::Key_F6: VendeComposicao(); return;
    case Qt::Key_F10: VendeProdutoDinamico(); return;
    case Qt::Key_F11: PesquisaCliente(); return;
    case Qt::Key_F12: PesquisaProduto(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

// Sees the children's events before they do. Returning true consumes the key, which also stops it
// from climbing to the window and being handled twice. Events of the window itself are excluded
// for the same reason. The service page has the first word, so its grid and fuel slider treat
// Enter, Delete and the arrows in their own way.
bool TfrmTerminalVendas::eventFilter(QObject* o, QEvent* e) {
    if (FiltroOS(o, e)) return true;
    if (e->type() == QEvent::KeyPress && o != this && isAncestorOf(qobject_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int tecla = k->key();
        // F4 in a list (the delivery kind, the service order's status) opens the list, as in every
        // list of the program, rather than asking for another seller.
        if (tecla == Qt::Key_F4 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && qobject_cast<QComboBox*>(o))
            return false;
        if ((tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12) || tecla == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && o == ui->mseCodCli) {
            // The signal is raised by hand so that the look-up is finished before the next line
            // asks whether a customer was found. When the field really loses the focus later, the
            // code equals the stored one and is not looked up again.
            emit ui->mseCodCli->editingFinished();
            if (m_terminal->CodCli != 0) ui->edtObs->setFocus();
            else focusNextChild();
            return true;
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
            (o == ui->dbleNomeCli || o == ui->edtNomeFinal || o == ui->edtNomeCondPag || o == ui->edtNomeIndicador)) {
            BuscaNome(static_cast<QLineEdit*>(o));
            return true;
        }
        // Enter on a suggestion quotes that product.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && o == ui->dbgSugestoes && ui->dbgSugestoes->currentItem()) {
            // CarregaSugestoes stores the product code in every cell of the row, so the column
            // under the cursor does not matter. The product is offered with quantity 1, its own
            // price and no discount.
            const int codPro = ui->dbgSugestoes->currentItem()->data(Qt::UserRole).toInt();
            Executa([&] {
                if (!AntesDeTeclaDeItens() || m_terminal->VerificaOrcamentoFechado()) return;
                const TProdutoItem produto = LeProdutoItem(codPro);
                AbreEditaCotacao(*m_terminal, QStringLiteral("S"), produto, 0, 1, produto.PreVenda, 0,
                                 m_pesquisa->SegundoPrecoPermitido(), this);
                Mostra();
            });
            return true;
        }
        // The grid's edges lead back into the header: Up from the first line to "D.acessória",
        // Down from the last to "Observação".
        if (o == ui->dbgProdutos && tecla == Qt::Key_Up && ui->dbgProdutos->currentRow() <= 0) {
            ui->edtDespAce->setFocus();
            return true;
        }
        // In an empty grid the current row is -1 and rowCount() - 1 is -1 too, so Down leaves it.
        // With three lines it leaves from row 2 alone and otherwise moves within the grid.
        if (o == ui->dbgProdutos && tecla == Qt::Key_Down && ui->dbgProdutos->currentRow() >= ui->dbgProdutos->rowCount() - 1) {
            ui->edtObs->setFocus();
            return true;
        }
        if (o == ui->dbgProdutos && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Delete)) {
            tecla == Qt::Key_Delete ? ExcluiLinhaAtual() : EditaLinhaAtual();
            return true;
        }
        // Enter in the payment form's code that finds it jumps over the form's name.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && o == ui->mseCodFinal) {
            // After the look-up the focus goes to the condition if the form was accepted, to the
            // customer if none is set, and stays on this code otherwise.
            emit ui->mseCodFinal->editingFinished();
            (m_terminal->CodFinal        ? static_cast<QWidget*>(ui->mseCodCondPag)
             : m_terminal->CodCli == 0 ? static_cast<QWidget*>(ui->mseCodCli)
                                       : ui->mseCodFinal)
                ->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Lines and general discount ------------------------------------------------------------------

void TfrmTerminalVendas::EditaLinhaAtual() {
    const int r = ui->dbgProdutos->currentRow();
    // The row indexes Linhas directly, which works because the grid is drawn in the list's own
    // order. -1 means that no row is selected.
    if (r < 0 || r >= m_terminal->Linhas.size()) return;
    Executa([&] {
        if (m_terminal->VerificaOrcamentoFechado()) return;
        // A copy, not a reference: the editor works on the terminal and may replace its lines,
        // while the product code is still needed to find the line afterwards.
        const TLinhaOrcamento l = m_terminal->Linhas[r];
        const TProdutoItem produto = LeProdutoItem(l.CodPro);
        AbreEditaCotacao(*m_terminal, QStringLiteral("O"), produto, l.QtdMult, l.Qtd, l.PreVenda, l.Desconto,
                         m_pesquisa->SegundoPrecoPermitido(), this);
        Mostra();
        // Back on the same line.
        for (int i = 0; i < m_terminal->Linhas.size(); ++i)
            if (m_terminal->Linhas[i].CodPro == l.CodPro) ui->dbgProdutos->setCurrentCell(i, 0);
        ui->dbgProdutos->setFocus();
    });
}

void TfrmTerminalVendas::ExcluiLinhaAtual() {
    const int r = ui->dbgProdutos->currentRow();
    if (r < 0 || r >= m_terminal->Linhas.size()) return;
    if (!Confirma(QStringLiteral("Deseja excluir o item?"))) return;
    Executa([&] {
        if (m_terminal->VerificaOrcamentoFechado()) return;
        m_terminal->ExcluiLinha(m_terminal->Linhas[r].CodPro, UsuarioAtual);
        Mostra();
        // Selects the line that moved into the deleted place. Deleting the last of five, row 4,
        // leaves four lines and selects row 3; deleting the only one gives -1, which clears the
        // selection.
        ui->dbgProdutos->setCurrentCell(std::min(r, int(m_terminal->Linhas.size()) - 1), 0);
        ui->dbgProdutos->setFocus();
    });
}

// Collects the limits for one discount check from the quote, its payment condition and the shop's
// settings. It is built anew for each check, so that it matches the present lines and condition.
TRegrasDescontoGeral TfrmTerminalVendas::RegrasDescontoGeral() const {
    const TTerminalVendas& t = *m_terminal;
    const TTotaisOrcamento totais = t.Totais();
    TRegrasDescontoGeral r;
    r.TotalProdutos = totais.Produtos;
    r.ValorOrcamento = totais.ValorOrcamento;
    // Only "N" forbids the discount; an empty value allows it. Without a condition the query is
    // skipped and the structure's initial value applies.
    if (t.CodCondPag)
        r.CondicaoPermite =
            ValorSQL(QStringLiteral("Select PermDescGeral From CondPag Where CodCondPag = ?"), {*t.CodCondPag}).toString() !=
            QLatin1String("N");
    r.SenhaDescontoGeral = cdsConfig().Texto(QStringLiteral("SENHADESCONTOGERAL")) == QLatin1String("S");
    double v = 0;
    // A maximum that is missing or unreadable counts as 0.
    r.DescontoGeralMax = TentaLerValor(cdsConfig().Texto(QStringLiteral("DESCONTOGERALMAX")), v) ? v : 0;
    return r;
}

// Takes over what the discount rules decided. The percentage is what the terminal stores, with
// unreadable text counting as 0. The header is marked but not saved here. When the rules supply an
// audit text, it is recorded under the user they name.
void TfrmTerminalVendas::AplicaDescontoGeral(const TResultadoDescontoGeral& r) {
    if (!r.Alterou) return;
    TTerminalVendas& t = *m_terminal;
    double p = 0;
    t.DescontoGeral = TentaLerValor(m_desconto.Percentual, p) ? p : 0;
    t.CabecalhoAlterado = true;
    if (!r.Auditoria.isEmpty()) GravaAuditoria(r.UsuarioAuditoria, QStringLiteral("ORCAMENTOS"), r.Auditoria);
    // Copied first because Mostra rewrites m_desconto from the stored percentage.
    const QString perc = m_desconto.Percentual, valor = m_desconto.Valor;
    Mostra();
    // The texts the rules left, as typed ("12,35"), rather than redrawn from the stored percentage.
    ui->edtDescontoPerc->setText(perc);
    ui->edtDescontoValor->setText(valor);
    // Both pairs end equal to the text on screen, so leaving the field again without typing is not
    // taken for a new discount.
    m_desconto.Percentual = m_desconto.EntradaPercentual = perc;
    m_desconto.Valor = m_desconto.EntradaValor = valor;
}

// Runs when either discount field is left. Both texts are read, the rules adjust m_desconto in
// place and may ask for an authorisation, and AplicaDescontoGeral carries the result to the model
// and the screen. The namespace is needed because the rule function has the same name as this
// method.
void TfrmTerminalVendas::SaiDescontoGeral(bool doPercentual) {
    if (m_mostrando || m_terminal->SomenteLeitura) return;
    Executa([&] {
        m_desconto.Percentual = ui->edtDescontoPerc->text();
        m_desconto.Valor = ui->edtDescontoValor->text();
        AplicaDescontoGeral(vendas::SaiDescontoGeral(m_desconto, doPercentual, RegrasDescontoGeral(), m_terminal->Autorizador));
    });
}

void TfrmTerminalVendas::btnVendaTotalClick() {
    // The discount value field follows the right to give a general discount, so selling by a total
    // is refused along with it.
    if (m_terminal->SomenteLeitura || !ui->edtDescontoValor->isEnabled()) return;
    Executa([&] {
        m_desconto.Percentual = ui->edtDescontoPerc->text();
        m_desconto.Valor = ui->edtDescontoValor->text();
        ui->edtDescontoValor->setFocus();
        AplicaDescontoGeral(VendaPeloTotal(m_desconto, RegrasDescontoGeral(), m_terminal->Autorizador));
    });
}

// ---- Extras ---------------------------------------------------------------------------------------

void TfrmTerminalVendas::ConfiguraExtras() {
    tmrSair = new QTimer(this);
    tmrSair->setObjectName(QStringLiteral("tmrSair"));
    // Ten seconds, counted once per start. RelogioLiberacao below gives the terminal one function
    // to start the count and one to stop it.
    tmrSair->setInterval(10000);
    tmrSair->setSingleShot(true);
    // The supervisor did not come: Esc to the dialog on screen answers "Não" or cancels the
    // authorisation.
    connect(tmrSair, &QTimer::timeout, this, [] {
        // The dialog is looked up when the time runs out, not when the count starts. If it has
        // been answered and closed in the meantime, nothing happens.
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        QWidget* alvo = m->focusWidget() ? m->focusWidget() : m;
        // sendEvent delivers before returning, so an event on the stack is fine; a posted one
        // would have to be allocated. It goes to the focused control, as a real key press would.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(alvo, &esc);
    });
    m_terminal->RelogioLiberacao = {[this] { tmrSair->start(); }, [this] { tmrSair->stop(); }};
    // The closing asks for the payment split (CONFIG.FORMAPAGTV 2) before its transaction opens.
    DefineDivisaoPagamento([this](int codFinal, double valorLiquido) -> std::optional<QVector<TLinhaFormaPag>> {
        return FormaPagamentoPedido(2, codFinal, m_terminal->NomeFinal, valorLiquido, this);
    });

    connect(ui->btnFichaCliente, &QPushButton::clicked, this, [this] { FichaCliente(); });
    auto* btnIndicador = new QPushButton(QStringLiteral("Indicação"), this);
    btnIndicador->setObjectName(QStringLiteral("btnIndicador"));
    btnIndicador->setToolTip(QStringLiteral("Indicação de venda"));
    // Without focus of its own, the button does not make the field being edited lose it when
    // clicked.
    btnIndicador->setFocusPolicy(Qt::NoFocus);
    btnIndicador->setAutoDefault(false);
    ui->layBotoes->addWidget(btnIndicador);
    connect(btnIndicador, &QPushButton::clicked, this, [this] { IndicacaoVenda(); });
    ui->pnlIndicador->hide();
    connect(ui->mseIndicador, &QLineEdit::editingFinished, this, [this] {
        if (m_mostrando) return;
        Executa([&] {
            bool ok = false;
            const int cod = ui->mseIndicador->text().trimmed().toInt(&ok);
            // Empty text converts to 0. Clearing a field that held 12 therefore compares 0 with 12
            // and passes 0 on, while an unchanged code is not looked up again.
            if (!m_terminal->Indicador || cod != *m_terminal->Indicador) m_terminal->DefineIndicador(ok ? cod : 0);
            ui->mseIndicador->setText(m_terminal->Indicador ? QString::number(*m_terminal->Indicador) : QString());
            ui->edtNomeIndicador->setText(m_terminal->NomeIndicador);
        });
    });

    connect(ui->cbbTipoEntrega, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_mostrando) AplicaEntrega();
    });
    // A new customer at an active terminal: his delivery freight.
    connect(ui->mseCodCli, &QLineEdit::editingFinished, this, [this] {
        // Connected after the customer look-up, so CodCli is already the new one. m_clienteEntrega
        // holds the customer the delivery was last applied for; without it, each pass through the
        // field would work the freight out again.
        if (m_mostrando || !isActiveWindow() || m_terminal->CodCli == 0 || m_terminal->CodCli == m_clienteEntrega) return;
        AplicaEntrega();
    });

    auto* s = ui->dbgSugestoes;
    s->setColumnCount(6);
    s->setHorizontalHeaderLabels({QStringLiteral("Cód.Fabricante"), QStringLiteral("Referência interna"), QStringLiteral("Fabricante"),
                                  QStringLiteral("Descrição"), QStringLiteral("Preço Venda"), QStringLiteral("Estoque")});
    s->horizontalHeader()->show();
    const int larguras[] = {120, 120, 120, 300, 90, 80};
    for (int i = 0; i < 6; ++i) s->setColumnWidth(i, larguras[i]);
    s->setToolTip(QStringLiteral("SUGESTÕES DE VENDA"));
    // Moving between columns keeps the same product, so the suggestions are fetched again on a
    // change of row alone.
    connect(ui->dbgProdutos, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (linha != anterior) CarregaSugestoes();
    });
}

void TfrmTerminalVendas::FichaCliente() {
    // F1 comes here directly, so the button's state is tested to respect both the access right and
    // a blocked terminal.
    if (!ui->btnFichaCliente->isEnabled()) return;
    if (m_terminal->CodCli == 0) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        return;
    }
    Executa([&] { AbreFichaCliente(m_terminal->CodCli, this); });
}

// Shows cost and profit for each line in a dialog built on the spot. It is available where
// lblLucratividade carries the right. The figures come from the function of the same name in the
// vendas namespace, fed with the lines, their costs and the general discount.
void TfrmTerminalVendas::Lucratividade() {
    if (!ui->lblLucratividade->isEnabled()) return;
    Executa([&] {
        ui->dbgProdutos->setFocus();
        const TTerminalVendas& t = *m_terminal;
        const QVector<TLinhaLucratividade> linhas = vendas::Lucratividade(t.Linhas, CustosLinhas(t.Linhas), t.DescontoGeral);
        // The dialog has this window as its parent and a unique_ptr as its owner. The pointer
        // deletes it at the end of the action, and Qt then removes it from the parent's children.
        std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Lucratividade por produto"), 250, 720, 1,
                                                          {QStringLiteral("&OK")}, {true}, this));
        auto* g = new QTableWidget(f->pnlDinamico);
        g->setObjectName(QStringLiteral("dbgLucratividade"));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->verticalHeader()->hide();
        const QStringList titulos = {QStringLiteral("Cód.Prod."), QStringLiteral("Descrição"), QStringLiteral("Qtde."),
                                     QStringLiteral("Custo"),     QStringLiteral("Desc.Item"), QStringLiteral("Desc.Geral"),
                                     QStringLiteral("Total Item"), QStringLiteral("Lucro $"),  QStringLiteral("Lucro %")};
        g->setColumnCount(int(titulos.size()));
        g->setHorizontalHeaderLabels(titulos);
        const int larguras[] = {90, 170, 50, 70, 85, 90, 80, 70, 70};
        // Each width is reduced by an eighth in whole numbers: 170 becomes 170 - 21 = 149.
        for (int i = 0; i < titulos.size(); ++i) g->setColumnWidth(i, larguras[i] - larguras[i] / 8);
        g->setRowCount(int(linhas.size()));
        const QString m = QStringLiteral("#0.00");
        for (int i = 0; i < linhas.size(); ++i) {
            const TLinhaLucratividade& l = linhas[i];
            // The code alone does not make a totals row: it must also be the last of several. A
            // single row is drawn as a product whatever its code says.
            const bool totais = l.CodPro == QLatin1String("TOTAIS") && i == linhas.size() - 1 && linhas.size() > 1;
            const QStringList v = {l.CodPro,
                                   l.Descricao,
                                   totais ? QString() : FormataFloat(m, l.Qtd),
                                   FormataFloat(m, l.Custo),
                                   totais ? QString() : FormataFloat(m, l.DescItem),
                                   totais ? QString() : FormataFloat(m, l.DescGeral),
                                   FormataFloat(m, l.TotalItem),
                                   FormataFloat(m, l.Lucro),
                                   FormataFloat(m, l.LucroPerc)};
            for (int j = 0; j < v.size(); ++j) {
                auto* item = new QTableWidgetItem(v[j]);
                if (j >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                g->setItem(i, j, item);
            }
        }
        auto* lay = new QVBoxLayout(f->pnlDinamico);
        lay->setContentsMargins(4, 4, 4, 4);
        lay->addWidget(g);
        g->setFocus();
        f->exec();
        // Returns to the first line and keeps the column, with -1 turned into 0 when no cell was
        // selected.
        if (ui->dbgProdutos->rowCount() > 0) ui->dbgProdutos->setCurrentCell(0, ui->dbgProdutos->currentColumn() < 0 ? 0 : ui->dbgProdutos->currentColumn());
    });
}

void TfrmTerminalVendas::ExtratoVendas() {
    if (!m_terminal->TemVendedor()) {
        MostraAviso(kMsgInformeVendedor);
        return;
    }
    // Mostra sets this label from the seller's own AcessoExtrato, so the right belongs to the
    // chosen seller and changes with the seller.
    if (!ui->lblAcessoExtrVendas->isEnabled()) return;
    AbreExtratoVendasVendedor(m_terminal->Vendedor.Codigo);
}

void TfrmTerminalVendas::ListaCompras() {
    const int linha = ui->dbgProdutos->currentRow();
    if (m_terminal->Linhas.isEmpty()) return;
    // With no row selected the first line is used. The line is copied because the dialogs that
    // follow outlast this statement.
    const TLinhaOrcamento produto = m_terminal->Linhas.value(linha < 0 ? 0 : linha);
    Executa([&] {
        // The last quantity typed for the product in this window is offered again. It is stored
        // before being checked, so a rejected entry also reappears for correction. The whole part
        // must reach 1: 0,5 asks again, while 1,5 passes and is recorded as 1,5. Cancelling is the
        // other way out of the loop.
        double qtd = m_qtdLista.value(produto.CodPro, 0);
        for (;;) {
            std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Insere lista de compras"), 160, 280, 2,
                                                              {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                              {true, true}, this));
            AdicionaRotuloDinamico(f.get(), 30, QStringLiteral("Qtde."), 20);
            auto* edt = new QLineEdit(f->pnlDinamico);
            edt->setObjectName(QStringLiteral("edtQtdLista"));
            edt->setGeometry(80, 26, 120, 22);
            edt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edt->setText(FormataFloat(QStringLiteral("#0.00"), qtd));
            edt->selectAll();
            edt->setFocus();
            if (f->exec() != QDialog::Accepted) return;
            double v = 0;
            qtd = TentaLerValor(edt->text().trimmed(), v) ? v : 0;
            m_qtdLista[produto.CodPro] = qtd;
            // "as a whole number": 0,5 is no quantity to buy
            if (std::trunc(qtd) >= 1) break;
            MostraAviso(QStringLiteral("Informe a quantidade!"));
        }
        // An entry made today does not forbid another; it only changes the question.
        const QString pergunta =
            ListaComprasHoje(produto.CodPro) == 0
                ? QStringLiteral("Deseja incluir lista de compra para o produto ") + produto.CodProFabr + QStringLiteral("?")
                : QStringLiteral("Já foi incluída lista de compra para o produto no dia de hoje. Confirma inclusão?");
        if (!Confirma(pergunta)) return;
        IncluiListaCompras(produto.CodPro, qtd, UsuarioAtual);
    });
}

// Lends the referrer panel of the header to a dialog and takes it back afterwards, so the same
// fields and handlers serve both. The parent and the layout are noted before the panel moves,
// since moving it changes its parent.
void TfrmTerminalVendas::IndicacaoVenda() {
    if (m_terminal->SomenteLeitura) return;
    std::unique_ptr<TfrmDinamico> f(
        CriaFormDinamico(QStringLiteral("Indicação de cliente"), 200, 600, 1, {QStringLiteral("&OK")}, {true}, this));
    f->btnDinamicoConfirmar->setAutoDefault(true);   // Enter on "&OK" closes
    QWidget* casa = ui->pnlIndicador->parentWidget();
    QLayout* layCasa = casa ? casa->layout() : nullptr;
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->addWidget(ui->pnlIndicador);
    lay->addStretch();
    ui->pnlIndicador->show();
    // Enter on a code, or on a name once its search found the customer, goes to "&OK"; the other
    // keys move between the fields. The panel has left the terminal, whose own filter no longer
    // sees its keys, so the name's search is started here.
    struct TFiltroIndicador : QObject {
        TfrmTerminalVendas* t;
        TfrmDinamico* f;
        // The dialog is the filter's parent, so the filter is deleted with it. Qt drops a
        // destroyed filter from the fields, which live on in the terminal.
        TFiltroIndicador(TfrmTerminalVendas* t, TfrmDinamico* f) : QObject(f), t(t), f(f) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::KeyPress) return false;
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
            if (o == t->ui->edtNomeIndicador) t->BuscaNome(t->ui->edtNomeIndicador);
            else emit t->ui->mseIndicador->editingFinished();
            // Both branches above run the look-up to its end, so Indicador already tells whether a
            // referrer was found. If not, the focus stays for another try.
            if (t->Terminal().Indicador) f->btnDinamicoConfirmar->setFocus();
            return true;
        }
    };
    auto* filtro = new TFiltroIndicador(this, f.get());
    ui->mseIndicador->installEventFilter(filtro);
    ui->edtNomeIndicador->installEventFilter(filtro);
    ui->mseIndicador->setFocus();
    f->exec();
    // The panel goes back to the header, hidden; the code is saved with the header.
    ui->pnlIndicador->hide();
    // This must happen before the dialog is destroyed at the end of the method. A panel still
    // inside it would be deleted too, leaving ui with pointers to dead fields.
    ui->pnlIndicador->setParent(casa);
    // The place is written out: row 6, column 6, one row high and two columns wide. It has to
    // follow the form if the header grid is rearranged.
    if (auto* grade = qobject_cast<QGridLayout*>(layCasa)) grade->addWidget(ui->pnlIndicador, 6, 6, 1, 2);
    else if (layCasa) layCasa->addWidget(ui->pnlIndicador);
    ui->pnlIndicador->hide();
    Executa([&] {
        if (m_terminal->CabecalhoAlterado) m_terminal->GravaCabecalho();
    });
}

void TfrmTerminalVendas::CarregaSugestoes() {
    auto* s = ui->dbgSugestoes;
    // Cleared before the tests, so that no suggestions of the previous product remain when there
    // is no row, no catalogue code or no answer. The row is checked because the selection signal
    // also fires while the grid is being rebuilt.
    s->setRowCount(0);
    const int linha = ui->dbgProdutos->currentRow();
    if (linha < 0 || linha >= m_terminal->Linhas.size()) return;
    const int codPro = m_terminal->Linhas[linha].CodPro;
    if (codPro <= 0) return;
    QVector<TSugestaoVenda> l;
    try {
        l = SugestoesProduto(codPro);
    } catch (const EOrvalis&) {
        return;   // suggestions are a help, never a stop
    }
    s->setRowCount(int(l.size()));
    for (int i = 0; i < l.size(); ++i) {
        const QStringList v = {l[i].CodProFabr, l[i].ReferenciaInterna, l[i].DesFabr, l[i].DescDescPro, Valor(l[i].PreVenda),
                               FormataFloat(QStringLiteral("#0.00"), l[i].Estoque)};
        for (int j = 0; j < v.size(); ++j) {
            auto* item = new QTableWidgetItem(v[j]);
            // The code is attached to each cell, so that Enter finds it from whichever column is
            // current.
            item->setData(Qt::UserRole, l[i].CodPro);
            if (j >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            s->setItem(i, j, item);
        }
    }
}

// Uses the split mode configured for the shop, while the callback given to the closing in
// ConfiguraExtras asks with mode 2.
QVector<TLinhaFormaPag> TfrmTerminalVendas::FormaPagamento() {
    const TTerminalVendas& t = *m_terminal;
    return FormaPagamentoPedido(t.Config.FormaPagTV, t.CodFinal, t.NomeFinal, t.ValorLiquido(), this);
}

// Works out the delivery after a change of kind or customer. The new kind is read from the list
// first, and the customer is noted before any dialog can open, so that events arriving meanwhile
// do not start this again. The neighbourhood chooser is passed as a function, to be called if the
// rule needs it.
void TfrmTerminalVendas::AplicaEntrega() {
    Executa([&] {
        LeCabecalho();
        m_clienteEntrega = m_terminal->CodCli;
        m_terminal->AplicaTipoEntrega([this] { return EscolheBairro(); });
        Mostra();
    });
}

std::optional<TBairroFrete> TfrmTerminalVendas::EscolheBairro() {
    const QVector<TBairroFrete> bairros = BairrosFrete();
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Selecione o bairro"), 300, 850, 2,
                                                      {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* g = new QTableWidget(f->pnlDinamico);
    g->setObjectName(QStringLiteral("dbgBairros"));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setColumnCount(4);
    g->setHorizontalHeaderLabels({QStringLiteral("Bairro"), QStringLiteral("Região"), QStringLiteral("Frete"), QStringLiteral("Cidade")});
    const int larguras[] = {300, 220, 90, 200};
    for (int i = 0; i < 4; ++i) g->setColumnWidth(i, larguras[i]);
    g->setRowCount(int(bairros.size()));
    for (int i = 0; i < bairros.size(); ++i) {
        const QStringList v = {bairros[i].Bairro, bairros[i].Regiao, FormataFloat(QStringLiteral("#0.00"), bairros[i].Frete),
                               bairros[i].Cidade};
        for (int j = 0; j < 4; ++j) {
            auto* item = new QTableWidgetItem(v[j]);
            if (j == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, j, item);
        }
    }
    if (!bairros.isEmpty()) g->setCurrentCell(0, 0);
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(g);
    connect(g, &QTableWidget::cellDoubleClicked, f.get(), &QDialog::accept);
    g->setFocus();
    // Table rows follow the list, which is not re-sorted, so the row number indexes it. Cancelling
    // gives nullopt, and so does "OK" on an empty list, where no row is current.
    if (f->exec() != QDialog::Accepted || g->currentRow() < 0 || g->currentRow() >= bairros.size()) return std::nullopt;
    return bairros[g->currentRow()];
}

// ---- Name look-ups of the header -----------------------------------------------------------------

void TfrmTerminalVendas::ConfiguraBuscasNome() {
    // campo is a reference to the pointer inside ui, so assigning to it makes ui point at the new
    // field. The rest of the window then uses the replacement under the old name, and the casts to
    // TDBZLookUpEdit elsewhere in this window are valid for these four fields.
    struct TBuscaNome {
        QLineEdit*& campo;
        QLineEdit* edtCodigo;
        const char *tabela, *codigo, *nome, *titulo;
        QStringList colunas, titulos;
    };
    const TBuscaNome buscas[] = {
        {ui->dbleNomeCli, ui->mseCodCli, "CLIENTES", "CODCLI", "NOMECLI", "Cadastro de Clientes",
         {"CODCLI", "NOMECLI", "NOMEFANTCLI", "CODVEN"}, {"Código", "Nome", "Nome de fantasia", "Cód.Vendedor"}},
        {ui->edtNomeFinal, ui->mseCodFinal, "FINALIZADORAS", "CODFINAL", "DESFINAL", "Finalizadoras", {"CODFINAL", "DESFINAL"}, {"Código", "Descrição"}},
        {ui->edtNomeCondPag, ui->mseCodCondPag, "CONDPAG", "CODCONDPAG", "DESCONDPAG", "Condição de pagamento", {"CODCONDPAG", "DESCONDPAG"},
         {"Código", "Descrição"}},
        {ui->edtNomeIndicador, ui->mseIndicador, "CLIENTES", "CODCLI", "NOMECLI", "NOMECLI", {"CODCLI", "NOMECLI", "NOMEFANTCLI"},
         {"Código", "Nome", "Nome de fantasia"}},
    };
    for (const TBuscaNome& b : buscas) {
        QLineEdit* antigo = b.campo;
        auto* l = new TDBZLookUpEdit(antigo->parentWidget());
        // The object name is kept because fields are also found by name, as the closing does when
        // it sets the focus.
        l->setObjectName(antigo->objectName());
        l->setTableName(QLatin1String(b.tabela));
        l->setLookUpField(QLatin1String(b.nome));
        l->setReturnField(QLatin1String(b.codigo));
        l->setListFields(b.colunas);
        l->setSortField(QLatin1String(b.nome));
        l->setLookUpWindowCaption(QString::fromUtf8(b.titulo));
        l->setColTitles(b.titulos);
        l->setLookUpWindowWidth(600);
        l->setLookUpWindowHeight(300);
        // The new field takes the old one's place in the layout before the old one is deleted; the
        // other way round the place would be lost.
        antigo->parentWidget()->layout()->replaceWidget(antigo, l);
        delete antigo;
        b.campo = l;
        // The name right after its code: a code not found moves on to the name.
        QWidget::setTabOrder(b.edtCodigo, l);
    }
    // The customer and referrer lists show their columns' titles.
    for (QLineEdit* e : {ui->dbleNomeCli, ui->edtNomeIndicador})
        static_cast<TDBZLookUpEdit*>(e)->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goRowSelect);
    // Typed text is bound, never spliced; the codes in the conditions are the terminal's own numbers.
    auto* cli = static_cast<TDBZLookUpEdit*>(ui->dbleNomeCli);
    cli->setFilterOption(TDBZLookUpEdit::foBetween);
    cli->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        // Replaces the default query so that a customer is found by name or by trade name. The
        // columns are the ones declared in the table above.
        linhas = {QStringLiteral("Select CodCli, NomeCli, NomeFantCli, CodVen From Clientes"),
                  QStringLiteral("Where NomeCli like :StrParam or NomeFantCli like :StrParam Order by NomeCli")};
    };
    static_cast<TDBZLookUpEdit*>(ui->edtNomeIndicador)->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas,
                                                                         QString&) {
        linhas = {QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes"),
                  QStringLiteral("Where NomeCli like :StrParam or NomeFantCli like :StrParam Order by NomeCli")};
    };
    // The payment forms and conditions offered are the ones the sale's rule allows.
    static_cast<TDBZLookUpEdit*>(ui->edtNomeFinal)->OnSendQuery = [this](TDBZLookUpEdit* l, const QString&, QStringList& linhas,
                                                                       QString&) {
        // Set at each search, so the list follows the customer of the moment and not the one
        // present when the window was built.
        l->Params = {{QStringLiteral("pCodCli"), m_terminal->CodCli}};
        linhas = {QStringLiteral("Select F.CodFinal, F.DesFinal From Finalizadoras F Where F.DesFinal like :StrParam And ") +
                  CondicaoFinalizadoraCliente(QStringLiteral("F"), QStringLiteral(":pCodCli")) + QStringLiteral(" Order by F.DesFinal")};
    };
    static_cast<TDBZLookUpEdit*>(ui->edtNomeCondPag)->OnSendQuery = [this](TDBZLookUpEdit* l, const QString&, QStringList& linhas,
                                                                         QString&) {
        // -1 stands for a missing payment form, so the parameter has a value in that case too.
        l->Params = {{QStringLiteral("pCodFinal"), m_terminal->CodFinal.value_or(-1)}};
        linhas = {QStringLiteral("Select C.CodCondPag, C.DesCondPag, C.MostrarPreco, C.PermDescGeral From CondPag C "
                                 "Where C.DesCondPag like :StrParam And ") +
                  CondicaoCondPagFinalizadora(QStringLiteral("C"), QStringLiteral(":pCodFinal")) + QStringLiteral(" Order by C.DesCondPag")};
    };
}

// Searches by the name typed and passes the result to the matching code field. There are three
// outcomes: nothing found, search cancelled, or a row chosen. The model is not changed here
// directly; the code field's own handler does that, so a name and a code obey the same rules.
void TfrmTerminalVendas::BuscaNome(QLineEdit* nome) {
    if (m_terminal->SomenteLeitura) return;
    auto* l = static_cast<TDBZLookUpEdit*>(nome);
    QLineEdit* codigo = nome == ui->dbleNomeCli      ? ui->mseCodCli
                        : nome == ui->edtNomeFinal   ? ui->mseCodFinal
                        : nome == ui->edtNomeCondPag ? ui->mseCodCondPag
                                                     : ui->mseIndicador;
    if (nome == ui->edtNomeFinal && m_terminal->CodCli == 0) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->mseCodCli->setFocus();
        return;
    }
    // Conditions depend on the payment form. Without one, the code is emptied and its handler run,
    // which clears the condition and redraws the name.
    if (nome == ui->edtNomeCondPag && !m_terminal->CodFinal) {
        codigo->clear();
        emit codigo->editingFinished();
        return;
    }
    std::optional<QString> escolhido;
    bool naoAchou = false;
    // These functions refer to local variables of this call. They are removed right after the
    // search, because a later search started elsewhere would otherwise write to variables that no
    // longer exist.
    l->OnSelect = [&](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { escolhido = cod.trimmed(); };
    l->OnNotFound = [&](TDBZLookUpEdit*) { naoAchou = true; };
    l->ExecuteLookUp();
    l->OnSelect = nullptr;
    l->OnNotFound = nullptr;
    if (naoAchou) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        // The payment form and condition empty their code when the name matches nothing.
        if (nome == ui->edtNomeFinal || nome == ui->edtNomeCondPag) {
            codigo->clear();
            emit codigo->editingFinished();
        } else {
            Mostra();
        }
        nome->setFocus();
        return;
    }
    // After a cancelled search the typed text is replaced by the name the terminal holds.
    if (!escolhido) {
        Mostra();
        return;
    }
    // The chosen row goes through the code's own acceptance, as if its code had been typed.
    codigo->setText(*escolhido);
    emit codigo->editingFinished();
    // Moves on only if the handler accepted the code; otherwise the focus stays for a correction.
    if (nome == ui->dbleNomeCli && m_terminal->CodCli != 0) ui->edtObs->setFocus();
    else if (nome == ui->edtNomeFinal && m_terminal->CodFinal) ui->mseCodCondPag->setFocus();
    else if (nome == ui->edtNomeCondPag && m_terminal->CodCondPag) focusNextChild();
}

// ---- Service orders, free-form lines and compositions -----------------------------------------------

namespace {
QString TextoOpc(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
// Keeps "nothing typed" apart from zero: "0" gives 0, while empty or non-numeric text gives
// nullopt. TextoOpc is the way back.
std::optional<int> InteiroOpc(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
// A masked time or date with nothing typed reads as its separators only.
QString SemMascaraVazia(const QString& s) {
    // An untouched time "  :  " becomes empty, "08:30" comes back as it is, and a half-typed time
    // is returned trimmed for ValidaRecepcao to judge.
    QString t = s;
    t.remove(QLatin1Char(':')).remove(QLatin1Char('/'));
    return t.trimmed().isEmpty() ? QString() : s.trimmed();
}
}  // namespace

void TfrmTerminalVendas::ConfiguraOS() {
    auto* g = ui->dbgServicos;
    const int larguras[] = {40, 200, 300, 60, 90, 80, 90, 80};
    for (int i = 0; i < 8; ++i) g->setColumnWidth(i, larguras[i]);
    // Automatic sorting would move rows while MostraOS is still filling their cells.
    g->setSortingEnabled(false);
    // Sorts once per click, and the next MostraOS restores the stored order. After a click the row
    // number no longer matches the list of services, which is why each cell carries its item
    // number and the actions on this grid go by that.
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [g](int c) { g->sortItems(c); });
    auto* h = ui->dbgHistorico;
    h->setColumnCount(7);
    h->setHorizontalHeaderLabels({QString(), QStringLiteral("Data"), QStringLiteral("Serviço"), QStringLiteral("Nº PV"),
                                  QStringLiteral("Nº OS"), QStringLiteral("Venc.Km"), QStringLiteral("Data Venc.")});
    h->verticalHeader()->hide();
    const int largHist[] = {24, 90, 300, 80, 80, 80, 90};
    for (int i = 0; i < 7; ++i) h->setColumnWidth(i, largHist[i]);
    ui->cbbStatusOS->addItems(StatusOS());
    ui->cbbStatusOS->setCurrentIndex(-1);
    ui->trkNivelComb->setValue(4);
    for (QLineEdit* e : {ui->edtPlaca, ui->edtRenavam, ui->edtChassi})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!m_mostrando) SaiVeiculo(e);
        });
    for (QLineEdit* e : {ui->edtPrisma, ui->edtKm, ui->edtObsOS})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!m_mostrando) SaiRecepcao(e);
        });
    // activated reports a choice made by the user and not a change made by code, so drawing the
    // status does not ask for confirmation.
    connect(ui->cbbStatusOS, &QComboBox::activated, this, [this](int i) { MudaStatusOS(i); });
    connect(ui->memDefeito, &QPlainTextEdit::textChanged, this, [this] {
        if (m_mostrando) return;
        // Typed in capitals, at most 300 characters.
        const QString t = ui->memDefeito->toPlainText();
        const QString u = t.toUpper().left(kTamanhoDefeito);
        if (u != t) {
            // Rewriting the text would raise textChanged again and re-enter this handler.
            const QSignalBlocker b(ui->memDefeito);
            // setPlainText sends the cursor to the start, so its position is kept and put back,
            // limited to the new length: with 301 characters typed and the cursor at the end, it
            // returns to 300.
            const int pos = std::min(int(ui->memDefeito->textCursor().position()), int(u.size()));
            ui->memDefeito->setPlainText(u);
            QTextCursor c = ui->memDefeito->textCursor();
            c.setPosition(pos);
            ui->memDefeito->setTextCursor(c);
        }
    });
    connect(ui->btnVeiculos, &QPushButton::clicked, this,
            [this] { AbreJanelaDoModulo(39, QStringLiteral("mamVeiculos"), QStringLiteral("Veículos")); });
    // The constructor has already given these fields the filter. Installing it again does not make
    // it run twice; Qt moves it to the front, ahead of filters added since.
    for (QWidget* w : {static_cast<QWidget*>(ui->mseHoraEntrada), static_cast<QWidget*>(ui->mseDataSaida),
                       static_cast<QWidget*>(ui->mseHoraSaida), static_cast<QWidget*>(ui->trkNivelComb),
                       static_cast<QWidget*>(ui->memDefeito), static_cast<QWidget*>(ui->cbbStatusOS)})
        w->installEventFilter(this);

    m_pesquisa->CabecalhoServico = [this] {
        TCabecalhoServico c;
        c.CodVen = m_terminal->Vendedor.Codigo;
        c.CodCli = m_terminal->CodCli;
        c.CodFinal = m_terminal->CodFinal;
        c.CodCondPag = m_terminal->CodCondPag;
        c.TipoOrc = QString(m_terminal->TipoOrcamento);
        c.Terminal = m_terminal->Terminal;
        return c;
    };
    m_pesquisa->KmVeiculo = [this] { return ui->edtKm->text(); };
    // setText does not raise editingFinished, so the model is updated here as well; otherwise the
    // new mileage would be on screen only.
    m_pesquisa->DefineKmVeiculo = [this](const QString& km) {
        ui->edtKm->setText(km);
        m_terminal->OS.Km = InteiroOpc(km);
    };
    m_pesquisa->ServicoGravado = [this](const TGravacaoServico& g) { ServicoGravado(g); };
}

// Draws the services, the vehicle, the reception data and the history. It sets signals off, so
// m_mostrando must be true around it: Mostra sees to that, and LeRecepcao sets it by hand.
void TfrmTerminalVendas::MostraOS() {
    const TTerminalVendas& t = *m_terminal;
    const TDadosOS& o = t.OS;
    auto* g = ui->dbgServicos;
    const int atual = g->currentRow();
    g->setRowCount(int(o.Servicos.size()));
    for (int i = 0; i < o.Servicos.size(); ++i) {
        const TServicoGrade& s = o.Servicos[i];
        const QStringList v = {QString::number(s.Item), s.Aplicadores, s.DesServico, FormataFloat(QStringLiteral("#0.00"), s.Qtd),
                               Valor(s.Valor), FormataFloat(kMascaraPerc, s.Desconto), s.VencData.toString(kFormatoData),
                               TextoOpc(s.VencKm)};
        for (int j = 0; j < v.size(); ++j) {
            auto* item = new QTableWidgetItem(v[j]);
            // The item number identifies the service whatever position the row has after a sort.
            item->setData(Qt::UserRole, s.Item);
            if (j >= 3 && j <= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, j, item);
        }
    }
    // Keeps the selection near where it was: -1 becomes 0, and row 5 with three rows left becomes
    // 2. The test for rows is required, because clamp is undefined when the upper limit, here -1,
    // is below the lower.
    if (g->rowCount() > 0) g->setCurrentCell(std::clamp(atual, 0, g->rowCount() - 1), 0);
    ui->edtPlaca->setText(o.Placa);
    ui->edtRenavam->setText(o.Renavam);
    ui->edtChassi->setText(o.Chassi);
    ui->edtModelo->setText(o.Modelo);
    ui->edtMotor->setText(o.Motor);
    ui->edtAnoFabr->setText(TextoOpc(o.AnoFabr));
    ui->edtAnoModelo->setText(TextoOpc(o.AnoModelo));
    ui->edtPrisma->setText(TextoOpc(o.Prisma));
    ui->mseHoraEntrada->setText(o.HoraEntrada);
    ui->edtKm->setText(TextoOpc(o.Km));
    ui->mseDataSaida->setText(o.DataSaida.isValid() ? o.DataSaida.toString(kFormatoData) : QString());
    ui->mseHoraSaida->setText(o.HoraSaida);
    ui->edtObsOS->setText(o.ObsOS);
    ui->trkNivelComb->setValue(o.NivelComb);
    // The status belongs to an order with a vehicle. Without one the list shows nothing and is
    // disabled.
    ui->cbbStatusOS->setCurrentIndex(o.CodVeiculo ? o.StatusOS : -1);
    ui->cbbStatusOS->setEnabled(o.CodVeiculo.has_value() && !t.SomenteLeitura);
    // Setting equal text would still throw away the cursor position and the undo history while the
    // seller is typing.
    if (ui->memDefeito->toPlainText() != o.Defeito) ui->memDefeito->setPlainText(o.Defeito);
    const bool os = t.TipoOrcamento == QLatin1Char('S') && !t.SomenteLeitura;
    for (QWidget* w : {static_cast<QWidget*>(ui->tabDadosVeiculo), static_cast<QWidget*>(ui->tabDefeito)}) w->setEnabled(os);
    auto* h = ui->dbgHistorico;
    h->setRowCount(int(o.Historico.size()));
    for (int i = 0; i < o.Historico.size(); ++i) {
        const THistoricoVeiculo& x = o.Historico[i];
        const QStringList v = {x.Vence ? QStringLiteral("✔") : QString(), x.DataPedido.toString(kFormatoData), x.Servico,
                               QString::number(x.CodPed), QString::number(x.CodOrc), TextoOpc(x.VencKm),
                               x.VencData.isValid() ? x.VencData.toString(kFormatoData) : QString()};
        for (int j = 0; j < v.size(); ++j) {
            auto* item = new QTableWidgetItem(v[j]);
            if (j == 0) {
                // The due mark: a red bold check, centred.
                item->setTextAlignment(Qt::AlignCenter);
                item->setForeground(Qt::red);
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setData(Qt::UserRole, x.Vence ? QStringLiteral("a") : QString());
            }
            h->setItem(i, j, item);
        }
    }
}

// Handles focus and keys of the services page ahead of the general filter. True means that the key
// was used up. Focus events return false in every case, so that the controls still do their own
// work on them.
bool TfrmTerminalVendas::FiltroOS(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The status is noted on arrival, so that MudaStatusOS can put it back if the change is
        // not confirmed.
        if (o == ui->cbbStatusOS) m_statusAnterior = ui->cbbStatusOS->currentIndex();
        if (auto* w = qobject_cast<QWidget*>(o); w && ui->tabServicos->isAncestorOf(w) && w != ui->dbgServicos && w != ui->dbgHistorico)
            RealcaControle(w);
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !ui->tabServicos->isAncestorOf(w) || w == ui->dbgServicos || w == ui->dbgHistorico) return false;
        NormalControle(w);
        // The highlight has been taken off by now, but fields left during a redraw or a closing
        // are not read.
        if (m_mostrando || m_fechando) return false;
        if (o == ui->memDefeito) SaiDefeito();
        // Masked fields are left also while incomplete, when Qt says nothing of it.
        else if (o == ui->mseHoraEntrada || o == ui->mseHoraSaida || o == ui->mseDataSaida || o == ui->trkNivelComb)
            SaiRecepcao(w);
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (o == ui->trkNivelComb && (tecla == Qt::Key_Up || tecla == Qt::Key_Down)) {
        // The arrows move between the fields; the level stays where it was.
        (tecla == Qt::Key_Up ? static_cast<QWidget*>(ui->edtObsOS) : ui->edtKm)->setFocus();
        return true;
    }
    if (o == ui->dbgServicos && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Delete)) {
        tecla == Qt::Key_Delete ? ExcluiServicoAtual() : EditaServicoAtual();
        return true;
    }
    return false;
}

// Edits the selected service by its item number. A service code of zero or less opens the editor
// for outsourced services, a positive one the ordinary editor.
void TfrmTerminalVendas::EditaServicoAtual() {
    auto* g = ui->dbgServicos;
    if (g->currentRow() < 0 || !g->item(g->currentRow(), 0)) return;
    const int item = g->item(g->currentRow(), 0)->data(Qt::UserRole).toInt();
    Executa([&] {
        if (m_terminal->VerificaOrcamentoFechado()) return;
        int codServico = 0;
        for (const TServicoGrade& s : m_terminal->OS.Servicos)
            if (s.Item == item) codServico = s.CodServico;
        DefineTerminalPesquisa(m_pesquisa.get());
        if (codServico <= 0) EditaServicoTerceirizado(m_terminal->OrcamentoAtual, item);
        else EditaServicoOrcamento(m_terminal->OrcamentoAtual, item, QStringLiteral("A"));
        // The editors receive only the quote's number and the item, not the terminal, so the list
        // in memory is reloaded before drawing.
        m_terminal->RecarregaLinhas();
        Mostra();
        // The row is found again by item number, since the redraw undoes a sort made by clicking a
        // title.
        for (int i = 0; i < g->rowCount(); ++i)
            if (g->item(i, 0) && g->item(i, 0)->data(Qt::UserRole).toInt() == item) g->setCurrentCell(i, 0);
        g->setFocus();
    });
}

void TfrmTerminalVendas::ExcluiServicoAtual() {
    auto* g = ui->dbgServicos;
    const int r = g->currentRow();
    if (r < 0 || !g->item(r, 0)) return;
    const int item = g->item(r, 0)->data(Qt::UserRole).toInt();
    if (!Confirma(QStringLiteral("Deseja excluir o item?"))) return;
    Executa([&] {
        ExcluiServicoOrcamento(*m_terminal, item);
        Mostra();
        if (g->rowCount() > 0) g->setCurrentCell(std::min(r, g->rowCount() - 1), 0);
        g->setFocus();
    });
}

void TfrmTerminalVendas::GravaCabecalhoOS() {
    // A failed save is said at once: the reception data must not be lost silently.
    Executa([&] {
        m_terminal->CabecalhoAlterado = true;
        // Without a quote number nothing can have been closed yet, so the check is skipped and the
        // save goes ahead.
        if (m_terminal->OrcamentoAtual != 0 && m_terminal->VerificaOrcamentoFechado()) return;
        m_terminal->GravaCabecalho();
    });
}

// Looks a vehicle up when the plate, Renavam or chassis is left. It acts on an editable service
// order alone, and only if the text, trimmed and in capitals, differs from the stored value.
void TfrmTerminalVendas::SaiVeiculo(QLineEdit* campo) {
    TTerminalVendas& t = *m_terminal;
    if (t.SomenteLeitura || t.TipoOrcamento != QLatin1Char('S')) return;
    const QString texto = campo->text().trimmed().toUpper();
    const QString atual = campo == ui->edtPlaca ? t.OS.Placa : campo == ui->edtRenavam ? t.OS.Renavam : t.OS.Chassi;
    if (texto == atual) return;
    // Emptying the plate removes the vehicle and saves at once. Emptying one of the other two only
    // brings the stored text back, so a vehicle cannot be dropped by clearing them.
    if (texto.isEmpty()) {
        if (campo != ui->edtPlaca) {
            campo->setText(atual);
            return;
        }
        LimpaVeiculo(t);
        GravaCabecalhoOS();
        Mostra();
        return;
    }
    Executa([&] {
        const TCampoVeiculo c = campo == ui->edtPlaca     ? TCampoVeiculo::Placa
                                : campo == ui->edtRenavam ? TCampoVeiculo::Renavam
                                                          : TCampoVeiculo::Chassi;
        const QVector<TVeiculoOS> achados = PesquisaVeiculos(c, texto);
        std::optional<TVeiculoOS> escolhido;
        // A single match is taken without a question; several are offered in a list whose rows
        // follow achados, so the row number picks the vehicle.
        if (achados.size() == 1) {
            escolhido = achados.first();
        } else if (achados.size() > 1) {
            std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Veículos"), 300, 760, 2,
                                                              {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
            auto* lista = new QTableWidget(f->pnlDinamico);
            lista->setObjectName(QStringLiteral("dbgVeiculos"));
            lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
            lista->setSelectionBehavior(QAbstractItemView::SelectRows);
            lista->verticalHeader()->hide();
            lista->setColumnCount(8);
            lista->setHorizontalHeaderLabels({QStringLiteral("Placa"), QStringLiteral("Renavam"), QStringLiteral("Chassi"),
                                              QStringLiteral("Motor"), QStringLiteral("Modelo"), QStringLiteral("Ano fabr."),
                                              QStringLiteral("Ano modelo"), QStringLiteral("Código")});
            lista->setRowCount(int(achados.size()));
            for (int i = 0; i < achados.size(); ++i) {
                const TVeiculoOS& v = achados[i];
                const QStringList cel = {v.Placa, v.Renavam, v.Chassi, v.Motor, v.Modelo, TextoOpc(v.AnoFabr), TextoOpc(v.AnoModelo),
                                         QString::number(v.CodVeiculo)};
                for (int j = 0; j < cel.size(); ++j) lista->setItem(i, j, new QTableWidgetItem(cel[j]));
            }
            lista->setCurrentCell(0, 0);
            auto* lay = new QVBoxLayout(f->pnlDinamico);
            lay->setContentsMargins(4, 4, 4, 4);
            lay->addWidget(lista);
            connect(lista, &QTableWidget::cellDoubleClicked, f.get(), &QDialog::accept);
            lista->setFocus();
            if (f->exec() == QDialog::Accepted && lista->currentRow() >= 0) escolhido = achados[lista->currentRow()];
        } else {
            MostraAviso(QStringLiteral("Veículo não encontrado!"));
        }
        if (!escolhido) {
            // Not found and cancelled end alike: the field shows the current vehicle's value
            // again.
            campo->setText(atual);
            return;
        }
        AplicaVeiculo(t, *escolhido, QTime::currentTime().toString(QStringLiteral("HH:mm")));
        // Drawn before the save so that the vehicle is on screen while it runs, and again
        // afterwards to show what the save changed.
        Mostra();
        GravaCabecalhoOS();
        Mostra();
    });
}

// Returns true when the reception data was accepted, even if nothing had changed; the save happens
// on a change alone.
bool TfrmTerminalVendas::SaiRecepcao(QWidget* campo) {
    if (m_mostrando || m_fechando) return false;
    bool mudou = false;
    if (!LeRecepcao(campo, mudou)) return false;
    if (mudou) GravaCabecalhoOS();
    return true;
}

// Validates and stores the reception fields together, whichever one was left, because a failure in
// one of them must stop the save of the others. A false result means not editable or not valid,
// with the model untouched. mudou reports separately whether a value differs. It does not save, so
// closeEvent can do that in its own order.
bool TfrmTerminalVendas::LeRecepcao(QWidget* campo, bool& mudou) {
    TTerminalVendas& t = *m_terminal;
    mudou = false;
    if (t.SomenteLeitura || t.TipoOrcamento != QLatin1Char('S')) return false;
    // The date is completed when it is the field being left, and an empty mask is not turned into
    // a date.
    if (campo == ui->mseDataSaida && !SemMascaraVazia(ui->mseDataSaida->text()).isEmpty())
        ui->mseDataSaida->setText(CompletaData(ui->mseDataSaida->text()));
    const QString entrada = SemMascaraVazia(ui->mseHoraEntrada->text()), saida = SemMascaraVazia(ui->mseHoraSaida->text());
    const QString data = SemMascaraVazia(ui->mseDataSaida->text());
    if (const auto falha = ValidaRecepcao(ui->edtKm->text(), ui->edtPrisma->text(), ui->trkNivelComb->value(),
                                          ui->memDefeito->toPlainText(), entrada, saida, data)) {
        MostraAviso(falha->Mensagem);
        // The focus returns to the field at fault, which may not be the one just left; an unknown
        // name falls back to the latter.
        QWidget* volta = falha->Campo == QLatin1String("Km")         ? static_cast<QWidget*>(ui->edtKm)
                         : falha->Campo == QLatin1String("Prisma")   ? ui->edtPrisma
                         : falha->Campo == QLatin1String("Entrada")  ? ui->mseHoraEntrada
                         : falha->Campo == QLatin1String("Saida")    ? ui->mseHoraSaida
                         : falha->Campo == QLatin1String("DataSaida") ? ui->mseDataSaida
                                                                      : campo;
        volta->setFocus();
        return false;
    }
    TDadosOS& o = t.OS;
    const std::optional<int> km = InteiroOpc(ui->edtKm->text());
    const bool kmMudou = km != o.Km;
    // Empty text gives an invalid date. Two invalid dates compare equal, so an order that had no
    // date and still has none does not count as changed.
    const QDate dataSaida = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    // Compared before the assignments below, which would make every field look unchanged.
    mudou = kmMudou || InteiroOpc(ui->edtPrisma->text()) != o.Prisma || entrada != o.HoraEntrada ||
                       saida != o.HoraSaida || dataSaida != o.DataSaida || ui->edtObsOS->text() != o.ObsOS ||
                       ui->trkNivelComb->value() != o.NivelComb;
    o.Km = km;
    o.Prisma = InteiroOpc(ui->edtPrisma->text());
    o.HoraEntrada = entrada;
    o.HoraSaida = saida;
    o.DataSaida = dataSaida;
    o.ObsOS = ui->edtObsOS->text();
    o.NivelComb = ui->trkNivelComb->value();
    // The due marks in the history depend on the mileage, so they are worked out again. MostraOS
    // rewrites the fields from the model, which is why it comes after the assignments, and it runs
    // with m_mostrando set because this is outside Mostra.
    if (kmMudou) {
        RemarcaHistorico(o.Historico, o.Km, QDate::currentDate());
        m_mostrando = true;
        MostraOS();
        m_mostrando = false;
    }
    if (mudou) {
        // Two marks for two saves: closeEvent saves the vehicle's data on the first and the header
        // on the second.
        o.DadosVeiculoAlterados = true;
        t.CabecalhoAlterado = true;
    }
    return true;
}

// Stores the reported defect when its field is left. Unchanged text causes no save, and text over
// the limit is refused with the stored one kept.
void TfrmTerminalVendas::SaiDefeito() {
    TTerminalVendas& t = *m_terminal;
    if (t.SomenteLeitura || t.TipoOrcamento != QLatin1Char('S')) return;
    const QString texto = ui->memDefeito->toPlainText();
    if (texto == t.OS.Defeito) return;
    if (texto.size() > kTamanhoDefeito) {
        MostraAviso(QStringLiteral("Defeito relatado deve ter no máximo 300 caracteres!"));
        return;
    }
    t.OS.Defeito = texto;
    GravaCabecalhoOS();
}

// Asks before changing the status. On refusal the list returns to the earlier status with its
// signals blocked, so that restoring it does not look like another change. On acceptance
// m_statusAnterior moves along, because the list may be used again without the focus leaving it.
void TfrmTerminalVendas::MudaStatusOS(int indice) {
    TTerminalVendas& t = *m_terminal;
    if (m_mostrando || indice == m_statusAnterior) return;
    if (!Confirma(QStringLiteral("Deseja mudar o status da OS?"))) {
        const QSignalBlocker b(ui->cbbStatusOS);
        ui->cbbStatusOS->setCurrentIndex(m_statusAnterior);
        return;
    }
    t.OS.StatusOS = indice;
    m_statusAnterior = indice;
    GravaCabecalhoOS();
}

void TfrmTerminalVendas::ServicoGravado(const TGravacaoServico& g) {
    Executa([&] {
        TTerminalVendas& t = *m_terminal;
        // Worked out before the next line gives the terminal its number, after which a new quote
        // could not be told from an old one.
        const bool criado = t.OrcamentoAtual == 0 && g.OrcamentoCriado;
        // The terminal adopts the quote the service was saved in, so that the reload reads that
        // quote.
        if (t.OrcamentoAtual == 0) t.OrcamentoAtual = g.CodOrc;
        t.RecarregaLinhas();
        // The quote the line created carries the header typed so far (vehicle and reception data).
        if (criado || t.CabecalhoAlterado) {
            t.CabecalhoAlterado = true;
            t.GravaCabecalho();
        }
        Mostra();
    });
}

void TfrmTerminalVendas::VendeProdutoDinamico() {
    Executa([&] {
        if (!AntesDeTeclaDeItens() || m_terminal->VerificaOrcamentoFechado()) return;
        if (m_terminal->SomenteLeitura) {
            MostraAviso(kMsgSomenteLeitura);
            return;
        }
        // A missing right and a quote that has reached its limit end in the same message. The
        // limit is asked for by quote number, after the header has been saved.
        if (!ui->lblProdDinamico->isEnabled() || !PodeIncluirProdutoDinamico(m_terminal->OrcamentoAtual)) {
            MostraAviso(kMsgLimiteDinamicos);
            return;
        }
        ::VendeProdutoDinamico(*m_terminal, this);
        ui->pgcTerminal->setCurrentIndex(0);
        Mostra();
    });
}

void TfrmTerminalVendas::VendeComposicao() {
    Executa([&] {
        if (!AntesDeTeclaDeItens() || m_terminal->VerificaOrcamentoFechado()) return;
        // Checked after the header and the closed-quote test, so a read-only quote is refused
        // before the dialog opens. Unlike the free-form product there is no limit per quote here.
        if (m_terminal->SomenteLeitura) {
            MostraAviso(kMsgSomenteLeitura);
            return;
        }
        ::VendeComposicao(*m_terminal, this);
        ui->pgcTerminal->setCurrentIndex(0);
        Mostra();
    });
}
