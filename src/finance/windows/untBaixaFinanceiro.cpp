/*
 * Collects the data for settling one instalment by hand and passes it to a routine supplied by the
 * caller, which does the writing. BaixaFinanceiro fills the fields, runs the dialog modally and
 * copies the outcome to its reference parameters only after acceptance. Confirming gathers the
 * fields into a TBaixa, which must pass ValidaBaixa, then the two database lookups, and only then
 * reaches Grava. Tipo and Grava have to be set before the dialog runs: the first selects which
 * accounts are valid, the second is called without a check.
 */
#include "finance/windows/untBaixaFinanceiro.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untBaixaFinanceiro.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::financeiro;

TfrmBaixaFinanceiro* frmBaixaFinanceiro = nullptr;

namespace {

// Shown, not typed: money as the user reads it ("1.234,56").
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// Text that TentaLerValor rejects counts as zero, so the sums below need no error path.
double ValorDe(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0.0;
}

// An untouched date mask holds only slashes and blanks and counts as empty. A half-typed "01/  /"
// does not, and goes on to the date parser.
bool DataVazia(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('/'));
    return s.trimmed().isEmpty();
}

}  // namespace

TfrmBaixaFinanceiro::TfrmBaixaFinanceiro(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmBaixaFinanceiro) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmBaixaFinanceiro"));
    ui->dbleDescUC->setTableName(QStringLiteral("CONTAS"));
    ui->dbleDescUC->setLookUpField(QStringLiteral("DESCCONTA"));
    ui->dbleDescUC->setListFields({QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA"), QStringLiteral("PERMITENEG")});
    ui->dbleDescUC->setReturnField(QStringLiteral("CODCONTA"));
    ui->dbleDescUC->setEditName(QStringLiteral("edtCodUC"));
    ui->dbleDescUC->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Perm.neg.")});
    // The condition is added to the query line that carries :StrParam, so it lands next to the
    // search filter. Coalesce makes a null Inativo count as active, the same rule BuscaUC applies
    // to a typed code.
    ui->dbleDescUC->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        for (QString& x : linhas)
            if (x.contains(QLatin1String(":StrParam"))) {
                x += QStringLiteral(" And Coalesce(Inativo, 'N') <> 'S'");
                break;
            }
    };
    ui->dbleDescUC->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->edtCodUC->setText(cod);
    };
    ui->dbleConta->setTableName(QStringLiteral("PLANOCTCONTAS"));
    ui->dbleConta->setLookUpField(QStringLiteral("DESCCONTA"));
    ui->dbleConta->setListFields({QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA")});
    ui->dbleConta->setReturnField(QStringLiteral("CODCONTA"));
    ui->dbleConta->setEditName(QStringLiteral("edtCodConta"));
    ui->dbleConta->setLookUpWindowCaption(QStringLiteral("Plano de contas - Contas"));
    ui->dbleConta->setColTitles({QStringLiteral("Nº conta"), QStringLiteral("Descrição conta")});
    ui->dbleConta->setMessageNotFound(QStringLiteral("Conta não encontrada!"));
    // Tipo is read when the query is sent, not here, because BaixaFinanceiro sets it after
    // construction. "CP" lists accounts of groups of type D, anything else those of type C;
    // BuscaConta must keep the same rule.
    ui->dbleConta->OnSendQuery = [this](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        const QString tipo = Tipo == QLatin1String("CP") ? QStringLiteral("D") : QStringLiteral("C");
        for (QString& x : linhas)
            if (x.contains(QLatin1String(":StrParam"))) {
                x += QStringLiteral(" And CodConta > 0 And CodGrupo in (Select CodGrupo From PlanoCtGrupos Where Tipo = '%1')").arg(tipo);
                break;
            }
    };
    ui->dbleConta->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->edtCodConta->setText(cod);
    };
    ConectaFiltroNumero(ui->edtCodUC, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtCodConta, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtDesconto, QStringLiteral("#0.00"), false);
    ConectaFiltroNumero(ui->edtAcrescimo, QStringLiteral("#0.00"), false);
    CompletaDataAoSair(ui->edtData);
    for (QLineEdit* e : {ui->edtDesconto, ui->edtAcrescimo})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            FormataValorEdit(e);
            AtualizaValorPago();
        });
    // Only children that exist now get the filter; a widget created later would miss the Enter and
    // Escape handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBaixaFinanceiro::~TfrmBaixaFinanceiro() { delete ui; }

