/*
 * Gathers sales orders into a list, spreads discounts over their product rows and writes the list
 * as one pre-sale, either into the point-of-sale's own database or into the shared PDV tables.
 * AdicionaPedido fills the list, the discount functions change each row's TotalItem, and the
 * export functions turn rows into merged product lines and a header. An export sorts and checks
 * the rows first, then holds the orders, writes the pre-sale and stamps its number in
 * Pedidos.CodPedEcf, which keeps an order from being exported twice. The list lives in memory
 * between these steps, so the stored orders are compared with it again before anything is written.
 * An export returns the new number, 0 when refused or kExportacaoFalhou when writing failed, and
 * empties the list on success.
 */
#include "exchange/PreVendaPDV.h"

#include "catalog/pesquisa/EstoqueFiscal.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Configuracao.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "foundation/LeituraSQL.h"
#include "sales/pedidos/FinanceiroPedido.h"
#include "shell/SessaoSQL.h"

#include <algorithm>
#include <cmath>

namespace orv::exportacao {

namespace {

// Tolerance for comparing amounts held as doubles. Shares are rounded to four decimals, so a real
// difference is at least 0.0001 and anything smaller is binary noise.
constexpr double kQuase = 0.00005;   // below the fourth decimal

// Every product row of the order with its discounts as amounts, ordered by description.
QVector<TItemListaPV> LeItensPedido(int codPed, double percDescGeral, QSqlDatabase db) {
    QVector<TItemListaPV> r;
    // The left joins keep a row whose product or description is missing, so the row count still
    // matches the order when TravaPedidos compares it.
    TLeituraSQL q(QStringLiteral("Select I.CodPro, P.CodProFabr, D.DescDescPro, I.Qtd, I.PreVenda, Coalesce(I.Desconto, 0), "
                                 "Coalesce(I.Precus, 0), P.CodFiscal From PedidosItens I "
                                 "Left Join Produtos P On P.CodPro = I.CodPro Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                 "Where I.CodPed = ? Order By D.DescDescPro, I.CodPro"),
                  {codPed}, db);
    while (q.Proxima()) {
        TItemListaPV i;
        i.CodPed = codPed;
        i.CodPro = q.Inteiro(0);
        i.CodProFabr = q.Texto(1).left(20);
        i.DescDescPro = q.Texto(2).left(40);
        i.Qtd = q.Real(3);
        i.PreVenda = q.Real(4);
        // I.Desconto is a percentage and becomes money here; the general discount is then taken on
        // what the line discount leaves. Three units at 10.00 with 10% give 3.00, and a general 5%
        // gives 27.00 × 5 / 100 = 1.35.
        i.Desconto = i.PreVenda * i.Qtd * q.Real(5) / 100.0;
        i.DescontoGeral = (i.PreVenda * i.Qtd - i.Desconto) * percDescGeral / 100.0;
        // Starts at the net value of the stored row. Later document or manual discounts lower
        // TotalItem, while Liquido() remains the base they are computed from.
        i.TotalItem = i.Liquido();
        i.Precus = q.Real(6);
        i.CodFiscal = q.Texto(7).left(20);
        r << i;
    }
    return r;
}

QString MsgNaoEncontrado(int codPed) { return QStringLiteral("Pedido nº %1 não encontrado!").arg(codPed); }

// Rows of one product that follow each other, summed.
struct TSomaProduto {
    int CodPro = 0;
    // Q is the quantity, A the exact net amount, R the same amount with each row rounded to cents
    // first, and C the cost times quantity. Two rows of 10.004 give A = 20.008 but R = 20.00.
    double Q = 0, A = 0, R = 0, C = 0;
};
QVector<TSomaProduto> SomaConsecutivos(const QVector<TItemListaPV>& itens, bool semEstoqueFora) {
    QVector<TSomaProduto> r;
    for (const TItemListaPV& i : itens) {
        // A row marked by VerificaItens is passed over before the grouping test, so a product with
        // no other row produces no line at all.
        if (semEstoqueFora && i.SemEstoque) continue;
        if (r.isEmpty() || r.last().CodPro != i.CodPro) r.append(TSomaProduto{i.CodPro});
        TSomaProduto& s = r.last();
        s.Q += i.Qtd;
        s.A += i.TotalItem;
        s.R += Arredonda(i.TotalItem, 2);
        s.C += i.Precus * i.Qtd;
    }
    return r;
}

// A quantity of zero gives a price or cost of 0 instead of an infinite or undefined value reaching
// the database.
double Divide(double a, double b) { return std::fabs(b) < 1e-9 ? 0.0 : a / b; }

// The holds and the comparison of the stored rows with the list, inside the writing transaction:
// every order still unexported, uninvoiced and not cancelled, with the rows the list was made of.
void TravaPedidos(const TListaPV& l, QSqlDatabase db) {
    for (const TPedidoListaPV& p : l.Pedidos) {
        // Setting the column to itself changes no data but makes this transaction the row's
        // writer, so a concurrent export or invoicing of the order conflicts instead of slipping
        // in between the check and the marking. One affected row proves that the conditions still
        // hold.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPedEcf = CodPedEcf Where CodPed = ? And CodPedEcf Is Null "
                                                "And CodNF Is Null And Coalesce(Cancelado, 'N') <> 'S'"),
                                 {p.CodPed}, db);
        if (u.numRowsAffected() != 1)
            throw EOrvalis(QStringLiteral("Pedido %1 já foi exportado, faturado ou cancelado por outro usuário!\rNada foi exportado.")
                               .arg(p.CodPed));
        const QString alterado =
            QStringLiteral("Pedido %1 foi alterado por outro usuário!\rLimpe a lista e inclua o pedido novamente.").arg(p.CodPed);
        TLeituraSQL c(QStringLiteral("Select Coalesce(ValDespAce, 0), Coalesce(ValFrete, 0), Coalesce(Desconto, 0), CodCli "
                                     "From Pedidos Where CodPed = ?"),
                      {p.CodPed}, db);
        // The header values are compared because freight, surcharge and the general discount went
        // into the totals when the order was added, and the customer may decide who the pre-sale
        // is for.
        if (!c.Proxima() || std::fabs(c.Real(0) - p.ValDespAce) > kQuase || std::fabs(c.Real(1) - p.ValFrete) > kQuase ||
            std::fabs(c.Real(2) - p.PercDescGeral) > kQuase || c.Inteiro(3) != p.CodCli)
            throw EOrvalis(alterado);
        const QVector<TItemListaPV> gravados = LeItensPedido(p.CodPed, p.PercDescGeral, db);
        int naLista = 0;
        for (const TItemListaPV& i : l.Itens) {
            if (i.CodPed != p.CodPed) continue;
            ++naLista;
            const auto g = std::find_if(gravados.begin(), gravados.end(), [&](const TItemListaPV& x) { return x.CodPro == i.CodPro; });
            // Liquido() is compared rather than TotalItem, because TotalItem may carry a discount
            // given in the list that the stored row knows nothing about.
            if (g == gravados.end() || std::fabs(g->Qtd - i.Qtd) > kQuase || std::fabs(g->PreVenda - i.PreVenda) > kQuase ||
                std::fabs(g->Liquido() - i.Liquido()) > kQuase || std::fabs(g->Precus - i.Precus) > kQuase)
                throw EOrvalis(alterado);
        }
        // The loop above finds rows changed or removed in the database; the count finds rows added
        // since the order entered the list.
        if (naLista != gravados.size()) throw EOrvalis(alterado);
    }
}

// Every order of the list, the ones without product rows too: their freight is in the header.
void MarcaPedidos(const TListaPV& l, int n, QSqlDatabase db) {
    // The conditions of TravaPedidos are repeated in the update, so the number is never written
    // over an existing one. A throw here abandons the attempt, including the marks already made in
    // it.
    for (const TPedidoListaPV& p : l.Pedidos) {
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPedEcf = ? Where CodPed = ? And CodPedEcf Is Null "
                                                "And CodNF Is Null And Coalesce(Cancelado, 'N') <> 'S'"),
                                 {n, p.CodPed}, db);
        if (u.numRowsAffected() != 1)
            throw EOrvalis(QStringLiteral("Pedido %1 já foi exportado, faturado ou cancelado por outro usuário!\rNada foi exportado.")
                               .arg(p.CodPed));
    }
}

