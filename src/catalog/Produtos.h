#pragma once
// The product row and the rows the product window keeps beside it: save, copy and delete, the
// reference rules, similars with their spread, sale suggestions, the group of similars, the internal
// bar code, the picture name and the window's saved defaults.
//
// Values travel as TDadosProduto: column name (upper case) -> value; a null QVariant is stored as NULL.
#include "catalog/Estoque.h"
#include "foundation/Conexao.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace orv {

using TDadosProduto = QMap<QString, QVariant>;

// The columns the product window writes on insert and update (ESTOQUE is handled apart: it only
// changes through a logged movement).
const QStringList& ColunasGravadasProduto();
// The columns the product window reads when it loads a product.
const QStringList& ColunasCarregadasProduto();

// Next code of the numbering shared by products and workshop services.
int ProximoCodigoProduto(QSqlDatabase db = zcnOrvalis());
// The digits of the reference read as a number ("0042-B" -> 42); null without digits.
QVariant ReferenciaNumerica(const QString& referencia);

// "Produto já cadastrado para esse fornecedor!": a product of this maker has this reference.
bool ProdutoCadastradoFornecedor(int codFabr, const QString& codProFabr, QSqlDatabase db = zcnOrvalis());
// Another product has this maker's reference, or this internal reference (when given).
// codProExcluido 0: none excluded (a new product).
bool ReferenciaDuplicada(const QString& codProFabr, const QString& referenciaInterna, int codProExcluido,
                         QSqlDatabase db = zcnOrvalis());

// The product as the window loads it; nullopt when there is no such product.
std::optional<TDadosProduto> CarregaProduto(int codPro, QSqlDatabase db = zcnOrvalis());

// The product save's refusal of a tax totaliser that is not registered (insert and update alike).
extern const QString kMsgSitTributInvalida;

// Inserts a new product with the next code and logs "INCLUSAO DE PRODUTO" with its stock, in one
// transaction (the caller's when open). Returns the code.
int IncluiProduto(const TDadosProduto& dados, double estoque, QSqlDatabase db = zcnOrvalis());

// What the window knew when it loaded the product.
struct TProdutoCarregado {
    int CodPro = 0;
    double EstoqueAnterior = 0;    // stock as loaded
    QString CodProFabrAnterior;    // maker's reference as loaded
    QString CodFabrAnterior;       // maker code as loaded
    // What the window showed right after the load, in the form it saves (TDadosProduto of the
    // fields), and the stored row it was loaded from (CarregaProduto). With them the save writes
    // only the columns the user changed, and only while they still hold what was read.
    std::optional<TDadosProduto> Tela;
    TDadosProduto Originais;
};

// The product was changed (or deleted) at another workstation after the window loaded it.
extern const QString kMsgProdutoAlteradoOutraEstacao;

// The history of a stock changed by hand: "ALTERACAO DE PRODUTO: " and the first 19 characters of
// the reason, upper case.
QString HistoricoAlteracaoEstoque(const QString& motivo);
// True when the stock typed differs from the stock loaded, compared as the window shows them.
bool EstoqueAlterado(double estoqueAnterior, double estoqueTela);

// Saves the changes of a loaded product in one transaction. The stock on screen only matters when
// it differs from the stock loaded: then a movement of the difference is logged against the stock
// read inside this transaction, and that movement's result is stored. Another workstation's sale made
// meanwhile is kept. A change of stock without a reason is refused with
// "Para alteração de estoque deve ser informado motivo!" and nothing is written. With the load's
// snapshot (carregado.Tela), only the columns whose value differs from it are written, each only
// while the stored row still holds what was read: otherwise kMsgProdutoAlteradoOutraEstacao and
// nothing is written (a price another workstation changed is never set back).
// Returns the movement when one was logged.
std::optional<TMovimentoEstoque> AlteraProduto(const TProdutoCarregado& carregado, const TDadosProduto& dados,
                                               double estoqueTela, const QString& motivo,
                                               QSqlDatabase db = zcnOrvalis());

// Deletes a product that was never sold, with its inclusion movement. A sold product, or one the
// database refuses, throws EOrvalis("Não é possível realizar a exclusão,\r\no produto já possui movimentação!")
// and nothing is deleted.
void ExcluiProduto(int codPro, QSqlDatabase db = zcnOrvalis());

// Copies the source under a new maker's reference (same maker), with its applications and similars,
// lists each one as the other's similar and logs the inclusion with the stock given (which the copy
// also takes as its stock). One transaction. Returns the new code.
int CopiaProduto(int codOrigem, const QString& novaReferencia, double estoque, QSqlDatabase db = zcnOrvalis());

