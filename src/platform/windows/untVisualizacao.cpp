/*
 * Shows a text document as sheets of fixed-width character cells, and prints those same cells
 * through Qt. TfrmVisualizacao holds the document, page, zoom and last search hit; changes of
 * these end in AtualizaPagina, which clamps the page and has the sheet widget render it.
 * PintaGrade does the drawing for both screen and printer. TVisualizacaoEmAndamento keeps the
 * window alive while a job is still producing pages, and InstalaVisualizacao registers the viewer,
 * the progress viewer and the graphic printing with the printing code.
 */
#include "platform/windows/untVisualizacao.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "ui_untVisualizacao.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QScrollBar>

namespace orv {

namespace {
const QString kItemArquivoPdf = QStringLiteral("Arquivo PDF");
}  // namespace


namespace {
const int kMargem = 24;  // paper margin on screen, in pixels at 100%

// The style hint makes Qt look for another monospaced font if the system one cannot be used; the
// cell arithmetic needs every character to have the same width.
QFont FonteFixa(double pontos) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(pontos);
    return f;
}

// Paints one page of cells in a rectangle: each cell w x h pixels.
void PintaGrade(QPainter& p, const QVector<QVector<TCelulaTexto>>& g, const QFont& base, double x0, double y0, double w,
                double h, int achouLinha = -1, int achouColuna = -1, int achouTamanho = 0) {
    const QFontMetricsF fm(base);
    // Distance from the top of a cell to the text baseline, with the font centred in the cell: for
    // h 20, font height 16 and ascent 12 it is 2 + 12 = 14.
    const double subida = (h - fm.height()) / 2 + fm.ascent();
    // The search highlight is filled before the text, which is then drawn over it. A line of -1
    // means no highlight.
    if (achouLinha >= 0 && achouLinha < g.size())
        p.fillRect(QRectF(x0 + achouColuna * w, y0 + achouLinha * h, achouTamanho * w, h), QColor(255, 230, 120));
    for (int l = 0; l < g.size(); ++l) {
        const auto& linha = g.at(l);
        int inicioExpandido = -1, k = 0;
        for (int c = 0; c < linha.size(); ++c) {
            const TCelulaTexto& cel = linha.at(c);
            // Double-width text may come with or without continuation cells, and both lay out
            // alike. Three expanded cells in a row at 5, 6 and 7 form one run and are drawn at
            // columns 5, 7 and 9 through k. When a continuation cell follows each character, it
            // ends the run, so the next character starts a new one at its own column.
            const bool expandido = (cel.Estilos & Sexpandido) && !cel.Continuacao;
            if (!expandido) inicioExpandido = -1;
            else if (inicioExpandido < 0) {
                inicioExpandido = c;
                k = 0;
            }
            // Blanks are skipped for speed of drawing, except underlined ones, whose line has to
            // show. An expanded blank still advances k, or the rest of its run would slide two
            // columns to the left.
            if (cel.Continuacao || (cel.Caractere == QLatin1Char(' ') && !(cel.Estilos & Ssublinhado))) {
                if (expandido) ++k;
                continue;
            }
            QFont f = base;
            f.setBold(cel.Estilos & Snegrito);
            f.setItalic(cel.Estilos & Sitalico);
            f.setUnderline(cel.Estilos & Ssublinhado);
            p.setFont(f);
            const double y = y0 + l * h + subida;
            if (expandido) {
                // The origin moves to the character first and the scale comes after, so only the
                // glyph is widened and not its position. Restoring keeps the scale from reaching
                // the next character.
                p.save();
                p.translate(x0 + (inicioExpandido + 2 * k) * w, y);
                p.scale(2.0, 1.0);
                p.drawText(QPointF(0, 0), QString(cel.Caractere));
                p.restore();
                ++k;
            } else {
                p.drawText(QPointF(x0 + c * w, y), QString(cel.Caractere));
            }
        }
    }
}
}  // namespace

