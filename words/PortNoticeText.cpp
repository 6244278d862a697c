/*
 * Words port notices one by one, keeping their order and any repeats; the failed send is taken
 * from the language's texts, while the failed purge is a fixed string whatever the language.
 */
#include "PortNoticeText.h"

QString CPortNoticeText::Text(CPortNotice notice, const CLanguageState& language)
{
    switch (notice) {
    case CPortNotice::DataSendFailed: return language.LoadText(CInterfaceText::DataSendFailed);
    case CPortNotice::PurgeFailed: break;
    }
    return QStringLiteral("purgecom  -- read");
}

QStringList CPortNoticeText::Texts(const CPortNotices& notices, const CLanguageState& language)
{
    QStringList texts;
    for (const CPortNotice notice : notices)
        texts << Text(notice, language);
    return texts;
}
