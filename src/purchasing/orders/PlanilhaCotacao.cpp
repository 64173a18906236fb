/*
 * Writes a purchase order's items to an .xlsx quotation with libxlsxwriter, and reads the
 * filled-in copy back by opening the zip with libzip and parsing its XML parts with libxml2. The
 * export records in a custom property which kind of code column A holds. The reader finds the
 * sheet by its name, loads the shared strings and that property, then walks the rows until the
 * items end; the matching step turns the codes read into product numbers. Export and import share
 * the sheet name, the property name and two headings, so changing one of these makes files already
 * sent unreadable or ambiguous.
 */
#include "purchasing/orders/PlanilhaCotacao.h"

#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orv::compras {

const QString kFolhaCotacao = QStringLiteral("Cotação de produtos");

namespace {

const char* kPropriedadeCodigo = "OrvalisCodigoImpressao";
// A part of a workbook above this is not a quotation: it is refused rather than inflated.
constexpr zip_uint64_t kMaiorParte = 64u * 1024u * 1024u;

const QString kMsgNaoPlanilha =
    QStringLiteral("O arquivo \"%1\" não é uma planilha Excel (.xlsx) válida ou está incompleto!");

// These names are stored inside the exported workbooks and read back by CodigoDoNome, so the two
// functions must agree. A name that is not recognised there gives no kind, and CasaPlanilhaCotacao
// then uses the one its caller passes.
QString NomeCodigo(TCodigoImpressao c) {
    switch (c) {
    case TCodigoImpressao::CodigoAlternativo: return QStringLiteral("CodigoAlternativo");
    case TCodigoImpressao::ReferenciaInterna: return QStringLiteral("ReferenciaInterna");
    default: return QStringLiteral("CodigoFabricante");
    }
}
std::optional<TCodigoImpressao> CodigoDoNome(const QString& n) {
    if (n == QLatin1String("CodigoFabricante")) return TCodigoImpressao::CodigoFabricante;
    if (n == QLatin1String("CodigoAlternativo")) return TCodigoImpressao::CodigoAlternativo;
    if (n == QLatin1String("ReferenciaInterna")) return TCodigoImpressao::ReferenciaInterna;
    return std::nullopt;
}

void EscreveXlsx(const QString& destino, const std::vector<TItemPedidoCompra>& itens, TCodigoImpressao codigo,
                 bool comCusto) {
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(destino);
    lxw_workbook_options op{};
    QTemporaryDir tmp;
    QByteArray dirTmp = tmp.path().toUtf8();
    op.tmpdir = dirTmp.data();
    const QByteArray caminho = QFile::encodeName(destino);
    lxw_workbook* wb = workbook_new_opt(caminho.constData(), &op);
    if (!wb) throw EOrvalis(falha);
    const QByteArray folha = kFolhaCotacao.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, folha.constData());
    const QByteArray nomeCodigo = NomeCodigo(codigo).toUtf8();
    workbook_set_custom_property_string(wb, kPropriedadeCodigo, nomeCodigo.constData());
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    lxw_format* texto = workbook_add_format(wb);
    format_set_num_format(texto, "@");
    lxw_format* valor = workbook_add_format(wb);
    format_set_num_format(valor, "#0.00");

