/*
 * Lets an operator create, change, delete and look up users and tick their rights in two check
 * trees. A button's name becomes a one-letter mode in m_modo, and ModoCadastro clears the window
 * and decides which controls are open. Outside include mode, ProcuraUsuario finds a user and
 * EscolheUsuario fills the window and locks the name. GravaUsuario reads the trees back, saves and
 * returns to the initial mode. The trees must be built on the first show before rights are loaded
 * or collected, because every later step reads the data roles and tristate flags set then.
 */
#include "shell/windows/untUsuarios.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "platform/ImpressoraTexto.h"
#include "foundation/Sessao.h"
#include "shell/windows/MenuPrincipal.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untUsuarios.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmUsuarios* frmUsuarios = nullptr;

namespace {

// Dynamic property that Habilita reads; the value 999 marks a control as denied.
const char* const kTag = "Tag";
constexpr int kPapelTipo = Qt::UserRole;          // 0 category, 1 module, 2 right; reports: 0 category, 1 report
constexpr int kPapelCodigo = Qt::UserRole + 1;    // CODMODULO or IDREL
constexpr int kPapelColuna = Qt::UserRole + 2;    // ACESSO column of a right

// The constant exists for its initialiser: registration happens while the program's globals are
// set up, and frmUsuarios is used only when the lambda runs.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamUsuarios"), [] { orv::AbreFormulario(frmUsuarios); });
// "Permissões de usuários" (Relatórios / Gerenciais): the rights of every user, previewed.
const bool registradoRelatorio = orv::RegistraJanela(QStringLiteral("memRelPermissoes"), [] {
    orv::TImpressoraTexto rdpPermissoes;
    orv::ImprimePermissoes(rdpPermissoes);
});

// An EOrvalis gives its message as a QString, so that type is tested first; for other exceptions
// the bytes of what() are read as UTF-8.
QString TextoErro(const std::exception& e) {
    if (const auto* o = dynamic_cast<const orv::EOrvalis*>(&e)) return o->Mensagem();
    return QString::fromUtf8(e.what());
}

// A small modal chooser of users: several matches of the typed text, or "Listar".
bool EscolheDaLista(QWidget* pai, const QList<orv::TDadosUsuario>& usuarios, orv::TDadosUsuario& escolhido) {
    QDialog d(pai);
    d.setObjectName(QStringLiteral("frmListaUsuarios"));
    d.setWindowTitle(QStringLiteral("Usuários"));
    auto* lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("lstUsuarios"));
    // Rows are added in the order of `usuarios` and must stay so, since the chosen row number is
    // used as an index into that list. The padding lines up the names: a login of 5 characters
    // gets 7 spaces, while one of 12 or more gets none and is not cut.
    for (const orv::TDadosUsuario& u : usuarios) lista->addItem(u.Usuario.leftJustified(12) + u.NomeUsu);
    lista->setCurrentRow(0);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemActivated, &d, &QDialog::accept);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(lista);
    l->addWidget(botoes);
    // A cancelled dialog or a list without a current row returns false and leaves `escolhido` as
    // the caller passed it.
    if (d.exec() != QDialog::Accepted || lista->currentRow() < 0) return false;
    escolhido = usuarios.at(lista->currentRow());
    return true;
}

}  // namespace

