/*
 * Edits the collection letters, one at a time, in a window driven by Modo: "I" includes, "A"
 * changes, "E" deletes, "P" looks up. An operation button clears the fields, sets Modo and then
 * opens either the data fields or only the key, since the enabling methods read Modo to decide. A
 * letter is loaded by Enter on the code or by the description lookup. Confirming runs ValidaCarta,
 * GravaCarta and btnLimparClick in that order, and Modo stays set so the next letter can follow at
 * once.
 */
#include "finance/cobranca/windows/untCCobranca.h"

#include "finance/cobranca/CartasCobranca.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untCCobranca.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

using namespace orv;
using namespace orv::cobranca;

TfrmCCobranca* frmCCobranca = nullptr;

namespace {
// The constant exists only for its initializer, which registers the opening function before any
// window is asked for by this key.
[[maybe_unused]] const bool registrado = RegistraJanela(QStringLiteral("manCartasCobranca"), [] { AbreFormulario(frmCCobranca); });
constexpr int kModulo = 166;
}  // namespace

TfrmCCobranca::TfrmCCobranca(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmCCobranca) {
    ui->setupUi(this);
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menCCobranca"));
    QMenu* operacoes = menu->addMenu(QStringLiteral("&Operações"));
    // Each menu entry is paired with the button it stands for, so the operations themselves are
    // connected once, on the buttons.
    struct {
        const char* nome;
        const char* texto;
        Qt::Key tecla;
        QToolButton* botao;
    } const acoes[] = {{"mnuIncluir", "Incluir", Qt::Key_I, ui->btnIncluir},
                       {"mnuAlterar", "Alterar", Qt::Key_A, ui->btnAlterar},
                       {"mnuExcluir", "Excluir", Qt::Key_E, ui->btnExcluir},
                       {"mnuPesquisar", "Pesquisar", Qt::Key_P, ui->btnPesquisar},
                       {"mnuListar", "Listar", Qt::Key_L, ui->btnListar}};
    for (const auto& a : acoes) {
        QAction* act = operacoes->addAction(QString::fromUtf8(a.texto));
        act->setObjectName(QString::fromLatin1(a.nome));
        act->setShortcut(QKeySequence(Qt::CTRL | a.tecla));
        act->setShortcutContext(Qt::WindowShortcut);
        QToolButton* b = a.botao;
        // The menu goes through the button, so a disabled button also stops its menu entry and its
        // Ctrl key.
        connect(act, &QAction::triggered, b, [b] {
            if (b->isEnabled()) b->click();
        });
    }
    QAction* sair = menu->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("mnuSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    ui->layPrincipal->setMenuBar(menu);

    // Operacao comes first because HabilitaBotoes and HabilitaDados read Modo.
    // HabilitaChave(false) must precede HabilitaDados(true): both switch the description, and the
    // other order would leave it disabled just before it takes the focus.
    connect(ui->btnIncluir, &QToolButton::clicked, this, [this] {
        LimpaDados();
        Operacao(QStringLiteral("I"), QStringLiteral("Inclusão"));
        HabilitaBotoes(true);
        HabilitaChave(false);
        HabilitaDados(true);
        ui->dbleDesCarta->setFocus();
    });
    // Shared start of change, delete and lookup: only the code and the description are open until
    // a letter is found. HabilitaDados(false) also disables those two, so HabilitaChave(true) has
    // to come after it.
    auto chave = [this](const QString& modo, const QString& texto) {
        LimpaDados();
        Operacao(modo, texto);
        HabilitaBotoes(true);
        HabilitaDados(false);
        HabilitaChave(true);
        ui->mseCodCarta->setFocus();
    };
    // The lambda is captured by value because chave is a local of the constructor; the copy holds
    // only this.
    connect(ui->btnAlterar, &QToolButton::clicked, this, [chave] { chave(QStringLiteral("A"), QStringLiteral("Alteração")); });
    connect(ui->btnExcluir, &QToolButton::clicked, this, [chave] { chave(QStringLiteral("E"), QStringLiteral("Exclusão")); });
    connect(ui->btnPesquisar, &QToolButton::clicked, this, [chave] { chave(QStringLiteral("P"), QStringLiteral("Pesquisa")); });
    connect(ui->btnListar, &QToolButton::clicked, this, [this] { btnListarClick(); });
    connect(ui->btnSair, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });

    ConectaFiltroNumero(ui->mseCodCarta, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->dbleNivel, QStringLiteral("#0."), true);
    auto* l = ui->dbleDesCarta;
    l->setTableName(QStringLiteral("CARTASCOBRANCA"));
    l->setLookUpField(QStringLiteral("DESCCARTA"));
    l->setListFields({QStringLiteral("CODCARTA"), QStringLiteral("DESCCARTA")});
    l->setReturnField(QStringLiteral("CODCARTA"));
    l->setEditName(QStringLiteral("mseCodCarta"));
    l->setLookUpWindowCaption(QStringLiteral("CARTAS DE COBRANÇA"));
    l->setLookUpWindowWidth(400);
    l->setLookUpWindowHeight(105);
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // While including, the description is the new letter's, not a search.
    l->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) { executa = Modo != QLatin1String("I"); };
    // A letter picked by description is loaded through its code. Deletion and lookup go back to
    // the key with the data still locked, while a change opens the data, after
    // HabilitaChave(false) for the same reason as in the inclusion.
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->mseCodCarta->setText(cod);
        CarregaCarta();
        if (Modo == QLatin1String("P") || Modo == QLatin1String("E")) {
            ui->mseCodCarta->setFocus();
        } else {
            HabilitaChave(false);
            HabilitaDados(true);
            ui->dbleDesCarta->setFocus();
        }
    };

    dblLista = new TDBZList(this);
    dblLista->setObjectName(QStringLiteral("dblLista"));
    dblLista->SQL = {QStringLiteral("Select CodCarta, DescCarta, Nivel, Inativa From CartasCobranca Order by DescCarta")};
    dblLista->setCaption(QStringLiteral("Cartas de Cobrança"));
    dblLista->DisplayLabels = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Nível"), QStringLiteral("Inativa")};

    // The filter reaches only the children that exist at this point, so a widget created later in
    // the window would miss the Enter, Escape and Ctrl handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // With no operation chosen Modo is empty, and the fields, Confirmar and Limpar stay disabled
    // until a button sets it.
    LimpaDados();
    HabilitaDados(false);
    HabilitaChave(false);
    ui->btnConfirmar->setEnabled(false);
    ui->btnLimpar->setEnabled(false);
    CabeNaTela(this);
}

