/*
 * Drives a counter sale from the choice of the seller to the quote rows in the database. The
 * terminal object keeps the header, lines and services in memory; OrcamentoAtual is 0 until the
 * first save inserts the row. A stored quote is held by the terminal's name in TerminalOrc, and
 * saving the header or a line tests that hold in the Where clause and reads the row count to learn
 * whether it was lost. Data flows from seller to customer, payment form, condition and then lines,
 * since the later choices are checked against the earlier ones. Free functions beside the object
 * serve the quote list, deletion, takeover, freight, suggestions, profit and the purchase list.
 */
#include "sales/TerminalVendas.h"

#include <algorithm>
#include <cmath>

#include "partners/FichaCliente.h"
#include "sales/FormasPermitidas.h"
#include "sales/TotaisVenda.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

namespace orv::vendas {

namespace {

// Blank or non-numeric text gives nothing instead of 0, so a setting left empty stays distinct
// from a typed zero: " 12 " gives 12, "0" gives 0 and "" gives no value.
std::optional<int> InteiroOpcional(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// An empty optional becomes a null QVariant that still carries the integer type, so it is bound as
// SQL Null; writing 0 instead would store a code that was not chosen.
QVariant Nulavel(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

// The date comes from the database server so that terminals with different clocks agree on expiry
// and overdue debts. The local clock is used just when the read returns no valid value.
QDate HojeServidor(QSqlDatabase db) {
    const QVariant v = ValorLeitura(QStringLiteral("Select Current_Date From RDB$Database"), {}, db);
    return v.isValid() ? v.toDate() : QDate::currentDate();
}

int LinhasAfetadas(QSqlQuery& q) { return q.numRowsAffected(); }

// The function-local static is built on first use and handed out by reference, so
// DefineSelecaoCliente replaces the one selection function that the whole process shares.
TSelecionaCliente& SelecaoInstalada() {
    static TSelecionaCliente s;
    return s;
}

// The database's words never reach the seller: a refused write of the quote says what happened.
[[noreturn]] void Falha(const EBancoDados& e, const QString& acao) {
    // The order of the tests decides the text: a concurrency conflict gets its own message first,
    // then an error flagged by ExcecaoBanco passes its message on, and the rest gets the general
    // sentence. The caller's phrase must fit after "Não foi possível", as "gravar o orçamento"
    // does.
    if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgConflito);
    if (e.ExcecaoBanco()) throw EOrvalis(e.Mensagem());
    throw EOrvalis(QStringLiteral("Não foi possível ") + acao + QStringLiteral("! Tente novamente."));
}

}  // namespace

// ---- Settings -------------------------------------------------------------------------------------

TConfigTerminal TConfigTerminal::Le() {
    // The settings object is shared and is loaded here if nobody loaded it before. The result is a
    // set of plain values, so a later change to the settings does not reach a terminal that
    // already copied them.
    TConfig& c = cdsConfig();
    TConfigTerminal t;
    if (!c.Carregado()) c.Carrega();
    t.TemOS = c.Texto(QStringLiteral("TEMOS")) == QLatin1String("S");
    t.TemEntrSep = c.Texto(QStringLiteral("TEMENTRSEP"));
    t.DiasValOrc = c.Inteiro(QStringLiteral("DIASVALORC"), 0);
    // The three defaults stay optional because their absence has a meaning: without a default
    // customer, NovoOrcamento opens the customer choice instead of taking code 0.
    t.ClientePadrao = InteiroOpcional(c.Texto(QStringLiteral("CLIENTEPADRAO")));
    t.FinalPadrao = InteiroOpcional(c.Texto(QStringLiteral("FINALPADRAO")));
    t.CondPagPadrao = InteiroOpcional(c.Texto(QStringLiteral("CONDPAGPADRAO")));
    t.AssumirOrc = c.Texto(QStringLiteral("ASSUMIRORC")) == QLatin1String("S");
    t.FormaPagTV = c.Inteiro(QStringLiteral("FORMAPAGTV"), 0);
    t.TravaVendaVista = c.Texto(QStringLiteral("TRAVAVENDAVISTA"));
    // A blank value must not turn into 0, because 0 blocks on any instalment due before today.
    // LeCreditoCliente hands the optional to DiasBloqueioCredito together with the customer's own
    // number of days.
    t.DiasBloqCred = InteiroOpcional(c.Texto(QStringLiteral("DIASBLOQCRED")));
    t.FixaVendedor = c.Texto(QStringLiteral("FIXAVENDEDOR")) == QLatin1String("S");
    return t;
}

// ---- Sellers --------------------------------------------------------------------------------------

static TVendedorTerminal LeVendedor(const TLeituraSQL& l) {
    // The positions follow the column order of kSqlVendedor, so a column added or moved there has
    // to be changed here too. An empty OrcamentoCorrente arrives as 0, which means the seller has
    // no quote in hand.
    TVendedorTerminal v;
    v.Codigo = l.Inteiro(0);
    v.Nome = l.Texto(1);
    v.TemSenha = l.Texto(2) == QLatin1String("S");
    v.AcessoExtrato = l.Texto(3) == QLatin1String("S");
    v.OrcamentoCorrente = l.Inteiro(4);
    return v;
}

// The text ends inside its Where clause with a trailing space, so that callers append their own
// "And ..." condition. Both searches therefore skip sellers whose Ativo is not 'S'.
static const char* kSqlVendedor =
    "Select CodVen, NomeVen, HabilitaSenha, AcessoExtrVendas, Coalesce(OrcamentoCorrente, 0) From Vendedores "
    "Where Ativo = 'S' ";

std::optional<TVendedorTerminal> LocalizaVendedor(int codigo, QSqlDatabase db) {
    TLeituraSQL l(QLatin1String(kSqlVendedor) + QStringLiteral("And CodVen = ?"), {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    return LeVendedor(l);
}

// The typed start is trimmed and upper-cased before Starting With compares it, so "  jo" looks for
// names beginning with "JO". An empty start lists the active sellers that have a name.
QList<TVendedorTerminal> VendedoresPorNome(const QString& inicio, QSqlDatabase db) {
    TLeituraSQL l(QLatin1String(kSqlVendedor) + QStringLiteral("And NomeVen Starting With ? Order By NomeVen"),
                  {inicio.trimmed().toUpper()}, db);
    QList<TVendedorTerminal> r;
    while (l.Proxima()) r << LeVendedor(l);
    return r;
}

// ---- Customer choice ------------------------------------------------------------------------------

void DefineSelecaoCliente(TSelecionaCliente selecao) { SelecaoInstalada() = std::move(selecao); }

bool SelecaoClienteInstalada() { return bool(SelecaoInstalada()); }

// Nothing comes back both when no selection function is installed and when the function returns no
// customer; SelecaoClienteInstalada tells the two cases apart.
std::optional<int> SelecionaCliente() {
    const TSelecionaCliente& s = SelecaoInstalada();
    return s ? s() : std::nullopt;
}

// ---- Prices ---------------------------------------------------------------------------------------

double TaxaCondicao(double taxaAcre, double taxaDesc) {
    // One signed rate stands for both cases: a surcharge is negative, a discount positive. The
    // surcharge wins when a condition has both, so 5 and 3 give -5.
    if (taxaAcre > 0) return -taxaAcre;
    if (taxaDesc > 0) return taxaDesc;
    return 0;
}

// With the signed rate, 100.00 at -5 gives 105.00 and at 10 gives 90.00. The result is not rounded
// here; callers that compare or add prices deal with the cents.
double PrecoComTaxa(double precoInf, double taxa) { return precoInf * (1.0 - taxa / 100.0); }

double TLinhaOrcamento::PrecoLiquido() const { return PrecoLiquidoLinha(PreVenda, Desconto); }

// The gross is rounded to cents before the discount is taken and the result is rounded again. At
// 3.333 x 3 the gross 9.999 becomes 10.00, and a 10% discount leaves 9.00.
double TLinhaOrcamento::Total() const {
    const double bruto = Arredonda(PreVenda * Qtd, 2);
    return Arredonda(bruto - bruto * Desconto / 100.0, 2);
}

// The column index picks a comparison, which is then used for one sort of the vector. Text columns
// ignore case and the others compare numbers, with net price and total worked out from the line at
// each comparison. The case numbers must follow the grid's column order.
void OrdenaLinhas(QVector<TLinhaOrcamento>& linhas, int coluna) {
    using L = TLinhaOrcamento;
    const auto texto = [](QString L::*campo) {
        return [campo](const L& a, const L& b) { return QString::compare(a.*campo, b.*campo, Qt::CaseInsensitive) < 0; };
    };
    const auto numero = [](auto valor) { return [valor](const L& a, const L& b) { return valor(a) < valor(b); }; };
    std::function<bool(const L&, const L&)> menor;
    switch (coluna) {
    case 0: menor = texto(&L::CodProFabr); break;
    case 1: menor = texto(&L::ReferenciaInterna); break;
    case 2: menor = texto(&L::DesFabr); break;
    case 3: menor = texto(&L::Descricao); break;
    case 4: menor = numero([](const L& l) { return l.PreVenda; }); break;
    case 5: menor = numero([](const L& l) { return l.Desconto; }); break;
    case 6: menor = numero([](const L& l) { return l.PrecoLiquido(); }); break;
    case 7: menor = numero([](const L& l) { return l.Qtd; }); break;
    // A line's share of the general discount follows its total.
    case 8:
    case 9: menor = numero([](const L& l) { return l.Total(); }); break;
    case 10: menor = texto(&L::Local); break;
    case 11: menor = texto(&L::Promocao); break;
    case 12: menor = texto(&L::GeraCompra); break;
    case 13: menor = texto(&L::NomeAplic); break;
    // An unknown column leaves the lines as they are. Without this return the sort would call an
    // empty std::function, which throws.
    default: return;
    }
    // The stable sort keeps the previous order among equal lines, so sorting by description and
    // then by manufacturer leaves the descriptions in order within each manufacturer.
    std::stable_sort(linhas.begin(), linhas.end(), menor);
}

// Blank names are left out or replaced: quote 12, seller "ANA" and no terminal give "O orçamento
// 12 foi assumido pelo vendedor ANA em outro terminal!". The number is filled in before the names,
// so a percent mark inside a name is not taken as a placeholder.
QString MensagemOrcamentoAssumido(int codOrc, const QString& vendedor, const QString& terminal) {
    QString quem = vendedor.trimmed().isEmpty() ? QString() : QStringLiteral(" pelo vendedor ") + vendedor.trimmed();
    quem += terminal.trimmed().isEmpty() ? QStringLiteral(" em outro terminal") : QStringLiteral(" no terminal ") + terminal.trimmed();
    return QStringLiteral("O orçamento %1 foi assumido%2!\r\nNenhuma alteração foi gravada.").arg(codOrc).arg(quem);
}

QString MensagemOrcamentoEmUso(const QString& terminal) {
    return QStringLiteral("Orçamento em uso no terminal ") + terminal +
           QStringLiteral("!\r\nEle será aberto somente para consulta.");
}

// ---- The terminal ---------------------------------------------------------------------------------

TTerminalVendas::TTerminalVendas(const QString& terminal, QSqlDatabase db) : Terminal(terminal), m_db(db) {
    // The settings come first because the delivery type depends on them: TEMENTRSEP 'N' presets
    // "C", while another value leaves the type empty for the seller to choose. No quote is loaded
    // yet; DefineVendedor does that.
    Config = TConfigTerminal::Le();
    Data = HojeServidor(m_db);
    TipoEntrega = Config.TemEntrSep == QLatin1String("N") ? QStringLiteral("C") : QString();
}

double TTerminalVendas::TotalProdutos() const { return Totais().Produtos; }

double TTerminalVendas::ValorDesconto() const { return Totais().ValorDesconto; }

double TTerminalVendas::ValorLiquido() const { return Totais().ValorLiquido; }

// The sum starts from PrecoInf, the price before the condition's rate, and takes off just the
// general discount; a line's own discount does not enter. Two pieces at 50.00 plus a service of
// 100.00 with 10% general discount give 180.00.
double TTerminalVendas::ValorParcelas() const {
    double bruto = 0;
    for (const TLinhaOrcamento& l : Linhas) bruto += l.PrecoInf * l.Qtd;
    for (const TServicoTotal& s : Servicos) bruto += s.PrecoInf * s.Qtd;
    return bruto * (1 - DescontoGeral / 100);
}

// A zero discount passes without looking at the lines. Otherwise the first line marked 'N' cancels
// the whole general discount, and the header is marked as changed so that the next save stores the
// zero. An empty flag allows the discount.
bool TTerminalVendas::ValidaDescontoGeral() {
    if (DescontoGeral == 0) return true;
    for (const TLinhaOrcamento& l : Linhas)
        if (l.PermiteDesconto == QLatin1String("N")) {
            MostraAviso(kMsgItensSemDesconto);
            DescontoGeral = 0;
            CabecalhoAlterado = true;
            return false;
        }
    return true;
}

// Seller, OrcamentoAtual, delivery type, date and UltimoCliente are left alone; NovoOrcamento sets
// what it needs of them around this call. Since SomenteLeitura is reset here, the old quote must
// be released before, while that flag still tells whether this terminal holds it.
void TTerminalVendas::LimpaCabecalho() {
    CodCli = 0;
    NomeCli.clear();
    ClienteComVendedor = false;
    ClienteBloqueadoMarca = false;
    CodFinal.reset();
    CodCondPag.reset();
    Indicador.reset();
    NomeFinal.clear();
    NomeCondPag.clear();
    NomeIndicador.clear();
    TaxaAcre = TaxaDesc = 0;
    MostrarPreco = 0;
    PermiteDescGeral = true;
    Frete = DespAcessoria = DescontoGeral = 0;
    Obs.clear();
    Linhas.clear();
    NumServicos = 0;
    NotaLiberacao.clear();
    SomenteLeitura = false;
    TerminalDono.clear();
    OS = TDadosOS{};
}

// Returns true when the seller had a stored quote and it was loaded. The pending header is saved
// first, while the old seller and the hold are still in place: once LiberaOrcamento has emptied
// TerminalOrc, the header's Update would match no row.
bool TTerminalVendas::DefineVendedor(const TVendedorTerminal& v, bool comSenha) {
    if (CabecalhoAlterado) GravaCabecalho();
    LiberaOrcamento();
    // A customer who belongs to a seller does not pass on to the next one; a customer tied to no
    // seller stays chosen.
    if (ClienteComVendedor) {
        CodCli = 0;
        NomeCli.clear();
        ClienteComVendedor = false;
        ClienteBloqueadoMarca = false;
    }
    Vendedor = v;
    VendedorComSenha = comSenha;
    OrcamentoAtual = v.OrcamentoCorrente;
    if (OrcamentoAtual == 0) return false;
    CarregaOrcamento(true);
    // The load sets OrcamentoAtual back to 0 when the seller's row points at a quote that no
    // longer exists, so the answer has to be read after it.
    return OrcamentoAtual != 0;
}

bool TTerminalVendas::NovoOrcamento(std::optional<QChar> tipo) {
    // Without service orders in the settings the type is 'O' whatever the caller asks for. With
    // them, an absent type keeps the one in use.
    if (!Config.TemOS) TipoOrcamento = QLatin1Char('O');
    else if (tipo) TipoOrcamento = *tipo;
    if (CabecalhoAlterado) GravaCabecalho();
    if (!TemVendedor()) {
        MostraAviso(kMsgInformeVendedor);
        return false;
    }
    // The release needs the old quote's code and read-only flag, so it comes before OrcamentoAtual
    // is zeroed and the header is cleared.
    LiberaOrcamento();
    OrcamentoAtual = 0;
    // The stored pointer is emptied too; otherwise the next DefineVendedor for this seller would
    // open the quote that was just left.
    ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = 0 Where CodVen = ?"), {Vendedor.Codigo}, m_db);
    LimpaCabecalho();
    TipoEntrega = Config.TemEntrSep == QLatin1String("N") ? QStringLiteral("C") : QString();
    Data = HojeServidor(m_db);
    // The customer choice opens just when the settings name no default customer. Leaving it
    // without a choice still starts the quote, but AdicionaProduto refuses lines until there is a
    // customer.
    std::optional<int> cliente = Config.ClientePadrao;
    if (!cliente) cliente = SelecionaCliente();
    // Every new quote takes the customer's payment form and condition, also for the customer of
    // the quote just closed.
    UltimoCliente = 0;
    if (cliente) DefineCliente(*cliente);
    // DefineCliente marks the header as changed, but a quote without a row has nothing waiting to
    // be saved. The first product inserts the header with whatever was chosen by then.
    CabecalhoAlterado = false;
    return true;
}

// The customer passes four tests before anything is taken over: registered, active, not tied to
// another seller under FIXAVENDEDOR, and compatible with the discounts already on the lines. A
// refusal leaves the sale without a customer instead of going back to the previous one.
bool TTerminalVendas::DefineCliente(int codigo) {
    TLeituraSQL l(QStringLiteral("Select NomeCli, Coalesce(Inativo, 'N'), CodVen From Clientes Where CodCli = ?"), {codigo}, m_db);
    const auto recusa = [this] {
        CodCli = 0;
        NomeCli.clear();
        ClienteBloqueadoMarca = false;
        return false;
    };
    if (!l.Proxima()) {
        MostraAviso(QStringLiteral("Cliente não cadastrado!"));
        return recusa();
    }
    if (l.Texto(1) == QLatin1String("S")) {
        MostraAviso(QStringLiteral("Cliente inativo!"));
        return recusa();
    }
    // An empty CodVen means the customer belongs to no seller, so he is open to each of them;
    // comparing the number alone would treat him as somebody else's.
    const bool comVendedor = !l.Nulo(2);
    const bool outroVendedor = comVendedor && l.Inteiro(2) != Vendedor.Codigo;
    const QString nome = l.Texto(0);
    l.Fecha();
    if (Config.FixaVendedor && outroVendedor) {
        recusa();
        MostraErro(kMsgClienteOutroVendedor);
        return false;
    }
    if (!DescontosDentroDoLimite(codigo)) return recusa();
    // The code is set before the payment form is suggested, because DefineFinalizadora refuses a
    // form while CodCli is 0 and checks it against this customer.
    CodCli = codigo;
    NomeCli = nome;
    ClienteComVendedor = comVendedor;
    // Choosing the same customer again keeps the form and condition the seller may have changed by
    // hand. NovoOrcamento zeroes UltimoCliente to force a fresh suggestion.
    if (codigo != UltimoCliente) {
        UltimoCliente = codigo;
        SugereFormaPagamento(codigo);
    }
    ClienteBloqueadoMarca = ClienteBloqueado();
    CabecalhoAlterado = true;
    return true;
}

// Form and condition come from one source and are not mixed: the customer's row if it names a
// form, else the stored quote, else the settings. A customer with form 3 and no condition thus
// ends with an empty condition, even when the settings have a default one.
void TTerminalVendas::SugereFormaPagamento(int codCli) {
    std::optional<int> f, c;
    TLeituraSQL l(QStringLiteral("Select CodFinal, CodCondPag From Clientes Where CodCli = ?"), {codCli}, m_db);
    if (l.Proxima() && !l.Nulo(0)) {
        f = l.Inteiro(0);
        if (!l.Nulo(1)) c = l.Inteiro(1);
    } else if (OrcamentoAtual != 0) {
        l.Fecha();
        TLeituraSQL o(QStringLiteral("Select CodFinal, CodCondPag From Orcamentos Where CodOrc = ?"), {OrcamentoAtual}, m_db);
        if (o.Proxima()) {
            if (!o.Nulo(0)) f = o.Inteiro(0);
            if (!o.Nulo(1)) c = o.Inteiro(1);
        }
    } else {
        f = Config.FinalPadrao;
        c = Config.CondPagPadrao;
    }
    l.Fecha();
    CodFinal.reset();
    NomeFinal.clear();
    // The form goes before the condition because DefineCondPag looks the condition up under
    // CodFinal. If the form is refused, CodFinal stays empty and the condition is dropped without
    // a second message.
    if (f) DefineFinalizadora(*f);
    CodCondPag.reset();
    NomeCondPag.clear();
    TaxaAcre = TaxaDesc = 0;
    if (c) DefineCondPag(*c);
    CabecalhoAlterado = true;
}

// A sale without lines passes without a read. Otherwise each line's discount goes with its
// product's maximum to ValidaDescontosItens, together with the customer's limit, where an empty
// limit counts as 0. It runs before CodCli changes, so the code comes as a parameter.
bool TTerminalVendas::DescontosDentroDoLimite(int codCli) {
    if (Linhas.isEmpty()) return true;
    const double limite =
        ValorLeitura(QStringLiteral("Select Coalesce(LimiteDesconto, 0) From Clientes Where CodCli = ?"), {codCli}, m_db).toDouble();
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    QVector<TDescontoItem> itens;
    for (const TLinhaOrcamento& l : Linhas) itens << TDescontoItem{l.Desconto, l.DescontoMaximo};
    return ValidaDescontosItens(itens, c.Texto(QStringLiteral("TIPODESCONTO")), limite);
}

// A refused form clears the previous one too, so the sale does not go on with a form the seller
// tried to replace. The condition is left as it was: checking it against the new form is the work
// of DefineCondPag.
bool TTerminalVendas::DefineFinalizadora(int codigo) {
    // The payment form belongs to a customer's sale: none is taken before him.
    if (CodCli == 0) {
        MostraAviso(kMsgInformeCliente);
        CodFinal.reset();
        NomeFinal.clear();
        return false;
    }
    // A customer with a list of payment forms buys with those only.
    const std::optional<QString> nome = FinalizadoraPermitida(CodCli, codigo, m_db);
    if (!nome) {
        MostraErro(QStringLiteral("Finalizadora inválida!"));
        CodFinal.reset();
        NomeFinal.clear();
        return false;
    }
    CodFinal = codigo;
    NomeFinal = *nome;
    CabecalhoAlterado = true;
    return true;
}

// The chosen condition brings its rates, price display and general discount permission, and prices
// already on the quote are recalculated. Nothing is taken over until the lookup under the current
// payment form succeeds; a failed one empties the condition and its rates.
bool TTerminalVendas::DefineCondPag(int codigo) {
    const auto limpa = [this] {
        CodCondPag.reset();
        NomeCondPag.clear();
        TaxaAcre = TaxaDesc = 0;
        MostrarPreco = 0;
        return false;
    };
    // The condition is one the payment form offers: without a form there is none to look up.
    if (!CodFinal) return limpa();
    const std::optional<TCondicaoPermitida> c = CondicaoPermitida(CodFinal.value_or(-1), codigo, m_db);
    if (!c) {
        MostraErro(QStringLiteral("Condição de pagamento inválida!"));
        return limpa();
    }
    CodCondPag = codigo;
    NomeCondPag = c->Descricao;
    TaxaAcre = c->TaxaAcre;
    TaxaDesc = c->TaxaDesc;
    MostrarPreco = c->MostrarPreco;
    // A condition that allows no general discount takes away the one a permitting condition let
    // the seller give.
    if (PermiteDescGeral && !c->PermiteDescGeral) DescontoGeral = 0;
    // The flag is replaced after the test above, which needs the previous condition's value: a
    // discount is dropped on the step from a permitting condition to one that forbids it, not
    // between two that forbid it.
    PermiteDescGeral = c->PermiteDescGeral;
    // Lines and services carry prices worked out with the previous condition's rate, so they must
    // take the new one here or the total would mix two rates.
    if (!Linhas.isEmpty() || !Servicos.isEmpty()) AplicaTaxaCondPag();
    CabecalhoAlterado = true;
    return true;
}

// Code 0 means no Indicador and counts as success. An unregistered code also empties the field but
// answers false, so the caller can keep the focus there.
bool TTerminalVendas::DefineIndicador(int codigo) {
    if (codigo == 0) {
        Indicador.reset();
        NomeIndicador.clear();
        CabecalhoAlterado = true;
        return true;
    }
    const QVariant nome = ValorLeitura(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {codigo}, m_db);
    if (!nome.isValid()) {
        MostraAviso(QStringLiteral("Cliente não cadastrado!"));
        Indicador.reset();
        NomeIndicador.clear();
        return false;
    }
    Indicador = codigo;
    NomeIndicador = nome.toString();
    CabecalhoAlterado = true;
    return true;
}

// Freight is looked for in order: the customer's delivery district, then the district picked
// through the callback. A type other than "E" costs nothing. With HABILITAFRETE 'N' a delivery
// keeps the freight it already has, so a typed value survives.
void TTerminalVendas::AplicaTipoEntrega(const std::function<std::optional<TBairroFrete>()>& escolheBairro) {
    const double antes = Frete;
    if (TipoEntrega != QLatin1String("E")) {
        Frete = 0;
    } else if (cdsConfig().Texto(QStringLiteral("HABILITAFRETE")) != QLatin1String("N")) {
        const std::optional<double> frete = CodCli ? FreteEntregaCliente(CodCli, m_db) : std::nullopt;
        if (frete) {
            Frete = *frete;
        } else if (const std::optional<TBairroFrete> b = escolheBairro ? escolheBairro() : std::nullopt) {
            RegiaoEscolhida = b->Regiao;
            Frete = b->Frete;
        } else {
            // Leaving the district choice empty turns the delivery into "C" with no freight. The
            // header is marked here because the type changed even if the freight was 0 before, a
            // case the comparison at the end would not notice.
            TipoEntrega = QStringLiteral("C");
            Frete = 0;
            CabecalhoAlterado = true;
        }
    }
    if (Frete != antes) CabecalhoAlterado = true;
}

// These 21 columns must stay in the order of ValoresCabecalho, whose 12 values are followed by the
// 9 of ValoresOS. The Insert adds TipoOrc and TerminalOrc for 23 placeholders, and the Update
// repeats the same order, so a new column has to be added in all of these places.
static const char* kColunasCabecalho =
    "CodVen, CodCli, CodCondPag, CodFinal, Desconto, ValFrete, ValDespAce, Obs, Indicador, TipoEntrega, Data, StatusOS, "
    "CodVeiculo, Km, Prisma, NivelComb, HoraEntrada, DataSaida, HoraSaida, ObsOS, DefeitoVeic";

// Optional codes go as Null, as does an empty delivery type, while a filled one is cut to its
// first letter. The date is stored at midnight, which the date filters of FiltraOrcamentos rely
// on.
static QVariantList ValoresCabecalho(const TTerminalVendas& t) {
    return QVariantList{t.Vendedor.Codigo,
            t.CodCli,
            Nulavel(t.CodCondPag),
            Nulavel(t.CodFinal),
            t.DescontoGeral,
            t.Frete,
            t.DespAcessoria,
            t.Obs.trimmed(),
            Nulavel(t.Indicador),
            t.TipoEntrega.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.TipoEntrega.left(1)),
            QDateTime(t.Data, QTime(0, 0)),
            StatusGravado(t)} + ValoresOS(t);
}

// False means the header is not ready to be stored and nothing was written; an exception means the
// database or the quote's state refused it. A quote needs at least one line or service, so an
// abandoned empty sale leaves no row behind.
bool TTerminalVendas::GravaCabecalho() {
    if (SomenteLeitura || !TemVendedor()) return false;
    if (Linhas.isEmpty() && NumServicos == 0) return false;
    if (CodCli == 0 || NomeCli.isEmpty()) return false;
    // The codes are looked up again because they may have been deleted at another terminal since
    // they were chosen. Empty form and condition are accepted; filled ones must exist.
    if (!ValorLeitura(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {CodCli}, m_db).isValid()) return false;
    if (CodFinal && !ValorLeitura(QStringLiteral("Select 1 From Finalizadoras Where CodFinal = ?"), {*CodFinal}, m_db).isValid())
        return false;
    if (CodCondPag && !ValorLeitura(QStringLiteral("Select 1 From CondPag Where CodCondPag = ?"), {*CodCondPag}, m_db).isValid())
        return false;
    try {
        TTransacao t(m_db);
        if (OrcamentoAtual != 0) {
            QVariantList v = ValoresCabecalho(*this);
            // The two extra values fill the Where clause, quote code first and terminal name
            // second, after the 21 header values.
            v << OrcamentoAtual << Terminal;
            QSqlQuery q = ExecutaSQL(
                QStringLiteral("Update Orcamentos Set CodVen = ?, CodCli = ?, CodCondPag = ?, CodFinal = ?, Desconto = ?, "
                               "ValFrete = ?, ValDespAce = ?, Obs = ?, Indicador = ?, TipoEntrega = ?, Data = ?, StatusOS = ?, "
                               "CodVeiculo = ?, Km = ?, Prisma = ?, NivelComb = ?, HoraEntrada = ?, DataSaida = ?, HoraSaida = ?, "
                               "ObsOS = ?, DefeitoVeic = ? "
                               "Where CodOrc = ? And CodPed Is Null And TerminalOrc = ?"),
                v, m_db);
            // One affected row proves the quote was still open and held by this terminal. Zero
            // rows leads to the diagnosis below, which tests in order for a deleted row, a closed
            // quote and a changed holder.
            if (LinhasAfetadas(q) != 1) {
                // Say why (read in the same snapshot the update saw; the guard rolls back): closed elsewhere, taken by another terminal, or deleted.
                TLeituraSQL l(QStringLiteral("Select CodPed, TerminalOrc From Orcamentos Where CodOrc = ?"), {OrcamentoAtual}, m_db);
                if (!l.Proxima()) throw EOrvalis(kMsgFechadoOutroTerminal);
                if (!l.Nulo(0)) throw EOrvalis(kMsgOrcamentoFechado);
                // The read-only state is set before throwing, so later saves and added products
                // stop at their first test and LiberaOrcamento leaves the new holder's mark alone.
                SomenteLeitura = true;
                TerminalDono = l.Texto(1);
                // Let go without this terminal: another counter took it over ("Assumir").
                if (TerminalDono.isEmpty())
                    throw EOrvalis(QStringLiteral("O orçamento foi assumido em outro terminal! As alterações do cabeçalho não foram gravadas.\r\n"
                                                  "Ele será aberto somente para consulta."));
                throw EOrvalis(MensagemOrcamentoEmUso(TerminalDono));
            }
        } else {
            QVariantList v = ValoresCabecalho(*this);
            // The type is written just at the insert; the Update does not change it. The new row
            // is born with this terminal's name, so no other terminal can find it free.
            v << QString(TipoOrcamento) << Terminal;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Insert Into Orcamentos (") + QLatin1String(kColunasCabecalho) +
                                         QStringLiteral(", TipoOrc, TerminalOrc) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                                        "Returning CodOrc"),
                                     v, m_db);
            q.next();
            OrcamentoAtual = q.value(0).toInt();
            // The seller's pointer is written in the same transaction as the new row, so it cannot
            // point at a quote whose insert was rolled back.
            ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = ?"),
                       {OrcamentoAtual, Vendedor.Codigo}, m_db);
        }
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("gravar o orçamento"));
    }
    // The flag is cleared after the commit. If a write throws, it stays set and the next action
    // that saves pending changes tries again.
    CabecalhoAlterado = false;
    return true;
}

// Loads OrcamentoAtual in a fixed order: read the header, take the hold, look up customer and
// payment, reprice if expired, then read the lines. With doVendedor the seller's own quote may be
// taken from another terminal; without it, a quote held elsewhere opens for viewing.
void TTerminalVendas::CarregaOrcamento(bool doVendedor) {
    Linhas.clear();
    NumServicos = 0;
    SomenteLeitura = false;
    TerminalDono.clear();
    TLeituraSQL l(QStringLiteral("Select CodVen, CodCli, CodFinal, CodCondPag, Obs, Desconto, ValFrete, ValDespAce, "
                                 "Indicador, TipoOrc, TipoEntrega, Data, CodPed, TerminalOrc, Current_Date "
                                 "From Orcamentos Where CodOrc = ?"),
                  {OrcamentoAtual}, m_db);
    if (!l.Proxima()) {
        // The quote was deleted, so the seller's pointer is emptied, but just while it still names
        // this quote; another terminal may have moved it to a new one in the meantime.
        ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = 0 Where CodVen = ? And OrcamentoCorrente = ?"),
                   {Vendedor.Codigo, OrcamentoAtual}, m_db);
        OrcamentoAtual = 0;
        return;
    }
    const int codVen = l.Inteiro(0);
    const int codCli = l.Nulo(1) ? 0 : l.Inteiro(1);   // 0: none
    const std::optional<int> codFinal = l.Nulo(2) ? std::nullopt : std::optional<int>(l.Inteiro(2));
    const std::optional<int> codCond = l.Nulo(3) ? std::nullopt : std::optional<int>(l.Inteiro(3));
    Obs = l.Texto(4);
    const double desconto = l.Real(5);
    Frete = l.Real(6);
    DespAcessoria = l.Real(7);
    Indicador = l.Nulo(8) ? std::nullopt : std::optional<int>(l.Inteiro(8));
    TipoOrcamento = l.Texto(9) == QLatin1String("S") ? QLatin1Char('S') : QLatin1Char('O');
    const QString entrega = l.Texto(10);
    const QDate data = l.Data(11);
    const bool fechado = !l.Nulo(12);
    const QString dono = l.Texto(13);
    const QDate hoje = l.Data(14);
    l.Fecha();

