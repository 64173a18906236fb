/*
 * Shows the result of a TDBZList query in a grid, with tools to search, select, sort, total, print
 * and export it. The constructor only binds the list's model and options; the first show runs
 * Ativa, which opens the query and splits its SQL into the clause lists kept by the window. The
 * tool dialogs are created on first use and held in global pointers. However the window closes,
 * done() gives the current row to the list, calls its handlers, restores the SQL and destroys
 * those dialogs.
 */
#include "foundation/windows/untLista.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/ListaSQL.h"
#include "foundation/windows/untCalcular.h"
#include "foundation/windows/untExibir.h"
#include "foundation/windows/untFullScreen.h"
#include "foundation/windows/untLocalizar.h"
#include "foundation/windows/untOrdenar.h"
#include "foundation/windows/untSelecionar.h"
#include "ui_untLista.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

TfrmLista* frmLista = nullptr;

// Applies the list's looks to the window but runs no query. The grid uses the list's model without
// owning it, so the list has to outlive the window.
TfrmLista::TfrmLista(TDBZList* lista, QWidget* parent) : QDialog(parent), ListaAtual(lista), ui(new Ui::TfrmLista) {
    ui->setupUi(this);
    ui->DBGrid1->setModel(lista->Dados());
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setWindowTitle(lista->Caption().isEmpty() ? QStringLiteral("Lista") : lista->Caption());
    resize(lista->WindowWidth(), lista->WindowHeight());
    ui->pnToolBar->setVisible(lista->ShowToolBar);
    ui->pnStatusBar->setVisible(lista->ShowToolBar);
    if (lista->WindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    const int g = lista->GridOptions;
    ui->DBGrid1->horizontalHeader()->setVisible(g & TDBZList::sgoTitles);
    ui->DBGrid1->verticalHeader()->setVisible(g & TDBZList::sgoIndicator);
    // QTableView draws both sets of grid lines or none, so either option turns on both.
    ui->DBGrid1->setShowGrid(g & (TDBZList::sgoColLines | TDBZList::sgoRowLines));
    ui->DBGrid1->setSelectionBehavior((g & TDBZList::sgoRowSelect) ? QAbstractItemView::SelectRows
                                                                   : QAbstractItemView::SelectItems);
    // Needed for Enter to choose the row: see eventFilter.
    ui->DBGrid1->installEventFilter(this);
    connect(ui->DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(ui->sbLocalizar, &QToolButton::clicked, this, &TfrmLista::sbLocalizarClick);
    connect(ui->sbSelecionar, &QToolButton::clicked, this, &TfrmLista::sbSelecionarClick);
    connect(ui->sbOrdenar, &QToolButton::clicked, this, &TfrmLista::sbOrdenarClick);
    connect(ui->sbExibir, &QToolButton::clicked, this, &TfrmLista::sbExibirClick);
    connect(ui->sbVisualizar, &QToolButton::clicked, this, &TfrmLista::sbVisualizarClick);
    connect(ui->sbSomar, &QToolButton::clicked, this, [this] { sbCalcularClick(QStringLiteral("SOMA")); });
    connect(ui->sbMedia, &QToolButton::clicked, this, [this] { sbCalcularClick(QStringLiteral("MEDIA")); });
    connect(ui->sbMaximo, &QToolButton::clicked, this, [this] { sbCalcularClick(QStringLiteral("MAXIMO")); });
    connect(ui->sbMinimo, &QToolButton::clicked, this, [this] { sbCalcularClick(QStringLiteral("MINIMO")); });
    connect(ui->sbImprimir, &QToolButton::clicked, this, &TfrmLista::sbImprimirClick);
    connect(ui->sbSalvar, &QToolButton::clicked, this, &TfrmLista::sbSalvarClick);
    connect(ui->sbSair, &QToolButton::clicked, this, &QDialog::reject);
    ui->sbSair->setCheckable(false);
    // The pop-up menu is built on its first use: opening the list stays quick.
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The point arrives in the coordinates of the grid's viewport, not of the grid with its
        // headers, so the viewport does the conversion to the screen.
        if (!ppmMenu) CriaMenu();
        ppmMenu->popup(ui->DBGrid1->viewport()->mapToGlobal(p));
    });
}

