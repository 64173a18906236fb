#include "foundation/BiblioBanco.h"
#include "partners/Veiculos.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {
TVeiculo Fusca(const QString& placa = "ABC1D23") {
    TVeiculo v;
    v.Placa = placa;
    v.CodModelo = "4";
    v.CidPlaca = "CURITIBA";
    v.UFPlaca = "PR";
    return v;
}
}  // namespace

class VeiculosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod) values (4, 'FUSCA')");
    }
};

// Each check in its order, each case breaking one rule of an otherwise valid vehicle.
TEST_F(VeiculosDb, CadaRecusaComSuaMensagemECampo) {
    TVeiculo existente = Fusca("XYZ9A99");
    GravaVeiculo('I', existente);
    const struct {
        QChar modo;
        QString codigo, placa, modelo, cidade, uf, msg, campo;
    } casos[] = {
        {'A', "", "ABC1D23", "4", "CURITIBA", "PR", "Código do veículo não é um valor válido!", "Codigo"},
        {'A', "1x", "ABC1D23", "4", "CURITIBA", "PR", "Código do veículo não é um valor válido!", "Codigo"},
        {'I', "", "ABC1D23", "", "CURITIBA", "PR", "Modelo do veículo deve ser informado!", "CodModelo"},
        {'I', "", "ABC1D23", "77", "CURITIBA", "PR", "Modelo invalido!", "CodModelo"},
        {'I', "", "  ", "4", "CURITIBA", "PR", "Placa deve ser informada!", "Placa"},
        {'I', "", "ABC1D23", "4", " ", "PR", "Cidade da placa deve ser informada!", "CidPlaca"},
        // The empty first entry of the state list is no state.
        {'I', "", "ABC1D23", "4", "CURITIBA", "", "Estado da placa deve ser informado!", "UFPlaca"},
        // A plate differs from a stored one only by blanks and case: the same plate.
        {'I', "", " xyz9a99", "4", "CURITIBA", "PR", "Placa já cadastrada!", "Placa"},
        {'A', "99", "XYZ9A99", "4", "CURITIBA", "PR", "Placa já cadastrada!", "Placa"},
    };
    for (const auto& c : casos) {
        TVeiculo v = Fusca(c.placa);
        v.Codigo = c.codigo;
        v.CodModelo = c.modelo;
        v.CidPlaca = c.cidade;
        v.UFPlaca = c.uf;
        const auto f = ValidaVeiculo(c.modo, v);
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        EXPECT_EQ(f->Campo, c.campo);
        EXPECT_THROW(GravaVeiculo(c.modo, v), EOrvalis) << c.msg.toStdString();
    }
    EXPECT_EQ(ValorSQL("Select count(*) From Veiculos").toInt(), 1);
    // The vehicle keeps its own plate when altered.
    existente.Cor = "AZUL";
    EXPECT_FALSE(ValidaVeiculo('A', existente).has_value());
}

// Inclusão takes the next key and keeps the owner empty; the notes in capitals, empty numbers NULL;
// Alteração leaves the owner the customer registry gave.
TEST_F(VeiculosDb, GravaSemTocarODono) {
    TVeiculo v = Fusca();
    v.Observacao = "  troca de óleo ";
    v.AnoFabr = "1975";
    GravaVeiculo('I', v);
    EXPECT_EQ(v.Codigo, "1");
    EXPECT_EQ(ValorSQL("Select Observacao || '|' || AnoFabr || '|' || coalesce(CodCli, -1) || '|' || coalesce(MediaKmMes, -1) "
                       "From Veiculos").toString(),
              QStringLiteral("TROCA DE ÓLEO|1975|-1|-1"));
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (3, 'ANA', 'N')");
    VinculaVeiculo(1, 3);
    auto carregado = CarregaVeiculo("1");
    ASSERT_TRUE(carregado.has_value());
    carregado->Cor = "VERDE";
    GravaVeiculo('A', *carregado);
    EXPECT_EQ(ValorSQL("Select CodCli From Veiculos").toInt(), 3);
    EXPECT_EQ(ValorSQL("Select Cor From Veiculos").toString(), "VERDE");
    TVeiculo outro = Fusca("QWE1234");
    GravaVeiculo('I', outro);
    EXPECT_EQ(outro.Codigo, "2");
    ASSERT_EQ(VeiculosDoCliente(3).size(), 1);
    EXPECT_EQ(VeiculosDoCliente(3).first().Modelo, "FUSCA");
    // Unlinking touches only that customer's link.
    EXPECT_THROW(DesvinculaVeiculo(1, 4), EOrvalis);
    DesvinculaVeiculo(1, 3);
    EXPECT_TRUE(VeiculosDoCliente(3).isEmpty());
}

