/*
 * Turns typed filters into a refusal message, empty when the text is acceptable, and opens a print
 * job only when no message is left. The date and code checks accept blank text, so a filter that
 * must be filled needs a check of its own.
 */
#include "reports/sales/FiltrosVendas.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios {

QString DataInvalida(const QString& texto, const QString& mensagem) {
    if (TextoVazio(texto)) return {};
    try {
        // Called only for the exception it throws on a bad date; the value is dropped.
        DataDigitada(texto);
    } catch (const EConversao&) {
        return mensagem;
    }
    return {};
}

QString CodigoInvalido(const QString& texto, const QString& sqlConta, const QString& mensagem, QSqlDatabase db) {
    if (TextoVazio(texto)) return {};
    int codigo = 0;
    try {
        codigo = InteiroDigitado(texto);
    } catch (const EConversao&) {
        return mensagem;
    }
    if (sqlConta.isEmpty()) return {};
    // sqlConta must yield a count and take the code as its one parameter; a count of 0 gives the
    // message.
    return ValorLeitura(sqlConta, {codigo}, db).toInt() > 0 ? QString() : mensagem;
}

// The order of the list decides which failure is reported when several fail. Both outputs are
// written only on a refusal, so the caller's values stay when all checks pass.
QString PrimeiraRecusa(std::initializer_list<TVerificacao> verificacoes, QString* controle, bool* aviso) {
    for (const TVerificacao& v : verificacoes) {
        if (v.Mensagem.isEmpty()) continue;
        if (controle) *controle = QString::fromLatin1(v.Controle);
        if (aviso) *aviso = v.Aviso;
        return v.Mensagem;
    }
    return {};
}

bool ImprimeFiltrado(const QString& recusa, bool aviso, const std::function<void(TImpressoraTexto&)>& configura,
                     const std::function<void(TImpressoraTexto&)>& monta) {
    if (!recusa.isEmpty()) {
        if (aviso) MostraAviso(recusa);
        else MostraErro(recusa);
        return false;
    }
    TImpressoraTexto rdp;
    configura(rdp);
    return ExecutaImpressao(rdp, monta);
}

}  // namespace orv::relatorios
