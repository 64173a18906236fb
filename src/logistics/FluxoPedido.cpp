/*
 * Moves sales orders through the picking phases by adding rows to PedidosFluxo and copying the
 * phase and number of the newest row into Pedidos. The picking steps share one path:
 * PassoSeparacao takes the order row only if it still has the phase and history row the user saw,
 * the step's own work runs under that lock, and Escreve records the result. When the order has
 * moved, the step is refused with EFaseAlterada and the order row is realigned with its history.
 * Configuration letters and the delivery type decide which phase follows. The rest marks items,
 * matches barcode reads in memory, loads the lists of orders and items in picking, and maintains
 * the reasons for cancelling a picking.
 */
#include "logistics/FluxoPedido.h"

#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "partners/RegistroParceiro.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace orv::logistica {

namespace {
// These codes are stored in the database and also appear as literals inside the SQL below, for
// instance in the phase lists of PedidosEmSeparacao and ItensEmSeparacao, so a change here must be
// made there too.
const QString AS = QStringLiteral("AS"), ES = QStringLiteral("ES"), SP = QStringLiteral("SP"), SC = QStringLiteral("SC"),
              SF = QStringLiteral("SF"), EC = QStringLiteral("EC"), AR = QStringLiteral("AR"), FN = QStringLiteral("FN"),
              SI = QStringLiteral("SI"), SN = QStringLiteral("SN");

// Reduces a stored flag to one upper-case letter, so " sim" gives "S"; null or blank gives the
// default passed in.
QString Letra(const QVariant& v, const char* padrao) {
    const QString t = v.toString().trimmed().toUpper();
    return t.isEmpty() ? QString::fromLatin1(padrao) : t.left(1);
}

// Marker thrown inside the transaction when the conditional update found no row; the warning is
// chosen after the rollback, from the history as it stands then.
struct TNaoTravou {};

// A picking step: the order row taken as shown, then `escreve`, all in one transaction retried on
// a conflict. A moved order gets its warning and is resynchronised.
TLinhasFluxo PassoSeparacao(TTransicao t, const TFaseVista& v, QSqlDatabase db, const std::function<TLinhasFluxo()>& escreve) {
    // Filled inside the transaction but declared outside it, and emptied at each attempt, so the
    // caller gets only the rows of the attempt that went through.
    TLinhasFluxo linhas;
    try {
        RepeteEmConflito(db, [&] {
            linhas.clear();
            if (!detalhe::TravaPedido(v.CodPed, v.Fase, v.CodFluxo, db)) throw TNaoTravou{};
            linhas = escreve();
        });
    } catch (const TNaoTravou&) {
        // Read before the resynchronisation, which leaves cancelled orders alone; the cancellation
        // message takes precedence over the one chosen by phase.
        const QVariant cancelado = ValorSQL(QStringLiteral("Select Cancelado From Pedidos Where CodPed = ?"), {v.CodPed}, db);
        SincronizaFasePedido(v.CodPed, db);
        if (cancelado.toString() == QLatin1String("S")) throw EFaseAlterada(kMsgPedidoCancelado);
        const auto ultima = UltimaLinhaFluxo(v.CodPed, db);
        // The warning depends on the phase the order has really reached, not on the one shown to
        // the user. A phase that AvisoBloqueio does not list for this step, or an order without
        // history, gets the general status message.
        const QString aviso = ultima ? AvisoBloqueio(t, ultima->Fase) : QString();
        throw EFaseAlterada(aviso.isEmpty() ? kMsgErroStatusSep : aviso);
    }
    return linhas;
}

// Inserts the history rows in the order given and points the order at the last one, so the list
// must hold at least one phase. The same codMot goes on every row. It relies on the caller's
// transaction and row lock.
TLinhasFluxo Escreve(int codPed, const QList<std::pair<QString, QString>>& fases, const QString& usuario, QSqlDatabase db,
                     int codMot = 0, const QString& faseDoPedido = QString()) {
    TLinhasFluxo linhas;
    for (const auto& [fase, texto] : fases) linhas << detalhe::InsereLinha(codPed, fase, usuario, texto, codMot, db);
    TLinhaFluxo ultima = linhas.last();
    // Changes only a copy: the order receives the other phase while the history row and the
    // returned list keep their own. A partial restart uses this to leave an SN row and an order in
    // AS.
    if (!faseDoPedido.isEmpty()) ultima.Fase = faseDoPedido;
    detalhe::FaseDoPedido(ultima, db);
    return linhas;
}

// Read from the table inside the step's transaction rather than taken from the screen, so the next
// phase follows the delivery type as stored at that moment.
QString TipoEntregaGravado(int codPed, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select TipoEntrega From Pedidos Where CodPed = ?"), {codPed}, db).toString().trimmed();
}
}  // namespace

