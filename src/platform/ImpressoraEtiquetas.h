#pragma once
// Thermal label printers: the jobs of their languages (PPLA, PPLB, ZPL II, EPL2) built as byte
// strings from texts at dot positions (font, multipliers, sub-font, reverse print) and EAN-13 bar
// codes, and sent to a serial port, a CUPS queue taken raw, or a file in the program's own output
// folder.
//
// Units: a layout's figures are dots at 203 dpi (8 a millimetre). ZPL II, EPL2 and PPLB count dots,
// so every figure (positions, font cells, bar widths and heights, label length) is scaled to the
// registered resolution. PPLA is put in metric mode and gets rows, columns and bar heights in
// tenths of a millimetre, the same at any resolution; its font multipliers and bar widths, which
// are the printer's dots, are scaled. A reversed field prints white on black in every language (a
// black box under it in ZPL and PPLA, the reverse flag in EPL2 and PPLB).
//
//   orv::TImpressoraEtiquetas etq;
//   etq.Configura("PPLA", "203");
//   etq.LimparMemoria();
//   etq.ImprimirTexto(2, 1, 2, 15, 30, "VELA", 0, false);
//   etq.ImprimirBarrasEAN13(2, 2, 120, 30, "789100031550", 80, true);
//   etq.Imprimir(1, 600);
//   orv::EnviaImpressoraEtiquetas("CUPS:zebra", etq.Bytes());
#include <QByteArray>
#include <QString>

namespace orv {

enum class TLinguagemEtiqueta { PPLA, PPLB, ZPLII, EPL2 };

class TImpressoraEtiquetas {
public:
    // MODELO (any case): "EPL2" or "ELTRON" EPL2, "PPLA", "PPLB", "ZPLII"; DPI "203", "300", "600".
    // Other values leave the defaults (PPLA, 203 dpi).
    void Configura(const QString& modelo, const QString& dpi);
    TLinguagemEtiqueta Linguagem() const { return m_ling; }
    int Dpi() const { return m_dpi; }
    bool ModeloEltron() const { return m_eltron; }

    void LimparMemoria();
    // A text at (horizontal, vertical) dots, normal orientation; multipliers 1..9.
    void ImprimirTexto(int fonte, int multH, int multV, int vertical, int horizontal, const QString& texto,
                       int subFonte, bool reverso);
    // An EAN-13 bar code (12 or 13 digits; the printer adds or checks the check digit).
    void ImprimirBarrasEAN13(int larga, int fina, int vertical, int horizontal, const QString& codigo, int altura,
                             bool exibeCodigo);
    // Ends the label laid out so far: copies and the label advance (dots).
    void Imprimir(int copias, int avanco);

    const QByteArray& Bytes() const { return m_bytes; }
    void Limpa() { m_bytes.clear(); m_aberta = false; }

private:
    void AbreEtiqueta();
    // A figure in dots at 203 dpi, at the registered resolution.
    int Pontos(int pontos203) const;
    TLinguagemEtiqueta m_ling = TLinguagemEtiqueta::PPLA;
    int m_dpi = 203;
    bool m_eltron = false;
    bool m_aberta = false;
    QByteArray m_bytes;
};

// Where a PORTA of IMPRESSORASETIQUETAS sends: "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0" or
// "COM1" (serial, 9600 8N1), "CUPS:queue" (raw job), "ARQUIVO:name" (a file in the folder
// "Etiquetas" under the program folder). Anything else is refused.
enum class TTipoPorta { Serial, Cups, Arquivo, Invalida };
struct TPortaEtiquetas {
    TTipoPorta Tipo = TTipoPorta::Invalida;
    QString Destino;  // device, queue or full file path
};
TPortaEtiquetas InterpretaPorta(const QString& porta, const QString& pastaSaida);

// Sends the job. Throws EOrvalis with "Erro ao ativar a impressora! Verifique as configurações."
// and the reason; nothing is sent then.
void EnviaImpressoraEtiquetas(const QString& porta, const QByteArray& bytes, const QString& pastaSaida = QString());
// The program's output folder for label files.
QString PastaSaidaEtiquetas();

}  // namespace orv