    // The hold: free, already ours, or the seller's own quote found again at another counter.
    bool nosso = false;
    if (!fechado) {
        // Already held here: nothing to write (every later write checks the hold again).
        if (dono == Terminal) nosso = true;
        else if (dono.isEmpty() || (doVendedor && codVen == Vendedor.Codigo)) {
            // The Update repeats the holder as it was read, with Is Not Distinct From so that Null
            // matches Null. If two terminals try to take a free quote together, the one that comes
            // second no longer finds that holder and ends read-only.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set TerminalOrc = ? Where CodOrc = ? And CodPed Is Null "
                                                    "And TerminalOrc Is Not Distinct From ?"),
                                     {Terminal, OrcamentoAtual, dono.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(dono)},
                                     m_db);
            nosso = LinhasAfetadas(q) == 1;
        }
        if (!nosso) {
            // When the quote looked free but the Update failed, the holder is read again, since
            // somebody took it after the first read; otherwise the name already read goes into the
            // message.
            SomenteLeitura = true;
            TerminalDono = dono.isEmpty()
                               ? ValorLeitura(QStringLiteral("Select TerminalOrc From Orcamentos Where CodOrc = ?"), {OrcamentoAtual}, m_db)
                                     .toString()
                               : dono;
            MostraAviso(MensagemOrcamentoEmUso(TerminalDono));
        }
    }

    // A service order keeps its own date, while an ordinary quote moves to today each time it is
    // opened.
    if (TipoOrcamento == QLatin1Char('S')) Data = data;
    else Data = hoje;
    // With 10 days of validity, a quote of 1 March is still good on 11 March and expires on 12
    // March. A setting of 0 turns expiry off, and service orders do not expire.
    const bool expirado = TipoOrcamento != QLatin1Char('S') && Config.DiasValOrc >= 1 && data.isValid() &&
                          data.addDays(Config.DiasValOrc) < hoje;

    TipoEntrega = entrega == QLatin1String("E") || entrega == QLatin1String("C") ? entrega : TipoEntrega;
    CodFinal.reset();
    CodCondPag.reset();
    NomeFinal.clear();
    NomeCondPag.clear();
    TaxaAcre = TaxaDesc = 0;
    CodCli = 0;
    NomeCli.clear();
    bool clienteInativo = false;
    if (codCli != 0) {
        TLeituraSQL c(QStringLiteral("Select NomeCli, CodVen, Coalesce(Inativo, 'N') From Clientes Where CodCli = ?"), {codCli}, m_db);
        if (c.Proxima()) {
            // A customer made inactive since keeps his quote on screen but takes no more lines
            // until another customer is chosen.
            clienteInativo = c.Texto(2) == QLatin1String("S");
            if (!clienteInativo) {
                CodCli = codCli;
                NomeCli = c.Texto(0);
                // Recording the customer as the last one keeps the quote's saved form and
                // condition when the seller confirms the same customer again.
                UltimoCliente = codCli;
            }
            ClienteComVendedor = !c.Nulo(1);
        }
    }
    {
        // Lookups of the loaded codes show no message: a quote keeps what it was saved with.
        if (codFinal) {
            const QVariant n = ValorLeitura(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = ?"), {*codFinal}, m_db);
            if (n.isValid()) {
                CodFinal = codFinal;
                NomeFinal = n.toString();
            }
        }
        if (codCond) {
            TLeituraSQL c(QStringLiteral("Select DesCondPag, Coalesce(TaxaAcre, 0), Coalesce(TaxaDesc, 0), MostrarPreco, "
                                         "PermDescGeral From CondPag Where CodCondPag = ?"),
                          {*codCond}, m_db);
            if (c.Proxima()) {
                CodCondPag = codCond;
                NomeCondPag = c.Texto(0);
                TaxaAcre = c.Real(1);
                TaxaDesc = c.Real(2);
                MostrarPreco = c.Inteiro(3);
                PermiteDescGeral = c.Texto(4) != QLatin1String("N");
            }
        }
    }
    DescontoGeral = desconto;
    QStringList semPreco;
    if (expirado) {
        MostraAviso(kMsgOrcamentoExpirado);
        if (nosso) {
            // The new prices are written to the database here, before LeLinhas reads the lines,
            // and after the condition's rates were loaded. A quote held elsewhere gets the expiry
            // message but keeps its stored prices.
            semPreco = Reprecifica();
            DescontoGeral = 0;
        }
    }
    ClienteBloqueadoMarca = CodCli != 0 && ClienteBloqueado();
    LeDadosOS(*this);
    LeLinhas();
    // Lines saved under an earlier rate of the condition take today's, as the totals do: otherwise
    // the grid and the order's lines written at the closing would not add up to its total.
    {
        const double taxa = TaxaCondPag();
        // Differences under half a cent count as rounding. With PrecoInf 100.00 and a 5% surcharge
        // the expected price is 105.00: a stored 102.00 is out, a stored 104.998 is not. One line
        // or service out of step reprices the whole quote.
        const auto fora = [taxa](double precoInf, double valor) { return std::abs(PrecoComTaxa(precoInf, taxa) - valor) >= 0.005; };
        bool reprecifica = false;
        for (const TLinhaOrcamento& x : Linhas) reprecifica = reprecifica || fora(x.PrecoInf, x.PreVenda);
        for (const TServicoTotal& x : Servicos) reprecifica = reprecifica || fora(x.PrecoInf, x.Valor);
        if (reprecifica) AplicaTaxaCondPag();
    }
    // Loading is not an edit, so marks left by the steps above are cleared. The discount check
    // below may set the flag again, and does so just for a quote this terminal may write.
    CabecalhoAlterado = false;
    if (!semPreco.isEmpty()) MostraAviso(kMsgItensSemPrecoVenda + semPreco.join(QStringLiteral(", ")));
    // A general discount the quote was saved with is dropped when a line allows none.
    if (DescontoGeral > 0 &&
        std::any_of(Linhas.cbegin(), Linhas.cend(), [](const TLinhaOrcamento& x) { return x.PermiteDesconto == QLatin1String("N"); })) {
        MostraAviso(kMsgItensSemDesconto);
        DescontoGeral = 0;
        CabecalhoAlterado = !SomenteLeitura;
    }
    if (clienteInativo) MostraAviso(kMsgClienteInativo);
}

