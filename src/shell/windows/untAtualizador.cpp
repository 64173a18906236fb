/*
 * Shows the progress of a download in a small window and runs the downloads started from the main
 * menu. AtualizaArquivos reports to the window through the three calls Estado, Status and
 * Progresso, and each of them lets Qt repaint before it returns, because the caller keeps the
 * interface thread busy meanwhile. BaixaPeloMenu creates the window on the stack around one such
 * transfer, while BaixaAcessoRemoto fetches a single file with BaixaArquivo and shows just the
 * waiting panel. The registrations at the end tie the menu names to these routines.
 */
#include "shell/windows/untAtualizador.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/RotinasSistema.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untAtualizador.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

// Points to the window now open, which lives on the stack of the routine that opened it. It owns
// nothing, so it must not be deleted through this pointer.
TfrmAtualizador* frmAtualizador = nullptr;

TfrmAtualizador::TfrmAtualizador(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmAtualizador) {
    ui->setupUi(this);
    // The bar stays hidden until the first call to Progresso, so a window opened from the menu
    // shows no empty gauge.
    ui->Gauge1->hide();
}

TfrmAtualizador::~TfrmAtualizador() {
    // Cleared just when it still points here: a second window may have taken the pointer over
    // since.
    if (frmAtualizador == this) frmAtualizador = nullptr;
    delete ui;
}

QLabel* TfrmAtualizador::lblStatus() const { return ui->lblStatus; }
QProgressBar* TfrmAtualizador::Gauge1() const { return ui->Gauge1; }

void TfrmAtualizador::Estado(const QString& legenda) {
    setWindowTitle(legenda);
    // The download loop does not return to the event loop, so pending events are handled here to
    // repaint the new caption. User input is handled at this point too, so code calling this must
    // bear being re-entered.
    QCoreApplication::processEvents();
}

void TfrmAtualizador::Status(const QString& texto) {
    ui->lblStatus->setText(texto);
    QCoreApplication::processEvents();
}

// A negative position means the size is unknown; anything above 100 is cut to 100, so 130 shows a
// full bar. Setting the range on each call lets the bar change from moving to measured in the
// middle of a transfer.
void TfrmAtualizador::Progresso(int posicao) {
    ui->Gauge1->show();
    if (posicao < 0) {
        ui->Gauge1->setRange(0, 0);  // no total known: a moving bar
    } else {
        ui->Gauge1->setRange(0, 100);
        ui->Gauge1->setValue(std::min(posicao, 100));
    }
    QCoreApplication::processEvents();
}

// An empty `arquivo` asks for the whole folder named by `caminho`. Cancelling the dialog ends the
// routine before anything is shown or fetched.
void BaixaPeloMenu(const QString& arquivo, const QString& caminho, const QString& nomeSugerido, const QString& aguarde) {
    QFileDialog dlg(QApplication::activeWindow(), QStringLiteral("Salvar como"), orv::PastaPrograma());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QStringLiteral("*.exe"));
    dlg.selectFile(nomeSugerido);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // For a folder, the typed name is dropped: choosing Dados/Schemas gives the destination Dados.
    // For a single file the chosen path is used whole, so the user may rename it.
    const QString escolhido = dlg.selectedFiles().first();
    // A whole folder goes into the folder of the chosen name.
    const QString destino = arquivo.isEmpty() ? QFileInfo(escolhido).absolutePath() : escolhido;
    // The waiting panel needs a window to stand on.
    QWidget* base = QApplication::activeWindow();
    // `base` was taken before the updater window is shown, as that window may become the active
    // one. The same test guards the hiding below, so the panel is taken down just when it was put
    // up.
    if (base) orv::MostraAguarde(base, aguarde);
    orv::TResultadoDownload r;
    try {
        // Declared inside the try, so an exception destroys the window, and its destructor clears
        // frmAtualizador, before the message in the catch appears.
        TfrmAtualizador janela;
        frmAtualizador = &janela;
        janela.show();
        janela.Progresso(0);
        r = orv::AtualizaArquivos(arquivo, caminho, destino, &janela);
        janela.close();
    } catch (const orv::EOrvalis& e) {
        if (base) orv::EscondeAguarde();
        orv::MostraErro(e.Mensagem());
        return;
    }
    if (base) orv::EscondeAguarde();
    // Files that failed do not raise an exception: they come back in the result and are told
    // together, one per line.
    if (!r.Falhas.isEmpty()) orv::MostraErro(r.Falhas.join(QStringLiteral("\r")));
}

