#pragma once
// The order to a supplier on paper ("Autorização de Fornecimento", text printer, 33 lines of 136
// columns, 12 items a page) and as the PDF page e-mailed to the supplier ("OrdemCompra.pdf": Courier
// 8 pt at fixed inch positions, 56 items a page).
#include "platform/ImpressoraTexto.h"
#include "platform/RelatorioGrafico.h"
#include "purchasing/orders/OrdensCompra.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace orv::compras {

// What the prints show beside the stored order: the address block as the window holds it (it may be
// corrected for the print), the attendant and the firm's settings.
struct TDadosImpressaoOrdem {
    TOrdemCompra Ordem;
    QString Endereco, Numero, Complemento, Bairro, Cidade, Estado, Cep, Fone;
    QString Atendente;
    QString Empresa, EnderecoEmp, BairroEmp, CidadeEmp, EstadoEmp, TelEmp;
};
// "Emitida em dd/mm/yyyy hh:mm:ss", empty for an order not emitted.
QString RotuloEmissao(const TOrdemCompra& o);
// The firm's lines from the settings row (EMPRESA, ENDERECOEMP, BAIRROEMP, CIDADEEMP, ESTADOEMP, TELEMP).
void PreencheEmpresa(TDadosImpressaoOrdem& d);

// Builds the pages into rdp (opened here; the caller closes it, which shows the preview).
void ImprimeOrdemCompra(TImpressoraTexto& rdp, const TDadosImpressaoOrdem& d, const std::vector<TItemOrdemCompra>& itens);

// The PDF page as a graphic report (US Letter, positions in inches from the left edge).
TRelatorioGrafico RelatorioOrdemCompra(const TDadosImpressaoOrdem& d, const std::vector<TItemOrdemCompra>& itens);

// "Enviar ordem por email": the PDF page written as "OrdemCompra.pdf" in `pasta` (replacing an
// earlier one) and sent to the supplier's first address with the others as copies. Messages through
// the dialog layer: "Email enviado com sucesso!", a supplier without an address, the mail server's
// refusal. True when sent.
bool EnviaOrdemPorEmail(const TDadosImpressaoOrdem& d, const std::vector<TItemOrdemCompra>& itens, const QString& pasta,
                        QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
