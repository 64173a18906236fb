/*
 * Runs the claims window around one claim, held in Garantia, with Modo telling which part of it is
 * being edited, if any. Carrega fetches a claim, Mostra writes it to the fields, and AbreCampos
 * and AtualizaBotoes then open fields and buttons to suit the mode. The edit buttons set the mode,
 * and what is typed there is written by btnSalvarClick, which picks the save by mode and loads the
 * claim again. Exchange, finishing and receivable run in modal dialogs, each followed by a reload.
 * The constructor sets up the look-up lists, and eventFilter steers Enter and the arrow keys
 * between fields.
 */
#include "logistics/garantias/windows/untGarantias.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/garantias/ImpressaoGarantias.h"
#include "logistics/garantias/windows/untFinalizaGarantia.h"
#include "logistics/garantias/windows/untGarantiaFinanceiro.h"
#include "logistics/garantias/windows/untGarantiaTroca.h"
#include "logistics/garantias/windows/untPesquisaGarantia.h"
#include "logistics/garantias/windows/NavegacaoGarantia.h"
#include "ui_untGarantias.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QTimer>

using namespace orv;
using namespace orv::garantias;

TfrmGarantias* frmGarantias = nullptr;

namespace {
// The constant exists for its initialiser: the window is registered during static initialisation,
// and the lambda opens it when the registered entry is called.
const bool registrado = RegistraJanela(QStringLiteral("mamGarantias"), [] { AbreFormulario(frmGarantias); });

// Keeps "no number" apart from 0: " 12 " gives 12, while "" and "12a" give nullopt, which the
// callers treat as nothing typed or as an error.
std::optional<int> Inteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
QString Texto(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
QString TextoData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
}  // namespace

// Sets up lists, rights, signals and look-ups once, then ends in the empty state through
// btnLimparClick. Look-up callbacks that move the focus or load a claim do so through a zero
// timer, after the look-up has finished its own handling.
TfrmGarantias::TfrmGarantias(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmGarantias) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmGarantias"));
    ui->btnGarantiaAvulsa->setText(QStringLiteral("Garantia\navulsa"));
    ui->btnPedGarantia->setText(QStringLiteral("Pedido de \ngarantia"));
    // The order of these texts matters: Mostra uses the claim's TipoConcessao and Status directly
    // as positions in the two lists.
    ui->cbxStatusCliente->addItems(TextosConcessao());
    ui->cbxStatusFornecedor->addItems(TextosStatus());
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->dbmDefeito, ui->dbmObs, ui->edtNomeFor, ui->edtNomeCliAvulsa}) logistica::Maiusculas(e);
    // The rights are read once, here, and EstadoBotoes works from this copy; a right changed later
    // shows only in a window created afterwards.
    Direitos.DadosProduto = TemAcesso(176, QStringLiteral("PE1"));
    Direitos.Troca = TemAcesso(176, QStringLiteral("PE2"));
    Direitos.DadosEnvio = TemAcesso(176, QStringLiteral("PE3"));
    Direitos.Finalizar = TemAcesso(176, QStringLiteral("PE4"));
    Direitos.Cancelar = TemAcesso(176, QStringLiteral("PE5"));
    connect(ui->btnPesquisar, &QPushButton::clicked, this, &TfrmGarantias::btnPesquisarClick);
    connect(ui->btnGarantiaAvulsa, &QPushButton::clicked, this, &TfrmGarantias::btnGarantiaAvulsaClick);
    connect(ui->btnDadosProduto, &QPushButton::clicked, this, &TfrmGarantias::btnDadosProdutoClick);
    connect(ui->btnFinanceiro, &QPushButton::clicked, this, &TfrmGarantias::btnFinanceiroClick);
    connect(ui->btnTroca, &QPushButton::clicked, this, &TfrmGarantias::btnTrocaClick);
    connect(ui->btnDadosEnvio, &QPushButton::clicked, this, &TfrmGarantias::btnDadosEnvioClick);
    connect(ui->btnFinalizar, &QPushButton::clicked, this, &TfrmGarantias::btnFinalizarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmGarantias::btnCancelarClick);
    connect(ui->btnPedGarantia, &QPushButton::clicked, this, &TfrmGarantias::btnPedGarantiaClick);
    connect(ui->btnSalvar, &QPushButton::clicked, this, &TfrmGarantias::btnSalvarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmGarantias::btnLimparClick);
    // The names are lists too: the beginning of a supplier's or customer's name and Enter.
    ConfiguraBuscaCodigo(ui->edtNomeFor, ui->edtCodFor, QStringLiteral("Fornecedores"), QStringLiteral("NomeFor"),
                         QStringLiteral("CodFor"), QStringLiteral("Cadastro de fornecedores"));
    ui->edtNomeFor->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
    ui->edtNomeFor->setColTitles({QStringLiteral("Nome"), QStringLiteral("Código")});
    ConfiguraBuscaCodigo(ui->edtNomeCliAvulsa, ui->edtCodCliAvulsa, QStringLiteral("Clientes"), QStringLiteral("NomeCli"),
                         QStringLiteral("CodCli"), QStringLiteral("Cadastro de clientes"));
    ui->edtNomeCliAvulsa->setMessageNotFound(QStringLiteral("Cliente não encontrado!"));
    ui->edtNomeCliAvulsa->setColTitles({QStringLiteral("Nome"), QStringLiteral("Código")});
    // A claim's customer is found by any part of the name or trade name.
    ui->edtNomeCliAvulsa->setListFields({QStringLiteral("NomeCli"), QStringLiteral("CodCli"), QStringLiteral("NomeFantCli")});
    ui->edtNomeCliAvulsa->setColTitles({QStringLiteral("Nome"), QStringLiteral("Código"), QStringLiteral("Nome de fantasia")});
    // Only the DoLookUp query is replaced. Containing takes % as a plain character, so the
    // trailing wildcard is cut first: "SILVA%" searches for "SILVA". Without that, only names with
    // a real % in them would match.
    ui->edtNomeCliAvulsa->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& param) {
        if (metodo != QLatin1String("DoLookUp")) return;
        while (param.endsWith(QLatin1Char('%'))) param.chop(1);
        linhas = {QStringLiteral("Select NomeCli, CodCli, NomeFantCli From Clientes Where NomeCli Containing :StrParam Or "
                                 "NomeFantCli Containing :StrParam Order By NomeCli")};
    };
    // The purchase invoices that hold the claim's product, of the supplier when one is typed,
    // newest first; choosing one brings its supplier too.
    ui->dbleNFCompra->setTableName(QStringLiteral("NF"));
    ui->dbleNFCompra->setLookUpField(QStringLiteral("NumNF"));
    ui->dbleNFCompra->setReturnField(QStringLiteral("CodFor"));
    // The chosen row's CodFor goes to the supplier code field, not to this one, which keeps the
    // invoice number.
    ui->dbleNFCompra->setEditName(ui->edtCodFor->objectName());
    ui->dbleNFCompra->setListFields({QStringLiteral("NumNF"), QStringLiteral("DtEmissao"), QStringLiteral("DtEntrada"), QStringLiteral("NomeFor"),
                                     QStringLiteral("TotalNota"), QStringLiteral("Qtd"), QStringLiteral("CodFor")});
    ui->dbleNFCompra->setColTitles({QStringLiteral("Nº nota"), QStringLiteral("Data emissão"), QStringLiteral("Data entrada"),
                                    QStringLiteral("Fornecedor"), QStringLiteral("Total nota"), QStringLiteral("Qtde."),
                                    QStringLiteral("Cod Fornecedor")});
    ui->dbleNFCompra->setDisplayFormats({{}, {}, {}, {}, QStringLiteral("#0.00"), QStringLiteral("#0.")});
    ui->dbleNFCompra->setLookUpWindowCaption(QStringLiteral("Entradas"));
    ui->dbleNFCompra->setLookUpWindowWidth(760);
    ui->dbleNFCompra->setMessageNotFound(QStringLiteral("NF não encontrada para o produto e o fornecedor informados!"));
    // Builds the query anew for each search, since it depends on the product and supplier on
    // screen at that moment. Starting With takes % literally too, so the trailing wildcard is cut
    // here as well.
    ui->dbleNFCompra->OnSendQuery = [this](TDBZLookUpEdit* e, const QString& metodo, QStringList& linhas, QString& param) {
        if (metodo != QLatin1String("DoLookUp")) return;
        while (param.endsWith(QLatin1Char('%'))) param.chop(1);
        // A supplier from an earlier search would otherwise stay among the parameters after its
        // field was emptied.
        e->Params.clear();
        // With no product on screen the parameter becomes -1 rather than being left without a
        // value.
        e->Params.insert(QStringLiteral("pCodPro"), Inteiro(ui->dbeCodPro->text()).value_or(-1));
        // Items are joined on supplier and number together, as different suppliers can issue
        // invoices with the same number.
        linhas = {QStringLiteral("Select n.NumNF, n.DtEmissao, n.DtEntrada, f.NomeFor, n.TotalNota, i.Qtd, n.CodFor From NF n "
                                 "Join ItemNF i On i.CodFor = n.CodFor And i.NumNF = n.NumNF "
                                 "Join Fornecedores f On f.CodFor = n.CodFor Where i.CodPro = :pCodPro And n.NumNF Starting With :StrParam")};
        // The condition and its parameter are added together, so the text never names :pCodFor
        // without a value for it. With no supplier typed, the invoices of all suppliers are
        // listed.
        if (const auto forn = Inteiro(ui->edtCodFor->text())) {
            e->Params.insert(QStringLiteral("pCodFor"), *forn);
            linhas << QStringLiteral(" And n.CodFor = :pCodFor");
        }
        linhas << QStringLiteral(" Order By n.DtEmissao Desc");
    };
    // The look-up itself returns only the supplier's code, so the name is taken from the chosen
    // row.
    ui->dbleNFCompra->OnSelect = [this](TDBZLookUpEdit* e, const QString&, QString&, QString&) {
        ui->edtNomeFor->setText(e->RegistroEscolhido().value(QStringLiteral("NOMEFOR")).toString());
        QTimer::singleShot(0, this, [this] { ui->edtNFEnvio->setFocus(); });
    };
    // "Nº garantia" with nothing typed: every claim, newest first; choosing one loads it.
    ui->edtCodGarantia->setTableName(QStringLiteral("Garantias"));
    ui->edtCodGarantia->setLookUpField(QStringLiteral("CodGarantia"));
    ui->edtCodGarantia->setReturnField(QStringLiteral("CodGarantia"));
    ui->edtCodGarantia->setListFields({QStringLiteral("CodGarantia"), QStringLiteral("DescDescPro"), QStringLiteral("NomeCli"),
                                       QStringLiteral("DataGarantia"), QStringLiteral("CodPed")});
    ui->edtCodGarantia->setColTitles({QStringLiteral("Nº "), QStringLiteral("Produto"), QStringLiteral("Cliente"), QStringLiteral("Data"),
                                      QStringLiteral("PV")});
    ui->edtCodGarantia->setLookUpWindowCaption(QStringLiteral("Garantias"));
    ui->edtCodGarantia->setLookUpWindowWidth(700);
    ui->edtCodGarantia->setMessageNotFound(QStringLiteral("Garantia não encontrada!"));
    // The left joins keep claims that have no order or no product description in the list; an
    // inner join on either would hide them.
    ui->edtCodGarantia->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        if (metodo != QLatin1String("DoLookUp")) return;
        // Claims without an order show the customer they were brought by.
        linhas = {QStringLiteral("Select g.CodGarantia, d.DescDescPro, Coalesce(c.NomeCli, ca.NomeCli) As NomeCli, g.DataGarantia, "
                                 "g.CodPed From Garantias g Join Produtos p On p.CodPro = g.CodPro "
                                 "Left Join DescProd d On d.CodDescPro = p.CodDescPro Left Join Pedidos pv On pv.CodPed = g.CodPed "
                                 "Left Join Clientes c On c.CodCli = pv.CodCli Left Join Clientes ca On ca.CodCli = g.CodCliAvulsa "
                                 "Order By g.CodGarantia Desc")};
    };
    // The number is copied into cod before the timer starts, because the codigo reference may be
    // gone by the time the lambda runs.
    ui->edtCodGarantia->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        const auto cod = Inteiro(codigo);
        QTimer::singleShot(0, this, [this, cod] {
            if (cod && !Carrega(*cod)) MostraAviso(QStringLiteral("Garantia não encontrada!"));
        });
    };
    // The order of a claim without one: with nothing typed, every order, newest first, once asked.
    ui->edtCodPedAvulsa->setTableName(QStringLiteral("Pedidos"));
    ui->edtCodPedAvulsa->setLookUpField(QStringLiteral("CodPed"));
    ui->edtCodPedAvulsa->setReturnField(QStringLiteral("CodPed"));
    ui->edtCodPedAvulsa->setListFields({QStringLiteral("CodPed"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("TotalPed")});
    ui->edtCodPedAvulsa->setColTitles({QStringLiteral("PV"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Valor")});
    ui->edtCodPedAvulsa->setDisplayFormats({{}, {}, {}, QStringLiteral("###,###,##0.00")});
    ui->edtCodPedAvulsa->setLookUpWindowCaption(QStringLiteral("Pedidos"));
    ui->edtCodPedAvulsa->setMessageNotFound(QStringLiteral("Pedido de venda não encontrado!"));
    // The answer goes into executa, so a No stops the look-up before its query, which reads the
    // whole order table.
    ui->edtCodPedAvulsa->OnStart = [](TDBZLookUpEdit*, const QString& metodo, bool& executa) {
        if (metodo == QLatin1String("DoLookUp")) executa = Confirma(QStringLiteral("Deseja buscar todos os pedidos?"));
    };
    ui->edtCodPedAvulsa->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        if (metodo == QLatin1String("DoLookUp"))
            linhas = {QStringLiteral("Select CodPed, Data, Hora, TotalPed From Pedidos Order By CodPed Desc")};
    };
    ui->edtCodPedAvulsa->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        QTimer::singleShot(0, this, [this] { ui->edtCodCliAvulsa->setFocus(); });
    };
    // The lists show their columns under their titles.
    for (TDBZLookUpEdit* l : {ui->edtCodGarantia, ui->edtCodPedAvulsa, ui->edtNomeCliAvulsa, ui->edtNomeFor, ui->dbleNFCompra})
        l->setGridOptions(l->GridOptions() | TDBZLookUpEdit::goTitles);
    ui->edtNomeFor->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        QTimer::singleShot(0, this, [this] { ui->edtDataEnvio->setFocus(); });
    };
    ui->edtNomeCliAvulsa->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        QTimer::singleShot(0, this, [this] {
            // While shipping data are edited, the customer of a claim without an order is open but
            // the defect is closed, so the focus moves only if the defect takes typing.
            if (ui->dbmDefeito->isEnabled() && !ui->dbmDefeito->isReadOnly()) ui->dbmDefeito->setFocus();
        });
    };
    // This includes the look-up edits, which are line edits too. It must come after setupUi, and a
    // field created later would not have its keys handled by eventFilter.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    btnLimparClick();
}