// The sheet on screen: renders only the page being shown.
class TPaginaVisualizacao : public QWidget {
public:
    explicit TPaginaVisualizacao(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pnlFolha"));
        // Qt does not clear the background under this attribute, so paintEvent has to fill the
        // whole rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Sets the page and the size of the sheet. The cells are fetched again only when the document
    // or page differs, or when none are held, while the font and cell measures are recomputed each
    // time. The document is not owned and has to outlive its use here.
    void Define(const TDocumentoTexto* doc, int pagina, double pontos) {
        // Zoom and resizes reuse the page already rendered.
        const bool mesma = m_doc == doc && m_pagina == pagina && !m_grade.isEmpty();
        m_doc = doc;
        m_pagina = pagina;
        m_fonte = FonteFixa(pontos);
        const QFontMetricsF fm(m_fonte);
        m_w = fm.horizontalAdvance(QLatin1Char('M'));
        m_h = fm.lineSpacing();
        if (!mesma) m_grade = doc->GradePagina(pagina);
        const int W = doc->Config.TamanhoQteColunas, L = doc->Config.TamanhoQteLinhas;
        // The margin grows with the text: 24 pixels at 10 points become 36 at 15. AjustaTamanho
        // uses the same formula to find the page-width size, so the two have to change together.
        m_margem = kMargem * pontos / 10.0;
        resize(int(2 * m_margem + W * m_w) + 1, int(2 * m_margem + L * m_h) + 1);
        update();
    }
    void Destaca(int linha, int coluna, int tamanho) {
        m_linha = linha;
        m_coluna = coluna;
        m_tamanho = tamanho;
        update();
    }
    // Top of a line in sheet pixels, used to scroll a search hit into view; x stays 0 because the
    // view goes to the left edge.
    QPoint PosicaoLinha(int linha) const { return QPoint(0, int(m_margem + linha * m_h)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        if (m_doc) PintaGrade(p, m_grade, m_fonte, m_margem, m_margem, m_w, m_h, m_linha, m_coluna, m_tamanho);
    }

private:
    // Borrowed from the form, which holds the shared pointer; AbreArquivo points this at the new
    // document before letting go of the old one.
    const TDocumentoTexto* m_doc = nullptr;
    int m_pagina = 0;
    QFont m_fonte;
    double m_w = 8, m_h = 14, m_margem = kMargem;
    QVector<QVector<TCelulaTexto>> m_grade;
    int m_linha = -1, m_coluna = -1, m_tamanho = 0;
};

TfrmVisualizacao::TfrmVisualizacao(std::shared_ptr<TDocumentoTexto> doc, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmVisualizacao>()), m_doc(std::move(doc)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmVisualizacao"));
    if (!m_doc) m_doc = std::make_shared<TDocumentoTexto>();
    // At least one page is kept, so page index 0 can be shown even for an empty document.
    if (m_doc->Paginas.isEmpty()) m_doc->Paginas.resize(1);
    setWindowTitle(m_doc->Config.CaptionPreview.isEmpty() ? QStringLiteral("Visualização de Impressão")
                                                          : m_doc->Config.CaptionPreview);
    m_folha = new TPaginaVisualizacao(ui->scrPagina);
    ui->scrPagina->setWidget(m_folha);
    ui->scrPagina->setBackgroundRole(QPalette::Dark);
    ui->cbbZoom->addItems({QStringLiteral("Largura da página"), QStringLiteral("50%"), QStringLiteral("75%"),
                           QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    // The program's own printers come first, then the system ones not yet listed, so a name found
    // in both appears once.
    QStringList impressoras = ImpressorasDisponiveis();
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        if (!impressoras.contains(n)) impressoras << n;
    ui->cbbImpressora->addItems(impressoras);
    if (!m_doc->Config.Impressora.isEmpty()) ui->cbbImpressora->setCurrentText(m_doc->Config.Impressora);

    connect(ui->btnPrimeira, &QToolButton::clicked, this, [this] { IrParaPagina(0); });
    connect(ui->btnAnterior, &QToolButton::clicked, this, [this] { IrParaPagina(m_pagina - 1); });
    connect(ui->btnProxima, &QToolButton::clicked, this, [this] { IrParaPagina(m_pagina + 1); });
    connect(ui->btnUltima, &QToolButton::clicked, this, [this] { IrParaPagina(Paginas() - 1); });
    connect(ui->edtPagina, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = ui->edtPagina->text().trimmed().toInt(&ok);
        // Text that is not a number goes back to the current page, which also rewrites the edit
        // with the right number.
        IrParaPagina(ok ? n - 1 : m_pagina);
    });
    connect(ui->cbbZoom, &QComboBox::activated, this, [this](int i) {
        // Follows the order of the entries added to cbbZoom above; -1 stands for the page width,
        // and AjustaTamanho treats zero and below that way.
        static const int zooms[] = {-1, 50, 75, 100, 150, 200};
        DefineZoom(zooms[qBound(0, i, 5)]);
    });
    // The last entry prints into a PDF file: the preview prints on a machine without printers too.
    ui->cbbImpressora->addItem(kItemArquivoPdf);
    // The list tested here does not contain the PDF entry just added, so empty means no printer
    // was found and PDF becomes the selection.
    if (impressoras.isEmpty()) ui->cbbImpressora->setCurrentIndex(ui->cbbImpressora->count() - 1);
    connect(ui->btnImprimir, &QToolButton::clicked, this, [this] {
        // The PDF entry is recognised by its position at the end, so nothing may be added to the
        // list after it.
        if (ui->cbbImpressora->currentIndex() != ui->cbbImpressora->count() - 1) {
            Imprime(ui->cbbImpressora->currentText());
            return;
        }
        const QString titulo = m_doc->Config.TitulodoRelatorio.trimmed();
        QString f = QFileDialog::getSaveFileName(
            this, kItemArquivoPdf, QDir::home().filePath((titulo.isEmpty() ? QStringLiteral("Impressao") : titulo) + ".pdf"),
            QStringLiteral("Arquivos PDF (*.pdf)"));
        if (f.isEmpty()) return;
        // Imprime tells a file from a printer by DestinoArquivoPdf, so a name that does not pass
        // that test gets the extension first.
        if (!DestinoArquivoPdf(f)) f += QStringLiteral(".pdf");
        Imprime(f);
    });
    connect(ui->btnGravar, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Gravar impressão"), QString(),
                                                       QStringLiteral("Arquivos de impressão (*.imp)"));
        if (!f.isEmpty()) GravaArquivo(f.endsWith(QLatin1String(".imp"), Qt::CaseInsensitive) ? f : f + ".imp");
    });
    connect(ui->btnLer, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir impressão"), QString(),
                                                       QStringLiteral("Arquivos de impressão (*.imp);;Todos (*)"));
        if (!f.isEmpty()) AbreArquivo(f);
    });
    connect(ui->btnProcurar, &QToolButton::clicked, this, [this] { Procura(ui->edtProcurar->text()); });
    connect(ui->edtProcurar, &QLineEdit::returnPressed, this, [this] { Procura(ui->edtProcurar->text()); });
    connect(ui->btnFechar, &QToolButton::clicked, this, &QDialog::accept);
    // The viewport can change width without the window doing so, for example when a scroll bar
    // appears, so its resizes are watched too.
    ui->scrPagina->viewport()->installEventFilter(this);
    MontaBarra();

    m_zoom = m_doc->Config.PreviewZoom;
    ui->cbbZoom->setCurrentIndex(m_zoom == 50 ? 1 : m_zoom == 75 ? 2 : m_zoom == 100 ? 3 : m_zoom == 150 ? 4
                                 : m_zoom == 200 ? 5 : 0);
    AtualizaPagina();
}

