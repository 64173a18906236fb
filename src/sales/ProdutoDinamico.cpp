/*
 * Sells parts missing from the catalogue by attaching them to placeholder products that many
 * quotes can share. IncluiProdutoDinamico drives the flow: it validates the typed data, then
 * within one transaction obtains the quote through CriaOuTomaOrcamento, fills in the placeholder
 * rows, picks a free code and inserts the line with its texts. Refusals reach the caller as
 * EOrvalis with a message for the user. The terminal's OrcamentoAtual is shared state: it receives
 * a number when a header is created and has to return to 0 if that transaction fails.
 */
#include "sales/ProdutoDinamico.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "sales/TerminalVendas.h"
#include "sales/TotaisVenda.h"

#include <QSet>
#include <cmath>

namespace orv::vendas {

namespace {

// The queries passed here select the constant 1, so a valid value means that a row came back.
bool Existe(const QString& sql, const QVariantList& v, QSqlDatabase db) { return ValorSQL(sql, v, db).isValid(); }

bool Vazio(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

// The answer is only a first check for the window: it takes no lock, and IncluiProdutoDinamico
// counts again inside its own transaction.
bool PodeIncluirProdutoDinamico(int codOrc, QSqlDatabase db) {
    if (codOrc == 0) return true;
    return ValorLeitura(QStringLiteral("Select Count(*) From OrcamentosPD Where CodOrc = ?"), {codOrc}, db).toInt() <
           kMaxProdutosDinamicos;
}

// Can be run repeatedly, since it inserts only what is absent. The order matters: the description
// row names group 0, and the products name manufacturer 0 and description 0, so those rows come
// first.
void PreparaProdutosDinamicos(QSqlDatabase db) {
    TTransacao t(db);
    if (!Existe(QStringLiteral("Select 1 From Fabricantes Where CodFabr = 0"), {}, db))
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (0, 'FABRICANTE DINAMICO')"), {}, db);
    if (!Existe(QStringLiteral("Select 1 From GrupoProd Where CodGru = 0"), {}, db))
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, DescGru, ApelidoGru) Values (0, 'GRUPO DINAMICO', 'GRUPO DINAMICO')"),
                   {}, db);
    if (!Existe(QStringLiteral("Select 1 From DescProd Where CodDescPro = 0"), {}, db))
        ExecutaSQL(QStringLiteral("Insert Into DescProd (CodDescPro, DescDescPro, ApelidoDescPro, CodGru, CodSubGru) "
                                  "Values (0, 'DESCRICAO DINAMICA', 'DESCRICAO DINAMICA', 0, 0)"),
                   {}, db);
    // One read of what exists, then only the missing rows.
    QSet<int> existentes;
    {
        TLeituraSQL l(QStringLiteral("Select CodPro From Produtos Where CodPro Between -49 And 0"), QVariantList{}, db);
        while (l.Proxima()) existentes.insert(l.Inteiro(0));
    }
    // With a maximum of 50 the loop ends at -49, the same bound written literally in the query
    // above; the two must change together.
    for (int c = 0; c >= -(kMaxProdutosDinamicos - 1); --c) {
        if (existentes.contains(c)) continue;
        ExecutaSQL(QStringLiteral("Insert Into Produtos (CodPro, CodFabr, CodProFabr, ReferenciaInterna, CodDescPro, InfCompl) "
                                  "Values (?, 0, '0', '0', 0, 'PRODUTO DINAMICO')"),
                   {c}, db);
    }
    t.Confirma();
}

// With 0, -1 and -3 in use the result is -2, the first gap going down. A quote numbered 0 has no
// lines to read, so it gets code 0.
std::optional<int> ProximoCodigoDinamico(int codOrc, QSqlDatabase db) {
    QSet<int> usados;
    if (codOrc != 0) {
        TLeituraSQL l(QStringLiteral("Select CodPro From OrcamentosItens Where CodOrc = ? And CodPro <= 0"), {codOrc}, db);
        while (l.Proxima()) usados.insert(l.Inteiro(0));
    }
    for (int c = 0; c >= -(kMaxProdutosDinamicos - 1); --c)
        if (!usados.contains(c)) return c;
    return std::nullopt;
}

double ValorDescontoDinamico(double qtd, double preco, double percent) { return qtd * preco * percent / 100.0; }

// Inverse of ValorDescontoDinamico: 2 units at 50 with a discount of 10 give 10 * 100 / 100 = 10
// percent. A gross value of 0 returns 0 instead of dividing by it.
double PercentDescontoDinamico(double qtd, double preco, double valor) {
    const double bruto = qtd * preco;
    return bruto == 0 ? 0 : valor * 100.0 / bruto;
}

double TotalDinamico(double qtd, double preco, double valorDesconto) { return qtd * preco - valorDesconto; }

// The first failing check wins, so one message and one field come back at a time.
std::optional<TFalhaDinamico> ValidaProdutoDinamico(const TProdutoDinamico& p) {
    if (Vazio(p.Fabricante)) return TFalhaDinamico{QStringLiteral("Fabricante deve ser informado!"), QStringLiteral("Fabricante")};
    if (Vazio(p.RefFabricante))
        return TFalhaDinamico{QStringLiteral("Referência do fabricante deve ser informada!"), QStringLiteral("RefFabricante")};
    if (Vazio(p.Descricao)) return TFalhaDinamico{QStringLiteral("Descrição deve ser informada!"), QStringLiteral("Descricao")};
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(p.PrecoCusto > 0))
        return TFalhaDinamico{QStringLiteral("Preço de custo deve ser informado!"), QStringLiteral("PrecoCusto")};
    if (!(p.Qtd > 0)) return TFalhaDinamico{QStringLiteral("Quantidade deve ser informada!"), QStringLiteral("Qtd")};
    if (!(p.PrecoVenda > 0))
        return TFalhaDinamico{QStringLiteral("Preço de venda deve ser informado!"), QStringLiteral("PrecoVenda")};
    // A discount the line cannot carry: negative, the whole price or more, or above the line's value.
    const double bruto = ArredondaMascara(p.Qtd * p.PrecoVenda, QStringLiteral("#0.00"));
    // Both amounts go through the same two-decimal mask, so they are compared as money: 2 units at
    // 50 with 10 percent compare 10.00 with 100.00.
    const double valor = ArredondaMascara(ValorDescontoDinamico(p.Qtd, p.PrecoVenda, p.Desconto), QStringLiteral("#0.00"));
    if (p.Desconto < 0 || p.Desconto >= 100 || valor > bruto)
        return TFalhaDinamico{kMsgDescontoMaiorProduto, QStringLiteral("Desconto")};
    return std::nullopt;
}