TfrmGarantias::~TfrmGarantias() { delete ui; }

void TfrmGarantias::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles Enter, Up and Down for the line edits. Returning true consumes the key; returning false
// lets the field act on it itself, which is how a look-up opens its list. Enter checks the special
// fields first and reaches ProximoCampo at the end only if none of them stopped it.
bool TfrmGarantias::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* w = qobject_cast<QWidget*>(o);
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (o == ui->edtCodGarantia) {
            if (ui->edtCodGarantia->text().trimmed().isEmpty()) return false;   // the list of claims
            // A typed number loads the claim directly, without the list. Text that is not a number
            // gets the same message as a claim that does not exist.
            const auto cod = Inteiro(ui->edtCodGarantia->text());
            if (!cod || !Carrega(*cod)) MostraAviso(QStringLiteral("Garantia não encontrada!"));
            return true;
        }
        // The supplier's code must exist before Enter goes on. An empty field is refused too, as
        // no number and no row both leave nome invalid.
        if (o == ui->edtCodFor) {
            const auto cod = Inteiro(ui->edtCodFor->text());
            const QVariant nome = cod ? ValorLeitura(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {*cod}) : QVariant();
            if (!nome.isValid()) {
                MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
                return true;
            }
            ui->edtNomeFor->setText(nome.toString());
            ui->edtDataEnvio->setFocus();
            return true;
        }
        // Unlike the supplier, the customer may be left out: without a number the name is cleared
        // and Enter goes on. Only a number with no customer behind it is refused.
        if (o == ui->edtCodCliAvulsa) {
            const auto cod = Inteiro(ui->edtCodCliAvulsa->text());
            const QVariant nome = cod ? ValorLeitura(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {*cod}) : QVariant();
            if (cod && !nome.isValid()) {
                MostraAviso(QStringLiteral("Cliente não encontrado!"));
                return true;
            }
            ui->edtNomeCliAvulsa->setText(nome.toString());
            if (ui->dbmDefeito->isEnabled() && !ui->dbmDefeito->isReadOnly()) ui->dbmDefeito->setFocus();
            else logistica::ProximoCampo(w);
            return true;
        }
        // Text that is not a number is looked up as -1 and so refused like an unknown order. An
        // order that exists falls through to the common step to the next field.
        if (o == ui->edtCodPedAvulsa && !ui->edtCodPedAvulsa->text().trimmed().isEmpty() &&
            !ValorLeitura(QStringLiteral("Select 1 From Pedidos Where CodPed = ?"), {Inteiro(ui->edtCodPedAvulsa->text()).value_or(-1)}).isValid()) {
            MostraAviso(QStringLiteral("Pedido de venda não encontrado!"));
            return true;
        }
        // An open name list searches on its own Enter.
        if ((o == ui->edtNomeFor || o == ui->edtNomeCliAvulsa || o == ui->dbleNFCompra) && !static_cast<QLineEdit*>(o)->isReadOnly())
            return false;
        // An empty order field that takes typing gets the key itself, to offer the list of orders;
        // a read-only one is simply passed.
        if (o == ui->edtCodPedAvulsa && !ui->edtCodPedAvulsa->isReadOnly() && ui->edtCodPedAvulsa->text().trimmed().isEmpty())
            return false;
        // The date read here serves only as a check, keeping Enter on the field while the text is
        // refused. btnSalvarClick reads it again for the save.
        if (o == ui->edtDataEnvio) {
            QDate d;
            if (!DataDigitada(ui->edtDataEnvio, d)) return true;
        }
        logistica::ProximoCampo(w);
        return true;
    }
    if (k == Qt::Key_Down) {
        logistica::ProximoCampo(w);
        return true;
    }
    if (k == Qt::Key_Up) {
        logistica::CampoAnterior(w);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Loads a claim and ends any editing; typing not yet saved is lost, as Mostra rewrites the fields.
// On a failed read Garantia is emptied, so the claim shown before does not stay on screen as if it
// were the one asked for. The result tells callers whether there is a claim now.
bool TfrmGarantias::Carrega(int codGarantia) {
    try {
        Garantia = CarregaGarantia(codGarantia);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        Garantia.reset();
    }
    // Set before Mostra, which ends by opening fields and buttons according to Modo.
    Modo = TModoGarantia::Nenhum;
    Mostra();
    return Garantia.has_value();
}

// Reads the current claim again, to show what a dialog or another user has written. Without a
// claim it just redraws the empty window.
void TfrmGarantias::Recarrega() {
    if (Garantia) Carrega(Garantia->CodGarantia);
    else Mostra();
}

// Writes the whole window from Garantia. Without a claim a blank TGarantia is used, so each field
// is still overwritten and nothing of the previous claim remains.
void TfrmGarantias::Mostra() {
    const bool tem = Garantia.has_value();
    const TGarantia g = Garantia.value_or(TGarantia());
    // Order and customer have two sets of fields, one for claims made from an order and one for
    // those without; exactly one set is visible at a time.
    const bool avulsa = tem && g.Avulsa();
    ui->lblAvulsa->setText(avulsa ? QStringLiteral("GARANTIA AVULSA") : QString());
    ui->edtCodPed->setVisible(!avulsa);
    ui->edtCodCli->setVisible(!avulsa);
    ui->edtNomeCli->setVisible(!avulsa);
    ui->edtCodPedAvulsa->setVisible(avulsa);
    ui->edtCodCliAvulsa->setVisible(avulsa);
    ui->edtNomeCliAvulsa->setVisible(avulsa);
    // A claim not yet saved has number 0, which is shown as an empty field.
    ui->edtCodGarantia->setText(tem && g.CodGarantia ? QString::number(g.CodGarantia) : QString());
    ui->edtDataGarantia->setText(TextoData(g.DataGarantia));
    ui->edtCodPed->setText(Texto(g.CodPed));
    ui->edtCodCli->setText(g.CodCli ? QString::number(g.CodCli) : QString());
    ui->edtNomeCli->setText(g.NomeCli);
    ui->edtCodPedAvulsa->setText(Texto(g.CodPedAvulsa));
    ui->edtCodCliAvulsa->setText(Texto(g.CodCliAvulsa));
    ui->edtNomeCliAvulsa->setText(g.NomeCliAvulsa);
    ui->dbeQtd->setText(tem ? TextoQtd(g.Qtd) : QString());
    ui->dbeCodPro->setText(g.CodPro ? QString::number(g.CodPro) : QString());
    ui->dbeCodProFabr->setText(g.CodProFabr);
    ui->dbeDesFabr->setText(g.DesFabr);
    ui->dbeDescricao->setText(g.DescDescPro);
    ui->dbmDefeito->setText(g.Defeito);
    ui->dbmObs->setText(g.Obs);
    ui->edtCodFor->setText(Texto(g.CodFor));
    ui->edtNomeFor->setText(g.NomeFor);
    ui->edtDataEnvio->setText(TextoData(g.DataEnvio));
    ui->dbleNFCompra->setText(g.NFCompra);
    ui->edtNFEnvio->setText(Texto(g.NFEnvio));
    ui->edtPVTroca->setText(Texto(g.CodPedTroca));
    ui->edtDataTroca->setText(TextoData(g.DataTroca));
    // Index -1 leaves the box with nothing selected, for no claim or for one without a concession
    // yet.
    ui->cbxStatusCliente->setCurrentIndex(tem && g.TipoConcessao ? *g.TipoConcessao : -1);
    ui->edtCredito->setText(g.Credito);
    ui->edtCredito->setVisible(!g.Credito.isEmpty());
    ui->lblCredito->setVisible(!g.Credito.isEmpty());
    ui->chkGeraFinTroca->setChecked(g.GeraFinTroca == QLatin1String("S"));
    ui->edtDataFinFor->setText(TextoData(g.DataFinFor));
    ui->cbxStatusFornecedor->setCurrentIndex(tem ? g.Status : -1);
    ui->edtNFRetorno->setText(Texto(g.NFRetorno));
    ui->lblCancelada->setText(tem && g.Status == Cancelada ? QStringLiteral("GARANTIA CANCELADA") : QString());
    AbreCampos();
    AtualizaBotoes();
}

// Which fields take typing in the current mode; the others are closed and their groups disabled.
void TfrmGarantias::AbreCampos() {
    const bool produto = Modo == TModoGarantia::Nova || Modo == TModoGarantia::DadosProduto;
    const bool envio = Modo == TModoGarantia::DadosEnvio;
    // Order and customer can be typed in a new claim, and for an existing claim without an order
    // in either edit mode, shipping data included. That is why btnSalvarClick passes both codes in
    // all three saves.
    const bool avulsa = Modo != TModoGarantia::Nenhum && (Modo == TModoGarantia::Nova || (Garantia && Garantia->Avulsa()));
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtCodPedAvulsa, ui->edtCodCliAvulsa}) e->setReadOnly(!avulsa);
    ui->edtNomeCliAvulsa->setReadOnly(!avulsa);
    // The quantity can be typed only while the claim is new; neither later edit mode opens it
    // again.
    ui->dbeQtd->setReadOnly(Modo != TModoGarantia::Nova);
    for (QLineEdit* e : {ui->dbmDefeito, ui->dbmObs}) e->setReadOnly(!produto);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->edtCodFor, ui->edtDataEnvio, ui->dbleNFCompra, ui->edtNFEnvio}) e->setReadOnly(!envio);
    ui->edtNomeFor->setReadOnly(!envio);
    ui->gbProduto->setEnabled(produto);
    ui->gbEnvio->setEnabled(envio);
    // Both financial groups are closed in every mode: this window only displays their values.
    ui->gbFinCliente->setEnabled(false);
    ui->gbFinFornecedor->setEnabled(false);
}

