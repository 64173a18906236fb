/*
 * Shows and edits the stored configuration in one window, along with the lists of label printers,
 * remote servers, finalizers and invoice series. Tables pair control names with columns, grouped
 * by how a value converts: Carrega walks them to fill the controls and Coleta walks them again to
 * build what is saved. The event filter applies a field's rule as the focus leaves it, and
 * btnConfirmarClick relies on that before it verifies the codes, asks its questions and saves.
 * Printers and servers are written as soon as they are confirmed, apart from the main save.
 */
#include "shell/windows/untConfig.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioTexto.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "shell/windows/untMenu.h"
#include "ui_untConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <tuple>

TfrmConfig* frmConfig = nullptr;

using namespace orv;

namespace {

const bool registrado = RegistraJanela(QStringLiteral("mamConfig"), [] { AbreFormulario(frmConfig); });

// In bits this is 0xFF00000F, a negative number, so it can't equal a colour picked in the dialog,
// which lies between 0 and 0xFFFFFF.
constexpr int kSemCor = -16777201;   // the system button-face colour: no identification colour
// Used as placeholder text and not as content, so the field still reads as empty when Coleta takes
// it.
const QString kSenhaGravada = QStringLiteral("(senha gravada: deixe em branco para manter)");

// Object name of a control in the form and the column it edits. The loops of Carrega and Coleta
// use the control found by this name without testing it, so a row whose name is not in the form
// would crash the window.
struct TCampo {
    const char* nome;
    const char* coluna;
};

// Yes/no lists: "SIM" first, saved as 'S' or 'N'.
const TCampo kSimNao[] = {
    {"cbbHabilitaDescGeral", "HABILITADESCONTOGERAL"}, {"cbbSenhaDescGeral", "SENHADESCONTOGERAL"},
    {"cbbPrecoOp", "PRECOOPCIONAL"}, {"cbbTravaPrecoServicos", "TRAVAPRECOSERVICOS"}, {"cbbTemOS", "TEMOS"},
    {"cbbAlterarMargemEntrada", "ALTERAMARGEMNAENTRADA"}, {"cbbBaixarContasVista", "BAIXACRVISTA"},
    {"cbbMostrarDevAgrupamento", "MOSTRARDEVAGRUPAMENTO"}, {"cbbCompensaCartao", "COMPENSACARTAO"},
    {"cbbMostrarDocFiscAgrupamento", "MOSTRARDOCFISCAGRUPAMENTO"}, {"cbbIntegraAncora", "INTEGRAANCORA"},
    {"cbbBaixaAutLancCartao", "BAIXAAUTLANCCARTAO"}, {"cbbNFGeraDup", "NFGERADUP"}, {"cbbObrigaIndicador", "OBRIGAINDICADOR"},
    {"cbbFecharEntDif", "FECHARENTDIF"}, {"cbbGeraRelEntrada", "GERARELENTRADA"}, {"cbbCxunicPorUsu", "CXUNICPORUSU"},
    {"cbbHabilitaFrete", "HABILITAFRETE"}, {"cbbAssumirOrc", "ASSUMIRORC"}, {"cbbCodBarraSep", "CODBARRASEP"},
    {"cbbSenhaSep", "SENHASEP"}, {"cbbHabEstoqueF", "HABESTOQUEF"}, {"cbbExpNfAvulsa", "EXPNFAVULSA"},
    {"cbbConfereSep", "CONFERESEP"}, {"cbbBloqVendaClienteVendedor", "FIXAVENDEDOR"},
    {"cbbExibeRelEntradaSaida", "EXIBERELVENDAS"}, {"cbbTravaVendaClienteSemCredito", "TRAVAVENDAVISTA"},
    {"cbbReImpPV", "REIMPRESSAOPV"}, {"cbbSenhaAcimaDescMax", "SENHAACIMADESCMAX"}, {"cbbImpPVSemDifCP", "IMPPVSEMDIFCP"},
    {"cbbSenhaPagtoCred", "SENHAPAGTOCRED"}, {"cbbExpPvcpFiscal", "EXPPVCPFISCAL"}, {"cbbFecharCxDif", "FECHARCXDIF"},
    {"cbbDevItemCxAberto", "DEVITEMCXABERTO"},
};
// "NÃO" first.
const TCampo kNaoSim[] = {{"cbbSSL", "SSL"}, {"cbbTLS", "TLS"}};
// Position in the list = stored number.
const TCampo kPosicao[] = {{"cbbPrecoPed", "PRECOPED"},         {"cbbPrecoOS", "PRECOOS"},         {"cbbCodProTV", "CODPROTV"},
                           {"cbbFormaPagTV", "FORMAPAGTV"},     {"cbbImpClientePV", "IMPCLIENTEPV"}, {"cbbTipoEmpresa", "TIPOEMPRESA"},
                           {"cbbTipoNF", "TIPONF"}};
// One code per item, in the list's order; an unknown code shows the item at `padrao`.
struct TCodigos {
    // A combo whose stored value is one letter or digit out of a fixed set.
    const char* nome;
    const char* coluna;
    // Character i belongs to item i, so the string and the combo's items must be kept in the same
    // order and length.
    const char* codigos;
    // Serves both ways: the item shown for an unknown stored code, and the code saved when the
    // combo has no selection.
    int padrao;
};
// Example with TIPOPV: a stored '2' is at index 2 of MI23OSD, which shows "Folha inteira Modelo 2"
// and is saved as '2' again. An unknown letter shows item 3, "Meia folha sem fabricante", and the
// next save then stores '3'.
const TCodigos kCodigos[] = {{"cbbTipoPesqProdutos", "TIPOPESQPRO", "GD", 1},
                             {"cbbTipoPV", "TIPOPV", "MI23OSD", 3},
                             {"cbbLimiteDescConsiderado", "TIPODESCONTO", "CPM", 2},
                             {"cbbTemEntrSep", "TEMENTRSEP", "NSEA", 0}};
// The item equal to the stored text, else none; saved as the shown text.
const TCampo kItemTexto[] = {{"cbbCodProdPadrao", "CODPRODPADRAO"}, {"cbbOrdemPesqProd", "ORDEMPESQPROD"},
                             {"cbbBancoPadraoBoleta", "BCOPADRAOBOL"}};
// Ticked when the column holds 'S'; saved as 'S' or 'N'.
const TCampo kCheck[] = {{"chkMostraInstrucao2", "MOSTRA_INSTR_BOL2"}, {"chkMostraInstrucao3", "MOSTRA_INSTR_BOL3"},
                         {"chbCredICMS", "CREDICMS"},   {"chbCredIPI", "CREDIPI"},
                         {"chbCredPIS", "CREDPIS"},     {"chbCredCofins", "CREDCOFINS"},
                         {"chbClienteRetEntr", "CLIENTERETENTR"}};
// Saved exactly as typed, outer spaces included; a blank field becomes an empty text, not NULL.
const TCampo kTexto[] = {{"edtEndEmpresa", "ENDERECOEMP"}, {"edtBairroEmpresa", "BAIRROEMP"}, {"mseComplEnd", "COMPLEND"},
                         {"mseNumEnd", "NUMEND"},         {"edtEmailEmpresa", "EMAILEMP"},   {"edtCabecalhoPV", "CABECALHOPV"},
                         {"edtIE", "IE"},                 {"edtIM", "IMEMP"},                {"edtCNAE", "CNAEEMP"},
                         {"edtServSMTP", "SERVSMTP"},     {"edtPortServ", "PORTSERV"},       {"edtEmailServ", "EMAILSERV"},
                         {"edtPathBackup", "PATHBACKUP"}, {"edtPathFigProd", "PATHFIGPROD"}};
// Outer spaces are removed on saving; a blank field is stored as an empty text.
const TCampo kTextoAparado[] = {{"edtNomeEmpresa", "EMPRESA"}, {"edtNomeFantasia", "NOMEFANTASIA"}, {"edtMsg1", "MSG1"},
                                {"edtMsg2", "MSG2"},           {"edtInstrucaoBoleto", "INSTRUCAOBOLETA"},
                                {"edtInstrucaoBol4", "INSTR_BOL4"}, {"edtInstrucaoBol3", "INSTR_BOL3"}};
// Trimmed like the group above, but a blank field is stored as NULL.
const TCampo kTextoOuNulo[] = {{"edtCertDig", "SERIECERTDIG"},
                               {"edtNomeContador", "NOMECONTADOR"},    {"edtCRCContador", "CRCCONTADOR"},
                               {"edtEndContador", "ENDCONTADOR"},      {"edtNumContador", "NUMCONTADOR"},
                               {"edtComplContador", "COMPLCONTADOR"},  {"edtBairroContador", "BAIRROCONTADOR"},
                               {"edtEmailContador", "EMAILCONTADOR"},  {"edtArqCertDig", "ARQCERTDIG"}};
// Masked documents and phones: only the digits typed; NULL when none (the accountant's).
const TCampo kDigitosOuNulo[] = {{"edtCPFContador", "CPFCONTADOR"},   {"edtCepContador", "CEPCONTADOR"},
                                 {"edtFoneContador", "FONECONTADOR"}, {"edtFaxContador", "FAXCONTADOR"}};
// The firm's and the accountant's CNPJ: without the mask, letters kept; NULL when none.
const TCampo kCNPJOuNulo[] = {{"mseCNPJEmp", "CNPJEMP"}, {"edtCNPJContador", "CNPJCONTADOR"}};
// Digits alone, like the accountant's documents, except that a blank field is stored as an empty
// text instead of NULL.
const TCampo kDigitos[] = {{"edtTelefoneEmpresa", "TELEMP"}, {"edtCepEmpresa", "CEPEMP"}};
// Whole numbers, NULL when blank: the look-up codes and the chart accounts. The firm's city goes
// here too: a new database has none, and a blank city must not make the whole save fail.
const TCampo kInteiroOuNulo[] = {{"mseCodCidade", "CODCIDADE"},           {"edtCodCidadeContador", "CODCIDADECONTADOR"},
                                 {"edtCodContaVendas", "CODCONTAVENDAS"}, {"edtCodContaEntradas", "CODCONTAENTRADAS"},
                                 {"edtCliPadrao", "CLIENTEPADRAO"},       {"edtFinalPadrao", "FINALPADRAO"},
                                 {"edtCodCondPadrao", "CONDPAGPADRAO"},   {"edtUnidadeCusto", "CODUC_SP"},
                                 {"edtGrupo", "CODGRU_SP"},               {"edtSubGrupo", "CODSUBGRU_SP"},
                                 {"edtConta", "CODCONTA_SP"}};
// These can't be saved blank: Coleta throws when the text is not a whole number.
const TCampo kInteiro[] = {{"edtNViasPv", "NVIASPV"}, {"edtDiasAtraso", "DIASBLOQCRED"}, {"edtDiasValOrc", "DIASVALORC"}};
// Shown with two decimals; a NULL column is shown as zero.
const TCampo kNumero[] = {{"edtFatMinimo", "FATMINIMO"},     {"edtDescGeralMaximo", "DESCONTOGERALMAX"},
                          {"edtDescMaxCaixa", "DESCONTOMAXCAIXA"}, {"edtJurosMensal", "JUROSMENSAL"},
                          {"edtAliqPIS", "ALIQPIS"},         {"edtAliqCofins", "ALIQCOFINS"},
                          {"edtAliqISS", "ALIQISS"},         {"edtAliqCSLL", "ALIQCSLL"},
                          {"edtAliqIR", "ALIQIR"},           {"edtAliqSimples", "ALIQSIMPLES"},
                          {"edtICMSInterno", "ICMSINTERNO"}};
// Typed in upper case. Folders and the certificate file keep their case: this system's files live
// on case-sensitive file systems; so do the database servers' passwords (Firebird's are
// case-sensitive and longer than the program's own login passwords).
const char* const kMaiusculas[] = {"edtNomeEmpresa", "edtNomeFantasia", "edtEndEmpresa", "mseNumEnd", "mseComplEnd",
                                   "edtBairroEmpresa", "edtIE", "edtIM", "edtCNAE", "edtCertDig", "edtMsg1", "edtMsg2",
                                   "edtCabecalhoPV", "edtInstrucaoBoleto", "edtInstrucaoBol4", "edtInstrucaoBol3",
                                   "edtNomeContador", "edtCRCContador", "edtEndContador", "edtNumContador",
                                   "edtComplContador", "edtBairroContador", "edtEmailContador"};
// Rates the tax regime may disable, in the regime table's order.
const char* const kAliquotas[] = {"edtAliqPIS", "edtAliqCofins", "edtAliqISS", "edtAliqCSLL", "edtAliqIR", "edtAliqSimples"};
// The rates whose change asks "Deseja realmente alterar alíquotas?" (ISS and ICMS Interno do not).
const char* const kAliquotasPergunta[] = {"edtAliqPIS", "edtAliqCofins", "edtAliqCSLL", "edtAliqIR", "edtAliqSimples"};

// Drops mask characters and spaces: "01234-567" gives "01234567", and a mask with nothing typed
// gives an empty text.
QString SoDigitos(const QString& t) {
    QString r;
    for (const QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// A NULL that still carries the text type, so it stays distinct from the empty text other columns
// receive.
QVariant Nulo() { return QVariant(QMetaType(QMetaType::QString)); }

// A NULL column is shown as an empty field.
QString Msg(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

// The order matters: combos get their items first, then filters, look-ups and signals are set up,
// and Carrega comes last because it selects items and runs look-up searches.
TfrmConfig::TfrmConfig(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmConfig) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmConfig"));
    // With CustomizeWindowHint only the listed decorations are asked for, so the window has a
    // title and a close button but no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    CarregaCombos();
    for (const char* n : kMaiusculas)
        if (auto* e = findChild<QLineEdit*>(QLatin1String(n)))
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // textEdited is not emitted by setText, so this does not call itself. setText
                // sends the cursor to the end, so its place is put back; without that, a letter
                // typed in the middle of a word would throw the user to the end of the field.
                if (t != t.toUpper()) {
                    const int p = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(p);
                }
            });
    // Numeric filters while typing.
    for (const char* n : {"edtDescGeralMaximo", "edtDescMaxCaixa", "edtJurosMensal", "edtAliqPIS", "edtAliqCofins", "edtAliqISS",
                          "edtAliqCSLL", "edtAliqIR", "edtAliqSimples", "edtICMSInterno"})
        ConectaFiltroNumero(findChild<QLineEdit*>(QLatin1String(n)), QStringLiteral("#0.00"), false);
    for (QLineEdit* e : {ui->edtNViasPv, ui->edtDiasValOrc}) ConectaFiltroNumero(e, QStringLiteral("#0."), false);
    for (QLineEdit* e : {ui->edtCliPadrao, ui->edtFinalPadrao, ui->edtCodCondPadrao, ui->edtUnidadeCusto, ui->edtGrupo,
                         ui->edtSubGrupo, ui->edtConta})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    // The star also accepts an empty text, so a code can be blanked and saved as NULL.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* e : {ui->mseCodCidade, ui->edtCodCidadeContador, ui->edtCodContaVendas, ui->edtCodContaEntradas, ui->edtPortServ})
        e->setValidator(digitos);
    // The minus sign is accepted because SaidaDoCampo turns a blank into -1 here.
    ui->edtDiasAtraso->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this));
    ui->edtCorIdentificacao->setReadOnly(true);
    ui->edtCorIdentificacao->setFocusPolicy(Qt::NoFocus);
    ui->cbbUFContador->setEnabled(false);
    ui->edtFatMinimo->setMaxLength(15);
    for (QTableWidget* g : {ui->grdImpEtiq, ui->grdServidores}) {
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        g->setColumnWidth(0, g == ui->grdImpEtiq ? 180 : 130);
        g->setColumnWidth(1, g == ui->grdImpEtiq ? 100 : 160);
        g->setColumnWidth(2, g == ui->grdImpEtiq ? 260 : 110);
    }

    // Keys: Enter, Down and Up move the focus in every input control; a few fields have their own.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<TDBZLookUpEdit*>(w)) continue;   // its Enter searches; the window moves on after
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) w->installEventFilter(this);
    }
    // The list is not one of the types picked in the loop above; it needs the filter for its
    // Delete key.
    ui->lstNumSeries->installEventFilter(this);

    ConfiguraBuscas();

    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmConfig::btnConfirmarClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnLogotipo, &QPushButton::clicked, this, &TfrmConfig::btnLogotipoClick);
    connect(ui->btnArqCertDig, &QPushButton::clicked, this, &TfrmConfig::btnArqCertDigClick);
    connect(ui->btnExportaChave, &QPushButton::clicked, this, &TfrmConfig::btnExportaChaveClick);
    connect(ui->alterar, &QPushButton::clicked, this, [this] {
        // With no colour set, the dialog starts at white, since kSemCor can't be split into red,
        // green and blue.
        const QColor atual = m_cor == kSemCor ? QColor(Qt::white) : QColor(m_cor & 0xff, (m_cor >> 8) & 0xff, (m_cor >> 16) & 0xff);
        const QColor c = QColorDialog::getColor(atual, this, QStringLiteral("Cor de identificação"));
        // Cancelling the dialog returns an invalid colour, and the current one is kept.
        if (!c.isValid()) return;
        // Kept as 0x00BBGGRR, as the main window reads it.
        m_cor = c.red() | (c.green() << 8) | (c.blue() << 16);
        MostraCor();
    });
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        m_cor = kSemCor;
        MostraCor();
    });
    // activated is emitted for the user's choice and not for setCurrentIndex, so Carrega can fill
    // these combos without raising the questions in their handlers.
    connect(ui->cbbTipoEmpresa, &QComboBox::activated, this, &TfrmConfig::cbbTipoEmpresaChange);
    connect(ui->cbbTipoNF, &QComboBox::activated, this, &TfrmConfig::cbbTipoNFChange);
    connect(ui->cbbTemEntrSep, &QComboBox::activated, this, &TfrmConfig::cbbTemEntrSepClick);
    connect(ui->cbbConfereSep, &QComboBox::activated, this, &TfrmConfig::cbbConfereSepClick);
    // Here currentIndexChanged is wanted, so the extra instruction field also follows a bank
    // selected by code.
    connect(ui->cbbBancoPadraoBoleta, &QComboBox::currentIndexChanged, this, &TfrmConfig::AtualizaInstrucaoEspecial);
    connect(ui->chkValidaNFE, &QCheckBox::toggled, this, &TfrmConfig::AplicaValidacaoNF);
    // The button keeps the typed series in the field, while Enter in the field clears it for the
    // next one.
    connect(ui->btnInserir, &QPushButton::clicked, this, [this] { AdicionaSerie(false); });
    connect(ui->btnTodasFin, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) ui->clbFinalizadoras->item(i)->setCheckState(Qt::Checked);
    });
    connect(ui->btnNenhumaFin, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) ui->clbFinalizadoras->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(ui->btnIncluirImpEtiq, &QPushButton::clicked, this, &TfrmConfig::btnIncluirImpEtiqClick);
    connect(ui->btnAlterarImpEtiq, &QPushButton::clicked, this, &TfrmConfig::btnAlterarImpEtiqClick);
    connect(ui->btnExcluirImpEtiq, &QPushButton::clicked, this, &TfrmConfig::btnExcluirImpEtiqClick);
    connect(ui->btnCancelarImpEtiq, &QPushButton::clicked, this, &TfrmConfig::btnCancelarImpEtiqClick);
    connect(ui->btnConfirmarImpEtiq, &QPushButton::clicked, this, &TfrmConfig::btnConfirmarImpEtiqClick);
    connect(ui->btnIncluirServ, &QPushButton::clicked, this, &TfrmConfig::btnIncluirServClick);
    connect(ui->btnAlterarServ, &QPushButton::clicked, this, &TfrmConfig::btnAlterarServClick);
    connect(ui->btnExcluirServ, &QPushButton::clicked, this, &TfrmConfig::btnExcluirServClick);
    connect(ui->btnCancelarServ, &QPushButton::clicked, this, &TfrmConfig::btnCancelarServClick);
    connect(ui->btnConfirmarServ, &QPushButton::clicked, this, &TfrmConfig::btnConfirmarServClick);

    // Runs the searches and rules set up above, so nothing in this constructor may be moved below
    // it.
    Carrega();
}

