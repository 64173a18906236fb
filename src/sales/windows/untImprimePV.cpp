/*
 * Lets a clerk print or preview one order, or print its picking sheet, with options taken from the
 * window's fields. The caller sets CodPed and the other public fields between construction and
 * exec, because showEvent reads the order and the settings with them. Printing and previewing
 * first pass through GravaEntregaObs and stop if it returns false; the picking sheet and the F8
 * view save nothing. m_lido carries the order's delivery kind and note from the last read or write
 * into the next save. ImprimePedidoFechado opens the same window with the delivery kind locked.
 */
#include "sales/windows/untImprimePV.h"

#include "foundation/MensagensBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RotinasFormulario.h"
#include "platform/ImpressoraTexto.h"
#include "platform/windows/untVisualizacao.h"
#include "sales/FolhaSeparacao.h"
#include "sales/ImpressaoPedido.h"
#include "shell/ArquivosLocais.h"
#include "ui_untImprimePV.h"

#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>

using namespace orv;
using namespace orv::vendas;

namespace {

// The first printer whose name contains the typed text, compared in upper case; empty (the
// default printer) when the text is blank or matches none.
QString ImpressoraPorNome(const QString& texto) {
    // Typing "caixa" picks "Caixa 01" before "Caixa 02" if the system lists them in that order.
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return {};
    for (const QString& nome : ImpressorasDisponiveis())
        if (nome.toUpper().contains(t)) return nome;
    return {};
}

}  // namespace

static TOpcoesPedido Opcoes(const Ui::TfrmImprimePV* ui);

