#include "foundation/LeituraSQL.h"
#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

#include <QSqlField>

using namespace orv;

class LeituraSQLDb : public orvteste::BancoTesteDb {};

namespace {

const char* const kTipos =
    "Select cast(1 as smallint) as CURTO, cast(-2 as integer) as INTEIRO, cast(3000000000 as bigint) as GRANDE, "
    "cast(-1.25 as numeric(9,2)) as NUM9, cast(12345.678 as numeric(18,3)) as NUM18, "
    "cast(1.5 as float) as REAL4, cast(2.5 as double precision) as REAL8, cast('2024-03-05' as date) as DIA, "
    "cast('2024-03-05 10:20:30.1230' as timestamp) as MOMENTO, cast('10:20:30' as time) as HORA, "
    "cast('AB' as char(3)) as FIXO, cast('ÇÃO d''água' as varchar(20)) as TEXTO, cast(null as integer) as NULO1, "
    "cast(null as varchar(5)) as NULO2, cast(null as timestamp) as NULO3, true as LOGICO, "
    "cast('texto longo' as blob sub_type text) as MEMO, cast('1858-11-17' as date) as DIAZERO "
    "from rdb$database";

}  // namespace

// The generic list shows whatever the driver would give: every type, null and name must agree.
TEST_F(LeituraSQLDb, ValoresTiposENomesIguaisAosDoDriver) {
    QSqlQuery q = ExecutaSQL(kTipos);
    ASSERT_TRUE(q.next());
    TLeituraSQL l(kTipos);
    ASSERT_FALSE(l.NaTransacaoDoDriver());
    ASSERT_TRUE(l.Proxima());
    ASSERT_EQ(l.NumColunas(), q.record().count());
    for (int i = 0; i < l.NumColunas(); ++i) {
        SCOPED_TRACE(q.record().fieldName(i).toStdString());
        EXPECT_EQ(l.Campos().fieldName(i), q.record().fieldName(i));
        EXPECT_EQ(l.Campos().field(i).metaType(), q.record().field(i).metaType());
        EXPECT_EQ(l.Valor(i).metaType(), q.value(i).metaType());
        EXPECT_EQ(l.Valor(i).isNull(), q.value(i).isNull());
        EXPECT_EQ(l.Valor(i), q.value(i));
        EXPECT_EQ(l.Nulo(i), q.isNull(i));
    }
    EXPECT_EQ(l.Inteiro(2), int(3000000000LL));
    EXPECT_EQ(l.Inteiro64(2), 3000000000LL);
    EXPECT_DOUBLE_EQ(l.Real(3), -1.25);
    EXPECT_DOUBLE_EQ(l.Real(4), 12345.678);
    EXPECT_EQ(l.Data(8), QDate(2024, 3, 5));
    EXPECT_EQ(l.Texto(11), QString::fromUtf8("ÇÃO d'água"));
    EXPECT_EQ(l.Texto(12), QString());
    EXPECT_EQ(l.Data(14), QDate());
    EXPECT_FALSE(l.Proxima());
    EXPECT_FALSE(l.Proxima());
}

TEST_F(LeituraSQLDb, ValoresLigadosPorPosicaoEPorNome) {
    const QString sql = "Select cast(:pInt as integer) + 1, cast(:pTexto as varchar(20)) || '!', "
                        "cast(:pData as date), cast(:pValor as double precision) * 2, "
                        "cast(:pMomento as timestamp), coalesce(cast(:pNulo as integer), -1), "
                        "':pNaoE' from rdb$database where :pInt = 41";
    const QVariantList valores = {41,   QString::fromUtf8("Ação"), QDate(2023, 12, 31), 1.25,
                                  QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58)), QVariant(), 41};
    TLeituraSQL l(sql, valores);
    ASSERT_TRUE(l.Proxima());
    EXPECT_EQ(l.Inteiro(0), 42);
    EXPECT_EQ(l.Texto(1), QString::fromUtf8("Ação!"));
    EXPECT_EQ(l.Data(2), QDate(2023, 12, 31));
    EXPECT_DOUBLE_EQ(l.Real(3), 2.5);
    EXPECT_EQ(l.Valor(4).toDateTime(), QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58)));
    EXPECT_EQ(l.Inteiro(5), -1);
    EXPECT_EQ(l.Texto(6).trimmed(), ":pNaoE");   // a literal is a CHAR: padded, as the driver gives it

    QVariantMap nomes{{"pInt", 41}, {":PTEXTO", "x"}, {"pData", QDate(2000, 1, 1)}, {"pValor", 1.0},
                      {"pMomento", QDateTime()}, {"pNulo", 7}};
    TLeituraSQL n(sql, nomes);
    ASSERT_TRUE(n.Proxima());
    EXPECT_EQ(n.Texto(1), "x!");
    EXPECT_EQ(n.Inteiro(5), 7);

    QStringList encontrados;
    EXPECT_EQ(ParametrosPosicionais("a = :p1 and b = ':p2' and c = :P_3", &encontrados),
              "a = ? and b = ':p2' and c = ?");
    EXPECT_EQ(encontrados, QStringList({"p1", "P_3"}));
}