TfrmConfig::~TfrmConfig() { delete ui; }

void TfrmConfig::CarregaCombos() {
    // The blank first item lets a state be left unset.
    for (QComboBox* c : {ui->cbbUF, ui->cbbUFContador}) {
        c->clear();
        c->addItem(QString());
        // A failed query leaves the combo with its blank item and the window still opens; without
        // the catch the constructor would be abandoned.
        try {
            TLeituraSQL q(QStringLiteral("Select CodUF from UF Order By CodUF"));
            while (q.Proxima()) c->addItem(q.Texto(0));
        } catch (const EOrvalis&) {
        }
    }
    auto enche = [](QComboBox* c, const QStringList& itens) {
        c->clear();
        c->addItems(itens);
    };
    // The items must follow the codes in kCodigos one by one: M, I, 2, 3, O, S, D.
    enche(ui->cbbTipoPV, {QStringLiteral("Meia folha"), QStringLiteral("Folha inteira"), QStringLiteral("Folha inteira Modelo 2"),
                          QStringLiteral("Meia folha sem fabricante"), QStringLiteral("Oficina"), QStringLiteral("Sem desconto"),
                          QStringLiteral("Duas vias")});
    // Same order as the codes C, P, M.
    enche(ui->cbbLimiteDescConsiderado, {QStringLiteral("Cliente - Cadastrado no Cliente"), QStringLiteral("Produto - Cadastrado no Produto"),
                                         QStringLiteral("Maior - Maior desconto entre Cliente e Produto")});
    enche(ui->cbbTipoPesqProdutos, {QStringLiteral("GERAL"), QStringLiteral("DIRETA")});
    enche(ui->cbbCodProdPadrao, {QStringLiteral("REFERENCIA INTERNA"), QStringLiteral("CODIGO FABRICANTE"),
                                 QStringLiteral("CODIGO INTERNO"), QStringLiteral("CODIGO DE BARRAS")});
    // Index 0 must stay "SIM" and index 1 "NÃO": loading, saving and the separation rules all use
    // these positions.
    for (const TCampo& c : kSimNao) enche(findChild<QComboBox*>(QLatin1String(c.nome)), {QStringLiteral("SIM"), QStringLiteral("NÃO")});
    ui->cbbBancoPadraoBoleta->clear();
    // No blank item here: a stored name that is not in the table leaves the combo without a
    // selection. The order by Codigo also matters, since AtualizaInstrucaoEspecial tests the
    // position in this list.
    try {
        TLeituraSQL q(QStringLiteral("Select Banco From BancosBoletos Order By Codigo"));
        while (q.Proxima()) ui->cbbBancoPadraoBoleta->addItem(q.Texto(0));
    } catch (const EOrvalis&) {
    }
}

