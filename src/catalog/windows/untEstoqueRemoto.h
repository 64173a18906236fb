#pragma once
// "Estoque remoto": the stock and price of the current product at the other stores (F11 of the
// product search).
#include "catalog/EstoqueRemoto.h"

#include <QDialog>

namespace Ui {
class TfrmEstoqueRemoto;
}

class TfrmEstoqueRemoto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEstoqueRemoto(QWidget* parent = nullptr);
    ~TfrmEstoqueRemoto() override;
    // Asks the stores (each unreachable one's message shown); false when none is registered.
    bool ConsultaEstoques(const QString& codProFabr, const QString& referenciaInterna);
    Ui::TfrmEstoqueRemoto* ui;
    bool Falhou = false;  // the stores could not be read at all (message shown)
};

// Creates the window, fills it and shows it modally; "Nenhum servidor remoto cadastrado!" when no
// store takes part in product searches.
void MostraEstoqueRemoto(const QString& codProFabr, const QString& referenciaInterna, QWidget* parent = nullptr);
