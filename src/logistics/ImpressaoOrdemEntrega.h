#pragma once
// The prints of the delivery orders kept without the order flow: the route sheet the delivery man
// takes along (half sheets of 33 lines by 96 columns) and the deliveries report in its three
// layouts (66 by 96), all through the text printer and its preview.
//
//   TFolhaOrdem f{12, "45230", "", "JOSE CARLOS", "PORTAO AZUL"};
//   auto doc = orv::logistica::MontaOrdem(f);   // the window prints it through ImprimeAcompanhado
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <memory>

namespace orv::logistica {

// What the window shows: the readings, the delivery man's name and the note as typed.
struct TFolhaOrdem {
    int Codigo = 0;
    QString KmSaida, KmChegada, Entregador, Observacao;
};
void MontaOrdem(TImpressoraTexto& rdp, const TFolhaOrdem& f, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaOrdem(const TFolhaOrdem& f, QSqlDatabase db = zcnOrvalis());
// A note cut as the route sheet prints it: up to 92 characters whole, else 90 / 90 / the rest.
QStringList PartesObservacaoOrdem(const QString& obs);

// ---- Deliveries report ----------------------------------------------------------------------------
enum class TTipoRelEntregas { OrdemEntrega, NumeroEntregas, Entregadores };
enum class TStatusRelEntregas { Todas, Abertas, Fechadas };
enum class TOrdemRelEntregas { Codigo, Nome, Entrega };
enum class TSelecaoRelEntregas { Cliente, Fornecedor, SemCadastro, Todos };
struct TFiltroEntregas {
    QDate EmissaoDe, EmissaoAte, FechamentoDe, FechamentoAte, LiberacaoDe, LiberacaoAte;
    // The date fields as typed, for the header ("  /  /    " when empty).
    QString TextoFechamentoDe, TextoFechamentoAte, TextoLiberacaoDe, TextoLiberacaoAte;
    int CodCli = 0, CodFor = 0;
    QString Nome;
    QList<int> Entregadores;   // none: every one
    TTipoRelEntregas Tipo = TTipoRelEntregas::OrdemEntrega;
    TStatusRelEntregas Status = TStatusRelEntregas::Todas;
    TOrdemRelEntregas Ordenar = TOrdemRelEntregas::Codigo;
    TSelecaoRelEntregas Selecao = TSelecaoRelEntregas::Cliente;
};
// The shared conditions (order "a", stop "b"), values bound; `comParadas` false leaves out the
// stop's conditions for the reads of tables without stops (values per customer, kilometres).
QString FiltroEntregas(const TFiltroEntregas& f, QVariantList& valores, bool comParadas = true);
void MontaRelEntregas(TImpressoraTexto& rdp, const TFiltroEntregas& f, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRelEntregas(const TFiltroEntregas& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::logistica
