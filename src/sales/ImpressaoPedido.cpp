#include "sales/ImpressaoPedido.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>
#include <QTime>

namespace orv::vendas {

namespace {

QString DocumentoCliente(const QString& cnpj, const QString& cpf) {
    const QString c = cnpj.trimmed(), p = cpf.trimmed();
    if (!c.isEmpty()) return QStringLiteral("CNPJ: ") + c.mid(0, 8) + QLatin1Char('/') + c.mid(8, 4) + QLatin1Char('-') + c.mid(12, 2);
    if (!p.isEmpty()) return QStringLiteral("CPF: ") + p.mid(0, 9) + QLatin1Char('-') + p.mid(9, 2);
    return {};
}


}  // namespace

namespace {

// Prints each piece at its line and, for "Duas vias", again 36 lines lower.
struct TSaida {
    TImpressoraTexto& rdp;
    bool Dupla = false;
    void Imprime(int l, int c, const QString& t) {
        rdp.Imprime(l, c, t);
        if (Dupla) rdp.Imprime(l + 36, c, t);
    }
    void Estilo(int l, int c, const QString& t, TEstilos e) {
        rdp.ImprimeEstilo(l, c, t, e);
        if (Dupla) rdp.ImprimeEstilo(l + 36, c, t, e);
    }
    void Valor(int l, int c, const QString& m, double v) { Imprime(l, c, FormataAlinhado(m, v)); }
};

struct TPaginaDupla {
    TSaida& out;
    int Linha = 2, Pagina = 1;
    QString Quebra;
    void Nova() {
        out.rdp.NovaPagina();
        ++Pagina;
        out.Imprime(2, 1, QStringLiteral("FOLHA : %1").arg(Pagina) + Quebra);
        out.Imprime(3, 1, QString(96, QLatin1Char('-')));
        Linha = 4;
    }
    void ProximaItem() {
        if (++Linha >= 32) Nova();
    }
    void ProximaRodape(int limite) {
        if (++Linha > limite) Nova();
    }
};


// The order's services that are not cancelled, after the products' subtotal. `precoDigitado`:
// "Folha inteira" totals each line at the price typed for the service (PRECOINF) and has no dashes
// below the heading; the half sheets use the value shown (VALOR) and underline the heading.
void ImprimeServicos(TSaida& out, TPaginaDupla& pg, int codPed, double subtotal, bool precoDigitado, double& corrente,
                     double& servicos, QSqlDatabase db) {
    int& L = pg.Linha;
    TLeituraSQL sv(QStringLiteral("Select DescServ, Coalesce(Qtd, 0), Coalesce(Valor, 0), Coalesce(Desconto, 0), "
                                  "Coalesce(PrecoInf, Valor, 0) From PedidosServicos Where CodPed = ? And Cancelado = 'N' "
                                  "Order By Item"),
                   {codPed}, db);
    bool primeiro = true;
    while (sv.Proxima()) {
        if (primeiro) {
            primeiro = false;
            if (subtotal > 0) {
                out.Imprime(L, 89, QStringLiteral("-------"));
                ++L;
                out.Valor(L, 89, QStringLiteral("###0.00"), subtotal);
                ++L;
            }
            ++L;
            out.Imprime(L, 1, QStringLiteral("SERVICOS"));
            out.Imprime(L, 25, QStringLiteral("APLICADOR(ES)"));
            out.Imprime(L, 65, QStringLiteral("QTD"));
            out.Imprime(L, 75, QStringLiteral("VALOR"));
            out.Imprime(L, 83, QStringLiteral("DESC"));
            out.Imprime(L, 91, QStringLiteral("TOTAL"));
            ++L;
            if (!precoDigitado) {
                out.Imprime(L, 1, QString(96, QLatin1Char('-')));
                ++L;
            }
        }
        const double base = precoDigitado ? sv.Real(4) : sv.Real(2);
        const double total = sv.Real(1) * base * (1 - sv.Real(3) / 100.0);
        out.Imprime(L, 1, sv.Texto(0).left(22));
        out.Imprime(L, 62, FormataFloat(QStringLiteral("##0.00"), sv.Real(1)));
        out.Imprime(L, 72, FormataFloat(QStringLiteral("####0.00"), sv.Real(2)));
        out.Imprime(L, 81, FormataFloat(QStringLiteral("##0.00"), sv.Real(3)));
        out.Valor(L, 89, QStringLiteral("###0.00"), total);
        corrente += total;
        servicos += total;
        pg.ProximaItem();
    }
    if (servicos > 0) {
        out.Imprime(L, 89, QStringLiteral("-------"));
        ++L;
        out.Valor(L, 89, QStringLiteral("###0.00"), servicos);
        ++L;
    }
}

}  // namespace

TOpcoesPedido TOpcoesPedido::DaConfiguracao() {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    TOpcoesPedido o;
    o.Cabecalho = c.Texto(QStringLiteral("CABECALHOPV"));
    o.AssinaturaCliente = c.Inteiro(QStringLiteral("IMPCLIENTEPV"), 0) == 0;
    o.Msg1 = c.Texto(QStringLiteral("MSG1"));
    o.Msg2 = c.Texto(QStringLiteral("MSG2"));
    return o;
}

TConfigImpressao ConfigPedido() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TitulodoRelatorio = QStringLiteral("Visualização de impressão");
    return c;
}

