/*
 * Runs the modal dialogs where the cashier ticks receipt lines, picks one cheque from a list, or
 * enters the cheques that make up a received amount. The two list dialogs fill a read-only grid in
 * the order of the caller's vector and block in exec(), so a grid row number doubles as the vector
 * index. Cheque entry instead loops over TfrmChequeCaixa until the amount is covered or the
 * cashier stops. Results go back as return values, and for the receipt also as the ticks left in
 * the caller's vector.
 */
#include "finance/caixa/windows/DialogosCaixa.h"

#include "finance/caixa/Cheques.h"
#include "finance/caixa/windows/untChequeCaixa.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "shell/windows/FormDinamico.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

namespace orv::caixa {

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }



// Single selection of whole rows, with no cell editing, lets the callers treat currentRow() as the
// chosen record. The grid belongs to pai through Qt parenting, so callers must not delete it.
QTableWidget* Grade(QWidget* pai, const QString& nome, const QStringList& colunas) {
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(int(colunas.size()));
    g->setHorizontalHeaderLabels(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

}  // namespace

// Works directly on the caller's linhas: incoming ticks are overwritten, and changes made before a
// cancel stay there, so the ticks mean something only when this returns true.
bool EscolheRecibo(QWidget* pai, QVector<TLinhaRecibo>& linhas, const std::function<bool(const QVector<TLinhaRecibo>&)>& aceita) {
    // The dialog also has pai as parent; the unique_ptr destroys it on return instead of leaving
    // it alive until pai goes.
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Emissão de recibo"), 310, 500, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, pai));
    auto* pnl = new QFrame(d->pnlDinamico);
    pnl->setObjectName(QStringLiteral("pnlRecibo"));
    pnl->setGeometry(0, 0, 500, 235);
    auto* chk = new QCheckBox(QStringLiteral("Todos/nenhum"), pnl);
    chk->setObjectName(QStringLiteral("chkTodos"));
    chk->setGeometry(6, 4, 160, 20);
    auto* total = new QLabel(pnl);
    total->setObjectName(QStringLiteral("lblTotalRecibo"));
    total->setGeometry(250, 4, 240, 20);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The tick column has a blank title.
    QTableWidget* g = Grade(pnl, QStringLiteral("dbgRecibo"), {QStringLiteral(" "), QStringLiteral("Cliente"), QStringLiteral("Documento"),
                                                               QStringLiteral("VlrTotal")});
    g->setGeometry(6, 28, 488, 202);
    for (const auto& [c, w] : {std::pair{0, 24}, {1, 220}, {2, 120}, {3, 100}}) g->setColumnWidth(c, w);
    g->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        const QStringList c = {QString(), l.Cliente, l.Documento, Fmt(l.VlrTotal)};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            // Zero counts with the negatives here: only a total above zero is blue.
            it->setForeground(l.VlrTotal > 0 ? Qt::blue : Qt::red);
            if (j == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (j == 0) it->setTextAlignment(Qt::AlignCenter);
            g->setItem(i, j, it);
        }
    }
    // Redraws ticks and total from linhas, which holds the real state. It dereferences the column
    // 0 items, so the grid must be filled first and linhas must keep its size while the dialog is
    // open.
    const auto mostra = [&] {
        for (int i = 0; i < linhas.size(); ++i) g->item(i, 0)->setText(linhas[i].Marcado ? QStringLiteral("✓") : QString());
        total->setText(QStringLiteral("Total : ") + Fmt(TotalRecibo(linhas)));
    };
    const auto alterna = [&] {
        const int r = g->currentRow();
        // currentRow() is -1 when no cell is current, as with an empty list.
        if (r < 0 || r >= linhas.size()) return;
        linhas[r].Marcado = !linhas[r].Marcado;
        mostra();
    };
    // clicked fires only on user action, so the setChecked below does not run this handler.
    QObject::connect(chk, &QCheckBox::clicked, d.get(), [&](bool todos) {
        for (auto& l : linhas) l.Marcado = todos;
        mostra();
    });
    QObject::connect(g, &QTableWidget::cellDoubleClicked, d.get(), [&] { alterna(); });
    InterceptaTeclas(g, [&](QKeyEvent* k) {
        if (!TeclaEnter(k) && k->key() != Qt::Key_Space) return false;
        alterna();
        return true;
    });
    // Without this disconnect, a direct accept on the button would close the dialog even when
    // aceita returns false. With it, a refusal leaves the dialog open with the ticks as they are.
    QObject::disconnect(d->btnDinamicoConfirmar, &QPushButton::clicked, d.get(), &QDialog::accept);
    QObject::connect(d->btnDinamicoConfirmar, &QPushButton::clicked, d.get(), [&] {
        if (aceita(linhas)) d->accept();
    });
    // Every row starts ticked, and so does the box.
    for (auto& l : linhas) l.Marcado = true;
    chk->setChecked(true);
    mostra();
    // Makes the first row current so that the keyboard can toggle it at once.
    if (!linhas.isEmpty()) g->setCurrentCell(0, 1);
    g->setFocus();
    return d->exec() == QDialog::Accepted;
}

