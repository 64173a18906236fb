/*
 * Lets the user buy product by product: one grid holds the open purchase orders, the other the
 * products, and Enter on a product puts a quantity and a value on the selected order. Atualiza
 * loads m_ordens and m_produtos and fills both grids from them; a grid row is the index into its
 * vector, so the two must stay in step. Sales and purchase figures come later, as the current row
 * moves or in one pass with F2. Edits are written first, and only then are the product in
 * m_produtos and its grid row brought up to date.
 */
#include "purchasing/orders/windows/untCompraManual.h"
#include "purchasing/orders/windows/CelulaGrade.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "pricing/FormulasPreco.h"
#include "purchasing/orders/OrdensCompra.h"
#include "purchasing/orders/windows/untOrdemCompra.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untCompraManual.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace orv {

using namespace compras;

TfrmCompraManual* frmCompraManual = nullptr;

namespace {
// The initializer does the work: it ties the menu name to the opening of this window during static
// initialization, so nothing has to call it. The variable itself is not read here.
const bool registrado = RegistraJanela(QStringLiteral("menCompraManual"), [] { AbreFormulario(frmCompraManual); });
const QString kM = QStringLiteral("#0.00");
constexpr int kDireitoOrdemCompra = 109;   // the rights of "Ordem de Compra"

// Adds one labelled field to a dialog, with topo placing both label and edit. The edit's parent is
// the dialog's panel, so it is destroyed with the dialog and the returned pointer must not be kept
// longer. A read-only field also refuses focus, so the keyboard goes past it to the fields that
// can be typed in.
QLineEdit* Campo(TfrmDinamico* f, const char* nome, const QString& rotulo, int topo, const QString& valor, bool somenteLeitura = false) {
    AdicionaRotuloDinamico(f, topo, rotulo, 16);
    auto* e = new QLineEdit(valor, f->pnlDinamico);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura) e->setFocusPolicy(Qt::NoFocus);
    e->setGeometry(150, topo - 3, 180, 24);
    return e;
}

// v is meant to be used only when this returns true. Callers chain the calls with || or &&, so the
// first unreadable field stops the chain and the user sees one warning at a time.
bool Le(QLineEdit* e, double& v) {
    if (!TentaLerValor(e->text().trimmed(), v)) {
        MostraAviso(QStringLiteral("Valor inválido!"));
        e->setFocus();
        return false;
    }
    return true;
}

// The caller owns the result and holds it in a unique_ptr, which also takes the fields made by
// Campo with it.
TfrmDinamico* Dialogo(const QString& titulo, int altura, QWidget* pai) {
    return CriaFormDinamico(titulo, altura, 380, 2, {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, pai);
}
}  // namespace

// Only builds the grids and connects the signals; no orders or products are read until the window
// is first shown.
TfrmCompraManual::TfrmCompraManual(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmCompraManual>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmCompraManual"));
    setWindowTitle(QStringLiteral("Compra manual"));
    auto* o = m_ui->grdOrdens;
    o->setColumnCount(3);
    o->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("Fornecedor"), QStringLiteral("Telefone")});
    o->verticalHeader()->hide();
    o->setColumnWidth(0, 70);
    o->setColumnWidth(1, 330);
    o->horizontalHeader()->setStretchLastSection(true);
    auto* g = m_ui->grdProdutos;
    // The order of these titles is the order of the texts in MostraLinha, which also picks
    // alignment and colour by column number. A column added or moved here has to change there too.
    const QStringList titulos{QStringLiteral("Ref.Fornecedor"), QStringLiteral("Descrição produto"), QStringLiteral("Marca"),
                              QStringLiteral("Grupo"), QStringLiteral("Preço custo"), QStringLiteral("Preço venda"),
                              QStringLiteral("Estoque"), QStringLiteral("Minimo"), QStringLiteral("Máximo"),
                              QStringLiteral("Últ.fornecedor"), QStringLiteral("Qt Venda"), QStringLiteral("Comprado"),
                              QStringLiteral("Ordens")};
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    const int larguras[] = {100, 200, 90, 90, 80, 80, 65, 60, 60, 160, 65, 70};
    // Twelve widths for thirteen columns: the last one, "Ordens", has none because it stretches
    // over the space left.
    for (int c = 0; c < 12; ++c) LarguraColuna(g, c, larguras[c]);
    g->horizontalHeader()->setStretchLastSection(true);
    // Moving sideways within a row also raises this signal; comparing the rows keeps the figures
    // from being asked for again on each column change.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int r, int, int anterior) {
        if (r != anterior) LinhaMudou();
    });
    // True marks Enter as handled here; other keys return false and keep their normal effect in
    // the grid.
    InterceptaTeclas(g, [this](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        IncluiProduto();
        return true;
    });
    connect(m_ui->btnIncluir, &QPushButton::clicked, this, [this] { NovaOrdem(); });
    connect(m_ui->btnVisualizar, &QPushButton::clicked, this, [this] { VisualizaOrdem(); });
    connect(m_ui->btnAtualizar, &QPushButton::clicked, this, [this] { Atualiza(); });
    resize(1320, 620);
    CabeNaTela(this);
}

