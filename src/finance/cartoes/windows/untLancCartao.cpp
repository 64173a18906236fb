/*
 * Searches card instalments by a filter, lists them with totals per brand, and lets the user
 * compensate, reopen, reverse, re-instal, add, edit or print them. The rows live in m_lista and
 * their marks in m_marcas, both in step with the grid by index, so searching, sorting and clearing
 * must keep the three together. Changes of mark or cursor lead to AjustaBotoes, which decides the
 * buttons. The actions gather the rows, ask the user and leave the writing to the functions of
 * Cartoes.h; the search is then normally run again, so the grid shows what was stored.
 */
#include "finance/cartoes/windows/untLancCartao.h"

#include "finance/cartoes/windows/untSelecionaCondPagTRCartao.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/OrdenaLista.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untLancCartao.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <algorithm>

using namespace orv;
using namespace orv::cartoes;

// The one open instance, or null. The destructor clears it, so it does not point at a form already
// destroyed.
TfrmLancCartao* frmLancCartao = nullptr;

namespace {

// The constant exists for the side effect of its initialiser: the window's opener is registered
// under this name when the program's statics are initialised, with no call from elsewhere.
const bool registrado = RegistraJanela(QStringLiteral("mamLancCartao"), [] { AbreFormulario(frmLancCartao); });

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Gives an invalid QDate when the text does not fit kFormatoData, so callers test isValid() or
// rule out an empty field first.
QDate Data(const QLineEdit* e) { return QDate::fromString(e->text(), kFormatoData); }
bool DataVazia(const QLineEdit* e) {
    // A masked date edit left empty gives its separators (and blanks) only.
    for (const QChar c : e->text())
        if (c.isDigit()) return false;
    return true;
}
// Unreadable or missing text counts as 0. In the filter that means no limit, since only values
// above 0 count there.
double Valor(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text(), v) ? v : 0;
}

}  // namespace

// Sets up widgets and connections only; the brands are read on the first show.
TfrmLancCartao::TfrmLancCartao(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmLancCartao) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    InstalaNavegacao(this);
    // The four dates and two amounts get the same input helpers, so a new filter field of either
    // kind belongs in these lists.
    for (QLineEdit* e : {ui->edtDataIni, ui->edtDataFim, ui->edtVencIni, ui->edtVencFim}) CompletaDataAoSair(e);
    for (QLineEdit* e : {ui->edtValorIni, ui->edtValorFim}) ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
    ConectaFiltroNumero(ui->edtCodCli, QStringLiteral("#0."), true);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmLancCartao::btnFiltrarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmLancCartao::btnLimparClick);
    connect(ui->btnCompensar, &QPushButton::clicked, this, &TfrmLancCartao::btnCompensarClick);
    connect(ui->btnReabrir, &QPushButton::clicked, this, &TfrmLancCartao::btnReabrirClick);
    connect(ui->btnEstornar, &QPushButton::clicked, this, &TfrmLancCartao::btnEstornarClick);
    connect(ui->btnReparcelar, &QPushButton::clicked, this, &TfrmLancCartao::btnReparcelarClick);
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmLancCartao::btnIncluirClick);
    connect(ui->btnEditar, &QPushButton::clicked, this, &TfrmLancCartao::btnEditarClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmLancCartao::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    // Connected to clicked, which only the user causes. The setChecked(false) calls made when
    // searching or clearing therefore do not run MarcaTodos.
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this](bool m) { MarcaTodos(m); });
    connect(ui->dbgLancamentos, &QTableWidget::cellDoubleClicked, this, [this](int r) { Marca(r); });
    // This signal also fires while the grid is being emptied or refilled, so AjustaBotoes must
    // cope with having no current row.
    connect(ui->dbgLancamentos, &QTableWidget::currentCellChanged, this, [this] { AjustaBotoes(); });
    // The form filters the keys of these three widgets itself, because Enter means something
    // different in each; see eventFilter.
    ui->dbgLancamentos->installEventFilter(this);
    ui->edtCodCli->installEventFilter(this);
    ui->dbleCliente->installEventFilter(this);
    ui->dbgLancamentos->verticalHeader()->hide();
    ui->dbgTotais->verticalHeader()->hide();
    // The brand name gives way to the amount, which must show whole.
    ui->dbgTotais->setColumnWidth(0, 96);
    ui->dbgTotais->setColumnWidth(1, 84);
    connect(ui->dbgLancamentos->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmLancCartao::OrdenaPorColuna);
    // Fifteen widths in the column order that MostraLista fills and OrdenaPorColuna sorts by.
    // Adding or moving a column means changing all three.
    const int larguras[] = {22, 52, 76, 44, 78, 100, 150, 76, 74, 68, 38, 90, 80, 52, 74};
    for (int i = 0; i < 15; ++i) ui->dbgLancamentos->setColumnWidth(i, larguras[i]);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // There is nothing to mark until a search returns rows; btnFiltrarClick enables it then.
    ui->chbTodos->setEnabled(false);
}

