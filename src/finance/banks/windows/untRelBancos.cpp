#include "finance/banks/windows/untRelBancos.h"

#include "finance/banks/RelatoriosBancos.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelCheques.h"
#include "ui_untRelLancUC.h"
#include "platform/ImpressaoAcompanhada.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::bancos;

TfrmRelCheques* frmRelCheques = nullptr;
TfrmRelLancUC* frmRelLancUC = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelCheques"), [] { AbreFormulario(frmRelCheques); }) &&
                        RegistraJanela(QStringLiteral("menRelLancUc"), [] { AbreFormulario(frmRelLancUC); });

// A filled date that is not one: the message, the field focused and selected; true when fine.
bool DataValida(QLineEdit* e, QDate& d, const QString& msg) {
    d = DataDe(e);
    if (!Digitado(e) || d.isValid()) return true;
    MostraErro(msg);
    e->setFocus();
    e->selectAll();
    return false;
}

// Enter on a code shows the name it names and jumps to the next field given.
void BuscaNome(QLineEdit* codigo, QLabel* nome, const QString& sql, QWidget* proximo) {
    InterceptaTeclas(codigo, [=](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        const QVariant v = codigo->text().trimmed().isEmpty() ? QVariant() : ValorSQL(sql, {codigo->text().trimmed().toInt()});
        nome->setText(v.toString().trimmed());
        if (v.isValid()) proximo->setFocus();
        else if (QWidget* w = codigo->nextInFocusChain()) w->setFocus();
        return true;
    });
}

}  // namespace

TfrmRelCheques::TfrmRelCheques(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelCheques) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCheques"));
    setWindowTitle(QStringLiteral("Relatório de cheques"));
    for (QLineEdit* e : {ui->edtVencIni, ui->edtVencFim, ui->edtEntrIni, ui->edtEntrFim, ui->edtBaixaIni, ui->edtBaixaFim})
        CompletaDataAoSair(e);
    SoDigitos(ui->edtCodCli);
    SoDigitos(ui->edtCodFor);
    BuscaNome(ui->edtCodCli, ui->lblNomeCli, QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), ui->edtCodFor);
    BuscaNome(ui->edtCodFor, ui->lblNomeFor, QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), ui->edtEmitente);
    InstalaNavegacao(this);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmRelCheques::Limpar);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelCheques::Imprimir);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    // The bank accounts a cheque can be deposited in.
    ui->cbxContaDep->addItem(QString());
    TLeituraSQL l(QStringLiteral("Select c.CodConta, c.NumConta, c.Agencia, b.DesBco From Contas c Join Bancos b On b.CodBco = c.CodBco "
                                 "Where Coalesce(c.Inativo, 'N') = 'N' Order by c.CodConta"));
    while (l.Proxima())
        ui->cbxContaDep->addItem(QStringLiteral("%1 - %2 - %3 - %4")
                                     .arg(l.Inteiro(0), 3, 10, QLatin1Char('0'))
                                     .arg(l.Texto(1).trimmed(), l.Texto(2).trimmed(), l.Texto(3).trimmed()),
                                 l.Inteiro(0));
    Limpar();
}

TfrmRelCheques::~TfrmRelCheques() { delete ui; }

void TfrmRelCheques::Limpar() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    for (QLabel* l : {ui->lblNomeCli, ui->lblNomeFor}) l->clear();
    ui->cbxStatus->setCurrentIndex(0);
    ui->cbxContaDep->setCurrentIndex(0);
    ui->cbxAutorizacoes->setCurrentIndex(2);
    ui->cbxOrdem->setCurrentIndex(0);
    ui->edtVencIni->setFocus();
}

