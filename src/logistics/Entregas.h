#pragma once
// Delivery runs (ORDEMENTREGA) with their stops (ROTAS), and the phase steps of the sales orders
// they carry. A run is open ('A'), riding ('R') or closed ('F'); every change of a run or of its
// stops first takes the run's row by an update conditional on the status the list showed, so two
// dispatchers never both release, finish or restart one run, and no stop is added to or removed
// from a run that has left. Stop numbers are taken under that lock.
//
//   int run = orv::logistica::IncluiRota("MANHA");
//   auto p = orv::logistica::ParadaDoPedido(codPed);
//   orv::logistica::IncluiPVNaRota(run, {codPed, "AR", codFluxo}, p, usuario);
#include "logistics/FluxoPedido.h"
#include "partners/RegistroParceiro.h"

#include <QDateTime>

namespace orv::logistica {

inline const QString kMsgRotaSemItens = QStringLiteral("Não é possível agendar rota sem itens!");
inline const QString kMsgRotaComItens = QStringLiteral("Rota possui ítens e não pode ser excluída!");
inline const QString kMsgInformeEntregador = QStringLiteral("Informe o entregador!");
inline const QString kMsgPVIncorretoNaRota = QStringLiteral("Pedido incorreto não pode ser incluído na rota!\rInclua um PV substituto!");
inline const QString kMsgOrdemEmRota = QStringLiteral("Ordem de compra já incluída em uma rota!");
inline const QString kMsgRetiradoCliente = QStringLiteral("Pedido será retirado pelo cliente!");

// The six results of a stop (MOTNAOENTREGA), by code.
QString TextoResultado(int codMot);
std::optional<int> CodigoResultado(const QString& texto);

// A stop as the dialogs fill it.
struct TParada {
    int CodCli = 0, CodFor = 0, CodPed = 0, CodOrdem = 0;
    QString Nome, Endereco, Numero, Compl, Bairro, Cidade, UF, CEP, Telefone;
};
// "PV-12", "OC-7" or "AVULSO".
QString DocumentoParada(const TParada& p);
// A sales-order stop filled from the customer's registry; nullopt when the order is unknown.
std::optional<TParada> ParadaDoPedido(int codPed, QSqlDatabase db = zcnOrvalis());
// A customer stop filled from the registry; nullopt for an unknown code.
std::optional<TParada> ParadaDoCliente(int codCli, QSqlDatabase db = zcnOrvalis());
// The checks of the stop dialog of a sales order (name, address, number, district), Campo one of
// "Nome", "Endereco", "Numero", "Bairro".
std::optional<TFalhaParceiro> ValidaParadaPV(const TParada& p);

// A new open run with the next number (taken in its own transaction, the next one on a collision).
int IncluiRota(const QString& observacao, QSqlDatabase db = zcnOrvalis());
// Only an open run without stops.
void ExcluiRota(int codOrdemEntr, QSqlDatabase db = zcnOrvalis());
// A stop that carries no sales order (loose address or purchase order) on an open run; returns its number.
int IncluiParadaAvulsa(int codOrdemEntr, const TParada& p, QSqlDatabase db = zcnOrvalis());

// ---- Purchase orders fetched on a run ---------------------------------------------------------------
inline const QString kMsgOrdemNaoEncontrada = QStringLiteral("Ordem de compra não encontrada!");
// A supplier stop filled from the supplier's registry; nullopt for an unknown code.
std::optional<TParada> ParadaDoFornecedor(int codFor, QSqlDatabase db = zcnOrvalis());
// The stop of a purchase order (ORDEMCOMPRA 'S'): its supplier's stop carrying the order; nullopt
// when the number is no purchase order.
std::optional<TParada> ParadaDaOrdem(int codOrdem, QSqlDatabase db = zcnOrvalis());
// The checks of the purchase-order stop dialog, in order: name, address, number, district, city.
std::optional<TFalhaParceiro> ValidaParadaOC(const TParada& p);
struct TOrdemLivre {
    int Codigo = 0, CodFor = 0;
    QString Fornecedor, Comprador;
    QDateTime Data;
};
// Purchase orders on no stop of any run, newest first, narrowed by the typed number and the
// supplier when given.
QList<TOrdemLivre> OrdensCompraLivres(std::optional<int> numero, int codFor, QSqlDatabase db = zcnOrvalis());
// The purchase-order stop: checked, then saved like a loose stop; an order that is no purchase
// order, or that another stop took meanwhile, is refused.
int IncluiParadaOC(int codOrdemEntr, const TParada& p, QSqlDatabase db = zcnOrvalis());

struct TInclusaoPV {
    int CodRota = 0;
    TLinhasFluxo Linhas;
    bool TemApanha = false;  // an item is to be fetched from a supplier
};
// D1: the stop and the order 'AR' to 'IR'.
TInclusaoPV IncluiPVNaRota(int codOrdemEntr, const TFaseVista& pv, const TParada& p, const QString& usuario,
                           QSqlDatabase db = zcnOrvalis());
// D2 for a sales-order stop, then the stop deleted.
TLinhasFluxo ExcluiParada(int codOrdemEntr, int codRota, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// D3: the run released with the delivery man (typed code), every carried order 'IR' to 'EE'.
TLinhasFluxo IniciaEntrega(int codOrdemEntr, const QString& codEntregador, const QString& observacao, const QString& usuario,
                           QSqlDatabase db = zcnOrvalis());

struct TResultadoParada {
    int CodRota = 0;
    QString Documento;   // for the messages
    QString Resultado;   // one of the six texts
};
struct TFinalizacao {
    QString CodEntregador, KmSaida, KmChegada, Observacao;
    QList<TResultadoParada> Paradas;
};
// The dialog's checks in order; Campo is "Entregador", "KmSaida", "KmChegada", "Observacao" or
// "Paradas".
std::optional<TFalhaParceiro> ValidaFinalizacao(const TFinalizacao& f);
// D4: results of the stops, a closing row per carried order (and its second row for a wrong
// picking or a wrong order), the run closed.
TLinhasFluxo FinalizaEntrega(int codOrdemEntr, const TFinalizacao& f, const QString& usuario, const TConfigFluxo& c,
                             QSqlDatabase db = zcnOrvalis());
// D5: the run back to open, its orders back to 'IR'.
TLinhasFluxo ReiniciaRota(int codOrdemEntr, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// D6: an order waiting for a run sent back to picking (only when picking and delivery are both on).
TLinhasFluxo VoltaSeparacao(const TFaseVista& pv, const QString& usuario, const TConfigFluxo& c, QSqlDatabase db = zcnOrvalis());
// D7: handed to the customer.
TLinhasFluxo ClienteRetira(const TFaseVista& pv, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// D8: the wrong order's substitute recorded and put on the run, one transaction.
TInclusaoPV TrocaPV(const TFaseVista& errado, int codOrdemEntr, const TFaseVista& substituto, const TParada& p,
                    const QString& usuario, QSqlDatabase db = zcnOrvalis());

// ---- The lists of the deliveries window ----------------------------------------------------------
// Orders waiting for a run ('AR') and wrong ones without a substitute ('PI'), by customer name,
// with the customer's delivery district.
QList<TPedidoFluxo> PedidosParaEntrega(QSqlDatabase db = zcnOrvalis());
struct TRota {
    int Codigo = 0, CodEntr = 0;
    QString Status, Entregador, Observacao;
    QDateTime Emitida, Liberacao, Fechada;
    double KmSaida = 0, KmChegada = 0;
};
// Open and riding runs, and those closed today.
QList<TRota> RotasAtuais(QSqlDatabase db = zcnOrvalis());
// The filter of closed runs; a null date is open on that side, a code of 0 is not asked.
struct TFiltroRotas {
    QDate De, Ate;
    int CodEntr = 0, CodCli = 0, CodFor = 0, CodPed = 0;
};
// Closed runs issued in the period (the whole last day) with that delivery man, a stop for a sales
// order of that customer, a stop for a purchase order of that supplier, a stop carrying that order.
QList<TRota> RotasFinalizadas(const TFiltroRotas& f, QSqlDatabase db = zcnOrvalis());
// A customer's sales orders, or one by number, newest first, for the filter's order field.
struct TPedidoFiltro {
    int CodPed = 0;
    QDate Data;
    QTime Hora;
    double Valor = 0;   // products, expenses and freight
};
inline const QString kMsgInformeClienteOuPV = QStringLiteral("Inmforme o cliente ou número do PV!");
QList<TPedidoFiltro> PedidosDoFiltro(int codCli, int codPed, QSqlDatabase db = zcnOrvalis());
struct TParadaRota : TParada {
    int CodOrdemEntr = 0, CodRota = 0;
    int Status = -1;  // -1: no result yet
};
QList<TParadaRota> ParadasDasRotas(const QList<int>& rotas, QSqlDatabase db = zcnOrvalis());

// Finished orders of a day (the order's date), newest first: the pick-up list.
QList<TPedidoFluxo> PedidosRetirados(const QDate& dia, QSqlDatabase db = zcnOrvalis());
// The items of one order as the pick-up grid shows them (Total() is the item total).
QList<TItemFluxo> ItensDoPedido(int codPed, QSqlDatabase db = zcnOrvalis());

// ---- Delivery men ---------------------------------------------------------------------------------
struct TEntregador {
    int Codigo = 0;
    QString Nome, Endereco, Bairro, Cidade, UF, CEP, Telefone, Celular, Identidade, CPF;
    bool Ativo = true;
    QString Placa, CidadeMoto, UFMoto, Observacao;
};
inline const QString kMsgEntregadorEmUso =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nO entregador já possui movimentação!");
std::optional<TEntregador> CarregaEntregador(int codigo, QSqlDatabase db = zcnOrvalis());
// Checks of "Confirmar": code (outside 'I') and name.
std::optional<TFalhaParceiro> ValidaEntregador(QChar modo, const QString& codigo, const TEntregador& e);
// 'I' inserts with the next code (returned); 'A' updates the loaded code, refusing a row deleted
// meanwhile.
int GravaEntregador(QChar modo, const TEntregador& e, QSqlDatabase db = zcnOrvalis());
void ExcluiEntregador(int codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::logistica
