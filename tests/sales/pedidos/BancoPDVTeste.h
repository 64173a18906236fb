#pragma once
// The separate point-of-sale database as the export writes it: a second Firebird database in the
// test's folder with the point-of-sale program's tables, opened under a connection name of the
// test's choosing (the program's own name, "ConexaoKELD", makes the window use it).
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "support/BancoTeste.h"

#include <QDir>

namespace orvteste {

// The point-of-sale program's tables as far as the export writes them, in a second database.
inline const char* const kTabelasKELD[] = {
    "CREATE TABLE PESSOAS (CODPE INTEGER NOT NULL, CODPERET INTEGER, NOMEPE VARCHAR(50), CONSTRAINT PK_PESSOAS PRIMARY KEY (CODPE))",
    "CREATE TABLE PEDVENDA (CODPED INTEGER NOT NULL, CODCLIENTE INTEGER, CODUSUARIO INTEGER, DATA DATE, HORA TIME, "
    "CODCONDPAG INTEGER, VALITENS DOUBLE PRECISION, DESCONTO DOUBLE PRECISION, FRETE DOUBLE PRECISION, ACRESCIMO DOUBLE PRECISION, "
    "TOTALPED DOUBLE PRECISION, OBSERVACAO VARCHAR(100), STATUS VARCHAR(1), CODPVRET INTEGER, "
    "CONSTRAINT PK_PEDVENDA PRIMARY KEY (CODPED))",
    "CREATE TABLE PEDVENDAITENS (CODPED INTEGER NOT NULL, ITEM INTEGER NOT NULL, CODPRO INTEGER, ORDEM INTEGER, QTD DOUBLE PRECISION, "
    "PRECOINF DOUBLE PRECISION, PREVENDA DOUBLE PRECISION, DESCONTO DOUBLE PRECISION, TOTALITEM DOUBLE PRECISION, "
    "PRECUS DOUBLE PRECISION, CANCELADO VARCHAR(1), TOTPARCREDZ VARCHAR(5), CONSTRAINT PK_PEDVENDAITENS PRIMARY KEY (CODPED, ITEM), "
    "CONSTRAINT FK_PEDVENDAITENS_PEDVENDA FOREIGN KEY (CODPED) REFERENCES PEDVENDA (CODPED))",
    "CREATE GENERATOR GEN_PEDVENDA",
};

inline QSqlDatabase CriaBancoKELD(TBancoTeste& banco, const QString& conexao) {
    orv::TParametrosConexao p = banco.Parametros();
    p.PathBD = QDir(banco.Pasta()).filePath("keld.fdb");
    p.UsuarioBD = "SYSDBA";
    p.SenhaBD = orv::Instalacao::SenhaAdministrador1();
    orv::CriaBancoDados(p);
    QSqlDatabase pdv = orv::AbreConexao(p, conexao);
    for (const char* sql : kTabelasKELD) orv::ExecutaSQL(QString::fromLatin1(sql), {}, pdv);
    orv::ExecutaSQL("Insert into Pessoas (CodPE, CodPeRet, NomePE) values (77, 10, 'OFICINA DO ZE')", {}, pdv);
    return pdv;
}

}  // namespace orvteste