TfrmLista::~TfrmLista() {
    // The global may already point to another list window, so it is cleared only when it is this
    // one.
    if (frmLista == this) frmLista = nullptr;
    delete ui;
}

QTableView* TfrmLista::DBGrid1() const { return ui->DBGrid1; }
QLineEdit* TfrmLista::edNumReg() const { return ui->edNumReg; }
QLineEdit* TfrmLista::edSelecao() const { return ui->edSelecao; }
// Gives null when no tool button has that object name.
QToolButton* TfrmLista::Botao(const QString& nome) const { return findChild<QToolButton*>(nome); }

// The entries call the same methods as the tool bar. The menu is a child of the window and is
// freed with it.
void TfrmLista::CriaMenu() {
    ppmMenu = new QMenu(this);
    ppmMenu->setObjectName(QStringLiteral("ppmMenu"));
    ppmMenu->addAction(QStringLiteral("&Localizar"), this, &TfrmLista::sbLocalizarClick);
    ppmMenu->addAction(QStringLiteral("&Selecionar"), this, &TfrmLista::sbSelecionarClick);
    ppmMenu->addAction(QStringLiteral("&Ordenar"), this, &TfrmLista::sbOrdenarClick);
    ppmMenu->addSeparator();
    ppmMenu->addAction(QStringLiteral("&Exibir"), this, &TfrmLista::sbExibirClick);
    ppmMenu->addAction(QStringLiteral("&Visualizar registro"), this, &TfrmLista::sbVisualizarClick);
    ppmMenu->addSeparator();
    ppmMenu->addAction(QStringLiteral("&Somar"), this, [this] { sbCalcularClick(QStringLiteral("SOMA")); });
    ppmMenu->addAction(QStringLiteral("&Maior valor"), this, [this] { sbCalcularClick(QStringLiteral("MAXIMO")); });
    ppmMenu->addAction(QStringLiteral("Me&nor valor"), this, [this] { sbCalcularClick(QStringLiteral("MINIMO")); });
    ppmMenu->addAction(QStringLiteral("Mé&dia Aritmética"), this, [this] { sbCalcularClick(QStringLiteral("MEDIA")); });
    ppmMenu->addSeparator();
    ppmMenu->addAction(QStringLiteral("&Imprimir"), this, &TfrmLista::sbImprimirClick);
    ppmMenu->addAction(QStringLiteral("Sal&var"), this, &TfrmLista::sbSalvarClick);
    ppmMenu->addSeparator();
    // No method is connected: choosing it just closes the menu.
    ppmMenu->addAction(QStringLiteral("&Cancelar"));
}

// Being shown again does not repeat the query: Ativa runs once per window.
void TfrmLista::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_ativada) Ativa();
}

