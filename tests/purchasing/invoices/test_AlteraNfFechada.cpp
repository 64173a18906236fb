/*
 * Tests the change of a closed purchase invoice, the import of a purchase order, the cost update
 * of sales orders and the two prints, against a test database. SetUp seeds the catalogue rows, and
 * Nota() builds the closed invoice for the tests that need one. Changes of the closed invoice are
 * checked through Rastro(), which puts the affected tables into one text, so a refusal has to
 * leave that text as it was. Prints go through Documento(), which fixes the clock and returns
 * plain text to compare with stored files.
 */
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "purchasing/invoices/AlteraNfFechada.h"
#include "purchasing/invoices/ImpressaoNota.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/PedidoNaNota.h"
#include "purchasing/invoices/Recusa.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"

#include <functional>

using namespace orv;
using orvteste::Recusa;

// A closed invoice 123 of supplier 1: two items, a referenced invoice, a summary numbered 2, 3, 5,
// 8, 9 and a payable of 1.050,00 in three instalments of the condition 30/60/90.
class NfFechadaDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        // A skip raised in the base SetUp returns from there only, so the inserts below have to be
        // held back here.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'DISTRIBUIDORA PAULISTA', '11222333000181')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (2, 'AUTO PECAS SUL')");
        // Three conditions for the tests: 3 with instalments at 30, 60 and 90 days, 5 with a
        // single one at 10 days, and 4 with none, which the checks refuse.
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (3, '30/60/90', 'N')");
        for (int k = 1; k <= 3; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (5, 'A VISTA', 'N')");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (5, 1, 10)");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (4, 'SEM PARCELAS', 'N')");
        ExecutaSQL("Insert into Transportadoras (CodTrans, NomeTrans) values (7, 'RAPIDO SUL')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (1, 1102, 'COMPRA')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (2, 2102, 'COMPRA FORA')");
        p1 = NovoProduto("VL-1", 5);
        p2 = NovoProduto("VL-2", 0);
    }
    // Can be called again in one test: it clears what an earlier call or change left and inserts
    // the invoice anew. Items, references and instalments are not deleted by name; the scenarios
    // that re-key the invoice and call this again count on them going with their parent rows.
    // Clearing Auditoria lets a scenario expect exactly one audit line.
    void Nota() {
        for (const char* t : {"CtPagar", "ResumoEntrada", "NF", "Auditoria"}) ExecutaSQL(QString("Delete from %1").arg(t));
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, CodNat, TotalItens, TotalNota,"
                   " Status, Tipo, ObsFiscal) values (1, '123', '1', '2026-12-01', '2026-12-03', 3, 1, 1050, 1050, 'S', 0, 'OBS')");
        for (int k = 1; k <= 2; ++k)
            ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, CodNat) values (1, '123', ?, ?, ?, 1, 105, 1)",
                       {k, k == 1 ? p1 : p2, k * 5});
        ExecutaSQL("Insert into NfEntRef (CodFor, NumNF, NumNFRef) values (1, '123', 900)");
        // QtdEnt repeats the item number, so it still tells the rows apart after a renumbering:
        // 1/123/5:5 becomes 2/123/3:5 when the supplier changes. The gaps in 2, 3, 5, 8, 9 make
        // the renumbering visible.
        int n = 0;
        for (int item : {2, 3, 5, 8, 9})
            ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, '123', ?, ?, ?, 10)",
                       {item, (n++ % 2) ? p2 : p1, item});
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat, Observacao) values (1, '123', '2026-12-01', 1050, 'BOLETO')");
        // Acrescimo is 1, 2 and 3 as a mark: an instalment that was only re-keyed keeps it, and
        // one built anew shows 0.00. Due dates are 30, 60 and 90 days after 2026-12-01, that is
        // 2026-12-31, 2027-01-30 and 2027-03-01.
        for (int k = 1; k <= 3; ++k)
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, DataVenc, ValPrest, ValPagto, Acrescimo)"
                       " values (1, '123', ?, ?, ?, 350, 0, ?)",
                       {k, QString("123/%1").arg(QChar('A' + k - 1)), QDate(2026, 12, 1).addDays(30 * k), k});
    }
    // The same invoice as Nota() writes, in the form of the window's text fields. CodTrans stays
    // empty because the row has no carrier.
    static TCamposNfFechada Antigo() {
        TCamposNfFechada c;
        c.CodFor = "1", c.NomeFor = "DISTRIBUIDORA PAULISTA", c.NumNF = "123", c.Serie = "1";
        c.DtEmissao = "01/12/2026", c.DtEntrada = "03/12/2026", c.CodCondPag = "3", c.DesCondPag = "30/60/90";
        c.CodFiscal = "1102", c.DesNat = "COMPRA", c.CodNat = "1";
        return c;
    }
    // Every table the change touches, one text each.
    static QString Rastro() {
        // One line per query, in the order of Caso::esperado. Coalesce turns a null into '-',
        // since a null in a concatenation would make the whole row null and List would drop it. An
        // empty table gives an empty line.
        QStringList r;
        for (const char* sql : {
                 "Select List(CodFor || '/' || NumNF || ' ' || Coalesce(Serie, '-') || ' ' || DtEmissao || ' ' || DtEntrada"
                 " || ' c' || Coalesce(CodCondPag, '-') || ' t' || Coalesce(CodTrans, '-') || ' n' || CodNat || ' ' || Status"
                 " || ' ' || ObsFiscal, '; ') from (Select * from NF Order by CodFor, NumNF)",
                 "Select List(CodFor || '/' || NumNF || '/' || NumItem, ' ') from (Select * from ItemNF Order by CodFor, NumNF, NumItem)",
                 "Select List(CodFor || '/' || NumNF || '>' || NumNFRef) from NfEntRef",
                 "Select List(CodFor || '/' || NumNF || '/' || NumItem || ':' || Cast(QtdEnt as Integer), ' ') from"
                 " (Select * from ResumoEntrada Order by CodFor, NumNF, NumItem)",
                 "Select List(CodFor || '/' || Documento || ' ' || DataEmi || ' ' || Cast(ValFat as Numeric(15,2)) || ' ' || Coalesce(Observacao, '-'), '; ')"
                 " from (Select * from CtPagar Order by CodFor, Documento)",
                 "Select List(CodFor || '/' || Documento || '/' || NPrest || ' ' || Duplicata || ' ' || DataVenc || ' ' || Cast(ValPrest as Numeric(15,2))"
                 " || ' ' || Cast(Coalesce(ValPagto, 0) as Numeric(15,2)) || ' ' || Cast(Coalesce(Acrescimo, 0) as Numeric(15,2)), '; ') from"
                 " (Select * from CtItPag Order by CodFor, Documento, NPrest)",
                 "Select Count(*) from Auditoria Where Modulo = 'ALTERACAO DE NF FECHADA'"})
            r << ValorSQL(sql).toString();
        return r.join("\n");
    }
    int p1 = 0, p2 = 0;
};

