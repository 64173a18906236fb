#!/usr/bin/env python3
"""FTP server on loopback for the launcher's tests (pyftpdlib).

Serves one folder to one account on the first free port of a range and prints "PORTA <n>" when
ready. Options make it misbehave the way real servers do: no SIZE command, a transfer cut after a
number of bytes, or one that stalls after them (the whole server then answers nothing more until it
is stopped).
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class ArquivoCortado:
    """Gives the first bytes of a file and then pretends the file ended."""

    def __init__(self, arquivo, limite):
        self._arquivo = arquivo
        self._resta = limite
        self.name = arquivo.name
        self.closed = False

    def read(self, n=-1):
        if self._resta <= 0:
            return b""
        n = self._resta if n is None or n < 0 else min(n, self._resta)
        dados = self._arquivo.read(n)
        self._resta -= len(dados)
        return dados

    def seek(self, *args):
        return self._arquivo.seek(*args)

    def close(self):
        self.closed = True
        self._arquivo.close()


class ArquivoParado(ArquivoCortado):
    """Gives the first bytes of a file and then stalls, as a server whose link died."""

    def read(self, n=-1):
        if self._resta <= 0:
            threading.Event().wait()
        return super().read(n)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--raiz", required=True)
    p.add_argument("--usuario", required=True)
    p.add_argument("--senha", required=True)
    p.add_argument("--portas", default="2121-2130")
    p.add_argument("--sem-size", action="store_true")
    p.add_argument("--corta", default="", help="NOME:BYTES")
    p.add_argument("--para", default="", help="NOME:BYTES")
    a = p.parse_args()

    base = FTPHandler

    corte_nome, corte_bytes = "", 0
    if a.corta:
        corte_nome, corte_bytes = a.corta.rsplit(":", 1)
        corte_bytes = int(corte_bytes)
    parada_nome, parada_bytes = "", 0
    if a.para:
        parada_nome, parada_bytes = a.para.rsplit(":", 1)
        parada_bytes = int(parada_bytes)

    class Sistema(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            if corte_nome and os.path.basename(filename) == corte_nome and "r" in mode:
                return ArquivoCortado(f, corte_bytes)
            if parada_nome and os.path.basename(filename) == parada_nome and "r" in mode:
                return ArquivoParado(f, parada_bytes)
            return f

    class Manipulador(base):
        abstracted_fs = Sistema
        use_sendfile = False
        auth_failed_timeout = 0.1
        banner = "servidor de testes do lancador"
        proto_cmds = dict(base.proto_cmds)
        if a.sem_size:
            del proto_cmds["SIZE"]

    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.senha, a.raiz, perm="elr")
    Manipulador.authorizer = autorizador

    inicio, fim = (int(x) for x in a.portas.split("-"))
    servidor = None
    for porta in range(inicio, fim + 1):
        try:
            servidor = FTPServer(("127.0.0.1", porta), Manipulador)
            break
        except OSError:
            continue
    if servidor is None:
        print("SEM PORTA LIVRE", flush=True)
        return 2
    print("PORTA %d" % porta, flush=True)
    servidor.serve_forever(handle_exit=True)
    return 0


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.ERROR)
    sys.exit(main())
