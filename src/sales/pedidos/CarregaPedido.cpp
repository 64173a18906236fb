/*
 * Builds the complete picture of a stored sales order from its header, lookups, receipt, warranty
 * claims, lines, vehicle and phase history. CarregaPedido fills one TPedidoCarregado step by step,
 * and later steps depend on earlier ones: claims are gathered before the product lines that show
 * them, and the condition's rate is derived from the lines before their prices are recalculated.
 * The line sum is taken from the stored prices, before that recalculation. The functions after it
 * answer small questions about an order or replace the cost of one line, each of those updates in
 * its own transaction.
 */
#include "sales/pedidos/CarregaPedido.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "sales/RegrasVenda.h"
#include "sales/TotaisVenda.h"

#include <QHash>
#include <cmath>

namespace orv::vendas {

namespace {

// Tables that other parts of the system bring (returns, point-of-sale pre-sales, service
// invoices): an installation without them simply has nothing of theirs to show.
bool ExisteTabela(const QString& nome, QSqlDatabase db) {
    // Firebird keeps unquoted names in upper case in its catalogue, so the name must be passed in
    // upper case. Any returned row makes the value valid.
    return ValorLeitura(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = ?"), {nome}, db).isValid();
}

// The query must take the code as its single parameter. Code 0 means nothing was chosen and costs
// no query; a code without a row also gives an empty name.
QString NomePorCodigo(const QString& sql, int codigo, QSqlDatabase db) {
    if (codigo == 0) return QString();
    const QVariant v = ValorLeitura(sql, {codigo}, db);
    return v.isValid() ? v.toString() : QString();
}

}  // namespace

// The discount is a percentage of the line. For 3 units at 10.00 with 5%, 30.00 less 1.50 gives
// 28.50, rounded to cents.
double TotalLinhaPV(double qtd, double preVenda, double desconto) {
    return Arredonda(qtd * preVenda - qtd * preVenda * desconto / 100.0, 2);
}

// Recovers the payment condition's percentage from the first line that has an informed price,
// taking it as common to all lines. An informed price of 100 sold at 95 gives 5, a reduction; sold
// at 110 it gives -10, an increase.
double TaxaDasLinhas(const QVector<TLinhaProdutoPV>& produtos, const QVector<TLinhaServicoPV>& servicos) {
    if (!produtos.isEmpty()) {
        for (const TLinhaProdutoPV& l : produtos)
            if (l.PrecoInf != 0) return -(l.PreVenda / l.PrecoInf - 1.0) * 100.0;
        // With product lines present the services are not consulted, even when none of the
        // products has an informed price.
        return 0;
    }
    for (const TLinhaServicoPV& s : servicos)
        if (s.PrecoInf != 0) return -(s.Valor / s.PrecoInf - 1.0) * 100.0;
    return 0;
}

// Applies the rate in the opposite direction of TaxaDasLinhas, overwriting the selling prices.
// Informed price 100 at rate 5 becomes 95; 2 units with a 10% line discount total 171. Nothing is
// rounded here. A line whose informed price is 0 would end with price 0, so callers must fill it
// beforehand.
double RecalculaLinhas(QVector<TLinhaProdutoPV>& produtos, QVector<TLinhaServicoPV>& servicos, double taxa) {
    double s = 0;
    const double fator = 1.0 - taxa / 100.0;
    for (TLinhaProdutoPV& l : produtos) {
        l.PreVenda = l.PrecoInf * fator;
        l.TotalItem = l.PreVenda * l.Qtd * (1.0 - l.Desconto / 100.0);
        s += l.TotalItem;
    }
    for (TLinhaServicoPV& v : servicos) {
        v.Valor = v.PrecoInf * fator;
        s += v.PrecoInf * fator * v.Qtd * (1.0 - v.Desconto / 100.0);
    }
    return s;
}

// Throws when the order does not exist. Missing lookup rows only leave their texts empty, so an
// order that refers to deleted records can still be opened.
TPedidoCarregado CarregaPedido(int codPed, QSqlDatabase db) {
    TPedidoCarregado p;
    // Kept outside the header block because the substitution note is written at the very end.
    int pvSub = 0, pvOrigem = 0;
    {
        // The condition is joined on the left: an order whose condition was deleted still opens.
        TLeituraSQL l(QStringLiteral(
                          "Select P.CodPed, P.CodCli, P.CodFinal, P.Data, P.Desconto, P.CodCondPag, P.CodVen, P.ValFrete, "
                          "P.ValDespAce, P.Observacao, P.CodVeiculo, P.Cancelado, P.MotivoCanc, P.TipoEntrega, P.TotalItens, "
                          "P.TotalPed, P.TotalServicos, P.Indicador, P.ComIndGerada, P.VlrDescFin, P.VlrDescAgrup, P.VlrDescTr, "
                          "P.VlrDescItens, P.CodPedEcf, P.CodOrc, P.ObsImpressao, P.CodNF, P.PvSub, P.CodNFSD, "
                          "C.DesCondPag, (Select First 1 P2.CodPed From Pedidos P2 Where P2.PvSub = P.CodPed) "
                          "From Pedidos P Left Join CondPag C On C.CodCondPag = P.CodCondPag Where P.CodPed = ?"),
                      {codPed}, db);
        if (!l.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
        p.CodPed = l.Inteiro(0);
        p.CodCli = l.Inteiro(1);
        p.CodFinal = l.Inteiro(2);
        p.Data = l.Data(3);
        p.Desconto = l.Real(4);
        p.CodCondPag = l.Inteiro(5);
        p.CodVen = l.Inteiro(6);
        p.ValFrete = l.Real(7);
        p.ValDespAce = l.Real(8);
        p.Observacao = l.Texto(9);
        p.CodVeiculo = l.Inteiro(10);
        p.Cancelado = l.Texto(11) == QLatin1String("S");
        p.MotivoCanc = l.Texto(12);
        const QString entrega = l.Texto(13);
        // Any other delivery code, or none, shows as empty.
        p.Entrega = entrega == QLatin1String("C") ? QStringLiteral("CLIENTE RETIRA")
                    : entrega == QLatin1String("E") ? QStringLiteral("ENTREGAR")
                                                    : QString();
        p.TotalItens = l.Real(14);
        p.TotalPed = l.Real(15);
        p.TotalServicos = l.Real(16);
        p.Indicador = l.Inteiro(17);
        p.IndicadorBloqueado = l.Texto(18) == QLatin1String("S");
        p.VlrDescFin = l.Real(19);
        p.VlrDescAgrup = l.Real(20);
        p.VlrDescTr = l.Real(21);
        p.VlrDescItens = l.Real(22);
        p.CodPedEcf = l.Inteiro(23);
        // Null is kept apart from 0, since a null quotation number is shown differently from a
        // stored one.
        const bool temOrc = !l.Nulo(24);
        const int codOrc = l.Inteiro(24);
        p.ObsImpressao = l.Texto(25);
        const int codNF = l.Inteiro(26);
        pvSub = l.Inteiro(27);
        const int codNFSD = l.Inteiro(28);
        p.DesCondPag = l.Texto(29);
        pvOrigem = l.Inteiro(30);
        l.Fecha();

        // The three stored amounts are added to the order's percentage of TotalPed. With TotalPed
        // 200, Desconto 5 and VlrDescFin 3, the others being 0, the result is 13. VlrDescItens is
        // loaded but does not enter this sum.
        p.TotalDescontos = p.VlrDescFin + p.VlrDescAgrup + p.VlrDescTr + p.TotalPed * p.Desconto / 100.0;
        // Without a quotation the text is just "O". Quotation 123 gives "OS123" when it is a
        // service quotation and "O123" otherwise.
        p.Orcamento = !temOrc ? QStringLiteral("O")
                      : ExisteOrcamentoServico(codOrc, db) ? QStringLiteral("OS") + QString::number(codOrc)
                                                           : QStringLiteral("O") + QString::number(codOrc);
        if (p.CodPedEcf != 0) {
            p.Exportado = QStringLiteral("EXPORTADO ECF-N° ") + QString::number(p.CodPedEcf);
            // The table is checked first because selecting from a missing one would be a database
            // error and stop the whole load.
            if (ExisteTabela(QStringLiteral("PDVPEDVENDA"), db)) {
                const QVariant coo = ValorLeitura(QStringLiteral("Select Coo From PdvPedVenda Where CodPed = ?"), {p.CodPedEcf}, db);
                if (coo.isValid() && !coo.isNull() && !coo.toString().trimmed().isEmpty())
                    p.Exportado += QStringLiteral("-COO ") + coo.toString().trimmed();
            }
        }
        // Each document found from here on replaces the previous text, so the series D invoice
        // wins over the invoice, and the invoice over the ECF export. Only the two invoices set
        // NumeroNota.
        if (codNF != 0) {
            p.Exportado = QStringLiteral("NOTA FISCAL Nº ") + QString::number(codNF);
            p.NumeroNota = QString::number(codNF);
        }
        if (codNFSD != 0) {
            p.Exportado = QStringLiteral("NOTA FISCAL SÉRIE D Nº ") + QString::number(codNFSD);
            p.NumeroNota = QString::number(codNFSD);
        }
    }
    p.NomeCli = NomePorCodigo(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), p.CodCli, db);
    p.NomeIndicador = NomePorCodigo(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), p.Indicador, db);
    p.DesFinal = NomePorCodigo(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = ?"), p.CodFinal, db);
    p.NomeVen = NomePorCodigo(QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"), p.CodVen, db);

    // The service invoice is appended instead of replacing: with invoice 10 and service invoice 7
    // the text is "NOTA FISCAL Nº 10 /  NFS 7". The setting is tested first, which spares the
    // catalogue query where it is off.
    if (cdsConfig().Texto(QStringLiteral("TEMOS")) == QLatin1String("S") && ExisteTabela(QStringLiteral("NFSERVICOS"), db)) {
        const QVariant nfs = ValorLeitura(QStringLiteral("Select First 1 NumNF From NFServicos Where CodPed = ?"), {codPed}, db);
        if (nfs.isValid() && !nfs.isNull()) {
            p.Exportado = p.Exportado.isEmpty() ? QStringLiteral("NFS ") + nfs.toString()
                                                : p.Exportado + QStringLiteral(" /  NFS ") + nfs.toString();
        }
    }

    p.Recebimento = VerificaRecebimento(p.CodCli, codPed, db);

    // Claim numbers per product, in the order they were made.
    QHash<int, QStringList> garantias;
    // Adds up the claims of each product, so claims of 1 and 2 units give 3. Its number of keys is
    // used further down as a sign that the order had claims.
    QHash<int, double> qtdGarantia;
    {
        TLeituraSQL l(QStringLiteral("Select CodPro, CodGarantia, Qtd From Garantias Where CodPed = ? Order by CodGarantia"),
                      {codPed}, db);
        while (l.Proxima()) {
            garantias[l.Inteiro(0)] << QString::number(l.Inteiro(1));
            qtdGarantia[l.Inteiro(0)] += l.Real(2);
        }
    }
    {
        // Descriptions and makers joined on the left: a product whose description row is missing
        // still shows its line and counts in the totals.
        TLeituraSQL l(QStringLiteral(
                          "Select a.CodPro, b.CodProFabr, c.DescDescPro, d.DesFabr, a.Qtd, a.Precus, a.PreVenda, a.Desconto, "
                          "a.PrecoInf, b.ReferenciaInterna, b.Local, b.InfCompl, b.Inativo, "
                          "pd.CodProFabr, pd.Descricao, pd.Fabricante "
                          "From PedidosItens a Inner Join Produtos b On b.CodPro = a.CodPro "
                          "Left Join DescProd c On c.CodDescPro = b.CodDescPro "
                          "Left Join Fabricantes d On d.CodFabr = b.CodFabr "
                          "Left Join PedidosPD pd On pd.CodPed = a.CodPed And pd.CodPro = a.CodPro "
                          "Where a.CodPed = ?"),
                      {codPed}, db);
        while (l.Proxima()) {
            TLinhaProdutoPV r;
            r.CodPro = l.Inteiro(0);
            // Lines for which Livre() holds take their texts from PedidosPD, the order's own
            // descriptions, and not from the product register. The inner join on Produtos applies
            // to them as well, so their code must have a row there.
            if (r.Livre()) {
                r.CodProFabr = l.Texto(13);
                r.DescDescPro = l.Texto(14);
                r.DesFabr = l.Texto(15);
            } else {
                r.CodProFabr = l.Texto(1);
                r.DescDescPro = l.Texto(2);
                r.DesFabr = l.Texto(3);
            }
            r.Qtd = l.Real(4);
            r.Precus = l.Real(5);
            r.PreVenda = l.Real(6);
            r.Desconto = l.Real(7);
            r.PrecoInf = l.Real(8);
            r.ReferenciaInterna = l.Texto(9);
            r.Local = l.Texto(10);
            r.InfCompl = l.Texto(11);
            r.Inativo = l.Texto(12);
            // Uses the selling price as stored; the later recalculation replaces this total but
            // not the sum built from it.
            r.TotalItem = TotalLinhaPV(r.Qtd, r.PreVenda, r.Desconto);
            r.PreLiq = PrecoLiquidoLinha(r.PreVenda, r.Desconto);
            // The maps are keyed by product, so two lines of the same product would both show its
            // full claims.
            r.QtdGarantia = qtdGarantia.value(r.CodPro);
            r.Garantias = garantias.value(r.CodPro).join(QStringLiteral(" - "));
            // Rounding to 4 places at each addition keeps small binary remainders from building up
            // over many lines.
            p.SomaLinhas = Arredonda(p.SomaLinhas + r.TotalItem, 4);
            p.Produtos << r;
        }
    }

    // Vehicle data and services are read only for an order with a vehicle. If the vehicle or its
    // model is missing, the inner joins give no row and Veiculo stays unset, but the services
    // still load.
    if (p.CodVeiculo != 0) {
        {
            TLeituraSQL l(QStringLiteral("Select p.DataEntrada, p.HoraEntrada, p.DataSaida, p.HoraSaida, p.Km, a.Placa, a.Renavam, "
                                         "a.Chassi, a.Motor, a.AnoFabr, a.AnoModelo, b.DesMod "
                                         "From Pedidos p Inner Join Veiculos a On a.CodVeiculo = p.CodVeiculo "
                                         "Inner Join Modelos b On b.CodMod = a.CodModelo Where p.CodPed = ?"),
                          {codPed}, db);
            if (l.Proxima()) {
                TVeiculoPV v;
                v.DataEntrada = l.Data(0);
                v.HoraEntrada = l.Texto(1);
                v.DataSaida = l.Data(2);
                v.HoraSaida = l.Texto(3);
                v.Km = l.Inteiro(4);
                v.Placa = l.Texto(5);
                v.Renavam = l.Texto(6);
                v.Chassi = l.Texto(7);
                v.Motor = l.Texto(8);
                v.AnoFabr = l.Inteiro(9);
                v.AnoModelo = l.Inteiro(10);
                v.DesMod = l.Texto(11);
                p.Veiculo = v;
            }
        }
        TLeituraSQL l(QStringLiteral(
                          "Select O.Item, O.CodAplic, O.Valor, O.CodServico, O.PrecoInf, A.NomeAplic, D.DescDescPro, O.DescServ, "
                          "O.VencData, O.VencKm, O.Qtd, O.Desconto, O.CodAplic2, O.CodAplic3, B.NomeAplic, C.NomeAplic, "
                          "O.Cancelado, O.Precus "
                          "From PedidosServicos O Left Join Aplicadores A On A.CodAplic = O.CodAplic "
                          "Left Join Aplicadores B On B.CodAplic = O.CodAplic2 "
                          "Left Join Aplicadores C On C.CodAplic = O.CodAplic3 "
                          "Left Join Servicos S On S.CodServico = O.CodServico "
                          "Left Join DescProd D On D.CodDescPro = S.CodDesc "
                          "Where O.CodPed = ? And O.Cancelado = 'N' Order by O.Item"),
                      {codPed}, db);
        while (l.Proxima()) {
            TLinhaServicoPV s;
            s.CodPed = codPed;
            s.Item = l.Inteiro(0);
            s.CodAplic = l.Inteiro(1);
            s.Valor = l.Real(2);
            s.CodServico = l.Inteiro(3);
            s.PrecoInf = l.Real(4);
            s.NomeAplic = l.Texto(5);
            // A service with a code is described by the register; one without uses the text typed
            // on the order.
            s.DesServico = s.CodServico > 0 ? l.Texto(6) : l.Texto(7);
            s.VencData = l.Data(8);
            s.VencKm = l.Inteiro(9);
            // Null, zero or negative quantities count as 1, so the service's value still enters
            // the line total.
            s.Qtd = l.Real(10) > 0 ? l.Real(10) : 1;
            s.Desconto = l.Real(11);
            s.CodAplic2 = l.Inteiro(12);
            s.CodAplic3 = l.Inteiro(13);
            s.NomeAplic2 = l.Texto(14);
            s.NomeAplic3 = l.Texto(15);
            s.Cancelado = l.Texto(16);
            s.Precus = l.Real(17);
            QStringList nomes;
            for (const QString& n : {s.NomeAplic, s.NomeAplic2, s.NomeAplic3})
                if (!n.trimmed().isEmpty()) nomes << n.trimmed();
            // Joins the names that are not blank, giving "A/B" when the second of three is empty,
            // and cuts the result to 255 characters.
            s.Aplicadores = nomes.join(QLatin1Char('/')).left(255);
            p.Servicos << s;
        }
    }

    // Lines stored without an informed price keep the price they were sold at.
    p.TaxaCondicao = TaxaDasLinhas(p.Produtos, p.Servicos);
    // At rate 5 a line sold at 95 without an informed price gets 100, and the recalculation then
    // brings it back to 95. At rate 100 the factor is 0, and the tests below avoid dividing by it.
    const double fator = 1.0 - p.TaxaCondicao / 100.0;
    for (TLinhaProdutoPV& l : p.Produtos)
        if (l.PrecoInf == 0 && l.PreVenda != 0 && fator != 0) l.PrecoInf = l.PreVenda / fator;
    for (TLinhaServicoPV& s : p.Servicos)
        if (s.PrecoInf == 0 && s.Valor != 0 && fator != 0) s.PrecoInf = s.Valor / fator;
    // Has to come after the missing informed prices are filled, or those lines would drop to 0.
    // The returned sum is not used; the totals below rest on SomaLinhas.
    RecalculaLinhas(p.Produtos, p.Servicos, p.TaxaCondicao);

    // The general discount falls on products only. With products of 200, services of 50 and 10%,
    // the gross value is 250, the discount 20 and the net 230 before freight and expenses.
    p.ValorBruto = p.TotalServicos + p.SomaLinhas;
    p.ValorDesconto = ArredondaMascara((p.ValorBruto - p.TotalServicos) * p.Desconto / 100.0, QStringLiteral("#0.00"));
    p.ValorLiquido = p.ValorBruto - p.ValorDesconto + p.ValFrete + p.ValDespAce;
    // The discount is spread over the product lines with their own sum as the base, leaving
    // services out; with no discount the lines stay as they are.
    if (p.ValorDesconto != 0) RateiaDescontoGeral(p.Produtos, p.ValorDesconto, p.ValorBruto - p.TotalServicos);

    p.SemLinhas = p.Produtos.isEmpty() && p.Servicos.isEmpty();
    // An order left without lines is taken as wholly returned only if returns or warranty claims
    // exist for it; otherwise it is merely empty.
    if (p.SemLinhas) {
        int devolucoes = 0;
        if (ExisteTabela(QStringLiteral("DEVOLUCOES"), db))
            devolucoes = ValorLeitura(QStringLiteral("Select Count(*) From Devolucoes Where CodPed = ?"), {codPed}, db).toInt();
        const int claims = qtdGarantia.size();
        p.DevolvidoNaTotalidade = devolucoes > 0 || claims > 0;
    }

    const QString entrSep = cdsConfig().Texto(QStringLiteral("TEMENTRSEP"));
    // An empty setting counts as not using phases, and then neither the history nor the
    // substitution note is filled.
    p.UsaFluxo = !entrSep.isEmpty() && entrSep != QLatin1String("N");
    if (p.UsaFluxo) {
        TLeituraSQL l(QStringLiteral("Select CodFluxo, Usuario, Data, Hora, Fase, Finalizacao From PedidosFluxo "
                                     "Where CodPed = ? Order by CodFluxo Desc"),
                      {codPed}, db);
        // Rows arrive with the highest CodFluxo first, so the first element of Fluxo is the latest
        // phase.
        while (l.Proxima()) {
            TFasePV f;
            f.CodFluxo = l.Inteiro(0);
            f.Usuario = l.Texto(1);
            f.Data = l.Data(2);
            f.Hora = l.Valor(3).toTime();
            f.Fase = TextoFase(l.Texto(4).trimmed());
            // A phase code without a known text is shown as stored instead of blank.
            if (f.Fase.isEmpty()) f.Fase = l.Texto(4);
            f.Finalizacao = l.Texto(5);
            p.Fluxo << f;
        }
        if (!p.Fluxo.isEmpty()) {
            // The current phase and its date come from the latest entry alone.
            const TFasePV& u = p.Fluxo.first();
            p.BotoesIncorreto = u.Finalizacao.trimmed() == QLatin1String("ENTREGUE");
            p.FaseAtual = u.Fase;
            // The comparison is with the display texts that TextoFase returns, so rewording them
            // there would leave Separador empty. In other phases the user is not the one
            // separating the goods and is not shown as such.
            if (u.Fase == QStringLiteral("EM SEPARAÇÃO") || u.Fase == QLatin1String("SEPARADO PARCIALMENTE")) p.Separador = u.Usuario;
            p.DataHoraFase = u.Data.toString(kFormatoData) + QStringLiteral(" - ") + u.Hora.toString(kFormatoHora);
        }
        // An order that was itself replaced shows its successor, even if it also replaced an
        // earlier one. The second case comes from the order whose PvSub points to this one.
        if (pvSub != 0) p.NotaSubstituicao = QStringLiteral("Pedido substituido pelo PV ") + QString::number(pvSub);
        else if (pvOrigem != 0) p.NotaSubstituicao = QStringLiteral("Pedido emitido em substituição ao PV ") + QString::number(pvOrigem);
    }
    return p;
}

// An item that is not on the order gives 0, the same as a stored quantity of 0.
double QtdItemPedido(int codPed, int codPro, QSqlDatabase db) {
    const QVariant v = ValorLeitura(QStringLiteral("Select Qtd From PedidosItens Where CodPed = ? And CodPro = ?"), {codPed, codPro}, db);
    return v.isValid() ? v.toDouble() : 0;
}

// Gives 0 when there are no orders at all.
int MaiorPV(QSqlDatabase db) {
    const QVariant v = ValorLeitura(QStringLiteral("Select First 1 CodPed From Pedidos Order by CodPed Desc"), {}, db);
    return v.isValid() ? v.toInt() : 0;
}

// Copies the product's present cost into the order line and returns the figure as stored, read
// back before the transaction is confirmed.
double AtualizaCustoItem(int codPed, int codPro, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidosItens Set Precus = (Select Precus From Produtos Where CodPro = ?) "
                                            "Where CodPed = ? And CodPro = ?"),
                             {codPro, codPed, codPro}, db);
    // Exactly one line must match: none, or the same product on several lines, is refused, and the
    // exception leaves before Confirma.
    if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Item do pedido não encontrado!"));
    const double custo = ValorSQL(QStringLiteral("Select Precus From PedidosItens Where CodPed = ? And CodPro = ?"), {codPed, codPro}, db).toDouble();
    t.Confirma();
    return custo;
}

// The line is found by its Item number and the cost comes from the caller, not from a register. As
// with products, anything but one changed row is refused before Confirma.
void AtualizaCustoServico(int codPed, int item, double custo, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidosServicos Set Precus = ? Where CodPed = ? And Item = ?"), {custo, codPed, item}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Serviço do pedido não encontrado!"));
    t.Confirma();
}

}  // namespace orv::vendas