TEST_F(NfFechadaDb, CenariosDaAlteracao) {
    // The state Nota() leaves, one text per table; a scenario that does not touch a table expects
    // this text again.
    const QString nf0 = "1/123 1 2026-12-01 2026-12-03 c3 t- n1 S OBS";
    const QString itens0 = "1/123/1 1/123/2", ref0 = "1/123>900";
    const QString res0 = "1/123/2:2 1/123/3:3 1/123/5:5 1/123/8:8 1/123/9:9";
    const QString cp0 = "1/123 2026-12-01 1050.00 BOLETO";
    const QString par0 = "1/123/1 123/A 2026-12-31 350.00 0.00 1.00; 1/123/2 123/B 2027-01-30 350.00 0.00 2.00; 1/123/3 123/C 2027-03-01 350.00 0.00 3.00";
    // A scenario runs prepara on the database, then muda on the new fields. An empty erro means
    // the change has to go through and give esperado; otherwise the message has to match and the
    // tables stay as prepara left them, so esperado is empty.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::function<void(TCamposNfFechada&)> muda;
        QVector<TParcelaPersonalizada> personalizado;
        bool cria;
        QString erro;
        QStringList esperado;  // NF, ITEMNF, NFENTREF, RESUMOENTRADA, CTPAGAR, CTITPAG, audit lines
    };
    // The last amount of an instalment shows whether it was kept or rebuilt. A new supplier or
    // number keeps the rows; a new number also renames the duplicata to 4567/A and so on. A new
    // issue date or condition builds them again: 2026-12-11 plus 30 days is 2027-01-10, and
    // condition 5 gives one instalment of 1050.00 at 10 days, named 4567 without a letter.
    // Personalised instalments set the payable to their sum, 400 + 650.50 = 1050.50. A payable
    // created from nothing uses TotalNota, 1234.56 / 3 = 411.52.
    const Caso casos[] = {
        {"nada mudou", {}, [](auto&) {}, {}, false, "", {nf0, itens0, ref0, res0, cp0, par0, "1"}},
        {"só cabeçalho", {}, [](auto& n) { n.Serie = "001", n.DtEntrada = "04/12/2026", n.CodTrans = "7", n.CodNat = "2"; },
         {}, false, "",
         {"1/123 001 2026-12-01 2026-12-04 c3 t7 n2 S OBS", itens0, ref0, res0, cp0, par0, "1"}},
        {"emissão mudou", {}, [](auto& n) { n.DtEmissao = "11/12/2026"; }, {}, false, "",
         {"1/123 1 2026-12-11 2026-12-03 c3 t- n1 S OBS", itens0, ref0, res0, "1/123 2026-12-11 1050.00 BOLETO",
          "1/123/1 123/A 2027-01-10 350.00 0.00 0.00; 1/123/2 123/B 2027-02-09 350.00 0.00 0.00; 1/123/3 123/C 2027-03-11 350.00 0.00 0.00", "1"}},
        {"fornecedor mudou", {}, [](auto& n) { n.CodFor = "2"; }, {}, false, "",
         {"2/123 1 2026-12-01 2026-12-03 c3 t- n1 S OBS", "2/123/1 2/123/2", "2/123>900",
          "2/123/1:2 2/123/2:3 2/123/3:5 2/123/4:8 2/123/5:9", "2/123 2026-12-01 1050.00 BOLETO",
          "2/123/1 123/A 2026-12-31 350.00 0.00 1.00; 2/123/2 123/B 2027-01-30 350.00 0.00 2.00; 2/123/3 123/C 2027-03-01 350.00 0.00 3.00", "1"}},
        {"número mudou", {}, [](auto& n) { n.NumNF = "4567"; }, {}, false, "",
         {"1/4567 1 2026-12-01 2026-12-03 c3 t- n1 S OBS", "1/4567/1 1/4567/2", "1/4567>900",
          "1/4567/1:2 1/4567/2:3 1/4567/3:5 1/4567/4:8 1/4567/5:9", "1/4567 2026-12-01 1050.00 BOLETO",
          "1/4567/1 4567/A 2026-12-31 350.00 0.00 1.00; 1/4567/2 4567/B 2027-01-30 350.00 0.00 2.00; 1/4567/3 4567/C 2027-03-01 350.00 0.00 3.00", "1"}},
        {"número e condição mudaram", {}, [](auto& n) { n.NumNF = "4567", n.CodCondPag = "5"; }, {}, false, "",
         {"1/4567 1 2026-12-01 2026-12-03 c5 t- n1 S OBS", "1/4567/1 1/4567/2", "1/4567>900",
          "1/4567/1:2 1/4567/2:3 1/4567/3:5 1/4567/4:8 1/4567/5:9", "1/4567 2026-12-01 1050.00 BOLETO",
          "1/4567/1 4567 2026-12-11 1050.00 0.00 0.00", "1"}},
        {"parcela paga: só a natureza", [] { ExecutaSQL("Update CtItPag set ValPagto = 100 Where NPrest = 2"); },
         [](auto& n) { n.CodNat = "2"; }, {}, false, "",
         {"1/123 1 2026-12-01 2026-12-03 c3 t- n2 S OBS", itens0, ref0, res0, cp0,
          "1/123/1 123/A 2026-12-31 350.00 0.00 1.00; 1/123/2 123/B 2027-01-30 350.00 100.00 2.00; 1/123/3 123/C 2027-03-01 350.00 0.00 3.00", "1"}},
        {"parcela paga recusa o resto", [] { ExecutaSQL("Update CtItPag set DataPagto = '2026-12-20' Where NPrest = 3"); },
         [](auto& n) { n.NumNF = "4567"; }, {}, false, kMsgContaPaga, {}},
        {"personalizado", {}, [](auto& n) { n.CodCondPag = "", n.DesCondPag = ""; },
         {{1, QDate(2026, 12, 11), 10, 400}, {2, QDate(2027, 1, 10), 40, 650.5}}, false, "",
         {"1/123 1 2026-12-01 2026-12-03 c- t- n1 S OBS", itens0, ref0, res0, "1/123 2026-12-01 1050.50 BOLETO",
          "1/123/1 123/A 2026-12-11 400.00 0.00 0.00; 1/123/2 123/B 2027-01-10 650.50 0.00 0.00", "1"}},
        {"agrupada na terceira parcela", [] { ExecutaSQL("Update CtItPag set DocGrupo = 'G77' Where NPrest = 3"); },
         [](auto& n) { n.NumNF = "4567"; }, {}, false,
         "Não é possível alterar notas já agrupadas!\r\nA nota pertence ao agrupamento G77!", {}},
        {"sem contas a pagar, sim", [] { ExecutaSQL("Delete from CtPagar"); }, [](auto& n) { n.NumNF = "9"; }, {}, true, "",
         {"1/9 1 2026-12-01 2026-12-03 c3 t- n1 S OBS", "1/9/1 1/9/2", "1/9>900", "1/9/1:2 1/9/2:3 1/9/3:5 1/9/4:8 1/9/5:9",
          "1/9 2026-12-01 1234.56 -", "1/9/1 9/A 2026-12-31 411.52 0.00 0.00; 1/9/2 9/B 2027-01-30 411.52 0.00 0.00; 1/9/3 9/C 2027-03-01 411.52 0.00 0.00",
          "1"}},
        {"sem contas a pagar, não", [] { ExecutaSQL("Delete from CtPagar"); }, [](auto& n) { n.DtEmissao = "02/12/2026"; }, {},
         false, "", {"1/123 1 2026-12-02 2026-12-03 c3 t- n1 S OBS", itens0, ref0, res0, "", "", "1"}},
        {"reaberta noutro computador", [] { ExecutaSQL("Update NF set Status = 'R'"); }, [](auto& n) { n.NumNF = "4567"; }, {},
         false, kMsgNfFechadaAlteradaOutro, {}},
        {"condição de 26 parcelas", [] {
             // One instalment over the limit of 25. The condition is inserted here, before the
             // snapshot, and the loop deletes it before the next scenario.
             ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (6, '26 VEZES', 'N')");
             for (int k = 1; k <= 26; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (6, ?, ?)", {k, 10 * k});
         }, [](auto& n) { n.NumNF = "4567", n.CodCondPag = "6"; }, {}, false,
         "A condição de pagamento tem mais de 25 parcelas; o contas a pagar aceita no máximo 25.", {}},
        {"número já existe", [] {
             // Supplier 2 already has an invoice 123, so moving this one to supplier 2 would give
             // two invoices the same key.
             ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (2, '123', 'N', 0)");
         }, [](auto& n) { n.CodFor = "2"; }, {}, false, "Nota fiscal já cadastrada!", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutaSQL("Delete from ParCondPag Where CodCondPag = 6");
        ExecutaSQL("Delete from CondPag Where CodCondPag = 6");
        Nota();
        if (c.prepara) c.prepara();
        // Taken after prepara, so a refusal is compared with the prepared state and not with the
        // plain invoice.
        const QString antes = Rastro();
        TAlteracaoNfFechada a;
        a.Antigo = Antigo();
        // Starts as a copy of Antigo, so a scenario differs only in what muda sets; with no
        // difference at all the change still writes its audit line.
        a.Novo = Antigo();
        c.muda(a.Novo);
        a.Personalizado = c.personalizado;
        // Differs from the 1050 stored in the invoice, so the instalments show which total was
        // used: 350.00 comes from the stored one, 411.52 from this one.
        a.TotalNota = 1234.56;
        a.CriaContasPagar = c.cria;
        a.Usuario = "ANA";
        // Recusa gives an empty text when nothing is thrown, so this one comparison serves success
        // and refusal.
        EXPECT_EQ(Recusa([&] { AlteraNotaFechadaCompleta(a); }), c.erro);
        // Checked after success and after refusal: a transaction left open would run on into the
        // next scenario.
        EXPECT_FALSE(TransacaoAberta());
        if (c.erro.isEmpty())
            EXPECT_EQ(Rastro(), c.esperado.join("\n"));
        else
            EXPECT_EQ(Rastro(), antes);
    }
}

// A statement refused at each step of a re-key leaves the old invoice whole.
TEST_F(NfFechadaDb, FalhaEmCadaPassoDeixaANotaInteira) {
    // Each trigger fails one step of the change. The NF one fires only when the number changes,
    // the ItemNF one at item 2 and the ResumoEntrada one at the row that becomes 4, so in those
    // two tables other rows can already have been changed when the failure comes.
    const char* gatilhos[] = {
        "NF active before update as begin if (new.NumNF <> old.NumNF) then exception TESTE_FALHA; end",
        "ItemNF active before update as begin if (new.NumItem = 2) then exception TESTE_FALHA; end",
        "ResumoEntrada active before update as begin if (new.NumItem = 4) then exception TESTE_FALHA; end",
        "CtPagar active before update as begin exception TESTE_FALHA; end",
        "CtItPag active before insert as begin if (new.NPrest = 1) then exception TESTE_FALHA; end",
        "Auditoria active before insert as begin exception TESTE_FALHA; end",
    };
    ExecutaSQL("Create exception TESTE_FALHA 'Falha de teste'");
    Nota();
    const QString antes = Rastro();
    TAlteracaoNfFechada a;
    a.Antigo = Antigo();
    a.Novo = Antigo();
    a.Novo.NumNF = "4567";
    a.Novo.CodCondPag = "5";  // instalments rebuilt, so the insert of one is a step too
    a.Usuario = "ANA";
    for (const char* g : gatilhos) {
        SCOPED_TRACE(g);
        ExecutaSQL(QString("Create trigger TESTE_FALHA for %1").arg(g));
        EXPECT_EQ(Recusa([&] { AlteraNotaFechadaCompleta(a); }), "Falha de teste");
        EXPECT_EQ(Rastro(), antes);
        // Without the drop the next create would fail on the name, and the last call below would
        // be refused.
        ExecutaSQL("Drop trigger TESTE_FALHA");
    }
    // The same data goes through once no trigger is left, which shows that the refusals came from
    // the triggers alone.
    AlteraNotaFechadaCompleta(a);
    EXPECT_NE(Rastro(), antes);
}

// A second workstation changes the invoice between the window's load and Confirmar: the first
// change is refused and nothing of it is written (no second payable).
TEST_F(NfFechadaDb, OutraEstacaoAlterouAntes) {
    Nota();
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TAlteracaoNfFechada a;
    a.Antigo = Antigo();
    a.Novo = Antigo();
    a.Novo.NumNF = "555";
    a.Usuario = "BETO";
    AlteraNotaFechadaCompleta(a, outra);
    const QString depois = Rastro();
    // Antigo still says 123, while the database already holds 555, so the loaded data no longer
    // matches.
    a.Novo.NumNF = "666";
    EXPECT_EQ(Recusa([&] { AlteraNotaFechadaCompleta(a); }), kMsgNfFechadaAlteradaOutro);
    EXPECT_EQ(Rastro(), depois);
    EXPECT_EQ(Conta("Select Count(*) from CtPagar"), 1);
    // A change of the series only is guarded the same way.
    a.Antigo.NumNF = "555";
    a.Novo = a.Antigo;
    a.Novo.Serie = "2";
    // The other station changes the entry date, a field this user did not touch: Antigo says
    // 03/12/2026 and the row 2026-12-05. The guard therefore has to compare more than the key and
    // the edited field.
    ExecutaSQL("Update NF set DtEntrada = '2026-12-05'", {}, outra);
    EXPECT_EQ(Recusa([&] { AlteraNotaFechadaCompleta(a); }), kMsgNfFechadaAlteradaOutro);
}

TEST_F(NfFechadaDb, ChecagensDeConfirmar) {
    Nota();
    // A null mensagem means the fields have to pass. campo names the window field the message
    // belongs to. The blank date is an empty input mask, and a number of one blank counts as not
    // filled in.
    const struct {
        const char* nome;
        std::function<void(TCamposNfFechada&)> muda;
        bool personalizado;
        const char *mensagem, *campo;
    } casos[] = {
        {"sem fornecedor", [](auto& n) { n.CodFor = ""; }, false, "Fornecedor deve ser informado!", "mseCodFor"},
        {"fornecedor inexistente", [](auto& n) { n.CodFor = "99"; }, false, "Fornecedor inválido!", "mseCodFor"},
        {"sem número", [](auto& n) { n.NumNF = " "; }, false, "Número da nota fiscal deve ser informado!", "mseNumNF"},
        {"sem série", [](auto& n) { n.Serie = ""; }, false, "Série da nota fiscal deve ser informada!", "mseSerie"},
        {"sem emissão", [](auto& n) { n.DtEmissao = "  /  /    "; }, false, "Data de emissão deve ser informada!", "mseDtEmissao"},
        {"emissão inválida", [](auto& n) { n.DtEmissao = "31/02/2026"; }, false, "Data inválida!", "mseDtEmissao"},
        {"sem entrada", [](auto& n) { n.DtEntrada = ""; }, false, "Data de entrada deve ser informada!", "mseDtEntrada"},
        {"entrada inválida", [](auto& n) { n.DtEntrada = "99/99/9999"; }, false, "Data inválida!", "mseDtEntrada"},
        {"sem condição", [](auto& n) { n.CodCondPag = ""; }, false, "Condição de pagamento deve ser informada!", "mseCodCondPag"},
        {"condição inexistente", [](auto& n) { n.CodCondPag = "88"; }, false, "Condição de pagamento inválida!", "mseCodCondPag"},
        {"condição sem parcelas", [](auto& n) { n.CodCondPag = "4"; }, false, "Condição de pagamento sem parcelas!", "mseCodCondPag"},
        {"transportadora inexistente", [](auto& n) { n.CodTrans = "66"; }, false, "Transportadora inválida!", "mseCodTrans"},
        {"sem natureza", [](auto& n) { n.CodFiscal = ""; }, false, "Natureza da operação deve ser informada!", "mseCodFiscal"},
        {"personalizado sem condição", [](auto& n) { n.CodCondPag = ""; }, true, nullptr, nullptr},
        {"série de três", [](auto& n) { n.Serie = "001"; }, false, nullptr, nullptr},
        {"número voltou ao antigo", [](auto& n) { n.NumNF = "123"; }, false, nullptr, nullptr},
    };
    // Gives supplier 1 a second invoice; its number is used after the loop to test the duplicate
    // check. Inside the loop 123 passes although it exists, because it is the invoice's own old
    // number.
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (1, '124', 'N', 0)");
    for (const auto& c : casos) {
        auto n = Antigo();
        c.muda(n);
        const auto r = ValidaCamposNfFechada(n, Antigo(), c.personalizado);
        if (!c.mensagem) {
            EXPECT_FALSE(r) << c.nome;
            continue;
        }
        // ASSERT, because the next lines read through r and an empty result must end the test
        // here.
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(r->Mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(r->Campo, c.campo) << c.nome;
    }
    auto n = Antigo();
    n.NumNF = "124";
    EXPECT_EQ(ValidaCamposNfFechada(n, Antigo(), false)->Mensagem, "Nota fiscal já cadastrada!");
    // Equal old and new fields still give the full text: 18 parts, split by 17 carriage returns.
    EXPECT_EQ(TextoAuditoriaNfFechada(Antigo(), Antigo()).split('\r').size(), 18);
    EXPECT_FALSE(ContaNotaPaga(1, "123"));
    ExecutaSQL("Update CtItPag set ValPagto = 0.01 Where NPrest = 1");  // partly paid counts as paid
    EXPECT_TRUE(ContaNotaPaga(1, "123"));
}

// ---- Purchase-order import ---------------------------------------------------------------------------

TEST_F(NfFechadaDb, ImportaPedidoDeCompra) {
    Nota();
    // The import takes an open invoice, and Nota() leaves it closed with 'S'.
    ExecutaSQL("Update NF set Status = 'N'");
    const int p3 = NovoProduto("VL-3", 0);
    ExecutaSQL("Update Produtos set Inativo = 'S' Where CodPro = ?", {p3});
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (4, 'CARLOS', 'S', 0)");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodVen) values (31, Current_Timestamp, 4)");
    // Two kinds of document items: registered products and items kept under 0 and negative codes.
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (31, ?, 10, 1000)", {p1});
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (31, ?, 2, 12.5)", {p2});
    // Code -1 stands for no registered product; the manufacturer's code and description are in the
    // item itself and appear in the list of ignored items.
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus, CodProFabr, DescPro)"
               " values (31, -1, 3, 5, 'XR-9', 'BOMBA NOVA')");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (31, ?, 1, 7)", {p3});
    TOpcoesImportaPedido op;
    op.FormaCalc = "43708", op.AltPreCusto = "M", op.DifICMS = 12;
    // A product another user holds stays his: the import takes no lock.
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'OUTRO' Where CodPro = ?", {p1});
    const auto r = ImportaPedidoCompra(1, "123", "N", 31, op);
    EXPECT_EQ(ValorSQL("Select TravaProd || UsuarioAtivo from Produtos Where CodPro = ?", {p1}).toString(), "SOUTRO");
    // Four document items, two inserted. The value counts only those, 10 x 1000 + 2 x 12.5 =
    // 10025, without the 3 x 5 and 1 x 7 left out.
    EXPECT_EQ(r.Inseridos, 2);
    EXPECT_DOUBLE_EQ(r.ValorItens, 10025);
    EXPECT_EQ(r.Ignorados, QStringList({"XR-9 - BOMBA NOVA (produto não cadastrado)", "VL-3 - VELA DE IGNICAO (produto inativo)"}));
    // Looks at the new rows alone (NumItem above 2) and counts the part the options fill in, so
    // product codes and quantities do not matter here. PerICMS stays null, shown as -1.
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || Qtd || ':' || FormaCalc || ':' || Cast(DifICMS as Integer) || ':' ||"
                       " AltPreCusto || ':' || AltEstoque || ':' || Coalesce(Cast(PerICMS as Integer), -1), ' ') from"
                       " (Select * from ItemNF Where NumItem > 2 Order by NumItem)")
                  .toString()
                  .count("43708:12:M:S:-1"),
              2);
    // Numbering goes on from the invoice's two items: 3 and 4.
    EXPECT_EQ(Conta("Select Max(NumItem) from ItemNF"), 4);
    EXPECT_EQ(Conta("Select CodPedCompra from NF"), 31);
    EXPECT_EQ(CompradorPedidoCompra(31), "CARLOS");
    // Twice the same document, a closed invoice, an invoice closed by another workstation.
    EXPECT_EQ(Recusa([&] { ImportaPedidoCompra(1, "123", "N", 31, op); }),
              "O pedido de compra 31 já foi importado nesta nota fiscal!");
    // A document not imported yet, so the refusal that follows cannot come from the duplicate
    // check.
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (32, Current_Timestamp)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (32, ?, 1, 1)", {p1});
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The call still passes 'N', the status as loaded; the import has to read the current one from
    // the database.
    ExecutaSQL("Update NF set Status = 'S'", {}, outra);
    EXPECT_EQ(Recusa([&] { ImportaPedidoCompra(1, "123", "N", 32, op); }), kMsgNotaJaFechada);
    EXPECT_EQ(Conta("Select Count(*) from ItemNF"), 4);
    // A failure in the middle leaves the invoice as it was.
    ExecutaSQL("Update NF set Status = 'N', CodPedCompra = null");
    ExecutaSQL("Delete from NfPedidosCompra");
    ExecutaSQL("Delete from ItemNF Where NumItem > 2");
    ExecutaSQL("Create exception TESTE_FALHA 'Falha de teste'");
    // Fails at the second new item, when item 3 has already been inserted; the checks below show
    // that neither item 3 nor the order number in NF nor a NfPedidosCompra row remains.
    ExecutaSQL("Create trigger TESTE_FALHA for ItemNF active before insert as begin if (new.NumItem = 4) then exception TESTE_FALHA; end");
    EXPECT_EQ(Recusa([&] { ImportaPedidoCompra(1, "123", "N", 31, op); }), "Falha de teste");
    EXPECT_EQ(Conta("Select Count(*) from ItemNF"), 2);
    EXPECT_TRUE(ValorSQL("Select CodPedCompra from NF").isNull());
    EXPECT_EQ(Conta("Select Count(*) from NfPedidosCompra"), 0);
}

