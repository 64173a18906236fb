#pragma once
// Electronic quotations: a purchase order published to suppliers (COTACAOFORNECEDOR, one row per
// supplier), their answers (COTACAOFORNECEDORPROD, COTACAOOFERTA, written by the suppliers' online
// tool), the comparison of the answers with a winner per item, and the orders to suppliers generated
// from the winners. Every state change is conditional on the state the user saw and counted.
//
//   auto f = FornecedoresParaPublicar(0, 2);                 // a quotation group
//   if (const QStringList m = ValidaFornecedores(f, publicados, ConfigEmailDoBanco()); m.isEmpty())
//       PublicaCotacao(12, codigos);
#include "catalog/RedeAncora.h"
#include "foundation/Conexao.h"
#include "foundation/RotinasSistema.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv::compras {

// ---- Publication --------------------------------------------------------------------------------

struct TFornecedorPublicar {
    int CodFor = 0;
    QString Nome, Email;
    bool TemSenha = false;
};
// The supplier given (codFor > 0), or else every supplier of the quotation group, by code.
std::vector<TFornecedorPublicar> FornecedoresParaPublicar(int codFor, int codGrupo, QSqlDatabase db = zcnOrvalis());
// One message per fault: already published, no e-mail address, no password; then the mail
// settings. Empty when the publication may go on.
QStringList ValidaFornecedores(const std::vector<TFornecedorPublicar>& fornecedores, const QSet<int>& publicados,
                               const TConfigEmail& email);

struct TPublicado {
    int CodCotacao = 0, CodFor = 0, Status = 0;
    QString Nome, CNPJ;
};
// The order's quotations by number.
std::vector<TPublicado> Publicados(int codPedCompra, QSqlDatabase db = zcnOrvalis());
// True when a stored quotation of the order is closed.
bool CotacaoFinalizada(int codPedCompra, QSqlDatabase db = zcnOrvalis());

// One open quotation per supplier with consecutive numbers, in one transaction that first checks the
// stored state of the order's quotations (refused when closed or when the order is gone); the numbers
// are taken again when another workstation got them first. Returns the numbers.
std::vector<int> PublicaCotacao(int codPedCompra, const std::vector<int>& fornecedores, QSqlDatabase db = zcnOrvalis());

// Close (status 1) or reopen (status 0) every quotation of the order; the rows changed (0: another
// workstation did it first, or none exists).
int FinalizaCotacao(int codPedCompra, QSqlDatabase db = zcnOrvalis());
int ReabreCotacao(int codPedCompra, QSqlDatabase db = zcnOrvalis());

// The quotation e-mail: subject and body lines.
struct TEmailCotacao {
    QString Assunto;
    QStringList Corpo;
};
TEmailCotacao MontaEmailCotacao(int codPedCompra, const QString& observacao, const QString& empresa,
                                const QString& enderecoAplicativo);
// The first address of a list separated by "," or ";".
QString PrimeiroEmail(const QString& emails);
// The quotation e-mail to each supplier at its first address; the names of those whose e-mail did
// not go (the mail routine has shown why, or the user cancelled the sending, which leaves the rest
// unsent). Their rows stand: "&Enviar Email" resends.
QStringList EnviaEmailsCotacao(const TConfigEmail& config, const std::vector<TFornecedorPublicar>& fornecedores,
                               int codPedCompra, const QString& observacao, const QString& empresa);
// The tool's download address (setting "Cotacao/UrlAplicativo", with the program's default).
QString EnderecoAplicativoCotacao();

// ---- The network's prices ("Consultar Âncora") ----------------------------------------------------

struct TResultadoConsultaAncora {
    int Itens = 0, SemCna = 0, Curtos = 0;
    QStringList Falhas;   // items the network could not look up, with its message
};
// Every item's answer gathered first (product search by CNA, then the simulated order with the
// chosen payment condition), then, in one transaction on the quotation still open, its offers and
// answers replaced (price 0 for items without CNA, not found or short) and the descriptions found
// written to the order's items. Throws EOrvalis with the network's message, for a quotation closed
// or gone meanwhile, or for an answer that cannot be read; nothing is written then.
TResultadoConsultaAncora ConsultaPrecosAncora(const TServicoAncora& s, int codPedCompra, int codCotacao,
                                              const QString& condicao, QSqlDatabase db = zcnOrvalis());