// Without a Config row the struct's own defaults are returned. With one, blank columns count as
// "N", except SenhaSep, where blank counts as "S".
TConfigFluxo LeConfigFluxo(QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select TemEntrSep, SenhaSep, CodBarraSep, ConfereSep, ClienteRetEntr From Config"), {}, db);
    TConfigFluxo c;
    if (!q.next()) return c;
    c.TemEntrSep = Letra(q.value(0), "N");
    c.SenhaSep = Letra(q.value(1), "S");
    c.CodBarraSep = Letra(q.value(2), "N");
    c.ConfereSep = Letra(q.value(3), "N");
    c.ClienteRetEntr = Letra(q.value(4), "N");
    return c;
}

// The checking phase comes first when it is switched on; otherwise the order goes straight to
// where a check would have sent it. With ConfereSep "S" the result is EC whatever the delivery
// type.
QString FaseAposSeparacao(const TConfigFluxo& c, const QString& tipoEntrega) {
    if (c.ConfereSep == QLatin1String("S")) return EC;
    return FaseAposConferencia(c, tipoEntrega);
}

// Unlike the full picking, the choice here does not depend on the delivery type: without checking,
// delivery switched on gives AR and switched off gives FN.
QString FaseAposParcial(const TConfigFluxo& c) {
    if (c.ConfereSep == QLatin1String("S")) return EC;
    return c.TemEntrega() ? AR : FN;
}

// Example with delivery switched on: type "E" gives AR; any other type gives AR only when
// ClienteRetEntr is "S", and FN otherwise. With delivery off it is FN in every case.
QString FaseAposConferencia(const TConfigFluxo& c, const QString& tipoEntrega) {
    if (!c.TemEntrega()) return FN;
    if (tipoEntrega == QLatin1String("E")) return AR;
    return c.ClienteRetEntr == QLatin1String("S") ? AR : FN;
}

// Maps the attempted step and the order's current phase to a warning. An empty string means no
// specific text applies, not that the step is allowed; PassoSeparacao then falls back on its
// general message.
QString AvisoBloqueio(TTransicao t, const QString& f) {
    const auto em = [&](std::initializer_list<const char*> fases) {
        for (const char* x : fases)
            if (f == QLatin1String(x)) return true;
        return false;
    };
    switch (t) {
    case TTransicao::P1:
        return em({"ES", "EC", "SP", "SF", "AR", "IR", "EE"}) ? kMsgJaEmSeparacao : QString();
    case TTransicao::P2:
    case TTransicao::P6:
        return em({"SF", "AR", "IR", "EE"}) ? kMsgSepFinalizada : QString();
    case TTransicao::P3:
        // SP is in this list but not in the one for P2 and P6: for P3, an order already in SP has
        // had its picking closed by someone else.
        return em({"EC", "SF", "SP", "AR", "IR", "EE"}) ? kMsgSepFinalizada : QString();
    case TTransicao::P4:
        // Tested before the list because an order in EC gets its own message here, while P3 treats
        // EC as a finished picking.
        if (f == EC) return kMsgJaEmConferencia;
        return em({"SF", "AR", "IR", "EE"}) ? kMsgSepFinalizada : QString();
    case TTransicao::P5:
    case TTransicao::P7:
        return em({"AR", "IR", "EE"}) ? kMsgSepFinalizada : QString();
    }
    return QString();
}

