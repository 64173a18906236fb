/*
 * Modal dialog that sets the catalogue's NCM, EAN and cost beside the distributor network's values
 * and saves the network's codes for the rows the user marks. m_produtos holds all the data and the
 * grid is only drawn from it, grid row r being element r of the list. Filtering fills the list,
 * searching completes it row by row from the service, and confirming saves the marked rows and
 * reads them back from Produtos. A failure in one product's lookup is told apart from one that
 * ends the whole run.
 */
#include "catalog/windows/untBuscaInfAncora.h"

#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untBuscaInfAncora.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>

namespace orv {

namespace {
// Grid columns in display order. cColunas comes last and so equals 13, the size of the width and
// text arrays; a new column needs its title, width and text at the same position in all three
// lists.
enum EColuna {
    cMarca, cCodPro, cCodProFabr, cDesFabr, cCna, cNcm, cNcmNovo, cEan, cEanNovo, cPrecus, cPrecoAncora, cDescricao,
    cDescricaoNovo, cColunas
};
const QColor kVerdeDinheiro(0xC0, 0xDC, 0xC0);   // the catalogue's own values
const QColor kAmarelo(Qt::yellow);              // the network's values
// ConsultaProdutoAncora compares this with the start of the error text to recognise a failure of
// one product only. It must match that text letter for letter, or such a failure would end the
// run.
const QString kPrefixoConsulta = QStringLiteral("Não foi possível consultar produto com CNA ");
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }
}  // namespace

void BuscaInfAncora(QWidget* parent) {
    TfrmBuscaInfAncora f(parent);
    f.exec();
}

TfrmBuscaInfAncora::TfrmBuscaInfAncora(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmBuscaInfAncora>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmBuscaInfAncora"));
    QTableWidget* g = m_ui->dbgProdutos;
    g->setColumnCount(cColunas);
    g->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Cod.interno"), QStringLiteral("Código fabricante"),
                                  QStringLiteral("Fabricante"), QStringLiteral("CNA"), QStringLiteral("NCM"),
                                  QStringLiteral("NCM Ancora"), QStringLiteral("EAN"), QStringLiteral("EAN Ancora"),
                                  QStringLiteral("Custo"), QStringLiteral("Preço Ancora"), QStringLiteral("Descrição"),
                                  QStringLiteral("Descrição Ancora")});
    const int larguras[cColunas] = {22, 85, 125, 100, 70, 75, 90, 110, 110, 75, 90, 190, 190};
    for (int c = 0; c < cColunas; ++c) g->setColumnWidth(c, larguras[c]);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->installEventFilter(this);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int r) { Marca(r); });
    connect(m_ui->spbSair, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_ui->spbFiltrar, &QToolButton::clicked, this, &TfrmBuscaInfAncora::spbFiltrarClick);
    connect(m_ui->spbBuscar, &QToolButton::clicked, this, &TfrmBuscaInfAncora::spbBuscarClick);
    connect(m_ui->btnLimpar, &QPushButton::clicked, this, &TfrmBuscaInfAncora::btnLimparClick);
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, &TfrmBuscaInfAncora::btnConfirmarClick);
    // Connected to clicked and not toggled, because setChecked in btnLimparClick and
    // btnConfirmarClick must only change the box and not rewrite every mark.
    connect(m_ui->chbTodos, &QCheckBox::clicked, this, [this](bool marca) {
        for (auto& p : m_produtos) p.Marcado = marca;
        Mostra();
    });
    connect(m_ui->chbSalvarNCM, &QCheckBox::toggled, this, &TfrmBuscaInfAncora::AtualizaConfirmar);
    connect(m_ui->chbSalvarEAN, &QCheckBox::toggled, this, &TfrmBuscaInfAncora::AtualizaConfirmar);
    // toggled fires only on a change, so the button's first state has to be set by hand.
    AtualizaConfirmar();
}

TfrmBuscaInfAncora::~TfrmBuscaInfAncora() = default;

void TfrmBuscaInfAncora::AtualizaConfirmar() {
    m_ui->btnConfirmar->setEnabled(m_ui->chbSalvarNCM->isChecked() || m_ui->chbSalvarEAN->isChecked());
}

