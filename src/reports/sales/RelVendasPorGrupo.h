#pragma once
// "Relatório de vendas por grupo": one line per product group and manufacturer with the quantity
// and value sold in a period (optionally by chosen sellers), the margin as markup or contribution,
// the share of the group, the stock now, the same sales of the calendar month before the start and
// the quantity entered by closed purchase invoices; a subtotal per group of two or more printed
// lines and the overall totals. Rows are told apart and matched by group and manufacturer code:
// two makers of one name keep their own stock, previous month and entries.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "foundation/ValoresRelatorio.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace orv::relatorios::vendasgrupo {

inline const QString kTitulo = QStringLiteral("Relatório de vendas por grupo");
inline const QString kMsgDatas = QStringLiteral("Informe a data inicial e data final!");
inline const QString kMsgDataInvalida = QStringLiteral("A data informada é inválida!");

enum class TMargem { Markup, Contribuicao };
// Markup (value / cost − 1) × 100, contribution 100 − cost / value × 100; 0 over a zero divisor.
double Margem(TMargem tipo, double valor, double custo);

// The calendar month before the start's month, whole, whatever the period's length.
struct TMes {
    QDate Ini, Fin;
};
TMes MesAnterior(const QDate& inicio);

struct TFiltrosVendasGrupo {
    QString DataIni, DataFin;
    TMargem Tipo = TMargem::Markup;
    QList<int> Vendedores;   // none: every seller
};

struct TLinhaGrupo {
    int CodGru = 0, CodFabr = 0;
    QString DescGru, DesFabr;
    TSoma4 Custo, Qtd, TotalVenda;
    TSoma4 EstoqueQtd, EstoqueVlr;
    TSoma4 QtdMesAnt, TotalVendaMesAnt, TotalCustoMesAnt;
    double MargemMesAnt = 0;
    TSoma4 Entrada;
    // Lines without sales and without stock are left out of the print; their values still count.
    bool Impressa() const { return TotalVenda.Valor() > 0 || EstoqueQtd.Valor() > 0; }
};

struct TTotalGrupo {
    int CodGru = 0;
    QString DescGru;
    TSoma4 Qtd, TotalVendas, TotalCusto, Estoque, VlrEstoque;   // VlrEstoque of the lines with stock only
    TSoma4 QtdMesAnt, TotalVendasMesAnt, TotalCustoMesAnt, Entradas;
};

struct TVendasPorGrupo {
    QDate Ini, Fin;
    TMargem Tipo = TMargem::Markup;
    QVector<TLinhaGrupo> Linhas;   // by group name, group, maker name, maker
    QVector<TTotalGrupo> Grupos;   // in the same order
    TSoma4 TotalCusto, TotalVenda, TotalEstoque, TotalVlrEstoque, TotalVendaMesAnt;
};

// The first refusal and the edit to focus; empty when the filters pass.
QString ValidaVendasGrupo(const TFiltrosVendasGrupo& f, QString* controle);
TVendasPorGrupo ColetaVendasGrupo(const TFiltrosVendasGrupo& f, QSqlDatabase db = zcnOrvalis());
// The group and overall sums of the rows already gathered.
void SomaGrupos(TVendasPorGrupo& v);

void ConfiguraVendasGrupo(TImpressoraTexto& rdp);
void MontaVendasGrupo(TImpressoraTexto& rdp, const TVendasPorGrupo& v);

}  // namespace orv::relatorios::vendasgrupo
