/*
 * Keeps the register of banks on top of the shared TfrmCadastroParceiro form. The constructor
 * gives the base its key and name fields and the texts for search and listing, and the overrides
 * add what is particular to a bank: reading, checking and writing one row. After a load, Carregado
 * holds the normalised number, and changes and exclusions address the row by it rather than by
 * what the field shows.
 */
#include "finance/banks/windows/untBancos.h"

#include "finance/banks/Cadastros.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untBancos.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::bancos;

TfrmBancos* frmBancos = nullptr;

namespace {
// The constant exists for the side effect of its initialiser, which registers the window under
// this name during static initialisation.
const bool registrado = RegistraJanela(QStringLiteral("mamBancos"), [] { AbreFormulario(frmBancos); });
}  // namespace

TfrmBancos::TfrmBancos(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmBancos) {
    // setupUi fills a child panel that then joins the base's field area, so the layout the base
    // has already built stays in place.
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmBancos"));
    setWindowTitle(QStringLiteral("Cadastro de Bancos"));
    resize(520, 200);
    Modulo = 119;
    edtCodigo = ui->edtCodBco;
    dbleDescricao = ui->dbleDesBco;
    MsgNaoCadastrado = QStringLiteral("Código não cadastrado !");
    SoDigitos(ui->edtCodBco);
    ConfiguraBusca(QStringLiteral("Bancos"), QStringLiteral("CodBco"), QStringLiteral("DesBco"), QStringLiteral("Bancos"),
                   {QStringLiteral("Número "), QStringLiteral("Banco")});
    ConfiguraLista({QStringLiteral("Select CodBco, DesBco From Bancos"), QStringLiteral("Order by DesBco")}, QStringLiteral("Bancos"),
                   {QStringLiteral("Número"), QStringLiteral("Banco")});
}

TfrmBancos::~TfrmBancos() { delete ui; }

void TfrmBancos::AjustaModo() {
    // The bank's number is the key the user types, also for a new bank.
    if (Modo == QLatin1String("I")) {
        HabilitaCodigo(true);
        // After the pattern has put the focus on the name.
        QMetaObject::invokeMethod(this, [this] { ui->edtCodBco->setFocus(); }, Qt::QueuedConnection);
    }
}

void TfrmBancos::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    // The number is normalised first, because Carregado copies the field and Grava later uses that
    // copy as the key.
    ui->edtCodBco->setText(NumeroBanco(ui->edtCodBco->text()));
    Carregado = ui->edtCodBco->text();
    // The name can be edited only in change mode; the other modes just show it.
    ui->dbleDesBco->setEnabled(Modo == QLatin1String("A"));
}

bool TfrmBancos::Carrega() {
    const auto n = LeBanco(ui->edtCodBco->text());
    // An unknown number leaves the name field untouched.
    if (!n) return false;
    ui->dbleDesBco->setText(*n);
    return true;
}

std::optional<TFalhaParceiro> TfrmBancos::Valida() {
    const auto c = CodigoDigitado(ui->edtCodBco->text());
    // Accepts 0 to 999, so 1000 is refused, as is text that gives no number. The range is checked
    // for exclusions too, while the name is not.
    if (!c || *c < 0 || *c > 999)
        return TFalhaParceiro{QStringLiteral("Código do banco não é um valor válido!"), TTipoMensagem::Erro, QStringLiteral("Codigo"), true};
    if (Modo != QLatin1String("E") && ui->dbleDesBco->text().trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Descrição do banco deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Descricao")};
    return std::nullopt;
}

bool TfrmBancos::Grava() {
    if (Modo == QLatin1String("E") && !Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return false;
    // Only a new bank takes its number from the field. Modo must not be empty here, since its
    // first letter is passed on.
    GravaBanco(Modo.at(0), Modo == QLatin1String("I") ? ui->edtCodBco->text() : Carregado, ui->dbleDesBco->text());
    return true;
}

bool TfrmBancos::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->edtCodBco && e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // With no mode, on a new bank or with a blank number there is nothing to load, so Enter
        // just moves on. Otherwise the focus advances only if the load succeeds.
        if (Modo.isEmpty() || Modo == QLatin1String("I") || ui->edtCodBco->text().trimmed().isEmpty()) {
            focusNextChild();
            return true;
        }
        if (CarregaDoCodigo()) focusNextChild();
        return true;
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