TfrmUsuarios::TfrmUsuarios(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmUsuarios>()) {
    (void)registrado;
    (void)registradoRelatorio;
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmUsuarios"));
    // The object name is what carries the mode, so renaming one of these buttons in the form
    // changes or breaks the letter that ModoCadastro cuts from it.
    for (QPushButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnPesquisar, ui->btnLimpar})
        connect(b, &QPushButton::clicked, this, [this, b] { ModoCadastro(b->objectName()); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { GravaUsuario(); });
    connect(ui->btnListar, &QPushButton::clicked, this, [this] { ListaUsuarios(); });
    connect(ui->btnAlterarSenha, &QPushButton::clicked, this, [this] { AlteraSenha(); });
    connect(ui->btnCopiar, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* i = ui->ltbUsuarios->currentItem()) CarregaPermissoesUsuario(i->text());
    });
    // In include mode the name is a new one and there is nothing to look up, so Enter just moves
    // on to the full name; in the other modes it starts the search.
    connect(ui->dbleUsuario, &QLineEdit::returnPressed, this, [this] {
        if (m_modo == QLatin1String("I"))
            ui->edtNomeUsu->setFocus();
        else
            ProcuraUsuario();
    });
    // textEdited fires for the user's typing and not for setText, so the uppercase rewrite does
    // not call itself again. setText moves the cursor to the end, hence the saved position:
    // without it, typing in the middle of a name would jump. For the same reason code that fills
    // this field has to call AtualizaCopiar itself.
    connect(ui->dbleUsuario, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = ui->dbleUsuario->cursorPosition();
        if (t != t.toUpper()) {
            ui->dbleUsuario->setText(t.toUpper());
            ui->dbleUsuario->setCursorPosition(pos);
        }
        AtualizaCopiar();
    });
    connect(ui->edtNomeUsu, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = ui->edtNomeUsu->cursorPosition();
        if (t != t.toUpper()) {
            ui->edtNomeUsu->setText(t.toUpper());
            ui->edtNomeUsu->setCursorPosition(pos);
        }
    });
    connect(ui->ltbUsuarios, &QListWidget::currentRowChanged, this, [this] { AtualizaCopiar(); });
    // Enter or a double click in the list chooses that user (include mode types a new one).
    connect(ui->ltbUsuarios, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
        if (m_modo.isEmpty() || m_modo == QLatin1String("I") || !ui->dbleUsuario->isEnabled()) return;
        ui->dbleUsuario->setText(i->text());
        ProcuraUsuario();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so ModoCadastro can reset this box
    // without touching the trees through MarcaTodos.
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this](bool marcado) { MarcaTodos(marcado); });
    for (QTreeWidget* t : {ui->trvPermissoes, ui->trvRelatorios}) t->setUniformRowHeights(true);
}

TfrmUsuarios::~TfrmUsuarios() = default;

void TfrmUsuarios::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window may be shown many times, but rights and trees are set up once. The flag is set
    // before the work, so a failed setup is not repeated on the next show.
    if (m_mostrado) return;
    m_mostrado = true;
    try {
        // Rights are applied before ModoInicial because Habilita checks the denial tag each time
        // it switches a control. An error here or in the trees is reported, and the window still
        // reaches its initial mode.
        AplicaPermissoes();
        MontaArvorePermissoes();
    } catch (const std::exception& erro) {
        orv::MostraErro(TextoErro(erro));
    }
    ModoInicial();
}

void TfrmUsuarios::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Every mode change goes through here instead of calling setEnabled directly, otherwise a mode
// could reopen a denied control. A control without the property reads as 0 and follows `habilita`.
void TfrmUsuarios::Habilita(QWidget* w, bool habilita) {
    // A control denied by the user's rights stays disabled whatever the mode.
    w->setEnabled(habilita && w->property(kTag).toInt() != 999);
}

void TfrmUsuarios::AplicaPermissoes() {
    // "&Alterar senha" is no extra right of module 26: only the five basic ones apply.
    orv::AplicaPermissoes(kModulo, this);
}