// Enter and Space flip the mark of the current row. Returning true consumes the key, so that Enter
// does not travel on to QDialog and press a default button.
bool TfrmBuscaInfAncora::eventFilter(QObject* o, QEvent* e) {
    if (o == m_ui->dbgProdutos && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) {
            Marca(m_ui->dbgProdutos->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmBuscaInfAncora::Marca(int linha) {
    // currentRow() is -1 when the grid has no current cell, as when it is empty.
    if (linha < 0 || linha >= m_produtos.size()) return;
    m_produtos[linha].Marcado = !m_produtos[linha].Marcado;
    MostraLinha(linha);
}

void TfrmBuscaInfAncora::Mostra() {
    // Also drops the surplus rows when the new list is shorter, and all of them when it is empty.
    m_ui->dbgProdutos->setRowCount(int(m_produtos.size()));
    for (int r = 0; r < m_produtos.size(); ++r) MostraLinha(r);
}

void TfrmBuscaInfAncora::MostraLinha(int r) {
    const TProdutoBuscaAncora& p = m_produtos[r];
    // Same order as EColuna. The network price stays blank until the row was answered, so that it
    // is not taken for a price of zero.
    const QString v[cColunas] = {p.Marcado ? QStringLiteral("✔") : QString(),
                                 QString::number(p.CodPro),
                                 p.CodProFabr,
                                 p.DesFabr,
                                 p.Cna,
                                 p.Ncm,
                                 p.NcmNovo,
                                 p.Ean,
                                 p.EanNovo,
                                 Dinheiro(p.Precus),
                                 p.Consultado ? Dinheiro(p.PrecoAncora) : QString(),
                                 p.DescDescPro,
                                 p.DescricaoNovo};
    for (int c = 0; c < cColunas; ++c) {
        auto* it = new QTableWidgetItem(v[c]);
        if (c == cMarca) it->setForeground(Qt::blue);
        if (c == cCodPro || c == cPrecus || c == cPrecoAncora) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == cNcm || c == cEan || c == cPrecus) it->setBackground(kVerdeDinheiro);
        if (c == cNcmNovo || c == cEanNovo || c == cPrecoAncora) it->setBackground(kAmarelo);
        // The table owns the item and deletes the one it replaces, so a row can be redrawn as
        // often as needed.
        m_ui->dbgProdutos->setItem(r, c, it);
    }
}

void TfrmBuscaInfAncora::spbFiltrarClick() {
    TFiltroSQL filtro;
    if (!FiltraProdutos(filtro, QString(), this)) return;
    // Checked before the list is touched: a refused filter leaves the products already on screen.
    if (!FiltroProdutosAncora(filtro)) {
        MostraAviso(QStringLiteral("Inclua o fabricante ou a descrição no filtro!"));
        return;
    }
    MostraAguarde(this, QStringLiteral("Carregando produtos! Aguarde..."));
    try {
        CarregaProdutos(filtro);
    } catch (const EOrvalis& e) {
        // The wait is taken down on both paths, here before the error message opens.
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    EscondeAguarde();
    m_ui->chbTodos->setEnabled(true);
    m_ui->dbgProdutos->setFocus();
    if (!m_produtos.isEmpty()) m_ui->dbgProdutos->setCurrentCell(0, cCodPro);
}

void TfrmBuscaInfAncora::CarregaProdutos(const TFiltroSQL& filtro) {
    // Assigned only after the load returns, so when it throws the previous list and grid stay in
    // step.
    m_produtos = CarregaProdutosAncora(filtro);
    Mostra();
}

void TfrmBuscaInfAncora::spbBuscarClick() {
    if (m_produtos.isEmpty()) {
        MostraAviso(QStringLiteral("Filtre os produtos a serem consultados!"));
        return;
    }
    TServicoAncora servico;
    try {
        // Obtained once and used for all the rows; if this fails, no product is looked up.
        servico = ServicoAncora();
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    const int n = int(m_produtos.size());
    for (int i = 0; i < n; ++i)
        if (!ConsultaProdutoAncora(servico, i, n)) return;
    MostraInformacao(QStringLiteral("Consulta concluída!"));
}

bool TfrmBuscaInfAncora::ConsultaProdutoAncora(const TServicoAncora& servico, int linha, int total) {
    // A reference into the list, so the answer lands in the element MostraLinha draws. The list
    // must not be refilled or cleared while it is held.
    TProdutoBuscaAncora& l = m_produtos[linha];
    try {
        TProdutoAncora p;
        // The row's wait says which product of how many; "Cancelar" ends the run, the rows already
        // answered stay in the list.
        Aguarda(QStringLiteral("Produto CNA %1 - Item %2 de %3").arg(l.Cna).arg(linha + 1).arg(total), [&](TCancelamento& c) {
            // Reports the rows already finished: the first of 4 products gives 0 of 4, while the
            // text says item 1.
            c.Andamento(linha, total);
            // The orv:: prefix selects the free function; without it the name would find this
            // method. The answer goes to a local first, so a cancelled or failed lookup leaves the
            // row as it was.
            p = orv::ConsultaProdutoAncora(servico, l.Cna);
        });
        AplicaRespostaAncora(l, p);
        MostraLinha(linha);
        return true;
    } catch (const EOperacaoCancelada&) {
        // The user asked for the stop, so there is no message; false ends the loop in
        // spbBuscarClick before its closing notice.
        return false;
    } catch (const EOrvalis& e) {
        if (e.Mensagem().startsWith(kPrefixoConsulta)) {
            // The service's answer for this product: told, and the run goes on with the next.
            MostraErro(QString(e.Mensagem()).replace(QStringLiteral("\n\nNenhum"), QStringLiteral("\nNenhum")));
            // True although nothing was applied: the row keeps its values and the loop goes on.
            return true;
        }
        MostraErro(e.Mensagem());
        return false;
    }
}

void TfrmBuscaInfAncora::btnLimparClick() {
    m_produtos.clear();
    Mostra();
    m_ui->chbTodos->setChecked(false);
    // Stays disabled until spbFiltrarClick loads a list again.
    m_ui->chbTodos->setEnabled(false);
}

void TfrmBuscaInfAncora::btnConfirmarClick() {
    if (!Confirma(QStringLiteral("Deseja salvar NCM/EAN para os produtos marcados?"))) return;
    // AtualizaConfirmar keeps the button disabled while both boxes are off, so at least one of
    // these is true.
    const bool ncm = m_ui->chbSalvarNCM->isChecked(), ean = m_ui->chbSalvarEAN->isChecked();
    QList<TLinhaAncora> linhas;
    for (const auto& p : m_produtos)
        if (p.Marcado) linhas << TLinhaAncora{p.CodPro, true, p.NcmNovo, p.EanNovo};
    TResultadoGravacaoAncora r;
    try {
        r = GravaNcmEanAncora(linhas, ncm, ean, UsuarioAtual);
    } catch (const EOrvalis& e) {
        // The marks are still set, so the user can confirm again without choosing the rows anew.
        MostraErro(e.Mensagem());
        return;
    }
    // The rows show what the catalogue now holds (refused values stay out of it).
    for (auto& p : m_produtos) {
        if (!p.Marcado) continue;
        // Marks go only after a save that did not throw.
        p.Marcado = false;
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodFiscal, CodBarras From Produtos Where CodPro = ?"), {p.CodPro});
        if (q.next()) {
            p.Ncm = q.value(0).toString();
            p.Ean = q.value(1).toString();
        }
    }
    Mostra();
    // Saved and refused are told separately. With 3 saved and 1 refused both messages appear; with
    // none saved and 1 refused only the refusal; with neither, the notice that there was nothing
    // to change.
    if (r.Gravados > 0) {
        MostraInformacao(QStringLiteral("Atualização realizada com sucesso!"));
        m_ui->chbTodos->setChecked(false);
    } else if (r.Recusados.isEmpty()) {
        MostraAviso(QStringLiteral("Não foi marcado nenhum produto para atualização ou os produtos marcados não possuem dados a alterar!"));
    }
    if (!r.Recusados.isEmpty())
        MostraAviso(QStringLiteral("Dados da Rede Âncora recusados:\n") + r.Recusados.join(QLatin1Char('\n')));
}

}  // namespace orv
