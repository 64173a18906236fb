#pragma once
// "Relatório de necessidade de compra": each product's turnover over a period, turned into the
// quantity sold per week, fortnight or month, times the periods to cover, less the stock on hand,
// in four layouts. The products of the selection pass through the work table PRODUTOSGIRO, which
// lives in a transaction of its own on an attachment of its own and is always rolled back.
//
//   TFiltrosNecessidade f;  f.Tipo = TTipoNecessidade::Normal;  f.CodFabr = "3";
//   f.GiroIni = "19/09/2026";  f.GiroFin = "18/12/2026";
//   ImprimeNecessidade(f, UsuarioAtual);
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orv::relatorios::necessidade {

inline const QString kMsgFabricante = QStringLiteral("Fabricante inválido!");
inline const QString kMsgDescricao = QStringLiteral("Descrição de produto inválida!");
inline const QString kMsgGiro = QStringLiteral("Informe o período de giro!");
inline const QString kMsgVenda = QStringLiteral("Informe o período de venda!");
inline const QString kMsgData = QStringLiteral("A data informada é inválida!");
inline const QString kMsgPeriodo = QStringLiteral("A data final do giro deve ser posterior à data inicial!");
inline const QString kMsgMultiplicador = QStringLiteral("Informe a quantidade de períodos da compra (um número inteiro maior que zero)!");

// In the order of cbbTipo, cbbAcrescentarProdutos, cbbCodigo and cbbOrdem.
enum class TTipoNecessidade { Sintetico, Analitico, AbaixoGiro, Normal };
enum class TAcrescentar { Nenhum, SemNecessidade, SemEstoque };
enum class TCodigoImpresso { Interno, Fabricante, RefInterna };
enum class TOrdemNecessidade { CodFabricante, RefInterna, Descricao, Local, NomeFabricante, Curva };

struct TFiltrosNecessidade {
    TTipoNecessidade Tipo = TTipoNecessidade::Analitico;
    QString VendaIni, VendaFin;
    QString CodFabr, CodDescPro, LocalIni, LocalFin;
    QString Multiplicador = QStringLiteral("1");
    int Compra = 2;   // compras::kSemanas, kQuinzenas, kMeses
    TAcrescentar Acrescentar = TAcrescentar::Nenhum;
    QString GiroIni, GiroFin;
    bool MostraGiro = false, MostraSimilares = false;
    TCodigoImpresso Codigo = TCodigoImpresso::Fabricante;
    TOrdemNecessidade Ordem = TOrdemNecessidade::CodFabricante;
    QStringList Curvas;
    // The lookups' texts, for the filter lines of the pages.
    QString DesFabr, DescDescPro;
};

// cdsProdutos, with the turnover filled in.
struct TProdutoGiro {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, DescDescPro, DesFabr, Local, InfCompl, Curva;
    double Estoque = 0, Precus = 0, PreVenda = 0, CustoUltEntrada = 0;
    double Giro = 0;
};

// One product's figures: the turnover per week, fortnight or month, times the periods (the
// target), and what is missing, rounded up: the buyer's rule of the purchase orders.
struct TCalculoNecessidade {
    double PorPeriodo = 0, Alvo = 0, Necessidade = 0;
};
TCalculoNecessidade CalculaNecessidade(double giro, int dias, int multiplicador, int compra, double estoque);
// Whether a product gets a line: a need, or the chosen products without one.
bool Incluido(TAcrescentar a, double necessidade, double estoque);

// The first refusal of the filters, its edit and whether it is a warning; empty when they pass.
QString ValidaNecessidade(const TFiltrosNecessidade& f, QString* controle, bool* aviso, QSqlDatabase db = zcnOrvalis());

// The product list of the selection with each product's turnover. The work table is filled, read
// and emptied on an attachment of its own, in one transaction rolled back at the end, so neither
// another workstation of the same user nor a transaction open on `db` sees or loses anything.
QVector<TProdutoGiro> CarregaGiroProdutos(const TFiltrosNecessidade& f, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// The title "RELATORIO DE COMPRA 1 Mes(es)" (or the below-turnover one) and the page settings.
QString TituloNecessidade(const TFiltrosNecessidade& f);
void ConfiguraNecessidade(TImpressoraTexto& rdp, const TFiltrosNecessidade& f);
// The pages of the layout, the job open; the analytic layout reads its four look-ups per product
// on `db`.
void MontaNecessidade(TImpressoraTexto& rdp, const TFiltrosNecessidade& f, const QVector<TProdutoGiro>& produtos, const QDate& hoje,
                      QSqlDatabase db = zcnOrvalis());
// Validation, the products and their turnover, the job through its preview. True when the preview
// was reached; refusals and failures are shown as messages, with nothing printed.
bool ImprimeNecessidade(const TFiltrosNecessidade& f, const QString& usuario, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::necessidade