// BaixaFinanceiro fills the fields before the dialog is shown, so a preset cost unit is already
// visible here and the user starts at the account.
void TfrmBaixaFinanceiro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!ui->edtCodUC->text().trimmed().isEmpty()) ui->edtCodConta->setFocus();
    else ui->edtCodUC->setFocus();
}

// Rewrites the name beside the code on each call, so a failed lookup also clears the old name.
// Text that is not a number becomes 0 and is searched as such.
bool TfrmBaixaFinanceiro::BuscaUC() {
    const QVariant nome = ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = :pCod And Coalesce(Inativo, 'N') <> 'S'"),
                                   {ui->edtCodUC->text().trimmed().toInt()});
    ui->dbleDescUC->setText(nome.toString());
    if (!nome.isValid()) MostraAviso(QStringLiteral("Unidade de custo não encontrada!"));
    return nome.isValid();
}

// The join to the group makes an existing account of the wrong type fail like an unknown one.
bool TfrmBaixaFinanceiro::BuscaConta() {
    const QString tipo = Tipo == QLatin1String("CP") ? QStringLiteral("D") : QStringLiteral("C");
    const QVariant nome = ValorSQL(QStringLiteral("Select C.DescConta From PlanoCtContas C Inner Join PlanoCtGrupos G On C.CodGrupo = G.CodGrupo\n"
                                                  "Where G.Tipo = :pTipo And C.CodConta > 0 And C.CodConta = :pCod"),
                                   {tipo, ui->edtCodConta->text().trimmed().toInt()});
    ui->dbleConta->setText(nome.toString());
    if (!nome.isValid()) MostraAviso(QStringLiteral("Conta não encontrada!"));
    return nome.isValid();
}

// Works from the texts on screen: 100,00 with discount 5,00 and surcharge 2,50 gives 97,50. It has
// to run again after each change to one of the three fields.
void TfrmBaixaFinanceiro::AtualizaValorPago() {
    ui->edtValPago->setText(Dinheiro(Arredonda(ValorDe(ui->edtValor) - ValorDe(ui->edtDesconto) + ValorDe(ui->edtAcrescimo), 4)));
}

