/*
 * Shows the lines of an invoice about to be closed, lets their margins be changed, and closes it.
 * Mostra copies the list and its context into the window; the edits act on that copy, and grid row
 * i stands for m_lista.Linhas[i] throughout. Enter on a row opens the margin dialog, and the
 * changed line is then redrawn from the list. Closing asks its questions first, calls FechaNota,
 * and reports the end through AoEncerrar.
 */
#include "purchasing/invoices/windows/untFechamentoNF.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/invoices/windows/ColunasGrade.h"
#include "purchasing/invoices/windows/untAlteraMargemNF.h"
#include "purchasing/invoices/windows/untRelResEntrada.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untAlteraMargemNF.h"
#include "ui_untFechamentoNF.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace orv;

// Points to the window built last; the destructor clears it only if it still points to the one
// being destroyed.
TfrmFechamentoNF* frmFechamentoNF = nullptr;

namespace {

QString Dois(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// Gives an empty text when the configuration is not loaded or lacks the column, so a test against
// "S" is then false. Upper case makes "s" count as "S".
QString Config(const char* coluna) {
    if (!cdsConfig().Carregado() || !cdsConfig().Existe(QString::fromLatin1(coluna))) return QString();
    return cdsConfig().Texto(QString::fromLatin1(coluna)).trimmed().toUpper();
}

// "Digite classificação": the entry list's classification, empty when cancelled.
QString PedeClassificacao(QWidget* pai) {
    // The unique_ptr destroys the dialog on return, and that also takes it off its parent, so it
    // is not deleted twice.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Digite classificação"), 130, 320, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, pai));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    auto* e = new QLineEdit(f->pnlDinamico);
    e->setObjectName(QStringLiteral("edtClassificacao"));
    e->setMaxLength(50);
    lay->addWidget(e);
    e->setFocus();
    // Confirming with nothing typed gives the same empty text as cancelling; the caller cannot
    // tell them apart.
    return f->exec() == QDialog::Accepted ? e->text() : QString();
}

}  // namespace

TfrmFechamentoNF::TfrmFechamentoNF(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmFechamentoNF) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFechamentoNF"));
    frmFechamentoNF = this;
    QTableWidget* g = ui->stgItens;
    g->setColumnCount(14);
    g->setHorizontalHeaderLabels({QString(), QStringLiteral("Item"), QStringLiteral("Ref.Fabr."), QStringLiteral("Descrição"),
                                  QStringLiteral("Estoque Ant."), QStringLiteral("Qtd Ent."), QStringLiteral("Custo Ant."),
                                  QStringLiteral("Custo Atu"), QStringLiteral("Custo NF"), QStringLiteral("Margem Ant."),
                                  QStringLiteral("Margem Atu"), QStringLiteral("Venda Ant."), QStringLiteral("Venda Atu"),
                                  QStringLiteral("Local")});
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AjustaColunas(g, 3);
    g->installEventFilter(this);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(ui->btnRetornaMargem, &QPushButton::clicked, this, &TfrmFechamentoNF::btnRetornaMargemClick);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmFechamentoNF::btnImprimirClick);
    connect(ui->btnFechar, &QPushButton::clicked, this, &TfrmFechamentoNF::btnFecharClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmFechamentoNF::btnCancelarClick);
    // One dialog serves the whole list; EditaMargem loads it anew for each line, and as a child it
    // is destroyed with this window.
    m_margem = new TfrmEditaMargemNF(this);
}

TfrmFechamentoNF::~TfrmFechamentoNF() {
    if (frmFechamentoNF == this) frmFechamentoNF = nullptr;
    delete ui;
}

void TfrmFechamentoNF::Mostra(const TListaFechamento& lista, const TContexto& contexto) {
    m_lista = lista;
    m_contexto = contexto;
    ui->lblTitulo->setText(QStringLiteral("Fechamento de Nota Fiscal %1 - %2 - %3")
                               .arg(lista.NumNF)
                               .arg(lista.CodFor)
                               .arg(lista.NomeFornecedor));
    ui->stgItens->setRowCount(int(m_lista.Linhas.size()));
    for (int i = 0; i < m_lista.Linhas.size(); ++i) MostraLinha(i);
    AjustaColunas(ui->stgItens, 3);
    HabilitaBotoes(true);
    show();
    ui->stgItens->setCurrentCell(0, 7);
    ui->stgItens->setFocus();
}

void TfrmFechamentoNF::MostraLinha(int i) {
    const TLinhaFechamento& l = m_lista.Linhas[i];
    // A margin set by hand shows four decimals instead of two, as in 33.3333 against 33.33. This
    // text is also what the margin dialog starts from, so the extra decimals are kept when the
    // line is edited again.
    const QString margemAtu = l.MargemManual ? FormataFloat(QStringLiteral("######0.0000"), l.MargemAtu) : Dois(l.MargemAtu);
    const QString textos[] = {l.MargemManual ? QStringLiteral("*") : QString(), QString::number(i + 1), l.RefFabr, l.Descricao,
                              Dois(l.EstoqueAnt), Dois(l.QtdEnt), Dois(l.CustoAnt), Dois(l.CustoAtu), Dois(l.CustoNF),
                              Dois(l.MargemAnt), margemAtu, Dois(l.VendaAnt), Dois(l.VendaAtu), l.Local};
    // The 14 must match the texts above and the column count set in the constructor. Columns 4 to
    // 12 are the figures, aligned right.
    for (int c = 0; c < 14; ++c) {
        auto* item = new QTableWidgetItem(textos[c]);
        if (c >= 4 && c <= 12) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item and deletes the one it replaces, so a line can be
        // redrawn as often as needed.
        ui->stgItens->setItem(i, c, item);
    }
}

