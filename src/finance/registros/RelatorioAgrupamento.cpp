/*
 * Produces the printout of a group document and mails it as a PDF. Data flows one way:
 * LeRelatorioAgrupamento reads the database into a plain structure with its totals already summed,
 * MontaRelatorioAgrupamento turns that structure into positioned text without touching the
 * database, and EnviaRelatorioAgrupamento joins both with the mail text and the sending. Layout
 * works on a line counter and inches from the left, converted to centimetres only when text is
 * handed to the report. Bad customer addresses travel as EOrvalis and are shown by the sending
 * routine.
 */
#include "finance/registros/RelatorioAgrupamento.h"

#include "finance/Financeiro.h"
#include "finance/registros/Registros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/RotinasSistema.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>

namespace orv::financeiro {

namespace {

constexpr double kCmPorPol = 2.54;
constexpr double kPontos = 8;
constexpr double kLarguraChar = 0.6 * kPontos / 72.0;   // Courier: six tenths of the size, in inches
constexpr double kAlturaLinha = 0.14;                    // inches
constexpr double kTopo = 0.5;
constexpr int kLinhasPagina = 60;

// The name is compared as stored in the system table, so it must be given in upper case for a
// table created without quotes.
bool ExisteTabela(const QString& nome, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = :pNome"), {nome}, db).isValid();
}

// Expects "P", exactly one character, then "/D": "P1/D2" is a split, "P1" is not.
bool Desdobramento(const QString& dup) {
    return dup.startsWith(QLatin1Char('P')) && dup.mid(2, 2) == QLatin1String("/D");
}

// Pads to the length of the mask, so in a fixed-width font the decimals line up. With a
// 13-character mask, 1234.5 formats to 7 characters and gets 6 leading spaces; a longer result is
// left whole, not cut.
QString Alinhado(const QString& mascara, double v) {
    const QString t = FormataFloat(mascara, v);
    return t.rightJustified(mascara.size(), QLatin1Char(' '));
}

// Text placed by line number and inches, as the report engine's text calls were.
class TPagina {
public:
    explicit TPagina(TRelatorioGrafico& rel) : m_rel(rel) {}
    int Linha = 1;
    void NovaLinha(int n = 1) { Linha += n; }
    // Alignment 0 starts the text at `pos`, 1 ends it there and 2 centres it there. The width is
    // computed from the fixed pitch of Courier: at 8 points a character takes 0.6 * 8 / 72 = 0.067
    // inch, so a 19-character date ending at 8.0 starts near 6.73. Text never moves the line;
    // callers do that with NovaLinha.
    void Texto(const QString& t, int alinhamento, double pos, double tamanho = kPontos, bool negrito = false) {
        if (t.isEmpty()) return;
        const double largura = t.size() * 0.6 * tamanho / 72.0;
        double x = pos;
        if (alinhamento == 1) x = pos - largura;
        else if (alinhamento == 2) x = pos - largura / 2;
        m_rel.Texto(x * kCmPorPol, (kTopo + Linha * kAlturaLinha) * kCmPorPol, t, QStringLiteral("Courier New"), tamanho,
                    negrito);
    }

private:
    TRelatorioGrafico& m_rel;
};

void Cabecalho(TPagina& p, const TDadosRelatorioAgrupamento& d, const QDateTime& agora, int pagina) {
    p.Texto(QStringLiteral("ORVALIS VERSAO 6"), 0, 0.1);
    p.Texto(agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 1, 8.0);
    p.NovaLinha();
    p.Texto(QStringLiteral("RELACAO DE CONTAS A RECEBER AGRUPADAS - DOC. ") + d.Documento, 2, 4.0, 9, true);
    p.NovaLinha();
    p.Texto(QStringLiteral("Pagina : %1").arg(pagina), 1, 8.0);
    p.NovaLinha();
    // 120 characters of 0.067 inch make a rule 8 inches wide.
    p.Texto(QString(120, QLatin1Char('-')), 0, 0.1);
    p.NovaLinha();
    if (pagina == 1) {
        p.Texto(QStringLiteral("%1 - %2").arg(d.CodCli).arg(d.NomeCli), 0, 0.1);
        p.NovaLinha();
    }
    p.Texto(QStringLiteral("Documento"), 0, 0.1);
    p.Texto(QStringLiteral("Duplicata"), 0, 1.2);
    p.Texto(QStringLiteral("Emissão"), 0, 2.3);
    p.Texto(QStringLiteral("Vlr.Prestacao"), 0, 3.4);
    p.Texto(QStringLiteral("Vencimento"), 0, 4.5);
    p.Texto(QStringLiteral("Origem"), 0, 5.6);
    if (d.MostraDocFiscal) p.Texto(QStringLiteral("Doc. Fiscal"), 0, 6.1);
    p.NovaLinha();
}

QString Data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// The invoice number wins when both are filled. A NULL reads as 0 and so falls through to the next
// choice.
QString DocumentoFiscalPedido(int codCli, long long codPed, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodNF, CodPedECF From Pedidos Where CodCli = :pCod And CodPed = :pPed"),
                             {codCli, codPed}, db);
    if (!q.next()) return {};
    if (q.value(0).toInt() > 0) return QStringLiteral("NF %1").arg(q.value(0).toInt());
    if (q.value(1).toInt() > 0) return QStringLiteral("DAV %1").arg(q.value(1).toInt());
    return {};
}

// Fills the structure in three passes: the gathered instalments, the group's own instalments, then
// the returns of the sales orders met in the first pass. `documento` must come without surrounding
// blanks, since it is compared with a trimmed DocGrupo below.
TDadosRelatorioAgrupamento LeRelatorioAgrupamento(int codCli, const QString& nomeCli, const QString& documento,
                                                  QSqlDatabase db) {
    TDadosRelatorioAgrupamento d;
    d.CodCli = codCli;
    d.NomeCli = nomeCli;
    d.Documento = documento;
    // Without a Config row both settings keep their default of false.
    QSqlQuery c = ExecutaSQL(QStringLiteral("Select First 1 MostrarDocFiscAgrupamento, MostrarDevAgrupamento From Config"), {}, db);
    if (c.next()) {
        d.MostraDocFiscal = c.value(0).toString() == QLatin1String("S");
        d.MostraDevolucoes = c.value(1).toString() == QLatin1String("S");
    }
    // An instalment belongs either directly, through DocGrupo, or through the order it came from,
    // in DocGrupoPVOrigem. The document is passed twice because the values are bound by position.
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select I.Documento, I.Duplicata, R.DataEmi, I.DataVenc, I.ValPrest, I.PedOrigem, I.DocGrupo\n"
                       "From CtReceb R Inner Join Clientes C on C.CodCli = R.CodCli\n"
                       "Inner Join CtItRec I on I.CodCli = R.CodCli And I.Documento = R.Documento\n"
                       "Where R.CodCli = :pCod And (I.DocGrupo = :pDoc Or I.DocGrupoPVOrigem = :pDoc2)\n"
                       "Order by R.DataEmi, I.Documento"),
        {codCli, documento, documento}, db);
    QStringList pedidos;
    while (q.next()) {
        TLinhaAgrupada l;
        l.Documento = q.value(0).toString();
        l.Duplicata = q.value(1).toString();
        l.DataEmi = q.value(2).toDate();
        l.DataVenc = q.value(3).toDate();
        const double v = q.value(4).toDouble();
        const bool numerico = ValidaNumero(l.Documento);
        // The sign survives only for a non-numeric document gathered directly into this group. In
        // group "AG12", a credit "C5" of -50 stays -50 and lowers the total, while a sales
        // document "1234" of -50 counts as 50.
        l.Valor = (numerico || q.value(6).toString().trimmed() != documento) ? std::abs(v) : v;
        if (q.value(5).toInt() > 0) l.PedOrigem = q.value(5).toInt();
        if (d.MostraDocFiscal && numerico) l.DocFiscal = DocumentoFiscalPedido(codCli, l.Documento.toLongLong(), db);
        d.Total += l.Valor;
        // Several instalments can share an order. Keeping each order once stops its returns from
        // being read and summed again.
        if (numerico && !pedidos.contains(l.Documento)) pedidos << l.Documento;
        d.Linhas << l;
    }
    // The group is itself a document in CtItRec, so its new instalments are found under its own
    // number.
    QSqlQuery g = ExecutaSQL(QStringLiteral("Select DataVenc, Desconto, Acrescimo, ValPrest, ValPagto, Duplicata From CtItRec\n"
                                            "Where CodCli = :pCod And Documento = :pDoc Order by NPrest"),
                             {codCli, documento}, db);
    while (g.next()) {
        TVencimentoGrupo v;
        v.DataVenc = g.value(0).toDate();
        const double desc = g.value(1).toDouble(), acr = g.value(2).toDouble();
        // Net value of the instalment: 100 with a discount of 10 and an addition of 5 gives 95.
        v.Total = g.value(3).toDouble() - desc + acr;
        v.ValPagto = g.value(4).toDouble();
        v.Desdobramento = Desdobramento(g.value(5).toString());
        // Splits are still listed among the due dates but stay out of the three sums.
        if (!v.Desdobramento) {
            d.Desconto += desc;
            d.Acrescimo += acr;
            d.TotalLiquido += v.Total;
        }
        d.Vencimentos << v;
    }
    // The returns table may be absent from a database, and querying it then would fail. The rows
    // are read whatever MostraDevolucoes says; the layout decides whether to print them.
    if (!pedidos.isEmpty() && ExisteTabela(QStringLiteral("DEVOLUCOES"), db)) {
        for (const QString& p : pedidos) {
            QSqlQuery r = ExecutaSQL(QStringLiteral("Select CodPed, DataDev, Qtd * PreVenda From Devolucoes Where CodPed = :pPed\n"
                                                    "Order by DataDev"),
                                     {p.toLongLong()}, db);
            while (r.next()) {
                d.Devolucoes.push_back({r.value(0).toInt(), r.value(1).toDate(), r.value(2).toDouble()});
                d.TotalDevolucoes += r.value(2).toDouble();
            }
        }
    }
    return d;
}

