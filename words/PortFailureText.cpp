/*
 * Turns a CPortError into the sentence a user reads, by choosing one interface text for its kind
 * and filling in the port and the facts the error carries. Reason() is the centre: it words the
 * port once, then fills a text itself or hands over to a helper above it, which chooses between
 * texts by the fields that are filled. Message() puts the general failure line before that reason.
 * Where() and NoReply() word a port when there is no error to take a device from, and ask CPortMap
 * for it instead.
 */
#include "PortFailureText.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "NetworkTransport.h"
#include "PortMap.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>

namespace {

QString Text(CInterfaceText::PortText text)
{
    return CInterfaceText::Text(text);
}

QString ShownPort(const CPortError& error)
{
    return CPortFailureText::PortShown(error.m_strPort, error.m_strDevice);
}

// The best known holder is named: first the one in m_strHolderHere, then a process by its number,
// else nobody. A number of zero or less counts as no known process, even if a name is set.
QString HeldReason(const CPortError& error, const QString& strPort)
{
    if (!error.m_strHolderHere.isEmpty())
        return Text(CInterfaceText::PortHeldHere).arg(strPort, error.m_strHolderHere);
    if (error.m_nHolderPid <= 0)
        return Text(CInterfaceText::PortHeld).arg(strPort);
    // A process known by number alone still gets reported: holder 812 without a name is shown as
    // "?" with 812.
    const QString strName = error.m_strHolderName.isEmpty() ? QStringLiteral("?") : error.m_strHolderName;
    return Text(CInterfaceText::PortHeldBy).arg(strPort, strName, QString::number(error.m_nHolderPid));
}

// The path as a shell takes it: as it stands when it holds nothing a shell
// reads specially, else in single quotes.
QString ShellWord(const QString& strPath)
{
    // A space, a quote or a dollar sign is not in the list, so a path holding one gets quoted. The
    // + makes an empty path fail the match too, and it comes out as '' and still counts as a word.
    // The hyphen stands last in the brackets to be a plain character and not a range.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@%-]+$"));
    if (plain.match(strPath).hasMatch())
        return strPath;
    QString strQuoted = strPath;
    // Inside single quotes a shell has no escape, so each quote in the path closes the quoting,
    // adds an escaped quote and opens it again: it's.lock becomes 'it'\''s.lock'.
    strQuoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + strQuoted + QLatin1Char('\'');
}

QString LockKeptReason(const CPortError& error, const QString& strPort)
{
    // Only the command to be typed gets the shell form; the sentence itself names the file as it
    // is. All values go in through one arg() call, so a "%1" within a path is not taken for a
    // place to fill.
    const QString strFile = ShellWord(error.m_strLockFile);
    if (error.m_bLockRemovable)
        return Text(CInterfaceText::PortLockKept).arg(strPort, error.m_strLockFile, QStringLiteral("rm ") + strFile);
    return Text(CInterfaceText::PortLockKeptNotOurs).arg(strPort, error.m_strLockFile, QStringLiteral("sudo rm ") + strFile);
}

QString ServerClosedReason(const CPortError& error, const QString& strPort)
{
    if (error.m_strServerText.isEmpty())
        return Text(CInterfaceText::NetServerClosed).arg(strPort);
    return Text(CInterfaceText::NetServerClosedSaying).arg(strPort, error.m_strServerText);
}

QString MissingReason(const CPortError& error, const QString& strPort)
{
    if (error.m_presentDevices.isEmpty())
        return Text(CInterfaceText::PortMissingNone).arg(strPort);
    return Text(CInterfaceText::PortMissing).arg(strPort, error.m_presentDevices.join(QStringLiteral(", ")));
}

// A known group decides first, even when the owner is known as well, and only then does
// m_bMemberNotYetActive matter. With an owner alone the owner is named, and with neither the
// system's own words have to do.
QString PermissionReason(const CPortError& error, const QString& strPort)
{
    if (error.m_strGroup.isEmpty() && !error.m_strOwner.isEmpty())
        return Text(CInterfaceText::PortNoPermissionOwner).arg(strPort, error.m_strOwner);
    if (error.m_strGroup.isEmpty())
        return Text(CInterfaceText::PortOther).arg(strPort, error.m_strSystem);
    return Text(error.m_bMemberNotYetActive ? CInterfaceText::PortNoPermissionNotYet : CInterfaceText::PortNoPermission)
        .arg(strPort, error.m_strGroup);
}

} // namespace

