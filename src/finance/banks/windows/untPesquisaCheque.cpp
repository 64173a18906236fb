/*
 * Gathers the conditions of a cheque search and turns them into a TFiltroCheques. Four pairs of
 * code and name fields (bank, client, supplier, cost unit) are linked by look-ups, and eventFilter
 * runs these on Enter and decides where the focus goes next. The Filtrar button calls Filtro()
 * only to test the input: the dialog is accepted when nothing throws, and the conditions are then
 * read by calling Filtro() again, so they come from the fields themselves and not from a stored
 * copy.
 */
#include "finance/banks/windows/untPesquisaCheque.h"

#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untPesquisaCheque.h"

#include <QKeyEvent>
#include <QLabel>

using namespace orv;
using namespace orv::bancos;

namespace {

// Digitado tells an empty field from a wrong one: nothing typed returns the date as DataDe gave
// it, while typed text that is no date throws, with the label in front, as in "Vencimento: data
// inválida!".
QDate DataFiltro(const QLineEdit* e, const QString& rotulo) {
    const QDate r = orv::bancos::DataDe(e);
    if (Digitado(e) && !r.isValid()) throw EOrvalis(QStringLiteral("%1: data inválida!").arg(rotulo));
    return r;
}

}  // namespace

TfrmPesquisaCheques::TfrmPesquisaCheques(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmPesquisaCheques) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPesquisaCheques"));
    for (QLineEdit* e : {ui->edtVencIni, ui->edtVencFim, ui->edtEntrIni, ui->edtEntrFim, ui->edtBaixaIni, ui->edtBaixaFim,
                         ui->edtRepasseIni, ui->edtRepasseFim})
        CompletaDataAoSair(e);
    for (QLineEdit* e : {ui->edtNumBco, ui->edtCodCli, ui->edtCodFor, ui->edtUCDep}) SoDigitos(e);
    for (QLineEdit* e : {ui->edtNumCheque, ui->edtAgencia, ui->edtEmitente, ui->edtAutorizacao, ui->edtSemAutorizacao}) Maiusculas(e);
    // The code field is given by its name in a string, so a widget renamed in the form must be
    // renamed here by hand; the compiler will not notice a mismatch.
    ConfiguraNomeBusca(ui->dbleDesBco, "BANCOS", "DESBCO", {"CODBCO", "DESBCO"}, "CODBCO", "edtNumBco", "Bancos", {"Número ", "Banco"},
                   "Banco não encontrado!");
    ConfiguraNomeBusca(ui->dbleNomeCli, "CLIENTES", "NOMECLI", {"CODCLI", "NOMECLI", "NOMEFANTCLI"}, "CODCLI", "edtCodCli", "Clientes",
                   {"Código", "Nome", "Nome de fantasia"}, "Cliente não encontrado!");
    ConfiguraNomeBusca(ui->dbleNomeFor, "FORNECEDORES", "NOMEFOR", {"CODFOR", "NOMEFOR"}, "CODFOR", "edtCodFor", "Fornecedores",
                   {"Código", "Nome"}, "Fornecedor não encontrado!");
    ConfiguraNomeBusca(ui->dbleNomeUC, "CONTAS", "DESCCONTA", {"CODCONTA", "DESCCONTA", "PERMITENEG"}, "CODCONTA", "edtUCDep",
                   "Unidade de custo", {"Código", "Descrição", "Perm.neg."}, "Unidade de custo não encontrada!");
    for (TDBZLookUpEdit* l : {ui->dbleDesBco, ui->dbleNomeCli, ui->dbleNomeFor, ui->dbleNomeUC}) Maiusculas(l);
    InstalaNavegacao(this);
    // After the navigation's filter, so that Enter on a code looks it up before moving on.
    for (QLineEdit* e : {ui->edtNumBco, ui->edtCodCli, ui->edtCodFor, ui->edtUCDep, static_cast<QLineEdit*>(ui->dbleDesBco),
                         static_cast<QLineEdit*>(ui->dbleNomeCli), static_cast<QLineEdit*>(ui->dbleNomeFor),
                         static_cast<QLineEdit*>(ui->dbleNomeUC)})
        e->installEventFilter(this);
    // The filter built here is thrown away; only the exception matters. A bad date shows its
    // message and leaves the dialog open with all that was typed.
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] {
        try {
            (void)Filtro();
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
            return;
        }
        accept();
    });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPesquisaCheques::~TfrmPesquisaCheques() { delete ui; }