// Sets up one look-up: it searches and sorts by the name column and gives the code back to the
// field `codigo`. Call it before setting a look-up's own handlers, because it assigns OnStart and
// OnNotFound.
void TfrmConfig::ConfiguraBusca(TDBZLookUpEdit* l, QLineEdit* codigo, const QString& tabela, const QString& campoNome,
                                const QStringList& campos, const QString& campoCodigo, const QString& descricao) {
    l->setTableName(tabela);
    l->setLookUpField(campoNome);
    l->setListFields(campos);
    l->setReturnField(campoCodigo);
    l->setSortField(campoNome);
    // This name is also how EnterNoCodigo gets from a code field to its look-up.
    l->setEditName(codigo->objectName());
    l->setLookUpWindowWidth(520);
    l->setLookUpWindowHeight(260);
    // A table of a part of the system this database does not have yet: say so, search nothing.
    l->OnStart = [tabela, descricao](TDBZLookUpEdit*, const QString&, bool& executa) {
        if (TabelaExiste(tabela)) return;
        executa = false;
        MostraAviso(MensagemTabelaIndisponivel(descricao));
    };
    // While Carrega runs, the general message is held back, so a stale code does not raise a box
    // as the window opens. A look-up with its own message shows it even then.
    l->OnNotFound = [this](TDBZLookUpEdit* e) {
        if (!e->MessageNotFound().isEmpty()) MostraInformacao(e->MessageNotFound());
        else if (!m_carregando) MostraInformacao(QStringLiteral("Registro não encontrado!"));
    };
}

namespace {
// Adds a condition to a look-up's statement: after the name's "like" line, or after the code's line.
void AcrescentaCondicao(const QString& metodo, QStringList& linhas, const QString& condicao) {
    if (metodo == QLatin1String("DoLookUp") && linhas.size() >= 2) linhas.insert(2, condicao);
    else linhas << condicao;
}
// The number of a code field that only takes digits; spliced as a number, never as typed text.
QString NumeroCampo(const QLineEdit* e) { return QString::number(e->text().trimmed().toLongLong()); }
}  // namespace

// Gives each look-up its table and columns, and narrows some searches by what other fields hold.
// The handlers read those fields when a search runs, so changing a parent field takes effect at
// the next search without any refresh.
void TfrmConfig::ConfiguraBuscas() {
    const QStringList titulosCidade = {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Estado")};
    for (auto [l, c, uf] : {std::tuple{ui->dbleCidade, ui->mseCodCidade, ui->cbbUF},
                            std::tuple{ui->dbleCidadeContador, ui->edtCodCidadeContador, ui->cbbUFContador}}) {
        ConfiguraBusca(l, c, QStringLiteral("CIDADES"), QStringLiteral("DESCCIDADE"),
                       {QStringLiteral("CODCIDADE"), QStringLiteral("DESCCIDADE"), QStringLiteral("UF")}, QStringLiteral("CODCIDADE"),
                       QStringLiteral("Cadastro de cidades"));
        l->setLookUpWindowCaption(QStringLiteral("Cadastro de Cidades"));
        l->setColTitles(titulosCidade);
        // Copied to a plain variable because a lambda can't capture a structured binding before
        // C++20.
        QComboBox* estado = uf;
        // Choosing a city also sets the state combo beside it, read from the city's own row by its
        // code.
        l->OnSelect = [estado](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
            SelecionaCombo(estado, ValorLeitura(QStringLiteral("Select UF From Cidades Where CodCidade = ?"), {codigo.toInt()}).toString());
        };
    }

    ConfiguraBusca(ui->dbleCliPadrao, ui->edtCliPadrao, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"),
                   {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")}, QStringLiteral("CODCLI"),
                   QStringLiteral("Cadastro de clientes"));
    ui->dbleCliPadrao->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleCliPadrao->setLookUpWindowCaption(QStringLiteral("Clientes"));
    // The name or the trade name: the one typed pattern, bound once and compared with both.
    ui->dbleCliPadrao->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // A search by code keeps its own statement; just the name search is rewritten.
        if (metodo != QLatin1String("DoLookUp") || linhas.size() < 2) return;
        // The one-row table RDB$DATABASE turns the parameter into a column, T.P, which both name
        // columns can then be compared with.
        linhas[0] = QStringLiteral("Select CODCLI, NOMECLI, NOMEFANTCLI from CLIENTES C, (Select Cast(:StrParam As VarChar(120)) As P "
                                   "From RDB$DATABASE) T where (C.NOMECLI");
        // The bracket opened in the line before closes here, so a condition added later applies to
        // both sides of the "or".
        linhas[1] = QStringLiteral(" like T.P or C.NOMEFANTCLI like T.P) ");
    };

    ConfiguraBusca(ui->dbleFinalPadrao, ui->edtFinalPadrao, QStringLiteral("FINALIZADORAS"), QStringLiteral("DESFINAL"),
                   {QStringLiteral("CODFINAL"), QStringLiteral("DESFINAL")}, QStringLiteral("CODFINAL"), QStringLiteral("Cadastro de finalizadoras"));
    ui->dbleFinalPadrao->setLookUpWindowCaption(QStringLiteral("Finalizadora"));
    ui->dbleFinalPadrao->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});

    ConfiguraBusca(ui->dbleCondPadrao, ui->edtCodCondPadrao, QStringLiteral("CONDPAG"), QStringLiteral("DESCONDPAG"),
                   {QStringLiteral("CODCONDPAG"), QStringLiteral("DESCONDPAG")}, QStringLiteral("CODCONDPAG"),
                   QStringLiteral("Cadastro de condições de pagamento"));
    ui->dbleCondPadrao->setLookUpWindowCaption(QStringLiteral("Condições de pagamento"));
    ui->dbleCondPadrao->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    ui->dbleCondPadrao->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // Without a default finalizer, all payment conditions are offered.
        if (ui->edtFinalPadrao->text().trimmed().isEmpty()) return;
        const QString fin = NumeroCampo(ui->edtFinalPadrao);
        // Coalesce gives old rows a meaning: a NULL APLICACAO counts as 'S' and a NULL INATIVA as
        // 'N', so neither hides the row.
        QString c = QStringLiteral(" and Coalesce(APLICACAO, 'S') in ('S', 'A') and Coalesce(INATIVA, 'N') = 'N' ");
        // The links restrict the list only when this finalizer has at least one. If finalizer 3 is
        // linked to conditions 1 and 4, just those two are offered; if it has no link, the list is
        // not narrowed, where an unconditional filter would leave it empty.
        if (TabelaExiste(QStringLiteral("CONDPAGFINALIZADORA")) &&
            ValorLeitura(QStringLiteral("Select First 1 1 From CondPagFinalizadora Where CodFinal = ?"), {fin.toInt()}).isValid())
            c += QStringLiteral(" and CODCONDPAG in (Select CodCondPag From CondPagFinalizadora Where CodFinal = %1) ").arg(fin);
        AcrescentaCondicao(metodo, linhas, c);
    };

    ConfiguraBusca(ui->dbleUnidadeCusto, ui->edtUnidadeCusto, QStringLiteral("UNIDADECUSTO"), QStringLiteral("DESUC"),
                   {QStringLiteral("CODUC"), QStringLiteral("DESUC")}, QStringLiteral("CODUC"), QStringLiteral("Cadastro de unidades de custo"));
    ConfiguraBusca(ui->dbleGrupo, ui->edtGrupo, QStringLiteral("PCGRUPO"), QStringLiteral("DESGRU"),
                   {QStringLiteral("CODGRU"), QStringLiteral("DESGRU")}, QStringLiteral("CODGRU"), QStringLiteral("Plano de contas a pagar"));
    // Groups, subgroups and accounts belong to a cost unit (and to their parents): found by the whole key.
    ui->dbleGrupo->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // With the cost unit blank, groups of all units are searched.
        if (!ui->edtUnidadeCusto->text().trimmed().isEmpty())
            AcrescentaCondicao(metodo, linhas, QStringLiteral(" and CODUC = %1 ").arg(NumeroCampo(ui->edtUnidadeCusto)));
    };
    ConfiguraBusca(ui->dbleSubGrupo, ui->edtSubGrupo, QStringLiteral("PCSUBGRUPO"), QStringLiteral("DESSUBGRU"),
                   {QStringLiteral("CODSUBGRU"), QStringLiteral("DESSUBGRU")}, QStringLiteral("CODSUBGRU"),
                   QStringLiteral("Plano de contas a pagar"));
    // Replaces the OnStart that ConfiguraBusca has just set, so the check for the table is
    // repeated here before the one for the parent group.
    ui->dbleSubGrupo->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) {
        if (!TabelaExiste(QStringLiteral("PCSUBGRUPO"))) {
            executa = false;
            MostraAviso(MensagemTabelaIndisponivel(QStringLiteral("Plano de contas a pagar")));
        } else if (ui->edtGrupo->text().trimmed().isEmpty()) {
            executa = false;
            MostraAviso(QStringLiteral("Informe o grupo pai!"));
        }
    };
    ui->dbleSubGrupo->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // With unit 2 and group 15 this adds "and CODUC = 2 and CODGRU = 15". A blank cost unit is
        // read as 0, so it does not widen the search to all units.
        AcrescentaCondicao(metodo, linhas, QStringLiteral(" and CODUC = %1 and CODGRU = %2 ")
                                               .arg(NumeroCampo(ui->edtUnidadeCusto), NumeroCampo(ui->edtGrupo)));
    };
    ConfiguraBusca(ui->dbleConta, ui->edtConta, QStringLiteral("PCCONTA"), QStringLiteral("DESCONTA"),
                   {QStringLiteral("CODCONTA"), QStringLiteral("DESCONTA"), QStringLiteral("NATUREZA")}, QStringLiteral("CODCONTA"),
                   QStringLiteral("Plano de contas a pagar"));
    // Same pattern as the subgroup, one level down: the table must exist and the parent subgroup
    // must be filled in.
    ui->dbleConta->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) {
        if (!TabelaExiste(QStringLiteral("PCCONTA"))) {
            executa = false;
            MostraAviso(MensagemTabelaIndisponivel(QStringLiteral("Plano de contas a pagar")));
        } else if (ui->edtSubGrupo->text().trimmed().isEmpty()) {
            executa = false;
            MostraErro(QStringLiteral("Informe o subgrupo pai!"));
        }
    };
    ui->dbleConta->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        AcrescentaCondicao(metodo, linhas,
                           QStringLiteral(" and CODUC = %1 and CODGRU = %2 and CODSUBGRU = %3 ")
                               .arg(NumeroCampo(ui->edtUnidadeCusto), NumeroCampo(ui->edtGrupo), NumeroCampo(ui->edtSubGrupo)));
    };

    // Chart accounts of the sales (credit groups) and of the entries (debit groups).
    for (auto [l, c, tipo] : {std::tuple{ui->dbleContaVendas, ui->edtCodContaVendas, QStringLiteral("C")},
                              std::tuple{ui->dbleContaEntradas, ui->edtCodContaEntradas, QStringLiteral("D")}}) {
        ConfiguraBusca(l, c, QStringLiteral("PLANOCTCONTAS"), QStringLiteral("DESCCONTA"),
                       {QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA"), QStringLiteral("DESCGRUPO")}, QStringLiteral("CODCONTA"),
                       QStringLiteral("Plano de contas"));
        l->setColTitles({QStringLiteral("Nº conta"), QStringLiteral("Descrição conta"), QStringLiteral("Grupo")});
        l->setLookUpWindowCaption(QStringLiteral("Plano de contas"));
        l->setMessageNotFound(QStringLiteral("Conta não encontrada!"));
        // A copy of its own for the handler: it runs long after the temporary list of this loop is
        // gone.
        const QString t = tipo;
        // Replaces the whole statement, because the grid's third column, DESCGRUPO, and the credit
        // or debit type come from the joined group table. Account codes of zero or less are left
        // out.
        l->OnSendQuery = [t](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
            const QString base = QStringLiteral("Select C.CODCONTA, C.DESCCONTA, G.DESCGRUPO from PLANOCTCONTAS C "
                                                "join PLANOCTGRUPOS G on G.CODGRUPO = C.CODGRUPO where C.CODCONTA > 0 and G.TIPO = '%1' ")
                                     .arg(t);
            // The name search needs its "like" and order lines; the search by code ends at the
            // equality. Both keep :StrParam as the parameter's name.
            if (metodo == QLatin1String("DoLookUp"))
                linhas = {base, QStringLiteral(" and C.DESCCONTA like :StrParam "), QStringLiteral(" order by C.DESCCONTA")};
            else
                linhas = {base, QStringLiteral(" and C.CODCONTA = :StrParam ")};
        };
    }
}

