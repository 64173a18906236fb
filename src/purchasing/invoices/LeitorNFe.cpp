/*
 * Turns the XML of an electronic invoice into a TNFe, or refuses it with an ENFeInvalida that
 * tells the user why. The checks run from cheap to costly: size, encoding and forbidden
 * declarations on the raw bytes, then a streaming pass for nesting and inclusions, and after that
 * the tree and its element count. LeDocumento walks the accepted tree and copies its values out,
 * ending with the access key compared to the data just read. Refusals leave by exception from any
 * depth, so the libxml2 objects that live across such calls are held by small guards that free
 * them.
 */
#include "purchasing/invoices/LeitorNFe.h"

#include "foundation/Instalacao.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <algorithm>

namespace orv {

namespace {

constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";
// Checked on the finished tree, unlike the nesting limit below, which is enforced while streaming.
constexpr int kMaxElementos = 400000;
// An NF-e nests about ten levels (the signature's certificate is the deepest); far below libxml2's
// own limit, so a document built to exhaust the parser is named as such before the tree is built.
constexpr int kMaxProfundidade = 64;

// Being noreturn, it lets callers use a pointer or value right after its check, with no else
// branch.
[[noreturn]] void Recusa(const QString& motivo) {
    throw ENFeInvalida(QStringLiteral("O arquivo XML não pôde ser lido como NF-e: %1").arg(motivo));
}

// Matches by namespace and local name, so the prefix the issuer chose makes no difference, and an
// element of the same name from another namespace is passed over.
bool EhNFe(const xmlNode* n, const char* nome) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           xmlStrEqual(n->ns->href, BAD_CAST kNsNFe) && xmlStrEqual(n->name, BAD_CAST nome);
}

// Looks at direct children only. A null parent gives null, which lets calls be chained through
// optional groups, as in Filho(Filho(inf, "total"), "ICMSTot"), with one test at the end.
const xmlNode* Filho(const xmlNode* pai, const char* nome) {
    if (!pai) return nullptr;
    for (const xmlNode* c = pai->children; c; c = c->next)
        if (EhNFe(c, nome)) return c;
    return nullptr;
}

// The pointers, in document order, belong to the tree and are valid only while LeNFe holds the
// document.
QList<const xmlNode*> Filhos(const xmlNode* pai, const char* nome) {
    QList<const xmlNode*> r;
    if (!pai) return r;
    for (const xmlNode* c = pai->children; c; c = c->next)
        if (EhNFe(c, nome)) r << c;
    return r;
}

// The first child element in the NF-e namespace, whatever its name (the ICMS and IPI groups).
const xmlNode* PrimeiroFilho(const xmlNode* pai) {
    if (!pai) return nullptr;
    for (const xmlNode* c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && c->ns && xmlStrEqual(c->ns->href, BAD_CAST kNsNFe)) return c;
    return nullptr;
}

QString TextoNo(const xmlNode* n) {
    if (!n) return QString();
    // xmlNodeGetContent returns an allocated copy that the caller must release, hence the
    // conversion before xmlFree.
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return s;
}

QString Texto(const xmlNode* pai, const char* nome) { return TextoNo(Filho(pai, nome)); }

// A decimal of the layout: digits, optionally a point and up to ten decimals. Nothing else is a
// number here (no sign, comma, exponent, "NaN").
std::optional<double> Numero(const xmlNode* pai, const char* nome, const QString& onde) {
    const xmlNode* n = Filho(pai, nome);
    // Only an absent element gives nullopt. One that is present but empty goes on to the pattern
    // and is refused.
    if (!n) return std::nullopt;
    const QString t = TextoNo(n);
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,15}(\\.[0-9]{1,10})?$"));
    if (!re.match(t).hasMatch())
        Recusa(QStringLiteral("o valor \"%1\" de %2%3 não é um número válido.").arg(t.left(30), QString::fromLatin1(nome), onde));
    return t.toDouble();
}

