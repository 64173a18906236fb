/*
 * Reads a bank's return file by a configurable column layout, tries to match its payment,
 * registration and rejection lines to instalments, and settles the marked payments. TLeitorLinhas
 * cuts the file into lines, TLeituraEmCurso turns detail lines into records, TLocalizador looks up
 * candidates in CtItRec and gives each record a status letter, and BaixaRetorno posts the entries
 * and updates the rows. TRetornoEmPassos keeps one reader and one locator alive between steps, so
 * the file position and the set of titles already paid carry over. An unreadable field ends the
 * reading with a message in Erro and keeps the earlier lines, while a bad layout or a refused
 * settlement throws EOrvalis.
 */
#include "finance/cobranca/RetornoBancario.h"

#include "finance/LancamentosUC.h"
#include "finance/cobranca/AdmCtReceb.h"
#include "finance/registros/Registros.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <cmath>
#include <deque>
#include <limits>

namespace orv::cobranca {

namespace {

// Reads lines from a device in chunks: CR, LF and CR LF each end one line.
class TLeitorLinhas {
public:
    explicit TLeitorLinhas(QIODevice& d) : m_d(d) {}
    // False at the end of the file; a last line without its end still counts. A line longer than
    // kMaximoLinha is cut there and Longa() says so: a file without line breaks is not held whole.
    bool Proxima(QByteArray& linha) {
        linha.clear();
        bool algo = false;
        for (;;) {
            // A line of exactly 2000 bytes still passes; the scan below stops at 2001 and this
            // test hands back the cut piece. The rest of that line stays in the buffer and would
            // come out as the next line, so the caller has to look at Longa() after each call.
            if (linha.size() > kMaximoLinha) {
                m_longa = true;
                return true;
            }
            if (m_pos >= m_buf.size()) {
                m_buf = m_d.read(1 << 16);
                m_pos = 0;
                // algo tells a last line without its end from nothing at all: "A" CR LF "B" gives
                // two lines, and the same text with a final CR LF gives two as well, with no empty
                // third.
                if (m_buf.isEmpty()) return algo;
            }
            // The LF is looked for only when the next line is asked for, because a CR can be the
            // last byte of one 65536-byte chunk and its LF the first of the next. Without the flag
            // such a pair would count as two line ends and shift the number of every later line.
            if (m_pularLF) {
                m_pularLF = false;
                if (m_buf[m_pos] == '\n') {
                    ++m_pos;
                    continue;
                }
            }
            const char* ini = m_buf.constData() + m_pos;
            const qsizetype resta = m_buf.size() - m_pos;
            qsizetype i = 0;
            while (i < resta && ini[i] != '\n' && ini[i] != '\r' && linha.size() + i <= kMaximoLinha) ++i;
            linha.append(ini, i);
            algo = true;
            // The chunk ran out in mid-line or the limit was passed: the next turn refills the
            // buffer or returns the cut line.
            if (i == resta || linha.size() > kMaximoLinha) {
                m_pos += i;
                continue;
            }
            m_pularLF = ini[i] == '\r';
            m_pos += i + 1;
            return true;
        }
    }

