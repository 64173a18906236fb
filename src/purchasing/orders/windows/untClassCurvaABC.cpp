/*
 * Maintains the ABC curve definitions and runs or prints the classification of products over a
 * turnover period. The curves are read into m_curvas in the order of the grid's rows, so one row
 * number indexes both. m_modo is the state the methods share: empty while browsing, "I" while
 * inserting, "A" while altering; it decides whether the edits or the grid are enabled and which
 * actions respond. Confirmar and Excluir write to the database and then load the curves again.
 * Classificar and Imprimir first go through Periodo, which checks the dates and the stored curves.
 */
#include "purchasing/orders/windows/untClassCurvaABC.h"

#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untAguarde.h"
#include "ui_untClassCurvaABC.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace orv {

using namespace compras;
using bancos::DataDe;
using bancos::Digitado;

TfrmClassCurvaABC* frmClassCurvaABC = nullptr;

namespace {
// The window is registered as a side effect of initialising this constant; the lambda opens it
// through the global frmClassCurvaABC.
const bool registrado = RegistraJanela(QStringLiteral("mamClassCurvaABC"), [] { AbreFormulario(frmClassCurvaABC); });

// No value gives an empty text, which LeOpcional reads back as no value, so a blank percentage
// survives an edit unchanged.
QString Numero(const std::optional<double>& v) { return v ? FormataFloat(QStringLiteral("#0.00"), *v) : QString(); }

// An empty edit is no value; a value that is not a number refuses the edit.
bool LeOpcional(QLineEdit* e, std::optional<double>& v) {
    const QString t = e->text().trimmed();
    // Cleared first, so that an empty or refused edit leaves v without a value whatever it held
    // before.
    v.reset();
    if (t.isEmpty()) return true;
    double x = 0;
    if (!TentaLerValor(t, x)) {
        MostraAviso(QStringLiteral("Valor inválido!"));
        e->setFocus();
        return false;
    }
    v = x;
    return true;
}
}  // namespace

