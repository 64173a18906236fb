/*
 * Carries a product warranty claim from entry to finish or cancellation, with the stock, credit,
 * exchange order and receivable that go with it. A caller loads a claim with CarregaGarantia and
 * hands that copy to a process. The process works inside RepeteEmConflito, where TravaVista first
 * confirms that the row still matches the copy; the writes and the audit entry follow. Refusals
 * are thrown as EGarantia, some with the name of the input field concerned. Status and concession
 * move separately, so an exchange can be given before the claim is finished.
 */
#include "logistics/garantias/Garantias.h"

#include "catalog/Estoque.h"
#include "finance/Financeiro.h"
#include "finance/NovosDocumentos.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QSqlQuery>
#include <cmath>

namespace orv::garantias {

namespace {

const QString kModulo = QStringLiteral("GARANTIAS");

// These nulls carry a type, for binding an absent value to a column of that type.
QVariant NuloInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant NuloTexto() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant NuloData() { return QVariant(QMetaType(QMetaType::QDate)); }
QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : NuloInt(); }
// Blanks alone count as absent, but a text with content is kept as it came, outer blanks included.
QVariant TextoOuNulo(const QString& t) { return t.trimmed().isEmpty() ? NuloTexto() : QVariant(t); }
QVariant DataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : NuloData(); }

// Money and quantities compared as fixed point with four decimals.
qint64 Fixo4(double v) { return qint64(std::llround(v * 10000.0)); }
// The formulas below round after each step, so rearranging them can change the last decimals of an
// amount.
double R4(double v) { return Arredonda(v, 4); }
// A share of a total that may be 0: none then.
double Fracao(double parte, double total) { return total == 0 ? 0.0 : R4(parte / total); }

// Keeps a null column apart from a stored 0, which comes back as a present value.
std::optional<int> IntOpc(const TLeituraSQL& l, int c) { return l.Nulo(c) ? std::nullopt : std::optional<int>(l.Inteiro(c)); }

// LeGarantia reads these columns by position, so inserting one shifts its numbers. `pv` is the
// order of origin and `c` its customer, `t` the exchange order, `ca` the customer informed on the
// claim itself. They are left-joined, so a claim without them still loads. The text ends in a
// blank for the Where that is appended.
const QString kSelecaoGarantia = QStringLiteral(
    "Select g.CodGarantia, g.CodPed, g.DataGarantia, g.CodPro, g.Qtd, g.CodFor, g.Defeito, g.Obs, g.DataEnvio, g.NFCompra, "
    "g.NFEnvio, g.TipoConcessao, g.DataFinFor, g.NFRetorno, g.Status, g.Credito, g.CodPedTroca, g.GeraFinTroca, g.FinancExc, "
    "g.CodPedAvulsa, g.CodCliAvulsa, p.CodProFabr, d.DescDescPro, fa.DesFabr, f.NomeFor, c.NomeCli, ca.NomeCli, "
    "t.Cancelado, pv.CodCli, t.Data, pv.Data "
    "From Garantias g "
    "Join Produtos p On p.CodPro = g.CodPro "
    "Left Join DescProd d On d.CodDescPro = p.CodDescPro "
    "Left Join Fabricantes fa On fa.CodFabr = p.CodFabr "
    "Left Join Pedidos pv On pv.CodPed = g.CodPed "
    "Left Join Clientes c On c.CodCli = pv.CodCli "
    "Left Join Fornecedores f On f.CodFor = g.CodFor "
    "Left Join Pedidos t On t.CodPed = g.CodPedTroca "
    "Left Join Clientes ca On ca.CodCli = g.CodCliAvulsa ");

TGarantia LeGarantia(const TLeituraSQL& l) {
    TGarantia g;
    g.CodGarantia = l.Inteiro(0);
    g.CodPed = IntOpc(l, 1);
    g.DataGarantia = l.Data(2);
    g.CodPro = l.Inteiro(3);
    g.Qtd = l.Real(4);
    g.CodFor = IntOpc(l, 5);
    g.Defeito = l.Texto(6);
    g.Obs = l.Texto(7);
    g.DataEnvio = l.Data(8);
    g.NFCompra = l.Texto(9);
    g.NFEnvio = IntOpc(l, 10);
    g.TipoConcessao = IntOpc(l, 11);
    g.DataFinFor = l.Data(12);
    g.NFRetorno = IntOpc(l, 13);
    g.Status = l.Inteiro(14);
    g.Credito = l.Texto(15);
    g.CodPedTroca = IntOpc(l, 16);
    g.GeraFinTroca = l.Texto(17);
    g.FinancExc = l.Texto(18);
    g.CodPedAvulsa = IntOpc(l, 19);
    g.CodCliAvulsa = IntOpc(l, 20);
    g.CodProFabr = l.Texto(21);
    g.DescDescPro = l.Texto(22);
    g.DesFabr = l.Texto(23);
    g.NomeFor = l.Texto(24);
    g.NomeCli = l.Texto(25);
    g.NomeCliAvulsa = l.Texto(26);
    g.CanceladoTroca = l.Texto(27);
    // The customer of the order of origin; the one informed on the claim itself is CodCliAvulsa.
    g.CodCli = l.Inteiro(28);
    g.DataTroca = l.Data(29);
    g.DataPV = l.Data(30);
    return g;
}

