// The daily cashier movement: the openings of the period with their payment forms and totals,
// the entries with the kinds' own texts, the period's totals with the leader line, the filters
// and the refusals before any job.
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelMovDiaria.h"
#include "reports/finance/RelatorioTextoDb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::movdiaria;

namespace {

// Runs the daily movement report on a small set of cashier openings and compares the result with
// sums that can be worked out by hand. SetUp writes payment forms, openings, entries and payment
// items straight into the tables, and Filtro() gives the period of 15 to 16 December that the
// tests start from and then change. CarregaMovDiaria is checked for the figures it loads, while
// ImprimeMovDiaria is checked through the printed page, the messages gathered in dialogos and the
// document in visto, which stays null when a print is refused.
class RelMovDiariaDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (100, 'DINHEIRO', 'N')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (101, 'CARTAO DE CREDITO VISA PARCELA', 'N')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (102, 'CHEQUE', 'N')");
        const struct {
            int tr;
            const char* usuario;
            QDate data;
            const char* fechado;
        } aberturas[] = {{41, "ANA", QDate(2026, 12, 15), "S"}, {42, "BETO", QDate(2026, 12, 15), "N"},
                         {43, "ANA", QDate(2026, 12, 16), "S"}, {44, "ANA", QDate(2026, 12, 20), "S"}};
        // Opening 44, on the 20th, lies outside Filtro()'s period; its 9999.00 would show at once
        // in a total if the date bounds were ignored.
        for (const auto& a : aberturas)
            ExecutaSQL("Insert into TerRec (CodTr, Usuario, Data, Fechado) values (?, ?, ?, ?)", {a.tr, a.usuario, a.data, a.fechado});
        const struct {
            int tr, lanc, tipo;
            const char* hora;
            const char* historico;
            int item, fin;
            double valor;
        } itens[] = {
            {41, 1, 1, "08:01:10", "RECEBIMENTO PEDIDO 100 AUTO PECAS BOA VIAGEM LTDA", 1, 100, 1500.00},
            {41, 1, 1, "08:01:10", "RECEBIMENTO PEDIDO 100 AUTO PECAS BOA VIAGEM LTDA", 2, 101, 2350.75},
            {41, 2, 3, "09:00:00", "TEXTO DIGITADO", 1, 100, 200.00},
            {42, 1, 4, "10:15:00", nullptr, 1, 100, 100.00},
            {42, 2, 5, "10:20:00", nullptr, 1, 102, 1250.00},
            {43, 1, 6, "11:00:00", nullptr, 1, 102, 1100.50},
            {44, 1, 1, "12:00:00", "FORA DO PERIODO", 1, 100, 9999.00},
        };
        for (const auto& i : itens) {
            // An entry paid in two forms has two rows in the table above but one row in
            // TerRecItens, so the entry is written with its item 1 alone. A new entry here needs
            // an item 1, or its payments are left without an entry.
            if (i.item == 1)
                ExecutaSQL("Insert into TerRecItens (CodTr, CodLanc, HoraLanc, Tipo, Historico) values (?, ?, ?, ?, ?)",
                           {i.tr, i.lanc, i.hora, i.tipo, i.historico ? QVariant(i.historico) : QVariant()});
            ExecutaSQL("Insert into TrItensFinal (CodTr, CodLanc, Item, CodFinal, TipoLanc, Valor) values (?, ?, ?, ?, 'R', ?)",
                       {i.tr, i.lanc, i.item, i.fin, i.valor});
        }
    }
    static TFiltroMovDiaria Filtro() {
        TFiltroMovDiaria f;
        f.Inicio = QDate(2026, 12, 15);
        f.Fim = QDate(2026, 12, 16);
        return f;
    }
};

TEST_F(RelMovDiariaDb, AberturasFormasETotais) {
    TFiltroMovDiaria f = Filtro();
    f.Lancamentos = true;
    const TMovDiaria m = CarregaMovDiaria(f);
    ASSERT_EQ(m.Aberturas.size(), 3);
    // 1500.00 + 2350.75 + 200.00; adding ANA's other opening, 43, would give 5151.25.
    EXPECT_DOUBLE_EQ(m.Aberturas[0].Total(), 4050.75);   // one opening, not the user's period
    EXPECT_EQ(m.Aberturas[1].Lancamentos[0].Historico, "RECOLHIMENTO DE CAIXA");
    EXPECT_EQ(m.Aberturas[1].Lancamentos[1].Historico, "RESGATE DE CHEQUE");
    EXPECT_EQ(m.Aberturas[2].Lancamentos[0].Historico, "CHEQUE DESCONTADO");
    EXPECT_EQ(m.Aberturas[0].Lancamentos[2].Historico, "SUPRIMENTO DE CAIXA");
    EXPECT_DOUBLE_EQ(m.TotalGeral(), 1500 + 2350.75 + 200 + 100 + 1250 + 1100.50);

    // A payment form: only the openings that took it, only its entries.
    f.CodFinal = " 102";
    // The code is given with a leading blank and still has to find form 102. Opening 42 has two
    // entries but keeps the one paid by cheque, and the total follows the filter: 1250.00 +
    // 1100.50 = 2350.50.
    const TMovDiaria cheque = CarregaMovDiaria(f);
    ASSERT_EQ(cheque.Aberturas.size(), 2);
    EXPECT_EQ(cheque.Aberturas[0].CodTr, 42);
    EXPECT_EQ(cheque.Aberturas[0].Lancamentos.size(), 1);
    EXPECT_DOUBLE_EQ(cheque.TotalGeral(), 2350.50);

    // The user is the whole text of the edit.
    f = Filtro();
    // The filter is rebuilt first, so the payment form set above does not narrow the user checks
    // as well.
    f.Usuario = "BETO";
    EXPECT_EQ(CarregaMovDiaria(f).Aberturas.size(), 1);
    f.Usuario = "BET";
    EXPECT_TRUE(CarregaMovDiaria(f).Aberturas.isEmpty());
}

