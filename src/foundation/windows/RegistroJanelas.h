#pragma once
// How the main menu reaches windows of every subsystem without knowing them: each window unit
// registers an opener under the object name of the menu entry that opens it ("mamProdutos"),
// with a static initializer in its own .cpp:
//
//   static const bool registrado = orv::RegistraJanela("mamProdutos", [] { orv::AbreFormulario(frmProdutos); });
//
// The window library is linked whole into the program, so these initializers always run.
// An entry without an opener stays in the menu, disabled.
#include "foundation/windows/RotinasFormulario.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace orv {

using TAbreJanela = std::function<void()>;

bool RegistraJanela(const QString& alvo, TAbreJanela abrir);
bool JanelaRegistrada(const QString& alvo);
// Runs the opener; false when none is registered.
bool AbreJanelaRegistrada(const QString& alvo);

// The main window's "Janelas" list: the main window installs itself here; windows opened through
// AbreFormulario are entered on show and removed when they close.
class IListaJanelas {
public:
    virtual ~IListaJanelas() = default;
    virtual void JanelaAberta(QWidget* janela) = 0;   // enter in "Janelas", make it current, show the backdrop
    virtual void JanelaFechada(QWidget* janela) = 0;  // remove from "Janelas"
    // Every opening, also of a window already open: it becomes the current one, backdrop first.
    virtual void JanelaMostrada(QWidget* janela) { (void)janela; }
};
void DefineListaJanelas(IListaJanelas* lista);

// The main window's application keys (F12 search, Scroll Lock calculator) step aside while a
// window that handles those keys itself is open: the product search (F12 inside it would open a
// second search over the first) and any window marked with DefineAtalhosProprios (F12 in the
// product window loads the chosen product). Scoped: an error that leaves the scope restores them.
class TSuspendeAtalhos {
public:
    TSuspendeAtalhos();
    ~TSuspendeAtalhos();
    TSuspendeAtalhos(const TSuspendeAtalhos&) = delete;
    TSuspendeAtalhos& operator=(const TSuspendeAtalhos&) = delete;
};
bool AtalhosSuspensos();
void DefineAtalhosProprios(QWidget* janela);
bool TemAtalhosProprios(const QWidget* janela);
IListaJanelas* ListaJanelas();

// The one way windows are opened: one global per window class, created on demand with no owner,
// entered in the window list, shown modeless; on close it leaves the list, is freed, and the global
// is cleared.
template <class T>
T* AbreFormulario(T*& global) {
    if (!global) {
        global = new T();
        global->setAttribute(Qt::WA_DeleteOnClose);
        CabeNaTela(global);
        T** destino = &global;
        QObject::connect(global, &QObject::destroyed, [destino](QObject* o) {
            if (IListaJanelas* l = ListaJanelas()) l->JanelaFechada(static_cast<QWidget*>(o));
            if (*destino == o) *destino = nullptr;
        });
        if (IListaJanelas* l = ListaJanelas()) l->JanelaAberta(global);
    }
    if (IListaJanelas* l = ListaJanelas()) l->JanelaMostrada(global);
    global->show();
    global->raise();
    global->activateWindow();
    return global;
}

}  // namespace orv