// Brings an expired quote to today's prices and returns the references of the products that have
// no sale price, for the caller to show after the load. Without a condition it changes nothing.
// Header and lines go in one transaction, so a failure leaves the old prices whole.
QStringList TTerminalVendas::Reprecifica() {
    if (!CodCondPag) return {};
    const double taxa = TaxaCondPag();
    QStringList semPreco;
    try {
        TTransacao t(m_db);
        // The header row first, on the state this terminal saw: still open and still held here.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set Desconto = 0, Data = Current_Date Where CodOrc = ? "
                                                "And CodPed Is Null And TerminalOrc = ?"),
                                 {OrcamentoAtual, Terminal}, m_db);
        if (LinhasAfetadas(q) != 1) return {};   // the guard rolls back; the load shows what is stored
        // A product whose sale price was emptied has no price to take: its line keeps what it was
        // quoted at (a line is never priced at 0,00 unseen), and the seller is told which.
        {
            QSqlQuery s = ExecutaSQL(QStringLiteral("Select P.CodProFabr From OrcamentosItens I Join Produtos P On P.CodPro = I.CodPro "
                                                    "Where I.CodOrc = ? And I.CodPro > 0 And Coalesce(P.PreVenda, 0) <= 0 "
                                                    "Order By P.CodProFabr"),
                                     {OrcamentoAtual}, m_db);
            while (s.next()) semPreco << s.value(0).toString().trimmed();
        }
        // Registered products take today's price; free-form lines keep their typed price.
        ExecutaSQL(QStringLiteral("Update OrcamentosItens I Set "
                                  "PrecoInf = Case When I.CodPro > 0 Then (Select P.PreVenda From Produtos P "
                                  "Where P.CodPro = I.CodPro) Else I.PrecoInf End, Desconto = 0 Where I.CodOrc = ? "
                                  "And (I.CodPro <= 0 Or (Select Coalesce(P.PreVenda, 0) From Produtos P Where P.CodPro = I.CodPro) > 0)"),
                   {OrcamentoAtual}, m_db);
        // This runs after PrecoInf was refreshed, since the sale price is derived from it.
        // PrecoComTaxa(1.0, taxa) turns the rate into a factor: a 10% discount gives 0.9, so 50.00
        // becomes 45.00. Lines that kept their old PrecoInf take the rate too.
        ExecutaSQL(QStringLiteral("Update OrcamentosItens Set PreVenda = Coalesce(PrecoInf, 0) * Cast(? As Double Precision) "
                                  "Where CodOrc = ?"),
                   {PrecoComTaxa(1.0, taxa), OrcamentoAtual}, m_db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("atualizar os preços do orçamento"));
    }
    return semPreco;
}