    bool Longa() const { return m_longa; }
    // Return records are 240 or 400 characters; a line far past that is no record of any bank.
    static constexpr qsizetype kMaximoLinha = 2000;

private:
    QIODevice& m_d;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_pularLF = false;   // a CR ended the last line: a LF right after it belongs to it
    bool m_longa = false;
};

// Thrown while a line is being read and caught in TLeituraEmCurso::Le, which hands Mensagem on as
// the reading's error.
struct EPara {
    QString Mensagem;
};

// Positions count from 1: pos 3, tam 2 of "ABCDEF" gives "CD". A line that ends inside the field
// gives a shorter piece and an unset position gives empty, so a caller that needs the whole field
// checks the length itself. Latin-1 turns each byte into one character, which keeps byte and
// character positions equal.
QString Campo(const QByteArray& linha, int pos, int tam) {
    if (pos <= 0 || tam <= 0 || pos - 1 >= linha.size()) return {};
    return QString::fromLatin1(linha.mid(pos - 1, tam));
}

// A whole number of cents; blank is 0. Anything else stops the reading.
qint64 Centavos(const QString& campo, int linha, const QString& nome) {
    const QString t = campo.trimmed();
    if (t.isEmpty()) return 0;
    // Fifteen digits fit in qint64 with room to spare; a wider field is refused even when its
    // first digits are zeros. The test against 127 below is needed because isDigit also accepts
    // digits of other scripts. "0000000012345" gives 12345, that is 123.45.
    bool ok = t.size() <= 15;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) ok = false;
    if (!ok) throw EPara{QStringLiteral("Linha %1: %2 inválido (\"%3\").").arg(linha).arg(nome, t)};
    return t.toLongLong();
}

// Takes day, month and year as 8 or 6 digits. Any other text, or an impossible day, gives an
// invalid date instead of an error, so a bad payment date holds back one title and not the whole
// file.
QDate DataRetorno(const QString& campo, const QDate& hoje) {
    const QString t = campo.trimmed();
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return {};
    if (t.size() == 8) return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (t.size() != 6) return {};
    // A two-digit year falls in the hundred years that start 50 years before today. With hoje in
    // 2024 the window is 1974 to 2073: "80" gives 1980, while "30" gives 1930 first, which is
    // below 1974 and becomes 2030.
    const int inicio = hoje.year() - 50;
    int ano = inicio - inicio % 100 + t.mid(4, 2).toInt();
    if (ano < inicio) ano += 100;
    return QDate(ano, t.mid(2, 2).toInt(), t.left(2).toInt());
}

// An instalment as it stands in the database when the lines are matched. It can change before the
// settlement, so BaixaRetorno tests the row again in its update.
struct TCandidata {
    int CodCli = 0;
    QString NomeCli, Documento, Duplicata, Inativa, DocGrupo, NossoNumero;
    int NPrest = 0;
    double ValPrest = 0, Acrescimo = 0, Desconto = 0, ValPagto = 0;
    QDate DataVenc, DataEmi, DataPagto;
    int Inadimplencia = 0;
    // Either a payment date or a positive paid value is enough to count as settled.
    bool Aberta() const { return !DataPagto.isValid() && ValPagto <= 0; }
    // The literal GRUPO does not count as being in a group; any other non-empty value does, and
    // Localiza then refuses to settle the instalment on its own.
    bool Agrupada() const { return !DocGrupo.isEmpty() && DocGrupo != QLatin1String("GRUPO"); }
    QString Chave() const { return QStringLiteral("%1|%2|%3").arg(CodCli).arg(Documento).arg(NPrest); }
};

// Candidates by own number or by duplicata, read in batches of bound values.
QHash<QString, QVector<TCandidata>> Candidatas(const QStringList& chaves, bool porNossoNumero, QSqlDatabase db) {
    QHash<QString, QVector<TCandidata>> r;
    const QString coluna = porNossoNumero ? QStringLiteral("c.NossoNumero") : QStringLiteral("c.Duplicata");
    // Batches bound the number of parameters in one statement. The keys must be distinct: one that
    // appeared in two batches would bring its rows twice, and Localiza would take the instalment
    // for an ambiguous one.
    constexpr int kLote = 200;
    for (int i = 0; i < chaves.size(); i += kLote) {
        const QStringList lote = chaves.mid(i, kLote);
        QStringList marcas;
        QVariantList valores;
        for (const QString& k : lote) {
            marcas << QStringLiteral("?");
            valores << k;
        }
        TLeituraSQL q(QStringLiteral("Select c.CodCli, b.NomeCli, c.Documento, c.NPrest, c.Duplicata, c.ValPrest, c.DataVenc,\n"
                                     "  a.DataEmi, c.Acrescimo, c.Desconto, c.ValPagto, c.DataPagto, c.Inativa,\n"
                                     "  Current_Date - c.DataVenc, c.DocGrupo, c.NossoNumero\n"
                                     // Left joins keep the instalments' index on the identifier as the
                                     // driving stream: with inner joins a shop of few customers made
                                     // the optimizer start from CLIENTES and read every instalment.
                                     "From CtItRec c\n"
                                     "Left Join CtReceb a On a.CodCli = c.CodCli And a.Documento = c.Documento\n"
                                     "Left Join Clientes b On b.CodCli = c.CodCli\n"
                                     "Where %1 in (%2)")
                          .arg(coluna, marcas.join(QStringLiteral(", "))),
                      valores, db);
        while (q.Proxima()) {
            TCandidata c;
            c.CodCli = q.Inteiro(0);
            c.NomeCli = q.Texto(1);
            c.Documento = q.Texto(2);
            c.NPrest = q.Inteiro(3);
            c.Duplicata = q.Texto(4);
            c.ValPrest = q.Real(5);
            c.DataVenc = q.Data(6);
            c.DataEmi = q.Data(7);
            c.Acrescimo = q.Real(8);
            c.Desconto = q.Real(9);
            c.ValPagto = q.Real(10);
            c.DataPagto = q.Data(11);
            c.Inativa = q.Texto(12);
            c.Inadimplencia = q.Inteiro(13);
            c.DocGrupo = q.Texto(14).trimmed();
            c.NossoNumero = q.Texto(15).trimmed();
            // The map is keyed by the text stored in the database, so a line finds its rows only
            // when its own key is written exactly the same way, zeros included.
            r[porNossoNumero ? c.NossoNumero : c.Duplicata] << c;
        }
    }
    return r;
}

// Replaces the face value read from the file in ValPrest by the instalment's own; ValBoleto keeps
// the file's. Payment date, paid value, discount, surcharge and status are left to the caller,
// since they differ from case to case.
void CopiaParcela(TTituloRetornoAdm& t, const TCandidata& c) {
    t.CodCli = c.CodCli;
    t.NomeCli = c.NomeCli;
    t.Documento = c.Documento;
    t.NPrest = c.NPrest;
    t.Duplicata = c.Duplicata;
    t.ValPrest = c.ValPrest;
    t.DataVenc = c.DataVenc;
    t.DataEmi = c.DataEmi;
    t.Inativa = c.Inativa;
    t.Inadimplencia = c.Inadimplencia;
}

}  // namespace

