#pragma once
// Price and bar-code labels of products: the list of rows to print (one product at a time or the
// items of a sales order), internal bar codes given on the spot, the thermal printer layouts of the
// four label types and the page-printer sheets.
//
// Rows from an entry invoice ("NF") come when the invoices of entry exist: their reader will fill
// TItemEtiquetaProduto the same way ItemAvulso and ItensPedidoEtiquetas do.
#include "catalog/Produtos.h"  // CodigoBarrasInterno
#include "foundation/Conexao.h"
#include "platform/ImpressoraEtiquetas.h"
#include "platform/RelatorioGrafico.h"

#include <QDate>
#include <QList>
#include <QTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

struct TItemEtiquetaProduto {
    bool Marcado = true;
    QString Tipo = QStringLiteral("AV");  // "PV", "NF" or "AV"
    QString CodCli, CodPed;
    QString CodBarra;
    int CodPro = 0;
    QString CodProFabr;
    QString DescDescPro;
    double Qtd = 1;
    int Copias = 1;
    QString InfCompl;
    QString Local;
    QString ReferenciaInterna;
    QString Fabricante;
    double PreVenda = 0;
};

// One product by its code, with quantity and copies; nullopt when it does not exist.
std::optional<TItemEtiquetaProduto> ItemAvulso(int codPro, double qtd, int copias, QSqlDatabase db = zcnOrvalis());

// The orders offered by the order dialog, newest first: all, a customer's, and/or one number (empty
// texts do not filter; typed digits are bound). The value is the items' quantity times price less
// the item's and then the order's discount percentage, plus the order's freight and other expenses
// once.
struct TPedidoEtiqueta {
    int CodPed = 0;
    QDate Data;
    QTime Hora;
    double ValPed = 0;
};
QList<TPedidoEtiqueta> PedidosEtiquetas(const QString& codCli, const QString& codPed, QSqlDatabase db = zcnOrvalis());
// The items of an order as marked rows of type "PV": quantity of the item, one copy each.
QList<TItemEtiquetaProduto> ItensPedidoEtiquetas(int codPed, QSqlDatabase db = zcnOrvalis());

// Gives every row without a bar code its internal code and stores it in the product, in one
// transaction. A code already held by another product refuses the whole run (nothing written);
// a product that meanwhile got a code from another workstation keeps it and the row shows it.
void GeraCodigosBarras(QList<TItemEtiquetaProduto>& itens, QSqlDatabase db = zcnOrvalis());

// The four label types, as the printing dialog lists them.
const QStringList& TiposEtiquetaTermica();
inline const QString kEtqBarras3Colunas = QStringLiteral("Código Barras - 3 Colunas");
inline const QString kEtqEmbalagem3Colunas = QStringLiteral("Embalagem - 3 Colunas");
inline const QString kEtqBarras34x23 = QStringLiteral("Código Barras - 3 Col 34 x 23");
inline const QString kEtqBarras60x40 = QStringLiteral("Código Barras - 1 Col 60 x 40");
// True for the types that need every row to have a bar code.
bool TipoPedeCodigoBarras(const QString& tipo);

// The job of the marked rows (each `Copias` times), three labels per row of the roll, for one of
// the three thermal types. The printer must be configured (Configura) first.
QByteArray JobEtiquetasTermicas(TImpressoraEtiquetas& impressora, const QString& tipo,
                                const QList<TItemEtiquetaProduto>& itens, const QString& nomeFantasia);

// The single bar-code label of the product window: description (18), maker's reference, EAN-13.
// Throws EOrvalis for a bar code that is not a valid EAN-13.
TRelatorioGrafico EtiquetaCodigoBarrasProduto(const QString& descricao, const QString& referencia, const QString& codigo);

// Page sheets.
enum class TCodigoEtiqueta3x11 { Fabricante, Interno, Ambos };
TRelatorioGrafico Folha2Colunas12Linhas(const QList<TItemEtiquetaProduto>& itens, const QString& empresa);
TRelatorioGrafico Folha3Colunas11Linhas(const QList<TItemEtiquetaProduto>& itens, TCodigoEtiqueta3x11 codigo);
// One page per row (marks and copies not used), 6 x 4 cm, Code 128 of the bar code.
TRelatorioGrafico Etiquetas60x40(const QList<TItemEtiquetaProduto>& itens, const QString& codProdPadrao, const QString& empresa);

}  // namespace orv