void TfrmLista::Ativa() {
    if (m_ativada) return;
    // Set before any work, because the handlers and message boxes below may bring another show
    // event, which must not open the query again.
    m_ativada = true;
    TDBZList* l = ListaAtual;
    orv::TModeloLista* d = l->Dados();
    bool falhou = false;
    try {
        // Runs before Abre reads SQL, Params and Connection, so the handler can still change them.
        // What it leaves in SQL is also what done() will restore.
        if (l->OnSendQuery) l->OnSendQuery(l);
        d->Abre(l->SQL, l->Params, l->Connection);
        if (l->OnEndQuery) l->OnEndQuery(l);
        if (d->rowCount() == 0 && l->OnNotFound) l->OnNotFound(l);
        // Labels and formats match the fields by position, and shorter lists leave the remaining
        // fields as they are: three labels for five fields change fields 0 to 2. The label is
        // collected after being defined, so RotulosCampos holds the text shown and stays parallel
        // to NomesCampos.
        for (int i = 0; i < d->NumCampos(); ++i) {
            NomesCampos << d->NomeCampo(i);
            if (i < l->DisplayLabels.size()) d->DefineRotulo(i, l->DisplayLabels[i]);
            if (i < l->DisplayFormats.size() && !l->DisplayFormats[i].isEmpty()) d->DefineFormato(i, l->DisplayFormats[i]);
            RotulosCampos << d->Rotulo(i);
        }
        ui->edSelecao->setText(QStringLiteral("Todos"));
        AtualizaColunas();
        if (d->rowCount() > 0) ui->DBGrid1->selectRow(0);
        ui->DBGrid1->setFocus();
    } catch (const std::exception& e) {
        falhou = true;
        // A list with its own OnError takes over the reporting, and no message is shown here.
        // Otherwise EOrvalis errors show their Mensagem and other exceptions their what().
        if (l->OnError)
            l->OnError(l, e);
        else if (auto* eo = dynamic_cast<const orv::EOrvalis*>(&e))
            orv::MostraErro(eo->Mensagem());
        else
            orv::MostraErro(QString::fromUtf8(e.what()));
    }
    // Done after a failure too: m_ativada is already true, so done() will copy SQLInicial back
    // into the list, and an empty one would wipe its SQL.
    SQLInicial = l->SQL;
    orv::SeparaCampos(SQLInicial, TokensSQL);
    orv::SeparaClausulasSQL(TokensSQL, CamposSelect, TabelasFrom, CamposGroupBy, CamposOrderBy, CondicoesWhere);
    // Comes last because it needs both the Order by fields just split and the field names gathered
    // from the open query.
    orv::MapeiaOrdenacao(CamposOrderBy, NomesCampos, OrdemAtual);
    if (falhou) {
        // The rejection waits for the event loop. Inside the show event a dialog opened with
        // exec() has not started its own loop yet, so closing it at this point would not end that
        // loop.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The count may take a full pass on the server: it comes after the first screen is up.
    QTimer::singleShot(0, this, &TfrmLista::AtualizaContagem);
}

void TfrmLista::AtualizaContagem() {
    // The timer may fire when the query is no longer open. A failed count only leaves the box
    // blank, since the rows on screen do not depend on it.
    if (!Dados()->Aberto()) return;
    try {
        ui->edNumReg->setText(QString::number(Dados()->ContaRegistros()));
    } catch (const std::exception&) {
        ui->edNumReg->clear();
    }
}

// Brings the grid in line with the visibility kept in the model; a change made in the model shows
// only after this call.
void TfrmLista::AtualizaColunas() {
    for (int c = 0; c < Dados()->NumCampos(); ++c) ui->DBGrid1->setColumnHidden(c, !Dados()->Visivel(c));
}

int TfrmLista::LinhaAtual() const {
    const QModelIndex i = ui->DBGrid1->currentIndex();
    // Without a current cell the first row counts as current; -1 means there are no rows, and
    // done() passes that on to the list.
    return i.isValid() ? i.row() : (Dados()->rowCount() > 0 ? 0 : -1);
}

void TfrmLista::PosicionaLinha(int linha) {
    // A row outside the loaded range is ignored and the position stays as it was.
    if (linha < 0 || linha >= Dados()->rowCount()) return;
    int coluna = ui->DBGrid1->currentIndex().isValid() ? ui->DBGrid1->currentIndex().column() : 0;
    // The column is kept unless it is hidden, as the view does not scroll to a hidden cell. With
    // column 0 current but hidden and 1 and 2 visible, the position goes to column 1.
    if (ui->DBGrid1->isColumnHidden(coluna)) {
        const QList<int> v = Dados()->ColunasVisiveis();
        coluna = v.isEmpty() ? 0 : v.first();
    }
    ui->DBGrid1->setCurrentIndex(Dados()->index(linha, coluna));
    ui->DBGrid1->scrollTo(Dados()->index(linha, coluna));
}

// Enter on the grid accepts the current row, as a double click does. It is taken here, before the
// grid can treat it as a key of its own.
bool TfrmLista::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Releases a tool button that would otherwise stay pressed after its tool has ended.
void TfrmLista::Solta(QToolButton* b) {
    if (b) b->setChecked(false);
}

// Like the other tools, the dialog is created once, as a child of this window, and reused until
// done() deletes it, so what it holds can last between uses. exec() returns only when the user
// closes it, and then the button is released.
void TfrmLista::sbLocalizarClick() {
    if (!frmLocalizar) frmLocalizar = new TfrmLocalizar(this);
    frmLocalizar->exec();
    Solta(ui->sbLocalizar);
}

void TfrmLista::sbSelecionarClick() {
    if (!frmSelecionar) frmSelecionar = new TfrmSelecionar(this);
    frmSelecionar->exec();
    Solta(ui->sbSelecionar);
}

void TfrmLista::sbOrdenarClick() {
    if (!frmOrdenar) frmOrdenar = new TfrmOrdenar(this);
    frmOrdenar->exec();
    Solta(ui->sbOrdenar);
}

void TfrmLista::sbExibirClick() {
    if (!frmExibir) frmExibir = new TfrmExibir(this);
    frmExibir->exec();
    Solta(ui->sbExibir);
}

void TfrmLista::sbVisualizarClick() {
    if (!frmFullScreen) frmFullScreen = new TfrmFullScreen(this);
    // The dialog is reused, so a maximised or full-screen state from its last use is dropped
    // before it opens again.
    frmFullScreen->setWindowState(Qt::WindowNoState);
    frmFullScreen->exec();
    Solta(ui->sbVisualizar);
}

void TfrmLista::sbCalcularClick(const QString& operacao) {
    if (!frmCalcular) frmCalcular = new TfrmCalcular(this);
    frmCalcular->Operacao = operacao;
    frmCalcular->exec();
    // The call may come from the pop-up menu as well, so all the calculation buttons are released
    // instead of looking for the one pressed.
    for (auto* b : {ui->sbSomar, ui->sbMedia, ui->sbMaximo, ui->sbMinimo}) Solta(b);
}

// Lays out and paints the whole list each time the preview asks for it, so a change of paper or
// orientation gets a new layout. An empty list paints nothing.
void TfrmLista::MontaImpressaoLista(QPrinter* impressora) {
    TDBZList* l = ListaAtual;
    orv::TModeloLista* d = Dados();
    if (d->rowCount() == 0) return;
    // Must come before the paging loops, which stop at rowCount(): rows not yet fetched would be
    // missing from the print.
    d->BuscaTodos();
    QPainter p(impressora);
    const QRect pagina = p.viewport();
    // Metrics made for the printer measure in its units, the same as the page rectangle; screen
    // metrics would give widths and heights far too small.
    const QFontMetrics mc(l->PrintHeaderFont, impressora), md(l->PrintDetailFont, impressora);
    const int h = mc.height();
    // Screen pixels are scaled from 96 dpi to the printer's resolution: at 192 dpi the margin is
    // 10 and the gap 30.
    const int margem = 5 * impressora->resolution() / 96, espaco = 15 * impressora->resolution() / 96;

    // Columns laid out left to right; one that would pass the right edge starts a new line.
    struct TColuna {
        int Campo, X, Linha, Largura;
    };
    std::vector<TColuna> colunas;
    int x = margem, linhaCol = -1;
    for (int c = 0; c < d->NumCampos(); ++c) {
        if (ui->DBGrid1->isColumnHidden(c)) continue;
        const int largGrade = ui->DBGrid1->columnWidth(c) * impressora->resolution() / 96;
        // The wider of grid column and title, so a title is not cut by a narrow column.
        const int w = std::max(largGrade, mc.horizontalAdvance(d->Rotulo(c)));
        if (linhaCol < 0 || x + w > pagina.width() - margem) {
            ++linhaCol;
            x = margem;
        }
        colunas.push_back({c, x, linhaCol, w});
        x += w + espaco;
    }
    const int linhasPorRegistro = linhaCol + 1;
    int logoLarg = 0, logoAlt = 0;
    if (!l->PrintImage.isNull()) {
        logoLarg = l->PrintImage.width() * impressora->resolution() / 96;
        logoAlt = l->PrintImage.height() * impressora->resolution() / 96;
    }
    // The header takes the tallest of the logo, the header lines and the three lines at the right
    // (page, date, time). With h = 20, two header lines and no logo these are 0, 46 and 62, which
    // gives 64.
    const int altCabecalho = std::max({logoAlt, int(l->PrintHeader.size()) * (h + 2) + 2, 3 * h + 2}) + 2;
    const int altTitulos = linhasPorRegistro * (h + 5);
    const int altDetalhe = linhasPorRegistro * (md.height() + 10);
    // Taken once, so every page carries the same date and time.
    const QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));

    int linha = 0, numPagina = 0;
    while (linha < d->rowCount()) {
        // The printer already starts on an open page; only the following ones are asked for.
        if (numPagina > 0) impressora->newPage();
        ++numPagina;
        p.setFont(l->PrintHeaderFont);
        if (logoLarg) p.drawImage(QRect(0, 0, logoLarg, logoAlt), l->PrintImage);
        const int xMemo = logoLarg ? logoLarg + 10 : 0;
        for (int i = 0; i < l->PrintHeader.size(); ++i)
            p.drawText(QRect(xMemo, i * (h + 2), pagina.width() - xMemo, h), Qt::AlignLeft, l->PrintHeader[i]);
        p.drawText(QRect(0, 0, pagina.width(), h), Qt::AlignRight, QStringLiteral("Pagina: %1").arg(numPagina));
        p.drawText(QRect(0, h, pagina.width(), h), Qt::AlignRight, data);
        p.drawText(QRect(0, 2 * h, pagina.width(), h), Qt::AlignRight, hora);
        int y = altCabecalho;
        p.drawRect(QRect(0, y, pagina.width() - 1, altTitulos));
        for (const auto& c : colunas) {
            const auto alin = orv::TipoNumerico(d->TipoCampo(c.Campo)) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(QRect(c.X, y + c.Linha * (h + 5) + 2, c.Largura, h), alin, d->Rotulo(c.Campo));
        }
        y += altTitulos + 2;
        p.setFont(l->PrintDetailFont);
        // A record is never split: its full height must fit. With 60 per record and a page of
        // 1000, one starting at 900 ends at 960 and is printed; the next would reach 1020 and goes
        // to the next page.
        while (linha < d->rowCount() && y + altDetalhe <= pagina.height()) {
            for (const auto& c : colunas) {
                const auto alin = orv::TipoNumerico(d->TipoCampo(c.Campo)) ? Qt::AlignRight : Qt::AlignLeft;
                p.drawText(QRect(c.X, y + c.Linha * (md.height() + 10) + 5, c.Largura, md.height()), alin,
                           d->TextoExibicao(linha, c.Campo));
            }
            y += altDetalhe;
            ++linha;
        }
    }
}