// Returns a copy of the chosen cheque, or nullopt on cancel or when no row is current, which
// covers confirming an empty list.
std::optional<TCheque> EscolheCheque(QWidget* pai, const QVector<TCheque>& cheques) {
    std::unique_ptr<TfrmDinamico> d(CriaFormDinamico(QStringLiteral("Escolha o cheque"), 300, 760, 2,
                                                     {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, pai));
    QTableWidget* g = Grade(d->pnlDinamico, QStringLiteral("dbgEscolheCheque"),
                            {QStringLiteral("Nº banco"), QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Nº cheque"),
                             QStringLiteral("Conta corrente"), QStringLiteral("Valor"), QStringLiteral("Item"), QStringLiteral("Cliente"),
                             QStringLiteral("Status")});
    g->setGeometry(4, 4, 752, 217);
    for (const auto& [c, w] : {std::pair{0, 64}, {1, 150}, {2, 64}, {3, 84}, {4, 100}, {5, 80}, {6, 50}, {7, 60}, {8, 52}}) g->setColumnWidth(c, w);
    g->setRowCount(int(cheques.size()));
    for (int i = 0; i < cheques.size(); ++i) {
        const auto& c = cheques[i];
        // The order must match the column titles above; index 5, the value, is also the one
        // right-aligned below.
        const QStringList v = {c.NumBco, c.DesBco, c.NumAgencia, c.NumCheque, c.ContaCorrente, Fmt(c.Valor), QString::number(c.Item),
                               QString::number(c.CodCli), c.Status};
        for (int j = 0; j < v.size(); ++j) {
            auto* it = new QTableWidgetItem(v[j]);
            if (j == 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, j, it);
        }
    }
    QObject::connect(g, &QTableWidget::cellDoubleClicked, d.get(), [&] { d->accept(); });
    InterceptaTeclas(g, [&](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        d->accept();
        return true;
    });
    if (!cheques.isEmpty()) g->setCurrentCell(0, 0);
    g->setFocus();
    if (d->exec() != QDialog::Accepted) return std::nullopt;
    const int r = g->currentRow();
    if (r < 0 || r >= cheques.size()) return std::nullopt;
    return cheques[r];
}

// Returns the cheques accepted so far, even if a later one is cancelled, so their sum may fall
// short of total or exceed it. An empty vector means the first was cancelled.
QVector<TCheque> CadastraChequesRecebimento(QWidget* pai, const TCheque& modelo, double total) {
    QVector<TCheque> cheques;
    double soma = 0;
    TCheque c = modelo;
    c.Valor = total;
    QString foco = QStringLiteral("edtNumBco");
    // With no customer in the model, entry starts at the customer field instead of the bank
    // number.
    if (c.CodCli == 0) foco = QStringLiteral("edtCodCliCh");
    for (;;) {
        if (!TfrmChequeCaixa::Edita(pai, c, false, foco)) break;
        cheques << c;
        soma = Arredonda(soma + c.Valor, 2);
        const double resto = Arredonda(total - soma, 2);
        // For a total of 100.00 and a first cheque of 60.00, resto is 40.00 and the question is
        // asked; a second of 40.00 leaves 0 and ends the loop unasked, as does an overpayment.
        // After rounding to cents the smallest real remainder is 0.01, so 0.004 separates it from
        // zero.
        if (!(resto > 0.004) || !Confirma(QStringLiteral("Deseja incluir mais um cheque do mesmo emitente?"))) break;
        // A copy of the last cheque for the rest; the cashier starts at its number.
        c.Item = 0;
        c.Valor = resto;
        foco = QStringLiteral("edtNumCheque");
    }
    return cheques;
}

}  // namespace orv::caixa
