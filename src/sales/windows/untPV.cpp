/*
 * Shows one sales order at a time and runs the operations on it: change, reprint, cancellation,
 * return, warranty claim and export. CarregaPedido reads an order and passes it to Mostra, which
 * clears the screen, fills fields and grids and sets the buttons through AjustaBotoes. Pedido
 * holds the loaded copy that the operations work from, and the caption of btnAlterar tells whether
 * a change is under way. During a change, leaving a field recalculates the totals on the screen,
 * and a second press of the button checks and saves them. The entries at the end let the cashier
 * load and export an order through this same window while it is hidden.
 */
#include "sales/windows/untPV.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EntradasRegistradas.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "sales/pedidos/GarantiaPV.h"
#include "sales/pedidos/LocalizaPedido.h"
#include "sales/EntradasVendas.h"
#include "sales/FormasPermitidas.h"
#include "sales/TotaisVenda.h"
#include "sales/pedidos/AlteracaoPedido.h"
#include "sales/pedidos/Devolucoes.h"
#include "sales/pedidos/ExportacaoPDV.h"
#include "sales/pedidos/RelatorioDevolucoes.h"
#include "sales/windows/DialogosPedido.h"
#include "sales/windows/untDevolveItem.h"
#include "shell/ExportaCadastros.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untLocalizaPV.h"
#include "sales/windows/untTerminalVendas.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untPV.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QColor>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

using namespace orv;
using namespace orv::vendas;

// The open window, or null. The destructor clears it, so testing for null is enough before using
// it.
TfrmPV* frmPV = nullptr;

namespace {

// The variable exists so that the registration runs during static initialisation. The name is also
// the one of the menu action that PreparaPedidoParaCaixa looks for.
const bool registrado = RegistraJanela(QStringLiteral("mamPedidos"), [] { AbreFormulario(frmPV); });

// kMascaraValor, with thousands separators, is for totals and grid prices; kMascaraCampo, without
// them, is for fields the user edits. The percentage keeps four decimals.
const QString kMascaraValor = QStringLiteral("###,###,##0.00");
const QString kMascaraCampo = QStringLiteral("#0.00");
const QString kMascaraPerc = QStringLiteral("#0.0000");
// These captions are also state: Alterando, AjustaBotoes and btnAlterarClick compare the button's
// text with kF6Fechar to know that a change is open. Setting another caption on the button ends
// the change as far as they can tell.
const QString kF6Alterar = QStringLiteral("F6 - Alterar      ");
const QString kF6Fechar = QStringLiteral("F6-Fechar Pedido");

QString Valor(double v) { return FormataFloat(kMascaraValor, v); }

// The field searched also becomes the sort field; a caller that brings its own order clears it
// afterwards, as the order number look-up does. The argument edit is the object name of the field
// that holds the code.
void ConfiguraLookup(TDBZLookUpEdit* l, const QString& tabela, const QString& campo, const QString& codigo, const QString& edit,
                     const QString& titulo, const QStringList& colunas, const QStringList& titulos) {
    l->setTableName(tabela);
    l->setLookUpField(campo);
    l->setListFields(colunas);
    l->setReturnField(codigo);
    l->setSortField(campo);
    l->setEditName(edit);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
}

// The item returned has no owner until setItem hands it to a table, which then deletes it.
QTableWidgetItem* Celula(const QString& t, bool direita = false) {
    auto* i = new QTableWidgetItem(t);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The column count comes first, because labels and widths apply only to columns that already
// exist.
void Titulos(QTableWidget* g, const QStringList& t, const QVector<int>& larguras) {
    g->setColumnCount(int(t.size()));
    g->setHorizontalHeaderLabels(t);
    g->verticalHeader()->hide();
    for (int i = 0; i < larguras.size(); ++i) g->setColumnWidth(i, larguras[i]);
}

// Letters typed in the warranty memos go in upper case.
class TFiltroMaiusculas : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t.isEmpty() || t.toUpper() == t) return false;
        // The replacement passes through this filter again, but its text already equals its
        // upper-case form and is let through, which ends the recursion. sendEvent returns only
        // after delivery, so an event on the stack is enough.
        QKeyEvent maiuscula(QEvent::KeyPress, k->key(), k->modifiers(), t.toUpper());
        QCoreApplication::sendEvent(o, &maiuscula);
        return true;
    }
};

}  // namespace