// For fields where absence and zero mean the same. Where the difference matters, as with pMVAST,
// Numero is called directly.
double Valor(const xmlNode* pai, const char* nome, const QString& onde = QString()) {
    return Numero(pai, nome, onde).value_or(0.0);
}

int Inteiro(const QString& t, const QString& campo) {
    // Nine digits at most keep the value inside an int (999999999), so toInt cannot overflow.
    // Empty text is refused, which makes a field read through here mandatory unless the caller
    // tests it first.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}$"));
    if (!re.match(t).hasMatch()) Recusa(QStringLiteral("o campo %1 (\"%2\") não é um número inteiro.").arg(campo, t.left(30)));
    return t.toInt();
}

QDate Data(const QString& t, const QString& campo) {
    // The calendar date as written by the issuer: the offset of a date-time is not applied.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) Recusa(QStringLiteral("a data %1 (\"%2\") é inválida.").arg(campo, t.left(30)));
    return d;
}

// The layout's UTC date-time, "AAAA-MM-DDThh:mm:ss" followed by the issuer's offset ("-03:00"), which
// the form requires: without it the moment is not known. The date is the one the issuer wrote.
QDate DataHora(const QString& t, const QString& campo) {
    // The offset is optional in the pattern, although it is required, so that a text lacking only
    // the offset gets its own message below instead of the general one about the format.
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(([+-])([0-9]{2}):([0-9]{2}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        Recusa(QStringLiteral("a data e hora %1 (\"%2\") não está no formato da NF-e (AAAA-MM-DDThh:mm:ss-03:00).")
                   .arg(campo, t.left(30)));
    if (m.captured(5).isEmpty())
        Recusa(QStringLiteral("a data e hora %1 (\"%2\") não tem o fuso horário (como -03:00), que o padrão da NF-e exige.")
                   .arg(campo, t.left(30)));
    // The pattern checks digits alone, so 25:00:00 matches it and is stopped here; a date such as
    // 2024-02-30 is stopped by Data at the end.
    const bool horaValida = QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).isValid();
    if (!horaValida || m.captured(7).toInt() > 14 || m.captured(8).toInt() > 59)
        Recusa(QStringLiteral("a data e hora %1 (\"%2\") é inválida.").arg(campo, t.left(30)));
    return Data(m.captured(1), campo);
}

// Works on the raw bytes, and its order matters: once UTF-16 is ruled out, the plain byte search
// for the declarations at the end can find them. That search ignores context, so the same text
// inside a comment is refused as well.
void VerificaCodificacao(const QByteArray& xml) {
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF"))
        Recusa(QStringLiteral("o arquivo está em UTF-16; uma NF-e é gravada em UTF-8."));
    QByteArray inicio = xml.left(512);
    // The declaration pattern is anchored at the start, so a UTF-8 byte order mark has to be
    // dropped or the encoding would go unseen.
    if (inicio.startsWith("\xEF\xBB\xBF")) inicio = inicio.mid(3);
    static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto m = decl.match(QString::fromLatin1(inicio));
    if (m.hasMatch()) {
        const QString cod = m.captured(1).toUpper();
        if (cod != QLatin1String("UTF-8") && cod != QLatin1String("UTF8"))
            Recusa(QStringLiteral("a codificação %1 não é aceita; uma NF-e é gravada em UTF-8.").arg(m.captured(1).left(20)));
    }
    // A DOCTYPE (and with it every entity declaration) is refused before the parser sees it.
    if (xml.contains("<!DOCTYPE") || xml.contains("<!ENTITY"))
        Recusa(QStringLiteral("o arquivo contém uma declaração DOCTYPE ou de entidades, que uma NF-e não tem."));
}

// One pass of the streaming reader before any tree is built: the nesting counted against our own
// limit, and an inclusion of another file (XInclude) refused wherever it stands. libxml2 leaves an
// XInclude unprocessed unless asked, but a document that points at other files is not an NF-e.
void VerificaEstrutura(const QByteArray& xml) {
    // Clears any error left by an earlier parse, since the last error is consulted after the loop
    // to learn why the reader stopped.
    xmlResetLastError();
    xmlTextReaderPtr leitor = xmlReaderForMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8",
                                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!leitor) return;  // the tree's parse says what is wrong
    // Recusa may throw from inside the loop; the guard frees the reader on that way out too.
    struct TLibera {
        xmlTextReaderPtr l;
        ~TLibera() { xmlFreeTextReader(l); }
    } libera{leitor};
    auto fundo = [] {
        Recusa(QStringLiteral("o arquivo tem elementos aninhados em mais de %1 níveis, o que uma NF-e não tem; "
                              "por segurança ele não é lido.")
                   .arg(kMaxProfundidade));
    };
    int maior = 0;
    int r = 0;
    while ((r = xmlTextReaderRead(leitor)) == 1) {
        // The root is at depth 0, so a node at depth 64 still passes and one at 65 is refused.
        maior = std::max(maior, xmlTextReaderDepth(leitor));
        if (maior > kMaxProfundidade) fundo();
        if (xmlTextReaderNodeType(leitor) != XML_READER_TYPE_ELEMENT) continue;
        const xmlChar* ns = xmlTextReaderConstNamespaceUri(leitor);
        if (ns && (xmlStrEqual(ns, BAD_CAST "http://www.w3.org/2001/XInclude") ||
                   xmlStrEqual(ns, BAD_CAST "http://www.w3.org/2003/XInclude")))
            Recusa(QStringLiteral("o arquivo pede a inclusão de outro arquivo (XInclude), o que uma NF-e não faz; "
                                  "por segurança ele não é lido."));
    }
    // The parser's own depth limit may stop the reader before our count passes ours.
    if (r < 0) {
        // Other parse errors are left alone here: the tree's parse in LeNFe meets them again and
        // reports the file as incomplete or invalid.
        const xmlError* e = xmlGetLastError();
        if (e && e->message && QByteArray(e->message).contains("depth")) fundo();
    }
}

