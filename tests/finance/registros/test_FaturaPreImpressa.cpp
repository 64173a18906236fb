// The pre-printed forms of a receivable instalment (duplicata, boletos, executive title, promissory
// note) and the per-instalment origin pages of the receivables register.
#include "finance/registros/FaturaPreImpressa.h"
#include "finance/registros/ImpressosRegistros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::financeiro;

namespace {

// Four-digit numbers keep the arithmetic of the tests simple: with its hyphen, a document takes
// five characters.
QStringList Documentos(int n, int desde = 1000) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QString::number(desde + i);
    return l;
}

// The result has three lines even when there are no documents, and then the heading is left out
// too. A list that ends early loses its closing hyphen.
TEST(FaturaPreImpressa, LinhasDosPedidosAgrupados) {
    EXPECT_EQ(LinhasPedidosFatura({}), (QStringList{"", "", ""}));
    EXPECT_EQ(LinhasPedidosFatura({"1234", "1240"}), (QStringList{"Relativo aos PVs : 1234-1240", "", ""}));
    // 19 + 15 x 5 = 94: the first line takes documents while it is below 90 characters
    const QStringList duas = LinhasPedidosFatura(Documentos(16));
    // After 14 documents the line has 19 + 70 = 89 characters, still below 90, so the fifteenth
    // goes in; at 94 the line is closed and 1015 opens the second.
    EXPECT_EQ(duas[0], "Relativo aos PVs : " + Documentos(15).join('-'));
    EXPECT_EQ(duas[1], "1015");
    EXPECT_EQ(duas[2], "");
    // many orders: three lines at most, the third marked as cut
    const QStringList muitas = LinhasPedidosFatura(Documentos(200));
    // Lines without the heading take 17 documents, 17 x 5 = 85 characters with their hyphens. The
    // third therefore starts at 1000 + 15 + 17 = 1032.
    EXPECT_EQ(muitas[1], Documentos(17, 1015).join('-'));
    EXPECT_TRUE(muitas[2].startsWith("1032-")) << muitas[2].toStdString();
    EXPECT_TRUE(muitas[2].endsWith("- ...")) << muitas[2].toStdString();
    // Here the last hyphen is kept: 85 characters of documents, plus four for the space and three
    // dots.
    EXPECT_EQ(muitas[2].size(), 85 + 4);
    // exactly filling the third line leaves no mark: nothing was left out
    const QStringList justas = LinhasPedidosFatura(Documentos(15 + 17 + 17));
    EXPECT_TRUE(justas[2].endsWith("-")) << justas[2].toStdString();
}