    // LePlanilhaCotacao compares the first and fifth headings exactly; rewording either makes it
    // refuse the sheet.
    const char* titulos[] = {"Cód.Produto", "Referência", "Produto", "Fabricante", "Pr.Custo", "Qtde.", "Total"};
    double largura[7] = {12, 11, 8, 10, 9, 6, 6};
    for (int c = 0; c < 7; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), titulos[c], negrito);
    double soma = 0;
    lxw_row_t r = 1;
    for (const TItemPedidoCompra& i : itens) {
        const QByteArray cod = CodigoImpresso(i, codigo).toUtf8();
        const QByteArray desc = i.Descricao.toUtf8();
        const QByteArray fabr = i.Fabricante.toUtf8();
        const double custo = comCusto ? i.Precus : 0.0;
        const double total = comCusto ? i.Total() : 0.0;
        worksheet_write_string(ws, r, 0, cod.constData(), texto);
        worksheet_write_string(ws, r, 2, desc.constData(), nullptr);
        worksheet_write_string(ws, r, 3, fabr.constData(), nullptr);
        worksheet_write_number(ws, r, 4, custo, valor);
        worksheet_write_number(ws, r, 5, i.Qtde, nullptr);
        worksheet_write_number(ws, r, 6, total, valor);
        soma += total;
        largura[0] = std::max(largura[0], double(cod.size()) + 2);
        largura[2] = std::max(largura[2], double(i.Descricao.size()) + 2);
        largura[3] = std::max(largura[3], double(i.Fabricante.size()) + 2);
        ++r;
    }
    if (comCusto && !itens.empty()) {
        // With three items r ends at 4: they fill sheet rows 2 to 4 and the formula is SUM(G2:G4).
        // Index ultima + 1 is then 5, which is sheet row 6, so row 5 stays empty and the reader
        // stops there instead of taking the total for an item.
        const lxw_row_t ultima = r;   // the sheet's 1-based number of the last item row
        const QByteArray formula = QStringLiteral("=SUM(G2:G%1)").arg(ultima).toUtf8();
        worksheet_write_string(ws, ultima + 1, 4, "TOTAL:", nullptr);
        worksheet_write_formula_num(ws, ultima + 1, 6, formula.constData(), valor, soma);
    }
    for (int c = 0; c < 7; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(largura[c], 60.0), nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR) throw EOrvalis(falha);
}

// ---- Reading ----------------------------------------------------------------------------------

struct TZip {
    zip_t* z = nullptr;
    ~TZip() {
        if (z) zip_discard(z);
    }
};
// Owns one parsed document. Node pointers taken from it are valid only while it lives, so it must
// stay in scope for the whole walk.
struct TDocXml {
    xmlDocPtr d = nullptr;
    ~TDocXml() {
        if (d) xmlFreeDoc(d);
    }
};

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// A part of the workbook; empty optional when it is not there. Throws on a damaged archive.
std::optional<QByteArray> Parte(zip_t* z, const QString& nome, const QString& arquivo) {
    const QByteArray n = nome.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // Absence is not an error here, as a valid workbook may lack shared strings or custom
    // properties; the caller decides which parts it needs.
    if (zip_stat(z, n.constData(), 0, &st) != 0) return std::nullopt;
    // Checked before the buffer is allocated, so a huge declared size costs no memory. An entry
    // whose size is unknown is refused as well.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaiorParte) throw EOrvalis(kMsgNaoPlanilha.arg(arquivo));
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f) throw EOrvalis(kMsgNaoPlanilha.arg(arquivo));
    QByteArray b(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t lidos = st.size ? zip_fread(f, b.data(), st.size) : 0;
    zip_fclose(f);
    // A short read would leave the end of the uninitialised buffer as garbage, so anything but the
    // full size is refused.
    if (lidos < 0 || zip_uint64_t(lidos) != st.size) throw EOrvalis(kMsgNaoPlanilha.arg(arquivo));
    return b;
}

// Data, never instructions: a DOCTYPE or an entity refuses the part; no network, no DTD.
void LeXml(TDocXml& doc, const QByteArray& xml, const QString& arquivo) {
    if (xml.contains("<!DOCTYPE") || xml.contains("<!ENTITY"))
        throw EOrvalis(QStringLiteral("A planilha \"%1\" contém declarações não permitidas (DOCTYPE ou ENTITY)!").arg(arquivo));
    // The cast to int cannot overflow, as Parte refuses parts above 64 MiB. The last two flags
    // stop libxml2 from printing its errors; a failed parse shows as a null document.
    doc.d = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "utf-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc.d) throw EOrvalis(kMsgNaoPlanilha.arg(arquivo));
}

