/*
 * Turns marked receivable instalments into bank boletos and writes the files that carry them to
 * the bank. LeContaCobranca loads the account and company data that the other steps take as input.
 * EmiteBoletos numbers each instalment, builds its bar code and returns the issued boletos, which
 * GeraPdfBoletos prints and GravaRemessa registers in a remittance together with pending
 * write-offs. VerificaRemessa belongs before the issue, since it tries the remittance without
 * writing anything. GravaArquivoBoletos is a separate route that marks instalments and exports
 * them in a fixed-column file. Database updates repeat the "still open" condition and count rows,
 * because the marked list may be stale.
 */
#include "finance/cobranca/EmissaoBoletos.h"

#include "finance/registros/Registros.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "platform/CodigoBarras.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <memory>

namespace orv::cobranca {

namespace {

// Module key of the ValoresPadrao rows that hold the remittance counters. ProximoNumeroRemessa and
// GravaRemessa must use the same key, or the proposed number would start again at 1.
const QString kModuloValores = QStringLiteral("AdmCtReceb");

// Each account has its own counter row: account 7 counts under "NumeroRemessa7".
QString CampoContador(int codConta) { return QStringLiteral("NumeroRemessa%1").arg(codConta); }

// Gives the label by which a changed instalment is reported to the user, in the returned lists and
// in the error of GravaRemessa.
QString Nome(const TLinhaAdm& l) { return financeiro::NomeParcela(l.Duplicata, l.Documento, l.NPrest); }

// Carries two addresses of one payer. End to Cep is the address printed on the boleto and sent in
// the remittance; the fields ending in Cli, with CodUF, hold the main address whatever the
// collection address says.
struct TSacado {
    QString NomeCli, CNPJCli, CPFCli;
    QString End, NumEnd, Bairro, Cidade, UF, Cep;
    QString EndCli, NumEndCli, BairroCli, CepCli, CidadeCli, CodUF;   // main address, for the boleto file
    double TxBoleto = 0;
};

// Reads one payer and throws when the code has no row, which stops the batch of the caller. The
// left join keeps a customer whose city code matches nothing; the main city is then blank.
TSacado LeSacado(int codCli, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select c.NomeCli, c.CNPJCli, c.CPFCli, c.EndCli, c.NumEndCli, c.BairroCli, d.DescCidade,\n"
                                 "  c.CodUF, c.CepCli, c.TxBoleto, c.Cob_EndCli, c.Cob_NumEndCli, c.Cob_BairroCli,\n"
                                 "  c.Cob_CidadeCli, c.Cob_CodUF, c.Cob_CepCli\n"
                                 "From Clientes c Left Join Cidades d On d.CodCidade = c.CodCidade\n"
                                 "Where c.CodCli = ?"),
                  {codCli}, db);
    if (!q.Proxima()) throw EOrvalis(QStringLiteral("Cliente %1 não encontrado!").arg(codCli));
    TSacado s;
    s.NomeCli = q.Texto(0).trimmed();
    s.CNPJCli = q.Texto(1).trimmed();
    s.CPFCli = q.Texto(2).trimmed();
    s.EndCli = q.Texto(3).trimmed();
    s.NumEndCli = q.Texto(4).trimmed();
    s.BairroCli = q.Texto(5).trimmed();
    s.CidadeCli = q.Texto(6).trimmed();
    s.CodUF = q.Texto(7).trimmed();
    s.CepCli = q.Texto(8).trimmed();
    s.TxBoleto = q.Real(9);
    // The collection street alone decides, and the address is taken as a whole. With Cob_EndCli
    // filled and Cob_CepCli blank, Cep stays blank and is not completed from the main address, so
    // parts of two addresses never mix.
    if (!q.Texto(10).trimmed().isEmpty()) {
        s.End = q.Texto(10).trimmed();
        s.NumEnd = q.Texto(11).trimmed();
        s.Bairro = q.Texto(12).trimmed();
        s.Cidade = q.Texto(13).trimmed();
        s.UF = q.Texto(14).trimmed();
        s.Cep = q.Texto(15).trimmed();
    } else {
        s.End = s.EndCli;
        s.NumEnd = s.NumEndCli;
        s.Bairro = s.BairroCli;
        s.Cidade = s.CidadeCli;
        s.UF = s.CodUF;
        s.Cep = s.CepCli;
    }
    q.Fecha();
    return s;
}

