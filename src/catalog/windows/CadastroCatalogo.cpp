/*
 * Runs the simple register windows from one shared form whose field names, tables and titles come
 * from a TConfigCadastro. Inicia must run first: it finds the widgets by name, connects them and
 * leaves the form closed until an operation is picked. Operacao then sets Modo to I, A, E or P,
 * which decides what is enabled and what Enter does in a field. Records enter through
 * CarregaPorCodigo and leave through btnConfirmarClick, which validates, saves or deletes, and
 * clears for the next one. The loaded key, the values read and a snapshot of the fields are kept
 * between these steps to detect a swapped code and pending changes.
 */
#include "catalog/windows/CadastroCatalogo.h"
#include "foundation/windows/untCadastro.h"

#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untEditaApelidosPro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"

#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include <QPlainTextEdit>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>

using namespace orv;

// The default rights check treats a failed query as no right, so the buttons stay disabled.
// Direito is a replaceable function that showEvent consults.
TfrmCadastroCatalogo::TfrmCadastroCatalogo(QWidget* parent) : QMainWindow(parent) {
    Direito = [](int modulo, const QString& coluna) {
        try {
            return TemAcesso(modulo, coluna);
        } catch (const EOrvalis&) {
            return false;
        }
    };
}

// An empty name means that the current register has no such field. It is answered with nullptr
// here because findChild given a null name would match any line edit.
QLineEdit* TfrmCadastroCatalogo::Campo(const QString& nome) const {
    return nome.isEmpty() ? nullptr : findChild<QLineEdit*>(nome);
}

