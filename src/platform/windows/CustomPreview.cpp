/*
 * Takes a graphic report from the options to its destination. ExecutaRelatorio settles the choice
 * first, lets the generator fill the report page by page under the status window, then either
 * opens the preview or hands the pages to EnviaRelatorio. EnviaRelatorio writes a file or prints,
 * and reports trouble by throwing EOrvalis, which ExecutaRelatorio turns into a message and false.
 */
#include "platform/windows/CustomPreview.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "platform/windows/CustomFormPreview.h"
#include "platform/windows/CustomFormSetup.h"
#include "platform/windows/CustomFormStatus.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace orv {

void EnviaRelatorio(const TRelatorioGrafico& rel, const TEscolhaSaida& e) {
    if (e.Destino == TDestino::Arquivo) {
        if (e.Instantaneo) GravaInstantaneo(rel, e.Arquivo, e.Paginas);
        else GravaArquivo(rel, e.Arquivo, e.Formato, e.Paginas);
        return;
    }
    if (e.Destino != TDestino::Impressora) return;
    if (e.Impressora.isEmpty() || QPrinterInfo::printerInfo(e.Impressora).isNull())
        throw EOrvalis(QStringLiteral("Impressora não encontrada: %1").arg(e.Impressora));
    QPrinter pr(QPrinter::HighResolution);
    pr.setPrinterName(e.Impressora);
    pr.setOutputFormat(QPrinter::NativeFormat);
    pr.setDocName(rel.Titulo);
    pr.setCopyCount(qMax(1, e.Copias));
    pr.setCollateCopies(e.Agrupar);
    pr.setDuplex(e.Duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    // The report measures in centimetres and QPageSize here in millimetres: 21 cm gives 210.
    pr.setPageSize(QPageSize(QSizeF(rel.LarguraCm * 10, rel.AlturaCm * 10), QPageSize::Millimeter));
    pr.setFullPage(true);
    // Page numbers in the list are 1-based; an empty list means the whole report.
    QList<int> paginas = e.Paginas.isEmpty() ? FaixaPaginas(1, rel.NumPaginas(), rel.NumPaginas()) : e.Paginas;
    // A printer that cannot make copies itself gets the pages as many times as copies.
    const int passadas = pr.supportsMultipleCopies() ? 1 : qMax(1, e.Copias);
    QPainter p;
    if (!p.begin(&pr)) throw EOrvalis(QStringLiteral("Não foi possível imprimir em %1!").arg(e.Impressora));
    // Dots per centimetre, the scale for drawing: 300 dpi gives about 118.
    const double k = pr.resolution() / 2.54;
    bool primeira = true;
    for (int n = 0; n < passadas; ++n)
        for (int pg : paginas) {
            // The painter starts on a first page already, so a new one is asked for before each
            // later page, including the first page of a repeated pass.
            if (!primeira) pr.newPage();
            primeira = false;
            DesenhaPagina(p, rel, pg - 1, k);
        }
    p.end();
}

bool ExecutaRelatorio(const TOpcoesRelatorio& opcoes, const TGeradorRelatorio& gera, QWidget* parent, bool* enviado) {
    // Cleared at once so that each early return below leaves it false.
    if (enviado) *enviado = false;
    TEscolhaSaida escolha;
    escolha.Destino = opcoes.DestinoPadrao;
    escolha.Copias = opcoes.Copias;
    if (opcoes.PermiteSetup) {
        TCustomSetupForm setup(opcoes, 0, parent);
        if (setup.exec() != QDialog::Accepted) return false;
        escolha = setup.Escolha();
    } else if (escolha.Destino == TDestino::Impressora) {
        escolha.Impressora = QPrinterInfo::defaultPrinter().printerName();
    }

    auto rel = std::make_shared<TRelatorioGrafico>();
    std::unique_ptr<TCustomStatusForm> status;
    if (opcoes.MostraStatus) {
        status = std::make_unique<TCustomStatusForm>(opcoes.TituloStatus, parent);
        status->show();
    }
    const QString modelo = escolha.Destino == TDestino::Impressora ? opcoes.TextoImprimindo : opcoes.TextoGerando;
    try {
        gera(*rel, [&](int pagina) {
            // Without a status window there is no way to cancel, so the generator is told to go
            // on.
            if (!status) return true;
            status->DefineStatus(TextoStatus(modelo, pagina));
            return !status->Cancelado();
        });
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (status && status->Cancelado()) return false;
    // A generator that calls NovaPagina after each page leaves a blank one at the end; it is
    // dropped before the pages are shown or counted.
    rel->RemovePaginaVaziaFinal();

    if (escolha.Destino == TDestino::Video) {
        if (status) status->hide();
        TCustomPreviewForm preview(rel, opcoes, parent);
        // The pointer is used while exec() runs, so it is still valid whenever the preview prints.
        if (enviado) preview.AoImprimir = [enviado](const TEscolhaSaida&) { *enviado = true; };
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
        return true;
    }
    try {
        EnviaRelatorio(*rel, escolha);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
        return false;
    }
    if (enviado) *enviado = true;
    if (status && opcoes.EsperaFim) {
        status->Terminou();
        status->Espera();
    }
    return true;
}

}  // namespace orv
