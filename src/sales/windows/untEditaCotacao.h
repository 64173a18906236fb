#pragma once
// "Edita cotação": quantity, price and discount of one product line of the terminal's quote. The
// fields' links live in orv::vendas::TEditaItem; "Confirmar" writes through the terminal
// (TTerminalVendas::GravaItem) in one transaction.
//
// Callers follow one protocol: create the single instance frmEditaCotacao, set the product, its
// starting values and QtdMultipla, call EditaItem(origin), free it (AbreEditaCotacao does all that).
#include "sales/EditaItem.h"
#include "sales/TerminalVendas.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmEditaCotacao;
}

class TfrmEditaCotacao : public QDialog {
    Q_OBJECT
public:
    TfrmEditaCotacao(orv::vendas::TTerminalVendas& terminal, QWidget* parent = nullptr);
    ~TfrmEditaCotacao() override;

    int QtdMultipla = 0;
    orv::vendas::TProdutoItem Produto;
    double QtdOrigem = 1, PrecoOrigem = 0, DescontoOrigem = 0;
    bool SegundoPreco = false;   // the terminal offers the second price

    // Prepares the fields for the origin ("P", "O" or "S") and shows the dialog; true once written.
    bool EditaItem(const QString& Origem);
    void btnConfirmarClick();
    void btnDescontoClick();
    void AlternaPreco();

    Ui::TfrmEditaCotacao* ui;
    std::unique_ptr<orv::vendas::TEditaItem> Modelo;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orv::vendas::TCampoItem Campo(QObject* o) const;
    QWidget* Controle(orv::vendas::TCampoItem c) const;
    void Le();
    void Mostra();
    void Foca(orv::vendas::TCampoItem c);
    orv::vendas::TCampoItem Sai(orv::vendas::TCampoItem c);

    orv::vendas::TTerminalVendas& m_terminal;
    bool m_emRegra = false;
    bool m_gravou = false;
};

extern TfrmEditaCotacao* frmEditaCotacao;

// The whole protocol for one edit; true when the line was written.
bool AbreEditaCotacao(orv::vendas::TTerminalVendas& terminal, const QString& origem, const orv::vendas::TProdutoItem& produto,
                      int qtdMultipla, double qtd, double preco, double desconto, bool segundoPreco, QWidget* pai);