// The code and name fields must exist in the form, as they are used without a check later. Other
// fields and buttons are optional, and those not found are simply not connected.
void TfrmCadastroCatalogo::Inicia(const TConfigCadastro& c) {
    m_c = c;
    m_codigo = Campo(c.Codigo);
    m_nome = Campo(c.Nome);
    auto botao = [this](const char* n, void (TfrmCadastroCatalogo::*f)()) {
        if (auto* b = findChild<QAbstractButton*>(n)) connect(b, &QAbstractButton::clicked, this, f);
    };
    auto menu = [this](const char* n, void (TfrmCadastroCatalogo::*f)()) {
        if (auto* a = findChild<QAction*>(n)) connect(a, &QAction::triggered, this, f);
    };
    botao("btnIncluir", &TfrmCadastroCatalogo::btnIncluirClick);
    botao("btnAlterar", &TfrmCadastroCatalogo::btnAlterarClick);
    botao("btnExcluir", &TfrmCadastroCatalogo::btnExcluirClick);
    botao("btnPesquisar", &TfrmCadastroCatalogo::btnPesquisarClick);
    botao("btnListar", &TfrmCadastroCatalogo::btnListarClick);
    botao("btnConfirmar", &TfrmCadastroCatalogo::btnConfirmarClick);
    botao("btnLimpar", &TfrmCadastroCatalogo::btnLimparClick);
    botao("btnIncluirApelidos", &TfrmCadastroCatalogo::btnIncluirApelidosClick);
    botao("btnExcluirApelidos", &TfrmCadastroCatalogo::btnExcluirApelidosClick);
    menu("menIncluir", &TfrmCadastroCatalogo::btnIncluirClick);
    menu("menAlterar", &TfrmCadastroCatalogo::btnAlterarClick);
    menu("menExcluir", &TfrmCadastroCatalogo::btnExcluirClick);
    menu("menPesquisar", &TfrmCadastroCatalogo::btnPesquisarClick);
    menu("menListar", &TfrmCadastroCatalogo::btnListarClick);
    if (auto* b = findChild<QAbstractButton*>("btnSair")) connect(b, &QAbstractButton::clicked, this, &QWidget::close);
    for (const char* n : {"menSair", "mamSair"})
        if (auto* a = findChild<QAction*>(n)) connect(a, &QAction::triggered, this, &QWidget::close);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    PriorizaAtalhosCadastro(this);
    for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) TabSaiDoCampo(m);
    auto* nav = new TNavegaTeclas(this);
    // Enter asks this handler before moving on. True means that the key is done and the focus
    // stays where the handler left it; false lets the filter go to the next field.
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == m_codigo) {
            const QString t = m_codigo->text().trimmed();
            // Unit codes are typed by the user even when adding, so a duplicate is caught here,
            // before the rest is filled in. The comparison uses the upper-case form.
            if (m_c.Cadastro == TCadastro::Unidades && Modo == QLatin1String("I") && !t.isEmpty()) {
                if (!ValorSQL(QStringLiteral("Select CodUN From Unidades Where CodUN = :pCodUN"), {t.toUpper()}).isNull()) {
                    MostraInformacao(QStringLiteral("Código já cadastrado!"));
                    btnLimparClick();
                    return true;
                }
                return false;
            }
            // When adding there is nothing to load, and an empty code lets the user go on to the
            // name and search by it.
            if (t.isEmpty() || Modo == QLatin1String("I")) return false;
            if (!CarregaPorCodigo()) {
                MostraInformacao(QStringLiteral("Código não cadastrado!"));
                btnLimparClick();
                return true;
            }
            return false;
        }
        // Outside inclusion the name is a search key: Enter opens the lookup and the focus does
        // not advance. When adding, it is ordinary data.
        if (w == m_nome && Modo != QLatin1String("I")) {
            BuscaPorNome(m_nome, QString());
            return true;
        }
        if (!m_c.Apelido.isEmpty() && w == Campo(m_c.Apelido) && Modo != QLatin1String("I")) {
            BuscaPorNome(Campo(m_c.Apelido), QStringLiteral("ApelidoGru"));
            return true;
        }
        // Code and name pairs: a code that is found jumps over its name; Enter in the name searches by it.
        struct TPar {
            QString cod, nome, tabela, colCod, colNome, titulo, caption;
        };
        const QList<TPar> pares = {
            {m_c.CodMon, m_c.DesMon, "Montadoras", "CodMon", "DesMon", "Montadora", "Montadoras"},
            {m_c.CodGru, m_c.DesGru, "GrupoProd", "CodGru", "DescGru", "Grupo", "Grupos de produtos"},
            {m_c.CodSubGru, m_c.DesSubGru, "GrupoProd", "CodGru", "DescGru", "SubGrupo", "Grupos de produtos"},
        };
        // Pairs that the register does not configure have empty names and are skipped, so the same
        // list serves each register.
        for (const TPar& p : pares) {
            QLineEdit* cod = p.cod.isEmpty() ? nullptr : Campo(p.cod);
            QLineEdit* nome = p.nome.isEmpty() ? nullptr : Campo(p.nome);
            if (!cod || !nome) continue;
            if (w == cod) {
                // With an unknown or empty code the focus moves on normally, giving the user the
                // chance to search by name instead.
                if (!BuscaNomePorCodigo(cod, nome, p.tabela, p.colCod, p.colNome)) return false;
                if (QWidget* alvo = ProximoCampo(nome)) alvo->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (w == nome) {
                // A cancelled or empty search also consumes the key, so the focus stays in the
                // name for another try.
                if (BuscaLookup(cod, nome, p.tabela, p.colCod, p.colNome, p.titulo, p.caption))
                    if (QWidget* alvo = ProximoCampo(nome)) alvo->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    };
    InstalaNavegacao(this, nav);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    for (const QString& m : {m_c.MargIni, m_c.MargFin})
        if (QLineEdit* e = Campo(m)) {
            TrocaPontoPorVirgula(e);
            connect(e, &QLineEdit::editingFinished, e, [e] {
                // An empty margin is left empty rather than turned into zero; a typed "7,5"
                // becomes "7,50".
                if (!e->text().trimmed().isEmpty()) NormalizaValor(e, false);
            });
        }
    if (auto* g = findChild<QTableWidget*>("stgApelidos")) {
        g->setColumnWidth(0, 10);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // A read-only list: the arrows move in it, Tab moves on to the buttons instead of being trapped.
        g->setTabKeyNavigation(false);
    }
    dblLista = new TDBZList(this);
    dblLista->setObjectName(QStringLiteral("dblLista"));
    dblLista->SQL = {c.SelectLista};
    dblLista->setCaption(c.TituloLista);
    dblLista->DisplayLabels = c.ColunasLista;
    dblLista->PrintHeader = c.CabecalhoLista;
    dblLista->WindowMaximized = true;
    dblLista->ShowToolBar = true;
    dblLista->GridOptions = TDBZList::sgoTitles | TDBZList::sgoColLines | TDBZList::sgoRowSelect;
    // The chosen row's code goes to the code field; Enter there loads it.
    dblLista->OnSelect = [this](TDBZList* l) {
        if (l->Dados() && l->LinhaAtual() >= 0) m_codigo->setText(l->Dados()->Valor(l->LinhaAtual(), 0).toString().trimmed());
    };
    // With no mode chosen, Confirmar does nothing. The snapshot is taken last, after clearing, so
    // a freshly opened form has no pending changes.
    Modo.clear();
    Limpa();
    Habilita(false);
    MarcaInicio();
}

// Joins the field texts and combo positions into one string for comparison. The code is left out,
// since typing one to look a record up is not an edit, and the separator keeps "AB" and "" apart
// from "A" and "B". Texts are trimmed, so outer spaces do not count as a change.
QString TfrmCadastroCatalogo::Instantaneo() const {
    QStringList t;
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        if (e != m_codigo) t << e->text().trimmed();
    for (const QComboBox* c : findChildren<QComboBox*>()) t << QString::number(c->currentIndex());
    return t.join(QChar(0x1f));
}

void TfrmCadastroCatalogo::MarcaInicio() { m_inicio = Instantaneo(); }

// Search and deletion never have pending changes, whatever is typed in their fields.
bool TfrmCadastroCatalogo::TemAlteracoesPendentes() const {
    // In Alteração only a loaded record can have changes; a code typed and not loaded is not one.
    const bool modo = Modo == QLatin1String("I") || (Modo == QLatin1String("A") && m_carregado);
    auto* confirmar = findChild<QAbstractButton*>(QStringLiteral("btnConfirmar"));
    return modo && confirmar && confirmar->isEnabled() && Instantaneo() != m_inicio;
}

void TfrmCadastroCatalogo::SalvaAlteracoes() { btnConfirmarClick(); }

// Clearing also takes a new snapshot, so nothing is pending afterwards.
void TfrmCadastroCatalogo::DescartaAlteracoes() { btnLimparClick(); }

void TfrmCadastroCatalogo::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; the rights are read only when the program shows the window.
    if (e->spontaneous()) return;
    const QList<QPair<QString, QString>> ops = {{"Incluir", "INCLUSAO"}, {"Alterar", "ALTERACAO"}, {"Excluir", "EXCLUSAO"},
                                                {"Pesquisar", "PESQUISA"}, {"Listar", "LISTAGEM"}};
    for (const auto& [op, col] : ops) {
        // An unset Direito counts as no right. The menu action and its button get the same state,
        // so neither is a way round the other.
        const bool pode = Direito && Direito(m_c.Modulo, col);
        if (auto* b = findChild<QAbstractButton*>("btn" + op)) b->setEnabled(pode);
        if (auto* a = findChild<QAction*>("men" + op)) a->setEnabled(pode);
    }
    if (auto* l = findChild<QLabel*>("lblStatus")) l->clear();
}