// ---- Comparison -----------------------------------------------------------------------------------

struct TRespostaCotacao {
    int CodCotacao = 0, CodFor = 0, CodPro = 0;
    QString NomeFor, Observacao;
    int CodOferta = 0;
    double Preco = 0;      // as stored
    double PrecoAux = 0;   // the working price
};
struct TItemComparativo {
    int CodPro = 0;
    QString CodProFabr, Descricao, Fabricante;
    double Qtde = 0, Precus = 0;
    int CodForVenc = 0;              // the chosen winner (0: none)
    QString NomeVenc;                // shown winner
    double PrecoVenc = 0;
    std::vector<TRespostaCotacao> Respostas;   // priced answers, by price
};
// Items marked for quotation of registered products, with their answers (price above 0) by price,
// and the winner shown: the chosen one, or the first of the lowest working price.
std::vector<TItemComparativo> CarregaComparativo(int codPedCompra, QSqlDatabase db = zcnOrvalis());
// The answer of the lowest working price (the first of a tie); null without answers.
const TRespostaCotacao* MenorResposta(const TItemComparativo& item);
// Shows the chosen winner's answer, or the cheapest when none was chosen.
void AtualizaVencedorExibido(TItemComparativo& item);

// The winner of an item, written only while the item is still marked for quotation; false when not.
bool DefineVencedor(int codPedCompra, int codPro, int codFor, QSqlDatabase db = zcnOrvalis());
// An answer's price; refused by the database on a closed quotation ("Cotação ja foi encerrada!").
// False when the answer is gone.
bool AlteraPrecoResposta(int codCotacao, int codPro, double preco, QSqlDatabase db = zcnOrvalis());
// The item leaves the quotation (COTAR 'N'); false when it already had.
bool RetiraItemCotacao(int codPedCompra, int codPro, QSqlDatabase db = zcnOrvalis());

struct TLinhaTop3 {
    int CodPro = 0;
    QString CodProFabr, Descricao, Fabricante;
    double Qtd = 0, CustoUltEntrada = 0;
    double Preco[3] = {0, 0, 0};
    QString Forn[3];
    std::optional<double> Desvio[3];
};
std::vector<TLinhaTop3> Top3(const std::vector<TItemComparativo>& itens);
int ItensCotadosTop3(const std::vector<TLinhaTop3>& linhas);   // rows whose first price is above 0

// Offers: accepting one prices its answer with it; dropping an accepted one unprices the answer.
struct TOferta {
    int CodCotacao = 0, CodPro = 0, CodOferta = 0;
    QString CodProFabr, Fabricante, NomeFor;
    double Valor = 0, Estoque = 0;
};
std::vector<TOferta> OfertasPedido(int codPedCompra, QSqlDatabase db = zcnOrvalis());
bool AceitaOferta(const TOferta& o, QSqlDatabase db = zcnOrvalis());
bool ExcluiOferta(int codCotacao, int codPro, QSqlDatabase db = zcnOrvalis());

// The orders generated from the purchase order.
struct TOrdemGerada {
    int Codigo = 0, CodFor = 0, Itens = 0;
    QString NomeFor;
    double Total = 0;
};
std::vector<TOrdemGerada> OrdensGeradas(int codPedCompra, QSqlDatabase db = zcnOrvalis());

// "&Gerar O. Compra": in one transaction that first takes the purchase order's row (a second
// workstation waits and then finds the orders), refused when orders exist; items marked for
// quotation without a winner get the cheapest answer's supplier; one order per winner with the
// items still marked whose winner answered, at the answered prices. Returns the new numbers.
std::vector<int> GeraOrdensCompra(int codPedCompra, int codVen, QSqlDatabase db = zcnOrvalis());

extern const QString kMsgCotacaoFinalizada;
extern const QString kMsgOrdensJaGeradas;

}  // namespace orv::compras
