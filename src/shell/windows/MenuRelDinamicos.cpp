// The "Relatórios Dinâmicos" menu of the main window: one submenu per category with an active
// report, one item per report (Tag = minus its number), enabled by the logged user's ACESSORD rows;
// one report window at a time.
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/RelatorioDinamico.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untRelatorio.h"
#include "shell/windows/MenuPrincipal.h"
#include "shell/windows/untMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace orv {
namespace {

// Must be the same property name as in the main menu's code, which reads these tags when it
// applies rights.
const char* const kTag = "Tag";

QMenu* MenuRelatorios() {
    // Null before the main window exists or when it has no such menu; callers then do nothing.
    return frmMenu ? frmMenu->menuBar()->findChild<QMenu*>(QStringLiteral("memRelDinamicos")) : nullptr;
}

void AbreRelDinamico(QAction* item) {
    if (frmRelatorio) {
        // With a report window open, an item whose text contains "GRD" passes and brings that
        // window to the front; other items get the message.
        if (!item->text().contains(QLatin1String("GRD"))) {
            MostraInformacao(QStringLiteral("Relatório dinâmico já esta aberto! Acesse o menu janelas."));
            return;
        }
    } else {
        // The tag is the negated number, so -12 opens report 12.
        TfrmRelatorio* f = TfrmRelatorio::CreateRelatorio(nullptr, false, kConexaoPrincipal, -item->property(kTag).toInt());
        f->setAttribute(Qt::WA_DeleteOnClose);
        // When this signal comes, the widget part is already destroyed: the pointer can identify
        // the window in the list but not be used to call it.
        QObject::connect(f, &QObject::destroyed, [](QObject* o) {
            if (IListaJanelas* l = ListaJanelas()) l->JanelaFechada(static_cast<QWidget*>(o));
        });
        if (IListaJanelas* l = ListaJanelas()) l->JanelaAberta(f);
    }
    if (IListaJanelas* l = ListaJanelas()) l->JanelaMostrada(frmRelatorio);
    frmRelatorio->showMaximized();
    frmRelatorio->raise();
    frmRelatorio->activateWindow();
}

void CarregaAcessoRelDinamicos(const QString& usuario) {
    QMenu* menu = MenuRelatorios();
    if (!menu) return;
    QSet<int> liberados;
    try {
        liberados = RelatoriosLiberados(usuario);
    } catch (const EOrvalis&) {
        // No rights to read: every report stays disabled.
    }
    for (QAction* a : menu->findChildren<QAction*>()) {
        const int tag = a->property(kTag).toInt();
        // Only report items have negative tags; the fixed entry is left as it is. Tag -12 is
        // enabled when 12 is in the set.
        if (tag < 0) a->setEnabled(liberados.contains(-tag));
    }
}

void LimpaMenuRelDinamicos(QMenu* menu) {
    const QList<QAction*> acoes = menu->actions();
    // Stops at 1 to keep the first, fixed entry.
    for (int i = acoes.size() - 1; i >= 1; --i) {
        QAction* a = acoes[i];
        menu->removeAction(a);
        // Deleting a submenu takes its report items with it. Deferring the deletion lets a handler
        // that is still running finish first.
        if (QMenu* sub = a->menu()) sub->deleteLater();
        else a->deleteLater();
    }
}

void MontaMenuRelDinamicos() {
    QMenu* menu = MenuRelatorios();
    if (!menu) return;
    LimpaMenuRelDinamicos(menu);
    QList<TCategoriaMenu> categorias;
    try {
        // The prefix selects the query that returns the categories; the plain name would mean the
        // function above that finds the menu.
        categorias = orv::MenuRelatorios();
    } catch (const EOrvalis&) {
        return;  // no reports table to read: the menu keeps "Gerenciar ..." alone
    }
    for (const TCategoriaMenu& c : categorias) {
        // A single "&" would become a shortcut mark: "P&D" is passed as "P&&D" so that it is shown
        // as written.
        QMenu* sub = menu->addMenu(QString(c.Categoria).replace(QLatin1Char('&'), QLatin1String("&&")));
        sub->setObjectName(QStringLiteral("menCategoriaRel"));
        for (const TItemRelatorio& r : c.Relatorios) {
            QAction* a = sub->addAction(QString(r.Descricao).replace(QLatin1Char('&'), QLatin1String("&&")));
            a->setObjectName(QStringLiteral("menRelDinamico%1").arg(r.IdRel));
            a->setProperty(kTag, -r.IdRel);
            // Disabled until the rights are read at the end, so a failed read leaves it closed.
            a->setEnabled(false);
            QObject::connect(a, &QAction::triggered, a, [a] {
                try {
                    AbreRelDinamico(a);
                } catch (const EOrvalis& e) {
                    MostraErro(e.Mensagem());
                }
            });
        }
    }
    // Saving the logged user's rights redoes the menu's rights and then the reports'.
    static bool recargaDefinida = false;
    // The menu can be rebuilt many times, but the reload routine needs installing once, as it
    // looks up the window and menu at each call.
    if (!recargaDefinida) {
        recargaDefinida = true;
        DefineRecargaPermissoes([](const QString& usuario) {
            if (!frmMenu) return;
            // This goes first because it disables items whose negative tag is not a module code;
            // the next call then enables the permitted reports.
            AplicaPermissoesMenu(frmMenu->menuBar(), frmMenu->findChild<QToolBar*>(QStringLiteral("tbrBotoes")), usuario,
                                 ModulosUsuarioAtual);
            CarregaAcessoRelDinamicos(usuario);
        });
    }
    CarregaAcessoRelDinamicos(UsuarioAtual);
}

// Runs at program start, before main, and makes both routines reachable by name. The second is
// registered only if the first registration returned true.
const bool registrado = RegistraJanela(QStringLiteral("MontaMenuRelDinamicos"), [] { MontaMenuRelDinamicos(); }) &&
                        RegistraJanela(QStringLiteral("CarregaAcessoRelDinamicos"), [] { CarregaAcessoRelDinamicos(UsuarioAtual); });

}  // namespace
}  // namespace orv
