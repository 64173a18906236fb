/*
 * Runs the claim search dialog. The typed filters go into a TFiltroGarantias, PesquisaGarantias
 * returns the rows, and the grid shows them in the same order. The grid and m_linhas have to
 * change together, because confirming uses the current grid row as an index into m_linhas. The
 * number chosen is stored in Escolhida just before the dialog is accepted, and cancelling leaves
 * Escolhida untouched. Enter is handled field by field through TNavegacao, and on the grid through
 * the event filter.
 */
#include "logistics/garantias/windows/untPesquisaGarantia.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/garantias/windows/NavegacaoGarantia.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "ui_untPesquisaGarantia.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;
using namespace orv::garantias;

TfrmPesquisaGarantia::TfrmPesquisaGarantia(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmPesquisaGarantia) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPesquisaGarantia"));
    // No blank entry is added, so the combo index is itself the value searched for and -1 stands
    // for no filter. At most the first five status texts are offered.
    ui->cbxStatus->addItems(TextosStatus().mid(0, 5));
    ui->cbxStatusCliente->addItems({QStringLiteral("AGUARDANDO  FORNECEDOR"), QStringLiteral("PRODUTO TROCADO "), QStringLiteral("CREDITO CONCEDIDO")});
    // The pattern also accepts an empty text, so a code field can be left blank.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (QLineEdit* e : {ui->edtCodGarantia, ui->edtCodPed, ui->edtCodPro, ui->edtCodCli, ui->edtCodFor, ui->edtNFEnvio}) e->setValidator(digitos);
    ui->grdGarantias->setColumnCount(7);
    ui->grdGarantias->setHorizontalHeaderLabels({QStringLiteral("Nº garantia"), QStringLiteral("Nº PV"), QStringLiteral("Cliente"),
                                                 QStringLiteral("Cód.produto"), QStringLiteral("Produto"), QStringLiteral("Data garantia"),
                                                 QStringLiteral("Fornecedor")});
    ui->grdGarantias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdGarantias->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdGarantias->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->grdGarantias->verticalHeader()->hide();
    // The dialog has to see the grid's keys first, so that Enter confirms the current row.
    ui->grdGarantias->installEventFilter(this);
    auto* nav = new TNavegacao(this);
    nav->AoEnter[ui->edtCodPro] = [this] {
        // The product search opens even when a code is already typed; leaving it without a choice
        // returns an empty text and keeps that code.
        const QString cod = PesquisaProduto(QString());
        activateWindow();
        if (!cod.isEmpty()) ui->edtCodPro->setText(cod);
        logistica::ProximoCampo(ui->edtCodPro);
    };
    // Customer and supplier by code, or by part of the name in their look-ups (Enter or F4).
    logistica::BuscaClientesGarantia(ui->edtNomeCli, QStringLiteral("edtCodCli"));
    logistica::BuscaFornecedoresGarantia(ui->edtNomeFor, QStringLiteral("edtCodFor"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->edtNomeCli), static_cast<QLineEdit*>(ui->edtNomeFor)}) logistica::Maiusculas(e);
    // An empty code hands over to the name look-up. A code that is found moves on from the name
    // field, so the name just filled in is skipped. A code that is not found keeps the focus with
    // its text selected, ready to be typed over, and the name is cleared so that it does not stand
    // beside a code it does not belong to.
    const auto codigo = [](QLineEdit* cod, TDBZLookUpEdit* nome) {
        if (cod->text().trimmed().isEmpty()) {
            nome->clear();
            nome->setFocus();   // the name typed instead
        } else if (logistica::ProcuraCodigo(nome)) {
            logistica::ProximoCampo(nome);
        } else {
            nome->clear();
            cod->setFocus();
            cod->selectAll();
        }
    };
    // The handlers outlive the constructor, so codigo is captured by copy.
    nav->AoEnter[ui->edtCodCli] = [=, this] { codigo(ui->edtCodCli, ui->edtNomeCli); };
    nav->AoEnter[ui->edtCodFor] = [=, this] { codigo(ui->edtCodFor, ui->edtNomeFor); };
    nav->AoEnter[ui->edtNomeCli] = [this] { logistica::ProcuraNome(ui->edtNomeCli, ui->edtCodFor); };
    nav->AoEnter[ui->edtNomeFor] = [this] { logistica::ProcuraNome(ui->edtNomeFor, ui->edtDataGarIni); };
    // Qt calls the filter installed last first, so this comes after the look-ups are set up. The
    // F4 filter then sends the field an Enter, which reaches the handlers above.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtNomeCli), static_cast<QWidget*>(ui->edtNomeFor)}) logistica::F4AbreLista(w);
    connect(ui->btnPesquisar, &QPushButton::clicked, this, &TfrmPesquisaGarantia::btnPesquisarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmPesquisaGarantia::btnLimparClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmPesquisaGarantia::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->grdGarantias, &QTableWidget::cellDoubleClicked, this, &TfrmPesquisaGarantia::btnConfirmarClick);
    // Clearing also gives the starting state, with empty combos and the confirm button disabled.
    // It leaves the focus on edtCodPed, so the next line has to come after it to start on the
    // claim number.
    btnLimparClick();
    ui->edtCodGarantia->setFocus();
}