QString CPortFailureText::Reason(const CPortError& error)
{
    const QString strPort = ShownPort(error);
    using Kind = CPortError::Kind;
    // There is no default, so a compiler that checks switches over enums can point out a kind
    // without a case. Kind::Other leaves the switch and gets the system's words below.
    switch (error.m_kind) {
    // Message() relies on this empty string to leave out its second line.
    case Kind::None: return {};
    case Kind::Missing: return MissingReason(error, strPort);
    // This text takes the name and the device as two values, so it gets the fields themselves and
    // not the joined form in strPort.
    case Kind::AdapterGone: return Text(CInterfaceText::PortAdapterGone).arg(error.m_strPort, error.m_strDevice);
    case Kind::Held: return HeldReason(error, strPort);
    case Kind::LockKept: return LockKeptReason(error, strPort);
    case Kind::ExclusiveLeft: return Text(CInterfaceText::PortExclusiveLeft).arg(strPort);
    case Kind::NoPermission: return PermissionReason(error, strPort);
    case Kind::NotSerial: return Text(CInterfaceText::PortNotSerial).arg(strPort);
    case Kind::LineSetup: return Text(CInterfaceText::PortLineSetup).arg(strPort);
    case Kind::BadAddress: return Text(CInterfaceText::PortBadAddress).arg(strPort);
    case Kind::HostNotFound: return Text(CInterfaceText::NetHostNotFound).arg(strPort);
    case Kind::Refused: return Text(CInterfaceText::NetRefused).arg(strPort);
    case Kind::Unreachable: return Text(CInterfaceText::NetUnreachable).arg(strPort);
    case Kind::TimedOut: {
        // The figure comes from the constant itself, so the sentence follows a changed timeout.
        // The cast drops fractions: 2500 ms would read as 2.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(CNetworkTransport::kConnectTimeout);
        return Text(CInterfaceText::NetTimedOut).arg(strPort, QString::number(seconds.count()));
    }
    case Kind::NoPortControl: return Text(CInterfaceText::NetNoPortControl).arg(strPort);
    case Kind::ServerClosed: return ServerClosedReason(error, strPort);
    case Kind::SetupFlood:
        return Text(CInterfaceText::NetSetupFlood).arg(strPort, QString::number(CNetworkTransport::kSetupLimit));
    case Kind::TooManyFiles: return Text(CInterfaceText::PortTooManyFiles).arg(strPort);
    case Kind::Other: break;
    }
    return Text(CInterfaceText::PortOther).arg(strPort, error.m_strSystem);
}

QString CPortFailureText::PortShown(const QString& strPort, const QString& strDevice)
{
    // The device is added only when it tells something new. An empty port name with "/dev/ttyS0"
    // gives "/dev/ttyS0", the same path twice gives it once, and two empty values give an empty
    // string.
    if (strDevice.isEmpty() || strDevice == strPort || strPort.isEmpty())
        return strPort.isEmpty() ? strDevice : strPort;
    return QStringLiteral("%1 (%2)").arg(strPort, strDevice);
}

QString CPortFailureText::Where(const QString& strPort)
{
    // The device is looked up on this call, whereas Reason() shows the one recorded in the error.
    return PortShown(strPort, CPortMap::DevicePath(strPort));
}

QString CPortFailureText::NoReply(const QString& strPort)
{
    return Text(CInterfaceText::PortNoReply).arg(Where(strPort));
}

QString CPortFailureText::Message(const CPortError& error)
{
    const QString strFailed = CLanguageState::Current().LoadText(CInterfaceText::OpenComFailed);
    const QString strReason = Reason(error);
    return strReason.isEmpty() ? strFailed : strFailed + QLatin1Char('\n') + strReason;
}
