/*
 * Relates the lines of a supplier's electronic invoice to catalogue products in a modal dialog
 * that works directly on the caller's list, held by reference. Moving in the left grid loads that
 * line's candidates into the right one; a candidate taken there by Enter or double click is
 * written into the line, and the selection moves on. The candidate list and its grid rows run
 * parallel, since the chosen row is the index into the list. Confirming demands that every line is
 * related, while cancelling empties the caller's list.
 */
#include "purchasing/invoices/windows/untProdutosNFE.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untProdutosNFE.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

using namespace orv;

namespace {

// The table takes ownership of the cell once setItem receives it and frees the one it replaces, so
// a row can be set again without deleting anything.
QTableWidgetItem* Celula(const QString& texto) {
    auto* c = new QTableWidgetItem(texto);
    c->setFlags(c->flags() & ~Qt::ItemIsEditable);
    return c;
}

void PreparaGrade(QTableWidget* g, const QStringList& titulos) {
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
}

// Module number that TemAcesso checks before the button to the product registry is enabled.
constexpr int kModuloProdutos = 4;

// Indexed by the position in cbbAltPrecoCusto, which the lines carry as text in AltPrecoCusto: "1"
// shows Custo Direto. A new choice in the box needs its text here at the same position.
const QStringList kPosicoesCusto = {QStringLiteral("Não"), QStringLiteral("Custo Direto"), QStringLiteral("Custo Médio")};

// Ends a local event loop when the watched window is hidden (closed without being destroyed).
class TFimAoEsconder : public QObject {
public:
    // The loop is not owned and must outlive this filter. Returning false below only watches the
    // event, so the window still handles its own hiding.
    TFimAoEsconder(QWidget* janela, QEventLoop* laco) : m_laco(laco) { janela->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) m_laco->quit();
        return false;
    }

private:
    QEventLoop* m_laco;
};

}  // namespace

