/*
 * Shows a paged report on screen and lets the user page, zoom, print, save it or open another. The
 * form keeps the page number, zoom and fit mode, and the methods that change them finish in
 * Atualiza, which resizes and repaints the sheet and brings edits, actions and status line into
 * step. Menu entries, shortcuts and their tool buttons share one set of actions. Other keys go
 * through Tecla, reached from the event filter or from the dialog's own key handler. The sheet has
 * just a raw pointer to the report, so it must be repointed whenever the form takes a new one.
 */
#include "platform/windows/CustomFormPreview.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "platform/windows/CustomFormSetup.h"
#include "platform/windows/CustomPreview.h"
#include "ui_CustomFormPreview.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace orv {

namespace {
// Screen pixels per centimetre at 100 %.
double PixelsPorCm(const QWidget* w) { return w->logicalDpiX() / 2.54; }
// Shadow offset in pixels, also added to the sheet widget's size.
const int kSombra = 2;
}  // namespace

// Paints one page as white paper on a dark ground, at m_k pixels per centimetre. It does not own
// the report, which has to live as long as the sheet may paint it.
class TFolhaPreview : public QWidget {
public:
    TFolhaPreview(const TRelatorioGrafico& rel, QWidget* parent) : QWidget(parent), m_rel(&rel) {}
    // Swaps the pointer without resizing or repainting; a call to Define must follow, as
    // AbreInstantaneo arranges through Atualiza.
    void Relatorio(const TRelatorioGrafico& rel) { m_rel = &rel; }
    void Define(int pagina, double k) {
        m_pagina = pagina;
        m_k = k;
        // A margin of 5 % of the paper's width on each side makes the widget about 1.1 times as
        // wide as the paper, the factor the fit methods divide by. A 21 cm page at 96 dpi is 794
        // pixels wide with margins of 40, so the widget takes 794 + 80 + 2 = 876.
        const int margem = qRound(m_rel->LarguraCm * k * 0.05);
        m_margem = margem;
        resize(qRound(m_rel->LarguraCm * k) + 2 * margem + kSombra, qRound(m_rel->AlturaCm * k) + 2 * margem + kSombra);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QRectF folha(m_margem, m_margem, m_rel->LarguraCm * m_k, m_rel->AlturaCm * m_k);
        // The shadow goes first, so that the paper covers all of it but the right and bottom
        // edges.
        p.fillRect(folha.translated(kSombra, kSombra), Qt::black);
        p.fillRect(folha, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(m_margem, m_margem);
        // The origin is now the paper's corner. The form counts pages from 1, the drawing call
        // from 0.
        DesenhaPagina(p, *m_rel, m_pagina - 1, m_k);
    }

private:
    const TRelatorioGrafico* m_rel;
    int m_pagina = 1;
    double m_k = 1;
    int m_margem = 0;
};

TCustomPreviewForm::TCustomPreviewForm(std::shared_ptr<const TRelatorioGrafico> rel, const TOpcoesRelatorio& opcoes,
                                       QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomPreviewForm>()), m_rel(std::move(rel)), m_opcoes(opcoes) {
    ui->setupUi(this);
    setWindowTitle(opcoes.TituloPreview);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_folha = new TFolhaPreview(*m_rel, ui->scbPagina);
    ui->scbPagina->setWidget(m_folha);
    // The scroll area must be able to take the focus, since its key presses feed the event filter.
    ui->scbPagina->setFocusPolicy(Qt::StrongFocus);

    auto* barra = new QMenuBar(this);
    layout()->setMenuBar(barra);
    // One row describes a command: its action's object name, which Acao looks up, then text,
    // shortcut, hint, the tool button that mirrors it (null for none) and the handler.
    struct TDef {
        const char* nome;
        const char* texto;
        QKeySequence atalho;
        const char* dica;
        QToolButton* botao;
        std::function<void()> faz;
    };
    const TDef arquivo[] = {
        {"actAbrir", "&Abrir", QKeySequence(Qt::CTRL | Qt::Key_O), "Abrir outro relatório", nullptr, [this] { Abre(); }},
        {"actSalvar", "&Salvar como...", QKeySequence(Qt::CTRL | Qt::Key_S), "Salvar o relatório", ui->btnSalvar, [this] { Salva(); }},
        {"actImprimir", "&Imprimir", QKeySequence(Qt::CTRL | Qt::Key_P), "Imprimir o relatório", ui->btnImprimir, [this] { Imprime(); }},
        {"actSair", "Sai&r", QKeySequence(), "Sair da visualização", ui->btnSair, [this] { close(); }},
    };
    const TDef pagina[] = {
        {"actInicio", "&Início", QKeySequence(Qt::CTRL | Qt::Key_Home), "Ir para a primeira página", ui->btnPrimeira, [this] { IrParaPagina(1); }},
        {"actAnterior", "&Anterior", QKeySequence(Qt::CTRL | Qt::Key_PageUp), "Ir para a página anterior", ui->btnAnterior, [this] { IrParaPagina(m_pagina - 1); }},
        {"actProxima", "&Próxima", QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ir para a próxima página", ui->btnProxima, [this] { IrParaPagina(m_pagina + 1); }},
        {"actUltima", "Ú&ltima", QKeySequence(Qt::CTRL | Qt::Key_End), "Ir para a última página", ui->btnUltima, [this] { IrParaPagina(m_rel->NumPaginas()); }},
        {"actIrPara", "&Ir para ...", QKeySequence(Qt::CTRL | Qt::Key_G), "Ir para uma página específica", nullptr, [this] { IrPara(); }},
    };
    const TDef visualizar[] = {
        {"actAumentar", "&Aumentar Zoom", QKeySequence(), "Ampliar (+)", ui->btnAumentar, [this] { DefineZoom(m_zoom + 10); }},
        {"actDiminuir", "&Diminuir Zoom", QKeySequence(), "Reduzir (-)", ui->btnDiminuir, [this] { DefineZoom(m_zoom - 10); }},
        {"actInteira", "&Página Inteira", QKeySequence(Qt::CTRL | Qt::Key_F), "Visualizar a página completa", ui->btnInteira, [this] { PaginaInteira(); }},
        {"actLargura", "&Largura da Página", QKeySequence(Qt::CTRL | Qt::Key_W), "Visualizar na largura da página", ui->btnLargura, [this] { LarguraPagina(); }},
    };
    auto monta = [&](const char* titulo, const char* nomeMenu, const auto& defs) {
        QMenu* m = barra->addMenu(QString::fromUtf8(titulo));
        m->setObjectName(QString::fromLatin1(nomeMenu));
        for (const TDef& d : defs) {
            QAction* a = m->addAction(QString::fromUtf8(d.texto));
            a->setObjectName(QString::fromLatin1(d.nome));
            a->setShortcut(d.atalho);
            a->setToolTip(QString::fromUtf8(d.dica));
            a->setStatusTip(QString::fromUtf8(d.dica));
            // Attaching the action to the form as well ties its shortcut to the dialog, not just
            // to the menu.
            addAction(a);
            connect(a, &QAction::triggered, this, d.faz);
            // As its default action, the button follows the action's enabled state, so Atualiza
            // has to switch actions alone.
            if (d.botao) d.botao->setDefaultAction(a);
        }
        return m;
    };
    monta("&Arquivo", "mnuArquivo", arquivo);
    monta("&Página", "mnuPagina", pagina);
    QMenu* vis = monta("&Visualizar", "mnuVisualizar", visualizar);
    ui->scbPagina->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->scbPagina, &QWidget::customContextMenuRequested, this, [this, vis](const QPoint& pt) {
        // This temporary menu borrows the zoom actions; they belong to the menu bar's menus and
        // survive it.
        QMenu m;
        m.addAction(Acao("actAumentar"));
        m.addAction(Acao("actDiminuir"));
        (void)vis;
        m.exec(ui->scbPagina->mapToGlobal(pt));
    });
    connect(ui->btnAmpliada, &QToolButton::clicked, this, [this] { DefineZoom(130); });
    // The range ignores the report's length because IrParaPagina clamps: in a 12-page report, 500
    // goes to page 12 and 0 to page 1.
    ui->edtPagina->setValidator(new QIntValidator(0, 99999, this));
    // Up to four digits and one decimal after a point, the format Atualiza writes. An empty text
    // passes too, but then the conversion fails and the zoom stays.
    ui->edtZoom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}(\\.\\d)?")), this));
    connect(ui->edtPagina, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int n = ui->edtPagina->text().toInt(&ok);
        if (ok && n != m_pagina) IrParaPagina(n);
    });
    connect(ui->edtZoom, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double z = ui->edtZoom->text().toDouble(&ok);
        // Zero is ignored, while other values are clamped by DefineZoom: 5 becomes 10 and 9999
        // becomes 400.
        if (ok && z > 0 && z != m_zoom) DefineZoom(z);
    });
    // With the focus in an edit or the scroll area, keys would go to that widget first; the filter
    // lets Tecla see them before it.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtPagina), static_cast<QWidget*>(ui->edtZoom),
                       static_cast<QWidget*>(ui->scbPagina)})
        w->installEventFilter(this);
    m_zoom = opcoes.ZoomPreview > 0 ? opcoes.ZoomPreview : 100;
    // Must come after the menus are built, because Atualiza finds the actions by name.
    Atualiza();
    ui->scbPagina->setFocus();
}

