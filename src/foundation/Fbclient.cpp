#include "foundation/Fbclient.h"

#include "foundation/Conexao.h"
#include "foundation/MensagensBanco.h"

#include <QSqlDriver>

namespace orv {

isc_db_handle AnexoDriver(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) return 0;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !h.constData() || h.metaType().sizeOf() != int(sizeof(isc_db_handle))) return 0;
    return *static_cast<const isc_db_handle*>(h.constData());
}

bool Falhou(const ISC_STATUS* st) { return st[0] == 1 && st[1] != 0; }

EBancoDados ErroFb(const ISC_STATUS* status, const QString& palavras) {
    const QString texto = TextoErroFirebird(reinterpret_cast<const intptr_t*>(status));
    return RecusaBanco(palavras, texto, int(isc_sqlcode(status)));
}

// A statement without values in a transaction of its own, through fbclient on the driver's
// attachment, run as it stands (an EXECUTE BLOCK keeps its ":I"). A commit the engine refuses (a
// key whose rows fail its check is refused only then) is rolled back here: the driver would drop
// the transaction's handle and leave it open, its uncommitted changes holding their rows.
void ExecutaDireto(QSqlDatabase c, const QString& sql) {
    isc_db_handle anexo = AnexoDriver(c);
    if (!anexo) throw EBancoDados(QStringLiteral("Não há conexão aberta com o banco de dados!"), QString(), 0);
    ISC_STATUS_ARRAY st{};
    isc_tr_handle tr = 0;
    isc_start_transaction(st, &tr, 1, &anexo, 0, nullptr);
    if (Falhou(st)) throw ErroFb(st, QStringLiteral("Não foi possível iniciar a transação!"));
    const QByteArray texto = sql.toUtf8();
    isc_dsql_execute_immediate(st, &anexo, &tr, 0, texto.constData(), SQL_DIALECT_V6, nullptr);
    QString palavras = QStringLiteral("Erro ao executar comando no banco de dados!");
    if (!Falhou(st)) {
        isc_commit_transaction(st, &tr);
        if (!Falhou(st)) return;
        palavras = QStringLiteral("Erro ao confirmar alterações!");
    }
    const EBancoDados erro = ErroFb(st, palavras);
    ISC_STATUS_ARRAY st2{};
    isc_rollback_transaction(st2, &tr);
    throw erro;
}

std::string Dpb(const QString& usuario, const QString& senha) {
    const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(u.size());
    dpb.append(u.constData(), size_t(u.size()));
    dpb += char(isc_dpb_password);
    dpb += char(s.size());
    dpb.append(s.constData(), size_t(s.size()));
    dpb += char(isc_dpb_lc_ctype);
    dpb += char(4);
    dpb += "UTF8";
    return dpb;
}

std::string DpbInteiro(char item, unsigned valor) {
    std::string r(1, item);
    r += char(4);
    for (int i = 0; i < 4; ++i) r += char((valor >> (8 * i)) & 0xFF);
    return r;
}

}  // namespace orv
