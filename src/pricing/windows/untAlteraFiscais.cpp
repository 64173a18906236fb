/*
 * Defines three windows that change tax data on all products matching a filter: a set of optional
 * fiscal fields, the fiscal code with PIS, and the tax situation. Each constructor adds its change
 * fields to the inherited grid and finishes with FinalizaMontagem. On execution, Sequencia calls
 * Valida(false), which leads to ChecaMembro, and asks its own question when the filter is empty.
 * ExecutaAlteracao then turns the checked values into a command for Altera and clears fields if
 * Conclui returns true. In the first two windows ChecaMembro also stores the converted values, so
 * it has to run before ExecutaAlteracao.
 */
#include "pricing/windows/untAlteraFiscais.h"

#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {

TfrmAlteraICMSeTributacao* frmAlteraICMSeTributacao = nullptr;
TfrmAlteraPiseCodFiscal* frmAlteraPiseCodFiscal = nullptr;
TfrmAlteraSitTribut* frmAlteraSitTribut = nullptr;

// The array exists for its initializers: the registrations run while the program's static objects
// are set up, and each window is opened later through its registered name.
const bool registrados[] = {
    RegistraJanela(QStringLiteral("mamAlteraICMSeTributacao"), [] { AbreFormulario(frmAlteraICMSeTributacao); }),
    RegistraJanela(QStringLiteral("mamAlteraPiseCodFiscal"), [] { AbreFormulario(frmAlteraPiseCodFiscal); }),
    RegistraJanela(QStringLiteral("mamAltSitTribut"), [] { AbreFormulario(frmAlteraSitTribut); }),
};

// Gives one reading of "no value" for both kinds of field: a blank edit and a list without a
// choice return an empty text.
QString TextoCampo(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().trimmed();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentIndex() < 0 ? QString() : c->currentText().trimmed();
    return QString();
}

}  // namespace

