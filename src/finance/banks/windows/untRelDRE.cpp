/*
 * Runs the window for a month's result statement. PeriodoConferido checks the typed period, the
 * statement is then generated or read back, and Mostra puts it in the grid and in m_linhas, which
 * Imprimir prints later. AtualizaDespesas loads the expense accounts and remembers their period,
 * so the entry grids and the expense printout follow the loaded data and not the typed text. The
 * comparison of stored months is kept apart in m_comparativo, from which the spreadsheet is
 * exported. Failures raised as EOrvalis during these actions end as messages to the user.
 */
#include "finance/banks/windows/untRelDRE.h"

#include "finance/banks/windows/ColunaFixa.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untRelDRE.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>

using namespace orv;
using namespace orv::dre;

TfrmRelDRE* frmRelDRE = nullptr;

namespace {
// The bool exists to make the registration run as part of static initialisation; the window itself
// is opened only when the lambda is called.
const bool registrado = RegistraJanela(QStringLiteral("menRelDRE"), [] { AbreFormulario(frmRelDRE); });

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// Set-up shared by all the grids of this window, which are read-only. Sorting must stay off
// because rows are matched to lists by index: MostraLancamentos uses the current row as a position
// in m_fixas or m_variaveis, and a sorted grid would show the entries of another account.
void PreparaGrade(QTableWidget* g, const QStringList& titulos) {
    g->setColumnCount(titulos.size());
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSortingEnabled(false);
    g->horizontalHeader()->setSectionsMovable(false);
}

// The item is created without an owner; setItem then hands it to the grid, which deletes it when
// the row goes.
QTableWidgetItem* Celula(const QString& t, bool direita = false) {
    auto* i = new QTableWidgetItem(t);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
}  // namespace

TfrmRelDRE::TfrmRelDRE(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelDRE) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelDRE"));
    setWindowTitle(QStringLiteral("Demonstração do resultado do exercício"));
    resize(1000, 620);
    ui->edtImpostos->setText(QStringLiteral("0,00"));
    ConectaFiltroNumero(ui->edtImpostos, QStringLiteral("#0.00"), true);
    // Stays off until Mostra has lines to print.
    ui->btnImprimir->setEnabled(false);
    PreparaGrade(ui->grdDRE, {QStringLiteral("Item"), QStringLiteral("Valor")});
    ui->grdDRE->setColumnWidth(0, 260);
    ui->grdDRE->setColumnWidth(1, 180);
    // Both account grids get the same four columns because one routine in AtualizaDespesas fills
    // either of them.
    for (QTableWidget* g : {ui->grdContasFixas, ui->grdContasVariaveis}) {
        PreparaGrade(g, {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("Grupo DRE"), QStringLiteral("Valor")});
        g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    }
    for (QTableWidget* g : {ui->grdLancFixas, ui->grdLancVariaveis}) {
        PreparaGrade(g, {QStringLiteral("Data"), QStringLiteral("Lançamento"), QStringLiteral("Conta"), QStringLiteral("Valor"),
                         QStringLiteral("Histórico")});
        g->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    }
    PreparaGrade(ui->grdComparativo, TitulosComparativo());
    ui->grdComparativo->resizeColumnsToContents();
    // "Periodo" stays at the left while the sixteen columns scroll.
    new bancos::TColunaFixa(ui->grdComparativo);
    ui->lblNotasDRE->setWordWrap(true);
    ui->lblNotasComp->setWordWrap(true);
    ui->lblNotasDRE->setStyleSheet(QStringLiteral("color: maroon;"));
    ui->lblNotasComp->setStyleSheet(QStringLiteral("color: maroon;"));
    ui->lblTotalFixas->setText(QStringLiteral("Total despesas fixas : 0,00"));
    ui->lblTotalVariaveis->setText(QStringLiteral("Total despesas variáveis : 0,00"));

    connect(ui->btnGerar, &QPushButton::clicked, this, &TfrmRelDRE::Gerar);
    connect(ui->btnBuscar, &QPushButton::clicked, this, &TfrmRelDRE::Buscar);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelDRE::Imprimir);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmRelDRE::Limpar);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnImprimirFixas, &QPushButton::clicked, this, [this] { ImprimirDespesas(true); });
    connect(ui->btnImprimirVariaveis, &QPushButton::clicked, this, [this] { ImprimirDespesas(false); });
    connect(ui->btnBuscarComp, &QPushButton::clicked, this, &TfrmRelDRE::BuscarComparativo);
    connect(ui->btnExportar, &QPushButton::clicked, this, &TfrmRelDRE::ExportarExcel);
    // Moving to another account reads its entries. The signal also fires when only the column
    // changes, so the same account may be read again.
    connect(ui->grdContasFixas, &QTableWidget::currentCellChanged, this, [this] { MostraLancamentos(true); });
    connect(ui->grdContasVariaveis, &QTableWidget::currentCellChanged, this, [this] { MostraLancamentos(false); });
    InstalaNavegacao(this);
}