// Loads the configuration on first use. Without a customer, or with a null limit in the registry,
// the customer's part counts as 0; the literal 0 passed below is the product maximum.
double LimiteDescontoDinamico(const TTerminalVendas& t) {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    const double limiteCliente =
        t.CodCli != 0 ? ValorLeitura(QStringLiteral("Select Coalesce(LimiteDesconto, 0) From Clientes Where CodCli = ?"), {t.CodCli},
                                     t.Banco())
                            .toDouble()
                      : 0;
    return DescontoMaximoItem(c.Texto(QStringLiteral("TIPODESCONTO")), 0, limiteCliente);
}

bool CriaOuTomaOrcamento(TTerminalVendas& t) {
    if (t.OrcamentoAtual == 0) {
        // GravaCabecalho writes only a quote with a line: a stand-in line while it runs.
        TLinhaOrcamento x;
        x.CodPro = 0;
        // The extra line has to leave t.Linhas on each way out, whether by exception, refusal or
        // success, or the terminal would show a part nobody entered.
        t.Linhas << x;
        bool gravou = false;
        try {
            gravou = t.GravaCabecalho();
        } catch (...) {
            t.Linhas.removeLast();
            t.OrcamentoAtual = 0;
            throw;
        }
        t.Linhas.removeLast();
        if (!gravou) {
            t.OrcamentoAtual = 0;
            throw EOrvalis(QStringLiteral("Informe um cliente, uma finalizadora e uma condição de pagamento válidos!"));
        }
        return true;
    }
    // Assigning TerminalOrc to itself changes no data but locks the row until the caller's
    // transaction ends. The affected-row count doubles as the test that the quote is still open
    // and held by this terminal.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set TerminalOrc = TerminalOrc Where CodOrc = ? "
                                            "And CodPed Is Null And TerminalOrc = ?"),
                             {t.OrcamentoAtual, t.Terminal}, t.Banco());
    if (q.numRowsAffected() == 1) return false;
    // Reached only when the update matched nothing; this read just chooses the message: row gone,
    // already turned into an order, or held by another terminal.
    TLeituraSQL l(QStringLiteral("Select CodPed, TerminalOrc From Orcamentos Where CodOrc = ?"), {t.OrcamentoAtual}, t.Banco());
    if (!l.Proxima()) throw EOrvalis(kMsgFechadoOutroTerminal);
    if (!l.Nulo(0)) throw EOrvalis(kMsgOrcamentoFechado);
    throw EOrvalis(MensagemOrcamentoEmUso(l.Texto(1)));
}