// Builds the bank title both for a new boleto and for a write-off, so the two describe an
// instalment in the same way. The caller chooses the number in nosso, and GravaRemessa changes
// Ocorrencia afterwards for write-offs.
TTituloBoleto MontaTitulo(const TContaCobranca& c, const TLinhaAdm& l, const TSacado& s, const QString& nosso) {
    TTituloBoleto t;
    t.Vencimento = l.DataVenc;
    t.Emissao = l.DataEmi;
    t.NumeroDocumento = l.Duplicata;
    t.SeuNumero = l.Duplicata;
    t.Especie = QStringLiteral("DM");
    t.Aceite = c.Aceite;
    t.NossoNumero = nosso;
    t.DataJuros = l.DataVenc;
    // The amount charged includes the customer's boleto fee: 100.00 less 5.00 discount plus 2.00
    // addition plus 3.50 fee gives 100.50. ValorBoletoArquivo repeats this formula for the export
    // file, so a change here belongs there too.
    t.Valor = Arredonda(l.ValPrest - l.Desconto + l.Acrescimo + s.TxBoleto, 4);
    // For Itaú the title carries no interest, so InstrucoesBoleto prints no interest line for it
    // either, even when the company has a monthly rate.
    t.JurosMensal = c.Conta.Banco == bcoItau ? 0 : c.JurosMensal;
    // The fee is already inside Valor; this message only tells the payer why the amount is higher
    // than the instalment.
    if (s.TxBoleto > 0)
        t.Mensagens << QStringLiteral("TAXA DE BOLETO: R$ ") + FormataFloat(QStringLiteral("####0.00"), s.TxBoleto);
    if (!c.Instrucao.isEmpty()) t.Mensagens << c.Instrucao;
    t.NomeSacado = s.NomeCli;
    // A filled CNPJ makes the payer a company, and it wins over a CPF when the record has both.
    t.SacadoJuridico = !s.CNPJCli.isEmpty();
    t.CNPJCPFSacado = t.SacadoJuridico ? s.CNPJCli : s.CPFCli;
    t.Logradouro = s.NumEnd.isEmpty() ? s.End : s.End + QStringLiteral(", ") + s.NumEnd;
    t.Bairro = s.Bairro;
    t.Cidade = s.Cidade;
    t.UF = s.UF;
    t.CEP = s.Cep;
    t.DiasProtesto = c.DiasProtesto;
    t.Multa = c.Multa;
    t.Ocorrencia = 1;
    return t;
}

// True when the CPF or CNPJ has a digit other than zero (or a CNPJ's letter).
bool TemInscricao(const QString& doc) {
    // Punctuation is skipped along with zeros, so "000.000.000-00" counts as no registration while
    // "000.000.001-91" passes on its first nonzero digit.
    for (QChar c : doc)
        if (c.isLetterOrNumber() && c != QLatin1Char('0')) return true;
    return false;
}

// Finds the instalments waiting to be written off at the bank, marked 'P' in BaixaBanco.
// BcoRemessa is compared with the account code, not with a bank number, because GravaRemessa
// stores the account code there. GravaRemessa moves these rows on to 'E'.
QVector<TLinhaAdm> BaixasPendentes(int codConta, QSqlDatabase db) {
    QVector<TLinhaAdm> r;
    TLeituraSQL q(QStringLiteral("Select %1\n"
                                 "From CtItRec c Join CtReceb a On a.CodCli = c.CodCli And a.Documento = c.Documento\n"
                                 "Left Join Clientes b On b.CodCli = c.CodCli\n"
                                 "Where c.BcoRemessa = ? And c.BaixaBanco = 'P'\n"
                                 "Order by c.CodCli, c.Documento, c.NPrest")
                      .arg(kColunasAdm),
                  {codConta}, db);
    while (q.Proxima()) r << LinhaAdm(q);
    return r;
}

// Amount as whole cents in 13 digits: 1234.56 becomes 123456 and then "0000000123456". Rounding
// comes before the conversion, so a binary fraction just below a cent does not lose that cent. The
// largest amount that fits is 99999999999.99.
QString Centavos13(double v) { return QString::number(qRound64(v * 100)).rightJustified(13, QLatin1Char('0')); }

// Text field of the export records. Accents are removed before the text is fitted to n columns, so
// the width is measured on the characters that are really written.
QString Texto(const QString& t, int n) { return AlinhaTexto(RemoveAcentos(t), n, QStringLiteral("D")); }

}  // namespace

// LeContaCobranca refuses an account whose bank is not listed here, so a new bank needs its case
// here before its accounts can be loaded at all.
bool BancoSuportado(int banco) {
    switch (banco) {
    case bcoBancoDoBrasil:
    case bcoSantander:
    case bcoBanrisul:
    case bcoCaixa:
    case bcoBradesco:
    case bcoItau:
    case bcoMercantil:
    case bcoHSBC:
    case bcoSicoob: return true;
    default: return false;
    }
}

// Accounts to choose from, by description. Having a bank number is enough to be listed; whether
// that bank is supported is checked later, when LeContaCobranca loads the chosen account.
QVector<QPair<int, QString>> ContasCobranca(QSqlDatabase db) {
    QVector<QPair<int, QString>> r;
    TLeituraSQL q(QStringLiteral("Select CodConta, DescConta From Contas Where CodBco > 0 Order by DescConta"), QVariantList(), db);
    while (q.Proxima()) r.append({q.Inteiro(0), q.Texto(1)});
    return r;
}

