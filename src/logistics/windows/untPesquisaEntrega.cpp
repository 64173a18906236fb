/*
 * Lets the user filter delivery orders and pick one, whose number Pesquisa hands back to its
 * caller. The constructor wires the look-ups, the grid and the buttons. Filtrar turns the typed
 * fields into one filter, queries a limited number of orders and refills the grid. Escolhe reads
 * the number back from the selected row, keeps it in m_escolhida and accepts the dialog. The grid
 * is the only store of the results, so its columns and the code that reads them must stay in step.
 */
#include "logistics/windows/untPesquisaEntrega.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/OrdemEntrega.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "logistics/windows/TeclasDialogo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untPesquisaEntrega.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

namespace {
// The first screen of the list: the newest orders that match, so that a search without filters over
// years of orders answers at once.
constexpr int kLimiteOrdens = 200;
}  // namespace

TfrmPesquisaEntrega::TfrmPesquisaEntrega(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmPesquisaEntrega) {
    ui->setupUi(this);
    for (QLineEdit* e : {ui->edtOutroNome, ui->edtEndereco, ui->edtObservacao}) Maiusculas(e);
    // The code field goes in as a string, so the compiler does not notice when it is renamed in
    // the form.
    BuscaEntregadores(ui->dbleNomeEntr, QStringLiteral("mseCodEntr"));
    BuscaClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Cadastro de Clientes"));
    BuscaFornecedores(ui->dbleNomeFor, QStringLiteral("mseCodFor"));
    // Filtrar fills the cells by position: these seven headings and the list of texts built there
    // must keep the same order and count.
    ui->grdLista->setColumnCount(7);
    ui->grdLista->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("Data Emissão"), QStringLiteral("Entregador"),
                                             QStringLiteral("Nome"), QStringLiteral("Endereco"), QStringLiteral("Status"),
                                             QStringLiteral("Observação")});
    ui->grdLista->verticalHeader()->hide();
    ui->grdLista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->grdLista->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Reaches nested children too, but only those that exist now. A widget created later would
    // need its own filter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmPesquisaEntrega::Filtrar);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmPesquisaEntrega::Limpar);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmPesquisaEntrega::Escolhe);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->grdLista, &QTableWidget::cellDoubleClicked, this, &TfrmPesquisaEntrega::Escolhe);
}

TfrmPesquisaEntrega::~TfrmPesquisaEntrega() { delete ui; }

int TfrmPesquisaEntrega::Pesquisa() {
    // Reset on each call, so that a number chosen in an earlier run is not returned again. The
    // filters and rows of that run are not cleared here.
    m_escolhida = 0;
    ui->mseDataIni->setFocus();
    return exec() == QDialog::Accepted ? m_escolhida : 0;
}

// Clears the look-up names as well, since they are line edits too. The rows already listed stay
// until the next search.
void TfrmPesquisaEntrega::Limpar() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->mseDataIni->setFocus();
}

void TfrmPesquisaEntrega::Filtrar() {
    const auto periodo = PeriodoDigitado({this, ui->mseDataIni, ui->mseDataFim, {}, nullptr, nullptr});
    // Without a usable period the search stops here and the grid keeps its previous rows.
    if (!periodo) return;
    TFiltroPesquisaEntrega f;
    f.De = periodo->first;
    f.Ate = periodo->second;
    // A code that cannot be read becomes 0, the value that stands for no code in this filter.
    f.CodEntr = CodigoDigitado(ui->mseCodEntr->text()).value_or(0);
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.CodFor = CodigoDigitado(ui->mseCodFor->text()).value_or(0);
    f.OutroNome = ui->edtOutroNome->text();
    f.Endereco = ui->edtEndereco->text();
    f.Observacao = ui->edtObservacao->text();
    QList<TLinhaPesquisaEntrega> linhas;
    try {
        linhas = PesquisaEntregas(f, kLimiteOrdens);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // Leaves before the grid is touched, so a failed query does not wipe the earlier result.
        return;
    }
    ui->grdLista->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas.at(i);
        const QStringList t{QString::number(l.Codigo), l.Emitida.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), l.Entregador, l.Nome, l.Endereco,
                            l.Status, l.Observacao};
        for (int c = 0; c < t.size(); ++c) ui->grdLista->setItem(i, c, new QTableWidgetItem(t.at(c)));
    }
    // With the first row selected and focused, Enter picks it at once through eventFilter. On an
    // empty result the focus stays where it was.
    if (!linhas.isEmpty()) {
        ui->grdLista->selectRow(0);
        ui->grdLista->setFocus();
    }
}

void TfrmPesquisaEntrega::Escolhe() {
    const int linha = ui->grdLista->currentRow();
    // The current row is -1 when nothing is selected, for example on Enter in an empty grid.
    if (linha < 0 || !ui->grdLista->item(linha, 0)) return;
    // The number comes from the text of column 0, so that column must stay a plain number: "1520"
    // gives 1520, while a formatted text would give 0.
    m_escolhida = ui->grdLista->item(linha, 0)->text().toInt();
    accept();
}

bool TfrmPesquisaEntrega::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && o == ui->grdLista) {
            Escolhe();
            return true;
        }
        if (auto* b = qobject_cast<QPushButton*>(o); b && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            b->click();
            return true;
        }
    }
    // Each group holds a code, its name and the field to go to next. The grid is left out so that
    // it keeps its own key handling.
    if (o != ui->grdLista && FiltraCampos({this,
                                           ui->mseDataIni,
                                           ui->mseDataFim,
                                           {{ui->mseCodEntr, ui->dbleNomeEntr, ui->mseCodCli},
                                            {ui->mseCodCli, ui->dbleNomeCli, ui->edtEndereco},
                                            {ui->mseCodFor, ui->dbleNomeFor, ui->edtEndereco}},
                                           nullptr,
                                           ui->btnFiltrar},
                                          o, e))
        return true;
    return QDialog::eventFilter(o, e);
}
