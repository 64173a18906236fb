/*
 * Turns a value of a list into the text shown, choosing by the variant's type: numbers go to
 * FormataFloat, dates and times to Qt's own formatting once MascaraDataQt has translated the mask,
 * and other types to their plain text.
 */
#include "foundation/FormatacaoLista.h"

#include "foundation/Formatacao.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace orv {

QString FormataMascaraLista(double valor, const QString& mascara) { return FormataFloat(mascara, valor); }

namespace {
QString MascaraDataQt(QString m) {
    // The system's "dd/mm/yyyy hh:nn:ss" (nn for minutes) into Qt's "dd/MM/yyyy HH:mm:ss".
    m.replace(QLatin1String("mm"), QLatin1String("MM"));
    m.replace(QLatin1String("hh"), QLatin1String("HH"));
    // Must come after the month step: "hh:nn" becomes "HH:nn" and then "HH:mm". Done first, these
    // minutes would be turned into "MM", the month.
    m.replace(QLatin1String("nn"), QLatin1String("mm"));
    return m;
}
}  // namespace

QString FormataValorLista(const QVariant& valor, const QString& mascara) {
    // A null number gives an empty text, not "0,00".
    if (valor.isNull()) return QString();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows "0,3".
        if (mascara.isEmpty()) return QString::number(valor.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        return FormataMascaraLista(valor.toDouble(), mascara);
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (mascara.isEmpty()) return valor.toString();
        return FormataMascaraLista(valor.toDouble(), mascara);
    case QMetaType::QDate:
        return valor.toDate().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy") : MascaraDataQt(mascara));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : MascaraDataQt(mascara));
    case QMetaType::QTime:
        return valor.toTime().toString(mascara.isEmpty() ? QStringLiteral("HH:mm:ss") : MascaraDataQt(mascara));
    default:
        return valor.toString();
    }
}

}  // namespace orv
