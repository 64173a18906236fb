/*
 * Keeps the register of delivery men on a tabbed form, over the load, validate and save steps of
 * TfrmCadastroParceiro. Carrega copies a record into the widgets and Lido does the reverse, so a
 * field added to one belongs in the other. Valida and Grava both work on what Lido returns. The
 * active and state combos depend on fixed positions, on which the constructor, LimpaDados, Carrega
 * and Lido have to agree.
 */
#include "logistics/windows/untEntregadores.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/windows/TeclasDialogo.h"
#include "ui_untEntregadores.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::logistica;

TfrmEntregadores* frmEntregadores = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamEntregadores"), [] { AbreFormulario(frmEntregadores); });

}  // namespace

TfrmEntregadores::TfrmEntregadores(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmEntregadores) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmEntregadores"));
    setWindowTitle(QStringLiteral("Cadastro de Entregadores"));
    resize(620, 480);
    Modulo = 112;
    edtCodigo = ui->mseCodEntr;
    dbleDescricao = ui->dbleDesEntr;
    Dados = {ui->edtEndereco, ui->edtBairro, ui->edtCidade, ui->cbxEstado, ui->edtCEP, ui->edtTelefone, ui->edtCelular,
             ui->edtIdentidade, ui->mseCPF, ui->cbxAtivo, ui->edtPlaca, ui->edtCidadeMoto, ui->cbxEstadoMoto, ui->edtObservacao};
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->dbleDesEntr), ui->edtEndereco, ui->edtBairro, ui->edtCidade, ui->edtIdentidade, ui->edtPlaca,
                         ui->edtCidadeMoto, ui->edtObservacao})
        Maiusculas(e);
    // Filters as the user types, so a pasted 1-2 becomes 12; setText does not raise textEdited,
    // and the handler does not call itself.
    connect(ui->mseCodEntr, &QLineEdit::textEdited, ui->mseCodEntr, [this](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) ui->mseCodEntr->setText(d);
    });
    for (QComboBox* c : {ui->cbxEstado, ui->cbxEstadoMoto}) {
        // The blank first item stands for no state, and index 0 is where an unknown one lands in
        // Carrega.
        c->addItem(QString());
        TLeituraSQL q(QStringLiteral("Select CodUF From UF Order By CodUF"));
        while (q.Proxima()) c->addItem(q.Texto(0));
    }
    // The order matters: index 0 is read as active in Lido and chosen for active records in
    // Carrega.
    ui->cbxAtivo->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    // The events of these two widgets must reach eventFilter for the CPF check and the jump to the
    // second tab.
    ui->cbxAtivo->installEventFilter(this);
    ui->mseCPF->installEventFilter(this);
    ConfiguraBusca(QStringLiteral("Entregadores"), QStringLiteral("CodEntr"), QStringLiteral("DesEntr"), QStringLiteral("Entregadores"),
                   {QStringLiteral("Cód."), QStringLiteral("Nome do Entregador")});
    ConfiguraLista({QStringLiteral("Select CodEntr, DesEntr, Endereco, Bairro, Cidade, CodUF, CEP, Telefone, Celular, PlacaMoto, "
                                   "CidadeMoto, UFMoto, Observacao From Entregadores"),
                    QStringLiteral("Order by DesEntr")},
                   QStringLiteral("Listagem de Entregadores"),
                   {QStringLiteral("Cód.Entreg."), QStringLiteral("Nome do Entregador"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                    QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("CEP"), QStringLiteral("Telefone"),
                    QStringLiteral("Celular"), QStringLiteral("Placa Moto"), QStringLiteral("Cidade Moto"), QStringLiteral("Estado Moto"),
                    QStringLiteral("Observacao")});
}

TfrmEntregadores::~TfrmEntregadores() { delete ui; }

// A cleared form starts as active, with no state chosen and on the first tab.
void TfrmEntregadores::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbxAtivo->setCurrentIndex(0);
    ui->cbxEstado->setCurrentIndex(0);
    ui->cbxEstadoMoto->setCurrentIndex(0);
    ui->pgcEntregador->setCurrentIndex(0);
}

