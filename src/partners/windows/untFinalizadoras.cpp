/*
 * Edits payment forms in a window built on TfrmCadastroParceiro, with the mode letter in Modo
 * steering what is open and what Confirmar does. CarregaFinal fills the widgets from a record,
 * AposCarregar then keeps its code in m_carregado, and Finalizadora() gathers the widgets back
 * into a record for ValidaFinal and GravaFinal. The associated conditions have no list of their
 * own: the grid holds them, MostraCondicoes writes it and Condicoes reads it back. While
 * m_carregado is set, saving and deleting use that code whatever the code field says, until
 * LimpaDados empties it.
 */
#include "partners/windows/untFinalizadoras.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untFinalizadoras.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;

TfrmFinalizadoras* frmFinalizadoras = nullptr;

namespace {
// Runs during static initialization, so the window is registered by name before main starts. The
// constant itself is not read; it exists to make the call happen.
const bool registrado = RegistraJanela(QStringLiteral("mamFinalizadora"), [] { AbreFormulario(frmFinalizadoras); });

// Removes anything but digits as the user types or pastes: "12a3" becomes "123". textEdited is not
// emitted by setText, so the correction does not call itself again and values set by code pass
// unfiltered.
void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}
// True for a press of either the main Return key or the keypad Enter. The type is tested first
// because the cast to QKeyEvent is valid only for key events.
bool Enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

TfrmFinalizadoras::TfrmFinalizadoras(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmFinalizadoras) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmFinalizadoras"));
    setWindowTitle(QStringLiteral("Cadastro de finalizadoras"));
    resize(620, 500);
    Modulo = 32;
    edtCodigo = ui->mseCodFinal;
    dbleDescricao = ui->dbleDesFinal;
    // The widgets that HabilitaDados opens and closes as a group. The code and name fields stay
    // out because AposCarregar and HabilitaCodigo switch them by rules of their own.
    Dados = {ui->cbbInativa, ui->mseCodTipoVenda, ui->chbCadastraCheques, ui->chbLancaCartao, ui->chbMostrarCx,
             ui->mseCodCondPag, ui->dbleDesCondPag, ui->btnIncluirCond, ui->btnExcluirCond, ui->stgCondicoes,
             ui->lblInativa, ui->lblCodTipoVenda, ui->lblCondicoes};
    ui->edtDescTipoVenda->setReadOnly(true);
    ui->edtDescTipoVenda->setFocusPolicy(Qt::NoFocus);
    ui->lblFinalCred->hide();
    ui->stgCondicoes->verticalHeader()->hide();
    ui->stgCondicoes->horizontalHeader()->setStretchLastSection(true);
    SoDigitos(ui->mseCodFinal);
    SoDigitos(ui->mseCodTipoVenda);
    SoDigitos(ui->mseCodCondPag);
    connect(ui->dbleDesFinal, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) ui->dbleDesFinal->setText(t.toUpper());
    });
    // Cheques and card receipts exclude each other.
    connect(ui->chbCadastraCheques, &QCheckBox::toggled, this, [this](bool v) {
        // toggled also fires for changes made by code, so the exclusion holds while a record
        // loads. Clearing the other box emits toggled(false), which does nothing here, and so the
        // two handlers cannot loop.
        if (v) ui->chbLancaCartao->setChecked(false);
    });
    connect(ui->chbLancaCartao, &QCheckBox::toggled, this, [this](bool v) {
        if (v) ui->chbCadastraCheques->setChecked(false);
    });
    connect(ui->btnIncluirCond, &QPushButton::clicked, this, [this] { btnIncluirCondClick(); });
    connect(ui->btnExcluirCond, &QPushButton::clicked, this, [this] { btnExcluirCondClick(); });
    ConfiguraBusca(QStringLiteral("Finalizadoras"), QStringLiteral("CodFinal"), QStringLiteral("DesFinal"), QStringLiteral("Finalizadora"),
                   {QStringLiteral("Código"), QStringLiteral("Finalizadora")});
    // The condition lookup offers active conditions only.
    auto* cond = ui->dbleDesCondPag;
    cond->setTableName(QStringLiteral("CondPag"));
    cond->setLookUpField(QStringLiteral("DesCondPag"));
    cond->setListFields({QStringLiteral("CodCondPag"), QStringLiteral("DesCondPag")});
    cond->setReturnField(QStringLiteral("CodCondPag"));
    cond->setSortField(QStringLiteral("DesCondPag"));
    cond->setEditName(QStringLiteral("mseCodCondPag"));
    cond->setLookUpWindowCaption(QStringLiteral("Condições de pagamento"));
    cond->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // Active conditions only, after the line that holds the search's own condition.
    cond->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        for (QString& l : linhas)
            if (l.contains(QLatin1String(":StrParam"))) {
                l += QStringLiteral(" and Inativa = 'N'");
                break;
            }
    };
    // Puts the chosen code in the code field and moves to the include button; the condition joins
    // the grid only when that button is pressed.
    cond->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->mseCodCondPag->setText(codigo);
        ui->btnIncluirCond->setFocus();
    };
    ConfiguraRelatorio(QStringLiteral("Select CodFinal \"Código\", DesFinal \"Descrição\" From Finalizadoras Order by DesFinal"));
}