TfrmPV::TfrmPV(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmPV) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPV"));
    // Keeps the widget a window of its own even when it is given a parent.
    setWindowFlag(Qt::Window);
    ui->lblEntrega->clear();

    // The column order of each grid is repeated in the code that fills it: 11 texts in
    // MostraProdutos, 8 in MostraServicos, 5 in MostraFluxo and in CarregaAplicacoes. Columns have
    // to be changed in both places.
    Titulos(ui->grdProdutos,
            {QStringLiteral("Ref.Interna"), QStringLiteral("Cod.Fabr."), QStringLiteral("Descrição Produto"), QStringLiteral("Fabricante"),
             QStringLiteral("Pre Bruto"), QStringLiteral("Desc"), QStringLiteral("Preço Liq."), QStringLiteral("Qtde."),
             QStringLiteral("Total"), QStringLiteral("Desc.Geral"), QStringLiteral("Local")},
            {70, 90, 200, 90, 70, 50, 70, 50, 75, 70, 55});
    Titulos(ui->grdAplicacoes,
            {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Ano Inicial"), QStringLiteral("Ano Final"),
             QStringLiteral("Complemento")},
            {70, 220, 80, 80, 300});
    Titulos(ui->grdServicos,
            {QStringLiteral("Item"), QStringLiteral("Aplicadores"), QStringLiteral("Serviço"), QStringLiteral("Quant."),
             QStringLiteral("Desconto"), QStringLiteral("Valor"), QStringLiteral("Venc. Data"), QStringLiteral("Venc. Km")},
            {50, 180, 300, 60, 70, 80, 90, 80});
    Titulos(ui->grdFluxo,
            {QStringLiteral("Usuário"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Fase"), QStringLiteral("Finalização")},
            {100, 90, 80, 200, 300});
    Titulos(ui->grdAgrupamento, {QStringLiteral("Parcela"), QStringLiteral("Agrupamento"), QStringLiteral("Valor")}, {60, 110, 80});
    Titulos(ui->grdDevolucoesInfo, {QStringLiteral("Pedido"), QStringLiteral("Data dev."), QStringLiteral("Valor")}, {60, 110, 80});

    // Digits only, with the empty text accepted, since a code field may be left blank.
    const auto digitos = [](QLineEdit* e) { e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e)); };
    for (QLineEdit* e : {ui->mseCodCli, ui->mseCodFinal, ui->mseCodCondPag, ui->mseCodVen, ui->mseIndicador}) digitos(e);
    for (QLineEdit* e : {ui->edtPercDesconto, ui->edtVlrDesconto, ui->edtFrete, ui->edtDespAce, ui->edtGarQtde})
        ConectaFiltroNumero(e, kMascaraCampo, true);
    auto* maiusculas = new TFiltroMaiusculas(this);
    ui->memGarDefeito->installEventFilter(maiusculas);
    ui->memGarObs->installEventFilter(maiusculas);
    ConfiguraLookups();

    // Qt calls the filter installed last first, so for the warranty memos this window sees a key
    // before the upper-case filter does, and lets the letters through to it.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(ui->btnLocalizar, &QPushButton::clicked, this, [this] { btnLocalizarClick(); });
    connect(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(ui->btnDevolver, &QPushButton::clicked, this, [this] { btnDevolverClick(); });
    connect(ui->btnGarantia, &QPushButton::clicked, this, [this] { btnGarantiaClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(ui->btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(ui->btnDevolucoes, &QPushButton::clicked, this, [this] { btnDevolucoesClick(); });
    connect(ui->btnExportarECF, &QPushButton::clicked, this, [this] { btnExportarECFClick(); });
    connect(ui->btnExportarNFe, &QPushButton::clicked, this, [this] { btnExportarNFeClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(ui->btnListagem, &QPushButton::clicked, this, [this] { btnListagemClick(); });
    connect(ui->btnSair, &QPushButton::clicked, this, [this] { close(); });
    connect(ui->btnAnterior, &QPushButton::clicked, this, [this] { Anterior(); });
    connect(ui->btnProximo, &QPushButton::clicked, this, [this] { Proximo(); });
    connect(ui->btnUltimo, &QPushButton::clicked, this, [this] { Ultimo(); });
    connect(ui->btnSeparacaoIncorreta, &QPushButton::clicked, this, [this] { btnSeparacaoIncorretaClick(); });
    connect(ui->btnPedidoIncorreto, &QPushButton::clicked, this, [this] { btnPedidoIncorretoClick(); });
    connect(ui->grdProdutos, &QTableWidget::currentCellChanged, this, [this] { MudouLinhaProduto(); });
    connect(ui->pgcPV, &QTabWidget::currentChanged, this, [this] { AtualizaDicaF9(); });
    // editingFinished comes on Enter and on loss of focus, so these handlers also run while an
    // order is merely being viewed; each of them returns at once unless Alterando is true.
    connect(ui->mseCodCondPag, &QLineEdit::editingFinished, this, [this] { SaiCondicao(); });
    // The flag tells which of the two linked fields was left, the percentage (true) or the amount
    // (false).
    connect(ui->edtPercDesconto, &QLineEdit::editingFinished, this, [this] { SaiDescontoGeral(true); });
    connect(ui->edtVlrDesconto, &QLineEdit::editingFinished, this, [this] { SaiDescontoGeral(false); });
    connect(ui->edtFrete, &QLineEdit::editingFinished, this, [this] { SaiValorTotal(ui->edtFrete, ui->lblTotValorFrete); });
    connect(ui->edtDespAce, &QLineEdit::editingFinished, this, [this] { SaiValorTotal(ui->edtDespAce, ui->lblTotDespAce); });
    LimpaTela();
}

TfrmPV::~TfrmPV() {
    // Clears the global only when it points to this instance, so that destroying another one does
    // not lose the open window.
    if (frmPV == this) frmPV = nullptr;
    delete ui;
}

void TfrmPV::ConfiguraLookups() {
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Clientes"),
                    {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI"), QStringLiteral("INATIVO")},
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    // Compares the text typed with the name and the trade name. The columns selected follow the
    // four list fields above, including INATIVO, which has no title of its own.
    ui->dbleNomeCli->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        if (metodo == QLatin1String("DoLookUp"))
            linhas = {QStringLiteral("Select CODCLI, NOMECLI, NOMEFANTCLI, INATIVO from CLIENTES"),
                      QStringLiteral(" where NOMECLI like :StrParam or NOMEFANTCLI like :StrParam"), QStringLiteral(" order by NOMECLI")};
    };
    ConfiguraLookup(ui->dbleNomeIndicador, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseIndicador"), QStringLiteral("NOMECLI"),
                    {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")},
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeIndicador->setFilterOption(TDBZLookUpEdit::foBetween);
    ConfiguraLookup(ui->dbleDesFinal, QStringLiteral("FINALIZADORAS"), QStringLiteral("DESFINAL"), QStringLiteral("CODFINAL"),
                    QStringLiteral("mseCodFinal"), QStringLiteral("Finalizadora"), {QStringLiteral("CODFINAL"), QStringLiteral("DESFINAL")},
                    {QStringLiteral("Código"), QStringLiteral("Finalizadora")});
    ConfiguraLookup(ui->dbleDesCondPag, QStringLiteral("CONDPAG"), QStringLiteral("DESCONDPAG"), QStringLiteral("CODCONDPAG"),
                    QStringLiteral("mseCodCondPag"), QStringLiteral("Condição de pagamento"),
                    {QStringLiteral("CODCONDPAG"), QStringLiteral("DESCONDPAG")}, {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // While changing, the payment forms and conditions offered are those the sale's rule allows for
    // the customer and the payment form shown; viewing an order looks its own up as they are.
    ui->dbleDesFinal->OnSendQuery = [this](TDBZLookUpEdit* l, const QString& metodo, QStringList& linhas, QString&) {
        // Parameters left by an earlier search during a change are dropped first, because the
        // look-up's own query, used while viewing, has no pCodCli.
        l->Params.clear();
        if (!Alterando()) return;
        l->Params = {{QStringLiteral("pCodCli"), ui->mseCodCli->text().trimmed().toInt()}};
        const QString filtro = CondicaoFinalizadoraCliente(QStringLiteral("F"), QStringLiteral(":pCodCli"));
        // Both the search by text and the one by code carry the filter, so a code typed by hand is
        // held to the same rule as one chosen from the list.
        linhas = metodo == QLatin1String("DoLookUp")
                     ? QStringList{QStringLiteral("Select F.CODFINAL, F.DESFINAL From FINALIZADORAS F Where F.DESFINAL like :StrParam And ") +
                                   filtro + QStringLiteral(" Order By F.DESFINAL")}
                     : QStringList{QStringLiteral("Select F.CODFINAL, F.DESFINAL From FINALIZADORAS F Where F.CODFINAL = :StrParam And ") +
                                   filtro};
    };
    ui->dbleDesCondPag->OnSendQuery = [this](TDBZLookUpEdit* l, const QString& metodo, QStringList& linhas, QString&) {
        l->Params.clear();
        if (!Alterando()) return;
        // The payment form is read at the moment of the search, so the conditions offered follow a
        // form changed just before.
        l->Params = {{QStringLiteral("pCodFinal"), ui->mseCodFinal->text().trimmed().toInt()}};
        const QString filtro = CondicaoCondPagFinalizadora(QStringLiteral("C"), QStringLiteral(":pCodFinal"));
        linhas = metodo == QLatin1String("DoLookUp")
                     ? QStringList{QStringLiteral("Select C.CODCONDPAG, C.DESCONDPAG From CONDPAG C Where C.DESCONDPAG like :StrParam And ") +
                                   filtro + QStringLiteral(" Order By C.DESCONDPAG")}
                     : QStringList{QStringLiteral("Select C.CODCONDPAG, C.DESCONDPAG From CONDPAG C Where C.CODCONDPAG = :StrParam And ") +
                                   filtro};
    };
    // A condition chosen from the list becomes the one in force, and the lines take its rate.
    ui->dbleDesCondPag->OnSelect = [this](TDBZLookUpEdit*, const QString& metodo, QString&, QString& codigo) {
        // Only a choice from the list that differs from the condition in force goes on. A code
        // typed in the field is dealt with by SaiCondicao when the field is left.
        if (metodo != QLatin1String("DoLookUp") || !Alterando() || codigo.trimmed().toInt() == CodCondPagVigente) return;
        CodCondPagVigente = codigo.trimmed().toInt();
        // The code must be in the field before the next call, since AplicaTaxaCondicao reads it
        // from there.
        ui->mseCodCondPag->setText(codigo.trimmed());
        AplicaTaxaCondicao(true);
        // Remembered so that SaiCondicao can return to this rate after another condition has been
        // tried.
        m_taxaVigente = TaxaCondicao;
        CalculaTotaisPV();
        RateiaDescontoGeral();
    };
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("CODVEN"), QStringLiteral("NOMEVEN")},
                    {QStringLiteral("Código"), QStringLiteral("Vendedor")});

    // The order field looks itself up: by the number typed, or every order of the customer typed.
    TDBZLookUpEdit* p = ui->dbleCodPed;
    // The field names itself as its own code field, since an order has a number and no name.
    ConfiguraLookup(p, QStringLiteral("PEDIDOS"), QStringLiteral("CODPED"), QStringLiteral("CODPED"), QStringLiteral("dbleCodPed"),
                    QStringLiteral("Pedidos"), {QStringLiteral("CODPED"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("VALOR")},
                    {QStringLiteral("PV"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Valor")});
    // Undoes the sort field that ConfiguraLookup has just set, as the queries below bring their
    // own order.
    p->setSortField(QString());
    p->setDisplayFormats({QString(), QString(), QString(), QStringLiteral("######0.00")});
    // Asks only when neither a customer nor a number narrows the list. A field holding nothing but
    // percent signs counts as blank.
    p->OnStart = [this](TDBZLookUpEdit*, const QString& metodo, bool& executa) {
        if (metodo == QLatin1String("DoLookUp") && ui->mseCodCli->text().trimmed().isEmpty() &&
            ui->dbleCodPed->text().remove(QLatin1Char('%')).trimmed().isEmpty())
            executa = Confirma(QStringLiteral("Deseja trazer todos os pedidos?"));
    };
    p->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        const QString base = QStringLiteral("Select a.CODPED, a.DATA, a.HORA, "
                                            "(Coalesce(a.TOTALPED, 0) + Coalesce(a.VALDESPACE, 0) + Coalesce(a.VALFRETE, 0)) As VALOR "
                                            "from PEDIDOS a");
        // The list search takes the number from the field itself, the other methods from valor.
        // Percent signs are removed because the number is compared by equality.
        QString numero = metodo == QLatin1String("DoLookUp") ? ui->dbleCodPed->text() : valor;
        numero = numero.remove(QLatin1Char('%')).trimmed();
        const QString cliente = ui->mseCodCli->text().trimmed();
        // A number wins over the customer; OnSelect then checks that the order belongs to the
        // customer typed. In both cases valor is replaced by what the query compares with
        // :StrParam.
        if (!numero.isEmpty()) {
            linhas = {base, QStringLiteral(" where a.CODPED = :StrParam")};
            valor = numero;
        } else if (!cliente.isEmpty()) {
            linhas = {base, QStringLiteral(" where a.CODCLI = :StrParam"), QStringLiteral(" order by a.CODPED desc")};
            valor = cliente;
        } else {
            linhas = {base, QStringLiteral(" order by a.CODPED desc")};
        }
    };
    p->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString& nome, QString& codigo) {
        const int numero = codigo.toInt();
        // The number to put back if the choice is refused: the order on the screen, or blank when
        // there is none.
        const QString anterior = Carregado ? QString::number(Pedido.CodPed) : QString();
        // With a customer typed, an order of someone else is not his.
        const QString cliente = ui->mseCodCli->text().trimmed();
        if (!cliente.isEmpty() && ui->mseCodCli->isEnabled() &&
            ValorSQL(QStringLiteral("Select CodCli From Pedidos Where CodPed = ?"), {numero}).toString() != cliente) {
            MostraInformacao(QStringLiteral("Registro não encontrado!"));
            nome = anterior;
            // Done from the event loop, once this handler and the look-up's own treatment of the
            // selection have finished, so that the old number is the text that stays.
            QTimer::singleShot(0, this, [this, anterior] { ui->dbleCodPed->setText(anterior); });
            return;
        }
        // A failed load leaves the earlier order on the screen, so the field has to go back to its
        // number too.
        if (!CarregaPedido(numero)) {
            nome = anterior;
            QTimer::singleShot(0, this, [this, anterior] { ui->dbleCodPed->setText(anterior); });
        }
    };
}

// Tells whether the user holds right pe, from 1 to 12, by the tag of the widget that stands for
// it. Position 0 is empty so that the number is the index: Direito(8) looks at btnLocalizar. A
// widget that is not found counts as a denied right.
bool TfrmPV::Direito(int pe) const {
    static const char* nomes[] = {nullptr, "btnAlterar", "btnImprimir", "mkrDescontoMaximo", "btnCancelar", "lblF8",
                                  "mkrLiberaCredito", "edtPercDesconto", "btnLocalizar", "btnDevolver", "mkrPVRecebido",
                                  "btnExportarECF", "btnExportarNFe"};
    if (pe < 1 || pe > 12) return false;
    const QObject* o = findChild<QObject*>(QLatin1String(nomes[pe]));
    return o && Tag(o) != kTagNegado;
}

void TfrmPV::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Rights and settings are read at the first showing only; a window hidden and shown again
    // keeps them.
    if (m_mostrado) return;
    m_mostrado = true;
    try {
        // The order of this list has to match the names in Direito, where the position is the
        // number of the right.
        AplicaPermissoes(42, this,
                         {ui->btnAlterar, ui->btnImprimir, ui->mkrDescontoMaximo, ui->btnCancelar, ui->lblF8, ui->mkrLiberaCredito,
                          ui->edtPercDesconto, ui->btnLocalizar, ui->btnDevolver, ui->mkrPVRecebido, ui->btnExportarECF,
                          ui->btnExportarNFe});
        ui->lblF8->setVisible(Direito(5));
        ui->lblF8->setEnabled(false);
        m_direitoGarantia = TemAcesso(176, QStringLiteral("PE6"));
        ui->pgcPV->setCurrentIndex(0);
        const TConfig& c = cdsConfig();
        ReimpressaoLiberada = c.Texto(QStringLiteral("REIMPRESSAOPV")) == QLatin1String("S");
        TipoPV = c.Texto(QStringLiteral("TIPOPV"));
        // At least one copy is printed: a stored 0 becomes 1.
        NumViasPV = std::max(1, c.Inteiro(QStringLiteral("NVIASPV"), 1));
        m_senhaDescontoGeral = c.Texto(QStringLiteral("SENHADESCONTOGERAL")) == QLatin1String("S");
        // A maximum that cannot be read as a number becomes 0.
        if (!TentaLerValor(c.Texto(QStringLiteral("DESCONTOGERALMAX")), m_descontoGeralMax)) m_descontoGeralMax = 0;
        // Comes after the rights and settings above, because the state of the buttons is worked
        // out from them.
        AjustaBotoes(false);
        MaiorPV = vendas::MaiorPV();
        if (MaiorPV == 0) MostraErro(QStringLiteral("Ainda não foi fechado nenhum pedido!"));
    } catch (const EOrvalis& ex) {
        MostraErro(ex.Mensagem());
    }
}

void TfrmPV::closeEvent(QCloseEvent* e) {
    // Clearing first also closes a change left open, without saving it.
    btnLimparClick();
    QWidget::closeEvent(e);
}

// ---- Clearing and enabling --------------------------------------------------------------------------

void TfrmPV::LimpaTela() {
    // Empties the screen and the loaded copy, but leaves Carregado alone; btnLimparClick and
    // Mostra set it afterwards. Editors whose names start with qt_ are Qt's own inner parts and
    // are skipped.
    for (QLineEdit* l : findChildren<QLineEdit*>())
        if (!l->objectName().startsWith(QLatin1String("qt_"))) l->clear();
    ui->memGarDefeito->clear();
    ui->memGarObs->clear();
    for (QLabel* l : ui->pnlTotais->findChildren<QLabel*>()) l->setEnabled(false);
    ui->edtExportado->hide();
    ui->lblCancelado->hide();
    ui->lblRecebido->hide();
    ui->lblEntrega->clear();
    ui->lblF8->setEnabled(false);
    // From here on the operations see an order with no lines and default values, so whatever is
    // needed from the old one must be copied before the call.
    Pedido = TPedidoCarregado();
    for (QTableWidget* g : {ui->grdProdutos, ui->grdAplicacoes, ui->grdServicos, ui->grdFluxo}) g->setRowCount(0);
    // The discount fields show a zero instead of staying blank, so this has to follow the loop
    // that clears the line edits.
    ui->edtPercDesconto->setText(QStringLiteral("0,0000"));
    ui->edtVlrDesconto->setText(QStringLiteral("0,00"));
    for (QLabel* l : {ui->lblTotValorBruto, ui->lblTotValorDesconto, ui->lblTotValorFrete, ui->lblTotDespAce, ui->lblTotDescCaixa,
                      ui->lblTotDescAgrupamento, ui->lblTotDescContaReceber, ui->lblTotValorLiquido})
        l->setText(QStringLiteral("0,00"));
    ui->pnlGarantia->hide();
    // The tab of the phases stays out of sight until Mostra finds phases in the order.
    ui->pgcPV->setTabVisible(2, false);
    ui->lblTotalProdutos->hide();
    ui->lblF9->hide();
    ui->lblF10->hide();
    ui->lblF11->hide();
    ui->pnlDevolvido->hide();
    ui->gbVeiculo->setEnabled(true);
    ValorBruto = TotalServicos = TotalDescontos = TaxaCondicao = 0;
    CodCliCarregado = CodCondPagVigente = 0;
    MotivoCanc.clear();
    DocGrupo.clear();
    m_devolucoes = false;
}

// Gathers the state of the window into a TEstadoPV, lets vendas::AjustaBotoes decide and applies
// the answer to the widgets. Part of the state is read from labels and captions, so these must be
// up to date before the call.
void TfrmPV::AjustaBotoes(bool carregado) {
    TEstadoPV e;
    e.Carregado = carregado;
    e.Alterando = ui->btnAlterar->text() == kF6Fechar;
    // isHidden looks at the label's own flag. isVisible would be false for as long as the window
    // itself is not shown, and the state would come out wrong.
    e.RecebidoVisivel = !ui->lblRecebido->isHidden();
    // Whether the order is grouped is read from the text that VerificaRecebimento wrote in the
    // label.
    e.Agrupado = e.RecebidoVisivel && ui->lblRecebido->text().contains(QLatin1String("AGRUPAMENTO"));
    e.Cancelado = !ui->lblCancelado->isHidden();
    e.IndicadorBloqueado = Pedido.IndicadorBloqueado;
    e.ReimpressaoLiberada = ReimpressaoLiberada;
    e.DireitoGarantia = m_direitoGarantia;
    for (int i = 1; i <= 12; ++i) e.PE[i] = Direito(i);
    const TBotoesPV b = vendas::AjustaBotoes(e);

    ui->pnlDevolvido->setVisible(b.Devolvido);
    ui->edtPercDesconto->setEnabled(b.DescontoGeral);
    ui->edtVlrDesconto->setEnabled(b.DescontoGeral);
    ui->lblDesconto->setEnabled(b.DescontoGeral);
    ui->btnLimpar->setEnabled(b.Limpar);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodFinal, ui->dbleDesFinal, ui->lblFinalizadora, ui->mseCodCondPag,
                                                      ui->dbleDesCondPag, ui->lblCondPag, ui->edtFrete, ui->lblFrete, ui->edtDespAce,
                                                      ui->lblDespAce, ui->edtObsImpressao, ui->lblObsImpressao})
        w->setEnabled(b.Pagamento);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodCli, ui->dbleNomeCli, ui->lblCliente, ui->dbleCodPed, ui->lblPedido})
        w->setEnabled(b.ClientePedido);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseIndicador, ui->dbleNomeIndicador, ui->lblIndicador, ui->edtObservacao,
                                                      ui->lblObservacao})
        w->setEnabled(b.Indicador);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->mseCodVen, ui->dbleNomeVen, ui->lblVendedor}) w->setEnabled(b.Vendedor);
    ui->btnAlterar->setEnabled(b.Alterar);
    ui->btnDevolucoes->setEnabled(b.Devolucoes);
    // An order without lines (m_devolucoes, set by Mostra) has nothing to return or claim,
    // whatever the rule answers.
    ui->btnDevolver->setEnabled(b.Devolver && !m_devolucoes);
    ui->btnGarantia->setEnabled(b.Garantia && !m_devolucoes);
    ui->btnCancelar->setEnabled(b.Cancelar);
    ui->btnLocalizar->setEnabled(b.Localizar);
    // The listing does not depend on the order shown, only on the same right as the search.
    ui->btnListagem->setEnabled(Direito(8));
    ui->btnImprimir->setEnabled(b.Imprimir);
    ui->btnAnterior->setEnabled(b.Navegar);
    ui->btnProximo->setEnabled(b.Navegar);
    ui->btnUltimo->setEnabled(b.Ultimo && Direito(8));
    ui->lblF10->setVisible(b.MotivoVisivel);
    ui->lblF11->setVisible(b.AgrupamentoVisivel);
    ui->btnExportarECF->setEnabled(b.ExportarECF);
    ui->btnExportarNFe->setEnabled(b.ExportarNFe);
    // While the cashier drives the window it is hidden, so the focus is left where the user has
    // it.
    if (ChamadoPeloCaixa) return;
    auto focavel = [](QWidget* w) { return w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus; };
    // The customer comes first; when that field is locked, the payment form takes the focus if it
    // can.
    if (focavel(ui->mseCodCli)) ui->mseCodCli->setFocus();
    else if (focavel(ui->mseCodFinal)) ui->mseCodFinal->setFocus();
}