TfrmCCobranca::~TfrmCCobranca() {
    delete ui;
    // The global is cleared only when it still points to this window, so it neither dangles nor
    // loses another instance.
    if (frmCCobranca == this) frmCCobranca = nullptr;
}

void TfrmCCobranca::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown many times; the permissions are applied on the first showing alone.
    if (m_permissoes) return;
    m_permissoes = true;
    AplicaPermissoes(kModulo, this);
    ui->lblModo->clear();
}

void TfrmCCobranca::Operacao(const QString& modo, const QString& texto) {
    Modo = modo;
    ui->lblModo->setText(texto);
}

void TfrmCCobranca::HabilitaDados(bool Habilita) {
    for (QWidget* w : {static_cast<QWidget*>(ui->dbleDesCarta), static_cast<QWidget*>(ui->lblDescricao), static_cast<QWidget*>(ui->dbleNivel),
                       static_cast<QWidget*>(ui->lblNivel), static_cast<QWidget*>(ui->cmbInativa), static_cast<QWidget*>(ui->lblInativa),
                       static_cast<QWidget*>(ui->mmCorpo), static_cast<QWidget*>(ui->lblCorpo)})
        w->setEnabled(Habilita);
    // The code stays open beside the data while changing, so another letter can be loaded from
    // there; while including it is locked, since the user does not type one.
    const bool codigo = Habilita && Modo != QLatin1String("I");
    ui->mseCodCarta->setEnabled(codigo);
    ui->lblCodigo->setEnabled(codigo);
}

void TfrmCCobranca::HabilitaChave(bool Habilita) {
    for (QWidget* w : {static_cast<QWidget*>(ui->mseCodCarta), static_cast<QWidget*>(ui->lblCodigo), static_cast<QWidget*>(ui->dbleDesCarta),
                       static_cast<QWidget*>(ui->lblDescricao)})
        w->setEnabled(Habilita);
}

void TfrmCCobranca::HabilitaBotoes(bool Habilita) {
    ui->btnLimpar->setEnabled(Habilita);
    // A lookup has nothing to save, so Confirmar stays disabled in mode "P" even when the other
    // buttons are enabled.
    ui->btnConfirmar->setEnabled(Habilita && Modo != QLatin1String("P"));
}

// The level goes back to 1 rather than to blank, so that the field already holds a valid level.
// Modo is left alone because btnLimparClick still needs it afterwards.
void TfrmCCobranca::LimpaDados() {
    ui->mseCodCarta->clear();
    ui->dbleDesCarta->clear();
    ui->dbleNivel->setText(QStringLiteral("1"));
    ui->mmCorpo->clear();
    ui->cmbInativa->setCurrentIndex(0);
}

// Returns false for text that is not a number as well as for a code with no letter, and then
// leaves the fields as they were. The call inside is qualified because this method hides the
// namespace function of the same name.
bool TfrmCCobranca::CarregaCarta() {
    bool ok = false;
    const int cod = ui->mseCodCarta->text().trimmed().toInt(&ok);
    const std::optional<TCartaCobranca> c = ok ? orv::cobranca::CarregaCarta(cod) : std::nullopt;
    if (!c) return false;
    ui->mseCodCarta->setText(QString::number(c->CodCarta));
    ui->dbleDesCarta->setText(c->DescCarta);
    ui->dbleNivel->setText(QString::number(c->Nivel));
    ui->mmCorpo->setPlainText(c->CorpoCarta);
    if (c->Inativa == QLatin1String("S")) ui->cmbInativa->setCurrentIndex(1);
    else if (c->Inativa == QLatin1String("N")) ui->cmbInativa->setCurrentIndex(0);
    return true;
}

