/*
 * Holds the rules for instalments: how documents and duplicates are named and numbered, when an
 * instalment counts as open, overdue or grouped, how a value is split into dated instalments, and
 * what interest is due. Most functions work only on the values they receive; those given a
 * database connection just read through it and leave the writing to their callers. GeraParcelas
 * joins the naming, division and closing-date rules. When a payment is refused, RecusaBaixa works
 * out the reason from the stored row and reports it as an exception.
 */
#include "finance/Financeiro.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace orv::financeiro {

namespace {

// Accepts only the digits 0 to 9; signs, spaces and the digits of other scripts fail, and so does
// empty text.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

bool DocumentoNumerico(const QString& documento) { return SoDigitos(documento); }

// The form of the text decides, and capitals matter. "1234" is a sale, "CRED00000012" a credit
// (exactly eight digits) and "AG15" a group. "CRED12" or "AG" alone falls to Outro.
TTipoDocumento TipoDocumento(const QString& documento) {
    if (SoDigitos(documento)) return TTipoDocumento::Venda;
    if (documento.size() == 12 && documento.startsWith(QLatin1String("CRED")) && SoDigitos(documento.mid(4)))
        return TTipoDocumento::Credito;
    if (documento.size() > 2 && documento.startsWith(QLatin1String("AG")) && SoDigitos(documento.mid(2)))
        return TTipoDocumento::Grupo;
    return TTipoDocumento::Outro;
}

// n counts from 1. Outside the available letters the result is empty, not an error.
QString LetraParcela(int n) {
    return n >= 1 && n <= kLetrasParcela.size() ? QString(kLetrasParcela.at(n - 1)) : QString();
}

// A single instalment keeps the plain document; the letter appears from two instalments on.
// Document "1234" with three instalments gives "1234/" followed by the letter of each one.
QString DuplicataParcela(const QString& documento, int n, int total) {
    if (total < 2) return documento;
    return documento + QLatin1Char('/') + LetraParcela(n);
}

QString DuplicataDesdobro(int numero) { return QStringLiteral("P%1/D").arg(numero); }

bool EhDuplicataDesdobro(const QString& duplicata) {
    return duplicata.size() >= 4 && duplicata.at(0) == QLatin1Char('P') && duplicata.mid(2, 2) == QLatin1String("/D");
}

// Continues the sequence when the last duplicate already came from a split: "P3/D" gives "P4/D".
// Otherwise the sequence starts at the instalment being split: with nprestOrigem 2, the result is
// "P2/D".
QString ProximaDuplicataDesdobro(const QString& ultimaDuplicata, int nprestOrigem) {
    if (EhDuplicataDesdobro(ultimaDuplicata)) {
        bool ok = false;
        const int n = ultimaDuplicata.mid(1, 1).toInt(&ok);
        if (ok) return DuplicataDesdobro(n + 1);
    }
    return DuplicataDesdobro(nprestOrigem);
}

// With no earlier credit the numbering starts at 1; "CRED00000041" gives "CRED00000042". Text that
// does not leave a plain number once the prefix is removed raises EConversao, so no number is made
// up from it.
QString ProximoDocCreditoApos(const std::optional<QString>& maior) {
    if (!maior || maior->trimmed().isEmpty()) return QStringLiteral("CRED00000001");
    QString resto = maior->trimmed();
    const int i = resto.indexOf(QLatin1String("CRED"));
    if (i >= 0) resto.remove(i, 4);
    bool ok = false;
    const qlonglong n = resto.toLongLong(&ok);
    // toLongLong would accept a sign, as in "CRED-5"; SoDigitos refuses it.
    if (!ok || resto.isEmpty() || !SoDigitos(resto))
        throw EConversao(QStringLiteral("'%1' não é um número de documento de crédito válido!").arg(*maior));
    return QStringLiteral("CRED") + QString::number(n + 1).rightJustified(8, QLatin1Char('0'));
}

// Call it in the same transaction that writes the credit: the row lock lasts until that
// transaction ends, and the number is reserved only for as long.
QString ProximoDocCredito(int codCli, QSqlDatabase db) {
    // The customer's row is the lock that serialises the writers of its credits: the number read
    // below is then the latest one, or this transaction meets a conflict and starts again.
    QSqlQuery trava = ExecutaSQL(QStringLiteral("Select CodCli From Clientes Where CodCli = :pCodCli With Lock"),
                                 {codCli}, db);
    if (!trava.next()) {
        // The lock is taken at the fetch: a conflict there ends the fetch instead of the execution.
        if (trava.lastError().isValid()) throw ErroBanco(trava.lastError());
        throw EOrvalis(QStringLiteral("Cliente %1 não cadastrado!").arg(codCli));
    }
    // Max compares text here. That agrees with the numeric order because the numbers are padded
    // with zeros to eight digits.
    const QVariant maior =
        ValorSQL(QStringLiteral("Select Max(Documento) as Maior From CtItRec\n"
                                "Where CodCli = :pCodCli And Especie = :pEspecie"),
                 {codCli, kEspecieCredito}, db);
    // Max over no rows still returns a row, holding null; this is the customer's first credit.
    return ProximoDocCreditoApos(maior.isNull() ? std::nullopt : std::optional<QString>(maior.toString()));
}

// For example, 100.00 with an addition of 5.00 and a discount of 10.00 leaves 95.00.
double ValorAberto(const TParcela& p) { return p.ValPrest + p.Acrescimo - p.Desconto; }

double DescontoDocumento(const QVector<TParcela>& parcelas) {
    double s = 0;
    for (const auto& p : parcelas) s += p.Desconto;
    return s;
}

double TotalParcelas(const QVector<TParcela>& parcelas) {
    double s = 0;
    for (const auto& p : parcelas) s += p.ValPagto > 0 ? p.ValPagto : p.ValPrest;
    return s;
}

// The payment date decides, not the amount paid.
bool Paga(const TParcela& p) { return p.DataPagto.isValid(); }
bool Inativa(const TParcela& p) { return p.Inativa.trimmed().toUpper() == QLatin1String("S"); }
// DocGrupo has two uses: kDocGrupo marks an instalment of the group document itself, while other
// text means that the instalment was gathered into a group. The test here and the one in
// ParcelaDeGrupo therefore exclude each other.
bool Agrupada(const TParcela& p) { return !p.DocGrupo.trimmed().isEmpty() && p.DocGrupo.trimmed() != kDocGrupo; }
bool ParcelaDeGrupo(const TParcela& p) { return p.DocGrupo.trimmed() == kDocGrupo; }
bool LancadaNoRazao(const TParcela& p) { return p.CodUC.has_value() && p.CodLanc.has_value(); }
bool AbertaReceber(const TParcela& p) { return !Paga(p) && !Inativa(p); }

// An instalment due today is not overdue yet. Negative values, as credits have, are left out, and
// so are grouped instalments, whose debt is collected through the group document.
bool VencidaReceber(const TParcela& p, const QDate& hoje) {
    return AbertaReceber(p) && p.DataVenc.isValid() && p.DataVenc < hoje && p.ValPrest > 0 && !Agrupada(p);
}

// Credits are stored with a negative value; one that is zero or already paid is not open.
bool CreditoAberto(const TParcela& p) {
    return p.Especie.trimmed().toUpper() == kEspecieCredito && p.ValPrest < 0 && !Paga(p);
}

bool RecebivelNoCaixa(const TParcela& p, double valFatDocumento) {
    return AbertaReceber(p) && valFatDocumento > 0 && !Agrupada(p);
}

// Unlike the receivable test, it does not look at Inativa, but it does exclude grouped
// instalments.
bool AbertaPagar(const TParcela& p) { return !Paga(p) && !Agrupada(p); }

namespace {

// Each the even share rounded to cents; the last takes what the others leave, so the instalments
// add up to the value rounded to cents.
QVector<double> DivideArredondando(double valor, int n) {
    // 100.00 in three gives 33.33, 33.33 and 33.34; 200.00 gives 66.67, 66.67 and 66.66, so the
    // last may also be the smaller one.
    QVector<double> r;
    const double parcela = Arredonda(valor / std::max(n, 1), 2);
    double soma = 0;
    for (int i = 1; i <= n; ++i) {
        const double v = i == n ? Arredonda(valor - soma, 2) : parcela;
        // Rounding the running sum keeps binary fractions from building up and reaching the last
        // instalment.
        soma = Arredonda(soma + v, 2);
        r << v;
    }
    return r;
}

}  // namespace

// Makes one instalment for each entry of dias, and none when it is empty. The days to the closing
// date are found once, from the issue date, and added to each term: issued on 5 March with period
// "Q", the closing is 11 days away, so a term of 30 days falls due on 15 April.
QVector<TParcelaGerada> GeraParcelas(const QString& documento, double valor, const QDate& emissao, const QString& periodo,
                                     const QVector<int>& dias, TDivisaoParcelas divisao) {
    QVector<TParcelaGerada> r;
    const int n = int(dias.size());
    if (n == 0) return r;
    const QVector<double> valores = divisao == TDivisaoParcelas::ArredondadaRestoNaUltima
                                        ? DivideArredondando(valor, n)
                                        : DivideParcelas(valor, n, TRestoParcelas::Primeira);
    const int fechamento = DiasAteFechamento(periodo, emissao);
    for (int i = 0; i < n; ++i) {
        TParcelaGerada p;
        p.NPrest = i + 1;
        p.Duplicata = DuplicataParcela(documento, i + 1, n);
        p.Dias = dias[i];
        p.DataVenc = emissao.addDays(qint64(dias[i]) + fechamento);
        p.ValPrest = valores[i];
        r << p;
    }
    return r;
}

// Counts the days from a valid date to the next closing day of the period. "N" has no closing and
// gives 0; an unknown letter gives 1.
int DiasAteFechamento(const QString& periodo, const QDate& data) {
    const QString p = periodo.trimmed().toUpper();
    QList<int> dias;
    if (p == QLatin1String("N")) return 0;
    if (p == QLatin1String("S")) {
        // Starts at 1, so the date itself does not count: from a Sunday the result is 7.
        int n = 1;
        while (data.addDays(n).dayOfWeek() != Qt::Sunday) ++n;
        return n;
    }
    if (p == QLatin1String("D")) dias = {1, 11, 21};
    else if (p == QLatin1String("Q")) dias = {1, 16};
    else if (p == QLatin1String("M")) dias = {1};
    else return 1;
    // Here too the search starts on the next day. With "D", the 10th gives 1, the 11th gives 10,
    // and 25 January gives 7, reaching 1 February.
    int n = 1;
    while (!dias.contains(data.addDays(n).day())) ++n;
    return n;
}

// Compound interest by the day, returned without the principal and not rounded. It is 0 up to and
// including the due date, or when that date is invalid.
double CalculaJuros(const QDate& vencimento, double valor, double jurosMensal, const QDate& hoje) {
    const qint64 d = vencimento.daysTo(hoje);
    if (!vencimento.isValid() || d <= 0) return 0;
    // The daily factor is the 30th root of the monthly one, so 30 days give exactly the monthly
    // rate: 100.00 at 3% yields 3.00 after 30 days and 6.09 after 60.
    const double fator = std::pow(1.0 + jurosMensal / 100.0, 1.0 / 30.0);
    return valor * std::pow(fator, double(d)) - valor;
}

double CalculaJuros(const QString& vencimento, double valor) {
    const QDate v = TextoParaDataHora(vencimento).date();
    return CalculaJuros(v, valor, cdsConfig().Numero(QStringLiteral("JUROSMENSAL")), QDate::currentDate());
}

// An unknown code gives empty text; the letters must be capitals.
QString SituacaoCheque(const QString& codigo) {
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("C"), QStringLiteral("Em Carteira")}, {QStringLiteral("D"), QStringLiteral("Descontado")},
        {QStringLiteral("V"), QStringLiteral("Devolvido")},   {QStringLiteral("P"), QStringLiteral("Depositado")},
        {QStringLiteral("R"), QStringLiteral("Repassado")},   {QStringLiteral("G"), QStringLiteral("Pago")},
        {QStringLiteral("L"), QStringLiteral("Dev.Pago")},    {QStringLiteral("T"), QStringLiteral("Reapresentado")},
    };
    return nomes.value(codigo);
}