TfrmFinalizadoras::~TfrmFinalizadoras() { delete ui; }

// Emptying m_carregado matters most here: HabilitaCodigo keeps the code locked while it is set,
// and Finalizadora() would go on using the old key.
void TfrmFinalizadoras::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbbInativa->setCurrentIndex(0);
    ui->edtDescTipoVenda->clear();
    ui->mseCodCondPag->clear();
    ui->dbleDesCondPag->clear();
    MostraCondicoes({});
    ui->lblFinalCred->hide();
    m_carregado.clear();
}

// Once a record is loaded its key is fixed: Confirmar acts on the loaded record only. Pesquisa
// writes nothing and has no "Limpar": its code and name stay open for the next search.
void TfrmFinalizadoras::HabilitaCodigo(bool sim) {
    // In "P" the argument is ignored and the code stays open. In the other modes a request to open
    // it is granted only while nothing is loaded.
    TfrmCadastroParceiro::HabilitaCodigo(Modo == QLatin1String("P") || (sim && m_carregado.isEmpty()));
}

void TfrmFinalizadoras::HabilitaBotoes(bool sim) {
    // Pesquisa only looks: neither "Limpar" nor "Confirmar".
    btnLimpar()->setEnabled(sim && Modo != QLatin1String("P"));
    btnConfirmar()->setEnabled(sim && Modo != QLatin1String("P"));
}

// m_carregado is set first, so a later HabilitaCodigo(true) finds the record loaded and keeps the
// key locked. In "E" both the data and the name are closed, since the record is only shown before
// deletion; in "P" the name stays open for another search.
void TfrmFinalizadoras::AposCarregar() {
    m_carregado = ui->mseCodFinal->text().trimmed();
    HabilitaCodigo(false);
    HabilitaDados(Modo == QLatin1String("I") || Modo == QLatin1String("A"));
    ui->dbleDesFinal->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("P"));
    HabilitaBotoes(true);
}

QWidget* TfrmFinalizadoras::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("CodTipoVenda")) return ui->mseCodTipoVenda;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// Replaces the whole grid. The table owns its items: setItem deletes the one it replaces and a
// smaller row count deletes the rest, so an empty list clears the grid.
void TfrmFinalizadoras::MostraCondicoes(const QList<QPair<int, QString>>& l) {
    ui->stgCondicoes->setRowCount(l.size());
    for (int i = 0; i < l.size(); ++i) {
        ui->stgCondicoes->setItem(i, 0, new QTableWidgetItem(QString::number(l[i].first)));
        ui->stgCondicoes->setItem(i, 1, new QTableWidgetItem(l[i].second));
    }
}

// Rebuilds the list from the cell texts. Both cells of a row are read without a null test, so each
// row must have been filled as MostraCondicoes does it.
QList<QPair<int, QString>> TfrmFinalizadoras::Condicoes() const {
    QList<QPair<int, QString>> l;
    for (int i = 0; i < ui->stgCondicoes->rowCount(); ++i)
        l << qMakePair(ui->stgCondicoes->item(i, 0)->text().toInt(), ui->stgCondicoes->item(i, 1)->text());
    return l;
}

bool TfrmFinalizadoras::CarregaFinal() {
    // The orv:: prefix is needed: without it the name would find this method instead of the data
    // function. When no record is found, the widgets are left as they were.
    const auto f = orv::CarregaFinal(ui->mseCodFinal->text());
    if (!f) return false;
    ui->dbleDesFinal->setText(f->Descricao);
    ui->cbbInativa->setCurrentIndex(f->Inativa ? 1 : 0);
    ui->mseCodTipoVenda->setText(f->CodTipoVenda);
    ui->edtDescTipoVenda->setText(TipoVenda(f->CodTipoVenda).value_or(QString()));
    ui->chbLancaCartao->setChecked(f->LancaCartao);
    // Set after the card box, so the order decides when a record has both flags: the card box is
    // ticked, then ticking this one clears it, and the form shows cheques only.
    ui->chbCadastraCheques->setChecked(f->CadastraCheques);
    ui->chbMostrarCx->setChecked(f->MostrarCx);
    ui->lblFinalCred->setVisible(f->FinalCred);
    MostraCondicoes(f->Condicoes);
    return true;
}

