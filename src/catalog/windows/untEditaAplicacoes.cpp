/*
 * Adds or changes one vehicle application of a product or a service: a model found by code or by
 * name, the years and a complement. The owner sets Modo, the codes and the callback before
 * showing, since showEvent and the confirm handler read them. Confirming validates, writes and
 * calls the owner's reload; a change then closes the dialog, while an inclusion empties the fields
 * and waits for the next one.
 */
#include "catalog/windows/untEditaAplicacoes.h"

#include "catalog/Cadastros.h"
#include "catalog/windows/ApoioJanelas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "ui_untEditaAplicacoes.h"

#include <QKeyEvent>
#include <QSqlQuery>

using namespace orv;

TfrmEditaAplicacoes::TfrmEditaAplicacoes(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaAplicacoes) {
    ui->setupUi(this);
    auto* nav = new TNavegaTeclas(this);
    // The two model fields answer true because their lookups decide where the focus goes; for any
    // other field the step is left to the navigation.
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == ui->mseCodMod) {
            // A known code skips the name and goes to the first year. An unknown one goes to the
            // name, which the lookup has just emptied, so the user can search by it.
            if (BuscaModeloPorCodigo()) ui->mseAnoIni->setFocus();
            else ui->dbleDesMod->setFocus();
            return true;
        }
        if (w == ui->dbleDesMod) {
            BuscaModeloPorNome();
            return true;
        }
        return false;
    };
    InstalaNavegacao(this, nav);
    // QDialog makes its push buttons auto-default, and Enter in a field would then click one
    // instead of moving on.
    ui->bitConfirmar->setAutoDefault(false);
    ui->bitCancela->setAutoDefault(false);
    connect(ui->bitConfirmar, &QPushButton::clicked, this, &TfrmEditaAplicacoes::bitConfirmarClick);
    connect(ui->bitCancela, &QPushButton::clicked, this, &TfrmEditaAplicacoes::bitCancelaClick);
}

TfrmEditaAplicacoes::~TfrmEditaAplicacoes() { delete ui; }

void TfrmEditaAplicacoes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (Modo == QLatin1String("A")) {
        if (auto a = CarregaAplicacao(CodAplic.toInt())) {
            ui->mseCodMod->setText(a->CodMod);
            ui->mseAnoIni->setText(a->AnoIni);
            ui->mseAnoFin->setText(a->AnoFin);
            ui->mseComplemento->setText(a->Complemento);
            // The stored application gives only the model's code, so its name and maker are looked
            // up here.
            BuscaModeloPorCodigo();
        }
    }
    ui->dbleDesMod->setFocus();
}

void TfrmEditaAplicacoes::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;  // no default button
    QDialog::keyPressEvent(e);
}

// On a miss the name and the maker are emptied, so that the texts of an earlier model never stand
// beside an unknown code; the code itself stays.
bool TfrmEditaAplicacoes::BuscaModeloPorCodigo() {
    const auto m = ModeloPorCodigo(ui->mseCodMod->text());
    if (!m) {
        ui->dbleDesMod->clear();
        ui->mseMontadora->clear();
        return false;
    }
    ui->dbleDesMod->setText(m->DesMod);
    ui->mseMontadora->setText(m->DesMon);
    return true;
}

void TfrmEditaAplicacoes::BuscaModeloPorNome() {
    QVariantList valores;
    const QString sql = QStringLiteral("Select a.CodMod, a.DesMod, b.DesMon from Modelos a, Montadoras b Where a.CodMon = b.CodMon and ") +
                        CondicaoComeco(QStringLiteral("a.DesMod"), ui->dbleDesMod->text().trimmed().toUpper(), valores) +
                        QStringLiteral(" Order by a.DesMod");
    // Tells an empty result from a cancelled choice: only the first gets a message, and both leave
    // the fields as they are.
    bool nenhuma = false;
    const auto escolha = EscolheLinhaSQL(QStringLiteral("Modelos"), {"Código", "Descrição", "Montadora"}, sql, valores, &nenhuma);
    if (!escolha) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    ui->mseCodMod->setText((*escolha)[0].toString());
    ui->dbleDesMod->setText((*escolha)[1].toString());
    ui->mseMontadora->setText((*escolha)[2].toString());
    ui->mseAnoIni->setFocus();
}

void TfrmEditaAplicacoes::Limpa() {
    for (QLineEdit* e : {ui->mseCodMod, ui->dbleDesMod, ui->mseMontadora, ui->mseAnoIni, ui->mseAnoFin, ui->mseComplemento})
        e->clear();
    ui->dbleDesMod->setFocus();
}

void TfrmEditaAplicacoes::bitConfirmarClick() {
    // Remembered before the reload refills the owner's grid, so that a change can return to the
    // same row.
    const int linha = stgAplicacoes ? stgAplicacoes->currentRow() : -1;
    TAplicacao a;
    a.CodAplic = CodAplic.toInt();
    a.CodMod = ui->mseCodMod->text().trimmed();
    a.AnoIni = ui->mseAnoIni->text().trimmed();
    a.AnoFin = ui->mseAnoFin->text().trimmed();
    a.Complemento = ui->mseComplemento->text();
    // An empty Modo validates as an inclusion. A failure names its field; whatever is neither of
    // the years sends the focus to the model's code.
    if (const auto f = ValidaAplicacao(Modo.isEmpty() ? QChar('I') : Modo[0], a)) {
        MostraAviso(f->Mensagem);
        QLineEdit* campo = f->Campo == QLatin1String("AnoIni") ? ui->mseAnoIni
                           : f->Campo == QLatin1String("AnoFin") ? ui->mseAnoFin
                                                                 : ui->mseCodMod;
        campo->setFocus();
        if (f->Seleciona) campo->selectAll();
        return;
    }
    // Origem decides which owner the record gets: "P" passes CodPro, anything else CodServico.
    const bool produto = Origem == QLatin1String("P");
    GravaAplicacao(Modo == QLatin1String("A") ? QChar('A') : QChar('I'), a, Origem,
                   produto ? CodPro.toInt() : CodServico.toInt());
    if (CarregaAplicacoes) CarregaAplicacoes();
    if (Modo == QLatin1String("A")) {
        if (stgAplicacoes && linha >= 0) stgAplicacoes->setCurrentCell(linha, 1);
        accept();
        return;
    }
    Limpa();
}

void TfrmEditaAplicacoes::bitCancelaClick() { reject(); }
