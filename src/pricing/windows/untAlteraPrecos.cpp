#include "pricing/windows/untAlteraPrecos.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace orv {

namespace {

TfrmAlteraMargem* frmAlteraMargem = nullptr;
TfrmAltMargLucroPercentual* frmAltMargLucroPercentual = nullptr;
TfrmAltPreVendaPercentual* frmAltPreVendaPercentual = nullptr;
TfrmAltPreCusto* frmAltPreCusto = nullptr;
TfrmAlteraPrecoTabela* frmAlteraPrecoTabela = nullptr;
TfrmAlteraDesconto* frmAlteraDesconto = nullptr;
TfrmAlteraAcrescimos* frmAlteraAcrescimos = nullptr;
TfrmAltCustoPelaTabela* frmAltCustoPelaTabela = nullptr;

const bool registrados[] = {
    RegistraJanela(QStringLiteral("mamAlteraMargemPorGrupo"), [] { AbreFormulario(frmAlteraMargem); }),
    RegistraJanela(QStringLiteral("mamAltMargLucPercentual"), [] { AbreFormulario(frmAltMargLucroPercentual); }),
    RegistraJanela(QStringLiteral("menAltPreVendaPercentual"), [] { AbreFormulario(frmAltPreVendaPercentual); }),
    RegistraJanela(QStringLiteral("menAltPreCustoPercentual"), [] { AbreFormulario(frmAltPreCusto); }),
    RegistraJanela(QStringLiteral("menAltPrecoTabela"), [] { AbreFormulario(frmAlteraPrecoTabela); }),
    RegistraJanela(QStringLiteral("menAlteraDesconto"), [] { AbreFormulario(frmAlteraDesconto); }),
    RegistraJanela(QStringLiteral("menAlteraAcrescimos"), [] { AbreFormulario(frmAlteraAcrescimos); }),
    RegistraJanela(QStringLiteral("menAltPreCustoPelaTabela"), [] { AbreFormulario(frmAltCustoPelaTabela); }),
};

const QString kSemCusto = QStringLiteral("sem custo ou sem margem");

}  // namespace

// ---- Margin by value -------------------------------------------------------------------------------
TfrmAlteraMargem::TfrmAlteraMargem(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::Margem, parent) {
    NovoValor("mseMargemNova", QStringLiteral("Margem nova"), 0, 0);
    MostraLimpar();
    m_falha = QStringLiteral("Erro ao alterar margens!\r\n");
    FinalizaMontagem();
}

// One handler: the maker question comes before the maker and description are checked.
void TfrmAlteraMargem::Sequencia() {
    if (FiltroVazio()) {
        MostraFalha(TFalhaAlteracao{QStringLiteral("Informe um filtro!"), TTipoMensagem::Aviso, QStringLiteral("mseCodFabr")});
        return;
    }
    if (Filtro().CodFabr.trimmed().isEmpty() && !Confirma(DefinicaoMembro(m_membro).PerguntaFabricante)) return;
    if (MostraFalha(Valida(false))) return;
    if (!Confirma(QStringLiteral("Confirma alteração segundo o filtro informado?"))) return;
    ExecutaAlteracao();
}

std::optional<TFalhaAlteracao> TfrmAlteraMargem::ChecaMembro() {
    return LeMargemNova(Edit("mseMargemNova")->text(), QStringLiteral("mseMargemNova"), m_margem);
}

void TfrmAlteraMargem::ExecutaAlteracao() {
    const TAuditoriaAlteracao aud{QStringLiteral("ANALISE DE PRECO"),
                                  RelatoMargem(false, TextosAuditoria(), Edit("mseMargemNova")->text(), UsuarioAtual)};
    const TResultadoFiltro r =
        Altera(ComandoMargem(m_margem, std::nullopt, QDate::currentDate()), aud);
    if (Conclui(r, QStringLiteral("Margem atualizada com sucesso!"), QStringLiteral("sem custo"))) LimpaCampos();
}

// ---- The percentage members ------------------------------------------------------------------------
TfrmAlteraPercentual::TfrmAlteraPercentual(TMembroAlteracao Membro, const char* Campo, const QString& Rotulo, QWidget* parent)
    : TfrmAlteraFiltro(Membro, parent) {
    m_percentual = NovoValor(Campo, Rotulo, 0, 0, QStringLiteral("%"));
    FinalizaMontagem();
}

