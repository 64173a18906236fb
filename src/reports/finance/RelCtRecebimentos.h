#pragma once
// The receivables report: the statement every layout shares (its base SELECT, then the filters'
// condition lines in a fixed order, then its own grouping and order), the interest of overdue
// instalments, the fiscal-document test of a row, and the seven layouts (three analytic, three
// synthetic and the overdue instalments with interest) with the cheques to receive.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/finance/EstadoRelCtReceb.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace orv::relatorios::ctreceb {

enum class TLayoutCtReceb {
    VencimentoAnalitico,
    ClienteAnalitico,
    PagamentoAnalitico,
    VencimentoSintetico,
    ClienteSintetico,
    PagamentoSintetico,
    InadimplentesJuros,
};

// The layout the window's choices print: the interest kind whatever "Modo" and "Tipo" show.
TLayoutCtReceb LayoutEscolhido(const TEstadoRelCtReceb& e);

// A payment form's running total of one print. The cashier and the registry have records of
// their own under the same short name, so this one is named for the report.
struct TTotalFinalizadora {
    QString CodFinal;
    QString DesFinal;
    double Valor = 0;
};

// The payment forms of one print (element 0 "-1" "SEM FINALIZADORA", then the forms in the
// registry's order, only the card forms with the card box) and the customers that stand for the
// card operators.
struct TFinalizadorasRelatorio {
    QVector<TTotalFinalizadora> Totais;
    QList<int> ClientesCartao;
    void Soma(const QVariant& codFinal, double valor);
};
TFinalizadorasRelatorio CarregaFinalizadorasRelatorio(bool soCartao, QSqlDatabase db = zcnOrvalis());

// The statement of a layout with its bound values. EConversao for a typed value that is no
// number or date.
TConsultaRelatorio ConsultaCtReceb(TLayoutCtReceb layout, const TEstadoRelCtReceb& e, const QList<int>& clientesCartao);
// The derived table of the customers' balances under the same filters (same parameter names).
QString SqlTotalClientes(const TEstadoRelCtReceb& e, const QList<int>& codFinais);
// The cheques of the section, in due-date and customer order.
TConsultaRelatorio ConsultaCheques(const TEstadoRelCtReceb& e);

// Whole days from the due date to the reference date (0 when not overdue).
int DiasAtraso(const QDate& vencimento, const QDate& referencia);
// The value brought to the reference date at the monthly rate in percent, compounded daily:
// v x (1 + j/100)^(n/30), that is v plus CalculaJuros; rounded to cents, half up.
double ValorAtualizado(double valor, double jurosMensal, const QDate& vencimento, const QDate& referencia);

// Whether the sale behind a receivable had its fiscal document issued: the order the document
// names, or for a group document the replaced document of the lowest order number.
bool DocumentoFiscalEmitido(int codCli, const QString& documento, QSqlDatabase db = zcnOrvalis());

// The first check of "&Imprimir" that fails: its message, the control to focus and whether the
// message is a warning rather than an error. Empty when everything passes.
struct TRecusa {
    QString Mensagem;
    QString Controle;
    bool Aviso = false;
    bool Vazia() const { return Mensagem.isEmpty(); }
};
inline const QString kMsgDataRef = QStringLiteral("Para contas inadimplentes a data de referência deve ser informada!");
inline const QString kMsgPaginaInicial = QStringLiteral("Página inicial inválida!");
inline const QString kMsgLocalPag = QStringLiteral("Local de pagamento inválido!");
inline const QString kMsgCliente = QStringLiteral("Cliente não encontrado!");
inline const QString kMsgDiasAtraso = QStringLiteral("Faixa de inadimplência inválida! Informe dias inteiros.");
// Checks the typed values, then that the place of payment and the customer exist.
TRecusa ValidaCtReceb(const TEstadoRelCtReceb& e, QSqlDatabase db = zcnOrvalis());

void ConfiguraCtReceb(TImpressoraTexto& rdp);
// Places the chosen layout on an open job; `hoje` is the day of the print.
void MontaCtReceb(TImpressoraTexto& rdp, const TEstadoRelCtReceb& e, double jurosMensal, QSqlDatabase db = zcnOrvalis());
// Validation already passed: the statement composed, the job opened, the layout placed, the
// preview; false after a message.
bool ImprimeCtReceb(const TEstadoRelCtReceb& e, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::ctreceb