int IncluiProdutoDinamico(TTerminalVendas& t, const TProdutoDinamico& p) {
    if (t.SomenteLeitura) throw EOrvalis(kMsgSomenteLeitura);
    if (const auto f = ValidaProdutoDinamico(p)) throw EOrvalis(f->Mensagem);
    QSqlDatabase db = t.Banco();
    const double taxa = t.TaxaCondPag();
    int codigo = 0;
    // Declared outside the try so the handlers can see it. If CriaOuTomaOrcamento itself throws
    // while creating, this is still false, but that function has already put OrcamentoAtual back
    // to 0.
    bool criado = false;
    try {
        TTransacao tr(db);
        criado = CriaOuTomaOrcamento(t);
        PreparaProdutosDinamicos(db);
        // Counted after the quote row was created or locked, so another terminal taking the same
        // lock cannot add a line between this check and the inserts.
        if (ValorSQL(QStringLiteral("Select Count(*) From OrcamentosPD Where CodOrc = ?"), {t.OrcamentoAtual}, db).toInt() >=
            kMaxProdutosDinamicos)
            throw EOrvalis(kMsgLimiteDinamicos);
        const std::optional<int> c = ProximoCodigoDinamico(t.OrcamentoAtual, db);
        if (!c) throw EOrvalis(kMsgLimiteDinamicos);
        codigo = *c;
        // Works back to the price from which the payment condition's rate leads to the sale price:
        // 90 at a rate of 10 gives 90 * 100 / 90 = 100. A rate of 100 or more would divide by zero
        // or turn the sign, so the price is then kept as typed.
        const double precoInf = taxa >= 100 ? p.PrecoVenda : p.PrecoVenda * 100.0 / (100.0 - taxa);
        ExecutaSQL(QStringLiteral("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf, QtdEstoque) "
                                  "Values (?, ?, ?, ?, ?, ?, 0)"),
                   {t.OrcamentoAtual, codigo, p.Qtd, p.PrecoVenda, p.Desconto, precoInf}, db);
        // CodOrc and CodPro repeat the pair of the line just inserted; that pair ties these texts
        // to it.
        ExecutaSQL(QStringLiteral("Insert Into OrcamentosPD (CodOrc, CodPro, CodProFabr, Descricao, Fabricante, PreCus) "
                                  "Values (?, ?, ?, ?, ?, ?)"),
                   {t.OrcamentoAtual, codigo, p.RefFabricante.trimmed(), p.Descricao.trimmed(), p.Fabricante.trimmed(), p.PrecoCusto},
                   db);
        tr.Confirma();
    } catch (const EBancoDados& e) {
        if (criado) t.OrcamentoAtual = 0;
        if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgConflito);
        throw EOrvalis(QStringLiteral("Não foi possível incluir o produto dinâmico! Tente novamente."));
    } catch (...) {
        if (criado) t.OrcamentoAtual = 0;
        throw;
    }
    // Runs after the commit and outside the try, so a failure while reading does not reset the
    // number of a quote that is already saved.
    t.RecarregaLinhas();
    return codigo;
}

}  // namespace orv::vendas