// Replaces lines and services with what is stored. Codes of 0 or less are free-form lines, whose
// texts and cost come from OrcamentosPD, but the inner join still demands a Produtos row for their
// code. The descending order puts them after the registered products. Reads below go by position,
// so the column list and the indexes change together.
void TTerminalVendas::LeLinhas() {
    Linhas.clear();
    TLeituraSQL l(QStringLiteral("Select I.CodPro, I.Qtd, I.PreVenda, I.Desconto, I.PrecoInf, "
                                 "Case When I.CodPro <= 0 Then PD.CodProFabr Else P.CodProFabr End, "
                                 "Case When I.CodPro <= 0 Then PD.Descricao Else D.DescDescPro End, "
                                 "Case When I.CodPro <= 0 Then PD.Fabricante Else F.DesFabr End, "
                                 "P.PermiteDesc, P.TravaPreco, Coalesce(P.DescontoMaximo, 0), Coalesce(P.PreVenda2, 0), "
                                 "Case When I.CodPro <= 0 Then Coalesce(PD.Precus, 0) Else Coalesce(P.Precus, 0) End, "
                                 "Coalesce(P.QtdMult, 0), I.CodAplic, A.NomeAplic, "
                                 "Case When I.CodPro <= 0 Then Null Else P.ReferenciaInterna End, P.Local, P.Promocao, P.GeraCompra "
                                 "From OrcamentosItens I Join Produtos P On P.CodPro = I.CodPro "
                                 "Left Join Aplicadores A On A.CodAplic = I.CodAplic "
                                 "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                 "Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                                 "Left Join OrcamentosPD PD On PD.CodOrc = I.CodOrc And PD.CodPro = I.CodPro "
                                 "Where I.CodOrc = ? Order By I.CodPro Desc"),
                  {OrcamentoAtual}, m_db);
    while (l.Proxima()) {
        TLinhaOrcamento x;
        x.CodPro = l.Inteiro(0);
        x.Qtd = l.Real(1);
        x.PreVenda = l.Real(2);
        x.Desconto = l.Real(3);
        x.PrecoInf = l.Real(4);
        x.CodProFabr = l.Texto(5);
        x.Descricao = l.Texto(6);
        x.DesFabr = l.Texto(7);
        x.PermiteDesconto = l.Texto(8);
        x.TravaPreco = l.Texto(9);
        x.DescontoMaximo = l.Real(10);
        x.PreVenda2 = l.Real(11);
        x.Precus = l.Real(12);
        x.QtdMult = l.Inteiro(13);
        // An empty CodAplic stays empty instead of becoming code 0, which would look like a chosen
        // one.
        if (!l.Nulo(14)) x.CodAplic = l.Inteiro(14);
        x.NomeAplic = l.Texto(15);
        x.ReferenciaInterna = l.Texto(16);
        x.Local = l.Texto(17);
        x.Promocao = l.Texto(18).trimmed();
        x.GeraCompra = l.Texto(19);
        Linhas << x;
    }
    l.Fecha();
    Servicos.clear();
    TLeituraSQL s(QStringLiteral("Select Coalesce(PrecoInf, 0), Coalesce(Qtd, 0), Coalesce(Desconto, 0), Coalesce(Valor, 0) "
                                 "From OrcamentosServicos Where CodOrc = ? Order By Item"),
                  {OrcamentoAtual}, m_db);
    while (s.Proxima()) Servicos << TServicoTotal{s.Real(0), s.Real(1), s.Real(2), s.Real(3)};
    NumServicos = Servicos.size();
    OS.Servicos = LeServicosOrcamento(OrcamentoAtual, m_db);
}