void TfrmPV::btnLimparClick() {
    // The caption is tested and restored before LimpaTela, which empties the order number this
    // condition reads.
    if (!ui->dbleCodPed->text().trimmed().isEmpty()) ui->btnAlterar->setText(kF6Alterar);
    LimpaTela();
    Carregado = false;
    AjustaBotoes(false);
}

// ---- Loading ------------------------------------------------------------------------------------------

int TfrmPV::NumeroMostrado() const { return Carregado ? Pedido.CodPed : ui->dbleCodPed->text().trimmed().toInt(); }

// Loads the number typed in the field; a text that is not a number becomes 0.
bool TfrmPV::CarregaPedido() { return CarregaPedido(ui->dbleCodPed->text().trimmed().toInt()); }

bool TfrmPV::CarregaPedido(int codPed) {
    // Marks the load in progress for SaiDescontoGeral, which passes the flag on to the discount
    // rule.
    Carregando = true;
    // The order is read into a local copy first, so a failed read leaves the previous order on the
    // screen untouched.
    TPedidoCarregado p;
    try {
        p = vendas::CarregaPedido(codPed);
    } catch (const EOrvalis& e) {
        Carregando = false;
        MostraErro(QStringLiteral("Erro ao carregar pedido!\r\n") + e.Mensagem());
        return false;
    }
    Mostra(p);
    Carregando = false;
    return true;
}

void TfrmPV::Mostra(const TPedidoCarregado& p) {
    // This resets Pedido, so p must not be a reference to that member: it would be emptied before
    // being copied back.
    LimpaTela();
    Pedido = p;
    CodCondPagVigente = p.CodCondPag;
    TotalServicos = p.TotalServicos;
    TotalDescontos = p.TotalDescontos;
    CodCliCarregado = p.CodCli;
    MotivoCanc = p.MotivoCanc;
    TaxaCondicao = p.TaxaCondicao;
    ValorBruto = p.ValorBruto;
    DocGrupo = p.Recebimento.DocGrupo;
    ui->lblCancelado->setVisible(p.Cancelado);
    // A code of 0 means none and is shown as blank; the payment form, seller, vehicle and
    // indicator below do the same.
    ui->mseCodCondPag->setText(p.CodCondPag ? QString::number(p.CodCondPag) : QString());
    ui->dbleDesCondPag->setText(p.DesCondPag);
    ui->mseCodCli->setText(QString::number(p.CodCli));
    ui->dbleNomeCli->setText(p.NomeCli);
    ui->mseCodFinal->setText(p.CodFinal ? QString::number(p.CodFinal) : QString());
    ui->dbleDesFinal->setText(p.DesFinal);
    ui->edtPercDesconto->setText(FormataFloat(kMascaraPerc, p.Desconto));
    ui->mseData->setText(p.Data.toString(kFormatoData));
    ui->edtFrete->setText(FormataFloat(kMascaraCampo, p.ValFrete));
    ui->edtDespAce->setText(FormataFloat(kMascaraCampo, p.ValDespAce));
    ui->lblTotValorFrete->setText(Valor(p.ValFrete));
    ui->lblTotDespAce->setText(Valor(p.ValDespAce));
    ui->edtObservacao->setText(p.Observacao);
    ui->edtObsImpressao->setText(p.ObsImpressao);
    ui->lblTotDescCaixa->setText(Valor(p.VlrDescTr));
    ui->lblTotDescContaReceber->setText(Valor(p.VlrDescFin));
    ui->lblTotDescAgrupamento->setText(Valor(p.VlrDescAgrup));
    ui->mseCodVen->setText(p.CodVen ? QString::number(p.CodVen) : QString());
    ui->dbleNomeVen->setText(p.NomeVen);
    ui->edtCodVeiculo->setText(p.CodVeiculo ? QString::number(p.CodVeiculo) : QString());
    ui->dbleCodPed->setText(QString::number(p.CodPed));
    ui->mseIndicador->setText(p.Indicador ? QString::number(p.Indicador) : QString());
    ui->dbleNomeIndicador->setText(p.NomeIndicador);
    ui->edtDescItens->setText(Valor(p.VlrDescItens));
    ui->edtOrcamento->setText(p.Orcamento);
    ui->edtExportado->setText(p.Exportado);
    ui->edtExportado->setVisible(!p.Exportado.isEmpty());
    ui->edtCodPedEcf->setText(p.CodPedEcf ? QString::number(p.CodPedEcf) : QString());
    ui->edtNumeroNota->setText(p.NumeroNota);
    ui->lblEntrega->setText(p.Entrega);
    // Needs the customer and the order number already in their fields, as it reads them from
    // there, and has to run before AjustaBotoes, which reads the label it fills.
    VerificaRecebimento();

    MostraProdutos();
    ui->lblTotalProdutos->setText(QStringLiteral("Total de produtos : ") + Valor(p.SomaLinhas));
    ui->lblTotalProdutos->show();
    CarregaAplicacoes();
    // The vehicle is optional; without one its fields stay as LimpaTela left them.
    if (p.Veiculo) {
        const TVeiculoPV& v = *p.Veiculo;
        ui->edtPlaca->setText(v.Placa);
        ui->edtRenavam->setText(v.Renavam);
        ui->edtChassi->setText(v.Chassi);
        ui->edtMotor->setText(v.Motor);
        ui->edtModelo->setText(v.DesMod);
        ui->edtAnoFabr->setText(v.AnoFabr ? QString::number(v.AnoFabr) : QString());
        ui->edtAnoModelo->setText(v.AnoModelo ? QString::number(v.AnoModelo) : QString());
        ui->edtDataEntrada->setText(v.DataEntrada.toString(kFormatoData));
        ui->edtHoraEntrada->setText(v.HoraEntrada);
        ui->edtDataSaida->setText(v.DataSaida.toString(kFormatoData));
        ui->edtHoraSaida->setText(v.HoraSaida);
        ui->edtKm->setText(v.Km ? QString::number(v.Km) : QString());
    }
    MostraServicos();

    ui->lblTotValorBruto->setText(Valor(p.ValorBruto));
    ui->lblTotValorDesconto->setText(Valor(p.ValorDesconto));
    ui->edtVlrDesconto->setText(FormataFloat(kMascaraCampo, p.ValorDesconto));
    ui->lblTotValorLiquido->setText(Valor(p.ValorLiquido));

    if (ui->lblF8->isVisible() || Direito(5)) ui->lblF8->setEnabled(true);
    Carregado = true;
    // Set before AjustaBotoes, which uses it to turn off the return and the warranty.
    m_devolucoes = p.SemLinhas;
    AjustaBotoes(true);
    // Placed after AjustaBotoes because that call also sets this panel; the value loaded with the
    // order has the last word.
    ui->pnlDevolvido->setVisible(p.DevolvidoNaTotalidade);

    ui->lblSubstituicao->clear();
    if (p.UsaFluxo) {
        ui->lblFaseAtual->setText(QStringLiteral("Fase atual : ") + p.FaseAtual);
        ui->lblSeparador->setText(QStringLiteral("Separador :") + (p.Separador.isEmpty() ? QString() : QStringLiteral(" ") + p.Separador));
        ui->lblDataHoraFase->setText(QStringLiteral("Data/hora : ") + p.DataHoraFase);
        ui->lblSubstituicao->setText(p.NotaSubstituicao);
        MostraFluxo();
        ui->btnSeparacaoIncorreta->setVisible(p.BotoesIncorreto);
        ui->btnPedidoIncorreto->setVisible(p.BotoesIncorreto);
    }
    // Index 2 is the tab of the phases, shown only when the order has some.
    ui->pgcPV->setTabVisible(2, !p.Fluxo.isEmpty());
    for (QLabel* l : ui->pnlTotais->findChildren<QLabel*>()) l->setEnabled(true);
    ui->pgcPV->setCurrentIndex(0);
    ui->lblF9->hide();
    if (!p.Produtos.isEmpty()) {
        ui->grdProdutos->setCurrentCell(0, 0);
        // Called directly because no signal comes when cell 0,0 is already the current one, and
        // the warranty notice and the applications still have to match the new order.
        MudouLinhaProduto();
    }
}

