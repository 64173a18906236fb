#pragma once
// The price analysis's changes over every listed product, one small modal dialog each:
// " &Margem" TfrmAlteraMargem2, "Margem perc." TfrmAltMargPercentual, "Descontos" TfrmAltDesconto,
// "Acréscimos" TfrmAltAcrescimos, "Preço tabela" TfrmAltPrecoTabela, "Preço custo" TfrmAltPrecoCusto,
// "Preço venda" TfrmAltPrecoVenda, "Promoção" TfrmAltPromocao. Each checks its fields, asks where
// the change is wide, and runs its change over the codes it was given in one transaction.
#include "pricing/AnalisePreco.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace Ui {
class TfrmAlteraMargem2;
class TfrmAltMargPercentual;
class TfrmAltDesconto;
class TfrmAltAcrescimos;
class TfrmAltPrecoTabela;
class TfrmAltPrecoCusto;
class TfrmAltPrecoVenda;
class TfrmAltPromocao;
}  // namespace Ui

namespace orv {

class TfrmDialogoLista : public QDialog {
    Q_OBJECT
public:
    TfrmDialogoLista(const QList<int>& Codigos, QWidget* parent);
    void Executar();
    // The current user's own hold on a listed product does not keep it out (the analysis opened
    // from the product window that holds it).
    bool AceitaTravaPropria = false;

protected:
    // Checks and questions; false stops before anything is written.
    virtual bool Valida() = 0;
    // The change with the values read from the fields, to run off the window's thread.
    using TTrabalhoLista = std::function<TResultadoLista(QSqlDatabase, const TOpcoesLista&)>;
    virtual TTrabalhoLista Aplica() = 0;
    virtual QString Sucesso() const = 0;
    virtual QString Motivo() const { return QStringLiteral("sem custo"); }
    void Liga(QPushButton* executar, QPushButton* cancelar);
    void keyPressEvent(QKeyEvent* e) override;
    // An empty field is no value; otherwise the amount it shows.
    static std::optional<double> Opcional(QLineEdit* e);
    static bool SegundoPreco();
    QList<int> m_codigos;
};

class TfrmAlteraMargem2 : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAlteraMargem2(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAlteraMargem2() override;
    Ui::TfrmAlteraMargem2* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAlteraMargem2> m_ui;
};

class TfrmAltMargPercentual : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltMargPercentual(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltMargPercentual() override;
    Ui::TfrmAltMargPercentual* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltMargPercentual> m_ui;
};

class TfrmAltDesconto : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltDesconto(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltDesconto() override;
    Ui::TfrmAltDesconto* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltDesconto> m_ui;
};

class TfrmAltAcrescimos : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltAcrescimos(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltAcrescimos() override;
    Ui::TfrmAltAcrescimos* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltAcrescimos> m_ui;
};

class TfrmAltPrecoTabela : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltPrecoTabela(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltPrecoTabela() override;
    Ui::TfrmAltPrecoTabela* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltPrecoTabela> m_ui;
};

class TfrmAltPrecoCusto : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltPrecoCusto(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltPrecoCusto() override;
    Ui::TfrmAltPrecoCusto* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltPrecoCusto> m_ui;
};

class TfrmAltPrecoVenda : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltPrecoVenda(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltPrecoVenda() override;
    Ui::TfrmAltPrecoVenda* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltPrecoVenda> m_ui;
};

class TfrmAltPromocao : public TfrmDialogoLista {
    Q_OBJECT
public:
    explicit TfrmAltPromocao(const QList<int>& Codigos, QWidget* parent = nullptr);
    ~TfrmAltPromocao() override;
    Ui::TfrmAltPromocao* ui() const { return m_ui.get(); }

protected:
    bool Valida() override;
    TTrabalhoLista Aplica() override;
    QString Sucesso() const override;
    QString Motivo() const override;

private:
    std::unique_ptr<Ui::TfrmAltPromocao> m_ui;
};

}  // namespace orv