TfrmClassCurvaABC::TfrmClassCurvaABC(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmClassCurvaABC>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmClassCurvaABC"));
    setWindowTitle(QStringLiteral("Classificação de curva ABC"));
    auto* g = m_ui->grdCurvas;
    g->setColumnCount(4);
    g->setHorizontalHeaderLabels({QStringLiteral("Curva"), QStringLiteral("Ordem"), QStringLiteral("Percentual"),
                                  QStringLiteral("Inatividade (meses)")});
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 3; ++c) g->setColumnWidth(c, 110);
    ConectaFiltroNumero(m_ui->edtOrdem, QStringLiteral("#0.00"), true);
    ConectaFiltroNumero(m_ui->edtPercentual, QStringLiteral("##.00"), true);
    ConectaFiltroNumero(m_ui->edtInatividade, QStringLiteral("##.00"), true);
    CompletaDataAoSair(m_ui->edtGiroIni);
    CompletaDataAoSair(m_ui->edtGiroFin);
    const QDate hoje = QDate::currentDate();
    // The period starts out as the last 90 days: opened on 31 March of a leap year, it begins on 1
    // January.
    m_ui->edtGiroIni->setText(hoje.addDays(-90).toString(QStringLiteral("dd/MM/yyyy")));
    m_ui->edtGiroFin->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    connect(g, &QTableWidget::currentCellChanged, this, [this] { MostraAtual(); });
    connect(m_ui->btnIncluir, &QPushButton::clicked, this, [this] { Incluir(); });
    connect(m_ui->btnAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(m_ui->btnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(m_ui->btnClassificar, &QPushButton::clicked, this, [this] { Classificar(); });
    connect(m_ui->btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    resize(760, 480);
    // Comes last because it fills the grid and the edits prepared above.
    CarregaCurvas();
}

TfrmClassCurvaABC::~TfrmClassCurvaABC() = default;

void TfrmClassCurvaABC::showEvent(QShowEvent* e) {
    // The permissions are applied on the first show only; later shows skip them.
    if (!m_permissoes) {
        m_permissoes = true;
        AplicaPermissoes(169, this);
    }
    QWidget::showEvent(e);
}

void TfrmClassCurvaABC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape leaves an edit in progress first; only while browsing does it close the window.
        if (!m_modo.isEmpty()) Cancelar();
        else close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

void TfrmClassCurvaABC::CarregaCurvas() {
    try {
        m_curvas = LeCurvas();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // After a failed read the list is emptied, so the grid ends with no rows instead of rows
        // that may no longer match.
        m_curvas.clear();
    }
    auto* g = m_ui->grdCurvas;
    g->setRowCount(int(m_curvas.size()));
    for (int r = 0; r < int(m_curvas.size()); ++r) {
        const TCurva& c = m_curvas[size_t(r)];
        const QStringList t{c.Curva, QString::number(c.Ordem), Numero(c.Percent),
                            c.Inatividade ? QString::number(*c.Inatividade) : QString()};
        for (int k = 0; k < 4; ++k) {
            auto* it = new QTableWidgetItem(t[k]);
            if (k > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, k, it);
        }
    }
    if (!m_curvas.empty()) g->setCurrentCell(0, 0);
    // Called directly as well, because currentCellChanged is not emitted when cell 0,0 was already
    // current or the list is empty.
    MostraAtual();
}

void TfrmClassCurvaABC::MostraAtual() {
    // During an insertion or alteration the edits hold what the user is typing, so a change of row
    // must not overwrite them.
    if (!m_modo.isEmpty()) return;
    const int r = m_ui->grdCurvas->currentRow();
    const bool tem = r >= 0 && r < int(m_curvas.size());
    const TCurva c = tem ? m_curvas[size_t(r)] : TCurva();
    m_ui->edtCurva->setText(c.Curva);
    // Ordem is a plain integer, so without this test an empty list would show a number where there
    // is no curve.
    m_ui->edtOrdem->setText(tem ? QString::number(c.Ordem) : QString());
    m_ui->edtPercentual->setText(Numero(c.Percent));
    m_ui->edtInatividade->setText(c.Inatividade ? QString::number(*c.Inatividade) : QString());
}

// Enters edit mode, or leaves it when modo is empty. The grid is disabled during an edit so that
// the user cannot move the current row, from which Confirmar takes the original curve.
void TfrmClassCurvaABC::Edita(const QString& modo) {
    m_modo = modo;
    const bool edita = !modo.isEmpty();
    for (QLineEdit* e : {m_ui->edtCurva, m_ui->edtOrdem, m_ui->edtPercentual, m_ui->edtInatividade}) e->setEnabled(edita);
    m_ui->grdCurvas->setEnabled(!edita);
    if (edita) m_ui->edtCurva->setFocus();
    else m_ui->grdCurvas->setFocus();
}

void TfrmClassCurvaABC::Incluir() {
    if (!m_modo.isEmpty()) return;
    for (QLineEdit* e : {m_ui->edtCurva, m_ui->edtOrdem, m_ui->edtPercentual, m_ui->edtInatividade}) e->clear();
    Edita(QStringLiteral("I"));
}

void TfrmClassCurvaABC::Alterar() {
    // The edits are not filled here: MostraAtual already put the current curve in them when its
    // row was selected.
    if (!m_modo.isEmpty() || m_ui->grdCurvas->currentRow() < 0 || m_curvas.empty()) return;
    Edita(QStringLiteral("A"));
}

void TfrmClassCurvaABC::Excluir() {
    const int r = m_ui->grdCurvas->currentRow();
    if (!m_modo.isEmpty() || r < 0 || r >= int(m_curvas.size())) return;
    if (!Confirma(QStringLiteral("Confirma exclusão da curva?"))) return;
    try {
        ExcluiCurva(m_curvas[size_t(r)].Curva);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // Loaded again even after a failed deletion, so the grid shows what the database holds.
    CarregaCurvas();
}

// Reads and checks everything before writing. Each refusal returns with m_modo untouched, so the
// typed values stay in the edits to be corrected.
void TfrmClassCurvaABC::Confirmar() {
    if (m_modo.isEmpty()) return;
    TCurva c;
    c.Curva = m_ui->edtCurva->text().trimmed().toUpper();
    std::optional<double> ordem, inat;
    if (!LeOpcional(m_ui->edtOrdem, ordem) || !LeOpcional(m_ui->edtPercentual, c.Percent) ||
        !LeOpcional(m_ui->edtInatividade, inat))
        return;
    // Order and inactivity are cut to whole numbers: 2,75 becomes 2. An empty order becomes 0,
    // while an empty inactivity stays without a value.
    c.Ordem = int(ordem.value_or(0));
    if (inat) c.Inatividade = int(*inat);
    if (const QString m = ValidaCurva(c); !m.isEmpty()) {
        MostraAviso(m);
        return;
    }
    const int r = m_ui->grdCurvas->currentRow();
    // An alteration passes the name as it was read, since the edit may have changed the name
    // itself; an insertion passes an empty one.
    const QString original = m_modo == QLatin1String("A") && r >= 0 && r < int(m_curvas.size()) ? m_curvas[size_t(r)].Curva : QString();
    try {
        GravaCurva(c, original);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Browsing must be restored before the reload, because MostraAtual does nothing while m_modo
    // is set.
    Edita(QString());
    CarregaCurvas();
    // The saved curve is looked up by name, since its row may differ after the reload.
    for (int i = 0; i < int(m_curvas.size()); ++i)
        if (m_curvas[size_t(i)].Curva == c.Curva) m_ui->grdCurvas->setCurrentCell(i, 0);
}

void TfrmClassCurvaABC::Cancelar() {
    if (m_modo.isEmpty()) return;
    Edita(QString());
    MostraAtual();
}

// Fills both dates and returns true only when they pass and ConfereCurvas has no message. Each
// refusal has already been shown, so the callers just return.
bool TfrmClassCurvaABC::Periodo(QDate& ini, QDate& fim) {
    ini = DataDe(m_ui->edtGiroIni);
    fim = DataDe(m_ui->edtGiroFin);
    // A date typed but not a date is refused by name; an empty one falls to the checks' own words.
    if (Digitado(m_ui->edtGiroIni) && !ini.isValid()) {
        MostraAviso(QStringLiteral("Data do giro inicial inválida!"));
        return false;
    }
    if (Digitado(m_ui->edtGiroFin) && !fim.isValid()) {
        MostraAviso(QStringLiteral("Data do giro final inválida!"));
        return false;
    }
    QString m;
    try {
        // The curves are read again instead of using m_curvas, so the check also sees changes
        // saved from another workstation. A read error becomes the message and refuses the period
        // like a failed check.
        m = ConfereCurvas(ini, fim, LeCurvas());
    } catch (const EOrvalis& e) {
        m = e.Mensagem();
    }
    if (!m.isEmpty()) {
        MostraAviso(m);
        return false;
    }
    return true;
}

void TfrmClassCurvaABC::Classificar() {
    QDate ini, fim;
    if (!Periodo(ini, fim)) return;
    if (!Confirma(QStringLiteral("Deseja executar a classificação da Curva ABC?"))) return;
    {
        // The count as the products are classified; "Cancelar" rolls the whole classification back.
        TAndamentoJanela andamento(QStringLiteral("Classificando Curva. Aguarde..."), this);
        try {
            andamento.Avanca(0, 0);
            ClassificaCurvaABC(ini, fim, QDate::currentDate(), zcnOrvalis(),
                               [&](int feitos, int total) { andamento.Avanca(feitos, total); });
        } catch (const EOrvalis& e) {
            // An exception that follows the user's own cancellation is not shown as an error;
            // either way the success message below is skipped.
            if (!andamento.Cancelado()) MostraErro(e.Mensagem());
            return;
        }
    }
    // By now the block above has ended and the progress object is destroyed, so the message does
    // not compete with it.
    MostraInformacao(QStringLiteral("Classificação de Curva ABC realizada com sucesso!"));
}

void TfrmClassCurvaABC::Imprimir() {
    QDate ini, fim;
    if (!Periodo(ini, fim)) return;
    try {
        // The ranking is built from the typed period and freshly read curves, the same inputs
        // Periodo has just checked.
        const TRankingCurva r = MontaRankingCurva(ini, fim, LeCurvas());
        TImpressoraTexto rdp;
        ImprimeCurvaABC(rdp, ini, fim, r);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

}  // namespace orv
