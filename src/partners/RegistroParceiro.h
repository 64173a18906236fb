#pragma once
// What every partner registry shares apart from its window: the failed check a window shows, the
// key taken when a record is written (two workstations adding at once both succeed, or one gets a
// clear message), updates and deletes that count their rows, and the Portuguese text of a refusal.
//
//   TDefRegistro d = DefAtividades();
//   if (auto f = ValidaRegistro(d, 'I', codigo, descricao)) MostraFalha(*f);
//   int novo = GravaRegistro(d, 'I', codigo, descricao);
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace orv {

// A check that failed: its message, kind, and the field ("Codigo", "Descricao", ...) it names.
struct TFalhaParceiro {
    QString Mensagem;
    TTipoMensagem Tipo = TTipoMensagem::Aviso;
    QString Campo;
    bool Seleciona = false;
};

// Texts for the writes that lose a race or find the record gone.
inline const QString kMsgRegistroAlterado =
    QStringLiteral("O registro foi excluído ou alterado em outra estação!\r\nCarregue-o novamente.");
inline const QString kMsgChaveConcorrente =
    QStringLiteral("Outra estação está incluindo registros ao mesmo tempo!\r\nTente confirmar novamente.");

// Runs `grava` with the next key of Tabela.Campo (greatest + 1) in its own transaction; when
// another workstation took that key first, the whole write is tried again with a fresh key, a
// few times, then EOrvalis(kMsgChaveConcorrente). `preferida`, when above 0, is tried first (a key
// shown to the user beforehand). Returns the key written. Must run outside any open transaction.
int GravaComChaveNova(const QString& tabela, const QString& campo, const std::function<void(int chave)>& grava,
                      int preferida = 0, QSqlDatabase db = zcnOrvalis());

// Runs a statement and returns the rows it touched.
int ExecutaContando(const QString& sql, const QVariantList& valores, QSqlDatabase db = zcnOrvalis());
// The same, with EOrvalis(kMsgRegistroAlterado) when it touched none.
void ExecutaUmaLinha(const QString& sql, const QVariantList& valores, QSqlDatabase db = zcnOrvalis());

// The user's text for a database refusal while writing: the delete message for a foreign key (the
// key's own words without one), concurrent updates, otherwise the system's words (`palavras` first).
QString MensagemFalhaGravacao(const EBancoDados& e, const QString& msgMovimentacao, const QString& palavras);

// Typed text as a bound value: trimmed, upper case, NULL when empty.
QVariant TextoOuNulo(const QString& texto, bool maiusculas = true);
// Typed digits of a masked field without the punctuation, NULL when empty.
QVariant DigitosOuNulo(const QString& texto);
// A typed CNPJ as it is stored (letters kept, in capitals; see CNPJSemMascara), NULL when empty.
QVariant CNPJOuNulo(const QString& texto);
// A whole number typed in a code field; nullopt when empty or not a number.
std::optional<int> CodigoDigitado(const QString& texto);

// ---- The plain registries: a key and a unique description ---------------------------------------
struct TDefRegistro {
    QString Tabela, Codigo, Descricao;
    int Tamanho = 30;                         // the description column's width
    QString MsgCodigo;                        // "Código da atividade não é um valor válido!"
    TTipoMensagem TipoCodigo = TTipoMensagem::Erro;
    QString MsgDescricao;                     // "Descrição da Atividade deve ser informada!"
    TTipoMensagem TipoDescricao = TTipoMensagem::Aviso;
    TTipoMensagem TipoDuplicada = TTipoMensagem::Informacao;
    QString MsgNaoCadastrado;                 // "Código não cadastrado !"
    QString MsgMovimentacao;                  // "Não foi possível realizar a exclusão!\r\nA atividade já possui movimentação!"
};
const TDefRegistro& DefAtividades();
const TDefRegistro& DefLocaisPagamento();

// The description of the key; nullopt when not found (or the code is not a number).
std::optional<QString> CarregaRegistro(const TDefRegistro& d, const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Another row (key different from `codigoProprio` when it holds one) with the same trimmed description.
bool DescricaoCadastrada(const QString& tabela, const QString& colCodigo, const QString& colDescricao,
                         const QString& descricao, const QString& codigoProprio, QSqlDatabase db = zcnOrvalis());
// The checks of Confirmar in the window's order.
std::optional<TFalhaParceiro> ValidaRegistro(const TDefRegistro& d, QChar modo, const QString& codigo,
                                             const QString& descricao, QSqlDatabase db = zcnOrvalis());
// "I" inserts with the next key (returned), "A" updates the loaded key. Refusals as EOrvalis.
int GravaRegistro(const TDefRegistro& d, QChar modo, const QString& codigo, const QString& descricao,
                  QSqlDatabase db = zcnOrvalis());
// Deletes the key; rows that point at it give EOrvalis(d.MsgMovimentacao).
void ExcluiRegistro(const TDefRegistro& d, const QString& codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