// Can be called again, since the list and both trees are cleared before they are filled. The orv::
// prefix on the inner call is needed: the bare name would find this method and not the function
// that supplies the data.
void TfrmUsuarios::MontaArvorePermissoes() {
    CarregaListaUsuarios();
    ui->trvPermissoes->clear();
    for (const orv::TCategoriaArvore& c : orv::MontaArvorePermissoes()) {
        auto* cat = new QTreeWidgetItem(ui->trvPermissoes, {c.Nome});
        cat->setData(0, kPapelTipo, 0);
        // The category has a code too, but its kind 0 keeps it out of loading and collecting,
        // which look only at kinds 1 and 2.
        cat->setData(0, kPapelCodigo, c.CodModulo);
        for (const orv::TModuloArvore& m : c.Modulos) {
            auto* mod = new QTreeWidgetItem(cat, {m.Nome});
            mod->setData(0, kPapelTipo, 1);
            mod->setData(0, kPapelCodigo, m.CodModulo);
            for (const orv::TDireitoArvore& d : m.Direitos) {
                auto* dir = new QTreeWidgetItem(mod, {d.Legenda});
                dir->setData(0, kPapelTipo, 2);
                dir->setData(0, kPapelCodigo, m.CodModulo);
                dir->setData(0, kPapelColuna, d.Coluna);
            }
        }
    }
    ui->trvRelatorios->clear();
    for (const orv::TCategoriaRelatorios& c : orv::MontaArvoreRelatorios()) {
        auto* cat = new QTreeWidgetItem(ui->trvRelatorios, {c.Categoria});
        cat->setData(0, kPapelTipo, 0);
        for (const orv::TRelatorioArvore& r : c.Relatorios) {
            auto* rel = new QTreeWidgetItem(cat, {r.Descricao});
            rel->setData(0, kPapelTipo, 1);
            rel->setData(0, kPapelCodigo, r.IdRel);
        }
    }
    // Parents follow their children: checked when all are, partly when some are.
    for (QTreeWidget* t : {ui->trvPermissoes, ui->trvRelatorios}) {
        // Parents are visited before their children. An item shows a check box only once it has a
        // check state, and a tristate parent passes its state only to children that already have
        // one, so each item is given an explicit Unchecked here.
        QTreeWidgetItemIterator it(t);
        for (; *it; ++it) {
            QTreeWidgetItem* i = *it;
            Qt::ItemFlags f = i->flags() | Qt::ItemIsUserCheckable;
            if (i->childCount() > 0) f |= Qt::ItemIsAutoTristate;
            i->setFlags(f);
            i->setCheckState(0, Qt::Unchecked);
        }
    }
}