void TfrmLista::sbImprimirClick() {
    // Released first, because a list with its own OnPrint leaves the method early and skips the
    // built-in preview.
    Solta(ui->sbImprimir);
    if (ListaAtual->OnPrint) {
        ListaAtual->OnPrint(ListaAtual);
        return;
    }
    delete frmPreview;
    QPrinter impressora(QPrinter::HighResolution);
    auto* previa = new QPrintPreviewDialog(&impressora, this);
    frmPreview = previa;
    connect(previa, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { MontaImpressaoLista(p); });
    previa->exec();
    // The preview holds a pointer to the local printer, so it has to be destroyed before the
    // method returns and the printer goes with it.
    delete frmPreview;
    frmPreview = nullptr;
}

// Exports the visible columns only. The result is false when the user keeps the existing file or
// the export fails, and true once the workbook is written.
bool TfrmLista::SalvaPlanilha(const QString& arquivo) {
    // The workbook writer truncates without asking; a "Não" must leave the old file untouched.
    if (QFileInfo::exists(arquivo) && !orv::Confirma(QStringLiteral("Arquivo já existe. Deseja substituir?"))) return false;
    ui->pnlAguarde->show();
    // The export keeps the event loop busy, so the notice is painted at once; with show() alone it
    // might appear only when the work is over.
    ui->pnlAguarde->repaint();
    try {
        Dados()->ExportaPlanilha(arquivo, Dados()->ColunasVisiveis());
    } catch (const orv::EOrvalis& e) {
        ui->pnlAguarde->hide();
        orv::MostraErro(e.Mensagem());
        return false;
    }
    ui->pnlAguarde->hide();
    if (Dados()->rowCount() > 0) PosicionaLinha(Dados()->rowCount() - 1);
    orv::MostraInformacao(QStringLiteral("Planilha salva com sucesso!"));
    return true;
}