std::optional<TFalhaAlteracao> TfrmAlteraPercentual::ChecaMembro() {
    return LePercentual(m_percentual->text(), m_percentual->objectName(), m_valor);
}

TfrmAltMargLucroPercentual::TfrmAltMargLucroPercentual(QWidget* parent)
    : TfrmAlteraPercentual(TMembroAlteracao::MargemPercentual, "mseCoeficienteMargem", QStringLiteral("Margem de Lucro X"), parent) {
    m_falha = QStringLiteral("Erro ao atualizar a margem percentual!\r\n");
}

void TfrmAltMargLucroPercentual::ExecutaAlteracao() {
    const TAuditoriaAlteracao aud{QStringLiteral("ANALISE DE PRECO"),
                                  RelatoMargem(true, TextosAuditoria(), m_percentual->text(), UsuarioAtual)};
    const TResultadoFiltro r =
        Altera(ComandoMargemPerc(m_valor, std::nullopt, QDate::currentDate()), aud);
    if (Conclui(r, QStringLiteral("Margem de lucro atualizada com sucesso!"), kSemCusto)) LimpaFiltro(cfCurva | cfGrupo | cfSubGrupo);
}

TfrmAltPreVendaPercentual::TfrmAltPreVendaPercentual(QWidget* parent)
    : TfrmAlteraPercentual(TMembroAlteracao::PrecoVendaPercentual, "mseCoeficiente", QStringLiteral("Preço de venda  x"), parent) {
    m_falha = QStringLiteral("Erro ao atualizar dados!\r\n");
}

void TfrmAltPreVendaPercentual::ExecutaAlteracao() {
    const TResultadoFiltro r = Altera(ComandoPrecoVenda(m_valor, std::nullopt, QDate::currentDate()));
    if (Conclui(r, QStringLiteral("Preço de venda atualizado com sucesso!"), QStringLiteral("sem custo ou sem preço de venda")))
        LimpaFiltro(0);
}

TfrmAltPreCusto::TfrmAltPreCusto(QWidget* parent)
    : TfrmAlteraPercentual(TMembroAlteracao::PrecoCusto, "mseCoeficientePreCus", QStringLiteral("Preço de Custo  x"), parent) {
    m_falha = QStringLiteral("Erro ao atualizar dados!\r\n");
}

void TfrmAltPreCusto::ExecutaAlteracao() {
    const TResultadoFiltro r = Altera(ComandoPrecoCusto(m_valor, QDate::currentDate()));
    if (Conclui(r, QStringLiteral("Preço de custo atualizado com sucesso!"), kSemCusto)) LimpaFiltro(cfCurva);
}

TfrmAlteraPrecoTabela::TfrmAlteraPrecoTabela(QWidget* parent)
    : TfrmAlteraPercentual(TMembroAlteracao::PrecoTabela, "mseCoeficientePreTab", QStringLiteral("Preço de Tabela  x"), parent) {
    m_falha = QStringLiteral("Erro ao atualizar preço!\r\n");
}

void TfrmAlteraPrecoTabela::ExecutaAlteracao() {
    const TResultadoFiltro r = Altera(ComandoPrecoTabela(m_valor, QDate::currentDate()));
    if (Conclui(r, QStringLiteral("Preço de tabela atualizada com sucesso!"), QStringLiteral("sem preço de tabela")))
        LimpaFiltro(cfGrupo | cfSubGrupo);
}

