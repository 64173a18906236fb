#pragma once
// Suppliers: checks, load, the write of the supplier with the manufacturers it carries (one
// transaction), delete, and the quotation groups. The quotation password is stored encrypted with
// the installation key, like the other secrets, and shown decrypted only in its masked fields.
#include "partners/RegistroParceiro.h"

#include <QList>

namespace orv {

inline const QString kMsgFornecedorMovimentado =
    QStringLiteral("Não possível realizar a exclusão! \r\nO fornecedor já possui movimentação!");
inline const QString kMsgFornecedorComFabricantes =
    QStringLiteral("Fornecedor possui fabricantes relacionados! Exclua os fabricantes!");

struct TFornecedor {
    QString Codigo, Nome, NomeFantasia, Endereco, Numero, Complemento, Bairro, CodCidade, UF, Cep, Telefone, Fax, Contato,
        Email, CNPJ, IE, Observacao, CodContaPadrao, CodGrupoCotacao, Senha, ConfirmaSenha;
    int TipoFor = 0;  // 0 "PRODUTOS" ... 6 "OUTROS"
    bool OptanteSimples = false, RegimeEspecial = false, Inativo = false;
};

// What the checks need from the database.
struct TFatosFornecedor {
    std::optional<int> CNPJDeOutro;
    bool CidadeExiste = true, GrupoExiste = true;
    bool ContaExiste = true;  // the default account is a debit account of a group above 0
    bool UFExiste = true;
};
TFatosFornecedor FatosFornecedor(QChar modo, const TFornecedor& f, QSqlDatabase db = zcnOrvalis());

// The checks of Confirmar in the window's order; `pergunta` answers "Inscrição estadual inválida.
// Continua?". The first failure, or nullopt.
std::optional<TFalhaParceiro> ValidaFornecedor(QChar modo, const TFornecedor& f, const TFatosFornecedor& fatos,
                                               const std::function<bool(const QString&)>& pergunta);

std::optional<TFornecedor> CarregaFornecedor(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Another supplier with the CNPJ (any in Inclusão, other than codigoProprio otherwise).
std::optional<int> CNPJFornecedorCadastrado(const QString& cnpj, const QString& codigoProprio, QSqlDatabase db = zcnOrvalis());

// "I" inserts (f.Codigo gets the key), "A" updates the loaded key. With `fabricantes`, the supplier's
// manufacturers become exactly that list, in the same transaction: all is written or nothing.
void GravaFornecedor(QChar modo, TFornecedor& f, const QList<int>* fabricantes = nullptr, QSqlDatabase db = zcnOrvalis());
// Refused while the supplier carries manufacturers, or when something points at it.
void ExcluiFornecedor(const QString& codigo, QSqlDatabase db = zcnOrvalis());

QList<QPair<int, QString>> FabricantesDoFornecedor(int codigo, QSqlDatabase db = zcnOrvalis());
// A new quotation group with the description in capitals; returns its key.
int NovoGrupoCotacao(const QString& descricao, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
