#pragma once
// The sales terminal's working state: the seller, the seller's current quote (header, product
// lines, totals), and every read and write the terminal makes on the quote. The window shows this
// state and turns keys into calls; tests drive it without a window.
//
// One quote is held by one terminal at a time (ORCAMENTOS.TERMINALORC): a terminal that opens a
// quote held by another terminal, for another seller, sees it read-only and writes nothing. Every
// write of the header and of a line is conditional on the quote still being open and held here.
//
//   TTerminalVendas t(QStringLiteral("BALCAO-1"));
//   t.DefineVendedor(*LocalizaVendedor(3), false);   // loads or starts the seller's quote
//   t.DefineCliente(12);
//   t.AdicionaProduto(57, 1, 10.0);                  // creates the quote row with its first line
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "sales/OrdemServico.h"
#include "sales/RegrasVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::vendas {

// ---- Settings the terminal reads ------------------------------------------------------------------
struct TConfigTerminal {
    bool TemOS = false;            // CONFIG.TEMOS 'S': a new quote asks for its kind
    QString TemEntrSep;            // CONFIG.TEMENTRSEP: 'N' starts the delivery at "Cliente Retira"
    int DiasValOrc = 0;            // CONFIG.DIASVALORC: validity in days (0 = no limit)
    std::optional<int> ClientePadrao, FinalPadrao, CondPagPadrao;
    bool AssumirOrc = false;       // CONFIG.ASSUMIRORC
    int FormaPagTV = 0;            // CONFIG.FORMAPAGTV
    QString TravaVendaVista;       // CONFIG.TRAVAVENDAVISTA
    std::optional<int> DiasBloqCred;
    bool FixaVendedor = false;     // CONFIG.FIXAVENDEDOR
    static TConfigTerminal Le();   // from the loaded settings row
};

// ---- Sellers -------------------------------------------------------------------------------------
struct TVendedorTerminal {
    int Codigo = 0;
    QString Nome;                  // whole name
    bool TemSenha = false;         // HABILITASENHA 'S'
    bool AcessoExtrato = false;    // ACESSOEXTRVENDAS 'S'
    int OrcamentoCorrente = 0;
};
// Active sellers only.
std::optional<TVendedorTerminal> LocalizaVendedor(int codigo, QSqlDatabase db = zcnOrvalis());
QList<TVendedorTerminal> VendedoresPorNome(const QString& inicio, QSqlDatabase db = zcnOrvalis());

// ---- Customer choice -----------------------------------------------------------------------------
// The customer selection dialog belongs to the partner registries; until it is installed here the
// terminal asks for a customer code through whatever the window installs. Empty when cancelled.
using TSelecionaCliente = std::function<std::optional<int>()>;
void DefineSelecaoCliente(TSelecionaCliente selecao);
bool SelecaoClienteInstalada();
std::optional<int> SelecionaCliente();

// ---- Prices --------------------------------------------------------------------------------------
// The payment condition's rate as lines apply it: the surcharge wins (as a negative rate), else the
// discount, else 0.
double TaxaCondicao(double taxaAcre, double taxaDesc);
// A line's price after the condition's rate: precoInf × (1 − taxa/100).
double PrecoComTaxa(double precoInf, double taxa);

struct TLinhaOrcamento {
    int CodPro = 0;                // 0 or below: a free-form line
    QString CodProFabr, Descricao, DesFabr;
    double Qtd = 0;
    double PreVenda = 0;           // after the condition's rate
    double Desconto = 0;           // percent
    double PrecoInf = 0;           // before the condition's rate
    double PrecoLiquido() const;   // PreVenda less the line's discount
    double Total() const;          // PreVenda × Qtd rounded, less the discount, rounded
    // The product's flags and prices the item editor and the discount checks read.
    QString PermiteDesconto, TravaPreco;
    double DescontoMaximo = 0, PreVenda2 = 0, Precus = 0;
    int QtdMult = 0;
    double DescontoGeral = 0;      // the line's share of the general discount value (shown only)
    std::optional<int> CodAplic;   // the line's installer (service orders)
    QString NomeAplic;
    // The product's internal reference, place in the shop, promotion text (a line on promotion is
    // drawn in red) and purchase flag.
    QString ReferenciaInterna, Local, Promocao, GeraCompra;
};

// The product lines sorted by the column of the terminal's grid (0 "Código" to 13 "Aplicador"),
// amounts as numbers and texts as texts; lines that compare equal keep their order.
void OrdenaLinhas(QVector<TLinhaOrcamento>& linhas, int coluna);

// A service line as the totals see it: base price, quantity and discount percent.
struct TServicoTotal {
    double PrecoInf = 0;
    double Qtd = 0;
    double Desconto = 0;
    double Valor = 0;              // PrecoInf under the rate
};
struct TItemEditado;
struct TTotaisOrcamento;

