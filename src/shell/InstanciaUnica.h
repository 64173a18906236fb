#pragma once
// One running program per computer and desktop session. The first instance holds a lock file and
// listens on a local socket; a later one finds the lock taken, asks the first to come forward
// through the socket and ends.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace orv {

class TInstanciaUnica : public QObject {
    Q_OBJECT
public:
    // nome: empty gives "Orvalis-Gestao" plus the user and the desktop session.
    explicit TInstanciaUnica(const QString& nome = QString(), QObject* pai = nullptr);
    ~TInstanciaUnica() override;
    // True when this is the only instance (it then keeps the lock and listens). False when another
    // runs: it has been asked to come forward.
    bool Primeira();
    static QString NomePadrao();
    QString Nome() const { return m_nome; }

signals:
    // Another start asked this instance to show itself.
    void MostrarSolicitado();

private:
    QString m_nome;
    std::unique_ptr<QLockFile> m_trava;
    QLocalServer* m_servidor = nullptr;
};

}  // namespace orv
