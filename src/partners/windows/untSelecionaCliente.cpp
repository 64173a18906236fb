/*
 * Runs the modal customer picker and hands the chosen code back to the caller. The customer can be
 * typed by code or searched by name, CPF or CNPJ; either search ends in Lembra, which keeps the
 * record in m_cliente and puts its code in edtCodCli. That field is what SelecionaCliente reads
 * after the dialog closes, so it carries the result. Confirming looks the code up once more and
 * asks RecusaSelecaoCliente whether the customer may be chosen. Keys typed in the fields and
 * buttons pass through eventFilter, which starts the searches before focus moves on.
 */
#include "partners/windows/untSelecionaCliente.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untSelecionaCliente.h"

#include <QKeyEvent>

using namespace orv;

// Points to the dialog on SelecionaCliente's stack while exec runs, and SelecionaCliente sets it
// back to null afterwards.
TfrmSelecionaCliente* frmSelecionaCliente = nullptr;

namespace {
bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
// A masked field returns its separators even when nothing was typed: an untouched CPF gives "-",
// which is not empty. Looking for a digit tells a typed document from a bare mask.
bool TemDigito(const QString& t) {
    for (QChar c : t)
        if (c.isDigit()) return true;
    return false;
}
}  // namespace

TfrmSelecionaCliente::TfrmSelecionaCliente(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmSelecionaCliente) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSelecionaCliente"));
    ui->mseCNPJCli->setInputMask(kMascaraCNPJ);
    ui->mseCPFCli->setInputMask(QStringLiteral("999999999-99;_"));
    // Pasted text is filtered too: "12a3" becomes "123". setText does not emit textEdited, so the
    // handler does not call itself.
    connect(ui->edtCodCli, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) ui->edtCodCli->setText(d);
    });
    connect(ui->edtNomeCli, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText sends the cursor to the end, so the position is saved and put back;
            // otherwise typing in the middle of a name would jump.
            const int p = ui->edtNomeCli->cursorPosition();
            ui->edtNomeCli->setText(t.toUpper());
            ui->edtNomeCli->setCursorPosition(p);
        }
    });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // Key and focus events go to the widget that has the focus, so the dialog must filter each of
    // them to see Enter and Escape first.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtCodCli, ui->edtNomeCli, ui->mseCNPJCli, ui->mseCPFCli, ui->btnConfirmar,
                                                      ui->btnCancelar})
        w->installEventFilter(this);
}

TfrmSelecionaCliente::~TfrmSelecionaCliente() { delete ui; }

bool TfrmSelecionaCliente::SelecionaCliente(QString& Codigo, QWidget* parent) {
    TfrmSelecionaCliente d(parent);
    frmSelecionaCliente = &d;
    d.exec();
    frmSelecionaCliente = nullptr;
    // Cancelling emptied the code; a confirmed customer left his there.
    Codigo = d.result() == QDialog::Accepted ? d.ui->edtCodCli->text().trimmed() : QString();
    return !Codigo.isEmpty();
}

// Each showing starts without a code, a name or a remembered customer, so an earlier choice cannot
// be confirmed by accident.
void TfrmSelecionaCliente::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->edtCodCli->clear();
    ui->edtNomeCli->clear();
    m_cliente.reset();
    ui->edtCodCli->setFocus();
}

void TfrmSelecionaCliente::Lembra(const TClienteSelecao& c) {
    m_cliente = c;
    ui->edtCodCli->setText(QString::number(c.Codigo));
    ui->edtNomeCli->setText(c.Nome);
}

// A failed query leaves the fields and m_cliente as they were, while an unknown code forgets the
// customer and blanks the name. The result is true only when m_cliente was just loaded from the
// typed code.
bool TfrmSelecionaCliente::BuscaPorCodigo() {
    std::optional<TClienteSelecao> c;
    try {
        c = ClienteSelecaoPorCodigo(ui->edtCodCli->text());
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!c) {
        m_cliente.reset();
        ui->edtNomeCli->clear();
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return false;
    }
    Lembra(*c);
    return true;
}