// Step 1: the rows in product order, refused when free-typed or without fiscal classification;
// for the shared tables each row against the fiscal stock, marked again at every attempt.
QString VerificaItens(TListaPV& l, bool estoque, double& foraEstoque, QSqlDatabase db) {
    // SomaConsecutivos merges neighbours only, so this order is what makes one line per product.
    // Being stable, the sort keeps rows of the same product in the order they were added.
    std::stable_sort(l.Itens.begin(), l.Itens.end(), [](const TItemListaPV& a, const TItemListaPV& b) { return a.CodPro < b.CodPro; });
    QString lista;
    foraEstoque = 0;
    for (TItemListaPV& i : l.Itens) {
        i.SemEstoque = false;
        if (i.CodPro < 1)
            throw EOrvalis(QStringLiteral("Não é possível exportar PV com produto dinâmico!\rPV %1 - Produto %2").arg(i.CodPed).arg(i.CodPro));
        if (i.CodFiscal.trimmed().isEmpty())
            throw EOrvalis(QStringLiteral("Cadastro do produto ") + i.CodProFabr + QStringLiteral(" sem classificação fiscal!"));
        if (estoque && SaldoEstoqueFiscal(i.CodPro, db) < i.Qtd) {
            i.SemEstoque = true;
            lista += i.CodProFabr + QStringLiteral("\r");
            foraEstoque += i.TotalItem;
        }
    }
    return lista;
}