// Takes the time as a parameter, so all page headers carry the same moment and equal input gives
// an equal layout.
TRelatorioGrafico MontaRelatorioAgrupamento(const TDadosRelatorioAgrupamento& d, const QDateTime& agora) {
    TRelatorioGrafico rel;
    rel.Titulo = QStringLiteral("Agrupamento ") + d.Documento;
    TPagina p(rel);
    int pagina = 1;
    Cabecalho(p, d, agora, pagina);
    for (const TLinhaAgrupada& l : d.Linhas) {
        if (p.Linha > kLinhasPagina) {
            rel.NovaPagina();
            p.Linha = 1;
            Cabecalho(p, d, agora, ++pagina);
        }
        p.Texto(l.Documento, 0, 0.1);
        p.Texto(l.Duplicata, 0, 1.2);
        p.Texto(Data(l.DataEmi), 0, 2.3);
        p.Texto(Alinhado(QStringLiteral("#########0.00"), l.Valor), 0, 3.4);
        p.Texto(Data(l.DataVenc), 0, 4.5);
        if (l.PedOrigem) p.Texto(QString::number(*l.PedOrigem), 0, 5.6);
        if (d.MostraDocFiscal) p.Texto(l.DocFiscal, 0, 6.1);
        p.NovaLinha();
    }
    p.NovaLinha();
    p.Texto(QStringLiteral("Total"), 0, 0.1);
    p.Texto(Alinhado(QStringLiteral("#########0.00"), d.Total), 0, 3.4);
    p.NovaLinha();
    p.Texto(QStringLiteral("Desconto"), 0, 0.1);
    p.Texto(Alinhado(QStringLiteral("#########0.00"), d.Desconto), 0, 3.4);
    p.NovaLinha();
    p.Texto(QStringLiteral("Acréscimo"), 0, 0.1);
    p.Texto(Alinhado(QStringLiteral("#########0.00"), d.Acrescimo), 0, 3.4);
    p.NovaLinha();
    p.Texto(QStringLiteral("Total líquido agrupamento"), 0, 0.1);
    p.Texto(Alinhado(QStringLiteral("#########0.00"), d.TotalLiquido), 0, 3.4);
    p.NovaLinha(3);
    p.Texto(QStringLiteral("VENCIMENTOS DO AGRUPAMENTO"), 0, 0.1);
    p.NovaLinha();
    p.Texto(QStringLiteral("Data"), 0, 0.1);
    p.Texto(QStringLiteral("Vlr.Parcela"), 0, 1.5);
    p.Texto(QStringLiteral("Vlr.Pago"), 0, 2.8);
    // Advances before writing, because the counter still stands on the heading line.
    for (const TVencimentoGrupo& v : d.Vencimentos) {
        p.NovaLinha();
        p.Texto(Data(v.DataVenc), 0, 0.1);
        p.Texto(Alinhado(QStringLiteral("############0.00"), v.Total), 0, 1.2);
        // A split puts its paid amount and label on a line of their own, so it takes two lines
        // instead of one.
        if (v.Desdobramento) {
            p.NovaLinha();
            p.Texto(Alinhado(QStringLiteral("############0.00"), v.ValPagto) + QStringLiteral("(DESDOBRAMENTO)"), 0, 2.3);
        } else {
            p.Texto(Alinhado(QStringLiteral("############0.00"), v.ValPagto), 0, 2.3);
        }
    }
    if (d.MostraDevolucoes && !d.Devolucoes.isEmpty()) {
        p.NovaLinha(3);
        p.Texto(QStringLiteral("DETALHAMENTO DAS DEVOLUÇÕES"), 0, 0.1);
        p.NovaLinha();
        p.Texto(QStringLiteral("Nº PEDIDO"), 0, 0.1);
        p.Texto(QStringLiteral("DATA DEV."), 0, 1.2);
        p.Texto(QStringLiteral("VALOR"), 0, 2.7);
        for (int i = 0; i < d.Devolucoes.size(); ++i) {
            const TDevolucaoGrupo& r = d.Devolucoes[i];
            p.NovaLinha();
            p.Texto(QString::number(r.CodPed), 0, 0.1);
            p.Texto(Data(r.DataDev), 0, 1.2);
            p.Texto(Alinhado(QStringLiteral("#######0.00"), r.Valor), 0, 2.3);
            // The rule under the last value, on its own line: the underscores sit at the foot of
            // the characters, so the total below reads as its sum.
            if (i == d.Devolucoes.size() - 1) p.Texto(QStringLiteral("___________"), 0, 2.3);
        }
        p.NovaLinha();
        p.Texto(QStringLiteral("TOTAL DAS DEVOLUÇÕES"), 0, 0.1);
        p.Texto(Alinhado(QStringLiteral("#######0.00"), d.TotalDevolucoes), 0, 2.3);
    }
    return rel;
}

