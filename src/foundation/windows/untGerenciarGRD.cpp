/*
 * Registers, alters, deletes and looks up the reports kept in RELATORIOS, and brings in report
 * packages from a file. Modo drives the form: IniciaModo sets it, clears the fields and decides
 * which are enabled. A code typed, picked in the look-up or picked in the list ends in
 * MostraEscolhido, which loads the report through CarregaRelatorio and locks its code.
 * btnConfirmarClick then writes according to Modo, using m_carregado and m_lido as proof of what
 * was loaded. A successful save clears the fields, keeps the mode and refreshes the menu.
 */
#include "foundation/windows/untGerenciarGRD.h"

#include "foundation/CadastroDados.h"
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/RelatorioDinamico.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untCadastro.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untGerenciarGRD.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>

TfrmGerenciarGRD* frmGerenciarGRD = nullptr;

namespace {
// Initialised at program start-up, so the opener is registered under its menu name without a call
// from elsewhere. The form itself is handled by AbreFormulario only when the opener runs.
const bool registrado = orv::RegistraJanela(QStringLiteral("menGerenciarRelDinamico"),
                                            [] { orv::AbreFormulario(frmGerenciarGRD); });
}

using namespace orv;

TfrmGerenciarGRD::TfrmGerenciarGRD(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmGerenciarGRD) {
    ui->setupUi(this);
    // Ctrl+I/A/E/P/L choose the operation also from a line edit, whose own Ctrl+A would select its text.
    PriorizaAtalhosCadastro(this);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("menGerenciar"));
    layout()->setMenuBar(m_menu);
    QMenu* op = m_menu->addMenu(QStringLiteral("&Operações"));
    op->setObjectName(QStringLiteral("menOperacoes"));
    // One helper for all the operations, so each menu entry runs the same method as its button. A
    // null atalho leaves the entry without a shortcut, as the import does.
    auto acao = [&](const char* nome, const QString& texto, const char* atalho, void (TfrmGerenciarGRD::*f)()) {
        QAction* a = op->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        if (atalho) a->setShortcut(QKeySequence(QLatin1String(atalho)));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, f);
    };
    acao("menIncluir", QStringLiteral("Incluir"), "Ctrl+I", &TfrmGerenciarGRD::btnIncluirClick);
    acao("menAlterar", QStringLiteral("Alterar"), "Ctrl+A", &TfrmGerenciarGRD::btnAlterarClick);
    acao("menExcluir", QStringLiteral("Excluir"), "Ctrl+E", &TfrmGerenciarGRD::btnExcluirClick);
    acao("menPesquisar", QStringLiteral("Pesquisar"), "Ctrl+P", &TfrmGerenciarGRD::btnPesquisarClick);
    acao("menListar", QStringLiteral("Listar"), "Ctrl+L", &TfrmGerenciarGRD::btnListarClick);
    op->addSeparator();
    acao("menImportarRelatorios", QStringLiteral("Importar Relatórios"), nullptr, &TfrmGerenciarGRD::ImportarRelatoriosClick);
    QAction* sair = m_menu->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("menSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    connect(ui->btnIncluir, &QToolButton::clicked, this, &TfrmGerenciarGRD::btnIncluirClick);
    connect(ui->btnAlterar, &QToolButton::clicked, this, &TfrmGerenciarGRD::btnAlterarClick);
    connect(ui->btnExcluir, &QToolButton::clicked, this, &TfrmGerenciarGRD::btnExcluirClick);
    connect(ui->btnPesquisar, &QToolButton::clicked, this, &TfrmGerenciarGRD::btnPesquisarClick);
    connect(ui->btnListar, &QToolButton::clicked, this, &TfrmGerenciarGRD::btnListarClick);
    connect(ui->btnSair, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmGerenciarGRD::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmGerenciarGRD::btnLimparClick);

    // Codes are digits only, shown upper case.
    connect(ui->mseIdRel, &QLineEdit::textEdited, ui->mseIdRel, [this](const QString& t) {
        // textEdited comes only from the user's typing or pasting, so the setText below does not
        // call this handler again. Pasting "12a3" leaves "123".
        QString f;
        for (QChar c : t)
            if (c.isDigit()) f += c;
        if (f != t) ui->mseIdRel->setText(f);
    });
    // Lets eventFilter take Enter in the code field before the line edit and the form's key
    // navigation see it.
    ui->mseIdRel->installEventFilter(this);

    TDBZLookUpEdit* l = ui->dbleDescRelatorio;
    l->setTableName(QStringLiteral("RELATORIOS"));
    l->setLookUpField(QStringLiteral("DESCRELATORIO"));
    l->setListFields({QStringLiteral("IDREL"), QStringLiteral("DESCRELATORIO")});
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    l->setReturnField(QStringLiteral("IDREL"));
    l->setSortField(QStringLiteral("DESCRELATORIO"));
    l->setEditName(QStringLiteral("mseIdRel"));
    l->setLookUpWindowCaption(QStringLiteral("Relatório dinamico"));
    if (zcnOrvalis().isOpen()) l->setZConection(zcnOrvalis());
    l->OnStart = [this](TDBZLookUpEdit*, const QString&, bool& executa) { executa = Modo != QLatin1String("I") && !Modo.isEmpty(); };
    // The load is queued because CarregaRelatorio writes into this same look-up field; it has to
    // wait until the look-up has finished handling its own selection. Having the form as context
    // drops the call if the form is destroyed first.
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->mseIdRel->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { MostraEscolhido(); }, Qt::QueuedConnection);
    };

    dblLista = new TDBZList(this);
    dblLista->SQL = {QStringLiteral("Select IdRel, DescRelatorio, Categoria From Relatorios"), QStringLiteral("Order by DescRelatorio")};
    dblLista->setCaption(QStringLiteral("Relatórios dinâmicos"));
    dblLista->DisplayLabels = {QStringLiteral("Código "), QStringLiteral("Relatório"), QStringLiteral("Categoria")};
    dblLista->OnSelect = [this](TDBZList* lista) {
        // Including has nothing to load; otherwise the chosen report replaces what is on screen.
        if (Modo == QLatin1String("I")) return;
        // The code is copied now, while the list is still reporting its choice. The queued part
        // runs later and must not depend on the list's position.
        const QString codigo = lista->Valor(QStringLiteral("IDREL")).toString();
        QMetaObject::invokeMethod(this, [this, codigo] {
            // Without a mode the choice opens a Pesquisa; with one, the mode is kept and only the
            // fields are emptied. Both calls clear the code field, so they must come before the
            // setText below.
            if (Modo.isEmpty()) btnPesquisarClick();
            else btnLimparClick();
            ui->mseIdRel->setText(codigo);
            MostraEscolhido();
        }, Qt::QueuedConnection);
    };

    // The form starts with no mode, so nothing can be confirmed, cleared or typed.
    // HabilitaCampos(false) enables the code and the description, hence the two lines after it
    // that disable them again; the order matters.
    ui->btnConfirmar->setEnabled(false);
    ui->btnLimpar->setEnabled(false);
    HabilitaCampos(false);
    ui->mseIdRel->setEnabled(false);
    ui->dbleDescRelatorio->setEnabled(false);
    resize(640, 480);
}