// Takes the claim's row when it is still as the window loaded it; otherwise someone else acted
// first and nothing may be written. Every process starts here, inside its transaction.
void TravaVista(const TGarantia& v, QSqlDatabase db) {
    // Assigning the key to itself changes no data but makes this transaction hold the row until it
    // ends. Is Not Distinct From treats two nulls as equal, which a plain = does not, and the
    // Coalesce pairs make null and empty text equal. The placeholders and the list of values must
    // keep the same order.
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Update Garantias Set CodGarantia = CodGarantia Where CodGarantia = ? And Status = ? "
                       "And CodPed Is Not Distinct From ? And TipoConcessao Is Not Distinct From ? "
                       "And CodPedTroca Is Not Distinct From ? And Coalesce(Credito, '') = Coalesce(Cast(? As VarChar(12)), '') And Coalesce(FinancExc, 'N') = Coalesce(Cast(? As VarChar(1)), 'N') "
                       "And CodFor Is Not Distinct From ? And DataEnvio Is Not Distinct From ? And Coalesce(NFCompra, '') = Coalesce(Cast(? As VarChar(10)), '') "
                       "And NFEnvio Is Not Distinct From ? And Coalesce(Defeito, '') = Coalesce(Cast(? As VarChar(200)), '') And Coalesce(Obs, '') = Coalesce(Cast(? As VarChar(2000)), '') "
                       "And DataFinFor Is Not Distinct From ? And CodPedAvulsa Is Not Distinct From ? "
                       "And CodCliAvulsa Is Not Distinct From ? And Qtd = ?"),
        {v.CodGarantia, v.Status, Opcional(v.CodPed), Opcional(v.TipoConcessao), Opcional(v.CodPedTroca), v.Credito,
         v.FinancExc.isEmpty() ? QStringLiteral("N") : v.FinancExc, Opcional(v.CodFor), DataOuNula(v.DataEnvio), v.NFCompra,
         Opcional(v.NFEnvio), v.Defeito, v.Obs, DataOuNula(v.DataFinFor), Opcional(v.CodPedAvulsa), Opcional(v.CodCliAvulsa), v.Qtd},
        db);
    // No row means that a compared column changed or the claim is gone; both give the same
    // refusal.
    if (q.numRowsAffected() != 1) throw EGarantia(kMsgGarantiaAlterada);
}

// For updates that must hit one row; throwing leaves the transaction block before its remaining
// steps.
void ExigeLinha(QSqlQuery& q, const QString& mensagem) {
    if (q.numRowsAffected() != 1) throw EGarantia(mensagem);
}

// An absent code is accepted, while one that is given must exist.
void ConfereAvulsa(const std::optional<int>& codPed, const std::optional<int>& codCli, QSqlDatabase db) {
    if (codPed && !ValorSQL(QStringLiteral("Select 1 From Pedidos Where CodPed = ?"), {*codPed}, db).isValid())
        throw EGarantia(QStringLiteral("Pedido de venda não encontrado!"), QStringLiteral("dbleCodPedAvulsa"));
    if (codCli && !ValorSQL(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {*codCli}, db).isValid())
        throw EGarantia(QStringLiteral("Cliente não encontrado!"), QStringLiteral("edtCodCliAvulsa"));
}

QString TextoData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString TextoOpc(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

// The claimed line and its order of origin, read inside the caller's transaction after the claim's
// row was taken. A cancelled order refuses.
TItemOrigem LeItemOrigem(const TGarantia& g, int* codCli, QSqlDatabase db) {
    // Read again instead of taken from the loaded claim, so the amounts follow the order as it
    // stands. The join needs the claimed product to be on that order.
    TLeituraSQL l(QStringLiteral("Select i.PreVenda, i.Desconto, p.TotalPed, p.TotalItens, p.Desconto, p.VlrDescItens, p.VlrDescTr, "
                                 "p.VlrDescFin, p.VlrDescAgrup, p.CodCli, p.Cancelado "
                                 "From Pedidos p Join PedidosItens i On i.CodPed = p.CodPed And i.CodPro = ? Where p.CodPed = ?"),
                  {g.CodPro, g.CodPed.value_or(0)}, db);
    if (!l.Proxima()) throw EGarantia(QStringLiteral("Item da garantia não encontrado no pedido %1!").arg(g.CodPed.value_or(0)));
    if (l.Texto(10) == QLatin1String("S")) throw EGarantia(QStringLiteral("O pedido %1 está cancelado!").arg(g.CodPed.value_or(0)));
    TItemOrigem i;
    i.PreVenda = l.Real(0);
    i.DescItem = l.Real(1);
    i.TotalPed = l.Real(2);
    i.TotalItens = l.Real(3);
    i.Desconto = l.Real(4);
    i.VlrDescItens = l.Real(5);
    i.VlrDescTr = l.Real(6);
    i.VlrDescFin = l.Real(7);
    i.VlrDescAgrup = l.Real(8);
    // The order's present customer, for the credit or receivable that the caller writes next.
    if (codCli) *codCli = l.Inteiro(9);
    return i;
}

// A customer credit of `valor`; a number another workstation took meanwhile (the cashier writes
// credits too) makes it try the next one.
QString LancaCredito(int codCli, int codPed, double valor, QSqlDatabase db) {
    vendas::TLancamentoCredito c;
    c.CodCli = codCli;
    c.CodPed = codPed;
    c.Valor = valor;
    c.Observacao = QStringLiteral("CRÉDITO REF. GARANTIA PV ") + QString::number(codPed);
    c.Documento = financeiro::ProximoDocCredito(codCli, db);
    // Tries at most 21 numbers, tentativa 0 to 20. An error other than a duplicate key goes
    // straight to the caller.
    for (int tentativa = 0;; ++tentativa) {
        try {
            return vendas::LancaCredito(c, db);
        } catch (const EBancoDados& e) {
            if (!e.ChaveDuplicada() || tentativa >= 20) throw;
            // Counts on from the number just refused instead of asking the database again.
            c.Documento = financeiro::ProximoDocCreditoApos(c.Documento);
        }
    }
}

void Audita(const QString& usuario, int cod, const QString& texto, QSqlDatabase db) {
    GravaAuditoria(usuario, kModulo, QStringLiteral("GARANTIA Nº ") + QString::number(cod) + QStringLiteral("\r") + texto, db);
}

}  // namespace

// ---- State -------------------------------------------------------------------------------------------

const QStringList& TextosStatus() {
    // The position is the stored status, 0 to 5, which the SQL here also writes as bare numbers (1
    // sent, 5 cancelled). Reordering the list would relabel existing claims.
    static const QStringList l{QStringLiteral("ABERTO"), QStringLiteral("ENVIADO"), QStringLiteral("CONCEDIDO COM CRÉDITO"),
                               QStringLiteral("CONCEDIDO COM TROCA"), QStringLiteral("NEGADO"), QStringLiteral("CANCELADA")};
    return l;
}
const QStringList& TextosConcessao() {
    // Indexed by the kind of concession: TrocaProduto writes 1, and FinalizaGarantia writes 2 when
    // it gives a credit.
    static const QStringList l{QStringLiteral("ABERTO"), QStringLiteral("PRODUTO TROCADO"), QStringLiteral("CREDITO CONCEDIDO")};
    return l;
}
// value() gives an empty text for a status outside the list, where plain indexing would be out of
// range.
QString TextoStatus(int status) { return TextosStatus().value(status); }

