/*
 * Queries a state tax office's registration service for a CNPJ and returns the company's name,
 * state registration, status and address. Configura has to run first, as it supplies the
 * certificate, address and time limit that Consulta uses. Consulta then checks these, posts a SOAP
 * envelope through libcurl with the client certificate, and has the XML answer parsed into a
 * result. Problems the user can act on are mostly shown as notices with a false return, while most
 * transport failures and malformed answers are thrown as EOrvalis.
 */
#include "partners/ConsultaCadastro.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/FalhasRede.h"
#include "foundation/Instalacao.h"

#include <QFileInfo>
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace orv {
namespace {

const QString kMsgRespostaInvalida = QStringLiteral("A resposta do serviço de consulta cadastral é inválida!");

// Depth-first search in document order through n, its later siblings and all their descendants.
// Names are compared without prefix or namespace, so the SOAP prefix the server picks does not
// matter. Pass a node's children to stay inside that node; passing the node itself also searches
// its siblings.
xmlNode* Procura(xmlNode* n, const char* nome) {
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0) return n;
        if (xmlNode* f = Procura(n->children, nome)) return f;
    }
    return nullptr;
}

// A null parent or a missing element gives an empty string, so callers can read optional elements
// without testing each one.
QString Texto(xmlNode* pai, const char* nome) {
    xmlNode* n = pai ? Procura(pai->children, nome) : nullptr;
    if (!n) return QString();
    xmlChar* c = xmlNodeGetContent(n);
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed();
    // xmlNodeGetContent hands over a copy that the caller must release with xmlFree.
    xmlFree(c);
    return t;
}

// libcurl's write callback, called once per piece received, so it appends. Returning fewer bytes
// than offered makes libcurl abort the transfer with a write error, which Consulta reports through
// its default branch.
size_t Recebe(char* dados, size_t tam, size_t n, void* destino) {
    auto* b = static_cast<QByteArray*>(destino);
    // An answer of this query is small; a larger one is not read further.
    if (b->size() + qsizetype(tam * n) > 4 * 1024 * 1024) return 0;
    b->append(dados, qsizetype(tam * n));
    return tam * n;
}

// The entities this produces for <, >, & and the double quote are all predefined in XML, so the
// HTML routine serves here too.
QString Escapa(const QString& t) { return t.toHtmlEscaped(); }

}  // namespace

// Both values go into a single arg call, which replaces the markers in one pass; a "%2" inside the
// first value is therefore not expanded by the second.
QByteArray EnvelopeConsulta(const QString& uf, const QString& cnpj) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                          "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                          "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                          "<xServ>CONS-CAD</xServ><UF>%1</UF><CNPJ>%2</CNPJ></infCons></ConsCad></nfeDadosMsg>"
                          "</soap12:Body></soap12:Envelope>")
        .arg(Escapa(uf), Escapa(cnpj))
        .toUtf8();
}

