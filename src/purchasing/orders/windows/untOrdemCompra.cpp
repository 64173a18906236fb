/*
 * Runs the purchase order window around Modo ("I" include, "A" change, "E" delete, empty for
 * showing only), m_ordem, the order loaded or saved, and m_itens, its stored items. Header and
 * item changes pass a check of the user's rights, are written through purchasing/orders, and the
 * screen is then refreshed. A new order has no m_ordem until its header is saved, so adding the
 * first item saves the header and turns "I" into "A". m_incluida remembers that start, so the
 * inclusion right goes on deciding for that order. AplicaBotoes turns situation, approval,
 * emission and rights into enabled buttons.
 */
#include "purchasing/orders/windows/untOrdemCompra.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/MenuOperacoes.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/invoices/ImportacaoXML.h"
#include "purchasing/orders/CarrinhoAncora.h"
#include "purchasing/orders/windows/untEditaItensOrdemCompra.h"
#include "shell/windows/FormDinamico.h"
#include "purchasing/orders/windows/CelulaGrade.h"
#include "ui_untOrdemCompra.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTimer>

using namespace orv;
using namespace orv::compras;

TfrmOrdemCompra* frmOrdemCompra = nullptr;

namespace {

// Initialising this constant ties the window to its menu name; no other code here does it.
const bool registrado = RegistraJanela(QStringLiteral("mamOrdemCompra"), [] { AbreFormulario(frmOrdemCompra); });

// The module whose rights AplicaPermissoes and TemAcesso look up. The refusal message shows it to
// the user as well.
constexpr int kModulo = 109;

QString Numero(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// The qualified call is needed: inside this namespace the short name finds this function first and
// hides the shared one.
QTableWidgetItem* Celula(const QString& texto, bool direita = false) { return compras::Celula(texto, false, direita); }

// Empty, not numeric and too large for an int all give 0, so a look-up with such a text searches
// for code 0.
int Inteiro(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

TfrmOrdemCompra::TfrmOrdemCompra(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmOrdemCompra) {
    ui->setupUi(this);
    PastaPdf = DiretorioSistema();
    auto* barra = new QMenuBar(this);
    QMenu* op = barra->addMenu(QStringLiteral("&Operações"));
    m_acoes << MenuOperacoes(op, {
        {"menIncluir", "Incluir", QKeySequence(Qt::CTRL | Qt::Key_I), ui->btnIncluir},
        {"menAlterar", "Alterar", QKeySequence(Qt::CTRL | Qt::Key_A), ui->btnAlterar},
        {"menExcluir", "Excluir", QKeySequence(Qt::CTRL | Qt::Key_E), ui->btnExcluir},
        {"menListar", "Listar", QKeySequence(Qt::CTRL | Qt::Key_L), ui->btnListar},
        {"menEmitir", "Imprimir Ordem de Compra", QKeySequence(), ui->btnEmitir},
        {"menAutorizar", "Autorizar ordem de compra", QKeySequence(), ui->btnAutorizar},
        {"menEnviar", "Enviar ordem por email", QKeySequence(), ui->btnEnviar},
    });
    QAction* sair = barra->addAction(QStringLiteral("&Sair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    // The window is a plain QWidget with no menu area of its own, so the bar is placed through its
    // layout.
    static_cast<QVBoxLayout*>(layout())->setMenuBar(barra);

    ui->grdItens->verticalHeader()->hide();
    // One width for each of the nine columns that CarregaItens fills, in the same order.
    const int larguras[] = {80, 130, 260, 150, 70, 60, 95, 105, 180};
    for (int i = 0; i < 9; ++i) ui->grdItens->setColumnWidth(i, larguras[i]);
    ui->grdItens->horizontalHeader()->setSectionsClickable(true);
    connect(ui->grdItens->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui->grdItens->sortItems(c); });
    // The grid sorts when a title is clicked and not by itself, since CarregaItens fills a row
    // cell by cell and the row must not move meanwhile.
    ui->grdItens->setSortingEnabled(false);
    ui->grdItens->installEventFilter(this);
    // The supplier and the buyer found by the beginning of their names too, the code coming back beside.
    ConfiguraBuscaFornecedor(ui->edtNomeFor, ui->edtCodFor, QStringLiteral("Fornecedores"),
                             QStringLiteral("f.NomeFor, f.CodFor, f.NomeFantFor"));
    ui->edtNomeFor->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
    ui->edtNomeFor->setColTitles({QStringLiteral("Fornecedor"), QStringLiteral("Código"), QStringLiteral("Nome de fantasia")});
    ui->edtNomeFor->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodFor->setText(codigo);
        // The search waits for the next turn of the event loop, because LocalizaFornecedor
        // rewrites the very field whose selection is still being handled. With this as context,
        // the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (LocalizaFornecedor(Modo == QLatin1String("I"))) ui->edtEndereco->setFocus();
        });
    };
    ConfiguraBuscaCodigo(ui->edtNomeVen, ui->edtCodVen, QStringLiteral("Vendedores"), QStringLiteral("NomeVen"),
                         QStringLiteral("CodVen"), QStringLiteral("Compradores"));
    ui->edtNomeVen->setMessageNotFound(QStringLiteral("Comprador não encontrado!"));
    ui->edtNomeVen->setColTitles({QStringLiteral("Comprador"), QStringLiteral("Código")});
    ui->edtNomeVen->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodVen->setText(codigo);
        // Delayed for the same reason as the supplier's: LocalizaComprador writes into the field
        // that is making the selection.
        QTimer::singleShot(0, this, [this] {
            if (LocalizaComprador()) ui->edtReferencia->setFocus();
        });
    };
    // The number filter keeps these fields to codes, and the event filter makes Enter run the
    // search that belongs to each.
    for (QLineEdit* e : {ui->edtCodOrdem, ui->edtCodFor, ui->edtCodVen}) {
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
        e->installEventFilter(this);
    }
    // textEdited comes from the user's typing and not from setText, so this does not call itself.
    // The cursor is saved because setText moves it to the end, which would spoil typing in the
    // middle of the text.
    connect(ui->edtReferencia, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = ui->edtReferencia->cursorPosition();
        ui->edtReferencia->setText(t.toUpper());
        ui->edtReferencia->setCursorPosition(pos);
    });
    // Keeps Enter on a focused button from counting as a click through auto-default. It runs
    // before m_editor is created, so the item editor's buttons are not touched.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmOrdemCompra::btnIncluirClick);
    connect(ui->btnAlterar, &QPushButton::clicked, this, &TfrmOrdemCompra::btnAlterarClick);
    connect(ui->btnExcluir, &QPushButton::clicked, this, &TfrmOrdemCompra::btnExcluirClick);
    connect(ui->btnListar, &QPushButton::clicked, this, &TfrmOrdemCompra::btnListarClick);
    connect(ui->btnEnviarAncora, &QPushButton::clicked, this, &TfrmOrdemCompra::btnEnviarAncoraClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmOrdemCompra::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmOrdemCompra::btnLimparClick);
    connect(ui->btnAutorizar, &QPushButton::clicked, this, &TfrmOrdemCompra::btnAutorizarClick);
    connect(ui->btnEmitir, &QPushButton::clicked, this, &TfrmOrdemCompra::btnEmitirClick);
    connect(ui->btnEnviar, &QPushButton::clicked, this, &TfrmOrdemCompra::btnEnviarClick);
    connect(ui->btnIncluirItem, &QPushButton::clicked, this, &TfrmOrdemCompra::btnIncluirItemClick);
    connect(ui->btnAlterarItem, &QPushButton::clicked, this, &TfrmOrdemCompra::btnAlterarItemClick);
    connect(ui->btnExcluirItem, &QPushButton::clicked, this, &TfrmOrdemCompra::btnExcluirItemClick);
    connect(ui->btnCusto, &QPushButton::clicked, this, &TfrmOrdemCompra::btnCustoClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    m_editor = new TfrmEditaItensOrdemCompra(this);
}