void TfrmRelCheques::Imprimir() {
    TFiltroRelCheques f;
    if (!DataValida(ui->edtVencIni, f.VencIni, QStringLiteral("Data de vencimento inicial inválida!")) ||
        !DataValida(ui->edtVencFim, f.VencFim, QStringLiteral("Data de vencimento final inválida!")) ||
        !DataValida(ui->edtEntrIni, f.EntrIni, QStringLiteral("Data de entrada inicial inválida!")) ||
        !DataValida(ui->edtEntrFim, f.EntrFim, QStringLiteral("Data de entrada final inválida!")) ||
        !DataValida(ui->edtBaixaIni, f.BaixaIni, QStringLiteral("Data de baixa inicial inválida!")) ||
        !DataValida(ui->edtBaixaFim, f.BaixaFim, QStringLiteral("Data de baixa final inválida!")))
        return;
    f.CodCli = CodigoDe(ui->edtCodCli);
    f.CodFor = CodigoDe(ui->edtCodFor);
    if (f.CodFor && !ValorSQL(QStringLiteral("Select 1 From Fornecedores Where CodFor = ?"), {*f.CodFor}).isValid()) {
        MostraErro(QStringLiteral("Repasse inválido!"));
        ui->edtCodFor->setFocus();
        ui->edtCodFor->selectAll();
        return;
    }
    f.Emitente = ui->edtEmitente->text();
    f.Especie = ui->edtEspecie->text();
    f.Autorizacao = ui->edtAutorizacao->text();
    f.SemAutorizacao = ui->edtSemAutorizacao->text();
    if (ui->cbxContaDep->currentIndex() > 0) f.UCDeposito = ui->cbxContaDep->currentData().toInt();
    static const QStringList letras = {QString(), "C", "D", "V", "P", "R", "G", "L", "T"};
    f.Status = letras.value(ui->cbxStatus->currentIndex());
    f.Autorizacoes = ui->cbxAutorizacoes->currentIndex() == 0   ? TFiltroRelCheques::ComAutorizacao
                     : ui->cbxAutorizacoes->currentIndex() == 1 ? TFiltroRelCheques::SemAutorizacao_
                                                                : TFiltroRelCheques::Todos;
    f.Ordem = TFiltroRelCheques::TOrdem(std::max(0, ui->cbxOrdem->currentIndex()));
    TImpressoraTexto rdp;
    try {
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelatorioCheques(r, f); });
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmRelCheques::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}

TfrmRelLancUC::TfrmRelLancUC(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelLancUC) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelLancUC"));
    setWindowTitle(QStringLiteral("Relatório de movimentação financeira"));
    CompletaDataAoSair(ui->edtDataIni);
    CompletaDataAoSair(ui->edtDataFim);
    for (QLineEdit* e : {ui->edtCodUC, ui->edtCodGrupo, ui->edtCodConta}) SoDigitos(e);
    BuscaNome(ui->edtCodUC, ui->lblNomeUC, QStringLiteral("Select DescConta From Contas Where CodConta = ?"), ui->edtCodGrupo);
    BuscaNome(ui->edtCodGrupo, ui->lblNomeGrupo, QStringLiteral("Select DescGrupo From PlanoCtGrupos Where CodGrupo = ?"),
              ui->edtCodConta);
    BuscaNome(ui->edtCodConta, ui->lblNomeConta, QStringLiteral("Select DescConta From PlanoCtContas Where CodConta = ?"),
              ui->cbxListar);
    InstalaNavegacao(this);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelLancUC::Imprimir);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
}

TfrmRelLancUC::~TfrmRelLancUC() { delete ui; }

void TfrmRelLancUC::Imprimir() {
    TFiltroRelLancUC f;
    if (!DataValida(ui->edtDataIni, f.DataIni, QStringLiteral("Data inicial inválida!")) ||
        !DataValida(ui->edtDataFim, f.DataFim, QStringLiteral("Data final inválida!")))
        return;
    if (!f.DataIni.isValid()) {
        MostraAviso(QStringLiteral("Data inicial deve ser informada!"));
        ui->edtDataIni->setFocus();
        return;
    }
    f.CodUC = CodigoDe(ui->edtCodUC);
    f.CodGrupo = CodigoDe(ui->edtCodGrupo);
    f.CodConta = CodigoDe(ui->edtCodConta);
    f.Tipo = ui->cbxTipo->currentIndex() == 1 ? QStringLiteral("D") : ui->cbxTipo->currentIndex() == 2 ? QStringLiteral("C") : QString();
    f.ListarLancamentos = ui->cbxListar->currentIndex() != 1;
    TImpressoraTexto rdp;
    try {
        ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelatorioLancUC(r, f); });
    } catch (const EOrvalis& e) {
        if (e.Mensagem() == QLatin1String("Não existem lançamentos no período!")) MostraInformacao(e.Mensagem());
        else MostraErro(e.Mensagem());
    }
}

void TfrmRelLancUC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}
