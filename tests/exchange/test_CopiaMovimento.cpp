/*
 * Checks the copying of a quote or a supplier invoice from one database to another, where the same
 * customers, suppliers and products have other codes. After the conversion of single values,
 * tested without a database, the fixture prepares an origin and a destination that agree only on
 * CPF, CNPJ and internal reference. The tests then copy and read the destination back, or provoke
 * a refusal and check that its row counts have not moved. The last one covers opening the
 * destination itself, which has to happen before any copy.
 */
#include "PreVendaTeste.h"

#include "exchange/CopiaMovimento.h"
#include "foundation/Erros.h"

#include <QFile>

using namespace orv;
using namespace orv::exportacao;

namespace orvteste {
// Declared by hand here, so its name, namespace and parameters must follow the definition or the
// program does not link.
QString ModeloDoModo();  // support/BancoTeste.cpp
}

namespace {

TEST(CopiaValorParametro, PeloTipoDaColunaDestino) {
    // Blank input becomes null whatever its form: spaces, an empty text or a date mask with
    // nothing typed in. The scale counts as well as the type: under type 8, 42.0 with scale 0
    // becomes the integer 42, while 12.345678 with scale -2 is kept as a decimal and rounded to
    // four places, 12.3457. A type the function does not know gives null.
    const struct {
        const char* caso;
        QVariant valor;
        int tipo, escala;
        QVariant esperado;
    } casos[] = {
        {"texto", QString("BALCAO"), 37, 0, QString("BALCAO")},
        {"texto vazio", QString("  "), 37, 0, QVariant()},
        {"memo em bytes", QByteArray("AÇÃO"), 261, 0, QString::fromUtf8("AÇÃO")},
        {"inteiro", 42.0, 8, 0, QVariant(qlonglong(42))},
        {"número vazio", QString(""), 27, 0, QVariant()},
        {"decimal em 4 casas", 1234.567891, 27, 0, QVariant(1234.5679)},
        {"decimal guardado em inteiro", 12.345678, 8, -2, QVariant(12.3457)},
        {"data", QDate(2026, 6, 20), 12, 0, QVariant(QDate(2026, 6, 20))},
        {"data na máscara vazia", QString("  /  /    "), 35, 0, QVariant()},
        {"nulo", QVariant(), 8, 0, QVariant()},
        {"tipo desconhecido", QString("X"), 9, 0, QVariant()},
    };
    for (const auto& c : casos) {
        const QVariant r = CopiaValorParametro(c.valor, c.tipo, c.escala);
        // Null is compared on its own first, because a null QVariant turns into an empty text and
        // would pass for one.
        EXPECT_EQ(r.isNull(), c.esperado.isNull()) << c.caso;
        if (!c.esperado.isNull()) {
            EXPECT_EQ(r.toString(), c.esperado.toString()) << c.caso;
        }
    }
}

// The origin is the test database; the destination a second copy of the template with the same
// customer (by CPF), supplier (by CNPJ) and products (by internal reference) under other codes.
class CopiaMovimentoDb : public orvteste::PreVendaDb {
protected:
    QSqlDatabase destino;
    // Sets up both sides so that each code must be translated: customer 10 is 31 over there,
    // supplier 5 is 8, and products 1 and 2 are 71 and 72. A code copied unchanged would be seen
    // at once.
    void SetUp() override {
        PreVendaDb::SetUp();
        if (IsSkipped()) return;
        const QString arquivo = QDir(banco->Pasta()).filePath("filial.fdb");
        ASSERT_TRUE(QFile::copy(orvteste::ModeloDoModo(), arquivo));
        // QFile::copy takes over the permissions of the source, and a database server may run
        // under another account, so write access is opened to all.
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                           QFile::WriteOther);
        const TParametrosConexao p = banco->Parametros();
        // Same server and user as the origin; only the database file differs, and that is enough
        // to make it another destination.
        filial = {"FILIAL", p.Servidor, arquivo, p.UsuarioBD, p.SenhaBD};
        destino = AbreDestinoMovBD(filial);
        // Origin: quote 900 of order 500 with both products, a closed invoice of supplier 5.
        ExecutaSQL("Update Orcamentos Set CodPed = 500, CodCondPag = 2 Where CodOrc = 900");
        // Product 1 goes 3 times at 1000 and product 2 once at 20, the figures looked for in the
        // copied quote.
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf) values (900, 1, 3, 1000, 1000)");
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf) values (900, 2, 1, 20, 20)");
        // Gives REF1 and REF2, the references under which products 71 and 72 are entered in the
        // destination.
        ExecutaSQL("Update Produtos Set ReferenciaInterna = 'REF' || CodPro");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (5, 'DISTRIBUIDORA', '11222333000181')");
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, CodCondPag, TotalNota, Status) "
                   "values (5, '7001', '2026-06-10', '2026-06-12', 2, 3020, 'S')");
        // The third line repeats product 1, so the invoice has products 1, 2, 1 with quantities 1,
        // 2, 3. A copy that merged lines by product would lose one.
        for (int i : {1, 2, 3})
            ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (5, '7001', ?, ?, ?, 1000)",
                       {i, i == 3 ? 1 : i, i});
        // Destination: the same partners and products under other codes; a quote 40 already there.
        for (const char* sql :
             {"Insert into Clientes (CodCli, NomeCli, CpfCli) values (31, 'OFICINA DO ZE', '12345678909')",
              "Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (8, 'DISTRIBUIDORA', '11222333000181')",
              "Insert into Produtos (CodPro, CodProFabr, PreVenda, ReferenciaInterna) values (71, 'R-10', 100, 'REF1')",
              "Insert into Produtos (CodPro, CodProFabr, PreVenda, ReferenciaInterna) values (72, 'F-20', 20, 'REF2')",
              "Insert into Orcamentos (CodOrc, CodCli, TipoOrc) values (40, 31, 'O')"})
            ExecutaSQL(sql, {}, destino);
    }
    void TearDown() override {
        // The handle is let go before the connection is closed by name, since Qt complains when a
        // connection is removed while a QSqlDatabase still refers to it. GoogleTest also runs this
        // after a skipped SetUp, when destino was never assigned.
        destino = QSqlDatabase();
        FechaConexao(kConexaoDestinoMovBD);
        PreVendaDb::TearDown();
    }
    // Kept after SetUp so that a test can open the same destination again or change a copy of it.
    TAliasBD filial;
    // Counts quotes, quote items, invoices and invoice items as one text. The fixture starts at
    // "1/0/0/0", the 1 being quote 40.
    QString Destino() const {
        return ValorSQL("Select Count(*) || '/' || (Select Count(*) From OrcamentosItens) || '/' || (Select Count(*) From NF) || '/' "
                        "|| (Select Count(*) From ItemNF) From Orcamentos",
                        {}, destino)
            .toString();
    }
    // Runs the call and gives back the message of the refusal, or "-" when nothing was refused.
    // Other kinds of exception are not caught and fail the test.
    static QString Recusa(const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return "-";
    }
};

