#pragma once
// "Analise de preços": a filtered product list walked one product at a time, its prices recomputed
// by the price formulas and saved, and the tool bar's changes over every listed product.
// AbreAnalisePreco(code, 1) opens it modally for the product window's product; (empty, 2) from the
// menu, modeless, after the filter dialog.
#include "catalog/pesquisa/FiltroProdutos.h"
#include "pricing/AnalisePreco.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>
#include <vector>

namespace Ui {
class TfrmAnalisePreco;
}
class QLineEdit;

namespace orv {

// The product list as the grid shows it: "Cód.Prod.", "Ref.Interna", "Cód.Fabricante", "Estoque", "Descrição".
class TModeloAnalise : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : int(Linhas.size()); }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && m_leitura && !m_leitura->Terminada(); }
    void fetchMore(const QModelIndex& p) override;
    // A new list: its first screen is read now, the rest as the grid scrolls or LeTudo asks.
    void Abre(std::unique_ptr<TLeituraListaAnalise> leitura, int primeiras);
    void LeTudo();
    std::vector<TLinhaAnalise> Linhas;

private:
    void Le(int quantas);
    std::unique_ptr<TLeituraListaAnalise> m_leitura;
};

class TfrmAnalisePreco : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAnalisePreco(QWidget* parent = nullptr);
    ~TfrmAnalisePreco() override;

    int Modo = 2;
    bool Filtra(const QString& CodPro);   // FiltraProdutos and the list; false when cancelled
    void CarregaProdutos();
    void CarregaDadosProduto();
    void CarregaAplicacoes();
    void ModoEdicao(bool editar);
    bool EmEdicao() const { return m_editando; }
    bool ValidaCampos();
    bool GravaAnalise();
    void Confirmar();
    void Cancelar();
    void CalculaPrecoVenda();
    void CalculaValoresTabela();
    void CalculaCustoPelaTabela();
    void CustoTabela();
    void EdicaoRapida(bool ligar);
    QList<int> Codigos() const;
    int ProdutoAtual() const;
    const TPrecosProduto& Lidos() const { return m_lidos; }
    // Called by the per-product grid after it stored a value.
    void DescontosAlterados(double DescTab, double Desc1);
    void AcrescimosAlterados(const std::array<double, 6>& Valores);   // ICMS, IPI, freight, charges, accessory, other
    Ui::TfrmAnalisePreco* ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AbreDialogo(QWidget* d);
    void Localiza(QLineEdit* edit, int coluna);
    void IrPara(int linha);
    double Valor(QLineEdit* e) const;
    std::unique_ptr<Ui::TfrmAnalisePreco> m_ui;
    mutable TModeloAnalise m_modelo;
    TFiltroSQL m_filtro;
    TPrecosProduto m_lidos;          // the prices as loaded (the save's check and the previous cost)
    std::array<double, 6> m_acrescimos{};   // ICMS, IPI, freight, charges, accessory, other
    double m_desc1 = 0;
    bool m_editando = false;
    bool m_rapido = false;
    bool m_carregando = false;
    bool m_temProduto = false;
    // The adopted margin is shown once a filter run from the window has listed products (the list
    // the window opens with does not show it by itself), and while the product window is open.
    bool m_margemPeloFiltro = false;
};

extern TfrmAnalisePreco* frmAnalisePreco;

// Opens the analysis (see above). Mode 1 returns when the modal window closes.
void AbreAnalisePreco(const QString& CodPro, int Modo);

}  // namespace orv
