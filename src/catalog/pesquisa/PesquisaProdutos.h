#pragma once
// Runs the product search: the similar, description and word codes first, then the statements of
// ComandoPesquisa.h, whose rows are read into the rows of the result list.
#include "catalog/pesquisa/ComandoPesquisa.h"
#include "foundation/Conexao.h"
#include "foundation/LeituraSQL.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

// One row of the result list (cdsProdutos). An unregistered similar code has no internal code
// (TemCodPro false, CodPro 0).
struct TProdutoPesquisa {
    QString CodProFabr;
    bool TemCodPro = false;
    int CodPro = 0;
    QString ReferenciaInterna;
    QString DesFabr;
    int CodFabr = 0;
    double Estoque = 0;
    QVariant Qtd;           // written by the quote item editor; empty after the search
    double PreVenda = 0;    // price less the payment-condition rate
    double PreVenda2 = 0;
    QString CodUn;
    QString PermiteDesc, TravaPreco, Inativo, PermiteNeg;
    QString DescDescPro;
    QString InfCompl;
    QString Local;
    double Precus = 0;
    QDate DtUltEntrada;     // null when never received
    double CustoUltEntrada = 0;
    QString Promocao;
    QString Curva;
    QDate DataAltPreVenda, DataAltPreVenda2;
    double QtdLista = 0;
    double QtdMult = 0;
    QString Imagem;
    QString CNA;
    QString EAN;
    double EstMaximo = 0, EstMinimo = 0;

    QString CodProTexto() const { return TemCodPro ? QString::number(CodPro) : QString(); }
};

// What a search's statements are built from once its look-ups have run: enough to build the whole
// statement again when someone asks for it.
struct TBaseComandoPesquisa {
    TCriteriosPesquisa Criterios;   // as adjusted for the statement
    TOpcoesPesquisa Opcoes;
    QList<int> Similares, Descricoes;
    QString ChavePalavra;
    TComandoSQL Comando() const { return ComandoPesquisa(Criterios, Opcoes, Similares, Descricoes, ChavePalavra); }
};

struct TResultadoPesquisa {
    std::vector<TProdutoPesquisa> Produtos;
    QString Descricao;       // the description text as it now stands (with the added "%")
    std::vector<TComandoSQL> Comandos;   // what ran, in order
    std::shared_ptr<const TBaseComandoPesquisa> Base;
    // The whole statement, for the benchmark and for tests. The search runs Comandos and never
    // needs it: it is built only here.
    TComandoSQL Comando() const { return Base ? Base->Comando() : TComandoSQL(); }
};

// A search whose answer is read as asked for, so that a window shows its first rows at once and
// reads the rest in steps while it keeps answering keys. The rows are read straight into the
// caller's list: an inactive row skipped unless included, a product already read skipped (the
// first wins), the price under the payment-condition rate. Reads run in the read transaction
// (foundation/LeituraSQL.h).
struct TLeituraProdutos;

class TPesquisaProduto {
public:
    // Validates (throws EOrvalis: no criterion, bad code or year), runs the look-ups of similar,
    // description and word codes; the answer itself is read by Le(). Throws EBancoDados.
    TPesquisaProduto(TCriteriosPesquisa c, const TOpcoesPesquisa& o, QSqlDatabase db = zcnOrvalis());
    ~TPesquisaProduto();
    // Appends up to `maximo` more rows to destino; false once the answer has ended.
    bool Le(size_t maximo, std::vector<TProdutoPesquisa>& destino);
    bool Terminou() const;
    // Rows read so far (kept ones).
    size_t Lidas() const { return m_lidas; }
    const QString& Descricao() const { return m_descricao; }
    // Built when asked (see TResultadoPesquisa::Comando).
    TComandoSQL Comando() const { return m_base->Comando(); }
    const std::vector<TComandoSQL>& Comandos() const { return m_comandos; }
    const std::shared_ptr<const TBaseComandoPesquisa>& Base() const { return m_base; }

private:
    QSqlDatabase m_db;
    std::unique_ptr<TLeituraProdutos> m_estado;
    QString m_descricao;
    std::shared_ptr<const TBaseComandoPesquisa> m_base;
    std::vector<TComandoSQL> m_comandos;
    size_t m_proximo = 0;
    size_t m_lidas = 0;
    std::unique_ptr<TLeituraSQL> m_leitura;
};

// Receives the rows in batches while they are read, the first batch small so that a window can
// show it at once. When given, the rows go to it and not into the result.
using TLoteProdutos = std::function<void(std::vector<TProdutoPesquisa>&& lote)>;

// The whole answer at once. An empty Produtos means nothing was found: the caller keeps its
// earlier list and shows kMsgNadaEncontrado.
TResultadoPesquisa ExecutaPesquisaProduto(TCriteriosPesquisa c, const TOpcoesPesquisa& o,
                                          QSqlDatabase db = zcnOrvalis(), const TLoteProdutos& lote = {});

// Copies the rows of an executed search statement by the same rules as the search.
// Returns how many rows were kept.
size_t CopiaProdutos(TLeituraSQL& q, bool incluirInativos, double taxaCondPag, std::vector<TProdutoPesquisa>* destino);

// The products whose complementary information holds the word (trimmed) somewhere, found through
// the word index: null when the index cannot tell (see ChavePalavra) or finds more than `limite`
// products (then the LIKE over the products is as quick).
std::optional<QList<int>> ProdutosDaPalavra(const QString& palavra, int limite, QSqlDatabase db = zcnOrvalis());

// Builds the word index again from every product's text (after a bulk load that switched its
// trigger off): the texts read and split here, the rows written over `conexoes` attachments of
// their own (InsereEmMassa) with the tables' keys off, the keys built at the end, reporting each
// step (from their threads, one at a time). No other workstation may change products meanwhile.
// On failure both tables are left empty with their keys. Throws EBancoDados.
void ReconstroiIndicePalavras(QSqlDatabase db = zcnOrvalis(),
                              const std::function<void(const QString&)>& progresso = {}, int conexoes = 1);

// The applications shown for the current row.
struct TAplicacaoPesquisa {
    QString DesMod;
    int AnoIni = 0;
    int AnoFin = 0;
    QString Complemento;
};
std::vector<TAplicacaoPesquisa> AplicacoesProduto(int codPro, QSqlDatabase db = zcnOrvalis());

// Shopping-list insert of the search window: the quantity must be at least 1.
void InsereListaCompras(int codPro, double qtd, const QString& usuario, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
