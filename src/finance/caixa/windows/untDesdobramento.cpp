/*
 * Keeps a surcharge's percentage and amount in step over a fixed rest, m_resto, and hands back a
 * due date and an amount. Leaving either field recomputes the other and the total; the fields
 * themselves hold the figures between steps. DesdobraParcela sets m_resto before the dialog opens,
 * and Confirma fills m_resposta, which is returned only on acceptance.
 */
#include "finance/caixa/windows/untDesdobramento.h"

#include "finance/caixa/Recebimentos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untDesdobramento.h"

using namespace orv;

TfrmDesdobramento::TfrmDesdobramento(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmDesdobramento>()) {
    ui->setupUi(this);
    InstalaNavegacao(this);
    ConectaFiltroNumero(ui->edtAcrescimoPerc, QStringLiteral("#0.0000"), true);
    ConectaFiltroNumero(ui->edtAcrescimoValor, QStringLiteral("#0.00"), true);
    CompletaDataAoSair(ui->edtVencimento);
    connect(ui->edtAcrescimoPerc, &QLineEdit::editingFinished, this, &TfrmDesdobramento::AcrescimoPercSaiu);
    connect(ui->edtAcrescimoValor, &QLineEdit::editingFinished, this, &TfrmDesdobramento::AcrescimoValorSaiu);
    connect(ui->btnCalculaAcrescimo, &QToolButton::clicked, this, &TfrmDesdobramento::CalculaAcrescimo);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmDesdobramento::Confirma);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->btnConfirmar->setAutoDefault(false);
    ui->btnCancelar->setAutoDefault(false);
}

TfrmDesdobramento::~TfrmDesdobramento() = default;

namespace {
// A text that cannot be read counts as 0, so an amount left unreadable means no surcharge.
double Le(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0;
}
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
}  // namespace

// The percentage leads here. With a rest of 200 and a surcharge that comes to 10, the total shows
// 210.
void TfrmDesdobramento::AcrescimoPercSaiu() {
    const double p = Le(ui->edtAcrescimoPerc);
    const double a = caixa::AcrescimoDePercentual(p, m_resto);
    ui->edtAcrescimoPerc->setText(FormataFloat(QStringLiteral("#0.0000"), p));
    ui->edtAcrescimoValor->setText(Fmt(a));
    ui->edtValorTotal->setText(Fmt(m_resto + a));
}

// Here the amount leads: it is kept as typed, to two decimals, and the percentage follows from it.
void TfrmDesdobramento::AcrescimoValorSaiu() {
    const double a = Le(ui->edtAcrescimoValor);
    ui->edtAcrescimoPerc->setText(FormataFloat(QStringLiteral("#0.0000"), caixa::PercentualDeAcrescimo(a, m_resto)));
    ui->edtAcrescimoValor->setText(Fmt(a));
    ui->edtValorTotal->setText(Fmt(m_resto + a));
}

// The number in the amount field goes through PercentualDeTotal and is replaced by the surcharge
// that percentage gives. AcrescimoValorSaiu then derives the percentage again from the amount as
// displayed, so that the two fields agree, and updates the total.
void TfrmDesdobramento::CalculaAcrescimo() {
    const double p = caixa::PercentualDeTotal(Le(ui->edtAcrescimoValor), m_resto);
    ui->edtAcrescimoPerc->setText(FormataFloat(QStringLiteral("#0.0000"), p));
    ui->edtAcrescimoValor->setText(Fmt(caixa::AcrescimoDePercentual(p, m_resto)));
    AcrescimoValorSaiu();
    ui->edtAcrescimoValor->setFocus();
}

void TfrmDesdobramento::Confirma() {
    const QDate d = QDate::fromString(ui->edtVencimento->text(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        MostraAviso(QStringLiteral("Data de vencimento deve ser informada!"));
        ui->edtVencimento->setFocus();
        return;
    }
    // Formats the amount before it is read, so the answer is the two-decimal figure on the screen.
    AcrescimoValorSaiu();
    m_resposta.Vencimento = d;
    m_resposta.Acrescimo = Le(ui->edtAcrescimoValor);
    accept();
}

std::optional<TfrmDesdobramento::TResposta> TfrmDesdobramento::DesdobraParcela(QWidget* pai, const QString& tipo, const QString& nome,
                                                                                const QString& documento, int nprestNova, double resto) {
    TfrmDesdobramento d(pai);
    d.m_resto = resto;
    d.ui->edtNome->setText(nome);
    d.ui->edtDocumento->setText(documento);
    d.ui->edtPrestacao->setText(QString::number(nprestNova));
    d.ui->edtValorParcial->setText(Fmt(resto));
    // setText does not emit editingFinished, so the opening total has to be written here.
    d.ui->edtValorTotal->setText(Fmt(resto));
    if (tipo != QLatin1String("CR")) {
        d.ui->lblNome->setText(QStringLiteral("Fornecedor"));
        d.setWindowTitle(QStringLiteral("Desdobramento de Parcela - Conta a Pagar"));
    }
    d.ui->edtVencimento->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.m_resposta;
}
