/*
 * Lets the user find a product, then change its cost, margin, sale price and stock, alone or
 * together with the similar products listed beside it. A search by one of three codes leads
 * through Procura to Escolhe, which locks the product and its similars, keeps in m_linhas those it
 * could lock, and fills the grid and the fields. Confirmar saves the loaded product and
 * ExecutarEmTodos the whole list, both through GravaAltPreco. The screen has two states, searching
 * and editing, switched by LimpaTela and remembered in m_edicao. The locks in m_travas are
 * released on saving, on cancelling and on destruction.
 */
#include "pricing/windows/untAltPrecoProduto.h"

#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "pricing/FormulasPreco.h"
#include "ui_untAltPrecoProduto.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

TfrmAltPrecoProduto* frmAltPrecoProduto = nullptr;

namespace {
// Initialised when the program loads, so the window is registered by its name without other code
// having to call anything here.
const bool registrado =
    RegistraJanela(QStringLiteral("Analisedepreoporproduto1"), [] { AbreFormulario(frmAltPrecoProduto); });

constexpr int kModulo = 75;
// Texts for the grid cells and the pop-up list; the edit fields are filled with TextoValor
// instead.
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("######0.00"), v); }
QString Qtd(double v) { return FormataFloat(QStringLiteral("###0.00"), v); }

// The look-ups' pop-up: several products matched the typed text; Enter or a double click chooses.
int EscolheDaLista(QWidget* pai, const QList<TProdutoAltPreco>& l) {
    // The rows are added in the order of l, so the current row is used directly as an index into
    // it. The result is the chosen CodPro, or 0 when the dialog is closed without a choice.
    QDialog d(pai);
    d.setObjectName(QStringLiteral("dlgEscolheProduto"));
    d.setWindowTitle(QStringLiteral("Produtos"));
    auto* g = new QTableWidget(int(l.size()), 9, &d);
    g->setObjectName(QStringLiteral("grdEscolha"));
    g->setHorizontalHeaderLabels({QStringLiteral("Cód.Fabr."), QStringLiteral("Descrição"), QStringLiteral("Fabricante"),
                                  QStringLiteral("Preço Custo"), QStringLiteral("Custo Ant."), QStringLiteral("Margem Lucro"),
                                  QStringLiteral("Preço Venda"), QStringLiteral("Estoque"), QStringLiteral("Cód.Interno")});
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < l.size(); ++i) {
        const TProdutoAltPreco& p = l[i];
        const QStringList c = {p.CodProFabr, p.DescDescPro, p.DesFabr, Dinheiro(p.PreCus), Dinheiro(p.PreCusAnt),
                               Dinheiro(p.MargLuc), Dinheiro(p.PreVenda), Qtd(p.Estoque), QString::number(p.CodPro)};
        for (int k = 0; k < 9; ++k) g->setItem(i, k, new QTableWidgetItem(c[k]));
    }
    // Selects the first match, so that Enter works at once without moving in the list.
    g->setCurrentCell(0, 0);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(g);
    d.resize(900, 300);
    int escolhido = 0;
    auto escolhe = [&] {
        if (g->currentRow() >= 0) escolhido = l[g->currentRow()].CodPro;
        d.accept();
    };
    QObject::connect(g, &QTableWidget::cellDoubleClicked, &d, escolhe);
    InterceptaTeclas(g, [&](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        escolhe();
        return true;
    });
    d.exec();
    return escolhido;
}
}  // namespace

