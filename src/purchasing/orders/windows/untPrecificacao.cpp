/*
 * Runs the pricing of products over a sales period: a run is built from the period's sales or read
 * by number, given new margins or prices in a grid, stored, applied to the products and, if
 * needed, reverted. The run lives in m_run, with m_temRun telling whether one is loaded,
 * m_alterado whether it has unsaved edits and m_modo what the user may do with it. A grid row has
 * the same index as its item in m_run.Itens, and filtering only hides rows. After an edit,
 * CalculaTotais must run before the buttons are refreshed, as it also rewrites the rows whose
 * percentages depend on the totals.
 */
#include "purchasing/orders/windows/untPrecificacao.h"
#include "purchasing/orders/windows/CelulaGrade.h"

#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untAguarde.h"
#include "purchasing/orders/windows/ExportaGrade.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untPrecificacao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace orv {

using namespace compras;
using bancos::DataDe;

TfrmPrecificacao* frmPrecificacao = nullptr;

namespace {
// The constant exists only for its initialiser, which ties the menu entry to the opening of this
// window before any code here is called.
const bool registrado = RegistraJanela(QStringLiteral("menPrecificacao"), [] { AbreFormulario(frmPrecificacao); });

const QString kM = QStringLiteral("#0.00");
const QString kP = QStringLiteral("#0.000");
// A missing value becomes a blank cell, so the user can tell "not informed" from a real zero.
QString Opc(const std::optional<double>& v, const QString& m = kM) { return v ? FormataFloat(m, *v) : QString(); }
QString Dinheiro(double v) { return FormataAlinhado(QStringLiteral("###,###,##0.00"), v).trimmed(); }
const QString kData = QStringLiteral("dd/MM/yyyy");

// The panel is the parent of the new field, so Qt deletes the field with the dialog and callers
// must not keep the pointer longer. The box starts 3 pixels above the label's position to line up
// with its text: a label at 54 gets a box at 51.
QLineEdit* CampoDinamico(TfrmDinamico* f, const char* nome, const QString& rotulo, int topo, bool somenteLeitura = false,
                         const QString& mascara = QString()) {
    AdicionaRotuloDinamico(f, topo, rotulo, 16);
    auto* e = new QLineEdit(f->pnlDinamico);
    e->setObjectName(QLatin1String(nome));
    if (!mascara.isEmpty()) e->setInputMask(mascara);
    e->setReadOnly(somenteLeitura);
    e->setGeometry(170, topo - 3, 150, 24);
    return e;
}

// On text that is not a number it warns, puts the focus back on the field and returns false; the
// caller must then not use v.
bool LeNumero(QLineEdit* e, double& v) {
    if (!TentaLerValor(e->text().trimmed(), v)) {
        MostraAviso(QStringLiteral("Valor inválido!"));
        e->setFocus();
        return false;
    }
    return true;
}
}  // namespace

