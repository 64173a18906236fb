/*
 * Keeps the rows of the table Contas whose code is above zero, in a window that relies on its base
 * class for the mode buttons, the search and the list. The widgets on the tabs are tied to columns
 * by their "Campo" property, so clearing, loading and saving walk one list instead of naming the
 * fields. Modo steers the flow: Grava includes, alters or deletes by it, and AposCarregar decides
 * by it whether a loaded unit can be edited. Work that must not run inside a handler still in
 * progress is queued to the event loop.
 */
#include "finance/banks/windows/untContas.h"

#include "finance/banks/Cadastros.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untContas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::bancos;

TfrmContas* frmContas = nullptr;

namespace {
// Nothing reads this constant; it exists so that its initialiser registers the window at program
// start. The lambda puts off AbreFormulario until it is called.
const bool registrado = RegistraJanela(QStringLiteral("mamContas"), [] { AbreFormulario(frmContas); });

// A widget without the property gives an empty string, which CamposColuna takes as "not tied to a
// column".
QString ColunaDe(const QWidget* w) { return w->property("Campo").toString(); }

}  // namespace

// The base's edtCodigo, dbleDescricao and Dados can be set only after setupUi, which creates the
// widgets they point to.
TfrmContas::TfrmContas(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmContas) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmContas"));
    setWindowTitle(QStringLiteral("Unidade de custo"));
    resize(760, 470);
    Modulo = 120;
    edtCodigo = ui->edtCodConta;
    dbleDescricao = ui->dbleDescConta;
    // The inactive flag and the bank name are added by hand because Carrega fills them by separate
    // assignments, not through the column loop.
    Dados = CamposColuna();
    Dados << ui->chkInativo << ui->dbleDesBco;
    MsgNaoCadastrado = QStringLiteral("Conta não encontrada!");
    SoDigitos(ui->edtCodConta);
    for (QWidget* w : CamposColuna()) {
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e) continue;
        const QString c = ColunaDe(e);
        // The keyboard filter follows the type declared for the column: digits for Inteiro, two
        // decimals for Real. A column of another type, or one not found in CamposUnidade, keeps
        // free typing.
        for (const auto& campo : CamposUnidade()) {
            if (campo.Coluna != c) continue;
            if (campo.Tipo == TCampoUnidade::Inteiro) SoDigitos(e);
            if (campo.Tipo == TCampoUnidade::Real) ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
        }
    }
    // "0" is the main cash box, which this window does not keep.
    CompletaAoSair(ui->edtCodConta, [](const QString& t) { return t.trimmed() == QLatin1String("0") ? QString() : t; });
    ConfiguraBusca(QStringLiteral("Contas"), QStringLiteral("CodConta"), QStringLiteral("DescConta"), QStringLiteral("Contas"),
                   {QStringLiteral("Cód.Conta"), QStringLiteral("Descrição da conta")});
    ui->dbleDescConta->setMessageNotFound(QStringLiteral("Conta não encontrada!"));
    // The main cash box (code 0) is not kept here: the name search never offers it.
    ui->dbleDescConta->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // The condition begins with "and", so it has to land after an existing one. It is glued to
        // the last line for a search by code, and otherwise becomes the third line, which needs
        // two lines before it.
        if (metodo == QLatin1String("SearchByReturnField")) linhas.last() += QStringLiteral(" and CodConta > 0 ");
        else linhas.insert(2, QStringLiteral(" and CodConta > 0 "));
    };
    // A unit found by name while including is a template: its data are copied, the code stays new.
    ui->dbleDescConta->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    ui->dbleDescConta->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        if (Modo == QLatin1String("I")) {
            const auto u = LeUnidade(codigo.toInt());
            // Carrega takes the code from the edit, so choosing unit 7 writes 7 there, loads its
            // data and clears the edit again. The name is saved first and put back because Carrega
            // overwrites it. Queuing lets the look-up finish before its own text is changed.
            QMetaObject::invokeMethod(this, [this, u] {
                if (!u) return;
                const QString nome = ui->dbleDescConta->text();
                ui->edtCodConta->setText(QString::number(u->Codigo));
                Carrega();
                ui->edtCodConta->clear();
                ui->dbleDescConta->setText(nome);
            }, Qt::QueuedConnection);
            return;
        }
        edtCodigo->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { DescricaoEscolhida(); }, Qt::QueuedConnection);
    };

    ui->dbleDesBco->setTableName(QStringLiteral("Bancos"));
    ui->dbleDesBco->setLookUpField(QStringLiteral("DesBco"));
    ui->dbleDesBco->setListFields({QStringLiteral("CodBco"), QStringLiteral("DesBco")});
    ui->dbleDesBco->setReturnField(QStringLiteral("CodBco"));
    ui->dbleDesBco->setSortField(QStringLiteral("DesBco"));
    ui->dbleDesBco->setEditName(QStringLiteral("edtCodBco"));
    ui->dbleDesBco->setLookUpWindowCaption(QStringLiteral("Banco"));
    ui->dbleDesBco->setColTitles({QStringLiteral("Número"), QStringLiteral("Nome do Banco")});
    ui->dbleDesBco->setMessageNotFound(QStringLiteral("Banco não encontrado!"));
    // The number is written in the form NumeroBanco gives, as on Enter in eventFilter, so both
    // ways leave the same text for a bank.
    ui->dbleDesBco->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodBco->setText(NumeroBanco(codigo));
    };
    ui->edtCodBco->installEventFilter(this);
    ConfiguraLista({QStringLiteral("Select CodConta, DescConta, Inativo, CodBco, Agencia, NumConta From Contas Where CodConta > 0"),
                    QStringLiteral("Order by CodConta")},
                   QStringLiteral("Unidades de custo"),
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Inativo"), QStringLiteral("Banco"),
                    QStringLiteral("Agência"), QStringLiteral("Conta")});
    // "Limpar" keeps Inclusão (ready for the next unit); from any other mode it goes on in
    // Alteração, as the button Alterar does. After the pattern's own Limpar, which empties the fields.
    connect(btnLimpar(), &QPushButton::clicked, this, [this] {
        if (!Modo.isEmpty() && Modo != QLatin1String("I") && Modo != QLatin1String("A")) btnAlterarClick();
    });
}

