#include "pricing/windows/untAlteraProdutos.h"

#include "foundation/Dialogos.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {

TfrmAlteraComissao* frmAlteraComissao = nullptr;
TfrmAlteraTravasProduto* frmAlteraTravasProduto = nullptr;
TfrmAlteraLimEstoques* frmAlteraLimEstoques = nullptr;
TfrmAlteraDescontoMaximo* frmAlteraDescontoMaximo = nullptr;

const bool registrados[] = {
    RegistraJanela(QStringLiteral("mamModComissao"), [] { AbreFormulario(frmAlteraComissao); }),
    RegistraJanela(QStringLiteral("mamAlterarTravas"), [] { AbreFormulario(frmAlteraTravasProduto); }),
    RegistraJanela(QStringLiteral("mamAltLimEst"), [] { AbreFormulario(frmAlteraLimEstoques); }),
    RegistraJanela(QStringLiteral("mamAlteraDescontoMaximo"), [] { AbreFormulario(frmAlteraDescontoMaximo); }),
};

// An amount that must be given: the empty and the unreadable field each have their message.
std::optional<TFalhaAlteracao> ValorExigido(const QLineEdit* e, const char* vazio, const char* invalido, double& valor) {
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return TFalhaAlteracao{QString::fromUtf8(vazio), TTipoMensagem::Aviso, e->objectName()};
    if (!LeValorDigitado(t, valor)) return TFalhaAlteracao{QString::fromUtf8(invalido), TTipoMensagem::Erro, e->objectName()};
    return std::nullopt;
}

}  // namespace

// ---- Commission --------------------------------------------------------------------------------------
TfrmAlteraComissao::TfrmAlteraComissao(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::Comissao, parent) {
    Alteracoes()->addWidget(new QLabel(QStringLiteral("Comissionado"), this), 0, 0);
    m_tipo = NovaLista("cbbComissionado",
                       {QStringLiteral("Indice Vendedor"), QStringLiteral("Comissão Fixa"), QStringLiteral("Não Comissionado")}, 0, 1);
    m_comissao = NovoValor("mseComissao", QStringLiteral("Comissão"), 1, 0, QStringLiteral("%"), false);
    // Only a fixed commission has a percentage of its own.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_comissao->setEnabled(i == 1);
        if (i != 1) m_comissao->setText(QStringLiteral("0,00"));
    });
    Reinicia();
    m_falha = QStringLiteral("Erro ao realizar a atualização das comissões!\r\n");
    FinalizaMontagem();
}

void TfrmAlteraComissao::Reinicia() {
    m_tipo->setCurrentIndex(0);
    m_comissao->setText(QStringLiteral("0,00"));
    m_comissao->setEnabled(false);
}

std::optional<TFalhaAlteracao> TfrmAlteraComissao::ChecaMembro() {
    double v = 0;
    if (!m_comissao->text().trimmed().isEmpty() && !LeValorDigitado(m_comissao->text(), v))
        return TFalhaAlteracao{QStringLiteral("Valor da comissao inválido!"), TTipoMensagem::Erro, m_comissao->objectName()};
    return std::nullopt;
}

void TfrmAlteraComissao::ExecutaAlteracao() {
    const QString letras = QStringLiteral("ICN");
    const QString t = m_comissao->text().trimmed();
    const std::optional<double> comissao = t.isEmpty() ? std::nullopt : std::optional<double>(ValorEdit(m_comissao));
    // The fields are emptied after a failure as after a success.
    struct TLimpa {
        TfrmAlteraComissao* j;
        ~TLimpa() {
            j->LimpaFiltro(cfCurva | cfGrupo | cfSubGrupo);
            j->Reinicia();
        }
    } limpa{this};
    const TResultadoFiltro r = Altera(ComandoComissao(letras[qMax(0, m_tipo->currentIndex())], comissao));
    Conclui(r, QStringLiteral("Comissão atualizada com sucesso!"));
}

// ---- Sale locks ---------------------------------------------------------------------------------------
TfrmAlteraTravasProduto::TfrmAlteraTravasProduto(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::Travas, parent) {
    const QStringList simNao{QStringLiteral("SIM"), QStringLiteral("NÃO")};
    m_chbDesc = NovaMarca("chbPermiteDesc", QStringLiteral("Permite desconto"), 0, 0);
    m_cbbDesc = NovaLista("cbbPermiteDesc", simNao, 0, 1);
    m_chbPreco = NovaMarca("chbTravaPreco", QStringLiteral("Trava preço"), 1, 0);
    m_cbbPreco = NovaLista("cbbTravaPreco", simNao, 1, 1);
    m_chbNeg = NovaMarca("chbPermiteNeg", QStringLiteral("Permite negativo"), 2, 0);
    m_cbbNeg = NovaLista("cbbPermiteNeg", simNao, 2, 1);
    m_chbGrupo = NovaMarca("chbGrupoSim", QStringLiteral("Grupo similar"), 3, 0);
    m_cbbGrupo = NovaLista("cbbGrupoSim", {"A", "B", "C", "D", "E", "F", "G", "H"}, 3, 1);
    m_chbMult = NovaMarca("chbQtdMult", QStringLiteral("Qtd.múltipla p/venda"), 4, 0);
    m_mult = new QLineEdit(this);
    m_mult->setObjectName(QStringLiteral("mseQtdMult"));
    m_mult->setMaximumWidth(80);
    ConectaFiltroNumero(m_mult, QStringLiteral("#0."), true);
    Alteracoes()->addWidget(m_mult, 4, 1);
    Reinicia();
    m_falha = QStringLiteral("Erro ao Atualizar dados!\r\n");
    FinalizaMontagem();
}