// Walks the tree in document order without recursion, so deep nesting costs no stack. Counting
// stops at the first element over the limit, and a result of kMaxElementos + 1 therefore means
// "too many", not the exact number.
int ContaElementos(const xmlNode* raiz) {
    int n = 0;
    const xmlNode* c = raiz;
    while (c) {
        if (c->type == XML_ELEMENT_NODE && ++n > kMaxElementos) return n;
        if (c->children) {
            c = c->children;
            continue;
        }
        while (c && !c->next && c != raiz) c = c->parent;
        // Climbing back to the root ends the walk. For a root holding a (with child b) and c, it
        // visits root, a, b, climbs to a, moves to c, climbs to the root and returns 4.
        if (!c || c == raiz) break;
        c = c->next;
    }
    return n;
}

void LeICMS(const xmlNode* imposto, TItemNFe& i, const QString& onde) {
    const xmlNode* grupo = PrimeiroFilho(Filho(imposto, "ICMS"));
    // Without an ICMS group the item keeps the defaults of TItemNFe.
    if (!grupo) return;
    // The group element's own name is kept because it varies with the taxation, while the fields
    // below are looked up the same way in whichever group came.
    i.GrupoICMS = QString::fromUtf8(reinterpret_cast<const char*>(grupo->name));
    const QString o = Texto(grupo, "orig");
    if (!o.isEmpty()) {
        const int v = Inteiro(o, QStringLiteral("orig") + onde);
        if (v > 8) Recusa(QStringLiteral("a origem %1%2 não existe.").arg(o, onde));
        i.orig = v;
    }
    i.CST = Texto(grupo, "CST");
    i.CSOSN = Texto(grupo, "CSOSN");
    i.vBC = Valor(grupo, "vBC", onde);
    i.pICMS = Valor(grupo, "pICMS", onde);
    i.vICMS = Valor(grupo, "vICMS", onde);
    i.pMVAST = Numero(grupo, "pMVAST", onde);
    i.vBCST = Valor(grupo, "vBCST", onde);
    i.vICMSST = Valor(grupo, "vICMSST", onde);
}

