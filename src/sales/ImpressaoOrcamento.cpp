#include "sales/ImpressaoOrcamento.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "sales/TerminalVendas.h"

#include <algorithm>

namespace orv::vendas {

namespace {

QString Documento(const QString& cnpj, const QString& cpf) {
    const QString c = cnpj.trimmed(), p = cpf.trimmed();
    if (!c.isEmpty()) return QStringLiteral("CNPJ: ") + c.mid(0, 8) + QLatin1Char('/') + c.mid(8, 4) + QLatin1Char('-') + c.mid(12, 2);
    if (!p.isEmpty()) return QStringLiteral("CPF: ") + p.mid(0, 9) + QLatin1Char('-') + p.mid(9, 2);
    return {};
}

QString Valor(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// Pages of one quote print: the line in hand, the page number and the header of a new page.
struct TPagina {
    TImpressoraTexto& rdp;
    int Colunas = 96;
    QString Quebra;
    int Linha = 2, Pagina = 1;
    QString Tracos() const { return QString(Colunas, QLatin1Char('-')); }
    void Nova() {
        rdp.NovaPagina();
        ++Pagina;
        rdp.Imprime(2, 1, QStringLiteral("FOLHA : %1").arg(Pagina) + Quebra);
        rdp.Imprime(3, 1, Tracos());
        Linha = 4;
    }
    void ProximaItem() {
        if (++Linha > 31) Nova();
    }
    // The totals start on line 24 of the page they fit on.
    void Rodape() {
        if (Linha < 24) Linha = 24;
        else if (Linha > 24) Nova();
    }
};

enum class TLayout { Padrao, SemFabricante, SemDesconto };

void Cabecalho(TPagina& pg, const TOrcamentoImpressao& o, const QString& titulo) {
    TImpressoraTexto& rdp = pg.rdp;
    rdp.Imprime(2, 70, CompletaTexto(1, 26, QStringLiteral("*** ORÇAMENTO Nº %1").arg(o.CodOrc), QStringLiteral(" ")));
    rdp.Imprime(2, 1, QStringLiteral("ORÇAMENTO PARA - ") + titulo);
    rdp.Imprime(3, 1, QStringLiteral("CLIENTE: %1 - %2").arg(o.CodCli).arg(o.NomeCli.left(40)));
    rdp.Imprime(3, 60, Documento(o.CNPJCli, o.CPFCli));
    rdp.Imprime(3, 86, o.Agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    rdp.Imprime(4, 1, (QStringLiteral("ENDERECO:  ") + o.EndCli).left(55));
    rdp.Imprime(4, 60, QStringLiteral("IE: ") + o.IECli);
    rdp.Imprime(5, 1, QStringLiteral("BAIRRO:    ") + o.BairroCli);
    rdp.Imprime(5, 86, o.Agora.time().toString(QStringLiteral("HH:mm:ss")));
    rdp.Imprime(6, 1, QStringLiteral("CIDADE:    ") + o.Cidade);
    rdp.Imprime(6, 43, QStringLiteral("ESTADO: ") + o.UF);
    rdp.Imprime(6, 55, QStringLiteral("FONE: ") + o.Tel1Cli);
    rdp.Imprime(7, 1, QStringLiteral("CEP: ") + o.CEPCli);
    rdp.Imprime(7, 20, QStringLiteral("VENDEDOR:  ") + o.Vendedor);
    rdp.Imprime(8, 1, QStringLiteral("FORMA PAG: ") + o.CondPag);
    rdp.Imprime(8, 43, QStringLiteral("FINALIZADORA: ") + o.Finalizadora);
    rdp.Imprime(9, 1, pg.Tracos());
    pg.Linha = 9;
}

// The services table of the 96-column layouts; adds to the grand total.
void Servicos96(TPagina& pg, const TOrcamentoImpressao& o, double& geral) {
    if (o.Servicos.isEmpty()) return;
    TImpressoraTexto& rdp = pg.rdp;
    int& L = pg.Linha;
    ++L;
    rdp.Imprime(L, 1, QStringLiteral("SERVICOS"));
    rdp.Imprime(L, 25, QStringLiteral("APLICADOR(ES)"));
    rdp.Imprime(L, 65, QStringLiteral("QTD"));
    rdp.Imprime(L, 75, QStringLiteral("VALOR"));
    rdp.Imprime(L, 83, QStringLiteral("DESC"));
    rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
    ++L;
    rdp.Imprime(L, 1, pg.Tracos());
    ++L;
    double subtotal = 0;
    for (const TServicoImpressao& s : o.Servicos) {
        const double total = s.Valor * s.Qtd * (1 - s.Desconto / 100.0);
        rdp.Imprime(L, 1, s.Descricao.left(22));
        rdp.Imprime(L, 25, s.Aplicadores.left(35));
        rdp.Imprime(L, 62, FormataFloat(QStringLiteral("##0.00"), s.Qtd));
        rdp.Imprime(L, 72, FormataFloat(QStringLiteral("####0.00"), s.Valor));
        rdp.Imprime(L, 81, FormataFloat(QStringLiteral("##0.00"), s.Desconto));
        rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
        subtotal += total;
        geral += total;
        ++L;
        if (L > 31) pg.Nova();
    }
    if (subtotal > 0) {
        rdp.Imprime(L, 89, QStringLiteral("-------"));
        ++L;
        rdp.Imprime(L, 89, FormataFloat(QStringLiteral("###0.00"), subtotal));
        ++L;
    }
}

void Monta96(TImpressoraTexto& rdp, const TOrcamentoImpressao& o, TLayout layout) {
    rdp.Abre();
    TPagina pg{rdp};
    pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** ORÇAMENTO %3").arg(o.CodCli).arg(o.NomeCli.left(40)).arg(o.CodOrc);
    Cabecalho(pg, o, layout == TLayout::Padrao ? o.NomeFantasia : o.Empresa);
    int& L = pg.Linha;
    double subtotal = 0, geral = 0;
    if (!o.Produtos.isEmpty()) {
        ++L;
        if (layout == TLayout::Padrao) {
            rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
            rdp.Imprime(L, 12, QStringLiteral("REF INT"));
            rdp.Imprime(L, 23, QStringLiteral("N FABR"));
            rdp.Imprime(L, 40, QStringLiteral("FABR"));
            rdp.Imprime(L, 53, QStringLiteral("DESC"));
        } else if (layout == TLayout::SemFabricante) {
            rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
            rdp.Imprime(L, 12, QStringLiteral("REF INT"));
            rdp.Imprime(L, 27, QStringLiteral("DESC"));
        } else {
            rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
            rdp.Imprime(L, 8, QStringLiteral("REF INT"));
            rdp.Imprime(L, 21, QStringLiteral("N FABR"));
            rdp.Imprime(L, 37, QStringLiteral("FABR"));
            rdp.Imprime(L, 49, QStringLiteral("DESC"));
        }
        rdp.Imprime(L, 69, QStringLiteral("Qtd"));
        rdp.Imprime(L, 74, QStringLiteral("PR VENDA"));
        if (layout != TLayout::SemDesconto) rdp.Imprime(L, 85, QStringLiteral("DESC"));
        rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
        ++L;
        rdp.Imprime(L, 1, pg.Tracos());
        ++L;
        for (const TProdutoImpressao& p : o.Produtos) {
            double total = 0;
            if (layout == TLayout::SemDesconto) {
                const double i = p.Desconto / 100.0 * p.PreVenda;
                const double g = (p.PreVenda - i) * o.DescontoPerc / 100.0;
                const double liquido = p.PreVenda - i - g;
                total = p.Qtd * liquido;
                rdp.Imprime(L, 1, p.Local.left(6));
                rdp.Imprime(L, 8, p.ReferenciaInterna.left(8));
                rdp.Imprime(L, 21, p.CodProFabr.left(15));
                rdp.Imprime(L, 37, p.DesFabr.left(10));
                rdp.Imprime(L, 49, p.DescDescPro.left(13));
                rdp.ImprimeValor(L, 65, QStringLiteral("###0.00"), p.Qtd);
                rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), liquido);
                rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            } else {
                const double desconto = p.Desconto / 100.0 * p.PreVenda * p.Qtd;
                total = p.PreVenda * p.Qtd - desconto;
                if (layout == TLayout::Padrao) {
                    rdp.Imprime(L, 1, p.Local.left(10));
                    rdp.Imprime(L, 12, p.ReferenciaInterna.left(7));
                    rdp.Imprime(L, 23, p.CodProFabr.left(12));
                    rdp.Imprime(L, 40, p.DesFabr.left(9));
                    rdp.Imprime(L, 53, p.DescDescPro.left(12));
                } else {
                    rdp.Imprime(L, 1, p.Local.left(10));
                    rdp.Imprime(L, 12, p.ReferenciaInterna.left(8));
                    rdp.Imprime(L, 27, p.DescDescPro.left(36));
                }
                rdp.ImprimeValor(L, 65, QStringLiteral("###0.00"), p.Qtd);
                rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), p.PreVenda);
                rdp.ImprimeValor(L, 84, QStringLiteral("#0.00"), desconto);
                rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            }
            subtotal += total;
            geral += Arredonda(total, 2);
            pg.ProximaItem();
        }
        if (subtotal > 0) {
            rdp.Imprime(L, 89, QStringLiteral("-------"));
            ++L;
            rdp.Imprime(L, 89, FormataFloat(QStringLiteral("###0.00"), subtotal));
            ++L;
        }
    }
    Servicos96(pg, o, geral);

