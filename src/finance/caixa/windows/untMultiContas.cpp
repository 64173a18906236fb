/*
 * Filters accounts to receive or to pay, lets rows be ticked or split, and prepares the result for
 * the caller. The base class works for both sides, with m_receber choosing field names, queries
 * and labels; it reaches the widgets by object name because the derived window owns the layout.
 * btnFiltrarClick loads m_selecao, ticks and splits change it, MostraGrade redraws the grid from
 * it, and btnConfirmarClick turns it into m_entrega. The grid gives back only its current row,
 * never data.
 */
#include "finance/caixa/windows/untMultiContas.h"

#include "finance/caixa/BuscasCaixa.h"
#include "finance/caixa/windows/ListasCaixa.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untMultiContas.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

using namespace orv;
using namespace orv::caixa;

// The constructor does not set this; the destructor clears it only when it still points to the
// window being destroyed.
TfrmMultiContas* frmMultiContas = nullptr;

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
QDate Data(const QLineEdit* e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")); }
// No value is kept apart from 0: an empty code leaves the filter without one, while "0" is the
// code 0.
std::optional<int> Inteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

TSelecaoMultiplaBase::TSelecaoMultiplaBase(bool receber, QWidget* parent) : QDialog(parent), m_receber(receber) {}

// Finds the lookup edits too, since they are QLineEdits. The callers use the result directly, so
// the layouts must keep these object names.
QLineEdit* TSelecaoMultiplaBase::Edit(const char* nome) const { return findChild<QLineEdit*>(QString::fromLatin1(nome)); }

// Meant to run once per window: a second call would connect the signals again, and one click would
// then act twice.
void TSelecaoMultiplaBase::Liga() {
    m_grade = findChild<QTableWidget*>(QStringLiteral("dbgContas"));
    m_grade->setColumnCount(9);
    m_grade->setHorizontalHeaderLabels({QString(), m_receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"), QStringLiteral("Documento"),
                                        QStringLiteral("Prest."), QStringLiteral("Duplicata"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                                        QStringLiteral("Total"), QStringLiteral("Observação")});
    m_grade->verticalHeader()->hide();
    for (const auto& [c, l] : {std::pair{0, 22}, {1, 180}, {2, 90}, {3, 40}, {4, 80}, {5, 76}, {6, 76}, {7, 80}, {8, 120}}) m_grade->setColumnWidth(c, l);
    for (QLineEdit* e : {Edit("edtDataEmiIni"), Edit("edtDataEmiFin"), Edit("edtDataVencIni"), Edit("edtDataVencFin")}) CompletaDataAoSair(e);
    ConectaFiltroNumero(Edit(m_receber ? "edtCodCli" : "edtCodFor"), QStringLiteral("#0"), true);
    ConectaFiltroNumero(Edit("edtCodFinal"), QStringLiteral("#0"), true);
    m_listas = new TListasCaixa(this);
    TListaCaixa pessoa = m_receber ? TListaCaixa{"Clientes", "NOMECLI", "CODCLI", "", {"Código", "Nome", "Nome Fantasia"}, {}, 600,
                                                 [](const QString& t) { return BuscaClientes(t); }, {}}
                                   : TListaCaixa{"Fornecedores", "NOMEFOR", "CODFOR", "", {"Código", "Fornecedor", "Nome de fantasia"}, {}, 600,
                                                 [](const QString& t) { return BuscaFornecedores(t); }, {}};
    pessoa.aplica = [this](const QSqlRecord&) { PessoaDigitada(); };
    m_listas->Liga(findChild<TDBZLookUpEdit*>(m_receber ? QStringLiteral("dbleNomeCli") : QStringLiteral("dbleNomeFor")),
                   Edit(m_receber ? "edtCodCli" : "edtCodFor"), pessoa);
    // Any form a document may carry, inactive ones too: the filter looks for documents, not tenders.
    m_listas->Liga(findChild<TDBZLookUpEdit*>(QStringLiteral("dbleDesFinal")), Edit("edtCodFinal"),
                   {"Finalizadora", "DESFINAL", "CODFINAL", "", {"Código", "Finalizadora"}, {}, 420,
                    [](const QString& t) { return BuscaFinalizadoras(t); }, [this](const QSqlRecord&) { FinalizadoraDigitada(); }});
    InstalaNavegacao(this);
    // Watching all children brings the grid's keys and the code fields through one filter. It
    // comes after the lists, because eventFilter uses m_listas untested, and after
    // InstalaNavegacao, because Qt runs the filter installed last first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(findChild<QPushButton*>(QStringLiteral("btnFiltrar")), &QPushButton::clicked, this, &TSelecaoMultiplaBase::btnFiltrarClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnLimpar")), &QPushButton::clicked, this, &TSelecaoMultiplaBase::btnLimparClick);
    connect(findChild<QPushButton*>(QStringLiteral("btnConfirmar")), &QPushButton::clicked, this, &TSelecaoMultiplaBase::btnConfirmarClick);
    // The button clears the filter and the rows before closing; Esc, handled in keyPressEvent,
    // closes and leaves them in place.
    connect(findChild<QPushButton*>(QStringLiteral("btnCancelar")), &QPushButton::clicked, this, [this] {
        btnLimparClick();
        reject();
    });
    // clicked, unlike toggled, is not emitted by setChecked, so resetting the box after a filter
    // or a clear does not touch the ticks.
    connect(findChild<QCheckBox*>(QStringLiteral("chbTodos")), &QCheckBox::clicked, this, &TSelecaoMultiplaBase::chbTodosClick);
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, [this] { Alterna(); });
    connect(m_grade, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_receber) return;
        const int i = m_grade->currentRow();
        // With no current cell the row is -1, so the index is checked before it is used on the
        // selection.
        const bool temDesdobro = i >= 0 && i < m_selecao.Tamanho() && m_selecao.Contas()[i].Desdobramento != 0;
        const bool marcado = i >= 0 && i < m_selecao.Tamanho() && m_selecao.Contas()[i].Marcado;
        // While nothing is split the hint shows on ticked rows; once a split exists, only on a row
        // that has one. F2 in eventFilter goes by this visibility, so the expression also decides
        // which row may be split.
        findChild<QLabel*>(QStringLiteral("lblHint"))->setVisible(m_selecao.TemDesdobramento() ? temDesdobro : (marcado || temDesdobro));
        auto* p = findChild<QFrame*>(QStringLiteral("pnlDesdobramento"));
        p->setVisible(temDesdobro);
        if (temDesdobro) {
            Edit("edtValorRec")->setText(Fmt(m_selecao.Contas()[i].ValorRec));
            Edit("edtDesdobramento")->setText(Fmt(m_selecao.Contas()[i].Desdobramento));
        }
    });
}

void TSelecaoMultiplaBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window shown again must not hand over its previous answer. Rows still loaded stay, and
    // only an empty selection sends the focus to the code field.
    m_entrega.reset();
    if (m_selecao.Tamanho() == 0) Edit(m_receber ? "edtCodCli" : "edtCodFor")->setFocus();
}

void TSelecaoMultiplaBase::DefinePessoa(const QString& codigo, const QString& nome) {
    Edit(m_receber ? "edtCodCli" : "edtCodFor")->setText(codigo);
    Edit(m_receber ? "dbleNomeCli" : "dbleNomeFor")->setText(nome);
}

void TSelecaoMultiplaBase::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!NavegaTeclas(this, e)) QDialog::keyPressEvent(e);
}

bool TSelecaoMultiplaBase::eventFilter(QObject* o, QEvent* e) {
    if (m_listas->Trata(o, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == m_grade && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space)) {
            Alterna();
            return true;
        }
        // For receivables F2 is taken even when the hint is hidden and nothing opens; for payables
        // it goes on to the usual handling.
        if (o == m_grade && k->key() == Qt::Key_F2 && m_receber) {
            if (findChild<QLabel*>(QStringLiteral("lblHint"))->isVisible()) Desdobra();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == Edit(m_receber ? "edtCodCli" : "edtCodFor")) {
                PessoaDigitada();
                return true;
            }
            if (o == Edit("edtCodFinal")) {
                FinalizadoraDigitada();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Reached from Enter in the code field and from a row chosen in the list. A code not found blanks
// the name and ends before the focus moves to the dates.
void TSelecaoMultiplaBase::PessoaDigitada() {
    QLineEdit* cod = Edit(m_receber ? "edtCodCli" : "edtCodFor");
    const auto n = Inteiro(cod->text());
    const QVariant nome = n ? ValorSQL(m_receber ? QStringLiteral("Select NomeCli From Clientes Where CodCli = ?")
                                                 : QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"),
                                       {*n})
                            : QVariant();
    Edit(m_receber ? "dbleNomeCli" : "dbleNomeFor")->setText(nome.toString().trimmed());
    if (!nome.isValid()) return m_listas->NaoEncontrado(cod);
    Edit("edtDataEmiIni")->setFocus();
}

void TSelecaoMultiplaBase::FinalizadoraDigitada() {
    const auto n = Inteiro(Edit("edtCodFinal")->text());
    const auto f = n ? LeFinalizadora(*n) : std::nullopt;
    Edit("dbleDesFinal")->setText(f ? f->DesFinal : QString());
    if (!f) return m_listas->NaoEncontrado(Edit("edtCodFinal"));
    findChild<QPushButton*>(QStringLiteral("btnFiltrar"))->setFocus();
}

// Empty dates reach the filter as invalid QDates and empty codes as no value. If the query throws,
// the assignment never happens and the earlier selection stays.
void TSelecaoMultiplaBase::btnFiltrarClick() {
    TFiltroMultiplo f;
    f.Codigo = Inteiro(Edit(m_receber ? "edtCodCli" : "edtCodFor")->text());
    f.EmissaoIni = Data(Edit("edtDataEmiIni"));
    f.EmissaoFin = Data(Edit("edtDataEmiFin"));
    f.VencimentoIni = Data(Edit("edtDataVencIni"));
    f.VencimentoFin = Data(Edit("edtDataVencFin"));
    f.CodFinal = Inteiro(Edit("edtCodFinal")->text());
    try {
        m_selecao = TSelecaoContas(m_receber ? ListaContasReceber(f) : ListaContasPagar(f));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        Edit(m_receber ? "edtCodCli" : "edtCodFor")->setFocus();
        return;
    }
    // The receivables' parameters stay locked while their rows are listed, until btnLimparClick
    // opens them again.
    if (m_receber) findChild<QFrame*>(QStringLiteral("pnlParametros"))->setEnabled(false);
    auto* todos = findChild<QCheckBox*>(QStringLiteral("chbTodos"));
    todos->setEnabled(true);
    todos->setChecked(false);
    MostraGrade();
    m_grade->setFocus();
    if (m_grade->rowCount() > 0) m_grade->setCurrentCell(0, 1);
}

void TSelecaoMultiplaBase::btnLimparClick() {
    m_selecao = TSelecaoContas();
    MostraGrade();
    for (const char* n : {"edtDataEmiIni", "edtDataEmiFin", "edtDataVencIni", "edtDataVencFin", "edtCodFinal", "dbleDesFinal"}) Edit(n)->clear();
    Edit(m_receber ? "edtCodCli" : "edtCodFor")->clear();
    Edit(m_receber ? "dbleNomeCli" : "dbleNomeFor")->clear();
    auto* todos = findChild<QCheckBox*>(QStringLiteral("chbTodos"));
    todos->setChecked(false);
    todos->setEnabled(false);
    // The panel is enabled before the setFocus below, because a disabled field cannot take the
    // focus.
    findChild<QFrame*>(QStringLiteral("pnlParametros"))->setEnabled(true);
    if (isActiveWindow()) Edit(m_receber ? "edtCodCli" : "edtCodFor")->setFocus();
}

void TSelecaoMultiplaBase::chbTodosClick() {
    m_selecao.MarcaTodas(findChild<QCheckBox*>(QStringLiteral("chbTodos"))->isChecked());
    MostraGrade();
}

void TSelecaoMultiplaBase::Alterna() {
    // The row is remembered because MostraGrade rebuilds the grid and loses the current cell.
    // Setting it again also runs the currentCellChanged handler, which refreshes the hint and the
    // split panel.
    const int i = m_grade->currentRow();
    if (i < 0 || i >= m_selecao.Tamanho()) return;
    m_selecao.Alterna(i);
    MostraGrade();
    m_grade->setCurrentCell(i, 1);
}

void TSelecaoMultiplaBase::Desdobra() {
    const int i = m_grade->currentRow();
    if (i < 0 || i >= m_selecao.Tamanho()) return;
    // The split panel in a small modal dialog of its own, returned to the window afterwards.
    auto* painel = findChild<QFrame*>(QStringLiteral("pnlDesdobramento"));
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Desdobramento"));
    d.resize(310, 160);
    const QRect antes = painel->geometry();
    painel->setParent(&d);
    painel->setGeometry(5, 5, 300, 50);
    painel->setEnabled(true);
    painel->show();
    auto* ok = new QPushButton(QStringLiteral("&OK"), &d);
    ok->setAutoDefault(false);
    ok->setGeometry(110, 120, 90, 28);
    // Edit still finds the fields inside `d`, because `d` is itself a child of this window.
    QLineEdit* rec = Edit("edtValorRec");
    QLineEdit* des = Edit("edtDesdobramento");
    rec->setReadOnly(false);
    // A row with no received amount yet is offered the whole selection's total. With a total of
    // 100, typing 60 then sets the split to 100 - 60 = 40.
    const double valorRec = m_selecao.Contas()[i].ValorRec == 0 ? m_selecao.Total() : m_selecao.Contas()[i].ValorRec;
    rec->setText(Fmt(valorRec));
    des->setText(Fmt(m_selecao.Contas()[i].Desdobramento));
    // `d` as the context ends the connection with the dialog; the fields outlive it and would
    // otherwise keep a lambda that refers to locals already gone.
    connect(rec, &QLineEdit::editingFinished, &d, [&] {
        double v = 0;
        if (TentaLerValor(rec->text(), v)) des->setText(Fmt(m_selecao.Total() - v));
    });
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    InstalaNavegacao(&d);
    rec->setFocus();
    d.exec();
    double v = 0, ds = 0;
    TentaLerValor(rec->text(), v);
    TentaLerValor(des->text(), ds);
    rec->setReadOnly(true);
    // The panel must leave `d` before `d` goes out of scope, or it would be destroyed with it.
    painel->setParent(this);
    painel->setGeometry(antes);
    painel->setEnabled(false);
    painel->hide();
    // A refusal by the selection arrives as an exception and is shown; the grid is redrawn either
    // way.
    try {
        m_selecao.Desdobra(i, v, ds);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    MostraGrade();
    m_grade->setCurrentCell(i, 1);
}

// Grid row r is Contas()[r], and other methods use the current row as an index into the selection.
// Sorting the grid on its own would make them act on the wrong account.
void TSelecaoMultiplaBase::MostraGrade() {
    m_grade->setRowCount(0);
    const auto& contas = m_selecao.Contas();
    m_grade->setRowCount(contas.size());
    for (int r = 0; r < contas.size(); ++r) {
        const auto& c = contas[r];
        const QStringList v = {c.Marcado ? QStringLiteral("✓") : QString(), c.Nome, c.Doc(), QString::number(c.NPrest), c.Duplicata,
                               c.DataEmi.toString(QStringLiteral("dd/MM/yyyy")), c.DataVenc.toString(QStringLiteral("dd/MM/yyyy")), Fmt(c.Total()),
                               c.Observacao};
        for (int j = 0; j < v.size(); ++j) {
            auto* it = new QTableWidgetItem(v[j]);
            // The tick stays blue even on a credit row, whose other cells are red.
            if (j == 0) it->setForeground(Qt::blue);
            else if (c.Credito()) it->setForeground(Qt::red);
            if (j == 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grade->setItem(r, j, it);
        }
    }
    AtualizaTotal();
}

void TSelecaoMultiplaBase::AtualizaTotal() {
    findChild<QLabel*>(m_receber ? QStringLiteral("lblTotalRec") : QStringLiteral("lblTotalPag"))
        ->setText(FormataFloat(QStringLiteral("######0.00"), m_selecao.Total()));
}

// The interest rate and today's date go into the receivables' result only. On an EOrvalis
// m_entrega is not assigned, and the window stays open with its ticks.
void TSelecaoMultiplaBase::btnConfirmarClick() {
    try {
        const double juros = ValorSQL(QStringLiteral("Select Coalesce(JurosMensal, 0) From Config")).toDouble();
        m_entrega = m_receber ? m_selecao.EntregaReceber(juros, QDate::currentDate()) : m_selecao.EntregaPagar();
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        m_grade->setFocus();
        return;
    }
    accept();
}

TfrmMultiContas::TfrmMultiContas(QWidget* parent) : TSelecaoMultiplaBase(true, parent), ui(std::make_unique<Ui::TfrmMultiContas>()) {
    // The base constructor runs before these widgets exist, so Liga can only be called here, once
    // setupUi has created them.
    ui->setupUi(this);
    Liga();
}
// The window belongs to the terminal that created it and goes with it: the global must not outlive it.
TfrmMultiContas::~TfrmMultiContas() {
    if (frmMultiContas == this) frmMultiContas = nullptr;
}