std::optional<TGarantia> CarregaGarantia(int codGarantia, QSqlDatabase db) {
    TLeituraSQL l(kSelecaoGarantia + QStringLiteral("Where g.CodGarantia = ?"), {codGarantia}, db);
    if (!l.Proxima()) return std::nullopt;
    return LeGarantia(l);
}

// Works out the window's buttons from the claim, the user's rights and the mode. The processes
// test the claim's state again themselves, since it can change after the buttons were set.
TBotoesGarantia EstadoBotoes(const std::optional<TGarantia>& g, const TDireitosGarantia& d, TModoGarantia modo) {
    TBotoesGarantia b;
    if (modo != TModoGarantia::Nenhum) {
        // Creating or editing: only saving or clearing.
        b.Salvar = true;
        b.Limpar = true;
        return b;
    }
    b.Pesquisar = true;
    if (!g) {
        b.GarantiaAvulsa = true;
        b.NumGarantia = true;
        return b;
    }
    // Open or sent: product and shipment data stay editable until a result is recorded.
    const bool aberta = g->Status < ConcedidoCredito;
    b.DadosProduto = d.DadosProduto && aberta;
    // Depends on the order of origin alone, whatever the status; a cancelled claim loses it
    // because CancelaGarantia sets CodPed to null.
    b.Financeiro = g->CodPed.has_value();
    // An exchange needs an order to take its price from and a claim with no concession yet. It
    // does not wait for the claim to be sent or finished.
    b.Troca = d.Troca && g->Concessao() == Aguardando && g->Status != Cancelada && g->CodPed.has_value();
    b.DadosEnvio = d.DadosEnvio && aberta;
    b.Finalizar = d.Finalizar && g->Status == Enviado;
    b.Cancelar = d.Cancelar && g->Status != Cancelada;
    b.PedGarantia = true;
    b.Limpar = true;
    return b;
}

// ---- Formulas -----------------------------------------------------------------------------------------

double PrecoTroca(const TItemOrigem& i) {
    // Spreads the order's discounts over its items as one average share. With items of 200, item
    // discounts of 10, 5% on the order and 18 of other discounts, the share is (10 + 10 + 18) /
    // 200 = 0.19, and a price of 50 becomes 40.50.
    const double d1 = Fracao(i.VlrDescItens + R4(i.TotalItens * i.Desconto / 100) + i.VlrDescTr + i.VlrDescFin + i.VlrDescAgrup,
                             i.TotalItens);
    return R4(i.PreVenda * R4(1 - d1));
}

double CreditoFinalizacao(const TItemOrigem& i, double q) {
    // Here the order's percentage is taken on TotalPed. For the order of the example in
    // PrecoTroca, with a TotalPed of 180 and two units at 50, the share is (10 + 9 + 18) / 200 =
    // 0.185 and the credit is 100 * 0.815 = 81.50.
    const double d2 = Fracao(i.VlrDescItens + R4(i.TotalPed * i.Desconto / 100) + i.VlrDescTr + i.VlrDescFin + i.VlrDescAgrup,
                             i.TotalItens);
    return R4(R4(q * i.PreVenda) * R4(1 - d2));
}

double CreditoFinanceiro(const TItemOrigem& i, double q) {
    // Uses the item's own discount instead of an average, then the order's percentage on what is
    // left, then a proportional part of the other discounts. Two units at 50 with 10% and 5% give
    // 100, 90 and 85.50; others of 18 on a TotalPed of 180 take off 8.55 more, leaving 76.95.
    const double v1 = R4(q * i.PreVenda);
    const double v2 = R4(v1 * R4(1 - i.DescItem / 100));
    const double v3 = R4(v2 * R4(1 - i.Desconto / 100));
    const double outros = i.VlrDescTr + i.VlrDescFin + i.VlrDescAgrup;
    return R4(v3 - (i.TotalPed == 0 ? 0.0 : R4(outros * v3 / i.TotalPed)));
}

double ValorAjuste(const TItemOrigem& i, double q) {
    // Adds the order's percentage to the other discounts as a single share: (9 + 18) / 180 = 0.15,
    // so 90 becomes 76.50 where CreditoFinanceiro gives 76.95. The four formulas give different
    // amounts for the same sale and cannot stand in for one another.
    const double d3 = Fracao(R4(i.TotalPed * i.Desconto / 100) + i.VlrDescTr + i.VlrDescFin + i.VlrDescAgrup, i.TotalPed);
    const double bruto = R4(q * i.PreVenda);
    return R4(R4(1 - d3) * R4(bruto - R4(bruto * i.DescItem / 100)));
}

// ---- New claim, product and shipment data ------------------------------------------------------------

int IncluiGarantiaAvulsa(const TNovaAvulsa& n, const QString& usuario, QSqlDatabase db) {
    // Rounded to a whole number for the test alone: 0.4 is refused, while 0.6 passes and is stored
    // as 0.6.
    if (std::llround(n.Qtd) < 1) throw EGarantia(QStringLiteral("Informe a quantidade!"), QStringLiteral("dbeQtd"));
    if (n.CodPro == 0) throw EGarantia(QStringLiteral("Informe o produto!"), QStringLiteral("dbeCodPro"));
    if (n.Defeito.trimmed().isEmpty()) throw EGarantia(QStringLiteral("Informe o defeito do produto!"), QStringLiteral("dbmDefeito"));
    int cod = 0;
    // The block may run again after a conflict, so whatever it assigns outside itself has to be
    // set afresh on each run.
    RepeteEmConflito(db, [&] {
        ConfereAvulsa(n.CodPedAvulsa, n.CodCliAvulsa, db);
        // A generator stands outside the transaction, so a repeated run takes a new number and the
        // unused one stays as a gap. It is drawn first because the stock movement quotes it.
        cod = ValorSQL(QStringLiteral("Select Gen_Id(Gen_Garantias, 1) From Rdb$Database"), {}, db).toInt();
        // The claimed quantity leaves stock on entry; CancelaGarantia puts it back.
        AlteraEstoque(n.CodPro, QStringLiteral("INCLUSÃO GARANTIA AVULSA Nº ") + QString::number(cod), -n.Qtd, db);
        // Status 0 with a null TipoConcessao makes the claim open and still without a concession.
        // CodPed is not filled, as there is no order of origin.
        ExecutaSQL(QStringLiteral("Insert into Garantias (CodGarantia, DataGarantia, CodPro, Qtd, Defeito, Obs, Status, TipoConcessao, "
                                  "CodPedAvulsa, CodCliAvulsa) values (?, Current_Date, ?, ?, ?, ?, 0, Null, ?, ?)"),
                   {cod, n.CodPro, R4(n.Qtd), n.Defeito.toUpper(), TextoOuNulo(n.Obs.toUpper()), Opcional(n.CodPedAvulsa),
                    Opcional(n.CodCliAvulsa)},
                   db);
        Audita(usuario, cod,
               QStringLiteral("DADOS PRODUTO : \rDEFEITO: ") + n.Defeito.toUpper() + QStringLiteral("\rOBS.: ") + n.Obs.toUpper(), db);
    });
    return cod;
}

