/*
 * Builds the XML requests of a SOAP service, posts them with libcurl and turns the answers into
 * products, payment conditions and order simulations. A request wraps two inner documents, an
 * identification carrying the token and a criterion carrying the question, as escaped text in one
 * envelope; the result comes back as text that is itself XML, so it is read in a second step.
 * ServicoAncora gathers the address, token, CNPJ, time limit and working folder for a call.
 * Unreadable answers and network failures throw, while a refusal by the service travels in Erros
 * for the calling function to handle. The last functions pick products from the database and write
 * checked NCM and EAN values back in one transaction.
 */
#include "catalog/RedeAncora.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/FalhasRede.h"
#include "foundation/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

namespace orv {

namespace {
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Owns one libxml document: every node linked into it is freed with it, so an xmlNodePtr taken
// from it must not be used after the TDoc goes out of scope.
struct TDoc {
    xmlDocPtr d = nullptr;
    ~TDoc() {
        if (d) xmlFreeDoc(d);
    }
};

// A document whose root is in the service's namespace and whose other elements are plain children.
xmlNodePtr NovaRaiz(TDoc& doc, const char* nome) {
    doc.d = xmlNewDoc(X("1.0"));
    // The node belongs to nobody until xmlDocSetRootElement links it to the document; from then on
    // TDoc frees it.
    xmlNodePtr raiz = xmlNewNode(nullptr, X(nome));
    xmlNsPtr ns = xmlNewNs(raiz, X(kNamespaceAncora), nullptr);
    xmlSetNs(raiz, ns);
    xmlDocSetRootElement(doc.d, raiz);
    return raiz;
}
// The null namespace makes the child inherit its parent's, so the tree stays in the root's
// namespace without repeating the declaration. A null valor creates an element without text, used
// for containers; an empty but non-null one still passes a text.
xmlNodePtr Filho(xmlNodePtr pai, const char* nome, const QString& valor = QString()) {
    // xmlNewTextChild escapes the text: typed values never become markup.
    const QByteArray v = valor.toUtf8();
    return xmlNewTextChild(pai, nullptr, X(nome), valor.isNull() ? nullptr : X(v.constData()));
}
QByteArray Texto(const TDoc& doc) {
    xmlChar* buf = nullptr;
    int n = 0;
    // Format 0 adds no indentation or line breaks. The buffer is allocated by libxml, so it is
    // copied into the QByteArray and then released with xmlFree.
    xmlDocDumpFormatMemoryEnc(doc.d, &buf, &n, "utf-8", 0);
    QByteArray r(reinterpret_cast<const char*>(buf), n);
    xmlFree(buf);
    return r;
}
// Data, never instructions: no network, no DTD, no entities; a DOCTYPE refuses the document.
xmlDocPtr Le(const QByteArray& xml) {
    // The test looks at the raw bytes, so either marker refuses the document wherever it stands.
    // The null result is turned into an error by the callers, which also own the returned document
    // through a TDoc.
    if (xml.contains("<!DOCTYPE") || xml.contains("<!ENTITY")) return nullptr;
    // Passing "utf-8" overrides the encoding the document declares. The inner results need this:
    // they were decoded to QString and encoded again as UTF-8, whatever their own declaration
    // says.
    return xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "utf-8",
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}
// Joins the text of the node and its descendants with one level of escaping undone, which is how
// an XML document carried as text becomes readable XML again.
QString Conteudo(xmlNodePtr n) {
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return s;
}
// Depth-first search in document order through n, its descendants and its following siblings.
// Names are compared without prefix or case, so "soap:Body" matches "body". Pass a node's children
// to stay inside that node; passing the node itself would also search its siblings.
xmlNodePtr Procura(xmlNodePtr n, const char* nome) {
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, X(nome)) == 0) return n;
        if (xmlNodePtr f = Procura(n->children, nome)) return f;
    }
    return nullptr;
}
xmlNodePtr PrimeiroElemento(xmlNodePtr n) {
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}
}  // namespace

QString TokenAncora(const QString& pastaPrograma) {
    QFile f(QDir(pastaPrograma).filePath(QStringLiteral("tokengenerator/ARATokenGenerator.txt")));
    if (!f.open(QIODevice::ReadOnly)) throw EOrvalis(QStringLiteral("Não foi possível encontrar o arquivo do Token!"));
    // Only the first line counts; trimming drops its line break, which would otherwise travel
    // inside the Token element.
    return QString::fromUtf8(f.readLine()).trimmed();
}

QByteArray DocumentoIdentificacao(const QString& token, const QString& servico, const QString& versao) {
    TDoc doc;
    xmlNodePtr raiz = NovaRaiz(doc, "Identification");
    Filho(Filho(raiz, "Security"), "Token", token);
    xmlNodePtr s = Filho(raiz, "Service");
    Filho(s, "Name", servico);
    Filho(s, "Version", versao);
    return Texto(doc);
}

