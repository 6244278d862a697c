// libFuzzer target for what names a port and what a lock file holds: the
// port names from the command line, the site file and the window's Other…
// item, and the lock files any user can leave in the lock folder. Besides
// not crashing: an address the parser takes always picks the network
// transport, whatever the case of its scheme; a name other than COM1..COM5
// resolves to itself untouched; COMn resolves to a present device or says
// why not; a lock file's pid is one a process can have.
#include "NetworkTransport.h"
#include "PortMap.h"
#include "SerialLock.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include <sys/types.h>

namespace {

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

const QList<CSerialDevice>& PresentDevices()
{
    static const QList<CSerialDevice> devices = [] {
        CSerialDevice usb;
        usb.m_strPath = QStringLiteral("/dev/ttyUSB0");
        usb.m_strById = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
        usb.m_bUsb = true;
        CSerialDevice builtIn;
        builtIn.m_strPath = QStringLiteral("/dev/ttyS0");
        return QList<CSerialDevice>{usb, builtIn};
    }();
    return devices;
}

// The name with the letters of its scheme, if it has one, in the other case.
QString SchemeCaseSwapped(const QString& strName)
{
    const qsizetype nColon = strName.indexOf(QLatin1Char(':'));
    QString strSwapped = strName;
    for (qsizetype i = 0; i < nColon; ++i) {
        const char16_t ch = strSwapped.at(i).unicode();
        if (ch >= u'a' && ch <= u'z')
            strSwapped[i] = QChar(ch - u'a' + u'A');
        else if (ch >= u'A' && ch <= u'Z')
            strSwapped[i] = QChar(ch - u'A' + u'a');
    }
    return strSwapped;
}

void CheckAddress(const QString& strName)
{
    QString strHost;
    quint16 nPort = 0;
    bool bRfc2217 = false;
    const bool bParsed = CNetworkTransport::ParseAddress(strName, strHost, nPort, bRfc2217);
    if (bParsed)
        Require(CPortMap::IsNetworkAddress(strName) && !strHost.isEmpty() && nPort > 0);

    const QString strSwapped = SchemeCaseSwapped(strName);
    QString strSwappedHost;
    quint16 nSwappedPort = 0;
    bool bSwappedRfc2217 = false;
    Require(CNetworkTransport::ParseAddress(strSwapped, strSwappedHost, nSwappedPort, bSwappedRfc2217) == bParsed);
    Require(CPortMap::IsNetworkAddress(strSwapped) == CPortMap::IsNetworkAddress(strName));
    if (bParsed)
        Require(strSwappedHost == strHost && nSwappedPort == nPort && bSwappedRfc2217 == bRfc2217);
}

void CheckResolve(const QString& strName)
{
    CPortError error;
    const QString strTarget = CPortMap::Resolve(strName, PresentDevices(), error);
    if (CPortMap::PortNumber(strName) == 0) {
        Require(strTarget == strName && !error.IsError());
        return;
    }
    bool bPresent = false;
    for (const CSerialDevice& device : PresentDevices())
        bPresent = bPresent || device.m_strPath == strTarget;
    Require(bPresent != error.IsError());
}

void CheckLockFile(const QByteArray& contents)
{
    const std::optional<qint64> nPid = CSerialLock::LockPid(contents);
    if (nPid)
        Require(*nPid > 0 && *nPid <= std::numeric_limits<pid_t>::max());
    // Four bytes that spell a number are that number, not a binary pid.
    if (contents.size() == 4 && nPid && !contents.contains('\0'))
        Require(contents.split('\n').first().trimmed().toLongLong() == *nPid);
}

} // namespace

// COM1..COM5 are to resolve against the devices above alone.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (int nPort = 1; nPort <= CPortMap::kPortCount; ++nPort)
        qunsetenv(qPrintable(QStringLiteral("DELVA_") + CPortMap::PortName(nPort)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    const QString strName = QString::fromUtf8(bytes);
    CheckAddress(strName);
    CheckResolve(strName);
    CheckLockFile(bytes);
    return 0;
}
