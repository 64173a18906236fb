/*
 * Builds two small modal prompts in code, on top of the generic dialog that CriaFormDinamico
 * returns. Each one fills the dialog's panel, runs it and reads the controls before the dialog is
 * destroyed, handing back plain values. They differ in how they end: the cancellation motive is
 * returned only when confirmed, while the credit data is returned however the dialog closes.
 */
#include "sales/windows/DialogosPedido.h"

#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "shell/windows/FormDinamico.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace orv;
using namespace orv::vendas;

// The unique_ptr owns the dialog and, through the panel, the memo, so the text has to be copied
// out before returning. A confirmed but blank motive comes back as an empty string, which is not
// the same as the nullopt of a cancelled prompt; the caller has to tell them apart.
std::optional<QString> PedeMotivoCancelamento(QWidget* pai) {
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Informe o motivo para cancelamento do PV"), 180, 350, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, pai));
    auto* memo = new QPlainTextEdit(f->pnlDinamico);
    memo->setObjectName(QStringLiteral("memMotivoCanc"));
    memo->setTabChangesFocus(true);   // Tab leaves the reason for "&Confirmar"
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(memo);
    memo->setFocus();
    if (f->exec() != QDialog::Accepted) return std::nullopt;
    return memo->toPlainText();
}

TDadosCredito InformaObsCredito(QWidget* pai, const QString& documento, int codPed, std::optional<double> valor) {
    std::unique_ptr<TfrmDinamico> f(
        CriaFormDinamico(QStringLiteral("Lançamento de crédito "), 240, 500, 1, {QStringLiteral("&OK")}, {true}, pai));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    auto* numero = new QLabel(documento, f->pnlDinamico);
    numero->setObjectName(QStringLiteral("lblNumeroCredito"));
    QFont fonte = numero->font();
    fonte.setPointSize(16);
    numero->setFont(fonte);
    numero->setStyleSheet(QStringLiteral("color: red"));
    // The amount sits beside the document, so the dialog keeps its height.
    auto* linha = new QHBoxLayout;
    linha->addWidget(numero);
    // Without an amount the label is not created at all, so the document number has the row to
    // itself.
    if (valor) {
        auto* lblValor = new QLabel(QStringLiteral("Valor: ") + FormataFloat(QStringLiteral("###,###,##0.00"), *valor), f->pnlDinamico);
        lblValor->setObjectName(QStringLiteral("lblValorCredito"));
        QFont negrito = lblValor->font();
        negrito.setPointSize(12);
        negrito.setBold(true);
        lblValor->setFont(negrito);
        lblValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha->addWidget(lblValor);
    }
    lay->addLayout(linha);
    lay->addWidget(new QLabel(QStringLiteral("Observação"), f->pnlDinamico));
    auto* obs = new QLineEdit(QStringLiteral("CRÉDITO REF. DEVOLUÇÃO PV ") + QString::number(codPed), f->pnlDinamico);
    obs->setObjectName(QStringLiteral("edtObsCredito"));
    // The prefilled text takes 26 characters plus the order number, so it fits within the 60 and
    // leaves room to add to it.
    obs->setMaxLength(60);
    lay->addWidget(obs);
    lay->addWidget(new QLabel(QStringLiteral("Vencimento"), f->pnlDinamico));
    auto* venc = new QLineEdit(f->pnlDinamico);
    venc->setObjectName(QStringLiteral("edtValCred"));
    venc->setInputMask(QStringLiteral("99/99/9999;_"));
    venc->setMaximumWidth(110);
    // Today comes from the database, not from this computer's clock, and serves both as the base
    // of the due date and as its fallback.
    const QDate hoje = ValorLeitura(QStringLiteral("Select Current_Date From RDB$Database")).toDate();
    venc->setText(hoje.addDays(DiasVencimentoCredito()).toString(QStringLiteral("dd/MM/yyyy")));
    CompletaDataAoSair(venc);
    lay->addWidget(venc);
    obs->setFocus();
    // The result is ignored on purpose: there is no way to refuse here, only to change the fields.
    f->exec();
    TDadosCredito d;
    d.Observacao = obs->text().trimmed();
    d.Vencimento = QDate::fromString(venc->text(), QStringLiteral("dd/MM/yyyy"));
    // The mask fixes the shape but not the calendar: an incomplete date or one like 31/02 does not
    // parse and becomes today.
    if (!d.Vencimento.isValid()) d.Vencimento = hoje;
    return d;
}