QByteArray CriterioBuscarProdutos(const QString& cnpj, const QString& cna) { return CriterioBuscarProdutos(cnpj, QStringList{cna}); }

// Each CNA gets an ItensItem of its own, so one request can ask for several products.
QByteArray CriterioBuscarProdutos(const QString& cnpj, const QStringList& cnas) {
    TDoc doc;
    xmlNodePtr f = Filho(NovaRaiz(doc, "criterionBuscarProdutos"), "Filtros");
    Filho(f, "CNPJ", cnpj);
    xmlNodePtr itens = Filho(f, "Itens");
    for (const QString& cna : cnas) Filho(Filho(itens, "ItensItem"), "CNA", cna);
    return Texto(doc);
}

QByteArray CriterioCondicoesPagamento(const QString& cnpj) {
    TDoc doc;
    Filho(Filho(NovaRaiz(doc, "criterionCondicoesPagamento"), "Filtros"), "CNPJ", cnpj);
    return Texto(doc);
}

// The simulacao flag sets two things: the header's Simulacao and, on each item, whether a
// substitute product is accepted. A simulation allows substitutes, a real order does not. Items
// are numbered from 1 in list order.
QByteArray CriterioOrdemCompra(const QString& cnpj, const QString& numeroOC, const QString& condicao, bool simulacao,
                               const QList<TItemOrdemAncora>& itens) {
    TDoc doc;
    xmlNodePtr raiz = NovaRaiz(doc, "criterionOrdemCompra");
    xmlNodePtr c = Filho(raiz, "Cabecalho");
    Filho(c, "CNPJ", cnpj);
    Filho(c, "NumeroOCLojista", numeroOC);
    Filho(c, "CondicaoPagamentoCodigo", condicao);
    Filho(c, "Observacao", QStringLiteral(""));
    Filho(c, "Simulacao", simulacao ? QStringLiteral("S") : QStringLiteral("N"));
    Filho(c, "DesconsiderarSemEstoque", QStringLiteral("N"));
    xmlNodePtr lista = Filho(raiz, "Itens");
    int seq = 1;
    for (const TItemOrdemAncora& i : itens) {
        xmlNodePtr it = Filho(lista, "Item");
        Filho(it, "Sequencia", QString::number(seq++));
        Filho(it, "ProdutoCNA", i.Cna);
        Filho(it, "ProdutoEAN", i.Ean);
        Filho(it, "PermiteProdutoSubstituto", simulacao ? QStringLiteral("S") : QStringLiteral("N"));
        Filho(it, "ProdutoDescricao", i.Descricao);
        Filho(it, "Quantidade", i.Quantidade);
    }
    return Texto(doc);
}

QByteArray EnvelopeAncora(const QByteArray& identificacao, const QByteArray& criterio) {
    TDoc doc;
    doc.d = xmlNewDoc(X("1.0"));
    xmlNodePtr env = xmlNewNode(nullptr, X("Envelope"));
    xmlNsPtr soap = xmlNewNs(env, X("http://schemas.xmlsoap.org/soap/envelope/"), X("soap"));
    xmlSetNs(env, soap);
    xmlDocSetRootElement(doc.d, env);
    xmlNodePtr body = xmlNewChild(env, soap, X("Body"), nullptr);
    // Created without a namespace, Execute would inherit Body's soap one; the next line replaces
    // it with the service's namespace, declared here without a prefix, and the two arguments then
    // use it too.
    xmlNodePtr exec = xmlNewChild(body, nullptr, X("Execute"), nullptr);
    xmlSetNs(exec, xmlNewNs(exec, X(kNamespaceAncora), nullptr));
    // Both documents travel as text arguments (escaped), as the operation takes them.
    xmlNewTextChild(exec, exec->ns, X("Identification"), X(identificacao.constData()));
    xmlNewTextChild(exec, exec->ns, X("Criterion"), X(criterio.constData()));
    return Texto(doc);
}

// A document without ExecuteResponse counts as invalid, and that includes a SOAP fault that came
// with status 500. Erros and Result are both optional: a missing one leaves its field unset, and
// callers take an empty Erros as success.
TRespostaAncora LeRespostaAncora(const QByteArray& soap) {
    TDoc doc;
    doc.d = Le(soap);
    if (!doc.d) throw EOrvalis(QStringLiteral("Resposta inválida da Rede Âncora!"));
    xmlNodePtr raiz = xmlDocGetRootElement(doc.d);
    xmlNodePtr resp = Procura(raiz, "ExecuteResponse");
    if (!resp) throw EOrvalis(QStringLiteral("Resposta inválida da Rede Âncora!"));
    TRespostaAncora r;
    // When the service sends the errors as escaped text, Conteudo gives back the literal tags,
    // which MensagemErroAncora then searches for.
    if (xmlNodePtr e = Procura(resp->children, "Erros")) r.Erros = Conteudo(e).trimmed();
    if (xmlNodePtr res = Procura(resp->children, "Result")) r.Resultado = RemoveAcentos(Conteudo(res));
    return r;
}

