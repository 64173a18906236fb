/*
 * Runs the cheque control window: searching, entering, changing and excluding cheques, and moving
 * marked ones to another status. Pesquisa obtains a filter, CarregaMais reads the result in
 * blocks, and m_cheques, m_marcas and the grid rows stay parallel, one index meaning the same
 * cheque in all three. MostraAtual copies the current row to the fields, and LeTela takes them
 * back for Grava. Instalment links wait in m_vinculos until the cheque is written. AlterarStatus
 * works on the marked rows through its own dialog and then reads the grid again.
 */
#include "finance/banks/windows/untCheques.h"

#include "finance/banks/windows/CampoBusca.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "finance/banks/windows/untPesquisaCheque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untCheques.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

using namespace orv;
using namespace orv::bancos;

TfrmCheques* frmCheques = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamControleDeCheques"), [] { AbreFormulario(frmCheques); });

// Cheques read per block. It also serves as the end test: a block shorter than this is the last
// one.
constexpr int kTelaCheques = 100;

// Shared by the cheque's own customer and the customer of an instalment link, which differ only in
// the code field they are tied to and in how the typed text is matched.
void ConfiguraCliente(TDBZLookUpEdit* l, const QString& codigo, TDBZLookUpEdit::TFilterOption filtro) {
    ConfiguraNomeBusca(l, "CLIENTES", "NOMECLI", {"CODCLI", "NOMECLI", "NOMEFANTCLI"}, "CODCLI", "", "Cadastro de Clientes",
                   {"Código", "Nome", "Nome Fantasia"}, "Cliente não encontrado!");
    l->setEditName(codigo);
    l->setFilterOption(filtro);
    // Replaces the query only for DoLookUp, so that the typed text is compared with the trade name
    // as well as the name. For other methods the lines are left as they came.
    l->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        if (metodo == QLatin1String("DoLookUp"))
            linhas = {QStringLiteral("Select CODCLI, NOMECLI, NOMEFANTCLI from CLIENTES"),
                      QStringLiteral(" where NOMECLI like :StrParam or NOMEFANTCLI like :StrParam"), QStringLiteral(" order by NOMECLI")};
    };
}

QString Fmt(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }
// An invalid date becomes an empty text, so a cheque without that date shows a blank field.
QString FmtData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

