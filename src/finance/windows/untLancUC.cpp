/*
 * Runs a ledger window around one loaded snapshot. Filtra turns the filter fields into m_filtro
 * and loads m_mov from it, and MostraLinhas draws the rows in the same order, so a grid row number
 * is also an index into m_mov.Linhas. Entries, deletions and transfers need a filter in force
 * (m_filtrado), and after a successful write Filtra(false) reloads with the stored filter. The
 * entry and transfer panels are lent to a modal dialog by ExecutaPainel, whose confirm callback
 * validates and writes before the dialog may close.
 */
#include "finance/windows/untLancUC.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untLancUC.h"

#include <QHeaderView>
#include <cmath>
#include <QKeyEvent>
#include <QPushButton>

using namespace orv;
using namespace orv::financeiro;

TfrmLancUC* frmLancUC = nullptr;

namespace {

// Initialising this constant is what performs the registration, before main runs; the value itself
// is not read here.
const bool registrado = RegistraJanela(QStringLiteral("menLancUc"), [] { AbreFormulario(frmLancUC); });

const QString kTitulo = QStringLiteral("Movimentação financeira");

// Shown, not typed: money as the user reads it.
QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// Text made only of separators, such as "  /  /    ", counts as blank, as does an empty string; a
// single digit is enough to count as typed.
bool SemDigitos(const QString& t) {
    for (const QChar c : t)
        if (c.isDigit()) return false;
    return true;
}

// Blank and unreadable text both give a null date, so a caller that must tell them apart asks
// SemDigitos first, as Filtra does.
QDate DataDe(const QLineEdit* e) { return SemDigitos(e->text()) ? QDate() : QDate::fromString(e->text(), kFormatoData); }

// Empty, non-numeric or out-of-range text gives nullopt, while "0" stays a real code: " 12 "
// yields 12, "" yields nothing.
std::optional<int> CodigoDe(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Text that TentaLerValor rejects becomes 0.0, so the validation sees the same value as for a
// typed zero.
double ValorDe(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0.0;
}

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Shared by the filter's unit and the transfer's destination. List fields and column titles run in
// parallel, so a column added to one needs its title at the same position in the other.
void ConfiguraUC(TDBZLookUpEdit* d, const QString& codigo) {
    d->setTableName(QStringLiteral("CONTAS"));
    d->setLookUpField(QStringLiteral("DESCCONTA"));
    d->setListFields({QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA"), QStringLiteral("PERMITENEG")});
    d->setReturnField(QStringLiteral("CODCONTA"));
    d->setEditName(codigo);
    d->setLookUpWindowCaption(QStringLiteral("Unidade de custo"));
    d->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Perm.neg.")});
    d->setMessageNotFound(QStringLiteral("Unidade de custo não encontrada!"));
}

// soPositivas is true only for the entry dialog. The filter leaves it false so that entries on
// internal accounts can still be searched for, just as eventFilter passes internas true for the
// filter's account and false for the entry's.
void ConfiguraConta(TDBZLookUpEdit* d, const QString& codigo, bool soPositivas) {
    d->setTableName(QStringLiteral("PLANOCTCONTAS"));
    d->setLookUpField(QStringLiteral("DESCCONTA"));
    d->setListFields({QStringLiteral("CODCONTA"), QStringLiteral("DESCCONTA")});
    d->setReturnField(QStringLiteral("CODCONTA"));
    d->setEditName(codigo);
    d->setLookUpWindowCaption(QStringLiteral("Plano de contas - Contas"));
    d->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    d->setMessageNotFound(QStringLiteral("Conta não encontrada!"));
    if (soPositivas)
        // The system's own accounts (code 0 and below) are never chosen by hand.
        d->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
            // The condition is added to the first line that carries the :StrParam placeholder, and
            // the break keeps it from being added twice; a query without the placeholder goes out
            // unchanged.
            for (QString& x : linhas)
                if (x.contains(QLatin1String(":StrParam"))) {
                    x += QStringLiteral(" And CodConta > 0");
                    break;
                }
        };
}

}  // namespace

TfrmLancUC::TfrmLancUC(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmLancUC) {
    ui->setupUi(this);
    ConfiguraUC(ui->dbleUC, QStringLiteral("edtCodUC"));
    ConfiguraUC(ui->dbleUCDestino, QStringLiteral("edtCodUCDestino"));
    ConfiguraConta(ui->dbleConta, QStringLiteral("edtCodConta"), false);
    ConfiguraConta(ui->dbleContaLanc, QStringLiteral("edtCodContaLanc"), true);
    // Choosing from a lookup list fills the code field and moves the focus to the same next field
    // that Enter on a valid code reaches in eventFilter. The three handlers below follow the same
    // pattern.
    ui->dbleUC->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->edtCodUC->setText(cod);
        ui->edtDataIni->setFocus();
    };
    ui->dbleConta->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->edtCodConta->setText(cod);
        ui->btnFiltrar->setFocus();
    };
    ui->dbleContaLanc->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->edtCodContaLanc->setText(cod);
        ui->edtHistorico->setFocus();
    };
    ui->dbleUCDestino->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->edtCodUCDestino->setText(cod);
        ui->edtValorTransf->setFocus();
    };
    for (QLineEdit* e : {ui->edtCodUC, ui->edtCodConta, ui->edtCodContaLanc, ui->edtCodUCDestino})
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
    for (QLineEdit* e : {ui->edtValor, ui->edtValorTransf}) {
        ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
        // The field is also the connection's context object, so the captured pointer is not used
        // after the field is destroyed.
        connect(e, &QLineEdit::editingFinished, e, [e] { FormataValorEdit(e); });
    }
    for (QLineEdit* e : {ui->edtDataIni, ui->edtDataFim, ui->edtData}) CompletaDataAoSair(e);
    // findChildren is recursive, so nested widgets reach eventFilter too; its parent() test then
    // limits key navigation to the panel's direct children.
    for (QWidget* w : ui->pnlFiltro->findChildren<QWidget*>()) w->installEventFilter(this);
    // An event filter stays installed when its widget gets a new parent, so doing this once is
    // enough even though ExecutaPainel moves the panels in and out of dialogs.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtData), static_cast<QWidget*>(ui->mseCompetencia),
                       static_cast<QWidget*>(ui->edtCodContaLanc), static_cast<QWidget*>(ui->edtCodUCDestino)})
        w->installEventFilter(this);
    ui->dbgLancamentos->installEventFilter(this);
    ui->dbgLancamentos->verticalHeader()->hide();
    // One width for each column, in the order MostraLinhas fills them: 50 for CodLanc, 80 for the
    // date, and so on to 90 for the balance. The loop bound below has to match this array.
    const int larguras[] = {50, 80, 130, 170, 40, 90, 80, 90};
    for (int i = 0; i < 8; ++i) ui->dbgLancamentos->setColumnWidth(i, larguras[i]);
    // Inside a QDialog an auto-default button answers Enter pressed in a field, a key that
    // eventFilter uses for searching and moving on.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmLancUC::btnFiltrarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmLancUC::btnLimparClick);
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmLancUC::btnIncluirClick);
    connect(ui->btnAlterar, &QPushButton::clicked, this, &TfrmLancUC::btnAlterarClick);
    connect(ui->btnExcluir, &QPushButton::clicked, this, &TfrmLancUC::btnExcluirClick);
    connect(ui->btnTransferir, &QPushButton::clicked, this, &TfrmLancUC::btnTransferirClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmLancUC::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    // A double click obeys the button's enabled state, so it cannot open a change that the button
    // itself would refuse.
    connect(ui->dbgLancamentos, &QTableWidget::cellDoubleClicked, this, [this] {
        if (ui->btnAlterar->isEnabled()) btnAlterarClick();
    });
}

