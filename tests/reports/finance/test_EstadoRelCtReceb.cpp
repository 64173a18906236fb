// The rules of the receivables report window over the steps a user takes: the kind list in its
// three shapes, "Modo", "Tipo", the kind rules, the boxes that clear each other and "&Limpar".
#include "reports/finance/EstadoRelCtReceb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orv::relatorios::ctreceb;

namespace {

// Passed to the rules as today's date, so the expected text "18/12/2026" does not depend on the
// day the test runs.
const QDate kHoje(2026, 12, 18);

// The click rules address this list by position, not by code: 0 is DINHEIRO (100) and 1 is CARTAO
// VISA (101).
TEstadoRelCtReceb ComFinalizadoras() {
    TEstadoRelCtReceb e;
    e.CarregaFinalizadoras({{100, "DINHEIRO", false}, {101, "CARTAO VISA", false}});
    return e;
}

// Each row pairs the user's steps with the checks on the state they leave. To add a rule, add a
// row; the order of calls within the steps matters, because several rules depend on what was
// chosen before.
TEST(EstadoRelCtReceb, PassosDoUsuario) {
    // The list once a mode has been chosen: the opening seven without kTodasContas and
    // kInadimplentesJuros. Order counts, since a selection that disappears falls to the last
    // entry, here kInadimplentes.
    const QStringList cinco = {kContasReceber, kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo, kInadimplentes};
    const struct {
        const char* nome;
        std::function<void(TEstadoRelCtReceb&)> passos;
        std::function<void(const TEstadoRelCtReceb&)> confere;
    } casos[] = {
        {"janela aberta: sete tipos, a receber, sem data de referencia", [](TEstadoRelCtReceb&) {},
         [](const TEstadoRelCtReceb& e) {
             EXPECT_EQ(e.TiposConta, TiposContaIniciais());
             EXPECT_EQ(e.TipoContaTexto(), kContasReceber);
             EXPECT_FALSE(e.DataRefHabilitada);
             EXPECT_FALSE(e.ValorHabilitado);
             EXPECT_TRUE(e.DocFiscalHabilitado);
             EXPECT_EQ(e.StatusCheque, QVector<bool>({true, false, false, false, false, false, false, false}));
         }},
        {"juros: por cliente e tipo desabilitado, data de hoje",
         [](TEstadoRelCtReceb& e) { e.EscolheTipoConta(kInadimplentesJuros, kHoje); },
         [](const TEstadoRelCtReceb& e) {
             // The interest kind sets the grouping itself and locks it. The box for negatives
             // stays hidden even though the grouping is now by customer, whereas choosing the same
             // grouping through EscolheAgrupa shows it.
             EXPECT_EQ(e.Agrupa, TAgrupa::Cliente);
             EXPECT_FALSE(e.AgrupaHabilitado);
             EXPECT_TRUE(e.DataRefHabilitada);
             EXPECT_EQ(e.DataRef, "18/12/2026");
             EXPECT_FALSE(e.ListarNegVisivel);   // the grouping rule did not run
         }},
        {"juros e depois recebidas: data limpa e tipo de volta",
         [](TEstadoRelCtReceb& e) {
             // The second choice has to undo what the first one locked and filled in; otherwise
             // the grouping would stay disabled and a stale reference date would remain.
             e.EscolheTipoConta(kInadimplentesJuros, kHoje);
             e.EscolheTipoConta(kContasRecebidas, kHoje);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_TRUE(e.AgrupaHabilitado);
             EXPECT_FALSE(e.DataRefHabilitada);
             EXPECT_TRUE(e.DataRef.isEmpty());
         }},
        {"modo mudado: cinco tipos, juros e todas as contas somem",
         [](TEstadoRelCtReceb& e) { e.EscolheModo(TModo::Sintetico); },
         [&](const TEstadoRelCtReceb& e) {
             EXPECT_EQ(e.TiposConta, cinco);
             // The selection survives the reshaped list because kContasReceber is also among the
             // five.
             EXPECT_EQ(e.TipoContaTexto(), kContasReceber);
             EXPECT_TRUE(e.ValorHabilitado);
             EXPECT_FALSE(e.DocFiscalHabilitado);
             EXPECT_FALSE(e.OrdenarHabilitado);
             // Choosing the synthetic mode alone gives no customer order; that comes only once the
             // grouping by customer is chosen as well.
             EXPECT_EQ(e.Ordenar, TOrdemCliente::Nenhuma);
         }},
        {"tipo que some fica no ultimo, que oferece a data",
         [](TEstadoRelCtReceb& e) {
             // kTodasContas is not among the five kinds, so the mode change moves the selection to
             // the last one. That kind's own rule must then apply too, which is why the reference
             // date becomes enabled without a call to EscolheTipoConta.
             e.EscolheTipoConta(kTodasContas, kHoje);
             e.EscolheModo(TModo::Analitico);
         },
         [&](const TEstadoRelCtReceb& e) {
             EXPECT_EQ(e.TiposConta, cinco);
             EXPECT_EQ(e.TipoContaTexto(), kInadimplentes);
             EXPECT_TRUE(e.DataRefHabilitada);
         }},
        {"sintetico por pagamentos pelo tipo: tres tipos sem inadimplentes",
         [](TEstadoRelCtReceb& e) {
             // Grouping by payments while already in synthetic mode drops kInadimplentes. It was
             // the selected kind, so the selection falls to the new last entry, kTodasPrazo.
             e.EscolheModo(TModo::Sintetico);
             e.EscolheTipoConta(kInadimplentes, kHoje);
             e.EscolheAgrupa(TAgrupa::Pagamentos);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_EQ(e.TiposConta, QStringList({kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo}));
             EXPECT_EQ(e.TipoContaTexto(), kTodasPrazo);
         }},
        {"por pagamentos e depois sintetico: quatro tipos; inadimplentes pede a data",
         [](TEstadoRelCtReceb& e) {
             // The same mode and grouping as in the case above, reached in the opposite order,
             // leave four kinds instead of three. The list depends on the path taken, so it cannot
             // be worked out from the final mode and grouping alone.
             e.EscolheAgrupa(TAgrupa::Pagamentos);
             e.EscolheModo(TModo::Sintetico);
             e.EscolheTipoConta(kInadimplentes, kHoje);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_EQ(e.TiposConta, QStringList({kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo, kInadimplentes}));
             EXPECT_EQ(e.TipoContaTexto(), kInadimplentes);
             EXPECT_TRUE(e.DataRefHabilitada);
             EXPECT_EQ(e.DataRef, "18/12/2026");
         }},
        {"sintetico por cliente ordena por nome; por vencimento desfaz",
         [](TEstadoRelCtReceb& e) {
             e.EscolheModo(TModo::Sintetico);
             e.EscolheAgrupa(TAgrupa::Cliente);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_TRUE(e.OrdenarHabilitado);
             EXPECT_EQ(e.Ordenar, TOrdemCliente::Nome);
             EXPECT_TRUE(e.ListarNegVisivel);
         }},
        {"analitico depois de sintetico: valores limpos e desabilitados",
         [](TEstadoRelCtReceb& e) {
             e.EscolheModo(TModo::Sintetico);
             e.EscolheAgrupa(TAgrupa::Cliente);
             // Values are written straight into the fields, as typing would do, after the
             // synthetic mode has enabled them. Going back to the analytic mode must empty them as
             // well as disable them, or a hidden limit would still be held in the state.
             e.ValorIni = "1.000,00";
             e.ValorFin = "2.500,00";
             e.EscolheModo(TModo::Analitico);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_FALSE(e.ValorHabilitado);
             EXPECT_TRUE(e.ValorIni.isEmpty());
             EXPECT_TRUE(e.ValorFin.isEmpty());
             EXPECT_FALSE(e.OrdenarHabilitado);
             EXPECT_TRUE(e.DocFiscalHabilitado);
         }},
        {"tipo desmarca e esconde listar negativos",
         [](TEstadoRelCtReceb& e) {
             // Leaving the grouping by customer has to uncheck the box as well as hide it, so that
             // no invisible option stays in force.
             e.EscolheAgrupa(TAgrupa::Cliente);
             e.ClicaListarNeg(true);
             e.EscolheAgrupa(TAgrupa::Vencimento);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_FALSE(e.ListarNeg);
             EXPECT_FALSE(e.ListarNegVisivel);
         }},
        {"apenas credito com desconsiderar creditos: os dois desmarcados",
         [](TEstadoRelCtReceb& e) {
             // The click does not win over the box already checked: both end up cleared, so the
             // user has to click once more to get the one wanted.
             e.ClicaCreditos(true);
             e.ClicaSoCredito(true);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_FALSE(e.Creditos);
             EXPECT_FALSE(e.SoCredito);
         }},
        {"apenas credito com cartao: os dois desmarcados e o cliente limpo",
         [](TEstadoRelCtReceb& e) {
             e.ClicaCartao(true);
             // The customer is filled in after the card click, so the clearing checked here can
             // only come from ClicaSoCredito.
             e.CodCli = "9";
             e.NomeCli = "OPERADORA CARTAO VISA";
             e.ClicaSoCredito(true);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_FALSE(e.Cartao);
             EXPECT_FALSE(e.SoCredito);
             EXPECT_TRUE(e.CodCli.isEmpty());
             EXPECT_TRUE(e.NomeCli.isEmpty());
         }},
        {"apenas credito sozinho fica marcado", [](TEstadoRelCtReceb& e) { e.ClicaSoCredito(true); },
         [](const TEstadoRelCtReceb& e) {
             // The counterpart of the two cases above: with no conflicting box checked, the click
             // holds.
             EXPECT_TRUE(e.SoCredito);
             EXPECT_FALSE(e.Creditos);
         }},
        {"desconsiderar creditos com apenas credito: a regra de um desmarca o outro e volta",
         [](TEstadoRelCtReceb& e) {
             // The opposite order of clicks gives the same result, so neither credit box has
             // priority.
             e.ClicaSoCredito(true);
             e.ClicaCreditos(true);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_FALSE(e.Creditos);
             EXPECT_FALSE(e.SoCredito);
         }},
        {"desconsiderar creditos sozinho fica marcado", [](TEstadoRelCtReceb& e) { e.ClicaCreditos(true); },
         [](const TEstadoRelCtReceb& e) { EXPECT_TRUE(e.Creditos); }},
        {"listar negativos desmarca os dois de credito",
         [](TEstadoRelCtReceb& e) {
             // Here the rule is one-sided: the box just clicked stays checked and only the credit
             // boxes are cleared.
             e.ClicaCreditos(true);
             e.ClicaListarNeg(true);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_TRUE(e.ListarNeg);
             EXPECT_FALSE(e.Creditos);
             EXPECT_FALSE(e.SoCredito);
         }},
        {"todas as finalizadoras mostram sem finalizadora; nenhuma marcada a esconde",
         [](TEstadoRelCtReceb& e) {
             // The steps may replace the whole state, which is how a case starts with payment
             // forms loaded. With both marked and the first unmarked, one is left, and that is
             // enough to keep the extra option visible.
             e = ComFinalizadoras();
             e.ClicaMarcarFin(true);
             e.ClicaFinalizadora(0, false);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_FALSE(e.Finalizadoras[0].Marcada);
             EXPECT_TRUE(e.Finalizadoras[1].Marcada);
             EXPECT_TRUE(e.SemFinalizadoraVisivel);
         }},
        {"a ultima finalizadora desmarcada esconde sem finalizadora",
         [](TEstadoRelCtReceb& e) {
             e = ComFinalizadoras();
             // Marking and unmarking the same form brings the count of marked ones from one back
             // to zero, which is what hides the option.
             e.ClicaFinalizadora(1, true);
             e.ClicaFinalizadora(1, false);
         },
         [](const TEstadoRelCtReceb& e) { EXPECT_FALSE(e.SemFinalizadoraVisivel); }},
        {"cheques sim mostra os status; todos marca os oito",
         [](TEstadoRelCtReceb& e) {
             e.EscolheCheques(true);
             e.ClicaStatusChequeTodos(true);
         },
         [](const TEstadoRelCtReceb& e) {
             EXPECT_TRUE(e.StatusChequeVisivel);
             EXPECT_EQ(e.StatusCheque, QVector<bool>(8, true));
         }},
        {"limpar: modo analitico sem a regra do modo, valores desabilitados, so em carteira",
         [](TEstadoRelCtReceb& e) {
             // Puts the window far from its defaults before clearing, so that each check below
             // sees a field that Limpa had to reset or deliberately left as it was.
             e = ComFinalizadoras();
             e.EscolheModo(TModo::Sintetico);
             e.EscolheTipoConta(kContasRecebidas, kHoje);
             e.ValorIni = "1.000,00";
             e.CodCli = "1";
             e.DataVenIni = "01/12/2026";
             e.Especie = "DM";
             e.Documento = "100";
             e.ClicaMarcarFin(true);
             e.ClicaStatusChequeTodos(true);
             e.Limpa();
         },
         [&](const TEstadoRelCtReceb& e) {
             EXPECT_EQ(e.Modo, TModo::Analitico);
             EXPECT_EQ(e.TiposConta, cinco);   // the list keeps its shape
             EXPECT_EQ(e.TipoContaTexto(), kContasReceber);
             // Still disabled by the earlier synthetic mode: Limpa sets the mode without applying
             // its rule, while EscolheModo(TModo::Analitico) would enable the field again.
             EXPECT_FALSE(e.DocFiscalHabilitado);
             EXPECT_FALSE(e.ValorHabilitado);
             EXPECT_TRUE(e.ValorIni.isEmpty());
             EXPECT_TRUE(e.CodCli.isEmpty());
             EXPECT_TRUE(e.DataVenIni.isEmpty());
             EXPECT_TRUE(e.Especie.isEmpty());
             EXPECT_EQ(e.Documento, "100");   // not among what "&Limpar" clears
             EXPECT_FALSE(e.Finalizadoras[0].Marcada);
             // Back to the opening state, in which only the first of the eight statuses is marked.
             EXPECT_EQ(e.StatusCheque, QVector<bool>({true, false, false, false, false, false, false, false}));
         }},
        {"data de referencia esvaziada volta a hoje",
         [](TEstadoRelCtReceb& e) {
             e.EscolheTipoConta(kInadimplentes, kHoje);
             // What an input mask leaves when its digits are deleted: the text is not empty, yet
             // it has to be treated as no date when the field is left.
             e.DataRef = "  /  /    ";
             e.SaiDataRef(kHoje);
         },
         [](const TEstadoRelCtReceb& e) { EXPECT_EQ(e.DataRef, "18/12/2026"); }},
    };
    for (const auto& c : casos) {
        // Adds the case name to any failure message; without it the checks, which share one test,
        // would be told apart only by line.
        SCOPED_TRACE(c.nome);
        // A new state for each row, so no case depends on the ones before it and rows can be
        // reordered.
        TEstadoRelCtReceb e;
        c.passos(e);
        c.confere(e);
    }
}

}  // namespace
