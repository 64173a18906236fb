/*
 * Keeps the installer records (Aplicadores) through one window whose mode letter decides what can
 * be edited and what Confirmar does. An operation button sets Modo and goes through Reinicia,
 * which empties the fields and unlocks those the mode needs. Outside inclusion, a record is then
 * brought in by code or by the beginning of its name, and m_carregado keeps its code. Confirmar
 * collects the fields, validates and writes them, then resets the window for another record in the
 * same mode.
 */
#include "catalog/windows/untAplicadores.h"

#include "catalog/windows/ApoioJanelas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untRelatorio.h"
#include "ui_untAplicadores.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;

TfrmAplicadores* frmAplicadores = nullptr;

namespace {
// Runs during static initialisation, for its side effect; the lambda opens the window only when it
// is called later.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamAplicadores"), [] { orv::AbreFormulario(frmAplicadores); });
const int kModuloAplicadores = 53;
}  // namespace

// Wires the controls first and locks them last, so the window starts with Modo empty and the
// fields stay disabled until an operation button is pressed.
TfrmAplicadores::TfrmAplicadores(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmAplicadores) {
    ui->setupUi(this);
    for (QToolButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnPesquisar})
        connect(b, &QToolButton::clicked, this, [this, b] {
            // The mode is the first letter of the button's tooltip: one starting with "E" gives
            // Modo "E". Rewording a tooltip in the form can therefore change what the button does.
            Modo = b->toolTip().left(1);
            ui->lblStatus->setText(QLatin1Char(' ') + b->toolTip());
            btnIncluirClick();
        });
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmAplicadores::btnIncluirClick);
    connect(ui->btnSalvar, &QPushButton::clicked, this, &TfrmAplicadores::btnSalvarClick);
    connect(ui->btnListar, &QToolButton::clicked, this, &TfrmAplicadores::btnListarClick);
    connect(ui->btnSair, &QToolButton::clicked, this, &QWidget::close);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    PriorizaAtalhosCadastro(this);

    ui->cbbCodUF->addItems(EstadosUF());
    ui->cbbCodUF->setCurrentIndex(-1);
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (QLineEdit* e : {ui->edtCodAplic, ui->edtCEPAplic, ui->edtCPFAplic}) e->setValidator(digitos);
    TrocaPontoPorVirgula(ui->edtComissao);
    // An empty commission is left empty here; btnSalvarClick puts the 0 in the field.
    connect(ui->edtComissao, &QLineEdit::editingFinished, ui->edtComissao, [this] {
        if (!ui->edtComissao->text().trimmed().isEmpty()) NormalizaValor(ui->edtComissao, false);
    });
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != ui->edtCodAplic)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                if (t != t.toUpper()) {
                    const int p = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(p);
                }
            });

    auto* nav = new TNavegaTeclas(this);
    // Returning true means the key was dealt with here, focus included; false leaves the normal
    // advance to the navigator.
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == ui->edtCodAplic) {
            const QString cod = ui->edtCodAplic->text().trimmed();
            if (cod.isEmpty() || Modo == QLatin1String("I") || Modo.isEmpty()) return false;
            if (!CarregaAplicador(cod)) {
                MostraInformacao(QStringLiteral("Registro não encontrado!"));
                return true;
            }
            if (ui->edtEndAplic->isEnabled()) ui->edtEndAplic->setFocus(Qt::TabFocusReason);
            else ui->btnLimpar->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Searches only while no record is loaded. Once one is, in alteration, the name is a value
        // being edited and advancing from it must not start another search.
        if (w == ui->dbleAplicador && Modo != QLatin1String("I") && !Modo.isEmpty() && m_carregado.isEmpty()) {
            BuscaPorNome();
            return true;
        }
        return false;
    };
    InstalaNavegacao(this, nav);

    ui->chbAtivo->setChecked(false);
    for (QWidget* w : findChildren<QLineEdit*>()) w->setEnabled(false);
    ui->cbbCodUF->setEnabled(false);
    ui->chbAtivo->setEnabled(false);
    ui->btnSalvar->setEnabled(false);
    ui->btnLimpar->setEnabled(false);
}