TfrmAltPrecoProduto::TfrmAltPrecoProduto(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmAltPrecoProduto>()) {
    m_ui->setupUi(this);
    // Installed first: the window's own Enter handlers below run before the moving on.
    InstalaNavegacao(this);
    QTableWidget* g = m_ui->grdSimilares;
    g->setColumnCount(9);
    g->setHorizontalHeaderLabels({QStringLiteral("Cod.Fabr"), QStringLiteral("Fabricante"), QStringLiteral("Estoque"),
                                  QStringLiteral("Cust.Ant."), QStringLiteral("Custo"), QStringLiteral("Venda"),
                                  QStringLiteral("Marg.Luc."), QStringLiteral("Descrição do Produto"), QStringLiteral("Cód.Interno")});
    const int larguras[] = {110, 110, 70, 80, 80, 80, 70, 250, 80};
    for (int c = 0; c < 9; ++c) g->setColumnWidth(c, larguras[c]);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->installEventFilter(this);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int linha) { CarregaLinha(linha); });

    // The margin is configured apart from the other three values because its last option differs.
    for (QLineEdit* e : {m_ui->edtPrecoCusto, m_ui->edtPrecoVenda, m_ui->edtEstoque}) ConfiguraEditValor(e, {2, true, false});
    ConfiguraEditValor(m_ui->edtMargem, {2, true, true});
    // The field just left is passed on, because it decides which of the other values is
    // recomputed.
    for (QLineEdit* e : {m_ui->edtPrecoCusto, m_ui->edtMargem, m_ui->edtPrecoVenda})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { RecalculaPrecos(e); });
    for (QLineEdit* e : {m_ui->edtCodProFabr, m_ui->edtReferenciaInterna, m_ui->edtCodPro, m_ui->edtEstoque})
        e->installEventFilter(this);
    // textEdited fires for typing only, not for setText, so putting the capitals back does not
    // call this handler again.
    for (QLineEdit* e : {m_ui->edtCodProFabr, m_ui->edtReferenciaInterna})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(m_ui->btnExecutarTodos, &QPushButton::clicked, this, [this] { ExecutarEmTodos(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    AplicaPermissoes(kModulo, this, {m_ui->edtEstoque});
    // Read right after the permissions are applied and before LimpaTela, which disables the stock
    // field itself while searching. Read later, it would report the stock as forbidden to
    // everyone. LimpaTela and CarregaLinha consult it before enabling the field.
    m_semEstoque = !m_ui->edtEstoque->isEnabled();
    LimpaTela(false);
}

// An exception leaving a destructor would end the program, so a failed release is swallowed here.
TfrmAltPrecoProduto::~TfrmAltPrecoProduto() {
    try {
        LiberaListados(m_travas);
    } catch (...) {
        // the connection is gone with the program: nothing left to give back
    }
}

// Unlike the destructor, lets a failure of the release reach the caller.
void TfrmAltPrecoProduto::LiberaTravas() { LiberaListados(m_travas); }

// While a product is being edited, showing the window again leaves the focus where it was.
void TfrmAltPrecoProduto::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_edicao) FocoInicial();
}

// CODPRODPADRAO names the search field to start in; spaces around it and letter case do not
// matter. An empty or different value falls to edtCodPro.
void TfrmAltPrecoProduto::FocoInicial() {
    const QString padrao = cdsConfig().Texto(QStringLiteral("CODPRODPADRAO")).trimmed().toUpper();
    if (padrao == QLatin1String("REFERENCIA INTERNA")) m_ui->edtReferenciaInterna->setFocus();
    else if (padrao == QLatin1String("CODIGO FABRICANTE")) m_ui->edtCodProFabr->setFocus();
    else m_ui->edtCodPro->setFocus();
}