// ---- The terminal --------------------------------------------------------------------------------
inline const QString kMsgOrcamentoFechado = QStringLiteral("Orçamento já foi fechado!");
inline const QString kMsgInformeVendedor = QStringLiteral("Informe o vendedor!");
inline const QString kMsgInformeCliente = QStringLiteral("Informe o cliente!");
inline const QString kMsgOrcamentoExpirado = QStringLiteral("Orçamento está com validade expirada e será atualizado!");
// Followed by the manufacturer's references of those products.
inline const QString kMsgItensSemPrecoVenda =
    QStringLiteral("Produtos sem preço de venda no cadastro mantêm o preço do orçamento:\r\n");
inline const QString kMsgFechadoOutroTerminal =
    QStringLiteral("O orçamento foi fechado em outro terminal de vendas!\r\nFeche o teminal de vendas.");
// A quote open in another terminal: who has it, and that this terminal only shows it.
QString MensagemOrcamentoEmUso(const QString& terminal);
// A quote taken over at another counter ("Assumir") while it was open here: by whom (`vendedor`
// empty: by this same seller) and where (`terminal` empty: not yet opened there).
QString MensagemOrcamentoAssumido(int codOrc, const QString& vendedor, const QString& terminal);
inline const QString kMsgSomenteLeitura =
    QStringLiteral("Orçamento aberto somente para consulta! Nenhuma alteração será gravada.");

struct TBairroFrete;

class TTerminalVendas {
public:
    explicit TTerminalVendas(const QString& terminal, QSqlDatabase db = zcnOrvalis());

    TConfigTerminal Config;
    const QString Terminal;        // this terminal's name in ORCAMENTOS.TERMINALORC

    // Seller
    TVendedorTerminal Vendedor;    // Codigo 0: none chosen
    bool VendedorComSenha = false;
    QString NomeVendedorCurto() const { return Vendedor.Nome.left(15); }

    // Current quote
    int OrcamentoAtual = 0;
    QChar TipoOrcamento = QLatin1Char('O');
    QDate Data;
    int CodCli = 0;                // 0: none
    QString NomeCli;
    bool ClienteComVendedor = false;
    bool ClienteBloqueadoMarca = false;
    std::optional<int> CodFinal, CodCondPag, Indicador;
    QString NomeFinal, NomeCondPag, NomeIndicador;
    double TaxaAcre = 0, TaxaDesc = 0;
    int MostrarPreco = 0;
    bool PermiteDescGeral = true;  // the chosen condition's PERMDESCGERAL
    double Frete = 0, DespAcessoria = 0, DescontoGeral = 0;
    QString Obs;
    QString TipoEntrega;           // "E", "C" or empty (unchosen)
    QVector<TLinhaOrcamento> Linhas;
    QVector<TServicoTotal> Servicos;
    int NumServicos = 0;
    bool CabecalhoAlterado = false;
    bool SomenteLeitura = false;
    QString TerminalDono;          // the other terminal holding the quote shown read-only
    QString NotaLiberacao;
    TDadosOS OS;                   // a service order's vehicle, reception data, service lines and history

    bool TemVendedor() const { return Vendedor.Codigo != 0; }
    double TotalProdutos() const;
    double ValorDesconto() const;
    double ValorLiquido() const;   // products and services less the general discount, plus freight and expenses
    double TaxaCondPag() const { return TaxaCondicao(TaxaAcre, TaxaDesc); }
    // The amount the instalment choice (F7) divides: the lines at their base prices, products and
    // services, less the general discount percentage.
    double ValorParcelas() const;
    // Before closing: a general discount on a quote holding an item that allows none is dropped,
    // with the warning; false then.
    bool ValidaDescontoGeral();