// Joins the account row with the company's Config row. It throws for a missing account, an account
// without a bank or an unsupported bank, so callers can rely on a usable bank number. Without a
// Config row the beneficiary fields and the interest keep their defaults.
TContaCobranca LeContaCobranca(int codConta, QSqlDatabase db) {
    TContaCobranca c;
    {
        TLeituraSQL q(QStringLiteral("Select CodBco, Agencia, DigAgencia, NumConta, DigConta, Carteira, CodCedente, Variacao,\n"
                                     "  CodigoTrans, InstrucaoBoleta, DiasProtesto, Multa, LayoutCnab, RespEmissaoBol, Aceite,\n"
                                     "  DescConta\n"
                                     "From Contas Where CodConta = ?"),
                      {codConta}, db);
        if (!q.Proxima()) throw EOrvalis(QStringLiteral("Conta não encontrada!"));
        c.CodConta = codConta;
        TContaBoleto& b = c.Conta;
        b.Banco = q.Inteiro(0);
        if (b.Banco <= 0) throw EOrvalis(QStringLiteral("Conta sem banco!"));
        if (!BancoSuportado(b.Banco))
            throw EOrvalis(QStringLiteral("Banco %1 não disponível para emissão de boletos!").arg(b.Banco, 3, 10, QLatin1Char('0')));
        b.Agencia = q.Texto(1).trimmed();
        b.DigAgencia = q.Texto(2).trimmed();
        b.Conta = q.Texto(3).trimmed();
        b.DigConta = q.Texto(4).trimmed();
        b.Carteira = q.Texto(5).trimmed();
        b.CodigoCedente = q.Texto(6).trimmed();
        b.Variacao = q.Texto(7).trimmed();
        b.CodigoTransmissao = q.Texto(8).trimmed();
        if (!q.Nulo(9)) c.Instrucao = q.Texto(9).trimmed();
        // Null and empty differ here: a null instruction takes the company's text from Config
        // further down, while an empty one means this account prints none.
        const bool semInstrucao = q.Nulo(9);
        c.DiasProtesto = q.Inteiro(10);
        c.Multa = q.Real(11);
        // A stored 1 selects CNAB 400; any other value selects CNAB 240.
        c.Layout = q.Inteiro(12) == 1 ? TLayoutCnab::c400 : TLayoutCnab::c240;
        b.BancoEmite = q.Inteiro(13) == 1;
        // The column works in reverse: 0 means acceptance, printed as "S", and any other value
        // prints "N".
        c.Aceite = q.Inteiro(14) == 0;
        c.DescConta = q.Texto(15);
        // A blank variation at Sicoob gets a default that depends on the layout, "01" for CNAB 240
        // and "02" for CNAB 400, so Layout must be set before this test.
        if (b.Banco == bcoSicoob && b.Variacao.isEmpty())
            b.Variacao = c.Layout == TLayoutCnab::c240 ? QStringLiteral("01") : QStringLiteral("02");
        q.Fecha();
        TLeituraSQL f(QStringLiteral("Select First 1 c.Empresa, c.EnderecoEmp, c.NumEnd, c.BairroEmp, d.DescCidade, c.EstadoEmp,\n"
                                     "  c.CepEmp, c.CNPJEmp, c.JurosMensal, c.InstrucaoBoleta\n"
                                     "From Config c Left Join Cidades d On d.CodCidade = c.CodCidade"),
                      QVariantList(), db);
        if (f.Proxima()) {
            c.Empresa = f.Texto(0).trimmed();
            b.Nome = c.Empresa;
            b.Logradouro = f.Texto(2).trimmed().isEmpty() ? f.Texto(1).trimmed()
                                                           : f.Texto(1).trimmed() + QStringLiteral(", ") + f.Texto(2).trimmed();
            b.Bairro = f.Texto(3).trimmed();
            b.Cidade = f.Texto(4).trimmed();
            b.UF = f.Texto(5).trimmed();
            b.CEP = f.Texto(6).trimmed();
            c.CNPJEmp = f.Texto(7).trimmed();
            b.CNPJCPF = c.CNPJEmp;
            // The interest rate is the company's and is shared by its accounts, whereas the fine
            // and the protest days come from the account row.
            c.JurosMensal = f.Real(8);
            if (semInstrucao) c.Instrucao = f.Texto(9).trimmed();
            f.Fecha();
        }
    }
    return c;
}

// Returns the message to show, or an empty string when the issue may go on. A missing duplicate
// number ends the check at once, while overdue documents are collected so that the user sees them
// together.
QString VerificaEmissao(const QVector<TLinhaAdm>& marcadas, const QDate& hoje) {
    if (marcadas.isEmpty()) return QStringLiteral("Marque as contas para emissão!");
    QString vencidos;
    for (const TLinhaAdm& l : marcadas) {
        if (l.Duplicata.trimmed().isEmpty())
            return QStringLiteral("Documento nº %1 está sem número de duplicata!").arg(l.Documento);
        // An instalment due today still passes: with hoje on the 10th, the 9th is listed and the
        // 10th is not.
        if (l.DataVenc < hoje) vencidos += l.Documento + QLatin1Char('\r');
    }
    if (!vencidos.isEmpty()) return QStringLiteral("Os documentos abaixo já estão vencidos!\r\r") + vencidos;
    return {};
}

// Gives the bank number at the width its bank uses. A number the instalment already has is kept,
// and gerado counts only when there is none. Old leading zeros go first so that a number padded
// for one bank can be padded again for another: "0000000123" becomes "0000123" for Sicoob and
// "00000123" for Itaú. The last character always stays, so a number of zeros does not become
// empty.
QString NossoNumeroEmissao(int banco, const QString& atual, qint64 gerado) {
    QString n = atual.trimmed();
    if (!n.isEmpty()) {
        while (n.size() > 1 && n.startsWith(QLatin1Char('0'))) n.remove(0, 1);
    } else {
        n = QString::number(gerado);
    }
    const int largura = (banco == bcoSicoob || banco == bcoBancoDoBrasil) ? 7 : banco == bcoItau ? 8 : 10;
    return ZerosEsquerda(n, largura);
}

