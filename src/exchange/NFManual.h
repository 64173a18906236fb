#pragma once
// Manual invoices for pre-printed forms: the product lines of the orders behind a receivable
// document (or group) split into invoices of as many lines as the form holds (NFSAIDA and
// ITEMNFSAIDA), numbered after CONFIG.ULTIMANF.
#include "foundation/Conexao.h"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace orv::exportacao {

// Lines per invoice of a form layout (CONFIG.LAYOUTNF).
int LinhasPorNota(const QString& layout);

struct TLinhaNFManual {
    bool Marcada = true;
    int CodPed = 0;
    int CodPro = 0;
    QString CodProFabr, Descricao;
    double Qtd = 0, Preco = 0, PercDesconto = 0;
    double Total = 0;          // quantity × price less the line discount
    double DescontoGeral = 0;  // the order's general and cashier discount share, in money
    double PerIcms = 0, PerIpi = 0;
};

// One invoice of a split: its number, the indexes of its lines, its net total and discount share.
struct TNotaManual {
    int Numero = 0;
    QVector<int> Linhas;
    double Total = 0;
    double Desconto = 0;
};

// The exported lines (the marked ones, or all when none is marked) split by `porNota` from
// `primeiroNumero`. The general discounts are shared by invoice total; the last invoice takes what
// the rounding left, and with nothing to share by every share is 0.
QVector<TNotaManual> DivideNotas(const QVector<TLinhaNFManual>& linhas, int porNota, int primeiroNumero);
// The indexes the confirmation exports.
QVector<int> LinhasExportadas(const QVector<TLinhaNFManual>& linhas);

class TExportacaoNFManual {
public:
    explicit TExportacaoNFManual(QSqlDatabase db = zcnOrvalis());

    // The customer chosen in the look-up (its registration and CNPJ go on every invoice).
    bool DefineCliente(int codCli);
    int CodCli() const { return m_codCli; }
    const QString& NomeCliente() const { return m_nome; }

    // A receivable document: its order, or the member orders of a group. False when nothing was added.
    bool CarregaItensDocumento(const QString& documento);
    // The member documents of a group made of digits, each loaded as a document.
    void CarregaAgrupamento(const QString& grupo);
    void Limpa();

    void AlternaMarca(int linha);
    void RemoveLinha(int linha);
    double TotalMarcado() const;

    // Writes the invoices in one transaction; returns the numbers written (empty when refused).
    QVector<int> Confirma(const vendas::TFalhaEtapa& falha = {});

    QVector<TLinhaNFManual> Linhas;
    QVector<int> Pedidos() const { return m_pedidos; }

private:
    bool MontaLinhas(const QVector<int>& pedidos);
    QSqlDatabase m_db;
    int m_codCli = 0;
    QString m_nome, m_ie, m_cnpj, m_documento;
    QVector<int> m_pedidos;
};

}  // namespace orv::exportacao