TfrmLancUC::~TfrmLancUC() {
    // The global is cleared only when it points to this instance; destroying another one leaves it
    // alone.
    if (frmLancUC == this) frmLancUC = nullptr;
    delete ui;
}

void TfrmLancUC::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window is shown many times, but the permissions and the first focus are set once. The mark
    // is made before the permissions are applied, so a failure there is reported and not retried
    // on the next show.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    // Extra rights of the module in order: PE1 "Transferência", PE2 "Impressao".
    try {
        AplicaPermissoes(kModuloMovimentacao, this, {ui->btnTransferir, ui->btnImprimir});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    ui->edtCodUC->setFocus();
}

void TfrmLancUC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Looks up the typed code and writes the name beside it. A blank, unreadable or unknown code
// clears the name and returns false; an exception is shown here and also returns false, but leaves
// the old name in place.
bool TfrmLancUC::BuscaUC(QLineEdit* codigo, QLineEdit* nome) {
    const auto c = CodigoDe(codigo);
    std::optional<QString> n;
    try {
        if (c) n = NomeUnidadeCusto(*c);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    nome->setText(n.value_or(QString()));
    return n.has_value();
}

// Follows the same protocol as BuscaUC, with internas passed on to LeContaMovimentacao to set
// which accounts it may return.
bool TfrmLancUC::BuscaConta(QLineEdit* codigo, QLineEdit* nome, bool internas) {
    const auto c = CodigoDe(codigo);
    std::optional<TContaMovimentacao> conta;
    try {
        if (c) conta = LeContaMovimentacao(*c, internas);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    nome->setText(conta ? conta->DescConta : QString());
    return conta.has_value();
}

// Handles only key presses, from the most specific case to the most general: the grid, Enter on
// the code fields and filter buttons, Backspace on the date fields, then navigation inside the
// filter panel. Returning true consumes the key, so the widget itself never sees it.
bool TfrmLancUC::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == ui->dbgLancamentos) {
        if (Enter(k) && ui->dbgLancamentos->rowCount() > 0 && ui->btnAlterar->isEnabled()) {
            btnAlterarClick();
            return true;
        }
        // Other keys go straight to the grid, which needs the arrows to change rows.
        return false;
    }
    if (Enter(k)) {
        if (o == ui->edtCodUC) {
            // Three outcomes: a known code goes on to the initial date, an unknown one gives a
            // notice and keeps the focus, and a blank one moves to the name field to search by
            // description. The lookup runs for a blank code as well, which clears a stale name.
            if (BuscaUC(ui->edtCodUC, ui->dbleUC)) ui->edtDataIni->setFocus();
            else if (!ui->edtCodUC->text().trimmed().isEmpty()) MostraAviso(QStringLiteral("Unidade de custo não encontrada!"));
            else ui->dbleUC->setFocus();
            return true;
        }
        if (o == ui->edtCodConta) {
            // The account is optional in the filter, so a blank code is no mistake here and leads
            // to the search by name.
            if (ui->edtCodConta->text().trimmed().isEmpty()) {
                ui->dbleConta->setFocus();
            } else if (BuscaConta(ui->edtCodConta, ui->dbleConta, true)) {
                ui->btnFiltrar->setFocus();
            } else {
                MostraAviso(QStringLiteral("Conta não encontrada!"));
            }
            return true;
        }
        // A blank code is not consumed by this branch; Enter then falls through to the general
        // handling below. The destination unit further down works the same way.
        if (o == ui->edtCodContaLanc && !ui->edtCodContaLanc->text().trimmed().isEmpty()) {
            if (BuscaConta(ui->edtCodContaLanc, ui->dbleContaLanc, false)) ui->edtHistorico->setFocus();
            else MostraAviso(QStringLiteral("Conta inválida!"));
            return true;
        }
        if (o == ui->edtCodUCDestino && !ui->edtCodUCDestino->text().trimmed().isEmpty()) {
            if (BuscaUC(ui->edtCodUCDestino, ui->dbleUCDestino)) ui->edtValorTransf->setFocus();
            else MostraAviso(QStringLiteral("Unidade de custo não encontrada!"));
            return true;
        }
        if (o == ui->btnFiltrar || o == ui->btnLimpar) {
            // The button is pressed here because the navigation further down could take Enter as a
            // move to the next field.
            static_cast<QPushButton*>(o)->click();
            return true;
        }
    }
    if (k->key() == Qt::Key_Backspace && (o == ui->edtData || o == ui->mseCompetencia)) {
        // Backspace empties the whole field in one stroke; consuming the key keeps the line edit
        // from handling it as well.
        static_cast<QLineEdit*>(o)->clear();
        return true;
    }
    // The filter's fields move on with Enter and the arrows; a name field's Enter is its search.
    const bool nome = o == ui->dbleUC || o == ui->dbleConta;
    // The order of the tests matters: NavegaTeclas acts on the key, so it may be called only once
    // the others have established that this key is meant for navigation.
    if (o->parent() == ui->pnlFiltro && !(nome && Enter(k)) && NavegaTeclas(this, k)) return true;
    return QWidget::eventFilter(o, e);
}