bool TfrmBaixaFinanceiro::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter is consumed even when the lookup fails: the focus stays on the code, and
            // QDialog does not get the key, which could press its default button.
            if (o == ui->edtCodUC) {
                if (!ui->edtCodUC->text().trimmed().isEmpty() && BuscaUC()) ui->edtCodConta->setFocus();
                return true;
            }
            if (o == ui->edtCodConta) {
                if (!ui->edtCodConta->text().trimmed().isEmpty() && BuscaConta()) ui->edtData->setFocus();
                return true;
            }
            if (o == ui->btnConfirmar) {
                btnConfirmarClick();
                return true;
            }
        }
        // The two lookup fields keep their keys for themselves; the other widgets share the common
        // key navigation.
        if (o != ui->dbleDescUC && o != ui->dbleConta && NavegaTeclas(this, k)) return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmBaixaFinanceiro::btnConfirmarClick() {
    // The values typed last reach the paid value even when the field was not left.
    FormataValorEdit(ui->edtDesconto);
    FormataValorEdit(ui->edtAcrescimo);
    AtualizaValorPago();
    TBaixa b;
    b.Lado = Tipo == QLatin1String("CP") ? TLado::Pagar : TLado::Receber;
    // An empty field becomes -1, which keeps it apart from a typed 0 for ValidaBaixa.
    b.CodUC = ui->edtCodUC->text().trimmed().isEmpty() ? -1 : ui->edtCodUC->text().trimmed().toInt();
    b.CodConta = ui->edtCodConta->text().trimmed().toInt();
    // Both an empty field and an impossible date such as 31/02 arrive at ValidaBaixa as an invalid
    // QDate.
    b.Data = DataVazia(ui->edtData->text()) ? QDate() : QDate::fromString(ui->edtData->text(), QStringLiteral("dd/MM/yyyy"));
    b.Valor = ValorDe(ui->edtValor);
    b.Desconto = ValorDe(ui->edtDesconto);
    b.Acrescimo = ValorDe(ui->edtAcrescimo);
    b.Competencia = ui->edtCompetencia->text().trimmed();
    b.NomeParceiro = NomeParceiro;
    b.Documento = Documento;
    QWidget* foco = nullptr;
    try {
        ValidaBaixa(b);
    } catch (const EOrvalis& e) {
        const QString m = e.Mensagem();
        // The field to focus is found by words in the message, case-sensitively and in this order,
        // with the discount as the fallback. Rewording a message of ValidaBaixa can therefore move
        // the focus elsewhere.
        foco = m.contains(QLatin1String("unidade")) ? static_cast<QWidget*>(ui->edtCodUC)
               : m.contains(QLatin1String("conta"))  ? static_cast<QWidget*>(ui->edtCodConta)
               : m.contains(QLatin1String("data"))   ? static_cast<QWidget*>(ui->edtData)
                                                     : static_cast<QWidget*>(ui->edtDesconto);
        MostraAviso(m);
        foco->setFocus();
        return;
    }
    // A code may have been typed without Enter, leaving the name of an earlier one beside it, so
    // both codes are looked up again before anything is written.
    if (!BuscaUC()) {
        ui->edtCodUC->setFocus();
        return;
    }
    if (!BuscaConta()) {
        ui->edtCodConta->setFocus();
        return;
    }
    try {
        Resultado = Grava(b);
        CodLancBaixa = Resultado.CodLanc;
    } catch (const EOrvalis& e) {
        // Nothing was written: the instalment stays as it was and the dialog ends without a settlement.
        MostraErro(e.Mensagem());
        reject();
        return;
    }
    accept();
}

// The reference parameters keep their input values when the user cancels or the write fails.
bool BaixaFinanceiro(const QString& Tipo, const QString& Competencia, int& CodUC, const QString& CodConta, double& Valor,
                     QDate& DataPagto, int& CodLanc, const QString& NomeParceiro, const QString& Documento,
                     const std::function<TResultadoBaixa(const TBaixa&)>& grava) {
    TfrmBaixaFinanceiro dlg;
    // The global points to a local object, so it is reset as soon as exec returns.
    frmBaixaFinanceiro = &dlg;
    dlg.Tipo = Tipo;
    dlg.NomeParceiro = NomeParceiro;
    dlg.Documento = Documento;
    dlg.Grava = grava;
    dlg.ui->edtData->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    dlg.ui->edtValor->setText(Dinheiro(Valor));
    dlg.ui->edtValPago->setText(Dinheiro(Valor));
    // This lookup does not filter on Inativo: an inactive preset still shows its name, but BuscaUC
    // refuses it on confirmation.
    if (CodUC != 0) {
        dlg.ui->edtCodUC->setText(QString::number(CodUC));
        dlg.ui->dbleDescUC->setText(
            ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = :pCod"), {CodUC}).toString());
    }
    dlg.ui->edtCodConta->setText(CodConta.trimmed());
    if (!CodConta.trimmed().isEmpty()) {
        bool ok = false;
        const int c = CodConta.trimmed().toInt(&ok);
        // An account text that is not a number stays in the field without a name.
        if (ok)
            dlg.ui->dbleConta->setText(
                ValorSQL(QStringLiteral("Select DescConta From PlanoCtContas Where CodConta = :pCod"), {c}).toString());
    }
    // A lone "/" is an empty month/year mask and is shown as an empty field.
    dlg.ui->edtCompetencia->setText(Competencia.trimmed() == QLatin1String("/") ? QString() : Competencia);
    const bool ok = dlg.exec() == QDialog::Accepted;
    frmBaixaFinanceiro = nullptr;
    if (!ok) return false;
    // Taken from what Grava returned, not from the fields.
    CodUC = dlg.Resultado.CodUC;
    DataPagto = dlg.Resultado.Data;
    Valor = dlg.Resultado.ValorPago;
    CodLanc = dlg.Resultado.CodLanc;
    return true;
}