// Defined here, where the Ui type is complete, as destroying it through unique_ptr requires.
TCustomPreviewForm::~TCustomPreviewForm() = default;

// Gives null for an unknown name, and callers use the result unchecked, so names must match those
// in the command tables.
QAction* TCustomPreviewForm::Acao(const QString& nome) const { return findChild<QAction*>(nome); }

void TCustomPreviewForm::IrParaPagina(int pagina) {
    // Clamping here lets callers pass m_pagina - 1, m_pagina + 1 or typed numbers without checking
    // them.
    m_pagina = qBound(1, pagina, m_rel->NumPaginas());
    Atualiza();
}

void TCustomPreviewForm::DefineZoom(double percentual) {
    m_zoom = qBound(10.0, percentual, 400.0);
    // A zoom set by hand ends the fit mode, so the next toggle in Tecla fits the whole page.
    m_ajuste = TAjuste::Nenhum;
    Atualiza();
}

void TCustomPreviewForm::PaginaInteira() {
    const QSize v = ui->scbPagina->viewport()->size();
    const double k = PixelsPorCm(this);
    // Each ratio is the zoom at which the paper plus margins fills the viewport in one direction,
    // and the smaller one shows it all. For a 21 x 29.7 cm page at 96 dpi in a 900 x 700 viewport
    // they are about 103 and 57, so the zoom is 57. Just the lower limit of 10 applies, not
    // DefineZoom's 400.
    const double zl = v.width() / (m_rel->LarguraCm * k * 1.1) * 100;
    const double za = v.height() / (m_rel->AlturaCm * k * 1.1) * 100;
    m_zoom = qMax(10.0, qMin(zl, za));
    m_ajuste = TAjuste::Inteira;
    Atualiza();
}