TfrmLancCartao::~TfrmLancCartao() {
    // Cleared only if it still points at this form, so that destroying one instance cannot lose
    // another.
    if (frmLancCartao == this) frmLancCartao = nullptr;
    delete ui;
}

void TfrmLancCartao::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A form can be shown more than once, after being minimised for example; the property keeps
    // the brands from being reloaded and the chosen one from being lost.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    ui->cbbBandeira->clear();
    // The blank first entry carries code 0, which LeFiltro reads as no brand filter.
    ui->cbbBandeira->addItem(QString(), 0);
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodBan, DesBan From Bandeiras Order by CodBan"));
        // The list shows the names and keeps each brand's code beside its name.
        while (q.next()) ui->cbbBandeira->addItem(q.value(1).toString().trimmed(), q.value(0).toInt());
    } catch (const EOrvalis& x) {
        // A failed read is reported and the form still opens, with the brands added so far.
        MostraErro(x.Mensagem());
    }
    ui->edtDataIni->setFocus();
}

void TfrmLancCartao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // The form is created with delete-on-close, so nothing of it may be used after this call;
        // hence the immediate return.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Returning true swallows the key. Enter in an empty client field is not handled here and goes on
// to the normal processing.
bool TfrmLancCartao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter and Space both toggle the mark of the cursor row. With no current row Marca
        // receives -1 and ignores it.
        if (o == ui->dbgLancamentos && (enter || k->key() == Qt::Key_Space)) {
            Marca(ui->dbgLancamentos->currentRow());
            return true;
        }
        // The code is looked up at once, and the cursor moves to the brand only when the client
        // exists; otherwise it stays for a correction.
        if (enter && o == ui->edtCodCli && !ui->edtCodCli->text().trimmed().isEmpty()) {
            const QVariant n = ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {ui->edtCodCli->text().trimmed().toInt()});
            if (!n.isValid()) {
                MostraAviso(QStringLiteral("Cliente não encontrado!"));
                return true;
            }
            ui->dbleCliente->setText(n.toString().trimmed());
            ui->cbbBandeira->setFocus();
            return true;
        }
        // Takes the first match in name order without showing a list: typing mar searches for
        // names beginning with MAR. Code and name are both filled from the row found, so the
        // filter, which uses the code, agrees with the name on show.
        if (enter && o == ui->dbleCliente && !ui->dbleCliente->text().trimmed().isEmpty()) {
            // The typed name is bound, never part of the SQL.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 CodCli, NomeCli From Clientes Where NomeCli Starting With ? Order by NomeCli"),
                                     {ui->dbleCliente->text().trimmed().toUpper()});
            if (!q.next()) {
                MostraAviso(QStringLiteral("Cliente não encontrado!"));
                return true;
            }
            ui->edtCodCli->setText(q.value(0).toString());
            ui->dbleCliente->setText(q.value(1).toString().trimmed());
            ui->cbbBandeira->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Fills f from the screen and returns false at the first bad date, after warning and moving the
// cursor there. f may then be partly filled and must not be used.
bool TfrmLancCartao::LeFiltro(TFiltroCartoes& f) {
    const std::pair<QLineEdit*, QDate*> datas[] = {
        {ui->edtDataIni, &f.DataIni}, {ui->edtDataFim, &f.DataFim}, {ui->edtVencIni, &f.VencIni}, {ui->edtVencFim, &f.VencFim}};
    for (const auto& [e, d] : datas) {
        // An empty date means no limit on that side, so either end of a range can be given alone.
        if (DataVazia(e)) continue;
        *d = Data(e);
        if (!d->isValid()) {
            MostraAviso(QStringLiteral("Data inválida"));
            e->setFocus();
            return false;
        }
    }
    // Code 0 belongs to the blank entry and leaves CodBan unset instead of searching for brand 0.
    if (const int b = ui->cbbBandeira->currentData().toInt()) f.CodBan = b;
    if (!ui->edtCodCli->text().trimmed().isEmpty()) f.CodCli = ui->edtCodCli->text().trimmed().toInt();
    f.ValorIni = Valor(ui->edtValorIni);
    f.ValorFim = Valor(ui->edtValorFim);
    // The status is matched by the text of the combo box, so its items must keep these spellings;
    // any other text lists every status.
    const QString s = ui->cbbStatus->currentText();
    f.Status = s == QLatin1String("Aberto")       ? TStatusCartao::Aberto
               : s == QLatin1String("Compensado") ? TStatusCartao::Compensado
               : s == QLatin1String("Estornado")  ? TStatusCartao::Estornado
                                                  : TStatusCartao::Todos;
    f.NumComprov = ui->edtNumComprov->text();
    return true;
}

