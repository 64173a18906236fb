#pragma once
// "Entrada de Notas Fiscais" (module 3): the buyer types the supplier's invoice, its header on the
// pages "NF", "Outras Informações" and "Notas referenciadas" and its items below, and closes it with
// F8 (the checks, the differences, the closing view). The window gathers what is typed;
// purchasing/invoices checks, writes and closes, each write conditional on the status the window
// loaded, and the grid is read back from the stored rows after every write.
#include "partners/PersonalizaCondPag.h"
#include "purchasing/invoices/ItensNF.h"
#include "purchasing/invoices/ValidacaoNota.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>

namespace Ui {
class TfrmNotaFiscal;
}
class QAction;
class QLineEdit;
class TDBZLookUpEdit;
class TfrmFechamentoNF;

class TfrmNotaFiscal : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNotaFiscal(QWidget* parent = nullptr);
    ~TfrmNotaFiscal() override;

    QString Modo;                      // 'I', 'A', 'E', 'P' or empty before the first choice
    bool EntradaSimplificada = false;  // set by the menu entry that opened the window
    bool Fechada() const { return m_fechada; }
    bool Reaberta() const { return m_reaberta; }
    QString ModoItem() const { return m_modoItem; }
    const QList<orv::TParcelaPersonalizada>& Parcelas() const { return m_parcelas; }
    TfrmFechamentoNF* Fechamento() const { return m_fechamento; }
    // Products this window holds locked (their grid rows).
    QSet<int> ProdutosTravados() const { return m_travados; }

    // Operations other parts of the program call.
    bool CarregaNota();
    bool ValidaNota();
    bool GravaNota();
    void LimpaNota();
    void HabilitaChave(bool ativo);
    void HabilitaCabecalho(bool ativo);
    bool VerificaNotaExistente();
    bool ValidaSerieNota();
    void AjustaModo(bool carregada);
    void TrataTipoNF();
    void CarregaItensNota();
    void EditaItemNota(bool ativo);

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnListarClick();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnFechaNotaClick();
    void btnFechamentoDifClick();
    void btnPersonalizaClick();
    void btnReabrirClick();
    void btnXMLClick();
    void ImportaPedidoCompraClick();
    void ImprimeNotaClick();
    void AtualizaPVClick();
    void AlteraNfFechadaClick();
    void btnLeXMLClick();
    // The NF-e import of "XML" once a file was chosen; true when the invoice was written and loaded.
    bool ImportaXML(const QString& arquivo);
    void btnIncluirItemClick();
    void btnAlterarItemClick();
    void btnExcluirItemClick();
    void btnConfirmarItemClick();
    void btnCancelarItemClick();
    void btnIncluirNFeClick();
    Ui::TfrmNotaFiscal* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void DefineModo(const QString& modo);
    void ConfiguraCampos();
    void ConfiguraLookups();
    void Habilita(QWidget* w, bool h) const;
    int CodFor() const;
    QString NumNF() const;
    orv::TNotaDigitada Digitada() const;
    orv::TCabecalhoNotaDigitado CabecalhoDigitado() const;
    bool Recusa(const std::optional<orv::TRecusaNota>& r);
    // Lookups by code: true when found (and the focus moved on).
    bool FornecedorDigitado(bool moveFoco);
    bool AplicaFornecedor(int codigo);
    bool CondicaoDigitada(bool moveFoco);
    bool TransportadoraDigitada(bool moveFoco);
    bool CFOPItemDigitado(bool moveFoco);
    bool ClassFiscalDigitada(bool lista);
    bool AbreLista(TDBZLookUpEdit* l, bool todos);
    void DepoisDaEscolha(TDBZLookUpEdit* l);
    // Leaving a code field by Tab checks it as Enter does; an unknown code keeps the focus.
    void CodigoDeixado(QLineEdit* campo);
    bool CFOPDigitado(bool pergunta);
    bool NumeroDigitado();
    bool EscolheNota(const QString& sql, const QVariantList& valores, const QString& titulo);
    void MostraFechamentoPainel(bool mostra);
    void HabilitaFerramentas(bool h);
    void LiberaProdutos();
    // Items
    int LinhaAtual() const;
    int NumItemDaLinha(int linha) const;
    void MostraItem(int linha, bool editar);
    bool EscolheProduto(QLineEdit* campo);
    bool AplicaProduto(int codPro);
    orv::TCamposItemNF CamposItem() const;
    void DefineCamposItem(const orv::TCamposItemNF& c);
    orv::TCabecalhoItemNF CabecalhoItem() const;
    void RecalculaItem(QLineEdit* saido);
    void DescontoItem(bool porPercentual);
    void F12Produto();
    void MostraReferenciadas();
    QString EscolheArquivoXML();

    QString m_ultimoModo;
    QString m_statusVisto;
    bool m_fechada = false;
    bool m_reaberta = false;
    QString m_modoItem;
    int m_altEstoqueProposto = 0;
    orv::TRegimeFornecedor m_regime = orv::TRegimeFornecedor::Normal;
    QList<orv::TParcelaPersonalizada> m_parcelas;
    bool m_validacaoNF = false;
    bool m_geraRelEntrada = false;
    QSet<int> m_travados;
    QStringList m_travadosOutros;  // "user - reference" of grid products another user holds
    QList<QAction*> m_acoes;
    QAction* m_menFecharNota = nullptr;
    QAction* m_menAlterarFechada = nullptr;
    QAction* m_menReabrir = nullptr;
    TfrmFechamentoNF* m_fechamento = nullptr;
    bool m_verificandoNumero = false;
    bool m_deixandoCodigo = false;
};

extern TfrmNotaFiscal* frmNotaFiscal;
