/*
 * Searches the orders of a period, optionally for one indicator, lets the user mark them and turns
 * the marked ones into a commission credit or a printed report. The lines in m_linhas are the
 * shared state: the search fills them, the marking changes them, MostraLista redraws the table
 * from them, and the total, reports and credit read them. A change to m_linhas must be followed by
 * MostraLista, or table and total go stale. The credit uses the period of the last successful
 * search, and a generated credit clears the window.
 */
#include "finance/windows/untComissaoIndicacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untComissaoIndicacao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::financeiro;

TfrmComissaoIndicacao* frmComissaoIndicacao = nullptr;

namespace {

// The constant exists only for its initialiser, which ties the menu name to the window during
// static initialisation; nothing reads it afterwards.
[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("menComissaoIndicacao"), [] { AbreFormulario(frmComissaoIndicacao); });

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }
// An invalid date gives an empty cell, as for an order that was neither returned nor cancelled.
QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Slashes and blanks alone are the untouched mask, not a wrong date, so the search can give each
// case its own message.
bool DataVazia(const QString& t) {
    QString s = t;
    s.remove(QLatin1Char('/'));
    return s.trimmed().isEmpty();
}

double Valor(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text().trimmed(), v) ? v : 0.0;
}

}  // namespace

TfrmComissaoIndicacao::TfrmComissaoIndicacao(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmComissaoIndicacao) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmComissaoIndicacao"));
    auto* l = ui->dbleNomeIndicador;
    l->setTableName(QStringLiteral("CLIENTES"));
    l->setLookUpField(QStringLiteral("NOMECLI"));
    l->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    l->setReturnField(QStringLiteral("CODCLI"));
    l->setEditName(QStringLiteral("mseCodIndicador"));
    l->setLookUpWindowCaption(QStringLiteral("Cadastro de clientes"));
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // The search reads only the code field, so picking a name has to fill it in.
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) {
        ui->mseCodIndicador->setText(cod);
        ui->mseDataIni->setFocus();
    };
    ConectaFiltroNumero(ui->mseCodIndicador, QStringLiteral("#0."), true);
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFin}) CompletaDataAoSair(d);
    for (QLineEdit* v : {ui->edtPercComissao, ui->edtVlrComissao}) ConectaFiltroNumero(v, QStringLiteral("#0.00"), true);
    ui->dbgPedidos->setColumnCount(8);
    ui->dbgPedidos->setHorizontalHeaderLabels({QString(), QStringLiteral("Pedido"), QStringLiteral("Data venda"),
                                               QStringLiteral("Data devolução"), QStringLiteral("Data canc."),
                                               QStringLiteral("Cliente"), QStringLiteral("Indicador"), QStringLiteral("Valor")});
    ui->dbgPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgPedidos->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->dbgPedidos->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->dbgPedidos->verticalHeader()->hide();
    ui->dbgPedidos->horizontalHeader()->setStretchLastSection(true);
    ui->dbgPedidos->setColumnWidth(0, 28);
    for (int c : {1, 2, 3, 4}) ui->dbgPedidos->setColumnWidth(c, 100);
    // Has to follow the loop, which gives this column 100 like the other date columns.
    ui->dbgPedidos->setColumnWidth(3, 115);
    ui->dbgPedidos->setColumnWidth(5, 190);
    ui->dbgPedidos->setColumnWidth(6, 190);
    ui->lblTotal->setMinimumWidth(220);
    connect(ui->dbgPedidos, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Marca(r); });
    connect(ui->btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->bitImprimir, &QPushButton::clicked, this, [this] { Imprime(false); });
    connect(ui->btnRelAnalitico, &QPushButton::clicked, this, [this] { Imprime(true); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    // Tied to clicked, which setChecked does not emit, so the search and "Limpar" can set the box
    // without remarking the lines through here.
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this](bool marca) {
        for (auto& l : m_linhas) l.Marcado = marca;
        MostraLista();
    });
    // Reaches the fields of the commission panel too; they keep this filter while the panel sits
    // in the prompt, which is what links percentage and value there.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(980, 600);
}

TfrmComissaoIndicacao::~TfrmComissaoIndicacao() {
    // Clears the global only if it points to this window, so it neither dangles nor loses another
    // instance.
    if (frmComissaoIndicacao == this) frmComissaoIndicacao = nullptr;
    delete ui;
}

void TfrmComissaoIndicacao::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // leave the focus where it was.
    if (!e->spontaneous()) ui->mseCodIndicador->setFocus();
}

// A code that is not a number skips the query, clears the name and returns false, just like an
// unknown one.
bool TfrmComissaoIndicacao::BuscaIndicador() {
    bool ok = false;
    const int cod = ui->mseCodIndicador->text().trimmed().toInt(&ok);
    const QVariant nome = ok ? ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = :pCod"), {cod}) : QVariant();
    ui->dbleNomeIndicador->setText(nome.toString());
    return nome.isValid();
}

