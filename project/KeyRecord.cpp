/*
 * Gives a record its key number, group and label: "20" and "22" override the passed group with 17,
 * and the baud-rate keys' interface text replaces the caption.
 */
#include "KeyRecord.h"

#include "LanguageState.h"
#include "PanelKeys.h"

void CKeyRecord::AssignKey(const QByteArray& strCaption, const QByteArray& strKeyNo, qint32 nGroup)
{
    m_strKeyNo = strKeyNo;
    m_nGroup = nGroup;
    if (CPanelKeys::OpensTwoCommandPair(strKeyNo))
        m_nGroup = CPanelKeys::kTwoCommandGroup;

    m_strLabel = strCaption;
    if (const std::optional<CInterfaceText::Offset> nLabel = CPanelKeys::FixedLabel(strKeyNo))
        m_strLabel = CLanguageState::Current().LoadAnsiText(*nLabel);
}