// ---- Filter ------------------------------------------------------------------------------------------

void TfrmLancUC::btnFiltrarClick() { Filtra(true); }

// With avisa true the fields are read, checked and stored as the new filter. With false, used
// after a write, the stored filter is run again, so whatever was typed in the fields since then
// does not change which ledger is reloaded.
bool TfrmLancUC::Filtra(bool avisa) {
    if (avisa) {
        TFiltroMovimentacao f;
        // A unit that exists but has a blank name is refused too.
        if (!BuscaUC(ui->edtCodUC, ui->dbleUC) || ui->dbleUC->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Unidade de custo inválida!"));
            ui->edtCodUC->setFocus();
            return false;
        }
        // BuscaUC returned true, which it does only for a code that CodigoDe could read, so the
        // optional holds a value here.
        f.CodUC = *CodigoDe(ui->edtCodUC);
        if (SemDigitos(ui->edtDataIni->text())) {
            MostraAviso(QStringLiteral("Informe a data inicial!"));
            ui->edtDataIni->setFocus();
            return false;
        }
        f.DataIni = DataDe(ui->edtDataIni);
        if (!f.DataIni.isValid()) {
            MostraErro(QStringLiteral("Data inicial inválida!"));
            ui->edtDataIni->setFocus();
            return false;
        }
        // The end date is optional: left blank, f.DataFim keeps its default, while typed digits
        // must form a valid date.
        if (!SemDigitos(ui->edtDataFim->text())) {
            f.DataFim = DataDe(ui->edtDataFim);
            if (!f.DataFim.isValid()) {
                MostraErro(QStringLiteral("Data final inválida!"));
                ui->edtDataFim->setFocus();
                return false;
            }
        }
        // No account stays nullopt rather than 0, because 0 is itself an account code.
        f.CodConta = CodigoDe(ui->edtCodConta);
        // Stored only after every check has passed, so a refused filter leaves the previous one in
        // force for reloads.
        m_filtro = f;
    }
    try {
        m_mov = ListaMovimentacao(m_filtro);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    m_filtrado = true;
    ui->lblSaldoAnterior->setText(QStringLiteral("Saldo anterior: ") + Dinheiro(m_mov.SaldoAnterior));
    MostraLinhas();
    // Has to come before setFocus: a grid left disabled by btnLimparClick cannot take the focus.
    HabilitaAcoes(true);
    ui->dbgLancamentos->setFocus();
    return true;
}

void TfrmLancUC::MostraLinhas() {
    auto* g = ui->dbgLancamentos;
    // Going through zero rows discards the old items and the old current cell before the new rows
    // are made.
    g->setRowCount(0);
    g->setRowCount(m_mov.Linhas.size());
    const QDate hoje = QDate::currentDate();
    const QColor azul(Qt::blue), vermelho(Qt::red), futuro(0xFA, 0xF8, 0xB8);
    for (int r = 0; r < m_mov.Linhas.size(); ++r) {
        const TLinhaMovimentacao& l = m_mov.Linhas[r];
        // Eight texts in the grid's column order; the column numbers tested below and the widths
        // in the constructor depend on these positions.
        const QStringList c = {QString::number(l.CodLanc), l.Data.toString(kFormatoData), l.DescConta, l.Historico, l.Tipo,
                               Dinheiro(l.SaldoAnterior()), Dinheiro(l.Valor), Dinheiro(l.Saldo)};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            // Columns 5 to 7 hold money. The two balances are red only below zero, so 0.00 is
            // blue; the value in column 6 takes its colour from Tipo, blue for "C" and red for
            // anything else, regardless of its sign.
            if (j >= 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (j == 5) it->setForeground(l.SaldoAnterior() < 0 ? vermelho : azul);
            if (j == 6) it->setForeground(l.Tipo == QLatin1String("C") ? azul : vermelho);
            if (j == 7) it->setForeground(l.Saldo < 0 ? vermelho : azul);
            // Entries dated ahead of today stand out.
            if (l.Data > hoje) it->setBackground(futuro);
            g->setItem(r, j, it);
        }
    }
    // Gives Atual() a row right after a reload, so changing or deleting works without clicking
    // first.
    if (!m_mov.Linhas.isEmpty()) g->setCurrentCell(0, 0);
}

void TfrmLancUC::HabilitaAcoes(bool habilita) {
    ui->dbgLancamentos->setEnabled(habilita);
    // A button tagged kTagNegado stays disabled even when habilita is true, so a successful filter
    // does not give back a denied right.
    for (QPushButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnTransferir, ui->btnImprimir})
        b->setEnabled(habilita && Tag(b) != kTagNegado);
}

