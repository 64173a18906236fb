/*
 * Collects the data of one card receipt in a modal-style dialog and hands it to GravaCartaoManual.
 * The constructor stores what the caller already knows in m_cartao, and the first show fills the
 * fields from it and hides or locks the value and client when they came filled in. Choosing a
 * brand decides whether the instalment count may be edited, and Enter on the client fields looks
 * the client up. Confirming checks the fields again, writes a copy of m_cartao and closes with
 * accept only if the write did not throw.
 */
#include "finance/cartoes/windows/untSelecionaCondPagTRCartao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untSelecionaCondPagTRCartao.h"

#include <QKeyEvent>
#include <algorithm>
#include <QSqlQuery>

using namespace orv;
using namespace orv::cartoes;

// Points to the dialog constructed last, and goes back to null when that same dialog is destroyed.
TfrmSelecionaCondPagTRCartao* frmSelecionaCondPagTRCartao = nullptr;

namespace {
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
}  // namespace

TfrmSelecionaCondPagTRCartao::TfrmSelecionaCondPagTRCartao(QWidget* owner, int idCxa, int linhaCxa, double valor, int codCli,
                                                           const QDate& dataCompra)
    : QDialog(owner), ui(new Ui::TfrmSelecionaCondPagTRCartao) {
    ui->setupUi(this);
    frmSelecionaCondPagTRCartao = this;
    m_cartao.IdCxa = idCxa;
    m_cartao.LinhaCxa = linhaCxa;
    m_cartao.Valor = valor;
    m_cartao.CodCli = codCli;
    m_cartao.Data = dataCompra;
    // Any non-zero argument among these four marks the card as a re-instalment; the date does not
    // count. With 0, 0, 0, 0 and a date it stays false, with 0, 0, 150.00, 0 it becomes true.
    m_cartao.Reparcelamento = !(idCxa == 0 && linhaCxa == 0 && valor == 0 && codCli == 0);
    InstalaNavegacao(this);
    ConectaFiltroNumero(ui->edtParcelas, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtValor, QStringLiteral("#0.00"), true);
    ConectaFiltroNumero(ui->edtCodCli, QStringLiteral("#0."), true);
    CompletaDataAoSair(ui->edtDataCompra);
    // Leaving either field reformats the value. A blank value is left blank, and one that rounds
    // to 0.00 does not replace m_cartao.Valor.
    for (QLineEdit* e : {ui->edtValor, ui->edtNumComprov})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (ui->edtValor->text().trimmed().isEmpty()) return;
            FormataValorEdit(ui->edtValor);
            double v = 0;
            if (TentaLerValor(ui->edtValor->text(), v) && Arredonda(v, 2) != 0) m_cartao.Valor = v;
        });
    connect(ui->edtNumComprov, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText does not emit textEdited, so this handler does not call itself again.
        if (t != t.toUpper()) ui->edtNumComprov->setText(t.toUpper());
    });
    connect(ui->cbbBandeira, &QComboBox::activated, this, &TfrmSelecionaCondPagTRCartao::BandeiraEscolhida);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmSelecionaCondPagTRCartao::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // In a QDialog, Enter in a field may press an auto-default button. With both turned off, Enter
    // stays free for moving between fields and for the lookups in eventFilter.
    ui->btnConfirmar->setAutoDefault(false);
    ui->btnCancelar->setAutoDefault(false);
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodCli), static_cast<QWidget*>(ui->dbleCliente), static_cast<QWidget*>(ui->cbbBandeira)})
        w->installEventFilter(this);
    // Closing only hides the dialog, so whoever created it, or its owner widget, has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TfrmSelecionaCondPagTRCartao::~TfrmSelecionaCondPagTRCartao() {
    // A newer dialog may have taken the global pointer, so it is cleared only if it still points
    // here.
    if (frmSelecionaCondPagTRCartao == this) frmSelecionaCondPagTRCartao = nullptr;
    delete ui;
}

void TfrmSelecionaCondPagTRCartao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Filling happens on the first show only; a later show would otherwise wipe what was typed.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    ui->cbbBandeira->clear();
    // The blank entry carries code 0, which the rest of the dialog reads as "no brand chosen". If
    // loading the brands fails, it is the only entry and confirming is refused.
    ui->cbbBandeira->addItem(QString(), 0);
    try {
        m_bandeiras = BandeirasAtivas();
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // The list shows the names and keeps each brand's code beside its name.
    for (const auto& b : m_bandeiras) ui->cbbBandeira->addItem(b.DesBan, b.CodBan);
    ui->edtValor->setText(Fmt(m_cartao.Valor));
    // The value is asked for only when the caller gave none; btnConfirmarClick uses this
    // visibility to decide where to read it from.
    ui->edtValor->setVisible(m_cartao.Valor == 0);
    ui->lblValor->setVisible(m_cartao.Valor == 0);
    ui->edtDataCompra->setText(m_cartao.Data.toString(kFormatoData));
    ui->edtParcelas->setEnabled(false);
    if (m_cartao.CodCli != 0) {
        ui->edtCodCli->setText(QString::number(m_cartao.CodCli));
        ClienteDigitado();
        ui->edtCodCli->setEnabled(false);
        ui->dbleCliente->setEnabled(false);
    }
    ui->cbbBandeira->setFocus();
}

