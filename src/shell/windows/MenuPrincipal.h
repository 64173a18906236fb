#pragma once
// The main window's menu bar and tool bar, built from the table in shell/ItensMenu.h, and the
// user's rights applied to them. Every entry sends its choice to the opener registered under its
// object name (RegistroJanelas.h); an entry without an opener stays in the menu, disabled.
//
// The main window calls, in this order:
//   MontaMenuPrincipal(menuBar(), tbrBotoes);                         // once
//   AplicaPermissoesMenu(menuBar(), tbrBotoes, UsuarioAtual, ModulosUsuario);  // after each login
//   DefineRecargaPermissoes([this](const QString& u) { ... });       // what to redo when the
//                                                                    // users window changes u's rights
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QMenuBar;
class QToolBar;
class QMenu;

namespace orv {

void MontaMenuPrincipal(QMenuBar* barra, QToolBar* ferramentas);

// Enables the entries and buttons of the user's modules (and those without a module code that have
// an opener), the seven price-change entries by the extra rights PE1 to PE7 of module 11, and shows
// "Sql Analyzer" only to the support user. ModulosUsuario is refilled with the user's codes as text.
void AplicaPermissoesMenu(QMenuBar* barra, QToolBar* ferramentas, const QString& usuario,
                          QStringList& ModulosUsuario);

// "Separacao" is shown when CONFIG.TEMENTRSEP is 'S' or 'A' (start-up).
void AplicaVisibilidadeSeparacao(QMenuBar* barra, const QString& temEntrSep);

// Runs an entry or a tool-bar target exactly as choosing it does ("mamPedidos", "mamTR",
// "mamVeiculos" are called by other windows so that the window list stays consistent).
void ExecutaItemMenu(const QString& nome);

// Set by Ctrl+R (the hidden first separator of "&Movimentações"), consumed by the next opening of
// "&Relatórios"; the start-up clears it.
bool& ExibeVendasUmaVez();
// What opening "&Relatórios" does: shows or hides the eleven sales entries and clears the flag.
void AtualizaRelatoriosVendas(QMenuBar* barra);

// What the main window redoes when the logged user's own rights were saved (menu rights and the
// dynamic reports' rights). Without one installed, the menu last built is updated alone.
using TRecargaPermissoes = std::function<void(const QString& usuario)>;
void DefineRecargaPermissoes(TRecargaPermissoes recarga);
void RecarregaPermissoes(const QString& usuario);

// Errors of an entry that has no guard of its own go here (the main window's error handler);
// by default they are shown as an error message.
using TTratadorErroMenu = std::function<void(const std::exception&)>;
void DefineTratadorErroMenu(TTratadorErroMenu tratador);

}  // namespace orv