void TfrmPV::MostraProdutos() {
    QTableWidget* g = ui->grdProdutos;
    // With signals blocked, rebuilding the grid does not run MudouLinhaProduto and its query.
    // Callers therefore put the current row back themselves.
    const QSignalBlocker bloqueio(g);
    g->setRowCount(int(Pedido.Produtos.size()));
    for (int i = 0; i < Pedido.Produtos.size(); ++i) {
        const TLinhaProdutoPV& l = Pedido.Produtos[i];
        const QString t[] = {l.ReferenciaInterna, l.CodProFabr, l.DescDescPro, l.DesFabr,
                             FormataFloat(kMascaraValor, l.PreVenda), FormataFloat(kMascaraCampo, l.Desconto),
                             FormataFloat(kMascaraValor, l.PreLiq), FormataFloat(kMascaraCampo, l.Qtd),
                             FormataFloat(kMascaraValor, l.TotalItem), FormataFloat(kMascaraValor, l.DescontoGeral), l.Local};
        for (int j = 0; j < 11; ++j) {
            // Columns 4 to 9 hold prices, discounts, quantity and totals and are aligned to the
            // right.
            QTableWidgetItem* c = Celula(t[j], j >= 4 && j <= 9);
            // Lines under warranty stand out in maroon.
            if (l.QtdGarantia > 0) c->setForeground(QColor(128, 0, 0));
            g->setItem(i, j, c);
        }
    }
}

void TfrmPV::MostraServicos() {
    QTableWidget* g = ui->grdServicos;
    g->setRowCount(int(Pedido.Servicos.size()));
    for (int i = 0; i < Pedido.Servicos.size(); ++i) {
        const TLinhaServicoPV& s = Pedido.Servicos[i];
        // The texts follow the column order set in the constructor; a due mileage of 0 is left
        // blank.
        const QString t[] = {QString::number(s.Item), s.Aplicadores, s.DesServico, FormataFloat(kMascaraCampo, s.Qtd),
                             FormataFloat(kMascaraCampo, s.Desconto), FormataFloat(kMascaraValor, s.Valor),
                             s.VencData.toString(kFormatoData), s.VencKm ? QString::number(s.VencKm) : QString()};
        for (int j = 0; j < 8; ++j) g->setItem(i, j, Celula(t[j], j >= 3 && j <= 5));
    }
    // Goes to the first service after each fill, so RecalculaTotaisPV has to save the row before
    // and restore it after.
    if (!Pedido.Servicos.isEmpty()) g->setCurrentCell(0, 0);
}

void TfrmPV::MostraFluxo() {
    QTableWidget* g = ui->grdFluxo;
    g->setRowCount(int(Pedido.Fluxo.size()));
    for (int i = 0; i < Pedido.Fluxo.size(); ++i) {
        const TFasePV& f = Pedido.Fluxo[i];
        const QString t[] = {f.Usuario, f.Data.toString(kFormatoData), f.Hora.toString(QStringLiteral("HH:mm")), f.Fase, f.Finalizacao};
        for (int j = 0; j < 5; ++j) g->setItem(i, j, Celula(t[j]));
    }
}

// Finds out how the order was received and stores the answer in Pedido, in DocGrupo and in the
// label. It is repeated when a change opens and again just before it is saved, because the
// situation may have changed since the order was loaded.
void TfrmPV::VerificaRecebimento() {
    const TRecebimentoPV r = vendas::VerificaRecebimento(ui->mseCodCli->text().trimmed().toInt(), NumeroMostrado());
    Pedido.Recebimento = r;
    DocGrupo = r.DocGrupo;
    ui->lblRecebido->setText(r.Marca);
    QFont f = ui->lblRecebido->font();
    f.setPointSize(r.TamanhoFonte);
    ui->lblRecebido->setFont(f);
    ui->lblRecebido->setVisible(r.Visivel());
}

