#pragma once
// "Alterar preço por produto": cost, margin, sale price and stock of one product, or of the product
// and its listed similars at once, each held under its record lock while the window works on it.
#include "foundation/windows/JanelaFechamento.h"
#include "pricing/AltPrecoProduto.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmAltPrecoProduto;
}
class QLineEdit;

namespace orv {

class TfrmAltPrecoProduto : public QWidget, public IJanelaFechamento {
    Q_OBJECT
public:
    explicit TfrmAltPrecoProduto(QWidget* parent = nullptr);
    ~TfrmAltPrecoProduto() override;

    void LimpaTela(bool edicao);
    bool Escolhe(int CodPro);
    void CarregaLinha(int linha);
    void RecalculaPrecos(QLineEdit* deixado);
    void Confirmar();
    void ExecutarEmTodos();
    void Cancelar();
    const TListaTravas& Travas() const { return m_travas; }
    QList<TProdutoAltPreco> Linhas() const { return m_linhas; }
    bool EmEdicao() const { return m_edicao; }
    Ui::TfrmAltPrecoProduto* ui() const { return m_ui.get(); }

    void LiberaTravas() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Procura(TBuscaAltPreco campo, QLineEdit* edit);
    void FocoInicial();
    void MostraGrade();
    TValoresAltPreco Valores() const;
    static TAlvoAltPreco Alvo(const TProdutoAltPreco& p);
    // After a save refused because another workstation changed the prices: the grid and the fields
    // as stored now.
    void Recarrega();
    std::unique_ptr<Ui::TfrmAltPrecoProduto> m_ui;
    QList<TProdutoAltPreco> m_linhas;
    TListaTravas m_travas;
    int m_codCarregado = 0;
    double m_estoqueVisto = 0;
    bool m_edicao = false;
    bool m_semEstoque = false;   // no right to change the stock
};

extern TfrmAltPrecoProduto* frmAltPrecoProduto;

}  // namespace orv