// The customer of a shared-tables pre-sale: 0 for a final consumer, else the code, refused without
// CPF and CNPJ (blank counts as missing).
int ClienteTabelasPDV(int codCli, QSqlDatabase db) {
    TLeituraSQL c(QStringLiteral("Select ConsumidorFinal, CpfCli, CnpjCli From Clientes Where CodCli = ?"), {codCli}, db);
    if (!c.Proxima()) throw EOrvalis(QStringLiteral("Cliente invalido!"));
    // A final consumer is accepted before the document test, so CPF and CNPJ are required just
    // from the other customers.
    if (c.Texto(0) == QLatin1String("S")) return 0;
    if (c.Texto(1).trimmed().isEmpty() && c.Texto(2).trimmed().isEmpty())
        throw EOrvalis(QStringLiteral("Cliente sem CPF/CNPJ deve ser marcado como consumidor final!"));
    return codCli;
}

QString MsgNumero(bool porPedido, int n) {
    return (porPedido ? QStringLiteral("Exportação realizada com sucesso!\rNúmero orçamento gerado: ")
                      : QStringLiteral("PV exportado com sucesso!\rNúmero orçamento gerado: ")) +
           QString::number(n);
}

// The header from the list's totals, less the amount of the rows left out for lack of stock.
vendas::TCabecalhoPreVenda CabecalhoLista(const TListaPV& l, int cliente, double fora) {
    const TTotaisPV t = TotaisLista(l);
    vendas::TCabecalhoPreVenda c;
    c.CodCliente = cliente;
    c.CodCondPag = l.CodCondPag;
    c.ValItens = Arredonda(t.TotalItens - fora, 2);
    c.Frete = t.Frete;
    c.Acrescimo = t.DespAce;
    c.TotalPed = Arredonda(t.TotalGeral - fora, 2);
    c.Observacao = l.Observacao;
    return c;
}

bool ChecaLista(const TListaPV& l) {
    if (l.Pedidos.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum pedido na lista de exportação!"));
        return false;
    }
    return true;
}

