#pragma once
// "Relação de Vendas de Vendedores x Fabricante": quantity and net value sold by each seller per
// manufacturer, internal sellers first, with a subtotal per seller and the totals of internal and
// external sellers. Each line's value carries its share of the cashier's discount less surcharge.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QList>
#include <QString>

namespace orv::relatorios::vendfabr {

inline const QString kTitulo = QStringLiteral("RELATÓRIO VENDEDORES X FABRICANTES");
inline const QString kMsgDatas = QStringLiteral("Informe data inicial ou data final para gerar o relatório!");
inline const QString kMsgNenhum = QStringLiteral("Nenhum registro encontrado!");
inline const QString kMsgData = QStringLiteral("A data informada é inválida!");
inline const QString kMsgCodigo = QStringLiteral("O código informado não é um número válido!");

struct TFiltrosVendFabr {
    QString DataIni, DataFin, CodFabr, CodGrupo;
    QList<int> Vendedores;
};

struct TLinhaVendFabr {
    int CodVen = 0;
    QString NomeVen, DesFabr;
    bool Interno = false;
    double Qtde = 0, Valor = 0;
};

// The first refusal and the edit to focus; empty when the filters pass; `aviso` for the warning.
QString ValidaVendFabr(const TFiltrosVendFabr& f, QString* controle);
QList<TLinhaVendFabr> LinhasVendFabr(const TFiltrosVendFabr& f, QSqlDatabase db = zcnOrvalis());
void ConfiguraVendFabr(TImpressoraTexto& rdp);
void MontaVendFabr(TImpressoraTexto& rdp, const TFiltrosVendFabr& f, const QList<TLinhaVendFabr>& linhas);
bool ImprimeVendFabr(const TFiltrosVendFabr& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::vendfabr
