/*
 * Compares the suppliers' answers to one order's quotation and lets the buyer choose winners,
 * change prices, accept or delete offers and generate purchase orders. CarregaComparativo is the
 * centre: it fills m_itens, drops the kept offers and redraws. The current row of the items grid
 * decides which answers are listed, and rows in both grids index m_itens and Respostas directly,
 * so grids and vectors must stay in the same order. The other tabs are filled by MudaAba when
 * entered. Accepted offers only set m_ofertasAlteradas, and the next change of tab reloads the
 * comparison.
 */
#include "purchasing/orders/windows/untCompararCotacaoEletronica.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/ModeloRelatorio.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RotinasFormulario.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "purchasing/orders/windows/CelulaGrade.h"
#include "purchasing/orders/windows/untPedCompra.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untCompararCotacaoEletronica.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace orv;
using namespace orv::compras;

TfrmCompararCotacaoEletronica* frmCompararCotacaoEletronica = nullptr;

// A replaceable function that tells which order the user is working on. By default it asks the
// purchase order window, and 0 means there is no such window.
int (*TfrmCompararCotacaoEletronica::PedidoAtual)() = [] { return frmPedCompra ? frmPedCompra->CodigoAtual() : 0; };

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");
QString Moeda(double v) { return FormataFloat(kMoeda, v); }
// These are the tab positions in pgcComparativo, so their order must match the order of the tabs
// in the form.
enum { aComparativo, aTop3, aOrdens, aOfertas };

}  // namespace

