/*
 * Edits one item of a quotation or order: the dialog holds the controls, while the arithmetic and
 * the rules live in the TEditaItem model. Text goes from the controls to the model through Le, a
 * rule runs, and Mostra writes every field back, since one change can alter the others. Rules run
 * as the focus leaves a field, and the flag m_emRegra keeps them from starting again through the
 * focus changes they cause themselves. Confirming leaves the current field, validates, checks the
 * stock and has the terminal save the item. AbreEditaCotacao must fill in the product and the
 * starting values before EditaItem builds the model.
 */
#include "sales/windows/untEditaCotacao.h"

#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "ui_untEditaCotacao.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

using namespace orv;
using namespace orv::vendas;

// Points to the open editor without owning it; AbreEditaCotacao sets it and clears it again before
// the dialog is destroyed.
TfrmEditaCotacao* frmEditaCotacao = nullptr;

TfrmEditaCotacao::TfrmEditaCotacao(TTerminalVendas& terminal, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmEditaCotacao), m_terminal(terminal) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaCotacao"));
    // The button is hidden, but its action stays within reach through F3 in the event filter.
    ui->btnDesconto->hide();
    for (QLineEdit* e : {ui->mseQuantidade, ui->msePreco, ui->mseVlrDesconto, ui->mseVlrLiq, ui->mseTotalItem})
        ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
    // The percentage keeps four decimals where the amounts keep two.
    ConectaFiltroNumero(ui->msePercDesconto, QStringLiteral("#0.0000"), true);
    for (QLineEdit* e : {ui->mseQuantidade, ui->msePreco, ui->msePercDesconto, ui->mseVlrDesconto, ui->mseVlrLiq, ui->mseTotalItem})
        e->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnDesconto, &QPushButton::clicked, this, [this] { btnDescontoClick(); });
    // The installer: a code, or the beginning of a name looked up in the installers' registry.
    ui->edtCodAplic->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->edtCodAplic));
    TDBZLookUpEdit* aplic = ui->dbleAplicador;
    aplic->setTableName(QStringLiteral("APLICADORES"));
    aplic->setLookUpField(QStringLiteral("NOMEAPLIC"));
    aplic->setListFields({QStringLiteral("CODAPLIC"), QStringLiteral("NOMEAPLIC")});
    aplic->setReturnField(QStringLiteral("CODAPLIC"));
    aplic->setSortField(QStringLiteral("NOMEAPLIC"));
    aplic->setEditName(QStringLiteral("edtCodAplic"));
    aplic->setLookUpWindowCaption(QStringLiteral("Cadastro de aplicadores"));
    aplic->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome")});
    aplic->setMessageNotFound(QStringLiteral("Aplicador não encontrado!"));
    InstalaNavegacao(this);
    // Qt calls the most recently installed filter first, so this loop comes after InstalaNavegacao
    // to let the dialog see F3, F4 and Enter ahead of filters put earlier on the same controls.
    // Installing it again on the number fields does not make it run twice.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TfrmEditaCotacao::~TfrmEditaCotacao() { delete ui; }

// Maps a control to its field. Anything else, including the null that focusWidget may return,
// gives Nenhum, which callers take as nothing to leave.
TCampoItem TfrmEditaCotacao::Campo(QObject* o) const {
    if (o == ui->mseQuantidade) return TCampoItem::Quantidade;
    if (o == ui->msePreco) return TCampoItem::Preco;
    if (o == ui->msePercDesconto) return TCampoItem::PercDesconto;
    if (o == ui->mseVlrDesconto) return TCampoItem::VlrDesconto;
    if (o == ui->mseVlrLiq) return TCampoItem::VlrLiq;
    if (o == ui->mseTotalItem) return TCampoItem::TotalItem;
    return TCampoItem::Nenhum;
}