void ValidaLayoutRetorno(const TLayoutRetorno& l) {
    // Throws, so the first rule broken is the one reported and the later checks can rely on the
    // earlier ones.
    auto recusa = [&](const QString& ajuste) {
        throw EOrvalis(QStringLiteral("Layout de retorno da conta %1 inválido: %2").arg(l.CodConta).arg(ajuste));
    };
    const struct {
        int pos, tam;
        const char* nome;
    } exigidos[] = {{l.IdPos, l.IdTam, "RETIDPOS/RETIDTAM (identificador do registro)"},
                    {l.DocPos, l.DocTam, "RETDOCPOS/RETDOCTAM (identificação do título)"},
                    {l.PgtPos, l.PgtTam, "RETPGTPOS/RETPGTTAM (valor pago)"},
                    {l.DtPos, l.DtTam, "RETDTPOS/RETDTTAM (data de pagamento)"}};
    for (const auto& e : exigidos)
        if (e.pos <= 0 || e.tam <= 0) recusa(QStringLiteral("%1 deve ser maior que zero.").arg(QString::fromUtf8(e.nome)));
    // An increment says how many lines below the detail line a field sits. It cannot be negative
    // because TLeituraEmCurso drops the lines before the current one, and a negative one would
    // index ahead of the window.
    const struct {
        int v;
        const char* nome;
    } incrementos[] = {{l.PgtInc, "RETPGTINC"}, {l.DtInc, "RETDTINC"}, {l.VlrInc, "RETVLRINC"}, {l.OcInc, "RETOCINC"}};
    for (const auto& i : incrementos)
        if (i.v < 0) recusa(QStringLiteral("%1 não pode ser negativo.").arg(QString::fromUtf8(i.nome)));
    // A text longer than the field could not equal it on any line, and every file would be refused
    // as not matching the layout.
    if (l.IdConteudo.size() > l.IdTam) recusa(QStringLiteral("RETIDCONTEUDO é maior que RETIDTAM."));
    // Zero is allowed here, unlike in the four required fields: face value and occurrence are
    // optional, and CampoRel gives an empty text for them.
    if (l.VlrPos < 0 || l.VlrTam < 0 || l.OcPos < 0 || l.OcTam < 0)
        recusa(QStringLiteral("posições e tamanhos não podem ser negativos."));
    if ((l.OcPos <= 0 || l.OcTam <= 0) && !l.CodBaixa.trimmed().isEmpty())
        recusa(QStringLiteral("RETOCPOS/RETOCTAM (ocorrência) deve ser informado quando CODBAIXA está preenchido."));
}

TLayoutRetorno LeLayoutRetorno(int codConta, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select CodBco, RetIdTipo, RetIdPos, RetIdTam, RetIdConteudo, RetDocPos, RetDocTam,\n"
                                 "  RetPgtPos, RetPgtTam, RetPgtInc, RetDtPos, RetDtTam, RetDtInc, RetVlrPos, RetVlrTam, RetVlrInc,\n"
                                 "  RetOcPos, RetOcTam, RetOcInc, CodBaixa, CodRegistro, CodRejeicao\n"
                                 "From Contas Where CodConta = ?"),
                  {codConta}, db);
    if (!q.Proxima()) throw EOrvalis(QStringLiteral("Conta não encontrada!"));
    TLayoutRetorno l;
    l.CodConta = codConta;
    l.Banco = q.Inteiro(0);
    // An account with no identifier type set is matched by own number, the same as type 1.
    l.IdTipo = q.Nulo(1) ? 1 : q.Inteiro(1);
    l.IdPos = q.Inteiro(2);
    l.IdTam = q.Inteiro(3);
    // Kept with its blanks, because it is compared character for character with the raw field; the
    // occurrence codes are compared trimmed.
    l.IdConteudo = q.Texto(4);
    l.DocPos = q.Inteiro(5);
    l.DocTam = q.Inteiro(6);
    l.PgtPos = q.Inteiro(7);
    l.PgtTam = q.Inteiro(8);
    l.PgtInc = q.Inteiro(9);
    l.DtPos = q.Inteiro(10);
    l.DtTam = q.Inteiro(11);
    l.DtInc = q.Inteiro(12);
    l.VlrPos = q.Inteiro(13);
    l.VlrTam = q.Inteiro(14);
    l.VlrInc = q.Inteiro(15);
    l.OcPos = q.Inteiro(16);
    l.OcTam = q.Inteiro(17);
    l.OcInc = q.Inteiro(18);
    l.CodBaixa = q.Texto(19);
    l.CodRegistro = q.Texto(20).trimmed();
    l.CodRejeicao = q.Texto(21).trimmed();
    q.Fecha();
    if (l.Banco <= 0) throw EOrvalis(QStringLiteral("Conta sem banco!"));
    ValidaLayoutRetorno(l);
    return l;
}