// True means the operation may go on. A No to the question clears the screen, so after a false the
// caller must stop using Pedido.
bool TfrmPV::VerificaCaixaAberto() {
    try {
        if (!RecebidoEmCaixaAberto(ui->mseCodCli->text().trimmed().toInt(), NumeroMostrado())) return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (Confirma(QStringLiteral("Documento recebido em caixa não fechado! Confirma?"))) return true;
    btnLimparClick();
    return false;
}

double TfrmPV::QtdItemPedido(int codPed, int codPro) const { return vendas::QtdItemPedido(codPed, codPro); }

void TfrmPV::CarregaAplicacoes() {
    QTableWidget* g = ui->grdAplicacoes;
    g->setRowCount(0);
    const int r = ui->grdProdutos->currentRow();
    // The grid answers -1 when it has no current row, as with an order that has no products.
    if (r < 0 || r >= Pedido.Produtos.size()) return;
    try {
        // The five columns are selected in the order of the grid, which takes them by position.
        TLeituraSQL l(QStringLiteral("Select a.CodMod, b.DesMod, a.AnoIni, a.AnoFin, a.Complemento From Aplicacoes a "
                                     "Inner Join Modelos b On b.CodMod = a.CodMod Where a.CodPro = ? Order by b.DesMod"),
                      {Pedido.Produtos[r].CodPro});
        while (l.Proxima()) {
            const int i = g->rowCount();
            g->insertRow(i);
            for (int j = 0; j < 5; ++j) g->setItem(i, j, Celula(l.Texto(j)));
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Follows the current product: the warranty panel shows the claim numbers of that line, and the
// applications are read again for it.
void TfrmPV::MudouLinhaProduto() {
    const int r = ui->grdProdutos->currentRow();
    // The bounds are tested first, so the line is read only when the row exists.
    const bool garantia = r >= 0 && r < Pedido.Produtos.size() && Pedido.Produtos[r].QtdGarantia > 0;
    if (garantia) ui->pnlGarantia->setText(QStringLiteral("Produto em garantia - Nº ") + Pedido.Produtos[r].Garantias);
    ui->pnlGarantia->setVisible(garantia);
    CarregaAplicacoes();
}

void TfrmPV::AtualizaDicaF9() {
    // The hint is more than a label: F9 works only while it is visible, so this condition also
    // decides when the cost of a service may be changed.
    ui->lblF9->setVisible(Carregado && ui->pgcPV->currentWidget() == ui->tabServicos && !Pedido.Servicos.isEmpty());
}

// ---- Keys ------------------------------------------------------------------------------------------------

void TfrmPV::keyPressEvent(QKeyEvent* e) {
    // Most shortcuts ask whether their button is enabled, so the rules applied by AjustaBotoes
    // hold for the keyboard as well as for the mouse.
    switch (e->key()) {
    case Qt::Key_F2: if (ui->btnLocalizar->isEnabled()) btnLocalizarClick(); return;
    case Qt::Key_F3: if (ui->btnImprimir->isEnabled()) btnImprimirClick(); return;
    case Qt::Key_F4: if (ui->btnDevolver->isEnabled()) btnDevolverClick(); return;
    case Qt::Key_F5: if (ui->btnCancelar->isEnabled()) btnCancelarClick(); return;
    case Qt::Key_F6: if (ui->btnAlterar->isEnabled()) btnAlterarClick(); return;
    case Qt::Key_F7: if (ui->btnDevolucoes->isEnabled()) btnDevolucoesClick(); return;
    case Qt::Key_F8: if (ui->lblF8->isVisible() && ui->lblF8->isEnabled()) AtualizaCustoItem(); return;
    case Qt::Key_F9: if (ui->lblF9->isVisible()) AtualizaCustoServico(); return;
    // F10 and F11 depend on the cancelled and received marks, because there is no button for
    // either of them.
    case Qt::Key_F10: if (!ui->lblCancelado->isHidden()) MostraMotivo(); return;
    case Qt::Key_F11: if (!ui->lblRecebido->isHidden()) MostraAgrupamento(); return;
    // Page Down goes to the lower number and Page Up to the higher one.
    case Qt::Key_PageDown: if (ui->btnAnterior->isEnabled()) Anterior(); return;
    case Qt::Key_PageUp: if (ui->btnProximo->isEnabled()) Proximo(); return;
    case Qt::Key_End: if (ui->btnUltimo->isEnabled() && Direito(8)) Ultimo(); return;
    case Qt::Key_E:
        if (e->modifiers() & Qt::AltModifier) {
            if (ui->btnExportarECF->isEnabled()) btnExportarECFClick();
            return;
        }
        break;
    case Qt::Key_Escape:
        // The first Escape clears the order shown; with none loaded, Escape offers to close the
        // window.
        if (Carregado) btnLimparClick();
        else if (Confirma(QStringLiteral("Deseja fechar a tela de PV?"))) close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter a look-up field let through after its search: on to the next field.
        NavegaTeclas(this, e);
        return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmPV::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == ui->edtPercDesconto || o == ui->edtVlrDesconto)) {
        // Back from a dialog is not entering the field again.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // Keeps the text the field had on entry. SaiDescontoGeral hands it to the discount rule
        // along with the new one.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) m_entradaDesconto = static_cast<QLineEdit*>(o)->text();
    }
    // Keys sent to the window itself go straight to keyPressEvent; only those of its fields need
    // treatment here.
    if (e->type() != QEvent::KeyPress || o == this) return QWidget::eventFilter(o, e);
    auto* w = qobject_cast<QWidget*>(o);
    // The warranty and grouping panels are lent to dialogs. While there they are not descendants
    // of this window, and its shortcuts must not act on them.
    if (!w || !isAncestorOf(w)) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int tecla = k->key();
    // Window shortcuts are handled here whatever field has the focus, and the key is consumed so
    // that the field does not act on it as well.
    if ((tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12) || tecla == Qt::Key_Escape || tecla == Qt::Key_PageDown ||
        tecla == Qt::Key_PageUp || tecla == Qt::Key_End || (tecla == Qt::Key_E && (k->modifiers() & Qt::AltModifier))) {
        keyPressEvent(k);
        return true;
    }
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (enter && o == ui->mseCodCli) {
        // A customer found leads to the order number, or to the payment form when the number is
        // locked, as it is during a change.
        if (!ui->mseCodCli->text().trimmed().isEmpty() && ui->dbleNomeCli->SearchByReturnField()) {
            (ui->dbleCodPed->isEnabled() ? static_cast<QWidget*>(ui->dbleCodPed) : ui->mseCodFinal)->setFocus();
            return true;
        }
        NavegaTeclas(this, k);
        return true;
    }
    if (enter && (o == ui->mseCodFinal || o == ui->mseCodCondPag || o == ui->mseCodVen || o == ui->mseIndicador)) {
        TDBZLookUpEdit* l = o == ui->mseCodFinal ? ui->dbleDesFinal : o == ui->mseCodCondPag ? ui->dbleDesCondPag
                            : o == ui->mseCodVen ? ui->dbleNomeVen : ui->dbleNomeIndicador;
        // A blank code is not searched for; it goes to the general navigation below, as a code not
        // found does.
        const bool achou = !static_cast<QLineEdit*>(o)->text().trimmed().isEmpty() && l->SearchByReturnField();
        // A code found skips its own description field: payment form to condition, condition to
        // seller.
        if (achou && o == ui->mseCodFinal) ui->mseCodCondPag->setFocus();
        else if (achou && o == ui->mseCodCondPag) ui->mseCodVen->setFocus();
        else NavegaTeclas(this, k);
        return true;
    }
    // Look-ups and grids receive their keys untouched; an Enter that a look-up lets through comes
    // back by keyPressEvent.
    if (qobject_cast<TDBZLookUpEdit*>(o)) return false;
    if (o == ui->grdProdutos || o == ui->grdServicos || o == ui->grdFluxo || o == ui->grdAplicacoes) return false;
    if (qobject_cast<QPlainTextEdit*>(o) && !(tecla == Qt::Key_Up || tecla == Qt::Key_Down)) return false;
    // Enter presses the button that has the focus instead of moving on from it.
    if (qobject_cast<QAbstractButton*>(o) && enter) {
        static_cast<QAbstractButton*>(o)->click();
        return true;
    }
    if (qobject_cast<QLineEdit*>(o) && NavegaTeclas(this, k)) return true;
    return QWidget::eventFilter(o, e);
}

// ---- Navigation, search, listing -------------------------------------------------------------------

void TfrmPV::Anterior() {
    const int n = NumeroMostrado();
    // Moves by number, 57 to 56, and stops at 1. With nothing shown the number is 0 and nothing
    // happens.
    if (n <= 1) return;
    CarregaPedido(n - 1);
}

void TfrmPV::Proximo() {
    try {
        // The highest number is read again at each press, so that orders created since the window
        // opened can be reached.
        MaiorPV = ValorLeitura(QStringLiteral("Select Max(CodPed) As Maior From Pedidos")).toInt();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    const int n = NumeroMostrado();
    // With no order shown the number is 0, so this key starts at order 1.
    if (n >= MaiorPV) return;
    CarregaPedido(n + 1);
}

void TfrmPV::Ultimo() {
    try {
        MaiorPV = ValorLeitura(QStringLiteral("Select Max(CodPed) As Maior From Pedidos")).toInt();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // An empty table gives a null maximum, read as 0, and nothing is loaded.
    if (MaiorPV > 0) CarregaPedido(MaiorPV);
}

void TfrmPV::btnLocalizarClick() {
    const int n = LocalizaPV(this);
    // Back from a modal dialog, this window takes the keyboard again.
    activateWindow();
    // 0 means that the search was left without a choice, and the order on the screen stays.
    if (n != 0) CarregaPedido(n);
}

void TfrmPV::btnListagemClick() {
    // The pointer owns the dialog and, through its panel, the two date fields. They are read after
    // exec, so the dialog has to live until the dates have been taken.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Informe o período"), 200, 320, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    f->setObjectName(QStringLiteral("frmPeriodoListagem"));
    AdicionaRotuloDinamico(f.get(), 30, QStringLiteral("Período"), 20);
    AdicionaRotuloDinamico(f.get(), 30, QStringLiteral("a"), 180);
    auto* ini = new QLineEdit(f->pnlDinamico);
    auto* fin = new QLineEdit(f->pnlDinamico);
    ini->setObjectName(QStringLiteral("mseDataIni"));
    fin->setObjectName(QStringLiteral("mseDataFin"));
    for (QLineEdit* e : {ini, fin}) {
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setText(QDate::currentDate().toString(kFormatoData));
        CompletaDataAoSair(e);
    }
    ini->setGeometry(75, 26, 95, 24);
    fin->setGeometry(195, 26, 95, 24);
    ini->setFocus();
    const bool confirmou = f->exec() == QDialog::Accepted;
    activateWindow();
    if (!confirmou) return;
    const QDate di = QDate::fromString(ini->text(), kFormatoData), df = QDate::fromString(fin->text(), kFormatoData);
    // Both dates are required, because they go into the query as parameters.
    if (!di.isValid() || !df.isValid()) {
        MostraErro(QStringLiteral("Data inválida"));
        return;
    }
    TDBZList lista(this);
    // A seller who entered with his password lists only his own orders. The same flag chooses the
    // SQL and adds pCodVen, so the two have to stay in step.
    const bool porVendedor = frmTerminalVendas && frmTerminalVendas->Terminal().VendedorComSenha;
    lista.SQL = SQLListagemPedidos(porVendedor);
    lista.Params[QStringLiteral("pDataIni")] = di;
    lista.Params[QStringLiteral("pDataFin")] = df;
    if (porVendedor) lista.Params[QStringLiteral("pCodVen")] = frmTerminalVendas->Terminal().Vendedor.Codigo;
    lista.setCaption(QStringLiteral("Pedidos de Venda"));
    lista.DisplayLabels = {QStringLiteral("Nº PV"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Nome cliente"),
                           QStringLiteral("Finalizadora"), QStringLiteral("Cond.pagamento"), QStringLiteral("Vendedor"),
                           QStringLiteral("Total itens"), QStringLiteral("Total servicos"), QStringLiteral("Desconto"),
                           QStringLiteral("Frete"), QStringLiteral("Desp.acessória"), QStringLiteral("Total PV"),
                           QStringLiteral("Observação"), QStringLiteral("Cancelado"), QStringLiteral("Data canc."),
                           QStringLiteral("Motivo canc."), QStringLiteral("Indicador"), QStringLiteral("COO"), QStringLiteral("Nº NF"),
                           QStringLiteral("Orçamento"), QStringLiteral("Observação"), QStringLiteral("Obs.impressao")};
    // The formats go by position: seven columns without one, then six amounts with two decimals.
    // The columns after these are given none.
    lista.DisplayFormats = {QString(), QString(), QString(), QString(), QString(), QString(), QString(), kMascaraCampo,
                            kMascaraCampo, kMascaraCampo, kMascaraCampo, kMascaraCampo, kMascaraCampo};
    lista.WindowMaximized = true;
    lista.ShowToolBar = true;
    lista.ExecutaLista();
    activateWindow();
}

// ---- Reprint ---------------------------------------------------------------------------------------------

void TfrmPV::btnImprimirClick() {
    // Kept in a variable so that the same order is loaded again at the end.
    const int codPed = NumeroMostrado();
    if (codPed == 0) return;
    // The supervisor is asked only when the setting or the user's own right is lacking; the second
    // half is not evaluated otherwise.
    const bool pode = (ReimpressaoLiberada && Direito(2)) ||
                      AutorizaOperacao(QStringLiteral("Reimpressão de Pedido"), QStringLiteral("PE2"), 42);
    if (pode) {
        TfrmImprimePV f(this);
        f.CodPed = codPed;
        f.ChamadoPeloPV = true;
        f.NumVias = NumViasPV;
        f.exec();
    }
    activateWindow();
    // The order is read again even when the reprint was refused or cancelled.
    CarregaPedido(codPed);
}

// ---- Cost prices ----------------------------------------------------------------------------------------

void TfrmPV::AtualizaCustoItem() {
    // The product is the current row of the grid, and a missing row ends the operation before any
    // question is asked.
    const int r = ui->grdProdutos->currentRow();
    if (!Carregado || r < 0 || r >= Pedido.Produtos.size()) return;
    if (!Confirma(QStringLiteral("Deseja alterar o preço de custo do produto corrente?"))) return;
    try {
        vendas::AtualizaCustoItem(Pedido.CodPed, Pedido.Produtos[r].CodPro);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmPV::AtualizaCustoServico() {
    const int r = ui->grdServicos->currentRow();
    if (!Carregado || Pedido.Servicos.isEmpty() || r < 0 || r >= Pedido.Servicos.size()) return;
    if (!Confirma(QStringLiteral("Deseja alterar o preço de custo do serviço selecionado?"))) return;
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("frmCustoServico"));
    d.setWindowTitle(QStringLiteral("Informe preço de custo"));
    d.setLabelText(QStringLiteral("Informe preço de custo"));
    // Shown with a comma, 12.5 as "12,50".
    d.setTextValue(QString::number(Pedido.Servicos[r].Precus, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    const bool informou = d.exec() == QDialog::Accepted;
    activateWindow();
    if (!informou) return;
    QString t = d.textValue().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double custo = t.toDouble(&ok);
    if (!ok) {
        MostraErro(QStringLiteral("Valor inválido!"));
        return;
    }
    try {
        vendas::AtualizaCustoServico(Pedido.CodPed, Pedido.Servicos[r].Item, custo);
        // The copy in memory follows only after the update has succeeded, so the next question
        // offers the stored cost.
        Pedido.Servicos[r].Precus = custo;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// ---- Information dialogs ---------------------------------------------------------------------------

void TfrmPV::MostraMotivo() {
    std::unique_ptr<TfrmDinamico> f(
        CriaFormDinamico(QStringLiteral("Motivo para cancelamento do PV"), 180, 350, 1, {QStringLiteral("&OK")}, {true}, this));
    f->setObjectName(QStringLiteral("frmMotivoCancelamento"));
    auto* m = new QPlainTextEdit(f->pnlDinamico);
    // The object name is set on a read-only memo, so the reason can be selected and copied but not
    // altered.
    m->setObjectName(QStringLiteral("memMotivo"));
    m->setReadOnly(true);
    m->setPlainText(MotivoCanc);
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->addWidget(m);
    f->exec();
    activateWindow();
}

// Shows the grouping document that took over the instalments of this order, along with the order's
// returns. Both grids are filled before the dialog is created, so a failed read ends with the
// message alone.
void TfrmPV::MostraAgrupamento() {
    QTableWidget* g = ui->grdAgrupamento;
    QTableWidget* d = ui->grdDevolucoesInfo;
    g->setRowCount(0);
    d->setRowCount(0);
    try {
        // The table is joined to itself: C is the entry of this order and C2 the entry of the
        // document named in its DocGrupo, for the same customer. The value shown is that of the
        // grouping document. The order number is compared as text.
        TLeituraSQL l(QStringLiteral("Select C.NPrest, C.DocGrupo, C2.ValPrest From CtItRec C Inner Join CtItRec C2 "
                                     "On C2.CodCli = C.CodCli And C2.Documento = C.DocGrupo Where C.CodCli = ? And C.Documento = ? "
                                     "Order by C.NPrest"),
                      {ui->mseCodCli->text().trimmed().toInt(), QString::number(NumeroMostrado())});
        while (l.Proxima()) {
            const int i = g->rowCount();
            g->insertRow(i);
            g->setItem(i, 0, Celula(QString::number(l.Inteiro(0))));
            g->setItem(i, 1, Celula(l.Texto(1)));
            g->setItem(i, 2, Celula(FormataFloat(kMascaraCampo, l.Real(2)), true));
        }
        // Asks the database's own catalogue whether the returns table exists, since selecting from
        // a table that is not there would raise an error.
        if (ValorLeitura(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = 'DEVOLUCOES'")).isValid()) {
            // The value is quantity times selling price: 2 units at 15,00 show 30,00.
            TLeituraSQL r(QStringLiteral("Select CodPed, DataDev, Qtd * PreVenda From Devolucoes Where CodPed = ?"), {NumeroMostrado()});
            while (r.Proxima()) {
                const int i = d->rowCount();
                d->insertRow(i);
                d->setItem(i, 0, Celula(QString::number(r.Inteiro(0))));
                d->setItem(i, 1, Celula(r.Data(1).toString(kFormatoData)));
                d->setItem(i, 2, Celula(FormataFloat(kMascaraCampo, r.Real(2)), true));
            }
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    std::unique_ptr<TfrmDinamico> f(
        CriaFormDinamico(QStringLiteral("Informação do agrupamento"), 300, 300, 1, {QStringLiteral("&OK")}, {true}, this));
    f->setObjectName(QStringLiteral("frmInfoAgrupamento"));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    QLayout* casa = ui->layPV;
    // The layout of the dialog takes the panel over as a child. It has to be given back before f
    // is destroyed, or the dialog would delete it along with its grids.
    lay->addWidget(ui->pnlAgrupamento);
    ui->pnlAgrupamento->show();
    f->exec();
    activateWindow();
    // The panel goes back to the window, hidden.
    ui->pnlAgrupamento->hide();
    // Makes the panel a child of this window again while f is still alive; addWidget then puts it
    // back in the layout.
    ui->pnlAgrupamento->setParent(this);
    casa->addWidget(ui->pnlAgrupamento);
    ui->pnlAgrupamento->hide();
}

// ---- Warranty, wrong separation, wrong order -------------------------------------------------------

bool TfrmPV::ConfirmaGarantia() {
    // The row is used without a check because btnGarantiaClick has made it before opening the
    // modal dialog, which keeps the grid out of reach. Quantity and defect are checked first, and
    // the database is asked only when they pass.
    const int r = ui->grdProdutos->currentRow();
    const TLinhaProdutoPV& l = Pedido.Produtos[r];
    const QString texto = ui->edtGarQtde->text().trimmed();
    if (texto.isEmpty()) {
        MostraAviso(QStringLiteral("Quantidade deve ser informada!"));
        // Offers 1 as a starting value, but still refuses this attempt so that the user confirms
        // it.
        ui->edtGarQtde->setText(QStringLiteral("1"));
        ui->edtGarQtde->setFocus();
        return false;
    }
    double qtd = 0;
    if (!TentaLerValor(texto, qtd) || qtd <= 0) {
        MostraAviso(QStringLiteral("Valor inválido!"));
        ui->edtGarQtde->setFocus();
        return false;
    }
    // Both sides are rounded to four decimals, so that a tiny floating-point difference does not
    // refuse a quantity equal to the one sold.
    if (Arredonda(qtd, 4) > Arredonda(l.Qtd, 4)) {
        MostraAviso(kMsgQtdAcimaMaxima);
        ui->edtGarQtde->setFocus();
        return false;
    }
    if (ui->memGarDefeito->toPlainText().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("O defeito deve ser informado!"));
        ui->memGarDefeito->setFocus();
        return false;
    }
    try {
        // Earlier claims for the same product count too: with 5 sold and 3 already claimed, a
        // claim for 3 more gives 6 and is refused, although 3 alone passed the test above.
        if (Arredonda(qtd + QtdEmGarantia(Pedido.CodPed, l.CodPro), 4) > Arredonda(l.Qtd, 4)) {
            MostraAviso(kMsgQtdAcimaMaxima);
            return false;
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    return true;
}

void TfrmPV::btnGarantiaClick() {
    const int r = ui->grdProdutos->currentRow();
    if (!Carregado || r < 0 || r >= Pedido.Produtos.size()) return;
    // A copy of the line, so the claim describes the product chosen when the dialog was opened.
    const TLinhaProdutoPV linha = Pedido.Produtos[r];
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Garantia de produtos"), 320, 550, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    f->setObjectName(QStringLiteral("frmGarantia"));
    ui->edtGarProduto->setText(linha.CodProFabr + QStringLiteral(" - ") + linha.DescDescPro);
    // Proposes the whole quantity of the line, without useless decimals: 3 instead of 3,00.
    ui->edtGarQtde->setText(FormataFloat(QStringLiteral("#0.##"), linha.Qtd));
    ui->memGarDefeito->clear();
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->addWidget(ui->pnlGarantiaDlg);
    ui->pnlGarantiaDlg->show();
    // "Confirmar" checks first; the dialog closes only when the claim may be made.
    f->btnDinamicoConfirmar->disconnect();
    // Capturing f by reference works because the button can be pressed only during the exec below.
    // The dialog is also the context of the connection, which ends with it.
    connect(f->btnDinamicoConfirmar, &QPushButton::clicked, f.get(), [this, &f] {
        if (ConfirmaGarantia()) f->accept();
    });
    ui->edtGarQtde->setFocus();
    ui->edtGarQtde->selectAll();
    const bool ok = f->exec() == QDialog::Accepted;
    activateWindow();
    // The claim is collected before the outcome is looked at; after a cancelled dialog it is
    // simply dropped.
    TGarantia g;
    g.CodPed = Pedido.CodPed;
    g.CodPro = linha.CodPro;
    g.CodProFabr = linha.CodProFabr;
    g.QtdDigitada = ui->edtGarQtde->text().trimmed();
    TentaLerValor(g.QtdDigitada, g.Qtd);
    g.Defeito = ui->memGarDefeito->toPlainText().trimmed();
    g.Obs = ui->memGarObs->toPlainText().trimmed();
    ui->pnlGarantiaDlg->hide();
    // The panel has to leave the dialog before f.reset(), which deletes whatever is still a child
    // of it.
    ui->pnlGarantiaDlg->setParent(this);
    ui->layPV->addWidget(ui->pnlGarantiaDlg);
    ui->pnlGarantiaDlg->hide();
    f.reset();
    // Tested only now, so that the panel returns to the window whether the dialog was confirmed or
    // not.
    if (!ok) return;
    int codigo = 0;
    try {
        codigo = RegistraGarantia(g, UsuarioAtual);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    TLinhaProdutoPV& l = Pedido.Produtos[r];
    // The line is updated in memory instead of loading the order again. Claim numbers are joined
    // for the notice: 12 followed by 15 reads "12 - 15".
    l.QtdGarantia += g.Qtd;
    l.Garantias = l.Garantias.isEmpty() ? QString::number(codigo) : l.Garantias + QStringLiteral(" - ") + QString::number(codigo);
    MostraProdutos();
    // Filling the grid sends no signals, so the row and the warranty notice have to be restored by
    // hand.
    ui->grdProdutos->setCurrentCell(r, 0);
    MudouLinhaProduto();
}

void TfrmPV::btnSeparacaoIncorretaClick() {
    if (!Carregado) return;
    if (!Confirma(QStringLiteral("Deseja marcar pedido como separação incorreta?"))) return;
    // Needs right PE5 of module 186, while marking the whole order as incorrect needs PE4 of the
    // same module.
    if (!AutorizaOperacao(QStringLiteral("Pedido incorreto"), QStringLiteral("PE5"), 186)) return;
    // Both buttons go away before the marking, as the order can take only one of the two from this
    // screen. After an error CarregaPedido decides again whether they are shown.
    ui->btnSeparacaoIncorreta->hide();
    ui->btnPedidoIncorreto->hide();
    try {
        // The phase sent along is the first one of the list, or 0 when the order has no phases.
        MarcaSeparacaoIncorreta(Pedido.CodPed, cdsConfig().Texto(QStringLiteral("TEMENTRSEP")), UsuarioAtual,
                                Pedido.Fluxo.isEmpty() ? 0 : Pedido.Fluxo.first().CodFluxo);
        const TPedidoCarregado p = vendas::CarregaPedido(Pedido.CodPed);
        // Only the phases are taken from the new read, so the rest of the screen and the current
        // rows stay as they were.
        Pedido.Fluxo = p.Fluxo;
        MostraFluxo();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // The buttons are already hidden at this point, so the full load brings the screen back in
        // line with the stored order.
        CarregaPedido(Pedido.CodPed);
    }
}

void TfrmPV::btnPedidoIncorretoClick() {
    if (!Carregado) return;
    if (!Confirma(QStringLiteral("Deseja marcar pedido como incorreto?"))) return;
    if (!AutorizaOperacao(QStringLiteral("Pedido incorreto"), QStringLiteral("PE4"), 186)) return;
    ui->btnSeparacaoIncorreta->hide();
    ui->btnPedidoIncorreto->hide();
    try {
        // Works as the separation mark above does, without the setting: first phase or 0, then
        // only the list of phases is refreshed.
        MarcaPedidoIncorreto(Pedido.CodPed, UsuarioAtual, Pedido.Fluxo.isEmpty() ? 0 : Pedido.Fluxo.first().CodFluxo);
        const TPedidoCarregado p = vendas::CarregaPedido(Pedido.CodPed);
        Pedido.Fluxo = p.Fluxo;
        MostraFluxo();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        CarregaPedido(Pedido.CodPed);
    }
}

// ---- Operations of other processes ------------------------------------------------------------------

// ---- Change, cancellation, returns, returns report, export to the point of sale --------------------

namespace {
// A supervisor's release of a right of module 42: his user, or nothing.
std::optional<QString> Supervisor(const QString& titulo, const QString& direito) {
    // An empty result is a refusal. On approval the user is read right away from the dialog class,
    // where the value is shared and would be replaced by a later authorisation.
    if (!AutorizaOperacao(titulo, direito, 42)) return std::nullopt;
    return TfrmAutorizaOperacao::UsuarioAutorizador;
}
}  // namespace

TDadosAuditoriaPV TfrmPV::DadosAuditoria() const {
    // The texts are taken as shown and fill the structure by position, so their order has to
    // follow its fields. One snapshot is taken when the change opens and another when it is saved,
    // and the audit text is built from the two.
    return {ui->mseCodCli->text(), ui->dbleNomeCli->text(), ui->edtPercDesconto->text(), ui->mseCodFinal->text(),
            ui->dbleDesFinal->text(), ui->mseCodCondPag->text(), ui->dbleDesCondPag->text(), ui->mseData->text(),
            ui->mseCodVen->text(), ui->dbleNomeVen->text(), ui->lblTotValorFrete->text(), ui->lblTotDespAce->text()};
}

// One button with two roles, told apart by its caption. The first press checks whether the order
// may be changed and unlocks the fields; the second validates, recalculates and saves them.
void TfrmPV::btnAlterarClick() {
    if (ui->btnAlterar->text() != kF6Fechar) {
        FlagGarantia = false;
        if (!VerificaCaixaAberto()) return;
        // The receipt is looked up again before it is judged, as the order may have been received
        // or grouped since it was loaded.
        VerificaRecebimento();
        if (!PodeAlterarPedido(Pedido.Cancelado, Pedido.Recebimento, Supervisor)) return;
        // The starting point of the change: SaiCondicao compares the condition and its rate with
        // these two values.
        CodCondPagVigente = ui->mseCodCondPag->text().trimmed().toInt();
        m_taxaVigente = TaxaCondicao;
        ui->btnAlterar->setText(kF6Fechar);
        // Taken before the user can type anything, so that it holds the old side of the audit.
        m_dadosAntigos = DadosAuditoria();
        AjustaBotoes(true);
        // Has to follow AjustaBotoes, which sets this field as well. The number stays locked so
        // that the change cannot end up on another order.
        ui->dbleCodPed->setEnabled(false);
        return;
    }
    // Comes before the checks, because everything below reads the texts and totals that leaving
    // the field brings up to date.
    SaiCampoFocado();
    if (!VerificaCaixaAberto()) return;
    // The customer, payment form and condition by the sale's rule (what was changed is judged
    // again: an inactive one, or one the customer or the form does not allow, is refused).
    if (const std::optional<TRecusaFormaPagamento> r =
            ValidaFormaPagamento(ui->mseCodCli->text().trimmed().toInt(), ui->mseCodFinal->text().trimmed().toInt(),
                                 ui->mseCodCondPag->text().trimmed().toInt(), zcnOrvalis(),
                                 TFormaPagamentoCarregada{CodCliCarregado, Pedido.CodFinal, Pedido.CodCondPag})) {
        // The refusal names the field at fault, and the focus goes there. The change stays open.
        MostraErro(r->Mensagem);
        (r->Campo == TRecusaFormaPagamento::Cliente ? ui->mseCodCli
         : r->Campo == TRecusaFormaPagamento::Finalizadora ? ui->mseCodFinal
                                                          : ui->mseCodCondPag)->setFocus();
        return;
    }
    // The seller has to be filled in and to exist in the table; the change cannot leave the order
    // without one.
    if (ui->mseCodVen->text().trimmed().isEmpty() ||
        !ValorLeitura(QStringLiteral("Select 1 From Vendedores Where CodVen = ?"), {ui->mseCodVen->text().trimmed().toInt()}).isValid()) {
        MostraErro(QStringLiteral("Vendedor inválido!"));
        ui->mseCodVen->setFocus();
        return;
    }
    // The lines re-priced for the condition shown, and the totals from them.
    TAlteracaoPedido a;
    // The values as loaded travel with the new ones, so that the save has both sides of the
    // change.
    a.CodPed = Pedido.CodPed;
    a.CodCliCarregado = CodCliCarregado;
    a.CodFinalCarregado = Pedido.CodFinal;
    a.CodCondPagCarregada = Pedido.CodCondPag;
    a.CodVenCarregado = Pedido.CodVen;
    a.TotalPedCarregado = Pedido.TotalPed;
    a.CodCli = ui->mseCodCli->text().trimmed().toInt();
    a.CodFinal = ui->mseCodFinal->text().trimmed().toInt();
    a.CodCondPag = ui->mseCodCondPag->text().trimmed().toInt();
    a.CodVen = ui->mseCodVen->text().trimmed().toInt();
    // A blank indicator leaves the member unset instead of storing a code of 0.
    if (!ui->mseIndicador->text().trimmed().isEmpty()) a.Indicador = ui->mseIndicador->text().trimmed().toInt();
    double v = 0;
    // A text that cannot be read counts as 0, here and in the two amounts below.
    a.DescontoPerc = TentaLerValor(ui->edtPercDesconto->text(), v) ? v : 0;
    a.Frete = TentaLerValor(ui->edtFrete->text(), v) ? v : 0;
    a.Despesas = TentaLerValor(ui->edtDespAce->text(), v) ? v : 0;
    a.Observacao = ui->edtObservacao->text();
    a.Data = QDateTime(QDate::fromString(ui->mseData->text(), kFormatoData), QTime(0, 0));
    // If the text on the screen is not a date, the date loaded with the order is kept.
    if (!a.Data.isValid()) a.Data = QDateTime(Pedido.Data, QTime(0, 0));
    // The lines are re-priced in copies, so that a save refused further down does not leave new
    // prices in Pedido.
    QVector<TLinhaProdutoPV> produtos = Pedido.Produtos;
    QVector<TLinhaServicoPV> servicos = Pedido.Servicos;
    TLeituraSQL c(QStringLiteral("Select Coalesce(TaxaAcre, 0), Coalesce(TaxaDesc, 0) From CondPag Where CodCondPag = ?"), {a.CodCondPag});
    const double taxa = c.Proxima() ? vendas::TaxaCondicao(c.Real(0), c.Real(1)) : 0;
    c.Fecha();
    // For the condition in force the rate held by the window is used, since the lines already
    // carry it; another condition takes the rate just read from the table. The sum is rounded by
    // the two-decimal mask.
    a.ValorBruto = ArredondaMascara(RecalculaLinhas(produtos, servicos, a.CodCondPag == CodCondPagVigente ? TaxaCondicao : taxa), kMascaraCampo);
    a.ValorDesconto = ValorDescontoGeral(a.ValorBruto, TotalServicos, a.DescontoPerc);
    // Gross less discount plus freight and expenses: 200,00 - 10,00 + 15,00 + 5,00 gives 210,00.
    a.ValorLiquido = Arredonda(a.ValorBruto - a.ValorDesconto + a.Frete + a.Despesas, 2);
    for (const TLinhaProdutoPV& l : produtos) a.Linhas.append({l.CodPro, l.Qtd, l.PrecoInf, l.PreVenda, l.Desconto, l.TotalItem, 0});
    // Against the condition loaded: one chosen from the list is in force but was never checked.
    if ((a.CodCondPag != Pedido.CodCondPag || a.CodCli != CodCliCarregado) &&
        !VerificaCreditoPV(a.CodCli, a.CodCondPag, a.CodPed, a.ValorLiquido, Supervisor)) {
        // A credit refusal drops the whole change: clearing the screen also puts the caption back.
        btnLimparClick();
        return;
    }
    bool comGarantia = false;
    for (const TLinhaProdutoPV& l : produtos) comGarantia = comGarantia || l.QtdGarantia > 0;
    // The table of claims is consulted only when some line has a warranty quantity.
    if (comGarantia && ValorLeitura(QStringLiteral("Select First 1 1 From Garantias Where CodPed = ? And FinancExc = 'S'"), {a.CodPed}).isValid()) {
        FlagGarantia = true;
        MostraAviso(QStringLiteral("Financeiro do PV foi alterado pela garantia!\rSe necessário o mesmo deverá ser alterado manualmente!"));
    }
    // Read once more, since the order may have been received while the user was typing; this is
    // the status that goes with the save.
    VerificaRecebimento();
    a.Status = Pedido.Recebimento;
    a.GarantiaFinanceiro = FlagGarantia;
    TDadosAuditoriaPV novos = DadosAuditoria();
    // Freight and expenses are taken from the values being saved, in the same mask as the labels
    // used for the old side, so that equal amounts give equal texts.
    novos.Frete = FormataFloat(kMascaraValor, a.Frete);
    novos.Despesas = FormataFloat(kMascaraValor, a.Despesas);
    a.TextoAuditoria = TextoAuditoriaAlteracao(a.CodPed, m_dadosAntigos, novos);
    const int codPed = a.CodPed;
    try {
        GravaAlteracao(a);
    } catch (const EBancoDados& e) {
        // A database error leaves the screen empty after its message, while the refusals handled
        // below load the order again.
        MostraAviso(TextoErroPedido(e));
        ui->btnAlterar->setText(kF6Alterar);
        btnLimparClick();
        return;
    } catch (const EOrvalis& e) {
        // The order as it now stands, so that the user sees what the other workstation did.
        MostraAviso(e.Mensagem());
        ui->btnAlterar->setText(kF6Alterar);
        btnLimparClick();
        ui->dbleCodPed->setText(QString::number(codPed));
        CarregaPedido(codPed);
        return;
    }
    // The caption is put back and the screen cleared before the load, so that the order comes up
    // in viewing mode with what was really stored.
    ui->btnAlterar->setText(kF6Alterar);
    btnLimparClick();
    ui->dbleCodPed->setText(QString::number(codPed));
    CarregaPedido(codPed);
}

// ---- Leaving the fields of a change ----------------------------------------------------------------

bool TfrmPV::Alterando() const { return Carregado && ui->btnAlterar->text() == kF6Fechar; }

namespace {
double ValorDe(const QString& texto) {
    // Reads a field or label as a number, with 0 for a text that cannot be read, so the sums on
    // the screen do not fail on a blank field.
    double v = 0;
    return TentaLerValor(texto, v) ? v : 0;
}
}  // namespace

void TfrmPV::AplicaTaxaCondicao(bool NovaCondicao) {
    // Starts from 0, so a condition that is not in the table re-prices the lines without a
    // surcharge or discount.
    TaxaCondicao = 0;
    if (Pedido.Produtos.isEmpty() && Pedido.Servicos.isEmpty()) return;
    // True takes the rate from the table of conditions by the code in the field; false works it
    // out from the prices the lines already have.
    if (NovaCondicao) {
        const QString codigo = ui->mseCodCondPag->text().trimmed();
        if (codigo.isEmpty()) return;
        try {
            TLeituraSQL c(QStringLiteral("Select Coalesce(TaxaAcre, 0), Coalesce(TaxaDesc, 0) From CondPag Where CodCondPag = ?"),
                          {codigo.toInt()});
            if (c.Proxima()) TaxaCondicao = vendas::TaxaCondicao(c.Real(0), c.Real(1));
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return;
        }
    } else {
        TaxaCondicao = TaxaDasLinhas(Pedido.Produtos, Pedido.Servicos);
    }
    RecalculaTotaisPV();
}

void TfrmPV::RecalculaTotaisPV() {
    // Both rows are remembered because filling the grids again loses them: the services return to
    // the first row.
    const int linha = ui->grdProdutos->currentRow(), servico = ui->grdServicos->currentRow();
    // The lines in Pedido are re-priced in place, and the sum returned becomes the new gross
    // value.
    const double s = RecalculaLinhas(Pedido.Produtos, Pedido.Servicos, TaxaCondicao);
    // The net price depends on the selling price and the line discount, so it has to follow the
    // re-pricing.
    for (TLinhaProdutoPV& l : Pedido.Produtos) l.PreLiq = PrecoLiquidoLinha(l.PreVenda, l.Desconto);
    ValorBruto = s;
    // The discount of the products only, as every other total of the order takes it.
    const double desconto = ValorDescontoGeral(s, TotalServicos, ValorDe(ui->edtPercDesconto->text()));
    ui->lblTotValorBruto->setText(Valor(s));
    ui->edtVlrDesconto->setText(FormataFloat(kMascaraCampo, desconto));
    ui->lblTotValorDesconto->setText(Valor(desconto));
    // Freight and expenses come from the labels of the totals, not from the edit fields: 300,00
    // less 30,00 plus 20,00 and 5,00 shows 295,00.
    ui->lblTotValorLiquido->setText(
        Valor(s - desconto + ValorDe(ui->lblTotValorFrete->text()) + ValorDe(ui->lblTotDespAce->text())));
    MostraProdutos();
    MostraServicos();
    if (linha >= 0 && linha < ui->grdProdutos->rowCount()) ui->grdProdutos->setCurrentCell(linha, 0);
    if (servico >= 0 && servico < ui->grdServicos->rowCount()) ui->grdServicos->setCurrentCell(servico, 0);
}

// The lighter recalculation: it starts from the gross value shown and refreshes only the discount
// and net labels, without touching line prices. It serves changes of discount, freight and
// expenses.
void TfrmPV::CalculaTotaisPV() {
    double bruto = 0;
    // If the gross value cannot be read, the totals stay as they are.
    if (!TentaLerValor(ui->lblTotValorBruto->text(), bruto)) return;
    const double desconto = ValorDescontoGeral(bruto, TotalServicos, ValorDe(ui->edtPercDesconto->text()));
    ui->lblTotValorDesconto->setText(Valor(desconto));
    ui->lblTotValorLiquido->setText(
        Valor(bruto - desconto + ValorDe(ui->lblTotValorFrete->text()) + ValorDe(ui->lblTotDespAce->text())));
}

void TfrmPV::RateiaDescontoGeral() {
    const int linha = ui->grdProdutos->currentRow();
    // The base is the gross value less the services, as the discount is spread over products only:
    // 500,00 with 100,00 of services leaves 400,00. The amount comes from the field, which must be
    // up to date before the call.
    vendas::RateiaDescontoGeral(Pedido.Produtos, ValorDe(ui->edtVlrDesconto->text()),
                                ValorDe(ui->lblTotValorBruto->text()) - TotalServicos);
    MostraProdutos();
    if (linha >= 0 && linha < ui->grdProdutos->rowCount()) ui->grdProdutos->setCurrentCell(linha, 0);
}

void TfrmPV::SaiCondicao() {
    // m_saindo is true while SaiDescontoGeral waits for its rule, and leaving a field meanwhile
    // must not start another recalculation.
    if (!Alterando() || m_saindo) return;
    if (ui->mseCodCondPag->text().trimmed().toInt() != CodCondPagVigente) {
        // A typed condition changes the rate and the prices but not CodCondPagVigente, so typing
        // the earlier code again is recognised by the branch below.
        AplicaTaxaCondicao(true);
    } else if (TaxaCondicao != m_taxaVigente) {
        // Back to the condition in force after trying another: its own rate again.
        TaxaCondicao = m_taxaVigente;
        RecalculaTotaisPV();
    } else {
        // Same condition and same rate: nothing has changed, and the totals are left alone.
        return;
    }
    CalculaTotaisPV();
    RateiaDescontoGeral();
}

void TfrmPV::SaiDescontoGeral(bool doPercentual) {
    if (!Alterando() || m_saindo) return;
    // The rule may open the supervisor's dialog, which takes the focus away from the field and
    // fires editingFinished again. The flag stops that second pass.
    m_saindo = true;
    // These three texts go in and come back: the rule may rewrite the percentage, the amount and
    // the remembered entry, and they are copied to the screen afterwards.
    TCamposDescontoPV c{ui->edtPercDesconto->text(), ui->edtVlrDesconto->text(), m_entradaDesconto};
    TRegrasDescontoPV r;
    // The rule works on the gross value as shown, together with the services, the password setting
    // and the maximum read at the first showing.
    r.Bruto = ValorDe(ui->lblTotValorBruto->text());
    r.TotalServicos = TotalServicos;
    r.SenhaDescontoGeral = m_senhaDescontoGeral;
    r.DescontoGeralMax = m_descontoGeralMax;
    r.Carregando = Carregando;
    const TSaidaDescontoPV saida = SaiDescontoGeralPV(c, doPercentual, r, Supervisor);
    m_saindo = false;
    ui->edtPercDesconto->setText(c.Percentual);
    ui->edtVlrDesconto->setText(c.Valor);
    m_entradaDesconto = c.Lembrado;
    Carregando = false;
    // Without a recalculation only the texts above are refreshed, and the focus is not moved.
    if (!saida.Recalcula) return;
    // The new text becomes the remembered one, unless the rule answered "0", which is then kept.
    if (c.Lembrado != QLatin1String("0")) m_entradaDesconto = doPercentual ? c.Percentual : c.Valor;
    CalculaTotaisPV();
    RateiaDescontoGeral();
    // A supervisor's dialog may have been in front, so the window is activated before the focus is
    // set.
    activateWindow();
    (saida.FocoPercentual ? static_cast<QWidget*>(ui->edtPercDesconto) : ui->mseCodFinal)->setFocus();
}

void TfrmPV::SaiValorTotal(QLineEdit* campo, QLabel* total) {
    if (!Alterando() || m_saindo) return;
    FormataValorEdit(campo);
    // The label has to be updated before CalculaTotaisPV, which reads freight and expenses from
    // the labels.
    total->setText(Valor(ValorDe(campo->text())));
    CalculaTotaisPV();
}

// F6 pressed inside a field saves what the field shows, as if it had been left first.
void TfrmPV::SaiCampoFocado() {
    // Only the fields with a calculation of their own need this. With the focus elsewhere, or
    // nowhere, nothing is done.
    QWidget* f = QApplication::focusWidget();
    if (f == ui->mseCodCondPag) SaiCondicao();
    else if (f == ui->edtPercDesconto || f == ui->edtVlrDesconto) SaiDescontoGeral(f == ui->edtPercDesconto);
    else if (f == ui->edtFrete) SaiValorTotal(ui->edtFrete, ui->lblTotValorFrete);
    else if (f == ui->edtDespAce) SaiValorTotal(ui->edtDespAce, ui->lblTotDespAce);
}

void TfrmPV::btnCancelarClick() {
    TPedidoCancelamento p;
    p.CodPed = Pedido.CodPed;
    p.CodCli = CodCliCarregado;
    // Only product lines are handed over, each with its code, manufacturer's code and quantity.
    for (const TLinhaProdutoPV& l : Pedido.Produtos) p.Produtos.append({l.CodPro, l.CodProFabr, l.Qtd});
    TInteracaoCancelamento i;
    // The cancellation asks the user through these callbacks, so the order of the questions
    // belongs to CancelaPedido and the window only supplies the dialogs. They capture this window
    // and are used during the call below.
    i.Autoriza = [] { return Supervisor(QStringLiteral("Cancelar PV"), QStringLiteral("PE4")); };
    i.PedeMotivo = [this] { return PedeMotivoCancelamento(this); };
    i.InformaObsCredito = [this](const QString& doc, double valor) { return InformaObsCredito(this, doc, Pedido.CodPed, valor); };
    switch (CancelaPedido(p, i)) {
    case TResultadoCancelamento::Cancelado:
        // After a cancellation the screen is marked by hand instead of being loaded again, so the
        // buttons that no longer apply are turned off here.
        Pedido.Cancelado = true;
        ui->lblCancelado->show();
        ui->btnCancelar->setEnabled(false);
        ui->btnDevolver->setEnabled(false);
        ui->btnGarantia->setEnabled(false);
        break;
    case TResultadoCancelamento::Limpar: btnLimparClick(); break;
    // After a failure the order is loaded again, so the screen shows what is stored; a refusal
    // leaves everything as it was.
    case TResultadoCancelamento::Falhou: CarregaPedido(Pedido.CodPed); break;
    case TResultadoCancelamento::Recusado: break;
    }
}

void TfrmPV::btnDevolverClick() {
    // Kept apart because the load at the end replaces Pedido.
    const int codPed = Pedido.CodPed;
    TPedidoDevolucao p;
    p.CodPed = codPed;
    p.CodCli = CodCliCarregado;
    for (const TLinhaProdutoPV& l : Pedido.Produtos) p.Produtos.append({l.CodPro, l.CodProFabr, l.Qtd, l.PreVenda, l.Desconto, l.Inativo});
    for (const TLinhaServicoPV& s : Pedido.Servicos) p.Servicos.append({s.Item, s.Qtd, s.Valor});
    // A grid without a current row answers -1, which becomes the first line.
    p.LinhaAtual = qMax(0, ui->grdProdutos->currentRow());
    p.ServicoAtual = qMax(0, ui->grdServicos->currentRow());
    // The tab in front decides what is returned: products on the first one, a service on any
    // other.
    p.AbaProdutos = ui->pgcPV->currentIndex() == 0;
    // Set by PodeDevolver when a refusal should also clear the screen.
    bool limpar = false;
    if (!PodeDevolver(p, [] { return Supervisor(QStringLiteral("Alteração de pedido recebido/agrupado"), QStringLiteral("PE10")).has_value(); },
                      limpar)) {
        if (limpar) btnLimparClick();
        return;
    }
    if (p.AbaProdutos) {
        TContextoDevolucao c;
        c.CodPed = codPed;
        // value() gives a default entry when there is no such line, where an index out of range
        // would be an error.
        c.CodPro = p.Produtos.value(p.LinhaAtual).CodPro;
        c.Agrupado = Pedido.Recebimento.Agrupado();
        c.NumProdutos = int(p.Produtos.size());
        c.NumServicos = int(p.Servicos.size());
        c.AbaProdutos = true;
        DevolveProduto(
            p,
            [this, c](double maxima) mutable {
                // The lambda holds its own copy of the context and is mutable, so the maximum is
                // written there and the outer c stays as it was.
                c.QtdMaxima = maxima;
                return DevolveItem(this, c);
            },
            [this, codPed](const QString& doc) { return std::optional<TDadosCredito>(InformaObsCredito(this, doc, codPed)); });
    } else {
        CancelaServico(p);
    }
    // The order as it now stands, or as it was after an error.
    CarregaPedido(codPed);
}

void TfrmPV::btnDevolucoesClick() {
    double descontoCaixa = 0;
    // The cash discount is read back from the label that Mostra filled, while the gross value
    // comes from the member.
    TentaLerValor(ui->lblTotDescCaixa->text(), descontoCaixa);
    ImprimeRelatorioDevolucoes(Pedido.CodPed, ValorBruto, descontoCaixa);
}

// Sends the order to the point of sale as a pre-sale. It runs from the button or from
// ExportaPedidoDoCaixa, and the two differ in how errors are told: the user gets a message, the
// cashier's code gets the exception.
void TfrmPV::btnExportarECFClick() {
    TPedidoExportacao p;
    p.CodPed = Pedido.CodPed;
    p.CodCli = ui->mseCodCli->text().trimmed().toInt();
    p.CodCondPag = ui->mseCodCondPag->text().trimmed().toInt();
    p.Observacao = ui->edtObservacao->text();
    p.ValorBruto = Pedido.ValorBruto;
    p.ValorDesconto = Pedido.ValorDesconto;
    p.DespAcessoria = Pedido.ValDespAce;
    p.Frete = Pedido.ValFrete;
    p.ValorLiquido = Pedido.ValorLiquido;
    p.Orcamento = ui->edtOrcamento->text();
    // A blank number leaves the member unset, here and for the invoice below.
    if (!ui->edtCodPedEcf->text().trimmed().isEmpty()) p.CodPedEcf = ui->edtCodPedEcf->text().trimmed().toInt();
    if (!ui->edtNumeroNota->text().trimmed().isEmpty()) p.NotaFiscal = ui->edtNumeroNota->text().trimmed().toInt();
    p.Agrupado = ui->lblF11->isVisible();
    for (const TLinhaProdutoPV& l : Pedido.Produtos)
        p.Produtos.append({l.CodPro, l.CodProFabr, l.Qtd, l.PrecoInf, l.PreVenda, l.Desconto, l.DescontoGeral, l.TotalItem, l.Precus});
    for (const TLinhaServicoPV& s : Pedido.Servicos) p.Servicos.append({s.CodServico, s.Qtd, s.Valor, s.Desconto});
    int n = 0;
    // Cleared before anything can fail, so that a return on the way leaves 0 for
    // ExportaPedidoDoCaixa to report.
    NumeroExportadoECF = 0;
    try {
        // The pre-sale is written from the order as stored, not from what this window loaded.
        p = PedidoExportacaoGravado(p);
    } catch (const EOrvalis& e) {
        // The window is hidden in this case, so the error goes up to the caller instead of being
        // shown here.
        if (ChamadoPeloCaixa) throw;
        MostraErro(e.Mensagem());
        return;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on each way out of the block, including an exception thrown on to
        // the cashier.
        struct TRestaura {
            ~TRestaura() { QApplication::restoreOverrideCursor(); }
        } restaura;
        if (ChamadoPeloCaixa) lower();
        n = ExportaPedidoECF(p, ChamadoPeloCaixa, [] {
            // Reuses the point-of-sale connection when it is already open and opens it otherwise.
            // The false keeps Qt from opening it by itself during this test.
            QSqlDatabase pdv = QSqlDatabase::database(kConexaoPDV, false);
            return pdv.isValid() && pdv.isOpen() ? pdv : AbreConexaoPDV();
        });
    } catch (const EOrvalis& e) {
        if (ChamadoPeloCaixa) throw;
        MostraErro(e.Mensagem());
        return;
    }
    // A failed export leaves the button off until the order is loaded again; a refusal leaves it on.
    if (n == kExportacaoFalhou) ui->btnExportarECF->setEnabled(false);
    // Only a positive number is an exported order; for anything else the text on the screen is not
    // changed.
    if (n <= 0) return;
    NumeroExportadoECF = n;
    ui->edtExportado->setText(QStringLiteral("EXPORTADO ECF-N° ") + QString::number(n));
    ui->edtExportado->show();
    // Off after a success, so the same order is not sent twice from this screen.
    ui->btnExportarECF->setEnabled(false);
}
void TfrmPV::btnExportarNFeClick() {
    if (!Carregado) return;
    // The text counts only while it is visible; hidden, it is treated as an order not yet
    // exported.
    const QString exportado = ui->edtExportado->isVisible() ? ui->edtExportado->text() : QString();
    // An order already on an invoice is refused outright, while one sent to the fiscal coupon may
    // go on after a confirmation.
    if (exportado.contains(QLatin1String("NOTA FISCAL"))) {
        MostraAviso(QStringLiteral("PV já está exportado!"));
        return;
    }
    if (exportado.contains(QLatin1String("ECF")) &&
        !Confirma(QStringLiteral("PV já está exportado para cupom fiscal! Confirma exportação para NFe?")))
        return;
    // The invoice export is reached through its registered entry, with the customer and order as
    // texts. An empty answer means no invoice number, and the screen stays as it was.
    const QString n = orv::ChamaEntrada(orv::entradas::ExportaNFe, QString::number(Pedido.CodCli), QString::number(Pedido.CodPed), QString());
    if (n.isEmpty()) return;
    ui->edtNumeroNota->setText(n);
    ui->edtExportado->setText(QStringLiteral("NOTA FISCAL Nº ") + n);
    ui->edtExportado->show();
}

// ---- the financial terminal's export through this window -----------------------------------------
// The cashier, drawn below sales, reaches these by their entries (foundation/windows/EntradasRegistradas.h).
namespace {

// Makes sure there is a window to export through and tells whether there is one. A window already
// open is used as it is.
bool PreparaPedidoParaCaixa() {
    if (!frmPV) {
        QAction* entrada = nullptr;
        // The menu action may belong to any top-level window, so all of them are searched by the
        // name registered for this form.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = w->findChild<QAction*>(QStringLiteral("mamPedidos"))) entrada = a;
        // An enabled action is triggered, which opens the window as the user would; a missing or
        // disabled one leads to the restricted window below.
        if (entrada && entrada->isEnabled()) {
            entrada->trigger();
        } else {
            // A user who may not open the window still exports through it, with none of its buttons.
            frmPV = new TfrmPV();
            // Closing deletes the window, and its destructor sets frmPV back to null.
            frmPV->setAttribute(Qt::WA_DeleteOnClose);
            for (const char* nome : {"layFerramentas", "layRodape"})
                if (auto* l = frmPV->findChild<QLayout*>(QLatin1String(nome)))
                    for (int i = 0; i < l->count(); ++i)
                        if (QWidget* w = l->itemAt(i)->widget()) w->setEnabled(false);
        }
    }
    return frmPV != nullptr;
}

int ExportaPedidoDoCaixa(const QString& documento) {
    TfrmPV* pv = frmPV;
    if (!pv) return 0;
    // Cleans up on each way out, exceptions included. The screen is cleared while the flag is
    // still true, so that AjustaBotoes does not move the focus.
    struct TFim {
        TfrmPV* pv;
        ~TFim() {
            pv->btnLimparClick();
            pv->ChamadoPeloCaixa = false;
        }
    } fim{pv};
    // Set before the first clearing, for the same reason: the focus stays with the cashier.
    pv->ChamadoPeloCaixa = true;
    pv->hide();
    pv->btnLimparClick();
    auto* pedido = pv->findChild<TDBZLookUpEdit*>(QStringLiteral("dbleCodPed"));
    if (!pedido) return 0;
    pedido->setText(documento);
    // Both tests are needed: the search may find the number while the load started by its
    // selection fails, and then there is nothing to export.
    if (!pedido->SearchByReturnField() || !pv->Carregado) return 0;
    pv->btnExportarECFClick();
    // Holds the number given by the export, or 0 when it was refused or failed.
    return pv->NumeroExportadoECF;
}

// Gives the window back to its normal use, where errors are shown and the focus is set again.
// False means that no window is open.
bool SoltaPedidoDoCaixa() {
    if (!frmPV) return false;
    frmPV->ChamadoPeloCaixa = false;
    return true;
}

// Runs during static initialisation, as the form registration at the top does. The chain stops at
// the first registration that answers false.
const bool entradasRegistradas = RegistraEntrada(entradas::PedidoParaCaixa, &PreparaPedidoParaCaixa) &&
                                 RegistraEntrada(entradas::ExportaPedidoECF, &ExportaPedidoDoCaixa) &&
                                 RegistraEntrada(entradas::SoltaPedidoDoCaixa, &SoltaPedidoDoCaixa);

}  // namespace

void orv::vendas::MostraPedidoNaJanela(int CodPed) {
    // Does nothing when the window is closed; it is not opened for this.
    if (frmPV) frmPV->CarregaPedido(CodPed);
}
