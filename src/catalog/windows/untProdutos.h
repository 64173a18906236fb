#pragma once
// The product registry window: creates, changes, shows and deletes products, with their prices,
// fiscal profile, vehicle applications, similars and sale suggestions, and holds the record lock of
// the product it shows in change mode.
#include "catalog/Produtos.h"
#include "foundation/windows/JanelaFechamento.h"

#include <QHash>
#include <QMainWindow>
#include <QTableWidget>
#include <functional>
#include <optional>

namespace Ui {
class TfrmProdutos;
}
class QLineEdit;
class TDBZList;

class TfrmProdutos : public QMainWindow, public orv::IJanelaFechamento {
    Q_OBJECT
public:
    explicit TfrmProdutos(QWidget* parent = nullptr);
    ~TfrmProdutos() override;

    // Window state.
    QString Modo;            // "", "I", "A", "E", "P"
    QString ModoOperacao;    // the mode last chosen on the toolbar
    QString CodProFabrAnterior;
    QString CodFabrAnterior;
    double EstoqueAnterior = 0;
    QString NomeImagem;
    int AplicacaoDescricao = 0;

    // What the window asks of the rest of the program; tests replace them.
    std::function<bool(int modulo, const QString& coluna)> Direito;   // rights of the logged user
    std::function<std::optional<QString>()> PedeMotivo;               // reason of a stock change
    std::function<QString()> PesquisaProduto;                         // product search (F12, F2, F4)
    std::function<QString(const QString& pasta)> EscolheImagem;        // picture file in the folder

    // Reloads of the grids (the dialogs call them).
    void CarregaAplicacoes();
    void CarregaSimilares();
    void CarregaProdRel();
    // Loads the product (step of every navigation); false when locked or missing.
    bool CarregaProduto(const QString& codigo);

    Ui::TfrmProdutos* ui;

    // Closing of the program: the product held in change mode is released; a product being typed
    // or changed is offered for saving.
    void LiberaTravas() override;
    bool LiberaTravaEmErro() override;
    bool TemAlteracoesPendentes() const override;
    void SalvaAlteracoes() override;
    void DescartaAlteracoes() override;
    // The generic list behind "Listar"; its statement comes from the product filter each time.
    TDBZList* dblLista = nullptr;

public slots:
    void btnIncluirClick();
    // F3: the price analysis of the product shown, modal; its prices are read again afterwards.
    void btnAnaPrecoClick();
    void RecarregaPrecos();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnListarClick();
    void btnFiltroClick();
    // Enter or double click on the filter grid: the current row's product in change mode (or the
    // deletion/look-up mode already chosen).
    void stgFiltroEscolhe();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnCopiaProdClick();
    void btnPadraoClick();
    void btnIncluirImagemClick();
    void btnExcluirImagemClick();
    void imgCodBarrasClick();
    void btnIncluirAplicacaoClick();
    void btnAlterarAplicacaoClick();
    void btnExcluirAplicacaoClick();
    void btnIncluirSimilarClick();
    void btnExcluirSimilarClick();
    void btnExcluirSimilarTodosClick();
    void btnIncluirProRelClick();
    void btnExcluirProRelClick();
    void btnFiltraSimClick();
    void btnClassTodosClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Operacao(const QString& status, const QString& modo, bool liberaEFoca = true);
    void EscolheDaLista(const QString& codigo);
    void LimpaCampos();
    void HabilitaBotoes(bool sim);
    void HabilitaChaves(bool sim);
    void HabilitaDados(bool sim);
    void RegraFabricante();
    void RegraEstoque();
    void HabilitaAposCarga(QWidget* foco = nullptr);
    void PadroesInclusao();
    void FocoPadrao();
    bool Valida();
    orv::TDadosProduto DadosDaTela() const;
    // The fields right after the load and the stored row they came from: the save writes only what
    // the user changed since, and only while the row still holds it.
    void GuardaCarga(const orv::TDadosProduto& armazenado);
    // What the fields held when the mode was chosen or the product loaded; a mode, a search or a
    // list choice that would drop something typed since asks first.
    QString Instantaneo() const;
    void MarcaInicio();
    bool PodeDescartar();
    QString m_inicio;
    bool Salva();
    bool SalvaPrimeiro();
    void LiberaTrava(bool soComTitular);
    bool BuscaNome(QLineEdit* codigo);
    void BuscaProdutoPor(QLineEdit* campo, const QString& coluna);
    void MostraImagem(const QString& arquivo);
    void RecalculaPreco(QLineEdit* origem);
    bool TemDireito(int modulo, const QString& coluna = QString()) const;
    bool m_carregando = false;
    bool m_validando = false;
    // The caption a percentage field is refused with above 100; empty for the other fields.
    QString RotuloPercentual(const QLineEdit* campo) const;
    QHash<const QLineEdit*, QString> m_valorAoEntrar;
    std::optional<orv::TDadosProduto> m_tela;
    orv::TDadosProduto m_originais;
    bool m_semPE1 = false;
    bool m_semPE2 = false;
};

extern TfrmProdutos* frmProdutos;
