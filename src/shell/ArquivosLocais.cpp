/*
 * Reads and writes two small data-packet files in the program folder, the database list and the
 * printer choices. The database list is handed out by value: CarregaAliases decrypts each
 * password, the caller edits its copy, and GravaAliases checks and encrypts all of it before a
 * single write. ParametrosDoAlias then turns one entry into connection parameters. The printers
 * instead live in one list shared by the whole process, filled by CarregaImpressoras, changed by
 * DefineImpressora and kept on disk only once GravaImpressoras is called.
 */
#include "shell/ArquivosLocais.h"

#include "foundation/Cifra.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "platform/DataPacket.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace orv {
namespace {

// The order of the columns is a contract with GravaAliases, which adds its rows by position; a
// column added or moved here must be added or moved there too.
TDataPacket PacoteAliasesVazio() {
    TDataPacket p;
    p.Campos = {{QStringLiteral("NomeAlias"), QStringLiteral("string"), 30},
                {QStringLiteral("Servidor"), QStringLiteral("string"), 50},
                {QStringLiteral("PathBD"), QStringLiteral("string"), 200},
                {QStringLiteral("UsuarioBD"), QStringLiteral("string"), 30},
                // encrypted form: wider than the 30 characters typed
                {QStringLiteral("SenhaBD"), QStringLiteral("string"), 200}};
    return p;
}

TDataPacket PacoteImpressorasVazio() {
    TDataPacket p;
    p.Campos = {{QStringLiteral("TipoImp"), QStringLiteral("string"), 20},
                {QStringLiteral("NomeImp"), QStringLiteral("string"), 30}};
    return p;
}

}  // namespace

QString ArquivoAliases() { return QDir(PastaPrograma()).filePath(QStringLiteral("Orvalis.xml")); }
QString ArquivoImpressoras() { return QDir(PastaPrograma()).filePath(QStringLiteral("Printers.xml")); }

// The column check tells a packet of another kind from an empty list: a file with the column but
// no rows gives an empty result, while one without NomeAlias throws.
QList<TAliasBD> CarregaAliases() {
    QList<TAliasBD> lista;
    if (!QFileInfo::exists(ArquivoAliases())) return lista;
    const TDataPacket p = TDataPacket::Le(ArquivoAliases());
    if (p.IndiceCampo(QStringLiteral("NomeAlias")) < 0)
        throw EOrvalis(QStringLiteral("O arquivo \"Orvalis.xml\" não contém a lista de bancos de dados!"));
    for (int i = 0; i < p.Linhas.size(); ++i) {
        TAliasBD a;
        a.NomeAlias = p.Valor(i, QStringLiteral("NomeAlias")).toString();
        a.Servidor = p.Valor(i, QStringLiteral("Servidor")).toString();
        a.PathBD = p.Valor(i, QStringLiteral("PathBD")).toString();
        a.UsuarioBD = p.Valor(i, QStringLiteral("UsuarioBD")).toString();
        const QString senha = p.Valor(i, QStringLiteral("SenhaBD")).toString();
        try {
            // An empty password is stored as empty text and must not reach Decodifica. One
            // password that fails to decrypt ends the whole load, and the error names its entry so
            // that the user knows which one to type again.
            a.SenhaBD = senha.isEmpty() ? QString() : Decodifica(senha);
        } catch (const EOrvalis&) {
            throw EOrvalis(QStringLiteral("A senha do banco de dados \"%1\" em \"Orvalis.xml\" não pode ser lida "
                                          "nesta instalação! Informe-a novamente.").arg(a.NomeAlias));
        }
        lista << a;
    }
    // Names that differ only in case compare as equal, and the stable sort leaves them in file
    // order.
    std::stable_sort(lista.begin(), lista.end(), [](const TAliasBD& x, const TAliasBD& y) {
        return x.NomeAlias.compare(y.NomeAlias, Qt::CaseInsensitive) < 0;
    });
    return lista;
}

// Entries are checked on their trimmed names and the file is written after the loop, so an entry
// that throws leaves the file on disk as it was.
void GravaAliases(const QList<TAliasBD>& aliases) {
    TDataPacket p = PacoteAliasesVazio();
    QStringList nomes;
    for (const TAliasBD& a : aliases) {
        const QString nome = a.NomeAlias.trimmed();
        if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Nome da base de dados deve ser informado!"));
        if (nome.size() > 30) throw EOrvalis(QStringLiteral("Nome da base de dados deve ter no máximo 30 caracteres!"));
        // Duplicates are found regardless of case: after "Loja", an entry " LOJA " is refused.
        if (nomes.contains(nome, Qt::CaseInsensitive))
            throw EOrvalis(QStringLiteral("Base de dados \"%1\" informada mais de uma vez!").arg(nome));
        if (a.PathBD.trimmed().isEmpty())
            throw EOrvalis(QStringLiteral("Caminho do banco de dados \"%1\" deve ser informado!").arg(nome));
        nomes << nome;
        p.AdicionaLinha({nome, a.Servidor.trimmed(), a.PathBD.trimmed(), a.UsuarioBD.trimmed(),
                         a.SenhaBD.isEmpty() ? QString() : Codifica(a.SenhaBD)});
    }
    p.Grava(ArquivoAliases(), true);
}