// Issues the batch and returns two lists: the boletos issued and the instalments skipped because
// they changed. A payer without address or registration throws instead and stops the whole batch,
// because the user has to correct that record first.
TResultadoEmissao EmiteBoletos(const TContaCobranca& conta, const QVector<TLinhaAdm>& marcadas, const QDate& hoje,
                               QSqlDatabase db) {
    const QString erro = VerificaEmissao(marcadas, hoje);
    if (!erro.isEmpty()) throw EOrvalis(erro);
    TResultadoEmissao r;
    RepeteEmConflito(db, [&] {
        // Clears what an earlier run of this block collected; if the block is repeated after a
        // conflict, boletos from the abandoned run must not stay in the result.
        r = {};
        for (const TLinhaAdm& l : marcadas) {
            const TSacado s = LeSacado(l.CodCli, db);
            // End already falls back to the main address, so it is blank only when neither address
            // has a street.
            if (s.End.isEmpty())
                throw EOrvalis(QStringLiteral("Cliente %1 - %2 sem endereço de cobrança! Nenhum boleto foi emitido.")
                                   .arg(l.CodCli)
                                   .arg(s.NomeCli));
            // A payer the bank cannot identify gets no boleto: the registration would carry zeros.
            if (!TemInscricao(s.CNPJCli.isEmpty() ? s.CPFCli : s.CNPJCli))
                throw EOrvalis(QStringLiteral("Cliente %1 - %2 sem CPF/CNPJ! Nenhum boleto foi emitido.").arg(l.CodCli).arg(s.NomeCli));
            // The instalment as it stands now: its own number, and whether it may still get a boleto.
            TLeituraSQL atual(QStringLiteral("Select NossoNumero From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?\n"
                                             "And Inativa <> 'S' And ") +
                                  kCondAberta,
                              {l.CodCli, l.Documento, l.NPrest}, db);
            // No row means the instalment was settled, inactivated or otherwise changed since it
            // was marked. It is reported and the rest of the batch goes on.
            if (!atual.Proxima()) {
                r.Alteradas << Nome(l);
                continue;
            }
            const QString nossoAtual = atual.Texto(0).trimmed();
            atual.Fecha();
            qint64 gerado = 0;
            // The generator is drawn only for an instalment without a number, so issuing a boleto
            // again keeps the number the bank may already know. Firebird generators stand outside
            // transactions: a cancelled run leaves a gap in the numbers but does not hand out the
            // same one twice.
            if (nossoAtual.isEmpty())
                gerado = ValorSQL(QStringLiteral("Select Gen_ID(Gen_NossoNumero, 1) From RDB$DATABASE"), {}, db).toLongLong();
            TBoletoEmitido b;
            b.Linha = l;
            b.NossoNumero = NossoNumeroEmissao(conta.Conta.Banco, nossoAtual, gerado);
            // These two wallets carry no own number in the bar code; the instalment keeps its own.
            const QString cart = conta.Conta.Carteira;
            const bool semNosso = (conta.Conta.Banco == bcoItau && cart == QLatin1String("112")) ||
                                  (conta.Conta.Banco == bcoBancoDoBrasil && cart == QLatin1String("11"));
            // The title must be complete before the next three steps: the printed number and the
            // bar code are computed from it, and the typed line from the bar code.
            b.Titulo = MontaTitulo(conta, l, s, semNosso ? QStringLiteral("00000000") : b.NossoNumero);
            b.Nosso = NossoNumeroBoleto(conta.Conta, b.Titulo);
            b.CodigoBarras = CodigoBarrasBoleto(conta.Conta, b.Titulo);
            b.LinhaDigitavel = LinhaDigitavel(b.CodigoBarras);
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec set BoletaChegou = 'S', NossoNumero = ?, LinhaDigitavel = ?,\n"
                                                    "  DataGeracaoBoleto = ?\n"
                                                    "Where CodCli = ? And Documento = ? And NPrest = ? And Inativa <> 'S' And ") +
                                         kCondAberta,
                                     {b.NossoNumero, b.LinhaDigitavel, QDateTime(hoje, QTime(0, 0)), l.CodCli, l.Documento, l.NPrest},
                                     db);
            // The update repeats the open condition, so no affected row means the instalment
            // stopped qualifying. The boleto just built is dropped, and neither the audit entry
            // nor Emitidos gets it.
            if (u.numRowsAffected() != 1) {
                r.Alteradas << Nome(l);
                continue;
            }
            GravaAuditoria(UsuarioAtual, kModuloAdm,
                           QStringLiteral("Emissão Boleto : Cliente %1\rDocumento: %2\rParcela: %3").arg(l.CodCli).arg(l.Documento).arg(l.NPrest),
                           db);
            r.Emitidos << b;
        }
    });
    return r;
}

// Returns the question to put to the user, or an empty string when there is nothing to warn about.
// Itaú with CNAB 400 and 5 protest days gives the question; the same account with CNAB 240, or
// with neither protest nor fine, gives none.
QString AvisoRemessaSemProtestoMulta(const TContaCobranca& conta) {
    const int banco = conta.Conta.Banco;
    if (conta.Layout != TLayoutCnab::c400 || (banco != bcoItau && banco != bcoBancoDoBrasil)) return {};
    if (conta.DiasProtesto <= 0 && !(conta.Multa > 0)) return {};
    return QStringLiteral("A remessa CNAB 400 do %1 não leva instrução de protesto nem multa: os boletos serão registrados no banco "
                          "sem protesto e sem multa (o boleto impresso mostra as instruções).\r"
                          "Para enviá-las, use o layout CNAB 240 nesta unidade de custo ou combine-as com o banco.\r"
                          "Deseja gerar os boletos e a remessa assim mesmo?")
        .arg(banco == bcoItau ? QStringLiteral("Itaú") : QStringLiteral("Banco do Brasil"));
}

