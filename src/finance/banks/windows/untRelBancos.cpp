/*
 * Gathers the filters of two printed reports, cheques and financial movements, and starts the
 * printing. In both windows `Imprimir` first checks the dates, then has each `TCampoBusca` confirm
 * a code still only typed, and only then copies the values into a filter structure. The report is
 * built from that filter inside the callback given to `ImprimeAcompanhado`, and an `EOrvalis`
 * raised on the way is shown as a message.
 */
#include "finance/banks/windows/untRelBancos.h"

#include "finance/banks/RelatoriosBancos.h"
#include "finance/banks/windows/CampoBusca.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelCheques.h"
#include "ui_untRelLancUC.h"
#include "platform/ImpressaoAcompanhada.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::bancos;

TfrmRelCheques* frmRelCheques = nullptr;
TfrmRelLancUC* frmRelLancUC = nullptr;

namespace {
// The two registrations are joined by `&&`, so the second runs only when the first returns true.
const bool registrado = RegistraJanela(QStringLiteral("mamRelCheques"), [] { AbreFormulario(frmRelCheques); }) &&
                        RegistraJanela(QStringLiteral("menRelLancUc"), [] { AbreFormulario(frmRelLancUC); });

// A filled date that is not one: the message, the field focused and selected; true when fine.
bool DataValida(QLineEdit* e, QDate& d, const QString& msg) {
    // The date is stored before the test, so the caller's filter is filled in either case. An
    // empty field passes; a caller that needs the date must check it separately, as
    // `TfrmRelLancUC::Imprimir` does with the start.
    d = DataDe(e);
    if (!Digitado(e) || d.isValid()) return true;
    MostraErro(msg);
    e->setFocus();
    e->selectAll();
    return false;
}

}  // namespace

TfrmRelCheques::TfrmRelCheques(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelCheques) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCheques"));
    setWindowTitle(QStringLiteral("Relatório de cheques"));
    for (QLineEdit* e : {ui->edtVencIni, ui->edtVencFim, ui->edtEntrIni, ui->edtEntrFim, ui->edtBaixaIni, ui->edtBaixaFim})
        CompletaDataAoSair(e);
    SoDigitos(ui->edtCodCli);
    SoDigitos(ui->edtCodFor);
    InstalaNavegacao(this);
    // The last argument supplies the field that follows: customer, then supplier, then issuer.
    m_cliente = new TCampoBusca(ui->edtCodCli, ui->dbleNomeCli, BuscaCliente(), [this] { return ui->edtCodFor; });
    // The supplier search is copied to change its message, since in this report the field stands
    // for whom the cheque was passed on to.
    TDefBusca repasse = BuscaFornecedor();
    repasse.NaoEncontrado = QStringLiteral("Repasse inválido!");
    m_fornecedor = new TCampoBusca(ui->edtCodFor, ui->dbleNomeFor, repasse, [this] { return ui->edtEmitente; });
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmRelCheques::Limpar);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelCheques::Imprimir);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    // The bank accounts a cheque can be deposited in.
    ui->cbxContaDep->addItem(QString());
    // An account whose `Inativo` is null counts as active, and codes of 0 or less are left out.
    TLeituraSQL l(QStringLiteral("Select c.CodConta, c.NumConta, c.Agencia, b.DesBco From Contas c Join Bancos b On b.CodBco = c.CodBco "
                                 "Where Coalesce(c.Inativo, 'N') = 'N' And c.CodConta > 0 Order by c.CodConta"));
    // The code is padded to three digits in the text, so account 7 starts with "007", and is also
    // kept as the item's data, from which `Imprimir` reads it. The blank item added first means no
    // account chosen.
    while (l.Proxima())
        ui->cbxContaDep->addItem(QStringLiteral("%1 - %2 - %3 - %4")
                                     .arg(l.Inteiro(0), 3, 10, QLatin1Char('0'))
                                     .arg(l.Texto(1).trimmed(), l.Texto(2).trimmed(), l.Texto(3).trimmed()),
                                 l.Inteiro(0));
    // Comes last because it uses both lookups and resets the combos, the account list among them.
    Limpar();
}

TfrmRelCheques::~TfrmRelCheques() { delete ui; }

void TfrmRelCheques::Limpar() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    // The lookups are cleared as well as the texts, since `Imprimir` takes the codes from them and
    // not from the fields.
    m_cliente->Limpa();
    m_fornecedor->Limpa();
    ui->cbxStatus->setCurrentIndex(0);
    ui->cbxContaDep->setCurrentIndex(0);
    // Index 2 is the choice `Imprimir` reads as all cheques, with or without authorisation.
    ui->cbxAutorizacoes->setCurrentIndex(2);
    ui->cbxOrdem->setCurrentIndex(0);
    ui->edtVencIni->setFocus();
}

