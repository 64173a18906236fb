/*
 * Lets the user count stock in a grid that mirrors the list held by m_contagem, row for row, so a
 * grid row number is also an index into that list. Changes go to m_contagem first and MostraGrade
 * then redraws everything from it. In typed counting a filter loads the products, EscolheLinha
 * opens the current row for editing and Grava writes it and moves to the next. With a collector
 * file, LeituraColetor applies the readings and switches the mode, bitConfirmaClick posts them
 * together and bitLimpaClick ends the mode. A product may be locked by someone else, so
 * TitularTrava is asked before a row is opened.
 */
#include "catalog/pesquisa/windows/untEntradaQuantitativa.h"

#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "platform/ImpressoraTexto.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untEntradaQuantitativa.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenuBar>

namespace orv {

TfrmEntradaQuantitativa* frmEntradaQuantitativa = nullptr;

namespace {
// The filter comes before the window, as the window opens.
const bool registrado = RegistraJanela(QStringLiteral("mamEntradaQuantitativa"), [] {
    // Must be read before AbreFormulario, which sets the pointer. Only a new window goes straight
    // to the filter; one that is already open keeps its grid.
    const bool nova = !frmEntradaQuantitativa;
    AbreFormulario(frmEntradaQuantitativa);
    if (nova) frmEntradaQuantitativa->spbFiltrarClick();
});

QString Qtd(double v) { return FormataFloat(QStringLiteral("#####0.00"), v); }
}  // namespace

TfrmEntradaQuantitativa::TfrmEntradaQuantitativa(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmEntradaQuantitativa>()) {
    m_ui->setupUi(this);
    QMenu* operacoes = m_ui->mnuEntrada->addMenu(QStringLiteral("Operações"));
    QAction* filtrar = operacoes->addAction(QStringLiteral("Filtrar"));
    filtrar->setObjectName(QStringLiteral("menFiltrar"));
    filtrar->setStatusTip(QStringLiteral("Filtra Produtos"));
    QAction* sair = m_ui->mnuEntrada->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("mamSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    QTableWidget* g = m_ui->stgProdutos;
    // The headers, the widths and the cells built in MostraGrade each have nine entries in this
    // same order, so a new column has to be added to all of them. The last column has no title but
    // shows DesFabr.
    g->setColumnCount(9);
    g->setHorizontalHeaderLabels({QString(), QStringLiteral("Código"), QStringLiteral("Cod. Fabr"),
                                  QStringLiteral("Referencia Interna"), QStringLiteral("Estoque"), QStringLiteral("Local"),
                                  QStringLiteral("Produto"), QStringLiteral("Est. Anterior"), QString()});
    const int larguras[] = {11, 63, 144, 129, 85, 76, 232, 140, 371};
    for (int c = 0; c < 9; ++c) g->setColumnWidth(c, larguras[c]);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    // Needed because Enter pressed in the grid goes to the grid, not to this window; eventFilter
    // picks it up there.
    g->installEventFilter(this);
    // Moving onto a locked product turns both quantity fields off. Moving off it does not turn
    // them on again: that is left to EscolheLinha, which asks about the lock once more. The range
    // test covers the blank row of an empty grid and the row -1 sent when there is no current
    // cell.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (linha < 0 || size_t(linha) >= m_contagem.Linhas.size()) return;
        if (!m_contagem.TitularTrava(m_contagem.Linhas[size_t(linha)].CodPro).isEmpty()) {
            m_ui->mseAtualizar->setEnabled(false);
            m_ui->mseAcrescentar->setEnabled(false);
        }
    });
    for (QLineEdit* e : {m_ui->mseAtualizar, m_ui->mseAcrescentar})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // A dot typed on the numeric keypad becomes the decimal comma, so "2.5" turns into
            // "2,5". setText does not emit textEdited, so this handler does not call itself.
            if (t.contains(QLatin1Char('.'))) e->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
        });
    connect(m_ui->mseAtualizar, &QLineEdit::returnPressed, this, [this] { Grava(false); });
    connect(m_ui->mseAcrescentar, &QLineEdit::returnPressed, this, [this] { Grava(true); });
    connect(m_ui->edtCodProFabr, &QLineEdit::returnPressed, this, [this] { Localiza(false); });
    connect(m_ui->edtRefInterna, &QLineEdit::returnPressed, this, [this] { Localiza(true); });
    connect(m_ui->spbFiltrar, &QPushButton::clicked, this, [this] { spbFiltrarClick(); });
    connect(m_ui->spbArquivoCodBarras, &QPushButton::clicked, this, [this] { spbArquivoCodBarrasClick(); });
    connect(m_ui->spbRelConferencia, &QPushButton::clicked, this, [this] { spbRelConferenciaClick(); });
    connect(m_ui->bitConfirma, &QPushButton::clicked, this, [this] { bitConfirmaClick(); });
    connect(m_ui->bitLimpa, &QPushButton::clicked, this, [this] { bitLimpaClick(); });
    for (QLineEdit* e : {m_ui->edtCodProFabr, m_ui->edtRefInterna})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // The text is replaced only when it has lower case letters, as setText sends the
            // cursor to the end, which would hinder edits in the middle of a code.
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    MostraGrade();
}

