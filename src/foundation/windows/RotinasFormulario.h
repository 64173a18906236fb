#pragma once
// Routines that act on a whole window: modes of a registry window with the Tag conventions,
// clearing and enabling controls, the waiting panel, saved defaults, rights on a form, and marking
// or sorting the rows of a grid.
//
// Tag is a dynamic property "Tag" (int) set in the .ui file: 10 include only, 9 any mode, 2 and 8
// any mode but include, 1 on a tool button include only, 100 on the label that names the mode,
// 999 denied by the user's rights (never enabled again while the window lives).
//
//   void TfrmX::showEvent(QShowEvent*) {
//       orv::AplicaPermissoes(26, this, {btnSenha});         // module 26, PE1 -> btnSenha
//       orv::CarregaPadroes(this);
//   }
//   void TfrmX::btnAlterarClick() { orv::ModoCadastro(this, "btnAlterar", "Clientes", Modo); }
//   orv::MostraAguarde(this, "Aguarde, processando..."); ...; orv::EscondeAguarde();
#include <QAbstractItemView>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

namespace orv {

int Tag(const QObject* o);
void DefineTag(QObject* o, int tag);
inline constexpr int kTagNegado = 999;

// Mode from the 4th character of NomeBotao ("btnIncluir" -> "I"); caption Titulo + " [Inclusão]";
// "btnLimpar", "btnConfirmar" and "menConfirmar" keep mode and caption. Then LimpaCampos, enabling
// by Tag, the mode label, and the focus on the first edit that can take it.
void ModoCadastro(QWidget* Form, const QString& NomeBotao, const QString& Titulo, QString& Modo);
// Mode word of a mode letter: "Inclusão", "Alteração", "Exclusão", "Pesquisa", or "".
QString PalavraModo(const QString& Modo);
// Clears edits, lookup and mask edits, memos, combos (no selection), check boxes and grids.
void LimpaCampos(QWidget* Form);
// Enables or disables the lookup edits and every control with Tag 10.
void HabilitaCampos(QWidget* Form, bool Habilita);
// A string grid keeps one empty row (Qt's header holds the titles).
void LimpaGrade(QTableWidget* Grade);
// Selects the item whose text is Texto trimmed (the last item when none matches; none for empty text).
void SelecionaCombo(QComboBox* Combo, const QString& Texto);

// The one waiting panel of the program (500 x 100, red text of size 18, centred on Form).
void MostraAguarde(QWidget* Form, const QString& Mensagem);
void EscondeAguarde();

// Saved defaults of the window (VALORESPADRAO, module = the window's object name).
// Load: "edt"/"dble"/"mse" names get the text, "ckb" checked when "S", "cbb" the item index.
void CarregaPadroes(QWidget* Form);
// Save: every named edit with text, combo with a selection and checked check box; the others'
// rows are removed. Shows "Valores padrões salvos com sucesso!". Database errors reach the caller.
void SalvaPadroes(QWidget* Form);

// Disables (Tag 999) btnIncluir/btnExcluir/btnAlterar/btnPesquisar/btnListar and the menu actions
// men.../mam... of the rights the user lacks on the module; Extras are the controls of PE1, PE2...
// in order (granted: Tag 0; denied: Tag 999 and disabled). Usuario defaults to the logged user.
void AplicaPermissoes(int CodModulo, QWidget* Form, const QList<QObject*>& Extras = {});
void AplicaPermissoes(int CodModulo, QWidget* Form, const QList<QObject*>& Extras, const QString& Usuario);

// Sets the column titled "Marcado" to "a" (Marcar) or "" on every row (Todos) or on the current row.
void MarcaTodos(QAbstractItemView* Grade, bool Marcar, bool Todos);
// Title click: sorts by the column (ascending first, then alternating; a column sorted before
// comes back in its last direction), makes its title bold and goes to the first row.
void OrdenaPorColuna(QTableView* Grade, int Coluna);
void LimpaOrdenacao(QTableView* Grade);

}  // namespace orv

namespace orv {

// The smallest screen the shops use; every window must fit it with its buttons reachable.
inline constexpr int kLarguraTelaMinima = 1366;
inline constexpr int kAlturaTelaMinima = 768;
// Long combo entries (tax situations, origins) no longer widen the window: the closed combo shows
// the start of the entry and its list opens as wide as its longest entry. The window is then
// limited to the smallest screen and to the screen it is on.
void CabeNaTela(QWidget* Janela);

// Where a window is shown, its frame (title bar and borders included) lies on its screen: a window
// nobody placed opens centred on the screen's free area, one placed (a dialog over its owner, a
// position kept) is moved back inside. One application-wide rule for every window and dialog,
// installed with the field confirmation (InstalaConfirmacaoCampos).
void PosicionaNaTela(QWidget* Janela);
// How wide a small dialog must be for its title bar to show the title whole: the title with the
// program's name the window manager writes after it, the icon and the bar's buttons.
int LarguraDoTitulo(const QWidget* Janela);
// The frame's extra size around the client area: the window manager's once the window was shown,
// a title bar and borders of the usual size before.
QMargins MargensDaMoldura(const QWidget* Janela);

// The registry operations Ctrl+I, Ctrl+A, Ctrl+E, Ctrl+P and Ctrl+L win over the standard keys
// of the window's edits (Ctrl+A is select-all in a line edit): one application-wide filter, owned
// by the window, so that fields created after the window was shown take part too.
void PriorizaAtalhosCadastro(QWidget* Janela);

}  // namespace orv