TEST_F(CopiaMovimentoDb, OrcamentoDoPedidoChegaAbertoComOsCodigosDoDestino) {
    // The new quote takes the number after the highest one there, 40 + 1.
    EXPECT_EQ(CopiaOrcamentoPV(500, destino), 41);
    // The customer arrives as 31, found by CPF. The order and payment condition, 500 and 2 in the
    // origin, arrive null: those codes belong to the origin and the quote starts open on the other
    // side.
    EXPECT_EQ(ValorSQL("Select CodCli || '|' || Coalesce(CodPed, '-') || '|' || Obs || '|' || Coalesce(CodVen, '-') || '|' || "
                       "Coalesce(CodCondPag, '-') || '|' || TipoOrc From Orcamentos Where CodOrc = 41",
                       {}, destino)
                  .toString(),
              "31|-|TESTE|-|-|O");
    // Cast to fixed types so that the text compared does not depend on how the columns store
    // quantity and price.
    EXPECT_EQ(ValorSQL("Select List(CodPro || 'x' || Cast(Qtd As Integer) || '@' || Cast(PreVenda As Numeric(15,2)), ' ') "
                       "From (Select * From OrcamentosItens Where CodOrc = 41 Order By CodPro)",
                       {}, destino)
                  .toString(),
              "71x3@1000.00 72x1@20.00");
    // A second copy of the same order is another quote.
    EXPECT_EQ(CopiaOrcamentoPV(500, destino), 42);
}