void SalvaDadosProduto(const TGarantia& vista, const TDadosProduto& d, const QString& usuario, QSqlDatabase db) {
    if (d.Defeito.trimmed().isEmpty()) throw EGarantia(QStringLiteral("Informe o defeito do produto!"), QStringLiteral("dbmDefeito"));
    RepeteEmConflito(db, [&] {
        // Once this passes, the loaded copy equals the row in the columns it compares, so the
        // checks that follow can rely on `vista`.
        TravaVista(vista, db);
        if (vista.Status >= ConcedidoCredito) throw EGarantia(kMsgGarantiaAlterada);
        if (vista.Avulsa()) ConfereAvulsa(d.CodPedAvulsa, d.CodCliAvulsa, db);
        // When the claim is not Avulsa, the order and customer codes of that kind are written back
        // unchanged, whatever the input holds.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Garantias Set Defeito = ?, Obs = ?, CodPedAvulsa = ?, CodCliAvulsa = ? Where CodGarantia = ?"),
                                 {d.Defeito.toUpper(), TextoOuNulo(d.Obs.toUpper()),
                                  Opcional(vista.Avulsa() ? d.CodPedAvulsa : vista.CodPedAvulsa),
                                  Opcional(vista.Avulsa() ? d.CodCliAvulsa : vista.CodCliAvulsa), vista.CodGarantia},
                                 db);
        ExigeLinha(q, kMsgGarantiaAlterada);
        Audita(usuario, vista.CodGarantia,
               QStringLiteral("DADOS PRODUTO : \rDEFEITO: ") + d.Defeito.toUpper() + QStringLiteral("\rOBS.: ") + d.Obs.toUpper(), db);
    });
}

QStringList PerguntasEnvio(const TGarantia& vista, const TDadosEnvio& d) {
    // An open claim gets the question about sending, whatever the supplier. A sent one is asked
    // about only when the supplier differs; its other edits need no confirmation.
    if (vista.Status == Aberto) return {QStringLiteral("Deseja enviar garantia para o fornecedor?")};
    if (vista.Status == Enviado && d.CodFor != vista.CodFor)
        return {QStringLiteral("Deseja alterar o fornecedor para o qual foi enviada a garantia?")};
    return {};
}

void SalvaDadosEnvio(const TGarantia& vista, const TDadosEnvio& d, const QString& usuario, QSqlDatabase db) {
    const QString nf = d.NFCompra.trimmed();
    if (!d.CodFor) throw EGarantia(QStringLiteral("Informe o fornecedor!"), QStringLiteral("edtCodFor"));
    // A shipping invoice needs its date, but both may stay empty and the claim is still marked as
    // sent.
    if (!d.DataEnvio.isValid() && d.NFEnvio)
        throw EGarantia(QStringLiteral("Informe a data de envio para o fornecedor!"), QStringLiteral("edtDataEnvio"));
    RepeteEmConflito(db, [&] {
        TravaVista(vista, db);
        if (vista.Status >= ConcedidoCredito) throw EGarantia(kMsgGarantiaAlterada);
        if (!ValorSQL(QStringLiteral("Select 1 From Fornecedores Where CodFor = ?"), {*d.CodFor}, db).isValid())
            throw EGarantia(QStringLiteral("Fornecedor não encontrado!"), QStringLiteral("edtCodFor"));
        if (vista.Avulsa()) ConfereAvulsa(d.CodPedAvulsa, d.CodCliAvulsa, db);
        if (!nf.isEmpty() && nf != vista.NFCompra.trimmed()) {
            const QVariant existe = ValorSQL(QStringLiteral("Select First 1 1 From NF n Join ItemNF i On i.CodFor = n.CodFor And i.NumNF = n.NumNF "
                                                            "Where n.CodFor = ? And i.CodPro = ? And n.NumNF Containing ?"),
                                             {*d.CodFor, vista.CodPro, nf}, db);
            if (!existe.isValid())
                throw EGarantia(QStringLiteral("NF não encontrada para o produto e o fornecedor informados!"), QStringLiteral("dbleNFCompra"));
            // Quantity already claimed for this product against the invoice. Cancelled claims do
            // not count, and this claim is left out because its own quantity is added in the
            // comparison.
            const double a = ValorSQL(QStringLiteral("Select Coalesce(Sum(Qtd), 0) From Garantias Where CodPro = ? And Status <> 5 "
                                                     "And NFCompra = ? And CodGarantia <> ?"),
                                      {vista.CodPro, nf, vista.CodGarantia}, db)
                                 .toDouble();
            const double b = ValorSQL(QStringLiteral("Select Coalesce(Sum(Qtd), 0) From ItemNF Where CodFor = ? And NumNF = ? And CodPro = ?"),
                                      {*d.CodFor, nf, vista.CodPro}, db)
                                 .toDouble();
            // Compared as whole ten-thousandths, so binary fractions do not tip the limit. With 10
            // bought and 7 claimed, 3 more make 100000 against 100000 and pass; 3.5 make 105000
            // and are refused.
            if (Fixo4(a) + Fixo4(vista.Qtd) > Fixo4(b))
                throw EGarantia(QStringLiteral("Quantidade em garantia maior que a quantidade adquirida com essa nota!"),
                                QStringLiteral("dbleNFCompra"));
        }
        // Saving the shipment data is what moves an open claim to sent; on one already sent,
        // status 1 is simply written again.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Garantias Set Status = 1, CodFor = ?, DataEnvio = ?, NFCompra = ?, NFEnvio = ?, "
                                                "CodPedAvulsa = ?, CodCliAvulsa = ? Where CodGarantia = ?"),
                                 {*d.CodFor, DataOuNula(d.DataEnvio), TextoOuNulo(nf), Opcional(d.NFEnvio),
                                  Opcional(vista.Avulsa() ? d.CodPedAvulsa : vista.CodPedAvulsa),
                                  Opcional(vista.Avulsa() ? d.CodCliAvulsa : vista.CodCliAvulsa), vista.CodGarantia},
                                 db);
        ExigeLinha(q, kMsgGarantiaAlterada);
        const QString nome = ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {*d.CodFor}, db).toString();
        Audita(usuario, vista.CodGarantia,
               QStringLiteral("DADOS ENVIO FORNECEDOR : \rFORN: ") + nome + QStringLiteral("\rDATA: ") + TextoData(d.DataEnvio) +
                   QStringLiteral("\rNF COMPRA: ") + nf + QStringLiteral("\rNF ENVIO: ") + TextoOpc(d.NFEnvio),
               db);
    });
}

