/*
 * Runs the customer registry: it loads a customer into the tabs, checks and writes it by mode, and
 * keeps its payment forms and vehicles. The table kCampos ties controls to columns for loading,
 * reading back and finding the field of a failed check, while m_buscas does the same for the code
 * and name pairs. A loaded key is held in m_carregado, and writes outside Inclusão go by it.
 * Payment forms and vehicles are stored at once, so a new customer is saved before either can be
 * added.
 */
#include "partners/windows/untClientes.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/ConsultaCadastro.h"
#include "partners/FichaCliente.h"
#include "partners/InscricaoEstadual.h"
#include "partners/Veiculos.h"
#include "partners/windows/untFichaCliente.h"
#include "partners/windows/untEditaFinalizadorasClientes.h"
#include "partners/windows/untInativacaoClientes.h"
#include "partners/windows/untVeiculos.h"
#include "ui_untClientes.h"
#include "ui_untInativacaoClientes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace orv;

TfrmClientes* frmClientes = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamClientes"), [] { AbreFormulario(frmClientes); });

// Which control holds which column.
const struct {
    // Must equal the object name in the .ui. A name that finds no control is not reported: TextoDe
    // reads it as empty and PoeTexto does nothing.
    const char* Controle;
    // Key of the value in TCliente's Campos and the name a failed check reports. The check boxes
    // are not in this table, so CarregaCliente and Cliente treat them by hand.
    const char* Coluna;
} kCampos[] = {
    {"dbleNomeCli", "NOMECLI"}, {"edtNomeFantCli", "NOMEFANTCLI"}, {"cbbCategoria", "CATEGORIA"}, {"edtEndCli", "ENDCLI"},
    {"edtNumEndCli", "NUMENDCLI"}, {"edtComplEndCli", "COMPLENDCLI"}, {"edtBairroCli", "BAIRROCLI"}, {"mseCepCli", "CEPCLI"},
    {"mseCodCidade", "CODCIDADE"}, {"cbbUF", "CODUF"}, {"edtContato1Cli", "CONTATO1CLI"}, {"edtContato2Cli", "CONTATO2CLI"},
    {"edtEmail", "EMAIL"}, {"edtTel1Cli", "TEL1CLI"}, {"edtTel2Cli", "TEL2CLI"}, {"edtFaxCli", "FAXCLI"},
    {"mseCNPJCli", "CNPJCLI"}, {"edtIECli", "IECLI"}, {"mseCPFCli", "CPFCLI"}, {"edtCICli", "CICLI"},
    {"mseDataNasc", "DATANASC"}, {"edtNomePai", "NOMEPAI"}, {"edtNomeMae", "NOMEMAE"}, {"mseCodVen", "CODVEN"},
    {"mseCodVenExterno", "CODVENEXTERNO"}, {"mseCodAtivCli", "CODATIVCLI"}, {"cbbCredito", "CREDITO"},
    {"edtLimiteCredito", "LIMITECREDITO"}, {"edtLimiteCreditoPadrao", "LIMITECREDITOPADRAO"},
    {"edtLimiteDesconto", "LIMITEDESCONTO"}, {"edtComissao", "COMISSAO"}, {"edtTxBoleto", "TXBOLETO"},
    {"edtDiasBloqCred", "DIASBLOQCRED"}, {"mseCodFinal", "CODFINAL"}, {"mseCodCondPag", "CODCONDPAG"},
    {"mseCodFinalFat", "CODFINALFAT"}, {"mseCodCondPagFat", "CODCONDPAGFAT"}, {"memHistoricoCli", "HISTORICOCLI"},
    {"edtEnt_EndCli", "ENT_ENDCLI"}, {"edtEnt_NumEndCli", "ENT_NUMENDCLI"}, {"edtEnt_ComplEndCli", "ENT_COMPLENDCLI"},
    {"mseCodBairroEnt", "CODBAIRROENT"}, {"edtEnt_CidadeCli", "ENT_CIDADECLI"}, {"cbbEnt_CodUF", "ENT_CODUF"},
    {"mseEnt_CepCli", "ENT_CEPCLI"}, {"edtEnt_Contato", "ENT_CONTATO"}, {"edtEnt_Tel", "ENT_TEL"},
    {"edtCob_EndCli", "COB_ENDCLI"}, {"edtCob_NumEndCli", "COB_NUMENDCLI"}, {"edtCob_ComplEndCli", "COB_COMPLENDCLI"},
    {"edtCob_BairroCli", "COB_BAIRROCLI"}, {"edtCob_CidadeCli", "COB_CIDADECLI"}, {"cbbCob_CodUF", "COB_CODUF"},
    {"mseCob_CepCli", "COB_CEPCLI"}, {"edtCob_Contato", "COB_CONTATO"}, {"edtCob_Tel", "COB_TEL"},
};
// Fields that accept digits alone. The controls are looked up by name and used without a null
// test, so a name here must exist in the form as a line edit.
const char* const kCodigos[] = {"mseCodCli", "mseCodCidade", "mseCodVen", "mseCodVenExterno", "mseCodAtivCli", "mseCodFinal",
                                "mseCodCondPag", "mseCodFinalFat", "mseCodCondPagFat", "mseCodBairroEnt", "edtDiasBloqCred"};
// Amount fields: right aligned, set to 0,00 for a new customer and reformatted when left. Like the
// codes, they are used without a null test.
const char* const kValores[] = {"edtLimiteCredito", "edtLimiteCreditoPadrao", "edtLimiteDesconto", "edtComissao", "edtTxBoleto"};
// Line edits exempt from capitals. The notes need no entry, as they are not a line edit.
const char* const kLivres[] = {"edtEmail"};

// A masked field with no digit (or a CNPJ's letter) typed holds only its punctuation: it is empty.
QString TextoDe(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->inputMask().isEmpty()) return e->text();
        // An untouched postal code with mask 99999-999 reads as "-", which has no letter or digit
        // and so counts as empty. A filled one is returned with its punctuation.
        for (QChar c : e->text())
            if (c.isLetterOrNumber()) return e->text();
        return QString();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
}
void PoeTexto(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A text missing from the list falls back to the first entry, which is the blank one in
        // the state boxes and A in the category.
        const int i = c->findText(t);
        c->setCurrentIndex(i >= 0 ? i : 0);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(t);
}
// Gives an empty name when the code is not a number or the query fails: the name is for display,
// and its absence must not stop the window.
QString Nome(const QString& sql, const QString& codigo) {
    const auto k = CodigoDigitado(codigo);
    if (!k) return QString();
    try {
        return ValorSQL(sql, {*k}).toString();
    } catch (const EOrvalis&) {
        return QString();
    }
}
}  // namespace

