#pragma once
// Dynamic reports: SELECT statements kept in RELATORIOS with a title and a category, their typed
// parameters (":DataInicial&d"), the ".rel" package files that carry several of them, and the
// registry's writes.
//
//   QList<TParametro> p = ParametrosRelatorio(sql);             // one per distinct token, in order
//   TSentencaPreparada s = PreparaSentenca(sql);                 // ":x&d" -> "?", names per position
//   TPacoteRelatorios pac = LePacoteRelatorios(linhas);          // reports read, and whether it was whole
//   TResultadoImportacao r = ImportaRelatorios(pac.Relatorios);  // asks before overwriting
#include "foundation/Conexao.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orv {

// One parameter of a report's SELECT: ":Nome&d" gives Nome "Nome", Tipo "&d", Rotulo "Nome".
// Tipo is "&d" (date), "&f" (amount), "&i" (whole number), "&s" (text, no suffix) or any other
// suffix as written (which takes no value).
struct TParametro {
    QString Nome;
    QString Tipo;
    QString Rotulo;
    QVariant Valor;
    bool operator==(const TParametro& o) const { return Nome == o.Nome && Tipo == o.Tipo && Rotulo == o.Rotulo; }
};

// The parameters of a SELECT in order of first appearance, one per distinct token. A colon inside a
// quoted literal ('10:30'), a double-quoted name or a comment is not a parameter; a parameter's name
// ends at the first character that cannot be part of a name, so ":pCod)" is "pCod".
QList<TParametro> ParametrosRelatorio(const QString& sql);

// The statement the engine runs: each parameter replaced by "?" and the type suffixes gone;
// Nomes holds the parameter name of each "?" in order (a name used twice appears twice).
struct TSentencaPreparada {
    QString Sql;
    QStringList Nomes;
};
TSentencaPreparada PreparaSentenca(const QString& sql);

// The value typed for a parameter, converted by its type: "&s" the text; "&i" a whole number
// (empty is 0); "&f" an amount with a decimal comma (empty is 0); "&d" a date "dd/mm/yyyy" (the
// untouched mask "__/__/____" or empty is today). Other types take no value (invalid QVariant).
// Throws EConversao with a Portuguese message naming the parameter when the text does not convert.
QVariant ValorParametro(const TParametro& p, const QString& texto);

// ---- Package files (".rel") -----------------------------------------------------------------------
struct TRelatorioPacote {
    QString Descricao;
    QString Categoria;
    QString Sentenca;
};
struct TPacoteRelatorios {
    QList<TRelatorioPacote> Relatorios;  // the complete reports, in file order
    int Incompletos = 0;                 // reports cut short (no "[FIM]", no title or category)
};
TPacoteRelatorios LePacoteRelatorios(const QStringList& linhas);
// Reads a file as UTF-8 (Latin-1 when it is not valid UTF-8); throws EOrvalis when it cannot be read.
QStringList LinhasPacote(const QString& arquivo);

// ---- Registry ------------------------------------------------------------------------------------
struct TRelatorio {
    int IdRel = 0;
    QString DescRelatorio;
    QString Categoria;
    QString Sentenca;
    bool Inativo = false;
};
std::optional<TRelatorio> LeRelatorio(int idRel, QSqlDatabase db = zcnOrvalis());
// Inserts with the next number (greatest + 1) and returns it. Throws EBancoDados.
int IncluiRelatorio(const TRelatorio& r, QSqlDatabase db = zcnOrvalis());
// Updates the stored report; false when it no longer exists. Throws EBancoDados. Only for an
// overwrite the user asked for (the import of a package); the registry window saves its changes
// with GravaAlteracaoRelatorio.
bool AlteraRelatorio(const TRelatorio& r, QSqlDatabase db = zcnOrvalis());
// The registry window's save: writes only the columns the user changed from `lido` (the report as
// the window loaded it), and only while the stored report still holds what was read in them, so a
// title or a statement another workstation saved meanwhile is never overwritten unseen. Nothing
// changed writes nothing. Throws EBancoDados.
enum class TGravacaoRelatorio { Gravado, NaoExiste, AlteradoEmOutraEstacao };
TGravacaoRelatorio GravaAlteracaoRelatorio(const TRelatorio& lido, const TRelatorio& novo, QSqlDatabase db = zcnOrvalis());
// False when it no longer exists. Throws EBancoDados.
bool ExcluiRelatorio(int idRel, QSqlDatabase db = zcnOrvalis());
QStringList CategoriasRelatorios(QSqlDatabase db = zcnOrvalis());

// Imports a package: a report with the same title and category is overwritten only when the user
// says so; every other one is added with the next number. A failing statement is counted and the
// import goes on.
struct TResultadoImportacao {
    int Incluidos = 0;
    int Alterados = 0;
    int Ignorados = 0;
    int Falhas = 0;
};
TResultadoImportacao ImportaRelatorios(const QList<TRelatorioPacote>& relatorios, QSqlDatabase db = zcnOrvalis());

// ---- Menu ----------------------------------------------------------------------------------------
// Categories with at least one active report, each with all its reports (inactive ones included),
// by title.
struct TItemRelatorio {
    int IdRel = 0;
    QString Descricao;
};
struct TCategoriaMenu {
    QString Categoria;
    QList<TItemRelatorio> Relatorios;
};
QList<TCategoriaMenu> MenuRelatorios(QSqlDatabase db = zcnOrvalis());
// The reports granted to the user in ACESSORD.
QSet<int> RelatoriosLiberados(const QString& usuario, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