// Must run after the new key is in force, because Codifica uses the current key while only the
// decryption uses chaveAntiga. An empty old key, a missing file or a missing password column gives
// 0 with nothing written.
int RecifraAliases(const QByteArray& chaveAntiga) {
    if (!QFileInfo::exists(ArquivoAliases()) || chaveAntiga.isEmpty()) return 0;
    TDataPacket p = TDataPacket::Le(ArquivoAliases());
    const int coluna = p.IndiceCampo(QStringLiteral("SenhaBD"));
    if (coluna < 0) return 0;
    int recifradas = 0;
    for (QVariantList& linha : p.Linhas) {
        // value() gives an empty result for a row that is too short, which the next check skips,
        // so the indexed write below only touches a column that exists.
        const QString senha = linha.value(coluna).toString();
        if (senha.isEmpty()) continue;
        try {
            linha[coluna] = Codifica(DecodificaCom(chaveAntiga, senha));
            ++recifradas;
        } catch (const EOrvalis&) {
            // already made with the new key, or with neither: left as it is
        }
    }
    if (recifradas > 0) p.Grava(ArquivoAliases(), true);
    return recifradas;
}

bool CriaArquivoAliasesVazio() {
    if (QFileInfo::exists(ArquivoAliases())) return false;
    PacoteAliasesVazio().Grava(ArquivoAliases(), true);
    return true;
}

// The name must match exactly, case included. The pointer goes into the caller's list, so it is
// valid only while that list lives unchanged; do not pass a temporary.
const TAliasBD* ProcuraAlias(const QList<TAliasBD>& aliases, const QString& nome) {
    for (const TAliasBD& a : aliases)
        if (a.NomeAlias == nome) return &a;
    return nullptr;
}

TParametrosConexao ParametrosDoAlias(const TAliasBD& alias) {
    TParametrosConexao p;
    p.Servidor = alias.Servidor.trimmed();
    p.PathBD = alias.PathBD.trimmed();
    p.UsuarioBD = alias.UsuarioBD.trimmed();
    // Not trimmed, unlike the other fields: blanks may be part of a password.
    p.SenhaBD = alias.SenhaBD;
    return p;
}

// Created on the first call and returned by reference, so a change made through it is seen by the
// other functions here at once.
QList<TImpressora>& Impressoras() {
    static QList<TImpressora> lista;
    return lista;
}

void CarregaImpressoras() {
    // Emptied first and filled from a local list at the end, so a load that throws leaves no
    // printers instead of the earlier or half-read ones.
    Impressoras().clear();
    if (!QFileInfo::exists(ArquivoImpressoras())) return;
    const TDataPacket p = TDataPacket::Le(ArquivoImpressoras());
    if (p.IndiceCampo(QStringLiteral("TipoImp")) < 0)
        throw EOrvalis(QStringLiteral("O arquivo \"Printers.xml\" não contém as impressoras!"));
    QList<TImpressora> lista;
    for (int i = 0; i < p.Linhas.size(); ++i)
        lista << TImpressora{p.Valor(i, QStringLiteral("TipoImp")).toString(), p.Valor(i, QStringLiteral("NomeImp")).toString()};
    Impressoras() = lista;
}

void GravaImpressoras() {
    TDataPacket p = PacoteImpressorasVazio();
    for (const TImpressora& i : Impressoras()) p.AdicionaLinha({i.TipoImp, i.NomeImp});
    p.Grava(ArquivoImpressoras());
}

// Empty text means that no printer was chosen for this kind of document.
QString ImpressoraDoTipo(const QString& tipo) {
    for (const TImpressora& i : Impressoras())
        if (i.TipoImp.compare(tipo, Qt::CaseInsensitive) == 0) return i.NomeImp;
    return QString();
}

// Changes the list in memory only. A kind already present in any case keeps its spelling and gets
// the new name, so no second entry appears for it.
void DefineImpressora(const QString& tipo, const QString& nome) {
    for (TImpressora& i : Impressoras())
        if (i.TipoImp.compare(tipo, Qt::CaseInsensitive) == 0) {
            i.NomeImp = nome;
            return;
        }
    Impressoras() << TImpressora{tipo, nome};
}

}  // namespace orv