TfrmCheques::TfrmCheques(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmCheques) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmCheques"));
    setWindowTitle(QStringLiteral("Controle de Cheques"));
    resize(900, 640);
    Modulo = 50;
    Extras = {ui->btnAlterarStatus};
    MsgNaoCadastrado = QStringLiteral("Nenhum cheque carregado!");
    // The entry date, the transfer and the deposit unit are not in this list, which is why
    // LimpaDados clears them itself.
    Dados = {ui->edtCodCli,   ui->dbleNomeCli, ui->edtNumBco,   ui->dbleDesBco, ui->edtNumAgencia, ui->edtContaCorrente,
             ui->edtNumCheque, ui->edtEspecie,  ui->edtNumAut,   ui->edtValor,   ui->edtDataVenc,   ui->edtEmitente,
             ui->edtEndEmi,    ui->edtTelEmi,   ui->edtCelEmi,   ui->edtCPFEmi,  ui->edtCNPJEmi,    ui->edtObs};
    // The status is only displayed here; it changes through AlterarStatus, which applies its own
    // checks.
    ui->cbxStatus->setEnabled(false);
    SoDigitos(ui->edtCodCli);
    SoDigitos(ui->edtNumBco);
    for (QLineEdit* e : {ui->edtNumAgencia, ui->edtContaCorrente, ui->edtNumCheque, ui->edtEspecie, ui->edtNumAut, ui->edtEmitente,
                         ui->edtEndEmi, ui->edtObs, static_cast<QLineEdit*>(ui->dbleNomeCli), static_cast<QLineEdit*>(ui->dbleDesBco)})
        Maiusculas(e);
    ConectaFiltroNumero(ui->edtValor, QStringLiteral("#0.00"), true);
    // The amount is reformatted when the field is left. A blank stays blank, and LeTela reads it
    // as zero.
    connect(ui->edtValor, &QLineEdit::editingFinished, ui->edtValor, [this] {
        if (!ui->edtValor->text().trimmed().isEmpty()) FormataValorEdit(ui->edtValor);
    });
    CompletaDataAoSair(ui->edtDataVenc);

    // The cheque's customer is found by any part of the name or trade name, a link's by their beginning.
    ConfiguraCliente(ui->dbleNomeCli, QStringLiteral("edtCodCli"), TDBZLookUpEdit::foBetween);
    ui->dbleDesBco->setTableName(QStringLiteral("Bancos"));
    ui->dbleDesBco->setLookUpField(QStringLiteral("DesBco"));
    ui->dbleDesBco->setListFields({QStringLiteral("CodBco"), QStringLiteral("DesBco")});
    ui->dbleDesBco->setReturnField(QStringLiteral("CodBco"));
    ui->dbleDesBco->setSortField(QStringLiteral("DesBco"));
    // The look-up is tied to its code field by object name, so renaming edtNumBco in the form has
    // to be repeated here.
    ui->dbleDesBco->setEditName(QStringLiteral("edtNumBco"));
    ui->dbleDesBco->setLookUpWindowCaption(QStringLiteral("Bancos"));
    ui->dbleDesBco->setColTitles({QStringLiteral("Número "), QStringLiteral("Banco")});
    ui->dbleDesBco->setMessageNotFound(QStringLiteral("Banco não encontrado!"));
    ui->edtCodCli->installEventFilter(this);
    ui->edtNumBco->installEventFilter(this);

    QTableWidget* g = ui->grdCheques;
    g->setColumnCount(10);
    g->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("N° Cheque"),
                                  QStringLiteral("Cliente"), QStringLiteral("Valor"), QStringLiteral("Vencimento"),
                                  QStringLiteral("Entrada"), QStringLiteral("Status"), QStringLiteral("Emitente")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setColumnWidth(0, 24);
    g->installEventFilter(this);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { AlternaMarca(linha); });
    // Reaching the last row by keyboard reads the next block first and then shows the row. The
    // scroll bar connection below does the same for scrolling that leaves the current row where it
    // is.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        if (linha >= ui->grdCheques->rowCount() - 1) CarregaMais();
        MostraAtual();
    });
    connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v >= ui->grdCheques->verticalScrollBar()->maximum()) CarregaMais();
    });
    ui->grdDocumentos->setColumnCount(4);
    ui->grdDocumentos->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Documento"), QStringLiteral("Prest."),
                                                  QStringLiteral("Cliente")});
    ui->grdDocumentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uses clicked, which Qt does not emit for setChecked. LimpaDados and PreencheGrade can
    // therefore untick the box without setting off MarcaTodos.
    connect(ui->chkTodos, &QCheckBox::clicked, this, [this](bool sim) { MarcaTodos(sim); });
    connect(ui->btnAlterarStatus, &QPushButton::clicked, this, [this] { AlterarStatus(); });

    // The instalment links of the current cheque, kept in the window until the cheque is confirmed.
    for (QLineEdit* e : {ui->edtCodCliDoc, static_cast<QLineEdit*>(ui->dbleNomeCliDoc), static_cast<QLineEdit*>(ui->dbleDocumento)})
        e->setEnabled(false);
    SoDigitos(ui->edtCodCliDoc);
    Maiusculas(ui->dbleDocumento);
    Maiusculas(ui->dbleNomeCliDoc);
    ConfiguraCliente(ui->dbleNomeCliDoc, QStringLiteral("edtCodCliDoc"), TDBZLookUpEdit::foBeginWith);
    // Choosing a different customer drops the document and instalment, which belonged to the
    // previous one. Choosing the same customer again keeps them.
    ui->dbleNomeCliDoc->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        if (cod != ui->edtCodCliDoc->text()) {
            ui->dbleDocumento->clear();
            ui->edtPrestacao->clear();
        }
    };
    // The documents of the customer chosen on this tab, credits left out, newest first; choosing
    // one fills its instalment.
    ui->dbleDocumento->setTableName(QStringLiteral("CTRECEB"));
    ui->dbleDocumento->setLookUpField(QStringLiteral("DOCUMENTO"));
    ui->dbleDocumento->setListFields({QStringLiteral("DOCUMENTO"), QStringLiteral("DATAEMI"), QStringLiteral("VALFAT"), QStringLiteral("NPREST")});
    // The value returned is the instalment number, which goes to edtPrestacao. A document with
    // three instalments appears as three rows, and the row picked decides the number.
    ui->dbleDocumento->setReturnField(QStringLiteral("NPREST"));
    ui->dbleDocumento->setEditName(QStringLiteral("edtPrestacao"));
    ui->dbleDocumento->setLookUpWindowCaption(QStringLiteral("Documento"));
    ui->dbleDocumento->setColTitles({QStringLiteral("Documento"), QStringLiteral("Data Emissão"), QStringLiteral("Valor"), QStringLiteral("Prestação")});
    ui->dbleDocumento->setDisplayFormats({QString(), QString(), QStringLiteral("######0.00"), QString()});
    ui->dbleDocumento->setMessageNotFound(QStringLiteral("Documento não encontrado para o cliente!"));
    ui->dbleDocumento->setGridOptions(ui->dbleDocumento->GridOptions() | TDBZLookUpEdit::goTitles);
    // Without a customer the search is stopped, because the query below needs :pCodCli. With one,
    // the parameter is set afresh at each start, so a changed customer takes effect at once.
    ui->dbleDocumento->OnStart = [this](TDBZLookUpEdit* l, const QString&, bool& executa) {
        const auto cli = CodigoDe(ui->edtCodCliDoc);
        executa = cli.has_value();
        if (!executa) {
            MostraAviso(QStringLiteral("Informe o cliente!"));
            ui->edtCodCliDoc->setFocus();
            // The window moves on after the look-up's Enter: the customer keeps the focus.
            QMetaObject::invokeMethod(ui->edtCodCliDoc, [this] { ui->edtCodCliDoc->setFocus(); }, Qt::QueuedConnection);
            return;
        }
        l->Params = {{QStringLiteral("pCodCli"), *cli}};
    };
    // Replaces the query whatever the method asked for. The inner join with CTITREC gives one row
    // per instalment and leaves out documents that have none.
    ui->dbleDocumento->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        linhas = {QStringLiteral("Select r.DOCUMENTO, r.DATAEMI, r.VALFAT, i.NPREST from CTRECEB r"),
                  QStringLiteral(" join CTITREC i on i.CODCLI = r.CODCLI and i.DOCUMENTO = r.DOCUMENTO"),
                  QStringLiteral(" where r.CODCLI = :pCodCli and r.DOCUMENTO like :StrParam and not r.DOCUMENTO starting with 'CRED0'"),
                  QStringLiteral(" order by r.DATAEMI desc, r.DOCUMENTO, i.NPREST")};
    };
    ui->edtCodCliDoc->installEventFilter(this);
    connect(ui->btnIncluirDoc, &QPushButton::clicked, this, [this] {
        // Links can be added only while the cheque itself is being entered or changed.
        if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return;
        for (QLineEdit* e : {ui->edtCodCliDoc, static_cast<QLineEdit*>(ui->dbleNomeCliDoc), static_cast<QLineEdit*>(ui->dbleDocumento),
                             ui->edtPrestacao})
            e->clear();
        for (QLineEdit* e : {ui->edtCodCliDoc, static_cast<QLineEdit*>(ui->dbleNomeCliDoc), static_cast<QLineEdit*>(ui->dbleDocumento)})
            e->setEnabled(true);
        ui->edtCodCliDoc->setFocus();
    });
    connect(ui->btnSalvarDoc, &QPushButton::clicked, this, [this] {
        // An enabled customer field is the sign that a link is being entered. btnIncluirDoc
        // enables it, while saving and cancelling disable it, so a second click on save adds
        // nothing.
        if (!ui->edtCodCliDoc->isEnabled()) return;
        const auto cli = CodigoDe(ui->edtCodCliDoc);
        if (!cli) {
            MostraAviso(QStringLiteral("Informe o cliente!"));
            ui->edtCodCliDoc->setFocus();
            return;
        }
        if (ui->dbleDocumento->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Informe o documento!"));
            ui->dbleDocumento->setFocus();
            return;
        }
        // The instalment is the first open one of that document unless one was typed.
        int prest = ui->edtPrestacao->text().toInt();
        // A blank field converts to 0 and leads to the query: with instalments 2 and 3 stored, Min
        // gives 2. When the document does not exist Min is null, which converts to 0 again and is
        // refused below.
        if (prest <= 0)
            prest = ValorSQL(QStringLiteral("Select Min(NPrest) From CtItRec Where CodCli = ? And Documento = ?"),
                             {*cli, ui->dbleDocumento->text().trimmed()})
                        .toInt();
        if (prest <= 0) {
            MostraAviso(QStringLiteral("Documento não encontrado para o cliente!"));
            ui->dbleDocumento->setFocus();
            return;
        }
        m_vinculos << TVinculoChequeCtRec{*cli, ui->dbleDocumento->text().trimmed(), prest};
        for (QLineEdit* e : {ui->edtCodCliDoc, static_cast<QLineEdit*>(ui->dbleNomeCliDoc), static_cast<QLineEdit*>(ui->dbleDocumento)})
            e->setEnabled(false);
        MostraVinculos();
    });
    connect(ui->btnCancelarDoc, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : {ui->edtCodCliDoc, static_cast<QLineEdit*>(ui->dbleNomeCliDoc), static_cast<QLineEdit*>(ui->dbleDocumento),
                             ui->edtPrestacao})
            e->clear();
        for (QLineEdit* e : {ui->edtCodCliDoc, static_cast<QLineEdit*>(ui->dbleNomeCliDoc), static_cast<QLineEdit*>(ui->dbleDocumento)})
            e->setEnabled(false);
    });
    connect(ui->btnExcluirDoc, &QPushButton::clicked, this, [this] {
        const int r = ui->grdDocumentos->currentRow();
        // The grid row serves directly as the index into m_vinculos, because MostraVinculos fills
        // the rows in that order. With no row selected, currentRow is -1 and the click is ignored.
        if ((Modo != QLatin1String("I") && Modo != QLatin1String("A")) || r < 0 || r >= m_vinculos.size()) return;
        if (!Confirma(QStringLiteral("Deseja excluir o documento?"))) return;
        m_vinculos.remove(r);
        MostraVinculos();
    });
    // The left joins keep cheques that have no matching customer, bank, supplier or unit. NumBco
    // is text and may carry leading zeros while CodBco is a number, so "001" is trimmed to "1"
    // before it is compared. Titles and formats go by position: the tenth format belongs to Valor,
    // the tenth column selected.
    ConfiguraLista(
        {QStringLiteral(
             "Select l.NomeCli, b.DesBco, c.NumAgencia, c.NumCheque, c.ContaCorrente, c.DataEntr, c.NumAut, c.DataVenc, c.DataBaixa, "
             "c.Valor, c.Emitente, c.CpfEmi, c.CnpjEmi, c.TelEmi, c.CelEmi, c.EndEmi, f.NomeFor, u.NumConta, c.DataRepasse, "
             "Case c.Status When 'C' Then 'Em Carteira' When 'D' Then 'Descontado' When 'V' Then 'Devolvido' "
             "When 'P' Then 'Depositado' When 'R' Then 'Repassado' When 'G' Then 'Pago' When 'L' Then 'Dev.Pago' "
             "When 'T' Then 'Reapresentado' Else '' End "
             "From Cheques c Left Join Clientes l On l.CodCli = c.CodCli "
             "Left Join Bancos b On Cast(b.CodBco As VarChar(11)) = Trim(Leading '0' From c.NumBco) "
             "Left Join Fornecedores f On f.CodFor = c.CodFor Left Join Contas u On u.CodConta = c.ContaDep"),
         QStringLiteral("Order by c.DataEntr, c.Item")},
        QStringLiteral("LISTAGEM DE CHEQUES"),
        {"Cliente", "Banco", "Agencia", "Nº Cheque", "Conta-Corrente", "Data Entrada", "Autorização", "Vencimento", "Baixa", "Valor",
         "Emitente", "CPF", "CNPJ", "Telefone", "Celular", "Endereço", "Repasse", "Conta Depósito", "Data Repasse", "Status"},
        {"", "", "", "", "", "", "", "", "", "#0.00"}, false);
    HabilitaStatus();
}

