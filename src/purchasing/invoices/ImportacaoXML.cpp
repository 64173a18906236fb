/*
 * Carries a supplier's parsed NF-e into the purchase tables. LinhasXML makes one work line per
 * document item, AplicaRelacoesSalvas and RelacionaLinha give lines their product through
 * Relaciona, and GravaImportacaoXML stores header and items, refusing an item whose code leads to
 * no related line. ProdutosFor is the state shared between the steps: CodProFor remembers the
 * supplier's code for a product, while NumNF marks the relations SalvaRelacionados kept for an
 * invoice, a mark the import clears in its own transaction. The candidate searches only read, and
 * all build on one column list and one reader.
 */
#include "purchasing/invoices/ImportacaoXML.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "catalog/fiscal/CodigosFiscais.h"
#include "purchasing/invoices/NotaEntrada.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>

namespace orv {

namespace {

constexpr int kTamCodProFor = 60;  // PRODUTOSFOR.CODPROFOR
constexpr int kTamCNA = 20;        // PRODUTOS.CNA
constexpr int kTamObsFiscal = 2000;

// A null that still carries its type, so that a missing value is stored as NULL and not as 0 or an
// empty text.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }

bool Bonificacao(const TItemNFe& i) { return i.vUnCom == 0 || Arredonda(i.vProd - i.vDesc, 4) == 0; }

// The remarks as the column can hold them: control characters other than line breaks become blanks.
QString ObsFiscal(const QString& infCpl) {
    QString r = infCpl;
    for (QChar& c : r)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\r')) c = QLatin1Char(' ');
    // The replacement above is one character for one, so the cut gives the same result before or
    // after it.
    r = r.left(kTamObsFiscal);
    return r;
}

}  // namespace

bool DestinatarioConfere(const TNFe& n, QSqlDatabase db) {
    const QString cnpj = CNPJSemMascara(ValorSQL(QStringLiteral("Select First 1 CnpjEmp From Config"), {}, db).toString());
    // A shop CNPJ that is not set counts as a mismatch. Without the empty test it would equal a
    // document that brings no recipient CNPJ.
    return !cnpj.isEmpty() && cnpj == CNPJSemMascara(n.DestCNPJ);
}

QList<TFornecedorXML> FornecedorPorCNPJ(const QString& cnpj, QSqlDatabase db) {
    QList<TFornecedorXML> ativos;
    bool inativo = false;
    // The column is compared as it is stored, so only the argument is stripped: a supplier is
    // found when CnpjFor is kept without its mask.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodFor, NomeFor, Inativo From Fornecedores Where CnpjFor = ? Order by CodFor"),
                             {CNPJSemMascara(cnpj)}, db);
    while (q.next()) {
        if (q.value(2).toString() == QLatin1String("S")) {
            inativo = true;
            continue;
        }
        ativos << TFornecedorXML{q.value(0).toInt(), q.value(1).toString()};
    }
    // Inactive suppliers matter only when nobody else is left: one active and one inactive under
    // the same CNPJ give a list of one and no message.
    if (ativos.isEmpty() && inativo) throw EOrvalis(kMsgFornecedorInativo);
    return ativos;
}

QString CnpjRedeAncora() { return CNPJSemMascara(Instalacao::Valor(QStringLiteral("RedeAncora/Cnpj"), QString())); }

bool FornecedorRede(int codFor, QSqlDatabase db) {
    const QString rede = CnpjRedeAncora();
    // With no network CNPJ configured nobody belongs to the network; going on would match any
    // supplier whose own CNPJ is blank.
    if (rede.isEmpty()) return false;
    return CNPJSemMascara(ValorSQL(QStringLiteral("Select CnpjFor From Fornecedores Where CodFor = ?"), {codFor}, db).toString()) == rede;
}

int CFOPEntrada(int cfop, QSqlDatabase db) { return NatOperEntradaDoXML(cfop, db); }

// Looks up each distinct CFOP once. The cache keeps a 0 as well, so an unmapped CFOP repeated on
// fifty items still costs a single query.
TCFOPsXML VerificaCFOPsXML(const TNFe& n, QSqlDatabase db) {
    TCFOPsXML r;
    QHash<int, int> cache;
    for (const TItemNFe& i : n.Itens) {
        auto it = cache.find(i.CFOP);
        if (it == cache.end()) it = cache.insert(i.CFOP, CFOPEntrada(i.CFOP, db));
        r.CodNatItens << it.value();
        if (it.value() == 0) r.ItensSemRelacao << i.nItem;
        // Overwritten on every pass, which is how the last item decides: operations 12, 15 and 0
        // in that order leave the header with 0, not 15.
        r.CodNatCabecalho = it.value();
    }
    return r;
}