// ---- Sales-order cost update -------------------------------------------------------------------------

TEST_F(NfFechadaDb, CustoDosPedidosDeVenda) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
    // Orders before, on and after 2026-12-01, the date passed to the update: it takes in the date
    // itself, so 51 and 52 change and 50 keeps 9.00.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (50, 7, '2026-11-30')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (51, 7, '2026-12-01')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (52, 7, '2026-12-05')");
    for (int ped : {50, 51, 52}) ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PreCus) values (?, ?, 1, 30, 9)", {ped, p1});
    // The only order line of p2, used to see that p1's update leaves it alone and later for the
    // repeated product.
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PreCus) values (52, ?, 1, 30, 9)", {p2});
    // 1.000,00 of items and 100,00 of extras: 10 units at 200,00 cost 22,00 each.
    TExtrasCustoPV e{10, 20, 5, 15, 5, 10, 20, 15, 1000};
    // 200 / 10 is 20.00 a unit; the first eight extras add up to 100, 10% of the 1000 of items,
    // which gives 20 x 1.10 = 22.
    EXPECT_DOUBLE_EQ(CustoItemPV({p1, 200, 10, 1}, e), 22);
    EXPECT_EQ(AtualizaCustoPedidosVenda({{p1, 200, 10, 1}}, e, QDate(2026, 12, 1)), 2);
    EXPECT_EQ(ValorSQL("Select List(CodPed || ':' || Cast(PreCus as Numeric(9,2)), ' ') from"
                       " (Select * from PedidosItens Order by CodPed, CodPro)").toString(),
              "50:9.00 51:22.00 52:22.00 52:9.00");
    // A product on two rows: the later row wins.
    EXPECT_EQ(AtualizaCustoPedidosVenda({{p2, 200, 10, 1}, {p2, 1100, 10, 2}}, e, QDate(2026, 12, 1)), 2);
    // The second row gives 1100 / (10 x 2) = 55, plus 10% = 60.5. Both rows hit the one line of p2
    // in order 52, so the update returns 2 and the last value stays.
    EXPECT_NEAR(ValorSQL("Select PreCus from PedidosItens Where CodPro = ?", {p2}).toDouble(), 60.5, 1e-9);
    // The extras are shared out in proportion to this value, so a zero has to be refused before
    // any division.
    e.ValorItens = 0;
    EXPECT_EQ(Recusa([&] { AtualizaCustoPedidosVenda({{p1, 200, 10, 1}}, e, QDate(2026, 12, 1)); }),
              "O valor dos itens da nota está zerado; o custo dos pedidos não pode ser calculado.");
}