namespace {

// The reading of one file, resumable: each call takes up to a number of detail lines and keeps the
// lines that later increments may still need.
class TLeituraEmCurso {
public:
    TLeituraEmCurso(QIODevice& arquivo, const TLayoutRetorno& l, const QDate& hoje) : m_l(l), m_hoje(hoje), m_leitor(arquivo) {
        // The layout may have been filled in by a caller without LeLayoutRetorno, and the window
        // below depends on increments that are not negative.
        ValidaLayoutRetorno(l);
        // An empty CodBaixa splits into one empty code. In a layout without an occurrence field
        // the occurrence is empty too, so every detail line then counts as a payment.
        for (const QString& c : l.CodBaixa.split(QLatin1Char(';'))) m_codigos << c.trimmed();
    }
    bool Concluida() const { return m_concluida; }

    // Appends up to `maximo` detail lines to `saida`; at the end of the file (or at a line it
    // cannot read) sets `erro` as the whole reading would and becomes Concluida.
    void Le(int maximo, QVector<TLinhaRetorno>& saida, QString& erro) {
        if (m_concluida) return;
        int lidas = 0;
        try {
            for (;; ++m_i) {
                // Only lines added to saida count towards the limit. The test comes after the
                // loop's ++m_i, so the next call resumes at the line after the last one delivered.
                // When the limit falls on the file's last detail line, the end is noticed only by
                // one more call, which adds nothing.
                if (lidas >= maximo) return;
                while (m_i - m_base >= static_cast<int>(m_janela.size()))
                    if (!LeUma()) break;
                if (m_i - m_base >= static_cast<int>(m_janela.size())) break;
                // Drop what no increment can reach any more.
                while (m_base < m_i) {
                    m_janela.pop_front();
                    ++m_base;
                }
                // This reference stays good while CampoRel reads further lines, because push_back
                // on a std::deque does not move its elements. A contiguous container could not be
                // put in its place without copying the line.
                const QByteArray& linha = m_janela.front();
                if (!linha.trimmed().isEmpty()) m_algumaLinha = true;
                // The text must equal the entire field. The length test matters when a line ends
                // before or inside the field: the shorter piece, or an empty one, could otherwise
                // equal IdConteudo.
                if (Campo(linha, m_l.IdPos, m_l.IdTam) != m_l.IdConteudo || linha.size() < m_l.IdPos - 1 + m_l.IdTam) continue;
                // Set before the occurrence is examined, so a file that has detail lines but only
                // occurrences of no interest ends with an empty list and no error.
                m_algumDetalhe = true;
                const int i = m_i;
                const QString oc = CampoRel(i, m_l.OcInc, m_l.OcPos, m_l.OcTam, QStringLiteral("ocorrência")).trimmed();
                TLinhaRetorno d;
                d.Linha = i;
                d.Ocorrencia = oc;
                // Payment codes are tried first: a code that is also set as registration or
                // rejection counts as a payment.
                if (m_codigos.contains(oc)) d.Tipo = TTipoRetorno::Baixa;
                else if (!m_l.CodRegistro.isEmpty() && oc == m_l.CodRegistro) d.Tipo = TTipoRetorno::Registro;
                else if (!m_l.CodRejeicao.isEmpty() && oc == m_l.CodRejeicao) d.Tipo = TTipoRetorno::Rejeicao;
                else continue;
                d.Ident = CampoRel(i, 0, m_l.DocPos, m_l.DocTam, QStringLiteral("identificação do título")).trimmed();
                // Registrations and rejections carry no payment: their paid field is not read.
                if (d.Tipo == TTipoRetorno::Baixa)
                    d.PagoCentavos = Centavos(CampoRel(i, m_l.PgtInc, m_l.PgtPos, m_l.PgtTam, QStringLiteral("valor pago")),
                                              i + m_l.PgtInc, QStringLiteral("valor pago"));
                d.Data = DataRetorno(CampoRel(i, m_l.DtInc, m_l.DtPos, m_l.DtTam, QStringLiteral("data de pagamento")), m_hoje);
                // Without a position for this field the text is empty and the value 0, which
                // Localiza reads as no face value given.
                d.ValorCentavos = Centavos(CampoRel(i, m_l.VlrInc, m_l.VlrPos, m_l.VlrTam, QStringLiteral("valor do título")),
                                           i + m_l.VlrInc, QStringLiteral("valor do título"));
                // Bradesco's own number has 11 digits and its check digit may be 'P': a field that
                // holds the digit too (71-82 of its 400 record, 12 wide) or ends in 'P' carries it at
                // its end, and the instalment keeps the number without it.
                if (m_l.IdTipo == 1 && m_l.Banco == 237 && d.Ident.size() > 1 &&
                    (m_l.DocTam == 12 || d.Ident.endsWith(QLatin1Char('P'), Qt::CaseInsensitive))) {
                    // A field "12345678901P" becomes "12345678901". An 11-character field that
                    // ends in a digit stays as it is, since that digit belongs to the number.
                    const QChar dv = d.Ident.back();
                    if (dv.toUpper() == QLatin1Char('P') || (dv.isDigit() && dv.unicode() < 128)) d.Ident.chop(1);
                }
                // Whatever the field's width (20 positions in a 240 segment): digits only, read as a
                // whole number when it is matched.
                if (m_l.IdTipo == 1 && !d.Ident.isEmpty()) {
                    for (QChar c : d.Ident)
                        if (!c.isDigit() || c.unicode() > 127)
                            throw EPara{QStringLiteral("Linha %1: nosso número inválido (\"%2\").").arg(i).arg(d.Ident)};
                }
                saida << d;
                ++lidas;
            }
        } catch (const EPara& e) {
            // The lines already in saida stay there and are still matched; the reading does not go
            // on past the faulty line.
            erro = e.Mensagem;
            m_concluida = true;
            return;
        }
        m_concluida = true;
        // Blank lines alone count as an empty file. Lines with text but no detail line point to a
        // wrong file or bank, so the message names the account.
        if (!m_algumaLinha) erro = QStringLiteral("Arquivo de retorno vazio!");
        else if (!m_algumDetalhe)
            erro = QStringLiteral("Nenhuma linha do arquivo corresponde ao layout de retorno da conta %1. "
                                  "Verifique o arquivo e o banco escolhido.")
                       .arg(m_l.CodConta);
    }

private:
    bool LeUma() {
        QByteArray b;
        if (m_fim || !m_leitor.Proxima(b)) {
            m_fim = true;
            return false;
        }
        if (m_leitor.Longa())
            throw EPara{QStringLiteral("Arquivo de retorno inválido: a linha %1 tem mais de %2 caracteres, e um registro de retorno tem "
                                       "240 ou 400. O arquivo não tem quebras de linha ou não é um arquivo de retorno do banco.")
                            .arg(FormataFloat(QStringLiteral("###,###,##0"), m_base + static_cast<double>(m_janela.size())),
                                 FormataFloat(QStringLiteral("###,###,##0"), double(TLeitorLinhas::kMaximoLinha)))};
        if (m_primeira) {
            m_primeira = false;
            // A UTF-8 byte order mark would push every field of the first line three positions to
            // the right.
            if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
        }
        m_janela.push_back(std::move(b));
        return true;
    }
    // i is the line being read, which is the front of the window by then, and inc is not negative,
    // so the index cannot fall below zero. Lines are loaded only as far as the target; a target
    // past the end of the file stops the reading.
    const QByteArray& LinhaRel(int i, int inc, const QString& nome) {
        const int alvo = i + inc;
        while (alvo - m_base >= static_cast<int>(m_janela.size()))
            if (!LeUma())
                throw EPara{QStringLiteral("Linha %1: o campo %2 está além do fim do arquivo (linha %3).").arg(i).arg(nome).arg(alvo)};
        return m_janela[alvo - m_base];
    }
    // An unset field gives empty, but a line too short for a set one stops the reading. A cut
    // amount would still look like a number: "0000000012345" without its last two digits would be
    // read as 1.23 instead of 123.45.
    QString CampoRel(int i, int inc, int pos, int tam, const QString& nome) {
        if (pos <= 0 || tam <= 0) return {};
        const QByteArray& b = LinhaRel(i, inc, nome);
        if (b.size() < pos - 1 + tam)
            throw EPara{QStringLiteral("Linha %1: linha curta para o campo %2 (posição %3, tamanho %4).")
                            .arg(i + inc)
                            .arg(nome)
                            .arg(pos)
                            .arg(tam)};
        return Campo(b, pos, tam);
    }

