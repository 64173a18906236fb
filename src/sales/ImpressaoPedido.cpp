#include "sales/ImpressaoPedido.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>
#include <QTime>
#include <QVector>
#include <iterator>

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
    int Largura = 96;
    // `linha`: where the page-break header goes (2, or lower on the layouts whose footer starts it).
    void Nova(int linha = 2) {
        out.rdp.NovaPagina();
        ++Pagina;
        out.Imprime(linha, 1, QStringLiteral("FOLHA : %1").arg(Pagina) + Quebra);
        out.Imprime(linha + 1, 1, QString(Largura, QLatin1Char('-')));
        Linha = linha + 2;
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

namespace {

// What the header blocks of the later layouts read of an order, its customer and its vehicle.
struct TCabecalhoPedido {
    int CodCli = 0;
    QString Nome, Endereco, NumEnd, Compl, Bairro, Cidade, UF, IE, CNPJ, CPF, CEP, Tel1, Fax, Categoria, Vendedor, CondPag,
        Finalizadora, Placa, Modelo, Km, AnoFabr, AnoModelo, Observacao;
    bool Cancelado = false;
    double Frete = 0, Despesas = 0, Desconto = 0, TotalPed = 0, DescTr = 0, AcrescTr = 0, TotalItens = 0, TotalServicos = 0;
    QDate Data;
    QTime Hora;
    double TaxaDesc = 0;
};

TCabecalhoPedido LeCabecalhoPedido(int codPed, QSqlDatabase db) {
    TLeituraSQL c(QStringLiteral(
                      "Select C.CodCli, C.NomeCli, C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, CI.DescCidade, CI.UF, "
                      "C.IECli, C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.FaxCli, C.Categoria, V.NomeVen, CP.DesCondPag, "
                      "F.DesFinal, VE.Placa, M.DesMod, P.Km, VE.AnoFabr, VE.AnoModelo, P.Observacao, P.Cancelado, "
                      "Coalesce(P.ValFrete, 0), Coalesce(P.ValDespAce, 0), Coalesce(P.Desconto, 0), Coalesce(P.TotalPed, 0), "
                      "Coalesce(P.VlrDescTr, 0), Coalesce(P.VlrAcrescTr, 0), Coalesce(P.TotalItens, 0), "
                      "Coalesce(P.TotalServicos, 0), P.Data, P.Hora, Coalesce(CP.TaxaDesc, 0) "
                      "From Pedidos P Join Clientes C On C.CodCli = P.CodCli Join Vendedores V On V.CodVen = P.CodVen "
                      "Join CondPag CP On CP.CodCondPag = P.CodCondPag Join Finalizadoras F On F.CodFinal = P.CodFinal "
                      "Left Join Cidades CI On CI.CodCidade = C.CodCidade "
                      "Left Join Veiculos VE On VE.CodVeiculo = P.CodVeiculo Left Join Modelos M On M.CodMod = VE.CodModelo "
                      "Where P.CodPed = ?"),
                  {codPed}, db);
    if (!c.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
    TCabecalhoPedido h;
    h.CodCli = c.Inteiro(0);
    QString* textos[] = {&h.Nome, &h.Endereco, &h.NumEnd, &h.Compl, &h.Bairro, &h.Cidade, &h.UF, &h.IE, &h.CNPJ, &h.CPF, &h.CEP,
                         &h.Tel1, &h.Fax, &h.Categoria, &h.Vendedor, &h.CondPag, &h.Finalizadora, &h.Placa, &h.Modelo, &h.Km,
                         &h.AnoFabr, &h.AnoModelo, &h.Observacao};
    for (int i = 0; i < int(std::size(textos)); ++i) *textos[i] = c.Texto(i + 1);
    h.Cancelado = c.Texto(24) == QLatin1String("S");
    h.Frete = c.Real(25);
    h.Despesas = c.Real(26);
    h.Desconto = c.Real(27);
    h.TotalPed = c.Real(28);
    h.DescTr = c.Real(29);
    h.AcrescTr = c.Real(30);
    h.TotalItens = c.Real(31);
    h.TotalServicos = c.Real(32);
    h.Data = c.Data(33);
    h.Hora = c.Valor(34).toTime();
    h.TaxaDesc = c.Real(35);
    return h;
}

// Opens the order page: 33 lines, 96 columns (or the workshop's 132 at 17 per inch), keeping the
// caller's preview, printer and copies.
void AbrePedido(TImpressoraTexto& rdp, bool oficina = false) {
    const TConfigImpressao pedida = rdp.Config;
    rdp.Config = ConfigPedido();
    if (oficina) {
        rdp.Config.TamanhoQteColunas = 132;
        rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    }
    rdp.Config.Preview = pedida.Preview;
    rdp.Config.Impressora = pedida.Impressora;
    rdp.Config.NumerodeCopias = pedida.NumerodeCopias;
    rdp.Abre();
}

QString LinhaVeiculo(const TCabecalhoPedido& h) {
    return QStringLiteral("VEICULO: ") + h.Modelo + QStringLiteral("     PLACA: ") + h.Placa + QStringLiteral("     KM: ") + h.Km +
           QStringLiteral("     ANO FABR/MOD: ") + h.AnoFabr + QLatin1Char('/') + h.AnoModelo;
}

// Amounts as the terminal shows them in its fields.
QString ComoExibido(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// The half-sheet header of the layouts that print what the terminal shows, down to the dashes.
void CabecalhoMeiaFolha(TSaida& out, TPaginaDupla& pg, const TCabecalhoPedido& h, const TOpcoesPedido& o, int codPed,
                        bool veiculoNegrito) {
    int& L = pg.Linha;
    const QString numero = CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0"));
    out.Estilo(L, 1, o.Cabecalho, Snegrito);
    out.Imprime(L, 83, CompletaTexto(1, 1, h.Categoria, QStringLiteral(" ")) + QStringLiteral("  N. ") + numero);
    ++L;
    out.Imprime(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(h.CodCli).arg(h.Nome.left(40)));
    out.Imprime(L, 60, DocumentoCliente(h.CNPJ, h.CPF));
    out.Imprime(L, 86, h.Data.toString(QStringLiteral("dd/MM/yyyy")));
    ++L;
    out.Imprime(L, 1, (QStringLiteral("ENDERECO: ") + h.Endereco + QLatin1Char(' ') + h.NumEnd + h.Compl).left(55));
    out.Imprime(L, 60, QStringLiteral("IE: ") + h.IE);
    ++L;
    out.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + h.Bairro);
    out.Imprime(L, 86, h.Hora.toString(QStringLiteral("HH:mm")));
    ++L;
    out.Imprime(L, 1, QStringLiteral("CIDADE:    ") + h.Cidade);
    out.Imprime(L, 43, QStringLiteral("ESTADO: ") + h.UF);
    out.Imprime(L, 55, QStringLiteral("FONE: ") + h.Tel1);
    ++L;
    out.Imprime(L, 1, QStringLiteral("CEP: ") + h.CEP);
    out.Imprime(L, 20, QStringLiteral("VENDEDOR:  ") + h.Vendedor);
    if (h.Cancelado) out.Imprime(L, 80, QStringLiteral("CANCELADO"));
    ++L;
    out.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + h.CondPag);
    out.Imprime(L, 43, QStringLiteral("FINALIZADORA: ") + h.Finalizadora);
    if (!h.Placa.trimmed().isEmpty()) {
        ++L;
        if (veiculoNegrito) out.Estilo(L, 1, LinhaVeiculo(h), Snegrito);
        else out.Imprime(L, 1, LinhaVeiculo(h));
    }
    ++L;
    out.Imprime(L, 1, QString(pg.Largura, QLatin1Char('-')));
}

struct TServicoPedido {
    QString Descricao, Aplicadores;
    double Qtd = 0, Valor = 0, PrecoInf = 0, Desconto = 0;
};

// The order's services with their installers' names joined by "/" (cut to 35 characters).
QVector<TServicoPedido> ServicosPedido(int codPed, bool comCancelados, QSqlDatabase db) {
    QVector<TServicoPedido> r;
    TLeituraSQL s(QStringLiteral("Select Case When Coalesce(S.CodServico, 0) < 1 Or D.DescDescPro Is Null Then S.DescServ "
                                 "Else D.DescDescPro End, A1.NomeAplic, A2.NomeAplic, A3.NomeAplic, Coalesce(S.Qtd, 0), "
                                 "Coalesce(S.Valor, 0), Coalesce(S.PrecoInf, S.Valor, 0), Coalesce(S.Desconto, 0) "
                                 "From PedidosServicos S Left Join Servicos SV On SV.CodServico = S.CodServico "
                                 "Left Join DescProd D On D.CodDescPro = SV.CodDesc "
                                 "Left Join Aplicadores A1 On A1.CodAplic = S.CodAplic "
                                 "Left Join Aplicadores A2 On A2.CodAplic = S.CodAplic2 "
                                 "Left Join Aplicadores A3 On A3.CodAplic = S.CodAplic3 "
                                 "Where S.CodPed = ? And (? = 1 Or Coalesce(S.Cancelado, 'N') = 'N') Order By S.Item"),
                  {codPed, comCancelados ? 1 : 0}, db);
    while (s.Proxima()) {
        TServicoPedido x;
        x.Descricao = s.Texto(0);
        x.Aplicadores = s.Texto(1);
        if (!s.Nulo(2)) x.Aplicadores += QLatin1Char('/') + s.Texto(2);
        if (!s.Nulo(3)) x.Aplicadores += QLatin1Char('/') + s.Texto(3);
        x.Aplicadores = x.Aplicadores.left(35);
        x.Qtd = s.Real(4);
        x.Valor = s.Real(5);
        x.PrecoInf = s.Real(6);
        x.Desconto = s.Real(7);
        r << x;
    }
    return r;
}

struct TItemPedido {
    QString Local, Codigo, Referencia, CodProFabr, Descricao, DesFabr, InfCompl, Unidade;
    bool Livre = false;
    double Qtd = 0, PreVenda = 0, PrecoInf = 0, Desconto = 0;
};

// The order's product lines in the print window's order; a free-form line brings its own texts.
QVector<TItemPedido> ItensPedido(int codPed, int ordem, QSqlDatabase db) {
    static const char* const ordens[] = {"Order By 4", "Order By 5", "Order By 1", ""};
    QVector<TItemPedido> r;
    TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, "
                                  "Case When I.CodPro <= 0 Then PD.CodProFabr Else P.CodProFabr End, "
                                  "Case When I.CodPro <= 0 Then PD.Descricao Else D.DescDescPro End, "
                                  "Case When I.CodPro <= 0 Then PD.Fabricante Else FB.DesFabr End, "
                                  "P.InfCompl, P.CodUn, Coalesce(I.Qtd, 0), Coalesce(I.PreVenda, 0), "
                                  "Coalesce(I.PrecoInf, I.PreVenda, 0), Coalesce(I.Desconto, 0) "
                                  "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                                  "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                  "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr "
                                  "Left Join PedidosPD PD On PD.CodPed = I.CodPed And PD.CodPro = I.CodPro "
                                  "Where I.CodPed = ? ") +
                       QString::fromLatin1(ordens[qBound(0, ordem, 3)]),
                   {codPed}, db);
    while (it.Proxima()) {
        TItemPedido x;
        x.Local = it.Texto(0);
        x.Codigo = it.Texto(1);
        x.Livre = it.Inteiro(1) <= 0;
        x.Referencia = it.Texto(2);
        x.CodProFabr = it.Texto(3);
        x.Descricao = it.Texto(4);
        x.DesFabr = it.Texto(5);
        x.InfCompl = it.Texto(6);
        x.Unidade = it.Texto(7);
        x.Qtd = it.Real(8);
        x.PreVenda = it.Real(9);
        x.PrecoInf = it.Real(10);
        x.Desconto = it.Real(11);
        r << x;
    }
    return r;
}

