#pragma once
// Customers: the registry's checks, load, write by mode (one transaction with the credit-limit log)
// and delete. The window hands the typed texts over by column name and shows what comes back.
//
//   TCliente c; c.Codigo = ""; c.Campos["NOMECLI"] = "ANA"; ...
//   auto falhas = ValidaCliente('I', c, FatosCliente('I', c), perguntaSimNao);
//   if (falhas.empty()) GravaCliente('I', c, "0,00");    // c.Codigo gets the key
#include "partners/RegistroParceiro.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

namespace orv {

inline const QString kMsgClienteMovimentado =
    QStringLiteral("Não foi possível fazer a exclusão!\r\nCliente já possui financeiro movimentado!");
inline const QString kMsgLimiteAlterado = QStringLiteral(
    "O limite de crédito deste cliente foi alterado em outra estação!\r\nCarregue o cliente novamente antes de alterá-lo.");

// How a typed text becomes a column value.
enum class TTipoCampoCliente {
    Texto,        // trimmed, upper case, NULL when empty
    TextoSempre,  // trimmed, upper case, stored even when empty
    TextoLivre,   // trimmed, case as typed, NULL when empty (e-mail, notes)
    Digitos,      // digits only (CPF, postal codes), NULL when empty
    CNPJ,         // without the mask, letters kept in capitals, NULL when empty
    IE,           // without punctuation; "ISENTO" as typed
    Inteiro,      // whole number, NULL when empty
    Valor,        // amount with decimal comma, NULL when empty
    Data,         // dd/mm/yyyy, NULL when empty
    SimNao,       // 'S' or 'N'
};
struct TCampoCliente {
    QString Coluna;
    TTipoCampoCliente Tipo;
    int Tamanho;        // characters the column holds (texts) or 0
    QString Rotulo;     // how messages name the field
};
// Every column the registry writes, besides CODCLI, INATIVO and ULTALTLIMITECREDITO.
const std::vector<TCampoCliente>& CamposCliente();

// The typed texts of one customer, by column name (upper case); a missing column is empty.
struct TCliente {
    QString Codigo;
    QHash<QString, QString> Campos;
    QString Campo(const QString& coluna) const { return Campos.value(coluna); }
};

// What the checks need to know from the database, gathered beforehand so the checks stay pure.
struct TFatosCliente {
    std::optional<int> CNPJDeOutro;   // another customer with the typed CNPJ
    std::optional<int> CPFDeOutro;    // another customer with the typed CPF
    bool CondPagExiste = true;        // the payment condition typed exists (true when empty)
    bool CodigoExiste = false;        // Inclusão: the typed code is taken
};
TFatosCliente FatosCliente(QChar modo, const TCliente& c, QSqlDatabase db = zcnOrvalis());

// The checks of Confirmar in the window's order. `pergunta` answers the two questions (CNPJ of
// another customer, state registration that does not check) and returns true for "Sim". Returns
// the failures to show in order: none (go on), one, or a failed check followed by the billing
// address rule, which is applied after any outcome of the other checks.
std::vector<TFalhaParceiro> ValidaCliente(QChar modo, const TCliente& c, const TFatosCliente& fatos,
                                          const std::function<bool(const QString&)>& pergunta);

// Loads every column the window shows; nullopt when the code is not a customer. Amounts are given
// as the window shows them ("1500,00"), dates as dd/mm/yyyy, the state registration as stored.
std::optional<TCliente> CarregaCliente(const QString& codigo, QSqlDatabase db = zcnOrvalis());
bool CodigoExiste(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Another customer (other than codigoProprio) with the document; nullopt when none or empty.
std::optional<int> ClientePorCNPJ(const QString& cnpj, const QString& codigoProprio, QSqlDatabase db = zcnOrvalis());
std::optional<int> ClientePorCPF(const QString& cpf, const QString& codigoProprio, QSqlDatabase db = zcnOrvalis());

// Writes the customer by mode ("I" or "A") in one transaction: the row with both address blocks,
// and the credit-limit log when the limit changed from `limiteAnterior` (the text loaded, compared as
// a number). In Alteração the row is updated only while its limit is still the one loaded: another
// workstation's change in between is refused with kMsgLimiteAlterado, nothing written. "I" with an
// empty code takes the greatest plus one; c.Codigo gets the key written. Refusals as EOrvalis.
// With `carregado` (the texts as the window showed them right after the load) and `lido` (the
// customer as CarregaCliente read it then), Alteração writes only the columns whose text changed,
// so a change made meanwhile elsewhere (a bulk inactivation, another workstation) to any other
// column stays; a column changed here that was also changed in the database since the load is
// refused with kMsgRegistroAlterado, nothing written.
void GravaCliente(QChar modo, TCliente& c, const QString& limiteAnterior, const QString& usuario,
                  const QDate& hoje = QDate::currentDate(), QSqlDatabase db = zcnOrvalis(),
                  const TCliente* carregado = nullptr, const TCliente* lido = nullptr);

// Whether the customer has no quote, no sales order and no receivable document.
bool PodeExcluir(int codigo, QSqlDatabase db = zcnOrvalis());
// Deletes the customer with its payment forms and credit log in one transaction (its vehicles are
// unlinked); refused with kMsgClienteMovimentado while quotes, orders or receivables exist.
void ExcluiCliente(const QString& codigo, QSqlDatabase db = zcnOrvalis());

// The customer's allowed payment forms (code, description), by code. What he may pay with, this
// list taken into account, is the sale's one rule (sales/FormasPermitidas.h).
QList<QPair<int, QString>> FinalizadorasDoCliente(int codigo, QSqlDatabase db = zcnOrvalis());

// Adds a payment form to the customer's list: "Finalizadora deve ser informada!", an unknown code
// "Finalizadora invalida!", one already listed "Finalizadora já cadastrada para o cliente!".
void GravaFinalizadoraCliente(int codCli, const QString& codFinal, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