// Rows written by one step can carry the same date and time, as SF and its following phase do, so
// CodFluxo breaks the tie and the later row wins. A null reason is returned as 0; an order without
// history gives nullopt.
std::optional<TLinhaFluxo> UltimaLinhaFluxo(int codPed, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 CodFluxo, Fase, Usuario, Finalizacao, Coalesce(CodMot, 0) From PedidosFluxo "
                                            "Where CodPed = ? Order By Data Desc, Hora Desc, CodFluxo Desc"),
                             {codPed}, db);
    if (!q.next()) return std::nullopt;
    return TLinhaFluxo{q.value(0).toInt(), codPed, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toInt()};
}

// Rebuilds the order's phase and history number from its row with the highest CodFluxo. An SN row
// becomes AS on the order, matching what ReiniciaSeparacaoParcial writes. The Exists condition
// keeps an order without history from having both columns set to null, and cancelled orders are
// not touched.
void SincronizaFasePedido(int codPed, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Update Pedidos p Set "
                              "CodFluxo = (Select Max(f.CodFluxo) From PedidosFluxo f Where f.CodPed = p.CodPed), "
                              "Fase = (Select Case f.Fase When 'SN' Then 'AS' Else f.Fase End From PedidosFluxo f "
                              "Where f.CodFluxo = (Select Max(g.CodFluxo) From PedidosFluxo g Where g.CodPed = p.CodPed)) "
                              "Where p.CodPed = ? And Cancelado Is Distinct From 'S' "
                              "And Exists (Select 1 From PedidosFluxo f Where f.CodPed = p.CodPed)"),
               {codPed}, db);
}

namespace detalhe {
// The returned row holds the values as stored, with the user cut to 10 characters and the text to
// 50, so callers can show it without reading it back. An empty text and a reason of 0 are saved as
// null. Date and time come from the database server, which keeps workstation clocks out of the
// ordering.
TLinhaFluxo InsereLinha(int codPed, const QString& fase, const QString& usuario, const QString& finalizacao, int codMot,
                        QSqlDatabase db) {
    TLinhaFluxo l{ProximoCodigo(QStringLiteral("PedidosFluxo"), QStringLiteral("CodFluxo"), QString(), db), codPed, fase,
                  usuario.trimmed().left(10), finalizacao.left(50), codMot};
    ExecutaSQL(QStringLiteral("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase, Finalizacao, CodMot) "
                              "Values (?, ?, ?, Current_Date, Current_Time, ?, ?, ?)"),
               {l.CodFluxo, codPed, l.Usuario, fase, l.Finalizacao.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.Finalizacao),
                codMot ? QVariant(codMot) : QVariant(QMetaType(QMetaType::Int))},
               db);
    return l;
}

// Setting CodPed to itself changes no data but makes the database lock the row until the
// transaction ends, so it must run inside one. The result is false when the order is missing,
// cancelled, or no longer in the given phase or history row.
bool TravaPedido(int codPed, const QString& fase, int codFluxo, QSqlDatabase db) {
    QString sql = QStringLiteral("Update Pedidos Set CodPed = CodPed Where CodPed = ? And Fase = ? And Cancelado Is Distinct From 'S'");
    QVariantList valores{codPed, fase};
    // A codFluxo of 0 leaves out the history check, and the phase alone decides.
    if (codFluxo) {
        sql += QStringLiteral(" And CodFluxo = ?");
        valores << codFluxo;
    }
    return ExecutaSQL(sql, valores, db).numRowsAffected() == 1;
}

void FaseDoPedido(const TLinhaFluxo& l, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Pedidos Set Fase = ?, CodFluxo = ? Where CodPed = ?"), {l.Fase, l.CodFluxo, l.CodPed}, db);
    // Throwing here undoes the history rows inserted before it in the same transaction, so no
    // history is kept for an order that could not follow it.
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgErroStatusSep);
}
}  // namespace detalhe

// Adds a single ES row; the lock taken first means that of two users starting the same order from
// the same view, only one succeeds.
TLinhasFluxo IniciaSeparacao(const TFaseVista& v, const QString& usuario, QSqlDatabase db) {
    return PassoSeparacao(TTransicao::P1, v, db, [&] { return Escreve(v.CodPed, {{ES, QString()}}, usuario, db); });
}

