/*
 * Lists the entries of one bank account with their running balance and edits one entry at a time
 * in a modal dialog. The list window has two states: the filter open with the grid and actions
 * off, or the filter locked with them on. Filtra moves to the second state and btnLimparClick back
 * to the first. Filtra keeps the checked criteria in m_filtro, and after an accepted edit or a
 * deletion the list is read again from them, not from the fields on screen.
 */
#include "finance/banks/windows/untLancBco.h"

#include "finance/banks/windows/BuscasPlanoAntigo.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/ImpressoraTexto.h"
#include "ui_untEditaLancBco.h"
#include "ui_untLancBco.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

using namespace orv;
using namespace orv::bancos;

TfrmLancBco* frmLancBco = nullptr;

namespace {

const bool registrado = RegistraJanela(QStringLiteral("mamLancBco"), [] { AbreFormulario(frmLancBco); });

// Returns false in every case, so a check can warn, move the focus and leave in a single return
// statement. Only line edits have text to select, hence the cast; a combo box just gets the focus.
bool Recusa(const QString& msg, QWidget* campo) {
    MostraAviso(msg);
    campo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(campo)) e->selectAll();
    return false;
}

}  // namespace

// ---- Editor ------------------------------------------------------------------------------------

TfrmEditaLancBco::TfrmEditaLancBco(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaLancBco) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaLancBco"));
    setModal(true);
    // The lookup searches by description but returns CODHIST, which is the code OnSelect receives
    // below to read the type.
    ui->dbleHistorico->setTableName(QStringLiteral("HISTBCO"));
    ui->dbleHistorico->setLookUpField(QStringLiteral("DESHIST"));
    ui->dbleHistorico->setListFields({QStringLiteral("CODHIST"), QStringLiteral("DESHIST"), QStringLiteral("TIPO")});
    ui->dbleHistorico->setReturnField(QStringLiteral("CODHIST"));
    ui->dbleHistorico->setSortField(QStringLiteral("DESHIST"));
    ui->dbleHistorico->setLookUpWindowCaption(QStringLiteral("Históricos bancários"));
    ui->dbleHistorico->setColTitles({QStringLiteral("Cód.Histórico"), QStringLiteral("Descrição do Histórico"), QStringLiteral("Tipo")});
    ui->dbleHistorico->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // A standard text brings its type and moves on to the value.
    ui->dbleHistorico->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        bool ok = false;
        const auto h = LeHistoricoBanco(codigo.toInt(&ok));
        // A code that is not a number, or that has no record, leaves the type as it was. A type
        // other than "D" is shown as the second item, "C".
        if (ok && h) ui->cbxTipo->setCurrentIndex(h->Tipo == QLatin1String("D") ? 0 : 1);
        // Queued so that the focus moves once control is back in the event loop, not in the middle
        // of the lookup's own handling of the selection.
        QMetaObject::invokeMethod(this, [this] { ui->edtValor->setFocus(); }, Qt::QueuedConnection);
    };
    ConfiguraEditValor(ui->edtValor);
    CompletaDataAoSair(ui->mskData);
    // This reaches the child widgets that exist now, so it has to come after setupUi; a widget
    // created later would need its own installEventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // In a QDialog an auto-default button is pressed by Enter. Here Enter serves the lookup and
    // the movement between fields, so that behaviour is turned off.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditaLancBco::~TfrmEditaLancBco() { delete ui; }

// Prepares the dialog for a new entry. Emptying m_carregado is what makes btnConfirmarClick insert
// instead of change.
void TfrmEditaLancBco::Inclusao(int codConta) {
    setWindowTitle(QStringLiteral("Inclusão de Lançamento Bancário"));
    m_conta = codConta;
    m_carregado.reset();
    ui->edtConta->setText(QString::number(codConta));
    // The cast gives the braced list a single element type, without which the loop could not
    // deduce one.
    for (QLineEdit* e : {ui->edtCodLanc, ui->edtDocto, ui->mskData, static_cast<QLineEdit*>(ui->dbleHistorico), ui->edtValor})
        e->clear();
    // Undoes the lock Alteracao puts on the date, in case the same dialog served a change before.
    ui->mskData->setEnabled(true);
    ui->cbxTipo->setCurrentIndex(-1);
    ui->edtDocto->setFocus();
}