bool Nome(xmlNodePtr n, const char* nome) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, X(nome)) == 0;
}
QString Atributo(xmlNodePtr n, const char* nome) {
    xmlChar* v = xmlGetProp(n, X(nome));
    if (!v) {
        // r:id and similar carry a namespace; match by the local name.
        for (xmlAttrPtr a = n->properties; a; a = a->next)
            if (xmlStrcmp(a->name, X(nome)) == 0) {
                v = xmlNodeGetContent(a->children);
                break;
            }
    }
    if (!v) return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}
QString Conteudo(xmlNodePtr n) {
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)) : QString();
    xmlFree(c);
    return s;
}
// Calls f in document order for the elements of that name among n, its later siblings and their
// descendants. It does not look inside a match, and f cannot stop the walk: a caller that is done
// has to ignore the remaining calls.
template <typename F>
void Percorre(xmlNodePtr n, const char* nome, F&& f) {
    for (; n; n = n->next) {
        if (Nome(n, nome)) f(n);
        else if (n->type == XML_ELEMENT_NODE) Percorre(n->children, nome, f);
    }
}
// The text runs of a string item (rich text joined; phonetic hints left out).
QString TextoItem(xmlNodePtr si) {
    QString s;
    for (xmlNodePtr n = si->children; n; n = n->next) {
        if (Nome(n, "t")) s += Conteudo(n);
        else if (Nome(n, "r"))
            for (xmlNodePtr t = n->children; t; t = t->next)
                if (Nome(t, "t")) s += Conteudo(t);
    }
    return s;
}

// "AB12" -> column 27 (0-based 27), row 12.
bool Referencia(const QString& r, int& coluna, int& linha) {
    // Letters are base 26 digits with A = 1: for AB, c goes to 1, then to 1 * 26 + 2 = 28, and
    // coluna is 27. Without letters c stays 0 and the reference is refused.
    int c = 0, i = 0;
    while (i < r.size() && r[i].isLetter()) c = c * 26 + (r[i++].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    linha = r.mid(i).toInt(&ok);
    coluna = c - 1;
    return ok && c > 0;
}

// A blank price is 0, not an error. A number cell is stored with a dot as decimal mark whatever
// the user's language, so it skips LeValor; a text cell is tried with LeValor first and read with
// a dot only after that throws EConversao.
double LePreco(const QString& texto, bool numerica, int linha) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    double v = numerica ? t.toDouble(&ok) : 0;
    if (!numerica) {
        try {
            v = LeValor(t);
            ok = true;
        } catch (const EConversao&) {
            v = t.toDouble(&ok);
        }
    }
    if (!ok || v < 0 || !std::isfinite(v))
        throw EOrvalis(QStringLiteral("Preço inválido na linha %1 da planilha: \"%2\"!").arg(linha).arg(t.left(30)));
    return v;
}

}  // namespace

void ExportaPlanilhaCotacao(const QString& arquivo, const std::vector<TItemPedidoCompra>& itens,
                            TCodigoImpressao codigo, bool comCusto) {
    // Written beside the target and renamed when whole.
    const QString tmp = arquivo + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        EscreveXlsx(tmp, itens, codigo, comCusto);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    // QFile::rename does not replace an existing file, so the old one has to go first. If it
    // cannot be removed, the rename fails too and the caller gets the error.
    QFile::remove(arquivo);
    if (!QFile::rename(tmp, arquivo)) {
        QFile::remove(tmp);
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivo));
    }
}