// The checks are chained, so the first bad date stops the rest: the user gets one message, with
// the focus on that field.
void TfrmRelCheques::Imprimir() {
    TFiltroRelCheques f;
    if (!DataValida(ui->edtVencIni, f.VencIni, QStringLiteral("Data de vencimento inicial inválida!")) ||
        !DataValida(ui->edtVencFim, f.VencFim, QStringLiteral("Data de vencimento final inválida!")) ||
        !DataValida(ui->edtEntrIni, f.EntrIni, QStringLiteral("Data de entrada inicial inválida!")) ||
        !DataValida(ui->edtEntrFim, f.EntrFim, QStringLiteral("Data de entrada final inválida!")) ||
        !DataValida(ui->edtBaixaIni, f.BaixaIni, QStringLiteral("Data de baixa inicial inválida!")) ||
        !DataValida(ui->edtBaixaFim, f.BaixaFim, QStringLiteral("Data de baixa final inválida!")))
        return;
    // A code typed and not yet looked up: found now, or the field's message and its focus.
    if (!m_cliente->ConfirmaDigitado() || !m_fornecedor->ConfirmaDigitado()) return;
    f.CodCli = m_cliente->Codigo();
    f.CodFor = m_fornecedor->Codigo();
    f.Emitente = ui->edtEmitente->text();
    f.Especie = ui->edtEspecie->text();
    f.Autorizacao = ui->edtAutorizacao->text();
    f.SemAutorizacao = ui->edtSemAutorizacao->text();
    // Index 0 is the blank item and -1 is no selection; in both cases the filter keeps its initial
    // value.
    if (ui->cbxContaDep->currentIndex() > 0) f.UCDeposito = ui->cbxContaDep->currentData().toInt();
    // The letters follow the order of the status combo: index 0 gives an empty text, index 4 gives
    // P. An index outside the list, such as -1, also gives an empty text.
    static const QStringList letras = {QString(), "C", "D", "V", "P", "R", "G", "L", "T"};
    f.Status = letras.value(ui->cbxStatus->currentIndex());
    f.Autorizacoes = ui->cbxAutorizacoes->currentIndex() == 0   ? TFiltroRelCheques::ComAutorizacao
                     : ui->cbxAutorizacoes->currentIndex() == 1 ? TFiltroRelCheques::SemAutorizacao_
                                                                : TFiltroRelCheques::Todos;
    // The index is cast straight to the enumeration, so the combo's items must keep its order. No
    // selection, -1, is raised to 0.
    f.Ordem = TFiltroRelCheques::TOrdem(std::max(0, ui->cbxOrdem->currentIndex()));
    TImpressoraTexto rdp;
    try {
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelatorioCheques(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmRelCheques::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}

TfrmRelLancUC::TfrmRelLancUC(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelLancUC) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelLancUC"));
    setWindowTitle(QStringLiteral("Relatório de movimentação financeira"));
    CompletaDataAoSair(ui->edtDataIni);
    CompletaDataAoSair(ui->edtDataFim);
    for (QLineEdit* e : {ui->edtCodUC, ui->edtCodGrupo, ui->edtCodConta}) SoDigitos(e);
    InstalaNavegacao(this);
    // The ledger holds the main cash's entries too: every unit is offered.
    m_unidade = new TCampoBusca(ui->edtCodUC, ui->dbleNomeUC, BuscaUnidade(), [this] { return ui->edtCodGrupo; });
    // The three lookups form a chain: unit leads to group, group to account, and account to the
    // listing choice.
    m_grupo = new TCampoBusca(ui->edtCodGrupo, ui->dbleNomeGrupo, BuscaGrupoPlano(), [this] { return ui->edtCodConta; });
    m_conta = new TCampoBusca(ui->edtCodConta, ui->dbleNomeConta, BuscaContaPlano(), [this] { return ui->cbxListar; });
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelLancUC::Imprimir);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
}

TfrmRelLancUC::~TfrmRelLancUC() { delete ui; }

void TfrmRelLancUC::Imprimir() {
    TFiltroRelLancUC f;
    if (!DataValida(ui->edtDataIni, f.DataIni, QStringLiteral("Data inicial inválida!")) ||
        !DataValida(ui->edtDataFim, f.DataFim, QStringLiteral("Data final inválida!")))
        return;
    // `DataValida` accepts an empty field, so the required start date is tested here. The end date
    // may stay empty.
    if (!f.DataIni.isValid()) {
        MostraAviso(QStringLiteral("Data inicial deve ser informada!"));
        ui->edtDataIni->setFocus();
        return;
    }
    if (!m_unidade->ConfirmaDigitado() || !m_grupo->ConfirmaDigitado() || !m_conta->ConfirmaDigitado()) return;
    f.CodUC = m_unidade->Codigo();
    f.CodGrupo = m_grupo->Codigo();
    f.CodConta = m_conta->Codigo();
    // Index 1 is D and index 2 is C; any other index leaves the kind empty.
    f.Tipo = ui->cbxTipo->currentIndex() == 1 ? QStringLiteral("D") : ui->cbxTipo->currentIndex() == 2 ? QStringLiteral("C") : QString();
    // Only index 1 turns the single entries off; index 0 and no selection keep them.
    f.ListarLancamentos = ui->cbxListar->currentIndex() != 1;
    TImpressoraTexto rdp;
    try {
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelatorioLancUC(r, f); });
    } catch (const EOrvalis& e) {
        // A period without entries arrives as an exception and is told apart by its exact text. If
        // the wording changes on one side only, the user gets an error box instead of a plain
        // notice.
        if (e.Mensagem() == QLatin1String("Não existem lançamentos no período!")) MostraInformacao(e.Mensagem());
        else MostraErro(e.Mensagem());
    }
}

void TfrmRelLancUC::keyPressEvent(QKeyEvent* e) {
    // Escape closes the window; other keys keep the standard handling.
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}
