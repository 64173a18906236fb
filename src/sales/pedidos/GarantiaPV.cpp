#include "sales/pedidos/GarantiaPV.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QDate>
#include <QTime>

namespace orv::vendas {

double QtdEmGarantia(int codPed, int codPro, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Coalesce(Sum(Qtd), 0) From Garantias Where CodPed = ? And CodPro = ?"), {codPed, codPro}, db)
        .toDouble();
}

int RegistraGarantia(const TGarantia& g, const QString& usuario, QSqlDatabase db) {
    // The columns' widths: a longer text is refused here, in words, before anything is written.
    if (g.Defeito.size() > 200) throw EOrvalis(QStringLiteral("O defeito deve ter no máximo 200 caracteres!"));
    if (g.Obs.trimmed().size() > 500) throw EOrvalis(QStringLiteral("A observação deve ter no máximo 500 caracteres!"));
    int codigo = 0;
    RepeteEmConflito(db, [&] {
        // The line's row lock serialises every claim of the line: the sum read after it is final.
        const QVariant vendida = ValorSQL(QStringLiteral("Select Qtd From PedidosItens Where CodPed = ? And CodPro = ? With Lock"),
                                          {g.CodPed, g.CodPro}, db);
        if (!vendida.isValid()) throw EOrvalis(QStringLiteral("Item do pedido não encontrado!"));
        const double ja = QtdEmGarantia(g.CodPed, g.CodPro, db);
        if (Arredonda(g.Qtd + ja, 4) > Arredonda(vendida.toDouble(), 4)) throw EOrvalis(kMsgQtdAcimaMaxima);
        codigo = ValorSQL(QStringLiteral("Select Gen_Id(Gen_Garantias, 1) From Rdb$Database"), {}, db).toInt();
        ExecutaSQL(QStringLiteral("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Obs, Status, Defeito, "
                                  "TipoConcessao) values (?, ?, ?, ?, ?, ?, 0, ?, 0)"),
                   {codigo, g.CodPed, g.CodPro, Arredonda(g.Qtd, 4), QDate::currentDate(),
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
int InsereFase(int codPed, const QString& fase, const QString& usuario, QSqlDatabase db) {
    const int cod = ProximoCodigo(QStringLiteral("PedidosFluxo"), QStringLiteral("CodFluxo"), QString(), db);
    ExecutaSQL(QStringLiteral("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (?, ?, ?, ?, ?, ?)"),
               {cod, codPed, usuario, QDate::currentDate(), QTime::currentTime(), fase}, db);
    return cod;
}
void FaseAtual(int codPed, int codFluxo, const QString& fase, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Pedidos Set CodFluxo = ?, Fase = ? Where CodPed = ?"), {codFluxo, fase, codPed}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
}
}  // namespace

QString MarcaSeparacaoIncorreta(int codPed, const QString& temEntrSep, const QString& usuario, QSqlDatabase db) {
    const QString nova = temEntrSep == QLatin1String("S") || temEntrSep == QLatin1String("A") ? QStringLiteral("AS") : QStringLiteral("AR");
    TTransacao t(db);
    InsereFase(codPed, QStringLiteral("SI"), usuario, db);
    FaseAtual(codPed, InsereFase(codPed, nova, usuario, db), nova, db);
    t.Confirma();
    return nova;
}

void MarcaPedidoIncorreto(int codPed, const QString& usuario, QSqlDatabase db) {
    TTransacao t(db);
    FaseAtual(codPed, InsereFase(codPed, QStringLiteral("PI"), usuario, db), QStringLiteral("PI"), db);
    t.Confirma();
}

}  // namespace orv::vendas
