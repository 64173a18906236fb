#pragma once
// Receivable and payable documents as the registers keep them: loading a document with its
// instalments, saving what the user changed, deleting a document, and the monthly repetition of a
// payable's first instalment.
//
// A register writes only what it loaded: the header is updated only while it still holds the values
// that were loaded, an instalment only while its own values and its settlement are as loaded, and no
// update ever writes the settlement columns (paid value, payment date, ledger link) from the loaded
// copy, so a payment the cashier made meanwhile is never erased. Anything changed by another
// workstation since the load is refused with a message and nothing is written.
#include "finance/registros/Registros.h"

#include <QStringList>
#include <QVector>

namespace orv::financeiro {

struct TItemDocumento {
    int NPrest = 0;
    QString Duplicata;
    double ValPrest = 0;
    QDate DataVenc;
    double Acrescimo = 0;
    double Desconto = 0;
    double ValPagto = 0;          // read only: written by settlements
    QDate DataPagto;              // read only
    QString DocGrupo;             // read only, except the group of a new split instalment
    std::optional<int> CodLocalPag;
    QString DesLocalPag;          // read only
    QString Especie;
    QString Inativa = QStringLiteral("N");       // receivables
    QString BoletaChegou = QStringLiteral("N");
    QString Desdobr = QStringLiteral("N");
    QString NossoNumero;          // receivables; may only be emptied
    QString Competencia;          // payables, "MM/YYYY"
    std::optional<int> CodUC, CodLanc;           // read only
    std::optional<int> CodTR, CodLancTR;         // read only: the cashier entry that received it

    double Total() const { return ValPrest + Acrescimo - Desconto; }
    bool Paga() const { return DataPagto.isValid(); }
    bool RecebidaNoCaixa() const { return CodTR.has_value(); }
    QString TRCodLanc() const;    // "opening/entry" or empty
};

struct TCabecalhoDocumento {
    int CodParc = 0;
    QString Documento;
    QDate DataEmi;
    double ValFat = 0;
    QString Observacao;
    std::optional<int> CodFinal, CodConta;
    QString DesFinal, DescConta;  // read only
    QString NomeParc;             // read only: the customer's or supplier's name
    // Payables: the state tax collection guide.
    std::optional<int> BancoGNRE, AgenciaGNRE, MesRefGNRE, AnoRefGNRE;
    QString NumeroGNRE, IEDestinatariaGNRE, ConvenioGNRE;
};

struct TDocumento {
    TLado Lado = TLado::Receber;
    TCabecalhoDocumento Cab;
    QVector<TItemDocumento> Itens;   // in NPREST order
    bool Grupo() const;              // a group document: its first instalment's DOCGRUPO is "GRUPO"
    bool Credito() const { return Cab.ValFat < 0; }
};

// Reads the document and its instalments; nullopt when it does not exist.
std::optional<TDocumento> CarregaDocumento(TLado lado, int codParc, const QString& documento,
                                           QSqlDatabase db = zcnOrvalis());

// What the register compares with VALFAT: the sum of VALPAGTO where above 0, else VALPREST.
double TotalParcelasDocumento(const QVector<TItemDocumento>& itens);
// The sum of the instalments' discounts (the header's "Desconto").
double DescontoDocumento(const QVector<TItemDocumento>& itens);

// Saves a document: `carregado` is the document as loaded (nullptr for a new one), `novo` as the user
// left it; `auditoria` the texts queued during the operation, written with the register's module.
// Receivables: a changed discount is written back to the sales order (or, for a group, to the
// grouped orders). One transaction, committed here; throws EOrvalis with the message and writes
// nothing when a rule or another workstation stands in the way. Returns the document number
// written: a new customer credit ("CRED" numbers) takes the customer's next one at the write.
QString GravaDocumento(const TDocumento* carregado, const TDocumento& novo, const QStringList& auditoria,
                    QSqlDatabase db = zcnOrvalis());

// The refusal of deleting the document, read from the database over all its instalments; empty
// when it may be deleted.
QString MotivoNaoExcluir(const TDocumento& carregado, QSqlDatabase db = zcnOrvalis());

struct TCreditoAberto {
    QString Documento;
    QDate Data;
    double Valor = 0;
    QString Observacao;
};

// Deletes the loaded document: refused (EOrvalis, MotivoNaoExcluir) when it was received, is a
// sales order's receivable or has an instalment in a group; refused as changed when the header or
// an instalment differs from the loaded copy. A group document releases the instalments it
// gathered and zeroes the grouped orders' shares; an ordinary sales document its order's discount.
// Audit "EXCLUSAO DE CONTA". One transaction. Returns the customer's open credits after deleting a
// receivable group, to be shown once the work is committed.
QVector<TCreditoAberto> ExcluiDocumento(const TDocumento& carregado, const QString& nomeParceiro,
                                        QSqlDatabase db = zcnOrvalis());

// The first instalment and `quantidade` − 1 copies due a calendar month apart from its due date, the
// day kept and clamped to the month's end (31/01, 28/02, 31/03), numbered on from it; the copies do
// not take its competence.
QVector<TItemDocumento> RepeteParcelaMensal(const TItemDocumento& primeira, int quantidade);

// Audit texts of the registers, built from the values shown.
QString TextoInclusaoConta(TLado lado, bool credito, int codParc, const QString& nome, const QString& documento);
QString TextoExclusaoConta(TLado lado, int codParc, const QString& nome, const QString& documento);
QString TextoAlteracaoParcela(TLado lado, int codParc, const QString& nome, const QString& documento,
                              const TItemDocumento& p);
QString TextoExclusaoParcela(TLado lado, int codParc, const QString& nome, const QString& documento,
                             const TItemDocumento& p);

}  // namespace orv::financeiro
