/*
 * Runs a report step inside a print job and turns its outcome into true, false with or without a
 * message, or a rethrown error. ConsultaValida tries out a query and RenovaContexto refreshes the
 * date and settings; both are meant to come before the job and neither touches the printer.
 */
#include "reports/TrabalhoRelatorio.h"

#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/MensagensBanco.h"

namespace orv::relatorios {

TTrabalhoRelatorio::TTrabalhoRelatorio(TImpressoraTexto& rdp) : m_rdp(rdp) {
    m_rdp.Acompanha = true;
    m_rdp.Abre();
}

TTrabalhoRelatorio::~TTrabalhoRelatorio() {
    if (m_rdp.Aberto()) m_rdp.Aborta();
}

void TTrabalhoRelatorio::Fecha() { m_rdp.Fecha(); }

bool ExecutaImpressao(TImpressoraTexto& rdp, const std::function<void(TImpressoraTexto&)>& passo,
                      const QString& mensagem, TTratamentoErro tratamento) {
    QString erro;
    // The guard lives inside the try, so its destructor runs before a handler does; the Aberto
    // tests keep a job already aborted from being aborted again.
    try {
        TTrabalhoRelatorio trabalho(rdp);
        passo(rdp);
        trabalho.Fecha();
        return true;
    } catch (const EImpressaoInterrompida&) {
        // The user closed the preview before the last page: the job is dropped, nothing to say.
        if (rdp.Aberto()) rdp.Aborta();
        return false;
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        if (tratamento == TTratamentoErro::Repassa) throw;
        erro = e.Mensagem();
    } catch (const std::exception& e) {
        if (rdp.Aberto()) rdp.Aborta();
        if (tratamento == TTratamentoErro::Repassa) throw;
        // A library's own (English) text goes to the error log, never to the screen.
        RegistraErro(mensagem.trimmed(), QString::fromLocal8Bit(e.what()), 0);
    }
    // erro is empty after a library error, so the dialog then shows the general text alone.
    MostraErro(mensagem + erro);
    return false;
}

// Catches EConversao alone; any other exception goes on to the caller.
bool ConsultaValida(const std::function<void()>& compoe, const QString& mensagem) {
    try {
        compoe();
        return true;
    } catch (const EConversao& e) {
        MostraErro(mensagem + e.Mensagem());
        return false;
    }
}

TContextoRelatorio RenovaContexto(QSqlDatabase db) {
    TContextoRelatorio c;
    c.Hoje = ValorLeitura(QStringLiteral("Select Current_Date From RDB$Database"), {}, db).toDate();
    if (cdsConfig().Carregado()) cdsConfig().Recarrega();
    return c;
}

}  // namespace orv::relatorios