TPlanilhaLida LePlanilhaCotacao(const QString& arquivo) {
    const QString nomeArq = QFileInfo(arquivo).fileName();
    if (!QFileInfo::exists(arquivo)) throw EOrvalis(QStringLiteral("Arquivo \"%1\" não encontrado!").arg(arquivo));
    TZip zip;
    int erro = 0;
    const QByteArray caminho = QFile::encodeName(arquivo);
    zip.z = zip_open(caminho.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    if (!zip.z) throw EOrvalis(kMsgNaoPlanilha.arg(nomeArq));

    TPlanilhaLida r;
    // The sheet by its name, through the workbook's relationships.
    const auto wbXml = Parte(zip.z, QStringLiteral("xl/workbook.xml"), nomeArq);
    const auto relXml = Parte(zip.z, QStringLiteral("xl/_rels/workbook.xml.rels"), nomeArq);
    if (!wbXml || !relXml) throw EOrvalis(kMsgNaoPlanilha.arg(nomeArq));
    TDocXml wb, rel;
    LeXml(wb, *wbXml, nomeArq);
    LeXml(rel, *relXml, nomeArq);
    QString idFolha;
    Percorre(xmlDocGetRootElement(wb.d), "sheet", [&](xmlNodePtr n) {
        if (idFolha.isEmpty() && Atributo(n, "name") == kFolhaCotacao) idFolha = Atributo(n, "id");
    });
    if (idFolha.isEmpty())
        throw EOrvalis(QStringLiteral("A planilha \"%1\" não tem a folha \"%2\"!").arg(nomeArq, kFolhaCotacao));
    QString alvo;
    Percorre(xmlDocGetRootElement(rel.d), "Relationship", [&](xmlNodePtr n) {
        if (Atributo(n, "Id") == idFolha) alvo = Atributo(n, "Target");
    });
    if (alvo.isEmpty()) throw EOrvalis(kMsgNaoPlanilha.arg(nomeArq));
    // A target without a leading slash is relative to the folder of workbook.xml:
    // worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml. One with the slash counts from the
    // archive's root, where entry names carry no slash.
    alvo = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;

    QStringList compartilhadas;
    if (const auto ss = Parte(zip.z, QStringLiteral("xl/sharedStrings.xml"), nomeArq)) {
        TDocXml d;
        LeXml(d, *ss, nomeArq);
        // Cells refer to these texts by position, so an empty item is added too; skipping one
        // would shift the texts after it.
        for (xmlNodePtr n = xmlDocGetRootElement(d.d)->children; n; n = n->next)
            if (Nome(n, "si")) compartilhadas << TextoItem(n);
    }
    if (const auto cp = Parte(zip.z, QStringLiteral("docProps/custom.xml"), nomeArq)) {
        TDocXml d;
        LeXml(d, *cp, nomeArq);
        Percorre(xmlDocGetRootElement(d.d), "property", [&](xmlNodePtr n) {
            if (Atributo(n, "name") == QLatin1String(kPropriedadeCodigo)) r.Codigo = CodigoDoNome(Conteudo(n).trimmed());
        });
    }

    const auto folhaXml = Parte(zip.z, alvo, nomeArq);
    if (!folhaXml) throw EOrvalis(kMsgNaoPlanilha.arg(nomeArq));
    TDocXml folha;
    LeXml(folha, *folhaXml, nomeArq);

    struct TCelula {
        QString Texto;
        bool Numero = false;
    };
    // Only the stored value is looked at, so a formula cell counts with the result saved beside
    // it. A cell without a value gives an empty text.
    auto celula = [&](xmlNodePtr c) {
        TCelula v;
        const QString tipo = Atributo(c, "t");
        for (xmlNodePtr n = c->children; n; n = n->next) {
            if (Nome(n, "v")) {
                const QString t = Conteudo(n);
                if (tipo == QLatin1String("s")) {
                    bool ok = false;
                    const int i = t.toInt(&ok);
                    if (!ok || i < 0 || i >= compartilhadas.size()) throw EOrvalis(kMsgNaoPlanilha.arg(nomeArq));
                    v.Texto = compartilhadas[i];
                } else {
                    v.Texto = t;
                    // In this format a cell without a type is a number. Other types keep their
                    // text with Numero false, which sends a price through the text branch of
                    // LePreco.
                    v.Numero = tipo.isEmpty() || tipo == QLatin1String("n");
                }
            } else if (Nome(n, "is")) {
                v.Texto = TextoItem(n);
            }
        }
        return v;
    };

    bool cabecalho = false;
    // The number the next row must have. A row that does not state its own number is taken to be
    // this one, so only a stated number can reveal a gap.
    int esperada = 1;
    bool fim = false;
    Percorre(xmlDocGetRootElement(folha.d), "row", [&](xmlNodePtr row) {
        // Percorre goes on to the last row whatever happens here, so the rows after the end are
        // skipped one by one.
        if (fim) return;
        bool ok = false;
        const int numero = Atributo(row, "r").toInt(&ok);
        const int linha = ok ? numero : esperada;
        if (linha != esperada) {
            // A missing row is a blank one: row 1 missing means no headings, a later one ends the items.
            if (!cabecalho) throw EOrvalis(QStringLiteral("A planilha \"%1\" não tem os títulos da cotação na linha 1!").arg(nomeArq));
            fim = true;
            return;
        }
        ++esperada;
        QHash<int, TCelula> cel;
        int posicao = 0;
        for (xmlNodePtr c = row->children; c; c = c->next) {
            if (!Nome(c, "c")) continue;
            // A cell without a reference sits right after the previous one: after C3 comes index
            // 3, column D. The row part, l, is not compared with linha.
            int col = posicao, l = 0;
            if (const QString ref = Atributo(c, "r"); !ref.isEmpty() && !Referencia(ref, col, l))
                throw EOrvalis(kMsgNaoPlanilha.arg(nomeArq));
            cel.insert(col, celula(c));
            posicao = col + 1;
        }
        if (linha == 1) {
            if (cel.value(0).Texto.trimmed() != QStringLiteral("Cód.Produto") ||
                cel.value(4).Texto.trimmed() != QStringLiteral("Pr.Custo"))
                throw EOrvalis(QStringLiteral("A planilha \"%1\" não tem as colunas da cotação: \"Cód.Produto\" na "
                                              "coluna A e \"Pr.Custo\" na coluna E!")
                                   .arg(nomeArq));
            cabecalho = true;
            return;
        }
        const QString codigo = cel.value(0).Texto.trimmed();
        // Nothing below this row is read, even if more codes follow, and its own price is not
        // looked at.
        if (codigo.isEmpty()) {
            fim = true;
            return;
        }
        r.Linhas.push_back({linha, codigo, LePreco(cel.value(4).Texto, cel.value(4).Numero, linha)});
    });
    if (!cabecalho) throw EOrvalis(QStringLiteral("A planilha \"%1\" não tem os títulos da cotação na linha 1!").arg(nomeArq));
    return r;
}

TPrecosImportados CasaPlanilhaCotacao(const TPlanilhaLida& planilha, const std::vector<TItemPedidoCompra>& itens,
                                      TCodigoImpressao codigo) {
    // Both sides must use one kind of code. The kind recorded by the export therefore wins over
    // the caller's, which may have changed since the file was sent.
    const TCodigoImpressao tipo = planilha.Codigo.value_or(codigo);
    QHash<QString, int> porCodigo;
    for (const TItemPedidoCompra& i : itens) {
        const QString c = CodigoImpresso(i, tipo).trimmed();
        // When two items print the same code, the first one gets the price. Items without a code
        // cannot be matched.
        if (!c.isEmpty() && !porCodigo.contains(c)) porCodigo.insert(c, i.CodPro);
    }
    TPrecosImportados r;
    // A code repeated in the sheet keeps the price of its last row, because insert replaces. A
    // blank price arrives as 0 and is passed on like a typed 0.
    for (const TLinhaPlanilha& l : planilha.Linhas) {
        const auto it = porCodigo.constFind(l.Codigo);
        if (it == porCodigo.cend()) r.NaoEncontrados << QStringLiteral("linha %1: %2").arg(l.Linha).arg(l.Codigo);
        else r.Precos.insert(*it, l.Preco);
    }
    return r;
}

}  // namespace orv::compras
