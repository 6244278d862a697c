#include "SerialDeviceTransport.h"

#include "DeviceAccess.h"
#include "ExclusiveDevice.h"
#include "LineState.h"
#include "OpenFiles.h"
#include "PortMap.h"
#include "SerialLock.h"
#include "WakeSignal.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>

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

// Why the system refused the device: a lock file that appeared meanwhile,
// another opener, or an exclusive mode that nobody in sight holds.
void ExplainRefusal(const QString& strDevice, const QString& strCanonical, CPortError& error)
{
    std::optional<CSerialLock::CHolder> holder = CSerialLock::LiveHolder(strDevice);
    if (!holder)
        holder = CSerialLock::OtherOpener(strCanonical);
    if (!holder && CExclusiveDevice::IsHeldExclusively(strCanonical)) {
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
        // Qt words a lock file it could not create as a port in use, which
        // a process out of descriptors is not.
        if (COpenFiles::Exhausted() || COpenFiles::IsExhaustionText(error.m_strSystem))
            error.m_kind = CPortError::Kind::TooManyFiles;
        else if (m_port.error() == QSerialPort::PermissionError)
            ExplainRefusal(m_strDevice, strCanonical, error);
        else if (!CDeviceAccess::IsTerminal(strCanonical))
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
    const CDeviceAccess::Result access = CDeviceAccess::Check(m_strDevice);
    switch (access.m_verdict) {
    case CDeviceAccess::Verdict::Usable: return true;
    case CDeviceAccess::Verdict::Missing:
        error.m_kind = CPortError::KindOfSystemError(access.m_nError);
        error.m_strSystem = access.m_strSystem;
        for (const CSerialDevice& device : CPortMap::Ordered(CSerialDevice::SystemDevices()))
            error.m_presentDevices << device.m_strPath;
        break;
    case CDeviceAccess::Verdict::NotDevice: error.m_kind = CPortError::Kind::NotSerial; break;
    case CDeviceAccess::Verdict::NoPermission:
        error.m_kind = CPortError::Kind::NoPermission;
        error.m_strSystem = access.m_strSystem;
        error.m_strGroup = access.m_strGroup;
        error.m_bMemberNotYetActive = access.m_bMemberNotYetActive;
        error.m_strOwner = access.m_strOwner;
        break;
    }
    return false;
}

bool CSerialDeviceTransport::TakeExclusively(CPortError& error)
{
    m_bExclusive = CExclusiveDevice::Take(m_port.handle(), error.m_strSystem);
    return m_bExclusive;
}

bool CSerialDeviceTransport::Configure(quint32 nBaudRate, qint64 nInputQueue, CPortError& error)
{
    // Qt sets the line in one go as it opens it, to 9600 8N1 without flow
    // control unless told otherwise: what the panel wants, so setting each
    // again would only cost system calls.
    if (!LineIs(nBaudRate) && !SetLine(nBaudRate, error))
        return false;
    m_port.setReadBufferSize(nInputQueue);
    m_port.clear(QSerialPort::AllDirections);
    return true;
}

bool CSerialDeviceTransport::SetLine(quint32 nBaudRate, CPortError& error)
{
    const bool bSet = m_port.setBaudRate(static_cast<qint32>(nBaudRate)) && m_port.setDataBits(QSerialPort::Data8)
        && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    // A driver may take the settings without complaint and keep others (a
    // line whose settings are locked), so what counts is what it holds now.
    if (bSet && LineIs(nBaudRate))
        return true;
    error.m_kind = CPortError::Kind::LineSetup;
    error.m_strSystem = bSet ? QString() : m_port.errorString();
    return false;
}

bool CSerialDeviceTransport::LineIs(quint32 nBaudRate) const
{
    return CLineState::Is8N1(m_port.handle(), nBaudRate);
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
    // rather than once a byte. A stop does not cut this wait short: a line
    // handed to the driver goes out whole, as half of one would reach the
    // panel as a garbled command, and it takes at most the write time-out.
    for (;;) {
        const std::optional<int> nPending = CLineState::QueuedOutput(m_port.handle());
        if (!nPending)
            return false;
        if (*nPending == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        const std::chrono::nanoseconds wait = std::max<std::chrono::microseconds>(WireTime(*nPending, m_port.baudRate()),
                                                                                   kShortestDrainWait);
        std::this_thread::sleep_for(std::min(wait, deadline.remainingTimeAsDuration()));
    }
}

QByteArray CSerialDeviceTransport::ReadSome(qsizetype nMax, const QDeadlineTimer& deadline, int nWake)
{
    if (m_port.bytesAvailable() == 0 && !WaitForData(deadline, nWake))
        return {};
    m_lastByte = std::chrono::steady_clock::now();
    GatherBurst(nMax, deadline, nWake);
    return m_port.read(nMax);
}

// One sleep until the line has something, the deadline passes or the wake-up
// comes; then Qt takes what the line holds without waiting again.
bool CSerialDeviceTransport::WaitForData(const QDeadlineTimer& deadline, int nWake)
{
    if (deadline.hasExpired())
        return false;
    if (nWake < 0)
        return m_port.waitForReadyRead(RemainingMs(deadline));
    if (CWakeSignal::WaitReadable(m_port.handle(), nWake, deadline) != CWakeSignal::Readiness::Readable)
        return false;
    return m_port.waitForReadyRead(0);
}

// A reply comes at the line's pace, a byte every millisecond at 9600 baud.
// Taking it a few bytes at a time rather than waking for every byte costs a
// fraction of the processor time: each turn is one sleep of a few byte
// times, which the wake-up ends at once (a stop does not wait for the rest
// of a burst). The quiet gap that ends a reply counts from when its last
// bytes were seen coming (SinceLastByte), so waiting here for the rest of a
// burst does not make the reply end later.
void CSerialDeviceTransport::GatherBurst(qsizetype nMax, const QDeadlineTimer& deadline, int nWake)
{
    const std::chrono::nanoseconds settle = WireTime(kBurstBytes, m_port.baudRate());
    while (m_port.bytesAvailable() < nMax && !deadline.hasExpired()) {
        const qint64 nBefore = m_port.bytesAvailable();
        const auto sleptFrom = std::chrono::steady_clock::now();
        const bool bSlept = CWakeSignal::SleepUntil(nWake, qMin(deadline, QDeadlineTimer(settle, Qt::PreciseTimer)));
        m_port.waitForReadyRead(0);
        const qint64 nCame = m_port.bytesAvailable() - nBefore;
        // The burst went on at the line's pace: its last byte came as many
        // byte times after the sleep began as bytes came, and no later than
        // now.
        if (nCame > 0)
            m_lastByte = std::min(std::chrono::steady_clock::now(),
                                  sleptFrom + WireTime(int(nCame), m_port.baudRate()));
        // Fewer bytes than the line carries meanwhile: the burst has ended.
        if (!bSlept || nCame < kBurstBytes)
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
        CExclusiveDevice::Release(m_port.handle());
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