// Stops at the first failure and puts the focus on the field to blame. An inclusion skips the code
// check, its code being blank; a deletion needs only the code, so description and level are not
// checked.
bool TfrmCCobranca::ValidaCarta() {
    if (Modo != QLatin1String("I")) {
        bool ok = false;
        ui->mseCodCarta->text().trimmed().toInt(&ok);
        if (!ok) {
            MostraErro(QStringLiteral("Código da carta não é um valor válido!"));
            ui->mseCodCarta->setFocus();
            ui->mseCodCarta->selectAll();
            return false;
        }
    }
    if (Modo == QLatin1String("I") || Modo == QLatin1String("A")) {
        if (ui->dbleDesCarta->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Descrição da carta deve ser informada!"));
            ui->dbleDesCarta->setFocus();
            return false;
        }
        if (!NivelValido(ui->dbleNivel->text())) {
            MostraAviso(QStringLiteral("Informar somente 1, 2 ou 3"));
            ui->dbleNivel->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCCobranca::GravaCarta() {
    TCartaCobranca c;
    // While including, the code field is blank and this gives 0; the flag passed to the saving
    // function tells a new letter from a changed one.
    c.CodCarta = ui->mseCodCarta->text().trimmed().toInt();
    c.DescCarta = ui->dbleDesCarta->text();
    c.CorpoCarta = ui->mmCorpo->toPlainText();
    c.Inativa = ui->cmbInativa->currentIndex() == 1 ? QStringLiteral("S") : QStringLiteral("N");
    c.Nivel = ui->dbleNivel->text().trimmed().toInt();
    if (Modo == QLatin1String("I") || Modo == QLatin1String("A")) {
        orv::cobranca::GravaCarta(c, Modo == QLatin1String("I"));
    } else if (Modo == QLatin1String("E")) {
        // Declining returns normally, so btnConfirmarClick clears the form just as it does after a
        // deletion. A failed deletion is reported here and does not reach the caller either.
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return;
        try {
            ExcluiCarta(c.CodCarta);
        } catch (const EOrvalis&) {
            MostraErro(QStringLiteral("Não foi possível realizar a exclusão!"));
        }
    }
}

// A saving error returns before btnLimparClick, so what the user typed stays on the screen to be
// corrected and confirmed again.
void TfrmCCobranca::btnConfirmarClick() {
    if (!ValidaCarta()) return;
    try {
        GravaCarta();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    btnLimparClick();
}

// Clears for the next letter in the same mode: an inclusion keeps its data fields open, the other
// modes lock the data and go back to the key.
void TfrmCCobranca::btnLimparClick() {
    LimpaDados();
    if (Modo != QLatin1String("I")) {
        HabilitaDados(false);
        HabilitaChave(true);
        ui->mseCodCarta->setFocus();
    } else {
        ui->dbleDesCarta->setFocus();
    }
}

void TfrmCCobranca::btnListarClick() { dblLista->ExecutaLista(); }

bool TfrmCCobranca::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // The menu's Ctrl keys win over the edits' own (Ctrl+A would select the text instead).
        auto* k = static_cast<QKeyEvent*>(e);
        static const QList<int> teclas{Qt::Key_I, Qt::Key_A, Qt::Key_E, Qt::Key_P, Qt::Key_L};
        // The modifiers must be exactly Ctrl, so combinations such as Ctrl+Shift+A are left to the
        // edit. Ignoring the event while returning true keeps the edit from claiming the key, and
        // Qt then looks for a matching shortcut.
        if (k->modifiers() == Qt::ControlModifier && teclas.contains(k->key())) {
            e->ignore();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        // Enter on a filled code loads the letter, and the key is consumed whether or not one is
        // found. An inclusion is left out, having no letter to load.
        if (o == ui->mseCodCarta && enter && !ui->mseCodCarta->text().trimmed().isEmpty() && Modo != QLatin1String("I")) {
            if (CarregaCarta()) {
                // The data must be enabled before NavegaTeclas moves on, or the focus would find
                // no open data field to go to.
                if (Modo == QLatin1String("A")) HabilitaDados(true);
                NavegaTeclas(this, k);
            } else {
                MostraInformacao(QStringLiteral("Código não cadastrado!"));
                btnLimparClick();
            }
            return true;
        }
        // The letter's body keeps its own keys, so Enter breaks a line there instead of moving to
        // the next field.
        if (o == ui->mmCorpo) return QWidget::eventFilter(o, e);
        if (qobject_cast<QLineEdit*>(o) && o != ui->dbleDesCarta && NavegaTeclas(this, k)) return true;
    }
    if (e->type() == QEvent::FocusOut && o == ui->dbleNivel && ui->dbleNivel->isEnabled() && !NivelValido(ui->dbleNivel->text())) {
        // Leaving the level with anything but 1, 2 or 3 brings the user back to it.
        MostraAviso(QStringLiteral("Informar somente 1, 2 ou 3"));
        // The focus change is still under way during FocusOut, so the return is queued; set
        // directly, it could be overridden by the field that is taking the focus.
        QMetaObject::invokeMethod(ui->dbleNivel, [w = ui->dbleNivel] { w->setFocus(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(o, e);
}
