/*
 * Drives the on-screen work of the two registers: a list window that filters, shows and deletes
 * entries, and a modal editor that adds or changes one. Widgets are found by object name in the
 * form, and the partner controls, whose names differ between the registers, are passed to
 * Inicializa. ValidaCampos turns the typed filter into m_filtro, and CarregaLancamentos reads the
 * grid and the total from that stored filter. The editor validates into m_validado, writes it,
 * then asks the list to reload, so the grid follows each write. Database errors arrive as EOrvalis
 * and are shown as messages in the handlers that write.
 */
#include "reports/sales/windows/JanelaRelacao.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace orv::relatorios::relacao {

namespace {

const char* const kDatasLista[] = {"mseDataLancIni", "mseDataLancFin", "mseDataVencIni", "mseDataVencFin", "mseDataPagtoIni", "mseDataPagtoFin"};
const char* const kClassificacoes[] = {"mseClassificacao1", "mseClassificacao2", "mseClassificacao3", "mseClassificacao4"};

// The list window passes plana as false, so the refusal's own Aviso picks warning or error; the
// editor passes true and gets a warning every time. Focus moves after the message closes, and a
// text edit is selected whole so that typing replaces the refused value.
void Recusa(QWidget* janela, const TRecusa& r, bool plana) {
    if (plana || r.Aviso) MostraAviso(r.Mensagem);
    else MostraErro(r.Mensagem);
    if (auto* w = janela->findChild<QWidget*>(r.Controle)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
}

// textEdited fires for the user's typing and not for setText, so the setText below does not call
// this handler again, and text loaded by code keeps its stored case. setText sends the cursor to
// the end, hence the position saved and put back for corrections in the middle of a word.
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u == t) return;
        const int p = e->cursorPosition();
        e->setText(u);
        e->setCursorPosition(p);
    });
}

}  // namespace

