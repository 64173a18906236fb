/*
 * Shows the output options window and turns its controls into a TEscolhaSaida. The constructor
 * fills the controls from the options, disables what they do not permit and picks the starting
 * destination; the change signals then keep the file controls and the OK button in step. Confirma
 * reads everything back, checks the page choice and stores the result in m_escolha before
 * accepting, so Escolha() is meaningful after an accepted exec(). m_impressora is the printer
 * shared by the label, the "Opções" dialog and the result.
 */
#include "platform/windows/CustomFormSetup.h"

#include "foundation/Dialogos.h"
#include "ui_CustomFormSetup.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpressionValidator>

namespace orv {

namespace {
// The snapshot in the format list: not one of the rendered formats.
const int kFormatoInstantaneo = -1;
// Looks at the last suffix alone, in either case: "rel.NDR" is a snapshot, "rel.ndr.pdf" is not.
bool EhInstantaneo(const QString& arquivo) { return QFileInfo(arquivo).suffix().compare(QLatin1String("ndr"), Qt::CaseInsensitive) == 0; }
}  // namespace

QStringList TCustomSetupForm::Impressoras() { return QPrinterInfo::availablePrinterNames(); }

TCustomSetupForm::TCustomSetupForm(const TOpcoesRelatorio& opcoes, int totalPaginas, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomSetupForm>()), m_opcoes(opcoes), m_totalPaginas(totalPaginas) {
    ui->setupUi(this);
    setWindowTitle(opcoes.TituloSetup);
    // The validators limit what can be typed but accept an empty field, so Confirma still has to
    // deal with blank or zero values.
    ui->edtCopias->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), this));
    ui->edtSelecao->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), this));
    ui->edtDe->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), this));
    ui->edtAte->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), this));
    for (TFormatoArquivo f : {TFormatoArquivo::PDF, TFormatoArquivo::HTML, TFormatoArquivo::PRN})
        ui->cbbFormato->addItem(NomeFormato(f), int(f));
    // The item data carries the format number; the negative marker lets Confirma tell the snapshot
    // from a TFormatoArquivo before casting.
    ui->cbbFormato->addItem(NomeInstantaneo(), kFormatoInstantaneo);

    // Fills m_impressora, so it has to run before TemImpressora() is asked on the next line.
    AtualizaImpressora();
    const bool temImp = TemImpressora();
    ui->rbImpressora->setEnabled(opcoes.PermiteImpressora && temImp);
    ui->rbVideo->setEnabled(opcoes.PermiteVideo);
    ui->rbArquivo->setEnabled(opcoes.PermiteArquivo);
    // A default destination whose button was disabled above falls back to the screen: with no
    // printer installed, Impressora becomes Video.
    TDestino d = opcoes.DestinoPadrao;
    if (d == TDestino::Impressora && !ui->rbImpressora->isEnabled()) d = TDestino::Video;
    if (d == TDestino::Arquivo && !ui->rbArquivo->isEnabled()) d = TDestino::Video;
    (d == TDestino::Impressora ? ui->rbImpressora : d == TDestino::Arquivo ? ui->rbArquivo : ui->rbVideo)->setChecked(true);
    ui->edtCopias->setText(QString::number(opcoes.Copias));
    ui->edtCopias->setEnabled(opcoes.PermiteCopias);
    ui->chbAgrupar->setChecked(opcoes.Agrupar);
    ui->chbAgrupar->setEnabled(opcoes.PermiteAgrupar);
    ui->chbDuplex->setChecked(opcoes.Duplex);
    ui->chbDuplex->setEnabled(opcoes.PermiteDuplex);
    ui->btnOpcoes->setEnabled(opcoes.PermiteSetup && temImp);
    if (totalPaginas > 0) {
        ui->edtDe->setText(QStringLiteral("1"));
        ui->edtAte->setText(QString::number(totalPaginas));
        ui->edtSelecao->setText(QStringLiteral("1-%1").arg(totalPaginas));
    } else {
        // Without a page count there is nothing to choose from; the tab goes and Confirma leaves
        // Paginas empty, which EnviaRelatorio reads as the whole report.
        ui->pgcSaida->removeTab(ui->pgcSaida->indexOf(ui->tbsFaixa));
    }

    connect(ui->rbArquivo, &QRadioButton::toggled, this, &TCustomSetupForm::AtualizaOK);
    connect(ui->edtArquivo, &QLineEdit::textChanged, this, &TCustomSetupForm::AtualizaOK);
    connect(ui->btnProcurar, &QToolButton::clicked, this, &TCustomSetupForm::Procura);
    connect(ui->btnOK, &QPushButton::clicked, this, &TCustomSetupForm::Confirma);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The printer object lives just for this dialog: its printer name, or its PDF file name, is
    // taken over, while copies, collation and duplex keep coming from this window's own controls.
    connect(ui->btnOpcoes, &QPushButton::clicked, this, [this] {
        QPrinter pr;
        pr.setPrinterName(m_impressora);
        QPrintDialog dlg(&pr, this);
        if (dlg.exec() == QDialog::Accepted && pr.outputFormat() == QPrinter::PdfFormat && !pr.outputFileName().isEmpty()) {
            // "Print to file" in Qt's dialog is this window's own file output.
            ui->rbArquivo->setChecked(true);
            ui->edtArquivo->setText(pr.outputFileName());
            ui->cbbFormato->setCurrentIndex(ui->cbbFormato->findData(int(TFormatoArquivo::PDF)));
            return;
        }
        if (dlg.result() == QDialog::Accepted) {
            m_impressora = pr.printerName();
            AtualizaImpressora();
        }
    });
    // The destination was set before the signals were connected, so the first state of the file
    // controls has to be worked out by hand.
    AtualizaOK();
}

