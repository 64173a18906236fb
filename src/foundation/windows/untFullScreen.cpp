/*
 * Shows one record of the list as labels with read-only edits and moves the list along with it.
 * Showing the dialog builds the widgets, takes the list's current row and fills them; each
 * navigation button then changes m_linha and calls Preenche again. m_colunas, m_rotulos and
 * m_edits run in parallel: entry i of each belongs to the same visible column. Closing removes the
 * widgets, so the next show follows the columns visible by then.
 */
#include "foundation/windows/untFullScreen.h"

#include "foundation/windows/untLista.h"
#include "ui_untFullScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

TfrmFullScreen::TfrmFullScreen(TfrmLista* lista) : QDialog(lista), ui(new Ui::TfrmFullScreen), m_lista(lista) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    ui->ScrollBox1->setWidget(new QWidget);
    connect(ui->btnPrimeiro, &QPushButton::clicked, this, &TfrmFullScreen::btnPrimeiroClick);
    connect(ui->btnAnterior, &QPushButton::clicked, this, &TfrmFullScreen::btnAnteriorClick);
    connect(ui->btnProximo, &QPushButton::clicked, this, &TfrmFullScreen::btnProximoClick);
    connect(ui->btnUltimo, &QPushButton::clicked, this, &TfrmFullScreen::btnUltimoClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmFullScreen::~TfrmFullScreen() { delete ui; }

void TfrmFullScreen::Monta() {
    Desmonta();
    QWidget* area = ui->ScrollBox1->widget();
    const auto* d = m_lista->Dados();
    int maisLarga = 0, y = 8;
    for (int c = 0; c < d->NumCampos(); ++c) {
        if (m_lista->DBGrid1()->isColumnHidden(c)) continue;
        const int largura = std::max(60, m_lista->DBGrid1()->columnWidth(c));
        auto* lbl = new QLabel(area);
        lbl->setObjectName(QStringLiteral("lbl%1").arg(c));
        lbl->setGeometry(5, y + 5, 95, 17);
        auto* ed = new QLineEdit(area);
        ed->setObjectName(QStringLiteral("ed%1").arg(c));
        ed->setReadOnly(true);
        ed->setGeometry(104, y, largura, 21);
        // Children added to a parent that is already visible stay hidden until shown explicitly.
        lbl->show();
        ed->show();
        m_colunas << c;
        m_rotulos << lbl;
        m_edits << ed;
        maisLarga = std::max(maisLarga, largura);
        y += 25;
    }
    area->resize(104 + maisLarga + 10, y + 8);
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Ten columns, the widest 300, on a 1024 by 768 area: altura is 266 and largura 454, so the
    // dialog becomes 454 by 343. With forty columns altura is cut from 1016 to 688.
    int altura = 25 * m_colunas.size() + 16;
    if (altura > tela.height() - 80) altura = tela.height() - 80;
    const int largura = std::min(maisLarga + 136, tela.width() - 20) + 18;
    resize(std::max(400, largura), std::max(300, altura + 77));
    move(tela.center() - rect().center());
}

// Closing can come here twice, through closeEvent and done; the cleared lists leave the second
// call nothing to delete.
void TfrmFullScreen::Desmonta() {
    qDeleteAll(m_rotulos);
    qDeleteAll(m_edits);
    m_rotulos.clear();
    m_edits.clear();
    m_colunas.clear();
}

void TfrmFullScreen::Preenche() {
    const auto* d = m_lista->Dados();
    const int n = d->rowCount();
    ui->btnPrimeiro->setEnabled(m_linha > 0);
    ui->btnAnterior->setEnabled(m_linha > 0);
    // On the last loaded row Next stays enabled while the model can still fetch more.
    ui->btnProximo->setEnabled(m_linha < n - 1 || const_cast<orv::TModeloLista*>(d)->canFetchMore(QModelIndex()));
    ui->btnUltimo->setEnabled(ui->btnProximo->isEnabled());
    for (int i = 0; i < m_colunas.size(); ++i) {
        m_rotulos[i]->setText(d->Rotulo(m_colunas[i]));
        m_edits[i]->setText(n > 0 ? d->TextoExibicao(m_linha, m_colunas[i]) : QString());
        // setText leaves the cursor at the end, which would show the tail of a long text.
        m_edits[i]->setCursorPosition(0);
    }
    m_lista->PosicionaLinha(m_linha);
}

void TfrmFullScreen::showEvent(QShowEvent* e) {
    // Monta must come first, because Preenche fills only the edits that exist. A negative current
    // row becomes 0.
    Monta();
    m_linha = std::max(0, m_lista->LinhaAtual());
    Preenche();
    QDialog::showEvent(e);
}

void TfrmFullScreen::btnPrimeiroClick() {
    m_linha = 0;
    Preenche();
}

void TfrmFullScreen::btnAnteriorClick() {
    if (m_linha > 0) --m_linha;
    Preenche();
}

void TfrmFullScreen::btnProximoClick() {
    auto* d = m_lista->Dados();
    // Fetches only when the next row is not loaded yet: at row 99 of 100 it asks for more, and
    // m_linha stays put if none arrive.
    if (m_linha + 1 >= d->rowCount() && d->canFetchMore(QModelIndex())) d->fetchMore(QModelIndex());
    if (m_linha + 1 < d->rowCount()) ++m_linha;
    Preenche();
}

void TfrmFullScreen::btnUltimoClick() {
    // All rows must be loaded before rowCount can give the last one; an empty list yields row 0.
    m_lista->Dados()->BuscaTodos();
    m_linha = std::max(0, m_lista->Dados()->rowCount() - 1);
    Preenche();
}

void TfrmFullScreen::closeEvent(QCloseEvent* e) {
    Desmonta();
    QDialog::closeEvent(e);
}

void TfrmFullScreen::done(int r) {
    Desmonta();
    QDialog::done(r);
}
