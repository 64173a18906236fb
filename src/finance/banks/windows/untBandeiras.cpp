/*
 * Keeps the register of card brands on top of the shared TfrmCadastroParceiro form. Carrega
 * spreads a stored brand over the fields, and Tela gathers the fields back into one record that
 * both Valida and Grava use, so what is checked is what is written. The receiving unit is a pair
 * of code and name fields driven by m_uc, which has to exist before a brand is loaded or read from
 * the screen. Confirming first settles a unit code that was typed but not yet looked up.
 */
#include "finance/banks/windows/untBandeiras.h"

#include "finance/banks/Cadastros.h"
#include "foundation/BiblioBanco.h"
#include "finance/banks/windows/CampoBusca.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untBandeiras.h"

#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orv;

TfrmBandeiras* frmBandeiras = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamBandeiras"), [] { AbreFormulario(frmBandeiras); });

}  // namespace

TfrmBandeiras::TfrmBandeiras(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmBandeiras) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmBandeiras"));
    setWindowTitle(QStringLiteral("Cadastro de bandeiras de cartões"));
    resize(560, 300);
    Modulo = 171;
    edtCodigo = ui->edtCodBan;
    dbleDescricao = ui->dbleDesBan;
    Dados = {ui->chkPermiteParcelamento, ui->chkInativo, ui->edtTaxa, ui->lblTaxa, ui->edtDias, ui->lblDias, ui->edtCodUC, ui->lblCodUC,
             ui->dbleNomeUC};
    MsgNaoCadastrado = QStringLiteral("Código não cadastrado!");
    bancos::SoDigitos(ui->edtCodBan);
    bancos::SoDigitos(ui->edtCodUC);
    ConectaFiltroNumero(ui->edtTaxa, QStringLiteral("#0.00"), true);
    ConectaFiltroNumero(ui->edtDias, QStringLiteral("#0"), true);
    ConfiguraBusca(QStringLiteral("Bandeiras"), QStringLiteral("CodBan"), QStringLiteral("DesBan"), QStringLiteral("Descrição da bandeira"),
                   {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLista({QStringLiteral("Select CodBan, DesBan From Bandeiras"), QStringLiteral("Order by DesBan")},
                   QStringLiteral("Bandeiras de cartões"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The main cash never receives card money, and an inactive unit is no longer offered. The
    // unit is looked up in every mode, Inclusão too.
    ui->dbleNomeUC->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    // Coalesce makes a null INATIVO count as 'N', so such a unit is still offered. The button is
    // handed over through a function, so it is fetched when needed rather than now.
    m_uc = new bancos::TCampoBusca(ui->edtCodUC, ui->dbleNomeUC,
                                   bancos::BuscaUnidade(QStringLiteral("CODCONTA > 0 And Coalesce(INATIVO, 'N') <> 'S'")),
                                   [this]() -> QWidget* { return btnConfirmar(); });
}

TfrmBandeiras::~TfrmBandeiras() { delete ui; }

void TfrmBandeiras::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    // The defaults come after the base has cleared the fields, otherwise they would be wiped. A
    // new brand therefore starts with a fee and a term of zero instead of blanks.
    ui->edtTaxa->setText(QStringLiteral("0,00"));
    ui->edtDias->setText(QStringLiteral("0"));
    // m_uc is null until the end of the constructor, and the test covers a call that arrives
    // earlier.
    if (m_uc) m_uc->Limpa();
}

void TfrmBandeiras::AjustaModo() {
    // The user does not type the code of a new brand; Tela sends 0 in its place.
    if (Modo == QLatin1String("I")) HabilitaCodigo(false);
}

void TfrmBandeiras::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    // The code stays locked on the brand found, in every mode.
    HabilitaCodigo(false);
}

bool TfrmBandeiras::Carrega() {
    const auto c = CodigoDigitado(ui->edtCodBan->text());
    if (!c) return false;
    const auto b = bancos::LeBandeiraCad(*c);
    if (!b) return false;
    ui->dbleDesBan->setText(b->Descricao);
    ui->chkPermiteParcelamento->setChecked(b->PermiteParcelamento);
    ui->chkInativo->setChecked(b->Inativo);
    ui->edtTaxa->setText(b->Taxa);
    ui->edtDias->setText(b->Dias);
    // The name is read straight from Contas without the look-up's restriction, so a brand whose
    // unit has since become inactive still shows that unit's name.
    m_uc->Define(b->CodUC, b->CodUC.isEmpty() ? QString()
                                              : ValorSQL(QStringLiteral("Select DescConta From Contas Where CodConta = ?"),
                                                         {b->CodUC.toInt()})
                                                    .toString()
                                                    .trimmed());
    return true;
}

bancos::TBandeiraCad TfrmBandeiras::Tela() const {
    bancos::TBandeiraCad b;
    // Outside inclusion the key is the code remembered at load time, not the text of the field.
    b.Codigo = Modo == QLatin1String("I") ? 0 : Carregado.toInt();
    b.Descricao = ui->dbleDesBan->text();
    b.PermiteParcelamento = ui->chkPermiteParcelamento->isChecked();
    b.Inativo = ui->chkInativo->isChecked();
    b.Taxa = ui->edtTaxa->text();
    b.Dias = ui->edtDias->text();
    // With no unit chosen the record carries an empty text, which Carrega also accepts on the way
    // back.
    b.CodUC = m_uc->Codigo() ? QString::number(*m_uc->Codigo()) : QString();
    return b;
}

std::optional<TFalhaParceiro> TfrmBandeiras::Valida() {
    const auto m = bancos::ValidaBandeira(Modo.at(0), Tela());
    if (!m) return std::nullopt;
    QString campo;
    // The field to focus is deduced from words in the message, and the first match wins: a text
    // with both "Código" and "taxa" goes to the code. "escrição" lacks its first letter so that it
    // matches in either case. Rewording the messages of ValidaBandeira can therefore move the
    // focus, and whatever matches nothing lands on the unit.
    if (m->contains(QLatin1String("Código"))) campo = QStringLiteral("Codigo");
    else if (m->contains(QLatin1String("escrição"))) campo = QStringLiteral("Descricao");
    else if (m->contains(QLatin1String("dias"))) campo = QStringLiteral("Dias");
    else if (m->contains(QLatin1String("taxa"))) campo = QStringLiteral("Taxa");
    else campo = QStringLiteral("UC");
    return TFalhaParceiro{*m, TTipoMensagem::Erro, campo};
}

QWidget* TfrmBandeiras::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Dias")) return ui->edtDias;
    if (campo == QLatin1String("Taxa")) return ui->edtTaxa;
    if (campo == QLatin1String("UC")) return ui->edtCodUC;
    // The code and description names fall through to the base.
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

bool TfrmBandeiras::Grava() {
    // Declining the question returns before anything is written.
    if (Modo == QLatin1String("E") && !Confirma(QStringLiteral("Deseja excluir o registro corrente ?"))) return false;
    bancos::GravaBandeira(Modo.at(0), Tela());
    return true;
}

bool TfrmBandeiras::btnConfirmarClick() {
    // A unit typed and never looked up is looked up first: an unknown one keeps the focus, nothing is written.
    if (Modo != QLatin1String("E") && btnConfirmar()->isEnabled() && !m_uc->ConfirmaDigitado()) return false;
    return TfrmCadastroParceiro::btnConfirmarClick();
}

bool TfrmBandeiras::eventFilter(QObject* o, QEvent* e) {
    // Enter and F4 on the unit belong to its look-up, which moves the focus itself.
    if ((o == ui->edtCodUC || o == ui->dbleNomeUC) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Returning false without calling the base lets the key travel on to the unit's own
        // handling. With Alt or Ctrl held, the key takes the base's route instead.
        if (!(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && (TeclaEnter(k) || k->key() == Qt::Key_F4)) return false;
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