// The shared tables, by document (codCliente < 0: the list's customer) or by order.
int ExportaTabelas(TListaPV& l, int codCliente, bool porPedido, QSqlDatabase db, const TFalhaEtapa& falha) {
    if (!ChecaLista(l)) return 0;
    int n = 0;
    bool gravando = false;
    try {
        double fora = 0;
        const QString semEstoque = VerificaItens(l, true, fora, db);
        if (!semEstoque.isEmpty() &&
            !Confirma(QStringLiteral("Os produtos abaixo não possuem estoque e não serão migrados!\rConfirma exportação?\r") + semEstoque))
            return 0;
        // By order, the caller's code is used and 0 means a final consumer with no look-up. By
        // document, codCliente is not read and the first order in the list supplies the customer.
        const int cliente = porPedido ? (codCliente == 0 ? 0 : ClienteTabelasPDV(codCliente, db))
                                      : ClienteTabelasPDV(l.Pedidos.first().CodCli, db);
        vendas::TCabecalhoPreVenda c = CabecalhoLista(l, cliente, fora);
        // "P" when every row goes along, "O" when rows were left out for lack of stock.
        c.Status = semEstoque.isEmpty() ? QStringLiteral("P") : QStringLiteral("O");
        if (!porPedido) c.CodPVRet = l.Pedidos.last().CodPed;
        const QVector<TItemPreVenda> linhas = LinhasTabelasPDV(l.Itens);
        // From here on an EOrvalis, such as an order taken by another user, is reported as a
        // failed export and no longer as a refusal.
        gravando = true;
        RepeteEmConflito(db, [&] {
            // Runs first in each attempt: after a conflict the orders may have changed, and the
            // lines prepared above hold only while the stored rows still match the list.
            TravaPedidos(l, db);
            QVariant g;
            try {
                // Firebird generators work outside transactions, so an attempt that is rolled back
                // does not give its number back and gaps can appear. When the generator cannot be
                // read, the number comes from the highest CodPed in PDVPedVenda.
                g = ValorSQL(QStringLiteral("Select Gen_Id(GEN_PDVPEDVENDA, 1) From RDB$Database"), {}, db);
            } catch (const EBancoDados&) {
                g = QVariant();
            }
            n = g.isValid() ? g.toInt() + 1
                            : ValorSQL(QStringLiteral("Select Coalesce(Max(CodPed), 0) + 1 From PDVPedVenda"), {}, db).toInt();
            vendas::GravaPreVenda(db, false, n, c, linhas);
            vendas::EtapaPedido(falha, QStringLiteral("Marcas"));
            MarcaPedidos(l, n, db);
        });
    } catch (const EBancoDados& e) {
        MostraErro(vendas::TextoErroPedido(e));
        return vendas::kExportacaoFalhou;
    } catch (const EOrvalis& e) {
        // The checks before the transaction refuse; what fails while writing is a failure.
        MostraErro(e.Mensagem());
        return gravando ? vendas::kExportacaoFalhou : 0;
    }
    MostraInformacao(MsgNumero(porPedido, n));
    // Cleared only after success, so a refused or failed export leaves the orders and their
    // discounts in the list for another try.
    l = TListaPV{};
    return n;
}

}  // namespace

bool TListaPV::Contem(int codPed) const {
    return std::any_of(Pedidos.begin(), Pedidos.end(), [codPed](const TPedidoListaPV& p) { return p.CodPed == codPed; });
}

// Sums the unrounded rows and rounds once: three rows of 3.3333 give 9.9999 and so 10.00, where
// rounding each row would give 9.99. The total is built from the rounded parts and therefore
// agrees with them.
TTotaisPV TotaisLista(const TListaPV& l) {
    TTotaisPV t;
    double itens = 0;
    for (const TItemListaPV& i : l.Itens) itens += i.TotalItem;
    for (const TPedidoListaPV& p : l.Pedidos) {
        t.Frete += p.ValFrete;
        t.DespAce += p.ValDespAce;
    }
    t.TotalItens = Arredonda(itens, 2);
    t.Frete = Arredonda(t.Frete, 2);
    t.DespAce = Arredonda(t.DespAce, 2);
    t.TotalGeral = Arredonda(t.TotalItens + t.Frete + t.DespAce, 2);
    return t;
}

// By document, the customer's orders not yet exported or invoiced are offered. By order, those
// filters are absent, so an exported order can be picked and AdicionaPedido answers with the
// number it was exported under.
QVector<TPedidoOferecido> PedidosOferecidos(bool porDocumento, int codCli, int numero, QSqlDatabase db) {
    QString sql = QStringLiteral("Select P.CodPed, P.Data, P.TotalPed, C.NomeCli From Pedidos P "
                                 "Left Join Clientes C On C.CodCli = P.CodCli "
                                 "Where Coalesce(P.Cancelado, 'N') <> 'S' And P.CodOrc Is Not Null");
    // Values are appended in step with the conditions, since the placeholders are bound by
    // position.
    QVariantList v;
    if (porDocumento) {
        sql += QStringLiteral(" And P.CodCli = ? And P.CodPedEcf Is Null And P.CodNF Is Null");
        v << codCli;
    }
    if (numero > 0) {
        sql += QStringLiteral(" And P.CodPed = ?");
        v << numero;
    }
    sql += QStringLiteral(" Order By P.CodPed Desc");
    QVector<TPedidoOferecido> r;
    TLeituraSQL q(sql, v, db);
    while (q.Proxima()) r.append({q.Inteiro(0), q.Data(1), q.Real(2), q.Texto(3)});
    return r;
}

