#pragma once
// Workshop services, their installers and product compositions (kits): checks, keys, saves and
// refusals, apart from their windows. Texts are as typed in the windows; an empty optional field is
// stored as NULL.
//
//   TServico s; s.CodDesc = "7"; s.Duracao = "01:30"; s.Valor = "80,00";
//   if (auto f = ValidaServico(s)) MostraAviso(f->Mensagem);
//   else GravaServico('I', s);                     // s.Codigo gets the new code
#include "catalog/Cadastros.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

// ---- Services -------------------------------------------------------------------------------------
struct TServico {
    QString Codigo;
    QString CodDesc, DesDesc;     // description of kind 1 (service)
    QString CodSit, DesSit;       // tax situation, optional
    QString Duracao;              // "hh:mm" as typed in the mask "99:99"
    QString Valor;                // "80,00"
    QString DescMaximo;           // percent, optional
    QString VencDias, VencKm, GarantiaDias, GarantiaKm;   // optional whole numbers
    QString Observacao;
};

// Products and services share one numbering: one above the highest code of both.
int ProximoCodigoServico(QSqlDatabase db = zcnOrvalis());
// The checks of Confirmar in the window's order. Campo: "CodDesc", "DesDesc", "CodSit", "Duracao",
// "Valor" or a number field ("DescMaximo", "VencDias" ...) holding text that is not a number.
std::optional<TFalhaCadastro> ValidaServico(const TServico& s, QSqlDatabase db = zcnOrvalis());
// 'I' inserts under a new code (s.Codigo gets it); 'A' updates the loaded code and throws EOrvalis
// when the service is gone. A code taken by another station at the same moment is refused with a
// message and nothing is written.
void GravaServico(QChar modo, TServico& s, QSqlDatabase db = zcnOrvalis());
// Refused with "Não foi possível realizar a exclusão!\r\nEsse serviço já possui movimentação!" when a
// quote or order line names the service.
void ExcluiServico(int codigo, QSqlDatabase db = zcnOrvalis());
std::optional<TServico> CarregaServico(int codigo, QSqlDatabase db = zcnOrvalis());

// ---- Installers -----------------------------------------------------------------------------------
struct TAplicador {
    QString Codigo;
    QString Nome, Endereco, Bairro, Cidade, CodUF, CEP, Tel1, Tel2, Fax, Comissao, CPF, CI;
    bool Ativo = false;
};
inline const QString kMsgNomeAplicador = QStringLiteral("Nome do aplicador deve ser informado!");
// Only the name is required; a commission that is not a number is refused ("Comissão inválida!").
std::optional<TFalhaCadastro> ValidaAplicador(const TAplicador& a);
// 'I' takes the next code (a.Codigo gets it), 'A' updates and 'E' deletes the loaded code; an
// installer gone meanwhile or named on quote or order lines is refused with a message.
void GravaAplicador(QChar modo, TAplicador& a, QSqlDatabase db = zcnOrvalis());
std::optional<TAplicador> CarregaAplicador(int codigo, QSqlDatabase db = zcnOrvalis());
QStringList EstadosUF(QSqlDatabase db = zcnOrvalis());

// ---- Compositions ---------------------------------------------------------------------------------
struct TItemComposicao {
    int CodPro = 0;
    QString CodProFabr, Descricao, DesFabr, InfCompl;
    double PreVenda = 0;
    double Qtd = 0;
    double Total() const { return PreVenda * Qtd; }
};
// The kit's price: the sum of price × quantity of its items.
double PrecoComposicao(const QList<TItemComposicao>& itens);
// Items whose product, description and manufacturer exist.
QList<TItemComposicao> ItensComposicao(int codComp, QSqlDatabase db = zcnOrvalis());

// Campo "Codigo" or "Nome".
std::optional<TFalhaCadastro> ValidaComposicao(QChar modo, const QString& codigo, const QString& nome);
// 'I' inserts under the next code and returns it; 'A' renames the given code (gone: EOrvalis).
int GravaComposicao(QChar modo, const QString& codigo, const QString& nome, QSqlDatabase db = zcnOrvalis());
// Refused with "Não foi possível realizar a exclusão!\r\nA composição já possui movimentação!" while
// it has items.
void ExcluiComposicao(int codComp, QSqlDatabase db = zcnOrvalis());
// The item dialog's checks. Campo "CodPro" or "Qtd". The quantity must be above 0 in both modes.
std::optional<TFalhaCadastro> ValidaItemComposicao(QChar modo, int codComp, const QString& codPro,
                                                   const QString& qtd, QSqlDatabase db = zcnOrvalis());
void GravaItemComposicao(QChar modo, int codComp, int codPro, double qtd, QSqlDatabase db = zcnOrvalis());
void ExcluiItemComposicao(int codComp, int codPro, QSqlDatabase db = zcnOrvalis());
double QtdItemComposicao(int codComp, int codPro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