void GravaEntregaObs(int codPed, const QString& tipoEntregaTexto, const QString& observacao, QSqlDatabase db) {
    const QString letra = tipoEntregaTexto.trimmed().left(1).toUpper();
    try {
        TTransacao t(db);
        ExecutaSQL(QStringLiteral("Update Pedidos Set TipoEntrega = ?, ObsImpressao = ? Where CodPed = ? And Cancelado = 'N'"),
                   {letra == QLatin1String("E") || letra == QLatin1String("C") ? QVariant(letra) : QVariant(QMetaType(QMetaType::QString)),
                    observacao.trimmed(), codPed},
                   db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(QStringLiteral("Não foi possível gravar o tipo de entrega e a observação do pedido! A impressão foi cancelada.") +
                       (e.ExcecaoBanco() ? QStringLiteral("\r\n") + e.Mensagem() : QString()));
    }
}

void MontaFolhaInteira(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        TLeituraSQL c(QStringLiteral(
                          "Select C.CodCli, C.NomeCli, C.EndCli, C.NumEndCli, C.BairroCli, C.ComplEndCli, CI.DescCidade, CI.UF, "
                          "C.IECli, C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.Categoria, V.NomeVen, CP.DesCondPag, F.DesFinal, "
                          "P.Cancelado, Coalesce(P.ValFrete, 0), Coalesce(P.ValDespAce, 0), Coalesce(P.Desconto, 0), P.Data, "
                          "P.Hora, Coalesce(P.TotalPed, 0), Coalesce(P.VlrDescTr, 0), Coalesce(P.VlrAcrescTr, 0) "
                          "From Clientes C Join Pedidos P On P.CodCli = C.CodCli Join Vendedores V On V.CodVen = P.CodVen "
                          "Join CondPag CP On CP.CodCondPag = P.CodCondPag Join Finalizadoras F On F.CodFinal = P.CodFinal "
                          "Left Join Cidades CI On CI.CodCidade = C.CodCidade Where P.CodPed = ?"),
                      {codPed}, db);
        if (!c.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
        const int codCli = c.Inteiro(0);
        const QString nome = c.Texto(1);
        const bool cancelado = c.Texto(17) == QLatin1String("S");
        const double frete = c.Real(18), despesas = c.Real(19), descontoGeral = c.Real(20);
        const double totalPed = c.Real(23), descTr = c.Real(24), acrescTr = c.Real(25);
        const QString numero = CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0"));

        const TConfigImpressao pedida = rdp.Config;
        rdp.Config = ConfigPedido();
        rdp.Config.Preview = pedida.Preview;
        rdp.Config.Impressora = pedida.Impressora;
        rdp.Config.NumerodeCopias = pedida.NumerodeCopias;
        rdp.Abre();
        TSaida out{rdp, false};
        TPaginaDupla pg{out};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(codCli).arg(nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        rdp.ImprimeEstilo(L, 1, o.Cabecalho, Snegrito);
        rdp.Imprime(L, 83, CompletaTexto(1, 1, c.Texto(13), QStringLiteral(" ")) + QStringLiteral("  N. ") + numero);
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(codCli).arg(nome.left(40)));
        rdp.Imprime(L, 60, DocumentoCliente(c.Texto(9), c.Texto(10)));
        rdp.Imprime(L, 86, c.Data(21).toString(QStringLiteral("dd/MM/yyyy")));
        ++L;
        rdp.Imprime(L, 1, (QStringLiteral("ENDERECO: ") + c.Texto(2)).left(55));
        rdp.Imprime(L, 60, QStringLiteral("IE: ") + c.Texto(8));
        ++L;
        if (!c.Nulo(3) || !c.Nulo(5)) {
            rdp.Imprime(L, 1, QStringLiteral("NUM: ") + c.Texto(3));
            rdp.Imprime(L, 15, QStringLiteral("COMPL: ") + c.Texto(5));
            ++L;
        }
        rdp.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + c.Texto(4));
        rdp.Imprime(L, 86, c.Valor(22).toTime().toString(QStringLiteral("HH:mm:ss")));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CIDADE:    ") + c.Texto(6));
        rdp.Imprime(L, 43, QStringLiteral("ESTADO: ") + c.Texto(7));
        rdp.Imprime(L, 55, QStringLiteral("FONE: ") + c.Texto(12));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CEP: ") + c.Texto(11));
        rdp.Imprime(L, 20, QStringLiteral("VENDEDOR:  ") + c.Texto(14));
        if (cancelado) rdp.Imprime(L, 80, QStringLiteral("CANCELADO"));
        ++L;
        const QString titulo = QStringLiteral("FORMA PAG: ") + c.Texto(16) + QStringLiteral(" - PARCELAS : ");
        const QString tracos(qMax(0, (96 - int(titulo.size())) / 2), QLatin1Char('-'));
        rdp.Imprime(L, 1, tracos + titulo + tracos);
        ++L;
        c.Fecha();

        // Instalments in due-date order (the customer reads them as a schedule), at most 13.
        {
            TLeituraSQL p(QStringLiteral("Select First 13 DataVenc, ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0) "
                                         "From CtItRec Where CodCli = ? And Documento = ? Order By DataVenc, NPrest"),
                          {codCli, QString::number(codPed)}, db);
            int n = 0;
            while (p.Proxima()) {
                ++n;
                const int col = 1 + ((n - 1) % 3) * 32;
                rdp.Imprime(L, col, FormataAlinhado(QStringLiteral("#0"), n) + QStringLiteral("o ") +
                                        p.Data(0).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("   ") +
                                        FormataFloat(QStringLiteral("####0.00"), p.Real(1)));
                if (n % 3 == 0) ++L;
            }
            ++L;
        }
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        ++L;

        static const char* const ordens[] = {"Order By P.CodProFabr", "Order By D.DescDescPro", "Order By P.Local", ""};
        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, P.CodProFabr, D.DescDescPro, I.Qtd, "
                                      "I.PreVenda, Coalesce(I.Desconto, 0), PD.CodProFabr, PD.Fabricante, PD.Descricao "
                                      "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                                      "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Left Join PedidosPD PD On PD.CodPed = I.CodPed And PD.CodPro = I.CodPro "
                                      "Where I.CodPed = ? ") +
                           QString::fromLatin1(ordens[qBound(0, o.OrdemItens, 3)]),
                       {codPed}, db);
        rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
        rdp.Imprime(L, 12, o.ReferenciaInterna ? QStringLiteral("REF INT") : QStringLiteral("COD INT"));
        rdp.Imprime(L, 25, QStringLiteral("N FABR"));
        rdp.Imprime(L, 39, QStringLiteral("DESC"));
        rdp.Imprime(L, 69, QStringLiteral("QTD"));
        rdp.Imprime(L, 74, QStringLiteral("PR VENDA"));
        rdp.Imprime(L, 85, QStringLiteral("DESC"));
        rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
        ++L;
        double subtotal = 0, corrente = 0;
        while (it.Proxima()) {
            const bool livre = it.Inteiro(1) <= 0;
            rdp.Imprime(L, 1, it.Texto(0).left(10));
            rdp.Imprime(L, 12, (o.ReferenciaInterna ? it.Texto(2) : it.Texto(1)).left(12));
            if (livre) {
                if (o.MostrarCodFabr) rdp.Imprime(L, 25, it.Texto(8).left(13));
                rdp.Imprime(L, 39, it.Texto(9).left(9));
                rdp.Imprime(L, 49, it.Texto(10).left(12));
            } else {
                if (o.MostrarCodFabr) rdp.Imprime(L, 25, it.Texto(3).left(15));
                rdp.Imprime(L, 39, it.Texto(4).left(25));
            }
            const double qtd = it.Real(5), desc = it.Real(7);
            const double preco = descontoGeral >= 0 ? it.Real(6) : it.Real(6) - it.Real(6) * descontoGeral / 100.0;
            const double descLinha = qtd * preco * desc / 100.0;
            const double total = qtd * preco - descLinha;
            rdp.ImprimeValor(L, 65, QStringLiteral("###0.00"), qtd);
            rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), preco);
            rdp.ImprimeValor(L, 84, QStringLiteral("#0.00"), descLinha);
            rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        it.Fecha();
        double servicos = 0;
        ImprimeServicos(out, pg, codPed, subtotal, true, corrente, servicos, db);

        if (L < 24) L = 24;
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        pg.ProximaRodape(30);
        // A total of 0 (an order of free lines only, or everything discounted) has no share to
        // spread the cashier's discounts over: they are left out rather than divided by 0.
        const double g = totalPed != 0 ? corrente * descontoGeral / 100.0 / totalPed : 0.0;
        const double d = (corrente - servicos) * descontoGeral / 100.0 - descTr * g + acrescTr * g;
        if (d > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        pg.ProximaRodape(30);
        rdp.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.ImprimeValor(L, 55, QStringLiteral("##0.00"), despesas);
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.ImprimeValor(L, 71, QStringLiteral("##0.00"), frete);
        rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"), corrente + frete + despesas - (d > 0 ? d : 0));
        pg.ProximaRodape(30);

        rdp.Imprime(L, 1, o.Observacao.trimmed());
        pg.ProximaRodape(31);
        rdp.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        rdp.Imprime(L, 1, o.Msg2);
        if (!cancelado && L < rdp.TamanhoQteLinhas()) rdp.Imprime(L + 1, 5, o.TipoEntregaTexto);
        if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
            rdp.Imprime(L, 56, QString(40, QLatin1Char('-')));
            rdp.Imprime(L + 1, 56, nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao gerar pedido!\r\n") + e.Mensagem());
    }
}


