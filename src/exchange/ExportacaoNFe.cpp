/*
 * Turns one sales order, or a group of orders billed under one document, into a fiscal invoice.
 * Abre loads header defaults, the operation table and the orders, building lines and installments
 * in memory. The editing methods then change customer, charges or installments, with Recarrega
 * rebuilding the lines and AtualizaTotal keeping total and installments in step. Confirma checks
 * products and customer again, asks its questions and calls Grava, which writes everything in one
 * transaction. Lines depend on m_contexto and m_operacoes, so both must be set before an order is
 * loaded.
 */
#include "exchange/ExportacaoNFe.h"

#include "catalog/pesquisa/EstoqueFiscal.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/ValoresPadrao.h"

namespace orv::exportacao {

const QString kMsgClienteIncompleto = QStringLiteral(
    "Cadastro do cliente incompleto! Os seguintes campos devem estar preenchidos:\rNome, Endereço, Número, Bairro, Cep, "
    "Cidade, Telefone, Inscrição Estadual, CPF ou CNPJ.\rVerifique o cadastro antes de fechar a nota!");

namespace {

// Key under which Abre reads the saved defaults and GravaPadrao writes them; both must use the
// same text or the saved values are not found.
const QString kModulo = QStringLiteral("frmExportaNFe");
// Another workstation took the number first: the next one is tried this many times.
constexpr int kTentativasNumero = 5;

// The configuration object is shared and loaded only on first need, so TIPOPV, ALIQISS and the
// flags come from that load and not from a fresh read on each call.
TConfig& Config(QSqlDatabase db) {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega(db);
    return c;
}

QString MsgJaEmitida(int codPed) { return QStringLiteral("Nota fiscal já emitida para o PV %1!").arg(codPed); }
QString MsgNotaManual(int nota, int codPed) {
    // The number is padded to six digits, so 123 is shown as 000123.
    return QStringLiteral("Nota fiscal manual %1 já emitida para o PV %2! Um pedido tem um só documento fiscal.")
        .arg(QString::number(nota).rightJustified(6, '0'))
        .arg(codPed);
}
QString MsgPedidoAlterado(int codPed) {
    return QStringLiteral("PV %1 foi alterado por outro usuário! A nota foi carregada novamente; confira e confirme outra vez.")
        .arg(codPed);
}
const QString kMsgClienteAlterado = QStringLiteral(
    "O cadastro do cliente da nota foi alterado por outro usuário! Os impostos foram calculados novamente; confira e confirme "
    "outra vez.");

// A refusal raised inside Grava that another attempt cannot cure: Confirma shows it as a warning
// and leaves without retrying. Being a type of its own keeps it apart from database errors, which
// may be retried.
class TPare : public EOrvalis {
    using EOrvalis::EOrvalis;
};
// Stopped because the stored rows differ from those the lines were worked out with: the invoice
// is loaded again before the message.
class TRecarrega : public TPare {
    using TPare::TPare;
};

// Exact comparison of doubles works here because both sides come from ContextoCliente reading the
// same stored values. A field added to the context that affects taxes has to be compared here too,
// or Grava will not notice its change.
bool MesmoContexto(const TContextoNFe& a, const TContextoNFe& b) {
    return a.Interestadual == b.Interestadual && a.PartilhaDifal == b.PartilhaDifal && a.AliqUFDestino == b.AliqUFDestino &&
           a.AliqInterestadual == b.AliqInterestadual && a.PrecoLiquido == b.PrecoLiquido && a.AliqIss == b.AliqIss;
}

// Fixed four decimals give one text per amount, so 1.5 is always 1.5000 and binary residue below
// that precision cannot make two signatures differ.
QString Numero4(double v) { return QString::number(v, 'f', 4); }

bool Vazio(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

// A customer that is not found comes back with Existe false and the requested code still set, so
// callers must test Existe, not CodCli.
TClienteNFe LeClienteNFe(int codCli, QSqlDatabase db) {
    TClienteNFe c;
    c.CodCli = codCli;
    TLeituraSQL l(QStringLiteral("Select C.NomeCli, C.CpfCli, C.CnpjCli, C.IeCli, C.CepCli, C.EndCli, C.NumEndCli, C.BairroCli, "
                                 "Ci.DescCidade, C.Tel1Cli, Ci.UF, C.ConsumidorFinal From Clientes C "
                                 "Left Join Cidades Ci On Ci.CodCidade = C.CodCidade Where C.CodCli = ?"),
                  {codCli}, db);
    if (!l.Proxima()) return c;
    c.Existe = true;
    // The pointers follow the order of the selected columns exactly; a column added to the query
    // needs its pointer at the same position and a new loop limit.
    QString* campos[] = {&c.Nome, &c.Cpf, &c.Cnpj, &c.Ie, &c.Cep, &c.Endereco, &c.Numero, &c.Bairro, &c.Cidade, &c.Telefone, &c.Uf,
                         &c.ConsumidorFinal};
    for (int i = 0; i < 12; ++i) *campos[i] = l.Texto(i).trimmed();
    return c;
}

bool CadastroCompleto(const TClienteNFe& c) {
    if (!c.Existe) return false;
    if (Vazio(c.Cpf) && Vazio(c.Cnpj)) return false;
    // The state registration is required only when a CNPJ is filled in: a customer with just a CPF
    // passes without it, while one with both documents does not.
    if (!Vazio(c.Cnpj) && Vazio(c.Ie)) return false;
    for (const QString* s : {&c.Nome, &c.Cep, &c.Endereco, &c.Numero, &c.Bairro, &c.Cidade, &c.Telefone})
        if (Vazio(*s)) return false;
    return true;
}

// Collects what the tax calculation of the lines needs to know about the customer and the company.
// It is called at load and again inside Grava, where MesmoContexto compares the two results, so it
// must depend on stored data alone.
TContextoNFe ContextoCliente(int codCli, QSqlDatabase db) {
    const TClienteNFe c = LeClienteNFe(codCli, db);
    TConfig& cfg = Config(db);
    const QString ufEmp =
        ValorLeitura(QStringLiteral("Select Ci.UF From Config C Join Cidades Ci On Ci.CodCidade = C.CodCidade"), {}, db)
            .toString()
            .trimmed();
    TContextoNFe x;
    // A customer without a state counts as being in the same state, so missing data does not
    // switch on the interstate rules.
    x.Interestadual = !c.Uf.isEmpty() && c.Uf != ufEmp;
    const QString ie = c.Ie.toUpper();
    // The share applies only to an interstate final consumer who is not a registered taxpayer,
    // recognised by a registration that is blank, ISENTO or ISENTA in any case.
    x.PartilhaDifal = x.Interestadual && c.ConsumidorFinal == QLatin1String("S") &&
                      (ie.isEmpty() || ie == QLatin1String("ISENTO") || ie == QLatin1String("ISENTA"));
    if (x.PartilhaDifal) {
        TLeituraSQL a(QStringLiteral("Select IcmsUfDest, IcmsInter From Icms Where UfDest = ?"), {c.Uf}, db);
        // Without a rate row for that state both rates keep the defaults of TContextoNFe.
        if (a.Proxima()) {
            x.AliqUFDestino = a.Real(0);
            x.AliqInterestadual = a.Real(1);
        }
    }
    x.PrecoLiquido = cfg.Texto(QStringLiteral("TIPOPV")).trimmed() == QLatin1String("S");
    x.AliqIss = cfg.Numero(QStringLiteral("ALIQISS"));
    return x;
}

// Reduces what the invoice takes from an order to one text, which CarregaPedido stores and Grava
// compares after claiming the order. An order of customer 12 with product 5, two units at 30,
// gives a part P5:2.0000:30.0000:0.0000 after the header part. A missing order gives an empty
// text, which matches no loaded one. A field that is not in this text can change without being
// noticed.
QString AssinaturaPedidoNFe(int codPed, QSqlDatabase db) {
    QStringList partes;
    {
        TLeituraSQL c(QStringLiteral("Select CodCli, Coalesce(Desconto, 0), Coalesce(ValFrete, 0), Coalesce(ValDespAce, 0), "
                                     "Coalesce(TotalPed, 0), Coalesce(Cancelado, 'N') From Pedidos Where CodPed = ?"),
                      {codPed}, db);
        if (!c.Proxima()) return QString();
        partes << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(c.Inteiro(0))
                      .arg(Numero4(c.Real(1)), Numero4(c.Real(2)), Numero4(c.Real(3)), Numero4(c.Real(4)), c.Texto(5));
    }
    // Sorting by the compared values themselves, the trailing 4 being the discount column, makes
    // the text independent of the order in which rows are stored. Two equal lines still appear
    // twice.
    TLeituraSQL i(QStringLiteral("Select CodPro, Qtd, PreVenda, Coalesce(Desconto, 0) From PedidosItens Where CodPed = ? "
                                 "Order By CodPro, Qtd, PreVenda, 4"),
                  {codPed}, db);
    while (i.Proxima())
        partes << QStringLiteral("P%1:%2:%3:%4").arg(i.Inteiro(0)).arg(Numero4(i.Real(1)), Numero4(i.Real(2)), Numero4(i.Real(3)));
    // Cancelled services are left out, as in CarregaLinhas, so cancelling one after the load
    // changes the signature. Is Distinct From also keeps rows where Cancelado is null, which a
    // plain <> would drop.
    TLeituraSQL v(QStringLiteral("Select CodServico, Qtd, PrecoInf, Coalesce(Desconto, 0) From PedidosServicos Where CodPed = ? "
                                 "And Cancelado Is Distinct From 'S' Order By CodServico, Qtd, PrecoInf, 4"),
                  {codPed}, db);
    while (v.Proxima())
        partes << QStringLiteral("S%1:%2:%3:%4").arg(v.Inteiro(0)).arg(Numero4(v.Real(1)), Numero4(v.Real(2)), Numero4(v.Real(3)));
    return partes.join(QLatin1Char(';'));
}

// Returns 0 when the order has no manual invoice, because Min over no rows is null; callers use
// the number directly as a condition.
int NotaManualDoPedido(int codPed, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select Min(NumNF) From ItemNFSaida Where CodPed = ?"), {codPed}, db).toInt();
}

TExportacaoNFe::TExportacaoNFe(QSqlDatabase db) : m_db(db) {}

// Sets code and context together, since lines calculated with one customer's context must not be
// saved under another's code. It does not rebuild existing lines: callers follow it with a load.
void TExportacaoNFe::DefineCliente(int codCli) {
    Cabecalho.CodCli = codCli;
    m_contexto = ContextoCliente(codCli, m_db);
}

// Changes only the customer the invoice is issued to. The orders stay tied to m_codCliPedidos,
// which is left alone, so the reload still accepts them while the taxes follow the new customer.
bool TExportacaoNFe::TrocaCliente(int codCli) {
    if (codCli == Cabecalho.CodCli) return true;
    const TClienteNFe c = LeClienteNFe(codCli, m_db);
    if (!c.Existe) {
        MostraAviso(QStringLiteral("Cliente não encontrado!"));
        return false;
    }
    if (!CadastroCompleto(c)) {
        MostraAviso(kMsgClienteIncompleto);
        return false;
    }
    // The context has to be replaced before Recarrega, because CarregaLinhas passes it to
    // MontaLinha.
    DefineCliente(codCli);
    Recarrega();
    return true;
}

// Returns false when the invoice cannot be opened, after the user has been told why. The order of
// the steps matters: customer context, operations and NCM rates are loaded first because the lines
// and totals are worked out from them.
bool TExportacaoNFe::Abre(int codCli, int codPed, const QString& documento) {
    if (!CadastroCompleto(LeClienteNFe(codCli, m_db))) {
        MostraAviso(kMsgClienteIncompleto);
        return false;
    }
    TConfig& cfg = Config(m_db);
    Cabecalho = {};
    Cabecalho.DataEmi = QDate::currentDate();
    Cabecalho.NFManual = cfg.Flag(QStringLiteral("EXPNFAVULSA")) ? QStringLiteral("S") : QStringLiteral("N");
    for (const TValorPadrao& v : LeValoresPadrao(kModulo, m_db)) {
        if (v.Campo == QLatin1String("memInfCompl")) Cabecalho.ObsFiscal = v.Valor;
        // The saved text is forced into 0 to 2: 7 becomes 2, and text that is not a number becomes
        // 0.
        if (v.Campo == QLatin1String("rdgCampoImp")) Cabecalho.CampoImp = qBound(0, v.Valor.toInt(), 2);
    }
    // The owner of the orders is recorded apart from the invoice's customer, since TrocaCliente
    // may later change the latter.
    m_codCliPedidos = codCli;
    DefineCliente(codCli);
    m_operacoes.clear();
    {
        // Coalesce turns a missing taxation into -1, which keeps it distinct from a stored 0.
        TLeituraSQL o(QStringLiteral("Select CodNat, CodFiscal, DesNat, Coalesce(Tributacao, -1), Vendas, DerPetro, DevCompras, "
                                     "SimplesRemessa, Transferencia, NotasCompl, Emprestimos, OutrasSaidas, DevVendas, Garantia, "
                                     "RetGarantia, RemConserto From NatOper Order By CodNat"),
                      QVariantList{}, m_db);
        // Names the twelve flag columns of the query above in the same order: flags[0] belongs to
        // column 4, flags[11] to column 15. Inserting a column on one side only would attach flags
        // to the wrong operations.
        static const char* const flags[] = {"VENDAS",     "DERPETRO",     "DEVCOMPRAS", "SIMPLESREMESSA", "TRANSFERENCIA", "NOTASCOMPL",
                                            "EMPRESTIMOS", "OUTRASSAIDAS", "DEVVENDAS",  "GARANTIA",       "RETGARANTIA",   "REMCONSERTO"};
        while (o.Proxima()) {
            TNatOper n{o.Inteiro(0), o.Inteiro(1), o.Texto(2), o.Inteiro(3), {}};
            for (int i = 0; i < 12; ++i)
                if (o.Texto(4 + i) == QLatin1String("S")) n.Flags << QString::fromLatin1(flags[i]);
            m_operacoes << n;
        }
    }
    m_aliquotasNcm.clear();
    {
        TLeituraSQL n(QStringLiteral("Select Ncm, Aliquota From ImpostoPorNcm"), QVariantList{}, m_db);
        while (n.Proxima()) m_aliquotasNcm.insert(n.Texto(0).trimmed(), n.Real(1));
    }
    m_codPedInicial = codPed;
    m_documento = documento.trimmed();
    m_linhas.clear();
    m_pedidos.clear();
    Parcelas.clear();
    m_podeConfirmar = true;
    // An empty document means a single order; otherwise every order of the group is loaded and
    // codPed only stays as the starting order.
    const TResultadoCarga r = m_documento.isEmpty() ? CarregaPedido(codPed) : CarregaDocumento(m_documento);
    if (r == TResultadoCarga::Abandonar) return false;

    if (!cfg.Flag(QStringLiteral("EXPNFAVULSA"))) {
        for (const TLinhaNFe& l : m_linhas) {
            if (l.Servico) continue;
            // Both sides are rounded to four decimals so that binary residue does not refuse a
            // quantity equal to the balance: 3 against 2.99999999 compares as 3 against 3. The
            // check is skipped when EXPNFAVULSA is on, and services have no stock.
            if (Arredonda(l.Qtd, 4) > Arredonda(SaldoEstoqueFiscal(l.CodPro, m_db), 4)) {
                MostraErro(QStringLiteral("Produto ") + l.CodProduto + QStringLiteral(" não possui estoque suficiente!"));
                return false;
            }
        }
    }
    const QStringList incompletos = ProdutosIncompletos(false);
    if (!incompletos.isEmpty()) {
        MostraErro(QStringLiteral("Cadastro de produtos incompleto! \rVerifique Origem, Tributação e Classificação fiscal dos "
                                  "produtos abaixo!\r\r") +
                   incompletos.join(QStringLiteral(", ")));
        return false;
    }
    // Type 2 wins over 3, and 3 over the default 1, whatever the order of the sales: for 3, 2, 3
    // the value goes to 3, then 2, and the last 3 is ignored.
    int tipo = 1;
    for (const TPedidoNFe& p : m_pedidos)
        if (p.TipoVenda == 2) tipo = 2;
        else if (p.TipoVenda == 3 && tipo != 2) tipo = 3;
    Cabecalho.CodTipoVenda = tipo;
    Cabecalho.FretePorConta = kFreteDestinatario;
    AtualizaTotal();
    return true;
}

// Lists the product codes, each once, that lack fiscal data. With false it judges the lines as
// loaded; with true the registry's present state replaces that judgement, which lets Confirma
// catch a product emptied since the load.
QStringList TExportacaoNFe::ProdutosIncompletos(bool lerDoBanco) const {
    QStringList r;
    for (const TLinhaNFe& l : m_linhas) {
        if (l.Servico) continue;
        bool falta = Vazio(l.Tributacao) || Vazio(l.Ncm);
        if (lerDoBanco) {
            // The registry may have changed since the load: the invoice must carry what is there now.
            TLeituraSQL p(QStringLiteral("Select P.Origem, P.Tributacao, C.ClassFiscal From Produtos P "
                                         "Left Join ClassFiscal C On C.ClassFiscal = P.CodFiscal Where P.CodPro = ?"),
                          {l.CodPro}, m_db);
            // The row test must come first, as the other reads need a current row; a deleted
            // product therefore counts as incomplete. The left join makes a classification code
            // without a ClassFiscal row look empty as well.
            falta = !p.Proxima() || p.Nulo(0) || p.Nulo(1) || Vazio(p.Texto(2));
        }
        const QString cod = QString::number(l.CodPro);
        if (falta && !r.contains(cod)) r << cod;
    }
    return r;
}

// Adds one order to the invoice. Abandonar stops the whole load after a message, Pulado leaves out
// just this order, and Carregado means it joined m_pedidos. Since freight and charges are added to
// the header, loading again requires clearing them first, as Recarrega does.
TResultadoCarga TExportacaoNFe::CarregaPedido(int codPed) {
    TPedidoNFe p;
    p.CodPed = codPed;
    QVariant codNf;
    QString cancelado;
    {
        TLeituraSQL l(QStringLiteral("Select P.CodNF, P.CodPedEcf, P.Cancelado, P.Data, P.CodCli, P.Desconto, P.ValDespAce, "
                                     "P.ValFrete, F.CodTipoVenda From Pedidos P "
                                     "Left Join Finalizadoras F On F.CodFinal = P.CodFinal Where P.CodPed = ?"),
                      {codPed}, m_db);
        if (!l.Proxima()) {
            MostraAviso(QStringLiteral("PV %1 não encontrado!").arg(codPed));
            return TResultadoCarga::Abandonar;
        }
        if (!l.Nulo(0)) {
            MostraAviso(MsgJaEmitida(codPed));
            return TResultadoCarga::Abandonar;
        }
        p.CodPedEcf = l.Inteiro(1);
        cancelado = l.Texto(2);
        p.Data = l.Data(3);
        p.CodCli = l.Inteiro(4);
        p.DescontoGeral = l.Real(5);
        p.Despesas = l.Real(6);
        p.Frete = l.Real(7);
        // An order without a payment type, or whose type has no sale kind, counts as kind 1.
        p.TipoVenda = l.Nulo(8) ? 1 : l.Inteiro(8);
    }
    if (cancelado == QLatin1String("S")) {
        MostraAviso(QStringLiteral("PV %1 está cancelado e não pode ser faturado!").arg(codPed));
        return TResultadoCarga::Abandonar;
    }
    // Compared with the owner of the orders and not with Cabecalho.CodCli, which may be another
    // customer after TrocaCliente.
    if (p.CodCli != m_codCliPedidos) {
        MostraAviso(QStringLiteral("PV %1 não pertence ao cliente da nota!").arg(codPed));
        return TResultadoCarga::Abandonar;
    }
    if (const int manual = NotaManualDoPedido(codPed, m_db)) {
        MostraAviso(MsgNotaManual(manual, codPed));
        return TResultadoCarga::Abandonar;
    }
    if (p.CodPedEcf > 0 && !orv::Confirma(QStringLiteral("Pedido %1 já gerou cupom fiscal! Confirma geração de nota?").arg(codPed)))
        return TResultadoCarga::Pulado;
    // An order already on the invoice is skipped, otherwise its lines and freight would be counted
    // twice.
    for (const TPedidoNFe& j : m_pedidos)
        if (j.CodPed == codPed) return TResultadoCarga::Pulado;
    // Installments are read only when there are none yet, so those of a group document or those
    // kept by Recarrega are not replaced by a single order's.
    if (Parcelas.isEmpty()) CarregaParcelas(m_codCliPedidos, QString::number(codPed));
    // Taken before the lines are read: a change made between the two reads leaves an old
    // signature, which Grava then finds different.
    p.Assinatura = AssinaturaPedidoNFe(codPed, m_db);
    m_pedidos << p;
    Cabecalho.VlrFrete = Arredonda(Cabecalho.VlrFrete + p.Frete, 2);
    if (m_incluirAcrescimos) Cabecalho.OutrasDesp = Arredonda(Cabecalho.OutrasDesp + p.Despesas, 2);
    try {
        // A line without a fiscal operation blocks confirmation but not the loading, so the user
        // can still see the invoice.
        if (!CarregaLinhas(p)) m_podeConfirmar = false;
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
    }
    return TResultadoCarga::Carregado;
}

// Gathers products and services into one list of sources, turns each into a taxed line and then
// settles discount and totals over the whole invoice. It returns false at the first source without
// a CFOP, with the lines before it already added.
bool TExportacaoNFe::CarregaLinhas(const TPedidoNFe& p) {
    QVector<TFonteLinha> fontes;
    {
        TLeituraSQL l(QStringLiteral(
                          "Select I.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, P.CodUn, C.ClassFiscal, "
                          "P.Origem, P.Tributacao, P.ObsFiscal, P.CstIpi, P.CstPis, P.CstCofins, P.CodigoAnp, P.UfAnp, I.Qtd, "
                          "I.PreVenda, I.Desconto, P.Icms, P.BaseIcmsRed, P.Ipi, P.Pis, P.Cofins, P.Mva, P.IcmsSub "
                          "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                          "Left Join DescProd D On D.CodDescPro = P.CodDescPro Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                          "Left Join ClassFiscal C On C.ClassFiscal = P.CodFiscal Where I.CodPed = ? Order By D.DescDescPro, I.CodPro"),
                      {p.CodPed}, m_db);
        // Columns are read by position, so indexes 0 to 24 must follow the select list; a new
        // column is best added at its end.
        while (l.Proxima()) {
            TFonteLinha f;
            f.CodPed = p.CodPed;
            f.CodPro = l.Inteiro(0);
            f.CodProFabr = l.Texto(1);
            f.RefInterna = l.Texto(2);
            f.Descricao = l.Texto(3);
            f.Fabricante = l.Texto(4);
            f.Unidade = l.Texto(5);
            f.Ncm = l.Texto(6).trimmed();
            f.Origem = l.Inteiro(7);
            // A null taxation is not copied, because reading it as 0 would make an incomplete
            // product look like one with taxation 0.
            if (!l.Nulo(8)) f.Tributacao = l.Inteiro(8);
            f.ObsFiscal = l.Texto(9);
            f.CstIpi = l.Texto(10);
            f.CstPis = l.Texto(11);
            f.CstCofins = l.Texto(12);
            f.CodigoAnp = l.Texto(13);
            f.UfAnp = l.Texto(14);
            f.Qtd = l.Real(15);
            f.PreVenda = l.Real(16);
            f.PercDesconto = l.Real(17);
            f.Icms = l.Real(18);
            f.BaseIcmsRed = l.Real(19);
            f.Ipi = l.Real(20);
            f.Pis = l.Real(21);
            f.Cofins = l.Real(22);
            f.Mva = l.Real(23);
            f.IcmsSub = l.Real(24);
            fontes << f;
        }
    }
    // Services enter the invoice only when IMEMP is filled in the configuration; otherwise those
    // of the order are left out without a message.
    if (!Config(m_db).Texto(QStringLiteral("IMEMP")).trimmed().isEmpty()) {
        TLeituraSQL s(QStringLiteral("Select S.CodServico, D.DescDescPro, S.Qtd, S.PrecoInf, S.Desconto From PedidosServicos S "
                                     "Left Join Servicos V On V.CodServico = S.CodServico "
                                     "Left Join DescProd D On D.CodDescPro = V.CodDesc "
                                     "Where S.CodPed = ? And S.Cancelado Is Distinct From 'S' Order By D.DescDescPro, S.Item"),
                      {p.CodPed}, m_db);
        while (s.Proxima()) {
            TFonteLinha f;
            f.Servico = true;
            f.CodPed = p.CodPed;
            f.CodPro = s.Inteiro(0);
            f.Descricao = s.Texto(1);
            f.Qtd = s.Real(2);
            f.PreVenda = s.Real(3);
            f.PercDesconto = s.Real(4);
            f.Tributacao = 0;
            fontes << f;
        }
    }
    for (const TFonteLinha& f : fontes) {
        std::optional<TLinhaNFe> l = MontaLinha(f, p.DescontoGeral, m_taxaGrupo, m_contexto, m_operacoes);
        if (!l) {
            MostraInformacao(QStringLiteral("CFOP não configurada para o produto ") + (f.Servico ? QString::number(f.CodPro) : f.CodProFabr) +
                             QStringLiteral(" !"));
            return false;
        }
        // Numbering runs on across orders: after a first order with three lines the second one
        // starts at 4.
        l->Item = m_linhas.size() + 1;
        m_linhas << *l;
    }
    // Runs over every line loaded so far, not just this order's, and before the totals, which must
    // include what it changes.
    AplicaRestoDesconto(m_linhas, m_contexto);
    m_totais = TotalizaNota(m_linhas, m_aliquotasNcm);
    return true;
}

// The value of an installment is its amount plus surcharge, with a null part counting as zero. The
// previous list is dropped first.
void TExportacaoNFe::CarregaParcelas(int codCli, const QString& documento) {
    Parcelas.clear();
    TLeituraSQL l(QStringLiteral("Select NPrest, DataVenc, Coalesce(ValPrest, 0) + Coalesce(Acrescimo, 0) From CtItRec "
                                 "Where CodCli = ? And Documento = ? Order By NPrest"),
                  {codCli, documento}, m_db);
    while (l.Proxima()) Parcelas << TParcelaNFe{l.Inteiro(0), l.Data(1), Arredonda(l.Real(2), 2)};
}

// Loads every order of a group document. The group's discount rate has to be known before the
// first order is loaded, because CarregaLinhas hands m_taxaGrupo to MontaLinha; hence the sums
// over receivables, freight and charges come first.
TResultadoCarga TExportacaoNFe::CarregaDocumento(const QString& documento) {
    CarregaParcelas(m_codCliPedidos, documento);
    TSoma4 total, descontos, acrescimos;
    {
        TLeituraSQL l(QStringLiteral("Select ValPagto, Desconto, ValPrest, Acrescimo From CtItRec Where CodCli = ? And Documento = ?"),
                      {m_codCliPedidos, documento}, m_db);
        while (l.Proxima()) {
            // A paid installment counts as payment plus discount, an unpaid one at face value: 95
            // paid with a discount of 5 counts as 100, the same as an open installment of 100.
            total.Soma(!l.Nulo(0) && l.Real(0) != 0 ? l.Real(0) + l.Real(1) : l.Real(2));
            descontos.Soma(l.Real(1));
            acrescimos.Soma(l.Real(3));
        }
    }
    if (m_incluirAcrescimos) Cabecalho.OutrasDesp = Arredonda(acrescimos.Valor(), 2);
    QVector<int> pedidos;
    {
        TLeituraSQL l(QStringLiteral("Select Distinct Documento From CtItRec Where CodCli = ? And DocGrupo = ? Order By Documento"),
                      {m_codCliPedidos, documento}, m_db);
        while (l.Proxima())
            if (ValidaNumero(l.Texto(0).trimmed())) pedidos << l.Texto(0).trimmed().toInt();
    }
    TSoma4 fretes, despesas;
    for (int p : pedidos) {
        TLeituraSQL l(QStringLiteral("Select ValFrete, ValDespAce From Pedidos Where CodPed = ?"), {p}, m_db);
        if (l.Proxima()) {
            fretes.Soma(l.Real(0));
            despesas.Soma(l.Real(1));
        }
    }
    // Cleared first so that a total of zero leaves no rate behind from an earlier load.
    m_taxaGrupo.reset();
    if (total.Valor() > 0) m_taxaGrupo = TaxaDescontoGrupo(descontos.Valor(), total.Valor(), fretes.Valor(), despesas.Valor());
    // If the group has no installments, CarregaPedido would fill the list from a single order.
    // Putting the saved list back afterwards keeps the invoice with the group's own, even when
    // that is empty.
    const QVector<TParcelaNFe> parcelasGrupo = Parcelas;
    for (int p : pedidos) {
        const TResultadoCarga r = CarregaPedido(p);
        if (r == TResultadoCarga::Abandonar) return r;
    }
    Parcelas = parcelasGrupo;
    return TResultadoCarga::Carregado;
}

// Rebuilds lines and order signatures from the stored rows. Freight and charges go back to zero
// because CarregaPedido adds to them: a freight of 10 would otherwise become 20.
void TExportacaoNFe::Recarrega() {
    m_linhas.clear();
    m_pedidos.clear();
    Cabecalho.OutrasDesp = 0;
    Cabecalho.VlrFrete = 0;
    m_podeConfirmar = true;
    // Due dates and values the user has edited survive the reload; AtualizaTotal then spreads the
    // values again only if the total has changed.
    const QVector<TParcelaNFe> guardadas = Parcelas;
    if (m_documento.isEmpty()) CarregaPedido(m_codPedInicial);
    else CarregaDocumento(m_documento);
    Parcelas = guardadas;
    AtualizaTotal();
}

// The surcharges are added up while loading, so switching them needs a full reload; an unchanged
// choice returns early and saves it.
void TExportacaoNFe::DefineIncluirAcrescimos(bool incluir) {
    if (incluir == m_incluirAcrescimos) return;
    m_incluirAcrescimos = incluir;
    Recarrega();
}

void TExportacaoNFe::AtualizaTotal() {
    m_totais = TotalizaNota(m_linhas, m_aliquotasNcm);
    const double total = exportacao::TotalNota(m_totais, Cabecalho.OutrasDesp, Cabecalho.VlrFrete, Cabecalho.VlrSeguro);
    // Installments are spread again only on the first call or when the total changes. Without this
    // test each call, including those in Confirma, would overwrite values typed by hand.
    if (m_totalMostrado && total == m_totalNota) return;
    m_totalNota = total;
    m_totalMostrado = true;
    const QVector<double> v = RedistribuiParcelas(total, Parcelas.size());
    for (int i = 0; i < Parcelas.size(); ++i) Parcelas[i].Valor = v[i];
}

double TExportacaoNFe::TotalParcelas() const {
    TSoma4 s;
    for (const TParcelaNFe& p : Parcelas) s.Soma(p.Valor);
    return s.Valor();
}

// Positive when the installments fall short: a total of 100.00 against three of 33.33 gives 0.01.
// Rounding to cents is what lets Confirma compare the result with zero.
double TExportacaoNFe::Diferenca() const { return Arredonda(m_totalNota - TotalParcelas(), 2); }

// The new installment falls due 30 days after the last one, or after today when there is none:
// after 10 March comes 9 April. All values are then spread again, which replaces any typed by
// hand.
void TExportacaoNFe::IncluiParcela() {
    const QDate ultima = Parcelas.isEmpty() ? QDate::currentDate() : Parcelas.last().Vencimento;
    Parcelas << TParcelaNFe{static_cast<int>(Parcelas.size()) + 1, ultima.addDays(30), 0};
    const QVector<double> v = RedistribuiParcelas(m_totalNota, Parcelas.size());
    for (int i = 0; i < Parcelas.size(); ++i) Parcelas[i].Valor = v[i];
}

// Only the last one can be removed, which leaves the numbers and dates before it untouched; the
// total is then spread over the rest.
void TExportacaoNFe::ExcluiUltimaParcela() {
    if (Parcelas.isEmpty()) return;
    Parcelas.removeLast();
    const QVector<double> v = RedistribuiParcelas(m_totalNota, Parcelas.size());
    for (int i = 0; i < Parcelas.size(); ++i) Parcelas[i].Valor = v[i];
}

void TExportacaoNFe::GravaPadrao() {
    QVector<TValorPadrao> v;
    // A blank note is left out of the list of values handed over instead of being passed as an
    // empty text.
    if (!Cabecalho.ObsFiscal.trimmed().isEmpty()) v.append({QStringLiteral("memInfCompl"), Cabecalho.ObsFiscal});
    v.append({QStringLiteral("cbbFretePorConta"), QString::number(Cabecalho.FretePorConta)});
    v.append({QStringLiteral("rdgCampoImp"), QString::number(Cabecalho.CampoImp)});
    GravaValoresPadrao(kModulo, v, m_db);
    MostraInformacao(QStringLiteral("Valores salvos com sucesso!"));
}

// Returns the number of the invoice, or 0 when the user gave up or something refused it, in each
// case after the message. Checks that need only memory or a quick read come before Grava, which
// repeats inside the transaction those that other users can upset.
int TExportacaoNFe::Confirma(const TPerguntasNFe& perguntas, const vendas::TFalhaEtapa& falha) {
    if (!PodeConfirmar()) return 0;
    // Every question comes before the transaction: nothing is held while the user reads.
    AtualizaTotal();
    if (Diferenca() != 0 && !orv::Confirma(QStringLiteral("Existe diferença entre financeiro e o total da nota!, Confirma?")))
        return 0;
    const QStringList incompletos = ProdutosIncompletos(true);
    // The bases depend on freight and insurance as they stand in the header now, so they are
    // worked out again; the total follows, since it is summed from the lines.
    RecalculaBases(m_linhas, Cabecalho.VlrFrete, Cabecalho.VlrSeguro);
    AtualizaTotal();
    if (!incompletos.isEmpty()) {
        MostraErro(QStringLiteral("Cadastro de produtos incompleto! \rVerifique Origem, Tributação e Classificação fiscal dos "
                                  "produtos abaixo!\r\r") +
                   incompletos.join(QStringLiteral(", ")));
        return 0;
    }
    if (!CadastroCompleto(LeClienteNFe(Cabecalho.CodCli, m_db))) {
        MostraAviso(kMsgClienteIncompleto);
        return 0;
    }
    if (Cabecalho.VlrFrete > 0 && Cabecalho.FretePorConta == kSemFrete) {
        MostraAviso(QStringLiteral("Informe o responsável pelo frete!"));
        return 0;
    }
    for (int i = 1; i < Parcelas.size(); ++i)
        if (!Parcelas[i].Vencimento.isValid() || !Parcelas[i - 1].Vencimento.isValid() ||
            Parcelas[i].Vencimento <= Parcelas[i - 1].Vencimento) {
            MostraAviso(QStringLiteral("Parcela do financeiro deve ter data maior que data da parcela anterior!"));
            return 0;
        }
    if (!Parcelas.isEmpty() && Parcelas.first().Vencimento < QDate::currentDate() &&
        !orv::Confirma(QStringLiteral("Financeiro com data anterior à atual! Confirma exportação?")))
        return 0;
    std::optional<int> primeira;
    // Only an empty NFVenda leaves the value invalid. The user is then asked for the last number
    // used, since there is no maximum to continue from: an answer of 1500 makes the next invoice
    // 1501.
    if (!ValorLeitura(QStringLiteral("Select First 1 1 From NFVenda"), {}, m_db).isValid()) {
        const std::optional<QString> t = perguntas.UltimaNota ? perguntas.UltimaNota() : std::nullopt;
        if (!t) return 0;
        // The largest int is refused as well, because one is added to the answer below.
        if (!ValidaNumero(t->trimmed()) || t->trimmed().toLongLong() >= 2147483647) {
            MostraErro(QStringLiteral("Valor inválido!"));
            return 0;
        }
        primeira = t->trimmed().toInt() + 1;
        if (!orv::Confirma(QStringLiteral("Nº da próxima nota a ser emitida: %1.\rConfirma?").arg(*primeira))) return 0;
    }
    for (int tentativa = 1;; ++tentativa) {
        try {
            const int n = Grava(primeira.value_or(0), falha);
            MostraInformacao(QStringLiteral("Nota %1 gerada com sucesso!").arg(n));
            // Leaving from here ends the otherwise endless loop; each other way out returns 0.
            return n;
        } catch (const TRecarrega& e) {
            // The stored rows moved under the lines: they are worked out again from them, then told.
            DefineCliente(Cabecalho.CodCli);
            Recarrega();
            MostraAviso(e.Mensagem());
            return 0;
        } catch (const TPare& e) {
            MostraAviso(e.Mensagem());
            return 0;
        } catch (const EBancoDados& e) {
            // Another workstation wrote the same number first: the next one, a few times.
            const bool numeroTomado = e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("PK_NFVENDA"), Qt::CaseInsensitive);
            // Four failures are followed by a new attempt and the fifth is reported, so Grava runs
            // at most five times. Each run starts a new transaction and reads the maximum again.
            if ((numeroTomado || ConflitoConcorrencia(e)) && tentativa < kTentativasNumero) {
                // If another station has saved an invoice, the table is no longer empty and the
                // typed number no longer applies.
                primeira.reset();
                continue;
            }
            MostraErro(numeroTomado ? QStringLiteral("Não foi possível obter o número da nota: outra estação emitiu notas ao mesmo "
                                                     "tempo. Tente novamente.")
                       : ConflitoConcorrencia(e) ? kMsgConflito
                                                 : e.Mensagem());
            return 0;
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return 0;
        }
    }
}

// Writes header, lines and installments, then claims the orders, and commits only at the end.
// Problems leave by exception, so a step added here must throw rather than return. The caller
// shows the messages, as nothing may wait for the user while rows are held.
int TExportacaoNFe::Grava(int numero, const vendas::TFalhaEtapa& falha) {
    TTransacao t(m_db);
    int n = ValorSQL(QStringLiteral("Select Coalesce(Max(NumNF), 0) + 1 From NFVenda"), {}, m_db).toInt();
    // The first number typed by the user serves only while the table is still empty.
    if (numero > 0 && n == 1) n = numero;
    vendas::EtapaPedido(falha, QStringLiteral("NUMERO"));
    const TCabecalhoNFe& c = Cabecalho;
    // An absent optional becomes a NULL that still carries the value's type, taken from the
    // optional itself.
    auto opt = [](const auto& o) {
        using T = std::decay_t<decltype(*o)>;
        return o ? QVariant::fromValue(*o) : QVariant(QMetaType::fromType<T>());
    };
    // Blank text is stored as NULL; other text is kept as typed, outer spaces included.
    auto texto = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); };
    // The literal Null and 1 entries take no parameter, so the bound list skips those columns; any
    // change must keep columns, placeholders and values in step. CodNat is Null in the header
    // because each line carries its own.
    ExecutaSQL(QStringLiteral(
                   "Insert Into NFVenda (NumNF, Serie, SubSerie, CodTipoVenda, CodCondPag, CodNat, CodCli, DataEmi, DataSaida, "
                   "BaseIcms, VlrIcms, BaseIcmsSub, VlrIcmsSub, BaseIpi, VlrIpi, TotalItens, Desconto, TotalNota, VlrFrete, VlrSeguro, "
                   "OutrasDesp, CodTrans, PlacaVeic, UfVeic, QtdVol, EspecieVol, NumeroVol, PesoBrutoVol, PesoLiqVol, Marca, "
                   "FretePorConta, DocReferido, NfRef, ObsFiscal, Status, DadosCorpoNF, ChaveNFe, ReciboNFe, ProtocoloNFe, NFeDpec, "
                   "Xml, ProtocoloNFeCanc, DtDpec, Operacao, NFManual, CampoImp, Natureza, ImpostoAprox, VIcmsUfDest, VIcmsUfRemet) "
                   "Values (?, ?, ?, ?, Null, Null, ?, ?, Null, ?, ?, ?, ?, Null, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "Null, Null, ?, Null, ?, Null, Null, Null, Null, Null, Null, Null, 1, ?, ?, Null, ?, ?, ?)"),
               {n, c.Serie, c.SubSerie, c.CodTipoVenda, c.CodCli, QDateTime(c.DataEmi, QTime(0, 0)), m_totais.BaseIcms,
                m_totais.VlrIcms, m_totais.BaseIcmsSub, m_totais.VlrIcmsSub, m_totais.VlrIpi, m_totais.TotalItens, m_totais.Desconto,
                m_totalNota, c.VlrFrete, c.VlrSeguro, c.OutrasDesp, opt(c.CodTrans), texto(c.PlacaVeic.toUpper()),
                texto(c.UfVeic), opt(c.QtdVol), texto(c.EspecieVol), texto(c.NumeroVol), opt(c.PesoBruto), opt(c.PesoLiquido),
                texto(c.Marca), c.FretePorConta, texto(c.ObsFiscal), texto(c.DadosCorpoNF.toUpper()), c.NFManual, c.CampoImp,
                m_totais.ImpostoAprox, m_totais.VICMSUFDest, m_totais.VICMSUFRemet},
               m_db);
    vendas::EtapaPedido(falha, QStringLiteral("NFVENDA"));
    // Prepared once and executed for every line; each pass binds all positions again, so no value
    // of the previous line remains.
    QSqlQuery item = Prepara(
        QStringLiteral("Insert Into NFVendaItens (NumNF, Item, CodPro, Qtd, PreVenda, Desconto, Cst, TotalItem, CodNat, CodPed, "
                       "PerIpi, PerPis, PerCofins, PerIcms, BaseIcms, VlrIcms, VlrSubTrib, BaseSubTrib, Mva, BaseIpi, VlrIpi, "
                       "ProdOuServ, Iss, CodProduto, DescProduto, VBCUfDest, PIcmsUfDest, PIcmsInter, PIcmsInterPart, VIcmsUfDest, "
                       "VIcmsUfRemet) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        m_db);
    int numItem = 0;
    for (const TLinhaNFe& l : m_linhas) {
        // The order must match the column list of the statement above. Lines are numbered afresh
        // from 1, and code and description are cut to 20 and 40 characters.
        const QVariantList v{n, ++numItem, l.CodPro, l.Qtd, l.PreVenda, l.Desconto, l.Cst, l.TotalItem, l.CodNat, l.CodPed,
                             l.PerIpi, l.PerPis, l.PerCofins, l.PerIcms, l.BaseIcms, l.VlrIcms, l.VlrSubTrib, l.BaseSubTrib, l.Mva,
                             l.BaseIpi, l.VlrIpi, l.Servico ? QStringLiteral("S") : QStringLiteral("P"), l.Iss,
                             l.CodProduto.left(20), l.DescProduto.left(40), l.VBCUFDest, l.PICMSUFDest, l.PICMSInter,
                             l.PICMSInterPart, l.VICMSUFDest, l.VICMSUFRemet};
        for (int i = 0; i < v.size(); ++i) item.bindValue(i, v[i]);
        Executa(item);
    }
    vendas::EtapaPedido(falha, QStringLiteral("NFVENDAITENS"));
    for (const TParcelaNFe& p : Parcelas)
        ExecutaSQL(QStringLiteral("Insert Into NFVendaParcelas (NumNF, NParc, DataVenc, Valor) Values (?, ?, ?, ?)"),
                   {n, p.NParc, QDateTime(p.Vencimento, QTime(0, 0)), p.Valor}, m_db);
    vendas::EtapaPedido(falha, QStringLiteral("NFVENDAPARCELAS"));
    for (const TPedidoNFe& p : m_pedidos) {
        // Marked only as it was seen at load: not invoiced, not cancelled, not sent to the point of sale since.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set CodNF = ? Where CodPed = ? And CodNF Is Null "
                                                "And Cancelado Is Distinct From 'S' And Coalesce(CodPedEcf, 0) = ?"),
                                 {n, p.CodPed, p.CodPedEcf}, m_db);
        if (u.numRowsAffected() == 1) {
            // The order row is held now: a paper invoice or a change made before it stops the invoice.
            if (const int manual = NotaManualDoPedido(p.CodPed, m_db)) throw TPare(MsgNotaManual(manual, p.CodPed));
            if (AssinaturaPedidoNFe(p.CodPed, m_db) != p.Assinatura) throw TRecarrega(MsgPedidoAlterado(p.CodPed));
            continue;
        }
        // No row was changed, so the order is read again only to tell the user why. Already
        // invoiced is tested first, then missing or cancelled; what remains is a CodPedEcf
        // different from the one seen at load.
        TLeituraSQL l(QStringLiteral("Select CodNF, Cancelado, Coalesce(CodPedEcf, 0) From Pedidos Where CodPed = ?"), {p.CodPed}, m_db);
        const bool existe = l.Proxima();
        if (existe && !l.Nulo(0)) throw TPare(MsgJaEmitida(p.CodPed));
        if (!existe || l.Texto(1) == QLatin1String("S"))
            throw TPare(QStringLiteral("PV %1 foi cancelado! Nenhuma nota foi gerada.").arg(p.CodPed));
        throw TPare(QStringLiteral("PV %1 foi exportado para ECF").arg(p.CodPed));
    }
    // The lines' taxes, CFOP and destination share are the invoice's customer's as stored now.
    if (!MesmoContexto(ContextoCliente(c.CodCli, m_db), m_contexto)) throw TRecarrega(kMsgClienteAlterado);
    vendas::EtapaPedido(falha, QStringLiteral("PEDIDOS"));
    // Up to this point any exception leaves the invoice uncommitted; the number is returned only
    // after the commit.
    t.Confirma();
    return n;
}

}  // namespace orv::exportacao
