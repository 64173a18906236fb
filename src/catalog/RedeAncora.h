#pragma once
// The distributor network's web service (Rede Âncora): the identification and criterion documents,
// the SOAP call over HTTP(S), the answers read back, and the NCM and EAN brought into the catalogue.
// Answers are data: read without network access, DTDs or entities; an answer carrying a DOCTYPE is
// refused whole.
#include "catalog/pesquisa/FiltroProdutos.h"
#include "foundation/Conexao.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

inline const char* const kNamespaceAncora = "RedeAncoraServices";
inline const char* const kSoapActionAncora = "RedeAncoraServicesaction/AWSREDEANCORASERVICE.Execute";

// The token written by the network's own tool: first line of "tokengenerator/ARATokenGenerator.txt"
// under the program folder. Throws EOrvalis("Não foi possível encontrar o arquivo do Token!").
QString TokenAncora(const QString& pastaPrograma);

QByteArray DocumentoIdentificacao(const QString& token, const QString& servico, const QString& versao);
QByteArray CriterioBuscarProdutos(const QString& cnpj, const QString& cna);
// One criterion for several products: one "ItensItem" per CNA, in order.
QByteArray CriterioBuscarProdutos(const QString& cnpj, const QStringList& cnas);
QByteArray CriterioCondicoesPagamento(const QString& cnpj);
struct TItemOrdemAncora {
    QString Cna, Ean, Descricao, Quantidade;
};
QByteArray CriterioOrdemCompra(const QString& cnpj, const QString& numeroOC, const QString& condicao, bool simulacao,
                               const QList<TItemOrdemAncora>& itens);
// The SOAP request of Execute with both documents as its text arguments.
QByteArray EnvelopeAncora(const QByteArray& identificacao, const QByteArray& criterio);

struct TRespostaAncora {
    QString Resultado;  // accents removed
    QString Erros;      // empty on success
};
// Reads the SOAP answer of Execute. Throws EOrvalis for an answer that is not one.
TRespostaAncora LeRespostaAncora(const QByteArray& soap);
// The text between the first "<Message>" and "</Message>" of the error text.
QString MensagemErroAncora(const QString& erros);

// Posts the request; limiteMs for the whole exchange. TLS certificates are verified.
// Throws EOrvalis ("Falha de comunicação com a Rede Âncora: ...") on transport failure.
QByteArray ChamaAncora(const QString& url, const QByteArray& envelope, int limiteMs = 30000);

struct TProdutoAncora {
    bool Achou = false;
    QString Cna;  // as the answer names it; empty when it does not
    QString Descricao, Ean, Ncm, Estoque;
    double Preco = 0;
};
// A product lookup answer: found only with "<Resultados>"; the product is the first child of the
// document element's first child. Throws EOrvalis for an answer that cannot be read as XML.
TProdutoAncora LeProdutoAncora(const QString& resultado);
// Every product of the answer (the children of the document element's first child), in order;
// empty without "<Resultados>".
QList<TProdutoAncora> LeProdutosAncora(const QString& resultado);

// "Consulta Ancora": the product lookup of one CNA, start to end. The service's own error and an
// answer without the product come back as EOrvalis with the window's messages ("Não foi possível
// consultar produto com CNA ..."); transport and token failures keep their own message.
TProdutoAncora ConsultaProdutoAncora(const QString& url, const QString& token, const QString& cnpj, const QString& cna,
                                     int limiteMs = 30000);
// "Adicionar carrinho": one item ordered (order "1", condition "861", no simulation). Throws
// EOrvalis("Não foi possível consultar web service Âncora!\rMensagem: ...") on the service's error.
void AdicionaCarrinhoAncora(const QString& url, const QString& token, const QString& cnpj, const TItemOrdemAncora& item,
                            int limiteMs = 30000);

