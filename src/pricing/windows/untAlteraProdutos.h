/*
 * Four windows declared here each change one group of product attributes on top of
 * TfrmAlteraFiltro. Each overrides ChecaMembro, which can return a TFalhaAlteracao, and
 * ExecutaAlteracao, which carries out the change; the base calls them through those virtuals.
 * TfrmAlteraTravasProduto also overrides Sequencia. The input widgets stay in private members
 * between those calls.
 */
#pragma once
// The bulk changes of sale-side attributes by filter ("Utilitários" > "Produtos"): commission,
// sale locks, stock limits and the maximum discount.
#include "pricing/windows/untAlteraFiltro.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orv {

class TfrmAlteraComissao : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraComissao(QWidget* parent = nullptr);
protected:
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    void Reinicia();
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_comissao = nullptr;
};

class TfrmAlteraTravasProduto : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraTravasProduto(QWidget* parent = nullptr);
protected:
    void Sequencia() override;
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    void Reinicia();
    // Unlike the other widget pointers, these check boxes and the combo boxes below have no
    // initializer, so the constructor must assign every one before any override reads it.
    QCheckBox *m_chbDesc, *m_chbPreco, *m_chbNeg, *m_chbGrupo, *m_chbMult;
    QComboBox *m_cbbDesc, *m_cbbPreco, *m_cbbNeg, *m_cbbGrupo;
    QLineEdit* m_mult = nullptr;
};

class TfrmAlteraLimEstoques : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraLimEstoques(QWidget* parent = nullptr);
protected:
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_limite = nullptr;
};

class TfrmAlteraDescontoMaximo : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraDescontoMaximo(QWidget* parent = nullptr);
protected:
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    QLineEdit* m_desconto = nullptr;
};

}  // namespace orv