TfrmCompararCotacaoEletronica::TfrmCompararCotacaoEletronica(QWidget* parent)
    : QWidget(parent), ui(new Ui::TfrmCompararCotacaoEletronica) {
    ui->setupUi(this);
    ui->btnGerar->setText(QStringLiteral("&Gerar\nordem compra"));
    for (QTableWidget* g : {ui->grdItens, ui->grdRespostas, ui->grdTop3, ui->grdOrdens, ui->grdOfertas, ui->grdOfertasItens})
        g->verticalHeader()->hide();
    const int larguras[] = {80, 120, 260, 70, 200, 110};
    for (int i = 0; i < 6; ++i) LarguraColuna(ui->grdItens, i, larguras[i]);
    // The description takes what the window has left: the winner's columns stay in sight.
    ui->grdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui->grdRespostas->setColumnWidth(0, 260);
    ui->grdRespostas->setColumnWidth(1, 110);
    ui->grdRespostas->horizontalHeader()->setStretchLastSection(true);
    ui->grdOrdens->horizontalHeader()->setStretchLastSection(true);
    ui->grdTop3->setColumnCount(15);
    ui->grdTop3->setHorizontalHeaderLabels({QStringLiteral("Ref.fabricante"), QStringLiteral("Produto"), QStringLiteral("Fabricante"),
                                            QStringLiteral("Qtd"), QStringLiteral("Últ.custo"), QStringLiteral("1º preço"),
                                            QStringLiteral("Fornecedor"), QStringLiteral("Desvio"), QStringLiteral("2º preço"),
                                            QStringLiteral("Fornecedor"), QStringLiteral("Desvio"), QStringLiteral("3º preço"),
                                            QStringLiteral("Fornecedor"), QStringLiteral("Desvio"), QStringLiteral("Cód.")});
    // Column 14 carries the product code; it is hidden here and left out of the export, which
    // stops at column 13.
    ui->grdTop3->setColumnHidden(14, true);
    const int largurasTop3[] = {100, 200, 90, 60, 90, 90, 150, 60, 90, 150, 60, 90, 150, 60};
    for (int c = 0; c < 14; ++c) LarguraColuna(ui->grdTop3, c, largurasTop3[c]);
    const int largurasOfertas[] = {100, 90, 160, 90, 160, 95};
    for (int c = 0; c < 6; ++c) LarguraColuna(ui->grdOfertas, c, largurasOfertas[c]);
    const int largurasItensOferta[] = {60, 110, 100, 200, 90, 80};
    for (int c = 0; c < 6; ++c) LarguraColuna(ui->grdOfertasItens, c, largurasItensOferta[c]);
    connect(ui->grdItens, &QTableWidget::currentCellChanged, this, [this](int l, int, int anterior) {
        // Only a change of row draws the answers again; moving between columns of the same product
        // keeps the selected answer.
        if (l != anterior) MostraRespostas();
    });
    connect(ui->grdRespostas, &QTableWidget::currentCellChanged, this, [this] {
        const TItemComparativo* i = ItemAtual();
        const TRespostaCotacao* r = RespostaAtual();
        // F2 needs an answer that is not already the winner, F5 needs just an answer, and the
        // delete button needs an answer with an offer code. MostraRespostas repeats these rules
        // because it blocks this signal while drawing.
        ui->lblF2->setEnabled(i && r && r->NomeFor != i->NomeVenc);
        ui->lblF5->setEnabled(r != nullptr);
        ui->btnExcluirOferta->setEnabled(r && r->CodOferta > 0);
    });
    connect(ui->grdOfertas, &QTableWidget::currentCellChanged, this, [this] { MostraOfertasItens(); });
    connect(ui->chkMenores, &QCheckBox::toggled, this, [this] { MostraOfertas(); });
    connect(ui->pgcComparativo, &QTabWidget::currentChanged, this, &TfrmCompararCotacaoEletronica::MudaAba);
    connect(ui->btnGerar, &QPushButton::clicked, this, &TfrmCompararCotacaoEletronica::btnGerarClick);
    connect(ui->btnExcluirOferta, &QPushButton::clicked, this, &TfrmCompararCotacaoEletronica::btnExcluirOfertaClick);
    connect(ui->btnAceitarOferta, &QPushButton::clicked, this, &TfrmCompararCotacaoEletronica::btnAceitarOfertaClick);
    connect(ui->btnExportar, &QPushButton::clicked, this, &TfrmCompararCotacaoEletronica::btnExportarClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

TfrmCompararCotacaoEletronica::~TfrmCompararCotacaoEletronica() {
    // The global is cleared only when it points to this window, so destroying another instance
    // does not lose the one in use.
    if (frmCompararCotacaoEletronica == this) frmCompararCotacaoEletronica = nullptr;
    delete ui;
}

void TfrmCompararCotacaoEletronica::showEvent(QShowEvent* e) {
    // A supervisor's authorisation lasts while the window is shown.
    m_autorizado = false;
    QWidget::showEvent(e);
}

bool TfrmCompararCotacaoEletronica::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const int atual = PedidoAtual ? PedidoAtual() : 0;
        // Returning to this window follows the order now open in the purchase order window; 0 or
        // the order already loaded changes nothing. The zero timer puts the load off until the
        // activation event has been handled, so an error message is not opened in the middle of
        // it.
        if (atual > 0 && atual != m_codPedCompra) QTimer::singleShot(0, this, [this, atual] { CarregaComparativo(atual); });
    }
    return QWidget::event(e);
}

// The pointer leads into m_itens, so it must not be used after CarregaComparativo or an erase. No
// current row gives null.
TItemComparativo* TfrmCompararCotacaoEletronica::ItemAtual() {
    const int l = ui->grdItens->currentRow();
    return l >= 0 && l < int(m_itens.size()) ? &m_itens[size_t(l)] : nullptr;
}

// The pointer leads into the item's Respostas, which MostraRespostas sorts in place, so after a
// redraw it may stand for another supplier's answer.
TRespostaCotacao* TfrmCompararCotacaoEletronica::RespostaAtual() {
    TItemComparativo* i = ItemAtual();
    const int l = ui->grdRespostas->currentRow();
    return i && l >= 0 && l < int(i->Respostas.size()) ? &i->Respostas[size_t(l)] : nullptr;
}

