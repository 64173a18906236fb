/*
 * Maintains the standard bank history texts on top of the shared TfrmCadastroParceiro base. The
 * constructor hands the base the code and description fields, the search and the list, and the
 * overrides load, check and write one record according to Modo: "I" inserts, "A" changes, "E"
 * deletes. The type is stored as "D" or "C" and shown as index 0 or 1 of cbxTipo, with -1 for no
 * choice, so Carrega, Valida and Grava have to agree on that order.
 */
#include "finance/banks/windows/untHistBco.h"

#include "finance/banks/LivrosAntigos.h"
#include "finance/banks/windows/BuscasPlanoAntigo.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "ui_untHistBco.h"

#include <QComboBox>
#include <QLayout>

using namespace orv;
using namespace orv::bancos;

TfrmHistBco* frmHistBco = nullptr;

namespace {
// The constant exists for the side effect of its initialiser, which ties the window to its name
// during static initialisation.
const bool registrado = RegistraJanela(QStringLiteral("mamHistBco"), [] { AbreFormulario(frmHistBco); });
}  // namespace

TfrmHistBco::TfrmHistBco(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmHistBco) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmHistBco"));
    setWindowTitle(QStringLiteral("Cadastro de Históricos Bancários"));
    resize(520, 220);
    Modulo = kModuloHistBco;
    edtCodigo = ui->edtCodHist;
    dbleDescricao = ui->dbleDesHist;
    Dados = {ui->cbxTipo, ui->lblTipo};
    ConectaFiltroNumero(ui->edtCodHist, QStringLiteral("#0."), true);
    ui->cbxTipo->setCurrentIndex(-1);
    ConfiguraBusca(QStringLiteral("HistBco"), QStringLiteral("CodHist"), QStringLiteral("DesHist"),
                   QStringLiteral("Históricos bancários"), {QStringLiteral("Cód.Histórico"), QStringLiteral("Descrição do Histórico")});
    ConfiguraLista({QStringLiteral("Select CodHist, DesHist From HistBco"), QStringLiteral("Order by DesHist")},
                   QStringLiteral("Listagem de Históricos"),
                   {QStringLiteral("Cód.Histórico"), QStringLiteral("Descrição do Histórico")});
}

TfrmHistBco::~TfrmHistBco() {
    // The global is cleared just when it points at this instance, so destroying another one leaves
    // it usable.
    if (frmHistBco == this) frmHistBco = nullptr;
    delete ui;
}

void TfrmHistBco::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbxTipo->setCurrentIndex(-1);
}

// Takes the field names Valida puts in its failures; names other than "Tipo" are left to the base.
QWidget* TfrmHistBco::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Tipo")) return ui->cbxTipo;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

bool TfrmHistBco::Carrega() {
    const auto c = CodigoEdit(ui->edtCodHist);
    const auto h = c ? LeHistoricoBanco(*c) : std::nullopt;
    if (!h) return false;
    ui->dbleDesHist->setText(h->Descricao);
    // A stored type other than "D" or "C" leaves nothing selected, and Valida then asks for one
    // before a change.
    ui->cbxTipo->setCurrentIndex(h->Tipo == QLatin1String("D") ? 0 : h->Tipo == QLatin1String("C") ? 1 : -1);
    return true;
}

std::optional<TFalhaParceiro> TfrmHistBco::Valida() {
    if (Modo != QLatin1String("I") && !CodigoEdit(ui->edtCodHist))
        return TFalhaParceiro{QStringLiteral("Código do histórico não é um valor válido!"), TTipoMensagem::Erro,
                              QStringLiteral("Codigo"), true};
    // A deletion needs just the code, so the description and type are not checked.
    if (Modo == QLatin1String("E")) return std::nullopt;
    if (ui->dbleDesHist->text().trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Descrição do histórico deve ser informada!"), TTipoMensagem::Aviso,
                              QStringLiteral("Descricao")};
    if (ui->cbxTipo->currentIndex() < 0)
        return TFalhaParceiro{QStringLiteral("Tipo deve ser informado!"), TTipoMensagem::Aviso, QStringLiteral("Tipo")};
    return std::nullopt;
}

bool TfrmHistBco::Grava() {
    // Index -1 would also come out as "D" here, so this relies on Valida having refused it.
    const QString tipo = ui->cbxTipo->currentIndex() == 1 ? QStringLiteral("C") : QStringLiteral("D");
    if (Modo == QLatin1String("I")) IncluiHistoricoBanco(ui->dbleDesHist->text(), tipo);
    else if (Modo == QLatin1String("A")) AlteraHistoricoBanco({Carregado.toInt(), ui->dbleDesHist->text(), tipo});
    else if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return false;
        // The key comes from Carregado, as for a change, not from the text now in edtCodHist.
        ExcluiHistoricoBanco(Carregado.toInt());
    }
    return true;
}