// Cuts out the first message by plain text search, case-sensitive; 9 is the length of "<Message>".
// For "<Message>abc</Message>" i is 0 and f is 12, so 3 characters are taken from position 9.
// Without a complete pair the result is empty, and the callers' messages then end after "Mensagem:
// ".
QString MensagemErroAncora(const QString& erros) {
    const int i = int(erros.indexOf(QLatin1String("<Message>")));
    const int f = int(erros.indexOf(QLatin1String("</Message>")));
    if (i < 0 || f < i) return QString();
    return erros.mid(i + 9, f - i - 9);
}

namespace {
// libcurl delivers the body in pieces and stops the transfer with an error if the returned count
// differs from the bytes offered, so the full size must be returned.
size_t Acumula(char* p, size_t t, size_t n, void* dest) {
    static_cast<QByteArray*>(dest)->append(p, qsizetype(t * n));
    return t * n;
}
}  // namespace

// Posts the envelope and returns the raw body. The handle and header list are released before any
// result is examined, so none of the throws that follow the transfer leaks them.
QByteArray ChamaAncora(const QString& url, const QByteArray& envelope, int limiteMs) {
    CURL* c = curl_easy_init();
    if (!c) throw EOrvalis(QStringLiteral("Falha de comunicação com a Rede Âncora!"));
    QByteArray resposta;
    const QByteArray u = url.toUtf8();
    curl_slist* cab = nullptr;
    cab = curl_slist_append(cab, "Content-Type: text/xml; charset=utf-8");
    cab = curl_slist_append(cab, (QByteArray("SOAPAction: \"") + kSoapActionAncora + "\"").constData());
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    // Limits the configured address to web protocols; another scheme, such as "file:", makes the
    // transfer fail.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
    // libcurl keeps only the pointer and does not copy the body, so envelope must stay alive and
    // unchanged until the transfer ends. The header list has to outlive the transfer as well.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(envelope.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Acumula);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limiteMs));
    // Connecting may take at most 10 seconds of the total limit: with 30000 ms it gets 10000, with
    // 5000 ms it gets the whole 5000.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(limiteMs, 10000)));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // An answer announced as larger than 16 MiB ends the transfer with an error instead of being
    // loaded into memory.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(16 * 1024 * 1024));
    const CURLcode rc = CURLcode(ExecutaCurl(c, QStringLiteral("Consultando a Rede Âncora...")));
    // The status has to be read before curl_easy_cleanup destroys the handle; it stays 0 when no
    // HTTP answer arrived.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(cab);
    curl_easy_cleanup(c);
    // Cancelling has its own exception type, so callers can tell the user's choice from a failure.
    // It is tested before the general case, which would otherwise report it as a network error.
    if (rc == kCurlCancelado) throw EOperacaoCancelada(QStringLiteral("Consulta à Rede Âncora cancelada!"));
    if (rc == CURLE_OPERATION_TIMEDOUT) throw EOrvalis(QStringLiteral("Falha de comunicação com a Rede Âncora: tempo esgotado!"));
    if (rc != CURLE_OK) throw EOrvalis(MensagemFalhaRede(rc, QStringLiteral("a Rede Âncora")));
    // A SOAP fault comes with status 500 and is read like any answer.
    if (status != 200 && status != 500) throw EOrvalis(QStringLiteral("Falha de comunicação com a Rede Âncora: HTTP %1").arg(status));
    return resposta;
}

namespace {
// Element names are compared in upper case and unknown ones are ignored, so extra fields or
// another order do no harm. Achou is set because the element exists, even if its fields are blank.
// A decimal comma is accepted in the price: "12,50" reads as 12.5.
TProdutoAncora LeProduto(xmlNodePtr produto) {
    TProdutoAncora p;
    p.Achou = true;
    for (xmlNodePtr n = produto->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(n->name)).toUpper();
        const QString v = Conteudo(n).trimmed();
        if (nome == QLatin1String("CNA")) p.Cna = v;
        else if (nome == QLatin1String("DESCRICAO")) p.Descricao = v;
        else if (nome == QLatin1String("EAN")) p.Ean = v;
        else if (nome == QLatin1String("NCM")) p.Ncm = v;
        else if (nome == QLatin1String("ESTOQUE")) p.Estoque = v;
        else if (nome == QLatin1String("PRECO")) p.Preco = QString(v).replace(',', '.').toDouble();
    }
    return p;
}
}  // namespace