// Loads an order and returns to the first tab. When the read fails the window is left empty under
// the new order number, not with the previous order's items.
void TfrmCompararCotacaoEletronica::CarregaComparativo(int codPedCompra) {
    m_codPedCompra = codPedCompra;
    setWindowTitle(QStringLiteral("Comparativo de cotações - Pedido de compra %1").arg(codPedCompra));
    try {
        m_itens = compras::CarregaComparativo(codPedCompra);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        m_itens.clear();
    }
    // The kept offers belong to the previous load; emptying both lists makes MostraOfertas read
    // them again.
    m_ofertas.clear();
    m_produtosOferta.clear();
    m_ofertasAlteradas = false;
    MostraItens();
    CarregaOrdensGeradas();
    // Blocked so that going back to the first tab does not run MudaAba, which itself calls this
    // method.
    const QSignalBlocker b(ui->pgcComparativo);
    ui->pgcComparativo->setCurrentIndex(aComparativo);
    ui->grdItens->setFocus();
}

void TfrmCompararCotacaoEletronica::MostraItens() {
    // The row is taken before the count changes, so the selection stays near its place: with row 5
    // selected and five rows left, min(5, 4) selects row 4.
    const int atual = std::max(0, ui->grdItens->currentRow());
    const QSignalBlocker b(ui->grdItens);
    ui->grdItens->setRowCount(int(m_itens.size()));
    for (int l = 0; l < int(m_itens.size()); ++l) {
        const TItemComparativo& i = m_itens[size_t(l)];
        PoeCelula(ui->grdItens, l, 0, QString::number(m_codPedCompra), false, true);
        PoeCelula(ui->grdItens, l, 1, i.CodProFabr, false, false);
        PoeCelula(ui->grdItens, l, 2, i.Descricao, false, false);
        PoeCelula(ui->grdItens, l, 3, FormataFloat(QStringLiteral("#0.00"), i.Qtde), false, true);
        PoeCelula(ui->grdItens, l, 4, i.NomeVenc, false, false);
        // Without a winner the price cell is left blank instead of showing 0,00.
        PoeCelula(ui->grdItens, l, 5, i.NomeVenc.isEmpty() ? QString() : Moeda(i.PrecoVenc), false, true);
    }
    if (!m_itens.empty()) ui->grdItens->setCurrentCell(std::min(atual, int(m_itens.size()) - 1), 1);
    // The grid's signals are blocked above, so the answers of the selected row are drawn here, and
    // only once.
    MostraRespostas();
}

void TfrmCompararCotacaoEletronica::MostraRespostas() {
    TItemComparativo* i = ItemAtual();
    const QSignalBlocker b(ui->grdRespostas);
    ui->grdRespostas->setRowCount(i ? int(i->Respostas.size()) : 0);
    if (i) {
        // The item's own vector is sorted, not a copy, so that grid row l and Respostas[l] remain
        // the same answer, as RespostaAtual relies on. The stable sort keeps equal prices in their
        // former order.
        std::stable_sort(i->Respostas.begin(), i->Respostas.end(),
                         [](const TRespostaCotacao& a, const TRespostaCotacao& b) { return a.PrecoAux < b.PrecoAux; });
        for (int l = 0; l < int(i->Respostas.size()); ++l) {
            const TRespostaCotacao& r = i->Respostas[size_t(l)];
            // The winner is recognised by the supplier's name and shown in red.
            const QColor cor = r.NomeFor == i->NomeVenc ? QColor(Qt::red) : QColor(Qt::black);
            const QString textos[] = {r.NomeFor, Moeda(r.PrecoAux), r.Observacao};
            for (int c = 0; c < 3; ++c) PoeCelula(ui->grdRespostas, l, c, textos[c], false, c == 1)->setForeground(cor);
        }
        if (!i->Respostas.empty()) ui->grdRespostas->setCurrentCell(0, 0);
    }
    // With this grid's signals blocked, the labels and the button are set here; without any answer
    // all three are disabled.
    const TRespostaCotacao* r = RespostaAtual();
    ui->lblF2->setEnabled(i && r && r->NomeFor != i->NomeVenc);
    ui->lblF5->setEnabled(r != nullptr);
    ui->btnExcluirOferta->setEnabled(r && r->CodOferta > 0);
}