// Returns null when no row is current. The pointer leads into m_mov.Linhas and holds only until
// Filtra or btnLimparClick replaces that list.
const TLinhaMovimentacao* TfrmLancUC::Atual() const {
    const int r = ui->dbgLancamentos->currentRow();
    return r >= 0 && r < m_mov.Linhas.size() ? &m_mov.Linhas[r] : nullptr;
}

void TfrmLancUC::btnLimparClick() {
    ui->lblSaldoAnterior->clear();
    for (QLineEdit* e : ui->pnlFiltro->findChildren<QLineEdit*>()) e->clear();
    m_mov = {};
    // m_filtro keeps its last values; this flag is what stops the handlers from using them.
    m_filtrado = false;
    ui->dbgLancamentos->setRowCount(0);
    HabilitaAcoes(false);
    ui->edtCodUC->setFocus();
}

// ---- Entries -----------------------------------------------------------------------------------------

void TfrmLancUC::btnIncluirClick() {
    if (m_filtrado) EditaLancamento(true);
}

void TfrmLancUC::btnAlterarClick() {
    // EditaLancamento dereferences Atual() without testing it, so the test for a current row has
    // to be made here.
    if (m_filtrado && Atual()) EditaLancamento(false);
}

// Fills the entry panel from the current row or, for a new entry, with blanks and today's date.
// m_alterada carries the mode to ConfirmaLancamento: empty means include, set means change.
void TfrmLancUC::EditaLancamento(bool inclusao) {
    m_alterada.reset();
    if (!inclusao) {
        const TLinhaMovimentacao* l = Atual();
        if (l->Transferencia())
            return MostraAviso(QStringLiteral("Não é possível alterar transferência! Exclua e inclua a transferência novamente!"));
        // A copy and not the pointer, so ConfirmaLancamento still has the row as it was loaded,
        // whatever is typed in the fields.
        m_alterada = *l;
    }
    const TLinhaMovimentacao* l = m_alterada ? &*m_alterada : nullptr;
    ui->edtData->setText((l ? l->Data : QDate::currentDate()).toString(kFormatoData));
    ui->mseCompetencia->setText(l ? l->Competencia : QString());
    ui->edtCodContaLanc->setText(l ? QString::number(l->CodConta) : QString());
    ui->dbleContaLanc->setText(l ? l->DescConta : QString());
    ui->edtHistorico->setText(l ? l->Historico : QString());
    // The sign is dropped for editing: a stored -50 appears as a positive 50 with two decimals.
    ui->edtValor->setText(l ? FormataFloat(QStringLiteral("#0.00"), std::abs(l->Valor)) : QString());
    // The system's own accounts stay with the entries they were written with.
    const bool contaLivre = !l || l->CodConta > 0;
    ui->edtCodContaLanc->setEnabled(contaLivre);
    ui->dbleContaLanc->setEnabled(contaLivre);

    const bool ok = ExecutaPainel(ui->pnlLancamento, 250, 580, ui->edtData, [this] { return ConfirmaLancamento(); });
    m_alterada.reset();
    // Balances depend on the other entries, so the ledger is read again instead of patching one
    // row; a cancelled dialog leaves the grid as it is.
    if (ok) Filtra(false);
}

