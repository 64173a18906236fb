/*
 * Lists the products a query returns for a reference date, lets the user mark them with an X and
 * inactivates the marked ones. Filtrar asks for the date, loads m_lista and draws it; Confirmar
 * collects the marked codes and sends them with that same date. Row r of the grid stands for
 * m_lista[r], so whatever replaces the list must redraw it through MostraLista before the rows are
 * used again. The marks exist only as text in column 0, and a redraw wipes them.
 */
#include "pricing/windows/untInativaProdutos.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/MenuOperacoes.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untInativaProdutos.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

TfrmInativaProdutos* frmInativaProdutos = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menInativaProdutos"), [] { AbreFormulario(frmInativaProdutos); });
// Both what the user sees and the stored state: a row is marked when its first cell equals this
// text.
const QString kMarca = QStringLiteral("X");
}  // namespace

TfrmInativaProdutos::TfrmInativaProdutos(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmInativaProdutos>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmInativaProdutos"));
    setWindowTitle(QStringLiteral("Inativação de Produtos"));
    auto* barra = new QMenuBar(this);
    MenuOperacoes(barra->addMenu(QStringLiteral("&Operações")), {{"menFiltrar", "Filtrar", QKeySequence(Qt::Key_F3), m_ui->btnFiltrar}});
    layout()->setMenuBar(barra);
    auto* g = m_ui->grdProdutos;
    const QStringList titulos{QString(), QStringLiteral("Cód.Prod."), QStringLiteral("Ref.Interna"), QStringLiteral("Cód.Fabricante"),
                              QStringLiteral("Fabricante"), QStringLiteral("Descrição"), QStringLiteral("Estoque")};
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    const int larguras[] = {28, 70, 90, 120, 120, 180};
    // Six widths for seven columns; the last one, the stock, stretches over what is left.
    for (int c = 0; c < 6; ++c) g->setColumnWidth(c, larguras[c]);
    g->horizontalHeader()->setStretchLastSection(true);
    m_ui->lblTotal->setMinimumWidth(160);
    resize(900, 560);
    CompletaDataAoSair(m_ui->edtDataReferencia);
    InterceptaTeclas(g, [this](QKeyEvent* k) {
        // Enter and Space toggle the current row and are reported as handled; other keys return
        // false and keep their usual effect, such as moving through the rows.
        if (!TeclaEnter(k) && k->key() != Qt::Key_Space) return false;
        AlternaMarca();
        return true;
    });
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { AlternaMarca(); });
    // Connected to clicked and not toggled, because MostraLista unchecks the box by code and that
    // must not run MarcaTodos.
    connect(m_ui->chkMarcarTodos, &QCheckBox::clicked, this, [this](bool c) { MarcaTodos(c); });
    connect(m_ui->btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
}

TfrmInativaProdutos::~TfrmInativaProdutos() = default;

void TfrmInativaProdutos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Repeats the prompt until a valid date is confirmed or the user gives up. m_referencia is written
// only on acceptance, so a cancelled prompt leaves the date that belongs to the list on screen,
// which Confirmar still needs.
bool TfrmInativaProdutos::PedeData() {
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Informe data referência"), 260, 350, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->setContentsMargins(2, 2, 2, 2);
    // The window's own panel lives in the prompt while it is open, and comes back afterwards.
    QWidget* painel = m_ui->pnlData;
    QLayout* casa = layout();
    // Adding the panel to this layout makes it a child of the prompt, with the date field inside
    // it.
    lay->addWidget(painel);
    painel->show();
    InstalaNavegacao(f.get());
    bool aceito = false;
    for (;;) {
        // Done on each pass, so the field has the focus again after a refused date.
        m_ui->edtDataReferencia->setFocus();
        if (f->exec() != QDialog::Accepted) break;
        const QString texto = m_ui->edtDataReferencia->text();
        if (QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty()) {
            MostraInformacao(QStringLiteral("Informe a data de referência!"));
            continue;
        }
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            MostraInformacao(QStringLiteral("Data de referência inválida!"));
            continue;
        }
        m_referencia = d;
        aceito = true;
        break;
    }
    painel->hide();
    // The panel must be taken back before the function returns: f destroys the prompt then, and Qt
    // would delete the panel along with it.
    casa->addWidget(painel);
    return aceito;
}