TfrmAplicadores::~TfrmAplicadores() { delete ui; }

void TfrmAplicadores::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and do
    // not need the permissions applied again.
    if (e->spontaneous()) return;
    AplicaPermissoes(kModuloAplicadores, this);
}

void TfrmAplicadores::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmAplicadores::btnIncluirClick() { Reinicia(); }

// Returns the window to the start of the current mode. Modo itself is kept, and clearing
// m_carregado forces alteration and exclusion to load a record again before confirming.
void TfrmAplicadores::Reinicia() {
    m_carregado.clear();
    const bool inclusao = Modo == QLatin1String("I");
    ui->lblAplicador->setEnabled(!Modo.isEmpty());
    ui->dbleAplicador->setEnabled(!Modo.isEmpty());
    ui->edtCodAplic->setEnabled(!Modo.isEmpty() && !inclusao);
    const QList<QWidget*> detalhes = {ui->edtEndAplic, ui->edtBairroAplic, ui->edtCidadeaplic, ui->cbbCodUF, ui->edtCEPAplic,
                                      ui->edtTel1Aplic, ui->edtTel2Aplic, ui->edtFaxAplic, ui->edtCPFAplic, ui->edtCIAplic,
                                      ui->edtComissao, ui->chbAtivo};
    for (QWidget* w : detalhes) w->setEnabled(inclusao);
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ui->cbbCodUF->setCurrentIndex(-1);
    // A button tagged kTagNegado is left as it is, so changing mode cannot enable it. Mode "P"
    // only consults and has nothing to save.
    if (Tag(ui->btnSalvar) != kTagNegado) ui->btnSalvar->setEnabled(!Modo.isEmpty() && Modo != QLatin1String("P"));
    ui->btnLimpar->setEnabled(!Modo.isEmpty());
    if (ui->edtCodAplic->isEnabled()) ui->edtCodAplic->setFocus(Qt::OtherFocusReason);
    else ui->dbleAplicador->setFocus(Qt::OtherFocusReason);
}

// Returns false with the fields untouched when the code is not a number or has no record.
// "99999999999" passes the digits validator but overflows int, so it too ends as not found.
bool TfrmAplicadores::CarregaAplicador(const QString& codigo) {
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    // The orv:: qualifier is needed: the method of the same name would otherwise hide the free
    // function.
    const auto a = ok ? orv::CarregaAplicador(cod) : std::nullopt;
    if (!a) return false;
    ui->edtCodAplic->setText(a->Codigo);
    ui->dbleAplicador->setText(a->Nome);
    ui->edtEndAplic->setText(a->Endereco);
    ui->edtBairroAplic->setText(a->Bairro);
    ui->edtCidadeaplic->setText(a->Cidade);
    if (a->CodUF.isEmpty()) ui->cbbCodUF->setCurrentIndex(-1);
    else SelecionaCombo(ui->cbbCodUF, a->CodUF);
    ui->edtCEPAplic->setText(a->CEP);
    ui->edtTel1Aplic->setText(a->Tel1);
    ui->edtTel2Aplic->setText(a->Tel2);
    ui->edtFaxAplic->setText(a->Fax);
    ui->edtCPFAplic->setText(a->CPF);
    ui->edtCIAplic->setText(a->CI);
    ui->edtComissao->setText(a->Comissao);
    ui->chbAtivo->setChecked(a->Ativo);
    // From here on Confirmar acts on this installer only: its code can no longer be changed.
    m_carregado = a->Codigo;
    // Only alteration unlocks the fields; in exclusion and search the record is shown read-only.
    const bool alteracao = Modo == QLatin1String("A");
    ui->lblAplicador->setEnabled(alteracao);
    ui->dbleAplicador->setEnabled(alteracao);
    ui->edtCodAplic->setEnabled(false);
    for (QWidget* w : QList<QWidget*>{ui->edtEndAplic, ui->edtBairroAplic, ui->edtCidadeaplic, ui->cbbCodUF, ui->edtCEPAplic,
                                      ui->edtTel1Aplic, ui->edtTel2Aplic, ui->edtFaxAplic, ui->edtCPFAplic, ui->edtCIAplic,
                                      ui->edtComissao, ui->chbAtivo})
        w->setEnabled(alteracao);
    return true;
}

