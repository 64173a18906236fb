/*
 * Exercises the label-model code at two levels. The plain tests check pure calculations:
 * half-to-even rounding, copying the master fields over the sheet, the field catalogue, the
 * measure checks and the calibration grid. The ModeloEtiquetasDb tests then save, load, change and
 * delete models in a test database and count the stored rows afterwards. Both levels build their
 * input with Mestres and Modelo, so a field's position and number can be predicted from its index.
 * The refusal tests also check that a rejected save leaves the stored rows as they were.
 */
#include "catalog/etiquetas/ModeloEtiquetas.h"
#include "foundation/CadastroDados.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orv;

namespace {
// Makes n master fields with predictable positions: field i is numbered i, at left 10 + i and top
// 5 * i, so field 3 stands at 13 and 15. Caption and expression come from entry i of the
// catalogue, so n must not exceed its size, which is 9 for PRODUTOS.
QVector<TCampoEtiqueta> Mestres(int n, const QString& tabela = "PRODUTOS") {
    QVector<TCampoEtiqueta> r;
    for (int i = 0; i < n; ++i) {
        TCampoEtiqueta c;
        c.CodItem = i;
        c.Descricao = CamposCatalogo(tabela)[i].Legenda;
        c.Campo = CamposCatalogo(tabela)[i].Expressao;
        c.Esquerda = 10 + i;
        c.Altura = 5 * i;
        c.Mestre = true;
        c.Filtro = i % 3;
        r.append(c);
    }
    return r;
}

// Builds a complete model, masters first and then their copies, so Modelo(2, 2, 2, 2) holds 8
// fields: 0 and 1 are masters, 2 to 7 are copies. Other tests pick fields by these indexes. The
// description is in lower case on purpose for the check that the stored one is in capitals.
TModeloEtiqueta Modelo(int h, int v, int l, int campos) {
    TModeloEtiqueta m;
    m.Descricao = "pimaco 6180";
    m.Tabela = "PRODUTOS";
    m.NumEtiqHoriz = h;
    m.NumEtiqVert = v;
    m.NumLinEtiq = l;
    m.Campos = Mestres(campos);
    m.Campos += ReplicaMestre(m.Campos, h, v, l);
    return m;
}
}  // namespace

// An exact half goes to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. The values
// just beside a half, 2.4999 and 2.5001, show that only the exact half is treated this way.
TEST(ModeloEtiquetas, ArredondamentoAoParNasMetades) {
    struct Caso {
        double x;
        int r;
    } casos[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {2.4999, 2}, {2.5001, 3}, {43.333, 43}, {231.33, 231}};
    for (const Caso& c : casos) EXPECT_EQ(ArredondaPar(c.x), c.r) << c.x;
}

