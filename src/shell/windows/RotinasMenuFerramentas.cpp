// Menu entries of the shell that run a routine instead of opening a window of their own.
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "platform/ImpressoraTexto.h"
#include "shell/ExportaCadastros.h"
#include "shell/RelPlanoContas.h"
#include "shell/windows/FormDinamico.h"
#include "shell/windows/untApresentacao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

// "Plano de contas" (Relatórios / Financeiro): printed at once, into the preview.
const bool registradoPlanoContas = orv::RegistraJanela(QStringLiteral("menRelPlanoCtContas"), [] {
    orv::TImpressoraTexto rdpPC;
    orv::ImprimePlanoContas(rdpPC);
});

// The start prompt: the last export's moment, which the user may change. However the prompt is
// closed, the field's text is the start.
QString PerguntaInicio() {
    std::unique_ptr<TfrmDinamico> f(orv::CriaFormDinamico(QStringLiteral("Exportação para ECF"), 200, 350, 1,
                                                          {QStringLiteral("&OK")}, {true}, QApplication::activeWindow()));
    f->setObjectName(QStringLiteral("frmExportacaoECF"));
    orv::AdicionaRotuloDinamico(f.get(), 50, QStringLiteral("Data últ.exportação"), 15);
    auto* mse = new QLineEdit(f->pnlDinamico);
    mse->setObjectName(QStringLiteral("mseDataExportacao"));
    mse->setInputMask(QStringLiteral("99/99/9999 99:99:99"));
    mse->setFrame(false);
    mse->setGeometry(150, 45, 160, 22);   // right of the whole caption in this font
    mse->setText(orv::TextoInicioExportacao(orv::cdsConfig().Valor(QStringLiteral("DATAEXPECF"))));
    orv::InstalaNavegacao(f.get());
    mse->setFocus();
    f->exec();
    return mse->text();
}

// The backdrop's waiting text, repainted at most a few times a second: one repaint per row would
// cost more than the export itself.
class TAguardeExportacao {
public:
    TAguardeExportacao() { m_relogio.start(); }
    ~TAguardeExportacao() { orv::EscondeAguarde(); }
    void operator()(const QString& texto) {
        const bool cabecalho = texto.endsWith(QLatin1String("Aguarde..."));
        if (!cabecalho && m_relogio.elapsed() < 150) return;
        m_relogio.restart();
        QWidget* fundo = frmApresentacao ? static_cast<QWidget*>(frmApresentacao) : QApplication::activeWindow();
        if (fundo) orv::MostraAguarde(fundo, texto);
    }

private:
    QElapsedTimer m_relogio;
};

// "Exportar cadastros" (Utilitários / ECF / NF Manual): into the point-of-sale database when
// CONFIG.TIPOPDV is 'U', else into files in the program folder.
void ExportaCadastros() {
    if (!orv::Confirma(QStringLiteral("Deseja fazer exportação para ECF?"))) return;
    const QDateTime inicio = orv::InicioExportacao(PerguntaInicio());
    const bool paraBanco = orv::cdsConfig().Texto(QStringLiteral("TIPOPDV")) == QLatin1String("U");
    orv::TResultadoExportacao r;
    {
        TAguardeExportacao aguarde;
        auto aviso = [&aguarde](const QString& t) { aguarde(t); };
        if (paraBanco) {
            QSqlDatabase pdv = orv::AbreConexaoPDV();
            struct TFecha {
                ~TFecha() { orv::FechaConexao(orv::kConexaoPDV); }
            } fecha;
            r = orv::ExportaCadastrosECF(inicio, pdv, aviso);
        } else {
            r = orv::ExportaCadastrosArquivos(inicio, orv::PastaPrograma(), aviso);
        }
    }
    if (!r.Erros.isEmpty()) {
        orv::GravaErrosExportacao(r.Erros);
        orv::MostraAviso(orv::MensagemFimExportacao(r, !paraBanco));
    } else if (!paraBanco && r.Arquivos == 0) {
        orv::MostraAviso(orv::MensagemFimExportacao(r, true));
    } else {
        orv::MostraInformacao(orv::MensagemFimExportacao(r, !paraBanco));
    }
}

const bool registradoExportacao = orv::RegistraJanela(QStringLiteral("Exportarcadastros1"), [] { ExportaCadastros(); });

}  // namespace