TfrmCheques::~TfrmCheques() { delete ui; }

void TfrmCheques::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtDataEntr, ui->edtRepasse, ui->edtUCDep, ui->edtCodCliDoc, ui->dbleNomeCliDoc, ui->dbleDocumento, ui->edtPrestacao}) e->clear();
    ui->cbxStatus->setCurrentIndex(-1);
    // The data goes before the grid rows. Emptying the grid can move its current row, and with
    // m_cheques empty and m_fimPesquisa set, the handlers find nothing to show and nothing to
    // read.
    m_cheques.clear();
    m_marcas.clear();
    m_fimPesquisa = true;
    m_vinculos.clear();
    m_statusCarregado.clear();
    ui->grdCheques->setRowCount(0);
    ui->grdDocumentos->setRowCount(0);
    ui->chkTodos->setChecked(false);
    ui->pgcCheques->setCurrentIndex(0);
    AtualizaTotal();
    HabilitaStatus();
}

// A new cheque starts with today as both entry and due date and with the first status, which is
// "C" in the order MostraAtual uses. In the other modes the fields stay locked until a cheque is
// shown.
void TfrmCheques::AjustaModo() {
    if (Modo == QLatin1String("I")) {
        ui->edtDataEntr->setText(FmtData(QDate::currentDate()));
        ui->edtDataVenc->setText(FmtData(QDate::currentDate()));
        ui->cbxStatus->setCurrentIndex(0);
        ui->edtCodCli->setFocus();
    } else {
        HabilitaDados(false);
    }
}

