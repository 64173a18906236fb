#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "catalog/fiscal/CodigosFiscais.h"
#include "purchasing/invoices/ImportacaoXML.h"
#include "purchasing/invoices/NFeTeste.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/Recusa.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace orv;
using orvteste::Recusa;
using orvteste::TItemTeste;
using orvteste::TNFeTeste;

class ImportacaoXMLDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Config set CnpjEmp = '99888777000166'");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'AUTOPECAS FICTICIA', '11222333000181')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (2, 'OUTRO FORNECEDOR', '55666777000188')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (10, 5102, 'VENDA')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (11, 6403, 'VENDA ST')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (21, 1102, 'COMPRA')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (22, 2403, 'COMPRA ST')");
        ExecutaSQL("Insert into NatOperDePara (CodNatEnt, CodNatSai) values (21, 10)");
        ExecutaSQL("Insert into NatOperDePara (CodNatEnt, CodNatSai) values (22, 11)");
        for (const char* ncm : {"87083090", "11112222"})
            ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values (?, 'PECAS')", {ncm});
        p1 = NovoProduto("PF-100");
        p2 = NovoProduto("VL-200");
        ExecutaSQL("Update Produtos set QtdEmb = 4, CodFiscal = '11112222' Where CodPro = ?", {p2});
    }
    void TearDown() override {
        Instalacao::DefineValor("RedeAncora/Cnpj", QString());
        CatalogoDb::TearDown();
    }
    // Two lines: AB-1 (2 x 10,00 less 1,00, freight 0,50, IPI 1,50) and XY-77 (3 x 1.234,50, CSOSN 500).
    static TNFeTeste Arquivo() {
        TNFeTeste n;
        TItemTeste a{"AB-1", "PASTILHA"};
        a.vDesc = "1.00", a.vFrete = "0.50", a.vIPI = "1.50", a.pIPI = "7.50";
        a.ICMS = "<ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>19.00</vBC><pICMS>18.00</pICMS>"
                 "<vICMS>3.42</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>26.60</vBCST><pICMSST>18.00</pICMSST>"
                 "<vICMSST>1.37</vICMSST></ICMS10>";
        TItemTeste b{"XY-77", "VELA", "3.0000", "1234.50", "3703.50"};
        b.ICMS = "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500>";
        b.CFOP = "6403";
        n.Itens = {a, b};
        n.InfCpl = "Pedido 55";
        return n;
    }
    QList<TLinhaXML> Relacionadas(const TNFe& n) {
        QList<TLinhaXML> l = LinhasXML(n);
        RelacionaLinha(l[0], p1, "1", "0");
        RelacionaLinha(l[1], p2, "2", "1");
        return l;
    }
    QString Linha(const QString& sql, const QVariantList& v = {}) {
        QSqlQuery q = ExecutaSQL(sql, v);
        if (!q.next()) return "-";
        QStringList r;
        for (int k = 0; k < q.record().count(); ++k)
            r << (q.isNull(k)                                    ? QString("null")
                  : q.value(k).typeId() == QMetaType::Double ? QString::number(q.value(k).toDouble(), 'g', 10)
                                                               : q.value(k).toString());
        return r.join("|");
    }
    int p1 = 0, p2 = 0;
};

