#pragma once

#include <QByteArray>
#include <QtGlobal>

// The persisted settings of one panel key. Texts are 8-bit bytes in the ANSI
// code page, exactly as the panel receives them and project files hold them.
struct CKeyRecord
{
    QByteArray m_strLabel;
    qint32 m_nBaudIndex = 2;
    QByteArray m_strCommand;
    QByteArray m_strKeyNo;
    qint32 m_nGroup = 1;
    QByteArray m_strCommand2;

    friend bool operator==(const CKeyRecord&, const CKeyRecord&) = default;
};
