#pragma once
// Delivery orders kept without the order flow (CONFIG.TEMENTRSEP 'N'): the run of one delivery man
// with his odometer readings, its stops (ROTAS) and the sales and purchase orders it carries
// (ITEMORDEMENTREGA). Every write is one transaction that takes the order's row on the status the
// window saw, so a stale window never edits an order that another workstation closed or deleted.
//
//   TDadosOrdem d{ProximaOrdem(), "3", "45230", "", "PORTAO AZUL"};
//   d.Codigo = GravaOrdem('I', d);              // may be the next free number
//   InsereRota(d.Codigo, TipoDestino::Cliente, parada);
//   FechaOrdem(d);
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "logistics/Entregas.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace orv::logistica {

inline const QString kMsgEntregaEmAberto = QStringLiteral("Existem entregas em aberto para esse entregador!");
inline const QString kMsgKmInvalido = QStringLiteral("Quilometragem inválida! Informe somente números inteiros.");
inline const QString kMsgOrdemAlterada =
    QStringLiteral("A ordem de entrega nº %1 foi excluída ou fechada em outra estação!\r\nCarregue-a novamente.");
inline const QString kMsgRotaJaInserida = QStringLiteral("A rota para esse cliente ja foi inserida na entrega!");
inline const QString kMsgPedidoJaInserido = QStringLiteral("Esse pedido já foi inserido nessa Ordem!");
inline const QString kMsgCompraJaInserida = QStringLiteral("Essa ordem de compra já foi inserida nessa Ordem!");

// ---- The order ------------------------------------------------------------------------------------
struct TOrdemEntrega {
    int Codigo = 0, CodEntr = 0;
    QString Entregador, Observacao, Status;
    std::optional<double> KmSaida, KmChegada;
    QDateTime Emitida, Liberacao, Fechada;
    bool Aberta() const { return Status.isEmpty() || Status == QLatin1String("A"); }
};
// What the window holds when it saves: typed texts, and the status it loaded ('A' for a new order).
struct TDadosOrdem {
    int Codigo = 0;
    QString CodEntr, KmSaida, KmChegada, Observacao;
    QString StatusVisto = QStringLiteral("A");
};

// Highest number plus one (1 when there is none).
int ProximaOrdem(QSqlDatabase db = zcnOrvalis());
std::optional<TOrdemEntrega> CarregaOrdem(int codigo, QSqlDatabase db = zcnOrvalis());
// True for a number not saved yet, or an order whose status is 'A' or empty.
bool OrdemAberta(int codigo, QSqlDatabase db = zcnOrvalis());
// Another order of the delivery man with status 'A'.
bool EntregadorComOrdemAberta(int codEntr, int codOrdem, QSqlDatabase db = zcnOrvalis());

// A typed reading: nullopt when empty; EOrvalis(kMsgKmInvalido) when it is not a whole number.
std::optional<double> LeKm(const QString& texto);

// The readings `ValidaOrdem` compares, read from the delivery man's earlier orders.
struct TLeiturasOrdem {
    bool TemRotas = false, TemEntregador = false;
    QString KmSaida, KmChegada;
    double ChegadaAnterior = 0;                 // his highest-numbered earlier order with an arrival
    std::optional<double> SaidaAnterior;        // ... and with a departure
};
TLeiturasOrdem LeiturasAnteriores(int codEntr, int codOrdem, QSqlDatabase db = zcnOrvalis());
// The checks of "Confirmar" in their order; every message goes to `mensagens` in the order shown,
// `pergunta` answers the departure question. False when the order must not be saved.
bool ValidaOrdem(const TLeiturasOrdem& l, const std::function<bool(const QString&)>& pergunta,
                 QList<TFalhaParceiro>& mensagens);
// The warning of leaving "Km Chegada" (both typed, departure not below the arrival); empty otherwise.
QString AvisoSaidaKmChegada(const QString& kmSaida, const QString& kmChegada);

// The first order of the day's questions for a delivery man (F6 on a new order or one without stops).
struct TPrimeiraDoDia {
    bool Primeira = false;
    int AnteriorSemChegada = 0;   // his latest order of an earlier day without an arrival reading
};
TPrimeiraDoDia PrimeiraDoDia(int codEntr, int codOrdem, QSqlDatabase db = zcnOrvalis());