QList<TProdutoAncora> LeProdutosAncora(const QString& resultado) {
    QList<TProdutoAncora> r;
    // A result without this tag means that nothing was found and gives an empty list; only text
    // that has the tag but cannot be parsed is an error.
    if (!resultado.contains(QLatin1String("<Resultados>"))) return r;
    TDoc doc;
    doc.d = Le(resultado.toUtf8());
    if (!doc.d) throw EOrvalis(QStringLiteral("Resposta inválida da Rede Âncora!"));
    xmlNodePtr raiz = xmlDocGetRootElement(doc.d);
    // The products are two levels below the root: the root's first child element is the list, and
    // each element inside it is one product.
    xmlNodePtr primeiro = raiz ? PrimeiroElemento(raiz->children) : nullptr;
    for (xmlNodePtr n = primeiro ? primeiro->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) r << LeProduto(n);
    return r;
}

// With no product the default structure is returned, and ConsultaUmCna tells the cases apart by
// Achou.
TProdutoAncora LeProdutoAncora(const QString& resultado) {
    const QList<TProdutoAncora> r = LeProdutosAncora(resultado);
    return r.isEmpty() ? TProdutoAncora() : r.first();
}

TProdutoAncora ConsultaProdutoAncora(const QString& url, const QString& token, const QString& cnpj, const QString& cna,
                                     int limiteMs) {
    // The working folder is left empty, so this form of the call writes no working files.
    return ConsultaProdutoAncora(TServicoAncora{url, token, cnpj, QString(), limiteMs}, cna);
}

void AdicionaCarrinhoAncora(const QString& url, const QString& token, const QString& cnpj, const TItemOrdemAncora& item,
                            int limiteMs) {
    AdicionaCarrinhoAncora(TServicoAncora{url, token, cnpj, QString(), limiteMs}, item);
}

namespace {
// The working files are the last call's record for whoever supports the shop; failing to write
// one never fails the call. The identification carries the token: it travels, it is never written.
void ArquivoTrabalho(const TServicoAncora& s, const char* nome, const QByteArray& conteudo) {
    if (s.PastaTrabalho.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file whole.
    QSaveFile f(QDir(s.PastaTrabalho).filePath(QString::fromLatin1(nome)));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(conteudo);
        f.commit();
    }
}
}  // namespace

QString CondicaoPagamentoAncora() {
    const QString c = Instalacao::Valor(QStringLiteral("RedeAncora/CondicaoPagamento"), QStringLiteral("861")).trimmed();
    // A setting that is present but blank falls back to the same code as the default.
    return c.isEmpty() ? QStringLiteral("861") : c;
}

// Throws when the token file or the service address is missing, so no call starts half configured.
// The CNPJ, in contrast, stays empty while the configuration is not loaded.
TServicoAncora ServicoAncora() {
    TServicoAncora s;
    s.PastaTrabalho = PastaPrograma();
    s.Token = TokenAncora(s.PastaTrabalho);
    s.Url = Instalacao::Valor(QStringLiteral("RedeAncora/Url"), QString()).trimmed();
    if (s.Url.isEmpty()) throw EOrvalis(QStringLiteral("Endereço do serviço da Rede Âncora não configurado!"));
    const int segundos = Instalacao::Valor(QStringLiteral("RedeAncora/TempoLimite"), QStringLiteral("30")).toInt();
    // The setting is in seconds: "45" gives 45000 ms. Text that is not a number reads as 0 and,
    // like zero or a negative value, falls back to 30 seconds.
    s.LimiteMs = (segundos > 0 ? segundos : 30) * 1000;
    if (cdsConfig().Carregado() && cdsConfig().Existe(QStringLiteral("CNPJEMP"))) s.Cnpj = cdsConfig().Texto(QStringLiteral("CNPJEMP"));
    return s;
}

