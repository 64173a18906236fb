#pragma once
// The two registers kept by hand: the sales list (RELVENDAS, customers) and the purchase-entries
// list (RELENTRADAS, suppliers; the invoice closing also adds rows). One set of routines serves
// both, told apart by TRelacao: the list's filters and query, the entry read, written and deleted,
// and the printed list.
//
// Keys come from the tables' generators. An update or delete acts only on the row as it was
// loaded: every stored column must still hold what was read, otherwise nothing is written and the
// user is told another workstation changed or deleted it.
#include "foundation/Conexao.h"
#include "foundation/LeituraSQL.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

namespace orv::relatorios::relacao {

enum class TRelacao { Vendas, Entradas };

inline constexpr int kModuloRelacaoVendas = 99;
inline constexpr int kModuloRelVendas = 100;
inline constexpr int kModuloRelEntradas = 103;
inline constexpr int kModuloRelacaoEntradas = 104;

inline const QString kMsgNenhumItem = QStringLiteral("Nenhum item selecionado!");
inline const QString kMsgConfirmaExclusao = QStringLiteral("Confirma exclusão do lançamento selecionado?");
inline const QString kMsgAlteradoOutraEstacao =
    QStringLiteral("Lançamento alterado ou excluído por outro usuário! Filtre novamente antes de alterá-lo.");
inline const QString kMsgDataLancVazia = QStringLiteral("Data Lançamento não informada!");
inline const QString kMsgDataVencVazia = QStringLiteral("Data Emissão não informada!");

// A refusal of typed input: the message, the control that gets the focus, and whether it is a
// warning (otherwise an error dialog).
struct TRecusa {
    QString Mensagem;
    QString Controle;
    bool Aviso = false;
};

// ---- The list window -------------------------------------------------------------------------------

struct TFiltroRelacao {
    QString NumDoc{}, DataLancIni{}, DataLancFin{}, DataVencIni{}, DataVencFin{}, DataPagtoIni{}, DataPagtoFin{};
    QString CodParceiro{};
    QStringList Classificacoes{};   // up to four, as typed ("%" and "_" are the user's wildcards)
    int Ordem = 0;                  // "Cod. Lancamento", "Data Lancamento", "N° Documento", "Data Vencimento", name, "Valor"
};

struct TLancamento {
    int CodLanc = 0;
    QDate DataLanc, DataVenc, DataPagto;
    int CodParceiro = 0;
    QString NomeParceiro, NumDoc, Classificacao, Observacao;
    double Valor = 0;
};

// The filters' refusals in the window's order (dates only when filled, the partner by its code).
std::optional<TRecusa> ValidaFiltro(TRelacao r, const TFiltroRelacao& f, QSqlDatabase db = zcnOrvalis());
TConsultaRelatorio ConsultaRelacao(TRelacao r, const TFiltroRelacao& f);
QVector<TLancamento> ListaLancamentos(TRelacao r, const TFiltroRelacao& f, QSqlDatabase db = zcnOrvalis());
double TotalLancamentos(const QVector<TLancamento>& l);
// The sum of the values of every entry the filters take, read by the database.
double TotalRelacao(TRelacao r, const TFiltroRelacao& f, QSqlDatabase db = zcnOrvalis());
// "TOTAL : " and the sum with the decimal comma.
QString TextoTotal(double total);

// The grid of the list: a narrow empty column, then "Lançamento", "Classificação", "Data Lanc.",
// "Data Emissão", "Data Pagto.", the partner, "Documento", "Valor"; one blank row after the rows.
// Abre reads the first screen and keeps the statement open: the grid asks for the next rows as it
// scrolls (canFetchMore/fetchMore), so a long list shows at once; the blank row comes once all are
// read.
class TModeloLancamentos : public QAbstractTableModel {
public:
    TModeloLancamentos(TRelacao r, QObject* parent = nullptr);
    ~TModeloLancamentos() override;
    void Define(QVector<TLancamento> linhas);
    void Abre(const TFiltroRelacao& f, QSqlDatabase db = zcnOrvalis());
    // Reads what is left of the open statement.
    void LeTudo();
    bool canFetchMore(const QModelIndex& pai = {}) const override;
    void fetchMore(const QModelIndex& pai = {}) override;
    const QVector<TLancamento>& Linhas() const { return m_linhas; }
    // The entry of a grid row; none for the blank row.
    const TLancamento* Linha(int row) const { return row >= 0 && row < m_linhas.size() ? &m_linhas[row] : nullptr; }
    int rowCount(const QModelIndex& = {}) const override { return int(m_linhas.size()) + (m_leitura ? 0 : 1); }
    int columnCount(const QModelIndex& = {}) const override { return 9; }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    TRelacao m_relacao;
    QVector<TLancamento> m_linhas;
    std::unique_ptr<TLeituraSQL> m_leitura;   // while rows remain
};

// ---- The editor -------------------------------------------------------------------------------------

// The editor's fields as typed.
struct TLancamentoDigitado {
    QString DataLanc{}, DataVenc{}, DataPagto{}, CodParceiro{}, NumDoc{}, Valor{}, Classificacao{}, Observacao{};
};
// Checks and converts: an impossible date, a missing launch or emission date, a missing or unknown
// partner, a missing document, a value that is no amount are refused (the control named).
std::optional<TRecusa> ValidaLancamento(TRelacao r, const TLancamentoDigitado& d, TLancamento& saida,
                                        QSqlDatabase db = zcnOrvalis());
std::optional<TLancamento> CarregaLancamento(TRelacao r, int codLanc, QSqlDatabase db = zcnOrvalis());
// The new key.
int IncluiLancamento(TRelacao r, const TLancamento& l, QSqlDatabase db = zcnOrvalis());
// Only while the stored row still holds `carregado`; EOrvalis(kMsgAlteradoOutraEstacao) otherwise.
// An empty payment date is stored as empty.
void AlteraLancamento(TRelacao r, const TLancamento& carregado, const TLancamento& novo, QSqlDatabase db = zcnOrvalis());
void ExcluiLancamento(TRelacao r, const TLancamento& carregado, QSqlDatabase db = zcnOrvalis());

// ---- The printed list --------------------------------------------------------------------------------

struct TFiltroRelatorioRelacao {
    QString NumDoc{}, DataLancIni{}, DataLancFin{}, DataVencIni{}, DataVencFin{}, CodParceiro{}, Classificacao{};
    int Ordem = 0;   // "Cod. Lancamento", "Data Lancamento", "Data Vencimento", "No. Documento", name, "Valor", "Classificacao"
};
// Refusals before the job: the four dates when filled, the partner's code.
std::optional<TRecusa> ValidaRelatorio(TRelacao r, const TFiltroRelatorioRelacao& f, QSqlDatabase db = zcnOrvalis());
TConsultaRelatorio ConsultaRelatorioRelacao(TRelacao r, const TFiltroRelatorioRelacao& f);
void ConfiguraRelatorioRelacao(TImpressoraTexto& rdp);
void MontaRelatorioRelacao(TImpressoraTexto& rdp, TRelacao r, const TFiltroRelatorioRelacao& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeRelatorioRelacao(TRelacao r, const TFiltroRelatorioRelacao& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::relacao