TLinhasFluxo CancelaSeparacao(const TFaseVista& v, int codMot, const QString& usuario, QSqlDatabase db) {
    // Checked before the transaction to give a clear message. A code of 0 must be refused here
    // because InsereLinha would store it as null, leaving a cancellation without a reason.
    if (codMot <= 0 || !ValorSQL(QStringLiteral("Select 1 From MotNaoSep Where CodMot = ?"), {codMot}, db).isValid())
        throw EOrvalis(QStringLiteral("Motivo não encontrado!"));
    try {
        return PassoSeparacao(TTransicao::P2, v, db, [&] { return Escreve(v.CodPed, {{SC, QString()}}, usuario, db, codMot); });
    } catch (const EBancoDados& e) {
        // The reason deleted meanwhile at another workstation.
        if (e.ChaveEstrangeira()) throw EOrvalis(QStringLiteral("Motivo não encontrado!"));
        // Other database errors keep their type and details for the caller.
        throw;
    }
}

// Ticks the given products and compares the number of rows updated with the order's item count.
// With 5 items and 3 ticked the order goes to SP; with all 5 it goes to the phase from
// FaseAposSeparacao. An empty list is refused before anything is locked.
TLinhasFluxo FinalizaSeparacao(const TFaseVista& v, const QList<int>& produtosMarcados, const QString& usuario,
                               const TConfigFluxo& c, QSqlDatabase db) {
    if (produtosMarcados.isEmpty()) throw EOrvalis(kMsgMarqueItens);
    return PassoSeparacao(TTransicao::P3, v, db, [&] {
        int marcados = 0;
        for (int codPro : produtosMarcados)
            marcados += ExecutaSQL(QStringLiteral("Update PedidosItens Set Separado = 'S' Where CodPed = ? And CodPro = ?"),
                                   {v.CodPed, codPro}, db)
                            .numRowsAffected();
        const int itens = ValorSQL(QStringLiteral("Select Count(*) From PedidosItens Where CodPed = ?"), {v.CodPed}, db).toInt();
        // Both counts are taken under the order's lock, so the ticks and the phase they lead to
        // are committed together or not at all.
        const QString fase = marcados < itens ? SP : FaseAposSeparacao(c, TipoEntregaGravado(v.CodPed, db));
        return Escreve(v.CodPed, {{fase, QString()}}, usuario, db);
    });
}

// Closes a picking left in SP. Any non-null mark settles an item, so those marked "A" count as
// well as those marked "S". Two rows are written, SF and then the next phase, and the order ends
// in the second.
TLinhasFluxo FinalizaSeparacaoParcial(const TFaseVista& v, const QString& usuario, const TConfigFluxo& c, QSqlDatabase db) {
    return PassoSeparacao(TTransicao::P4, v, db, [&] {
        // Counted under the order's row lock, which every item mark also takes.
        if (ValorSQL(QStringLiteral("Select Count(*) From PedidosItens Where CodPed = ? And Separado Is Null"), {v.CodPed}, db).toInt() > 0)
            throw EOrvalis(kMsgItensNaoSeparados);
        return Escreve(v.CodPed, {{SF, QString()}, {FaseAposParcial(c), QString()}}, usuario, db);
    });
}

TLinhasFluxo ReiniciaSeparacaoParcial(const TFaseVista& v, const QString& usuario, QSqlDatabase db) {
    return PassoSeparacao(TTransicao::P5, v, db, [&] {
        // Clearing the marks and writing the SN row share one transaction, so the order does not
        // return to AS with old ticks still set.
        ExecutaSQL(QStringLiteral("Update PedidosItens Set Separado = Null Where CodPed = ?"), {v.CodPed}, db);
        return Escreve(v.CodPed, {{SN, QString()}}, usuario, db, 0, AS);
    });
}

// The checker's name goes into both the user column and the text. The prefix takes 12 of the
// text's 50 characters, so up to 38 characters of the name are kept there, against 10 in the user
// column.
TLinhasFluxo ConfereSeparacao(const TFaseVista& v, const QString& conferente, const TConfigFluxo& c, QSqlDatabase db) {
    return PassoSeparacao(TTransicao::P6, v, db, [&] {
        const QString fase = FaseAposConferencia(c, TipoEntregaGravado(v.CodPed, db));
        return Escreve(v.CodPed, {{fase, QStringLiteral("Conferente: ") + conferente.trimmed()}}, conferente, db);
    });
}

