/*
 * Keeps one encryption key common to the shop's workstations and moves it between them.
 * ConfereChaveLoja compares the local key's fingerprint with the one in Config, recording it when
 * none is there, and ChaveLoja turns the resulting state into a key or an exception. CodificaLoja
 * and DecodificaLoja go through ChaveLoja on each non-empty text, so the comparison comes before
 * the cipher. Export and import work without the database: they carry the local key in a text file
 * sealed under a passphrase, and an imported key meets the shop's fingerprint only at the next
 * ConfereChaveLoja.
 */
#include "foundation/ChaveLoja.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Cifra.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <sodium.h>

namespace orv {

namespace {

const QLatin1String kPrefixoImpressao("ORVK1:");
const QByteArray kCabecalhoArquivo = QByteArrayLiteral("ORVALIS-CHAVE-1");
// Goes into each fingerprint: changing a byte of it makes the values already recorded in Config
// match no key.
const QByteArray kContextoImpressao = QByteArrayLiteral("Orvalis: impressao da chave da loja");

const QString kComoImportar = QStringLiteral(
    "\r\nNa estação em que as senhas funcionam, exporte a chave com \"orvalis_chave exporta ARQUIVO\" e importe-a "
    "nesta com \"orvalis_chave importa ARQUIVO\" (a mesma frase secreta nas duas).");

// Repeated calls are harmless: sodium_init returns 1 when the library is already initialised, and
// only a negative result is a failure. ChaveDaFrase does not call it, so its callers must do so
// first.
void IniciaSodium() {
    if (sodium_init() < 0) throw EOrvalis(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
}

// Key derived from the passphrase; limits as stored in the file, bounded so that a forged file
// cannot ask for unbounded memory or time.
QByteArray ChaveDaFrase(const QString& frase, const QByteArray& sal, quint64 ops, quint64 mem) {
    // The salt's length is checked too, because crypto_pwhash takes no length for it and reads
    // exactly crypto_pwhash_SALTBYTES.
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_SENSITIVE || mem < crypto_pwhash_MEMLIMIT_MIN ||
        mem > crypto_pwhash_MEMLIMIT_SENSITIVE || sal.size() != crypto_pwhash_SALTBYTES)
        throw EOrvalis(QStringLiteral("Arquivo de chave danificado!"));
    const QByteArray f = frase.toUtf8();
    QByteArray chave(crypto_secretbox_KEYBYTES, '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(chave.data()), quint64(chave.size()), f.constData(),
                      quint64(f.size()), reinterpret_cast<const unsigned char*>(sal.constData()), ops, size_t(mem),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EOrvalis(QStringLiteral("Memória insuficiente para proteger a chave!"));
    return chave;
}

}  // namespace

QString ImpressaoChave(const QByteArray& chave) {
    IniciaSodium();
    unsigned char h[32];
    // The shop's key is passed as the hash key and the fixed text as the message, so equal keys
    // give equal fingerprints on every workstation.
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(kContextoImpressao.constData()),
                       quint64(kContextoImpressao.size()), reinterpret_cast<const unsigned char*>(chave.constData()),
                       size_t(chave.size()));
    // 32 bytes give 64 hex digits, 70 characters with the prefix.
    return kPrefixoImpressao + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(h), sizeof h).toHex());
}