TEST_F(CopiaMovimentoDb, EntradaChegaAbertaUmaVezSo) {
    CopiaEntrada(5, "7001", destino);
    // A closed invoice, status S, arrives open as N under supplier 8 and without its payment
    // condition, while issue date and total are kept.
    EXPECT_EQ(ValorSQL("Select CodFor || '|' || Status || '|' || Coalesce(CodCondPag, '-') || '|' || DtEmissao || '|' || "
                       "Cast(TotalNota As Numeric(15,2)) From NF",
                       {}, destino)
                  .toString(),
              "8|N|-|2026-06-10|3020.00");
    // Two lines of the same product arrive as they are.
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro, ' ') From (Select * From ItemNF Order By NumItem)", {}, destino).toString(),
              "1:71 2:72 3:71");
    // Unlike a quote, an invoice may be copied once only; the counts that follow show that the
    // refused attempt added neither invoice nor items.
    EXPECT_EQ(Recusa([&] { CopiaEntrada(5, "7001", destino); }), kMsgNotaJaMigrada);
    EXPECT_EQ(Destino(), "1/0/1/3");
}

TEST_F(CopiaMovimentoDb, RecusasNaoGravamNoDestino) {
    // Each case spoils one thing, in the origin or in the destination, and names the copy to try
    // and the full message expected. An empty SQL text means that side is left as it is.
    const struct {
        const char* caso;
        const char* origem;   // run on the origin before the copy
        const char* noDestino;
        std::function<void(QSqlDatabase)> copia;
        const char* mensagem;
    } casos[] = {
        {"sem pedido", "", "", [](QSqlDatabase d) { CopiaOrcamentoPV(0, d); }, "Informe o PV para exportação!"},
        {"pedido sem orçamento", "", "", [](QSqlDatabase d) { CopiaOrcamentoPV(999, d); }, "Pedido não encontrado!"},
        {"cliente sem CPF/CNPJ", "Update Clientes Set CpfCli = ' ', CnpjCli = Null Where CodCli = 10", "",
         [](QSqlDatabase d) { CopiaOrcamentoPV(500, d); }, "Cadastro do cliente não possui CPF/CNPJ!"},
        {"cliente desconhecido", "Update Clientes Set CpfCli = '98765432100' Where CodCli = 10", "",
         [](QSqlDatabase d) { CopiaOrcamentoPV(500, d); }, "Cliente não cadastrado no banco destino!"},
        {"produto sem referência", "Update Produtos Set ReferenciaInterna = '' Where CodPro = 2", "",
         [](QSqlDatabase d) { CopiaOrcamentoPV(500, d); }, "Existem produtos desse PV sem referência interna!"},
        {"produto fora do destino", "", "Update Produtos Set ReferenciaInterna = 'OUTRA' Where CodPro = 72",
         [](QSqlDatabase d) { CopiaEntrada(5, "7001", d); }, "Existem produtos desse PV não cadastrados no banco destino!"},
        {"nota sem fornecedor", "", "", [](QSqlDatabase d) { CopiaEntrada(0, "7001", d); },
         "Informe o fornecedor e nota fiscal para exportação!"},
        {"nota inexistente", "", "", [](QSqlDatabase d) { CopiaEntrada(5, "1", d); }, "Nota fiscal não encontrada!"},
        {"fornecedor fora do destino", "", "Update Fornecedores Set CnpjFor = '99888777000100' Where CodFor = 8",
         [](QSqlDatabase d) { CopiaEntrada(5, "7001", d); }, "Fornecedor não cadastrado no banco destino!"},
        // Only what may travel: a sale still standing and not invoiced here, a closed invoice.
        {"pedido cancelado", "Update Pedidos Set Cancelado = 'S' Where CodPed = 500", "", [](QSqlDatabase d) { CopiaOrcamentoPV(500, d); },
         "O PV 500 está cancelado e não pode ser exportado!\rUma venda cancelada não segue para outro banco."},
        {"pedido com NF-e", "Update Pedidos Set CodNF = 9 Where CodPed = 500", "", [](QSqlDatabase d) { CopiaOrcamentoPV(500, d); },
         "O PV 500 já tem a nota fiscal eletrônica 9 e não pode ser exportado!\rUma venda faturada neste banco não segue para outro."},
        {"nota aberta", "Update NF Set Status = 'N' Where NumNF = '7001'", "", [](QSqlDatabase d) { CopiaEntrada(5, "7001", d); },
         "A nota fiscal 7001 ainda não foi fechada e não pode ser exportada!\rFeche a nota antes de exportá-la."},
        {"outra versão do banco", "", "Alter Table ItemNF Drop ValUnit", [](QSqlDatabase d) { CopiaEntrada(5, "7001", d); },
         "A tabela ITEMNF do banco destino não possui a coluna VALUNIT!\rOs bancos estão em versões diferentes; nada foi exportado."},
    };
    // The order of the table matters at its end: the last case drops a column that the loop does
    // not put back, so a case that copies an invoice and is added after it would meet that refusal
    // instead of its own.
    for (const auto& c : casos) {
        if (*c.origem) ExecutaSQL(c.origem);
        if (*c.noDestino) ExecutaSQL(c.noDestino, {}, destino);
        EXPECT_EQ(Recusa([&] { c.copia(destino); }), c.mensagem) << c.caso;
        // Still only quote 40: the refusal must come before anything is written, or what was
        // written must be undone.
        EXPECT_EQ(Destino(), "1/0/0/0") << c.caso;
        // From here on the values changed by the cases are put back after each one, so the next is
        // refused for its own reason and not for one left over.
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Update Pedidos Set Cancelado = 'N', CodNF = Null Where CodPed = 500");
        ExecutaSQL("Update NF Set Status = 'S'");
        ExecutaSQL("Update Produtos Set ReferenciaInterna = 'REF' || CodPro");
        ExecutaSQL("Update Produtos Set ReferenciaInterna = 'REF2' Where CodPro = 72", {}, destino);
        ExecutaSQL("Update Fornecedores Set CnpjFor = '11222333000181' Where CodFor = 8", {}, destino);
    }
}