    pg.Rodape();
    rdp.Imprime(L, 1, pg.Tracos());
    ++L;
    const QString obs1 = o.Obs.left(50), obs2 = o.Obs.mid(50, 50);
    if (layout == TLayout::SemDesconto) {
        // Every discount is already in the prices: the total is what the lines add up to.
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.Imprime(L, 55, Valor(o.Despesas));
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.Imprime(L, 71, Valor(o.Frete));
        rdp.Imprime(L, 83, QStringLiteral("Total:"));
        // From column 92 a total of 100,00 or more ran past the page and lost its last digits:
        // it moves left just enough to end on the last column.
        const QString total = Valor(geral + o.Frete + o.Despesas);
        rdp.Imprime(L, qMin(92, pg.Colunas + 1 - int(total.size())), total);
        ++L;
        rdp.Imprime(L, 1, obs1);
        ++L;
        rdp.Imprime(L, 1, obs2);
        return;
    }
    if (o.DescontoValor > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), o.DescontoValor));
    ++L;
    rdp.Imprime(L, 87, QStringLiteral("_________"));
    ++L;
    rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
    rdp.Imprime(L, 55, Valor(o.Despesas));
    rdp.Imprime(L, 65, QStringLiteral("Frete:"));
    rdp.Imprime(L, 71, Valor(o.Frete));
    rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"),
                     geral + o.Frete + o.Despesas - (o.DescontoValor > 0 ? o.DescontoValor : 0));
    L += 2;
    rdp.Imprime(L, 1, obs1);
    rdp.Imprime(L, 56, QString(40, QLatin1Char('-')));
    ++L;
    rdp.Imprime(L, 1, obs2);
    rdp.Imprime(L, 56, o.NomeCli.left(40));
}

