#include "pricing/Andamento.h"

#include "foundation/Fbclient.h"

#include <QThread>

namespace orv {

static_assert(sizeof(isc_db_handle) == sizeof(unsigned int), "the attachment handle is kept as a whole number");

void TAndamento::Inicia(int total) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_total = total;
    m_feitos = 0;
}

void TAndamento::Avanca(int feitos) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_feitos = feitos;
}

void TAndamento::Comando(int codPro) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_comando = codPro;
    m_inicioComando.start();
}

void TAndamento::FimComando() {
    std::lock_guard<std::mutex> g(m_mutex);
    // The product waited for got through.
    if (m_comando != 0 && m_comando == m_aguarda) m_aguarda = 0;
    m_comando = 0;
}

void TAndamento::Aguarda(int codPro) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_aguarda = codPro;
}

void TAndamento::VerificaCancelamento() const {
    if (Cancelado()) throw ECancelado();
}

void TAndamento::Pausa(int ms) const {
    for (int passado = 0; passado < ms && !Cancelado(); passado += 20) QThread::msleep(20);
}

void TAndamento::DefineConexao(const QSqlDatabase& db) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_anexo = AnexoDriver(db);
}

void TAndamento::SemConexao() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_anexo = 0;
}

void TAndamento::Cancela() {
    m_cancelado.store(true);
    std::lock_guard<std::mutex> g(m_mutex);
    // Only while a statement runs: a request made between statements would cancel whatever the
    // attachment does next, the rollback included.
    if (m_anexo == 0 || m_comando == 0) return;
    ISC_STATUS_ARRAY status;
    isc_db_handle anexo = m_anexo;
    fb_cancel_operation(status, &anexo, fb_cancel_raise);
}

TAndamento::TEstado TAndamento::Estado() const {
    std::lock_guard<std::mutex> g(m_mutex);
    TEstado e;
    e.Feitos = m_feitos;
    e.Total = m_total;
    e.Cancelado = m_cancelado.load();
    // A statement on one product that lasts is a wait for the workstation that holds it.
    constexpr qint64 kEspera = 700;
    e.Aguardando = m_aguarda != 0 ? m_aguarda : (m_comando > 0 && m_inicioComando.elapsed() > kEspera ? m_comando : 0);
    return e;
}

}  // namespace orv
