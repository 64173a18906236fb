/*
 * Runs the four registration windows of the older chart of accounts (cost unit, group, subgroup,
 * account) with one shared class. The level given to the constructor decides which rows are shown:
 * the last one is the record's own code and name, those before it are its parents. The mode in
 * Modo ("I" include, "A" change, "E" delete, empty for none) steers what is open and what Grava
 * does. Carrega reads a record by the typed codes and keeps its key in m_chave, which changes and
 * deletions then use; Valida must pass before Grava, which relies on its checks.
 */
#include "finance/banks/windows/untPlanoAntigo.h"

#include "finance/banks/LivrosAntigos.h"
#include "finance/banks/windows/BuscasPlanoAntigo.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untPlanoAntigo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <climits>

using namespace orv;
using namespace orv::bancos;

// One pointer for each window; the destructor sets it back to null, so it does not outlive its
// window.
TfrmUnidadeCusto* frmUnidadeCusto = nullptr;
TfrmPCGrupo* frmPCGrupo = nullptr;
TfrmPCSubGrupo* frmPCSubGrupo = nullptr;
TfrmPCContas* frmPCContas = nullptr;

namespace {

// The initialiser runs as the program starts and registers the four windows under their menu
// names; the bool only gives the lambda a place to run.
const bool registrado = [] {
    RegistraJanela(QStringLiteral("mamUnidadeCusto"), [] { AbreFormulario(frmUnidadeCusto); });
    RegistraJanela(QStringLiteral("mamPCGrupos"), [] { AbreFormulario(frmPCGrupo); });
    RegistraJanela(QStringLiteral("mamPCSubGrupos"), [] { AbreFormulario(frmPCSubGrupo); });
    RegistraJanela(QStringLiteral("mamPCContas"), [] { AbreFormulario(frmPCContas); });
    return true;
}();

// Definicao fills this by position, so a field added or moved here must be added or moved in each
// of its cases too.
struct TDefinicao {
    QString Objeto, Titulo;
    int Modulo;
    QString Busca;
    QStringList Lista, Colunas;
    QString TituloLista;
    QString MsgCodigo;  // "<code> não é um valor válido!"
};

// The column order of each Select matters: the list handler in the constructor reads the key from
// the first columns, one for each level. The accounts list puts CodConta second and is put in
// order there.
TDefinicao Definicao(TNivelPC n) {
    switch (n) {
    case TNivelPC::Unidade:
        return {QStringLiteral("frmUnidadeCusto"), QStringLiteral("Cadastro de Unidades de Custo"), 27,
                QStringLiteral("Unidades de custo"),
                {QStringLiteral("Select CodUC, DesUC From UnidadeCusto"), QStringLiteral("Order by DesUC")},
                {QStringLiteral("Código"), QStringLiteral("Descrição")}, QStringLiteral("Listagem de Unidades de Custo"),
                QStringLiteral("Código da unidade de custo não é um valor válido!")};
    case TNivelPC::Grupo:
        return {QStringLiteral("frmPCGrupo"), QStringLiteral("Cadastro de Grupos do Plano de Contas"), 116,
                QStringLiteral("Plano de contas - Grupos"),
                {QStringLiteral("Select CodUC, CodGru, DesGru From PCGrupo"), QStringLiteral("Order by DesGru")},
                {QStringLiteral("Unid.Custo"), QStringLiteral("Código"), QStringLiteral("Descrição")},
                QStringLiteral("Listagem de Grupos"), QStringLiteral("Código do grupo não é um valor válido!")};
    case TNivelPC::SubGrupo:
        return {QStringLiteral("frmPCSubGrupo"), QStringLiteral("Cadastro de Subgrupos do Plano de Contas"), 117,
                QStringLiteral("Subgrupos"),
                {QStringLiteral("Select CodUC, CodGru, CodSubGru, DesSubGru From PCSubGrupo"), QStringLiteral("Order by DesSubGru")},
                {QStringLiteral("Unid.Conta"), QStringLiteral("Código"), QStringLiteral("Descrição")},
                QStringLiteral("Listagem de Subgrupos"), QStringLiteral("Código do subgrupo não é um valor válido!")};
    case TNivelPC::Conta:
        return {QStringLiteral("frmPCContas"), QStringLiteral("Cadastro de contas do plano de contas"), 118,
                QStringLiteral("Plano de contas - Contas"),
                {QStringLiteral("Select CodUC, CodConta, CodGru, CodSubGru, DesConta, Natureza From PCConta"),
                 QStringLiteral("Order by DesConta")},
                {QStringLiteral("Unid.Conta"), QStringLiteral("Conta"), QStringLiteral("Grupo"), QStringLiteral("SubGrupo"),
                 QStringLiteral("Descrição"), QStringLiteral("Natureza")},
                QStringLiteral("Listagem de Contas"), QStringLiteral("Código da conta não é um valor válido!")};
    }
    return {};
}

// The name in `campo` is turned into a widget by CampoDaFalha, so a new name needs a branch there
// unless the base class already knows it.
TFalhaParceiro Falha(const QString& msg, const QString& campo, bool seleciona = false) {
    return TFalhaParceiro{msg, TTipoMensagem::Aviso, campo, seleciona};
}

}  // namespace

