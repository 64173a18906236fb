#include "finance/banks/windows/untPesquisaCheque.h"

#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untPesquisaCheque.h"

#include <QKeyEvent>
#include <QLabel>

using namespace orv;
using namespace orv::bancos;

namespace {

QDate DataFiltro(const QLineEdit* e, const QString& rotulo) {
    const QDate r = orv::bancos::DataDe(e);
    if (Digitado(e) && !r.isValid()) throw EOrvalis(QStringLiteral("%1: data inválida!").arg(rotulo));
    return r;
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
    f.VencIni = DataFiltro(ui->edtVencIni, QStringLiteral("Vencimento"));
    f.VencFim = DataFiltro(ui->edtVencFim, QStringLiteral("Vencimento"));
    f.EntrIni = DataFiltro(ui->edtEntrIni, QStringLiteral("Entrada"));
    f.EntrFim = DataFiltro(ui->edtEntrFim, QStringLiteral("Entrada"));
    f.BaixaIni = DataFiltro(ui->edtBaixaIni, QStringLiteral("Baixa"));
    f.BaixaFim = DataFiltro(ui->edtBaixaFim, QStringLiteral("Baixa"));
    f.RepasseIni = DataFiltro(ui->edtRepasseIni, QStringLiteral("Repasse"));
    f.RepasseFim = DataFiltro(ui->edtRepasseFim, QStringLiteral("Repasse"));
    f.NumCheque = ui->edtNumCheque->text();
    f.NumBco = ui->edtNumBco->text();
    f.Agencia = ui->edtAgencia->text();
    f.Emitente = ui->edtEmitente->text();
    f.Autorizacao = ui->edtAutorizacao->text();
    f.SemAutorizacao = ui->edtSemAutorizacao->text();
    f.CodCli = CodigoDe(ui->edtCodCli);
    f.CodFor = CodigoDe(ui->edtCodFor);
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
