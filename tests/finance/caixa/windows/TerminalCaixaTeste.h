#pragma once
// What the financial terminal's window suites do alike: the window opened from the menu on the
// user's open shift, and an instalment chosen on the receipts page by keys.
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "support/JanelaTeste.h"

namespace orvteste {

class TerminalCaixaJanelaBase : public JanelaPrincipalDb {
protected:
    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }
    // The window opened from the menu on the user's open shift, active.
    TfrmTerminalCaixa* AbreJanela() {
        AbreMenu("mamTR");
        auto* w = EsperaJanela<TfrmTerminalCaixa>();
        if (!w || !Espera([&] { return w->TerminalAtual().has_value(); })) return nullptr;
        w->activateWindow();
        return Espera([&] { return w->isActiveWindow(); }) ? w : nullptr;
    }
    // Receipts page, customer typed, instalment of the document chosen by keys; the focus then
    // waits on the discount.
    static bool EscolheParcela(const QString& doc, int cliente = 1) {
        Tecla(Qt::Key_R, Qt::AltModifier);
        if (!EsperaFoco("mseCodCli")) return false;
        Digita(QString::number(cliente));
        Tecla(Qt::Key_Return);
        if (!EsperaFoco("dbleDocumento")) return false;
        Digita(doc);
        Tecla(Qt::Key_Return);
        if (!EsperaFoco("dbleNPrest")) return false;
        Tecla(Qt::Key_Return);
        return EsperaFoco("mseDesconto");
    }
    // Replaces what a field of the page holds, as the cashier does after clicking it (an empty
    // text erases it).
    static bool Substitui(QWidget* w, const char* campo, const QString& texto) {
        if (!orvteste::ClicaNoCampo(Controle<QLineEdit>(w, campo))) return false;
        Tecla(Qt::Key_A, Qt::ControlModifier);
        if (texto.isEmpty()) Tecla(Qt::Key_Backspace);
        else Digita(texto);
        return true;
    }
    // Line 1 in the cheque form: its cheque dialogs run the steps already given to the script.
    bool ChequesNaLinha1(QWidget* w) {
        if (!orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "ed1CodFinal"))) return false;
        Digita("3");
        Tecla(Qt::Key_Return);
        return Espera([&] { return roteiro.Concluido() && SemModal(); });
    }
    // The payment form of a tender line typed and looked up with Enter; the line's value takes
    // the focus.
    static bool Finalizadora(QWidget* w, int linha, const QString& codigo) {
        const QByteArray cod = QStringLiteral("ed%1CodFinal").arg(linha).toLatin1();
        if (!Substitui(w, cod.constData(), codigo)) return false;
        Tecla(Qt::Key_Return);
        return EsperaFoco(QStringLiteral("ed%1VF").arg(linha));
    }
};

}  // namespace orvteste
