/*
 * Edits the fiscal operations of NATOPER in one window whose operation check boxes are built at
 * run time from FlagsCFOP. A row arrives through the description lookup, the list window or Enter
 * on the CFOP number; all three end in MostraNatOper, which fills the fields and stores the key in
 * m_codNat. Confirmar goes the other way: Tela gathers the fields and that key, ValidaNatOper
 * checks them, and the row is written or deleted. Each mode change or Limpar resets the key
 * through AposModo, so a row has to be loaded again before it can be changed or deleted.
 */
#include "catalog/fiscal/windows/untCFOP.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untCFOP.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>

using namespace orv;

TfrmCFOP* frmCFOP = nullptr;

namespace {
// The initialiser runs while static objects are set up, when frmCFOP is still null. The lambda
// captures nothing and refers to the global when the window is opened.
const bool registrado = RegistraJanela(QStringLiteral("menCFOP"), [] { AbreFormulario(frmCFOP); });
}

TfrmCFOP::TfrmCFOP(QWidget* parent) : TfrmCadastroFiscal(35, parent), ui(new Ui::TfrmCFOP), dblCFOP(new TDBZList(this)) {
    auto* campos = new QWidget(pnlCampos());
    // setupUi has to come before the loop below, which adds its boxes to grbOperacoes and to the
    // grid layout created there.
    ui->setupUi(campos);
    // One box per operation the window shows, in three columns.
    int i = 0;
    for (const TFlagCFOP& f : FlagsCFOP()) {
        if (!f.Visivel) continue;
        auto* c = new QCheckBox(f.Legenda, ui->grbOperacoes);
        c->setObjectName(QStringLiteral("chb") + f.Coluna);
        DefineTag(c, 3);
        // i counts only the visible operations, so a hidden one leaves no gap. The fifth visible
        // box has i = 4 and lands in row 1, column 1.
        static_cast<QGridLayout*>(ui->grbOperacoes->layout())->addWidget(c, i / 3, i % 3);
        chbOperacoes.insert(f.Coluna, c);
        ++i;
    }
    ui->cbbTributacao->addItems(TributacoesCFOP());
    // Adding items to an empty combo box selects the first one; -1 takes that back so that no
    // taxation appears chosen before the user picks one.
    ui->cbbTributacao->setCurrentIndex(-1);
    InstalaCampos(campos);
    setWindowTitle(QStringLiteral("Cadastro de CFOP"));
    DefineTabela(QStringLiteral("NATOPER"));
    resize(800, 520);

    TDBZLookUpEdit* d = ui->dbleDesNat;
    d->setTableName(QStringLiteral("NATOPER"));
    d->setLookUpField(QStringLiteral("DESNAT"));
    d->setListFields({QStringLiteral("CODFISCAL"), QStringLiteral("DESNAT"), QStringLiteral("CODNAT")});
    d->setReturnField(QStringLiteral("CODNAT"));
    d->setSortField(QStringLiteral("DESNAT"));
    d->setEditName(QStringLiteral("edtCodNat"));
    d->setColTitles({QStringLiteral("Código Fiscal"), QStringLiteral("Descrição"), QStringLiteral("Cód.Interno")});
    d->setLookUpWindowCaption(QStringLiteral("Natureza da operação"));
    d->setMessageNotFound(QStringLiteral("CFOP não encontrado!"));
    d->setLookUpWindowWidth(520);
    d->setZConection(zcnOrvalis());
    // codigo carries the return field CODNAT. The lookup lists only three columns, so the full row
    // is read again by that key before it is shown.
    d->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        if (auto n = CarregaNatOper(codigo.toInt())) MostraNatOper(*n);
    };
    connect(ui->edtCodFiscal, &QLineEdit::textEdited, ui->edtCodFiscal, [this](const QString& t) {
        if (t != t.toUpper()) ui->edtCodFiscal->setText(t.toUpper());
    });
    connect(ui->dbleDesNat, &QLineEdit::textEdited, ui->dbleDesNat, [this](const QString& t) {
        if (t == t.toUpper()) return;
        // setText moves the cursor to the end, so its position is saved and put back; otherwise a
        // letter typed in the middle of the text would throw the next one to the end. setText does
        // not emit textEdited, so the handler does not call itself.
        const int p = ui->dbleDesNat->cursorPosition();
        ui->dbleDesNat->setText(t.toUpper());
        ui->dbleDesNat->setCursorPosition(p);
    });

    dblCFOP->SQL = {QStringLiteral("Select CodFiscal, DesNat, CodNat From NatOper"), QStringLiteral("Order by DesNat")};
    dblCFOP->setCaption(QStringLiteral("Cadastro de CFOP"));
    dblCFOP->DisplayLabels = {QStringLiteral("Código Fiscal"), QStringLiteral("Descrição"), QStringLiteral("Cód.Interno")};
    dblCFOP->PrintHeader = {QStringLiteral("CFOP")};
    dblCFOP->OnSelect = [this](TDBZList* l) {
        if (auto n = CarregaNatOper(l->Valor(QStringLiteral("CODNAT")).toInt())) MostraNatOper(*n);
    };
}

