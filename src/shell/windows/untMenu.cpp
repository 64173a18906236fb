/*
 * Runs the main window for the whole life of the program, from the first show to the exit of the
 * event loop. The first show defers FormShow, which runs the start-up; that start-up calls back
 * into the overrides here for the backdrop, login, permissions and shortcut keys. Open windows are
 * kept in m_janelas, with JanelaAtual as the index of the current one and QtdJanelas as a copy of
 * the list size that each insertion and removal must refresh. Closing, changing user and the
 * backup timer share m_encerrando and tmrBackup, so the timer is stopped before any of them ends
 * or restarts the session.
 */
#include "shell/windows/untMenu.h"

#include "foundation/windows/EditValor.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "shell/Backup.h"
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "shell/windows/Aplicacao.h"
#include "shell/windows/DialogosQt.h"
#include "shell/windows/JanelaFechamento.h"
#include "shell/windows/untApresentacao.h"
#include "shell/windows/untLeSenha.h"
#include "ui_untMenu.h"

#if __has_include("shell/windows/MenuPrincipal.h")
#include "shell/windows/MenuPrincipal.h"
#define ORVALIS_TEM_MENU_PRINCIPAL 1
#endif

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TfrmMenu* frmMenu = nullptr;

namespace {
QString SemAcelerador(QString t) { return t.remove(QLatin1Char('&')).trimmed(); }

// Being negative, it is also caught by the "cor < 0" test in AplicaCorIdentificacaoCor.
const int kCorBotao = -16777201;  // the system's button face: no identification colour
}  // namespace

// frmMenu is set before anything is registered, because the registered routines capture nothing
// and reach the window through that global. Each tests it first, so a call made after the window
// is destroyed does nothing.
TfrmMenu::TfrmMenu(QWidget* pai) : QMainWindow(pai), ui(new Ui::TfrmMenu) {
    ui->setupUi(this);
    frmMenu = this;
    Argumentos = QCoreApplication::arguments();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // Entries of the main menu that are the main window's own routines.
    orv::RegistraJanela(QStringLiteral("mamAlteraJanela"), [] { if (frmMenu) frmMenu->mamAlteraJanelaClick(); });
    orv::RegistraJanela(QStringLiteral("mamAlteraUsuario"), [] { if (frmMenu) frmMenu->mamAlteraUsuarioClick(); });
    orv::RegistraJanela(QStringLiteral("mamSair"), [] { if (frmMenu) frmMenu->close(); });
    orv::RegistraJanela(QStringLiteral("Backup"), [] { if (frmMenu) frmMenu->btnBackupClick(); });

#ifdef ORVALIS_TEM_MENU_PRINCIPAL
    orv::MontaMenuPrincipal(menuBar(), ui->tbrBotoes);
    orv::DefineTratadorErroMenu([](const std::exception& e) { orv::TrataErroAplicacao(orv::TextoErro(e)); });
#endif
    // The menu built above may already hold the window list. If not, a minimal one is made here,
    // ending in a separator and "Próxima Janela"; AtualizaMenuJanelas counts on two fixed actions
    // at the end.
    mamJanelas = menuBar()->findChild<QMenu*>(QStringLiteral("mamJanelas"));
    if (!mamJanelas) {
        mamJanelas = menuBar()->addMenu(QStringLiteral("&Janelas"));
        mamJanelas->setObjectName(QStringLiteral("mamJanelas"));
        mamJanelas->addSeparator()->setObjectName(QStringLiteral("mamDivisao"));
        QAction* prox = mamJanelas->addAction(QStringLiteral("Próxima Janela"));
        prox->setObjectName(QStringLiteral("mamAlteraJanela"));
        prox->setShortcut(QKeySequence(QStringLiteral("Ctrl+F11")));
        connect(prox, &QAction::triggered, this, &TfrmMenu::mamAlteraJanelaClick);
    }

    // The exit button at the right end of the bar.
    auto* espaco = new QWidget(ui->tbrBotoes);
    // An empty widget that takes all the spare width, which pushes the button added after it to
    // the right end.
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui->tbrBotoes->addWidget(espaco);
    btnSair = new QToolButton(ui->tbrBotoes);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair do sistema"));
    btnSair->setToolTip(QStringLiteral("Sair do sistema"));
    btnSair->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The untouched icon is kept so that each colouring starts from the original picture and not
    // from one already painted.
    m_iconeSair = style()->standardIcon(QStyle::SP_DialogCloseButton);
    btnSair->setIcon(m_iconeSair);
    connect(btnSair, &QToolButton::clicked, this, &QWidget::close);
    ui->tbrBotoes->addWidget(btnSair);

    // Ctrl+Tab in the main window goes back to the current entry without advancing, unlike
    // "Próxima Janela". The range test covers an empty list, where JanelaAtual is -1.
    auto* ctrlTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(ctrlTab, &QShortcut::activated, this, [this] {
        if (JanelaAtual >= 0 && JanelaAtual < QtdJanelas) MostraEntrada(JanelaAtual);
    });

    // Single shot: the timer does not fire again by itself, and tmrBackupTimer starts it anew
    // after its backup call returns. The first wait is 30 s.
    tmrBackup.setSingleShot(true);
    tmrBackup.setInterval(30000);
    connect(&tmrBackup, &QTimer::timeout, this, [this] { tmrBackupTimer(true); });

    // From here on opened and closed windows are reported to this object and errors arrive at
    // ApplicationEvents1Exception; the destructor withdraws both.
    orv::DefineListaJanelas(this);
    orv::DefineTratadorErro([](const QString& t) {
        if (frmMenu) frmMenu->ApplicationEvents1Exception(t);
        else orv::MostraErro(t);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) ApplicationEvents1Activate();
    });

    // A thin bar across the top of the screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // The available area leaves out the space the system reserves, such as the task bar, so
        // the bar does not slide under it.
        const QRect r = s->availableGeometry();
        setGeometry(r.x(), r.y(), r.width(), menuBar()->sizeHint().height() + ui->tbrBotoes->sizeHint().height());
    }
    // Holds the window to the height of its two bars plus 4 pixels, so it cannot be stretched over
    // the work area.
    setMaximumHeight(menuBar()->sizeHint().height() + ui->tbrBotoes->sizeHint().height() + 4);
}