// Shared by the list window and the editor, so the partner is searched the same way in both. The
// handler outlives this call, which is why it captures the vendas flag by value.
void ConfiguraLookupParceiro(TRelacao r, TDBZLookUpEdit* l, const QString& editCodigo) {
    const bool vendas = r == TRelacao::Vendas;
    l->setTableName(vendas ? QStringLiteral("CLIENTES") : QStringLiteral("FORNECEDORES"));
    l->setLookUpField(vendas ? QStringLiteral("NOMECLI") : QStringLiteral("NOMEFOR"));
    l->setListFields(vendas ? QStringList{QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")}
                            : QStringList{QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR")});
    l->setReturnField(vendas ? QStringLiteral("CODCLI") : QStringLiteral("CODFOR"));
    l->setSortField(l->LookUpField());
    l->setEditName(editCodigo);
    l->setLookUpWindowCaption(vendas ? QStringLiteral("Clientes") : QStringLiteral("Fornecedores"));
    l->setLookUpWindowWidth(700);
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    l->setFilterOption(vendas ? TDBZLookUpEdit::foBetween : TDBZLookUpEdit::foBeginWith);
    l->OnSendQuery = [vendas](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        linhas.clear();
        linhas << (vendas ? QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes")
                          : QStringLiteral("Select CodFor, NomeFor, NomeFantFor From Fornecedores"));
        // A search by code must match exactly; any other search tries the name and the trade name
        // with "like". Both texts use the one parameter name :StrParam, so it has to stay the same
        // in each branch.
        if (metodo == QLatin1String("SearchByReturnField")) {
            linhas << (vendas ? QStringLiteral(" Where CodCli = :StrParam") : QStringLiteral(" Where CodFor = :StrParam"));
        } else {
            linhas << (vendas ? QStringLiteral(" Where NomeCli like :StrParam or NomeFantCli like :StrParam Order By NomeCli")
                              : QStringLiteral(" Where NomeFor like :StrParam or NomeFantFor like :StrParam Order By NomeFor"));
        }
    };
}

// ---- List window -----------------------------------------------------------------------------------

TJanelaRelacao::TJanelaRelacao(TRelacao r, QWidget* parent) : TfrmRelatorio(parent), m_relacao(r) {}

// Gives null when the form has no such edit. Callers use the result unchecked, so every name
// passed here must exist in the form.
QLineEdit* TJanelaRelacao::Edit(const char* nome) const { return findChild<QLineEdit*>(QString::fromLatin1(nome)); }

// Needs the form's widgets already created, and must run before the first show, which clears the
// controls and the model set up here.
void TJanelaRelacao::Inicializa(const QString& codigo, const QString& lookup, const QString& grade) {
    m_codigo = findChild<QLineEdit*>(codigo);
    m_lookup = findChild<TDBZLookUpEdit*>(lookup);
    m_grade = findChild<QTableView*>(grade);
    m_total = findChild<QLabel*>(QStringLiteral("lblTotal"));
    for (const char* d : kDatasLista) DataEdit(Edit(d));
    SoDigitos(m_codigo);
    ConfiguraLookupParceiro(m_relacao, m_lookup, codigo);
    PareiaCodigo(m_codigo, m_lookup, findChild<QWidget*>(QStringLiteral("mseDataLancIni")));
    Maiusculas(Edit("mseNumDoc"));
    for (const char* c : kClassificacoes) {
        QLineEdit* e = Edit(c);
        Maiusculas(e);
        e->installEventFilter(this);
    }
    // The position of each item is what FiltroDigitado stores in Ordem, so the sequence must stay
    // equal to the one described in TFiltroRelacao. Only the caption of the fifth item depends on
    // the register.
    auto* ordem = findChild<QComboBox*>(QStringLiteral("cbbOrdem"));
    ordem->addItems({QStringLiteral("Cod. Lancamento"), QStringLiteral("Data Lancamento"), QStringLiteral("N° Documento"),
                     QStringLiteral("Data Vencimento"),
                     m_relacao == TRelacao::Vendas ? QStringLiteral("Nome Cliente") : QStringLiteral("Nome Fornecedor"), QStringLiteral("Valor")});
    ordem->setCurrentIndex(0);
    m_modelo = new TModeloLancamentos(m_relacao, this);
    m_grade->setModel(m_modelo);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // One width for each of the model's nine columns, starting with the narrow empty one; the last
    // column also stretches to fill the grid.
    const int larguras[] = {10, 90, 116, 82, 96, 82, 218, 100, 100};
    for (int i = 0; i < 9; ++i) m_grade->setColumnWidth(i, larguras[i]);
    m_grade->installEventFilter(this);
    connect(m_grade, &QTableView::doubleClicked, this, [this] {
        // Only a user who may alter opens the editor this way.
        auto* b = findChild<QPushButton*>(QStringLiteral("btnAlterar"));
        if (b && Tag(b) != kTagNegado) btnAlterarClick();
    });
    connect(findChild<QPushButton*>(QStringLiteral("btnLimpar")), &QPushButton::clicked, this, &TJanelaRelacao::btnLimparClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnIncluir")), &QPushButton::clicked, this, &TJanelaRelacao::btnIncluirClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnAlterar")), &QPushButton::clicked, this, &TJanelaRelacao::btnAlterarClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnExcluir")), &QPushButton::clicked, this, &TJanelaRelacao::btnExcluirClick);
    TfrmRelatorio::Inicializa(findChild<QPushButton*>(QStringLiteral("btnFiltro")), findChild<QPushButton*>(QStringLiteral("btnSair")));
}

// The setup runs on the first show only, so hiding and showing the window again keeps the filter
// and the rows. A failure while applying permissions is reported and the window still opens,
// cleared and with its action buttons disabled.
void TJanelaRelacao::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    if (m_iniciado) return;
    m_iniciado = true;
    try {
        AplicaPermissoes(m_relacao == TRelacao::Vendas ? kModuloRelacaoVendas : kModuloRelacaoEntradas, this);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    btnLimparClick();
}

// Handles Esc on the grid and the loss of focus of the classification edits. Returning false lets
// the widget process the event as usual, without passing it to the base window's filter.
bool TJanelaRelacao::eventFilter(QObject* o, QEvent* e) {
    if (o == m_grade && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // A classification typed in a later edit while the first is empty moves into the first.
        QLineEdit* primeira = Edit("mseClassificacao1");
        auto* deixada = qobject_cast<QLineEdit*>(o);
        // With the first edit blank, "FRETE" typed in the third is moved to the first and the
        // third is emptied. Nothing moves when the first already has text or the edit being left
        // is blank.
        if (deixada && deixada != primeira && deixada->objectName().startsWith(QLatin1String("mseClassificacao")) &&
            primeira->text().trimmed().isEmpty() && !deixada->text().trimmed().isEmpty()) {
            primeira->setText(deixada->text());
            deixada->clear();
            // Queued because the focus change that raised this event is still under way; it runs
            // after that change ends, so the focus stays on the first edit.
            QMetaObject::invokeMethod(primeira, [primeira] { primeira->setFocus(); }, Qt::QueuedConnection);
        }
        return false;
    }
    return TfrmRelatorio::eventFilter(o, e);
}

// Collects the text as typed, without judging it; ValidaFiltro does that. All four classifications
// are added, blank ones included.
TFiltroRelacao TJanelaRelacao::FiltroDigitado() const {
    TFiltroRelacao f;
    f.NumDoc = Edit("mseNumDoc")->text();
    f.DataLancIni = TextoDataEdit(Edit("mseDataLancIni"));
    f.DataLancFin = TextoDataEdit(Edit("mseDataLancFin"));
    f.DataVencIni = TextoDataEdit(Edit("mseDataVencIni"));
    f.DataVencFin = TextoDataEdit(Edit("mseDataVencFin"));
    f.DataPagtoIni = TextoDataEdit(Edit("mseDataPagtoIni"));
    f.DataPagtoFin = TextoDataEdit(Edit("mseDataPagtoFin"));
    f.CodParceiro = m_codigo->text();
    for (const char* c : kClassificacoes) f.Classificacoes << Edit(c)->text();
    f.Ordem = findChild<QComboBox*>(QStringLiteral("cbbOrdem"))->currentIndex();
    return f;
}

// m_filtro is replaced only when the new filter passes. After a refusal the last accepted filter
// remains, and reloads following an edit or a delete use it rather than whatever is in the
// controls.
bool TJanelaRelacao::ValidaCampos() {
    const TFiltroRelacao f = FiltroDigitado();
    if (const auto r = ValidaFiltro(m_relacao, f)) {
        Recusa(this, *r, false);
        return false;
    }
    m_filtro = f;
    return true;
}

// Reloads with m_filtro, so a filter must have been accepted before. The total comes from the
// database because the model may hold only the first rows at this point.
void TJanelaRelacao::CarregaLancamentos() {
    const int antes = m_grade->currentIndex().row();
    m_modelo->Abre(m_filtro);
    m_total->setText(TextoTotal(TotalRelacao(m_relacao, m_filtro)));
    // Enabled even for an empty list, so that a first entry can be added; change and delete then
    // answer that no item is selected.
    Habilita(true);
    if (!m_modelo->Linhas().isEmpty()) {
        m_grade->setFocus();
        // Keeps the former row within the rows read so far: row 7 with five rows becomes row 4,
        // and -1 (no current row) becomes 0. Column 1 is used because column 0 is the empty one.
        m_grade->setCurrentIndex(m_modelo->index(qBound(0, antes, int(m_modelo->Linhas().size()) - 1), 1));
    }
}

// A button tagged kTagNegado stays disabled even when sim is true, so reloading the list cannot
// bring back an action denied to the user.
void TJanelaRelacao::Habilita(bool sim) {
    for (const char* n : {"btnIncluir", "btnAlterar", "btnExcluir"}) {
        auto* b = findChild<QPushButton*>(QString::fromLatin1(n));
        b->setEnabled(sim && Tag(b) != kTagNegado);
    }
}

void TJanelaRelacao::btnLimparClick() {
    Habilita(false);
    for (const char* d : kDatasLista) Edit(d)->clear();
    for (const char* c : kClassificacoes) Edit(c)->clear();
    Edit("mseNumDoc")->clear();
    m_codigo->clear();
    m_lookup->clear();
    m_modelo->Define({});
    m_total->setText(TextoTotal(0));
    // Only the purchase list goes back to the first order; the sales list keeps the order the user
    // chose.
    if (m_relacao == TRelacao::Entradas) findChild<QComboBox*>(QStringLiteral("cbbOrdem"))->setCurrentIndex(0);
    Edit("mseNumDoc")->setFocus();
}

// codLanc is taken by value because confirming in the editor reloads the list and replaces the
// rows it came from. CodLanc and Modo must be set before exec, since the editor reads them when
// first shown. "I" adds and "A" alters.
void TJanelaRelacao::EditaLancamento(int codLanc, const QString& modo) {
    const int linha = m_grade->currentIndex().row();
    std::unique_ptr<TEditorRelacao> editor(CriaEditor());
    editor->CodLanc = codLanc;
    editor->Modo = modo;
    editor->exec();
    editor.reset();
    activateWindow();
    // Back on the former row, or the last one when the list became shorter.
    const int n = int(m_modelo->Linhas().size());
    if (n > 0) m_grade->setCurrentIndex(m_modelo->index(qBound(0, linha, n - 1), 1));
    m_grade->setFocus();
}

void TJanelaRelacao::btnIncluirClick() { EditaLancamento(0, QStringLiteral("I")); }

void TJanelaRelacao::btnAlterarClick() {
    const TLancamento* l = m_modelo->Linha(m_grade->currentIndex().row());
    // Null when there is no current row, or when it is the blank row at the end of the grid.
    if (!l) {
        MostraInformacao(kMsgNenhumItem);
        return;
    }
    EditaLancamento(l->CodLanc, QStringLiteral("A"));
}

void TJanelaRelacao::btnExcluirClick() {
    const TLancamento* l = m_modelo->Linha(m_grade->currentIndex().row());
    if (!l) {
        MostraInformacao(kMsgNenhumItem);
        return;
    }
    // Copied because the pointer aims into the model's rows, which may move as more are read. The
    // delete needs the whole row as loaded, not just its key, to detect a change made elsewhere.
    const TLancamento carregado = *l;
    if (!Confirma(kMsgConfirmaExclusao)) return;
    try {
        ExcluiLancamento(m_relacao, carregado);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // Runs after a failed delete too, so a row changed or removed by another workstation is
    // replaced by what is stored now.
    CarregaLancamentos();
}

// ---- Editor ------------------------------------------------------------------------------------------

TEditorRelacao::TEditorRelacao(TRelacao r, TJanelaRelacao* lista, QWidget* parent)
    : QDialog(parent ? parent : lista), m_relacao(r), m_lista(lista) {}

QLineEdit* TEditorRelacao::Edit(const char* nome) const { return findChild<QLineEdit*>(QString::fromLatin1(nome)); }

void TEditorRelacao::Inicializa(const QString& codigo, const QString& lookup) {
    setModal(true);
    m_codigo = findChild<QLineEdit*>(codigo);
    m_lookup = findChild<TDBZLookUpEdit*>(lookup);
    m_obs = findChild<QPlainTextEdit*>(QStringLiteral("memObservacao"));
    for (const char* d : {"mseDataLanc", "mseDataVenc", "mseDtPagto"}) ConfiguraEditData(Edit(d));
    ConfiguraEditValor(Edit("mseValor"));
    // At most nine digits, so the largest code, 999999999, still fits in an int.
    m_codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_codigo));
    ConfiguraLookupParceiro(m_relacao, m_lookup, codigo);
    Maiusculas(Edit("mseNumDoc"));
    Maiusculas(Edit("mseClassificacao"));
    // Line edits and buttons send their keys through eventFilter. The notes are left out so that
    // Enter there starts a new line.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != m_obs && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))) w->installEventFilter(this);
    connect(findChild<QPushButton*>(QStringLiteral("bitConfirmar")), &QPushButton::clicked, this, &TEditorRelacao::bitConfirmarClick);
    connect(findChild<QPushButton*>(QStringLiteral("bitLimpar")), &QPushButton::clicked, this, &TEditorRelacao::bitLimparClick);
    connect(findChild<QPushButton*>(QStringLiteral("bitCancela")), &QPushButton::clicked, this, &QDialog::reject);
}

// Fields are cleared and, for a change, the entry is read again by its key instead of being taken
// from the grid, so the editor starts from the current row.
void TEditorRelacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    bitLimparClick();
    if (Modo == QLatin1String("A") && !CarregaLancamento()) {
        MostraErro(kMsgAlteradoOutraEstacao);
        // Queued so that the dialog closes from within exec's event loop and not while it is still
        // being shown.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

// Enter acts according to the control, while other keys go to NavegaTeclas and, if not used there,
// to the dialog.
bool TEditorRelacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (!TeclaEnter(k)) return NavegaTeclas(this, k) || QDialog::eventFilter(o, e);
    if (o == m_codigo) {
        // A code that is found skips the name search and goes on to the document; a blank or
        // unknown one leads to the search by name.
        if (!m_codigo->text().trimmed().isEmpty() && m_lookup->SearchByReturnField()) Edit("mseNumDoc")->setFocus();
        else m_lookup->setFocus();
        return true;
    }
    if (o == m_lookup) return QDialog::eventFilter(o, e);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        // The key is consumed after the click, so the dialog does not also act on Enter with its
        // default button.
        b->click();
        return true;
    }
    return NavegaTeclas(this, k) || QDialog::eventFilter(o, e);
}