// Turns commas into semicolons so that one split handles both. A single bad piece rejects the
// whole text, so no mail goes to only part of the list.
QStringList EnderecosEmail(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char(';'));
    QStringList r;
    // Anchored at both ends: a blank, line break or display name inside a piece makes it fail. The
    // static is compiled once.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}$"));
    for (const QString& parte : t.split(QLatin1Char(';'))) {
        const QString e = parte.trimmed();
        if (e.isEmpty()) continue;
        if (!valido.match(e).hasMatch())
            throw EOrvalis(QStringLiteral("Endereço de e-mail inválido no cadastro do cliente: %1").arg(e.left(60)));
        r << e;
    }
    if (r.isEmpty()) throw EOrvalis(QStringLiteral("Cliente sem endereço de e-mail cadastrado!"));
    return r;
}

// EnderecosEmail throws rather than return an empty list, so taking the first address always finds
// one; what remains becomes the copies.
TEmailAgrupamento MontaEmailAgrupamento(const QString& emailCliente, const QString& documento,
                                        const QString& nomeFantasia) {
    TEmailAgrupamento e;
    QStringList enderecos = EnderecosEmail(emailCliente);
    e.Destinatario = enderecos.takeFirst();
    e.Copias = enderecos;
    e.Assunto = QStringLiteral("AGRUPAMENTO %1 - %2").arg(documento, nomeFantasia);
    e.Corpo = {QStringLiteral(" "), QStringLiteral("Segue faturamento nº ") + documento, QStringLiteral(" "),
               QStringLiteral("Atenciosamente,"), QStringLiteral(" "), nomeFantasia};
    return e;
}

