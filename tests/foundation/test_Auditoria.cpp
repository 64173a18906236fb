/*
 * Checks that audit records live or die with the caller's transaction, and that the query combines
 * its filters correctly. The filter test writes rows directly by SQL, because GravaAuditoria
 * stamps the current date itself and fixed days are needed.
 */
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

#include <QRegularExpression>

using namespace orv;

class AuditoriaDb : public orvteste::BancoTesteDb {
protected:
    void Linha(const QDate& d, const QString& usuario, const QString& modulo, const QString& relato) {
        ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) values (?, '10:00', ?, ?, ?, 'T1')",
                   {d, usuario, modulo, relato});
    }
};

TEST_F(AuditoriaDb, GravaNaTransacaoDoChamador) {
    {
        // Leaving the block without Confirma undoes the record.
        TTransacao t;
        GravaAuditoria("ANA", "PEDIDOS", "Cancelou o pedido 12");
    }  // rolled back with the operation
    EXPECT_EQ(ValorSQL("Select Count(1) From Auditoria").toInt(), 0);
    {
        TTransacao t;
        GravaAuditoria("ANA", "PEDIDOS", "Cancelou o pedido 13");
        t.Confirma();
    }
    const auto l = ConsultaAuditoria({});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Data, QDate::currentDate());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(l[0].Hora).hasMatch()) << l[0].Hora.toStdString();
    EXPECT_EQ(l[0].Relato, QString("Cancelou o pedido 13"));
    // The caller passes no terminal; GravaAuditoria fills it in.
    EXPECT_FALSE(l[0].Terminal.isEmpty());
}

TEST_F(AuditoriaDb, FiltroPorPeriodoUsuarioModuloEPalavras) {
    Linha(QDate(2026, 3, 1), "ANA", "CAIXA", "abriu o caixa 1");
    Linha(QDate(2026, 3, 5), "BETO", "PEDIDOS", "cancelou pedido 5 do cliente X");
    Linha(QDate(2026, 3, 6), "ANA", "PEDIDOS", "cancelou pedido 6");
    TFiltroAuditoria f;
    f.DataIni = QDate(2026, 3, 1);
    f.DataFin = QDate(2026, 3, 5);
    // Both limits are inclusive: 1 and 5 March match, 6 March does not.
    EXPECT_EQ(ConsultaAuditoria(f).size(), 2);
    f = {};
    // Surrounding blanks are ignored.
    f.Usuario = " ANA ";
    EXPECT_EQ(ConsultaAuditoria(f).size(), 2);
    f.Modulo = "PEDIDOS";
    EXPECT_EQ(ConsultaAuditoria(f).size(), 1);
    f = {};
    // Every word must occur, and the empty one is skipped: two reports contain "cancelou", but one
    // also has "cliente".
    f.Palavras = {"cancelou", "cliente", ""};
    const auto l = ConsultaAuditoria(f);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Usuario, QString("BETO"));
    // The quote is searched for as plain text, so nothing matches.
    f.Palavras = {"' or 1=1 --"};
    EXPECT_TRUE(ConsultaAuditoria(f).isEmpty());
    f = {};
    const auto todas = ConsultaAuditoria(f);
    ASSERT_EQ(todas.size(), 3);
    // Newest first, the reverse of insertion.
    EXPECT_EQ(todas[0].Data, QDate(2026, 3, 6));
}