bool TEditorRelacao::CarregaLancamento() {
    // The full qualification is needed: the plain name would find this method instead of the
    // routine that reads the database.
    const auto l = orv::relatorios::relacao::CarregaLancamento(m_relacao, CodLanc);
    if (!l) return false;
    // Kept untouched while the user types: AlteraLancamento compares the stored row with this copy
    // before writing.
    m_carregado = l;
    Edit("mseNumLanc")->setText(QString::number(l->CodLanc));
    Edit("mseDataLanc")->setText(l->DataLanc.toString(kFormatoData));
    Edit("mseDataVenc")->setText(l->DataVenc.toString(kFormatoData));
    if (!l->DataPagto.isNull()) Edit("mseDtPagto")->setText(l->DataPagto.toString(kFormatoData));
    m_codigo->setText(QString::number(l->CodParceiro));
    m_lookup->setText(l->NomeParceiro);
    Edit("mseNumDoc")->setText(l->NumDoc);
    DefineValorEdit(Edit("mseValor"), l->Valor);
    Edit("mseClassificacao")->setText(l->Classificacao);
    m_obs->setPlainText(l->Observacao);
    return true;
}

// When altering, the entry number stays, and so does m_carregado: clearing and retyping still
// changes the same entry.
void TEditorRelacao::bitLimparClick() {
    for (const char* n : {"mseDataLanc", "mseDataVenc", "mseDtPagto", "mseNumDoc", "mseValor", "mseClassificacao"}) Edit(n)->clear();
    if (Modo != QLatin1String("A")) Edit("mseNumLanc")->clear();
    m_codigo->clear();
    m_lookup->clear();
    m_obs->clear();
    Edit("mseDataLanc")->setFocus();
}

