#include "partners/windows/untTransportadoras.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/ConsultaCadastro.h"
#include "ui_untTransportadoras.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace orv;

TfrmTransportadoras* frmTransportadoras = nullptr;

namespace {
// The constant gives the registration a place to run while static objects are initialized; the
// window itself is created later, when the callback is called.
const bool registrado = RegistraJanela(QStringLiteral("mamTransportadoras"), [] { AbreFormulario(frmTransportadoras); });

// Reacts to the user's edits only: setText does not emit textEdited, so loading a record is not
// filtered and the correction does not trigger itself.
void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) e->setText(d);
    });
}
bool Enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

TfrmTransportadoras::TfrmTransportadoras(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmTransportadoras) {
    // The generated form is laid out on a panel of its own, which is then added to the base's
    // pnlCampos, so the fields sit inside the inherited window.
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmTransportadoras"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadoras"));
    resize(660, 470);
    Modulo = 34;
    edtCodigo = ui->mseCodTrans;
    dbleDescricao = ui->dbleNomeTrans;
    // The name field is left out because it follows other rules: AjustaModo and AposCarregar
    // enable it separately.
    Dados = {ui->edtEndTrans, ui->edtBairroTrans, ui->mseCodCidade, ui->dbleDescCidade, ui->cbbUF, ui->mseCepTrans,
             ui->mseTel1Trans, ui->mseTel2Trans, ui->mseFaxTrans, ui->mseCNPJTrans, ui->btnConsultaCNPJ, ui->edtIETrans,
             ui->lblEndTrans, ui->lblBairroTrans, ui->lblCodCidade, ui->lblCepTrans, ui->lblTel1Trans, ui->lblTel2Trans,
             ui->lblFaxTrans, ui->lblCNPJTrans, ui->lblIETrans};
    // An unknown code clears the window: nothing typed could be written under a key never loaded.
    LimpaSeNaoCadastrado = true;
    SoDigitos(ui->mseCodTrans);
    SoDigitos(ui->mseCodCidade);
    ui->mseCepTrans->setInputMask(QStringLiteral("99999-999;_"));
    for (QLineEdit* t : {ui->mseTel1Trans, ui->mseTel2Trans, ui->mseFaxTrans}) t->setInputMask(QStringLiteral("(99) 9999-9999;_"));
    ui->mseCNPJTrans->setInputMask(kMascaraCNPJ);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->dbleNomeTrans, ui->edtEndTrans, ui->edtBairroTrans, ui->edtIETrans, ui->dbleDescCidade})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    // A failure to read the states does not stop the window from opening; the combo keeps whatever
    // was added before it.
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUF From UF Order by CodUF"));
        while (q.next()) ui->cbbUF->addItem(q.value(0).toString());
    } catch (const EOrvalis&) {
    }
    // Adding the first item to an empty combo selects it, so the selection is removed; a new
    // record must not start with the first state of the list.
    ui->cbbUF->setCurrentIndex(-1);
    connect(ui->btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });
    // Leaving the CNPJ tests its check digits; the warning does not block Confirmar.
    VerificaDigitosAoSair(ui->mseCNPJTrans, TDigitosDoc::CNPJ);
    auto* cidade = ui->dbleDescCidade;
    cidade->setTableName(QStringLiteral("Cidades"));
    cidade->setLookUpField(QStringLiteral("DescCidade"));
    cidade->setListFields({QStringLiteral("CodCidade"), QStringLiteral("DescCidade"), QStringLiteral("UF")});
    cidade->setReturnField(QStringLiteral("CodCidade"));
    cidade->setSortField(QStringLiteral("DescCidade"));
    cidade->setEditName(QStringLiteral("mseCodCidade"));
    cidade->setLookUpWindowCaption(QStringLiteral("Cadastro de Cidades"));
    cidade->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Estado")});
    // The city is shown through the event queue, after the lookup has finished its own work, so
    // the name and state read from the code are the last to be written.
    cidade->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->mseCodCidade->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { MostraCidade(); }, Qt::QueuedConnection);
    };
    ConfiguraBusca(QStringLiteral("Transportadoras"), QStringLiteral("CodTrans"), QStringLiteral("NomeTrans"),
                   QStringLiteral("Transportadoras"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraLista({QStringLiteral("Select CodTrans, NomeTrans, EndTrans, BairroTrans, CidadeTrans, CodUF, CepTrans, Tel1Trans, "
                                   "Tel2Trans, FaxTrans, CNPJTrans, IETrans From Transportadoras"),
                    QStringLiteral("Order by NomeTrans")},
                   QStringLiteral("Listagem de Transportadoras"),
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                    QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("CEP"), QStringLiteral("Telefone 1"),
                    QStringLiteral("Telefone 2"), QStringLiteral("Fax"), QStringLiteral("CNPJ"), QStringLiteral("IE")});
}

