#pragma once
// The cashier's shifts (TERREC) and the one way entries are written into them.
//
// Every process of the financial terminal is a function here or in Recebimentos.h / Pagamentos.h
// that takes plain values, asks nothing, and writes everything in one short transaction through
// EscreveNoCaixa:
//
//   EscreveNoCaixa(db, codTR, [&](TEscritaCaixa& e) {
//       const int n = e.NovoLancamento();          // locks the shift row, refuses a closed shift
//       e.InsereItem({...});
//       e.Razao().Lanca({0, e.Data(), -6, "SUPRIMENTO DE CAIXA", -100});
//   });                                             // re-chains the ledger, then commits
//
// The shift row is the lock that serialises its writers: each writer first updates it
// "WHERE CODTR = ? AND FECHADO = 'N'" and counts the row, so the next entry number read after it
// cannot be taken by another workstation, and an entry never lands in a shift closed meanwhile.
#include "finance/LancamentosUC.h"
#include "foundation/Conexao.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::caixa {

// ---- Kinds -----------------------------------------------------------------------------------------

enum TTipoLancamento : int {
    tlPagamento = 1,
    tlRecebimento = 2,
    tlSuprimento = 3,
    tlRecolhimento = 4,
    tlResgateCheque = 5,
    tlChequeDescontado = 6,
    tlPagamentoAvulso = 7,
    tlRecebimentoAvulso = 8,
};

// The text the entries list shows for a kind; empty for an unknown one.
QString TextoTipoLancamento(int tipo);

// The right columns of module 85 the window binds.
inline constexpr int kModuloCaixa = 85;

// ---- Shifts ----------------------------------------------------------------------------------------

struct TTerminal {
    int CodTR = 0;
    QDate Data;
    QString Usuario;
    bool Fechado = false;
    QString MaqAberto;   // empty: no computer holds it
};

std::optional<TTerminal> LeTerminal(int codTR, QSqlDatabase db = zcnOrvalis());
// The user's newest open shift.
std::optional<int> TerminalAbertoUsuario(const QString& usuario, QSqlDatabase db = zcnOrvalis());

// "Terminal nº 12 - 17/12/2026 - ANA - ABERTO"
QString LinhaStatus(const TTerminal& t);

// Opens a shift for the user dated `data`, numbered from the generator, inside a transaction.
// With one open shift per user (CONFIG.CXUNICPORUSU 'S') a second one is refused with
// "Usuário X já está com terminal aberto!\rNº terminal: N."; the user's row is locked first, so
// two workstations of one user cannot both pass the check.
int AbreTerminal(const QString& usuario, const QDate& data, QSqlDatabase db = zcnOrvalis());

// What selecting a shift on this computer came to.
enum class TSelecao {
    Selecionado,     // current and marked with this computer's name
    SomenteLeitura,  // another computer holds it: shown read-only
    SemPermissao,    // another user's shift without the right: nothing changes
    Inexistente,
};
struct TResultadoSelecao {
    TSelecao Situacao = TSelecao::Inexistente;
    TTerminal Terminal;
    QString Mensagem;   // what the window shows ("Caixa já está aberto em X", ...)
};

// Selects a shift for `usuario` on `maquina`. podeOutros: the right to other users' shifts (PE6).
// The computer mark is taken only when it is free or already this computer's (a conditional
// update): two computers selecting one free shift at once, one gets it and the other reads only.
TResultadoSelecao SelecionaTerminal(int codTR, const QString& usuario, const QString& maquina, bool podeOutros,
                                    QSqlDatabase db = zcnOrvalis());

// Who may take over a shift held by another computer: its owner, or a user with the right to
// other users' shifts.
bool PodeAssumirTerminal(const TTerminal& t, const QString& usuario, bool podeOutros);
// The question asked before a take-over.
QString PerguntaAssumir(const QString& maquina);
// Takes the mark from `maquinaVista` (the computer the user was told about) for `maquina`, and
// writes an audit row. False when the mark changed meanwhile (nothing written).
bool AssumeTerminal(int codTR, const QString& maquinaVista, const QString& usuario, const QString& maquina,
                    QSqlDatabase db = zcnOrvalis());

// Releases the mark only when this computer holds it (clear, closing the window).
void LiberaTerminal(int codTR, const QString& maquina, QSqlDatabase db = zcnOrvalis());

// Deletes an empty shift. A shift with entries is refused with
// "Elimine os lançamentos do terminal antes de excluí-lo!" and nothing is deleted.
void ExcluiTerminal(int codTR, QSqlDatabase db = zcnOrvalis());

// ---- Entries ---------------------------------------------------------------------------------------

struct TItemFinal {
    int CodFinal = 0;
    QString TipoLanc;    // "R", "A", "T", "P", "S", "H", "G"
    double Valor = 0;    // signed: into the drawer positive
};