// True means stop: the quote became an order, and the seller has already been told. A quote that
// was deleted answers false here; OrcamentoAindaExiste covers that case.
bool TTerminalVendas::VerificaOrcamentoFechado() {
    if (OrcamentoAtual == 0) return false;
    const QVariant p = ValorLeitura(QStringLiteral("Select CodPed From Orcamentos Where CodOrc = ?"), {OrcamentoAtual}, m_db);
    if (p.isValid() && !p.isNull()) {
        MostraErro(kMsgOrcamentoFechado);
        return true;
    }
    return false;
}

// A sale not yet stored counts as existing, since there is no row to lose. The seller is part of
// the search, so a quote taken over by another seller answers false just like a deleted one.
bool TTerminalVendas::OrcamentoAindaExiste() {
    if (OrcamentoAtual == 0) return true;
    return ValorLeitura(QStringLiteral("Select 1 From Orcamentos Where CodOrc = ? And CodVen = ?"),
                        {OrcamentoAtual, Vendedor.Codigo}, m_db)
        .isValid();
}

// Adds one registered product and returns false after telling the seller why it was refused. The
// stock check may ask questions, so it runs before the transaction opens and no quote row stays
// locked while someone answers.
bool TTerminalVendas::AdicionaProduto(int codPro, double qtd) {
    if (SomenteLeitura) {
        MostraAviso(kMsgSomenteLeitura);
        return false;
    }
    if (!TemVendedor() || CodCli == 0) {
        MostraAviso(QStringLiteral("Informe o vendedor e o cliente!"));
        return false;
    }
    // Written as a negation so that a value that is not a number is refused as well; qtd <= 0
    // would let it through.
    if (!(qtd > 0)) {
        MostraAviso(QStringLiteral("Quantidade inválida!"));
        return false;
    }
    if (VerificaOrcamentoFechado()) return false;
    const QVariant preco = ValorLeitura(QStringLiteral("Select Coalesce(PreVenda, 0) From Produtos Where CodPro = ?"), {codPro}, m_db);
    // Codes of 0 or less belong to free-form lines, which do not enter through here even when
    // Produtos has a row for them.
    if (!preco.isValid() || codPro <= 0) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    // True from VerificaEstoque means refused. Origin "C" marks a line being quoted, for which the
    // stock rules may ask for confirmation rather than for a supervisor.
    if (VerificaEstoque(codPro, QStringLiteral("C"), qtd)) return false;
    const double precoInf = preco.toDouble();
    const double preVenda = PrecoComTaxa(precoInf, TaxaCondPag());
    if (OrcamentoAtual == 0) {
        // The first line creates the quote: the header goes first, then the line, both or nothing.
        TLinhaOrcamento x;
        x.CodPro = codPro;
        Linhas << x;   // GravaCabecalho writes only a quote with a line
        TTransacao t(m_db);
        bool gravou = false;
        try {
            gravou = GravaCabecalho();
        } catch (...) {
            // The temporary line comes out on the failure path as well, and the code goes back to
            // 0 because the row it named is rolled back with this transaction. Keeping it would
            // make the next product update a quote that does not exist.
            Linhas.removeLast();
            OrcamentoAtual = 0;
            throw;
        }
        Linhas.removeLast();
        if (!gravou) {
            OrcamentoAtual = 0;
            MostraAviso(QStringLiteral("Informe um cliente, uma finalizadora e uma condição de pagamento válidos!"));
            return false;
        }
        try {
            ExecutaSQL(QStringLiteral("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) "
                                      "Values (?, ?, ?, ?, 0, ?)"),
                       {OrcamentoAtual, codPro, qtd, preVenda, precoInf}, m_db);
            t.Confirma();
        } catch (const EBancoDados& e) {
            OrcamentoAtual = 0;
            Falha(e, QStringLiteral("incluir o produto no orçamento"));
        } catch (...) {
            OrcamentoAtual = 0;
            throw;
        }
    } else {
        try {
            TTransacao t(m_db);
            // Setting the column to itself changes no data but locks the row and proves the quote
            // is open and held here. Another terminal cannot close or take it over between this
            // test and the commit.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set TerminalOrc = TerminalOrc Where CodOrc = ? "
                                                    "And CodPed Is Null And TerminalOrc = ?"),
                                     {OrcamentoAtual, Terminal}, m_db);
            if (LinhasAfetadas(q) != 1) {
                TLeituraSQL l(QStringLiteral("Select CodPed, TerminalOrc From Orcamentos Where CodOrc = ?"), {OrcamentoAtual}, m_db);
                if (!l.Proxima()) throw EOrvalis(kMsgFechadoOutroTerminal);
                if (!l.Nulo(0)) throw EOrvalis(kMsgOrcamentoFechado);
                SomenteLeitura = true;
                TerminalDono = l.Texto(1);
                throw EOrvalis(MensagemOrcamentoEmUso(TerminalDono));
            }
            // A product already on the quote is replaced, not added to: quoting 2 pieces and then
            // 3 leaves 3, at today's price and with the line discount back to 0.
            ExecutaSQL(QStringLiteral("Update Or Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) "
                                      "Values (?, ?, ?, ?, 0, ?) Matching (CodOrc, CodPro)"),
                       {OrcamentoAtual, codPro, qtd, preVenda, precoInf}, m_db);
            t.Confirma();
        } catch (const EBancoDados& e) {
            Falha(e, QStringLiteral("incluir o produto no orçamento"));
        }
        if (CabecalhoAlterado) GravaCabecalho();
    }
    // The lines are read back rather than appended, because description, manufacturer and discount
    // rules come from the joined tables.
    LeLinhas();
    return true;
}

