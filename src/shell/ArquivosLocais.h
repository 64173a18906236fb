#pragma once
// The two lists kept next to the program: the databases a workstation may log in to
// ("Orvalis.xml") and the printer chosen per kind of document ("Printers.xml").
// Both are data-packet files; the database password is kept encrypted and the file is
// readable by its owner only.
#include "foundation/Conexao.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orv {

struct TAliasBD {
    QString NomeAlias;  // shown in the login; part of backup file names
    QString Servidor;   // empty: embedded file; "localhost", "host" or "host/port": a server
    QString PathBD;
    QString UsuarioBD;
    QString SenhaBD;    // in clear only in memory
};

QString ArquivoAliases();      // program folder + "Orvalis.xml"
QString ArquivoImpressoras();  // program folder + "Printers.xml"

// Entries ordered by name. Throws EOrvalis when the file exists but cannot be read.
// A missing file gives an empty list.
QList<TAliasBD> CarregaAliases();
// Checks the entries ("Nome da base de dados deve ser informado!", duplicates, missing path)
// and writes the whole file or nothing.
void GravaAliases(const QList<TAliasBD>& aliases);
// After this workstation's key was replaced (an imported shop key): the passwords of the list that
// were made with chaveAntiga are encrypted again with the current key. Returns how many.
int RecifraAliases(const QByteArray& chaveAntiga);
// With no file, an empty list is written so that the next start finds one. True when written.
bool CriaArquivoAliasesVazio();
const TAliasBD* ProcuraAlias(const QList<TAliasBD>& aliases, const QString& nome);
TParametrosConexao ParametrosDoAlias(const TAliasBD& alias);

struct TImpressora {
    QString TipoImp;  // "PV", "SEPARACAO"
    QString NomeImp;
};

// The printer choices of this workstation (cdsImpressoras): loaded at start, read and written by
// the document print windows.
QList<TImpressora>& Impressoras();
void CarregaImpressoras();  // throws EOrvalis on an unreadable file; missing file: empty list
void GravaImpressoras();
QString ImpressoraDoTipo(const QString& tipo);
void DefineImpressora(const QString& tipo, const QString& nome);

}  // namespace orv
