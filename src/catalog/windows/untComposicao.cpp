/*
 * Window that registers compositions, each a header with a name and a list of priced items. An
 * operation button sets Modo, entering a code or a name loads a composition and stores its code in
 * m_carregado, and Confirmar and the item buttons then act on that stored code, not on what the
 * field shows. An item needs a saved header, so adding the first item of a new composition saves
 * it and turns Modo from "I" to "A". ModoEscolhido still remembers the button pressed, which lets
 * Limpar go back to including. Items are edited in TfrmEditaComp, which reloads this grid through
 * a callback.
 */
#include "catalog/windows/untComposicao.h"

#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untEditaComp.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untComposicao.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;

TfrmComposicao* frmComposicao = nullptr;

namespace {
// The initialiser runs at program start, which is what makes the window known under this key; the
// constant's value is not used.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamComposicao"), [] { orv::AbreFormulario(frmComposicao); });
const int kModuloComposicao = 10;
}  // namespace

TfrmComposicao::TfrmComposicao(QWidget* parent) : QMainWindow(parent), ui(new Ui::TfrmComposicao) {
    ui->setupUi(this);
    // The mode is the fourth character of the object name: "btnIncluir" gives "I", "btnPesquisar"
    // gives "P". The menu actions follow the same rule, so renaming either in the form changes the
    // mode it starts.
    for (QToolButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnPesquisar})
        connect(b, &QToolButton::clicked, this, [this, b] { Operacao(b->objectName().mid(3, 1)); });
    for (QAction* a : {ui->menIncluir, ui->menAlterar, ui->menExcluir, ui->menPesquisar})
        connect(a, &QAction::triggered, this, [this, a] { Operacao(a->objectName().mid(3, 1)); });
    connect(ui->btnListar, &QToolButton::clicked, this, &TfrmComposicao::btnListarClick);
    connect(ui->menListar, &QAction::triggered, this, &TfrmComposicao::btnListarClick);
    connect(ui->btnSair, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->menSair, &QAction::triggered, this, &QWidget::close);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmComposicao::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmComposicao::btnLimparClick);
    connect(ui->btnIncluirItem, &QPushButton::clicked, this, &TfrmComposicao::btnIncluirItemClick);
    connect(ui->btnAlterarItem, &QPushButton::clicked, this, &TfrmComposicao::btnAlterarItemClick);
    connect(ui->btnExcluirItem, &QPushButton::clicked, this, &TfrmComposicao::btnExcluirItemClick);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    PriorizaAtalhosCadastro(this);
    // Digits only, but with no limit on length: a number too large for int fails in
    // CarregaComposicao and counts as not found.
    ui->mseCodComp->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    // Calculated by CarregaItens from the items, so it is not open to typing.
    ui->msePreComp->setEnabled(false);
    // textEdited fires only for the user's typing, so the setText inside does not call this again.
    // setText moves the cursor to the end, hence the position is put back to allow corrections in
    // mid-word.
    connect(ui->dbleDesComp, &QLineEdit::textEdited, ui->dbleDesComp, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int p = ui->dbleDesComp->cursorPosition();
            ui->dbleDesComp->setText(t.toUpper());
            ui->dbleDesComp->setCursorPosition(p);
        }
    });

    auto* nav = new TNavegaTeclas(this);
    // Runs before focus leaves a field. False lets the normal advance happen; true is returned
    // when the focus was moved here or has to stay.
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == ui->mseCodComp) {
            // A new composition has no code to look up, and an empty code lets the user go on to
            // search by name.
            if (Modo.isEmpty() || Modo == QLatin1String("I") || ui->mseCodComp->text().trimmed().isEmpty()) return false;
            if (!CarregaComposicao(ui->mseCodComp->text())) {
                MostraInformacao(QStringLiteral("Registro não encontrado!"));
                return true;
            }
            // Found: over the name.
            if (QWidget* alvo = ProximoCampo(ui->dbleDesComp)) alvo->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Only while nothing is loaded. Once a composition is loaded in Alteração the text is its
        // new name, and must not start a search.
        if (w == ui->dbleDesComp && !Modo.isEmpty() && Modo != QLatin1String("I") && m_carregado.isEmpty()) {
            BuscaPorNome();
            return true;
        }
        return false;
    };
    InstalaNavegacao(this, nav);

    auto* g = ui->stgProdutos;
    // The maker's reference column a little wider than the rest's proportion, so that its title shows whole.
    const int larguras[] = {11, 120, 60, 209, 127, 61, 44, 64, 768};
    // Nine columns for the eight values CarregaItens builds: the narrow column 0 carries none of
    // them, so the product code, second in the row, is read from column 2.
    for (int i = 0; i < 9; ++i) g->setColumnWidth(i, larguras[i]);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setTabKeyNavigation(false);
    LimpaGrade(g);

    dblLista = new TDBZList(this);
    dblLista->setObjectName(QStringLiteral("dblLista"));
    dblLista->SQL = {QStringLiteral("Select CodComp, DesComp From Composicao Order By DesComp")};
    dblLista->setCaption(QStringLiteral("Listagem de Composição de Produtos"));
    dblLista->DisplayLabels = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    dblLista->PrintHeader = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"),
                             QStringLiteral("LISTAGEM DE COMPOSIÇÃO DE PRODUTOS")};
    dblLista->WindowMaximized = true;

    // Nothing can be typed or confirmed until Operacao has set a mode.
    for (QWidget* w : QList<QWidget*>{ui->mseCodComp, ui->dbleDesComp, ui->btnConfirmar, ui->btnLimpar}) w->setEnabled(false);
    HabilitaItens(false);
}

