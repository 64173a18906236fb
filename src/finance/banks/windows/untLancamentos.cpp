/*
 * Lists the accounting entries of one cost unit with their running balance, reading them a page at
 * a time. Filtra reads the first page and locks the filter; reaching the end of the grid calls
 * LeMais, which continues after the last entry held, and MostraDe adds the new rows. Grid rows and
 * m_linhas share the same index, and m_fim says that no further page is to be requested. The
 * editor calls back into Filtra after each save, so the list then starts again from its first
 * page.
 */
#include "finance/banks/windows/untLancamentos.h"

#include "finance/banks/windows/BuscasPlanoAntigo.h"
#include "finance/banks/windows/untEditaLancamentos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "platform/ImpressoraTexto.h"
#include "ui_untLancamentos.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

using namespace orv;
using namespace orv::bancos;

TfrmLancamentos* frmLancamentos = nullptr;

namespace {

const bool registrado = RegistraJanela(QStringLiteral("mamLancamentos"), [] { AbreFormulario(frmLancamentos); });

// Entries read at a time: a screen and some, so the first one shows at once on a large unit.
constexpr int kPagina = 200;

}  // namespace

TfrmLancamentos::TfrmLancamentos(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmLancamentos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmLancamentos"));
    ConfiguraBuscaPC(ui->dbleUC, TNivelPC::Unidade, ui->edtCodUC, QStringLiteral("Unidades de custo"), {});
    ui->dbleUC->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
        QMetaObject::invokeMethod(this, [this] { ui->mskDataIni->setFocus(); }, Qt::QueuedConnection);
    };
    ConectaFiltroNumero(ui->edtCodUC, QStringLiteral("#0."), true);
    for (QLineEdit* e : {ui->mskDataIni, ui->mskDataFim}) CompletaDataAoSair(e);
    for (QWidget* w : ui->pnlFiltro->findChildren<QWidget*>()) w->installEventFilter(this);
    ui->dbgLancamentos->installEventFilter(this);
    ui->dbgLancamentos->verticalHeader()->hide();
    // One width for each of the nine columns MostraDe fills; the first column carries no text.
    const int larguras[] = {10, 44, 76, 70, 150, 34, 190, 80, 86};
    for (int i = 0; i < 9; ++i) ui->dbgLancamentos->setColumnWidth(i, larguras[i]);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, &TfrmLancamentos::btnFiltrarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmLancamentos::btnLimparClick);
    connect(ui->btnIncluir, &QPushButton::clicked, this, &TfrmLancamentos::btnIncluirClick);
    connect(ui->btnAlterar, &QPushButton::clicked, this, &TfrmLancamentos::btnAlterarClick);
    connect(ui->btnExcluir, &QPushButton::clicked, this, &TfrmLancamentos::btnExcluirClick);
    connect(ui->btnCPartida, &QPushButton::clicked, this, &TfrmLancamentos::btnCPartidaClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmLancamentos::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->dbgLancamentos, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click does not pass through the button, so its enabled state, which includes
        // the permission, is tested here.
        if (ui->btnAlterar->isEnabled() && Atual()) AbreEditor(true, false);
    });
    // The next entries are read when the user reaches the end of those shown.
    connect(ui->dbgLancamentos->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_fim && v >= ui->dbgLancamentos->verticalScrollBar()->maximum()) LeMais();
    });
    // Covers movement by keyboard or click to the last row read. With an empty list r is -1 and
    // the comparison holds, but LeMais returns at once.
    connect(ui->dbgLancamentos, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!m_fim && r >= m_linhas.size() - 1) LeMais();
    });
}

TfrmLancamentos::~TfrmLancamentos() {
    if (frmLancamentos == this) frmLancamentos = nullptr;
    delete ui;
}

void TfrmLancamentos::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    try {
        // Must precede HabilitaAcoes, which reads the button tags.
        AplicaPermissoes(kModuloLancamentos, this, {ui->btnCPartida, ui->btnImprimir});
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    HabilitaAcoes(false);
    ui->edtCodUC->setFocus();
}