TfrmPrecificacao::TfrmPrecificacao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmPrecificacao>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmPrecificacao"));
    setWindowTitle(QStringLiteral("Precificação de produtos"));
    auto* g = m_ui->grdItens;
    const QStringList titulos{QStringLiteral("Ref.Fornecedor"), QStringLiteral("Descrição produto"), QStringLiteral("Fabricante"),
                              QStringLiteral("Curva"), QStringLiteral("Qtde"), QStringLiteral("Pr.custo total"),
                              QStringLiteral("Margem atual"), QStringLiteral("Margem"), QStringLiteral("Venda total"),
                              QStringLiteral("%"), QStringLiteral("Venda unit."), QStringLiteral("Marg.nova"),
                              QStringLiteral("Pr.venda novo"), QStringLiteral("Novo total venda"), QStringLiteral("%"),
                              QStringLiteral("Desvio %")};
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    // One width per title, in the same order; a column added to the titles needs a width here and
    // a value in MostraLinha at the same position.
    const int larguras[] = {95, 170, 80, 42, 50, 85, 92, 60, 85, 52, 75, 72, 95, 112, 52, 62};
    for (int c = 0; c < titulos.size(); ++c) LarguraColuna(g, c, larguras[c]);
    connect(m_ui->btnInclusao, &QPushButton::clicked, this, [this] { DefineModo(QStringLiteral("I")); });
    connect(m_ui->btnAlteracao, &QPushButton::clicked, this, [this] { DefineModo(QStringLiteral("A")); });
    connect(m_ui->btnExclusao, &QPushButton::clicked, this, [this] { DefineModo(QStringLiteral("E")); });
    connect(m_ui->btnPesquisa, &QPushButton::clicked, this, [this] { DefineModo(QStringLiteral("P")); });
    connect(m_ui->btnLimpar, &QPushButton::clicked, this, [this] { Limpar(); });
    connect(m_ui->btnLimpar2, &QPushButton::clicked, this, [this] { Limpar(); });
    connect(m_ui->btnSair, &QPushButton::clicked, this, [this] { close(); });
    connect(m_ui->btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(m_ui->btnAplicar, &QPushButton::clicked, this, [this] { Aplicar(); });
    connect(m_ui->btnReverter, &QPushButton::clicked, this, [this] { Reverter(); });
    connect(m_ui->btnExcel, &QPushButton::clicked, this, [this] { Excel(); });
    // textChanged also fires when the code clears the filter, so a clear() elsewhere shows the
    // hidden rows again without calling AplicaFiltro itself.
    connect(m_ui->edtFiltro, &QLineEdit::textChanged, this, [this] { AplicaFiltro(); });
    // textEdited fires only for typing, not for setText or clear, so loading or clearing a run
    // does not mark it as changed.
    connect(m_ui->edtObservacao, &QLineEdit::textEdited, this, [this] {
        m_alterado = true;
        AtualizaBotoes();
    });
    InterceptaTeclas(m_ui->edtCodigo, [this](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        AbreNumero();
        return true;
    });
    InterceptaTeclas(g, [this](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        EditaItem();
        return true;
    });
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { EditaItem(); });
    resize(1340, 640);
    CabeNaTela(this);
    // The window starts in search mode, which also leaves it with an empty run and the buttons set
    // to match.
    DefineModo(QStringLiteral("P"));
}

// Defined here, where the generated Ui class is complete, because the unique_ptr needs the full
// type to delete it.
TfrmPrecificacao::~TfrmPrecificacao() = default;

void TfrmPrecificacao::showEvent(QShowEvent* e) {
    // Permissions are read once, on the first show. A tag of 999 on a button means it is not
    // permitted; the answer is kept in m_pe1 to m_pe3 because AtualizaBotoes enables and disables
    // these buttons again and again and would otherwise switch a forbidden one back on.
    if (!m_permissoes) {
        m_permissoes = true;
        AplicaPermissoes(192, this, {m_ui->btnAplicar, m_ui->btnReverter, m_ui->btnExcel});
        m_pe1 = Tag(m_ui->btnAplicar) != 999;
        m_pe2 = Tag(m_ui->btnReverter) != 999;
        m_pe3 = Tag(m_ui->btnExcel) != 999;
        AtualizaBotoes();
    }
    QWidget::showEvent(e);
}

void TfrmPrecificacao::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        if (Confirma(QStringLiteral("Deseja sair da tela de precificação?"))) close();
        return;
    case Qt::Key_F2:
        LocalizaProduto();
        return;
    case Qt::Key_F3:
        MargemFiltrados();
        return;
    default:
        break;
    }
    // Keys not handled above are offered to the form navigation first and reach Qt's default
    // handling only when it declines them.
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

// modo must be one of the letters I, A, E or P, since its position in "IAEP" picks the caption:
// "E" is at index 2 and gives "Exclusão". Changing mode discards the loaded run without asking,
// and "I" goes straight on to the period dialog.
void TfrmPrecificacao::DefineModo(const QString& modo) {
    m_modo = modo;
    const QStringList nomes{QStringLiteral("Inclusão"), QStringLiteral("Alteração"), QStringLiteral("Exclusão"),
                            QStringLiteral("Pesquisa")};
    m_ui->lblModo->setText(nomes[QStringLiteral("IAEP").indexOf(modo)]);
    Limpar();
    if (modo == QLatin1String("I")) Inclusao();
}