TfrmProdutosNFE::TfrmProdutosNFE(int codFor, const QString& numNF, QList<TLinhaXML>& linhas, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmProdutosNFE), m_codFor(codFor), m_numNF(numNF), m_linhas(linhas) {
    ui->setupUi(this);
    setModal(true);
    // F12 is this dialog's product search, not the main window's.
    DefineAtalhosProprios(this);
    PreparaGrade(ui->grdItens, {QStringLiteral("Código interno"), QStringLiteral("Cod.Produto NFE"),
                                QStringLiteral("Descrição do produto"), QStringLiteral("Preço custo")});
    PreparaGrade(ui->grdProdutos, {QStringLiteral("Código interno"), QStringLiteral("Código do fornecedor"),
                                   QStringLiteral("Descrição"), QStringLiteral("Informações complementares")});
    // Stretches of 9 and 11 share the width as 45% for the lines and 55% for the candidates.
    ui->layGrades->setStretch(0, 9);
    ui->layGrades->setStretch(1, 11);
    // Wide enough for each title; the descriptions take what is left.
    for (QTableWidget* g : {ui->grdItens, ui->grdProdutos})
        for (int c = 0; c + 1 < g->columnCount(); ++c)
            g->setColumnWidth(c, std::max(g->horizontalHeader()->sectionSizeHint(c) + 12, c == 2 ? (g == ui->grdItens ? 150 : 135) : 0));
    // Set before the signal is connected below, so the refresh of the lines does not run while the
    // grid has no rows yet.
    ui->cbbAltPrecoCusto->setCurrentIndex(1);
    ui->cbbAltEstoque->setCurrentIndex(0);
    ui->btnExcluirRelacao->hide();
    // As the main window's products button: for a user who may open the product registry.
    ui->btnCadastroProdutos->setEnabled(JanelaRegistrada(QStringLiteral("mamProdutos")) && TemAcesso(kModuloProdutos));
    ui->grdItens->installEventFilter(this);
    ui->grdProdutos->installEventFilter(this);
    connect(ui->btnBuscarProduto, &QPushButton::clicked, this, &TfrmProdutosNFE::btnBuscarProdutoClick);
    connect(ui->btnCadastroProdutos, &QPushButton::clicked, this, &TfrmProdutosNFE::btnCadastroProdutosClick);
    connect(ui->btnExcluirRelacao, &QPushButton::clicked, this, &TfrmProdutosNFE::btnExcluirRelacaoClick);
    connect(ui->btnSalvarRelacionados, &QPushButton::clicked, this, [this] { btnSalvarRelacionadosClick(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmProdutosNFE::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmProdutosNFE::btnCancelarClick);
    connect(ui->grdProdutos, &QTableWidget::cellDoubleClicked, this, [this] { RelacionaCandidato(); });
    // The lines not yet related show the cost choice they would take.
    connect(ui->cbbAltPrecoCusto, &QComboBox::currentIndexChanged, this, [this] {
        for (int k = 0; k < m_linhas.size(); ++k)
            if (!m_linhas[k].OK) MostraLinha(k);
    });

    // Relations saved earlier for this invoice by this supplier come back related.
    try {
        // Runs before the grid is filled, so the rows below already show what was restored. A
        // failure is reported and the dialog goes on.
        AplicaRelacoesSalvas(m_codFor, m_numNF, m_linhas, QString::number(ui->cbbAltPrecoCusto->currentIndex()),
                             QString::number(ui->cbbAltEstoque->currentIndex()));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    ui->grdItens->setRowCount(int(m_linhas.size()));
    for (int k = 0; k < m_linhas.size(); ++k) MostraLinha(k);
    connect(ui->grdItens, &QTableWidget::currentCellChanged, this, [this] { BuscaProdutosRelacionados(); });
    if (!m_linhas.isEmpty()) ui->grdItens->setCurrentCell(0, 1);
    // With an empty list no cell becomes current and no signal comes, so this call is what clears
    // the right grid.
    BuscaProdutosRelacionados();
    ui->grdItens->setFocus();
}

TfrmProdutosNFE::~TfrmProdutosNFE() { delete ui; }

int TfrmProdutosNFE::LinhaAtual() const { return ui->grdItens->currentRow(); }

void TfrmProdutosNFE::MostraLinha(int k) {
    const TLinhaXML& l = m_linhas[k];
    ui->grdItens->setItem(k, 0, Celula(l.CodPro > 0 ? QString::number(l.CodPro) : QString()));
    ui->grdItens->setItem(k, 1, Celula(l.CodProNFe));
    ui->grdItens->setItem(k, 2, Celula(l.Descricao));
    // Related lines keep the choice they were related with; the others show the one they would take.
    const int custo = l.OK || l.Bonificacao ? l.AltPrecoCusto.toInt() : ui->cbbAltPrecoCusto->currentIndex();
    // An empty AltPrecoCusto converts to 0 and shows Não; value() answers a position outside the
    // list with an empty text.
    ui->grdItens->setItem(k, 3, Celula(kPosicoesCusto.value(custo)));
}

// Replaces the right grid and the list behind it together: RelacionaCandidato uses the current row
// as an index into m_candidatos, so neither may change without the other.
void TfrmProdutosNFE::MostraCandidatos(const TCandidatosXML& c) {
    m_candidatos = c.Produtos;
    ui->btnExcluirRelacao->setVisible(c.Salvos);
    ui->grdProdutos->setRowCount(int(m_candidatos.size()));
    const int linha = LinhaAtual();
    const int relacionado = linha >= 0 ? m_linhas[linha].CodPro : 0;
    for (int k = 0; k < m_candidatos.size(); ++k) {
        const TCandidatoXML& p = m_candidatos[k];
        const QStringList t = {QString::number(p.CodPro), p.CodProFabr, p.DesPro, p.InfCompl};
        for (int col = 0; col < t.size(); ++col) {
            QTableWidgetItem* i = Celula(t[col]);
            // Red marks the product the line is already related to. Gray is set afterwards and
            // therefore wins when that product is also inactive.
            if (p.CodPro == relacionado) i->setForeground(Qt::red);
            if (p.Inativo) i->setForeground(Qt::gray);
            ui->grdProdutos->setItem(k, col, i);
        }
    }
    // Selecting the first row lets Enter relate it at once.
    if (!m_candidatos.isEmpty()) ui->grdProdutos->setCurrentCell(0, 0);
}

// Runs on each move in the left grid, and is called directly where the row stays but its data
// changed. A row of -1 clears the candidates.
void TfrmProdutosNFE::BuscaProdutosRelacionados() {
    const int linha = LinhaAtual();
    if (linha < 0 || linha >= m_linhas.size()) {
        MostraCandidatos({});
        return;
    }
    try {
        // The qualifier is needed: inside the class the plain name finds this method, not the free
        // function that does the search.
        MostraCandidatos(orv::BuscaProdutosRelacionados(m_codFor, m_linhas[linha].CodProNFe, m_linhas[linha].CodPro));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Writes the current candidate into the current line, with the cost and stock choices the two
// boxes show at that moment. When RelacionaLinha refuses, its message is shown and the selection
// stays on the line.
void TfrmProdutosNFE::RelacionaCandidato() {
    const int linha = LinhaAtual();
    const int c = ui->grdProdutos->currentRow();
    if (linha < 0 || c < 0 || c >= m_candidatos.size()) return;
    try {
        RelacionaLinha(m_linhas[linha], m_candidatos[c].CodPro, QString::number(ui->cbbAltPrecoCusto->currentIndex()),
                       QString::number(ui->cbbAltEstoque->currentIndex()));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraLinha(linha);
    // Moving to the next row starts its search through currentCellChanged. On the last row nothing
    // moves, so the search is called to show the new relation among the candidates. With 3 lines,
    // row 1 leads to row 2, and row 2 stays because 2 + 1 is not below 3.
    if (linha + 1 < m_linhas.size())
        ui->grdItens->setCurrentCell(linha + 1, 1);
    else
        BuscaProdutosRelacionados();
    ui->grdItens->setFocus();
}

// The product found is only offered as a candidate; the line changes when the user relates it.
// Text that is not a number above 0 counts as no choice and leaves the candidates as they were.
void TfrmProdutosNFE::btnBuscarProdutoClick() {
    const QString cod = PesquisaProduto(QStringLiteral("ENTRADA"));
    activateWindow();
    bool ok = false;
    const int codPro = cod.toInt(&ok);
    if (!ok || codPro <= 0) return;
    try {
        // The chosen product is the candidate, whatever its reference and the document's code.
        MostraCandidatos(CandidatosDoProduto(m_codFor, codPro));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    ui->grdProdutos->setFocus();
}

void TfrmProdutosNFE::btnCadastroProdutosClick() {
    const int linha = LinhaAtual();
    int maiorAntes = 0;
    try {
        // The highest code has to be read before the registry opens, as it is the mark that sets
        // the newly registered product apart afterwards. If it cannot be read, the registry is not
        // opened.
        maiorAntes = MaiorCodigoProduto();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (!AbreJanelaRegistrada(QStringLiteral("mamProdutos"))) return;
    // QPointer turns null if the window is destroyed while the loop runs, so the modality is reset
    // only on a window that still exists.
    QPointer<QWidget> cadastro;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("TfrmProdutos")) cadastro = w;
    if (cadastro) {
        // A window opened beside this modal dialog would sit behind it and take no input: the
        // registry runs modal over it until the user closes it.
        cadastro->hide();
        // Qt applies a new modality only when the window is shown again, hence the hide before and
        // the show after.
        cadastro->setWindowModality(Qt::ApplicationModal);
        cadastro->show();
        cadastro->raise();
        cadastro->activateWindow();
        // The loop ends on destruction as well as on mere hiding. The filter is installed after
        // the window was hidden and shown again, so that first hide is not taken for the user's
        // closing.
        QEventLoop laco;
        connect(cadastro, &QObject::destroyed, &laco, &QEventLoop::quit);
        TFimAoEsconder fim(cadastro, &laco);
        laco.exec();
        if (cadastro) cadastro->setWindowModality(Qt::NonModal);
    }
    activateWindow();
    if (linha < 0 || linha >= m_linhas.size()) return;
    try {
        // The product just registered comes first among the line's candidates.
        MostraCandidatos(CandidatosAposCadastro(m_codFor, m_linhas[linha].CodProNFe, m_linhas[linha].CodPro, maiorAntes));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    ui->grdProdutos->setFocus();
}

// Deletes the supplier's stored relation for the document's product code. The line itself is not
// changed: a product already related to it in this dialog stays.
void TfrmProdutosNFE::btnExcluirRelacaoClick() {
    const int linha = LinhaAtual();
    if (linha < 0) return;
    if (!Confirma(QStringLiteral("Deseja excluir a relação do produto com o fornecedor?"))) return;
    try {
        ExcluiRelacaoFornecedor(m_codFor, m_linhas[linha].CodProNFe);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    MostraCandidatos({});
}

bool TfrmProdutosNFE::btnSalvarRelacionadosClick() {
    try {
        SalvaRelacionados(m_codFor, m_numNF, m_linhas);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return false;
    }
    return true;
}

// One line without OK or without a product stops the confirmation. The relations are not stored
// for the supplier here; btnSalvarRelacionadosClick does that.
void TfrmProdutosNFE::btnConfirmarClick() {
    for (const TLinhaXML& l : m_linhas) {
        if (!l.OK || l.CodPro <= 0) {
            MostraAviso(QStringLiteral("É necessário relacionar todos os produtos da nota fiscal!"));
            return;
        }
    }
    m_confirmado = true;
    accept();
}

// The offer to save comes first because SalvaRelacionados reads the lines that are cleared next.
// With no product related the question is skipped.
void TfrmProdutosNFE::btnCancelarClick() {
    const bool algum = std::any_of(m_linhas.begin(), m_linhas.end(), [](const TLinhaXML& l) { return l.CodPro > 0; });
    if (algum && Confirma(QStringLiteral("Deseja salvar relacionados?"))) btnSalvarRelacionadosClick();
    m_linhas.clear();
    m_confirmado = false;
    reject();
}

// Enter alternates between the grids: from a line it goes to the candidates, from a candidate it
// relates and returns to the lines. Returning true keeps the key from the table and from the
// dialog's keyPressEvent.
bool TfrmProdutosNFE::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == ui->grdProdutos && enter) {
            RelacionaCandidato();
            return true;
        }
        if (o == ui->grdItens && enter) {
            ui->grdProdutos->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmProdutosNFE::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12) {
        btnBuscarProdutoClick();
        return;
    }
    // Escape takes the way of the cancel button, with its offer to save and the clearing of the
    // list, which the plain reject of QDialog would leave out.
    if (e->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // No default button; Enter presses the button that has the focus.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace orv {

// The list is changed in place, and after the cancel button it is empty. The answer comes from
// Confirmado, not from the result of exec.
bool RelacionaProdutos(int codFor, const QString& numNF, QList<TLinhaXML>& linhas, QWidget* pai) {
    TfrmProdutosNFE d(codFor, numNF, linhas, pai);
    d.exec();
    return d.Confirmado();
}

}  // namespace orv
