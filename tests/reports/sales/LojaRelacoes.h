#pragma once
// A shop for the hand-kept lists and the customer, billing and fiscal-document reports; the print
// clock is 18/12/2026 09:30:15.
//
//  customers 1 AUTO PECAS (born 28/12, Natal), 2 JOAO (born 03/01), 3 MARIA (born 29/02/1996),
//            4 PEDRO (born 15/06), 5 SEM DATA (no birth date)
//  suppliers 1 DISTRIBUIDORA NORTE, 2 PECAS SUL
//  sales list: 1 PECAS 1.500,00 of customer 1 (paid 10/12), 2 PECAS A 250,00 of 2, 3 SERVICO of 1,
//              4 BALCAO 1.234,56 of 3 with no classification
//  orders:   700 quote 50, exported as pre-sale 9002 with coupon COO 3301 (coupon total 1.010,00,
//            order total 1.000,00; the order also has invoice 8001);
//            701 quote 51, exported as pre-sale 9001 (a lower number than 700's), invoice 8002
//            authorised (total 2.050,00, order 2.000,00); 702 quote 52, never exported;
//            703 quote 53, exported as 9003, its coupon 3302 cancelled; 704 cancelled, no document
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "reports/sales/RelacaoLancamentos.h"

#include <QDateTime>

namespace orvteste {

inline void PreparaLojaRelacoes() {
    using orv::ExecutaSQL;
    const QVariant nulo;
    ExecutaSQL("Update Config Set NomeFantasia = 'AUTO PECAS ORVALIS', TipoPDV = 'S'");
    ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'NATAL', 'RN')");
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (1, 'ANA PAULA', 'S')");
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (2, 'BRUNO COSTA', 'S')");
    const char* cli =
        "Insert into Clientes (CodCli, NomeCli, NomeFantCli, DataNasc, Tel1Cli, EndCli, NumEndCli, BairroCli, CidadeCli, CodUF, CepCli, "
        "CodCidade) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(cli, {1, "AUTO PECAS BOA VIAGEM LTDA", "BOA VIAGEM", QDate(1980, 12, 28), "8433221100", "AV. PRUDENTE DE MORAIS", "1500",
                     "LAGOA NOVA", "NATAL", "RN", "59064000", 1});
    ExecutaSQL(cli, {2, "JOAO DA SILVA MECANICA", "JOAO", QDate(1975, 1, 3), "84999887766", "RUA DAS FLORES", "12", "CENTRO", "NATAL",
                     "RN", "59010000", 1});
    ExecutaSQL(cli, {3, "MARIA OLIVEIRA", "MARIA", QDate(1996, 2, 29), "1133334444", "RUA B", "7", "TIROL", "NATAL", "RN", "59020000", 1});
    ExecutaSQL(cli, {4, "PEDRO ALVES", nulo, QDate(1990, 6, 15), nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo});
    ExecutaSQL(cli, {5, "SEM DATA", nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo});
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (1, 'DISTRIBUIDORA NORTE', 'NORTE')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (2, 'PECAS SUL', 'SUL')");
    using namespace orv::relatorios::relacao;
    auto lanc = [](int cli, QDate lanc, QDate emi, QDate pago, const char* doc, double valor, const char* classif) {
        TLancamento l;
        l.CodParceiro = cli;
        l.DataLanc = lanc;
        l.DataVenc = emi;
        l.DataPagto = pago;
        l.NumDoc = QString::fromLatin1(doc);
        l.Valor = valor;
        l.Classificacao = QString::fromLatin1(classif);
        return IncluiLancamento(TRelacao::Vendas, l);
    };
    lanc(1, QDate(2026, 12, 1), QDate(2026, 11, 30), QDate(2026, 12, 10), "NF100", 1500.0, "PECAS");
    lanc(2, QDate(2026, 12, 2), QDate(2026, 12, 1), QDate(), "NF101", 250.0, "PECAS A");
    lanc(1, QDate(2026, 12, 5), QDate(2026, 12, 5), QDate(), "OS7", 80.0, "SERVICO");
    lanc(3, QDate(2026, 12, 9), QDate(2026, 12, 8), QDate(), "BAL9", 1234.56, "");
    // Orders, pre-sales, coupons and invoices.
    const char* orc = "Insert into Orcamentos (CodOrc, CodCli, CodVen, Data) values (?, ?, ?, ?)";
    for (int i = 0; i < 5; ++i) ExecutaSQL(orc, {50 + i, i == 1 ? 2 : 1, i % 2 + 1, QDateTime(QDate(2026, 12, 1 + i), QTime(8, 0))});
    const char* ped =
        "Insert into Pedidos (CodPed, CodOrc, CodCli, CodVen, Data, Hora, Cancelado, TotalPed, CodPedECF, CodNF) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL("Insert into NFVenda (NumNF, CodCli, DataEmi, TotalNota, Status) values (8001, 1, ?, 1000.0, 5)", {QDateTime(QDate(2026, 12, 3), QTime(11, 5))});
    ExecutaSQL("Insert into NFVenda (NumNF, CodCli, DataEmi, TotalNota, Status) values (8002, 2, ?, 2050.0, -1)", {QDateTime(QDate(2026, 12, 2), QTime(16, 40))});
    ExecutaSQL(ped, {700, 50, 1, 1, QDate(2026, 12, 1), "09:15:00", "N", 1000.0, 9002, 8001});
    ExecutaSQL(ped, {701, 51, 2, 2, QDate(2026, 12, 2), "10:20:00", "N", 2000.0, 9001, 8002});
    ExecutaSQL(ped, {702, 52, 1, 1, QDate(2026, 12, 3), "11:00:00", "N", 300.0, nulo, nulo});
    ExecutaSQL(ped, {703, 53, 1, 2, QDate(2026, 12, 4), "14:45:00", "N", 450.0, 9003, nulo});
    ExecutaSQL(ped, {704, 54, 1, 1, QDate(2026, 12, 5), "15:00:00", "S", 99.9, nulo, nulo});
    const char* pv = "Insert into PdvPedVenda (CodPed, CodCliente, Data, Hora, TotalPed, CodPVRet, Coo) values (?, ?, ?, ?, ?, ?, ?)";
    // Stored out of the orders' order: the pairing must not depend on it.
    ExecutaSQL(pv, {9003, 1, QDate(2026, 12, 4), "14:50:00", 450.0, 703, "3302"});
    ExecutaSQL(pv, {9001, 2, QDate(2026, 12, 2), "10:25:00", 2000.0, 701, nulo});
    ExecutaSQL(pv, {9002, 1, QDate(2026, 12, 1), "09:20:00", 1000.0, 700, "3301"});
    ExecutaSQL("Insert into ECF (CodECF) values (1)");
    const char* cf = "Insert into CupomFiscal (CodCupom, CodECF, Data, COO, Total, CCF, Cancelado) values (?, 1, ?, ?, ?, ?, ?)";
    ExecutaSQL(cf, {1, QDateTime(QDate(2026, 12, 1), QTime(9, 31)), 3301, 1010.0, 41, "N"});
    ExecutaSQL(cf, {2, QDateTime(QDate(2026, 12, 4), QTime(15, 2)), 3302, 450.0, 42, "S"});
    // The same number on another day is another coupon.
    ExecutaSQL(cf, {3, QDateTime(QDate(2026, 11, 20), QTime(10, 0)), 3301, 77.0, 12, "N"});
    orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

// The point-of-sale program's coupons as this database keeps them (CONFIG.TIPOPDV 'S'), written by
// the test: only the columns the fiscal-documents report reads.
inline void CriaCuponsPDV(QSqlDatabase db = orv::zcnOrvalis()) {
    using orv::ExecutaSQL;
    const char* c = "Insert into PDVCupomFiscal (CodCupom, CCF, COO, Total, Data, CodPed, Status) values (?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(c, {1, 41, 3301, 1010.0, QDateTime(QDate(2026, 12, 1), QTime(9, 31)), 9002, "P"}, db);
    ExecutaSQL(c, {2, 43, 3305, 2000.0, QDateTime(QDate(2026, 12, 2), QTime(10, 30)), 9001, "P"}, db);
    ExecutaSQL(c, {3, 42, 3302, 450.0, QDateTime(QDate(2026, 12, 4), QTime(15, 2)), 9003, "C"}, db);
}

}  // namespace orvteste