// EstadoBotoes decides from claim, rights and mode together, so this must be called after a change
// to any of them. The claim number field is switched along with the buttons.
void TfrmGarantias::AtualizaBotoes() {
    const TBotoesGarantia b = EstadoBotoes(Garantia, Direitos, Modo);
    ui->btnGarantiaAvulsa->setEnabled(b.GarantiaAvulsa);
    ui->btnDadosProduto->setEnabled(b.DadosProduto);
    ui->btnFinanceiro->setEnabled(b.Financeiro);
    ui->btnTroca->setEnabled(b.Troca);
    ui->btnDadosEnvio->setEnabled(b.DadosEnvio);
    ui->btnFinalizar->setEnabled(b.Finalizar);
    ui->btnCancelar->setEnabled(b.Cancelar);
    ui->btnPedGarantia->setEnabled(b.PedGarantia);
    ui->btnLimpar->setEnabled(b.Limpar);
    ui->btnPesquisar->setEnabled(b.Pesquisar);
    ui->btnSalvar->setEnabled(b.Salvar);
    ui->edtCodGarantia->setEnabled(b.NumGarantia);
}

// Common ending for a refused save or cancellation. If the claim was changed meanwhile it is
// loaded again, which drops the typing; otherwise the typing and the mode stay, so the user can
// correct and retry.
void TfrmGarantias::Recusa(const EOrvalis& e) {
    MostraAviso(e.Mensagem());
    if (e.Mensagem() == kMsgGarantiaAlterada) {
        Recarrega();
        return;
    }
    // Campo holds the object name of the field at fault. It gets the focus only if it can take it,
    // since the field may be hidden or closed in the current mode.
    if (const auto* g = dynamic_cast<const EGarantia*>(&e); g && !g->Campo().isEmpty())
        if (auto* w = findChild<QWidget*>(g->Campo()); w && w->isEnabled() && w->isVisible()) w->setFocus();
}

