#pragma once
// The price list: the sale prices of a selection of products times an adjustment index, in five
// layouts (three synthetic ones, two or three products to a line or two columns of descriptions,
// and the normal ones, one product to a line with its vehicle applications).
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios {

enum class TLayoutListaPrecos { Sintetico = 0, SinteticoAbreviado = 1, SinteticoDescricao = 2, Normal = 3, NormalEstoque = 4 };
enum class TPrecosLista { Primeiro = 0, Segundo = 1, Ambos = 2 };
enum class TOrdemListaPrecos { CodigoInterno = 0, RefFabricante = 1, RefInterna = 2, InfComplementar = 3, Descricao = 4 };

struct TFiltroListaPrecos {
    QString CodFabr, CodDescPro, CodGrupo, CodSubGru, Curva;
    QString SemGiroDesde;   // "dd/mm/yyyy" or the empty mask
    bool Inativos = false;
    QString RIIni, RIFin, CodProFabrIni, CodProFabrFin;
    TLayoutListaPrecos Layout = TLayoutListaPrecos::Sintetico;
    TPrecosLista Precos = TPrecosLista::Primeiro;
    QString Indice = QStringLiteral("1,00");
    TOrdemListaPrecos Ordem = TOrdemListaPrecos::CodigoInterno;
};

inline const QString kMsgIndiceVazio = QStringLiteral("Índice de reajuste deve ser informado!");
inline const QString kMsgIndiceZero = QStringLiteral("Indice de reajuste não é um valor válido!");
inline const QString kMsgIndiceInvalido = QStringLiteral("Índice de reajuste inválido!");
inline const QString kMsgSemProdutos = QStringLiteral("Não foi encontrado nenhum produto com os parâmetros fornecidos!");

// The index as typed; EConversao with kMsgIndiceInvalido for a text that is no number.
double IndiceReajuste(const QString& texto);
TConsultaRelatorio ConsultaListaPrecos(const TFiltroListaPrecos& f);
void ConfiguraListaPrecos(TImpressoraTexto& rdp);
// Places the pages of the layout on an open job. The normal layouts expect the first product
// already read (their emptiness is told before the job).
void MontaListaPrecos(TImpressoraTexto& rdp, const TFiltroListaPrecos& f, QSqlDatabase db = zcnOrvalis());
// The print step of the layout. The synthetic ones show "Erro ao gerar relatório!" on a failure;
// the normal ones tell an empty selection before the job and pass any other error on, after the
// job is aborted.
bool ImprimeListaPrecos(const TFiltroListaPrecos& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios
