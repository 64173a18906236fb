#pragma once
// A week of money for the cash flow, 15 to 19/12/2026. Three cost units (one inactive) whose last
// entries before the 15th close at 1200,10, 2000,00 and 500,33 (3700,43): the first has two
// entries on its last day, the second a higher number on an earlier day. Around them every row
// the flow must leave out: a paid, an inactive and a grouped-away receivable, a paid payable, a
// deposited cheque, a compensated card, a closed cashier shift. Fractions of a cent on the 15th
// and the 16th make the carried balance differ from an unrounded sum.
//
//   day    receivables  payables  cheques  cards    balance
//   15/12   1420,554    1200,10     0,00   100,45   4021,33
//   16/12    950,003     500,00  1250,00     0,00   5721,33   (unrounded: 5721,34)
//   17/12      0,00        0,00     0,00  2000,00   7721,33
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"

#include <QDateTime>

namespace orvteste {

inline void PreparaFluxoCaixa() {
    using orv::ExecutaSQL;
    const QVariant nulo;
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (1, 'CAIXA', 'N')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (2, 'BANCO DO BRASIL', 'N')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (3, 'BANCO ANTIGO', 'S')");
    const char* lanc = "Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, SaldoExato) "
                       "values (?, ?, 'ADMIN', ?, 10, 'LANC', 0, ?, ?)";
    const struct {
        int uc, cod;
        QDate data;
        double saldo;
    } lancs[] = {
        {1, 1, QDate(2026, 12, 10), 1000.00}, {1, 2, QDate(2026, 12, 14), 1500.25}, {1, 3, QDate(2026, 12, 14), 1200.10},
        {1, 4, QDate(2026, 12, 15), 9999.99},   // on the first day: not before it
        {2, 5, QDate(2026, 12, 1), 300.00},     {2, 2, QDate(2026, 12, 12), 2000.00},
        {3, 1, QDate(2026, 11, 1), 500.33},
    };
    for (const auto& l : lancs) ExecutaSQL(lanc, {l.uc, l.cod, l.data, l.saldo, l.saldo});

    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO DO BRASIL S/A')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'AUTO PECAS BOA VIAGEM LTDA')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'JOAO DA SILVA MECANICA')");
    for (const char* d : {"100", "101", "102", "345", "AG1", "CH1"})
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi) values (?, ?, '2026-11-01')", {QString(d) == "100" ? 1 : 2, d});
    const char* rec = "Insert into CtItRec (CodCli, Documento, NPrest, DataVenc, ValPrest, Desconto, Acrescimo, DataPagto, DocGrupo, "
                      "Inativa, Especie, CodLocalPag) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(rec, {1, "100", 1, QDate(2026, 12, 15), 1500.0, 100.0, 20.554, nulo, nulo, "N", "DM", 1});
    ExecutaSQL(rec, {1, "100", 2, QDate(2026, 12, 15), 1000.0, nulo, nulo, QDate(2026, 12, 10), nulo, "N", "DM", 1});   // paid
    ExecutaSQL(rec, {2, "101", 1, QDate(2026, 12, 15), 300.0, nulo, nulo, nulo, nulo, "S", "DM", 1});                    // inactive
    ExecutaSQL(rec, {2, "345", 1, QDate(2026, 12, 15), 700.0, nulo, nulo, nulo, "AG1", "N", "DM", 1});                   // grouped away
    ExecutaSQL(rec, {2, "AG1", 1, QDate(2026, 12, 16), 750.0, nulo, nulo, nulo, "GRUPO", "N", "DM", 2});
    ExecutaSQL(rec, {2, "CH1", 1, QDate(2026, 12, 16), 200.003, nulo, nulo, nulo, "", "N", "CH", nulo});
    ExecutaSQL(rec, {2, "102", 1, QDate(2026, 12, 20), 5000.0, nulo, nulo, nulo, nulo, "N", "DM", 1});                 // after

    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'DISTRIBUIDORA SUL')");
    for (int f : {5, 6})
        for (const char* d : {"NF1", "NF2", "NF3"})
            ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi) values (?, ?, 0, '2026-11-01')", {f, d});
    const char* pag = "Insert into CtItPag (CodFor, Documento, NPrest, DataVenc, ValPrest, Desconto, Acrescimo, DataPagto, DocGrupo, "
                      "Especie) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(pag, {5, "NF1", 1, QDate(2026, 12, 15), 1000.10, nulo, nulo, nulo, nulo, "DM"});
    ExecutaSQL(pag, {6, "NF1", 1, QDate(2026, 12, 15), 250.0, 50.0, nulo, nulo, nulo, "DM"});
    ExecutaSQL(pag, {5, "NF2", 1, QDate(2026, 12, 15), 999.0, nulo, nulo, QDate(2026, 12, 14), nulo, "DM"});   // paid
    ExecutaSQL(pag, {5, "NF3", 1, QDate(2026, 12, 15), 888.0, nulo, nulo, nulo, "G1", "DM"});                  // grouped away
    ExecutaSQL(pag, {6, "NF2", 1, QDate(2026, 12, 16), 500.0, nulo, nulo, nulo, nulo, "DM"});

    const char* ch = "Insert into Cheques (Item, CodCli, NumBco, NumAgencia, NumCheque, DataVenc, DataEntr, Valor, Status) "
                     "values (?, 2, '001', '1234', ?, ?, '2026-12-01', ?, ?)";
    ExecutaSQL(ch, {1, "850001", QDate(2026, 12, 16), 1250.0, "C"});
    ExecutaSQL(ch, {2, "850002", QDate(2026, 12, 16), 300.0, "P"});   // deposited

    const char* ca = "Insert into LancamentosCartao (IdLan, ValorParc, Vencimento, Compensado) values (?, ?, ?, ?)";
    ExecutaSQL(ca, {1, 100.45, QDateTime(QDate(2026, 12, 15), QTime(14, 30)), nulo});   // no flag: still open
    ExecutaSQL(ca, {2, 77.0, QDateTime(QDate(2026, 12, 15), QTime(0, 0)), 1});          // compensated
    ExecutaSQL(ca, {3, 2000.0, QDateTime(QDate(2026, 12, 17), QTime(0, 0)), 0});

    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (100, 'DINHEIRO', 'N')");
    for (const auto& [tr, fechado, valor] : {std::tuple{41, "N", 80.0}, std::tuple{42, "S", 60.0}}) {
        ExecutaSQL("Insert into TerRec (CodTr, Data, Usuario, Fechado) values (?, '2026-12-15', 'ANA', ?)", {tr, fechado});
        ExecutaSQL("Insert into TerRecItens (CodTr, CodLanc, Tipo) values (?, 1, 1)", {tr});
        ExecutaSQL("Insert into TrItensFinal (CodTr, CodLanc, Item, CodFinal, TipoLanc, Valor) values (?, 1, 1, 100, 'R', ?)", {tr, valor});
    }
    orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

}  // namespace orvteste
