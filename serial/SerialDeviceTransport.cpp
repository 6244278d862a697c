#include "SerialDeviceTransport.h"

#include "PortFailureText.h"
#include "PortMap.h"
#include "SerialLock.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr long long kBitsPerByte = 10; // 8N1: a start bit, eight data bits, a stop bit
constexpr auto kShortestDrainWait = 1ms;
// How many byte times a read waits for the rest of a burst at a time.
constexpr int kBurstBytes = 4;

// How long nBytes take to leave on a line of nBaudRate.
std::chrono::microseconds WireTime(int nBytes, qint32 nBaudRate)
{
    using namespace std::chrono;
    return microseconds(duration_cast<microseconds>(1s).count() * kBitsPerByte * nBytes / std::max(nBaudRate, 1));
}

int RemainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0));
}

QString GroupName(gid_t nGroup)
{
    const group* pGroup = ::getgrgid(nGroup);
    return pGroup ? QString::fromLocal8Bit(pGroup->gr_name) : QString::number(nGroup);
}

QString OwnerName(uid_t nUser)
{
    const passwd* pUser = ::getpwuid(nUser);
    return pUser ? QString::fromLocal8Bit(pUser->pw_name) : QString::number(nUser);
}

// A character device that is no terminal (/dev/null) fails the line's
// set-up with the system's "Inappropriate ioctl for device".
bool IsTerminal(const QString& strDevice)
{
    const int nDescriptor = ::open(strDevice.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nDescriptor < 0)
        return true;
    const bool bTerminal = ::isatty(nDescriptor) != 0;
    ::close(nDescriptor);
    return bTerminal;
}

bool InSessionGroups(gid_t nGroup)
{
    if (::getegid() == nGroup)
        return true;
    const int nCount = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::max(nCount, 0));
    if (nCount > 0 && ::getgroups(nCount, groups.data()) == nCount)
        return std::find(groups.begin(), groups.end(), nGroup) != groups.end();
    return false;
}

// The user's groups as the system lists them now; a new member gets them at
// the next login only.
bool InConfiguredGroups(gid_t nGroup)
{
    const passwd* pUser = ::getpwuid(::getuid());
    if (!pUser)
        return false;
    int nCount = 64;
    std::vector<gid_t> groups(nCount);
    if (::getgrouplist(pUser->pw_name, pUser->pw_gid, groups.data(), &nCount) < 0) {
        groups.resize(nCount);
        if (::getgrouplist(pUser->pw_name, pUser->pw_gid, groups.data(), &nCount) < 0)
            return false;
    }
    groups.resize(nCount);
    return std::find(groups.begin(), groups.end(), nGroup) != groups.end();
}

speed_t SpeedOf(quint32 nBaudRate)
{
    switch (nBaudRate) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B0;
    }
}

void FillHolder(CPortError& error, const std::optional<CSerialLock::CHolder>& holder)
{
    error.m_kind = CPortError::Kind::Held;
    if (!holder)
        return;
    if (holder->m_nPid <= 0 && !holder->m_strLockFile.isEmpty()) {
        error.m_kind = CPortError::Kind::LockKept;
        error.m_strLockFile = holder->m_strLockFile;
        error.m_bLockRemovable = holder->m_bRemovable;
        return;
    }
    error.m_nHolderPid = holder->m_nPid;
    error.m_strHolderName = holder->m_strName;
}

// The kernel refuses every opener but root while a terminal is in exclusive
// mode, and keeps the mode after a program that set it has died while the
// terminal stays open (a pseudo-terminal's other side, another user's program).
bool IsExclusive(const QString& strDevice)
{
    const int fd = ::open(QFile::encodeName(strDevice).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EBUSY;
}

// Why the system refused the device: a lock file that appeared meanwhile,
// another opener, or an exclusive mode that nobody in sight holds.
void ExplainRefusal(const QString& strDevice, const QString& strCanonical, CPortError& error)
{
    std::optional<CSerialLock::CHolder> holder = CSerialLock::LiveHolder(strDevice);
    if (!holder)
        holder = CSerialLock::OtherOpener(strCanonical);
    if (!holder && IsExclusive(strCanonical)) {
        error.m_kind = CPortError::Kind::ExclusiveLeft;
        return;
    }
    FillHolder(error, holder);
}

} // namespace