// Fills the fields from an existing entry and keeps a full copy of it. On saving, AlteraLancBco
// receives that copy together with the new values, so the copy must stay as the list read it.
void TfrmEditaLancBco::Alteracao(const TLancBco& l) {
    setWindowTitle(QStringLiteral("Atualização de Lançamento Bancário"));
    m_conta = l.CodConta;
    m_carregado = l;
    ui->edtConta->setText(QString::number(l.CodConta));
    ui->edtCodLanc->setText(QString::number(l.CodLanc));
    ui->edtDocto->setText(l.Docto);
    ui->mskData->setText(l.Data.toString(kFormatoData));
    // The date of an existing entry is shown but cannot be edited; btnConfirmarClick still reads
    // it back from this field.
    ui->mskData->setEnabled(false);
    ui->dbleHistorico->setText(l.Historico);
    ui->cbxTipo->setCurrentIndex(l.Tipo == QLatin1String("D") ? 0 : 1);
    DefineValorEdit(ui->edtValor, l.Valor);
    ui->edtDocto->setFocus();
}

// Handles Enter on the history field first and passes the remaining keys to NavegaTeclas.
// Returning true consumes the key, so neither the field nor the dialog sees it.
bool TfrmEditaLancBco::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (TeclaEnter(k) && o == ui->dbleHistorico && !ui->dbleHistorico->text().trimmed().isEmpty()) {
            // The text typed is the entry's history whether or not a standard text begins with it.
            const auto lista = ListaHistoricosBanco();
            bool existe = false;
            // The typed text is trimmed and upper-cased before the comparison: "tar" becomes "TAR"
            // and matches a stored "TARIFA MENSAL". One match is enough to open the lookup.
            for (const auto& h : lista) existe = existe || h.Descricao.startsWith(ui->dbleHistorico->text().trimmed().toUpper());
            if (existe) ui->dbleHistorico->ExecuteLookUp();
            else focusNextChild();
            return true;
        }
        if (NavegaTeclas(this, k)) return true;
    }
    return QDialog::eventFilter(o, e);
}

// Collects the fields into a new record, checks them in a fixed order and writes. The first check
// that fails shows its message, puts the focus on its field and returns false with the dialog
// still open.
bool TfrmEditaLancBco::btnConfirmarClick() {
    // Completes a partly typed date here as well, so the parse below gets the full kFormatoData
    // form whether or not the field's own completion on leaving has run.
    if (!TextoDataEdit(ui->mskData).isEmpty()) ui->mskData->setText(CompletaData(ui->mskData->text()));
    if (!ConfirmaEditValor(ui->edtValor)) return false;
    // The entry's own code is not copied into this record; for a change it travels in m_carregado.
    TLancBco l;
    l.CodConta = m_conta;
    l.Docto = ui->edtDocto->text();
    l.Data = QDate::fromString(ui->mskData->text(), kFormatoData);
    l.Historico = ui->dbleHistorico->text();
    // No selection gives an empty string, which the type check below refuses.
    l.Tipo = ui->cbxTipo->currentIndex() == 0 ? QStringLiteral("D") : ui->cbxTipo->currentIndex() == 1 ? QStringLiteral("C") : QString();
    if (l.Docto.trimmed().isEmpty()) return Recusa(QStringLiteral("Nº de documento inválido!"), ui->edtDocto);
    if (!l.Data.isValid()) return Recusa(QStringLiteral("Data do lançamento inválida!"), ui->mskData);
    if (l.Historico.trimmed().isEmpty()) return Recusa(QStringLiteral("Histórico deve ser informado!"), ui->dbleHistorico);
    if (l.Tipo.isEmpty()) return Recusa(QStringLiteral("Tipo deve ser informado!"), ui->cbxTipo);
    // Blank is tested apart from the parse so that a missing value and a malformed one get
    // different messages.
    if (ui->edtValor->text().trimmed().isEmpty())
        return Recusa(QStringLiteral("Valor do lançamento deve ser informado!"), ui->edtValor);
    // Besides testing the text, this call fills l.Valor, so it must come before the write.
    if (!LeValorDigitado(ui->edtValor->text(), l.Valor))
        return Recusa(QStringLiteral("Valor do lançamento não é um valor válido!"), ui->edtValor);
    try {
        // The presence of the loaded entry, not a mode flag, decides between change and insertion.
        if (m_carregado) AlteraLancBco(*m_carregado, l);
        else IncluiLancBco(l);
    } catch (const EOrvalis& x) {
        // accept() is not reached after a failure, so what was typed stays on screen for another
        // try.
        MostraErro(x.Mensagem());
        return false;
    }
    accept();
    return true;
}