// Status and order go back to their starting choice each time the dialog is shown, while the text
// fields keep what was typed before. Index -1 leaves the status without a choice.
void TfrmPesquisaCheques::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->cbxStatus->setCurrentIndex(-1);
    ui->cbxOrdem->setCurrentIndex(1);
    ui->edtNumCheque->setFocus();
}

// The dates are read in a fixed order and the first bad one throws, so only one is reported at a
// time. Both ends of a period share one label.
TFiltroCheques TfrmPesquisaCheques::Filtro() const {
    TFiltroCheques f;
    f.VencIni = DataFiltro(ui->edtVencIni, QStringLiteral("Vencimento"));
    f.VencFim = DataFiltro(ui->edtVencFim, QStringLiteral("Vencimento"));
    f.EntrIni = DataFiltro(ui->edtEntrIni, QStringLiteral("Entrada"));
    f.EntrFim = DataFiltro(ui->edtEntrFim, QStringLiteral("Entrada"));
    f.BaixaIni = DataFiltro(ui->edtBaixaIni, QStringLiteral("Baixa"));
    f.BaixaFim = DataFiltro(ui->edtBaixaFim, QStringLiteral("Baixa"));
    f.RepasseIni = DataFiltro(ui->edtRepasseIni, QStringLiteral("Repasse"));
    f.RepasseFim = DataFiltro(ui->edtRepasseFim, QStringLiteral("Repasse"));
    f.NumCheque = ui->edtNumCheque->text();
    f.NumBco = ui->edtNumBco->text();
    f.Agencia = ui->edtAgencia->text();
    f.Emitente = ui->edtEmitente->text();
    f.Autorizacao = ui->edtAutorizacao->text();
    f.SemAutorizacao = ui->edtSemAutorizacao->text();
    f.CodCli = CodigoDe(ui->edtCodCli);
    f.CodFor = CodigoDe(ui->edtCodFor);
    f.Status = LetraStatusCheque(ui->cbxStatus->currentIndex());
    f.UCDeposito = ui->edtUCDep->text();
    // The list position is cast straight to TOrdem, so the items of the combo box must stay in the
    // order of that enum. With nothing chosen the entry date is used.
    f.Ordem = ui->cbxOrdem->currentIndex() < 0 ? TFiltroCheques::DataEntrada : TFiltroCheques::TOrdem(ui->cbxOrdem->currentIndex());
    return f;
}

// Qt calls the filter installed last first, so this one sees Enter before the navigation does.
// Returning true ends the key's journey there; other keys and other fields go on to QDialog.
bool TfrmPesquisaCheques::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // A code found shows its name and jumps ahead; an empty one sends the clerk to the name.
        const auto procura = [](QLineEdit* codigo, TDBZLookUpEdit* nome, QWidget* depois) {
            if (codigo->text().trimmed().isEmpty()) {
                nome->clear();
                nome->setFocus();
            } else if (nome->SearchByReturnField()) {
                depois->setFocus();
            }
            return true;
        };
        // These jumps and the table below must agree: the bank's code and the bank's name both
        // lead to the client's code, for example. Change a target in both places.
        if (o == ui->edtNumBco) return procura(ui->edtNumBco, ui->dbleDesBco, ui->edtCodCli);
        if (o == ui->edtCodCli) return procura(ui->edtCodCli, ui->dbleNomeCli, ui->edtEmitente);
        if (o == ui->edtCodFor) return procura(ui->edtCodFor, ui->dbleNomeFor, ui->cbxStatus);
        if (o == ui->edtUCDep) return procura(ui->edtUCDep, ui->dbleNomeUC, ui->btnFiltrar);
        // A name: the look-up runs here, ahead of the navigation that would only move on.
        const struct {
            TDBZLookUpEdit* nome;
            QLineEdit* codigo;
            QWidget* depois;
        } nomes[] = {{ui->dbleDesBco, ui->edtNumBco, ui->edtCodCli},
                     {ui->dbleNomeCli, ui->edtCodCli, ui->edtEmitente},
                     {ui->dbleNomeFor, ui->edtCodFor, ui->cbxStatus},
                     {ui->dbleNomeUC, ui->edtUCDep, ui->btnFiltrar}};
        for (const auto& n : nomes) {
            if (o != n.nome) continue;
            n.nome->ExecuteLookUp();
            // The focus moves on only if the look-up reports a match and the code is filled in.
            // Enter is consumed either way.
            if (!n.codigo->text().trimmed().isEmpty() && n.nome->Found()) n.depois->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
