#pragma once
// What the two listing filters of the registers share ("Filtro listagem contas a receber" and
// "Filtro listagem contas a pagar"): the customer or supplier, the due-date and value ranges, the
// status and grouping choices, and the generic list they open. Each unit lays out its own form;
// this class finds its controls by name and runs it.
#include "finance/registros/Listagens.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBZList;
class TDBZLookUpEdit;

class TFiltroListagemContas : public QDialog {
    Q_OBJECT
public:
    TDBZList* dblLista;
    // The filter as typed; false (with the message shown and the field focused) when a date or a
    // value cannot be read.
    bool LeFiltro(orv::financeiro::TFiltroListagem& f);
    // "&Confirmar": builds the list and shows it; the dialog closes with OK when the list closes.
    void bitConfirmarClick();

protected:
    TFiltroListagemContas(orv::financeiro::TLado lado, QWidget* parent);
    // After the form is laid out: `codigo` and `nome` are the partner's fields.
    void Prepara(const char* codigo, const char* nome);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool BuscaParceiro();
    orv::financeiro::TLado m_lado;
    QLineEdit *m_codigo = nullptr, *m_dataIni = nullptr, *m_dataFin = nullptr, *m_valorIni = nullptr, *m_valorFin = nullptr;
    TDBZLookUpEdit* m_nome = nullptr;
    QComboBox *m_status = nullptr, *m_agrupamento = nullptr;
};
