#pragma once
// Printing the open quote of the sales terminal for the customer to take away. Four layouts print
// what the terminal holds (its screen and lines); "2" prints the quote as stored. Every layout
// goes to the text printer and opens the preview.
//
//   auto o = LeOrcamentoImpressao(terminal, QDateTime::currentDateTime());
//   ImprimeOrcamento(terminal);            // the layout of CONFIG.TIPOPV, preview
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "sales/BlocosImpressao.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace orv::vendas {

class TTerminalVendas;

struct TProdutoImpressao {
    QString Local, ReferenciaInterna, CodProFabr, DesFabr, DescDescPro, InfCompl;
    int CodPro = 0;
    double Qtd = 0, PreVenda = 0, Desconto = 0;   // Desconto: percent
};

// What a quote print reads: the terminal's header and lines with the customer's registry.
struct TOrcamentoImpressao {
    int CodOrc = 0;
    int CodCli = 0;
    QString NomeCli, EndCli, NumEndCli, ComplEndCli, BairroCli, Cidade, UF, IECli, CNPJCli, CPFCli, CEPCli, Tel1Cli;
    QString NomeFantasia, Empresa;         // CONFIG.NOMEFANTASIA, CONFIG.EMPRESA
    QString Vendedor, CondPag, Finalizadora;
    double Frete = 0, Despesas = 0;
    double DescontoValor = 0;              // the terminal's general discount value (products only)
    double DescontoPerc = 0;               // "Desconto %"
    QString Obs, Defeito;
    QString Modelo, Placa, Km;             // the service order's vehicle; Placa blank: none
    QVector<TProdutoImpressao> Produtos;
    QVector<TServicoImpressao> Servicos;
    QDateTime Agora;
};

// Page setup of quote prints: 33 lines of 96 columns at 12 cpi, preview titled "Orçamento de Venda".
TConfigImpressao ConfigOrcamento();

// Lays the layout `tipo` ("3", "O", "S", anything else the default) of `o` into `rdp`, which is
// opened here and left open for the caller to close. "2" is not handled here: it reads the
// database (MontaOrcamentoModelo2). Errors of "O" abandon the report and come back as EOrvalis
// "Erro ao imprimir o pedido!\r\n" + the reason; the others abandon it and pass the error on.
void MontaOrcamento(TImpressoraTexto& rdp, const TOrcamentoImpressao& o, const QString& tipo);

// Layout "2": the quote `codOrc` as stored, with the company name of the settings.
void MontaOrcamentoModelo2(TImpressoraTexto& rdp, int codOrc, const QString& empresa, QSqlDatabase db = zcnOrvalis());

// The terminal's quote with the customer's registry, the products' locations and references and
// the stored services and vehicle.
TOrcamentoImpressao LeOrcamentoImpressao(const TTerminalVendas& t, const QDateTime& agora);

// The pages of the layout `tipo` for the terminal's quote, without preview.
std::shared_ptr<TDocumentoTexto> MontaOrcamentoTerminal(const TTerminalVendas& t, const QString& tipo,
                                                        const QDateTime& agora);

// F5 at the terminal: the layout of CONFIG.TIPOPV in the preview.
void ImprimeOrcamento(const TTerminalVendas& t);

}  // namespace orv::vendas