// The SI row keeps the failed check in the history, and the AS row after it puts the order back at
// the start of picking; reversing them would leave the order in SI.
TLinhasFluxo SeparacaoIncorretaConferencia(const TFaseVista& v, const QString& usuario, QSqlDatabase db) {
    return PassoSeparacao(TTransicao::P7, v, db, [&] {
        return Escreve(v.CodPed, {{SI, QStringLiteral("SEPARAÇÃO INCORRETA")}, {AS, QString()}}, usuario, db);
    });
}

// Sets one item's mark: "A" with a supplier or a note, another letter without them, or empty to
// remove the mark. Typed values are checked before the transaction opens. No history row is added,
// so CodFluxo stays the same and several items can be marked in turn from one view of the order.
void MarcaItemSeparacao(const TFaseVista& v, int codPro, const QString& separado, const QString& codFornecedor, const QString& obs,
                        QSqlDatabase db) {
    // Starts as a null integer, so a mark other than "A", or an "A" with only a note, clears any
    // supplier saved earlier on the item.
    QVariant fornecedor(QMetaType(QMetaType::Int));
    QVariant nota = TextoOuNulo(obs);
    if (separado == QLatin1String("A")) {
        if (!codFornecedor.trimmed().isEmpty()) {
            const auto c = CodigoDigitado(codFornecedor);
            if (!c || !ValorSQL(QStringLiteral("Select 1 From Fornecedores Where CodFor = ?"), {*c}, db).isValid())
                throw EOrvalis(QStringLiteral("Fornecedor não encontrado!"));
            fornecedor = *c;
        }
        if (fornecedor.isNull() && nota.isNull()) throw EOrvalis(QStringLiteral("Informe fornecedor ou observação!"));
        if (obs.trimmed().size() > 200) throw EOrvalis(QStringLiteral("A observação deve ter no máximo 200 caracteres!"));
    } else {
        // A note typed for another kind of mark is dropped, since it belongs only to "A".
        nota = QVariant(QMetaType(QMetaType::QString));
    }
    const QVariant marca = separado.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(separado);
    bool moveu = false;
    RepeteEmConflito(db, [&] {
        // The phase demanded is SP itself, not the one in the view, so items can be marked only
        // during a partial picking. This takes the same order lock as FinalizaSeparacaoParcial, so
        // no mark can slip in between its count and its phase change. The flag is set anew at each
        // attempt.
        moveu = !detalhe::TravaPedido(v.CodPed, SP, v.CodFluxo, db);
        if (moveu) return;
        if (ExecutaSQL(QStringLiteral("Update PedidosItens Set Separado = ?, CodForApanha = ?, ObsApanha = ? Where CodPed = ? And CodPro = ?"),
                       {marca, fornecedor, nota, v.CodPed, codPro}, db)
                .numRowsAffected() != 1)
            throw EFaseAlterada(QStringLiteral("Item não encontrado no PV! Os dados serão atualizados."));
    });
    if (moveu) throw EFaseAlterada(QStringLiteral("PV alterado por outro usuário! Os dados serão atualizados."));
}

// Counts one unit per barcode read, in memory only; an empty result means the read was accepted.
// For a quantity of 3 the third read ticks the item and a fourth is refused as already picked. An
// empty code matches nothing, so items without a barcode are never hit by a blank read.
QString LeCodigoBarras(QList<TItemLeitura>& itens, const QString& codigo) {
    const QString c = codigo.trimmed();
    for (auto& i : itens) {
        if (c.isEmpty() || i.CodBarras.trimmed() != c) continue;
        if (i.Marcado || i.QtdSep >= i.Qtd) return kMsgProdutoJaSeparado;
        // One more unit would pass a fractional quantity: only a manual tick settles it.
        if (i.QtdSep + 1 > i.Qtd + 1e-9) return kMsgQtdFracionada;
        // The tolerance of 1e-9 in the tests around this step absorbs rounding in floating-point
        // quantities. With 2.5 ordered, two reads are accepted and the third is refused, because 3
        // would pass 2.5.
        i.QtdSep += 1;
        if (i.QtdSep >= i.Qtd - 1e-9) i.Marcado = true;
        return QString();
    }
    return kMsgProdutoNaoEncontradoPV;
}

