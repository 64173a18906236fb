#pragma once
// Sellers: the registry's load, checks and writes, the seller's password kept as a salted slow
// hash (a plain value of an older installation is accepted once and then replaced by its hash),
// and the sales of the last twelve months.
#include "partners/RegistroParceiro.h"

#include <QDate>
#include <QList>

namespace orv {

// What both password fields show for a seller who has a password; left as it is, the stored
// password stays.
inline const QString kMarcaSenha = QStringLiteral("\x01\x01\x01\x01\x01\x01\x01\x01");
inline constexpr int kTamanhoSenhaVendedor = 8;
inline const QString kMsgVendedorMovimentacao =
    QStringLiteral("Não foi possível realizar a exclusão.\r\nO vendedor já possui movimentação!");

struct TVendedor {
    QString Codigo, Nome, Endereco, Bairro, Cidade, CodUF, Cep, Tel1, Tel2, Fax, CNPJ, IE, CI, CPF;
    QString Comissao, Comissao2;   // as typed
    bool Ativo = true;
    bool Interno = true;
    bool AcessoExtrato = false;
    QString Senha, Confirmacao;    // kMarcaSenha when loaded with a password
};

std::optional<TVendedor> CarregaVendedor(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// The checks of Confirmar in order; fields "Nome", "CodUF", "CNPJ", "CPF", "Comissao", "Comissao2", "Senha".
std::optional<TFalhaParceiro> ValidaVendedor(QChar modo, const TVendedor& v, QSqlDatabase db = zcnOrvalis());
// "I" or "A"; v.Codigo gets the key.
void GravaVendedor(QChar modo, TVendedor& v, QSqlDatabase db = zcnOrvalis());
// Refused with kMsgVendedorMovimentacao when an order, a quote or a customer points at the seller.
void ExcluiVendedor(const QString& codigo, QSqlDatabase db = zcnOrvalis());
bool VendedorTemMovimento(int codigo, QSqlDatabase db = zcnOrvalis());

QString HashSenhaVendedor(const QString& senha);  // Argon2id of the trimmed password
bool SenhaEmHash(const QString& armazenada);
// The seller selection's check: true when the typed password matches the stored one. A plain
// stored value (older installation) is compared trimmed and, when it matches, replaced by its
// hash at once (only if nobody changed it meanwhile).
bool ConfereSenhaVendedor(int codVen, const QString& digitada, QSqlDatabase db = zcnOrvalis());

struct TMesDesempenho {
    QString Mes;   // "JAN/2026"
    QString Ano;
    double Valor = 0;
};
// Rows 1..12: the month before `hoje`'s, back to the same month a year earlier. An order whose
// total is 0 adds its base and no share of the cashier's amounts.
QList<TMesDesempenho> DesempenhoVendedor(int codVen, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
double MediaDesempenho(const QList<TMesDesempenho>& meses);

}  // namespace orv