namespace {
// One "BuscarProdutos" call; the answer as the service gave it.
TRespostaAncora BuscaProdutos(const TServicoAncora& s, const QStringList& cnas) {
    const QByteArray criterio = CriterioBuscarProdutos(s.Cnpj, cnas);
    // Written before the call, so the question is on disk even when the call throws; in that case
    // the result and error files still belong to an earlier call.
    ArquivoTrabalho(s, "Criterion.xml", criterio);
    const QByteArray ident = DocumentoIdentificacao(s.Token, QStringLiteral("BuscarProdutos"), QStringLiteral("1.5.0"));
    const TRespostaAncora r = LeRespostaAncora(ChamaAncora(s.Url, EnvelopeAncora(ident, criterio), s.LimiteMs));
    ArquivoTrabalho(s, "Result.xml", r.Resultado.toUtf8());
    ArquivoTrabalho(s, "Erros.xml", r.Erros.toUtf8());
    return r;
}

QString PrefixoCna(const QString& cna) { return QStringLiteral("Não foi possível consultar produto com CNA ") + cna; }

// One CNA asked alone: the service's refusal and an answer without the product are this product's
// failure, as is one that cannot be read when `ilegivelFalha` (it throws otherwise); a call that
// does not reach the service throws.
TConsultaCnaAncora ConsultaUmCna(const TServicoAncora& s, const QString& cna, bool ilegivelFalha) {
    TConsultaCnaAncora c;
    c.Cna = cna;
    const TRespostaAncora r = BuscaProdutos(s, {cna});
    if (!r.Erros.isEmpty()) {
        c.Erro = PrefixoCna(cna) + QStringLiteral("!\nMensagem: ") + MensagemErroAncora(r.Erros);
        return c;
    }
    // Only the reading of the result is guarded. A network failure or an invalid envelope has
    // already thrown from BuscaProdutos and is not blamed on this CNA.
    try {
        c.Produto = LeProdutoAncora(r.Resultado);
    } catch (const EOrvalis& e) {
        if (!ilegivelFalha) throw;
        c.Erro = PrefixoCna(cna) + QStringLiteral("!\nMensagem: ") + e.Mensagem();
        // Filled only for an unreadable answer, which separates a fault of the service from a
        // refused or unknown product.
        c.FalhaServico = e.Mensagem();
        return c;
    }
    c.Achou = c.Produto.Achou;
    if (!c.Achou) c.Erro = PrefixoCna(cna) + QStringLiteral("\n\nNenhum resultado foi retornado!");
    return c;
}
}  // namespace

// With false, an unreadable answer throws its own message; a refused or unknown CNA throws the
// text ConsultaUmCna prepared.
TProdutoAncora ConsultaProdutoAncora(const TServicoAncora& s, const QString& cna) {
    const TConsultaCnaAncora c = ConsultaUmCna(s, cna, false);
    if (!c.Achou) throw EOrvalis(c.Erro);
    return c.Produto;
}

// Asks for distinct CNAs in blocks, asks again one by one for those a block did not answer, and
// returns one entry per input in the input's order. For "a1", " A1 " and "b2", two CNAs are
// consulted and three entries come back, the first two equal. A failure to reach the service
// throws out of the whole query, and the answers gathered so far are lost.
QList<TConsultaCnaAncora> ConsultaProdutosAncora(const TServicoAncora& s, const QStringList& cnas,
                                                 const std::function<void(int, int)>& andamento) {
    // A CNA listed twice (two items of one product) is asked once.
    QList<TConsultaCnaAncora> unicos;
    QHash<QString, qsizetype> posicao;
    for (const QString& cna : cnas) {
        const QString c = cna.trimmed();
        if (posicao.contains(c.toUpper())) continue;
        // The size before the append is the index the new entry will have; unicos must keep its
        // order, since posicao points into it.
        posicao.insert(c.toUpper(), unicos.size());
        unicos << TConsultaCnaAncora{c, false, {}, {}, {}};
    }
    int feitos = 0;
    const auto conta = [&](int n) {
        feitos += n;
        if (andamento) andamento(feitos, int(unicos.size()));
    };
    // Reports the total before the first call, so a progress display can start at zero. Progress
    // counts distinct CNAs, not input lines.
    conta(0);
    for (qsizetype inicio = 0; inicio < unicos.size(); inicio += kCnasPorConsulta) {
        const qsizetype fim = qMin(unicos.size(), inicio + kCnasPorConsulta);
        QList<qsizetype> sozinhos;
        // A block of one goes straight to the single query; a block call could only repeat the
        // same question. Were the block size 20, 41 CNAs would give two blocks of 20 and one such
        // leftover.
        if (fim - inicio == 1) {
            sozinhos << inicio;
        } else {
            QStringList bloco;
            for (qsizetype i = inicio; i < fim; ++i) bloco << unicos[i].Cna;
            const TRespostaAncora resp = BuscaProdutos(s, bloco);
            QHash<QString, TProdutoAncora> achados;
            // A refusal of the block does not say here which product caused it, so achados stays
            // empty and every CNA of the block is asked alone, which ties the refusal to the right
            // one.
            if (resp.Erros.isEmpty()) {
                try {
                    for (const TProdutoAncora& p : LeProdutosAncora(resp.Resultado))
                        if (!p.Cna.isEmpty() && !achados.contains(p.Cna.toUpper())) achados.insert(p.Cna.toUpper(), p);
                } catch (const EOrvalis&) {
                    achados.clear();  // unreadable as a whole: each product is asked alone
                }
            }
            int respondidos = 0;
            for (qsizetype i = inicio; i < fim; ++i) {
                // Matched by the CNA in the answer and not by position, because a block answer may
                // leave products out or order them differently.
                const auto a = achados.constFind(unicos[i].Cna.toUpper());
                if (a == achados.cend()) {
                    sozinhos << i;
                    continue;
                }
                unicos[i].Produto = *a;
                unicos[i].Achou = true;
                ++respondidos;
            }
            // Only the answered ones count here; the rest count one at a time below. If 18 of 20
            // were answered, progress moves by 18 and then twice by 1, so no CNA is counted twice.
            conta(respondidos);
        }
        for (qsizetype i : sozinhos) {
            unicos[i] = ConsultaUmCna(s, unicos[i].Cna, true);
            conta(1);
        }
    }
    QList<TConsultaCnaAncora> r;
    r.reserve(cnas.size());
    // The key must be built exactly as in the first loop: value() gives 0 for an unknown key,
    // which would silently return the first product's answer.
    for (const QString& cna : cnas) r << unicos[posicao.value(cna.trimmed().toUpper())];
    return r;
}