// Only the Ui holder is freed here: it is not a QObject child. The widgets it points to belong to
// the form and go with it.
TfrmGerenciarGRD::~TfrmGerenciarGRD() { delete ui; }

void TfrmGerenciarGRD::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ui->lblStatus->clear();
    CarregaCategorias();
}

// Refills the category box without losing what is in it. Adding items to an empty combo selects
// the first one, so the index goes back to -1 before the saved text is restored; otherwise a
// category nobody chose would appear.
void TfrmGerenciarGRD::CarregaCategorias() {
    const QString atual = ui->cbbCategoria->currentText();
    ui->cbbCategoria->clear();
    try {
        ui->cbbCategoria->addItems(CategoriasRelatorios());
    } catch (const EOrvalis&) {
        // Without the categories the field is still free text.
    }
    ui->cbbCategoria->setCurrentIndex(-1);
    ui->cbbCategoria->setEditText(atual);
}

// Escape is tested first, so it closes the form before NavegaTeclas can use it. Keys that
// NavegaTeclas does not take follow the normal Qt path.
void TfrmGerenciarGRD::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

// Enter in the code field loads the report, or moves on to the description when there is no code
// to load. Returning true ends the key there, so keyPressEvent does not move the focus a second
// time.
bool TfrmGerenciarGRD::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->mseIdRel && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (ui->mseIdRel->text().trimmed().isEmpty() || Modo == QLatin1String("I")) {
                ui->dbleDescRelatorio->setFocus();
                return true;
            }
            MostraEscolhido();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmGerenciarGRD::MostraEscolhido() {
    // On failure CarregaRelatorio has already told the user, and the fields stay as it left them:
    // cleared when the code does not exist, untouched when the read failed.
    if (!CarregaRelatorio()) return;
    // Only Alteração opens the remaining fields; E and P show them disabled. In A this call also
    // enables the code field, so the lock below has to come after it.
    if (Modo == QLatin1String("A")) HabilitaCampos(true);
    // The code of a loaded report is locked: another code means Limpar and a new load.
    ui->mseIdRel->setEnabled(false);
    if (Modo == QLatin1String("A")) ui->dbleDescRelatorio->setFocus();
    else ui->btnConfirmar->setFocus();
}