// ---- Cancelling -----------------------------------------------------------------------------------------

void CancelaGarantia(const TGarantia& vista, const QString& motivo, const QString& usuario, QSqlDatabase db) {
    // These refusals use the loaded copy and spare a transaction when the answer is already known.
    if (vista.Status == Cancelada) throw EGarantia(QStringLiteral("Garantia já está cancelada!"));
    if (vista.TrocaValida()) throw EGarantia(QStringLiteral("Cancele o PV referente a troca antes de cancelar a garantia!"));
    if (motivo.trimmed().isEmpty()) throw EGarantia(QStringLiteral("Motivo deve ser informado!"));
    RepeteEmConflito(db, [&] {
        TravaVista(vista, db);
        // What stands now decides, not what the window saw: the exchange, the credit, the receivable.
        if (vista.CodPedTroca &&
            ValorSQL(QStringLiteral("Select 1 From Pedidos Where CodPed = ? And Cancelado Is Distinct From 'S'"), {*vista.CodPedTroca}, db).isValid())
            throw EGarantia(QStringLiteral("Cancele o PV referente a troca antes de cancelar a garantia!"));
        // The credit blocks while its document exists among the customer's receivables; once it is
        // removed there, the number left on the claim no longer counts.
        if (!vista.Credito.isEmpty() && vista.CodCli &&
            ValorSQL(QStringLiteral("Select 1 From CtReceb Where CodCli = ? And Documento = ?"), {vista.CodCli, vista.Credito}, db).isValid())
            throw EGarantia(QStringLiteral("Cancele o crédito %1 antes de cancelar a garantia!").arg(vista.Credito));
        // Nothing in the processes here resets FinancExc, so this refusal stays for good once
        // AjustaFinanceiro has run.
        if (vista.FinancExc == QLatin1String("S"))
            throw EGarantia(QStringLiteral("Financeiro do PV %1 foi ajustado pela garantia! A garantia não pode ser cancelada.")
                                .arg(vista.CodPed.value_or(0)));
        // Gives back the quantity that IncluiGarantiaAvulsa took out of stock; other claims get no
        // stock movement here.
        if (vista.Avulsa())
            AlteraEstoque(vista.CodPro, QStringLiteral("EXCLUSÃO GARANTIA AVULSA Nº ") + QString::number(vista.CodGarantia), vista.Qtd, db);
        // Clearing CodPed unlinks the claim from its order, so the window no longer offers the
        // order's receivable and a search by that order stops matching it.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Garantias Set Status = 5, CodPed = Null Where CodGarantia = ? And Status <> 5"),
                                 {vista.CodGarantia}, db);
        ExigeLinha(q, kMsgGarantiaAlterada);
        Audita(usuario, vista.CodGarantia, QStringLiteral("CANCELAMENTO DE GARANTIA\rMOTIVO CANC: ") + motivo, db);
    });
}

// ---- Exchange -------------------------------------------------------------------------------------------

