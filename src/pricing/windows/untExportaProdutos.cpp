/*
 * Runs one of three modes chosen by radio button: write the exchange files from the central
 * server, apply the files in the program folder, or do the first and then the second. AjustaModo
 * keeps the fields in step with the mode, while Executar checks the setting and the fields before
 * it starts work. In the combined mode the export must finish first, because the import reads the
 * same folder. An EOrvalis raised during the work is kept as text and shown once the hourglass and
 * the wait notice are gone.
 */
#include "pricing/windows/untExportaProdutos.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untExportaProdutos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>

namespace orv {

TfrmExportaProdutos* frmExportaProdutos = nullptr;

namespace {
// Closing only hides this window: what was typed is still there when it is opened again.
const bool registrado = RegistraJanela(QStringLiteral("menExportaProdutos"), [] {
    AbreFormulario(frmExportaProdutos)->setAttribute(Qt::WA_DeleteOnClose, false);
});

// Calendar arithmetic, so on the first of a month this is the last day of the month before. The
// format is the one DataValida parses.
QString Ontem() { return QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")); }

// The hourglass for the length of a run, given back on every way out.
struct TCursorEspera {
    // Qt stacks override cursors, so each one set needs exactly one restore; pairing them in an
    // object keeps the count right when an exception leaves the block.
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TfrmExportaProdutos::TfrmExportaProdutos(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmExportaProdutos>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmExportaProdutos"));
    setWindowTitle(QStringLiteral("Exportação de produtos para vendas externas"));
    resize(560, 340);
    m_ui->edtDataReferencia->setText(Ontem());
    CompletaDataAoSair(m_ui->edtDataReferencia);
    InstalaNavegacao(this);
    for (QRadioButton* r : {m_ui->rbCriarArquivos, m_ui->rbImportarLocal, m_ui->rbImportarRemoto})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            // A change of mode toggles two buttons, the one released and the one pressed; only the
            // pressed one adjusts the fields.
            if (marcado) AjustaModo();
        });
    connect(m_ui->btnExecutar, &QPushButton::clicked, this, [this] { Executar(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmExportaProdutos::~TfrmExportaProdutos() = default;

QString TfrmExportaProdutos::Pasta() { return PastaPrograma(); }

void TfrmExportaProdutos::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimizing, and must
    // not reset the chosen mode.
    if (e->spontaneous()) return;
    // Each opening goes back to the remote mode. setChecked emits nothing when the button is
    // already checked, so AjustaModo is then called directly; otherwise the toggle calls it.
    if (m_ui->rbImportarRemoto->isChecked()) AjustaModo();
    else m_ui->rbImportarRemoto->setChecked(true);
    m_ui->rbImportarRemoto->setFocus();
}

void TfrmExportaProdutos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmExportaProdutos::AjustaModo() {
    const bool local = m_ui->rbImportarLocal->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->edtDataReferencia, m_ui->edtServidor, m_ui->edtUsuario, m_ui->edtSenha})
        w->setEnabled(!local);
    if (local) {
        // Emptying the server here is what makes a later switch to the remote mode load the stored
        // settings again.
        m_ui->edtDataReferencia->clear();
        m_ui->edtServidor->clear();
        return;
    }
    m_ui->edtDataReferencia->setText(Ontem());
    // Stored settings fill only an empty server field, so a server already typed is kept together
    // with its user and password.
    if (m_ui->rbImportarRemoto->isChecked() && m_ui->edtServidor->text().trimmed().isEmpty()) {
        const TServidorCentral s = LeServidorRemoto();
        m_ui->edtServidor->setText(s.Servidor);
        m_ui->edtUsuario->setText(s.Usuario);
        m_ui->edtSenha->setText(s.Senha);
    }
}

TServidorCentral TfrmExportaProdutos::Servidor() const {
    // The password is passed as typed, since spaces at its ends may belong to it.
    return {m_ui->edtServidor->text().trimmed(), m_ui->edtUsuario->text().trimmed(), m_ui->edtSenha->text()};
}

void TfrmExportaProdutos::Mostra(const QString& t) {
    m_ui->lblSituacao->setText(t);
    MostraAguarde(this, t);
}

bool TfrmExportaProdutos::DataValida(QDate& d) {
    const QString texto = m_ui->edtDataReferencia->text();
    // Slashes are dropped first, so a field holding nothing but separators counts as missing and
    // not as invalid.
    if (QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe a data de referência!"));
        m_ui->edtDataReferencia->setFocus();
        return false;
    }
    // An impossible day such as 31/02 gives an invalid QDate. The caller may use d only when the
    // result is true.
    d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        MostraAviso(QStringLiteral("Data de referência inválida!"));
        m_ui->edtDataReferencia->setFocus();
        return false;
    }
    return true;
}

void TfrmExportaProdutos::Executar() {
    const bool local = m_ui->rbImportarLocal->isChecked();
    const bool remoto = m_ui->rbImportarRemoto->isChecked();
    // Read at each run: the window lives on hidden while the setting may change.
    bool vendaExterna = false;
    try {
        vendaExterna = ImportacaoLocalPermitida();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    if (local && !vendaExterna) {
        MostraAviso(QStringLiteral("Não é permitido realizar essa operação nesse banco de dados!"));
        return;
    }
    QDate referencia;
    // The local mode needs neither server nor date, so referencia stays unset and unused there.
    if (!local) {
        if (m_ui->edtServidor->text().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Informe o nome do servidor"));
            m_ui->edtServidor->setFocus();
            return;
        }
        if (!DataValida(referencia)) return;
    }
    if (remoto && !Confirma(QStringLiteral("Deseja realizar importação de produtos?"))) return;
    const auto progresso = [this](const QString& t) { Mostra(t); };
    QString falha;
    TResultadoImportaProdutos r;
    {
        // The block ends before the messages below, so none of them opens under the hourglass.
        TCursorEspera cursor;
        try {
            if (!local) {
                Mostra(QStringLiteral("Conectando ao servidor. Aguarde..."));
                try {
                    ExportaProdutos(ConectaCentral(Servidor()), referencia, Pasta(), progresso);
                } catch (...) {
                    // The connection is closed on failure of any kind, and the rethrow skips the
                    // import, so files left by a broken export are not applied.
                    DesconectaCentral();
                    throw;
                }
                DesconectaCentral();
            }
            if (local || remoto) {
                Mostra(QStringLiteral("Atualizando produtos. Aguarde..."));
                r = ImportaProdutos(Pasta(), progresso);
            }
            // Reached only after export and import both succeeded, so a mistyped server does not
            // replace the stored one.
            if (remoto) GravaServidorRemoto(Servidor());
        } catch (const EOrvalis& e) {
            falha = e.Mensagem();
        }
        EscondeAguarde();
    }
    m_ui->lblSituacao->clear();
    if (!falha.isEmpty()) {
        MostraAviso(QStringLiteral("Não foi possível realizar a importação. Erro: ") + falha);
        return;
    }
    // Neither flag set means the files were only written; no import ran and r holds nothing to
    // report.
    if (!local && !remoto) {
        MostraInformacao(QStringLiteral("Migração realizada!"));
        return;
    }
    QString m = QStringLiteral("Importação realizada!");
    // Collisions do not make the run a failure: with 12 and 15 in the list, the success message
    // ends in "12, 15".
    if (!r.Colisoes.isEmpty())
        m += QStringLiteral("\r\nProdutos não alterados (o código pertence a outro produto neste banco): ") + r.Colisoes.join(QStringLiteral(", "));
    MostraInformacao(m);
}

}  // namespace orv
