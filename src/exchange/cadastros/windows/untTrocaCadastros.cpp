/*
 * Registers and runs the two modal dialogs that write the registry exchange files to the program
 * folder and merge them back from it. Each run button gathers the inputs, opens a wait window for
 * the length of one orv::troca call and passes that call a callback feeding the window. An
 * orv::EOrvalis ends the click with the dialog still open, so the user can try again. The closing
 * message comes once the wait window is gone.
 */
#include "exchange/cadastros/windows/untTrocaCadastros.h"

#include "exchange/cadastros/TrocaCadastros.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untAguarde.h"
#include "ui_untExportaDados.h"
#include "ui_untImportaDados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QShowEvent>

namespace {

// The wait window follows the run with the section and row texts, a few looks a second, and takes
// "Cancelar" at the next one: the export keeps the previous files, the import writes nothing.
orv::troca::TAvisoTroca AvisoEspera(TAndamentoJanela& andamento) {
    // The lambda keeps a reference to the wait window, so it must not outlive it; both callers
    // hand it to a call made inside the window's own scope.
    return [&andamento](const QString& texto) {
        andamento.Texto(texto);
        andamento.Avanca(0, 0);
    };
}

// The constant exists for its initializer, which registers the menu name during static
// initialization.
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
    // Yesterday is the default, so a run takes in changes made yesterday and today.
    ui->mseDataRef->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    orv::CompletaDataAoSair(ui->mseDataRef);
    connect(ui->btnExecutar, &QPushButton::clicked, this, [this] { btnExecutarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmExportaDados::~TfrmExportaDados() = default;

void TfrmExportaDados::btnExecutarClick() {
    // The parse is strict: 31/02/2024 gives an invalid date and the run stops before the wait
    // window opens.
    const QDate ref = QDate::fromString(ui->mseDataRef->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ref.isValid()) {
        orv::MostraAviso(QStringLiteral("Data de referência inválida!"));
        ui->mseDataRef->setFocus();
        return;
    }
    {
        // The inner block destroys the wait window before the final message is shown.
        TAndamentoJanela andamento(QStringLiteral("Exportando cadastros! Aguarde..."), this);
        try {
            orv::troca::ExportaCadastros(orv::PastaPrograma(), ref, AvisoEspera(andamento));
        } catch (const orv::EOrvalis& e) {
            // After a cancel the exception is expected, so it ends the run without an error box.
            if (!andamento.Cancelado()) orv::MostraErro(e.Mensagem());
            return;
        }
    }
    orv::MostraInformacao(QStringLiteral("Migração realizada!"));
}

TfrmImportaDados::TfrmImportaDados(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmImportaDados>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmImportaDados"));
    // Hidden but still read by btnExecutarClick, so the option keeps whatever state the box has.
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
    // A spontaneous show comes from the window system, such as a restore after minimizing; loading
    // the defaults then would overwrite choices already made.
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
    // Declared outside the block because the final message needs it after the wait window is
    // destroyed.
    orv::troca::TResultadoImportacao r;
    {
        TAndamentoJanela andamento(QStringLiteral("Importando cadastros! Aguarde..."), this);
        try {
            r = orv::troca::ImportaCadastros(orv::PastaPrograma(), o, AvisoEspera(andamento));
        } catch (const orv::EOrvalis& e) {
            if (!andamento.Cancelado()) orv::MostraAviso(e.Mensagem());
            return;
        }
    }
    orv::MostraInformacao(orv::troca::MensagemFimImportacao(r));
}