TfrmMenu::~TfrmMenu() {
    // The registrations are withdrawn only while they still point at this window, so a newer main
    // window would keep its own.
    if (orv::ListaJanelas() == this) orv::DefineListaJanelas(nullptr);
    if (frmMenu == this) {
        frmMenu = nullptr;
        orv::DefineTratadorErro({});
    }
    if (m_atalhos) qApp->removeEventFilter(this);
    // CriaFundo creates the backdrop without a parent, so Qt's parent-child clean-up would not
    // free it.
    delete frmApresentacao;
    delete ui;
}

// ---- Window list ----------------------------------------------------------------------------------

int TfrmMenu::IndiceJanela(QWidget* janela) const {
    // Compares the raw pointer and not Guarda, which turns null once the widget is destroyed; a
    // closing window can therefore still be found. Gives -1 when it is not listed.
    for (int i = 0; i < m_janelas.size(); ++i)
        if (m_janelas[i].Janela == janela) return i;
    return -1;
}

QStringList TfrmMenu::TitulosJanelas() const {
    QStringList r;
    for (const TEntradaJanela& e : m_janelas) r << e.Titulo;
    return r;
}

QWidget* TfrmMenu::JanelaDaEntrada(int indice) const {
    // Null both for an index out of range and for an entry whose window has already been
    // destroyed.
    return indice >= 0 && indice < m_janelas.size() ? m_janelas[indice].Guarda.data() : nullptr;
}

void TfrmMenu::MostraFundo() {
    // Shown and then lowered, so the backdrop fills in behind the other windows. Callers that also
    // raise a window do it after this call, or the order on screen would be wrong.
    if (frmApresentacao) {
        frmApresentacao->show();
        frmApresentacao->lower();
    }
}