void TfrmCadastroCatalogo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Also forgets which record was loaded. m_lido keeps its old values, which does no harm because
// Grava uses it only while m_carregado is true.
void TfrmCadastroCatalogo::Limpa() {
    m_carregado = false;
    m_chave.clear();
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    // A register without this combo box searches for "-" because a null name would make findChild
    // return whichever combo box comes first.
    if (auto* c = findChild<QComboBox*>(m_c.Aplicacao.isEmpty() ? QStringLiteral("-") : m_c.Aplicacao)) c->setCurrentIndex(-1);
    if (auto* g = findChild<QTableWidget*>("stgApelidos")) PreencheGrade(g, {});
}

void TfrmCadastroCatalogo::Habilita(bool sim) {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setEnabled(sim);
    for (QComboBox* c : findChildren<QComboBox*>()) c->setEnabled(sim);
    for (const char* n : {"btnIncluirApelidos", "btnExcluirApelidos", "btnConfirmar", "btnLimpar"})
        if (auto* b = findChild<QAbstractButton*>(n)) b->setEnabled(sim);
}

// Switches the form to an operation and drops what was on screen. Modo can change later, while
// ModoEscolhido remembers the button the user pressed.
void TfrmCadastroCatalogo::Operacao(const QString& status, const QString& modo) {
    Limpa();
    Habilita(false);
    if (auto* l = findChild<QLabel*>("lblStatus")) l->setText(status);
    Modo = modo;
    ModoEscolhido = modo;
    auto* limpar = findChild<QAbstractButton*>("btnLimpar");
    auto* confirmar = findChild<QAbstractButton*>("btnConfirmar");
    const bool pesquisa = modo == QLatin1String("P");
    limpar->setEnabled(!(pesquisa && m_c.Cadastro == TCadastro::Unidades));
    confirmar->setEnabled(!pesquisa);
    const bool inclusao = modo == QLatin1String("I");
    // This opens every field and button, including the two set above, so their states have to be
    // applied again and the exceptions for each mode must follow it.
    Habilita(true);
    limpar->setEnabled(!(pesquisa && m_c.Cadastro == TCadastro::Unidades));
    confirmar->setEnabled(!pesquisa);
    // Where the code is not typed, the field stays closed and shows the code only after Grava
    // writes it back from the saved record.
    if (inclusao && !CodigoDigitado(m_c.Cadastro)) m_codigo->setEnabled(false);
    if (modo == QLatin1String("E")) {
        // For deletion only the code and the name remain open: they are needed to find the record,
        // and the other fields just display it.
        for (QLineEdit* e : findChildren<QLineEdit*>())
            if (e != m_codigo && e != m_nome) e->setEnabled(false);
        for (QComboBox* c : findChildren<QComboBox*>()) c->setEnabled(false);
        for (const char* n : {"btnIncluirApelidos", "btnExcluirApelidos"})
            if (auto* b = findChild<QAbstractButton*>(n)) b->setEnabled(false);
    }
    // For this register the margins can be edited only when adding or changing.
    if (m_c.Cadastro == TCadastro::Fabricantes && !(inclusao || modo == QLatin1String("A")))
        for (const QString& m : {m_c.MargIni, m_c.MargFin}) Campo(m)->setEnabled(false);
    if (inclusao) {
        if (auto* c = findChild<QComboBox*>(m_c.Aplicacao.isEmpty() ? QStringLiteral("-") : m_c.Aplicacao)) c->setCurrentIndex(0);
        // Adding starts at the first field the user has to fill: the code where it is typed,
        // otherwise the alias if there is one, otherwise the name. Other operations start at the
        // code, to find a record.
        QLineEdit* foco = CodigoDigitado(m_c.Cadastro) ? m_codigo : (m_c.Apelido.isEmpty() ? m_nome : Campo(m_c.Apelido));
        foco->setFocus();
    } else {
        m_codigo->setFocus();
    }
    MarcaInicio();
}

