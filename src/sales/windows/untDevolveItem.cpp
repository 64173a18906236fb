/*
 * Asks how much of one product line is being returned and why, and hands the answer back without
 * writing anything. The context from the caller fills the fields and later joins the typed values
 * and two fresh database readings in the check made on confirming. Resultado is the only output:
 * it is set just before the dialog is accepted and stays empty otherwise.
 */
#include "sales/windows/untDevolveItem.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untDevolveItem.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::vendas;

TfrmDevolveItem::TfrmDevolveItem(const TContextoDevolucao& c, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmDevolveItem), m_c(c) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDevolveItem"));
    ui->lblMaximo->setText(QStringLiteral(" de ") + FormataFloat(QStringLiteral("#######0.00"), c.QtdMaxima));
    // Starts with the largest quantity allowed, so a full return needs only the reason.
    ui->mseDevolver->setText(FormataFloat(QStringLiteral("#0.00"), c.QtdMaxima));
    // textEdited fires for typing but not for setText, so rewriting the field here does not call
    // this handler again. The point becomes a comma before the number filter sees the text.
    connect(ui->mseDevolver, &QLineEdit::textEdited, ui->mseDevolver, [this](const QString& t) {
        if (t.contains(QLatin1Char('.'))) ui->mseDevolver->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
        FiltraNumeroDigitado(ui->mseDevolver, QStringLiteral("#0.00"), true);
    });
    // Blank or unreadable text is left as typed, so the user can correct it instead of finding it
    // replaced by a zero.
    CompletaAoSair(ui->mseDevolver, [](const QString& t) {
        double v = 0;
        return t.trimmed().isEmpty() || !TentaLerValor(t, v) ? t : FormataFloat(QStringLiteral("#0.00"), v);
    });
    connect(ui->edtMotivoDev, &QLineEdit::textEdited, ui->edtMotivoDev, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText sends the cursor to the end; putting it back lets the user go on typing in
            // the middle of the reason.
            const int pos = ui->edtMotivoDev->cursorPosition();
            ui->edtMotivoDev->setText(t.toUpper());
            ui->edtMotivoDev->setCursorPosition(pos);
        }
    });
    for (QWidget* w : {static_cast<QWidget*>(ui->mseDevolver), static_cast<QWidget*>(ui->edtMotivoDev),
                       static_cast<QWidget*>(ui->bitConfirmar), static_cast<QWidget*>(ui->btnCancelar)})
        w->installEventFilter(this);
    connect(ui->bitConfirmar, &QPushButton::clicked, this, [this] { bitConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->mseDevolver->setFocus();
    ui->mseDevolver->selectAll();
}

TfrmDevolveItem::~TfrmDevolveItem() { delete ui; }

bool TfrmDevolveItem::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the two buttons is handled before NavegaTeclas gets the key. Returning true
        // consumes the event, so the button does not act on it as well.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o == ui->bitConfirmar) {
            bitConfirmarClick();
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o == ui->btnCancelar) {
            reject();
            return true;
        }
        if (NavegaTeclas(this, k)) return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmDevolveItem::bitConfirmarClick() {
    TEntradaDevolucao e;
    double qtd = 0;
    TentaLerValor(ui->mseDevolver->text(), qtd);
    e.Qtd = qtd;
    e.Motivo = ui->edtMotivoDev->text();
    e.QtdMaxima = m_c.QtdMaxima;
    e.Agrupado = m_c.Agrupado;
    e.NumProdutos = m_c.NumProdutos;
    e.NumServicos = m_c.NumServicos;
    e.AbaProdutos = m_c.AbaProdutos;
    // These two quantities are read when the user confirms, not when the dialog opens, so the
    // check works with what the order holds at that moment.
    e.QtdGravada = QtdItemPedido(m_c.CodPed, m_c.CodPro);
    e.QtdGarantia = QtdGarantiaItem(m_c.CodPed, m_c.CodPro);
    // An empty message means the return is accepted. Otherwise Foco names the field to correct,
    // anything but the reason leading to the quantity, and the dialog stays open.
    const TRecusaDevolucao r = ValidaDevolucao(e);
    if (!r.Mensagem.isEmpty()) {
        MostraAviso(r.Mensagem);
        QLineEdit* foco = r.Foco == QLatin1String("edtMotivoDev") ? ui->edtMotivoDev : ui->mseDevolver;
        foco->setFocus();
        foco->selectAll();
        return;
    }
    // The upper-casing is repeated because the handler above covers only typed text.
    Resultado = TDevolucaoItem{qtd, e.Motivo.trimmed().toUpper()};
    accept();
}

// The result of exec is not needed: a cancelled dialog leaves Resultado empty.
std::optional<TDevolucaoItem> DevolveItem(QWidget* pai, const TContextoDevolucao& c) {
    TfrmDevolveItem f(c, pai);
    f.exec();
    return f.Resultado;
}