struct TItemLancamento {
    int Tipo = 0;
    std::optional<int> CodCli, CodFor;
    QString Documento;
    std::optional<int> NPrest;
    double Desconto = 0, Acrescimo = 0;
    QString Historico;
    std::optional<int> CodContaUC, CodContaPC;
    QString Competencia;
};

class TEscritaCaixa {
public:
    TEscritaCaixa(QSqlDatabase db, const TTerminal& t) : m_db(db), m_t(t) {}
    // Locks the shift (refusing a closed one) and gives the next entry number.
    int NovoLancamento();
    // Inserts the entry under the number NovoLancamento gave.
    void InsereLancamento(int codLanc, const TItemLancamento& l);
    void InsereFinal(int codLanc, const TItemFinal& f);
    // The ledger writer of this transaction; re-chained before the commit.
    financeiro::TLancadorUC& Razao();
    const TTerminal& Terminal() const { return m_t; }
    QDate Data() const { return m_t.Data; }
    QSqlDatabase db() const { return m_db; }
    void Conclui();

private:
    QSqlDatabase m_db;
    TTerminal m_t;
    bool m_travado = false;
    std::optional<financeiro::TLancadorUC> m_razao;
    QMap<int, int> m_itens;   // entry -> last ITEM written
};

// Runs `passo` in one transaction of its own, retried whole when another workstation touched the
// same rows, re-chains the ledger and commits. A shift that is missing or closed is refused with
// "Não é possível fazer lançamento em terminal fechado!".
void EscreveNoCaixa(QSqlDatabase db, int codTR, const std::function<void(TEscritaCaixa&)>& passo);

// ---- The entries list ------------------------------------------------------------------------------

struct TLinhaLancamento {
    int CodLanc = 0;
    QString HoraLanc;
    int Tipo = 0;
    std::optional<int> CodCli, CodFor;
    QString NomePessoa, Documento;
    std::optional<int> NPrest;
    double ValorDoc = 0, Diferenca = 0, ValRecPag = 0;
    QString CodPedEcf;
};
// The shift's entries, in number order, with what the list shows for each.
QVector<TLinhaLancamento> LancamentosTerminal(int codTR, QSqlDatabase db = zcnOrvalis());

struct TDetalheLancamento {
    QString Historico;
    QVector<QPair<QString, double>> Finalizadoras;   // tender lines other than the change (absolute values)
    QString Troco;                                     // "form: value" of the change line
    double TrocoValor = 0;
    double Desconto = 0, Acrescimo = 0;
    QString UnidadeCusto, Grupo, Conta;
    bool TemCartao = false;
};
TDetalheLancamento DetalheLancamento(int codTR, int codLanc, QSqlDatabase db = zcnOrvalis());

// ---- Payment forms ---------------------------------------------------------------------------------

struct TFinalizadora {
    int CodFinal = 0;
    QString DesFinal;
    bool Cheque = false;   // CADASTRACHEQUES 'S'
    bool Cartao = false;   // LANCACARTAO 'S'
    bool Credito = false;  // FINALCRED 'S'
    bool Dinheiro = false; // change may be given in it
    bool Ativa = true;
};
std::optional<TFinalizadora> LeFinalizadora(int codFinal, QSqlDatabase db = zcnOrvalis());
// Cash by the kind flag; a NULL flag falls back to the word "DINHEIRO" in the description.
bool FinalizadoraDinheiro(const QVariant& flag, const QString& descricao);
// The number of payment forms marked as the customer-credit form (the window needs exactly one).
int QuantidadeFinalizadorasCredito(QSqlDatabase db = zcnOrvalis());

// The payment form used in tender lines must exist and be active (card forms may be inactive).
// Throws "Finalizadora não encontrada!" or "Finalizadora X inativa!".
TFinalizadora ConfereFinalizadora(int codFinal, QSqlDatabase db = zcnOrvalis());

// ---- Closing ---------------------------------------------------------------------------------------

struct TConferenciaFechamento {
    double CartaoCadastrado = 0, CartaoRecebido = 0;
    double ChequeCadastrado = 0, ChequeRecebido = 0;
    bool PermiteDiferenca = false;   // CONFIG.FECHARCXDIF 'S'
    bool Vazio = true;
    bool DiferencaCartao() const;
    bool DiferencaCheque() const;
    QString MensagemCartao() const;   // the text of the check, without the closing question
    QString MensagemCheque() const;
    QString Auditoria() const;        // the audit text of the differences found
};

// The card and cheque totals of the shift, read for the questions asked before closing.
TConferenciaFechamento ConfereFechamento(int codTR, QSqlDatabase db = zcnOrvalis());

// Closes the shift in one transaction: checks the totals again (a difference not accepted throws
// its message), posts every entry to the ledger, links each settled instalment to its posting,
// posts the cash-box counterparts of supplies and withdrawals and, with CONFIG.COMPENSACARTAO 'S',
// the card receipts; marks the shift closed (conditionally: a shift closed meanwhile is refused)
// and writes the audit row of accepted differences. Nothing is written on any failure.
void FechaTerminal(int codTR, bool aceitaDiferencas, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::caixa
