/*
 * Turns a stored sales order into a pre-sale for the point of sale and marks the order with the
 * pre-sale's number. ExportaPedidoECF applies the guards, asks its questions and picks the target
 * by TIPOPDV; ExportaPedidoKELD writes to a separate database and ExportaPedidoPDV to tables of
 * the order's own database. Both hold the order row through TravaPedidoNaoExportado, build the
 * lines with ItemProduto and ItemServico from the copy read under that hold, and write them with
 * GravaPreVenda. The order is marked last, so CodPedEcf stays null until a pre-sale stands behind
 * it.
 */
#include "sales/pedidos/ExportacaoPDV.h"

#include "catalog/pesquisa/EstoqueFiscal.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "sales/pedidos/AlteracaoPedido.h"
#include "sales/pedidos/CarregaPedido.h"

#include <QTime>

namespace orv::vendas {

namespace {

const QString kMsgDinamico = QStringLiteral("Não é possível exportar PV com produto dinâmico!");

// Loads the shared configuration on first use; once it is loaded, db plays no part.
TConfig& Config(QSqlDatabase db) {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega(db);
    return c;
}

QString MsgSucesso(int n) { return QStringLiteral("PV exportado com sucesso!\rNúmero orçamento gerado: ") + QString::number(n); }

// A null or blank SitTribut becomes "FF", so a product line never reaches GravaPreVenda with an
// empty TotParcRedZ, which would be stored as NULL.
QString SitTribut(int codPro, QSqlDatabase db) {
    const QString s = ValorLeitura(QStringLiteral("Select SitTribut From Produtos Where CodPro = ?"), {codPro}, db).toString().trimmed();
    return s.isEmpty() ? QStringLiteral("FF") : s;
}

// Rounds both sides before comparing, so noise from sums of doubles does not count as a change. At
// two places 1.001 equals 1.004, while 1.004 and 1.006 differ although they lie closer together.
bool Igual(double a, double b, int casas) { return Arredonda(a, casas) == Arredonda(b, casas); }

// What the customer pays and the point of sale charges: the same in both copies of the order.
bool MesmoPedido(const TPedidoExportacao& a, const TPedidoExportacao& b) {
    // The sizes are compared here, so the loops below can index both copies with one counter.
    if (a.CodCli != b.CodCli || a.CodCondPag != b.CodCondPag || !Igual(a.ValorBruto, b.ValorBruto, 2) ||
        !Igual(a.ValorDesconto, b.ValorDesconto, 2) || !Igual(a.DespAcessoria, b.DespAcessoria, 2) || !Igual(a.Frete, b.Frete, 2) ||
        !Igual(a.ValorLiquido, b.ValorLiquido, 2) || a.Produtos.size() != b.Produtos.size() || a.Servicos.size() != b.Servicos.size())
        return false;
    // Lines are compared by position: the same lines in another order count as a changed order.
    // ExportaPedidoPDV relies on this when it applies its per-index answers to the copy read under
    // the hold.
    for (int i = 0; i < a.Produtos.size(); ++i) {
        const TLinhaExportacao &x = a.Produtos[i], &y = b.Produtos[i];
        if (x.CodPro != y.CodPro || !Igual(x.Qtd, y.Qtd, 4) || !Igual(x.PreVenda, y.PreVenda, 4) || !Igual(x.Desconto, y.Desconto, 4) ||
            !Igual(x.DescontoGeral, y.DescontoGeral, 2) || !Igual(x.TotalItem, y.TotalItem, 2))
            return false;
    }
    for (int i = 0; i < a.Servicos.size(); ++i) {
        const TServicoExportacao &x = a.Servicos[i], &y = b.Servicos[i];
        if (x.CodServico != y.CodServico || !Igual(x.Qtd, y.Qtd, 4) || !Igual(x.Valor, y.Valor, 4) || !Igual(x.Desconto, y.Desconto, 4))
            return false;
    }
    return true;
}

// The order row, held until the order is marked (a second workstation exporting the same order
// waits here and then finds it exported), and the order as stored now, read under that hold: the
// pre-sale is written from it. It must be the order the questions were asked about: changed,
// returned or cancelled since, nothing is sent.
TPedidoExportacao TravaPedidoNaoExportado(const TPedidoExportacao& p, QSqlDatabase db) {
    // Sets the column to its own value: nothing changes, but Firebird locks the row until the
    // transaction ends. The null test and the lock happen in one statement, so two exports cannot
    // both find the order unmarked.
    QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPedEcf = CodPedEcf Where CodPed = ? And CodPedEcf Is Null"),
                             {p.CodPed}, db);
    // No row is touched when the order is already marked, or when no order has that number.
    if (u.numRowsAffected() != 1) throw EOrvalis(kMsgPVJaExportado);
    // Compares the stored total within half a cent with the one the window was loaded with, and
    // refuses an order cancelled since. Skipped when the caller has no such total; the comparison
    // in MesmoPedido still follows.
    if (p.TotalPedGravado &&
        !ValorSQL(QStringLiteral("Select 1 From Pedidos Where CodPed = ? And Cancelado Is Distinct From 'S' "
                                 "And Abs(Coalesce(TotalPed, 0) - ?) < 0.005"),
                  {p.CodPed, Arredonda(*p.TotalPedGravado, 2)}, db)
             .isValid())
        throw EOrvalis(kMsgPedidoAlteradoOutro);
    TPedidoExportacao g;
    try {
        g = PedidoExportacaoGravado(p, db);
    } catch (const EBancoDados&) {
        // Database errors pass on unchanged, so the callers' EBancoDados handlers see the real
        // cause. Handlers are tried in order, so this one has to stay ahead of the EOrvalis one.
        throw;
    } catch (const EOrvalis&) {
        // Cancelled meanwhile.
        throw EOrvalis(kMsgPedidoAlteradoOutro);
    }
    if (!MesmoPedido(p, g)) throw EOrvalis(kMsgPedidoAlteradoOutro);
    return g;
}

// The customer code and both totals come from the caller because the two targets derive them
// differently; the rest is copied from the order. CodPVRet takes the order number, which
// ExportaPedidoKELD searches for on a later attempt.
TCabecalhoPreVenda Cabecalho(const TPedidoExportacao& p, int codCliente, double valItens, double totalPed) {
    TCabecalhoPreVenda c;
    c.CodCliente = codCliente;
    c.CodCondPag = p.CodCondPag;
    c.ValItens = valItens;
    c.Desconto = p.ValorDesconto;
    c.Frete = p.Frete;
    c.Acrescimo = p.DespAcessoria;
    c.TotalPed = totalPed;
    c.Observacao = p.Observacao;
    c.CodPVRet = p.CodPed;
    return c;
}

}  // namespace