// Rehearses the remittance before any boleto is issued. Nothing is written to the database or to
// disk; a problem shows up as an exception.
void VerificaRemessa(const TContaCobranca& conta, const QVector<TLinhaAdm>& marcadas, QSqlDatabase db) {
    if (!RemessaDisponivel(conta.Conta.Banco, conta.Layout))
        throw EOrvalis(MensagemLayoutIndisponivel(conta.Conta.Banco, conta.Layout) +
                       QStringLiteral(" Escolha outra conta ou desmarque \"Gerar arquivo de remessa\"."));
    // The account's own fields written once with a stand-in title: what the account cannot carry
    // shows now, while nothing is issued yet.
    TRemessa rem;
    rem.Conta = conta.Conta;
    TTituloBoleto t;
    t.NossoNumero = QStringLiteral("1");
    t.NumeroDocumento = QStringLiteral("1");
    t.Vencimento = t.Emissao = QDate::currentDate();
    t.Valor = 1;
    t.CNPJCPFSacado = QStringLiteral("00000000191");
    rem.Titulos << t;
    // So is each payer whose CNPJ has letters: a layout that cannot carry them says so now.
    QSet<int> lidos;
    for (const TLinhaAdm& l : marcadas) {
        // A payer with several marked instalments is read and tried once.
        if (lidos.contains(l.CodCli)) continue;
        lidos.insert(l.CodCli);
        const TSacado s = LeSacado(l.CodCli, db);
        // A CNPJ made of digits, or no CNPJ at all, needs no trial of its own, since the title
        // above already has a numeric registration.
        if (std::none_of(s.CNPJCli.cbegin(), s.CNPJCli.cend(), [](QChar c) { return c.isLetter(); })) continue;
        TTituloBoleto p = t;
        p.NomeSacado = s.NomeCli;
        p.SacadoJuridico = true;
        p.CNPJCPFSacado = s.CNPJCli;
        rem.Titulos << p;
    }
    // The bytes are discarded; the call is made for the errors it can raise.
    GeraRemessa(rem, conta.Layout);
}

// Proposes the next number: no row gives 1, a stored "41" gives 42, and text that is not a number
// counts as 0 and gives 1. Nothing is reserved here; GravaRemessa claims the number, so two
// workstations may be shown the same one.
int ProximoNumeroRemessa(int codConta, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select Valor From ValoresPadrao Where Modulo = ? And Campo = ?"),
                                {kModuloValores, CampoContador(codConta)}, db);
    return v.isValid() ? v.toString().trimmed().toInt() + 1 : 1;
}

// Writes one remittance in a fixed order: build the bytes, put them in a temporary file, mark the
// instalments in the database, then give the file its name. A failure before the commit leaves
// neither marks nor a file under the final name.
void GravaRemessa(const TContaCobranca& conta, const QVector<TBoletoEmitido>& boletos, int numero, const QString& arquivo,
                  const QDateTime& agora, QSqlDatabase db) {
    if (boletos.isEmpty()) throw EOrvalis(QStringLiteral("Não há boletos para o arquivo de remessa!"));
    if (numero <= 0) throw EOrvalis(QStringLiteral("Número de remessa inválido!"));
    TRemessa rem;
    rem.Conta = conta.Conta;
    rem.Numero = numero;
    rem.Geracao = agora;
    for (const TBoletoEmitido& b : boletos) rem.Titulos << b.Titulo;
    // Instalments of this cost unit settled or inactivated here after their remittance: the bank
    // is asked to write them off (movement 02).
    const QVector<TLinhaAdm> baixas = BaixasPendentes(conta.CodConta, db);
    for (const TLinhaAdm& l : baixas) {
        // The write-off goes out with the number stored on the instalment, since that is how the
        // bank finds the title; no new number is drawn.
        TTituloBoleto t = MontaTitulo(conta, l, LeSacado(l.CodCli, db), l.NossoNumero);
        t.Ocorrencia = 2;
        rem.Titulos << t;
    }
    const QByteArray bytes = GeraRemessa(rem, conta.Layout);

    // The file under a temporary name first: a failed write leaves no marks.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo de remessa %1").arg(arquivo));

    // If this block throws, f is destroyed without a commit and QSaveFile discards its temporary
    // file, so a file already at that path keeps its content.
    RepeteEmConflito(db, [&] {
        const QString campo = CampoContador(conta.CodConta);
        // The counter row is the lock: two workstations writing a remittance of one cost unit take
        // turns here, and a number already used is refused.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update ValoresPadrao set Valor = ?\n"
                                                "Where Modulo = ? And Campo = ? And Cast(Valor as Integer) < ?"),
                                 {QString::number(numero), kModuloValores, campo, numero}, db);
        // No row updated has two meanings, and the query below tells them apart: the counter
        // exists but has reached this number, or this is the account's first remittance. With 41
        // stored, 41 is refused and 45 is accepted, after which the next proposal is 46.
        if (u.numRowsAffected() != 1) {
            if (ValorSQL(QStringLiteral("Select Valor From ValoresPadrao Where Modulo = ? And Campo = ?"), {kModuloValores, campo}, db)
                    .isValid())
                throw EOrvalis(QStringLiteral("A remessa nº %1 já foi gerada para esta conta! Informe outro número.").arg(numero));
            ExecutaSQL(QStringLiteral("Insert Into ValoresPadrao (Modulo, Campo, Valor) Values (?, ?, ?)"),
                       {kModuloValores, campo, QString::number(numero)}, db);
        }
        for (const TBoletoEmitido& b : boletos) {
            const TLinhaAdm& l = b.Linha;
            QSqlQuery m = ExecutaSQL(QStringLiteral("Update CtItRec set FezRemessa = 1, BcoRemessa = ?, DataRemessa = ?\n"
                                                    "Where CodCli = ? And Documento = ? And NPrest = ? And Inativa <> 'S' And ") +
                                         kCondAberta,
                                     {conta.CodConta, agora, l.CodCli, l.Documento, l.NPrest}, db);
            // One changed instalment cancels the whole remittance, unlike in EmiteBoletos, where
            // it is skipped. The file bytes already contain its title, so going on would register
            // at the bank something not marked here.
            if (m.numRowsAffected() != 1) throw EOrvalis(financeiro::MsgParcelaAlterada(Nome(l)));
        }
        // The condition on 'P' leaves alone a row whose write-off state changed after
        // BaixasPendentes read it.
        for (const TLinhaAdm& l : baixas)
            ExecutaSQL(QStringLiteral("Update CtItRec set BaixaBanco = 'E' Where CodCli = ? And Documento = ? And NPrest = ? And BaixaBanco = 'P'"),
                       {l.CodCli, l.Documento, l.NPrest}, db);
    });
    // Committed: only now does the file get its name.
    if (!f.commit())
        throw EOrvalis(QStringLiteral("Remessa nº %1 registrada, mas o arquivo %2 não pôde ser gravado!").arg(numero).arg(arquivo));
}