// Gives one line per item, even when the same supplier code appears on several items. No product
// is attached yet, so CodPro stays 0 and OK false until Relaciona runs.
QList<TLinhaXML> LinhasXML(const TNFe& n) {
    QList<TLinhaXML> r;
    for (const TItemNFe& i : n.Itens) {
        TLinhaXML l;
        l.CodProNFe = i.cProd;
        l.Descricao = i.xProd.left(100);
        l.Bonificacao = Bonificacao(i);
        if (l.Bonificacao) l.AltPrecoCusto = QStringLiteral("0");
        r << l;
    }
    return r;
}

namespace {

// Both ways of relating a line end here, so a bonus is treated alike in both: its cost choice
// stays "0" whatever altPreco says, while altEstoque still applies to it.
void Relaciona(TLinhaXML& l, int codPro, double qtdEmb, const QString& altPreco, const QString& altEstoque) {
    l.CodPro = codPro;
    l.OK = true;
    l.AltPrecoCusto = l.Bonificacao ? QStringLiteral("0") : altPreco;
    l.AltEstoque = altEstoque;
    l.QtdEmb = qtdEmb;
}

// ProdutosFor holds the invoice number as an integer although it travels as text. "000123" gives
// 123; "12-A", a blank or a number too large for int gives false and leaves 0 in valor, so the
// result must be tested before the value is used.
bool NumeroInteiro(const QString& numNF, int& valor) {
    bool ok = false;
    valor = numNF.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

int AplicaRelacoesSalvas(int codFor, const QString& numNF, QList<TLinhaXML>& linhas, const QString& altPreco,
                         const QString& altEstoque, QSqlDatabase db) {
    int numero = 0;
    // SalvaRelacionados refuses such a number, so there can be no saved relation to look for.
    if (!NumeroInteiro(numNF, numero)) return 0;
    // Only this supplier's relations: another supplier's invoice of the same number says nothing
    // about this document's codes.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select f.CodProFor, f.CodPro, p.QtdEmb From ProdutosFor f "
                                            "Join Produtos p on p.CodPro = f.CodPro "
                                            "Where f.CodFor = ? and f.NumNF = ?"),
                             {codFor, numero}, db);
    int n = 0;
    while (q.next()) {
        // Goes through all lines without stopping at the first match, because one code may stand
        // on several items. If two saved rows share a code, the row read later decides the
        // product.
        for (TLinhaXML& l : linhas) {
            if (l.CodProNFe != q.value(0).toString()) continue;
            // A product without a package quantity counts as packed one by one.
            Relaciona(l, q.value(1).toInt(), q.value(2).isNull() ? 1.0 : q.value(2).toDouble(), altPreco, altEstoque);
            ++n;
        }
    }
    return n;
}

// Both refusals come before Relaciona, so a rejected product leaves the line exactly as it was,
// including an earlier relation.
void RelacionaLinha(TLinhaXML& linha, int codPro, const QString& altPreco, const QString& altEstoque, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Inativo, QtdEmb From Produtos Where CodPro = ?"), {codPro}, db);
    if (!q.next()) throw EOrvalis(QStringLiteral("Produto não encontrado!"));
    if (q.value(0).toString() == QLatin1String("S"))
        throw EOrvalis(QStringLiteral("Produto inativo! O mesmo deve ser reativado para realizar entrada!"));
    Relaciona(linha, codPro, q.value(1).isNull() ? 1.0 : q.value(1).toDouble(), altPreco, altEstoque);
}

