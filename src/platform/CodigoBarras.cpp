/*
 * Turns text into strings of '1' and '0' modules for three symbologies, or throws EOrvalis when
 * the text cannot be encoded. PadraoEAN13 builds both halves from the single table kL, deriving
 * the other two digit codes through R and G. PadraoCode128 first gathers a list of symbol values,
 * adds the check value and the stop, and only then expands each value into modules with Modulos.
 * PadraoI2de5 works on digit pairs with its own width table. The functions share only constant
 * tables, so they can be called in any order.
 */
#include "platform/CodigoBarras.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"

namespace orv {

namespace {
// Seven modules per digit, for the left half with parity 'L'. The two other digit codes are
// computed from this table, so a change here alters all three.
const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
// Parity of the left half by the first digit: 'L' odd, 'G' even.
const char* const kParidade[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Right-half code: the 'L' code with bars and spaces swapped. Digit 0 goes from "0001101" to
// "1110010".
QString R(int d) {
    QString s = QString::fromLatin1(kL[d]);
    for (QChar& c : s) c = c == '1' ? '0' : '1';
    return s;
}
// The 'G' code is the right-half code read backwards: digit 0 goes from "1110010" to "0100111".
QString G(int d) {
    QString r = R(d);
    std::reverse(r.begin(), r.end());
    return r;
}

// Indexed by symbol value. The widths of a symbol add up to 11 modules, except for the stop symbol
// at 106, which has seven elements and 13 modules.
const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Expands element widths into modules, starting with a bar and alternating: "212222" becomes
// "11011001100".
QString Modulos(const char* larguras) {
    QString s;
    bool barra = true;
    for (const char* p = larguras; *p; ++p) {
        s += QString(*p - '0', barra ? QChar('1') : QChar('0'));
        barra = !barra;
    }
    return s;
}
}  // namespace

QString PadraoEAN13(const QString& codigo) {
    QString c = codigo.trimmed();
    bool digitos = !c.isEmpty();
    // isDigit also accepts digits of other scripts, hence the extra ASCII bound.
    for (QChar ch : c) digitos = digitos && ch.isDigit() && ch.unicode() < 128;
    if (!digitos || (c.size() != 12 && c.size() != 13))
        throw EOrvalis(QStringLiteral("Código de barras EAN-13 inválido: %1").arg(codigo));
    const QString dv = DigitoEAN13(c.left(12));
    if (c.size() == 12) c += dv;
    else if (c.right(1) != dv) throw EOrvalis(QStringLiteral("Código de barras EAN-13 inválido: %1").arg(codigo));
    const int primeiro = c[0].digitValue();
    QString s = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int d = c[i].digitValue();
        // The first digit has no modules of its own; it is carried by the choice of L or G for the
        // next six. A code starting with 7 uses the pattern LGLGLG.
        s += kParidade[primeiro][i - 1] == 'L' ? QString::fromLatin1(kL[d]) : G(d);
    }
    s += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i) s += R(c[i].digitValue());
    s += QStringLiteral("101");
    return s;
}

const char* LargurasCode128(int simbolo) { return (simbolo >= 0 && simbolo < 107) ? kCode128[simbolo] : nullptr; }

QString PadraoCode128(const QString& texto) {
    QList<int> valores;
    bool soDigitos = texto.size() >= 2;
    for (QChar ch : texto) soDigitos = soDigitos && ch.unicode() >= '0' && ch.unicode() <= '9';
    // Each pair becomes one value from 0 to 99. "12345" gives 105 (start C), 12, 34, 100 (switch
    // to set B) and 21, which is the character code of '5', 53, less 32.
    if (soDigitos) {
        // Digits in pairs (set C); an odd last digit after a switch to set B.
        valores << 105;
        const int pares = int(texto.size()) / 2 * 2;
        for (int i = 0; i < pares; i += 2) valores << texto.mid(i, 2).toInt();
        if (pares < texto.size()) valores << 100 << int(texto[pares].unicode()) - 32;
    } else {
        valores << 104;  // start B
        for (QChar ch : texto) {
            const ushort u = ch.unicode();
            if (u < 32 || u > 126) throw EOrvalis(QStringLiteral("Caractere inválido para o código de barras: %1").arg(texto));
            valores << int(u) - 32;
        }
    }
    int soma = valores[0];
    // The start value counts once and each later value is multiplied by its position, the switch
    // to set B included. For "12": 105 + 12 × 1 = 117, and 117 mod 103 gives the check value 14.
    for (int i = 1; i < valores.size(); ++i) soma += valores[i] * i;
    valores << soma % 103 << 106;
    QString s;
    for (int v : valores) s += Modulos(kCode128[v]);
    return s;
}

QString PadraoI2de5(const QString& digitos, int largo) {
    // Digit -> five element widths, N narrow and W wide; each pair interleaves its first digit in the
    // bars and its second in the spaces.
    static const char* const kI25[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                         "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    bool ok = !digitos.isEmpty() && digitos.size() % 2 == 0 && (largo == 2 || largo == 3);
    for (QChar ch : digitos) ok = ok && ch.unicode() >= '0' && ch.unicode() <= '9';
    if (!ok) throw EOrvalis(QStringLiteral("Código de barras intercalado 2 de 5 inválido: %1").arg(digitos));
    QString s = QStringLiteral("1010");
    const QString largaBarra(largo, QLatin1Char('1')), largoEspaco(largo, QLatin1Char('0'));
    // Each digit has two wide and three narrow elements, so with largo 3 a pair takes 18 modules.
    // A 44-digit code is then 4 + 22 × 18 + 5 = 405 modules, start and stop included.
    for (int i = 0; i < digitos.size(); i += 2) {
        const char* b = kI25[digitos[i].digitValue()];
        const char* e = kI25[digitos[i + 1].digitValue()];
        for (int k = 0; k < 5; ++k) {
            s += b[k] == 'W' ? largaBarra : QStringLiteral("1");
            s += e[k] == 'W' ? largoEspaco : QStringLiteral("0");
        }
    }
    s += largaBarra + QStringLiteral("01");
    return s;
}

}  // namespace orv