void TfrmLancamentos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmLancamentos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == ui->dbgLancamentos) {
        // As with the double click, Enter opens the editor just when the change button is enabled.
        if (TeclaEnter(k) && Atual() && ui->btnAlterar->isEnabled()) {
            AbreEditor(true, false);
            return true;
        }
        return false;
    }
    if (TeclaEnter(k)) {
        if (o == ui->edtCodUC) {
            const auto c = CodigoEdit(ui->edtCodUC);
            // A known code fills in the name and goes on to the dates. A blank or unknown one
            // clears the name and sends the user to the name field to search there.
            const auto item = c ? LeItemPC(TNivelPC::Unidade, {*c}) : std::nullopt;
            ui->dbleUC->setText(item ? item->Descricao : QString());
            (item ? static_cast<QWidget*>(ui->mskDataIni) : ui->dbleUC)->setFocus();
            return true;
        }
        if (o == ui->dbleUC) {
            if (!ui->dbleUC->text().trimmed().isEmpty()) ui->dbleUC->ExecuteLookUp();
            else ui->mskDataIni->setFocus();
            return true;
        }
        // Enter is turned into a click here, because auto-default is off and the key would
        // otherwise go to NavegaTeclas.
        if (o == ui->btnFiltrar || o == ui->btnLimpar) {
            static_cast<QPushButton*>(o)->click();
            return true;
        }
    }
    if (NavegaTeclas(this, k)) return true;
    return QWidget::eventFilter(o, e);
}

void TfrmLancamentos::btnFiltrarClick() { Filtra(true); }

