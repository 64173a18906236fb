#pragma once
// The filter fields both after-sale reports share: a period of two masked dates completed on
// leaving them, customer and seller codes that show their names on Enter, and Enter, Down and Up
// moving between the fields.
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <optional>
#include <utility>

namespace orv::logistica {

struct TCamposFiltro {
    QWidget* Janela = nullptr;
    QLineEdit *De = nullptr, *Ate = nullptr, *CodCli = nullptr, *CodVen = nullptr;
    QLabel *NomeCli = nullptr, *NomeVen = nullptr;
    QComboBox* Tipo = nullptr;    // Enter on it moves to the print button
    QWidget* Imprimir = nullptr;
};

// The event filter's part for those fields; true when the event was taken.
bool FiltraCampos(const TCamposFiltro& c, QObject* o, QEvent* e);
// The typed period (null dates where nothing was typed); nullopt after the message for a bad date.
std::optional<std::pair<QDate, QDate>> PeriodoDigitado(const TCamposFiltro& c);

}  // namespace orv::logistica
