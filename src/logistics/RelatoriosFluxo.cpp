#include "logistics/RelatoriosFluxo.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"

namespace orv::logistica {

namespace {
constexpr int kLimite = 64;
constexpr int kLargura = 90;
const QString kCabecalhoColunas =
    QStringLiteral("Pedido    Cod.prod.        Descrição produto               Qtde       Preço         Total");

struct TLinhaRel {
    QString Grupo, Fase, Referencia, Descricao;
    int CodPed = 0;
    double Qtd = 0, Preco = 0;
};

QString Num(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

void Quebra(TImpressoraTexto& rdp, int& linha, int& pagina) { QuebraPaginaRD(rdp, linha, pagina, kLimite); }
}  // namespace

void MontaRelSeparacao(TImpressoraTexto& rdp, const TFiltroRelSeparacao& f, QSqlDatabase db) {
    // One line per item of each finishing row: identical lines of one order stay apart (the item
    // key is selected), and the order's discount is a percentage like everywhere else.
    QString sql = QStringLiteral(
        "Select f.Usuario, c.NomeCli, v.NomeVen, f.Fase, pr.CodProFabr, d.DescDescPro, i.Qtd, i.PreVenda, i.Desconto, "
        "Coalesce(p.Desconto, 0), p.CodPed From Pedidos p Join PedidosItens i on i.CodPed = p.CodPed "
        "Join Produtos pr on pr.CodPro = i.CodPro Join DescProd d on d.CodDescPro = pr.CodDescPro "
        "Join Clientes c on c.CodCli = p.CodCli Join Vendedores v on v.CodVen = p.CodVen "
        "Join PedidosFluxo f on f.CodPed = p.CodPed Join Usuarios u on u.Usuario = f.Usuario "
        "Where f.Fase In ('SF', 'SI')");
    QVariantList valores;
    if (f.De.isValid()) {
        sql += QStringLiteral(" And f.Data >= ?");
        valores << f.De;
    }
    if (f.Ate.isValid()) {
        sql += QStringLiteral(" And f.Data < ?");
        valores << f.Ate.addDays(1);
    }
    if (f.CodCli) {
        sql += QStringLiteral(" And p.CodCli = ?");
        valores << f.CodCli;
    }
    if (!f.Separador.trimmed().isEmpty()) {
        sql += QStringLiteral(" And f.Usuario = ?");
        valores << f.Separador.trimmed().toUpper();
    }
    if (f.CodVen) {
        sql += QStringLiteral(" And p.CodVen = ?");
        valores << f.CodVen;
    }
    const int grupo = qBound(0, f.Agrupar, 2);
    sql += QStringLiteral(" Order By %1, f.Fase, p.CodPed, f.CodFluxo, i.CodPro").arg(grupo + 1);
    QList<TLinhaRel> linhas;
    TLeituraSQL q(sql, valores, db);
    while (q.Proxima()) {
        TLinhaRel l;
        l.Grupo = q.Texto(grupo);
        l.Fase = q.Texto(3);
        l.Referencia = q.Texto(4);
        l.Descricao = q.Texto(5);
        l.Qtd = q.Real(6);
        l.Preco = q.Real(7) * (1 - q.Real(8) / 100) * (1 - q.Real(9) / 100);
        l.CodPed = q.Inteiro(10);
        linhas << l;
    }

    static const char* rotulos[] = {"SEPARADOR", "CLIENTE", "VENDEDOR"};
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de separação");
    rdp.Abre();
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, QStringLiteral("Relatório de separação"), linha, pagina);
    double qtdGrupo = 0, valorGrupo = 0, qtdCorreta = 0, qtdTotal = 0, errosTotal = 0;
    bool teveErradas = false;  // the group's finished pickings were followed by wrong ones
    const auto subtotal = [&](int l) {
        rdp.Imprime(l + 1, 58, QStringLiteral("------"));
        rdp.Imprime(l + 1, 78, QStringLiteral("------------"));
        rdp.Imprime(l + 2, 58, FormataAlinhado(QStringLiteral("##0.00"), qtdGrupo));
        rdp.Imprime(l + 2, 78, FormataAlinhado(QStringLiteral("########0.00"), valorGrupo));
    };
    const auto fechamento = [&](int l, const QString& palavra, bool final) {
        subtotal(l);
        int sublinhado = l + 3;
        if (teveErradas) {
            const double errado = qtdGrupo, total = qtdCorreta + errado;
            rdp.ImprimeEstilo(l + 1, 1, palavra + Num(total), Snegrito);
            rdp.ImprimeEstilo(l + 2, 1, QStringLiteral("Erros: ") + Num(errado) + QStringLiteral("(") +
                                            Num(total > 0 ? errado / total * 100 : 0) + QStringLiteral("%)"),
                              Snegrito);
            errosTotal += errado;
            if (!final) sublinhado = l + 4;
        }
        rdp.Imprime(sublinhado, 1, QString(kLargura, QLatin1Char('_')));
        qtdCorreta = 0;
        teveErradas = false;
        return sublinhado;
    };
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaRel& r = linhas[i];
        if (i == 0 || r.Grupo != linhas[i - 1].Grupo) {
            if (i > 0) linha = fechamento(linha, QStringLiteral("Qtd. entregue: "), false) + 1;
            ++linha;
            Quebra(rdp, linha, pagina);
            rdp.Imprime(qMax(1, linha - 1), 1, QString::fromLatin1(rotulos[grupo]) + QStringLiteral(": ") + r.Grupo);
            rdp.Imprime(linha, 1, kCabecalhoColunas);
            qtdGrupo = valorGrupo = 0;
        }
        ++linha;
        Quebra(rdp, linha, pagina);
        rdp.Imprime(linha, 1, QString::number(r.CodPed));
        rdp.Imprime(linha, 11, r.Referencia.left(16));
        rdp.Imprime(linha, 28, r.Descricao.left(29));
        rdp.Imprime(linha, 58, FormataAlinhado(QStringLiteral("##0.00"), r.Qtd));
        rdp.Imprime(linha, 64, FormataAlinhado(QStringLiteral("########0.00"), r.Preco));
        rdp.Imprime(linha, 78, FormataAlinhado(QStringLiteral("########0.00"), r.Qtd * r.Preco));
        qtdGrupo += r.Qtd;
        qtdTotal += r.Qtd;
        valorGrupo += r.Qtd * r.Preco;
        if (i + 1 < linhas.size() && linhas[i + 1].Grupo == r.Grupo && linhas[i + 1].Fase != r.Fase) {
            subtotal(linha);
            const int l = linha;
            linha = l + 4;
            int legenda = l + 3;
            if (QuebraPaginaRD(rdp, linha, pagina, kLimite)) {
                legenda = 1;
                linha = 2;
            }
            rdp.Imprime(legenda, 1, QStringLiteral("SEPARACOES INCORRETAS - ") + r.Grupo);
            rdp.Imprime(linha, 1, kCabecalhoColunas);
            // Only finished pickings followed by wrong ones make the errors line.
            teveErradas = r.Fase == QLatin1String("SF");
            qtdCorreta = qtdGrupo;
            qtdGrupo = valorGrupo = 0;
        }
    }
    if (!linhas.isEmpty()) {
        const int l = linha;
        fechamento(l, QStringLiteral("Qtd. separado: "), true);
        if (qtdTotal > 0) {
            linha = l + 4;
            Quebra(rdp, linha, pagina);
            rdp.ImprimeEstilo(linha, 1, QStringLiteral("Qtd. total separado: ") + Num(qtdTotal), Snegrito);
            rdp.ImprimeEstilo(linha + 1, 1,
                              QStringLiteral("Total de erros: ") + Num(errosTotal) + QStringLiteral("(") + Num(errosTotal / qtdTotal * 100) +
                                  QStringLiteral("%)"),
                              Snegrito);
        }
    }
}

std::shared_ptr<TDocumentoTexto> MontaRelSeparacao(const TFiltroRelSeparacao& f, QSqlDatabase db) {
    TImpressoraTexto rdp;
    try {
        MontaRelSeparacao(rdp, f, db);
    } catch (...) {
        rdp.Aborta();
        throw;
    }
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

}  // namespace orv::logistica