// The list and agrup are changed only at the end, after every check and read has passed, so an
// exception leaves both as they were. An order without product rows is still added, for its
// freight and surcharge.
void AdicionaPedido(TListaPV& l, int codPed, bool porPedido, TAgrupamentoPV* agrup, QSqlDatabase db) {
    if (l.Contem(codPed)) throw EOrvalis(kMsgPedidoNaLista);
    TLeituraSQL c(QStringLiteral("Select Data, CodCli, Coalesce(ValDespAce, 0), Coalesce(ValFrete, 0), Coalesce(Desconto, 0), "
                                 "CodPedEcf, CodNF, Cancelado From Pedidos Where CodPed = ?"),
                  {codPed}, db);
    // A cancelled order is answered like one that does not exist.
    if (!c.Proxima() || c.Texto(7) == QLatin1String("S")) throw EOrvalis(MsgNaoEncontrado(codPed));
    if (!c.Nulo(5)) throw EOrvalis(QStringLiteral("Pedido já foi exportado!\rNº da exportação: ") + c.Texto(5));
    // A sale gets either a pre-sale or an NF-e, never both.
    if (porPedido && !c.Nulo(6)) throw EOrvalis(QStringLiteral("Pedido já possui NF-e! Não é possível exportar para o ECF."));
    TPedidoListaPV p;
    p.CodPed = codPed;
    p.Data = c.Data(0);
    p.CodCli = c.Inteiro(1);
    p.ValDespAce = c.Real(2);
    p.ValFrete = c.Real(3);
    p.PercDescGeral = c.Real(4);
    QVector<TItemListaPV> itens = LeItensPedido(codPed, p.PercDescGeral, db);
    // Works on a copy of the group's figures. The caller passes the same agrup for each order of
    // the document, so Resto runs on from one order to the next.
    TAgrupamentoPV a = agrup ? *agrup : TAgrupamentoPV{};
    if (a.Desconto > 0 && a.Valor > 0)
        for (TItemListaPV& i : itens) {
            // Each row takes a part proportional to its amount, and Resto keeps what is still to
            // be given. A discount of 10.00 over 300.00 gives three rows of 100.00 a part of
            // 3.3333 each; Resto goes from 10.00 to 0.0001.
            const double parte = Arredonda(i.TotalItem * a.Desconto / a.Valor, 4);
            i.DescontoAgrup = parte;
            i.TotalItem -= parte;
            a.Resto = Arredonda(a.Resto - parte, 4);
        }
    l.Pedidos << p;
    l.Itens << itens;
    if (agrup) *agrup = a;
}

// To be called after the last order of the document, when Resto holds just the rounding
// difference; called earlier, it would load one row with the share of orders still to come. Resto
// becomes 0, so a second call changes nothing.
void AplicaRestoAgrupamento(TListaPV& l, TAgrupamentoPV& agrup) {
    if (agrup.Resto <= kQuase || l.Itens.isEmpty()) return;
    TItemListaPV& u = l.Itens.last();
    u.DescontoAgrup += agrup.Resto;
    u.TotalItem -= agrup.Resto;
    agrup.Resto = 0;
}

// A customer code of 0 and a blank document leave their filters out. The discount offered is the
// sum over the document's group items, as the join gives one row per item.
QVector<TAgrupamentoOferecido> AgrupamentosOferecidos(int codCli, const QString& documento, QSqlDatabase db) {
    QVariantList v;
    QString sql = QStringLiteral("Select R.Documento, R.DataEmi, R.ValFat, Sum(Coalesce(I.Desconto, 0)) From CtReceb R "
                                 "Inner Join CtItRec I On I.CodCli = R.CodCli And I.Documento = R.Documento "
                                 "Where I.DocGrupo = 'GRUPO'");
    if (codCli > 0) {
        sql += QStringLiteral(" And R.CodCli = ?");
        v << codCli;
    }
    if (!documento.trimmed().isEmpty()) sql += QStringLiteral(" And ") + CondicaoComeco(QStringLiteral("R.Documento"), documento.trimmed(), v);
    sql += QStringLiteral(" Group By R.CodCli, R.Documento, R.DataEmi, R.ValFat Order By R.DataEmi Desc, R.Documento");
    QVector<TAgrupamentoOferecido> r;
    TLeituraSQL q(sql, v, db);
    while (q.Proxima()) r.append({q.Texto(0), q.Data(1), q.Real(2), q.Real(3)});
    return r;
}