void TfrmGerenciarGRD::LimpaCampos() {
    // Zero means that no report is loaded. m_lido keeps its old content, but btnConfirmarClick
    // refuses A and E while this is zero, before m_lido is used.
    m_carregado = 0;
    ui->mseIdRel->clear();
    ui->dbleDescRelatorio->clear();
    ui->cbbCategoria->setCurrentIndex(-1);
    ui->cbbCategoria->setEditText(QString());
    ui->cmbInativo->setCurrentIndex(0);
    ui->mmSql->clear();
}

void TfrmGerenciarGRD::HabilitaCampos(bool todos) {
    ui->mseIdRel->setEnabled(!todos || Modo != QLatin1String("I"));
    if (Modo == QLatin1String("I")) ui->mseIdRel->setEnabled(false);
    ui->dbleDescRelatorio->setEnabled(true);
    ui->cbbCategoria->setEnabled(todos);
    ui->cmbInativo->setEnabled(todos);
    ui->mmSql->setEnabled(todos);
}

// Starts an operation from empty fields, dropping without a question whatever was typed. Modo is
// set first because HabilitaCampos reads it. P only shows reports, so its Confirmar stays
// disabled.
void TfrmGerenciarGRD::IniciaModo(const QString& letra, const QString& palavra) {
    Modo = letra;
    LimpaCampos();
    ui->lblStatus->setText(palavra);
    ui->btnLimpar->setEnabled(true);
    ui->btnConfirmar->setEnabled(letra != QLatin1String("P"));
    if (letra == QLatin1String("I")) {
        HabilitaCampos(true);
        ui->dbleDescRelatorio->setFocus();
    } else {
        HabilitaCampos(false);
        ui->mseIdRel->setEnabled(true);
        ui->mseIdRel->setFocus();
    }
}

void TfrmGerenciarGRD::btnIncluirClick() { IniciaModo(QStringLiteral("I"), QStringLiteral("Inclusão")); }
void TfrmGerenciarGRD::btnAlterarClick() { IniciaModo(QStringLiteral("A"), QStringLiteral("Alteração")); }
void TfrmGerenciarGRD::btnExcluirClick() { IniciaModo(QStringLiteral("E"), QStringLiteral("Exclusão")); }
void TfrmGerenciarGRD::btnPesquisarClick() { IniciaModo(QStringLiteral("P"), QStringLiteral("Pesquisa")); }

