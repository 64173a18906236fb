/*
 * Searches stored quotes by the criteria on the form and acts on the current row: restores it into
 * the sales terminal, deletes it, opens it under a supervisor's authorization or takes it over for
 * the terminal's seller. btnFiltrarClick loads m_lista and the grid row for row, Atual maps the
 * current row back to its entry and MudouLinha sets the buttons from it. Restoring and authorizing
 * change the state of m_terminal, saving a changed header first, and then close the dialog.
 * Deleting and taking over keep it open and run the filter again. An EOrvalis raised while an
 * action runs is shown and leaves the dialog open.
 */
#include "sales/windows/untSelecionaOrcamento.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "ui_untSelecionaOrcamento.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QKeyEvent>

using namespace orv;
using namespace orv::vendas;

namespace {
const QString kNenhum = QStringLiteral("Nenhum orçamento foi selecionado!");

// Ties a name lookup to its code field: campo is both the column searched and the sort order,
// codigo is the column returned, and edit is the object name of the line edit that holds the code.
// That name is plain text, so renaming the widget in the form means changing it here too.
void ConfiguraNome(TDBZLookUpEdit* l, const QString& tabela, const QString& campo, const QString& codigo, const QString& edit,
                   const QString& titulo, const QStringList& colunas, const QStringList& titulos) {
    l->setTableName(tabela);
    l->setLookUpField(campo);
    l->setListFields(colunas);
    l->setReturnField(codigo);
    l->setSortField(campo);
    l->setEditName(edit);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
}
}  // namespace