TfrmRelDRE::~TfrmRelDRE() { delete ui; }

// Each showing goes back to the first page with the cursor in the period. Nothing is cleared here,
// so results of an earlier showing are still there.
void TfrmRelDRE::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ui->pgcDRE->setCurrentIndex(0);
    ui->mskPeriodo->setFocus();
}

void TfrmRelDRE::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}

// Gives the typed period, or an empty optional once the warning has been shown and the cursor put
// back. Callers therefore just return, without a message of their own.
std::optional<TPeriodo> TfrmRelDRE::PeriodoConferido() {
    const auto p = PeriodoDRE(ui->mskPeriodo->text());
    if (!p) {
        MostraAviso(kMsgPeriodoInvalido);
        ui->mskPeriodo->setFocus();
    }
    return p;
}

// Keeps a copy of the lines in m_linhas so that Imprimir and ImpostosDoGravado work on the same
// rows as the grid. A statement without lines empties the grid and turns printing off.
void TfrmRelDRE::Mostra(const TDRE& d) {
    m_linhas = d.Linhas;
    QTableWidget* g = ui->grdDRE;
    g->setRowCount(0);
    g->setRowCount(d.Linhas.size());
    for (int i = 0; i < d.Linhas.size(); ++i) {
        // The results above, the ratios and terms below.
        const QColor cor = i < 8 ? QColor(166, 202, 240) : QColor(192, 220, 192);
        auto* item = Celula(d.Linhas.at(i).Item);
        auto* valor = Celula(d.Linhas.at(i).Valor, true);
        item->setBackground(cor);
        valor->setBackground(cor);
        g->setItem(i, 0, item);
        g->setItem(i, 1, valor);
    }
    ui->lblNotasDRE->setText(d.Notas.join(QLatin1Char('\n')));
    ui->btnImprimir->setEnabled(!d.Linhas.isEmpty());
}

// Puts the stored tax back in the field by looking for the line whose item is the sixth entry of
// ItensDRE (index 5). It reads m_linhas, so Mostra has to run first. With no matching line the
// field keeps its text.
void TfrmRelDRE::ImpostosDoGravado() {
    for (const TLinhaDRE& l : m_linhas)
        if (l.Item == ItensDRE().at(5)) ui->edtImpostos->setText(l.Valor);
}

// Loads the expense accounts of the period, fills both grids with their totals and then shows the
// entries of the first account in each. It catches nothing itself: a failed account read goes up
// to Gerar or Buscar, which report it.
void TfrmRelDRE::AtualizaDespesas(const TPeriodo& p) {
    m_periodoDespesas = p;
    // The number 2 selects fixed expenses and 3 variable ones. MostraLancamentos and
    // ImprimirDespesas pass the same numbers when reading entries, so the three places must agree.
    m_fixas = ContasDespesa(p, 2);
    m_variaveis = ContasDespesa(p, 3);
    // Fills one grid and returns the sum of the same rows, so the label beside it cannot differ
    // from the accounts listed.
    auto enche = [](QTableWidget* g, const QList<TContaDespesa>& contas) {
        // Choosing the first row below would fire currentCellChanged and read the entries at once.
        // With the signal blocked, the two calls at the end of AtualizaDespesas do that read,
        // after both lists and grids are complete.
        QSignalBlocker b(g);
        g->setRowCount(0);
        g->setRowCount(contas.size());
        double total = 0;
        for (int i = 0; i < contas.size(); ++i) {
            const TContaDespesa& c = contas.at(i);
            g->setItem(i, 0, Celula(QString::number(c.CodConta), true));
            g->setItem(i, 1, Celula(c.Conta));
            g->setItem(i, 2, Celula(QString::number(c.GrupoDre), true));
            g->setItem(i, 3, Celula(Dinheiro(c.Valor), true));
            total += c.Valor;
        }
        // With no accounts there is no current row, and MostraLancamentos then leaves the entry
        // grid empty.
        if (!contas.isEmpty()) g->setCurrentCell(0, 1);
        return total;
    };
    ui->lblTotalFixas->setText(QStringLiteral("Total despesas fixas : ") + Dinheiro(enche(ui->grdContasFixas, m_fixas)));
    ui->lblTotalVariaveis->setText(QStringLiteral("Total despesas variáveis : ") + Dinheiro(enche(ui->grdContasVariaveis, m_variaveis)));
    MostraLancamentos(true);
    MostraLancamentos(false);
}

