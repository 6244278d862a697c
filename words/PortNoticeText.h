#pragma once

#include "LanguageState.h"
#include "PortNotice.h"

#include <QString>
#include <QStringList>

// What a port's notices say: "Data Send Failed!" in the language given, the
// purge's "purgecom  -- read" as it always stood.
class CPortNoticeText
{
public:
    static QString Text(CPortNotice notice, const CLanguageState& language);
    static QStringList Texts(const CPortNotices& notices, const CLanguageState& language);
};
