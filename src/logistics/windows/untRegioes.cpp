/*
 * Maintains delivery regions, each with a code, a name and a freight value, on top of the shared
 * registration form. The constructor puts its fields into the base form's panel and tells the base
 * which of them are the code and the description. From then on the base calls Carrega, Valida and
 * Grava, and Modo decides what they do and whether the freight can be typed. The mode letters
 * tested here are I, E and P.
 */
#include "logistics/windows/untRegioes.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/Regioes.h"
#include "ui_untRegioes.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;

TfrmRegioes* frmRegioes = nullptr;

namespace {
// The constant exists for its side effect: its initialisation at program start registers the
// window under this name. The window itself is created only when the function runs.
const bool registrado = RegistraJanela(QStringLiteral("menRegioes"), [] { AbreFormulario(frmRegioes); });
const QString kFormatoFrete = QStringLiteral("#0.00");
}  // namespace

TfrmRegioes::TfrmRegioes(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmRegioes) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    // setupUi ran on the inner panel, so the name and title of the window have to be set here.
    setObjectName(QStringLiteral("frmRegioes"));
    setWindowTitle(QStringLiteral("Cadastro de regiões"));
    resize(560, 230);
    Modulo = 179;
    edtCodigo = ui->mseCodRegiao;
    dbleDescricao = ui->dbleDescRegiao;
    Dados = {ui->edtVlrFrete, ui->lblVlrFrete};
    MsgNaoCadastrado = QStringLiteral("Região não encontrada!");
    // Keeps digits only, also in pasted text: "12a3" becomes "123". setText does not emit
    // textEdited, so the handler does not call itself.
    connect(ui->mseCodRegiao, &QLineEdit::textEdited, ui->mseCodRegiao, [this](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) ui->mseCodRegiao->setText(d);
    });
    connect(ui->dbleDescRegiao, &QLineEdit::textEdited, ui->dbleDescRegiao, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end. Without restoring it, a letter typed in the
            // middle of a name would make the next one land at the end.
            const int p = ui->dbleDescRegiao->cursorPosition();
            ui->dbleDescRegiao->setText(t.toUpper());
            ui->dbleDescRegiao->setCursorPosition(p);
        }
    });
    ConectaFiltroNumero(ui->edtVlrFrete, kFormatoFrete, true);
    connect(ui->edtVlrFrete, &QLineEdit::editingFinished, ui->edtVlrFrete, [this] {
        // An empty freight is left empty instead of being formatted as a number.
        if (!ui->edtVlrFrete->text().trimmed().isEmpty()) FormataValorEdit(ui->edtVlrFrete);
    });
    ConfiguraBusca(QStringLiteral("Regioes"), QStringLiteral("CodRegiao"), QStringLiteral("DescRegiao"), QStringLiteral("Regiões"),
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Vlr.frete")});
    // Fields, formats and headings are matched by position. Only the third column, the freight,
    // has a number format.
    ui->dbleDescRegiao->setListFields({QStringLiteral("CodRegiao"), QStringLiteral("DescRegiao"), QStringLiteral("VlrFrete")});
    ui->dbleDescRegiao->setDisplayFormats({QString(), QString(), kFormatoFrete});
    ui->dbleDescRegiao->setMessageNotFound(QStringLiteral("Região não encontrada!"));
    ConfiguraLista({QStringLiteral("Select CodRegiao, DescRegiao, VlrFrete From Regioes"), QStringLiteral("Order by DescRegiao")},
                   QStringLiteral("Regiões"), {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Vlr.frete")},
                   {QString(), QString(), kFormatoFrete});
}

TfrmRegioes::~TfrmRegioes() { delete ui; }

// Returns false for an unknown code before any field is changed.
bool TfrmRegioes::Carrega() {
    const auto r = CarregaRegiao(ui->mseCodRegiao->text());
    if (!r) return false;
    ui->dbleDescRegiao->setText(r->Nome);
    ui->edtVlrFrete->setText(FormataFloat(kFormatoFrete, r->Frete));
    return true;
}

void TfrmRegioes::AjustaModo() {
    // The freight is typed with a new region and, once one is chosen, in every mode but Pesquisa.
    ui->edtVlrFrete->setEnabled(Modo == QLatin1String("I"));
}

// Runs after a region is loaded and widens what AjustaModo allowed. The base step comes first, so
// these lines have the last word on the freight field.
void TfrmRegioes::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    ui->edtVlrFrete->setEnabled(Modo != QLatin1String("P"));
    ui->lblVlrFrete->setEnabled(Modo != QLatin1String("P"));
}

std::optional<TFalhaParceiro> TfrmRegioes::Valida() {
    // A deletion needs no name, so mode E skips the check.
    if (Modo != QLatin1String("E") && ui->dbleDescRegiao->text().trimmed().isEmpty())
        return TFalhaParceiro{kMsgRegiaoSemNome, TTipoMensagem::Aviso, QStringLiteral("Descricao")};
    return std::nullopt;
}

bool TfrmRegioes::Grava() {
    if (Modo == QLatin1String("E")) {
        // Declining returns false and leaves the region in place.
        if (!Confirma(QStringLiteral("Deseja excluir a região?"))) return false;
        ExcluiRegiao(Carregado);
        return true;
    }
    // Modo must not be empty here, because its first letter is taken as the operation.
    GravaRegiao(Modo.at(0), Carregado, ui->dbleDescRegiao->text(), ui->edtVlrFrete->text());
    return true;
}

bool TfrmRegioes::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->mseCodRegiao && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !Modo.isEmpty() && Modo != QLatin1String("I") &&
            !ui->mseCodRegiao->text().trimmed().isEmpty()) {
            // A region found by its code goes straight to its freight.
            if (CarregaDoCodigo()) {
                // In mode P the freight is disabled and cannot take the focus, so the next field
                // gets it.
                if (ui->edtVlrFrete->isEnabled()) ui->edtVlrFrete->setFocus();
                else focusNextChild();
            }
            // Enter is consumed even when the code was not found, so the base form does not handle
            // the same key again.
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
