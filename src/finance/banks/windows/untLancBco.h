#pragma once
// "Lançamentos Bancários" (module 90): one bank account's entries typed by hand with the bank
// balance before the period, and "Edita lançamentos bancários", the modal editor of one entry.
// finance/banks/LivrosAntigos numbers, checks, writes and re-chains.
#include "finance/banks/LivrosAntigos.h"

#include <QDialog>
#include <QWidget>
#include <optional>

namespace Ui {
class TfrmLancBco;
class TfrmEditaLancBco;
}

class TfrmEditaLancBco : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaLancBco(QWidget* parent = nullptr);
    ~TfrmEditaLancBco() override;
    // A new entry of the account, or a change of the entry as the list read it.
    void Inclusao(int codConta);
    void Alteracao(const orv::bancos::TLancBco& carregado);
    bool btnConfirmarClick();
    Ui::TfrmEditaLancBco* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int m_conta = 0;
    std::optional<orv::bancos::TLancBco> m_carregado;
};

class TfrmLancBco : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLancBco(QWidget* parent = nullptr);
    ~TfrmLancBco() override;

    void btnFiltrarClick();
    void btnLimparClick();
    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnImprimirClick();
    Ui::TfrmLancBco* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool BuscaConta();
    void ConfiguraListaContas();
    bool Filtra(bool avisa);
    void HabilitaAcoes(bool sim);
    const orv::bancos::TLancBco* Atual() const;

    std::optional<orv::bancos::TContaBancaria> m_conta;
    orv::bancos::TFiltroLancBco m_filtro;
    orv::bancos::TListaLancBco m_lista;
    bool m_filtrado = false;
};

extern TfrmLancBco* frmLancBco;