// Fills the controls from one reading of the configuration, then records the values that
// btnConfirmarClick compares with. m_carregando stays set meanwhile, which keeps field rules and
// general "not found" messages quiet.
void TfrmConfig::Carrega() {
    m_carregando = true;
    try {
        m_lido = LeConfigJanela();
        // Without this flag showEvent closes the window and btnConfirmarClick does nothing, so a
        // failed reading can't be saved over the stored values.
        m_lidoOk = true;
    } catch (const EOrvalis& e) {
        m_carregando = false;
        MostraErro(e.Mensagem());
        return;
    }
    const QVariantMap& v = m_lido.Valores;
    auto combo = [this](const char* n) { return findChild<QComboBox*>(QLatin1String(n)); };
    auto edit = [this](const char* n) { return findChild<QLineEdit*>(QLatin1String(n)); };
    for (const TCampo& c : kSimNao) {
        const QString t = Msg(v.value(QLatin1String(c.coluna))).trimmed();
        // One letter 'S' is yes and anything else is no. GERARELENTRADA is the exception, where a
        // longer text starting with 'S' is also yes: "SIM" selects item 0 there and item 1 in the
        // other columns.
        combo(c.nome)->setCurrentIndex(t.startsWith(QLatin1Char('S')) && (t.size() == 1 || QLatin1String(c.coluna) == QLatin1String("GERARELENTRADA")) ? 0 : 1);
    }
    for (const TCampo& c : kNaoSim) combo(c.nome)->setCurrentIndex(Msg(v.value(QLatin1String(c.coluna))).trimmed() == QLatin1String("S") ? 1 : 0);
    for (const TCampo& c : kPosicao) {
        bool ok = false;
        const int i = v.value(QLatin1String(c.coluna)).toInt(&ok);
        QComboBox* cb = combo(c.nome);
        // A NULL, a text or a number outside the list shows the first item; a combo without items
        // gets -1.
        cb->setCurrentIndex(ok && i >= 0 && i < cb->count() ? i : (cb->count() > 0 ? 0 : -1));
    }
    for (const TCodigos& c : kCodigos) {
        const QString t = Msg(v.value(QLatin1String(c.coluna))).trimmed();
        // The length test matters: indexOf finds an empty text at position 0, which would show the
        // first item instead of the default, and "23" would be found inside MI23OSD.
        const int i = t.size() == 1 ? QString::fromLatin1(c.codigos).indexOf(t) : -1;
        combo(c.nome)->setCurrentIndex(i >= 0 ? i : c.padrao);
    }
    // When no item matches, findText gives -1 and the combo shows nothing; Coleta then saves an
    // empty text.
    for (const TCampo& c : kItemTexto) combo(c.nome)->setCurrentIndex(combo(c.nome)->findText(Msg(v.value(QLatin1String(c.coluna))), Qt::MatchExactly));
    for (const TCampo& c : kCheck)
        findChild<QCheckBox*>(QLatin1String(c.nome))->setChecked(Msg(v.value(QLatin1String(c.coluna))).trimmed() == QLatin1String("S"));
    for (const TCampo& c : kTexto) edit(c.nome)->setText(Msg(v.value(QLatin1String(c.coluna))));
    for (const TCampo& c : kTextoAparado) edit(c.nome)->setText(Msg(v.value(QLatin1String(c.coluna))));
    for (const TCampo& c : kTextoOuNulo) edit(c.nome)->setText(Msg(v.value(QLatin1String(c.coluna))));
    for (const TCampo& c : kDigitosOuNulo) edit(c.nome)->setText(SoDigitos(Msg(v.value(QLatin1String(c.coluna)))));
    for (const TCampo& c : kCNPJOuNulo) edit(c.nome)->setText(CNPJSemMascara(Msg(v.value(QLatin1String(c.coluna)))));
    for (const TCampo& c : kDigitos) edit(c.nome)->setText(SoDigitos(Msg(v.value(QLatin1String(c.coluna)))));
    for (const TCampo& c : kInteiroOuNulo) {
        const QVariant x = v.value(QLatin1String(c.coluna));
        // A NULL stays blank instead of becoming 0, so saving the window untouched stores NULL
        // again.
        edit(c.nome)->setText(x.isNull() ? QString() : QString::number(x.toLongLong()));
    }
    for (const TCampo& c : kInteiro) {
        const QVariant x = v.value(QLatin1String(c.coluna));
        edit(c.nome)->setText(x.isNull() ? QString() : QString::number(x.toLongLong()));
    }
    for (const TCampo& c : kNumero) edit(c.nome)->setText(FormataFloat(QStringLiteral("#0.00"), v.value(QLatin1String(c.coluna)).toDouble()));
    // Secrets stay in the database: the field says whether one is stored.
    ui->edtSenhaSMTP->setPlaceholderText(m_lido.TemSenhaSMTP ? kSenhaGravada : QString());
    ui->edtSenhaServidorRemoto->setPlaceholderText(m_lido.TemSenhaServidorRemoto ? QStringLiteral("(gravada)") : QString());
    ui->edtSenhaCertDig->setPlaceholderText(m_lido.TemSenhaCertificado ? kSenhaGravada : QString());
    ui->edtChaveCDC->setPlaceholderText(m_lido.TemChaveCDC ? QStringLiteral("(chave gravada: deixe em branco para manter)") : QString());

    // The cities are searched to show their names. A code that finds no city stays in its field,
    // unlike the codes passed to ConfereCodigo further down.
    if (!ui->mseCodCidade->text().isEmpty()) ui->dbleCidade->SearchByReturnField();
    if (!ui->edtCodCidadeContador->text().isEmpty()) ui->dbleCidadeContador->SearchByReturnField();

    // NULL or anything not a whole number is "no colour" (a NULL would otherwise read as black).
    bool ok = false;
    const QVariant corLida = v.value(QStringLiteral("CORIDENTIFICACAO"));
    const int cor = corLida.toString().trimmed().toInt(&ok);
    m_cor = ok && !corLida.isNull() ? cor : kSemCor;
    MostraCor();
    AtualizaInstrucaoEspecial();
    // Setting the combo's index by code does not fire its activated signal, so the visibility of
    // the check box is set here; 2 and 3 are the choices that include delivery.
    const int sep = ui->cbbTemEntrSep->currentIndex();
    ui->chbClienteRetEntr->setVisible(sep == 2 || sep == 3);

    // Parents go first: each search takes its parents' codes from the fields, and a parent that is
    // not found is cleared before its children are looked up.
    if (!ui->edtUnidadeCusto->text().trimmed().isEmpty()) {
        ConfereCodigo(ui->dbleUnidadeCusto, ui->edtUnidadeCusto);
        ConfereCodigo(ui->dbleGrupo, ui->edtGrupo);
        ConfereCodigo(ui->dbleSubGrupo, ui->edtSubGrupo);
        ConfereCodigo(ui->dbleConta, ui->edtConta);
    }
    ConfereCodigo(ui->dbleCliPadrao, ui->edtCliPadrao);
    ConfereCodigo(ui->dbleFinalPadrao, ui->edtFinalPadrao);
    ConfereCodigo(ui->dbleCondPadrao, ui->edtCodCondPadrao);
    ConfereCodigo(ui->dbleContaVendas, ui->edtCodContaVendas);
    ConfereCodigo(ui->dbleContaEntradas, ui->edtCodContaEntradas);

    ui->pgcConfig->setCurrentWidget(ui->tbsEmpresa);
    ui->pgcFinanceiro->setCurrentWidget(ui->tbsGeral);

    ui->clbFinalizadoras->clear();
    for (auto i = m_lido.NomesFinalizadoras.cbegin(); i != m_lido.NomesFinalizadoras.cend(); ++i) {
        auto* item = new QListWidgetItem(EspacosEsquerda(QString::number(i.key()), 5) + QStringLiteral(" - ") + i.value(),
                                         ui->clbFinalizadoras);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The code travels with the item, so Coleta does not have to cut it out of the text shown.
        item->setData(Qt::UserRole, i.key());
        // A finalizer that has no entry in GiroAuto is left unticked.
        item->setCheckState(m_lido.GiroAuto.value(i.key()) ? Qt::Checked : Qt::Unchecked);
    }
    ui->lstNumSeries->clear();
    ui->lstNumSeries->addItems(m_lido.Series);
    // The check box shows the opposite of the stored value; Coleta inverts it back.
    ui->chkValNFLetra->setChecked(!m_lido.ValidaNFLetra);
    ui->chkValidaNFE->setChecked(m_lido.ValidacaoNF);
    // toggled fires only when the state changes, so a box that was already in the loaded state
    // would leave the series controls as the form set them. Hence the direct call.
    AplicaValidacaoNF();

    // Must run before the opening values are recorded below, because it writes "0,00" into the
    // rates the regime disables. Recorded earlier, those zeros would later look like a change made
    // by the user.
    AplicaRegime();
    // Two sets of values are kept: the opening texts, compared at the save, and the current
    // indexes, which let the combo handlers ignore a choice that changes nothing.
    m_tipoEmpresaAbertura = ui->cbbTipoEmpresa->currentText();
    m_tipoNFAbertura = ui->cbbTipoNF->currentText();
    m_tipoEmpresaAtual = ui->cbbTipoEmpresa->currentIndex();
    m_tipoNFAtual = ui->cbbTipoNF->currentIndex();
    m_aliquotasAbertura.clear();
    for (const char* n : kAliquotasPergunta) m_aliquotasAbertura << edit(n)->text();

    // The picture is optional: no data, data that is not an image or a database error leaves the
    // label as it is, and loading goes on.
    try {
        QPixmap p;
        if (p.loadFromData(LeLogotipo()))
            ui->imgLogotipo->setPixmap(p.scaled(ui->imgLogotipo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const EOrvalis&) {
    }
    CarregaImpressoras();
    CarregaServidores();
    // With false these calls also copy the selected row into the fields, so they must follow the
    // loading of both lists.
    HabilitaImpressora(false);
    HabilitaServidor(false);
    m_carregando = false;
}

// Empties the code and the name when the code no longer exists, so the next save stores NULL in
// place of a stale reference. A blank code is left alone and costs no search.
void TfrmConfig::ConfereCodigo(TDBZLookUpEdit* l, QLineEdit* codigo) {
    if (codigo->text().trimmed().isEmpty()) return;
    if (!l->SearchByReturnField()) {
        codigo->clear();
        l->clear();
    }
}

void TfrmConfig::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_lidoOk) {
        // The close waits for the event loop, since the window is still being shown here.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    ui->edtNomeEmpresa->setFocus();
}

// Sends made-up Return presses through NavegaTeclas, so a jump follows the same focus order as the
// user's own Enter. They go straight to that function and don't pass through the event filter.
void TfrmConfig::MoveFoco(int vezes) {
    for (int i = 0; i < vezes; ++i) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        NavegaTeclas(this, &enter);
    }
}

