#pragma once
// The customers whose birthday (day and month of CLIENTES.DATANASC) falls in a range of days, the
// years typed ignored. A range whose end comes before its start in the calendar (26/12 to 05/01)
// runs over the turn of the year; 29/02 is a day like the others.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::relatorios::aniversariantes {

inline constexpr int kModuloAniversariantes = 161;
inline const QString kMsgDataIniVazia = QStringLiteral("Data inicial deve ser preenchida!");
inline const QString kMsgDataFinVazia = QStringLiteral("Data final deve ser preenchida!");

struct TAniversariante {
    int Codigo = 0;
    QString Cliente;
    QDate Nascimento;
    QString Telefone, Endereco, Numero, Bairro, Cidade, UF, CEP;
};

// The typed range as days of the year ("dd/mm/" of each date); a refusal names the date edit:
// empty ("… deve ser preenchida!") or a day that does not exist ("Data inválida!").
struct TPeriodoAniversario {
    int Ini = 0, Fin = 0;   // month * 100 + day
};
struct TRecusaAniversario {
    QString Mensagem, Controle;
};
std::optional<TRecusaAniversario> LePeriodo(const QString& dataIni, const QString& dataFin, TPeriodoAniversario& p);

// By the day of the year from the start of the range, then name.
QVector<TAniversariante> Aniversariantes(const TPeriodoAniversario& p, QSqlDatabase db = zcnOrvalis());
void ConfiguraAniversariantes(TImpressoraTexto& rdp);
void MontaAniversariantes(TImpressoraTexto& rdp, const QVector<TAniversariante>& linhas);
bool ImprimeAniversariantes(const QVector<TAniversariante>& linhas);

}  // namespace orv::relatorios::aniversariantes