void TfrmLancCartao::btnFiltrarClick() {
    ui->lblTotalSelecionado->setText(QStringLiteral("Total selecionado: 0,00"));
    ui->chbTodos->setChecked(false);
    LimpaOrdenacao();
    TFiltroCartoes f;
    if (!LeFiltro(f)) return;
    // Stopped here with a notice, before ListaCartoes would throw for the same reason.
    if (f.Vazio()) {
        MostraAviso(QStringLiteral("Nenhum filtro informado!"));
        return;
    }
    try {
        m_lista = ListaCartoes(f);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Remembers the status this listing was made with. Compensating and reopening test it and not
    // the combo box, which the user may have changed since the search.
    m_statusFiltrado = f.Status;
    m_filtrado = true;
    // The marks must have the new size before MostraLista runs: touching the grid fires
    // AjustaBotoes, which walks m_lista and reads a mark for each row.
    m_marcas = QVector<bool>(m_lista.size(), false);
    MostraLista();
    ui->btnIncluir->setEnabled(true);
    ui->btnImprimir->setEnabled(true);
    ui->chbTodos->setEnabled(!m_lista.isEmpty());
    ui->dbgLancamentos->setFocus();
}

// Redraws the grid from m_lista and m_marcas. comTotais is false after a sort, because a new order
// leaves the amounts per brand as they were.
void TfrmLancCartao::MostraLista(bool comTotais) {
    auto* g = ui->dbgLancamentos;
    // Going through zero rows discards the old cells and the old cursor position before the new
    // rows are made.
    g->setRowCount(0);
    g->setRowCount(m_lista.size());
    for (int r = 0; r < m_lista.size(); ++r) {
        const auto& l = m_lista[r];
        // Fifteen texts in grid order. The first column shows the mark, so a redraw after a sort
        // restores the marks from m_marcas.
        const QStringList c = {m_marcas[r] ? QStringLiteral("✔") : QString(),
                               QString::number(l.IdLan),
                               l.Data.toString(kFormatoData),
                               QString::number(l.IdCxa),
                               l.Documento,
                               l.NumComprov,
                               QStringLiteral("%1-%2").arg(l.CodCli).arg(l.NomeCli),
                               l.Vencimento.toString(kFormatoData),
                               Fmt(l.ValorParc),
                               Fmt(l.Total),
                               QString::number(l.NumParcela),
                               l.DesBan,
                               l.Comp(),
                               FormataFloat(QStringLiteral("#0.00##"), l.Taxa),
                               Fmt(l.ValorOriginal)};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            // Right-aligns the amounts and the fee: columns 8 and 9 here, 13 and 14 on the next
            // line.
            if (j >= 8 && j <= 9) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (j >= 13) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, j, it);
        }
    }
    if (comTotais) ui->dbgTotais->setRowCount(0);
    for (const auto& t : comTotais ? TotaisPorBandeira(m_lista) : QVector<TTotalBandeira>{}) {
        const int r = ui->dbgTotais->rowCount();
        ui->dbgTotais->insertRow(r);
        ui->dbgTotais->setItem(r, 0, new QTableWidgetItem(t.Bandeira));
        auto* v = new QTableWidgetItem(Fmt(t.Valor));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui->dbgTotais->setItem(r, 1, v);
    }
    // The cursor goes to the first row after each redraw, so keyboard marking and editing have a
    // row to work on.
    if (!m_lista.isEmpty()) g->setCurrentCell(0, 1);
    // Called directly as well, because an empty list moves no cursor and would leave the buttons
    // as they were.
    AjustaBotoes();
}

// Null when there is no cursor row. The pointer leads into m_lista and is good only until the list
// is searched, sorted or cleared again; copy the row to keep it longer.
const TLinhaCartao* TfrmLancCartao::Atual() const {
    const int r = ui->dbgLancamentos->currentRow();
    return r >= 0 && r < m_lista.size() ? &m_lista[r] : nullptr;
}