// The reverse of Campo; null for Nenhum, so Foca can be called without testing first.
QWidget* TfrmEditaCotacao::Controle(TCampoItem c) const {
    switch (c) {
    case TCampoItem::Quantidade: return ui->mseQuantidade;
    case TCampoItem::Preco: return ui->msePreco;
    case TCampoItem::PercDesconto: return ui->msePercDesconto;
    case TCampoItem::VlrDesconto: return ui->mseVlrDesconto;
    case TCampoItem::VlrLiq: return ui->mseVlrLiq;
    case TCampoItem::TotalItem: return ui->mseTotalItem;
    default: return nullptr;
    }
}

// Copies the raw text, valid or not, and leaves the reading of numbers to the model. Modelo must
// exist, here and in Mostra.
void TfrmEditaCotacao::Le() {
    TEditaItem& m = *Modelo;
    m.Quantidade = ui->mseQuantidade->text();
    m.Preco = ui->msePreco->text();
    m.PercDesconto = ui->msePercDesconto->text();
    m.VlrDesconto = ui->mseVlrDesconto->text();
    m.VlrLiq = ui->mseVlrLiq->text();
    m.TotalItem = ui->mseTotalItem->text();
}

// Rewrites all the fields, so typed text that Le has not yet collected would be lost. Callers run
// Le first, except EditaItem, which has just prepared the model.
void TfrmEditaCotacao::Mostra() {
    const TEditaItem& m = *Modelo;
    ui->mseQuantidade->setText(m.Quantidade);
    ui->msePreco->setText(m.Preco);
    ui->msePercDesconto->setText(m.PercDesconto);
    ui->mseVlrDesconto->setText(m.VlrDesconto);
    ui->mseVlrLiq->setText(m.VlrLiq);
    ui->mseTotalItem->setText(m.TotalItem);
    ui->lblPreco->setText(m.TituloPreco());
    ui->lblAlternaPreco->setVisible(m.AlternaVisivel);
    ui->lblAlternaPreco->setEnabled(m.AlternaHabilitado);
}

// The widget is also the timer's context, so the pending call is dropped if the dialog is
// destroyed before it runs.
void TfrmEditaCotacao::Foca(TCampoItem c) {
    QWidget* w = Controle(c);
    if (!w) return;
    // After the message that sent it back, once the focus change under way has finished.
    QTimer::singleShot(0, w, [w] {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    });
}

// Runs the rule for leaving field c and returns the field the user must go back to, or Nenhum when
// the value was accepted. A message shown by a rule takes the focus away and would bring the
// filter back here; m_emRegra stops that second run.
TCampoItem TfrmEditaCotacao::Sai(TCampoItem c) {
    if (c == TCampoItem::Nenhum || m_emRegra) return TCampoItem::Nenhum;
    m_emRegra = true;
    Le();
    TEditaItem& m = *Modelo;
    TCampoItem foco = TCampoItem::Nenhum;
    switch (c) {
    case TCampoItem::Quantidade: foco = m.SaiQuantidade(); break;
    case TCampoItem::Preco: foco = m.SaiPreco(); break;
    // Percentage and amount share one rule; c tells it which of the two was left.
    case TCampoItem::PercDesconto:
    case TCampoItem::VlrDesconto: foco = m.SaiDesconto(c); break;
    case TCampoItem::TotalItem: foco = m.SaiTotal(); break;
    case TCampoItem::VlrLiq: foco = m.SaiLiquido(); break;
    default: break;
    }
    Mostra();
    m_emRegra = false;
    Foca(foco);
    return foco;
}