void TfrmGarantias::btnLimparClick() {
    Garantia.reset();
    Modo = TModoGarantia::Nenhum;
    m_codProNovo = 0;
    Mostra();
    // Comes after Mostra, which decides whether this field is enabled; a disabled field would not
    // take the focus.
    ui->edtCodGarantia->setFocus();
}

// The current claim is dropped before the search opens, so leaving the search without a choice
// ends in an empty window, not back at the earlier claim.
void TfrmGarantias::btnPesquisarClick() {
    Garantia.reset();
    Modo = TModoGarantia::Nenhum;
    Mostra();
    TfrmPesquisaGarantia d(this);
    const bool ok = d.exec() == QDialog::Accepted && d.Escolhida;
    activateWindow();
    if (ok) Carrega(*d.Escolhida);
    else btnLimparClick();
}

// Starts a claim without an order in memory only: Garantia is filled with a blank claim so that
// the mode and the save work, and the database is untouched until btnSalvarClick. The product is
// asked for first, and giving up that search gives up the new claim.
void TfrmGarantias::btnGarantiaAvulsaClick() {
    Garantia = TGarantia();
    Garantia->DataGarantia = QDate::currentDate();
    Modo = TModoGarantia::Nova;
    Mostra();
    // Mostra picks the field set by Avulsa(). Here the set for claims without an order is shown
    // outright, whatever the blank claim answers.
    ui->lblAvulsa->setText(QStringLiteral("GARANTIA AVULSA"));
    for (QWidget* w : {ui->edtCodPed, ui->edtCodCli, ui->edtNomeCli}) w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtCodPedAvulsa, ui->edtCodCliAvulsa, ui->edtNomeCliAvulsa}) w->show();
    ui->cbxStatusFornecedor->setCurrentIndex(Aberto);
    const QString cod = PesquisaProduto(QString());
    activateWindow();
    const auto codPro = Inteiro(cod);
    if (!codPro) {
        btnLimparClick();
        return;
    }
    // With left joins, a product lacking a manufacturer or description is still found; only a
    // missing product ends the new claim.
    TLeituraSQL l(QStringLiteral("Select p.CodProFabr, f.DesFabr, d.DescDescPro From Produtos p Left Join Fabricantes f On f.CodFabr = p.CodFabr "
                                 "Left Join DescProd d On d.CodDescPro = p.CodDescPro Where p.CodPro = ?"),
                  {*codPro});
    if (!l.Proxima()) {
        btnLimparClick();
        return;
    }
    // The save takes the product from here, not from the field on screen.
    m_codProNovo = *codPro;
    ui->dbeCodPro->setText(QString::number(*codPro));
    ui->dbeCodProFabr->setText(l.Texto(0));
    ui->dbeDesFabr->setText(l.Texto(1));
    ui->dbeDescricao->setText(l.Texto(2));
    ui->dbeQtd->setText(QStringLiteral("1"));
    ui->dbeQtd->setFocus();
    ui->dbeQtd->selectAll();
}