void TfrmAplicadores::BuscaPorNome() {
    QVariantList v;
    const QString sql = QStringLiteral("Select CodAplic, NomeAplic From Aplicadores Where CodAplic > -1 And ") +
                        CondicaoComeco(QStringLiteral("NomeAplic"), ui->dbleAplicador->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By NomeAplic");
    // Tells a search without matches, which gets a message, from a list closed without a choice,
    // which ends silently.
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Cadastro de aplicadores"), {"Código", "Nome"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    // The list brings only code and name, so the full record is loaded by the chosen code.
    if (CarregaAplicador((*esc)[0].toString())) {
        if (ui->edtEndAplic->isEnabled()) ui->edtEndAplic->setFocus(Qt::TabFocusReason);
        else ui->btnLimpar->setFocus(Qt::TabFocusReason);
    }
}

TAplicador TfrmAplicadores::Registro() const {
    TAplicador a;
    // The code comes from the loaded record, not from the field; in inclusion it is empty because
    // Reinicia cleared it.
    a.Codigo = m_carregado;
    a.Nome = ui->dbleAplicador->text();
    a.Endereco = ui->edtEndAplic->text();
    a.Bairro = ui->edtBairroAplic->text();
    a.Cidade = ui->edtCidadeaplic->text();
    a.CodUF = ui->cbbCodUF->currentIndex() >= 0 ? ui->cbbCodUF->currentText() : QString();
    a.CEP = ui->edtCEPAplic->text();
    a.Tel1 = ui->edtTel1Aplic->text();
    a.Tel2 = ui->edtTel2Aplic->text();
    a.Fax = ui->edtFaxAplic->text();
    a.Comissao = ui->edtComissao->text();
    a.CPF = ui->edtCPFAplic->text();
    a.CI = ui->edtCIAplic->text();
    a.Ativo = ui->chbAtivo->isChecked();
    return a;
}

void TfrmAplicadores::btnSalvarClick() {
    // Also guards direct calls to the slot, and guarantees that Modo[0] exists below.
    if (Modo.isEmpty() || Modo == QLatin1String("P") || !ui->btnSalvar->isEnabled()) return;
    // Alteração and Exclusão act only on the installer that was loaded, never on a code typed after.
    if (Modo != QLatin1String("I") && m_carregado.isEmpty()) {
        MostraInformacao(QStringLiteral("Código não cadastrado!"));
        ui->edtCodAplic->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Modo == QLatin1String("E") && !Confirma(QStringLiteral("Deseja excluir o aplicador?"))) return;
    TAplicador a = Registro();
    if (const auto f = ValidaAplicador(a)) {
        Dialogos().Mensagem(f->Mensagem, f->Tipo);
        // A failure in any field other than the commission sends the focus to the name.
        QLineEdit* campo = f->Campo == QLatin1String("Comissao") ? ui->edtComissao : ui->dbleAplicador;
        campo->setFocus(Qt::OtherFocusReason);
        if (f->Seleciona) campo->selectAll();
        return;
    }
    if (ui->edtComissao->text().trimmed().isEmpty()) ui->edtComissao->setText(QStringLiteral("0"));
    // On failure the fields and m_carregado stay as they were, so the user can correct and confirm
    // again; only a successful write reaches Reinicia.
    try {
        GravaAplicador(Modo[0], a);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    Reinicia();
}

void TfrmAplicadores::btnListarClick() {
    TfrmRelatorio* f = TfrmRelatorio::CreateSQL(nullptr, false, kConexaoPrincipal,
                                                QStringLiteral("Select * From Aplicadores Where CodAplic > -1"));
    // No pointer to the report is kept, so it must delete itself on closing; each click opens
    // another one.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    f->raise();
    f->activateWindow();
}
