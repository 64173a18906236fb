#pragma once
// The split dialog: the due date and surcharge of the instalment made of an unpaid rest. It only
// asks; the caller writes the instalment with everything else in its own transaction.
#include <QDate>
#include <QDialog>
#include <optional>
#include <memory>

namespace Ui {
class TfrmDesdobramento;
}

class TfrmDesdobramento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesdobramento(QWidget* parent = nullptr);
    ~TfrmDesdobramento() override;

    struct TResposta {
        QDate Vencimento;
        double Acrescimo = 0;
    };
    // Shows the dialog for the rest of instalment `nprestNova` of the document; empty when cancelled.
    // tipo: "CR" a receivable (customer), any other a payable (supplier).
    static std::optional<TResposta> DesdobraParcela(QWidget* pai, const QString& tipo, const QString& nome, const QString& documento,
                                                    int nprestNova, double resto);

private:
    void AcrescimoPercSaiu();
    void AcrescimoValorSaiu();
    void CalculaAcrescimo();
    void Confirma();
    std::unique_ptr<Ui::TfrmDesdobramento> ui;
    double m_resto = 0;
    TResposta m_resposta;
};