void TfrmConfig::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter left over by a look-up edit after its search.
    if (NavegaTeclas(this, e)) return;
    QWidget::keyPressEvent(e);
}

// Handles Enter in a code field: runs the matching look-up and chooses where the focus goes.
// Returns false when the field has no look-up, and the caller then treats Enter as plain
// navigation.
bool TfrmConfig::EnterNoCodigo(QLineEdit* codigo) {
    TDBZLookUpEdit* l = nullptr;
    for (TDBZLookUpEdit* x : findChildren<TDBZLookUpEdit*>())
        if (x->EditName() == codigo->objectName()) l = x;
    if (!l) return false;
    // A blank code moves to the name field, where the user can search by name instead.
    if (codigo->text().trimmed().isEmpty()) {
        MoveFoco(1);
        return true;
    }
    const bool achou = l->SearchByReturnField();
    // A code that is found needs no name, so two steps skip the name field; when it is not found,
    // one step lands there. The accountant's city goes to the phone field, and the chart accounts
    // take one step in both cases.
    if (achou && codigo == ui->edtCodCidadeContador) ui->edtFoneContador->setFocus();
    else if (codigo == ui->edtCodContaVendas || codigo == ui->edtCodContaEntradas) MoveFoco(1);   // on to the account's name
    else MoveFoco(achou ? 2 : 1);
    return true;
}

// Runs ahead of the input controls: applies the field rules on losing the focus and takes over
// Esc, Enter and the arrows. Returning true means the control never sees the key.
bool TfrmConfig::eventFilter(QObject* o, QEvent* e) {
    // Two guards: no rule runs while Carrega fills the fields, nor while a rule is already
    // running, since its message box moves the focus and would start another.
    if (e->type() == QEvent::FocusOut && !m_carregando && !m_saindo) {
        if (auto* w = qobject_cast<QWidget*>(o); w && SaidaDoCampo(w)) return false;
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (o == ui->lstNumSeries) {
        // takeItem only detaches the item and hands it to the caller, which has to delete it.
        if (k->key() == Qt::Key_Delete && ui->lstNumSeries->currentItem()) delete ui->lstNumSeries->takeItem(ui->lstNumSeries->currentRow());
        return false;
    }
    // With a series typed, Enter adds it and stays in the field; with the field blank, Enter goes
    // on to the next control.
    if (o == ui->mseNumSerie && enter && !ui->mseNumSerie->text().trimmed().isEmpty()) {
        AdicionaSerie(true);
        return true;
    }
    if (enter && k->modifiers() == Qt::NoModifier) {
        // Enter with a modifier held skips the look-up and goes to the general navigation.
        if (auto* c = qobject_cast<QLineEdit*>(o); c && EnterNoCodigo(c)) return true;
    }
    // A combo with its list open keeps its own arrows.
    if (auto* c = qobject_cast<QComboBox*>(o); c && c->view() && c->view()->isVisible()) return false;
    return NavegaTeclas(this, k);
}

// The rules run when a field is left. True when the rule put the focus back.
bool TfrmConfig::SaidaDoCampo(QWidget* w) {
    m_saindo = true;
    // Reset on each exit, so the flag tells about the last field left. btnConfirmarClick reads it
    // to stop the save.
    m_saidaRecusada = false;
    // The refusal: tells the error, takes the user back to the field and raises the flag.
    auto volta = [&](const QString& msg, QLineEdit* e) {
        MostraErro(msg);
        e->setFocus();
        m_saidaRecusada = true;
    };
    if (w == ui->edtFatMinimo || w == ui->edtJurosMensal || w == ui->edtICMSInterno ||
        (std::any_of(std::begin(kAliquotas), std::end(kAliquotas), [w](const char* n) { return w->objectName() == QLatin1String(n); }))) {
        auto* e = static_cast<QLineEdit*>(w);
        // A valid amount is rewritten with two decimals, so a rate typed in a shorter form
        // compares equal to the same rate in the opening values.
        if (!ValidaValor(e->text())) volta(QStringLiteral("Valor inválido!"), e);
        else if (!e->text().trimmed().isEmpty()) e->setText(FormataFloat(QStringLiteral("#0.00"), LeValor(e->text())));
    } else if (w == ui->edtDescGeralMaximo || w == ui->edtDescMaxCaixa) {
        auto* e = static_cast<QLineEdit*>(w);
        // A blank maximum discount becomes 100, the top of the accepted range from 0 to 100; both
        // ends are allowed.
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("100"));
        double d = 0;
        if (!ValidaValor(e->text()) || !TentaLerValor(e->text(), d) || d < 0 || d > 100) volta(QStringLiteral("Valor de desconto inválido!"), e);
        else e->setText(FormataFloat(QStringLiteral("#0.00"), d));
    } else if (w == ui->edtDiasAtraso) {
        const QString t = ui->edtDiasAtraso->text().trimmed();
        bool ok = false;
        t.toInt(&ok);
        // A blank becomes -1, since Coleta refuses a blank here. The validator lets a lone "-"
        // through, and toInt rejects it at this point.
        if (t.isEmpty()) ui->edtDiasAtraso->setText(QStringLiteral("-1"));
        else if (!ok) volta(QStringLiteral("Valor inválido!"), ui->edtDiasAtraso);
    } else if (w == ui->edtNViasPv) {
        // Zero copies is raised to one.
        if (ui->edtNViasPv->text().trimmed() == QLatin1String("0")) ui->edtNViasPv->setText(QStringLiteral("1"));
    } else if (w == ui->edtPathFigProd) {
        const QString t = ui->edtPathFigProd->text();
        // Removes one trailing separator: "/dados/fotos/" becomes "/dados/fotos". A lone "/" is
        // kept, as it names the root folder.
        if (t.endsWith(QLatin1Char('\\')) || (t.size() > 1 && t.endsWith(QLatin1Char('/')))) ui->edtPathFigProd->setText(t.chopped(1));
    } else if (w == ui->mseCNPJEmp) {
        // Only a warning: the field keeps what was typed.
        if (!CNPJSemMascara(ui->mseCNPJEmp->text()).isEmpty() && !ValidaCNPJ(ui->mseCNPJEmp, true)) m_saidaRecusada = false;
    }
    // Lowered only now, after the message boxes, so that focus changes they caused have been
    // ignored.
    m_saindo = false;
    return m_saidaRecusada;
}

