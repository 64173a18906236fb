#!/usr/bin/env python3
"""Stand-in for the state tax service's registration query on loopback, for tests only.
Usage: servidor_receita.py CERT KEY CA. Requires a client certificate signed by CA, prints the
port it listens on, answers each path with one canned answer, and ends when stdin closes."""
import http.server, ssl, sys, threading, time

CERT, KEY, CA = sys.argv[1:4]

def cad(sit, nome):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope">'
            '<soap:Body><nfeResultMsg xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4">'
            '<retConsCad xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00"><infCons><cStat>111</cStat>'
            '<xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>SP</UF><CNPJ>11222333000181</CNPJ>'
            '<infCad><IE>110042490114</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>%s</cSit>'
            '<xNome>%s</xNome><xFant>AUTO PECAS</xFant><ender><xLgr>RUA DAS FLORES DE UM NOME MUITO COMPRIDO MESMO</xLgr>'
            '<nro>100</nro><xCpl>SALA 2</xCpl><xBairro>CENTRO</xBairro><cMun>3509502</cMun><xMun>CAMPINAS</xMun>'
            '<CEP>1310100</CEP></ender></infCad></infCons></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>') % (sit, nome)

RESPOSTAS = {
    '/ativo': cad('1', 'PECAS E CIA LTDA'),
    '/inativo': cad('0', 'PECAS PARADAS LTDA'),
    '/outra': cad('9', 'PECAS SUSPENSAS LTDA'),
    '/semnome': cad('1', '').replace('<xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>',
                                     '<xMotivo>Rejeicao: CNPJ nao cadastrado</xMotivo>'),
    '/malformado': '<retConsCad><infCons><xMotivo>ok</infCons>',
    '/letras': cad('1', 'LETRAS LTDA').replace('11222333000181', '12ABC34501DE35'),
    '/entidade': '<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
                 '<retConsCad><infCons><xMotivo>&x;</xMotivo><infCad><xNome>&x;</xNome><cSit>1</cSit></infCad></infCons></retConsCad>',
}

class Tratador(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass
    def do_POST(self):
        n = int(self.headers.get('Content-Length', '0'))
        corpo = self.rfile.read(n)
        if self.path == '/lento':
            time.sleep(5)
        esperado = b'<CNPJ>12ABC34501DE35</CNPJ>' if self.path == '/letras' else b'<CNPJ>11222333000181</CNPJ>'
        if esperado not in corpo or b'CONS-CAD' not in corpo:
            self.send_response(400); self.end_headers(); return
        r = RESPOSTAS.get(self.path, cad('1', 'PECAS E CIA LTDA')).encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Type', 'application/soap+xml; charset=utf-8')
        self.send_header('Content-Length', str(len(r)))
        self.end_headers()
        try:
            self.wfile.write(r)
        except OSError:
            pass

ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(CERT, KEY)
ctx.load_verify_locations(CA)
ctx.verify_mode = ssl.CERT_REQUIRED
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Tratador)
srv.daemon_threads = True
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
threading.Thread(target=srv.serve_forever, daemon=True).start()
print(srv.server_address[1], flush=True)
sys.stdin.read()
srv.shutdown()