// Reads, checks the addresses, writes the PDF, then sends. Only EOrvalis is caught here; other
// exceptions pass to the caller.
bool EnviaRelatorioAgrupamento(int codCli, const QString& nomeCli, const QString& documento, const QString& pasta,
                               bool aposAgrupamento, QSqlDatabase db) {
    // Ends in a line break so that the error text can follow it on a new line; it stays empty when
    // no grouping was just saved.
    const QString salvo = aposAgrupamento
        ? QStringLiteral("O agrupamento %1 foi gravado, mas o e-mail não foi enviado.\r\n").arg(documento)
        : QString();
    try {
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("Agrupamento.pdf"));
        const TDadosRelatorioAgrupamento d = LeRelatorioAgrupamento(codCli, nomeCli, documento, db);
        const QString email = ValorSQL(QStringLiteral("Select EMail From Clientes Where CodCli = :pCod"), {codCli}, db).toString();
        const QString fantasia = ValorSQL(QStringLiteral("Select First 1 NomeFantasia From Config"), {}, db).toString();
        // Built before GravaPdf, so a missing or malformed address stops the routine before any
        // file is written.
        const TEmailAgrupamento e = MontaEmailAgrupamento(email, documento, fantasia);
        GravaPdf(MontaRelatorioAgrupamento(d, QDateTime::currentDateTime()), arquivo);
        if (!EnviaEmail(e.Destinatario, e.Assunto, e.Corpo, {arquivo}, e.Copias)) {
            if (aposAgrupamento) MostraAviso(salvo.trimmed());
            return false;
        }
    } catch (const EOrvalis& ex) {
        MostraErro(salvo + ex.Mensagem());
        return false;
    }
    MostraInformacao(QStringLiteral("Email enviado com sucesso!"));
    return true;
}

}  // namespace orv::financeiro