TfrmTransportadoras::~TfrmTransportadoras() { delete ui; }

// Forgetting m_carregado is what lets HabilitaCodigo open the code field again and makes
// Transportadora read the typed code.
void TfrmTransportadoras::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbbUF->setCurrentIndex(-1);
    m_carregado.clear();
}

// A request to enable the code is ignored while a record is loaded, so the key on screen cannot
// drift from the record being edited.
void TfrmTransportadoras::HabilitaCodigo(bool sim) { TfrmCadastroParceiro::HabilitaCodigo(sim && m_carregado.isEmpty()); }

void TfrmTransportadoras::AjustaModo() {
    // Alteração opens the data at once; Inclusão already has them.
    if (Modo == QLatin1String("A")) HabilitaDados(true);
    // The name is open in every mode, since outside Inclusão it also serves to search for a
    // carrier.
    ui->dbleNomeTrans->setEnabled(!Modo.isEmpty());
}

// Runs once the fields are filled. Only Alteração leaves them open; in Exclusão they are locked
// but Confirmar stays on, and in other modes the record can only be looked at.
void TfrmTransportadoras::AposCarregar() {
    m_carregado = ui->mseCodTrans->text().trimmed();
    HabilitaCodigo(false);
    HabilitaDados(Modo == QLatin1String("A"));
    ui->dbleNomeTrans->setEnabled(Modo == QLatin1String("A"));
    btnLimpar()->setEnabled(true);
    btnConfirmar()->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("E"));
}

// The names must match those the validation puts in TFalhaParceiro; a name not listed here is left
// to the base.
QWidget* TfrmTransportadoras::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("Nome")) return ui->dbleNomeTrans;
    if (campo == QLatin1String("CNPJ")) return ui->mseCNPJTrans;
    if (campo == QLatin1String("CodCidade")) return ui->mseCodCidade;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// An unknown code blanks both the city name and the state, so the window does not show a city that
// differs from its code.
void TfrmTransportadoras::MostraCidade() {
    const auto c = CidadePorCodigo(ui->mseCodCidade->text());
    ui->dbleDescCidade->setText(c ? c->Nome : QString());
    SelecionaCombo(ui->cbbUF, c ? c->UF : QString());
    if (!c) ui->cbbUF->setCurrentIndex(-1);
}

// The orv qualifier is needed because this method hides the function of the same name. When no
// record is found nothing on screen is touched. MostraCidade comes last because it reads the city
// code just filled in.
bool TfrmTransportadoras::CarregaTransportadora() {
    const auto t = orv::CarregaTransportadora(ui->mseCodTrans->text());
    if (!t) return false;
    ui->dbleNomeTrans->setText(t->Nome);
    ui->edtEndTrans->setText(t->Endereco);
    ui->edtBairroTrans->setText(t->Bairro);
    ui->mseCodCidade->setText(t->CodCidade);
    ui->mseCepTrans->setText(t->Cep);
    ui->mseTel1Trans->setText(t->Tel1);
    ui->mseTel2Trans->setText(t->Tel2);
    ui->mseFaxTrans->setText(t->Fax);
    ui->mseCNPJTrans->setText(t->CNPJ);
    ui->edtIETrans->setText(t->IE);
    MostraCidade();
    return true;
}

