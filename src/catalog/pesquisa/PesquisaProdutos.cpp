#include "catalog/pesquisa/PesquisaProdutos.h"

#include "foundation/BiblioBanco.h"

#include <QDateTime>
#include <QSet>

namespace orv {
namespace {

QList<int> Codigos(const TComandoSQL& c, QSqlDatabase db) {
    QList<int> r;
    QSqlQuery q = ExecutaSQL(c.Texto, c.Valores, db);
    while (q.next()) r << q.value(0).toInt();
    return r;
}

QDate Data(const QVariant& v) {
    if (v.isNull()) return QDate();
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    // An absent date arrives from older rows as the zero date of the old system: shown empty.
    return d.isValid() && d >= QDate(1900, 1, 1) ? d : QDate();
}

// First batch small so that a window shows rows at once; later ones larger to keep the overhead low.
constexpr size_t kPrimeiroLote = 60;
constexpr size_t kLote = 2000;

}  // namespace

size_t CopiaProdutos(QSqlQuery& q, bool incluirInativos, double taxaCondPag, const TLoteProdutos& lote,
                     std::vector<TProdutoPesquisa>* destino) {
    QSet<int> vistos;
    std::vector<TProdutoPesquisa> atual;
    size_t total = 0;
    size_t limite = kPrimeiroLote;
    const double fator = 1.0 - taxaCondPag / 100.0;
    while (q.next()) {
        const QString inativo = q.value(25).toString();
        if (inativo == QLatin1String("S") && !incluirInativos) continue;
        const int codPro = q.value(1).toInt();
        const bool pseudo = codPro == -999;
        if (!pseudo) {
            if (vistos.contains(codPro)) continue;
            vistos.insert(codPro);
        }
        TProdutoPesquisa p;
        p.CodProFabr = q.value(0).toString();
        p.TemCodPro = !pseudo && !q.value(1).isNull();
        p.CodPro = p.TemCodPro ? codPro : 0;
        p.CodFabr = q.value(2).toInt();
        p.DesFabr = q.value(3).toString();
        p.Estoque = q.value(4).toDouble();
        p.PreVenda = q.value(5).toDouble() * fator;
        p.PreVenda2 = q.value(6).toDouble();
        p.CodUn = q.value(7).toString();
        p.PermiteDesc = q.value(8).toString();
        p.TravaPreco = q.value(9).toString();
        p.PermiteNeg = q.value(10).toString();
        p.ReferenciaInterna = q.value(11).toString();
        p.DescDescPro = q.value(12).toString();
        p.InfCompl = q.value(13).toString();
        p.Local = q.value(14).toString();
        p.Precus = q.value(15).toDouble();
        p.DtUltEntrada = Data(q.value(16));
        p.CustoUltEntrada = q.value(17).toDouble();
        p.Promocao = q.value(18).toString();
        p.Curva = q.value(19).toString();
        p.DataAltPreVenda = Data(q.value(20));
        p.QtdMult = q.value(21).toDouble();
        p.DataAltPreVenda2 = Data(q.value(22));
        p.Imagem = q.value(23).toString();
        p.CNA = q.value(24).toString();
        p.Inativo = inativo;
        p.EstMaximo = q.value(26).toDouble();
        p.EstMinimo = q.value(27).toDouble();
        ++total;
        if (lote) {
            atual.push_back(std::move(p));
            if (atual.size() >= limite) {
                lote(std::move(atual));
                atual = {};
                limite = kLote;
            }
        } else if (destino) {
            destino->push_back(std::move(p));
        }
    }
    if (lote && !atual.empty()) lote(std::move(atual));
    return total;
}

TResultadoPesquisa ExecutaPesquisaProduto(TCriteriosPesquisa c, const TOpcoesPesquisa& o, QSqlDatabase db,
                                          const TLoteProdutos& lote) {
    ValidaCriterios(c);
    TResultadoPesquisa r;

    QList<int> similares;
    const QString referencia = ReferenciaSimilar(c);
    if (!referencia.isEmpty()) similares = Codigos(ComandoSimilares(referencia), db);

    AjustaCriterios(c);
    c.DescDescPro = DescricaoPesquisa(c.DescDescPro, c.CodDescPro);
    r.Descricao = c.DescDescPro;

    QList<int> descricoes;
    if (!c.DescDescPro.trimmed().isEmpty()) {
        descricoes = Codigos(ComandoDescricoes(c.DescDescPro), db);
        descricoes += Codigos(ComandoApelidos(c.DescDescPro), db);
    }

    r.Comando = ComandoPesquisa(c, o, similares, descricoes);
    QSqlQuery q = ExecutaSQL(r.Comando.Texto, r.Comando.Valores, db);
    CopiaProdutos(q, c.IncluirInativos, o.TaxaCondPag, lote, &r.Produtos);
    return r;
}

std::vector<TAplicacaoPesquisa> AplicacoesProduto(int codPro, QSqlDatabase db) {
    std::vector<TAplicacaoPesquisa> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select b.DesMod, a.AnoIni, a.AnoFin, a.Complemento From Aplicacoes a, "
                                            "Modelos b Where a.CodMod = b.CodMod and a.CodPro = ?"),
                             {codPro}, db);
    while (q.next()) r.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()});
    return r;
}

void InsereListaCompras(int codPro, double qtd, const QString& usuario, QSqlDatabase db) {
    if (qtd < 1) throw EOrvalis(QStringLiteral("Informe a quantidade!"));
    const int codLista = ProximoCodigo(QStringLiteral("ListaCompras"), QStringLiteral("CodLista"), QString(), db);
    ExecutaSQL(QStringLiteral("Insert Into ListaCompras(CodLista, CodPro, Qtd, UsuarioAd, DataAd) "
                              "Values (?, ?, ?, ?, Current_Date)"),
               {codLista, codPro, qtd, usuario}, db);
}

}  // namespace orv
