#pragma once
// Fiscal printers' movement files (one fixed-width line per record, the record type in the first
// three characters). Records E01 (the printer), E12 and E13 (Z reductions and their partial
// totalizers), E14 and E15 (receipts and their items) are read; other lines are skipped.
//
// The whole file goes in one transaction: a line that does not read stops the import with its line
// number and nothing of the file remains. Rows already present are never written again, so the same
// file, or files that overlap, can be imported any number of times.
#include "foundation/Conexao.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <vector>
#include <optional>

namespace orv::ecf {

// ---- Record layouts -----------------------------------------------------------------------------
// A field of a fixed-width record: 1-based position of its first character and its width.
struct TCampoFixo {
    const char* Nome;
    int Posicao;
    int Largura;
    constexpr int Fim() const { return Posicao + Largura - 1; }
};

// Fields in line order, none overlapping the one before and none starting before position 4 (the
// record type's three characters). Checked at compile time for every layout below.
template <size_t N>
constexpr bool LayoutValido(const TCampoFixo (&campos)[N]) {
    int fim = 3;
    for (const TCampoFixo& c : campos) {
        if (c.Largura < 1 || c.Posicao <= fim) return false;
        fim = c.Fim();
    }
    return true;
}

namespace e01 {
inline constexpr TCampoFixo Serie{"número de fabricação", 4, 20};
inline constexpr TCampoFixo Modelo{"modelo", 52, 20};
inline constexpr TCampoFixo Campos[] = {Serie, Modelo};
}  // namespace e01
namespace e12 {
inline constexpr TCampoFixo CRZ{"CRZ", 47, 6};
inline constexpr TCampoFixo COO{"COO", 53, 6};
inline constexpr TCampoFixo CRO{"CRO", 59, 6};
inline constexpr TCampoFixo Data{"data do movimento", 65, 8};
inline constexpr TCampoFixo VendaBruta{"venda bruta diária", 87, 14};
inline constexpr TCampoFixo Campos[] = {CRZ, COO, CRO, Data, VendaBruta};
}  // namespace e12
namespace e13 {
inline constexpr TCampoFixo CRZ{"CRZ", 47, 6};
inline constexpr TCampoFixo Totalizador{"totalizador parcial", 53, 7};
inline constexpr TCampoFixo Valor{"valor acumulado", 60, 13};
inline constexpr TCampoFixo Campos[] = {CRZ, Totalizador, Valor};
}  // namespace e13
namespace e14 {
inline constexpr TCampoFixo CCF{"CCF", 47, 6};
inline constexpr TCampoFixo COO{"COO", 53, 6};
inline constexpr TCampoFixo Data{"data de emissão", 59, 8};
inline constexpr TCampoFixo Subtotal{"subtotal", 67, 14};
inline constexpr TCampoFixo Desconto{"desconto", 81, 13};
inline constexpr TCampoFixo Acrescimo{"acréscimo", 95, 13};
inline constexpr TCampoFixo Total{"valor total líquido", 109, 14};
inline constexpr TCampoFixo Cancelado{"indicador de cancelamento", 123, 1};
inline constexpr TCampoFixo Campos[] = {CCF, COO, Data, Subtotal, Desconto, Acrescimo, Total, Cancelado};
}  // namespace e14
namespace e15 {
inline constexpr TCampoFixo CCF{"CCF", 53, 6};
inline constexpr TCampoFixo Item{"número do item", 59, 3};
inline constexpr TCampoFixo CodPro{"código do produto", 62, 14};
inline constexpr TCampoFixo Qtd{"quantidade", 176, 7};
inline constexpr TCampoFixo PrecoUnitario{"valor unitário", 186, 8};
inline constexpr TCampoFixo Desconto{"desconto sobre item", 194, 8};
inline constexpr TCampoFixo Total{"valor total líquido", 210, 14};
inline constexpr TCampoFixo Totalizador{"totalizador parcial", 224, 7};
inline constexpr TCampoFixo Cancelado{"indicador de cancelamento", 231, 1};
inline constexpr TCampoFixo Campos[] = {CCF, Item, CodPro, Qtd, PrecoUnitario, Desconto, Total, Totalizador, Cancelado};
}  // namespace e15

static_assert(LayoutValido(e01::Campos) && LayoutValido(e12::Campos) && LayoutValido(e13::Campos) &&
              LayoutValido(e14::Campos) && LayoutValido(e15::Campos));

// ---- Records read from a line -------------------------------------------------------------------
// Each reader refuses (EOrvalis naming the field) a line too short for its layout, a number field
// that is not all digits and a date that is not a date.
struct TE01 {
    QString Serie, Modelo;
};
struct TE12 {
    QString CRZ;
    int COO = 0, CRO = 0;
    QDate Data;
    double VlrTotal = 0;
};
struct TE13 {
    QString CRZ, Totalizador;
    double Valor = 0;
};
struct TE14 {
    int CCF = 0, COO = 0;
    QDate Data;
    double ValItens = 0, Desconto = 0, Acrescimo = 0, Total = 0;
    QString Cancelado;
};
struct TE15 {
    int CCF = 0, Item = 0;
    qint64 CodPro = 0;
    double Qtd = 0;
    qint64 PrecoBruto = 0;  // the digits of the unit price: scaled by the printer's decimals
    double Desconto = 0, Total = 0;
    QString Totalizador;
    bool ItemCancelado = false;
};

TE01 LeE01(const QString& linha);
TE12 LeE12(const QString& linha);
TE13 LeE13(const QString& linha);
TE14 LeE14(const QString& linha);
TE15 LeE15(const QString& linha);

// YYYYMMDD as a date; EOrvalis when it is not one.
QDate DataArquivo(const QString& texto);
// The unit price for the printer's decimal places (2, 3 or 4); none for any other count.
std::optional<double> PrecoUnitario(qint64 digitos, int casasDecimais);
// A Z reduction's totalizer: any code with "T1800" is "01T1800".
QString TotalizadorReducao(const QString& codigo);
// An item's totalizer: "Can-T" for a cancelled item or any item of a cancelled receipt; otherwise a
// code of 7 characters keeps its last 5, and a code with "T1800" is "01T1800".
QString TotalizadorItem(const QString& codigo, bool itemCancelado, bool cupomCancelado);

// ---- The import ---------------------------------------------------------------------------------
struct TResultadoMovimento {
    int Linhas = 0;
    int Reducoes = 0, Totalizadores = 0, Cupons = 0, Itens = 0;  // rows written
    int Completadas = 0;  // Z reductions whose grand total the completion filled in
};

// Called once per line with the line number and the line count.
using TProgressoMovimento = std::function<void(int linha, int total)>;

class TImportaMovimentoECF {
public:
    // pdv: the point-of-sale database, read for the grand totals when CONFIG.TIPOPDV is 'U'.
    explicit TImportaMovimentoECF(QSqlDatabase db = zcnOrvalis(), QSqlDatabase pdv = QSqlDatabase());