void GravaPreVenda(QSqlDatabase alvo, bool kELD, int n, const TCabecalhoPreVenda& c, const QVector<TItemPreVenda>& linhas) {
    const QString cab = kELD ? QStringLiteral("PedVenda") : QStringLiteral("PDVPedVenda");
    // The date comes from the database server, while the time in the same row is the workstation's
    // clock.
    const QDate hoje = ValorSQL(QStringLiteral("Select Current_Date From RDB$Database"), {}, alvo).toDate();
    // The point-of-sale tables keep 100 characters of the observation.
    ExecutaSQL(QStringLiteral("Insert Into ") + cab +
                   QStringLiteral(" (CodPed, CodCliente, CodUsuario, Data, CodCondPag, Hora, ValItens, Desconto, Frete, "
                                  "Acrescimo, TotalPed, Observacao, Status, CodPVRet) "
                                  "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {n, c.CodCliente, CodUsuarioAtual, hoje, c.CodCondPag, QTime::currentTime(), c.ValItens, c.Desconto, c.Frete,
                c.Acrescimo, c.TotalPed, c.Observacao.left(100), c.Status, c.CodPVRet ? QVariant(*c.CodPVRet) : QVariant()},
               alvo);
    // Numbers run from 1 over the lines actually passed in, so products or services left out by
    // the caller leave no gap.
    int item = 0;
    for (const TItemPreVenda& i : linhas) {
        ++item;
        // The item table's name is the header table's name plus "Itens", so one statement serves
        // both targets.
        ExecutaSQL(QStringLiteral("Insert Into ") + cab +
                       QStringLiteral("Itens (CodPed, Item, CodPro, Ordem, Qtd, PrecoInf, PreVenda, Desconto, TotalItem, PreCus, "
                                      "Cancelado, TotParcRedZ) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
                   {n, item, i.CodPro, kELD ? -item : item, i.Qtd, i.PrecoInf, i.PreVenda, i.Desconto, i.TotalItem, i.Precus,
                    i.TotParcRedZ.isEmpty() ? QVariant() : QVariant(i.TotParcRedZ)},
                   alvo);
    }
}

// Takes just the order number and the grouping flag from the window's copy; everything else is
// loaded again. It serves the window before the questions and TravaPedidoNaoExportado under the
// hold, so both copies are built the same way and can be compared.
TPedidoExportacao PedidoExportacaoGravado(const TPedidoExportacao& janela, QSqlDatabase db) {
    const TPedidoCarregado c = CarregaPedido(janela.CodPed, db);
    if (c.Cancelado) throw EOrvalis(QStringLiteral("Não é possível exportar PV cancelado!"));
    TPedidoExportacao p;
    p.CodPed = c.CodPed;
    p.CodCli = c.CodCli;
    p.CodCondPag = c.CodCondPag;
    p.Observacao = c.Observacao;
    p.ValorBruto = c.ValorBruto;
    p.ValorDesconto = c.ValorDesconto;
    p.DespAcessoria = c.ValDespAce;
    p.Frete = c.ValFrete;
    p.ValorLiquido = c.ValorLiquido;
    p.Orcamento = c.Orcamento;
    if (c.CodPedEcf) p.CodPedEcf = c.CodPedEcf;
    // Text that is not a number converts to 0, yet the optional is still set. ExportaPedidoECF
    // tests whether it is set, not its value, so such an order still counts as invoiced.
    if (!c.NumeroNota.isEmpty()) p.NotaFiscal = c.NumeroNota.toInt();
    p.Agrupado = janela.Agrupado;
    // The braces fill the line by position and must follow the field order of TLinhaExportacao;
    // most fields are doubles, so two swapped values would compile unnoticed.
    for (const TLinhaProdutoPV& l : c.Produtos)
        p.Produtos.append({l.CodPro, l.CodProFabr, l.Qtd, l.PrecoInf, l.PreVenda, l.Desconto, l.DescontoGeral, l.TotalItem, l.Precus});
    for (const TLinhaServicoPV& s : c.Servicos) p.Servicos.append({s.CodServico, s.Qtd, s.Valor, s.Desconto});
    p.TotalPedGravado = c.TotalPed;
    return p;
}

// Folds the line's percentage discount and its share of the general discount into one amount, each
// rounded to cents first. With Qtd 3, PreVenda 10.00, Desconto 5 and DescontoGeral 0.50, the
// discount is 1.50 + 0.50 = 2.00 and TotalItem is 30.00 - 2.00 = 28.00.
TItemPreVenda ItemProduto(const TLinhaExportacao& l, const QString& sitTribut) {
    TItemPreVenda i;
    i.CodPro = l.CodPro;
    i.Qtd = l.Qtd;
    i.PrecoInf = l.PrecoInf;
    i.PreVenda = Arredonda(l.PreVenda, 2);
    const double d = Arredonda(l.Desconto * l.Qtd * l.PreVenda / 100.0, 2) + Arredonda(l.DescontoGeral, 2);
    // A negative sum is stored as 0, so a surcharge expressed as a negative discount does not
    // raise the line's total here.
    i.Desconto = d > 0 ? d : 0;
    i.TotalItem = Arredonda(l.Qtd * i.PreVenda - i.Desconto, 2);
    i.Precus = l.Precus;
    i.TotParcRedZ = sitTribut.isEmpty() ? QStringLiteral("FF") : sitTribut;
    return i;
}

// Unlike a product, a service carries its discount inside the unit price, and the Desconto column
// stays 0. Valor 80.00 with 10 percent off and Qtd 2 gives PreVenda 72.00 and TotalItem 144.00.
TItemPreVenda ItemServico(const TServicoExportacao& s) {
    TItemPreVenda i;
    i.CodPro = s.CodServico;
    i.Qtd = s.Qtd;
    i.PrecoInf = s.Valor;
    i.PreVenda = Arredonda(s.Valor - s.Valor * s.Desconto / 100.0, 2);
    i.TotalItem = Arredonda(s.Qtd * i.PreVenda, 2);
    i.TotParcRedZ = QStringLiteral("03,00");
    return i;
}

// Nests two transactions: the outer one holds the order row in db, the inner one writes and
// commits in pdv. The marking comes after the inner commit, so a failure there can leave a
// pre-sale behind, which the search by CodPVRet picks up next time.
int ExportaPedidoKELD(const TPedidoExportacao& p, QSqlDatabase pdv, QSqlDatabase db, const TFalhaEtapa& falha) {
    for (const TLinhaExportacao& l : p.Produtos)
        if (l.CodPro < 1) throw EOrvalis(kMsgDinamico);
    int n = 0;
    try {
        // A final consumer is sent as 0; for others the code is the point of sale's own, found
        // through CodPeRet, since the two databases number customers separately.
        int codCliente = 0;
        if (ValorLeitura(QStringLiteral("Select ConsumidorFinal From Clientes Where CodCli = ?"), {p.CodCli}, db).toString() !=
            QLatin1String("S"))
            codCliente = ValorLeitura(QStringLiteral("Select CodPE From Pessoas Where CodPeRet = ?"), {p.CodCli}, pdv).toInt();
        TTransacao principal(db);
        const TPedidoExportacao g = TravaPedidoNaoExportado(p, db);
        QVector<TItemPreVenda> itens;
        for (const TLinhaExportacao& l : g.Produtos) itens << ItemProduto(l, SitTribut(l.CodPro, db));
        for (const TServicoExportacao& s : g.Servicos) itens << ItemServico(s);
        {
            TTransacao t(pdv);
            // A pre-sale already written for this order by an attempt whose marking failed.
            const QVariant existente =
                ValorSQL(QStringLiteral("Select First 1 CodPed From PedVenda Where CodPVRet = ?"), {p.CodPed}, pdv);
            if (existente.isValid() && !existente.isNull()) {
                // Reuses the number and writes nothing, so the existing pre-sale's header and
                // lines stay as the earlier attempt left them.
                n = existente.toInt();
            } else {
                n = ValorSQL(QStringLiteral("Select Gen_Id(Gen_PedVenda, 1) From RDB$Database"), {}, pdv).toInt();
                GravaPreVenda(pdv, true, n, Cabecalho(g, codCliente, g.ValorBruto, g.ValorLiquido), itens);
            }
            // Must come before the order is marked: the other way round, a failed commit here
            // could leave an order marked with a number that has no pre-sale.
            t.Confirma();
        }
        EtapaPedido(falha, QStringLiteral("PDV"));
        ExecutaSQL(QStringLiteral("Update Pedidos Set CodPedEcf = ? Where CodPed = ?"), {n, p.CodPed}, db);
        principal.Confirma();
    } catch (const EBancoDados& e) {
        // The point-of-sale tables refer to customers, payment terms and products, so a foreign
        // key error is reported as something not yet migrated there.
        if (e.ChaveEstrangeira())
            MostraErro(QStringLiteral("Não foi possível migrar PV!\rVerifique se o cliente, cond.pagto. e os produtos já estão "
                                      "migrados! \r"));
        else
            MostraErro(TextoErroPedido(e));
        return kExportacaoFalhou;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return kExportacaoFalhou;
    }
    MostraInformacao(MsgSucesso(n));
    return n;
}

// Checks stock, tax classification and customer before opening the transaction, so no question is
// asked while the order row is held. The answers about missing stock are kept by line index and
// applied to the copy read inside.
int ExportaPedidoPDV(const TPedidoExportacao& p, QSqlDatabase db, const TFalhaEtapa& falha) {
    TConfig& cfg = Config(db);
    const bool exportaServicos = cfg.Texto(QStringLiteral("EXPORTASERVPDV")) == QLatin1String("S");
    QString semEstoque;
    QVector<bool> fica(p.Produtos.size(), true);
    for (int i = 0; i < p.Produtos.size(); ++i) {
        const TLinhaExportacao& l = p.Produtos[i];
        if (l.CodPro < 1) throw EOrvalis(kMsgDinamico);
        // Both sides are rounded to four places, so a balance short by mere floating-point noise
        // still covers the line.
        if (Arredonda(SaldoEstoqueFiscal(l.CodPro, db), 4) < Arredonda(l.Qtd, 4)) {
            fica[i] = false;
            semEstoque += l.CodProFabr + QStringLiteral("\r");
        }
    }
    if (!semEstoque.isEmpty()) {
        // With a single product line there is nothing to leave out and go on with, so it is
        // refused outright, even if the order also has services.
        if (p.Produtos.size() == 1) {
            MostraAviso(QStringLiteral("O produto não possui estoque!"));
            return 0;
        }
        if (!Confirma(QStringLiteral("Os produtos abaixo não possuem estoque e não serão migrados!Confirma exportação?\r") + semEstoque))
            return 0;
    }
    QStringList semClasse;
    {
        // Looks at the stored lines rather than at p, and so also covers products just set aside
        // for lack of stock.
        TLeituraSQL l(QStringLiteral("Select P.CodPro From Produtos P Inner Join PedidosItens PI On P.CodPro = PI.CodPro "
                                     "Where P.CodFiscal Is Null And PI.CodPed = ?"),
                      {p.CodPed}, db);
        while (l.Proxima()) semClasse << l.Texto(0);
    }
    if (!semClasse.isEmpty()) {
        MostraErro(QStringLiteral("Os produtos abaixo não possuem classificação fiscal!\r") + semClasse.join(QStringLiteral(" - ")));
        return 0;
    }
    if (p.Produtos.isEmpty() && !exportaServicos) {
        MostraErro(QStringLiteral("Não é possível migrar pedido sem produtos!"));
        return 0;
    }
    int codCliente = 0;
    {
        TLeituraSQL c(QStringLiteral("Select ConsumidorFinal, CpfCli, CnpjCli From Clientes Where CodCli = ?"), {p.CodCli}, db);
        // The code stays 0 for a final consumer. Any other customer needs a CPF or a CNPJ that is
        // not null.
        if (c.Proxima() && c.Texto(0) != QLatin1String("S")) {
            codCliente = p.CodCli;
            if (c.Nulo(1) && c.Nulo(2)) {
                MostraErro(QStringLiteral("Cliente sem CPF/CNPJ deve ser marcado como consumidor final!"));
                return 0;
            }
        }
    }
    int n = 0;
    try {
        // The body may run again after a conflict. The item list and the amount left out are
        // declared inside it, so each run starts afresh, and n is overwritten.
        RepeteEmConflito(db, [&] {
            const TPedidoExportacao g = TravaPedidoNaoExportado(p, db);
            // The lines as stored, the ones left out for lack of stock as asked about.
            QVector<TItemPreVenda> itens;
            double fora = 0;
            for (int i = 0; i < g.Produtos.size(); ++i) {
                // fica was filled from p, but its indexes hold for g too: TravaPedidoNaoExportado
                // has just proved that both have the same products in the same positions.
                if (fica[i]) itens << ItemProduto(g.Produtos[i], SitTribut(g.Produtos[i].CodPro, db));
                else fora += g.Produtos[i].TotalItem;
            }
            for (const TServicoExportacao& s : g.Servicos) {
                if (s.CodServico == -1 || !exportaServicos) {
                    // Taken off as the gross holds it: the line's units less its own discount.
                    fora += s.Valor * s.Qtd * (1 - s.Desconto / 100.0);
                    continue;
                }
                itens << ItemServico(s);
            }
            // Recomputed because lines may be missing. With a gross of 100.00, 30.00 left out,
            // discount 5.00, expenses 2.00 and freight 10.00, valItens is 70.00 and totalPed is
            // 70.00 - 5.00 + 2.00 + 10.00 = 77.00.
            const double valItens = Arredonda(g.ValorBruto - fora, 2);
            const double totalPed = Arredonda(valItens - g.ValorDesconto + g.DespAcessoria + g.Frete, 2);
            n = ValorSQL(QStringLiteral("Select Gen_ID(GEN_PDVPEDVENDA, 1) + 1 From RDB$Database"), {}, db).toInt();
            GravaPreVenda(db, false, n, Cabecalho(g, codCliente, valItens, totalPed), itens);
            EtapaPedido(falha, QStringLiteral("PDV"));
            ExecutaSQL(QStringLiteral("Update Pedidos Set CodPedEcf = ? Where CodPed = ?"), {n, p.CodPed}, db);
        });
    } catch (const EBancoDados& e) {
        MostraErro(TextoErroPedido(e));
        return kExportacaoFalhou;
    } catch (const EOrvalis& e) {
        // An order found changed or already exported under the hold also ends here, and so returns
        // kExportacaoFalhou rather than 0.
        MostraErro(e.Mensagem());
        return kExportacaoFalhou;
    }
    MostraInformacao(MsgSucesso(n));
    return n;
}

int ExportaPedidoECF(const TPedidoExportacao& p, bool chamadoPeloCaixa, const std::function<QSqlDatabase()>& pdv, QSqlDatabase db,
                     const TFalhaEtapa& falha) {
    if (p.CodPedEcf) throw EOrvalis(kMsgPVJaExportado);
    if (p.NotaFiscal) throw EOrvalis(QStringLiteral("PV com nota fiscal já emitida!"));
    // Refuses just the bare letter; a field such as "O123" passes.
    if (p.Orcamento.trimmed() == QLatin1String("O")) throw EOrvalis(QStringLiteral("Não é possivel exportar PV sem orçamento!"));
    if (!chamadoPeloCaixa) {
        if (!Confirma(QStringLiteral("Deseja exportar pedido para ECF?"))) return 0;
        if (p.Agrupado && !Confirma(QStringLiteral("PV pertence a um agrupamento! Não será mais possível exportar o agrupamento! "
                                                   "\rDeseja continuar?")))
            return 0;
    }
    const QString tipo = Config(db).Texto(QStringLiteral("TIPOPDV")).trimmed().toUpper();
    if (tipo == QLatin1String("S")) return ExportaPedidoPDV(p, db, falha);
    // Any other configured value exports nothing and returns 0 without a message.
    if (tipo != QLatin1String("U")) return 0;
    for (const TLinhaExportacao& l : p.Produtos)
        if (l.CodPro < 1) throw EOrvalis(kMsgDinamico);
    QSqlDatabase alvo;
    try {
        alvo = pdv ? pdv() : QSqlDatabase();
    } catch (const EOrvalis&) {
        // An opening that throws is treated like a missing or closed connection, so the user gets
        // the one message below.
        alvo = QSqlDatabase();
    }
    if (!alvo.isValid() || !alvo.isOpen()) {
        MostraErro(QStringLiteral("Não foi possível conectar ao banco de dados do PDV!\rNada foi exportado."));
        return 0;
    }
    return ExportaPedidoKELD(p, alvo, db, falha);
}

}  // namespace orv::vendas