namespace detalhe {
// Columns are read by position, so a query must select them in exactly this order, and must add
// the district as the eleventh column when comBairro is true.
QList<TPedidoFluxo> LePedidosFluxo(const QString& sql, QSqlDatabase db, bool comBairro) {
    QList<TPedidoFluxo> l;
    TLeituraSQL q(sql, QVariantList(), db);
    while (q.Proxima()) {
        TPedidoFluxo p;
        p.CodPed = q.Inteiro(0);
        p.CodFluxo = q.Inteiro(1);
        p.Fase = q.Texto(2);
        p.CodCli = q.Inteiro(3);
        p.Data = q.Data(4);
        p.Hora = q.Valor(5).toTime();
        p.Usuario = q.Texto(6);
        p.TotalPed = q.Real(7);
        p.TipoEntrega = q.Texto(8);
        p.NomeCli = q.Texto(9);
        if (comBairro) p.Bairro = q.Texto(10);
        l << p;
    }
    return l;
}
}  // namespace detalhe

// The join on the order's own CodFluxo brings just its current history row, not the whole history.
// The customer is a left join, so an order whose customer is not found still appears.
QList<TPedidoFluxo> PedidosEmSeparacao(QSqlDatabase db) {
    return detalhe::LePedidosFluxo(QStringLiteral("Select ") + detalhe::kColunasPedidoFluxo +
                                       QStringLiteral(" From Pedidos p Join PedidosFluxo f on f.CodFluxo = p.CodFluxo "
                                                      "Left Join Clientes c on c.CodCli = p.CodCli "
                                                      "Where p.Fase In ('AS', 'ES', 'EC', 'SP') And p.Cancelado Is Distinct From 'S' Order By p.CodPed"),
                                   db, false);
}