// Rebuilds each cell from m_linhas; the table owns its items and deletes those that setItem
// replaces. The current row is remembered first and restored only if it still exists, so marking a
// line does not lose the user's place.
void TfrmComissaoIndicacao::MostraLista() {
    QTableWidget* g = ui->dbgPedidos;
    const int atual = g->currentRow();
    g->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < m_linhas.size(); ++r) {
        const TLinhaComissao& l = m_linhas[r];
        const QStringList t{l.Marcado ? QStringLiteral("✔") : QString(), QString::number(l.CodPed), Data(l.Data), Data(l.DataDev),
                            Data(l.DataCanc), l.NomeCli, l.Indicador, Dinheiro(l.Total())};
        for (int c = 0; c < t.size(); ++c) {
            auto* it = new QTableWidgetItem(t[c]);
            if (c == 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0) it->setForeground(Qt::blue);
            g->setItem(r, c, it);
        }
    }
    if (atual >= 0 && atual < g->rowCount()) g->setCurrentCell(atual, 1);
    SomaMarcados();
}

void TfrmComissaoIndicacao::SomaMarcados() {
    // The qualifier is required: inside the class the plain name finds this method, which hides
    // the free function that adds up the lines.
    ui->lblTotal->setText(QStringLiteral("Total : ") + Dinheiro(financeiro::SomaMarcados(m_linhas)));
}

void TfrmComissaoIndicacao::Marca(int linha) {
    // An empty table reports row -1 when Enter or Space is pressed, and that ends here.
    if (linha < 0 || linha >= m_linhas.size()) return;
    m_linhas[linha].Marcado = !m_linhas[linha].Marcado;
    MostraLista();
}

