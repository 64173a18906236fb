/*
 * Zeroes the stock of the products that a filter returns. Filtrar fills m_lista and enables the
 * confirm button; Confirmar sends the codes in m_lista to ZeraEstoque, then empties the list and
 * disables the button. The grid only displays m_lista: there is no marking, so selecting a row
 * does not narrow the operation and every listed product is affected.
 */
#include "pricing/windows/untZerarEstoque.h"

#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/MenuOperacoes.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untZerarEstoque.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>

namespace orv {

TfrmZerarEstoque* frmZerarEstoque = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamZerarEstoque"), [] { AbreFormulario(frmZerarEstoque); });
}

TfrmZerarEstoque::TfrmZerarEstoque(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmZerarEstoque>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmZerarEstoque"));
    setWindowTitle(QStringLiteral("Zerar Estoque"));
    auto* barra = new QMenuBar(this);
    // The menu entry is tied to btnFiltrar, giving the filter button an F3 shortcut.
    MenuOperacoes(barra->addMenu(QStringLiteral("&Operações")),
                  {{"menFiltrar", "Filtrar", QKeySequence(Qt::Key_F3), m_ui->btnFiltrar}});
    // Needs the layout created by setupUi; attaching the bar to it keeps the bar above the form's
    // contents instead of over them.
    layout()->setMenuBar(barra);
    auto* g = m_ui->grdProdutos;
    g->setColumnCount(4);
    g->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Cod. Fabr"), QStringLiteral("Estoque"), QStringLiteral("Produto")});
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 80);
    g->setColumnWidth(1, 160);
    g->setColumnWidth(2, 90);
    m_ui->lblTotal->setMinimumWidth(160);
    resize(720, 520);
    connect(m_ui->btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
}

TfrmZerarEstoque::~TfrmZerarEstoque() = default;

void TfrmZerarEstoque::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmZerarEstoque::Filtrar() {
    TFiltroSQL f;
    // A filter dialog that is not accepted leaves the previous list and grid as they were, still
    // ready to confirm.
    if (!FiltraProdutos(f, QString(), this)) return;
    MostraAguarde(this, QStringLiteral("Carregando. Aguarde..."));
    try {
        m_lista = ProdutosDoFiltro(f);
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        // ProdutosDoFiltro threw before the assignment, so m_lista and the grid still agree on the
        // earlier result.
        return;
    }
    MostraLista();
    EscondeAguarde();
    m_ui->btnConfirmar->setEnabled(true);
    activateWindow();
    m_ui->grdProdutos->setFocus();
}

// Redraws the grid from m_lista. An empty list leaves no rows and a blank total, which is how
// Confirmar clears the screen after success.
void TfrmZerarEstoque::MostraLista() {
    auto* g = m_ui->grdProdutos;
    g->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        const auto& p = m_lista[i];
        auto* cod = new QTableWidgetItem(QString::number(p.CodPro));
        cod->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, 0, cod);
        g->setItem(i, 1, new QTableWidgetItem(p.CodProFabr));
        auto* est = new QTableWidgetItem(FormataFloat(QStringLiteral("#####0.00"), p.Estoque));
        est->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, 2, est);
        g->setItem(i, 3, new QTableWidgetItem(p.DescDescPro));
    }
    if (!m_lista.isEmpty()) g->setCurrentCell(0, 0);
    m_ui->lblTotal->setText(m_lista.isEmpty() ? QString() : QStringLiteral("%1 produto(s)").arg(m_lista.size()));
}

void TfrmZerarEstoque::Confirmar() {
    if (m_lista.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja realmente zerar o estoque dos produtos?"))) return;
    QList<int> codigos;
    // Codes come from m_lista, not from the cells, whose contents are formatted text.
    for (const auto& p : m_lista) codigos << p.CodPro;
    MostraAguarde(this, QStringLiteral("Zerando estoque. Aguarde..."));
    try {
        // The callback rewrites the wait notice as work proceeds, for example "(20 de 150)".
        ZeraEstoque(codigos, [this](int feitos, int total) {
            MostraAguarde(this, QStringLiteral("Zerando estoque. Aguarde... (%1 de %2)").arg(feitos).arg(total));
        });
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(e.Mensagem());
        // The list and the enabled button are kept after an error, so the same products can be
        // confirmed again without filtering.
        return;
    }
    EscondeAguarde();
    // Emptying the list prevents a second confirmation from zeroing the same products again.
    m_lista.clear();
    MostraLista();
    m_ui->btnConfirmar->setEnabled(false);
    MostraInformacao(QStringLiteral("Operação concluída!"));
}

}  // namespace orv