// Sends a simulated or a real order, depending on simulacao, and returns Erros unexamined: the
// caller has to check it before using Resultado.
TRespostaAncora OrdemCompraAncora(const TServicoAncora& s, const QString& numeroOC, const QString& condicao, bool simulacao,
                                  const QList<TItemOrdemAncora>& itens, const char* arquivoResultado) {
    const QByteArray criterio = CriterioOrdemCompra(s.Cnpj, numeroOC, condicao, simulacao, itens);
    ArquivoTrabalho(s, "criterionOrdemCompra.xml", criterio);
    const QByteArray ident = DocumentoIdentificacao(s.Token, QStringLiteral("GerarOrdemCompra"), QStringLiteral("1.5.0"));
    QByteArray resposta = ChamaAncora(s.Url, EnvelopeAncora(ident, criterio), s.LimiteMs);
    // Works on the raw UTF-8 bytes before parsing, so it also reaches the XML carried as text
    // inside Result. Both bytes of the character go together, which keeps the encoding valid.
    resposta.replace("\xc3\x98", "");  // the order answer loses every "Ø"
    const TRespostaAncora r = LeRespostaAncora(resposta);
    ArquivoTrabalho(s, arquivoResultado, r.Resultado.toUtf8());
    ArquivoTrabalho(s, "Erros.xml", r.Erros.toUtf8());
    return r;
}

// Sends a real order, not a simulation, with a single item and the fixed order number "1". A
// refusal by the service becomes an exception here.
void AdicionaCarrinhoAncora(const TServicoAncora& s, const TItemOrdemAncora& item) {
    const TRespostaAncora r = OrdemCompraAncora(s, QStringLiteral("1"), CondicaoPagamentoAncora(), false, {item},
                                                "ResultOrdemCompra.xml");
    if (!r.Erros.isEmpty())
        throw EOrvalis(QStringLiteral("Não foi possível consultar web service Âncora!\rMensagem: ") + MensagemErroAncora(r.Erros));
}

TRespostaAncora CondicoesPagamentoAncora(const TServicoAncora& s) {
    const QByteArray criterio = CriterioCondicoesPagamento(s.Cnpj);
    ArquivoTrabalho(s, "CriterionCondicoesPagamento.xml", criterio);
    const QByteArray ident = DocumentoIdentificacao(s.Token, QString::fromUtf8("CondiçõesPagamento"), QStringLiteral("1.5.0"));
    const TRespostaAncora r = LeRespostaAncora(ChamaAncora(s.Url, EnvelopeAncora(ident, criterio), s.LimiteMs));
    // These are the same two file names the product search uses, so they hold the answer of
    // whichever call came last.
    ArquivoTrabalho(s, "Result.xml", r.Resultado.toUtf8());
    ArquivoTrabalho(s, "Erros.xml", r.Erros.toUtf8());
    return r;
}

// Pairs each code with the next description by pattern instead of parsing the XML. The lazy groups
// stop at the first closing tag, and the dot also matches line breaks between the tags. Text
// without a pair gives an empty list, not an error.
QList<TCondicaoAncora> LeCondicoesAncora(const QString& resultado) {
    QList<TCondicaoAncora> r;
    static const QRegularExpression par(QStringLiteral("<Codigo>(.*?)</Codigo>.*?<Descricao>(.*?)</Descricao>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = par.globalMatch(resultado); it.hasNext();) {
        const auto m = it.next();
        r << TCondicaoAncora{m.captured(1).trimmed(), m.captured(2).trimmed()};
    }
    return r;
}

namespace {
QList<xmlNodePtr> Elementos(xmlNodePtr pai) {
    QList<xmlNodePtr> r;
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) r << n;
    return r;
}
double Numero(const QString& t, bool* ok) {
    QString v = t.trimmed();
    // A comma marks the Brazilian format, where dots only group thousands: "1.234,50" becomes
    // 1234.5. Without a comma the dot is the decimal mark, so "1234.50" gives the same value.
    if (v.contains(QLatin1Char(','))) v = v.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return v.toDouble(ok);
}
}  // namespace

