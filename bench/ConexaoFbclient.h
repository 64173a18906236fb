#pragma once
// The floor of the benchmarks: a connection through fbclient's own API, with no layer of ours.
#include "foundation/Conexao.h"
#include "foundation/Fbclient.h"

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
    // `extra`: more parameter-block items (orv::DpbInteiro), appended as they stand.
    void Conecta(const orv::TParametrosConexao& p, const std::string& extra = {}) {
        const std::string nome = orv::TextoConexao(p).toStdString();
        const std::string dpb = orv::Dpb(p.UsuarioBD, p.SenhaBD) + extra;
        isc_attach_database(st, 0, nome.c_str(), &db, short(dpb.size()), dpb.data());
        Verifica("attach");
    }
    void Desconecta() {
        if (db) isc_detach_database(st, &db);
        db = 0;
    }
};
