// The terminal's writes of single product lines: the item editor's confirmation, the deletion of a
// line and the re-pricing for a new condition. Each runs in one transaction that first locks the
// quote row (still open, still held here), then the line, then the products' stock: the order every
// writer of a quote keeps.
#include "catalog/Estoque.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/LeituraSQL.h"
#include "sales/EditaItem.h"
#include "sales/TerminalVendas.h"
#include "sales/TotaisVenda.h"

namespace orv::vendas {

namespace {

// Turns a database error into the text the user sees. The concurrency check comes first, so two
// terminals colliding get the conflict message and not the raw database text; then a message
// raised by the database itself is passed on, and the rest becomes "Não foi possível " + acao + "!
// Tente novamente.". It never returns, so code after a catch that calls it runs only when the work
// was committed.
[[noreturn]] void Falha(const EBancoDados& e, const QString& acao) {
    if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgConflito);
    if (e.ExcecaoBanco()) throw EOrvalis(e.Mensagem());
    throw EOrvalis(QStringLiteral("Não foi possível ") + acao + QStringLiteral("! Tente novamente."));
}

// The line as the database has it, which may differ from the copy in Linhas. QtdEstoque is the
// stock this line took, kept apart from the sold quantity because the two can differ; null stays
// distinct from 0 until EstoqueTomado folds both into 0.
struct TLinhaGravada {
    bool Existe = false;
    double Qtd = 0;
    std::optional<double> QtdEstoque;
};

// Call it on the connection of the running transaction and after ConfirmaPosse: the lock on the
// quote row is what keeps other writers, who take it first too, from changing the line between
// this read and the write that relies on it.
TLinhaGravada LeLinhaGravada(int codOrc, int codPro, QSqlDatabase db) {
    TLinhaGravada r;
    TLeituraSQL l(QStringLiteral("Select Coalesce(Qtd, 0), QtdEstoque From OrcamentosItens Where CodOrc = ? And CodPro = ?"),
                  {codOrc, codPro}, db);
    if (!l.Proxima()) return r;
    r.Existe = true;
    r.Qtd = l.Real(0);
    if (!l.Nulo(1)) r.QtdEstoque = l.Real(1);
    return r;
}

}  // namespace

// An unknown code returns a default item carrying just CodPro, and leaves *qtdMult untouched, so
// the caller must give that variable a value beforehand. A null qtdMult means the multiple is not
// wanted.
TProdutoItem LeProdutoItem(int codPro, int* qtdMult) {
    TProdutoItem p;
    p.CodPro = codPro;
    TLeituraSQL l(QStringLiteral("Select CodProFabr, Coalesce(PreVenda, 0), Coalesce(PreVenda2, 0), TravaPreco, PermiteDesc, "
                                 "Coalesce(DescontoMaximo, 0), Coalesce(QtdMult, 0) From Produtos Where CodPro = ?"),
                  {codPro});
    if (!l.Proxima()) return p;
    p.CodProFabr = l.Texto(0);
    p.PreVenda = l.Real(1);
    p.PreVenda2 = l.Real(2);
    p.PrecoTravado = l.Texto(3) == QLatin1String("S");
    // Only 'N' forbids a discount, as the other readers of the flag take it.
    p.PermiteDesconto = l.Texto(4) != QLatin1String("N");
    p.DescontoMaximo = l.Real(5);
    if (qtdMult) *qtdMult = l.Inteiro(6);
    return p;
}

// Gathers in one value everything the item editor needs from the terminal, the configuration, the
// payment condition, the client and the user's rights. It is a snapshot: after a change of client
// or condition it has to be read again.
TRegrasItem LeRegrasItem(const TTerminalVendas& t) {
    TRegrasItem r;
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    r.Taxa = t.TaxaCondPag();
    r.MostrarPreco = t.MostrarPreco;
    r.OrdemServico = t.TipoOrcamento == QLatin1Char('S');
    r.PrecoFixo = c.Inteiro(r.OrdemServico ? QStringLiteral("PRECOOS") : QStringLiteral("PRECOPED"), 2);
    r.TipoDesconto = c.Texto(QStringLiteral("TIPODESCONTO"));
    r.SenhaAcimaDescMax = c.Texto(QStringLiteral("SENHAACIMADESCMAX")) == QLatin1String("S");
    // Without a condition the default of the field stands. Like the product's flag, just 'N'
    // forbids: a null flag or a missing row gives an empty text and therefore permits.
    if (t.CodCondPag)
        r.CondicaoPermiteDescGeral =
            ValorLeitura(QStringLiteral("Select PermDescGeral From CondPag Where CodCondPag = ?"), {*t.CodCondPag}).toString() !=
            QLatin1String("N");
    if (t.CodCli != 0)
        r.LimiteCliente = ValorLeitura(QStringLiteral("Select Coalesce(LimiteDesconto, 0) From Clientes Where CodCli = ?"), {t.CodCli})
                              .toDouble();
    r.DireitoPE1 = TemAcesso(1, QStringLiteral("PE1"));
    r.DireitoPE9 = TemAcesso(1, QStringLiteral("PE9"));
    return r;
}

