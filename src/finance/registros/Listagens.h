#pragma once
// The listings of the receivables and payables registers: the filter a person fills in becomes one
// SELECT with every typed value bound (dates and amounts included), for the generic list.
//
//   TFiltroListagem f;
//   f.CodParc = 7;
//   f.Status = TStatusListagem::NaoPagos;
//   TConsultaListagem c = MontaListagem(TLado::Receber, f);
//   dblLista->SQL = c.SQL;
//   dblLista->Params = c.Parametros;
#include "finance/registros/Registros.h"

#include <QPair>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <optional>

namespace orv::financeiro {

// The status combo in its order: "TODOS", "PAGOS", "NÃO PAGOS".
enum class TStatusListagem { Todos = 0, Pagos = 1, NaoPagos = 2 };
// The grouping combo in its order: "Ambos", "Agrupados", "Não Agrupados", "Agrupamentos".
enum class TAgrupamentoListagem { Ambos = 0, Agrupados = 1, NaoAgrupados = 2, Agrupamentos = 3 };

struct TFiltroListagem {
    std::optional<int> CodParc;          // customer or supplier
    QDate VencIni, VencFin;              // invalid: no bound
    std::optional<double> ValorIni, ValorFin;
    TStatusListagem Status = TStatusListagem::NaoPagos;
    TAgrupamentoListagem Agrupamento = TAgrupamentoListagem::Ambos;
};

struct TConsultaListagem {
    QStringList SQL;
    QVariantMap Parametros;
};

TConsultaListagem MontaListagem(TLado lado, const TFiltroListagem& f);

// A typed bound of the value range: empty or "0,00" is no bound; otherwise the amount, or an
// EOrvalis "Valor inválido!" for text that is no amount.
std::optional<double> LimiteValorListagem(const QString& texto);

// The registers' document look-up: documents whose number (or, with `porDuplicata`, one of whose
// instalment labels) is like the typed text, of the typed customer or supplier when there is one;
// only documents with instalments, newest first. Columns: receivables DOCUMENTO, DATAEMI, VALFAT,
// NOMECLI, DOCGRUPO, OBSERVACAO, CODCLI; payables DOCUMENTO, DATAEMI, DATAVENC, VALFAT, NOMEFOR,
// DOCGRUPO, OBSERVACAO, CODFOR.
TConsultaListagem ConsultaDocumentos(TLado lado, std::optional<int> codParc, const QString& texto, bool porDuplicata);
// That look-up's answer read into its distinct (customer or supplier, document) pairs, in its order.
QVector<QPair<int, QString>> DocumentosEncontrados(const TConsultaListagem& c, TLado lado);

// Payable instalments whose label is the typed text: CODFOR, NOMEFOR, DOCUMENTO, DUPLICATA,
// VALPREST, DATAVENC, VALPAGTO, OBSERVACAO, ordered by supplier name.
TConsultaListagem ConsultaDuplicatasPagar(std::optional<int> codFor, const QString& duplicata);

}  // namespace orv::financeiro
