/*
 * Loads, checks, saves and deletes rows of Transportadoras, and looks up cities by code.
 * GravaTransportadora validates first, prepares one list of bound values, and then either inserts
 * with a new key or updates the loaded row. Database refusals during the writes are turned into
 * EOrvalis with a text for the user, while those raised by the reads pass on unchanged.
 */
#include "partners/Transportadoras.h"

#include "foundation/BiblioBanco.h"

#include <QSqlQuery>

namespace orv {

std::optional<TTransportadora> CarregaTransportadora(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NomeTrans, EndTrans, BairroTrans, CodCidade, CepTrans, Tel1Trans, Tel2Trans, "
                                            "FaxTrans, CNPJTrans, IETrans From Transportadoras Where CodTrans = :pCodTrans"),
                             {*cod}, db);
    if (!q.next()) return std::nullopt;
    TTransportadora t;
    t.Codigo = QString::number(*cod);
    // Pointer i receives column i, so this order must match the Select. A new column has to be
    // added to both and to the loop bound of 10. NULL arrives in the structure as empty text.
    QString* campos[] = {&t.Nome, &t.Endereco, &t.Bairro, &t.CodCidade, &t.Cep, &t.Tel1, &t.Tel2, &t.Fax, &t.CNPJ, &t.IE};
    for (int i = 0; i < 10; ++i) *campos[i] = q.value(i).isNull() ? QString() : q.value(i).toString();
    return t;
}

std::optional<int> CNPJCadastrado(const QString& cnpj, const QString& codigoProprio, QSqlDatabase db) {
    // The typed text is brought to its stored form before comparing, so punctuation does not hide
    // a match.
    const QString d = CNPJOuNulo(cnpj).toString();
    if (d.isEmpty()) return std::nullopt;
    QString sql = QStringLiteral("Select First 1 CodTrans From Transportadoras Where CNPJTrans = :pCNPJ");
    QVariantList v = {d};
    // With own code "5", carrier 5 is left out of the search. An empty or non-numeric code adds no
    // exclusion, and whichever carrier holds the CNPJ is returned.
    if (const auto c = CodigoDigitado(codigoProprio)) {
        sql += QStringLiteral(" and CodTrans <> :pCodTrans");
        v << *c;
    }
    const QVariant r = ValorSQL(sql, v, db);
    if (!r.isValid()) return std::nullopt;
    return r.toInt();
}

std::optional<TFalhaParceiro> ValidaTransportadora(QChar modo, const TTransportadora& t, QSqlDatabase db) {
    if (t.Nome.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Nome da transportadora deve ser informado!"), TTipoMensagem::Aviso, QStringLiteral("Nome")};
    // An insert has no key yet, so the code is not checked there. For the update,
    // GravaTransportadora dereferences CodigoDigitado(t.Codigo) and relies on this check.
    if (modo != QLatin1Char('I') && !CodigoDigitado(t.Codigo))
        return TFalhaParceiro{QStringLiteral("Código não cadastrado!"), TTipoMensagem::Informacao, QStringLiteral("Codigo")};
    if (modo != QLatin1Char('I'))
        if (const auto outra = CNPJCadastrado(t.CNPJ, t.Codigo, db))
            return TFalhaParceiro{QStringLiteral("CNPJ já cadastrado para a transportadora %1!").arg(*outra), TTipoMensagem::Informacao,
                                  QStringLiteral("CNPJ")};
    // The city is optional: empty text passes and is stored as NULL, but a code that is typed must
    // exist.
    if (!t.CodCidade.trimmed().isEmpty() && !CidadePorCodigo(t.CodCidade, db))
        return TFalhaParceiro{QStringLiteral("Cidade não cadastrada!"), TTipoMensagem::Aviso, QStringLiteral("CodCidade"), true};
    return std::nullopt;
}

void GravaTransportadora(QChar modo, TTransportadora& t, QSqlDatabase db) {
    if (const auto f = ValidaTransportadora(modo, t, db)) throw EOrvalis(f->Mensagem);
    const QVariant cidade = t.CodCidade.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(t.CodCidade.trimmed().toInt());
    // The list carries no names, so its order must follow the columns of both statements. The key
    // is left out because the insert needs it in front and the update needs it last, for the
    // Where.
    const QVariantList v = {TextoOuNulo(t.Nome), TextoOuNulo(t.Endereco), TextoOuNulo(t.Bairro), cidade, DigitosOuNulo(t.Cep),
                            DigitosOuNulo(t.Tel1), DigitosOuNulo(t.Tel2), DigitosOuNulo(t.Fax), CNPJOuNulo(t.CNPJ),
                            TextoOuNulo(t.IE)};
    try {
        if (modo == QLatin1Char('I')) {
            // The function may run more than once, each time with another key, so it only writes
            // and changes nothing in t. The 0 means that no key was shown to the user beforehand.
            const int chave = GravaComChaveNova(QStringLiteral("Transportadoras"), QStringLiteral("CodTrans"), [&](int k) {
                ExecutaSQL(QStringLiteral("Insert into Transportadoras (CodTrans, NomeTrans, EndTrans, BairroTrans, CodCidade, "
                                          "CepTrans, Tel1Trans, Tel2Trans, FaxTrans, CNPJTrans, IETrans) Values (:pCodTrans, "
                                          ":pNomeTrans, :pEndTrans, :pBairroTrans, :pCodCidade, :pCepTrans, :pTel1Trans, "
                                          ":pTel2Trans, :pFaxTrans, :pCNPJTrans, :pIETrans)"),
                           QVariantList{k} + v, db);
            }, 0, db);
            // Set only after the write succeeded; after a failure the caller's record keeps its
            // former code.
            t.Codigo = QString::number(chave);
            return;
        }
        ExecutaUmaLinha(QStringLiteral("Update Transportadoras set NomeTrans = :pNomeTrans, EndTrans = :pEndTrans, BairroTrans = "
                                       ":pBairroTrans, CodCidade = :pCodCidade, CepTrans = :pCepTrans, Tel1Trans = :pTel1Trans, "
                                       "Tel2Trans = :pTel2Trans, FaxTrans = :pFaxTrans, CNPJTrans = :pCNPJTrans, IETrans = :pIETrans "
                                       "Where CodTrans = :pCodTrans"),
                        v + QVariantList{*CodigoDigitado(t.Codigo)}, db);
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar a transportadora!\r\n")));
    }
}

void ExcluiTransportadora(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
    try {
        ExecutaUmaLinha(QStringLiteral("Delete From Transportadoras Where CodTrans = :pCodTrans"), {*cod}, db);
    } catch (const EBancoDados& e) {
        // A row that still points at the carrier makes the database refuse the delete, and the
        // user then reads kMsgTransMovimentacao.
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgTransMovimentacao, QStringLiteral("Erro ao excluir a transportadora!\r\n")));
    }
}

std::optional<TCidade> CidadePorCodigo(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select DescCidade, UF From Cidades Where CodCidade = :pCodCidade"), {*cod}, db);
    if (!q.next()) return std::nullopt;
    return TCidade{*cod, q.value(0).toString(), q.value(1).toString()};
}

}  // namespace orv
