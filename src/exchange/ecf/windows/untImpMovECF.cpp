// "Importar movimentação": the fiscal printer's movement file chosen in a file dialog and imported
// with the wait message and the backdrop's progress bar, the wait window counting the lines with
// "Cancelar" (nothing imported then). Errors reach the menu, which shows them under "Impossivel
// importar a movimentação. Erro:".
#include "exchange/ecf/MovimentoECF.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untAguarde.h"
#include "shell/ExportaCadastros.h"
#include "shell/windows/untApresentacao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressBar>

namespace {

// Hides the wait message and the progress bar however the import ends.
struct TEsperaImportacao {
    QProgressBar* barra = nullptr;
    explicit TEsperaImportacao(QWidget* fundo) {
        orv::MostraAguarde(fundo, QStringLiteral("Processando. Aguarde..."));
        if (fundo) barra = fundo->findChild<QProgressBar*>(QStringLiteral("pgbProcesso"));
        if (barra) {
            barra->setValue(0);
            barra->show();
        }
    }
    ~TEsperaImportacao() {
        orv::EscondeAguarde();
        if (barra) barra->hide();
    }
};

void ImportaMovimentacao() {
    QWidget* pai = QApplication::activeWindow();
    const QString arquivo = QFileDialog::getOpenFileName(pai, QStringLiteral("Informe o local do banco de dados"), QDir::homePath(),
                                                         QStringLiteral("Todos os arquivos (*)"));
    if (arquivo.isEmpty()) return;
    QSqlDatabase pdv;
    if (orv::ValorSQL(QStringLiteral("Select TipoPDV From Config")).toString().trimmed().toUpper() == QLatin1String("U"))
        pdv = orv::AbreConexaoPDV();
    {
        TEsperaImportacao espera(frmApresentacao);
        // The lines counted as they go in, with "Cancelar": the import is one transaction, so a
        // cancelled one leaves nothing of the file.
        TAndamentoJanela andamento(QStringLiteral("Importando a movimentação. Aguarde..."), pai);
        QElapsedTimer relogio;
        relogio.start();
        try {
            orv::ecf::ImportaMovimentoECF(arquivo, orv::zcnOrvalis(), pdv, [&](int linha, int total) {
                // Repainting per line would cost more than the line itself on files of many thousand lines.
                if (linha != total && relogio.elapsed() < 100) return;
                relogio.restart();
                if (espera.barra) {
                    espera.barra->setMaximum(total);
                    espera.barra->setValue(linha);
                }
                andamento.Avanca(linha, total);
            });
        } catch (const orv::EOrvalis&) {
            if (andamento.Cancelado()) return;
            throw;
        }
    }
    orv::MostraInformacao(QStringLiteral("Importação realizada com sucesso!"));
}

const bool registrado = orv::RegistraJanela(QStringLiteral("memImpMovECF"), [] { ImportaMovimentacao(); });

}  // namespace