TfrmPesquisaGarantia::~TfrmPesquisaGarantia() { delete ui; }

bool TfrmPesquisaGarantia::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->grdGarantias && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btnConfirmarClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPesquisaGarantia::btnLimparClick() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->cbxStatus->setCurrentIndex(-1);
    ui->cbxStatusCliente->setCurrentIndex(-1);
    // The grid rows and m_linhas are emptied together, so no row is left pointing at a claim that
    // is gone.
    ui->grdGarantias->setRowCount(0);
    m_linhas.clear();
    ui->btnConfirmar->setEnabled(false);
    ui->edtCodPed->setFocus();
}

void TfrmPesquisaGarantia::btnPesquisarClick() {
    TFiltroGarantias f;
    f.CodGarantia = InteiroDigitado(ui->edtCodGarantia);
    f.CodPed = InteiroDigitado(ui->edtCodPed);
    f.CodPro = InteiroDigitado(ui->edtCodPro);
    f.CodCli = InteiroDigitado(ui->edtCodCli);
    f.CodFor = InteiroDigitado(ui->edtCodFor);
    // The first date refused ends the search before the query runs, and the previous results stay
    // in the grid.
    if (!DataDigitada(ui->edtDataGarIni, f.DataGarIni) || !DataDigitada(ui->edtDataGarFim, f.DataGarFim) || !DataDigitada(ui->edtDataPVIni, f.DataPVIni) ||
        !DataDigitada(ui->edtDataPVFim, f.DataPVFim))
        return;
    f.NFCompra = ui->edtNFCompra->text().trimmed();
    f.NFEnvio = InteiroDigitado(ui->edtNFEnvio);
    // The index is used as it is: the first entry gives 0, and -1 leaves the filter unset.
    if (ui->cbxStatus->currentIndex() >= 0) f.Status = ui->cbxStatus->currentIndex();
    if (ui->cbxStatusCliente->currentIndex() >= 0) f.Concessao = ui->cbxStatusCliente->currentIndex();
    try {
        // If the query throws, the assignment does not happen, so m_linhas still matches the rows
        // already in the grid.
        m_linhas = PesquisaGarantias(f);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    ui->grdGarantias->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const auto& l = m_linhas[i];
        // The order here must follow the header labels set in the constructor. A claim without an
        // order has no CodPed and shows a blank cell.
        const QStringList t{QString::number(l.CodGarantia), l.CodPed ? QString::number(*l.CodPed) : QString(), l.Cliente, l.CodProFabr,
                            l.Produto, l.DataGarantia.toString(QStringLiteral("dd/MM/yyyy")), l.Fornecedor};
        for (int c = 0; c < t.size(); ++c) ui->grdGarantias->setItem(i, c, new QTableWidgetItem(t[c]));
    }
    ui->btnConfirmar->setEnabled(!m_linhas.isEmpty());
    if (m_linhas.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma garantia encontrada!"));
        return;
    }
    // Selecting the row also makes it the current one, which btnConfirmarClick reads.
    ui->grdGarantias->selectRow(0);
    ui->grdGarantias->setFocus();
    // This must follow the selection above: with a single claim, row 0 is current and the dialog
    // closes at once with its number.
    if (m_linhas.size() == 1) btnConfirmarClick();
}

void TfrmPesquisaGarantia::btnConfirmarClick() {
    const int r = ui->grdGarantias->currentRow();
    // With nothing current the row is -1, so confirming then does nothing and the dialog stays
    // open.
    if (r < 0 || r >= m_linhas.size()) return;
    Escolhida = m_linhas[r].CodGarantia;
    accept();
}
