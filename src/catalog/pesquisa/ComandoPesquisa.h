#pragma once
// The product search statement: built from what the user typed as text plus bound values, never
// with a typed value pasted into the text. Pure functions: no database access here, so the rules
// can be tested line by line and the runner (PesquisaProdutos.h) stays small.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <string_view>
#include <vector>

namespace orv {

struct TComandoSQL {
    QString Texto;
    QVariantList Valores;   // in the order of the "?" in Texto
};

// The criteria of the search window, as typed (the edits force upper case). Hidden codes come from
// lookups; they are checked for being whole numbers like the typed ones.
struct TCriteriosPesquisa {
    QString CodBarras;
    QString ReferenciaInterna;
    QString CodProFabr;
    QString Codigo;        // internal code
    QString DescDescPro;   // description text
    QString CodDescPro;    // hidden code of a description chosen in its lookup
    QString DesFabr;
    QString CodFabr;
    QString DesMod;
    QString CodMod;
    QString DesMon;
    QString CodMon;
    QString Ano;
    QStringList InfComp;   // the complementary-information words, up to five
    bool IncluirInativos = false;
};

// What the window and the settings add to the criteria.
struct TOpcoesPesquisa {
    bool ModoEntrada = false;      // every description kind is listed
    double TaxaCondPag = 0;        // percent: a discount positive, a surcharge negative
    QString TipoPesquisa = QStringLiteral("C");  // "D": exact manufacturer reference
    QString OrdemPesqProd;         // CONFIG.ORDEMPESQPROD
    bool SimilaresNaoCadastrados = false;        // started by Ctrl+F3
};

inline const QString kMsgSemCriterio = QStringLiteral(
    "Informe um código, uma descrição, um modelo,\rum fabricante ou um dado da informação complementar!");
inline const QString kMsgNadaEncontrado = QStringLiteral("Nenhum produto atende aos critérios de seleção!");

// Throws EOrvalis with the message to show when the criteria cannot make a search: nothing filled
// (a maker or a year alone is not enough), an internal code or a year that is not a whole number.
void ValidaCriterios(const TCriteriosPesquisa& c);

// The reference whose similar codes join the answer: the manufacturer reference when it holds text,
// else the internal reference; empty when neither. Taken as typed (not trimmed).
QString ReferenciaSimilar(const TCriteriosPesquisa& c);
TComandoSQL ComandoSimilares(const QString& referencia);

// An internal code (or bar code) makes the references pointless: they are emptied before the
// statement is built (the similar codes were fetched before).
void AjustaCriterios(TCriteriosPesquisa& c);

// A description typed freely (no code chosen, no "%" of its own) is searched as a prefix: "%" is
// appended. Returns the text as it then stands in the edit.
QString DescricaoPesquisa(const QString& texto, const QString& codigo);
// The description codes of a description text: the descriptions matching it as a pattern, then
// the nicknames equal to it.
TComandoSQL ComandoDescricoes(const QString& descricao);
TComandoSQL ComandoApelidos(const QString& descricao);

// Condition for "coluna LIKE padrao": a plain prefix (text, one final "%", no other wildcard) is
// written STARTING WITH, which can use the column's index; anything else stays LIKE.
QString CondicaoPadrao(const QString& coluna, const QString& padrao, QVariantList& valores);

// Whole statement of the search. `descricoes` holds the codes found for the description (only used
// when the description holds text); `similares` the codes of step "similar list"; `chavePalavra`,
// when not empty, the key (ChavePalavra) of the complementary-information word whose products in
// the word index the search starts from (see below).
TComandoSQL ComandoPesquisa(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o,
                            const QList<int>& similares, const QList<int>& descricoes,
                            const QString& chavePalavra = QString());
// The statements that run, in order, and whose rows are copied one after the other: the whole
// statement when CONFIG.ORDEMPESQPROD orders it; otherwise its branches apart, the main one in the
// order its distinct gives (manufacturer reference, then internal code).
std::vector<TComandoSQL> ComandosPesquisa(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o,
                                          const QList<int>& similares, const QList<int>& descricoes,
                                          const QString& chavePalavra = QString());

// ---- Word index of the complementary information (table INFCOMPLPALAVRAS) --------------------------
// True for the characters that split the text into words (the index's rule).
bool SeparadorPalavra(QChar c);
// The part of a typed word that the index is asked for: its longest run without separators, at
// most 30 characters. Empty when the index cannot serve the word (a typed "%" or "_", or
// nothing but separators): the LIKE alone then finds the products.
QString ChavePalavra(const QString& palavra);
// The words a text gives the index, by the rule of the database's procedure PALAVRASINFCOMPL:
// each once, a word over 60 characters as pieces of 60 every 30. Appended to `palavras` as views
// into the UTF-8 text, in no set order.
void PalavrasIndice(std::string_view texto, std::vector<std::string_view>& palavras);
// The suffixes the index keeps for a word (SUFIXOSPALAVRA): one from each of its characters.
void SufixosIndice(std::string_view palavra, std::vector<std::string_view>& sufixos);
// The products (at most `limite`) with a word that contains the key.
TComandoSQL ComandoPalavraInfCompl(const QString& chave, int limite);
// How many products (at most `limite`) have a word that contains the key.
TComandoSQL ComandoContaPalavraInfCompl(const QString& chave, int limite);

// "Order By ..." for CONFIG.ORDEMPESQPROD; empty for any other value.
QString ClausulaOrdem(const QString& ordemPesqProd);

// Lookups of the reference and description edits.
TComandoSQL ComandoLookupReferenciaFabricante(const QString& padrao, bool buscaSimilar);
TComandoSQL ComandoLookupReferenciaInterna(const QString& padrao);
TComandoSQL ComandoLookupDescricao(const QString& padrao, const QString& codigo = QString());

// A typed text as a whole number: false for empty, decimals, letters or overflow.
bool TextoInteiro(const QString& texto, int* valor = nullptr);

}  // namespace orv