TFinalizadora TfrmFinalizadoras::Finalizadora() const {
    TFinalizadora f;
    // A loaded record keeps the key it was loaded with; the code field counts only when nothing is
    // loaded.
    f.Codigo = m_carregado.isEmpty() ? ui->mseCodFinal->text() : m_carregado;
    f.Descricao = ui->dbleDesFinal->text();
    f.Inativa = ui->cbbInativa->currentIndex() == 1;
    f.CadastraCheques = ui->chbCadastraCheques->isChecked();
    f.LancaCartao = ui->chbLancaCartao->isChecked();
    f.MostrarCx = ui->chbMostrarCx->isChecked();
    f.CodTipoVenda = ui->mseCodTipoVenda->text();
    f.Condicoes = Condicoes();
    return f;
}

// An empty result means that nothing failed. Modes other than "I" need a loaded record before the
// remaining rules are checked, and Modo must not be empty, since its first letter is read.
std::optional<TFalhaParceiro> TfrmFinalizadoras::ValidaFinal() {
    if (Modo != QLatin1String("I") && m_carregado.isEmpty())
        return TFalhaParceiro{MsgNaoCadastrado, TTipoMensagem::Informacao, QStringLiteral("Codigo")};
    return orv::ValidaFinal(Modo.at(0), Finalizadora());
}

bool TfrmFinalizadoras::GravaFinal() {
    TFinalizadora f = Finalizadora();
    if (Modo == QLatin1String("E")) {
        // Declining also returns true, so the caller gets the same answer as after a deletion.
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiFinal(f.Codigo);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    // No EOrvalis is caught for a save, so a failure goes up to the caller and the next line does
    // not run. The code is copied back from f afterwards so that the field shows the key the
    // record holds after the call.
    orv::GravaFinal(Modo.at(0), f);
    ui->mseCodFinal->setText(f.Codigo);
    return true;
}

// Adds the typed condition to the grid only; it is stored when the record is saved. An invalid
// code stays selected for retyping, while a repeated one gives a warning and is cleared like an
// accepted one.
void TfrmFinalizadoras::btnIncluirCondClick() {
    const QString codigo = ui->mseCodCondPag->text().trimmed();
    const auto desc = CondicaoAtiva(codigo);
    if (codigo.isEmpty() || !desc) {
        MostraErro(QStringLiteral("Condição de pagamento inválida!"));
        ui->mseCodCondPag->setFocus();
        ui->mseCodCondPag->selectAll();
        return;
    }
    QList<QPair<int, QString>> l = Condicoes();
    const int c = codigo.toInt();
    bool repetida = false;
    // Codes are compared as numbers, so "007" is a repetition of 7.
    for (const auto& p : l) repetida |= p.first == c;
    if (repetida)
        MostraAviso(QStringLiteral("Essa condição de pagamento já está associada a esta finalizadora!"));
    else
        MostraCondicoes(l << qMakePair(c, *desc));
    ui->mseCodCondPag->clear();
    ui->dbleDesCondPag->clear();
    ui->mseCodCondPag->setFocus();
}

void TfrmFinalizadoras::btnExcluirCondClick() {
    if (ui->stgCondicoes->rowCount() == 0) {
        MostraInformacao(QStringLiteral("Não há condições de pagamento cadastradas!"));
        ui->btnIncluirCond->setFocus();
        return;
    }
    // currentRow() is -1 when no cell is current; qMax turns that into 0, so the first row is
    // removed and the index stays in range.
    const int linha = qMax(0, ui->stgCondicoes->currentRow());
    QList<QPair<int, QString>> l = Condicoes();
    l.removeAt(linha);
    MostraCondicoes(l);
}

// Returning true consumes Enter, so the focus goes where this method puts it. An empty sale type,
// or a condition code that is not active, falls through to the base handling.
bool TfrmFinalizadoras::eventFilter(QObject* o, QEvent* e) {
    if (Enter(e) && o == ui->mseCodTipoVenda) {
        const QString t = ui->mseCodTipoVenda->text().trimmed();
        if (!t.isEmpty()) {
            const auto d = TipoVenda(t);
            // Written before the test, so an unknown type also wipes the description of the
            // previous one.
            ui->edtDescTipoVenda->setText(d.value_or(QString()));
            if (!d) {
                MostraInformacao(QStringLiteral("Tipo de venda não encontrada!"));
                return true;
            }
            ui->chbCadastraCheques->setFocus();
            return true;
        }
    }
    if (Enter(e) && o == ui->mseCodCondPag) {
        const auto d = CondicaoAtiva(ui->mseCodCondPag->text());
        if (d) {
            ui->dbleDesCondPag->setText(*d);
            ui->btnIncluirCond->setFocus();
            return true;
        }
    }
    // Enter is consumed here even when the field is blank; the lookup runs only when there is text
    // to search for.
    if (Enter(e) && o == ui->dbleDesCondPag) {
        if (!ui->dbleDesCondPag->text().trimmed().isEmpty()) ui->dbleDesCondPag->ExecuteLookUp();
        return true;
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