// One call's settings: the service's address ("RedeAncora/Url" of the installation settings; the
// network's path is "/producao/awsredeancoraservice.aspx"), its time limit ("RedeAncora/TempoLimite",
// seconds, default 30), the token, the shop's CNPJ as stored, and the folder of the working files
// ("Criterion.xml", "Result.xml", ...; empty: none written).
struct TServicoAncora {
    QString Url, Token, Cnpj, PastaTrabalho;
    int LimiteMs = 30000;
};
// From the settings and the program folder. Throws EOrvalis for a missing token file or address.
TServicoAncora ServicoAncora();
TProdutoAncora ConsultaProdutoAncora(const TServicoAncora& s, const QString& cna);
// The lookup of several CNAs in as few calls as the service answers: up to kCnasPorConsulta in one
// criterion, the products matched to their CNA by the answer's own "Cna". A CNA that a block's
// answer does not name, or a block the service refused, is asked alone, so that each product gets
// the service's own answer. Per CNA, in order: the product, or the message ConsultaProdutoAncora
// gives ("Não foi possível consultar produto com CNA ..."). A call that does not reach the service
// throws, as does "Cancelar" (EOperacaoCancelada); andamento follows the CNAs answered (a CNA
// listed twice is asked once).
inline constexpr int kCnasPorConsulta = 100;
struct TConsultaCnaAncora {
    QString Cna;
    bool Achou = false;
    TProdutoAncora Produto;
    QString Erro;
    QString FalhaServico;  // the answer could not be read: the service's failure, not the product's
};
QList<TConsultaCnaAncora> ConsultaProdutosAncora(const TServicoAncora& s, const QStringList& cnas,
                                                 const std::function<void(int feitos, int total)>& andamento = {});
void AdicionaCarrinhoAncora(const TServicoAncora& s, const TItemOrdemAncora& item);
// "CondiçõesPagamento" of the shop; the caller reads the errors.
TRespostaAncora CondicoesPagamentoAncora(const TServicoAncora& s);
struct TCondicaoAncora {
    QString Codigo, Descricao;
};
// The pairs "<Codigo>" ... "<Descricao>" of the answer, in order.
QList<TCondicaoAncora> LeCondicoesAncora(const QString& resultado);
// A simulated order's answer read by position: the root's second child holds one element per item,
// whose 2nd child is the CNA, the 7th and 8th the quantities asked and served, the 9th the price.
// Throws EOrvalis for an answer that is not XML or a figure that is not a number.
struct TItemSimulacaoAncora {
    QString Cna;
    double Pedida = 0, Atendida = 0, Preco = 0;
};
QList<TItemSimulacaoAncora> LeSimulacaoAncora(const QString& resultado);
// The payment condition of orders sent to the network ("RedeAncora/CondicaoPagamento", default "861").
QString CondicaoPagamentoAncora();
// "GerarOrdemCompra" with these items (Sequencia 1, 2, 3 ...); the answer saved as arquivoResultado
// and the error list as "Erros.xml". The caller reads the errors.
TRespostaAncora OrdemCompraAncora(const TServicoAncora& s, const QString& numeroOC, const QString& condicao, bool simulacao,
                                  const QList<TItemOrdemAncora>& itens, const char* arquivoResultado);

// The bulk window's list: the product filter's statement narrowed to products with a CNA. False
// (statement untouched) when the filter names neither a maker nor a description.
bool FiltroProdutosAncora(TFiltroSQL& filtro);
struct TProdutoBuscaAncora {
    bool Marcado = false;
    int CodPro = 0;
    QString CodProFabr, DescDescPro, DesFabr, Ncm, Cna, NcmNovo, DescricaoNovo, Ean, EanNovo;
    double Precus = 0, PrecoAncora = 0;
    bool Consultado = false;  // the network's columns hold an answer
};
QList<TProdutoBuscaAncora> CarregaProdutosAncora(const TFiltroSQL& filtro, QSqlDatabase db = zcnOrvalis());
// A found product's answer into the row: description, NCM and EAN without punctuation, price.
void AplicaRespostaAncora(TProdutoBuscaAncora& linha, const TProdutoAncora& p);

// NCM: 8 digits. EAN (GTIN-8/12/13/14): digits with a right check digit.
bool NcmValido(const QString& ncm);
bool EanValido(const QString& ean);

// One row of the bulk window after its lookup.
struct TLinhaAncora {
    int CodPro = 0;
    bool Marcado = false;
    QString NcmNovo, EanNovo;
};
struct TResultadoGravacaoAncora {
    int Gravados = 0;
    QStringList Recusados;  // "<code>: reason"
};
// Writes the marked rows' new NCM and/or EAN (only what is asked and present), in one transaction
// with one audit row; values that fail their check, or an EAN another product holds, are refused
// and listed (the other rows are still written).
TResultadoGravacaoAncora GravaNcmEanAncora(const QList<TLinhaAncora>& linhas, bool salvaNcm, bool salvaEan,
                                           const QString& usuario, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