void TfrmLista::sbSalvarClick() {
    Solta(ui->sbSalvar);
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Gerar arquivo"), QStringLiteral("Lista.xlsx"),
                                                   QStringLiteral("Arquivos Excel (*.xlsx)"), nullptr,
                                                   QFileDialog::DontConfirmOverwrite);  // asked once, below
    if (arquivo.isEmpty()) return;
    // "Lista" becomes "Lista.xlsx", while "Lista.XLSX" stays as typed. Since the name can change
    // here, the overwrite question belongs after this line, in SalvaPlanilha, where the final name
    // is known.
    if (!arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".xlsx");
    SalvaPlanilha(arquivo);
}

// Both accept() and reject() end here. The flag stops a handler that closes the window again from
// running the closing steps twice.
void TfrmLista::done(int r) {
    if (m_fechando) return;
    m_fechando = true;
    TDBZList* l = ListaAtual;
    // The list gets its row before OnSelect, so the handler finds the chosen record. The filter is
    // removed only after the handlers, because the row number counts within the rows now on the
    // grid.
    l->DefineLinhaAtual(LinhaAtual());
    if (r == QDialog::Accepted) {
        if (l->OnSelect) l->OnSelect(l);
    } else if (l->OnAbort) {
        l->OnAbort(l);
    }
    // If the window was never shown, SQLInicial is empty and would erase the list's SQL.
    if (m_ativada) l->SQL = SQLInicial;
    Dados()->RemoveFiltro();
    // These dialogs are children of this window but live in global pointers. Clearing the pointers
    // makes the next list window create its own instead of using deleted ones.
    delete frmLocalizar;
    delete frmSelecionar;
    delete frmOrdenar;
    delete frmExibir;
    delete frmCalcular;
    delete frmFullScreen;
    frmLocalizar = nullptr;
    frmSelecionar = nullptr;
    frmOrdenar = nullptr;
    frmExibir = nullptr;
    frmCalcular = nullptr;
    frmFullScreen = nullptr;
    for (QStringList* s : {&SQLInicial, &TokensSQL, &CamposSelect, &TabelasFrom, &CondicoesWhere, &CamposOrderBy,
                           &CamposGroupBy, &NomesCampos, &RotulosCampos, &OrdemAtual})
        s->clear();
    // Last, because it hides the window and ends exec(), handing control back to the caller.
    QDialog::done(r);
}
