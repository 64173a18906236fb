#pragma once
// Checks the sales statements run on their filters before any job opens: a date that is no date,
// a code that is no number or names no row. Each returns the report's message, or empty.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace orv::relatorios {

// A filled date text that is not a valid day.
QString DataInvalida(const QString& texto, const QString& mensagem);
// A filled code that is not a whole number or that `sqlConta` ("Select Count(*) ... = ?") does
// not find (an empty `sqlConta` checks the number only).
QString CodigoInvalido(const QString& texto, const QString& sqlConta, const QString& mensagem,
                       QSqlDatabase db = zcnOrvalis());

// One check of the filters: its message when it failed (empty when it passed), the edit to focus.
struct TVerificacao {
    QString Mensagem;
    const char* Controle;
    bool Aviso = false;
};
// The first failed check's message, its edit and whether it is a warning; empty when all passed.
QString PrimeiraRecusa(std::initializer_list<TVerificacao> verificacoes, QString* controle, bool* aviso = nullptr);

// A statement's print: refused filters show their message (a warning or an error) and open no
// job; otherwise the job is set up, placed and closed. True when the preview was reached.
bool ImprimeFiltrado(const QString& recusa, bool aviso, const std::function<void(TImpressoraTexto&)>& configura,
                     const std::function<void(TImpressoraTexto&)>& monta);

}  // namespace orv::relatorios