void TfrmLancCartao::AjustaBotoes() {
    const TLinhaCartao* l = Atual();
    // The rows an action acts on decide its button: the marked rows once any is marked, the cursor
    // row while none is (the action then asks for a mark).
    const auto marcadas = Marcadas();
    bool aberto = l && l->Compensado == 0, compensado = l && l->Compensado == 1;
    if (!marcadas.isEmpty()) {
        // Marks replace the cursor's verdict. Two open rows enable compensation; one open and one
        // compensated row enable neither group; two compensated rows do not enable reopening or
        // reversing, which take one card at a time.
        aberto = std::all_of(marcadas.cbegin(), marcadas.cend(), [](const TLinhaCartao& m) { return m.Compensado == 0; });
        compensado = marcadas.size() == 1 && marcadas.first().Compensado == 1;
    }
    ui->btnCompensar->setEnabled(aberto);
    ui->btnReparcelar->setEnabled(aberto);
    ui->btnEditar->setEnabled(aberto);
    ui->btnReabrir->setEnabled(compensado);
    ui->btnEstornar->setEnabled(compensado);
    // This label follows the cursor row even while other rows are marked.
    ui->lblEstornado->setText(l && l->Compensado == 2 ? QStringLiteral("Lançamento estornado") : QString());
}

// Adds up the net instalment values, after the fee, of the marked rows. It starts from zero each
// time, so repeated marking and unmarking leaves no rounding residue.
void TfrmLancCartao::AtualizaTotalMarcado() {
    double total = 0;
    for (int i = 0; i < m_lista.size(); ++i)
        if (m_marcas[i]) total += m_lista[i].ValorParc;
    ui->lblTotalSelecionado->setText(QStringLiteral("Total selecionado: ") + Fmt(total));
}

// Toggles one row. The range check is needed because the grid reports -1 when it has no current
// row.
void TfrmLancCartao::Marca(int linha) {
    if (linha < 0 || linha >= m_lista.size()) return;
    m_marcas[linha] = !m_marcas[linha];
    ui->dbgLancamentos->item(linha, 0)->setText(m_marcas[linha] ? QStringLiteral("✔") : QString());
    AtualizaTotalMarcado();
    AjustaBotoes();
}

// Sets all rows to the same state instead of toggling them. Total and buttons are refreshed once
// after the loop, as each refresh walks the whole list.
void TfrmLancCartao::MarcaTodos(bool marca) {
    for (int i = 0; i < m_lista.size(); ++i) {
        m_marcas[i] = marca;
        ui->dbgLancamentos->item(i, 0)->setText(marca ? QStringLiteral("✔") : QString());
    }
    AtualizaTotalMarcado();
    AjustaBotoes();
}

// Rows and marks go to OrdenaLista together so that a mark stays with its row. The callback
// returns typed values, not the cell texts: as text 10,00 would come before 9,00. The client
// column shows code and name but sorts by name alone.
void TfrmLancCartao::OrdenaPorColuna(int coluna) {
    const bool ordenou = OrdenaLista(ui->dbgLancamentos, m_colunaOrdem, m_direcoes, coluna, m_lista, m_marcas,
                                     [](const TLinhaCartao& l, bool marca, int c) -> QVariant {
                                         switch (c) {
                                         case 0: return marca;
                                         case 1: return l.IdLan;
                                         case 2: return l.Data;
                                         case 3: return l.IdCxa;
                                         case 4: return l.Documento;
                                         case 5: return l.NumComprov;
                                         case 6: return l.NomeCli;
                                         case 7: return l.Vencimento;
                                         case 8: return l.ValorParc;
                                         case 9: return l.Total;
                                         case 10: return l.NumParcela;
                                         case 11: return l.DesBan;
                                         case 12: return l.Comp();
                                         case 13: return l.Taxa;
                                         default: return l.ValorOriginal;
                                         }
                                     });
    // The grid is redrawn only when OrdenaLista reports a sort, and without the totals.
    if (ordenou) MostraLista(false);
}

void TfrmLancCartao::LimpaOrdenacao() { LimpaOrdemLista(ui->dbgLancamentos, m_colunaOrdem, m_direcoes); }

// Returns copies in the order on screen, so an action can keep using them after the list itself is
// replaced.
QVector<TLinhaCartao> TfrmLancCartao::Marcadas() const {
    QVector<TLinhaCartao> r;
    for (int i = 0; i < m_lista.size(); ++i)
        if (m_marcas[i]) r << m_lista[i];
    return r;
}

