#pragma once
// A cheque of the shift included or altered by hand from the terminal's cheques page. The dialog
// checks the fields and writes the cheque itself (straight to the database, as the page does);
// its status is shown and never changed here.
#include "finance/caixa/Cheque.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmChequeCaixa;
}
class TListasCaixa;

class TfrmChequeCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChequeCaixa(QWidget* parent = nullptr);
    ~TfrmChequeCaixa() override;

    // Shows the cheque (a new one when Item is 0); true once it was written. Without `grava` the
    // cheque is only checked and handed back (a receipt writes it with its own entry); `foco` names
    // the field that takes the keyboard first.
    static bool Edita(QWidget* pai, orv::caixa::TCheque& cheque, bool grava = true, const QString& foco = QString());

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Mostra();
    void Le();
    void Confirma();
    void ClienteDigitado();
    void BancoDigitado();
    void FornecedorDigitado();
    std::unique_ptr<Ui::TfrmChequeCaixa> ui;
    TListasCaixa* m_listas = nullptr;   // customer, bank and supplier lists
    orv::caixa::TCheque m_cheque;
    bool m_grava = true;
};
