#include "sales/FolhaSeparacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QVector>

namespace orv::vendas {

namespace {

struct TItemSeparacao {
    QString Local, CodPro, CodProFabr, Descricao, Fabricante;
    double Qtd = 0;
};

// Bold at 10 characters per inch on a 20 cpi sheet: each character takes two columns.
constexpr TEstilos kNegrito10 = Snegrito | Sexpandido;

}  // namespace

TConfigImpressao ConfigSeparacao() {
    TConfigImpressao c;
    c.TamanhoQteColunas = 55;
    c.TamanhoQteLinhas = 20;
    c.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    c.Preview = false;
    c.TitulodoRelatorio = QStringLiteral("Separação");
    c.CaptionSetup = QStringLiteral("Configuração de Impressão");
    return c;
}

void MontaSeparacao(TImpressoraTexto& rdp, int codPed, QSqlDatabase db) {
    // The order's summary comes from the first line; an order without product lines still has one.
    TLeituraSQL c(QStringLiteral("Select P.CodPed, P.Data, Coalesce(P.TotalPed, 0), C.NomeCli, F.CodFinal, F.DesFinal, "
                                 "CP.CodCondPag, CP.DesCondPag, V.NomeVen From Pedidos P "
                                 "Join Clientes C On C.CodCli = P.CodCli "
                                 "Left Join Finalizadoras F On F.CodFinal = P.CodFinal "
                                 "Left Join CondPag CP On CP.CodCondPag = P.CodCondPag "
                                 "Left Join Vendedores V On V.CodVen = P.CodVen Where P.CodPed = ?"),
                  {codPed}, db);
    const bool temPedido = c.Proxima();
    // The sheet reads its summary from the item rows: without product lines it has none to read.
    const bool temItens =
        temPedido && ValorSQL(QStringLiteral("Select First 1 1 From PedidosItens Where CodPed = ?"), {codPed}, db).isValid();
    const auto campo = [&](int i) { return temItens ? c.Texto(i) : QString(); };
    const QString numero = campo(0);
    const QString data = temItens ? c.Data(1).toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const double total = temItens ? c.Real(2) : 0;
    const QString nome = campo(3);
    const QString finalizadora = temItens && !c.Nulo(4) ? campo(4) + QStringLiteral(" - ") + campo(5) : QString();
    const QString condicao = temItens && !c.Nulo(6) ? campo(6) + QStringLiteral(" - ") + campo(7) : QString();
    const QString vendedor = campo(8);
    c.Fecha();

    // Every product line is picked, a free-form one by the reference, description and maker typed
    // for it (its placeholder code means nothing on the shelves); services are not picked.
    QVector<TItemSeparacao> itens;
    TLeituraSQL it(QStringLiteral("Select P.Local, Case When I.CodPro <= 0 Then Null Else P.CodPro End, "
                                  "Case When I.CodPro <= 0 Then PD.CodProFabr Else P.CodProFabr End, "
                                  "Case When I.CodPro <= 0 Then PD.Descricao Else D.DescDescPro End, "
                                  "Case When I.CodPro <= 0 Then PD.Fabricante Else FB.DesFabr End, Coalesce(I.Qtd, 0) "
                                  "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                                  "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                  "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr "
                                  "Left Join PedidosPD PD On PD.CodPed = I.CodPed And PD.CodPro = I.CodPro "
                                  "Where I.CodPed = ?"),
                   {codPed}, db);
    while (it.Proxima())
        itens.append({it.Texto(0), it.Texto(1), it.Texto(2), it.Texto(3), it.Texto(4), it.Real(5)});
    it.Fecha();

    const TConfigImpressao pedida = rdp.Config;
    rdp.Config = ConfigSeparacao();
    rdp.Config.Impressora = pedida.Impressora;
    rdp.Config.Preview = pedida.Preview;
    // The page ends five lines below the last item (line 20 when there are none).
    const int ultima = 20 + int(itens.size());
    rdp.Config.TamanhoQteLinhas = ultima;
    rdp.Abre();
    try {
        const QString valor = QStringLiteral("Valor: ") + FormataFloat(QStringLiteral("#0.00"), total);
        rdp.Imprime(1, 1, QStringLiteral("Pedido n."));
        rdp.ImprimeEstilo(1, 14, numero, kNegrito10);
        rdp.Imprime(1, 38, QStringLiteral("Data: ") + data);
        rdp.Imprime(2, 1, QStringLiteral("Cliente: ") + nome.left(40));
        rdp.Imprime(3, 1, QStringLiteral("Finalizadora: ") + finalizadora.left(40));
        rdp.Imprime(4, 1, QStringLiteral("Condição: ") + condicao.left(40));
        rdp.Imprime(5, 1, QStringLiteral("Vendedor: ") + vendedor);
        rdp.ImprimeEstilo(6, 1, valor, kNegrito10);
        rdp.ImprimeEstilo(8, 1, QString(55, QLatin1Char('-')), Snegrito);
        rdp.Imprime(10, 1, QStringLiteral("Pedido n."));
        rdp.ImprimeEstilo(10, 14, numero, kNegrito10);
        rdp.Imprime(10, 38, QStringLiteral("Data: ") + data);
        rdp.Imprime(11, 1, QStringLiteral("Cliente: ") + nome.left(25));
        rdp.Imprime(12, 1, QStringLiteral("Vendedor: ") + vendedor);
        rdp.ImprimeEstilo(13, 1, valor, kNegrito10);
        // The sheet is 55 columns wide: the quantity and its heading end on the last one.
        rdp.Imprime(15, 1, QStringLiteral("Local      Cod.Pro Referencia Descricao  Fabr      Qtde"));
        int L = 16;
        double soma = 0;
        for (const TItemSeparacao& i : itens) {
            rdp.Imprime(L, 1, i.Local.left(10));
            rdp.Imprime(L, 12, i.CodPro);
            rdp.Imprime(L, 20, i.CodProFabr.left(10));
            rdp.Imprime(L, 31, i.Descricao.left(10));
            // Nine letters of the maker leave a blank before a quantity of four positions.
            rdp.Imprime(L, 42, i.Fabricante.left(9));
            // A picker takes what the line says: a whole number as such, a fractional quantity with
            // its decimals, as the total keeps them; right-aligned on column 55.
            const QString qtd = FormataFloat(QStringLiteral("#0.##"), i.Qtd);
            rdp.Imprime(L, 56 - int(qtd.size()), qtd);
            soma += Arredonda(i.Qtd, 4);
            ++L;
        }
        rdp.ImprimeEstilo(14, 1, QStringLiteral("Qtd.itens: ") + FormataFloat(QStringLiteral("#0.00"), soma), kNegrito10);
        rdp.Imprime(ultima, 1, QStringLiteral(" "));
    } catch (...) {
        rdp.Aborta();
        throw;
    }
}

std::shared_ptr<TDocumentoTexto> MontaSeparacao(int codPed, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaSeparacao(rdp, codPed, db);
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

void ImprimeSeparacao(int codPed, const QString& impressora, QSqlDatabase db) {
    TImpressoraTexto rdp;
    rdp.Config.Preview = false;
    rdp.Config.Impressora = impressora;
    MontaSeparacao(rdp, codPed, db);
    rdp.Fecha();
}

}  // namespace orv::vendas
