#!/usr/bin/env python3
"""Loopback stand-ins with TLS, for tests only.

  servidor_tls.py smtp MODO CERT KEY TRANSCRICAO
      MODO: "smtps" (TLS from the first byte), "starttls" (offers STARTTLS) or "claro" (no TLS at
      all). Every line the client sends is appended to TRANSCRICAO, one connection after another;
      AUTH is refused with 535, so no message is ever accepted after a login.
  servidor_tls.py https CERT KEY
      HTTPS on one port and plain HTTP on another; prints both ports ("https http") and counts the
      plain requests in the answer of /contagem.

Prints the port(s) it listens on and ends when stdin closes."""
import http.server, socket, socketserver, ssl, sys, threading, time


def contexto(cert, chave):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, chave)
    return ctx


def smtp(modo, cert, chave, transcricao):
    ctx = contexto(cert, chave)

    class Tratador(socketserver.StreamRequestHandler):
        def handle(self):
            con = self.connection
            if modo == 'smtps':
                con = ctx.wrap_socket(con, server_side=True)
            arquivo = con.makefile('rwb')

            def diz(t):
                arquivo.write(t.encode() + b'\r\n')
                arquivo.flush()

            diz('220 teste ESMTP')
            dados = False
            while True:
                linha = arquivo.readline()
                if not linha:
                    return
                with open(transcricao, 'ab') as t:
                    t.write(linha)
                if dados:
                    if linha == b'.\r\n':
                        dados = False
                        diz('250 OK')
                    continue
                cmd = linha.strip().upper()
                if cmd.startswith(b'EHLO'):
                    if modo == 'starttls' and not isinstance(con, ssl.SSLSocket):
                        diz('250-teste')
                        diz('250-STARTTLS')
                        diz('250 AUTH PLAIN LOGIN')
                    else:
                        diz('250-teste')
                        diz('250 AUTH PLAIN LOGIN')
                elif cmd == b'STARTTLS' and modo == 'starttls':
                    diz('220 pronto')
                    con = ctx.wrap_socket(con, server_side=True)
                    arquivo = con.makefile('rwb')
                elif cmd.startswith(b'AUTH'):
                    diz('535 5.7.8 Authentication credentials invalid')
                elif cmd == b'DATA':
                    dados = True
                    diz('354 fim com .')
                elif cmd == b'QUIT':
                    diz('221 tchau')
                    return
                else:
                    diz('250 OK')

    class Servidor(socketserver.ThreadingTCPServer):
        allow_reuse_address = True
        daemon_threads = True

    s = Servidor(('127.0.0.1', 0), Tratador)
    threading.Thread(target=s.serve_forever, daemon=True).start()
    print(s.server_address[1], flush=True)


def https(cert, chave):
    contagem = {'claro': 0}
    portas = {}

    class Tratador(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, *a):
            pass

        def envia(self, status, corpo, cabecalhos=()):
            self.send_response(status)
            for k, v in cabecalhos:
                self.send_header(k, v)
            if not any(k == 'Content-Length' for k, _ in cabecalhos):
                self.send_header('Content-Length', str(len(corpo)))
            self.send_header('Connection', 'close')
            self.end_headers()
            try:
                self.wfile.write(corpo)
                self.wfile.flush()
            except OSError:
                pass

        def do_GET(self):
            if not isinstance(self.connection, ssl.SSLSocket):
                contagem['claro'] += 1
                self.envia(200, b'baixado sem TLS')
                return
            p = self.path
            if p == '/ferramenta.bin':
                self.envia(200, b'ferramenta de acesso remoto')
            elif p == '/para-http':
                self.envia(302, b'', [('Location', 'http://127.0.0.1:%d/ferramenta.bin' % portas['http'])])
            elif p == '/para-https':
                self.envia(302, b'', [('Location', '/ferramenta.bin')])
            elif p == '/grande':
                self.envia(200, b'x' * (3 * 1024 * 1024))
            elif p == '/grande-sem-tamanho':
                self.send_response(200)
                self.send_header('Connection', 'close')
                self.end_headers()
                try:
                    for _ in range(3 * 1024):
                        self.wfile.write(b'x' * 1024)
                except OSError:
                    pass
                self.close_connection = True
            elif p == '/cortado':
                self.send_response(200)
                self.send_header('Content-Length', '100000')
                self.send_header('Connection', 'close')
                self.end_headers()
                self.wfile.write(b'so o comeco')
                self.wfile.flush()
                self.close_connection = True
            elif p == '/parado':
                self.send_response(200)
                self.send_header('Content-Length', '100000')
                self.end_headers()
                self.wfile.write(b'comeco')
                self.wfile.flush()
                time.sleep(8)
            elif p == '/contagem':
                self.envia(200, str(contagem['claro']).encode())
            else:
                self.envia(404, b'nao existe')

    class Servidor(http.server.ThreadingHTTPServer):
        daemon_threads = True

    seguro = Servidor(('127.0.0.1', 0), Tratador)
    seguro.socket = contexto(cert, chave).wrap_socket(seguro.socket, server_side=True)
    claro = Servidor(('127.0.0.1', 0), Tratador)
    portas['http'] = claro.server_address[1]
    for s in (seguro, claro):
        threading.Thread(target=s.serve_forever, daemon=True).start()
    print(seguro.server_address[1], claro.server_address[1], flush=True)


if sys.argv[1] == 'smtp':
    smtp(*sys.argv[2:6])
else:
    https(*sys.argv[2:4])
sys.stdin.read()