int TrocaProduto(const TGarantia& vista, const TTroca& t, const QString& usuario, QSqlDatabase db) {
    if (t.CodFinal == 0) throw EGarantia(QStringLiteral("Informe a finalizadora!"), QStringLiteral("edtCodFinal"));
    if (t.CodCondPag == 0) throw EGarantia(QStringLiteral("Informe a condição de pagamento!"), QStringLiteral("edtCodCondPag"));
    if (t.CodVen == 0) throw EGarantia(QStringLiteral("Informe o vendedor!"), QStringLiteral("edtCodVen"));
    // The same state conditions as the Troca button. The order is required because both the price
    // and the customer come from it.
    if (!vista.CodPed || vista.Concessao() != Aguardando || vista.Status == Cancelada)
        throw EGarantia(QStringLiteral("Troca não permitida para essa garantia!"));
    int novo = 0;
    RepeteEmConflito(db, [&] {
        TravaVista(vista, db);
        int codCli = 0;
        const TItemOrigem item = LeItemOrigem(vista, &codCli, db);
        // Already net of the order's discounts, which is why the new order and its item are
        // written with a discount of 0.
        const double u = PrecoTroca(item);
        const double total = R4(vista.Qtd * u);
        // The order keeps four decimals and the receivable two: three units at 33.3333 make
        // 99.9999 on the order and 100.00 on the document.
        const double totalDoc = Arredonda(total, 2);
        // Issued now by the server's clock, its time to the minute as the counter's orders show it.
        novo = ValorSQL(QStringLiteral("Insert into Pedidos (CodVen, CodCli, CodFinal, Data, Desconto, CodCondPag, Hora, Cancelado, ValFrete, "
                                       "ValDespAce, Observacao, TotalPed, TotalItens, TotalServicos, VlrDescItens) "
                                       "values (?, ?, ?, Current_Timestamp, 0, ?, "
                                       "Cast(Substring(Cast(Current_Time As VarChar(13)) From 1 For 5) || ':00' As Time), "
                                       "'N', 0, 0, ?, ?, ?, 0, 0) Returning CodPed"),
                        {t.CodVen, codCli, t.CodFinal, t.CodCondPag,
                         QStringLiteral("PV REF. TROCA DA GARANTIA Nº ") + QString::number(vista.CodGarantia), total, total},
                        db)
                   .toInt();
        // toInt() gives 0 when no number came back, and the item and receivable below need a valid
        // one.
        if (novo <= 0) throw EGarantia(QStringLiteral("Pedido de troca não foi gravado!"));
        ExecutaSQL(QStringLiteral("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus, PrecoInf, GeraCompra) "
                                  "values (?, ?, ?, ?, 0, ?, ?, 'N')"),
                   {novo, vista.CodPro, vista.Qtd, u, u, u}, db);
        AlteraEstoque(vista.CodPro,
                      QStringLiteral("PV %1-ATEND.GARANTIA %2").arg(novo).arg(vista.CodGarantia), -vista.Qtd, db);
        // Optional: without it the exchange order stands with no receivable, and GeraFinTroca
        // records which was chosen.
        if (t.GeraFinanceiro) {
            const QString forma = ValorSQL(QStringLiteral("Select FormaCalc From CondPag Where CodCondPag = ?"), {t.CodCondPag}, db).toString();
            QVector<int> dias;
            TLeituraSQL p(QStringLiteral("Select NumDias From ParCondPag Where CodCondPag = ? Order by NumPar"), {t.CodCondPag}, db);
            while (p.Proxima()) dias << p.Inteiro(0);
            financeiro::TNovaContaReceber d;
            d.CodCli = codCli;
            d.Documento = QString::number(novo);
            // The database's date, in step with the order stamped by the server; a workstation's
            // clock could give another day.
            d.Emissao = ValorSQL(QStringLiteral("Select Current_Date From Rdb$Database"), {}, db).toDate();
            d.ValFat = totalDoc;
            d.CodFinal = t.CodFinal;
            d.CodPed = novo;
            d.Observacao = QStringLiteral("TROCA REF. GARANTIA Nº ") + QString::number(vista.CodGarantia);
            // The last instalment takes what the others leave; a condition without instalments
            // still writes the document.
            financeiro::TCondicaoParcelas c;
            c.Periodo = forma;
            c.Dias = dias;
            c.Divisao = financeiro::TDivisaoParcelas::ArredondadaRestoNaUltima;
            c.Especie = QStringLiteral("GARANTIA");
            financeiro::GravaContaReceber(d, c, db);
        }
        // The Is Null condition refuses a second exchange. Status is left as it is, so the claim
        // can still be sent and finished afterwards.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Garantias Set TipoConcessao = 1, CodPedTroca = ?, GeraFinTroca = ? "
                                                "Where CodGarantia = ? And CodPedTroca Is Null"),
                                 {novo, t.GeraFinanceiro ? QStringLiteral("S") : QStringLiteral("N"), vista.CodGarantia}, db);
        ExigeLinha(q, kMsgGarantiaAlterada);
        Audita(usuario, vista.CodGarantia, QStringLiteral("TROCA DE PRODUTO"), db);
    });
    return novo;
}

// ---- Finishing ------------------------------------------------------------------------------------------

bool PodeConcederCredito(const TGarantia& g) {
    // A stored credit, a standing exchange or an adjusted receivable each rules out a credit on
    // finishing. LancaCreditoGarantia is less strict: there an exchange only adds a question.
    return g.CodPed.has_value() && g.Credito.isEmpty() && !g.TrocaValida() && g.FinancExc != QLatin1String("S");
}

QString FinalizaGarantia(const TGarantia& vista, const TFinalizacao& f, const QString& usuario, QSqlDatabase db) {
    if (!f.Data.isValid()) throw EGarantia(QStringLiteral("Informe a data de finalização!"), QStringLiteral("edtDataFinFor"));
    // Accepts 2, 3 and 4, the results of a claim; open, sent and cancelled cannot be chosen here.
    if (f.Status < ConcedidoCredito || f.Status > Negado)
        throw EGarantia(QStringLiteral("Informe o status da garantia!"), QStringLiteral("rgStatus"));
    if (vista.Status != Enviado) throw EGarantia(QStringLiteral("Somente garantia enviada ao fornecedor pode ser finalizada!"));
    if (f.ConcedeCredito && !PodeConcederCredito(vista))
        throw EGarantia(QStringLiteral("Cliente já foi atendido nessa garantia (troca, crédito ou financeiro ajustado)! Crédito não permitido."));
    QString credito;
    RepeteEmConflito(db, [&] {
        // A repeated run must not start with the number of a credit from the run before.
        credito.clear();
        TravaVista(vista, db);
        // The customer's credit does not depend on f.Status, so it can be given even when the
        // claim is finished as denied.
        if (f.ConcedeCredito) {
            int codCli = 0;
            const TItemOrigem item = LeItemOrigem(vista, &codCli, db);
            credito = LancaCredito(codCli, *vista.CodPed, Arredonda(CreditoFinalizacao(item, vista.Qtd), 2), db);
        }
        // Without a new credit, the null bound for it makes Coalesce keep the stored number, and
        // the Case keeps TipoConcessao. Status = 1 in the Where matches a claim that is still
        // sent.
        QSqlQuery q = ExecutaSQL(
            QStringLiteral("Update Garantias Set DataFinFor = ?, NFRetorno = ?, Status = ?, Credito = Coalesce(?, Credito), "
                           "TipoConcessao = Case When ? = 1 Then 2 Else TipoConcessao End Where CodGarantia = ? And Status = 1"),
            {f.Data, Opcional(f.NFRetorno), f.Status, TextoOuNulo(credito), f.ConcedeCredito ? 1 : 0, vista.CodGarantia}, db);
        ExigeLinha(q, kMsgGarantiaAlterada);
        Audita(usuario, vista.CodGarantia, QStringLiteral("FINALIZAÇÃO DA GARANTIA"), db);
    });
    return credito;
}

// ---- Receivable of the order of origin ----------------------------------------------------------------

QVector<TParcelaOrigem> ParcelasOrigem(const TGarantia& g, QSqlDatabase db) {
    QVector<TParcelaOrigem> r;
    // The receivable of a sale carries the order's number as its Documento, so a claim without an
    // order has no instalments to show.
    if (!g.CodPed) return r;
    // Paid means a payment date, a paid amount or an entry in TerRecItens. The last is matched by
    // document and not by instalment, so it marks the document's instalments together.
    TLeituraSQL l(QStringLiteral("Select i.Documento, i.NPrest, i.DataVenc, i.ValPrest, "
                                 "Case When i.DataPagto Is Not Null Or Coalesce(i.ValPagto, 0) <> 0 Or Exists (Select 1 From TerRecItens t "
                                 "Where t.CodCli = i.CodCli And t.Documento = i.Documento) Then 1 Else 0 End "
                                 "From CtItRec i Where i.CodCli = ? And i.Documento = ? Order by i.NPrest"),
                  {g.CodCli, QString::number(*g.CodPed)}, db);
    while (l.Proxima()) r.push_back({l.Texto(0), l.Inteiro(1), l.Data(2), l.Real(3), l.Inteiro(4) == 1});
    return r;
}