// Two workstations giving the same plate at once: the database refuses the second with the
// registry's message, and the loser's row is not written under another key.
TEST_F(VeiculosDb, DuasEstacoesMesmaPlaca) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TVeiculo a = Fusca("AAA1111");
    GravaVeiculo('I', a);
    // The second workstation's check ran before the first committed: only the index stands.
    TVeiculo b = Fusca("aaa1111 ");
    try {
        ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (9, 'aaa1111 ', 4, 'X', 'PR')", {}, outra);
        FAIL() << "placa repetida aceita";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveDuplicada());
    }
    // Altering another vehicle to that plate is refused too, nothing changed.
    TVeiculo c = Fusca("BBB2222");
    GravaVeiculo('I', c);
    c.Placa = "AAA1111";
    try {
        GravaVeiculo('A', c);
        FAIL() << "alteração para placa de outro veículo aceita";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgPlacaCadastrada);
    }
    EXPECT_EQ(ValorSQL("Select Placa From Veiculos Where CodVeiculo = ?", {c.Codigo.toInt()}).toString(), "BBB2222");
    (void)b;
}

// A vehicle named by a sales order or a quote stays; a free one goes; one already gone says so.
TEST_F(VeiculosDb, ExclusaoRecusadaComMovimentacao) {
    for (const char* p : {"AAA1111", "BBB2222", "CCC3333"}) {
        TVeiculo v = Fusca(p);
        GravaVeiculo('I', v);
    }
    ExecutaSQL("Insert into Pedidos (CodPed, CodVeiculo) values (10, 1)");
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVeiculo) values (20, 2)");
    for (const char* cod : {"1", "2"}) {
        try {
            ExcluiVeiculo(cod);
            FAIL() << cod;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgVeiculoMovimentado);
        }
    }
    ExcluiVeiculo("3");
    EXPECT_EQ(ValorSQL("Select count(*) From Veiculos").toInt(), 2);
    EXPECT_THROW(ExcluiVeiculo("3"), EOrvalis);
}

// The history lists only service lines not cancelled, newest departure first, with the names.
TEST_F(VeiculosDb, HistoricoSoServicosNaoCancelados) {
    TVeiculo v = Fusca();
    GravaVeiculo('I', v);
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'ALINHAMENTO')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (2, 'BALANCEAMENTO')");
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc) values (1, 1)");
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc) values (2, 2)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVeiculo, DataSaida, HoraSaida, KM) values (10, 1, '2026-01-05', '08:00', 1000)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVeiculo, DataSaida, HoraSaida, KM) values (11, 1, '2026-03-01', '17:30', 5000)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVeiculo, DataSaida, HoraSaida, KM) values (12, null, '2026-04-01', '09:00', 1)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Cancelado) values (10, 1, 1, 'N')");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Cancelado) values (11, 1, 2, null)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Cancelado) values (11, 2, 1, 'S')");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Cancelado) values (12, 1, 1, 'N')");
    const auto h = HistoricoVeiculo(1);
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].Pedido, 11);
    EXPECT_EQ(h[0].Servico, "BALANCEAMENTO");
    EXPECT_EQ(h[0].KM, "5000");
    EXPECT_EQ(h[0].DataSaida, QDate(2026, 3, 1));
    EXPECT_EQ(h[1].Pedido, 10);
    EXPECT_EQ(h[1].Servico, "ALINHAMENTO");
}

// Plates found by a part of them, quotes and percent signs taken literally.
TEST_F(VeiculosDb, PlacaPorParteLiteral) {
    for (const char* p : {"ABC1234", "XABC999", "A%C1111"}) {
        TVeiculo v = Fusca(p);
        GravaVeiculo('I', v);
    }
    EXPECT_EQ(VeiculosPorPlaca("abc").size(), 2);
    EXPECT_EQ(VeiculosPorPlaca("A%C").size(), 1);
    EXPECT_TRUE(VeiculosPorPlaca("'").isEmpty());
    EXPECT_TRUE(VeiculosPorPlaca("").isEmpty());
}