TfrmSelecionaOrcamento::TfrmSelecionaOrcamento(TfrmTerminalVendas* terminal)
    : QDialog(terminal), ui(new Ui::TfrmSelecionaOrcamento), m_terminal(terminal) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSelecionaOrcamento"));
    for (QLineEdit* e : {ui->mseCodOrc, ui->mseCodVen, ui->mseCodCli}) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    ConfiguraNome(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                  QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("CODVEN"), QStringLiteral("NOMEVEN")},
                  {QStringLiteral("Código"), QStringLiteral("Vendedor")});
    ConfiguraNome(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                  QStringLiteral("mseCodCli"), QStringLiteral("Clientes"),
                  {QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")},
                  {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // Index 7 lies past the real statuses: Filtro turns it into -1, so the dialog opens without
    // one of the statuses 0 to 6 chosen.
    ui->cbbStatusOS->setCurrentIndex(7);
    ui->dbgOrcamentos->setColumnCount(8);
    ui->dbgOrcamentos->setHorizontalHeaderLabels({QStringLiteral("Orçamento"), QStringLiteral("Data"), QStringLiteral("Tipo"),
                                                  QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Pedido"),
                                                  QStringLiteral("Placa"), QStringLiteral("Observação")});
    ui->dbgOrcamentos->verticalHeader()->hide();
    const int larguras[] = {80, 80, 40, 220, 150, 70, 80, 200};
    for (int i = 0; i < 8; ++i) ui->dbgOrcamentos->setColumnWidth(i, larguras[i]);
    ui->btnAssumir->setEnabled(m_terminal->Terminal().Config.AssumirOrc);
    ui->btnAutorizar->setEnabled(false);
    ui->btnConfirmar->setEnabled(false);
    ui->btnExcluir->setEnabled(false);
    const vendas::TVendedorTerminal& v = m_terminal->Terminal().Vendedor;
    // The search starts on the terminal's own seller; code 0 means the terminal has none and the
    // fields stay blank.
    if (v.Codigo != 0) {
        ui->mseCodVen->setText(QString::number(v.Codigo));
        ui->dbleNomeVen->setText(v.Nome);
    }
    CompletaDataAoSair(ui->mseDataIni);
    CompletaDataAoSair(ui->mseDataFin);
    // The grid is neither a line edit, a combo box nor a button, so it is added by name; without
    // it the Enter and arrow rules for the list in eventFilter would not run.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) || w == ui->dbgOrcamentos)
            w->installEventFilter(this);
    connect(ui->dbgOrcamentos, &QTableWidget::currentCellChanged, this, [this] { MudouLinha(); });
    connect(ui->dbgOrcamentos, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click follows the button's state, so a quote that already has an order cannot
        // be restored this way either.
        if (ui->btnConfirmar->isEnabled()) btnConfirmarClick();
    });
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(ui->btnAutorizar, &QPushButton::clicked, this, [this] { btnAutorizarClick(); });
    connect(ui->btnAssumir, &QPushButton::clicked, this, [this] { btnAssumirClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A quote number stands alone: the other criteria are dropped when it is left filled.
    connect(ui->mseCodOrc, &QLineEdit::editingFinished, this, [this] {
        if (ui->mseCodOrc->text().trimmed().isEmpty()) return;
        for (QLineEdit* e : {ui->mseCodVen, static_cast<QLineEdit*>(ui->dbleNomeVen), ui->mseCodCli,
                             static_cast<QLineEdit*>(ui->dbleNomeCli), ui->msePlaca})
            e->clear();
        ui->mseDataIni->setText(QString());
        ui->mseDataFin->setText(QString());
    });
}

TfrmSelecionaOrcamento::~TfrmSelecionaOrcamento() { delete ui; }

TFiltroOrcamentos TfrmSelecionaOrcamento::Filtro() const {
    TFiltroOrcamentos f;
    // Gives a number only for text that converts to an int: "12" gives 12, while "" and a number
    // too large for int, such as "99999999999", give an absent criterion instead of 0.
    auto inteiro = [](QLineEdit* e) -> std::optional<int> {
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    f.CodOrc = inteiro(ui->mseCodOrc);
    f.CodVen = inteiro(ui->mseCodVen);
    f.CodCli = inteiro(ui->mseCodCli);
    f.DataIni = QDate::fromString(ui->mseDataIni->text(), kFormatoData);
    f.DataFin = QDate::fromString(ui->mseDataFin->text(), kFormatoData);
    f.Placa = ui->msePlaca->text();
    f.Tipo = ui->cbbTipo->currentIndex();
    f.ProdServ = ui->cbbProdServ->currentIndex();
    // Indexes 0 to 6 pass as they are; 7 and the -1 of a combo box without selection both become
    // -1.
    f.StatusOS = ui->cbbStatusOS->currentIndex() >= 0 && ui->cbbStatusOS->currentIndex() < 7 ? ui->cbbStatusOS->currentIndex() : -1;
    // 0 is open, 1 is closed and 2 is sent when neither of those buttons is checked.
    f.Situacao = ui->rdbAbertos->isChecked() ? 0 : ui->rdbFechados->isChecked() ? 1 : 2;
    return f;
}

void TfrmSelecionaOrcamento::btnFiltrarClick() {
    // m_lista is replaced before the grid is resized, so a current row left from the longer old
    // list can point past the new one. Atual checks the range: with row 9 current and 4 new
    // entries it returns null.
    m_lista = FiltraOrcamentos(Filtro());
    m_filtrado = true;
    auto* g = ui->dbgOrcamentos;
    g->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        const TOrcamentoLista& o = m_lista[i];
        const QStringList t = {QString::number(o.CodOrc), o.Data.toString(kFormatoData), o.Tipo, o.NomeCli, o.NomeVen,
                               o.CodPed ? QString::number(*o.CodPed) : QString(), o.Placa, o.Obs};
        for (int j = 0; j < 8; ++j) g->setItem(i, j, new QTableWidgetItem(t[j]));
    }
    if (!m_lista.isEmpty()) {
        g->setCurrentCell(0, 0);
        g->setFocus();
    }
    // Called even after setCurrentCell, because Qt signals only a change of cell: if row 0 was
    // already current, the buttons would still reflect the previous search. It also disables them
    // when the list is empty.
    MudouLinha();
}

// The pointer leads into m_lista and is good only until the next btnFiltrarClick replaces the
// list, so actions that need the row for longer copy it or its number.
const TOrcamentoLista* TfrmSelecionaOrcamento::Atual() const {
    const int r = ui->dbgOrcamentos->currentRow();
    return r >= 0 && r < m_lista.size() ? &m_lista[r] : nullptr;
}

// A quote with an order number in CodPed can be neither restored nor deleted. btnAssumir is not
// touched here: it depends on the terminal's configuration alone, and btnAssumirClick checks for
// the order itself.
void TfrmSelecionaOrcamento::MudouLinha() {
    const TOrcamentoLista* o = Atual();
    ui->btnAutorizar->setEnabled(o && o->HabilitaSenha);
    ui->btnConfirmar->setEnabled(o && !o->CodPed);
    ui->btnExcluir->setEnabled(o && !o->CodPed);
}

void TfrmSelecionaOrcamento::btnConfirmarClick() {
    const TOrcamentoLista* o = Atual();
    if (!o) {
        MostraInformacao(kNenhum);
        return;
    }
    if (!Confirma(QStringLiteral("Confirma restauração do orçamento selecionado?"))) return;
    const TOrcamentoLista orc = *o;
    TTerminalVendas& t = m_terminal->Terminal();
    // Kept from before the seller is switched, because t.Vendedor no longer tells whose quote it
    // was afterwards. With seller 3 at the terminal and a quote of seller 8, the terminal moves to
    // 8, and comparing 8 with the saved 3 still marks the quote as someone else's.
    const int vendedorAntes = t.Vendedor.Codigo;
    try {
        if (orc.CodVen != t.Vendedor.Codigo) {
            std::optional<TVendedorTerminal> dono = LocalizaVendedor(orc.CodVen);
            if (!dono) {
                MostraAviso(QStringLiteral("Vendedor inválido!"));
                return;
            }
            bool comSenha = false;
            if (orc.HabilitaSenha) {
                // The dialog comes up locked on the quote's seller. Cancelling it returns before
                // anything in the terminal has been saved or changed.
                const std::optional<TSelecaoVendedor> s = SelecionaVendedor(this, dono);
                if (!s) return;
                comSenha = s->ComSenha;
            }
            // Pending header changes belong to the quote now in the terminal, so they are saved
            // while t still holds that quote and its seller. Switching first would save them with
            // the new seller already in place.
            if (t.CabecalhoAlterado) t.GravaCabecalho();
            t.Vendedor = *dono;
            t.VendedorComSenha = comSenha;
        } else {
            if (t.CabecalhoAlterado) t.GravaCabecalho();
        }
        t.RestauraOrcamento(orc.CodOrc, orc.CodVen == vendedorAntes);
        // The access flag comes from the listed quote and must be set after the switch above,
        // which replaces the whole Vendedor and would overwrite it.
        t.Vendedor.AcessoExtrato = orc.AcessoExtrato;
        // The seller's own quote is taken back from another counter; anyone else's is only shown.
        m_terminal->CarregaOrcamento(orc.CodVen == vendedorAntes);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}

void TfrmSelecionaOrcamento::btnExcluirClick() {
    const TOrcamentoLista* o = Atual();
    if (!o) {
        MostraInformacao(kNenhum);
        return;
    }
    if (!Confirma(QStringLiteral("Confirma exclusão do orçamento selecionado?"))) return;
    // The number is copied because it is used again after the deletion, without depending on the
    // pointer into m_lista.
    const int codOrc = o->CodOrc;
    try {
        ExcluiOrcamento(codOrc, m_terminal->Terminal().Terminal, UsuarioAtual);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // If the deleted quote is the one in the terminal, the terminal is moved to a new quote so
    // that it does not go on working with a number that was deleted.
    if (codOrc == m_terminal->Terminal().OrcamentoAtual) m_terminal->btnNovoOrcClick();
    btnFiltrarClick();
}

void TfrmSelecionaOrcamento::btnAutorizarClick() {
    const TOrcamentoLista* o = Atual();
    if (!o) {
        MostraInformacao(kNenhum);
        return;
    }
    const TOrcamentoLista orc = *o;
    // Refusal or cancelling ends here, before the terminal's current quote is saved or released.
    if (!AutorizaOperacao(QStringLiteral("Autoriza liberação de crédito"), QStringLiteral("PE3"), 1)) return;
    TTerminalVendas& t = m_terminal->Terminal();
    try {
        // The order matters: the header is saved and the current quote released while
        // OrcamentoAtual still names it. Only then does the number change to the chosen quote,
        // ahead of CarregaOrcamento, which is given no number. The supervisor's button locks come
        // last, on the quote already loaded.
        if (t.CabecalhoAlterado) t.GravaCabecalho();
        t.LiberaOrcamento();
        // If the quote's seller is not found, the terminal keeps the seller it had and the quote
        // is opened all the same.
        if (std::optional<TVendedorTerminal> dono = LocalizaVendedor(orc.CodVen)) t.Vendedor = *dono;
        t.OrcamentoAtual = orc.CodOrc;
        m_terminal->CarregaOrcamento();
        m_terminal->BloqueiaBotoesSupervisor();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}

void TfrmSelecionaOrcamento::btnAssumirClick() {
    const TOrcamentoLista* o = Atual();
    if (!o) {
        MostraInformacao(kNenhum);
        return;
    }
    TTerminalVendas& t = m_terminal->Terminal();
    // The quote passes to the terminal's seller, so there must be one before the question is even
    // asked.
    if (!t.TemVendedor()) {
        MostraInformacao(QStringLiteral("Vendedor não selecionado no terminal de vendas!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja assumir o orçamento selecionado?"))) return;
    if (o->CodPed) {
        MostraErro(QStringLiteral("Não é possível assumir orçamento fechado!"));
        return;
    }
    const TOrcamentoLista orc = *o;
    // A quote open at another counter holds that counter's unsaved work: only a supervisor lets
    // it be taken from there.
    const QString dono = orc.TerminalOrc.trimmed();
    // A blank terminal, or this terminal's own name, goes straight on. The name is trimmed for
    // this comparison, so trailing blanks do not make the same terminal look like another.
    if (!dono.isEmpty() && dono != t.Terminal) {
        MostraAviso(QStringLiteral("Orçamento em uso no terminal %1!\rSomente com a liberação do supervisor ele pode ser assumido.")
                        .arg(dono));
        if (!AutorizaOperacao(QStringLiteral("Assumir orçamento em uso"), QStringLiteral("PE3"), 1)) return;
    }
    try {
        AssumeOrcamento(orc.CodOrc, t.Vendedor.Codigo, orc.TerminalOrc);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // The quote is not loaded into the terminal; the search is repeated so the list shows its new
    // seller, or drops it if the filter no longer matches.
    btnFiltrarClick();
}

void TfrmSelecionaOrcamento::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Tests run from the most specific to the general: the grid, Enter on buttons and codes, the
// lookups, the combo boxes, and last the shared navigation of NavegaTeclas. Returning true ends
// the key here; false leaves it to the widget.
bool TfrmSelecionaOrcamento::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == ui->dbgOrcamentos) {
        if (enter) {
            if (ui->btnConfirmar->isEnabled()) btnConfirmarClick();
            // Enter is consumed even when the button is disabled, so on a quote with an order the
            // key does nothing.
            return true;
        }
        if (m_lista.isEmpty() && k->key() == Qt::Key_Down) {
            ui->btnConfirmar->setFocus();
            return true;
        }
        if (m_lista.isEmpty() && k->key() == Qt::Key_Up) {
            ui->btnFiltrar->setFocus();
            return true;
        }
        return false;
    }
    if (enter) {
        if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->click();
            return true;
        }
        // A filled code is looked up and the focus moves on only if it is found. An empty code
        // skips this and reaches NavegaTeclas like an ordinary field.
        if (o == ui->mseCodVen && !ui->mseCodVen->text().trimmed().isEmpty()) {
            if (ui->dbleNomeVen->SearchByReturnField()) ui->mseCodCli->setFocus();
            return true;
        }
        if (o == ui->mseCodCli && !ui->mseCodCli->text().trimmed().isEmpty()) {
            if (ui->dbleNomeCli->SearchByReturnField()) ui->mseDataIni->setFocus();
            return true;
        }
    }
    // The name lookups keep their keys for themselves, so NavegaTeclas must not see them first.
    if (o == ui->dbleNomeVen || o == ui->dbleNomeCli) return QDialog::eventFilter(o, e);
    // Up and Down change the item of a combo box; passed on to NavegaTeclas they could move the
    // focus instead.
    if (qobject_cast<QComboBox*>(o) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) return false;
    if (NavegaTeclas(this, k)) return true;
    return QDialog::eventFilter(o, e);
}