// ---- List ----------------------------------------------------------------------------------------

TfrmLancBco::TfrmLancBco(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmLancBco) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmLancBco"));
    ConectaFiltroNumero(ui->edtCodConta, QStringLiteral("#0."), true);
    ConfiguraListaContas();
    for (QLineEdit* e : {ui->mskDataIni, ui->mskDataFim}) CompletaDataAoSair(e);
    // Key presses are filtered for the filter panel's widgets and for the grid; eventFilter treats
    // the two groups differently.
    for (QWidget* w : ui->pnlFiltro->findChildren<QWidget*>()) w->installEventFilter(this);
    ui->dbgLancBco->installEventFilter(this);
    ui->dbgLancBco->verticalHeader()->hide();
    // One width per column, in the order Filtra fills them: code, document, date, history, type,
    // value and balance. Adding a column means changing this array, the loop limit and the row
    // built in Filtra.
    const int larguras[] = {64, 80, 84, 240, 36, 110, 110};
    for (int i = 0; i < 7; ++i) ui->dbgLancBco->setColumnWidth(i, larguras[i]);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmLancBco::btnFiltrarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmLancBco::btnLimparClick);
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmLancBco::btnIncluirClick);
    connect(ui->btnAlterar, &QPushButton::clicked, this, &TfrmLancBco::btnAlterarClick);
    connect(ui->btnExcluir, &QPushButton::clicked, this, &TfrmLancBco::btnExcluirClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmLancBco::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->dbgLancBco, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
}

TfrmLancBco::~TfrmLancBco() {
    if (frmLancBco == this) frmLancBco = nullptr;
    delete ui;
}

void TfrmLancBco::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A widget can be shown many times. The dynamic property limits the setup to the first time,
    // so hiding and showing the window again does not throw away a list already filtered.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    try {
        // Runs before HabilitaAcoes, which compares each button's tag with kTagNegado.
        AplicaPermissoes(kModuloLancBco, this, {ui->btnImprimir});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    HabilitaAcoes(false);
    ui->edtCodConta->setFocus();
}

void TfrmLancBco::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The account field's list: the active cost units whose code begins with what is typed (all of
// them when nothing is), the bank's name and the opening date beside each.
void TfrmLancBco::ConfiguraListaContas() {
    TDBZLookUpEdit* d = ui->edtCodConta;
    d->setTableName(QStringLiteral("Contas"));
    d->setLookUpField(QStringLiteral("CodConta"));
    d->setReturnField(QStringLiteral("CodConta"));
    d->setListFields({QStringLiteral("CodConta"), QStringLiteral("DesBco"), QStringLiteral("Agencia"), QStringLiteral("NumConta"),
                      QStringLiteral("DtSaldoIni")});
    d->setEditName(d->objectName());
    d->setLookUpWindowCaption(QStringLiteral("Contas bancárias"));
    d->setColTitles({QStringLiteral("Código"), QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Conta"),
                     QStringLiteral("Data Inicial")});
    d->setLookUpWindowWidth(560);
    d->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goRowSelect);
    // Replaces the lookup's query. Coalesce makes an account with a null Inativo count as active,
    // the left join keeps accounts without a matching bank, and the cast turns the numeric code
    // into text so that Like can compare its beginning.
    d->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& valor) {
        linhas = {QStringLiteral("Select C.CodConta, B.DesBco, C.Agencia, C.NumConta, C.DtSaldoIni"),
                  QStringLiteral(" From Contas C Left Join Bancos B On B.CodBco = C.CodBco"),
                  QStringLiteral(" Where Coalesce(C.Inativo, 'N') = 'N' And Cast(C.CodConta As VarChar(12)) Like :StrParam"),
                  QStringLiteral(" Order by C.CodConta")};
        valor = valor.trimmed();
        // Typed "12" becomes "12%" and matches 12, 120 and 1234. Empty text becomes "%", which
        // matches every code, and a "%" already at the end is not doubled.
        if (!valor.endsWith(QLatin1Char('%'))) valor += QLatin1Char('%');
    };
    d->OnNotFound = [](TDBZLookUpEdit*) { MostraAviso(QStringLiteral("Código não cadastrado!")); };
}