void LeIPI(const xmlNode* imposto, TItemNFe& i, const QString& onde) {
    const xmlNode* trib = Filho(Filho(imposto, "IPI"), "IPITrib");
    // An IPI group without IPITrib leaves the rate and value as they were in the item.
    if (!trib) return;
    i.pIPI = Valor(trib, "pIPI", onde);
    i.vIPI = Valor(trib, "vIPI", onde);
}

// The access key is built from the document's own data. A key with a valid check digit that names
// another state, month, issuer, model, series or number belongs to another document, and storing it
// would credit this invoice to it. Compared as text: an issuer's CNPJ may hold letters.
void ConfereChave(const QString& chave, const QString& cUF, const TNFe& r, const QString& emitente14) {
    struct TParte {
        int inicio, tamanho;
        QString documento;
        const char* nome;
    };
    // Offsets count from 0 in a key already known to have 44 characters. Series 1 and number 1234
    // are padded to "001" and "000001234", and an issue date in May 2024 becomes "2405". Positions
    // 34 to 42 are not compared, and the check digit at 43 belongs to ChaveNFeValida.
    const TParte partes[] = {
        {0, 2, cUF, "a UF"},
        {2, 4, r.DataEmissao.toString(QStringLiteral("yyMM")), "o ano e mês de emissão"},
        {6, 14, emitente14, "o CNPJ do emitente"},
        {20, 2, QStringLiteral("55"), "o modelo"},
        {22, 3, r.Serie.rightJustified(3, QLatin1Char('0')), "a série"},
        {25, 9, r.nNF.rightJustified(9, QLatin1Char('0')), "o número"},
    };
    for (const TParte& p : partes) {
        const QString naChave = chave.mid(p.inicio, p.tamanho);
        if (naChave != p.documento)
            Recusa(QStringLiteral("a chave de acesso não é a deste documento: %1 na chave é %2 e na nota é %3.")
                       .arg(QString::fromUtf8(p.nome), naChave, p.documento));
    }
}