TResultadoConsulta LeRespostaConsulta(const QByteArray& xml) {
    // No entity substitution, no DTD loading, no network: the answer comes from outside.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "resposta.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) throw EOrvalis(kMsgRespostaInvalida);
    // Frees the document on every exit, including the throws below. The result holds its own
    // strings, so nothing points into the freed tree.
    struct TLibera {
        xmlDocPtr d;
        ~TLibera() { xmlFreeDoc(d); }
    } libera{doc};
    // A document carrying a DOCTYPE is refused outright, which keeps entity declarations out of
    // the reading below.
    if (doc->intSubset || doc->extSubset) throw EOrvalis(kMsgRespostaInvalida);
    xmlNode* raiz = xmlDocGetRootElement(doc);
    xmlNode* ret = raiz ? Procura(raiz, "retConsCad") : nullptr;
    // Searched only below retConsCad, so an infCons elsewhere in the envelope is not mistaken for
    // the answer's.
    xmlNode* infCons = ret ? Procura(ret->children, "infCons") : nullptr;
    if (!infCons) throw EOrvalis(kMsgRespostaInvalida);
    TResultadoConsulta r;
    r.Motivo = Texto(infCons, "xMotivo");
    xmlNode* cad = Procura(infCons->children, "infCad");
    // No registration found: only Motivo is filled, and the empty RazaoSocial is what tells
    // Consulta so.
    if (!cad) return r;
    r.RazaoSocial = Texto(cad, "xNome");
    r.NomeFantasia = Texto(cad, "xFant");
    r.InscricaoEstadual = Texto(cad, "IE");
    bool ok = false;
    const int sit = Texto(cad, "cSit").toInt(&ok);
    // A failed toInt yields 0, which would pass for an inactive registration, so a missing or
    // non-numeric status becomes -1 instead.
    r.Situacao = ok ? sit : -1;
    // May be null; the texts below then come out empty and the two numbers 0.
    xmlNode* ender = Procura(cad->children, "ender");
    r.Logradouro = Texto(ender, "xLgr");
    r.Numero = Texto(ender, "nro");
    r.Complemento = Texto(ender, "xCpl");
    r.Bairro = Texto(ender, "xBairro");
    r.CodigoMunicipio = Texto(ender, "cMun").toInt();
    // As a number it loses leading zeros: "01001000" becomes 1001000.
    r.Cep = Texto(ender, "CEP").toInt();
    return r;
}

// Settings not loaded, an absent column and an EOrvalis while reading all give an empty text,
// which Consulta later reports as a missing certificate file.
QString cdsConfigTexto(const QString& coluna) {
    try {
        if (cdsConfig().Carregado() && cdsConfig().Existe(coluna)) return cdsConfig().Texto(coluna);
    } catch (const EOrvalis&) {
    }
    return QString();
}

// Trims before cutting, so leading blanks do not use up the width: "  RUA DAS FLORES" limited to 7
// gives "RUA DAS".
QString LimitaTexto(const QString& texto, int tamanho) { return texto.trimmed().left(tamanho); }

void TConsultaCadastro::Configura(const QString& serie, const QString& uf) {
    NumeroSerieCertificado = serie;
    UFConsulta = uf;
    ArquivoCertificado = cdsConfigTexto(QStringLiteral("ARQCERTDIG"));
    // Without the column the password keeps its earlier value; it is not cleared.
    if (cdsConfig().Carregado() && cdsConfig().Existe(QStringLiteral("SENHACERTDIG")))
        SenhaCertificado = cdsConfig().Segredo(QStringLiteral("SENHACERTDIG"));
    // The published address of the registration query of the states served by the virtual tax office
    // (SVRS); a shop of a state with a service of its own sets that one.
    Url = Instalacao::Valor(QStringLiteral("Receita/UrlConsultaCadastro"),
                            QStringLiteral("https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx"));
    CertificadoCA = Instalacao::Valor(QStringLiteral("Receita/CertificadoCA"), QString());
    TempoLimiteSegundos = Instalacao::Valor(QStringLiteral("Receita/TempoLimite"), QStringLiteral("30")).toInt();
    // Text that is not a number reads as 0, and libcurl takes a total timeout of 0 as no limit at
    // all.
    if (TempoLimiteSegundos <= 0) TempoLimiteSegundos = 30;
}

