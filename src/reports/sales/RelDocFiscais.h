#pragma once
// The sales orders of a period with the fiscal document that covers each: the authorised NF-e
// made from the order ("NF"), the valid coupon the point of sale printed for the order exported to
// it ("CF"), or none ("PD"). Coupons come from the point-of-sale tables of this database
// (PDVCUPOMFISCAL, CONFIG.TIPOPDV 'S') or from the point-of-sale program's own database
// (CUPOMFISCAL through the point-of-sale connection). That database unreachable, or of another
// shape, is told to the user and nothing is printed, rather than printing a total without coupons.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>
#include <functional>

namespace orv::relatorios::docfiscais {

inline constexpr int kModuloRelDocFiscais = 173;
inline const QString kMsgSemConexaoPDV = QStringLiteral("Não foi possível conectar ao banco de dados do PDV!");
inline const QString kMsgFormatoPDV =
    QStringLiteral("O banco de dados do PDV não tem a tabela de cupons fiscais esperada (CupomFiscal com CCF, COO, Total, Data, CodPed e Cancelado)!");

enum class TCancelados { NaoCancelados = 0, Cancelados = 1, Todos = 2 };

struct TFiltroDocFiscais {
    QString DataIni{}, DataFin{};
    TCancelados Cancelados = TCancelados::Todos;
};

// The three parts in the order they print: "CF", "NF", "PD", each by order date.
TConsultaRelatorio ConsultaDocFiscais(const TFiltroDocFiscais& f, const QString& tipo);

// Where the coupons are read: the point-of-sale database opened by `abrePDV` (which throws when it
// cannot), or this database when `tipoPDV` is 'S'.
struct TFonteCupons {
    QString TipoPDV;
    std::function<QSqlDatabase()> AbrePDV;
};
TFonteCupons FonteCuponsPadrao(QSqlDatabase db = zcnOrvalis());

void ConfiguraDocFiscais(TImpressoraTexto& rdp);
// `pdv` is the coupons' database (invalid: this database's point-of-sale tables).
void MontaDocFiscais(TImpressoraTexto& rdp, const TFiltroDocFiscais& f, QSqlDatabase pdv, QSqlDatabase db = zcnOrvalis());
// Both dates are required ("Data inicial inválida!", "Data final inválida!" are the window's).
bool ImprimeDocFiscais(const TFiltroDocFiscais& f, const TFonteCupons& fonte, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::docfiscais