bool TfrmEntregadores::Carrega() {
    // Text that gives no code is treated like an unknown code: the form is left as it was and the
    // answer is false.
    const auto c = CodigoDigitado(ui->mseCodEntr->text());
    const auto e = c ? CarregaEntregador(*c) : std::nullopt;
    if (!e) return false;
    ui->dbleDesEntr->setText(e->Nome);
    ui->edtEndereco->setText(e->Endereco);
    ui->edtBairro->setText(e->Bairro);
    ui->edtCidade->setText(e->Cidade);
    // findText gives -1 for a state not in the list, and qMax turns that into 0, the blank item.
    ui->cbxEstado->setCurrentIndex(qMax(0, ui->cbxEstado->findText(e->UF)));
    ui->edtCEP->setText(e->CEP);
    ui->edtTelefone->setText(e->Telefone);
    ui->edtCelular->setText(e->Celular);
    ui->edtIdentidade->setText(e->Identidade);
    ui->mseCPF->setText(e->CPF);
    ui->cbxAtivo->setCurrentIndex(e->Ativo ? 0 : 1);
    ui->edtPlaca->setText(e->Placa);
    ui->edtCidadeMoto->setText(e->CidadeMoto);
    ui->cbxEstadoMoto->setCurrentIndex(qMax(0, ui->cbxEstadoMoto->findText(e->UFMoto)));
    ui->edtObservacao->setText(e->Observacao);
    return true;
}

TEntregador TfrmEntregadores::Lido() const {
    TEntregador e;
    // The code comes from the record loaded, so editing the code field does not redirect a change
    // to another delivery man; with nothing loaded it is 0.
    e.Codigo = CodigoDigitado(Carregado).value_or(0);
    e.Nome = ui->dbleDesEntr->text();
    e.Endereco = ui->edtEndereco->text();
    e.Bairro = ui->edtBairro->text();
    e.Cidade = ui->edtCidade->text();
    e.UF = ui->cbxEstado->currentText();
    e.CEP = ui->edtCEP->text();
    e.Telefone = ui->edtTelefone->text();
    e.Celular = ui->edtCelular->text();
    e.Identidade = ui->edtIdentidade->text();
    e.CPF = ui->mseCPF->text();
    e.Ativo = ui->cbxAtivo->currentIndex() == 0;
    e.Placa = ui->edtPlaca->text();
    e.CidadeMoto = ui->edtCidadeMoto->text();
    e.UFMoto = ui->cbxEstadoMoto->currentText();
    e.Observacao = ui->edtObservacao->text();
    return e;
}

std::optional<TFalhaParceiro> TfrmEntregadores::Valida() {
    // Without a mode the check runs as P.
    auto f = ValidaEntregador(Modo.isEmpty() ? QLatin1Char('P') : Modo.at(0), Carregado, Lido());
    // This class has no CampoDaFalha of its own, so the base receives the failed field under the
    // name Descricao, matching the dbleDescricao set in the constructor.
    if (f && f->Campo == QLatin1String("Nome")) f->Campo = QStringLiteral("Descricao");
    return f;
}

bool TfrmEntregadores::Grava() {
    // Declining returns false, and nothing is deleted or saved.
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return false;
        ExcluiEntregador(CodigoDigitado(Carregado).value_or(0));
        return true;
    }
    GravaEntregador(Modo.at(0), Lido());
    return true;
}

bool TfrmEntregadores::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->mseCPF && e->type() == QEvent::FocusOut) {
        QString cpf = ui->mseCPF->text();
        // With dashes and underscores gone, a field that held nothing else counts as empty and
        // passes without a check.
        cpf.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
        if (!cpf.trimmed().isEmpty() && !ValidaCPF(cpf)) {
            MostraAviso(QStringLiteral("CPF não confere!"));
            ui->mseCPF->setFocus();
        }
    }
    if (o == ui->cbxAtivo && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The second tab follows "Ativo".
            ui->pgcEntregador->setCurrentIndex(1);
            // The tab is switched first because a widget on a hidden page cannot take the focus.
            ui->edtPlaca->setFocus();
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