// Runs on a user's choice or on Enter in the list. Each run puts the count back to 1, even for the
// same brand, and a brand without instalments keeps that 1 locked. Code 0 matches no brand, so the
// count is emptied and locked.
void TfrmSelecionaCondPagTRCartao::BandeiraEscolhida() {
    const int cod = ui->cbbBandeira->currentData().toInt();
    const auto it = std::find_if(m_bandeiras.begin(), m_bandeiras.end(), [&](const TBandeira& b) { return b.CodBan == cod; });
    if (it == m_bandeiras.end()) {
        ui->edtParcelas->clear();
        ui->edtParcelas->setEnabled(false);
        return;
    }
    ui->edtParcelas->setText(QStringLiteral("1"));
    ui->edtParcelas->setEnabled(it->PermiteParcelamento);
    ui->edtNumComprov->setFocus();
}

// Looks up the typed code and shows the name beside it. Text that is not an integer skips the
// query and counts as not found, which clears the name and returns false.
bool TfrmSelecionaCondPagTRCartao::ClienteDigitado() {
    bool ok = false;
    const int cod = ui->edtCodCli->text().trimmed().toInt(&ok);
    const QVariant n = ok ? ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {cod}) : QVariant();
    if (!n.isValid()) {
        ui->dbleCliente->clear();
        return false;
    }
    ui->dbleCliente->setText(n.toString().trimmed());
    return true;
}

// Returning true consumes the Enter, so neither the field nor the dialog handles it again. Enter
// on an empty client name is not consumed and follows the normal path.
bool TfrmSelecionaCondPagTRCartao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == ui->edtCodCli) {
            if (ClienteDigitado()) ui->btnConfirmar->setFocus();
            else MostraAviso(QStringLiteral("Cliente não encontrado!"));
            return true;
        }
        if (enter && o == ui->dbleCliente && !ui->dbleCliente->text().trimmed().isEmpty()) {
            // The typed name is bound, never part of the SQL.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 CodCli, NomeCli From Clientes Where NomeCli Starting With ? Order by NomeCli"),
                                     {ui->dbleCliente->text().trimmed().toUpper()});
            if (q.next()) {
                ui->edtCodCli->setText(q.value(0).toString());
                ui->dbleCliente->setText(q.value(1).toString().trimmed());
                ui->btnConfirmar->setFocus();
            } else {
                MostraAviso(QStringLiteral("Cliente não encontrado!"));
            }
            return true;
        }
        if (enter && o == ui->cbbBandeira) {
            BandeiraEscolhida();
            // With a brand chosen, BandeiraEscolhida has already moved the focus; the blank entry
            // did not, so it moves on here.
            if (!ui->cbbBandeira->currentData().toInt()) focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmSelecionaCondPagTRCartao::btnConfirmarClick() {
    const auto aviso = [&](const QString& m, QWidget* w) {
        MostraAviso(m);
        // A preset value is hidden and a preset client disabled, and neither can take the focus.
        if (w->isEnabled() && w->isVisible()) w->setFocus();
    };
    if (!ui->cbbBandeira->currentData().toInt()) return aviso(QStringLiteral("Informe a bandeira do cartão!"), ui->cbbBandeira);
    if (ui->edtParcelas->text().trimmed().isEmpty() || ui->edtParcelas->text().toInt() < 1)
        return aviso(QStringLiteral("Informe o numero de parcelas!"), ui->edtParcelas);
    const QDate data = QDate::fromString(ui->edtDataCompra->text(), kFormatoData);
    if (ui->edtDataCompra->isVisible() && !data.isValid()) return aviso(QStringLiteral("Informe a data da compra!"), ui->edtDataCompra);
    double valor = m_cartao.Valor;
    if (ui->edtValor->isVisible()) {
        // Starts from zero so that unreadable text is refused below instead of falling back on an
        // earlier value kept in m_cartao.
        valor = 0;
        TentaLerValor(ui->edtValor->text(), valor);
    }
    // The test is made on the rounded value: 0.004 becomes 0.00 and is refused, as is a negative
    // one.
    if (!(Arredonda(valor, 2) > 0)) return aviso(QStringLiteral("Informe o valor!"), ui->edtValor);
    // The client is queried again because the code may have been typed without pressing Enter.
    if (ui->edtCodCli->text().trimmed().isEmpty() || !ClienteDigitado()) return aviso(QStringLiteral("Informe o cliente!"), ui->edtCodCli);
    // The answers go into a copy, so a failed write leaves m_cartao as it was for the next
    // attempt.
    TCartaoManual c = m_cartao;
    c.CodBan = ui->cbbBandeira->currentData().toInt();
    c.Parcelas = ui->edtParcelas->text().toInt();
    c.Data = data.isValid() ? data : m_cartao.Data;
    c.Valor = valor;
    c.CodCli = ui->edtCodCli->text().trimmed().toInt();
    c.NumComprov = ui->edtNumComprov->text();
    try {
        GravaCartaoManual(c);
    } catch (const EOrvalis& e) {
        // The dialog stays open and nothing of the card changed.
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}