// Defined here, where the generated ui header makes the Ui class complete, since destroying the
// unique_ptr needs the full type.
TfrmCompraManual::~TfrmCompraManual() = default;

// Rights and data are loaded on the first show only. A window hidden and shown again keeps its
// lists until "Atualizar" is pressed or another action reloads them.
void TfrmCompraManual::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_carregado) {
        m_carregado = true;
        AplicaPermissoes(191, this);
        Atualiza();
    }
}

void TfrmCompraManual::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_F2: AtualizaTodos(); return;
    case Qt::Key_F3: AlteraEstoqueMinMax(); return;
    case Qt::Key_F4: AlteraPrecoVenda(); return;
    case Qt::Key_F5: MostraSimilares(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

// Returns 0 when no order is selected. The upper bound matters because m_ordens can be replaced
// before the grid gets its new rows.
int TfrmCompraManual::OrdemSelecionada() const {
    const int r = m_ui->grdOrdens->currentRow();
    return r >= 0 && r < int(m_ordens.size()) ? m_ordens[size_t(r)].Codigo : 0;
}

// Selects the order with the given code. When no row matches, the grid's current row stays at its
// position, and the first row is taken only if there is no current one, so a filled list ends with
// a selection.
void TfrmCompraManual::MostraOrdens(int selecionar) {
    auto* o = m_ui->grdOrdens;
    o->setRowCount(int(m_ordens.size()));
    for (int r = 0; r < int(m_ordens.size()); ++r) {
        const TOrdemAberta& x = m_ordens[size_t(r)];
        o->setItem(r, 0, new QTableWidgetItem(QString::number(x.Codigo)));
        o->setItem(r, 1, new QTableWidgetItem(x.Fornecedor));
        o->setItem(r, 2, new QTableWidgetItem(x.Telefone));
        if (x.Codigo == selecionar) o->setCurrentCell(r, 0);
    }
    if (o->currentRow() < 0 && !m_ordens.empty()) o->setCurrentCell(0, 0);
}

void TfrmCompraManual::Atualiza() {
    // Read before m_ordens is replaced, because the row is turned into a code through the old
    // list.
    const int antes = OrdemSelecionada();
    MostraAguarde(this, QStringLiteral("Consultando produtos! Aguarde..."));
    try {
        m_ordens = OrdensAbertas();
        m_produtos = ListaCompraManual();
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    MostraOrdens(antes);
    auto* g = m_ui->grdProdutos;
    // Changing the number of rows can move the current cell, and that would run LinhaMudou in the
    // middle of the filling.
    g->blockSignals(true);
    g->setRowCount(int(m_produtos.size()));
    for (int r = 0; r < int(m_produtos.size()); ++r) MostraLinha(r);
    g->blockSignals(false);
    m_ui->lblQuantidade->setText(QStringLiteral("Quantidade de registros : ") + FormataFloat(QStringLiteral("###0"), double(m_produtos.size())));
    if (!m_produtos.empty()) {
        g->setCurrentCell(0, 0);
        // Called directly because setCurrentCell raises no row change when row 0 was already
        // current. If the signal did run, QtVenda is already filled and this second call returns
        // at once.
        LinhaMudou();
    }
    EscondeAguarde();
    activateWindow();
    g->setFocus();
}

// Cells are created the first time a row is drawn and afterwards only get new text, so alignment
// and background are set once. An empty QtVenda means the sales figure has not been worked out yet
// and shows as a blank cell, not as zero.
void TfrmCompraManual::MostraLinha(int r) {
    static const QColor verde(0xC0, 0xDC, 0xC0);
    const TProdutoCompraManual& p = m_produtos[size_t(r)];
    const QStringList c{p.CodProFabr, p.Descricao, p.Marca, p.Grupo, FormataFloat(kM, p.Precus), FormataFloat(kM, p.Prevenda),
                        FormataFloat(kM, p.Estoque), FormataFloat(kM, p.EstMinimo), FormataFloat(kM, p.EstMaximo), p.UltFornecedor,
                        p.QtVenda ? FormataFloat(kM, *p.QtVenda) : QString(), FormataFloat(QStringLiteral("#0"), p.Comprado),
                        p.Ordens.left(200)};
    auto* g = m_ui->grdProdutos;
    for (int k = 0; k < c.size(); ++k) {
        auto* it = g->item(r, k);
        if (!it) {
            it = new QTableWidgetItem;
            // Right-aligns the number columns, 4 to 8, 10 and 11; 9 is the last supplier and 12
            // the orders, both text.
            if (k >= 4 && k != 9 && k != 12) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (k == 11) it->setBackground(verde);
            g->setItem(r, k, it);
        }
        it->setText(c[k]);
    }
}

// Works out a product's purchases and sales when its row is first visited. A filled QtVenda marks
// it as done, so coming back to the row costs no new query. On an error it stays empty and the
// next visit tries again.
void TfrmCompraManual::LinhaMudou() {
    const int r = m_ui->grdProdutos->currentRow();
    if (r < 0 || r >= int(m_produtos.size()) || m_produtos[size_t(r)].QtVenda) return;
    try {
        AtualizaCompraVenda(m_produtos[size_t(r)], QDateTime::currentDateTime());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    MostraLinha(r);
}

void TfrmCompraManual::AtualizaTodos() {
    if (!Confirma(QStringLiteral("Deseja atualizar todas as informações de compras e vendas? \rATENÇÃO : Esse processo pode "
                                 "demorar alguns minutos!")))
        return;
    MostraAguarde(this, QStringLiteral("Consultando compras e vendas! Aguarde..."));
    try {
        // One moment is used for the whole run, so all products are measured against the same time
        // however long it takes.
        const QDateTime agora = QDateTime::currentDateTime();
        for (int r = 0; r < int(m_produtos.size()); ++r) {
            // Unlike LinhaMudou, this also recalculates products that already have their figures.
            // An error stops the run, and the rows done before it keep their new values.
            AtualizaCompraVenda(m_produtos[size_t(r)], agora);
            MostraLinha(r);
        }
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    EscondeAguarde();
}

void TfrmCompraManual::IncluiProduto() {
    const int r = m_ui->grdProdutos->currentRow();
    if (r < 0 || r >= int(m_produtos.size())) return;
    if (m_ordens.empty()) {
        MostraAviso(QStringLiteral("Não existem ordens de compra em aberto!"));
        return;
    }
    const int ordem = OrdemSelecionada();
    TProdutoCompraManual& p = m_produtos[size_t(r)];
    std::unique_ptr<TfrmDinamico> f(Dialogo(QStringLiteral("Informar quantidade"), 170, this));
    Campo(f.get(), "edtFornecedor", QStringLiteral("Fornecedor"), 16, m_ordens[size_t(m_ui->grdOrdens->currentRow())].Fornecedor, true);
    // Suggests what is missing to reach the minimum, never below zero: minimum 10 and stock 3 give
    // 7, minimum 5 and stock 8 give 0. Each side is rounded before subtracting, and nearbyint by
    // default takes halves to the even number, so minimum 10 and stock 2.5 give 10 - 2 = 8.
    const double sugerida = std::max(0.0, std::nearbyint(p.EstMinimo) - std::nearbyint(p.Estoque));
    QLineEdit* qtd = Campo(f.get(), "edtQuantidade", QStringLiteral("Quantidade"), 50, FormataFloat(QStringLiteral("#0"), sugerida));
    QLineEdit* valor = Campo(f.get(), "edtValor", QStringLiteral("Valor"), 84, QStringLiteral("0,00"));
    ConectaFiltroNumero(qtd, QStringLiteral("#0"), true);
    ConectaFiltroNumero(valor, kM, true);
    InstalaNavegacao(f.get());
    double q = 0, v = 0;
    // The same dialog runs again after a refused entry, so what was typed is still there. Leaving
    // the loop by break means both numbers were read and neither is zero.
    for (;;) {
        qtd->setFocus();
        qtd->selectAll();
        if (f->exec() != QDialog::Accepted) return;
        if (!Le(qtd, q) || !Le(valor, v)) continue;
        if (q == 0) {
            MostraAviso(QStringLiteral("Informe a quantidade!"));
            continue;
        }
        if (v == 0) {
            MostraAviso(QStringLiteral("Informe o valor!"));
            continue;
        }
        break;
    }
    if (!Confirma(QStringLiteral("Confirma inclusão do item na ordem de compra??"))) return;
    bool soma = false;
    try {
        // Asked before anything is written: the product already on the order is replaced unless the
        // user wants the quantities added.
        if (OrdemTemProduto(ordem, p.CodPro))
            soma = Confirma(QStringLiteral("O produto já está na ordem de compra nº %1. Deseja somar a quantidade à existente?\n"
                                           "(Não substitui a quantidade e o valor)")
                                .arg(ordem));
        IncluiNaOrdem(ordem, p.CodPro, q, v, soma);
        // The order has changed, so the purchased figures of this product are worked out again
        // before its row is redrawn.
        CalculaComprado(p);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // The item may already be written when the error comes from CalculaComprado, so the lists
        // are read again. This replaces m_produtos, and p, a reference into it, must not be used
        // afterwards.
        Atualiza();
        return;
    }
    MostraLinha(r);
}

void TfrmCompraManual::NovaOrdem() {
    std::unique_ptr<TfrmDinamico> f(Dialogo(QStringLiteral("Nova ordem de compra"), 150, this));
    QLineEdit* comprador = Campo(f.get(), "edtComprador", QStringLiteral("Comprador (código)"), 16, QString());
    QLineEdit* fornecedor = Campo(f.get(), "edtFornecedor", QStringLiteral("Fornecedor (código)"), 50, QString());
    InstalaNavegacao(f.get());
    int codFor = 0, codVen = 0;
    for (;;) {
        comprador->setFocus();
        if (f->exec() != QDialog::Accepted) return;
        // toInt gives 0 for empty or non-numeric text, so such entries reach ValidaNovaOrdem as
        // code 0.
        codFor = fornecedor->text().trimmed().toInt();
        codVen = comprador->text().trimmed().toInt();
        // An empty message means the codes were accepted; otherwise the text is shown and the
        // dialog opens again.
        if (const QString m = ValidaNovaOrdem(codFor, codVen); !m.isEmpty()) {
            MostraAviso(m);
            // The case is recognised by the exact message text, so rewording it in ValidaNovaOrdem
            // without changing it here would stop the field from being cleared.
            if (m == QLatin1String("Fornecedor inativo!")) fornecedor->clear();
            continue;
        }
        break;
    }
    if (!Confirma(QStringLiteral("Confirma inclusão de nova ordem de compra?"))) return;
    TOrdemCompra o;
    o.CodFor = codFor;
    o.CodVen = codVen;
    try {
        IncluiOrdemCompra(o, RotuloItens(0), UsuarioAtual);
        m_ordens = OrdensAbertas();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // o.Codigo is not set in this method: selecting the new order relies on IncluiOrdemCompra
    // having filled it in.
    MostraOrdens(o.Codigo);
}

void TfrmCompraManual::VisualizaOrdem() {
    const int ordem = OrdemSelecionada();
    if (ordem == 0) return;
    // The supplier-order window opened from here is that window as its menu entry opens it: the
    // user's rights on it decide what he may do there.
    try {
        if (!TemAcesso(kDireitoOrdemCompra)) {
            MostraAviso(QStringLiteral("Usuário sem acesso a \"Ordem de Compra\" (módulo %1)!").arg(kDireitoOrdemCompra));
            return;
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Has to come first, since the next line calls the window through the pointer handed over
    // here.
    AbreFormulario(frmOrdemCompra);
    frmOrdemCompra->MostraOrdemParaAlterar(ordem);
}

void TfrmCompraManual::AlteraEstoqueMinMax() {
    const int r = m_ui->grdProdutos->currentRow();
    if (r < 0 || r >= int(m_produtos.size())) return;
    TProdutoCompraManual& p = m_produtos[size_t(r)];
    std::unique_ptr<TfrmDinamico> f(Dialogo(QStringLiteral("Alterar estoque mínimo/máximo"), 140, this));
    QLineEdit* mn = Campo(f.get(), "edtEstMinimo", QStringLiteral("Estoque mínimo"), 16, FormataFloat(kM, p.EstMinimo));
    QLineEdit* mx = Campo(f.get(), "edtEstMaximo", QStringLiteral("Estoque máximo"), 50, FormataFloat(kM, p.EstMaximo));
    InstalaNavegacao(f.get());
    double a = 0, b = 0;
    for (;;) {
        mn->setFocus();
        mn->selectAll();
        if (f->exec() != QDialog::Accepted) return;
        if (Le(mn, a) && Le(mx, b)) break;
    }
    try {
        // The namespace is needed: inside this method the plain name finds the member function,
        // which hides the one in compras.
        compras::AlteraEstoqueMinMax(p, a, b);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // The copy in the list changes only after the write succeeded, so the grid does not show
    // limits that were refused.
    p.EstMinimo = a;
    p.EstMaximo = b;
    MostraLinha(r);
}

// Price and margin follow each other while the dialog is open: leaving one field recalculates the
// other from the cost. The handlers hold references to local variables of this method, so the
// dialog must not outlive the call.
void TfrmCompraManual::AlteraPrecoVenda() {
    const int r = m_ui->grdProdutos->currentRow();
    if (r < 0 || r >= int(m_produtos.size())) return;
    TProdutoCompraManual& p = m_produtos[size_t(r)];
    std::unique_ptr<TfrmDinamico> f(Dialogo(QStringLiteral("Alterar preço de venda"), 170, this));
    Campo(f.get(), "edtPrecoCusto", QStringLiteral("Preço de custo"), 16, FormataFloat(kM, p.Precus), true);
    QLineEdit* venda = Campo(f.get(), "edtPrecoVenda", QStringLiteral("Preço de venda"), 50, FormataFloat(kM, p.Prevenda));
    QLineEdit* margem = Campo(f.get(), "edtMargem", QStringLiteral("Margem de lucro"), 84, FormataFloat(kM, p.MargLuc));
    // Over a cost of 0 no margin can be worked out: the margin field keeps what it shows.
    connect(venda, &QLineEdit::editingFinished, f.get(), [&] {
        double v = 0;
        if (TentaLerValor(venda->text().trimmed(), v))
            if (const auto m = MargemPorPreco(p.Precus, v)) margem->setText(FormataFloat(kM, *m));
    });
    // With a cost of 0 or less the price stays as typed. setText does not raise editingFinished,
    // so the two handlers do not set each other off.
    connect(margem, &QLineEdit::editingFinished, f.get(), [&] {
        double m = 0;
        if (TentaLerValor(margem->text().trimmed(), m) && p.Precus > 0) venda->setText(FormataFloat(kM, PrecoPorMargem(p.Precus, m)));
    });
    InstalaNavegacao(f.get());
    double v = 0, m = 0;
    for (;;) {
        venda->setFocus();
        venda->selectAll();
        if (f->exec() != QDialog::Accepted) return;
        if (Le(venda, v) && Le(margem, m)) break;
    }
    try {
        // Margin goes before price. Both are doubles, so swapping them would compile and store
        // each in the other's place. The values are read back from the fields, so a calculated one
        // is saved as rounded on screen to two decimals.
        compras::AlteraPrecoVenda(p, m, v);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    p.Prevenda = v;
    p.MargLuc = m;
    MostraLinha(r);
}

// Looks up the similars by the manufacturer's code of the current product and only displays them.
// When there are none, the dialog still opens with an empty grid.
void TfrmCompraManual::MostraSimilares() {
    const int r = m_ui->grdProdutos->currentRow();
    if (r < 0 || r >= int(m_produtos.size())) return;
    const TProdutoCompraManual& p = m_produtos[size_t(r)];
    std::vector<TSimilarCompra> sim;
    try {
        sim = SimilaresCompra(p.CodProFabr);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Similares ") + p.CodProFabr, 300, 700, 1,
                                                     {QStringLiteral("&OK")}, {true}, this));
    // Belongs to the dialog's panel, so it goes away with f and needs no delete.
    auto* g = new QTableWidget(int(sim.size()), 7, f->pnlDinamico);
    g->setObjectName(QStringLiteral("grdSimilares"));
    g->setGeometry(4, 4, 690, 230);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setHorizontalHeaderLabels({QStringLiteral("Similar"), QStringLiteral("Fabricante"), QStringLiteral("Estoque"),
                                  QStringLiteral("Custo"), QStringLiteral("Margem"), QStringLiteral("Venda"),
                                  QStringLiteral("Ult. Entrada")});
    for (int i = 0; i < int(sim.size()); ++i) {
        const TSimilarCompra& s = sim[size_t(i)];
        // Same order as the seven headers above. An invalid last-entry date turns into an empty
        // text.
        const QStringList c{s.Similar, s.Fabricante, FormataFloat(kM, s.Estoque), FormataFloat(kM, s.Custo), FormataFloat(kM, s.Margem),
                            FormataFloat(kM, s.Venda), s.UltEntrada.toString(QStringLiteral("dd/MM/yyyy"))};
        for (int k = 0; k < c.size(); ++k) g->setItem(i, k, new QTableWidgetItem(c[k]));
    }
    f->exec();
}

}  // namespace orv
