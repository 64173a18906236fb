#pragma once
// A cheque as the terminal's cheques page and a receipt hold it (the CHEQUES row and the names
// the list shows).
#include <QDate>
#include <QString>
#include <optional>

namespace orv::caixa {

struct TCheque {
    int Item = 0;   // 0: not stored yet
    int CodCli = 0;
    QString NumBco, NumAgencia, ContaCorrente, NumCheque, Especie, NumAut;
    QDate DataVenc, DataEntr;
    double Valor = 0;
    QString Emitente = QStringLiteral("O PROPRIO");
    QString CPFEmi, CNPJEmi, EndEmi, TelEmi, CelEmi;
    std::optional<int> CodFor;
    QString Obs;
    QString Status = QStringLiteral("C");
    int CodTR = 0;
    std::optional<int> CodLanc;
    // As the list shows it.
    QString NomeCli, DesBco, NomeFor;
};

}  // namespace orv::caixa