// Defined here because unique_ptr needs the complete Ui type to destroy it, and the generated
// header is included in this file.
TfrmEntradaQuantitativa::~TfrmEntradaQuantitativa() = default;

void TfrmEntradaQuantitativa::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_ui->stgProdutos->setFocus();
}

void TfrmEntradaQuantitativa::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmEntradaQuantitativa::eventFilter(QObject* o, QEvent* e) {
    if (o == m_ui->stgProdutos && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return and keypad Enter both open the row. Returning true consumes the key, so the grid
        // does not handle it too.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            EscolheLinha();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmEntradaQuantitativa::MostraGrade() {
    QTableWidget* g = m_ui->stgProdutos;
    // Read before the row count changes, since shrinking the grid can move the current cell. It is
    // restored at the end if that row still exists.
    const int atual = g->currentRow();
    // The grid always has one data row; an empty grid is that row with no code.
    g->setRowCount(std::max<int>(1, int(m_contagem.Linhas.size())));
    // Removes the old items but keeps the headers; without it the blank row of an empty list would
    // still show the previous product.
    g->clearContents();
    for (int i = 0; i < int(m_contagem.Linhas.size()); ++i) {
        const TLinhaContagem& l = m_contagem.Linhas[size_t(i)];
        const QStringList celulas = {QString(),       QString::number(l.CodPro), l.CodProFabr,
                                     l.ReferenciaInterna, Qtd(l.Estoque),        l.Local,
                                     l.DescDescPro,   Qtd(l.EstoqueAnterior), l.DesFabr};
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(celulas[c]);
            if (c == 4 || c == 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, c, item);
        }
    }
    if (atual >= 0 && atual < g->rowCount()) g->setCurrentCell(atual, 1);
}

// The blank row of an empty grid can be selected, yet it has no entry in the list: row 0 with 0
// lines gives -1. Callers must test for that before indexing.
int TfrmEntradaQuantitativa::LinhaAtual() const {
    const int r = m_ui->stgProdutos->currentRow();
    return r >= 0 && size_t(r) < m_contagem.Linhas.size() ? r : -1;
}

// Keeps the flag in m_contagem and the buttons in step, so the mode should be changed only through
// here. While collector readings are pending, filtering and reading another file are disabled, and
// confirming and clearing are enabled.
void TfrmEntradaQuantitativa::ModoColetor(bool coletor) {
    m_contagem.ModoColetor = coletor;
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblAtualizar, m_ui->lblAcrescentar, m_ui->mseAtualizar,
                                                      m_ui->mseAcrescentar, m_ui->spbFiltrar, m_ui->spbArquivoCodBarras})
        w->setEnabled(!coletor);
    m_ui->bitLimpa->setEnabled(coletor);
    m_ui->bitConfirma->setEnabled(coletor);
}

void TfrmEntradaQuantitativa::spbFiltrarClick() {
    TFiltroSQL filtro;
    if (!FiltraProdutos(filtro, QString(), this)) return;   // cancelled: the grid stays
    m_ui->pnlCarregando->show();
    // Lets the loading panel be painted before the load blocks the window. User input is left out
    // so that a click cannot start a second load in the meantime.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        m_contagem.CarregaFiltro(filtro);
    } catch (const EOrvalis& e) {
        m_ui->pnlCarregando->hide();
        MostraErro(e.Mensagem());
        return;
    }
    MostraGrade();
    m_ui->pnlCarregando->hide();
}

void TfrmEntradaQuantitativa::EscolheLinha() {
    const int r = LinhaAtual();
    if (r < 0) return;
    // Asked again on opening, even though moving to the row already asked, because the lock may
    // have been taken or released since. An empty name means that the product is free.
    const QString titular = m_contagem.TitularTrava(m_contagem.Linhas[size_t(r)].CodPro);
    if (!titular.isEmpty()) {
        m_ui->mseAtualizar->setEnabled(false);
        m_ui->mseAcrescentar->setEnabled(false);
        MostraErro(TContagem::MensagemTrava(titular));
        return;
    }
    m_ui->mseAtualizar->setEnabled(true);
    m_ui->mseAcrescentar->setEnabled(true);
    // The present stock is filled in and selected, so typing replaces it. The other field starts
    // at one unit, so Enter there adds 1.
    m_ui->mseAtualizar->setText(Qtd(m_contagem.Linhas[size_t(r)].Estoque));
    m_ui->mseAcrescentar->setText(QStringLiteral("1,00"));
    m_ui->mseAtualizar->setFocus();
    m_ui->mseAtualizar->selectAll();
}