TfrmVisualizacao::~TfrmVisualizacao() = default;

// Brings the whole window in line with m_pagina, m_zoom and the last hit. Callers may set m_pagina
// out of range: -1 becomes 0, and a page past the end becomes the last one.
void TfrmVisualizacao::AtualizaPagina() {
    m_pagina = qBound(0, m_pagina, qMax(0, Paginas() - 1));
    ui->edtPagina->setText(QString::number(m_pagina + 1));
    AtualizaContagem();
    AjustaTamanho();
    // The highlight belongs to one page and is cleared on the others. Its length comes from the
    // search edit, which is why Procura copies the searched text there.
    if (m_achouPagina == m_pagina) m_folha->Destaca(m_achouLinha, m_achouColuna, int(ui->edtProcurar->text().size()));
    else m_folha->Destaca(-1, -1, 0);
}

// Kept apart from AtualizaPagina so that a growing page count can be shown without rendering the
// sheet again.
void TfrmVisualizacao::AtualizaContagem() {
    const int n = Paginas();
    ui->lblPaginas->setText(EmAndamento() ? QStringLiteral("de %1 (gerando...)").arg(n) : QStringLiteral("de %1").arg(n));
    ui->btnPrimeira->setEnabled(m_pagina > 0);
    ui->btnAnterior->setEnabled(m_pagina > 0);
    ui->btnProxima->setEnabled(m_pagina < n - 1);
    ui->btnUltima->setEnabled(m_pagina < n - 1);
}

