/*
 * Looks a customer up by code, keeps the result in m_ficha and fills the window from it. Typed
 * codes, both kinds of search and AbreFichaCliente all go through BuscaPorCodigo, which then has
 * ClienteEscolhido mark the other pages as not loaded and refresh the one on screen. Those pages
 * read their data when shown, and the flags m_desempenho, m_contas and m_cheques prevent a second
 * read until the customer changes or a filter button is pressed. The receivables and cheque
 * reports print the lists left by the last load instead of querying again.
 */
#include "partners/windows/untFichaCliente.h"
#include "partners/windows/untSelecionaCliente.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/windows/GraficoDesempenho.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untFichaCliente.h"

#include <QApplication>
#include <QChartView>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

using namespace orv;

namespace {
// The variable exists for the side effect of its initializer, which registers the window under
// this name during static initialization. The -1 makes AbreFichaCliente skip the lookup and open
// the window with no customer.
const bool registrado = RegistraJanela(QStringLiteral("mamAnaliseFinanceiraCliente"),
                                       [] { AbreFichaCliente(-1, QApplication::activeWindow()); });

const QString kDinheiro = QStringLiteral("###,###,##0.00");
QString Dinheiro(double v) { return FormataFloat(kDinheiro, v); }
// An invalid date becomes empty text, so a document without a payment date shows a blank cell.
QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// A date field with nothing typed holds only its mask.
QDate DataDe(const QLineEdit* e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")); }
// An incomplete or impossible date such as 31/02/2024 gives an empty string, so the reports never
// receive a half-filled mask.
QString TextoData(const QLineEdit* e) { return DataDe(e).isValid() ? e->text() : QString(); }

// The caller must hand the cell to a table with setItem, which takes ownership of it.
QTableWidgetItem* Celula(const QString& t, bool direita = false) {
    auto* i = new QTableWidgetItem(t);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
void Titulos(QTableWidget* g, const QStringList& t) {
    // The column count has to come first, because setHorizontalHeaderLabels only labels columns
    // that already exist.
    g->setColumnCount(int(t.size()));
    g->setHorizontalHeaderLabels(t);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}
}  // namespace

// Sets up the grids, date masks, name lookup and signal connections once. LimpaFicha comes last
// because it passes m_grafico on, so the chart view must already exist by then.
TfrmFichaCliente::TfrmFichaCliente(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmFichaCliente) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFichaCliente"));
    resize(1000, 700);
    // The header reads as aligned columns of labels and values.
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLabel* l : ui->pnlCabecalho->findChildren<QLabel*>())
        if (l != ui->lblCliente) l->setFont(fixa);
    // Labels keep their width; the values take the rest.
    for (int c : {0, 1, 3}) ui->layCabecalho->setColumnStretch(c, 0);
    ui->layCabecalho->setColumnStretch(2, 1);
    ui->layCabecalho->setColumnStretch(4, 1);
    ui->lay_tsContasReceber->setColumnStretch(4, 1);
    ui->lay_tsCheques->setColumnStretch(4, 1);
    ui->memHistorico->setVisible(false);
    ui->lblHistoricoRot->setVisible(false);