void TCustomPreviewForm::LarguraPagina() {
    const double k = PixelsPorCm(this);
    // Taking off 20 pixels keeps the sheet narrower than the viewport: 900 pixels and a 21 cm page
    // at 96 dpi give about 100.8 %, a widget of some 882 pixels.
    m_zoom = qMax(10.0, (ui->scbPagina->viewport()->width() - 20) / (m_rel->LarguraCm * k * 1.1) * 100);
    m_ajuste = TAjuste::Largura;
    Atualiza();
}

void TCustomPreviewForm::Atualiza() {
    const int total = m_rel->NumPaginas();
    // The sheet knows no percentages; it gets the screen's pixels per centimetre already
    // multiplied by the zoom.
    m_folha->Define(m_pagina, PixelsPorCm(this) * m_zoom / 100.0);
    // setText does not emit editingFinished, so refreshing the edits cannot call back into paging
    // or zooming.
    ui->edtPagina->setText(QString::number(m_pagina));
    ui->lblTotal->setText(QString::number(total));
    ui->edtZoom->setText(QString::number(m_zoom, 'f', 1));
    Acao("actInicio")->setEnabled(m_pagina > 1);
    Acao("actAnterior")->setEnabled(m_pagina > 1);
    Acao("actProxima")->setEnabled(m_pagina < total);
    Acao("actUltima")->setEnabled(m_pagina < total);
    // The status line names the first printer in the list, not one picked later in the setup
    // dialog.
    const QString imp = TCustomSetupForm::Impressoras().isEmpty() ? QStringLiteral("(nenhuma)")
                                                                  : TCustomSetupForm::Impressoras().value(0);
    ui->lblStatus->setText(QStringLiteral(" %1 Página %2 de %3").arg(imp).arg(m_pagina).arg(total));
}

void TCustomPreviewForm::IrPara() {
    bool ok = false;
    // Zero is accepted and ends up as page 1 through IrParaPagina.
    const int n = QInputDialog::getInt(this, QStringLiteral("Ir para uma página"), QStringLiteral("Ir para a página:"),
                                       m_pagina, 0, m_rel->NumPaginas(), 1, &ok);
    if (ok && n != m_pagina) IrParaPagina(n);
}

