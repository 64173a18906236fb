#include "exchange/windows/untExportaMovBD.h"

#include "exchange/CopiaMovimento.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/ArquivosLocais.h"
#include "ui_untExportaMovBD.h"

#include <QCloseEvent>
#include <QKeyEvent>

using namespace orv;
using namespace orv::exportacao;

TfrmExportaMovBD* frmExportaMovBD = nullptr;

namespace {

[[maybe_unused]] const bool registrado =
    RegistraJanela(QStringLiteral("menExportaMovBD"), [] { AbreFormulario(frmExportaMovBD); });

// The name of a registry row by its typed code, or empty.
QString Nome(const QString& sql, const QString& codigo) {
    const QString t = codigo.trimmed();
    if (!ValidaNumero(t)) return QString();
    return ValorLeitura(sql, {t.toInt()}).toString();
}

}  // namespace

TfrmExportaMovBD::TfrmExportaMovBD(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmExportaMovBD) {
    ui->setupUi(this);
    // Installed first, so that the code fields' own Enter (installed later, run earlier) comes first.
    InstalaNavegacao(this);
    ui->lblOrigem->setText(QStringLiteral("Origem: ") + AliasAtual);
    QStringList nomes;
    try {
        for (const TAliasBD& a : CarregaAliases()) nomes << a.NomeAlias;
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    nomes.sort(Qt::CaseInsensitive);
    ui->cbbDestino->addItem(QString());
    ui->cbbDestino->addItems(nomes);
    ConectaFiltroNumero(ui->edtCodPed, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtCodCli, QStringLiteral("#0."), true);
    ConectaFiltroNumero(ui->edtCodFor, QStringLiteral("#0."), true);
    for (QWidget* w : {ui->edtCodCli, ui->edtCodFor}) w->installEventFilter(this);
    connect(ui->cbbDestino, &QComboBox::currentIndexChanged, this, [this] { DestinoEscolhido(); });
    connect(ui->btnExportarPV, &QPushButton::clicked, this, [this] { ExportaPV(); });
    connect(ui->btnExportarEntrada, &QPushButton::clicked, this, [this] { ExportaEntrada(); });
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->cbbDestino->setFocus();
}

TfrmExportaMovBD::~TfrmExportaMovBD() = default;

void TfrmExportaMovBD::DestinoEscolhido() {
    ui->btnExportarPV->setEnabled(false);
    ui->btnExportarEntrada->setEnabled(false);
    FechaConexao(kConexaoDestinoMovBD);
    const QString nome = ui->cbbDestino->currentText();
    if (nome.isEmpty()) return;
    try {
        const QList<TAliasBD> aliases = CarregaAliases();
        const TAliasBD* a = ProcuraAlias(aliases, nome);
        if (!a) throw EOrvalis(QStringLiteral("Banco de dados não encontrado na lista!"));
        AbreDestinoMovBD(*a);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    ui->btnExportarPV->setEnabled(true);
    ui->btnExportarEntrada->setEnabled(true);
}

void TfrmExportaMovBD::ExportaPV() {
    try {
        CopiaOrcamentoPV(ui->edtCodPed->text().trimmed().toInt(), QSqlDatabase::database(kConexaoDestinoMovBD, false));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("PV migrado com sucesso!"));
    ui->edtCodCli->clear();
    ui->lblNomeCli->clear();
    ui->edtCodPed->clear();
    ui->edtCodPed->setFocus();
}

void TfrmExportaMovBD::ExportaEntrada() {
    try {
        CopiaEntrada(ui->edtCodFor->text().trimmed().toInt(), ui->edtNumNF->text().trimmed(),
                     QSqlDatabase::database(kConexaoDestinoMovBD, false));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraInformacao(QStringLiteral("Entrada migrada com sucesso!"));
    ui->edtCodFor->clear();
    ui->lblNomeFor->clear();
    ui->edtNumNF->clear();
    ui->edtCodFor->setFocus();
}

bool TfrmExportaMovBD::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == ui->edtCodCli) {
                ui->lblNomeCli->setText(Nome(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), ui->edtCodCli->text()));
                if (ui->lblNomeCli->text().isEmpty()) MostraAviso(QStringLiteral("Registro não encontrado!"));
                else ui->edtCodPed->setFocus();
                return true;
            }
            if (o == ui->edtCodFor) {
                ui->lblNomeFor->setText(Nome(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), ui->edtCodFor->text()));
                if (ui->lblNomeFor->text().isEmpty()) MostraAviso(QStringLiteral("Registro não encontrado!"));
                else ui->edtNumNF->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmExportaMovBD::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}

void TfrmExportaMovBD::closeEvent(QCloseEvent* e) {
    FechaConexao(kConexaoDestinoMovBD);
    QWidget::closeEvent(e);
}
