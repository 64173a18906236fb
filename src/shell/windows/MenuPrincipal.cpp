/*
 * Builds the menu bar and tool bar from tables, runs the chosen entries and applies the user's
 * rights. MontaMenuPrincipal gives each action its table name and module code;
 * AplicaPermissoesMenu later finds the table row again by that name, so renaming an action cuts it
 * off from its rights. Menu choices and tool buttons both end in ExecutaItemMenu, which opens the
 * registered window and handles its errors according to the entry's variant. The bars, the reload
 * routine and the error handler are kept here for later calls, and ExibeVendasUmaVez carries a
 * one-time request to the next opening of the reports menu.
 */
#include "shell/windows/MenuPrincipal.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "shell/ItensMenu.h"
#include "shell/Permissoes.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVector>

namespace orv {
namespace {

// Property that carries the module code on each action; rights for actions outside the tables are
// decided from it.
const char* const kTag = "Tag";

// Guarded pointers: they turn null when the bars are destroyed, so a later RecarregaPermissoes
// does nothing instead of using dead widgets.
QPointer<QMenuBar> g_barra;
QPointer<QToolBar> g_ferramentas;
TRecargaPermissoes g_recarga;
TTratadorErroMenu g_tratador;

bool Disponivel(const TItemMenu& item) {
    // An entry may open different windows depending on a setting; one registered target is enough
    // to offer it.
    for (const QString& alvo : AlvosDoItem(item))
        if (JanelaRegistrada(alvo)) return true;
    return false;
}

bool Disponivel(const TBotaoFerramenta& botao) {
    // A button whose target is a menu entry is available on the same terms as that entry; other
    // targets are looked up directly.
    if (const TItemMenu* item = ProcuraItemMenu(AlvoDoBotao(botao))) return Disponivel(*item);
    return JanelaRegistrada(AlvoDoBotao(botao));
}

void TrataErro(const std::exception& e) {
    // An installed handler replaces the message box entirely; the code below is the fallback.
    if (g_tratador) {
        g_tratador(e);
        return;
    }
    if (const auto* o = dynamic_cast<const EOrvalis*>(&e))
        MostraErro(o->Mensagem());
    else
        MostraErro(QString::fromUtf8(e.what()));
}

QString Texto(const std::exception& e) {
    if (const auto* o = dynamic_cast<const EOrvalis*>(&e)) return o->Mensagem();
    return QString::fromUtf8(e.what());
}

QIcon IconeBotao(const QString& nome, QStyle* estilo) {
    static const QHash<QString, QStyle::StandardPixmap> icones = {
        {QStringLiteral("btnTerminalVendas"), QStyle::SP_ComputerIcon},
        {QStringLiteral("btnPedidos"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("btnEntradas"), QStyle::SP_ArrowDown},
        {QStringLiteral("btnProdutos"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("btnAnaPreco"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("btnTR"), QStyle::SP_DesktopIcon},
        {QStringLiteral("btnCtReceb"), QStyle::SP_ArrowLeft},
        {QStringLiteral("btnAgrupaContasReceber"), QStyle::SP_FileDialogListView},
        {QStringLiteral("btnCtPagar"), QStyle::SP_ArrowRight},
        {QStringLiteral("btnAgrupaContasPagar"), QStyle::SP_FileDialogListView},
        {QStringLiteral("spbAnaliseCliente"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("btnConfig"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("btnCalculadora"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("btnBackup"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("btnNovidades"), QStyle::SP_MessageBoxInformation},
    };
    return estilo->standardIcon(icones.value(nome, QStyle::SP_FileIcon));
}

QList<QAction*> AcoesDe(QMenuBar* barra, QToolBar* ferramentas) {
    QList<QAction*> r;
    // The search goes through all levels, so the actions of submenus are included. Tool bar
    // actions are added after it without duplicates.
    if (barra) r = barra->findChildren<QAction*>();
    if (ferramentas)
        for (QAction* a : ferramentas->actions())
            if (!r.contains(a)) r << a;
    return r;
}

}  // namespace

bool& ExibeVendasUmaVez() {
    static bool flag = false;
    return flag;
}

void ExecutaItemMenu(const QString& nome) {
    const TItemMenu* item = ProcuraItemMenu(nome);
    // A name that is not in the table is still opened under that name, with the ordinary error
    // handling.
    const TVariante variante = item ? item->Variante : TVariante::Comum;
    try {
        QString alvo = nome;
        // The setting is read inside the try, so a failure to read it is handled like a failure to
        // open the window.
        if (item && variante == TVariante::PorTemEntrSep) alvo = AlvoAtual(*item, TemEntrSepConfig());
        AbreJanelaRegistrada(alvo);
    } catch (const std::exception& e) {
        switch (variante) {
        case TVariante::GuardaErro:
            // For this variant the error text is shown as plain information and does not reach the
            // installed handler.
            MostraInformacao(Texto(e));
            break;
        case TVariante::GuardaImportacao:
            // A refused import is an error, not news.
            MostraErro(QStringLiteral("Impossivel importar a movimentação. Erro: \n") + Texto(e));
            break;
        default:
            TrataErro(e);
        }
    }
}

void AtualizaRelatoriosVendas(QMenuBar* barra) {
    if (!barra) return;
    if (QWidget* janela = barra->window()) janela->unsetCursor();
    // A pending one-time request shows the entries without reading the setting at all.
    bool exibe = ExibeVendasUmaVez();
    if (!exibe) {
        try {
            exibe = ExibeRelVendasConfig();
        } catch (const std::exception&) {
            exibe = true;  // no settings row to read: nothing to hide
        }
    }
    for (const TItemMenu& i : ItensMenu())
        if (i.RelVendas)
            if (QAction* a = barra->findChild<QAction*>(QString::fromLatin1(i.Nome))) a->setVisible(exibe);
    ExibeVendasUmaVez() = false;
}

void MontaMenuPrincipal(QMenuBar* barra, QToolBar* ferramentas) {
    g_barra = barra;
    g_ferramentas = ferramentas;
    if (barra) {
        QVector<QMenu*> pilha;  // pilha[n]: the menu that holds entries of depth n + 1
        for (const TItemMenu& i : ItensMenu()) {
            const QString nome = QString::fromLatin1(i.Nome);
            const QString legenda = QString::fromUtf8(i.Legenda);
            // Cutting the stack to the entry's depth drops the menus already finished. After menu
            // A at depth 0 and menu B at depth 1, an entry of depth 1 leaves only A in the stack
            // and goes into A, not B.
            pilha.resize(i.Nivel);
            QMenu* pai = i.Nivel > 0 ? pilha.value(i.Nivel - 1) : nullptr;
            QAction* acao = nullptr;
            if (i.Tipo == TTipoItem::Menu) {
                QMenu* m = pai ? pai->addMenu(legenda) : barra->addMenu(legenda);
                m->setObjectName(nome);
                acao = m->menuAction();
                pilha.append(m);
                // Visibility is worked out just before the menu is drawn, so each opening follows
                // the current setting and flag.
                if (nome == QLatin1String("mamRelatorios"))
                    QObject::connect(m, &QMenu::aboutToShow, barra, [barra] { AtualizaRelatoriosVendas(barra); });
            } else if (i.Tipo == TTipoItem::Separador) {
                // A separator at the top level has no menu to go into and is skipped, along with
                // its shortcut.
                if (!pai) continue;
                acao = pai->addSeparator();
            } else {
                // The action belongs to the menu that holds it, so it is found by the recursive
                // searches from the bar and destroyed with it.
                acao = new QAction(legenda, pai ? static_cast<QObject*>(pai) : barra);
                if (pai)
                    pai->addAction(acao);
                else
                    barra->addAction(acao);
                QObject::connect(acao, &QAction::triggered, acao, [nome] { ExecutaItemMenu(nome); });
            }
            acao->setObjectName(nome);
            acao->setProperty(kTag, i.Modulo);
            QAction* comAtalho = acao;
            if (i.Atalho && i.Tipo == TTipoItem::Separador) {
                // A separator's key lives on a hidden action of the main window: set on the
                // separator it would be drawn as a text line in the menu and would not fire (main
                // window only, no clash with the windows' own keys).
                comAtalho = new QAction(barra->window());
                comAtalho->setObjectName(nome + QStringLiteral("Atalho"));
                barra->window()->addAction(comAtalho);
            }
            if (i.Atalho) comAtalho->setShortcut(QKeySequence(QString::fromLatin1(i.Atalho)));
            // Connected to the action that carries the key, which for a separator is the hidden
            // one.
            if (i.Variante == TVariante::ExibeRelVendas)
                QObject::connect(comAtalho, &QAction::triggered, comAtalho, [] { ExibeVendasUmaVez() = true; });
            // Stays hidden until AplicaPermissoesMenu recognises the support user.
            if (i.Variante == TVariante::SoSuporte) acao->setVisible(false);
            // Entries with a module code wait for the user's rights; the others depend only on
            // whether their window exists in this build.
            if (i.Tipo == TTipoItem::Entrada) acao->setEnabled(i.Modulo == 0 && i.DireitoPreco == 0 && Disponivel(i));
            // A menu that depends on a price right starts disabled, as no user's rights are known
            // yet.
            if (i.Tipo == TTipoItem::Menu && i.DireitoPreco > 0) acao->setEnabled(false);
        }
    }
    if (ferramentas) {
        for (const TBotaoFerramenta& b : BotoesFerramenta()) {
            const QString nome = QString::fromLatin1(b.Nome);
            auto* acao = new QAction(IconeBotao(nome, ferramentas->style()), QString::fromUtf8(b.Dica), ferramentas);
            acao->setObjectName(nome);
            acao->setToolTip(QString::fromUtf8(b.Dica));
            acao->setProperty(kTag, b.Modulo);
            acao->setEnabled(b.Modulo == 0 && Disponivel(b));
            const QString alvo = AlvoDoBotao(b);
            QObject::connect(acao, &QAction::triggered, acao, [alvo] { ExecutaItemMenu(alvo); });
            ferramentas->addAction(acao);
            // The tool button exists only after the action was added, so it is named here; action
            // and button then share one name.
            if (QWidget* w = ferramentas->widgetForAction(acao)) w->setObjectName(nome);
        }
    }
}

void AplicaPermissoesMenu(QMenuBar* barra, QToolBar* ferramentas, const QString& usuario,
                          QStringList& ModulosUsuario) {
    // Names are compared without outer blanks or case: " ana " is looked up as "ANA".
    const QString u = usuario.trimmed().toUpper();
    ModulosUsuario = ModulosDoUsuario(u);
    QSet<int> modulos;
    for (const QString& m : ModulosUsuario) modulos.insert(m.toInt());
    QSet<int> precos;
    for (int n : DireitosExtras(u, kModuloAnalisePreco))
        if (n <= 7) precos.insert(n);

    for (QAction* a : AcoesDe(barra, ferramentas)) {
        const QString nome = a->objectName();
        // The tool bar is asked first, so an action is looked up as a button only when it really
        // sits there; the others are matched with the menu table.
        const TBotaoFerramenta* botao = ferramentas && ferramentas->actions().contains(a) ? ProcuraBotao(nome) : nullptr;
        if (botao) {
            a->setEnabled(BotaoHabilitado(*botao, modulos, Disponivel(*botao)));
        } else if (const TItemMenu* item = ProcuraItemMenu(nome)) {
            if (item->Tipo == TTipoItem::Separador) continue;
            // A menu opens no window of its own, so it is passed as available and its rights alone
            // decide.
            a->setEnabled(ItemHabilitado(*item, modulos, precos, item->Tipo == TTipoItem::Menu || Disponivel(*item)));
            // An empty user name does not match even if the support name is blank, so the entry
            // stays hidden with nobody logged in.
            if (item->Variante == TVariante::SoSuporte)
                a->setVisible(!u.isEmpty() && u == Instalacao::UsuarioSuporte().trimmed().toUpper());
        } else {
            // Entries the main window adds itself (dynamic reports carry minus their report id):
            // disabled unless their code is one of the user's.
            const int tag = a->property(kTag).toInt();
            // A report tagged -12 is disabled here unless -12 is among the module codes, so report
            // rights have to be applied after this function. Tag 0 means no code, and the action
            // keeps its state.
            if (tag != 0) a->setEnabled(modulos.contains(tag));
        }
    }
}

void AplicaVisibilidadeSeparacao(QMenuBar* barra, const QString& temEntrSep) {
    if (!barra) return;
    const QString v = temEntrSep.trimmed();
    if (QAction* a = barra->findChild<QAction*>(QStringLiteral("menSeparacao")))
        a->setVisible(v == QLatin1String("S") || v == QLatin1String("A"));
}

void DefineRecargaPermissoes(TRecargaPermissoes recarga) { g_recarga = std::move(recarga); }

void RecarregaPermissoes(const QString& usuario) {
    // An installed routine runs instead of the default update, so it has to reapply the menu
    // rights itself.
    if (g_recarga) {
        g_recarga(usuario);
        return;
    }
    if (g_barra || g_ferramentas) AplicaPermissoesMenu(g_barra, g_ferramentas, usuario, ModulosUsuarioAtual);
}

void DefineTratadorErroMenu(TTratadorErroMenu tratador) { g_tratador = std::move(tratador); }

}  // namespace orv