// Stock held by a line, as far as it may be given back. A sales quote or a code of zero or less
// yields 0 whatever the column holds, so the callers cannot return pieces for such lines.
double EstoqueTomado(bool ordemServico, int codPro, const std::optional<double>& registrado) {
    if (!ordemServico || codPro <= 0) return 0;
    return registrado.value_or(0);
}

TTotaisOrcamento TTerminalVendas::Totais() const {
    return CalculaTotais(Linhas, Servicos, TaxaCondPag(), DescontoGeral, Frete, DespAcessoria);
}

// Proves that the quote is open and held by this terminal, and locks it. The update changes no
// value: its purpose is the row lock, which lasts until the transaction ends, so it must run
// inside the caller's transaction and before the line and stock are touched. On failure it throws
// the reason.
void TTerminalVendas::ConfirmaPosse() {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set TerminalOrc = TerminalOrc Where CodOrc = ? "
                                            "And CodPed Is Null And TerminalOrc = ?"),
                             {OrcamentoAtual, Terminal}, m_db);
    if (q.numRowsAffected() == 1) return;
    // The update matched no row, so the quote is read again to tell why: gone, already turned into
    // an order, or held elsewhere. The order matters, since a closed quote must not be reported as
    // taken by someone.
    TLeituraSQL l(QStringLiteral("Select O.CodPed, O.TerminalOrc, O.CodVen, V.NomeVen From Orcamentos O "
                                 "Left Join Vendedores V On V.CodVen = O.CodVen Where O.CodOrc = ?"),
                  {OrcamentoAtual}, m_db);
    if (!l.Proxima()) throw EOrvalis(kMsgFechadoOutroTerminal);
    if (!l.Nulo(0)) throw EOrvalis(kMsgOrcamentoFechado);
    // Still open: someone else holds it, and the message says who.
    SomenteLeitura = true;
    TerminalDono = l.Texto(1);
    const bool outroVendedor = l.Inteiro(2) != Vendedor.Codigo;
    // Another seller, or no terminal on record, gives the "taken over" message, with the name only
    // if the seller differs. The same seller on another terminal gives "in use".
    if (outroVendedor || TerminalDono.isEmpty())
        throw EOrvalis(MensagemOrcamentoAssumido(OrcamentoAtual, outroVendedor ? l.Texto(3) : QString(), TerminalDono));
    throw EOrvalis(MensagemOrcamentoEmUso(TerminalDono));
}

// A look without a lock, for telling the user early. It compares sellers, not terminals, and
// answers nothing when no quote is open, when it is closed or gone, or when it still belongs to
// this seller. ConfirmaPosse remains the check that protects a write.
std::optional<QString> TTerminalVendas::OrcamentoAssumido() {
    if (OrcamentoAtual == 0) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select O.CodVen, V.NomeVen, O.TerminalOrc From Orcamentos O "
                                 "Left Join Vendedores V On V.CodVen = O.CodVen Where O.CodOrc = ? And O.CodPed Is Null"),
                  {OrcamentoAtual}, m_db);
    if (!l.Proxima() || l.Inteiro(0) == Vendedor.Codigo) return std::nullopt;
    return MensagemOrcamentoAssumido(OrcamentoAtual, l.Texto(1), l.Texto(2));
}

