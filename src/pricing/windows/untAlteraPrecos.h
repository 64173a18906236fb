#pragma once
// The bulk changes of margins and prices by filter ("Análise de preço" menu): margin by value and
// by percentage, sale price, cost and list price by percentage, list discounts, surcharges and the
// cost from the list price. Each is the frame of untAlteraFiltro.h with its change fields.
#include "pricing/windows/untAlteraFiltro.h"

class QLineEdit;

namespace orv {

class TfrmAlteraMargem : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraMargem(QWidget* parent = nullptr);
protected:
    void Sequencia() override;
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    double m_margem = 0;
};

// The four members that scale a price or the margin by a typed percentage.
class TfrmAlteraPercentual : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    TfrmAlteraPercentual(TMembroAlteracao Membro, const char* Campo, const QString& Rotulo, QWidget* parent = nullptr);
protected:
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    QLineEdit* m_percentual = nullptr;
    double m_valor = 0;
};

class TfrmAltMargLucroPercentual : public TfrmAlteraPercentual {
    Q_OBJECT
public:
    explicit TfrmAltMargLucroPercentual(QWidget* parent = nullptr);
protected:
    void ExecutaAlteracao() override;
};

class TfrmAltPreVendaPercentual : public TfrmAlteraPercentual {
    Q_OBJECT
public:
    explicit TfrmAltPreVendaPercentual(QWidget* parent = nullptr);
protected:
    void ExecutaAlteracao() override;
};

class TfrmAltPreCusto : public TfrmAlteraPercentual {
    Q_OBJECT
public:
    explicit TfrmAltPreCusto(QWidget* parent = nullptr);
protected:
    void ExecutaAlteracao() override;
};

class TfrmAlteraPrecoTabela : public TfrmAlteraPercentual {
    Q_OBJECT
public:
    explicit TfrmAlteraPrecoTabela(QWidget* parent = nullptr);
protected:
    void ExecutaAlteracao() override;
};

class TfrmAlteraDesconto : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraDesconto(QWidget* parent = nullptr);
    void CalculaDescontoNovo();
protected:
    void ExecutaAlteracao() override;
private:
    QStringList Descontos() const;
    QList<QLineEdit*> m_descontos;
    QLineEdit* m_novo = nullptr;
};

class TfrmAlteraAcrescimos : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraAcrescimos(QWidget* parent = nullptr);
protected:
    void ExecutaAlteracao() override;
private:
    QList<QLineEdit*> m_campos;
};

class TfrmAltCustoPelaTabela : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAltCustoPelaTabela(QWidget* parent = nullptr);
protected:
    void ExecutaAlteracao() override;
};

}  // namespace orv