// Zero or more means the job is still running with that many pages ready, and at least 1 is kept;
// a negative number means it has finished. The change of state is worked out before m_prontas is
// assigned, so the controls are switched on the transition and not at each page.
void TfrmVisualizacao::DefinePaginasProntas(int n) {
    const bool andamento = n >= 0;
    const bool mudou = andamento != EmAndamento();
    m_prontas = andamento ? qMax(1, n) : -1;
    // Printing, saving, opening and searching work on the whole document, so they stay off until
    // it is complete; moving between pages and zooming remain available.
    if (mudou) {
        for (QWidget* w : {static_cast<QWidget*>(ui->btnImprimir), static_cast<QWidget*>(ui->btnGravar),
                           static_cast<QWidget*>(ui->btnLer), static_cast<QWidget*>(ui->btnProcurar),
                           static_cast<QWidget*>(ui->edtProcurar), static_cast<QWidget*>(ui->cbbImpressora)})
            w->setEnabled(!andamento);
        setProperty("ocupado", andamento);
    }
    AtualizaContagem();
}

void TfrmVisualizacao::AjustaTamanho() {
    // 100% corresponds to 10 points, so 150% gives 15. The value is a first guess when the zoom
    // follows the page width.
    double pontos = 10.0 * (m_zoom > 0 ? m_zoom : 100) / 100.0;
    if (m_zoom <= 0) {
        // Page width: the columns and margins fill the visible width. Font advances are not linear
        // in the point size (hinting), so the size is corrected on the measured width.
        const int W = m_doc->Config.TamanhoQteColunas;
        auto largura = [W](double pt) {
            return 2 * kMargem * pt / 10.0 + W * QFontMetricsF(FonteFixa(pt)).horizontalAdvance(QLatin1Char('M'));
        };
        const double disponivel = qMax(100, ui->scrPagina->viewport()->width() - 4);
        pontos = 10.0;
        // Each pass scales the size by the ratio of wanted to measured width: with 1000 pixels
        // available and 800 measured at 10 points, the next try is 12.5. The result stays between
        // 3 and 40 points. The loop after it takes off quarter points while the sheet is still too
        // wide, with 2 pixels to spare for rounding, so that no horizontal scroll bar is needed.
        for (int i = 0; i < 4; ++i) pontos = qBound(3.0, pontos * disponivel / largura(pontos), 40.0);
        while (pontos > 3.0 && largura(pontos) + 2 > disponivel) pontos -= 0.25;
    }
    m_folha->Define(m_doc.get(), m_pagina, pontos);
}