// Saves one edited line, creating the quote if there is none. Refusals and declined questions
// return false; failures after that throw. Header, line, stock and audit share one transaction, so
// stock never moves without the line that explains it.
bool TTerminalVendas::GravaItem(const TItemEditado& item) {
    if (SomenteLeitura) {
        MostraAviso(kMsgSomenteLeitura);
        return false;
    }
    if (!TemVendedor() || CodCli == 0) {
        MostraAviso(QStringLiteral("Informe o vendedor e o cliente!"));
        return false;
    }
    const bool os = TipoOrcamento == QLatin1Char('S');
    const bool ocupaEstoque = os && item.CodPro > 0;
    bool naLista = false;
    // Linhas is this terminal's view. It is compared with the stored row further down to tell a
    // new product from a line deleted elsewhere.
    for (const TLinhaOrcamento& l : Linhas) naLista = naLista || l.CodPro == item.CodPro;
    // The question comes before anything is locked.
    if (item.Origem == QLatin1String("P") && naLista && !Confirma(kMsgItemCotado)) return false;

    const bool novo = OrcamentoAtual == 0;
    try {
        TTransacao t(m_db);
        if (novo) {
            // The first line creates the quote: the header goes first, then the line, both or nothing.
            TLinhaOrcamento x;
            x.CodPro = item.CodPro;
            Linhas << x;   // GravaCabecalho writes only a quote with a line
            bool gravou = false;
            // The placeholder must leave Linhas on both paths, success and exception; otherwise
            // the screen would keep an empty line that was never saved.
            try {
                gravou = GravaCabecalho();
            } catch (...) {
                Linhas.removeLast();
                throw;
            }
            Linhas.removeLast();
            // Returning without Confirma abandons the transaction, so the number is reset too and
            // the terminal does not point to a quote that was not created.
            if (!gravou) {
                OrcamentoAtual = 0;
                MostraAviso(QStringLiteral("Informe um cliente, uma finalizadora e uma condição de pagamento válidos!"));
                return false;
            }
        } else {
            ConfirmaPosse();
        }
        const QString n = QString::number(OrcamentoAtual);
        const QVariant aplicador = item.CodAplic ? QVariant(*item.CodAplic) : QVariant(QMetaType(QMetaType::Int));
        const TLinhaGravada antes = LeLinhaGravada(OrcamentoAtual, item.CodPro, m_db);
        // The row is missing although the editor came from an existing line or the list shows the
        // product: another terminal deleted it. Inserting here would bring the line back
        // unnoticed.
        if (!antes.Existe && (item.Origem == QLatin1String("O") || naLista)) throw EOrvalis(kMsgItemExcluidoOutroTerminal);
        if (!antes.Existe) {
            // Parts quoted from the search leave stock at once; suggestions take none.
            const double toma = ocupaEstoque && item.Origem == QLatin1String("P") ? item.Qtd : 0;
            ExecutaSQL(QStringLiteral("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf, QtdEstoque, "
                                      "CodAplic) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {OrcamentoAtual, item.CodPro, item.Qtd, item.PreVenda, item.Desconto, item.PrecoInf, toma, aplicador}, m_db);
            if (toma > 0) AlteraEstoque(item.CodPro, QStringLiteral("Prod OS ") + n, -toma, m_db, Terminal);
        } else {
            // Worked case for a service order: the line took 5 and its quantity is changed to 8.
            // tomado is 5 and refaz true, so 5 go back, 8 come out (net -3) and QtdEstoque becomes
            // 8. Had the line taken 0, an edit from the line itself would leave both stock and
            // QtdEstoque at 0.
            const double tomado = EstoqueTomado(os, item.CodPro, antes.QtdEstoque);
            // The search overwrites a line and takes its new quantity; the line and the suggestions
            // move stock only for a line that took some and whose quantity changed.
            const bool refaz = ocupaEstoque && (item.Origem == QLatin1String("P") || (tomado > 0 && item.QtdAlterada));
            const double toma = refaz ? item.Qtd : tomado;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update OrcamentosItens Set Qtd = ?, PreVenda = ?, Desconto = ?, PrecoInf = ?, "
                                                    "QtdEstoque = ?, CodAplic = ? Where CodOrc = ? And CodPro = ?"),
                                     {item.Qtd, item.PreVenda, item.Desconto, item.PrecoInf, toma, aplicador, OrcamentoAtual, item.CodPro},
                                     m_db);
            if (q.numRowsAffected() != 1) throw EOrvalis(kMsgItemExcluidoOutroTerminal);
            if (refaz) {
                // The old amount returns before the new one leaves, as two movements, and the
                // return is skipped when nothing had been taken.
                if (tomado > 0) AlteraEstoque(item.CodPro, QStringLiteral("Alt. Prod OS ") + n, tomado, m_db, Terminal);
                AlteraEstoque(item.CodPro, QStringLiteral("Alt. Prod OS ") + n, -item.Qtd, m_db, Terminal);
            }
        }
        // A supervisor's name means the discount needed authorisation. Written on the same
        // connection, the record is committed or undone together with the line it justifies.
        if (!item.Supervisor.isEmpty())
            GravaAuditoria(item.Supervisor, QStringLiteral("ORCAMENTOS"),
                           QStringLiteral("DESCONTO DE ") + item.TextoDesconto + QStringLiteral("% NO PRODUTO ") +
                               QString::number(item.CodPro),
                           m_db);
        if (item.Origem == QLatin1String("O") && CabecalhoAlterado) GravaCabecalho();
        t.Confirma();
    } catch (const EBancoDados& e) {
        // A quote created here and rolled back does not exist: the terminal is on no quote.
        if (novo) OrcamentoAtual = 0;
        Falha(e, QStringLiteral("gravar o item do orçamento"));
    } catch (...) {
        if (novo) OrcamentoAtual = 0;
        throw;
    }
    // Reloaded after the commit, so that the list shows the stored rows, including what other
    // terminals changed meanwhile.
    LeLinhas();
    return true;
}