// The choice made in the list comes back through the OnSelect handler set in the constructor; only
// errors are dealt with here.
void TfrmGerenciarGRD::btnListarClick() {
    try {
        dblLista->ExecutaLista();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

bool TfrmGerenciarGRD::CarregaRelatorio() {
    bool ok = false;
    // An empty text, or a number too large for an int such as 99999999999, leaves ok false. Then
    // nothing is read and the user gets the same message as for an unknown code.
    const int id = ui->mseIdRel->text().trimmed().toInt(&ok);
    std::optional<TRelatorio> r;
    try {
        if (ok) r = LeRelatorio(id);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!r) {
        MostraInformacao(QStringLiteral("Código não cadastrado!"));
        btnLimparClick();
        return false;
    }
    // The code is rewritten from the record: "007" typed becomes "7".
    ui->mseIdRel->setText(QString::number(r->IdRel));
    ui->dbleDescRelatorio->setText(r->DescRelatorio);
    ui->cbbCategoria->setEditText(r->Categoria);
    ui->mmSql->setPlainText(r->Sentenca);
    ui->cmbInativo->setCurrentIndex(r->Inativo ? 1 : 0);
    // These two are the reference for saving: m_carregado says which report may be altered or
    // deleted, m_lido is the state that GravaAlteracaoRelatorio receives next to the new one.
    m_carregado = r->IdRel;
    m_lido = *r;
    return true;
}

void TfrmGerenciarGRD::btnLimparClick() {
    LimpaCampos();
    if (Modo == QLatin1String("I")) {
        ui->dbleDescRelatorio->setFocus();
    } else {
        HabilitaCampos(false);
        ui->mseIdRel->setEnabled(true);
        ui->mseIdRel->setFocus();
    }
}

// The menu is rebuilt before the rights are loaded. The categories are read again because a save
// or an import may have brought a new one.
void TfrmGerenciarGRD::AtualizaMenu() {
    AbreJanelaRegistrada(QStringLiteral("MontaMenuRelDinamicos"));
    AbreJanelaRegistrada(QStringLiteral("CarregaAcessoRelDinamicos"));
    CarregaCategorias();
}

// Validates, writes by mode and, on success, clears the form and refreshes the menu. A failed
// validation returns with the typed data intact.
void TfrmGerenciarGRD::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return;
    bool ok = true;
    int id = ui->mseIdRel->text().trimmed().toInt(&ok);
    if (Modo != QLatin1String("I") && !ok) {
        MostraErro(QStringLiteral("Código do relatorio não é um valor válido!"));
        ui->mseIdRel->setFocus();
        ui->mseIdRel->selectAll();
        return;
    }
    if (Modo != QLatin1String("I")) {
        // Only the report loaded is altered or deleted, under its own code.
        if (m_carregado == 0) {
            MostraInformacao(QStringLiteral("Código não cadastrado!"));
            if (ui->mseIdRel->isEnabled()) ui->mseIdRel->setFocus();
            return;
        }
        if (id != m_carregado) {
            MostraAviso(kMsgCodigoTrocado);
            return;
        }
        id = m_carregado;
    }
    if (ui->dbleDescRelatorio->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Descrição do relatorio deve ser informada!"));
        ui->dbleDescRelatorio->setFocus();
        return;
    }
    if (ui->cbbCategoria->currentText().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Categoria do relatorio deve ser informada!"));
        ui->cbbCategoria->setFocus();
        return;
    }
    // The texts go as typed: the trim above serves only the tests for blanks. Index 1 of
    // cmbInativo means inactive, the same mapping CarregaRelatorio uses.
    TRelatorio r{id, ui->dbleDescRelatorio->text(), ui->cbbCategoria->currentText(), ui->mmSql->toPlainText(),
                 ui->cmbInativo->currentIndex() == 1};
    try {
        if (Modo == QLatin1String("I")) {
            IncluiRelatorio(r);
        } else if (Modo == QLatin1String("A")) {
            // Only Gravado goes on to the common ending below; the other results return, so the
            // menu is not rebuilt when nothing was saved.
            switch (GravaAlteracaoRelatorio(m_lido, r)) {
            case TGravacaoRelatorio::Gravado:
                break;
            case TGravacaoRelatorio::NaoExiste:
                MostraInformacao(QStringLiteral("Código não cadastrado!"));
                btnLimparClick();
                return;
            case TGravacaoRelatorio::AlteradoEmOutraEstacao:
                // What the user typed stays on screen; nothing was written.
                MostraAviso(kMsgRegistroOutraEstacao);
                return;
            }
        } else if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return;
            // The inner try gives a failed exclusion its own fixed message instead of the error's
            // text, and returns, so the outer handler never sees it. A false result means the
            // report was no longer there.
            try {
                if (!ExcluiRelatorio(id)) {
                    MostraInformacao(QStringLiteral("Código não cadastrado!"));
                    btnLimparClick();
                    return;
                }
            } catch (const EOrvalis&) {
                MostraErro(QStringLiteral("Não foi possível realizar a exclusão!"));
                return;
            }
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Clearing first matters to AtualizaMenu: CarregaCategorias puts back the category text it
    // finds, which by now is empty.
    btnLimparClick();
    AtualizaMenu();
}

void TfrmGerenciarGRD::ImportarRelatoriosClick() {
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Importar Relatórios"), QString(),
                                                         QStringLiteral("Pacote de relatórios (*.rel)"));
    // An empty name means the dialog was cancelled.
    if (arquivo.isEmpty()) return;
    ImportaArquivo(arquivo);
}

// The whole package is read before the import begins, so an unreadable file stops here with
// nothing imported.
void TfrmGerenciarGRD::ImportaArquivo(const QString& arquivo) {
    TPacoteRelatorios pacote;
    try {
        pacote = LePacoteRelatorios(LinhasPacote(arquivo));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    const TResultadoImportacao r = ImportaRelatorios(pacote.Relatorios);
    // One failed or incomplete report is enough for the error message. The menu is rebuilt in
    // either case, because other reports of the package may have gone in.
    if (r.Falhas > 0 || pacote.Incompletos > 0)
        MostraErro(QStringLiteral("Ocorreram erros durante a importação dos relatórios!"));
    else
        MostraInformacao(QStringLiteral("Relatórios importados com sucesso!"));
    AtualizaMenu();
}
