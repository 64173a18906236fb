#pragma once
// The desk calculator's state machine, apart from its window: the display text (decimal comma, at
// most 15 characters typed), the running result, the pending operation, the memory and the
// two-decimal entry mode. A failed operation (division by 0, root of a negative number, a power
// without a real result) shows "Erro" and leaves the running result and the memory as they were.
//
//   TCalculadora c;
//   c.Teclas("200+10%");   // c.Visor() == "220"
//   c.Teclas("2p10\r");    // "\r" is Enter: "1024"
#include <QString>

namespace orv {

class TCalculadora {
public:
    TCalculadora() { C(); }

    QString Visor() const { return m_visor; }
    bool ModoDecimal() const { return m_modoDecimal; }
    double Memoria() const { return double(m_memoria); }

    void Digito(int d);
    void Virgula();
    // "+", "-", "X", "/"
    void Operacao(const QString& op);
    void Potencia();
    void Igual();
    void Porcentagem();
    void MemoriaMais();
    void MemoriaMenos();
    void MemoriaMostra();
    void MemoriaLimpa();
    void Raiz();
    void Quadrado();
    void InverteSinal();
    void C();
    void CE();
    void Apaga();
    void AlternaDecimal();
    // Esc: clears a display that is not zero; true when the display was already zero (the window closes).
    bool Esc();

    // The window's keys: digits, '.', ',', '+', '-', '*', '/', '%', 'v', 'x', 'p', 'z', 'm', 'n', 'r',
    // 'c', 'd', '\r' (Enter), '\b' (Backspace), ' ' (CE). False for a key it does not know
    // ('t' and Esc are the window's: they close it).
    bool Tecla(QChar k);
    // Several keys in a row (tests).
    void Teclas(const QString& t) {
        for (QChar k : t) Tecla(k);
    }

    // The shortest general form of a value with the decimal comma ("220", "0,5", "-1,25").
    static QString Texto(long double v);

private:
    long double LeVisor() const;
    void Mostra(long double v);
    // Applies the pending operation to the running result with `operando`; false on an error.
    bool Aplica(long double operando);
    void Erro();
    void AjustaDecimal();

    QString m_visor;
    long double m_acumulador = 0, m_operando = 0, m_memoria = 0, m_base = 0;
    QString m_operacao;
    bool m_inicio = true, m_resultadoMostrado = false, m_novoNumero = false;
    bool m_virgulaPendente = false, m_virgulaDigitada = false, m_modoDecimal = false;
};

}  // namespace orv