// Deletes the seller's open ordinary quotes and returns how many went. Service orders stay. Fields
// in memory are not touched; OrcamentoAindaExiste tells afterwards whether the quote on screen was
// among them.
int TTerminalVendas::ExcluiOrcamentosVendedor(const QString& usuario) {
    if (!TemVendedor()) {
        MostraAviso(kMsgInformeVendedor);
        return 0;
    }
    int n = 0;
    try {
        TTransacao t(m_db);
        // Quotes held by another terminal stay: someone is working on them.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Orcamentos Where CodVen = ? And CodPed Is Null And TipoOrc <> 'S' "
                                                "And (TerminalOrc Is Null Or TerminalOrc = ?)"),
                                 {Vendedor.Codigo, Terminal}, m_db);
        n = LinhasAfetadas(q);
        // Runs after the Delete in the same transaction, so it sees which rows are gone. The
        // pointer is kept when it names a quote that survived, such as a service order or one held
        // by another terminal.
        ExecutaSQL(QStringLiteral("Update Vendedores V Set OrcamentoCorrente = 0 Where V.CodVen = ? And "
                                  "Not Exists (Select 1 From Orcamentos O Where O.CodOrc = V.OrcamentoCorrente)"),
                   {Vendedor.Codigo}, m_db);
        GravaAuditoria(usuario, QStringLiteral("ORCAMENTOS"),
                       QStringLiteral("O usuario ") + usuario + QStringLiteral(" excluiu todos os orçamentos ") + QStringLiteral("\r") +
                           QStringLiteral("do vendedor ") + Vendedor.Nome + QStringLiteral(" dentro do terminal vendas."),
                       m_db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("excluir os orçamentos"));
    }
    return n;
}

// Gives up the hold on the quote in hand. A read-only quote is not held here, so it is skipped,
// and the terminal name in the Where clause keeps a hold that has since passed to another
// terminal. OrcamentoAtual stays as it was, for the caller to replace.
void TTerminalVendas::LiberaOrcamento() {
    if (OrcamentoAtual == 0 || SomenteLeitura) return;
    ExecutaSQL(QStringLiteral("Update Orcamentos Set TerminalOrc = Null Where CodOrc = ? And TerminalOrc = ?"),
               {OrcamentoAtual, Terminal}, m_db);
}

// Releases the old quote, points the seller at the chosen one and tries to hold it, all in one
// transaction. The hold's row count is not tested: CarregaOrcamento compares the holder again and
// decides on read-only. The caller must load the quote afterwards, because just the codes change
// here.
void TTerminalVendas::RestauraOrcamento(int codOrc, bool doVendedor) {
    try {
        TTransacao t(m_db);
        LiberaOrcamento();
        // The namespace is needed: inside the class the plain name finds this member, not the free
        // function that writes the seller's pointer.
        vendas::RestauraOrcamento(codOrc, Vendedor.Codigo, m_db);
        ExecutaSQL(QStringLiteral("Update Orcamentos Set TerminalOrc = ? Where CodOrc = ? And CodPed Is Null "
                                  "And (TerminalOrc Is Null Or TerminalOrc = ? Or (? = 1 And CodVen = ?))"),
                   {Terminal, codOrc, Terminal, doVendedor ? 1 : 0, Vendedor.Codigo}, m_db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("restaurar o orçamento"));
    }
    Vendedor.OrcamentoCorrente = codOrc;
    OrcamentoAtual = codOrc;
}

// ---- Checks ---------------------------------------------------------------------------------------

bool TTerminalVendas::VerificaEstoque(int codPro, const QString& origem, double qtd) {
    TProdutoEstoque p;
    TLeituraSQL l(QStringLiteral("Select Coalesce(Estoque, 0), PermiteNeg, CodProFabr From Produtos Where CodPro = ?"), {codPro}, m_db);
    if (l.Proxima()) {
        p.Estoque = l.Real(0);
        p.PermiteNeg = l.Texto(1);
        p.CodProFabr = l.Texto(2);
    }
    l.Fecha();
    const TDecisaoEstoque d = DecideEstoque(p, origem, TipoOrcamento == QLatin1Char('S'), qtd);
    // Without an installed supervisor callback this one answers that nobody authorised, so a
    // decision that needs a release ends in a refusal.
    const TAutorizador semSupervisor = [](const QString&, const QString&) { return std::optional<QString>(); };
    return RecusaEstoque(d, Dialogos(), Autorizador ? Autorizador : semSupervisor,
                         [this](const QString& usuario, const QString& texto) {
                             GravaAuditoria(usuario, QStringLiteral("PEDIDOS"), texto, m_db);
                         });
}

// Gathers what the credit rules need: the customer's limit and flag, the debts and the days of
// tolerance. An unknown customer keeps the defaults, a limit of 0 and an empty credit flag.
TCreditoCliente TTerminalVendas::LeCreditoCliente(int codCli) {
    TCreditoCliente c;
    std::optional<int> diasCliente;
    {
        TLeituraSQL l(QStringLiteral("Select NomeCli, Coalesce(LimiteCredito, 0), Credito, DiasBloqCred From Clientes Where CodCli = ?"),
                      {codCli}, m_db);
        if (l.Proxima()) {
            c.Nome = l.Texto(0);
            c.LimiteCredito = l.Real(1);
            c.Credito = l.Texto(2);
            if (!l.Nulo(3)) diasCliente = l.Inteiro(3);
        }
    }
    QVector<TParcelaReceber> parcelas;
    // The query already leaves out paid and non-positive instalments to keep the read short. The
    // grouping by DocGrupo is not filtered here; SomaParcelasAbertas settles that, so a grouped
    // debt counts once.
    TLeituraSQL l(QStringLiteral("Select ValPrest, Desconto, Acrescimo, DataVenc, DataPagto, DocGrupo From CtItRec "
                                 "Where CodCli = ? And DataPagto Is Null And ValPrest > 0"),
                  {codCli}, m_db);
    while (l.Proxima()) {
        TParcelaReceber p;
        p.ValPrest = l.Real(0);
        p.Desconto = l.Real(1);
        p.Acrescimo = l.Real(2);
        p.DataVenc = l.Data(3);
        p.DataPagto = l.Data(4);
        p.DocGrupo = l.Texto(5);
        parcelas << p;
    }
    SomaParcelasAbertas(parcelas, c);
    c.DiasBloqueio = DiasBloqueioCredito(diasCliente, Config.DiasBloqCred);
    return c;
}

bool TTerminalVendas::ClienteBloqueado() {
    if (CodCli == 0) return false;
    // The qualified name reaches the free rule that works on plain values; the plain name would
    // call this member again.
    return vendas::ClienteBloqueado(LeCreditoCliente(CodCli), HojeServidor(m_db));
}