// Returns the order numbers in ascending order. One member already exported or invoiced refuses
// the whole group, since its discount was granted over all of them.
QVector<int> PedidosDoAgrupamento(int codCli, const QString& documento, QSqlDatabase db) {
    QVariantList v{documento};
    QString sql = QStringLiteral("Select Distinct Documento From CtItRec Where DocGrupo = ?");
    if (codCli > 0) {
        sql += QStringLiteral(" And CodCli = ?");
        v << codCli;
    }
    QVector<int> r;
    TLeituraSQL q(sql, v, db);
    while (q.Proxima()) {
        const QString d = q.Texto(0).trimmed();
        // Member documents that are not plain order numbers are skipped without an error: "1234/1"
        // fails the digit test, and a number too large for toLongLong clears ok.
        bool ok = !d.isEmpty() && std::all_of(d.begin(), d.end(), [](QChar ch) { return ch.isDigit(); });
        const qint64 n = ok ? d.toLongLong(&ok) : 0;
        // The upper limit is the largest 32-bit int, so the conversion cannot wrap into another
        // order's number.
        if (ok && n > 0 && n <= 2147483647) r << int(n);
    }
    std::sort(r.begin(), r.end());
    for (int n : r)
        if (ValorLeitura(QStringLiteral("Select 1 From Pedidos Where CodPed = ? And (CodPedEcf Is Not Null Or CodNF Is Not Null)"), {n}, db)
                .isValid())
            throw EOrvalis(kMsgGrupoExportado);
    return r;
}

bool MostraAbaPorPedido(QSqlDatabase db) {
    if (EhUsuarioSuporte(UsuarioAtual)) return true;
    const QString cnpj = Instalacao::Valor(QStringLiteral("Sistema/CnpjExportaPorPedido"), QString()).trimmed();
    // Returns before the comparison, so a blank setting cannot match a company whose CNPJEMP is
    // blank too.
    if (cnpj.isEmpty()) return false;
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega(db);
    // Compared as text after trimming, so the setting must use the same punctuation as CNPJEMP.
    return c.Texto(QStringLiteral("CNPJEMP")).trimmed() == cnpj;
}

// Shares an amount over the rows in proportion to Liquido(). Each call starts from that base, so
// it replaces an earlier manual discount or document share instead of adding to it, and 0 removes
// it.
void AplicaDescontoValor(TListaPV& l, double valor) {
    if (valor < 0) throw EOrvalis(QStringLiteral("O desconto não pode ser negativo!"));
    double s = 0;
    for (const TItemListaPV& i : l.Itens) s += i.Liquido();
    if (valor > Arredonda(s, 2) + kQuase) throw EOrvalis(QStringLiteral("O desconto não pode ser maior que o total dos itens!"));
    // With nothing to share over, the division below would be by zero.
    if (s <= kQuase) return;
    for (TItemListaPV& i : l.Itens) {
        // A discount of 100.00 on three rows of 50.00 gives 33.3333 each and leaves 16.6667 per
        // row; the sum of 50.0001 becomes 50.00 in TotaisLista.
        i.DescontoAgrup = Arredonda(i.Liquido() * valor / s, 4);
        i.TotalItem = Arredonda(i.Liquido() - i.DescontoAgrup, 4);
    }
}

// Works from Liquido() as well, so percentages do not compound: 10% followed by 5% leaves 5%.
// Exactly 100% is accepted and brings every row to 0.
void AplicaDescontoPercentual(TListaPV& l, double percentual) {
    if (percentual < 0) throw EOrvalis(QStringLiteral("O desconto não pode ser negativo!"));
    if (percentual > 100) throw EOrvalis(QStringLiteral("O desconto não pode ser maior que 100%!"));
    for (TItemListaPV& i : l.Itens) {
        i.DescontoAgrup = Arredonda(i.Liquido() * percentual / 100.0, 4);
        i.TotalItem = Arredonda(i.Liquido() - i.DescontoAgrup, 4);
    }
}