void TCustomPreviewForm::Imprime() {
    // When setup is not permitted, this default choice with the printer as destination is sent
    // straight away.
    TEscolhaSaida e;
    e.Destino = TDestino::Impressora;
    if (m_opcoes.PermiteSetup) {
        TOpcoesRelatorio op = m_opcoes;
        // The report is already on screen, so the setup dialog offers no screen output and starts
        // on the printer. Cancelling it prints nothing.
        op.PermiteVideo = false;
        op.DestinoPadrao = TDestino::Impressora;
        TCustomSetupForm setup(op, m_rel->NumPaginas(), this);
        if (setup.exec() != QDialog::Accepted) return;
        e = setup.Escolha();
    }
    try {
        EnviaRelatorio(*m_rel, e);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // Reached just when sending raised no EOrvalis, so the callback, if set, hears of completed
    // sends and of the choice used.
    if (AoImprimir) AoImprimir(e);
}

void TCustomPreviewForm::Salva() {
    const QString ndr = NomeInstantaneo() + QStringLiteral(" (*.ndr)");
    const QString pdf = NomeFormato(TFormatoArquivo::PDF) + QStringLiteral(" (*.pdf)");
    const QString html = NomeFormato(TFormatoArquivo::HTML) + QStringLiteral(" (*.html *.htm)");
    QString filtro;
    // filtro receives the filter text selected in the dialog, which is compared below with the
    // strings built above.
    const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar o relatório"), QString(),
                                                   ndr + QStringLiteral(";;") + pdf + QStringLiteral(";;") + html, &filtro);
    if (f.isEmpty()) return;
    try {
        // The file's own extension decides; without one, the filter chosen in the dialog.
        const std::optional<TFormatoArquivo> formato = FormatoDoArquivo(f);
        // A format recognised from the name wins over the filter: a name recognised as HTML is
        // written as HTML even under the PDF filter. Otherwise an .ndr ending in either case, or
        // the .ndr filter, writes a snapshot.
        if (formato) GravaArquivo(*m_rel, f.trimmed(), *formato);
        else if (QFileInfo(f).suffix().compare(QLatin1String("ndr"), Qt::CaseInsensitive) == 0 || filtro == ndr)
            GravaInstantaneo(*m_rel, f);
        else {
            // PDF is the fallback for whatever filter is left, so "vendas" becomes HTML under the
            // HTML filter and PDF under the PDF one.
            const TFormatoArquivo escolhido = filtro == html ? TFormatoArquivo::HTML : TFormatoArquivo::PDF;
            GravaArquivo(*m_rel, CompletaNomeArquivo(f, escolhido), escolhido);
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
}

void TCustomPreviewForm::Abre() {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir outro relatório"), QString(),
                                                   NomeInstantaneo() + QStringLiteral(" (*.ndr);;Todos os arquivos (*)"));
    if (f.isEmpty()) return;
    AbreInstantaneo(f);
}

// Reads the file into a new report before touching the current one, and returns false after
// showing the error if that fails.
bool TCustomPreviewForm::AbreInstantaneo(const QString& arquivo) {
    std::shared_ptr<const TRelatorioGrafico> novo;
    try {
        novo = std::make_shared<const TRelatorioGrafico>(LeInstantaneo(arquivo));
    } catch (const EOrvalis& x) {
        // The report shown stays as it was.
        MostraErro(x.Mensagem());
        return false;
    }
    m_rel = std::move(novo);
    // Replacing m_rel may have destroyed the old report, so the sheet is repointed before Atualiza
    // uses it.
    m_folha->Relatorio(*m_rel);
    // The new report may be shorter, so paging restarts; the zoom is kept.
    m_pagina = 1;
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" - [ ") + arquivo + QStringLiteral(" ]"));
    Atualiza();
    return true;
}