// The words are split at character 50 without regard to word ends, so CINQUENTA breaks into
// CINQUEN and TA. The second line is indented by 20, the width of the label above it, and filled
// up with X.
TEST(FaturaPreImpressa, ValorPorExtensoEmDuasLinhas) {
    const QString x50(50, 'X');
    // The double spaces and the blanks before commas are part of the words as they are produced,
    // and they count towards the 50 characters, so they must stay as they are.
    const struct {
        double valor;
        const char* primeira;
        const char* resto;   // characters 51 to 100 of the words
    } casos[] = {
        {0, "", ""},
        {0.15, "QUINZE CENTAVOS", ""},
        {1234.56, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUEN", "TA E SEIS CENTAVOS"},
        {2000000, "DOIS MILHOES  DE  REAIS ", ""},
        {777777777.77, "SETECENTOS E SETENTA E SETE MILHOES , SETECENTOS E",
         " SETENTA E SETE MIL , SETECENTOS E SETENTA E SETE "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        const QStringList l = LinhasExtensoFatura(c.valor);
        ASSERT_EQ(l.size(), 2);
        EXPECT_EQ(l[0], QString("VALOR POR EXTENSO : ") + c.primeira);
        const QString resto = QString::fromLatin1(c.resto);
        // The fill is 50 less the length of the trimmed rest, so blanks at its ends don't count:
        // TA E SEIS CENTAVOS has 18 characters and gets 32 X, while the 50 characters of the last
        // case trim to 48 and still get 2 X.
        EXPECT_EQ(l[1], QString(20, ' ') + resto + QString(50 - resto.trimmed().size(), 'X'));
    }
    // beyond 100 characters the words are cut
    EXPECT_GT(ValorPorExtenso(777777777.77, "REAIS", "REAL", "CENTAVOS", "CENTAVO").size(), 100);
    EXPECT_EQ(LinhasExtensoFatura(0)[1], QString(20, ' ') + x50);
}

// Instructions are made in two stages: InstrucoesIniciais sets up the lines from the
// configuration, with markers in angle brackets, and the two Impressa functions replace the
// markers for one bank or one value. A blank line stays blank through the second stage.
TEST(FaturaPreImpressa, InstrucoesDoBoleto) {
    TConfigFatura cfg;
    cfg.InstrucaoBoleta = "NAO RECEBER APOS 30 DIAS DO VENCIMENTO - SUJEITO A PROTESTO";
    cfg.InstrBol3 = "COBRAR JUROS DE R$";
    cfg.InstrBol4 = "PROTESTAR APOS 5 DIAS";
    const TInstrucoesBoleto sem = InstrucoesIniciais(cfg);
    EXPECT_EQ(sem.Linha1, cfg.InstrucaoBoleta.left(40));
    EXPECT_EQ(sem.Linha2, "");
    EXPECT_EQ(sem.Linha3, "");
    EXPECT_EQ(sem.Linha4, "PROTESTAR APOS 5 DIAS");
    cfg.MostraInstrBol2 = cfg.MostraInstrBol3 = true;
    const TInstrucoesBoleto com = InstrucoesIniciais(cfg);
    EXPECT_EQ(com.Linha2, "APOS VENCIMENTO PAGAR SOMENTE <NOME DO BANCO>");
    EXPECT_EQ(com.Linha3, "COBRAR JUROS DE R$ <VALOR ACRESCIMO AO DIA>");

    // The bank's name is put in capitals, and the article before it varies: form 1 gets NO here
    // and form 5 gets NA.
    EXPECT_EQ(Instrucao2Impressa(com.Linha2, 1, "Banco do Brasil"), "APOS VENCIMENTO PAGAR SOMENTE NO BANCO DO BRASIL");
    EXPECT_EQ(Instrucao2Impressa(com.Linha2, 5, "CAIXA"), "APOS VENCIMENTO PAGAR SOMENTE NA CAIXA");
    EXPECT_EQ(Instrucao2Impressa("   ", 1, "CAIXA"), "");
    // 1000 at 3 % a month: 1,00 a day
    EXPECT_EQ(Instrucao3Impressa(com.Linha3, 1000, 3), "COBRAR JUROS DE R$ 1,00 AO DIA");
    // The rate is per month and a month counts as 30 days: 250.50 x 2 % / 30 = 0.167, rounded to
    // 0,17.
    EXPECT_EQ(Instrucao3Impressa(com.Linha3, 250.5, 2), "COBRAR JUROS DE R$ 0,17 AO DIA");
    EXPECT_EQ(Instrucao3Impressa("", 1000, 3), "");

    const QStringList modelos{"DUPLICATA", "BANCO DO BRASIL", "CAIXA"};
    // Capitals don't matter in the comparison, and positions count from 0. No match and an empty
    // name both give -1, for which MontaFatura builds nothing.
    EXPECT_EQ(PosicaoModeloPadrao(modelos, "Caixa"), 2);
    EXPECT_EQ(PosicaoModeloPadrao(modelos, "BRADESCO"), -1);
    EXPECT_EQ(PosicaoModeloPadrao(modelos, ""), -1);
    for (int p = -1; p <= 8; ++p) EXPECT_EQ(ModeloUsaInstrucao4(p), p == 1 || p == 5) << p;
}

// Seeds one company and three customers chosen for their differences: customer 1 has a street
// number and a CNPJ, customer 2 a CPF but no number, and customer 3 neither CPF nor CNPJ. Between
// them they reach the address variants and the refusal of the promissory note.
class FaturaPreImpressaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        // Pages compared with stored ones must come out the same on any day, so the report clock
        // is fixed; TearDown releases it for the tests that follow.
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15)));
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (77, 'CAXIAS DO SUL', 'RS')");
        // This is an update, so the database must already have its Config row.
        ExecutaSQL("Update Config set Empresa = 'AUTO PECAS SERRA LTDA', NomeFantasia = 'AUTO PECAS SERRA', "
                   "EnderecoEmp = 'RUA SINIMBU 100', BairroEmp = 'CENTRO', CodCidade = 77, EstadoEmp = 'RS', "
                   "TelEmp = '5432211000', CnpjEmp = '12345678000195', JurosMensal = 3, "
                   "InstrucaoBoleta = 'NAO RECEBER APOS 30 DIAS', Mostra_Instr_Bol2 = 'S', Mostra_Instr_Bol3 = 'S', "
                   "Instr_Bol3 = 'COBRAR JUROS DE R$', Instr_Bol4 = 'PROTESTAR APOS 5 DIAS'");
        ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'QUALQUER BANCO')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, NumEndCli, BairroCli, CodCidade, CepCli, CodUF, CnpjCli, IeCli) "
                   "values (1, 'OFICINA DO ZE LTDA', 'AV ITALIA', '55', 'SAO PELEGRINO', 77, '95010000', 'RS', "
                   "'11222333000181', '0290001112')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, BairroCli, CodCidade, CepCli, CodUF, CpfCli) "
                   "values (2, 'JOSE DA SILVA', 'RUA OS DEZOITO DO FORTE', 'LOURDES', 77, '95020000', 'RS', '12345678909')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (3, 'SEM DOCUMENTO')");
        // A group of two sales orders of customer 1, and a sale of customer 2.
        Doc(1, "1234", QDate(2026, 11, 1), {{"1234", 400, QDate(2026, 12, 1), "AG7"}});
        // The members add up to the group: 400 + 834.56 = 1234.56 = 2 x 617.28. Their instalments
        // name the group in DocGrupo, while the group's own instalments carry GRUPO there.
        Doc(1, "1240", QDate(2026, 11, 3), {{"1240", 834.56, QDate(2026, 12, 3), "AG7"}});
        Doc(1, "AG7", QDate(2026, 11, 20), {{"AG7/A", 617.28, QDate(2026, 12, 20), "GRUPO"}, {"AG7/B", 617.28, QDate(2027, 1, 20), "GRUPO"}});
        ExecutaSQL("Update CtItRec set Acrescimo = 10, Desconto = 2.5, CodLocalPag = 1 Where Documento = 'AG7' And NPrest = 1");
        Doc(2, "1300", QDate(2026, 11, 5), {{"1300/A", 1000, QDate(2026, 12, 5), ""}});
        Doc(3, "1310", QDate(2026, 11, 5), {{"1310", 50, QDate(2026, 12, 5), ""}});
        // Read after the update above, and ins after cfg, since one is made from the other.
        cfg = LeConfigFatura();
        ins = InstrucoesIniciais(cfg);
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    struct TParc {
        QString Dup;
        double Valor;
        QDate Venc;
        QString Grupo;
    };
    // Writes the document first, with the sum of its instalments as ValFat, and then the
    // instalments, numbered from 1. An empty Grupo goes in as NULL, not as an empty text, so the
    // instalment belongs to no group.
    static void Doc(int cli, const QString& doc, const QDate& emi, const QVector<TParc>& parcelas) {
        double total = 0;
        for (const auto& p : parcelas) total += p.Valor;
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (?, ?, ?, ?)", {cli, doc, emi, total});
        for (int i = 0; i < parcelas.size(); ++i)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
                       "values (?, ?, ?, ?, ?, ?, ?)",
                       {cli, doc, i + 1, parcelas[i].Dup, parcelas[i].Valor, parcelas[i].Venc,
                        parcelas[i].Grupo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(parcelas[i].Grupo)});
    }
    static TEstadoRegistroFatura Estado(int cli, const QString& nome, const QString& doc, int nprest) {
        TEstadoRegistroFatura e;
        e.CodCli = cli;
        e.NomeCli = nome;
        e.Documento = doc;
        e.TemParcelas = true;
        TLeituraSQL l("Select DocGrupo, DataVenc, ValPrest, Desconto, Acrescimo From CtItRec "
                      "Where CodCli = ? And Documento = ? And NPrest = ?",
                      {cli, doc, nprest});
        // EXPECT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(l.Proxima());
        // Filled by position: document, group, number, due date, value, discount, surcharge. The
        // last three are plain numbers, so swapping two of them here or in the query would still
        // compile.
        e.Parcela = {doc, l.Texto(0), nprest, l.Data(1), l.Real(2), l.Real(3), l.Real(4)};
        return e;
    }
    std::shared_ptr<TDocumentoTexto> Monta(int posicao, const QString& banco, const TEstadoRegistroFatura& e) {
        return MontaFatura(posicao, banco, e, ins, cfg, QDate(2026, 12, 17));
    }
    TConfigFatura cfg;
    TInstrucoesBoleto ins;
};

