/*
 * Asks the other stores for a product's stock and price and lists one row per answer.
 * MostraEstoqueRemoto builds the window, has it query, and runs it modally only when the query
 * returns true. Falhou separates a cancelled or failed query from one that found no registered
 * store.
 */
#include "catalog/windows/untEstoqueRemoto.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "ui_untEstoqueRemoto.h"

#include <QApplication>
#include <QHeaderView>

using namespace orv;

TfrmEstoqueRemoto::TfrmEstoqueRemoto(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEstoqueRemoto) {
    ui->setupUi(this);
    ui->dbgEstoques->setColumnCount(5);
    ui->dbgEstoques->setHorizontalHeaderLabels(
        {QStringLiteral("Local"), QStringLiteral("Codigo"), QStringLiteral("Estoque"), QStringLiteral("Valor"), QStringLiteral("Status")});
    ui->dbgEstoques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgEstoques->horizontalHeader()->setStretchLastSection(true);
    connect(ui->btnSair, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmEstoqueRemoto::~TfrmEstoqueRemoto() { delete ui; }

bool TfrmEstoqueRemoto::ConsultaEstoques(const QString& codProFabr, const QString& referenciaInterna) {
    QList<TEstoqueRemoto> linhas;
    bool algum = false;
    // Each store's wait shows itself with "Cancelar"; the window stays usable meanwhile.
    try {
        // Each store's own limit for being reached and answering (seconds).
        const int segundos = Instalacao::Valor(QStringLiteral("Lojas/TempoLimite"), QStringLiteral("3")).toInt();
        algum = orv::ConsultaEstoques(codProFabr, referenciaInterna, linhas, [](const QString& m) { MostraInformacao(m); },
                                      (segundos > 0 ? segundos : 3) * 1000);
    } catch (const EOperacaoCancelada&) {
        // A cancel by the user needs no message; Falhou alone keeps the caller from reporting that
        // no store is registered.
        Falhou = true;
        return false;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        Falhou = true;
        return false;
    }
    ui->dbgEstoques->setRowCount(linhas.size());
    for (int r = 0; r < linhas.size(); ++r) {
        const TEstoqueRemoto& l = linhas[r];
        // A row without values shows blank stock and price, so it cannot be mistaken for a store
        // with zero stock.
        const QStringList v{l.Local, l.Codigo, l.TemValores ? FormataFloat(QStringLiteral("######0.00"), l.Estoque) : QString(),
                            l.TemValores ? FormataFloat(QStringLiteral("######0.00"), l.PreVenda) : QString(), l.Status};
        for (int c = 0; c < v.size(); ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            if (c == 2 || c == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->dbgEstoques->setItem(r, c, it);
        }
    }
    ui->dbgEstoques->resizeColumnsToContents();
    return algum;
}

// False has two meanings here: with Falhou set the matter is already closed, and without it the
// user is told that no store is registered.
void MostraEstoqueRemoto(const QString& codProFabr, const QString& referenciaInterna, QWidget* parent) {
    TfrmEstoqueRemoto f(parent);
    if (!f.ConsultaEstoques(codProFabr, referenciaInterna)) {
        if (!f.Falhou) MostraInformacao(QStringLiteral("Nenhum servidor remoto cadastrado!"));
        return;
    }
    f.exec();
}