// The run is emptied before the filter is cleared, because that clear fires AplicaFiltro, which
// must find no items left to walk through. m_modo has to be set beforehand: it decides whether the
// number can be typed (not in inclusion) and whether the note can (only in inclusion).
void TfrmPrecificacao::Limpar() {
    m_run = TPrecificacao();
    m_temRun = false;
    m_alterado = false;
    m_ui->edtFiltro->clear();
    m_ui->edtCodigo->clear();
    m_ui->edtDataIni->clear();
    m_ui->edtDataFin->clear();
    m_ui->edtObservacao->clear();
    m_ui->edtData->clear();
    m_ui->edtCodigo->setEnabled(m_modo != QLatin1String("I"));
    m_ui->edtObservacao->setEnabled(m_modo == QLatin1String("I"));
    Mostra();
    if (m_ui->edtCodigo->isEnabled()) m_ui->edtCodigo->setFocus();
}

// Builds a new run in memory only; nothing is stored until Salvar or Aplicar. It is refused while
// another run is open. If the user cancels or the reading fails, the empty run left by Limpar
// stays in place.
void TfrmPrecificacao::Inclusao() {
    if (ExistePrecificacaoAberta()) {
        MostraAviso(kMsgPrecificacaoAberta);
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Criar nova precificação"), 170, 360, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    QLineEdit* ini = CampoDinamico(f.get(), "edtPeriodoIni", QStringLiteral("Período"), 20, false, QStringLiteral("99/99/9999;_"));
    QLineEdit* fim = CampoDinamico(f.get(), "edtPeriodoFin", QStringLiteral("a"), 54, false, QStringLiteral("99/99/9999;_"));
    CompletaDataAoSair(ini);
    CompletaDataAoSair(fim);
    InstalaNavegacao(f.get());
    // The same dialog is shown again after a warning, so the dates already typed are kept. Equal
    // dates pass and give a one-day period; only a final date before the initial one is refused.
    for (;;) {
        ini->setFocus();
        ini->setCursorPosition(0);
        if (f->exec() != QDialog::Accepted) return;
        CompletaDataEdit(ini);
        CompletaDataEdit(fim);
        const QDate di = DataDe(ini), df = DataDe(fim);
        if (!di.isValid() || !df.isValid()) {
            MostraAviso(QStringLiteral("Período inicial e final devem ser informados!"));
            continue;
        }
        if (df < di) {
            MostraAviso(QStringLiteral("Data final menor que a data inicial!"));
            continue;
        }
        {
            // The products counted as the period's sales come in; "Cancelar" drops the reading.
            TAndamentoJanela andamento(QStringLiteral("Consultando vendas do período! Aguarde..."), this);
            // m_run is assigned only when the whole reading succeeds, so an exception leaves it
            // untouched. Cancelado separates the user's own cancel, which ends silently, from a
            // failure that needs a message.
            try {
                andamento.Avanca(0, 0);
                m_run = MontaPrecificacao(di, df, QDate::currentDate(), zcnOrvalis(),
                                          [&](int feitos, int total) { andamento.Avanca(feitos, total); });
            } catch (const EOrvalis& e) {
                if (!andamento.Cancelado()) MostraAviso(e.Mensagem());
                return;
            }
        }
        break;
    }
    m_temRun = true;
    m_alterado = true;
    // The number is only displayed. m_run.Codigo is not set here, and a zero there is what marks
    // the run as new for AtualizaBotoes, Salvar and Aplicar.
    m_ui->edtCodigo->setText(QString::number(ProximoCodigo(QStringLiteral("Precificacao"), QStringLiteral("CodPrecificacao"))));
    Mostra();
    activateWindow();
    m_ui->grdItens->setFocus();
}

// Text that is not a whole number above zero is ignored without a message. The run is read into a
// local first, so a failed or fruitless read leaves the one on screen as it was.
void TfrmPrecificacao::AbreNumero() {
    bool ok = false;
    const int cod = m_ui->edtCodigo->text().trimmed().toInt(&ok);
    if (!ok || cod <= 0) return;
    std::optional<TPrecificacao> p;
    try {
        p = LePrecificacao(cod);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (!p) {
        MostraAviso(QStringLiteral("Precificação não encontrada!"));
        return;
    }
    m_run = *p;
    m_temRun = true;
    m_alterado = false;
    // The number stays locked while its run is loaded, so the two cannot drift apart; Limpar
    // unlocks it. The note can be edited only on an open run in alteration mode.
    m_ui->edtCodigo->setEnabled(false);
    m_ui->edtObservacao->setEnabled(m_modo == QLatin1String("A") && m_run.Aberta());
    Mostra();
    if (m_modo == QLatin1String("E")) m_ui->btnSalvar->setFocus();
    else m_ui->grdItens->setFocus();
}

void TfrmPrecificacao::Mostra() {
    m_ui->edtDataIni->setText(m_run.DataIni.toString(kData));
    m_ui->edtDataFin->setText(m_run.DataFin.toString(kData));
    m_ui->edtData->setText(m_run.Data.toString(kData));
    if (m_ui->edtObservacao->text() != m_run.Observacao) m_ui->edtObservacao->setText(m_run.Observacao);
    auto* g = m_ui->grdItens;
    // The rows must exist before CalculaTotais fills their cells, and the filter comes after that
    // because it hides rows of the finished grid.
    g->setRowCount(int(m_run.Itens.size()));
    CalculaTotais();
    if (!m_run.Itens.empty()) g->setCurrentCell(0, 0);
    AplicaFiltro();
    AtualizaBotoes();
}

// Writes item r into row r, so the grid must not be sorted on its own. Both percentage columns are
// shares of m_totais, the totals of the whole run, and do not change with the filter. Cells are
// created on first use and then only get new text, which keeps their alignment and colour.
void TfrmPrecificacao::MostraLinha(int r) {
    static const QColor verde(0xC0, 0xDC, 0xC0);
    const TItemPrecificacao& i = m_run.Itens[size_t(r)];
    const TTotaisPrecificacao& t = m_totais;
    const QStringList c{i.CodProFabr, i.Descricao, i.Fabricante, i.Curva, FormataFloat(kM, i.Qtd), FormataFloat(kM, i.PrecusTotal),
                        FormataFloat(kM, i.MargemProd), Opc(i.Margem()), FormataFloat(kM, i.PrevendaTotal),
                        Opc(ParticipacaoVenda(i, t), kP), Opc(i.Prevenda()), Opc(i.NovaMargem), Opc(i.NovoPrevenda),
                        Opc(i.NovoTotalVenda()), Opc(ParticipacaoNovaVenda(i, t), kP), Opc(i.Desvio())};
    for (int k = 0; k < c.size(); ++k) {
        auto* it = m_ui->grdItens->item(r, k);
        if (!it) {
            it = new QTableWidgetItem;
            // Columns from 4 (quantity) on hold numbers and are right-aligned; those from 10 (unit
            // sale price) on also get the green background.
            if (k >= 4) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (k >= 10) it->setBackground(verde);
            m_ui->grdItens->setItem(r, k, it);
        }
        it->setText(c[k]);
    }
}

void TfrmPrecificacao::CalculaTotais() {
    auto mostra = [](const TTotaisPrecificacao& t, QLabel* custo, QLabel* vendas, QLabel* margem, QLabel* novo, QLabel* novaMargem,
                     QLabel* desvio) {
        custo->setText(Dinheiro(t.TotalCusto));
        vendas->setText(Dinheiro(t.TotalVendas));
        novo->setText(Dinheiro(t.NovoTotalVendas));
        margem->setText(t.MargemGeral ? FormataFloat(kM, *t.MargemGeral) : QStringLiteral("0,00"));
        novaMargem->setText(t.NovaMargemGeral ? FormataFloat(kM, *t.NovaMargemGeral) : QStringLiteral("0,00"));
        desvio->setText(t.Desvio ? FormataFloat(QStringLiteral("#0.00000"), *t.Desvio) : QStringLiteral("0,00"));
    };
    const auto& u = *m_ui;
    // The qualified name is needed because this method hides the free function of the same name.
    // m_totais is set before the rows are written, since MostraLinha divides by it; one changed
    // item can therefore alter the percentages of the others, and so they are all rewritten.
    m_totais = compras::CalculaTotais(m_run.Itens, {}, true);
    mostra(m_totais, u.lblGeralTotalCusto, u.lblGeralTotalVendas, u.lblGeralMargemGeral,
           u.lblGeralNovoTotalVendas, u.lblGeralNovaMargemGeral, u.lblGeralDesvio);
    // The second set of figures covers only the rows not hidden at this moment.
    mostra(compras::CalculaTotais(m_run.Itens, Visiveis(), false), u.lblFiltroTotalCusto, u.lblFiltroTotalVendas,
           u.lblFiltroMargemGeral, u.lblFiltroNovoTotalVendas, u.lblFiltroNovaMargemGeral, u.lblFiltroDesvio);
    for (int r = 0; r < int(m_run.Itens.size()); ++r) MostraLinha(r);
}

// Returns row numbers that can be used directly as indexes into m_run.Itens. It reads the hidden
// state of the grid, not the filter text, so the filter must already have been applied.
QList<int> TfrmPrecificacao::Visiveis() const {
    QList<int> l;
    for (int r = 0; r < int(m_run.Itens.size()); ++r)
        if (!m_ui->grdItens->isRowHidden(r)) l << r;
    return l;
}

void TfrmPrecificacao::AplicaFiltro() {
    const QString f = m_ui->edtFiltro->text().trimmed();
    for (int r = 0; r < int(m_run.Itens.size()); ++r) {
        const TItemPrecificacao& i = m_run.Itens[size_t(r)];
        // Description and manufacturer match anywhere, the supplier reference only from its start:
        // "12" keeps reference "1234", but keeps "A12" only if one of the other two fields
        // contains "12".
        const bool mostra = f.isEmpty() || i.Descricao.contains(f, Qt::CaseInsensitive) ||
                            i.CodProFabr.startsWith(f, Qt::CaseInsensitive) || i.Fabricante.contains(f, Qt::CaseInsensitive);
        m_ui->grdItens->setRowHidden(r, !mostra);
    }
    const bool filtrado = !f.isEmpty();
    m_ui->grpFiltro->setVisible(filtrado);
    m_ui->lblDicaF3->setVisible(filtrado && !Visiveis().isEmpty());
    // Totals are worked out after the rows are hidden, as they depend on Visiveis. With no filter
    // the filtered box is hidden and needs no new figures.
    if (filtrado) CalculaTotais();
}

// A new run can be saved or applied as soon as it has items. A stored open run can be saved in
// alteration or exclusion mode, where saving means deleting, but applied only in alteration. A
// closed run can only be reverted or exported, and one opened in search mode cannot be saved or
// applied.
void TfrmPrecificacao::AtualizaBotoes() {
    const bool aberta = m_temRun && m_run.Aberta();
    const bool nova = m_temRun && m_run.Codigo == 0;
    m_ui->btnSalvar->setEnabled(aberta && (nova ? !m_run.Itens.empty() : (m_modo == QLatin1String("A") || m_modo == QLatin1String("E"))));
    m_ui->btnAplicar->setEnabled(m_pe1 && aberta && !m_run.Itens.empty() && (nova || m_modo == QLatin1String("A")));
    m_ui->btnReverter->setEnabled(m_pe2 && m_temRun && !m_run.Aberta());
    m_ui->btnExcel->setEnabled(m_pe3 && m_temRun && !m_run.Itens.empty());
}

void TfrmPrecificacao::EditaItem() {
    const int r = m_ui->grdItens->currentRow();
    if (!m_temRun || !m_run.Aberta() || r < 0 || r >= int(m_run.Itens.size())) return;
    if (m_modo != QLatin1String("I") && m_modo != QLatin1String("A")) return;
    // The dialog works on a copy, so cancelling leaves the run as it was; the copy goes back only
    // after the price has been read.
    TItemPrecificacao item = m_run.Itens[size_t(r)];
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Alterar margem/preço de venda"), 220, 360, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    QLineEdit* custo = CampoDinamico(f.get(), "edtPrecoCusto", QStringLiteral("Preço custo atual"), 20, true);
    QLineEdit* preco = CampoDinamico(f.get(), "edtNovoPreco", QStringLiteral("Novo preço venda"), 54);
    QLineEdit* margem = CampoDinamico(f.get(), "edtNovaMargem", QStringLiteral("Nova Margem"), 88);
    QLineEdit* total = CampoDinamico(f.get(), "edtNovoTotal", QStringLiteral("Novo preço venda total"), 122, true);
    custo->setText(FormataFloat(kM, item.Precus));
    // An item without a new price starts from its current unit price, so the new margin and total
    // have something to show. Confirming without typing therefore stores the current price as the
    // new one.
    if (!item.NovoPrevenda && item.Prevenda()) DefineNovoPreco(item, *item.Prevenda());
    auto mostra = [&] {
        preco->setText(Opc(item.NovoPrevenda));
        margem->setText(Opc(item.NovaMargem));
        total->setText(Opc(item.NovoTotalVenda()));
    };
    mostra();
    // Leaving a field with text in it works the other one out.
    connect(preco, &QLineEdit::editingFinished, f.get(), [&] {
        double v = 0;
        if (!preco->text().trimmed().isEmpty() && TentaLerValor(preco->text().trimmed(), v)) DefineNovoPreco(item, v);
        mostra();
    });
    connect(margem, &QLineEdit::editingFinished, f.get(), [&] {
        double v = 0;
        if (!margem->text().trimmed().isEmpty() && TentaLerValor(margem->text().trimmed(), v)) DefineNovaMargem(item, v);
        mostra();
    });
    InstalaNavegacao(f.get());
    preco->setFocus();
    preco->selectAll();
    if (f->exec() != QDialog::Accepted) return;
    double v = 0;
    if (!LeNumero(preco, v)) return;
    // The field shows two decimals, so its text can differ slightly from the price held in the
    // item. If a typed margin led to 12.3456, the field reads 12,35; the difference of 0.0044 is
    // within the limit and the item keeps its exact price and margin. Typing 12,40 differs by more
    // and recalculates from the price.
    if (!item.NovoPrevenda || std::abs(*item.NovoPrevenda - v) > 0.0049) DefineNovoPreco(item, v);
    m_run.Itens[size_t(r)] = item;
    m_alterado = true;
    CalculaTotais();
    AtualizaBotoes();
    m_ui->grdItens->setFocus();
}

void TfrmPrecificacao::MargemFiltrados() {
    // Without a filter text nothing happens, so a margin cannot be set for the whole run from here
    // by pressing F3 on an unfiltered list.
    if (!m_temRun || !m_run.Aberta() || m_ui->edtFiltro->text().trimmed().isEmpty() || Visiveis().isEmpty()) return;
    if (m_modo != QLatin1String("I") && m_modo != QLatin1String("A")) return;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Alterar margem de venda"), 130, 320, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    QLineEdit* m = CampoDinamico(f.get(), "edtNovaMargem", QStringLiteral("Nova margem"), 20);
    m->setText(QStringLiteral("0,00"));
    ConectaFiltroNumero(m, kM, false);
    InstalaNavegacao(f.get());
    double v = 0;
    for (;;) {
        m->setFocus();
        m->selectAll();
        if (f->exec() != QDialog::Accepted) return;
        // Zero is refused along with invalid text, which also catches a confirmation with the
        // initial "0,00" left in place.
        if (!TentaLerValor(m->text().trimmed(), v) || v == 0) {
            MostraAviso(QStringLiteral("Margem de lucro inválida!"));
            continue;
        }
        break;
    }
    if (!Confirma(QStringLiteral("Deseja alterar margem para todos os produtos listados?"))) return;
    // The margin replaces any new margin or price set earlier on these rows; hidden rows keep
    // theirs.
    for (int r : Visiveis()) DefineNovaMargem(m_run.Itens[size_t(r)], v);
    m_alterado = true;
    CalculaTotais();
    AtualizaBotoes();
}

void TfrmPrecificacao::LocalizaProduto() {
    if (m_run.Itens.empty()) return;
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Localizar produtos"), 150, 340, 2,
                                                     {QStringLiteral("&OK"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    QLineEdit* ref = CampoDinamico(f.get(), "edtCodFabricante", QStringLiteral("Cód.Fabricante"), 20);
    auto* completo = new QCheckBox(QStringLiteral("Pesquisar apenas código completo"), f->pnlDinamico);
    completo->setObjectName(QStringLiteral("chkCompleto"));
    completo->setGeometry(16, 54, 300, 24);
    completo->setChecked(true);
    ref->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    const QString t = ref->text().trimmed();
    for (int r = 0; r < int(m_run.Itens.size()); ++r) {
        const QString c = m_run.Itens[size_t(r)].CodProFabr;
        // The first match in list order wins, ignoring case. With the box ticked "AB1" finds only
        // "AB1"; unticked it also stops at "AB12", and an empty text stops at the first row.
        if (completo->isChecked() ? c.compare(t, Qt::CaseInsensitive) == 0 : c.startsWith(t, Qt::CaseInsensitive)) {
            // The filter may have hidden the row, and a hidden row could not show the cursor. From
            // then on the row counts as visible in Visiveis until the filter is applied again.
            m_ui->grdItens->setRowHidden(r, false);
            m_ui->grdItens->setCurrentCell(r, 0);
            m_ui->grdItens->setFocus();
            return;
        }
    }
    MostraAviso(QStringLiteral("Produto não encontrado!"));
}

// In exclusion mode this button deletes the run instead of storing it, and only while the run is
// open. On a failure the run stays loaded with its edits, so the user can try again.
void TfrmPrecificacao::Salvar() {
    if (!m_temRun) return;
    if (m_modo == QLatin1String("E")) {
        if (!m_run.Aberta()) {
            MostraAviso(QStringLiteral("Precificação fechada não pode ser excluída!"));
            return;
        }
        if (!Confirma(QStringLiteral("Deseja excluir a precificação?"))) return;
        try {
            ExcluiPrecificacao(m_run.Codigo);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return;
        }
        Limpar();
        return;
    }
    m_run.Observacao = m_ui->edtObservacao->text();
    const bool nova = m_run.Codigo == 0;
    try {
        SalvaPrecificacao(m_run);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    m_alterado = false;
    if (nova) {
        // Limpar empties m_run, so the code given by the save is kept first. The mode changes
        // before Limpar and AbreNumero because both use it to decide which fields can be edited;
        // the run is then read back as an ordinary stored one.
        const int cod = m_run.Codigo;
        m_modo = QStringLiteral("A");
        m_ui->lblModo->setText(QStringLiteral("Alteração"));
        Limpar();
        m_ui->edtCodigo->setText(QString::number(cod));
        AbreNumero();
    }
    AtualizaBotoes();
    // AtualizaBotoes would leave the button enabled for an open run, so it is switched off after
    // it; the next edit calls AtualizaBotoes and brings it back.
    m_ui->btnSalvar->setEnabled(false);
}

void TfrmPrecificacao::Aplicar() {
    if (!m_temRun || !m_run.Aberta()) return;
    if (!Confirma(QStringLiteral("Deseja aplicar custo e preço de venda para todos os produtos?"))) return;
    // Applying covers the whole run, so the rows hidden by the filter are shown again first.
    m_ui->edtFiltro->clear();
    bool temNovo = false;
    // One item with a new price is enough to go on; the others may be left without one.
    for (const TItemPrecificacao& i : m_run.Itens) temNovo = temNovo || i.NovoPrevenda.has_value();
    if (!temNovo) {
        MostraAviso(QStringLiteral("Informe os custos/margens a serem alterados!"));
        return;
    }
    try {
        // The edits are stored first; the products then change from the stored run.
        m_run.Observacao = m_ui->edtObservacao->text();
        if (m_alterado || m_run.Codigo == 0) SalvaPrecificacao(m_run);
        m_alterado = false;
        // The products counted as they change; "Cancelar" rolls every product back, the run stays open.
        TAndamentoJanela andamento(QStringLiteral("Aplicando a precificação! Aguarde..."), this);
        try {
            AplicaPrecificacao(m_run.Codigo, zcnOrvalis(), [&](int feitos, int total) { andamento.Avanca(feitos, total); });
        } catch (const EOrvalis&) {
            // The progress window exists only in this block, so a cancel has to be recognised
            // here. Other failures are rethrown, which closes that window before the outer handler
            // shows its message.
            if (andamento.Cancelado()) return;
            throw;
        }
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        // The save may have worked before the failure, so a run that has a code is read again from
        // the stored rows. AbreNumero takes the number from the field, which is why the field is
        // filled first.
        if (m_run.Codigo != 0) {
            m_ui->edtCodigo->setText(QString::number(m_run.Codigo));
            AbreNumero();
        }
        return;
    }
    MostraInformacao(QStringLiteral("Precificação aplicada com sucesso!"));
    Limpar();
}

// Reopens an applied run, and only if no other run is open, the same condition that Inclusao
// checks.
void TfrmPrecificacao::Reverter() {
    if (!m_temRun || m_run.Aberta()) return;
    if (ExistePrecificacaoAberta()) {
        MostraAviso(kMsgPrecificacaoAberta);
        return;
    }
    if (!Confirma(QStringLiteral("Deseja reabrir a precificação corrente?"))) return;
    m_ui->edtFiltro->clear();
    QList<int> alterados;
    {
        // "Cancelar" rolls back every product and leaves the run applied.
        TAndamentoJanela andamento(QStringLiteral("Revertendo a precificação! Aguarde..."), this);
        try {
            alterados = ReverteAplicacao(m_run.Codigo, zcnOrvalis(), [&](int feitos, int total) { andamento.Avanca(feitos, total); });
        } catch (const EOrvalis& e) {
            if (!andamento.Cancelado()) MostraAviso(e.Mensagem());
            return;
        }
    }
    // The run on screen is marked as open without being read again, so the buttons follow the new
    // state at once.
    m_run.Status = QStringLiteral("A");
    AtualizaBotoes();
    m_ui->btnReverter->setEnabled(false);
    // The returned codes are products whose price changed after the run was applied. They keep
    // that later price, and the message lists them so the user knows they were not restored.
    if (alterados.isEmpty()) {
        MostraInformacao(QStringLiteral("Precificação reaberta com sucesso!"));
    } else {
        QStringList cods;
        for (int c : alterados) cods << QString::number(c);
        MostraInformacao(QStringLiteral("Precificação reaberta com sucesso!\nOs preços destes produtos foram alterados depois da "
                                        "aplicação e foram mantidos: ") +
                         cods.join(QStringLiteral(", ")));
    }
}

void TfrmPrecificacao::Excel() {
    if (!m_temRun || m_run.Itens.empty()) return;
    TTabelaExportacao t;
    auto* g = m_ui->grdItens;
    for (int c = 0; c < g->columnCount(); ++c) t.Titulos << g->horizontalHeaderItem(c)->text();
    t.Linhas = g->rowCount();
    // Exports the text of the cells as displayed, with hidden rows included because rowCount
    // counts them too. A cell that was never created gives an empty text.
    t.Valor = [g](int l, int c) { return QVariant(g->item(l, c) ? g->item(l, c)->text() : QString()); };
    // The suggested name carries the run's code, such as "Precificacao57.xlsx"; a run not yet
    // saved gives "Precificacao0.xlsx".
    ExportaComDialogo(this, QStringLiteral("Exportar Dados"), QStringLiteral("Precificacao%1.xlsx").arg(m_run.Codigo), t);
}

}  // namespace orv