// The common foot: the observation, the two messages, the delivery kind two lines below the second
// message and the customer's signature block at `colunaAssinatura`.
void RodapeComum(TSaida& out, TPaginaDupla& pg, const TImpressoraTexto& rdp, const TCabecalhoPedido& h, const TOpcoesPedido& o,
                 int colunaAssinatura, bool quebras) {
    int& L = pg.Linha;
    auto proxima = [&] {
        if (quebras) pg.ProximaRodape(31);
        else ++L;
    };
    out.Imprime(L, 1, o.Observacao);
    proxima();
    out.Imprime(L, 1, o.Msg1);
    proxima();
    out.Imprime(L, 1, o.Msg2);
    if (!h.Cancelado && L + 2 <= rdp.TamanhoQteLinhas()) out.Imprime(L + 2, 1, o.TipoEntregaTexto);
    if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
        out.Imprime(L, colunaAssinatura, QString(40, QLatin1Char('-')));
        out.Imprime(L + 1, colunaAssinatura, h.Nome.left(40));
    }
}

}  // namespace

// "Folha inteira Modelo 2": the full sheet with the instalments, products only, a bold customer line.
void MontaFolhaInteira2(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        AbrePedido(rdp);
        TSaida out{rdp, false};
        TPaginaDupla pg{out};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(h.CodCli).arg(h.Nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        rdp.ImprimeEstilo(L, 1, o.Cabecalho, Snegrito);
        rdp.Imprime(L, 83, CompletaTexto(1, 1, h.Categoria, QStringLiteral(" ")) + QStringLiteral("  N. ") +
                               CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0")));
        ++L;
        rdp.ImprimeEstilo(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(h.CodCli).arg(h.Nome.left(40)), Snegrito);
        rdp.Imprime(L, 60, DocumentoCliente(h.CNPJ, h.CPF));
        rdp.Imprime(L, 86, h.Data.toString(QStringLiteral("dd/MM/yyyy")));
        ++L;
        rdp.Imprime(L, 1, (QStringLiteral("ENDERECO: ") + h.Endereco).left(55));
        rdp.Imprime(L, 60, QStringLiteral("IE: ") + h.IE);
        ++L;
        if (!h.NumEnd.isEmpty() || !h.Compl.isEmpty()) {
            rdp.Imprime(L, 1, QStringLiteral("NUM: ") + h.NumEnd);
            rdp.Imprime(L, 15, QStringLiteral("COMPL: ") + h.Compl);
            ++L;
        }
        rdp.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + h.Bairro);
        rdp.Imprime(L, 88, h.Hora.toString(QStringLiteral("HH:mm:ss")));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CIDADE:    ") + h.Cidade);
        rdp.Imprime(L, 43, QStringLiteral("ESTADO: ") + h.UF);
        rdp.Imprime(L, 55, QStringLiteral("FONE: ") + h.Tel1 + QStringLiteral("      FAX: ") + h.Fax);
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CEP: ") + h.CEP);
        rdp.Imprime(L, 20, QStringLiteral("VENDEDOR:  ") + h.Vendedor);
        if (h.Cancelado) rdp.Imprime(L, 80, QStringLiteral("CANCELADO"));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + h.Finalizadora);
        ++L;
        rdp.Imprime(L, 1, QString(43, QLatin1Char('-')) + QStringLiteral(" PARCELAS ") + QString(43, QLatin1Char('-')));
        ++L;
        {
            TLeituraSQL p(QStringLiteral("Select First 13 DataVenc, ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0) "
                                         "From CtItRec Where CodCli = ? And Documento = ? Order By DataVenc, NPrest"),
                          {h.CodCli, QString::number(codPed)}, db);
            int n = 0;
            while (p.Proxima()) {
                ++n;
                rdp.Imprime(L, 1 + ((n - 1) % 3) * 32,
                            FormataAlinhado(QStringLiteral("#0"), n) + QStringLiteral("o ") +
                                p.Data(0).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("   ") +
                                FormataFloat(QStringLiteral("####0.00"), p.Real(1)));
                if (n % 3 == 0) ++L;
            }
            ++L;
        }
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
        rdp.Imprime(L, 9, QStringLiteral("CODIGO"));
        rdp.Imprime(L, 21, QStringLiteral("DESC"));
        rdp.Imprime(L, 69, QStringLiteral("QTD"));
        rdp.Imprime(L, 74, QStringLiteral("PR VENDA"));
        rdp.Imprime(L, 85, QStringLiteral("DESC"));
        rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
        ++L;
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        ++L;
        double corrente = 0;
        for (const TItemPedido& i : itens) {
            rdp.Imprime(L, 1, i.Local.left(6));
            if (i.Livre) {
                rdp.Imprime(L, 9, i.DesFabr.left(10));
                rdp.Imprime(L, 21, i.Descricao);
            } else {
                rdp.Imprime(L, 9, (o.ReferenciaInterna ? i.Referencia : i.CodProFabr).left(10));
                rdp.Imprime(L, 21, i.Descricao);
            }
            const double preco = h.Desconto >= 0 ? i.PreVenda : i.PreVenda - i.PreVenda * h.Desconto / 100.0;
            const double descLinha = i.Qtd * preco * i.Desconto / 100.0;
            const double total = i.Qtd * preco - descLinha;
            rdp.ImprimeValor(L, 65, QStringLiteral("###0.00"), i.Qtd);
            rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), preco);
            rdp.ImprimeValor(L, 84, QStringLiteral("#0.00"), descLinha);
            rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        pg.ProximaRodape(31);
        rdp.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), corrente));
        pg.ProximaRodape(30);
        // An order whose total is 0 has no share to spread the cashier's amounts over.
        const double g = h.TotalPed != 0 ? corrente * h.Desconto / 100.0 / h.TotalPed : 0.0;
        const double d = corrente * h.Desconto / 100.0 + h.DescTr * g - h.AcrescTr * g;
        if (d > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        pg.ProximaRodape(30);
        rdp.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.ImprimeValor(L, 55, QStringLiteral("##0.00"), h.Despesas);
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.ImprimeValor(L, 71, QStringLiteral("##0.00"), h.Frete);
        rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        ++L;
        if (L > 23) pg.Nova(24);
        else L = 24;
        ++L;
        TOpcoesPedido aparada = o;
        aparada.Observacao = o.Observacao.trimmed();
        rdp.Imprime(L, 1, aparada.Observacao);
        pg.ProximaRodape(31);
        rdp.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        rdp.Imprime(L, 1, o.Msg2);
        if (!h.Cancelado && L < rdp.TamanhoQteLinhas()) rdp.Imprime(L + 1, 5, o.TipoEntregaTexto);
        if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
            rdp.Imprime(L, 56, QString(40, QLatin1Char('-')));
            rdp.Imprime(L + 1, 56, h.Nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir pedido!\r\n") + e.Mensagem());
    }
}

