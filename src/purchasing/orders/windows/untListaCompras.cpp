/*
 * Runs the purchase list window: the filter fields become a TFiltroLista, the rows found are kept
 * in m_linhas, and Mostra draws the grid from them. Each cell carries in Qt::UserRole the index of
 * its row in m_linhas, so marks, changes and exports still reach the right data after a title
 * click has reordered the grid. Deleting and publishing work on the marked rows, changing works on
 * the current line, and the spreadsheet takes the whole of m_linhas. Deleting ends by filtering
 * again, while a successful publication empties the window.
 */
#include "purchasing/orders/windows/untListaCompras.h"
#include "purchasing/orders/windows/CelulaGrade.h"

#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "purchasing/orders/windows/ExportaGrade.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untListaCompras.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace orv {

using namespace compras;
using bancos::DataDe;
using bancos::Digitado;

TfrmListaCompras* frmListaCompras = nullptr;

namespace {
// The window is tied to its menu name by the initialisation of this constant, which happens
// without a call from elsewhere. Removing it would drop the entry with no compile error.
const bool registrado = RegistraJanela(QStringLiteral("menListaCompras"), [] { AbreFormulario(frmListaCompras); });
// Only what the grid shows for a marked row. The mark itself is TLinhaLista::Marcado, and the cell
// text is not read back.
const QString kMarca = QStringLiteral("✓");
const QString kData = QStringLiteral("dd/MM/yyyy");
}  // namespace

