#pragma once
// The after-sale flow of a sales order: picking queue, picking, conference, and the phase rows
// that record each step (PEDIDOS.FASE and CODFLUXO point at the newest PEDIDOSFLUXO row).
//
// Every step is one transaction that first takes the order row by an update conditional on the
// phase and history row the caller's list showed (and the order not cancelled). When another
// workstation moved the order meanwhile nothing is written, the order is resynchronised from its
// history and EFaseAlterada carries the warning to show; the caller refreshes its lists.
//
//   auto cfg = orv::logistica::LeConfigFluxo();
//   orv::logistica::IniciaSeparacao({codPed, "AS", codFluxo}, usuario);
#include "foundation/Conexao.h"
#include "foundation/Erros.h"

#include <QDate>
#include <QList>
#include <QTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv::logistica {

inline const QString kMsgErroStatusSep = QStringLiteral("Erro ao alterar o status da separação do PV!");
inline const QString kMsgJaEmSeparacao = QStringLiteral("PV já está em separação!");
inline const QString kMsgSepFinalizada = QStringLiteral("Separação já está finalizada!");
inline const QString kMsgJaEmConferencia = QStringLiteral("Separação já está em conferência!");
inline const QString kMsgItensNaoSeparados = QStringLiteral("Não é possível finalizar separação! Existem itens não separados!");
inline const QString kMsgMarqueItens = QStringLiteral("Marque os ítens para finalização!");
inline const QString kMsgPedidoCancelado = QStringLiteral("PV foi cancelado em outra estação!");

// The order moved on at another workstation: nothing was written, the lists must be reloaded.
class EFaseAlterada : public EOrvalis {
public:
    using EOrvalis::EOrvalis;
};

// The five settings of the flow, one letter each.
struct TConfigFluxo {
    QString TemEntrSep = QStringLiteral("N");
    QString SenhaSep = QStringLiteral("S");
    QString CodBarraSep = QStringLiteral("N");
    QString ConfereSep = QStringLiteral("N");
    QString ClienteRetEntr = QStringLiteral("N");
    bool TemSeparacao() const { return TemEntrSep == QLatin1String("S") || TemEntrSep == QLatin1String("A"); }
    bool TemEntrega() const { return TemEntrSep == QLatin1String("E") || TemEntrSep == QLatin1String("A"); }
};
TConfigFluxo LeConfigFluxo(QSqlDatabase db = zcnOrvalis());

// The phase that follows a complete picking, a partial picking completed later, a conference.
QString FaseAposSeparacao(const TConfigFluxo& c, const QString& tipoEntrega);
QString FaseAposParcial(const TConfigFluxo& c);
QString FaseAposConferencia(const TConfigFluxo& c, const QString& tipoEntrega);

enum class TTransicao { P1, P2, P3, P4, P5, P6, P7 };
// The warning of a picking step whose order's newest history row has `faseUltima`; empty when
// that phase does not block the step.
QString AvisoBloqueio(TTransicao t, const QString& faseUltima);

// The order as a list showed it.
struct TFaseVista {
    int CodPed = 0;
    QString Fase;
    int CodFluxo = 0;
};

// A history row as written.
struct TLinhaFluxo {
    int CodFluxo = 0;
    int CodPed = 0;
    QString Fase;
    QString Usuario;
    QString Finalizacao;
    int CodMot = 0;
};
using TLinhasFluxo = QList<TLinhaFluxo>;

// The order's newest history row: latest date and time, the higher key among equal ones.
std::optional<TLinhaFluxo> UltimaLinhaFluxo(int codPed, QSqlDatabase db = zcnOrvalis());
// Sets the order's phase and key from its history row of the highest key, one statement. A
// restarted partial picking ('SN') puts the order in the queue ('AS'), where the lists find it.
void SincronizaFasePedido(int codPed, QSqlDatabase db = zcnOrvalis());