    Titulos(ui->grdCompras, {"CODPED", "DATA", "HORA", "TOTAL PEDIDO", "CANCELADO"});
    Titulos(ui->grdDesempenho, {QStringLiteral("Mês"), QStringLiteral("Valor")});
    Titulos(ui->grdContas, {"Documento", "Emissão", "Vencimento", "Valor", "Desconto", "Acréscimo", "Valor Pago", "Pagamento",
                            "Local de pagamento", "Finalizadora", "Atraso", "Juros"});
    Titulos(ui->grdCheques, {"Vencimento", "Banco", "Agencia", "Cheque", "Valor", "Data de Entrada", "Status", "Data da Baixa",
                             QStringLiteral("Autorização")});
    // FiltroContas casts the index of this list straight to TTipoConta, so the order of these
    // entries must follow the values of that type.
    ui->cbbTipoConta->addItems({"Contas a receber", "Contas recebidas", "Contas inadimplentes"});
    ui->cbbStatus->addItems({"Todos", "Em carteira", "Descontado", "Devolvido", "Depositado", "Repassado", "Pago", "Devolvido e Pago",
                             "Reapresentado"});
    ui->cbbStatus->setCurrentIndex(-1);
    m_grafico = new QChartView(ui->pnlGrafico);
    auto* lay = new QVBoxLayout(ui->pnlGrafico);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_grafico);

    // The "mse" prefix marks a date field: it gets the mask here, and eventFilter tests the same
    // prefix when the field loses focus. A new date field on these pages needs that prefix to get
    // both.
    for (QLineEdit* e : ui->pgcFicha->findChildren<QLineEdit*>())
        if (e->objectName().startsWith(QLatin1String("mse"))) {
            e->setInputMask(QStringLiteral("99/99/9999;_"));
            e->installEventFilter(this);
        }
    ui->edtCodCli->installEventFilter(this);
    // Keeps digits only, so pasting "12-3" leaves "123". Text set by the program does not emit
    // textEdited and passes through unfiltered.
    connect(ui->edtCodCli, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) ui->edtCodCli->setText(d);
    });
    auto* l = ui->dbleNomeCli;
    l->setTableName(QStringLiteral("Clientes"));
    l->setLookUpField(QStringLiteral("NomeCli"));
    l->setListFields({QStringLiteral("CodCli"), QStringLiteral("NomeCli"), QStringLiteral("NomeFantCli")});
    l->setReturnField(QStringLiteral("CodCli"));
    l->setSortField(QStringLiteral("NomeCli"));
    // The beginning of the name or of the trade name: both columns are indexed, while a pattern bound
    // to LIKE reads the whole table (about a second on 200,000 customers).
    l->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        // Only a query whose second line holds the LIKE condition is rewritten; any other goes out
        // unchanged. The size test also protects the access to linhas[1].
        if (linhas.size() < 2 || !linhas[1].contains(QLatin1String("like :StrParam"))) return;
        linhas[0] = QStringLiteral("Select CodCli, NomeCli, NomeFantCli from Clientes where (NomeCli starting with :StrParam or "
                                   "NomeFantCli starting with :StrParam)");
        // The condition now sits in the first line, so the old one is emptied. STARTING WITH takes
        // a percent sign literally, so the trailing ones must go: "MAR%" becomes "MAR".
        linhas[1].clear();
        while (param.endsWith(QLatin1Char('%'))) param.chop(1);
    };
    l->setEditName(QStringLiteral("edtCodCli"));
    l->setLookUpWindowCaption(QStringLiteral("Clientes"));
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodCli->setText(codigo);
        // The search is queued so that it runs after this handler has returned to the lookup
        // control, whose text CarregaFicha then replaces. With this window as context, Qt drops
        // the call if the window is destroyed first.
        QMetaObject::invokeMethod(this, [this] { BuscaPorCodigo(); }, Qt::QueuedConnection);
    };

    connect(ui->pgcFicha, &QTabWidget::currentChanged, this, [this](int i) { PaginaMudou(i); });
    connect(ui->btnUltimasCompras, &QPushButton::clicked, this, [this] { btnUltimasComprasClick(); });
    connect(ui->btnImprimirFicha, &QPushButton::clicked, this, [this] { btnImprimirFichaClick(); });
    connect(ui->btnPesquisa, &QPushButton::clicked, this, [this] {
        QString codigo;
        // Cancelling the selection or returning a blank code leaves the current customer as it
        // was.
        if (!TfrmSelecionaCliente::SelecionaCliente(codigo, this) || codigo.trimmed().isEmpty()) return;
        ui->edtCodCli->setText(codigo.trimmed());
        BuscaPorCodigo();
    });
    connect(ui->btnImprimirContas, &QPushButton::clicked, this, [this] { btnImprimirContasClick(); });
    connect(ui->btnImprimirCheques, &QPushButton::clicked, this, [this] { btnImprimirChequesClick(); });
    connect(ui->btnDocAtraso, &QPushButton::clicked, this, [this] { MostraAtrasos(false); });
    connect(ui->btnDocPagosAtraso, &QPushButton::clicked, this, [this] { MostraAtrasos(true); });
    connect(ui->btnFiltrarContas, &QPushButton::clicked, this, [this] {
        m_filtrouContas = true;
        // CarregaContas returns at once while this flag is set, so it must be cleared for the
        // filter to cause a new query. The cheque filter below works the same way with m_cheques.
        m_contas = false;
        CarregaContas();
    });
    connect(ui->btnFiltrarCheques, &QPushButton::clicked, this, [this] {
        m_filtrouCheques = true;
        m_cheques = false;
        CarregaCheques();
    });

    // Receivables and cheques are shown only to users with the financial module.
    bool financeiro = false;
    // The permission starts as false and keeps that value if the check throws, so a database error
    // hides both pages.
    try {
        financeiro = TemAcesso(164);
    } catch (const EOrvalis&) {
    }
    // The index is looked up from the page widget, so moving the tabs around in the form cannot
    // hide the wrong page.
    ui->pgcFicha->setTabVisible(ui->pgcFicha->indexOf(ui->tsContasReceber), financeiro);
    ui->pgcFicha->setTabVisible(ui->pgcFicha->indexOf(ui->tsCheques), financeiro);
    LimpaFicha();
}

