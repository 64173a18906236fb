#pragma once
// The receivables administration: the filter over open instalments, and the bulk settlement and
// inactivation of the marked ones.
//
//   TFiltroAdm f;  f.CodCli = "7";  f.DataVencFin = hoje;
//   TConsultaAdm c = MontaFiltroAdm(f, hoje);           // pure: text and bound values
//   QVector<TLinhaAdm> linhas = FiltraTitulos(f, hoje);
//   BaixaMarcadas(marcadas, 3, 10, hoje);               // one transaction, all or nothing
//
// Every state change is conditional on the instalment being as the list showed it (still open,
// not grouped, active for an inactivation), so two workstations acting on one marked set settle
// it once: the second finds the rows changed and writes nothing.
#include "foundation/Conexao.h"
#include "foundation/LeituraSQL.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <optional>

namespace orv::cobranca {

inline const QString kModuloAdm = QStringLiteral("ADM CONTAS RECEBER");

// Combo items as the window lists them.
enum class TSimNao { Indiferente, Sim, Nao };

struct TFiltroAdm {
    bool MostrarInativas = false;
    bool SomenteCreditos = false;
    TSimNao Carta1 = TSimNao::Indiferente, Carta2 = TSimNao::Indiferente, Carta3 = TSimNao::Indiferente;
    TSimNao BoletoEmitido = TSimNao::Indiferente;
    TSimNao FezRemessa = TSimNao::Indiferente;
    std::optional<int> BcoRemessa;
    std::optional<int> CodCli;
    QList<int> Finalizadoras;        // checked payment forms; empty: no condition
    bool SemFinalizadora = false;    // with payment forms checked, documents without one too
    QDate DataEmiIni, DataEmiFin, DataRemessaIni, DataRemessaFin, DataVencIni, DataVencFin;
    std::optional<double> ValPrestIni, ValPrestFin;
    std::optional<int> InadimplenciaIni, InadimplenciaFin;   // whole days overdue
    // The list's order: 0 its own (issue date, document, instalment), otherwise the column of the
    // grid "Títulos" clicked (1 document, 2 instalment, 3 duplicata, 4 due date, 5 value, 10 name,
    // 12 days overdue, 13 customer), the key after it.
    int Ordem = 0;
    bool Decrescente = false;   // a clicked column's order the other way round
};

struct TConsultaAdm {
    QString Sql;
    QVariantList Valores;   // in the order of the "?" in Sql
};

// The list's statement. Every typed value is bound; day bounds become due-date bounds relative to
// `hoje`, so the due-date index serves them.
TConsultaAdm MontaFiltroAdm(const TFiltroAdm& f, const QDate& hoje);

struct TLinhaAdm {
    int CodCli = 0;
    QString NomeCli;
    QString Documento;
    int NPrest = 0;
    QString Duplicata;
    double ValPrest = 0, Acrescimo = 0, Desconto = 0, ValPagto = 0;
    QDate DataVenc, DataEmi, DataPagto;
    QString Inativa;
    int Inadimplencia = 0;
    QString NossoNumero;
    bool FezRemessa = false;   // sent to the bank in a remittance: the bank holds it
    bool Marcado = false;
};

// The list's columns (aliases a CTRECEB, b CLIENTES, c CTITREC) and one row of them as read.
inline const QString kColunasAdm = QStringLiteral(
    "a.CodCli, b.NomeCli, a.Documento, c.NPrest, c.Duplicata, c.ValPrest, c.DataVenc, a.DataEmi,\n"
    "  c.Acrescimo, c.Desconto, c.Valpagto, c.Datapagto, c.Inativa, Current_Date - c.DataVenc As Inadiplencia,\n"
    "  c.NossoNumero, c.FezRemessa");
TLinhaAdm LinhaAdm(const TLeituraSQL& q);

// Value − discount + surcharge, in currency (four decimals): what settles and what the counters add.
double ValorLiquido(const TLinhaAdm& l);

// The rows of the filter read a screen at a time from one open statement (read-only): the window
// shows the first screen at once and reads on as the list scrolls, so a selection of a million
// instalments costs what its screens cost. In the list's own order a screen ends with its last
// document whole and each document's instalments come in number order.
// Rows the window reads when the list opens (more than a screen of its grid) and at each later read.
inline constexpr int kPrimeiraTelaAdm = 60;
inline constexpr int kProximaTelaAdm = 200;
class TLeituraAdm {
public:
    TLeituraAdm(const TFiltroAdm& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
    ~TLeituraAdm();
    // At least `linhas` more rows (fewer at the end), unless the selection is done.
    QVector<TLinhaAdm> Proximas(int linhas);
    bool Fim() const;

private:
    struct TDados;
    std::unique_ptr<TDados> d;
};

// Runs the filter in a read-only transaction. `limite` > 0 reads the first screen of at least that
// many rows.
QVector<TLinhaAdm> FiltraTitulos(const TFiltroAdm& f, const QDate& hoje, int limite = 0,
                                 QSqlDatabase db = zcnOrvalis());

// Count and value − discount + surcharge of the whole selection, by one aggregate statement.
struct TTotaisAdm {
    int Quantidade = 0;
    double Valor = 0;
};
TConsultaAdm MontaTotaisAdm(const TFiltroAdm& f, const QDate& hoje);
TTotaisAdm TotaisAdm(const TFiltroAdm& f, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// "BAIXA ADM.CT.RECEB.-CLI: " + first 10 characters of the name + " - DOC: " + document.
QString HistoricoBaixaAdm(const TLinhaAdm& l);

// Settles the rows at their value − discount + surcharge on `data`: one ledger entry each on the
// cost unit and account, the instalment paid, an audit line. Refuses an empty set ("Não foi
// selecionado nenhum documento para baixa!") and a missing cost unit or account. A row no longer
// open, grouped since or changed in value stops everything with "A parcela X foi alterada por
// outro usuário." and nothing is written. One transaction, committed here.
void BaixaMarcadas(const QVector<TLinhaAdm>& marcadas, int codUC, int codConta, const QDate& data,
                   QSqlDatabase db = zcnOrvalis());

// The rows the bank still holds (sent in a remittance), as "duplicata (customer)", for the question
// asked before a settlement or an inactivation: either prepares their write-off request for the
// next remittance of the cost unit they were sent with.
QStringList RegistradasNoBanco(const QVector<TLinhaAdm>& marcadas);

// Sets the rows inactive, each only while still open and active. Same all-or-nothing rule; rows
// listed inactive already are refused as such ("A parcela X já está inativa.").
void InativaMarcadas(const QVector<TLinhaAdm>& marcadas, QSqlDatabase db = zcnOrvalis());

// The condition every writer of this window adds so that it touches only instalments still open
// and in no group (a group's own instalments stay): alias-free, for CTITREC.
inline const QString kCondAberta = QStringLiteral(
    "DataPagto is null And Coalesce(ValPagto, 0) = 0 And (DocGrupo is null Or DocGrupo = '' Or DocGrupo = 'GRUPO')");

// One row of the selection printout ("Relação de Títulos").
struct TLinhaRelacao {
    QString Documento, Duplicata, NomeCli, Ocorrencia;
    QDate DataVenc;
    double Valor = 0;   // value − discount + surcharge
};

// Prepares the printer (96 columns, 66 lines, 12 cpi, accents dropped) and writes the pages: header
// and column titles on each page, 57 rows a page, then the count and the total. The caller opens
// the preview with Fecha(). `ocorrencia`: the registration list, with its occurrence column.
void ImprimeRelacaoTitulos(TImpressoraTexto& rdp, const QVector<TLinhaRelacao>& linhas, bool ocorrencia,
                           const QDateTime& agora);

}  // namespace orv::cobranca