// Returns true only when saida holds a complete result. False means the user was already told why,
// or chose to stop.
bool TConsultaCadastro::Consulta(const QString& cnpjDigitado, TResultadoConsulta& saida) {
    const QString cnpj = CNPJSemMascara(cnpjDigitado);
    if (cnpj.isEmpty()) {
        MostraAviso(QStringLiteral("Informe o CNPJ!"));
        return false;
    }
    // The serial number is only tested for presence here; the certificate sent is the one in the
    // file.
    if (NumeroSerieCertificado.trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Certificado digital não cadastrado!"));
        return false;
    }
    if (ArquivoCertificado.trimmed().isEmpty() || !QFileInfo(ArquivoCertificado).isReadable()) {
        MostraAviso(QStringLiteral("Arquivo do certificado digital não encontrado!"));
        return false;
    }
    if (Url.trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Endereço do serviço de consulta cadastral não configurado!"));
        return false;
    }
    const QByteArray envelope = EnvelopeConsulta(UFConsulta.trimmed().toUpper(), cnpj);
    QByteArray resposta;
    CURL* c = curl_easy_init();
    if (!c) throw EOrvalis(QStringLiteral("Não foi possível iniciar a conexão com o serviço de consulta!"));
    const QByteArray url = Url.toUtf8(), arquivo = ArquivoCertificado.toLocal8Bit(), senha = SenhaCertificado.toUtf8(),
                     ca = CertificadoCA.toLocal8Bit();
    curl_slist* cab = curl_slist_append(nullptr, "Content-Type: application/soap+xml; charset=utf-8");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Limits the transfer to https, so a configured plain http address fails instead of sending
    // the query unencrypted.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
    // libcurl does not copy this buffer, so envelope must stay alive and unchanged until the
    // transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(envelope.size()));
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_SSLCERT, arquivo.constData());
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, senha.constData());
    // With no file configured, libcurl keeps its default certificate authorities.
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(TempoLimiteSegundos));
    // Covers the whole transfer, connection included, so the limit of 30 means 30 seconds in
    // total, not 60.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(TempoLimiteSegundos));
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Recebe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
    // The cast lets the program's own cancel code be handled in the same switch as libcurl's
    // codes.
    const CURLcode rc = CURLcode(ExecutaCurl(c, QStringLiteral("Consultando o cadastro do CNPJ %1 na Receita estadual (%2)...")
                                                       .arg(cnpjDigitado.trimmed(), UFConsulta.trimmed().toUpper())));
    long http = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &http);
    // Released before the switch because several of its branches throw or return. The response
    // code had to be read first, while the handle still existed.
    curl_slist_free_all(cab);
    curl_easy_cleanup(c);
    switch (rc) {
    case CURLE_OK:
        break;
    case kCurlCancelado:
        return false;  // the user ended the query: the fields stay as they were, nothing to tell
    case CURLE_OPERATION_TIMEDOUT:
        throw EOrvalis(QStringLiteral("O serviço de consulta cadastral não respondeu a tempo!"));
    case CURLE_SSL_CERTPROBLEM:
        throw EOrvalis(QStringLiteral("Não foi possível usar o certificado digital!\r\nConfira o arquivo e a senha do certificado."));
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        MostraAviso(QStringLiteral("Sem conexão de internet!"));
        return false;
    default:
        throw EOrvalis(MensagemFalhaRede(rc, QStringLiteral("o serviço de consulta cadastral")));
    }
    // An HTTP error status is still a successful transfer for libcurl by default, so it needs its
    // own test before parsing.
    if (http != 200) throw EOrvalis(QStringLiteral("O serviço de consulta cadastral recusou o pedido (HTTP %1)!").arg(http));
    TResultadoConsulta r = LeRespostaConsulta(resposta);
    if (r.RazaoSocial.isEmpty()) {
        MostraAviso(QStringLiteral("Não foi possível realizar a consulta!\rMotivo : ") + r.Motivo);
        // Only the reason is handed over; the other fields of saida keep what the caller had.
        saida.Motivo = r.Motivo;
        return false;
    }
    // 0 is an inactive registration, which the user may still accept; 1 goes straight through.
    // Another value, such as 3 or the -1 shown as "?", is refused without a question.
    if (r.Situacao == 0) {
        if (!Confirma(QStringLiteral("Atenção : CNPJ INATIVO!\r\rRazão : ") + r.RazaoSocial + QStringLiteral("\rCNPJ: ") + cnpjDigitado +
                      QStringLiteral("\r\rDeseja continuar?")))
            return false;
    } else if (r.Situacao != 1) {
        MostraAviso(QStringLiteral("Situação cadastral não reconhecida (%1)!\rRazão : %2")
                        .arg(r.Situacao < 0 ? QStringLiteral("?") : QString::number(r.Situacao), r.RazaoSocial));
        return false;
    }
    // Assigned last, so a declined or unrecognised status leaves the caller's data untouched.
    saida = r;
    return true;
}

}  // namespace orv