// The base sets the mode first, and the search dialog is queued so that it opens only once this
// click has been fully handled. Calling it directly would keep the click handler waiting until the
// dialog closed. Excluir and Pesquisar follow the same order.
void TfrmCheques::btnAlterarClick() {
    TfrmCadastroParceiro::btnAlterarClick();
    QMetaObject::invokeMethod(this, [this] { Pesquisa(); }, Qt::QueuedConnection);
}
void TfrmCheques::btnExcluirClick() {
    TfrmCadastroParceiro::btnExcluirClick();
    QMetaObject::invokeMethod(this, [this] { Pesquisa(); }, Qt::QueuedConnection);
}
void TfrmCheques::btnPesquisarClick() {
    TfrmCadastroParceiro::btnPesquisarClick();
    QMetaObject::invokeMethod(this, [this] { Pesquisa(); }, Qt::QueuedConnection);
}

void TfrmCheques::btnLimparClick() {
    if (Modo == QLatin1String("I")) {
        TfrmCadastroParceiro::btnLimparClick();
        return;
    }
    // Outside Inclusão, Limpar ends the mode: a new search needs Alterar, Excluir or Pesquisar.
    LimpaDados();
    HabilitaDados(false);
    Modo.clear();
    pnlStatus()->clear();
    btnLimpar()->setEnabled(false);
    btnConfirmar()->setEnabled(false);
    // Dropping the filter stops CarregaMais from reading and keeps AlterarStatus from refilling
    // the grid with the old search.
    m_temFiltro = false;
    HabilitaStatus();
}

// Cancelling the dialog and finding nothing both go through btnLimparClick, which ends the mode.
// The window is thus not left in change or exclusion mode with no cheque to work on.
bool TfrmCheques::Pesquisa() {
    TfrmPesquisaCheques d(this);
    if (d.exec() != QDialog::Accepted) {
        btnLimparClick();
        return false;
    }
    m_filtro = d.Filtro();
    m_temFiltro = true;
    PreencheGrade();
    if (m_cheques.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhum cheque encontrado!"));
        btnLimparClick();
        return false;
    }
    ui->grdCheques->setFocus();
    return true;
}

void TfrmCheques::PreencheGrade() {
    // The search shows its first screen at once and reads the next as the user scrolls down to it:
    // a filter that leaves every cheque of the shop open costs one screen, not the whole table.
    m_fimPesquisa = true;  // emptying the grid moves its current row, which must not read on
    m_cheques.clear();
    m_marcas.clear();
    ui->grdCheques->setRowCount(0);
    // Reading is allowed again only now that the grid is empty; with the flag still set,
    // CarregaMais would return at once.
    m_fimPesquisa = false;
    CarregaMais();
    QTableWidget* g = ui->grdCheques;
    g->resizeColumnsToContents();
    // Fitting the columns to their contents also resizes the mark column, which is empty at this
    // point, so its fixed width is set again.
    g->setColumnWidth(0, 24);
    ui->chkTodos->setChecked(false);
    AtualizaTotal();
    // This fires the current cell handler. With a single result, row 0 is also the last row, yet
    // nothing more is read: 1 is less than 100, so the search is already known to be finished.
    if (!m_cheques.isEmpty()) g->setCurrentCell(0, 1);
    MostraAtual();
    HabilitaStatus();
}

void TfrmCheques::CarregaMais() {
    if (m_fimPesquisa || !m_temFiltro) return;
    QVector<TChequeLido> novos;
    try {
        // The number of cheques already held is the starting offset: with 200 in memory, this asks
        // for 100 more from position 200. m_cheques must therefore contain nothing but rows of the
        // current search.
        novos = PesquisaCheques(m_filtro, int(m_cheques.size()), kTelaCheques);
    } catch (const EOrvalis& e) {
        // A failed read ends the search. Otherwise each further scroll would repeat the query and
        // its message, and the loop in MarcaTodos would not finish.
        m_fimPesquisa = true;
        MostraErro(e.Mensagem());
        return;
    }
    // When the total is an exact multiple of the block, one more read is needed: 200 results come
    // as two full blocks and then an empty one, which sets the flag.
    if (novos.size() < kTelaCheques) m_fimPesquisa = true;
    AcrescentaLinhas(novos);
}

