#pragma once
// The product search window and its entry routine PesquisaProduto.
//
//   QString cod = orv::PesquisaProduto("");          // plain: the chosen internal code, "" when cancelled
//   QString cod = orv::PesquisaProduto("ENTRADA");   // purchase windows: every description kind
//
// Mode "VENDA" belongs to the sales terminal: it installs TTerminalPesquisa (below) when it opens
// and the search then reads the terminal's rate and price rules and hands each chosen row to the
// terminal's item editor through it, staying open for the next product.
#include "catalog/pesquisa/PesquisaProdutos.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QTableView;
class QTimer;

namespace Ui {
class TfrmPesquisaProduto;
}

namespace orv {

QString PesquisaProduto(const QString& Modo = QString());

// What the sales terminal gives the search. Installed by the terminal (DefineTerminalPesquisa) while
// it is open; absent, mode "VENDA" refuses the hand-over with a message.
struct TTerminalPesquisa {
    std::function<double()> TaxaCondPag;       // a discount positive, a surcharge negative
    std::function<int()> MostrarPreco;         // CONDPAG.MOSTRARPRECO of the chosen condition
    std::function<bool()> SegundoPrecoPermitido;
    std::function<bool()> PaginaProdutosAtiva;
    std::function<int()> OrcamentoAtual;
    std::function<QString()> Finalizadora;     // "code - name", empty when none
    std::function<QString()> CondicaoPagamento;
    // The quote item editor: receives the row (quantity already set by the sale multiple), saves the
    // item into the open quote and writes the confirmed quantity and unit price back. True when saved.
    std::function<bool(TProdutoPesquisa& linha, double quantidade)> EditaItem;
};
void DefineTerminalPesquisa(const TTerminalPesquisa* terminal);   // nullptr when the terminal closes
const TTerminalPesquisa* TerminalPesquisa();

// The result list shown in dbgProdutos.
class TModeloProdutos : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_visiveis); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    void sort(int coluna, Qt::SortOrder ordem) override;

    void Limpa();
    void Acrescenta(std::vector<TProdutoPesquisa>&& linhas);
    // Reads up to `maximo` more rows of the search straight into the list; false once it ended.
    bool Le(TPesquisaProduto& pesquisa, size_t maximo);
    bool Vazio() const { return m_visiveis == 0; }
    TProdutoPesquisa* Linha(int i) { return i >= 0 && size_t(i) < m_visiveis ? &m_linhas[size_t(i)] : nullptr; }
    void AtualizaLinha(int i) { emit dataChanged(index(i, 0), index(i, 8)); }
    int Procura(const QString& codProFabr, int inicio = 0) const;
    // Called before a sort, which needs every row: the window reads the rest of its search there.
    std::function<void()> AntesDeOrdenar;

private:
    std::vector<TProdutoPesquisa> m_linhas;
    size_t m_visiveis = 0;   // rows the view knows of; the search reads ahead into m_linhas
};

class TfrmPesquisaProduto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaProduto(QWidget* parent = nullptr);
    ~TfrmPesquisaProduto() override;

    bool ModoVenda = false;
    bool ModoEntrada = false;
    double TaxaCondPag = 0;
    QString TipoPesquisa = QStringLiteral("C");
    bool BuscaSimilar = false;
    QString ProdutoEscolhido;
    int CodOrcamento = 0;

    TModeloProdutos* cdsProdutos() const { return m_produtos; }
    Ui::TfrmPesquisaProduto* ui() const { return m_ui.get(); }

    // The search (F4, the button, Enter in the bar code or in a non-empty internal code, the
    // reference lookups). semSimilares: started by "Similares não cadastrados".
    void btnPesquisaProdutoClick(bool similaresNaoCadastrados = false);
    void btnLimparClick();
    // Current row of the result list, or nullptr.
    TProdutoPesquisa* LinhaAtual();
    // True while the rest of a large answer is still being read (in steps, between events).
    bool PesquisaEmAndamento() const { return m_pesquisa != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void ConfiguraLookups();
    void AplicaConfiguracao();
    void FocoPadrao();
    void MudouLinha();
    void MostraImagem(const TProdutoPesquisa& p);
    void EscolheLinha();
    void ListaCompras();
    void FornecedoresFabricante();
    bool InfComplTravada() const;
    TCriteriosPesquisa Criterios() const;
    QString Config(const QString& coluna) const;

    void ContinuaLeitura();
    void TerminaLeitura();
    void AbandonaPesquisa();

    std::unique_ptr<Ui::TfrmPesquisaProduto> m_ui;
    TModeloProdutos* m_produtos;
    // A large answer is read in steps after the first screen; Esc or a new search abandons it.
    std::unique_ptr<TPesquisaProduto> m_pesquisa;
    QTimer* m_passosLeitura = nullptr;
    QString m_referenciaPendente;   // the typed reference, until its row arrives or the user moves
    // The reference the last search was made by when no product of the list carries it (the list
    // came from its similar codes): the field shows the current row's reference instead, and F3
    // searches the similars of what was typed.
    QString m_referenciaSemProduto;
    bool m_rightPE1 = true, m_rightPE2 = true, m_rightPE3 = true, m_rightPE4 = true, m_rightPE5 = true,
         m_rightPE7 = true;
    bool m_segundoPreco = true;
    bool m_habEstoqueF = false;
    bool m_estoqueFiscalHabilitado = false;
    bool m_listaComprasFeita = false;
};

}  // namespace orv