// The number of fields is columns x rows x masters, 3 x 10 x 4 = 120 in the first case.
// ReplicaMestre returns only the copies, so the masters are added back before comparing.
TEST(ModeloEtiquetas, ReplicacaoPosicoesEQuantidades) {
    struct Caso {
        int h, v, l, mestres, itensTotais;
    } casos[] = {
        {3, 10, 4, 4, 120},  // 3 x 10 sheet, 4 fields: 30 labels
        {1, 1, 3, 2, 2},     // one label: nothing to replicate
        {1, 10, 3, 2, 20},   // one column: starts on the second row
        {2, 1, 2, 3, 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.h << "x" << c.v);
        const auto mestres = Mestres(c.mestres);
        const auto rep = ReplicaMestre(mestres, c.h, c.v, c.l);
        EXPECT_EQ(mestres.size() + rep.size(), c.itensTotais);
        // Copies come label by label, with the masters' order repeated inside each label, which is
        // why k modulo the number of masters finds the field that copy k came from.
        for (int k = 0; k < rep.size(); ++k) {
            EXPECT_EQ(rep[k].CodItem, c.mestres + k);  // numbers follow the masters
            EXPECT_FALSE(rep[k].Mestre);
            EXPECT_EQ(rep[k].Campo, mestres[k % c.mestres].Campo);
        }
    }
    // 3 x 10 with 4 lines: step down R(1300 / 40) = R(32.5) = 32 (halves to even); across R(694 / 3) = 231.
    const auto mestres = Mestres(4);
    // With 4 masters, copies 0 to 3 are column 1 of the first row, 4 to 7 are column 2, and 8
    // opens the second row. The indexes below follow from this order: across the row first, then
    // down.
    const auto rep = ReplicaMestre(mestres, 3, 10, 4);
    // First replica: row 0, column 1.
    EXPECT_EQ(rep[0].Esquerda, mestres[0].Esquerda + 231);
    EXPECT_EQ(rep[0].Altura, mestres[0].Altura);
    EXPECT_EQ(rep[4].Esquerda, mestres[0].Esquerda + 462);
    // Row 1, column 0: top = 1 * 32 + top + R(30.6 + 20) = +83.
    EXPECT_EQ(rep[8].Esquerda, mestres[0].Esquerda);
    // The 51 is R(50.6). The line step and the extra gap are rounded separately and then added, so
    // rounding their sum once could differ by a unit.
    EXPECT_EQ(rep[8].Altura, mestres[0].Altura + 32 + 51);
    EXPECT_EQ(rep[9].Altura, mestres[1].Altura + 32 + 51);
    // Last label: row 9, column 2: 9 * 32 + R(9 * 30.6 + 180) = 288 + R(455.4) = 743.
    EXPECT_EQ(rep.last().Altura, mestres[3].Altura + 288 + 455);
    EXPECT_EQ(rep.last().Esquerda, mestres[3].Esquerda + 462);
    // One column: second row first, never sideways.
    const auto uma = ReplicaMestre(Mestres(2), 1, 3, 2);
    // Three labels of two fields give 6 fields, less the 2 masters. The size is asserted because
    // the indexes below would run past the end of a shorter list.
    ASSERT_EQ(uma.size(), 4);
    EXPECT_EQ(uma[0].Esquerda, 10);
    // R(216.67) = 217 plus R(30.6) = 31 puts the second row at 248. With one column the extra 20
    // is absent from this row and first appears in the third: 434 + R(81.2) = 515.
    EXPECT_EQ(uma[0].Altura, 0 + ArredondaPar(1300.0 / 6) + ArredondaPar(30.6));
    EXPECT_EQ(uma[2].Altura, 0 + 2 * ArredondaPar(1300.0 / 6) + ArredondaPar(2 * 30.6 + 20));
    // A zero in any one of the three measures is refused by an exception. The steps worked out
    // above divide by them: 694 by the columns, 1300 by rows x lines.
    for (auto [h, v, l] : {std::tuple{0, 10, 2}, {3, 0, 2}, {3, 10, 0}})
        EXPECT_THROW(ReplicaMestre(Mestres(1), h, v, l), EOrvalis);
}

TEST(ModeloEtiquetas, CatalogoERegua) {
    EXPECT_EQ(CamposCatalogo("CLIENTES").size(), 31);
    // The table name is matched without regard to case, and an unknown table gives an empty list
    // instead of an error.
    EXPECT_EQ(CamposCatalogo("fornecedores").size(), 15);
    EXPECT_EQ(CamposCatalogo("PRODUTOS").size(), 9);
    EXPECT_TRUE(CamposCatalogo("USUARIOS").isEmpty());
    // The look-up ignores case and outer spaces but returns the catalogue's own spelling, so the
    // text typed by a caller does not travel further.
    EXPECT_EQ(CampoDoCatalogo("PRODUTOS", " p.codprofabr ")->Expressao, QString("P.CodProFabr"));
    // Only a whole expression listed for that table is accepted. A listed-looking start followed
    // by other SQL, a subquery, a field with another prefix and an empty text are all turned down.
    for (const char* fora : {"P.Senha", "P.CodPro; Delete From Produtos", "(Select 1 From Usuarios)", "C.NomeCli", ""})
        EXPECT_FALSE(CampoDoCatalogo("PRODUTOS", fora).has_value()) << fora;
    EXPECT_EQ(LinhasVerticaisDesigner().size(), 26);
    // The two lists are offset by one: 5 x 29.4 = 147 is at index 5 among the vertical lines but
    // at index 4 among the horizontal ones. The last horizontal line is R(970.2) = 970.
    EXPECT_EQ(LinhasVerticaisDesigner()[5], 147);  // R(147.0)
    EXPECT_EQ(LinhasHorizontaisDesigner()[4], 147);
    EXPECT_EQ(LinhasHorizontaisDesigner().last(), ArredondaPar(33 * 29.4));
    // The second argument is the print flag: with false the caption is wrapped in asterisks, the
    // form the database test later expects in DescItem.
    EXPECT_EQ(LegendaCampo("Preço", false), QString("*Preço*"));
}