    const TLayoutRetorno m_l;
    const QDate m_hoje;
    QStringList m_codigos;
    TLeitorLinhas m_leitor;
    std::deque<QByteArray> m_janela;   // lines from m_base on, as many as the increments need
    int m_base = 1;
    int m_i = 1;                       // the next line to look at
    bool m_fim = false, m_primeira = true, m_concluida = false;
    bool m_algumaLinha = false, m_algumDetalhe = false;
};

}  // namespace

TLeituraRetorno LeLinhasRetorno(QIODevice& arquivo, const TLayoutRetorno& l, const QDate& hoje) {
    TLeituraEmCurso leitura(arquivo, l, hoje);
    TLeituraRetorno r;
    // One call with no practical limit reads to the end. When Erro is set, Linhas still holds what
    // came before the faulty line.
    leitura.Le(std::numeric_limits<int>::max(), r.Linhas, r.Erro);
    return r;
}

// Brings the file's number to the width in which issued numbers are stored, because the lookup
// compares text. For bank 341 "00000000000001234567" loses its zeros and is padded to "01234567".
// A number longer than the width is not cut, so it cannot pass for a shorter one.
QString PreencheNossoNumero(int banco, const QString& numero) {
    QString t = numero.trimmed();
    while (t.size() > 1 && t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    const int largura = (banco == 756 || banco == 1) ? 7 : banco == 341 ? 8 : 10;
    return t.rightJustified(largura, QLatin1Char('0'));
}

namespace {

// Matches lines to instalments; kept across the steps of one file, so that a title paid twice in
// it is settled once wherever its lines fall.
struct TLocalizador {
    // A reference: the layout has to outlive the locator.
    const TLayoutRetorno& l;
    QSqlDatabase db;
    QSet<QString> pagasNoArquivo;
    void Localiza(const QVector<TLinhaRetorno>& linhas, TResultadoRetorno& r);
};

void TLocalizador::Localiza(const QVector<TLinhaRetorno>& linhas, TResultadoRetorno& r) {
    const bool porNosso = l.IdTipo == 1;
    // A key wider than its column cannot be any instalment's (and would not bind).
    const int largura = porNosso ? 15 : 12;
    QStringList chaves;
    QSet<QString> vistas;
    QVector<QString> chaveDaLinha;
    for (const TLinhaRetorno& d : linhas) {
        const QString k = d.Ident.isEmpty() ? QString() : porNosso ? PreencheNossoNumero(l.Banco, d.Ident) : d.Ident;
        chaveDaLinha << k;
        // A key that is empty or too wide is not looked up; its line then finds no candidate and
        // ends as not located.
        if (!k.isEmpty() && k.size() <= largura && !vistas.contains(k)) {
            vistas.insert(k);
            chaves << k;
        }
    }
    const QHash<QString, QVector<TCandidata>> cand = Candidatas(chaves, porNosso, db);

    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaRetorno& d = linhas[i];
        TTituloRetornoAdm t;
        t.Linha = d.Linha;
        t.Documento = chaveDaLinha[i].isEmpty() ? d.Ident : chaveDaLinha[i];
        t.ValPrest = t.ValBoleto = d.ValorCentavos / 100.0;
        const QVector<TCandidata> todas = chaveDaLinha[i].isEmpty() ? QVector<TCandidata>() : cand.value(chaveDaLinha[i]);
        // By the duplicata only an instalment inside the value window is taken, and only when no
        // other instalment carries the same label, settled or not: a label that two customers'
        // documents share says nothing about which of them paid.
        QVector<TCandidata> achadas;
        for (const TCandidata& c : todas) {
            if (!porNosso) {
                const double v = d.ValorCentavos / 100.0;
                const double liq = c.ValPrest + c.Acrescimo - c.Desconto;
                // For a face value of 100.00 the instalment's net or face value must lie from
                // 99.99 to 100.02; the 1e-9 absorbs the rounding of doubles at both edges.
                auto dentro = [&](double x) { return x >= v - 0.01 - 1e-9 && x <= v + 0.02 + 1e-9; };
                if (!dentro(liq) && !dentro(c.ValPrest)) continue;
            }
            achadas << c;
        }
        // Counted over all candidates, before the value window. Two instalments with the same key
        // are ambiguous even when only one has the right value, and this holds for the own number
        // too.
        const bool ambiguo = todas.size() > 1;
        const TCandidata* escolhida = !ambiguo && achadas.size() == 1 ? &achadas[0] : nullptr;

        // Registrations and rejections go to Registros and are not settled. Status L here says
        // only that the instalment was found; whether it is open or grouped is not looked at.
        if (d.Tipo != TTipoRetorno::Baixa) {
            t.Ocorrencia = d.Tipo == TTipoRetorno::Registro ? QStringLiteral("REGISTRADO") : QStringLiteral("REJEITADO");
            t.DataPagto = d.Data;
            if (escolhida) {
                CopiaParcela(t, *escolhida);
                t.Acrescimo = escolhida->Acrescimo;
                t.Desconto = escolhida->Desconto;
                t.Status = QLatin1Char('L');
                t.Marcado = true;
            } else {
                t.Status = QLatin1Char('N');
            }
            r.Registros << t;
            continue;
        }

        t.ValPagto = d.PagoCentavos / 100.0;
        if (!escolhida) {
            t.Status = QLatin1Char('N');
            t.Motivo = ambiguo ? QStringLiteral("Mais de uma parcela com esta identificação (ambíguo): baixe pela lista de títulos")
                               : QStringLiteral("Não localizado");
        } else if (escolhida->Agrupada()) {
            CopiaParcela(t, *escolhida);
            t.Status = QLatin1Char('N');
            // Tested before the open state, so a grouped instalment gets this reason even when it
            // is already settled.
            t.Motivo = QStringLiteral("Parcela agrupada: baixe pelo grupo");
        } else if (!escolhida->Aberta() || pagasNoArquivo.contains(escolhida->Chave())) {
            CopiaParcela(t, *escolhida);
            t.Status = QLatin1Char('B');
            // A settled instalment shows the payment stored in the database; a repeated one shows
            // the date and value of its own line.
            if (!escolhida->Aberta()) {
                t.DataPagto = escolhida->DataPagto;
                t.ValPagto = escolhida->ValPagto;
                t.Desconto = escolhida->Desconto;
                t.Acrescimo = escolhida->Acrescimo;
                t.Motivo = QStringLiteral("Já está baixado");
            } else {
                t.DataPagto = d.Data;
                t.Motivo = QStringLiteral("Pagamento repetido no arquivo");
            }
        } else {
            CopiaParcela(t, *escolhida);
            t.DataPagto = d.Data;
            // Lines refused here are not entered in pagasNoArquivo, so a later valid line for the
            // same instalment can still settle it.
            if (d.PagoCentavos <= 0) {
                t.Status = QLatin1Char('R');
                t.Motivo = QStringLiteral("Valor pago inválido na linha %1").arg(d.Linha);
            } else if (!d.Data.isValid()) {
                t.Status = QLatin1Char('R');
                t.Motivo = QStringLiteral("Data de pagamento inválida na linha %1").arg(d.Linha);
            } else {
                t.Status = QLatin1Char('L');
                pagasNoArquivo.insert(escolhida->Chave());
                // The difference from the face value becomes surcharge or discount: 100.00 paid
                // with 102.50 gives a surcharge of 2.50, with 97.00 a discount of 3.00. The
                // instalment's stored surcharge and discount are not copied, and BaixaRetorno
                // writes these figures over them.
                const double dif = Arredonda(t.ValPagto - escolhida->ValPrest, 4);
                if (dif > 0) t.Acrescimo = dif;
                if (dif < 0) t.Desconto = -dif;
                // Matched by the own number alone, the line's own figures must agree with the
                // instalment: its face value (what the bank registered) is the instalment's, and the
                // paid value departs from the face value only by the line's interest and discount.
                // Without a face value, the paid value must be the open value itself. Anything else
                // (a misread identifier, a partial payment) waits for the user's confirmation.
                if (porNosso) {
                    const double aberto = Arredonda(escolhida->ValPrest + escolhida->Acrescimo - escolhida->Desconto, 4);
                    auto igual = [](double a, double b) { return std::abs(a - b) < 0.005; };
                    // With a face value of 100.00 on an instalment of 100.00, a payment of 103.00
                    // raises no difference and carries a surcharge of 3.00. Without a face value
                    // in the file the 103.00 itself is compared, and the title waits for
                    // confirmation.
                    const double referencia = d.ValorCentavos > 0 ? d.ValorCentavos / 100.0 : t.ValPagto;
                    if (!igual(referencia, aberto) && !igual(referencia, escolhida->ValPrest)) {
                        t.Diferenca = true;
                        t.Motivo = QStringLiteral("Diferença de valor: pago %1, em aberto %2")
                                       .arg(FormataFloat(QStringLiteral("###,###,##0.00"), t.ValPagto),
                                            FormataFloat(QStringLiteral("###,###,##0.00"), aberto));
                    }
                }
            }
        }
        r.Titulos << t;
    }
}

}  // namespace