CSerialDeviceTransport::CSerialDeviceTransport(const QString& strDevice)
    : m_strDevice(strDevice)
{
}

CSerialDeviceTransport::~CSerialDeviceTransport()
{
    Close();
}

bool CSerialDeviceTransport::Open(CPortError& error)
{
    error.m_strDevice = m_strDevice;
    if (!CheckDevice(error))
        return false;
    if (const std::optional<CSerialLock::CHolder> holder = CSerialLock::LiveHolder(m_strDevice)) {
        FillHolder(error, holder);
        return false;
    }
    // Qt locks by the device's own name, so open that rather than a link.
    const QString strCanonical = QFileInfo(m_strDevice).canonicalFilePath();
    m_port.setPortName(strCanonical);
    if (!m_port.open(QIODevice::ReadWrite)) {
        error.m_strSystem = m_port.errorString();
        if (m_port.error() == QSerialPort::PermissionError)
            ExplainRefusal(m_strDevice, strCanonical, error);
        else if (!IsTerminal(strCanonical))
            error.m_kind = CPortError::Kind::NotSerial;
        else
            error.m_kind = CPortError::Kind::Other;
        return false;
    }
    if (!TakeExclusively(error)) {
        FillHolder(error, CSerialLock::OtherOpener(strCanonical));
        m_port.close();
        return false;
    }
    return true;
}

bool CSerialDeviceTransport::CheckDevice(CPortError& error) const
{
    struct stat info{};
    if (::stat(m_strDevice.toLocal8Bit().constData(), &info) != 0) {
        error.m_kind = CPortFailureText::KindOfSystemError(errno);
        error.m_strSystem = QString::fromLocal8Bit(std::strerror(errno));
        for (const CSerialDevice& device : CPortMap::Ordered(CSerialDevice::SystemDevices()))
            error.m_presentDevices << device.m_strPath;
        return false;
    }
    if (!S_ISCHR(info.st_mode)) {
        error.m_kind = CPortError::Kind::NotSerial;
        return false;
    }
    if (::access(m_strDevice.toLocal8Bit().constData(), R_OK | W_OK) != 0) {
        error.m_kind = CPortError::Kind::NoPermission;
        error.m_strSystem = QString::fromLocal8Bit(std::strerror(errno));
        // Joining a group helps only when that group may read and write.
        if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
            error.m_strGroup = GroupName(info.st_gid);
            error.m_bMemberNotYetActive = !InSessionGroups(info.st_gid) && InConfiguredGroups(info.st_gid);
        } else {
            error.m_strOwner = OwnerName(info.st_uid);
        }
        return false;
    }
    return true;
}