// The order of the steps counts: the code and name vectors come first, then the rows to hide, then
// the look-ups, which use the vectors by level.
TfrmPlanoAntigo::TfrmPlanoAntigo(TNivelPC nivel, QWidget* parent)
    : TfrmCadastroParceiro(parent), ui(new Ui::TfrmPlanoAntigo), m_nivel(nivel) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    const TDefinicao d = Definicao(nivel);
    setObjectName(d.Objeto);
    setWindowTitle(d.Titulo);
    resize(560, 270);
    Modulo = d.Modulo;
    // Both vectors are indexed by level: 0 cost unit, 1 group, 2 subgroup, 3 account. The casts
    // between int and TNivelPC rest on the enum having this same order.
    m_codigos = {ui->edtCodUC, ui->edtCodGru, ui->edtCodSubGru, ui->edtCodConta};
    m_nomes = {ui->dbleUC, ui->dbleGrupo, ui->dbleSubGrupo, ui->dbleConta};
    const int n = int(nivel);
    // The window's own level takes the last row shown; the levels below it are not shown.
    for (int i = n + 1; i < 4; ++i)
        for (QWidget* w : {static_cast<QWidget*>(m_codigos[i]), static_cast<QWidget*>(m_nomes[i])}) w->hide();
    const QVector<QLabel*> labels{ui->lblUC, ui->lblGrupo, ui->lblSubGrupo, ui->lblConta};
    for (int i = n + 1; i < 4; ++i) labels[i]->hide();
    labels[n]->setText(nivel == TNivelPC::SubGrupo ? QStringLiteral("Sub-Grupo") : QStringLiteral("Código"));
    if (nivel != TNivelPC::Conta) {
        ui->lblNatureza->hide();
        ui->cbxNatureza->hide();
        ui->chkApResult->hide();
    }
    for (int i = 0; i <= n; ++i) {
        ConectaFiltroNumero(m_codigos[i], QStringLiteral("#0."), true);
        // The limit goes by window, not by row: in the accounts window all four codes take two
        // characters, so at most 99, while the group and subgroup windows allow nine. Nine digits
        // still fit a 32-bit int.
        m_codigos[i]->setMaxLength(nivel == TNivelPC::Unidade || nivel == TNivelPC::Conta ? 2 : 9);
    }
    edtCodigo = m_codigos[n];
    dbleDescricao = m_nomes[n];
    // Only the parents' rows go into Dados; the record's own code and name are known to the base
    // class as edtCodigo and dbleDescricao. The cost unit window has no parents, so the loop adds
    // nothing.
    for (int i = 0; i < n; ++i) Dados << m_codigos[i] << m_nomes[i] << labels[i];
    if (nivel == TNivelPC::Conta) Dados << ui->cbxNatureza << ui->lblNatureza << ui->chkApResult;
    ui->cbxNatureza->setCurrentIndex(-1);

    // Parent look-ups, each restricted to the parents above it.
    const QStringList titulos{QStringLiteral("DESUC"), QStringLiteral("Plano de contas - Grupos"), QStringLiteral("Subgrupos"),
                              QStringLiteral("Plano de contas - Contas")};
    // Each look-up gets the codes of all levels above it as conditions: row 0 has none, and row 3
    // needs unit, group and subgroup.
    for (int i = 0; i <= n; ++i) {
        QVector<TPaiBusca> pais;
        if (i >= 1) pais << TPaiBusca{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")};
        // The accounts window looks subgroups up without their group when none is typed.
        if (i >= 2) pais << TPaiBusca{ui->edtCodGru, nivel == TNivelPC::Conta && i == 2 ? QString() : QStringLiteral("Informe o grupo pai!")};
        if (i >= 3) pais << TPaiBusca{ui->edtCodSubGru, QStringLiteral("Informe o subgrupo pai!")};
        auto* busca = static_cast<TDBZLookUpEdit*>(m_nomes[i]);
        ConfiguraBuscaPC(busca, TNivelPC(i), m_codigos[i], i == n ? d.Busca : titulos[i], pais);
        if (i == n) {
            // The handler set by ConfiguraBuscaPC is kept and called from the new one; replacing
            // it outright would lose its work.
            auto inicio = busca->OnStart;
            // The record's own name is free text while including.
            busca->OnStart = [this, inicio](TDBZLookUpEdit* e, const QString& m, bool& executa) {
                executa = Modo != QLatin1String("I");
                if (executa && inicio) inicio(e, m, executa);
            };
            // Queued, so that the record is handled once the look-up has returned and finished
            // with its fields. The call is dropped if the window is destroyed first.
            busca->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString&) {
                QMetaObject::invokeMethod(this, [this] { DescricaoEscolhida(); }, Qt::QueuedConnection);
            };
        } else {
            busca->OnSelect = [this, i](TDBZLookUpEdit*, const QString&, QString&, QString&) {
                QMetaObject::invokeMethod(this, [this, i] {
                    // A subgroup chosen without its group brings the group's code.
                    if (i == 2 && ui->edtCodGru->text().trimmed().isEmpty()) {
                        // INT_MIN takes the place of the group that is not known. The list is read
                        // by the subgroup's name and the code then picks the row: a row with the
                        // key {1, 3, 5} and subgroup code 5 puts 3 in the group field, and
                        // BuscaPai(1) adds its name.
                        const auto lista = ListaItensPC(TNivelPC::SubGrupo, {CodigoEdit(ui->edtCodUC).value_or(0), INT_MIN},
                                                        ui->dbleSubGrupo->text());
                        for (const TItemPC& it : lista)
                            if (it.Codigo() == CodigoEdit(ui->edtCodSubGru).value_or(-1)) ui->edtCodGru->setText(QString::number(it.Chave[1]));
                        BuscaPai(1);
                    }
                    // i + 1 is a valid row here, since this branch is for parents only (i < n, and
                    // n is at most 3).
                    m_codigos[i + 1]->setFocus();
                }, Qt::QueuedConnection);
            };
        }
    }
    ConfiguraLista(d.Lista, d.TituloLista, d.Colunas);
    if (dblLista) {
        dblLista->OnSelect = [this, n](TDBZList* l) {
            // A click on a list without data or without a current row does nothing, and neither
            // does one while including, where it would replace the record being typed.
            if (!l->Dados() || l->LinhaAtual() < 0 || Modo == QLatin1String("I")) return;
            TChavePC chave;
            // The key is copied now and not in the queued call, which runs later, when the list's
            // current row may be another.
            for (int i = 0; i <= n; ++i) chave << l->Dados()->Valor(l->LinhaAtual(), i).toInt();
            // A row of unit 1, account 7, group 2, subgroup 3 arrives as {1, 7, 2, 3} and becomes
            // {1, 2, 3, 7}, the order by level that the rest of the window expects.
            if (m_nivel == TNivelPC::Conta)  // the list shows the account before its group and subgroup
                chave = {chave[0], chave[2], chave[3], chave[1]};
            QMetaObject::invokeMethod(this, [this, chave] {
                // Without a mode the window goes into search; with one it keeps the mode and
                // clears the fields. Both come before the codes are filled in, so that they cannot
                // wipe them.
                if (Modo.isEmpty()) btnPesquisarClick();
                else btnLimparClick();
                for (int i = 0; i < chave.size(); ++i) m_codigos[i]->setText(QString::number(chave[i]));
                // Stops one short of the last level: the parents' names are looked up here, the
                // record itself by CarregaDoCodigo.
                for (int i = 0; i + 1 < chave.size(); ++i) BuscaPai(i);
                if (CarregaDoCodigo()) focusNextChild();
            }, Qt::QueuedConnection);
        };
    }
    // All eight fields get the filter, but eventFilter acts on the parents' rows alone and hands
    // the others to the base class.
    for (QLineEdit* e : m_codigos + m_nomes) e->installEventFilter(this);
}

