#pragma once
// The order window's run-time prompts for the cancellation and the returns: the motive of a
// cancellation and the customer credit's observation and due date. Both are asked before any
// transaction opens.
#include "sales/pedidos/CancelamentoPedido.h"

#include <QString>
#include <optional>

class QWidget;

// "Informe o motivo para cancelamento do PV": the motive as typed; nothing when cancelled.
std::optional<QString> PedeMotivoCancelamento(QWidget* pai);

// "Lançamento de crédito ": the credit document shown with its amount when the caller knows it,
// the observation (prefilled with "CRÉDITO REF. DEVOLUÇÃO PV " and the order) and the due date
// (today plus the saved term; today without one).
// "&OK" and closing the dialog both go on with what is in the fields.
orv::vendas::TDadosCredito InformaObsCredito(QWidget* pai, const QString& documento, int codPed,
                                             std::optional<double> valor = std::nullopt);
