/*
 * Sells a part typed by hand: the dialog turns its text fields into a TProdutoDinamico and has it
 * written into the terminal's quote. Leaving a field formats it, and for quantity, price and
 * discount it also runs CalculaDesconto, which keeps percent, value and total in step. Confirming
 * first settles the field still in focus, then validates, checks the discount limit and writes, in
 * that order. The dialog is accepted only when the write did not throw. Until then the text fields
 * hold all the typed data, and the calculations read them again through Numero.
 */
#include "sales/windows/untVendeProdutoDinamico.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "sales/EditaItem.h"
#include "sales/ProdutoDinamico.h"
#include "ui_untVendeProdutoDinamico.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::vendas;

namespace {
const QString kMascara = QStringLiteral("#0.00");
}

TfrmVendeProdutoDinamico::TfrmVendeProdutoDinamico(TTerminalVendas& terminal, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmVendeProdutoDinamico), m_terminal(terminal) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmVendeProdutoDinamico"));
    // Typed in capitals, as the rest of the catalogue.
    for (QLineEdit* e : {ui->edtFabricante, ui->edtRefFabricante, ui->edtDescricao})
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            // setText moves the cursor to the end, so its place is put back; without that, a
            // letter typed in mid-word would send the next ones to the end. textEdited is not
            // emitted by setText, so this slot does not trigger itself.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    for (QLineEdit* e : {ui->edtPrecoCusto, ui->edtQuantidade, ui->edtPrecoVenda, ui->edtDescontoPerc, ui->edtDescontoValor})
        ConectaFiltroNumero(e, kMascara, true);
    // The cost takes no part in the discount or the total, so leaving it only formats the field.
    connect(ui->edtPrecoCusto, &QLineEdit::editingFinished, this, [this] { SaiValor(ui->edtPrecoCusto, false); });
    connect(ui->edtQuantidade, &QLineEdit::editingFinished, this, [this] { SaiValor(ui->edtQuantidade, true); });
    connect(ui->edtPrecoVenda, &QLineEdit::editingFinished, this, [this] { SaiValor(ui->edtPrecoVenda, true); });
    connect(ui->edtDescontoPerc, &QLineEdit::editingFinished, this, [this] { CalculaDesconto(true); });
    connect(ui->edtDescontoValor, &QLineEdit::editingFinished, this, [this] { CalculaDesconto(false); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->edtDescontoPerc->setText(QStringLiteral("0,00"));
    ui->edtDescontoValor->setText(QStringLiteral("0,00"));
    ui->edtTotalItem->setText(QStringLiteral("0,00"));
    InstalaNavegacao(this);
    ui->edtFabricante->setFocus();
}

// ui only holds pointers: the widgets are children of the dialog and are freed by the base
// destructor after this body.
TfrmVendeProdutoDinamico::~TfrmVendeProdutoDinamico() { delete ui; }

void TfrmVendeProdutoDinamico::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Empty or unreadable text counts as 0, so callers cannot tell it from a typed zero.
double TfrmVendeProdutoDinamico::Numero(const QLineEdit* e) const {
    double v = 0;
    return TentaLerValor(e->text().trimmed(), v) ? v : 0;
}

// With recalcula the percent is the side that stays and the value is derived again, so a new
// quantity or price keeps the discount rate. An empty field is left empty instead of being
// formatted.
void TfrmVendeProdutoDinamico::SaiValor(QLineEdit* e, bool recalcula) {
    if (!e->text().trimmed().isEmpty()) FormataValorEdit(e);
    if (recalcula) CalculaDesconto(true);
}

// doPercentual says which discount field is the source; the other is derived from it. A source
// that is empty or 0 sets both to 0,00. With percent 10 and quantity 0 the value field keeps its
// earlier text, because there is no line total to work from.
void TfrmVendeProdutoDinamico::CalculaDesconto(bool doPercentual) {
    QLineEdit* campo = doPercentual ? ui->edtDescontoPerc : ui->edtDescontoValor;
    if (!campo->text().trimmed().isEmpty()) FormataValorEdit(campo);
    const double qtd = Numero(ui->edtQuantidade), preco = Numero(ui->edtPrecoVenda);
    const double n = Numero(campo);
    if (n == 0) {
        ui->edtDescontoPerc->setText(QStringLiteral("0,00"));
        ui->edtDescontoValor->setText(QStringLiteral("0,00"));
    } else if (qtd * preco != 0) {
        // A line worth nothing derives nothing: the other field keeps what it had.
        if (doPercentual) ui->edtDescontoValor->setText(FormataFloat(kMascara, ValorDescontoDinamico(qtd, preco, n)));
        else ui->edtDescontoPerc->setText(FormataFloat(kMascara, PercentDescontoDinamico(qtd, preco, n)));
    }
    // The total is taken from the value field, not from the percent, so this must come after the
    // value has been updated.
    ui->edtTotalItem->setText(FormataFloat(kMascara, TotalDinamico(qtd, preco, Numero(ui->edtDescontoValor))));
}

void TfrmVendeProdutoDinamico::btnConfirmarClick() {
    // A field left by the button's key still counts.
    if (QWidget* f = focusWidget(); f == ui->edtQuantidade || f == ui->edtPrecoVenda) SaiValor(static_cast<QLineEdit*>(f), true);
    else if (f == ui->edtDescontoPerc || f == ui->edtDescontoValor) CalculaDesconto(f == ui->edtDescontoPerc);
    TProdutoDinamico p;
    p.Fabricante = ui->edtFabricante->text();
    p.RefFabricante = ui->edtRefFabricante->text();
    p.Descricao = ui->edtDescricao->text();
    p.PrecoCusto = Numero(ui->edtPrecoCusto);
    p.Qtd = Numero(ui->edtQuantidade);
    p.PrecoVenda = Numero(ui->edtPrecoVenda);
    // The percent as stored: the typed value's percent when the value was the last one typed.
    p.Desconto = Numero(ui->edtDescontoPerc);
    // A value other than 0 decides the percent sent on, since the percent field shows only two
    // decimals. When the line is worth nothing, the percent stands as typed.
    if (p.Qtd * p.PrecoVenda != 0 && Numero(ui->edtDescontoValor) != 0)
        p.Desconto = PercentDescontoDinamico(p.Qtd, p.PrecoVenda, Numero(ui->edtDescontoValor));
    if (const auto falha = ValidaProdutoDinamico(p)) {
        if (falha->Campo == QLatin1String("Desconto")) MostraErro(falha->Mensagem);
        else MostraAviso(falha->Mensagem);
        // Any field name not listed here, "Desconto" included, leads to the percent field.
        QLineEdit* campo = falha->Campo == QLatin1String("Fabricante")      ? ui->edtFabricante
                           : falha->Campo == QLatin1String("RefFabricante") ? ui->edtRefFabricante
                           : falha->Campo == QLatin1String("Descricao")     ? ui->edtDescricao
                           : falha->Campo == QLatin1String("PrecoCusto")    ? ui->edtPrecoCusto
                           : falha->Campo == QLatin1String("Qtd")           ? ui->edtQuantidade
                           : falha->Campo == QLatin1String("PrecoVenda")    ? ui->edtPrecoVenda
                                                                            : ui->edtDescontoPerc;
        campo->setFocus();
        return;
    }
    // The customer's limit, as the item editor applies it: above it only with a supervisor's release.
    const TRegrasItem regras = LeRegrasItem(m_terminal);
    // The 1e-9 absorbs binary rounding: with a limit of 10, 10.0000000001 still passes. The
    // release is skipped only for a user who has DireitoPE1 while SenhaAcimaDescMax is off.
    if (p.Desconto > LimiteDescontoDinamico(m_terminal) + 1e-9 && !(regras.DireitoPE1 && !regras.SenhaAcimaDescMax)) {
        std::optional<QString> supervisor;
        if (Confirma(kMsgLimiteDesconto) && m_terminal.Autorizador)
            supervisor = m_terminal.Autorizador(QStringLiteral("Autoriza desconto acima do limite"), QStringLiteral("PE1"));
        // Still empty when the question is declined, when no Autorizador is set or when it returns
        // nothing; each case goes back to the form with nothing written.
        if (!supervisor) {
            ui->edtDescontoPerc->setFocus();
            return;
        }
    }
    try {
        // If this throws, the assignment is not reached: Codigo keeps its value and the form stays
        // open with what was typed.
        Codigo = IncluiProdutoDinamico(m_terminal, p);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}

// The dialog lives on the stack, so Codigo is gone on return; a caller that needs it has to run
// the class itself.
bool VendeProdutoDinamico(TTerminalVendas& terminal, QWidget* pai) {
    TfrmVendeProdutoDinamico f(terminal, pai);
    return f.exec() == QDialog::Accepted;
}
