/*
 * Creates a database file, fills it from the embedded schema script and gives it a first user and,
 * if asked, a backup folder. The order matters: the users, modules and configuration tables must
 * exist before rows are written to them, and the named connection stays open until the last write.
 */
#include "shell/BancoNovo.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/AtualizaBanco.h"
#include "shell/Backup.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>

namespace orv {

QString CriaBancoNovo(const TParametrosConexao& p, bool substituir, const QString& nomeConexao, bool pastaBackup,
                      bool gravacaoSincrona) {
    // Only an embedded database's file can be looked up on this disk. For a server the path
    // belongs to the other machine, so `substituir` has no effect here.
    if (p.Servidor.trimmed().isEmpty() && QFileInfo::exists(p.PathBD)) {
        if (!substituir)
            throw EOrvalis(QStringLiteral("O arquivo \"%1\" já existe!").arg(p.PathBD));
        if (!QFile::remove(p.PathBD))
            throw EOrvalis(QStringLiteral("Não foi possível substituir o arquivo \"%1\"!").arg(p.PathBD));
    }
    TParametrosConexao admin = p;
    admin.UsuarioBD = QStringLiteral("SYSDBA");
    if (admin.SenhaBD.isEmpty()) admin.SenhaBD = Instalacao::SenhaAdministrador1();
    CriaBancoDados(admin, gravacaoSincrona);
    AbreConexao(admin, nomeConexao);
    // The administrator is also passed as the user to reconnect with, so the writes below still
    // run with full rights.
    AtualizaBanco(TScriptAtualizacao::Embutido(), admin, nullptr, nomeConexao);
    CriaUsuarioInicial(QSqlDatabase::database(nomeConexao, false), Instalacao::UsuarioInicial());
    QString pasta;
    if (pastaBackup) {
        pasta = PreparaPastaBackup(p);
        if (!pasta.isEmpty())
            ExecutaSQL(QStringLiteral("Update Config set PathBackup = ?"), {QDir::toNativeSeparators(pasta)},
                       QSqlDatabase::database(nomeConexao, false));
    }
    FechaConexao(nomeConexao);
    return pasta;
}

}  // namespace orv

namespace orv {

void CriaUsuarioInicial(QSqlDatabase db, const QString& nome) {
    if (ValorSQL(QStringLiteral("Select Count(*) From Usuarios Where Usuario = ?"), {nome}, db).toInt() > 0) return;
    // Both inserts stand or fall together. A user saved without rights would stay that way, since
    // the count above makes the next call return at once.
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup, Inativo) "
                              "Values (?, ?, Null, 'S', 'N')"),
               {nome, nome}, db);
    // One row for each module whose Tipo is 'N'. The 17 'S' values match the five named rights
    // plus PE1 to PE12, so a new right needs a column and a value.
    ExecutaSQL(QStringLiteral(
                   "Insert Into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem, "
                   "PE1, PE2, PE3, PE4, PE5, PE6, PE7, PE8, PE9, PE10, PE11, PE12) "
                   "Select ?, CodModulo, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', "
                   "'S', 'S', 'S' From Modulos Where Tipo = 'N'"),
               {nome}, db);
    t.Confirma();
}

}  // namespace orv
