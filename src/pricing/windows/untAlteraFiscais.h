#pragma once
// The bulk changes of tax codes by filter ("Utilitários" > "Produtos"): the ticked fiscal columns,
// the fiscal code with the PIS flag (audited), and the tax situation.
#include "pricing/windows/untAlteraFiltro.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDBZLookUpEdit;

namespace orv {

class TfrmAlteraICMSeTributacao : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraICMSeTributacao(QWidget* parent = nullptr);
protected:
    void Sequencia() override;
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    struct TLinha {
        QCheckBox* marca;
        QWidget* valor;
        QString mensagem;
    };
    QList<TLinha> m_linhas;
    TCamposFiscais m_campos;
};

class TfrmAlteraPiseCodFiscal : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraPiseCodFiscal(QWidget* parent = nullptr);
protected:
    void Sequencia() override;
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    QLineEdit* m_codFiscal = nullptr;
    QComboBox* m_temPis = nullptr;
    QString m_ncm;
    bool m_semFiltro = false;
};

class TfrmAlteraSitTribut : public TfrmAlteraFiltro {
    Q_OBJECT
public:
    explicit TfrmAlteraSitTribut(QWidget* parent = nullptr);
protected:
    void Sequencia() override;
    std::optional<TFalhaAlteracao> ChecaMembro() override;
    void ExecutaAlteracao() override;
private:
    QLineEdit* m_codigo = nullptr;
    TDBZLookUpEdit* m_nome = nullptr;
};

}  // namespace orv