// ui holds only pointers to the widgets; the widgets themselves belong to their Qt parents and go
// with the window.
TfrmCFOP::~TfrmCFOP() { delete ui; }

void TfrmCFOP::AposModo() {
    // Dropping the key here keeps a row loaded in one mode from being changed or deleted after a
    // switch to another.
    m_codNat = 0;
    ui->cbbTributacao->setCurrentIndex(-1);
    // Pesquisa looks codes up: only the number and the description take input.
    if (Modo == QLatin1String("P")) {
        for (QWidget* w : {static_cast<QWidget*>(ui->rdbEntrada), static_cast<QWidget*>(ui->rdbSaida),
                           static_cast<QWidget*>(ui->cbbTributacao), static_cast<QWidget*>(ui->menInfCompl)})
            w->setEnabled(false);
        for (QCheckBox* c : chbOperacoes) c->setEnabled(false);
    }
}

void TfrmCFOP::MostraNatOper(const TNatOper& n) {
    // The key is kept apart from edtCodNat, and Tela reads this member, so the text in that field
    // never decides which row is written.
    m_codNat = n.CodNat;
    ui->edtCodNat->setText(QString::number(n.CodNat));
    ui->edtCodFiscal->setText(n.CodFiscal);
    ui->dbleDesNat->setText(n.DesNat);
    ui->menInfCompl->setPlainText(n.InfCompl);
    ui->rdbEntrada->setChecked(n.Tipo == 0);
    ui->rdbSaida->setChecked(n.Tipo == 1);
    ui->cbbTributacao->setCurrentIndex(n.ItemTributacao);
    // The map key is the column name, which ties each box to its flag; a column absent from Flags
    // reads as false and leaves its box unchecked.
    for (auto it = chbOperacoes.cbegin(); it != chbOperacoes.cend(); ++it) it.value()->setChecked(n.Flags.value(it.key()));
}

TNatOper TfrmCFOP::Tela() const {
    TNatOper n;
    n.CodNat = m_codNat;
    n.CodFiscal = ui->edtCodFiscal->text();
    n.DesNat = ui->dbleDesNat->text();
    n.InfCompl = ui->menInfCompl->toPlainText();
    // With neither button checked Tipo becomes -1, which keeps "not chosen" distinct from entry
    // (0) and exit (1). ItemTributacao uses -1 in the same way, taken from the combo box.
    n.Tipo = ui->rdbEntrada->isChecked() ? 0 : ui->rdbSaida->isChecked() ? 1 : -1;
    n.ItemTributacao = ui->cbbTributacao->currentIndex();
    for (auto it = chbOperacoes.cbegin(); it != chbOperacoes.cend(); ++it) n.Flags[it.key()] = it.value()->isChecked();
    return n;
}

bool TfrmCFOP::eventFilter(QObject* o, QEvent* e) {
    // Enter on a CFOP number loads its code outside Inclusão (the first by description when two share it).
    if (o == ui->edtCodFiscal && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !Modo.isEmpty() && Modo != QLatin1String("I") &&
            !ui->edtCodFiscal->text().trimmed().isEmpty()) {
            // The search has two steps: the number gives an internal key, then the key gives the
            // full row. Failure of either leaves n empty and shows the same message, and the key
            // press is consumed there. A row found lets Enter continue to the base filter.
            const auto cod = NatOperPorCFOP(ui->edtCodFiscal->text());
            const auto n = cod ? CarregaNatOper(*cod) : std::nullopt;
            if (!n) {
                MostraInformacao(QStringLiteral("CFOP não encontrado!"));
                return true;
            }
            MostraNatOper(*n);
        }
    }
    return TfrmCadastroFiscal::eventFilter(o, e);
}

bool TfrmCFOP::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return false;
    const QChar modo = Modo[0];
    // The question is asked only when a row is loaded. With m_codNat at 0 it is skipped and the
    // check below deals with the missing row.
    if (modo == QLatin1Char('E') && m_codNat > 0 && !Confirma(QStringLiteral("Deseja excluir o CFOP?"))) return false;
    TNatOper n = Tela();
    // The map keys are the names a failure carries in Campo. Tipo has two radio buttons, so the
    // focus goes to the first.
    if (!Aceita(ValidaNatOper(modo, n), {{"CodFiscal", ui->edtCodFiscal},
                                         {"DesNat", ui->dbleDesNat},
                                         {"Tipo", ui->rdbEntrada},
                                         {"Tributacao", ui->cbbTributacao},
                                         {"InfCompl", ui->menInfCompl}}))
        return false;
    // An EOrvalis raised by the write or the deletion returns before AposGravar, so the fields and
    // the loaded key remain for another attempt.
    try {
        if (modo == QLatin1Char('E'))
            ExcluiNatOper(n.CodNat);
        else
            GravaNatOper(modo, n);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    AposGravar();
    return true;
}

void TfrmCFOP::btnListarClick() { dblCFOP->ExecutaLista(); }