// Programs such as picocom and pyserial lock with flock; the exclusive mode
// keeps out those that take no lock at all.
bool CSerialDeviceTransport::TakeExclusively(CPortError& error)
{
    if (::flock(Descriptor(), LOCK_EX | LOCK_NB) != 0) {
        error.m_strSystem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::ioctl(Descriptor(), TIOCEXCL) != 0) {
        error.m_strSystem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_bExclusive = true;
    return true;
}

bool CSerialDeviceTransport::Configure(quint32 nBaudRate, qint64 nInputQueue, CPortError& error)
{
    const bool bSet = m_port.setBaudRate(static_cast<qint32>(nBaudRate)) && m_port.setDataBits(QSerialPort::Data8)
        && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    // A driver may take the settings without complaint and keep others (a
    // line whose settings are locked), so what counts is what it holds now.
    if (!bSet || !LineIs(nBaudRate)) {
        error.m_kind = CPortError::Kind::LineSetup;
        error.m_strSystem = bSet ? QString() : m_port.errorString();
        return false;
    }
    m_port.setReadBufferSize(nInputQueue);
    m_port.clear(QSerialPort::AllDirections);
    return true;
}

bool CSerialDeviceTransport::LineIs(quint32 nBaudRate) const
{
    termios tio{};
    if (::tcgetattr(Descriptor(), &tio) != 0)
        return false;
    const speed_t speed = SpeedOf(nBaudRate);
    return speed != B0 && ::cfgetospeed(&tio) == speed && ::cfgetispeed(&tio) == speed
        && (tio.c_cflag & CSIZE) == CS8 && (tio.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0
        && (tio.c_iflag & (IXON | IXOFF)) == 0;
}

bool CSerialDeviceTransport::Write(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    const bool bSent = m_port.write(bytes) == bytes.size() && WaitUntilSent(deadline);
    // Once the line has drained there is nothing left to purge; purging
    // anyway would, on a pseudo-terminal, discard the line before the far end
    // has read it. Only a line that did not get out in time is aborted.
    if (!bSent)
        m_port.clear(QSerialPort::Output);
    return bSent;
}

bool CSerialDeviceTransport::WaitUntilSent(const QDeadlineTimer& deadline)
{
    while (m_port.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_port.waitForBytesWritten(RemainingMs(deadline)))
            return false;
    }
    // Bytes the driver still holds for the wire would be lost to a purge.
    // Sleeping as long as they take on the wire wakes about once a line
    // rather than once a byte.
    for (;;) {
        int nPending = 0;
        if (::ioctl(Descriptor(), TIOCOUTQ, &nPending) != 0)
            return false;
        if (nPending == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        const std::chrono::nanoseconds wait = std::max<std::chrono::microseconds>(WireTime(nPending, m_port.baudRate()),
                                                                                   kShortestDrainWait);
        std::this_thread::sleep_for(std::min(wait, deadline.remainingTimeAsDuration()));
    }
}

QByteArray CSerialDeviceTransport::ReadSome(qsizetype nMax, const QDeadlineTimer& deadline)
{
    if (m_port.bytesAvailable() == 0
        && (deadline.hasExpired() || !m_port.waitForReadyRead(RemainingMs(deadline))))
        return {};
    m_lastByte = std::chrono::steady_clock::now();
    GatherBurst(nMax, deadline);
    return m_port.read(nMax);
}

// A reply comes at the line's pace, a byte every millisecond at 9600 baud.
// Taking it a few bytes at a time rather than waking for every byte costs a
// fraction of the processor time. The quiet gap that ends a reply counts
// from when its last bytes were seen coming (SinceLastByte), so waiting here
// for the rest of a burst does not make the reply end later.
void CSerialDeviceTransport::GatherBurst(qsizetype nMax, const QDeadlineTimer& deadline)
{
    const std::chrono::nanoseconds settle = WireTime(kBurstBytes, m_port.baudRate());
    while (m_port.bytesAvailable() < nMax && !deadline.hasExpired()) {
        const qint64 nBefore = m_port.bytesAvailable();
        const auto sleptFrom = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::min(settle, deadline.remainingTimeAsDuration()));
        m_port.waitForReadyRead(0);
        const qint64 nCame = m_port.bytesAvailable() - nBefore;
        // The burst went on at the line's pace: its last byte came as many
        // byte times after the sleep began as bytes came, and no later than
        // now.
        if (nCame > 0)
            m_lastByte = std::min(std::chrono::steady_clock::now(),
                                  sleptFrom + WireTime(int(nCame), m_port.baudRate()));
        // Fewer bytes than the line carries meanwhile: the burst has ended.
        if (nCame < kBurstBytes)
            return;
    }
}

std::chrono::nanoseconds CSerialDeviceTransport::SinceLastByte() const
{
    return std::chrono::steady_clock::now() - m_lastByte;
}

bool CSerialDeviceTransport::HasFailed() const
{
    return m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError;
}

void CSerialDeviceTransport::ClearError()
{
    m_port.clearError();
}

bool CSerialDeviceTransport::Discard()
{
    return m_port.clear(QSerialPort::AllDirections);
}

// The exclusive mode belongs to the terminal, not to this descriptor: left
// set, it would keep others out after we are gone.
void CSerialDeviceTransport::Close()
{
    if (!m_port.isOpen())
        return;
    m_port.clear(QSerialPort::Output);
    if (m_bExclusive)
        ::ioctl(Descriptor(), TIOCNXCL);
    m_bExclusive = false;
    m_port.close();
}

void CSerialDeviceTransport::DescribeFailure(CPortError& error) const
{
    if (!HasFailed())
        return;
    error.m_kind = CPortError::Kind::Other;
    error.m_strSystem = m_port.errorString();
}

int CSerialDeviceTransport::Descriptor() const
{
    return static_cast<int>(m_port.handle());
}