// With avisa true the unit and dates are checked and become the stored filter; with false the
// stored one is run again. Either way reading restarts at the first page and the current row
// returns to the top.
bool TfrmLancamentos::Filtra(bool avisa) {
    if (avisa) {
        TFiltroLancContabil f;
        if (ui->edtCodUC->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Unidade de custo deve ser informada!"));
            ui->edtCodUC->setFocus();
            return false;
        }
        const auto c = CodigoEdit(ui->edtCodUC);
        const auto uc = c ? LeItemPC(TNivelPC::Unidade, {*c}) : std::nullopt;
        if (!uc) {
            MostraAviso(QStringLiteral("Unidade de custo inválida!"));
            ui->edtCodUC->setFocus();
            ui->edtCodUC->selectAll();
            return false;
        }
        f.CodUC = *c;
        ui->dbleUC->setText(uc->Descricao);
        for (QLineEdit* e : {ui->mskDataIni, ui->mskDataFim}) {
            if (TextoDataEdit(e).isEmpty()) continue;
            e->setText(CompletaData(e->text()));
            const QDate d = QDate::fromString(e->text(), kFormatoData);
            if (!d.isValid()) {
                MostraErro(QStringLiteral("Data inválida!"));
                e->setFocus();
                e->selectAll();
                return false;
            }
            (e == ui->mskDataIni ? f.DataIni : f.DataFim) = d;
        }
        // The filter and the unit's name change together, and just after the checks have passed,
        // so a refused field leaves the earlier pair intact.
        m_filtro = f;
        m_nomeUC = uc->Descricao;
    }
    try {
        m_linhas = FiltraLancContabil(m_filtro, kPagina);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    // A page that is not full is the last one. With 450 entries the reads bring 200, 200 and 50;
    // with exactly 400, a third read brings none and ends the list.
    m_fim = m_linhas.size() < kPagina;
    m_filtrado = true;
    if (m_linhas.isEmpty()) {
        ui->lblSaldoAnterior->setText(QStringLiteral("Saldo Anterior : -"));
        ui->lblSaldoAnterior->setStyleSheet(QString());
    } else {
        const TLancContabil& p = m_linhas.first();
        // Works back from the first entry's balance by undoing that entry. A credit of 100 that
        // left 350 gives 250 before it; a debit of 100 that left 250 gives 350.
        const double antes = p.Natureza == QLatin1String("C") ? p.Saldo - p.Valor : p.Saldo + p.Valor;
        ui->lblSaldoAnterior->setText(QStringLiteral("Saldo Anterior : ") + FormataFloat(QStringLiteral("####0.00"), antes));
        ui->lblSaldoAnterior->setStyleSheet(antes < 0 ? QStringLiteral("color: red;") : QString());
    }
    ui->dbgLancamentos->setRowCount(0);
    MostraDe(0);
    // The widgets are disabled one by one, not through the panel, because disabling the panel
    // would also disable btnLimpar, the way back to a new filter.
    for (QWidget* w : ui->pnlFiltro->findChildren<QWidget*>())
        if (w != ui->btnLimpar) w->setEnabled(false);
    HabilitaAcoes(true);
    ui->dbgLancamentos->setFocus();
    return true;
}

// Appends the next page to m_linhas and the grid. Does nothing at the end of the list or when
// there is no last entry to continue from.
void TfrmLancamentos::LeMais() {
    if (m_fim || m_linhas.isEmpty()) return;
    QVector<TLancContabil> mais;
    try {
        // The last entry held marks where the next page begins, so m_linhas must keep the order in
        // which it was read.
        mais = FiltraLancContabil(m_filtro, kPagina, &m_linhas.last());
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        // Stops further reading after a failure. Otherwise each scroll would repeat the message
        // and the loop in btnImprimirClick, which waits for m_fim, would not end.
        m_fim = true;
        return;
    }
    m_fim = mais.size() < kPagina;
    // Taken before the append: it is the index of the first new row, and MostraDe leaves the rows
    // above it alone.
    const int inicio = m_linhas.size();
    m_linhas += mais;
    MostraDe(inicio);
}

void TfrmLancamentos::MostraDe(int inicio) {
    auto* g = ui->dbgLancamentos;
    // Keeps the grid from emitting currentCellChanged while it is filled, which could call LeMais
    // from inside this method.
    const QSignalBlocker bloqueio(g);
    g->setRowCount(m_linhas.size());
    const QString mascara = QStringLiteral("####0.00");
    for (int r = inicio; r < m_linhas.size(); ++r) {
        const TLancContabil& l = m_linhas[r];
        const QStringList c = {QString(), QString::number(l.CodLanc), l.Data.toString(kFormatoData), l.ContaFormatada(),
                               l.DesConta, l.Natureza, l.Historico, FormataFloat(mascara, l.Valor),
                               FormataFloat(mascara, l.Saldo)};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            if (j >= 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (j == 8 && l.Saldo < 0) it->setForeground(QColor(Qt::red));
            g->setItem(r, j, it);
        }
    }
    // Only a fresh list selects its first row; a later page leaves the user where they were.
    // Column 1 is the first with text.
    if (inicio == 0 && !m_linhas.isEmpty()) g->setCurrentCell(0, 1);
}

void TfrmLancamentos::HabilitaAcoes(bool sim) {
    ui->dbgLancamentos->setEnabled(sim);
    for (QPushButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnCPartida, ui->btnImprimir})
        b->setEnabled(sim && Tag(b) != kTagNegado);
}

// The pointer goes into m_linhas and stops being valid when Filtra, LeMais or btnLimparClick
// changes it, so use it before calling them.
const TLancContabil* TfrmLancamentos::Atual() const {
    const int r = ui->dbgLancamentos->currentRow();
    return r >= 0 && r < m_linhas.size() ? &m_linhas[r] : nullptr;
}

