/*
 * Runs a report's SELECT and shows the result as a grid with filter, column choice and totals, or
 * as a pivot. Rows pass from m_dados through m_filtro, and the grid, the totals, the pivot and the
 * exports read the filtered side. Loading takes the SQL from memConsulta, asks for parameters,
 * opens the model and then refills Colunas, Totais and the combo boxes, which the other actions
 * depend on. Column numbers kept in those lists and combos are the model's own, not positions on
 * screen.
 */
#include "foundation/windows/untRelatorio.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/untParametros.h"
#include "ui_untRelatorio.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUrl>

// Points to the window built last and does not own it; the constructor sets it and the destructor
// clears it.
TfrmRelatorio* frmRelatorio = nullptr;

using namespace orv;

// Returns a reference to one shared function object, so assigning to the result changes what later
// exports call. It may be set to an empty function, in which case btnExportarClick opens nothing.
std::function<void(const QString&)>& TfrmRelatorio::AbreArquivoExportado() {
    static std::function<void(const QString&)> abre = [](const QString& arquivo) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
    };
    return abre;
}

TfrmRelatorio::TfrmRelatorio(QWidget* owner, bool EditaSQL, const QString& Conexao)
    : QWidget(owner, Qt::Window), ui(new Ui::TfrmRelatorio), m_conexao(Conexao) {
    ui->setupUi(this);
    frmRelatorio = this;
    ui->memConsulta->setReadOnly(!EditaSQL);
    // Both models are children of the window, so Qt deletes them after the destructor has already
    // deleted ui.
    m_dados = new TModeloRelatorio(this);
    m_filtro = new TFiltroRelatorio(this);
    m_filtro->setSourceModel(m_dados);
    ui->cxgtRelatorio->setModel(m_filtro);
    ui->cxgtRelatorio->verticalHeader()->setDefaultSectionSize(ui->cxgtRelatorio->fontMetrics().height() + 6);
    // The footer of totals lines up with the columns only without a row header.
    ui->cxgtRelatorio->verticalHeader()->hide();
    ui->cxgtRelatorio->horizontalHeader()->setSectionsMovable(true);
    ui->grdRodape->horizontalHeader()->hide();
    ui->grdRodape->verticalHeader()->hide();
    ui->grdRodape->hide();
    ui->pgcExibicao->setCurrentWidget(ui->tbsPlanilha);

    connect(ui->btnCarregarPesquisa, &QToolButton::clicked, this, &TfrmRelatorio::btnCarregarPesquisaClick);
    connect(ui->btnColunas, &QToolButton::clicked, this, &TfrmRelatorio::btnColunasClick);
    connect(ui->btnTotais, &QToolButton::clicked, this, &TfrmRelatorio::btnTotaisClick);
    connect(ui->btnExportar, &QToolButton::clicked, this, &TfrmRelatorio::btnExportarClick);
    connect(ui->btnExibirSQL, &QToolButton::clicked, this, &TfrmRelatorio::btnExibirSQLClick);
    connect(ui->btnExibicao, &QToolButton::clicked, this, &TfrmRelatorio::btnExibicaoClick);
    // The filter applies on Enter (a large result is read whole first) and when emptied.
    connect(ui->edtFiltro, &QLineEdit::returnPressed, this, [this] {
        // Entry 0 of the combo is "Todas as colunas", so subtracting 1 gives -1 for the whole row
        // and 0 for the first column. The totals are computed from filtered rows and must be
        // redone after each change of filter.
        m_filtro->DefineFiltro(ui->cbbFiltroColuna->currentIndex() - 1, ui->edtFiltro->text());
        AplicaTotais();
    });
    connect(ui->edtFiltro, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The check on the filter's own text avoids new totals when the box is emptied without a
        // filter ever having been applied.
        if (t.isEmpty() && !m_filtro->TextoFiltro().isEmpty()) {
            m_filtro->DefineFiltro(-1, QString());
            AplicaTotais();
        }
    });
    // Counts the rows that pass the filter. The suffix tells how far the reading went: none when
    // complete, "..." while rows may remain, so 200 rows of a longer result show as "200
    // registro(s)...". With no rows the grid gives way to lblVazio.
    auto contagem = [this] {
        ui->lblRegistros->setText(QStringLiteral("%1 registro(s)%2")
                                      .arg(m_filtro->rowCount())
                                      .arg(m_dados->Incompleto() ? QStringLiteral(" - lista incompleta")
                                           : m_dados->Completo() ? QString()
                                                                 : QStringLiteral("...")));
        ui->lblVazio->setVisible(m_filtro->rowCount() == 0);
        ui->cxgtRelatorio->setVisible(m_filtro->rowCount() > 0);
    };
    // A reading stopped on an error says so once the grid is done with its own work, and the
    // count says the list is incomplete.
    connect(m_dados, &TModeloRelatorio::FalhaLeitura, this, [this, contagem](const QString& mensagem) {
        contagem();
        MostraErro(QStringLiteral("A leitura do relatório foi interrompida!\r\n") + mensagem +
                   QStringLiteral("\r\nA lista mostra só os registros lidos até o erro."));
    }, Qt::QueuedConnection);
    connect(m_filtro, &QAbstractItemModel::rowsInserted, this, contagem);
    connect(m_filtro, &QAbstractItemModel::rowsRemoved, this, contagem);
    connect(m_filtro, &QAbstractItemModel::modelReset, this, contagem);
    connect(m_filtro, &QAbstractItemModel::layoutChanged, this, contagem);
    // Called once by hand, since no model signal has arrived yet and the label would otherwise
    // keep its initial text.
    contagem();
    // The footer follows the grid's columns.
    connect(ui->cxgtRelatorio->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int c, int, int w) { ui->grdRodape->setColumnWidth(c, w); });
    connect(ui->cxgtRelatorio->horizontalScrollBar(), &QScrollBar::valueChanged, ui->grdRodape->horizontalScrollBar(),
            &QScrollBar::setValue);
    // activated is emitted only for a choice made by the user, so refilling these combos during a
    // load does not rebuild the pivot at each added entry.
    for (QComboBox* c : {ui->cbbCuboLinhas, ui->cbbCuboColunas, ui->cbbCuboValores})
        connect(c, &QComboBox::activated, this, &TfrmRelatorio::MontaCubo);
}