// Reads the account for the typed code into m_conta and shows its bank, branch and number. A code
// that is blank, malformed or unknown empties both m_conta and the label, so an earlier account
// does not linger.
bool TfrmLancBco::BuscaConta() {
    const auto c = CodigoEdit(ui->edtCodConta);
    m_conta = c ? LeContaBancaria(*c) : std::nullopt;
    ui->lblBanco->setText(m_conta ? m_conta->Banco + QStringLiteral("  AG. ") + m_conta->Agencia + QStringLiteral("  C/C ") +
                                        m_conta->Conta
                                  : QString());
    ui->cbxDocto->clear();
    ui->cbxDocto->addItem(QStringLiteral("TODOS"));
    if (m_conta) ui->cbxDocto->addItems(DocumentosLancBco(m_conta->CodConta));
    return m_conta.has_value();
}

bool TfrmLancBco::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == ui->dbgLancBco) {
        // Enter opens the editor when there is a current entry. Other keys return false, which
        // leaves the grid its own arrow and page movement.
        if (TeclaEnter(k) && Atual()) {
            btnAlterarClick();
            return true;
        }
        return false;
    }
    if (TeclaEnter(k) && o == ui->edtCodConta) {
        // A whole code is taken at once; anything else lists the accounts it begins.
        if (!ui->edtCodConta->text().trimmed().isEmpty() && BuscaConta()) ui->mskDataIni->setFocus();
        else {
            ui->edtCodConta->ExecuteLookUp();
            // The list was a window of its own: this one is made active again before the focus moves.
            activateWindow();
            // The lookup just supplies a code, so BuscaConta has to run again to load the account
            // before the focus goes on to the dates.
            if (ui->edtCodConta->Found() && !ui->edtCodConta->Aborted() && BuscaConta()) ui->mskDataIni->setFocus();
        }
        return true;
    }
    if (NavegaTeclas(this, k)) return true;
    return QWidget::eventFilter(o, e);
}

void TfrmLancBco::btnFiltrarClick() { Filtra(true); }

// With avisa true the fields are read, checked and stored in m_filtro before the query. With false
// the stored filter is run again untouched, which is how the list is refreshed after an edit.
// Returns false when a check or the query fails.
bool TfrmLancBco::Filtra(bool avisa) {
    if (avisa) {
        // BuscaConta also refreshes m_conta, which is dereferenced just below, so this test has to
        // stay ahead of that use.
        if (ui->edtCodConta->text().trimmed().isEmpty() || !BuscaConta())
            return Recusa(QStringLiteral("Conta corrente deve ser informada!"), ui->edtCodConta);
        TFiltroLancBco f;
        f.CodConta = m_conta->CodConta;
        for (QLineEdit* e : {ui->mskDataIni, ui->mskDataFim}) {
            // A blank date is accepted and sets no bound on that side.
            if (TextoDataEdit(e).isEmpty()) continue;
            e->setText(CompletaData(e->text()));
            const QDate d = QDate::fromString(e->text(), kFormatoData);
            if (!d.isValid()) {
                MostraErro(e == ui->mskDataIni ? QStringLiteral("Data inicial inválida!") : QStringLiteral("Data final inválida!"));
                e->setFocus();
                return false;
            }
            (e == ui->mskDataIni ? f.DataIni : f.DataFim) = d;
        }
        // The filter's combo has an extra first item, so "D" is index 1 and "C" index 2, unlike
        // the editor, where they are 0 and 1.
        f.Tipo = ui->cbxTipo->currentIndex() == 1 ? QStringLiteral("D") : ui->cbxTipo->currentIndex() == 2 ? QStringLiteral("C") : QString();
        f.Docto = ui->cbxDocto->currentIndex() > 0 ? ui->cbxDocto->currentText() : QString();
        // Stored after the checks have passed; a refused date leaves the previous filter in place.
        m_filtro = f;
    }
    try {
        m_lista = FiltraLancBco(m_filtro);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    m_filtrado = true;
    ui->lblSaldoAnterior->setText(QStringLiteral("Saldo Banco anterior : ") +
                                  FormataFloat(QStringLiteral("#####0.00"), m_lista.SaldoAnterior));
    auto* g = ui->dbgLancBco;
    // Going through zero rows deletes the old items before the new ones are created.
    g->setRowCount(0);
    g->setRowCount(m_lista.Linhas.size());
    for (int r = 0; r < m_lista.Linhas.size(); ++r) {
        const TLancBco& l = m_lista.Linhas[r];
        const QStringList c = {QString::number(l.CodLanc), l.Docto, l.Data.toString(kFormatoData), l.Historico, l.Tipo,
                               FormataFloat(QStringLiteral("####0.00"), l.Valor), FormataFloat(QStringLiteral("####0.00"), l.SaldoBco)};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            if (j >= 5) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item, so nothing here deletes it.
            g->setItem(r, j, it);
        }
    }
    // Gives Atual a row to work with, so the change and delete buttons act at once.
    if (!m_lista.Linhas.isEmpty()) g->setCurrentCell(0, 0);
    // While the list is shown the criteria stay locked, so what the panel displays keeps matching
    // m_filtro until btnLimparClick.
    ui->pnlFiltro->setEnabled(false);
    ui->btnFiltrar->setEnabled(false);
    HabilitaAcoes(true);
    g->setFocus();
    return true;
}