TfrmListaCompras::TfrmListaCompras(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmListaCompras>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmListaCompras"));
    setWindowTitle(QStringLiteral("Lista de compras"));
    // The order matters: Filtrar casts the index straight to TTipoLista, and AtualizaBotoes takes
    // index 0 as the not exported rows. A new entry has to keep both in step.
    m_ui->cmbTipo->addItems({QStringLiteral("NÃO EXPORTADOS"), QStringLiteral("EXPORTADOS"), QStringLiteral("TODOS")});
    auto* g = m_ui->grdLista;
    const QStringList titulos{QString(), QStringLiteral("Nº lista"), QStringLiteral("Qtde."), QStringLiteral("Cód.Interno"),
                              QStringLiteral("Ref.Fabricante"), QStringLiteral("Ref.interna"), QStringLiteral("Descrição produto"),
                              QStringLiteral("Fabricante"), QStringLiteral("Usuário lista"), QStringLiteral("Data lista"),
                              QStringLiteral("Usuário publicação"), QStringLiteral("Data publicação")};
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    // One width for each title, twelve of each. The loop counts the titles, so a title added
    // without a width would read past the end of this array.
    const int larguras[] = {26, 60, 70, 75, 110, 90, 230, 110, 90, 85, 125, 110};
    for (int c = 0; c < titulos.size(); ++c) LarguraColuna(g, c, larguras[c]);
    // Automatic sorting stays off because it would move a row while Mostra is still filling its
    // cells. A title click sorts once, in ascending order.
    g->setSortingEnabled(false);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [g](int c) { g->sortItems(c); });
    for (QLineEdit* e : {m_ui->edtDataListaIni, m_ui->edtDataListaFin, m_ui->edtDataPubIni, m_ui->edtDataPubFin}) CompletaDataAoSair(e);
    // Enter and Space turn the mark of the current line on or off. The other keys get false here
    // and are left to the grid, so the arrows still move through the lines.
    InterceptaTeclas(g, [this](QKeyEvent* k) {
        if (!TeclaEnter(k) && k->key() != Qt::Key_Space) return false;
        AlternaMarca();
        return true;
    });
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { AlternaMarca(); });
    connect(m_ui->edtProduto, &QLineEdit::editingFinished, this, [this] { ProdutoDigitado(); });
    // It has to be clicked and not toggled: Mostra and Limpar reset the box by code, and toggled
    // would then run MarcaTodos(false) over the rows just drawn.
    connect(m_ui->chkTodos, &QCheckBox::clicked, this, [this](bool c) { MarcaTodos(c); });
    connect(m_ui->btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(m_ui->btnLimpar, &QPushButton::clicked, this, [this] { Limpar(); });
    connect(m_ui->btnAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(m_ui->btnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(m_ui->btnExportar, &QPushButton::clicked, this, [this] { Exportar(); });
    connect(m_ui->btnExcel, &QPushButton::clicked, this, [this] { Excel(); });
    resize(1300, 600);
    CabeNaTela(this);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TfrmListaCompras::~TfrmListaCompras() = default;

void TfrmListaCompras::showEvent(QShowEvent* e) {
    // A window can be shown several times. The rights and the first focus are applied on the first
    // showing, so a later one does not take the cursor from the field in use.
    if (!m_permissoes) {
        m_permissoes = true;
        AplicaPermissoes(182, this, {m_ui->btnAlterar, m_ui->btnExportar, m_ui->btnExcluir, m_ui->btnExcel});
        m_ui->edtDataListaIni->setFocus();
    }
    QWidget::showEvent(e);
}

void TfrmListaCompras::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

// Turns the typed text into m_codPro, the product Filtrar uses. The text is compared with the
// internal code as a number and with the two references as text. For "ABC-12" toInt gives 0, so
// the code comparison looks for product 0 and a match has to come from a reference. The left joins
// keep a product that has no description or maker row.
void TfrmListaCompras::ProdutoDigitado() {
    const QString t = m_ui->edtProduto->text().trimmed();
    // Cleared before the search, so an empty or unknown text leaves 0 and not the product of the
    // previous search.
    m_codPro = 0;
    m_ui->dbleDescricao->clear();
    m_ui->dbleFabricante->clear();
    if (t.isEmpty()) return;
    // The internal code, the maker's reference or the shop's reference, as typed.
    TLeituraSQL l(QStringLiteral("Select First 1 P.CodPro, D.DescDescPro, F.DesFabr From Produtos P "
                                 "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                 "Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                                 "Where P.CodPro = ? or P.CodProFabr = ? or P.ReferenciaInterna = ?"),
                  {t.toInt(), t, t});
    if (!l.Proxima()) {
        MostraAviso(QStringLiteral("Produto não encontrado!"));
        return;
    }
    m_codPro = l.Inteiro(0);
    m_ui->dbleDescricao->setText(l.Texto(1));
    m_ui->dbleFabricante->setText(l.Texto(2));
}

// Gathers the filter and replaces the rows. An invalid date or a failed query returns before
// m_linhas is assigned, so the grid and the rows behind it go on matching each other.
void TfrmListaCompras::Filtrar() {
    TFiltroLista f;
    f.Tipo = TTipoLista(m_ui->cmbTipo->currentIndex());
    // Pairs each field with the date it fills, so the four share one check and the cursor goes to
    // the field that failed.
    const std::pair<QLineEdit*, QDate*> datas[] = {{m_ui->edtDataListaIni, &f.DataAdIni}, {m_ui->edtDataListaFin, &f.DataAdFim},
                                                   {m_ui->edtDataPubIni, &f.DataPubIni}, {m_ui->edtDataPubFin, &f.DataPubFim}};
    for (const auto& [e, d] : datas) {
        *d = DataDe(e);
        // An invalid date is refused only when something was typed in the field; a field left
        // blank goes into the filter as DataDe returned it.
        if (Digitado(e) && !d->isValid()) {
            MostraAviso(QStringLiteral("Data inválida!"));
            e->setFocus();
            return;
        }
    }
    f.UsuarioAd = m_ui->edtUsuarioLista->text().trimmed().toUpper();
    f.UsuarioPub = m_ui->edtUsuarioPub->text().trimmed().toUpper();
    f.CodPro = m_codPro;
    try {
        m_linhas = FiltraListaCompras(f);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    // Drawn before the empty result is announced, so the old rows are already gone when the
    // message appears.
    Mostra();
    if (m_linhas.empty()) {
        MostraInformacao(QStringLiteral("Nenhum registro encontrado!"));
        return;
    }
    activateWindow();
    m_ui->grdLista->setFocus();
}

// Rebuilds the grid from m_linhas, in the order of the vector, which undoes a sort made by a title
// click. With no rows it blanks the grid and the total, and Limpar relies on that.
void TfrmListaCompras::Mostra() {
    static const QColor par(0xE8, 0xF0, 0xFF), impar(0xFF, 0xFF, 0xE8);
    auto* g = m_ui->grdLista;
    g->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < int(m_linhas.size()); ++r) {
        const TLinhaLista& l = m_linhas[size_t(r)];
        // A list number of 0 is shown as an empty cell.
        const QStringList c{l.Marcado ? kMarca : QString(), l.CodPub ? QString::number(l.CodPub) : QString(),
                            FormataFloat(QStringLiteral("#0.00"), l.Qtd), QString::number(l.CodPro), l.CodProFabr,
                            l.ReferenciaInterna, l.Descricao, l.Fabricante, l.UsuarioAd, l.DataAd.toString(kData), l.UsuarioPub,
                            l.DataPub.toString(kData)};
        for (int k = 0; k < c.size(); ++k) {
            auto* it = new QTableWidgetItem(c[k]);
            // The index travels with the cell when the grid is sorted. The readers take it from
            // column 0, so that cell must exist in each row: MarcaTodos and Marcados use it
            // without a null test.
            it->setData(Qt::UserRole, r);
            if (k == 2 || k == 3 || k == 1) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The shade follows the parity of the list number, so the rows of one list look alike:
            // list 7 gets one colour, list 8 the other, and rows with no number (0) share the
            // colour of the even ones.
            it->setBackground(l.CodPub % 2 ? impar : par);
            g->setItem(r, k, it);
        }
    }
    // Gives the grid a current line at once, which the keyboard mark and Alterar both need.
    if (!m_linhas.empty()) g->setCurrentCell(0, 2);
    m_ui->chkTodos->setChecked(false);
    m_ui->lblTotal->setText(m_linhas.empty() ? QString() : QStringLiteral("%1 item(ns)").arg(m_linhas.size()));
    AtualizaBotoes();
}

void TfrmListaCompras::AtualizaBotoes() {
    const bool tem = !m_linhas.empty();
    auto habilita = [](QWidget* b, bool v) {
        // A button with tag 999 is skipped, so having rows on screen never enables it.
        if (Tag(b) != 999) b->setEnabled(v);
    };
    habilita(m_ui->btnAlterar, tem && m_ui->cmbTipo->currentIndex() == 0);
    habilita(m_ui->btnExportar, tem);
    habilita(m_ui->btnExcel, tem);
    habilita(m_ui->btnExcluir, tem && !m_linhas[0].Publicado());
    m_ui->chkTodos->setEnabled(tem);
}

void TfrmListaCompras::Limpar() {
    m_linhas.clear();
    Mostra();
    for (QPushButton* b : {m_ui->btnAlterar, m_ui->btnExportar, m_ui->btnExcluir, m_ui->btnExcel}) b->setEnabled(false);
    m_ui->chkTodos->setChecked(false);
    m_ui->chkTodos->setEnabled(false);
    m_ui->cmbTipo->setCurrentIndex(0);
    for (QLineEdit* e : {m_ui->edtDataListaIni, m_ui->edtDataListaFin, m_ui->edtDataPubIni, m_ui->edtDataPubFin,
                         m_ui->edtUsuarioLista, m_ui->edtUsuarioPub, m_ui->edtProduto, m_ui->dbleDescricao, m_ui->dbleFabricante})
        e->clear();
    // Clearing the text by code does not emit editingFinished, so ProdutoDigitado does not run and
    // the code has to be reset here. Otherwise the next filter would still ask for the old
    // product.
    m_codPro = 0;
    m_ui->edtDataListaIni->setFocus();
}

// The list row behind the grid's current line (the grid may be sorted by a title click).
static int LinhaAtual(QTableWidget* g) {
    // With no current line the row is -1 and item returns null, which becomes -1 here. The callers
    // test the range before they index m_linhas.
    auto* it = g->item(g->currentRow(), 0);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

void TfrmListaCompras::AlternaMarca() {
    auto* g = m_ui->grdLista;
    const int i = LinhaAtual(g);
    if (i < 0 || i >= int(m_linhas.size())) return;
    TLinhaLista& l = m_linhas[size_t(i)];
    l.Marcado = !l.Marcado;
    // The mark is stored under the index i, but the text goes to the grid's own current row; after
    // a sort the two numbers can differ.
    g->item(g->currentRow(), 0)->setText(l.Marcado ? kMarca : QString());
}

void TfrmListaCompras::MarcaTodos(bool marcar) {
    auto* g = m_ui->grdLista;
    for (int r = 0; r < g->rowCount(); ++r) {
        m_linhas[size_t(g->item(r, 0)->data(Qt::UserRole).toInt())].Marcado = marcar;
        g->item(r, 0)->setText(marcar ? kMarca : QString());
    }
}

QList<int> TfrmListaCompras::Marcados() const {
    // In the order the list shows them.
    QList<int> l;
    auto* g = m_ui->grdLista;
    for (int r = 0; r < g->rowCount(); ++r) {
        const TLinhaLista& x = m_linhas[size_t(g->item(r, 0)->data(Qt::UserRole).toInt())];
        // The stored code CodLista is returned, not the row index, so the result does not depend
        // on m_linhas staying as it is.
        if (x.Marcado) l << x.CodLista;
    }
    return l;
}

void TfrmListaCompras::Alterar() {
    const int i = LinhaAtual(m_ui->grdLista);
    if (i < 0 || i >= int(m_linhas.size())) return;
    // A reference into m_linhas. Filtrar replaces that vector, so l must not be used after the
    // call to it in the error path, which returns right away.
    const TLinhaLista& l = m_linhas[size_t(i)];
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Alterar item"), 250, 500, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    const std::pair<QString, QString> campos[] = {{QStringLiteral("Qtde."), FormataFloat(QStringLiteral("#0.00"), l.Qtd)},
                                                  {QStringLiteral("Cód.interno"), QString::number(l.CodPro)},
                                                  {QStringLiteral("Ref.fabricante"), l.CodProFabr},
                                                  {QStringLiteral("Descrição"), l.Descricao},
                                                  {QStringLiteral("Fabricante"), l.Fabricante}};
    QLineEdit* qtd = nullptr;
    int topo = 16;
    for (const auto& [rotulo, valor] : campos) {
        AdicionaRotuloDinamico(f.get(), topo, rotulo, 16);
        auto* e = new QLineEdit(valor, f->pnlDinamico);
        e->setGeometry(130, topo - 3, 340, 24);
        // qtd is still null on the first turn, so the first entry of campos, the quantity, becomes
        // the field that can be edited. The others are shown for reference and cannot take the
        // focus.
        if (!qtd) {
            qtd = e;
            e->setObjectName(QStringLiteral("edtQtde"));
        } else {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        topo += 32;
    }
    InstalaNavegacao(f.get());
    double v = 0;
    // The same dialog is run again after a bad value, so the typed text stays there, selected. "0"
    // can be read as a number but is refused by v <= 0, and Cancel leaves without writing.
    for (;;) {
        qtd->setFocus();
        qtd->selectAll();
        if (f->exec() != QDialog::Accepted) return;
        if (!TentaLerValor(qtd->text().trimmed(), v) || v <= 0) {
            MostraAviso(QStringLiteral("Valor inválido!"));
            continue;
        }
        break;
    }
    try {
        AlteraQtdLista(l.CodLista, v);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        Filtrar();
        return;
    }
    // Reached only after the write succeeded. The row and its cell are corrected in place instead
    // of filtering again, so the marks, the sort and the current line are kept.
    m_linhas[size_t(i)].Qtd = v;
    m_ui->grdLista->item(m_ui->grdLista->currentRow(), 2)->setText(FormataFloat(QStringLiteral("#0.00"), v));
}

void TfrmListaCompras::Excluir() {
    const QList<int> marcados = Marcados();
    if (marcados.isEmpty()) {
        MostraAviso(QStringLiteral("Marque os produtos a serem excluídos da lista!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir da lista os itens marcados?"))) return;
    // One published row among the marked ones refuses the whole deletion, before anything is
    // deleted.
    for (const TLinhaLista& l : m_linhas)
        if (l.Marcado && l.Publicado()) {
            MostraAviso(QStringLiteral("Não é possível excluir! Existem produtos já publicados!"));
            return;
        }
    try {
        ExcluiItensLista(marcados);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    // Runs after a failure too, so the screen goes back to what is stored.
    Filtrar();
}

void TfrmListaCompras::Exportar() {
    const QList<int> marcados = Marcados();
    if (marcados.isEmpty()) {
        MostraAviso(QStringLiteral("Marque os produtos a serem publicados!"));
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Exportar lista"), 220, 380, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* novo = new QRadioButton(QStringLiteral("Inserir itens em novo pedido de compra"), f->pnlDinamico);
    novo->setObjectName(QStringLiteral("rbNovo"));
    novo->setGeometry(16, 16, 340, 24);
    novo->setChecked(true);
    auto* existente = new QRadioButton(QStringLiteral("Incluir itens no pedido de compra nº"), f->pnlDinamico);
    existente->setObjectName(QStringLiteral("rbExistente"));
    existente->setGeometry(16, 50, 260, 24);
    auto* pedido = new QLineEdit(f->pnlDinamico);
    pedido->setObjectName(QStringLiteral("edtPedido"));
    pedido->setGeometry(280, 50, 80, 24);
    pedido->setEnabled(false);
    auto* fornecedor = new QLabel(f->pnlDinamico);
    fornecedor->setObjectName(QStringLiteral("lblPedido"));
    fornecedor->setGeometry(16, 84, 340, 24);
    connect(existente, &QRadioButton::toggled, pedido, [pedido](bool c) {
        pedido->setEnabled(c);
        if (c) pedido->setFocus();
        else pedido->clear();
    });
    InstalaNavegacao(f.get());
    // Empty means a new order; a value means an existing one. It is reset at each turn, because
    // the user may change the choice after a refused number.
    std::optional<int> destino;
    for (;;) {
        if (f->exec() != QDialog::Accepted) return;
        destino.reset();
        if (!existente->isChecked()) break;
        const QString t = pedido->text().trimmed();
        if (t.isEmpty()) {
            MostraAviso(QStringLiteral("Não foi informado nenhum pedido de compra!"));
            continue;
        }
        bool ok = false;
        const int cod = t.toInt(&ok);
        // A text that is not a number gives an empty result without a query, and so ends in the
        // same message as an unknown order.
        const auto achados = ok ? PedidosParaPublicacao(cod) : std::vector<TPedidoPublicacao>();
        if (achados.empty()) {
            MostraAviso(QStringLiteral("Pedido de compra não encontrado!"));
            continue;
        }
        destino = cod;
        break;
    }
    TPublicacao r;
    try {
        r = PublicaLista(marcados, destino, UsuarioAtual);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // What was rolled back is read again: no stamp that never reached the database stays on screen.
        Filtrar();
        return;
    }
    if (r.NovoPedido) MostraInformacao(QStringLiteral("Pedido de compra nº %1 gerado com sucesso!").arg(r.CodPedCompra));
    else MostraInformacao(QStringLiteral("Itens incluídos no pedido de compra nº %1!").arg(r.CodPedCompra));
    // With the rows gone, the same marks cannot be published a second time.
    Limpar();
}

void TfrmListaCompras::Excel() {
    if (m_linhas.empty()) return;
    TTabelaExportacao t;
    t.Titulos = {QStringLiteral("Cód.Interno"), QStringLiteral("Ref.interna"), QStringLiteral("Ref.Fabricante"),
                 QStringLiteral("Descrição"), QStringLiteral("Fabricante"), QStringLiteral("Qtde."), QStringLiteral("Usuário"),
                 QStringLiteral("Data")};
    t.Linhas = int(m_linhas.size());
    const auto& linhas = m_linhas;
    // Holds a reference to m_linhas, so the table is valid only while the rows are not replaced.
    // The rows go out in the order of m_linhas, not in the order a title click gave the grid, and
    // the cases must follow the order of Titulos.
    t.Valor = [&linhas](int l, int c) -> QVariant {
        const TLinhaLista& x = linhas[size_t(l)];
        switch (c) {
        case 0: return x.CodPro;
        case 1: return x.ReferenciaInterna;
        case 2: return x.CodProFabr;
        case 3: return x.Descricao;
        case 4: return x.Fabricante;
        case 5: return FormataFloat(QStringLiteral("#0.00"), x.Qtd);
        case 6: return x.UsuarioAd;
        default: return x.DataAd.toString(kData);
        }
    };
    ExportaComDialogo(this, QStringLiteral("Exportação Excel"), QStringLiteral("ListaCompras.xlsx"), t);
}

}  // namespace orv
