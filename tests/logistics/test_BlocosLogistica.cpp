// The logistics and warranty printouts that write a block of several lines (a group's label with
// its column heading, a closing block, a total, a heading above the first item) driven with that
// block starting on each of the page's last lines: the print must succeed, the block must stand
// whole on one page with the row it introduces, every page must carry what it repeats, and no row
// may be lost, printed twice or placed below the report's last row line.
#include "../sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "logistics/ImpressaoOrdemEntrega.h"
#include "logistics/ImpressaoRota.h"
#include "logistics/RelatoriosFluxo.h"
#include "logistics/garantias/ImpressaoGarantias.h"

using namespace orv;
using namespace orv::logistica;

namespace {
namespace blocoslogistica {

// A text's place in a document: page and line, both 0-based.
struct TLugar {
    int pagina = -1, linha = -1;
};

std::vector<TLugar> Lugares(const TDocumentoTexto& d, const QString& texto) {
    std::vector<TLugar> r;
    for (int p = 0; p < d.QuantidadePaginas(); ++p) {
        const QStringList l = d.LinhasPagina(p);
        for (int i = 0; i < l.size(); ++i)
            if (l[i].contains(texto)) r.push_back({p, i});
    }
    return r;
}

// A block: the texts above its anchor (in order, top down), the anchor (printed once: the row
// the block introduces, or a line of its own) and the texts below it, all on the anchor's page,
// each within `folga` lines of the next.
struct TBloco {
    QStringList antes;
    QString ancora;
    QStringList depois;
    int folga = 4;
};

struct TCaso {
    const char* relatorio;
    int de = 55, ate = 66;   // the lines of the page the block is put on
    // Fills the rows so that the block would start on line `n`.
    std::function<void(int n)> prepara;
    std::function<std::shared_ptr<TDocumentoTexto>()> imprime;
    std::function<TBloco()> bloco;
    QString topo;      // on the first lines of every page, when the report repeats a header
    QString rodape;    // on every page, when the report closes each page with a footer
    std::function<QStringList()> linhas;   // rows that must each be printed exactly once
    int ultimaLinha = 0;                   // rows stand at or above this line (1-based)
    int paginaInicial = 0;                 // the page the block stands on at line `de`
};

QString Ref(const char* prefixo, int i) { return QStringLiteral("%1-%2").arg(QLatin1String(prefixo)).arg(i, 3, 10, QLatin1Char('0')); }

QStringList Refs(const char* prefixo, int n) {
    QStringList r;
    for (int i = 1; i <= n; ++i) r << Ref(prefixo, i);
    return r;
}

// Checks the pages; `inicio` gets where the block's first text stands.
void Verifica(const TCaso& c, const TDocumentoTexto& d, TLugar& inicio) {
    for (int p = 0; p < d.QuantidadePaginas(); ++p) {
        if (!c.topo.isEmpty()) {
            EXPECT_TRUE(d.LinhasPagina(p).mid(0, 8).join('\n').contains(c.topo)) << "página " << p + 1 << " sem o cabeçalho\n"
                                                                                << d.TextoPagina(p).toStdString();
        }
        if (!c.rodape.isEmpty()) {
            EXPECT_TRUE(d.TextoPagina(p).contains(c.rodape)) << "página " << p + 1 << " sem o rodapé\n" << d.TextoPagina(p).toStdString();
        }
    }
    const TBloco b = c.bloco();
    const std::vector<TLugar> a = Lugares(d, b.ancora);
    ASSERT_EQ(a.size(), 1u) << b.ancora.toStdString() << "\n" << d.TextoSimples().toStdString();
    const QStringList pagina = d.LinhasPagina(a[0].pagina);
    const auto falta = [&](const QString& t) {
        return ::testing::Message() << "\"" << t.toStdString() << "\" não está junto de \"" << b.ancora.toStdString() << "\" na página "
                                    << a[0].pagina + 1 << "\n"
                                    << d.TextoPagina(a[0].pagina).toStdString();
    };
    int acima = a[0].linha;
    for (int k = int(b.antes.size()) - 1; k >= 0; --k) {
        int achou = -1;
        for (int i = acima - 1; i >= 0 && i >= acima - b.folga; --i)
            if (pagina[i].contains(b.antes[k])) {
                achou = i;
                break;
            }
        ASSERT_GE(achou, 0) << falta(b.antes[k]);
        acima = achou;
    }
    inicio = {a[0].pagina, acima};
    int abaixo = a[0].linha;
    for (const QString& t : b.depois) {
        int achou = -1;
        for (int i = abaixo + 1; i < pagina.size() && i <= abaixo + b.folga; ++i)
            if (pagina[i].contains(t)) {
                achou = i;
                break;
            }
        ASSERT_GE(achou, 0) << falta(t);
        abaixo = achou;
    }
    // Wherever the block's heading stands (a report may repeat it on later pages), a row follows it
    // on its page: a heading is never left alone at a page's foot.
    const QStringList linhas = c.linhas ? c.linhas() << b.ancora : QStringList();
    if (!b.antes.isEmpty() && !linhas.isEmpty())
        for (const TLugar& t : Lugares(d, b.antes.front())) {
            const QStringList l = d.LinhasPagina(t.pagina);
            bool seguido = false;
            for (int i = t.linha + 1; i < l.size() && i <= t.linha + b.antes.size() + b.folga && !seguido; ++i)
                seguido = std::any_of(linhas.begin(), linhas.end(), [&](const QString& r) { return l[i].contains(r); });
            EXPECT_TRUE(seguido) << "\"" << b.antes.front().toStdString() << "\" sem linha abaixo na página " << t.pagina + 1 << "\n"
                                 << d.TextoPagina(t.pagina).toStdString();
        }
    for (const QString& t : c.linhas ? c.linhas() : QStringList()) {
        const std::vector<TLugar> r = Lugares(d, t);
        ASSERT_EQ(r.size(), 1u) << t.toStdString() << "\n" << d.TextoSimples().toStdString();
        if (c.ultimaLinha > 0) {
            EXPECT_LE(r[0].linha + 1, c.ultimaLinha) << t.toStdString();
        }
    }
}

}  // namespace blocoslogistica

using blocoslogistica::Ref;
using blocoslogistica::Refs;
using blocoslogistica::TBloco;
using blocoslogistica::TCaso;

class BlocosLogisticaDb : public orvteste::LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA'");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'ANTONIO', 'S')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'BENEDITO', 'S')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        for (const char* u : {"ANA", "BIA"})
            if (!ValorSQL("Select 1 From Usuarios Where Usuario = ?", {u}).isValid())
                ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, CodUsuario) values (?, ?, (Select Coalesce(Max(CodUsuario), 0) + 1 From Usuarios))",
                           {u, u});
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        LojaVendasDb::TearDown();
    }
    // What one case left for the next.
    static void Limpa() {
        for (const char* t : {"Garantias", "ItemOrdemEntrega", "Rotas", "OrdemEntrega", "PedidosFluxo", "PedidosItens", "Pedidos"})
            ExecutaSQL(QStringLiteral("Delete From %1").arg(QLatin1String(t)));
        ExecutaSQL("Delete From Produtos Where CodPro >= 1000");
    }
    static QDateTime Dia(int n) { return QDateTime(QDate(2026, 1, 1).addDays(n), QTime(8, 0)); }
    // A run of delivery man `entr` issued, released and (closed runs) closed on `dia`.
    static void Rota(int cod, int entr, const QDateTime& dia, bool fechada = true, const QString& obs = QString()) {
        ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, DataLiberacao, DataFechada, KmSaida, KmChegada, Observacao, "
                   "Status) values (?, ?, ?, ?, ?, 1000, 1042, ?, ?)",
                   {cod, entr, dia, dia.addSecs(600), fechada ? QVariant(dia.addSecs(3600)) : QVariant(QMetaType(QMetaType::QDateTime)),
                    obs.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(obs), fechada ? "F" : "A"});
    }
    static QVariant Cod(int c) { return c ? QVariant(c) : QVariant(QMetaType(QMetaType::Int)); }
    static void Parada(int rota, int cod, const QString& nome, int cli = 0, int ped = 0, int status = 0, int forn = 0) {
        ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, CodFor, CodPed, Nome, Status, Endereco) "
                   "values (?, ?, ?, ?, ?, ?, ?, 'RUA A')",
                   {rota, cod, Cod(cli), Cod(forn), Cod(ped), nome, status});
    }
    static void Pedido(int cod, int cli, double total = 100) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, Desconto) "
                   "values (?, 1, ?, 1, 1, '2026-12-10', 'N', ?, 0)",
                   {cod, cli, total});
    }
    // `n` products of references prefixo-001…, from code `primeiro` on, each once in order `ped`.
    static void Itens(int ped, const char* prefixo, int primeiro, int n) {
        for (int i = 1; i <= n; ++i) {
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodDescPro, PreVenda, Estoque, PermiteNeg) values (?, ?, 1, 100, 5, 'S')",
                       {primeiro + i - 1, Ref(prefixo, i)});
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, ?, 1, 100, 0)", {ped, primeiro + i - 1});
        }
    }
    static void Fluxo(int cod, int ped, const char* usuario, const char* fase) {
        ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (?, ?, ?, '2026-12-10', '10:00:00', ?)",
                   {cod, ped, usuario, fase});
    }
    // ANTONIO's run of `k` delivered stops EA-…, then, when asked, his undelivered stop EA-ERR;
    // BENEDITO's run of two stops EB-… when asked.
    static void EntregasPorEntregador(int k, bool erro, bool segundo) {
        Limpa();
        Rota(1, 1, Dia(0));
        for (int i = 1; i <= k; ++i) Parada(1, i, Ref("EA", i));
        if (erro) Parada(1, k + 1, QStringLiteral("EA-ERR"), 0, 0, 3);
        if (segundo) {
            Rota(2, 2, Dia(1));
            Parada(2, 1, QStringLiteral("EB-001"));
            Parada(2, 2, QStringLiteral("EB-002"));
        }
    }
    // ANA's finished picking of `k` items SA-… and, when asked, her wrong one of SA-ERR; BIA's
    // finished picking of `bia` items SB-….
    static void Separacoes(int k, bool erro, int bia) {
        Limpa();
        Pedido(501, 10);
        Itens(501, "SA", 1000, k);
        Fluxo(1, 501, "ANA", "SF");
        if (erro) {
            Pedido(503, 10);
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodDescPro, PreVenda, Estoque, PermiteNeg) values (1999, 'SA-ERR', 1, 100, 5, 'S')");
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (503, 1999, 1, 100, 0)");
            Fluxo(3, 503, "ANA", "SI");
        }
        if (bia) {
            Pedido(502, 10);
            Itens(502, "SB", 2000, bia);
            Fluxo(2, 502, "BIA", "SF");
        }
    }
    static std::shared_ptr<TDocumentoTexto> RelEntrega(int tipo) {
        TFiltroRelEntrega f;
        f.Tipo = tipo;
        return MontaRelEntrega(f);
    }
    static std::shared_ptr<TDocumentoTexto> RelEntregas(TTipoRelEntregas tipo) {
        TFiltroEntregas f;
        f.TextoFechamentoDe = f.TextoFechamentoAte = f.TextoLiberacaoDe = f.TextoLiberacaoAte = QStringLiteral("  /  /    ");
        f.Tipo = tipo;
        f.Selecao = TSelecaoRelEntregas::Todos;
        return MontaRelEntregas(f);
    }
    std::vector<TCaso> Casos();
};

