#pragma once
// Text, number and date routines: padding and alignment for fixed-width printing and files,
// cleaning of texts, dates and amounts in Portuguese words, calendar questions. No database, no
// screen (CompletaTexto's message for a bad call goes through Dialogos()).
//
//   orv::AlinhaTexto(nome, 30, "D");                  // cut/pad to 30, text on the left
//   orv::FormataAlinhado("###0.00", -5);               // "  -5,00"
//   orv::ValorPorExtenso(1.5, "REAIS", "REAL", "CENTAVOS", "CENTAVO");
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv {

// Trim, keep at most Tamanho characters, trim again, then pad with blanks: "E" pads on the left
// (text against the right edge), "D" on the right; any other Lado pads nothing.
QString AlinhaTexto(const QString& Texto, int Tamanho, const QString& Lado);
QString ZerosEsquerda(const QString& Texto, int Tamanho);
QString EspacosEsquerda(const QString& Texto, int Tamanho);
// Tipo 1 fills in front, 2 behind, 3 both sides (may end one fill longer); a longer text is cut.
// An empty fill shows "Erro! String vazia não pode ser passada como parâmetro!" and returns Texto.
QString CompletaTexto(int Tipo, int Tamanho, const QString& Texto, const QString& Preenchimento);
// n blanks + text + n blanks, n = (Largura - length) / 2 rounded down (never negative).
QString CentralizaTexto(const QString& Texto, int Largura);
// The value through FormataFloat, padded with blanks on the left to the mask's length
// (the first section's); a longer result is kept whole.
QString FormataAlinhado(const QString& Formato, double Valor);
// Cuts a text into lines of at most Largura characters at the separator (a longer word gets a
// line of its own). Lines are appended to Linhas.
void QuebraTexto(const QString& Texto, QChar Separador, int Largura, QStringList& Linhas);
QString RemoveQuebras(const QString& Texto);      // CR and LF each become one blank
QString RemoveAcentos(const QString& Texto);      // the system's accent table; other characters stay
QString RemoveFormatacao(const QString& Texto);   // drops , . - / \ ; : and blanks
// Each blank of Padrao takes the next character of Valor; other characters are copied. Empty
// Valor gives empty text; when Valor runs out the remaining blanks stay blanks.
QString AplicaMascaraTexto(const QString& Padrao, const QString& Valor);
QString BoolParaSN(bool Valor);
bool EhPar(int Numero);

// "5 de Março de 2026"
QString DataPorExtenso(const QDate& Data);
// Amounts from 0 to 999 999 999,99 in upper-case words, blanks exactly as the documents print them.
QString ValorPorExtenso(double Valor, const QString& Moeda = QStringLiteral("REAIS"),
                        const QString& MoedaSingular = QStringLiteral("REAL"),
                        const QString& Centavos = QStringLiteral("CENTAVOS"),
                        const QString& CentavoSingular = QStringLiteral("CENTAVO"));
// Tipo 1: "JAN"..."DEZ"; 2: "JANEIRO"..."DEZEMBRO"; anything else, or a month outside 1..12: "".
QString NomeMes(int Mes, int Tipo);
// Mixed case "Janeiro"..."Dezembro"; "" outside 1..12.
QString NomeMesMisto(int Mes);
QString DiasDoMes(int Mes);                       // "28", "30", "31" or ""
QString DiasDoMesTexto(const QString& MesAno);    // "mm/yyyy" -> "28".."31" ("" when not a month)
bool AnoBissexto(int Ano);
// Sunday on or before the date / the Saturday after it, as "dd/mm/yyyy"; "" for a text that is not a date.
QString InicioSemana(const QString& Data);
QString FimSemana(const QString& Data);
// Whole days between the date parts; 0 when DataFinal is not later.
int DiasEntre(const QDateTime& DataInicial, const QDateTime& DataFinal);
int DiasEntre(const QDate& DataInicial, const QDate& DataFinal);

}  // namespace orv
