#pragma once
// The custom instalment schedule dialog: one row per instalment with its due date, days and
// value, the values adding up to the document's value.
#include "partners/PersonalizaCondPag.h"

#include <QDialog>

namespace Ui {
class TfrmPersonalizaCondPag;
}

class TfrmPersonalizaCondPag : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPersonalizaCondPag(QWidget* parent = nullptr);
    ~TfrmPersonalizaCondPag() override;

    // Shows the caller's rows (or one row with the whole value); on return Parcelas holds the
    // confirmed schedule, or nothing when the user cancelled.
    void Personaliza(QList<orv::TParcelaPersonalizada>& Parcelas, const QString& DataEmissao, double ValorDocumento);
    void btnConfirmarClick();
    Ui::TfrmPersonalizaCondPag* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraParcelas();
    void LeGrade();
    void AtualizaTotais();
    void SaiDaCelula(int linha, int coluna);
    orv::TGradeParcelas m_grade{QDate(), 0};
    QList<orv::TParcelaPersonalizada> m_resultado;
    bool m_valorEditado = false;
    bool m_mostrando = false;
};
