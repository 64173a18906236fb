/*
 * Keeps the service-order data of the sales terminal: the vehicle, its reception details, its
 * history and the services quoted. The shared state is the terminal's OS record. LeDadosOS fills
 * it from the quote and the vehicle's registry, AplicaVeiculo and LimpaVeiculo change it in memory
 * and mark it as altered, and GravaDadosVeiculo stores it through ValoresOS while the quote is
 * still open and held here. ValidaRecepcao works on the typed texts before they become values.
 * Deleting a service goes straight to the database and then reloads the lines.
 */
#include "sales/OrdemServico.h"

#include "catalog/pesquisa/ServicosPesquisa.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "sales/TerminalVendas.h"

#include <QRegularExpression>

namespace orv::vendas {

namespace {

// Nulls are bound with a type, and a present 0 stays 0, so "not informed" and zero remain
// different in the database.
QVariant NuloInt(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
// Blank text is stored as null, other text without its outer spaces.
QVariant NuloTexto(const QString& s) {
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}
QVariant NuloData(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
std::optional<int> IntOpc(const TLeituraSQL& l, int c) { return l.Nulo(c) ? std::nullopt : std::optional<int>(l.Inteiro(c)); }

// LeVeiculo reads these columns by position, so a change of order here must be repeated there. The
// trailing space lets callers append their Where. Because of the inner join, a vehicle without a
// model row is not found at all.
const char* kSelectVeiculo =
    "Select V.CodVeiculo, V.Placa, V.Renavam, V.Chassi, V.Motor, M.DesMod, V.AnoFabr, V.AnoModelo, V.CodCli "
    "From Veiculos V Join Modelos M On M.CodMod = V.CodModelo ";

TVeiculoOS LeVeiculo(const TLeituraSQL& l) {
    TVeiculoOS v;
    v.CodVeiculo = l.Inteiro(0);
    v.Placa = l.Texto(1);
    v.Renavam = l.Texto(2);
    v.Chassi = l.Texto(3);
    v.Motor = l.Texto(4);
    v.Modelo = l.Texto(5);
    v.AnoFabr = IntOpc(l, 6);
    v.AnoModelo = IntOpc(l, 7);
    v.CodCli = IntOpc(l, 8);
    return v;
}

// Accepts an empty field, or ":" which is what an unfilled time mask leaves. Otherwise two digits
// are required on each side: "09:30" and "23:59" pass, "9:30" and "24:00" do not.
bool HoraValida(const QString& h) {
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    const QString t = h.trimmed();
    return t.isEmpty() || t == QLatin1String(":") || re.match(t).hasMatch();
}

}  // namespace

// The position in this list is the number stored with the quote, from 0 to 6. Inserting or
// reordering entries would change the meaning of quotes already saved; a new status belongs at the
// end.
const QStringList& StatusOS() {
    static const QStringList s = {QStringLiteral("ABERTA"),
                                  QStringLiteral("AGUARDANDO AVALIAÇÃO TÉCNICA"),
                                  QStringLiteral("AGUARDANDO AUTORIZAÇÃO CLIENTE"),
                                  QStringLiteral("EM ANDAMENTO"),
                                  QStringLiteral("AGUARDANDO PEÇA"),
                                  QStringLiteral("SERVIÇO NÃO AUTORIZADO"),
                                  QStringLiteral("FINALIZADA")};
    return s;
}

// Lists the services of a quote in item order; quote 0, not yet saved, has none.
QVector<TServicoGrade> LeServicosOrcamento(int codOrc, QSqlDatabase db) {
    QVector<TServicoGrade> r;
    if (codOrc == 0) return r;
    // Left joins keep a service on the list when its registry row or an applicator is missing.
    // With a code of zero or less the description comes from the line itself, otherwise from the
    // registry.
    TLeituraSQL l(QStringLiteral("Select S.Item, Coalesce(S.CodServico, 0), "
                                 "Case When Coalesce(S.CodServico, 0) <= 0 Then S.DescServ Else D.DescDescPro End, "
                                 "A1.NomeAplic, A2.NomeAplic, A3.NomeAplic, Coalesce(S.PrecoInf, 0), Coalesce(S.Valor, 0), "
                                 "Coalesce(S.Qtd, 0), Coalesce(S.Desconto, 0), S.VencData, S.VencKm "
                                 "From OrcamentosServicos S "
                                 "Left Join Servicos SV On SV.CodServico = S.CodServico "
                                 "Left Join DescProd D On D.CodDescPro = SV.CodDesc "
                                 "Left Join Aplicadores A1 On A1.CodAplic = S.CodAplic "
                                 "Left Join Aplicadores A2 On A2.CodAplic = S.CodAplic2 "
                                 "Left Join Aplicadores A3 On A3.CodAplic = S.CodAplic3 "
                                 "Where S.CodOrc = ? Order By S.Item"),
                  {codOrc}, db);
    while (l.Proxima()) {
        TServicoGrade s;
        s.Item = l.Inteiro(0);
        s.CodServico = l.Inteiro(1);
        s.DesServico = l.Texto(2);
        s.Aplicadores = NomesAplicadores(l.Texto(3), l.Texto(4), l.Texto(5));
        s.PrecoInf = l.Real(6);
        s.Valor = l.Real(7);
        s.Qtd = l.Real(8);
        s.Desconto = l.Real(9);
        s.VencData = l.Data(10);
        s.VencKm = IntOpc(l, 11);
        r << s;
    }
    return r;
}

QVector<TVeiculoOS> PesquisaVeiculos(TCampoVeiculo campo, const QString& inicio, QSqlDatabase db) {
    // The column name is joined into the SQL, which is possible because it comes from this fixed
    // choice; the typed text goes in as a parameter. A field other than plate or Renavam searches
    // by chassis.
    const QString coluna = campo == TCampoVeiculo::Placa     ? QStringLiteral("V.Placa")
                           : campo == TCampoVeiculo::Renavam ? QStringLiteral("V.Renavam")
                                                             : QStringLiteral("V.Chassi");
    QVector<TVeiculoOS> r;
    TLeituraSQL l(QLatin1String(kSelectVeiculo) + QStringLiteral("Where ") + coluna + QStringLiteral(" Starting With ? Order By ") +
                      coluna,
                  {inicio.trimmed().toUpper()}, db);
    while (l.Proxima()) r << LeVeiculo(l);
    return r;
}

std::optional<TVeiculoOS> LocalizaVeiculo(int codVeiculo, QSqlDatabase db) {
    TLeituraSQL l(QLatin1String(kSelectVeiculo) + QStringLiteral("Where V.CodVeiculo = ?"), {codVeiculo}, db);
    if (!l.Proxima()) return std::nullopt;
    return LeVeiculo(l);
}

// Without the current km or a due date nothing is marked. A missing due km counts as 0. For
// example, at km 50000 a service due at 45000 with a date of next month is marked; one due at
// 60000 is not.
bool MarcaVencimento(std::optional<int> km, std::optional<int> vencKm, const QDate& vencData, const QDate& hoje) {
    if (!km || !vencData.isValid()) return false;
    return vencKm.value_or(0) < *km && hoje < vencData;
}

// Recomputes the marks on rows already loaded, so a newly typed km needs no further query.
void RemarcaHistorico(QVector<THistoricoVeiculo>& h, std::optional<int> km, const QDate& hoje) {
    for (THistoricoVeiculo& x : h) x.Vence = MarcaVencimento(km, x.VencKm, x.VencData, hoje);
}

// Services done on the vehicle in earlier orders, by due date and, within a date, the highest km
// first. The marks are set afterwards by RemarcaHistorico, so loading and re-marking follow the
// same rule.
QVector<THistoricoVeiculo> HistoricoVeiculo(int codVeiculo, std::optional<int> km, const QDate& hoje, QSqlDatabase db) {
    QVector<THistoricoVeiculo> r;
    // Inner joins: a service whose registry row, description or quote is gone has nothing to show.
    TLeituraSQL l(QStringLiteral("Select PS.VencData, PS.VencKm, D.DescDescPro, P.Data, P.CodPed, O.CodOrc "
                                 "From PedidosServicos PS "
                                 "Join Servicos S On S.CodServico = PS.CodServico "
                                 "Join Pedidos P On P.CodPed = PS.CodPed "
                                 "Join DescProd D On D.CodDescPro = S.CodDesc "
                                 "Join Orcamentos O On O.CodOrc = P.CodOrc "
                                 "Where P.CodVeiculo = ? Order By PS.VencData, PS.VencKm Desc"),
                  {codVeiculo}, db);
    while (l.Proxima()) {
        THistoricoVeiculo h;
        h.VencData = l.Data(0);
        h.VencKm = IntOpc(l, 1);
        h.Servico = l.Texto(2);
        h.DataPedido = l.Data(3);
        h.CodPed = l.Inteiro(4);
        h.CodOrc = l.Inteiro(5);
        r << h;
    }
    RemarcaHistorico(r, km, hoje);
    return r;
}

// The status worth storing, or -1 for none: it requires a service order, a chosen vehicle and an
// index inside the list. With seven entries, 6 is kept and 7 becomes -1.
int StatusGravado(const TTerminalVendas& t) {
    if (t.TipoOrcamento != QLatin1Char('S') || !t.OS.CodVeiculo) return -1;
    return t.OS.StatusOS >= 0 && t.OS.StatusOS < StatusOS().size() ? t.OS.StatusOS : -1;
}

// Returns nine values in a fixed order, which callers bind by index; adding or moving one means
// adjusting their SQL.
QVariantList ValoresOS(const TTerminalVendas& t) {
    // Another kind of quote gets the same nine positions as typed nulls, so a statement written
    // for service orders still has all its parameters.
    if (t.TipoOrcamento != QLatin1Char('S'))
        return {NuloInt({}), NuloInt({}), NuloInt({}), NuloInt({}), NuloTexto({}), NuloData({}), NuloTexto({}), NuloTexto({}),
                NuloTexto({})};
    const TDadosOS& o = t.OS;
    // An unfilled time mask ":" is stored as null, and the defect is cut to the accepted length.
    return {NuloInt(o.CodVeiculo), NuloInt(o.Km),           NuloInt(o.Prisma),     o.NivelComb,
            NuloTexto(o.HoraEntrada == QLatin1String(":") ? QString() : o.HoraEntrada),
            NuloData(o.DataSaida),  NuloTexto(o.HoraSaida == QLatin1String(":") ? QString() : o.HoraSaida),
            NuloTexto(o.ObsOS),     NuloTexto(o.Defeito.left(kTamanhoDefeito))};
}

// Checks in field order and returns the first failure, with the message and the name of the field
// concerned; nullopt means that all passed. Empty texts are accepted, as these details are
// optional.
std::optional<TFalhaRecepcao> ValidaRecepcao(const QString& km, const QString& prisma, int nivelComb, const QString& defeito,
                                             const QString& horaEntrada, const QString& horaSaida, const QString& dataSaida) {
    bool ok = true;
    // The comma makes toInt fill `ok` before it is tested. "abc" fails on `ok`, "-5" on the sign.
    if (!km.trimmed().isEmpty() && (km.trimmed().toInt(&ok), !ok || km.trimmed().toInt() < 0))
        return TFalhaRecepcao{QStringLiteral("Km inválido!"), QStringLiteral("Km")};
    if (!prisma.trimmed().isEmpty() && (prisma.trimmed().toInt(&ok), !ok))
        return TFalhaRecepcao{QStringLiteral("Prisma inválido!"), QStringLiteral("Prisma")};
    if (nivelComb < 0 || nivelComb > 8)
        return TFalhaRecepcao{QStringLiteral("Nível de combustível deve estar entre 0 e 8!"), QStringLiteral("NivelComb")};
    if (defeito.size() > kTamanhoDefeito)
        return TFalhaRecepcao{QStringLiteral("Defeito relatado deve ter no máximo 300 caracteres!"), QStringLiteral("Defeito")};
    if (!HoraValida(horaEntrada)) return TFalhaRecepcao{QStringLiteral("Hora de entrada inválida!"), QStringLiteral("Entrada")};
    if (!HoraValida(horaSaida)) return TFalhaRecepcao{QStringLiteral("Hora de saída inválida!"), QStringLiteral("Saida")};
    const QString d = dataSaida.trimmed();
    // "/  /" is what remains of an unfilled date mask after trimming and counts as empty. A date
    // must exist in the calendar: "31/02/2024" is refused.
    if (!d.isEmpty() && d != QLatin1String("/  /") && !QDate::fromString(d, QStringLiteral("dd/MM/yyyy")).isValid())
        return TFalhaRecepcao{QStringLiteral("Data de saída inválida!"), QStringLiteral("DataSaida")};
    return std::nullopt;
}

// Builds a fresh record and assigns it at the end, so a failing query leaves the terminal's data
// as it was. The services are carried over because they are not read here; with no quote open, the
// rest returns to its defaults.
void LeDadosOS(TTerminalVendas& t) {
    TDadosOS o;
    o.Servicos = t.OS.Servicos;
    if (t.OrcamentoAtual != 0) {
        TLeituraSQL l(QStringLiteral("Select CodVeiculo, Km, Prisma, NivelComb, HoraEntrada, DataSaida, HoraSaida, ObsOS, "
                                     "DefeitoVeic, StatusOS From Orcamentos Where CodOrc = ?"),
                      {t.OrcamentoAtual}, t.Banco());
        if (l.Proxima()) {
            o.CodVeiculo = IntOpc(l, 0);
            o.Km = IntOpc(l, 1);
            o.Prisma = IntOpc(l, 2);
            // A null level is shown as 4, the middle of the accepted range of 0 to 8.
            o.NivelComb = l.Nulo(3) ? 4 : l.Inteiro(3);
            o.HoraEntrada = l.Texto(4);
            o.DataSaida = l.Data(5);
            o.HoraSaida = l.Texto(6);
            o.ObsOS = l.Texto(7);
            o.Defeito = l.Texto(8);
            o.StatusOS = l.Nulo(9) ? -1 : l.Inteiro(9);
        }
    }
    if (o.CodVeiculo) {
        if (const std::optional<TVeiculoOS> v = LocalizaVeiculo(*o.CodVeiculo, t.Banco())) {
            o.Placa = v->Placa;
            o.Renavam = v->Renavam;
            o.Chassi = v->Chassi;
            o.Motor = v->Motor;
            o.Modelo = v->Modelo;
            o.AnoFabr = v->AnoFabr;
            o.AnoModelo = v->AnoModelo;
            o.Historico = HistoricoVeiculo(*o.CodVeiculo, o.Km, QDate::currentDate(), t.Banco());
        } else {
            // The quote names a vehicle that cannot be loaded. Code and status are dropped
            // together, since a status is valid only with a vehicle; km, times and notes stay.
            o.CodVeiculo.reset();
            o.StatusOS = -1;
        }
    }
    t.OS = o;
}

// Puts a chosen vehicle on the service order in memory; nothing is written here. The entry time
// becomes `horaAgora` and the status starts again as open, replacing what was there.
void AplicaVeiculo(TTerminalVendas& t, const TVeiculoOS& v, const QString& horaAgora) {
    // Checked before the first assignment, so a refusal leaves the order unchanged. A vehicle
    // without an owner, or a terminal with no client yet, is accepted.
    if (v.CodCli && t.CodCli != 0 && *v.CodCli != t.CodCli) throw EOrvalis(kMsgVeiculoOutroCliente);
    TDadosOS& o = t.OS;
    o.CodVeiculo = v.CodVeiculo;
    o.Placa = v.Placa;
    o.Renavam = v.Renavam;
    o.Chassi = v.Chassi;
    o.Motor = v.Motor;
    o.Modelo = v.Modelo;
    o.AnoFabr = v.AnoFabr;
    o.AnoModelo = v.AnoModelo;
    o.HoraEntrada = horaAgora;
    o.Historico = HistoricoVeiculo(v.CodVeiculo, o.Km, QDate::currentDate(), t.Banco());
    o.StatusOS = kStatusAberta;
    o.DadosVeiculoAlterados = true;
    t.CabecalhoAlterado = true;
}

// Takes the vehicle off the order, with its entry time, status and history. Km, fuel level, exit
// details and notes remain as typed.
void LimpaVeiculo(TTerminalVendas& t) {
    TDadosOS& o = t.OS;
    o.CodVeiculo.reset();
    o.Placa.clear();
    o.Renavam.clear();
    o.Chassi.clear();
    o.Motor.clear();
    o.Modelo.clear();
    o.AnoFabr.reset();
    o.AnoModelo.reset();
    o.HoraEntrada.clear();
    o.StatusOS = -1;
    o.Historico.clear();
    o.DadosVeiculoAlterados = true;
    t.CabecalhoAlterado = true;
}

// Stores the reception data of a service order. The altered mark is cleared only at the end, so if
// the write throws it stays set and the data still counts as pending.
void GravaDadosVeiculo(TTerminalVendas& t) {
    // Nothing may be saved from here in these cases, so the mark is dropped and the call does not
    // come back for the same change.
    if (t.SomenteLeitura || t.TipoOrcamento != QLatin1Char('S')) {
        t.OS.DadosVeiculoAlterados = false;
        return;
    }
    // The update below needs a quote number, so an unsaved quote gets its header first; if none
    // results, the next step is skipped.
    if (t.OrcamentoAtual == 0 && t.CabecalhoAlterado) t.GravaCabecalho();
    if (t.OrcamentoAtual != 0 && t.OS.CodVeiculo) {
        const QVariantList os = ValoresOS(t);
        TTransacao tr(t.Banco());
        // The conditions do the checking and the writing in one statement: same seller, same
        // client, still open, still held by this terminal. If one no longer holds, no row matches
        // and the exception abandons the transaction.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Orcamentos Set CodVeiculo = ?, Km = ?, Prisma = ?, NivelComb = ?, "
                                                "HoraEntrada = ?, DataSaida = ?, HoraSaida = ?, ObsOS = ? "
                                                "Where CodOrc = ? And CodVen = ? And CodCli = ? And CodPed Is Null "
                                                "And TerminalOrc = ?"),
                                 {os[0], os[1], os[2], os[3], os[4], os[5], os[6], os[7], t.OrcamentoAtual, t.Vendedor.Codigo,
                                  t.CodCli, t.Terminal},
                                 t.Banco());
        if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Dados do veículo não gravados: o orçamento foi alterado em outro terminal!"));
        tr.Confirma();
    }
    t.OS.DadosVeiculoAlterados = false;
}

// Deletes one service of the quote by its item number. Without a saved quote there is nothing to
// delete.
void ExcluiServicoOrcamento(TTerminalVendas& t, int item) {
    if (t.SomenteLeitura) throw EOrvalis(kMsgSomenteLeitura);
    if (t.OrcamentoAtual == 0) return;
    {
        TTransacao tr(t.Banco());
        t.ConfirmaPosse();   // still open and held here, or who holds it now
        QSqlQuery d = ExecutaSQL(QStringLiteral("Delete From OrcamentosServicos Where CodOrc = ? And Item = ?"),
                                 {t.OrcamentoAtual, item}, t.Banco());
        // No row matched, so the item had already been removed; the user is told instead of seeing
        // a deletion that did not happen.
        if (d.numRowsAffected() != 1) throw EOrvalis(kMsgItemServicoExcluido);
        tr.Confirma();
    }
    // Runs outside the block above, after the transaction has ended, so the reload reads committed
    // data.
    t.RecarregaLinhas();
}

}  // namespace orv::vendas