// Reads the row again to explain a payment that could not be made. If the instalment is still
// unpaid and belongs to a group, the message names the group document to receive instead;
// otherwise it is the general one.
QString MsgBaixaRecusada(bool receber, int codigo, const QString& documento, int nprest, QSqlDatabase db) {
    const QString doc = documento.trimmed();
    QSqlQuery q = ExecutaSQL(receber ? QStringLiteral("Select DocGrupo, DataPagto From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?")
                                     : QStringLiteral("Select DocGrupo, DataPagto From CtItPag Where CodFor = ? And Documento = ? And NPrest = ?"),
                             {codigo, doc, nprest}, db);
    const QString grupo = q.next() && q.value(1).isNull() ? q.value(0).toString().trimmed() : QString();
    if (!grupo.isEmpty() && grupo != kDocGrupo)
        return QStringLiteral("A prestação %1 do documento %2 foi agrupada no documento %3 em outro terminal!\r"
                              "Receba o documento do agrupamento.")
            .arg(nprest)
            .arg(doc, grupo);
    return QStringLiteral("Não foi possível dar baixa na prestação %1 do documento %2!").arg(nprest).arg(doc);
}

// The order is part of the contract: a statement that binds this list must have its placeholders
// as value, discount and addition.
QVariantList ParametrosVistos(const TValoresParcela& v) { return {v.ValPrest, v.Desconto, v.Acrescimo}; }