TTransportadora TfrmTransportadoras::Transportadora() const {
    TTransportadora t;
    // A loaded record keeps the key it was loaded with, whatever the code field shows; only
    // without one is the typed code used.
    t.Codigo = m_carregado.isEmpty() ? ui->mseCodTrans->text() : m_carregado;
    t.Nome = ui->dbleNomeTrans->text();
    t.Endereco = ui->edtEndTrans->text();
    t.Bairro = ui->edtBairroTrans->text();
    t.CodCidade = ui->mseCodCidade->text();
    t.Cep = ui->mseCepTrans->text();
    t.Tel1 = ui->mseTel1Trans->text();
    t.Tel2 = ui->mseTel2Trans->text();
    t.Fax = ui->mseFaxTrans->text();
    t.CNPJ = ui->mseCNPJTrans->text();
    t.IE = ui->edtIETrans->text();
    return t;
}

std::optional<TFalhaParceiro> TfrmTransportadoras::ValidaTransportadora() {
    // Confirmar writes or deletes only a record that was loaded.
    if (Modo != QLatin1String("I") && m_carregado.isEmpty())
        return TFalhaParceiro{MsgNaoCadastrado, TTipoMensagem::Informacao, QStringLiteral("Codigo")};
    // Modo must not be empty here, because at(0) takes its first letter as the operation.
    return orv::ValidaTransportadora(Modo.at(0), Transportadora());
}

// Exclusão asks first and shows its own errors, while an error in writing passes to the caller.
bool TfrmTransportadoras::GravaTransportadora() {
    TTransportadora t = Transportadora();
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiTransportadora(t.Codigo);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    orv::GravaTransportadora(Modo.at(0), t);
    return true;
}

// Nothing on screen changes until the query has succeeded. The results then replace what was typed
// in the address, name, district, CEP, IE and city, but are not saved until Confirmar.
void TfrmTransportadoras::btnConsultaCNPJClick() {
    TConsultaCadastro c;
    TResultadoConsulta r;
    try {
        c.Configura(cdsConfigTexto(QStringLiteral("SERIECERTDIG")), cdsConfigTexto(QStringLiteral("UFEMP")));
        if (!c.Consulta(ui->mseCNPJTrans->text(), r)) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Street and number share one field: "Rua A" and "12" give "Rua A, 12", with 40 as the limit
    // passed for the whole text.
    ui->edtEndTrans->setText(LimitaTexto(r.Logradouro + QStringLiteral(", ") + r.Numero, 40));
    ui->dbleNomeTrans->setText(LimitaTexto(r.RazaoSocial, 60));
    ui->edtBairroTrans->setText(LimitaTexto(r.Bairro, 30));
    // The CEP arrives as a number, which loses leading zeros. Padding to eight digits restores
    // them: 1234567 becomes 01234567, shown by the mask as 01234-567.
    ui->mseCepTrans->setText(QStringLiteral("%1").arg(r.Cep, 8, 10, QLatin1Char('0')));
    ui->edtIETrans->setText(LimitaTexto(r.InscricaoEstadual, 20));
    // The city is resolved in a block of its own, so a database error here keeps the fields
    // already filled. A result of zero or less blanks the code, and MostraCidade then blanks name
    // and state.
    try {
        const int cidade = CodigoCidade(r.CodigoMunicipio);
        ui->mseCodCidade->setText(cidade > 0 ? QString::number(cidade) : QString());
        MostraCidade();
    } catch (const EOrvalis&) {
    }
}

// Enter on a filled city code jumps to the CEP only if the city was found; otherwise the focus
// stays for a correction. The key is consumed in both cases, while a blank code goes on to the
// base.
bool TfrmTransportadoras::eventFilter(QObject* o, QEvent* e) {
    if (Enter(e) && o == ui->mseCodCidade && !ui->mseCodCidade->text().trimmed().isEmpty()) {
        MostraCidade();
        if (!ui->dbleDescCidade->text().isEmpty()) ui->mseCepTrans->setFocus();
        return true;
    }
    // Enter on the city name opens the lookup if something was typed. With a blank name the key is
    // consumed and nothing happens.
    if (Enter(e) && o == ui->dbleDescCidade) {
        if (!ui->dbleDescCidade->text().trimmed().isEmpty()) ui->dbleDescCidade->ExecuteLookUp();
        return true;
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
