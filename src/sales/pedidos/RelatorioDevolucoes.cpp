/*
 * Lays out the returns of one order on a text printer: header, returned products, cancelled
 * services, then the net value and the signature lines. The first overload does the work, reading
 * the order and both lists from the database before it opens the print job, and then writing by
 * line and column. It leaves the job open on success, so its callers decide how it ends: one keeps
 * the document and drops the job, the other closes it as a preview. Amounts add up in one running
 * total while the lists print, and the closing discount is worked out from that total.
 */
#include "sales/pedidos/RelatorioDevolucoes.h"

#include "foundation/MensagensBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

namespace orv::vendas {

namespace {

constexpr int kColunas = 96;
constexpr int kUltimaLista = 31;

// Text ending at column `fim`.
void ImprimeAte(TImpressoraTexto& rdp, int linha, int fim, const QString& texto) {
    // Columns count from 1, so a text of 8 characters ending at column 96 starts at 96 - 8 + 1 =
    // 89. A text longer than fim starts at column 1 instead of at a negative column.
    rdp.Imprime(linha, qMax(1, fim - int(texto.size()) + 1), texto);
}

}  // namespace

void MontaRelatorioDevolucoes(TImpressoraTexto& rdp, int codPed, double ValorBruto, double DescontoCaixa, QSqlDatabase db) {
    TConfig& cfg = cdsConfig();
    if (!cfg.Carregado()) cfg.Carrega(db);
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.TamanhoQteColunas = kColunas;
    rdp.Config.TamanhoQteLPP = TLinhasPorPolegada::Seis;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Devolução");
    const QString empresa = cfg.Texto(QStringLiteral("EMPRESA"));
    const QString numero = QString::number(codPed);

    // This reader stays on its row for the rest of the method; the header below takes its fields
    // from it by position, so a new column belongs at the end of the list.
    TLeituraSQL c(QStringLiteral(
                      "Select P.CodCli, C.NomeCli, C.CnpjCli, C.CpfCli, P.Data, C.EndCli, C.BairroCli, CI.DescCidade, C.CodUF, "
                      "C.Tel1Cli, V.NomeVen, P.Cancelado, CP.DesCondPag, F.DesFinal, P.Hora, Coalesce(P.Desconto, 0) "
                      "From Pedidos P Left Join Clientes C On C.CodCli = P.CodCli Left Join Cidades CI On CI.CodCidade = C.CodCidade "
                      "Left Join Vendedores V On V.CodVen = P.CodVen Left Join CondPag CP On CP.CodCondPag = P.CodCondPag "
                      "Left Join Finalizadoras F On F.CodFinal = P.CodFinal Where P.CodPed = ?"),
                  {codPed}, db);
    // Thrown before Abre, so at this point there is no job to abort.
    if (!c.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
    struct TProduto {
        QString Data, RefInt, CodProFabr, Fabr, Desc, Und, Motivo;
        double Qtd, Preco, Desconto;
    };
    // Both lists are loaded into memory before the job opens, so a query that fails here leaves
    // nothing half printed. The inner braces end each reader as soon as its list is complete.
    QVector<TProduto> produtos;
    {
        TLeituraSQL d(QStringLiteral("Select D.DataDev, PR.ReferenciaInterna, D.CodPro, PR.CodProFabr, FB.DesFabr, DP.DescDescPro, "
                                     "PD.CodProFabr, PD.Fabricante, PD.Descricao, D.Qtd, PR.CodUn, D.PreVenda, "
                                     "Coalesce(D.Desconto, 0), D.MotivoDev From Devolucoes D "
                                     "Left Join Produtos PR On PR.CodPro = D.CodPro "
                                     "Left Join DescProd DP On DP.CodDescPro = PR.CodDescPro "
                                     "Left Join Fabricantes FB On FB.CodFabr = PR.CodFabr "
                                     "Left Join PedidosPD PD On PD.CodPed = D.CodPed And PD.CodPro = D.CodPro "
                                     "Where D.CodPed = ? Order By D.ItemDev"),
                      {codPed}, db);
        while (d.Proxima()) {
            // A product code of zero or less has its maker's code, maker and description taken
            // from the order's own PedidosPD row; other codes take them from the product registry.
            const bool livre = d.Inteiro(2) <= 0;
            // The values fill TProduto in the order its fields are declared, while the indexes
            // follow the Select. The two orders differ (the unit is column 10 but comes before the
            // quantity, column 9), so a change to either one must be matched here.
            produtos.append({d.Data(0).toString(QStringLiteral("dd/MM/yyyy")), d.Texto(1),
                             livre ? d.Texto(6) : d.Texto(3), livre ? d.Texto(7) : d.Texto(4), livre ? d.Texto(8) : d.Texto(5),
                             d.Texto(10), d.Texto(13).trimmed(), d.Real(9), d.Real(11), d.Real(12)});
        }
    }
    struct TServico {
        QString Desc, Aplicadores;
        double Qtd, Preco, Desconto;
    };
    QVector<TServico> servicos;
    {
        TLeituraSQL s(QStringLiteral("Select Coalesce(DP.DescDescPro, S.DescServ), A.NomeAplic, B.NomeAplic, C.NomeAplic, "
                                     "Coalesce(S.Qtd, 1), Coalesce(S.PrecoInf, 0), Coalesce(S.Desconto, 0) From PedidosServicos S "
                                     "Join Aplicadores A On A.CodAplic = S.CodAplic "
                                     "Left Join Aplicadores B On B.CodAplic = S.CodAplic2 "
                                     "Left Join Aplicadores C On C.CodAplic = S.CodAplic3 "
                                     "Left Join Servicos SV On SV.CodServico = S.CodServico "
                                     "Left Join DescProd DP On DP.CodDescPro = SV.CodDesc "
                                     "Where S.CodPed = ? And S.Cancelado = 'S' Order By S.Item"),
                      {codPed}, db);
        while (s.Proxima()) {
            // The inner join guarantees a row for the first installer; the second and third come
            // from left joins and are added only when they have a name, giving for example "A/B".
            QStringList nomes{s.Texto(1)};
            if (!s.Texto(2).isEmpty()) nomes << s.Texto(2);
            if (!s.Texto(3).isEmpty()) nomes << s.Texto(3);
            servicos.append({s.Texto(0), nomes.join(QLatin1Char('/')), s.Real(4), s.Real(5), s.Real(6)});
        }
    }

    // From here on a job is open, so everything that writes sits inside the try block that aborts
    // it on failure.
    rdp.Abre();
    try {
        int pagina = 1;
        const auto cabecalho = [&] {
            rdp.Imprime(1, 1, QStringLiteral("RELAÇÃO DE DEVOLUÇÕES DO PV - ") + empresa);
            ImprimeAte(rdp, 1, kColunas, QStringLiteral("Página ") + QString::number(pagina));
        };
        // The number must go up before the heading is printed, or the second page would also say
        // 1.
        const auto novaPagina = [&] {
            rdp.NovaPagina();
            ++pagina;
            cabecalho();
        };
        cabecalho();
        ImprimeAte(rdp, 2, kColunas, QStringLiteral("N. ") + numero);
        // The cut at 40 keeps the name clear of the tax number at column 60: the label takes 9
        // columns, the separator 3 and the name 40, which leaves 7 for the customer's code.
        rdp.Imprime(3, 1, QStringLiteral("CLIENTE: ") + c.Texto(0) + QStringLiteral(" - ") + c.Texto(1).left(40));
        const QString cnpj = c.Texto(2).trimmed(), cpf = c.Texto(3).trimmed();
        // The CNPJ goes first and the CPF is printed only without one. The slices expect digits
        // without punctuation: 14 digits split 8, 4 and 2, as in 12345678/0001-90, and a CPF
        // splits 9 and 2.
        if (!cnpj.isEmpty())
            rdp.Imprime(3, 60, QStringLiteral("CNPJ: ") + cnpj.mid(0, 8) + QLatin1Char('/') + cnpj.mid(8, 4) + QLatin1Char('-') +
                                   cnpj.mid(12, 2));
        else if (!cpf.isEmpty())
            rdp.Imprime(3, 60, QStringLiteral("CPF: ") + cpf.mid(0, 9) + QLatin1Char('-') + cpf.mid(9, 2));
        rdp.Imprime(3, 86, c.Data(4).toString(QStringLiteral("dd/MM/yyyy")));
        rdp.Imprime(4, 1, (QStringLiteral("ENDERECO:  ") + c.Texto(5)).left(55));
        rdp.Imprime(5, 1, QStringLiteral("BAIRRO:    ") + c.Texto(6));
        rdp.Imprime(6, 1, QStringLiteral("CIDADE:    ") + c.Texto(7));
        rdp.Imprime(6, 43, QStringLiteral("ESTADO: ") + c.Texto(8));
        rdp.Imprime(6, 55, QStringLiteral("FONE: ") + c.Texto(9));
        rdp.Imprime(7, 1, QStringLiteral("VENDEDOR:  ") + c.Texto(10));
        if (c.Texto(11) == QLatin1String("S")) rdp.Imprime(7, 87, QStringLiteral("CANCELADO"));
        rdp.Imprime(8, 1, QStringLiteral("FORMA PAG: ") + c.Texto(12));
        rdp.Imprime(8, 43, QStringLiteral("FINALIZADORA: ") + c.Texto(13));
        ImprimeAte(rdp, 8, kColunas, c.Valor(14).toTime().toString(QStringLiteral("HH:mm:ss")));
        const QString tracos(kColunas, QLatin1Char('-'));
        rdp.Imprime(9, 1, tracos);
        // The order's general discount in percent, null read as 0. It is not applied to the item
        // lines, only to the total at the end.
        const double descontoPerc = c.Real(15);

        // L is the next free line throughout the lists, and total the sum of products and services
        // after their own line discounts.
        int L = 10;
        double total = 0;
        const auto quebra = [&] {
            if (L > kUltimaLista) {
                novaPagina();
                L = 2;
            }
        };
        // The products come first, so their titles have fixed lines, 10 and 11. Without products L
        // stays at 10 and the services start there.
        if (!produtos.isEmpty()) {
            rdp.Imprime(10, 1, QStringLiteral("DT DEV"));
            rdp.Imprime(10, 12, QStringLiteral("REF INT"));
            rdp.Imprime(10, 23, QStringLiteral("N FABR"));
            rdp.Imprime(10, 34, QStringLiteral("FABR"));
            rdp.Imprime(10, 46, QStringLiteral("DESC"));
            rdp.Imprime(10, 64, QStringLiteral("QTD"));
            rdp.Imprime(10, 69, QStringLiteral("UND"));
            rdp.Imprime(10, 74, QStringLiteral("PR VENDA"));
            rdp.Imprime(10, 85, QStringLiteral("DESC"));
            rdp.Imprime(10, 91, QStringLiteral("TOTAL"));
            rdp.Imprime(11, 1, tracos);
            L = 12;
            for (const TProduto& p : produtos) {
                // Quantity times price less the line's percentage: 2 at 50.00 with 10% off is
                // 90.00.
                const double t = p.Qtd * p.Preco * (1 - p.Desconto / 100.0);
                total += t;
                rdp.Imprime(L, 1, p.Data.left(10));
                rdp.Imprime(L, 12, p.RefInt.left(8));
                rdp.Imprime(L, 23, p.CodProFabr.left(15));
                rdp.Imprime(L, 34, p.Fabr.left(10));
                rdp.Imprime(L, 46, p.Desc.left(13));
                rdp.ImprimeValor(L, 60, QStringLiteral("###0.00"), p.Qtd);
                rdp.Imprime(L, 70, p.Und);
                rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), p.Preco);
                rdp.ImprimeValor(L, 84, QStringLiteral("#0.00"), p.Desconto);
                rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), t);
                ++L;
                // The reason goes on a line of its own, so a product that has one uses two lines
                // before the page check.
                if (!p.Motivo.isEmpty()) rdp.Imprime(L++, 4, QStringLiteral("Motivo dev: ") + p.Motivo);
                quebra();
            }
        }
        if (!servicos.isEmpty()) {
            // Leaves a blank line between the two lists. That step can pass the last list line,
            // hence the page check before the titles.
            if (!produtos.isEmpty()) ++L;
            quebra();
            rdp.Imprime(L, 1, QStringLiteral("SERVICOS"));
            rdp.Imprime(L, 25, QStringLiteral("APLICADOR(ES)"));
            rdp.Imprime(L, 65, QStringLiteral("QTD"));
            rdp.Imprime(L, 75, QStringLiteral("VALOR"));
            rdp.Imprime(L, 83, QStringLiteral("DESC"));
            rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
            rdp.Imprime(++L, 1, tracos);
            ++L;
            quebra();
            for (const TServico& s : servicos) {
                // Same sum as for the products, added to the same total, so the closing value
                // covers both lists.
                const double t = s.Qtd * s.Preco * (1 - s.Desconto / 100.0);
                total += t;
                rdp.Imprime(L, 1, s.Desc.left(22));
                rdp.Imprime(L, 25, s.Aplicadores.left(35));
                rdp.ImprimeValor(L, 62, QStringLiteral("##0.00"), s.Qtd);
                rdp.ImprimeValor(L, 72, QStringLiteral("####0.00"), s.Preco);
                rdp.ImprimeValor(L, 81, QStringLiteral("##0.00"), s.Desconto);
                rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), t);
                ++L;
                quebra();
            }
        }
        if (L > 24) {
            novaPagina();
            L = 2;
        } else {
            L = 24;
        }
        // The returned goods carry their share of the cashier's discount and of the order's own.
        const double base = ValorBruto + total;
        // The cashier's discount is shared by weight, the order's by percentage. With ValorBruto
        // 300, total 100, DescontoCaixa 20 and 5% on the order: 100 / 400 * 20 = 5, plus 5, gives
        // 10, so 90 is printed. The test on base avoids dividing by zero when there is no value at
        // all.
        const double desconto = (base > 0 ? total / base * DescontoCaixa : 0) + total * descontoPerc / 100.0;
        if (desconto > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataFloat(QStringLiteral("#0.00"), desconto));
        // L advances even when no discount was printed, so the net value keeps its place with or
        // without one.
        rdp.Imprime(++L, 87, QStringLiteral("_________"));
        rdp.ImprimeValor(++L, 87, QStringLiteral("#####0.00"), total - desconto);
        const QString linha(29, QLatin1Char('-'));
        rdp.Imprime(30, 1, linha);
        rdp.Imprime(30, 34, linha);
        rdp.Imprime(30, 68, linha);
        rdp.Imprime(31, 7, QStringLiteral("FINANCEIRO"));
        rdp.Imprime(31, 46, QStringLiteral("ESTOQUE"));
        rdp.Imprime(31, 76, QStringLiteral("CONSUMIDOR FINAL"));
    } catch (...) {
        // Ends the job and passes the same exception on; the caller is the one to report it.
        rdp.Aborta();
        throw;
    }
}

// The document has to be taken before Aborta ends the job. The shared pointer then keeps it alive
// after rdp is gone, and the job never goes through Fecha.
std::shared_ptr<TDocumentoTexto> MontaRelatorioDevolucoes(int codPed, double ValorBruto, double DescontoCaixa, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaRelatorioDevolucoes(rdp, codPed, ValorBruto, DescontoCaixa, db);
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

// Preview is set before the report is built, and Fecha is reached only when every page was
// written. An EOrvalis shows its own message; other standard exceptions go through
// MensagemFalhaBiblioteca together with the order number.
void ImprimeRelatorioDevolucoes(int codPed, double ValorBruto, double DescontoCaixa, QSqlDatabase db) {
    try {
        TImpressoraTexto rdp;
        rdp.Config.Preview = true;
        MontaRelatorioDevolucoes(rdp, codPed, ValorBruto, DescontoCaixa, db);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroRelDevolucao + e.Mensagem());
    } catch (const std::exception& e) {
        MostraErro(kMsgErroRelDevolucao + MensagemFalhaBiblioteca(QStringLiteral("Relatório de devolução do PV %1").arg(codPed), QString::fromLocal8Bit(e.what())));
    }
}

}  // namespace orv::vendas