namespace {

// LeCandidatos reads these by position: a column added or moved here must be added or moved there
// too.
const QString kColunasCandidato = QStringLiteral("p.CodPro, p.CodProFabr, d.DescDescPro, p.InfCompl, p.Inativo, p.QtdEmb");
// The left join keeps products that have no description. The blank at the end lets each caller
// append its own join or condition directly.
const QString kDeCandidato = QStringLiteral(" From Produtos p Left Join DescProd d on d.CodDescPro = p.CodDescPro ");

// Appends to r without clearing it, which lets BuscaProdutosRelacionados gather several queries in
// one list.
void LeCandidatos(QSqlQuery& q, QList<TCandidatoXML>& r) {
    while (q.next()) {
        TCandidatoXML c;
        c.CodPro = q.value(0).toInt();
        c.CodProFabr = q.value(1).toString();
        c.DesPro = q.value(2).toString();
        c.InfCompl = q.value(3).toString();
        c.Inativo = q.value(4).toString() == QLatin1String("S");
        c.QtdEmb = q.value(5).isNull() ? 1.0 : q.value(5).toDouble();
        r << c;
    }
}

// `primeiros` ahead of the others, each product once.
void PoeNaFrente(QList<TCandidatoXML> primeiros, QList<TCandidatoXML>& r) {
    // With 9 and 4 in front and 2, 4, 7 already in r, the result is 9, 4, 2, 7: the second 4 is
    // dropped and the rest keep their order.
    for (const TCandidatoXML& c : r)
        if (std::none_of(primeiros.begin(), primeiros.end(), [&](const TCandidatoXML& p) { return p.CodPro == c.CodPro; }))
            primeiros << c;
    r = primeiros;
}

}  // namespace

// A saved relation ends the search: its products are returned alone, inactive ones included, since
// that query has no filter on Inativo. Only without one are guesses gathered, from the
// manufacturer's code, the similar codes and the product the line already has, and those must be
// active.
TCandidatosXML BuscaProdutosRelacionados(int codFor, const QString& codigo, int codProLinha, QSqlDatabase db) {
    TCandidatosXML r;
    QSqlQuery s = ExecutaSQL(QStringLiteral("Select ") + kColunasCandidato + kDeCandidato +
                                 QStringLiteral("Join ProdutosFor f on f.CodPro = p.CodPro "
                                                "Where f.CodFor = ? and f.CodProFor = ? Order by p.CodPro"),
                             {codFor, codigo}, db);
    LeCandidatos(s, r.Produtos);
    if (!r.Produtos.isEmpty()) {
        r.Salvos = true;
        return r;
    }
    // Three indexed look-ups merged here rather than one OR over a join, which the optimizer
    // would answer by reading the whole catalogue.
    const QString ref = codigo.left(20);
    // A null Inativo counts as active; a bare comparison with 'S' would drop those products.
    const QString ativo = QStringLiteral(" and Coalesce(p.Inativo, 'N') <> 'S'");
    QSqlQuery a = ExecutaSQL(QStringLiteral("Select ") + kColunasCandidato + kDeCandidato + QStringLiteral("Where p.CodProFabr = ?") + ativo,
                             {ref}, db);
    LeCandidatos(a, r.Produtos);
    QSqlQuery b = ExecutaSQL(QStringLiteral("Select ") + kColunasCandidato + kDeCandidato +
                                 QStringLiteral("Join Similares s on s.CodPro = p.CodPro Where s.CodSim = ?") + ativo,
                             {ref}, db);
    LeCandidatos(b, r.Produtos);
    if (codProLinha > 0) {
        QSqlQuery c = ExecutaSQL(QStringLiteral("Select ") + kColunasCandidato + kDeCandidato + QStringLiteral("Where p.CodPro = ?") + ativo,
                                 {codProLinha}, db);
        LeCandidatos(c, r.Produtos);
    }
    // std::unique removes only neighbours, so the sort by product code has to come first. A
    // product found both by manufacturer's code and as a similar, say 8, 3, 8, becomes 3, 8.
    std::sort(r.Produtos.begin(), r.Produtos.end(),
              [](const TCandidatoXML& x, const TCandidatoXML& y) { return x.CodPro < y.CodPro; });
    r.Produtos.erase(std::unique(r.Produtos.begin(), r.Produtos.end(),
                                 [](const TCandidatoXML& x, const TCandidatoXML& y) { return x.CodPro == y.CodPro; }),
                     r.Produtos.end());
    return r;
}

TCandidatosXML CandidatosDoProduto(int codFor, int codPro, QSqlDatabase db) {
    QList<TCandidatoXML> escolhido;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ") + kColunasCandidato + kDeCandidato + QStringLiteral("Where p.CodPro = ?"),
                             {codPro}, db);
    LeCandidatos(q, escolhido);
    if (escolhido.isEmpty()) return {};
    // The chosen product's manufacturer code stands in for the supplier's code in this search.
    TCandidatosXML r = BuscaProdutosRelacionados(codFor, escolhido.first().CodProFabr, codPro, db);
    // The search may have hit a saved relation of the manufacturer's code, which need not be the
    // code on the invoice line, so its result is not presented as the line's saved relation.
    r.Salvos = false;
    PoeNaFrente(escolhido, r.Produtos);
    return r;
}

