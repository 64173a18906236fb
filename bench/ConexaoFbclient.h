#pragma once
// The floor of the benchmarks: a connection through fbclient's own API, with no layer of ours.
#include "foundation/Conexao.h"

#include <ibase.h>
#include <stdexcept>
#include <string>

struct TConexaoFb {
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;

    void Verifica(const char* onde) {
        if (st[0] == 1 && st[1]) {
            char buf[512];
            const ISC_STATUS* p = st;
            fb_interpret(buf, sizeof buf, &p);
            throw std::runtime_error(std::string(onde) + ": " + buf);
        }
    }
    // `extra`: more parameter-block items (DpbInteiro), appended as they stand.
    void Conecta(const orv::TParametrosConexao& p, const std::string& extra = {}) {
        const std::string nome = orv::TextoConexao(p).toStdString();
        const std::string usuario = p.UsuarioBD.toStdString(), senha = p.SenhaBD.toStdString();
        std::string dpb;
        dpb += char(isc_dpb_version1);
        dpb += char(isc_dpb_user_name);
        dpb += char(usuario.size());
        dpb += usuario;
        dpb += char(isc_dpb_password);
        dpb += char(senha.size());
        dpb += senha;
        dpb += char(isc_dpb_lc_ctype);
        dpb += char(4);
        dpb += "UTF8";
        dpb += extra;
        isc_attach_database(st, 0, nome.c_str(), &db, short(dpb.size()), dpb.data());
        Verifica("attach");
    }
    static std::string DpbInteiro(char item, unsigned valor) {
        std::string r(1, item);
        r += char(4);
        for (int i = 0; i < 4; ++i) r += char((valor >> (8 * i)) & 0xFF);
        return r;
    }
    void Desconecta() {
        if (db) isc_detach_database(st, &db);
        db = 0;
    }
};