// ---- Prints ------------------------------------------------------------------------------------------

namespace {
// Runs a report from configura to plain text. The document is taken before Aborta and read after
// it; paginas is filled in only when the caller passes a pointer.
QString Documento(const std::function<void(TImpressoraTexto&)>& configura, const std::function<void(TImpressoraTexto&)>& imprime,
                  int* paginas = nullptr) {
    // A fixed report time keeps a printed date from changing the text from one day to the next.
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    TImpressoraTexto rdp;
    configura(rdp);
    // Set after configura, so nothing done there can turn the preview on in a test.
    rdp.Config.Preview = false;
    rdp.Abre();
    imprime(rdp);
    const auto doc = rdp.Documento();
    rdp.Aborta();
    // An empty time takes the place of the fixed one, so the fixed one does not reach later
    // reports.
    DefineAgoraRelatorio(QDateTime());
    if (paginas) *paginas = doc->QuantidadePaginas();
    return doc->TextoSimples();
}
}  // namespace

TEST_F(NfFechadaDb, ImpressaoDaNota) {
    Nota();
    ExecutaSQL("Update NF set CodTrans = 7, BICMS = 1050, VICMS = 189, Desconto = 12.5");
    // Items: 2 (one page), 38 (the last item on line 55: the totals on a new page), 60 (a break inside the items).
    const struct {
        int itens, paginas;
        const char* golden;
    } casos[] = {{2, 1, "purchasing/nota_entrada_2_itens.txt"}, {38, 2, "purchasing/nota_entrada_38_itens.txt"},
                 {60, 2, "purchasing/nota_entrada_60_itens.txt"}};
    for (const auto& c : casos) {
        // Back to the two items of Nota() before adding the case's own from 3 on.
        ExecutaSQL("Delete from ItemNF Where NumItem > 2");
        for (int k = 3; k <= c.itens; ++k)
            ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerICMS, PerIPI, PerDesc)"
                       " values (1, '123', ?, ?, ?, 1, 1234.5, 18, 5, 2.5)",
                       {k, k % 2 ? p1 : p2, k});
        int paginas = 0;
        const QByteArray texto = Documento(ConfiguraImpressaoNota, [](auto& r) { ImprimeNota(1, "123", r); }, &paginas).toUtf8();
        EXPECT_EQ(paginas, c.paginas) << c.itens;
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.itens;
    }
    EXPECT_EQ(Recusa([] { TImpressoraTexto r; r.Config.Preview = false; r.Abre(); ImprimeNota(1, "999", r); }),
              "Nota fiscal não encontrada!");
}

