#pragma once
// Closing the seller's current quote into a sales order: the checks and questions first, then one
// transaction that writes the order, its lines, the stock, the receivable and the first phase.
//
//   TResultadoFechamento r = FechaPedido(terminal);   // the terminal's F8
//   if (r.CodPed) ... print the order, start a new quote
//
// Nothing waits for a person inside the transaction: every question, every supervisor release and
// the payment split come before it. The transaction itself is run again from its start (at most
// three times) when another workstation changed the same rows meanwhile; a rerun asks nothing and
// writes each audit line once, since the rolled-back attempt left none.
#include "foundation/Conexao.h"
#include "foundation/Erros.h"
#include "sales/RegrasVenda.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::vendas {

class TTerminalVendas;

inline const QString kMsgErroFechamento =
    QStringLiteral("Erro no fechamento do pedido!\r\nComunique o administrador sobre o erro!\r\n");
// Another workstation kept the same products or quote busy through every attempt: nothing is
// written and the seller presses F8 again; no administrator has anything to mend.
inline const QString kMsgFechamentoConcorrente = QStringLiteral(
    "Não foi possível fechar o pedido!\r\nOutra estação alterou os mesmos produtos ao mesmo tempo. Nada foi gravado; "
    "tente novamente.");
inline const QString kMsgOrcamentoJaFechado = QStringLiteral("Erro! Orçamento já fechado!");
inline const QString kMsgDesejaFechar = QStringLiteral("Deseja fechar pedido?");
inline const QString kMsgSemItens = QStringLiteral("Não é possível fechar pedidos ou serviços sem itens!");
inline const QString kMsgClienteObrigatorio = QStringLiteral("Cliente deve ser informado!");
inline const QString kMsgFinalizadoraObrigatoria = QStringLiteral("Finalizadora deve ser informada!");
inline const QString kMsgFinalizadoraInvalida = QStringLiteral("Finalizadora inválida!");
inline const QString kMsgCondPagObrigatoria = QStringLiteral("Condição de pagamento deve ser informada!");
inline const QString kMsgCondPagInvalida = QStringLiteral("Condição de pagamento inválida!");
inline const QString kMsgVeiculoObrigatorio =
    QStringLiteral("Você não informou um veículo para o serviço ou placa não cadastrada!");
inline const QString kMsgKmObrigatorio = QStringLiteral("Informe a quilometragem do veículo!");
inline const QString kMsgIndicadorObrigatorio = QStringLiteral("Indicador deve ser informado!");
inline const QString kMsgTipoEntregaObrigatorio = QStringLiteral("Tipo de entrega deve ser informada!");
inline const QString kMsgSaidaVeiculo = QStringLiteral(
    "Data e/ou hora de saída do veículo não foram informados!\rDeseja informar data e/ou hora atual?");

// A refusal met inside the transaction that leaves the quote as it was: the quote closed elsewhere
// (JaFechado), a product short of stock or locked for editing, a product gone.
class EFechamentoRecusado : public EOrvalis {
public:
    explicit EFechamentoRecusado(const QString& mensagem, bool jaFechado = false)
        : EOrvalis(mensagem), JaFechado(jaFechado) {}
    bool JaFechado;
};

// One product line of the order, in the terminal's grid order.
struct TLinhaFechamento {
    int CodPro = 0;              // 0 or below: a free-form line
    QString CodProFabr;
    double Qtd = 0;
    double PreVenda = 0;         // unit price after the condition's rate
    double Desconto = 0;         // percent
    double PrecoInf = 0;         // before the condition's rate
    QString Promocao, GeraCompra;
    bool Liberada = false;       // a supervisor released this line's negative stock at the checks
};

// Everything the transaction writes, taken from the terminal after the checks.
struct TPedidoFechamento {
    int CodOrc = 0;
    QChar Tipo = QLatin1Char('O');  // 'S': a service order, whose parts left the stock already
    int CodVen = 0, CodCli = 0, CodFinal = 0, CodCondPag = 0;
    double DescontoGeral = 0, Frete = 0, Despesas = 0;
    QString Obs;
    std::optional<int> Indicador;
    QString TipoEntrega;            // "E" or "C"
    QDate DataOrc;
    std::optional<int> CodVeiculo, Km, Prisma;
    QString HoraEntrada, HoraSaida, ObsOS;
    QDate DataSaida;
    QVector<TLinhaFechamento> Linhas;
    double ValorOrcamento = 0, ValorDesconto = 0, ValorLiquido = 0;
    double TotalProdutos = 0, TotalServicos = 0, DescontoItens = 0;
    QString NotaLiberacao;          // a supervisor's credit release, audited with the order number
    QVector<TLinhaFormaPag> Divisao;  // the payment split typed before the transaction
};

struct TConfigFechamento {
    int FormaPagTV = 0;          // 1 no split, 2 the typed split, else one row of the payment form
    bool BaixaCrVista = false;   // an instalment due at once is written paid
    QString TemEntrSep;          // 'N' no phases; 'S'/'A' first phase "AS"; else "AR"
    QString ClienteRetEntr;      // with TemEntrSep 'E': 'N' a pick-up gets no phase
    bool ObrigaIndicador = false;
    int NViasPV = 1;
    static TConfigFechamento Le();
};

// Called after each step of the transaction with the step's table name; tests make a statement
// fail there to prove that nothing of the order remains.
using TPontoFalha = std::function<void(const QString& etapa)>;

inline constexpr int kTentativasFechamento = 3;

// The transaction: writes the order and returns its number. Throws EFechamentoRecusado for a
// refusal that leaves the quote open (or closed elsewhere), EOrvalis with kMsgErroFechamento and
// the reason for any other failure; nothing is written in either case.
int GravaPedido(const TPedidoFechamento& p, const TConfigFechamento& cfg, QSqlDatabase db = zcnOrvalis(),
                const TPontoFalha& falha = {});

// The payment split of CONFIG.FORMAPAGTV 2, asked before the transaction: the typed lines, or
// nothing when the seller cancelled. The window installs it; without one the order's payment form
// takes the whole net value.
using TPedeDivisao = std::function<std::optional<QVector<TLinhaFormaPag>>(int codFinal, double valorLiquido)>;
void DefineDivisaoPagamento(TPedeDivisao f);

// Where the window puts the focus after a check refused (the control's object name), if anywhere.
struct TResultadoFechamento {
    int CodPed = 0;              // the new order; 0 when nothing was closed
    bool JaFechado = false;      // the quote had been closed elsewhere: the terminal starts a new one
    QString Foco;                // control to focus after a refused check
    bool PaginaServicos = false; // the check concerns the services page
};

// The whole closing of the terminal's current quote: the checks in order (with their messages and
// questions), the split, the transaction; the terminal forgets its quote when an order was made.
// Messages go through the dialog layer; nothing throws to the caller except a product lock, which
// is raised for the terminal's error handler as an EOrvalis.
TResultadoFechamento FechaPedido(TTerminalVendas& t, const TPontoFalha& falha = {});

// The order's total service value of a quote's service rows (quantity × value less the line's discount).
double TotalServicosOrcamento(int codOrc, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
