#!/usr/bin/env python3
"""A small SMTP stand-in for tests: listens on loopback, prints its port, and writes every message
it receives to the folder given (one file per message: the envelope's recipients, a blank line,
then the message as sent). With a certificate and its key as two more arguments it offers STARTTLS
and takes a login only inside TLS. Stops when its standard input closes."""
import os
import socketserver
import ssl
import sys
import threading

pasta = sys.argv[1]
contexto = None
if len(sys.argv) >= 4:
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(sys.argv[2], sys.argv[3])
contador = [0]
trava = threading.Lock()


class Sessao(socketserver.StreamRequestHandler):
    def responde(self, linha):
        self.wfile.write((linha + "\r\n").encode())
        self.wfile.flush()

    def handle(self):
        self.responde("220 teste ESMTP")
        destinos = []
        while True:
            linha = self.rfile.readline()
            if not linha:
                return
            comando = linha.decode("utf-8", "replace").strip()
            verbo = comando.split(" ")[0].upper()
            if verbo in ("EHLO", "HELO") and contexto is not None:
                if isinstance(self.connection, ssl.SSLSocket):
                    self.responde("250-teste")
                    self.responde("250 AUTH PLAIN")
                else:
                    self.responde("250-teste")
                    self.responde("250 STARTTLS")
            elif verbo == "STARTTLS" and contexto is not None:
                self.responde("220 pronto")
                self.connection = contexto.wrap_socket(self.connection, server_side=True)
                self.rfile = self.connection.makefile("rb")
                self.wfile = self.connection.makefile("wb")
            elif verbo == "AUTH" and isinstance(self.connection, ssl.SSLSocket):
                if len(comando.split(" ")) < 3:
                    self.responde("334 ")
                    self.rfile.readline()
                self.responde("235 OK")
            elif verbo in ("EHLO", "HELO"):
                self.responde("250 teste")
            elif verbo == "MAIL":
                destinos = []
                self.responde("250 OK")
            elif verbo == "RCPT":
                destinos.append(comando[comando.find("<") + 1:comando.rfind(">")])
                self.responde("250 OK")
            elif verbo == "DATA":
                self.responde("354 fim com .")
                corpo = []
                while True:
                    l = self.rfile.readline()
                    if not l or l in (b".\r\n", b".\n"):
                        break
                    corpo.append(l)
                with trava:
                    contador[0] += 1
                    nome = os.path.join(pasta, "msg%d.eml" % contador[0])
                with open(nome + ".tmp", "wb") as f:
                    f.write(("\n".join(destinos) + "\n\n").encode())
                    f.write(b"".join(corpo))
                os.rename(nome + ".tmp", nome)
                self.responde("250 OK")
            elif verbo == "QUIT":
                self.responde("221 tchau")
                return
            else:
                self.responde("250 OK")


class Servidor(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


servidor = Servidor(("127.0.0.1", 0), Sessao)
print(servidor.server_address[1], flush=True)
threading.Thread(target=servidor.serve_forever, daemon=True).start()
sys.stdin.read()
servidor.shutdown()