TEST_F(ImportacaoXMLDb, CabecalhoEItensComoODocumento) {
    const TNFe n = LeNFe(Arquivo().Xml());
    EXPECT_TRUE(DestinatarioConfere(n));
    GravaImportacaoXML(n, 1, "123", Relacionadas(n));
    EXPECT_EQ(Linha("Select Serie, DtEmissao, DtEntrada = Current_Date, TipoNF, Modelo, Desconto, BICMS, VICMS, BSubTribut, "
                    "VRetido, VIPI, VFrete, VSeguro, DespAce, ValorIsento, PIS, COFINS, TotalItens, TotalNota, FreteInc, "
                    "ChaveNFe, ObsFiscal, CodNat, Status, Tipo, CodCondPag, CodTrans, SubSerie From NF Where CodFor = 1 and NumNF = '123'"),
              "1|2026-12-01|true|0|1|1|3723.5|670.23|0|0|1.5|0.5|0|0|0|0|0|3723.5|3724.5|N|" + Arquivo().Chave() +
                  "|Pedido 55|22|N|1|null|null|null");
    EXPECT_EQ(Linha("Select NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerICMS, PerIPI, PerDesc, AltPreCusto, AltEstoque, CodNat, "
                    "Tributacao, Origem, BaseICMS, SubTrib, MVA, VlrICMS, VlrIPI, BaseSubTrib, VlrFrete, VlrOutrasDesp, "
                    "VlrDesc, VlrSeguro, TotalMerc, TotalItem From ItemNF Where NumItem = 1"),
              QString("1|%1|2|1|10|18|7.5|5|D|S|21|10|1|19|1.37|40|3.42|1.5|26.6|0.5|0|1|0|19|21").arg(p1));
    EXPECT_EQ(Linha("Select NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc, AltPreCusto, AltEstoque, CodNat, Tributacao, "
                    "Origem, MVA, TotalMerc, TotalItem From ItemNF Where NumItem = 2"),
              QString("2|%1|3|4|1234.5|0|M|N|22|60|0|null|3703.5|3703.5").arg(p2));
    // The supplier's codes are remembered; the empty classification taken, the filled one kept.
    EXPECT_EQ(Linha("Select List(CodPro || ':' || CodProFor || ':' || Coalesce(NumNF, 0)) From "
                    "(Select * From ProdutosFor Order by CodPro)"),
              QString("%1:AB-1:0,%2:XY-77:0").arg(p1).arg(p2));
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = ?", {p1}).toString(), "87083090");
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = ?", {p2}).toString(), "11112222");
    EXPECT_TRUE(ValorSQL("Select CNA From Produtos Where CodPro = ?", {p1}).isNull());
}

TEST_F(ImportacaoXMLDb, NCMNaoCadastradoNaoPreenche) {
    TNFeTeste f = Arquivo();
    f.Itens[0].NCM = "99999999";
    const TNFe n = LeNFe(f.Xml());
    GravaImportacaoXML(n, 1, "123", Relacionadas(n));
    EXPECT_TRUE(ValorSQL("Select CodFiscal From Produtos Where CodPro = ?", {p1}).isNull());
    EXPECT_EQ(Conta("Select Count(*) From ItemNF"), 2);
}

TEST_F(ImportacaoXMLDb, LinhasEspeciais) {
    const struct {
        const char* caso;
        TItemTeste item;
        const char* esperado;  // PerDesc|AltPreCusto|TotalMerc|QtdEmb
    } casos[] = {
        // Bonus: nothing charged, no discount to divide by, and the cost is left alone at closing.
        {"bonificação", TItemTeste{"B-1", "BRINDE", "5.0000", "0.00", "0.00"}, "0|N|0|1"},
        {"desconto em quatro casas", [] {
             TItemTeste i{"D-1", "FILTRO", "3.0000", "33.33", "99.99"};
             i.vDesc = "10.00";
             return i;
         }(), "10.001|D|89.99|1"},
        {"desconto total", [] {
             TItemTeste i{"D-2", "BRINDE COM PRECO", "1.0000", "15.00", "15.00"};
             i.vDesc = "15.00";
             return i;
         }(), "100|N|0|1"},
    };
    int k = 0;
    for (const auto& c : casos) {
        TNFeTeste f;
        f.nNF = QString::number(500 + ++k);
        f.Itens = {c.item};
        const TNFe n = LeNFe(f.Xml());
        QList<TLinhaXML> l = LinhasXML(n);
        RelacionaLinha(l[0], p1, "1", "0");
        GravaImportacaoXML(n, 1, f.nNF, l);
        EXPECT_EQ(Linha("Select PerDesc, AltPreCusto, TotalMerc, QtdEmb From ItemNF Where NumNF = ?", {f.nNF}), c.esperado)
            << c.caso;
    }
}

