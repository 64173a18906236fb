/*
 * Appends a purchase order's items to an open purchase invoice, and writes an invoice's unit costs
 * into sales-order items. The import reads the invoice header, makes its refusals, claims the
 * header with a conditional update and only then numbers and inserts the items. All of that
 * happens under one transaction object, whose Confirma is reached only when nothing has thrown.
 * The cost update works out every cost through CustoItemPV before it opens its own write block, so
 * a refused row stops it before the first update.
 */
#include "purchasing/invoices/PedidoNaNota.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "purchasing/invoices/NotaEntrada.h"

#include <QSqlQuery>

namespace orv {

namespace {

// A missing rate becomes a NULL that still carries the Double type, which keeps it distinct from a
// rate typed as 0.
QVariant TaxaOuNula(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }

}  // namespace

QString CompradorPedidoCompra(int codPedCompra, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select v.NomeVen from PedidoDeCompra p join Vendedores v on v.CodVen = p.CodVen\n"
                                   "Where p.CodPedCompra = ?"),
                    {codPedCompra}, db)
        .toString();
}

TResultadoImportaPedido ImportaPedidoCompra(int codFor, const QString& numNF, const QString& statusVisto, int codPedCompra,
                                            const TOpcoesImportaPedido& op, QSqlDatabase db) {
    const QString num = numNF.trimmed();
    TResultadoImportaPedido r;
    TTransacao t(db);
    QSqlQuery cab = ExecutaSQL(QStringLiteral("Select Status, CodPedCompra, CodNat from NF Where CodFor = ? and NumNF = ?"),
                               {codFor, num}, db);
    if (!cab.next()) throw EOrvalis(kMsgNotaMudou);
    if (cab.value(0).toString() == QLatin1String("S")) throw EOrvalis(kMsgNotaJaFechada);
    // The header names only the last order taken; the orders taken before it are listed apart.
    if ((!cab.value(1).isNull() && cab.value(1).toInt() == codPedCompra) ||
        ValorSQL(QStringLiteral("Select CodPedCompra from NfPedidosCompra Where CodFor = ? and NumNF = ? and CodPedCompra = ?"),
                 {codFor, num, codPedCompra}, db)
            .isValid())
        throw EOrvalis(QStringLiteral("O pedido de compra %1 já foi importado nesta nota fiscal!").arg(codPedCompra));
    if (!ValorSQL(QStringLiteral("Select CodPedCompra from PedidoDeCompra Where CodPedCompra = ?"), {codPedCompra}, db).isValid())
        throw EOrvalis(QStringLiteral("Pedido de compra %1 não encontrado!").arg(codPedCompra));
    // The header's row, in the status seen and open, is ours from here: item numbers are taken under it.
    QSqlQuery g = ExecutaSQL(QStringLiteral("Update NF set CodPedCompra = ? Where CodFor = ? and NumNF = ? and Status = ? "
                                            "and Status <> 'S' and CodPedCompra is not distinct from ?"),
                             {codPedCompra, codFor, num, statusVisto, cab.value(1)}, db);
    // Zero rows means the status is no longer the one the caller saw, or another order was
    // recorded after the header was read. The "is not distinct from" test lets NULL match NULL;
    // with "=" an invoice without any order yet would never match.
    if (g.numRowsAffected() != 1) throw EOrvalis(kMsgNotaMudou);
    // This row lets the check above still find the order once a later import has replaced the code
    // in the header.
    ExecutaSQL(QStringLiteral("Insert into NfPedidosCompra (CodFor, NumNF, CodPedCompra) values (?, ?, ?)"), {codFor, num, codPedCompra},
               db);

    // Numbering goes on from the highest item: with items up to 7 the first one imported is 8, and
    // an empty invoice starts at 1.
    int numItem = ValorSQL(QStringLiteral("Select Coalesce(Max(NumItem), 0) from ItemNF Where CodFor = ? and NumNF = ?"),
                           {codFor, num}, db)
                      .toInt();
    // The left joins keep order rows that have no product, so they can be reported; column 3, the
    // product's own code, is NULL for them. The name falls back to the texts stored in the order.
    QSqlQuery itens = ExecutaSQL(
        QStringLiteral("Select i.CodPro, i.Qtde, i.PreCus, p.CodPro, p.Inativo,\n"
                       "Coalesce(p.CodProFabr, i.CodProFabr, i.CodFabr, ''), Coalesce(d.DescDescPro, i.DescPro, '')\n"
                       "from PedidoDeCompraItens i left join Produtos p on p.CodPro = i.CodPro and i.CodPro > 0\n"
                       "left join DescProd d on d.CodDescPro = p.CodDescPro\n"
                       "Where i.CodPedCompra = ?"),
        {codPedCompra}, db);
    QSqlQuery ins = Prepara(QStringLiteral("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit, QtdEmb, PerICMS,"
                                           " PerIPI, DifICMS, AltPreCusto, AltEstoque, FormaCalc, TotalMerc, TotalItem, CodNat)"
                                           " values (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            db);
    int lidos = 0;
    while (itens.next()) {
        ++lidos;
        const QString nome = itens.value(5).toString().trimmed() + QStringLiteral(" - ") + itens.value(6).toString().trimmed();
        // Items the order keeps under 0 or negative codes are not products yet; inactive ones are not bought.
        if (itens.value(3).isNull()) {
            r.Ignorados << nome + QStringLiteral(" (produto não cadastrado)");
            continue;
        }
        if (itens.value(4).toString() == QLatin1String("S")) {
            r.Ignorados << nome + QStringLiteral(" (produto inativo)");
            continue;
        }
        const double qtd = itens.value(1).toDouble(), custo = itens.value(2).toDouble();
        // The values follow the order of the insert's fifteen placeholders, the literal 1 for
        // QtdEmb taking none. The item number grows only here, after the skips, so items left out
        // open no gaps.
        const QVariantList v{codFor, num, ++numItem, itens.value(0).toInt(), qtd, custo, TaxaOuNula(op.PerICMS),
                             TaxaOuNula(op.PerIPI), TaxaOuNula(op.DifICMS), op.AltPreCusto, op.AltEstoque, op.FormaCalc,
                             qtd * custo, qtd * custo, cab.value(2)};
        for (int k = 0; k < v.size(); ++k) ins.bindValue(k, v[k]);
        Executa(ins);
        ++r.Inseridos;
        r.ValorItens += qtd * custo;
    }
    // Leaving here skips Confirma, so the claim and the link made above are not kept. An order
    // with no rows at all passes and stays linked, with zero items.
    if (lidos > 0 && r.Inseridos == 0)
        throw EOrvalis(QStringLiteral("Nenhum item do pedido de compra pode ser importado:\r\n") +
                       r.Ignorados.join(QStringLiteral("\r\n")));
    t.Confirma();
    return r;
}

double CustoItemPV(const TItemCustoPV& i, const TExtrasCustoPV& e) {
    if (e.ValorItens == 0.0)
        throw EOrvalis(QStringLiteral("O valor dos itens da nota está zerado; o custo dos pedidos não pode ser calculado."));
    if (i.Qtd == 0.0 || i.QtdEmb == 0.0)
        throw EOrvalis(QStringLiteral("O produto %1 está na nota sem quantidade; o custo dos pedidos não pode ser calculado.")
                           .arg(i.CodPro));
    // TotalItem 120 for 10 packages of 6 gives 120 / 10 / 6 = 2. With extras of 30 over items
    // worth 300, the row takes 10% more and the result is 2.20.
    const double u = i.TotalItem / i.Qtd / i.QtdEmb;
    return u + u * (e.Soma() / e.ValorItens);
}

int AtualizaCustoPedidosVenda(const QVector<TItemCustoPV>& itens, const TExtrasCustoPV& e, const QDate& data,
                              QSqlDatabase db) {
    QVector<double> custos;
    for (const auto& i : itens) custos << CustoItemPV(i, e);  // every refusal before anything is written
    int total = 0;
    RepeteEmConflito(db, [&] {
        // The count restarts with the block, so a repeated run does not add to the rows of the run
        // before it.
        total = 0;
        QSqlQuery u = Prepara(QStringLiteral("Update PedidosItens i set PreCus = :pPrecus\n"
                                             "Where i.CodPro = :pCodPro and Exists (Select 1 from Pedidos p\n"
                                             "  Where p.CodPed = i.CodPed and p.Data >= :pData)"),
                              db);
        for (int k = 0; k < itens.size(); ++k) {
            // Positions follow the order in which the named placeholders appear in the text: cost,
            // product, date.
            u.bindValue(0, custos[k]);
            u.bindValue(1, itens[k].CodPro);
            u.bindValue(2, data);
            Executa(u);
            // A product on two rows updates the same order items twice, and both passes are
            // counted.
            total += u.numRowsAffected();
        }
    });
    return total;
}

}  // namespace orv
