#pragma once
// "Relatório de vendas por produto": one row per catalogue product of a period with the quantity
// and value sold, the cost, the profit, the stock, the value returned, the value entered by closed
// purchase invoices and the gross value of every line (cancelled orders included), printed or
// exported as a spreadsheet. The run's progress goes to a status text and to the one line of
// "RelPorProduto.log" in the program's folder; a log that cannot be written is passed over.
#include "foundation/Conexao.h"
#include "foundation/ModeloRelatorio.h"
#include "platform/ImpressoraTexto.h"
#include "foundation/ValoresRelatorio.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

namespace orv::relatorios::vendasproduto {

inline const QString kTitulo = QStringLiteral("Relatório de vendas por produtos");
inline const QString kMsgDatas = QStringLiteral("Informe a data inicial e data final!");
inline const QString kMsgExportado = QStringLiteral("Exportação realizada com sucesso!");
inline const QString kMsgDataInvalida = QStringLiteral("A data informada é inválida!");

struct TProdutoVendido {
    int CodPro = 0;
    QString CodProFabr, DesFabr, DescDescPro;
    double Estoque = 0, Qtd = 0;
    double PreVenda = 0;   // quantity x price less the line's discount, summed
    double PreCus = 0;     // quantity x the line's cost, summed
    TSoma4 VlrDev, VlrEntr, Vendas3M;
    double Lucro() const { return PreVenda - PreCus; }
};

// The rows in the order they came: the products sold, then those only returned, then those sold
// only in cancelled orders; the totals of the printed closing line.
struct TVendasPorProduto {
    QVector<TProdutoVendido> Produtos;
    TSoma4 TotalVenda, TotalCusto, TotalDev, TotalEntr;
    // The product's row; appended with the given captions when it is not there yet.
    TProdutoVendido& Produto(int codPro, const QString& codProFabr, const QString& desFabr, const QString& descDescPro,
                             double estoque);
    TProdutoVendido* Procura(int codPro);

private:
    QHash<int, int> m_indice;
};

using TStatus = std::function<void(const QString&)>;

QString ArquivoLog();
// Shows nothing: writes the text as the log's only line; false when it could not be written.
bool GravaLog(const QString& texto);

// The first refusal ("Informe a data inicial e data final!" for a missing date); `controle` names
// the edit to focus.
QString ValidaVendasPorProduto(const QString& dataIni, const QString& dataFin, QString* controle);
// Gathers the period; every status text goes to `status` and to the log.
TVendasPorProduto ColetaVendasPorProduto(const QDate& ini, const QDate& fin, const TStatus& status = {},
                                         QSqlDatabase db = zcnOrvalis());

void ConfiguraVendasPorProduto(TImpressoraTexto& rdp);
void MontaVendasPorProduto(TImpressoraTexto& rdp, const TVendasPorProduto& v);
// The spreadsheet's columns and values.
TTabelaExportacao TabelaVendasPorProduto(const TVendasPorProduto& v);

}  // namespace orv::relatorios::vendasproduto
