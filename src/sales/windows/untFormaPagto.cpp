/*
 * Yields the payment rows of an order, asking the seller for a split over three lines when the
 * mode is 2 and building them without a window otherwise. The dialog's text fields are its only
 * store of codes and amounts: the total, the validation and the result all parse them again
 * through the same helpers. Leaving a code looks up its name, leaving an amount reformats it and
 * refreshes the total. Prepara must run before exec, because it also sets the net value that
 * Confirma validates against.
 */
#include "sales/windows/untFormaPagto.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untFormaPagto.h"

#include <QCloseEvent>
#include <array>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;
using namespace orv::vendas;

namespace {

const QString kMascaraValor = QStringLiteral("###,###,##0.00");

// A valid but empty name still counts as found; nullopt means the query gave no value for the
// code.
std::optional<QString> NomeFinalizadora(int codigo) {
    const QVariant v = ValorLeitura(QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = ?"), {codigo});
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Text that does not parse counts as 0, so the total and the validation see the same amount for
// it.
double ValorDe(const QLineEdit* e) {
    double v = 0;
    return TentaLerValor(e->text().trimmed(), v) ? v : 0;
}

}  // namespace

TfrmFormaPagto::TfrmFormaPagto(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmFormaPagto) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFormaPagto"));
    // No close box: the order waits for its split.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    for (int i = 0; i < 3; ++i) {
        QLineEdit* cod = Codigo(i);
        // The pattern also accepts an empty field. QLineEdit withholds editingFinished on
        // unacceptable input, so clearing a code still reaches BuscaFinalizadora, which then
        // clears the name.
        cod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cod));
        connect(cod, &QLineEdit::editingFinished, this, [this, i] { BuscaFinalizadora(i); });
        QLineEdit* valor = Valor(i);
        valor->setText(QStringLiteral("0,00"));
        ConectaFiltroNumero(valor, QStringLiteral("#0.00"), true);
        connect(valor, &QLineEdit::editingFinished, this, [this, valor] {
            FormataValorEdit(valor);
            AtualizaTotal();
        });
    }
    InstalaNavegacao(this);
    // After the navigation filter, so that this one sees Enter first.
    for (int i = 0; i < 3; ++i) Codigo(i)->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirma(); });
    AtualizaTotal();
}

TfrmFormaPagto::~TfrmFormaPagto() { delete ui; }

QLineEdit* TfrmFormaPagto::Codigo(int linha) const {
    return std::array{ui->mseCodFinal1, ui->mseCodFinal2, ui->mseCodFinal3}[linha];
}
QLineEdit* TfrmFormaPagto::Nome(int linha) const {
    return std::array{ui->dbleDesFinal1, ui->dbleDesFinal2, ui->dbleDesFinal3}[linha];
}
QLineEdit* TfrmFormaPagto::Valor(int linha) const { return std::array{ui->edtValor1, ui->edtValor2, ui->edtValor3}[linha]; }

void TfrmFormaPagto::Prepara(std::optional<int> codFinal, const QString& nomeFinal, double valorLiquido) {
    m_valorLiquido = valorLiquido;
    ui->mseCodFinal1->setText(codFinal ? QString::number(*codFinal) : QString());
    ui->dbleDesFinal1->setText(nomeFinal);
    ui->edtValor1->setText(FormataFloat(QStringLiteral("#0.00"), valorLiquido));
    // setText does not emit editingFinished, so the total has to be refreshed here.
    AtualizaTotal();
    ui->mseCodFinal1->setFocus();
}

// Empty text or a number beyond int, such as 99999999999, fails toInt: no query runs, the name is
// cleared and the result is false.
bool TfrmFormaPagto::BuscaFinalizadora(int linha) {
    const QString texto = Codigo(linha)->text().trimmed();
    bool ok = false;
    const int cod = texto.toInt(&ok);
    const std::optional<QString> nome = ok ? NomeFinalizadora(cod) : std::nullopt;
    Nome(linha)->setText(nome.value_or(QString()));
    return nome.has_value();
}

void TfrmFormaPagto::AtualizaTotal() {
    double total = 0;
    for (int i = 0; i < 3; ++i) total += ValorDe(Valor(i));
    ui->edtTotalRecebido->setText(FormataFloat(kMascaraValor, total));
}

// Returns three entries, unused lines included, so an index in the list is also the row on screen;
// Confirma relies on this to focus the field in error.
QVector<TLinhaFormaPag> TfrmFormaPagto::Linhas() const {
    QVector<TLinhaFormaPag> l;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int cod = Codigo(i)->text().trimmed().toInt(&ok);
        l << TLinhaFormaPag{ok ? std::optional<int>(cod) : std::nullopt, ValorDe(Valor(i))};
    }
    return l;
}

void TfrmFormaPagto::Confirma() {
    for (int i = 0; i < 3; ++i) FormataValorEdit(Valor(i));
    AtualizaTotal();
    // Codes are looked up again here, whatever name the line shows.
    const std::optional<TErroFormaPag> erro =
        ValidaFormaPag(Linhas(), m_valorLiquido, [](int cod) { return NomeFinalizadora(cod).has_value(); });
    if (erro) {
        MostraErro(erro->Mensagem);
        QLineEdit* foco = erro->NoValor ? Valor(erro->Linha) : Codigo(erro->Linha);
        foco->setFocus();
        foco->selectAll();
        return;
    }
    accept();
}

bool TfrmFormaPagto::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        for (int i = 0; i < 3; ++i)
            // Enter on a code that finds its payment form goes to the line's value.
            if (o == Codigo(i) && (k == Qt::Key_Return || k == Qt::Key_Enter) && BuscaFinalizadora(i)) {
                // Consuming the key keeps the navigation filter from moving the focus a second
                // time. An unknown code is not consumed and goes on to that filter.
                Valor(i)->setFocus();
                Valor(i)->selectAll();
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

// result() becomes Accepted only through accept(), so a close request from the system, such as
// Alt+F4, is ignored until Confirma succeeds.
void TfrmFormaPagto::closeEvent(QCloseEvent* e) {
    if (result() == QDialog::Accepted) e->accept();
    else e->ignore();
}

QVector<TLinhaFormaPag> FormaPagamentoPedido(int modo, std::optional<int> codFinal, const QString& nomeFinal, double valorLiquido,
                                            QWidget* pai) {
    if (modo != 2) return LinhasGravadas(modo, codFinal.value_or(0), valorLiquido, {});
    TfrmFormaPagto d(pai);
    d.Prepara(codFinal, nomeFinal, valorLiquido);
    // The result of exec needs no test, since the dialog ends by accept() alone.
    d.exec();
    return LinhasGravadas(2, 0, valorLiquido, d.Linhas());
}