TEstadoChaveLoja ConfereChaveLoja(QSqlDatabase db) {
    QString impressao;
    {
        // The inner scope ends this query before the update below runs on the same connection.
        QSqlQuery q = Prepara(QStringLiteral("Select ImpressaoChave From Config"), db);
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            // A missing column is recognised by its name in the server's text; any other failure
            // goes up as a database error.
            if (e.databaseText().contains(QLatin1String("IMPRESSAOCHAVE"), Qt::CaseInsensitive))
                return TEstadoChaveLoja::SemColuna;
            throw ErroBanco(e);
        }
        if (!q.next()) throw EOrvalis(QStringLiteral("Registro de configurações não encontrado no banco de dados!"));
        impressao = q.value(0).toString().trimmed();
    }
    if (impressao.isEmpty()) {
        // Reached for null, empty or blank values alike, since the text was trimmed. The local key
        // is created here if needed, before its fingerprint is offered as the shop's.
        const QString minha = ImpressaoChave(Instalacao::ChaveOuCria());
        // Only where none is recorded: the first workstation to get here sets the shop's key.
        QSqlQuery u = ExecutaSQL(
            QStringLiteral("Update Config set ImpressaoChave = ? Where ImpressaoChave is null or ImpressaoChave = ''"),
            {minha}, db);
        if (u.numRowsAffected() > 0) return TEstadoChaveLoja::Criada;
        // No row changed: another workstation may have recorded its fingerprint since the select.
        // Its value is read and compared below like one found at the start.
        impressao = ValorSQL(QStringLiteral("Select ImpressaoChave From Config"), {}, db).toString().trimmed();
    }
    // Tested before Instalacao::Chave() is asked for, so a workstation without a key gets its own
    // state and no key is created to compare with a fingerprint it could not match.
    if (!Instalacao::ExisteChave()) return TEstadoChaveLoja::Ausente;
    return ImpressaoChave(Instalacao::Chave()) == impressao ? TEstadoChaveLoja::Confere : TEstadoChaveLoja::Diferente;
}

QString MensagemChaveLoja(TEstadoChaveLoja estado) {
    switch (estado) {
    case TEstadoChaveLoja::Ausente:
        return QStringLiteral("Esta estação não tem a chave de segurança da loja, com a qual as senhas guardadas no "
                              "banco de dados são cifradas (arquivo \"%1\")!\r\nAté que ela seja importada, nenhuma "
                              "dessas senhas pode ser lida ou gravada nesta estação.")
                   .arg(QDir::toNativeSeparators(Instalacao::ArquivoChave())) +
               kComoImportar;
    case TEstadoChaveLoja::Diferente:
        return QStringLiteral("A chave de segurança desta estação (arquivo \"%1\") não é a da loja!\r\nAté que a "
                              "chave da loja seja importada, nenhuma senha guardada no banco de dados pode ser lida "
                              "ou gravada nesta estação.")
                   .arg(QDir::toNativeSeparators(Instalacao::ArquivoChave())) +
               kComoImportar;
    default:
        return QString();
    }
}

// Confere and Criada both mean the local key is there and matches, so it is simply read. With
// SemColuna there is no fingerprint to respect, and the key may be created.
QByteArray ChaveLoja(QSqlDatabase db) {
    const TEstadoChaveLoja estado = ConfereChaveLoja(db);
    if (estado == TEstadoChaveLoja::Ausente || estado == TEstadoChaveLoja::Diferente)
        throw EOrvalis(MensagemChaveLoja(estado));
    return estado == TEstadoChaveLoja::SemColuna ? Instalacao::ChaveOuCria() : Instalacao::Chave();
}

QString CodificaLoja(const QString& texto, QSqlDatabase db) {
    // Empty text returns before the key is checked, so it works even on a workstation without the
    // shop's key.
    if (texto.isEmpty()) return QString();
    return CodificaCom(ChaveLoja(db), texto);
}

QString DecodificaLoja(const QString& texto, QSqlDatabase db) {
    if (texto.isEmpty()) return QString();
    return DecodificaCom(ChaveLoja(db), texto);
}