// Shortcut keys come first and are consumed. Focus events only trigger the rules and then go on to
// the base class, because the controls still need them.
bool TfrmEditaCotacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            btnDescontoClick();
            return true;
        }
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
            AlternaPreco();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == ui->edtCodAplic) {
            // The installer is optional: a blank code clears the name too, and the focus goes on
            // to the confirm button. An unknown code stays selected, ready to be retyped.
            if (ui->edtCodAplic->text().trimmed().isEmpty()) {
                ui->dbleAplicador->clear();
                ui->btnConfirmar->setFocus();
            } else if (ui->dbleAplicador->SearchByReturnField()) {
                ui->btnConfirmar->setFocus();
            } else {
                ui->edtCodAplic->selectAll();
            }
            return true;
        }
        // Enter on "Confirmar" (where the installer's code leads) confirms.
        if (enter && o == ui->btnConfirmar) {
            btnConfirmarClick();
            return true;
        }
        if (enter && o == ui->dbleAplicador) {
            ui->dbleAplicador->ExecuteLookUp();
            // The focus moves on only after a successful choice; a lookup that was aborted or
            // found nothing leaves the user in the field.
            if (!ui->dbleAplicador->Aborted() && ui->dbleAplicador->Found()) ui->btnConfirmar->setFocus();
            return true;
        }
    }
    const TCampoItem c = Campo(o);
    if (c != TCampoItem::Nenhum && Modelo && !m_emRegra) {
        if (e->type() == QEvent::FocusIn) {
            RealcaControle(Controle(c));
            // The model needs the text on the screen before Entra, which is told that the user has
            // arrived at this field.
            Le();
            Modelo->Entra(c);
        } else if (e->type() == QEvent::FocusOut) {
            NormalControle(Controle(c));
            // A message box or another window taking the focus is not the seller leaving the field.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) Sai(c);
        }
    }
    return QDialog::eventFilter(o, e);
}

// Does nothing while the label that offers the other price is hidden. After a switch it runs the
// same rule as leaving the price field, so the new price is treated like a typed one.
void TfrmEditaCotacao::AlternaPreco() {
    if (!Modelo || !ui->lblAlternaPreco->isVisible()) return;
    Le();
    if (Modelo->AlternaPreco()) {
        Modelo->SaiPreco();
    }
    Mostra();
}

void TfrmEditaCotacao::btnDescontoClick() {
    if (!Modelo) return;
    // The flag goes up before the focus moves, otherwise leaving the current field would run its
    // own rule first. Le still collects what was typed there.
    m_emRegra = true;
    ui->mseVlrDesconto->setFocus();
    Le();
    const TCampoItem foco = Modelo->VendaPorPreco();
    Mostra();
    m_emRegra = false;
    Foca(foco);
}

