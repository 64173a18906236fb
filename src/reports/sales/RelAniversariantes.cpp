/*
 * Lists customers whose birthday falls between two days of the year and prints them one to a line.
 * LePeriodo turns each typed date into month * 100 + day, and Aniversariantes computes the same
 * number in SQL, so the year plays no part and a period may run from December into January. The
 * printing half takes rows already read: the caller runs LePeriodo, then Aniversariantes, then
 * ImprimeAniversariantes. Column positions are shared between the heading and the rows and must be
 * changed in both.
 */
#include "reports/sales/RelAniversariantes.h"

#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios::aniversariantes {

std::optional<TRecusaAniversario> LePeriodo(const QString& dataIni, const QString& dataFin, TPeriodoAniversario& p) {
    // destino is a reference into p, so each good date is stored at once. When the second date is
    // refused p.Ini has already changed, and p must not be used.
    const struct {
        const QString& texto;
        int& destino;
        const QString& vazia;
        const char* controle;
    } datas[] = {{dataIni, p.Ini, kMsgDataIniVazia, "mseDataIni"}, {dataFin, p.Fin, kMsgDataFinVazia, "mseDataFin"}};
    for (const auto& d : datas) {
        if (TextoVazio(d.texto)) return TRecusaAniversario{d.vazia, QString::fromLatin1(d.controle)};
        // Day and month read in a leap year, so 29/02 of any typed year is taken.
        const QDate x = QDate::fromString(d.texto.left(6) + QStringLiteral("2000"), QStringLiteral("dd/MM/yyyy"));
        if (!x.isValid()) return TRecusaAniversario{QStringLiteral("Data inválida!"), QString::fromLatin1(d.controle)};
        // 15/03 becomes 315 and 02/12 becomes 1202, so the numbers sort as the days do within a
        // year.
        d.destino = x.month() * 100 + x.day();
    }
    return std::nullopt;
}

QVector<TAniversariante> Aniversariantes(const TPeriodoAniversario& p, QSqlDatabase db) {
    // Must stay the same formula as in LePeriodo, since its results are the parameters compared
    // with this one.
    const QString dia = QStringLiteral("(extract(month from c.DataNasc) * 100 + extract(day from c.DataNasc))");
    // Over the turn of the year the range is the days from the start to 31/12 and from 01/01 to the end.
    const QString condicao = p.Ini <= p.Fin ? QStringLiteral("%1 between ? and ?").arg(dia)
                                            : QStringLiteral("(%1 >= ? or %1 <= ?)").arg(dia);
    // The case puts days from the start onward first. For 20/12 to 10/01 the parameters are 1220
    // and 110: 25/12 (1225) gets 0 and 05/01 (105) gets 1, so December precedes January. Both
    // forms of the condition take start then end, and the third parameter is the start again for
    // the ordering. The 11 is the position of Dia in the select list and must follow it if columns
    // are added.
    TLeituraSQL l(QStringLiteral("select c.CodCli, c.NomeCli, c.DataNasc, c.Tel1Cli, c.EndCli, c.NumEndCli, c.BairroCli,\n"
                                 "c.CidadeCli, c.CodUF, c.CepCli, %1 as Dia\n"
                                 "from Clientes c\n"
                                 "where c.DataNasc is not null and %2\n"
                                 "order by case when %1 >= ? then 0 else 1 end, 11, c.NomeCli, c.CodCli")
                      .arg(dia, condicao),
                  {p.Ini, p.Fin, p.Ini}, db);
    QVector<TAniversariante> v;
    // Dia, at index 10, serves only the ordering and is not copied.
    while (l.Proxima()) {
        TAniversariante a;
        a.Codigo = l.Inteiro(0);
        a.Cliente = l.Texto(1);
        a.Nascimento = l.Data(2);
        a.Telefone = l.Texto(3);
        a.Endereco = l.Texto(4);
        a.Numero = l.Texto(5);
        a.Bairro = l.Texto(6);
        a.Cidade = l.Texto(7);
        a.UF = l.Texto(8);
        a.CEP = l.Texto(9);
        v.push_back(a);
    }
    return v;
}

void ConfiguraAniversariantes(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    // The heading aligns itself to this width, and the last column, CEP, starts at 108, which
    // leaves it 13 characters.
    rdp.Config.TamanhoQteColunas = 120;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Aniversariantes da semana");
}

void MontaAniversariantes(TImpressoraTexto& rdp, const QVector<TAniversariante>& linhas) {
    TFluxoPagina f(rdp, 61);
    // Assigned before Inicia so that the first page can have it. It fills four lines from the
    // current one and leaves the flow on the line after them.
    f.Cabecalho = [](TFluxoPagina& p) {
        const int W = p.Rdp().TamanhoQteColunas();
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString titulo = QStringLiteral("Aniversariantes da semana");
        const QString pagina = QStringLiteral("Pagina : ") + QString::number(p.Pagina());
        const int l = p.LinhaAtual();
        p.Texto(l, 1, QStringLiteral("ORVALIS VERSAO 6"));
        // Aligned right: the 19 characters of date and time start at 120 - 19 + 1 = 102 and end in
        // column 120.
        p.Texto(l, W - int(agora.size()) + 1, agora);
        // Centred by integer division: the title has 25 characters, so it starts at (120 - 25) / 2
        // = 47.
        p.Texto(l + 1, (W - int(titulo.size())) / 2, titulo);
        p.Texto(l + 1, W - int(pagina.size()) + 1, pagina);
        p.Texto(l + 2, 1, QString(W, QLatin1Char('-')));
        const struct {
            int coluna;
            const char* texto;
        } t[] = {{1, "Cod Cli"}, {9, "Cliente"}, {31, "Data"}, {38, "Telefone"}, {55, "Endereço"},
                 {77, "Num"},    {83, "Bairro"}, {94, "Cidade"}, {105, "UF"},     {108, "CEP"}};
        // fromUtf8 keeps the ç of "Endereço", which a Latin-1 reading would break into two
        // characters.
        for (const auto& x : t) p.Texto(l + 3, x.coluna, QString::fromUtf8(x.texto));
        p.DefineLinha(l + 4);
    };
    f.Inicia();
    for (const TAniversariante& a : linhas) {
        // The line is asked for anew for each customer and Avanca closes the row, so the row must
        // be placed between the two calls.
        const int l = f.ProximaLinha();
        f.Texto(l, 1, QString::number(a.Codigo));
        // The cuts keep a field clear of the next: 20 characters from column 9 end at 28, before
        // the date at 31, and the 10 of Bairro from 83 end at 92, before 94.
        f.Texto(l, 9, a.Cliente.left(20));
        f.Texto(l, 31, a.Nascimento.toString(QStringLiteral("dd/MM")));
        f.Texto(l, 38, a.Telefone);
        f.Texto(l, 55, a.Endereco.left(20));
        f.Texto(l, 77, a.Numero);
        f.Texto(l, 83, a.Bairro.left(10));
        f.Texto(l, 94, a.Cidade.left(10));
        f.Texto(l, 105, a.UF);
        f.Texto(l, 108, a.CEP);
        f.Avanca();
    }
}

// An empty list is not refused here; the loop then places no rows.
bool ImprimeAniversariantes(const QVector<TAniversariante>& linhas) {
    TImpressoraTexto rdp;
    ConfiguraAniversariantes(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaAniversariantes(r, linhas); });
}

}  // namespace orv::relatorios::aniversariantes