void ExportaChaveLoja(const QString& arquivo, const QString& frase) {
    // Counted in UTF-16 units, as QString::size() does, not in UTF-8 bytes.
    if (frase.size() < 8) throw EOrvalis(QStringLiteral("A frase secreta deve ter ao menos 8 caracteres!"));
    IniciaSodium();
    QByteArray chave = Instalacao::Chave();
    QByteArray sal(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(sal.data(), size_t(sal.size()));
    // Both limits are written into the file and read back on import, so changing them here leaves
    // earlier exports readable as long as those stay within the bounds in ChaveDaFrase.
    const quint64 ops = crypto_pwhash_OPSLIMIT_MODERATE;
    const quint64 mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    QByteArray protecao = ChaveDaFrase(frase, sal, ops, mem);
    // Nonce, then tag and cipher text, in one buffer: 24 + 16 + 32 = 72 bytes for a 32-byte key,
    // the size ImportaChaveLoja insists on.
    QByteArray caixa(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + chave.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(caixa.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(chave.constData()),
                          quint64(chave.size()), nonce, reinterpret_cast<const unsigned char*>(protecao.constData()));
    // Both buffers are zeroed before the file is touched, since the steps below may throw.
    sodium_memzero(protecao.data(), size_t(protecao.size()));
    sodium_memzero(chave.data(), size_t(chave.size()));
    // Four lines: header, the two limits, salt, box. ImportaChaveLoja reads them by position.
    const QByteArray texto = kCabecalhoArquivo + '\n' + QByteArray::number(ops) + ' ' + QByteArray::number(mem) +
                             '\n' + sal.toBase64() + '\n' + caixa.toBase64() + '\n';
    // QSaveFile replaces the target only on commit(), which also fails after a write error, so a
    // failed export leaves an existing file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivo));
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(texto);
    if (!f.commit()) throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivo));
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray ImportaChaveLoja(const QString& arquivo, const QString& frase) {
    IniciaSodium();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096)
        throw EOrvalis(QStringLiteral("Não foi possível ler o arquivo de chave \"%1\"!").arg(arquivo));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    const auto danificado = [] { return EOrvalis(QStringLiteral("Arquivo de chave danificado!")); };
    // The final line break makes split() yield a fifth, empty piece, so at least four are required
    // rather than exactly four. Trimming lets a file with CRLF line ends through.
    if (linhas.size() < 4 || linhas[0].trimmed() != kCabecalhoArquivo) throw danificado();
    const QList<QByteArray> limites = linhas[1].trimmed().split(' ');
    bool ok1 = false, ok2 = false;
    // value() gives an empty array for a missing number, which fails to convert and is reported as
    // damage.
    const quint64 ops = limites.value(0).toULongLong(&ok1);
    const quint64 mem = limites.value(1).toULongLong(&ok2);
    if (!ok1 || !ok2) throw danificado();
    const QByteArray sal = QByteArray::fromBase64(linhas[2].trimmed());
    const QByteArray caixa = QByteArray::fromBase64(linhas[3].trimmed());
    // Checked before the pointers below step into the box and before the costly key derivation.
    if (caixa.size() != int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + crypto_secretbox_KEYBYTES))
        throw danificado();
    QByteArray protecao = ChaveDaFrase(frase, sal, ops, mem);
    QByteArray chave(crypto_secretbox_KEYBYTES, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(caixa.constData());
    // The tag is verified as the box is opened. A wrong passphrase and an altered box fail the
    // same way, hence the single message below.
    const int r = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(chave.data()),
                                             nonce + crypto_secretbox_NONCEBYTES,
                                             quint64(caixa.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                             reinterpret_cast<const unsigned char*>(protecao.constData()));
    sodium_memzero(protecao.data(), size_t(protecao.size()));
    if (r != 0) throw EOrvalis(QStringLiteral("Frase secreta incorreta ou arquivo de chave danificado!"));
    // Must be read before GravaChave: the old key is needed to decrypt the stored password and is
    // what the caller gets back.
    const QByteArray anterior = Instalacao::ExisteChave() ? Instalacao::Chave() : QByteArray();
    // The same key again: nothing is rewritten.
    if (anterior == chave) return anterior;
    Instalacao::GravaChave(chave);
    // The update server's password in the settings file was made with the old key.
    const QString senhaFtp = Instalacao::Valor(QStringLiteral("Atualizacao/Senha"), QString());
    if (!anterior.isEmpty() && EstaCodificado(senhaFtp)) {
        try {
            Instalacao::DefineValor(QStringLiteral("Atualizacao/Senha"),
                                    CodificaCom(chave, DecodificaCom(anterior, senhaFtp)));
        } catch (const EOrvalis&) {
            // not made with the old key either: left for the user to type again
        }
    }
    return anterior;
}

}  // namespace orv