// 'I' inserts (the shown number, or the next free one when another workstation took it: returned);
// 'A' rewrites the header while the order still has the status seen; 'E' deletes the order with
// its stops and carried orders. `editaFechada` lets 'A' change a closed order (module 112).
int GravaOrdem(QChar modo, const TDadosOrdem& d, bool editaFechada = false, QSqlDatabase db = zcnOrvalis());
// The release time stamped on an open order without one; returns it.
QDateTime LiberaOrdem(int codigo, QSqlDatabase db = zcnOrvalis());
// The closing checks in their order on the window's data (delivery man, a stop, release time);
// nullopt when the order may be closed.
std::optional<TFalhaParceiro> VerificaFechamento(const QString& codEntr, bool temRotas, const QString& horaLiberacao);
// Saves the header and closes the order in one transaction, on the stored stops and release time.
void FechaOrdem(const TDadosOrdem& d, QSqlDatabase db = zcnOrvalis());

// ---- Stops and carried orders ---------------------------------------------------------------------
enum class TTipoDestino { Cliente, Fornecedor, NaoCadastrado };
struct TParadaOrdem {
    int CodRota = 0, CodCli = 0, CodFor = 0;
    QString Nome, Endereco;
    std::optional<double> Km;
};
QList<TParadaOrdem> ParadasDaOrdem(int codigo, QSqlDatabase db = zcnOrvalis());
struct TItemOrdem {
    int CodItem = 0, CodCli = 0, CodFor = 0, CodPed = 0, CodOrdem = 0;
    QString Nome;
    double Valor = 0;
};
QList<TItemOrdem> ItensDaOrdem(int codigo, QSqlDatabase db = zcnOrvalis());

// The supplier stop of a purchase document of any kind; nullopt when the number is unknown.
std::optional<TParada> ParadaDaCompra(int codOrdem, QSqlDatabase db = zcnOrvalis());
// The checks of the stops dialog before anything is written (steps 1 to 3).
std::optional<TFalhaParceiro> ValidaDestino(TTipoDestino tipo, const TParada& p);
// Sales order: net of its lines (line and order discounts) plus freight and expenses, when it is
// the typed customer's (0 otherwise). Purchase order: the sum of quantity times cost.
double ValorPedidoVenda(int codPed, int codCli, QSqlDatabase db = zcnOrvalis());
double ValorPedidoCompra(int codOrdem, QSqlDatabase db = zcnOrvalis());
struct TInclusaoRota {
    int CodRota = 0;        // the stop added or found
    bool RotaNova = false;
    int CodItem = 0;        // 0 when no carried order was added
    double Valor = 0;
};
// The stop (unless one of the same name and customer or supplier exists) and its carried order, in
// one transaction on the open order.
TInclusaoRota InsereRota(int codigo, TTipoDestino tipo, const TParada& p, QSqlDatabase db = zcnOrvalis());
void ExcluiItemOrdem(int codigo, int codItem, QSqlDatabase db = zcnOrvalis());
void ExcluiParadaOrdem(int codigo, int codRota, QSqlDatabase db = zcnOrvalis());

// The readings per stop typed in the kilometre dialog: an empty one clears the stored reading.
void InsereKm(int codigo, const QList<std::pair<int, QString>>& leituras, bool editaFechada = false,
              QSqlDatabase db = zcnOrvalis());
// The dialog's warning on leaving the grid (rows counted from 1); empty when every reading fits.
QString AvisoKmParadas(const QStringList& leituras, const QString& kmSaida, const QString& kmChegada);

// F2 / F3: the delivery order that carries that sales or purchase order.
std::optional<int> OrdemDoPedido(int codPed, QSqlDatabase db = zcnOrvalis());
std::optional<int> OrdemDaCompra(int codOrdem, QSqlDatabase db = zcnOrvalis());

// ---- Look-ups and the search ----------------------------------------------------------------------
// The delivery men by name (the active ones unless `inativos`): code and name.
QList<std::pair<int, QString>> ListaEntregadores(bool inativos, QSqlDatabase db = zcnOrvalis());

struct TFiltroPesquisaEntrega {
    QDate De, Ate;
    int CodEntr = 0, CodCli = 0, CodFor = 0;
    QString OutroNome, Endereco, Observacao;
};
struct TLinhaPesquisaEntrega {
    int Codigo = 0;
    QDateTime Emitida;
    QString Entregador, Nome, Endereco, Status, Observacao;
};
// One row per stop, newest order first, of the first `limite` orders that match (0: all).
QList<TLinhaPesquisaEntrega> PesquisaEntregas(const TFiltroPesquisaEntrega& f, int limite = 0,
                                              QSqlDatabase db = zcnOrvalis());

}  // namespace orv::logistica
