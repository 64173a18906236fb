/*
 * Adds products to a composition, or changes the quantity of one already in it. The owner sets
 * Modo, the codes, its grid and the reload before showing; showEvent then opens or closes the
 * product code according to the mode. Leaving the code looks the product up, and confirming
 * validates, writes and reloads the owner's grid. A change closes the dialog; an inclusion leaves
 * it open and empty for the next item.
 */
#include "catalog/windows/untEditaComp.h"

#include "catalog/Servicos.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/ApoioJanelas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "ui_untEditaComp.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;

TfrmEditaComp::TfrmEditaComp(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaComp) {
    ui->setupUi(this);
    // Closing only hides the dialog; whoever created it still owns it and may show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui->mseDesFabr->setEnabled(false);
    ui->mseInfCompl->setEnabled(false);
    ui->mseCodPro->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    TrocaPontoPorVirgula(ui->mseQtd);
    // An empty quantity is left empty on leaving, so the user can pass through the field;
    // confirming is what validates it.
    connect(ui->mseQtd, &QLineEdit::editingFinished, ui->mseQtd, [this] {
        if (!ui->mseQtd->text().trimmed().isEmpty()) NormalizaValor(ui->mseQtd, false);
    });
    auto* nav = new TNavegaTeclas(this);
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w != ui->mseCodPro) return false;
        // A code that is not a number or has no product opens the search. The chosen code is
        // looked up again to fill the texts; a cancelled search empties the code and both texts.
        if (!MostraProduto()) {
            const QString cod = PesquisaProduto(QString());
            activateWindow();
            ui->mseCodPro->setText(cod);
            if (!cod.isEmpty()) MostraProduto();
            else {
                ui->mseDesFabr->clear();
                ui->mseInfCompl->clear();
            }
        }
        ui->mseQtd->setFocus(Qt::TabFocusReason);
        return true;
    };
    InstalaNavegacao(this, nav);
    ui->bitConfirmar->setAutoDefault(false);
    ui->bitCancela->setAutoDefault(false);
    connect(ui->bitConfirmar, &QPushButton::clicked, this, &TfrmEditaComp::bitConfirmarClick);
    connect(ui->bitCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditaComp::~TfrmEditaComp() { delete ui; }

void TfrmEditaComp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (Modo == QLatin1String("A")) {
        // In a change the product identifies the item, so only the quantity can be edited.
        ui->mseCodPro->setEnabled(false);
        ui->mseCodPro->setText(CodPro);
        ui->mseQtd->setText(FormataFloat(QStringLiteral("###0.00"), QtdItemComposicao(CodComp.toInt(), CodPro.toInt())));
        MostraProduto();
        ui->mseQtd->setFocus(Qt::OtherFocusReason);
    } else {
        // The same dialog may have been shown before for a change, which leaves the code disabled.
        ui->mseCodPro->setEnabled(true);
        ui->mseCodPro->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmEditaComp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;  // no default button
    QDialog::keyPressEvent(e);
}

// Returns false for a code that is not a number or has no product, and then leaves the texts
// untouched, so the caller must clear them. The left join lets a product without a maker count as
// found, with the maker blank.
bool TfrmEditaComp::MostraProduto() {
    bool ok = false;
    const int cod = ui->mseCodPro->text().trimmed().toInt(&ok);
    if (!ok) return false;
    TLeituraSQL l(QStringLiteral("Select a.InfCompl, b.DesFabr From Produtos a Left Join Fabricantes b On a.CodFabr = b.CodFabr "
                                 "Where a.CodPro = ?"),
                  {cod});
    if (!l.Proxima()) return false;
    ui->mseInfCompl->setText(RemoveQuebras(l.Texto(0)));
    ui->mseDesFabr->setText(l.Texto(1));
    return true;
}

void TfrmEditaComp::bitConfirmarClick() {
    const int linha = stgProdutos ? stgProdutos->currentRow() : -1;
    const QChar modo = Modo == QLatin1String("A") ? QChar('A') : QChar('I');
    // When confirming runs with the focus still in the quantity, editingFinished has not fired
    // yet, so the text is normalised here before it is validated.
    if (ui->mseQtd->hasFocus() && !ui->mseQtd->text().trimmed().isEmpty()) NormalizaValor(ui->mseQtd, false);
    if (const auto f = ValidaItemComposicao(modo, CodComp.toInt(), ui->mseCodPro->text(), ui->mseQtd->text())) {
        Dialogos().Mensagem(f->Mensagem, f->Tipo);
        QLineEdit* campo = f->Campo == QLatin1String("Qtd") ? ui->mseQtd : ui->mseCodPro;
        campo->setFocus(Qt::OtherFocusReason);
        if (f->Seleciona) campo->selectAll();
        return;
    }
    try {
        GravaItemComposicao(modo, CodComp.toInt(), ui->mseCodPro->text().trimmed().toInt(), LeValor(ui->mseQtd->text()));
    } catch (const EOrvalis& e) {
        // A failed write keeps the dialog open with what was typed, and neither the reload nor the
        // clearing runs.
        MostraErro(e.Mensagem());
        return;
    }
    if (CarregaItens) CarregaItens();
    if (modo == QLatin1Char('A')) {
        // The reload may leave fewer rows than before, so the remembered row is checked against
        // the new count.
        if (stgProdutos && linha >= 0 && linha < stgProdutos->rowCount()) stgProdutos->setCurrentCell(linha, 2);
        accept();
        return;
    }
    for (QLineEdit* e : {ui->mseCodPro, ui->mseDesFabr, ui->mseInfCompl, ui->mseQtd}) e->clear();
    ui->mseCodPro->setFocus(Qt::OtherFocusReason);
}