void MontaOficina(TImpressoraTexto& rdp, const TOrcamentoImpressao& o) {
    rdp.Config.TamanhoQteColunas = 132;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Abre();
    TPagina pg{rdp, 132};
    pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2").arg(o.CodCli).arg(o.NomeCli.left(40));
    int& L = pg.Linha;
    rdp.Imprime(2, 1, QStringLiteral("ORÇAMENTO N.%1 - ").arg(o.CodOrc) + o.Empresa);
    rdp.Imprime(3, 1, QStringLiteral("CLIENTE: %1 - %2").arg(o.CodCli).arg(o.NomeCli.left(40)));
    rdp.Imprime(3, 60, Documento(o.CNPJCli, o.CPFCli));
    rdp.Imprime(3, 86, o.Agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    rdp.Imprime(4, 1, (QStringLiteral("ENDERECO: ") + o.EndCli + QLatin1Char(' ') + o.NumEndCli + o.ComplEndCli).left(55));
    rdp.Imprime(4, 60, QStringLiteral("IE: ") + o.IECli);
    rdp.Imprime(5, 1, QStringLiteral("BAIRRO:    ") + o.BairroCli);
    rdp.Imprime(5, 86, o.Agora.time().toString(QStringLiteral("HH:mm")));
    rdp.Imprime(6, 1, QStringLiteral("CIDADE:    ") + o.Cidade);
    rdp.Imprime(6, 43, QStringLiteral("ESTADO: ") + o.UF);
    rdp.Imprime(6, 55, QStringLiteral("FONE: ") + o.Tel1Cli);
    rdp.Imprime(7, 1, QStringLiteral("CEP: ") + o.CEPCli);
    rdp.Imprime(7, 20, QStringLiteral("VENDEDOR:  ") + o.Vendedor);
    rdp.Imprime(8, 1, QStringLiteral("FORMA PAG: ") + o.CondPag);
    rdp.ImprimeEstilo(8, 43, QStringLiteral("FINALIZADORA: ") + o.Finalizadora, Snegrito);
    L = 9;
    if (!o.Placa.trimmed().isEmpty()) {
        rdp.ImprimeEstilo(L, 1,
                          QStringLiteral("VEICULO: ") + o.Modelo + QStringLiteral("     PLACA: ") + o.Placa +
                              QStringLiteral("     KM: ") + o.Km,
                          Snegrito);
        ++L;
    }
    rdp.Imprime(L, 1, pg.Tracos());

    // Sorted by the manufacturer's code for the paper only; the terminal keeps its own order.
    QVector<TProdutoImpressao> produtos = o.Produtos;
    std::stable_sort(produtos.begin(), produtos.end(),
                     [](const TProdutoImpressao& a, const TProdutoImpressao& b) { return a.CodProFabr < b.CodProFabr; });
    double subtotal = 0, geral = 0;
    if (!produtos.isEmpty()) {
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
        rdp.Imprime(L, 12, QStringLiteral("C. INT"));
        rdp.Imprime(L, 19, QStringLiteral("COD FABRICANTE"));
        rdp.Imprime(L, 34, QStringLiteral("DESC"));
        rdp.Imprime(L, 76, QStringLiteral("COMPLEMENTO"));
        rdp.Imprime(L, 101, QStringLiteral("QTD"));
        rdp.Imprime(L, 108, QStringLiteral("PR VENDA"));
        rdp.Imprime(L, 117, QStringLiteral("DESC"));
        rdp.Imprime(L, 126, QStringLiteral("TOTAL"));
        ++L;
        rdp.Imprime(L, 1, pg.Tracos());
        ++L;
        for (const TProdutoImpressao& p : produtos) {
            const double desconto = p.Desconto / 100.0 * p.PreVenda * p.Qtd;
            const double total = p.PreVenda * p.Qtd - desconto;
            rdp.Imprime(L, 1, p.Local.left(10));
            rdp.Imprime(L, 12, QString::number(p.CodPro).left(8));
            rdp.Imprime(L, 19, p.CodProFabr.left(14));
            rdp.Imprime(L, 34, p.DescDescPro.left(40));
            rdp.Imprime(L, 76, p.InfCompl.left(20));
            rdp.ImprimeValor(L, 101, QStringLiteral("###0.00"), p.Qtd);
            rdp.ImprimeValor(L, 108, QStringLiteral("###0.00"), p.PreVenda);
            rdp.ImprimeValor(L, 116, QStringLiteral("#0.00"), desconto);
            rdp.ImprimeValor(L, 124, QStringLiteral("###0.00"), total);
            subtotal += total;
            geral += Arredonda(total, 2);
            pg.ProximaItem();
        }
    }
    // The discount the terminal charges: a share of the products only, so the printed total is the
    // total the customer pays.
    const double d = o.DescontoValor;
    if (d > 0) {
        ++L;
        rdp.Imprime(L, 114, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("###0.00"), d));
        ++L;
    }
    if (!o.Servicos.isEmpty()) {
        if (subtotal > 0) {
            rdp.Imprime(L, 108, QStringLiteral("Total Produtos: "));
            rdp.Imprime(L, 124, FormataFloat(QStringLiteral("###0.00"), subtotal - d));
            ++L;
        }
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("SERVICOS"));
        rdp.Imprime(L, 25, QStringLiteral("APLICADOR(ES)"));
        rdp.Imprime(L, 102, QStringLiteral("QTD"));
        rdp.Imprime(L, 111, QStringLiteral("VALOR"));
        rdp.Imprime(L, 118, QStringLiteral("DESC"));
        rdp.Imprime(L, 126, QStringLiteral("TOTAL"));
        ++L;
        rdp.Imprime(L, 1, pg.Tracos());
        ++L;
        double servicos = 0;
        for (const TServicoImpressao& s : o.Servicos) {
            const double total = s.Valor * s.Qtd * (1 - s.Desconto / 100.0);
            rdp.Imprime(L, 1, s.Descricao.left(22));
            rdp.Imprime(L, 25, s.Aplicadores.left(35));
            rdp.Imprime(L, 99, FormataFloat(QStringLiteral("##0.00"), s.Qtd));
            rdp.Imprime(L, 108, FormataFloat(QStringLiteral("####0.00"), s.Valor));
            rdp.Imprime(L, 116, FormataFloat(QStringLiteral("##0.00"), s.Desconto));
            rdp.ImprimeValor(L, 124, QStringLiteral("###0.00"), total);
            servicos += total;
            geral += total;
            pg.ProximaItem();
        }
        if (servicos > 0) {
            rdp.Imprime(L, 107, QStringLiteral("Total Servicos: "));
            rdp.Imprime(L, 124, FormataFloat(QStringLiteral("###0.00"), servicos));
            ++L;
        }
    }
    pg.Rodape();
    rdp.Imprime(L, 1, pg.Tracos());
    ++L;
    rdp.Imprime(L, 64, QStringLiteral("Desp.Acessória:"));
    rdp.Imprime(L, 79, Valor(o.Despesas));
    rdp.Imprime(L, 89, QStringLiteral("Frete:"));
    rdp.Imprime(L, 95, Valor(o.Frete));
    rdp.Imprime(L, 111, QStringLiteral("Total Geral:"));
    rdp.ImprimeValor(L, 124, QStringLiteral("#####0.00"), geral + o.Frete + o.Despesas - (d > 0 ? d : 0));
    ++L;
    const QString defeito = o.Defeito.trimmed();
    if (!defeito.isEmpty()) {
        rdp.Imprime(L, 1, QStringLiteral("Defeito relatado;"));
        for (int i = 0; i < defeito.size(); i += 132) {
            ++L;
            if (L >= 29) {
                // Continues on a fresh page without a header: the text runs on as one block.
                rdp.NovaPagina();
                ++pg.Pagina;
                L = 2;
            }
            rdp.Imprime(L, 1, defeito.mid(i, 132));
        }
        L += 2;
    }
    if (L > 28) pg.Nova();
    rdp.Imprime(L, 1, QStringLiteral("OBS.: ") + o.Obs);
}

}  // namespace