TfrmFichaCliente::~TfrmFichaCliente() { delete ui; }

// Each show event goes back to the first page with the focus on the code. When AbreFichaCliente
// was given a customer, the record is already loaded by now and is not touched here.
void TfrmFichaCliente::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->pgcFicha->setCurrentWidget(ui->tsFicha);
    ui->edtCodCli->setFocus();
}

// Empties the record and everything derived from it. With m_ficha reset, PaginaMudou sends the
// user back to the first page until another customer is found.
void TfrmFichaCliente::LimpaFicha() {
    m_ficha.reset();
    // Labels whose names end in "Rot" are captions and keep their text, as does lblCliente. The
    // other labels in the header are taken as values, so a new caption needs that suffix to
    // survive a clear.
    for (QLabel* l : ui->pnlCabecalho->findChildren<QLabel*>())
        if (!l->objectName().endsWith(QLatin1String("Rot")) && l != ui->lblCliente) l->clear();
    ui->memHistorico->clear();
    for (QLineEdit* e : ui->tsFicha->findChildren<QLineEdit*>()) e->clear();
    ui->lblStatusCredito->clear();
    ui->lblAvisoFicha->clear();
    ui->grdCompras->setRowCount(0);
    ui->grdContas->setRowCount(0);
    ui->grdCheques->setRowCount(0);
    MostraDesempenho(ui->grdDesempenho, m_grafico, ui->lblMedia, QString(), {});
    m_desempenho = m_contas = m_cheques = false;
}

// Returns true only when a record was found and shown. Text that is not a valid int, such as an
// empty field or 99999999999, skips the query and is reported as not found. A database error
// leaves the previous customer on screen, while a code that is not found clears the window.
bool TfrmFichaCliente::BuscaPorCodigo() {
    bool ok = false;
    const int codigo = ui->edtCodCli->text().trimmed().toInt(&ok);
    std::optional<TFichaCliente> f;
    try {
        if (ok) f = orv::CarregaFicha(codigo, Hoje);
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return false;
    }
    if (!f) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        LimpaFicha();
        ui->dbleNomeCli->clear();
        ui->edtCodCli->setFocus();
        ui->edtCodCli->selectAll();
        return false;
    }
    // Must be stored before ClienteEscolhido, since both CarregaFicha and the page loaders read
    // the customer from m_ficha.
    m_ficha = f;
    ClienteEscolhido(codigo);
    return true;
}

