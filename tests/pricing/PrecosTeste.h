/*
 * Prepares the database rows that the price tests share and offers short reads of them. SetUp
 * signs in a user and inserts the registries, then derived fixtures add their products through
 * Produto(). Coluna() and Movimentos() read the outcome back from the tables, not from objects in
 * memory.
 */
#pragma once
// Products with known prices for the price tests: one maker, one description, and products
// created with the price columns given (NULL where a column is left out).
#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QVariantMap>

namespace orvteste {

class PrecosDb : public BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp returns only from that function, so each derived SetUp must
        // test for it before touching the database.
        if (IsSkipped()) return;
        orv::UsuarioAtual = QStringLiteral("ANA");
        orv::ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr, MargLucIni, MargLucFin) values (1, 'BOSCH', 30, 45)");
        orv::ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
        orv::ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        orv::ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) "
                        "values (1, 'VELA DE IGNICAO', 1, 1, 0)");
    }
    void TearDown() override {
        orv::UsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
    // A product with the given columns ("PRECUS" -> 100, ...), stock logged as the window logs it.
    void Produto(int cod, const QString& ref, const QVariantMap& colunas, double estoque = 0, int fabr = 1) {
        // Names and values run in parallel. The keys in colunas must not repeat one of these
        // seven, since an Insert naming a column twice fails.
        QStringList nomes{"CODPRO", "CODPROFABR", "REFERENCIAINTERNA", "CODFABR", "CODDESCPRO", "INATIVO", "ESTOQUE"};
        QVariantList valores{cod, ref, QStringLiteral("R%1").arg(cod), fabr, 1, QStringLiteral("N"), 0};
        for (auto i = colunas.begin(); i != colunas.end(); ++i) {
            nomes << i.key();
            valores << i.value();
        }
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i) marcas << QStringLiteral("?");
        orv::ExecutaSQL(QStringLiteral("Insert into Produtos (%1) values (%2)").arg(nomes.join(','), marcas.join(',')), valores);
        // The row starts with stock 0 and the quantity arrives as a movement, so stock and log
        // agree; with 0 no movement is written.
        if (estoque != 0) {
            orv::TTransacao t;
            orv::AlteraEstoque(cod, QStringLiteral("INCLUSAO DE PRODUTO"), estoque);
            t.Confirma();
        }
    }
    // The column name goes into the statement as text, so pass only fixed names; the code is
    // bound.
    static QVariant Coluna(int cod, const QString& coluna, QSqlDatabase db = orv::zcnOrvalis()) {
        return orv::ValorSQL(QStringLiteral("Select %1 From Produtos Where CodPro = ?").arg(coluna), {cod}, db);
    }
    static int Movimentos(int cod, const QString& historico) {
        return orv::ValorSQL("Select Count(*) From ProdutosMov Where CodPro = ? and Historico = ?", {cod, historico}).toInt();
    }
};

}  // namespace orvteste