// Accepts numbers out of range, since AtualizaPagina clamps them, and returns to the top of the
// sheet.
void TfrmVisualizacao::IrParaPagina(int pagina) {
    m_pagina = pagina;
    AtualizaPagina();
    ui->scrPagina->verticalScrollBar()->setValue(0);
}

void TfrmVisualizacao::DefineZoom(int percentual) {
    m_zoom = percentual;
    AtualizaPagina();
}

bool TfrmVisualizacao::Procura(const QString& texto) {
    if (texto.isEmpty()) return false;
    int p = m_pagina, l = 0, c = 0;
    if (m_achouPagina == m_pagina) {
        l = m_achouLinha;
        c = m_achouColuna + 1;
    }
    if (!m_doc->Procura(texto, p, l, c)) {
        MostraInformacao(QStringLiteral("Texto não encontrado!"));
        return false;
    }
    m_achouPagina = p;
    m_achouLinha = l;
    m_achouColuna = c;
    if (ui->edtProcurar->text() != texto) ui->edtProcurar->setText(texto);
    m_pagina = p;
    // The sheet gets its page and size here, before the scroll position is computed from its line
    // height.
    AtualizaPagina();
    ui->scrPagina->ensureVisible(0, m_folha->PosicaoLinha(l).y(), 0, 80);
    return true;
}