TCustomSetupForm::~TCustomSetupForm() = default;

// Keeps a printer already chosen; otherwise takes the system default, or the first of the list
// when there is no default. The name stays empty when the list is empty too, which is what
// TemImpressora() reports.
void TCustomSetupForm::AtualizaImpressora() {
    if (m_impressora.isEmpty()) {
        const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
        m_impressora = padrao.isNull() ? Impressoras().value(0) : padrao.printerName();
    }
    if (m_impressora.isEmpty()) {
        ui->lblImpressora->setText(QStringLiteral("Nenhuma impressora instalada!"));
        return;
    }
    const QString local = QPrinterInfo::printerInfo(m_impressora).location();
    ui->lblImpressora->setText(local.isEmpty() ? m_impressora : QStringLiteral("%1 em %2").arg(m_impressora, local));
}

void TCustomSetupForm::AtualizaOK() {
    const bool arquivo = ui->rbArquivo->isChecked();
    ui->edtArquivo->setEnabled(arquivo);
    ui->btnProcurar->setEnabled(arquivo);
    ui->cbbFormato->setEnabled(arquivo);
    // OK needs a name only for file output; blanks do not count as a name.
    ui->btnOK->setEnabled(!arquivo || !ui->edtArquivo->text().trimmed().isEmpty());
}

void TCustomSetupForm::Procura() {
    const QString filtro = QStringLiteral("%1 (*.pdf);;%2 (*.html *.htm);;%3 (*.prn);;%4 (*.ndr)")
                               .arg(NomeFormato(TFormatoArquivo::PDF), NomeFormato(TFormatoArquivo::HTML),
                                    NomeFormato(TFormatoArquivo::PRN), NomeInstantaneo());
    const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como"), ui->edtArquivo->text(), filtro);
    if (f.isEmpty()) return;
    ui->edtArquivo->setText(f);
    // The extension picked in the dialog moves the format list along; an extension that neither
    // test recognises leaves the format as it was.
    if (auto formato = FormatoDoArquivo(f)) ui->cbbFormato->setCurrentIndex(ui->cbbFormato->findData(int(*formato)));
    else if (EhInstantaneo(f)) ui->cbbFormato->setCurrentIndex(ui->cbbFormato->findData(kFormatoInstantaneo));
}

// Builds the choice in a local variable, so a rejected page selection returns with the window open
// and m_escolha untouched.
void TCustomSetupForm::Confirma() {
    TEscolhaSaida e;
    e.Impressora = m_impressora;
    if (ui->rbImpressora->isChecked()) e.Destino = TDestino::Impressora;
    else if (ui->rbArquivo->isChecked()) {
        e.Destino = TDestino::Arquivo;
        e.Instantaneo = ui->cbbFormato->currentData().toInt() == kFormatoInstantaneo;
        if (e.Instantaneo) {
            e.Arquivo = ui->edtArquivo->text().trimmed();
            // The extension is added when the name has no dot at all: "vendas" gets it,
            // "vendas.v2" is kept as typed. Looking at fileName() keeps dots in folder names out
            // of the test.
            if (!QFileInfo(e.Arquivo).fileName().contains(QLatin1Char('.'))) e.Arquivo += ExtensaoInstantaneo();
        } else {
            e.Formato = TFormatoArquivo(ui->cbbFormato->currentData().toInt());
            e.Arquivo = CompletaNomeArquivo(ui->edtArquivo->text(), e.Formato);
        }
        if (e.Arquivo.isEmpty()) return;
    } else e.Destino = TDestino::Video;
    // A setting the user may not change is taken from the options and not from its control. An
    // empty or zero copy count becomes 1.
    e.Copias = m_opcoes.PermiteCopias ? qMax(1, ui->edtCopias->text().toInt()) : m_opcoes.Copias;
    e.Agrupar = m_opcoes.PermiteAgrupar ? ui->chbAgrupar->isChecked() : m_opcoes.Agrupar;
    e.Duplex = m_opcoes.PermiteDuplex ? ui->chbDuplex->isChecked() : m_opcoes.Duplex;
    if (m_totalPaginas > 0) {
        if (ui->rbSelecao->isChecked()) {
            const auto pgs = PaginasSelecionadas(ui->edtSelecao->text(), m_totalPaginas);
            if (!pgs || pgs->isEmpty()) {
                MostraAviso(QStringLiteral("Seleção de páginas inválida!"));
                ui->edtSelecao->setFocus();
                return;
            }
            e.Paginas = *pgs;
        } else if (ui->rbPaginas->isChecked()) {
            e.Paginas = FaixaPaginas(ui->edtDe->text().toInt(), ui->edtAte->text().toInt(), m_totalPaginas);
            if (e.Paginas.isEmpty()) {
                MostraAviso(QStringLiteral("Faixa de páginas inválida!"));
                ui->edtDe->setFocus();
                return;
            }
        } else {
            e.Paginas = FaixaPaginas(1, 9999, m_totalPaginas);
        }
    }
    m_escolha = e;
    accept();
}

}  // namespace orv