void TfrmAlteraTravasProduto::Reinicia() {
    for (QComboBox* c : {m_cbbDesc, m_cbbPreco, m_cbbNeg}) c->setCurrentIndex(1);
    m_cbbGrupo->setCurrentIndex(0);   // never a run without a letter
}

std::optional<TFalhaAlteracao> TfrmAlteraTravasProduto::ChecaMembro() {
    const QString t = m_mult->text().trimmed();
    if (!t.isEmpty() && t.toInt() < 2)
        return TFalhaAlteracao{QStringLiteral("Qtde. múltipla deve ser no mínimo 2 unidades ou valor nulo!"), TTipoMensagem::Erro,
                               m_mult->objectName()};
    return std::nullopt;
}

void TfrmAlteraTravasProduto::Sequencia() {
    if (FiltroVazio()) {
        MostraFalha(TFalhaAlteracao{QStringLiteral("Informe um filtro!"), TTipoMensagem::Aviso, QStringLiteral("mseCodFabr")});
        return;
    }
    bool algum = false;
    for (QCheckBox* c : {m_chbDesc, m_chbPreco, m_chbNeg, m_chbGrupo, m_chbMult}) algum = algum || c->isChecked();
    if (!algum) {
        MostraErro(QStringLiteral("Marque pelo menos uma alteração!"));
        return;
    }
    if (MostraFalha(Valida(false))) return;
    if (!Confirma(QStringLiteral("Deseja efetuar as atualizações?"))) return;
    ExecutaAlteracao();
}

void TfrmAlteraTravasProduto::ExecutaAlteracao() {
    TTravasProduto t;
    const struct {
        QCheckBox* marca;
        QComboBox* lista;
        std::optional<bool>& destino;
    } marcas[] = {{m_chbDesc, m_cbbDesc, t.PermiteDesc}, {m_chbPreco, m_cbbPreco, t.TravaPreco}, {m_chbNeg, m_cbbNeg, t.PermiteNeg}};
    for (const auto& m : marcas)
        if (m.marca->isChecked()) m.destino = m.lista->currentIndex() == 0;
    if (m_chbGrupo->isChecked()) t.GrupoSim = m_cbbGrupo->currentText();
    t.AlteraQtdMult = m_chbMult->isChecked();
    if (!m_mult->text().trimmed().isEmpty()) t.QtdMult = m_mult->text().trimmed().toInt();
    const TResultadoFiltro r = Altera(ComandoTravas(t));
    if (!Conclui(r, QStringLiteral("Travas de produtos atualizadas com sucesso!"))) return;
    LimpaCampos();
    Reinicia();
}

// ---- Stock limits -------------------------------------------------------------------------------------
TfrmAlteraLimEstoques::TfrmAlteraLimEstoques(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::LimitesEstoque, parent) {
    Alteracoes()->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 0);
    m_tipo = NovaLista("cbbTipo", {QStringLiteral("Máximo"), QStringLiteral("Mínimo")}, 0, 1);
    m_limite = NovoValor("mseLimite", QStringLiteral("Limite"), 1, 0, QString(), false);
    m_falha = QStringLiteral("Erro ao atualizar limites de estoque!\r\n");
    FinalizaMontagem();
}

std::optional<TFalhaAlteracao> TfrmAlteraLimEstoques::ChecaMembro() {
    double v = 0;
    return ValorExigido(m_limite, "O limite deve ser informado!", "O limite informado não é válido!", v);
}

void TfrmAlteraLimEstoques::ExecutaAlteracao() {
    const bool maximo = m_tipo->currentIndex() == 0;
    const TResultadoFiltro r = Altera(ComandoLimiteEstoque(maximo, ValorEdit(m_limite)));
    if (!Conclui(r, maximo ? QStringLiteral("Estoque máximo atualizado com sucesso!") : QStringLiteral("Estoque mínimo atualizado com sucesso!")))
        return;
    LimpaFiltro(cfGrupo | cfSubGrupo);
    m_limite->clear();
}

// ---- Maximum discount ----------------------------------------------------------------------------------
TfrmAlteraDescontoMaximo::TfrmAlteraDescontoMaximo(QWidget* parent) : TfrmAlteraFiltro(TMembroAlteracao::DescontoMaximo, parent) {
    m_desconto = NovoValor("mseDescontoMaximo", QStringLiteral("Desconto Máximo"), 0, 0, QStringLiteral("%"), false);
    m_falha = QStringLiteral("Erro ao atualizar desconto máximo!\r\n");
    FinalizaMontagem();
}

std::optional<TFalhaAlteracao> TfrmAlteraDescontoMaximo::ChecaMembro() {
    double v = 0;
    return ValorExigido(m_desconto, "Desconto máximo deve ser informado!", "Valor do desconto máximo inválido!", v);
}

void TfrmAlteraDescontoMaximo::ExecutaAlteracao() {
    const TResultadoFiltro r = Altera(ComandoDescontoMaximo(ValorEdit(m_desconto)));
    if (!Conclui(r, QStringLiteral("Desconto máximo atualizado com sucesso!"))) return;
    LimpaFiltro(cfGrupo | cfSubGrupo);
    m_desconto->clear();
}

}  // namespace orv
