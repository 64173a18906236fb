/*
 * Lets the user tick numeric columns of a list window and shows one total for each on a second
 * page. The constructor fills the check list once from the list's model, every showing resets
 * page, results and cancel flag, and OK walks the rows through Totaliza and writes the text.
 * Operacao must be set before the dialog is shown, since the title is chosen then and the
 * calculation reads it later. IndicesCampos runs parallel to the check list, so the two must
 * change together.
 */
#include "foundation/windows/untCalcular.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/ListaSQL.h"
#include "foundation/windows/untLista.h"
#include "ui_untCalcular.h"

#include <QApplication>
#include <QTableView>

TfrmCalcular::TfrmCalcular(TfrmLista* lista) : QDialog(lista), ui(new Ui::TfrmCalcular), m_lista(lista) {
    ui->setupUi(this);
    const auto* d = lista->Dados();
    for (int i = 0; i < d->NumCampos(); ++i) {
        // Skipped columns make list positions differ from column numbers: with text, number, text,
        // number, IndicesCampos holds 1 and 3, and ticking the second entry totals column 3.
        if (!orv::TipoNumerico(d->TipoCampo(i))) continue;
        auto* item = new QListWidgetItem(d->Rotulo(i), ui->ChkListBoxFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        IndicesCampos << i;
    }
    // Connected after the loop, so filling the list does not call AtualizaOk for each new entry.
    connect(ui->ChkListBoxFields, &QListWidget::itemChanged, this, &TfrmCalcular::AtualizaOk);
    connect(ui->tbnbPaginas, &QTabWidget::currentChanged, this, [this](int p) { ui->btnOk->setEnabled(p == 0); });
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmCalcular::btnOkClick);
    // The flag ends a running walk; reject() alone would hide the dialog while btnOkClick is still
    // at work.
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] {
        m_cancelado = true;
        reject();
    });
}

TfrmCalcular::~TfrmCalcular() { delete ui; }

QListWidget* TfrmCalcular::ChkListBoxFields() const { return ui->ChkListBoxFields; }
QPlainTextEdit* TfrmCalcular::memResultados() const { return ui->memResultados; }
QPushButton* TfrmCalcular::btnOk() const { return ui->btnOk; }

void TfrmCalcular::AtualizaOk() {
    bool algum = false;
    for (int i = 0; i < ui->ChkListBoxFields->count(); ++i)
        if (ui->ChkListBoxFields->item(i)->checkState() == Qt::Checked) algum = true;
    ui->btnOk->setEnabled(algum);
}

void TfrmCalcular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QString titulo = Operacao == QLatin1String("MEDIA")    ? QStringLiteral("Média Aritmética")
                           : Operacao == QLatin1String("MAXIMO") ? QStringLiteral("Máximo")
                           : Operacao == QLatin1String("MINIMO") ? QStringLiteral("Mínimo")
                                                                 : QStringLiteral("Soma");
    setWindowTitle(titulo);
    ui->tbnbPaginas->setCurrentIndex(0);
    if (ui->ChkListBoxFields->count() > 0) ui->ChkListBoxFields->setCurrentRow(0);
    ui->ChkListBoxFields->setFocus();
    // Must follow setCurrentIndex(0): coming back from page 1, that call enables OK through
    // currentChanged whatever is ticked.
    AtualizaOk();
    ui->memResultados->clear();
    m_cancelado = false;
}

void TfrmCalcular::btnOkClick() {
    QList<int> colunas;
    QStringList rotulos;
    for (int i = 0; i < ui->ChkListBoxFields->count(); ++i)
        if (ui->ChkListBoxFields->item(i)->checkState() == Qt::Checked) {
            colunas << IndicesCampos[i];
            rotulos << ui->ChkListBoxFields->item(i)->text();
        }
    if (colunas.isEmpty()) return;
    // Any other Operacao, the empty one included, means the sum, as in the title.
    const orv::TOperacaoTotal op = Operacao == QLatin1String("MEDIA")    ? orv::TOperacaoTotal::Media
                                   : Operacao == QLatin1String("MAXIMO") ? orv::TOperacaoTotal::Maximo
                                   : Operacao == QLatin1String("MINIMO") ? orv::TOperacaoTotal::Minimo
                                                                         : orv::TOperacaoTotal::Soma;
    const int linhaAtual = m_lista->LinhaAtual();
    m_lista->DBGrid1()->hide();
    // The event processing below could otherwise deliver a second click and start a walk inside
    // this one.
    ui->btnOk->setEnabled(false);
    resize(width(), height() + 28);
    m_cancelado = false;
    try {
        // The message loop runs now and then so that "Cancelar" can end a long walk.
        const auto t = m_lista->Dados()->Totaliza(colunas, op, [this](int linha) {
            if (linha % 512 == 0) QApplication::processEvents();
            return !m_cancelado;
        });
        QStringList linhas;
        for (int i = 0; i < colunas.size(); ++i)
            linhas << rotulos[i] + QLatin1Char(':') << QStringLiteral("     ") + orv::FormataTotal(t.Valores[i]) << QStringLiteral(" ");
        ui->memResultados->setPlainText(linhas.join(QLatin1Char('\n')));
    } catch (const orv::EOrvalis& e) {
        ui->memResultados->clear();
        orv::MostraErro(e.Mensagem());
    } catch (const std::exception& e) {
        ui->memResultados->clear();
        orv::MostraErro(QString::fromUtf8(e.what()));
    }
    // Reached after a result and after a caught error alike, so the size, the grid and the list's
    // row are restored either way.
    resize(width(), height() - 28);
    m_lista->DBGrid1()->show();
    ui->tbnbPaginas->setCurrentIndex(1);
    ui->btnOk->setEnabled(false);
    ui->memResultados->moveCursor(QTextCursor::Start);
    m_lista->PosicionaLinha(linhaAtual);
}
