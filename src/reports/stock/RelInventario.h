#pragma once
// The stock inventory: the products in stock with quantity, the chosen unit price and the stock
// value, as a printed book that may continue a numbered series (starting page, header modes) or as
// a workbook. The value total is the sum of the printed line values, each rounded to cents, so the
// book and the workbook add up to what they show.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orv::relatorios::estoque {

enum class TCabecalhoInventario { Sem, Com, DadosEmpresa };

struct TFiltroInventario {
    QString CodFabr, CodDescPro, CodGrupo, CodSubGru;
    QString DesFabr;              // the manufacturer's name shown by the window, printed on page 1
    bool PrecoVenda = false;      // unit price: sale price instead of cost
    TCabecalhoInventario Cabecalho = TCabecalhoInventario::Sem;
    QString Empresa, InscrEstadual, CNPJ;
    QString UF;                   // the shop's own state, for the registration's mask
    bool Inativos = false;
    bool EstoqueZero = false;
    int PaginaInicial = 1;
    QStringList Ordem;            // captions of the chosen sort keys, in order
    bool MostraFabricante = false, MostraPreVenda = false, MostraCodFiscal = false, MostraRefInterna = false;
};

QStringList ChavesOrdemInventario();

// The registration as the header shows it: in the state's mask, "ISENTO" as typed.
QString InscricaoCabecalho(const TFiltroInventario& f);

TConsultaRelatorio ConsultaInventario(const TFiltroInventario& f);
TConsultaRelatorio ConsultaExportaInventario(const TFiltroInventario& f);
void ConfiguraInventario(TImpressoraTexto& rdp);
// The shop's own state, whose mask the registration takes: the settings' state, else that of the
// shop's city.
QString UfEmpresa(QSqlDatabase db = zcnOrvalis());

void MontaInventario(TImpressoraTexto& rdp, const TFiltroInventario& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeInventario(const TFiltroInventario& f, QSqlDatabase db = zcnOrvalis());

// The workbook, written beside the target under a temporary name and renamed when whole; nothing
// is left behind on a failure. progresso(written, total) follows the product rows. Throws EOrvalis
// with a Portuguese message.
void ExportaInventario(const QString& arquivo, const TFiltroInventario& f,
                       const std::function<void(int, int)>& progresso = {}, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::estoque