TfrmContas::~TfrmContas() { delete ui; }

// The search is recursive and covers every tab. A new line edit or combo box with "Campo" set is
// loaded and saved without more code here; other widget types are passed over by those loops.
QList<QWidget*> TfrmContas::CamposColuna() const {
    QList<QWidget*> l;
    for (QWidget* w : ui->pgcContas->findChildren<QWidget*>())
        if (!ColunaDe(w).isEmpty()) l << w;
    return l;
}

void TfrmContas::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    // RETIDTIPO starts with no choice, so an untouched one is saved as "-1", and loading that text
    // gives index -1 again.
    for (QWidget* w : CamposColuna())
        if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(ColunaDe(c) == QLatin1String("RETIDTIPO") ? -1 : 0);
    ui->dbleDesBco->clear();
    ui->pgcContas->setCurrentIndex(0);
}

void TfrmContas::AjustaModo() {
    // The code of a new unit is given on saving.
    if (Modo == QLatin1String("I")) HabilitaCodigo(false);
}

// The base runs first so that these settings have the last word: outside Alteração, as before a
// deletion, the loaded unit is only shown.
void TfrmContas::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    const bool edita = Modo == QLatin1String("A");
    HabilitaDados(edita);
    ui->dbleDescConta->setEnabled(edita);
}

// An unreadable code or an unknown unit returns false before any field is touched.
bool TfrmContas::Carrega() {
    const auto c = CodigoDigitado(ui->edtCodConta->text());
    if (!c) return false;
    const auto u = LeUnidade(*c);
    if (!u) return false;
    ui->dbleDescConta->setText(u->Descricao);
    ui->chkInativo->setChecked(u->Inativo);
    // Combo boxes keep the position of the item, not its text, so reordering the items in the form
    // changes what stored units mean. A column absent from Campos empties its edit or selects item
    // 0.
    for (QWidget* w : CamposColuna()) {
        const QString t = u->Campos.value(ColunaDe(w));
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
        else if (auto* cb = qobject_cast<QComboBox*>(w)) cb->setCurrentIndex(t.toInt());
    }
    // The bank name comes from the number on screen, so this has to follow the loop that fills the
    // column fields. An unknown number leaves the name empty.
    ui->dbleDesBco->setText(LeBanco(ui->edtCodBco->text()).value_or(QString()));
    return true;
}

std::optional<TFalhaParceiro> TfrmContas::Valida() {
    ui->pgcContas->setCurrentIndex(0);
    if (ui->dbleDescConta->text().trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("A descrição da unidade deve ser informada!"), TTipoMensagem::Erro,
                              QStringLiteral("Descricao")};
    return std::nullopt;
}

bool TfrmContas::Grava() {
    TUnidadeCusto u;
    // Carregado is used instead of the edit's text, so typing another code after loading cannot
    // send the change or deletion to a different unit. A new unit goes out with 0.
    u.Codigo = Modo == QLatin1String("I") ? 0 : Carregado.toInt();
    u.Descricao = ui->dbleDescConta->text();
    u.Inativo = ui->chkInativo->isChecked();
    for (QWidget* w : CamposColuna()) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) u.Campos[ColunaDe(w)] = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(w)) u.Campos[ColunaDe(w)] = QString::number(cb->currentIndex());
    }
    if (Modo == QLatin1String("I")) {
        IncluiUnidade(u);
    } else if (Modo == QLatin1String("A")) {
        AlteraUnidade(u);
    } else if (Modo == QLatin1String("E")) {
        // Declining returns false, which tells the caller that nothing was written.
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return false;
        ExcluiUnidade(u.Codigo);
        // After a deletion the window goes on in Alteração with empty fields.
        QMetaObject::invokeMethod(this, [this] { btnAlterarClick(); }, Qt::QueuedConnection);
    }
    return true;
}

bool TfrmContas::eventFilter(QObject* o, QEvent* e) {
    // An unknown bank number is not consumed here: the key goes on to the base's handling and the
    // name field is left as it was.
    if (o == ui->edtCodBco && e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e))) {
        // A bank found by its number skips its name.
        if (const auto nome = LeBanco(ui->edtCodBco->text())) {
            ui->edtCodBco->setText(NumeroBanco(ui->edtCodBco->text()));
            ui->dbleDesBco->setText(*nome);
            ui->edtAgencia->setFocus();
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