// Describes the lookups in m_buscas, wires them all alike and then replaces handlers on the two
// that differ, the delivery district and the payment condition. Those replacements must stay after
// the loop, which would otherwise overwrite them. MostraNomes and eventFilter walk the same list.
void TfrmClientes::ConfiguraBuscas() {
    // Which conditions the default payment form allows: those linked to it when it has any.
    const auto condicoesDaForma = [this] {
        QString f = QStringLiteral("Coalesce(Inativa, 'N') = 'N' And Aplicacao In ('S', 'A')");
        // Read when the lookup runs, so it follows the payment form shown at that moment. With
        // form 3, a condition passes if form 3 has no linked conditions at all or if the condition
        // is among those linked to it; with no form, this part is left out.
        if (const auto forma = CodigoDigitado(ui->mseCodFinal->text())) {
            // A whole number read from the field, never the typed text itself.
            const QString k = QString::number(*forma);
            f += QStringLiteral(" And (Not Exists (Select 1 From CondPagFinalizadora x Where x.CodFinal = %1) Or "
                                "CodCondPag In (Select x.CodCondPag From CondPagFinalizadora x Where x.CodFinal = %1))")
                     .arg(k);
        }
        return f;
    };
    // The entries are the name field, the code field, the table, its key and description columns,
    // the window title, an optional filter and the field that gets the focus once a code is found.
    m_buscas = {
        {ui->edtDescCidade, ui->mseCodCidade, "Cidades", "CodCidade", "DescCidade", "Cadastro de Cidades", {}, ui->mseCepCli},
        {ui->edtDesAtivCli, ui->mseCodAtivCli, "AtivCli", "CodAtivCli", "DesAtivCli", "Atividades", {}, ui->mseCodVen},
        {ui->edtNomeVen, ui->mseCodVen, "Vendedores", "CodVen", "NomeVen", "Vendedores",
         [] { return QStringLiteral("Ativo = 'S' And VendedorInterno = 'S'"); }, ui->mseCodVenExterno},
        {ui->edtNomeVenExterno, ui->mseCodVenExterno, "Vendedores", "CodVen", "NomeVen", "Vendedores externos",
         [] { return QStringLiteral("Ativo = 'S' And VendedorInterno = 'N'"); }, ui->edtLimiteCreditoPadrao},
        {ui->edtDesFinal, ui->mseCodFinal, "Finalizadoras", "CodFinal", "DesFinal", "Finalizadoras", {}, ui->mseCodCondPag},
        {ui->edtDesCondPag, ui->mseCodCondPag, "CondPag", "CodCondPag", "DesCondPag", "Condições de pagamento", condicoesDaForma,
         ui->memHistoricoCli},
        {ui->edtDesFinalFat, ui->mseCodFinalFat, "Finalizadoras", "CodFinal", "DesFinal", "Finalizadoras", {}, ui->mseCodCondPagFat},
        {ui->edtDesCondPagFat, ui->mseCodCondPagFat, "CondPag", "CodCondPag", "DesCondPag", "Condições de pagamento",
         [] { return QStringLiteral("Aplicacao In ('S', 'A')"); }, ui->memHistoricoCli},
    };
    m_buscas.append({ui->edtDescBairroEnt, ui->mseCodBairroEnt, "Bairros", "CodBairro", "DescBairro", "Bairros", {}, nullptr});
    for (const TBusca& b : m_buscas) {
        TDBZLookUpEdit* l = b.Nome;
        l->setTableName(QLatin1String(b.Tabela));
        l->setLookUpField(QLatin1String(b.Descricao));
        l->setListFields({QLatin1String(b.Colcodigo), QLatin1String(b.Descricao)});
        l->setReturnField(QLatin1String(b.Colcodigo));
        l->setSortField(QLatin1String(b.Descricao));
        l->setEditName(b.Codigo->objectName());
        l->setLookUpWindowCaption(QString::fromUtf8(b.Titulo));
        l->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
        l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
        l->installEventFilter(this);
        b.Codigo->installEventFilter(this);
        // Copied because the handler below runs long after the loop reference b is gone.
        const auto filtro = b.Filtro;
        if (filtro)
            l->OnSendQuery = [filtro](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
                for (QString& x : linhas)
                    if (x.contains(QLatin1String(":StrParam"))) {
                        // The line holding :StrParam is the one with the search condition, so the
                        // filter joins it there, ahead of any later line. The parentheses keep an
                        // Or inside the filter from loosening that condition.
                        x += QStringLiteral(" And (") + filtro() + QLatin1Char(')');
                        break;
                    }
            };
        QLineEdit* codigo = b.Codigo;
        l->OnSelect = [this, codigo, l](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
            codigo->setText(cod);
            // Choosing a city selects its state.
            if (l == ui->edtDescCidade) {
                try {
                    // A state missing from the box, or a failed query, leaves the state as it was;
                    // the city's code is already in its field by then.
                    const int i = ui->cbbUF->findText(ValorSQL(QStringLiteral("Select UF From Cidades Where CodCidade = ?"), {cod.toInt()}).toString());
                    if (i >= 0) ui->cbbUF->setCurrentIndex(i);
                } catch (const EOrvalis&) {
                }
            }
        };
        // A look-up that finds nothing clears its name.
        l->OnNotFound = [l](TDBZLookUpEdit*) {
            l->clear();
            MostraInformacao(QStringLiteral("Registro não encontrado!"));
        };
        // The data fields search in every mode, including a new customer.
        l->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    }
    // The delivery district is shown with its city and region; choosing one gives the delivery
    // address its city.
    TDBZLookUpEdit* bairro = ui->edtDescBairroEnt;
    bairro->setLookUpWindowWidth(600);
    bairro->setMessageNotFound(QStringLiteral("Região não encontrada!"));
    bairro->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Cidade"), QStringLiteral("Região")});
    bairro->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& param) {
        QVariantList valores;
        // A search by description arrives with a trailing %, which is dropped because
        // CondicaoComeco is given the plain beginning. Other searches, such as the one by code,
        // compare the key for equality.
        const QString cond = metodo == QLatin1String("DoLookUp")
                                 ? CondicaoComeco(QStringLiteral("b.DescBairro"), param.endsWith(QLatin1Char('%')) ? param.chopped(1) : param, valores)
                                 : QStringLiteral("b.CodBairro = ?");
        // In a search by code the list stays empty and param keeps the typed code.
        if (!valores.isEmpty()) param = valores.first().toString();
        // The whole statement is replaced to bring in city and region. OnSelect below reads
        // CODBAIRRO and DESCCIDADE from this result, so both columns must stay in it.
        linhas = {QStringLiteral("Select b.CodBairro, b.DescBairro, c.DescCidade, r.DescRegiao"),
                  QStringLiteral("From Bairros b Join Cidades c on c.CodCidade = b.CodCidade"),
                  QStringLiteral("Join Regioes r on r.CodRegiao = b.CodRegiao"),
                  QStringLiteral("Where ") + QString(cond).replace(QLatin1Char('?'), QStringLiteral(":StrParam")),
                  QStringLiteral("Order by b.DescBairro")};
    };
    bairro->OnSelect = [this](TDBZLookUpEdit* l, const QString&, QString&, QString& cod) {
        ui->mseCodBairroEnt->setText(cod);
        // The chosen row is found again by its key among the rows of the query. If there is no
        // query or no match, the delivery city keeps its text.
        if (QSqlQueryModel* q = l->Query())
            for (int i = 0; i < q->rowCount(); ++i)
                if (q->record(i).value(QStringLiteral("CODBAIRRO")).toString() == cod.trimmed()) {
                    ui->edtEnt_CidadeCli->setText(q->record(i).value(QStringLiteral("DESCCIDADE")).toString());
                    break;
                }
    };
    bairro->OnNotFound = [bairro](TDBZLookUpEdit*) {
        bairro->clear();
        MostraInformacao(QStringLiteral("Região não encontrada!"));
    };
    // The condition needs its payment form first.
    ui->edtDesCondPag->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) {
        // Replaces the handler that let the search run in every case. The invoicing condition
        // keeps that one, since its filter does not depend on a payment form.
        executa = !ui->mseCodFinal->text().trimmed().isEmpty();
        if (!executa) {
            MostraAviso(QStringLiteral("Informe a finalizadora!"));
            ui->mseCodCondPag->clear();
            ui->edtDesCondPag->clear();
        }
    };
}

