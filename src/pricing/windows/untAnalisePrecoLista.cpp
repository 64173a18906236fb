/*
 * Shows a filtered product list in a grid and lets the user change four figures of one product at
 * a time. Filtrar fills the grid, Enter on a row goes through eventFilter to Escolhe, which
 * rereads the product and keeps it in m_vista and m_carregado, and Gravar sends the typed values
 * with that snapshot. The row is then redrawn from what the save returned, and LimpaCampos drops
 * the loaded product, so another Escolhe has to come before the next Gravar. Rotulos runs beside
 * this path and follows the cursor, not the loaded product.
 */
#include "pricing/windows/untAnalisePrecoLista.h"

#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untAnalisePrecoLista.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>

namespace orv {

TfrmAnalisePrecoLista* frmAnalisePrecoLista = nullptr;

namespace {
// The constant exists for its initialiser: it registers the menu name while the program starts,
// and the window itself is opened only when the stored lambda is called.
const bool registrado =
    RegistraJanela(QStringLiteral("menAnalisePrecoLista"), [] { AbreFormulario(frmAnalisePrecoLista); });

// One format for the grid and the current-value fields, so a figure looks the same in both places:
// two decimals and at least one digit before them.
QString N(double v) { return FormataFloat(QStringLiteral("#####0.00"), v); }
}  // namespace

TfrmAnalisePrecoLista::TfrmAnalisePrecoLista(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmAnalisePrecoLista>()) {
    m_ui->setupUi(this);
    auto* barra = new QMenuBar(this);
    QMenu* operacoes = barra->addMenu(QStringLiteral("Operações"));
    QAction* filtrar = operacoes->addAction(QStringLiteral("Filtrar"));
    filtrar->setObjectName(QStringLiteral("menFiltrar"));
    QAction* sair = barra->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("menSair"));
    m_ui->layRaiz->setMenuBar(barra);
    connect(filtrar, &QAction::triggered, this, [this] { Filtrar(); });
    connect(sair, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->spbFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(m_ui->btnGravar, &QPushButton::clicked, this, [this] { Gravar(); });
    connect(m_ui->btnSair, &QPushButton::clicked, this, &QWidget::close);

    QTableWidget* g = m_ui->grdProdutos;
    g->setColumnCount(10);
    g->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Cod. Fabr"), QStringLiteral("Ref. Int."),
                                  QStringLiteral("Pre Custo"), QStringLiteral("Margem"), QStringLiteral("Pre Venda"),
                                  QStringLiteral("Produto"), QStringLiteral("Estoque"), QStringLiteral("T.E.Custo"),
                                  QStringLiteral("T.E.Venda")});
    // Every column in view at the window's opening size: the figures as wide as their title or
    // their largest value needs, the references at a reading width, and the product's name taking
    // what is left (it is the column that can be cut).
    QHeaderView* h = g->horizontalHeader();
    // Titles and cells may use different fonts, so each is measured with its own metrics before
    // the wider one wins.
    const QFontMetrics letra(g->font()), titulo(h->font());
    const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
    // One sample per column, in column order; the entry for column 6 is empty because the loop
    // skips that column. A new column needs a sample here, a title above and a field name in
    // Filtrar, all at the same index.
    const char* amostras[] = {"999999", "XXXXXXXXXX", "XXXXXXX", "9999999,99", "9999,99", "9999999,99", "", "99999,99",
                              "9999999,99", "9999999,99"};
    for (int c = 0; c < 10; ++c) {
        // The product name gets no fixed width; it is set to stretch after the loop.
        if (c == 6) continue;
        const QString t = g->horizontalHeaderItem(c)->text();
        // Takes the larger of title plus header margin and sample plus 10 pixels. If a title needs
        // 70 and its sample needs 55, the column is 70 wide, since 55 + 10 is only 65.
        g->setColumnWidth(c, qMax(titulo.horizontalAdvance(t) + margem, letra.horizontalAdvance(QLatin1String(amostras[c])) + 10));
    }
    h->setSectionResizeMode(6, QHeaderView::Stretch);
    // Lowers the header's minimum to 40 pixels at most, so that a style with a larger minimum does
    // not hold narrow columns wide.
    h->setMinimumSectionSize(qMin(h->minimumSectionSize(), 40));
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid receives its key presses before this window does, so Enter has to be caught by a
    // filter on the grid and not in keyPressEvent.
    g->installEventFilter(this);
    // Fires on a change of column as well as of row; Rotulos itself skips the repeated product.
    connect(g, &QTableWidget::currentCellChanged, this, [this] { Rotulos(); });

    for (QLineEdit* e : {m_ui->edtPrecoVendaNovo, m_ui->edtPrecoCustoNovo, m_ui->edtEstoqueNovo})
        ConfiguraEditValor(e, {2, true, false});
    ConfiguraEditValor(m_ui->edtMargemNova, {2, true, true});
    // Stays disabled until a filter has brought at least one product.
    m_ui->btnGravar->setEnabled(false);
    m_ui->lblFabricante->hide();
    m_ui->lblMargemAdotada->hide();
    InstalaNavegacao(this);
}

