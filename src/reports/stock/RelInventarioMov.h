#pragma once
// Inventory and movement: a stock count taken on a date plus, per product, what came in and went
// out in a period (purchase invoices, fiscal-printer receipts, outgoing and incoming NF-e), giving
// the balance the shelf should hold. Each detail lists exactly the documents its column sums, under
// the same table, status and packing rule, so a detail always explains its number.
#include "foundation/Conexao.h"
#include "foundation/ModeloRelatorio.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

namespace orv::relatorios::estoque {

struct TLinhaInventarioMov {
    int CodPro = 0;
    QString CodProFabr, DescDescPro, DesFabr;
    double Qtdinv = 0, QtdEnt = 0, QtdCF = 0, QtdNfeSai = 0, QtdNfeEnt = 0, Saldo = 0;
};

struct TPeriodoInventarioMov {
    QDate DataInv, DataMovIni, DataMovFin;
};

// Whether any count was recorded on the date.
bool ExisteInventario(const QDate& dataInv, QSqlDatabase db = zcnOrvalis());

// A fixed number of reads, whatever the number of products; the status text follows the run (empty when
// done). A product whose five quantities are all zero is left out.
QVector<TLinhaInventarioMov> ColetaInventarioMov(const TPeriodoInventarioMov& p,
                                                 const std::function<void(const QString&)>& status = {},
                                                 QSqlDatabase db = zcnOrvalis());

enum class TDetalheInventarioMov { Entradas = 0, CupomFiscal = 1, NfeSaida = 2, NfeEntrada = 3 };

// One document line of a detail page; `Numero` is the invoice number, or the receipt's COO.
struct TLinhaDetalheMov {
    QDate Data;
    QString Numero;
    double Qtde = 0;
    QString Nome;
};
struct TDetalheMov {
    QStringList Titulos;   // the page's columns, in order
    QVector<TLinhaDetalheMov> Linhas;
    QVariant Celula(int linha, int coluna) const;
};
TDetalheMov DetalheInventarioMov(TDetalheInventarioMov pagina, int codPro, const TPeriodoInventarioMov& p,
                                 QSqlDatabase db = zcnOrvalis());

// The grid's columns and the rows as the workbook receives them.
QStringList TitulosInventarioMov();
QVariant CelulaInventarioMov(const TLinhaInventarioMov& l, int coluna);
TTabelaExportacao TabelaInventarioMov(const QVector<TLinhaInventarioMov>& linhas);

void ConfiguraInventarioMov(TImpressoraTexto& rdp);
void MontaInventarioMov(TImpressoraTexto& rdp, const QVector<TLinhaInventarioMov>& linhas);
bool ImprimeInventarioMov(const QVector<TLinhaInventarioMov>& linhas);

}  // namespace orv::relatorios::estoque