// The order matters: setupUi creates the controls the rest refers to, the data fields are
// collected before the inactivation page exists so it stays out of them, and the shared name
// lookup is wired before its columns and query are replaced.
TfrmClientes::TfrmClientes(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmClientes) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmClientes"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    resize(900, 600);
    Modulo = 12;
    edtCodigo = ui->mseCodCli;
    ui->mseCodCli->installEventFilter(this);
    dbleDescricao = ui->dbleNomeCli;
    // findChildren goes through all levels of a page, so labels, tables and buttons become data
    // fields as well. The key, the name and their labels are left out because the pattern handles
    // them apart.
    for (QWidget* pagina : {ui->tsDadosPrincipais, ui->tsInfComplementares, ui->tsFinalizadoras, ui->tsEntregaCobranca, ui->tsVeiculos})
        for (QWidget* w : pagina->findChildren<QWidget*>())
            if (w != ui->mseCodCli && w != ui->dbleNomeCli && w != ui->lblCodCli && w != ui->lblNomeCli) Dados << w;
    // The card and the data sheet serve every mode, searching included.
    Dados.removeAll(ui->btnFicha);
    Dados.removeAll(ui->btnImprimirFicha);
    // The position gives the right: the first control answers to PE1 and chkInativo, the fifth, to
    // PE5, the same right that opens the inactivation page. Reordering the list would move rights
    // to other controls.
    Extras = {ui->btnFicha, ui->btnImprimirFicha, ui->btnIncluirFinalizadora, ui->cbbCredito, ui->chkInativo};
    connect(ui->btnFicha, &QPushButton::clicked, this, [this] { btnFichaClick(); });
    connect(ui->btnImprimirFicha, &QPushButton::clicked, this, [this] { btnImprimirFichaClick(); });
    connect(ui->btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });

    for (const char* n : kCodigos) {
        auto* e = findChild<QLineEdit*>(QLatin1String(n));
        // Pasted text is cleaned too: "12a3" becomes "123". setText does not emit textEdited, so
        // the handler is not entered again.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            QString d;
            for (QChar c : t)
                if (c.isDigit()) d += c;
            if (d != t) e->setText(d);
        });
    }
    // Texts are typed in capitals, except the e-mail and the notes.
    for (const auto& c : kCampos) {
        // Asking for a QLineEdit gives null for the combo boxes and the notes, which are skipped
        // by the test below.
        auto* e = findChild<QLineEdit*>(QLatin1String(c.Controle));
        if (!e || std::find_if(std::begin(kLivres), std::end(kLivres), [&](const char* l) { return e->objectName() == QLatin1String(l); }) != std::end(kLivres))
            continue;
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    }
    // With a mask, text() returns the punctuation even when nothing was typed, which is why
    // Cliente reads these fields through TextoDe.
    for (QLineEdit* e : {ui->mseCepCli, ui->mseEnt_CepCli, ui->mseCob_CepCli}) e->setInputMask(QStringLiteral("99999-999;_"));
    ui->mseCNPJCli->setInputMask(kMascaraCNPJ);
    ui->mseCPFCli->setInputMask(QStringLiteral("999999999-99;_"));
    VerificaDigitosAoSair(ui->mseCNPJCli, TDigitosDoc::CNPJ);
    VerificaDigitosAoSair(ui->mseCPFCli, TDigitosDoc::CPF);
    ui->mseDataNasc->setInputMask(QStringLiteral("99/99/9999;_"));
    for (const char* n : kValores) {
        auto* e = findChild<QLineEdit*>(QLatin1String(n));
        ConfiguraEditValor(e);
        e->setAlignment(Qt::AlignRight);
        // Needed for the reformatting on FocusOut in eventFilter.
        e->installEventFilter(this);
    }
    ui->cbbCategoria->addItems({"A", "B", "C", "D", "E"});
    ui->cbbCredito->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    // The blank entry goes in first, so index 0 means no state; LimpaDados and PoeTexto rely on
    // that.
    for (QComboBox* c : {ui->cbbUF, ui->cbbEnt_CodUF, ui->cbbCob_CodUF}) c->addItem(QString());
    // If the states cannot be read, the boxes keep just the blank entry and the window still
    // opens.
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUF From UF Order by CodUF"));
        while (q.next())
            for (QComboBox* c : {ui->cbbUF, ui->cbbEnt_CodUF, ui->cbbCob_CodUF}) c->addItem(q.value(0).toString());
    } catch (const EOrvalis&) {
    }
    for (QTableWidget* g : {ui->grdFinalizadoras, ui->grdVeiculos}) {
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
    }
    ui->grdFinalizadoras->setColumnCount(2);
    ui->grdFinalizadoras->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    ui->grdVeiculos->setColumnCount(8);
    ui->grdVeiculos->setHorizontalHeaderLabels({"Codigo", "Placa", "Chassi", "Modelo", "Cor", "Combustivel", "Cidade", "UF"});
    connect(ui->btnExcluirFinalizadora, &QPushButton::clicked, this, [this] { btnExcluirFinalizadoraClick(); });
    connect(ui->btnIncluirFinalizadora, &QPushButton::clicked, this, [this] { btnIncluirFinalizadoraClick(); });
    connect(ui->btnIncluirVeiculo, &QPushButton::clicked, this, [this] { btnIncluirVeiculoClick(); });
    connect(ui->btnExcluirVeiculo, &QPushButton::clicked, this, [this] { btnExcluirVeiculoClick(); });
    // The inactivation page exists only for users with the fifth extra right of the module.
    bool inativa = false;
    // A failure while reading the right counts as not having it, and the page is then not built.
    try {
        inativa = TemAcesso(12, QStringLiteral("PE5"));
    } catch (const EOrvalis&) {
    }
    if (inativa) {
        m_inativacao = new TfraInativacaoClientes(ui->pgcClientes);
        m_inativacao->DefineAbreFichaCliente([this](int cod) { AbreFichaCliente(cod, this); });
        ui->pgcClientes->addTab(m_inativacao, QStringLiteral("Inativação de clientes"));
        connect(ui->pgcClientes, &QTabWidget::currentChanged, this, [this](int i) { PaginaEscolhida(i); });
    }
    // All names are refreshed, not just that of the field left, because a change of payment form
    // can change which conditions are allowed.
    for (QLineEdit* e : {ui->mseCodCidade, ui->mseCodVen, ui->mseCodVenExterno, ui->mseCodAtivCli, ui->mseCodFinal, ui->mseCodCondPag,
                         ui->mseCodFinalFat, ui->mseCodCondPagFat})
        connect(e, &QLineEdit::editingFinished, this, [this] { MostraNomes(); });

    ConfiguraBusca(QStringLiteral("Clientes"), QStringLiteral("CodCli"), QStringLiteral("NomeCli"), QStringLiteral("Clientes"),
                   {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraBuscas();
    // A typed name is looked up as the beginning of the name or of the trade name: both columns are
    // indexed, while a pattern bound to LIKE reads the whole table (about a second on 200,000 customers).
    ui->dbleNomeCli->setListFields({QStringLiteral("CodCli"), QStringLiteral("NomeCli"), QStringLiteral("NomeFantCli")});
    ui->dbleNomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        // Rewrites just the search by description, recognised by its LIKE line; a query of another
        // shape passes unchanged.
        if (linhas.size() < 2 || !linhas[1].contains(QLatin1String("like :StrParam"))) return;
        // The full condition goes into the first line, so the second is emptied. STARTING WITH
        // takes % as an ordinary character, hence the trailing ones are removed from the value:
        // "SILVA%" is searched as "SILVA".
        linhas[0] = QStringLiteral("Select CodCli, NomeCli, NomeFantCli from Clientes where (NomeCli starting with :StrParam or "
                                   "NomeFantCli starting with :StrParam)");
        linhas[1].clear();
        while (param.endsWith(QLatin1Char('%'))) param.chop(1);
    };
    // Columns, titles and formats match by position, 18 of each, with the money format on the
    // fifteenth, LimiteCredito. The left join keeps customers without a city in the list. CodCli
    // is the key a chosen row gives back to the code field.
    ConfiguraLista({QStringLiteral("Select c.CodCli, c.NomeCli, c.NomeFantCli, c.Categoria, c.EndCli, c.NumEndCli, c.BairroCli, "
                                   "ci.DescCidade, c.CodUF, c.CepCli, c.Tel1Cli, c.CNPJCli, c.CPFCli, c.CodVen, c.LimiteCredito, "
                                   "c.Credito, c.Email, c.ConsumidorFinal From Clientes c Left Join Cidades ci on ci.CodCidade = c.CodCidade"),
                    QStringLiteral("Order by c.NomeCli")},
                   QStringLiteral("Listagem de Clientes"),
                   {"Código", "Nome", "Nome de Fantasia", "Categoria", "Endereço", "Número", "Bairro", "Cidade", "UF", "CEP",
                    "Telefone", "CNPJ", "CPF", "Vendedor", "Limite de crédito", "Crédito", "E-mail", "Consumidor final"},
                   {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "###,###,##0.00", "", "", ""});
}

