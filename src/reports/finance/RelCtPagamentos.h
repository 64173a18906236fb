#pragma once
// The payables report: the instalments not absorbed into a grouping, filtered by supplier and its
// type, dates, place, kind, boleto arrival and payment forms (every typed value and code bound),
// in three layouts (by due date, by supplier, by payment date), each with its grand totals and the
// summary by payment form.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::relatorios::ctpag {

enum class TLayoutCtPag { Vencimento = 0, Fornecedor = 1, Pagamento = 2 };
enum class TContaPag { APagar = 0, Pagas = 1, Todas = 2 };

inline const QStringList kTiposFornecedor = {QStringLiteral("TODOS"),          QStringLiteral("PRODUTOS"),
                                             QStringLiteral("USO E CONSUMO"),  QStringLiteral("TRANSPORTADORA"),
                                             QStringLiteral("TELECOMUNICACOES"), QStringLiteral("ENERGIA ELETRICA"),
                                             QStringLiteral("AGUA"),           QStringLiteral("OUTROS")};
inline const QString kMsgLocalPagPag = QStringLiteral("Local de pagamento inválido!");
inline const QString kMsgPaginaInicialPag = QStringLiteral("Página inicial inválida!");

struct TEstadoRelCtPag {
    QString CodFor, NomeFor;
    int TipoFor = 0;   // index in kTiposFornecedor; 0 every type
    QString DataEmiIni, DataEmiFin, DataVenIni, DataVenFin, DataPagIni, DataPagFin;
    QString CodLocalPag;
    TContaPag Conta = TContaPag::APagar;
    TLayoutCtPag Layout = TLayoutCtPag::Vencimento;
    QString PagInicial = QStringLiteral("1");
    QString Especie;
    int BoletaChegou = 0;   // 0 nothing, 1 "Sim", 2 "Não"
    QList<int> Finalizadoras;   // marked codes
    bool SemFinalizadora = false;
    // "Por Pagamento" lists paid instalments whatever the account kind shows.
    TContaPag ContaEfetiva() const { return Layout == TLayoutCtPag::Pagamento ? TContaPag::Pagas : Conta; }
};

// The statement with its bound values; EConversao for a typed value that is no number or date.
TConsultaRelatorio ConsultaCtPag(const TEstadoRelCtPag& e);

// The first refusal (typed values, first page, unknown place) with the control to focus; empty
// when everything passes.
struct TRecusaPag {
    QString Mensagem;
    QString Controle;
    bool Vazia() const { return Mensagem.isEmpty(); }
};
TRecusaPag ValidaCtPag(const TEstadoRelCtPag& e, QSqlDatabase db = zcnOrvalis());

// Places the layout on an open job.
void MontaCtPag(TImpressoraTexto& rdp, const TEstadoRelCtPag& e, QSqlDatabase db = zcnOrvalis());
// Validation already passed: the statement composed, the job, the layout, the preview.
bool ImprimeCtPag(const TEstadoRelCtPag& e, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::ctpag