TEST_F(ImportacaoXMLDb, RedeGravaCNAeCodigoLongoSoAvisa) {
    Instalacao::DefineValor("RedeAncora/Cnpj", "11.222.333/0001-81");
    EXPECT_TRUE(FornecedorRede(1));
    EXPECT_FALSE(FornecedorRede(2));
    TNFeTeste f = Arquivo();
    const QString longo = QString("C").repeated(61);
    f.Itens[1].cProd = longo;
    const TNFe n = LeNFe(f.Xml());
    QStringList avisos;
    GravaImportacaoXML(n, 1, "123", Relacionadas(n), zcnOrvalis(), &avisos);
    EXPECT_EQ(ValorSQL("Select CNA From Produtos Where CodPro = ?", {p1}).toString(), "AB-1");
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains("item 2"));
    EXPECT_EQ(Conta("Select Count(*) From ProdutosFor"), 1);
    EXPECT_EQ(Conta("Select Count(*) From ItemNF"), 2);
}

TEST_F(ImportacaoXMLDb, FalhaNoMeioNaoDeixaNada) {
    const TNFe n = LeNFe(Arquivo().Xml());
    QList<TLinhaXML> l = Relacionadas(n);
    SalvaRelacionados(1, "123", l);
    ExecutaSQL("Create exception TESTE_FALHA 'Falha de teste'");
    const char* gatilhos[] = {
        "ItemNF active before insert as begin if (new.NumItem = 2) then exception TESTE_FALHA; end",
        "Produtos active before update as begin if (new.CodFiscal is distinct from old.CodFiscal) then exception TESTE_FALHA; end",
        "ProdutosFor active before update as begin if (new.NumNF is null) then exception TESTE_FALHA; end",
    };
    for (const char* g : gatilhos) {
        ExecutaSQL(QString("Create trigger TESTE_FALHA for %1").arg(g));
        EXPECT_EQ(Recusa([&] { GravaImportacaoXML(n, 1, "123", l); }), "Falha de teste") << g;
        EXPECT_EQ(Conta("Select Count(*) From NF"), 0) << g;
        EXPECT_EQ(Conta("Select Count(*) From ItemNF"), 0) << g;
        EXPECT_EQ(Conta("Select Count(*) From ProdutosFor Where NumNF = 123"), 2) << g;
        EXPECT_TRUE(ValorSQL("Select CodFiscal From Produtos Where CodPro = ?", {p1}).isNull()) << g;
        ExecutaSQL("Drop trigger TESTE_FALHA");
    }
}

TEST_F(ImportacaoXMLDb, RelacoesSalvasSoDoFornecedor) {
    const TNFe n = LeNFe(Arquivo().Xml());
    // Another supplier saved relations for its own invoice 123 under the same codes.
    const int p3 = NovoProduto("ZZ-3");
    QList<TLinhaXML> outro = LinhasXML(n);
    RelacionaLinha(outro[0], p3, "1", "0");
    SalvaRelacionados(2, "123", outro);
    QList<TLinhaXML> l = LinhasXML(n);
    EXPECT_EQ(AplicaRelacoesSalvas(1, "123", l, "1", "0"), 0);
    EXPECT_FALSE(l[0].OK);
    // This supplier's saved relation: applied with the related product's own package quantity.
    QList<TLinhaXML> meu = LinhasXML(n);
    RelacionaLinha(meu[1], p2, "1", "0");
    SalvaRelacionados(1, "123", meu);
    l = LinhasXML(n);
    EXPECT_EQ(AplicaRelacoesSalvas(1, "123", l, "2", "1"), 1);
    EXPECT_TRUE(l[1].OK);
    EXPECT_EQ(l[1].CodPro, p2);
    EXPECT_DOUBLE_EQ(l[1].QtdEmb, 4);
    EXPECT_EQ(l[1].AltPrecoCusto, "2");
    RelacionaLinha(l[0], p1, "1", "0");
    GravaImportacaoXML(n, 1, "123", l);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosFor Where CodFor = 1 and NumNF is not null"), 0);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosFor Where CodFor = 2 and NumNF = 123"), 1);
}

