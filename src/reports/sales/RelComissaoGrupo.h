#pragma once
// Commission by product group and discount band: the bands kept on this computer in
// "comissaogrupo.xml", the line amounts in four-decimal fixed point (every step rounded half to
// even), the band of a line, and the report with one summary line per band.
//
// A line's band is searched among its own group's bands, or the general group's when its group
// has none; a discount above the last of those bands stops the print. The discount that chooses
// the band is the percentage as printed (two decimals). Returns are those made in the period of
// orders dated before it, valued with the order's general discount.
#include "foundation/Conexao.h"
#include "platform/DataPacket.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orv::relatorios::comissaogrupo {

inline const QString kArquivoFaixas = QStringLiteral("comissaogrupo.xml");
inline const QString kMsgDatas = QStringLiteral("Informe a data inicial e data final!");
inline const QString kMsgSemGrupos = QStringLiteral("Inclua os grupos!");

// Amounts in ten-thousandths.
using TFixo4 = std::int64_t;
TFixo4 Fixo4(double v);                         // the nearest ten-thousandth, ties to even
double DeFixo4(TFixo4 v);
TFixo4 Multiplica(TFixo4 a, TFixo4 b);          // a x b, half to even
TFixo4 Divide(TFixo4 a, TFixo4 b);              // a / b, half to even; b must not be 0

struct TValoresFaixa {
    TFixo4 Bruto = 0, Total = 0, Desconto = 0, Percentual = 0;
};
// T = PreVenda x Qtd; less the line's percent; less the order's percent; V = gross - T; P = V /
// gross x 100 (0 when the gross is 0).
TValoresFaixa ValoresLinhaFaixa(double preVenda, double qtd, double desconto, double descontoGeral);

struct TFaixa {
    std::optional<int> CodGrupo;   // empty: the general group
    QString DescGrupo;
    double DescIni = 0, DescFin = 0, Comissao = 0;
    TFixo4 TotalVendas = 0, TotalDev = 0;
    QString Rotulo() const;
};

// The table's order: group description, then upper limit.
void OrdenaFaixas(QList<TFaixa>& faixas);
// The refusal of a band as typed: limits and rate are numbers, the upper limit not below the
// lower. Empty when it passes.
QString ValidaFaixa(const QString& descIni, const QString& descFin, const QString& comissao);

// The band of a line (its index in `faixas`, in table order); EOrvalis with the Portuguese message
// when its discount is above the last band that applies or no band applies.
int ProcuraFaixa(const QList<TFaixa>& faixas, std::optional<int> grupo, TFixo4 percentual, int codPed);

QString CaminhoFaixas();   // the program folder's "comissaogrupo.xml"
TDataPacket PacoteFaixas(const QList<TFaixa>& faixas);
// A missing file is an empty table; a file that is no band table throws EOrvalis and stays as it is.
QList<TFaixa> LeFaixas(const QString& arquivo = CaminhoFaixas());
// Written whole under a temporary name and renamed over the old file.
void GravaFaixas(const QList<TFaixa>& faixas, const QString& arquivo = CaminhoFaixas());

struct TFiltrosComissaoGrupo {
    QString DataIni, DataFin;
    QString CodVenPV, CodVenCli;
    QList<int> ExcetoVendPV, ExcetoVendCli;
    bool MostraVendedorPV = true;   // "CADASTRADO NO PV"; otherwise the customer's seller
};

TConsultaRelatorio ConsultaComissaoGrupo(const TFiltrosComissaoGrupo& f);
void ConfiguraComissaoGrupo(TImpressoraTexto& rdp);
// Places the report on an open job; the bands' sums are filled in `faixas`.
void MontaComissaoGrupo(TImpressoraTexto& rdp, const TFiltrosComissaoGrupo& f, QList<TFaixa>& faixas, QSqlDatabase db = zcnOrvalis());
// The checks, the bands read again from the file, the job, the preview; false after a message.
bool ImprimeComissaoGrupo(const TFiltrosComissaoGrupo& f, const QString& arquivo = CaminhoFaixas(), QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::comissaogrupo