TfrmOrdemCompra::~TfrmOrdemCompra() {
    // The global pointer is cleared only when it points to this window, so destroying another
    // instance does not lose the open one.
    if (frmOrdemCompra == this) frmOrdemCompra = nullptr;
    delete ui;
}

void TfrmOrdemCompra::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The rights, the states and the first clearing are done once; a later showing must not wipe
    // an order that is being typed.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    try {
        // The rights come before btnLimparClick, because AplicaBotoes, which that calls, reads the
        // button tags.
        AplicaPermissoes(kModulo, this, {ui->btnAutorizar, ui->btnCusto});
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUF From UF Order By CodUF"));
        while (q.next()) ui->cmbEstado->addItem(q.value(0).toString());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    btnLimparClick();
    ui->lblModo->clear();
    CabeNaTela(this);
}

// The right is read from the tag and not from the enabled state, since the enabled state also
// changes with the order's situation.
bool TfrmOrdemCompra::DireitoAutorizar() const { return Tag(ui->btnAutorizar) != kTagNegado; }
bool TfrmOrdemCompra::DireitoCusto() const { return Tag(ui->btnCusto) != kTagNegado; }

// Asks BotoesOrdem what the situation allows and applies the answer. It reads m_ordem and Modo as
// they are now, so it has to be called after they change. With no order, approved and emitted both
// count as false.
void TfrmOrdemCompra::AplicaBotoes(TSituacaoOrdem s) {
    const bool aprovada = m_ordem && m_ordem->Aprovada();
    const bool emitida = m_ordem && m_ordem->Emitida();
    const TBotoesOrdem b = BotoesOrdem(s, aprovada, emitida, DireitoAutorizar(), DireitoCusto());
    auto liga = [](QPushButton* p, bool v) {
        // A denied button is left alone, so no situation can enable it.
        if (Tag(p) != kTagNegado) p->setEnabled(v);
    };
    liga(ui->btnAutorizar, b.Autorizar);
    liga(ui->btnEmitir, b.Imprimir);
    liga(ui->btnEnviar, b.Enviar && Modo != QLatin1String("E"));
    liga(ui->btnCusto, b.Custo);
    // Confirm has no tag test here; the right behind it is checked when GravaOrdem calls
    // PodeMudarOrdem.
    ui->btnConfirmar->setEnabled(b.Confirmar);
}

// ---- Modes -------------------------------------------------------------------------------------------

