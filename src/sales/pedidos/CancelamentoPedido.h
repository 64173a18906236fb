#pragma once
// Cancelling a whole sales order: every check, question, supervisor release, motive and credit
// dialog first; then one transaction that marks the order cancelled (only if it still is not),
// gives every stored product line back to stock, deletes the receivable, or for a received order
// deletes its unpaid instalments and writes the customer's credit of what was received, records
// the finishing phase and the audit line. The window's copy only names the order: quantities and
// money come from the rows as stored when the transaction takes the order.
//
//   TInteracaoCancelamento ui;           // the window's dialogs
//   ui.Autoriza = [] { return supervisor or nothing; };
//   if (CancelaPedido(pedido, ui) == TResultadoCancelamento::Cancelado) ... show "CANCELADO"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::vendas {

inline const QString kMsgErroCancelamento = QStringLiteral("Ocorreu um erro ao tentar cancelar o pedido!\r\n");
inline const QString kMsgJaCancelado = QStringLiteral("Verifique se o PV já estava cancelado!");
inline const QString kMsgMotivoCancelamento = QStringLiteral("O motivo do cancelamento deve ser informado!");

struct TLinhaCancelamento {
    int CodPro = 0;           // 0 or below: a free-form line
    QString CodProFabr;
    double Qtd = 0;
};

// The order as the window shows it: its lines serve the product-lock check before the
// transaction; what goes back to stock is read from the stored lines.
struct TPedidoCancelamento {
    int CodPed = 0;
    int CodCli = 0;           // the customer the receivable belongs to (as loaded)
    QVector<TLinhaCancelamento> Produtos;
};

// The observation and due date typed in the credit dialog.
struct TDadosCredito {
    QString Observacao;
    QDate Vencimento;
};

// The window's dialogs. Autoriza: the supervisor's release of "Cancelar PV" (PE4, module 42),
// his user or nothing. PedeMotivo: the motive as typed, nothing when cancelled. InformaObsCredito:
// the credit dialog for the document and the amount shown (what was received, which becomes the
// credit unless another workstation changes it meanwhile).
struct TInteracaoCancelamento {
    std::function<std::optional<QString>()> Autoriza;
    std::function<std::optional<QString>()> PedeMotivo;
    std::function<TDadosCredito(const QString& documento, double valor)> InformaObsCredito;
};

enum class TResultadoCancelamento {
    Cancelado,
    Recusado,     // a check or a question stopped it: nothing written
    Falhou,       // the transaction refused (the stored order changed meanwhile, a database
                  // refusal): nothing written, the window loads the order again
    Limpar,       // the open-cashier question was declined: the window empties itself
};

// Everything decided before the transaction.
struct TCancelamento {
    TPedidoCancelamento Pedido;
    QString Motivo;
    QString Supervisor;       // the audit line's user
    bool Recebido = false;    // as the user was asked: a stored state other than it refuses
                              // (kMsgRecebimentoAlterado); received: the paid instalments stay,
                              // and a credit of them may be written
    bool GeraCredito = false;
    TDadosCredito Credito;
};

// The whole cancellation with its messages (through the dialog layer). `falha` is for tests.
TResultadoCancelamento CancelaPedido(const TPedidoCancelamento& p, const TInteracaoCancelamento& ui,
                                     QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

// The transaction alone. Throws EOrvalis (kMsgJaCancelado when the order was cancelled meanwhile,
// kMsgRecebimentoAlterado when it was received, grouped or its receipt undone); nothing is
// written then. Returns the credit document, or empty.
QString GravaCancelamento(const TCancelamento& c, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

// The credit document the dialog shows before the transaction takes the real one (the same unless
// another workstation credits the customer meanwhile).
QString DocCreditoPrevisto(int codCli, QSqlDatabase db = zcnOrvalis());

// "Documento recebido em caixa não fechado! Confirma?": true when the user may go on.
bool ConfirmaCaixaAberto(int codCli, int codPed, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