// Clears whichever of the four pointers holds this window, as the class does not know under which
// one it was opened.
TfrmPlanoAntigo::~TfrmPlanoAntigo() {
    for (auto** g : {reinterpret_cast<QWidget**>(&frmUnidadeCusto), reinterpret_cast<QWidget**>(&frmPCGrupo),
                     reinterpret_cast<QWidget**>(&frmPCSubGrupo), reinterpret_cast<QWidget**>(&frmPCContas)})
        if (*g == this) *g = nullptr;
    delete ui;
}

TfrmUnidadeCusto::TfrmUnidadeCusto(QWidget* parent) : TfrmPlanoAntigo(TNivelPC::Unidade, parent) {}
TfrmPCGrupo::TfrmPCGrupo(QWidget* parent) : TfrmPlanoAntigo(TNivelPC::Grupo, parent) {}
TfrmPCSubGrupo::TfrmPCSubGrupo(QWidget* parent) : TfrmPlanoAntigo(TNivelPC::SubGrupo, parent) {}
TfrmPCContas::TfrmPCContas(QWidget* parent) : TfrmPlanoAntigo(TNivelPC::Conta, parent) {}

// The stored key goes with the fields, so that a later change or deletion cannot reach the record
// shown before. Index -1 means no nature chosen, which Valida refuses for an account.
void TfrmPlanoAntigo::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    m_chave.clear();
    ui->cbxNatureza->setCurrentIndex(-1);
    ui->chkApResult->setChecked(false);
}

