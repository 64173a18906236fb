#pragma once
// The credit bureau's monthly file of the business customers' payment behaviour: 130-character
// records (header, one relationship record per customer, one title record per instalment,
// trailer), and the answer to the bureau's conciliation file.
//
// Generation marks what it reports (CTITREC.STATUSSERASA 0 for an open instalment, 1 for a paid
// one; CLIENTES.TRSERASA 'S' once the customer's relationship record went): each mark is a
// conditional update on the state the list showed, the file is written under a temporary name, the
// marks committed, then the file renamed. Either the file and its marks are there or neither is.
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace orv::serasa {

// ---- Records ------------------------------------------------------------------------------------
inline constexpr int kTamanhoRegistro = 130;

// A field of a record: 1-based position and width.
struct TCampoSerasa {
    int Posicao;
    int Largura;
};

// The fields of a record in line order; together with the blanks between them they cover exactly
// the 130 characters. Checked at compile time for each record below.
template <size_t N>
constexpr bool CobreRegistro(const TCampoSerasa (&campos)[N]) {
    int proximo = 1;
    for (const TCampoSerasa& c : campos) {
        if (c.Posicao != proximo || c.Largura < 1) return false;
        proximo += c.Largura;
    }
    return proximo == kTamanhoRegistro + 1;
}

// Values in cents, 13 digits with zeros on the left (1234,56 -> "0000000123456").
QString Centavos13(double valor);
// AAAAMMDD; 8 spaces for an empty date.
QString DataSerasa(const QDate& data);

QString RegistroHeader(const QString& cnpjEmpresa, const QDate& inicioPeriodo, const QDate& hoje);
// primeiraCompra: the customer's first sales order (empty: none). "1" when whole years (days / 365)
// since then are not 0, "2" otherwise.
QString RegistroRelacionamento(const QString& cnpj, const QDate& primeiraCompra, const QDate& hoje);
QString RegistroTitulo(const QString& cnpj, const QDate& emissao, double valor, const QDate& vencimento, const QDate& pagamento,
                       const QString& titulo);
QString RegistroTrailer(int relacionamentos, int titulos);

// ---- Lists --------------------------------------------------------------------------------------
enum class TAgrupamento { Todos, Agrupados, NaoAgrupados };

struct TFiltroSerasa {
    QDate Inicio, Fim;
    TAgrupamento Agrupamento = TAgrupamento::Todos;
    QList<int> Finalizadoras;  // empty: any
    bool Enviados = false;     // "ENVIADOS" rather than "NÃO ENVIADOS"
};

// A statement written by code with its values to bind.
struct TSentencaSerasa {
    QString SQL;
    QVariantList Valores;
};
// The open and the paid instalments a filter lists, as statements (no typed text in them).
TSentencaSerasa SentencaAbertas(const TFiltroSerasa& f);
TSentencaSerasa SentencaPagas(const TFiltroSerasa& f);

struct TTituloSerasa {
    int CodCli = 0;
    QString Documento;
    int NPrest = 0;
    QString Cliente, CNPJ, Titulo;
    QDate Emissao, Vencimento, Pagamento;
    double Valor = 0;
    bool Marcado = false;
};

// Both dates required: EOrvalis "Informe período inicial e final!" otherwise.
QList<TTituloSerasa> ListaAbertas(const TFiltroSerasa& f, QSqlDatabase db = zcnOrvalis());
QList<TTituloSerasa> ListaPagas(const TFiltroSerasa& f, QSqlDatabase db = zcnOrvalis());

// ---- Generation ---------------------------------------------------------------------------------
struct TResultadoSerasa {
    int Relacionamentos = 0;
    int Titulos = 0;
    QStringList Linhas;
};

// Writes the file of the marked open rows and every paid row, and marks them, as one piece. The
// rows' state is checked as they are marked (by batches of keys, each counted): an instalment
// another workstation reported, paid or changed meanwhile stops everything with a message naming
// it; nothing is marked and no file left.
TResultadoSerasa GeraArquivo(const QString& arquivo, const TFiltroSerasa& f, const QList<TTituloSerasa>& abertas,
                             const QList<TTituloSerasa>& pagas, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// ---- Conciliation -------------------------------------------------------------------------------
// The answer to a conciliation file: every line between the first and the last gets, at positions
// 58-65, the payment date (not after the limit date of the first line) of the instalment of its
// title number whose customer has the line's CNPJ (positions 3-16); 8 spaces when there is none or
// when the number is not one customer's. Every other position stays.
QStringList ConciliaLinhas(const QStringList& linhas, QSqlDatabase db = zcnOrvalis());
// Reads the file, answers it and writes arquivo + ".CON" whole (temporary name, then renamed).
// Returns the answer's name.
QString ConciliaArquivo(const QString& arquivo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::serasa
