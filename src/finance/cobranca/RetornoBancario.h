#pragma once
// Bank return files read with the positional layout a cost unit keeps (CONTAS.RET*), matched to
// receivable instalments and settled into the cost-unit ledger.
//
//   TLayoutRetorno l = LeLayoutRetorno(3);                    // refuses a layout that cannot work
//   TResultadoRetorno r = ProcessaRetorno("/tmp/RET.TXT", l, hoje);
//   // r.Titulos: paid lines ('L' located and open, 'B' already settled, 'N' not located,
//   //            'R' rejected); r.Registros: registrations and rejections; r.Erro: why reading stopped
//   BaixaRetorno(marcadas, 3, 10);                             // one transaction, all or nothing
//
// The file is read as bytes, streamed: one line in Latin-1 keeps one character per byte, so the
// layout's positions hold whatever the bank's encoding; CR, LF or CR LF end a line and a UTF-8
// byte-order mark is dropped. A field that cannot be read stops the reading with a message naming
// the line; the rows read before it stay, and nothing is settled by the reading itself.
#include "foundation/Conexao.h"

#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orv::cobranca {

struct TLayoutRetorno {
    int CodConta = 0;
    int Banco = 0;
    int IdTipo = 1;   // 0 by the duplicata, 1 by the own number
    int IdPos = 0, IdTam = 0;
    QString IdConteudo;
    int DocPos = 0, DocTam = 0;
    int PgtPos = 0, PgtTam = 0, PgtInc = 0;
    int DtPos = 0, DtTam = 0, DtInc = 0;
    int VlrPos = 0, VlrTam = 0, VlrInc = 0;
    int OcPos = 0, OcTam = 0, OcInc = 0;
    QString CodBaixa;   // settlement codes separated by ";"
    QString CodRegistro, CodRejeicao;
};

// Throws EOrvalis naming the setting when the layout cannot read a file: the record identifier, the
// title identifier, the paid value and the payment date need a position and a size above 0; no
// increment is negative; the identifier's content fits its size; the occurrence may be left out
// only when no settlement code is set. The title value may be left out (read as 0).
void ValidaLayoutRetorno(const TLayoutRetorno& l);
// The cost unit's layout, checked. "Conta sem banco!" for a cost unit without a bank.
TLayoutRetorno LeLayoutRetorno(int codConta, QSqlDatabase db = zcnOrvalis());

enum class TTipoRetorno { Baixa, Registro, Rejeicao };

// A detail line as the layout reads it.
struct TLinhaRetorno {
    int Linha = 0;          // 1-based line number of the identifying line
    TTipoRetorno Tipo = TTipoRetorno::Baixa;
    QString Ident;          // trimmed
    qint64 PagoCentavos = 0;
    qint64 ValorCentavos = 0;
    QDate Data;             // null when the field is not a date of 6 or 8 digits
    QString Ocorrencia;
};

struct TLeituraRetorno {
    QVector<TLinhaRetorno> Linhas;
    QString Erro;           // empty when the whole file was read
};

// Reads from a device (streamed, whatever its size). Two-digit years fall in the hundred years
// that begin 50 years before `hoje`'s year.
TLeituraRetorno LeLinhasRetorno(QIODevice& arquivo, const TLayoutRetorno& l, const QDate& hoje);

// One row of the return list or of the registration list.
struct TTituloRetornoAdm {
    QChar Status = QLatin1Char('N');   // 'L' located and open, 'B' already settled, 'N' not located, 'R' rejected
    QString Motivo;                    // why a row cannot be settled
    QString Ocorrencia;                // registration list: "REGISTRADO" or "REJEITADO"
    int Linha = 0;
    int CodCli = 0;
    QString NomeCli, Documento, Duplicata, Inativa;
    int NPrest = 0;
    double ValPrest = 0, Acrescimo = 0, Desconto = 0, ValPagto = 0, ValBoleto = 0;
    QDate DataPagto, DataEmi, DataVenc;
    int Inadimplencia = 0;
    bool Marcado = false;
    // Located by the own number, but the line's figures disagree with the instalment: settled only
    // once the user confirmed the difference.
    bool Diferenca = false;
    bool Confirmada = false;
};

struct TResultadoRetorno {
    QVector<TTituloRetornoAdm> Titulos;    // paid lines
    QVector<TTituloRetornoAdm> Registros;  // registrations and rejections
    QString Erro;                          // why the reading stopped early; the rows before it stay
};

// Matches the lines read to instalments. An identifier that more than one instalment carries
// (settled or not) is ambiguous and listed as not located; by the duplicata only an instalment
// inside the value window is located. A title reported paid twice, or already settled, is listed
// as settled. A paid value of 0 or less, or a line without a readable payment date, is listed as
// rejected with its line number. A match by the own number whose face value (or, without one, paid
// value) is not the instalment's open value is located with Diferenca set.
TResultadoRetorno LocalizaRetorno(const TLeituraRetorno& lidas, const TLayoutRetorno& l, const QDate& hoje,
                                  QSqlDatabase db = zcnOrvalis());

// Reads the file and matches it. A file that cannot be opened, or an empty one, gives only Erro.
TResultadoRetorno ProcessaRetorno(const QString& caminho, const TLayoutRetorno& l, const QDate& hoje,
                                  QSqlDatabase db = zcnOrvalis());

// Reads a file and matches it a step at a time, so that a window shows the first rows at once and
// takes the rest on later turns of its event loop; the rows and their order are those of
// ProcessaRetorno. The file stays open between the steps.
// Steps of the administration window: its first screen, then the rest a part at a time.
inline constexpr int kPrimeiroPasso = 100;
inline constexpr int kPassoRetorno = 2000;
class TRetornoEmPassos {
public:
    TRetornoEmPassos(const QString& caminho, const TLayoutRetorno& l, const QDate& hoje, QSqlDatabase db = zcnOrvalis());
    ~TRetornoEmPassos();
    // Reads up to `linhas` more detail lines, matches them and appends their rows to both lists of
    // `r`. False once the file is done; r.Erro then says why the reading stopped early, if it did.
    bool Passo(int linhas, TResultadoRetorno& r);
    bool Concluido() const;

private:
    struct TDados;
    std::unique_ptr<TDados> d;
};

// The own number as the boletos were issued: 7 digits for banks 756 and 1, 8 for 341, 10 for the others.
QString PreencheNossoNumero(int banco, const QString& numero);

// "BAIXA RETORNO BANCARIO.-CLI: " + first 10 characters of the name + " - DOC: " + document.
QString HistoricoBaixaRetorno(const TTituloRetornoAdm& t);

// Settles the located rows with the bank's date and paid value, one ledger entry each on the cost
// unit and account. Only rows 'L' may be settled, a row with a difference only once confirmed; a
// row no longer open stops everything with nothing written. One transaction, committed here.
void BaixaRetorno(const QVector<TTituloRetornoAdm>& marcadas, int codUC, int codConta, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::cobranca