// m_validado may be used only after this returns true. It carries no key from the typed fields;
// GravaLancamento supplies that for a change.
bool TEditorRelacao::ValidaCampos() {
    TLancamentoDigitado d;
    d.DataLanc = TextoDataEdit(Edit("mseDataLanc"));
    d.DataVenc = TextoDataEdit(Edit("mseDataVenc"));
    d.DataPagto = TextoDataEdit(Edit("mseDtPagto"));
    d.CodParceiro = m_codigo->text();
    d.NumDoc = Edit("mseNumDoc")->text();
    d.Valor = Edit("mseValor")->text();
    d.Classificacao = Edit("mseClassificacao")->text();
    d.Observacao = m_obs->toPlainText();
    if (const auto r = ValidaLancamento(m_relacao, d, m_validado)) {
        Recusa(this, *r, true);
        return false;
    }
    return true;
}

// On a change the key comes from the loaded row, and on an insert the new key is stored in
// CodLanc. A failure returns false, which leaves the editor open with the typed text for another
// try.
bool TEditorRelacao::GravaLancamento() {
    try {
        if (Modo == QLatin1String("A") && m_carregado) {
            m_validado.CodLanc = m_carregado->CodLanc;
            AlteraLancamento(m_relacao, *m_carregado, m_validado);
        } else {
            CodLanc = IncluiLancamento(m_relacao, m_validado);
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    return true;
}

// The order matters: the field being edited is settled first, then validation fills m_validado,
// and only then is it written.
void TEditorRelacao::bitConfirmarClick() {
    if (!ConfirmaCampoEmEdicao()) return;
    if (!ValidaCampos() || !GravaLancamento()) return;
    if (m_lista) {
        try {
            m_lista->CarregaLancamentos();
        } catch (const EOrvalis& x) {
            // The entry is already stored here, so a failed reload is only reported, and the
            // editor goes on as after a success.
            MostraErro(x.Mensagem());
        }
    }
    if (Modo == QLatin1String("A")) {
        accept();
        return;
    }
    // After an insert the editor stays open and blank for the next entry, while a change closes
    // it.
    bitLimparClick();
}

}  // namespace orv::relatorios::relacao
