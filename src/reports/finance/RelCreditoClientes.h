#pragma once
// The customer reports of the finance desk: credit-limit changes (the last change and the
// history), active and inactive customers by their last valid order, customer credits used and
// not used, customers with and without credit (limit, used, available, blocked) and customers
// whose open instalments stay below the minimum billing.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::relatorios::clientes {

// ---- Credit-limit changes ------------------------------------------------------------------------

enum class TTipoLimite { UltimaAtualizacao = 0, Historico = 1 };
struct TFiltroLimite {
    QString CodCli{}, DataIni{}, DataFin{};
    TTipoLimite Tipo = TTipoLimite::UltimaAtualizacao;
};
inline const QString kMsgClienteInvalido = QStringLiteral("O cliente informado é inválido!");
inline const QString kMsgErroHistorico = QStringLiteral("Ocorreu um erro ao gerar o relatório!\r\n");
// Customers above their standard limit, by name then code.
TConsultaRelatorio ConsultaUltimaAtualizacao(const TFiltroLimite& f);
// The changes, by customer, date and time.
TConsultaRelatorio ConsultaHistoricoLimites(const TFiltroLimite& f);
void ConfiguraLimite(TImpressoraTexto& rdp);
void MontaLimite(TImpressoraTexto& rdp, const TFiltroLimite& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeLimite(const TFiltroLimite& f, QSqlDatabase db = zcnOrvalis());

// ---- Active and inactive customers ---------------------------------------------------------------

struct TFiltroAtividade {
    QString MesesInativo{}, MesesAtivo{};   // one of them filled; the active count wins
    QString CodFinal{}, CodAtivCli{}, CodVen{};
};
inline const QString kMsgNenhumParametro = QStringLiteral("Nenhum parâmetro informado!");
inline const QString kMsgMesesInvalido = QStringLiteral("Número de meses inválido!");
// Today at midnight moved back by whole calendar months, the day clipped to the month's end.
QDate LimiteAtividade(const QDate& hoje, int meses);
struct TClienteAtividade {
    int CodCli = 0;
    QString NomeCli, Tel1Cli;
    QDate MaiorData;   // null: never bought
};
// Active: the last valid order later than the limit. Inactive: before it or none. A customer whose
// last order is exactly on the limit is in neither; cancelled orders are no purchase.
TConsultaRelatorio ConsultaAtividade(const TFiltroAtividade& f, const QDate& hoje);
QVector<TClienteAtividade> ClientesAtividade(const TFiltroAtividade& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
// Refusal of the counts (empty when they pass): both empty, or one that is not a whole number.
QString ValidaAtividade(const TFiltroAtividade& f);
void ConfiguraAtividade(TImpressoraTexto& rdp);
void MontaAtividade(TImpressoraTexto& rdp, const TFiltroAtividade& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
bool ImprimeAtividade(const TFiltroAtividade& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// ---- Customer credits ----------------------------------------------------------------------------

enum class TCreditos { Utilizados = 0, NaoUtilizados = 1, Todos = 2 };
struct TFiltroCreditos {
    QString CodCli{}, CodAtivCli{}, DataIni{}, DataFin{}, DataUtIni{}, DataUtFin{}, Documento{}, Observacao{};
    TCreditos Creditos = TCreditos::Todos;
};
inline const QString kMsgNenhumCredito = QStringLiteral("Não foi encontrado nenhum crédito com os parâmetros informados!");
// A credit is used once it has a payment date or a group document; an empty mark is no group.
bool CreditoUtilizado(const QDate& dataPagto, const QString& docGrupo);
TConsultaRelatorio ConsultaCreditos(const TFiltroCreditos& f);
void ConfiguraCreditos(TImpressoraTexto& rdp);
// False (nothing placed) when no credit matches.
bool MontaCreditos(TImpressoraTexto& rdp, const TFiltroCreditos& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeCreditos(const TFiltroCreditos& f, QSqlDatabase db = zcnOrvalis());

// ---- Customers with and without credit -----------------------------------------------------------

enum class TListarCredito { ComLimite = 0, SemLimite = 1, ComDisponivel = 2, Ultrapassado = 3, Bloqueados = 4, Todos = 5 };
enum class TOrdemCredito { Nome = 0, Limite = 1, Usado = 2, Disponivel = 3 };
struct TFiltroComSemCred {
    QString CodCli{};
    TListarCredito Listar = TListarCredito::ComDisponivel;
    TOrdemCredito Ordem = TOrdemCredito::Nome;
};
inline const QStringList kOpcoesListar = {
    QStringLiteral("Clientes &com limite de crédito"),
    QStringLiteral("Clientes &sem limite de crédito"),
    QStringLiteral("Cli&entes com crédito disponível"),
    QStringLiteral("Clientes com li&mite de crédito ultrapassado "),
    QStringLiteral("Clientes &bloqueados(Em atraso/Limite excedido)"),
    QStringLiteral("&Todos"),
};
struct TClienteCredito {
    int CodCli = 0;
    QString NomeCli{};
    double LimiteCredito = 0, CredUsado = 0, Disponivel = 0;
    double Atrasado = 0;   // open instalments due before the customer's blocking cut-off
};
// Overdue by the counter's rule: the customer's own blocking days when filled and not 0, else the
// setting; an instalment is overdue when it fell due before today less those days. Without either
// number nothing is overdue.
std::optional<QDate> CorteBloqueio(const QDate& hoje, std::optional<int> diasCliente, std::optional<int> diasConfig);
bool CreditoBloqueado(const TClienteCredito& c);
// The listed customers in the chosen order; `hoje` is the server's date.
QVector<TClienteCredito> ClientesComSemCredito(const TFiltroComSemCred& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
void ConfiguraComSemCred(TImpressoraTexto& rdp, TListarCredito listar);
void MontaComSemCred(TImpressoraTexto& rdp, const TFiltroComSemCred& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
bool ImprimeComSemCred(const TFiltroComSemCred& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// ---- Customers below the minimum billing ---------------------------------------------------------

struct TFiltroCliFat {
    QString DataRef{};   // filled: only instalments due up to that day
};
inline const QString kMsgDataRefInvalida = QStringLiteral("Data de referência inválida!");
struct TClienteFaturamento {
    int CodCli = 0;
    QString NomeCli, Tel1Cli;
    double Faturado = 0;
};
// Open instalments (unpaid, active, not gathered into a group; a group document's own count) by
// customer, the highest total first; only those below the minimum.
QVector<TClienteFaturamento> ClientesAbaixoMinimo(const TFiltroCliFat& f, double minimo, QSqlDatabase db = zcnOrvalis());
// CONFIG.FATMINIMO, 0 when empty.
double FaturamentoMinimo(QSqlDatabase db = zcnOrvalis());
void ConfiguraCliFat(TImpressoraTexto& rdp);
void MontaCliFat(TImpressoraTexto& rdp, const TFiltroCliFat& f, double minimo, QSqlDatabase db = zcnOrvalis());
bool ImprimeCliFat(const TFiltroCliFat& f, QSqlDatabase db = zcnOrvalis());

// A page of 66 lines of these reports: its width, pitch and job title.
void PaginaTexto(TImpressoraTexto& rdp, int colunas, TFonteTamanho fonte, const QString& titulo);
// True when the text is empty or a valid "dd/mm/yyyy" date (the date edits' check).
bool DataValidaOuVazia(const QString& texto);
// True when the code is empty or names a row of the table (`coluna` its integer key): the check
// of "&Imprimir", so a row deleted by another workstation after it was chosen is refused.
bool CodigoExiste(const QString& tabela, const QString& coluna, const QString& codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::clientes