// P1: 'AS' to 'ES'.
TLinhasFluxo IniciaSeparacao(const TFaseVista& v, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// P2: 'ES' to 'SC' with the reason.
TLinhasFluxo CancelaSeparacao(const TFaseVista& v, int codMot, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// P3: the ticked products marked picked; 'SP' when some product of the order (as stored) was not
// ticked, otherwise the phase after a complete picking.
TLinhasFluxo FinalizaSeparacao(const TFaseVista& v, const QList<int>& produtosMarcados, const QString& usuario,
                               const TConfigFluxo& c, QSqlDatabase db = zcnOrvalis());
// P4: 'SF' and the phase after a partial picking; refused with kMsgItensNaoSeparados while an item
// of the order, as stored, is unsettled.
TLinhasFluxo FinalizaSeparacaoParcial(const TFaseVista& v, const QString& usuario, const TConfigFluxo& c,
                                      QSqlDatabase db = zcnOrvalis());
// P5: an 'SN' row, the order back to 'AS' and every item's mark cleared (supplier and note kept).
TLinhasFluxo ReiniciaSeparacaoParcial(const TFaseVista& v, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// P6: the phase after a conference, "Conferente: " and the checker.
TLinhasFluxo ConfereSeparacao(const TFaseVista& v, const QString& conferente, const TConfigFluxo& c,
                              QSqlDatabase db = zcnOrvalis());
// P7: 'SI' then 'AS'.
TLinhasFluxo SeparacaoIncorretaConferencia(const TFaseVista& v, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// One item of a partly picked order: 'A' to fetch from a supplier (code or note required), 'S'
// picked, empty to clear. Acts only while the order is still 'SP' under the row the list showed;
// otherwise EFaseAlterada.
void MarcaItemSeparacao(const TFaseVista& v, int codPro, const QString& separado, const QString& codFornecedor,
                        const QString& obs, QSqlDatabase db = zcnOrvalis());

// The finishing dialog's barcode check: a scan finds the first item with exactly that barcode and
// adds one to its picked quantity, ticking it when the quantity is reached.
struct TItemLeitura {
    int CodPro = 0;
    QString CodBarras;
    double Qtd = 0;
    double QtdSep = 0;
    bool Marcado = false;
};
inline const QString kMsgProdutoNaoEncontradoPV = QStringLiteral("Produto não encontrado nesse PV!");
inline const QString kMsgProdutoJaSeparado = QStringLiteral("Produto já foi separado!");
inline const QString kMsgQtdFracionada = QStringLiteral("Quantidade do produto não é inteira! Marque o item manualmente.");
// Empty when the scan counted, otherwise the message to show.
QString LeCodigoBarras(QList<TItemLeitura>& itens, const QString& codigo);

// Reasons for cancelling a picking: text in upper case; a reason in use stays.
int IncluiMotivoNaoSep(const QString& texto, QSqlDatabase db = zcnOrvalis());
void AlteraMotivoNaoSep(int codMot, const QString& texto, QSqlDatabase db = zcnOrvalis());
void ExcluiMotivoNaoSep(int codMot, QSqlDatabase db = zcnOrvalis());

// ---- The lists of the picking and delivery windows ---------------------------------------------
// An order in the flow with its current history row.
struct TPedidoFluxo {
    int CodPed = 0, CodFluxo = 0, CodCli = 0, PvSub = 0;
    QString Fase, Usuario, TipoEntrega, NomeCli, Bairro;
    QDate Data;
    QTime Hora;
    double TotalPed = 0;
};
struct TItemFluxo {
    int CodPed = 0, CodPro = 0, CodForApanha = 0;
    QString CodProFabr, CodBarras, Descricao, Fabricante, Separado, ObsApanha, NomeForApanha;
    double Qtd = 0, PreVenda = 0, Desconto = 0;
    double Total() const { return Qtd * PreVenda * (1 - Desconto / 100); }
};
// Orders in 'AS', 'ES', 'EC' or 'SP', not cancelled, by number; and their items.
QList<TPedidoFluxo> PedidosEmSeparacao(QSqlDatabase db = zcnOrvalis());
QList<TItemFluxo> ItensEmSeparacao(QSqlDatabase db = zcnOrvalis());

// ---- used by the delivery steps --------------------------------------------------------------------
namespace detalhe {
// Inserts a history row dated by the server; returns its key.
TLinhaFluxo InsereLinha(int codPed, const QString& fase, const QString& usuario, const QString& finalizacao = QString(),
                        int codMot = 0, QSqlDatabase db = zcnOrvalis());
// The order row taken by an update conditional on the phase (and history key when not 0); false
// when no row matched.
bool TravaPedido(int codPed, const QString& fase, int codFluxo, QSqlDatabase db);
void FaseDoPedido(const TLinhaFluxo& l, QSqlDatabase db);
// The columns every order list selects first, in this order.
inline const QString kColunasPedidoFluxo = QStringLiteral(
    "p.CodPed, p.CodFluxo, p.Fase, p.CodCli, f.Data, f.Hora, f.Usuario, p.TotalPed, p.TipoEntrega, c.NomeCli");
QList<TPedidoFluxo> LePedidosFluxo(const QString& sql, QSqlDatabase db, bool comBairro);
}  // namespace detalhe

}  // namespace orv::logistica