void TfrmEntradaQuantitativa::Grava(bool acrescentar) {
    QLineEdit* edit = acrescentar ? m_ui->mseAcrescentar : m_ui->mseAtualizar;
    const int r = LinhaAtual();
    // Without a product to write to, Enter just moves on to the next field, as Tab would.
    if (r < 0) {
        focusNextChild();
        return;
    }
    // A refused quantity leaves the text selected for correction; the grid is not redrawn and the
    // row does not advance.
    try {
        if (acrescentar) m_contagem.Acrescenta(size_t(r), edit->text());
        else m_contagem.Atualiza(size_t(r), edit->text());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        edit->setFocus();
        edit->selectAll();
        return;
    }
    edit->clear();
    MostraGrade();
    // Follows the redraw, which puts the cursor back on row r. With the focus in the grid again,
    // the next Enter opens the next product, so a count runs as Enter, quantity, Enter. On the
    // last row the cursor stays.
    if (r + 1 < m_ui->stgProdutos->rowCount()) m_ui->stgProdutos->setCurrentCell(r + 1, 1);
    m_ui->stgProdutos->setFocus();
}

void TfrmEntradaQuantitativa::Localiza(bool referenciaInterna) {
    QLineEdit* edit = referenciaInterna ? m_ui->edtRefInterna : m_ui->edtCodProFabr;
    if (edit->text().trimmed().isEmpty()) return;
    // The result is an index into the list, which serves directly as the grid row; negative means
    // not found.
    const int r = m_contagem.Localiza(edit->text(), referenciaInterna);
    if (r < 0) {
        MostraInformacao(QStringLiteral("Produto não encontrado!"));
        return;
    }
    // The row is selected before the lock is tested, so a locked product is still shown, and
    // EscolheLinha below works on whatever row is current.
    m_ui->stgProdutos->setCurrentCell(r, 1);
    const QString titular = m_contagem.TitularTrava(m_contagem.Linhas[size_t(r)].CodPro);
    if (!titular.isEmpty()) {
        m_ui->mseAtualizar->setEnabled(false);
        m_ui->mseAcrescentar->setEnabled(false);
        MostraErro(TContagem::MensagemTrava(titular));
        return;
    }
    // Reached only when the product is free: a locked one leaves the typed code in its box.
    m_ui->edtCodProFabr->clear();
    m_ui->edtRefInterna->clear();
    EscolheLinha();
}

void TfrmEntradaQuantitativa::LeituraColetor(const QString& arquivo) {
    TLeituraColetor r;
    try {
        // Reading the file and applying it are in the same block, so a failure in either shows its
        // message and leaves the window out of collector mode.
        r = m_contagem.AplicaColetor(LinhasArquivo(arquivo));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    ModoColetor(true);
    MostraGrade();
    // At most 20 skipped lines are listed: 25 show the first 20 and "...", while exactly 20 show
    // no dots.
    if (!r.Ignoradas.isEmpty())
        MostraAviso(QStringLiteral("Linhas do arquivo não lidas:\r\n") + r.Ignoradas.mid(0, 20).join(QStringLiteral("\r\n")) +
                    (r.Ignoradas.size() > 20 ? QStringLiteral("\r\n...") : QString()));
}

void TfrmEntradaQuantitativa::spbArquivoCodBarrasClick() {
    const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("*.*"),
                                                         QStringLiteral("Contagem de estoque (*.*)"));
    if (arquivo.isEmpty()) return;
    LeituraColetor(arquivo);
}

void TfrmEntradaQuantitativa::bitConfirmaClick() {
    if (!m_contagem.ModoColetor) return;
    if (m_contagem.Linhas.empty()) {
        MostraAviso(QStringLiteral("Nenhum produto lido do coletor!"));
        return;
    }
    // An empty result means that every product was posted, and the window then leaves collector
    // mode. With failures the mode stays on, so the user can confirm again what is left.
    const auto falhas = m_contagem.Executa();
    if (falhas.empty()) {
        MostraInformacao(QStringLiteral("Estoque atualizado com sucesso!"));
        bitLimpaClick();
        return;
    }
    QStringList l;
    for (const auto& f : falhas) l << QStringLiteral("%1: %2").arg(f.CodPro).arg(f.Motivo);
    // Redrawn before the message, so the grid behind it already shows what remains; the message
    // itself names at most 20 products.
    MostraGrade();
    MostraErro(QStringLiteral("Os produtos abaixo não foram atualizados e continuam na grade!\r\n") +
               l.mid(0, 20).join(QStringLiteral("\r\n")));
}

void TfrmEntradaQuantitativa::bitLimpaClick() {
    // The list is cleared before the redraw, which reads it; in between, the mode change enables
    // typing and filtering again.
    m_contagem.Limpa();
    ModoColetor(false);
    MostraGrade();
}

void TfrmEntradaQuantitativa::spbRelConferenciaClick() {
    bool ok = false;
    const QString texto = QInputDialog::getText(this, QStringLiteral("Informe a tolerância:"), QString(), QLineEdit::Normal,
                                                QString(), &ok);
    double tolerancia = 0;
    try {
        // Cancelling the dialog is treated like leaving it blank: both pass an empty text, and
        // LeTolerancia decides whether it is accepted. Nothing is printed if it throws.
        tolerancia = LeTolerancia(ok ? texto : QString());
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    TImpressoraTexto rdp;
    try {
        // The report uses the lines now in memory, in either mode, without loading them again.
        ImprimeDivergencias(rdp, m_contagem.Linhas, tolerancia);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

}  // namespace orv