// Never returns normally. The reasons are tried from the most specific: the caller's own message,
// then values that changed since the user saw them, then MsgBaixaRecusada.
void RecusaBaixa(bool receber, int codigo, const QString& documento, int nprest, const QString& jaLancado,
                 const std::optional<TValoresParcela>& visto, QSqlDatabase db) {
    if (!jaLancado.isEmpty()) throw EOrvalis(jaLancado);
    const QString doc = documento.trimmed();
    if (visto) {
        // Both queries return the same five columns, so the code below serves the two tables; for
        // payables the inactive mark is a fixed 'N'.
        QSqlQuery q = ExecutaSQL(receber ? QStringLiteral("Select ValPrest, Coalesce(Desconto, 0), Coalesce(Acrescimo, 0), DataPagto, "
                                                          "Coalesce(Inativa, 'N') From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?")
                                         : QStringLiteral("Select ValPrest, Coalesce(Desconto, 0), Coalesce(Acrescimo, 0), DataPagto, "
                                                          "'N' From CtItPag Where CodFor = ? And Documento = ? And NPrest = ?"),
                                 {codigo, doc, nprest}, db);
        // Values are compared only while the row exists, is unpaid and is active. In the other
        // cases a changed value is not the reason for the refusal.
        if (q.next() && q.value(3).isNull() && q.value(4).toString() != QLatin1String("S")) {
            const TValoresParcela atual{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
            // Half a cent of tolerance absorbs the noise of doubles: 100.00 and 100.004 are equal,
            // 100.00 and 100.01 are not.
            const auto difere = [](double a, double b) { return std::fabs(a - b) >= 0.005; };
            if (difere(atual.ValPrest, visto->ValPrest) || difere(atual.Desconto, visto->Desconto) || difere(atual.Acrescimo, visto->Acrescimo))
                throw EParcelaAlterada(QStringLiteral("Valor da prestação %1 do documento %2 alterado por outro usuário!\r"
                                                      "Valor atual: %3 (desconto %4, acréscimo %5). Nada foi gravado.")
                                           .arg(nprest)
                                           .arg(doc, FormataFloat(QStringLiteral("###,###,##0.00"), atual.ValPrest),
                                                FormataFloat(QStringLiteral("###,###,##0.00"), atual.Desconto),
                                                FormataFloat(QStringLiteral("###,###,##0.00"), atual.Acrescimo)),
                                       atual);
        }
    }
    throw EOrvalis(MsgBaixaRecusada(receber, codigo, doc, nprest, db));
}

}  // namespace orv::financeiro
