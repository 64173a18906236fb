/*
 * Holds the state of the receivables report window and applies to it the effect of each user step.
 * Choosing a mode or a grouping can rebuild the kind list through RefazTipos, which finds the
 * selected kind again by its text; choosing a kind in turn resets the reference date and the
 * grouping. TipoConta is an index into TiposConta, so the two have to change together. Check boxes
 * that clear one another do so through Muda, which runs the cleared box's own rule. Today's date
 * is always passed in, so no step reads the clock.
 */
#include "reports/finance/EstadoRelCtReceb.h"

#include "reports/ConsultaRelatorio.h"

namespace orv::relatorios::ctreceb {

namespace {
const QStringList& CincoTipos() {
    static const QStringList t = {kContasReceber, kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo, kInadimplentes};
    return t;
}
}  // namespace

// kInadimplentesJuros and kTodasContas are offered only here: the lists built by EscolheModo and
// EscolheAgrupa leave both out, and Limpa keeps the list that is in force.
QStringList TiposContaIniciais() {
    return {kContasReceber, kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo, kInadimplentes, kInadimplentesJuros, kTodasContas};
}

TEstadoRelCtReceb::TEstadoRelCtReceb() : TiposConta(TiposContaIniciais()), StatusCheque(kStatusCheque.size(), false) {
    StatusCheque[0] = true;
}

QString TEstadoRelCtReceb::TipoContaTexto() const {
    return TipoConta >= 0 && TipoConta < TiposConta.size() ? TiposConta[TipoConta] : QString();
}

// The calls in this class all pass false, so each one that goes through turns a ticked box off,
// and the chain of rules calling each other comes to an end.
void TEstadoRelCtReceb::Muda(bool& caixa, bool valor, void (TEstadoRelCtReceb::*regra)(bool)) {
    if (caixa == valor) return;
    (this->*regra)(valor);
}

// The chosen kind is chosen again by its text; one that the new shape lacks gives way to the last
// item. When that is "Contas inadimplentes" its reference date is offered at once, so the user
// sees where the date goes rather than meeting a disabled edit after "&Imprimir".
void TEstadoRelCtReceb::RefazTipos(const QStringList& tipos) {
    // The text has to be read before TiposConta is replaced, because the old index may mean
    // another kind in the new list.
    const QString lembrado = TipoContaTexto();
    TiposConta = tipos;
    if (lembrado.isEmpty()) {
        TipoConta = -1;
        return;
    }
    TipoConta = int(tipos.indexOf(lembrado));
    // Going from "Contas a receber" to the three-kind list, indexOf gives -1 and the choice lands
    // on 3 - 1 = 2, "Todas as contas a prazo".
    if (TipoConta < 0) TipoConta = int(tipos.size()) - 1;
    if (TipoContaTexto() == kInadimplentes) DataRefHabilitada = true;
}

void TEstadoRelCtReceb::EscolheModo(TModo m) {
    Modo = m;
    if (m == TModo::Sintetico && Agrupa == TAgrupa::Pagamentos)
        RefazTipos({kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo, kInadimplentes});
    else
        RefazTipos(CincoTipos());
    DocFiscal = TTriplo::Vazio;
    if (m == TModo::Sintetico) {
        ValorHabilitado = true;
        DocFiscalHabilitado = false;
        OrdenarHabilitado = Agrupa == TAgrupa::Cliente;
        Ordenar = OrdenarHabilitado ? TOrdemCliente::Nome : TOrdemCliente::Nenhuma;
    } else {
        DocFiscalHabilitado = true;
        ValorHabilitado = false;
        ValorIni.clear();
        ValorFin.clear();
        OrdenarHabilitado = false;
    }
}

void TEstadoRelCtReceb::EscolheAgrupa(TAgrupa a) {
    Agrupa = a;
    ListarNeg = false;
    ListarNegVisivel = a == TAgrupa::Cliente;
    if (Modo != TModo::Sintetico) return;
    OrdenarHabilitado = a == TAgrupa::Cliente;
    Ordenar = OrdenarHabilitado ? TOrdemCliente::Nome : TOrdemCliente::Nenhuma;
    if (a == TAgrupa::Pagamentos)
        RefazTipos({kContasRecebidas, kContasPrazoRecebidas, kTodasPrazo});
    else
        RefazTipos(CincoTipos());
}

// An index outside the list becomes -1, no kind, whose empty text matches neither overdue kind, so
// the reference date is cleared and disabled.
void TEstadoRelCtReceb::EscolheTipoConta(int indice, const QDate& hoje) {
    TipoConta = indice >= 0 && indice < TiposConta.size() ? indice : -1;
    const QString t = TipoContaTexto();
    DataRefHabilitada = t == kInadimplentes || t == kInadimplentesJuros;
    // A date typed earlier is replaced by today's whenever an overdue kind is chosen again.
    DataRef = DataRefHabilitada ? hoje.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    Agrupa = TAgrupa::Cliente;
    AgrupaHabilitado = t != kInadimplentesJuros;
}

void TEstadoRelCtReceb::EscolheTipoConta(const QString& texto, const QDate& hoje) {
    EscolheTipoConta(int(TiposConta.indexOf(texto)), hoje);
}

void TEstadoRelCtReceb::SaiDataRef(const QDate& hoje) {
    if (TextoVazio(DataRef)) DataRef = hoje.toString(QStringLiteral("dd/MM/yyyy"));
}

void TEstadoRelCtReceb::EscolheCheques(bool sim) {
    ListarCheques = sim;
    StatusChequeVisivel = sim;
}

void TEstadoRelCtReceb::ClicaCartao(bool marcado) {
    Cartao = marcado;
    CodCli.clear();
    NomeCli.clear();
    Muda(Creditos, false, &TEstadoRelCtReceb::ClicaCreditos);
    Muda(SoCredito, false, &TEstadoRelCtReceb::ClicaSoCredito);
}

void TEstadoRelCtReceb::ClicaCreditos(bool marcado) {
    Creditos = marcado;
    Muda(SoCredito, false, &TEstadoRelCtReceb::ClicaSoCredito);
}

void TEstadoRelCtReceb::ClicaSoCredito(bool marcado) {
    SoCredito = marcado;
    Muda(Creditos, false, &TEstadoRelCtReceb::ClicaCreditos);
    Muda(Cartao, false, &TEstadoRelCtReceb::ClicaCartao);
}

void TEstadoRelCtReceb::ClicaListarNeg(bool marcado) {
    ListarNeg = marcado;
    if (!marcado) return;
    Muda(Creditos, false, &TEstadoRelCtReceb::ClicaCreditos);
    Muda(SoCredito, false, &TEstadoRelCtReceb::ClicaSoCredito);
}

void TEstadoRelCtReceb::ClicaMarcarFin(bool marcado) {
    MarcarFin = marcado;
    for (TFinalizadoraLista& f : Finalizadoras) f.Marcada = marcado;
    SemFinalizadoraVisivel = marcado;
}

void TEstadoRelCtReceb::ClicaFinalizadora(int i, bool marcada) {
    if (i >= 0 && i < Finalizadoras.size()) Finalizadoras[i].Marcada = marcada;
    // The flag is worked out again from the whole list: with two entries ticked, clearing one
    // keeps it true.
    SemFinalizadoraVisivel = false;
    for (const TFinalizadoraLista& f : Finalizadoras) SemFinalizadoraVisivel = SemFinalizadoraVisivel || f.Marcada;
}

void TEstadoRelCtReceb::ClicaStatusChequeTodos(bool marcado) {
    StatusChequeTodos = marcado;
    StatusCheque.fill(marcado);
}

void TEstadoRelCtReceb::ClicaStatusCheque(int i, bool marcado) {
    if (i >= 0 && i < StatusCheque.size()) StatusCheque[i] = marcado;
}

void TEstadoRelCtReceb::CarregaFinalizadoras(const QVector<TFinalizadoraLista>& lista) {
    Finalizadoras = lista;
    for (TFinalizadoraLista& f : Finalizadoras) f.Marcada = false;
    SemFinalizadoraVisivel = false;
}

void TEstadoRelCtReceb::Limpa() {
    CodCli.clear();
    NomeCli.clear();
    for (QString* d : {&DataEmiIni, &DataEmiFin, &DataVenIni, &DataVenFin, &DataPagIni, &DataPagFin}) d->clear();
    Especie.clear();
    BoletaChegou = TTriplo::Vazio;
    // The list keeps its present shape, so index 0 may be "Contas a receber" or "Contas recebidas
    // (Todas)".
    TipoConta = TiposConta.isEmpty() ? -1 : 0;
    Modo = TModo::Analitico;
    ValorIni.clear();
    ValorFin.clear();
    ValorHabilitado = false;
    for (TFinalizadoraLista& f : Finalizadoras) f.Marcada = false;
    StatusCheque.fill(false);
    // Index 0 exists because the constructor sizes the vector from kStatusCheque.
    StatusCheque[0] = true;
}

}  // namespace orv::relatorios::ctreceb