// Returns the form to its state before a search. Compensating and reopening also call it after a
// failure, so that rows which may have changed meanwhile cannot be acted on again without a new
// search.
void TfrmLancCartao::btnLimparClick() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->cbbBandeira->setCurrentIndex(0);
    ui->cbbStatus->setCurrentIndex(0);
    // Emptied before the grid, because removing the grid's rows can fire AjustaBotoes, which then
    // finds no rows to judge.
    m_lista.clear();
    m_marcas.clear();
    m_filtrado = false;
    ui->dbgLancamentos->setRowCount(0);
    ui->dbgTotais->setRowCount(0);
    ui->lblTotalSelecionado->setText(QStringLiteral("Total selecionado: 0,00"));
    ui->lblEstornado->clear();
    ui->chbTodos->setChecked(false);
    ui->chbTodos->setEnabled(false);
    for (QPushButton* b : {ui->btnIncluir, ui->btnCompensar, ui->btnReparcelar, ui->btnEstornar, ui->btnImprimir, ui->btnReabrir, ui->btnEditar})
        b->setEnabled(false);
    ui->edtDataIni->setFocus();
}

// ---- Actions -----------------------------------------------------------------------------------------

void TfrmLancCartao::btnCompensarClick() {
    // The checks run from cheap to costly: something marked, the listing's status, the permission,
    // the cost unit, and last the selection rules, which receive the database. Nothing is written
    // before the date dialog and its questions are answered.
    const auto marcadas = Marcadas();
    if (m_lista.isEmpty() || marcadas.isEmpty()) return MostraInformacao(QStringLiteral("Nenhum registro selecionado!"));
    if (m_statusFiltrado != TStatusCartao::Aberto)
        return MostraInformacao(QStringLiteral("Para compensar cartões pesquise somente status ABERTO!"));
    if (!TemAcesso(kModuloCartoes, QStringLiteral("PE1")))
        return MostraInformacao(QStringLiteral("Você não tem permissão para compensar lançamentos!"));
    const TLinhaCartao* atual = Atual();
    if (atual && !atual->CodUC) return MostraAviso(QStringLiteral("Unidade de custo não configurada para %1!").arg(atual->DesBan));
    if (const QString m = ValidaSelecaoCartao(TAcaoCartao::Compensar, marcadas); !m.isEmpty()) return MostraAviso(m);

    // The date is asked before anything is written.
    std::optional<QDate> comum = marcadas[0].Vencimento;
    for (const auto& l : marcadas)
        if (l.Vencimento != *comum) comum.reset();
    TfrmDinamico* d = CriaFormDinamico(QStringLiteral("Baixa de cartões"), 180, 300, 2, {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")},
                                       {true, true}, this);
    auto* rotulo = new QLabel(QStringLiteral("Data baixa"), d->pnlDinamico);
    rotulo->setGeometry(35, 45, 60, 18);
    auto* edt = new QLineEdit(d->pnlDinamico);
    edt->setObjectName(QStringLiteral("edtDataBaixa"));
    edt->setInputMask(QStringLiteral("99/99/9999;_"));
    edt->setGeometry(100, 41, 100, 22);
    if (comum) edt->setText(comum->toString(kFormatoData));
    CompletaDataAoSair(edt);
    edt->setFocus();
    const bool ok = d->exec() == QDialog::Accepted;
    // The text is read before the dialog, which owns the edit, is deleted.
    const QString texto = edt->text();
    delete d;
    if (!ok) return;
    // Stays invalid when the field is left blank; CompensaCartoes then posts each row on its own
    // due date.
    QDate dataBaixa;
    const bool vazia = std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
    if (!vazia) {
        dataBaixa = QDate::fromString(texto, kFormatoData);
        if (!dataBaixa.isValid()) return MostraAviso(QStringLiteral("Data inválida"));
        // A date other than today needs two confirmations, today's date only the second. Declining
        // either one gives up the whole compensation, not just the date.
        if (dataBaixa != QDate::currentDate() && !Confirma(QStringLiteral("Data diferente da data atual! Confirma baixa?"))) return;
        if (!Confirma(QStringLiteral("Deseja criar movimentação financeira em ") + dataBaixa.toString(kFormatoData) + QStringLiteral("?\r\r") +
                      QStringLiteral("Para movimentação financeira no vencimento deixe data de baixa em branco! ")))
            return;
    }
    // The audit text names each marked row by its number: rows 101 and 102 give 101 - 102.
    QStringList ids;
    for (const auto& l : marcadas) ids << QString::number(l.IdLan);
    QString lista = ids.join(QStringLiteral(" - "));
    if (comum && dataBaixa.isValid() && dataBaixa != *comum) lista += QStringLiteral("\rData da baixa foi alterada");
    const QString auditoria = QStringLiteral("Lancamentos compensados: Data ") + (atual ? atual->Data.toString(kFormatoData) : QString()) +
                              QStringLiteral(" Lanc. ") + lista;
    try {
        CompensaCartoes(marcadas, dataBaixa, auditoria);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // The list no longer matches the database for certain, so it is cleared and the user has
        // to search again.
        btnLimparClick();
        return;
    }
    btnFiltrarClick();
}

void TfrmLancCartao::btnReabrirClick() {
    // Goes through the same order of checks as compensation, but needs a listing made with the
    // compensated status and a permission of its own.
    const auto marcadas = Marcadas();
    if (m_lista.isEmpty() || marcadas.isEmpty()) return MostraInformacao(QStringLiteral("Nenhum registro selecionado!"));
    if (m_statusFiltrado != TStatusCartao::Compensado)
        return MostraInformacao(QStringLiteral("Para reabrir cartões pesquise somente status COMPENSADO!"));
    if (!TemAcesso(kModuloCartoes, QStringLiteral("PE2")))
        return MostraInformacao(QStringLiteral("Você não tem permissão para reabrir lançamentos!"));
    const TLinhaCartao* atual = Atual();
    if (atual && !atual->CodUC) return MostraAviso(QStringLiteral("Unidade de custo não configurada para %1!").arg(atual->DesBan));
    if (const QString m = ValidaSelecaoCartao(TAcaoCartao::Reabrir, marcadas); !m.isEmpty()) return MostraAviso(m);
    if (!Confirma(QStringLiteral("Deseja reabrir o lançamentos selecionado?"))) return;
    try {
        // The marked row itself, by its number: never the row the cursor happens to be on.
        ReabreCartao(marcadas[0]);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        btnLimparClick();
        return;
    }
    btnFiltrarClick();
}

void TfrmLancCartao::btnEstornarClick() {
    // The permission comes first here, and there is no test of the listing's status: a reversal
    // can start from a search over any status and relies on the selection check.
    if (!TemAcesso(kModuloCartoes, QStringLiteral("PE4")))
        return MostraInformacao(QStringLiteral("Você não possui permissão para estornar lançamento!"));
    const auto marcadas = Marcadas();
    if (const QString m = ValidaSelecaoCartao(TAcaoCartao::Estornar, marcadas); !m.isEmpty()) return MostraAviso(m);
    if (!Confirma(QStringLiteral("Deseja estornar o lançamento?"))) return;
    try {
        // One marked row is enough to identify the card, since EstornaCartao reverses all its
        // instalments.
        EstornaCartao(marcadas[0]);
    } catch (const EOrvalis& e) {
        // Unlike compensating and reopening, a failure here leaves the list and the marks on
        // screen.
        MostraErro(e.Mensagem());
        return;
    }
    btnFiltrarClick();
}

void TfrmLancCartao::btnReparcelarClick() {
    if (!TemAcesso(kModuloCartoes, QStringLiteral("PE3")))
        return MostraInformacao(QStringLiteral("Você não tem permissão para reparcelar lançamentos!"));
    const auto marcadas = Marcadas();
    if (const QString m = ValidaSelecaoCartao(TAcaoCartao::Reparcelar, marcadas); !m.isEmpty()) return MostraAviso(m);
    // A reference into the local copy, so it stays good while the dialog below is open.
    const TLinhaCartao& l = marcadas[0];
    // The marked row being open is not enough: re-instalment replaces the whole card, so one
    // compensated instalment anywhere in it blocks the action.
    if (ExisteParcelaCompensada(l.IdCxa, l.LinhaCxa))
        return MostraAviso(QStringLiteral("Não é possível realizar o reparcelamento, pois existem \rparcelas compensadas!"));
    // The new object is not assigned here: the code relies on the constructor storing it in
    // frmSelecionaCondPagTRCartao, which the next lines use. The total passed is the card's full
    // value before the fee, as the fee is worked out anew.
    if (!frmSelecionaCondPagTRCartao)
        new TfrmSelecionaCondPagTRCartao(this, l.IdCxa, l.LinhaCxa, TotalOriginalCartao(l.IdCxa, l.LinhaCxa), l.CodCli, l.Data);
    frmSelecionaCondPagTRCartao->exec();
    delete frmSelecionaCondPagTRCartao;
    // Searches again even when the dialog was cancelled, whereas adding a card does so only on
    // acceptance.
    btnFiltrarClick();
}

void TfrmLancCartao::btnIncluirClick() {
    if (!TemAcesso(kModuloCartoes, QStringLiteral("PE5")))
        return MostraInformacao(QStringLiteral("Você não tem permissão para incluir lançamentos!"));
    // Zeros for entry, line, total and client stand for a new card typed by hand, dated today.
    if (!frmSelecionaCondPagTRCartao) new TfrmSelecionaCondPagTRCartao(this, 0, 0, 0, 0, QDate::currentDate());
    const bool ok = frmSelecionaCondPagTRCartao->exec() == QDialog::Accepted;
    delete frmSelecionaCondPagTRCartao;
    // Without a listing on screen there is no search to repeat, so the new card is stored and the
    // grid left as it is.
    if (ok && m_filtrado) btnFiltrarClick();
}

void TfrmLancCartao::btnEditarClick() {
    // Edits the cursor row, whatever is marked, and does nothing unless that row is open.
    const TLinhaCartao* atual = Atual();
    if (!atual || atual->Compensado != 0) return;
    // A copy, because the handlers below capture it by value and must not depend on a pointer into
    // m_lista.
    const TLinhaCartao l = *atual;
    TfrmDinamico* d = CriaFormDinamico(QStringLiteral("Edita lançamento cartão"), 280, 450, 2,
                                       {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this);
    auto* p = new QFrame(d->pnlDinamico);
    p->setObjectName(QStringLiteral("pnlEdita"));
    p->setGeometry(4, 4, 440, 196);
    int y = 6;
    const auto linha = [&](const QString& rot, const QString& nome, const QString& texto, bool edita, int largura = 100) {
        auto* r = new QLabel(rot, p);
        r->setGeometry(8, y + 2, 90, 18);
        auto* e = new QLineEdit(p);
        e->setObjectName(nome);
        e->setGeometry(100, y, largura, 22);
        e->setText(texto);
        e->setEnabled(edita);
        y += 27;
        return e;
    };
    linha(QStringLiteral("Cód.lanc."), QStringLiteral("edtIdLan"), QString::number(l.IdLan), false);
    linha(QStringLiteral("Cliente"), QStringLiteral("edtCliente"), QStringLiteral("%1-%2").arg(l.CodCli).arg(l.NomeCli), false, 320);
    linha(QStringLiteral("Vlr original"), QStringLiteral("edtVlrOriginal"), Fmt(l.ValorOriginal), false);
    linha(QStringLiteral("Parcela"), QStringLiteral("edtParcela"), QStringLiteral("%1 de %2").arg(l.NumParcela).arg(l.Parcelas), false);
    linha(QStringLiteral("Data lanc."), QStringLiteral("edtDataLanc"), l.Data.toString(kFormatoData), false);
    QLineEdit* venc = linha(QStringLiteral("Data venc."), QStringLiteral("edtDataVenc"), l.Vencimento.toString(kFormatoData), true);
    venc->setInputMask(QStringLiteral("99/99/9999;_"));
    venc->setText(l.Vencimento.toString(kFormatoData));
    CompletaDataAoSair(venc);
    y = 6 + 27 * 5;
    auto* rb = new QLabel(QStringLiteral("Bandeira"), p);
    rb->setGeometry(220, y - 27 + 2, 60, 18);
    auto* codBan = new QLineEdit(p);
    codBan->setObjectName(QStringLiteral("edtCodBan"));
    codBan->setMaxLength(2);
    codBan->setGeometry(280, y - 27, 30, 22);
    codBan->setText(QString::number(l.CodBan));
    // The brands that can take the instalment are those with a cost unit: the list shows it.
    auto* desBan = new TDBZLookUpEdit(p);
    desBan->setObjectName(QStringLiteral("dbleDesBan"));
    desBan->setGeometry(314, y - 27, 124, 22);
    desBan->setText(l.DesBan);
    desBan->setTableName(QStringLiteral("BANDEIRAS"));
    desBan->setLookUpField(QStringLiteral("DESBAN"));
    desBan->setListFields({QStringLiteral("CODBAN"), QStringLiteral("DESBAN"), QStringLiteral("CODCONTA")});
    desBan->setReturnField(QStringLiteral("CODBAN"));
    desBan->setEditName(QStringLiteral("edtCodBan"));
    desBan->setLookUpWindowCaption(QStringLiteral("Descrição da bandeira"));
    desBan->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("UC")});
    desBan->setMessageNotFound(QStringLiteral("Bandeira inválida!"));
    desBan->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // Other queries of the widget pass unchanged. The size test protects the two lines kept
        // below: the new Select and the comparison the widget built.
        if (metodo != QLatin1String("DoLookUp") || linhas.size() < 2) return;
        linhas[0] = QStringLiteral("Select B.CODBAN, B.DESBAN, C.CODCONTA From BANDEIRAS B Inner Join CONTAS C On B.CODUC = C.CODCONTA "
                                   "Where B.DESBAN");
        // Keeps the Select and the comparison and replaces whatever followed with an order by
        // brand name.
        linhas = linhas.mid(0, 2) << QStringLiteral(" order by B.DESBAN");
    };
    QLineEdit* taxa = linha(QStringLiteral("Taxa %"), QStringLiteral("edtTaxa"), FormataFloat(QStringLiteral("#0.00##"), l.Taxa), true);
    QLineEdit* parc = linha(QStringLiteral("Vlr.parcela"), QStringLiteral("edtVlrParcela"), FormataFloat(QStringLiteral("#0.00##"), l.ValorParc), true);
    ConectaFiltroNumero(taxa, QStringLiteral("#0.0000"), true);
    ConectaFiltroNumero(parc, QStringLiteral("#0.0000"), true);
    // The name follows the code on leaving the field; an unknown code blanks it, so the old name
    // cannot stay beside a wrong code.
    connect(codBan, &QLineEdit::editingFinished, d, [=] {
        const auto b = LeBandeira(codBan->text().trimmed().toInt());
        desBan->setText(b ? b->DesBan : QString());
    });
    InterceptaTeclas(codBan, [=](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        const auto b = LeBandeira(codBan->text().trimmed().toInt());
        desBan->setText(b ? b->DesBan : QString());
        // A known brand moves on to the fee; an unknown one leads to the search by name.
        if (b) taxa->setFocus();
        else desBan->setFocus();
        return true;
    });
    desBan->OnSelect = [=](TDBZLookUpEdit*, const QString&, QString&, QString&) { taxa->setFocus(); };
    InterceptaTeclas(desBan, [=](QKeyEvent* k) {
        if (!TeclaEnter(k) || desBan->text().trimmed().isEmpty()) return false;
        desBan->ExecuteLookUp();
        // The list gone, the dialog takes the keyboard back where the choice sent it.
        QWidget* foco = d->focusWidget() ? d->focusWidget() : taxa;
        d->activateWindow();
        foco->setFocus();
        return true;
    });
    // Fee and net value follow each other when either is left.
    connect(taxa, &QLineEdit::editingFinished, d, [=] {
        try {
            parc->setText(FormataFloat(QStringLiteral("#0.00##"), ValorLiquido(l.ValorOriginal, Valor(taxa))));
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
        }
    });
    // The way back: 195 out of 200 gives a fee of 2.5. A refused value shows the message and
    // leaves the other field unchanged.
    connect(parc, &QLineEdit::editingFinished, d, [=] {
        try {
            taxa->setText(FormataFloat(QStringLiteral("#0.00##"), TaxaDoLiquido(l.ValorOriginal, Valor(parc))));
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
        }
    });
    // The button's own accept is removed so that a refused change keeps the dialog open with what
    // was typed; the handler below accepts only after the change was stored.
    QObject::disconnect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, &QDialog::accept);
    connect(d->btnDinamicoConfirmar, &QPushButton::clicked, d, [=] {
        try {
            const double t = Valor(taxa);
            // The fee is tested again on confirming, as the handler above only warns and leaves
            // the typed value in place. Throwing sends it through the same message path as a
            // failure in EditaParcelaCartao.
            if (t < 0 || t > 100) throw EOrvalis(QStringLiteral("Taxa deve estar entre 0 e 100%!"));
            EditaParcelaCartao(l.IdLan, codBan->text().trimmed().toInt(), t, Valor(parc), Data(venc));
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
            return;
        }
        d->accept();
    });
    venc->setFocus();
    const bool ok = d->exec() == QDialog::Accepted;
    delete d;
    // A changed due date, brand or value may take the row out of the filter, so the list is read
    // again instead of patched.
    if (ok) btnFiltrarClick();
}

void TfrmLancCartao::btnImprimirClick() {
    // Printing takes the whole list in its present order, sorted columns included, and ignores the
    // marks.
    if (m_lista.isEmpty()) return MostraInformacao(QStringLiteral("Nenhum registro selecionado para impressão!"));
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        ImprimeLancamentosCartao(rdp, m_lista);
        // Inside the try, so that an error while closing also ends in Aborta and a message.
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}