// While including a cost unit the code is closed, so the name comes first. The group window starts
// from its own code, the subgroup and account windows from the cost unit.
QWidget* TfrmPlanoAntigo::PrimeiroCampo() const {
    switch (m_nivel) {
    case TNivelPC::Unidade: return Modo == QLatin1String("I") ? static_cast<QWidget*>(ui->dbleUC) : ui->edtCodUC;
    case TNivelPC::Grupo: return ui->edtCodGru;
    default: return ui->edtCodUC;
    }
}

void TfrmPlanoAntigo::AjustaModo() {
    // Every field is open in every mode but the cost unit's code while including (given on saving).
    HabilitaDados(true);
    HabilitaCodigo(!(m_nivel == TNivelPC::Unidade && Modo == QLatin1String("I")));
    dbleDescricao->setEnabled(true);
    // Last, because a disabled widget does not take the focus.
    PrimeiroCampo()->setFocus();
}

// The pattern puts the focus on the name or the record's own code; these windows start from their
// first field in every mode.
void TfrmPlanoAntigo::btnIncluirClick() {
    TfrmCadastroParceiro::btnIncluirClick();
    PrimeiroCampo()->setFocus();
}

void TfrmPlanoAntigo::btnAlterarClick() {
    TfrmCadastroParceiro::btnAlterarClick();
    PrimeiroCampo()->setFocus();
}

