#pragma once
// Products that stood still: without sales since a date, and without a sale-price change since a
// date. One query on the products with their manufacturer and description, one line per product,
// a page header of their own that names the filters used.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios::estoque {

enum class TTipoSemGiro { Todos = 0, ComEstoque = 1, SemEstoque = 2 };

// The filters as typed (codes, prices and dates as text; empty leaves the condition out) and the
// texts the page header repeats (the lookups' names, the chosen captions).
struct TFiltroSemGiro {
    QString Data;                 // "Sem vendas desde", required
    bool DesconsideraCadastrados = false, DesconsideraEntradas = false, Inativos = false;
    QString CodFabr, CodDescPro, CodGrupo, CodSubGru;
    TTipoSemGiro Tipo = TTipoSemGiro::Todos;
    QString LocalIni, LocalFin, PreVenIni, PreVenFin, DataAna, PreCusIni, PreCusFin;
    int Ordem = 0;
    QString DesFabr, DescDescPro, TextoTipo, TextoOrdem;
};

struct TFiltroSemAlteracao {
    QString DataAltPreVenda;      // required
    QString CodFabr, CodDescPro;
    TTipoSemGiro Tipo = TTipoSemGiro::Todos;
    int Ordem = 0;
    QString DesFabr, DescDescPro, TextoTipo, TextoOrdem;
};

TConsultaRelatorio ConsultaSemGiro(const TFiltroSemGiro& f);
TConsultaRelatorio ConsultaSemAlteracao(const TFiltroSemAlteracao& f);
void ConfiguraSemGiro(TImpressoraTexto& rdp);
void ConfiguraSemAlteracao(TImpressoraTexto& rdp);
void MontaSemGiro(TImpressoraTexto& rdp, const TFiltroSemGiro& f, QSqlDatabase db = zcnOrvalis());
void MontaSemAlteracao(TImpressoraTexto& rdp, const TFiltroSemAlteracao& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeSemGiro(const TFiltroSemGiro& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeSemAlteracao(const TFiltroSemAlteracao& f, QSqlDatabase db = zcnOrvalis());

// A caption upper-cased the way the header prints it: only the letters a to z change, accents and
// the accelerator mark stay.
QString MaiusculasAZ(const QString& texto);

}  // namespace orv::relatorios::estoque
