#include "exchange/cadastros/windows/untTrocaCadastros.h"

#include "exchange/cadastros/TrocaCadastros.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untExportaDados.h"
#include "ui_untImportaDados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QShowEvent>

namespace {

// The wait panel follows the run, repainted a few times a second rather than per row.
orv::troca::TAvisoTroca AvisoEspera(QWidget* janela, QElapsedTimer& relogio) {
    relogio.start();
    return [janela, &relogio](const QString& texto) {
        const bool secao = texto.endsWith(QLatin1String("Aguarde..."));
        if (!secao && relogio.elapsed() < 150) return;
        relogio.restart();
        orv::MostraAguarde(janela, texto);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

struct TEspera {
    explicit TEspera(QWidget* j) : janela(j) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TEspera() {
        orv::EscondeAguarde();
        QApplication::restoreOverrideCursor();
    }
    QWidget* janela;
};

const bool registradoExporta = orv::RegistraJanela(QStringLiteral("mamExportarCadastros"), [] {
    TfrmExportaDados d(QApplication::activeWindow());
    d.exec();
});
const bool registradoImporta = orv::RegistraJanela(QStringLiteral("mamImportarCadastros"), [] {
    TfrmImportaDados d(QApplication::activeWindow());
    d.exec();
});

}  // namespace

TfrmExportaDados::TfrmExportaDados(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmExportaDados>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmExportaDados"));
    ui->mseDataRef->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    orv::CompletaDataAoSair(ui->mseDataRef);
    connect(ui->btnExecutar, &QPushButton::clicked, this, [this] { btnExecutarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmExportaDados::~TfrmExportaDados() = default;

void TfrmExportaDados::btnExecutarClick() {
    const QDate ref = QDate::fromString(ui->mseDataRef->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ref.isValid()) {
        orv::MostraAviso(QStringLiteral("Data de referência inválida!"));
        ui->mseDataRef->setFocus();
        return;
    }
    try {
        QElapsedTimer relogio;
        TEspera espera(this);
        orv::troca::ExportaCadastros(orv::PastaPrograma(), ref, AvisoEspera(this, relogio));
    } catch (const orv::EOrvalis& e) {
        orv::MostraErro(e.Mensagem());
        return;
    }
    orv::MostraInformacao(QStringLiteral("Migração realizada!"));
}

TfrmImportaDados::TfrmImportaDados(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmImportaDados>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmImportaDados"));
    ui->ckbEstoque->hide();
    connect(ui->btnExecutar, &QPushButton::clicked, this, [this] { btnExecutarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnPadrao, &QPushButton::clicked, this, [this] {
        try {
            orv::SalvaPadroes(this);
        } catch (const orv::EOrvalis& e) {
            orv::MostraErro(e.Mensagem());
        }
    });
}

TfrmImportaDados::~TfrmImportaDados() = default;

void TfrmImportaDados::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    try {
        orv::CarregaPadroes(this);
    } catch (const orv::EOrvalis&) {
        // no saved defaults to read: the options start unchecked
    }
    ui->ckbLocal->setFocus();
}

void TfrmImportaDados::btnExecutarClick() {
    orv::troca::TOpcoesImportacao o;
    o.Local = ui->ckbLocal->isChecked();
    o.Custo = ui->ckbCusto->isChecked();
    o.PrecoVenda = ui->ckbPrecoVenda->isChecked();
    o.Estoque = ui->ckbEstoque->isChecked();
    o.Similares = ui->ckbSimilares->isChecked();
    o.Aplicacoes = ui->ckbAplicacoes->isChecked();
    orv::troca::TResultadoImportacao r;
    try {
        QElapsedTimer relogio;
        TEspera espera(this);
        r = orv::troca::ImportaCadastros(orv::PastaPrograma(), o, AvisoEspera(this, relogio));
    } catch (const orv::EOrvalis& e) {
        orv::MostraAviso(e.Mensagem());
        return;
    }
    orv::MostraInformacao(orv::troca::MensagemFimImportacao(r));
}
