#pragma once
// Runs the product search: the similar codes and description codes first, then the statement of
// ComandoPesquisa.h, and copies the answer into the rows of the result list.
#include "catalog/pesquisa/ComandoPesquisa.h"
#include "foundation/Conexao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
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

struct TResultadoPesquisa {
    std::vector<TProdutoPesquisa> Produtos;
    QString Descricao;       // the description text as it now stands (with the added "%")
    TComandoSQL Comando;     // what ran, for the benchmark and for tests
};

// Receives the rows in batches while they are copied, the first batch small so that a window can
// show it at once. When given, the rows go to it and not into the result.
using TLoteProdutos = std::function<void(std::vector<TProdutoPesquisa>&& lote)>;

// Throws EOrvalis (no criterion, bad code or year) and EBancoDados. An empty Produtos means nothing
// was found: the caller keeps its earlier list and shows kMsgNadaEncontrado.
TResultadoPesquisa ExecutaPesquisaProduto(TCriteriosPesquisa c, const TOpcoesPesquisa& o,
                                          QSqlDatabase db = zcnOrvalis(), const TLoteProdutos& lote = {});

// Copies the rows of an executed search statement: inactive rows skipped unless included, a product
// already copied skipped (the first wins), the price under the payment-condition rate.
// Returns how many rows were kept.
size_t CopiaProdutos(QSqlQuery& q, bool incluirInativos, double taxaCondPag, const TLoteProdutos& lote,
                     std::vector<TProdutoPesquisa>* destino);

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