// A read runs in the attachment's read-only transaction: no transaction number is taken (and so
// no transaction inventory page is written), however many reads run.
TEST_F(LeituraSQLDb, LeituraNaoEscreveNemGastaTransacao) {
    ValorLeitura("Select count(*) from rdb$relations");   // the read transaction exists from here on
    ASSERT_TRUE(orvteste::EsperaBancoQuieto());
    const TContadoresBanco antes = ContadoresBanco();
    ASSERT_GT(antes.ProximaTransacao, 0);
    for (int i = 0; i < 20; ++i) {
        TLeituraSQL l("Select rdb$relation_name from rdb$relations where rdb$relation_id >= ?", {i});
        while (l.Proxima()) l.Texto(0);
    }
    const TContadoresBanco depois = ContadoresBanco();
    EXPECT_EQ(depois.ProximaTransacao, antes.ProximaTransacao);

    // The same reads through the driver's own transactions take numbers.
    for (int i = 0; i < 3; ++i) ValorSQL("Select count(*) from rdb$relations");
    EXPECT_GT(ContadoresBanco().ProximaTransacao, antes.ProximaTransacao);

    // Nothing can be written through a read.
    EXPECT_THROW(ValorLeitura("Insert Into Unidades (CodUn, DesUn) Values ('ZZ', 'Z') Returning CodUn"), EBancoDados);
}

// Inside a writer's transaction a read sees what the writer wrote; other connections see only
// what was committed, as soon as it was.
TEST_F(LeituraSQLDb, DentroDaTransacaoLeOQueOEscritorGravou) {
    QSqlDatabase outra = banco->AbreOutra("outra");
    {
        TTransacao t;
        ExecutaSQL("Insert Into Unidades (CodUn, DesUn) Values ('LT', 'LITRO')");
        TLeituraSQL l("Select DesUn from Unidades where CodUn = 'LT'");
        EXPECT_TRUE(l.NaTransacaoDoDriver());
        ASSERT_TRUE(l.Proxima());
        EXPECT_EQ(l.Texto(0), "LITRO");
        EXPECT_FALSE(ValorLeitura("Select DesUn from Unidades where CodUn = 'LT'", {}, outra).isValid());
        t.Confirma();
    }
    EXPECT_EQ(ValorLeitura("Select DesUn from Unidades where CodUn = 'LT'", {}, outra).toString(), "LITRO");
    TLeituraSQL fora("Select DesUn from Unidades where CodUn = 'LT'");
    EXPECT_FALSE(fora.NaTransacaoDoDriver());
}

// The read transaction belongs to the attachment: closing the connection ends it, so nothing is
// left attached, and reads go on after a reopening, even one the driver did alone.
TEST_F(LeituraSQLDb, ConexaoFechadaEReabertaContinuaLendo) {
    const QString outrasNossas =
        "Select count(*) from mon$attachments where mon$attachment_id <> current_connection and mon$system_flag = 0 "
        "and mon$remote_pid is not distinct from (select mon$remote_pid from mon$attachments where "
        "mon$attachment_id = current_connection)";
    EXPECT_EQ(ValorLeitura("Select 1 from rdb$database").toInt(), 1);
    FechaConexao();
    AbreConexao(banco->Parametros());
    EXPECT_EQ(ValorSQL(outrasNossas).toInt(), 0);
    EXPECT_EQ(ValorLeitura("Select 2 from rdb$database").toInt(), 2);
    zcnOrvalis().close();
    ASSERT_TRUE(zcnOrvalis().open());
    EXPECT_EQ(ValorLeitura("Select 3 from rdb$database").toInt(), 3);
    EXPECT_THROW(ValorLeitura("Select nada from rdb$database"), EBancoDados);
}