TfrmAnalisePrecoLista::~TfrmAnalisePrecoLista() = default;

void TfrmAnalisePrecoLista::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Returning true consumes Enter, so the table does not act on it too; every other event takes the
// normal route.
bool TfrmAnalisePrecoLista::eventFilter(QObject* o, QEvent* e) {
    if (o == m_ui->grdProdutos && e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        Escolhe();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Reads the product code back from the text of column 0. Gives 0 when there is no such cell, as
// with row -1 in an empty grid, and callers treat 0 as no product.
int TfrmAnalisePrecoLista::CodigoLinha(int linha) const {
    const QTableWidgetItem* i = m_ui->grdProdutos->item(linha, 0);
    return i ? i->text().toInt() : 0;
}

void TfrmAnalisePrecoLista::Filtrar() {
    TFiltroSQL f;
    // Leaving the filter dialog without a result keeps the current list, loaded product and filter
    // as they were.
    if (!FiltraProdutos(f, QString(), this)) return;
    m_filtro = f;
    MostraAguarde(this, QStringLiteral("Carregando. Aguarde..."));
    QTableWidget* g = m_ui->grdProdutos;
    // The loaded product belongs to the old list, so it is dropped before the rows go.
    LimpaCampos();
    g->setRowCount(0);
    // Forgets which product the labels describe; otherwise a new list starting with the same
    // product would keep the old label text without a new query.
    m_rotulos = 0;
    try {
        QSqlQuery q = AbreFiltro(m_filtro);
        // The rows are read once from first to last, so the driver need not keep earlier ones for
        // going back.
        q.setForwardOnly(true);
        const QSqlRecord r = q.record();
        const QStringList colunas = {"CODPRO", "CODPROFABR", "REFERENCIAINTERNA", "PRECUS", "MARGLUC", "PREVENDA",
                                     "DESCDESCPRO", "ESTOQUE", "TCUSTO", "TVENDA"};
        QList<int> idx;
        // Field positions are looked up once by name, which makes the grid's order independent of
        // the order of fields in the query.
        for (const QString& c : colunas) idx << r.indexOf(c);
        // Repainting is held back while rows are added; both the normal end and the error handler
        // must switch it on again, or the grid would stay frozen.
        g->setUpdatesEnabled(false);
        while (q.next()) {
            const int linha = g->rowCount();
            g->insertRow(linha);
            for (int c = 0; c < 10; ++c) {
                const QVariant v = q.value(idx[c]);
                // True for columns 3, 4, 5, 7, 8 and 9, the same six that MostraLinha rewrites.
                // They are formatted as numbers, while the code in column 0 is only right-aligned.
                const bool numero = c >= 3 && c != 6;
                auto* it = new QTableWidgetItem(numero ? N(v.toDouble()) : v.toString().trimmed());
                if (numero || c == 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                g->setItem(linha, c, it);
            }
        }
        g->setUpdatesEnabled(true);
    } catch (const EOrvalis& e) {
        g->setUpdatesEnabled(true);
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    EscondeAguarde();
    if (g->rowCount() == 0) {
        m_ui->lblFabricante->hide();
        m_ui->lblMargemAdotada->hide();
        MostraInformacao(QStringLiteral("Nenhum produto encontrado com o filtro informado!"));
        return;
    }
    m_ui->btnGravar->setEnabled(true);
    // Selecting the first cell normally fires Rotulos through the signal. The direct call after it
    // covers the case where no change is signalled, and otherwise returns at once because
    // m_rotulos already matches.
    g->setCurrentCell(0, 0);
    Rotulos();
    m_ui->lblFabricante->show();
    m_ui->lblMargemAdotada->show();
    g->setFocus();
}

// Fills the maker and adopted margin labels for the product under the cursor, asking the database
// only when the product differs from the last one described.
void TfrmAnalisePrecoLista::Rotulos() {
    const int cod = CodigoLinha(m_ui->grdProdutos->currentRow());
    // Moving from column 2 to column 3 of one row gives the same code and stops here, as does an
    // empty grid with code 0.
    if (!cod || cod == m_rotulos) return;
    try {
        TLeituraSQL q(QStringLiteral("Select b.MargLucIni, b.MargLucFin, b.DesFabr from Produtos a, fabricantes b "
                                     "Where a.CodFabr = b.CodFabr and a.CodPro = ?"),
                      {cod});
        // Noted only once the query object exists, so an error thrown while creating it leaves the
        // old value and the next cursor move tries again. A product without a match is noted too
        // and gets empty labels.
        m_rotulos = cod;
        if (q.Proxima()) {
            m_ui->lblFabricante->setText(QStringLiteral("FABRICANTE : ") + q.Texto(2));
            m_ui->lblMargemAdotada->setText(QStringLiteral("MARGEM ADOTADA : ") + FormataFloat(QStringLiteral("##0.00"), q.Real(0)) +
                                            QStringLiteral(" a ") + FormataFloat(QStringLiteral("##0.00"), q.Real(1)));
        } else {
            m_ui->lblFabricante->setText(QStringLiteral("FABRICANTE : "));
            m_ui->lblMargemAdotada->setText(QStringLiteral("MARGEM ADOTADA : "));
        }
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
    }
}

void TfrmAnalisePrecoLista::LimpaCampos() {
    for (QLineEdit* e : {m_ui->edtMargemNova, m_ui->edtMargemAtual, m_ui->edtPrecoVendaNovo, m_ui->edtPrecoVendaAtual,
                         m_ui->edtPrecoCustoNovo, m_ui->edtPrecoCustoAtual, m_ui->edtEstoqueNovo, m_ui->edtEstoqueAtual})
        e->clear();
    // Zero means that nothing is loaded, and Gravar refuses to go on in that state.
    m_carregado = 0;
}

// Loads the row under the cursor for editing. The grid row is refreshed from the same reading, so
// the list and the current-value fields agree.
void TfrmAnalisePrecoLista::Escolhe() {
    QTableWidget* g = m_ui->grdProdutos;
    const int linha = g->currentRow();
    const int cod = CodigoLinha(linha);
    if (!cod) return;
    // The figures the change starts from are the stored ones, not the grid's copy.
    const auto l = LeLinhaPrecoLista(cod);
    if (!l) {
        MostraAviso(QStringLiteral("O produto %1 foi excluído por outro usuário!").arg(cod));
        return;
    }
    MostraLinha(linha, *l);
    // Keeps the figures exactly as the user saw them; Gravar hands them over with the changes.
    m_vista = *l;
    m_carregado = cod;
    m_ui->edtMargemAtual->setText(N(l->MargLuc));
    m_ui->edtPrecoVendaAtual->setText(N(l->PreVenda));
    m_ui->edtPrecoCustoAtual->setText(N(l->PreCus));
    m_ui->edtEstoqueAtual->setText(N(l->Estoque));
    m_ui->edtMargemNova->setFocus();
}

void TfrmAnalisePrecoLista::MostraLinha(int linha, const TLinhaPrecoLista& l) {
    QTableWidget* g = m_ui->grdProdutos;
    // Columns and values are paired by position: 3 gets the cost, 4 the margin, 5 the sale price,
    // then 7, 8 and 9 the stock and the two values after it. Keep both arrays in step.
    const int colunas[] = {3, 4, 5, 7, 8, 9};
    const double valores[] = {l.PreCus, l.MargLuc, l.PreVenda, l.Estoque, l.TCusto, l.TVenda};
    for (int i = 0; i < 6; ++i)
        if (QTableWidgetItem* it = g->item(linha, colunas[i])) it->setText(N(valores[i]));
}

// Checks in turn the field being edited, the loaded product, the typed values, the cursor row and
// the user's confirmation. Nothing is sent until all of them have passed.
void TfrmAnalisePrecoLista::Gravar() {
    if (!ConfirmaCampoEmEdicao()) return;
    QTableWidget* g = m_ui->grdProdutos;
    if (!m_carregado || (m_ui->edtMargemAtual->text().isEmpty() && m_ui->edtPrecoVendaAtual->text().isEmpty() &&
                         m_ui->edtPrecoCustoAtual->text().isEmpty() && m_ui->edtEstoqueAtual->text().isEmpty())) {
        MostraInformacao(QStringLiteral("Não foi selecionado nenhum produto para alteração!"));
        g->setFocus();
        return;
    }
    // Keeps a blank field apart from a zero: blank gives no value at all, while 0,00 gives the
    // value 0 and counts as a change.
    auto opcional = [](QLineEdit* e) -> std::optional<double> {
        if (e->text().trimmed().isEmpty()) return std::nullopt;
        return ValorEdit(e);
    };
    TGravacaoPrecoLista gr;
    gr.CodPro = m_carregado;
    // The snapshot taken by Escolhe, not a new reading, goes with the request.
    gr.Vista = m_vista;
    gr.Margem = opcional(m_ui->edtMargemNova);
    gr.PrecoVenda = opcional(m_ui->edtPrecoVendaNovo);
    gr.Custo = opcional(m_ui->edtPrecoCustoNovo);
    gr.Estoque = opcional(m_ui->edtEstoqueNovo);
    if (!gr.Margem && !gr.PrecoVenda && !gr.Custo && !gr.Estoque) {
        MostraInformacao(QStringLiteral("Não foi informado nenhum valor para alteração!"));
        m_ui->edtMargemNova->setFocus();
        return;
    }
    // The values belong to the product Enter loaded: the cursor on another row is not it.
    int linha = g->currentRow();
    // If product 10 was loaded and the cursor has moved to product 12, the codes differ and
    // nothing is saved. The check also guarantees that the row redrawn below is the right one.
    if (CodigoLinha(linha) != m_carregado) {
        MostraAviso(QStringLiteral("O cursor não está no produto carregado; selecione o produto novamente."));
        g->setFocus();
        return;
    }
    if (!Confirma(QStringLiteral("Confirma as alterações informadas ?"))) return;
    try {
        // The returned row holds the figures to show, so the grid is updated without running the
        // filter again.
        const TLinhaPrecoLista l = GravaPrecoLista(gr);
        MostraLinha(linha, l);
    } catch (const EOrvalis& e) {
        // After a failed save the typed values and the loaded product stay, so the user can
        // correct them or try again.
        MostraAviso(e.Mensagem());
        return;
    }
    LimpaCampos();
    g->setFocus();
}

}  // namespace orv