TEST_F(ImportacaoXMLDb, CandidatosEExclusaoDaRelacao) {
    const int p3 = NovoProduto("AB-1");  // reference equal to the document's code
    const int p4 = NovoProduto("QQ-4");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (?, 'AB-1', 1)", {p4});
    const int inativo = NovoProduto("AB-1", 0, 2);
    ExecutaSQL("Update Produtos set Inativo = 'S' Where CodPro = ?", {inativo});
    TCandidatosXML c = BuscaProdutosRelacionados(1, "AB-1", 0);
    EXPECT_FALSE(c.Salvos);
    ASSERT_EQ(c.Produtos.size(), 2);
    EXPECT_EQ(c.Produtos[0].CodPro, p3);
    EXPECT_EQ(c.Produtos[1].CodPro, p4);
    ExecutaSQL("Insert into ProdutosFor (CodPro, CodFor, CodProFor) values (?, 1, 'AB-1')", {inativo});
    c = BuscaProdutosRelacionados(1, "AB-1", 0);
    EXPECT_TRUE(c.Salvos);
    ASSERT_EQ(c.Produtos.size(), 1);
    EXPECT_TRUE(c.Produtos[0].Inativo);
    TLinhaXML l;
    EXPECT_EQ(Recusa([&] { RelacionaLinha(l, inativo, "1", "0"); }),
              "Produto inativo! O mesmo deve ser reativado para realizar entrada!");
    EXPECT_FALSE(l.OK);
    ExcluiRelacaoFornecedor(1, "AB-1");
    EXPECT_FALSE(BuscaProdutosRelacionados(1, "AB-1", 0).Salvos);
}

TEST_F(ImportacaoXMLDb, SalvarRelacionadosRecusaSemGravar) {
    QList<TLinhaXML> l(2);
    l[0].CodProNFe = "A1", l[0].CodPro = p1;
    l[1].CodProNFe = QString("X").repeated(61), l[1].CodPro = p2;
    EXPECT_TRUE(Recusa([&] { SalvaRelacionados(1, "12A", l); }).contains("não é um número inteiro"));
    EXPECT_TRUE(Recusa([&] { SalvaRelacionados(1, "123", l); }).startsWith("Linha 2:"));
    EXPECT_EQ(Conta("Select Count(*) From ProdutosFor"), 0);
    EXPECT_EQ(Recusa([&] { SalvaRelacionados(1, "123", QList<TLinhaXML>(1)); }), "Não foi relacionado nenhum produto!");
    // A product related to two codes keeps the later one.
    l[1].CodProNFe = "A2", l[1].CodPro = p1;
    SalvaRelacionados(1, "123", l);
    EXPECT_EQ(Linha("Select CodProFor, NumNF From ProdutosFor"), "A2|123");
}

TEST_F(ImportacaoXMLDb, FornecedorPeloCNPJ) {
    EXPECT_EQ(FornecedorPorCNPJ("00000000000000").size(), 0);
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor, Inativo) values (3, 'ANTIGO', '11222333000181', 'S')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor, Inativo) values (4, 'SO INATIVO', '44444444000144', 'S')");
    auto f = FornecedorPorCNPJ("11222333000181");
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].CodFor, 1);
    EXPECT_EQ(Recusa([] { FornecedorPorCNPJ("44444444000144"); }), "Fornecedor inativo!");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (5, 'FILIAL', '11222333000181')");
    EXPECT_EQ(FornecedorPorCNPJ("11222333000181").size(), 2);
}

