#include "KeyRecord.h"

#include "InterfaceText.h"
#include "LanguageState.h"

namespace {
constexpr qint32 kTwoCommandGroup = 17;
}

void CKeyRecord::AssignKey(const QByteArray& strCaption, const QByteArray& strKeyNo, qint32 nGroup)
{
    m_strKeyNo = strKeyNo;
    m_nGroup = nGroup;
    if (strKeyNo == "20" || strKeyNo == "22")
        m_nGroup = kTwoCommandGroup;

    m_strLabel = strCaption;
    if (strKeyNo == "27")
        m_strLabel = CLanguageState::Current().LoadAnsiText(CInterfaceText::AllBaudRateLabel);
    else if (strKeyNo == "28")
        m_strLabel = CLanguageState::Current().LoadAnsiText(CInterfaceText::GroupBaudRateLabel);
}

bool CKeyRecord::IsBaudRateKey() const
{
    return m_strKeyNo == "27" || m_strKeyNo == "28";
}