TfrmClientes::~TfrmClientes() {
    // Frees the structure of pointers; the widgets themselves belong to their Qt parents.
    delete ui;
}

void TfrmClientes::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    for (QComboBox* c : findChildren<QComboBox*>()) c->setCurrentIndex(0);
    // Index 1 is "Não". It has to follow the loop, which has just put this box on "Sim".
    ui->cbbCredito->setCurrentIndex(1);
    ui->memHistoricoCli->clear();
    ui->grdFinalizadoras->setRowCount(0);
    ui->grdVeiculos->setRowCount(0);
    ui->pgcClientes->setCurrentIndex(0);
    // Forgetting the key lets HabilitaCodigo open the code field again and makes ValidaCliente
    // refuse to change or delete until another customer is loaded.
    m_carregado.clear();
    m_limiteAnterior = QStringLiteral("0,00");
}

// While a customer is loaded the key stays closed even if the pattern asks to open it, so the code
// on screen keeps matching the record being changed.
void TfrmClientes::HabilitaCodigo(bool sim) { TfrmCadastroParceiro::HabilitaCodigo(sim && m_carregado.isEmpty()); }

// Sets starting values for Inclusão; in the other modes the fields keep what they hold.
void TfrmClientes::AjustaModo() {
    if (Modo != QLatin1String("I")) return;
    // A new customer: category A, no credit, zero amounts, today as the last limit change.
    ui->cbbCategoria->setCurrentIndex(0);
    ui->cbbCredito->setCurrentIndex(1);
    for (const char* n : kValores) findChild<QLineEdit*>(QLatin1String(n))->setText(QStringLiteral("0,00"));
    ui->edtDiasBloqCred->setText(QStringLiteral("0"));
    ui->edtUltAltLimiteCredito->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ui->mseCodCli->setEnabled(true);
    ui->lblCodCli->setEnabled(true);
}