QStringList PerguntasAjuste(const TGarantia& g, const QVector<TParcelaOrigem>& parcelas) {
    // Throws when the adjustment is not possible; otherwise returns the questions in the order to
    // ask them. An earlier exchange or credit adds a question without blocking, while a single
    // paid instalment refuses.
    if (g.FinancExc == QLatin1String("S")) throw EGarantia(QStringLiteral("Financeiro para essa garantia já foi ajustado!"));
    for (const auto& p : parcelas)
        if (p.Paga) throw EGarantia(QStringLiteral("Não é possível ajustar o financeiro pago!"));
    QStringList l;
    if (g.CodPedTroca) l << QStringLiteral("Já foi efetuada troca para essa garantia!\rDeseja ajustar financeiro?");
    if (!g.Credito.isEmpty()) l << QStringLiteral("Já foi incluído crédito para essa garantia!\rDeseja ajustar financeiro?");
    l << QStringLiteral("Deseja ajustar o financeiro da garantia?");
    return l;
}

QStringList PerguntasCredito(const TGarantia& g) {
    // An exchange adds a question, but an adjusted receivable or an existing credit refuses
    // outright, whatever was already put in the list.
    if (g.FinancExc == QLatin1String("S"))
        throw EGarantia(QStringLiteral("Não é possível lançar crédito! Financeiro para essa garantia já foi excluído!"));
    QStringList l;
    if (g.CodPedTroca) l << QStringLiteral("Já foi efetuada troca para essa garantia!\rDeseja incluir crédito?");
    if (!g.Credito.isEmpty()) throw EGarantia(QStringLiteral("Já foi incluído crédito para essa garantia!"));
    l << QStringLiteral("Deseja incluir crédito para o cliente?");
    return l;
}

// Takes the claimed item's value off the order's receivable, or removes the receivable when
// nothing is left of it. The result is the new value as worked out, which can be zero or below
// after a removal.
double AjustaFinanceiro(const TGarantia& vista, const QString& usuario, QSqlDatabase db) {
    if (!vista.CodPed) throw EGarantia(QStringLiteral("Garantia sem pedido de venda!"));
    if (vista.FinancExc == QLatin1String("S")) throw EGarantia(QStringLiteral("Financeiro para essa garantia já foi ajustado!"));
    double novo = 0;
    RepeteEmConflito(db, [&] {
        TravaVista(vista, db);
        int codCli = 0;
        const TItemOrigem item = LeItemOrigem(vista, &codCli, db);
        const QString doc = QString::number(*vista.CodPed);
        // The document's row first, then its instalments, as every receivable writer.
        QSqlQuery trava = ExecutaSQL(QStringLiteral("Update CtReceb Set Documento = Documento Where CodCli = ? And Documento = ?"), {codCli, doc}, db);
        if (trava.numRowsAffected() != 1) throw EGarantia(QStringLiteral("Financeiro do pedido %1 não encontrado!").arg(doc));
        const double valFat = ValorSQL(QStringLiteral("Select ValFat From CtReceb Where CodCli = ? And Documento = ?"), {codCli, doc}, db).toDouble();
        struct TPar {
            int NPrest;
            double Val;
        };
        QVector<TPar> parcelas;
        {
            // One grouped or paid instalment refuses the whole adjustment before any amount is
            // changed. The braces end this query before the writes to the same table begin.
            TLeituraSQL l(QStringLiteral("Select NPrest, ValPrest, DataPagto, Coalesce(ValPagto, 0), DocGrupo, "
                                         "(Select Count(*) From TerRecItens t Where t.CodCli = i.CodCli And t.Documento = i.Documento) "
                                         "From CtItRec i Where CodCli = ? And Documento = ? Order by NPrest"),
                          {codCli, doc}, db);
            while (l.Proxima()) {
                if (!l.Nulo(4) && !l.Texto(4).trimmed().isEmpty())
                    throw EGarantia(QStringLiteral("Financeiro está agrupado e não pode ser alterado!"));
                if (l.Data(2).isValid() || l.Real(3) != 0 || l.Inteiro(5) > 0)
                    throw EGarantia(QStringLiteral("Não é possível ajustar o financeiro pago!"));
                parcelas.push_back({l.Inteiro(0), l.Real(1)});
            }
        }
        // With a document of 300.00 and an item worth 76.50, 223.50 remains.
        novo = Arredonda(valFat - ValorAjuste(item, vista.Qtd), 2);
        // Goes on the writes to instalments, so that one paid or grouped since the reading is not
        // matched and the row count gives it away.
        const QString cond = QStringLiteral(" And DataPagto Is Null And Coalesce(ValPagto, 0) = 0 And DocGrupo Is Null");
        // A remainder of one cent or less counts as nothing left, and the document goes together
        // with its instalments.
        if (novo > 0.01) {
            ExecutaSQL(QStringLiteral("Update CtReceb Set ValFat = ? Where CodCli = ? And Documento = ?"), {novo, codCli, doc}, db);
            // The reduction comes off the last instalments first; those it empties go.
            double resta = Arredonda(valFat - novo, 2);
            // With three instalments of 100 and 150 to take off, the third is deleted, the second
            // becomes 50 and the first stays. Amounts up to 0.004 count as zero, since subtracting
            // doubles can leave a trace.
            for (int k = int(parcelas.size()) - 1; k >= 0 && resta > 0.004; --k) {
                const double tira = std::min(resta, parcelas[k].Val);
                const double fica = Arredonda(parcelas[k].Val - tira, 2);
                resta = Arredonda(resta - tira, 2);
                QSqlQuery q = fica > 0.004
                                  ? ExecutaSQL(QStringLiteral("Update CtItRec Set ValPrest = ? Where CodCli = ? And Documento = ? And NPrest = ?") + cond,
                                               {fica, codCli, doc, parcelas[k].NPrest}, db)
                                  : ExecutaSQL(QStringLiteral("Delete From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?") + cond,
                                               {codCli, doc, parcelas[k].NPrest}, db);
                ExigeLinha(q, QStringLiteral("Financeiro do pedido alterado por outro usuário!"));
            }
        } else {
            // A count other than the number read means that the instalments changed meanwhile.
            // They are deleted before the document they belong to.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From CtItRec Where CodCli = ? And Documento = ?") + cond, {codCli, doc}, db);
            if (q.numRowsAffected() != parcelas.size()) throw EGarantia(QStringLiteral("Financeiro do pedido alterado por outro usuário!"));
            ExecutaSQL(QStringLiteral("Delete From CtReceb Where CodCli = ? And Documento = ?"), {codCli, doc}, db);
        }
        // This mark is what blocks a second adjustment, a later credit and the cancelling of the
        // claim.
        QSqlQuery g = ExecutaSQL(QStringLiteral("Update Garantias Set FinancExc = 'S' Where CodGarantia = ?"), {vista.CodGarantia}, db);
        ExigeLinha(g, kMsgGarantiaAlterada);
        Audita(usuario, vista.CodGarantia, QStringLiteral("AJUSTE DO FINANCEIRO DO PV ") + doc, db);
    });
    return novo;
}