void TfrmUsuarios::LimpaArvores() {
    for (QTreeWidget* t : {ui->trvPermissoes, ui->trvRelatorios}) {
        t->collapseAll();
        // Unchecking the categories is enough: as tristate parents they pass the state down to
        // modules, and those to their rights.
        for (int i = 0; i < t->topLevelItemCount(); ++i) t->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmUsuarios::CarregaPermissoesUsuario(const QString& usuario) {
    // The rights are read before the trees are cleared, so a failing read leaves the current marks
    // in place.
    const orv::TPermissoesUsuario p = orv::CarregaPermissoesUsuario(usuario);
    LimpaArvores();
    QTreeWidgetItemIterator it(ui->trvPermissoes);
    for (; *it; ++it) {
        QTreeWidgetItem* i = *it;
        const int tipo = i->data(0, kPapelTipo).toInt();
        const int codigo = i->data(0, kPapelCodigo).toInt();
        // Only the lowest level is set. A module with rights is skipped because its state comes
        // from them: if 2 of its 5 rights are granted, it shows partly checked, whereas checking
        // the module itself would tick all 5. A module the user lacks yields an empty set, so its
        // rights are unticked.
        if (tipo == 2)
            i->setCheckState(0, p.Modulos.value(codigo).contains(i->data(0, kPapelColuna).toString()) ? Qt::Checked
                                                                                                         : Qt::Unchecked);
        else if (tipo == 1 && i->childCount() == 0)
            i->setCheckState(0, p.Modulos.contains(codigo) ? Qt::Checked : Qt::Unchecked);
    }
    QTreeWidgetItemIterator r(ui->trvRelatorios);
    for (; *r; ++r)
        if ((*r)->data(0, kPapelTipo).toInt() == 1)
            (*r)->setCheckState(0, p.Relatorios.contains((*r)->data(0, kPapelCodigo).toInt()) ? Qt::Checked
                                                                                                : Qt::Unchecked);
}

// Reverse of CarregaPermissoesUsuario. A module with 5 rights of which 2 are ticked gives one
// entry with 2 columns; with none ticked it gives no entry at all.
orv::TPermissoesUsuario TfrmUsuarios::PermissoesMarcadas() const {
    orv::TPermissoesUsuario p;
    QTreeWidgetItemIterator it(ui->trvPermissoes);
    for (; *it; ++it) {
        QTreeWidgetItem* i = *it;
        if (i->data(0, kPapelTipo).toInt() != 1) continue;
        const int codigo = i->data(0, kPapelCodigo).toInt();
        if (i->childCount() == 0) {
            // A module without rights of its own is recorded with an empty set, so the presence of
            // the key is what grants it.
            if (i->checkState(0) == Qt::Checked) p.Modulos.insert(codigo, {});
            continue;
        }
        // A module with rights is granted through its checked rights alone.
        QSet<QString> colunas;
        for (int c = 0; c < i->childCount(); ++c)
            if (i->child(c)->checkState(0) == Qt::Checked) colunas.insert(i->child(c)->data(0, kPapelColuna).toString());
        if (!colunas.isEmpty()) p.Modulos.insert(codigo, colunas);
    }
    QTreeWidgetItemIterator r(ui->trvRelatorios);
    for (; *r; ++r)
        if ((*r)->data(0, kPapelTipo).toInt() == 1 && (*r)->checkState(0) == Qt::Checked)
            p.Relatorios.insert((*r)->data(0, kPapelCodigo).toInt());
    return p;
}

// Also called with "btnLimpar", which empties the window but keeps the current mode. For the mode
// buttons the letter after "btn" is taken: "btnAlterar" gives "A" and "btnPesquisar" gives "P".
void TfrmUsuarios::ModoCadastro(const QString& nomeBotao) {
    // The caption keeps its title: the "Janelas" entry is found by it.
    if (nomeBotao != QLatin1String("btnLimpar") && nomeBotao != QLatin1String("btnConfirmar"))
        m_modo = nomeBotao.mid(3, 1);
    static const QHash<QString, QString> palavras = {{QStringLiteral("I"), QStringLiteral("Inclusão")},
                                                     {QStringLiteral("A"), QStringLiteral("Alteração")},
                                                     {QStringLiteral("E"), QStringLiteral("Exclusão")},
                                                     {QStringLiteral("P"), QStringLiteral("Pesquisa")}};
    ui->pnlModo->setText(m_modo.isEmpty() ? QString() : QLatin1Char(' ') + palavras.value(m_modo));
    ui->dbleUsuario->clear();
    ui->edtNomeUsu->clear();
    ui->chbFazBackup->setChecked(false);
    ui->chbInativo->setChecked(false);
    ui->chbTodos->setChecked(false);
    const bool comModo = !m_modo.isEmpty();
    const bool inclusao = m_modo == QLatin1String("I");
    Habilita(ui->dbleUsuario, comModo);
    Habilita(ui->edtNomeUsu, inclusao);  // Tag 10
    Habilita(ui->ltbUsuarios, comModo);
    LimpaArvores();
    ui->pgcPermissoes->setCurrentWidget(ui->tbsPermissoes);
    // Only a new user's rights can be ticked straight away; when altering, the trees stay closed
    // until EscolheUsuario has loaded the existing rights.
    Habilita(ui->trvPermissoes, inclusao);
    Habilita(ui->trvRelatorios, inclusao);
    Habilita(ui->chbTodos, inclusao);
    Habilita(ui->btnAlterarSenha, false);
    Habilita(ui->btnConfirmar, comModo && m_modo != QLatin1String("P"));
    Habilita(ui->chbFazBackup, inclusao);
    Habilita(ui->chbInativo, comModo && !inclusao);
    // Must follow the lines above, because it reads the cleared name and whether the permission
    // tree is enabled.
    AtualizaCopiar();
    // Done last, as a disabled field cannot take the focus.
    if (comModo) ui->dbleUsuario->setFocus();
}

void TfrmUsuarios::ModoInicial() {
    // The mode is emptied first because "btnLimpar" keeps whatever mode it finds; with none,
    // ModoCadastro closes the entry fields.
    m_modo.clear();
    ModoCadastro(QStringLiteral("btnLimpar"));
    Habilita(ui->btnConfirmar, false);
    Habilita(ui->chbInativo, false);
}

void TfrmUsuarios::CarregaListaUsuarios() {
    // The selection is remembered by name, since row numbers shift when users are added or
    // removed. If that user is gone, no row is selected again.
    const QString atual = ui->ltbUsuarios->currentItem() ? ui->ltbUsuarios->currentItem()->text() : QString();
    ui->ltbUsuarios->clear();
    ui->ltbUsuarios->addItems(orv::ListaUsuarios());
    for (int i = 0; i < ui->ltbUsuarios->count(); ++i)
        if (ui->ltbUsuarios->item(i)->text() == atual) ui->ltbUsuarios->setCurrentRow(i);
}

// Copying needs a target name, a different user selected as the source, and an open permission
// tree. With "CAIXA" typed, selecting "CAIXA" keeps the button off and selecting "GERENTE" turns
// it on; when altering, this also waits until a user has been chosen.
void TfrmUsuarios::AtualizaCopiar() {
    const QString typed = ui->dbleUsuario->text().trimmed();
    const QListWidgetItem* sel = ui->ltbUsuarios->currentItem();
    const bool pode = (m_modo == QLatin1String("I") || m_modo == QLatin1String("A")) && !typed.isEmpty() && sel &&
                      sel->text() != typed && ui->trvPermissoes->isEnabled();
    Habilita(ui->btnCopiar, pode);
}

void TfrmUsuarios::ProcuraUsuario() {
    try {
        const QList<orv::TDadosUsuario> achados = orv::ProcuraUsuarios(ui->dbleUsuario->text());
        orv::TDadosUsuario escolhido;
        bool achou = false;
        // An exact login wins over partial matches: if typing "CAIXA" returns "CAIXA" and
        // "CAIXA2", the first is taken without asking. Failing that, a single match is accepted,
        // and several open the chooser.
        for (const orv::TDadosUsuario& u : achados)
            if (u.Usuario == ui->dbleUsuario->text().trimmed().toUpper()) {
                escolhido = u;
                achou = true;
            }
        if (!achou && achados.size() == 1) {
            escolhido = achados.first();
            achou = true;
        }
        if (!achou && achados.size() > 1) achou = EscolheDaLista(this, achados, escolhido);
        if (!achou) {
            // The warning is only for an empty result; closing the chooser without a choice ends
            // the search silently.
            if (achados.isEmpty()) orv::MostraAviso(QStringLiteral("Registro não encontrado!"));
            return;
        }
        EscolheUsuario(escolhido);
    } catch (const std::exception& e) {
        orv::MostraErro(TextoErro(e));
    }
}

void TfrmUsuarios::EscolheUsuario(const orv::TDadosUsuario& d) {
    ui->dbleUsuario->setText(d.Usuario);
    ui->edtNomeUsu->setText(d.NomeUsu);
    ui->chbFazBackup->setChecked(d.FazBackup);
    ui->chbInativo->setChecked(d.Inativo);
    CarregaPermissoesUsuario(d.Usuario);
    const bool alteracao = m_modo == QLatin1String("A");
    Habilita(ui->edtNomeUsu, alteracao);
    // The support login's password stays the installation's.
    Habilita(ui->btnAlterarSenha, d.Usuario != orv::Instalacao::UsuarioSuporte().trimmed().toUpper());
    // The name is locked once a user is loaded, which also stops the list's activation handler
    // from loading another. A mode button or "btnLimpar" opens it again.
    Habilita(ui->dbleUsuario, false);
    Habilita(ui->chbFazBackup, alteracao);
    Habilita(ui->chbTodos, alteracao);
    Habilita(ui->trvPermissoes, alteracao);
    Habilita(ui->trvRelatorios, alteracao);
    // Deleting needs only the confirmation, so the other fields stay closed in mode "E"; a search
    // never gets the button.
    Habilita(ui->btnConfirmar, alteracao || m_modo == QLatin1String("E"));
    for (int i = 0; i < ui->ltbUsuarios->count(); ++i)
        if (ui->ltbUsuarios->item(i)->text() == d.Usuario) ui->ltbUsuarios->setCurrentRow(i);
    // Selecting the row triggers this only when the row really changes, so it is called explicitly
    // for a user who was already selected.
    AtualizaCopiar();
}

// Acts only on the tree of the visible tab. Setting the top-level items reaches every module,
// right or report below them through the tristate flags.
void TfrmUsuarios::MarcaTodos(bool marcar) {
    QTreeWidget* t = ui->pgcPermissoes->currentWidget() == ui->tbsRelatorios ? ui->trvRelatorios : ui->trvPermissoes;
    for (int i = 0; i < t->topLevelItemCount(); ++i) t->topLevelItem(i)->setCheckState(0, marcar ? Qt::Checked : Qt::Unchecked);
}

void TfrmUsuarios::ListaUsuarios() {
    try {
        TDBZList lista(this);
        lista.SQL = {QStringLiteral("Select Usuario, NomeUsu from Usuarios"), QStringLiteral("Order By Usuario")};
        lista.setCaption(QStringLiteral("Usuários"));
        lista.DisplayLabels = {QStringLiteral("Usuário"), QStringLiteral("Nome")};
        lista.PrintHeader = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"),
                             QStringLiteral("LISTAGEM DE USUARIOS")};
        QString escolhido;
        // The callback writes to a local variable by reference, which is still alive while
        // ExecutaLista runs. If nothing is selected the text stays empty and the window is left as
        // it was.
        lista.OnSelect = [&escolhido](TDBZList* l) { escolhido = l->Valor(QStringLiteral("USUARIO")).toString().trimmed(); };
        lista.ExecutaLista();
        if (escolhido.isEmpty()) return;
        ui->dbleUsuario->setText(escolhido);
        // In include mode, or with no mode, the chosen name is only placed in the field and no
        // record is loaded.
        if (!m_modo.isEmpty() && m_modo != QLatin1String("I") && ui->dbleUsuario->isEnabled()) ProcuraUsuario();
    } catch (const std::exception& e) {
        orv::MostraErro(TextoErro(e));
    }
}

void TfrmUsuarios::AlteraSenha() {
    // Despite its name, the method does not ask for a new password: after a confirmation it has
    // the user's password removed.
    if (!orv::Confirma(QStringLiteral("Deseja eliminar senha do usuário?"))) return;
    try {
        orv::EliminaSenhaUsuario(ui->dbleUsuario->text());
    } catch (const std::exception& e) {
        orv::MostraErro(TextoErro(e));
    }
}

bool TfrmUsuarios::GravaUsuario() {
    const QString modo = m_modo;
    orv::TDadosUsuario d;
    d.Usuario = ui->dbleUsuario->text().trimmed().toUpper();
    d.NomeUsu = ui->edtNomeUsu->text().trimmed().toUpper();
    d.FazBackup = ui->chbFazBackup->isChecked();
    d.Inativo = ui->chbInativo->isChecked();
    // Repeated names are caught here against the list on screen, and only when including, since
    // the other modes work on a name that exists. An empty name passes this test and goes on to
    // orv::GravaUsuario.
    if (modo == QLatin1String("I") && !ui->ltbUsuarios->findItems(d.Usuario, Qt::MatchExactly).isEmpty() &&
        !d.Usuario.isEmpty()) {
        orv::MostraAviso(QStringLiteral("Nome de usuário já cadastrado!"));
        return false;
    }
    try {
        // Besides refusing to save without a mode or in a search, this guarantees that modo.at(0)
        // below has a character to read.
        if (modo.isEmpty() || modo == QLatin1String("P")) return false;
        if (!orv::GravaUsuario(modo.at(0), d, PermissoesMarcadas(), orv::UsuarioAtual)) return false;
    } catch (const orv::EBancoDados& e) {
        // Database errors always use the error box; other EOrvalis messages are sorted by how
        // their text begins, so rewording "Ocorreu um erro" at its source would turn those errors
        // into warnings.
        orv::MostraErro(e.Mensagem());
        return false;
    } catch (const orv::EOrvalis& e) {
        // The window keeps what was typed so that it can be corrected; nothing was written.
        if (e.Mensagem().startsWith(QLatin1String("Ocorreu um erro")))
            orv::MostraErro(e.Mensagem());
        else
            orv::MostraAviso(e.Mensagem());
        return false;
    }
    // When users alter their own account, the rights are reloaded for the running session. A
    // failure here is only reported, because the save has already succeeded.
    if (modo == QLatin1String("A") && d.Usuario == orv::UsuarioAtual.trimmed().toUpper()) {
        try {
            orv::RecarregaPermissoes(d.Usuario);
        } catch (const std::exception& e) {
            orv::MostraErro(TextoErro(e));
        }
    }
    // Kept apart from the save so that a failed refresh of the list still resets the window and
    // returns true.
    try {
        CarregaListaUsuarios();
    } catch (const std::exception& e) {
        orv::MostraErro(TextoErro(e));
    }
    ModoInicial();
    return true;
}
