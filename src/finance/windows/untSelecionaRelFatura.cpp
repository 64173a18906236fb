/*
 * Carries one choice from the list to the printed form. showEvent loads the settings, instructions
 * and form names on each showing; PosicaoEscolhida turns the list's state into a position, or -1
 * for none; btnImprimirClick passes that position, the instruction texts and m_cfg to MontaFatura.
 * m_estado is a member copied at construction, so each print uses the state handed over when the
 * dialog was created.
 */
#include "finance/windows/untSelecionaRelFatura.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "platform/windows/untVisualizacao.h"
#include "ui_untSelecionaRelFatura.h"

#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>

using namespace orv;
using namespace orv::financeiro;

TfrmSelecionaRelFatura* frmSelecionaRelFatura = nullptr;

TfrmSelecionaRelFatura::TfrmSelecionaRelFatura(const TEstadoRegistroFatura& estado, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmSelecionaRelFatura), m_estado(estado) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSelecionaRelFatura"));
    connect(ui->btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lbxModelo, &QListWidget::currentRowChanged, this, [this] { AjustaInstrucao4(); });
    ui->lbxModelo->installEventFilter(this);
    ui->edtInstrucao1->installEventFilter(this);
    frmSelecionaRelFatura = this;
}

TfrmSelecionaRelFatura::~TfrmSelecionaRelFatura() {
    if (frmSelecionaRelFatura == this) frmSelecionaRelFatura = nullptr;
    delete ui;
}

void TfrmSelecionaRelFatura::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    try {
        m_cfg = LeConfigFatura();
        const TInstrucoesBoleto ins = InstrucoesIniciais(m_cfg);
        ui->edtInstrucao1->setText(ins.Linha1);
        ui->edtInstrucao2->setText(ins.Linha2);
        ui->edtInstrucao3->setText(ins.Linha3);
        ui->edtInstrucao4->setText(ins.Linha4);
        const QStringList modelos = ModelosFatura();
        // Clearing and refilling the list would emit currentRowChanged for passing states and run
        // AjustaInstrucao4 each time. The blocker lasts until the try block ends, and the
        // visibility is set once afterwards.
        const QSignalBlocker quieto(ui->lbxModelo);
        ui->lbxModelo->clear();
        ui->lbxModelo->addItems(modelos);
        const int padrao = PosicaoModeloPadrao(modelos, m_cfg.BcoPadraoBol);
        ui->lbxModelo->setCurrentRow(padrao);
        // Without a default bank nothing is chosen: the list shows no mark either.
        if (padrao < 0) ui->lbxModelo->clearSelection();
    } catch (const EOrvalis& erro) {
        MostraErro(erro.Mensagem());
    }
    // When shown the fourth instruction belongs to the first boleto form only.
    ui->edtInstrucao4->setVisible(PosicaoEscolhida() == 1);
    ui->lbxModelo->setFocus();
}

// In a list widget a row can be current without being selected, so both are required; after
// clearSelection this gives -1.
int TfrmSelecionaRelFatura::PosicaoEscolhida() const {
    QListWidgetItem* item = ui->lbxModelo->currentItem();
    return item && item->isSelected() ? ui->lbxModelo->currentRow() : -1;
}

// Follows the rows the user moves to; the filling in showEvent does not reach it because signals
// are blocked there.
void TfrmSelecionaRelFatura::AjustaInstrucao4() { ui->edtInstrucao4->setVisible(ModeloUsaInstrucao4(PosicaoEscolhida())); }

bool TfrmSelecionaRelFatura::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // The list keeps its arrows for choosing the form; Enter moves on.
        if ((o == ui->lbxModelo && enter) || o == ui->edtInstrucao1) {
            if (NavegaTeclas(this, k)) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmSelecionaRelFatura::btnImprimirClick() {
    const int posicao = PosicaoEscolhida();
    // With nothing chosen, position -1 and an empty name still go to MontaFatura, which returns
    // the outcome.
    const QString banco = posicao >= 0 ? ui->lbxModelo->item(posicao)->text() : QString();
    const TInstrucoesBoleto ins{ui->edtInstrucao1->text(), ui->edtInstrucao2->text(), ui->edtInstrucao3->text(),
                                ui->edtInstrucao4->text()};
    // Handed to MontaFatura as a callback. False tells it that the printer dialog was cancelled,
    // and c.Impressora is written only on acceptance.
    auto setup = [this](TConfigImpressao& c) {
        QPrinter impressora;
        QPrintDialog d(&impressora, this);
        d.setWindowTitle(c.CaptionSetup);
        if (d.exec() != QDialog::Accepted) return false;
        c.Impressora = DestinoEscolhido(impressora);
        return true;
    };
    TImpressoraTexto rdp;
    try {
        // Only a result of Montada closes the job with Fecha; an exception aborts it.
        if (MontaFatura(rdp, posicao, banco, m_estado, ins, m_cfg, QDate::currentDate(), setup) == TResultadoFatura::Montada)
            rdp.Fecha();
    } catch (const EOrvalis& erro) {
        rdp.Aborta();
        MostraErro(erro.Mensagem());
    }
}