// Works in three passes: the items of the orders in picking, then the products and suppliers they
// name, then the texts copied onto each item. The result is sorted by order and then by product.
QList<TItemFluxo> ItensEmSeparacao(QSqlDatabase db) {
    // The items of the orders in the flow, found from those orders (the phase's index, then each
    // order's items by its key) rather than by walking every item ever sold; the names of their
    // few distinct products and suppliers are read once each, not once per item.
    QList<TItemFluxo> l;
    QHash<int, int> produtos, fornecedores;   // code -> first item that names it
    {
        TLeituraSQL q(QStringLiteral("Select i.CodPed, i.CodPro, i.Qtd, i.PreVenda, i.Desconto, i.Separado, i.ObsApanha, i.CodForApanha "
                                     "From Pedidos p Left Join PedidosItens i on i.CodPed = p.CodPed "
                                     "Where p.Fase In ('AS', 'ES', 'EC', 'SP') And p.Cancelado Is Distinct From 'S'"),
                      QVariantList(), db);
        while (q.Proxima()) {
            if (q.Nulo(0)) continue;   // an order without items
            TItemFluxo i;
            i.CodPed = q.Inteiro(0);
            i.CodPro = q.Inteiro(1);
            i.Qtd = q.Real(2);
            i.PreVenda = q.Real(3);
            i.Desconto = q.Real(4);
            i.Separado = q.Texto(5);
            i.ObsApanha = q.Texto(6);
            i.CodForApanha = q.Inteiro(7);
            // Only the keys are used: the hash serves as a set, so a product found in forty orders
            // is looked up once.
            produtos.insert(i.CodPro, 0);
            if (i.CodForApanha) fornecedores.insert(i.CodForApanha, 0);
            l << i;
        }
    }
    // Sorted here because the query asks for no order, so rows may arrive in any sequence.
    std::sort(l.begin(), l.end(), [](const TItemFluxo& a, const TItemFluxo& b) {
        return a.CodPed != b.CodPed ? a.CodPed < b.CodPed : a.CodPro < b.CodPro;
    });
    struct TProduto {
        QString CodProFabr, CodBarras, Descricao, Fabricante;
    };
    QHash<int, TProduto> dadosProduto;
    QHash<int, QString> nomesFornecedor;
    // By blocks of codes bound as parameters: a list of a shop's size stays within the statement's limits.
    const auto porBlocos = [&](const QList<int>& codigos, const QString& inicio, const std::function<void(const TLeituraSQL&)>& cada) {
        constexpr qsizetype kBloco = 500;
        // With 1200 codes this runs three queries, of 500, 500 and 200 parameters; with no codes
        // it runs none, which avoids an empty In list.
        for (qsizetype de = 0; de < codigos.size(); de += kBloco) {
            const QList<int> parte = codigos.mid(de, kBloco);
            QVariantList v;
            for (int c : parte) v << c;
            // The opening text must end with "In (": the question marks and the closing bracket
            // are added here, one mark per bound code.
            TLeituraSQL q(inicio + QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'), v, db);
            while (q.Proxima()) cada(q);
        }
    };
    // Left joins keep a product whose description or manufacturer is missing. The barcode is cut
    // to 14 characters, and that shortened form is what the items carry.
    porBlocos(produtos.keys(),
              QStringLiteral("Select pr.CodPro, pr.CodProFabr, pr.CodBarras, d.DescDescPro, fb.DesFabr From Produtos pr "
                             "Left Join DescProd d on d.CodDescPro = pr.CodDescPro Left Join Fabricantes fb on fb.CodFabr = pr.CodFabr "
                             "Where pr.CodPro In ("),
              [&](const TLeituraSQL& q) { dadosProduto.insert(q.Inteiro(0), {q.Texto(1), q.Texto(2).left(14), q.Texto(3), q.Texto(4)}); });
    porBlocos(fornecedores.keys(), QStringLiteral("Select CodFor, NomeFor From Fornecedores Where CodFor In ("),
              [&](const TLeituraSQL& q) { nomesFornecedor.insert(q.Inteiro(0), q.Texto(1)); });
    for (TItemFluxo& i : l) {
        const auto p = dadosProduto.constFind(i.CodPro);
        // An item whose product was not found stays in the list with these texts empty, so it is
        // still counted and shown.
        if (p != dadosProduto.constEnd()) {
            i.CodProFabr = p->CodProFabr;
            i.CodBarras = p->CodBarras;
            i.Descricao = p->Descricao;
            i.Fabricante = p->Fabricante;
        }
        if (i.CodForApanha) i.NomeForApanha = nomesFornecedor.value(i.CodForApanha);
    }
    return l;
}

// Stores the reason trimmed and in upper case and returns its new code. The limit of 40 is
// measured after trimming, so surrounding spaces do not count. The insert is passed as a function
// because the key is chosen by GravaComChaveNova and handed to it.
int IncluiMotivoNaoSep(const QString& texto, QSqlDatabase db) {
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) throw EOrvalis(QStringLiteral("Informe o motivo!"));
    if (t.size() > 40) throw EOrvalis(QStringLiteral("O motivo deve ter no máximo 40 caracteres!"));
    return GravaComChaveNova(QStringLiteral("MotNaoSep"), QStringLiteral("CodMot"), [&](int chave) {
        ExecutaSQL(QStringLiteral("Insert into MotNaoSep (CodMot, DesMot) Values (?, ?)"), {chave, t}, db);
    }, 0, db);
}

// Applies the same normalising and limits as the insert, so an edited reason keeps the same form.
// The code stays the same, and history rows that refer to it show the new text.
void AlteraMotivoNaoSep(int codMot, const QString& texto, QSqlDatabase db) {
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) throw EOrvalis(QStringLiteral("Informe o motivo!"));
    if (t.size() > 40) throw EOrvalis(QStringLiteral("O motivo deve ter no máximo 40 caracteres!"));
    ExecutaUmaLinha(QStringLiteral("Update MotNaoSep Set DesMot = ? Where CodMot = ?"), {t, codMot}, db);
}

void ExcluiMotivoNaoSep(int codMot, QSqlDatabase db) {
    try {
        ExecutaUmaLinha(QStringLiteral("Delete From MotNaoSep Where CodMot = ?"), {codMot}, db);
    } catch (const EBancoDados& e) {
        // The database error is turned into an EOrvalis with a readable message; one of the two
        // texts supplied explains that the reason is already used by cancelled pickings, whose
        // history rows hold its code.
        throw EOrvalis(MensagemFalhaGravacao(e, QStringLiteral("Motivo já utilizado em separações canceladas. Exclusão não permitida!"),
                                             QStringLiteral("Erro ao excluir o registro!\r\n")));
    }
}

}  // namespace orv::logistica