void TfrmCheques::AcrescentaLinhas(const QVector<TChequeLido>& novos) {
    QTableWidget* g = ui->grdCheques;
    // Taken before the new cheques are appended, so the loop below builds only the added rows and
    // leaves the existing ones alone.
    const int base = int(m_cheques.size());
    m_cheques += novos;
    // Growing the list leaves the new rows unmarked and keeps the marks already made.
    m_marcas.resize(m_cheques.size());
    g->setRowCount(int(m_cheques.size()));
    for (int i = base; i < m_cheques.size(); ++i) {
        const TChequeLido& c = m_cheques[i];
        // The order must match the headers set in the constructor. Column 0 is the mark that
        // AlternaMarca and MarcaTodos rewrite, and column 5 is the amount, aligned to the right.
        const QStringList t = {m_marcas[i] ? QStringLiteral("✔") : QString(), c.DesBco, c.NumAgencia, c.NumCheque, c.NomeCli,
                               FormataFloat(QStringLiteral("#0.00"), c.Valor), FmtData(c.DataVenc), FmtData(c.DataEntr),
                               NomeStatusCheque(c.Status), c.Emitente};
        for (int col = 0; col < t.size(); ++col) {
            auto* it = new QTableWidgetItem(t[col]);
            if (col == 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item, so it is not deleted here.
            g->setItem(i, col, it);
        }
    }
}

void TfrmCheques::MostraAtual() {
    const int r = ui->grdCheques->currentRow();
    // Covers an empty grid, where the current row is -1, and the moments when the rows and
    // m_cheques are being emptied.
    if (r < 0 || r >= m_cheques.size()) return;
    const TChequeLido& c = m_cheques[r];
    // The item and the status as read are remembered together. Grava passes both on when it
    // changes or excludes the cheque, so they have to follow the row shown.
    Carregado = QString::number(c.Item);
    m_statusCarregado = c.Status;
    ui->edtCodCli->setText(QString::number(c.CodCli));
    ui->dbleNomeCli->setText(c.NomeCli);
    ui->edtNumBco->setText(c.NumBco);
    ui->dbleDesBco->setText(c.DesBco);
    ui->edtNumAgencia->setText(c.NumAgencia);
    ui->edtContaCorrente->setText(c.ContaCorrente);
    ui->edtNumCheque->setText(c.NumCheque);
    ui->edtEspecie->setText(c.Especie);
    ui->edtNumAut->setText(c.NumAut);
    ui->edtValor->setText(FormataFloat(QStringLiteral("###,###,##0.00"), c.Valor));
    ui->edtDataVenc->setText(FmtData(c.DataVenc));
    ui->edtDataEntr->setText(FmtData(c.DataEntr));
    ui->edtEmitente->setText(c.Emitente);
    ui->edtEndEmi->setText(c.EndEmi);
    ui->edtTelEmi->setText(c.TelEmi);
    ui->edtCelEmi->setText(c.CelEmi);
    ui->edtCPFEmi->setText(c.CPFEmi);
    ui->edtCNPJEmi->setText(c.CNPJEmi);
    ui->edtObs->setText(c.Obs);
    ui->edtRepasse->setText(c.NomeFor);
    // A cheque with no deposit unit shows a blank; unit 3 would appear as its number, a dash and
    // its description.
    ui->edtUCDep->setText(c.CodUCDep ? QStringLiteral("%1 - %2").arg(*c.CodUCDep).arg(c.DescUCDep) : QString());
    // The position in this list is the index in the combo box, so both must keep the same order.
    // An unknown letter gives -1, which leaves the box empty.
    ui->cbxStatus->setCurrentIndex(QStringList({"C", "D", "V", "P", "R", "G", "L", "T"}).indexOf(c.Status));
    // The links are read again for each row shown and replace whatever the tab held before.
    m_vinculos.clear();
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodCli, Documento, NPrest From ChequeCtRec Where Item = ? Order by Documento, NPrest"),
                             {c.Item});
    while (q.next()) m_vinculos << TVinculoChequeCtRec{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toInt()};
    MostraVinculos();
    // The fields open only in change mode. Confirming is possible for a change or an exclusion,
    // while a plain search stays read-only.
    HabilitaDados(Modo == QLatin1String("A"));
    btnConfirmar()->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("E"));
    btnLimpar()->setEnabled(true);
}

void TfrmCheques::MostraVinculos() {
    QTableWidget* g = ui->grdDocumentos;
    // The rows are rebuilt from m_vinculos after each change, so the row number and the index in
    // the list keep agreeing, as btnExcluirDoc needs.
    g->setRowCount(int(m_vinculos.size()));
    const QString item = Carregado;
    for (int i = 0; i < m_vinculos.size(); ++i) {
        const auto& v = m_vinculos[i];
        const QStringList t = {item, v.Documento, QString::number(v.NPrest), QString::number(v.CodCli)};
        for (int c = 0; c < t.size(); ++c) g->setItem(i, c, new QTableWidgetItem(t[c]));
    }
}

void TfrmCheques::AlternaMarca(int linha) {
    // Enter on an empty grid arrives here with row -1 and is ignored.
    if (linha < 0 || linha >= m_marcas.size()) return;
    m_marcas[linha] = !m_marcas[linha];
    ui->grdCheques->item(linha, 0)->setText(m_marcas[linha] ? QStringLiteral("✔") : QString());
    AtualizaTotal();
}

// Clearing the marks needs no further reading, since cheques not read yet have no mark to clear.
void TfrmCheques::MarcaTodos(bool sim) {
    // Marking every cheque means every cheque of the search, also those not read yet.
    if (sim)
        while (!m_fimPesquisa) CarregaMais();
    for (int i = 0; i < m_marcas.size(); ++i) {
        m_marcas[i] = sim;
        ui->grdCheques->item(i, 0)->setText(sim ? QStringLiteral("✔") : QString());
    }
    AtualizaTotal();
}

