#pragma once
// The main window's menu bar and tool bar as data: every entry with its caption, shortcut, module
// code (the "Tag" the user's rights must grant) and what it opens. The window side
// (shell/windows/MenuPrincipal.h) builds the widgets from these tables and sends every choice to
// the opener registered under the entry's object name (foundation/windows/RegistroJanelas.h).
//
// Usage:
//   for (const TItemMenu& i : ItensMenu()) ...        // menu order, depth in Nivel
//   for (const TBotaoFerramenta& b : BotoesFerramenta()) ...
//   AlvosDoItem(*ProcuraItemMenu("mamOrdemEntrega"))  // registry keys an entry may open
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <span>

namespace orv {

enum class TTipoItem {
    Menu,        // top menu or submenu: opens nothing itself
    Entrada,     // opens a window or runs a process
    Separador,
};

// How an entry differs from the common opening pattern. The opener registered for the entry does
// the window's own part (flags, modal show, file dialog); the menu does the rest.
enum class TVariante {
    Comum,
    NotaFiscal,          // same window as its sibling, opened with its own EntradaSimplificada flag
    GuardaErro,          // an error while opening is shown with its text in a plain message box
    SemFundo,            // the backdrop is not shown (picking)
    PorTemEntrSep,       // the window is chosen by CONFIG.TEMENTRSEP (two registry keys)
    Modal,               // shown modally, not entered in "Janelas", no backdrop
    GuardaImportacao,    // failure: "Impossivel importar a movimentação. Erro: " CR and the error
    LegendaCriacao,      // its "Janelas" entry is found by the caption kept at creation
    Rotina,              // calls another subsystem's entry routine, not a window of its own
    ExibeRelVendas,      // the hidden separator whose Ctrl+R shows the sales reports once
    SoSuporte,           // visible only for the support user
    VisivelPorTemEntrSep,  // shown when CONFIG.TEMENTRSEP is 'S' or 'A'
};

struct TItemMenu {
    TTipoItem Tipo = TTipoItem::Entrada;
    int Nivel = 0;                 // 0 top menu (or top-level entry), 1 its entries, 2 deeper
    const char* Nome = "";         // object name
    const char* Legenda = "";      // caption, "&" marks the accelerator (UTF-8)
    int Modulo = 0;                // Tag: MODULOS.CODMODULO; 0 = no right needed
    const char* Abre = "";         // window class or routine it reaches (documentation and keys)
    TVariante Variante = TVariante::Comum;
    const char* Atalho = nullptr;  // "Ctrl+R", "Ctrl+F11"
    int DireitoPreco = 0;          // n > 0: enabled by right PEn of module 11, whatever Modulo says
    bool RelVendas = false;        // one of the eleven sales and entries reports hidden by the setting
    const char* AlvoSim = nullptr; // PorTemEntrSep: key when TEMENTRSEP is not 'N'
    const char* AlvoNao = nullptr; // PorTemEntrSep: key when TEMENTRSEP is 'N'
};

struct TBotaoFerramenta {
    const char* Nome = "";
    const char* Dica = "";
    int Modulo = 0;
    const char* Alvo = "";         // the menu entry whose handler it runs, or a registry key of its own
};

// Module whose extra rights PE1 to PE7 decide the seven price-change entries.
inline constexpr int kModuloAnalisePreco = 11;

std::span<const TItemMenu> ItensMenu();
std::span<const TBotaoFerramenta> BotoesFerramenta();
const TItemMenu* ProcuraItemMenu(const QString& nome);
const TBotaoFerramenta* ProcuraBotao(const QString& nome);

// Registry keys an entry may open: its own name, or both windows of a TEMENTRSEP pair.
QStringList AlvosDoItem(const TItemMenu& item);
// The key to open now for the given CONFIG.TEMENTRSEP value.
QString AlvoAtual(const TItemMenu& item, const QString& temEntrSep);
// Key a tool-bar button runs (the menu entry's variant applies when it names an entry).
QString AlvoDoBotao(const TBotaoFerramenta& botao);

// Every module code the menu and the tool bar carry (without 0).
QSet<int> ModulosDoMenu();

// The menu's decision for one entry, apart from the widgets (tests and AplicaPermissoesMenu):
// enabled for a user holding `modulos` (codes) and `direitosPreco` (PE1..PE7 of module 11 that are
// 'S', as numbers), when `disponivel` (an opener is registered). Menus without a price right are
// always enabled.
bool ItemHabilitado(const TItemMenu& item, const QSet<int>& modulos, const QSet<int>& direitosPreco,
                    bool disponivel);
bool BotaoHabilitado(const TBotaoFerramenta& botao, const QSet<int>& modulos, bool disponivel);

// The settings the menu reads at the moment of use (from the settings row).
QString TemEntrSepConfig();
bool ExibeRelVendasConfig();

}  // namespace orv
