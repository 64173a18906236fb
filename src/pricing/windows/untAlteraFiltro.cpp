/*
 * Builds a window that filters products and runs one bulk change over the matches, leaving the
 * change itself to a derived class. The constructor hides the filter fields the member's
 * definition does not ask for; the derived constructor adds its change fields and calls
 * FinalizaMontagem last. Executar commits the field being typed in and runs Sequencia, which
 * validates, asks and calls the derived ExecutaAlteracao. That step goes through Altera or
 * AlteraPorProduto, then passes the counts to Conclui. Several steps find widgets by object name,
 * so those names are part of the logic.
 */
#include "pricing/windows/untAlteraFiltro.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/BuscaCodigo.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "pricing/windows/untAndamento.h"
#include "ui_untAlteraFiltro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace orv {

namespace {

// campo is a bit tested against a mask; widgets holds the object names hidden or emptied together
// when the mask lacks that bit.
struct TGrupoCampos {
    unsigned campo;
    std::initializer_list<const char*> widgets;
};
// Names are resolved with findChild at run time and one that is not found is skipped silently, so
// a widget renamed in the form must be renamed here too.
const TGrupoCampos kGrupos[] = {
    {cfFabricante, {"lblFabricante", "mseCodFabr", "dbleDesFabr"}},
    {cfDescricao, {"lblDescricao", "mseCodDescPro", "dbleDescDescPro"}},
    {cfGrupo, {"lblGrupo", "mseCodGru", "dbleDescGru"}},
    {cfSubGrupo, {"lblSubGrupo", "mseCodSubGru", "dbleDescSubGru"}},
    {cfCusto, {"lblCusto", "mseCustoIni", "lblCustoAte", "mseCustoFin"}},
    {cfMargem, {"lblMargem", "mseMargemIni", "lblMargemAte", "mseMargemFin"}},
    {cfEstoque, {"lblEstoque", "edtEstoqueIni", "lblEstoqueAte", "edtEstoqueFin"}},
    {cfIPI, {"lblIPI", "mseIPI"}},
    {cfCurva, {"lblCurva", "mseCurva"}},
    {cfData, {"lblData", "mseUltDataAna"}},
    {cfFiscais, {"lblOrigemFiltro", "cbbOrigemFiltro", "lblTributacaoFiltro", "cbbTributacaoFiltro", "lblCodFiscalFiltro",
                 "edtCodFiscalFiltro"}},
};

// A list goes to index -1, no choice, because Filtro would read index 0 as a chosen origin. Labels
// and other kinds of widget are left as they are.
void Esvazia(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
    else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(false);
}

}  // namespace

