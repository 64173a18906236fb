#pragma once
// One receivable instalment laid on the shop's pre-printed paper for a dot-matrix printer: the
// sale's duplicata and the executive title on the register's half sheet, six bank boleto forms,
// and the promissory note. The model is a position in the shop's list of forms (BANCOSBOLETOS
// ordered by CODIGO): 0 the duplicata, 1 to 6 the boletos, 7 the executive title, 8 the note.
//
//   const TConfigFatura cfg = LeConfigFatura();
//   TInstrucoesBoleto ins = InstrucoesIniciais(cfg);
//   const TResultadoFatura r = MontaFatura(rdp, posicao, banco, estado, ins, cfg, QDate::currentDate());
//   if (r == TResultadoFatura::Montada) rdp.Fecha();   // the preview; otherwise rdp was never opened
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace orv::financeiro {

enum TModeloFatura : int {
    kModeloDuplicata = 0,
    kModeloPrimeiroBoleto = 1,
    kModeloUltimoBoleto = 6,
    kModeloTituloExecutivo = 7,
    kModeloPromissoria = 8,
};

// The settings the forms print or compute with (the firm's city is its CIDADES name).
struct TConfigFatura {
    QString InstrucaoBoleta, InstrBol3, InstrBol4, BcoPadraoBol;
    bool MostraInstrBol2 = false, MostraInstrBol3 = false;
    double JurosMensal = 0;
    QString Empresa, CnpjEmp, EnderecoEmp, BairroEmp, CidadeEmp, EstadoEmp, TelEmp;
};
TConfigFatura LeConfigFatura(QSqlDatabase db = zcnOrvalis());

// The names of the forms in list order, upper case.
QStringList ModelosFatura(QSqlDatabase db = zcnOrvalis());
// Position of the entry named exactly as the default bank setting; -1 when none is.
int PosicaoModeloPadrao(const QStringList& modelos, const QString& bcoPadrao);
// The fourth instruction is offered only on the forms that print it.
bool ModeloUsaInstrucao4(int posicao);

// The boleto instruction lines; the second and third end in markers that printing replaces.
struct TInstrucoesBoleto {
    QString Linha1, Linha2, Linha3, Linha4;
};
TInstrucoesBoleto InstrucoesIniciais(const TConfigFatura& cfg);
// Lines 2 and 3 as printed: the bank's name (after "NO ", or "NA " on form 5) and the daily
// interest on the value. A blank line stays empty.
QString Instrucao2Impressa(const QString& linha, int posicao, const QString& banco);
QString Instrucao3Impressa(const QString& linha, double valor, double jurosMensal);

// The instalment the register stands on.
struct TParcelaFatura {
    QString Documento, DocGrupo;
    int NPrest = 0;
    QDate DataVenc;
    double ValPrest = 0, Desconto = 0, Acrescimo = 0;
    double Valor() const { return ValPrest + Acrescimo - Desconto; }
    // Gathered into a group: only the group's own instalments are billed.
    bool Agrupada() const;
};

// What the register hands the dialog: its customer, document and current instalment.
struct TEstadoRegistroFatura {
    int CodCli = 0;
    QString NomeCli, Documento;
    bool TemParcelas = false;
    TParcelaFatura Parcela;
};

// The payer as the forms print it, read for the register's customer, document and instalment.
struct TSacadoFatura {
    int CodCli = 0;
    QString NomeCli, EndCli, BairroCli, DescCidade, CepCli, CodUF, CnpjCli, CpfCli, IeCli, Duplicata, DesLocalPag;
    std::optional<QString> NumEndCli;   // NULL prints no ", number"
    QDate DataVenc, DataEmi;
    double Valor = 0;
};
std::optional<TSacadoFatura> LeSacadoFatura(int codCli, const QString& documento, int nprest,
                                            QSqlDatabase db = zcnOrvalis());
// Documents the group document gathered from this customer, in document order.
QStringList DocumentosAgrupados(int codCli, const QString& documento, QSqlDatabase db = zcnOrvalis());

// Up to three "Relativo aos PVs" lines of the half sheets, empty ones where nothing is left; the
// third ends in " ..." when documents did not fit.
QStringList LinhasPedidosFatura(const QStringList& documentos);
// The amount in words on two lines of 50: "VALOR POR EXTENSO : " with the first 50 characters,
// and 20 blanks, the next 50 and "X" filling what they leave.
QStringList LinhasExtensoFatura(double valor);

// Page formats: the register's half sheet, the boleto form and the promissory note.
TConfigImpressao ConfigMeiaFolha();
TConfigImpressao ConfigBoleto();
TConfigImpressao ConfigPromissoria();

enum class TResultadoFatura {
    Montada,       // rdp holds the pages; the caller closes it into the preview
    SemParcela,    // empty instalment list or no form chosen: nothing to do
    Agrupada,      // "Não é possível emitir duplicata agrupada!" was shown
    SemDocumento,  // "Cliente sem CPF ou CNPJ cadastrado!" was shown (promissory note)
    Cancelada,     // the printer setup was cancelled
};

// Lays the chosen form. Messages go through Dialogos(); `setup` is asked for the boleto forms
// before anything is laid, and may change the printer in the job's settings. On any result but
// Montada the job is not open.
TResultadoFatura MontaFatura(TImpressoraTexto& rdp, int posicao, const QString& banco,
                             const TEstadoRegistroFatura& estado, const TInstrucoesBoleto& instrucoes,
                             const TConfigFatura& cfg, const QDate& hoje,
                             const std::function<bool(TConfigImpressao&)>& setup = {},
                             QSqlDatabase db = zcnOrvalis());
// For tests and golden pages: the document laid (null when nothing was).
std::shared_ptr<TDocumentoTexto> MontaFatura(int posicao, const QString& banco, const TEstadoRegistroFatura& estado,
                                             const TInstrucoesBoleto& instrucoes, const TConfigFatura& cfg,
                                             const QDate& hoje, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::financeiro