    // The seller confirmed in the seller selection: the seller's current quote is loaded, or a new
    // quote starts. A customer bound to his own seller leaves the terminal.
    // True when the seller's quote was loaded; false: the caller starts a new quote.
    bool DefineVendedor(const TVendedorTerminal& v, bool comSenha);
    // A new quote. `tipo`: the kind chosen ('O' or 'S'), empty to keep the previous quote's kind.
    // Saves a changed header first; the customer is CONFIG.CLIENTEPADRAO or the customer choice.
    // False (with "Informe o vendedor!") without a seller.
    bool NovoOrcamento(std::optional<QChar> tipo = std::nullopt);
    // Header fields. False with a message when the code is not found (the field is then emptied).
    // A customer is accepted unless inactive, bound to another seller while the shop fixes
    // customers to sellers, or refused by the line discounts; a new customer brings his payment
    // form and condition (SugereFormaPagamento).
    bool DefineCliente(int codigo);
    // Only an active payment form, and one of the customer's own when he has a list of them; none
    // before a customer ("Informe o cliente!").
    bool DefineFinalizadora(int codigo);
    // Only an active sales condition, and one the payment form offers when it names any; without a
    // payment form the condition is emptied, with no lookup.
    bool DefineCondPag(int codigo);
    // The referrer: any registered customer; 0 clears it.
    bool DefineIndicador(int codigo);
    // Payment form and condition for the customer: his own, else the open quote's, else the shop's.
    void SugereFormaPagamento(int codCli);
    int UltimoCliente = 0;          // the last customer accepted
    // The delivery kind chosen: anything but "Entregar" has no freight; "Entregar" takes the freight
    // of the customer's delivery district's region (unless the shop types freight, HABILITAFRETE 'N'),
    // and without one asks `escolheBairro` for a district; none chosen turns it to "Cliente Retira".
    void AplicaTipoEntrega(const std::function<std::optional<TBairroFrete>()>& escolheBairro);
    QString RegiaoEscolhida;        // the region of the district last picked in the list
    // Every line's discount within its limit for the customer (CONFIG.TIPODESCONTO); otherwise the
    // warning and false, which refuses him.
    bool DescontosDentroDoLimite(int codCli);
    void LimpaCabecalho();

    // Saves the header; nothing when the quote has no line, no valid customer, an unregistered form
    // or condition, an order, or is read-only. A failure throws EOrvalis with a Portuguese message.
    bool GravaCabecalho();
    // Loads the quote OrcamentoAtual (held here, or shown read-only when another terminal holds
    // it); an expired ordinary quote held here is re-priced first. `doVendedor`: the seller chose
    // himself and finds his own current quote again, taking it from another counter.
    void CarregaOrcamento(bool doVendedor = false);
    // Puts a chosen product into the quote at its current price under the condition's rate
    // (creating the quote row with its first line); an existing line of the product takes the new
    // quantity and price. The stock check runs first.
    bool AdicionaProduto(int codPro, double qtd);
    // The totals of the quote as shown (TotaisVenda.h), and the line edits (EditaItem.h): the
    // item editor's confirmation and the deletion of a line, each in one transaction with the
    // service order's stock and the audit.
    TTotaisOrcamento Totais() const;
    bool GravaItem(const TItemEditado& item);
    bool ExcluiLinha(int codPro, const QString& usuario);
    // Re-prices the lines for the chosen condition's rate, stored at once.
    void AplicaTaxaCondPag();
    // True when the current quote already has an order ("Orçamento já foi fechado!" shown).
    bool VerificaOrcamentoFechado();
    // True while the current quote still exists for the current seller (TrataExcecao's test).
    bool OrcamentoAindaExiste();
    // The current quote, still open, taken over by another seller: the message saying who has it.
    std::optional<QString> OrcamentoAssumido();
    // Locks the quote row while it is still open and held by this terminal; otherwise EOrvalis
    // saying why (closed, gone, or who holds it now: the terminal then shows it read-only).
    void ConfirmaPosse();
    // The seller's open ordinary quotes not held by another terminal; returns how many went.
    int ExcluiOrcamentosVendedor(const QString& usuario);
    // Leaves the quote: the hold of this terminal is cleared (window closing).
    void LiberaOrcamento();
    // The restore of a chosen quote: the quote held now is released, the chosen one becomes the
    // seller's current quote and this terminal takes its hold (when free, or the seller's own
    // found again: `doVendedor`), all in one transaction; the caller then loads it.
    void RestauraOrcamento(int codOrc, bool doVendedor);
    // Reads the quote's product and service lines again (after a service line was written elsewhere).
    void RecarregaLinhas() { LeLinhas(); }

    // The three checks of a sale.
    bool VerificaEstoque(int codPro, const QString& origem, double qtd);
    bool VerificaCredito();
    bool ClienteBloqueado();
    TCreditoCliente LeCreditoCliente(int codCli);

    // Asks a supervisor for a right of module 1 (the window installs the dialog); the authorising user.
    TAutorizador Autorizador;
    // The supervisor's time in the credit check's debts question (the window's 10-second timer).
    TRelogioLiberacao RelogioLiberacao;

    QSqlDatabase Banco() const { return m_db; }

private:
    void AplicaSelecaoCliente();
    void LeLinhas();
    QStringList Reprecifica();   // the references of the lines left at their quoted price
    bool CondicaoDeLista(int codigo);
    QSqlDatabase m_db;
};

