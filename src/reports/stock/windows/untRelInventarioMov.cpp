/*
 * Collects stock rows for an inventory date and a movement period and shows them in a grid, with
 * the documents behind the current row on tabbed pages below. Filtrar guards Constroi against
 * exceptions; Constroi checks the dates, gathers the rows and puts them in m_modelo. A change of
 * row or page then runs CarregaDetalhe, which queries again with the stored m_periodo and refills
 * m_detalhe, the one model shared by the four page grids. Printing and the workbook use the rows
 * held in m_modelo, so both buttons stay disabled until a set has been built.
 */
#include "reports/stock/windows/untRelInventarioMov.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/windows/Aplicacao.h"
#include "ui_untRelInventarioMov.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelInventarioMov* frmRelInventarioMov = nullptr;

namespace {
// Initialised at program start for its side effect: it ties the menu name to the opener. The
// lambda captures nothing and reads the global pointer only when the window is asked for.
const bool registrado = RegistraJanela(QStringLiteral("menRelInventarioMov"), [] { AbreFormulario(frmRelInventarioMov); });

// Turns a raw cell value into what the views show, by its type: doubles are formatted and
// right-aligned, a QDate of 5 March 2024 becomes "05/03/2024", and the rest passes through
// unchanged. Roles other than text and alignment get an empty variant, which leaves the view its
// defaults.
QVariant Exibe(const QVariant& v, int role) {
    if (role == Qt::TextAlignmentRole)
        return v.typeId() == QMetaType::Double ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    if (v.typeId() == QMetaType::Double) return FormataFloat(QStringLiteral("#,##0.00"), v.toDouble());
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
}
}  // namespace

void TModeloInventarioMov::Define(QVector<TLinhaInventarioMov> linhas) {
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

QVariant TModeloInventarioMov::data(const QModelIndex& i, int role) const {
    return i.isValid() ? Exibe(CelulaInventarioMov(m_linhas[i.row()], i.column()), role) : QVariant();
}

QVariant TModeloInventarioMov::headerData(int secao, Qt::Orientation o, int role) const {
    // Titles on two lines after their abbreviation ("Qtd.nfe" over "saida"), so the quantity
    // columns are as narrow as their numbers.
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
        // The break goes after the first full stop, unless that is the first or last character,
        // and a space following it is dropped: "Abc. def" becomes "Abc." over "def", while "Total"
        // stays on one line.
        QString t = TitulosInventarioMov().value(secao);
        const int ponto = int(t.indexOf(QLatin1Char('.')));
        if (ponto > 0 && ponto + 1 < t.size()) t.insert(ponto + 1, QLatin1Char('\n'));
        return t.replace(QStringLiteral("\n "), QStringLiteral("\n"));
    }
    return QAbstractTableModel::headerData(secao, o, role);
}

void TModeloDetalheMov::Define(TDetalheMov d) {
    beginResetModel();
    m_d = std::move(d);
    endResetModel();
}

QVariant TModeloDetalheMov::data(const QModelIndex& i, int role) const {
    return i.isValid() ? Exibe(m_d.Celula(i.row(), i.column()), role) : QVariant();
}

QVariant TModeloDetalheMov::headerData(int secao, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return m_d.Titulos.value(secao);
    return QAbstractTableModel::headerData(secao, o, role);
}

TfrmRelInventarioMov::TfrmRelInventarioMov(QWidget* parent)
    : TfrmRelatorio(parent), ui(new Ui::TfrmRelInventarioMov), m_modelo(new TModeloInventarioMov(this)),
      m_detalhe(new TModeloDetalheMov(this)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelInventarioMov"));
    for (QLineEdit* e : {ui->edtDataInv, ui->edtDataMovIni, ui->edtDataMovFin}) DataEdit(e);
    ui->cxgRel->setModel(m_modelo);
    // Ten columns side by side on one line each, the balance always in sight: the code and the
    // quantities as wide as their titles and numbers, the references and makers cut to a fixed
    // width, the description taking what is left.
    ui->cxgRel->setWordWrap(false);
    // The model must already be set: the header has no sections to configure until it knows the
    // ten columns.
    QHeaderView* h = ui->cxgRel->horizontalHeader();
    h->setMinimumSectionSize(50);
    for (int c = 0; c < 10; ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    for (int c : {1, 3}) {
        h->setSectionResizeMode(c, QHeaderView::Interactive);
        ui->cxgRel->setColumnWidth(c, ui->cxgRel->fontMetrics().horizontalAdvance(QStringLiteral("0986AB123")) + 12);
    }
    h->setSectionResizeMode(2, QHeaderView::Stretch);
    for (QTableView* g : {ui->grdEntradas, ui->grdCupomFiscal, ui->grdNfeSaida, ui->grdNfeEntrada}) g->setModel(m_detalhe);
    // setModel creates the selection model, so this connection has to follow it, and a later
    // setModel would leave it attached to the old one.
    connect(ui->cxgRel->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { CarregaDetalhe(); });
    connect(ui->pgcRel, &QTabWidget::currentChanged, this, [this] { CarregaDetalhe(); });
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { Limpar(); });
    connect(ui->btnExcel, &QPushButton::clicked, this, [this] { Excel(); });
    ui->btnImprimir->setEnabled(false);
    ui->btnExcel->setEnabled(false);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelInventarioMov::~TfrmRelInventarioMov() {
    // Clears the global only when it points at this instance, so it is not left dangling. Deleting
    // ui frees just the struct; the widgets and both models go with their parent.
    if (frmRelInventarioMov == this) frmRelInventarioMov = nullptr;
    delete ui;
}

void TfrmRelInventarioMov::Status(const QString& t) {
    ui->memContador->setText(t);
    // Paints at once, because an ordinary update would wait for control to return to the event
    // loop.
    ui->memContador->repaint();
}

// Reads the three dates in screen order and stops at the first that is empty or, like 31/02/2024,
// not a real date, naming that field in the refusal. Dates before it have already been written to
// p, so p is usable only when the result is true.
bool TfrmRelInventarioMov::Periodo(TPeriodoInventarioMov& p) {
    const std::tuple<QLineEdit*, const char*, QDate*> datas[] = {
        {ui->edtDataInv, "Informe a data do inventário!", &p.DataInv},
        {ui->edtDataMovIni, "Informe a data inicial da movimentação!", &p.DataMovIni},
        {ui->edtDataMovFin, "Informe a data final da movimentação!", &p.DataMovFin}};
    for (const auto& [edit, msg, data] : datas) {
        const QString t = TextoDataEdit(edit);
        if (t.isEmpty()) return RecusaFiltro(QString::fromUtf8(msg), edit->objectName(), true);
        *data = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!data->isValid()) return RecusaFiltro(QStringLiteral("Data inválida!"), edit->objectName(), true);
    }
    return true;
}