TEST_F(CopiaMovimentoDb, DestinoEscolhidoDaLista) {
    // The origin itself is refused.
    const TParametrosConexao p = banco->Parametros();
    // Another alias name does not help: server and path are those of the origin. The separate
    // connection name keeps the fixture's open destination out of this.
    EXPECT_EQ(Recusa([&] { AbreDestinoMovBD({"LOJA", p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD}, zcnOrvalis(), "OutroDestino"); }),
              "Banco destino não pode ser o mesmo de origem!");
    // A wrong password (checked by a server only) is the system's message and opens nothing.
    if (orvteste::ModoServidor()) {
        // Changes a copy, so filial keeps the right password for the last check.
        TAliasBD errada = filial;
        errada.SenhaBD = "errada";
        const QString m = Recusa([&] { AbreDestinoMovBD(errada, zcnOrvalis(), "OutroDestino"); });
        EXPECT_NE(m, "-");
        // The message is shown to the user, so it may carry neither the password tried nor the
        // server's own English text.
        EXPECT_FALSE(m.contains("errada"));
        EXPECT_FALSE(m.contains("Your user name and password", Qt::CaseInsensitive)) << m.toStdString();
        // Frees the connection name, which the version check below uses again.
        FechaConexao("OutroDestino");
    }
    // Another schema version.
    ExecutaSQL("Update Config Set Versao = '1'", {}, destino);
    // The space after the 1 is part of the check: a version such as 10 would not match.
    EXPECT_TRUE(Recusa([&] { AbreDestinoMovBD(filial, zcnOrvalis(), "OutroDestino"); }).startsWith("O banco destino está na versão 1 "));
    FechaConexao("OutroDestino");
}

}  // namespace
