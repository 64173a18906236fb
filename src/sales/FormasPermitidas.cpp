/*
 * Decides which payment forms a customer may use and which payment conditions go with a form. Two
 * builders produce the SQL conditions, the two lookups apply them to a single code, and the
 * validation runs customer, form and condition in that order, stopping at the first refusal. A
 * pair already stored on a loaded document is held to a looser test than a newly chosen one.
 */
#include "sales/FormasPermitidas.h"

#include "foundation/LeituraSQL.h"

namespace orv::vendas {

// A customer with no rows in FinalizadorasClientes may use every active form; one row is enough to
// limit the customer to those listed. `codigo` goes into the text twice, so a "?" there must be
// bound twice.
QString CondicaoFinalizadoraCliente(const QString& alias, const QString& codigo) {
    const QString a = alias + QLatin1Char('.');
    return QStringLiteral("Coalesce(") + a + QStringLiteral("Inativa, 'N') = 'N' And (Not Exists (Select 1 From FinalizadorasClientes X "
                                                            "Where X.CodCli = ") +
           codigo + QStringLiteral(") Or Exists (Select 1 From FinalizadorasClientes X Where X.CodCli = ") + codigo +
           QStringLiteral(" And X.CodFinal = ") + a + QStringLiteral("CodFinal))");
}

// Same open-unless-listed rule, keyed by the form, and `codigo` again appears twice. A null
// Inativa counts as active, but a null Aplicacao fails the In test and excludes the condition.
QString CondicaoCondPagFinalizadora(const QString& alias, const QString& codigo) {
    const QString a = alias + QLatin1Char('.');
    return a + QStringLiteral("Aplicacao In ('S', 'A') And Coalesce(") + a +
           QStringLiteral("Inativa, 'N') = 'N' And (Not Exists (Select 1 From CondPagFinalizadora X Where X.CodFinal = ") + codigo +
           QStringLiteral(") Or Exists (Select 1 From CondPagFinalizadora X Where X.CodFinal = ") + codigo +
           QStringLiteral(" And X.CodCondPag = ") + a + QStringLiteral("CodCondPag))");
}

std::optional<QString> FinalizadoraPermitida(int codCli, int codFinal, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select F.DesFinal From Finalizadoras F Where F.CodFinal = ? And ") +
                      CondicaoFinalizadoraCliente(QStringLiteral("F"), QStringLiteral("?")),
                  {codFinal, codCli, codCli}, db);
    if (!l.Proxima()) return std::nullopt;
    return l.Texto(0);
}

std::optional<TCondicaoPermitida> CondicaoPermitida(int codFinal, int codCondPag, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select C.DesCondPag, Coalesce(C.TaxaAcre, 0), Coalesce(C.TaxaDesc, 0), C.MostrarPreco, "
                                 "C.PermDescGeral From CondPag C Where C.CodCondPag = ? And ") +
                      CondicaoCondPagFinalizadora(QStringLiteral("C"), QStringLiteral("?")),
                  {codCondPag, codFinal, codFinal}, db);
    if (!l.Proxima()) return std::nullopt;
    TCondicaoPermitida c;
    c.Descricao = l.Texto(0);
    c.TaxaAcre = l.Real(1);
    c.TaxaDesc = l.Real(2);
    c.MostrarPreco = l.Inteiro(3);
    // Only an exact "N" forbids the general discount.
    c.PermiteDescGeral = l.Texto(4) != QLatin1String("N");
    return c;
}

std::optional<TRecusaFormaPagamento> ValidaFormaPagamento(int codCli, int codFinal, int codCondPag, QSqlDatabase db,
                                                          const std::optional<TFormaPagamentoCarregada>& carregada) {
    // Each flag includes the one before, since a new customer reopens the form and a new form
    // reopens the condition. Loaded 5/2/7 and now 5/3/7: the customer is unchanged, but form and
    // condition are both checked in full. With nothing loaded the first flag is true, and the
    // short circuit keeps `carregada` from being dereferenced.
    const bool clienteMudou = !carregada || carregada->CodCli != codCli;
    const bool finalMudou = clienteMudou || carregada->CodFinal != codFinal;
    const bool condMudou = finalMudou || carregada->CodCondPag != codCondPag;
    using R = TRecusaFormaPagamento;
    {
        TLeituraSQL l(QStringLiteral("Select Coalesce(Inativo, 'N') From Clientes Where CodCli = ?"), {codCli}, db);
        if (!l.Proxima()) return R{R::Cliente, kMsgClienteInvalido};
        if (clienteMudou && l.Texto(0) == QLatin1String("S")) return R{R::Cliente, kMsgClienteInativo};
    }
    // An unchanged form only has to exist still, so one since made inactive or unlisted for this
    // customer passes.
    if (finalMudou ? !FinalizadoraPermitida(codCli, codFinal, db)
                   : !ValorLeitura(QStringLiteral("Select 1 From Finalizadoras Where CodFinal = ?"), {codFinal}, db).isValid())
        return R{R::Finalizadora, QStringLiteral("Finalizadora inválida!")};
    if (condMudou ? !CondicaoPermitida(codFinal, codCondPag, db)
                  : !ValorLeitura(QStringLiteral("Select 1 From CondPag Where CodCondPag = ?"), {codCondPag}, db).isValid())
        return R{R::Condicao, QStringLiteral("Condição de pagamento inválida!")};
    return std::nullopt;
}

}  // namespace orv::vendas