void TfrmRelInventarioMov::Filtrar() {
    if (!ConfirmaCampoEmEdicao()) return;
    // Runs from a button's signal, and Qt does not support exceptions passing through its signal
    // delivery, so errors are reported here.
    try {
        Constroi();
    } catch (const EOrvalis& e) {
        TrataErroAplicacao(e.Mensagem());
    } catch (const std::exception& e) {
        TrataErroAplicacao(TextoErro(e));
    }
}

void TfrmRelInventarioMov::Constroi() {
    TPeriodoInventarioMov p;
    if (!Periodo(p)) return;
    if (!ExisteInventario(p.DataInv) && !Confirma(QStringLiteral("Não existe inventário na data especificada! Confirma relatório?"))) {
        ui->edtDataInv->setFocus();
        return;
    }
    // A model reset drops the current row without emitting currentRowChanged, so the detail has to
    // be emptied explicitly or it would still show documents of the old set.
    m_detalhe->Define({});
    m_modelo->Define({});
    const auto linhas = ColetaInventarioMov(p, [this](const QString& t) { Status(t); });
    // Stored before a row becomes current, since that triggers CarregaDetalhe, which reads
    // m_periodo. It keeps the dates used for the rows even if the fields are edited afterwards.
    m_periodo = p;
    m_modelo->Define(linhas);
    ui->lblVazio->setVisible(linhas.isEmpty());
    ui->btnImprimir->setEnabled(true);
    ui->btnExcel->setEnabled(true);
    if (!linhas.isEmpty()) ui->cxgRel->setCurrentIndex(m_modelo->index(0, 0));
    // Needed for an empty set too, where no row becomes current and no signal arrives.
    CarregaDetalhe();
}

void TfrmRelInventarioMov::CarregaDetalhe() {
    const int linha = ui->cxgRel->currentIndex().row();
    if (linha < 0 || linha >= m_modelo->rowCount()) {
        m_detalhe->Define({});
        return;
    }
    // The page index is cast straight to the enum, so the order of the tabs must match the order
    // of its values.
    m_detalhe->Define(DetalheInventarioMov(TDetalheInventarioMov(ui->pgcRel->currentIndex()), m_modelo->Linhas()[linha].CodPro, m_periodo));
}

// Prints the rows from the last filtering, whatever the date fields hold now.
void TfrmRelInventarioMov::ImprimeRelatorio() { ImprimeInventarioMov(m_modelo->Linhas()); }

void TfrmRelInventarioMov::Excel() {
    QFileDialog dlg(this, QStringLiteral("Salvar"), QDir::homePath());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Arquivos Excel (*.xlsx)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    // The default suffix completes the suggested name to "Inventario.xlsx".
    dlg.selectFile(QStringLiteral("Inventario"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    try {
        ExportaTabela(dlg.selectedFiles().first(), TabelaInventarioMov(m_modelo->Linhas()));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    MostraAviso(QStringLiteral("Inventário exportado com sucesso!"));
}

void TfrmRelInventarioMov::Limpar() {
    m_detalhe->Define({});
    m_modelo->Define({});
    ui->lblVazio->setVisible(true);
    ui->btnImprimir->setEnabled(false);
    ui->btnExcel->setEnabled(false);
    for (QLineEdit* e : {ui->edtDataInv, ui->edtDataMovIni, ui->edtDataMovFin}) e->clear();
    ui->edtDataInv->setFocus();
}