QStringList InstrucoesBoleto(const TTituloBoleto& t) {
    QStringList r;
    const QString mascara = QStringLiteral("###,###,##0.00");
    // The same daily interest and fine the remittance registers at the bank.
    if (t.JurosMensal > 0)
        r << QStringLiteral("APÓS O VENCIMENTO COBRAR JUROS DE R$ %1 AO DIA")
                 .arg(FormataFloat(mascara, Arredonda(t.Valor * t.JurosMensal / 30.0 / 100.0, 2)));
    if (t.Multa > 0) r << QStringLiteral("APÓS O VENCIMENTO COBRAR MULTA DE %1%").arg(FormataFloat(QStringLiteral("##0.00"), t.Multa));
    if (t.DiasProtesto > 0) r << QStringLiteral("PROTESTAR APÓS %1 DIAS DO VENCIMENTO").arg(t.DiasProtesto);
    return r + t.Mensagens;
}

// Draws one boleto on the current page. Positions are in millimetres from the page origin and mm
// is the number of device units in one millimetre, so the same layout works at any resolution.
void DesenhaBoleto(QPainter& p, double mm, const TContaCobranca& conta, const TBoletoEmitido& b) {
    QFont fonte(QStringLiteral("DejaVu Sans"));
    const TTituloBoleto& t = b.Titulo;
    auto texto = [&](double x, double y, double pt, const QString& s, bool negrito = false) {
        fonte.setPointSizeF(pt);
        fonte.setBold(negrito);
        p.setFont(fonte);
        p.drawText(QPointF(x * mm, y * mm), s);
    };
    // Draws a labelled cell: the small label sits 3 mm below the top edge and the value 1.5 mm
    // above the bottom edge, both measured to the text baseline.
    auto caixa = [&](double x, double y, double w, double h, const QString& rotulo, const QString& valor) {
        p.drawRect(QRectF(x * mm, y * mm, w * mm, h * mm));
        texto(x + 1, y + 3, 6, rotulo);
        texto(x + 1, y + h - 1.5, 9, valor);
    };
    // Banks are shown with three digits, so bank 1 prints as "001".
    const QString banco = QString::number(conta.Conta.Banco).rightJustified(3, QLatin1Char('0'));
    texto(10, 20, 14, banco, true);
    texto(40, 20, 11, b.LinhaDigitavel, true);
    caixa(10, 24, 130, 10, QStringLiteral("Local de pagamento"), LocalPagamento(conta.Conta.Banco));
    caixa(140, 24, 60, 10, QStringLiteral("Vencimento"), t.Vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    caixa(10, 34, 130, 10, QStringLiteral("Beneficiário"), conta.Conta.Nome + QStringLiteral(" - ") + conta.Conta.CNPJCPF);
    caixa(140, 34, 60, 10, QStringLiteral("Agência/Código beneficiário"),
          conta.Conta.Agencia + QStringLiteral(" / ") + conta.Conta.Conta + QLatin1Char('-') + conta.Conta.DigConta);
    caixa(10, 44, 40, 10, QStringLiteral("Data do documento"), t.Emissao.toString(QStringLiteral("dd/MM/yyyy")));
    caixa(50, 44, 40, 10, QStringLiteral("Nº do documento"), t.NumeroDocumento);
    caixa(90, 44, 20, 10, QStringLiteral("Espécie doc."), t.Especie);
    caixa(110, 44, 30, 10, QStringLiteral("Aceite"), t.Aceite ? QStringLiteral("S") : QStringLiteral("N"));
    // Prints the form prepared by NossoNumeroBoleto, which can differ from the number stored on
    // the instalment, as in the wallets that send zeros.
    caixa(140, 44, 60, 10, QStringLiteral("Nosso número"), b.Nosso.Impresso);
    caixa(10, 54, 30, 10, QStringLiteral("Carteira"), conta.Conta.Carteira);
    caixa(40, 54, 100, 10, QStringLiteral("Espécie"), QStringLiteral("R$"));
    caixa(140, 54, 60, 10, QStringLiteral("(=) Valor do documento"), FormataFloat(QStringLiteral("###,###,##0.00"), t.Valor));
    p.drawRect(QRectF(10 * mm, 64 * mm, 130 * mm, 30 * mm));
    texto(11, 67, 6, QStringLiteral("Instruções"));
    const QStringList instrucoes = InstrucoesBoleto(t);
    // Lines are 4 mm apart from 71 mm, so the sixth lies at 91 mm, inside the box that ends at 94
    // mm. A seventh would run into the payer's box.
    for (int m = 0; m < instrucoes.size() && m < 6; ++m) texto(11, 71 + m * 4, 8, instrucoes[m]);
    p.drawRect(QRectF(10 * mm, 94 * mm, 190 * mm, 18 * mm));
    texto(11, 97, 6, QStringLiteral("Pagador"));
    texto(11, 102, 9, t.NomeSacado + QStringLiteral(" - ") + t.CNPJCPFSacado);
    texto(11, 106, 8, t.Logradouro + QStringLiteral(" - ") + t.Bairro);
    texto(11, 110, 8, t.CEP + QStringLiteral(" - ") + t.Cidade + QStringLiteral(" - ") + t.UF);
    // Interleaved 2 of 5, wide bars three times the narrow ones, 103 mm long and 13 mm high as the
    // banks print it, after a quiet zone of 10 mm.
    const QString padrao = PadraoI2de5(b.CodigoBarras, 3);
    // The module width comes from the total length, so the code keeps its printed length whatever
    // the pattern's size: 405 modules over 103 mm are about 0.254 mm each.
    const double modulo = kLarguraCodigoBarrasMm * mm / padrao.size();
    double x = 10 * mm;
    for (QChar c : padrao) {
        // Each '1' paints one module and neighbouring ones join into a wide bar. The position
        // advances on zeros too, which leaves the spaces, and stays fractional so that rounding
        // does not add up along the code.
        if (c == QLatin1Char('1')) p.fillRect(QRectF(x, 116 * mm, modulo, 13 * mm), Qt::black);
        x += modulo;
    }
}

// Writes one boleto per A4 page and throws on an empty list, before the output file is touched.
void GeraPdfBoletos(const TContaCobranca& conta, const QVector<TBoletoEmitido>& boletos, const QString& arquivo) {
    if (boletos.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum boleto para imprimir!"));
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Boletos"));
    QPainter p;
    if (!p.begin(&pdf)) throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
    for (int i = 0; i < boletos.size(); ++i) {
        // The writer already starts on a first page, so a new one is opened only between boletos;
        // opening it before the first would leave a blank sheet.
        if (i > 0) pdf.newPage();
        // 300 / 25.4 is about 11.81 dots per millimetre and must follow the resolution set above,
        // otherwise the bar code is printed at the wrong size.
        DesenhaBoleto(p, 300 / 25.4, conta, boletos[i]);
    }
    p.end();
}

// Takes the duplicate number, or the document number when that is blank, and prefixes "PV" when
// the document is a whole number. The test looks at Documento, not at the chosen text: document
// "1234" with duplicate "1234/1" gives "PV1234/1", while document "A12" gets no prefix.
QString ReferenciaArquivo(const TLinhaAdm& l) {
    const QString ref = l.Duplicata.trimmed().isEmpty() ? l.Documento.trimmed() : l.Duplicata.trimmed();
    bool inteiro = false;
    l.Documento.trimmed().toLongLong(&inteiro);
    return inteiro ? QStringLiteral("PV") + ref : ref;
}

double ValorBoletoArquivo(const TLinhaAdm& l, double txBoleto) {
    return Arredonda(l.ValPrest - l.Desconto + l.Acrescimo + txBoleto, 4);
}

// Builds the export as one header, one record per instalment and one trailer. Fields are joined by
// position alone, so adding, removing or resizing one shifts whatever follows it in the record.
// The header adds up to 4 + 14 + 30 + 452 = 500 columns and the trailer to 2 + 6 + 492 = 500.
QByteArray ArquivoBoletos(const TContaCobranca& conta, const QVector<QPair<TLinhaAdm, TSacadoArquivo>>& linhas) {
    QStringList regs;
    regs << QStringLiteral("0002") + Texto(conta.CNPJEmp, 14) + Texto(conta.Empresa.left(30), 30) + QString(452, QLatin1Char('0'));
    for (const auto& [l, s] : linhas) {
        const QString ref = ReferenciaArquivo(l);
        const bool juridica = !s.CNPJCli.trimmed().isEmpty();
        QString r;
        r += QStringLiteral("01000000");
        r += RemoveAcentos(conta.Conta.Carteira);
        r += Texto(ref.left(10), 10);
        r += QString(20, QLatin1Char('0'));
        r += Texto(ref, 25);
        r += QStringLiteral("DM   ");
        r += l.DataEmi.toString(QStringLiteral("ddMMyyyy"));
        r += l.DataVenc.toString(QStringLiteral("ddMMyyyy"));
        r += Centavos13(ValorBoletoArquivo(l, s.TxBoleto));
        r += QStringLiteral("09   0000000000000N");
        // Daily interest in this file is figured on the instalment value alone, without discount,
        // addition or fee: 200.00 at 3% a month is 0.20 a day, written as "0000000000020".
        r += Centavos13(l.ValPrest * conta.JurosMensal / 30.0 / 100.0);
        r += QStringLiteral("        ") + QString(26, QLatin1Char('0')) + QStringLiteral("  ");
        r += Texto(conta.Instrucao, 40);
        r += Texto(conta.Conta.CodigoCedente, 10);
        r += QString(83, QLatin1Char(' '));
        r += QStringLiteral("S");
        r += juridica ? QStringLiteral("02") : QStringLiteral("01");
        r += Texto(juridica ? s.CNPJCli : s.CPFCli, 14);
        r += Texto(s.NomeCli, 37);
        r += Texto(s.EndCli.trimmed() + QLatin1Char(' ') + s.NumEndCli.trimmed() + QLatin1Char(' ') + s.BairroCli.trimmed(), 37);
        r += Texto(ZerosEsquerda(s.CepCli.trimmed(), 8), 8);
        r += Texto(s.Cidade, 15);
        r += Texto(s.CodUF, 2);
        r += QString(61, QLatin1Char(' '));
        r += QStringLiteral("0109");
        r += QString(16, QLatin1Char('0'));
        regs << r;
    }
    // The size is read before the trailer is added, so it counts the header and the instalments:
    // three instalments give 4, and the record begins "99000004".
    regs << QStringLiteral("99") + QString::number(regs.size()).rightJustified(6, QLatin1Char('0')) + QString(492, QLatin1Char('0'));
    // Latin-1 writes one byte per character, which keeps columns and byte positions equal. The
    // last record also ends with a line break.
    return (regs.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Marks the instalments, exports them and returns those left out because they had changed. Unlike
// EmiteBoletos, it assigns no bank number and stores no typed line.
QStringList GravaArquivoBoletos(const TContaCobranca& conta, const QVector<TLinhaAdm>& marcadas, const QString& arquivo,
                                QSqlDatabase db) {
    if (marcadas.isEmpty()) throw EOrvalis(QStringLiteral("Não foi selecionado nenhum documento!"));
    QStringList alteradas;
    // Held outside the block so that the temporary file outlives the transaction and gets its
    // final name only after the marks are committed.
    std::unique_ptr<QSaveFile> f;
    RepeteEmConflito(db, [&] {
        alteradas.clear();
        // Drops the temporary file of an earlier run, whose content may no longer match the
        // instalments that qualify now.
        f.reset();
        QVector<QPair<TLinhaAdm, TSacadoArquivo>> linhas;
        for (const TLinhaAdm& l : marcadas) {
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec set BoletaChegou = 'S'\n"
                                                    "Where CodCli = ? And Documento = ? And NPrest = ? And Inativa <> 'S' And ") +
                                         kCondAberta,
                                     {l.CodCli, l.Documento, l.NPrest}, db);
            // Only an instalment whose update counted goes into the file, so file and marks list
            // the same ones.
            if (u.numRowsAffected() != 1) {
                alteradas << Nome(l);
                continue;
            }
            const TSacado s = LeSacado(l.CodCli, db);
            TSacadoArquivo a;
            a.NomeCli = s.NomeCli;
            a.CNPJCli = s.CNPJCli;
            a.CPFCli = s.CPFCli;
            // The export takes the main address, whereas the boletos built by MontaTitulo use the
            // collection address when there is one.
            a.EndCli = s.EndCli;
            a.NumEndCli = s.NumEndCli;
            a.BairroCli = s.BairroCli;
            a.CepCli = s.CepCli;
            a.Cidade = s.CidadeCli;
            a.CodUF = s.CodUF;
            a.TxBoleto = s.TxBoleto;
            linhas.append({l, a});
            GravaAuditoria(UsuarioAtual, kModuloAdm,
                           QStringLiteral("Arquivo Boleto : Cliente %1\rDocumento: %2\rParcela: %3").arg(l.CodCli).arg(l.Documento).arg(l.NPrest),
                           db);
        }
        if (linhas.isEmpty()) return;   // nothing left to write: no file, the transaction holds no change
        const QByteArray bytes = ArquivoBoletos(conta, linhas);
        // Under a temporary name until the marks are committed; a failed write marks nothing.
        f = std::make_unique<QSaveFile>(arquivo);
        if (!f->open(QIODevice::WriteOnly) || f->write(bytes) != bytes.size() || !f->flush())
            throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
    });
    // No file object means that none of the marked instalments still qualified; the returned list
    // then names them all, and a file already at that path is untouched.
    if (!f) return alteradas;
    if (!f->commit()) throw EOrvalis(QStringLiteral("Boletos marcados, mas o arquivo %1 não pôde ser gravado!").arg(arquivo));
    return alteradas;
}

}  // namespace orv::cobranca
