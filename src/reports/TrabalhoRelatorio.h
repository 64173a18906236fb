#pragma once
// The print step of a fixed report around the text printer's one-job rule: the job is opened by a
// guard that aborts it on every way out but its close, so a report broken mid-run never leaves the
// program without printing.
//
//   ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { ... place the pages ... });
//   // opens the job, runs the step, closes it (preview); on an error: abort, then the message
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <functional>

namespace orv::relatorios {

inline const QString kMsgErroRelatorio = QStringLiteral("Erro ao gerar relatório!\r\n");

class TTrabalhoRelatorio {
public:
    explicit TTrabalhoRelatorio(TImpressoraTexto& rdp);   // opens the job; EOrvalis when one is open
    ~TTrabalhoRelatorio();                                // aborts a job not closed
    TTrabalhoRelatorio(const TTrabalhoRelatorio&) = delete;
    TTrabalhoRelatorio& operator=(const TTrabalhoRelatorio&) = delete;
    void Fecha();   // the preview (or the printer)

private:
    TImpressoraTexto& m_rdp;
};

// What an error of the step becomes once the job is aborted.
enum class TTratamentoErro {
    Mensagem,   // the message text followed by the error's own, in an error dialog
    Repassa,    // the error goes on to the caller (the main window's handler)
};

// Opens the job, runs the step, closes the job. The preview opens once page 1 is complete and shows
// the next pages as they come; closing it early drops the job. Returns true when the job was closed;
// false when the user closed the preview early (nothing said) or the step failed (the job aborted,
// the message shown). With Repassa the error is thrown on instead.
bool ExecutaImpressao(TImpressoraTexto& rdp, const std::function<void(TImpressoraTexto&)>& passo,
                      const QString& mensagem = kMsgErroRelatorio,
                      TTratamentoErro tratamento = TTratamentoErro::Mensagem);

// Composes a report's query before its job opens, so a typed value that is no number or date is
// refused with the message and no job: false after the message.
bool ConsultaValida(const std::function<void()>& compoe, const QString& mensagem = kMsgErroRelatorio);

// What every print starts from: the server's date of now and the settings row read again, never
// the copy loaded at login.
struct TContextoRelatorio {
    QDate Hoje;
};
TContextoRelatorio RenovaContexto(QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios
