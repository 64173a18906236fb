#include "purchasing/orders/CarrinhoAncora.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>

namespace orv::compras {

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
    QStringList cnas;
    for (const TItemCarrinho& i : itens)
        if (!i.Cna.trimmed().isEmpty()) cnas << i.Cna.trimmed();
    const QString condicao = CondicaoPagamentoAncora();
    // Both phases off the window's thread; the order is marked only once the network took it.
    bool aceita = false;
    try {
        Aguarda(QStringLiteral("Adicionando OC ao carrinho! Aguarde..."), [&](TCancelamento& c) {
            QList<TConsultaCnaAncora> consultas;
            try {
                consultas = ConsultaProdutosAncora(s, cnas, [&](int feitos, int total) { c.Andamento(feitos, total); });
            } catch (const EOperacaoCancelada&) {
                throw;
            } catch (const EOrvalis& e) {
                // No connection, a time limit: every other item would meet it.
                throw EOrvalis(QStringLiteral("Não foi possível acessar o serviço da Rede Âncora; nada foi enviado.\n") + e.Mensagem());
            }
            qsizetype k = 0;
            for (const TItemCarrinho& i : itens) {
                const QString cna = i.Cna.trimmed();
                if (cna.isEmpty()) {
                    r.NaoEnviados << i.Descricao.trimmed() + QStringLiteral(": sem código da Rede Âncora (CNA)");
                    continue;
                }
                const TConsultaCnaAncora& q = consultas[k++];
                // An answer that is none is the service's failure, not this product's.
                if (!q.FalhaServico.isEmpty())
                    throw EOrvalis(QStringLiteral("Não foi possível acessar o serviço da Rede Âncora; nada foi enviado.\n") +
                                   q.FalhaServico);
                if (!q.Achou) {
                    QString m = q.Erro;
                    r.NaoEnviados << m.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
                    continue;
                }
                enviar << TItemOrdemAncora{cna, q.Produto.Ean, i.Descricao, FormataFloat(QStringLiteral("#0.00"), i.Qtde)};
            }
            if (enviar.isEmpty())
                throw EOrvalis(QStringLiteral("Nenhum item da ordem foi identificado pela Rede Âncora; nada foi enviado.\n") +
                               r.NaoEnviados.join(QLatin1Char('\n')));
            c.Andamento(0, 0);
            const TRespostaAncora resp =
                OrdemCompraAncora(s, QString::number(codOrdem), condicao, false, enviar, "ResultOrdemCompra.xml");
            if (!resp.Erros.isEmpty())
                throw EOrvalis(QStringLiteral("Não foi possível consultar web service Âncora!\nMensagem: ") + MensagemErroAncora(resp.Erros));
            aceita = true;
        });
    } catch (const EOperacaoCancelada&) {
        // "Cancelar" pressed as the network's answer came in: the cart holds the order, so the mark
        // follows, or a later send would put it there twice.
        if (!aceita) throw;
    }
    r.Enviados = int(enviar.size());
    // The first send marks the order; a confirmed resend leaves the mark as it is.
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set EnviadoAncora = 'S' Where CodPedCompra = ? and EnviadoAncora is null"),
               {codOrdem}, db);
    t.Confirma();
    return r;
}

}  // namespace orv::compras