// Shows one of the window's panels as a modal dialog; Confirmar closes it only when confirma passes.
// The panel comes back to the window afterwards, hidden.
bool TfrmLancUC::ExecutaPainel(QWidget* painel, int altura, int largura, QWidget* foco, const std::function<bool()>& confirma) {
    TfrmDinamico* d = CriaFormDinamico(kTitulo, altura, largura, 2, {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this);
    // Changing a widget's parent hides it, hence the explicit show() after the move.
    painel->setParent(d->pnlDinamico);
    painel->move(0, 0);
    painel->show();
    // The ready-made connection would close the dialog whatever confirma answers. With it removed,
    // only the lambda below can accept; it may hold confirma by reference because exec() returns
    // before this function does.
    QObject::disconnect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, &QDialog::accept);
    connect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, [d, &confirma] {
        if (confirma()) d->accept();
    });
    m_dialogo = d;
    foco->setFocus();
    const bool ok = d->exec() == QDialog::Accepted;
    painel->hide();
    // Must happen before the dialog is deleted: a panel still parented to it would be destroyed as
    // its child, and the ui pointers to its fields would dangle.
    painel->setParent(this);
    m_dialogo = nullptr;
    delete d;
    return ok;
}

// Runs a check of the dialog's input: a refusal is shown and the focus goes to the field it names
// (when that field can take it); false stops the confirm.
bool TfrmLancUC::Aceita(const std::function<std::optional<TRecusa>()>& valida,
                        const std::vector<std::pair<TCampoMovimentacao, QWidget*>>& campos) {
    // An exception means the check could not be completed, so it is shown without moving the
    // focus; a TRecusa is an answer about the input, and an empty optional means acceptance.
    std::optional<TRecusa> r;
    try {
        r = valida();
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (!r) return true;
    MostraAviso(r->Mensagem);
    for (const auto& [campo, w] : campos)
        if (campo == r->Campo && w->isEnabled()) w->setFocus();
    return false;
}

// Works in a fixed order: complete the fields, collect them, validate, ask about a distant date,
// write. Returning false at any point keeps the dialog open with the typed data.
bool TfrmLancUC::ConfirmaLancamento() {
    // A date typed and confirmed without leaving the field is completed as leaving it would.
    if (!SemDigitos(ui->edtData->text())) ui->edtData->setText(CompletaData(ui->edtData->text()));
    // The amount needs the same care as the date, since editingFinished may not have fired yet.
    FormataValorEdit(ui->edtValor);
    TEntradaMovimentacao e;
    // The unit comes from the filter in force and not from the filter field, which may have been
    // retyped since the ledger was loaded.
    e.CodUC = m_filtro.CodUC;
    e.Data = DataDe(ui->edtData);
    e.CodConta = CodigoDe(ui->edtCodContaLanc);
    e.Historico = ui->edtHistorico->text();
    e.Valor = ValorDe(ui->edtValor);
    e.Competencia = ui->mseCompetencia->text();
    // A null pointer stands for a new entry, both for the validation and for the choice of write
    // below.
    const TLinhaMovimentacao* alterada = m_alterada ? &*m_alterada : nullptr;
    if (!Aceita([&] { return ValidaEntrada(e, alterada); },
                {{TCampoMovimentacao::Data, ui->edtData},
                 {TCampoMovimentacao::Competencia, ui->mseCompetencia},
                 {TCampoMovimentacao::Conta, ui->edtCodContaLanc},
                 {TCampoMovimentacao::Historico, ui->edtHistorico},
                 {TCampoMovimentacao::Valor, ui->edtValor}}))
        return false;
    // Asked only after the validation has accepted the entry; answering no returns to the dialog
    // with nothing written.
    if (DataDistante(e.Data) && !Confirma(QStringLiteral("Confirma data com diferença maior que 1 ano?"))) return false;
    try {
        if (alterada) AlteraLancamento(*alterada, e);
        else IncluiLancamento(e);
    } catch (const EOrvalis& x) {
        MostraErro(QStringLiteral("Erro ao fazer o lançamento!\rERRO : ") + x.Mensagem());
        return false;
    }
    return true;
}

void TfrmLancUC::btnExcluirClick() {
    // This pointer leads into m_mov.Linhas, so it must not be used after the reload at the end
    // replaces the list.
    const TLinhaMovimentacao* l = Atual();
    if (!m_filtrado || !l) return;
    if (!Confirma(QStringLiteral("Confirma exclusão do lançamento contábil?"))) return;
    try {
        ExcluiLancamento(*l);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    Filtra(false);
}

// ---- Transfer ----------------------------------------------------------------------------------------

void TfrmLancUC::btnTransferirClick() {
    if (!m_filtrado) return;
    // Clears what the previous transfer left in the panel, since the same widgets are reused each
    // time.
    for (QLineEdit* e : ui->pnlTransferencia->findChildren<QLineEdit*>()) e->clear();
    const bool ok = ExecutaPainel(ui->pnlTransferencia, 220, 550, ui->edtCodUCDestino, [this] { return ConfirmaTransferencia(); });
    if (ok) Filtra(false);
}

// Mirrors ConfirmaLancamento: the origin is the filtered unit, an unreadable destination reaches
// the validation as nullopt, and false keeps the dialog open.
bool TfrmLancUC::ConfirmaTransferencia() {
    FormataValorEdit(ui->edtValorTransf);
    TTransferencia t;
    t.Origem = m_filtro.CodUC;
    t.Destino = CodigoDe(ui->edtCodUCDestino);
    t.Valor = ValorDe(ui->edtValorTransf);
    t.Historico = ui->edtHistoricoTransf->text();
    if (!Aceita([&] { return ValidaTransferencia(t); },
                {{TCampoMovimentacao::Destino, ui->edtCodUCDestino},
                 {TCampoMovimentacao::Valor, ui->edtValorTransf},
                 {TCampoMovimentacao::Historico, ui->edtHistoricoTransf}}))
        return false;
    try {
        Transfere(t);
    } catch (const EOrvalis& x) {
        MostraErro(QStringLiteral("Erro ao fazer o lançamento!\rERRO : ") + x.Mensagem());
        return false;
    }
    return true;
}

// ---- Print -------------------------------------------------------------------------------------------

void TfrmLancUC::btnImprimirClick() {
    if (!m_filtrado) return;
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        // Prints the rows already loaded, without a new query, so the listing matches the grid.
        // Fecha ends a successful job; an exception from either call leads to Aborta instead.
        ImprimeMovimentacao(rdp, m_mov.Linhas, cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed());
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        rdp.Aborta();
        MostraErro(x.Mensagem());
    }
}