// One wrong value per case ties each message to its own check. Mind the argument order:
// ValidaMedidas takes rows before columns, while ReplicaMestre takes columns before rows.
TEST(ModeloEtiquetas, MedidasEModeloRecusadosAntesDeGravar) {
    struct Caso {
        const char* tabela;
        int v, h, l;
        const char* msg;
    } casos[] = {
        {"", 10, 3, 4, "Informe a origem dos dados!"},
        {"PRODUTOS", 0, 3, 4, "Informe o n° de etiquetas na vertical!"},
        {"PRODUTOS", 10, 0, 4, "Informe o n° de etiquetas na horizontal!"},
        {"PRODUTOS", 10, 3, 0, "Informe o n° de linhas por etiqueta!"},
    };
    for (const Caso& c : casos) {
        try {
            ValidaMedidas(c.tabela, c.v, c.h, c.l);
            // Reached only if nothing was thrown, since without this line a measure wrongly
            // accepted would pass the test unnoticed.
            ADD_FAILURE() << c.msg;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.msg));
        }
    }
    // One is the smallest measure accepted, and the table name may be in lower case.
    EXPECT_NO_THROW(ValidaMedidas("produtos", 1, 1, 1));
}

class ModeloEtiquetasDb : public orvteste::BancoTesteDb {
protected:
    // Reads a single value as an integer, so it also serves for a maximum or one stored column,
    // not only for counts.
    int Conta(const QString& sql) { return ValorSQL(sql).toInt(); }
};

// Follows one model through its whole life. The steps depend on each other: the code 1 given by
// the first insert is used by the literal SQL, and the copy read before the change is used again
// after the delete.
TEST_F(ModeloEtiquetasDb, IncluiCarregaAlteraEExcluiInteiro) {
    TModeloEtiqueta m = Modelo(3, 10, 4, 4);
    m.Campos[1].Imprimir = false;
    m.Campos[1].Descricao = LegendaCampo("Fabr", false);
    IncluiModelo(m);
    EXPECT_EQ(m.Codigo, 1);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CodEtiqueta = 1"), 120);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CampoMestre = 'S'"), 4);
    // Numbering starts at 0, so 120 items end at 119.
    EXPECT_EQ(Conta("Select Max(CodItem) From EtiquetasItens"), 119);
    EXPECT_EQ(ValorSQL("Select DescEtiqueta From ModeloEtiquetas").toString(), QString("PIMACO 6180"));
    // Joins the flag N and the marked caption into one text, checking both columns with one query.
    EXPECT_EQ(ValorSQL("Select Imprimir || DescItem From EtiquetasItens Where CodItem = 1").toString(), QString("N*Fabr*"));

    auto lido = CarregaModelo(1);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->NumEtiqHoriz, 3);
    EXPECT_EQ(lido->Campos.size(), 120);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(lido->Campos[i].Mestre);
    EXPECT_FALSE(lido->Campos[4].Mestre);

    // Moving fields rewrites every item and keeps the master marks.
    const TModeloEtiqueta carregado = *lido;
    for (auto& c : lido->Campos) c.Esquerda += 3;
    lido->Descricao = "OUTRO NOME";  // the header keeps its values
    AlteraModelo(carregado, *lido);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CodEtiqueta = 1"), 120);
    // Field 0 was created at left 10 and moved by 3.
    EXPECT_EQ(Conta("Select Esquerda From EtiquetasItens Where CodItem = 0"), 13);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CampoMestre = 'S' And CodItem < 4"), 4);
    EXPECT_EQ(ValorSQL("Select DescEtiqueta From ModeloEtiquetas").toString(), QString("PIMACO 6180"));

    TModeloEtiqueta outro = Modelo(1, 1, 2, 2);
    outro.Descricao = "carta";
    IncluiModelo(outro);
    EXPECT_EQ(outro.Codigo, 2);
    // The model is stored as PIMACO 6180, so the search by the beginning of the name must not
    // depend on the case typed.
    EXPECT_EQ(ProcuraModelos("pim").size(), 1);

    // Deleting takes the items along but only those of the given model: the two fields of model 2
    // stay. A second delete of the same code returns false instead of throwing.
    EXPECT_TRUE(ExcluiModelo(1));
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CodEtiqueta = 1"), 0);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CodEtiqueta = 2"), 2);
    EXPECT_FALSE(ExcluiModelo(1));
    EXPECT_FALSE(CarregaModelo(1).has_value());
    // Saving over a model deleted meanwhile must fail and must not bring its items back, hence the
    // count after the catch.
    try {
        AlteraModelo(carregado, *lido);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Modelo de etiqueta não encontrado!"));
    }
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens Where CodEtiqueta = 1"), 0);
}

