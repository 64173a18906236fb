/*
 * Adds sale suggestions to the product in CodPro, one after another, until the user closes the
 * dialog. Leaving the code field checks the product and, if it does not exist, calls the owner's
 * search. Confirming leaves the rules and the write to IncluiProdRel, then calls the owner's
 * reload and empties the fields.
 */
#include "catalog/windows/untEditaProRel.h"

#include "catalog/Produtos.h"
#include "catalog/windows/ApoioJanelas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "ui_untEditaProRel.h"

#include <QKeyEvent>
#include <QSqlQuery>

using namespace orv;

TfrmEditaProRel::TfrmEditaProRel(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaProRel) {
    ui->setupUi(this);
    auto* nav = new TNavegaTeclas(this);
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w != ui->mseCodProRel) return false;
        bool ok = false;
        const int c = ui->mseCodProRel->text().trimmed().toInt(&ok);
        const bool existe =
            ok && !ValorSQL(QStringLiteral("Select CodPro from Produtos\nWhere CodPro = :pCodPro"), {c}).isNull();
        // With no search function set, or a search that is cancelled, the field ends up empty
        // instead of keeping an unknown code.
        if (!existe) ui->mseCodProRel->setText(PesquisaProduto ? PesquisaProduto() : QString());
        MostraProduto();
        // Even after a search the step to the next field is left to the navigation.
        return false;
    };
    InstalaNavegacao(this, nav);
    ui->bitConfirmar->setAutoDefault(false);
    ui->bitCancela->setAutoDefault(false);
    connect(ui->bitConfirmar, &QPushButton::clicked, this, &TfrmEditaProRel::bitConfirmarClick);
    connect(ui->bitCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditaProRel::~TfrmEditaProRel() { delete ui; }

void TfrmEditaProRel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The code can be typed only in mode "I"; with any other value of Modo the field is closed.
    ui->mseCodProRel->setEnabled(Modo == QLatin1String("I"));
    if (Modo == QLatin1String("I")) ui->mseCodProRel->setFocus();
}

void TfrmEditaProRel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// Both texts are emptied first, so a bad code leaves them blank. The inner join does the same for
// a product whose maker does not exist.
void TfrmEditaProRel::MostraProduto() {
    ui->mseDesFabr->clear();
    ui->mseInfCompl->clear();
    bool ok = false;
    const int c = ui->mseCodProRel->text().trimmed().toInt(&ok);
    if (!ok) return;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.InfCompl, b.DesFabr from Produtos a, Fabricantes b\n"
                                            "Where a.CodFabr = b.CodFabr\nand CodPro = :pCodPro"),
                             {c});
    if (q.next()) {
        ui->mseInfCompl->setText(q.value(0).toString());
        ui->mseDesFabr->setText(q.value(1).toString());
    }
}

void TfrmEditaProRel::bitConfirmarClick() {
    // The result is the refusal to show; an empty text means that the suggestion was accepted.
    const QString msg = IncluiProdRel(CodPro, ui->mseCodProRel->text());
    if (!msg.isEmpty()) {
        MostraAviso(msg);
        ui->mseCodProRel->setFocus();
        ui->mseCodProRel->selectAll();
        return;
    }
    if (CarregaProdRel) CarregaProdRel();
    ui->mseCodProRel->clear();
    ui->mseDesFabr->clear();
    ui->mseInfCompl->clear();
    ui->mseCodProRel->setFocus();
}