// Lines for the separate PDV database: the unit price stays unrounded and the total is the sum of
// the rows in cents. Rows marked SemEstoque are not skipped.
QVector<TItemPreVenda> LinhasKELD(const QVector<TItemListaPV>& itens) {
    QVector<TItemPreVenda> r;
    for (const TSomaProduto& s : SomaConsecutivos(itens, false)) {
        TItemPreVenda i;
        i.CodPro = s.CodPro;
        i.Qtd = s.Q;
        i.PrecoInf = i.PreVenda = Divide(s.A, s.Q);
        i.TotalItem = Arredonda(s.R, 2);
        i.Precus = Divide(s.C, s.Q);
        // The discount explains a total below quantity × price in cents. Three units for 20.00
        // cost 6.6667 each, 3 × 6.67 = 20.01, so it is 0.01; three for 10.00 give 9.99 and no
        // discount.
        const double d = Arredonda(Arredonda(s.Q, 2) * Arredonda(i.PreVenda, 2) - i.TotalItem, 2);
        i.Desconto = d >= 0.01 ? d : 0;
        r << i;
    }
    return r;
}

// Lines for the shared tables: here the unit price itself is rounded to cents, so a line's total
// can move away from the rows' amount. The differences add up in d, may cancel out between
// products, and what remains is settled on the last line.
QVector<TItemPreVenda> LinhasTabelasPDV(const QVector<TItemListaPV>& itens) {
    QVector<TItemPreVenda> r;
    double d = 0;
    for (TSomaProduto s : SomaConsecutivos(itens, true)) {
        // The sums are rounded to four decimals before use so that binary noise does not build up
        // in d.
        s.Q = Arredonda(s.Q, 4);
        s.A = Arredonda(s.A, 4);
        s.R = Arredonda(s.R, 4);
        s.C = Arredonda(s.C, 4);
        TItemPreVenda i;
        i.CodPro = s.CodPro;
        i.Qtd = s.Q;
        i.PrecoInf = i.PreVenda = Arredonda(Divide(s.A, s.Q), 2);
        i.TotalItem = Arredonda(i.PreVenda * s.Q, 2);
        i.Precus = Arredonda(Divide(s.C, s.Q), 4);
        // Three units for 10.00 get a price of 3.33 and a total of 9.99, adding 0.01 to d; three
        // for 20.00 get 6.67 and 20.01, taking 0.01 away.
        d = Arredonda(d + s.R - i.TotalItem, 4);
        r << i;
    }
    // Every row may have been skipped for lack of stock, and last() on an empty vector is
    // undefined.
    if (r.isEmpty()) return r;
    TItemPreVenda& u = r.last();
    if (d > kQuase) {
        // The lines came out too low, so the last one is raised by d and its price recomputed:
        // 9.99 with d = 0.01 becomes 10.00, again at 3.33.
        const double t = Arredonda(u.PreVenda * u.Qtd + d, 2);
        const double p = Arredonda(Divide(t, u.Qtd), 2);
        u.TotalItem = t;
        u.PrecoInf = u.PreVenda = p;
        u.Desconto = Arredonda(t - p * u.Qtd, 4);
    } else if (d < -kQuase) {
        // The lines came out too high: the last one keeps its price and total, and the excess is
        // recorded as its discount.
        u.Desconto = -d;
    }
    return r;
}