int MaiorCodigoProduto(QSqlDatabase db) {
    // An empty table gives 0, so CandidatosAposCadastro then looks for codes from 1 upward.
    return ValorSQL(QStringLiteral("Select Coalesce(Max(CodPro), 0) From Produtos"), {}, db).toInt();
}

// Takes a higher code to mean a later registration: with maiorAntes 500 and products 501 and 502
// added, the list opens with 502, 501. Products registered meanwhile at another workstation appear
// as well. Salvos stays as the search set it, even with new products in front.
TCandidatosXML CandidatosAposCadastro(int codFor, const QString& codigo, int codProLinha, int maiorAntes, QSqlDatabase db) {
    TCandidatosXML r = BuscaProdutosRelacionados(codFor, codigo, codProLinha, db);
    QList<TCandidatoXML> novos;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 10 ") + kColunasCandidato + kDeCandidato +
                                 QStringLiteral("Where p.CodPro > ? Order by p.CodPro Desc"),
                             {maiorAntes}, db);
    LeCandidatos(q, novos);
    PoeNaFrente(novos, r.Produtos);
    return r;
}

// Checks every related line before the transaction opens, so one bad code stops the whole save.
// Lines still without a product are passed over, but at least one must have one.
void SalvaRelacionados(int codFor, const QString& numNF, const QList<TLinhaXML>& linhas, QSqlDatabase db) {
    int numero = 0;
    if (!NumeroInteiro(numNF, numero))
        throw EOrvalis(QStringLiteral("O número da nota fiscal \"%1\" não é um número inteiro: as relações não foram salvas.")
                           .arg(numNF.trimmed()));
    bool algum = false;
    for (int k = 0; k < linhas.size(); ++k) {
        const TLinhaXML& l = linhas[k];
        if (l.CodPro <= 0) continue;
        algum = true;
        // A code of 60 characters passes and one of 61 is refused, as is a blank one. Cutting it
        // instead would store a code that later look-ups by the full code could not find.
        if (l.CodProNFe.trimmed().isEmpty() || l.CodProNFe.size() > kTamCodProFor)
            throw EOrvalis(QStringLiteral("Linha %1: o código do produto na nota \"%2\" tem mais de %3 caracteres e não pode ser "
                                          "salvo. Nenhuma relação foi salva.")
                               .arg(k + 1)
                               .arg(l.CodProNFe.left(kTamCodProFor), QString::number(kTamCodProFor)));
    }
    if (!algum) throw EOrvalis(QStringLiteral("Não foi relacionado nenhum produto!"));
    TTransacao t(db);
    QSqlQuery upd = Prepara(QStringLiteral("Update ProdutosFor Set CodProFor = ?, NumNF = ? Where CodPro = ? and CodFor = ?"), db);
    QSqlQuery ins = Prepara(QStringLiteral("Insert into ProdutosFor (CodPro, CodFor, CodProFor, NumNF) values (?, ?, ?, ?)"), db);
    for (const TLinhaXML& l : linhas) {
        if (l.CodPro <= 0) continue;
        upd.bindValue(0, l.CodProNFe);
        upd.bindValue(1, numero);
        upd.bindValue(2, l.CodPro);
        upd.bindValue(3, codFor);
        Executa(upd);
        // Each product has its relation with the supplier updated in place, and a row is inserted
        // only when the update touched none. If two lines name the same product under different
        // codes, the second overwrites the first, and the later code is the one kept.
        if (upd.numRowsAffected() > 0) continue;
        ins.bindValue(0, l.CodPro);
        ins.bindValue(1, codFor);
        ins.bindValue(2, l.CodProNFe);
        ins.bindValue(3, numero);
        Executa(ins);
    }
    t.Confirma();
}

// Deletes by the supplier's code, so every product tied to that code for this supplier loses its
// relation, not just one.
void ExcluiRelacaoFornecedor(int codFor, const QString& codigo, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From ProdutosFor Where CodFor = ? and CodProFor = ?"), {codFor, codigo}, db);
}

