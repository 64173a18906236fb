#pragma once
// The catalogue of an external-sales installation kept in step with the central database: the
// products registered since a date (with their descriptions and makers) and the stock and prices of
// the products moved since then, carried in four data-packet files and applied here in one
// transaction. The central database is read directly (a Firebird server), by fixed statements with
// the date bound; no command text ever travels.
//
//   QSqlDatabase central = orv::ConectaCentral(orv::LeServidorRemoto());   // short time limit
//   orv::ExportaProdutos(central, QDate(2026, 3, 25), orv::PastaPrograma());
//   auto r = orv::ImportaProdutos(orv::PastaPrograma());                      // nothing written on error
#include "foundation/Conexao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

inline const QString kArqProdutos = QStringLiteral("Produtos.xml");
inline const QString kArqProdutosNovos = QStringLiteral("ProdutosNovos.xml");
inline const QString kArqDescricoes = QStringLiteral("Descrições.xml");
inline const QString kArqFabricantes = QStringLiteral("Fabricantes.xml");
inline const QString kHistEntradaArquivo = QStringLiteral("ENTR. QUANTITATIVA ARQUIVO");
// A catalogue of a hundred thousand products makes files of some hundred megabytes.
inline constexpr qint64 kTamanhoMaximoTroca = 1024LL * 1024 * 1024;

using TProgressoTroca = std::function<void(const QString& texto)>;

// ---- The central database -------------------------------------------------------------------------
struct TServidorCentral {
    QString Servidor;  // "host[/port]:path" as typed in "Nome do servidor"
    QString Usuario;
    QString Senha;
};
// "ServidorRemoto.ini" in the program's settings folder; the password kept encrypted with this
// workstation's key. Empty fields when there is no file.
TServidorCentral LeServidorRemoto();
void GravaServidorRemoto(const TServidorCentral& s);

inline const QString kConexaoCentral = QStringLiteral("zcnCentral");
// Opens the central database as kConexaoCentral. A host that does not answer gives up within
// limiteMs; an unknown host, a refused login or a missing file: EOrvalis in the system's words.
QSqlDatabase ConectaCentral(const TServidorCentral& s, int limiteMs = 3000);
void DesconectaCentral();

// CONFIG.IMPVENDAEXT = 'S': this database is an external-sales installation's.
bool ImportacaoLocalPermitida(QSqlDatabase db = zcnOrvalis());

// ---- Files ----------------------------------------------------------------------------------------
struct TResultadoExportaProdutos {
    int ProdutosNovos = 0, Descricoes = 0, Fabricantes = 0, ProdutosAlterados = 0;
};
// Writes the four files into `pasta` from the central database: new products (registered on or
// after the date, every column by name), their descriptions and makers (files removed when none),
// and the products with a stock movement on or after the date (code, maker's reference and maker,
// stock, cost, margin, sale price). Each file is written whole or not at all.
TResultadoExportaProdutos ExportaProdutos(QSqlDatabase central, const QDate& referencia, const QString& pasta,
                                     const TProgressoTroca& progresso = {});

struct TResultadoImportaProdutos {
    int FabricantesNovos = 0, DescricoesNovas = 0, ProdutosNovos = 0, ProdutosAtualizados = 0;
    QStringList Colisoes;  // codes of the file that name another local product: left alone
};
// Applies the files of `pasta` in one transaction: makers and descriptions by name (a name present
// here keeps its local code; a file code taken here by another entry gets a new code), new products
// by column name with their makers and descriptions remapped and their stock logged, then cost,
// margin, sale price and stock of the moved products, each only where the local product with that
// code is the same product (same maker's reference and maker). A missing file is skipped, except
// "Produtos.xml". A file cut short, of another format, with a DOCTYPE or too large, or any refusal of
// the database: EOrvalis, nothing written.
TResultadoImportaProdutos ImportaProdutos(const QString& pasta, const TProgressoTroca& progresso = {},
                                     QSqlDatabase db = zcnOrvalis());

}  // namespace orv