// Handles a key press and returns true when it is used up, false when the caller should pass it
// on.
bool TCustomPreviewForm::Tecla(QKeyEvent* e) {
    QScrollBar* v = ui->scbPagina->verticalScrollBar();
    QScrollBar* h = ui->scbPagina->horizontalScrollBar();
    switch (e->key()) {
    case Qt::Key_PageUp:
        // At the top of page 3, Page Up shows the bottom of page 2, so reading continues without a
        // gap. A page that fits the viewport has equal minimum and maximum, so each press turns a
        // page. On page 1 the bar stays put, since setValue clamps.
        if (v->value() <= v->minimum() && m_pagina > 1) {
            IrParaPagina(m_pagina - 1);
            v->setValue(v->maximum());
        } else v->setValue(v->value() - v->pageStep());
        return true;
    case Qt::Key_PageDown:
        if (v->value() >= v->maximum() && m_pagina < m_rel->NumPaginas()) {
            IrParaPagina(m_pagina + 1);
            v->setValue(v->minimum());
        } else v->setValue(v->value() + v->pageStep());
        return true;
    case Qt::Key_Home:
        v->setValue(v->minimum());
        return true;
    case Qt::Key_End:
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        // The arrows cross page borders the same way, but move by a single step inside the page.
        if (v->value() <= v->minimum() && m_pagina > 1) {
            IrParaPagina(m_pagina - 1);
            v->setValue(v->maximum());
        } else v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        if (v->value() >= v->maximum() && m_pagina < m_rel->NumPaginas()) {
            IrParaPagina(m_pagina + 1);
            v->setValue(v->minimum());
        } else v->setValue(v->value() + v->singleStep());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Ctrl and Shift together move sideways by a whole page step.
        const int passo = (e->modifiers() & Qt::ShiftModifier) && (e->modifiers() & Qt::ControlModifier) ? h->pageStep()
                                                                                                         : h->singleStep();
        h->setValue(h->value() + (e->key() == Qt::Key_Left ? -passo : passo));
        return true;
    }
    case Qt::Key_Escape:
        close();
        return true;
    default:
        break;
    }
    // Remaining Ctrl and Alt combinations are left to shortcuts and the base class.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e->text();
    // Keys that yield no single character, such as function keys, are not commands.
    if (t.size() != 1) return false;
    switch (AcaoCaracterePreview(t[0])) {
    case TAcaoPreview::Passa: return false;
    // Used up without effect, so the character never reaches an edit that has the focus.
    case TAcaoPreview::Nenhuma:
    case TAcaoPreview::Engole: return true;
    case TAcaoPreview::Sair: close(); return true;
    // From any state but whole page, the toggle goes to whole page first, then alternates with
    // page width.
    case TAcaoPreview::AlternaAjuste:
        if (m_ajuste == TAjuste::Inteira) LarguraPagina();
        else PaginaInteira();
        break;
    case TAcaoPreview::AumentaZoom: DefineZoom(m_zoom + 10); break;
    case TAcaoPreview::DiminuiZoom: DefineZoom(m_zoom - 10); break;
    case TAcaoPreview::PrimeiraPagina: IrParaPagina(1); break;
    case TAcaoPreview::UltimaPagina: IrParaPagina(m_rel->NumPaginas()); break;
    case TAcaoPreview::PaginaInteira: PaginaInteira(); break;
    case TAcaoPreview::LarguraPagina: LarguraPagina(); break;
    case TAcaoPreview::ProximaPagina: IrParaPagina(m_pagina + 1); break;
    case TAcaoPreview::PaginaAnterior: IrParaPagina(m_pagina - 1); break;
    }
    // Commands that changed the page or zoom arrive here; selecting both texts makes the next
    // typed digit replace the old number instead of extending it.
    ui->edtPagina->selectAll();
    ui->edtZoom->selectAll();
    return true;
}

bool TCustomPreviewForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool edit = o == ui->edtPagina || o == ui->edtZoom;
        // In the edits, the arrows and Home/End edit the text.
        if (edit && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End))
            return false;
        // Page numbers have no decimals, so a point typed there is dropped before Tecla could take
        // it as a command.
        if (edit && o == ui->edtPagina && k->text() == QLatin1String(".")) return true;
        // Returning true keeps the key from the focused widget, so the scroll area does not also
        // scroll on it.
        if (Tecla(k)) return true;
    }
    return QDialog::eventFilter(o, e);
}

void TCustomPreviewForm::keyPressEvent(QKeyEvent* e) {
    // Tecla goes first, so Escape closes the form through close() and not through QDialog's own
    // key handling.
    if (!Tecla(e)) QDialog::keyPressEvent(e);
}

void TCustomPreviewForm::closeEvent(QCloseEvent* e) {
    // The base handler rejects a visible dialog, which also ends a running exec().
    QDialog::closeEvent(e);
    hide();
}

}  // namespace orv