TResultadoRetorno LocalizaRetorno(const TLeituraRetorno& lidas, const TLayoutRetorno& l, const QDate&, QSqlDatabase db) {
    TResultadoRetorno r;
    r.Erro = lidas.Erro;
    // A new locator for each call, so a title paid twice is noticed only when both lines are in
    // the same lidas.
    TLocalizador loc{l, db, {}};
    loc.Localiza(lidas.Linhas, r);
    return r;
}

struct TRetornoEmPassos::TDados {
    TDados(const QString& caminho, const TLayoutRetorno& layout, const QDate& hoje, QSqlDatabase db)
        : l(layout), arquivo(caminho), loc{l, db, {}} {
        // A file that does not open is not thrown: leitura stays null and the first Passo delivers
        // the message. An invalid layout, by contrast, throws from the reader's constructor below.
        if (!arquivo.open(QIODevice::ReadOnly)) {
            erroAbertura = QStringLiteral("Não foi possível abrir o arquivo %1").arg(caminho);
            return;
        }
        leitura = std::make_unique<TLeituraEmCurso>(arquivo, l, hoje);
    }
    // The order of the members matters. loc refers to l and leitura reads through arquivo, so both
    // targets are built earlier and destroyed later than what uses them.
    const TLayoutRetorno l;
    QFile arquivo;
    TLocalizador loc;
    QString erroAbertura;
    std::unique_ptr<TLeituraEmCurso> leitura;
};