// Each case starts from a fresh valid model of 8 fields and spoils it in one way, so the message
// can come from that fault alone.
TEST_F(ModeloEtiquetasDb, ModeloInvalidoNadaGrava) {
    struct Caso {
        std::function<void(TModeloEtiqueta&)> estraga;
        const char* msg;
    } casos[] = {
        {[](TModeloEtiqueta& m) { m.Descricao = "  "; }, "Informe o nome da etiqueta!"},
        {[](TModeloEtiqueta& m) { m.Campos.clear(); }, "Inclua ao menos um campo na etiqueta!"},
        {[](TModeloEtiqueta& m) { m.NumEtiqVert = 0; }, "Informe o n° de etiquetas na vertical!"},
        {[](TModeloEtiqueta& m) { m.TamFonte = 0; }, "Valor inválido!"},
        {[](TModeloEtiqueta& m) {
             // Field 5 is a copy, not a master, so the check has to go over the copies as well.
             // The message names the field by its description, which is why the case sets one.
             m.Campos[5].Campo = "P.CodPro From Produtos; Delete From Usuarios --";
             m.Campos[5].Descricao = "Fabr";
         },
         "O campo \"Fabr\" não pertence aos campos de PRODUTOS! O modelo não foi gravado."},
        {[](TModeloEtiqueta& m) { m.Tabela = "FORNECEDORES"; m.Campos[0].Descricao = "Cód.Produto"; },
         "O campo \"Cód.Produto\" não pertence aos campos de FORNECEDORES! O modelo não foi gravado."},
    };
    for (const Caso& c : casos) {
        TModeloEtiqueta m = Modelo(2, 2, 2, 2);
        c.estraga(m);
        try {
            IncluiModelo(m);
            ADD_FAILURE() << c.msg;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.msg));
        }
        // A code set on a refused model would make the caller believe it had been stored.
        EXPECT_EQ(m.Codigo, 0);
    }
    // Counting after the loop covers all the cases at once: one row written by any of them would
    // show here.
    EXPECT_EQ(Conta("Select Count(*) From ModeloEtiquetas"), 0);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens"), 0);
}

TEST_F(ModeloEtiquetasDb, FalhaNoMeioDesfazCabecalhoEItens) {
    TModeloEtiqueta m = Modelo(2, 2, 2, 2);
    // The header and six items are already written when this one fails, so the empty tables below
    // can only come from undoing the whole insert.
    m.Campos[6].Descricao = QString(200, 'X');  // longer than the column: the 7th insert fails
    EXPECT_THROW(IncluiModelo(m), EBancoDados);
    EXPECT_EQ(m.Codigo, 0);
    EXPECT_EQ(Conta("Select Count(*) From ModeloEtiquetas"), 0);
    EXPECT_EQ(Conta("Select Count(*) From EtiquetasItens"), 0);
}

