#pragma once
// The printed cheque list and the cost-unit ledger statement, laid out on the text printer.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <optional>

namespace orv::bancos {

// ---- Cheque report ------------------------------------------------------------------------------
struct TFiltroRelCheques {
    QDate VencIni, VencFim, EntrIni, EntrFim, BaixaIni, BaixaFim;
    std::optional<int> CodCli, CodFor;
    QString Emitente, Especie, Autorizacao, SemAutorizacao;
    std::optional<int> UCDeposito;  // the unit status changes record for a deposit or discount
    QString Status;                 // a letter; empty for "Todos"
    enum { Todos, ComAutorizacao, SemAutorizacao_ } Autorizacoes = Todos;
    enum TOrdem { Vencimento, Entrada, Emitente_, Cliente, Autorizacao_, Valor } Ordem = Vencimento;
};
// Opens the printer job and lays the report out; returns the number of cheques printed.
int MontaRelatorioCheques(TImpressoraTexto& rdp, const TFiltroRelCheques& f, QSqlDatabase db = zcnOrvalis());

// ---- Cost-unit ledger report --------------------------------------------------------------------
struct TFiltroRelLancUC {
    std::optional<int> CodUC;
    QDate DataIni, DataFim;  // DataFim invalid: no end
    std::optional<int> CodGrupo, CodConta;
    QString Tipo;            // "D", "C" or empty for both
    bool ListarLancamentos = true;
};
// "Data inicial deve ser informada!" / "Não existem lançamentos no período!" as EOrvalis; otherwise
// opens the printer job and lays the statement out.
void MontaRelatorioLancUC(TImpressoraTexto& rdp, const TFiltroRelLancUC& f, QSqlDatabase db = zcnOrvalis());
// The balance before the period: per unit, its last entry in ledger order (date, then number)
// dated before the first day, summed over the units the filter names.
double SaldoAnteriorRelatorio(std::optional<int> codUC, const QDate& dataIni, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::bancos
