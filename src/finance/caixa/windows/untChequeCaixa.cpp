/*
 * Edits one cheque in a modal dialog, on a private copy. Edita copies the caller's cheque into
 * m_cheque, Mostra fills the fields, and Confirma reads them back with Le, validates and, when
 * m_grava is set, writes to the database; the caller's cheque is replaced only after acceptance.
 * The codes of customer, bank and supplier are checked by the Digitado methods, reached alike from
 * Enter in the code field and from a row chosen in a list. Each of these fills the name, then
 * moves the focus on or reports that nothing was found.
 */
#include "finance/caixa/windows/untChequeCaixa.h"

#include "finance/caixa/BuscasCaixa.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/windows/ListasCaixa.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untChequeCaixa.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::caixa;

namespace {
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Keeps the digits alone: "12.3-4" gives "1234", and a text without digits gives an empty one.
QString Digitos(const QString& s) {
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}
// The bank's name by its number; no row (or no number) is an invalid value.
QVariant Banco(const QString& numero) {
    // Coalesce turns a null name into an empty text, so an invalid value stays reserved for a bank
    // not found. A text such as "12a" fails toInt and no query runs.
    bool ok = false;
    const int cod = numero.trimmed().toInt(&ok);
    return ok ? ValorSQL(QStringLiteral("Select Coalesce(DesBco, '') From Bancos Where CodBco = ?"), {cod}) : QVariant();
}
}  // namespace

TfrmChequeCaixa::TfrmChequeCaixa(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmChequeCaixa>()) {
    ui->setupUi(this);
    // The status letter travels as item data; Mostra finds the entry by it, not by the name shown.
    for (const auto& s : StatusCheques()) ui->cbbStatus->addItem(s.NomeCombo, s.Letra);
    CompletaDataAoSair(ui->edtDataVenc);
    CompletaDataAoSair(ui->edtDataEntr);
    ConectaFiltroNumero(ui->edtCodCliCh, QStringLiteral("#0"), true);
    ConectaFiltroNumero(ui->edtCodForCh, QStringLiteral("#0"), true);
    ConectaFiltroNumero(ui->edtValorCh, QStringLiteral("#0.00"), true);
    // The lists must exist before the filters are installed below: eventFilter uses m_listas
    // without testing it.
    m_listas = new TListasCaixa(this);
    m_listas->Liga(ui->dbleNomeCliCh, ui->edtCodCliCh,
                   {"Clientes", "NOMECLI", "CODCLI", "", {"Código", "Nome", "Nome Fantasia"}, {}, 600,
                    [](const QString& t) { return BuscaClientes(t); }, [this](const QSqlRecord&) { ClienteDigitado(); }});
    m_listas->Liga(ui->dbleDesBco, ui->edtNumBco,
                   {"Bancos", "DESBCO", "CODBCO", "", {"Número ", "Banco"}, {}, 420, [](const QString& t) { return BuscaBancos(t); },
                    [this](const QSqlRecord&) { BancoDigitado(); }});
    m_listas->Liga(ui->dbleNomeForCh, ui->edtCodForCh,
                   {"Fornecedores", "NOMEFOR", "CODFOR", "",
                    {"Código", "Fornecedor", "Nome de fantasia", "Endereço", "Número", "Complemento", "Bairro", "Cidade", "UF"}, {}, 1000,
                    [](const QString& t) { return BuscaFornecedoresEndereco(t); }, [this](const QSqlRecord&) { FornecedorDigitado(); }});
    InstalaNavegacao(this);
    // Installed after InstalaNavegacao: Qt runs the filter installed last first, so Enter in these
    // fields is seen here before any filter that call puts on them.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtCodCliCh, ui->dbleNomeCliCh, ui->edtNumBco, ui->dbleDesBco, ui->edtCodForCh, ui->dbleNomeForCh})
        w->installEventFilter(this);
    connect(ui->edtValorCh, &QLineEdit::editingFinished, this, [this] { FormataValorEdit(ui->edtValorCh); });
    // editingFinished comes from the user's editing and not from setText, so Mostra filling the
    // date does not run this.
    connect(ui->edtDataVenc, &QLineEdit::editingFinished, this, [this] {
        ui->lblDiasRestantes->setText(
            DiasRestantes(QDate::fromString(ui->edtDataVenc->text(), QStringLiteral("dd/MM/yyyy")), QDate::currentDate()));
    });
    connect(ui->btnConfirmarCheque, &QPushButton::clicked, this, &TfrmChequeCaixa::Confirma);
    connect(ui->btnCancelarCheque, &QPushButton::clicked, this, &QDialog::reject);
    // Push buttons of a QDialog are auto-default, and Enter in a field could press one; here Enter
    // has to check codes instead.
    ui->btnConfirmarCheque->setAutoDefault(false);
    ui->btnCancelarCheque->setAutoDefault(false);
}

