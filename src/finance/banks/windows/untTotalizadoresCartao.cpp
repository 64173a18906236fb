/*
 * Lists card totals by supplier, month, year and type, and lets the user add, delete or change
 * them. Filtrar reads the records into m_totais and Mostra draws them in the same order, so a grid
 * row number is also the index of its record; editing and deleting depend on this. HabilitaFiltro
 * switches the window between choosing a filter and working on the list found. Limpar returns to
 * the first of these states.
 */
#include "finance/banks/windows/untTotalizadoresCartao.h"

#include "finance/banks/windows/CampoBusca.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untTotalizadoresCartao.h"

#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>

using namespace orv;
using namespace orv::bancos;

TfrmTotalizadoresCartao* frmTotalizadoresCartao = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamTCartoes"), [] { AbreFormulario(frmTotalizadoresCartao); });
const QString kFormato = QStringLiteral("#######0.00");
}  // namespace

TfrmTotalizadoresCartao::TfrmTotalizadoresCartao(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmTotalizadoresCartao) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmTotalizadoresCartao"));
    setWindowTitle(QStringLiteral("Totalizadores de Cartões"));
    resize(720, 480);
    for (int m = 1; m <= 12; ++m) ui->cbxMes->addItem(QString::number(m));
    for (int a : AnosTotalizador(QDate::currentDate())) ui->cbxAno->addItem(QString::number(a));
    ConectaFiltroNumero(ui->edtValor, QStringLiteral("#0.00"), true);
    SoDigitos(ui->edtCodFor);
    QTableWidget* g = ui->grdTotais;
    g->setColumnCount(6);
    g->setHorizontalHeaderLabels({"CODIGO", "NOME", "MES", "ANO", "TIPO", "VALOR"});
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the value is edited in the list; the change goes to that row alone.
    connect(g, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Filling the grid fires itemChanged as well, and m_mostrando keeps those changes from
        // being saved as edits. Only column 5, the value, is accepted.
        if (m_mostrando || it->column() != 5 || it->row() >= m_totais.size()) return;
        // A copy of the record as it was read, passed along with the new value. The list itself
        // takes the value only after the change has succeeded.
        const TTotalCartao lido = m_totais[it->row()];
        try {
            // A point is taken as the decimal comma, so 12.50 is read as 12,50.
            const double v = LeValor(it->text().replace(QLatin1Char('.'), QLatin1Char(',')));
            AlteraTotalCartao(lido, v);
            m_totais[it->row()].Valor = v;
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        // Redraws after success and failure alike: an accepted value gets its two decimals, a
        // refused one gives way to the value still in m_totais.
        Mostra();
    });
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmTotalizadoresCartao::Filtrar);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmTotalizadoresCartao::Limpar);
    connect(ui->btnIncluir, &QPushButton::clicked, this, [this] {
        // A second click while the panel is open must not reset what has been typed.
        if (ui->pnlInclusao->isVisible()) return;
        ui->edtValor->setText(QStringLiteral("0,00"));
        ui->cbxAno->setCurrentText(QString::number(QDate::currentDate().year()));
        ui->pnlInclusao->show();
        ui->cbxMes->setFocus();
    });
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { ui->pnlInclusao->hide(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] {
        if (!ui->pnlInclusao->isVisible()) return;
        TTotalCartao t;
        t.CodFor = m_fornecedor->Codigo().value_or(0);
        // The months were added from 1 upwards, so index 0 is month 1 and index 2 is month 3.
        t.Mes = ui->cbxMes->currentIndex() + 1;
        t.Ano = ui->cbxAno->currentText().toInt();
        // Only the second choice gives D; every other index, including no selection, gives C.
        t.Tipo = ui->cbxTipo->currentIndex() == 1 ? QStringLiteral("D") : QStringLiteral("C");
        try {
            // A blank value is recorded as 0 and is not an error.
            t.Valor = ui->edtValor->text().trimmed().isEmpty() ? 0 : LeValor(ui->edtValor->text());
            IncluiTotalCartao(t);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        ui->pnlInclusao->hide();
        // Reads the list again under the current filter, so a new total outside that filter does
        // not appear.
        Filtrar();
    });
    connect(ui->btnExcluir, &QPushButton::clicked, this, [this] {
        const int r = ui->grdTotais->currentRow();
        // Nothing is deleted while the inclusion panel is open or when no row of the list is
        // selected.
        if (ui->pnlInclusao->isVisible() || r < 0 || r >= m_totais.size()) return;
        if (!Confirma(QStringLiteral("Confirma exclusão do registro selecionado?"))) return;
        try {
            ExcluiTotalCartao(m_totais[r]);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        Filtrar();
    });
    InstalaNavegacao(this);
    // Card operators are suppliers: found by part of the name or of the trade name.
    m_fornecedor = new TCampoBusca(ui->edtCodFor, ui->dbleNomeFor, BuscaFornecedor(), [this] { return ui->edtPeriodoIni; });
    // Has to follow the creation of m_fornecedor, which Limpar uses. It also puts the window in
    // its starting state, with the filter open.
    Limpar();
}

TfrmTotalizadoresCartao::~TfrmTotalizadoresCartao() { delete ui; }

// The two groups of controls are opposites. While a list is shown the filter fields are locked, so
// the reads after an inclusion or a deletion use the filter that produced the list.
void TfrmTotalizadoresCartao::HabilitaFiltro(bool sim) {
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodFor), static_cast<QWidget*>(ui->dbleNomeFor), static_cast<QWidget*>(ui->edtPeriodoIni),
                       static_cast<QWidget*>(ui->edtPeriodoFim), static_cast<QWidget*>(ui->btnFiltrar)})
        w->setEnabled(sim);
    for (QWidget* w : {ui->btnIncluir, ui->btnExcluir, ui->btnLimpar}) w->setEnabled(!sim);
}

