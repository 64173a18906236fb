/*
 * Loads, checks, saves and deletes payment forms together with the list of payment conditions
 * linked to them. GravaFinal runs ValidaFinal itself before it writes, then stores the form's row
 * and its conditions as one unit. ExcluiFinal makes its own checks and removes the links along
 * with the form. Codes arrive as typed text and go through CodigoDigitado, and database errors
 * during a write reach the caller as EOrvalis with a message for the user.
 */
#include "partners/Finalizadoras.h"

#include "foundation/BiblioBanco.h"

#include <QSqlQuery>

namespace orv {
namespace {

QString SN(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }

// Replaces the stored list: the old links go first, then the ones in f.Condicoes are inserted, so
// an empty list leaves the form with none. It opens no transaction; the caller must hold one, or a
// failure halfway would lose the old list.
void GravaCondicoes(int codigo, const TFinalizadora& f, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From CondPagFinalizadora Where CodFinal = :pCodFinal"), {codigo}, db);
    QSqlQuery q = Prepara(QStringLiteral("Insert into CondPagFinalizadora (CodFinal, CodCondPag) Values (:pCodFinal, :pCodCondPag)"), db);
    // The statement is prepared once and bound again for each pair. The description in c.second is
    // not stored here, since it belongs to CondPag.
    for (const auto& c : f.Condicoes) {
        q.bindValue(0, codigo);
        q.bindValue(1, c.first);
        Executa(q);
    }
}

// False also for text that is not a code and for a form that does not exist, because neither
// yields an "S".
bool FinalizadoraCredito(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    return cod && ValorSQL(QStringLiteral("Select FinalCred From Finalizadoras Where CodFinal = :pCodFinal"), {*cod}, db)
                          .toString() == QLatin1String("S");
}

}  // namespace

std::optional<TFinalizadora> CarregaFinal(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select DesFinal, CadastraCheques, Inativa, LancaCartao, MostrarCx, CodTipoVenda, FinalCred "
                                            "From Finalizadoras Where CodFinal = :pCodFinal"),
                             {*cod}, db);
    if (!q.next()) return std::nullopt;
    TFinalizadora f;
    f.Codigo = QString::number(*cod);
    f.Descricao = q.value(0).toString();
    // Read ahead of column order because the cheque flag on the next line depends on it.
    f.LancaCartao = q.value(3).toString() == QLatin1String("S");
    f.CadastraCheques = q.value(1).toString() == QLatin1String("S") && !f.LancaCartao;
    // The test is reversed here: anything but "N", NULL included, loads as inactive, while the
    // other flags need an explicit "S".
    f.Inativa = q.value(2).toString() != QLatin1String("N");
    f.MostrarCx = q.value(4).toString() == QLatin1String("S");
    f.CodTipoVenda = q.value(5).isNull() ? QString() : q.value(5).toString();
    f.FinalCred = q.value(6).toString() == QLatin1String("S");
    QSqlQuery c = ExecutaSQL(QStringLiteral("Select cf.CodCondPag, c.DesCondPag From CondPagFinalizadora cf "
                                            "join CondPag c on c.CodCondPag = cf.CodCondPag Where cf.CodFinal = :pCodFinal "
                                            "Order by cf.CodCondPag"),
                             {*cod}, db);
    while (c.next()) f.Condicoes << qMakePair(c.value(0).toInt(), c.value(1).toString());
    return f;
}

// Returns the first failure found, or nullopt when the form may be written. Mode "I" is an insert
// and "E" a delete; the tests below the first one are not limited to a mode except where they say
// so.
std::optional<TFalhaParceiro> ValidaFinal(QChar modo, const TFinalizadora& f, QSqlDatabase db) {
    // The cashier refuses to open without its one customer-credit form, wherever its code is.
    if (modo == QLatin1Char('E') && (CodigoDigitado(f.Codigo) == kFinalizadoraSistema || FinalizadoraCredito(f.Codigo, db)))
        return TFalhaParceiro{QStringLiteral("Não é possível excluir registro de sistema!"), TTipoMensagem::Erro,
                              QStringLiteral("Codigo"), true};
    // An insert skips this because its key is generated later. For the other modes GravaFinal
    // relies on it when it dereferences the parsed code.
    if (modo != QLatin1Char('I') && !CodigoDigitado(f.Codigo))
        return TFalhaParceiro{QStringLiteral("Código da finalizadora não é um valor válido!"), TTipoMensagem::Erro,
                              QStringLiteral("Codigo"), true};
    if (f.Descricao.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Descrição da finalizadora deve ser informada!"), TTipoMensagem::Aviso,
                              QStringLiteral("Descricao")};
    // Measured after trimming, as GravaFinal stores the trimmed text: 30 letters with a space at
    // the end still pass.
    if (f.Descricao.trimmed().size() > 30)
        return TFalhaParceiro{QStringLiteral("A descrição pode ter no máximo 30 caracteres!"), TTipoMensagem::Aviso,
                              QStringLiteral("Descricao"), true};
    // An insert has no code of its own to pass. An edit passes its code, since its own row may
    // already hold this description.
    if (DescricaoCadastrada(QStringLiteral("Finalizadoras"), QStringLiteral("CodFinal"), QStringLiteral("DesFinal"), f.Descricao,
                            modo == QLatin1Char('I') ? QString() : f.Codigo, db))
        return TFalhaParceiro{QStringLiteral("Descrição já está cadastrada!"), TTipoMensagem::Aviso, QStringLiteral("Descricao"), true};
    // The kind of sale is optional; only a code that was typed must exist.
    if (!f.CodTipoVenda.trimmed().isEmpty() && !TipoVenda(f.CodTipoVenda, db))
        return TFalhaParceiro{QStringLiteral("Tipo de venda não encontrada!"), TTipoMensagem::Informacao,
                              QStringLiteral("CodTipoVenda"), true};
    return std::nullopt;
}