// Deletes a line and gives back the stock it took. Returns false if the terminal is read-only or
// on no quote; a line already gone throws. `usuario` is the name recorded in the audit of a
// service order's product.
bool TTerminalVendas::ExcluiLinha(int codPro, const QString& usuario) {
    if (SomenteLeitura) {
        MostraAviso(kMsgSomenteLeitura);
        return false;
    }
    if (OrcamentoAtual == 0) return false;
    const bool os = TipoOrcamento == QLatin1Char('S');
    // Reference and description come from the list in memory and serve the audit text alone; a
    // product absent from the list leaves them empty without stopping the deletion.
    QString referencia, descricao;
    for (const TLinhaOrcamento& l : Linhas)
        if (l.CodPro == codPro) {
            referencia = l.CodProFabr;
            descricao = l.Descricao;
        }
    try {
        TTransacao t(m_db);
        ConfirmaPosse();
        // Must be read before the Delete, because the quantity to give back disappears with the
        // row.
        const TLinhaGravada antes = LeLinhaGravada(OrcamentoAtual, codPro, m_db);
        // A free-form line's text goes with it (the foreign key cascades).
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From OrcamentosItens Where CodOrc = ? And CodPro = ?"),
                                 {OrcamentoAtual, codPro}, m_db);
        if (!antes.Existe || q.numRowsAffected() != 1) throw EOrvalis(kMsgItemExcluidoOutroTerminal);
        if (os && codPro > 0) {
            const QString n = QString::number(OrcamentoAtual);
            GravaAuditoria(usuario, QStringLiteral("PEDIDOS"),
                           QStringLiteral("EXCLUSAO PROD. OS ") + n + QStringLiteral("\r") + QStringLiteral("PRODUTO: ") + referencia +
                               QStringLiteral(" - ") + descricao,
                           m_db);
            // Exactly what the line took goes back.
            const double devolve = EstoqueTomado(os, codPro, antes.QtdEstoque);
            // A line that took 3 returns 3, even if its sold quantity is different; null or 0
            // makes no movement.
            if (devolve > 0) AlteraEstoque(codPro, QStringLiteral("Ex. Prod OS ") + n, devolve, m_db, Terminal);
        }
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("excluir o item do orçamento"));
    }
    LeLinhas();
    return true;
}

// Re-prices after a change of payment condition. The lines in memory change first, so an unsaved
// quote gets the new prices as well; a saved one is then brought into line by two updates in one
// transaction.
void TTerminalVendas::AplicaTaxaCondPag() {
    const double taxa = TaxaCondPag();
    // The namespace is needed: the unqualified name would find this member, which hides the free
    // function.
    vendas::AplicaTaxaCondPag(Linhas, Servicos, taxa);
    if (OrcamentoAtual == 0 || SomenteLeitura) return;
    try {
        TTransacao t(m_db);
        ConfirmaPosse();
        // The rate applied to 1 gives the multiplier for each row. With a factor of 0.95, a
        // PrecoInf of 200 becomes 190. Starting from the typed price, not from PreVenda, keeps
        // repeated changes of condition from piling rates on top of each other.
        const double fator = PrecoComTaxa(1.0, taxa);
        ExecutaSQL(QStringLiteral("Update OrcamentosItens Set PreVenda = Coalesce(PrecoInf, 0) * Cast(? As Double Precision) "
                                  "Where CodOrc = ?"),
                   {fator, OrcamentoAtual}, m_db);
        ExecutaSQL(QStringLiteral("Update OrcamentosServicos Set Valor = Coalesce(PrecoInf, 0) * Cast(? As Double Precision) "
                                  "Where CodOrc = ?"),
                   {fator, OrcamentoAtual}, m_db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("atualizar os preços do orçamento"));
    }
}

}  // namespace orv::vendas