TEST_F(ImportacaoXMLDb, CFOPsDoDocumento) {
    // Two entry codes for one supplier CFOP: always the lowest.
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (20, 1403, 'COMPRA 2')");
    ExecutaSQL("Insert into NatOperDePara (CodNatEnt, CodNatSai) values (20, 10)");
    EXPECT_EQ(CFOPEntrada(5102), 20);
    TNFeTeste f = Arquivo();
    f.Itens[0].CFOP = "5152";  // unmapped first line (a transfer: no usual conversion)
    TCFOPsXML c = VerificaCFOPsXML(LeNFe(f.Xml()));
    EXPECT_EQ(c.ItensSemRelacao, QList<int>{1});
    EXPECT_TRUE(c.AlgumMapeado());
    EXPECT_EQ(c.CodNatCabecalho, 22);
    // The unmapped line is written without a code rather than with 0.
    const TNFe n = LeNFe(f.Xml());
    GravaImportacaoXML(n, 1, "123", Relacionadas(n));
    EXPECT_TRUE(ValorSQL("Select CodNat From ItemNF Where NumItem = 1").isNull());
    f.Itens[1].CFOP = "5152";
    c = VerificaCFOPsXML(LeNFe(f.Xml()));
    EXPECT_FALSE(c.AlgumMapeado());
}

TEST_F(ImportacaoXMLDb, NumeroComZeroEDuasEstacoes) {
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (1, '123', 'N', 0)");
    const TNFe n = LeNFe(Arquivo().Xml());
    const TNotasExistentes e = VerificaNotaExistente(1, n.nNF);
    ASSERT_EQ(e.NumeroComZero, "0123");
    // Both workstations saw "0123" free; the first writes it, the second is told that the document is
    // already there, in which invoice, and writes nothing.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const QList<TLinhaXML> l = Relacionadas(n);
    GravaImportacaoXML(n, 1, e.NumeroComZero, l);
    EXPECT_EQ(Recusa([&] { GravaImportacaoXML(n, 1, e.NumeroComZero, l, outra); }), *ChaveNFeCadastrada(n.Chave));
    EXPECT_TRUE(ChaveNFeCadastrada(n.Chave)->contains("nota 0123 do fornecedor 1 - AUTOPECAS FICTICIA"));
    // Another document under the number just taken: the number's own refusal.
    TNFeTeste outroDoc = Arquivo();
    outroDoc.nNF = "124";
    const TNFe n2 = LeNFe(outroDoc.Xml());
    EXPECT_EQ(Recusa([&] { GravaImportacaoXML(n2, 1, e.NumeroComZero, Relacionadas(n2), outra); }), kMsgNotaXMLExiste);
    EXPECT_EQ(Conta("Select Count(*) From NF"), 2);
    EXPECT_EQ(Conta("Select Count(*) From ItemNF Where NumNF = '0123'"), 2);
    EXPECT_FALSE(TransacaoAberta(outra));
}

TEST_F(ImportacaoXMLDb, FornecedorOuCFOPExcluidosNoMeioTempo) {
    const TNFe n = LeNFe(Arquivo().Xml());
    const QList<TLinhaXML> l = Relacionadas(n);
    ExecutaSQL("Delete From NatOperDePara Where CodNatEnt = 22");
    ExecutaSQL("Delete From NatOper Where CodNat = 22");
    ExecutaSQL("Delete From Fornecedores Where CodFor = 1");
    const QString m = Recusa([&] { GravaImportacaoXML(n, 1, "123", l); });
    EXPECT_FALSE(m.isEmpty());
    EXPECT_FALSE(m.contains("FOREIGN", Qt::CaseInsensitive));
    EXPECT_EQ(Conta("Select Count(*) From NF"), 0);
    EXPECT_EQ(Conta("Select Count(*) From ItemNF"), 0);
}

TEST_F(ImportacaoXMLDb, ParcelasEObservacao) {
    TNFeTeste f = Arquivo();
    f.Dups = {{"2026-12-31", "1000.00"}, {"2027-01-30", "1000.00"}, {"2027-03-01", "1724.50"}};
    f.InfCpl = QString("A").repeated(2100);
    TNFe n = LeNFe(f.Xml());
    const auto p = ParcelasDoXML(n);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].numDias, 30);
    EXPECT_EQ(p[1].numDias, 60);
    EXPECT_EQ(p[2].numDias, 90);
    EXPECT_DOUBLE_EQ(p[2].vlrParcela, 1724.5);
    EXPECT_EQ(ParcelasDoXML(LeNFe(Arquivo().Xml())).size(), 0);
    n.InfCpl = QString("B").repeated(1999) + QChar(0x07) + "C";
    GravaImportacaoXML(n, 1, "123", Relacionadas(n));
    const QString obs = ValorSQL("Select ObsFiscal From NF").toString();
    EXPECT_EQ(obs.size(), 2000);
    EXPECT_TRUE(obs.endsWith("B "));
}