// ---- Similars ---------------------------------------------------------------------------------------
struct TSimilar {
    QString CodSim;
    int CodFabr = 0;
    QString DesFabr;
};
QList<TSimilar> ListaSimilares(int codPro, QSqlDatabase db = zcnOrvalis());
// The first product whose maker's reference is the text, or 0.
int ProdutoDaReferencia(const QString& referencia, QSqlDatabase db = zcnOrvalis());

// Checks the dialog's input ("Código do similar deve ser informado!", "fabricante deve ser informado!",
// "Similar já cadastrado!", "Fabricante inválido!"): returns the message of the first failure, or empty.
QString ValidaSimilar(int codPro, const QString& codSim, const QString& codFabr, QSqlDatabase db = zcnOrvalis());
// Writes the similar and spreads it one step (reverse pair, the product's similars, the similar's
// similars), all in one transaction. referenciaProduto / fabricanteProduto: the product's own.
void IncluiSimilar(int codPro, const QString& referenciaProduto, int fabricanteProduto, const QString& codSim,
                   int codFabr, QSqlDatabase db = zcnOrvalis());
void ExcluiSimilar(int codPro, const QString& codSim, int codFabr, QSqlDatabase db = zcnOrvalis());
// Removes the reference of that maker from every product.
void ExcluiSimilarTodos(const QString& codSim, int codFabr, QSqlDatabase db = zcnOrvalis());
// Rewrites the similar rows that named the old reference and maker (a product's reference or maker
// changed); when the product lists its own new reference, that row is deleted instead.
void AtualizaReferenciaSimilares(int codPro, const QString& refAnterior, const QString& fabrAnterior,
                                 const QString& refNova, int fabrNovo, QSqlDatabase db = zcnOrvalis());

// ---- Sale suggestions -------------------------------------------------------------------------------
struct TProdRel {
    int CodProRel = 0;
    QString CodProFabr, DescDescPro, InfCompl, DesFabr;
};
QList<TProdRel> ListaProdRel(int codPro, QSqlDatabase db = zcnOrvalis());
// Checks and inserts; returns the message of the first failure, or empty when written.
QString IncluiProdRel(int codPro, const QString& codProRelTexto, QSqlDatabase db = zcnOrvalis());
void ExcluiProdRel(int codPro, int codProRel, QSqlDatabase db = zcnOrvalis());

// ---- Classification of similars --------------------------------------------------------------------
struct TLinhaGrupoSim {
    int CodPro = 0;
    QString CodProFabr, DescDescPro, DesFabr, GrupoSim;
};
// grupo: "TODOS", "SEM GRUPO" or a letter. Refuses an empty filter with
// "Informe fabricante, descrição ou grupo!" (EOrvalis).
QList<TLinhaGrupoSim> FiltraGrupoSim(const QString& codFabr, const QString& codDescPro, const QString& grupo,
                                     QSqlDatabase db = zcnOrvalis());
// Upper case; empty or "A" to "E", else EOrvalis("Valor inválido!"). Writes at once.
void GravaGrupoSim(int codPro, const QString& grupo, QSqlDatabase db = zcnOrvalis());
// Gives every listed product the letter, in one go.
void GravaGrupoSimTodos(const QList<int>& codigos, const QString& grupo, QSqlDatabase db = zcnOrvalis());

// ---- Bar code, picture and saved defaults -----------------------------------------------------------
int DigitoVerificadorEAN13(const QString& doze);
// "1" + the code padded to 11 digits + the EAN-13 check digit.
QString CodigoBarrasInterno(int codPro);
// The name to store for a picture file chosen by the user: its bare file name. Refuses a file that
// is not directly in the picture folder (another folder, a subfolder, a link leading out:
// "Deve ser escolhida uma imagem na pasta configurada!") and a name too long for the column (EOrvalis).
QString NomeImagemProduto(const QString& arquivo, const QString& pasta);
// The file of a stored picture name, or empty when the folder is not set, the file is missing, or
// the name is not a bare file name of that folder ("../x", "/etc/x", "sub/x" lead nowhere).
QString ArquivoImagemProduto(const QString& nome, const QString& pasta);

// The module under which the product window keeps its saved defaults (foundation/ValoresPadrao.h).
inline const QString kModuloPadroesProduto = QStringLiteral("frmProdutos");

}  // namespace orv