// Every form against its golden page, with the points a misplaced field would break.
TEST_F(FaturaPreImpressaDb, FormulariosContraPaginasDeReferencia) {
    const TEstadoRegistroFatura grupo = Estado(1, "OFICINA DO ZE LTDA", "AG7", 1);
    const TEstadoRegistroFatura venda = Estado(2, "JOSE DA SILVA", "1300", 1);
    const struct {
        const char* caso;
        int posicao;
        const char* banco;
        TEstadoRegistroFatura estado;
        const char* golden;
    } casos[] = {
        {"duplicata", 0, "DUPLICATA", grupo, "finance/fatura_duplicata.txt"},
        {"boleto 1", 1, "Banco do Brasil", grupo, "finance/fatura_boleto1.txt"},
        {"boleto 2", 2, "BRADESCO", venda, "finance/fatura_boleto2.txt"},
        {"boleto 5", 5, "CAIXA", grupo, "finance/fatura_boleto5.txt"},
        {"titulo executivo", 7, "TITULO", grupo, "finance/fatura_titulo.txt"},
        {"promissoria de grupo", 8, "PROMISSORIA", grupo, "finance/fatura_promissoria_grupo.txt"},
        {"promissoria", 8, "PROMISSORIA", venda, "finance/fatura_promissoria.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto doc = Monta(c.posicao, c.banco, c.estado);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->QuantidadePaginas(), 1);
        // The whole page is compared, so a field that moves by one column fails here even if its
        // text is right.
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }

    // value = 617,28 + 10 - 2,50
    const QStringList dup = Monta(0, "DUPLICATA", grupo)->LinhasPagina(0);
    // value() gives an empty string beyond the last line, so a page that comes out short fails the
    // comparison instead of ending the run.
    EXPECT_EQ(dup.value(2), "AUTO PECAS SERRA LTDA");
    EXPECT_EQ(dup.value(4), "CAXIAS DO SUL RS");
    EXPECT_EQ(dup.value(10), "VALOR      : 624,78");
    EXPECT_EQ(dup.value(11), "LOCAL PAG. : QUALQUER BANCO");
    EXPECT_EQ(dup.value(13), "Relativo aos PVs : 1234-1240");
    EXPECT_EQ(dup.value(15), "NOME DO SACADO : 1 - OFICINA DO ZE LTDA");
    EXPECT_EQ(dup.value(16), "ENDERECO.......: AV ITALIA, 55 SAO PELEGRINO");
    EXPECT_EQ(dup.value(21), "VALOR POR EXTENSO : SEISCENTOS E VINTE E QUATRO REAIS E SETENTA E OITO");
    // The first 50 characters end with OITO, which leaves the blank before CENTAVOS at the start
    // of the rest. Trimmed, the rest has 8 characters, so 50 - 8 = 42 X follow it.
    EXPECT_EQ(dup.value(22), QString(20, ' ') + " CENTAVOS" + QString(42, 'X'));

    const QStringList b1 = Monta(1, "Banco do Brasil", grupo)->LinhasPagina(0);
    EXPECT_EQ(b1.value(2).mid(61), "20/12/2026");
    EXPECT_EQ(b1.value(8).mid(26, 2), "R$");
    EXPECT_EQ(b1.value(8).mid(61), "624,78");
    EXPECT_EQ(b1.value(14), "APOS VENCIMENTO PAGAR SOMENTE NO BANCO DO BRASIL");
    // 3 % a month on 624.78 is 0.6248 a day.
    EXPECT_EQ(b1.value(15), "COBRAR JUROS DE R$ 0,62 AO DIA");
    EXPECT_EQ(b1.value(16), "PROTESTAR APOS 5 DIAS");
    EXPECT_EQ(b1.value(20), "  OFICINA DO ZE LTDA");
    EXPECT_EQ(b1.value(21), "  AV ITALIA, 55 SAO PELEGRINO CAXIAS DO SUL - RS 95010000");
    EXPECT_EQ(b1.value(22), "  CNPJ/CPF.......: 11222333000181");
    // form 2 has no fourth instruction; a customer without a number prints no ", "
    const QStringList b2 = Monta(2, "BRADESCO", venda)->LinhasPagina(0);
    EXPECT_EQ(b2.value(1).mid(76), "05/12/2026");
    EXPECT_EQ(b2.value(16), "");
    EXPECT_EQ(b2.value(21), "  RUA OS DEZOITO DO FORTE LOURDES CAXIAS DO SUL - RS 95020000");
    EXPECT_EQ(b2.value(22), "  CNPJ/CPF.......: 12345678909");
    // form 5: place of payment, "NA " and the code before the name
    const QStringList b5 = Monta(5, "CAIXA", grupo)->LinhasPagina(0);
    EXPECT_EQ(b5.value(2).left(14), "QUALQUER BANCO");
    EXPECT_EQ(b5.value(14), "APOS VENCIMENTO PAGAR SOMENTE NA CAIXA");
    EXPECT_EQ(b5.value(20), "  1 OFICINA DO ZE LTDA");

    // With three lines of orders the executive title fills the half sheet to its last line.
    for (int i = 0; i < 60; ++i) Doc(1, QString::number(2000 + i), QDate(2026, 11, 10), {{"", 1, QDate(2026, 12, 10), "AG7"}});
    // The sixty new documents make 62 in the group, over the 15 + 17 + 17 = 49 that the three
    // lines hold, so the third is cut.
    const QStringList titulo = Monta(7, "TITULO", grupo)->LinhasPagina(0);
    ASSERT_EQ(titulo.size(), 33);
    EXPECT_TRUE(titulo.value(13).endsWith(" ...")) << titulo.value(13).toStdString();
    EXPECT_EQ(titulo.value(31), "TESTEMUNHAS:");
    EXPECT_EQ(titulo.value(32), QString(17, ' ') + QString(33, '_') + QString(11, ' ') + QString(35, '_'));
    // and the promissory note keeps its orders on its one page
    const auto nota = Monta(8, "PROMISSORIA", grupo);
    ASSERT_EQ(nota->QuantidadePaginas(), 1);
    EXPECT_TRUE(nota->LinhasPagina(0).last().endsWith(" ...")) << nota->TextoPagina(0).toStdString();
}

// Separates refusals, which tell the user why, from cases that end without a word. Monta returns
// null in both, so the message list is what tells them apart.
TEST_F(FaturaPreImpressaDb, RecusasENadaAImprimir) {
    // an instalment gathered into a group is billed through its group
    TEstadoRegistroFatura agrupada = Estado(1, "OFICINA DO ZE LTDA", "1234", 1);
    // Document 1234 carries AG7 in DocGrupo, so it is refused for each form tried here; one
    // message per attempt makes three.
    for (int p : {0, 1, 8}) EXPECT_FALSE(Monta(p, "X", agrupada));
    EXPECT_EQ(dialogos.Textos(), QStringList(3, "Não é possível emitir duplicata agrupada!"));
    dialogos.Mensagens.clear();
    // a promissory note needs the payer's CPF or CNPJ
    EXPECT_FALSE(Monta(8, "PROMISSORIA", Estado(3, "SEM DOCUMENTO", "1310", 1)));
    EXPECT_EQ(dialogos.Textos(), QStringList{"Cliente sem CPF ou CNPJ cadastrado!"});
    dialogos.Mensagens.clear();
    // no form chosen, an empty instalment list: silently nothing
    const TEstadoRegistroFatura venda = Estado(2, "JOSE DA SILVA", "1300", 1);
    EXPECT_FALSE(Monta(-1, "", venda));
    EXPECT_FALSE(Monta(9, "", venda));
    TEstadoRegistroFatura vazio = venda;
    vazio.TemParcelas = false;
    EXPECT_FALSE(Monta(0, "DUPLICATA", vazio));
    EXPECT_TRUE(dialogos.Textos().isEmpty());
    // a cancelled printer setup leaves the job closed
    TImpressoraTexto rdp;
    bool perguntou = false;
    // The setup is asked for before the job opens, so an answer of false leaves nothing to close.
    // The callback receives a page length already set to 32 lines.
    EXPECT_EQ(MontaFatura(rdp, 3, "ITAU", venda, ins, cfg, QDate(2026, 12, 17),
                          [&](TConfigImpressao& c) {
                              perguntou = true;
                              EXPECT_EQ(c.TamanhoQteLinhas, 32);
                              return false;
                          }),
              TResultadoFatura::Cancelada);
    EXPECT_TRUE(perguntou);
    EXPECT_FALSE(rdp.Aberto());
    // the duplicata and the note ask no setup
    perguntou = false;
    for (int p : {0, 7, 8}) {
        // The assignment in the callback both records the call and returns true, so a form that
        // did ask would still be built and the flag would show it.
        EXPECT_EQ(MontaFatura(rdp, p, "X", venda, ins, cfg, QDate(2026, 12, 17),
                              [&](TConfigImpressao&) { return perguntou = true; }),
                  TResultadoFatura::Montada);
        // Ends the job, so that the same printer object can take the next form.
        rdp.Aborta();
    }
    EXPECT_FALSE(perguntou);
}

// The rows go in as 2, 1, 3 to show that Codigo sets the order. The names come back in capitals,
// and the duplicata lands at index 0, the position under which the other tests ask for it.
TEST_F(FaturaPreImpressaDb, ModelosNaOrdemDoCodigo) {
    ExecutaSQL("Insert into BancosBoletos (Codigo, Banco) values (2, 'Banco do Brasil')");
    ExecutaSQL("Insert into BancosBoletos (Codigo, Banco) values (1, 'duplicata')");
    ExecutaSQL("Insert into BancosBoletos (Codigo, Banco) values (3, 'CAIXA')");
    EXPECT_EQ(ModelosFatura(), (QStringList{"DUPLICATA", "BANCO DO BRASIL", "CAIXA"}));
}

// One page per instalment with the rows of its origin, two per line.
TEST_F(FaturaPreImpressaDb, OrigemPorParcela) {
    ExecutaSQL("Update Config set TpOrigem = 1");
    EXPECT_EQ(TipoOrigem(), 1);
    // The orders carry the same numbers as the group's documents, which ties them to the origin
    // rows: 1234 has CodNF and prints NF 55, 1240 has CodPedECF and prints DAV 12.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, TotalPed, Cancelado, CodNF) values (1234, 1, '2026-11-01', 400, 'N', 55)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, TotalPed, Cancelado, CodPedECF) values (1240, 1, '2026-11-03', 834.56, 'N', 12)");
    // a credit gathered into the group prints its absolute value
    Doc(1, "CRED00000001", QDate(2026, 11, 4), {{"", -30, QDate(2026, 11, 4), "AG7"}});
    const auto doc = MontaOrigemParcelas(1, "OFICINA DO ZE LTDA", "AG7");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("finance/origem_por_parcela.txt", texto));
    const QStringList p1 = doc->LinhasPagina(0), p2 = doc->LinhasPagina(1);
    EXPECT_EQ(p1.value(6), "CLIENTE : 1 - OFICINA DO ZE LTDA");
    EXPECT_EQ(p1.value(7), "ENDERECO : AV ITALIA - 55");
    EXPECT_EQ(p1.value(9), "CIDADE : CAXIAS DO SUL   ESTADO: RS");
    EXPECT_EQ(p1.value(11), "DOCUMENTO : AG7   VALOR: 1244,56");   // 1234,56 + the surcharges
    // The value is 617.28 + 10 = 627.28: the discount of 2.50 isn't taken off here, unlike on the
    // forms, which print 624,78.
    EXPECT_EQ(p1.value(12), "PARCELA   : AG7/A   VENCIMENTO: 20/12/2026   VALOR: 627,28");
    EXPECT_EQ(p2.value(12), "PARCELA   : AG7/B   VENCIMENTO: 20/01/2027   VALOR: 617,28");
    // label, issue date, value and fiscal document at 1, 15, 27 and 37; the second row of the line at 55
    auto linha = [](const char* rotulo, const char* data, const char* valor, const char* fiscal) {
        // The widths produce those columns: 14 for the label, 10 for the date, 2 blanks, 8 for the
        // value and 2 blanks put the fiscal document after 36 characters.
        return (QString(rotulo).leftJustified(14) + data + "  " + QString(valor).rightJustified(8) + "  " + fiscal);
    };
    EXPECT_EQ(p1.value(15), linha("1234", "01/11/2026", "400,00", "NF 55").leftJustified(54) +
                                linha("1240", "03/11/2026", "834,56", "DAV 12"));
    // With no fiscal document the helper leaves blanks at the end, which the printed line doesn't
    // have, hence trimmed().
    EXPECT_EQ(p1.value(16), linha("CRED00000001", "04/11/2026", "30,00", "").trimmed());
    EXPECT_EQ(p1.value(17), "");

    // an ordinary document lists its own instalments; a document without any prints nothing
    const QStringList proprio = MontaOrigemParcelas(2, "JOSE DA SILVA", "1300")->LinhasPagina(0);
    // No instalment names 1300 as its group, so its own is listed; it has no order in Pedidos, and
    // the fiscal column stays empty.
    EXPECT_EQ(proprio.value(15).trimmed(), "1300/A        05/11/2026   1000,00");
    EXPECT_FALSE(MontaOrigemParcelas(2, "JOSE DA SILVA", "NADA"));
}