// Switches the mode without calling Mostra, since the values on screen are already the claim's.
// AbreCampos must come before setFocus, because the defect's group is disabled until then.
void TfrmGarantias::btnDadosProdutoClick() {
    if (!Garantia) return;
    Modo = TModoGarantia::DadosProduto;
    AbreCampos();
    AtualizaBotoes();
    ui->dbmDefeito->setFocus();
}

void TfrmGarantias::btnDadosEnvioClick() {
    if (!Garantia) return;
    // Asked before the mode changes, so a No leaves the window as it was.
    if (Garantia->Status == Enviado && !Confirma(QStringLiteral("Garantia já enviada! Deseja alterar dados?"))) return;
    Modo = TModoGarantia::DadosEnvio;
    AbreCampos();
    AtualizaBotoes();
    ui->edtCodFor->setFocus();
}

// One button saves all three modes: a new claim, product data or shipping data. Each early return
// leaves mode and typing as they are, so the user can correct the field and save again.
void TfrmGarantias::btnSalvarClick() {
    if (Modo == TModoGarantia::Nenhum || !Garantia) return;
    const QString usuario = UsuarioAtual;
    const auto codPedAvulsa = Inteiro(ui->edtCodPedAvulsa->text());
    const auto codCliAvulsa = Inteiro(ui->edtCodCliAvulsa->text());
    // Without this check, text such as "12a" would give no number and be saved as if no order had
    // been typed.
    if (!ui->edtCodPedAvulsa->text().trimmed().isEmpty() && !codPedAvulsa) {
        MostraAviso(QStringLiteral("Pedido de venda não encontrado!"));
        ui->edtCodPedAvulsa->setFocus();
        return;
    }
    try {
        // The claim to load after saving: its own number if it exists already, or the one
        // IncluiGarantiaAvulsa returns.
        int cod = Garantia->CodGarantia;
        if (Modo == TModoGarantia::Nova) {
            TNovaAvulsa n;
            n.CodPro = m_codProNovo;
            bool ok = false;
            n.Qtd = ui->dbeQtd->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok) n.Qtd = 0;
            n.Defeito = ui->dbmDefeito->text().trimmed();
            n.Obs = ui->dbmObs->text().trimmed();
            n.CodPedAvulsa = codPedAvulsa;
            n.CodCliAvulsa = codCliAvulsa;
            cod = IncluiGarantiaAvulsa(n, usuario);
        } else if (Modo == TModoGarantia::DadosProduto) {
            SalvaDadosProduto(*Garantia, {ui->dbmDefeito->text().trimmed(), ui->dbmObs->text().trimmed(), codPedAvulsa, codCliAvulsa}, usuario);
        } else {
            QDate data;
            if (!DataDigitada(ui->edtDataEnvio, data)) return;
            // The shipping invoice is optional: an empty field is saved as none, and only text
            // that is not a number stops the save.
            if (!ui->edtNFEnvio->text().trimmed().isEmpty() && !Inteiro(ui->edtNFEnvio->text())) {
                MostraAviso(QStringLiteral("NF de envio deve ser um número!"));
                ui->edtNFEnvio->setFocus();
                return;
            }
            // Separates a supplier code that is not a number from an empty one, which gets its own
            // message further down.
            if (!ui->edtCodFor->text().trimmed().isEmpty() && !Inteiro(ui->edtCodFor->text())) {
                MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
                ui->edtCodFor->setFocus();
                return;
            }
            const TDadosEnvio d{Inteiro(ui->edtCodFor->text()), data, ui->dbleNFCompra->text().trimmed(), Inteiro(ui->edtNFEnvio->text()),
                                codPedAvulsa, codCliAvulsa};
            if (!d.CodFor) {
                MostraAviso(QStringLiteral("Informe o fornecedor!"));
                ui->edtCodFor->setFocus();
                return;
            }
            // The questions are asked before anything is written, so a single No abandons the save
            // with nothing stored.
            for (const QString& p : PerguntasEnvio(*Garantia, d))
                if (!Confirma(p)) return;
            SalvaDadosEnvio(*Garantia, d, usuario);
        }
        // Shows the claim as stored and ends the mode. A refused save throws and does not get
        // here.
        Carrega(cod);
    } catch (const EOrvalis& e) {
        Recusa(e);
    }
}