TEST_F(NfFechadaDb, ResumoDeEntrada) {
    Nota();
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (4, 'CARLOS', 'S', 0)");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodVen) values (31, Current_Timestamp, 4)");
    ExecutaSQL("Update NF set CodPedCompra = 31");
    // Another supplier's invoice with the same number, and a product without a manufacturer.
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, Status, Tipo) values (2, '123', '2026-12-02', '2026-12-04', 'S', 0)");
    // Its CodFabr is set to null next, so the report has to keep a product that has no
    // manufacturer row to join.
    const int semFabr = NovoProduto("SF-1", 0);
    ExecutaSQL("Update Produtos set CodFabr = null Where CodPro = ?", {semFabr});
    ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, EstoqueAnt, QtdEnt, PreCusAnt, PreCusAtu, MargemAnt,"
               " MargemAtu, PreVendaAnt, PreVendaAtu) values (2, '123', 1, ?, 0, 4, 1000, 1200.5, 35, 35, 1350, 1620.68)",
               {semFabr});
    // 65 more rows after the five of Nota(), enough to carry the report on to a second page.
    for (int k = 10; k < 75; ++k)
        ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt) values (1, '123', ?, ?, 1)", {k, p1});
    EXPECT_EQ(PedidoDaNota(1, "123"), "  Ped.Compra: 31 - Comprador: CARLOS");
    EXPECT_EQ(PedidoDaNota(2, "123"), "  ");
    TFiltroResumoEntrada f;
    f.MostrarCusto = true;
    int paginas = 0;
    const QByteArray texto =
        Documento(ConfiguraResumoEntrada, [&](auto& r) { ImprimeResumoEntrada(f, r); }, &paginas).toUtf8();
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(texto, orvteste::Golden("purchasing/resumo_entrada.txt", texto));
    // Two suppliers' invoices of one number: two groups.
    EXPECT_TRUE(texto.contains("\n\n\nFornecedor: 1 - DISTRIBUIDORA PAULISTA - Nota Fiscal: 123  Ped.Compra: 31 - Comprador: CARLOS\n"));
    EXPECT_TRUE(texto.contains("SF-1"));
    // Filters: one supplier's invoice, dates of entry.
    f.CodFor = "2";
    EXPECT_FALSE(Documento(ConfiguraResumoEntrada, [&](auto& r) { ImprimeResumoEntrada(f, r); }).contains("DISTRIBUIDORA"));
    f.CodFor.clear();
    // Supplier 1's invoice entered on 2026-12-03 and drops out; supplier 2's entered on the 4th,
    // the first day of the range.
    f.EntradaIni = QDate(2026, 12, 4);
    EXPECT_FALSE(Documento(ConfiguraResumoEntrada, [&](auto& r) { ImprimeResumoEntrada(f, r); }).contains("DISTRIBUIDORA"));
}

