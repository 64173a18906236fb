/*
 * Loads, saves and deletes regions with their freight value and the neighbourhoods that belong to
 * them, and looks up the freight of a neighbourhood through its region. Codes arrive as typed
 * text: the loaders answer nullopt for text that is not a code, while saving and deleting throw
 * through CodigoOuErro. Saves trim and upper-case the name, then insert under a new key or update
 * the given row, and return its code. Database failures in saves and deletes are caught and
 * rethrown as EOrvalis with a text for the user; those in the loaders reach the caller unchanged.
 * ValidaBairro works only on the typed texts and needs no connection.
 */
#include "logistics/Regioes.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>

namespace orv {

namespace {
const QString kPalavrasGravacao = QStringLiteral("Erro ao gravar o registro!\r\n");
const QString kPalavrasExclusao = QStringLiteral("Erro ao excluir o registro!\r\n");

// A code typed in a field: the conversion error names the text, as for the freight.
int CodigoOuErro(const QString& texto) {
    // The message quotes the trimmed text, so a refused " 12a " is reported as '12a'.
    if (const auto c = CodigoDigitado(texto)) return *c;
    throw EConversao(QStringLiteral("'%1' não é um valor inteiro válido!").arg(texto.trimmed()));
}
}  // namespace

std::optional<TRegiao> CarregaRegiao(const QString& codigo, QSqlDatabase db) {
    const auto c = CodigoDigitado(codigo);
    // Text that is no code and a code without a row both give nullopt, so the caller cannot tell
    // them apart.
    if (!c) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodRegiao, DescRegiao, VlrFrete From Regioes Where CodRegiao = :pCod"), {*c}, db);
    if (!q.next()) return std::nullopt;
    return TRegiao{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()};
}

int GravaRegiao(QChar modo, const QString& codigo, const QString& nome, const QString& frete, QSqlDatabase db) {
    // Both read before anything is written: a bad number stops the whole operation.
    const double valor = LeValor(frete);
    // "  centro " is stored as "CENTRO"; the emptiness test below runs on the trimmed text, so a
    // name of spaces alone is refused too.
    const QString texto = nome.trimmed().toUpper();
    // An empty name would be a region nobody can find by its name in the look-ups.
    if (texto.isEmpty()) throw EOrvalis(kMsgRegiaoSemNome);
    try {
        // Only 'I' inserts; any other mode updates. On an insert `codigo` is never read, so it may
        // be empty, and the key handed to the lambda becomes the region's code.
        if (modo == QLatin1Char('I'))
            return GravaComChaveNova(QStringLiteral("Regioes"), QStringLiteral("CodRegiao"), [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert into Regioes (CodRegiao, DescRegiao, VlrFrete) Values (:pCod, :pDesc, :pFrete)"),
                           {chave, texto, valor}, db);
            }, 0, db);
        const int c = CodigoOuErro(codigo);
        // The values carry no names and follow the order of the placeholders: the code comes last
        // here but first in the insert.
        ExecutaUmaLinha(QStringLiteral("Update Regioes set DescRegiao = :pDesc, VlrFrete = :pFrete Where CodRegiao = :pCod"),
                        {texto, valor, c}, db);
        return c;
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), kPalavrasGravacao));
    }
}

void ExcluiRegiao(const QString& codigo, QSqlDatabase db) {
    const int c = CodigoOuErro(codigo);
    try {
        ExecutaUmaLinha(QStringLiteral("Delete From Regioes Where CodRegiao = :pCod"), {c}, db);
    } catch (const EBancoDados& e) {
        // Neighbourhoods point to their region through CodRegiao, hence the in-use message that
        // the saves do not pass.
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgRegiaoEmUso, kPalavrasExclusao));
    }
}

std::optional<TBairro> CarregaBairro(const QString& codigo, QSqlDatabase db) {
    const auto c = CodigoDigitado(codigo);
    if (!c) return std::nullopt;
    // Both joins are inner: a neighbourhood whose city or region has no row is not found at all,
    // rather than returned with blank names.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select b.CodBairro, b.DescBairro, b.CodCidade, c.DescCidade, b.CodRegiao, r.DescRegiao "
                                            "From Bairros b Join Cidades c on c.CodCidade = b.CodCidade "
                                            "Join Regioes r on r.CodRegiao = b.CodRegiao Where b.CodBairro = :pCod"),
                             {*c}, db);
    if (!q.next()) return std::nullopt;
    return TBairro{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                   q.value(4).toInt(), q.value(5).toString()};
}

// Returns the first failure only, in the order name, city, region, with the field it belongs to.
// City and region each need both code and name: code "12" with an empty name is refused like an
// empty code.
std::optional<TFalhaParceiro> ValidaBairro(const QString& nome, const QString& codCidade, const QString& cidade,
                                           const QString& codRegiao, const QString& regiao) {
    if (nome.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Descrição do bairro deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Descricao")};
    if (codCidade.trimmed().isEmpty() || cidade.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Cidade deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Cidade")};
    if (codRegiao.trimmed().isEmpty() || regiao.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Região deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Regiao")};
    return std::nullopt;
}

int GravaBairro(QChar modo, const QString& codigo, const QString& nome, const QString& codCidade, const QString& codRegiao,
                QSqlDatabase db) {
    // Converted before the try and in both modes, so a bad code stops the save before any SQL;
    // with both bad, the city is the one reported.
    const int cidade = CodigoOuErro(codCidade);
    const int regiao = CodigoOuErro(codRegiao);
    const QString texto = nome.trimmed().toUpper();
    try {
        if (modo == QLatin1Char('I'))
            return GravaComChaveNova(QStringLiteral("Bairros"), QStringLiteral("CodBairro"), [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) "
                                          "Values (:pCod, :pDesc, :pCidade, :pRegiao)"),
                           {chave, texto, cidade, regiao}, db);
            }, 0, db);
        // Read only when updating, since an insert takes its code from the new key.
        const int c = CodigoOuErro(codigo);
        ExecutaUmaLinha(QStringLiteral("Update Bairros set DescBairro = :pDesc, CodCidade = :pCidade, CodRegiao = :pRegiao "
                                       "Where CodBairro = :pCod"),
                        {texto, cidade, regiao, c}, db);
        return c;
    } catch (const EBancoDados& e) {
        // A city or region deleted meanwhile: the key refuses it.
        if (e.ChaveEstrangeira())
            throw EOrvalis(QStringLiteral("Cidade ou região não cadastrada!"));
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), kPalavrasGravacao));
    }
}

void ExcluiBairro(const QString& codigo, QSqlDatabase db) {
    const int c = CodigoOuErro(codigo);
    try {
        // Deletes the neighbourhood alone; its city and region stay.
        ExecutaUmaLinha(QStringLiteral("Delete From Bairros Where CodBairro = :pCod"), {c}, db);
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgBairroEmUso, kPalavrasExclusao));
    }
}

std::optional<double> FreteDoBairro(int codBairro, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select r.VlrFrete From Bairros b Join Regioes r on r.CodRegiao = b.CodRegiao "
                                            "Where b.CodBairro = :pCod"),
                             {codBairro}, db);
    // Nullopt means that no neighbourhood with a region was found. A region whose freight is zero
    // or NULL gives 0, so test the optional and not the number.
    if (!q.next()) return std::nullopt;
    return q.value(0).toDouble();
}

}  // namespace orv