void TfrmGarantias::btnCancelarClick() {
    if (!Garantia) return;
    // A claim whose exchange still stands cannot be cancelled: the user is sent to cancel the
    // replacement order first, before being asked for a reason.
    if (Garantia->TrocaValida()) {
        MostraAviso(QStringLiteral("Cancele o PV referente a troca antes de cancelar a garantia!"));
        return;
    }
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("frmMotivoCancelamento"));
    d.setWindowTitle(QStringLiteral("Informe motivo cancelamento"));
    d.setLabelText(QStringLiteral("Motivo"));
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    const bool informou = d.exec() == QDialog::Accepted;
    activateWindow();
    if (!informou) return;
    try {
        CancelaGarantia(*Garantia, d.textValue().trimmed(), UsuarioAtual);
        Recarrega();
    } catch (const EOrvalis& e) {
        Recusa(e);
    }
}

// The dialog works on a copy of the claim, so the reload afterwards is what brings the exchange
// into this window. It is done even after a cancel, since the dialog also closes when the claim
// turned out to be changed.
void TfrmGarantias::btnTrocaClick() {
    if (!Garantia) return;
    TfrmGarantiaTroca d(*Garantia, this);
    d.exec();
    activateWindow();
    Recarrega();
}

void TfrmGarantias::btnFinalizarClick() {
    if (!Garantia) return;
    TfrmFinalizaGarantia d(*Garantia, this);
    d.exec();
    activateWindow();
    Recarrega();
}

// As with the exchange, the dialog holds its own copy of the claim, so this window is brought up
// to date by the reload.
void TfrmGarantias::btnFinanceiroClick() {
    if (!Garantia) return;
    TfrmGarantiaFinanceiro d(*Garantia, this);
    d.exec();
    activateWindow();
    Recarrega();
}

// Prints the claim as last loaded, not what is on screen unsaved.
void TfrmGarantias::btnPedGarantiaClick() {
    if (!Garantia) return;
    TImpressoraTexto rdp;
    try {
        MontaFichaGarantia(rdp, *Garantia);
        // Closing is inside the try as well, so an error raised there also ends in Aborta and a
        // message.
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        // The print job is dropped before the message box opens, so it does not stay open while
        // the user reads.
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}