TfrmImprimePV::TfrmImprimePV(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmImprimePV) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmImprimePV"));
    // Only the text fields are filtered; the combo boxes keep the arrow keys for changing their
    // selection.
    for (QWidget* w : {static_cast<QWidget*>(ui->mseObservacao), static_cast<QWidget*>(ui->mseImpPV),
                       static_cast<QWidget*>(ui->mseImpSep)})
        w->installEventFilter(this);
    for (QLineEdit* e : {ui->mseObservacao, ui->mseImpPV, ui->mseImpSep})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // textEdited fires for the user's typing and not for setText, so this does not call
            // itself. setText moves the cursor to the end, hence the saved position: without it,
            // typing in the middle of a word would jump away.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    // Each call places its second widget after its first, so the chain has to be built in this
    // sequence. The event filter walks the same chain for Enter and the arrows.
    setTabOrder(ui->mseObservacao, ui->cbbTipoEntrega);
    setTabOrder(ui->cbbTipoEntrega, ui->cbbCodImpressao);
    setTabOrder(ui->cbbCodImpressao, ui->cbbOrdemItens);
    setTabOrder(ui->cbbOrdemItens, ui->cbbMostrarCodFabr);
    setTabOrder(ui->cbbMostrarCodFabr, ui->mseImpPV);
    setTabOrder(ui->mseImpPV, ui->btnDefineImpPV);
    setTabOrder(ui->btnDefineImpPV, ui->mseImpSep);
    setTabOrder(ui->mseImpSep, ui->btnDefineImpSep);
    setTabOrder(ui->btnDefineImpSep, ui->btnImprimirPV);
    setTabOrder(ui->btnImprimirPV, ui->btnVisualizarPV);
    setTabOrder(ui->btnVisualizarPV, ui->btnCancelar);
    setTabOrder(ui->btnCancelar, ui->btnSeparacao);
    // Opcoes falls back to the same index 3 when nothing is selected.
    ui->cbbOrdemItens->setCurrentIndex(3);
    connect(ui->btnImprimirPV, &QPushButton::clicked, this, [this] { btnImprimirPVClick(); });
    connect(ui->btnVisualizarPV, &QPushButton::clicked, this, [this] { btnVisualizarPVClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnPadrao, &QPushButton::clicked, this, [this] { btnPadraoClick(); });
    // The printer setup: the printer chosen there names the field beside the button.
    for (auto [botao, campo] : {std::pair{ui->btnDefineImpPV, ui->mseImpPV}, std::pair{ui->btnDefineImpSep, ui->mseImpSep}})
        connect(botao, &QPushButton::clicked, this, [this, campo = campo] {
            // The dialog starts on the system's default printer, not on the one named in the
            // field, and only the chosen name is kept.
            QPrinter impressora;
            QPrintDialog d(&impressora, this);
            // A PDF file is chosen for one print, never kept as the station's printer.
            if (d.exec() == QDialog::Accepted && impressora.outputFormat() != QPrinter::PdfFormat)
                campo->setText(impressora.printerName().toUpper());
        });
    connect(ui->btnSeparacao, &QPushButton::clicked, this, [this] { btnImpSeparacaoClick(); });
    // A failure to load the defaults is shown and goes no further, so the window still opens.
    try {
        CarregaPadroes(this);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

TfrmImprimePV::~TfrmImprimePV() { delete ui; }

// Works from the stored order through CodPed; a delivery kind or note typed but not yet saved is
// not written here.
void TfrmImprimePV::btnImpSeparacaoClick() {
    if (!ui->btnSeparacao->isEnabled()) return;
    // The separation printer by its name, else the current one; the setup lets the clerk confirm.
    QPrinter impressora;
    const QString nome = ImpressoraPorNome(ui->mseImpSep->text());
    if (!nome.isEmpty()) impressora.setPrinterName(nome);
    QPrintDialog d(&impressora, this);
    d.setWindowTitle(QStringLiteral("Configuração de Impressão"));
    if (d.exec() != QDialog::Accepted) return;
    try {
        ImprimeSeparacao(CodPed, DestinoEscolhido(impressora));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Has to run after the separation printer's field is filled, as showEvent and btnPadraoClick do.
void TfrmImprimePV::AtualizaSeparacao() { ui->btnSeparacao->setEnabled(!ui->mseImpSep->text().trimmed().isEmpty()); }

void TfrmImprimePV::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The printers set for this workstation replace what the constructor loaded, but an empty one
    // leaves the field as it was.
    const QString pv = ImpressoraDoTipo(QStringLiteral("PV")), sep = ImpressoraDoTipo(QStringLiteral("SEPARACAO"));
    if (!pv.isEmpty()) ui->mseImpPV->setText(pv);
    if (!sep.isEmpty()) ui->mseImpSep->setText(sep);
    AtualizaSeparacao();
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    // The setting takes precedence over the caller's NumVias, and zero or a negative number
    // becomes one copy.
    NumVias = qMax(1, c.Inteiro(QStringLiteral("NVIASPV"), NumVias));
    m_tipoPV = c.Texto(QStringLiteral("TIPOPV")).trimmed().toUpper();
    m_semDifCondPag = c.Texto(QStringLiteral("IMPPVSEMDIFCP")) == QLatin1String("S");
    ui->lblNumPedido->setText(QStringLiteral("NÚMERO DO PEDIDO : P") + QString::number(CodPed));
    // What the order holds now is what a print or preview compares the fields with: only what the
    // user changes here is written, and only over these values. From the order window the fields
    // start from them.
    try {
        m_lido = LeEntregaObs(CodPed);
        if (EditaEntrega()) MostraEntregaObs();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    // With the focus here, Enter prints at once.
    ui->btnImprimirPV->setFocus();
}

bool TfrmImprimePV::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter and the arrows go from field to field; the printer buttons are reached by Tab.
        const auto botaoImpressora = [this] { return focusWidget() == ui->btnDefineImpPV || focusWidget() == ui->btnDefineImpSep; };
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // From mseImpPV the first step lands on btnDefineImpPV and the second on mseImpSep;
            // going up from mseImpSep takes the same two steps back. Returning true also keeps
            // Enter from reaching the dialog, where it could press a default button.
            focusNextChild();
            if (botaoImpressora()) focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            focusPreviousChild();
            if (botaoImpressora()) focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmImprimePV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
        // The order's stored values are not touched: the view takes the fields as they stand. F8
        // is consumed even when the settings rule the view out.
        if (m_tipoPV != QLatin1String("2") && m_semDifCondPag) {
            try {
                VisualizaSemDifCondPag(CodPed, Opcoes(ui));
            } catch (const EOrvalis& erro) {
                MostraErro(erro.Mensagem());
            }
        }
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Enter goes to the focused button, ahead of the dialog's own default button handling.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// False after a closing, where ChamadoPeloPV stays false and the combo is disabled; the fields
// then keep what the caller and the user put there.
bool TfrmImprimePV::EditaEntrega() const { return ChamadoPeloPV && ui->cbbTipoEntrega->isEnabled(); }

void TfrmImprimePV::MostraEntregaObs() {
    ui->mseObservacao->setText(m_lido.Observacao);
    // "E" selects 0, "C" selects 1 and any other value, empty included, selects 2.
    ui->cbbTipoEntrega->setCurrentIndex(m_lido.Tipo == QLatin1String("E") ? 0 : m_lido.Tipo == QLatin1String("C") ? 1 : 2);
    // Taken from the combo after the selection, so that later comparisons are between two display
    // texts and not between a text and a stored letter.
    TipoEntregaInicial = ui->cbbTipoEntrega->currentText();
}

bool TfrmImprimePV::GravaEntregaObs() {
    const QString texto = ui->cbbTipoEntrega->currentText();
    // An empty TipoEntregaInicial means the order's kind was not shown in the combo, so there is
    // no change to ask about. With "Entregar" at the start and still selected, this is false as
    // well.
    const bool paraEntrega = !TipoEntregaInicial.isEmpty() && texto == QLatin1String("Entregar") && texto != TipoEntregaInicial;
    std::optional<TFaseVista> fase;
    try {
        if (paraEntrega) {
            if (!Confirma(QStringLiteral("Deseja alterar tipo de entrega?"))) return false;
            // Read after the answer, so time spent on the question does not age the phase. The
            // four phases tested next block the change, and nothing has been written yet.
            fase = UltimaFasePedido(CodPed);
            if (fase->Fase == QLatin1String("AS") || fase->Fase == QLatin1String("ES") || fase->Fase == QLatin1String("SP") ||
                fase->Fase == QLatin1String("EC")) {
                MostraAviso(QStringLiteral("A separação deve ser finalizada para alterar o tipo de entrega!"));
                return false;
            }
        }
        TConfig& c = cdsConfig();
        if (!c.Carregado()) c.Carrega();
        const QString entrSep = c.Texto(QStringLiteral("TEMENTRSEP")).trimmed().toUpper();
        // The order changes phase only when the kind really turns into "Entregar" in an editable
        // window and the setting is "A" or "E"; otherwise nullopt is passed and just the kind and
        // note are saved.
        const bool entraNaEntrega = EditaEntrega() && texto == QLatin1String("Entregar") && texto != TipoEntregaInicial &&
                                    (entrSep == QLatin1String("A") || entrSep == QLatin1String("E"));
        // The phase the move starts from is the one looked at, here or in the question above.
        if (entraNaEntrega && !fase) fase = UltimaFasePedido(CodPed);
        // The returned values become the new basis, so a second print from the same window
        // compares with what was just saved.
        m_lido = vendas::GravaEntregaObs(CodPed, m_lido, texto, ui->mseObservacao->text(), entraNaEntrega ? fase : std::nullopt,
                                         UsuarioAtual);
        // The print shows what the order holds now, another workstation's values included.
        if (EditaEntrega()) MostraEntregaObs();
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        // Changed elsewhere meanwhile: the window shows the order as it now stands, for the user to
        // decide again.
        if (EditaEntrega()) {
            // The first error is already on screen, so a failed reread stays silent; m_lido and
            // the fields keep their earlier values.
            try {
                m_lido = LeEntregaObs(CodPed);
                MostraEntregaObs();
            } catch (const EOrvalis&) {
            }
        }
        return false;
    }
}

// Starts from the settings and overrides what the window offers. Called after GravaEntregaObs, it
// picks up the note and kind that the save may have refreshed in the fields.
static TOpcoesPedido Opcoes(const Ui::TfrmImprimePV* ui) {
    TOpcoesPedido o = TOpcoesPedido::DaConfiguracao();
    o.Observacao = ui->mseObservacao->text();
    o.TipoEntregaTexto = ui->cbbTipoEntrega->currentText();
    o.ReferenciaInterna = ui->cbbCodImpressao->currentIndex() == 1;
    o.OrdemItens = ui->cbbOrdemItens->currentIndex() < 0 ? 3 : ui->cbbOrdemItens->currentIndex();
    // Only index 1 turns the code off; no selection (-1) leaves it on.
    o.MostrarCodFabr = ui->cbbMostrarCodFabr->currentIndex() != 1;
    return o;
}

void TfrmImprimePV::btnImprimirPVClick() {
    // Saving comes before the setup dialog, so cancelling that dialog does not undo it.
    if (!GravaEntregaObs()) return;
    // The print setup first, on the order printer by its name; cancelled, nothing is printed.
    QPrinter impressora;
    const QString nome = ImpressoraPorNome(ui->mseImpPV->text());
    if (!nome.isEmpty()) impressora.setPrinterName(nome);
    QPrintDialog d(&impressora, this);
    d.setWindowTitle(QStringLiteral("Configuração de Impressão"));
    if (d.exec() == QDialog::Accepted) {
        try {
            // Only the printer's name is taken from the dialog; the number of copies is NumVias.
            ImprimePedido(CodPed, Opcoes(ui), false, impressora.printerName(), NumVias);
        } catch (const EOrvalis& e) {
            // The window stays: the clerk previews, prints into a file or picks another printer.
            MostraErro(e.Mensagem());
            return;
        }
    }
    // Reached after a print and after a cancelled setup alike; only a failed print returns
    // earlier.
    accept();
}

void TfrmImprimePV::btnVisualizarPVClick() {
    if (!GravaEntregaObs()) return;
    try {
        // A preview needs no printer name, and the window stays open so the order can still be
        // printed.
        ImprimePedido(CodPed, Opcoes(ui), true, QString(), 1);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmImprimePV::btnPadraoClick() {
    try {
        // Names are cut to 30 characters. A 34-character name keeps its first 30, and
        // ImpressoraPorNome still finds the printer because it searches for the text inside the
        // name.
        DefineImpressora(QStringLiteral("PV"), ui->mseImpPV->text().trimmed().left(30));
        DefineImpressora(QStringLiteral("SEPARACAO"), ui->mseImpSep->text().trimmed().left(30));
        // Both printers are defined before this one write; an error in either skips it and the
        // saving of the defaults.
        GravaImpressoras();
        SalvaPadroes(this);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    AtualizaSeparacao();
}

// Errors end in a message built with the order number and do not reach the caller, whose order is
// already closed.
void ImprimePedidoFechado(int codPed, const QString& tipoEntrega, int vias, QWidget* parent) {
    try {
        TfrmImprimePV f(parent);
        f.CodPed = codPed;
        f.NumVias = vias;
        f.ui->cbbTipoEntrega->setCurrentIndex(tipoEntrega == QLatin1String("E")   ? 0
                                              : tipoEntrega == QLatin1String("C") ? 1
                                                                                  : 2);
        // Disabling the combo also makes EditaEntrega false, so showEvent does not replace the
        // kind set above with the stored one.
        f.ui->cbbTipoEntrega->setEnabled(false);
        f.exec();
    } catch (const EOrvalis& e) {
        MostraErro(MensagemFalhaImpressao(codPed, e.Mensagem()));
    } catch (const std::exception& e) {
        MostraErro(MensagemFalhaImpressao(codPed, MensagemFalhaBiblioteca(QStringLiteral("Impressão do PV %1").arg(codPed),
                                                                          QString::fromLocal8Bit(e.what()))));
    }
}