TRetornoEmPassos::TRetornoEmPassos(const QString& caminho, const TLayoutRetorno& l, const QDate& hoje, QSqlDatabase db)
    : d(std::make_unique<TDados>(caminho, l, hoje, db)) {}

// Defined here because the unique_ptr needs the complete TDados to destroy it, and TDados is
// defined only in this file.
TRetornoEmPassos::~TRetornoEmPassos() = default;

// Also true from the start when the file did not open. The message comes only through Passo, so
// Passo has to be called at least once whatever this returns.
bool TRetornoEmPassos::Concluido() const { return !d->leitura || d->leitura->Concluida(); }

// Adds to r, so the caller passes the same r to each step. The step that returns false may still
// have added titles or set Erro. An opening error is delivered once and then cleared.
bool TRetornoEmPassos::Passo(int linhas, TResultadoRetorno& r) {
    if (!d->leitura) {
        if (!d->erroAbertura.isEmpty()) r.Erro = d->erroAbertura;
        d->erroAbertura.clear();
        return false;
    }
    if (d->leitura->Concluida()) return false;
    QVector<TLinhaRetorno> lidas;
    // At least 1, because with a limit of zero Le would return before reading anything and the
    // steps would never end.
    d->leitura->Le(qMax(1, linhas), lidas, r.Erro);
    d->loc.Localiza(lidas, r);
    return !d->leitura->Concluida();
}