// Reads first and switches the window afterwards: if the typed supplier is not confirmed or the
// read fails, the old list and the enabled controls stay as they were.
void TfrmTotalizadoresCartao::Filtrar() {
    if (!m_fornecedor->ConfirmaDigitado()) return;
    const int codFor = m_fornecedor->Codigo().value_or(0);
    try {
        // A supplier code of 0 or none means totals of all suppliers.
        m_totais = LeTotaisCartao(codFor > 0 ? std::optional<int>(codFor) : std::nullopt, ui->edtPeriodoIni->text(),
                                  ui->edtPeriodoFim->text());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    m_filtrado = true;
    HabilitaFiltro(false);
    Mostra();
    ui->grdTotais->setFocus();
}

void TfrmTotalizadoresCartao::Mostra() {
    m_mostrando = true;
    QTableWidget* g = ui->grdTotais;
    g->setRowCount(int(m_totais.size()));
    for (int i = 0; i < m_totais.size(); ++i) {
        const auto& t = m_totais[i];
        const QStringList c = {QString::number(t.CodFor), t.NomeFor, QString::number(t.Mes), QString::number(t.Ano), t.Tipo,
                               FormataFloat(kFormato, t.Valor)};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            // Items are editable by default, so the flag is removed from all columns but the
            // value, the same column the change handler accepts.
            if (j != 5) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            else it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, j, it);
        }
    }
    g->resizeColumnsToContents();
    m_mostrando = false;
}

void TfrmTotalizadoresCartao::Limpar() {
    for (QLineEdit* e : {ui->edtPeriodoIni, ui->edtPeriodoFim, ui->edtValor}) e->clear();
    m_fornecedor->Limpa();
    // Emptied before Mostra, which then draws a grid with no rows.
    m_totais.clear();
    m_filtrado = false;
    Mostra();
    ui->pnlInclusao->hide();
    HabilitaFiltro(true);
    ui->edtCodFor->setFocus();
}

void TfrmTotalizadoresCartao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}
