#pragma once
// Collection letters: the letter texts (CARTASCOBRANCA) and the letters printed to the customers of
// the marked instalments of the receivables administration.
//
//   TCartaCobranca c = *CarregaCarta(2);
//   auto cartas = AgrupaCartas(marcadas);                  // one letter per customer code
//   TImpressoraTexto rdp;  ImprimeCartasCobranca(rdp, c, cartas, CidadeEmpresa(), hoje);
//   // ... the pages go out through the report output; only once they reached a printer or file:
//   RegistraCartasEnviadas(c.Nivel, cartas);                // one transaction, open instalments only
#include "finance/cobranca/AdmCtReceb.h"
#include "platform/ImpressoraTexto.h"
#include "platform/RelatorioGrafico.h"

#include <optional>

namespace orv::cobranca {

struct TCartaCobranca {
    int CodCarta = 0;
    QString DescCarta;
    QString CorpoCarta;          // printed line by line as stored
    QString Inativa = QStringLiteral("N");
    int Nivel = 1;               // 1 to 3: the CARTAn column the letter sets
};

// ---- Registry ---------------------------------------------------------------------------------
int ProximaCarta(QSqlDatabase db = zcnOrvalis());
std::optional<TCartaCobranca> CarregaCarta(int codCarta, QSqlDatabase db = zcnOrvalis());
// Every letter, inactive ones too, by code: the letter-type choice of the administration.
QVector<TCartaCobranca> ListaCartas(QSqlDatabase db = zcnOrvalis());
// "Informar somente 1, 2 ou 3" unless the text is a level from 1 to 3.
bool NivelValido(const QString& texto);
// Checks and writes the letter: a new one takes the next code (returned). Refuses an empty
// description ("Descrição da carta deve ser informada!") and a level outside 1 to 3. A change counts
// its row: a letter deleted meanwhile is told, nothing written.
int GravaCarta(const TCartaCobranca& c, bool inclusao, QSqlDatabase db = zcnOrvalis());
void ExcluiCarta(int codCarta, QSqlDatabase db = zcnOrvalis());

// ---- Letters ----------------------------------------------------------------------------------
// The code of a letter-type entry ("12 AVISO"): the text before its first blank; 0 when none.
int CodigoDaEntrada(const QString& entrada);

struct TCartaCliente {
    int CodCli = 0;
    QString NomeCli;
    QVector<TLinhaAdm> Parcelas;   // in due-date order
};
// One letter per customer code (two customers of one name get a letter each), in the order of
// the names, then codes; each letter's instalments by due date.
QVector<TCartaCliente> AgrupaCartas(const QVector<TLinhaAdm>& marcadas);
// "And CodCli in (12,45)": the customers the address labels are printed for.
QString ClausulaClientesCartas(const QVector<TCartaCliente>& cartas);
QList<int> ClientesCartas(const QVector<TCartaCliente>& cartas);

// The firm's city (CONFIG.CODCIDADE), for the letters' heading.
QString CidadeEmpresa(QSqlDatabase db = zcnOrvalis());

// Writes the letters on a 160-column, 66-line page (20 cpi, accents dropped): the city and date,
// the customer, the body, then the pending instalments. A letter too long for one page goes on
// to the next with the column titles again. The caller closes or aborts the job.
void ImprimeCartasCobranca(TImpressoraTexto& rdp, const TCartaCobranca& carta, const QVector<TCartaCliente>& cartas,
                           const QString& cidade, const QDate& hoje);

// The text pages as graphic pages (A4, Courier, 20 characters per inch, 6 lines per inch), for the
// report output's preview, printer and files.
TRelatorioGrafico FolhasDoDocumento(const TDocumentoTexto& doc);

// Records that the letter of that level listed each instalment, in one transaction, only on
// instalments still open and in no group; a level outside 1 to 3 records nothing. Gives the
// instalments left out because they changed meanwhile.
QStringList RegistraCartasEnviadas(int nivel, const QVector<TCartaCliente>& cartas, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::cobranca