TEST_F(ImportacaoXMLDb, ChaveDeNotaFechada) {
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (1, '0123', 'S', 0)");
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (1, '124', 'N', 0)");
    TNFe n = LeNFe(Arquivo().Xml());
    EXPECT_TRUE(GravaChaveNotaFechada(n, 2, "0123")->contains("não é o fornecedor"));
    EXPECT_TRUE(GravaChaveNotaFechada(n, 1, "124")->contains("não da nota 124"));
    EXPECT_TRUE(ValorSQL("Select ChaveNFe From NF Where NumNF = '0123'").isNull());
    EXPECT_EQ(GravaChaveNotaFechada(n, 1, "0123"), std::nullopt);
    EXPECT_EQ(ValorSQL("Select ChaveNFe From NF Where NumNF = '0123'").toString(), Arquivo().Chave());
    ExecutaSQL("Update NF set Status = 'R' Where NumNF = '0123'");  // reopened meanwhile
    EXPECT_EQ(GravaChaveNotaFechada(n, 1, "0123"), kMsgNotaMudou);
}

// Firms registered with letters in their CNPJ. The supplier is the one registered under the CNPJ
// exactly: another firm whose CNPJ has the same digits and other letters is not it, nor is the
// digits-only text such a CNPJ used to be reduced to. The recipient is the shop only under the
// shop's own CNPJ, letters and all. The file's key keeps its letters through the import.
TEST_F(ImportacaoXMLDb, CNPJComLetras) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (6, 'LETRAS LTDA', '12ABC345000188')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (7, 'OUTRAS LETRAS', '12ABN345000188')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (8, 'SO OS DIGITOS', '12345000188')");
    const struct {
        const char* cnpj;
        QList<int> codigos;
    } fornecedores[] = {
        {"12ABC345000188", {6}}, {"12.ABC.345/0001-88", {6}}, {"12abn345000188", {7}},
        {"12345000188", {8}},    {"12ABY345000188", {}},      {"11222333000181", {1}},
    };
    for (const auto& c : fornecedores) {
        QList<int> achados;
        for (const TFornecedorXML& f : FornecedorPorCNPJ(c.cnpj)) achados << f.CodFor;
        EXPECT_EQ(achados, c.codigos) << c.cnpj;
    }

    ExecutaSQL("Update Config set CnpjEmp = '12ABC34501DE35'");
    const struct {
        const char* dest;
        bool loja;
    } destinatarios[] = {
        {"12ABC34501DE35", true},  {"12abc34501de35", true},   {"12ABN34501DE35", false},  // same digits, other letters
        {"123450135", false},      {"99888777000166", false},
    };
    for (const auto& c : destinatarios) {
        TNFeTeste a = Arquivo();
        a.Dest = c.dest;
        EXPECT_EQ(DestinatarioConfere(LeNFe(a.Xml())), c.loja) << c.dest;
    }

    TNFeTeste a = Arquivo();
    a.Emit = "12ABC345000188";
    a.Dest = "12ABC34501DE35";
    const TNFe n = LeNFe(a.Xml());
    EXPECT_EQ(n.EmitCNPJ, "12ABC345000188");
    EXPECT_EQ(n.Chave.mid(6, 14), "12ABC345000188");
    EXPECT_TRUE(DestinatarioConfere(n));
    GravaImportacaoXML(n, 6, "123", Relacionadas(n));
    EXPECT_EQ(ValorSQL("Select ChaveNFe From NF Where CodFor = 6 and NumNF = '123'").toString(), a.Chave());
    // The key of a closed invoice goes only to the supplier the file names, by its letters too.
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (7, '123', 'S', 0)");
    EXPECT_TRUE(GravaChaveNotaFechada(n, 7, "123")->contains("não é o fornecedor"));
}

