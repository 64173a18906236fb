/*
 * Turns an order's items into a single cart call: each code is first queried over the network
 * service, the accepted ones are gathered in a list, and that list goes out as one order. The
 * database is written only after the call has succeeded, so an exception before that leaves the
 * order unmarked. The two predicates stand apart from the send, which consults neither, so a
 * caller that wants the supplier check or a question before a resend must call them first.
 */
#include "purchasing/orders/CarrinhoAncora.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>

namespace orv::compras {

// Both CNPJs lose their mask before the comparison, so a formatted and a bare one match. An empty
// network CNPJ gives false; otherwise two blanks would count as equal.
bool OrdemDaRedeAncora(const QString& integraAncora, const QString& cnpjFornecedor, const QString& cnpjRede) {
    const QString f = CNPJSemMascara(cnpjFornecedor), r = CNPJSemMascara(cnpjRede);
    return integraAncora.trimmed() == QLatin1String("S") && !r.isEmpty() && f == r;
}

bool OrdemEnviadaAncora(int codOrdem, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select EnviadoAncora From PedidoDeCompra Where CodPedCompra = ?"), {codOrdem}, db)
               .toString() == QLatin1String("S");
}

TResultadoCarrinho EnviaOrdemCarrinho(const TServicoAncora& s, int codOrdem, const std::vector<TItemCarrinho>& itens,
                                      QSqlDatabase db) {
    TResultadoCarrinho r;
    QList<TItemOrdemAncora> enviar;
    for (const TItemCarrinho& i : itens) {
        const QString cna = i.Cna.trimmed();
        if (cna.isEmpty()) {
            r.NaoEnviados << i.Descricao.trimmed() + QStringLiteral(": sem código da Rede Âncora (CNA)");
            continue;
        }
        try {
            const TProdutoAncora p = ConsultaProdutoAncora(s, cna);
            enviar << TItemOrdemAncora{cna, p.Ean, i.Descricao, FormataFloat(QStringLiteral("#0.00"), i.Qtde)};
        } catch (const EOrvalis& e) {
            // The two kinds of failure are told apart by the message text alone, so this prefix
            // must match the one the lookup raises, or one unknown code would abort the whole
            // send.
            QString m = e.Mensagem();
            // The network's answer about this product names it; anything else (no connection, a time
            // limit, an answer that is none) is the service itself, and every other item would meet it.
            if (!m.startsWith(QStringLiteral("Não foi possível consultar produto com CNA ") + cna))
                throw EOrvalis(QStringLiteral("Não foi possível acessar o serviço da Rede Âncora; nada foi enviado.\n") + m);
            r.NaoEnviados << m.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        }
    }
    if (enviar.isEmpty())
        throw EOrvalis(QStringLiteral("Nenhum item da ordem foi identificado pela Rede Âncora; nada foi enviado.\n") +
                       r.NaoEnviados.join(QLatin1Char('\n')));
    const TRespostaAncora resp =
        OrdemCompraAncora(s, QString::number(codOrdem), CondicaoPagamentoAncora(), false, enviar, "ResultOrdemCompra.xml");
    if (!resp.Erros.isEmpty())
        throw EOrvalis(QStringLiteral("Não foi possível consultar web service Âncora!\nMensagem: ") + MensagemErroAncora(resp.Erros));
    r.Enviados = int(enviar.size());
    // The first send marks the order; a confirmed resend leaves the mark as it is.
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set EnviadoAncora = 'S' Where CodPedCompra = ? and EnviadoAncora is null"),
               {codOrdem}, db);
    t.Confirma();
    return r;
}

}  // namespace orv::compras