void TfrmAltPrecoProduto::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return;
    }
    // Only while searching: choosing another product during an edit would go round the cancelling
    // that releases the current locks. An empty code from the search means nothing was picked.
    if (e->key() == Qt::Key_F4 && !m_edicao) {
        const QString cod = PesquisaProduto(QString());
        if (!cod.isEmpty()) {
            m_ui->edtCodPro->setText(cod);
            Procura(TBuscaAltPreco::CodPro, m_ui->edtCodPro);
        }
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles keys of the grid, the stock field and the three search fields. Returning true consumes
// the key; what is not handled goes on to the usual treatment, such as moving to the next field.
bool TfrmAltPrecoProduto::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    QTableWidget* g = m_ui->grdSimilares;
    if (o == g) {
        if (TeclaEnter(k) && g->rowCount() > 0) {
            CarregaLinha(g->currentRow());
            return true;
        }
        // Leaves the grid upwards from the first row, or when no row is current (currentRow is
        // -1).
        if (k->key() == Qt::Key_Up && g->currentRow() <= 0) {
            m_ui->edtEstoque->setFocus();
            return true;
        }
        // Leaves the grid downwards from the last row. With an empty grid, currentRow is -1 and
        // rowCount() - 1 is also -1, so the key still moves to the button.
        if (k->key() == Qt::Key_Down && g->currentRow() >= g->rowCount() - 1) {
            m_ui->btnConfirmar->setFocus();
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (!TeclaEnter(k)) return QWidget::eventFilter(o, e);
    if (o == m_ui->edtEstoque) {
        // A value that is not accepted keeps the focus in the field; the key is consumed either
        // way.
        if (!ConfirmaEditValor(m_ui->edtEstoque)) return true;
        m_ui->btnConfirmar->setFocus();
        return true;
    }
    // The cast relies on the constructor installing this filter only on the grid, handled above,
    // and on line edits. A widget of another kind would need its own branch before this line.
    auto* edit = static_cast<QLineEdit*>(o);
    if (edit->text().trimmed().isEmpty() || m_edicao) return QWidget::eventFilter(o, e);
    Procura(o == m_ui->edtCodProFabr        ? TBuscaAltPreco::CodProFabr
            : o == m_ui->edtReferenciaInterna ? TBuscaAltPreco::ReferenciaInterna
                                              : TBuscaAltPreco::CodPro,
            edit);
    return true;
}

// Looks up the typed text in the given column. One match is taken directly, several go through the
// pop-up, and none puts the focus back with the text selected for retyping.
void TfrmAltPrecoProduto::Procura(TBuscaAltPreco campo, QLineEdit* edit) {
    QList<TProdutoAltPreco> l;
    try {
        l = ProcuraProdutosAltPreco(campo, edit->text());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (l.isEmpty()) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        edit->setFocus();
        edit->selectAll();
        return;
    }
    // A 0 from the pop-up means it was dismissed, and the screen stays as it was.
    const int cod = l.size() == 1 ? l[0].CodPro : EscolheDaLista(this, l);
    if (cod) Escolhe(cod);
}

// Empties the screen and sets its state: true opens the price fields, buttons and grid and closes
// the search fields, false does the reverse. It does not touch m_travas, so a caller that abandons
// an edit has to release the locks itself.
void TfrmAltPrecoProduto::LimpaTela(bool edicao) {
    m_edicao = edicao;
    for (QLineEdit* e : {m_ui->edtCodProFabr, m_ui->edtReferenciaInterna, m_ui->edtCodPro, m_ui->edtDescricao, m_ui->edtFabricante,
                         m_ui->edtCustoAnterior, m_ui->edtPrecoCusto, m_ui->edtMargem, m_ui->edtPrecoVenda, m_ui->edtEstoque,
                         m_ui->edtDataAlteracao})
        e->clear();
    m_ui->grdSimilares->setRowCount(0);
    m_linhas.clear();
    // With no loaded code, Confirmar refuses to save until CarregaLinha sets one again.
    m_codCarregado = 0;
    for (QLineEdit* e : {m_ui->edtCodProFabr, m_ui->edtReferenciaInterna, m_ui->edtCodPro}) e->setEnabled(!edicao);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->edtPrecoCusto, m_ui->edtMargem, m_ui->edtPrecoVenda, m_ui->lblPrecoCusto,
                                                      m_ui->lblMargem, m_ui->lblPrecoVenda, m_ui->lblEstoque, m_ui->btnConfirmar,
                                                      m_ui->btnExecutarTodos, m_ui->grdSimilares})
        w->setEnabled(edicao);
    m_ui->edtEstoque->setEnabled(edicao && !m_semEstoque);
}

// Reads the product, switches to editing, takes the locks, builds m_linhas and loads the chosen
// row. Returns true only when the product ends up locked and loaded; the failures after the switch
// to editing put the screen back to searching.
bool TfrmAltPrecoProduto::Escolhe(int CodPro) {
    std::optional<TProdutoAltPreco> p;
    try {
        p = LeProdutoAltPreco(CodPro);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!p) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    if (p->Travado()) {
        MostraAviso(MensagemProdutoTravado(*p));
        LiberaListados(m_travas);
        LimpaTela(false);
        m_ui->edtCodPro->setFocus();
        return false;
    }
    // Must come before the rows are built, since it empties m_linhas and m_codCarregado.
    LimpaTela(true);
    TSimilaresAltPreco s;
    QStringList avisos;
    try {
        s = CarregaSimilaresAltPreco(*p);
        // The chosen product first: without its lock nothing else is taken.
        avisos = TravaListados(m_travas, {CodPro});
        if (!m_travas.contains(CodPro)) {
            // The product was free when read above but could not be locked, so it is read again to
            // tell whether another holder took it meanwhile or it no longer exists.
            p = LeProdutoAltPreco(CodPro);
            MostraAviso(p ? MensagemProdutoTravado(*p) : QStringLiteral("Produto não encontrado!"));
            LimpaTela(false);
            m_ui->edtCodPro->setFocus();
            return false;
        }
        QList<int> outros;
        for (const TProdutoAltPreco& l : s.Linhas)
            if (l.CodPro != CodPro) outros << l.CodPro;
        avisos = TravaListados(m_travas, outros);
    } catch (const EOrvalis& e) {
        // Gives back whatever was locked before the failure, the chosen product included.
        LiberaListados(m_travas);
        LimpaTela(false);
        MostraErro(e.Mensagem());
        return false;
    }
    for (const QString& a : s.Avisos + avisos) MostraAviso(a);
    // Only rows whose lock was obtained are listed, which keeps ExecutarEmTodos from writing to
    // the others. With similars 10, 11 and 12 and the lock of 11 refused, the grid shows 10 and
    // 12.
    for (const TProdutoAltPreco& l : s.Linhas)
        if (m_travas.contains(l.CodPro)) m_linhas << l;
    // The product being changed is always listed, its description registered or not.
    bool listado = false;
    for (const TProdutoAltPreco& l : m_linhas) listado = listado || l.CodPro == CodPro;
    if (!listado) m_linhas.prepend(*p);
    MostraGrade();
    m_ui->edtCodProFabr->setText(p->CodProFabr);
    m_ui->edtReferenciaInterna->setText(p->ReferenciaInterna);
    m_ui->edtCodPro->setText(QString::number(p->CodPro));
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].CodPro == CodPro) {
            // Moving the current cell does not fill the fields by itself, hence the explicit
            // CarregaLinha.
            m_ui->grdSimilares->setCurrentCell(i, 0);
            CarregaLinha(i);
        }
    return true;
}