// Reads by position, not by name: the root's second child element is the list of items, and inside
// an item the elements at 1, 6, 7 and 8 (counting from 0) are the CNA, the quantity ordered, the
// quantity served and the price. A change in the service's element order would therefore be
// misread.
QList<TItemSimulacaoAncora> LeSimulacaoAncora(const QString& resultado) {
    TDoc doc;
    doc.d = Le(resultado.toUtf8());
    if (!doc.d) throw EOrvalis(QStringLiteral("Resposta inválida da Rede Âncora!"));
    const QList<xmlNodePtr> raiz = Elementos(xmlDocGetRootElement(doc.d));
    QList<TItemSimulacaoAncora> r;
    // An answer without the second section has no items and gives an empty list.
    if (raiz.size() < 2) return r;
    for (xmlNodePtr item : Elementos(raiz[1])) {
        const QList<xmlNodePtr> c = Elementos(item);
        if (c.size() < 9) throw EOrvalis(QStringLiteral("Resposta inválida da Rede Âncora!"));
        TItemSimulacaoAncora i;
        i.Cna = Conteudo(c[1]).trimmed();
        bool ok1 = false, ok2 = false, ok3 = false;
        i.Pedida = Numero(Conteudo(c[6]), &ok1);
        i.Atendida = Numero(Conteudo(c[7]), &ok2);
        i.Preco = Numero(Conteudo(c[8]), &ok3);
        // One value that is not a number refuses the whole answer, so a simulation is never shown
        // with some items missing or read as zero.
        if (!ok1 || !ok2 || !ok3)
            throw EOrvalis(QStringLiteral("Resposta inválida da Rede Âncora: valor não numérico no item de CNA ") + i.Cna + QLatin1Char('!'));
        r << i;
    }
    return r;
}

// Requires a maker or a description in the filter and otherwise returns false with the filter
// untouched. On success it restricts the query to products that have a CNA.
bool FiltroProdutosAncora(TFiltroSQL& filtro) {
    const QString texto = filtro.Texto();
    if (!texto.contains(QLatin1String("and a.CodFabr =")) && !texto.contains(QLatin1String("and a.CodDescPro =")))
        return false;
    // The whole line must equal "Where 1=1". Once extended it no longer matches, so a second call
    // does not add the condition again.
    for (QString& l : filtro.Linhas)
        if (l == QLatin1String("Where 1=1")) l = QStringLiteral("Where 1=1 and a.CNA <> ''");
    return true;
}

// Loads only what the shop has stored; the fields for the service's answer keep their defaults
// until AplicaRespostaAncora fills them.
QList<TProdutoBuscaAncora> CarregaProdutosAncora(const TFiltroSQL& filtro, QSqlDatabase db) {
    QList<TProdutoBuscaAncora> r;
    QSqlQuery q = AbreFiltro(filtro, db);
    while (q.next()) {
        const QSqlRecord c = q.record();
        TProdutoBuscaAncora l;
        l.CodPro = c.value(QStringLiteral("CODPRO")).toInt();
        l.CodProFabr = c.value(QStringLiteral("CODPROFABR")).toString();
        l.DescDescPro = c.value(QStringLiteral("DESCDESCPRO")).toString();
        l.Cna = c.value(QStringLiteral("CNA")).toString().trimmed();
        l.Ncm = c.value(QStringLiteral("CODFISCAL")).toString();
        l.DesFabr = c.value(QStringLiteral("DESFABR")).toString();
        l.Ean = c.value(QStringLiteral("CODBARRAS")).toString();
        l.Precus = c.value(QStringLiteral("PRECUS")).toDouble();
        r << l;
    }
    return r;
}

// Puts the answer beside the stored values without replacing them or touching the database.
// Formatting is removed before the cut, so the length limits apply to what remains. Validity is
// checked only when saving.
void AplicaRespostaAncora(TProdutoBuscaAncora& linha, const TProdutoAncora& p) {
    linha.DescricaoNovo = p.Descricao.left(100);
    linha.EanNovo = RemoveFormatacao(p.Ean).left(14);
    linha.NcmNovo = RemoveFormatacao(p.Ncm).left(30);
    linha.PrecoAncora = p.Preco;
    linha.Consultado = true;
}