// One NF-e, one invoice: its key on any invoice (imported, typed, of another supplier) refuses the
// same document again, naming the invoice that holds it, and nothing is written; an invoice keeps its
// own key when changed; a closed invoice cannot take a key another one holds.
TEST_F(ImportacaoXMLDb, ChaveJaCadastradaRecusadaComANotaQueATem) {
    const TNFe n = LeNFe(Arquivo().Xml());
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, Status, Tipo) values (1, '0123', '2026-12-01', "
               "'2026-12-03', 'S', 0)");
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (1, '00123', 'S', 0)");
    auto conteudo = [&] {
        return Linha("Select List(CodFor || ':' || NumNF || ':' || Coalesce(ChaveNFe, '-') || ':' || Status) From "
                     "(Select * From NF Order by CodFor, NumNF)") + "/" + Linha("Select Count(*) From ItemNF") + "/" +
               Linha("Select Count(*) From ProdutosFor");
    };
    EXPECT_EQ(GravaChaveNotaFechada(n, 1, "0123"), std::nullopt);
    const QString antes = conteudo();
    const QString dono = QString("A NF-e de chave %1 já foi cadastrada na nota 0123 do fornecedor 1 - AUTOPECAS FICTICIA "
                                 "(emissão 01/12/2026, entrada 03/12/2026).")
                             .arg(n.Chave);
    EXPECT_EQ(ChaveNFeCadastrada(n.Chave), dono);
    EXPECT_EQ(ChaveNFeCadastrada(n.Chave, 1, "0123"), std::nullopt);  // its own key
    EXPECT_EQ(ChaveNFeCadastrada(""), std::nullopt);

    const struct {
        const char* caso;
        std::function<void()> grava;
    } casos[] = {
        {"importada de novo", [&] { GravaImportacaoXML(n, 1, "123", Relacionadas(n)); }},
        {"importada para outro fornecedor", [&] { GravaImportacaoXML(n, 2, "123", Relacionadas(n)); }},
        {"digitada", [&] { InsereNota(1, "9", {{"CHAVENFE", n.Chave}}); }},
        {"digitada com espaços", [&] { InsereNota(2, "9", {{"CHAVENFE", " " + n.Chave + " "}}); }},
        {"posta numa nota aberta", [&] {
             ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (2, '77', 'N', 0)");
             AlteraNotaAberta(2, "77", {{"CHAVENFE", n.Chave}});
         }},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Recusa(c.grava), dono) << c.caso;
        ExecutaSQL("Delete From NF Where CodFor = 2 and NumNF = '77'");
        EXPECT_EQ(conteudo(), antes) << c.caso;
    }
    EXPECT_EQ(GravaChaveNotaFechada(n, 1, "00123").value_or(""), dono);   // the same document's number, typed twice
    EXPECT_EQ(conteudo(), antes);

    // The invoice that holds it is changed with its own key; an empty key is no key.
    ExecutaSQL("Update NF set Status = 'N' Where NumNF = '0123'");
    AlteraNotaAberta(1, "0123", {{"CHAVENFE", n.Chave}, {"SERIE", "1"}});
    InsereNota(2, "10", {{"CHAVENFE", QVariant(QMetaType(QMetaType::QString))}});
    InsereNota(2, "11", {{"CHAVENFE", QVariant(QMetaType(QMetaType::QString))}});
    EXPECT_EQ(Conta("Select Count(*) From NF Where ChaveNFe is null"), 3);

    // Past the program's check (another tool writing straight into the table): the unique key refuses it.
    EXPECT_FALSE(Recusa([] { ExecutaSQL("Update NF set ChaveNFe = (Select ChaveNFe From NF Where NumNF = '0123') "
                                        "Where NumNF = '00123'"); }).isEmpty());
    EXPECT_EQ(Conta("Select Count(*) From NF Where ChaveNFe is not null"), 1);
}