// "Meia folha sem fabricante": the half sheet as the terminal showed the sale, without the maker.
// The order was written from the terminal's lines and fields, so it is read back from the order.
void MontaMeiaFolhaSemFabr(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        const QVector<TServicoPedido> servs = ServicosPedido(codPed, false, db);
        AbrePedido(rdp);
        TSaida out{rdp, false};
        TPaginaDupla pg{out};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(h.CodCli).arg(h.Nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        CabecalhoMeiaFolha(out, pg, h, o, codPed, false);
        double corrente = 0, subtotal = 0;
        if (!itens.isEmpty()) {
            ++L;
            out.Imprime(L, 1, QStringLiteral("LOCAL"));
            out.Imprime(L, 12, o.ReferenciaInterna ? QStringLiteral("REF INT") : QStringLiteral("COD INT"));
            out.Imprime(L, 27, QStringLiteral("DESC"));
            out.Imprime(L, 69, QStringLiteral("QTD"));
            out.Imprime(L, 74, QStringLiteral("PR VENDA"));
            out.Imprime(L, 85, QStringLiteral("DESC"));
            out.Imprime(L, 91, QStringLiteral("TOTAL"));
            ++L;
            out.Imprime(L, 1, QString(96, QLatin1Char('-')));
            ++L;
        }
        for (const TItemPedido& i : itens) {
            out.Imprime(L, 1, i.Local.left(10));
            out.Imprime(L, 12, (o.ReferenciaInterna ? i.Referencia : i.Codigo).left(8));
            out.Imprime(L, 27, i.Descricao.left(36));
            const double descLinha = i.Qtd * i.PreVenda * i.Desconto / 100.0;
            const double total = i.Qtd * i.PreVenda - descLinha;
            out.Valor(L, 65, QStringLiteral("###0.00"), i.Qtd);
            out.Valor(L, 75, QStringLiteral("###0.00"), i.PreVenda);
            out.Valor(L, 84, QStringLiteral("#0.00"), descLinha);
            out.Valor(L, 89, QStringLiteral("###0.00"), total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        double servicos = 0;
        for (int k = 0; k < servs.size(); ++k) {
            const TServicoPedido& sv = servs[k];
            if (k == 0) {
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
                out.Imprime(L, 1, QString(96, QLatin1Char('-')));
                ++L;
            }
            const double total = sv.Qtd * sv.Valor * (1 - sv.Desconto / 100.0);
            out.Imprime(L, 1, sv.Descricao.left(22));
            out.Imprime(L, 25, sv.Aplicadores);
            out.Imprime(L, 62, FormataFloat(QStringLiteral("##0.00"), sv.Qtd));
            out.Imprime(L, 72, FormataFloat(QStringLiteral("####0.00"), sv.Valor));
            out.Imprime(L, 81, FormataFloat(QStringLiteral("##0.00"), sv.Desconto));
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
        if (L < 23) L = 23;
        else if (L > 23) pg.Nova();
        out.Imprime(L, 1, QString(96, QLatin1Char('-')));
        ++L;
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), corrente));
        ++L;
        const double d = (corrente - servicos) * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) out.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        ++L;
        out.Imprime(L, 87, QStringLiteral("_________"));
        ++L;
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Imprime(L, 55, ComoExibido(h.Despesas));
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Imprime(L, 71, ComoExibido(h.Frete));
        out.Valor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        if (++L > 28) pg.Nova();
        RodapeComum(out, pg, rdp, h, o, 56, false);
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// "Oficina": 132 columns at 17 per inch, with the complementary information, the installers and the
// quote's own note above the print window's.
void MontaOficina(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        const QVector<TServicoPedido> servs = ServicosPedido(codPed, false, db);
        AbrePedido(rdp, true);
        TSaida out{rdp, false};
        TPaginaDupla pg{out};
        pg.Largura = 132;
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(h.CodCli).arg(h.Nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        CabecalhoMeiaFolha(out, pg, h, o, codPed, true);
        ++L;
        out.Imprime(L, 1, QStringLiteral("LOCAL"));
        out.Imprime(L, 12, o.ReferenciaInterna ? QStringLiteral("R. INT") : QStringLiteral("C. INT"));
        out.Imprime(L, 19, QStringLiteral("COD FABRICANTE"));
        out.Imprime(L, 34, QStringLiteral("DESC"));
        out.Imprime(L, 76, QStringLiteral("COMPLEMENTO"));
        out.Imprime(L, 101, QStringLiteral("QTD"));
        out.Imprime(L, 108, QStringLiteral("PR VENDA"));
        out.Imprime(L, 117, QStringLiteral("DESC"));
        out.Imprime(L, 126, QStringLiteral("TOTAL"));
        ++L;
        out.Imprime(L, 1, QString(132, QLatin1Char('-')));
        ++L;
        double corrente = 0, subtotal = 0;
        for (const TItemPedido& i : itens) {
            out.Imprime(L, 1, i.Local.left(10));
            out.Imprime(L, 12, (o.ReferenciaInterna ? i.Referencia : i.Codigo).left(8));
            if (o.MostrarCodFabr) out.Imprime(L, 19, i.CodProFabr.left(14));
            out.Imprime(L, 34, i.Descricao.left(40));
            out.Imprime(L, 76, i.InfCompl.left(20));
            const double descLinha = i.Qtd * i.PreVenda * i.Desconto / 100.0;
            const double total = i.Qtd * i.PreVenda - descLinha;
            out.Valor(L, 101, QStringLiteral("###0.00"), i.Qtd);
            out.Valor(L, 108, QStringLiteral("###0.00"), i.PreVenda);
            out.Valor(L, 116, QStringLiteral("#0.00"), descLinha);
            out.Valor(L, 124, QStringLiteral("###0.00"), total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        double servicos = 0;
        for (const TServicoPedido& sv : servs) servicos += sv.Qtd * sv.Valor * (1 - sv.Desconto / 100.0);
        // The quote's total as the terminal showed it: products and services before the general discount.
        const double q = h.TotalItens + h.TotalServicos;
        const double d = (q - servicos) * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) {
            ++L;
            out.Imprime(L, 114, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("###0.00"), d));
            ++L;
        }
        if (!servs.isEmpty()) {
            if (subtotal > 0) {
                out.Imprime(L, 108, QStringLiteral("Total Produtos: "));
                out.Valor(L, 124, QStringLiteral("###0.00"), subtotal - (d > 0 ? d : 0));
                ++L;
            }
            ++L;
            out.Imprime(L, 1, QStringLiteral("SERVICOS"));
            out.Imprime(L, 25, QStringLiteral("APLICADOR(ES)"));
            out.Imprime(L, 102, QStringLiteral("QTD"));
            out.Imprime(L, 111, QStringLiteral("VALOR"));
            out.Imprime(L, 118, QStringLiteral("DESC"));
            out.Imprime(L, 126, QStringLiteral("TOTAL"));
            ++L;
            out.Imprime(L, 1, QString(132, QLatin1Char('-')));
            ++L;
            for (const TServicoPedido& sv : servs) {
                out.Imprime(L, 1, sv.Descricao.left(22));
                out.Imprime(L, 25, sv.Aplicadores);
                out.Imprime(L, 99, FormataFloat(QStringLiteral("##0.00"), sv.Qtd));
                out.Imprime(L, 108, FormataFloat(QStringLiteral("####0.00"), sv.Valor));
                out.Imprime(L, 116, FormataFloat(QStringLiteral("##0.00"), sv.Desconto));
                out.Valor(L, 124, QStringLiteral("###0.00"), sv.Qtd * sv.Valor * (1 - sv.Desconto / 100.0));
                pg.ProximaItem();
            }
            if (servicos > 0) {
                out.Imprime(L, 107, QStringLiteral("Total Servicos: "));
                out.Valor(L, 124, QStringLiteral("###0.00"), servicos);
                ++L;
            }
        }
        corrente += servicos;
        if (L < 24) L = 24;
        else if (L > 24) pg.Nova();
        out.Imprime(L, 1, QString(132, QLatin1Char('-')));
        ++L;
        out.Imprime(L, 64, QStringLiteral("Desp.Acessória:"));
        out.Imprime(L, 79, ComoExibido(h.Despesas));
        out.Imprime(L, 89, QStringLiteral("Frete:"));
        out.Imprime(L, 95, ComoExibido(h.Frete));
        out.Imprime(L, 111, QStringLiteral("Total Geral:"));
        out.Valor(L, 124, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        pg.ProximaRodape(28);
        out.Imprime(L, 1, h.Observacao);
        ++L;
        RodapeComum(out, pg, rdp, h, o, 86, false);
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

void MontaSemDifCondPag(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        const QVector<TServicoPedido> servs = ServicosPedido(codPed, true, db);
        AbrePedido(rdp);
        TSaida out{rdp, false};
        TPaginaDupla pg{out};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(h.CodCli).arg(h.Nome.left(40)).arg(codPed);
        int& L = pg.Linha;
        rdp.ImprimeEstilo(L, 1, o.Cabecalho, Snegrito);
        rdp.Imprime(L, 83, CompletaTexto(1, 1, h.Categoria, QStringLiteral(" ")) + QStringLiteral("  N. ") +
                               CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0")));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(h.CodCli).arg(h.Nome.left(40)));
        rdp.Imprime(L, 60, DocumentoCliente(h.CNPJ, h.CPF));
        rdp.Imprime(L, 86, h.Data.toString(QStringLiteral("dd/MM/yyyy")));
        ++L;
        rdp.Imprime(L, 1, (QStringLiteral("ENDERECO: ") + h.Endereco + QLatin1Char(' ') + h.NumEnd + h.Compl).left(55));
        rdp.Imprime(L, 60, QStringLiteral("IE: ") + h.IE);
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + h.Bairro);
        rdp.Imprime(L, 86, h.Hora.toString(QStringLiteral("HH:mm:ss")));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CIDADE:    ") + h.Cidade);
        rdp.Imprime(L, 43, QStringLiteral("ESTADO: ") + h.UF);
        rdp.Imprime(L, 55, QStringLiteral("FONE: ") + h.Tel1);
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CEP: ") + h.CEP);
        rdp.Imprime(L, 20, QStringLiteral("VENDEDOR:  ") + h.Vendedor);
        if (h.Cancelado) rdp.Imprime(L, 80, QStringLiteral("CANCELADO"));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + h.CondPag);
        rdp.Imprime(L, 43, QStringLiteral("FINALIZADORA: ") + h.Finalizadora);
        if (!h.Placa.trimmed().isEmpty()) {
            ++L;
            rdp.Imprime(L, 1, LinhaVeiculo(h));
        }
        ++L;
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        double corrente = 0, subtotal = 0;
        if (!itens.isEmpty()) {
            L += 2;
            rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
            rdp.Imprime(L, 10, o.ReferenciaInterna ? QStringLiteral("REF INT") : QStringLiteral("COD INT"));
            rdp.Imprime(L, 21, QStringLiteral("N FABR"));
            rdp.Imprime(L, 32, QStringLiteral("FABR"));
            rdp.Imprime(L, 44, QStringLiteral("DESC"));
            rdp.Imprime(L, 64, QStringLiteral("QTD"));
            rdp.Imprime(L, 69, QStringLiteral("UND"));
            rdp.Imprime(L, 74, QStringLiteral("PR VENDA"));
            rdp.Imprime(L, 85, QStringLiteral("DESC"));
            rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
            ++L;
            rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
            ++L;
        }
        for (const TItemPedido& i : itens) {
            rdp.Imprime(L, 1, i.Local);
            rdp.Imprime(L, 10, o.ReferenciaInterna ? i.Referencia : i.Codigo);
            if (o.MostrarCodFabr) rdp.Imprime(L, 21, i.CodProFabr.left(10));
            rdp.Imprime(L, 32, i.DesFabr.left(10));
            rdp.Imprime(L, 44, i.Descricao.left(13));
            const double descLinha = i.Qtd * i.PrecoInf * i.Desconto / 100.0;
            const double total = i.Qtd * i.PrecoInf - descLinha;
            rdp.ImprimeValor(L, 60, QStringLiteral("###0.00"), i.Qtd);
            rdp.Imprime(L, 70, i.Unidade);
            rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), i.PrecoInf);
            rdp.ImprimeValor(L, 84, QStringLiteral("#0.00"), descLinha);
            rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            subtotal += total;
            corrente += total;
            pg.ProximaItem();
        }
        double servicos = 0;
        for (int k = 0; k < servs.size(); ++k) {
            const TServicoPedido& sv = servs[k];
            if (k == 0) {
                if (subtotal > 0) {
                    rdp.Imprime(L, 89, QStringLiteral("-------"));
                    ++L;
                    rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), subtotal);
                    ++L;
                }
                ++L;
                rdp.Imprime(L, 1, QStringLiteral("SERVICOS"));
                rdp.Imprime(L, 25, QStringLiteral("APLICADOR(ES)"));
                rdp.Imprime(L, 65, QStringLiteral("QTD"));
                rdp.Imprime(L, 75, QStringLiteral("VALOR"));
                rdp.Imprime(L, 83, QStringLiteral("DESC"));
                rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
                ++L;
                rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
                ++L;
            }
            const double total = sv.Qtd * sv.PrecoInf * (1 - sv.Desconto / 100.0);
            rdp.Imprime(L, 1, sv.Descricao.left(22));
            rdp.Imprime(L, 25, sv.Aplicadores);
            rdp.Imprime(L, 62, FormataFloat(QStringLiteral("##0.00"), sv.Qtd));
            rdp.Imprime(L, 72, FormataFloat(QStringLiteral("####0.00"), sv.Valor));
            rdp.Imprime(L, 81, FormataFloat(QStringLiteral("##0.00"), sv.Desconto));
            rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            corrente += total;
            servicos += total;
            pg.ProximaItem();
        }
        if (servicos > 0) {
            rdp.Imprime(L, 89, QStringLiteral("-------"));
            ++L;
            rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), servicos);
            ++L;
        }
        if (L < 24) L = 24;
        else if (L > 24) pg.Nova(24);
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        ++L;
        const double d = corrente * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        ++L;
        rdp.Imprime(L, 87, QStringLiteral("_________"));
        ++L;
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.ImprimeValor(L, 55, QStringLiteral("##0.00"), h.Despesas);
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.ImprimeValor(L, 71, QStringLiteral("##0.00"), h.Frete);
        rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - d);
        ++L;
        TSaida simples{rdp, false};
        RodapeComum(simples, pg, rdp, h, o, 56, false);
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

bool CondicaoComDesconto(int codPed, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Coalesce(C.TaxaDesc, 0) From Pedidos P Join CondPag C On C.CodCondPag = P.CodCondPag "
                                   "Where P.CodPed = ?"),
                    {codPed}, db)
               .toDouble() != 0;
}

void VisualizaSemDifCondPag(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    if (!CondicaoComDesconto(codPed, db)) {
        MostraAviso(kMsgSemDifCondPag);
        return;
    }
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    MontaSemDifCondPag(rdp, codPed, o, db);
    rdp.Fecha();
}

std::shared_ptr<TDocumentoTexto> MontaPedidoSemDifCondPag(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaSemDifCondPag(rdp, codPed, o, db);
    std::shared_ptr<TDocumentoTexto> doc = rdp.Documento();
    rdp.Aborta();
    return doc;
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
    else if (tipo == QLatin1String("2")) MontaFolhaInteira2(rdp, codPed, o, db);
    else if (tipo == QLatin1String("3")) MontaMeiaFolhaSemFabr(rdp, codPed, o, db);
    else if (tipo == QLatin1String("O")) MontaOficina(rdp, codPed, o, db);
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