bool TTerminalVendas::VerificaCredito() {
    // Writes nothing: the closing saved a changed header before, and a quote another terminal is
    // closing right now must not be waited for here.
    TVendaCredito v;
    v.TravaVendaVista = Config.TravaVendaVista;
    // The days of the instalments are added up to tell cash from credit: 30 and 60 give 90, a sale
    // on credit. A sale without a condition gives 0 and is treated as cash.
    v.SomaDiasCondicao = CodCondPag ? ValorLeitura(QStringLiteral("Select Coalesce(Sum(NumDias), 0) From ParCondPag Where CodCondPag = ?"),
                                                   {*CodCondPag}, m_db)
                                          .toInt()
                                    : 0;
    v.ValorLiquido = ValorLiquido();
    v.Hoje = HojeServidor(m_db);
    const TAutorizador semSupervisor = [](const QString&, const QString&) { return std::optional<QString>(); };
    const TResultadoCredito r =
        vendas::VerificaCredito(v, LeCreditoCliente(CodCli), Dialogos(), Autorizador ? Autorizador : semSupervisor,
                                RelogioLiberacao);
    // An empty note does not erase one obtained in an earlier check of the same sale;
    // LimpaCabecalho is what clears it for the next quote.
    if (!r.NotaLiberacao.isEmpty()) NotaLiberacao = r.NotaLiberacao;
    return r.Permite;
}

// ---- Quote selection ------------------------------------------------------------------------------

QVector<TOrcamentoLista> FiltraOrcamentos(const TFiltroOrcamentos& f, QSqlDatabase db) {
    // The query grows one condition at a time, and each placeholder added must push its value in
    // the same step, because values are bound by position. The left joins keep quotes whose seller
    // or vehicle is not found; quotes without a customer code are left out.
    QString sql = QStringLiteral(
        "Select O.CodOrc, O.Data, O.TipoOrc, C.NomeCli, V.NomeVen, O.CodPed, VE.Placa, O.Obs, O.CodVen, V.HabilitaSenha, "
        "V.AcessoExtrVendas, O.TerminalOrc From Orcamentos O "
        "Left Join Clientes C On C.CodCli = O.CodCli "
        "Left Join Vendedores V On V.CodVen = O.CodVen "
        "Left Join Veiculos VE On VE.CodVeiculo = O.CodVeiculo "
        "Where O.CodCli Is Not Null");
    QVariantList v;
    const QString temItens = QStringLiteral("Exists (Select 1 From OrcamentosItens I Where I.CodOrc = O.CodOrc)");
    const QString temServicos = QStringLiteral("Exists (Select 1 From OrcamentosServicos S Where S.CodOrc = O.CodOrc)");
    // 1 lists quotes with products alone and 2 those with services alone. A quote that has both,
    // or neither, shows up just when this filter is off.
    if (f.ProdServ == 1) sql += QStringLiteral(" And ") + temItens + QStringLiteral(" And Not ") + temServicos;
    else if (f.ProdServ == 2) sql += QStringLiteral(" And ") + temServicos + QStringLiteral(" And Not ") + temItens;
    if (f.Situacao == 0) sql += QStringLiteral(" And O.CodPed Is Null");
    else if (f.Situacao == 1) sql += QStringLiteral(" And O.CodPed Is Not Null");
    if (f.CodOrc) {
        sql += QStringLiteral(" And O.CodOrc = ?");
        v << *f.CodOrc;
    }
    if (f.CodVen) {
        sql += QStringLiteral(" And O.CodVen = ?");
        v << *f.CodVen;
    }
    if (f.CodCli) {
        sql += QStringLiteral(" And O.CodCli = ?");
        v << *f.CodCli;
    }
    if (f.DataIni.isValid()) {
        sql += QStringLiteral(" And O.Data >= ?");
        v << QDateTime(f.DataIni, QTime(0, 0));
    }
    if (f.DataFin.isValid()) {
        // The limit is midnight of the last day. Since ValoresCabecalho stores dates at midnight,
        // quotes of that day are still included.
        sql += QStringLiteral(" And O.Data <= ?");
        v << QDateTime(f.DataFin, QTime(0, 0));
    }
    if (!f.Placa.trimmed().isEmpty()) {
        sql += QStringLiteral(" And VE.Placa = ?");
        v << f.Placa.trimmed().toUpper();
    }
    if (f.Tipo == 1) sql += QStringLiteral(" And O.TipoOrc = 'O'");
    else if (f.Tipo == 2) sql += QStringLiteral(" And O.TipoOrc = 'S'");
    if (f.StatusOS >= 0) {
        sql += QStringLiteral(" And O.StatusOS = ?");
        v << f.StatusOS;
    }
    sql += QStringLiteral(" Order By O.CodOrc Desc");
    QVector<TOrcamentoLista> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) {
        TOrcamentoLista o;
        o.CodOrc = l.Inteiro(0);
        o.Data = l.Data(1);
        o.Tipo = l.Texto(2);
        o.NomeCli = l.Texto(3);
        o.NomeVen = l.Texto(4);
        if (!l.Nulo(5)) o.CodPed = l.Inteiro(5);
        o.Placa = l.Texto(6);
        o.Obs = l.Texto(7);
        o.CodVen = l.Inteiro(8);
        o.HabilitaSenha = l.Texto(9) == QLatin1String("S");
        o.AcessoExtrato = l.Texto(10) == QLatin1String("S");
        o.TerminalOrc = l.Texto(11);
        r << o;
    }
    return r;
}

// Deletes one quote and records it. The first read gives each refusal its own message and collects
// the audit text, which must be built now because the customer, date and notes are gone once the
// row is deleted.
void ExcluiOrcamento(int codOrc, const QString& terminal, const QString& usuario, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select O.CodPed, O.TipoOrc, O.TerminalOrc, C.NomeCli, O.Data, V.NomeVen, O.Obs, "
                                 "(Select Count(*) From OrcamentosItens I Where I.CodOrc = O.CodOrc) "
                                 "From Orcamentos O Left Join Clientes C On C.CodCli = O.CodCli "
                                 "Left Join Vendedores V On V.CodVen = O.CodVen Where O.CodOrc = ?"),
                  {codOrc}, db);
    if (!l.Proxima()) throw EOrvalis(QStringLiteral("Orçamento não encontrado! Ele pode ter sido excluído em outro terminal."));
    if (!l.Nulo(0)) throw EOrvalis(QStringLiteral("Não é possível excluir orçamento fechado!"));
    if (l.Texto(1) == QLatin1String("S") && l.Inteiro(7) > 0)
        throw EOrvalis(QStringLiteral("Não é possível excluir OS com produto! Exclua os produtos antes."));
    const QString dono = l.Texto(2);
    if (!dono.isEmpty() && dono != terminal) throw EOrvalis(kMsgOrcamentoEmOutroTerminal);
    const QString texto = QStringLiteral("O usuario ") + usuario + QStringLiteral(" excluiu o orçamento ") + QString::number(codOrc) +
                          QStringLiteral(" para o cliente ") + l.Texto(3) + QStringLiteral("\r") + QStringLiteral("do dia ") +
                          l.Data(4).toString(kFormatoData) + QStringLiteral(" do vendedor ") + l.Texto(5) + QStringLiteral(".") +
                          QStringLiteral("\r") + QStringLiteral("OBS : ") + l.Texto(6);
    l.Fecha();
    try {
        TTransacao t(db);
        // Only on the state read above: still open, held by nobody else, and (a service order)
        // still without products. The lines, services and free-form texts go with the row.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Orcamentos O Where O.CodOrc = ? And O.CodPed Is Null "
                                                "And (O.TerminalOrc Is Null Or O.TerminalOrc = ?) "
                                                "And (O.TipoOrc Is Distinct From 'S' Or Not Exists "
                                                "(Select 1 From OrcamentosItens I Where I.CodOrc = O.CodOrc))"),
                                 {codOrc, terminal}, db);
        // Zero rows means the state changed between the read and the Delete. The row is read again
        // to tell a closed quote from a deleted one; what remains is reported as held by another
        // terminal.
        if (q.numRowsAffected() != 1) {
            const QVariant p = ValorLeitura(QStringLiteral("Select Coalesce(CodPed, 0) From Orcamentos Where CodOrc = ?"), {codOrc}, db);
            if (p.isValid() && p.toInt() != 0) throw EOrvalis(kMsgOrcamentoFechado);
            if (!p.isValid()) throw EOrvalis(QStringLiteral("Orçamento não encontrado! Ele pode ter sido excluído em outro terminal."));
            throw EOrvalis(kMsgOrcamentoEmOutroTerminal);
        }
        // Clears the pointer of whichever seller had this quote in hand, not just its owner, so
        // that no seller's row names a deleted quote.
        ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = 0 Where OrcamentoCorrente = ?"), {codOrc}, db);
        GravaAuditoria(usuario, QStringLiteral("ORCAMENTOS"), texto, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("excluir o orçamento"));
    }
}

// Moves an open quote to another seller. The caller passes the holder shown when the user decided:
// if the list showed "CX1" and "CX2" holds it now, nothing is taken and the user is told that it
// changed. Clearing TerminalOrc makes the old terminal's next header save fail and turn read-only.
void AssumeOrcamento(int codOrc, int codVen, const QString& terminalVisto, QSqlDatabase db) {
    try {
        TTransacao t(db);
        // The previous seller is read before the Update overwrites CodVen; his pointer is cleared
        // further down.
        const QVariant anterior = ValorLeitura(QStringLiteral("Select CodVen From Orcamentos Where CodOrc = ?"), {codOrc}, db);
        // The quote row first: it is taken only while still open and held as the user saw it.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set CodVen = ?, TerminalOrc = Null Where CodOrc = ? And CodPed Is Null "
                                                "And Coalesce(TerminalOrc, '') = ?"),
                                 {codVen, codOrc, terminalVisto.trimmed()}, db);
        if (q.numRowsAffected() != 1) {
            const QVariant pedido = ValorSQL(QStringLiteral("Select Coalesce(CodPed, 0) From Orcamentos Where CodOrc = ?"), {codOrc}, db);
            if (!pedido.isValid() || pedido.isNull())
                throw EOrvalis(QStringLiteral("Orçamento não encontrado! Ele pode ter sido excluído em outro terminal."));
            if (pedido.toInt() != 0) throw EOrvalis(QStringLiteral("Não é possível assumir orçamento fechado!"));
            throw EOrvalis(kMsgAssumirMudou.arg(codOrc));
        }
        // The previous seller loses his pointer just when it names this quote; if he has moved on
        // to another one, that stays. The comparison of codes skips a seller who takes over his
        // own quote.
        if (anterior.isValid() && !anterior.isNull() && anterior.toInt() != codVen)
            ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = 0 Where CodVen = ? And OrcamentoCorrente = ?"),
                       {anterior.toInt(), codOrc}, db);
        ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = ?"), {codOrc, codVen}, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("assumir o orçamento"));
    }
}

