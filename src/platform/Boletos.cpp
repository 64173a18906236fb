/*
 * Computes the numbers printed on a bank slip: the own number with its check digit, the free field
 * of 25 digits, the bar code of 44 and the typeable line of 47, which can also be turned back into
 * a bar code. CodigoBarrasBoleto ties the steps together: value in cents, due-date factor, and the
 * free field, which is built upon the own number. Each bank has its own layout, chosen by the bank
 * code of the account. The functions keep no state between calls, and they report unusable data by
 * throwing EOrvalis.
 */
#include "platform/Boletos.h"

#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSet>
#include <cmath>

namespace orv {

namespace {

// Accepts only the characters 0 to 9, since QChar::isDigit would also let through digits of other
// scripts. An empty text is not a number.
bool SoDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// digitValue() gives -1 for a character that is not a digit, which would distort a sum without
// notice, so the sums check their input here first.
void ExigeDigitos(const QString& s) {
    if (!SoDigitos(s)) throw EOrvalis(QStringLiteral("Número com caracteres inválidos para dígito verificador: %1").arg(s));
}

// A numeric setting fitted to its width: blanks around dropped, surplus leading zeros dropped,
// then zero-padded. Anything else is the user's data to correct, so the message names the field.
QString Ajusta(const QString& texto, int largura, const QString& nome) {
    QString s = texto.trimmed();
    if (s.isEmpty()) throw EOrvalis(QStringLiteral("%1 não informado para o boleto!").arg(nome));
    if (!SoDigitos(s)) throw EOrvalis(QStringLiteral("%1 deve conter apenas números: %2").arg(nome, texto));
    while (s.size() > largura && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    // The loop stops as soon as the text fits: with width 5, "0001234" becomes "01234", while
    // "123456" has no zero to lose and ends here.
    if (s.size() > largura) {
        if (nome == QStringLiteral("Nosso Número"))
            throw EOrvalis(QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(largura));
        throw EOrvalis(QStringLiteral("Tamanho máximo de %1 é: %2").arg(nome).arg(largura));
    }
    return s.rightJustified(largura, QLatin1Char('0'));
}

// Each wrapper fixes the name shown in the messages and leaves the width to the caller, because it
// varies by bank and even by use. The text "Nosso Número" must match the one compared in Ajusta.
QString NN(const TTituloBoleto& t, int largura) { return Ajusta(t.NossoNumero, largura, QStringLiteral("Nosso Número")); }
QString Agencia(const TContaBoleto& c, int largura) { return Ajusta(c.Agencia, largura, QStringLiteral("Agência")); }
QString Conta(const TContaBoleto& c, int largura) { return Ajusta(c.Conta, largura, QStringLiteral("Conta")); }
QString Carteira(const TContaBoleto& c, int largura) { return Ajusta(c.Carteira, largura, QStringLiteral("Carteira")); }
QString Cedente(const TContaBoleto& c, int largura) { return Ajusta(c.CodigoCedente, largura, QStringLiteral("Código do cedente")); }

// Σ digit × weight, the weights taken from `pesos` starting at the rightmost digit and repeating.
int SomaLista(const QString& digitos, const QVector<int>& pesos) {
    ExigeDigitos(digitos);
    int soma = 0;
    // With digits "1234" and weights 2, 3 the sum is 4×2 + 3×3 + 2×2 + 1×3 = 24. The list of
    // weights must not be empty.
    for (int i = 0; i < digitos.size(); ++i) soma += digitos[digitos.size() - 1 - i].digitValue() * pesos[i % pesos.size()];
    return soma;
}

// BB: weights 9,8,…,2 from the right, the remainder itself; 10 is written "X".
QString DigitoBB(const QString& digitos) {
    // The first weight in the list falls on the last digit: "6" gives 6×9 = 54, remainder 10,
    // hence "X".
    const int r = SomaLista(digitos, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    return r == 10 ? QStringLiteral("X") : QString::number(r);
}

// Remainder 1 would give 10, which does not fit one position and is written "P". Wallet 19 with
// own number 1 sums 67, remainder 1, so "P"; own number 2 sums 69, remainder 3, so 8.
QString DigitoBradesco(const QString& cartNN) {
    const int r = SomaPesos(cartNN, 2, 7) % 11;
    if (r == 1) return QStringLiteral("P");
    return QString::number(r == 0 ? 0 : 11 - r);
}

// Only remainders 0 and 1 depart from 11 − r; the line for 10 yields the same 1 as the formula.
// The result equals that of Digito11Zero with top weight 9.
int DigitoSantander(const QString& nn) {
    const int r = SomaPesos(nn, 2, 9) % 11;
    if (r == 0 || r == 1) return 0;
    if (r == 10) return 1;
    return 11 - r;
}

// Remainders 0 and 1 give 0, the others 11 − r (HSBC's and Mercantil's own numbers).
int Digito11Zero(const QString& digitos, int pesoMax) {
    const int r = SomaPesos(digitos, 2, pesoMax) % 11;
    return r <= 1 ? 0 : 11 - r;
}

// Here the weights run from the left, so the parts must come zero-padded to their full widths or
// every later weight shifts. Cooperative 0001, client 0000000019 and number 0000021 sum 36,
// remainder 3, digit 8.
int DigitoSicoob(const QString& coop, const QString& cliente, const QString& nn) {
    const QString d = coop + cliente + nn;
    ExigeDigitos(d);
    static const int k[4] = {3, 1, 9, 7};
    int soma = 0;
    for (int i = 0; i < d.size(); ++i) soma += d[i].digitValue() * k[i % 4];
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

// Itaú wallets whose own-number DAC leaves the agency and account out. The bank's manual lists
// 145 in one place and 146 in another; both are kept since either may be in use.
bool ItauSemAgenciaConta(const QString& cart) {
    static const QSet<QString> k{"126", "131", "145", "146", "150", "168"};
    return k.contains(cart);
}
// Itaú wallets with the 15-digit identification (own number + "seu número" + client code).
bool ItauEspecial(const QString& cart) {
    static const QSet<QString> k{"106", "107", "122", "142", "143", "195", "196", "198"};
    return k.contains(cart);
}

// The agency and account are fitted only when the wallet uses them, so for the wallets left out a
// blank account raises no error at this point.
QString DacItau(const TContaBoleto& c, const QString& cart, const QString& nn) {
    if (ItauSemAgenciaConta(cart)) return QString::number(Modulo10(cart + nn));
    return QString::number(Modulo10(Agencia(c, 4) + Conta(c, 5) + cart + nn));
}

// The length as typed selects the layout, so leading zeros count and "0123" is an agreement of
// four digits. That is why the text does not pass through Ajusta, which would change its length.
int TamanhoConvenioBB(const TContaBoleto& c) {
    const QString conv = c.CodigoCedente.trimmed();
    if (!SoDigitos(conv) || (conv.size() != 4 && conv.size() != 6 && conv.size() != 7 && conv.size() != 8))
        throw EOrvalis(QStringLiteral("Convênio do Banco do Brasil deve ter 4, 6, 7 ou 8 dígitos: %1").arg(c.CodigoCedente));
    return conv.size();
}

QString PrefixoCaixa(const TContaBoleto& c) {
    const QString cart = c.Carteira.trimmed();
    // The first two digits of the own number tell registered/unregistered and who issues the slip;
    // the wallet holds them when it is two digits, else a registered title issued by the firm.
    return (cart.size() == 2 && SoDigitos(cart)) ? cart : QStringLiteral("14");
}

// An own number already typed with all 17 digits is taken whole, its first two digits included,
// and the wallet is then not consulted. Otherwise the prefix and 15 padded digits make up the 17.
QString NossoNumeroCaixa(const TContaBoleto& c, const TTituloBoleto& t) {
    const QString n = t.NossoNumero.trimmed();
    if (n.size() == 17 && SoDigitos(n)) return n;
    return PrefixoCaixa(c) + NN(t, 15);
}

// Both paths return seven digits, as the free field requires. Code 123456 is below the limit; its
// weighted sum is 77, remainder 0, check digit 0, so the result is "1234560".
QString CedenteCaixa(const TContaBoleto& c) {
    const QString cod = Cedente(c, 7);
    // Codes from 1 100 000 take all seven positions and carry no check digit.
    if (cod.toLongLong() >= 1100000) return cod;
    const QString seis = Cedente(c, 6);
    return seis + QString::number(Modulo11(seis, 9));
}

QString ProdutoBanrisul(const TContaBoleto& c) { return c.BancoEmite ? QStringLiteral("1") : QStringLiteral("2"); }

// Does not return, so the default branches that call it never go on with an empty result. The bank
// is padded to three digits in the message.
void BancoNaoAtendido(int banco) {
    throw EOrvalis(QStringLiteral("Banco %1 não disponível para emissão de boletos!").arg(banco, 3, 10, QLatin1Char('0')));
}

}  // namespace

// ---- check digits -------------------------------------------------------------------------------

int Modulo10(const QString& digitos) {
    // Weights 2 and 1 alternate from the right, and taking 9 from a product above 9 equals adding
    // its two digits: 16 becomes 7. "1234" sums 8 + 3 + 4 + 1 = 16, so the digit is 4.
    ExigeDigitos(digitos);
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        int p = digitos[i].digitValue() * peso;
        if (p > 9) p -= 9;
        soma += p;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

// pesoMin falls on the last digit and the weights start over after pesoMax. pesoMax must not be
// below pesoMin, or the list would be empty.
int SomaPesos(const QString& digitos, int pesoMin, int pesoMax) {
    QVector<int> pesos;
    for (int p = pesoMin; p <= pesoMax; ++p) pesos << p;
    return SomaLista(digitos, pesos);
}

// The remainder runs from 0 to 10, so d runs from 11 down to 1. Both 10 and 11 are written 1,
// which means that this digit is never 0.
int DigitoGeral(const QString& digitos43) {
    const int d = 11 - SomaPesos(digitos43, 2, 9) % 11;
    return (d == 0 || d == 10 || d == 11) ? 1 : d;
}

// Unlike DigitoGeral, results 10 and 11 become 0 here, so the two cannot replace each other.
int Modulo11(const QString& digitos, int pesoMax) {
    const int d = 11 - SomaPesos(digitos, 2, pesoMax) % 11;
    return d > 9 ? 0 : d;
}

// For "00000016" the first digit is 6 and the sum 34, remainder 1; with 7 the sum is 36, remainder
// 3, and the pair is "78". Moving the first digit on changes the remainder from 1 to 3, or to 5
// when 9 wraps to 0, so the loop runs at most twice.
QString DigitoDuploBanrisul(const QString& digitos) {
    int d1 = Modulo10(digitos);
    for (;;) {
        const int r = SomaPesos(digitos + QString::number(d1), 2, 7) % 11;
        if (r == 0) return QString::number(d1) + QLatin1Char('0');
        if (r != 1) return QString::number(d1) + QString::number(11 - r);
        // Remainder 1 has no digit: the first digit moves on and the second is taken again.
        d1 = (d1 + 1) % 10;
    }
}

// ---- due-date factor ----------------------------------------------------------------------------

namespace {
// Day zero of the count. kReinicioFator lies 10000 days after it, which FatorVencimento brings to
// 10000 − 9000 = 1000; the two constants must keep that distance.
const QDate kBaseFator(1997, 10, 7);
const QDate kReinicioFator(2025, 2, 22);  // factor 1000 of the second cycle
}  // namespace

int FatorVencimento(const QDate& vencimento) {
    // Factor 0 stands for a slip without a due date, and DataDoFator turns it back into a null
    // date.
    if (!vencimento.isValid()) return 0;
    // Day 9999 keeps its number, day 10000 becomes 1000, and day 19000 takes two steps to reach
    // 1000 as well.
    qint64 f = kBaseFator.daysTo(vencimento);
    if (f < 0) throw EOrvalis(QStringLiteral("Data de vencimento fora da faixa do boleto: %1").arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    // Each cycle covers factors 1000..9999; the base moves 9000 days on at every restart.
    while (f > 9999) f -= 9000;
    return int(f);
}

// A factor from 1000 up recurs every 9000 days, so the date nearest to hoje is chosen. For factor
// 1000 the first candidates are days 1000 and 10000 of the count: on day 4000 the first is nearer,
// on day 6000 the second.
QDate DataDoFator(int fator, const QDate& hoje) {
    if (fator == 0) return QDate();
    if (fator < 0 || fator > 9999) throw EOrvalis(QStringLiteral("Fator de vencimento inválido: %1").arg(fator));
    QDate melhor = kBaseFator.addDays(fator);
    if (fator < 1000) return melhor;  // only the first cycle has factors below 1000
    for (int ciclo = 1; ciclo < 20; ++ciclo) {
        const QDate d = kReinicioFator.addDays(qint64(fator - 1000) + qint64(ciclo - 1) * 9000);
        // The candidates go forward in time, so once one is no nearer than the last, the later
        // ones cannot be either. On a tie the earlier date stays.
        if (std::llabs(d.daysTo(hoje)) < std::llabs(melhor.daysTo(hoje))) melhor = d;
        else break;
    }
    return melhor;
}

// ---- own number ---------------------------------------------------------------------------------

TNossoNumero NossoNumeroBoleto(const TContaBoleto& c, const TTituloBoleto& t) {
    TNossoNumero r;
    switch (c.Banco) {
    case bcoBancoDoBrasil: {
        const int tam = TamanhoConvenioBB(c);
        const QString conv = c.CodigoCedente.trimmed();
        // The agreement and the title's number share a fixed total of 11 or 17 digits: an
        // agreement of 6 leaves 5 for the title, one of 7 leaves 10.
        r.Numero = conv + NN(t, (tam <= 6 ? 11 : 17) - tam);
        // Agreements of 7 and 8 digits number titles without a check digit.
        if (tam <= 6) r.Digito = DigitoBB(r.Numero);
        r.Impresso = r.Digito.isEmpty() ? r.Numero : r.Numero + QLatin1Char('-') + r.Digito;
        break;
    }
    case bcoCaixa:
        r.Numero = NossoNumeroCaixa(c, t);
        r.Digito = QString::number(Modulo11(r.Numero, 9));
        r.Impresso = r.Numero.left(2) + QLatin1Char('/') + r.Numero.mid(2) + QLatin1Char('-') + r.Digito;
        break;
    case bcoBradesco: {
        const QString cart = Carteira(c, 2);
        r.Numero = NN(t, 11);
        // The digit covers the wallet too, so the same own number gets another digit in another
        // wallet. It can be "P", which is why Digito is a text.
        r.Digito = DigitoBradesco(cart + r.Numero);
        r.Impresso = cart + QLatin1Char('/') + r.Numero + QLatin1Char('-') + r.Digito;
        break;
    }
    case bcoItau: {
        const QString cart = Carteira(c, 3);
        r.Numero = NN(t, 8);
        r.Digito = DacItau(c, cart, r.Numero);
        r.Impresso = cart + QLatin1Char('/') + r.Numero + QLatin1Char('-') + r.Digito;
        break;
    }
    case bcoSantander:
        r.Numero = NN(t, 12);
        r.Digito = QString::number(DigitoSantander(r.Numero));
        r.Impresso = r.Numero + QLatin1Char('-') + r.Digito;
        break;
    case bcoSicoob:
        r.Numero = NN(t, 7);
        // The client code enters the check digit with ten positions, whereas CampoLivre writes it
        // with seven.
        r.Digito = QString::number(DigitoSicoob(Agencia(c, 4), Cedente(c, 10), r.Numero));
        r.Impresso = r.Numero + QLatin1Char('-') + r.Digito;
        break;
    case bcoBanrisul:
        r.Numero = NN(t, 8);
        // This bank's check has two digits, so Digito is not always a single character.
        r.Digito = DigitoDuploBanrisul(r.Numero);
        r.Impresso = r.Numero + QLatin1Char('-') + r.Digito;
        break;
    case bcoHSBC:
        r.Numero = NN(t, 10);
        r.Digito = QString::number(Digito11Zero(r.Numero, 7));
        r.Impresso = r.Numero + r.Digito;
        break;
    case bcoMercantil:
        r.Numero = NN(t, 10);
        r.Digito = QString::number(Digito11Zero(Agencia(c, 4) + r.Numero, 9));
        r.Impresso = r.Numero + QLatin1Char('-') + r.Digito;
        break;
    default:
        BancoNaoAtendido(c.Banco);
    }
    return r;
}

// The own number comes first, so its errors are raised before any field is put together. Each
// layout must add up to exactly 25 digits, and a changed width has to be made up for within the
// same branch.
QString CampoLivre(const TContaBoleto& c, const TTituloBoleto& t) {
    const TNossoNumero n = NossoNumeroBoleto(c, t);
    QString s;
    switch (c.Banco) {
    case bcoBancoDoBrasil: {
        const int tam = TamanhoConvenioBB(c);
        // Both forms close at 25: 11 + 4 + 8 + 2 for short agreements and 6 + 17 + 2 for long
        // ones. The check digit stays out, as it may be "X".
        if (tam <= 6) s = n.Numero + Agencia(c, 4) + Conta(c, 8) + Carteira(c, 2);
        else s = QStringLiteral("000000") + n.Numero + Carteira(c, 2);
        break;
    }
    case bcoCaixa: {
        const QString& nn = n.Numero;
        // The 17 digits are split, with the two leading ones set between the groups:
        // "14000000000000001" becomes 000, 1, 000, 4, 000000001. With the seven of the cedente
        // that makes 24, and the digit taken over them completes the field.
        s = CedenteCaixa(c) + nn.mid(2, 3) + nn.mid(0, 1) + nn.mid(5, 3) + nn.mid(1, 1) + nn.mid(8, 9);
        s += QString::number(Modulo11(s, 9));
        break;
    }
    case bcoBradesco:
        s = Agencia(c, 4) + Carteira(c, 2) + n.Numero + Conta(c, 7) + QLatin1Char('0');
        break;
    case bcoItau: {
        const QString cart = Carteira(c, 3);
        // Special wallets carry no agency or account and take the document number when SeuNumero
        // is empty. The widths are 3 + 8 + 7 + 5, then one check digit over those 23 and a final
        // zero.
        if (ItauEspecial(cart)) {
            s = cart + n.Numero + Ajusta(t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero, 7, QStringLiteral("Seu Número"))
                + Cedente(c, 5);
            s += QString::number(Modulo10(s)) + QLatin1Char('0');
        } else {
            // The account has its own Modulo10 digit, computed over agency and account, apart from
            // the own number's: 3 + 8 + 1 + 9 + 1 + 3 = 25.
            const QString agConta = Agencia(c, 4) + Conta(c, 5);
            s = cart + n.Numero + n.Digito + agConta + QString::number(Modulo10(agConta)) + QStringLiteral("000");
        }
        break;
    }
    case bcoSantander:
        s = QStringLiteral("9") + Cedente(c, 7) + n.Numero + n.Digito + QLatin1Char('0') + Carteira(c, 3);
        break;
    case bcoSicoob:
        // A blank Variacao counts as "01". The widths are 1 + 4 + 2 + 7 + 7 + 1 + 3.
        s = Carteira(c, 1) + Agencia(c, 4) + Ajusta(c.Variacao.trimmed().isEmpty() ? QStringLiteral("01") : c.Variacao, 2, QStringLiteral("Modalidade"))
            + Cedente(c, 7) + n.Numero + n.Digito + QStringLiteral("001");
        break;
    case bcoBanrisul:
        s = ProdutoBanrisul(c) + QLatin1Char('1') + Agencia(c, 4) + Cedente(c, 7) + n.Numero + QStringLiteral("40");
        // The double digit covers the 23 digits gathered so far, so it has to be added last.
        s += DigitoDuploBanrisul(s);
        break;
    case bcoHSBC:
        s = n.Numero + n.Digito + Agencia(c, 4) + Conta(c, 7) + QStringLiteral("001");
        break;
    case bcoMercantil:
        s = Agencia(c, 4) + n.Numero + n.Digito + Conta(c, 9) + QLatin1Char('2');
        break;
    default:
        BancoNaoAtendido(c.Banco);
    }
    // The assertion works in debug builds only; MontaCodigoBarras checks the length again in every
    // build.
    Q_ASSERT(s.size() == 25);
    return s;
}

// ---- bar code and typeable line -----------------------------------------------------------------

qint64 CentavosBoleto(double valor) {
    // The value is rounded to whole cents before and after the multiplication, because 1.15 × 100
    // comes out slightly below 115 in binary and cutting it off would lose a cent.
    const qint64 c = qRound64(Arredonda(valor, 2) * 100.0);
    if (c < 0) throw EOrvalis(QStringLiteral("Valor do boleto não pode ser negativo!"));
    // The bar code keeps ten positions for the value, which this limit fills.
    if (c > Q_INT64_C(9999999999))
        throw EOrvalis(QStringLiteral("Valor do boleto acima do limite do código de barras: %1").arg(FormataFloat(QStringLiteral("###,###,###,##0.00"), valor)));
    return c;
}

// The limits on factor and value keep each part at its fixed width, since arg() pads but does not
// cut. The bank is not checked here, so the caller must pass one of at most three digits.
QString MontaCodigoBarras(int banco, int fator, qint64 centavos, const QString& campoLivre) {
    if (campoLivre.size() != 25 || !SoDigitos(campoLivre) || fator < 0 || fator > 9999 || centavos < 0 || centavos > Q_INT64_C(9999999999))
        throw EOrvalis(QStringLiteral("Dados inválidos para o código de barras do boleto!"));
    const QString sem = QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0')) + QLatin1Char('9')
                        + QStringLiteral("%1").arg(fator, 4, 10, QLatin1Char('0'))
                        + QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0')) + campoLivre;
    // The general digit is computed over the 43 other digits and then inserted as the fifth, which
    // gives 44.
    return sem.left(4) + QString::number(DigitoGeral(sem)) + sem.mid(4);
}

QString CodigoBarrasBoleto(const TContaBoleto& c, const TTituloBoleto& t) {
    const qint64 centavos = CentavosBoleto(t.Valor);
    // Caixa does not accept the values of ten digits that the bar code itself could hold.
    if (c.Banco == bcoCaixa && centavos > Q_INT64_C(999999999))
        throw EOrvalis(QStringLiteral("Valor do boleto acima do limite da Caixa: 9.999.999,99"));
    return MontaCodigoBarras(c.Banco, FatorVencimento(t.Vencimento), centavos, CampoLivre(c, t));
}

// The length is tested first, so that b[4] is read only when it exists. The digit is left out of
// its own calculation.
bool CodigoBarrasValido(const QString& b) {
    return b.size() == 44 && SoDigitos(b) && b[4].digitValue() == DigitoGeral(b.left(4) + b.mid(5));
}

// The free field, from position 19 on, is spread over the three first groups: five digits after
// the bank and currency, then ten and ten. Each group gets its own Modulo10 digit; the general
// digit and the 14 digits of factor and value follow without one.
QString LinhaDigitavel(const QString& b) {
    if (!CodigoBarrasValido(b)) throw EOrvalis(QStringLiteral("Código de barras do boleto inválido: %1").arg(b));
    const QString c1 = b.left(4) + b.mid(19, 5);
    const QString c2 = b.mid(24, 10);
    const QString c3 = b.mid(34, 10);
    const QString d1 = c1 + QString::number(Modulo10(c1));
    const QString d2 = c2 + QString::number(Modulo10(c2));
    const QString d3 = c3 + QString::number(Modulo10(c3));
    return d1.left(5) + QLatin1Char('.') + d1.mid(5) + QLatin1Char(' ') + d2.left(5) + QLatin1Char('.') + d2.mid(5)
           + QLatin1Char(' ') + d3.left(5) + QLatin1Char('.') + d3.mid(5) + QLatin1Char(' ') + b.mid(4, 1)
           + QLatin1Char(' ') + b.mid(5, 14);
}

// Undoes LinhaDigitavel. Only points and blanks are dropped, so any other separator makes the line
// invalid, and the message shows the line as it was given.
QString CodigoBarrasDaLinha(const QString& linha) {
    QString l;
    for (QChar ch : linha)
        if (ch != QLatin1Char('.') && ch != QLatin1Char(' ')) l += ch;
    const auto erro = [&] { return EOrvalis(QStringLiteral("Linha digitável inválida: %1").arg(linha)); };
    if (l.size() != 47 || !SoDigitos(l)) throw erro();
    // The groups have 9, 10 and 10 digits, each followed by its check digit at positions 9, 20 and
    // 31.
    if (Modulo10(l.left(9)) != l[9].digitValue() || Modulo10(l.mid(10, 10)) != l[20].digitValue()
        || Modulo10(l.mid(21, 10)) != l[31].digitValue())
        throw erro();
    // The check digits of the groups are left out, and the free field is joined again after the
    // general digit, factor and value.
    const QString b = l.left(4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
    // The digits of the groups do not cover the factor and the value; a typing error there shows
    // only in the general digit.
    if (!CodigoBarrasValido(b)) throw erro();
    return b;
}

QString LocalPagamento(int banco) {
    if (banco == bcoBradesco) return QStringLiteral("Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso");
    return QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
}

}  // namespace orv