void TfrmInativaProdutos::Filtrar() {
    // Cancelling keeps the current list and its marks.
    if (!PedeData()) return;
    // Description is the order used when none of the four buttons tested below is checked.
    TOrdemInativacao ordem = TOrdemInativacao::Descricao;
    if (m_ui->rbRefFabricante->isChecked()) ordem = TOrdemInativacao::RefFabricante;
    else if (m_ui->rbRefInterna->isChecked()) ordem = TOrdemInativacao::RefInterna;
    else if (m_ui->rbFabricante->isChecked()) ordem = TOrdemInativacao::Fabricante;
    else if (m_ui->rbEstoque->isChecked()) ordem = TOrdemInativacao::Estoque;
    MostraAguarde(this, QStringLiteral("Consultando produtos inativos! Aguarde..."));
    try {
        // If the query throws, the assignment does not happen, so m_lista still matches the rows
        // in the grid.
        m_lista = ProdutosSemVenda(m_referencia, m_ui->chkSomenteSemEstoque->isChecked(), ordem);
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    MostraLista();
    EscondeAguarde();
    m_ui->btnConfirmar->setEnabled(!m_lista.isEmpty());
    activateWindow();
    m_ui->grdProdutos->setFocus();
}

void TfrmInativaProdutos::MostraLista() {
    auto* g = m_ui->grdProdutos;
    g->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        const auto& p = m_lista[i];
        const QStringList c{QString(), QString::number(p.CodPro), p.ReferenciaInterna, p.CodProFabr, p.DesFabr, p.DescDescPro,
                            FormataFloat(QStringLiteral("#####0.00"), p.Estoque)};
        for (int k = 0; k < c.size(); ++k) {
            auto* it = new QTableWidgetItem(c[k]);
            if (k == 1 || k == 6) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (k == 0) it->setTextAlignment(Qt::AlignCenter);
            // setItem deletes the item it replaces, so a row that was marked comes out blank.
            g->setItem(i, k, it);
        }
    }
    // Gives the keyboard a current row at once, so Space or Enter works without a click first.
    if (!m_lista.isEmpty()) g->setCurrentCell(0, 1);
    m_ui->chkMarcarTodos->setChecked(false);
    m_ui->lblTotal->setText(m_lista.isEmpty() ? QString() : QStringLiteral("%1 produto(s)").arg(m_lista.size()));
}

void TfrmInativaProdutos::AlternaMarca() {
    auto* g = m_ui->grdProdutos;
    const int r = g->currentRow();
    // currentRow is -1 when no cell is current, as with an empty grid.
    if (r < 0 || r >= m_lista.size()) return;
    g->item(r, 0)->setText(g->item(r, 0)->text() == kMarca ? QString() : kMarca);
}

void TfrmInativaProdutos::MarcaTodos(bool marcar) {
    MostraAguarde(this, QStringLiteral("Marcando produtos! Aguarde..."));
    for (int r = 0; r < m_lista.size(); ++r) m_ui->grdProdutos->item(r, 0)->setText(marcar ? kMarca : QString());
    EscondeAguarde();
}

QList<int> TfrmInativaProdutos::Marcados() const {
    QList<int> l;
    for (int r = 0; r < m_lista.size(); ++r)
        if (m_ui->grdProdutos->item(r, 0)->text() == kMarca) l << m_lista[r].CodPro;
    // Codes come out in the order of the list, not in the order they were marked.
    return l;
}

void TfrmInativaProdutos::Confirmar() {
    if (!Confirma(QStringLiteral("Deseja realmente inativar todos os produtos selecionados?"))) return;
    // Read before the run starts, and used again at the end for the total in the message.
    const QList<int> marcados = Marcados();
    const QString espera = QStringLiteral("Inativando produtos! Aguarde...");
    TInativacaoProdutos r;
    MostraAguarde(this, espera);
    try {
        // With nothing marked the call is skipped and r stays as constructed, which leads to the
        // "Nenhum produto marcado!" message below. During a run the callback adds the count so far
        // to the wait text.
        if (!marcados.isEmpty())
            r = InativaProdutos(marcados, m_referencia, [this, &espera](int feitos) {
                MostraAguarde(this, espera + QStringLiteral(" ") + QString::number(feitos));
            });
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        // List and marks are left as they were, so the user can confirm again.
        return;
    }
    EscondeAguarde();
    if (!r.Recusa.isEmpty()) {
        // The run stopped at a product with stock: those inactivated before it leave the list, the
        // rest stay as they were marked.
        QList<TProdutoInativavel> resto;
        QList<int> marcas;
        for (int l = 0; l < m_lista.size(); ++l) {
            if (r.Inativados.contains(m_lista[l].CodPro)) continue;
            // The mark is noted by its row in the new list, which is the size of resto before the
            // append. With codes 10, 20, 30 and 40, all but 30 marked, and 10 inactivated, resto
            // becomes 20, 30, 40 and marcas 0 and 2.
            if (m_ui->grdProdutos->item(l, 0)->text() == kMarca) marcas << int(resto.size());
            resto << m_lista[l];
        }
        m_lista = resto;
        MostraLista();
        // Has to follow MostraLista, which rebuilds the cells without marks.
        for (int l : marcas) m_ui->grdProdutos->item(l, 0)->setText(kMarca);
        m_ui->btnConfirmar->setEnabled(!m_lista.isEmpty());
        MostraErro(r.Recusa);
        return;
    }
    // After a run without refusal the list is emptied and the button disabled, so another run
    // needs a new query.
    m_lista.clear();
    MostraLista();
    m_ui->btnConfirmar->setEnabled(false);
    // Nothing inactivated and nothing left aside means no code was processed.
    if (r.Inativados.isEmpty() && r.Deixados == 0) {
        MostraInformacao(QStringLiteral("Nenhum produto marcado!"));
    } else if (r.Deixados == 0) {
        MostraInformacao(QStringLiteral("Produtos inativados com sucesso!"));
    } else {
        // With 5 marked and 3 in Inativados the message opens with "3 de 5 produtos marcados".
        MostraInformacao(QStringLiteral("%1 de %2 produtos marcados foram inativados; os demais foram vendidos ou inativados em "
                                        "outro computador depois da consulta.")
                             .arg(r.Inativados.size())
                             .arg(marcados.size()));
    }
}

}  // namespace orv