TConfigImpressao ConfigOrcamento() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.Acentuacao = TAcentuacao::Transliterate;
    c.TitulodoRelatorio = QStringLiteral("Orçamento de Venda");
    c.CaptionPreview = QStringLiteral("Orçamento de Venda");
    return c;
}

void MontaOrcamento(TImpressoraTexto& rdp, const TOrcamentoImpressao& o, const QString& tipo) {
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("O")) {
        try {
            MontaOficina(rdp, o);
        } catch (const EOrvalis& e) {
            if (rdp.Aberto()) rdp.Aborta();
            throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
        }
        return;
    }
    try {
        Monta96(rdp, o,
                t == QLatin1String("3")   ? TLayout::SemFabricante
                : t == QLatin1String("S") ? TLayout::SemDesconto
                                          : TLayout::Padrao);
    } catch (...) {
        if (rdp.Aberto()) rdp.Aborta();
        throw;
    }
}

void MontaOrcamentoModelo2(TImpressoraTexto& rdp, int codOrc, const QString& empresa, QSqlDatabase db) {
    try {
        TLeituraSQL c(QStringLiteral(
                          "Select C.CodCli, C.NomeCli, C.EndCli, C.BairroCli, CI.DescCidade, CI.UF, C.IECli, C.CNPJCli, C.CPFCli, "
                          "C.CEPCli, C.Tel1Cli, C.NumEndCli, C.ComplEndCli, V.NomeVen, CP.DesCondPag, F.DesFinal, "
                          "Coalesce(O.ValFrete, 0), Coalesce(O.ValDespAce, 0), Coalesce(O.Desconto, 0), O.Data "
                          "From Clientes C Join Orcamentos O On O.CodCli = C.CodCli Join Vendedores V On V.CodVen = O.CodVen "
                          "Join CondPag CP On CP.CodCondPag = O.CodCondPag Join Finalizadoras F On F.CodFinal = O.CodFinal "
                          "Left Join Cidades CI On CI.CodCidade = C.CodCidade Where O.CodOrc = ?"),
                      {codOrc}, db);
        // Without a stored header (no condition or payment form yet) the header prints empty.
        const bool temCabecalho = c.Proxima();
        const auto campo = [&](int i) { return temCabecalho ? c.Texto(i) : QString(); };
        const double frete = temCabecalho ? c.Real(16) : 0, despesas = temCabecalho ? c.Real(17) : 0;
        const double descGeral = temCabecalho ? c.Real(18) : 0;
        rdp.Abre();
        TPagina pg{rdp};
        pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2").arg(campo(0), campo(1).left(40));
        int& L = pg.Linha;
        rdp.Imprime(L, 1, QStringLiteral("ORCAMENTO - ") + empresa);
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CLIENTE: %1 - %2").arg(campo(0), campo(1).left(40)));
        rdp.Imprime(L, 60, Documento(campo(7), campo(8)));
        if (temCabecalho) rdp.Imprime(L, 86, c.Data(19).toString(QStringLiteral("dd/MM/yyyy")));
        ++L;
        rdp.Imprime(L, 1, (QStringLiteral("ENDERECO:  ") + campo(2)).left(55));
        rdp.Imprime(L, 60, QStringLiteral("IE: ") + campo(6));
        ++L;
        if (temCabecalho && (!c.Nulo(11) || !c.Nulo(12))) {
            rdp.Imprime(L, 1, QStringLiteral("NUM: ") + campo(11));
            rdp.Imprime(L, 15, QStringLiteral("COMPL: ") + campo(12));
            ++L;
        }
        rdp.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + campo(3));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CIDADE:    ") + campo(4));
        rdp.Imprime(L, 43, QStringLiteral("ESTADO: ") + campo(5));
        rdp.Imprime(L, 55, QStringLiteral("FONE: ") + campo(10));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("CEP: ") + campo(9));
        rdp.Imprime(L, 20, QStringLiteral("VENDEDOR:  ") + campo(13));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + campo(15));
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("COND. PAG: ") + campo(14));
        ++L;
        c.Fecha();
        rdp.Imprime(L, 1, pg.Tracos());
        ++L;
        rdp.Imprime(L, 1, QStringLiteral("LOCAL"));
        rdp.Imprime(L, 9, QStringLiteral("CODIGO"));
        rdp.Imprime(L, 21, QStringLiteral("DESC"));
        rdp.Imprime(L, 69, QStringLiteral("Qtd"));
        rdp.Imprime(L, 74, QStringLiteral("PR VENDA"));
        rdp.Imprime(L, 85, QStringLiteral("DESC"));
        rdp.Imprime(L, 91, QStringLiteral("TOTAL"));
        ++L;
        rdp.Imprime(L, 1, pg.Tracos());
        ++L;

        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, D.DescDescPro, PD.CodProFabr, PD.Descricao, "
                                      "Coalesce(I.Qtd, 0), Coalesce(I.PreVenda, 0), Coalesce(I.Desconto, 0) "
                                      "From OrcamentosItens I Join Produtos P On P.CodPro = I.CodPro "
                                      "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr "
                                      "Left Join OrcamentosPD PD On PD.CodOrc = I.CodOrc And PD.CodPro = I.CodPro "
                                      "Where I.CodOrc = ?"),
                       {codOrc}, db);
        double corrente = 0;
        while (it.Proxima()) {
            const bool produto = it.Inteiro(1) > 0;
            rdp.Imprime(L, 1, it.Texto(0).left(6));
            rdp.Imprime(L, 9, (produto ? it.Texto(2) : it.Texto(4)).left(10));
            rdp.Imprime(L, 21, produto ? it.Texto(3) : it.Texto(5));
            const double qtd = it.Real(6), preco = it.Real(7);
            // A negative general discount is a surcharge carried in the unit price.
            const double u = descGeral >= 0 ? preco : preco - preco * descGeral / 100.0;
            const double desconto = it.Real(8) / 100.0 * qtd * u;
            const double total = qtd * u - desconto;
            rdp.ImprimeValor(L, 65, QStringLiteral("###0.00"), qtd);
            rdp.ImprimeValor(L, 75, QStringLiteral("###0.00"), u);
            rdp.ImprimeValor(L, 84, QStringLiteral("#0.00"), desconto);
            rdp.ImprimeValor(L, 89, QStringLiteral("###0.00"), total);
            corrente += Arredonda(total, 2);
            pg.ProximaItem();
        }
        it.Fecha();
        rdp.Imprime(L, 1, pg.Tracos());
        if (L + 1 > 31) pg.Nova();
        else ++L;
        const double desconto = descGeral > 0 ? descGeral * corrente / 100.0 : 0;
        if (descGeral > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), desconto));
        ++L;
        rdp.Imprime(L, 87, QStringLiteral("_________"));
        ++L;
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.ImprimeValor(L, 55, QStringLiteral("##0.00"), despesas);
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.ImprimeValor(L, 71, QStringLiteral("##0.00"), frete);
        rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"), corrente + frete + despesas - desconto);
    } catch (...) {
        if (rdp.Aberto()) rdp.Aborta();
        throw;
    }
}