TfrmAlteraFiltro::TfrmAlteraFiltro(TMembroAlteracao Membro, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmAlteraFiltro>()), m_membro(Membro) {
    m_ui->setupUi(this);
    const TDefinicaoMembro& d = DefinicaoMembro(Membro);
    setWindowTitle(d.Caption);
    m_ui->btnLimpar->hide();
    if (d.DataAltPreVenda) {
        // Refusals name the field to focus, and MostraFalha looks it up by object name. From here
        // on findChild no longer finds mseUltDataAna, while the m_ui pointer still reaches the
        // edit.
        m_ui->mseUltDataAna->setObjectName(QStringLiteral("mseDataAltPreVenda"));
        m_ui->lblData->setText(QStringLiteral("Alteração preço anterior a"));
    }
    // Hidden widgets still exist and Filtro still reads them, so a field hidden here has to stay
    // blank or it would narrow the change unseen.
    for (const TGrupoCampos& g : kGrupos)
        if (!(d.Campos & g.campo))
            for (const char* nome : g.widgets)
                if (auto* w = findChild<QWidget*>(QLatin1String(nome))) w->hide();

    // Maker, description, group and subgroup: code first in the lists, as the registries show them.
    const QString fabr = QStringLiteral("FABRICANTES"), desc = QStringLiteral("DESCPROD"), gru = QStringLiteral("GRUPOPROD");
    ConfiguraBuscaCodigo(m_ui->dbleDesFabr, m_ui->mseCodFabr, fabr, QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                         QStringLiteral("Fabricantes"));
    ConfiguraBuscaCodigo(m_ui->dbleDescDescPro, m_ui->mseCodDescPro, desc, QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                         QStringLiteral("Descrição do produto"));
    ConfiguraBuscaCodigo(m_ui->dbleDescGru, m_ui->mseCodGru, gru, QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                         QStringLiteral("Grupos de produtos"));
    ConfiguraBuscaCodigo(m_ui->dbleDescSubGru, m_ui->mseCodSubGru, gru, QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                         QStringLiteral("Grupos de produtos"));
    m_ui->dbleDesFabr->setColTitles({QStringLiteral("Descrição"), QStringLiteral("Código")});
    m_ui->dbleDescDescPro->setColTitles({QStringLiteral("Descrição"), QStringLiteral("Código")});
    m_ui->dbleDescGru->setColTitles({QStringLiteral("Grupo"), QStringLiteral("Código")});
    m_ui->dbleDescSubGru->setColTitles({QStringLiteral("SubGrupo"), QStringLiteral("Código")});
    // Pairs each name field with the code edit that its EditName points to, so the
    // ConfiguraBuscaCodigo calls must come before this loop.
    for (TDBZLookUpEdit* nome : {m_ui->dbleDesFabr, m_ui->dbleDescDescPro, m_ui->dbleDescGru, m_ui->dbleDescSubGru}) {
        auto* codigo = findChild<QLineEdit*>(nome->EditName());
        ConectaFiltroNumero(codigo, QStringLiteral("#0."), true);
        // A typed code makes the shown name stale. textEdited fires for typing but not for
        // setText, so a code filled in by program does not wipe the name.
        connect(codigo, &QLineEdit::textEdited, nome, [nome] { nome->clear(); });
        m_buscas.append({nome, codigo});
    }
    // Two decimals, blank allowed, negative allowed: the same option order that NovoValor uses.
    // Blank has to be accepted because it means the limit is not used.
    for (QLineEdit* e : {m_ui->mseCustoIni, m_ui->mseCustoFin, m_ui->mseMargemIni, m_ui->mseMargemFin, m_ui->edtEstoqueIni,
                         m_ui->edtEstoqueFin, m_ui->mseIPI})
        ConfiguraEditValor(e, TOpcoesValor{2, true, true});
    ConfiguraEditData(m_ui->mseUltDataAna);
    // setText moves the cursor to the end, so it is called just when the text really changes. It
    // does not emit textEdited, so the handler does not call itself.
    connect(m_ui->mseCurva, &QLineEdit::textEdited, m_ui->mseCurva, [e = m_ui->mseCurva](const QString& t) {
        if (t != t.toUpper()) e->setText(t.toUpper());
    });
    m_ui->cbbOrigemFiltro->addItems(ListaOrigem());
    m_ui->cbbTributacaoFiltro->addItems(ListaTributacao());
    // Qt selects the first item when a list is filled, which would act as a filter the user did
    // not choose.
    m_ui->cbbOrigemFiltro->setCurrentIndex(-1);
    m_ui->cbbTributacaoFiltro->setCurrentIndex(-1);
    connect(m_ui->btnExecutar, &QPushButton::clicked, this, [this] { Executar(); });
    connect(m_ui->btnLimpar, &QPushButton::clicked, this, [this] { LimpaCampos(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmAlteraFiltro::~TfrmAlteraFiltro() = default;

// Must be the last call of a derived constructor: navigation and sizing work on the fields that
// exist at this point.
void TfrmAlteraFiltro::FinalizaMontagem() {
    InstalaNavegacao(this);
    // A code typed and found: its name fills in and Enter goes past the name field. Installed after
    // the navigation so that it sees Enter first.
    for (const auto& [nome, codigo] : m_buscas)
        InterceptaTeclas(codigo, [this, nome = nome, codigo = codigo](QKeyEvent* k) {
            // Returning false passes the key on to the normal navigation, which happens for other
            // keys, a blank code or a code not found. On a match, focus goes to the name field and
            // one step further, and the key is consumed.
            if (!TeclaEnter(k) || codigo->text().trimmed().isEmpty() || !nome->SearchByReturnField()) return false;
            nome->setFocus();
            focusNextChild();
            return true;
        });
    adjustSize();
}

void TfrmAlteraFiltro::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_ui->mseCodFabr->setFocus();
}

void TfrmAlteraFiltro::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Copies the fields as they are now, unchecked; Valida does the checking. Each call reads the
// widgets again, so it belongs in the window's thread.
TFiltroAlteracao TfrmAlteraFiltro::Filtro() const {
    TFiltroAlteracao f;
    f.CodFabr = m_ui->mseCodFabr->text();
    f.CodDescPro = m_ui->mseCodDescPro->text();
    f.CustoIni = m_ui->mseCustoIni->text();
    f.CustoFin = m_ui->mseCustoFin->text();
    f.MargemIni = m_ui->mseMargemIni->text();
    f.MargemFin = m_ui->mseMargemFin->text();
    f.EstoqueIni = m_ui->edtEstoqueIni->text();
    f.EstoqueFin = m_ui->edtEstoqueFin->text();
    f.IPI = m_ui->mseIPI->text();
    f.Data = TextoDataEdit(m_ui->mseUltDataAna);
    f.Curva = m_ui->mseCurva->text();
    f.CodGru = m_ui->mseCodGru->text();
    f.CodSubGru = m_ui->mseCodSubGru->text();
    // The position in ListaOrigem is itself the filter value, with -1 for no choice, so the order
    // of that list matters.
    f.OrigemFiltro = m_ui->cbbOrigemFiltro->currentIndex();
    // With no choice the text yields no number and TributacaoFiltro keeps its initial value.
    if (auto n = NumeroTributacao(m_ui->cbbTributacaoFiltro->currentText())) f.TributacaoFiltro = QString::number(*n);
    f.CodFiscalFiltro = m_ui->edtCodFiscalFiltro->text();
    return f;
}

// Holds maker and description names beside their codes, for a readable audit text. It must be read
// before LimpaFiltro empties the fields.
TTextosAuditoria TfrmAlteraFiltro::TextosAuditoria() const {
    TTextosAuditoria t;
    t.CodFabr = m_ui->mseCodFabr->text();
    t.DesFabr = m_ui->dbleDesFabr->text();
    t.CodDescPro = m_ui->mseCodDescPro->text();
    t.DescDescPro = m_ui->dbleDescDescPro->text();
    t.CustoIni = m_ui->mseCustoIni->text();
    t.CustoFin = m_ui->mseCustoFin->text();
    t.MargemIni = m_ui->mseMargemIni->text();
    t.MargemFin = m_ui->mseMargemFin->text();
    t.IPI = m_ui->mseIPI->text();
    t.Data = m_ui->mseUltDataAna->text();
    return t;
}

// Mantem is a mask of groups to keep: cfGrupo | cfSubGrupo leaves those two and empties the other
// groups, including ones hidden for this member.
void TfrmAlteraFiltro::LimpaFiltro(unsigned Mantem) {
    for (const TGrupoCampos& g : kGrupos)
        if (!(Mantem & g.campo))
            for (const char* nome : g.widgets)
                if (auto* w = findChild<QWidget*>(QLatin1String(nome))) Esvazia(w);
    // The date edit may have been renamed in the constructor, and then the lookup by name above
    // misses it.
    if (!(Mantem & cfData)) m_ui->mseUltDataAna->clear();
    m_ui->mseCodFabr->setFocus();
}

// Goes through all child widgets, so the member's change fields are emptied too, unlike in
// LimpaFiltro.
void TfrmAlteraFiltro::LimpaCampos() {
    for (QWidget* w : findChildren<QWidget*>()) Esvazia(w);
    m_ui->mseCodFabr->setFocus();
}

// Returns true for a refusal even when no widget has the name in Campo, so callers stop either
// way.
bool TfrmAlteraFiltro::MostraFalha(const std::optional<TFalhaAlteracao>& f) {
    if (!f) return false;
    Dialogos().Mensagem(f->Mensagem, f->Tipo);
    if (auto* w = findChild<QWidget*>(f->Campo)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
    return true;
}

// ChecaMembro is passed as a callback and may also store converted values in the member, which
// ExecutaAlteracao then uses. Members that ask their own question about an empty filter pass
// false.
std::optional<TFalhaAlteracao> TfrmAlteraFiltro::Valida(bool ExigeFiltro) {
    return ValidaFiltro(Filtro(), m_membro, ExisteCodigoBanco(), [this] { return ChecaMembro(); }, ExigeFiltro);
}

void TfrmAlteraFiltro::Sequencia() {
    const TDefinicaoMembro& d = DefinicaoMembro(m_membro);
    if (MostraFalha(Valida())) return;
    if (!d.PerguntaFabricante.isEmpty() && m_ui->mseCodFabr->text().trimmed().isEmpty() && !Confirma(d.PerguntaFabricante)) return;
    if (d.PerguntaFinal && !Confirma(QStringLiteral("Confirma alteração segundo o filtro informado?"))) return;
    ExecutaAlteracao();
}

void TfrmAlteraFiltro::Executar() {
    // The field being typed in is committed (and checked) first, as leaving it would.
    if (!ConfirmaCampoEmEdicao()) return;
    // An exception skips the clearing that follows a success, so the user's entries stay for
    // another try. A cancellation is shown as information, without the m_falha prefix.
    try {
        Sequencia();
    } catch (const ECancelado& e) {
        MostraInformacao(e.Mensagem());
    } catch (const EOrvalis& e) {
        MostraErro(m_falha + QString::fromUtf8(e.what()));
    }
}

// Members clear their fields on true. With 0 changed, 0 ignored and 4 in use it warns and returns
// false; a single ignored product is enough to reach the result message.
bool TfrmAlteraFiltro::Conclui(const TResultadoFiltro& r, const QString& Sucesso, const QString& Motivo) {
    if (!r.Encontrados()) {
        MostraAviso(kMsgNenhumProduto);
        return false;
    }
    if (r.Alterados == 0 && r.Ignorados == 0) {
        // Every product the filter matched is held for editing: nothing changed.
        MostraAviso(QStringLiteral("Nenhum produto foi alterado!\r\n") + TextoProdutosEmUso(r.EmUso));
        return false;
    }
    MostraInformacao(MensagemResultado(Sucesso, {r.Alterados, r.Ignorados, r.EmUso}, Motivo));
    return true;
}

TResultadoFiltro TfrmAlteraFiltro::Altera(const TComandoPreco& Comando, const std::optional<TAuditoriaAlteracao>& Auditoria) {
    // Read before the work starts, because the lambda runs outside the window's thread and must
    // not touch widgets. The same holds for whatever a member puts in Comando or Bloco.
    const TFiltroAlteracao f = Filtro();
    TResultadoFiltro r;
    ExecutaComAndamento(this, QStringLiteral("Alterando produtos"), [&](QSqlDatabase db, TAndamento& a) {
        r = ExecutaAlteracaoFiltro(f, m_membro, Comando, Auditoria, db, &a);
    });
    return r;
}

TResultadoFiltro TfrmAlteraFiltro::AlteraPorProduto(const std::function<TAlteraBloco(QSqlDatabase)>& Bloco, int PorBloco) {
    const TFiltroAlteracao f = Filtro();
    TResultadoFiltro r;
    ExecutaComAndamento(this, QStringLiteral("Alterando produtos"), [&](QSqlDatabase db, TAndamento& a) {
        r = ExecutaPorProduto(f, m_membro, Bloco, PorBloco, db, &a);
    });
    return r;
}

QGridLayout* TfrmAlteraFiltro::Alteracoes() const { return m_ui->layAlteracoes; }

QLineEdit* TfrmAlteraFiltro::Edit(const char* Nome) const { return findChild<QLineEdit*>(QLatin1String(Nome)); }

void TfrmAlteraFiltro::MostraLimpar() { m_ui->btnLimpar->show(); }

// Takes up to three cells: label at Coluna, edit at Coluna + 1, suffix at Coluna + 2. Without a
// label the edit keeps its place, which leaves Coluna free for a check box.
QLineEdit* TfrmAlteraFiltro::NovoValor(const char* Nome, const QString& Rotulo, int Linha, int Coluna, const QString& Sufixo,
                                        bool Negativo, bool PermiteVazio) {
    auto* e = new QLineEdit(m_ui->grpAlteracoes);
    e->setObjectName(QLatin1String(Nome));
    e->setMaximumWidth(110);
    ConfiguraEditValor(e, TOpcoesValor{2, PermiteVazio, Negativo});
    if (!Rotulo.isEmpty()) Alteracoes()->addWidget(new QLabel(Rotulo, m_ui->grpAlteracoes), Linha, Coluna);
    Alteracoes()->addWidget(e, Linha, Coluna + 1);
    if (!Sufixo.isEmpty()) Alteracoes()->addWidget(new QLabel(Sufixo, m_ui->grpAlteracoes), Linha, Coluna + 2);
    return e;
}

QCheckBox* TfrmAlteraFiltro::NovaMarca(const char* Nome, const QString& Rotulo, int Linha, int Coluna) {
    auto* c = new QCheckBox(Rotulo, m_ui->grpAlteracoes);
    c->setObjectName(QLatin1String(Nome));
    Alteracoes()->addWidget(c, Linha, Coluna);
    return c;
}

// Starts on the first item, as Qt does for a filled list; a caller that wants no choice sets the
// index to -1 afterwards.
QComboBox* TfrmAlteraFiltro::NovaLista(const char* Nome, const QStringList& Itens, int Linha, int Coluna, int Largura) {
    auto* c = new QComboBox(m_ui->grpAlteracoes);
    c->setObjectName(QLatin1String(Nome));
    c->addItems(Itens);
    c->setMaximumWidth(Largura > 1 ? 420 : 200);
    Alteracoes()->addWidget(c, Linha, Coluna, 1, Largura);
    return c;
}

}  // namespace orv