// Turns the grid and the action buttons on or off together. A button tagged kTagNegado stays off
// even when sim is true.
void TfrmLancBco::HabilitaAcoes(bool sim) {
    ui->dbgLancBco->setEnabled(sim);
    for (QPushButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnImprimir})
        b->setEnabled(sim && Tag(b) != kTagNegado);
}

// Grid rows and m_lista.Linhas share the same index, because Filtra fills them in order. The
// pointer returned goes into m_lista and is no longer valid once Filtra or btnLimparClick replaces
// it; null means no list or no current row.
const TLancBco* TfrmLancBco::Atual() const {
    const int r = ui->dbgLancBco->currentRow();
    return m_filtrado && r >= 0 && r < m_lista.Linhas.size() ? &m_lista.Linhas[r] : nullptr;
}

void TfrmLancBco::btnLimparClick() {
    ui->edtCodConta->clear();
    ui->lblBanco->clear();
    ui->mskDataIni->clear();
    ui->mskDataFim->clear();
    ui->cbxTipo->setCurrentIndex(0);
    ui->cbxDocto->clear();
    ui->cbxDocto->addItem(QStringLiteral("TODOS"));
    ui->lblSaldoAnterior->setText(QStringLiteral("Saldo Banco anterior : "));
    ui->dbgLancBco->setRowCount(0);
    m_lista = {};
    m_filtrado = false;
    ui->pnlFiltro->setEnabled(true);
    ui->btnFiltrar->setEnabled(true);
    HabilitaAcoes(false);
    ui->edtCodConta->setFocus();
}

void TfrmLancBco::btnIncluirClick() {
    if (!m_filtrado) return;
    TfrmEditaLancBco editor(this);
    // The account is the one filtered, taken from m_filtro, so the new entry belongs to the list
    // on screen.
    editor.Inclusao(m_filtro.CodConta);
    if (editor.exec() == QDialog::Accepted) Filtra(false);
    activateWindow();
    ui->dbgLancBco->setFocus();
}

void TfrmLancBco::btnAlterarClick() {
    const TLancBco* l = Atual();
    if (!l) return;
    TfrmEditaLancBco editor(this);
    // The editor makes its own copy of the entry, so the refresh below can replace m_lista without
    // affecting it. After that refresh l must not be used.
    editor.Alteracao(*l);
    if (editor.exec() == QDialog::Accepted) Filtra(false);
    activateWindow();
    ui->dbgLancBco->setFocus();
}

void TfrmLancBco::btnExcluirClick() {
    const TLancBco* l = Atual();
    if (!l || !Confirma(QStringLiteral("Confirma exclusão do lançamento bancário?"))) return;
    try {
        ExcluiLancBco(*l);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // Read again after a failure too, so the grid shows what is stored now.
    Filtra(false);
}

void TfrmLancBco::btnImprimirClick() {
    if (!m_filtrado || !m_conta || m_lista.Linhas.isEmpty()) return;
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        ImprimeLancBco(rdp, m_lista.Linhas, *m_conta);
        // Closing is part of the guarded block: an EOrvalis from printing or closing leads to
        // Aborta and then the message.
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        rdp.Aborta();
        MostraErro(x.Mensagem());
    }
}