TOrcamentoImpressao LeOrcamentoImpressao(const TTerminalVendas& t, const QDateTime& agora) {
    QSqlDatabase db = t.Banco();
    TConfig& cfg = cdsConfig();
    if (!cfg.Carregado()) cfg.Carrega();
    TOrcamentoImpressao o;
    o.Agora = agora;
    o.CodOrc = t.OrcamentoAtual;
    o.CodCli = t.CodCli;
    o.NomeCli = t.NomeCli;
    o.NomeFantasia = cfg.Texto(QStringLiteral("NOMEFANTASIA"));
    o.Empresa = cfg.Texto(QStringLiteral("EMPRESA"));
    o.Vendedor = t.NomeVendedorCurto();
    o.CondPag = t.NomeCondPag;
    o.Finalizadora = t.NomeFinal;
    o.Frete = t.Frete;
    o.Despesas = t.DespAcessoria;
    o.DescontoPerc = t.DescontoGeral;
    o.DescontoValor = t.ValorDesconto();
    o.Obs = t.Obs;
    {
        TLeituraSQL c(QStringLiteral("Select C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, CI.DescCidade, CI.UF, C.IECli, "
                                     "C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.NomeCli From Clientes C "
                                     "Left Join Cidades CI On CI.CodCidade = C.CodCidade Where C.CodCli = ?"),
                      {t.CodCli}, db);
        if (c.Proxima()) {
            o.EndCli = c.Texto(0);
            o.NumEndCli = c.Texto(1);
            o.ComplEndCli = c.Texto(2);
            o.BairroCli = c.Texto(3);
            o.Cidade = c.Texto(4);
            o.UF = c.Texto(5);
            o.IECli = c.Texto(6);
            o.CNPJCli = c.Texto(7);
            o.CPFCli = c.Texto(8);
            o.CEPCli = c.Texto(9);
            o.Tel1Cli = c.Texto(10);
            if (o.NomeCli.isEmpty()) o.NomeCli = c.Texto(11);
        }
    }
    for (const TLinhaOrcamento& l : t.Linhas) {
        TProdutoImpressao p;
        p.CodPro = l.CodPro;
        p.CodProFabr = l.CodProFabr;
        p.DesFabr = l.DesFabr;
        p.DescDescPro = l.Descricao;
        p.Qtd = l.Qtd;
        p.PreVenda = l.PreVenda;
        p.Desconto = l.Desconto;
        if (l.CodPro > 0) {
            TLeituraSQL pr(QStringLiteral("Select Local, ReferenciaInterna, InfCompl From Produtos Where CodPro = ?"), {l.CodPro}, db);
            if (pr.Proxima()) {
                p.Local = pr.Texto(0);
                p.ReferenciaInterna = pr.Texto(1);
                p.InfCompl = pr.Texto(2);
            }
        }
        o.Produtos.append(p);
    }
    if (t.OrcamentoAtual != 0) {
        TLeituraSQL s(QStringLiteral("Select S.DescServ, A1.NomeAplic, A2.NomeAplic, A3.NomeAplic, Coalesce(S.Qtd, 0), "
                                     "Coalesce(S.Valor, 0), Coalesce(S.Desconto, 0) From OrcamentosServicos S "
                                     "Left Join Aplicadores A1 On A1.CodAplic = S.CodAplic "
                                     "Left Join Aplicadores A2 On A2.CodAplic = S.CodAplic2 "
                                     "Left Join Aplicadores A3 On A3.CodAplic = S.CodAplic3 Where S.CodOrc = ? Order By S.Item"),
                      {t.OrcamentoAtual}, db);
        while (s.Proxima()) {
            TServicoImpressao sv;
            sv.Descricao = s.Texto(0);
            sv.Aplicadores = s.Texto(1);
            if (!s.Nulo(2)) sv.Aplicadores += QLatin1Char('/') + s.Texto(2);
            if (!s.Nulo(3)) sv.Aplicadores += QLatin1Char('/') + s.Texto(3);
            sv.Aplicadores = sv.Aplicadores.left(35);
            sv.Qtd = s.Real(4);
            sv.Valor = s.Real(5);
            sv.Desconto = s.Real(6);
            o.Servicos.append(sv);
        }
        s.Fecha();
        TLeituraSQL v(QStringLiteral("Select M.DesMod, V.Placa, O.Km, O.DefeitoVeic From Orcamentos O "
                                     "Left Join Veiculos V On V.CodVeiculo = O.CodVeiculo "
                                     "Left Join Modelos M On M.CodMod = V.CodModelo Where O.CodOrc = ?"),
                      {t.OrcamentoAtual}, db);
        if (v.Proxima()) {
            o.Modelo = v.Texto(0);
            o.Placa = v.Texto(1);
            o.Km = v.Texto(2);
            o.Defeito = v.Texto(3);
        }
    }
    return o;
}