void TfrmFechamentoNF::HabilitaBotoes(bool h) {
    for (QPushButton* b : {ui->btnImprimir, ui->btnFechar, ui->btnCancelar}) b->setEnabled(h);
}

// Returns the new margin for the current row, or 0 when there is no row or the dialog is
// cancelled. The caller therefore takes 0 as nothing to apply.
double TfrmFechamentoNF::EditaMargem() {
    const int i = ui->stgItens->currentRow();
    if (i < 0 || i >= m_lista.Linhas.size()) return 0;
    auto texto = [&](int c) { return ui->stgItens->item(i, c) ? ui->stgItens->item(i, c)->text() : QString(); };
    // Columns 7, 10 and 12 hold the current cost, margin and sale price, so a change in the column
    // order must be made here too.
    m_margem->Prepara(texto(7), texto(10), texto(12));
    if (m_margem->exec() != QDialog::Accepted || !m_margem->Confirmado) return 0;
    return m_margem->Margem();
}

bool TfrmFechamentoNF::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->stgItens && e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        const int i = ui->stgItens->currentRow();
        const double margem = EditaMargem();
        if (margem != 0.0 && i >= 0 && i < m_lista.Linhas.size()) {
            AlteraMargemLinha(m_lista.Linhas[i], margem);
            MostraLinha(i);
            // Moving down lets the user go through the list with Enter alone; on the last line the
            // selection stays.
            if (i + 1 < m_lista.Linhas.size()) ui->stgItens->setCurrentCell(i + 1, ui->stgItens->currentColumn());
        }
        ui->stgItens->setFocus();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmFechamentoNF::btnRetornaMargemClick() {
    const int i = ui->stgItens->currentRow();
    if (i < 0 || i >= m_lista.Linhas.size()) return;
    RetornaMargemLinha(m_lista.Linhas[i]);
    MostraLinha(i);
}

void TfrmFechamentoNF::btnImprimirClick() {
    if (m_lista.Linhas.isEmpty()) return;
    TImpressoraTexto rdp;
    ConfiguraResumoFechamento(rdp);
    rdp.Config.Preview = true;
    try {
        ImprimeResumoFechamento(m_lista, rdp);
        rdp.Fecha();
    } catch (const EOrvalis&) {
        // The report is abandoned when building it or finishing it fails; Fecha is reached only
        // after the whole summary is written.
        rdp.Aborta();
        MostraErro(QStringLiteral("O sistema encontrou um erro!\rConfira seus dados!!"));
    }
}

void TfrmFechamentoNF::btnFecharClick() {
    TOpcoesFechamento op;
    op.Personalizado = m_contexto.Personalizado;
    op.Parcelas = m_contexto.Parcelas;
    op.HabEstoqueFiscal = Config("HABESTOQUEF") == QLatin1String("S");
    op.AlteraMargemNaEntrada = Config("ALTERAMARGEMNAENTRADA");
    // Every question before the transaction: nothing inside it waits for a person.
    try {
        // The classification is passed as a callback, so PerguntasFechamento asks for it only if
        // it needs one. A false result ends here with the buttons untouched and nothing closed.
        if (!PerguntasFechamento(m_lista, m_contexto.GeraRelEntrada, op, [this] { return PedeClassificacao(this); })) return;
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return;
    }
    // Keeps a second click from closing the invoice twice or cancelling midway. Exits that leave
    // the user free to go on must turn the buttons back on.
    HabilitaBotoes(false);
    QStringList avisos;
    try {
        avisos = FechaNota(m_lista, op);
    } catch (const EOrvalis& x) {
        // This case is known only by its message text, so the constant has to be the very text
        // FechaNota throws. Other errors give the buttons back for another attempt.
        if (x.Mensagem() == kMsgNotaFechadaOutro) {
            // The view stays with its buttons off: the invoice is closed elsewhere.
            MostraErro(x.Mensagem());
            return;
        }
        HabilitaBotoes(true);
        MostraErro(QStringLiteral("Ocorreu um erro ao fechar a nota!\r") + x.Mensagem());
        return;
    }
    // Warnings wait until FechaNota has returned, so no message box holds up its work.
    for (const QString& a : avisos) MostraAviso(a);
    HabilitaBotoes(true);
    if (Confirma(QStringLiteral("A nota fiscal foi fechada com sucesso! Deseja imprimir resumo?"))) {
        TFiltroResumoEntrada f;
        f.CodFor = QString::number(m_lista.CodFor), f.NumNF = m_lista.NumNF, f.MostrarCusto = true;
        MostraResumoEntrada(f);
    }
    // Comes last, after the summary was offered; true tells the owner that the invoice was closed,
    // while the cancel button sends false. The callback may be unset.
    if (AoEncerrar) AoEncerrar(true);
}

void TfrmFechamentoNF::btnCancelarClick() {
    if (AoEncerrar) AoEncerrar(false);
}