// Throws EOrvalis with the message of the first failed check, before anything is written.
// FinalCred is in neither statement, so a change to it in f is not saved.
void GravaFinal(QChar modo, TFinalizadora& f, QSqlDatabase db) {
    if (const auto falha = ValidaFinal(modo, f, db)) throw EOrvalis(falha->Mensagem);
    const bool cartao = f.LancaCartao;
    // An empty kind of sale is bound as a NULL of integer type, not as 0, which would be taken for
    // a code.
    const QVariant tipo = f.CodTipoVenda.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                                                             : QVariant(f.CodTipoVenda.trimmed().toInt());
    // The order matches the placeholders of both statements: the insert puts the key in front of
    // these six values and the update puts it behind them. Card wins over cheque here just as in
    // CarregaFinal, so the two flags are not stored together as "S".
    const QVariantList v = {f.Descricao.trimmed().toUpper(), SN(f.Inativa), SN(f.CadastraCheques && !cartao), SN(cartao),
                            SN(f.MostrarCx), tipo};
    try {
        if (modo == QLatin1Char('I')) {
            // The conditions are written inside the callback because they need the new key k.
            // f.Codigo changes only after the whole save has returned, so a failed insert leaves
            // it as it was.
            const int chave = GravaComChaveNova(QStringLiteral("Finalizadoras"), QStringLiteral("CodFinal"), [&](int k) {
                ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, CadastraCheques, LancaCartao, "
                                          "MostrarCx, CodTipoVenda) Values (:pCodFinal, :pDesFinal, :pInativa, :pCadastraCheques, "
                                          ":pLancaCartao, :pMostrarCx, :pCodTipoVenda)"),
                           QVariantList{k} + v, db);
                GravaCondicoes(k, f, db);
            }, 0, db);
            f.Codigo = QString::number(chave);
            return;
        }
        const int cod = *CodigoDigitado(f.Codigo);
        TTransacao t(db);
        ExecutaUmaLinha(QStringLiteral("Update Finalizadoras set DesFinal = :pDesFinal, Inativa = :pInativa, CadastraCheques = "
                                       ":pCadastraCheques, LancaCartao = :pLancaCartao, MostrarCx = :pMostrarCx, CodTipoVenda = "
                                       ":pCodTipoVenda Where CodFinal = :pCodFinal"),
                        v + QVariantList{cod}, db);
        GravaCondicoes(cod, f, db);
        // Reached only when both the row and its conditions were written without an exception.
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao cadastrar finalizadora!\r\n")));
    }
}

// One row is enough to know the form is in use, hence First 1; no row reads as null and gives
// true.
bool FinalSemMovimento(int codigo, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select First 1 CodFinal From CtReceb Where CodFinal = :pCodFinal"), {codigo}, db).isNull();
}

void ExcluiFinal(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) throw EOrvalis(QStringLiteral("Código da finalizadora não é um valor válido!"));
    if (*cod == kFinalizadoraSistema) throw EOrvalis(QStringLiteral("Não é possível excluir registro de sistema!"));
    if (!FinalSemMovimento(*cod, db)) throw EOrvalis(kMsgFinalMovimentacao);
    try {
        TTransacao t(db);
        // The links go before the form they point to, in the same transaction, so no condition is
        // left attached to a deleted form.
        ExecutaSQL(QStringLiteral("Delete From CondPagFinalizadora Where CodFinal = :pCodFinal"), {*cod}, db);
        ExecutaUmaLinha(QStringLiteral("Delete From Finalizadoras Where CodFinal = :pCodFinal"), {*cod}, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgFinalMovimentacao, QStringLiteral("Erro ao cadastrar finalizadora!\r\n")));
    }
}

std::optional<QString> CondicaoAtiva(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    // An inactive condition gives the same result as a missing one, so the caller cannot tell them
    // apart.
    const QVariant v = ValorSQL(QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = :pCodCondPag and Inativa = 'N'"),
                                {*cod}, db);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

// ValidaFinal uses this as its existence test, so nullopt has to keep meaning "no such kind of
// sale".
std::optional<QString> TipoVenda(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    const QVariant v = ValorSQL(QStringLiteral("Select DescTipoVenda From TipoVenda Where CodTipoVenda = :pCod"), {*cod}, db);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

}  // namespace orv
