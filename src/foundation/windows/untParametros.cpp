/*
 * Asks for the values of a report's parameters, with one line editor for each. The constructor
 * prepares each editor by its parameter type, and editor i always belongs to parameter i. OK
 * converts the texts through ValorParametro and writes the results into the caller's own list,
 * held by reference, so that list must outlive the dialog and keep its size while it is open.
 */
#include "foundation/windows/untParametros.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/EditValor.h"
#include "ui_untParametros.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace orv;

namespace {
// Keeps the digits in their order and drops the rest: "1,23" gives "123", and a text without
// digits gives an empty string.
QString SoDigitos(const QString& t) {
    QString d;
    for (QChar c : t)
        if (c.isDigit()) d += c;
    return d;
}
}  // namespace

TfrmParametros::TfrmParametros(QWidget* owner, QList<TParametro>& parametros)
    : QDialog(owner), ui(new Ui::TfrmParametros), m_parametros(parametros) {
    ui->setupUi(this);
    for (int i = 0; i < parametros.size(); ++i) {
        const TParametro& p = parametros[i];
        const QString tipo = p.Tipo.toLower();
        auto* e = new QLineEdit(ui->gbxParametros);
        e->setObjectName(QStringLiteral("edtParametro%1").arg(i + 1));
        if (tipo == QLatin1String("&d")) {
            ConfiguraEditData(e);
        } else if (tipo == QLatin1String("&f")) {
            e->setAlignment(Qt::AlignRight);
            e->setText(QStringLiteral("0,00"));
            // Digits typed are cents: the caret stays at the end and the amount is rewritten.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // The whole text is read again at each edit. Typing 2 after "0,01" gives "0,012",
                // digits "0012", 12 / 100 = 0.12; deleting the last digit of "1,23" leaves "1,2",
                // digits "12", again 0.12. setText does not emit textEdited, so the rewrite does
                // not call this handler again.
                const QString d = SoDigitos(t);
                const QString novo = d.isEmpty() ? QStringLiteral("0,00") : FormataFloat(QStringLiteral("#0.00"), d.toDouble() / 100.0);
                e->setText(novo);
                e->setCursorPosition(int(novo.size()));
            });
        } else if (tipo == QLatin1String("&i")) {
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const QString d = SoDigitos(t);
                // The text is replaced only when something was dropped, because setText moves the
                // caret to the end.
                if (d != t) e->setText(d);
            });
        }
        ui->layParametros->addRow(p.Rotulo, e);
        m_editores << e;
    }
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmParametros::btnOKClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    resize(std::max(width(), 360), height());
}

TfrmParametros::~TfrmParametros() { delete ui; }

void TfrmParametros::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_editores.isEmpty()) {
        m_editores.first()->setFocus();
        m_editores.first()->selectAll();
    }
}

void TfrmParametros::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The index is -1 when the focus is not on one of the editors, and that case confirms just
        // as the last editor does.
        const int i = m_editores.indexOf(qobject_cast<QLineEdit*>(focusWidget()));
        if (i >= 0 && i + 1 < m_editores.size()) {
            m_editores[i + 1]->setFocus();
            m_editores[i + 1]->selectAll();
        } else {
            btnOKClick();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmParametros::btnOKClick() {
    // Values are gathered first and stored only after the last one converts. If the third of three
    // is refused, the first two have not been written to the caller's list either.
    QList<QVariant> valores;
    for (int i = 0; i < m_parametros.size(); ++i) {
        QLineEdit* e = m_editores[i];
        QString texto = e->text();
        // A date editor with no digit typed can still contain the separators of its mask, so its
        // text is made empty before conversion.
        if (m_parametros[i].Tipo.toLower() == QLatin1String("&d") && SoDigitos(texto).isEmpty()) texto.clear();
        try {
            valores << ValorParametro(m_parametros[i], texto);
        } catch (const EConversao& erro) {
            MostraErro(erro.Mensagem());
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    for (int i = 0; i < m_parametros.size(); ++i) m_parametros[i].Valor = valores[i];
    accept();
}