// A statement kept prepared is prepared once for the attachment and serves every later read of
// the same text with its own values, two reads of it open at once, a read abandoned half-way and
// a connection reopened behind its back; LiberaComandosLeitura lets it go.
TEST_F(LeituraSQLDb, ComandoMantidoPreparadoUmaVezPorAnexo) {
    const QString sql = "Select rdb$relation_id as marca_mantido from rdb$relations where rdb$relation_id >= ? "
                        "order by rdb$relation_id";
    auto preparados = [] {
        return ValorSQL("Select count(*) from mon$statements where mon$attachment_id = current_connection "
                        "and mon$sql_text containing 'marca_mantido' and mon$sql_text not containing 'mon$statements'")
            .toInt();
    };
    auto primeiros = [&](int desde, int quantos) {
        QList<int> r;
        TLeituraSQL l(sql, {desde}, zcnOrvalis(), TLeituraSQL::Mantido);
        while (r.size() < quantos && l.Proxima()) r << l.Inteiro(0);
        return r;
    };
    for (int desde : {0, 5, 3, 5}) EXPECT_EQ(primeiros(desde, 2), (QList<int>{desde, desde + 1})) << desde;
    EXPECT_EQ(preparados(), 1);
    {
        TLeituraSQL a(sql, {10}, zcnOrvalis(), TLeituraSQL::Mantido);
        TLeituraSQL b(sql, {20}, zcnOrvalis(), TLeituraSQL::Mantido);
        ASSERT_TRUE(a.Proxima());
        ASSERT_TRUE(b.Proxima());
        EXPECT_EQ(a.Inteiro(0), 10);
        EXPECT_EQ(b.Inteiro(0), 20);
        ASSERT_TRUE(a.Proxima());
        EXPECT_EQ(a.Inteiro(0), 11);
    }
    EXPECT_EQ(preparados(), 2);
    EXPECT_EQ(primeiros(7, 3), (QList<int>{7, 8, 9}));
    EXPECT_THROW(TLeituraSQL(sql, {}, zcnOrvalis(), TLeituraSQL::Mantido), EBancoDados);
    EXPECT_EQ(primeiros(1, 1), QList<int>{1});

    zcnOrvalis().close();
    ASSERT_TRUE(zcnOrvalis().open());
    EXPECT_EQ(primeiros(4, 2), (QList<int>{4, 5}));
    EXPECT_EQ(preparados(), 1);
    LiberaComandosLeitura(zcnOrvalis());
    EXPECT_EQ(preparados(), 0);
    EXPECT_EQ(primeiros(2, 1), QList<int>{2});
}

// Kept statements are looked up by a short key of their text's end: texts of the same length that
// end alike are still told apart, and a text with named values is found again under its own text.
TEST_F(LeituraSQLDb, ComandosMantidosQueTerminamIguaisNaoSeConfundem) {
    const QString fim = QStringLiteral(" as marca /*%1*/ from rdb$database").arg(QString(300, QLatin1Char('x')));
    const QStringList textos = {"Select 1" + fim, "Select 2" + fim, "Select cast(:pValor as integer)" + fim};
    auto le = [&](int i) {
        TLeituraSQL l(textos[i], i == 2 ? QVariantList{7} : QVariantList{}, zcnOrvalis(), TLeituraSQL::Mantido);
        return l.Proxima() ? l.Inteiro(0) : -1;
    };
    for (int volta = 0; volta < 3; ++volta) {
        EXPECT_EQ(le(0), 1) << volta;
        EXPECT_EQ(le(1), 2) << volta;
        EXPECT_EQ(le(2), 7) << volta;
    }
}
