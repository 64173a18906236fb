#include "launcher/VersaoArquivo.h"

#include <QByteArray>
#include <QFile>

namespace orv {
namespace {
// Assembled at run time so that the launcher's own code holds no complete copy of the prefix
// outside the stamp itself.
QByteArray Prefixo() { return QByteArray("@@ORVALIS-") + QByteArray("VERSAO@@"); }
constexpr int kMaxDigitos = 9;

// Looks for prefix, 1..9 digits, "@@" in the buffer. Returns the digits, or empty.
// A prefix not followed by digits and "@@" (the scanner's own text, for one) is skipped.
QByteArray ProcuraCarimbo(const QByteArray& dados, qsizetype& continuaEm) {
    const QByteArray prefixo = Prefixo();
    qsizetype pos = 0;
    continuaEm = 0;
    while ((pos = dados.indexOf(prefixo, pos)) >= 0) {
        qsizetype i = pos + prefixo.size();
        qsizetype inicio = i;
        while (i < dados.size() && i - inicio <= kMaxDigitos && dados[i] >= '0' && dados[i] <= '9') ++i;
        if (i + 2 > dados.size()) {  // cut by the end of the buffer: look again with more bytes
            continuaEm = pos;
            return QByteArray();
        }
        if (i > inicio && i - inicio <= kMaxDigitos && dados[i] == '@' && dados[i + 1] == '@')
            return dados.mid(inicio, i - inicio);
        pos += 1;
    }
    // Keep the tail that could hold the start of a stamp.
    continuaEm = qMax<qsizetype>(0, dados.size() - (prefixo.size() + kMaxDigitos + 2));
    return QByteArray();
}
}  // namespace

QString LeVersaoArquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    constexpr qint64 kBloco = 1 << 20;
    QByteArray janela;
    for (;;) {
        const QByteArray bloco = f.read(kBloco);
        if (bloco.isEmpty()) break;
        janela += bloco;
        qsizetype continuaEm = 0;
        const QByteArray digitos = ProcuraCarimbo(janela, continuaEm);
        if (!digitos.isEmpty()) {
            // Leading zeros carry no meaning; "0007" is version 7.
            return QString::number(digitos.toLongLong());
        }
        janela = janela.mid(continuaEm);
    }
    return QString();
}

}  // namespace orv
