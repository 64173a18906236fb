/*
 * Offers kits by vehicle or description, prices their items under the payment condition's rate,
 * and turns a sold kit into product lines of the terminal's quote. ItensComposicao is the common
 * source: its rounded prices feed the kit total a window shows and the lines VendeComposicao
 * writes. The sale runs in one transaction, and the terminal's lines are read again after it is
 * confirmed. OrcamentoAtual is the state to watch, as it must go back to 0 when a quote created
 * here is not kept.
 */
#include "sales/VendaComposicao.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "sales/ProdutoDinamico.h"
#include "sales/TerminalVendas.h"

namespace orv::vendas {

namespace {
const QString kCentavos = QStringLiteral("#0.00");
// The CR LF pair goes first so that it becomes one space; replaced singly it would leave two.
QString SemQuebras(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}
}  // namespace

double TItemComposicaoVenda::Total() const { return ArredondaMascara(Preco * Qtd, kCentavos); }

QVector<TComposicaoLista> ComposicoesFiltradas(std::optional<int> codMod, std::optional<int> codMon, std::optional<int> ano,
                                               const QString& inicio, QSqlDatabase db) {
    // Inner joins through the applications only when a filter needs them: with none, every kit
    // that has an item is offered.
    QString sql = QStringLiteral("Select Distinct C.CodComp, C.DesComp From Composicao C Join ItemComp I On I.CodComp = C.CodComp ");
    // Values are appended in the order their placeholders enter the text; a new filter must add
    // both at the same point.
    QVariantList v;
    if (codMod || codMon || ano) {
        // One join serves all the filters, so a single application row has to satisfy model, maker
        // and year together. Distinct then folds the repeated rows of a kit into one.
        sql += QStringLiteral("Join Aplicacoes A On A.CodPro = I.CodPro ");
        if (codMon) sql += QStringLiteral("Join Modelos M On M.CodMod = A.CodMod ");
    }
    sql += QStringLiteral("Where 1 = 1 ");
    if (codMod) {
        sql += QStringLiteral("And A.CodMod = ? ");
        v << *codMod;
    }
    if (codMon) {
        sql += QStringLiteral("And M.CodMon = ? ");
        v << *codMon;
    }
    if (ano) {
        sql += QStringLiteral("And A.AnoIni <= ? And A.AnoFin >= ? ");
        v << *ano << *ano;
    }
    if (!inicio.trimmed().isEmpty()) {
        sql += QStringLiteral("And C.DesComp Starting With ? ");
        v << inicio.trimmed().toUpper();
    }
    sql += QStringLiteral("Order By C.DesComp");
    QVector<TComposicaoLista> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) r << TComposicaoLista{l.Inteiro(0), l.Texto(1)};
    return r;
}

// An item without a description or manufacturer record still appears, thanks to the left joins. A
// null price counts as 0.
QVector<TItemComposicaoVenda> ItensComposicao(int codComp, double taxa, QSqlDatabase db) {
    QVector<TItemComposicaoVenda> r;
    TLeituraSQL l(QStringLiteral("Select P.CodPro, P.CodProFabr, D.DescDescPro, F.DesFabr, Coalesce(P.PreVenda, 0), I.Qtd, P.InfCompl "
                                 "From ItemComp I Join Produtos P On P.CodPro = I.CodPro "
                                 "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                 "Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                                 "Where I.CodComp = ? Order By I.CodPro"),
                  {codComp}, db);
    while (l.Proxima()) {
        TItemComposicaoVenda i;
        i.CodPro = l.Inteiro(0);
        i.CodProFabr = l.Texto(1);
        i.Descricao = l.Texto(2);
        i.Linha = l.Texto(3);
        i.Preco = ArredondaMascara(PrecoComTaxa(l.Real(4), taxa), kCentavos);
        i.Qtd = l.Real(5);
        i.InfCompl = SemQuebras(l.Texto(6));
        r << i;
    }
    return r;
}

double PrecoComposicao(const QVector<TItemComposicaoVenda>& itens) {
    double s = 0;
    for (const TItemComposicaoVenda& i : itens) s += i.Total();
    return ArredondaMascara(s, kCentavos);
}

void VendeComposicao(TTerminalVendas& t, int codComp, double kits) {
    if (t.SomenteLeitura) throw EOrvalis(kMsgSomenteLeitura);
    // Written as a negation so that a NaN quantity is refused too.
    if (!(kits > 0)) throw EOrvalis(kMsgQuantidadeComposicao);
    QSqlDatabase db = t.Banco();
    const double taxa = t.TaxaCondPag();
    bool criado = false;
    try {
        TTransacao tr(db);
        const QVector<TItemComposicaoVenda> itens = ItensComposicao(codComp, taxa, db);
        if (itens.isEmpty()) throw EOrvalis(kMsgComposicaoVazia);
        // All items are checked before the quote is created or any line is touched.
        for (const TItemComposicaoVenda& i : itens)
            if (!(i.Qtd > 0)) throw EOrvalis(kMsgItemComposicaoInvalido);
        criado = CriaOuTomaOrcamento(t);
        // A service order's parts leave stock as they are quoted, kit parts as any other; the line
        // records what it took, which is what changing or deleting it gives back.
        const bool ordemServico = t.TipoOrcamento == QLatin1Char('S');
        if (ordemServico) TravaProdutosDe(itens, [](const TItemComposicaoVenda& i) { return i.CodPro; }, db);
        const QString historico = QStringLiteral("Prod OS ") + QString::number(t.OrcamentoAtual);
        for (const TItemComposicaoVenda& i : itens) {
            const double qtd = i.Qtd * kits;
            const double toma = ordemServico ? qtd : 0;
            // Adds to the product's existing line first, which keeps its own price and discount.
            // With no such line the insert below runs; a product listed twice in the kit therefore
            // ends up on one line.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update OrcamentosItens Set Qtd = Coalesce(Qtd, 0) + ?, "
                                                    "QtdEstoque = Coalesce(QtdEstoque, 0) + ? Where CodOrc = ? And CodPro = ?"),
                                     {qtd, toma, t.OrcamentoAtual, i.CodPro}, db);
            if (q.numRowsAffected() != 1) {
                // Works the base price back from the price under the rate: at 10 percent, 90.00
                // gives 90 x 100 / 90 = 100. A rate of 100 or more would divide by zero or turn
                // the sign, so the price is kept as it is.
                const double precoInf = taxa >= 100 ? i.Preco : i.Preco * 100.0 / (100.0 - taxa);
                ExecutaSQL(QStringLiteral("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf, QtdEstoque) "
                                          "Values (?, ?, ?, ?, 0, ?, ?)"),
                           {t.OrcamentoAtual, i.CodPro, qtd, i.Preco, precoInf, toma}, db);
            }
            if (toma > 0) AlteraEstoque(i.CodPro, historico, -toma, db, t.Terminal);
        }
        tr.Confirma();
    } catch (const EBancoDados& e) {
        // The quote's record belonged to the unconfirmed transaction, so the terminal must not
        // keep pointing at its number.
        if (criado) t.OrcamentoAtual = 0;
        if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgConflito);
        throw EOrvalis(QStringLiteral("Não foi possível incluir a composição no orçamento! Tente novamente."));
    } catch (...) {
        if (criado) t.OrcamentoAtual = 0;
        throw;
    }
    // Outside the try on purpose: the sale is already confirmed here, and a failure while reading
    // must not reset OrcamentoAtual.
    t.RecarregaLinhas();
}

}  // namespace orv::vendas