// The sum is taken afresh over the marked rows each time rather than adjusted: marks on 100.00 and
// 50.50 give 150.50, and removing the first leaves 50.50.
void TfrmCheques::AtualizaTotal() {
    double total = 0;
    for (int i = 0; i < m_marcas.size(); ++i)
        if (m_marcas[i]) total += m_cheques[i].Valor;
    ui->lblTotal->setText(QStringLiteral("Total : ") + Fmt(total));
}

void TfrmCheques::HabilitaStatus() {
    // A status change needs change or search mode, at least one cheque and a button that is not
    // tagged as denied. Exclusion mode leaves it off. Since the answer depends on Modo and
    // m_cheques, this has to be called again after either one changes.
    const bool pode = (Modo == QLatin1String("A") || Modo == QLatin1String("P")) && !m_cheques.isEmpty() &&
                      Tag(ui->btnAlterarStatus) != kTagNegado;
    ui->btnAlterarStatus->setEnabled(pode);
    ui->chkTodos->setEnabled(pode);
}

TChequeRegistro TfrmCheques::LeTela() const {
    TChequeRegistro c;
    // A new cheque has no item yet and goes out as 0; otherwise the item remembered by MostraAtual
    // identifies the record.
    c.Item = Modo == QLatin1String("I") ? 0 : Carregado.toInt();
    c.CodCli = ui->edtCodCli->text().trimmed().toInt();
    c.NumBco = ui->edtNumBco->text();
    c.NumAgencia = ui->edtNumAgencia->text();
    c.ContaCorrente = ui->edtContaCorrente->text();
    c.NumCheque = ui->edtNumCheque->text();
    c.Especie = ui->edtEspecie->text();
    c.NumAut = ui->edtNumAut->text();
    c.DataVenc = DataDe(ui->edtDataVenc);
    // A text not in this format gives an invalid QDate rather than an error.
    c.DataEntr = QDate::fromString(ui->edtDataEntr->text(), QStringLiteral("dd/MM/yyyy"));
    c.Valor = ui->edtValor->text().trimmed().isEmpty() ? 0 : LeValor(ui->edtValor->text());
    c.Emitente = ui->edtEmitente->text();
    c.EndEmi = ui->edtEndEmi->text();
    c.TelEmi = ui->edtTelEmi->text();
    c.CelEmi = ui->edtCelEmi->text();
    c.CPFEmi = ui->edtCPFEmi->text();
    c.CNPJEmi = ui->edtCNPJEmi->text();
    c.Obs = ui->edtObs->text();
    // The whole list of links travels with the cheque, not just the ones added or removed.
    c.Vinculos = m_vinculos;
    return c;
}

bool TfrmCheques::Grava() {
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja realmente efetuar a exclusão?"))) return false;
        // The status seen on screen goes along with the item, as it does for a change.
        ExcluiChequeRegistro(Carregado.toInt(), m_statusCarregado);
        return true;
    }
    TChequeRegistro c;
    try {
        c = LeTela();
    } catch (const EOrvalis&) {
        // Any failure while reading the fields is replaced by this one message. The calls that
        // write stay outside the try, so their own messages reach the user unchanged.
        throw EOrvalis(QStringLiteral("Valor inválido!"));
    }
    if (Modo == QLatin1String("I")) IncluiChequeRegistro(c);
    else AlteraChequeRegistro(c, m_statusCarregado);
    return true;
}

bool TfrmCheques::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter and the space bar toggle the mark just as a double click does, and the key is
        // consumed so that the grid does not act on it too.
        if (o == ui->grdCheques && (TeclaEnter(k) || k->key() == Qt::Key_Space)) {
            AlternaMarca(ui->grdCheques->currentRow());
            return true;
        }
        if (o == ui->edtCodCli && TeclaEnter(k)) {
            // A blank code is looked up as -1. The name is overwritten in either case, so a code
            // that is not found also clears the name left by the previous one.
            const QVariant n = ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {CodigoDe(ui->edtCodCli).value_or(-1)});
            ui->dbleNomeCli->setText(n.toString().trimmed());
            // A customer that was found makes the name field unnecessary, so the focus jumps to
            // the bank. Otherwise it moves to the next field in order.
            if (n.isValid()) ui->edtNumBco->setFocus();
            else focusNextChild();
            return true;
        }
        if (o == ui->edtCodCliDoc && TeclaEnter(k)) {
            // A blank code sends the user to search by name. A typed code moves on to the document
            // only when it is found; if not, the focus stays here.
            if (ui->edtCodCliDoc->text().trimmed().isEmpty()) {
                ui->dbleNomeCliDoc->clear();
                ui->dbleNomeCliDoc->setFocus();
            } else if (ui->dbleNomeCliDoc->SearchByReturnField()) {
                ui->dbleDocumento->setFocus();
            }
            return true;
        }
        // Works like the customer code above: the name is filled or cleared, and a bank that was
        // found sends the focus straight to the branch number.
        if (o == ui->edtNumBco && TeclaEnter(k)) {
            const QVariant n = ValorSQL(QStringLiteral("Select DesBco From Bancos Where CodBco = ?"), {CodigoDe(ui->edtNumBco).value_or(-1)});
            ui->dbleDesBco->setText(n.toString().trimmed());
            if (n.isValid()) ui->edtNumAgencia->setFocus();
            else focusNextChild();
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}

// ---- Status change ------------------------------------------------------------------------------

