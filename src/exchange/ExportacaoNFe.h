#pragma once
// Invoicing a sale: the NF-e records (NFVENDA, its lines and instalments) made from one sales order
// or from every order behind a receivable group, for the fiscal program to sign and send. The
// window gathers the carrier, the freight and the instalments; this keeps the invoice being built,
// loads it and writes it in one transaction that also marks the orders.
//
//   TExportacaoNFe e(db);
//   if (e.Abre(codCli, codPed, QString())) { ... window ...; int n = e.Confirma(perguntaUltima); }
#include "exchange/ValoresNFe.h"
#include "foundation/Conexao.h"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::exportacao {

// Who pays the freight, as FRETEPORCONTA stores it.
enum TFretePorConta { kFreteEmitente = 0, kFreteDestinatario = 1, kFreteTerceiros = 2, kSemFrete = 3 };

extern const QString kMsgClienteIncompleto;

struct TClienteNFe {
    int CodCli = 0;
    QString Nome, Cpf, Cnpj, Ie, Cep, Endereco, Numero, Bairro, Cidade, Telefone, Uf, ConsumidorFinal;
    bool Existe = false;
};
TClienteNFe LeClienteNFe(int codCli, QSqlDatabase db = zcnOrvalis());
// CPF or CNPJ; registration with a CNPJ; name, postal code, street, number, district, city, phone.
bool CadastroCompleto(const TClienteNFe& c);

struct TPedidoNFe {
    int CodPed = 0;
    QDate Data;
    int CodCli = 0;
    double Frete = 0, Despesas = 0, DescontoGeral = 0;
    int CodPedEcf = 0;  // as seen at load: the marking requires it unchanged
    int TipoVenda = 1;
    QString Assinatura; // the stored order as loaded (AssinaturaPedidoNFe): the invoice is written only over it
};

// What an order's invoice lines come from, as one text: header amounts, customer, lines and
// services. Read at load and again inside the confirmation: another text means the order changed.
QString AssinaturaPedidoNFe(int codPed, QSqlDatabase db = zcnOrvalis());

// The manual (paper) invoice that holds an order, or 0: a sale gets one fiscal document.
int NotaManualDoPedido(int codPed, QSqlDatabase db = zcnOrvalis());

// The invoice-wide facts the lines are worked out with, for that customer as stored now: the
// firm's and the customer's states, the destination-state share and its rates, the settings.
TContextoNFe ContextoCliente(int codCli, QSqlDatabase db = zcnOrvalis());

struct TParcelaNFe {
    int NParc = 0;
    QDate Vencimento;
    double Valor = 0;
};

// The header as the window edits it.
struct TCabecalhoNFe {
    QString Serie = QStringLiteral("1"), SubSerie = QStringLiteral("1");
    int CodCli = 0;
    int CodTipoVenda = 1;
    QDate DataEmi;
    double VlrFrete = 0, VlrSeguro = 0, OutrasDesp = 0;
    std::optional<int> CodTrans;
    QString PlacaVeic, UfVeic, EspecieVol, NumeroVol, Marca;
    std::optional<double> QtdVol, PesoBruto, PesoLiquido;
    int FretePorConta = kFreteDestinatario;
    QString ObsFiscal, DadosCorpoNF;
    QString NFManual = QStringLiteral("N");
    int CampoImp = 0;
};

// How a load ended: the whole export is abandoned (an order already invoiced, a refusal), or it goes on.
enum class TResultadoCarga { Carregado, Pulado, Abandonar };

// Answers the confirmation needs from the user, asked before any transaction is opened.
struct TPerguntasNFe {
    // The number of the last invoice issued, asked when no invoice exists yet; nullopt cancels.
    std::function<std::optional<QString>()> UltimaNota;
};

class TExportacaoNFe {
public:
    explicit TExportacaoNFe(QSqlDatabase db = zcnOrvalis());

    // The opening: customer check, load, product and stock checks, defaults. False (after the
    // message) when no window is to be shown.
    bool Abre(int codCli, int codPed, const QString& documento);

    TResultadoCarga CarregaPedido(int codPed);
    TResultadoCarga CarregaDocumento(const QString& documento);
    void CarregaParcelas(int codCli, const QString& documento);
    // "Incluir acréscimos na nota" changed: lines and orders again, instalments kept.
    void DefineIncluirAcrescimos(bool incluir);
    bool IncluirAcrescimos() const { return m_incluirAcrescimos; }

    // The invoice made out to another customer (the window's customer field): every line's CST,
    // CFOP, ICMS, substitution and destination-state share worked out again for him; the orders and
    // their receivable stay the sale's. False (after the message) for a customer that does not
    // exist or whose registry is incomplete: the invoice keeps its customer.
    bool TrocaCliente(int codCli);
    // The customer the orders belong to (the one the export was opened for).
    int ClientePedidos() const { return m_codCliPedidos; }

    // Totals again; when the invoice total changed, the instalments take it.
    void AtualizaTotal();
    double TotalNota() const { return m_totalNota; }
    const TTotaisNFe& Totais() const { return m_totais; }
    double TotalParcelas() const;
    double Diferenca() const;  // invoice total − instalments, to 2 decimals

    void IncluiParcela();
    void ExcluiUltimaParcela();

    bool PodeConfirmar() const { return m_podeConfirmar && !m_linhas.isEmpty(); }

    // Writes the invoice: number, lines, instalments, the orders' mark, one transaction. Returns the
    // number, or 0 when stopped (the reason was shown). `falha` lets tests break a step.
    int Confirma(const TPerguntasNFe& perguntas, const vendas::TFalhaEtapa& falha = {});

    // Saved defaults of the window, replaced in one transaction.
    void GravaPadrao();

    TCabecalhoNFe Cabecalho;
    QVector<TParcelaNFe> Parcelas;
    const QVector<TLinhaNFe>& Linhas() const { return m_linhas; }
    const QVector<TPedidoNFe>& Pedidos() const { return m_pedidos; }
    const TContextoNFe& Contexto() const { return m_contexto; }

private:
    void DefineCliente(int codCli);
    bool CarregaLinhas(const TPedidoNFe& p);
    void Recarrega();
    QStringList ProdutosIncompletos(bool lerDoBanco) const;
    int Grava(int numero, const vendas::TFalhaEtapa& falha);

    QSqlDatabase m_db;
    int m_codPedInicial = 0;
    int m_codCliPedidos = 0;
    QString m_documento;
    bool m_incluirAcrescimos = true;
    bool m_podeConfirmar = true;
    QVector<TLinhaNFe> m_linhas;
    QVector<TPedidoNFe> m_pedidos;
    QVector<TNatOper> m_operacoes;
    QHash<QString, double> m_aliquotasNcm;
    TContextoNFe m_contexto;
    std::optional<double> m_taxaGrupo;
    double m_totalNota = 0;
    bool m_totalMostrado = false;
    TTotaisNFe m_totais;
};

}  // namespace orv::exportacao