QString LancaCreditoGarantia(const TGarantia& vista, const QString& usuario, QSqlDatabase db) {
    if (!vista.CodPed) throw EGarantia(QStringLiteral("Garantia sem pedido de venda!"));
    PerguntasCredito(vista);   // its refusals
    QString credito;
    RepeteEmConflito(db, [&] {
        TravaVista(vista, db);
        int codCli = 0;
        const TItemOrigem item = LeItemOrigem(vista, &codCli, db);
        // The amount comes from CreditoFinanceiro, not from the formula used on finishing, so the
        // two routes can credit different values for one item.
        credito = LancaCredito(codCli, *vista.CodPed, Arredonda(CreditoFinanceiro(item, vista.Qtd), 2), db);
        // The number is written where none is stored, which keeps a claim from receiving a second
        // credit this way.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Garantias Set Credito = ? Where CodGarantia = ? And Credito Is Null"),
                                 {credito, vista.CodGarantia}, db);
        ExigeLinha(q, kMsgGarantiaAlterada);
        Audita(usuario, vista.CodGarantia, QStringLiteral("CONCESSÃO DE CRÉDITO"), db);
    });
    return credito;
}

// ---- Search ---------------------------------------------------------------------------------------------

QVector<TLinhaPesquisa> PesquisaGarantias(const TFiltroGarantias& f, QSqlDatabase db) {
    // Where 1 = 1 lets each condition be appended with And, whether or not another came before it.
    // The customer shown is the order's, or the one informed on the claim when the order gives
    // none.
    QString sql = QStringLiteral(
        "Select g.CodGarantia, g.CodPed, Coalesce(c.NomeCli, ca.NomeCli), p.CodProFabr, d.DescDescPro, g.DataGarantia, fo.NomeFor "
        "From Garantias g Join Produtos p On p.CodPro = g.CodPro Left Join DescProd d On d.CodDescPro = p.CodDescPro "
        "Left Join PedidosItens i On i.CodPed = g.CodPed And i.CodPro = g.CodPro Left Join Pedidos pv On pv.CodPed = g.CodPed "
        "Left Join Clientes c On c.CodCli = pv.CodCli Left Join Clientes ca On ca.CodCli = g.CodCliAvulsa "
        "Left Join Fornecedores fo On fo.CodFor = g.CodFor Where 1 = 1");
    QVariantList v;
    // Adding a condition and its values in one step keeps the placeholders and the bound list in
    // the same order.
    auto cond = [&](const QString& c, const QVariantList& vs) {
        sql += QStringLiteral(" And ") + c;
        v << vs;
    };
    if (f.CodGarantia) cond(QStringLiteral("g.CodGarantia = ?"), {*f.CodGarantia});
    // Finds the claims made from the order and the Avulsa ones that mention it, so the number is
    // bound twice.
    if (f.CodPed) cond(QStringLiteral("(pv.CodPed = ? Or g.CodPedAvulsa = ?)"), {*f.CodPed, *f.CodPed});
    if (f.CodPro) cond(QStringLiteral("i.CodPro = ?"), {*f.CodPro});
    if (f.CodCli) cond(QStringLiteral("(pv.CodCli = ? Or g.CodCliAvulsa = ?)"), {*f.CodCli, *f.CodCli});
    if (f.CodFor) cond(QStringLiteral("g.CodFor = ?"), {*f.CodFor});
    if (f.DataPVIni.isValid()) cond(QStringLiteral("pv.Data >= ?"), {f.DataPVIni});
    // The order's Data carries a time, so the end is the start of the next day. DataGarantia is
    // written as a plain date, and <= is enough for it.
    if (f.DataPVFim.isValid()) cond(QStringLiteral("pv.Data < ?"), {f.DataPVFim.addDays(1)});
    if (f.DataGarIni.isValid()) cond(QStringLiteral("g.DataGarantia >= ?"), {f.DataGarIni});
    if (f.DataGarFim.isValid()) cond(QStringLiteral("g.DataGarantia <= ?"), {f.DataGarFim});
    if (!f.NFCompra.trimmed().isEmpty()) cond(QStringLiteral("g.NFCompra = ?"), {f.NFCompra.trimmed()});
    if (f.NFEnvio) cond(QStringLiteral("g.NFEnvio = ?"), {*f.NFEnvio});
    if (f.Status) cond(QStringLiteral("g.Status = ?"), {*f.Status});
    // A null TipoConcessao counts as 0, so a search for claims without a concession finds them as
    // well.
    if (f.Concessao) cond(QStringLiteral("Coalesce(g.TipoConcessao, 0) = ?"), {*f.Concessao});
    sql += QStringLiteral(" Order by g.CodGarantia Desc");
    QVector<TLinhaPesquisa> r;
    // Each row takes the supplier (column 6) before the claim's date (column 5), following the
    // fields of TLinhaPesquisa and not the select.
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) r.push_back({l.Inteiro(0), IntOpc(l, 1), l.Texto(2), l.Texto(3), l.Texto(4), l.Texto(6), l.Data(5)});
    return r;
}

}  // namespace orv::garantias