namespace {
void MontaTerminal(TImpressoraTexto& rdp, const TTerminalVendas& t, const QString& tipo, const QDateTime& agora) {
    const TConfigImpressao pedida = rdp.Config;
    rdp.Config = ConfigOrcamento();
    rdp.Config.Preview = pedida.Preview;
    if (tipo.trimmed().toUpper() == QLatin1String("2")) {
        TConfig& cfg = cdsConfig();
        if (!cfg.Carregado()) cfg.Carrega();
        MontaOrcamentoModelo2(rdp, t.OrcamentoAtual, cfg.Texto(QStringLiteral("EMPRESA")), t.Banco());
    } else {
        MontaOrcamento(rdp, LeOrcamentoImpressao(t, agora), tipo);
    }
}
}  // namespace

std::shared_ptr<TDocumentoTexto> MontaOrcamentoTerminal(const TTerminalVendas& t, const QString& tipo, const QDateTime& agora) {
    TImpressoraTexto rdp;
    MontaTerminal(rdp, t, tipo, agora);
    std::shared_ptr<TDocumentoTexto> doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

void ImprimeOrcamento(const TTerminalVendas& t) {
    TConfig& cfg = cdsConfig();
    if (!cfg.Carregado()) cfg.Carrega();
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    MontaTerminal(rdp, t, cfg.Texto(QStringLiteral("TIPOPV")), QDateTime::currentDateTime());
    rdp.Fecha();
}

}  // namespace orv::vendas