// Row i of the grid must stay m_linhas[i], because CarregaLinha takes the row number as an index.
// Sorting the grid on its own would load the wrong product.
void TfrmAltPrecoProduto::MostraGrade() {
    QTableWidget* g = m_ui->grdSimilares;
    g->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const TProdutoAltPreco& p = m_linhas[i];
        const QStringList c = {p.CodProFabr,       p.DesFabr,           Qtd(p.Estoque),  Dinheiro(p.PreCusAnt), Dinheiro(p.PreCus),
                               Dinheiro(p.PreVenda), Dinheiro(p.MargLuc), p.DescDescPro, QString::number(p.CodPro)};
        for (int k = 0; k < 9; ++k) {
            // The table takes ownership of the item and deletes the one it replaces, so redrawing
            // from Recarrega leaks nothing.
            auto* it = new QTableWidgetItem(c[k]);
            // Columns 2 to 6 hold the numbers, from stock to margin; the codes and texts stay
            // left-aligned.
            if (k >= 2 && k <= 6) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(i, k, it);
        }
    }
}

// Copies a listed product into the fields and makes it the target of Confirmar. A row outside the
// list, such as the -1 of a grid without a current row, is ignored.
void TfrmAltPrecoProduto::CarregaLinha(int linha) {
    if (linha < 0 || linha >= m_linhas.size()) return;
    const TProdutoAltPreco& p = m_linhas[linha];
    m_codCarregado = p.CodPro;
    // Kept apart from the editable field, so that saving can pass on the stock as it was shown
    // besides the one typed.
    m_estoqueVisto = p.Estoque;
    m_ui->edtCodProFabr->setText(p.CodProFabr);
    m_ui->edtReferenciaInterna->setText(p.ReferenciaInterna);
    m_ui->edtCodPro->setText(QString::number(p.CodPro));
    m_ui->edtDescricao->setText(p.DescDescPro);
    m_ui->edtFabricante->setText(p.DesFabr);
    // setText does not emit editingFinished, so the stored margin and price appear as they are,
    // not recomputed.
    m_ui->edtCustoAnterior->setText(TextoValor(p.PreCusAnt));
    m_ui->edtPrecoCusto->setText(TextoValor(p.PreCus));
    m_ui->edtMargem->setText(TextoValor(p.MargLuc));
    m_ui->edtPrecoVenda->setText(TextoValor(p.PreVenda));
    m_ui->edtEstoque->setText(TextoValor(p.Estoque));
    // Shows today, the date Valores sends with the change, not a date read from the product.
    m_ui->edtDataAlteracao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_ui->edtEstoque->setEnabled(!m_semEstoque);
    m_ui->edtPrecoCusto->setFocus();
    m_ui->edtPrecoCusto->selectAll();
}