// ---- Fiscal fields ------------------------------------------------------------------------------------
TfrmAlteraICMSeTributacao::TfrmAlteraICMSeTributacao(QWidget* parent)
    : TfrmAlteraFiltro(TMembroAlteracao::CamposFiscais, parent) {
    // In the order the values are checked and the columns written.
    const struct {
        // marca and valor become object names, which ChecaMembro compares and refusals use for
        // focus. In rotulo the & marks the shortcut letter.
        const char* marca;
        const char* rotulo;
        const char* valor;
        const char* mensagem;
    } aliquotas[] = {
        {"chbICMS", "&ICMS", "mseICMS", "O Valor do ICMS deve ser informado!"},
        {"chbIcmsSub", "ICMS sub.trib&ut.", "mseIcmsSub", "O Valor do ICMS Substituição deve ser informado!"},
        {"chbBaseICMSRed", "Base cálculo redu&zida", "mseBaseICMSRed", "O Valor da Base de Cálculo Reduzida deve ser informado!"},
        {"chbMVA", "M&VA", "mseMVA", "O Valor do MVA deve ser informado!"},
        {"chbIPI", "I&PI", "mseIPI", "Valor do IPI deve ser informado!"},
        {"chbPis", "Pi&s", "msePis", "O Valor do PIS deve ser informado!"},
        {"chbCofins", "&Cofins", "mseCofins", "O Valor da Cofins deve ser informado!"},
        {"chbIR", "I&R", "mseIR", "O Valor do IR deve ser informado!"},
        {"chbCSLL", "CSL&L", "mseCSLL", "O Valor da CSLL deve ser informado!"},
        {"chbImpFat", "I&mp.Faturamento", "mseImpFat", "O Valor do Imposto sobre faturamento deve ser informado!"},
    };
    // The filter's IPI field is hidden in this window; the change field takes its name.
    if (QLineEdit* ipiFiltro = Edit("mseIPI")) ipiFiltro->setObjectName(QStringLiteral("mseIPIFiltro"));
    int linha = 0;
    for (const auto& a : aliquotas) {
        // Five rows, then a second pair of columns: IPI, index 4, gets row 4 and column 0; PIS,
        // index 5, gets row 0 and column 2. The value goes one column to the right of its box.
        QCheckBox* c = NovaMarca(a.marca, QString::fromUtf8(a.rotulo), linha % 5, (linha / 5) * 2);
        // The final false refuses negative rates. A blank is still accepted while typing, since a
        // rate matters just when its box is ticked.
        QLineEdit* e = NovoValor(a.valor, QString(), linha % 5, (linha / 5) * 2, QString(), false);
        m_linhas << TLinha{c, e, QString::fromUtf8(a.mensagem)};
        ++linha;
    }
    // Starts the list without a choice, so that ticking the box forces a deliberate pick wherever
    // msg is not empty.
    auto lista = [&](const char* marca, const char* rotulo, const char* nome, const QStringList& itens, int l, const char* msg) {
        QCheckBox* c = NovaMarca(marca, QString::fromUtf8(rotulo), l, 0);
        QComboBox* b = NovaLista(nome, itens, l, 1, 3);
        b->setCurrentIndex(-1);
        m_linhas << TLinha{c, b, QString::fromUtf8(msg)};
    };
    lista("chbTributacao", "&Tributação", "cbbTributacao", ListaTributacao(), 5, "A Tributação deve ser informada!");
    QCheckBox* cf = NovaMarca("chbCodFiscal", QStringLiteral("Código &Fiscal (NCM)"), 6, 0);
    auto* edtCodFiscal = new QLineEdit(this);
    edtCodFiscal->setObjectName(QStringLiteral("edtCodFiscal"));
    edtCodFiscal->setMaxLength(10);
    Alteracoes()->addWidget(edtCodFiscal, 6, 1);
    m_linhas << TLinha{cf, edtCodFiscal, QStringLiteral("O Código Fiscal deve ser informado!")};
    lista("chbOrigem", "&Origem", "cbbOrigem", ListaOrigem(), 7, "A origem deve ser informada!");
    // Sits beside the NCM on row 6 but is appended after the origin: m_linhas sets the order of
    // checking, not the place on screen.
    QCheckBox* ce = NovaMarca("chbCest", QStringLiteral("CEST"), 6, 2);
    auto* edtCest = new QLineEdit(this);
    edtCest->setObjectName(QStringLiteral("edtCEST"));
    edtCest->setMaxLength(10);
    Alteracoes()->addWidget(edtCest, 6, 3);
    m_linhas << TLinha{ce, edtCest, QStringLiteral("O CEST deve ser informado!")};
    // The empty message means a ticked box without a choice is not refused; ChecaMembro then
    // stores an empty CST. The COFINS list below works the same way.
    lista("chbCSTPis", "CST PIS", "cbbCSTPIS", ListaCSTPisCofins(), 8, "");
    lista("chbCSTCofins", "CST Cofins", "cbbCSTCofins", ListaCSTPisCofins(), 9, "");
    // Ticking a box takes the user to its value.
    for (const TLinha& l : m_linhas) {
        // Unticking leaves the value in place, which is harmless because ChecaMembro skips
        // unticked rows. The test on marcado also keeps LimpaCampos from moving the focus as it
        // unticks the boxes.
        QWidget* valor = l.valor;
        connect(l.marca, &QCheckBox::toggled, valor, [valor](bool marcado) {
            if (marcado) valor->setFocus();
        });
    }
    m_falha = QStringLiteral("Erro ao realizar atualização!\r");
    FinalizaMontagem();
}

// Rebuilds m_campos from the ticked rows and stops at the first refusal, in m_linhas order. The
// reset comes first so that a row ticked in an earlier try and unticked since does not get
// written.
std::optional<TFalhaAlteracao> TfrmAlteraICMSeTributacao::ChecaMembro() {
    m_campos = {};
    bool algum = false;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const TLinha& l = m_linhas[i];
        if (!l.marca->isChecked()) continue;
        algum = true;
        const QString texto = TextoCampo(l.valor);
        const QString nome = l.valor->objectName();
        // A tax treatment whose text yields no number counts as missing, so the number stored
        // below is present whenever this check is passed.
        const bool semValor = texto.isEmpty() || (nome == QLatin1String("cbbTributacao") && !NumeroTributacao(texto));
        if (semValor && !l.mensagem.isEmpty()) return TFalhaAlteracao{l.mensagem, TTipoMensagem::Aviso, nome};
        // The first ten rows are the rates, in the same order as Aliquotas: the IPI row, index 4,
        // fills Aliquotas[4]. A new rate must go at the end of that block with this limit raised,
        // and Aliquotas needs room for it.
        if (i < 10) {
            m_campos.Aliquotas[size_t(i)] = ValorEdit(qobject_cast<QLineEdit*>(l.valor));
        } else if (nome == QLatin1String("cbbTributacao")) {
            m_campos.Tributacao = NumeroTributacao(texto);
        } else if (nome == QLatin1String("edtCodFiscal")) {
            QString ncm;
            // The validator hands back the code to store through ncm, and m_campos receives it
            // after the check has passed. The CEST branch follows the same pattern.
            if (auto f = ValidaNCMAlteracao(texto, nome, ncm)) return f;
            m_campos.CodFiscal = ncm;
        } else if (nome == QLatin1String("edtCEST")) {
            QString cest;
            if (auto f = ValidaCestAlteracao(texto, nome, cest)) return f;
            m_campos.Cest = cest;
        } else if (nome == QLatin1String("cbbOrigem")) {
            // The list position is stored as the origin, as in the filter. It cannot be -1 here,
            // because a list without a choice was refused above.
            m_campos.Origem = qobject_cast<QComboBox*>(l.valor)->currentIndex();
        } else if (nome == QLatin1String("cbbCSTPIS")) {
            // Stores the first two characters of the item, so the entries of ListaCSTPisCofins
            // have to begin with their code.
            m_campos.CSTPis = texto.left(2);
        } else if (nome == QLatin1String("cbbCSTCofins")) {
            m_campos.CSTCofins = texto.left(2);
        }
    }
    // Without this check a run with no box ticked would go on with an empty set of changes. Focus
    // goes to the first box.
    if (!algum) return TFalhaAlteracao{QStringLiteral("Informe pelo menos um campo para alteração!"), TTipoMensagem::Aviso, QStringLiteral("chbICMS")};
    return std::nullopt;
}

