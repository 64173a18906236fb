/*
 * Builds bank remittance files for boleto titles as fixed-width text, in records of 240 or 400
 * columns closed by CR LF. GeraRemessa picks the layout. Its two generators fill one TRegistro per
 * record, through helpers that branch on the bank number, and append the closed record to a byte
 * array. Positions are 1-based and inclusive; fields may be written in any order within a record,
 * but records must be appended in file order because their sequence numbers come from a running
 * counter. Data that does not fit throws EOrvalis and a layout mistake throws std::logic_error, so
 * the caller receives a whole file or nothing.
 */
#include "platform/Cnab.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace orv {

namespace {

// ---- writing --------------------------------------------------------------------------------------

// A fixed-width record filled field by field. Every position must be written exactly once: a
// layout with a gap or an overlap is a programming fault and stops before any file exists.
class TRegistro {
public:
    explicit TRegistro(int largura) : m_dados(largura, ' '), m_usado(largura, false) {}

    // Text field: runs of blanks collapse to one, accents go, letters become upper case and
    // whatever is still outside printable ASCII turns into a blank. That leaves one byte per
    // character, which the column positions depend on.
    void A(int de, int ate, const QString& texto) {
        QString t = RemoveAcentos(texto.simplified()).toUpper();
        for (QChar& c : t)
            if (c.unicode() < 32 || c.unicode() > 126) c = QLatin1Char(' ');
        // Text that is too long is cut on the right without an error, unlike numbers, which are
        // refused. "DUP-0012345/01" in the ten positions 63-72 becomes "DUP-001234"; shorter text
        // is padded with blanks.
        Grava(de, ate, t.left(ate - de + 1).leftJustified(ate - de + 1, QLatin1Char(' ')).toLatin1());
    }
    void Brancos(int de, int ate) { A(de, ate, QString()); }
    void Zeros(int de, int ate) { N(de, ate, 0); }
    // Digits of a text (a document, a code); blanks around dropped, surplus leading zeros dropped.
    void N(int de, int ate, const QString& digitos, const QString& nome) {
        // Blank text passes the digit test and ends up as a field of zeros. A mask character or an
        // inner blank is refused rather than skipped, so callers strip punctuation first where
        // they expect it.
        QString s = digitos.trimmed();
        for (QChar c : s)
            if (c.unicode() < '0' || c.unicode() > '9')
                throw EOrvalis(QStringLiteral("%1 deve conter apenas números: %2").arg(nome, digitos));
        // Zeros are dropped only while the text is still too wide. The account "0095279" in five
        // positions loses two and becomes "95279", whereas "0123456" shrinks to "123456", still
        // does not fit and is refused on the next line.
        const int w = ate - de + 1;
        while (s.size() > w && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
        if (s.size() > w) throw EOrvalis(QStringLiteral("%1 não cabe no arquivo de remessa (%2 dígitos): %3").arg(nome).arg(w).arg(digitos));
        Grava(de, ate, s.rightJustified(w, QLatin1Char('0')).toLatin1());
    }
    // Counters, codes and bank numbers come through this overload. A negative value is refused
    // because its sign would take up a digit position.
    void N(int de, int ate, qint64 v) {
        const QString s = QString::number(v);
        if (v < 0 || s.size() > ate - de + 1) throw EOrvalis(QStringLiteral("Número não cabe no arquivo de remessa: %1").arg(v));
        Grava(de, ate, s.rightJustified(ate - de + 1, QLatin1Char('0')).toLatin1());
    }
    // An amount with `casas` implied decimals.
    void V(int de, int ate, double valor, int casas = 2) {
        // The amount is scaled to an integer so that no decimal separator is written: 10.5 with
        // two decimals in positions 86-100 gives 1050, stored as "000000000001050". With casas =
        // 4, a rate of 2.5 becomes 25000.
        double f = 1;
        for (int i = 0; i < casas; ++i) f *= 10;
        // Rounding happens twice on purpose: Arredonda settles the decimals, and qRound64 removes
        // the binary residue left by the multiplication, which a plain cast could turn into one
        // cent less.
        const qint64 c = qRound64(Arredonda(valor, casas) * f);
        if (c < 0 || QString::number(c).size() > ate - de + 1)
            throw EOrvalis(QStringLiteral("Valor não cabe no arquivo de remessa: %1").arg(FormataFloat(QStringLiteral("###,###,###,##0.00"), valor)));
        Grava(de, ate, QString::number(c).rightJustified(ate - de + 1, QLatin1Char('0')).toLatin1());
    }
    // DDMMAAAA or DDMMAA by the width; a null date is zeros.
    void D(int de, int ate, const QDate& d) {
        // Width 8 selects the four-digit year and any other width the two-digit one, so a date
        // field must be declared with 8 or 6 positions.
        const int w = ate - de + 1;
        if (!d.isValid()) Zeros(de, ate);
        else A(de, ate, d.toString(w == 8 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")));
    }
    // Closes the record. A position nobody wrote counts as a layout error even though it already
    // holds a blank, so intentional blanks must be written with Brancos. The result is two bytes
    // longer than the record, for CR LF.
    QByteArray Fecha() const {
        for (int i = 0; i < m_usado.size(); ++i)
            if (!m_usado[i]) throw std::logic_error("CNAB record position left unwritten: " + std::to_string(i + 1));
        return m_dados + "\r\n";
    }

private:
    // The single way into the buffer for the typed writers above. The bounds and the exact length
    // are checked before any flag or byte is touched, then the 1-based field is moved to 0-based
    // indexes: field 18-18 is index 17.
    void Grava(int de, int ate, const QByteArray& b) {
        if (de < 1 || ate > m_dados.size() || de > ate || b.size() != ate - de + 1)
            throw std::logic_error("CNAB field out of the record: " + std::to_string(de));
        for (int i = de - 1; i < ate; ++i) {
            if (m_usado[i]) throw std::logic_error("CNAB fields overlap at " + std::to_string(i + 1));
            m_usado[i] = true;
        }
        m_dados.replace(de - 1, b.size(), b);
    }
    QByteArray m_dados;
    // One flag per position, kept apart from m_dados because a blank byte there cannot tell an
    // untouched position from one deliberately written as blank.
    QVector<bool> m_usado;
};

// Keeps the digits and drops the rest, so a CEP typed as "12345-678" becomes "12345678". Callers
// that must not lose letters have to check for them beforehand.
QString Digitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}
// Decides by length alone: an unmasked CPF has 11 characters and a CNPJ 14, so more than 11 means
// a company. An empty document counts as a person.
bool Juridica(const QString& doc) { return CNPJSemMascara(doc).size() > 11; }

// A CPF or CNPJ for a registration field, which every layout written here declares numeric: the
// digits of a numeric one, as always. A CNPJ with letters cannot go there without losing them, so
// the file is refused with the layout named.
QString InscricaoNumerica(const QString& doc, const QString& quem, int banco, TLayoutCnab layout) {
    // The letter test has to come before Digitos, which would drop the letters silently and leave
    // a shorter, different number in the file.
    if (std::any_of(doc.cbegin(), doc.cend(), [](QChar ch) { return ch.isLetter(); }))
        throw EOrvalis(QStringLiteral("O CNPJ %1 %2 tem letras, e o layout CNAB %3 do banco %4 só aceita números nesse campo: "
                                      "o arquivo de remessa não foi gerado!")
                           .arg(CNPJComMascara(CNPJSemMascara(doc)), quem,
                                layout == TLayoutCnab::c240 ? QStringLiteral("240") : QStringLiteral("400"))
                           .arg(banco, 3, 10, QLatin1Char('0')));
    return Digitos(doc);
}
QString InscricaoCedente(const TContaBoleto& c, TLayoutCnab layout) {
    return InscricaoNumerica(c.CNPJCPF, QStringLiteral("do cedente"), c.Banco, layout);
}

// The payer's CPF or CNPJ: a registration with zeros in its place would name nobody.
QString InscricaoSacado(const TTituloBoleto& t, int banco, TLayoutCnab layout) {
    const QString doc = InscricaoNumerica(t.CNPJCPFSacado, QStringLiteral("do pagador %1").arg(t.NomeSacado.trimmed()), banco, layout);
    // An empty document passes this test too, since zero zeros equal a size of zero. One
    // comparison therefore refuses both a missing registration and one made up of zeros.
    if (doc.count(QLatin1Char('0')) == doc.size())
        throw EOrvalis(QStringLiteral("Pagador %1 sem CPF/CNPJ: o título não pode ir no arquivo de remessa!").arg(t.NomeSacado));
    return doc;
}

// Without its own start date, interest runs from the due date. The result is still null when the
// title has neither, and D then writes zeros.
QDate DataJuros(const TTituloBoleto& t) { return t.DataJuros.isValid() ? t.DataJuros : t.Vencimento; }

// Turns the monthly percentage into money per day on a 30-day month: 1000.00 at 3 percent gives
// 1000 × 3 / 30 / 100 = 1.00. Small titles can round to nothing: 10.00 at 1 percent is 0.0033 a
// day, so 0.00.
double JurosDiarios(const TTituloBoleto& t) { return Arredonda(t.Valor * t.JurosMensal / 30.0 / 100.0, 2); }

// Being noreturn, it can end a default case without a value to return. It shares its text with
// MensagemLayoutIndisponivel, so both give the user the same wording.
[[noreturn]] void NaoDisponivel(TLayoutCnab l, int banco) { throw EOrvalis(MensagemLayoutIndisponivel(banco, l)); }

void ExigeTitulos(const TRemessa& r) {
    if (r.Titulos.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum título para o arquivo de remessa!"));
}

QString NomeBanco(int banco) {
    switch (banco) {
    case bcoBancoDoBrasil: return QStringLiteral("BANCO DO BRASIL S.A.");
    case bcoSantander: return QStringLiteral("BANCO SANTANDER");
    case bcoCaixa: return QStringLiteral("CAIXA ECONOMICA FEDERAL");
    case bcoBradesco: return QStringLiteral("BRADESCO");
    case bcoItau: return QStringLiteral("BANCO ITAU SA");
    case bcoSicoob: return QStringLiteral("SICOOB");
    default: return QString();
    }
}

// ---- CNAB 240 -------------------------------------------------------------------------------------

struct TVersoes240 { int arquivo, lote; };

// Layout versions for the file header (164-166) and the batch header (14-16). This is also the
// gate of the 240 layout: a bank without a case here is refused before any record is built, so the
// list has to agree with RemessaDisponivel.
TVersoes240 Versoes240(int banco) {
    switch (banco) {
    case bcoBancoDoBrasil: return {83, 42};
    case bcoCaixa: return {101, 60};
    case bcoBradesco: return {84, 42};
    case bcoSantander: return {40, 30};
    case bcoSicoob: return {81, 40};
    case bcoItau: return {40, 30};
    default: NaoDisponivel(TLayoutCnab::c240, banco);
    }
    // Not reached, since each case returns and the default throws.
    return {};
}

// The agreement block of the file header (33-52) and of the batch header (34-53), and for Caixa
// the account positions that carry the beneficiary code instead.
void Convenio240(TRegistro& r, int ini, const TContaBoleto& c) {
    // Whatever the bank, a case must cover exactly the twenty positions from ini to ini + 19; one
    // less and Fecha throws, one more and it overlaps the account block. For Banco do Brasil that
    // is 9 + 4 + 2 + 3 + 2.
    switch (c.Banco) {
    case bcoBancoDoBrasil:
        r.N(ini, ini + 8, c.CodigoCedente, QStringLiteral("Convênio"));
        r.A(ini + 9, ini + 12, QStringLiteral("0014"));
        r.N(ini + 13, ini + 14, c.Carteira, QStringLiteral("Carteira"));
        r.N(ini + 15, ini + 17, c.Variacao.trimmed().isEmpty() ? QStringLiteral("0") : c.Variacao, QStringLiteral("Variação da carteira"));
        r.Brancos(ini + 18, ini + 19);
        break;
    case bcoCaixa: r.Zeros(ini, ini + 19); break;
    case bcoBradesco: r.N(ini, ini + 19, c.CodigoTransmissao, QStringLiteral("Código da empresa")); break;
    case bcoSantander: r.A(ini, ini + 19, c.CodigoTransmissao); break;
    default: r.Brancos(ini, ini + 19); break;
    }
}

// Agency, account and their digits from `ini` (file header 53, batch header 54, segments 18).
void ContaCorrente240(TRegistro& r, int ini, const TContaBoleto& c) {
    // Both branches fill twenty positions, which is what lets segment P continue at 38 after a
    // block started at 18. There, Itaú has its agency in 19-22, its account in 31-35 and the DAC
    // in 37.
    if (c.Banco == bcoItau) {
        // Itaú: agency of four digits after a zero, the account of five after seven zeros, its DAC last.
        r.Zeros(ini, ini);
        r.N(ini + 1, ini + 4, c.Agencia, QStringLiteral("Agência"));
        r.Brancos(ini + 5, ini + 5);
        r.Zeros(ini + 6, ini + 12);
        r.N(ini + 13, ini + 17, c.Conta, QStringLiteral("Conta"));
        r.Brancos(ini + 18, ini + 18);
        r.A(ini + 19, ini + 19, c.DigConta);
        return;
    }
    r.N(ini, ini + 4, c.Agencia, QStringLiteral("Agência"));
    r.A(ini + 5, ini + 5, c.DigAgencia);
    // Caixa is keyed by beneficiary code, not by account: six digits of code and seven zeros take
    // the thirteen positions where the other banks put a twelve-digit account and its digit.
    if (c.Banco == bcoCaixa) {
        r.N(ini + 6, ini + 11, c.CodigoCedente, QStringLiteral("Código do cedente"));
        r.Zeros(ini + 12, ini + 18);
    } else {
        r.N(ini + 6, ini + 17, c.Conta, QStringLiteral("Conta"));
        r.A(ini + 18, ini + 18, c.DigConta);
    }
    r.Brancos(ini + 19, ini + 19);
}

// The first eight positions of each 240 record. The batch is 0 in the file header, 1 in the single
// batch and 9999 in the file trailer; the type is 0 file header, 1 batch header, 3 detail, 5 batch
// trailer, 9 file trailer.
void Inicio240(TRegistro& r, int banco, int lote, int tipo) {
    r.N(1, 3, banco);
    r.N(4, 7, lote);
    r.N(8, 8, tipo);
}

// seq numbers the segments, not the titles: P, Q and an optional R of the same title take
// consecutive numbers, and the count runs on through the whole batch.
void Segmento240(TRegistro& r, const TRemessa& rem, int seq, char seg, int movimento) {
    Inicio240(r, rem.Conta.Banco, 1, 3);
    r.N(9, 13, seq);
    r.A(14, 14, QString(QLatin1Char(seg)));
    r.Brancos(15, 15);
    r.N(16, 17, movimento);
}

// Positions 18-57 of segment P: the account and the own number as each bank packs them.
void ContaNossoNumeroP(TRegistro& r, const TContaBoleto& c, const TTituloBoleto& t) {
    // NossoNumeroBoleto pads the number to the bank's width and refuses a longer one, so the text
    // fields below receive a number of known width instead of cutting it. Each case must then fill
    // 18-57 completely.
    const TNossoNumero nn = NossoNumeroBoleto(c, t);
    switch (c.Banco) {
    case bcoCaixa:
        r.N(18, 22, c.Agencia, QStringLiteral("Agência"));
        r.A(23, 23, c.DigAgencia);
        r.N(24, 29, c.CodigoCedente, QStringLiteral("Código do cedente"));
        r.Zeros(30, 40);
        r.A(41, 57, nn.Numero);
        break;
    // The account and its digit are written twice, in 23-32 and again in 33-42, with nine digits
    // for the account each time. ContaCorrente240 cannot be used here because its columns differ.
    case bcoSantander:
        r.N(18, 21, c.Agencia, QStringLiteral("Agência"));
        r.A(22, 22, c.DigAgencia);
        r.N(23, 31, c.Conta, QStringLiteral("Conta"));
        r.A(32, 32, c.DigConta);
        r.N(33, 41, c.Conta, QStringLiteral("Conta"));
        r.A(42, 42, c.DigConta);
        r.Brancos(43, 44);
        r.A(45, 57, nn.Numero + nn.Digito);
        break;
    case bcoBradesco:
        ContaCorrente240(r, 18, c);
        r.N(38, 40, c.Carteira, QStringLiteral("Carteira"));
        r.Zeros(41, 45);
        r.A(46, 56, nn.Numero);
        r.A(57, 57, nn.Digito);
        break;
    case bcoItau:
        ContaCorrente240(r, 18, c);
        r.N(38, 40, c.Carteira, QStringLiteral("Carteira"));
        r.A(41, 48, nn.Numero);
        r.A(49, 49, nn.Digito);
        r.Brancos(50, 57);
        break;
    case bcoSicoob:
        ContaCorrente240(r, 18, c);
        // Written as a number so that surplus leading zeros can go: "00000317720" with digit "5"
        // makes twelve characters and is stored in ten as "0003177205". A number with more than
        // ten significant digits is refused rather than cut.
        r.N(38, 47, nn.Numero + nn.Digito, QStringLiteral("Nosso Número"));
        r.A(48, 49, QStringLiteral("01"));
        r.N(50, 51, c.Variacao.trimmed().isEmpty() ? QStringLiteral("01") : c.Variacao, QStringLiteral("Modalidade"));
        r.A(52, 52, QStringLiteral("4"));
        r.Brancos(53, 57);
        break;
    default:  // Banco do Brasil: the own number left-aligned, its digit only for short agreements
        ContaCorrente240(r, 18, c);
        r.A(38, 57, nn.Numero + nn.Digito);
        break;
    }
}

}  // namespace

// Emits file header, batch header, the segments of each title, batch trailer and file trailer, in
// that order. The bank is checked first and the empty list next, so an unsupported bank is
// reported even when there are no titles.
QByteArray GeraRemessa240(const TRemessa& rem) {
    const TContaBoleto& c = rem.Conta;
    const TVersoes240 ver = Versoes240(c.Banco);
    ExigeTitulos(rem);
    // The clock is read once, so the file header and the batch header carry the same day even if
    // midnight passes while the file is being built.
    const QDateTime quando = rem.Geracao.isValid() ? rem.Geracao : QDateTime::currentDateTime();
    const int tipoInscricao = Juridica(c.CNPJCPF) ? 2 : 1;
    QByteArray out;

    TRegistro h(240);
    Inicio240(h, c.Banco, 0, 0);
    h.Brancos(9, 17);
    h.N(18, 18, tipoInscricao);
    h.N(19, 32, InscricaoCedente(c, TLayoutCnab::c240), QStringLiteral("CNPJ/CPF do cedente"));
    Convenio240(h, 33, c);
    ContaCorrente240(h, 53, c);
    h.A(73, 102, c.Nome);
    h.A(103, 132, NomeBanco(c.Banco));
    h.Brancos(133, 142);
    h.N(143, 143, 1);
    h.D(144, 151, quando.date());
    h.A(152, 157, quando.time().toString(QStringLiteral("HHmmss")));
    // Six positions here against eight in the batch header, so the file header sets the limit: a
    // remittance number above 999999 is refused.
    h.N(158, 163, rem.Numero);
    h.N(164, 166, ver.arquivo);
    h.Zeros(167, 171);
    h.Brancos(172, 240);
    out += h.Fecha();

    TRegistro l(240);
    Inicio240(l, c.Banco, 1, 1);
    l.A(9, 9, QStringLiteral("R"));
    l.N(10, 11, 1);
    if (c.Banco == bcoCaixa) l.Zeros(12, 13);
    else l.Brancos(12, 13);
    l.N(14, 16, ver.lote);
    l.Brancos(17, 17);
    l.N(18, 18, tipoInscricao);
    l.N(19, 33, InscricaoCedente(c, TLayoutCnab::c240), QStringLiteral("CNPJ/CPF do cedente"));
    Convenio240(l, 34, c);
    ContaCorrente240(l, 54, c);
    l.A(74, 103, c.Nome);
    l.Brancos(104, 183);
    l.N(184, 191, rem.Numero);
    l.D(192, 199, quando.date());
    l.Zeros(200, 207);
    l.Brancos(208, 240);
    out += l.Fecha();

    int seq = 0;
    for (const TTituloBoleto& t : rem.Titulos) {
        const bool multa = t.Multa > 0;
        TRegistro p(240);
        Segmento240(p, rem, ++seq, 'P', t.Ocorrencia);
        ContaNossoNumeroP(p, c, t);
        p.N(58, 58, 1);
        p.N(59, 59, 1);
        p.A(60, 60, QStringLiteral("1"));
        p.N(61, 61, c.BancoEmite ? 1 : 2);
        p.A(62, 62, c.BancoEmite ? QStringLiteral("1") : QStringLiteral("2"));
        if (c.Banco == bcoItau) {
            // Itaú keeps ten positions for the document number.
            p.A(63, 72, t.NumeroDocumento);
            p.Brancos(73, 77);
        } else {
            p.A(63, 77, t.NumeroDocumento);
        }
        p.D(78, 85, t.Vencimento);
        p.V(86, 100, t.Valor);
        p.Zeros(101, 105);
        p.A(106, 106, QStringLiteral("0"));
        p.N(107, 108, 2);  // DM
        p.A(109, 109, t.Aceite ? QStringLiteral("A") : QStringLiteral("N"));
        p.D(110, 117, t.Emissao);
        // A monthly rate when there is one; "exempt" rather than a zero rate, which banks refuse.
        if (t.JurosMensal > 0) {
            p.N(118, 118, 2);
            p.D(119, 126, DataJuros(t));
            // The rate itself goes in, with two implied decimals, and not an amount: 2 percent a
            // month is stored as 200 with zeros in front. The 400 layout sends money per day
            // instead, except for Sicoob.
            p.V(127, 141, t.JurosMensal);
        } else {
            p.N(118, 118, 3);
            p.Zeros(119, 141);
        }
        p.N(142, 142, 0);
        p.Zeros(143, 195);
        p.A(196, 220, t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero);
        // The code and the days go together: 1 with the number of days, or 3 with zero days. Two
        // positions hold the days, so 100 or more is refused.
        p.N(221, 221, t.DiasProtesto > 0 ? 1 : 3);
        p.N(222, 223, t.DiasProtesto > 0 ? t.DiasProtesto : 0);
        p.N(224, 224, 2);
        p.Brancos(225, 227);
        p.N(228, 229, 9);
        p.Zeros(230, 239);
        p.Brancos(240, 240);
        out += p.Fecha();

        TRegistro q(240);
        Segmento240(q, rem, ++seq, 'Q', t.Ocorrencia);
        // A refusal here comes after segment P was already appended, which does no harm: out is
        // local and disappears with the exception.
        const QString doc = InscricaoSacado(t, c.Banco, TLayoutCnab::c240);
        q.N(18, 18, (t.SacadoJuridico || doc.size() > 11) ? 2 : 1);
        q.N(19, 33, doc, QStringLiteral("CNPJ/CPF do sacado"));
        q.A(34, 73, t.NomeSacado);
        q.A(74, 113, t.Logradouro);
        q.A(114, 128, t.Bairro);
        // Padding to eight digits keeps the split below aligned: "12345-678" gives 12345 and 678,
        // and an empty CEP gives zeros in both fields.
        const QString cep = Digitos(t.CEP).rightJustified(8, QLatin1Char('0'));
        q.N(129, 133, cep.left(5), QStringLiteral("CEP"));
        q.N(134, 136, cep.mid(5, 3), QStringLiteral("CEP"));
        q.A(137, 151, t.Cidade);
        q.A(152, 153, t.UF);
        q.N(154, 154, 0);
        q.Zeros(155, 169);
        q.Brancos(170, 209);
        q.Zeros(210, 212);
        q.Brancos(213, 240);
        out += q.Fecha();

        // Segment R exists only for titles with a fine, so a title takes two or three records.
        // That is why the trailers count from seq and not from the number of titles.
        if (multa) {
            TRegistro r(240);
            Segmento240(r, rem, ++seq, 'R', t.Ocorrencia);
            r.Zeros(18, 65);
            r.A(66, 66, QStringLiteral("2"));
            // The fine applies from the day after the due date: due on 31 January, it starts on 1
            // February. Without a due date the field is zeros.
            r.D(67, 74, t.Vencimento.isValid() ? t.Vencimento.addDays(1) : QDate());
            r.V(75, 89, t.Multa);
            r.Brancos(90, 199);
            r.Zeros(200, 215);
            r.Brancos(216, 216);
            r.Zeros(217, 228);
            r.Brancos(229, 230);
            r.N(231, 231, 0);
            r.Brancos(232, 240);
            out += r.Fecha();
        }
    }

    TRegistro tl(240);
    Inicio240(tl, c.Banco, 1, 5);
    tl.Brancos(9, 17);
    // Adds the batch header and this trailer to the segments. One title with a fine has seq = 3,
    // so the batch holds 5 records.
    tl.N(18, 23, seq + 2);
    tl.Zeros(24, 115);
    tl.Brancos(116, 240);
    out += tl.Fecha();

    TRegistro ta(240);
    Inicio240(ta, c.Banco, 9999, 9);
    ta.Brancos(9, 17);
    ta.N(18, 23, 1);
    // Counts the whole file: the segments, two batch records and two file records. With seq = 3
    // that makes 7.
    ta.N(24, 29, seq + 4);
    ta.Zeros(30, 35);
    ta.Brancos(36, 240);
    out += ta.Fecha();
    return out;
}

// ---- CNAB 400 -------------------------------------------------------------------------------------

namespace {

// Fills 219-234 only. The name that follows is left to each bank because its width differs: 40
// positions for Bradesco, Santander and Sicoob, 37 for Banco do Brasil and 30 for Itaú.
void Sacado400(TRegistro& r, int banco, const TTituloBoleto& t) {
    const QString doc = InscricaoSacado(t, banco, TLayoutCnab::c400);
    r.N(219, 220, (t.SacadoJuridico || doc.size() > 11) ? 2 : 1);
    r.N(221, 234, doc, QStringLiteral("CNPJ/CPF do sacado"));
}

// 148-218: species, acceptance, issue date, instructions, interest and the zeroed discount block.
void Valores400(TRegistro& r, const TTituloBoleto& t) {
    r.N(148, 149, 1);  // DM
    r.A(150, 150, t.Aceite ? QStringLiteral("A") : QStringLiteral("N"));
    r.D(151, 156, t.Emissao);
    r.Zeros(157, 160);
    // Money per day, not a percentage: 1000.00 at 3 percent a month is stored as 100, that is
    // 1.00. With no interest the field is zeros.
    r.V(161, 173, JurosDiarios(t));
    r.Zeros(174, 218);
}

// Address block shared by Itaú, BB and (with a split CEP) Santander: 275-351.
void Endereco400(TRegistro& r, const TTituloBoleto& t, bool cepDividido) {
    r.A(275, 314, t.Logradouro);
    r.A(315, 326, t.Bairro);
    const QString cep = Digitos(t.CEP).rightJustified(8, QLatin1Char('0'));
    if (cepDividido) {
        r.N(327, 331, cep.left(5), QStringLiteral("CEP"));
        r.N(332, 334, cep.mid(5, 3), QStringLiteral("CEP"));
    } else {
        r.N(327, 334, cep, QStringLiteral("CEP"));
    }
    r.A(335, 349, t.Cidade);
    r.A(350, 351, t.UF);
}

QString SeuNumero(const TTituloBoleto& t) { return t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero; }

// Type and registration of the beneficiary in 2-17. Bradesco's record does not use it and has
// zeros there.
void Empresa400(TRegistro& r, const TContaBoleto& c) {
    r.N(2, 3, Juridica(c.CNPJCPF) ? 2 : 1);
    r.N(4, 17, InscricaoCedente(c, TLayoutCnab::c400), QStringLiteral("CNPJ/CPF do cedente"));
}

// One record per title. Each case must fill 1-394 exactly, and the sequence in 395-400 is written
// once for all of them after the switch. When a bank's layout changes, its fields must still join
// without gaps, or Fecha throws.
QByteArray Detalhe400(const TContaBoleto& c, const TTituloBoleto& t, int seq) {
    const TNossoNumero nn = NossoNumeroBoleto(c, t);
    TRegistro r(400);
    switch (c.Banco) {
    case bcoBradesco:
        r.A(1, 1, QStringLiteral("1"));
        r.Zeros(2, 20);
        r.A(21, 21, QStringLiteral("0"));
        r.N(22, 24, c.Carteira, QStringLiteral("Carteira"));
        r.N(25, 29, c.Agencia, QStringLiteral("Agência"));
        r.N(30, 36, c.Conta, QStringLiteral("Conta"));
        r.A(37, 37, c.DigConta);
        r.A(38, 62, SeuNumero(t));
        r.Zeros(63, 65);
        r.N(66, 66, t.Multa > 0 ? 2 : 0);
        // Four positions with two decimals: a fine of 2 percent is stored as "0200", and 100
        // percent or more does not fit and is refused.
        r.V(67, 70, t.Multa);
        r.A(71, 81, nn.Numero);
        r.A(82, 82, nn.Digito);
        r.Zeros(83, 92);
        r.N(93, 93, c.BancoEmite ? 1 : 2);
        r.A(94, 94, QStringLiteral("N"));
        r.Brancos(95, 108);
        r.N(109, 110, t.Ocorrencia);
        r.A(111, 120, t.NumeroDocumento);
        r.D(121, 126, t.Vencimento);
        r.V(127, 139, t.Valor);
        r.Zeros(140, 147);
        Valores400(r, t);
        Sacado400(r, c.Banco, t);
        r.A(235, 274, t.NomeSacado);
        r.A(275, 314, t.Logradouro);
        r.Brancos(315, 326);
        {
            // The extra braces end the life of cep before the next case label; C++ does not allow
            // a switch to jump over an initialised variable into its scope.
            const QString cep = Digitos(t.CEP).rightJustified(8, QLatin1Char('0'));
            r.N(327, 331, cep.left(5), QStringLiteral("CEP"));
            r.N(332, 334, cep.mid(5, 3), QStringLiteral("CEP"));
        }
        r.Brancos(335, 394);
        break;
    case bcoItau:
        r.A(1, 1, QStringLiteral("1"));
        Empresa400(r, c);
        r.N(18, 21, c.Agencia, QStringLiteral("Agência"));
        r.Zeros(22, 23);
        r.N(24, 28, c.Conta, QStringLiteral("Conta"));
        r.A(29, 29, c.DigConta);
        r.Brancos(30, 33);
        r.Zeros(34, 37);
        r.A(38, 62, SeuNumero(t));
        r.A(63, 70, nn.Numero);
        r.Zeros(71, 83);
        r.N(84, 86, c.Carteira, QStringLiteral("Carteira"));
        r.Brancos(87, 107);
        r.A(108, 108, QStringLiteral("I"));
        r.N(109, 110, t.Ocorrencia);
        r.A(111, 120, t.NumeroDocumento);
        r.D(121, 126, t.Vencimento);
        r.V(127, 139, t.Valor);
        r.N(140, 142, bcoItau);
        r.Zeros(143, 147);
        Valores400(r, t);
        Sacado400(r, c.Banco, t);
        r.A(235, 264, t.NomeSacado);
        r.Brancos(265, 274);
        Endereco400(r, t, false);
        r.Brancos(352, 385);
        // The start date goes in only together with an interest rate; otherwise the six positions
        // are zeros, even if the title has a date.
        r.D(386, 391, t.JurosMensal > 0 ? DataJuros(t) : QDate());
        r.N(392, 393, t.DiasProtesto);
        r.Brancos(394, 394);
        break;
    case bcoBancoDoBrasil:
        // Checked by length because N would accept a shorter agreement and pad it with zeros in
        // 32-38, naming a different one. Leading zeros that were typed count towards the seven.
        if (c.CodigoCedente.trimmed().size() != 7)
            throw EOrvalis(QStringLiteral("O arquivo CNAB 400 do Banco do Brasil exige convênio de 7 dígitos!"));
        r.A(1, 1, QStringLiteral("7"));
        Empresa400(r, c);
        r.N(18, 21, c.Agencia, QStringLiteral("Agência"));
        r.A(22, 22, c.DigAgencia);
        r.N(23, 30, c.Conta, QStringLiteral("Conta"));
        r.A(31, 31, c.DigConta);
        r.N(32, 38, c.CodigoCedente, QStringLiteral("Convênio"));
        r.A(39, 63, SeuNumero(t));
        r.A(64, 80, nn.Numero);
        r.Zeros(81, 84);
        r.Brancos(85, 91);
        r.N(92, 94, c.Variacao.trimmed().isEmpty() ? QStringLiteral("0") : c.Variacao, QStringLiteral("Variação da carteira"));
        r.Zeros(95, 101);
        r.Brancos(102, 106);
        r.N(107, 108, c.Carteira, QStringLiteral("Carteira"));
        r.N(109, 110, t.Ocorrencia);
        r.A(111, 120, t.NumeroDocumento);
        r.D(121, 126, t.Vencimento);
        r.V(127, 139, t.Valor);
        // The enum value is the bank number itself, so 1 is padded to "001" in these three
        // positions.
        r.N(140, 142, bcoBancoDoBrasil);
        r.Zeros(143, 146);
        r.Brancos(147, 147);
        Valores400(r, t);
        Sacado400(r, c.Banco, t);
        r.A(235, 271, t.NomeSacado);
        r.Brancos(272, 274);
        Endereco400(r, t, false);
        r.Brancos(352, 391);
        r.N(392, 393, t.DiasProtesto);
        r.Brancos(394, 394);
        break;
    case bcoSantander: {
        // Remittances of 400 columns carry seven digits of the own number and its digit.
        const QString curto = nn.Numero.right(7);
        // Makes sure the seven digits kept in curto lose nothing. Of twelve digits, "000001234567"
        // passes and leaves "1234567", while "000012345678" starts with "00001" and is refused.
        if (nn.Numero.left(5) != QStringLiteral("00000"))
            throw EOrvalis(QStringLiteral("Tamanho Máximo do Nosso Número é: 7"));
        r.A(1, 1, QStringLiteral("1"));
        Empresa400(r, c);
        r.N(18, 21, c.Agencia, QStringLiteral("Agência"));
        r.N(22, 29, c.Conta, QStringLiteral("Conta"));
        r.N(30, 37, c.Conta, QStringLiteral("Conta"));
        r.A(38, 62, SeuNumero(t));
        r.A(63, 70, curto + nn.Digito);
        r.Zeros(71, 76);
        r.Brancos(77, 77);
        r.N(78, 78, t.Multa > 0 ? 4 : 0);
        r.V(79, 82, t.Multa);
        r.Zeros(83, 97);
        r.Brancos(98, 101);
        r.D(102, 107, t.Multa > 0 && t.Vencimento.isValid() ? t.Vencimento.addDays(1) : QDate());
        {
            // Wallets 101, 102 and 201 become the codes 5, 4 and 3; any other wallet, an empty one
            // included, becomes 1 without an error.
            const QString cart = c.Carteira.trimmed();
            r.A(108, 108, cart == QLatin1String("101") ? QStringLiteral("5")
                          : cart == QLatin1String("102") ? QStringLiteral("4")
                          : cart == QLatin1String("201") ? QStringLiteral("3") : QStringLiteral("1"));
        }
        r.N(109, 110, t.Ocorrencia);
        r.A(111, 120, SeuNumero(t));
        r.D(121, 126, t.Vencimento);
        r.V(127, 139, t.Valor);
        r.N(140, 142, bcoSantander);
        r.Zeros(143, 147);
        Valores400(r, t);
        Sacado400(r, c.Banco, t);
        r.A(235, 274, t.NomeSacado);
        Endereco400(r, t, true);
        r.Brancos(352, 391);
        r.N(392, 393, t.DiasProtesto);
        r.Brancos(394, 394);
        break;
    }
    case bcoSicoob:
        r.A(1, 1, QStringLiteral("1"));
        Empresa400(r, c);
        r.N(18, 21, c.Agencia, QStringLiteral("Cooperativa"));
        r.A(22, 22, c.DigAgencia);
        r.N(23, 30, c.Conta, QStringLiteral("Conta"));
        r.A(31, 31, c.DigConta);
        r.Zeros(32, 37);
        r.A(38, 62, SeuNumero(t));
        r.N(63, 73, nn.Numero, QStringLiteral("Nosso Número"));
        r.A(74, 74, nn.Digito);
        r.A(75, 76, QStringLiteral("01"));
        r.Zeros(77, 78);
        r.Brancos(79, 85);
        r.Zeros(86, 89);
        r.Zeros(90, 101);
        r.Brancos(102, 105);
        r.N(106, 106, c.BancoEmite ? 1 : 2);
        r.N(107, 108, c.Variacao.trimmed().isEmpty() ? QStringLiteral("01") : c.Variacao, QStringLiteral("Modalidade"));
        r.N(109, 110, t.Ocorrencia);
        r.A(111, 120, t.NumeroDocumento);
        r.D(121, 126, t.Vencimento);
        r.V(127, 139, t.Valor);
        r.N(140, 142, bcoSicoob);
        r.N(143, 146, c.Agencia, QStringLiteral("Cooperativa"));
        r.A(147, 147, c.DigAgencia);
        // Sicoob writes 148-218 itself instead of calling Valores400, because its acceptance is 1
        // or 0 instead of A or N and its interest and fine are rates.
        r.N(148, 149, 1);  // DM
        r.A(150, 150, t.Aceite ? QStringLiteral("1") : QStringLiteral("0"));
        r.D(151, 156, t.Emissao);
        r.Zeros(157, 160);
        // Rates, not amounts: percent a month with four decimals.
        r.V(161, 166, t.JurosMensal, 4);
        // Six positions with four decimals: 2 percent is stored as "020000", and the highest rate
        // that fits is 99.9999.
        r.V(167, 172, t.Multa, 4);
        r.A(173, 173, c.BancoEmite ? QStringLiteral("1") : QStringLiteral("2"));
        r.Zeros(174, 192);
        r.A(193, 193, QStringLiteral("9"));
        r.Zeros(194, 218);
        Sacado400(r, c.Banco, t);
        r.A(235, 274, t.NomeSacado);
        r.A(275, 311, t.Logradouro);
        r.A(312, 326, t.Bairro);
        r.N(327, 334, Digitos(t.CEP).rightJustified(8, QLatin1Char('0')), QStringLiteral("CEP"));
        r.A(335, 349, t.Cidade);
        r.A(350, 351, t.UF);
        r.Brancos(352, 391);
        r.N(392, 393, t.DiasProtesto);
        r.Brancos(394, 394);
        break;
    default:
        // GeraRemessa400 has already refused banks without this layout, so this catches a bank
        // added to RemessaDisponivel but not given a case here.
        NaoDisponivel(TLayoutCnab::c400, c.Banco);
    }
    r.N(395, 400, seq);
    return r.Fecha();
}

}  // namespace

QByteArray GeraRemessa400(const TRemessa& rem) {
    const TContaBoleto& c = rem.Conta;
    // Has to come before the header, whose default cases would otherwise accept a bank such as
    // Caixa and write a header for it.
    if (!RemessaDisponivel(c.Banco, TLayoutCnab::c400)) NaoDisponivel(TLayoutCnab::c400, c.Banco);
    ExigeTitulos(rem);
    const QDate hoje = rem.Geracao.isValid() ? rem.Geracao.date() : QDate::currentDate();
    QByteArray out;

    TRegistro h(400);
    h.A(1, 9, QStringLiteral("01REMESSA"));
    h.A(10, 26, QStringLiteral("01COBRANCA"));
    switch (c.Banco) {
    case bcoBradesco:
        h.N(27, 46, c.CodigoTransmissao, QStringLiteral("Código da empresa"));
        break;
    case bcoItau:
        h.N(27, 30, c.Agencia, QStringLiteral("Agência"));
        h.Zeros(31, 32);
        h.N(33, 37, c.Conta, QStringLiteral("Conta"));
        h.A(38, 38, c.DigConta);
        h.Brancos(39, 46);
        break;
    case bcoBancoDoBrasil:
        h.N(27, 30, c.Agencia, QStringLiteral("Agência"));
        h.A(31, 31, c.DigAgencia);
        h.N(32, 39, c.Conta, QStringLiteral("Conta"));
        h.A(40, 40, c.DigConta);
        h.Zeros(41, 46);
        break;
    case bcoSicoob:
        // The client code as the cooperative gives it, its digit included.
        h.N(27, 30, c.Agencia, QStringLiteral("Cooperativa"));
        h.Brancos(31, 31);
        h.N(32, 40, c.CodigoCedente, QStringLiteral("Código do cliente"));
        h.Brancos(41, 46);
        break;
    // Of the banks that pass the check at the top, only Santander gets here. As in the other
    // cases, 27-46 must be filled completely.
    default:
        h.N(27, 46, c.CodigoTransmissao, QStringLiteral("Código de transmissão"));
        break;
    }
    h.A(47, 76, c.Nome);
    if (c.Banco == bcoBancoDoBrasil) {
        h.A(77, 94, QStringLiteral("001BANCODOBRASIL"));
    } else if (c.Banco == bcoSicoob) {
        h.A(77, 94, QStringLiteral("756BANCOOBCED"));
    } else {
        h.N(77, 79, c.Banco);
        h.A(80, 94, NomeBanco(c.Banco));
    }
    h.D(95, 100, hoje);
    // Each case completes 101-394. The remittance number has seven positions where it is sent, for
    // Bradesco, Sicoob and Banco do Brasil; Santander and Itaú get no number in this header.
    switch (c.Banco) {
    case bcoBradesco:
        h.Brancos(101, 108);
        h.A(109, 110, QStringLiteral("MX"));
        h.N(111, 117, rem.Numero);
        h.Brancos(118, 394);
        break;
    case bcoSicoob:
        h.N(101, 107, rem.Numero);
        h.Brancos(108, 394);
        break;
    case bcoBancoDoBrasil:
        h.N(101, 107, rem.Numero);
        h.Brancos(108, 129);
        h.N(130, 136, c.CodigoCedente, QStringLiteral("Convênio"));
        h.Brancos(137, 394);
        break;
    case bcoSantander:
        h.Zeros(101, 116);
        h.Brancos(117, 394);
        break;
    default:
        h.Brancos(101, 394);
        break;
    }
    h.N(395, 400, 1);
    out += h.Fecha();

    // The header is record 1, so the first title becomes 2 through ++seq and the trailer takes seq
    // + 1. A file with one title is numbered 1, 2, 3.
    int seq = 1;
    double total = 0;
    for (const TTituloBoleto& t : rem.Titulos) {
        out += Detalhe400(c, t, ++seq);
        // Each value is rounded before it is added, just as V rounds it in the detail record, so
        // the total matches the sum of the amounts written. Only Santander's trailer sends it.
        total += Arredonda(t.Valor, 2);
    }

    TRegistro tr(400);
    tr.A(1, 1, QStringLiteral("9"));
    if (c.Banco == bcoSantander) {
        // Titles plus header and trailer: three titles give 5, the same number the trailer carries
        // as its own sequence.
        tr.N(2, 7, rem.Titulos.size() + 2);
        tr.V(8, 20, total);
        tr.Zeros(21, 394);
    } else {
        tr.Brancos(2, 394);
    }
    tr.N(395, 400, seq + 1);
    out += tr.Fecha();
    return out;
}

// The list of what can be generated, used by GeraRemessa400 as its gate. A new bank needs a case
// here and also in Versoes240 or Detalhe400, depending on the layout; Caixa has the 240 layout
// only.
bool RemessaDisponivel(int banco, TLayoutCnab layout) {
    switch (banco) {
    case bcoBancoDoBrasil:
    case bcoBradesco:
    case bcoItau:
    case bcoSantander:
    case bcoSicoob: return true;
    case bcoCaixa: return layout == TLayoutCnab::c240;
    default: return false;
    }
}

QString MensagemLayoutIndisponivel(int banco, TLayoutCnab layout) {
    return QStringLiteral("Layout CNAB %1 não disponível para o banco %2!")
        .arg(layout == TLayoutCnab::c240 ? QStringLiteral("240") : QStringLiteral("400"))
        .arg(banco, 3, 10, QLatin1Char('0'));
}

// Anything other than c400 goes to the 240 generator. Both check the bank and the title list
// themselves, so calling either one directly gives the same refusals.
QByteArray GeraRemessa(const TRemessa& remessa, TLayoutCnab layout) {
    return layout == TLayoutCnab::c400 ? GeraRemessa400(remessa) : GeraRemessa240(remessa);
}

}  // namespace orv