void MontaMeiaFolha(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, bool duasVias, QSqlDatabase db) {
    try {
        TLeituraSQL c(QStringLiteral(
                          "Select C.CodCli, C.NomeCli, C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, CI.DescCidade, CI.UF, "
                          "C.IECli, C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.Tel2Cli, C.Categoria, V.NomeVen, CP.DesCondPag, "
                          "F.DesFinal, P.Cancelado, Coalesce(P.ValFrete, 0), Coalesce(P.ValDespAce, 0), Coalesce(P.Desconto, 0), "
                          "P.Data, P.Hora, Coalesce(P.VlrDescTr, 0), Coalesce(P.VlrAcrescTr, 0), P.ObsImpressao, P.TipoEntrega, "
                          "O.TipoOrc, VE.Placa, M.DesMod, P.Km, VE.AnoFabr, VE.AnoModelo, P.CodVeiculo "
                          "From Pedidos P Join Clientes C On C.CodCli = P.CodCli Join Vendedores V On V.CodVen = P.CodVen "
                          "Join CondPag CP On CP.CodCondPag = P.CodCondPag Join Finalizadoras F On F.CodFinal = P.CodFinal "
                          "Left Join Cidades CI On CI.CodCidade = C.CodCidade Left Join Orcamentos O On O.CodOrc = P.CodOrc "
                          "Left Join Veiculos VE On VE.CodVeiculo = P.CodVeiculo Left Join Modelos M On M.CodMod = VE.CodModelo "
                          "Where P.CodPed = ?"),
                      {codPed}, db);
        if (!c.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
        const int codCli = c.Inteiro(0);
        const QString nome = c.Texto(1);
        const bool cancelado = c.Texto(18) == QLatin1String("S");
        const double frete = c.Real(19), despesas = c.Real(20), descontoGeral = c.Real(21);
        const double descTr = c.Real(24), acrescTr = c.Real(25);
        const QString numero = CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0"));
        const bool temVeiculo = !c.Nulo(34);

        const TConfigImpressao pedida = rdp.Config;
        rdp.Config = ConfigPedido();
        if (duasVias) rdp.Config.TamanhoQteLinhas = 68;
        rdp.Config.Preview = pedida.Preview;
        rdp.Config.Impressora = pedida.Impressora;
        rdp.Config.NumerodeCopias = pedida.NumerodeCopias;
        rdp.Abre();
        TSaida out{rdp, duasVias};
        if (duasVias)
            rdp.Imprime(35, 1, QString(QStringLiteral("- ")).repeated(46) + QStringLiteral(" <<<"));
        TPaginaDupla pg{out};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(codCli).arg(nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        if (duasVias) out.Imprime(L, 1, o.Cabecalho);
        else out.Estilo(L, 1, o.Cabecalho, Snegrito);
        out.Imprime(L, 83, CompletaTexto(1, 1, c.Texto(14), QStringLiteral(" ")) +
                               (c.Texto(28) == QLatin1String("S") ? QStringLiteral(" OS. ") : QStringLiteral(" PED. ")) + numero);
        ++L;
        out.Imprime(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(codCli).arg(nome.left(40)));
        out.Imprime(L, 60, DocumentoCliente(c.Texto(9), c.Texto(10)));
        out.Imprime(L, 86, c.Data(22).toString(QStringLiteral("dd/MM/yyyy")));
        ++L;
        out.Imprime(L, 1, (QStringLiteral("ENDERECO: ") + c.Texto(2) + QLatin1Char(' ') + c.Texto(3) + c.Texto(4)).left(55));
        out.Imprime(L, 60, QStringLiteral("IE: ") + c.Texto(8));
        ++L;
        out.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + c.Texto(5));
        out.Imprime(L, 86, c.Valor(23).toTime().toString(QStringLiteral("HH:mm")));
        ++L;
        out.Imprime(L, 1, QStringLiteral("CIDADE:    ") + c.Texto(6));
        out.Imprime(L, 43, QStringLiteral("ESTADO: ") + c.Texto(7));
        out.Imprime(L, 55, QStringLiteral("FONE: ") + c.Texto(12) +
                               (c.Texto(13).trimmed().isEmpty() ? QString() : QStringLiteral(" / ") + c.Texto(13)));
        ++L;
        out.Imprime(L, 1, QStringLiteral("CEP: ") + c.Texto(11));
        out.Imprime(L, 20, QStringLiteral("VENDEDOR:  ") + c.Texto(15));
        if (cancelado) out.Imprime(L, 80, QStringLiteral("CANCELADO"));
        ++L;
        out.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + c.Texto(16));
        out.Imprime(L, 43, QStringLiteral("FINALIZADORA: ") + c.Texto(17));
        if (temVeiculo) {
            ++L;
            out.Imprime(L, 1, QStringLiteral("VEICULO: ") + c.Texto(30) + QStringLiteral("     PLACA: ") + c.Texto(29) +
                                  QStringLiteral("     KM: ") + c.Texto(31) + QStringLiteral("     ANO FABR/MOD: ") + c.Texto(32) +
                                  QLatin1Char('/') + c.Texto(33));
        }
        ++L;
        out.Imprime(L, 1, QString(96, QLatin1Char('-')));
        const QString obsGravada = c.Texto(26);
        const QString entregaGravada = c.Texto(27);
        c.Fecha();

        static const char* const ordens[] = {"Order By P.CodProFabr", "Order By D.DescDescPro", "Order By P.Local", ""};
        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, P.CodProFabr, FB.DesFabr, D.DescDescPro, "
                                      "I.Qtd, I.PreVenda, Coalesce(I.Desconto, 0) From PedidosItens I "
                                      "Join Produtos P On P.CodPro = I.CodPro Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Join Fabricantes FB On FB.CodFabr = P.CodFabr Where I.CodPed = ? ") +
                           QString::fromLatin1(ordens[qBound(0, o.OrdemItens, 3)]),
                       {codPed}, db);
        double corrente = 0, subtotal = 0;
        bool cabecalhoItens = false;
        while (it.Proxima()) {
            if (!cabecalhoItens) {
                cabecalhoItens = true;
                ++L;
                out.Imprime(L, 1, QStringLiteral("LOCAL"));
                out.Imprime(L, 12, o.ReferenciaInterna ? QStringLiteral("REF INT") : QStringLiteral("COD INT"));
                out.Imprime(L, 24, QStringLiteral("N FABR"));
                out.Imprime(L, 40, QStringLiteral("FABR"));
                out.Imprime(L, 49, QStringLiteral("DESC"));
                out.Imprime(L, 69, QStringLiteral("QTD"));
                out.Imprime(L, 74, QStringLiteral("PR VENDA"));
                out.Imprime(L, 85, QStringLiteral("DESC"));
                out.Imprime(L, 91, QStringLiteral("TOTAL"));
                ++L;
                out.Imprime(L, 1, QString(96, QLatin1Char('-')));
                ++L;
            }
            out.Imprime(L, 1, it.Texto(0).left(10));
            out.Imprime(L, 12, (o.ReferenciaInterna ? it.Texto(2) : it.Texto(1)).left(8));
            if (o.MostrarCodFabr) out.Imprime(L, 24, it.Texto(3).left(14));
            out.Imprime(L, 40, it.Texto(4).left(8));
            out.Imprime(L, 49, it.Texto(5).left(13));
            const double qtd = it.Real(6), preco = it.Real(7);
            const double descLinha = qtd * preco * it.Real(8) / 100.0;
            const double total = qtd * preco - descLinha;
            out.Valor(L, 65, QStringLiteral("###0.00"), qtd);
            out.Valor(L, 75, QStringLiteral("###0.00"), preco);
            out.Valor(L, 82, QStringLiteral("###0.00"), descLinha);
            out.Valor(L, 89, QStringLiteral("###0.00"), total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        it.Fecha();

        double servicos = 0;
        if (temVeiculo) ImprimeServicos(out, pg, codPed, subtotal, false, corrente, servicos, db);

        if (L < 23) L = 23;
        else if (L > 23) pg.Nova();
        out.Imprime(L, 1, QString(96, QLatin1Char('-')));
        pg.ProximaRodape(30);
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), corrente));
        pg.ProximaRodape(30);
        const double d = (corrente - servicos) * descontoGeral / 100.0 + descTr - acrescTr;
        if (d > 0) {
            out.Imprime(L, 76, QStringLiteral("Desconto    ") + FormataAlinhado(QStringLiteral("####0.00"), d));
            pg.ProximaRodape(30);
        }
        out.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Imprime(L, 55, FormataFloat(QStringLiteral("#0.00"), despesas));
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Imprime(L, 71, FormataFloat(QStringLiteral("#0.00"), frete));
        out.Valor(L, 87, QStringLiteral("#####0.00"), corrente + frete + despesas - (d > 0 ? d : 0));
        pg.ProximaRodape(30);
        out.Imprime(L, 1, obsGravada);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg2);
        const int ultima = duasVias ? 32 : rdp.TamanhoQteLinhas();
        if (!cancelado && L < ultima) {
            const bool entregar = entregaGravada == QLatin1String("E");
            if (duasVias) out.Imprime(qMin(L + 2, ultima), 1, entregar ? QStringLiteral("ENTREGAR") : QStringLiteral("CLIENTE RETIRA"));
            else out.Imprime(L + 1, 1, entregar ? QStringLiteral("<<< ENTREGAR >>>") : QStringLiteral("<<< CLIENTE RETIRA >>>"));
        }
        if (o.AssinaturaCliente && L < ultima) {
            out.Imprime(L, 56, QString(40, QLatin1Char('-')));
            out.Imprime(L + 1, 56, nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// "Sem desconto": net prices, every discount folded into the unit price, amounts kept to 1/10000.
void MontaSemDesconto(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    const auto r4 = [](double v) { return Arredonda(v, 4); };
    try {
        TLeituraSQL c(QStringLiteral(
                          "Select C.CodCli, C.NomeCli, C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, CI.DescCidade, CI.UF, "
                          "C.IECli, C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.Categoria, V.NomeVen, CP.DesCondPag, F.DesFinal, "
                          "P.Cancelado, Coalesce(P.ValFrete, 0), Coalesce(P.ValDespAce, 0), Coalesce(P.Desconto, 0), P.Data, "
                          "P.Hora, Coalesce(P.TotalPed, 0), Coalesce(P.TotalItens, 0) "
                          "From Pedidos P Join Clientes C On C.CodCli = P.CodCli Join Vendedores V On V.CodVen = P.CodVen "
                          "Join CondPag CP On CP.CodCondPag = P.CodCondPag Join Finalizadoras F On F.CodFinal = P.CodFinal "
                          "Left Join Cidades CI On CI.CodCidade = C.CodCidade Where P.CodPed = ?"),
                      {codPed}, db);
        if (!c.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
        const int codCli = c.Inteiro(0);
        const QString nome = c.Texto(1);
        const bool cancelado = c.Texto(17) == QLatin1String("S");
        const double frete = c.Real(18), despesas = c.Real(19), descontoGeral = c.Real(20);
        const double totalPed = c.Real(23), totalItens = c.Real(24);
        const QString numero = CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0"));

        const TConfigImpressao pedida = rdp.Config;
        rdp.Config = ConfigPedido();
        rdp.Config.Preview = pedida.Preview;
        rdp.Config.Impressora = pedida.Impressora;
        rdp.Config.NumerodeCopias = pedida.NumerodeCopias;
        rdp.Abre();
        TSaida out{rdp, false};
        TPaginaDupla pg{out};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(codCli).arg(nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        out.Estilo(L, 1, o.Cabecalho, Snegrito);
        out.Estilo(L, 86, QStringLiteral("PV.") + numero, Snegrito);
        ++L;
        out.Estilo(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(codCli).arg(nome.left(40)), Snegrito);
        out.Imprime(L, 60, DocumentoCliente(c.Texto(9), c.Texto(10)));
        out.Imprime(L, 86, c.Data(21).toString(QStringLiteral("dd/MM/yyyy")));
        ++L;
        out.Imprime(L, 1, (QStringLiteral("ENDERECO: ") + c.Texto(2) + QLatin1Char(' ') + c.Texto(3) + c.Texto(4)).left(55));
        out.Imprime(L, 60, QStringLiteral("IE: ") + c.Texto(8));
        ++L;
        out.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + c.Texto(5));
        out.Imprime(L, 86, c.Valor(22).toTime().toString(QStringLiteral("HH:mm")));
        ++L;
        out.Imprime(L, 1, QStringLiteral("CIDADE:    ") + c.Texto(6));
        out.Imprime(L, 43, QStringLiteral("ESTADO: ") + c.Texto(7));
        out.Imprime(L, 55, QStringLiteral("FONE: ") + c.Texto(12));
        ++L;
        out.Imprime(L, 1, QStringLiteral("CEP: ") + c.Texto(11));
        out.Estilo(L, 20, QStringLiteral("VENDEDOR:  ") + c.Texto(14), Snegrito);
        if (cancelado) out.Imprime(L, 80, QStringLiteral("CANCELADO"));
        ++L;
        out.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + c.Texto(15));
        out.Imprime(L, 43, QStringLiteral("FINALIZADORA: ") + c.Texto(16));
        ++L;
        out.Imprime(L, 1, QString(96, QLatin1Char('-')));
        c.Fecha();

        static const char* const ordens[] = {"Order By P.CodProFabr", "Order By D.DescDescPro", "Order By P.Local", ""};
        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, P.CodProFabr, FB.DesFabr, D.DescDescPro, "
                                      "I.Qtd, I.PreVenda, Coalesce(I.Desconto, 0) From PedidosItens I "
                                      "Join Produtos P On P.CodPro = I.CodPro Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr Where I.CodPed = ? ") +
                           QString::fromLatin1(ordens[qBound(0, o.OrdemItens, 3)]),
                       {codPed}, db);
        double soma = 0, ultimoTotal = 0;
        int ultimaLinha = 0, ultimaPagina = 0;
        bool cabecalhoItens = false;
        while (it.Proxima()) {
            if (!cabecalhoItens) {
                cabecalhoItens = true;
                L += 2;
                out.Imprime(L - 1, 1, QStringLiteral("LOCAL   ") +
                                          (o.ReferenciaInterna ? QStringLiteral("REF.FABR.") : QStringLiteral("COD.INT. ")) +
                                          QStringLiteral("    N FABR         FABRICANTE  DESCRICAO                QTD PR.VENDA     TOTAL"));
                out.Imprime(L, 1, QString(96, QLatin1Char('-')));
                ++L;
            }
            out.Imprime(L, 1, it.Texto(0).left(7));
            out.Imprime(L, 9, (o.ReferenciaInterna ? it.Texto(2) : it.Texto(1)).left(8));
            if (o.MostrarCodFabr) out.Imprime(L, 22, it.Texto(3).left(14));
            out.Imprime(L, 37, it.Texto(4).left(10));
            out.Imprime(L, 49, it.Texto(5).left(21));
            const double qtd = it.Real(6);
            double u = r4(it.Real(7) - it.Real(7) * it.Real(8) / 100.0);
            u = r4(u * (1 - descontoGeral / 100.0));
            ultimoTotal = r4(qtd * u);
            out.Valor(L, 70, QStringLiteral("###0.00"), qtd);
            out.Valor(L, 79, QStringLiteral("###0.00"), u);
            out.Valor(L, 89, QStringLiteral("###0.00"), qtd * u);
            soma += ultimoTotal;
            ultimaLinha = L;
            ultimaPagina = pg.Pagina;
            pg.ProximaItem();
        }
        it.Fecha();
        // What the cents of the lines left out is put on the last line, so the lines add up to
        // the order's items total.
        const double resto = r4(totalItens * (1 - descontoGeral / 100.0) - soma);
        if (resto > 0 && ultimaLinha > 0 && ultimaPagina == pg.Pagina)
            out.Valor(ultimaLinha, 89, QStringLiteral("###0.00"), ultimoTotal + resto);

        if (L < 23) L = 23;
        else if (L > 23) pg.Nova();
        out.Imprime(L, 1, QString(96, QLatin1Char('-')));
        pg.ProximaRodape(30);
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), soma));
        pg.ProximaRodape(30);
        pg.ProximaRodape(30);
        out.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Valor(L, 55, QStringLiteral("#####0.00"), despesas);
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Valor(L, 71, QStringLiteral("#####0.00"), frete);
        out.Valor(L, 87, QStringLiteral("#####0.00"), totalPed + despesas + frete);
        pg.ProximaRodape(30);
        out.Imprime(L, 1, o.Observacao);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg2);
        if (!cancelado && L + 2 <= rdp.TamanhoQteLinhas()) out.Imprime(L + 2, 1, o.TipoEntregaTexto);
        if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
            out.Imprime(L, 56, QString(40, QLatin1Char('-')));
            out.Imprime(L + 1, 56, nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// The layout of CONFIG.TIPOPV, laid into rdp (open, for the caller to close).
void MontaLayout(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    QString tipo = o.TipoPV;
    if (tipo.isNull()) {
        TConfig& c = cdsConfig();
        if (!c.Carregado()) c.Carrega();
        tipo = c.Texto(QStringLiteral("TIPOPV")).trimmed().toUpper();
    }
    if (tipo == QLatin1String("M")) MontaMeiaFolha(rdp, codPed, o, false, db);
    else if (tipo == QLatin1String("D")) MontaMeiaFolha(rdp, codPed, o, true, db);
    else if (tipo == QLatin1String("S")) MontaSemDesconto(rdp, codPed, o, db);
    else MontaFolhaInteira(rdp, codPed, o, db);
}

std::shared_ptr<TDocumentoTexto> MontaPedido(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaLayout(rdp, codPed, o, db);
    std::shared_ptr<TDocumentoTexto> doc = rdp.Documento();
    rdp.Aborta();   // the pages are kept; nothing is shown or printed
    return doc;
}

void ImprimePedido(int codPed, const TOpcoesPedido& o, bool visualizar, const QString& impressora, int vias, QSqlDatabase db) {
    TImpressoraTexto rdp;
    rdp.Config.Preview = visualizar;
    if (!visualizar) {
        rdp.Config.Impressora = impressora;
        rdp.Config.NumerodeCopias = qMax(1, vias);
    }
    MontaLayout(rdp, codPed, o, db);
    rdp.Fecha();   // the printer's own refusal comes back in Portuguese
}

QString MensagemFalhaImpressao(int codPed, const QString& motivo) {
    return QStringLiteral("O pedido %1 foi gravado, mas a impressão falhou!\r\n").arg(codPed) + motivo;
}

}  // namespace orv::vendas
