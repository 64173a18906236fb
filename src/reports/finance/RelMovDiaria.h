#pragma once
// The daily cashier movement: for the cashier openings of a period, what each took per payment
// form with the opening's total, optionally every entry, and the period's totals per form.
//
// Everything printed comes from one statement over the entries, read before the job opens: an
// opening closed or deleted at another workstation meanwhile cannot leave a page whose opening
// lines and period totals disagree.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace orv::relatorios::movdiaria {

inline const QString kMsgDatas = QStringLiteral("Informe a data inicial e final!");
inline const QString kMsgNenhum = QStringLiteral("Nenhum registro encontrado!");
inline const QString kMsgFinalizadora = QStringLiteral("Finalizadora não encontrada!");

struct TFiltroMovDiaria {
    QDate Inicio;
    QDate Fim;
    QString Usuario;     // the whole text of the user edit; empty: every user
    QString CodFinal;    // typed code; empty: every payment form
    bool Lancamentos = false;
};

struct TLancamentoMov {
    int CodLanc = 0;
    QString Hora;
    QString Historico;   // the kind's own text for supplies, withdrawals and cheque entries
    QString DesFinal;
    double Valor = 0;
};

struct TFormaMov {
    int CodFinal = 0;
    QString DesFinal;
    double Total = 0;
};

struct TAberturaMov {
    int CodTr = 0;
    QString Usuario;
    QDate Data;
    QString Fechado;
    QVector<TFormaMov> Formas;           // one per payment form, by description (then code)
    QVector<TLancamentoMov> Lancamentos; // by entry number
    double Total() const;
};

struct TMovDiaria {
    QVector<TAberturaMov> Aberturas;     // by opening number
    QVector<TFormaMov> Totais;           // the period's, one per payment form, by description (then code)
    double TotalGeral() const;
};

// EConversao for a payment-form code that is no whole number.
TMovDiaria CarregaMovDiaria(const TFiltroMovDiaria& f, QSqlDatabase db = zcnOrvalis());

// The refusals first (missing dates, unknown form, nothing found) with their messages, then the
// pages; false after a message or when nothing was printed.
bool ImprimeMovDiaria(const TFiltroMovDiaria& f, QSqlDatabase db = zcnOrvalis());

// The page (66 lines of 96 columns) and the pages of a movement read, into an open job.
void ConfiguraMovDiaria(TImpressoraTexto& rdp);
void MontaMovDiaria(TImpressoraTexto& rdp, const TFiltroMovDiaria& f, const TMovDiaria& m);

}  // namespace orv::relatorios::movdiaria