// Chooses the path by destination: a dot-matrix family goes through ImprimeDocumento, a PDF file
// or other printer through ImprimeGrafico. An EOrvalis is shown to the user and becomes false.
bool TfrmVisualizacao::Imprime(const QString& impressora) {
    try {
        // Graphic printers go through Qt here, whether or not the program installed the hook.
        if (!DestinoArquivoPdf(impressora) && FamiliaMatricial(FamiliaImpressora(impressora)))
            ImprimeDocumento(*m_doc, impressora);
        else
            ImprimeGrafico(*m_doc, impressora);
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
}

bool TfrmVisualizacao::GravaArquivo(const QString& arquivo) {
    try {
        m_doc->Grava(arquivo);
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
}

bool TfrmVisualizacao::AbreArquivo(const QString& arquivo) {
    try {
        // Reading comes first, so a file that fails to load leaves the present document, page and
        // search hit as they were.
        auto novo = std::make_shared<TDocumentoTexto>(TDocumentoTexto::Le(arquivo));
        if (novo->Paginas.isEmpty()) novo->Paginas.resize(1);
        m_folha->Define(novo.get(), -1, 10);  // forget the old document's page before the old one goes
        m_doc = novo;
        m_pagina = 0;
        // The old hit refers to the previous document; -1 matches no page, so nothing is
        // highlighted and the next search starts from the top.
        m_achouPagina = -1;
        AtualizaPagina();
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
}

void TfrmVisualizacao::keyPressEvent(QKeyEvent* e) {
    // Page keys move by sheets, while Home and End need Ctrl and otherwise go on to the dialog's
    // own handling.
    switch (e->key()) {
    case Qt::Key_PageDown: IrParaPagina(m_pagina + 1); return;
    case Qt::Key_PageUp: IrParaPagina(m_pagina - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) { IrParaPagina(0); return; }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) { IrParaPagina(Paginas() - 1); return; }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;  // Enter belongs to the page and search edits, never closes the preview
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Regroups the buttons of the form into four blocks that move as units, then leaves their placing
// in rows to ArrumaBarra. It is called once from the constructor, since it deletes the original
// layout.
void TfrmVisualizacao::MontaBarra() {
    // The printer list takes the start of a long queue name (the list opens as wide as its longest
    // entry), so one queue cannot push the rest of the bar off the window.
    ui->cbbImpressora->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->cbbImpressora->setMinimumContentsLength(18);
    ui->cbbImpressora->view()->setMinimumWidth(ui->cbbImpressora->view()->sizeHintForColumn(0) + 24);
    ui->cbbImpressora->setToolTip(ui->cbbImpressora->currentText());
    connect(ui->cbbImpressora, &QComboBox::currentTextChanged, ui->cbbImpressora, &QWidget::setToolTip);
    ui->cbbZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QList<QList<QWidget*>> grupos = {
        {ui->btnPrimeira, ui->btnAnterior, ui->edtPagina, ui->lblPaginas, ui->btnProxima, ui->btnUltima},
        {ui->lblZoom, ui->cbbZoom, ui->lblImpressora, ui->cbbImpressora},
        {ui->btnImprimir, ui->btnGravar, ui->btnLer},
        {ui->edtProcurar, ui->btnProcurar, ui->btnFechar}};
    // Margins and spacing are copied before the old layout is deleted, so that the new rows look
    // the same.
    const QMargins margens = ui->layBotoes->contentsMargins();
    const int espaco = ui->layBotoes->spacing();
    delete ui->layBotoes;   // the widgets stay in the panel; the groups take them
    ui->layBotoes = nullptr;
    for (const QList<QWidget*>& g : grupos) {
        auto* grupo = new QWidget(ui->pnlBotoes);
        auto* l = new QHBoxLayout(grupo);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(espaco);
        for (QWidget* w : g) {
            w->setParent(grupo);
            l->addWidget(w);
        }
        m_grupos << grupo;
    }
    // A widget accepts a new layout only when it has none, so this has to follow the deletion of
    // the old one.
    auto* linhas = new QVBoxLayout(ui->pnlBotoes);
    linhas->setContentsMargins(margens);
    linhas->setSpacing(espaco);
    // The tab order follows the bar as it reads, whatever the rows.
    QWidget* anterior = nullptr;
    for (const QList<QWidget*>& g : grupos)
        for (QWidget* w : g) {
            if (anterior) setTabOrder(anterior, w);
            anterior = w;
        }
    ArrumaBarra(width());
}

// Breaks the groups into rows by filling each row from the left. With spacing 6 the gap is 18;
// groups of 300, 400, 200 and 250 in 800 usable pixels give 718 for the first two, the third would
// reach 936 and starts row 1, and the fourth joins it at 468. The rows are 0, 0, 1, 1.
void TfrmVisualizacao::ArrumaBarra(int largura) {
    auto* linhas = qobject_cast<QVBoxLayout*>(ui->pnlBotoes->layout());
    if (!linhas || m_grupos.isEmpty()) return;
    const QMargins m = linhas->contentsMargins();
    const int util = largura - m.left() - m.right();
    QList<int> quais;
    int linha = 0, usada = 0;
    for (QWidget* g : m_grupos) {
        const int w = g->sizeHint().width();
        // The test for a used row keeps a group wider than the window from leaving an empty row
        // before it; it gets a row of its own.
        if (usada > 0 && usada + linhas->spacing() * 3 + w > util) {
            ++linha;
            usada = 0;
        }
        usada += (usada > 0 ? linhas->spacing() * 3 : 0) + w;
        quais << linha;
    }
    // Most resizes leave the arrangement as it is; stopping here avoids rebuilding the layouts
    // each time.
    if (quais == m_linhasBarra) return;
    m_linhasBarra = quais;
    // Takes the old rows apart. Deleting layout items does not delete the widgets they hold, so
    // the groups survive as children of the panel and are placed again below.
    while (QLayoutItem* item = linhas->takeAt(0)) {
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* i = l->takeAt(0)) delete i;
        }
        delete item;
    }
    QHBoxLayout* atual = nullptr;
    int linhaAtual = -1;
    for (int i = 0; i < m_grupos.size(); ++i) {
        if (quais[i] != linhaAtual) {
            if (atual) atual->addStretch(1);
            atual = new QHBoxLayout;
            atual->setSpacing(linhas->spacing() * 3);
            linhas->addLayout(atual);
            linhaAtual = quais[i];
        }
        atual->addWidget(m_grupos[i]);
    }
    // The stretch at the end of a row keeps its groups together on the left; earlier rows get
    // theirs when the next one starts.
    if (atual) atual->addStretch(1);
}

void TfrmVisualizacao::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    ArrumaBarra(e->size().width());
    if (m_zoom <= 0 && m_folha) AjustaTamanho();
}

bool TfrmVisualizacao::eventFilter(QObject* o, QEvent* e) {
    // The page-width zoom follows the visible width once the layout has settled.
    if (o == ui->scrPagina->viewport() && e->type() == QEvent::Resize && m_zoom <= 0 && m_folha) AjustaTamanho();
    // The event is observed and not consumed, so the viewport still handles its own resize.
    return QDialog::eventFilter(o, e);
}

// Modal: returns when the user closes the window. The form shares ownership of the document for
// that time.
void VisualizaDocumento(std::shared_ptr<TDocumentoTexto> doc) {
    TfrmVisualizacao frm(std::move(doc));
    frm.setWindowState(frm.windowState() | Qt::WindowMaximized);
    frm.exec();
}

namespace {

// The preview shown over the program while the job places the rest: the job's own loop lets the
// preview paint and take keys between pages, at most every few hundredths of a second so the
// pages are not slowed down; the preview blocks the other windows as the modal one does.
class TVisualizacaoEmAndamento : public TAcompanhamentoImpressao {
public:
    // Opens with one page declared ready and handles events once, so that the window is painted
    // before the job goes on. The clock starts after that, leaving a full interval before the next
    // refresh.
    explicit TVisualizacaoEmAndamento(std::shared_ptr<TDocumentoTexto> doc)
        : m_frm(std::make_unique<TfrmVisualizacao>(std::move(doc))) {
        m_frm->DefinePaginasProntas(1);
        m_frm->setWindowModality(Qt::ApplicationModal);
        m_frm->setWindowState(m_frm->windowState() | Qt::WindowMaximized);
        m_frm->show();
        QCoreApplication::processEvents();
        m_relogio.start();
    }
    // If the job ends early and drops this object, the window is closed with it.
    ~TVisualizacaoEmAndamento() override {
        if (m_frm->isVisible()) m_frm->done(QDialog::Rejected);
    }
    // Called by the job as pages are placed; false tells it that the user has closed the preview.
    // Counts that arrive within the interval are not displayed: after a refresh, calls at 10, 25
    // and 45 ms update the window at the third alone.
    bool PaginasProntas(int n) override {
        if (!m_frm->isVisible()) return false;
        if (m_relogio.elapsed() >= kIntervaloMs) {
            m_frm->DefinePaginasProntas(n);
            QCoreApplication::processEvents();
            m_relogio.restart();
        }
        // Asked again because the events just handled may include the closing of the window.
        return m_frm->isVisible();
    }
    // Marks the document as complete, which enables printing and searching, then holds the caller
    // in a local event loop until the window is closed. A window closed earlier returns at once,
    // since its finished signal has already gone by and the loop would not end.
    void Conclui() override {
        if (!m_frm->isVisible()) return;
        m_frm->DefinePaginasProntas(-1);
        QEventLoop espera;
        QObject::connect(m_frm.get(), &QDialog::finished, &espera, &QEventLoop::quit);
        if (m_frm->isVisible()) espera.exec();
    }

private:
    static constexpr qint64 kIntervaloMs = 40;
    std::unique_ptr<TfrmVisualizacao> m_frm;
    QElapsedTimer m_relogio;
};

}  // namespace

// The window is already on screen when this returns; the caller owns the object, and destroying it
// closes the preview.
std::unique_ptr<TAcompanhamentoImpressao> AbreVisualizacaoEmAndamento(std::shared_ptr<TDocumentoTexto> doc) {
    return std::make_unique<TVisualizacaoEmAndamento>(std::move(doc));
}

// Turns the outcome of a Qt print dialog into the single string that Imprime and ImprimeGrafico
// take: a PDF path, completed to "rel.pdf" when "rel" was given, or else the printer name.
QString DestinoEscolhido(const QPrinter& impressora) {
    if (impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().trimmed().isEmpty()) {
        const QString f = impressora.outputFileName().trimmed();
        return DestinoArquivoPdf(f) ? f : f + QStringLiteral(".pdf");
    }
    return impressora.printerName();
}

// Prints the document through Qt with the page divided into its columns and lines. The destination
// is a PDF path, a printer name, or empty for the system's default printer. Throws EOrvalis when
// the printer is unknown, none is installed, or the output cannot be started or finished.
void ImprimeGrafico(const TDocumentoTexto& doc, const QString& impressora) {
    QPrinter printer(QPrinter::HighResolution);
    if (DestinoArquivoPdf(impressora)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(impressora);
    } else {
        if (!impressora.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(impressora))
            throw EOrvalis(QStringLiteral("Impressora \"%1\" não encontrada!").arg(impressora));
        if (impressora.isEmpty() && QPrinterInfo::defaultPrinterName().isEmpty())
            throw EOrvalis(QStringLiteral("Nenhuma impressora padrão está instalada!"));
        printer.setPrinterName(impressora.isEmpty() ? QPrinterInfo::defaultPrinterName() : impressora);
    }
    printer.setDocName(doc.Config.TitulodoRelatorio.isEmpty() ? QStringLiteral("Orvalis") : doc.Config.TitulodoRelatorio);
    printer.setCopyCount(qMax(1, doc.Config.NumerodeCopias));
    printer.setPageOrientation(doc.Config.Orientacao == TOrientacao::poLandscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&printer))
        throw EOrvalis(DestinoArquivoPdf(impressora)
                           ? QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(impressora)
                           : QStringLiteral("A impressora \"%1\" recusou a impressão!").arg(impressora));
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const int W = doc.Config.TamanhoQteColunas, L = doc.Config.TamanhoQteLinhas;
    // The cell comes from the printable area: 4800 x 6600 dots with 80 columns and 66 lines give
    // cells of 60 x 100.
    const double w = area.width() / W, h = area.height() / L;
    QFont f = FonteFixa(10);
    // The font height is limited by both sides of the cell: for 60 x 100 it is the smaller of 85
    // and 96.8, so 85 pixels.
    f.setPixelSize(qMax(1, int(qMin(h * 0.85, w / 0.62))));
    // The stretch then fits the character width to the column: if the M measures 51 dots at that
    // size and the column 60, it is 117%. It is measured on the printer, whose metrics differ from
    // the screen's.
    f.setStretch(qBound(25, int(100.0 * w / QFontMetricsF(f, &printer).horizontalAdvance(QLatin1Char('M'))), 400));
    for (int i = 0; i < doc.QuantidadePaginas(); ++i) {
        // The first page is already open after begin(), so a new one is asked for from the second
        // on.
        if (i > 0) printer.newPage();
        p.setPen(Qt::black);
        PintaGrade(p, doc.GradePagina(i), f, 0, 0, w, h);
    }
    if (!p.end()) throw EOrvalis(QStringLiteral("A impressora \"%1\" recusou a impressão!").arg(impressora));
}

// Registers the three handlers through which the printing code reaches this window and Qt
// printing; it has to be called before a job relies on them.
void InstalaVisualizacao() {
    DefineVisualizador([](std::shared_ptr<TDocumentoTexto> doc) { VisualizaDocumento(std::move(doc)); });
    DefineAcompanhamento([](std::shared_ptr<TDocumentoTexto> doc) { return AbreVisualizacaoEmAndamento(std::move(doc)); });
    DefineImpressaoGrafica([](const TDocumentoTexto& doc, const QString& impressora) { ImprimeGrafico(doc, impressora); });
}

}  // namespace orv