TEST(ModeloEtiquetas, GradeDeCalibracao) {
    const TRelatorioGrafico g = GradeCalibracao();
    EXPECT_EQ(g.NumPaginas(), 1);
    // 30 rows: the rule, its number, 23 x 4 ticks; 23 column numbers.
    EXPECT_EQ(g.TotalItens(), 30 * (2 + 23 * 4) + 23);
    const auto& p = g.Pagina(0);
    EXPECT_EQ(p[0].Texto, QString(120, '_'));
    EXPECT_DOUBLE_EQ(p[1].X, 0.5);
    EXPECT_DOUBLE_EQ(p[1].Y, 2.0);
    EXPECT_EQ(p.last().Texto, QString("23"));
    EXPECT_DOUBLE_EQ(p.last().X, 23.87);
}

// Two workstations on one model: the save writes only what this window changed from what it loaded,
// each only while the stored field still holds what was read; a change made elsewhere to another
// field stays, one to the same field (or a field removed or added there) refuses the save whole.
TEST_F(ModeloEtiquetasDb, AlteracaoGravaSoOQueMudouSobreOQueFoiLido) {
    TModeloEtiqueta m = Modelo(1, 1, 2, 3);   // three master fields, no copies
    IncluiModelo(m);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    auto esquerda = [&](int item) {
        return ValorSQL("Select Esquerda From EtiquetasItens Where CodEtiqueta = ? And CodItem = ?", {m.Codigo, item}).toInt();
    };
    // The cases run in order on the same stored model, each starting from what the previous one
    // left. Field 0 goes from 10 to 111 in the first and to 222 in the second; after the third
    // only fields 0 and 2 remain, so removeLast in the fourth drops field 2.
    const struct {
        const char* outraEstacao;   // saved elsewhere between the load and the save (%1: the model)
        std::function<void(TModeloEtiqueta&)> muda;
        bool grava;
    } casos[] = {
        {"Update EtiquetasItens Set Esquerda = 300 Where CodEtiqueta = %1 And CodItem = 2",
         [](TModeloEtiqueta& x) { x.Campos[0].Esquerda = 111; }, true},
        {"Update EtiquetasItens Set Esquerda = 222 Where CodEtiqueta = %1 And CodItem = 0",
         [](TModeloEtiqueta& x) { x.Campos[0].Esquerda = 999; }, false},
        {"Delete From EtiquetasItens Where CodEtiqueta = %1 And CodItem = 1",
         [](TModeloEtiqueta& x) { x.Campos[1].Altura += 5; }, false},
        {"Update EtiquetasItens Set DescItem = 'OUTRA' Where CodEtiqueta = %1 And CodItem = 2",
         [](TModeloEtiqueta& x) { x.Campos.removeLast(); }, false},
    };
    for (const auto& c : casos) {
        // The order makes the conflict: load here, change through the second connection, then save
        // with the older copy as the state read. The reload in between records what a refused save
        // must leave in place.
        const TModeloEtiqueta lido = *CarregaModelo(m.Codigo);
        ExecutaSQL(QString::fromLatin1(c.outraEstacao).arg(m.Codigo), {}, outra);
        const auto depoisDaOutra = *CarregaModelo(m.Codigo);
        TModeloEtiqueta novo = lido;
        c.muda(novo);
        if (c.grava) {
            AlteraModelo(lido, novo);
        } else {
            try {
                AlteraModelo(lido, novo);
                ADD_FAILURE() << c.outraEstacao;
            } catch (const EOrvalis& e) {
                EXPECT_EQ(e.Mensagem(), kMsgRegistroOutraEstacao) << c.outraEstacao;
            }
            // Nothing of this save was written: the model is as the other workstation left it.
            const auto agora = *CarregaModelo(m.Codigo);
            // The sizes must agree before the loop, because it indexes both lists with the same i.
            ASSERT_EQ(agora.Campos.size(), depoisDaOutra.Campos.size());
            for (int i = 0; i < agora.Campos.size(); ++i) {
                EXPECT_EQ(agora.Campos[i].Esquerda, depoisDaOutra.Campos[i].Esquerda) << c.outraEstacao;
                EXPECT_EQ(agora.Campos[i].Altura, depoisDaOutra.Campos[i].Altura) << c.outraEstacao;
            }
        }
    }
    EXPECT_EQ(esquerda(0), 222);   // the other workstation's, never overwritten
    EXPECT_EQ(esquerda(2), 300);   // kept through the first save, which moved field 0 only
}
