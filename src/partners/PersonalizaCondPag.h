#pragma once
// The custom instalment schedule as a grid of texts, apart from its dialog: rows of number, due
// date, days and value, the split of the document's value, and the checks of Confirmar.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orv {

// One row of the schedule a caller hands in and gets back.
struct TParcelaPersonalizada {
    int numParc = 0;
    QDate dtVenc;
    int numDias = 0;
    double vlrParcela = 0;
};

class TGradeParcelas {
public:
    struct TLinha {
        QString Numero, Vencimento, Dias, Valor;
    };
    TGradeParcelas(const QDate& emissao, double valorDocumento);

    QList<TLinha> Linhas;
    QDate Emissao;
    double ValorDocumento = 0;  // rounded to 2 decimals, as shown

    // The caller's rows, or one row "1" holding the whole value when there are none.
    void Mostra(const QList<TParcelaPersonalizada>& parcelas);
    // Leaving "Vencimento" with a completed date: the days from the issue date (0 when not after).
    void SaiVencimento(int linha);
    // Leaving "Nº Dias" with a number above 0: the due date is the issue date plus the days.
    void SaiDias(int linha);
    // Leaving "Vlr.Parcela": false when empty or not above 0 (the cell becomes "0,00").
    bool SaiValor(int linha);
    // Down on the last row with a due date: a new row, the value split again unless a value was
    // being edited. False when no row was added.
    bool NovaLinha(bool valorEditado);
    // Removes the row (the only row is emptied and numbered 1 again) and splits the value again.
    void Exclui(int linha);
    // The value over n rows: n - 1 equal shares rounded to 2 decimals, the rest in the last.
    void Recalcula();
    // The last row takes the document's value less the other rows.
    void AjustaUltima();
    // Non-empty value cells written "#0.00".
    void FormataValores();
    double Soma() const;
    double Diferenca() const;
    // Confirmar's checks: the message (and the row it names, 0 when none) of the first failure;
    // nullopt with `saida` filled when the schedule can be returned.
    std::optional<QString> Confirma(QList<TParcelaPersonalizada>& saida, int& linhaErro) const;
};

}  // namespace orv