void TfrmEditaCotacao::btnConfirmarClick() {
    if (!Modelo) return;
    // The field being typed in is left first, as a click elsewhere would.
    if (Sai(Campo(QApplication::focusWidget())) != TCampoItem::Nenhum) return;
    Le();
    TEditaItem& m = *Modelo;
    // Checks the item as a whole, after the rule of the single field has passed.
    const TCampoItem foco = m.Valida();
    if (foco != TCampoItem::Nenhum) {
        Foca(foco);
        return;
    }
    // The questions below must not run the fields' rules again.
    m_emRegra = true;
    // Clears the flag on every way out: the early returns, an exception and the normal end. It is
    // declared outside the try block, so it still holds while the error message is on the screen.
    struct TFim {
        bool& f;
        ~TFim() { f = false; }
    } fim{m_emRegra};
    try {
        // True means the sale of this quantity must not go on. Foca works through a timer, so the
        // focus arrives once this method has returned and the flag is down, and the field's entry
        // rule runs as usual.
        if (m_terminal.VerificaEstoque(Produto.CodPro, QStringLiteral("C"), m.Qtd())) {
            Foca(TCampoItem::Quantidade);
            return;
        }
        TItemEditado item;
        item.Origem = m.Origem;
        item.CodPro = Produto.CodPro;
        item.Qtd = m.Qtd();
        item.PreVenda = m.PrecoUnitario();
        item.Desconto = m.Percentual();
        item.PrecoInf = m.PrecoInf();
        // Compares the text and not the number, so it relies on both having the same format.
        item.QtdAlterada = m.Quantidade != m.QtdInicial;
        bool temAplic = false;
        const int aplic = ui->edtCodAplic->text().trimmed().toInt(&temAplic);
        // The code counts only together with a name. A number typed without a completed lookup is
        // not saved as the installer.
        if (temAplic && !ui->dbleAplicador->text().trimmed().isEmpty()) item.CodAplic = aplic;
        // The supervisor and the discount text go along only when the discount had to be released;
        // otherwise they keep their defaults.
        if (m.DescontoLiberado) {
            item.Supervisor = m.Supervisor;
            item.TextoDesconto = m.PercDesconto;
        }
        // An EOrvalis keeps the dialog open with everything typed. Any normal return closes it,
        // and the value kept here is what EditaItem reports to its caller.
        m_gravou = m_terminal.GravaItem(item);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}

// Prepares the model and the controls, then runs the dialog; true only when the item was saved.
// The model is built from the members that AbreEditaCotacao filled in, so they must be set before
// this call.
bool TfrmEditaCotacao::EditaItem(const QString& Origem) {
    TRegrasItem r = LeRegrasItem(m_terminal);
    r.SegundoPreco = SegundoPreco;
    Modelo = std::make_unique<TEditaItem>(Origem, Produto, r, QtdMultipla);
    // Lets the model ask for a supervisor without knowing about windows. The authorizing user is
    // read right after the approval, and nullopt means it was refused.
    Modelo->Autoriza = [](const QString& titulo, const QString& direito) -> std::optional<QString> {
        if (!AutorizaOperacao(titulo, direito, 1)) return std::nullopt;
        return TfrmAutorizaOperacao::UsuarioAutorizador;
    };
    // Keeps the field rules quiet until the model is prepared and its values are on the screen.
    m_emRegra = true;
    Modelo->Prepara(QtdOrigem, PrecoOrigem, DescontoOrigem);
    Modelo->AoMostrar();
    // Discounts only where the product allows them.
    for (QWidget* w : {static_cast<QWidget*>(ui->msePercDesconto), static_cast<QWidget*>(ui->mseVlrDesconto),
                       static_cast<QWidget*>(ui->mseVlrLiq), static_cast<QWidget*>(ui->lblVlrLiq), static_cast<QWidget*>(ui->lblDesconto)})
        w->setEnabled(Produto.PermiteDesconto);
    // Installers work on service orders: only a shop that keeps them chooses one.
    const bool temOS = cdsConfig().Texto(QStringLiteral("TEMOS")) == QLatin1String("S");
    for (QWidget* w : {static_cast<QWidget*>(ui->lblAplicador), static_cast<QWidget*>(ui->edtCodAplic),
                       static_cast<QWidget*>(ui->dbleAplicador)})
        w->setEnabled(temOS);
    // Origin "O" starts with the installer already stored for this product. The loop does not stop
    // at the first match, so if several lines carry one, the last is shown.
    if (Origem == QLatin1String("O"))
        for (const TLinhaOrcamento& l : m_terminal.Linhas)
            if (l.CodPro == Produto.CodPro && l.CodAplic) {
                ui->edtCodAplic->setText(QString::number(*l.CodAplic));
                ui->dbleAplicador->setText(l.NomeAplic);
            }
    Mostra();
    m_emRegra = false;
    ui->mseQuantidade->setFocus();
    // Reset before the dialog runs, so cancelling returns false.
    m_gravou = false;
    exec();
    return m_gravou;
}

bool AbreEditaCotacao(TTerminalVendas& terminal, const QString& origem, const TProdutoItem& produto, int qtdMultipla, double qtd,
                      double preco, double desconto, bool segundoPreco, QWidget* pai) {
    std::unique_ptr<TfrmEditaCotacao> f(new TfrmEditaCotacao(terminal, pai));
    // Set for as long as the editor is open. The catch below clears it before rethrowing, because
    // the unique_ptr destroys the dialog on the way out and the global would be left pointing at
    // freed memory.
    frmEditaCotacao = f.get();
    f->Produto = produto;
    f->QtdMultipla = qtdMultipla;
    f->QtdOrigem = qtd;
    f->PrecoOrigem = preco;
    f->DescontoOrigem = desconto;
    f->SegundoPreco = segundoPreco;
    bool r = false;
    try {
        r = f->EditaItem(origem);
    } catch (...) {
        frmEditaCotacao = nullptr;
        throw;
    }
    frmEditaCotacao = nullptr;
    // Destroys the editor before its opener is activated, so the closing dialog cannot take the
    // focus again.
    f.reset();
    // The window that opened the editor takes the keyboard back.
    if (pai) pai->activateWindow();
    return r;
}
