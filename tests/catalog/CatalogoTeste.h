/*
 * Gives derived fixtures a test database that already holds the lookup rows a product refers to.
 * SetUp inserts those rows and sets the current user, Dados fills a set of product fields that
 * points at them, NovoProduto stores it through the application's own insert, and Estoque and
 * Conta read the outcome back. TearDown takes the global user away again.
 */
#pragma once
// A small catalogue for the product tests: a maker, a unit, a group and a description, and a
// helper that creates products as the window would.
#include "catalog/Produtos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

namespace orvteste {

class CatalogoDb : public BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // The base SetUp can skip the test; stop then, before any insert and before the global
        // user is set.
        if (IsSkipped()) return;
        orv::UsuarioAtual = QStringLiteral("ANA");
        orv::ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        orv::ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
        orv::ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (7, 'COFAP')");
        orv::ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        orv::ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        orv::ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) "
                        "values (1, 'VELA DE IGNICAO', 1, 1, 0)");
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped test too, when the user was not set here;
        // clearing it again does no harm.
        orv::UsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
    static orv::TDadosProduto Dados(const QString& ref, int fabr = 1) {
        orv::TDadosProduto d;
        d["CODFABR"] = fabr;
        d["CODPROFABR"] = ref;
        d["CODDESCPRO"] = 1;
        d["CODUN"] = QStringLiteral("PC");
        d["PERMITEDESC"] = QStringLiteral("N");
        d["TRAVAPRECO"] = QStringLiteral("S");
        d["PERMITENEG"] = QStringLiteral("N");
        d["INATIVO"] = QStringLiteral("N");
        // Cost, margin and price agree: 10.00 plus 35 % is 13.50.
        d["PRECUS"] = 10.0;
        d["MARGLUC"] = 35.0;
        d["PREVENDA"] = 13.5;
        return d;
    }
    int NovoProduto(const QString& ref, double estoque = 0, int fabr = 1) {
        return orv::IncluiProduto(Dados(ref, fabr), estoque);
    }
    // Pass db to read the stock through a connection other than the default one.
    static double Estoque(int codPro, QSqlDatabase db = orv::zcnOrvalis()) {
        return orv::ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}, db).toDouble();
    }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return orv::ValorSQL(sql, v).toInt(); }
};

}  // namespace orvteste