void TfrmOrdemCompra::btnLimparClick() {
    // The window lets go of an order it had just included: from here the right asked for follows
    // Modo again.
    m_incluida = false;
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->cmbEstado->setCurrentIndex(-1);
    ui->btnEnviarAncora->setVisible(false);
    // Must come before AplicaBotoes, which would otherwise use the old order's approval. An empty
    // m_ordem is also what makes the next GravaOrdem an inclusion.
    m_ordem.reset();
    m_itens.clear();
    ui->grdItens->setRowCount(0);
    ui->lblItens->setText(RotuloItens(0));
    ui->lblAprovacao->setText(QStringLiteral("Não Aprovada"));
    ui->lblEmitido->setVisible(false);
    AplicaBotoes(Modo == QLatin1String("I") ? TSituacaoOrdem::Incluir : TSituacaoOrdem::Limpa);
    // Modo is read here, so DefineModo sets it before calling this method.
    const bool incluir = Modo == QLatin1String("I");
    for (QWidget* w : {static_cast<QWidget*>(ui->btnIncluirItem), static_cast<QWidget*>(ui->btnAlterarItem),
                       static_cast<QWidget*>(ui->btnExcluirItem)})
        w->setEnabled(incluir);
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodFor), static_cast<QWidget*>(ui->edtCodVen),
                       static_cast<QWidget*>(ui->edtNomeFor), static_cast<QWidget*>(ui->edtNomeVen),
                       static_cast<QWidget*>(ui->edtReferencia), static_cast<QWidget*>(ui->edtAtendente)})
        w->setEnabled(incluir);
    // The address stays locked until LocalizaFornecedor finds a supplier and opens it.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtEndereco), static_cast<QWidget*>(ui->edtNumero),
                       static_cast<QWidget*>(ui->edtComplemento), static_cast<QWidget*>(ui->edtBairro),
                       static_cast<QWidget*>(ui->edtCidade), static_cast<QWidget*>(ui->cmbEstado),
                       static_cast<QWidget*>(ui->edtCep), static_cast<QWidget*>(ui->edtFone)})
        w->setEnabled(false);
    // The number can be typed only to change or delete an order. When including, GravaOrdem shows
    // it after the save, and without a mode there is nothing to search for.
    ui->edtCodOrdem->setEnabled(!Modo.isEmpty() && !incluir);
}

// Translates a mode into the name of its right. For a mode it does not know it returns an empty
// name, which TemDireito refuses and DefineModo takes as needing no check.
QString TfrmOrdemCompra::ColunaDireito(const QString& modo) {
    if (modo == QLatin1String("I")) return QStringLiteral("INCLUSAO");
    if (modo == QLatin1String("A")) return QStringLiteral("ALTERACAO");
    if (modo == QLatin1String("E")) return QStringLiteral("EXCLUSAO");
    return QString();
}