// An empty filter means two questions, first about reaching all products and then the general one;
// with a filter set, just the second is asked. A No to either leaves the fields as they are.
void TfrmAlteraICMSeTributacao::Sequencia() {
    if (MostraFalha(Valida(false))) return;
    if (FiltroVazio() && !Confirma(QStringLiteral("Nenhum parâmetro informado! Deseja alterar todos os produtos?"))) return;
    if (!Confirma(QStringLiteral("Deseja realizar alteração?"))) return;
    ExecutaAlteracao();
}

void TfrmAlteraICMSeTributacao::ExecutaAlteracao() {
    const TResultadoFiltro r = Altera(ComandoCamposFiscais(m_campos));
    // Empties the change fields and boxes along with the filter, so the next run starts from
    // nothing ticked.
    if (Conclui(r, QStringLiteral("Atualização completa!"))) LimpaCampos();
}

// ---- Fiscal code and PIS ----------------------------------------------------------------------------------
TfrmAlteraPiseCodFiscal::TfrmAlteraPiseCodFiscal(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::PisCodFiscal, parent) {
    Alteracoes()->addWidget(new QLabel(QStringLiteral("Cod. Fiscal"), this), 0, 0);
    m_codFiscal = new QLineEdit(this);
    m_codFiscal->setObjectName(QStringLiteral("mseCodFiscal"));
    m_codFiscal->setMaxLength(10);
    m_codFiscal->setMaximumWidth(130);
    Alteracoes()->addWidget(m_codFiscal, 0, 1);
    Alteracoes()->addWidget(new QLabel(QStringLiteral("Tem PIS"), this), 1, 0);
    // The order matters: ExecutaAlteracao reads index 0, "Sim", as having PIS. The list opens on
    // that item.
    m_temPis = NovaLista("cbbTemPis", {QStringLiteral("Sim"), QStringLiteral("Não")}, 1, 1);
    m_falha = QStringLiteral("Erro na atualização!\r\n");
    FinalizaMontagem();
}

std::optional<TFalhaAlteracao> TfrmAlteraPiseCodFiscal::ChecaMembro() {
    if (m_temPis->currentIndex() < 0)
        return TFalhaAlteracao{QStringLiteral("Informe se os produtos têm PIS!"), TTipoMensagem::Aviso, QStringLiteral("cbbTemPis")};
    // Fills m_ncm, which both the command and the audit text use instead of the text in the edit.
    return ValidaNCMAlteracao(m_codFiscal->text(), m_codFiscal->objectName(), m_ncm);
}

// The question about all products comes first; the checks run whatever the answer.
void TfrmAlteraPiseCodFiscal::Sequencia() {
    // Kept in a member because the audit text built in ExecutaAlteracao also needs to say whether
    // the filter was empty.
    m_semFiltro = FiltroVazio();
    // Confirma runs just for an empty filter. After a No, an invalid field is still reported by
    // the next line, and with valid fields the run ends at the test that follows.
    const bool todos = m_semFiltro && Confirma(QStringLiteral("Deseja fazer essa alteração para todos os produtos?"));
    if (MostraFalha(Valida(false))) return;
    if (m_semFiltro && !todos) return;
    if (!Confirma(QStringLiteral("Tem certeza que deseja fazer essa alteração?"))) return;
    ExecutaAlteracao();
}