void TfrmCadastroCatalogo::btnIncluirClick() { Operacao(QStringLiteral("Inclusão"), QStringLiteral("I")); }
void TfrmCadastroCatalogo::btnAlterarClick() { Operacao(QStringLiteral("Alteração"), QStringLiteral("A")); }
void TfrmCadastroCatalogo::btnExcluirClick() { Operacao(QStringLiteral("Exclusão"), QStringLiteral("E")); }
void TfrmCadastroCatalogo::btnPesquisarClick() { Operacao(QStringLiteral("Pesquisa"), QStringLiteral("P")); }

void TfrmCadastroCatalogo::btnLimparClick() {
    // Including aliases turns an inclusion into a change of the record just saved. Clearing goes
    // back to the operation the user picked, so the next entry is again a new record.
    if (!ModoEscolhido.isEmpty() && Modo != ModoEscolhido) Modo = ModoEscolhido;
    Limpa();
    const bool digitado = CodigoDigitado(m_c.Cadastro);
    if (m_c.Cadastro == TCadastro::Fabricantes && Modo != QLatin1String("I")) m_codigo->setEnabled(true);
    if (Modo == QLatin1String("I") && !digitado) {
        if (auto* c = findChild<QComboBox*>(m_c.Aplicacao.isEmpty() ? QStringLiteral("-") : m_c.Aplicacao)) c->setCurrentIndex(0);
        (m_c.Apelido.isEmpty() ? m_nome : Campo(m_c.Apelido))->setFocus();
    } else {
        m_codigo->setFocus();
    }
    // Taken after the combo box has received its default, so that the default does not look like
    // an edit.
    MarcaInicio();
}

