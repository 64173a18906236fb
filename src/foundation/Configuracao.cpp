/*
 * Keeps the CONFIG row in memory for typed reads by column name, and reads and writes the table of
 * remote servers. Carrega must run first: it stores the row with the connection's name and the
 * identity of its database, and the readers go through Indice, which refuses the row once that
 * identity no longer matches. The row holds secrets as ciphertext, decoded only when Segredo is
 * called, while TServidorRemoto carries its password in clear and is encrypted on the way to the
 * table. The server functions share nothing with TConfig; they work on the connection the caller
 * passes.
 */
#include "foundation/Configuracao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "foundation/Erros.h"

namespace orv {

namespace {

const QString kSemCarga = QStringLiteral("As configurações do sistema não foram carregadas!");

// An empty name means no load has happened yet, so the shared connection stands in. The false
// keeps Qt from opening a closed connection as a side effect of looking it up.
QSqlDatabase ConexaoPorNome(const QString& nome) {
    return nome.isEmpty() ? zcnOrvalis() : QSqlDatabase::database(nome, false);
}

// Host, port and file joined with bars, so that a connection name reused for another database
// gives a different text. Carrega stores it and Carregado compares it.
QString IdentidadeBanco(const QSqlDatabase& db) {
    return db.hostName() + QLatin1Char('|') + QString::number(db.port()) + QLatin1Char('|') + db.databaseName();
}

}  // namespace

// The joins are all Left Join so that a default code left NULL, or one with no match, still
// returns the CONFIG row, with the joined names NULL. An inner join would make Carrega report the
// settings as missing.
QString TConfig::SQL() {
    return QStringLiteral(
        "Select C.*, Current_Timestamp as Data, Cli.NomeCli, CP.DesCondPag, TV.DescTipoVenda,\n"
        "  CC.DescCidade as CidadeCli, CC.UF as UFCli, N.CodFiscal, N.DesNat,\n"
        "  CE.DescCidade as CidadeEmp, CE.UF as UFEmp, CE.CodMun\n"
        "From Config C\n"
        "Left Join Clientes Cli on Cli.CodCli = C.ClientePadrao\n"
        "Left Join CondPag CP on CP.CodCondPag = C.CondPagPadrao\n"
        "Left Join TipoVenda TV on TV.CodTipoVenda = C.TipoVendaPadrao\n"
        "Left Join Cidades CC on CC.CodCidade = Cli.CodCidade\n"
        "Left Join NatOper N on N.CodNat = C.CFOPPadrao\n"
        "Left Join Cidades CE on CE.CodCidade = C.CodCidade");
}

// Gate for Segredo and GravaSegredo. The latter puts the column name into the statement text, so
// this fixed list is also what limits the names that can get there.
bool TConfig::ColunaSegredo(const QString& coluna) {
    const QString c = coluna.toUpper();
    return c == QLatin1String("SENHASMTP") || c == QLatin1String("SENHASERVIDORREMOTO") || c == QLatin1String("SENHACERTDIG") ||
           c == QLatin1String("CHAVECDC");
}

// Both failures throw before any member is assigned, so a failed reload leaves the previous row in
// use.
void TConfig::Carrega(QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(SQL(), {}, db);
    if (!q.next()) throw EOrvalis(QStringLiteral("Registro de configurações não encontrado no banco de dados!"));
    m_registro = q.record();
    m_conexao = db.connectionName();
    m_banco = IdentidadeBanco(db);
    m_carregado = true;
}

bool TConfig::Carregado() const {
    if (!m_carregado) return false;
    // With the connection removed from Qt's list there is nothing to compare with, and the row in
    // memory still counts as loaded.
    if (!QSqlDatabase::contains(m_conexao)) return true;
    return IdentidadeBanco(QSqlDatabase::database(m_conexao, false)) == m_banco;
}

void TConfig::Recarrega() { Carrega(ConexaoPorNome(m_conexao)); }

// m_conexao stays, so a later Recarrega goes back to the same connection.
void TConfig::Fecha() {
    m_registro = QSqlRecord();
    m_carregado = false;
}

// The position found here is what Valor and Nulo read by. QSqlRecord ignores case in the search
// and returns the first match, so a column of C.* wins over a joined column of the same name.
int TConfig::Indice(const QString& coluna) const {
    if (!Carregado()) throw EOrvalis(kSemCarga);
    const int i = m_registro.indexOf(coluna);
    if (i < 0) throw EOrvalis(QStringLiteral("Configuração \"%1\" não existe!").arg(coluna));
    return i;
}

// An unknown column is a plain false here, but a row not loaded still throws, so that "not loaded"
// is not mistaken for "no such column".
bool TConfig::Existe(const QString& coluna) const {
    if (!Carregado()) throw EOrvalis(kSemCarga);
    return m_registro.indexOf(coluna) >= 0;
}

QVariant TConfig::Valor(const QString& coluna) const { return m_registro.value(Indice(coluna)); }

bool TConfig::Nulo(const QString& coluna) const { return m_registro.isNull(Indice(coluna)); }

QString TConfig::Texto(const QString& coluna) const {
    const QVariant v = Valor(coluna);
    return v.isNull() ? QString() : v.toString();
}

int TConfig::Inteiro(const QString& coluna, int padrao) const {
    const QVariant v = Valor(coluna);
    if (v.isNull()) return padrao;
    bool ok = false;
    // Goes through text so that character columns work too: " 12 " gives 12, while "12.5" or "abc"
    // gives padrao.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

double TConfig::Numero(const QString& coluna, double padrao) const {
    const QVariant v = Valor(coluna);
    if (v.isNull()) return padrao;
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? n : padrao;
}

// NULL, blank and anything other than a single S count as false; " s " counts as true.
bool TConfig::Flag(const QString& coluna) const {
    return Texto(coluna).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

QDateTime TConfig::Data() const { return Valor(QStringLiteral("DATA")).toDateTime(); }

QString TConfig::Segredo(const QString& coluna) const {
    if (!ColunaSegredo(coluna)) throw EOrvalis(QStringLiteral("A configuração \"%1\" não é uma senha!").arg(coluna));
    // Decodes with the key reached through the connection of the load, not through the shared one
    // by default.
    return DecodificaLoja(Texto(coluna).trimmed(), ConexaoPorNome(m_conexao));
}

void TConfig::GravaSegredo(const QString& coluna, const QString& textoClaro, QSqlDatabase db) {
    if (!ColunaSegredo(coluna)) throw EOrvalis(QStringLiteral("A configuração \"%1\" não é uma senha!").arg(coluna));
    // Without a connection from the caller, the write goes to the database the row was loaded
    // from.
    if (!db.isValid()) db = ConexaoPorNome(m_conexao);
    // Refused here, before anything is written, when this workstation has not got the shop's key.
    const QString cifrado = CodificaLoja(textoClaro, db);
    // The column name is one of the two above, never typed text.
    ExecutaSQL(QStringLiteral("Update Config set %1 = ?").arg(coluna.toUpper()),
               {cifrado.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cifrado)}, db);
    // The copy in memory takes the ciphertext, or NULL for an empty one, because Segredo decodes
    // whatever the row holds.
    if (m_carregado) {
        const int i = m_registro.indexOf(coluna);
        if (i >= 0) m_registro.setValue(i, cifrado.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cifrado));
    }
}

// Built on the first call and shared by every caller; it starts unloaded, so reads throw until
// Carrega has run.
TConfig& cdsConfig() {
    static TConfig config;
    return config;
}

// ---- SERVIDORESREMOTOS ------------------------------------------------------------------------

QList<TServidorRemoto> ServidoresRemotos(QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NumServ, Nome, Caminho, PesqPro, PesqCli, Senha "
                                            "From ServidoresRemotos Order By NumServ"),
                             {}, db);
    QList<TServidorRemoto> lista;
    // Fetched at the first row that has a password and then reused, so a list without passwords
    // asks for no key and a longer one asks once.
    QByteArray chave;
    while (q.next()) {
        TServidorRemoto s;
        s.NumServ = q.value(0).toInt();
        s.Nome = q.value(1).toString();
        s.Caminho = q.value(2).toString();
        s.PesqPro = q.value(3).toString() == QLatin1String("S");
        s.PesqCli = q.value(4).toString() == QLatin1String("S");
        const QString cifrada = q.value(5).toString().trimmed();
        if (!cifrada.isEmpty() && chave.isEmpty()) chave = ChaveLoja(db);
        s.Senha = DecodificaCom(chave, cifrada);
        lista << s;
    }
    return lista;
}