    // Imports the lines in one transaction; EOrvalis "Linha N: ..." for the first line refused, and
    // for a file without an E01 record before its first movement record.
    TResultadoMovimento Importa(const QStringList& linhas, const TProgressoMovimento& progresso = {});

    // The record operations, each given the whole line; inside Importa's transaction. Items are
    // kept and written in blocks: Importa writes the last ones before its completion.
    void ImportaE01(const QString& linha);
    void ImportaE12(const QString& linha);
    void ImportaE13(const QString& linha);
    void ImportaE14(const QString& linha);
    void ImportaE15(const QString& linha);
    // The grand total of the Z reduction of this COO, or of COO - 1, from the table CONFIG.TIPOPDV
    // names; 0 when neither exists.
    double GrandeTotalAnterior(int coo);
    // Fills in the grand totals of the current printer's reductions from the file's first date on.
    int CompletaGrandeTotal();

    int CodECF() const { return m_codECF; }

private:
    QSqlQuery& Consulta(const char* chave, const QString& sql, QSqlDatabase db);
    int ProximoCodigoGerador(const char* gerador);
    void AlinhaGerador(const char* gerador, const char* tabela, const char* coluna);
    void ExigeECF() const;

    // What the current printer already has, read once at its E01: duplicates are found here
    // rather than by a statement per line.
    void CarregaECF();
    // The receipt's stored item numbers, read the first time one of its items comes.
    QSet<int>& ItensDoCupom(int codCupom);
    void GravaItensPendentes();

    QSqlDatabase m_db, m_pdv;
    QSet<int> m_cooReducoes;
    QHash<QString, int> m_reducaoPorCRZ;
    QSet<QString> m_totalizadores;  // code of the reduction and totalizer
    QHash<int, std::pair<int, bool>> m_cupomPorCOO, m_cupomPorCCF;
    QHash<int, QSet<int>> m_itensCupom;
    QSet<int> m_cuponsNovos;
    struct TItemPendente {
        int Linha;
        QVariantList Valores;
    };
    std::vector<TItemPendente> m_itensPendentes;
    int m_linha = 0;
    qint64 m_proximoCupom = 0, m_ultimoCupom = -1;  // a range of the receipts' generator
    QString m_tipoPDV;
    int m_codECF = 0;
    int m_casasDecimais = 2;
    QDate m_primeiraData;  // of the file's first E12
    TResultadoMovimento m_resultado;
    std::map<QByteArray, QSqlQuery> m_consultas;
    // The receipt an E15 belongs to, by CCF, as its E14 line left it.
    std::map<int, std::pair<int, bool>> m_cupons;
};

// Reads the file (Latin-1, the printers' character set) and imports it.
TResultadoMovimento ImportaMovimentoECF(const QString& arquivo, QSqlDatabase db = zcnOrvalis(),
                                        QSqlDatabase pdv = QSqlDatabase(), const TProgressoMovimento& progresso = {});

}  // namespace orv::ecf