// Fields that the register lacks keep the defaults of TRegistroCadastro. The values go out as
// typed, with only the code trimmed.
TRegistroCadastro TfrmCadastroCatalogo::Registro() const {
    TRegistroCadastro r;
    r.Codigo = m_codigo->text().trimmed();
    r.Nome = m_nome->text();
    if (QLineEdit* e = Campo(m_c.Apelido)) r.Apelido = e->text();
    if (QLineEdit* e = Campo(m_c.CodMon)) r.CodMon = e->text();
    if (QLineEdit* e = Campo(m_c.CodGru)) r.CodGru = e->text();
    if (QLineEdit* e = Campo(m_c.CodSubGru)) r.CodSubGru = e->text();
    if (QLineEdit* e = Campo(m_c.MargIni)) r.MargLucIni = e->text();
    if (QLineEdit* e = Campo(m_c.MargFin)) r.MargLucFin = e->text();
    if (auto* c = findChild<QComboBox*>(m_c.Aplicacao.isEmpty() ? QStringLiteral("-") : m_c.Aplicacao))
        r.Aplicacao = qMax(0, c->currentIndex());
    return r;
}

// Translates the field name reported by ValidaCadastro into the widget to focus. A name not listed
// here falls back to the code, while a field the register does not have gives nullptr.
QWidget* TfrmCadastroCatalogo::CampoFalha(const QString& campo) const {
    if (campo == QLatin1String("Codigo")) return m_codigo;
    if (campo == QLatin1String("Nome")) return m_nome;
    if (campo == QLatin1String("Apelido")) return Campo(m_c.Apelido);
    if (campo == QLatin1String("CodMon")) return Campo(m_c.CodMon);
    if (campo == QLatin1String("CodGru")) return Campo(m_c.CodGru);
    if (campo == QLatin1String("CodSubGru")) return Campo(m_c.CodSubGru);
    if (campo == QLatin1String("MargLucIni")) return Campo(m_c.MargIni);
    if (campo == QLatin1String("MargLucFin")) return Campo(m_c.MargFin);
    return m_codigo;
}

bool TfrmCadastroCatalogo::Valida() {
    // Without a chosen operation the record is checked as in a search, 'P'.
    const auto f = ValidaCadastro(m_c.Cadastro, Modo.isEmpty() ? QChar('P') : Modo[0], Registro());
    if (!f) return true;
    Dialogos().Mensagem(f->Mensagem, f->Tipo);
    if (QWidget* w = CampoFalha(f->Campo)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w); e && f->Seleciona) e->selectAll();
    }
    return false;
}

// The result tells the caller whether it may go on and clear the form, not whether something was
// written. In deletion it is true after a refusal or a reported error as well; in the other modes
// an error gives false and keeps the typed data.
bool TfrmCadastroCatalogo::Grava() {
    TRegistroCadastro r = Registro();
    try {
        if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
            try {
                ExcluiCadastro(m_c.Cadastro, r.Codigo);
            } catch (const EOrvalis& e) {
                MostraErro(e.Mensagem());
            }
            return true;
        }
        // A loaded record is written over what was read: another workstation's change in the
        // meantime is not set back, and a record deleted there is not "saved".
        const bool sobreLido = Modo == QLatin1String("A") && m_carregado;
        GravaCadastro(m_c.Cadastro, Modo[0], r, zcnOrvalis(), sobreLido ? &m_lido : nullptr);
        // GravaCadastro works on r, so the field is refreshed with the code r holds after saving;
        // btnIncluirApelidosClick depends on it.
        m_codigo->setText(r.Codigo);
    } catch (const EOrvalis& e) {
        // A duplicate key of two stations numbering at once, or a code that is not a number:
        // the fields stay as typed and nothing was written.
        MostraErro(e.Mensagem());
        return false;
    }
    return true;
}