void TfrmPlanoAntigo::btnExcluirClick() {
    TfrmCadastroParceiro::btnExcluirClick();
    PrimeiroCampo()->setFocus();
}

void TfrmPlanoAntigo::btnPesquisarClick() {
    TfrmCadastroParceiro::btnPesquisarClick();
    PrimeiroCampo()->setFocus();
}

void TfrmPlanoAntigo::btnLimparClick() {
    TfrmCadastroParceiro::btnLimparClick();
    // With no mode active the focus stays where the base class left it.
    if (!Modo.isEmpty()) PrimeiroCampo()->setFocus();
}

void TfrmPlanoAntigo::AposCarregar() {
    TfrmCadastroParceiro::AposCarregar();
    // The key of the record loaded stays as it is: every level's code and name.
    for (int i = 0; i < int(m_nivel); ++i) {
        m_codigos[i]->setEnabled(false);
        m_nomes[i]->setEnabled(false);
    }
    // The name, nature and result mark can be edited only in a change; for a search or a deletion
    // they are there to be read.
    const bool altera = Modo == QLatin1String("A");
    ui->cbxNatureza->setEnabled(altera);
    ui->chkApResult->setEnabled(altera);
    dbleDescricao->setEnabled(altera);
}

// Takes the names used by Valida to the widgets of the parents' rows and the nature. Others, such
// as "Codigo" and "Descricao", are left to the base class.
QWidget* TfrmPlanoAntigo::CampoDaFalha(const QString& campo) const {
    if (campo == QLatin1String("UC")) return ui->edtCodUC;
    if (campo == QLatin1String("NomeUC")) return ui->dbleUC;
    if (campo == QLatin1String("Grupo")) return ui->edtCodGru;
    if (campo == QLatin1String("SubGrupo")) return ui->edtCodSubGru;
    if (campo == QLatin1String("Natureza")) return ui->cbxNatureza;
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// Builds the key from the first `niveis` codes, unit first: with 2 levels and the codes 1 and 3 it
// gives {1, 3}. One code that is empty or not a whole number leaves the caller with no key at all.
std::optional<TChavePC> TfrmPlanoAntigo::ChaveDigitada(int niveis) const {
    TChavePC c;
    for (int i = 0; i < niveis; ++i) {
        const auto v = CodigoEdit(m_codigos[i]);
        if (!v) return std::nullopt;
        c << *v;
    }
    return c;
}

// Looks the parent of `nivel` up by the codes typed and shows its name; false when not found.
bool TfrmPlanoAntigo::BuscaPai(int nivel) {
    // A parent's key holds the codes above it as well, hence one more than the level: the group
    // (1) needs two codes, unit and group.
    const auto chave = ChaveDigitada(nivel + 1);
    std::optional<TItemPC> item;
    try {
        if (chave) item = LeItemPC(TNivelPC(nivel), *chave);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    // Also runs after an error or a failed search, so that the name of an earlier parent does not
    // stay beside a new code.
    m_nomes[nivel]->setText(item ? item->Descricao : QString());
    return item.has_value();
}

// False stands for a code that cannot be read as well as for a record not found. An error from
// LeItemPC is not caught here, unlike in BuscaPai, and goes to the caller.
bool TfrmPlanoAntigo::Carrega() {
    const int n = int(m_nivel);
    if (m_nivel == TNivelPC::Conta) {
        if (ui->edtCodGru->text().trimmed().isEmpty()) return MostraAviso(QStringLiteral("Informe o grupo pai!")), false;
        if (ui->edtCodSubGru->text().trimmed().isEmpty()) return MostraAviso(QStringLiteral("Informe o subgrupo pai!")), false;
    }
    const auto chave = ChaveDigitada(n + 1);
    const auto item = chave ? LeItemPC(m_nivel, *chave) : std::nullopt;
    if (!item) return false;
    for (int i = 0; i < n; ++i) BuscaPai(i);
    dbleDescricao->setText(item->Descricao);
    if (m_nivel == TNivelPC::Conta) {
        // "C" selects the first item and "D" the second, the same order Grava uses to write the
        // letter back. Any other value leaves the nature without a choice.
        ui->cbxNatureza->setCurrentIndex(item->Natureza == QLatin1String("C") ? 0 : item->Natureza == QLatin1String("D") ? 1 : -1);
        ui->chkApResult->setChecked(item->ApResult);
    }
    // Set only once the record is on screen, so a failed load does not change the key.
    m_chave = *chave;
    return true;
}

// Returns the first failure found, so the order of the checks is the order in which the clerk sees
// the messages. The BuscaPai calls also refresh the parents' names on screen.
std::optional<TFalhaParceiro> TfrmPlanoAntigo::Valida() {
    const bool inclusao = Modo == QLatin1String("I");
    const TDefinicao d = Definicao(m_nivel);
    // Codes are whole numbers, typed in every mode but a new cost unit.
    const bool codigoDigitado = !(inclusao && m_nivel == TNivelPC::Unidade);
    if (codigoDigitado && !CodigoEdit(edtCodigo))
        return Falha(d.MsgCodigo, QStringLiteral("Codigo"), true);
    // A deletion needs no more than a readable code; names, nature and parents are not checked for
    // it.
    if (Modo == QLatin1String("E")) return std::nullopt;
    switch (m_nivel) {
    case TNivelPC::Unidade:
        if (ui->dbleUC->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Descrição da unidade de custo deve ser informada!"), QStringLiteral("Descricao"));
        break;
    case TNivelPC::Grupo:
        if (!BuscaPai(0))
            return Falha(QStringLiteral("Descrição da unidade de custo deve ser informada!"), QStringLiteral("UC"));
        if (ui->dbleGrupo->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Descrição do grupo deve ser informada!"), QStringLiteral("Descricao"));
        break;
    case TNivelPC::SubGrupo:
        if (ui->dbleSubGrupo->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Descrição do subgrupo deve ser informada!"), QStringLiteral("Descricao"));
        if (ui->edtCodUC->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Unidade de custo deve ser informada!"), QStringLiteral("UC"));
        if (ui->edtCodGru->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Grupo pai deve ser informado!"), QStringLiteral("Grupo"));
        // The unit is part of the group's key, so a wrong unit code is reported here as an invalid
        // group.
        if (!BuscaPai(1)) return Falha(QStringLiteral("Grupo pai inválido!"), QStringLiteral("Grupo"), true);
        break;
    case TNivelPC::Conta:
        if (ui->dbleConta->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Descrição da conta deve ser informada!"), QStringLiteral("Descricao"));
        if (ui->cbxNatureza->currentIndex() < 0)
            return Falha(QStringLiteral("Informe a natureza da conta!"), QStringLiteral("Natureza"));
        if (ui->edtCodGru->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Grupo pai deve ser informado!"), QStringLiteral("Grupo"));
        if (!BuscaPai(1)) return Falha(QStringLiteral("Grupo pai inválido!"), QStringLiteral("Grupo"), true);
        if (ui->edtCodSubGru->text().trimmed().isEmpty())
            return Falha(QStringLiteral("Subgrupo pai deve ser informado!"), QStringLiteral("SubGrupo"));
        if (!BuscaPai(2)) return Falha(QStringLiteral("Subgrupo pai inválido!"), QStringLiteral("SubGrupo"), true);
        // The unit is looked up last for an account, and its failure goes to the name field and
        // not to the code.
        if (!BuscaPai(0))
            return Falha(QStringLiteral("Descrição da unidade de custo deve ser informada!"), QStringLiteral("NomeUC"));
        break;
    }
    // Every parent code a whole number (a code typed with letters or decimals never reaches the save).
    for (int i = 0; i < int(m_nivel); ++i)
        if (!CodigoEdit(m_codigos[i])) return Falha(QStringLiteral("Código inválido!"), i == 0 ? QStringLiteral("UC") : i == 1 ? QStringLiteral("Grupo") : QStringLiteral("SubGrupo"), true);
    return std::nullopt;
}

// False tells the caller that nothing was saved or deleted. Errors not caught here pass through.
bool TfrmPlanoAntigo::Grava() {
    const QString descricao = dbleDescricao->text();
    // Every index but 0 gives "D", even -1. For an account Valida has already refused -1; the
    // other windows hide the field and send the letter along all the same.
    const QString natureza = ui->cbxNatureza->currentIndex() == 0 ? QStringLiteral("C") : QStringLiteral("D");
    if (Modo == QLatin1String("I")) {
        if (m_nivel == TNivelPC::Unidade) {
            // Only the name is passed on: a new cost unit has no code yet.
            IncluiUnidadeCustoPC(descricao);
        } else {
            try {
                // The key is dereferenced without a test. That holds because Valida has checked
                // the record's own code and each parent's code as whole numbers.
                IncluiItemPC(m_nivel, {*ChaveDigitada(int(m_nivel) + 1), descricao, natureza, ui->chkApResult->isChecked()});
            } catch (const EOrvalis& x) {
                // A duplicate account is recognised by the opening words of the message, so a new
                // wording where it is thrown would send it down the rethrow path. The data stays
                // on screen and the focus goes to the group.
                if (m_nivel == TNivelPC::Conta && x.Mensagem().startsWith(QStringLiteral("Já existe"))) {
                    MostraAviso(x.Mensagem());
                    ui->edtCodGru->setFocus();
                    return false;
                }
                throw;
            }
        }
        return true;
    }
    if (Modo == QLatin1String("A")) {
        // Uses the key stored by Carrega and not the codes on screen, so a change cannot move a
        // record to another key.
        AlteraItemPC(m_nivel, {m_chave, descricao, natureza, ui->chkApResult->isChecked()});
        return true;
    }
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente ?"))) {
            // The accounts window keeps what is on screen; the others clear it.
            if (m_nivel != TNivelPC::Conta) btnLimparClick();
            return false;
        }
        try {
            ExcluiItemPC(m_nivel, m_chave);
        } catch (const EOrvalis& x) {
            Dialogos().Mensagem(x.Mensagem(), TTipoMensagem::Erro);
        }
        return true;
    }
    return false;
}

// Handles Enter on the parents' codes and names, and only while a mode is active. The record's own
// row is left to the base class.
bool TfrmPlanoAntigo::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && TeclaEnter(static_cast<QKeyEvent*>(e)) && !Modo.isEmpty()) {
        const int n = int(m_nivel);
        for (int i = 0; i < n; ++i) {
            if (o == m_codigos[i]) {
                if (m_codigos[i]->text().trimmed().isEmpty()) {
                    focusNextChild();
                } else if (BuscaPai(i)) {
                    // A parent found skips its name.
                    focusNextChild();
                    // The first step lands on the name and this one passes it, as BuscaPai has
                    // already filled it in.
                    focusNextChild();
                } else {
                    MostraAviso(i == 0 ? QStringLiteral("Código de unidade de custo inválido!")
                                       : i == 1 ? QStringLiteral("Grupo pai inválido!") : QStringLiteral("Subgrupo pai inválido!"));
                    // The wrong code is selected, so that typing replaces it, and the focus does
                    // not move on.
                    m_codigos[i]->selectAll();
                }
                return true;
            }
            if (o == m_nomes[i]) {
                auto* busca = static_cast<TDBZLookUpEdit*>(m_nomes[i]);
                // After a choice the OnSelect handler from the constructor moves the focus to the
                // next level's code, so no step is needed here.
                if (!busca->text().trimmed().isEmpty()) busca->ExecuteLookUp();
                else focusNextChild();
                return true;
            }
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
