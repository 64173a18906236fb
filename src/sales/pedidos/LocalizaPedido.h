#pragma once
// "Localizar Pedido de Venda": orders found by customer, seller, period and observation, read a
// screen at a time, newest (or oldest) number first, with their products and services totals.
#include "foundation/Conexao.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

namespace orv::vendas {

struct TFiltroLocalizaPV {
    std::optional<int> CodCli, CodVen;
    QDate DataIni, DataFin;   // null: not restricted
    QString Observacao;       // contained in the order's observation
    bool Decrescente = true;  // "ORDEM DECRESCENTE"
    bool Cancelados = false;  // "Mostrar cancelados": cancelled orders and cancelled services count
    bool Vazio() const {
        return !CodCli && !CodVen && DataIni.isNull() && DataFin.isNull() && Observacao.trimmed().isEmpty();
    }
};

struct TPedidoLocalizado {
    int CodPed = 0;
    QDate Data;
    QTime Hora;
    QString NomeCliente;
    double TotalProd = 0, TotalServ = 0, Total = 0;
    QString Cancelado;  // "SIM" or "NAO"
    QString Observacao;
};

// Rows primeiro .. primeiro + quantidade - 1 (0-based) of the search, in its order.
QVector<TPedidoLocalizado> LocalizaPedidos(const TFiltroLocalizaPV& f, int primeiro, int quantidade,
                                           QSqlDatabase db = zcnOrvalis());

// Sum of the totals of every order the search finds (the label shown for a seller).
double TotalLocalizado(const TFiltroLocalizaPV& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