// A page that fills up continues on the next with the page header and the titles again.
TEST_F(FaturaPreImpressaDb, OrigemPorParcelaContinuaNaPaginaSeguinte) {
    // The group has a single instalment, so a second page can come from overflow alone.
    Doc(2, "AG9", QDate(2026, 11, 30), {{"AG9", 1000, QDate(2026, 12, 30), "GRUPO"}});
    // Three digits with leading zeros make the order by text the same as by number, which the
    // checks on D092 and D099 count on.
    for (int i = 0; i < 100; ++i) Doc(2, QString("D%1").arg(i, 3, 10, QChar('0')), QDate(2026, 11, 1), {{"", 10, QDate(2026, 12, 1), "AG9"}});
    const auto doc = MontaOrigemParcelas(2, "JOSE DA SILVA", "AG9");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    const QStringList p2 = doc->LinhasPagina(1);
    EXPECT_TRUE(p2.value(1).contains("Pagina : 2")) << p2.value(1).toStdString();
    EXPECT_EQ(p2.value(12).left(17), "PARCELA   : AG9  ");
    EXPECT_TRUE(p2.value(14).startsWith("Documento")) << p2.value(14).toStdString();
    // 46 lines of two rows on the first page, the other 8 rows on the second
    EXPECT_TRUE(p2.value(15).startsWith("D092")) << p2.value(15).toStdString();
    EXPECT_TRUE(p2.value(18).contains("D099"));
    EXPECT_EQ(p2.value(19), "");
}

}  // namespace