// ---- Quote selection -----------------------------------------------------------------------------
struct TFiltroOrcamentos {
    std::optional<int> CodOrc, CodVen, CodCli;
    QDate DataIni, DataFin;        // null: no bound
    QString Placa;
    int Tipo = 0;                  // 0 TODOS, 1 ORÇAMENTO, 2 ORDEM SERVIÇO
    int ProdServ = 0;              // 0 both, 1 products only, 2 services only
    int StatusOS = -1;             // -1: any
    int Situacao = 0;              // 0 open, 1 closed, 2 all
};
struct TOrcamentoLista {
    int CodOrc = 0;
    QDate Data;
    QString Tipo, NomeCli, NomeVen, Placa, Obs, TerminalOrc;
    std::optional<int> CodPed;
    int CodVen = 0;
    bool HabilitaSenha = false, AcessoExtrato = false;
};
QVector<TOrcamentoLista> FiltraOrcamentos(const TFiltroOrcamentos& f, QSqlDatabase db = zcnOrvalis());

inline const QString kMsgOrcamentoEmOutroTerminal =
    QStringLiteral("Orçamento aberto em outro terminal de vendas! Feche-o lá antes.");
// Deletes one open quote with its lines, services and free-form texts, and writes the audit entry.
// Refused with a message when it was closed meanwhile, is a service order with products, is held by
// another terminal, or no longer exists.
void ExcluiOrcamento(int codOrc, const QString& terminal, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// The terminal's seller takes the open quote over: the former seller's current quote cleared, the
// quote's seller and its hold changed, the new seller's current quote set, in one transaction.
// Only while the quote is still held as the list showed it (`terminalVisto`, empty: free): a
// quote another terminal opened or let go meanwhile is refused with kMsgAssumirMudou. A hold by
// another terminal is released by a supervisor before this is called (the window asks).
inline const QString kMsgAssumirMudou =
    QStringLiteral("O orçamento %1 foi aberto ou liberado em outro terminal!\rFiltre novamente antes de assumi-lo.");
void AssumeOrcamento(int codOrc, int codVen, const QString& terminalVisto, QSqlDatabase db = zcnOrvalis());
// The restore: the quote becomes the seller's current one.
void RestauraOrcamento(int codOrc, int codVen, QSqlDatabase db = zcnOrvalis());

// ---- Payment condition choice --------------------------------------------------------------------
struct TCondicaoLista {
    int Codigo = 0;
    QString Descricao;
    double TaxaDesc = 0, TaxaAcre = 0;
    QVector<int> Dias;
};
// Active sales conditions, those of the payment form when it names any.
QVector<TCondicaoLista> CondicoesDaFinalizadora(std::optional<int> codFinal, QSqlDatabase db = zcnOrvalis());

// The payment split of an order (CONFIG.FORMAPAGTV): writes the FORMAPAG rows inside the caller's
// transaction.
void GravaFormaPagamento(int codPed, const QVector<TLinhaFormaPag>& linhas, QSqlDatabase db = zcnOrvalis());

// ---- Terminal extras ------------------------------------------------------------------------------

// A district of the delivery list with its region's freight.
struct TBairroFrete {
    QString Bairro, Regiao, Cidade;
    double Frete = 0;
};
QVector<TBairroFrete> BairrosFrete(QSqlDatabase db = zcnOrvalis());
// The freight of the region of the customer's delivery district; empty without a district.
std::optional<double> FreteEntregaCliente(int codCli, QSqlDatabase db = zcnOrvalis());
inline const QString kMsgClienteOutroVendedor = QStringLiteral("Cliente pertence a outro vendedor!");

// Products related to a product line (PRODREL), in the order read.
struct TSugestaoVenda {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, DescDescPro, DesFabr;
    double PreVenda = 0, Estoque = 0;
    QString PermiteDesc, TravaPreco, PermiteNeg;
};
QVector<TSugestaoVenda> SugestoesProduto(int codPro, QSqlDatabase db = zcnOrvalis());

// One row of "Lucratividade por produto"; the last row "TOTAIS" sums the lines (cost = quantity x
// unit cost there).
struct TLinhaLucratividade {
    QString CodPro, Descricao;
    double Qtd = 0, Custo = 0, DescItem = 0, DescGeral = 0, TotalItem = 0, Lucro = 0, LucroPerc = 0;
};
// Profit in percent of the cost; with no cost, in percent of the sale (0 when nothing was sold),
// so that a line without a cost never divides by zero.
double LucroPercentual(double total, double custo);
// `custos`: the unit cost of each line's product, in the order of `linhas`.
QVector<TLinhaLucratividade> Lucratividade(const QVector<TLinhaOrcamento>& linhas, const QVector<double>& custos,
                                          double descontoGeral);
QVector<double> CustosLinhas(const QVector<TLinhaOrcamento>& linhas);

// Shopping list: rows of the product added today (the server's date), and a new row keyed by the
// generator. A quantity below 1 is refused with "Informe a quantidade!".
int ListaComprasHoje(int codPro, QSqlDatabase db = zcnOrvalis());
void IncluiListaCompras(int codPro, double qtd, const QString& usuario, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
