#pragma once
// What the buyer reads before a purchase: a product's turnover in a period, its need, its
// similars with their own turnover and need, and the need of a whole filtered selection, alone or
// pooled by similar group. Sales count when their payment form is marked for automatic turnover
// (FINALIZADORAS.GIROAUTO), the order is not cancelled, the item generates purchases, and the
// date falls after the period's start day and up to its end day.
#include "catalog/pesquisa/LadosPesquisa.h"
#include "foundation/Conexao.h"
#include "purchasing/orders/RegrasCompra.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orv::compras {

struct TPeriodoCompra {
    QDate GiroIni, GiroFim;
    int QtdPeriodos = 1;
    int TipoPeriodo = kMeses;
};

// Turnover of one product in the period (0 when negative or without sales).
double GiroPeriodo(int codPro, const QDate& ini, const QDate& fim, QSqlDatabase db = zcnOrvalis());
// Sales of the current month, any payment form.
double VendasMesAtual(int codPro, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

struct TProdutoAnalise {
    int CodPro = 0;
    QString ReferenciaInterna, CodProFabr, Descricao, DesFabr, InfCompl, Local, Curva, GrupoSim;
    int CodFabr = 0;
    double Precus = 0, PreVenda = 0, MargLuc = 0, Estoque = 0, EstMinimo = 0;
    double TotalVendas = 0, MediaGiro = 0, Necessidade = 0, NecInd = 0, VendasMesAtual = 0;
    QDate UltEntrada;
    double CusEntrada = 0;
};

struct TSimilarAnalise {
    int CodProPai = 0;
    int CodPro = 0;
    QString CodSim;      // the similar product's manufacturer reference
    int CodFabr = 0;
    QString DesFabr, ReferenciaInterna, CodProFabr, Descricao, GrupoSim;
    double Estoque = 0, Precus = 0, PreVenda = 0, MargLuc = 0;
    QDate DtUltEntrada;
    bool Cotar = false;  // the analysed product's own SIMILARES row for this code
    double Giro = 0, Necessidade = 0;
};

struct TNecessidadeGrupo {
    int CodPro = 0;
    std::array<double, kGrupos> Necessidade{};   // SemGrupo, A ... E
};

struct TAnalise {
    std::vector<TProdutoAnalise> Produtos;
    std::vector<TSimilarAnalise> Similares;
    std::vector<TNecessidadeGrupo> Grupos;
    bool Agrupada = false;
};

// One product added by F12: its figures, need and similars (by manufacturer reference), appended to
// `analise`. Throws EOrvalis for a product that is not there (deleted meanwhile) or a period
// without days.
void AdicionaProdutoAnalise(TAnalise& analise, int codPro, const TPeriodoCompra& periodo, const QDate& hoje,
                            QSqlDatabase db = zcnOrvalis());

// Similar codes of a product that match no registered product, with their make.
struct TSimilarNaoCadastrado {
    QString CodSim;
    int CodFabr = 0;
    QString DesFabr;
    bool Cotar = false;
};
std::vector<TSimilarNaoCadastrado> SimilaresNaoCadastrados(int codPro, QSqlDatabase db = zcnOrvalis());

// Twelve months of sales and purchases (purchases stay at zero until the invoice tables exist).
TGiroProduto HistoricoDozeMeses(int codPro, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

enum class TEstiloNecessidade { SomenteComNecessidade, ComESemNecessidade, ComNecessidadeESemEstoque };
enum class TOrdemNecessidade { CodFabricante, RefInterna, Descricao, Local };

struct TFiltroNecessidade {
    std::optional<int> CodFabr, CodDescPro, CodGru, CodSubGru;
    QString LocalIni, LocalFim;
    QDate VendaIni, VendaFim;
    TPeriodoCompra Periodo;
    QStringList Curvas;
    TEstiloNecessidade Estilo = TEstiloNecessidade::SomenteComNecessidade;
    TOrdemNecessidade Ordem = TOrdemNecessidade::CodFabricante;
    bool Agrupada = false;
    bool EstoqueMinimo = false;
};
// The filter's checks in order: the first failing message, or empty. Also refuses a turnover
// period without days, which the need would divide by.
QString ValidaFiltro(const TFiltroNecessidade& f);
// No narrowing field filled: the window asks before reading every product.
bool FiltroVazio(const TFiltroNecessidade& f);

// Names the filter shows beside its codes; none for a code that is not there.
enum class TCadastroFiltro { Fabricante, Descricao, Grupo };
std::optional<QString> NomeCadastroFiltro(TCadastroFiltro cadastro, int codigo, QSqlDatabase db = zcnOrvalis());
// The ABC classes the products carry, in order (the classification registry is not built yet).
QStringList CurvasDisponiveis(QSqlDatabase db = zcnOrvalis());

// Progress of a long run: (done, total); false stops it.
using TProgresso = std::function<bool(int, int)>;
// The need of the filtered selection. Only reads; a product list that matches nothing gives an
// empty analysis.
TAnalise FiltraNecessidade(const TFiltroNecessidade& f, const QDate& hoje, const TProgresso& progresso = {},
                           QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