// Reads the stored report but does not run it. When the report is not found or reading it fails,
// the window is still returned, with the plain title "GRD" and no sentence filled in.
TfrmRelatorio* TfrmRelatorio::CreateRelatorio(QWidget* owner, bool EditaSQL, const QString& Conexao, int IdRel) {
    auto* f = new TfrmRelatorio(owner, EditaSQL, Conexao);
    f->IdRel = IdRel;
    f->Legenda = QStringLiteral("GRD");
    try {
        // The false argument keeps QSqlDatabase from opening the connection as a side effect of
        // looking it up.
        if (auto r = LeRelatorio(IdRel, QSqlDatabase::database(Conexao, false))) {
            f->Legenda = QStringLiteral("GRD - ") + r->DescRelatorio;
            f->ui->memConsulta->setPlainText(r->Sentenca);
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    f->setWindowTitle(f->Legenda);
    f->resize(1000, 640);
    return f;
}

TfrmRelatorio* TfrmRelatorio::CreateSQL(QWidget* owner, bool EditaSQL, const QString& Conexao, const QString& SQL) {
    auto* f = new TfrmRelatorio(owner, EditaSQL, Conexao);
    f->PorSQL = true;
    f->Legenda = QStringLiteral("GRD");
    f->setWindowTitle(f->Legenda);
    // The SELECT goes into memConsulta even though its panel is hidden, because
    // btnCarregarPesquisaClick reads it from there; it must be set before that call.
    f->ui->memConsulta->setPlainText(SQL);
    f->ui->pnlMemo->hide();
    f->ui->btnExibirSQL->hide();
    f->ui->btnExibicao->hide();
    f->ui->btnCarregarPesquisa->hide();
    f->ui->sp1->hide();
    f->resize(1000, 640);
    f->btnCarregarPesquisaClick();
    return f;
}

TfrmRelatorio::~TfrmRelatorio() {
    // A later window may have taken over frmRelatorio, so the pointer is cleared only if it still
    // refers to this one.
    if (frmRelatorio == this) frmRelatorio = nullptr;
    delete ui;
}

void TfrmRelatorio::keyPressEvent(QKeyEvent* e) {
    // QWidget, unlike QDialog, does not close on Escape by itself.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmRelatorio::PaginaCubo() const { return ui->pgcExibicao->currentWidget() == ui->tbsCubo; }

// Starts each load from empty lists, so column numbers of an earlier query are not applied to the
// new one. The steps depend on their order: parameters are found in the text and filled in by the
// dialog before the model opens, and the column lists are built from the opened model.
void TfrmRelatorio::btnCarregarPesquisaClick() {
    Parametros.clear();
    Colunas.clear();
    Totais.clear();
    Cancelado = false;
    const QString sql = ui->memConsulta->toPlainText();
    Parametros = ParametrosRelatorio(sql);
    if (!Parametros.isEmpty()) {
        // The dialog writes the converted values straight into Parametros through its reference;
        // they are passed to Abre below.
        TfrmParametros dlg(this, Parametros);
        if (dlg.exec() != QDialog::Accepted) Cancelado = true;
    }
    if (Cancelado) {
        MostraInformacao(QStringLiteral("Pesquisa cancelada"));
        return;
    }
    // The former filter is dropped before opening, as its text or column number could hide rows of
    // the new result.
    ui->edtFiltro->clear();
    m_filtro->DefineFiltro(-1, QString());
    try {
        m_dados->Abre(sql, Parametros, m_conexao);
    } catch (const EOrvalis& e) {
        // The model is closed so that no partly opened result stays behind. Totais is still empty
        // here, so AplicaTotais only removes the footer.
        m_dados->Fecha();
        MostraErro(QStringLiteral("Ocorreu um erro na pesquisa: \r") + e.Mensagem());
        AplicaTotais();
        return;
    }
    ui->cbbFiltroColuna->clear();
    ui->cbbFiltroColuna->addItem(QStringLiteral("Todas as colunas"));
    for (QComboBox* c : {ui->cbbCuboLinhas, ui->cbbCuboColunas, ui->cbbCuboValores}) c->clear();
    // These two entries carry no item data, and MontaCubo reads that absence as -1, meaning no
    // column field or a plain count. Real columns are added below with their number as data.
    ui->cbbCuboColunas->addItem(QStringLiteral("(nenhuma)"));
    ui->cbbCuboValores->addItem(QStringLiteral("Quantidade de registros"));
    for (int c = 0; c < m_dados->NumColunas(); ++c) {
        const QString nome = m_dados->NomeColuna(c);
        // A new result starts with its columns ticked as shown and its totals unticked. Only
        // numeric columns enter Totais, so only they can be totalled or offered as pivot values.
        Colunas.append({c, nome, true});
        if (m_dados->ColunaNumerica(c)) {
            Totais.append({c, nome, false});
            ui->cbbCuboValores->addItem(nome, c);
        }
        ui->cbbFiltroColuna->addItem(nome);
        ui->cbbCuboLinhas->addItem(nome, c);
        ui->cbbCuboColunas->addItem(nome, c);
        // Undoes a hiding that the grid may still hold from the previous query's column choice.
        ui->cxgtRelatorio->setColumnHidden(c, false);
    }
    ui->cxgtRelatorio->resizeColumnsToContents();
    for (int c = 0; c < m_dados->NumColunas(); ++c) {
        const int w = ui->cxgtRelatorio->columnWidth(c);
        // Adds 20 pixels of air and keeps the width between 60 and 360: a natural width of 30
        // becomes 60, 100 becomes 120, and 500 is cut to 360.
        ui->cxgtRelatorio->setColumnWidth(c, std::clamp(w + 20, 60, 360));
    }
    AplicaTotais();
    // The pivot is rebuilt here only when its page is in view; otherwise btnExibicaoClick builds
    // it on switching.
    if (PaginaCubo()) MontaCubo();
}

void TfrmRelatorio::AplicaColunas() {
    for (const TColuna& c : Colunas) ui->cxgtRelatorio->setColumnHidden(c.Item, !c.Marcada);
    AjustaRodape();
}

// Copies hidden state and width column by column, using the same column number in grid and footer.
// When no total is ticked the footer has no columns and the loop does nothing.
void TfrmRelatorio::AjustaRodape() {
    for (int c = 0; c < ui->grdRodape->columnCount(); ++c) {
        ui->grdRodape->setColumnHidden(c, ui->cxgtRelatorio->isColumnHidden(c));
        ui->grdRodape->setColumnWidth(c, ui->cxgtRelatorio->columnWidth(c));
    }
}

// Rebuilds the footer from nothing: it has one row with as many cells as the model has columns, or
// is empty and hidden when no total is ticked.
void TfrmRelatorio::AplicaTotais() {
    bool algum = false;
    for (const TColuna& t : Totais) algum = algum || t.Marcada;
    ui->grdRodape->clear();
    ui->grdRodape->setRowCount(algum ? 1 : 0);
    ui->grdRodape->setColumnCount(algum ? m_dados->NumColunas() : 0);
    ui->grdRodape->setVisible(algum);
    if (!algum) return;
    for (const TColuna& t : Totais) {
        if (!t.Marcada) continue;
        // The total runs over m_filtro, so it covers only rows that pass the filter, and the
        // column's integer nature decides how it is written.
        const QString texto = TextoTotal(TotalColuna(*m_filtro, t.Item), m_dados->ColunaInteira(t.Item));
        const int largura = ui->grdRodape->fontMetrics().horizontalAdvance(texto) + 16;
        // A sum is often wider than the values above it, so the grid column is widened to fit the
        // text plus 16 pixels; it is never narrowed here.
        if (ui->cxgtRelatorio->columnWidth(t.Item) < largura) ui->cxgtRelatorio->setColumnWidth(t.Item, largura);
        auto* item = new QTableWidgetItem(texto);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui->grdRodape->setItem(0, t.Item, item);
    }
    ui->grdRodape->setRowHeight(0, ui->grdRodape->maximumHeight() - 2);
    AjustaRodape();
}

void TfrmRelatorio::btnColunasClick() {
    // The test uses the source model, so the choice of columns remains available when a filter
    // leaves no row in view.
    if (m_dados->rowCount() == 0 || Colunas.isEmpty()) return;
    TfrmExibirColunas dlg(this, Colunas);
    if (dlg.exec() == QDialog::Accepted) AplicaColunas();
}

void TfrmRelatorio::btnTotaisClick() {
    if (m_dados->rowCount() == 0 || Totais.isEmpty()) return;
    TfrmTotalizadores dlg(this, Totais);
    if (dlg.exec() == QDialog::Accepted) AplicaTotais();
}

// Exports the page in view. The pivot is written from m_cubo as MontaCubo last left it; the grid
// is written from the filtered rows.
bool TfrmRelatorio::Exporta(const QString& arquivo) {
    try {
        if (PaginaCubo()) {
            ExportaTabela(arquivo, TabelaDoCubo(m_cubo, ui->cbbCuboLinhas->currentText()));
        } else {
            QList<int> colunas;
            for (int v = 0; v < m_dados->NumColunas(); ++v) {
                // v runs over screen positions and logicalIndex turns each into a model column, so
                // the file follows columns the user has dragged. With the third of three columns
                // moved to the front, the order is 2, 0, 1; hidden ones are left out.
                const int c = ui->cxgtRelatorio->horizontalHeader()->logicalIndex(v);
                if (!ui->cxgtRelatorio->isColumnHidden(c)) colunas << c;
            }
            ExportaTabela(arquivo, TabelaDoModelo(*m_filtro, colunas));
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    return true;
}

void TfrmRelatorio::btnExportarClick() {
    if (m_dados->rowCount() == 0 || m_dados->NumColunas() == 0) return;
    QFileDialog dlg(this, QStringLiteral("Exportar Dados"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Excel (*.xlsx)"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Arquivo Texto (*.txt)"),
                        QStringLiteral("Página Web (*.html)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    QString arquivo = dlg.selectedFiles().first();
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext != QLatin1String("xlsx") && ext != QLatin1String("csv") && ext != QLatin1String("txt") && ext != QLatin1String("html")) {
        const QString filtro = dlg.selectedNameFilter();
        // An unknown extension is kept and the one of the chosen filter is added. For "CSV
        // (*.csv)" the "*." is at 5, the text from 7 is "csv)", and without its last character it
        // is "csv", so "dados.v2" becomes "dados.v2.csv".
        arquivo += QLatin1Char('.') + filtro.mid(filtro.indexOf(QLatin1String("*.")) + 2).chopped(1);
    }
    // The file is opened only after a successful export and when an opener is set.
    if (Exporta(arquivo) && AbreArquivoExportado()) AbreArquivoExportado()(arquivo);
}

void TfrmRelatorio::btnExibirSQLClick() {
    const bool mostrar = !ui->pnlMemo->isVisible();
    ui->pnlMemo->setVisible(mostrar);
    ui->btnExibirSQL->setText(mostrar ? QStringLiteral("Ocultar SQL") : QStringLiteral("Exibir SQL"));
}

void TfrmRelatorio::btnExibicaoClick() {
    const bool cubo = !PaginaCubo();
    ui->pgcExibicao->setCurrentWidget(cubo ? ui->tbsCubo : ui->tbsPlanilha);
    ui->btnExibicao->setText(cubo ? QStringLiteral("Exibir Planilha") : QStringLiteral("Exibir Cubo"));
    // The casts give the braced list a single element type, which the loop needs. These controls
    // act on the grid alone and are hidden while the pivot is shown.
    for (QWidget* w : {static_cast<QWidget*>(ui->btnColunas), static_cast<QWidget*>(ui->btnTotais),
                       static_cast<QWidget*>(ui->sp2), static_cast<QWidget*>(ui->sp3)})
        w->setVisible(!cubo);
    // Built on each switch to the pivot, so it takes in a filter applied while the grid was in
    // view.
    if (cubo) MontaCubo();
}

// Reads the three combos, computes the pivot into m_cubo and redraws the table from it, with a
// closing Total row and, if a column field is chosen, a Total column.
void TfrmRelatorio::MontaCubo() {
    ui->cxCubo->clear();
    ui->cxCubo->setRowCount(0);
    ui->cxCubo->setColumnCount(0);
    if (m_dados->NumColunas() == 0) {
        // An empty pivot replaces the former one, so Exporta cannot write results of an earlier
        // query.
        m_cubo = TCubo();
        return;
    }
    // An entry without item data falls back to column 0 for the rows, and to -1 for the column
    // field and the value.
    const int linha = ui->cbbCuboLinhas->currentData().isValid() ? ui->cbbCuboLinhas->currentData().toInt() : 0;
    const int coluna = ui->cbbCuboColunas->currentData().isValid() ? ui->cbbCuboColunas->currentData().toInt() : -1;
    const int valor = ui->cbbCuboValores->currentData().isValid() ? ui->cbbCuboValores->currentData().toInt() : -1;
    // The orv:: prefix is needed: inside this method the plain name finds the member function,
    // which takes no arguments.
    m_cubo = orv::MontaCubo(*m_filtro, linha, coluna, valor);
    // Counts and integer columns are written without decimals, other values with two.
    const bool inteiro = valor < 0 || m_dados->ColunaInteira(valor);
    auto texto = [inteiro](double v) { return FormataFloat(inteiro ? QStringLiteral("#0") : QStringLiteral("###,###,##0.00"), v); };
    QStringList titulos = m_cubo.Colunas;
    for (QString& t : titulos)
        if (t.isEmpty()) t = QStringLiteral("(vazio)");
    if (coluna < 0) titulos = QStringList{ui->cbbCuboValores->currentText()};
    // Sizes come before headings, because QTableWidget applies labels only to rows and columns
    // that exist. Five row values and three column values give a table of 6 by 4, totals included.
    ui->cxCubo->setColumnCount(int(m_cubo.Colunas.size()) + (coluna < 0 ? 0 : 1));
    ui->cxCubo->setRowCount(int(m_cubo.Linhas.size()) + 1);
    ui->cxCubo->setHorizontalHeaderLabels(coluna < 0 ? titulos : titulos << QStringLiteral("Total"));
    QStringList linhas = m_cubo.Linhas;
    linhas << QStringLiteral("Total");
    ui->cxCubo->setVerticalHeaderLabels(linhas);
    auto poe = [&](int l, int c, double v) {
        auto* item = new QTableWidgetItem(texto(v));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui->cxCubo->setItem(l, c, item);
    };
    for (int l = 0; l < m_cubo.Linhas.size(); ++l) {
        for (int c = 0; c < m_cubo.Colunas.size(); ++c) poe(l, c, m_cubo.Valores[size_t(l)][size_t(c)]);
        if (coluna >= 0) poe(l, int(m_cubo.Colunas.size()), m_cubo.TotalLinha[size_t(l)]);
    }
    // Row numbers start at 0, so the number of pivot rows is also the index of the Total row: with
    // five rows it is 5. The grand total goes in its last cell, only when there is a Total column.
    const int ult = int(m_cubo.Linhas.size());
    for (int c = 0; c < m_cubo.Colunas.size(); ++c) poe(ult, c, m_cubo.TotalColuna[size_t(c)]);
    if (coluna >= 0) poe(ult, int(m_cubo.Colunas.size()), m_cubo.Total);
    ui->cxCubo->resizeColumnsToContents();
}