// Without a numeric code the search runs for no particular indicator: the list can be viewed and
// printed, but "Confirmar" stays disabled because a credit needs one person to receive it.
void TfrmComissaoIndicacao::btnPesquisarClick() {
    if (DataVazia(ui->mseDataIni->text()) || DataVazia(ui->mseDataFin->text())) {
        MostraAviso(QStringLiteral("Data inicial e final devem ser informadas!"));
        ui->mseDataIni->setFocus();
        return;
    }
    const QDate ini = QDate::fromString(ui->mseDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(ui->mseDataFin->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !fim.isValid()) {
        MostraAviso(QStringLiteral("Data inválida"));
        ui->mseDataIni->setFocus();
        return;
    }
    bool ok = false;
    const int cod = ui->mseCodIndicador->text().trimmed().toInt(&ok);
    // The search is bound to the indicator typed until "Limpar".
    ui->mseCodIndicador->setEnabled(false);
    ui->dbleNomeIndicador->setEnabled(false);
    ui->chbTodos->setChecked(false);
    // If the search throws, the assignment never happens: the earlier lines, and the period stored
    // below, stay as they were.
    try {
        m_linhas = PesquisaComissao(ok ? std::optional<int>(cod) : std::nullopt, ini, fim);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Stored with the list they belong to, since the date fields stay editable and may differ by
    // the time the credit is generated.
    m_ini = ini;
    m_fim = fim;
    ui->btnConfirmar->setEnabled(ok && !m_linhas.isEmpty());
    if (m_linhas.isEmpty()) {
        // Redrawn before the warning, so the user does not see the previous result and total
        // behind it.
        MostraLista();
        MostraAviso(QStringLiteral("Não existe comissão a ser gerada para este cliente!"));
        return;
    }
    // Each found line starts marked. The marks are set by hand because setChecked does not trigger
    // the handler of the box.
    ui->chbTodos->setChecked(true);
    for (auto& l : m_linhas) l.Marcado = true;
    MostraLista();
    ui->dbgPedidos->setFocus();
    ui->dbgPedidos->setCurrentCell(0, 1);
}

// Also runs after a credit was generated: with the list empty and the button disabled, the same
// lines cannot be confirmed a second time from the screen.
void TfrmComissaoIndicacao::btnLimparClick() {
    m_linhas.clear();
    MostraLista();
    ui->lblTotal->setText(QStringLiteral("Total : 0,00"));
    ui->btnConfirmar->setEnabled(false);
    // Enabled before the focus is set at the end, as a disabled field cannot take it.
    ui->mseCodIndicador->setEnabled(true);
    ui->dbleNomeIndicador->setEnabled(true);
    ui->mseCodIndicador->clear();
    ui->dbleNomeIndicador->clear();
    ui->mseDataIni->clear();
    ui->mseDataFin->clear();
    ui->chbTodos->setChecked(false);
    ui->mseCodIndicador->setFocus();
}

// Asks for confirmation, refuses a negative total of the marked lines, then prompts for the
// commission until it is generated, cancelled or fails. Only success clears the window; otherwise
// list and marks remain for another try.
void TfrmComissaoIndicacao::btnConfirmarClick() {
    bool ok = false;
    const int indicador = ui->mseCodIndicador->text().trimmed().toInt(&ok);
    if (!ok || m_linhas.isEmpty()) return;
    if (!Confirma(QStringLiteral("Deseja realmente gerar crédito de comissão?"))) return;
    const double total = financeiro::SomaMarcados(m_linhas);
    if (total < 0) {
        MostraAviso(QStringLiteral("Valor total não pode ser menor que 0!"));
        return;
    }
    // The prompt borrows the commission panel and gives it back however it closes.
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Comissão de indicação"), 220, 350, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    QWidget* painel = ui->pnlComissao;
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    lay->setContentsMargins(0, 0, 0, 0);
    // Adding the panel to this layout makes it a child of the prompt, which would delete it on
    // closing if it were not moved back first.
    lay->addWidget(painel);
    painel->setVisible(true);
    ui->edtTotal->setText(Dinheiro(total));   // shown only; the typed fields keep "#0.00"
    ui->edtPercComissao->setText(QStringLiteral("0,00"));
    ui->edtVlrComissao->setText(QStringLiteral("0,00"));
    // Locals are destroyed in reverse order, so this one, declared after the prompt, takes the
    // panel back before the prompt deletes its children. That holds for each return below and for
    // an exception; moving the declaration above the prompt would break it.
    struct TDevolve {
        TfrmComissaoIndicacao* j;
        QWidget* p;
        ~TDevolve() {
            p->setVisible(false);
            p->setParent(j);
            j->layout()->addWidget(p);
        }
    } devolve{this, painel};
    while (true) {
        ui->edtPercComissao->setFocus();
        if (f->exec() != QDialog::Accepted) return;
        const double valor = Valor(ui->edtVlrComissao);
        // Compared as formatted text, so a value that shows as 0,00, such as 0.004, counts as not
        // given. The prompt then opens again with the fields as they were left.
        if (FormataFloat(QStringLiteral("#0.00"), valor) == QLatin1String("0,00")) {
            MostraAviso(QStringLiteral("Informe o valor da comissão!"));
            continue;
        }
        try {
            // Gets the whole list with its marks, not just the marked lines.
            GeraCreditoComissao(indicador, valor, m_linhas, m_ini, m_fim, QDate::currentDate());
        } catch (const EBancoDados&) {
            // Database errors get this fixed text, while other errors show their own message; the
            // handler has to stay ahead of the general one for that.
            MostraInformacao(QStringLiteral("Não foi possível gerar o crédito de comissão!"));
            return;
        } catch (const EOrvalis& e) {
            MostraInformacao(e.Mensagem());
            return;
        }
        MostraInformacao(QStringLiteral("Crédito de comissão gerado com sucesso!"));
        break;
    }
    btnLimparClick();
}

// Both buttons print the list in memory, without a new search; the flag is passed on to the report
// routine. Closing the printer is inside the try, so a failure there also aborts the job.
void TfrmComissaoIndicacao::Imprime(bool analitico) {
    if (m_linhas.isEmpty()) return;
    TImpressoraTexto rdp;
    try {
        MontaRelatorioIndicadores(rdp, m_linhas, analitico);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}

// Serves this window and, while the panel is lent out, the fields in the prompt.
bool TfrmComissaoIndicacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        const double total = Valor(ui->edtTotal);
        // Leaving one field recalculates the other from the total: with 200,00 marked, 5,00
        // percent gives 10,00, and typing 10,00 gives back 5,00. The field left last decides.
        if (o == ui->edtPercComissao) {
            ui->edtVlrComissao->setText(FormataFloat(QStringLiteral("#0.00"), ValorDaPercentagem(total, Valor(ui->edtPercComissao))));
            FormataValorEdit(ui->edtPercComissao);
        } else if (o == ui->edtVlrComissao) {
            ui->edtPercComissao->setText(FormataFloat(QStringLiteral("#0.00"), PercentagemDoValor(total, Valor(ui->edtVlrComissao))));
            FormataValorEdit(ui->edtVlrComissao);
        }
    }
    // Focus events pass through here to the base class, so the fields still do their own work on
    // losing the focus.
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == ui->dbgPedidos && (enter || k->key() == Qt::Key_Space)) {
        Marca(ui->dbgPedidos->currentRow());
        return true;
    }
    // Fields lent to the prompt belong to another window, so Escape there is left to the prompt
    // and does not close this one.
    if (k->key() == Qt::Key_Escape && static_cast<QWidget*>(o)->window() == this) {
        close();
        return true;
    }
    // A code that is found leads on to the dates; an empty or unknown one leads to the search by
    // name.
    if (enter && o == ui->mseCodIndicador) {
        if (!ui->mseCodIndicador->text().trimmed().isEmpty() && BuscaIndicador()) ui->mseDataIni->setFocus();
        else ui->dbleNomeIndicador->setFocus();
        return true;
    }
    // Has to precede the general line-edit rule, so that Enter stays with the lookup control and
    // is not turned into a move to the next field.
    if (o == ui->dbleNomeIndicador && enter) return QWidget::eventFilter(o, e);
    if (qobject_cast<QLineEdit*>(o) && (enter || k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
        QWidget* w = static_cast<QWidget*>(o);
        if (k->key() == Qt::Key_Up) w->previousInFocusChain()->setFocus();
        else w->nextInFocusChain()->setFocus();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