void TfrmFichaCliente::ClienteEscolhido(int codigo) {
    CodCli = codigo;
    // Clearing the flags has to precede PaginaMudou; otherwise the visible page would count as
    // loaded and keep the previous customer's rows.
    m_desempenho = m_contas = m_cheques = false;
    CarregaFicha();
    // The page on screen reloads for the new customer.
    PaginaMudou(ui->pgcFicha->currentIndex());
}

// Copies m_ficha to the widgets without querying the database, and does nothing when no record is
// held.
void TfrmFichaCliente::CarregaFicha() {
    if (!m_ficha) return;
    const TFichaCliente& f = *m_ficha;
    ui->edtCodCli->setText(QString::number(f.Codigo));
    ui->dbleNomeCli->setText(f.Nome);
    ui->lblRua->setText(f.Rua);
    ui->lblCompl->setText(f.Complemento);
    ui->lblBairro->setText(f.Bairro);
    ui->lblCidade->setText(f.Cidade);
    ui->lblTel->setText(f.Telefone);
    ui->lblFax->setText(f.Fax);
    ui->lblIE->setText(f.IE);
    ui->lblCNPJCPF->setText(f.DocFiscal);
    // The contacts are cut to 20 and 15 characters for the header only; m_ficha keeps the full
    // text and is what the printed record receives.
    ui->lblContato1->setText(f.Contato1.left(20));
    ui->lblContato2->setText(f.Contato2.left(15));
    ui->lblVendedor->setText(f.Vendedor);
    ui->memHistorico->setPlainText(f.Historico);
    // The constructor hides the history and its caption, so they appear with the first customer.
    // LimpaFicha empties the text but does not hide them again.
    ui->memHistorico->setVisible(true);
    ui->lblHistoricoRot->setVisible(true);

    ui->edtCompraAntigaData->setText(f.DataMaisAntiga);
    ui->edtCompraAntigaValor->setText(Dinheiro(f.ValorMaisAntiga));
    ui->edtCompraRecenteData->setText(f.DataMaisRecente);
    ui->edtCompraRecenteValor->setText(Dinheiro(f.ValorMaisRecente));
    ui->edtMaiorCompraData->setText(f.DataMaiorCompra);
    ui->edtMaiorCompraValor->setText(Dinheiro(f.MaiorCompra));
    ui->edtDiasAtraso->setText(QString::number(f.DiasAtraso));
    ui->edtValorAtrasado->setText(Dinheiro(f.ValorAtrasado));
    ui->edtMaiorAtraso->setText(QString::number(f.MaiorAtraso));
    ui->edtCreditoUsado->setText(Dinheiro(f.CreditoUsado));
    ui->edtLimiteCredito->setText(Dinheiro(f.Limite));
    ui->edtCreditoDisponivel->setText(Dinheiro(f.CreditoDisponivel));
    ui->lblStatusCredito->setText(f.Liberado ? QStringLiteral("LIBERADO") : QStringLiteral("BLOQUEADO"));
    ui->lblStatusCredito->setStyleSheet(f.Liberado ? QStringLiteral("font-weight: bold; color: green;")
                                                   : QStringLiteral("font-weight: bold; color: red;"));
    // Unavailable orders or receivables do not stop the record from being shown. Each adds its own
    // line to the notice, so two lines appear when both are unavailable.
    QStringList avisos;
    if (!f.PedidosDisponiveis) avisos << kMsgPedidosIndisponiveis;
    if (!f.ReceberDisponivel) avisos << kMsgReceberIndisponivel + QStringLiteral(" Atrasos e crédito usado aparecem zerados.");
    ui->lblAvisoFicha->setText(avisos.join(QLatin1Char('\n')));
    // Purchases are read only on request, by btnUltimasComprasClick, so rows of the previous
    // customer must be removed here.
    ui->grdCompras->setRowCount(0);
}

