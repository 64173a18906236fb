#pragma once
// Printing a sales order on the text printer: saving the delivery kind and the printed note, and
// the order layouts. Layouts read the order from the database and place it line by line.
//
//   TOpcoesPedido o;                   // the print window's fields
//   auto doc = MontaPedido(123, o);    // the pages, for the preview or the printer
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QString>
#include <memory>
#include <optional>

namespace orv::vendas {

// The print window's choices that the layouts read.
struct TOpcoesPedido {
    QString Observacao;             // printed note (PEDIDOS.OBSIMPRESSAO)
    QString TipoEntregaTexto;       // "Entregar", "Cliente Retira" or empty
    bool ReferenciaInterna = false; // "Código Impressão": the internal reference instead of the code
    int OrdemItens = 3;             // 0 manufacturer's reference, 1 description, 2 location, 3 as stored
    bool MostrarCodFabr = true;
    QString Cabecalho;              // CONFIG.CABECALHOPV
    bool AssinaturaCliente = true;  // CONFIG.IMPCLIENTEPV 0
    QString Msg1, Msg2;             // CONFIG.MSG1, CONFIG.MSG2
    QString TipoPV;                 // the layout code; null: CONFIG.TIPOPV
    static TOpcoesPedido DaConfiguracao();
};

// The delivery kind ('E', 'C' or empty) and printed note as stored: what the print window reads
// when it opens, the basis against which it writes what the user changed.
struct TEntregaObs {
    QString Tipo, Observacao;
};
TEntregaObs LeEntregaObs(int codPed, QSqlDatabase db = zcnOrvalis());

// The order's newest phase row (PEDIDOSFLUXO with the highest CODFLUXO); CodFluxo 0 without one.
struct TFaseVista {
    int CodFluxo = 0;
    QString Fase;
};
TFaseVista UltimaFasePedido(int codPed, QSqlDatabase db = zcnOrvalis());

inline const QString kMsgEntregaObsAlterada =
    QStringLiteral("O tipo de entrega ou a observação do pedido %1 foi alterado por outro usuário!\r\n"
                   "Confira os valores atuais e imprima novamente.");
inline const QString kMsgFaseAlterada =
    QStringLiteral("A fase do pedido %1 foi alterada por outro usuário!\r\nConfira a fase antes de alterar o tipo de entrega.");

// Writes, in a transaction of its own and while the order is not cancelled, only what the print
// window changed against `lido` (what it read): the delivery kind ('E', 'C' or null) when
// `tipoEntregaTexto` differs from it, the trimmed note when it differs from its note, each only
// while the stored value is still the one read (otherwise EOrvalis kMsgEntregaObsAlterada and
// nothing written). `entraNaEntrega` (the order window changed the kind to delivery with deliveries
// in use): an "AR" phase row, dated by the server, becomes the order's phase, only while the newest
// phase row is still the one checked (otherwise kMsgFaseAlterada). Returns the values as stored
// afterwards, which the print shows. A database error comes back as EOrvalis in Portuguese.
TEntregaObs GravaEntregaObs(int codPed, const TEntregaObs& lido, const QString& tipoEntregaTexto, const QString& observacao,
                            const std::optional<TFaseVista>& entraNaEntrega = std::nullopt, const QString& usuario = QString(),
                            QSqlDatabase db = zcnOrvalis());

// The layout "Folha inteira" (also every code without a layout of its own) laid into `rdp`, which
// is opened here with the order page and the caller's preview, printer and copies, and left open
// for the caller to close. Errors abandon the report and come back as EOrvalis
// "Erro ao gerar pedido!\r\n" + the reason.
void MontaFolhaInteira(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());

// "Meia folha" (also service orders), or "Duas vias": the same twice on one page of 68 lines.
void MontaMeiaFolha(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, bool duasVias,
                    QSqlDatabase db = zcnOrvalis());

// Prints (on `impressora`, chosen by the caller, with `vias` copies) or previews the order.
void ImprimePedido(int codPed, const TOpcoesPedido& o, bool visualizar, const QString& impressora, int vias,
                   QSqlDatabase db = zcnOrvalis());

// The printer configuration of orders: 33 lines of 96 columns at 12 characters per inch.
TConfigImpressao ConfigPedido();

// The pages of the order in the layout of CONFIG.TIPOPV, without preview or printer.
std::shared_ptr<TDocumentoTexto> MontaPedido(int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());

// "Folha inteira Modelo 2", "Meia folha sem fabricante" and "Oficina" (132 columns at 17 per inch).
void MontaFolhaInteira2(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());
void MontaMeiaFolhaSemFabr(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());
void MontaOficina(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());

// The order at the prices typed before the payment condition's rate, always as a preview; only
// for a condition with a discount rate (otherwise the warning below and nothing else).
inline const QString kMsgSemDifCondPag = QStringLiteral("Opção válida apenas para condição de pagto com desconto!");
bool CondicaoComDesconto(int codPed, QSqlDatabase db = zcnOrvalis());
void MontaSemDifCondPag(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());
void VisualizaSemDifCondPag(int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaPedidoSemDifCondPag(int codPed, const TOpcoesPedido& o, QSqlDatabase db = zcnOrvalis());

// After the closing: the message when the order was saved but could not be printed.
QString MensagemFalhaImpressao(int codPed, const QString& motivo);

}  // namespace orv::vendas