void TfrmClientes::AposCarregar() {
    // Set before Cliente is called, which takes its code from here, and before the base call, so
    // that HabilitaCodigo already sees a loaded customer.
    m_carregado = ui->mseCodCli->text().trimmed();
    // A picture of the screen before the user touches it. GravaCliente passes it on in Alteração,
    // together with m_lido, the record as it was read.
    m_tela = Cliente();
    TfrmCadastroParceiro::AposCarregar();
    // Placed after the base call so that the date of the last limit change stays closed whatever
    // the base enables.
    ui->edtUltAltLimiteCredito->setEnabled(false);
}

QWidget* TfrmClientes::CampoDaFalha(const QString& campo) const {
    // ValidaCliente reports a missing customer under the name Codigo, so both names lead to the
    // code field.
    if (campo == QLatin1String("CODCLI") || campo == QLatin1String("Codigo")) return ui->mseCodCli;
    for (const auto& c : kCampos)
        if (campo == QLatin1String(c.Coluna)) {
            // Climbs from the control through its parents until one of them is a page of the tab
            // widget; indexOf gives -1 for the others.
            QWidget* w = findChild<QWidget*>(QLatin1String(c.Controle));
            // The field's page comes to the front so the focus can reach it.
            for (QWidget* p = w; p; p = p->parentWidget())
                if (ui->pgcClientes->indexOf(p) >= 0) ui->pgcClientes->setCurrentWidget(p);
            return w;
        }
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

TCliente TfrmClientes::Cliente() const {
    TCliente c;
    // A loaded customer keeps its own key whatever the field says; the typed code counts while
    // none is loaded.
    c.Codigo = m_carregado.isEmpty() ? ui->mseCodCli->text() : m_carregado;
    for (const auto& k : kCampos) c.Campos.insert(QLatin1String(k.Coluna), TextoDe(findChild<QWidget*>(QLatin1String(k.Controle))));
    c.Campos.insert(QStringLiteral("INATIVO"), ui->chkInativo->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    c.Campos.insert(QStringLiteral("CONSUMIDORFINAL"), ui->chkConsumidorFinal->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // The days field turns empty into 0.
    if (c.Campo(QStringLiteral("DIASBLOQCRED")).trimmed().isEmpty()) c.Campos.insert(QStringLiteral("DIASBLOQCRED"), QStringLiteral("0"));
    return c;
}

void TfrmClientes::MostraNomes(bool comoBusca) {
    // The names of the codes shown. A code typed gets its name as its look-up offers it (a seller of
    // the wrong kind, a condition the payment form does not allow: no name); a customer loaded shows
    // the names of what it holds.
    for (const TBusca& b : m_buscas) {
        // Table and column names come from the fixed texts in m_buscas, while the code itself is
        // bound as a parameter.
        QString sql = QStringLiteral("Select %1 From %2 Where %3 = ?")
                          .arg(QLatin1String(b.Descricao), QLatin1String(b.Tabela), QLatin1String(b.Colcodigo));
        // For example, the code of an external seller typed in the internal seller's field keeps
        // the code but shows no name, as its lookup would not offer it.
        if (comoBusca && b.Filtro) sql += QStringLiteral(" And (") + b.Filtro() + QLatin1Char(')');
        b.Nome->setText(Nome(sql, b.Codigo->text()));
    }
}

bool TfrmClientes::CarregaCliente() {
    // An unknown code returns before any control is changed.
    const auto c = orv::CarregaCliente(ui->mseCodCli->text());
    if (!c) return false;
    for (const auto& k : kCampos) PoeTexto(findChild<QWidget*>(QLatin1String(k.Controle)), c->Campo(QLatin1String(k.Coluna)));
    // The box lists "Sim" and "Não" while the column holds S when credit is allowed. PoeTexto
    // finds no entry "S" and leaves "Sim", so the right entry is set here, after the loop.
    ui->cbbCredito->setCurrentIndex(c->Campo(QStringLiteral("CREDITO")) == QLatin1String("S") ? 0 : 1);
    ui->chkInativo->setChecked(c->Campo(QStringLiteral("INATIVO")) == QLatin1String("S"));
    ui->chkConsumidorFinal->setChecked(c->Campo(QStringLiteral("CONSUMIDORFINAL")) == QLatin1String("S"));
    ui->edtUltAltLimiteCredito->setText(c->Campo(QStringLiteral("ULTALTLIMITECREDITO")));
    const QString uf = c->Campo(QStringLiteral("CODUF"));
    const QString ie = c->Campo(QStringLiteral("IECLI"));
    // The layout of the registration depends on the state, so both are needed; the word ISENTO is
    // not a number and is left as it is.
    if (!uf.isEmpty() && !ie.isEmpty() && ie != QLatin1String("ISENTO")) ui->edtIECli->setText(FormataIE(ie, uf));
    // Kept as the earlier limit that GravaCliente hands over in Alteração beside the one on
    // screen.
    m_limiteAnterior = c->Campo(QStringLiteral("LIMITECREDITO"));
    m_lido = *c;
    // False leaves the lookup filters out, so a customer still shows the name of a seller who is
    // no longer active.
    MostraNomes(false);
    CarregaFinalizadoras();
    CarregaVeiculos(c->Codigo.toInt());
    return true;
}

void TfrmClientes::CarregaFinalizadoras() {
    ui->grdFinalizadoras->setRowCount(0);
    // While a customer is being loaded m_carregado may still be empty, since AposCarregar fills it
    // later, and the code field serves instead.
    const auto k = CodigoDigitado(m_carregado.isEmpty() ? ui->mseCodCli->text() : m_carregado);
    if (!k) return;
    const auto lista = FinalizadorasDoCliente(*k);
    ui->grdFinalizadoras->setRowCount(int(lista.size()));
    for (int i = 0; i < lista.size(); ++i) {
        ui->grdFinalizadoras->setItem(i, 0, new QTableWidgetItem(QString::number(lista[i].first)));
        ui->grdFinalizadoras->setItem(i, 1, new QTableWidgetItem(lista[i].second));
    }
}

void TfrmClientes::CarregaVeiculos(int codigo) {
    ui->grdVeiculos->setRowCount(0);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select v.CodVeiculo, v.Placa, v.Chassi, m.DesMod, v.Cor, v.Combustivel, v.CidPlaca, "
                                            "v.CodUFPlaca From Veiculos v Left Join Modelos m on m.CodMod = v.CodModelo "
                                            "Where v.CodCli = :pCodCli Order by v.Placa, m.DesMod, v.CidPlaca, v.CodUFPlaca"),
                             {codigo});
    while (q.next()) {
        const int r = ui->grdVeiculos->rowCount();
        ui->grdVeiculos->insertRow(r);
        // The order of the SELECT must match the eight headings set in the constructor. Column 0
        // is the vehicle's key, which btnExcluirVeiculoClick reads back from the table.
        for (int i = 0; i < 8; ++i) ui->grdVeiculos->setItem(r, i, new QTableWidgetItem(q.value(i).toString()));
    }
}

// True means that the caller may go on. Outside Inclusão that is immediate; in Inclusão it takes a
// passed check, a successful write and a reload of the stored customer.
bool TfrmClientes::GravaNovoAntes(QWidget* pagina) {
    if (Modo != QLatin1String("I")) return true;
    // The list belongs to a stored customer: a new one is checked and saved first, and the
    // window then stays on it in Alteração.
    if (!ValidaCliente()) return false;
    try {
        GravaCliente();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    // Kept aside because changing the mode may clear the field; GravaCliente has just put the
    // stored code there.
    const QString codigo = ui->mseCodCli->text();
    btnAlterarClick();
    ui->mseCodCli->setText(codigo);
    // Loads the customer again so that m_carregado holds its key, which both callers need next.
    if (!CarregaDoCodigo()) return false;
    // Clearing the window moves it to the first page, so the page the user was working on is
    // brought back.
    ui->pgcClientes->setCurrentWidget(pagina);
    return true;
}

void TfrmClientes::btnIncluirFinalizadoraClick() {
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return;
    if (!GravaNovoAntes(ui->tsFinalizadoras)) return;
    // In Alteração with no customer loaded there is nobody to attach a payment form to.
    if (m_carregado.isEmpty()) return;
    TfrmEditaFinalizadorasClientes::Edita(this, m_carregado.toInt(), [this] { CarregaFinalizadoras(); });
}

void TfrmClientes::btnExcluirFinalizadoraClick() {
    const int linha = ui->grdFinalizadoras->currentRow();
    if (ui->grdFinalizadoras->rowCount() == 0 || m_carregado.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma finalizadora cadastrada!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir a finalizadora corrente?"))) return;
    // currentRow is -1 when no row is current, and the first row is then taken; the table is known
    // to have one.
    const int cod = ui->grdFinalizadoras->item(linha < 0 ? 0 : linha, 0)->text().toInt();
    // Takes effect at once and does not wait for Confirmar.
    try {
        ExecutaSQL(QStringLiteral("Delete From FinalizadorasClientes Where CodCli = :pCodCli and CodFinal = :pCodFinal"),
                   {m_carregado.toInt(), cod});
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // The default payment form may no longer be allowed: it and its condition are cleared on screen.
    if (ui->mseCodFinal->text().trimmed() == QString::number(cod)) {
        ui->mseCodFinal->clear();
        ui->mseCodCondPag->clear();
        MostraNomes();
    }
    CarregaFinalizadoras();
}

void TfrmClientes::btnIncluirVeiculoClick() {
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return;
    if (!GravaNovoAntes(ui->tsVeiculos) || m_carregado.isEmpty()) return;
    QString placa;
    // False means no plate was given, and nothing is linked.
    if (!SelecionaVeiculo(placa)) return;
    QList<int> codigos;
    try {
        codigos = VeiculosPorPlaca(placa);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (codigos.isEmpty()) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    // Zero stands for no choice. A single match is taken without asking; several open a list that
    // may set this variable.
    int escolhido = codigos.size() == 1 ? codigos.first() : 0;
    if (codigos.size() > 1) {
        TDBZList lista(this);
        lista.SQL = {QStringLiteral("Select v.CodVeiculo, v.Placa, v.Chassi, v.Renavam, m.DesMod, v.Cor, v.Motor, v.Combustivel, "
                                    "v.CidPlaca, v.CodUFPlaca, v.Observacao From Veiculos v Left Join Modelos m on m.CodMod = v.CodModelo "
                                    "Where v.Placa Containing :pPlaca Order by v.Placa, m.DesMod, v.CidPlaca, v.CodUFPlaca")};
        lista.Params.insert(QStringLiteral("pPlaca"), placa.trimmed().toUpper());
        lista.setCaption(QStringLiteral("Veículos"));
        lista.DisplayLabels = {"Código", "Placa", "Chassi", "Renavam", "Modelo", "Cor", "Motor", "Combustível", "Cidade", "UF", "Observação"};
        lista.WindowMaximized = false;
        lista.setWindowWidth(900);
        lista.setWindowHeight(400);
        // The variable is captured by reference, which holds because the list is run and destroyed
        // inside this block. Column 0 must remain CodVeiculo.
        lista.OnSelect = [&escolhido](TDBZList* l) {
            if (l->Dados() && l->LinhaAtual() >= 0) escolhido = l->Dados()->Valor(l->LinhaAtual(), 0).toInt();
        };
        lista.ExecutaLista();
    }
    if (escolhido == 0) return;
    try {
        VinculaVeiculo(escolhido, m_carregado.toInt());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Reloaded after a failure as well, so the table shows what is stored.
    CarregaVeiculos(m_carregado.toInt());
}

void TfrmClientes::btnExcluirVeiculoClick() {
    if (ui->grdVeiculos->rowCount() == 0 || m_carregado.isEmpty()) {
        MostraAviso(QStringLiteral("Não há veículos registrados para exclusão!"));
        return;
    }
    // With no current row, -1 becomes 0 and the first vehicle is used.
    const int linha = qMax(0, ui->grdVeiculos->currentRow());
    try {
        DesvinculaVeiculo(ui->grdVeiculos->item(linha, 0)->text().toInt(), m_carregado.toInt());
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Não foi possível excluir o registro atual!\r\n") + e.Mensagem());
    }
    CarregaVeiculos(m_carregado.toInt());
}

void TfrmClientes::PaginaEscolhida(int indice) {
    if (!m_inativacao || ui->pgcClientes->widget(indice) != m_inativacao) return;
    // The batch works beside the registry's modes, never in the middle of one.
    if (!Modo.isEmpty()) {
        MostraAviso(QStringLiteral("Para realizar a inativação de clientes conclua a operação atual."));
        // This emits currentChanged again, but index 0 is not the inactivation page, so the second
        // call returns at the first test.
        ui->pgcClientes->setCurrentIndex(0);
        return;
    }
    m_inativacao->ui->edtMeses->setFocus();
}

// Expects a mode to be set, because Modo.at(0) needs a letter; btnConfirmarClick and
// GravaNovoAntes both test for that before calling. Messages are shown here, so callers just stop
// on false.
bool TfrmClientes::ValidaCliente() {
    // Confirmar writes or deletes only a customer that was loaded.
    if (Modo != QLatin1String("I") && m_carregado.isEmpty()) {
        MostraFalha(TFalhaParceiro{MsgNaoCadastrado, TTipoMensagem::Informacao, QStringLiteral("Codigo")});
        return false;
    }
    // A deletion writes none of the fields, so they are not checked.
    if (Modo == QLatin1String("E")) return true;
    const TCliente c = Cliente();
    TFatosCliente fatos;
    // The facts come from the database before the rules run; if they cannot be read, the check
    // fails instead of deciding without them.
    try {
        fatos = FatosCliente(Modo.at(0), c);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    // The rules can put questions to the user through this function, for instance to accept a
    // doubtful value.
    const auto falhas = orv::ValidaCliente(Modo.at(0), c, fatos, [](const QString& p) { return Confirma(p); });
    // A question answered "Não" refuses without a message of its own: only the focus moves.
    for (const auto& f : falhas) {
        if (f.Mensagem.isEmpty()) {
            if (QWidget* w = CampoDaFalha(f.Campo)) w->setFocus();
        } else {
            MostraFalha(f);
        }
    }
    return falhas.empty();
}

bool TfrmClientes::btnConfirmarClick() {
    // Tests the button too, because the method can be called without a click on it; Pesquisa has
    // nothing to write.
    if (Modo.isEmpty() || Modo == QLatin1String("P") || !btnConfirmar()->isEnabled()) return false;
    if (!ChaveConfere() || !ValidaCliente()) return false;
    try {
        GravaCliente();
    } catch (const EOrvalis& e) {
        // Nothing was written: what the user typed stays on screen for another try.
        MostraErro(e.Mensagem());
        return false;
    }
    // Reached when no error came out of GravaCliente, so a failed write never clears the window.
    btnLimparClick();
    return true;
}

// An error while including or changing leaves as an exception that both callers turn into a
// message; one from a deletion is shown here.
bool TfrmClientes::GravaCliente() {
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            // Goes by the key that was loaded, not by the text in the code field.
            ExcluiCliente(m_carregado);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    TCliente c = Cliente();
    // While including, the remembered limit follows the field: a new customer gets no log row.
    const QString anterior = Modo == QLatin1String("I") ? c.Campo(QStringLiteral("LIMITECREDITO")) : m_limiteAnterior;
    // Alteração adds the two pictures taken at loading: m_tela, what the screen showed, and
    // m_lido, what was read. Inclusão has neither.
    if (Modo == QLatin1String("A")) orv::GravaCliente(Modo.at(0), c, anterior, UsuarioAtual, QDate::currentDate(), zcnOrvalis(), &m_tela, &m_lido);
    else orv::GravaCliente(Modo.at(0), c, anterior, UsuarioAtual);
    // The write may have filled in the code, so it is copied back; GravaNovoAntes reads it from
    // the field to reload the new customer.
    ui->mseCodCli->setText(c.Codigo);
    return true;
}

bool TfrmClientes::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            for (const TBusca& b : m_buscas) {
                // After a city code is found, for example, the focus goes to the postal code. An
                // empty or unknown code, or a next field that is missing or disabled, gives the
                // normal tab order.
                if (o == b.Codigo) {
                    // A code found jumps to the field after it; otherwise the focus moves on as usual.
                    if (!b.Codigo->text().trimmed().isEmpty() && b.Nome->SearchByReturnField() && b.Proximo && b.Proximo->isEnabled())
                        b.Proximo->setFocus();
                    else
                        focusNextChild();
                    // The key is consumed, so the base class does not act on the same Enter. The
                    // customer's own code and name are not in m_buscas and do reach it.
                    return true;
                }
                if (o == b.Nome) {
                    // An empty name just moves on, where a search would have no beginning to look
                    // for.
                    if (b.Nome->text().trimmed().isEmpty()) focusNextChild();
                    else b.Nome->ExecuteLookUp();
                    return true;
                }
            }
    }
    // A code typed in Inclusão is checked as it is left: one already taken is said at once and
    // cleared, and the field keeps the focus (Confirmar checks again).
    if (e->type() == QEvent::FocusOut && o == ui->mseCodCli && Modo == QLatin1String("I") && ui->mseCodCli->isEnabled()) {
        // Switching to another window or opening a popup is not leaving the field, and neither
        // should bring up the message.
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        const QString codigo = ui->mseCodCli->text().trimmed();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && !codigo.isEmpty()) {
            bool existe = false;
            try {
                existe = CodigoExiste(codigo);
            } catch (const EOrvalis& erro) {
                // If the query fails the code is kept, as existe is still false.
                MostraErro(erro.Mensagem());
            }
            if (existe) {
                MostraInformacao(QStringLiteral("Código já cadastrado!"));
                ui->mseCodCli->clear();
                // The focus is still on its way to another control during this event, so setting
                // it here would be undone. The timer does it once the event is over, and is
                // dropped if the field is destroyed first.
                QTimer::singleShot(0, ui->mseCodCli, [c = ui->mseCodCli] { c->setFocus(); });
            }
        }
    }
    // Amounts are shown as money once the field is left; a text that is not one stays for the check.
    if (e->type() == QEvent::FocusOut)
        for (const char* n : kValores)
            if (o->objectName() == QLatin1String(n)) {
                auto* ed = static_cast<QLineEdit*>(o);
                // A typed 7 becomes 7,00. Nothing is consumed, so the base class still gets the
                // event.
                double v = 0;
                if (!ed->text().trimmed().isEmpty() && TentaLerValor(ed->text(), v))
                    ed->setText(FormataFloat(QStringLiteral("###,###,##0.00"), v));
            }
    return TfrmCadastroParceiro::eventFilter(o, e);
}

void TfrmClientes::showEvent(QShowEvent* e) {
    // Comes first because the loop below depends on the tags already given to the controls that
    // have rights of their own.
    TfrmCadastroParceiro::showEvent(e);
    // One right covers several controls: removing payment forms goes with adding them, and the
    // two limits with the credit flag.
    const QList<QPair<QWidget*, QList<QWidget*>>> grupos = {
        {ui->btnIncluirFinalizadora, {ui->btnExcluirFinalizadora}},
        {ui->cbbCredito, {ui->edtLimiteCredito, ui->edtLimiteCreditoPadrao}},
    };
    for (const auto& [chefe, membros] : grupos)
        if (Tag(chefe) == kTagNegado)
            for (QWidget* w : membros) {
                // Members take the same tag as the control that governs them, not just a disabled
                // state, which a later change of mode could overwrite.
                DefineTag(w, kTagNegado);
                w->setEnabled(false);
            }
}

void TfrmClientes::btnFichaClick() {
    const auto k = CodigoDigitado(ui->mseCodCli->text());
    try {
        // An empty, invalid or unknown code does nothing and says nothing. The test of k comes
        // first, so its value is read only when there is one.
        if (!k || !CodigoExiste(QString::number(*k))) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    AbreFichaCliente(*k, this);
}

void TfrmClientes::btnImprimirFichaClick() {
    // Filled from the screen and not from the database, so the sheet prints what is shown,
    // including changes not yet saved.
    TDadosCadastraisCliente d;
    d.Codigo = ui->mseCodCli->text().trimmed();
    d.Nome = ui->dbleNomeCli->text().trimmed();
    d.NomeFantasia = ui->edtNomeFantCli->text().trimmed();
    d.Endereco = ui->edtEndCli->text().trimmed();
    d.Numero = ui->edtNumEndCli->text().trimmed();
    d.Complemento = ui->edtComplEndCli->text().trimmed();
    d.Bairro = ui->edtBairroCli->text().trimmed();
    // Read through TextoDe here and for both tax numbers below, so an unfilled field prints as
    // empty and not as its punctuation.
    d.Cep = TextoDe(ui->mseCepCli);
    d.Cidade = ui->edtDescCidade->text().trimmed();
    d.UF = ui->cbbUF->currentText();
    d.Telefone = ui->edtTel1Cli->text().trimmed();
    d.Fax = ui->edtFaxCli->text().trimmed();
    d.CPF = TextoDe(ui->mseCPFCli);
    d.CNPJ = TextoDe(ui->mseCNPJCli);
    d.IE = ui->edtIECli->text().trimmed();
    d.Pai = ui->edtNomePai->text().trimmed();
    d.Mae = ui->edtNomeMae->text().trimmed();
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("DADOS CADASTRAIS DE CLIENTE");
    rdp.Config.Preview = true;
    try {
        rdp.Abre();
        ImprimeDadosCadastraisCliente(rdp, d);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        // Ends the report left unfinished by the error before the message is shown.
        rdp.Aborta();
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

void TfrmClientes::btnConsultaCNPJClick() {
    TConsultaCadastro c;
    TResultadoConsulta r;
    try {
        c.Configura(cdsConfigTexto(QStringLiteral("SERIECERTDIG")), cdsConfigTexto(QStringLiteral("UFEMP")));
        // Without a result the method returns here, before any field on screen is touched.
        if (!c.Consulta(ui->mseCNPJCli->text(), r)) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Texts longer than their fields are cut to them, so the save cannot fail on a long street.
    ui->edtEndCli->setText(LimitaTexto(r.Logradouro, ui->edtEndCli->maxLength()));
    ui->edtNumEndCli->setText(LimitaTexto(r.Numero, ui->edtNumEndCli->maxLength()));
    ui->dbleNomeCli->setText(LimitaTexto(r.RazaoSocial, ui->dbleNomeCli->maxLength()));
    ui->edtBairroCli->setText(LimitaTexto(r.Bairro, 30));
    // The postal code arrives as a number and has lost its leading zeros: 1310100 is padded to
    // 01310100, and the mask then shows 01310-100. Without the padding the digits would fill the
    // mask one place too early.
    ui->mseCepCli->setText(QStringLiteral("%1").arg(r.Cep, 8, 10, QLatin1Char('0')));
    ui->edtIECli->setText(LimitaTexto(r.InscricaoEstadual, ui->edtIECli->maxLength()));
    try {
        // A municipality with no matching city, or a failed query, empties the city code, so the
        // previous city does not stay beside the new address.
        const int cidade = CodigoCidade(r.CodigoMunicipio);
        ui->mseCodCidade->setText(cidade > 0 ? QString::number(cidade) : QString());
    } catch (const EOrvalis&) {
        ui->mseCodCidade->clear();
    }
    // Setting a text from code does not emit editingFinished, so the names are refreshed by hand.
    MostraNomes();
}