// Applies the company type's row: rates it does not use are disabled and zeroed, and the four
// credit boxes are set to its pattern, replacing what they held.
void TfrmConfig::AplicaRegime() {
    const int regime = ui->cbbTipoEmpresa->currentIndex();
    // PIS, Cofins, ISS, CSLL, IR, Simples enabled by regime; credits ICMS, IPI, PIS, Cofins ticked.
    static const bool aliquotas[3][6] = {{true, true, true, false, false, false},
                                         {true, true, true, true, true, false},
                                         {false, false, false, false, false, true}};
    // Example for index 2: PIS to IR become "0,00" and disabled, Simples is enabled, and all four
    // credits are unticked.
    static const bool creditos[3][4] = {{true, true, true, true}, {true, true, false, false}, {false, false, false, false}};
    // Both tables have three rows; an index outside them leaves the fields as they are.
    if (regime < 0 || regime > 2) return;
    for (int i = 0; i < 6; ++i) {
        auto* e = findChild<QLineEdit*>(QLatin1String(kAliquotas[i]));
        e->setEnabled(aliquotas[regime][i]);
        // The text is replaced as well as disabled, because Coleta also reads disabled fields.
        if (!aliquotas[regime][i]) e->setText(QStringLiteral("0,00"));
    }
    QCheckBox* c[4] = {ui->chbCredICMS, ui->chbCredIPI, ui->chbCredPIS, ui->chbCredCofins};
    for (int i = 0; i < 4; ++i) c[i]->setChecked(creditos[regime][i]);
}

void TfrmConfig::cbbTipoEmpresaChange(int indice) {
    // activated also fires when the user picks the same item again; that asks nothing and resets
    // nothing.
    if (indice == m_tipoEmpresaAtual) return;
    // Answering no closes the whole window without saving, so the combo is not set back.
    if (!Confirma(QStringLiteral("Deseja realmente mudar o tipo de empresa?"))) {
        close();
        return;
    }
    // Recorded before the regime is applied, so the next choice is compared with this one.
    m_tipoEmpresaAtual = indice;
    AplicaRegime();
}

// Same pattern as the company type, but no other control depends on the choice. An accepted change
// is asked about once more at the save.
void TfrmConfig::cbbTipoNFChange(int indice) {
    if (indice == m_tipoNFAtual) return;
    if (!Confirma(QStringLiteral("Deseja realmente mudar o tipo de nota fiscal?"))) {
        close();
        return;
    }
    m_tipoNFAtual = indice;
}

void TfrmConfig::cbbTemEntrSepClick() {
    const int i = ui->cbbTemEntrSep->currentIndex();   // NENHUM, SEPARAÇÃO, ENTREGA, AMBOS
    const bool separa = i == 1 || i == 3;
    // Without separation, checking and its password make no sense, so both go to item 1, "NÃO",
    // before they are disabled.
    if (i == 0 || i == 2) {
        ui->cbbConfereSep->setCurrentIndex(1);
        ui->cbbSenhaSep->setCurrentIndex(1);
    }
    ui->cbbConfereSep->setEnabled(separa);
    ui->cbbSenhaSep->setEnabled(separa);
    const bool entrega = i == 2 || i == 3;
    ui->chbClienteRetEntr->setVisible(entrega);
    // Hiding the box is not enough: Coleta would still save a tick the user can no longer see.
    if (!entrega) ui->chbClienteRetEntr->setChecked(false);
}

void TfrmConfig::cbbConfereSepClick() {
    const int i = ui->cbbTemEntrSep->currentIndex();
    // "SIM" is accepted only with separation on, that is with items 1 or 3. Otherwise it goes back
    // to "NÃO", and the focus moves to the combo that has to be changed first.
    if (ui->cbbConfereSep->currentIndex() == 0 && i != 1 && i != 3) {
        ui->cbbConfereSep->setCurrentIndex(1);
        MostraAviso(QStringLiteral("Para habilitar a conferência, a separação deve estar habilitada!"));
        ui->cbbTemEntrSep->setFocus();
    }
}

// The series controls follow the check box. They are disabled but not emptied, and Coleta saves
// the series list either way.
void TfrmConfig::AplicaValidacaoNF() {
    const bool v = ui->chkValidaNFE->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui->lblNumSeries), static_cast<QWidget*>(ui->btnInserir),
                       static_cast<QWidget*>(ui->mseNumSerie), static_cast<QWidget*>(ui->lstNumSeries),
                       static_cast<QWidget*>(ui->chkValNFLetra)})
        w->setEnabled(v);
}

void TfrmConfig::AtualizaInstrucaoEspecial() {
    // Index 1 is the second bank of the list as ordered by Codigo in CarregaCombos, not a bank
    // code, so another order in that query would change which bank shows the field.
    const bool mostra = ui->cbbBancoPadraoBoleta->currentIndex() == 1;
    ui->edtInstrucaoBol4->setVisible(mostra);
    // The label is optional: when the form has none by this name, just the field is switched.
    if (auto* l = findChild<QWidget*>(QStringLiteral("lbl_edtInstrucaoBol4"))) l->setVisible(mostra);
}