// Fills the list of purchase orders generated from this one. btnGerarClick takes its row count as
// the sign that orders already exist, so it is refreshed with each load of the comparison.
void TfrmCompararCotacaoEletronica::CarregaOrdensGeradas() {
    std::vector<TOrdemGerada> o;
    try {
        o = OrdensGeradas(m_codPedCompra);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    ui->grdOrdens->setRowCount(int(o.size()));
    for (int l = 0; l < int(o.size()); ++l) {
        const TOrdemGerada& g = o[size_t(l)];
        PoeCelula(ui->grdOrdens, l, 0, QString::number(g.Codigo), false, true);
        PoeCelula(ui->grdOrdens, l, 1, QString::number(g.CodFor), false, true);
        PoeCelula(ui->grdOrdens, l, 2, g.NomeFor, false, false);
        PoeCelula(ui->grdOrdens, l, 3, QString::number(g.Itens), false, true);
        PoeCelula(ui->grdOrdens, l, 4, Moeda(g.Total), false, true);
    }
}

// ---- Comparativo keys ------------------------------------------------------------------------------

void TfrmCompararCotacaoEletronica::DefineVencedorClick() {
    TItemComparativo* i = ItemAtual();
    TRespostaCotacao* r = RespostaAtual();
    if (!i || !r || r->NomeFor == i->NomeVenc) return;
    if (!Confirma(QStringLiteral("Deseja marcar o fornecedor ") + r->NomeFor + QStringLiteral("\r\ncomo vencedor para o produto ") +
                  i->CodProFabr + QLatin1Char('?')))
        return;
    // The authorisation is asked for once: when granted it is remembered for the next winners,
    // until showEvent clears it.
    if (!m_autorizado) {
        if (!AutorizaOperacao(QStringLiteral("Definir vencedor"), QStringLiteral("PE1"), 110)) return;
        m_autorizado = true;
    }
    try {
        if (!DefineVencedor(m_codPedCompra, i->CodPro, r->CodFor)) {
            MostraAviso(QStringLiteral("O item foi retirado da cotação por outro usuário."));
            // The reload replaces m_itens, so i and r are no longer valid and the method must
            // return.
            CarregaComparativo(m_codPedCompra);
            return;
        }
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        return;
    }
    // The saved winner is copied into the loaded item, which avoids reading the whole comparison
    // again.
    i->CodForVenc = r->CodFor;
    i->NomeVenc = r->NomeFor;
    i->PrecoVenc = r->PrecoAux;
    // Moves on to the next product and stays on the last one: with three items and row 2 selected,
    // min(3, 2) gives 2.
    const int proxima = std::min(ui->grdItens->currentRow() + 1, int(m_itens.size()) - 1);
    MostraItens();
    // MostraItens has reselected the old row; this change emits the signal that draws the next
    // product's answers.
    ui->grdItens->setCurrentCell(proxima, 1);
}

void TfrmCompararCotacaoEletronica::AlteraPrecoClick() {
    TItemComparativo* i = ItemAtual();
    TRespostaCotacao* r = RespostaAtual();
    if (!i || !r) return;
    bool ok = false;
    const QString t = QInputDialog::getText(this, QStringLiteral("Informe novo preço"), QStringLiteral("Valor"), QLineEdit::Normal,
                                            FormataFloat(QStringLiteral("#0.00"), r->PrecoAux), &ok);
    if (!ok) return;
    double preco = 0;
    // Cancelling the input ends quietly, but an unreadable text or a price of 0 or less is refused
    // with a message.
    if (!TentaLerValor(t.trimmed(), preco) || preco <= 0) {
        MostraErro(QStringLiteral("Valor inválido"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja alterar preço do produto ") + i->CodProFabr + QStringLiteral("\r\npara o fornecedor ") +
                  r->NomeFor + QLatin1Char('?')))
        return;
    try {
        if (!AlteraPrecoResposta(r->CodCotacao, r->CodPro, preco)) {
            MostraAviso(QStringLiteral("A resposta do fornecedor não existe mais."));
            CarregaComparativo(m_codPedCompra);
            return;
        }
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        return;
    }
    // Both prices take the new value: the answers are sorted and shown by PrecoAux, while
    // MostraOfertas works out the best price from Preco.
    r->Preco = r->PrecoAux = preco;
    // The shown winner follows the cheapest answer; the stored winner stays.
    const TRespostaCotacao* m = MenorResposta(*i);
    // When MenorResposta finds none, the winner is shown blank.
    i->NomeVenc = m ? m->NomeFor : QString();
    i->PrecoVenc = m ? m->PrecoAux : 0;
    MostraItens();
}

void TfrmCompararCotacaoEletronica::ExcluiItemClick() {
    TItemComparativo* i = ItemAtual();
    if (!i || !Confirma(QStringLiteral("Deseja excluir cotação do produto ") + i->CodProFabr + QLatin1Char('?'))) return;
    try {
        RetiraItemCotacao(m_codPedCompra, i->CodPro);
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        return;
    }
    // The purchase order window lists the same items, so when it has this order open it must read
    // them again.
    if (frmPedCompra && frmPedCompra->CodigoAtual() == m_codPedCompra) frmPedCompra->CarregaItensPedido();
    // The erase uses the grid's row, which relies on grid and vector still being in the same
    // order; i must not be used afterwards.
    m_itens.erase(m_itens.begin() + ui->grdItens->currentRow());
    MostraItens();
}

// Selects the first item from the top whose reference or description begins with the typed text,
// in any letter case: "par" finds "PARAFUSO" but not "KIT PARAFUSO". When nothing matches, the
// selection stays where it was.
void TfrmCompararCotacaoEletronica::BuscaProduto(bool porReferencia) {
    bool ok = false;
    const QString t = QInputDialog::getText(this, QStringLiteral("Busca produto"),
                                            porReferencia ? QStringLiteral("Ref.fabricante") : QStringLiteral("Descrição produto"),
                                            QLineEdit::Normal, QString(), &ok)
                          .trimmed()
                          .toUpper();
    if (!ok || t.isEmpty()) return;
    for (int l = 0; l < int(m_itens.size()); ++l)
        if ((porReferencia ? m_itens[size_t(l)].CodProFabr : m_itens[size_t(l)].Descricao).toUpper().startsWith(t)) {
            ui->grdItens->setCurrentCell(l, 1);
            return;
        }
}

void TfrmCompararCotacaoEletronica::btnGerarClick() {
    // The generated orders list serves as the test, so a second generation for the same order is
    // refused before the buyer is asked for.
    if (ui->grdOrdens->rowCount() > 0) {
        MostraAviso(kMsgOrdensJaGeradas);
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Informe o comprador responsável"), 150, 450, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    AdicionaRotuloDinamico(f.get(), 12, QStringLiteral("Comprador"), 20);
    auto* cod = new QLineEdit(f->pnlDinamico);
    cod->setObjectName(QStringLiteral("edtComprador"));
    cod->setGeometry(20, 32, 80, 24);
    ConectaFiltroNumero(cod, QStringLiteral("#0."), true);
    auto* nome = new QLabel(f->pnlDinamico);
    nome->setObjectName(QStringLiteral("lblComprador"));
    nome->setGeometry(110, 32, 300, 24);
    // Enter in the code shows the buyer's name, or clears it for an unknown code, and moves the
    // focus to the button only when the buyer exists.
    QObject::connect(cod, &QLineEdit::returnPressed, f.get(), [cod, nome, &f] {
        const QVariant n = ValorSQL(QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"), {cod->text().toInt()});
        nome->setText(n.isValid() ? n.toString() : QString());
        if (n.isValid())
            if (auto* b = f->findChild<QPushButton*>(QStringLiteral("btnDinamico1"))) b->setFocus();
    });
    cod->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    // The edit can still be read after the dialog closes, because f keeps the form alive until
    // this method returns.
    if (cod->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Comprador deve ser informado!"));
        return;
    }
    // Checked again here, because the dialog can be confirmed without pressing Enter in the code.
    if (!ValorSQL(QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"), {cod->text().toInt()}).isValid()) {
        MostraAviso(QStringLiteral("Comprador não encontrado!"));
        return;
    }
    std::vector<int> ordens;
    try {
        ordens = GeraOrdensCompra(m_codPedCompra, cod->text().toInt());
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        // After a failure only the list of generated orders is read again, so it shows what is
        // stored now.
        CarregaOrdensGeradas();
        return;
    }
    // An empty result is not treated as a failure: the reload and the move to the orders tab still
    // follow.
    if (ordens.empty()) MostraAviso(QStringLiteral("Nenhum item tem fornecedor vencedor com preço respondido!"));
    CarregaComparativo(m_codPedCompra);
    // Must come after the load, which ends on the first tab. The change of tab runs MudaAba, which
    // reads the generated orders.
    ui->pgcComparativo->setCurrentIndex(aOrdens);
}

// ---- Offers and top 3 ------------------------------------------------------------------------------

void TfrmCompararCotacaoEletronica::btnExcluirOfertaClick() {
    const TRespostaCotacao* r = RespostaAtual();
    // Only an answer with an offer code above 0 has an offer to delete, the same rule that enables
    // the button.
    if (!r || r->CodOferta <= 0 || !Confirma(QStringLiteral("Deseja excluir a oferta?"))) return;
    try {
        ExcluiOferta(r->CodCotacao, r->CodPro);
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        return;
    }
    // The answers are read again from the database, and r is not valid after this.
    CarregaComparativo(m_codPedCompra);
}

// Lists the products that have offers. The offers are read on first use and kept until
// CarregaComparativo empties them, so ticking chkMenores only filters what is in memory.
void TfrmCompararCotacaoEletronica::MostraOfertas() {
    if (m_ofertas.empty() && m_produtosOferta.empty()) {
        try {
            m_ofertas = OfertasPedido(m_codPedCompra);
        } catch (const EOrvalis& x) {
            MostraErro(x.Mensagem());
        }
        for (const TItemComparativo& i : m_itens) {
            // Only products with at least one offer get a line. The first offer found is the one
            // compared below.
            auto o = std::find_if(m_ofertas.begin(), m_ofertas.end(), [&](const TOferta& x) { return x.CodPro == i.CodPro; });
            if (o == m_ofertas.end()) continue;
            TProdutoOferta p;
            p.CodPro = i.CodPro;
            p.Ref = i.CodProFabr;
            p.Fabricante = i.Fabricante;
            p.Produto = i.Descricao;
            p.Precus = i.Precus;
            // A MelhorPreco of 0 means none found yet, and answers priced 0 are passed over. On a
            // tie the first supplier met stays.
            for (const TRespostaCotacao& r : i.Respostas)
                if (r.Preco > 0 && (p.MelhorPreco == 0 || r.Preco < p.MelhorPreco)) {
                    p.MelhorPreco = r.Preco;
                    p.Fornecedor = r.NomeFor;
                }
            // With answers of 12,00 and 10,00 and a first offer of 9,50, MelhorPreco is 10,00 and
            // the offer is better. An offer of exactly 10,00 is not, and without a priced answer
            // the result is false.
            p.MelhorOferta = p.MelhorPreco > 0 && o->Valor < p.MelhorPreco;   // offers come by value
            m_produtosOferta.push_back(p);
        }
    }
    const QSignalBlocker b(ui->grdOfertas);
    ui->grdOfertas->setRowCount(0);
    for (const TProdutoOferta& p : m_produtosOferta) {
        if (ui->chkMenores->isChecked() && !p.MelhorOferta) continue;
        const int l = ui->grdOfertas->rowCount();
        ui->grdOfertas->insertRow(l);
        // The product code is kept in the cell because the filter skips products, so a grid row
        // does not index m_produtosOferta.
        PoeCelula(ui->grdOfertas, l, 0, p.Ref, false, false)->setData(Qt::UserRole, p.CodPro);
        PoeCelula(ui->grdOfertas, l, 1, p.Fabricante, false, false);
        PoeCelula(ui->grdOfertas, l, 2, p.Produto, false, false);
        PoeCelula(ui->grdOfertas, l, 3, p.Precus > 0 ? Moeda(p.Precus) : QString(), false, true);
        PoeCelula(ui->grdOfertas, l, 4, p.Fornecedor, false, false);
        PoeCelula(ui->grdOfertas, l, 5, p.MelhorPreco > 0 ? Moeda(p.MelhorPreco) : QString(), false, true);
    }
    if (ui->grdOfertas->rowCount() > 0) ui->grdOfertas->setCurrentCell(0, 0);
    // Called directly because the grid's signals are blocked above; it also empties the lower list
    // when the filter leaves no product.
    MostraOfertasItens();
}

void TfrmCompararCotacaoEletronica::MostraOfertasItens() {
    const int l = ui->grdOfertas->currentRow();
    // Without a selected row codPro is 0, which lists nothing as long as product codes are above
    // 0.
    const int codPro = l >= 0 && ui->grdOfertas->item(l, 0) ? ui->grdOfertas->item(l, 0)->data(Qt::UserRole).toInt() : 0;
    double melhor = 0;
    for (const TProdutoOferta& p : m_produtosOferta)
        if (p.CodPro == codPro) melhor = p.MelhorPreco;
    ui->grdOfertasItens->setRowCount(0);
    for (int k = 0; k < int(m_ofertas.size()); ++k) {
        const TOferta& o = m_ofertas[size_t(k)];
        if (o.CodPro != codPro) continue;
        const int r = ui->grdOfertasItens->rowCount();
        ui->grdOfertasItens->insertRow(r);
        // Red marks an offer below the best answered price; when no answer had a price there is
        // nothing to compare and the row stays black.
        const QColor cor = melhor > 0 && o.Valor < melhor ? QColor(Qt::red) : QColor(Qt::black);
        const QString textos[] = {QString::number(o.CodOferta), o.CodProFabr, o.Fabricante, o.NomeFor, Moeda(o.Valor),
                                  FormataFloat(QStringLiteral("#0.00"), o.Estoque)};
        for (int c = 0; c < 6; ++c) PoeCelula(ui->grdOfertasItens, r, c, textos[c], false, c == 0 || c >= 4)->setForeground(cor);
        // Keeps the offer's index in m_ofertas, since rows here count only this product's offers:
        // rows 0 and 1 may be offers 4 and 7. btnAceitarOfertaClick reads it back.
        ui->grdOfertasItens->item(r, 0)->setData(Qt::UserRole, k);
    }
    if (ui->grdOfertasItens->rowCount() > 0) ui->grdOfertasItens->setCurrentCell(0, 1);
}

void TfrmCompararCotacaoEletronica::btnAceitarOfertaClick() {
    const int l = ui->grdOfertasItens->currentRow();
    if (l < 0 || !ui->grdOfertasItens->item(l, 0)) {
        MostraAviso(QStringLiteral("Selecione o produto para aceitar a oferta!"));
        return;
    }
    // The index stays valid because a reload that empties m_ofertas leaves this tab, and entering
    // it again rebuilds the list.
    const TOferta o = m_ofertas[size_t(ui->grdOfertasItens->item(l, 0)->data(Qt::UserRole).toInt())];
    if (!Confirma(QStringLiteral("Deseja aceitar a oferta para o produto ") + o.CodProFabr)) return;
    try {
        if (!AceitaOferta(o)) MostraAviso(QStringLiteral("A resposta do fornecedor não existe mais."));
    } catch (const EOrvalis& x) {
        MostraAviso(x.Mensagem());
        return;
    }
    // The reload waits for the next change of tab, so several offers can be accepted in a row
    // without the list being rebuilt. The flag is also set when the answer no longer existed, so
    // that case is read again too.
    m_ofertasAlteradas = true;
}

void TfrmCompararCotacaoEletronica::MostraTop3() {
    MostraAguarde(this, QStringLiteral("Gerando planilha! Aguarde..."));
    // Worked out from the items in memory; MudaAba has already reloaded them if offers were
    // accepted.
    m_top3 = Top3(m_itens);
    ui->grdTop3->setRowCount(int(m_top3.size()));
    const QColor fundos[] = {QColor(0xC0, 0xDC, 0xC0), QColor(Qt::yellow), QColor(0xA6, 0xCA, 0xF0)};
    for (int l = 0; l < int(m_top3.size()); ++l) {
        const TLinhaTop3& t = m_top3[size_t(l)];
        PoeCelula(ui->grdTop3, l, 0, t.CodProFabr, false, false);
        PoeCelula(ui->grdTop3, l, 1, t.Descricao, false, false);
        PoeCelula(ui->grdTop3, l, 2, t.Fabricante, false, false);
        PoeCelula(ui->grdTop3, l, 3, FormataFloat(QStringLiteral("#0.00"), t.Qtd), false, true);
        PoeCelula(ui->grdTop3, l, 4, Moeda(t.CustoUltEntrada), false, true);
        for (int k = 0; k < 3; ++k) {
            // A place without a supplier shows a blank price, not 0,00, and a missing deviation is
            // blank too.
            const QString textos[] = {t.Forn[k].isEmpty() ? QString() : Moeda(t.Preco[k]), t.Forn[k],
                                      t.Desvio[k] ? FormataFloat(QStringLiteral("#0.00"), *t.Desvio[k]) : QString()};
            for (int c = 0; c < 3; ++c) {
                // Each place takes three columns from column 5 on: for the second place, k = 1,
                // the price is in 8, the supplier in 9 and the deviation in 10.
                QTableWidgetItem* i = PoeCelula(ui->grdTop3, l, 5 + 3 * k + c, textos[c], false, c != 1);
                i->setBackground(fundos[k]);
                i->setForeground(QColor(Qt::black));
            }
        }
        PoeCelula(ui->grdTop3, l, 14, QString::number(t.CodPro), false, true);
    }
    ui->lblCotados->setText(QStringLiteral("%1 ítens cotados").arg(ItensCotadosTop3(m_top3)));
    EscondeAguarde();
}

void TfrmCompararCotacaoEletronica::btnExportarClick() {
    // There is nothing to export until MostraTop3 has produced lines.
    if (m_top3.empty()) return;
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportação Excel"), QString(),
                                                         QStringLiteral("Arquivos Excel (*.xlsx)"));
    if (arquivo.isEmpty()) return;
    TTabelaExportacao t;
    for (int c = 0; c < 14; ++c) t.Titulos << ui->grdTop3->horizontalHeaderItem(c)->text();
    t.Linhas = ui->grdTop3->rowCount();
    // The cells are handed over as the text shown in the grid, so prices arrive already formatted.
    // A cell without an item gives an empty text.
    t.Valor = [this](int l, int c) -> QVariant {
        const QTableWidgetItem* i = ui->grdTop3->item(l, c);
        return i ? i->text() : QString();
    };
    try {
        // The extension is added only when the typed name lacks it, in any letter case.
        ExportaTabela(arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? arquivo : arquivo + QStringLiteral(".xlsx"), t);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
}

// Fills the tab being entered, so its data is as recent as the last change of tab.
void TfrmCompararCotacaoEletronica::MudaAba(int aba) {
    if (m_ofertasAlteradas) {
        // The load clears m_ofertasAlteradas and goes back to the first tab, so the tab the user
        // chose is put back with the signal blocked; otherwise this method would run again for the
        // same change.
        CarregaComparativo(m_codPedCompra);
        const QSignalBlocker b(ui->pgcComparativo);
        ui->pgcComparativo->setCurrentIndex(aba);
    }
    if (aba == aTop3) MostraTop3();
    else if (aba == aOfertas) MostraOfertas();
    else if (aba == aOrdens) CarregaOrdensGeradas();
}

void TfrmCompararCotacaoEletronica::keyPressEvent(QKeyEvent* e) {
    // The function keys and Delete act only on the first tab. On the others they are still
    // consumed, without reaching the base class.
    const bool comparativo = ui->pgcComparativo->currentIndex() == aComparativo;
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_F2:
        // The label's enabled state carries the rule for the key, so the key and the hint on
        // screen agree; F5 works the same way with its own label.
        if (comparativo && ui->lblF2->isEnabled()) DefineVencedorClick();
        return;
    case Qt::Key_F3:
        if (comparativo) BuscaProduto(true);
        return;
    case Qt::Key_F4:
        if (comparativo) BuscaProduto(false);
        return;
    case Qt::Key_F5:
        if (comparativo && ui->lblF5->isEnabled()) AlteraPrecoClick();
        return;
    case Qt::Key_F6:
        if (comparativo) CarregaComparativo(m_codPedCompra);
        return;
    case Qt::Key_Delete:
        if (comparativo) ExcluiItemClick();
        return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}