// Lists the entries of the account selected in the fixed or the variable grid. The entry grid is
// emptied before anything else, so no entries of another account remain when there is no period,
// no usable row or the read fails.
void TfrmRelDRE::MostraLancamentos(bool fixas) {
    QTableWidget* contas = fixas ? ui->grdContasFixas : ui->grdContasVariaveis;
    QTableWidget* g = fixas ? ui->grdLancFixas : ui->grdLancVariaveis;
    const QList<TContaDespesa>& lista = fixas ? m_fixas : m_variaveis;
    g->setRowCount(0);
    const int linha = contas->currentRow();
    // currentRow is -1 when nothing is selected, and the upper bound covers a list that is already
    // shorter than the grid, as in the middle of a clear.
    if (!m_periodoDespesas || linha < 0 || linha >= lista.size()) return;
    QList<TLancDespesa> l;
    // Caught here because this method also runs straight from a grid signal, where no caller of
    // ours could catch it and an exception must not escape into Qt's event handling.
    try {
        l = LancamentosDespesa(*m_periodoDespesas, fixas ? 2 : 3, lista.at(linha).CodConta);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    g->setRowCount(l.size());
    for (int i = 0; i < l.size(); ++i) {
        g->setItem(i, 0, Celula(l.at(i).Data.toString(QStringLiteral("dd/MM/yyyy"))));
        g->setItem(i, 1, Celula(QString::number(l.at(i).CodLanc), true));
        g->setItem(i, 2, Celula(l.at(i).Conta));
        g->setItem(i, 3, Celula(Dinheiro(l.at(i).Valor), true));
        g->setItem(i, 4, Celula(l.at(i).Historico));
    }
}

// Generates the statement of the month, asking first if one is stored. On a refusal the stored
// statement is shown instead, with its tax copied back to the field, and nothing is generated.
void TfrmRelDRE::Gerar() {
    FormataValorEdit(ui->edtImpostos);
    const auto p = PeriodoConferido();
    if (!p) return;
    try {
        bool gravado = false;
        TDRE anterior;
        // A failed read counts as a stored month, with anterior left empty. The question is still
        // asked, and after a refusal the empty Linhas tells the two cases apart: an unreadable
        // month gives only a warning, a readable one is shown.
        try {
            anterior = LeDRE(*p);
            gravado = !anterior.Linhas.isEmpty();
        } catch (const EOrvalis&) {
            gravado = true;  // stored incomplete: only a new generation mends it
        }
        if (gravado) {
            if (!Confirma(QStringLiteral("Já existe DRE para esse período! Deseja gerar novamente?"))) {
                if (anterior.Linhas.isEmpty()) {
                    MostraAviso(kMsgIncompleto);
                    return;
                }
                Mostra(anterior);
                ImpostosDoGravado();
                AtualizaDespesas(*p);
                return;
            }
        }
        // The stored month is replaced inside the generation's own transaction: a failure keeps it.
        const TDRE d = GeraDRE(*p, ui->edtImpostos->text());
        Mostra(d);
        AtualizaDespesas(*p);
        MostraInformacao(QStringLiteral("DRE gerado com sucesso!"));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // The error is recognised by its message text, so the comparison holds only while the
        // generation raises this same constant.
        if (e.Mensagem() == kMsgImpostosInvalido) ui->edtImpostos->setFocus();
    }
}

// Shows a stored statement without generating anything.
void TfrmRelDRE::Buscar() {
    const auto p = PeriodoConferido();
    if (!p) return;
    try {
        const TDRE d = LeDRE(*p);
        // No lines means nothing is stored for the month. Returning before Mostra leaves the
        // screen as it was.
        if (d.Linhas.isEmpty()) {
            MostraAviso(kMsgNaoEncontrado);
            return;
        }
        Mostra(d);
        AtualizaDespesas(*p);
        ImpostosDoGravado();
        // Locked so that the text Imprimir sends to the page remains the period of the lines on
        // screen. Limpar opens it again.
        ui->mskPeriodo->setEnabled(false);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Takes the statement, the expenses and the comparison back to their starting state together. The
// two range fields of the comparison and the last report type chosen in ImprimirDespesas are kept.
void TfrmRelDRE::Limpar() {
    ui->mskPeriodo->setEnabled(true);
    ui->mskPeriodo->clear();
    ui->btnImprimir->setEnabled(false);
    ui->edtImpostos->setText(QStringLiteral("0,00"));
    m_linhas.clear();
    ui->grdDRE->setRowCount(0);
    ui->lblNotasDRE->clear();
    m_fixas.clear();
    m_variaveis.clear();
    // Done before the grids are emptied: removing rows can fire currentCellChanged, and without a
    // period MostraLancamentos returns before querying anything.
    m_periodoDespesas.reset();
    for (QTableWidget* g : {ui->grdContasFixas, ui->grdContasVariaveis, ui->grdLancFixas, ui->grdLancVariaveis}) g->setRowCount(0);
    ui->lblTotalFixas->setText(QStringLiteral("Total despesas fixas : 0,00"));
    ui->lblTotalVariaveis->setText(QStringLiteral("Total despesas variáveis : 0,00"));
    m_comparativo = TComparativo();
    ui->grdComparativo->setRowCount(0);
    ui->lblNotasComp->clear();
    ui->mskPeriodo->setFocus();
}

// Prints the lines kept by Mostra and does not read the statement again.
void TfrmRelDRE::Imprimir() {
    if (m_linhas.isEmpty()) return;
    try {
        TImpressoraTexto rdp;
        ImprimeDRE(rdp, ui->mskPeriodo->text(), m_linhas);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Prints the accounts already loaded, after asking in a small dialog for the summary or the
// detailed form. Entries are not loaded beforehand: the callback reads those of one account each
// time ImprimeDespesas asks, with the same period and expense number as the grids.
void TfrmRelDRE::ImprimirDespesas(bool fixas) {
    if (!m_periodoDespesas) return;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Tipo de relatório"), 150, 250, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    // Both radio buttons have the same parent, so Qt makes them exclude each other without a
    // button group.
    auto* sintetico = new QRadioButton(QStringLiteral("Sintético"), f->pnlDinamico);
    sintetico->setObjectName(QStringLiteral("rbSintetico"));
    sintetico->setGeometry(30, 15, 180, 22);
    auto* analitico = new QRadioButton(QStringLiteral("Analítico"), f->pnlDinamico);
    analitico->setObjectName(QStringLiteral("rbAnalitico"));
    analitico->setGeometry(30, 45, 180, 22);
    (m_analitico ? analitico : sintetico)->setChecked(true);
    if (f->exec() != QDialog::Accepted) return;
    // Stored only after confirmation, so a cancelled dialog does not alter the choice offered next
    // time. The first time it is the detailed form.
    m_analitico = analitico->isChecked();
    const TPeriodo p = *m_periodoDespesas;
    try {
        TImpressoraTexto rdp;
        ImprimeDespesas(rdp, fixas, p.Texto(), m_analitico, fixas ? m_fixas : m_variaveis,
                        [&](const TContaDespesa& c) { return LancamentosDespesa(p, fixas ? 2 : 3, c.CodConta); });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Checks the start and then the end of the range, stopping at the first invalid one. The previous
// comparison stays in memory and on screen until the new one has been read, since a failure
// returns before either is replaced.
void TfrmRelDRE::BuscarComparativo() {
    const auto de = PeriodoDRE(ui->mskDe->text());
    if (!de) {
        MostraAviso(QStringLiteral("Data Inicial inválida!"));
        ui->mskDe->setFocus();
        return;
    }
    const auto ate = PeriodoDRE(ui->mskAte->text());
    if (!ate) {
        MostraAviso(QStringLiteral("Data Final inválida!"));
        ui->mskAte->setFocus();
        return;
    }
    try {
        m_comparativo = ComparativoDRE(*de, *ate);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    QTableWidget* g = ui->grdComparativo;
    g->setRowCount(0);
    g->setRowCount(m_comparativo.Linhas.size());
    for (int i = 0; i < m_comparativo.Linhas.size(); ++i)
        for (int c = 0; c < TitulosComparativo().size(); ++c) {
            // Columns 0, 3 and 7 are aligned as text and the others to the right as numbers. These
            // positions follow TitulosComparativo, so a column added there in the middle shifts
            // them.
            auto* it = Celula(TextoComparativo(m_comparativo.Linhas.at(i), c), c != 0 && c != 3 && c != 7);
            // The total row is known only by the text in its period, which must match what
            // ComparativoDRE puts there.
            if (m_comparativo.Linhas.at(i).Periodo == QLatin1String("TOTAL")) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
            g->setItem(i, c, it);
        }
    g->resizeColumnsToContents();
    ui->lblNotasComp->setText(m_comparativo.Notas.join(QLatin1Char('\n')));
}

// Exports the comparison held in memory, the same one the grid shows, and does nothing when it has
// no rows.
void TfrmRelDRE::ExportarExcel() {
    if (m_comparativo.Linhas.isEmpty()) return;
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportação Excel"), QDir::homePath(),
                                                   QStringLiteral("Arquivos Excel (*.xlsx)"));
    if (arquivo.isEmpty()) return;
    // The ending is added when it was not typed: "dre" becomes "dre.xlsx", while "dre.XLSX" stays
    // as it is.
    if (!arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".xlsx");
    try {
        ExportaComparativo(arquivo, m_comparativo);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