void BaixaAcessoRemoto() {
    // The tool comes from its publisher's address in the installation settings; an executable
    // fetched to be run goes only over HTTPS with the certificate checked.
    const QString url = orv::Instalacao::Valor(QStringLiteral("AcessoRemoto/Url"), QString()).trimmed();
    if (url.isEmpty()) {
        orv::MostraAviso(QStringLiteral("O endereço de download do acesso remoto não está configurado!\r\n"
                                        "Informe-o em AcessoRemoto/Url no arquivo Orvalis.ini."));
        return;
    }
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        orv::MostraAviso(QStringLiteral("O download do acesso remoto exige um endereço HTTPS!"));
        return;
    }
    // The suggested name is the last part of the address path: a path ending in pacotes/remoto.exe
    // suggests remoto.exe, and one ending in a slash has no file name and takes the fixed name.
    QString nome = QUrl(url).fileName();
    if (nome.isEmpty()) nome = QStringLiteral("AcessoRemoto");
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A desktop folder can be reported without existing on disk, so both cases fall back to the
    // home folder.
    if (pasta.isEmpty() || !QDir(pasta).exists()) pasta = QDir::homePath();
    QFileDialog dlg(QApplication::activeWindow(), QStringLiteral("Salvar como"), pasta);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.selectFile(nome);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString destino = dlg.selectedFiles().first();
    QWidget* base = QApplication::activeWindow();
    if (base) orv::MostraAguarde(base, QStringLiteral("Realizando download do acesso remoto!"));
    QString motivo;
    const bool ok = orv::BaixaArquivo(url, destino, &motivo);
    if (base) orv::EscondeAguarde();
    if (ok) orv::MostraInformacao(QStringLiteral("Download executado com sucesso!"));
    else orv::MostraErro(QStringLiteral("Não foi possível realizar o download do acesso remoto!\r\n") + motivo);
}

namespace {
// Runs while the program's static objects are built, before any menu is used. The calls are joined
// by &&, so one that returns false keeps those after it from being registered.
const bool registrado =
    orv::RegistraJanela(QStringLiteral("menAtualizador"),
                        [] {
                            // exec() holds this scope until the window closes, so the pointer
                            // stays valid for as long as the window is open.
                            TfrmAtualizador janela(QApplication::activeWindow());
                            frmAtualizador = &janela;
                            janela.exec();
                        }) &&
    orv::RegistraJanela(QStringLiteral("menOrvalisFiscal"),
                        [] {
                            BaixaPeloMenu(QStringLiteral("OrvalisFiscal.exe"), QStringLiteral("ATUALIZA|ORVALISFISCAL"),
                                          QStringLiteral("OrvalisFiscal.exe"), QStringLiteral("Realizando download do OrvalisFiscal!"));
                        }) &&
    orv::RegistraJanela(QStringLiteral("menOrvalisPDV"),
                        [] {
                            BaixaPeloMenu(QStringLiteral("OrvalisPDV.exe"), QStringLiteral("ATUALIZA|ORVALISPDV"),
                                          QStringLiteral("OrvalisPDV.exe"), QStringLiteral("Realizando download do Orvalis PDV!"));
                        }) &&
    orv::RegistraJanela(QStringLiteral("DownloadAcessoRemoto1"), [] { BaixaAcessoRemoto(); }) &&
    orv::RegistraJanela(QStringLiteral("menSchemasNFe"), [] {
        // The empty first argument selects the folder download, and the suggested name serves to
        // pick the parent folder.
        BaixaPeloMenu(QString(), QStringLiteral("ATUALIZA|ORVALISFISCAL|SCHEMAS"), QStringLiteral("Schemas"),
                      QStringLiteral("Realizando download da pasta Schemas!"));
    });
}  // namespace
