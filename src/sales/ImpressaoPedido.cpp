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

// Page-break: header of the following page, dashes, and the items go on at line 4.
struct TPagina {
    TImpressoraTexto& rdp;
    int Linha = 2, Pagina = 1;
    QString Quebra;
    void Nova() {
        rdp.NovaPagina();
        ++Pagina;
        rdp.Imprime(2, 1, QStringLiteral("FOLHA : %1").arg(Pagina) + Quebra);
        rdp.Imprime(3, 1, QString(rdp.TamanhoQteColunas(), QLatin1Char('-')));
        Linha = 4;
    }
    // After an item line: break at line 32.
    void ProximaItem() {
        if (++Linha >= 32) Nova();
    }
    // In the totals and footer: break when the line passes the limit.
    void ProximaRodape(int limite) {
        if (++Linha > limite) Nova();
    }
};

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
        TPagina pg{rdp};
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

        if (L < 24) L = 24;
        rdp.Imprime(L, 1, QString(96, QLatin1Char('-')));
        pg.ProximaRodape(30);
        // A total of 0 (an order of free lines only, or everything discounted) has no share to
        // spread the cashier's discounts over: they are left out rather than divided by 0.
        const double g = totalPed != 0 ? corrente * descontoGeral / 100.0 / totalPed : 0.0;
        const double d = corrente * descontoGeral / 100.0 - descTr * g + acrescTr * g;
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
        (void)subtotal;
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao gerar pedido!\r\n") + e.Mensagem());
    }
}

std::shared_ptr<TDocumentoTexto> MontaPedido(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaFolhaInteira(rdp, codPed, o, db);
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
    MontaFolhaInteira(rdp, codPed, o, db);
    try {
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        throw EOrvalis(QStringLiteral("Erro ao gerar pedido!\r\n") + e.Mensagem());
    }
}

QString MensagemFalhaImpressao(int codPed, const QString& motivo) {
    return QStringLiteral("O pedido %1 foi gravado, mas a impressão falhou!\r\n").arg(codPed) + motivo;
}

}  // namespace orv::vendas