// Checks and encryption come before the transaction starts, so a refused name or a missing key
// costs no database work. Lengths are measured after trimming: a name of 30 letters with a space
// at each end passes.
int GravaServidorRemoto(const TServidorRemoto& s, QSqlDatabase db) {
    const QString nome = s.Nome.trimmed();
    const QString caminho = s.Caminho.trimmed();
    if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Nome do servidor remoto deve ser informado!"));
    if (caminho.isEmpty()) throw EOrvalis(QStringLiteral("Caminho do servidor remoto deve ser informado!"));
    if (nome.size() > 30) throw EOrvalis(QStringLiteral("Nome do servidor remoto deve ter no máximo 30 caracteres!"));
    if (caminho.size() > 70)
        throw EOrvalis(QStringLiteral("Caminho do servidor remoto deve ter no máximo 70 caracteres!"));
    const QString cifrada = CodificaLoja(s.Senha, db);
    // A typed null, so that the column receives NULL and not an empty string.
    const QVariant senha = cifrada.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cifrada);
    const QString pesqPro = s.PesqPro ? QStringLiteral("S") : QStringLiteral("N");
    const QString pesqCli = s.PesqCli ? QStringLiteral("S") : QStringLiteral("N");

    // The number is taken and used in the same transaction. An exception below leaves the function
    // before Confirma is reached.
    TTransacao t(db);
    int num = s.NumServ;
    // Zero or negative asks for a new number; a positive one must already exist, since the update
    // never falls back to an insert.
    if (num <= 0) {
        num = ProximoCodigo(QStringLiteral("SERVIDORESREMOTOS"), QStringLiteral("NUMSERV"), QString(), db);
        ExecutaSQL(QStringLiteral("Insert Into ServidoresRemotos (NumServ, Nome, Caminho, PesqPro, PesqCli, Senha) "
                                  "Values (?, ?, ?, ?, ?, ?)"),
                   {num, nome, caminho, pesqPro, pesqCli, senha}, db);
    } else {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update ServidoresRemotos set Nome = ?, Caminho = ?, PesqPro = ?, "
                                                "PesqCli = ?, Senha = ? Where NumServ = ?"),
                                 {nome, caminho, pesqPro, pesqCli, senha, num}, db);
        // No affected row means that no server has this number.
        if (q.numRowsAffected() == 0)
            throw EOrvalis(QStringLiteral("Servidor remoto %1 não encontrado!").arg(num));
    }
    t.Confirma();
    return num;
}

// A number that does not exist deletes nothing and raises no error, unlike the functions that read
// or update a server.
void ExcluiServidorRemoto(int numServ, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From ServidoresRemotos Where NumServ = ?"), {numServ}, db);
}

// Reads one password without decoding those of the other servers, so a value stored with another
// key elsewhere in the table does not get in the way.
QString SenhaServidorRemoto(int numServ, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Senha From ServidoresRemotos Where NumServ = ?"), {numServ}, db);
    if (!q.next()) throw EOrvalis(QStringLiteral("Servidor remoto %1 não encontrado!").arg(numServ));
    return DecodificaLoja(q.value(0).toString().trimmed(), db);
}

// Changes the password alone; an empty ciphertext is stored as NULL, as in GravaServidorRemoto.
void GravaSenhaServidorRemoto(int numServ, const QString& textoClaro, QSqlDatabase db) {
    const QString cifrada = CodificaLoja(textoClaro, db);
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Update ServidoresRemotos set Senha = ? Where NumServ = ?"),
        {cifrada.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cifrada), numServ}, db);
    if (q.numRowsAffected() == 0) throw EOrvalis(QStringLiteral("Servidor remoto %1 não encontrado!").arg(numServ));
}

}  // namespace orv