// Gives the refusal message itself, so callers just stop. A failure to read the rights counts as a
// refusal.
bool TfrmOrdemCompra::TemDireito(const QString& coluna) {
    if (coluna.isEmpty()) return false;
    bool tem = false;
    try {
        // Read from the stored rights at each change: whoever opened the window (its menu entry, the
        // manual purchase's "Visualizar ordem"), the user's rights decide.
        tem = TemAcesso(kModulo, coluna);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (!tem) {
        const QString nome = coluna == QLatin1String("INCLUSAO")    ? QStringLiteral("inclusão")
                             : coluna == QLatin1String("EXCLUSAO") ? QStringLiteral("exclusão")
                                                                   : QStringLiteral("alteração");
        MostraAviso(QStringLiteral("Usuário sem permissão de %1 em \"Ordem de Compra\" (módulo %2)!").arg(nome).arg(kModulo));
    }
    return tem;
}

// The gate that GravaOrdem, AbreItem and btnExcluirItemClick go through. Take a user who may
// include but not change: the first item turns Modo from "I" to "A", yet m_incluida still asks for
// INCLUSAO, so the new order can be finished.
bool TfrmOrdemCompra::PodeMudarOrdem() {
    // An order written by this window's inclusion is still being included until the window lets it go.
    if (m_incluida) return TemDireito(QStringLiteral("INCLUSAO"));
    // Without a mode the order is only shown.
    if (Modo.isEmpty()) return false;
    return TemDireito(ColunaDireito(Modo));
}

void TfrmOrdemCompra::MostraOrdemParaAlterar(int codigo) {
    DefineModo(QStringLiteral("A"), QStringLiteral("Alteração"));
    if (Modo != QLatin1String("A")) {
        // Refused (the message said which right): the order is shown as it is, nothing can change.
        Modo.clear();
        btnLimparClick();
        ui->lblModo->clear();
    }
    // Loaded with or without the right. With an empty Modo, CarregaOrdem leaves the header fields
    // and the item buttons disabled.
    CarregaOrdem(codigo);
}

// Enters a mode with an empty window. The right is tested first, so a refusal keeps the mode and
// what was typed. Modo is set before btnLimparClick, which reads it, and the focus comes last
// because a field that is still disabled cannot take it.
void TfrmOrdemCompra::DefineModo(const QString& modo, const QString& palavra) {
    if (!ColunaDireito(modo).isEmpty() && !TemDireito(ColunaDireito(modo))) return;
    Modo = modo;
    btnLimparClick();
    ui->lblModo->setText(palavra);
    if (modo == QLatin1String("I")) ui->edtCodFor->setFocus();
    else ui->edtCodOrdem->setFocus();
}

void TfrmOrdemCompra::btnIncluirClick() { DefineModo(QStringLiteral("I"), QStringLiteral("Inclusão")); }
void TfrmOrdemCompra::btnAlterarClick() { DefineModo(QStringLiteral("A"), QStringLiteral("Alteração")); }
void TfrmOrdemCompra::btnExcluirClick() { DefineModo(QStringLiteral("E"), QStringLiteral("Exclusão")); }

void TfrmOrdemCompra::btnListarClick() {
    TDBZList lista(this);
    // The total is the sum of quantity times cost. An order with 3 at 10.00 and 2 at 5.50 shows
    // 41.00; one with no items is kept by the left join, and Coalesce turns its null sum into 0.
    lista.SQL = {QStringLiteral(
        "Select P.CodPedCompra, F.NomeFor, V.NomeVen, Cast(P.Data as Date), P.Autorizado, "
        "Coalesce(Sum(I.Qtde * I.Precus), 0) From PedidoDeCompra P "
        "Join Vendedores V on V.CodVen = P.CodVen Left Join Fornecedores F on F.CodFor = P.CodFor "
        "Left Join PedidoDeCompraItens I on I.CodPedCompra = P.CodPedCompra "
        "Where P.OrdemCompra = 'S' Group By 1, 2, 3, 4, 5 Order By 1 Desc")};
    lista.setCaption(QStringLiteral("Listagem de ordem de compra"));
    lista.DisplayLabels = {QStringLiteral("Ordem"), QStringLiteral("Fornecedor"), QStringLiteral("Comprador"),
                           QStringLiteral("Data"), QStringLiteral("Autorizado"), QStringLiteral("Total")};
    lista.DisplayFormats = {QString(), QString(), QString(), QString(), QString(), QStringLiteral("#0.00")};
    lista.WindowMaximized = true;
    // Stays 0 when the list is closed without a choice, and then nothing is loaded.
    int escolhida = 0;
    lista.OnSelect = [&escolhida](TDBZList* l) {
        if (l->Dados() && l->LinhaAtual() >= 0) escolhida = l->Dados()->Valor(l->LinhaAtual(), 0).toInt();
    };
    lista.ExecutaLista();
    activateWindow();
    // A new order being typed is not replaced by the one chosen.
    if (escolhida > 0 && Modo != QLatin1String("I")) {
        // From an idle window a choice opens the order for change. The mode has to come before
        // CarregaOrdem, because entering it clears the window. If the right is refused, Modo stays
        // empty and the order is only shown.
        if (Modo.isEmpty()) DefineModo(QStringLiteral("A"), QStringLiteral("Alteração"));
        CarregaOrdem(escolhida);
    }
}

// ---- Look-ups ------------------------------------------------------------------------------------------

bool TfrmOrdemCompra::LocalizaFornecedor(bool recusaInativo) {
    // Reads the code from the field, so callers fill edtCodFor first. The callers ask to refuse an
    // inactive supplier only while including; an order already stored with one can still be
    // opened.
    const int cod = Inteiro(ui->edtCodFor);
    QSqlQuery q;
    try {
        q = ExecutaSQL(QStringLiteral("Select F.NomeFor, F.EndFor, F.NumEndFor, F.ComplEndFor, F.BairroFor, C.DescCidade, "
                                      "F.CodUF, F.CepFor, F.TelFor, F.Inativo, F.CnpjFor From Fornecedores F "
                                      "Left Join Cidades C on C.CodCidade = F.CodCidade Where F.CodFor = ?"),
                       {cod});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (!q.next()) {
        MostraAviso(QStringLiteral("Fornecedor não encontrado!"));
        // The name is emptied along with the failed search, and ValidaOrdem demands code and name,
        // so a code that was not found does not pass by itself.
        ui->edtNomeFor->clear();
        return false;
    }
    if (recusaInativo && q.value(9).toString() == QLatin1String("S")) {
        MostraAviso(QStringLiteral("Fornecedor inativo!"));
        ui->edtCodFor->clear();
        ui->edtNomeFor->clear();
        return false;
    }
    ui->edtNomeFor->setText(q.value(0).toString());
    // The address is cut to the lengths used here and serves the screen, the printed order and the
    // email. GravaOrdem does not save it, so a correction typed in these fields lasts only while
    // the order is open.
    ui->edtEndereco->setText(q.value(1).toString().left(40));
    ui->edtNumero->setText(q.value(2).toString().left(8));
    ui->edtComplemento->setText(q.value(3).toString().left(25));
    ui->edtBairro->setText(q.value(4).toString().left(30));
    ui->edtCidade->setText(q.value(5).toString().left(30));
    // findText gives -1 for a state missing from the list, which leaves the box blank.
    ui->cmbEstado->setCurrentIndex(ui->cmbEstado->findText(q.value(6).toString()));
    ui->edtCep->setText(q.value(7).toString().left(8));
    ui->edtFone->setText(q.value(8).toString().left(15));
    // Kept because CarregaOrdem compares it when it decides whether to show the network's cart
    // button.
    m_cnpjFornecedor = q.value(10).toString();
    // In delete mode, or with no mode, the address is shown but stays locked.
    const bool edita = Modo == QLatin1String("I") || Modo == QLatin1String("A");
    for (QWidget* w : {static_cast<QWidget*>(ui->edtEndereco), static_cast<QWidget*>(ui->edtNumero),
                       static_cast<QWidget*>(ui->edtComplemento), static_cast<QWidget*>(ui->edtBairro),
                       static_cast<QWidget*>(ui->edtCidade), static_cast<QWidget*>(ui->cmbEstado),
                       static_cast<QWidget*>(ui->edtCep), static_cast<QWidget*>(ui->edtFone)})
        w->setEnabled(edita);
    return true;
}

bool TfrmOrdemCompra::LocalizaComprador() {
    QVariant nome;
    try {
        nome = ValorSQL(QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"), {Inteiro(ui->edtCodVen)});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    // No row and an empty name are treated alike: the name is cleared, and ValidaOrdem then asks
    // for the buyer.
    if (nome.isNull() || !nome.isValid()) {
        MostraAviso(QStringLiteral("Comprador não encontrado!"));
        ui->edtNomeVen->clear();
        return false;
    }
    ui->edtNomeVen->setText(nome.toString());
    return true;
}

// ---- Loading ---------------------------------------------------------------------------------------------

void TfrmOrdemCompra::CarregaOrdem(int codigo) {
    // The order is read before the window is touched, so an error or an unknown number leaves the
    // screen as it was.
    std::optional<TOrdemCompra> o;
    try {
        o = LeOrdemCompra(codigo);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    if (!o) {
        MostraAviso(QStringLiteral("Ordem de compra não encontrada!"));
        return;
    }
    m_ordem = o;
    // An order read from the database is not one being included, even if the window had just
    // written it, so the right now follows Modo.
    m_incluida = false;
    ui->edtCodOrdem->setText(QString::number(o->Codigo));
    ui->edtCodFor->setText(QString::number(o->CodFor));
    ui->edtReferencia->setText(o->Referencia);
    // Works on the code set just above, and sets the supplier's CNPJ that the cart button test
    // needs further down. If it fails, its message is shown and the order is still loaded.
    LocalizaFornecedor(false);
    ui->edtCodVen->setText(QString::number(o->CodVen));
    LocalizaComprador();
    MostraAprovacao();
    const bool alterar = Modo == QLatin1String("A");
    for (QWidget* w : {static_cast<QWidget*>(ui->edtCodFor), static_cast<QWidget*>(ui->edtCodVen),
                       static_cast<QWidget*>(ui->edtNomeFor), static_cast<QWidget*>(ui->edtNomeVen),
                       static_cast<QWidget*>(ui->edtReferencia), static_cast<QWidget*>(ui->edtAtendente),
                       static_cast<QWidget*>(ui->btnIncluirItem), static_cast<QWidget*>(ui->btnAlterarItem),
                       static_cast<QWidget*>(ui->btnExcluirItem)})
        w->setEnabled(alterar);
    // Another number can be typed only after the window is cleared, so Enter cannot load one order
    // over another.
    ui->edtCodOrdem->setEnabled(false);
    CarregaItens();
    // The second situation serves the window without a mode as well as deletion. In that case
    // btnConfirmarClick returns at once, because Modo is empty.
    AplicaBotoes(alterar ? TSituacaoOrdem::CarregadaAlterar : TSituacaoOrdem::CarregadaExcluir);
    // The setting is read only when the configuration is loaded and has that field; otherwise the
    // test gets an empty text.
    ui->btnEnviarAncora->setVisible(
        OrdemDaRedeAncora(cdsConfig().Carregado() && cdsConfig().Existe(QStringLiteral("INTEGRAANCORA"))
                              ? cdsConfig().Texto(QStringLiteral("INTEGRAANCORA"))
                              : QString(),
                          m_cnpjFornecedor, CnpjRedeAncora()));
    if (alterar) ui->edtCodFor->setFocus();
    else ui->btnConfirmar->setFocus();
}

// Refreshes both labels from m_ordem, and is called after steps that can change the approval or
// the emission. An empty emission text hides its label.
void TfrmOrdemCompra::MostraAprovacao() {
    const bool aprovada = m_ordem && m_ordem->Aprovada();
    ui->lblAprovacao->setText(aprovada ? QStringLiteral("Aprovada") : QStringLiteral("Não Aprovada"));
    const QString emissao = m_ordem ? RotuloEmissao(*m_ordem) : QString();
    ui->lblEmitido->setText(emissao);
    ui->lblEmitido->setVisible(!emissao.isEmpty());
}

void TfrmOrdemCompra::CarregaItens() {
    if (!m_ordem) return;
    try {
        // If the reading fails, the previous items stay in the vector and in the grid, still
        // matching each other.
        m_itens = ItensOrdemCompra(m_ordem->Codigo);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    ui->grdItens->setSortingEnabled(false);
    ui->grdItens->setRowCount(int(m_itens.size()));
    for (int l = 0; l < int(m_itens.size()); ++l) {
        const TItemOrdemCompra& i = m_itens[size_t(l)];
        auto* primeira = Celula(i.CNA);
        // The first cell holds the item's index in m_itens. The item methods read it from there,
        // because after a title click the grid row no longer tells which item it is.
        primeira->setData(Qt::UserRole, l);
        ui->grdItens->setItem(l, 0, primeira);
        ui->grdItens->setItem(l, 1, Celula(i.CodProFabr));
        ui->grdItens->setItem(l, 2, Celula(i.Descricao));
        ui->grdItens->setItem(l, 3, Celula(i.Fabricante));
        ui->grdItens->setItem(l, 4, Celula(Numero(i.Qtde), true));
        ui->grdItens->setItem(l, 5, Celula(i.CodUn));
        ui->grdItens->setItem(l, 6, Celula(Numero(i.Precus), true));
        ui->grdItens->setItem(l, 7, Celula(Numero(i.Total()), true));
        ui->grdItens->setItem(l, 8, Celula(i.Obs));
    }
    // Selects the first line, so that Enter and the item buttons have an item to work on after
    // each reload.
    if (!m_itens.empty()) ui->grdItens->setCurrentCell(0, 2);
    ui->lblItens->setText(RotuloItens(m_itens.size()));
}

// ---- Saving ---------------------------------------------------------------------------------------------

bool TfrmOrdemCompra::ValidaOrdem(bool peloItem) {
    // Code and name are both needed: a code whose search failed has had its name cleared.
    if (ui->edtCodFor->text().trimmed().isEmpty() || ui->edtNomeFor->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("É necessário preencher o fornecedor!"));
        ui->edtCodFor->setFocus();
        return false;
    }
    if (ui->edtCodVen->text().trimmed().isEmpty() || ui->edtNomeVen->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("É necessário preencher o comprador!"));
        ui->edtCodVen->setFocus();
        return false;
    }
    // An order needs an item to be confirmed. This is waived when the header is saved on the way
    // to an item, since the first item cannot exist before its order, and when the order is being
    // deleted.
    if (Modo != QLatin1String("E") && m_itens.empty() && !peloItem) {
        MostraAviso(QStringLiteral("É necessário entrar com no mínimo um produto!"));
        ui->grdItens->setFocus();
        return false;
    }
    return true;
}

// Saves the header in one of three ways: with no m_ordem it includes, in mode "E" it deletes after
// asking, and otherwise it changes. False means that nothing more should follow, whether for lack
// of right, a "no" from the user or an error already shown.
bool TfrmOrdemCompra::GravaOrdem() {
    if (!PodeMudarOrdem()) return false;
    // Starts from a copy of the loaded order, so values with no field on screen are kept. m_ordem
    // takes the copy only after the write succeeds, and on an error it still holds the previous
    // values.
    TOrdemCompra o = m_ordem.value_or(TOrdemCompra());
    o.CodFor = Inteiro(ui->edtCodFor);
    o.CodVen = Inteiro(ui->edtCodVen);
    o.NomeFor = ui->edtNomeFor->text();
    o.NomeVen = ui->edtNomeVen->text();
    o.Referencia = ui->edtReferencia->text().trimmed();
    const QString rotulo = ui->lblItens->text();
    try {
        if (!m_ordem) {
            IncluiOrdemCompra(o, rotulo, UsuarioAtual);
            // Set after the inclusion returns, so a failed one does not count as included.
            m_incluida = true;
        } else if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Deseja excluir a ordem de compra?"))) return false;
            ExcluiOrdemCompra(o, rotulo, UsuarioAtual);
            // The order no longer exists, so it is dropped here and the method returns before the
            // assignment below would bring it back.
            m_ordem.reset();
            return true;
        } else {
            const TResultadoOrdem r = AlteraOrdemCompra(o, m_ordem->Autorizado, rotulo, UsuarioAtual, DireitoAutorizar());
            if (r.PrecisaAprovacao)
                MostraAviso(QStringLiteral("A ordem de compra foi alterada e voltou a ficar \"Não Aprovada\": "
                                           "ela precisa de nova aprovação."));
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    m_ordem = o;
    ui->edtCodOrdem->setText(QString::number(o.Codigo));
    MostraAprovacao();
    return true;
}

// Checks, saves and then opens the window again, empty, in the same mode, ready for the next
// order. When saving fails or is refused, the window stays as it was.
void TfrmOrdemCompra::btnConfirmarClick() {
    if (Modo.isEmpty() || !ValidaOrdem(false)) return;
    if (!GravaOrdem()) return;
    QString modo = Modo;
    // A new order saved by a buyer who may include but not change orders: the next one is included too.
    if (m_incluida && modo == QLatin1String("A")) {
        try {
            // Asks TemAcesso directly because TemDireito would show a refusal just after a
            // successful save. If the right cannot be read, the window goes back to including.
            if (!TemAcesso(kModulo, ColunaDireito(modo))) modo = QStringLiteral("I");
        } catch (const EOrvalis&) {
            modo = QStringLiteral("I");
        }
    }
    DefineModo(modo, PalavraModo(modo));
}

void TfrmOrdemCompra::btnAutorizarClick() {
    // The button's state already joins the right and the order's situation, so a call that does
    // not come from a click obeys them too.
    if (!ui->btnAutorizar->isEnabled()) return;
    if (!Confirma(QStringLiteral("Deseja autorizar a ordem de compra?"))) return;
    // The header is saved before it is approved, so the approval covers what is on screen. For a
    // new order this is also what creates the m_ordem used below.
    if (!ValidaOrdem(false) || !GravaOrdem()) return;
    try {
        // False means that another computer approved the order first. The user is told, and the
        // rest goes on as after a normal approval.
        if (!AutorizaOrdem(*m_ordem, UsuarioAtual))
            MostraInformacao(QStringLiteral("A ordem de compra já foi autorizada em outro computador."));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // The order is stored now, so further saves change it instead of including it.
    if (Modo == QLatin1String("I")) Modo = QStringLiteral("A");
    ui->lblModo->setText(PalavraModo(Modo));
    MostraAprovacao();
    btnEmitirClick();
    // Comes last because btnEmitirClick may have marked the order as emitted, and the buttons
    // depend on that as well as on the approval.
    AplicaBotoes(TSituacaoOrdem::AposAutorizar);
}

// Prints the order, recording its emission first when it has none. Printing it again leaves the
// recorded emission alone, and if the recording fails nothing is printed.
void TfrmOrdemCompra::btnEmitirClick() {
    if (!m_ordem) return;
    if (m_itens.empty()) {
        MostraInformacao(QStringLiteral("Você não incluiu nenhum item!"));
        return;
    }
    if (!m_ordem->Emitida()) {
        try {
            EmiteOrdem(*m_ordem, UsuarioAtual);
        } catch (const EOrvalis& x) {
            MostraErro(x.Mensagem());
            return;
        }
        MostraAprovacao();
    }
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        ImprimeOrdemCompra(rdp, DadosImpressao(), m_itens);
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        // A print that failed halfway is aborted instead of closed as a finished one.
        rdp.Aborta();
        MostraErro(x.Mensagem());
    }
}

// Gathers what the printed order and the email share. It reads m_ordem without a test, so callers
// must make sure there is one. The address and the attendant come from the screen, which lets the
// corrections typed there reach the supplier.
TDadosImpressaoOrdem TfrmOrdemCompra::DadosImpressao() const {
    TDadosImpressaoOrdem d;
    d.Ordem = *m_ordem;
    d.Endereco = ui->edtEndereco->text();
    d.Numero = ui->edtNumero->text();
    d.Complemento = ui->edtComplemento->text();
    d.Bairro = ui->edtBairro->text();
    d.Cidade = ui->edtCidade->text();
    d.Estado = ui->cmbEstado->currentText();
    d.Cep = ui->edtCep->text();
    d.Fone = ui->edtFone->text();
    d.Atendente = ui->edtAtendente->text();
    PreencheEmpresa(d);
    return d;
}

void TfrmOrdemCompra::btnEnviarClick() {
    if (!m_ordem || !ui->btnEnviar->isEnabled()) return;
    if (!Confirma(QStringLiteral("Deseja enviar a ordem de compra para o email do fornecedor?"))) return;
    MostraAguarde(this, QStringLiteral("Enviando email! Aguarde..."));
    // Uses the same data as the printing, with PastaPdf as the folder, which the constructor sets
    // to the system directory.
    EnviaOrdemPorEmail(DadosImpressao(), m_itens, PastaPdf);
    EscondeAguarde();
}

// ---- Items ----------------------------------------------------------------------------------------------

void TfrmOrdemCompra::AbreItem(const QString& modo) {
    // Opens the item editor, for a new item ("I") or for the current line ("A"). It needs a saved
    // order, because the item is written under that order's code.
    if (!m_ordem || !PodeMudarOrdem()) return;
    TResultadoOrdem r;
    const TItemOrdemCompra* atual = nullptr;
    if (modo == QLatin1String("A")) {
        const int l = ui->grdItens->currentRow();
        if (l < 0 || !ui->grdItens->item(l, 0)) return;
        atual = &m_itens[size_t(ui->grdItens->item(l, 0)->data(Qt::UserRole).toInt())];
    }
    // A copy, because atual points into m_itens and CarregaItens replaces that vector below. The
    // editor gets the address of the copy, or null for a new item.
    const TItemOrdemCompra copia = atual ? *atual : TItemOrdemCompra();
    if (m_editor->EditaItemOrdem(modo, *m_ordem, atual ? &copia : nullptr, DireitoAutorizar(), r) && r.PrecisaAprovacao)
        MostraAviso(QStringLiteral("A ordem de compra foi alterada e voltou a ficar \"Não Aprovada\": "
                                   "ela precisa de nova aprovação."));
    activateWindow();
    // Done even when the editor was cancelled, so that the grid always shows the stored items.
    MostraAprovacao();
    CarregaItens();
    // The change took the approval away, so the buttons are worked out again.
    if (r.PrecisaAprovacao) AplicaBotoes(TSituacaoOrdem::CarregadaAlterar);
}

void TfrmOrdemCompra::btnIncluirItemClick() {
    if (Modo == QLatin1String("E") || Modo.isEmpty()) return;
    // A new order is written here, before its first item. With m_ordem empty GravaOrdem includes
    // it, the lines below turn "I" into "A", and the editor then has an order to add to. Passing
    // true lifts the rule of at least one item.
    if (!ValidaOrdem(true) || !GravaOrdem()) return;
    Modo = QStringLiteral("A");
    ui->lblModo->setText(PalavraModo(Modo));
    AplicaBotoes(TSituacaoOrdem::CarregadaAlterar);
    AbreItem(QStringLiteral("I"));
}

void TfrmOrdemCompra::btnAlterarItemClick() {
    if (Modo == QLatin1String("E") || !m_ordem || ui->grdItens->currentRow() < 0) return;
    // What was typed in the header is saved before the item opens. Enter on the grid goes straight
    // to AbreItem and does not do this.
    if (!ValidaOrdem(true) || !GravaOrdem()) return;
    AbreItem(QStringLiteral("A"));
}

void TfrmOrdemCompra::btnExcluirItemClick() {
    if (Modo == QLatin1String("E") || !m_ordem) return;
    const int l = ui->grdItens->currentRow();
    if (l < 0 || !ui->grdItens->item(l, 0)) return;
    // A reference into m_itens, valid until CarregaItens reloads the vector at the end of the
    // method.
    const TItemOrdemCompra& i = m_itens[size_t(ui->grdItens->item(l, 0)->data(Qt::UserRole).toInt())];
    if (!PodeMudarOrdem()) return;
    if (!Confirma(QStringLiteral("Deseja exclui o item?"))) return;
    try {
        // The item is removed by its product code within the order. The result tells whether the
        // order lost its approval, which the user must be told.
        const TResultadoOrdem r = ExcluiItemOrdem(*m_ordem, i.CodPro, UsuarioAtual, DireitoAutorizar());
        if (r.PrecisaAprovacao)
            MostraAviso(QStringLiteral("A ordem de compra foi alterada e voltou a ficar \"Não Aprovada\": "
                                       "ela precisa de nova aprovação."));
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    MostraAprovacao();
    CarregaItens();
}

void TfrmOrdemCompra::btnCustoClick() {
    if (!ui->btnCusto->isEnabled()) return;
    const int l = ui->grdItens->currentRow();
    if (l < 0 || !ui->grdItens->item(l, 0)) return;
    // Taken by value, since it is needed while the dialog is open and again when the result is
    // written.
    const TItemOrdemCompra i = m_itens[size_t(ui->grdItens->item(l, 0)->data(Qt::UserRole).toInt())];
    // An item with no registered product has no product row whose cost, margin or price could be
    // changed.
    if (i.CodPro <= 0) {
        MostraAviso(QStringLiteral("Não é possível alterar produto dinâmico!"));
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Alterar custo/margem/venda"), 180, 300, 2,
                                                      {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                                      {true, true}, this));
    // The values as they were read are kept apart from the fields, and go to GravaCustoProduto
    // together with the typed ones.
    const TCustoProduto lido{i.Custo, i.MargLuc, i.PreVenda};
    QLineEdit* campos[3];
    const char* nomes[] = {"edtPrecoCusto", "edtMargemLucro", "edtPrecoVenda"};
    const char* rotulos[] = {"Preço custo", "Margem lucro", "Preço venda"};
    const double valores[] = {lido.Custo, lido.MargLuc, lido.PreVenda};
    for (int k = 0; k < 3; ++k) {
        AdicionaRotuloDinamico(f.get(), 10 + k * 30, QString::fromUtf8(rotulos[k]), 20);
        campos[k] = new QLineEdit(f->pnlDinamico);
        campos[k]->setObjectName(QString::fromLatin1(nomes[k]));
        campos[k]->setGeometry(130, 8 + k * 30, 120, 24);
        campos[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        campos[k]->setText(Numero(valores[k]));
        ConectaFiltroNumero(campos[k], QStringLiteral("#0.00"), true);
    }
    // Reads the three fields at the moment it is called. It holds its own copy of the pointers, so
    // the handlers below and the final save share one way of reading them.
    auto atual = [campos] {
        TCustoProduto v;
        TentaLerValor(campos[0]->text(), v.Custo);
        TentaLerValor(campos[1]->text(), v.MargLuc);
        TentaLerValor(campos[2]->text(), v.PreVenda);
        return v;
    };
    // A finished cost or margin works out the sale price again, and a finished sale price works
    // out the margin. setText does not emit editingFinished, so one correction does not set off
    // the other.
    for (int k : {0, 1})
        connect(campos[k], &QLineEdit::editingFinished, f.get(),
                [campos, atual] { campos[2]->setText(Numero(CustoAlterado(atual()).PreVenda)); });
    connect(campos[2], &QLineEdit::editingFinished, f.get(),
            [campos, atual] { campos[1]->setText(Numero(VendaAlterada(atual()).MargLuc)); });
    campos[0]->setFocus();
    if (f->exec() != QDialog::Accepted) return;
    try {
        GravaCustoProduto(i.CodPro, lido, atual());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // The cost, margin and price shown come from the stored product, so they are read again, after
    // a failed write too.
    CarregaItens();
}

// ---- The network's cart ----------------------------------------------------------------------------------

void TfrmOrdemCompra::btnEnviarAncoraClick() {
    if (!m_ordem) return;
    bool enviada = false;
    try {
        // Asked before anything is sent, because the answer chooses the question below. If it
        // cannot be read, nothing is sent.
        enviada = OrdemEnviadaAncora(m_ordem->Codigo);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // A second send puts the same goods in the cart again: only when the user says so.
    if (!Confirma(enviada ? QStringLiteral("Esta OC já foi adicionada ao carrinho da Rede Ancora!\r\nDeseja enviá-la novamente?")
                          : QStringLiteral("Deseja enviar OC para Rede Ancora?")))
        return;
    std::vector<TItemCarrinho> itens;
    // Built from m_itens, the items last read from the database, so the order in which the grid is
    // sorted has no effect.
    for (const TItemOrdemCompra& i : m_itens) itens.push_back({i.CNA, i.Descricao, i.Qtde});
    MostraAguarde(this, QStringLiteral("Adicionando OC ao carrinho! Aguarde..."));
    TResultadoCarrinho r;
    try {
        r = EnviaOrdemCarrinho(ServicoAncora(), m_ordem->Codigo, itens);
    } catch (const EOrvalis& x) {
        // The wait notice goes away before the error is shown, so it does not stay on screen
        // behind the message.
        EscondeAguarde();
        MostraErro(x.Mensagem());
        return;
    }
    EscondeAguarde();
    // Some items can be refused while others go in, so the refused ones are listed. The text joins
    // "ite" with "m" or "ns": 1 gives "1 item", while 0 and 3 give "0 itens" and "3 itens".
    if (r.NaoEnviados.isEmpty())
        MostraInformacao(QStringLiteral("OC adicionada ao carrinho com sucesso!"));
    else
        MostraAviso(QStringLiteral("OC adicionada ao carrinho com %1 ite%2. Não foram enviados:\r\n")
                        .arg(r.Enviados)
                        .arg(r.Enviados == 1 ? QStringLiteral("m") : QStringLiteral("ns")) +
                    r.NaoEnviados.join(QStringLiteral("\r\n")));
}

// ---- Keys -----------------------------------------------------------------------------------------------

bool TfrmOrdemCompra::eventFilter(QObject* o, QEvent* e) {
    // Enter on a filled code field runs its search, and on the grid it opens the item. Returning
    // true uses up the key, so the window does not also move to the next field. With an empty code
    // the key passes on and moves the focus as usual.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (TeclaEnter(k)) {
            if (o == ui->edtCodOrdem && !ui->edtCodOrdem->text().trimmed().isEmpty()) {
                CarregaOrdem(Inteiro(ui->edtCodOrdem));
                return true;
            }
            if (o == ui->edtCodFor && !ui->edtCodFor->text().trimmed().isEmpty()) {
                // The focus moves only when the supplier was found; otherwise the cursor stays on
                // the code to be corrected.
                if (LocalizaFornecedor(Modo == QLatin1String("I"))) ui->edtEndereco->setFocus();
                return true;
            }
            if (o == ui->edtCodVen && !ui->edtCodVen->text().trimmed().isEmpty()) {
                if (LocalizaComprador()) ui->edtReferencia->setFocus();
                return true;
            }
            // Not while deleting, nor without a loaded order. When the order is only being shown,
            // AbreItem is called but stops at PodeMudarOrdem.
            if (o == ui->grdItens && Modo != QLatin1String("E") && m_ordem) {
                // Changes the item without saving the header first.
                AbreItem(QStringLiteral("A"));
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmOrdemCompra::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The shared navigation is tried first, and the base class gets only the keys it did not take.
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}
