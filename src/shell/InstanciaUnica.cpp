/*
 * Decides by a lock file which start of the program came first, and uses a local socket of the
 * same name so that later starts can reach it. Primeira() tries the lock: the winner keeps it and
 * listens, a loser sends one line and returns false. The winner turns that line into
 * MostrarSolicitado, which needs a running event loop. Lock and server last as long as the object,
 * so it must live as long as the program.
 */
#include "shell/InstanciaUnica.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <unistd.h>

namespace orv {

TInstanciaUnica::TInstanciaUnica(const QString& nome, QObject* pai)
    : QObject(pai), m_nome(nome.isEmpty() ? NomePadrao() : nome) {}

TInstanciaUnica::~TInstanciaUnica() {
    if (m_servidor) m_servidor->close();
}

QString TInstanciaUnica::NomePadrao() {
    QString sessao = qEnvironmentVariable("XDG_SESSION_ID");
    if (sessao.isEmpty()) sessao = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (sessao.isEmpty()) sessao = qEnvironmentVariable("DISPLAY");
    // Makes the value fit for a file name: ":0" becomes "_0".
    sessao.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("Orvalis-Gestao-%1-%2").arg(::getuid()).arg(sessao);
}

bool TInstanciaUnica::Primeira() {
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty()) pasta = QDir::tempPath();
    m_trava = std::make_unique<QLockFile>(QDir(pasta).filePath(m_nome + QStringLiteral(".lock")));
    m_trava->setStaleLockTime(0);  // a lock left by a dead process is found by its process id
    if (!m_trava->tryLock(0)) {
        // Another instance runs: ask it to come forward. It may be still starting; try a few times.
        for (int i = 0; i < 10; ++i) {
            QLocalSocket s;
            s.connectToServer(m_nome);
            if (s.waitForConnected(300)) {
                s.write("MOSTRAR\n");
                s.waitForBytesWritten(500);
                s.disconnectFromServer();
                break;
            }
        }
        m_trava.reset();
        return false;
    }
    // Must stay after the lock is won: before that, the socket could belong to a running first
    // instance.
    QLocalServer::removeServer(m_nome);  // a socket file left by a crash
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_servidor->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("MOSTRAR")) emit MostrarSolicitado();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    m_servidor->listen(m_nome);
    return true;
}

}  // namespace orv