void TfrmLancamentos::btnLimparClick() {
    for (QLineEdit* e : ui->pnlFiltro->findChildren<QLineEdit*>()) e->clear();
    // Undoes the widget-by-widget lock set by Filtra.
    for (QWidget* w : ui->pnlFiltro->findChildren<QWidget*>()) w->setEnabled(true);
    ui->lblSaldoAnterior->setText(QStringLiteral("Saldo Anterior"));
    ui->lblSaldoAnterior->setStyleSheet(QString());
    // The entries go and m_fim is set before the grid is emptied, because emptying it can fire the
    // scroll and row handlers, which would otherwise ask for more.
    m_linhas.clear();
    m_fim = true;
    m_filtrado = false;
    ui->dbgLancamentos->setRowCount(0);
    HabilitaAcoes(false);
    ui->edtCodUC->setFocus();
}

// Opens the editor for a change, a counter-entry or a new entry; alteracao takes precedence over
// contraPartida. For a change the caller must already have checked that Atual() is not null, since
// it is dereferenced below.
void TfrmLancamentos::AbreEditor(bool alteracao, bool contraPartida) {
    if (!m_filtrado) return;
    // Remembered because a save runs Filtra, which moves the current row to the top.
    const int linha = ui->dbgLancamentos->currentRow();
    TfrmEditaLancamentos editor(this);
    editor.AposGravar = [this] { Filtra(false); };
    if (alteracao) {
        // The entry as stored now, not the grid's copy: the change is checked against it on saving.
        std::optional<TLancContabil> l;
        try {
            l = LeLancContabil(Atual()->CodUC, Atual()->CodLanc);
        } catch (const EOrvalis& x) {
            return MostraErro(x.Mensagem());
        }
        // The entry no longer exists, so the user is told and the list is read again without
        // opening the editor.
        if (!l) {
            MostraAviso(kMsgLancAlteradoOutraEstacao);
            Filtra(false);
            return;
        }
        editor.Alteracao(*l, m_nomeUC);
    } else if (contraPartida) {
        // A current row is optional here: without one the counter-entry opens with no history and
        // no value.
        const TLancContabil* a = Atual();
        editor.Inclusao(std::nullopt, QString(), a ? a->Historico : QString(),
                        a ? std::optional<double>(a->Valor) : std::nullopt);
    } else {
        editor.Inclusao(m_filtro.CodUC, m_nomeUC);
    }
    editor.exec();
    // After a save just the first page is loaded again. Row 150 can be selected once more, but row
    // 250 is beyond the 200 rows, and the selection then stays at the top.
    if (alteracao && linha >= 0 && linha < ui->dbgLancamentos->rowCount()) ui->dbgLancamentos->setCurrentCell(linha, 1);
    // Back from the editor the user goes on from the list.
    activateWindow();
    ui->dbgLancamentos->setFocus();
}

void TfrmLancamentos::btnIncluirClick() { AbreEditor(false, false); }

void TfrmLancamentos::btnAlterarClick() {
    if (Atual()) AbreEditor(true, false);
}

// Needs no selected entry, unlike a change.
void TfrmLancamentos::btnCPartidaClick() { AbreEditor(false, true); }

void TfrmLancamentos::btnExcluirClick() {
    const TLancContabil* l = Atual();
    if (!m_filtrado || !l) return;
    if (!Confirma(QStringLiteral("Confirma exclusão do lançamento contábil?"))) return;
    try {
        // l is used before Filtra below, which replaces the entries it points into.
        ExcluiLancContabil(*l);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    Filtra(false);
}

void TfrmLancamentos::btnImprimirClick() {
    // The loop below reads the remaining pages first, so the printout is not limited to what was
    // scrolled into view. It ends on a failed read too, since LeMais sets m_fim then.
    if (!m_filtrado || m_linhas.isEmpty()) return;
    while (!m_fim) LeMais();
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        // The previous balance is printed as the label shows it, so the paper and the screen carry
        // the same text.
        ImprimeLancContabeis(rdp, m_linhas, ui->lblSaldoAnterior->text(),
                             cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed());
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        rdp.Aborta();
        MostraErro(x.Mensagem());
    }
}
