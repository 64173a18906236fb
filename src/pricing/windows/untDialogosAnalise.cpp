/*
 * Applies one kind of change to a list of product codes, with one dialog for each kind.
 * TfrmDialogoLista holds the common course in Executar: Valida checks the fields, Aplica turns
 * them into a job, and that job runs on the thread of ExecutaComAndamento before the result is
 * reported. The derived dialogs supply only those two steps and the wording from Sucesso and
 * Motivo. Aplica reads the widgets on the window's thread and the job holds copies, so the worker
 * touches no widget. Success closes the dialog, while a refusal, cancel or error leaves it open.
 */
#include "pricing/windows/untDialogosAnalise.h"

#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RotinasFormulario.h"
#include "pricing/windows/untAndamento.h"
#include "ui_untAltAcrescimos.h"
#include "ui_untAltDesconto.h"
#include "ui_untAltMargPercentual.h"
#include "ui_untAltPrecoCusto.h"
#include "ui_untAltPrecoTabela.h"
#include "ui_untAltPrecoVenda.h"
#include "ui_untAltPromocao.h"
#include "ui_untAlteraMargem2.h"

#include <QKeyEvent>

namespace orv {

namespace {
// Asked by the margin, margin percentage, sale price and promotion dialogs; the others run without
// this question.
const QString kConfirmaFiltro = QStringLiteral("Confirma alteração segundo o filtro informado?");
}

// ---- Common steps ------------------------------------------------------------------------------------
TfrmDialogoLista::TfrmDialogoLista(const QList<int>& Codigos, QWidget* parent) : QDialog(parent), m_codigos(Codigos) {}

// Each derived constructor calls this last, once setupUi has created the buttons and fields that
// the navigation and the sizing work on.
void TfrmDialogoLista::Liga(QPushButton* executar, QPushButton* cancelar) {
    connect(executar, &QPushButton::clicked, this, [this] { Executar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // In a QDialog, Enter would otherwise press an auto-default button, and here that could start
    // a change to the whole list while the user is only moving between fields.
    executar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    InstalaNavegacao(this);
    CabeNaTela(this);
}

void TfrmDialogoLista::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// A blank field yields no value, which differs from a typed zero: "" means leave this out, "0,00"
// means use 0.
std::optional<double> TfrmDialogoLista::Opcional(QLineEdit* e) {
    if (e->text().trimmed().isEmpty()) return std::nullopt;
    return ValorEdit(e);
}

// The second price is in use only when the setting holds exactly "S"; another text or an empty one
// hides its fields.
bool TfrmDialogoLista::SegundoPreco() { return cdsConfig().Texto(QStringLiteral("PRECOOPCIONAL")) == QLatin1String("S"); }

// Runs the whole change and decides how it ends. Only the path without an exception reaches
// accept, so after a problem the typed values are still there for another try.
void TfrmDialogoLista::Executar() {
    if (!ConfirmaCampoEmEdicao()) return;
    if (!Valida()) return;
    try {
        // Thrown rather than shown here, so that an empty list takes the same route as that
        // message coming from the job. The handler below shows it as information, not as an error.
        if (m_codigos.isEmpty()) throw EOrvalis(kMsgListaVazia);
        // Called inside the try and before the thread starts, so a field that cannot be converted
        // stops the change before the job begins.
        const TTrabalhoLista trabalho = Aplica();
        TResultadoLista r;
        // Off the window's thread: the list may be long and another workstation may hold a product.
        ExecutaComAndamento(this, QStringLiteral("Alterando produtos"), [&](QSqlDatabase db, TAndamento& a) {
            // Written on the worker thread and read only after ExecutaComAndamento has returned,
            // by which time that thread has been joined. No lock is needed for it.
            r = trabalho(db, TOpcoesLista{&a, AceitaTravaPropria});
        });
        // The derived dialog gives the success sentence and the reason text; the result supplies
        // what happened to the list.
        MostraInformacao(MensagemResultado(Sucesso(), r, Motivo()));
    } catch (const EConversao&) {
        // Handlers are tried in order, so a bad value and a cancel get their own messages before
        // the general one is considered.
        MostraAviso(kMsgValorInvalido);
        return;
    } catch (const ECancelado& e) {
        MostraInformacao(e.Mensagem());
        return;
    } catch (const EOrvalis& e) {
        if (e.Mensagem() == kMsgListaVazia) MostraInformacao(e.Mensagem());
        else MostraErro(QStringLiteral("Erro ao atualizar dados!\r\n") + e.Mensagem());
        return;
    }
    accept();
}

// ---- " &Margem" --------------------------------------------------------------------------------------
TfrmAlteraMargem2::TfrmAlteraMargem2(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAlteraMargem2>()) {
    m_ui->setupUi(this);
    for (QLineEdit* e : {m_ui->edtMargem, m_ui->edtMargem2}) ConfiguraEditValor(e, {2, true, true});
    // Without the second price its label and field are hidden, so the user cannot type a second
    // margin.
    m_ui->lblMargem2->setVisible(SegundoPreco());
    m_ui->edtMargem2->setVisible(SegundoPreco());
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAlteraMargem2::~TfrmAlteraMargem2() = default;
// One of the two margins is enough; the confirmation is asked only once there is something to
// apply.
bool TfrmAlteraMargem2::Valida() {
    if (!Opcional(m_ui->edtMargem) && !Opcional(m_ui->edtMargem2)) {
        MostraAviso(QStringLiteral("Valor da margem nova deve ser informado!"));
        m_ui->edtMargem->setFocus();
        return false;
    }
    return Confirma(kConfirmaFiltro);
}
TfrmDialogoLista::TTrabalhoLista TfrmAlteraMargem2::Aplica() {
    // Both stay optional all the way to the job, so a margin left blank arrives as no value and
    // not as zero.
    const auto m = Opcional(m_ui->edtMargem), m2 = Opcional(m_ui->edtMargem2);
    // The code list and the margins are captured by value because the job runs on another thread.
    return [c = m_codigos, m, m2](QSqlDatabase db, const TOpcoesLista& o) { return AlteraMargemListados(c, m, m2, db, o); };
}
QString TfrmAlteraMargem2::Sucesso() const { return QStringLiteral("Margem atualizada com sucesso!"); }
// Wording for MensagemResultado, specific to this kind of change; dialogs with no such reason
// return an empty text.
QString TfrmAlteraMargem2::Motivo() const { return QStringLiteral("sem preço de custo"); }

// ---- "Margem perc." ----------------------------------------------------------------------------------
TfrmAltMargPercentual::TfrmAltMargPercentual(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltMargPercentual>()) {
    m_ui->setupUi(this);
    for (QLineEdit* e : {m_ui->edtPercentual, m_ui->edtPercentual2}) ConfiguraEditValor(e, {2, true, true});
    // The second coefficient has a label, a field and a further label, and all three appear or
    // vanish together. The explicit list type is needed because the pointers are of different
    // classes.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblPercentual2, m_ui->edtPercentual2, m_ui->lblPerc2})
        w->setVisible(SegundoPreco());
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltMargPercentual::~TfrmAltMargPercentual() = default;
// Follows the margin dialog: either coefficient will do, and a missing pair puts the cursor back
// in the first field.
bool TfrmAltMargPercentual::Valida() {
    if (!Opcional(m_ui->edtPercentual) && !Opcional(m_ui->edtPercentual2)) {
        MostraAviso(QStringLiteral("Informe o coeficiente de multiplicação!"));
        m_ui->edtPercentual->setFocus();
        return false;
    }
    return Confirma(kConfirmaFiltro);
}
TfrmDialogoLista::TTrabalhoLista TfrmAltMargPercentual::Aplica() {
    // Read once here, so later edits in the fields cannot alter a job already built.
    const auto p = Opcional(m_ui->edtPercentual), p2 = Opcional(m_ui->edtPercentual2);
    return [c = m_codigos, p, p2](QSqlDatabase db, const TOpcoesLista& o) { return AlteraMargemPercListados(c, p, p2, db, o); };
}
QString TfrmAltMargPercentual::Sucesso() const { return QStringLiteral("Margem atualizada com sucesso!"); }
QString TfrmAltMargPercentual::Motivo() const { return QStringLiteral("sem preço de custo ou sem margem"); }

// ---- "Descontos" -------------------------------------------------------------------------------------
TfrmAltDesconto::TfrmAltDesconto(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltDesconto>()) {
    m_ui->setupUi(this);
    // This field only displays the combined discount; what Aplica sends are the twelve separate
    // texts.
    m_ui->edtDescontoNovo->setText(QStringLiteral("0,00"));
    for (int i = 1; i <= 12; ++i) {
        // The form must keep the object names edtDesc1 to edtDesc12, since the fields are found by
        // name here, in the recalculation and in Aplica, and the pointers are used directly.
        auto* e = findChild<QLineEdit*>(QStringLiteral("edtDesc%1").arg(i));
        ConfiguraEditValor(e, {2, true, false});
        // Leaving one field recalculates from all twelve, so the displayed value depends on their
        // present texts and not on the order in which they were filled.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            QStringList t;
            for (int j = 1; j <= 12; ++j) t << findChild<QLineEdit*>(QStringLiteral("edtDesc%1").arg(j))->text();
            try {
                m_ui->edtDescontoNovo->setText(FormataFloat(QStringLiteral("##0.00"), CalculaDescontoTabela(t, TRegraDifIcms::Separa)));
            } catch (const EConversao&) {
                // the field's own check already said so; the combined discount keeps its value
            }
        });
    }
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltDesconto::~TfrmAltDesconto() = default;
// Blank discounts are allowed, so there is nothing to refuse and no question is asked.
bool TfrmAltDesconto::Valida() { return true; }
TfrmDialogoLista::TTrabalhoLista TfrmAltDesconto::Aplica() {
    QStringList t;
    // The texts are passed on as typed, in field order 1 to 12; this dialog does not turn them
    // into numbers on the way to the job.
    for (int j = 1; j <= 12; ++j) t << findChild<QLineEdit*>(QStringLiteral("edtDesc%1").arg(j))->text();
    return [c = m_codigos, t](QSqlDatabase db, const TOpcoesLista& o) { return AlteraDescontosListados(c, t, db, o); };
}
QString TfrmAltDesconto::Sucesso() const { return QStringLiteral("Descontos atualizados com sucesso!"); }
QString TfrmAltDesconto::Motivo() const { return QString(); }

// ---- "Acréscimos" ------------------------------------------------------------------------------------
TfrmAltAcrescimos::TfrmAltAcrescimos(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltAcrescimos>()) {
    m_ui->setupUi(this);
    for (QLineEdit* e : {m_ui->edtPerICMS, m_ui->edtPerIPI, m_ui->edtPerFrete, m_ui->edtPerEncFin, m_ui->edtPerDespAce,
                         m_ui->edtPerOutDesp}) {
        ConfiguraEditValor(e, {2, false, false});
        // Starting at zero means an untouched field is sent as 0, not left out: all six
        // percentages go to the job each time.
        e->setText(QStringLiteral("0,00"));
    }
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltAcrescimos::~TfrmAltAcrescimos() = default;
bool TfrmAltAcrescimos::Valida() { return true; }
TfrmDialogoLista::TTrabalhoLista TfrmAltAcrescimos::Aplica() {
    // The job receives the six values by position alone, from ICMS first to the other expenses
    // last, so this order must not change by itself.
    const std::array<double, 6> v{ValorEdit(m_ui->edtPerICMS),   ValorEdit(m_ui->edtPerIPI),     ValorEdit(m_ui->edtPerFrete),
                                  ValorEdit(m_ui->edtPerEncFin), ValorEdit(m_ui->edtPerDespAce), ValorEdit(m_ui->edtPerOutDesp)};
    return [c = m_codigos, v](QSqlDatabase db, const TOpcoesLista& o) { return AlteraAcrescimosListados(c, v, db, o); };
}
QString TfrmAltAcrescimos::Sucesso() const { return QStringLiteral("Impostos e acréscimos atualizados com sucesso!"); }
QString TfrmAltAcrescimos::Motivo() const { return QString(); }

// ---- "Preço tabela" ----------------------------------------------------------------------------------
TfrmAltPrecoTabela::TfrmAltPrecoTabela(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltPrecoTabela>()) {
    m_ui->setupUi(this);
    ConfiguraEditValor(m_ui->edtPercentual, {2, true, true});
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltPrecoTabela::~TfrmAltPrecoTabela() = default;
// There is a single percentage, so a blank one is refused here with the invalid value message, and
// Aplica can read the field as a plain number.
bool TfrmAltPrecoTabela::Valida() {
    if (Opcional(m_ui->edtPercentual)) return true;
    MostraAviso(kMsgValorInvalido);
    m_ui->edtPercentual->setFocus();
    return false;
}
TfrmDialogoLista::TTrabalhoLista TfrmAltPrecoTabela::Aplica() {
    // The percentage is read when the lambda is created, on the window's thread; only its number
    // travels to the worker.
    return [c = m_codigos, p = ValorEdit(m_ui->edtPercentual)](QSqlDatabase db, const TOpcoesLista& o) {
        return AlteraPrecoTabelaListados(c, p, db, o);
    };
}
QString TfrmAltPrecoTabela::Sucesso() const { return QStringLiteral("Preço de tabela alterado com sucesso!"); }
QString TfrmAltPrecoTabela::Motivo() const { return QStringLiteral("sem preço de tabela"); }

// ---- "Preço custo" -----------------------------------------------------------------------------------
TfrmAltPrecoCusto::TfrmAltPrecoCusto(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltPrecoCusto>()) {
    m_ui->setupUi(this);
    ConfiguraEditValor(m_ui->edtPercentual, {2, true, true});
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltPrecoCusto::~TfrmAltPrecoCusto() = default;
// A blank percentage is stopped before Aplica, which reads the field without the optional form.
bool TfrmAltPrecoCusto::Valida() {
    if (Opcional(m_ui->edtPercentual)) return true;
    MostraAviso(kMsgValorInvalido);
    m_ui->edtPercentual->setFocus();
    return false;
}
TfrmDialogoLista::TTrabalhoLista TfrmAltPrecoCusto::Aplica() {
    // Same shape as the table price job, with the percentage frozen in the capture and a different
    // list operation behind it.
    return [c = m_codigos, p = ValorEdit(m_ui->edtPercentual)](QSqlDatabase db, const TOpcoesLista& o) {
        return AlteraPrecoCustoListados(c, p, db, o);
    };
}
QString TfrmAltPrecoCusto::Sucesso() const { return QStringLiteral("Preço de custo atualizada com sucesso!"); }
QString TfrmAltPrecoCusto::Motivo() const { return QStringLiteral("sem preço de custo ou sem margem"); }

// ---- "Preço venda" -----------------------------------------------------------------------------------
TfrmAltPrecoVenda::TfrmAltPrecoVenda(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltPrecoVenda>()) {
    m_ui->setupUi(this);
    for (QLineEdit* e : {m_ui->edtPercentual, m_ui->edtPercentual2}) ConfiguraEditValor(e, {2, true, true});
    // The first coefficient is always offered, the second only when the second price is
    // configured.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblPercentual2, m_ui->edtPercentual2, m_ui->lblPerc2})
        w->setVisible(SegundoPreco());
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltPrecoVenda::~TfrmAltPrecoVenda() = default;
// Needs at least one coefficient, then the general confirmation; answering no returns false and
// Executar stops without a message.
bool TfrmAltPrecoVenda::Valida() {
    if (!Opcional(m_ui->edtPercentual) && !Opcional(m_ui->edtPercentual2)) {
        MostraAviso(QStringLiteral("Informe o coeficiente de multiplicação"));
        m_ui->edtPercentual->setFocus();
        return false;
    }
    return Confirma(kConfirmaFiltro);
}
TfrmDialogoLista::TTrabalhoLista TfrmAltPrecoVenda::Aplica() {
    const auto p = Opcional(m_ui->edtPercentual), p2 = Opcional(m_ui->edtPercentual2);
    // Either coefficient may be absent here, but not both, because Valida has refused that case.
    return [c = m_codigos, p, p2](QSqlDatabase db, const TOpcoesLista& o) { return AlteraPrecoVendaListados(c, p, p2, db, o); };
}
QString TfrmAltPrecoVenda::Sucesso() const { return QStringLiteral("Preço de venda atualizada com sucesso!"); }
QString TfrmAltPrecoVenda::Motivo() const { return QStringLiteral("sem preço de custo"); }

// ---- "Promoção" --------------------------------------------------------------------------------------
TfrmAltPromocao::TfrmAltPromocao(const QList<int>& Codigos, QWidget* parent)
    : TfrmDialogoLista(Codigos, parent), m_ui(std::make_unique<Ui::TfrmAltPromocao>()) {
    m_ui->setupUi(this);
    m_ui->cmbGiroCompra->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    // No entry is preselected, so the user has to choose one; Valida recognises the missing choice
    // by the index -1.
    m_ui->cmbGiroCompra->setCurrentIndex(-1);
    connect(m_ui->edtPromocao, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing "Pr" turns into "PR". The comparison avoids resetting text that is already upper
        // case, which would move the cursor to the end, and setText does not emit textEdited
        // again.
        if (t != t.toUpper()) m_ui->edtPromocao->setText(t.toUpper());
    });
    Liga(m_ui->btnExecutar, m_ui->btnCancelar);
}
TfrmAltPromocao::~TfrmAltPromocao() = default;
// Checks the choice first, then asks the general question, and in one combination a second one. A
// no to either question stops the change.
bool TfrmAltPromocao::Valida() {
    if (m_ui->cmbGiroCompra->currentIndex() < 0) {
        MostraAviso(QStringLiteral("Informe o tipo de Giro para compras!"));
        m_ui->cmbGiroCompra->setFocus();
        return false;
    }
    if (!Confirma(kConfirmaFiltro)) return false;
    // Index 1 is "NÃO". With that choice and an empty promotion text the user is asked again,
    // because the products are being marked not to generate purchases; with a promotion text the
    // first answer is enough.
    if (m_ui->edtPromocao->text().trimmed().isEmpty() && m_ui->cmbGiroCompra->currentIndex() == 1 &&
        !Confirma(QStringLiteral("O produto está marcado para não gerar compras! Confirma alteração?")))
        return false;
    return true;
}
TfrmDialogoLista::TTrabalhoLista TfrmAltPromocao::Aplica() {
    // The choice is reduced to its first letter, "S" for "SIM" or "N" for "NÃO". An entry added to
    // the list must therefore begin with a letter of its own.
    return [c = m_codigos, t = m_ui->edtPromocao->text(), g = m_ui->cmbGiroCompra->currentText().left(1)](QSqlDatabase db,
                                                                                                          const TOpcoesLista& o) {
        return AlteraPromocaoListados(c, t, g, db, o);
    };
}
QString TfrmAltPromocao::Sucesso() const { return QStringLiteral("Promocao configurada com sucesso!"); }
QString TfrmAltPromocao::Motivo() const { return QString(); }

}  // namespace orv