// Loads the page just shown, or returns to the first page when there is no customer. It is also
// called directly by ClienteEscolhido, to refresh a page that is already current.
void TfrmFichaCliente::PaginaMudou(int indice) {
    if (m_mudandoPagina) return;
    QWidget* p = ui->pgcFicha->widget(indice);
    if (p == ui->tsFicha) return;
    if (!m_ficha) {
        // setCurrentWidget emits currentChanged, which enters this method again; the flag makes
        // that nested call return at once.
        m_mudandoPagina = true;
        ui->pgcFicha->setCurrentWidget(ui->tsFicha);
        m_mudandoPagina = false;
        ui->edtCodCli->setFocus();
        MostraAviso(QStringLiteral("Cliente deve ser informado!"));
        return;
    }
    // Each loader checks its own flag, so coming back to a page that is already loaded costs no
    // query.
    if (p == ui->tsDesempenho) CarregaDesempenhoCliente();
    else if (p == ui->tsContasReceber) CarregaContas();
    else if (p == ui->tsCheques) CarregaCheques();
}

// The flag is set only at the end of a successful load, so after an error the next visit to the
// page tries again.
void TfrmFichaCliente::CarregaDesempenhoCliente() {
    if (m_desempenho || !m_ficha) return;
    MostraAguarde(this, QStringLiteral("Carregando desempenho... Aguarde!"));
    QList<TMesDesempenho> meses;
    try {
        meses = DesempenhoCliente(m_ficha->Codigo, Hoje);
    } catch (const EOrvalis& e) {
        // The wait notice is taken down before the error box opens, since that box may stay up
        // until the user answers.
        EscondeAguarde();
        MostraDesempenho(ui->grdDesempenho, m_grafico, ui->lblMedia, QString(), {});
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    EscondeAguarde();
    MostraDesempenho(ui->grdDesempenho, m_grafico, ui->lblMedia, QStringLiteral("DESEMPENHO DE VENDAS"), meses);
    m_desempenho = true;
}

// Gathers the criteria from the screen. Blank or incomplete date fields become invalid QDate
// values, and Filtrado tells whether the filter button has been used.
TFiltroContas TfrmFichaCliente::FiltroContas() const {
    TFiltroContas f;
    f.Filtrado = m_filtrouContas;
    // A combo box with no selection has index -1, which qMax turns into 0, the first account type.
    f.Tipo = TTipoConta(qMax(0, ui->cbbTipoConta->currentIndex()));
    f.EmissaoDe = DataDe(ui->mseEmissaoIni);
    f.EmissaoAte = DataDe(ui->mseEmissaoFim);
    f.VencimentoDe = DataDe(ui->mseVencimentoIni);
    f.VencimentoAte = DataDe(ui->mseVencimentoFim);
    f.PagamentoDe = DataDe(ui->msePagamentoIni);
    f.PagamentoAte = DataDe(ui->msePagamentoFim);
    return f;
}

// Reads the receivables once per customer or filter request and fills the grid and totals. An
// error leaves m_contas false, so showing the page again repeats the read.
void TfrmFichaCliente::CarregaContas() {
    if (m_contas || !m_ficha) return;
    const bool disponivel = ReceberDisponivel();
    ui->lblAvisoContas->setText(disponivel ? QString() : kMsgReceberIndisponivel);
    ui->lblAvisoContas->setVisible(!disponivel);
    MostraAguarde(this, QStringLiteral("Carregando contas a receber... Aguarde!"));
    try {
        // The list is kept in a member because btnImprimirContasClick prints these same rows
        // later.
        m_titulos = TitulosCliente(m_ficha->Codigo, FiltroContas(), Hoje);
        // The money on account is read on the first showing only, not by a filter.
        if (!m_filtrouContas)
            ui->lblCreditoEmConta->setText(QStringLiteral("Crédito disponível : ") + Dinheiro(CreditoEmConta(m_ficha->Codigo)));
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    EscondeAguarde();
    ui->grdContas->setRowCount(int(m_titulos.size()));
    for (int r = 0; r < m_titulos.size(); ++r) {
        const auto& t = m_titulos[r];
        const QString v[] = {t.Documento, Data(t.Emissao), Data(t.Vencimento), Dinheiro(t.Valor), Dinheiro(t.Desconto),
                             Dinheiro(t.Acrescimo), Dinheiro(t.ValorPago), Data(t.Pagamento), t.LocalPagamento, t.Finalizadora,
                             QString::number(t.Atraso), Dinheiro(t.Juros)};
        // The count of 12 must match both the array above and the headings set in the constructor.
        // Columns 3 to 6 hold amounts, and 10 and 11 hold the delay and interest, so they are
        // right-aligned; column 7, the payment date, is not.
        for (int c = 0; c < 12; ++c) ui->grdContas->setItem(r, c, Celula(v[c], (c >= 3 && c <= 6) || c >= 10));
    }
    double total = 0, comJuros = 0;
    // Both totals come from the loaded list, so they cover just the rows shown in the grid.
    TotaisTitulos(m_titulos, total, comJuros);
    ui->lblTotalContas->setText(QStringLiteral("Total: ") + Dinheiro(total));
    ui->lblTotalJuros->setText(QStringLiteral("Total com juros: ") + Dinheiro(comJuros));
    m_contas = true;
}

// Works like FiltroContas, except that the status index is translated to a letter by
// LetraStatusCheque instead of being cast.
TFiltroCheques TfrmFichaCliente::FiltroCheques() const {
    TFiltroCheques f;
    f.Filtrado = m_filtrouCheques;
    f.Status = LetraStatusCheque(ui->cbbStatus->currentIndex());
    f.VencimentoDe = DataDe(ui->mseVencChequeIni);
    f.VencimentoAte = DataDe(ui->mseVencChequeFim);
    f.EntradaDe = DataDe(ui->mseEntradaIni);
    f.EntradaAte = DataDe(ui->mseEntradaFim);
    f.BaixaDe = DataDe(ui->mseBaixaIni);
    f.BaixaAte = DataDe(ui->mseBaixaFim);
    return f;
}

// Follows the same pattern as CarregaContas, with m_cheques as its flag and m_listaCheques kept
// for printing. The total is summed here while the rows are filled.
void TfrmFichaCliente::CarregaCheques() {
    if (m_cheques || !m_ficha) return;
    const bool disponivel = ChequesDisponiveis();
    ui->lblAvisoCheques->setText(disponivel ? QString() : kMsgChequesIndisponiveis);
    ui->lblAvisoCheques->setVisible(!disponivel);
    MostraAguarde(this, QStringLiteral("Carregando cheques... Aguarde!"));
    try {
        m_listaCheques = ChequesCliente(m_ficha->Codigo, FiltroCheques());
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    EscondeAguarde();
    ui->grdCheques->setRowCount(int(m_listaCheques.size()));
    double total = 0;
    for (int r = 0; r < m_listaCheques.size(); ++r) {
        const auto& c = m_listaCheques[r];
        const QString v[] = {Data(c.Vencimento), c.Banco, c.Agencia, c.Cheque, Dinheiro(c.Valor), Data(c.Entrada), c.Status,
                             Data(c.Baixa), c.Autorizacao};
        // The count of 9 must match the array and the headings; only column 4, the amount, is
        // right-aligned.
        for (int k = 0; k < 9; ++k) ui->grdCheques->setItem(r, k, Celula(v[k], k == 4));
        total += c.Valor;
    }
    ui->lblTotalCheques->setText(QStringLiteral("Total: ") + Dinheiro(total));
    m_cheques = true;
}

void TfrmFichaCliente::btnUltimasComprasClick() {
    if (!m_ficha) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->edtCodCli->setFocus();
        return;
    }
    // The unique_ptr destroys the dialog on every return path, instead of leaving it to its parent
    // until this window closes. The date field belongs to the dialog's panel, so it is still valid
    // when read after exec.
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Informe a data de referência"), 200, 350, 2,
                                                     {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    AdicionaRotuloDinamico(d.get(), 50, QStringLiteral("Data referência"), 30);
    auto* data = new QLineEdit(d->pnlDinamico);
    // eventFilter recognises the field by this exact name to move Enter or Down to the OK button,
    // and by its "mse" prefix to complete the date when the focus leaves.
    data->setObjectName(QStringLiteral("mseDataReferencia"));
    data->setInputMask(QStringLiteral("99/99/9999;_"));
    data->setGeometry(110, 45, 100, 24);
    data->installEventFilter(this);
    data->setFocus();
    if (d->exec() != QDialog::Accepted) return;
    QList<TCompraFicha> compras;
    try {
        // A date left blank is passed on as an invalid QDate.
        compras = UltimasCompras(m_ficha->Codigo, DataDe(data));
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    ui->grdCompras->setRowCount(int(compras.size()));
    for (int r = 0; r < compras.size(); ++r) {
        const auto& c = compras[r];
        const QString v[] = {QString::number(c.CodPed), Data(c.Data), c.Hora, Dinheiro(c.TotalPed()),
                             c.Cancelado ? QStringLiteral("SIM") : QStringLiteral("NAO")};
        for (int k = 0; k < 5; ++k) ui->grdCompras->setItem(r, k, Celula(v[k], k == 3));
    }
    // With no purchases there is no row 0 to select.
    if (!compras.isEmpty()) ui->grdCompras->setCurrentCell(0, 0);
}

// Shows either the overdue or the late-paid documents in a temporary dialog. The list is read
// before the dialog is built, so an error shows only its message.
void TfrmFichaCliente::MostraAtrasos(bool pagos) {
    if (!m_ficha) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->edtCodCli->setFocus();
        return;
    }
    QList<TAtrasoFicha> lista;
    try {
        // Only the overdue list takes today's date; the late-paid query needs just the customer.
        lista = pagos ? DocumentosPagosComAtraso(m_ficha->Codigo) : DocumentosEmAtraso(m_ficha->Codigo, Hoje);
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    const QString titulo = pagos ? QStringLiteral("Documentos pagos com atraso") : QStringLiteral("Documentos em atraso");
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(titulo, 250, 500, 1, {QStringLiteral("&OK")}, {true}, this));
    auto* g = new QTableWidget(d->pnlDinamico);
    g->setObjectName(QStringLiteral("grdAtrasos"));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Titulos(g, {"Documento", "Vencimento", "Pagamento", "Atraso", "Valor"});
    g->setGeometry(d->pnlDinamico->rect().adjusted(2, 2, -2, -2));
    g->setRowCount(int(lista.size()));
    for (int r = 0; r < lista.size(); ++r) {
        const auto& a = lista[r];
        const QString v[] = {a.Documento, Data(a.Vencimento), Data(a.Pagamento), QString::number(a.Atraso), Dinheiro(a.Valor)};
        // Columns 3 and 4, the delay and the amount, are right-aligned.
        for (int k = 0; k < 5; ++k) g->setItem(r, k, Celula(v[k], k >= 3));
    }
    d->exec();
}

namespace {
// Builds a text report and opens its preview; an error abandons it with the report's message.
void Imprime(int linhas, int colunas, TFonteTamanho fonte, const QString& titulo, const std::function<void(TImpressoraTexto&)>& corpo) {
    TImpressoraTexto rdp;
    // The page size, font, title and preview are set before Abre, so the report is opened with
    // them in place.
    rdp.Config.TamanhoQteLinhas = linhas;
    rdp.Config.TamanhoQteColunas = colunas;
    rdp.Config.FonteTamanhoPadrao = fonte;
    rdp.Config.TitulodoRelatorio = titulo;
    rdp.Config.Preview = true;
    try {
        rdp.Abre();
        corpo(rdp);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        // An EOrvalis from opening, from the body or from closing ends up here, so the report is
        // aborted before the message is shown.
        rdp.Aborta();
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}
}  // namespace

void TfrmFichaCliente::btnImprimirFichaClick() {
    if (!m_ficha) {
        MostraAviso(QStringLiteral("Informe o cliente!"));
        ui->edtCodCli->setFocus();
        return;
    }
    // The lambda runs inside Imprime, before this method returns, so the record tested above is
    // still there when it is dereferenced.
    Imprime(33, 96, TFonteTamanho::S12cpp, QStringLiteral("DADOS CADASTRAIS DE CLIENTE"),
            [this](TImpressoraTexto& r) { ImprimeFichaCliente(r, *m_ficha); });
}

void TfrmFichaCliente::btnImprimirContasClick() {
    // Returns without a message, unlike the buttons that ask for a customer, because PaginaMudou
    // already refuses the receivables page when there is none.
    if (!m_ficha) return;
    // The values are matched by position: issue, due and payment dates, each as start then end. A
    // date that is not valid goes in as empty text.
    const TFaixasImpressao f{TextoData(ui->mseEmissaoIni),    TextoData(ui->mseEmissaoFim),    TextoData(ui->mseVencimentoIni),
                             TextoData(ui->mseVencimentoFim), TextoData(ui->msePagamentoIni), TextoData(ui->msePagamentoFim)};
    const TTipoConta tipo = TTipoConta(qMax(0, ui->cbbTipoConta->currentIndex()));
    Imprime(66, 113, TFonteTamanho::S17cpp, QStringLiteral("CONTAS A RECEBER"),
            [&](TImpressoraTexto& r) { ImprimeContasCliente(r, *m_ficha, tipo, f, m_titulos); });
}

void TfrmFichaCliente::btnImprimirChequesClick() {
    if (!m_ficha) return;
    // The order here is entry, due and clearing dates, with entry first, unlike the order in which
    // FiltroCheques fills its fields.
    const TFaixasImpressao f{TextoData(ui->mseEntradaIni),    TextoData(ui->mseEntradaFim), TextoData(ui->mseVencChequeIni),
                             TextoData(ui->mseVencChequeFim), TextoData(ui->mseBaixaIni),   TextoData(ui->mseBaixaFim)};
    Imprime(66, 113, TFonteTamanho::S17cpp, QStringLiteral("CHEQUES"),
            [&](TImpressoraTexto& r) { ImprimeChequesCliente(r, *m_ficha, f, m_listaCheques); });
}

// Serves the code field, the date fields of the pages and the reference date, which lives in
// another dialog but has this window as its filter.
bool TfrmFichaCliente::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (o == ui->edtCodCli && enter) {
            if (!ui->edtCodCli->text().trimmed().isEmpty()) BuscaPorCodigo();
            // Enter is consumed even when the code is empty, so it cannot also press the dialog's
            // default button.
            return true;
        }
        // Enter or Down in the reference date goes to "OK".
        if (o->objectName() == QLatin1String("mseDataReferencia") && (enter || k == Qt::Key_Down)) {
            // The button is searched from the field's own window, because that field sits in the
            // temporary dialog. If no such button is found, the key is still consumed.
            if (auto* ok = static_cast<QWidget*>(o)->window()->findChild<QPushButton*>(QStringLiteral("btnConfirmar"))) ok->setFocus();
            return true;
        }
    }
    // Date fields are completed and checked when left.
    if (e->type() == QEvent::FocusOut && o->objectName().startsWith(QLatin1String("mse"))) {
        auto* m = static_cast<QLineEdit*>(o);
        // A blank masked field still returns its slashes, so testing for empty text would not
        // work. Without a digit the field is left blank and is not completed to a date.
        bool digitos = false;
        for (QChar c : m->text()) digitos |= c.isDigit();
        if (digitos) {
            const QString completa = CompletaData(m->text(), Hoje);
            if (completa != m->text()) m->setText(completa);
        }
    }
    // The focus event still goes on to the base class, so the field finishes losing focus
    // normally.
    return QDialog::eventFilter(o, e);
}

// Opens the window modally and returns when it is closed. Any negative code opens it empty, while
// 0 is looked up like any other code. The lookup runs before exec, so a not-found message appears
// first and the window then opens without a customer.
void AbreFichaCliente(int CodCli, QWidget* pai) {
    TfrmFichaCliente f(pai);
    f.CodCli = CodCli;
    if (CodCli >= 0) {
        f.ui->edtCodCli->setText(QString::number(CodCli));
        f.BuscaPorCodigo();
    }
    f.exec();
}