// Compares with '0' to '9' because QChar's own digit test also accepts digits of other scripts.
// "12345678" passes, "1234.56.78" does not.
bool NcmValido(const QString& ncm) {
    if (ncm.size() != 8) return false;
    for (QChar c : ncm)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// Accepts 8, 12, 13 or 14 digits with a matching check digit. For "12345670" the weighted sum is
// 3+2+9+4+15+6+21 = 60, which gives check digit 0.
bool EanValido(const QString& ean) {
    if (ean.size() != 8 && ean.size() != 12 && ean.size() != 13 && ean.size() != 14) return false;
    int soma = 0;
    for (int i = 0; i < ean.size(); ++i) {
        const ushort c = ean[i].unicode();
        if (c < '0' || c > '9') return false;
        // The last digit is checked to be a digit but stays out of the sum, as it is the value
        // being verified.
        if (i == ean.size() - 1) break;
        // Weights 3 and 1 from the digit next to the check digit leftwards.
        const int distancia = int(ean.size()) - 1 - i;
        soma += (c - '0') * (distancia % 2 ? 3 : 1);
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10 == ean.back().digitValue();
}

// Saves the marked lines in one transaction confirmed at the end. NCM and EAN are judged
// separately, so a refused EAN does not stop a good NCM of the same product. Refusals are
// collected in Recusados and do not interrupt the other lines.
TResultadoGravacaoAncora GravaNcmEanAncora(const QList<TLinhaAncora>& linhas, bool salvaNcm, bool salvaEan,
                                           const QString& usuario, QSqlDatabase db) {
    TResultadoGravacaoAncora r;
    TTransacao t(db);
    QStringList relato;
    for (const TLinhaAncora& l : linhas) {
        if (!l.Marcado) continue;
        const QString ncm = RemoveFormatacao(l.NcmNovo), ean = RemoveFormatacao(l.EanNovo);
        QStringList sets;
        QVariantList valores;
        // An empty value is skipped, so a blank answer never erases a stored classification; the
        // EAN follows the same rule.
        if (salvaNcm && !ncm.isEmpty()) {
            if (!NcmValido(ncm)) r.Recusados << QStringLiteral("%1: NCM inválido (%2)").arg(l.CodPro).arg(ncm);
            // A product points to a registered classification; an unknown one is the shop's to
            // register first, not the distributor's to create.
            else if (!ValorSQL(QStringLiteral("Select First 1 1 From ClassFiscal Where ClassFiscal = ?"), {ncm}, db).isValid())
                r.Recusados << QStringLiteral("%1: NCM %2 não cadastrado em Classificação fiscal").arg(l.CodPro).arg(ncm);
            else {
                sets << QStringLiteral("CodFiscal = ?");
                valores << ncm;
            }
        }
        if (salvaEan && !ean.isEmpty()) {
            // The search for another owner runs inside the transaction and sees what earlier lines
            // wrote: if two marked products bring the same new EAN, the first gets it and the
            // second is refused, naming the first. The product's own row is excluded, so saving
            // its present EAN again is accepted.
            if (!EanValido(ean)) r.Recusados << QStringLiteral("%1: EAN inválido (%2)").arg(l.CodPro).arg(ean);
            else if (const QVariant outro = ValorSQL(QStringLiteral("Select First 1 CodPro From Produtos Where CodBarras = ? And CodPro <> ?"),
                                                     {ean, l.CodPro}, db);
                     outro.isValid())
                r.Recusados << QStringLiteral("%1: EAN %2 já pertence ao produto %3").arg(l.CodPro).arg(ean, outro.toString());
            else {
                sets << QStringLiteral("CodBarras = ?");
                valores << ean;
            }
        }
        if (sets.isEmpty()) continue;
        // The placeholders are positional: the code must come after the column values, because the
        // Where clause is last.
        valores << l.CodPro;
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos Set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" Where CodPro = ?"),
                                 valores, db);
        // No affected row means the product no longer exists, for example because it was deleted
        // after the list was loaded; it is reported as refused and left out of the audit text.
        if (q.numRowsAffected() == 1) {
            ++r.Gravados;
            relato << QString::number(l.CodPro);
        } else {
            r.Recusados << QStringLiteral("%1: produto não encontrado").arg(l.CodPro);
        }
    }
    // The audit record is written before the confirmation, so it belongs to the same transaction
    // as the updates. Its text is cut at 250 characters, so a long list of codes may end
    // incomplete; Gravados keeps the full count.
    if (r.Gravados > 0)
        GravaAuditoria(usuario, QStringLiteral("PRODUTOS"),
                       QStringLiteral("Atualizou NCM/EAN pela Rede Âncora dos produtos %1").arg(relato.join(QStringLiteral(", "))).left(250), db);
    t.Confirma();
    return r;
}

}  // namespace orv