void TfrmCadastroCatalogo::btnConfirmarClick() {
    if (Modo.isEmpty() || Modo == QLatin1String("P")) return;
    // The fields on screen are the loaded record's: under another code they would overwrite or
    // delete a record the user never saw.
    if (Modo != QLatin1String("I") && m_carregado && m_codigo->text().trimmed() != m_chave) {
        MostraAviso(kMsgCodigoTrocado);
        return;
    }
    // Either failure leaves the form as it is, with the mode and the typed values intact for
    // correction.
    if (!Valida()) return;
    if (!Grava()) return;
    // The modes differ only after aliases were included during an inclusion, so the form returns
    // to adding.
    if (!ModoEscolhido.isEmpty() && Modo != ModoEscolhido) Modo = QStringLiteral("I");
    btnLimparClick();
}

// Shared by Enter in the code field and by the name searches. A code that is not found returns
// false before touching the screen or the state, and the caller decides what to tell the user.
bool TfrmCadastroCatalogo::CarregaPorCodigo() {
    const auto r = CarregaCadastro(m_c.Cadastro, m_codigo->text());
    if (!r) return false;
    m_codigo->setText(r->Codigo);
    m_nome->setText(r->Nome);
    if (QLineEdit* e = Campo(m_c.Apelido)) e->setText(r->Apelido);
    if (QLineEdit* e = Campo(m_c.CodMon)) {
        // Zero stands for no value here and is shown as an empty field, which in turn leaves the
        // name beside it empty.
        e->setText(r->CodMon == QLatin1String("0") ? QString() : r->CodMon);
        BuscaNomePorCodigo(e, Campo(m_c.DesMon), "Montadoras", "CodMon", "DesMon");
    }
    // A register that configures CodGru must also have the subgroup code field, because it is
    // filled without a check.
    if (QLineEdit* e = Campo(m_c.CodGru)) {
        e->setText(r->CodGru);
        BuscaNomePorCodigo(e, Campo(m_c.DesGru), "GrupoProd", "CodGru", "DescGru");
        Campo(m_c.CodSubGru)->setText(r->CodSubGru);
        BuscaNomePorCodigo(Campo(m_c.CodSubGru), Campo(m_c.DesSubGru), "GrupoProd", "CodGru", "DescGru");
        if (auto* c = findChild<QComboBox*>(m_c.Aplicacao)) c->setCurrentIndex(r->Aplicacao);
        CarregaApelidos();
    }
    if (QLineEdit* e = Campo(m_c.MargIni)) e->setText(r->MargLucIni);
    if (QLineEdit* e = Campo(m_c.MargFin)) e->setText(r->MargLucFin);
    // Set only after the fields are filled: m_chave is read back from the code field in the form
    // btnConfirmarClick compares, and the snapshot must contain the loaded values or they would
    // count as changes.
    m_carregado = true;
    m_lido = *r;
    m_chave = m_codigo->text().trimmed();
    MarcaInicio();
    return true;
}

// The name field is overwritten in every case: text that is not an integer, or a code without a
// record, empties it. Found is judged by a null string, so a record whose name is empty still
// counts as found.
bool TfrmCadastroCatalogo::BuscaNomePorCodigo(QLineEdit* codigo, QLineEdit* nome, const QString& tabela,
                                              const QString& colCodigo, const QString& colNome) {
    if (!codigo || !nome) return false;
    bool ok = false;
    const int c = codigo->text().trimmed().toInt(&ok);
    const QString achado = ok ? NomePorCodigo(tabela, colCodigo, colNome, c) : QString();
    nome->setText(achado);
    return !achado.isNull();
}

// Searches by the start of the name and fills both fields from the chosen row. On false the two
// fields keep what they had.
bool TfrmCadastroCatalogo::BuscaLookup(QLineEdit* codigo, QLineEdit* nome, const QString& tabela, const QString& colCodigo,
                                       const QString& colNome, const QString& titulo, const QString& caption) {
    // Table and column names come from the code above, never from what is typed.
    QVariantList valores;
    // CondicaoComeco returns the condition and puts the values to bind in valores, so the typed
    // text is bound and not joined into the statement.
    const QString sql = QStringLiteral("Select ") + colCodigo + QStringLiteral(", ") + colNome + QStringLiteral(" From ") + tabela +
                        QStringLiteral(" Where ") + CondicaoComeco(colNome, nome->text().trimmed().toUpper(), valores) +
                        QStringLiteral(" Order by ") + colNome;
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(caption, {QStringLiteral("Código"), titulo}, sql, valores, &nenhuma);
    if (!esc) {
        // Only an empty result deserves the message; a cancelled list ends silently.
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return false;
    }
    codigo->setText((*esc)[0].toString());
    nome->setText((*esc)[1].toString());
    return true;
}

