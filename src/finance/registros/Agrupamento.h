#pragma once
// Grouping open receivable or payable instalments of one customer or supplier into a new group
// document ("AG" and a number), whose own instalments follow a payment condition or a custom
// schedule, with the group's discount and surcharge spread over them.
//
//   TAgrupamento a;  // side, partner, members, totals, condition or schedule, new document's data
//   const QString doc = Agrupa(a);   // "AG12": one transaction, committed
//
// Each member is linked only while it is still open, active and in no group; a member that another
// workstation settled, inactivated or grouped meanwhile rolls everything back with
// "A parcela X foi alterada por outro usuário.".
#include "finance/registros/Registros.h"
#include "partners/PersonalizaCondPag.h"

#include <QStringList>
#include <QVector>

namespace orv::financeiro {

struct TParcelaGrupo {
    int NPrest = 0;
    QString Duplicata;
    QDate DataVenc;
    double Valor = 0;
    double Desconto = 0;
    double Acrescimo = 0;
};

// A row of the custom schedule is the custom instalment dialog's TParcelaPersonalizada.
using orv::TParcelaPersonalizada;

// The group's instalments under a payment condition: `dias` the condition's NUMDIAS in NUMPAR
// order. Values and discounts are the even share cut to cents; the surcharge share is rounded to
// cents on receivables and cut on payables; whatever the shares leave over of each total goes to
// the last instalment. Labels: the document alone for one instalment, else document "/" letter.
QVector<TParcelaGrupo> ParcelasPorCondicao(TLado lado, const QString& documento, const QDate& emissao,
                                           const QString& formaCalc, const QVector<int>& dias, double totalDocumentos,
                                           double descontos, double acrescimos);
// The group's instalments from a custom schedule: values and due dates as given. Receivables split
// discount and surcharge as under a condition (rests to the row numbered n); payables give each
// instalment its share of them in proportion to its value.
QVector<TParcelaGrupo> ParcelasPersonalizadas(TLado lado, const QString& documento,
                                              const QVector<TParcelaPersonalizada>& linhas, double totalDocumentos,
                                              double descontos, double acrescimos);

// A listed instalment, as the grouping window shows it.
struct TParcelaAgrupavel {
    int CodParc = 0;
    QString NomeParc;
    QString Documento;
    int NPrest = 0;
    QString Duplicata;
    double Valor = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    QDate DtEmi;
    QDate DtVenc;
    QString Observacao;
    QString Desdobr;
    QString DocGrupo;
    QString BoletaChegou;
};

struct TFiltroAgrupamento {
    TLado Lado = TLado::Receber;
    int CodParc = 0;
    QDate EmissaoIni, EmissaoFin, VencIni, VencFin;
    bool IncluirCreditos = true;        // receivables
    bool IncluirDesdobramentos = false; // receivables: splits of a group instalment too
    QString BoletaChegou;               // payables: "", "S" or "N"
};

// The open instalments that may be grouped. Receivables: credits (value 0 or below) first, in the
// reverse of their reading order, then the others by emission date, document and number. Splits are
// listed only while in no group, or when split off a group instalment: nothing is billed twice.
QVector<TParcelaAgrupavel> ParcelasAgrupaveis(const TFiltroAgrupamento& f, QSqlDatabase db = zcnOrvalis());

// The highest number after "AG" among the side's documents (digits only), plus one.
QString SugereDocumentoAgrupamento(TLado lado, QSqlDatabase db = zcnOrvalis());

struct TAgrupamento {
    TLado Lado = TLado::Receber;
    int CodParc = 0;
    QString NomeParc;                   // as shown (audit)
    QString Documento;                  // empty: the next "AG" number
    QDate Emissao;
    std::optional<int> CodFinal;
    std::optional<int> CodLocalPag;
    QString BoletaChegou = QStringLiteral("S");
    QString Especie;
    double TotalDocumentos = 0;         // sum of the members' values (credits lower it)
    double Descontos = 0;
    double Acrescimos = 0;
    QVector<TParcelaAgrupavel> Membros;
    std::optional<int> CodCondPag;      // or a custom schedule
    QVector<TParcelaPersonalizada> Personalizadas;

    double TotalGrupo() const { return TotalDocumentos - Descontos + Acrescimos; }
};

// Checks that need no database, in the window's order; throws EOrvalis with the message.
void ValidaAgrupamento(const TAgrupamento& a);

// Whether the partner already has a document of that number: the window refuses a typed one
// before asking, with MsgDocumentoAgrupamentoExiste; the write checks it again under its lock.
bool DocumentoAgrupamentoExiste(TLado lado, int codParc, const QString& documento, QSqlDatabase db = zcnOrvalis());
QString MsgDocumentoAgrupamentoExiste(TLado lado);

// Writes the group in one transaction and returns its document. Refuses a document the partner
// already has, a condition without instalments and a member changed meanwhile; the "AG" number,
// when taken here, is taken under a lock so that two workstations never share it.
QString Agrupa(const TAgrupamento& a, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::financeiro