// Moves just the seller's pointer and leaves the hold alone. The member of the same name wraps
// this call with releasing the old quote and taking the new one.
void RestauraOrcamento(int codOrc, int codVen, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = ?"), {codOrc, codVen}, db);
}

// ---- Payment condition choice ---------------------------------------------------------------------

QVector<TCondicaoLista> CondicoesDaFinalizadora(std::optional<int> codFinal, QSqlDatabase db) {
    const QString sql = QStringLiteral("Select C.CodCondPag, C.DesCondPag, Coalesce(C.TaxaDesc, 0), Coalesce(C.TaxaAcre, 0) From CondPag C "
                                       "Where ") +
                        CondicaoCondPagFinalizadora(QStringLiteral("C"), QStringLiteral("?"));
    // The code is bound twice, so the condition text above has to contribute exactly two
    // placeholders. Without a payment form, -1 is searched.
    const QVariantList v{codFinal.value_or(-1), codFinal.value_or(-1)};
    QVector<TCondicaoLista> r;
    {
        TLeituraSQL l(sql, v, db);
        while (l.Proxima()) {
            TCondicaoLista c;
            c.Codigo = l.Inteiro(0);
            c.Descricao = l.Texto(1);
            c.TaxaDesc = l.Real(2);
            c.TaxaAcre = l.Real(3);
            r << c;
        }
    }
    // The days are read after the first reader has closed, one query per condition and in
    // instalment order, as PreviaParcelas expects them. A condition without rows keeps an empty
    // list, which the preview shows as one instalment on the sale's date.
    for (TCondicaoLista& c : r) {
        TLeituraSQL l(QStringLiteral("Select NumDias From ParCondPag Where CodCondPag = ? Order By NumPar"), {c.Codigo}, db);
        while (l.Proxima()) c.Dias << l.Inteiro(0);
    }
    return r;
}

// Lines without a payment form are skipped. No transaction is opened here, so the caller's must
// enclose the call for the rows to be written together or not at all.
void GravaFormaPagamento(int codPed, const QVector<TLinhaFormaPag>& linhas, QSqlDatabase db) {
    for (const TLinhaFormaPag& l : linhas)
        if (l.CodFinal)
            ExecutaSQL(QStringLiteral("Insert Into FormaPag (CodPed, CodFinal, Valor) Values (?, ?, ?)"), {codPed, *l.CodFinal, l.Valor}, db);
}

// ---- Terminal extras ------------------------------------------------------------------------------

QVector<TSugestaoVenda> SugestoesProduto(int codPro, QSqlDatabase db) {
    // The relation is read in one direction: products listed under codPro appear, but a product
    // that merely lists codPro as its own relation does not. Stock is returned, not filtered, so
    // items without stock are suggested too.
    QVector<TSugestaoVenda> r;
    TLeituraSQL l(QStringLiteral("Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, "
                                 "Coalesce(P.PreVenda, 0), Coalesce(P.Estoque, 0), P.PermiteDesc, P.TravaPreco, P.PermiteNeg "
                                 "From ProdRel R Join Produtos P On P.CodPro = R.CodProRel "
                                 "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                 "Left Join Fabricantes F On F.CodFabr = P.CodFabr Where R.CodPro = ?"),
                  {codPro}, db);
    while (l.Proxima()) {
        TSugestaoVenda s;
        s.CodPro = l.Inteiro(0);
        s.CodProFabr = l.Texto(1);
        s.ReferenciaInterna = l.Texto(2);
        s.DescDescPro = l.Texto(3);
        s.DesFabr = l.Texto(4);
        s.PreVenda = l.Real(5);
        s.Estoque = l.Real(6);
        s.PermiteDesc = l.Texto(7);
        s.TravaPreco = l.Texto(8);
        s.PermiteNeg = l.Texto(9);
        r << s;
    }
    return r;
}

// Starts from the regions, so a region without districts still appears with an empty district
// name. The result takes column 3 before column 2 because the freight is the last field of
// TBairroFrete.
QVector<TBairroFrete> BairrosFrete(QSqlDatabase db) {
    QVector<TBairroFrete> r;
    TLeituraSQL l(QStringLiteral("Select Distinct B.DescBairro, R.DescRegiao, R.VlrFrete, C.DescCidade From Regioes R "
                                 "Left Join Bairros B On B.CodRegiao = R.CodRegiao "
                                 "Left Join Cidades C On C.CodCidade = B.CodCidade Order By B.DescBairro"),
                  QVariantList(), db);
    while (l.Proxima()) r << TBairroFrete{l.Texto(0), l.Texto(1), l.Texto(3), l.Real(2)};
    return r;
}

// No answer means the customer has no delivery district with a region, or the region's freight is
// empty, and AplicaTipoEntrega then asks for a district. A stored freight of 0.00 is a valid
// answer and does not ask.
std::optional<double> FreteEntregaCliente(int codCli, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select R.VlrFrete From Clientes C Join Bairros B On B.CodBairro = C.CodBairroEnt "
                                 "Join Regioes R On R.CodRegiao = B.CodRegiao Where C.CodCli = ?"),
                  {codCli}, db);
    if (!l.Proxima() || l.Nulo(0)) return std::nullopt;
    return l.Real(0);
}

// The percentage is over cost: a total of 150.00 at cost 100.00 gives 50. Without a cost the
// division would fail, so it is taken over the total, which gives 100 for a non-zero total; with
// both at zero the result is 0.
double LucroPercentual(double total, double custo) {
    if (custo != 0) return total * 100.0 / custo - 100.0;
    return total != 0 ? (total - custo) * 100.0 / total : 0;
}

// Both discounts are taken from the gross, not one after the other. For 2 pieces at 50.00 with 10%
// on the line and 5% general, 100.00 loses 10.00 and 5.00 and leaves 85.00; at a unit cost of
// 30.00 the profit is 25.00, about 41.67% over the cost of 60.00.
QVector<TLinhaLucratividade> Lucratividade(const QVector<TLinhaOrcamento>& linhas, const QVector<double>& custos,
                                          double descontoGeral) {
    QVector<TLinhaLucratividade> r;
    double somaCusto = 0, somaTotal = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaOrcamento& l = linhas[i];
        TLinhaLucratividade x;
        x.CodPro = l.CodProFabr;
        x.Descricao = l.Descricao;
        x.Qtd = l.Qtd;
        // Costs are matched to lines by position, so both vectors must be in the same order; a
        // line beyond the end of the costs counts as costing 0.
        x.Custo = i < custos.size() ? custos[i] : 0;
        x.DescItem = l.Qtd * l.PreVenda * l.Desconto / 100.0;
        x.DescGeral = l.PreVenda * l.Qtd * descontoGeral / 100.0;
        x.TotalItem = l.PreVenda * l.Qtd - x.DescItem - x.DescGeral;
        const double custoLinha = x.Custo * l.Qtd;
        x.Lucro = x.TotalItem - custoLinha;
        x.LucroPerc = LucroPercentual(x.TotalItem, custoLinha);
        somaCusto += custoLinha;
        somaTotal += x.TotalItem;
        r << x;
    }
    // The totals row appears from two lines on. Its Custo is the sum of unit cost times quantity,
    // while a line's Custo is the unit cost, and its percentage comes from the sums, not from
    // averaging the lines.
    if (linhas.size() > 1) {
        TLinhaLucratividade t;
        t.CodPro = QStringLiteral("TOTAIS");
        t.Custo = somaCusto;
        t.TotalItem = somaTotal;
        t.Lucro = somaTotal - somaCusto;
        t.LucroPerc = LucroPercentual(somaTotal, somaCusto);
        r << t;
    }
    return r;
}

QVector<double> CustosLinhas(const QVector<TLinhaOrcamento>& linhas) {
    // The cost each line carries: the product's, or the one typed for a free-form line.
    QVector<double> r;
    for (const TLinhaOrcamento& l : linhas) r << l.Precus;
    return r;
}

// Counts today's entries for the product by the server's date, so a caller can tell that it is
// already on the list before adding it again.
int ListaComprasHoje(int codPro, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select Count(*) From ListaCompras Where CodPro = ? And DataAd = Current_Date"), {codPro}, db)
        .toInt();
}

void IncluiListaCompras(int codPro, double qtd, const QString& usuario, QSqlDatabase db) {
    // Quantities below 1 are refused, and the negated test also stops a value that is not a
    // number: 0.5 fails, 1.5 passes. No duplicate is looked for, so a second call adds a second
    // row.
    if (!(qtd >= 1)) throw EOrvalis(QStringLiteral("Informe a quantidade!"));
    try {
        ExecutaSQL(QStringLiteral("Insert Into ListaCompras (CodLista, CodPro, Qtd, UsuarioAd, DataAd) "
                                  "Values (Next Value For Gen_ListaCompras, ?, ?, ?, Current_Date)"),
                   {codPro, qtd, usuario}, db);
    } catch (const EBancoDados& e) {
        Falha(e, QStringLiteral("incluir o produto na lista de compras"));
    }
}

}  // namespace orv::vendas