// Keeps cost, margin and price consistent. Leaving the price recomputes the margin; leaving the
// cost or the margin recomputes the price. An empty field changes nothing.
void TfrmAltPrecoProduto::RecalculaPrecos(QLineEdit* deixado) {
    if (deixado->text().trimmed().isEmpty()) return;
    const double custo = ValorEdit(m_ui->edtPrecoCusto);
    if (deixado == m_ui->edtPrecoVenda) {
        // A margin over a zero or absent cost has no meaning, so the user is asked for the cost
        // and the margin stays as it was.
        if (m_ui->edtPrecoCusto->text().trimmed().isEmpty() || custo == 0) {
            MostraAviso(QStringLiteral("Informe o preço de custo!"));
            return;
        }
        m_ui->edtMargem->setText(TextoValor(MargemPorPreco(custo, ValorEdit(m_ui->edtPrecoVenda)).value_or(0)));
        return;
    }
    m_ui->edtPrecoVenda->setText(TextoValor(PrecoPorMargem(custo, ValorEdit(m_ui->edtMargem))));
}

// Both ways of saving take the new values from here. The initialiser is positional: cost, margin,
// price, stock, date.
TValoresAltPreco TfrmAltPrecoProduto::Valores() const {
    return {ValorEdit(m_ui->edtPrecoCusto), ValorEdit(m_ui->edtMargem), ValorEdit(m_ui->edtPrecoVenda),
            ValorEdit(m_ui->edtEstoque), QDate::currentDate()};
}

// Saves the fields to the loaded product only. The field still being edited is settled first,
// since Valores reads the texts directly.
void TfrmAltPrecoProduto::Confirmar() {
    if (!ConfirmaCampoEmEdicao()) return;
    if (m_ui->edtCodProFabr->text().trimmed().isEmpty() || !m_codCarregado) {
        MostraAviso(QStringLiteral("Informe o produto!"));
        m_ui->edtCodProFabr->setFocus();
        return;
    }
    TAlvoAltPreco alvo{m_codCarregado, m_estoqueVisto};
    // Replaces the bare target with one that also carries the cost, margin and price last read for
    // the product.
    for (const TProdutoAltPreco& p : m_linhas)
        if (p.CodPro == m_codCarregado) alvo = Alvo(p);
    alvo.EstoqueVisto = m_estoqueVisto;
    try {
        GravaAltPreco(Valores(), {alvo}, true);
    } catch (const EPrecosAlterados& e) {
        MostraAviso(e.Mensagem());
        Recarrega();
        return;
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar dados do produto!\r\n") + e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Alteração gravada com sucesso!"));
    LiberaListados(m_travas);
}

// Sends a single set of values, the one in the fields, with one target for each listed product.
// The targets differ because each carries its own product's values as last read.
void TfrmAltPrecoProduto::ExecutarEmTodos() {
    if (!ConfirmaCampoEmEdicao()) return;
    if (m_linhas.isEmpty()) {
        MostraAviso(QStringLiteral("Informe o produto!"));
        return;
    }
    QList<TAlvoAltPreco> alvos;
    for (const TProdutoAltPreco& p : m_linhas) alvos << Alvo(p);
    try {
        GravaAltPreco(Valores(), alvos, false);
    } catch (const EPrecosAlterados& e) {
        MostraAviso(e.Mensagem());
        Recarrega();
        return;
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar dados do produto!\r\n") + e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Alteração gravada com sucesso!"));
    LiberaListados(m_travas);
}

// Positional as well: code, stock, cost, margin, price. These are the values listed, not those
// typed.
TAlvoAltPreco TfrmAltPrecoProduto::Alvo(const TProdutoAltPreco& p) { return {p.CodPro, p.Estoque, p.PreCus, p.MargLuc, p.PreVenda}; }

// Does not go through LimpaTela, so m_codCarregado survives and the same product can be found
// again. What was typed in the fields is replaced by the stored values.
void TfrmAltPrecoProduto::Recarrega() {
    // The listed products as stored now (their locks are still this window's), the one in the fields again.
    for (TProdutoAltPreco& l : m_linhas) {
        try {
            // A product that can no longer be found keeps its previous row.
            if (const auto p = LeProdutoAltPreco(l.CodPro)) l = *p;
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return;
        }
    }
    MostraGrade();
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].CodPro == m_codCarregado) {
            m_ui->grdSimilares->setCurrentCell(i, 0);
            CarregaLinha(i);
        }
}

// Works in two steps: the first call drops the edit and returns to searching, and a further one,
// with nothing left to clear, closes the window. The locks are released in both cases.
void TfrmAltPrecoProduto::Cancelar() {
    LiberaListados(m_travas);
    if (!m_ui->edtCodProFabr->text().trimmed().isEmpty() || m_edicao) {
        LimpaTela(false);
        FocoInicial();
        return;
    }
    close();
}

}  // namespace orv
