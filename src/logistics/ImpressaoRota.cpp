#include "logistics/ImpressaoRota.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"

namespace orv::logistica {

namespace {
// The body ends after line 31; a continuation page has no header and starts on line 2.
constexpr int kUltimaLinha = 31;
// The run's note stands on this line of the sheet's last page.
constexpr int kLinhaObservacao = 32;

// Call it after printing a row, so `linha` is the next free line. From 31 it goes to 32, which can
// still take a row; from 32 it opens a page and restarts at 2.
void Avanca(TImpressoraTexto& rdp, int& linha) {
    if (linha > kUltimaLinha) {
        rdp.NovaPagina();
        linha = 2;
    } else {
        ++linha;
    }
}

// Header, firm and delivery man; returns the run's note. Leaves the line at 7.
QString Cabecalho(TImpressoraTexto& rdp, const QString& titulo, int codOrdemEntr, const QString& colunas, int& linha, QSqlDatabase db) {
    // The left join keeps an order that has no delivery man yet. A missing order throws before the
    // printer is opened.
    TLeituraSQL q(QStringLiteral("Select e.DesEntr, o.Observacao From OrdemEntrega o Left Join Entregadores e on e.CodEntr = o.CodEntr "
                                 "Where o.CodOrdemEntr = ?"),
                  {codOrdemEntr}, db);
    if (!q.Proxima()) throw EOrvalis(QStringLiteral("Rota %1 não encontrada!").arg(codOrdemEntr));
    const QString entregador = q.Texto(0), obs = q.Texto(1);
    const QString empresa = ValorLeitura(QStringLiteral("Select Empresa From Config"), {}, db).toString().trimmed();
    // The configuration is set before Abre, so the page opens with its size and font.
    rdp.Config = ConfigRota();
    rdp.Abre();
    linha = 1;
    CabecalhoRD(rdp, titulo + QString::number(codOrdemEntr), linha, 1);
    rdp.Imprime(1, 30, CentralizaTexto(empresa, 50));
    rdp.Imprime(4, 1, QStringLiteral("Entregador: ") + entregador);
    rdp.Imprime(6, 1, colunas);
    linha = 7;
    return obs;
}
}  // namespace

// The document is taken before Aborta ends the printer's run, and the shared pointer keeps it for
// the caller.
std::shared_ptr<TDocumentoTexto> DocumentoMontado(const std::function<void(TImpressoraTexto&)>& monta) {
    TImpressoraTexto rdp;
    try {
        monta(rdp);
    } catch (...) {
        rdp.Aborta();
        throw;
    }
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

TConfigImpressao ConfigRota() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 110;
    c.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    c.Orientacao = TOrientacao::poPortrait;
    c.CaptionPreview = QStringLiteral("Ordem de entrega");
    c.TitulodoRelatorio = QStringLiteral("Autorização de Fornecimento");
    return c;
}

void MontaRota(TImpressoraTexto& rdp, int codOrdemEntr, QSqlDatabase db) {
    int linha = 1;
    const QString obs = Cabecalho(rdp, QStringLiteral("ORDEM DE ENTREGA Nº "), codOrdemEntr,
                                  QStringLiteral("Destinatário             Documento    Telefone     Endereço"), linha, db);
    TLeituraSQL q(QStringLiteral("Select CodCli, CodFor, Nome, CodPed, CodOrdem, Telefone, Endereco, Numero, Compl, Bairro "
                                 "From Rotas Where CodOrdemEntr = ? Order By CodRota"),
                  {codOrdemEntr}, db);
    while (q.Proxima()) {
        // The customer's code wins over the supplier's. With neither, the text starts at the dash,
        // so a supplier 7 prints "7-NOME" and a loose stop "-NOME". The cut at 24 characters keeps
        // column 25 blank before the document.
        const QString codigo = q.Inteiro(0) ? QString::number(q.Inteiro(0)) : q.Inteiro(1) ? QString::number(q.Inteiro(1)) : QString();
        const QString doc = q.Inteiro(3)   ? QStringLiteral("PV-%1").arg(q.Inteiro(3))
                            : q.Inteiro(4) ? QStringLiteral("OC-%1").arg(q.Inteiro(4))
                                           : QStringLiteral("AVULSO");
        QStringList endereco;
        for (int c = 6; c <= 9; ++c)
            if (!q.Texto(c).trimmed().isEmpty()) endereco << q.Texto(c).trimmed();
        rdp.Imprime(linha, 1, (codigo + QStringLiteral("-") + q.Texto(2)).left(24));
        rdp.Imprime(linha, 26, doc);
        rdp.Imprime(linha, 39, q.Texto(5));
        rdp.Imprime(linha, 52, endereco.join(QLatin1Char(' ')));
        Avanca(rdp, linha);
    }
    Avanca(rdp, linha);
    // The kilometre line stands above the note; where the stops leave it none, both go on the next page.
    const bool comNota = !obs.trimmed().isEmpty();
    if (comNota && !BlocoCabe(linha, 1, kLinhaObservacao - 1)) {
        rdp.NovaPagina();
        linha = 2;
    }
    rdp.Imprime(linha, 1, QStringLiteral("Km inicial: ___________________    Km final: ___________________"));
    if (comNota) rdp.Imprime(kLinhaObservacao, 1, QStringLiteral("Observação: ") + obs);
}

// The inner join to the items leaves out stops without a sales order. The order's note, which
// Cabecalho returns, is not printed here.
void MontaRelacaoProdutos(TImpressoraTexto& rdp, int codOrdemEntr, QSqlDatabase db) {
    int linha = 1;
    Cabecalho(rdp, QStringLiteral("RELAÇÃO DE PRODUTOS - ENTREGA Nº "), codOrdemEntr,
              QStringLiteral("Cód.interno Cód.Fabricante          Descrição                                 Qtde."), linha, db);
    // Summed over every sales order of the run's stops, in product order.
    TLeituraSQL q(QStringLiteral("Select i.CodPro, Max(p.CodProFabr), Max(d.DescDescPro), Sum(i.Qtd) From Rotas r "
                                 "Join PedidosItens i on i.CodPed = r.CodPed Left Join Produtos p on p.CodPro = i.CodPro "
                                 "Left Join DescProd d on d.CodDescPro = p.CodDescPro "
                                 "Where r.CodOrdemEntr = ? Group By i.CodPro Order By i.CodPro"),
                  {codOrdemEntr}, db);
    double total = 0;
    while (q.Proxima()) {
        rdp.Imprime(linha, 1, QString::number(q.Inteiro(0)));
        rdp.Imprime(linha, 13, q.Texto(1).left(23));
        rdp.Imprime(linha, 37, q.Texto(2).left(40));
        rdp.Imprime(linha, 77, FormataAlinhado(QStringLiteral("###0.00"), q.Real(3)));
        total += q.Real(3);
        Avanca(rdp, linha);
    }
    // The dashes and the total stand on one page.
    if (!BlocoCabe(linha, 2, kUltimaLinha + 1)) {
        rdp.NovaPagina();
        linha = 2;
    }
    rdp.Imprime(linha, 77, QStringLiteral("-------"));
    Avanca(rdp, linha);
    rdp.Imprime(linha, 77, FormataAlinhado(QStringLiteral("###0.00"), total));
}

// Capturing by reference is enough, since DocumentoMontado runs the lambda before it returns.
std::shared_ptr<TDocumentoTexto> MontaRota(int codOrdemEntr, QSqlDatabase db) {
    return DocumentoMontado([&](TImpressoraTexto& rdp) { MontaRota(rdp, codOrdemEntr, db); });
}

std::shared_ptr<TDocumentoTexto> MontaRelacaoProdutos(int codOrdemEntr, QSqlDatabase db) {
    return DocumentoMontado([&](TImpressoraTexto& rdp) { MontaRelacaoProdutos(rdp, codOrdemEntr, db); });
}

void ImprimeRota(int codOrdemEntr, QSqlDatabase db) {
    TImpressoraTexto rdp;
    try {
        MontaRota(rdp, codOrdemEntr, db);
        // Fecha is inside the try, so a failure while closing also aborts the printer.
        rdp.Fecha();
    } catch (...) {
        rdp.Aborta();
        throw;
    }
}

void ImprimeRelacaoProdutos(int codOrdemEntr, QSqlDatabase db) {
    TImpressoraTexto rdp;
    try {
        MontaRelacaoProdutos(rdp, codOrdemEntr, db);
        rdp.Fecha();
    } catch (...) {
        rdp.Aborta();
        throw;
    }
}

}  // namespace orv::logistica