namespace {

// Turns the dialog's choice into the letter stored in ItemNF: "0" becomes N, "2" becomes M, and
// "1" or anything unexpected becomes D.
QString AltPreco(const QString& indice) {
    if (indice == QLatin1String("0")) return QStringLiteral("N");
    if (indice == QLatin1String("2")) return QStringLiteral("M");
    return QStringLiteral("D");
}

// Here S is the fallback, so "0" and unknown values alter the stock; the blank choice "2" is
// stored as A.
QString AltEstoque(const QString& indice) {
    if (indice == QLatin1String("1")) return QStringLiteral("N");
    if (indice == QLatin1String("2")) return QStringLiteral("A");
    return QStringLiteral("S");
}

// CSOSN 500 is stored as 60 without looking at the CST. Otherwise the CST text becomes a number,
// "00" giving 0; since 0 is a real code, a missing or unreadable CST must be NULL.
QVariant Tributacao(const TItemNFe& i) {
    if (i.CSOSN == QLatin1String("500")) return 60;
    bool ok = false;
    const int cst = i.CST.toInt(&ok);
    return ok ? QVariant(cst) : Nulo(QMetaType::Int);
}

// 0 is the sign of an unmapped CFOP and not an operation, so it is stored as NULL.
QVariant CodNat(int codNat) { return codNat > 0 ? QVariant(codNat) : Nulo(QMetaType::Int); }

// Values are bound by position while five columns take literals inside the SQL, so a new column
// must be placed in the list, the values and the bindings alike. Status starts as 'N', not the 'S'
// that GravaChaveNotaFechada asks for. A blank access key goes in as NULL, because two empty texts
// would collide in the unique key.
void GravaNotaXML(const TNFe& n, int codFor, const QString& numNF, int codNat, QSqlDatabase db) {
    const TTotaisNFe& t = n.Totais;
    const QString obs = ObsFiscal(n.InfCpl);
    ExecutaSQL(QStringLiteral(
                   "Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, TipoNF, Modelo, Desconto, BICMS, VICMS, "
                   "BSubTribut, VRetido, VIPI, VFrete, VSeguro, DespAce, ValorIsento, PIS, COFINS, TotalItens, TotalNota, "
                   "FreteInc, ChaveNFe, ObsFiscal, CodNat, Status, Tipo) "
                   "values (?, ?, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, 'N', 1)"),
               {codFor, numNF, n.Serie.isEmpty() ? Nulo(QMetaType::QString) : QVariant(n.Serie), n.DataEmissao,
                QDate::currentDate(), t.vDesc, t.vBC, t.vICMS, t.vBCST, t.vST, t.vIPI, t.vFrete, t.vSeg, t.vOutro, t.vII,
                t.vPIS, t.vCOFINS, t.vProd, t.vNF, n.Chave.isEmpty() ? Nulo(QMetaType::QString) : QVariant(n.Chave),
                obs.isEmpty() ? Nulo(QMetaType::QString) : QVariant(obs), CodNat(codNat)},
               db);
}

void GravaItensXML(const TNFe& n, int codFor, const QString& numNF, const QList<TLinhaXML>& linhas, QSqlDatabase db,
                   QStringList* avisos) {
    // Items find their line by product code, not by position. When several lines share a code, the
    // last one inserted speaks for all those items. The pointers stay valid because linhas is not
    // changed here.
    QHash<QString, const TLinhaXML*> porCodigo;
    for (const TLinhaXML& l : linhas) porCodigo.insert(l.CodProNFe, &l);
    const bool rede = FornecedorRede(codFor, db);
    QHash<int, int> cfops;
    QSqlQuery ins = Prepara(QStringLiteral(
        "Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerICMS, PerIPI, PerDesc, AltPreCusto, "
        "AltEstoque, CodNat, Tributacao, Origem, BaseICMS, SubTrib, MVA, VlrICMS, VlrIPI, BaseSubTrib, VlrFrete, "
        "VlrOutrasDesp, VlrDesc, VlrSeguro, TotalMerc, TotalItem) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), db);
    QSqlQuery temFor = Prepara(QStringLiteral("Select CodProFor From ProdutosFor Where CodPro = ? And CodFor = ?"), db);
    QSqlQuery insFor = Prepara(QStringLiteral("Insert into ProdutosFor (CodPro, CodFor, CodProFor) values (?, ?, ?)"), db);
    // Products point to registered classifications: an NCM the shop has not registered fills nothing.
    QSqlQuery ncm = Prepara(QStringLiteral("Update Produtos Set CodFiscal = ? Where CodPro = ? And CodFiscal Is Null "
                                           "And Exists (Select 1 From ClassFiscal c Where c.ClassFiscal = ?)"),
                            db);
    QSqlQuery cna = Prepara(QStringLiteral("Update Produtos set CNA = ? where CodPro = ?"), db);
    int numItem = 0;
    for (const TItemNFe& i : n.Itens) {
        // The stored item number is a fresh count from 1; the document's own nItem appears only in
        // messages.
        ++numItem;
        const TLinhaXML* l = porCodigo.value(i.cProd);
        // Thrown after the header and perhaps some items were already inserted; the caller's
        // Confirma is then never reached.
        if (!l || l->CodPro <= 0)
            throw EOrvalis(QStringLiteral("O produto \"%1\" (item %2) não foi relacionado.").arg(i.cProd.left(60)).arg(i.nItem));
        auto cf = cfops.find(i.CFOP);
        if (cf == cfops.end()) cf = cfops.insert(i.CFOP, CFOPEntrada(i.CFOP, db));
        const double bruto = i.qCom * i.vUnCom;
        // A bonus line (nothing charged) has no discount to speak of; four decimals keep the
        // closing's cost equal to the document's discount.
        const double perDesc = bruto == 0 ? 0.0 : Arredonda(i.vDesc / bruto * 100.0, 4);
        const double totalMerc = Arredonda(i.vProd - i.vDesc, 4);
        // With vProd 100, discount 10, IPI 9 and freight 5, the merchandise is 90 and the item
        // 104. The substitution tax goes to its own column and is not added here.
        const double totalItem = Arredonda(totalMerc + i.vIPI + i.vFrete + i.vOutro + i.vSeg, 4);
        // The order must follow the column list of the insert, since the loop below binds by
        // index. A package quantity of 1 or less, zero included, is stored as 1.
        const QVariantList v = {codFor, numNF, numItem, l->CodPro, i.qCom, l->QtdEmb > 1 ? l->QtdEmb : 1.0, i.vUnCom,
                                Arredonda(i.pICMS, 2), Arredonda(i.pIPI, 2), perDesc, AltPreco(l->AltPrecoCusto),
                                AltEstoque(l->AltEstoque), CodNat(cf.value()), Tributacao(i),
                                i.orig ? QVariant(*i.orig) : Nulo(QMetaType::Int), i.vBC, i.vICMSST,
                                i.pMVAST ? QVariant(*i.pMVAST) : Nulo(QMetaType::Double), i.vICMS, i.vIPI, i.vBCST,
                                i.vFrete, i.vOutro, i.vDesc, i.vSeg, totalMerc, totalItem};
        for (int k = 0; k < v.size(); ++k) ins.bindValue(k, v[k]);
        Executa(ins);

        temFor.bindValue(0, l->CodPro);
        temFor.bindValue(1, codFor);
        Executa(temFor);
        // The supplier's code is remembered only for a product that has no relation with this
        // supplier yet; an existing code stays even if the document brings another. NumNF is left
        // out, so this row is not marked for any invoice.
        if (!temFor.next()) {
            // Only a notice, because the item itself is already stored and merely the memory of
            // its code is lost.
            if (i.cProd.size() > kTamCodProFor) {
                if (avisos)
                    *avisos << QStringLiteral("O código \"%1\" do item %2 é longo demais para ser lembrado para este fornecedor.")
                                   .arg(i.cProd.left(60))
                                   .arg(i.nItem);
            } else {
                insFor.bindValue(0, l->CodPro);
                insFor.bindValue(1, codFor);
                insFor.bindValue(2, i.cProd);
                Executa(insFor);
            }
        }
        // Releases the result before the same prepared query is bound again for the next item.
        temFor.finish();
        const QString codFiscal = NormalizaNCM(i.NCM);
        if (!codFiscal.isEmpty() && codFiscal.size() <= 10) {
            ncm.bindValue(0, codFiscal);
            ncm.bindValue(1, l->CodPro);
            ncm.bindValue(2, codFiscal);
            Executa(ncm);
        }
        // Unlike CodFiscal, which is filled only while null, CNA is overwritten at every import
        // from the network's supplier.
        if (rede && i.cProd.size() <= kTamCNA) {
            cna.bindValue(0, i.cProd);
            cna.bindValue(1, l->CodPro);
            Executa(cna);
        }
    }
}

}  // namespace

void GravaImportacaoXML(const TNFe& n, int codFor, const QString& numNF, const QList<TLinhaXML>& linhas, QSqlDatabase db,
                        QStringList* avisos) {
    const TCFOPsXML cfops = VerificaCFOPsXML(n, db);
    // Collected apart and handed over after Confirma, so an import that fails adds nothing to the
    // caller's list.
    QStringList notas;
    TTransacao t(db);
    // The same document twice would take its goods into stock and payables twice: its key, on any
    // invoice of any supplier, refuses it (the unique key refuses what another workstation just stored).
    if (const auto dono = ChaveNFeCadastrada(n.Chave, 0, QString(), db)) throw EOrvalis(*dono);
    try {
        GravaNotaXML(n, codFor, numNF, cfops.CodNatCabecalho, db);
    } catch (const EBancoDados& e) {
        // Two kinds of duplicate can arrive here. If the access key collided, its holder is looked
        // up again so that the message can name it; when no holder is found, or another key
        // collided, the general message is used. Other database errors go on unchanged.
        if (e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("UK_NF_CHAVENFE"), Qt::CaseInsensitive))
            if (const auto dono = ChaveNFeCadastrada(n.Chave, 0, QString(), db)) throw EOrvalis(*dono);
        if (e.ChaveDuplicada()) throw EOrvalis(kMsgNotaXMLExiste);
        throw;
    }
    GravaItensXML(n, codFor, numNF, linhas, db, &notas);
    int numero = 0;
    // Only the mark is cleared and the rows stay: BuscaProdutosRelacionados still finds these
    // codes for later invoices, while AplicaRelacoesSalvas no longer takes them for this number.
    if (NumeroInteiro(numNF, numero))
        ExecutaSQL(QStringLiteral("Update ProdutosFor set NumNF = NULL Where CodFor = ? and NumNF = ?"), {codFor, numero}, db);
    t.Confirma();
    if (avisos) *avisos << notas;
}

QList<TParcelaPersonalizada> ParcelasDoXML(const TNFe& n) {
    QList<TParcelaPersonalizada> r;
    int k = 0;
    for (const TDuplicataNFe& d : n.Duplicatas) {
        TParcelaPersonalizada p;
        p.numParc = ++k;
        // An instalment without a valid due date falls due on the issue date, hence 0 days. Issued
        // on 10 March and due on 9 April gives 30.
        p.dtVenc = d.dVenc.isValid() ? d.dVenc : n.DataEmissao;
        p.numDias = int(n.DataEmissao.daysTo(p.dtVenc));
        p.vlrParcela = d.vDup;
        r << p;
    }
    return r;
}

// Answers with the first check that fails instead of throwing, and writes only after all have
// passed.
std::optional<QString> GravaChaveNotaFechada(const TNFe& n, int codFor, const QString& numNF, QSqlDatabase db) {
    const QString cnpjFor = CNPJSemMascara(ValorSQL(QStringLiteral("Select CnpjFor From Fornecedores Where CodFor = ?"), {codFor}, db).toString());
    // A supplier without a CNPJ is refused outright, since two blanks would otherwise compare as
    // equal.
    if (cnpjFor.isEmpty() || cnpjFor != CNPJSemMascara(n.EmitCNPJ))
        return QStringLiteral("A chave não foi gravada: o emitente do arquivo (CNPJ %1) não é o fornecedor da nota.").arg(n.EmitCNPJ);
    // Compares numbers as text without their padding: "000123" equals "123". The last character
    // always stays, so "000" becomes "0" and not a blank.
    auto semZeros = [](QString s) {
        s = s.trimmed();
        while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
        return s;
    };
    if (semZeros(n.nNF) != semZeros(numNF))
        return QStringLiteral("A chave não foi gravada: o arquivo é da nota %1, não da nota %2.").arg(n.nNF, numNF.trimmed());
    if (const auto dono = ChaveNFeCadastrada(n.Chave, codFor, numNF, db)) return *dono;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set ChaveNFe = ? Where CodFor = ? and NumNF = ? and Status = 'S'"),
                             {n.Chave, codFor, numNF}, db);
    // The status is tested inside the update itself, so an invoice reopened or deleted since the
    // window read it matches no row and is reported here.
    if (q.numRowsAffected() == 0) return kMsgNotaMudou;
    return std::nullopt;
}

}  // namespace orv
