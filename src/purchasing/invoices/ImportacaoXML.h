#pragma once
// Taking a supplier's NF-e into a purchase invoice: who the supplier is, which entry CFOP the
// document's CFOPs map to, which catalogue product each supplier code is (the relations the buyer
// saves in PRODUTOSFOR), and the write of header, items and the release of the saved relations in
// one transaction. The window asks; everything here reads and writes the stored rows.
//
//   TNFe n = LeArquivoNFe(arquivo);
//   auto f = FornecedorPorCNPJ(n.EmitCNPJ);           // candidates; the window asks among several
//   TCFOPsXML c = VerificaCFOPsXML(n);                // warn per unmapped item
//   QList<TLinhaXML> linhas = LinhasXML(n);           // the relation dialog completes them
//   GravaImportacaoXML(n, codFor, numNF, linhas);     // one transaction
#include "foundation/Conexao.h"
#include "partners/PersonalizaCondPag.h"
#include "purchasing/invoices/LeitorNFe.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

inline const QString kMsgDestinatarioDiferente = QStringLiteral(
    "As informações de CNPJ, do destinatário da nota fiscal, não são as mesmas cadastradas no sistema!\r"
    "Favor verificar a nota fiscal e as configurações do sistema!");
inline const QString kMsgFornecedorNaoEncontrado = QStringLiteral(
    "O Fornecedor não foi encontrado no sistema!\rFavor cadastrá-lo antes de importar a nota fiscal");
inline const QString kMsgFornecedorInativo = QStringLiteral("Fornecedor inativo!");
inline const QString kMsgCFOPSemRelacao = QStringLiteral(
    "As CFOPs da nota fiscal não foram encontradas na na relação DE/PARA!\r"
    "É necessário que seja feito o relacionamento dessa CFOP com seu respectivo código de entrada de nota");
inline const QString kMsgNotaXMLExiste =
    QStringLiteral("Esta nota fiscal já foi cadastrada para o fornecedor (talvez em outro computador). Nada foi gravado.");

// True when the recipient is the shop (CONFIG.CNPJEMP); the import goes on either way.
bool DestinatarioConfere(const TNFe& n, QSqlDatabase db = zcnOrvalis());

struct TFornecedorXML {
    int CodFor = 0;
    QString Nome;
};
// The active suppliers registered under the CNPJ, by code. Empty: none registered (the caller shows
// kMsgFornecedorNaoEncontrado). Only inactive ones: EOrvalis(kMsgFornecedorInativo).
QList<TFornecedorXML> FornecedorPorCNPJ(const QString& cnpj, QSqlDatabase db = zcnOrvalis());

// The distributor network's CNPJ, an installation setting beside the network's address.
QString CnpjRedeAncora();
bool FornecedorRede(int codFor, QSqlDatabase db = zcnOrvalis());

// The entry operation of a supplier's CFOP number; 0 without a mapping.
int CFOPEntrada(int cfop, QSqlDatabase db = zcnOrvalis());
struct TCFOPsXML {
    QList<int> CodNatItens;     // per item in document order; 0 without a mapping
    QList<int> ItensSemRelacao;  // nItem of each unmapped item
    int CodNatCabecalho = 0;     // the last item's; 0 when it has none
    bool AlgumMapeado() const { return ItensSemRelacao.size() < CodNatItens.size(); }
};
TCFOPsXML VerificaCFOPsXML(const TNFe& n, QSqlDatabase db = zcnOrvalis());

// One line of the relation work set.
struct TLinhaXML {
    bool OK = false;
    QString CodProNFe;
    QString Descricao;
    int CodPro = 0;
    QString AltPrecoCusto = QStringLiteral("1");  // "0" Não, "1" Custo Direto, "2" Custo Médio
    QString AltEstoque = QStringLiteral("0");     // "0" Sim, "1" Não, "2" blank
    double QtdEmb = 1;
    bool Bonificacao = false;  // nothing paid for the line: its cost choice starts at "Não"
};
QList<TLinhaXML> LinhasXML(const TNFe& n);

// Relations saved earlier for this invoice by this supplier: each matching line related to its
// saved product with the product's own package quantity. Returns how many lines were related.
int AplicaRelacoesSalvas(int codFor, const QString& numNF, QList<TLinhaXML>& linhas, const QString& altPreco,
                         const QString& altEstoque, QSqlDatabase db = zcnOrvalis());
// Relates one line to a product: refused for an inactive product with the Portuguese message.
void RelacionaLinha(TLinhaXML& linha, int codPro, const QString& altPreco, const QString& altEstoque,
                    QSqlDatabase db = zcnOrvalis());

struct TCandidatoXML {
    int CodPro = 0;
    QString CodProFabr, DesPro, InfCompl;
    bool Inativo = false;
    double QtdEmb = 1;
};
struct TCandidatosXML {
    QList<TCandidatoXML> Produtos;
    bool Salvos = false;  // the supplier's saved relation: "Excluir relac.forn." shown
};
TCandidatosXML BuscaProdutosRelacionados(int codFor, const QString& codigo, int codProLinha,
                                         QSqlDatabase db = zcnOrvalis());
// The product chosen in the product search (F12, "Buscar produto"), first and whatever its state, then
// the candidates of its reference; empty when the code names no product.
TCandidatosXML CandidatosDoProduto(int codFor, int codPro, QSqlDatabase db = zcnOrvalis());
// After the product registry was opened from the relation dialog: the products registered since
// `maiorAntes` was the highest code (the newest first, at most 10), then the line's candidates.
int MaiorCodigoProduto(QSqlDatabase db = zcnOrvalis());
TCandidatosXML CandidatosAposCadastro(int codFor, const QString& codigo, int codProLinha, int maiorAntes,
                                      QSqlDatabase db = zcnOrvalis());
// "Salvar relacionados": every related line written for the supplier, marked with the invoice number.
// Refused, with nothing written, for a number that is not whole or a code that does not fit.
void SalvaRelacionados(int codFor, const QString& numNF, const QList<TLinhaXML>& linhas, QSqlDatabase db = zcnOrvalis());
void ExcluiRelacaoFornecedor(int codFor, const QString& codigo, QSqlDatabase db = zcnOrvalis());

// The header, the items and the release of this supplier's relations for the number, all or nothing.
// A document whose access key an invoice already holds: EOrvalis with ChaveNFeCadastrada's message.
// A number another workstation took meanwhile: EOrvalis(kMsgNotaXMLExiste). Notices (a code that
// could not be remembered) are appended to `avisos` when given.
void GravaImportacaoXML(const TNFe& n, int codFor, const QString& numNF, const QList<TLinhaXML>& linhas,
                        QSqlDatabase db = zcnOrvalis(), QStringList* avisos = nullptr);
// The instalments of `cobr` as a personalised schedule (days counted from the issue date).
QList<TParcelaPersonalizada> ParcelasDoXML(const TNFe& n);

// "..." of the key on a closed invoice: written only when the file is this supplier's invoice of
// this number and the invoice is still closed. Returns the refusal's reason, or nullopt when written.
std::optional<QString> GravaChaveNotaFechada(const TNFe& n, int codFor, const QString& numNF,
                                             QSqlDatabase db = zcnOrvalis());

}  // namespace orv
