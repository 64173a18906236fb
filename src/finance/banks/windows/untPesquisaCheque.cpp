#include "finance/banks/windows/untPesquisaCheque.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untPesquisaCheque.h"

#include <QKeyEvent>
#include <QLabel>

using namespace orv;
using namespace orv::bancos;

namespace {

QDate DataDe(const QLineEdit* e, const QString& rotulo) {
    QString d;
    for (QChar c : e->text())
        if (c.isDigit()) d += c;
    if (d.isEmpty()) return {};
    const QDate r = QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!r.isValid()) throw EOrvalis(QStringLiteral("%1: data inválida!").arg(rotulo));
    return r;
}

std::optional<int> Codigo(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}

void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        const int p = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(p);
    });
}

}  // namespace

TfrmPesquisaCheques::TfrmPesquisaCheques(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmPesquisaCheques) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPesquisaCheques"));
    for (QLineEdit* e : {ui->edtVencIni, ui->edtVencFim, ui->edtEntrIni, ui->edtEntrFim, ui->edtBaixaIni, ui->edtBaixaFim,
                         ui->edtRepasseIni, ui->edtRepasseFim})
        CompletaDataAoSair(e);
    for (QLineEdit* e : {ui->edtNumBco, ui->edtCodCli, ui->edtCodFor, ui->edtUCDep}) SoDigitos(e);
    for (QLineEdit* e : {ui->edtNumCheque, ui->edtAgencia, ui->edtEmitente, ui->edtAutorizacao, ui->edtSemAutorizacao}) Maiusculas(e);
    for (QLineEdit* e : {ui->edtNumBco, ui->edtCodCli, ui->edtCodFor, ui->edtUCDep}) e->installEventFilter(this);
    InstalaNavegacao(this);
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] {
        try {
            (void)Filtro();
        } catch (const EOrvalis& e) {
            MostraAviso(e.Mensagem());
            return;
        }
        accept();
    });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPesquisaCheques::~TfrmPesquisaCheques() { delete ui; }

void TfrmPesquisaCheques::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->cbxStatus->setCurrentIndex(-1);
    ui->cbxOrdem->setCurrentIndex(1);
    ui->edtNumCheque->setFocus();
}

TFiltroCheques TfrmPesquisaCheques::Filtro() const {
    TFiltroCheques f;
    f.VencIni = DataDe(ui->edtVencIni, QStringLiteral("Vencimento"));
    f.VencFim = DataDe(ui->edtVencFim, QStringLiteral("Vencimento"));
    f.EntrIni = DataDe(ui->edtEntrIni, QStringLiteral("Entrada"));
    f.EntrFim = DataDe(ui->edtEntrFim, QStringLiteral("Entrada"));
    f.BaixaIni = DataDe(ui->edtBaixaIni, QStringLiteral("Baixa"));
    f.BaixaFim = DataDe(ui->edtBaixaFim, QStringLiteral("Baixa"));
    f.RepasseIni = DataDe(ui->edtRepasseIni, QStringLiteral("Repasse"));
    f.RepasseFim = DataDe(ui->edtRepasseFim, QStringLiteral("Repasse"));
    f.NumCheque = ui->edtNumCheque->text();
    f.NumBco = ui->edtNumBco->text();
    f.Agencia = ui->edtAgencia->text();
    f.Emitente = ui->edtEmitente->text();
    f.Autorizacao = ui->edtAutorizacao->text();
    f.SemAutorizacao = ui->edtSemAutorizacao->text();
    f.CodCli = Codigo(ui->edtCodCli);
    f.CodFor = Codigo(ui->edtCodFor);
    f.Status = LetraStatusCheque(ui->cbxStatus->currentIndex());
    f.UCDeposito = ui->edtUCDep->text();
    f.Ordem = ui->cbxOrdem->currentIndex() < 0 ? TFiltroCheques::DataEntrada : TFiltroCheques::TOrdem(ui->cbxOrdem->currentIndex());
    return f;
}

bool TfrmPesquisaCheques::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // A code found shows its name and jumps ahead.
        const auto nome = [&](const QString& sql, QLineEdit* ed) {
            return ed->text().trimmed().isEmpty() ? QString() : ValorSQL(sql, {ed->text().trimmed().toInt()}).toString().trimmed();
        };
        if (o == ui->edtNumBco) {
            ui->lblDesBco->setText(nome(QStringLiteral("Select DesBco From Bancos Where CodBco = ?"), ui->edtNumBco));
            if (!ui->lblDesBco->text().isEmpty()) ui->edtCodCli->setFocus();
            else focusNextChild();
            return true;
        }
        if (o == ui->edtCodCli) {
            ui->lblNomeCli->setText(nome(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), ui->edtCodCli));
            if (!ui->lblNomeCli->text().isEmpty()) ui->edtEmitente->setFocus();
            else focusNextChild();
            return true;
        }
        if (o == ui->edtCodFor) {
            ui->lblNomeFor->setText(nome(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), ui->edtCodFor));
            focusNextChild();
            return true;
        }
        if (o == ui->edtUCDep) {
            ui->lblNomeUC->setText(nome(QStringLiteral("Select DescConta From Contas Where CodConta = ?"), ui->edtUCDep));
            if (!ui->lblNomeUC->text().isEmpty()) ui->btnFiltrar->setFocus();
            else focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