void TfrmCheques::AlterarStatus() {
    // The marked cheques are copied with the status and amount that were read, and this same copy
    // is given to both the check and the change.
    QVector<TChequeMarcado> marcados;
    for (int i = 0; i < m_marcas.size(); ++i)
        if (m_marcas[i]) marcados << TChequeMarcado{m_cheques[i].Item, m_cheques[i].Status, m_cheques[i].Valor};
    if (marcados.isEmpty()) {
        MostraErro(QStringLiteral("Não foi selecionado nenhum cheque!\rMarque os cheques para mudar os status!"));
        return;
    }
    // The pointer owns the dialog even though the window is its parent. The widgets created below
    // are children of its panel and go away with it.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Informe o status"), 250, 600, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    f->setObjectName(QStringLiteral("frmInformeStatus"));
    auto* lay = new QGridLayout(f->pnlDinamico);
    auto* cbx = new QComboBox(f->pnlDinamico);
    cbx->setObjectName(QStringLiteral("cbxNovoStatus"));
    // LetraStatusCheque turns the position in this list into the status letter, so items cannot be
    // reordered or inserted here alone.
    cbx->addItems({"Em carteira", "Descontado", "Devolvido", "Depositado", "Repassado", "Pago", "Devolvido e Pago", "Reapresentado"});
    // Nothing is preselected, so the user has to choose; until then the letter is empty, which the
    // checks below test for.
    cbx->setCurrentIndex(-1);
    auto* data = new QLineEdit(f->pnlDinamico);
    data->setObjectName(QStringLiteral("edtDataStatus"));
    data->setInputMask(QStringLiteral("99/99/9999;_"));
    data->setEnabled(false);
    CompletaDataAoSair(data);
    auto* uc = new QLineEdit(f->pnlDinamico);
    uc->setObjectName(QStringLiteral("edtCodUC"));
    uc->setMaxLength(2);
    auto* nomeUC = new TDBZLookUpEdit(f->pnlDinamico);
    nomeUC->setObjectName(QStringLiteral("dbleNomeUC"));
    auto* conta = new QLineEdit(f->pnlDinamico);
    conta->setObjectName(QStringLiteral("edtCodConta"));
    conta->setMaxLength(8);
    auto* nomeConta = new TDBZLookUpEdit(f->pnlDinamico);
    nomeConta->setObjectName(QStringLiteral("dbleNomeConta"));
    auto* forn = new QLineEdit(f->pnlDinamico);
    forn->setObjectName(QStringLiteral("edtCodForRepasse"));
    forn->setMaxLength(8);
    forn->setEnabled(false);
    auto* nomeFor = new TDBZLookUpEdit(f->pnlDinamico);
    nomeFor->setObjectName(QStringLiteral("dbleNomeFor"));
    nomeFor->setEnabled(false);
    for (QLineEdit* e : {uc, conta, forn}) SoDigitos(e);
    for (QLineEdit* e : {static_cast<QLineEdit*>(nomeUC), static_cast<QLineEdit*>(nomeConta), static_cast<QLineEdit*>(nomeFor)}) Maiusculas(e);
    const auto rotulo = [&](const QString& t) { return new QLabel(t, f->pnlDinamico); };
    lay->addWidget(rotulo(QStringLiteral("Status")), 0, 0);
    lay->addWidget(cbx, 0, 1, 1, 2);
    lay->addWidget(rotulo(QStringLiteral("Data")), 1, 0);
    lay->addWidget(data, 1, 1);
    lay->addWidget(rotulo(QStringLiteral("Unid.custo")), 2, 0);
    lay->addWidget(uc, 2, 1);
    lay->addWidget(nomeUC, 2, 2);
    lay->addWidget(rotulo(QStringLiteral("Conta")), 3, 0);
    lay->addWidget(conta, 3, 1);
    lay->addWidget(nomeConta, 3, 2);
    lay->addWidget(rotulo(QStringLiteral("Repasse")), 4, 0);
    lay->addWidget(forn, 4, 1);
    lay->addWidget(nomeFor, 4, 2);
    lay->setColumnStretch(2, 1);
    for (QLineEdit* e : {uc, conta, forn}) e->setMaximumWidth(90);

    // Reads the combo box at the moment of each call, so the restrictions and checks below follow
    // the status currently chosen.
    const auto letra = [cbx] { return LetraStatusCheque(cbx->currentIndex()); };
    // The look-ups find what the chosen status may use: active units (above CAIXA for a deposit), and
    // accounts of the group type the entry's sign calls for; a code typed is taken only when it is
    // one of them and Confirmar's own checks pass, as the field is left.
    TDefBusca defUC = BuscaUnidade();
    defUC.Colunas << QStringLiteral("PERMITENEG");
    defUC.Titulos << QStringLiteral("Perm.neg.");
    defUC.Restricao = [letra] {
        return letra() == QLatin1String("P") ? QStringLiteral("Coalesce(INATIVO, 'N') <> 'S' And CODCONTA > 0")
                                             : QStringLiteral("Coalesce(INATIVO, 'N') <> 'S'");
    };
    TDefBusca defConta = BuscaContaPlano();
    defConta.Titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Perm.neg.")};
    defConta.Restricao = [letra] { return QStringLiteral("c.CODCONTA > 0 And g.TIPO = '%1'").arg(TipoContaStatus(letra())); };
    TDefBusca defFor = BuscaFornecedor();
    // Here a typed name is the beginning of the names offered.
    for (TDefBusca* d : {&defUC, &defConta, &defFor}) d->PeloInicio = true;
    // The last argument names the field that comes next: from the unit to the account, then to the
    // supplier if the status enables it, and otherwise to the confirm button.
    TCampoBusca* campoUC = new TCampoBusca(uc, nomeUC, defUC, [conta] { return conta; });
    TCampoBusca* campoConta = new TCampoBusca(conta, nomeConta, defConta, [forn, f = f.get()]() -> QWidget* {
        return forn->isEnabled() ? static_cast<QWidget*>(forn) : static_cast<QWidget*>(f->btnDinamicoConfirmar);
    });
    TCampoBusca* campoFor = new TCampoBusca(forn, nomeFor, defFor, [f = f.get()] { return f->btnDinamicoConfirmar; });
    // A unit or an account depends on the status: none is searched before one is chosen.
    const auto exigeStatus = [cbx, letra] {
        if (!letra().isEmpty()) return true;
        MostraAviso(QStringLiteral("Informe o status!"));
        cbx->setFocus();
        return false;
    };
    // The supplier gets no such condition, because its fields are enabled only once a status that
    // uses them has been chosen.
    campoUC->Pronto = exigeStatus;
    campoConta->Pronto = exigeStatus;
    campoUC->Confere = [letra](int c) { return ConfereUnidadeStatus(letra(), c); };
    campoConta->Confere = [letra](int c) { return ConfereContaStatus(letra(), c); };
    campoFor->Confere = [](int c) { return ConfereFornecedorStatus(c); };

    // The locals are captured by reference, which works because exec runs inside this function and
    // the dialog is destroyed while they still exist.
    connect(cbx, &QComboBox::currentIndexChanged, f.get(), [&, this](int) {
        const QString s = letra();
        // The date can be edited only for "V" and the supplier only for "R". For other statuses
        // the date shown is today's, put back at each change further down.
        data->setEnabled(s == QLatin1String("V"));
        forn->setEnabled(s == QLatin1String("R"));
        nomeFor->setEnabled(s == QLatin1String("R"));
        if (s != QLatin1String("R")) campoFor->Limpa();
        // Unit and account are dropped at every change, because what was valid for the previous
        // status may not be for the new one. This has to come before the proposals below, which
        // would otherwise be wiped.
        campoUC->Limpa();
        campoConta->Limpa();
        data->setText(FmtData(QDate::currentDate()));
        // "D" and "R" propose unit 0. "C" proposes the unit of the last entry found for the cheque
        // on the grid's current row, and leaves the unit blank if there is none.
        if (s == QLatin1String("D") || s == QLatin1String("R")) {
            campoUC->Define(QStringLiteral("0"),
                            ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = 0")).toString().trimmed());
        } else if (s == QLatin1String("C")) {
            const int r = ui->grdCheques->currentRow();
            if (r >= 0 && r < m_cheques.size()) {
                const TChequeLido& c = m_cheques[r];
                if (const auto u = UnidadeUltimoLancamentoCheque(c.NumCheque, c.NumBco, c.NumAgencia))
                    campoUC->Define(QString::number(*u),
                                    ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = ?"), {*u}).toString().trimmed());
            }
        }
    });
    // The list changes its item at every letter typed, so the unit proposed with CAIXA sends the
    // focus on to the account only when the status is taken with Enter.
    InterceptaTeclas(cbx, [&](QKeyEvent* k) {
        if (!TeclaEnter(k) || (letra() != QLatin1String("D") && letra() != QLatin1String("R"))) return false;
        conta->setFocus();
        return true;
    });

    // The default connection would close the dialog on every click. It is removed so that a failed
    // check or a declined question can leave the dialog open with what was typed.
    QObject::disconnect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), &QDialog::accept);
    bool mudou = false;
    connect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), [&] {
        // A code typed and never looked up is checked here as leaving its field would have.
        if (!letra().isEmpty())
            for (TCampoBusca* c : {campoUC, campoConta, campoFor})
                if (!c->ConfirmaDigitado()) return;
        // With no status chosen the typed codes were not looked up, and the record goes to the
        // check with an empty status, which puts the focus back on the list.
        TMudancaStatus m;
        m.Status = letra();
        m.Data = DataDe(data);
        m.CodUC = campoUC->Codigo();
        m.CodConta = campoConta->Codigo();
        m.CodFor = campoFor->Codigo();
        m.Hoje = QDate::currentDate();
        std::optional<QString> falha;
        // An exception raised during the check is treated like a returned message, so both reach
        // the user by the same route.
        try {
            falha = ValidaMudancaStatus(marcados, m);
        } catch (const EOrvalis& e) {
            falha = e.Mensagem();
        }
        if (falha) {
            // The checks name their field; a cheque already in the status sends the user to the grid.
            if (falha->startsWith(QLatin1String("Erro!"))) {
                // This refusal concerns the marks rather than a field, so the dialog closes and
                // the user returns to the grid on the first tab.
                MostraErro(*falha);
                f->reject();
                ui->pgcCheques->setCurrentIndex(0);
                ui->grdCheques->setFocus();
                return;
            }
            MostraAviso(*falha);
            // The focus follows words in the message, and the first match wins: a text with both
            // "unidade" and "conta" goes to the unit. Most fragments lack their first letter so
            // that a capital matches too. Rewording a check can therefore change where the focus
            // lands.
            if (m.Status.isEmpty()) cbx->setFocus();
            else if (falha->contains(QLatin1String("data"))) data->setFocus();
            else if (falha->contains(QLatin1String("nidade"))) uc->setFocus();
            else if (falha->contains(QLatin1String("onta"))) conta->setFocus();
            else if (falha->contains(QLatin1String("ornecedor"))) forn->setFocus();
            return;
        }
        if (!Confirma(QStringLiteral("Deseja alterar para %1 o status de todos os cheques marcados?").arg(cbx->currentText().toUpper())))
            return;
        try {
            AlteraStatusCheques(marcados, m);
            mudou = true;
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        // The dialog closes after a failed write as well. The marked copy may no longer match what
        // is stored, and the grid is read again below before another attempt.
        f->accept();
    });
    cbx->setFocus();
    f->exec();
    // The dialog and its widgets are destroyed before the grid is refilled, so none of its
    // handlers can run during the reload.
    f.reset();
    // The grid shows what is stored now, also after a refusal caused by another workstation.
    if (m_temFiltro) PreencheGrade();
    Q_UNUSED(mudou);
}