// Makes an entry the current one and brings its window to the front. An invalid index or a
// destroyed window leaves JanelaAtual as it was.
void TfrmMenu::MostraEntrada(int indice) {
    if (indice < 0 || indice >= m_janelas.size()) return;
    QWidget* w = m_janelas[indice].Guarda.data();
    if (!w) return;
    JanelaAtual = indice;
    MostraFundo();
    // A plain show() would leave a minimized window minimized.
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

// Keeps the list, its menu actions and the two counters in step. Captions are compared without
// "&", outer spaces or case, so "&Clientes" and "clientes" count as the same window; the same
// widget is not entered twice either, even if its caption has changed.
void TfrmMenu::AtualizaMenuJanelas(QWidget* janela, const QString& Titulo, const QString& Modo) {
    if (Modo == QLatin1String("I")) {
        bool existe = false;
        for (const TEntradaJanela& e : m_janelas)
            if (SemAcelerador(e.Titulo).compare(SemAcelerador(Titulo), Qt::CaseInsensitive) == 0 || e.Janela == janela)
                existe = true;
        if (!existe) {
            TEntradaJanela e;
            e.Janela = janela;
            e.Guarda = janela;
            e.Titulo = Titulo;
            // Each "&" is doubled so that the menu draws it as a character and does not take it
            // for a mnemonic.
            e.Acao = new QAction(QString(Titulo).replace(QLatin1Char('&'), QLatin1String("&&")), mamJanelas);
            const QList<QAction*> fixas = mamJanelas->actions();
            // New entries go before the last two actions, in order of opening. With only separator
            // and "Próxima Janela" there are 2 actions and the entry goes before index 0; with one
            // window listed there are 3, and the next goes before index 1, the separator. A null
            // position appends.
            mamJanelas->insertAction(fixas.size() >= 2 ? fixas[fixas.size() - 2] : nullptr, e.Acao);
            QAction* acao = e.Acao;
            // The entry is looked up by its action at click time, since an index captured here
            // would go stale when an earlier entry is removed.
            connect(acao, &QAction::triggered, this, [this, acao] {
                for (int i = 0; i < m_janelas.size(); ++i)
                    if (m_janelas[i].Acao == acao) MostraEntrada(i);
            });
            m_janelas << e;
            QtdJanelas = m_janelas.size();
            // Lets eventFilter see this window being shown or activated, even before
            // InstalaAtalhos puts the filter on the whole application.
            if (janela) janela->installEventFilter(this);
        }
        // Set even when the window was already listed: it tells mamAlteraJanelaClick and
        // MostraJanelaAtual to follow JanelaAtual instead of going to the last entry.
        JanelaIncluida = true;
        return;
    }
    // Removal looks for the widget first and falls back to the caption, where the last match wins.
    int i = janela ? IndiceJanela(janela) : -1;
    if (i < 0)
        for (int k = 0; k < m_janelas.size(); ++k)
            if (SemAcelerador(m_janelas[k].Titulo).compare(SemAcelerador(Titulo), Qt::CaseInsensitive) == 0) i = k;
    if (i < 0) return;  // nothing to remove: nothing to say
    RemoveEntrada(i);
    // The flag must be cleared before the call below, which then shows the last remaining entry,
    // or nothing while a modal window is open.
    JanelaIncluida = false;
    mamAlteraJanelaClick();
}

void TfrmMenu::RemoveEntrada(int indice) {
    // The entry is taken out before its action is deleted, which also removes the action from the
    // menu. JanelaAtual is pulled back into range: with 3 entries and index 2 current, removing
    // one leaves index 1; removing the only entry leaves -1.
    TEntradaJanela e = m_janelas.takeAt(indice);
    delete e.Acao;
    QtdJanelas = m_janelas.size();
    if (JanelaAtual >= QtdJanelas) JanelaAtual = QtdJanelas - 1;
}

// The caption is copied into the entry here, so the window must have its title set before it is
// reported as open.
void TfrmMenu::JanelaAberta(QWidget* janela) {
    AtualizaMenuJanelas(janela, janela->windowTitle(), QStringLiteral("I"));
    JanelaAtual = IndiceJanela(janela);
    MostraFundo();
}

void TfrmMenu::JanelaMostrada(QWidget* janela) {
    const int i = IndiceJanela(janela);
    if (i >= 0) JanelaAtual = i;
    MostraFundo();
}

void TfrmMenu::JanelaFechada(QWidget* janela) {
    // A window that was never listed must not set off the change to another window or the return
    // of the focus.
    if (IndiceJanela(janela) < 0) return;
    AtualizaMenuJanelas(janela, QString(), QStringLiteral("E"));
    // Once the closing is over, a program with no active window (or only the backdrop) gives the
    // activation back to the main window, so its menu bar answers the keyboard.
    QTimer::singleShot(0, this, [this] {
        QWidget* ativa = QApplication::activeWindow();
        if (!ativa || ativa == frmApresentacao) RetomaFoco();
    });
}

void TfrmMenu::RetomaFoco() {
    // Taking the activation while hidden or while a modal window is open would pull it away from
    // the dialog the user has to answer.
    if (!isVisible() || QApplication::activeModalWidget()) return;
    MostraFundo();
    raise();
    activateWindow();
}

// Advances with wrap-around: with 3 windows, index 2 becomes 3 and then 0, and -1 becomes 0. That
// index is used only if the last list change was an insertion; after a removal the last entry is
// shown instead and MostraEntrada resets the index to it.
void TfrmMenu::mamAlteraJanelaClick() {
    if (QtdJanelas == 0) return;
    JanelaAtual += 1;
    if (JanelaAtual >= QtdJanelas) JanelaAtual = 0;
    if (QWidget* ativa = QApplication::activeWindow(); ativa && IndiceJanela(ativa) >= 0) MostraFundo();
    if (JanelaIncluida)
        MostraEntrada(JanelaAtual);
    else if (!AlgumaJanelaModal())
        MostraEntrada(QtdJanelas - 1);
}

// Shows the current window again without advancing, by the same insertion or removal rule as
// mamAlteraJanelaClick.
void TfrmMenu::MostraJanelaAtual() {
    if (QtdJanelas == 0 || JanelaAtual < 0) return;
    if (JanelaAtual >= QtdJanelas) JanelaAtual = 0;
    MostraEntrada(JanelaIncluida ? JanelaAtual : QtdJanelas - 1);
}

bool TfrmMenu::AlgumaJanelaModal() { return QApplication::activeModalWidget() != nullptr; }

// ---- Services -----------------------------------------------------------------------------------------

TfrmDinamico* TfrmMenu::CriaFormDinamico(const QString& Titulo, int Altura, int Largura, int Botoes,
                                         const QStringList& Legendas, const QVector<bool>& Habilitados) {
    return orv::CriaFormDinamico(Titulo, Altura, Largura, Botoes, Legendas, Habilitados, this);
}

bool TfrmMenu::TemAcesso(int CodModulo, const QString& Coluna) { return orv::TemAcesso(CodModulo, Coluna); }

QString TfrmMenu::UsuarioTravaProduto(int CodPro) { return orv::UsuarioTravaProduto(CodPro); }

bool TfrmMenu::EditaAlias() { return orv::EditaAlias(this); }

// Returning true swallows the key. F12 is swallowed only when the product search is called; with a
// sales terminal visible or without access it travels on to the focused widget.
bool TfrmMenu::TrataAtalho(QKeyEvent* tecla) {
    if (tecla->key() == Qt::Key_F12 && tecla->modifiers() == Qt::NoModifier) {
        bool terminalAberto = false;
        // The terminal is recognised by its exact class name through the meta-object, which needs
        // no header of that window; a derived class would not match.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("TfrmTerminalVendas"))
                terminalAberto = true;
        if (!terminalAberto && orv::TemAcesso(78)) {
            orv::AbreJanelaRegistrada(QStringLiteral("PesquisaProduto"));
            return true;
        }
        return false;
    }
    if (tecla->key() == Qt::Key_ScrollLock) {
        orv::AbreJanelaRegistrada(QStringLiteral("Calculadora"));
        // Not swallowed, so the key still goes on to the widget after the calculator is called.
        return false;
    }
    return false;
}

bool TfrmMenu::eventFilter(QObject* o, QEvent* e) {
    if (m_atalhos && e->type() == QEvent::KeyPress && o->isWidgetType() && !orv::AtalhosSuspensos() &&
        !orv::TemAtalhosProprios(QApplication::activeWindow())) {
        // Each key reaches the filter once per widget it travels through; act on the first only.
        auto* k = static_cast<QKeyEvent*>(e);
        // Auto-repeat is left out so that holding the key down does not open the window again and
        // again. With no focused widget the key is accepted from the active window.
        if (!k->isAutoRepeat() && (k->key() == Qt::Key_F12 || k->key() == Qt::Key_ScrollLock) &&
            o == (QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow())) {
            if (TrataAtalho(k)) return true;
        }
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
        // Reopening a window already in the list makes it the current one.
        if (auto* w = qobject_cast<QWidget*>(o)) {
            const int i = IndiceJanela(w);
            // Listed windows may pass here twice, through their own filter and the application's;
            // setting the same index again changes nothing.
            if (i >= 0) JanelaAtual = i;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- Start-up hooks -----------------------------------------------------------------------------------

void TfrmMenu::CriaFundo() {
    // A second start-up after a change of user finds the backdrop in place, so it is neither
    // created nor connected again.
    if (!frmApresentacao) {
        frmApresentacao = new TfrmApresentacao();
        connect(frmApresentacao, &TfrmApresentacao::Clicado, this, [this] {
            JanelaAtual = 0;
            MostraFundo();
            RetomaFoco();
        });
        // The backdrop does not keep the activation: it is handed on to the main window, whose
        // menu must answer the keyboard.
        connect(frmApresentacao, &TfrmApresentacao::Ativado, this, &TfrmMenu::RetomaFoco);
    }
    MostraFundo();
}

QString TfrmMenu::ExecutaLogin() {
    // The leading "::" picks the free function; without it this method would call itself without
    // end.
    const QString r = ::ExecutaLogin();
    if (!r.isEmpty() && r != QLatin1String("ABORTAR")) {
        orv::NovaSessaoBackup();
        if (orv::FazBackupUsuario)
            tmrBackup.start(30000);
        else
            tmrBackup.stop();
    }
    return r;
}

// Hidden and not closed, so closeEvent and its questions do not run.
void TfrmMenu::FechaJanelaPrincipal() { hide(); }

void TfrmMenu::AplicaCorIdentificacao() {
    int cor = kCorBotao;
    // The colour is optional: with no configuration loaded, a null value or a failed read, the
    // button keeps its standard icon.
    try {
        if (orv::cdsConfig().Carregado() && !orv::cdsConfig().Nulo(QStringLiteral("CORIDENTIFICACAO")))
            cor = orv::cdsConfig().Inteiro(QStringLiteral("CORIDENTIFICACAO"), kCorBotao);
    } catch (const std::exception&) {
        cor = kCorBotao;  // no column, no value: the button's own picture
    }
    AplicaCorIdentificacaoCor(cor);
}

// Paints the exit icon in the given colour. For 0x00FF0000 the low byte gives red 0, the middle
// one green 0 and the high one blue 255, so the icon turns blue; 255 gives pure red.
void TfrmMenu::AplicaCorIdentificacaoCor(int cor) {
    if (cor == kCorBotao || cor < 0) {
        btnSair->setIcon(m_iconeSair);
        return;
    }
    // Colours are kept as 0x00BBGGRR.
    const QColor c(cor & 0xff, (cor >> 8) & 0xff, (cor >> 16) & 0xff);
    // ARGB32 gives each pixel its own alpha, which the loop reads and writes back.
    QImage img = m_iconeSair.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Transparent and pure white pixels stay as they are, which preserves the outline and
            // the white parts of the drawing; the rest take the new colour with their own alpha,
            // so soft edges stay soft.
            if (qAlpha(p) > 0 && (p & 0xffffff) != 0xffffff) img.setPixel(x, y, qRgba(c.red(), c.green(), c.blue(), qAlpha(p)));
        }
    btnSair->setIcon(QIcon(QPixmap::fromImage(img)));
}

void TfrmMenu::ProcessaMensagens() { QCoreApplication::processEvents(); }

void TfrmMenu::AplicaPermissoes() {
#ifdef ORVALIS_TEM_MENU_PRINCIPAL
    orv::AplicaPermissoesMenu(menuBar(), ui->tbrBotoes, orv::UsuarioAtual, orv::ModulosUsuarioAtual);
    // At every login, "Alterar usuário" included: the setting may have changed since the window was shown.
    try {
        if (orv::cdsConfig().Carregado()) orv::AplicaVisibilidadeSeparacao(menuBar(), orv::cdsConfig().Texto(QStringLiteral("TEMENTRSEP")));
    } catch (const orv::EOrvalis&) {
    }
#endif
}

void TfrmMenu::MontaMenuRelDinamicos() {
    // The dynamic reports add their own entries when that menu exists.
    orv::AbreJanelaRegistrada(QStringLiteral("MontaMenuRelDinamicos"));
}

void TfrmMenu::DefineTitulo(const QString& titulo) { setWindowTitle(titulo); }

void TfrmMenu::InstalaAtalhos() {
    orv::InstalaConfirmacaoCampos();
    // The start-up can run more than once. The flag keeps the filter to one installation, opens
    // the key branch of eventFilter and tells the destructor that there is a filter to remove.
    if (!m_atalhos) {
        qApp->installEventFilter(this);
        m_atalhos = true;
    }
#ifdef ORVALIS_TEM_MENU_PRINCIPAL
    orv::ExibeVendasUmaVez() = false;
#endif
}

void TfrmMenu::MostraImagemFundo() {
    if (frmApresentacao) frmApresentacao->MostraImagemPrincipal();
}

void TfrmMenu::LiberaProdutoAberto() {
    // The list returned is a separate copy, so closing windows inside the loop does not disturb
    // it. The cast goes sideways from the widget to an interface it may also implement, and is
    // null for the others.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = dynamic_cast<orv::IJanelaFechamento*>(w))
            if (j->LiberaTravaEmErro()) w->close();
}

// The local class replaces whatever caption the caller passes with the text of the database
// update. The window owns the object: the pointer stays valid until the next call, which destroys
// the previous one.
orv::IProgresso* TfrmMenu::ProgressoAtualizacao() {
    struct TProgressoAtualizacao : orv::TProgressoQt {
        using TProgressoQt::TProgressoQt;
        void Inicia(const QString&) override { TProgressoQt::Inicia(QStringLiteral("Atualizando banco de dados! Aguarde...")); }
    };
    m_progressoAtualizacao = std::make_unique<TProgressoAtualizacao>(this);
    return m_progressoAtualizacao.get();
}

// ---- Show, errors, activation, close ---------------------------------------------------------------------

void TfrmMenu::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Show events come again after each hide or restore, but the start-up must run once. It waits
    // for the event loop, so the window is already up, and catches its exceptions because they
    // must not travel through Qt's loop.
    if (!m_mostrado) {
        m_mostrado = true;
        QTimer::singleShot(0, this, [this] {
            try {
                FormShow();
            } catch (const std::exception& ex) {
                ApplicationEvents1Exception(orv::TextoErro(ex));
            }
        });
    }
}

// A refused start ends the program. The request to end is tested again after the news, as it may
// have come up while that window was being opened.
void TfrmMenu::FormShow() {
    if (!IniciaSistema(Argumentos)) {
        EncerraPrograma();
        return;
    }
    MostraFundo();
    if (!FimSolicitado()) orv::AbreJanelaRegistrada(QStringLiteral("NovidadesAutomatico"));
    if (FimSolicitado()) EncerraPrograma();
}

// The flag goes up first so that closeEvent accepts at once, without questions. The exit is left
// to the next turn of the loop, which lets the calling code finish first.
void TfrmMenu::EncerraPrograma() {
    m_encerrando = true;
    tmrBackup.stop();
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
}

void TfrmMenu::ApplicationEvents1Exception(const QString& texto) {
    // The error is handled first and the end requested afterwards, since handling it may be what
    // decides that the program must stop.
    TrataErro(texto);
    if (FimSolicitado()) EncerraPrograma();
}

void TfrmMenu::ApplicationEvents1Activate() {
    orv::DefineFormatosRegionais();
    // Coming back from another program brings the current window forward, but not over a modal
    // dialog that is waiting for an answer.
    if (!AlgumaJanelaModal()) MostraJanelaAtual();
}

// The checks go from what can still stop the closing to what cannot be taken back: running backup,
// pending changes, locks, offered backup, end. Only the first two can refuse.
void TfrmMenu::closeEvent(QCloseEvent* e) {
    if (m_encerrando) {
        e->accept();
        return;
    }
    if (orv::BackupEmAndamento() || (frmApresentacao && frmApresentacao->BackupVisivel())) {
        orv::MostraAviso(QStringLiteral("Aguarde a finalização do backup!"));
        e->ignore();
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = dynamic_cast<orv::IJanelaFechamento*>(w); j && j->TemAlteracoesPendentes()) {
            if (orv::Confirma(QStringLiteral("Deseja salvar as alterações pendentes em ") + w->windowTitle() + QStringLiteral("?"))) {
                j->SalvaAlteracoes();
                // The save was refused (its message already shown): closing now would lose what the
                // user asked to keep, so the program stays open on that window.
                if (j->TemAlteracoesPendentes()) {
                    w->activateWindow();
                    e->ignore();
                    return;
                }
            } else
                j->DescartaAlteracoes();
        }
    // The locks go only once the program does close: a window kept open keeps what it holds.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = dynamic_cast<orv::IJanelaFechamento*>(w)) j->LiberaTravas();
    // Reached only with an open connection, a chosen database and a backup that is due, tested in
    // that order, so the question is not asked in a run that never logged in.
    if (orv::zcnOrvalis().isOpen() && !orv::AliasAtual.isEmpty() && orv::BackupDevido(orv::CopiaLocalBackup()) &&
        orv::Confirma(QStringLiteral("Backup desatualizado! Deseja fazer agora?")))
        orv::ExecutaBackup(true, orv::PathBackupConfig(), frmApresentacao ? frmApresentacao->ProgressoBackup() : nullptr);
    e->accept();
    // Stopped so that no timed backup starts while the program is ending; the flag lets a further
    // close event pass without repeating the questions.
    tmrBackup.stop();
    m_encerrando = true;
    if (frmApresentacao) frmApresentacao->hide();
    // Bound to this window: once it is gone there is no run left to end.
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
}

void TfrmMenu::mamAlteraUsuarioClick() {
    // Runs backwards because closing a window can take its entry out of the list, which shifts the
    // later ones; the indices still to be visited stay right.
    for (int i = m_janelas.size() - 1; i >= 0; --i) {
        QWidget* w = m_janelas[i].Guarda.data();
        if (!w) {
            RemoveEntrada(i);
            continue;
        }
        if (w == this || w == frmApresentacao) continue;
        // close() is false when the window refuses, and its entry then stays. After a successful
        // close the entry may already be gone through JanelaFechada, so it is looked up again
        // before removal.
        if (w->close()) {
            const int k = IndiceJanela(w);
            if (k >= 0) RemoveEntrada(k);
        }
    }
    // With the list empty the session starts over through the same start-up as at the beginning.
    // The timer is stopped meanwhile and ExecutaLogin starts it again; if the start-up fails there
    // is no session to return to, so the program ends.
    if (m_janelas.isEmpty()) {
        JanelaAtual = -1;
        tmrBackup.stop();
        orv::cdsConfig().Fecha();
        LimpaFim();
        if (!IniciaSistema(Argumentos) || FimSolicitado()) EncerraPrograma();
        return;
    }
    orv::MostraInformacao(QStringLiteral("Existem janelas abertas!\r\nFecha-as antes de alterar o usuário!"));
}

// Serves both the timer and the backup button. It stops the timer before the backup and starts it
// only after the call returns, so the 600000 ms, ten minutes, count from there and a manual backup
// also postpones the next timed one.
void TfrmMenu::tmrBackupTimer(bool peloTimer) {
    tmrBackup.stop();
    tmrBackup.setInterval(600000);
    QString path;
    try {
        // The path comes from the loaded configuration; without one, or if reading it fails,
        // PathBackupConfig supplies it.
        path = orv::cdsConfig().Carregado() ? orv::cdsConfig().Texto(QStringLiteral("PATHBACKUP")) : orv::PathBackupConfig();
    } catch (const orv::EOrvalis&) {
        path = orv::PathBackupConfig();
    }
    orv::ExecutaBackup(!peloTimer, path, frmApresentacao ? frmApresentacao->ProgressoBackup() : nullptr);
    if (orv::FazBackupUsuario) tmrBackup.start();
}