TfrmComposicao::~TfrmComposicao() { delete ui; }

void TfrmComposicao::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Spontaneous events come from the window system, as when a minimised window is restored; the
    // status of an operation in progress must survive them.
    if (e->spontaneous()) return;
    AplicaPermissoes(kModuloComposicao, this);
    ui->lblStatus->clear();
}

void TfrmComposicao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TfrmComposicao::HabilitaItens(bool sim) {
    for (QWidget* w : QList<QWidget*>{ui->btnIncluirItem, ui->btnAlterarItem, ui->btnExcluirItem, ui->lblPreComp}) w->setEnabled(sim);
}

void TfrmComposicao::Operacao(const QString& modo) {
    Modo = modo;
    // Equal to Modo from here until btnIncluirItemClick turns an inclusion into an alteration.
    ModoEscolhido = modo;
    // Fields may keep the old text, but a composition loaded under the previous mode no longer
    // counts: it has to be loaded again before Confirmar accepts it.
    m_carregado.clear();
    ui->lblStatus->setText(PalavraModo(modo));
    ui->btnLimpar->setEnabled(true);
    // Pesquisa only shows data and has nothing to confirm.
    ui->btnConfirmar->setEnabled(modo != QLatin1String("P"));
    if (modo == QLatin1String("I")) {
        // A composition on screen stays as a model for the new one: only its code goes.
        ui->mseCodComp->clear();
        ui->mseCodComp->setEnabled(false);
        ui->dbleDesComp->setEnabled(true);
        HabilitaItens(true);
        ui->dbleDesComp->setFocus(Qt::OtherFocusReason);
    } else {
        ui->mseCodComp->setEnabled(true);
        ui->dbleDesComp->setEnabled(true);
        HabilitaItens(false);
        ui->mseCodComp->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmComposicao::btnLimparClick() {
    // The two differ only after an inclusion saved its header for the first item: Modo is "A",
    // ModoEscolhido "I". Going back to "I" makes the next composition a new one instead of an
    // alteration.
    if (Modo != ModoEscolhido) Modo = QStringLiteral("I");
    m_carregado.clear();
    ui->mseCodComp->clear();
    ui->dbleDesComp->clear();
    ui->msePreComp->clear();
    LimpaGrade(ui->stgProdutos);
    if (Modo != QLatin1String("I")) {
        HabilitaItens(false);
        ui->mseCodComp->setEnabled(true);
        ui->dbleDesComp->setEnabled(true);
        ui->mseCodComp->setFocus(Qt::OtherFocusReason);
    } else {
        ui->dbleDesComp->setEnabled(true);
        HabilitaItens(true);
        ui->mseCodComp->setEnabled(false);
        ui->dbleDesComp->setFocus(Qt::OtherFocusReason);
    }
}

// Returns false, with the screen unchanged, for an empty or non-numeric code and for one not in
// the table. The code is shown as a plain number, so "007" becomes "7".
bool TfrmComposicao::CarregaComposicao(const QString& codigo) {
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    const QVariant nome = ok ? ValorSQL(QStringLiteral("Select DesComp From Composicao Where CodComp = ?"), {cod}) : QVariant();
    if (!nome.isValid()) return false;
    // Must come before CarregaItens, which reads the code from this field.
    ui->mseCodComp->setText(QString::number(cod));
    ui->dbleDesComp->setText(nome.toString());
    m_carregado = QString::number(cod);
    CarregaItens();
    if (Modo == QLatin1String("I") || Modo == QLatin1String("A")) {
        ui->mseCodComp->setEnabled(false);
        ui->dbleDesComp->setEnabled(true);
        HabilitaItens(true);
    } else {
        // Exclusão and Pesquisa act on this one: the code is locked too.
        ui->mseCodComp->setEnabled(false);
    }
    return true;
}

void TfrmComposicao::BuscaPorNome() {
    QVariantList v;
    // v is handed to CondicaoComeco with the typed text and then to the query as its values, so
    // the statement has to be built before EscolheLinhaSQL is called.
    const QString sql = QStringLiteral("Select CodComp, DesComp From Composicao Where ") +
                        CondicaoComeco(QStringLiteral("DesComp"), ui->dbleDesComp->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By DesComp");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Composições"), {"Código", "Composição"}, sql, v, &nenhuma);
    if (!esc) {
        // Tells an empty result from a choice the user closed; only the first gets a message.
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    // Element 0 is CodComp, the first column of the query.
    if (CarregaComposicao((*esc)[0].toString()))
        if (QWidget* alvo = ProximoCampo(ui->dbleDesComp)) alvo->setFocus(Qt::TabFocusReason);
}

void TfrmComposicao::CarregaItens() {
    QList<QStringList> linhas;
    bool ok = false;
    // A field without a valid number gives an empty grid and a blank price, not a price of zero.
    const int cod = ui->mseCodComp->text().trimmed().toInt(&ok);
    const QList<TItemComposicao> itens = ok ? ItensComposicao(cod) : QList<TItemComposicao>();
    for (const TItemComposicao& i : itens)
        linhas << QStringList{i.CodProFabr, QString::number(i.CodPro), i.Descricao, i.DesFabr,
                              FormataFloat(QStringLiteral("######0.00"), i.PreVenda), FormataFloat(QStringLiteral("####0.00"), i.Qtd),
                              FormataFloat(QStringLiteral("######0.00"), i.Total()), RemoveQuebras(i.InfCompl)};
    const int atual = ui->stgProdutos->currentRow();
    PreencheGrade(ui->stgProdutos, linhas);
    // Returns to the row the user was on, if it still exists: after deleting the last of 5 items,
    // row 4 is past the new end and is not restored.
    if (atual >= 0 && atual < linhas.size()) ui->stgProdutos->setCurrentCell(atual, 2);
    ui->msePreComp->setText(ok ? FormataFloat(QStringLiteral("#####0.00"), PrecoComposicao(itens)) : QString());
}

// Shows the first failure and puts the focus on its field. A new composition is checked with an
// empty code, since it gets its number only when saved.
bool TfrmComposicao::Valida() {
    const QString codigo = Modo == QLatin1String("I") ? QString() : m_carregado;
    const auto f = ValidaComposicao(Modo.isEmpty() ? QChar('P') : Modo[0], codigo, ui->dbleDesComp->text());
    if (!f) return true;
    Dialogos().Mensagem(f->Mensagem, f->Tipo);
    QLineEdit* campo = f->Campo == QLatin1String("Codigo") ? ui->mseCodComp : ui->dbleDesComp;
    if (campo->isEnabled()) campo->setFocus(Qt::OtherFocusReason);
    if (f->Seleciona) campo->selectAll();
    return false;
}

// Saves the name under the current mode and keeps the code GravaComposicao returns, which for an
// inclusion is how the new number reaches the field and the item buttons. Modo must not be empty,
// which both callers check.
bool TfrmComposicao::GravaCabecalho() {
    try {
        const int cod = GravaComposicao(Modo[0], m_carregado, ui->dbleDesComp->text());
        ui->mseCodComp->setText(QString::number(cod));
        m_carregado = QString::number(cod);
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
}

void TfrmComposicao::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return;
    // Alteração and Exclusão act only on the composition that was loaded.
    if (Modo != QLatin1String("I") && m_carregado.isEmpty()) {
        MostraInformacao(QStringLiteral("Código não cadastrado!"));
        ui->mseCodComp->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!Valida()) return;
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return;
        try {
            ExcluiComposicao(m_carregado.toInt());
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
            return;
        }
    } else if (!GravaCabecalho()) {
        return;
    }
    // Reached only on success; a refusal or an error leaves the data on screen to be corrected.
    btnLimparClick();
}

void TfrmComposicao::btnIncluirItemClick() {
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return;
    if (Modo == QLatin1String("A") && m_carregado.isEmpty()) return;
    if (!Valida()) return;
    // The item dialog needs a composition code, and for an inclusion it exists only after this
    // save. The header stays saved even if the dialog closes without an item.
    if (!GravaCabecalho()) return;
    // From here a further save must change this same composition and not include a second one.
    if (Modo == QLatin1String("I")) Modo = QStringLiteral("A");
    ui->mseCodComp->setEnabled(false);
    TfrmEditaComp d(this);
    d.Modo = QStringLiteral("I");
    d.CodComp = m_carregado;
    d.stgProdutos = ui->stgProdutos;
    // Lets the dialog refresh the grid and the price behind it while it is still open.
    d.CarregaItens = [this] { CarregaItens(); };
    d.exec();
}

void TfrmComposicao::btnAlterarItemClick() {
    // With no current row the first one is taken. A blank code there means the grid holds no
    // items, and the next line leaves.
    const QString cod = TextoCelula(ui->stgProdutos, qMax(0, ui->stgProdutos->currentRow()), 2);
    if (TextoCelula(ui->stgProdutos, 0, 2).isEmpty() || cod.isEmpty() || m_carregado.isEmpty()) return;
    TfrmEditaComp d(this);
    d.Modo = QStringLiteral("A");
    d.CodComp = m_carregado;
    d.CodPro = cod;
    d.stgProdutos = ui->stgProdutos;
    d.CarregaItens = [this] { CarregaItens(); };
    d.exec();
}

void TfrmComposicao::btnExcluirItemClick() {
    const QString cod = TextoCelula(ui->stgProdutos, qMax(0, ui->stgProdutos->currentRow()), 2);
    if (TextoCelula(ui->stgProdutos, 0, 2).isEmpty() || cod.isEmpty() || m_carregado.isEmpty()) return;
    if (!Confirma(QStringLiteral("Deseja excluir o item selecionado?"))) return;
    ExcluiItemComposicao(m_carregado.toInt(), cod.toInt());
    // Read again from the database, so that the total price follows the removal.
    CarregaItens();
}

void TfrmComposicao::btnListarClick() {
    dblLista->ExecutaLista();
    // Brings this window back to the front once the listing returns.
    activateWindow();
}
