#pragma once
// "Exportar cadastros" (Utilitários / ECF / NF Manual): the registries the point-of-sale program
// needs (units, manufacturers, descriptions, products and services, customers, payment conditions
// with their instalments, users), changed since a start moment, copied either into the
// point-of-sale database (CONFIG.TIPOPDV 'U') or into data-packet files in the program folder.
//
//   const QDateTime inicio = orv::InicioExportacao(textoDoPrompt);     // EOrvalis on a bad text
//   orv::TResultadoExportacao r = orv::ExportaCadastrosECF(inicio, pdv, aviso);
//   if (!r.Erros.isEmpty()) orv::GravaErrosExportacao(r.Erros);
//   orv::MostraInformacao(orv::MensagemFimExportacao(r, false));
//
// Each run is all or nothing on its target: every write to the point-of-sale database happens in
// one transaction, committed once every phase has run; a failure outside a single product or
// customer rolls everything back and leaves CONFIG.DATAEXPECF as it was. A product or customer
// the target refuses is skipped (its own savepoint undone) and reported in "Erros.txt".
//
// The next start moment is the database server's clock at the start of the run, stored only after
// the target committed: what another workstation changes during the run goes with the next one.
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace orv {

// Progress for the backdrop's waiting text: the phase header, then "<text> n de m" per row.
using TAvisoExportacao = std::function<void(const QString& texto)>;

struct TResultadoExportacao {
    QStringList Erros;     // "Produto 12\r<message>", one per row skipped
    int Arquivos = 0;      // files counted by the file export
    int Registros = 0;     // rows written to the target
    QDateTime Momento;     // the server's clock at the start, now in CONFIG.DATAEXPECF
};

// The start prompt's text for CONFIG.DATAEXPECF: "dd/MM/yyyy hh:mm:ss" (NULL: 30/12/1899 00:00:00).
QString TextoInicioExportacao(const QVariant& dataExpEcf);
// The prompt's text as a moment. A text without a full date and time throws EOrvalis with
// "Data da última exportação inválida!" before anything is read or written.
QDateTime InicioExportacao(const QString& texto);

// Name, in the database list ("Orvalis.xml"), of the point-of-sale database: "PDV/Alias" of
// Orvalis.ini, "KELD" by default.
QString AliasPDV();
// Opens the point-of-sale database of that entry as the connection "ConexaoKELD". Throws EOrvalis
// when the list has no such entry, EBancoDados when the database cannot be reached.
QSqlDatabase AbreConexaoPDV();
inline const QString kConexaoPDV = QStringLiteral("ConexaoKELD");

TResultadoExportacao ExportaCadastrosECF(const QDateTime& inicio, QSqlDatabase pdv, const TAvisoExportacao& aviso = {},
                                         QSqlDatabase db = zcnOrvalis());
// The same registries as data-packet files in pasta ("Unidades.xml", "Marcas.xml", "Descricoes.xml",
// "Produtos.xml", "Pessoas.xml", "CondPagto.xml", "CondPagtoParc.xml", "Usuarios.xml"); a file whose
// rows would be none is not written. No password goes into a file.
TResultadoExportacao ExportaCadastrosArquivos(const QDateTime& inicio, const QString& pasta = PastaPrograma(),
                                              const TAvisoExportacao& aviso = {}, QSqlDatabase db = zcnOrvalis());

// Writes the error lines to "Erros.txt" in pasta, replacing it; returns the file's path.
QString GravaErrosExportacao(const QStringList& erros, const QString& pasta = PastaPrograma());
// The closing message of a run: success, nothing found (files only), or the count of failed rows
// with the name of "Erros.txt".
QString MensagemFimExportacao(const TResultadoExportacao& r, bool arquivos);

}  // namespace orv
