#pragma once
// A shop in Curitiba (PR) ready to invoice order 500 of customer 10 (3 x R-10 at 100,00 and
// 1 x F-20 at 20,00, net 320,00, three instalments due from next month): complete customers, the
// products' fiscal columns, the operations of sales in and out of the state and of services.
#include "../sales/pedidos/PedidoTeste.h"

#include "exchange/ExportacaoNFe.h"

namespace orvteste {

// The firm in Curitiba, customers 10 and 11 complete, products 1 and 2 with their fiscal columns,
// the operations of sales in and out of the state and of services, order 500's instalments due
// from next month.
inline void PreparaFiscalNFe() {
    constexpr int kCuritiba = 4106902;
    using orv::ExecutaSQL;
    ExecutaSQL("Update Config Set CodCidade = ?, HabEstoqueF = 'N', ExpNFAvulsa = 'N', ImEmp = Null, TipoPV = 'N', AliqIss = 5",
               {kCuritiba});
    for (int c : {10, 11})
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909', EndCli = 'RUA XV', NumEndCli = '100', BairroCli = 'CENTRO', "
                   "CepCli = '80000000', CodCidade = ?, Tel1Cli = '4133334444' Where CodCli = ?",
                   {kCuritiba, c});
    ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '87083090')");
    ExecutaSQL("Update Produtos Set CodFiscal = '87083090', Origem = 0, Tributacao = 0, Icms = 18 Where CodPro In (1, 2)");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Tributacao, Vendas) values (1, 5102, 'VENDA', 0, 'S')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Tributacao, Vendas) values (2, 6102, 'VENDA FORA', -1, 'S')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Tributacao) values (3, 5933, 'SERVICO', -1)");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Tributacao) values (4, 6933, 'SERVICO FORA', -1)");
    for (int i = 1; i <= 3; ++i)
        ExecutaSQL("Update CtItRec Set DataVenc = ? Where Documento = '500' And NPrest = ?",
                   {QDate::currentDate().addDays(30 * i), i});
    orv::cdsConfig().Carrega();
}

class NFeDb : public PedidoPVDb {
protected:
    void SetUp() override {
        PedidoPVDb::SetUp();
        if (IsSkipped()) return;
        PreparaFiscalNFe();
        orv::cdsConfig().Carrega();
    }
    // The invoice as "customer|items|total|discount|freight party / item:product:kind:CST:operation ... / instalment:value ...".
    static QString NotaGravada(int n) {
        auto linhas = [n](const char* sql) {
            QStringList r;
            QSqlQuery q = orv::ExecutaSQL(sql, {n});
            while (q.next()) {
                QStringList c;
                for (int i = 0; i < q.record().count(); ++i)
                    c << (q.value(i).typeId() == QMetaType::Double ? QString::number(q.value(i).toDouble(), 'f', 2) : q.value(i).toString());
                r << c.join(':');
            }
            return r.join(' ');
        };
        return QStringList{linhas("Select CodCli, TotalItens, TotalNota, Desconto, FretePorConta From NFVenda Where NumNF = ?"),
                           linhas("Select Item, CodPro, ProdOuServ, Cst, CodNat From NFVendaItens Where NumNF = ? Order By Item"),
                           linhas("Select NParc, Valor From NFVendaParcelas Where NumNF = ? Order By NParc")}
            .join(" / ");
    }
    static int Notas() { return orv::ValorSQL("Select Count(*) From NFVenda").toInt(); }
    static QVariant CodNF(int codPed) { return orv::ValorSQL("Select CodNF From Pedidos Where CodPed = ?", {codPed}); }
    static orv::exportacao::TPerguntasNFe Ultima(const QString& t = "41") {
        return {[t]() -> std::optional<QString> { return t; }};
    }
};

}  // namespace orvteste
