#pragma once
// "Relatório de Curva ABC": the sales of a period ranked by customer, manufacturer, description or
// product, by quantity or by value, each with its share of the whole print's totals. The class
// printed beside a product is its stored PRODUTOS.CURVA; no class is computed here.
//
//   TFiltrosCurva f;  f.Tipo = TTipoCurva::Produtos;  f.DataIni = "01/11/2026";
//   TCurvaABC c = ColetaCurva(f);          // the totals and items sets, Q and W
//   ImprimeCurva(f, c);                     // ranked, through the page header of its own
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "platform/TabelaMemoria.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <QString>
#include <functional>
#include <optional>

namespace orv::relatorios::curvaabc {

inline const QString kMsgVendedor = QStringLiteral("Vendedor inválido!");
inline const QString kMsgCliente = QStringLiteral("O cliente informado é inválido!");
inline const QString kMsgData = QStringLiteral("A data informada é inválida!");
inline const QString kMsgCodigo = QStringLiteral("O código informado não é um número válido!");

// In the order of cbbTipo.
enum class TTipoCurva { Clientes, Fabricantes, Produtos, Descricoes };

struct TFiltrosCurva {
    QString DataIni, DataFin, CodVen, CodCli, CodAtivCli, CodFabr, CodDescPro, CodPro;
    TTipoCurva Tipo = TTipoCurva::Produtos;
    bool Sintetico = false;     // cbbModo "Sintético" (no meaning for the product curve)
    bool PorValor = false;      // cbbOrdenar "Por Valor"
    bool RefInterna = true;     // cbbCodProduto "Referência Interna"
    bool GiroAuto = false;
    QList<int> Finalizadoras;   // none marked: every payment form
    // The lookups' texts, for the page header.
    QString NomeVen, NomeCli, DesFabr;
};

// cdsCurvaTotal (Codigo, nome, Qtd, Valor) and cdsCurvaItens (codigo, codPro, codProFabr,
// refInterna, descProd, qtd, venTotal, estoque, local, Curva); Q and W the grand totals.
struct TCurvaABC {
    TCurvaABC();
    TTabelaMemoria Total, Itens;
    double Q = 0, W = 0;
    void Limpa();
    // Where SomaVenda finds a group's and a (group, product)'s row.
    QHash<int, int> m_grupos;
    QHash<qint64, int> m_itens;
};

// One sale summed per group and product: what the statement returns.
struct TVendaCurva {
    int Grupo = 0;
    QString Nome;
    int CodPro = 0;
    QString CodProFabr, RefInterna, DescProd, Local, Curva;
    double Estoque = 0, Qtd = 0, Valor = 0;   // Valor already net of the order's later discounts
};

// parte x 100 / total; 0 when the total is 0.
double Participacao(double parte, double total);
// Sums one sale into the sets and the grand totals. `itens` false: the groups only (synthetic).
void SomaVenda(TCurvaABC& c, const TVendaCurva& v, bool itens);
// Ranking of the groups, of every item (product curve), and of each group's items (the rows of
// Itens by group code, highest first; equal ones by product code).
void OrdenaTotal(TCurvaABC& c, bool porValor);
void OrdenaItens(TCurvaABC& c, bool porValor);
QHash<int, QVector<int>> ItensPorGrupo(TCurvaABC& c, bool porValor);

// The first refusal of the filters and the edit it belongs to; empty when they pass.
QString ValidaCurva(const TFiltrosCurva& f, QString* controle, QSqlDatabase db = zcnOrvalis());

// n of total rows summed ("Calculando curva... "), or printed ("Imprimindo curva... ").
using TProgressoCurva = std::function<void(const QString& texto, int n, int total)>;
TCurvaABC ColetaCurva(const TFiltrosCurva& f, const TProgressoCurva& progresso = {}, QSqlDatabase db = zcnOrvalis());

QString TituloCurva(const TFiltrosCurva& f);
void ConfiguraCurva(TImpressoraTexto& rdp, const TFiltrosCurva& f);
// The pages of the print, ranked; the job open.
void MontaCurva(TImpressoraTexto& rdp, const TFiltrosCurva& f, TCurvaABC& c, const TProgressoCurva& progresso = {});
// Validation messages, the sets gathered, the job through its preview. True when the preview was
// reached; refusals and failures are shown as messages.
bool ImprimeCurva(const TFiltrosCurva& f, const TProgressoCurva& progresso = {}, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::curvaabc
