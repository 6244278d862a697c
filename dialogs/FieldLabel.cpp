/*
 * Takes a field's spoken name from its label: surrounding blanks go first, then every closing
 * colon, ASCII or full-width, then blanks before it.
 */
#include "FieldLabel.h"

#include <QLabel>

namespace {

constexpr QChar kFullWidthColon(0xFF1A);

} // namespace

QString CFieldLabel::Name(const QLabel& label)
{
    QString strName = label.text().trimmed();
    while (strName.endsWith(QLatin1Char(':')) || strName.endsWith(kFullWidthColon))
        strName.chop(1);
    return strName.trimmed();
}

void CFieldLabel::Label(QLabel& label, QWidget& field)
{
    label.setBuddy(&field);
    field.setAccessibleName(Name(label));
}
