#pragma once
// Users and their rights: what each user may open (ACESSO, one row per module), the dynamic reports
// he may run (ACESSORD), the catalogue the rights tree is built from (MODULOS, RELATORIOS), saving
// a user with his rights as one all-or-nothing step, and the rights report.
//
// Usage (users window):
//   auto arvore = MontaArvorePermissoes();                 // categories > modules > rights
//   TPermissoesUsuario p = CarregaPermissoesUsuario("ANA");
//   GravaUsuario('A', {"ANA", "ANA SOUZA", false, false}, p, UsuarioAtual);  // throws EOrvalis
#include "foundation/Conexao.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

class TImpressoraTexto;

// The rights columns of ACESSO in tree order, with their captions ("Inclusão" ...). The extra
// rights PE1 to PE12 take the module's own captions (DPEn).
const QStringList& ColunasDireitos();     // INCLUSAO, EXCLUSAO, ALTERACAO, PESQUISA, LISTAGEM, PE1..PE12
bool ColunaDireitoValida(const QString& coluna);

// ---- Rights of one user -----------------------------------------------------------------------
// Module code -> the rights columns holding 'S'. A module present with an empty set is granted
// without rights (a row with the key columns only).
struct TPermissoesUsuario {
    QMap<int, QSet<QString>> Modulos;
    QSet<int> Relatorios;   // RELATORIOS.IDREL granted in ACESSORD
    bool operator==(const TPermissoesUsuario&) const = default;
};

TPermissoesUsuario CarregaPermissoesUsuario(const QString& usuario, QSqlDatabase db = zcnOrvalis());
// The user's module codes as text, ascending (the main window's ModulosUsuario).
QStringList ModulosDoUsuario(const QString& usuario, QSqlDatabase db = zcnOrvalis());
// The extra rights n (1..12) of one module that hold 'S'; empty without a row.
QSet<int> DireitosExtras(const QString& usuario, int codModulo, QSqlDatabase db = zcnOrvalis());
// One right of one module ('S'); an empty column asks only whether the module is granted.
// A column that is not a rights column throws EOrvalis.
bool TemDireito(const QString& usuario, int codModulo, const QString& coluna = QString(),
                QSqlDatabase db = zcnOrvalis());

// ---- The catalogue as the users window shows it -------------------------------------------------
struct TDireitoArvore {
    QString Coluna;    // "INCLUSAO" ... "PE12"
    QString Legenda;   // "Inclusão" ... or the module's DPEn
};
struct TModuloArvore {
    int CodModulo = 0;
    QString Nome;
    QList<TDireitoArvore> Direitos;
};
struct TCategoriaArvore {
    int CodModulo = 0;
    QString Nome;
    QList<TModuloArvore> Modulos;
};
// Categories by name; under each, its modules by name; under each module, the rights it knows.
QList<TCategoriaArvore> MontaArvorePermissoes(QSqlDatabase db = zcnOrvalis());

struct TRelatorioArvore {
    int IdRel = 0;
    QString Descricao;
};
struct TCategoriaRelatorios {
    QString Categoria;
    QList<TRelatorioArvore> Relatorios;
};
// Every dynamic report (inactive ones too) under its category.
QList<TCategoriaRelatorios> MontaArvoreRelatorios(QSqlDatabase db = zcnOrvalis());

// ---- Users --------------------------------------------------------------------------------------
struct TDadosUsuario {
    QString Usuario;
    QString NomeUsu;
    bool FazBackup = false;
    bool Inativo = false;
};

QStringList ListaUsuarios(QSqlDatabase db = zcnOrvalis());
std::optional<TDadosUsuario> LeUsuario(const QString& usuario, QSqlDatabase db = zcnOrvalis());
// Users whose login starts with the typed text (all when empty), by login.
QList<TDadosUsuario> ProcuraUsuarios(const QString& inicio, QSqlDatabase db = zcnOrvalis());

// Saves a user ('I' include, 'A' alter, 'E' delete) with his rights, all or nothing:
//  - 'I' and 'A' write the user and replace his ACESSO and ACESSORD rows with `permissoes`;
//  - 'E' asks "Deseja excluir o usuario?" and deletes the user with his rights rows; false when
//    the answer is no (nothing done).
// Refusals throw EOrvalis with the message to show and leave the database as it was: missing or
// too long texts, a login taken, deleting oneself, a user deleted meanwhile by another workstation,
// a module or report that no longer exists, any failed insert ("Ocorreu um erro ao confirmar
// alterações!\r\n" and the server's text).
bool GravaUsuario(QChar modo, const TDadosUsuario& dados, const TPermissoesUsuario& permissoes,
                  const QString& usuarioLogado, QSqlDatabase db = zcnOrvalis());

// Clears the password: the user chooses a new one at his next login. Refused for the support user.
void EliminaSenhaUsuario(const QString& usuario, QSqlDatabase db = zcnOrvalis());

// ---- Rights report ("RELAÇÃO DE PERMISSÕES") ------------------------------------------------------
// Text pages of 66 lines by 80 columns, one string per line (trailing blanks removed).
inline constexpr int kLinhasPaginaPermissoes = 66;
inline constexpr int kColunasPermissoes = 80;
QList<QStringList> PaginasPermissoes(QSqlDatabase db = zcnOrvalis());
// The same pages on the text printer (80 columns, preview): "Permissões de usuários".
void ImprimePermissoes(TImpressoraTexto& rdpPermissoes, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
