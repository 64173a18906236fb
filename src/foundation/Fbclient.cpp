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