TResultadoRetorno ProcessaRetorno(const QString& caminho, const TLayoutRetorno& l, const QDate& hoje, QSqlDatabase db) {
    TResultadoRetorno r;
    TRetornoEmPassos passos(caminho, l, hoje, db);
    // With this limit the first step reads and matches the entire file, or only delivers the
    // opening error, and returns false.
    while (passos.Passo(std::numeric_limits<int>::max(), r)) {
    }
    return r;
}

QString HistoricoBaixaRetorno(const TTituloRetornoAdm& t) {
    return QStringLiteral("BAIXA RETORNO BANCARIO.-CLI: %1 - DOC: %2").arg(t.NomeCli.left(10), t.Documento);
}

// Settles what Localiza left with status L, with one cost unit entry for each instalment. All rows
// are checked before the first write, so one unfit row refuses the whole selection.
void BaixaRetorno(const QVector<TTituloRetornoAdm>& marcadas, int codUC, int codConta, QSqlDatabase db) {
    if (marcadas.isEmpty()) throw EOrvalis(QStringLiteral("Não foi selecionado nenhum documento para baixa!"));
    // Cost unit 0 is accepted, while account 0 is not.
    if (codUC < 0 || codConta == 0) throw EOrvalis(QStringLiteral("Unidade de custo e conta devem ser informados!"));
    QSet<QString> vistas;
    for (const TTituloRetornoAdm& t : marcadas) {
        // The same key as TCandidata::Chave: an instalment marked twice is refused here, before it
        // could be posted twice.
        const QString k = QStringLiteral("%1|%2|%3").arg(t.CodCli).arg(t.Documento).arg(t.NPrest);
        if (t.Status != QLatin1Char('L') || !t.DataPagto.isValid() || t.ValPagto <= 0 || vistas.contains(k))
            throw EOrvalis(QStringLiteral("A linha %1 do retorno não pode ser baixada.").arg(t.Linha));
        // Diferenca is set in Localiza when the line's figures do not agree with the instalment;
        // such a row passes only once Confirmada is set.
        if (t.Diferenca && !t.Confirmada)
            throw EOrvalis(QStringLiteral("A linha %1 do retorno tem diferença de valor não confirmada.").arg(t.Linha));
        vistas.insert(k);
    }
    RepeteEmConflito(db, [&] {
        // Built inside the lambda, so a run of the lambda starts with its own lancador and carries
        // no state from an earlier one.
        financeiro::TLancadorUC lancador(db);
        lancador.Reserva({codUC});
        for (const TTituloRetornoAdm& t : marcadas) {
            // The entry comes first because the instalment stores its CodLanc, which ties the
            // settled row to the posting. The entry is dated with the bank's payment date, not
            // today's.
            const int codLanc = lancador.Lanca({codUC, t.DataPagto, codConta, HistoricoBaixaRetorno(t), t.ValPagto});
            // The condition repeats the face value seen at matching and adds kCondAberta, so a row
            // that was settled or had its value changed since then is not touched.
            QSqlQuery u = ExecutaSQL(
                QStringLiteral("Update CtItRec set Desconto = ?, Acrescimo = ?, ValPagto = ?, DataPagto = ?, CodUC = ?, CodLanc = ?\n"
                               "Where CodCli = ? And Documento = ? And NPrest = ? And ValPrest = ? And ") +
                    kCondAberta,
                {t.Desconto, t.Acrescimo, t.ValPagto, t.DataPagto, codUC, codLanc, t.CodCli, t.Documento, t.NPrest,
                 t.ValPrest},
                db);
            // No row affected means the instalment changed after the file was matched. The
            // exception leaves the lambda before Conclui and names the instalment for the user.
            if (u.numRowsAffected() != 1)
                throw EOrvalis(financeiro::MsgParcelaAlterada(financeiro::NomeParcela(t.Duplicata, t.Documento, t.NPrest)));
            GravaAuditoria(UsuarioAtual, kModuloAdm,
                           QStringLiteral("Baixa Ret Banco: Cliente %1\rDocumento: %2\rParcela: %3")
                               .arg(t.CodCli)
                               .arg(t.Documento)
                               .arg(t.NPrest),
                           db);
        }
        // Reached only when every marked row was updated and audited.
        lancador.Conclui();
    });
}

}  // namespace orv::cobranca