TNFe LeDocumento(const xmlNode* raiz) {
    const xmlNode* nfe = nullptr;
    const xmlNode* prot = nullptr;
    // Two roots are accepted: nfeProc, which wraps the invoice with its protocol, and a bare NFe,
    // for which prot stays null. The other branches exist to name the commonly confused files in
    // the refusal.
    if (EhNFe(raiz, "nfeProc")) {
        nfe = Filho(raiz, "NFe");
        prot = Filho(Filho(raiz, "protNFe"), "infProt");
    } else if (EhNFe(raiz, "NFe")) {
        nfe = raiz;
    } else if (EhNFe(raiz, "procEventoNFe") || EhNFe(raiz, "evento") || EhNFe(raiz, "envEvento")) {
        Recusa(QStringLiteral("o arquivo é um evento da NF-e (cancelamento, carta de correção...), não uma nota fiscal."));
    } else if (EhNFe(raiz, "resNFe") || EhNFe(raiz, "resEvento") || EhNFe(raiz, "retDistDFeInt")) {
        Recusa(QStringLiteral("o arquivo é um resumo da NF-e, não a nota fiscal completa."));
    } else {
        Recusa(QStringLiteral("o arquivo não é uma NF-e (elemento \"%1\" fora do padrão da nota fiscal eletrônica).")
                   .arg(QString::fromUtf8(reinterpret_cast<const char*>(raiz->name)).left(40)));
    }
    const xmlNode* inf = Filho(nfe, "infNFe");
    if (!inf) Recusa(QStringLiteral("o grupo infNFe não foi encontrado."));

    TNFe r;
    // xmlGetProp hands over a copy to be freed, or null when the attribute is missing, which
    // becomes an empty string.
    xmlChar* versao = xmlGetProp(inf, BAD_CAST "versao");
    r.Versao = QString::fromUtf8(reinterpret_cast<const char*>(versao));
    xmlFree(versao);
    xmlChar* id = xmlGetProp(inf, BAD_CAST "Id");
    QString chaveId = QString::fromUtf8(reinterpret_cast<const char*>(id));
    xmlFree(id);
    // The Id attribute is the key with "NFe" in front; the bare key is what the protocol carries
    // and what the checks below expect.
    if (chaveId.startsWith(QLatin1String("NFe"))) chaveId = chaveId.mid(3);

    const xmlNode* ide = Filho(inf, "ide");
    if (!ide) Recusa(QStringLiteral("o grupo ide não foi encontrado."));
    if (Texto(ide, "mod") != QLatin1String("55")) Recusa(QStringLiteral("o modelo do documento não é 55 (NF-e)."));
    if (Texto(ide, "tpAmb") == QLatin1String("2"))
        Recusa(QStringLiteral("a nota foi emitida em ambiente de homologação e não tem valor fiscal."));
    // Passing through an integer drops leading zeros, so "000123" is stored as "123"; ConfereChave
    // pads number and series again to match the key.
    r.nNF = QString::number(Inteiro(Texto(ide, "nNF"), QStringLiteral("nNF")));
    r.Serie = QString::number(Inteiro(Texto(ide, "serie"), QStringLiteral("serie")));
    const QString dh = Texto(ide, "dhEmi");
    // dEmi, a plain date, is read only when dhEmi is absent or empty; if both are missing, Data
    // refuses the empty text.
    r.DataEmissao = dh.isEmpty() ? Data(Texto(ide, "dEmi"), QStringLiteral("dEmi")) : DataHora(dh, QStringLiteral("dhEmi"));

    // A missing emit group needs no test of its own: its texts come back empty and the check on
    // EmitCNPJ refuses the document.
    const xmlNode* emitente = Filho(inf, "emit");
    r.EmitCNPJ = Texto(emitente, "CNPJ");
    // An issuer with a CPF has it zero-padded to the CNPJ's 14 places in the key.
    QString emitente14 = r.EmitCNPJ;
    if (r.EmitCNPJ.isEmpty()) {
        r.EmitCNPJ = Texto(emitente, "CPF");
        emitente14 = r.EmitCNPJ.rightJustified(14, QLatin1Char('0'));
    }
    r.EmitNome = Texto(emitente, "xNome");
    if (r.EmitCNPJ.isEmpty()) Recusa(QStringLiteral("o CNPJ do emitente não foi informado."));
    const xmlNode* dest = Filho(inf, "dest");
    r.DestCNPJ = Texto(dest, "CNPJ");
    if (r.DestCNPJ.isEmpty()) r.DestCNPJ = Texto(dest, "CPF");

    QSet<int> numeros;
    for (const xmlNode* det : Filhos(inf, "det")) {
        TItemNFe i;
        xmlChar* n = xmlGetProp(det, BAD_CAST "nItem");
        const QString nItem = QString::fromUtf8(reinterpret_cast<const char*>(n));
        xmlFree(n);
        i.nItem = Inteiro(nItem, QStringLiteral("nItem"));
        // nItem has to identify one item within the invoice, so a repeated number is refused
        // rather than the later item replacing the earlier.
        if (numeros.contains(i.nItem)) Recusa(QStringLiteral("o item %1 aparece duas vezes.").arg(i.nItem));
        numeros.insert(i.nItem);
        // Appended to field names in the refusals, so that the user reads which item holds the bad
        // value.
        const QString onde = QStringLiteral(" do item %1").arg(i.nItem);
        const xmlNode* prod = Filho(det, "prod");
        if (!prod) Recusa(QStringLiteral("o item %1 não tem o grupo prod.").arg(i.nItem));
        i.cProd = Texto(prod, "cProd");
        i.xProd = Texto(prod, "xProd");
        i.NCM = Texto(prod, "NCM");
        // CFOP is mandatory by way of Inteiro, whereas the quantities and values below count as 0
        // when absent.
        i.CFOP = Inteiro(Texto(prod, "CFOP"), QStringLiteral("CFOP") + onde);
        if (i.cProd.isEmpty()) Recusa(QStringLiteral("o item %1 não tem código de produto (cProd).").arg(i.nItem));
        i.qCom = Valor(prod, "qCom", onde);
        i.vUnCom = Valor(prod, "vUnCom", onde);
        i.vProd = Valor(prod, "vProd", onde);
        i.vFrete = Valor(prod, "vFrete", onde);
        i.vSeg = Valor(prod, "vSeg", onde);
        i.vDesc = Valor(prod, "vDesc", onde);
        i.vOutro = Valor(prod, "vOutro", onde);
        const xmlNode* imposto = Filho(det, "imposto");
        LeICMS(imposto, i, onde);
        LeIPI(imposto, i, onde);
        r.Itens << i;
    }
    if (r.Itens.isEmpty()) Recusa(QStringLiteral("a nota não tem itens."));

    const xmlNode* tot = Filho(Filho(inf, "total"), "ICMSTot");
    if (!tot) Recusa(QStringLiteral("o grupo de totais (ICMSTot) não foi encontrado."));
    const QString t = QStringLiteral(" dos totais");
    TTotaisNFe& T = r.Totais;
    T.vBC = Valor(tot, "vBC", t);
    T.vICMS = Valor(tot, "vICMS", t);
    T.vBCST = Valor(tot, "vBCST", t);
    T.vST = Valor(tot, "vST", t);
    T.vProd = Valor(tot, "vProd", t);
    T.vFrete = Valor(tot, "vFrete", t);
    T.vSeg = Valor(tot, "vSeg", t);
    T.vDesc = Valor(tot, "vDesc", t);
    T.vII = Valor(tot, "vII", t);
    T.vIPI = Valor(tot, "vIPI", t);
    T.vPIS = Valor(tot, "vPIS", t);
    T.vCOFINS = Valor(tot, "vCOFINS", t);
    T.vOutro = Valor(tot, "vOutro", t);
    T.vNF = Valor(tot, "vNF", t);

    // Without a cobr group the list is simply empty; an instalment without a due date keeps dVenc
    // as TDuplicataNFe leaves it.
    for (const xmlNode* dup : Filhos(Filho(inf, "cobr"), "dup")) {
        TDuplicataNFe d;
        d.nDup = Texto(dup, "nDup");
        const QString v = Texto(dup, "dVenc");
        if (!v.isEmpty()) d.dVenc = Data(v, QStringLiteral("dVenc"));
        d.vDup = Valor(dup, "vDup", QStringLiteral(" da duplicata"));
        r.Duplicatas << d;
    }
    r.InfCpl = Texto(Filho(inf, "infAdic"), "infCpl");

    // With a protocol, the status must be one of the two accepted and its key must equal the one
    // in Id, if Id has any. Without one there is no status to test, and the key comes from Id.
    if (prot) {
        const QString cStat = Texto(prot, "cStat");
        if (cStat != QLatin1String("100") && cStat != QLatin1String("150"))
            Recusa(QStringLiteral("a NF-e não está autorizada (situação %1: %2).").arg(cStat, Texto(prot, "xMotivo").left(100)));
        r.Chave = Texto(prot, "chNFe");
        if (!chaveId.isEmpty() && r.Chave != chaveId)
            Recusa(QStringLiteral("a chave do protocolo não é a chave da nota."));
    } else {
        r.Chave = chaveId;
    }
    // Has to come before ConfereChave, which cuts the key at fixed positions and relies on its
    // length and form.
    if (!ChaveNFeValida(r.Chave)) Recusa(QStringLiteral("a chave de acesso \"%1\" é inválida.").arg(r.Chave.left(50)));
    ConfereChave(r.Chave, Texto(ide, "cUF"), r, emitente14);
    return r;
}

}  // namespace

