#pragma once
// Sales for the commission and profitability reports, on the report catalogue: three sellers
// with two rates each, customers with their own and external sellers (two of one name), orders of
// November 2026 with line, order and cashier discounts, one with a total of 0, a cancelled one, and
// an October order returned in November (one return late on the period's last day, one of a
// product without commission) besides returns that must stay out. Amounts of a thousand and more.
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "reports/LojaRelatorios.h"
#include "support/BancoTeste.h"

#include <QDateTime>

namespace orvteste {

inline void PreparaComissoes() {
    using orv::ExecutaSQL;
    PreparaCatalogoRelatorios();
    const QVariant nulo;
    ExecutaSQL("Update Produtos Set Comissionado = 'I', PreCus = 800 Where CodPro = 1");
    ExecutaSQL("Update Produtos Set Comissionado = 'C', Comissao = 10, PreCus = 12.5 Where CodPro = 2");
    ExecutaSQL("Update Produtos Set Comissionado = 'N', PreCus = 0 Where CodPro = 3");
    ExecutaSQL("Update Produtos Set Comissionado = 'I', PreCus = 30 Where CodPro = 4");
    const char* ven = "Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (?, ?, ?, ?, ?)";
    ExecutaSQL(ven, {1, "ANA PAULA", 5.0, 2.0, "S"});
    ExecutaSQL(ven, {2, "BRUNO COSTA", 3.0, 1.5, "S"});
    ExecutaSQL(ven, {3, "CARLOS EXTERNO", 4.0, 2.5, "S"});
    ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'OFICINA MECANICA')");
    const char* cli = "Insert into Clientes (CodCli, NomeCli, NomeFantCli, CodVen, CodVenExterno, Comissao, CodAtivCli) values (?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(cli, {1, "AUTO PECAS BOA VIAGEM LTDA", "BOA VIAGEM", 3, 2, 1.0, 1});
    ExecutaSQL(cli, {2, "JOAO DA SILVA MECANICA", "JOAO", nulo, nulo, nulo, nulo});
    ExecutaSQL(cli, {3, "MARIA OLIVEIRA", nulo, 3, 1, 2.0, 1});
    ExecutaSQL(cli, {4, "MARIA OLIVEIRA", "FILIAL", 3, nulo, 2.0, nulo});
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (100, 'DINHEIRO', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (101, 'CARTAO VISA', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (102, 'BOLETO ANTIGO', 'S')");
    const char* ped =
        "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, VlrDescTR, VlrDescAgrup, VlrDescFin, "
        "VlrAcrescTR, TotalPed, ValFrete, ValDespAce) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(ped, {400, 1, 1, QDate(2026, 10, 20), "N", 100, 10.0, nulo, nulo, nulo, nulo, 3122.21, nulo, nulo});
    ExecutaSQL(ped, {500, 1, 1, QDate(2026, 11, 5), "N", 100, 5.0, 10.0, nulo, 5.0, 2.0, 1328.98, 50.0, nulo});
    ExecutaSQL(ped, {501, 2, 2, QDate(2026, 11, 10), "N", 100, 0.0, 20.0, nulo, nulo, nulo, 0.0, nulo, 12.0});
    ExecutaSQL(ped, {502, 1, 3, QDate(2026, 11, 20), "S", 100, 0.0, nulo, nulo, nulo, nulo, 1234.56, nulo, nulo});
    ExecutaSQL(ped, {503, 1, 3, QDate(2026, 11, 25), "N", 101, 0.0, nulo, nulo, nulo, nulo, 1110.0, nulo, nulo});
    ExecutaSQL(ped, {504, 2, 4, QDate(2026, 11, 28), "N", 100, nulo, nulo, 34.56, nulo, nulo, 1200.0, nulo, nulo});
    const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (?, ?, ?, ?, ?, ?)";
    ExecutaSQL(it, {400, 1, 2, 1234.56, 0.0, 800.0});
    ExecutaSQL(it, {400, 3, 1, 1000.0, 0.0, 0.0});
    ExecutaSQL(it, {500, 1, 1, 1234.56, 0.0, 800.0});
    ExecutaSQL(it, {500, 2, 10, 19.9, 10.0, 12.5});
    ExecutaSQL(it, {501, 3, 2, 1000.0, 0.0, 0.0});
    ExecutaSQL(it, {501, 4, 1, 55.5, 0.0, 30.0});
    ExecutaSQL(it, {502, 1, 1, 1234.56, 0.0, 800.0});
    ExecutaSQL(it, {503, 4, 20, 55.5, 0.0, 30.0});
    ExecutaSQL(it, {504, 1, 1, 1234.56, 0.0, 800.0});
    const char* dev = "Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) values (?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(dev, {400, 1, 1, 1, 1234.56, 0.0, QDateTime(QDate(2026, 11, 30), QTime(15, 30))});   // late on the last day
    ExecutaSQL(dev, {400, 2, 3, 1, 1000.0, 0.0, QDateTime(QDate(2026, 11, 10), QTime(9, 0))});    // kind 'N'
    ExecutaSQL(dev, {400, 3, 1, 1, 1234.56, 0.0, QDateTime(QDate(2026, 12, 5), QTime(9, 0))});    // after the period
    ExecutaSQL(dev, {503, 1, 4, 1, 55.5, 0.0, QDateTime(QDate(2026, 11, 26), QTime(9, 0))});      // order of the period
    orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

// The shop above in a test database, with what the preview would show kept in `visto`.
class RelVendasDb : public BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        PreparaComissoes();
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    QByteArray Texto() const { return visto ? visto->TextoSimples().toUtf8() : QByteArray("<nada impresso>"); }
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

}  // namespace orvteste
