#pragma once
// Bulk changes by filter: the fifteen windows that change one set of product columns for every
// product a typed filter matches share this frame. A window gathers the filter texts and its own
// change fields; here the filter becomes bound conditions, the checks give their messages in the
// frame's order, and one transaction runs the member's statement with its audit.
//
//   TFiltroAlteracao f;  f.CodFabr = "5";  f.CustoIni = "1.000,00";
//   if (auto falha = ValidaFiltro(f, TMembroAlteracao::Margem)) { mostra falha->Mensagem; }
//   TResultadoLista r = ExecutaAlteracaoFiltro(f, TMembroAlteracao::Margem, ComandoMargem(30, {}, hoje));
//
// Every typed value is a bound parameter: the statement text is made of fixed pieces only.
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "pricing/AnalisePreco.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

namespace orv {

enum class TMembroAlteracao {
    Margem,                // TfrmAlteraMargem
    MargemPercentual,      // TfrmAltMargLucroPercentual
    PrecoVendaPercentual,  // TfrmAltPreVendaPercentual
    PrecoCusto,            // TfrmAltPreCusto
    PrecoTabela,           // TfrmAlteraPrecoTabela
    Desconto,              // TfrmAlteraDesconto
    Acrescimos,            // TfrmAlteraAcrescimos
    CustoPelaTabela,       // TfrmAltCustoPelaTabela
    CamposFiscais,         // TfrmAlteraICMSeTributacao
    PisCodFiscal,          // TfrmAlteraPiseCodFiscal
    SitTribut,             // TfrmAlteraSitTribut
    Comissao,              // TfrmAlteraComissao
    Travas,                // TfrmAlteraTravasProduto
    LimitesEstoque,        // TfrmAlteraLimEstoques
    DescontoMaximo,        // TfrmAlteraDescontoMaximo
};

// The filter fields a member shows (its FiltroVazio looks at exactly these).
enum TCampoFiltro : unsigned {
    cfFabricante = 1u << 0,
    cfDescricao = 1u << 1,
    cfCusto = 1u << 2,
    cfMargem = 1u << 3,
    cfEstoque = 1u << 4,
    cfIPI = 1u << 5,
    cfData = 1u << 6,
    cfCurva = 1u << 7,
    cfGrupo = 1u << 8,
    cfSubGrupo = 1u << 9,
    cfFiscais = 1u << 10,   // origin, taxation and fiscal code of the fiscal-fields window
};

// What a member's window needs to know of the frame: caption, filter fields, the wording of its
// checks and questions.
struct TDefinicaoMembro {
    TMembroAlteracao Membro;
    QString Caption;
    unsigned Campos = 0;
    bool DataAltPreVenda = false;   // the date filter reads DATAALTPREVENDA (and takes products without one)
    QString MsgCustoIni, MsgCustoFin, MsgMargemIni, MsgMargemFin, MsgIPI, MsgData;
    TTipoMensagem TipoCustoFin = TTipoMensagem::Erro, TipoMargemFin = TTipoMensagem::Erro;
    QString PerguntaFabricante;     // empty: the member asks no maker question
    bool PerguntaFinal = true;
};
const TDefinicaoMembro& DefinicaoMembro(TMembroAlteracao m);

// The filter as typed: amounts with the decimal comma ("1.000,00"), the date as "dd/mm/yyyy" (the
// untouched mask or empty for none), codes as digits.
struct TFiltroAlteracao {
    QString CodFabr, CodDescPro;
    QString CustoIni, CustoFin, MargemIni, MargemFin, EstoqueIni, EstoqueFin;
    QString IPI, Data, Curva, CodGru, CodSubGru;
    // Fiscal-fields window only: origin position (-1 none), taxation code ("60", empty none), NCM pattern.
    int OrigemFiltro = -1;
    QString TributacaoFiltro, CodFiscalFiltro;
};

// True when every filter field the member shows is empty.
bool FiltroVazio(const TFiltroAlteracao& f, TMembroAlteracao m);

// A refused check: the message, its kind and the object name of the field to focus.
struct TFalhaAlteracao {
    QString Mensagem;
    TTipoMensagem Tipo = TTipoMensagem::Erro;
    QString Campo;
    bool operator==(const TFalhaAlteracao&) const = default;
};

// Whether the registry row of a code exists ("FABRICANTES", "CODFABR", 5). Tests pass their own.
using TExisteCodigo = std::function<bool(const QString& Tabela, const QString& Campo, const QVariant& Codigo)>;
TExisteCodigo ExisteCodigoBanco(QSqlDatabase db = zcnOrvalis());

// The frame's checks in order, stopping at the first: empty filter, maker, description, group and
// subgroup, each amount (with the member's wording), bounds given the wrong way round, then
// ChecaMembro (the member's own change fields), then the date. With ExigeFiltro false the empty
// filter passes (members that ask "todos os produtos?" instead).
std::optional<TFalhaAlteracao> ValidaFiltro(const TFiltroAlteracao& f, TMembroAlteracao m, const TExisteCodigo& Existe,
                                            const std::function<std::optional<TFalhaAlteracao>()>& ChecaMembro = {},
                                            bool ExigeFiltro = true);

// The conditions of the filled fields, in the order of the filter table, each with its bound values:
// " and CodFabr = ? and PreCus >= ? ...". A pure function of the texts (they must have passed
// ValidaFiltro: an unreadable amount throws EConversao).
struct TCondicoesAlteracao {
    QString Texto;
    QVariantList Valores;
};
TCondicoesAlteracao CondicoesFiltro(const TFiltroAlteracao& f, TMembroAlteracao m);

// The whole UPDATE of a member: SET list, "Where 1 = 1", the filter, and the member's own
// condition (products the change makes no sense for are left alone and counted).
QString TextoAlteracao(const TComandoPreco& c, const TCondicoesAlteracao& filtro);

struct TAuditoriaAlteracao {
    QString Modulo, Relato;
};

// What a run did: products changed, products the filter matched but the change left alone, the
// products left out because a window holds them for editing, and Encontrados false when the filter
// matched no product at all (then nothing was written).
struct TResultadoFiltro {
    int Alterados = 0;
    int Ignorados = 0;
    QList<TProdutoEmUso> EmUso;
    bool Encontrados() const { return Alterados + Ignorados + EmUso.size() > 0; }
};
extern const QString kMsgNenhumProduto;   // "Nenhum produto atende ao filtro informado!"

// The member's statement over the filter's products and the audit (when given, and only when the
// filter matched something), in one transaction, in code order a block of products at a time; the
// products held for editing in another window are left out (EmUso). When another workstation holds
// a product the run waits for it and says which (Andamento); without Andamento a few attempts,
// then kMsgConflito. The user's Cancelar rolls everything back (ECancelado).
TResultadoFiltro ExecutaAlteracaoFiltro(const TFiltroAlteracao& f, TMembroAlteracao m, const TComandoPreco& c,
                                        const std::optional<TAuditoriaAlteracao>& Auditoria = {},
                                        QSqlDatabase db = zcnOrvalis(), TAndamento* Andamento = nullptr);
// The members that change product by product (cost from list price): Altera gives, for each
// attempt, the writer of a block on the connection given; the filter's free codes go to it in
// blocks of PorBloco; the same transaction, waits and cancelling as above.
TResultadoFiltro ExecutaPorProduto(const TFiltroAlteracao& f, TMembroAlteracao m,
                                   const std::function<TAlteraBloco(QSqlDatabase)>& Altera, int PorBloco,
                                   QSqlDatabase db = zcnOrvalis(), TAndamento* Andamento = nullptr);
// How many products the filter matches.
int ContaFiltro(const TFiltroAlteracao& f, TMembroAlteracao m, QSqlDatabase db = zcnOrvalis());

// ---- Change fields --------------------------------------------------------------------------------
// A percentage of the four scaling members: empty, not a number, or -100 and below (which would
// zero every matching price) refused; Campo is the field's object name.
std::optional<TFalhaAlteracao> LePercentual(const QString& Texto, const QString& Campo, double& Percentual);
// The new margin of the margin-by-value member ("Valor da margem nova deve ser informado!").
std::optional<TFalhaAlteracao> LeMargemNova(const QString& Texto, const QString& Campo, double& Margem);

// The texts of the margin members' audit, as they stand in the window.
struct TTextosAuditoria {
    QString CodFabr, DesFabr, CodDescPro, DescDescPro, CustoIni, CustoFin, MargemIni, MargemFin, IPI, Data;
};
QString RelatoMargem(bool Percentual, const TTextosAuditoria& t, const QString& Valor, const QString& Usuario);
QString RelatoPisCodFiscal(const TTextosAuditoria& t, bool SemFiltro, bool TemPis, const QString& CodFiscal,
                           const QString& Usuario);

// Fiscal fields: the ticked columns and their values, in the order of the window.
struct TCamposFiscais {
    std::array<std::optional<double>, 10> Aliquotas;   // ICMS, ICMSSub, BaseICMSRed, MVA, IPI, PIS, Cofins, IR, CSLL, ImpFat
    std::optional<int> Tributacao;
    std::optional<QString> CodFiscal;
    std::optional<QString> Cest;
    std::optional<int> Origem;
    std::optional<QString> CSTPis, CSTCofins;
};
extern const std::array<const char*, 10> kColunasAliquotas;
TComandoPreco ComandoCamposFiscais(const TCamposFiscais& c);
// An NCM to be written in bulk: required and registered in "Classificação fiscal". Returns the
// code as products keep it (no dots).
std::optional<TFalhaAlteracao> ValidaNCMAlteracao(const QString& Texto, const QString& Campo, QString& Codigo,
                                                  QSqlDatabase db = zcnOrvalis());
// A CEST code of at most the 7 characters its column holds (dots dropped).
std::optional<TFalhaAlteracao> ValidaCestAlteracao(const QString& Texto, const QString& Campo, QString& Codigo);

// The fixed lists of the fiscal windows.
const QStringList& ListaTributacao();   // 11 ICMS situations, two empty entries and one blank
const QStringList& ListaOrigem();       // 3 origins
const QStringList& ListaCSTPisCofins(); // 33 PIS/COFINS situations
// The taxation number of an entry ("60 Venda..." -> 60); none for the empty entries.
std::optional<int> NumeroTributacao(const QString& Entrada);

TComandoPreco ComandoPisCodFiscal(bool TemPis, const QString& CodFiscal);
TComandoPreco ComandoSitTribut(const QString& CodSit);
// 'I', 'C' or 'N'; an empty commission writes NULL.
TComandoPreco ComandoComissao(QChar Comissionado, std::optional<double> Comissao);

// Sale locks: each given item adds its column; QtdMult is written only when its box is ticked
// (its value, or NULL for an empty field).
struct TTravasProduto {
    std::optional<bool> PermiteDesc, TravaPreco, PermiteNeg;
    std::optional<QString> GrupoSim;
    bool AlteraQtdMult = false;
    std::optional<int> QtdMult;
};
TComandoPreco ComandoTravas(const TTravasProduto& t);
TComandoPreco ComandoLimiteEstoque(bool Maximo, double Limite);
TComandoPreco ComandoDescontoMaximo(double Desconto);

}  // namespace orv