void TfrmCadastroCatalogo::BuscaPorNome(QLineEdit* campo, const QString& coluna) {
    const QString tabela = TabelaCadastro(m_c.Cadastro);
    const QString colNome = coluna.isEmpty() ? m_c.Nome.mid(4) : coluna;  // "dbleDesMon" -> "DesMon"
    QVariantList valores;
    // Column names are cut out of widget names: three leading characters are dropped from the code
    // field's name and four from the name field's. Renaming a widget in the form therefore changes
    // the statement.
    QString sql = QStringLiteral("Select ") + m_c.Codigo.mid(3) + QStringLiteral(", ") + colNome + QStringLiteral(" From ") +
                  tabela + QStringLiteral(" Where ") + CondicaoComeco(colNome, campo->text().trimmed().toUpper(), valores);
    if (m_c.Cadastro == TCadastro::DescProd) sql += QStringLiteral(" and Aplicacao in (0, 1, 2)");
    sql += QStringLiteral(" Order by ") + colNome;
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(m_c.TituloBusca, {"Código", "Descrição"}, sql, valores, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    // Only the code is taken from the list; the record is then read as if the code had been typed,
    // so both ways of finding it set the same state.
    m_codigo->setText((*esc)[0].toString());
    CarregaPorCodigo();
}

void TfrmCadastroCatalogo::btnListarClick() {
    const bool escolheu = dblLista->ExecutaLista() == QDialog::Accepted;
    // Back from the list, the user presses Enter in the code field to load what was chosen.
    activateWindow();
    // The code field is disabled when no operation has been chosen or when the code is not typed
    // on adding; the focus is then left alone.
    if (escolheu && m_codigo->isEnabled()) m_codigo->setFocus(Qt::OtherFocusReason);
}

// ---- Aliases of a description ----------------------------------------------------------------------

void TfrmCadastroCatalogo::CarregaApelidos() {
    auto* g = findChild<QTableWidget*>("stgApelidos");
    if (!g) return;
    QList<QStringList> l;
    bool ok = false;
    const int cod = m_codigo->text().trimmed().toInt(&ok);
    if (ok)
        for (const TApelido& a : ListaApelidos(cod)) l << QStringList{QString::number(a.NumApelido), a.DesApelido};
    PreencheGrade(g, l);
}

// An alias belongs to a saved description. During an inclusion the record is therefore validated
// and saved first, and a failure in either step keeps the alias window from opening.
void TfrmCadastroCatalogo::btnIncluirApelidosClick() {
    if (Modo == QLatin1String("I")) {
        if (!Valida() || !Grava()) return;
        // From here the form edits the record just created: a later Confirmar updates it instead
        // of inserting a second one. ModoEscolhido stays at I, which takes the form back to adding
        // after that.
        Modo = QStringLiteral("A");
        m_carregado = true;
        m_chave = m_codigo->text().trimmed();
        // The row is read back so that the next save compares against what the database holds and
        // not against what was typed.
        if (const auto gravado = CarregaCadastro(m_c.Cadastro, m_chave)) m_lido = *gravado;
        MarcaInicio();
    }
    if (m_codigo->text().trimmed().isEmpty()) return;
    TfrmEditaApelidosPro d(this);
    d.CodDescPro = m_codigo->text().trimmed();
    // The alias window gets a way to refresh the grid here. The captured this stays valid because
    // exec() returns before the form can be left.
    d.Recarrega = [this] { CarregaApelidos(); };
    d.exec();
}

void TfrmCadastroCatalogo::btnExcluirApelidosClick() {
    auto* g = findChild<QTableWidget*>("stgApelidos");
    // Column 1 holds the alias number. With no row selected, or on the blank row shown for an
    // empty list, the text is empty and nothing is deleted.
    const QString num = TextoCelula(g, g->currentRow(), 1);
    if (num.isEmpty()) {
        MostraInformacao(QStringLiteral("Nenhum apelido selecionado!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir o apelido corrente?"))) return;
    ExcluiApelido(m_codigo->text().toInt(), num.toInt());
    CarregaApelidos();
}