// Finds the matching codes first and opens the list only when there are several. The chosen code
// is then read through ClienteSelecaoPorCodigo, so Lembra gets the same kind of record as in a
// search by code.
void TfrmSelecionaCliente::BuscaPorNome() {
    const QString cpf = TemDigito(ui->mseCPFCli->text()) ? ui->mseCPFCli->text() : QString();
    const QString cnpj = !CNPJSemMascara(ui->mseCNPJCli->text()).isEmpty() ? ui->mseCNPJCli->text() : QString();
    const TBuscaCliente busca = BuscaSelecaoCliente(ui->edtNomeCli->text(), cpf, cnpj);
    QList<int> codigos;
    try {
        codigos = CodigosSelecaoCliente(busca);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (codigos.isEmpty()) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    // Zero means that nothing was chosen: a single match is taken without a list, and a list
    // closed without a selection leaves zero and the fields unchanged.
    int escolhido = codigos.size() == 1 ? codigos.first() : 0;
    if (codigos.size() > 1) {
        TDBZList lista(this);
        lista.SQL = {busca.SQL};
        lista.Params = busca.Parametros;
        lista.setCaption(QStringLiteral("Clientes"));
        lista.DisplayLabels = TitulosSelecaoCliente();
        lista.WindowMaximized = false;
        lista.setWindowWidth(900);
        lista.setWindowHeight(400);
        // The selected row's first column is read as the customer code, so the query must keep the
        // code in column 0.
        lista.OnSelect = [&escolhido](TDBZList* l) {
            if (l->Dados() && l->LinhaAtual() >= 0) escolhido = l->Dados()->Valor(l->LinhaAtual(), 0).toInt();
        };
        lista.ExecutaLista();
    }
    if (escolhido == 0) return;
    try {
        if (const auto c = ClienteSelecaoPorCodigo(QString::number(escolhido))) Lembra(*c);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// When the lookup fails, c stays empty and the refusal is decided from the typed code alone. An
// empty refusal text accepts the dialog; otherwise it stays open with the warning shown.
void TfrmSelecionaCliente::btnConfirmarClick() {
    const QString codigo = ui->edtCodCli->text().trimmed();
    std::optional<TClienteSelecao> c;
    if (!codigo.isEmpty()) {
        // Looked up again: the code may have been typed without Enter, or changed on another workstation.
        if (BuscaPorCodigo()) c = m_cliente;
    }
    std::optional<TVendedorTerminal> terminal;
    try {
        terminal = VendedorTerminal();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    const QString recusa = RecusaSelecaoCliente(codigo, c, terminal);
    if (recusa.isEmpty()) {
        accept();
        return;
    }
    MostraAviso(recusa);
    if (recusa == kMsgClienteInativo) {
        for (QLineEdit* e : {ui->edtCodCli, ui->edtNomeCli, ui->mseCNPJCli, ui->mseCPFCli}) e->clear();
        m_cliente.reset();
    }
    // After the other-seller refusal the focus stays where it was; the other refusals return to
    // the code.
    if (recusa != kMsgClienteOutroVendedor) ui->edtCodCli->setFocus();
}

void TfrmSelecionaCliente::btnCancelarClick() {
    ui->edtCodCli->clear();
    ui->edtNomeCli->clear();
    reject();
}

bool TfrmSelecionaCliente::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == ui->edtCodCli || o == ui->edtNomeCli)) RealcaControle(static_cast<QWidget*>(o));
    if (e->type() == QEvent::FocusOut && (o == ui->edtCodCli || o == ui->edtNomeCli)) NormalControle(static_cast<QWidget*>(o));
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Escape is handled here so that it clears the code and name like the Cancelar button, and the
    // key goes no further.
    if (k->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    if (Enter(k)) {
        if (o == ui->edtCodCli && !ui->edtCodCli->text().trimmed().isEmpty()) {
            BuscaPorCodigo();
        } else if (o == ui->edtNomeCli) {
            // An empty name with no document typed would list every customer: Enter only moves on.
            if (!ui->edtNomeCli->text().trimmed().isEmpty() || TemDigito(ui->mseCPFCli->text()) || !CNPJSemMascara(ui->mseCNPJCli->text()).isEmpty())
                BuscaPorNome();
        } else if ((o == ui->mseCPFCli || o == ui->mseCNPJCli) && ui->edtNomeCli->text().trimmed().isEmpty() &&
                   (o == ui->mseCPFCli ? TemDigito(ui->mseCPFCli->text()) : !CNPJSemMascara(ui->mseCNPJCli->text()).isEmpty())) {
            // A document starts the search only when the name is blank and the field that got
            // Enter has digits. With a name typed, Enter on the name searches with all of them
            // together.
            BuscaPorNome();
        }
    }
    // After a search the same key still reaches NavegaTeclas, so Enter can both search and move
    // the focus.
    if (NavegaTeclas(this, k)) return true;
    return QDialog::eventFilter(o, e);
}
