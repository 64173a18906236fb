/*
 * Adds similars, each a reference with its maker, to the product in CodPro. The maker comes from
 * its code, from the beginning of its name, or together with the reference from a product picked
 * with F4. Each of these ways ends on the confirm button when it succeeds. Confirming validates,
 * writes, calls the owner's reload and empties the fields for the next similar.
 */
#include "catalog/windows/untEditaSimilares.h"

#include "catalog/Cadastros.h"
#include "catalog/Produtos.h"
#include "catalog/windows/ApoioJanelas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "ui_untEditaSimilares.h"

#include <QKeyEvent>
#include <QSqlQuery>

using namespace orv;

TfrmEditaSimilares::TfrmEditaSimilares(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaSimilares) {
    ui->setupUi(this);
    auto* nav = new TNavegaTeclas(this);
    nav->AntesDeAvancar = [this](QWidget* w) {
        // A found code goes straight to the confirm button; an empty or unknown one falls through,
        // and the navigation moves on.
        if (w == ui->mseCodFabr && BuscaFabricante()) {
            ui->bitConfirmar->setFocus();
            return true;
        }
        if (w == ui->dbleDesFabr && !ui->dbleDesFabr->text().trimmed().isEmpty()) {
            BuscaFabricantePorNome();
            return true;
        }
        return false;
    };
    InstalaNavegacao(this, nav);
    // textEdited fires only for typing, not for setText, so the upper-case replacement does not
    // call this handler again.
    connect(ui->mseCodSim, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) ui->mseCodSim->setText(t.toUpper());
    });
    ui->bitConfirmar->setAutoDefault(false);
    ui->bitCancela->setAutoDefault(false);
    connect(ui->bitConfirmar, &QPushButton::clicked, this, &TfrmEditaSimilares::bitConfirmarClick);
    connect(ui->bitCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditaSimilares::~TfrmEditaSimilares() { delete ui; }

void TfrmEditaSimilares::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->mseCodSim->setFocus();
}

// A code that is not a number gives a null name, just as an unknown one does. The name field is
// overwritten either way, so it never shows the maker of an earlier code.
bool TfrmEditaSimilares::BuscaFabricante() {
    bool ok = false;
    const int c = ui->mseCodFabr->text().trimmed().toInt(&ok);
    const QString nome = ok ? NomePorCodigo("Fabricantes", "CodFabr", "DesFabr", c) : QString();
    ui->dbleDesFabr->setText(nome);
    return !nome.isNull();
}

// The maker by the beginning of its name, typed, bound, never pasted: one match is taken, several
// are listed; the chosen maker fills code and name and the focus goes to "Confirmar".
void TfrmEditaSimilares::BuscaFabricantePorNome() {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodFabr, DesFabr From Fabricantes Where DesFabr starting with :p "
                                            "Order by DesFabr"),
                             {ui->dbleDesFabr->text().trimmed().toUpper()});
    // The rows are kept so that, with nothing chosen, an empty result can be told from a cancelled
    // choice.
    QList<QVariantList> linhas;
    while (q.next()) linhas << QVariantList{q.value(0), q.value(1)};
    const auto esc = EscolheLinha()(QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")},
                                    linhas);
    if (!esc) {
        if (linhas.isEmpty()) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    ui->mseCodFabr->setText((*esc)[0].toString());
    ui->dbleDesFabr->setText((*esc)[1].toString());
    ui->bitConfirmar->setFocus();
}

void TfrmEditaSimilares::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // F4 works only when the owner supplied a search. The chosen product lends its maker reference
    // and maker code, and BuscaFabricante then adds the name.
    if (e->key() == Qt::Key_F4 && PesquisaProduto) {
        const QString codigo = PesquisaProduto();
        if (codigo.isEmpty()) return;
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodProFabr, CodFabr from Produtos\nWhere CodPro = :pCodPro"),
                                 {codigo.toInt()});
        if (q.next()) {
            ui->mseCodSim->setText(q.value(0).toString());
            ui->mseCodFabr->setText(q.value(1).toString());
            BuscaFabricante();
            ui->bitConfirmar->setFocus();
        }
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

void TfrmEditaSimilares::bitConfirmarClick() {
    // Raised to upper case again because a reference filled in by F4 does not pass through the
    // typing handler.
    const QString sim = ui->mseCodSim->text().trimmed().toUpper();
    const QString msg = ValidaSimilar(CodPro, sim, ui->mseCodFabr->text());
    if (!msg.isEmpty()) {
        MostraAviso(msg);
        // The field at fault is recognised by the first word of the message, so rewording the
        // texts of ValidaSimilar changes where the focus lands.
        QLineEdit* campo = msg.startsWith(QLatin1String("Código")) || msg.startsWith(QLatin1String("Similar"))
                               ? ui->mseCodSim
                               : ui->mseCodFabr;
        campo->setFocus();
        campo->selectAll();
        return;
    }
    try {
        IncluiSimilar(CodPro, ReferenciaProduto, FabricanteProduto, sim, ui->mseCodFabr->text().trimmed().toInt());
    } catch (const EOrvalis& e) {
        // After a failed write the fields keep what was typed, and the owner's grid is not
        // reloaded.
        MostraErro(QStringLiteral("Ocorreu um erro ao incluir o similar!\r") + e.Mensagem());
        return;
    }
    if (CarregaSimilares) CarregaSimilares();
    ui->mseCodSim->clear();
    ui->mseCodFabr->clear();
    ui->dbleDesFabr->clear();
    ui->mseCodSim->setFocus();
}