TfrmChequeCaixa::~TfrmChequeCaixa() = default;

bool TfrmChequeCaixa::eventFilter(QObject* o, QEvent* e) {
    // The lists go first: Enter in an empty code field moves to its list, and what Trata leaves,
    // such as a typed code, reaches the checks below.
    if (m_listas->Trata(o, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == ui->edtCodCliCh) {
                ClienteDigitado();
                return true;
            }
            if (o == ui->edtNumBco) {
                BancoDigitado();
                return true;
            }
            if (o == ui->edtCodForCh) {
                FornecedorDigitado();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// An unreadable code counts as not found, without a query. The name is overwritten before that
// test, so a wrong code leaves no earlier customer's name beside it, and the early return keeps
// the focus from moving on.
void TfrmChequeCaixa::ClienteDigitado() {
    bool ok = false;
    const int cod = ui->edtCodCliCh->text().toInt(&ok);
    const QVariant nome = ok ? ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {cod}) : QVariant();
    ui->dbleNomeCliCh->setText(nome.toString().trimmed());
    // ClienteTemChequeDevolvido is asked only for a customer that was found; otherwise the warning
    // is cleared.
    ui->lblChequeDevolvido->setText(nome.isValid() && ClienteTemChequeDevolvido(cod) ? QStringLiteral("Cliente possui cheque devolvido!") : QString());
    if (!nome.isValid()) return m_listas->NaoEncontrado(ui->edtCodCliCh);
    ui->edtNumBco->setFocus();
}

void TfrmChequeCaixa::BancoDigitado() {
    const QVariant nome = Banco(ui->edtNumBco->text());
    ui->dbleDesBco->setText(nome.toString().trimmed());
    if (!nome.isValid()) return m_listas->NaoEncontrado(ui->edtNumBco);
    ui->edtNumAgencia->setFocus();
}

void TfrmChequeCaixa::FornecedorDigitado() {
    bool ok = false;
    const int cod = ui->edtCodForCh->text().toInt(&ok);
    const QVariant nome = ok ? ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {cod}) : QVariant();
    ui->dbleNomeForCh->setText(nome.toString().trimmed());
    if (!nome.isValid()) return m_listas->NaoEncontrado(ui->edtCodForCh);
    // The status, next on the page, is never editable here: the observation follows.
    ui->edtObs->setFocus();
}

// Item and customer 0 show as empty fields, while CodFor is an optional and shows whenever it
// holds a value, even 0.
void TfrmChequeCaixa::Mostra() {
    const auto& c = m_cheque;
    ui->edtItem->setText(c.Item ? QString::number(c.Item) : QString());
    ui->edtCodTR->setText(QString::number(c.CodTR));
    // findData answers -1 for a letter not in the list, which leaves the combo without a
    // selection.
    ui->cbbStatus->setCurrentIndex(ui->cbbStatus->findData(c.Status));
    ui->edtCodCliCh->setText(c.CodCli ? QString::number(c.CodCli) : QString());
    ui->dbleNomeCliCh->setText(c.NomeCli);
    ui->edtNumBco->setText(c.NumBco);
    ui->dbleDesBco->setText(c.DesBco.isEmpty() ? Banco(c.NumBco).toString().trimmed() : c.DesBco);
    ui->edtNumAgencia->setText(c.NumAgencia);
    ui->edtContaCorrente->setText(c.ContaCorrente);
    ui->edtNumCheque->setText(c.NumCheque);
    ui->edtEspecie->setText(c.Especie);
    ui->edtNumAut->setText(c.NumAut);
    ui->edtDataVenc->setText(c.DataVenc.toString(QStringLiteral("dd/MM/yyyy")));
    ui->edtDataEntr->setText(c.DataEntr.toString(QStringLiteral("dd/MM/yyyy")));
    ui->edtValorCh->setText(Fmt(c.Valor));
    ui->edtEmitente->setText(c.Emitente);
    ui->edtCPFEmi->setText(c.CPFEmi);
    ui->edtCNPJEmi->setText(c.CNPJEmi);
    ui->edtEndEmi->setText(c.EndEmi);
    ui->edtTelEmi->setText(c.TelEmi);
    ui->edtCelEmi->setText(c.CelEmi);
    ui->edtCodForCh->setText(c.CodFor ? QString::number(*c.CodFor) : QString());
    ui->dbleNomeForCh->setText(c.NomeFor);
    ui->edtObs->setText(c.Obs);
}

// Item, CodTR and Status are not read back: they keep what Edita brought in. Unreadable text
// becomes a neutral value (customer and amount 0, dates invalid, no supplier), and Confirma passes
// the result to ValidaCheque.
void TfrmChequeCaixa::Le() {
    auto& c = m_cheque;
    c.CodCli = ui->edtCodCliCh->text().toInt();
    c.NomeCli = ui->dbleNomeCliCh->text().trimmed();
    c.NumBco = ui->edtNumBco->text().trimmed();
    c.DesBco = ui->dbleDesBco->text().trimmed();
    c.NumAgencia = ui->edtNumAgencia->text().trimmed();
    c.ContaCorrente = ui->edtContaCorrente->text().trimmed();
    c.NumCheque = ui->edtNumCheque->text().trimmed();
    c.Especie = ui->edtEspecie->text().trimmed();
    c.NumAut = ui->edtNumAut->text().trimmed();
    c.DataVenc = QDate::fromString(ui->edtDataVenc->text(), QStringLiteral("dd/MM/yyyy"));
    c.DataEntr = QDate::fromString(ui->edtDataEntr->text(), QStringLiteral("dd/MM/yyyy"));
    double v = 0;
    c.Valor = TentaLerValor(ui->edtValorCh->text(), v) ? v : 0;
    c.Emitente = ui->edtEmitente->text().trimmed();
    c.CPFEmi = Digitos(ui->edtCPFEmi->text());
    c.CNPJEmi = CNPJSemMascara(ui->edtCNPJEmi->text());
    c.EndEmi = ui->edtEndEmi->text().trimmed();
    c.TelEmi = ui->edtTelEmi->text().trimmed();
    c.CelEmi = ui->edtCelEmi->text().trimmed();
    bool ok = false;
    // "7" gives supplier 7; an empty field gives no supplier rather than supplier 0.
    const int f = ui->edtCodForCh->text().toInt(&ok);
    c.CodFor = ok ? std::optional<int>(f) : std::nullopt;
    c.NomeFor = ui->dbleNomeForCh->text().trimmed();
    c.Obs = ui->edtObs->text();
}

void TfrmChequeCaixa::Confirma() {
    Le();
    if (const auto aviso = ValidaCheque(m_cheque)) {
        MostraAviso(aviso->Mensagem);
        // Campo is looked up as an object name; when no widget bears it, the message is shown and
        // the focus is left alone.
        if (QWidget* w = findChild<QWidget*>(aviso->Campo)) w->setFocus();
        return;
    }
    if (!m_grava) {
        accept();
        return;
    }
    try {
        // Item 0 means not stored yet. If IncluiCheque throws, the assignment does not happen,
        // Item stays 0 and the next confirmation tries the inclusion again.
        if (m_cheque.Item == 0)
            m_cheque.Item = IncluiCheque(m_cheque);
        else
            AlteraCheque(m_cheque);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    accept();
}

bool TfrmChequeCaixa::Edita(QWidget* pai, TCheque& cheque, bool grava, const QString& foco) {
    TfrmChequeCaixa d(pai);
    d.m_cheque = cheque;
    d.m_grava = grava;
    d.Mostra();
    // A `foco` that names no widget falls back to the customer code, as an empty one does.
    QWidget* primeiro = foco.isEmpty() ? nullptr : d.findChild<QWidget*>(foco);
    (primeiro ? primeiro : d.ui->edtCodCliCh)->setFocus();
    if (d.exec() != QDialog::Accepted) return false;
    cheque = d.m_cheque;
    return true;
}
