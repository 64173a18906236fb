#pragma once
// Display masks of the list windows: numbers through the one formatting layer (Formatacao.h),
// dates and times by masks written with d, m, y, h, n, s ("dd/mm/yyyy hh:nn").
#include <QString>
#include <QVariant>

namespace orv {

QString FormataMascaraLista(double valor, const QString& mascara);
// A value shown through a mask: numbers by the numeric mask, dates and times by the date mask;
// without a mask numbers use a decimal comma and dates "dd/mm/yyyy".
QString FormataValorLista(const QVariant& valor, const QString& mascara);

}  // namespace orv