void TfrmAlteraPiseCodFiscal::ExecutaAlteracao() {
    const bool temPis = m_temPis->currentIndex() == 0;
    // Built before Altera, while the filter fields still hold what the user entered, and in the
    // window's thread, where reading them is allowed.
    const TAuditoriaAlteracao aud{QStringLiteral("UTILITARIOS"),
                                  RelatoPisCodFiscal(TextosAuditoria(), m_semFiltro, temPis, m_ncm, UsuarioAtual)};
    const TResultadoFiltro r = Altera(ComandoPisCodFiscal(temPis, m_ncm), aud);
    if (!Conclui(r, QStringLiteral("Código Fiscal e Situacao do Pis atualizados com sucesso!"))) return;
    // Group and subgroup stay for a further run on the same group. LimpaFiltro does not touch
    // change fields, so the two lines below reset them.
    LimpaFiltro(cfGrupo | cfSubGrupo);
    m_codFiscal->clear();
    m_temPis->setCurrentIndex(0);   // a later run always has its letter
}

// ---- Tax situation -------------------------------------------------------------------------------------------
TfrmAlteraSitTribut::TfrmAlteraSitTribut(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::SitTribut, parent) {
    Alteracoes()->addWidget(new QLabel(QStringLiteral("Situação tributária"), this), 0, 0);
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("mseSitTribut"));
    m_codigo->setMaxLength(5);
    m_codigo->setMaximumWidth(80);
    Alteracoes()->addWidget(m_codigo, 0, 1);
    m_nome = new TDBZLookUpEdit(this);
    m_nome->setObjectName(QStringLiteral("dbleDesSit"));
    m_nome->setTableName(QStringLiteral("SITTRIBUT"));
    m_nome->setLookUpField(QStringLiteral("DESSIT"));
    m_nome->setListFields({QStringLiteral("CODSIT"), QStringLiteral("DESSIT")});
    m_nome->setReturnField(QStringLiteral("CODSIT"));
    m_nome->setSortField(QStringLiteral("DESSIT"));
    // Links the name to its code edit by object name, so m_codigo must have been named before this
    // call.
    m_nome->setEditName(m_codigo->objectName());
    m_nome->setLookUpWindowCaption(QStringLiteral("Situação tributária"));
    m_nome->setColTitles({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The window can be built without an open database; the lookup then gets no connection here.
    if (zcnOrvalis().isOpen()) m_nome->setZConection(zcnOrvalis());
    Alteracoes()->addWidget(m_nome, 0, 2);
    // As with the filter's lookups, typing a code drops the old name. This pair is not in
    // m_buscas, so the Enter shortcut set up by FinalizaMontagem does not cover it.
    connect(m_codigo, &QLineEdit::textEdited, m_nome, [this] { m_nome->clear(); });
    m_falha = QStringLiteral("Erro ao atualizar dados!\r\n");
    FinalizaMontagem();
}

// The blank test comes first so that a missing code gets its own message and no database lookup is
// made for it.
std::optional<TFalhaAlteracao> TfrmAlteraSitTribut::ChecaMembro() {
    const QString cod = m_codigo->text().trimmed();
    if (cod.isEmpty())
        return TFalhaAlteracao{QStringLiteral("A situação tributária deve ser informada!"), TTipoMensagem::Aviso, m_codigo->objectName()};
    if (!ExisteCodigoBanco()(QStringLiteral("SITTRIBUT"), QStringLiteral("CODSIT"), cod))
        return TFalhaAlteracao{QStringLiteral("Situação tributária inválida!"), TTipoMensagem::Erro, m_codigo->objectName()};
    return std::nullopt;
}

// The one question here concerns an empty filter: with a maker filled in, valid fields lead
// straight to the change.
void TfrmAlteraSitTribut::Sequencia() {
    if (MostraFalha(Valida(false))) return;
    if (FiltroVazio() && !Confirma(QStringLiteral("Tem certeza que deseja aplicar em todos os produtos?"))) return;
    ExecutaAlteracao();
}

void TfrmAlteraSitTribut::ExecutaAlteracao() {
    const TResultadoFiltro r = Altera(ComandoSitTribut(m_codigo->text()));
    // The tax situation typed by the user stays along with group and subgroup, ready to be applied
    // to another filter.
    if (Conclui(r, QStringLiteral("Situação Tributária alterada com sucesso!"))) LimpaFiltro(cfGrupo | cfSubGrupo);
}

}  // namespace orv