// ---- List discounts ---------------------------------------------------------------------------------
TfrmAlteraDesconto::TfrmAlteraDesconto(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::Desconto, parent) {
    m_descontos << NovoValor("mseDesc1", QStringLiteral("Dif ICMS"), 0, 0);
    Alteracoes()->addWidget(new QLabel(QStringLiteral("Descontos"), this), 1, 0);
    for (int i = 2; i <= 12; ++i) {
        const QByteArray nome = "mseDesc" + QByteArray::number(i);
        const int linha = 1 + (i - 2) / 4, coluna = 1 + (i - 2) % 4;
        m_descontos << NovoValor(nome.constData(), QString(), linha, coluna - 1);
    }
    m_novo = NovoValor("mseDescontoNovo", QStringLiteral("Desconto novo"), 4, 0);
    m_novo->setReadOnly(true);
    m_novo->setFocusPolicy(Qt::NoFocus);
    m_novo->setText(QStringLiteral("0,00"));
    for (QLineEdit* e : m_descontos) connect(e, &QLineEdit::editingFinished, this, [this] { CalculaDescontoNovo(); });
    m_falha = QStringLiteral("Erro ao atualizar descontos!\r\n");
    FinalizaMontagem();
}

QStringList TfrmAlteraDesconto::Descontos() const {
    QStringList l;
    for (QLineEdit* e : m_descontos) l << e->text();
    return l;
}

void TfrmAlteraDesconto::CalculaDescontoNovo() {
    try {
        m_novo->setText(FormataFloat(QStringLiteral("##0.00"), CalculaDescontoTabela(Descontos(), TRegraDifIcms::Separa)));
    } catch (const EConversao&) {
        MostraErro(kMsgValorInvalido);
    }
}

void TfrmAlteraDesconto::ExecutaAlteracao() {
    const QStringList descontos = Descontos();
    const TResultadoFiltro r = Altera(ComandoDescontos(descontos, QDate::currentDate()));
    if (!Conclui(r, QStringLiteral("Descontos atualizados com sucesso!"))) return;
    LimpaFiltro(cfIPI | cfGrupo | cfSubGrupo);
    for (QLineEdit* e : m_descontos) e->clear();
    m_novo->setText(QStringLiteral("0,00"));
}

// ---- Surcharges ---------------------------------------------------------------------------------------
TfrmAlteraAcrescimos::TfrmAlteraAcrescimos(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::Acrescimos, parent) {
    const struct {
        const char* nome;
        const char* rotulo;
    } campos[] = {
        {"msePerICMS", "ICMS (%)"},
        {"msePerIPI", "IPI (%)"},
        {"msePerFrete", "Frete (%)"},
        {"msePerEncFin", "Encargos Financeiros (Valor)"},
        {"msePerDespAce", "Despesas acessórias  (Valor)"},
        {"msePerOutDesp", "Outras despesas  (Valor)"},
    };
    int i = 0;
    for (const auto& c : campos) {
        // An empty surcharge is 0, never NULL.
        QLineEdit* e = NovoValor(c.nome, QString::fromUtf8(c.rotulo), i % 3, (i / 3) * 3, QString(), false, false);
        e->setText(QStringLiteral("0,00"));
        m_campos << e;
        ++i;
    }
    m_falha = QStringLiteral("Erro ao atualizar impostos e acréscimos!\r\n");
    FinalizaMontagem();
}

void TfrmAlteraAcrescimos::ExecutaAlteracao() {
    std::array<double, 6> valores{};
    for (int i = 0; i < 6; ++i) valores[size_t(i)] = ValorEdit(m_campos[i]);
    const TResultadoFiltro r = Altera(ComandoAcrescimos(valores, QDate::currentDate()));
    // The six fields keep what was typed: the next run writes what the window shows.
    if (Conclui(r, QStringLiteral("Impostos e acréscimos atualizados com sucesso!"))) LimpaFiltro(cfIPI);
}

// ---- Cost from the list price --------------------------------------------------------------------------
TfrmAltCustoPelaTabela::TfrmAltCustoPelaTabela(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::CustoPelaTabela, parent) {
    findChild<QWidget*>(QStringLiteral("grpAlteracoes"))->hide();
    m_falha = QStringLiteral("Erro ao atualizar os custos pela tabela!\r\n");
    FinalizaMontagem();
}

void TfrmAltCustoPelaTabela::ExecutaAlteracao() {
    const TResultadoFiltro r =
        AlteraPorProduto([](QSqlDatabase db) { return CustoTabelaEmBlocos(db, false, false); }, 500);
    if (Conclui(r, QStringLiteral("Custo atualizado com sucesso!"), QStringLiteral("sem preço de tabela"))) LimpaFiltro(cfCurva);
}

}  // namespace orv
