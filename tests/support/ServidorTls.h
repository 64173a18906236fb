#pragma once
// Loopback stand-ins that speak TLS (tests/foundation/servidor_tls.py): a certificate authority and
// a server certificate for 127.0.0.1 made here with the openssl tool (TCertificadosTeste, for other
// stand-ins too), the stand-in started as a process on them, its port(s) read from its first line, and the process ended by its own id when
// the object goes. Header only and free of widgets.
#include "support/BancoTeste.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace orvteste {

// A certificate authority ("ca.pem") and a server certificate for 127.0.0.1 ("srv.pem",
// "srv.key") signed by it, in a folder of their own.
class TCertificadosTeste {
public:
    TCertificadosTeste() { m_pronto = m_pasta.isValid() && Gera(); }
    bool Prontos() const { return m_pronto; }
    QString Arquivo(const char* nome) const { return m_pasta.filePath(QString::fromLatin1(nome)); }
    QString CertificadoCA() const { return Arquivo("ca.pem"); }
    QString Certificado() const { return Arquivo("srv.pem"); }
    QString Chave() const { return Arquivo("srv.key"); }

private:
    bool Roda(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(m_pasta.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    bool Gera() {
        QFile ext(Arquivo("ext.cnf"));
        if (!ext.open(QIODevice::WriteOnly)) return false;
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        return Roda({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                     "/CN=Orvalis Teste CA"}) &&
               Roda({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=127.0.0.1"}) &&
               Roda({"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "srv.pem",
                     "-days", "2", "-extfile", "ext.cnf"});
    }
    QTemporaryDir m_pasta;
    bool m_pronto = false;
};

class TServidorTls {
public:
    // args: "smtp", mode ("smtps", "starttls", "claro") — or "https".
    explicit TServidorTls(const QStringList& args) {
        if (!m_certificados.Prontos()) return;
        QStringList a{DirTestes() + QStringLiteral("/foundation/servidor_tls.py"), args.value(0)};
        if (args.value(0) == QLatin1String("smtp")) a << args.value(1);
        a << m_certificados.Certificado() << m_certificados.Chave();
        if (args.value(0) == QLatin1String("smtp")) a << Transcricao();
        m_processo.start(QStringLiteral("python3"), a);
        if (!m_processo.waitForStarted(30000)) return;
        QByteArray linha;
        while (!linha.contains('\n') && m_processo.waitForReadyRead(30000)) linha += m_processo.readAllStandardOutput();
        const QList<QByteArray> portas = linha.trimmed().split(' ');
        m_porta = portas.value(0).toInt();
        m_portaClara = portas.value(1).toInt();
    }
    ~TServidorTls() {
        if (m_processo.state() == QProcess::NotRunning) return;
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(10000)) {
            m_processo.kill();
            m_processo.waitForFinished(10000);
        }
    }
    bool Pronto() const { return m_porta > 0; }
    int Porta() const { return m_porta; }
    int PortaClara() const { return m_portaClara; }
    // The authority the client must trust.
    QString CertificadoCA() const { return m_certificados.CertificadoCA(); }
    QString Url(const QString& caminho) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_porta).arg(caminho); }
    // Every line an SMTP client sent, in order.
    QByteArray Recebido() const {
        QFile f(Transcricao());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString Transcricao() const { return m_certificados.Arquivo("transcricao.txt"); }
    TCertificadosTeste m_certificados;
    QProcess m_processo;
    int m_porta = 0;
    int m_portaClara = 0;
};

}  // namespace orvteste