std::vector<TCaso> BlocosLogisticaDb::Casos() {
    std::vector<TCaso> casos;
    // The delivery report by delivery man: the header down to line 5, ANTONIO's label on 6, the
    // heading on 7, his stops from 8; his closing block (dashes, subtotal, totals, errors,
    // kilometres, underscores) on the six lines after his last stop; BENEDITO's label next.
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas, início de grupo";
        c.prepara = [=](int n) {
            *k = n - 14;
            EntregasPorEntregador(*k, false, true);
        };
        c.imprime = [] { return RelEntrega(0); };
        c.bloco = [] { return TBloco{{"ENTREGADOR: BENEDITO", "Documento Cliente"}, "EB-001", {}}; };
        c.linhas = [=] { return Refs("EA", *k) << "EB-001" << "EB-002"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas, fechamento do grupo";
        c.prepara = [=](int n) {
            *k = n - 10;
            EntregasPorEntregador(*k, false, true);
        };
        c.imprime = [] { return RelEntrega(0); };
        c.bloco = [=] {
            return TBloco{{}, QStringLiteral("Qtd. entregue: %1 ").arg(*k), {"Erros: 0(0,00%)", "Km percorridos: 42,00", "_____"}};
        };
        c.linhas = [=] { return Refs("EA", *k) << "EB-001" << "EB-002"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas, erros de entrega";
        c.prepara = [=](int n) {
            *k = n - 10;
            EntregasPorEntregador(*k, true, false);
        };
        c.imprime = [] { return RelEntrega(0); };
        c.bloco = [] { return TBloco{{"ERROS DE ENTREGA - ANTONIO", "Documento Cliente"}, "EA-ERR", {}}; };
        c.linhas = [=] { return Refs("EA", *k) << "EA-ERR"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas, resultados gerais";
        c.prepara = [=](int n) {
            *k = n - 14;
            EntregasPorEntregador(*k, false, false);
        };
        c.imprime = [] { return RelEntrega(0); };
        c.bloco = [] { return TBloco{{}, "Resultados gerais", {"Qtd. geral entregue", "Total geral de erros", "_____"}}; };
        c.linhas = [=] { return Refs("EA", *k); };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // By customer there is no label: the heading on 6, the stops of AUTO PECAS BOA from 7, the
    // closing block, then the heading of OFICINA DO ZE.
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas por cliente, início de grupo";
        c.prepara = [=](int n) {
            *k = n - 13;
            Limpa();
            Rota(1, 1, Dia(0));
            for (int i = 1; i <= *k; ++i) {
                Pedido(3000 + i, 11);
                Parada(1, i, Ref("CA", i), 11, 3000 + i);
            }
            for (int i = 1; i <= 2; ++i) {
                Pedido(4000 + i, 10);
                Parada(1, *k + i, Ref("CB", i), 10, 4000 + i);
            }
        };
        c.imprime = [] { return RelEntrega(1); };
        c.bloco = [] { return TBloco{{"Documento Cliente"}, "CB-001", {}}; };
        c.linhas = [=] { return Refs("CA", *k) << "CB-001" << "CB-002"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // The count per delivery man and day: the titles on 6 and 7, a line per day from 8, then his
    // totals and the dashes under them.
    {
        auto d = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas, totais do entregador";
        c.prepara = [=](int n) {
            *d = n - 8;
            Limpa();
            for (int i = 1; i <= *d; ++i) {
                Rota(i, 1, Dia(i));
                Parada(i, 1, Ref("DT", i), 10);
            }
        };
        c.imprime = [] { return RelEntrega(3); };
        c.bloco = [] { return TBloco{{}, "Totais entregador", {"----------"}}; };
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *d; ++i) l << Dia(i).toString("dd/MM/yyyy");
            return l;
        };
        c.ultimaLinha = 65;
        casos.push_back(c);
    }
    // The picking report: ANA's label on 6, the heading on 7, her items from 8; her closing block
    // (subtotal and underscores), then BIA's label.
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de separação, início de grupo";
        c.prepara = [=](int n) {
            *k = n - 11;
            Separacoes(*k, false, 2);
        };
        c.imprime = [] { return MontaRelSeparacao(TFiltroRelSeparacao{}); };
        c.bloco = [] { return TBloco{{"SEPARADOR: BIA", "Pedido    Cod.prod."}, "SB-001", {}}; };
        c.linhas = [=] { return Refs("SA", *k) << "SB-001" << "SB-002"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // ANA's finished items, the caption of her wrong picking three lines below the last of them,
    // its heading and its item; her closing block with the bold lines starts on the next line.
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de separação, fechamento com erros";
        c.prepara = [=](int n) {
            *k = n - 13;
            Separacoes(*k, true, 1);
        };
        c.imprime = [] { return MontaRelSeparacao(TFiltroRelSeparacao{}); };
        c.bloco = [] { return TBloco{{}, "Qtd. entregue: ", {"Erros: 1,00", "_____"}}; };
        c.linhas = [=] { return Refs("SA", *k) << "SA-ERR" << "SB-001"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de separação, separações incorretas";
        c.prepara = [=](int n) {
            *k = n - 10;
            Separacoes(*k, true, 0);
        };
        c.imprime = [] { return MontaRelSeparacao(TFiltroRelSeparacao{}); };
        c.bloco = [] { return TBloco{{"SEPARACOES INCORRETAS - ANA", "Pedido    Cod.prod."}, "SA-ERR", {}}; };
        c.linhas = [=] { return Refs("SA", *k) << "SA-ERR"; };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // The deliveries report by order: order 1 from line 7 ("ROTA" on 13, its stops from 14), a
    // blank line, then order 2 with a note of three lines: its twelve lines down to its first stop.
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas por ordem, bloco da ordem";
        c.de = 46;
        c.ate = 61;
        c.prepara = [=](int n) {
            *k = n - 15;
            Limpa();
            Rota(1, 1, Dia(0));
            for (int i = 1; i <= *k; ++i) Parada(1, i, Ref("OA", i));
            Rota(2, 1, Dia(1), true, QString("ENTREGAR PELO PORTAO LATERAL ").repeated(7).left(200));
            Parada(2, 1, QStringLiteral("OE-201"));
            Parada(2, 2, QStringLiteral("OE-202"));
        };
        c.imprime = [] { return RelEntregas(TTipoRelEntregas::OrdemEntrega); };
        c.bloco = [] {
            return TBloco{{"Entrega: 2 ", "Emissao", "Liberacao", "Fechamento", "Km Saida", "Valor", "OBSERVACAO", "ROTA"}, "OE-201", {}};
        };
        c.topo = "RELATORIO POR ORDEM DE ENTREGAS";
        c.linhas = [=] { return Refs("OA", *k) << "OE-201" << "OE-202"; };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // The number of deliveries, every section: no customer stops, so page 2 holds the suppliers
    // (title on 7, column titles on 8, rows from 9) and the unregistered destinations after them.
    {
        auto k = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas por número, seção";
        c.de = 50;
        c.ate = 61;
        c.paginaInicial = 1;
        c.prepara = [=](int n) {
            *k = n - 9;
            Limpa();
            Rota(1, 1, Dia(0));
            for (int i = 1; i <= *k; ++i) Parada(1, i, Ref("FA", i), 0, 0, 0, 5);
            Parada(1, *k + 1, QStringLiteral("NC-001"));
            Parada(1, *k + 2, QStringLiteral("NC-002"));
        };
        c.imprime = [] { return RelEntregas(TTipoRelEntregas::NumeroEntregas); };
        c.bloco = [] { return TBloco{{"NAO CADASTRADOS", "CODIGO"}, "NC-001", {}}; };
        c.topo = "RELATORIO DE ENTREGAS";
        c.linhas = [=] { return Refs("FA", *k) << "NC-001" << "NC-002"; };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // The deliveries per delivery man: ANTONIO's heading on 7 and 8, a line per release day from
    // 9, a blank line, BENEDITO's heading and his one day (25/12/2026).
    {
        auto d = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relatório de entregas por entregador, cabeçalho";
        c.de = 50;
        c.ate = 62;
        c.prepara = [=](int n) {
            *d = n - 10;
            Limpa();
            for (int i = 1; i <= *d; ++i) {
                Rota(i, 1, Dia(i));
                Parada(i, 1, Ref("DA", i));
            }
            Rota(*d + 1, 2, QDateTime(QDate(2026, 12, 25), QTime(8, 0)));
            Parada(*d + 1, 1, QStringLiteral("DB-001"));
        };
        c.imprime = [] { return RelEntregas(TTipoRelEntregas::Entregadores); };
        c.bloco = [] { return TBloco{{"ENTREGADOR : BENEDITO", "DATA"}, "25/12/2026", {}}; };
        c.topo = "RELATORIO DE ENTREGAS";
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *d; ++i) l << Dia(i).toString("dd/MM/yyyy");
            return l << "25/12/2026";
        };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // The route sheet of a run (half sheets of 33 lines): "ROTA" on 12, a stop a line from 13, a
    // blank line, the delivery man's line, the item titles and the first item; the footer closes
    // every page.
    {
        auto s = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "folha da ordem de entrega, cabeçalho dos itens";
        c.de = 19;
        c.ate = 24;
        c.prepara = [=](int n) {
            *s = n - 14;
            Limpa();
            Rota(9, 1, Dia(0), false);
            for (int i = 1; i <= *s; ++i) Parada(9, i, Ref("DS", i));
            Pedido(5001, 10);
            ExecutaSQL("Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodPed, Valor) values (9, 1, 5001, 100)");
        };
        c.imprime = [] { return MontaOrdem(TFolhaOrdem{9, "", "", "JOSE CARLOS", "PORTAO AZUL"}); };
        c.bloco = [] { return TBloco{{"ENTREGADOR: JOSE CARLOS", "ITEM"}, "OFICINA DO ZE", {}}; };
        c.topo = "Entrega nº 9";
        c.rodape = "OBSERVACAO";
        c.linhas = [=] { return Refs("DS", *s) << "OFICINA DO ZE"; };
        c.ultimaLinha = 27;
        casos.push_back(c);
    }
    // The sheet that goes with the delivery man: stops from line 7, a blank line, the kilometre
    // line; the run's note on line 32 of the last page.
    {
        auto s = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "rota do entregador, quilômetros e observação";
        c.de = 28;
        c.ate = 34;
        c.prepara = [=](int n) {
            *s = n - 8;
            Limpa();
            Rota(9, 1, Dia(0), false, QStringLiteral("PORTAO AZUL"));
            for (int i = 1; i <= *s; ++i) Parada(9, i, Ref("RS", i));
        };
        c.imprime = [] { return MontaRota(9); };
        TBloco b{{}, "Km inicial:", {"Observação: PORTAO AZUL"}};
        b.folga = 31;
        c.bloco = [=] { return b; };
        c.linhas = [=] { return Refs("RS", *s); };
        c.ultimaLinha = 32;
        casos.push_back(c);
    }
    // The products of the run: a line per product from 7, then the dashes and the total.
    {
        auto p = std::make_shared<int>(0);
        TCaso c;
        c.relatorio = "relação de produtos da rota, total";
        c.de = 27;
        c.ate = 34;
        c.prepara = [=](int n) {
            *p = n - 7;
            Limpa();
            Rota(9, 1, Dia(0), false);
            Pedido(6001, 10);
            Itens(6001, "PR", 1000, *p);
            Parada(9, 1, QStringLiteral("OFICINA DO ZE"), 10, 6001);
        };
        c.imprime = [] { return MontaRelacaoProdutos(9); };
        c.bloco = [=] { return TBloco{{"-------"}, QStringLiteral(" %1,00").arg(*p), {}}; };
        c.linhas = [=] { return Refs("PR", *p); };
        c.ultimaLinha = 32;
        casos.push_back(c);
    }
    // The claims report: the column titles on 6, a claim a line from 7, the dashes and the totals.
    {
        TCaso c;
        c.relatorio = "relatório de garantias, totais";
        c.ate = 64;
        c.prepara = [=](int n) {
            Limpa();
            Pedido(7001, 10);
            for (int i = 1; i <= n - 7; ++i)
                ExecutaSQL("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Status, Defeito, TipoConcessao) "
                           "values (?, 7001, 1, 1, '2026-06-25', 0, 'NAO LIGA', 0)",
                           {i});
        };
        c.imprime = [] { return garantias::MontaRelGarantias(garantias::TFiltroRelGarantias{}); };
        c.bloco = [] { return TBloco{{"--------"}, "Totais", {}}; };
        c.topo = "Relatório de garantias";
        casos.push_back(c);
    }
    return casos;
}

TEST_F(BlocosLogisticaDb, CadaBlocoFicaInteiroNaPagina) {
    for (const TCaso& c : Casos()) {
        for (int n = c.de; n <= c.ate; ++n) {
            SCOPED_TRACE(std::string(c.relatorio) + ", bloco na linha " + std::to_string(n));
            c.prepara(n);
            std::shared_ptr<TDocumentoTexto> d;
            try {
                d = c.imprime();
            } catch (const EOrvalis& e) {
                ADD_FAILURE() << e.Mensagem().toStdString();
                continue;
            }
            ASSERT_TRUE(d);
            blocoslogistica::TLugar inicio;
            blocoslogistica::Verifica(c, *d, inicio);
            if (n == c.de) {
                EXPECT_EQ(inicio.pagina, c.paginaInicial);
                EXPECT_EQ(inicio.linha + 1, n) << "o bloco não começa onde o caso o põe";
            }
        }
    }
}

}  // namespace
