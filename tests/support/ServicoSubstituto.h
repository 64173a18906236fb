#pragma once
// A stand-in for an outside HTTP service on loopback: answers every request with one fixed
// response, or holds the connection without answering (a service that hangs) until the client
// leaves or the service stops. A client that never sends a request (one waiting for a greeting, as
// a mail client does) is held the same way.
// Header only and free of widgets: logic and window tests both use it.
#include <QByteArray>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace orvteste {

class TServicoSubstituto {
public:
    explicit TServicoSubstituto(QByteArray resposta, bool pendura = false) : m_resposta(std::move(resposta)), m_pendura(pendura) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_socket, 4);
        socklen_t t = sizeof a;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &t);
        m_porta = ntohs(a.sin_port);
        m_thread = std::thread([this] { Atende(); });
    }
    ~TServicoSubstituto() {
        m_parar = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_cliente >= 0) ::shutdown(m_cliente, SHUT_RDWR);
        m_thread.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/producao/awsredeancoraservice.aspx").arg(m_porta); }
    int Porta() const { return m_porta; }
    // The last request (headers and body) and how many arrived.
    QByteArray Pedido() const {
        std::lock_guard<std::mutex> l(m_trava);
        return m_pedido;
    }
    int Pedidos() const { return m_pedidos; }
    // Connections taken, and whether a client is connected now.
    int Conexoes() const { return m_conexoes; }
    bool Ligado() const { return m_cliente >= 0; }
    // Requests for which `segura` is true get no answer: held until the client leaves.
    void SeguraQuando(std::function<bool(const QByteArray& pedido)> segura) {
        std::lock_guard<std::mutex> l(m_trava);
        m_segura = std::move(segura);
    }
    // The answer to the next requests.
    void DefineResposta(const QByteArray& r) {
        std::lock_guard<std::mutex> l(m_trava);
        m_resposta = r;
    }
    // An answer chosen from each request (the service's thread calls it).
    void DefineResponde(std::function<QByteArray(const QByteArray& pedido)> f) {
        std::lock_guard<std::mutex> l(m_trava);
        m_responde = std::move(f);
    }

private:
    void Atende() {
        while (!m_parar) {
            const int c = ::accept(m_socket, nullptr, nullptr);
            if (c < 0) return;
            m_cliente = c;
            ++m_conexoes;
            QByteArray pedido;
            char buf[4096];
            bool saiu = false;
            // Headers, then the body by its length.
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) {
                    saiu = true;
                    break;
                }
                pedido.append(buf, n);
            }
            if (saiu && !pedido.contains("\r\n\r\n")) {  // the client left before asking anything
                m_cliente = -1;
                ::close(c);
                continue;
            }
            const int fim = int(pedido.indexOf("\r\n\r\n")) + 4;
            const int i = int(pedido.toLower().indexOf("content-length:"));
            const int tamanho = i >= 0 ? pedido.mid(i + 15, pedido.indexOf("\r\n", i) - i - 15).trimmed().toInt() : 0;
            while (pedido.size() - fim < tamanho) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                pedido.append(buf, n);
            }
            QByteArray resposta;
            bool segura = m_pendura;
            {
                std::lock_guard<std::mutex> l(m_trava);
                m_pedido = pedido;
                resposta = m_responde ? m_responde(pedido) : m_resposta;
                if (m_segura && m_segura(pedido)) segura = true;
            }
            ++m_pedidos;
            if (segura) {
                while (!m_parar && ::recv(c, buf, sizeof buf, 0) > 0) {
                }
            } else {
                const QByteArray r = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                     QByteArray::number(resposta.size()) + "\r\nConnection: close\r\n\r\n" + resposta;
                ::send(c, r.constData(), size_t(r.size()), MSG_NOSIGNAL);
            }
            ::close(c);
            m_cliente = -1;
        }
    }
    QByteArray m_resposta;
    bool m_pendura;
    int m_socket = -1;
    std::atomic<int> m_cliente{-1};
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
    QByteArray m_pedido;
    std::atomic<int> m_pedidos{0};
    std::atomic<int> m_conexoes{0};
    std::function<QByteArray(const QByteArray&)> m_responde;
    std::function<bool(const QByteArray&)> m_segura;
    mutable std::mutex m_trava;
};

// The SOAP answer of the distributor network's Execute with its result and error texts.
inline QByteArray RespostaAncora(const QString& resultado, const QString& erros) {
    const QString r = QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                     "<soap:Body><ExecuteResponse xmlns=\"RedeAncoraServices\"><Result>%1</Result><Erros>%2</Erros>"
                                     "</ExecuteResponse></soap:Body></soap:Envelope>")
                          .arg(resultado.toHtmlEscaped(), erros.toHtmlEscaped());
    return r.toUtf8();
}

}  // namespace orvteste