// Two databases are written and cannot commit together. The PDV commits first, inside the attempt
// that holds the orders here, and the orders are marked afterwards; if the marking fails, the next
// export finds the pre-sale by CodPVRet and takes over its number.
int ExportaPVKELD(TListaPV& l, QSqlDatabase pdv, QSqlDatabase db, const TFalhaEtapa& falha) {
    if (!ChecaLista(l)) return 0;
    int n = 0;
    bool gravando = false;
    try {
        double fora = 0;
        VerificaItens(l, false, fora, db);
        const int codCli = l.Pedidos.first().CodCli;
        if (!pdv.isValid() || !pdv.isOpen())
            throw EOrvalis(QStringLiteral("Não foi possível conectar ao banco de dados do PDV!\rNada foi exportado."));
        int cliente = 0;
        // A final consumer goes as 0. Other customers are looked up by CodPeRet because the PDV
        // has its own codes, and a customer not found there also gives 0.
        if (ValorLeitura(QStringLiteral("Select ConsumidorFinal From Clientes Where CodCli = ?"), {codCli}, db).toString() !=
            QLatin1String("S"))
            cliente = ValorLeitura(QStringLiteral("Select CodPE From Pessoas Where CodPeRet = ?"), {codCli}, pdv).toInt();
        vendas::TCabecalhoPreVenda c = CabecalhoLista(l, cliente, 0);
        // The last order added identifies the list in the PDV; the search below relies on this
        // value being the same on a later try.
        c.CodPVRet = l.Pedidos.last().CodPed;
        const QVector<TItemPreVenda> linhas = LinhasKELD(l.Itens);
        gravando = true;
        RepeteEmConflito(db, [&] {
            TravaPedidos(l, db);
            {
                TTransacao tp(pdv);
                // A pre-sale of an attempt that failed after committing there: the orders are still
                // unmarked (held above), so it is this list's, unless its amount says otherwise.
                TLeituraSQL e(QStringLiteral("Select First 1 CodPed, TotalPed From PedVenda Where CodPVRet = ? Order By CodPed Desc"),
                              {*c.CodPVRet}, pdv);
                if (e.Proxima()) {
                    // Half a cent of tolerance: totals equal to the cent count as the same
                    // pre-sale, while a difference of 0.01 stops the export.
                    if (std::fabs(e.Real(1) - c.TotalPed) > 0.005)
                        throw EOrvalis(QStringLiteral("Já existe no PDV o orçamento nº %1 do pedido %2, com outro valor!\r"
                                                      "Verifique-o no PDV antes de exportar novamente.")
                                           .arg(e.Inteiro(0))
                                           .arg(*c.CodPVRet));
                    n = e.Inteiro(0);
                } else {
                    // Two stations can read the same maximum at once; the second insert then fails
                    // on the duplicate key, which has its own message below.
                    n = ValorSQL(QStringLiteral("Select Coalesce(Max(CodPed), 0) + 1 From PedVenda"), {}, pdv).toInt();
                    vendas::GravaPreVenda(pdv, true, n, c, linhas);
                    // The returned value is not used; the call just moves the PDV's generator
                    // forward by one for the pre-sale numbered above.
                    ValorSQL(QStringLiteral("Select Gen_Id(Gen_PedVenda, 1) From RDB$Database"), {}, pdv);
                }
                // Must come before the marking: orders marked without a committed pre-sale could
                // no longer be exported.
                tp.Confirma();
            }
            vendas::EtapaPedido(falha, QStringLiteral("PDV"));
            MarcaPedidos(l, n, db);
        });
    } catch (const EBancoDados& e) {
        if (e.ChaveEstrangeira())
            MostraErro(QStringLiteral("Não foi possível migrar PV!\rVerifique se o cliente, cond.pagto. e os produtos já estão migrados!"));
        else if (e.ChaveDuplicada())
            MostraErro(QStringLiteral("Outro usuário gravou um orçamento no PDV ao mesmo tempo!\rNada foi exportado; tente novamente."));
        else
            MostraErro(vendas::TextoErroPedido(e));
        return vendas::kExportacaoFalhou;
    } catch (const EOrvalis& e) {
        // The checks before the transaction refuse; what fails while writing is a failure.
        MostraErro(e.Mensagem());
        return gravando ? vendas::kExportacaoFalhou : 0;
    }
    MostraInformacao(MsgNumero(false, n));
    l = TListaPV{};
    return n;
}

// The -1 is a placeholder that is not read, because by document the customer comes from the list.
int ExportaPVTabelasPDV(TListaPV& l, QSqlDatabase db, const TFalhaEtapa& falha) { return ExportaTabelas(l, -1, false, db, falha); }

int ExportaPorPedido(TListaPV& l, int codCliente, QSqlDatabase db, const TFalhaEtapa& falha) {
    return ExportaTabelas(l, codCliente, true, db, falha);
}

}  // namespace orv::exportacao