void TfrmConfig::MostraCor() {
    if (m_cor == kSemCor) {
        // An empty style sheet returns the field to its normal look.
        ui->edtCorIdentificacao->setStyleSheet(QString());
        return;
    }
    // Unpacks the colour with red in the low byte: 33023 gives red 255, green 128 and blue 0.
    const QColor c(m_cor & 0xff, (m_cor >> 8) & 0xff, (m_cor >> 16) & 0xff);
    ui->edtCorIdentificacao->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

// Blank input is ignored. Nothing stops the same series from being added twice; the list takes it
// as typed, trimmed.
void TfrmConfig::AdicionaSerie(bool limpa) {
    const QString s = ui->mseNumSerie->text().trimmed();
    if (s.isEmpty()) return;
    ui->lstNumSeries->addItem(s);
    if (limpa) ui->mseNumSerie->clear();
    ui->mseNumSerie->setFocus();
}

// Stores a new logo at once, without waiting for the window's save: cancelling the window later
// does not bring the old one back.
void TfrmConfig::btnLogotipoClick() {
    const QString arquivo =
        QFileDialog::getOpenFileName(this, QStringLiteral("Escolha o logotipo"), QDir::homePath(), QStringLiteral("Bitmaps (*.bmp)"));
    if (arquivo.isEmpty()) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MostraErro(QStringLiteral("Não foi possível ler o arquivo \"%1\"!").arg(arquivo));
        return;
    }
    const QByteArray imagem = f.readAll();
    QPixmap p;
    // The bytes are decoded as a test before anything is stored; afterwards it is the original
    // bytes that are written, not the decoded picture.
    if (!p.loadFromData(imagem)) {
        MostraErro(QStringLiteral("O arquivo escolhido não é uma imagem válida!"));
        return;
    }
    try {
        // The database goes first; if it refuses, neither the picture on screen nor the copy on
        // disk changes.
        GravaLogotipo(imagem);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    ui->imgLogotipo->setPixmap(p.scaled(ui->imgLogotipo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The copy beside the program that the prints take.
    QSaveFile copia(QDir(PastaPrograma()).filePath(QStringLiteral("Logotipo") + CNPJSemMascara(ui->mseCNPJEmp->text()) + QStringLiteral(".bmp")));
    // QSaveFile writes to a temporary file and replaces the real one at commit, so an interrupted
    // write leaves the earlier copy whole.
    if (copia.open(QIODevice::WriteOnly)) {
        copia.write(imagem);
        copia.commit();
    }
}

void TfrmConfig::btnArqCertDigClick() {
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Escolha o certificado digital"),
                                                         ui->edtArqCertDig->text().isEmpty() ? QDir::homePath() : ui->edtArqCertDig->text(),
                                                         QStringLiteral("Certificados PKCS#12 (*.pfx *.p12)"));
    if (!arquivo.isEmpty()) ui->edtArqCertDig->setText(arquivo);
}

void TfrmConfig::btnExportaChaveClick() {
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar chave da loja"),
                                                         QDir::home().filePath(QStringLiteral("chave-loja.orvk")));
    if (arquivo.isEmpty()) return;
    bool ok = false;
    const QString frase = QInputDialog::getText(this, QStringLiteral("Exportar chave da loja"),
                                                QStringLiteral("Frase secreta (ao menos 8 caracteres):"), QLineEdit::Password, QString(), &ok);
    // Tests the button and not the text, so cancelling is told apart from an empty phrase.
    if (!ok) return;
    const QString repetida = QInputDialog::getText(this, QStringLiteral("Exportar chave da loja"), QStringLiteral("Repita a frase secreta:"),
                                                   QLineEdit::Password, QString(), &ok);
    if (!ok) return;
    // Both entries are masked, so a typing slip can't be seen; the comparison comes before the
    // export is called.
    if (repetida != frase) {
        MostraErro(QStringLiteral("As frases não conferem!"));
        return;
    }
    try {
        ExportaChaveLoja(arquivo, frase);
        MostraInformacao(QStringLiteral("Chave exportada para %1\r\nLeve o arquivo e a frase secreta por caminhos diferentes.").arg(arquivo));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// ---- Label printers -------------------------------------------------------------------------------

void TfrmConfig::CarregaImpressoras() {
    // On an error the list is emptied too, so the grid and m_impressoras keep the same rows in the
    // same order. The other methods use the grid's row as the index into the list.
    try {
        m_impressoras = ImpressorasEtiquetas();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        m_impressoras.clear();
    }
    auto* g = ui->grdImpEtiq;
    g->setRowCount(int(m_impressoras.size()));
    for (int i = 0; i < m_impressoras.size(); ++i) {
        const auto& p = m_impressoras[i];
        const QStringList c = {p.Descricao, p.Modelo, p.Porta, p.Dpi};
        for (int j = 0; j < c.size(); ++j) g->setItem(i, j, new QTableWidgetItem(c[j]));
    }
    // A row is selected when there is none, so the fields below the grid have something to show.
    if (g->rowCount() > 0 && g->currentRow() < 0) g->setCurrentCell(0, 0);
}

// Switches between browsing and editing. The grid is disabled during an edit, so the selected row
// can't change under it.
void TfrmConfig::HabilitaImpressora(bool editando) {
    for (QWidget* w : {static_cast<QWidget*>(ui->edtDescricaoImp), static_cast<QWidget*>(ui->cbbModeloImp),
                       static_cast<QWidget*>(ui->edtPortaImp), static_cast<QWidget*>(ui->cbbDpiImp)})
        w->setEnabled(editando);
    ui->btnConfirmarImpEtiq->setEnabled(editando);
    ui->btnCancelarImpEtiq->setEnabled(editando);
    ui->grdImpEtiq->setEnabled(!editando);
    if (!editando) {
        // -1 is browsing, 0 a new printer and a positive number the printer being changed; the
        // button handlers test this before they act.
        m_impEditando = -1;
        const int r = ui->grdImpEtiq->currentRow();
        // With an empty list there is no current row; the fields are then blanked and the combos
        // left without a selection.
        const bool tem = r >= 0 && r < m_impressoras.size();
        ui->edtDescricaoImp->setText(tem ? m_impressoras[r].Descricao : QString());
        ui->cbbModeloImp->setCurrentIndex(tem ? ui->cbbModeloImp->findText(m_impressoras[r].Modelo) : -1);
        ui->edtPortaImp->setText(tem ? m_impressoras[r].Porta : QString());
        ui->cbbDpiImp->setCurrentIndex(tem ? ui->cbbDpiImp->findText(m_impressoras[r].Dpi) : -1);
    }
}

void TfrmConfig::btnIncluirImpEtiqClick() {
    if (m_impEditando >= 0) return;
    HabilitaImpressora(true);
    // Set after HabilitaImpressora(true), which leaves the state alone; the value 0 goes to
    // GravaImpressoraEtiquetas as the number of a new printer.
    m_impEditando = 0;
    ui->edtDescricaoImp->clear();
    ui->cbbModeloImp->setCurrentIndex(0);
    ui->edtPortaImp->clear();
    ui->cbbDpiImp->setCurrentIndex(0);
    ui->edtDescricaoImp->setFocus();
}

void TfrmConfig::btnAlterarImpEtiqClick() {
    const int r = ui->grdImpEtiq->currentRow();
    if (m_impEditando >= 0 || r < 0 || r >= m_impressoras.size()) return;
    // This resets m_impEditando to -1, so the printer's number has to be assigned after both
    // calls.
    HabilitaImpressora(false);   // fields from the current row
    HabilitaImpressora(true);
    m_impEditando = m_impressoras[r].NumImp;
    ui->edtDescricaoImp->setFocus();
}

void TfrmConfig::btnExcluirImpEtiqClick() {
    const int r = ui->grdImpEtiq->currentRow();
    if (m_impEditando >= 0 || r < 0 || r >= m_impressoras.size()) return;
    if (!Confirma(QStringLiteral("Confirma exclusão da impressora?"))) return;
    try {
        ExcluiImpressoraEtiquetas(m_impressoras[r].NumImp);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Reloaded after a failure as well, so the grid shows what the database really holds.
    CarregaImpressoras();
    HabilitaImpressora(false);
}

void TfrmConfig::btnCancelarImpEtiqClick() {
    if (m_impEditando < 0) return;
    HabilitaImpressora(false);
    ui->btnIncluirImpEtiq->setFocus();
}

void TfrmConfig::btnConfirmarImpEtiqClick() {
    if (m_impEditando < 0) return;
    TImpressoraCadastrada p{m_impEditando, ui->edtDescricaoImp->text(), ui->cbbModeloImp->currentText(), ui->edtPortaImp->text(),
                           ui->cbbDpiImp->currentText()};
    int num = 0;
    try {
        // Returns the number of the stored printer, which finds its row again after the reload,
        // since its position may have changed. On an error the edit stays open with what was
        // typed.
        num = GravaImpressoraEtiquetas(p);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    CarregaImpressoras();
    for (int i = 0; i < m_impressoras.size(); ++i)
        if (m_impressoras[i].NumImp == num) ui->grdImpEtiq->setCurrentCell(i, 0);
    // Must follow the selection above, because it fills the fields from the current row.
    HabilitaImpressora(false);
    ui->btnIncluirImpEtiq->setFocus();
}

// ---- Servers of other stores --------------------------------------------------------------------

void TfrmConfig::CarregaServidores() {
    // Holds just the server numbers, one for each grid row in the same order; the texts live in
    // the grid itself.
    m_servidores.clear();
    auto* g = ui->grdServidores;
    g->setRowCount(0);
    try {
        // The passwords are not read here: the grid shows none and an edit keeps the stored one.
        TLeituraSQL q(QStringLiteral("Select NumServ, Nome, Caminho, PesqPro, PesqCli From ServidoresRemotos Order By NumServ"));
        while (q.Proxima()) {
            const int r = g->rowCount();
            g->insertRow(r);
            // Added together with the grid row, which keeps the two aligned even when the query
            // fails halfway.
            m_servidores << q.Inteiro(0);
            const QStringList c = {q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4)};
            for (int j = 0; j < c.size(); ++j) g->setItem(r, j, new QTableWidgetItem(c[j]));
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    if (g->rowCount() > 0 && g->currentRow() < 0) g->setCurrentCell(0, 0);
}

// The counterpart of HabilitaImpressora, with the same meaning for -1, 0 and positive numbers in
// m_servEditando, but reading the fields back from the grid cells.
void TfrmConfig::HabilitaServidor(bool editando) {
    for (QWidget* w : {static_cast<QWidget*>(ui->edtNomeServ), static_cast<QWidget*>(ui->edtCaminhoServ),
                       static_cast<QWidget*>(ui->cbbPesqProServ), static_cast<QWidget*>(ui->cbbPesqCliServ),
                       static_cast<QWidget*>(ui->edtSenhaServ)})
        w->setEnabled(editando);
    ui->btnConfirmarServ->setEnabled(editando);
    ui->btnCancelarServ->setEnabled(editando);
    ui->grdServidores->setEnabled(!editando);
    if (!editando) {
        m_servEditando = -1;
        const int r = ui->grdServidores->currentRow();
        auto texto = [&](int c) {
            // With no current row each text comes back empty, and the two S/N combos then fall to
            // item 1.
            const QTableWidgetItem* i = r >= 0 ? ui->grdServidores->item(r, c) : nullptr;
            return i ? i->text() : QString();
        };
        ui->edtNomeServ->setText(texto(0));
        ui->edtCaminhoServ->setText(texto(1));
        ui->cbbPesqProServ->setCurrentIndex(texto(2) == QLatin1String("S") ? 0 : 1);
        ui->cbbPesqCliServ->setCurrentIndex(texto(3) == QLatin1String("S") ? 0 : 1);
        // The password is wiped when an edit ends, so it does not carry over to the next server.
        ui->edtSenhaServ->clear();
        ui->edtSenhaServ->setPlaceholderText(QString());
    }
}

void TfrmConfig::btnIncluirServClick() {
    if (m_servEditando >= 0) return;
    HabilitaServidor(true);
    // A new server has number 0; btnConfirmarServClick uses that to know there is no stored
    // password to keep.
    m_servEditando = 0;
    ui->edtNomeServ->clear();
    ui->edtCaminhoServ->clear();
    ui->cbbPesqProServ->setCurrentIndex(0);
    ui->cbbPesqCliServ->setCurrentIndex(0);
    ui->edtNomeServ->setFocus();
}

void TfrmConfig::btnAlterarServClick() {
    const int r = ui->grdServidores->currentRow();
    if (m_servEditando >= 0 || r < 0 || r >= m_servidores.size()) return;
    // Refreshes the fields from the selected row and resets the state, so the number is set after
    // it. The placeholder also has to come later, as this call clears it.
    HabilitaServidor(false);
    HabilitaServidor(true);
    m_servEditando = m_servidores[r];
    ui->edtSenhaServ->setPlaceholderText(QStringLiteral("(manter)"));
    ui->edtNomeServ->setFocus();
}

void TfrmConfig::btnExcluirServClick() {
    const int r = ui->grdServidores->currentRow();
    if (m_servEditando >= 0 || r < 0 || r >= m_servidores.size()) return;
    if (!Confirma(QStringLiteral("Confirma exclusão do servidor?"))) return;
    try {
        ExcluiServidorRemoto(m_servidores[r]);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Done after an error too, so the list again matches the database.
    CarregaServidores();
    HabilitaServidor(false);
}

void TfrmConfig::btnCancelarServClick() {
    if (m_servEditando < 0) return;
    HabilitaServidor(false);
    ui->btnIncluirServ->setFocus();
}

void TfrmConfig::btnConfirmarServClick() {
    if (m_servEditando < 0) return;
    TServidorRemoto s;
    s.NumServ = m_servEditando;
    s.Nome = ui->edtNomeServ->text();
    s.Caminho = ui->edtCaminhoServ->text();
    s.PesqPro = ui->cbbPesqProServ->currentText() == QLatin1String("S");
    s.PesqCli = ui->cbbPesqCliServ->currentText() == QLatin1String("S");
    int num = 0;
    try {
        // An empty password field keeps the stored password of a server being changed.
        s.Senha = ui->edtSenhaServ->text();
        // A new server has no earlier password, so its blank stays blank. The read sits inside the
        // try because it can fail like the save itself.
        if (s.Senha.isEmpty() && s.NumServ > 0) s.Senha = SenhaServidorRemoto(s.NumServ);
        num = GravaServidorRemoto(s);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    CarregaServidores();
    // Finds the saved server by number and selects it, so that the call below shows it in the
    // fields.
    for (int i = 0; i < m_servidores.size(); ++i)
        if (m_servidores[i] == num) ui->grdServidores->setCurrentCell(i, 0);
    HabilitaServidor(false);
    ui->btnIncluirServ->setFocus();
}

// ---- Save -----------------------------------------------------------------------------------------

QVariantMap TfrmConfig::CodigosVerificados() const {
    QVariantMap v;
    for (const TCampo& c : kInteiroOuNulo) {
        const QString t = findChild<QLineEdit*>(QLatin1String(c.nome))->text().trimmed();
        // A blank code gives an invalid value, which is distinct from a typed 0. The same map
        // feeds the verification and the save, so both work on the same reading of the fields.
        v.insert(QLatin1String(c.coluna), t.isEmpty() ? QVariant() : QVariant(t.toLongLong()));
    }
    return v;
}

// Gathers the record to save, mirroring Carrega group by group: a change in how one group is shown
// needs its counterpart here. Throws when a whole number can't be read.
TAlteracaoConfig TfrmConfig::Coleta() {
    TAlteracaoConfig a;
    QVariantMap& v = a.Valores;
    auto combo = [this](const char* n) { return findChild<QComboBox*>(QLatin1String(n)); };
    auto texto = [this](const char* n) { return findChild<QLineEdit*>(QLatin1String(n))->text(); };
    const QString S = QStringLiteral("S"), N = QStringLiteral("N");
    // No selection counts as no, since only index 0 gives 'S'.
    for (const TCampo& c : kSimNao) v[QLatin1String(c.coluna)] = combo(c.nome)->currentIndex() == 0 ? S : N;
    for (const TCampo& c : kNaoSim) v[QLatin1String(c.coluna)] = combo(c.nome)->currentIndex() == 1 ? S : N;
    // A combo without a selection has index -1, which is saved as 0.
    for (const TCampo& c : kPosicao) v[QLatin1String(c.coluna)] = std::max(0, combo(c.nome)->currentIndex());
    for (const TCodigos& c : kCodigos) {
        const int i = combo(c.nome)->currentIndex();
        // TEMENTRSEP at item 3 takes codigos[3] of NSEA and saves 'A'.
        v[QLatin1String(c.coluna)] = QString(QLatin1Char(c.codigos[i >= 0 ? i : c.padrao]));
    }
    for (const TCampo& c : kItemTexto) v[QLatin1String(c.coluna)] = combo(c.nome)->currentText();
    for (const TCampo& c : kCheck) v[QLatin1String(c.coluna)] = findChild<QCheckBox*>(QLatin1String(c.nome))->isChecked() ? S : N;
    for (const TCampo& c : kTexto) v[QLatin1String(c.coluna)] = texto(c.nome);
    for (const TCampo& c : kTextoAparado) v[QLatin1String(c.coluna)] = texto(c.nome).trimmed();
    for (const TCampo& c : kTextoOuNulo) {
        const QString t = texto(c.nome).trimmed();
        v[QLatin1String(c.coluna)] = t.isEmpty() ? Nulo() : QVariant(t);
    }
    for (const TCampo& c : kDigitosOuNulo) {
        const QString t = SoDigitos(texto(c.nome));
        v[QLatin1String(c.coluna)] = t.isEmpty() ? Nulo() : QVariant(t);
    }
    for (const TCampo& c : kCNPJOuNulo) {
        const QString t = CNPJSemMascara(texto(c.nome));
        v[QLatin1String(c.coluna)] = t.isEmpty() ? Nulo() : QVariant(t);
    }
    for (const TCampo& c : kDigitos) v[QLatin1String(c.coluna)] = SoDigitos(texto(c.nome));
    const QVariantMap codigos = CodigosVerificados();
    // Blank codes become a NULL of integer type here, matching the columns they go to.
    for (auto i = codigos.cbegin(); i != codigos.cend(); ++i) v[i.key()] = i.value().isValid() ? i.value() : QVariant(QMetaType(QMetaType::Int));
    for (const TCampo& c : kInteiro) {
        bool ok = false;
        const int n = texto(c.nome).trimmed().toInt(&ok);
        // Reached for a blank field as well, because toInt fails on an empty text.
        if (!ok) throw EConversao(QStringLiteral("'%1' não é um valor inteiro válido!").arg(texto(c.nome).trimmed()));
        v[QLatin1String(c.coluna)] = n;
    }
    for (const TCampo& c : kNumero) v[QLatin1String(c.coluna)] = LeValor(texto(c.nome));
    // kSemCor is saved as a number like the others, so "no colour" is stored explicitly.
    v[QStringLiteral("CORIDENTIFICACAO")] = m_cor;
    for (int i = 0; i < ui->clbFinalizadoras->count(); ++i) {
        const QListWidgetItem* it = ui->clbFinalizadoras->item(i);
        // Each listed finalizer is sent, ticked or not, so that removing a tick is saved too.
        a.GiroAuto.insert(it->data(Qt::UserRole).toInt(), it->checkState() == Qt::Checked);
    }
    for (int i = 0; i < ui->lstNumSeries->count(); ++i) a.Series << ui->lstNumSeries->item(i)->text();
    a.ValidaNFLetra = !ui->chkValNFLetra->isChecked();
    a.ValidacaoNF = ui->chkValidaNFE->isChecked();
    // The four secrets are empty unless something was typed now, as Carrega puts no stored secret
    // in these fields; blank is what the placeholders describe as keeping the stored one.
    a.NovaSenhaSMTP = ui->edtSenhaSMTP->text();
    a.NovaSenhaServidorRemoto = ui->edtSenhaServidorRemoto->text();
    a.NovaSenhaCertificado = ui->edtSenhaCertDig->text();
    a.NovaChaveCDC = ui->edtChaveCDC->text();
    return a;
}

// Goes from cheap checks to the save: pending field rule, codes against the database, the user's
// confirmations, then the write. A failed check or refused save leaves the window open, while
// refusing a change of invoice or company type closes it.
void TfrmConfig::btnConfirmarClick() {
    if (!m_lidoOk) return;
    // The field being left runs its rule first; a refused value stops the save there. A mnemonic
    // moves the focus to the button before the click, so the rule may already have refused.
    if (m_saidaRecusada) {
        m_saidaRecusada = false;
        return;
    }
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == this && f != ui->btnConfirmar) {
        // Moving the focus makes the field lose it, which runs its rule through the event filter
        // before the next line reads the flag.
        ui->btnConfirmar->setFocus();
        if (m_saidaRecusada) {
            // The refusal is used up here; left set, it would also stop the next press after the
            // value was corrected.
            m_saidaRecusada = false;
            return;
        }
    }
    QString msg;
    try {
        msg = VerificaConfiguracao(CodigosVerificados());
    } catch (const EOrvalis&) {
        // A failed query counts as a refusal, so codes that could not be checked are not saved.
        msg = QStringLiteral("Não é possível realizar essa operação!\r\nErro: não foi possível conferir os códigos informados.");
    }
    if (!msg.isEmpty()) {
        // The kind of box is chosen by the wording: texts that begin with "Informe" or end with
        // "nesta versão." are warnings and the rest errors. Rewording those messages changes the
        // box.
        if (msg.startsWith(QLatin1String("Informe")) || msg.endsWith(QLatin1String("nesta versão."))) MostraAviso(msg);
        else MostraErro(msg);
        return;
    }
    // Compared with the text at opening, so a type changed and then set back asks nothing here.
    if (ui->cbbTipoNF->currentText() != m_tipoNFAbertura && !Confirma(QStringLiteral("Deseja realmente mudar o tipo de nota fiscal?"))) {
        close();
        return;
    }
    if (ui->cbbTipoEmpresa->currentText() != m_tipoEmpresaAbertura) {
        if (!Confirma(QStringLiteral("Deseja realmente mudar o tipo de empresa?"))) {
            close();
            return;
        }
    } else {
        // Rates are compared only when the company type is unchanged, as a new type rewrites them
        // itself through AplicaRegime. Refusing returns to the window with the edits kept.
        QStringList agora;
        for (const char* n : kAliquotasPergunta) agora << findChild<QLineEdit*>(QLatin1String(n))->text();
        if (agora != m_aliquotasAbertura && !Confirma(QStringLiteral("Deseja realmente alterar alíquotas?"))) return;
    }
    try {
        // The sequence read together with the values goes back with them. Coleta runs inside this
        // try, so a number it can't read also ends before the write.
        GravaConfigJanela(m_lido.Sequencia, Coleta());
    } catch (const EBancoDados& e) {
        // The database's own message is not shown: a duplicate or foreign key refusal gets one
        // general text and other failures another.
        MostraErro(QStringLiteral("Não é possível realizar essa operação!\r\nErro: ") +
                   (e.ChaveDuplicada() || e.ChaveEstrangeira() ? QStringLiteral("valor recusado pelo banco de dados.")
                                                                : QStringLiteral("o banco de dados recusou a gravação.")));
        return;
    } catch (const EOrvalis& e) {
        // This message stands alone, without the prefix the other errors get.
        if (e.Mensagem() == kMsgConfigAlterada) MostraErro(e.Mensagem());
        else MostraErro(QStringLiteral("Não é possível realizar essa operação!\r\nErro: ") + e.Mensagem());
        return;
    }
    // Nothing below uses the window's members, so it does not matter whether closing destroys it.
    close();
    try {
        // The values are already saved; the reload lets the running program see them, and must
        // come before the colour is read for the main window.
        cdsConfig().Recarrega();
        if (frmMenu) frmMenu->AplicaCorIdentificacaoCor(cdsConfig().Inteiro(QStringLiteral("CORIDENTIFICACAO"), kSemCor));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