// The setting is in KB and the result in bytes. Text that is not a number, zero or a negative
// value falls back to 10240 KB, that is 10485760 bytes.
qint64 TamanhoMaximoNFe() {
    bool ok = false;
    const qint64 kb = Instalacao::Valor(QStringLiteral("NFe/TamanhoMaximoKB"), QStringLiteral("10240")).toLongLong(&ok);
    return (ok && kb > 0 ? kb : 10240) * 1024;
}

bool ChaveNFeValida(const QString& chave) {
    // The issuer's CNPJ (positions 7 to 20) may hold capital letters; each character counts as its
    // code minus 48, which leaves an all-digit key as it always was.
    static const QRegularExpression re(QStringLiteral("^[0-9]{6}[0-9A-Z]{12}[0-9]{26}$"));
    // The pattern also fixes the length at 6 + 12 + 26 = 44, which the indexes below depend on.
    if (!re.match(chave).hasMatch()) return false;
    int soma = 0, peso = 2;
    // Modulo 11 over the first 43 characters, from right to left, with weights 2 to 9 repeating. A
    // letter weighs more than a digit: 'A' counts 65 - 48 = 17.
    for (int k = 42; k >= 0; --k) {
        soma += (chave.at(k).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0; a
    // remainder of 4 gives 7.
    const int dv = resto < 2 ? 0 : 11 - resto;
    return chave.at(43).unicode() - '0' == dv;
}

TNFe LeNFe(const QByteArray& xml, qint64 limite) {
    // Zero or a negative limit asks for the configured one.
    if (limite <= 0) limite = TamanhoMaximoNFe();
    if (xml.trimmed().isEmpty()) Recusa(QStringLiteral("o arquivo está vazio."));
    if (xml.size() > limite)
        Recusa(QStringLiteral("o arquivo tem mais de %1 KB, o limite configurado.").arg(limite / 1024));
    // The order is needed: the parsers below are told the input is UTF-8, so the encoding is
    // settled first, and the nesting is checked before a tree is built from it.
    VerificaCodificacao(xml);
    VerificaEstrutura(xml);
    // No entity substitution, no DTD loading, no network; the default depth limit stays on.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    if (!doc) Recusa(QStringLiteral("o arquivo está incompleto ou não é um XML válido."));
    // Frees the tree on return and on refusal alike. The TNFe must therefore hold copies, never
    // pointers into the document.
    struct TLibera {
        xmlDocPtr d;
        ~TLibera() { xmlFreeDoc(d); }
    } libera{doc};
    // Repeats the earlier byte search on what the parser actually recognised.
    if (doc->intSubset || doc->extSubset)
        Recusa(QStringLiteral("o arquivo contém uma declaração DOCTYPE ou de entidades, que uma NF-e não tem."));
    const xmlNode* raiz = xmlDocGetRootElement(doc);
    if (!raiz) Recusa(QStringLiteral("o arquivo está vazio."));
    if (ContaElementos(raiz) > kMaxElementos) Recusa(QStringLiteral("o arquivo tem elementos demais para uma NF-e."));
    return LeDocumento(raiz);
}

TNFe LeArquivoNFe(const QString& caminho) {
    QFile f(caminho);
    const qint64 limite = TamanhoMaximoNFe();
    // The message shows the file name without its folder.
    if (!f.open(QIODevice::ReadOnly)) Recusa(QStringLiteral("não foi possível abrir o arquivo %1.").arg(QFileInfo(caminho).fileName()));
    if (f.size() > limite) Recusa(QStringLiteral("o arquivo tem mais de %1 KB, o limite configurado.").arg(limite / 1024));
    // Reading one byte past the limit lets LeNFe notice a file that grew after the size test,
    // without loading more than that.
    return LeNFe(f.read(limite + 1), limite);
}

}  // namespace orv
