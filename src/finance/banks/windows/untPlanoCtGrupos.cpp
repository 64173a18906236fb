/*
 * Keeps the groups of the chart, each with a name and a kind. The constructor hands its fields,
 * search and list to the base window; from there a typed code passes through `Carrega` into the
 * fields, and `Valida` and `Grava` take them back to the database. The kind is a letter in the
 * record and a combo index on screen, so the two conversions must stay the inverse of each other.
 */
#include "finance/banks/windows/untPlanoCtGrupos.h"

#include "finance/banks/PlanoContas.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untPlanoCtGrupos.h"

#include <QComboBox>
#include <QLayout>

using namespace orv;
using namespace orv::plano;

TfrmPlanoCtGrupos* frmPlanoCtGrupos = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menPlanoCtGrupos"), [] { AbreFormulario(frmPlanoCtGrupos); });
}  // namespace

TfrmPlanoCtGrupos::TfrmPlanoCtGrupos(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmPlanoCtGrupos) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmPlanoCtGrupos"));
    setWindowTitle(QStringLiteral("Plano de contas - Grupos"));
    resize(520, 220);
    // The groups' own module: the banks' rights have nothing to say about the chart.
    Modulo = 116;
    edtCodigo = ui->edtCodigo;
    dbleDescricao = ui->dbleDescGrupo;
    Dados = {ui->cbxTipo, ui->lblTipo};
    orv::bancos::SoDigitos(ui->edtCodigo);
    // No kind is preselected: the user has to choose one, and `Valida` refuses -1.
    ui->cbxTipo->setCurrentIndex(-1);
    ConfiguraBusca(QStringLiteral("PlanoCtGruposCad"), QStringLiteral("CodGrupo"), QStringLiteral("DescGrupo"),
                   QStringLiteral("Plano de contas - Grupos"), {QStringLiteral("Código "), QStringLiteral("Descrição")});
    ConfiguraLista({QStringLiteral("Select CodGrupo, DescGrupo, Tipo From PlanoCtGrupos Where CodGrupo > 0"),
                    QStringLiteral("Order by DescGrupo")},
                   QStringLiteral("Plano de contas - Grupos"),
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tipo")});
}

TfrmPlanoCtGrupos::~TfrmPlanoCtGrupos() { delete ui; }

void TfrmPlanoCtGrupos::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbxTipo->setCurrentIndex(-1);
}

QWidget* TfrmPlanoCtGrupos::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Tipo")) return ui->cbxTipo;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

bool TfrmPlanoCtGrupos::Carrega() {
    const auto c = CodigoDigitado(ui->edtCodigo->text());
    const auto g = c ? LeGrupo(*c) : std::nullopt;
    if (!g) return false;
    ui->dbleDescGrupo->setText(g->Descricao);
    // C becomes index 1 and D index 0. Any other letter selects nothing, so the group cannot be
    // saved again until a kind is chosen.
    ui->cbxTipo->setCurrentIndex(g->Tipo == QLatin1Char('C') ? 1 : g->Tipo == QLatin1Char('D') ? 0 : -1);
    return true;
}

void TfrmPlanoCtGrupos::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    // Runs after the base class's step, so that the focus ends on the kind when a group is being
    // changed.
    if (Modo == QLatin1String("A")) ui->cbxTipo->setFocus();
}

std::optional<TFalhaParceiro> TfrmPlanoCtGrupos::Valida() {
    // A deletion uses the loaded key alone, so name and kind are not asked for.
    if (Modo == QLatin1String("E")) return std::nullopt;
    if (ui->dbleDescGrupo->text().trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Informe o nome do grupo!"), TTipoMensagem::Aviso, QStringLiteral("Descricao")};
    if (ui->cbxTipo->currentIndex() < 0)
        return TFalhaParceiro{QStringLiteral("Informe o tipo do grupo!"), TTipoMensagem::Aviso, QStringLiteral("Tipo")};
    return std::nullopt;
}

bool TfrmPlanoCtGrupos::Grava() {
    // A refusal returns false before anything is written.
    if (Modo == QLatin1String("E") && !Confirma(QStringLiteral("Deseja excluir o grupo?"))) return false;
    TGrupoPC g;
    // Code 0 stands for a new group; a change or deletion uses the key in `Carregado`, not the
    // text of the code field.
    g.Codigo = Modo == QLatin1String("I") ? 0 : Carregado.toInt();
    g.Descricao = ui->dbleDescGrupo->text();
    // Index 1 gives C and the rest D. `Valida` has already turned away an empty choice, except in
    // a deletion.
    g.Tipo = ui->cbxTipo->currentIndex() == 1 ? QLatin1Char('C') : QLatin1Char('D');
    GravaGrupo(Modo.at(0), g);
    return true;
}
