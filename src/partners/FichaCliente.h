#pragma once
// The customer card: one customer's commercial and financial position, read only. Every figure
// is a function over the database so it can be checked on a seeded one; the card window only
// shows them and the prints place them on text pages.
//
// Orders, receivables and cheques belong to subsystems that complete their tables later. Each
// figure first asks whether the columns it reads exist; when they do not, it reads empty and the
// card tells the user in Portuguese which part is not available yet (no engine error).
//
//   auto f = CarregaFicha(codCli, QDate::currentDate());
//   if (f && f->ReceberDisponivel) ... f->CreditoUsado ...
#include "foundation/Conexao.h"
#include "partners/Vendedores.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv {

inline const QString kMsgPedidosIndisponiveis =
    QStringLiteral("Os pedidos de venda ainda não estão disponíveis nesta base de dados.");
inline const QString kMsgReceberIndisponivel =
    QStringLiteral("As contas a receber ainda não estão disponíveis nesta base de dados.");
inline const QString kMsgChequesIndisponiveis =
    QStringLiteral("O cadastro de cheques ainda não está disponível nesta base de dados.");

// Which of the later subsystems' tables the card can read in this database.
bool PedidosDisponiveis(QSqlDatabase db = zcnOrvalis());
bool ReceberDisponivel(QSqlDatabase db = zcnOrvalis());
bool ChequesDisponiveis(QSqlDatabase db = zcnOrvalis());

// The days of overdue instalments after which credit is cut: the customer's own when filled and
// not 0, else the setting. -1 never cuts, and neither does an empty setting. The one rule of the
// card, the sale's credit check (terminal and closed order) and the credit report.
int DiasBloqueioCredito(std::optional<int> diasCliente, std::optional<int> diasConfig);
// Whether `diasAtraso` days overdue cut the credit under that limit.
bool AtrasoBloqueia(int diasAtraso, int diasBloqueio);

// Overdue interest of an amount due on `vencimento`, at `jurosMensal` per cent a month compounded
// by days/30; 0 when not yet overdue.
double CalculaJuros(const QDate& vencimento, double valor, double jurosMensal, const QDate& hoje);

struct TFichaCliente {
    int Codigo = 0;
    QString Nome, NomeFantasia, Contato1, Contato2;
    QString Rua, Complemento, Bairro, Cidade, Telefone, Fax, IE, DocFiscal, Vendedor, Historico;
    QString NomePai, NomeMae, CPF, CNPJ;
    double Limite = 0;
    bool Credito = false;
    int DiasBloqueio = -1;

    bool PedidosDisponiveis = false;
    QString DataMaisAntiga, DataMaisRecente, DataMaiorCompra;   // "dd/mm/yyyy - hh:mm" / "dd/mm/yyyy"
    double ValorMaisAntiga = 0, ValorMaisRecente = 0, MaiorCompra = 0;

    bool ReceberDisponivel = false;
    int DiasAtraso = 0;
    double ValorAtrasado = 0;
    int MaiorAtraso = 0;
    double CreditoUsado = 0;
    double CreditoDisponivel = 0;
    bool Liberado = false;   // "LIBERADO" or "BLOQUEADO"
};
// Nullopt when the code is not a customer.
std::optional<TFichaCliente> CarregaFicha(int codCli, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// The customer's 12 months before the current one (row 0 = last month); their average is
// MediaDesempenho (Vendedores.h).
QList<TMesDesempenho> DesempenhoCliente(int codCli, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// Receivables page.
enum class TTipoConta { Receber, Recebidas, Inadimplentes };
struct TFiltroContas {
    bool Filtrado = false;   // false: the first showing (open, not inactive)
    TTipoConta Tipo = TTipoConta::Receber;
    QDate EmissaoDe, EmissaoAte, VencimentoDe, VencimentoAte, PagamentoDe, PagamentoAte;
};
struct TTituloFicha {
    QString Documento;
    QDate Emissao, Vencimento, Pagamento;
    double Valor = 0, Desconto = 0, Acrescimo = 0, ValorPago = 0;
    QString LocalPagamento, Finalizadora;
    int Atraso = 0;
    double Juros = 0;
};
QList<TTituloFicha> TitulosCliente(int codCli, const TFiltroContas& filtro, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
// Total (value + surcharge - discount) and the total with interest (interest of open rows only).
void TotaisTitulos(const QList<TTituloFicha>& t, double& total, double& totalComJuros);
// The customer's money on account: the absolute sum of its open negative instalments.
double CreditoEmConta(int codCli, QSqlDatabase db = zcnOrvalis());

// The two late lists.
struct TAtrasoFicha {
    QString Documento;
    QDate Vencimento, Pagamento;
    int Atraso = 0;
    double Valor = 0;
};
QList<TAtrasoFicha> DocumentosPagosComAtraso(int codCli, QSqlDatabase db = zcnOrvalis());
QList<TAtrasoFicha> DocumentosEmAtraso(int codCli, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// Last purchases from a reference date (all when null), newest first, cancelled ones included.
struct TCompraFicha {
    int CodPed = 0;
    QDate Data;
    QString Hora;
    double TotalItens = 0, TotalServ = 0, DescontoTr = 0;
    bool Cancelado = false;
    double TotalPed() const { return TotalItens + TotalServ - DescontoTr; }
};
QList<TCompraFicha> UltimasCompras(int codCli, const QDate& referencia, QSqlDatabase db = zcnOrvalis());

// Cheques page. Status "" (or "Todos") applies none.
struct TFiltroCheques {
    bool Filtrado = false;   // false: the first showing (returned cheques)
    QString Status;          // one letter
    QDate VencimentoDe, VencimentoAte, EntradaDe, EntradaAte, BaixaDe, BaixaAte;
};
struct TChequeFicha {
    QDate Vencimento, Entrada, Baixa;
    QString Banco, Agencia, Cheque, Status, Autorizacao;
    double Valor = 0;
};
QString NomeStatusCheque(const QString& letra);
// The letters of the status list after "Todos", in its order.
QString LetraStatusCheque(int item);
QList<TChequeFicha> ChequesCliente(int codCli, const TFiltroCheques& filtro, QSqlDatabase db = zcnOrvalis());

// The customer registry's data sheet: what its window shows (unsaved changes included).
struct TDadosCadastraisCliente {
    QString Codigo, Nome, NomeFantasia, Endereco, Numero, Complemento, Bairro, Cep, Cidade, UF, Telefone, Fax, CPF, CNPJ, IE, Pai, Mae;
};
void ImprimeDadosCadastraisCliente(TImpressoraTexto& rdp, const TDadosCadastraisCliente& d);

// Prints (pages on the text printer, opened and ended by the caller).
void ImprimeFichaCliente(TImpressoraTexto& rdp, const TFichaCliente& f);
struct TFaixasImpressao {
    QString De1, Ate1, De2, Ate2, De3, Ate3;   // the range fields as they stand
};
void ImprimeContasCliente(TImpressoraTexto& rdp, const TFichaCliente& f, TTipoConta tipo, const TFaixasImpressao& faixas,
                          const QList<TTituloFicha>& titulos);
void ImprimeChequesCliente(TImpressoraTexto& rdp, const TFichaCliente& f, const TFaixasImpressao& faixas,
                           const QList<TChequeFicha>& cheques);

}  // namespace orv
