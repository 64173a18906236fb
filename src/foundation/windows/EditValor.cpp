#include "foundation/windows/EditValor.h"

#include "foundation/LeituraDigitada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QValidator>

namespace orv {

namespace {

const char* const kNomeEdit = "orvEditValor";

// Characters an amount is written with; anything else typed one at a time is refused.
bool SoCaracteresDeValor(const QString& t) {
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-') &&
            c != QLatin1Char('+'))
            return false;
    return true;
}

class TValidadorValor : public QValidator {
public:
    TValidadorValor(QLineEdit* edit, TOpcoesValor opcoes) : QValidator(edit), m_edit(edit), m_opcoes(opcoes) {}

    State validate(QString& texto, int& pos) const override {
        (void)pos;
        // The window's own text, untouched since it wrote it, is never held against it: its
        // editingFinished handlers run as they did without this edit.
        if (m_edit && !m_edit->isModified() && texto == m_edit->text()) return Acceptable;
        // A pasted "R$ 1.234,56 " keeps its decoration on screen (changing the text here would
        // take away its edited state) and is read without it.
        QString limpo = texto;
        limpo.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
        if (limpo.startsWith(QLatin1String("R$"), Qt::CaseInsensitive)) limpo.remove(0, 2);
        if (limpo.isEmpty()) return texto.isEmpty() && m_opcoes.PermiteVazio ? Acceptable : Intermediate;
        // Letters and other signs are not taken, typed or pasted.
        if (!SoCaracteresDeValor(limpo)) return Invalid;
        double v = 0;
        int decimais = 0;
        if (!LeValorDigitado(limpo, v, &decimais)) return Intermediate;
        // Digits typed beyond the decimals after the comma are not taken.
        if (decimais > m_opcoes.Casas) return limpo.contains(QLatin1Char(',')) ? Invalid : Intermediate;
        if (v < 0 && !m_opcoes.PermiteNegativo) return Intermediate;
        return Acceptable;
    }

private:
    QPointer<QLineEdit> m_edit;
    TOpcoesValor m_opcoes;
};

// The options of a money edit, kept as a child of the edit. Its events are handled by the
// application-wide filter (TrataEventoEditValor), which sees them before any filter of the
// window: the window's own focus-out and Enter handlers read the amount already written back.
class TEditValor : public QObject {
public:
    TEditValor(QLineEdit* edit, TOpcoesValor opcoes) : QObject(edit), Opcoes(opcoes) { setObjectName(QLatin1String(kNomeEdit)); }
    TOpcoesValor Opcoes;
    static inline bool s_avisando = false;  // a message of one field is on screen: no other field asks
};

TEditValor* Dados(const QLineEdit* e) {
    return e ? e->findChild<TEditValor*>(QLatin1String(kNomeEdit), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

QString TextoValor(double Valor, int Casas) {
    QString mascara = QStringLiteral("###,###,###,##0");
    if (Casas > 0) mascara += QLatin1Char('.') + QString(Casas, QLatin1Char('0'));
    return FormataFloat(mascara, Valor);
}

void ConfiguraEditValor(QLineEdit* Edit, TOpcoesValor Opcoes) {
    if (!Edit) return;
    InstalaConfirmacaoCampos();
    if (TEditValor* d = Dados(Edit)) d->Opcoes = Opcoes;
    else new TEditValor(Edit, Opcoes);
    Edit->setValidator(new TValidadorValor(Edit, Opcoes));
}

bool EhEditValor(const QLineEdit* Edit) { return Dados(Edit) != nullptr; }

bool TrataEventoEditValor(QObject* Objeto, QEvent* Evento) {
    const QEvent::Type t = Evento->type();
    if (t != QEvent::FocusOut && t != QEvent::KeyPress) return false;
    auto* e = qobject_cast<QLineEdit*>(Objeto);
    // A text the window wrote and nobody touched is the window's business.
    if (!e || e->isReadOnly() || !Dados(e) || (!e->isModified() && !e->property("orvValorInvalido").toBool())) return false;
    if (t == QEvent::FocusOut) {
        // Only the user leaving the field: another window or a pop-up taking the activation
        // leaves it as it is, and a window closing does not ask about it.
        const auto razao = static_cast<QFocusEvent*>(Evento)->reason();
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason || !e->window()->isVisible() ||
            TEditValor::s_avisando)
            return false;
        // Refused: the focus is back on the field and the window never sees it left.
        return !ConfirmaEditValor(e);
    }
    // Enter commits before the window acts on it (default button, next field).
    return TeclaEnter(static_cast<QKeyEvent*>(Evento)) && !ConfirmaEditValor(e);
}

double ValorEdit(const QLineEdit* Edit) {
    double v = 0;
    if (!Edit || !LeValorDigitado(Edit->text(), v)) return 0;
    return v;
}

void DefineValorEdit(QLineEdit* Edit, double Valor) {
    const TEditValor* d = Dados(Edit);
    Edit->setText(TextoValor(Valor, d ? d->Opcoes.Casas : 2));
    Edit->setProperty("orvValorInvalido", false);
}

bool ConfirmaEditValor(QLineEdit* Edit) {
    const TEditValor* d = Dados(Edit);
    const TOpcoesValor op = d ? d->Opcoes : TOpcoesValor{};
    const QString texto = Edit->text().trimmed();
    QString erro;
    QString novo;
    if (texto.isEmpty()) {
        novo = op.PermiteVazio ? QString() : TextoValor(0, op.Casas);
    } else {
        double v = 0;
        int decimais = 0;
        // More decimals than the field takes can only come from the program's own text, which is
        // rounded; typed or pasted, they are refused.
        if (!LeValorDigitado(texto, v, &decimais) || (decimais > op.Casas && Edit->isModified()))
            erro = kMsgValorInvalido;
        else if (v < 0 && !op.PermiteNegativo)
            erro = kMsgValorInvalido;  // the fields' own word for it, as for any amount they refuse
        else
            novo = TextoValor(v, op.Casas);
    }
    if (erro.isEmpty()) {
        if (novo != Edit->text()) Edit->setText(novo);
        Edit->setProperty("orvValorInvalido", false);
        return true;
    }
    Edit->setProperty("orvValorInvalido", true);
    if (TEditValor::s_avisando) return false;
    TEditValor::s_avisando = true;
    QPointer<QLineEdit> e = Edit;
    try {
        MostraErro(erro);
    } catch (...) {
        TEditValor::s_avisando = false;
        throw;
    }
    if (e && e->isVisible()) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
    TEditValor::s_avisando = false;
    return false;
}

}  // namespace orv