// Two payment forms that share a description are two forms: each keeps its own line in the opening
// and in the period's totals, and the page prints both.
TEST_F(RelMovDiariaDb, FormasDeMesmaDescricaoPorCodigo) {
    // Form 103 repeats the description of form 100, and 1234.56 occurs nowhere else in the data,
    // so a merge of the two shows up as a changed sum.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (103, 'DINHEIRO', 'N')");
    ExecutaSQL("Insert into TerRecItens (CodTr, CodLanc, HoraLanc, Tipo, Historico) values (41, 3, '13:00:00', 1, 'OUTRO CAIXA')");
    ExecutaSQL("Insert into TrItensFinal (CodTr, CodLanc, Item, CodFinal, TipoLanc, Valor) values (41, 3, 1, 103, 'R', 1234.56)");
    const TMovDiaria m = CarregaMovDiaria(Filtro());
    ASSERT_EQ(m.Aberturas.size(), 3);
    const auto linhas = [](const QVector<TFormaMov>& formas) {
        QStringList l;
        for (const TFormaMov& f : formas) l << QString("%1 %2 %3").arg(f.CodFinal).arg(f.DesFinal).arg(f.Total, 0, 'f', 2);
        return l;
    };
    // Lines sort by description and then by code. Form 100 sums two entries of this opening,
    // 1500.00 + 200.00 = 1700.00.
    EXPECT_EQ(linhas(m.Aberturas[0].Formas),
              QStringList({"101 CARTAO DE CREDITO VISA PARCELA 2350.75", "100 DINHEIRO 1700.00", "103 DINHEIRO 1234.56"}));
    // Over the period form 100 also takes the 100.00 of opening 42, giving 1800.00, and the
    // cheques of openings 42 and 43 add up to 2350.50.
    EXPECT_EQ(linhas(m.Totais), QStringList({"101 CARTAO DE CREDITO VISA PARCELA 2350.75", "102 CHEQUE 2350.50", "100 DINHEIRO 1800.00",
                                             "103 DINHEIRO 1234.56"}));
    EXPECT_DOUBLE_EQ(m.Aberturas[0].Total(), 4050.75 + 1234.56);
    ASSERT_TRUE(ImprimeMovDiaria(Filtro())) << dialogos.Textos().join("|").toStdString();
    const QString pagina = Texto();
    // The pattern needs the dashes and the arrow of the period's total lines. For form 103 the
    // opening and the period have the same sum, so a search for the amount alone could not tell
    // the two lines apart.
    EXPECT_EQ(pagina.count(QRegularExpression("DINHEIRO-+> +1800,00")), 1) << pagina.toStdString();
    EXPECT_EQ(pagina.count(QRegularExpression("DINHEIRO-+> +1234,56")), 1) << pagina.toStdString();
}

// Each case spoils one thing in a filter that would otherwise print. Swapped dates are not put
// back in order: they give an empty period and the same message as a day without openings.
TEST_F(RelMovDiariaDb, RecusasSemTrabalho) {
    const struct {
        const char* nome;
        std::function<void(TFiltroMovDiaria&)> muda;
        const char* mensagem;
    } casos[] = {
        {"sem data", [](TFiltroMovDiaria& f) { f.Fim = QDate(); }, "Informe a data inicial e final!"},
        {"finalizadora que nao existe", [](TFiltroMovDiaria& f) { f.CodFinal = "999"; }, "Finalizadora não encontrada!"},
        {"finalizadora com letras", [](TFiltroMovDiaria& f) { f.CodFinal = "1A"; }, "não é um número inteiro válido"},
        {"periodo sem aberturas", [](TFiltroMovDiaria& f) { f.Inicio = f.Fim = QDate(2026, 12, 17); }, "Nenhum registro encontrado!"},
        {"fim antes do inicio", [](TFiltroMovDiaria& f) { std::swap(f.Inicio, f.Fim); }, "Nenhum registro encontrado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages left from the previous case would break the count of exactly one below.
        dialogos.Mensagens.clear();
        TFiltroMovDiaria f = Filtro();
        c.muda(f);
        EXPECT_FALSE(ImprimeMovDiaria(f));
        ASSERT_EQ(dialogos.Mensagens.size(), 1u);
        // A part of the text is enough here, because the table holds just a fragment of the
        // message for a code with letters.
        EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains(QString::fromUtf8(c.mensagem))) << dialogos.Mensagens[0].Texto.toStdString();
        EXPECT_EQ(visto, nullptr);
        EXPECT_FALSE(ExisteImpressaoAberta());
    }
}

TEST_F(RelMovDiariaDb, Paginas) {
    TFiltroMovDiaria f = Filtro();
    f.Lancamentos = true;
    ASSERT_TRUE(ImprimeMovDiaria(f)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/mov_diaria_lancamentos.txt", Bytes()));
    // Drops the first document, so the second comparison cannot be met by pages left from the
    // first print. With user ANA the period leaves openings 41 and 43.
    visto.reset();
    f.Lancamentos = false;
    f.Usuario = "ANA";
    ASSERT_TRUE(ImprimeMovDiaria(f));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/mov_diaria_usuario.txt", Bytes()));
}

}  // namespace