namespace {

// The entry summary with a shop's amounts: costs and prices up to 9.999.999,99, quantities up to
// 99.999,99, margins of three digits and negative ones; every number whole, right-aligned, with a
// blank before its column ("CTO NF" used to run into "MG ANT": "12,00159,00"); the location cut to
// the page's end instead.
TEST_F(NfFechadaDb, ResumoDeEntradaComValoresDeUmaLoja) {
    Nota();
    ExecutaSQL("Delete From ResumoEntrada");
    // 19 characters, where 8 are left after the blank in column 152 of a 160-column line, so only
    // DEPOSITO is printed.
    ExecutaSQL("Update Produtos Set Local = 'DEPOSITO-FUNDOS-P12' Where CodPro = ?", {p1});
    // From ordinary amounts to the limits of the columns, plus a row with negative stock and
    // margins. The values go to the insert in the order of these fields.
    const struct {
        double estoque, qtd, custoAnt, custoAtu, margemAnt, margemAtu, vendaAnt, vendaAtu;
    } casos[] = {
        {999.99, 999.99, 999.99, 999.99, 12, 159, 999.99, 999.99},
        {1000, 1000, 1000, 1000, 35, 35, 1350, 1350},
        {12345, 99999.99, 99999.99, 99999.99, 100, 999.99, 99999.99, 99999.99},
        {99999.99, 1, 9999999.99, 9999999.99, 250.5, 1234.5, 9999999.99, 9999999.99},
        {-12.5, 5, 1234.56, 1200, -15.75, -150, 1040.33, 1020},
    };
    int item = 0;
    for (const auto& c : casos)
        ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, EstoqueAnt, QtdEnt, PreCusAnt, PreCusAtu, MargemAnt,"
                   " MargemAtu, PreVendaAnt, PreVendaAtu) values (1, '123', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {++item, p1, c.estoque, c.qtd, c.custoAnt, c.custoAtu, c.margemAnt, c.margemAtu, c.vendaAnt, c.vendaAtu});
    TFiltroResumoEntrada f;
    f.MostrarCusto = true;
    const QString texto = Documento(ConfiguraResumoEntrada, [&](auto& r) { ImprimeResumoEntrada(f, r); });
    // Counts the lines checked; without it the loop would pass on a report with no product lines.
    int vistas = 0;
    for (const QString& l : texto.split('\n')) {
        if (!l.contains("VL-1")) continue;
        ++vistas;
        EXPECT_LE(l.size(), 160) << l.toStdString();
        // Columns are counted from 1 and mid from 0, hence coluna - 1. These are the blanks before
        // the columns: a number too wide for its place would put a digit there.
        for (int coluna : {63, 72, 81, 92, 103, 114, 122, 130, 141, 152})
            EXPECT_EQ(l.mid(coluna - 1, 1), " ") << coluna << ": " << l.toStdString();
    }
    EXPECT_EQ(vistas, 5);
    // 105,00 is not among the values above: it equals the ValUnit of Nota()'s items and stands
    // between the costs and the margins.
    EXPECT_TRUE(texto.contains(" 9999999,99 9999999,99     105,00  250,50 1234,50 9999999,99 9999999,99 DEPOSITO"));
    EXPECT_TRUE(texto.contains("  -12,50     5,00    1234,56    1200,00     105,00  -15,75 -150,00    1040,33    1020,00"));
    const QByteArray bytes = texto.toUtf8();
    EXPECT_EQ(bytes, orvteste::Golden("purchasing/resumo_entrada_valores.txt", bytes));
}

}  // namespace
