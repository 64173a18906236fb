/*
 * Records warranty claims and phase changes of a sales order, each writer running inside
 * RepeteEmConflito. They all begin with an update that sets CodPed to itself: it alters no data
 * but locks the order row, and its affected-row count tells whether the order still qualifies.
 * Claims are then checked against the quantity sold. Phases are appended to PedidosFluxo and the
 * order is pointed at the newest row, which is how a window opened earlier is later recognised as
 * outdated.
 */
#include "sales/pedidos/GarantiaPV.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "sales/pedidos/AlteracaoPedido.h"

#include <QDate>
#include <QTime>

namespace orv::vendas {

// Counts by order and product, and gives 0 when there is no claim yet.
double QtdEmGarantia(int codPed, int codPro, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Coalesce(Sum(Qtd), 0) From Garantias Where CodPed = ? And CodPro = ?"), {codPed, codPro}, db)
        .toDouble();
}

int RegistraGarantia(const TGarantia& g, const QString& usuario, QSqlDatabase db) {
    // The columns' widths: a longer text is refused here, in words, before anything is written.
    if (g.Defeito.size() > 200) throw EOrvalis(QStringLiteral("O defeito deve ter no máximo 200 caracteres!"));
    if (g.Obs.trimmed().size() > 500) throw EOrvalis(QStringLiteral("A observação deve ter no máximo 500 caracteres!"));
    // Declared outside the block because a conflict can run the block again; the code returned is
    // that of the attempt that succeeded.
    int codigo = 0;
    RepeteEmConflito(db, [&] {
        // The order row first, as its other writers take it: a claim on an order cancelled
        // meanwhile is refused.
        QSqlQuery o = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPed = CodPed Where CodPed = ? And Cancelado Is Distinct From 'S'"),
                                 {g.CodPed}, db);
        // Is Distinct From also accepts a null Cancelado, which a plain <> would leave out.
        if (o.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("O pedido %1 foi cancelado em outro terminal!").arg(g.CodPed));
        o.finish();
        // The line's row lock serialises every claim of the line: the sum read after it is final.
        const QVariant vendida = ValorSQL(QStringLiteral("Select Qtd From PedidosItens Where CodPed = ? And CodPro = ? With Lock"),
                                          {g.CodPed, g.CodPro}, db);
        if (!vendida.isValid()) throw EOrvalis(QStringLiteral("Item do pedido não encontrado!"));
        const double ja = QtdEmGarantia(g.CodPed, g.CodPro, db);
        // Both sides are rounded to 4 places so binary residue cannot refuse an exact fit: 0.3
        // sold, 0.2 claimed and 0.1 now would otherwise compare 0.30000000000000004 with 0.3. A
        // claim that exactly reaches the sold quantity is accepted.
        if (Arredonda(g.Qtd + ja, 4) > Arredonda(vendida.toDouble(), 4)) throw EOrvalis(kMsgQtdAcimaMaxima);
        // Generator values are not rolled back, so a repeated or failed attempt leaves a gap in
        // the codes.
        codigo = ValorSQL(QStringLiteral("Select Gen_Id(Gen_Garantias, 1) From Rdb$Database"), {}, db).toInt();
        // The quantity is stored with the same 4 places it was checked with, and a blank note
        // becomes null.
        ExecutaSQL(QStringLiteral("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Obs, Status, Defeito, "
                                  "TipoConcessao) values (?, ?, ?, ?, Current_Date, ?, 0, ?, 0)"),
                   {codigo, g.CodPed, g.CodPro, Arredonda(g.Qtd, 4),
                    g.Obs.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(g.Obs), g.Defeito},
                   db);
        GravaAuditoria(usuario, QStringLiteral("GARANTIA"),
                       QStringLiteral("GARANTIA PRODUTO ") + g.CodProFabr + QStringLiteral(" DO PEDIDO ") + QString::number(g.CodPed) +
                           QStringLiteral("\rQTD. GARANTIA: ") + g.QtdDigitada,
                       db);
    });
    return codigo;
}

namespace {
// The server's clock dates the phases, as every other workstation's.
int InsereFase(int codPed, const QString& fase, const QString& usuario, QSqlDatabase db) {
    // The code is returned as well as stored, because FaseAtual needs it to link the order to this
    // row.
    const int cod = ProximoCodigo(QStringLiteral("PedidosFluxo"), QStringLiteral("CodFluxo"), QString(), db);
    ExecutaSQL(QStringLiteral("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
                              "values (?, ?, ?, Current_Date, Current_Time, ?)"),
               {cod, codPed, usuario, fase}, db);
    return cod;
}
// The order still as the window showed it: not cancelled, its newest phase the one seen.
void TravaFaseVista(int codPed, int codFluxoVisto, QSqlDatabase db) {
    // Coalesce lets an order without phases match 0. If the window saw row 41 and another
    // workstation has since added 42, no row matches and the mark is refused.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPed = CodPed Where CodPed = ? And Cancelado Is Distinct From 'S' "
                                            "And Coalesce(CodFluxo, 0) = ?"),
                             {codPed, codFluxoVisto}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoAlteradoOutro);
}
// Keeps the order's own copy of the phase, code and text, in step with the row just inserted.
void FaseAtual(int codPed, int codFluxo, const QString& fase, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Pedidos Set CodFluxo = ?, Fase = ? Where CodPed = ?"), {codFluxo, fase, codPed}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
}
}  // namespace

QString MarcaSeparacaoIncorreta(int codPed, const QString& temEntrSep, const QString& usuario, int codFluxoVisto, QSqlDatabase db) {
    // Any value other than "S" or "A", an empty one included, leads to AR.
    const QString nova = temEntrSep == QLatin1String("S") || temEntrSep == QLatin1String("A") ? QStringLiteral("AS") : QStringLiteral("AR");
    RepeteEmConflito(db, [&] {
        // Must come before the inserts: FaseAtual replaces the CodFluxo this check compares.
        TravaFaseVista(codPed, codFluxoVisto, db);
        // This row's code is dropped on purpose: SI stays as history, while the order points at
        // the row inserted next.
        InsereFase(codPed, QStringLiteral("SI"), usuario, db);
        FaseAtual(codPed, InsereFase(codPed, nova, usuario, db), nova, db);
    });
    return nova;
}

void MarcaPedidoIncorreto(int codPed, const QString& usuario, int codFluxoVisto, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TravaFaseVista(codPed, codFluxoVisto, db);
        // The insert is an argument, so the phase row exists before the order is pointed at it.
        FaseAtual(codPed, InsereFase(codPed, QStringLiteral("PI"), usuario, db), QStringLiteral("PI"), db);
    });
}

}  // namespace orv::vendas
