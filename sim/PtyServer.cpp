/*
 * Runs the simulated panel in one poll loop over a pseudo-terminal and, if asked for, a TCP port.
 * Incoming bytes go through the framer, and each finished line waits in m_lines until its arrival
 * time; then the panel answers it and the reply joins m_output as bytes with their own due times.
 * Both queues stay in time order, because the two wire clocks never move back, so looking at their
 * fronts is enough to answer, write and set the next timeout. Open has to succeed before Serve.
 */
#include "PtyServer.h"

#include "WireTiming.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr size_t kReadChunk = 4096;

timespec Timeout(CPtyServer::Clock::duration remaining)
{
    using namespace std::chrono;
    // An event already due gives a negative time, which ppoll would reject, so it is raised to
    // zero. 1.5 s becomes 1 s and 500000000 ns.
    const nanoseconds nsRemaining = std::max(duration_cast<nanoseconds>(remaining), nanoseconds(0));
    const seconds whole = duration_cast<seconds>(nsRemaining);
    return timespec{static_cast<time_t>(whole.count()), static_cast<long>((nsRemaining - whole).count())};
}

QString SystemError(const char* pszWhat)
{
    return QString::fromLocal8Bit(pszWhat) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Raw mode keeps the terminal from echoing the panel's replies back to it or changing \r and \n.
// The settings belong to the terminal, not to this descriptor, so the program's own open finds
// them.
bool MakeRaw(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

CPtyServer::CPtyServer(const CSimulatorOptions& options)
    : m_options(options)
    , m_panel(options)
{
}

CPtyServer::~CPtyServer()
{
    Close();
}

QString CPtyServer::PortName() const
{
    return m_network ? m_network->Address() : m_strSlave;
}

bool CPtyServer::Open(QString& strError)
{
    if (m_options.m_nNetworkPort) {
        m_network = std::make_unique<CNetworkLine>(m_options.m_bRfc2217);
        if (!m_network->Listen(*m_options.m_nNetworkPort, strError))
            return false;
    }
    m_nMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_nMaster < 0 || ::grantpt(m_nMaster) != 0 || ::unlockpt(m_nMaster) != 0) {
        // The message reads errno, so it is built before Close can change it.
        strError = SystemError("pseudo-terminal");
        Close();
        return false;
    }
    m_strSlave = QString::fromLocal8Bit(::ptsname(m_nMaster));
    // Without a slave descriptor open, reading the master fails with EIO
    // whenever the program has closed its port.
    m_nSlaveKeeper = ::open(m_strSlave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_nSlaveKeeper < 0 || !MakeRaw(m_nSlaveKeeper)) {
        strError = SystemError(qPrintable(m_strSlave));
        Close();
        return false;
    }
    return true;
}

void CPtyServer::SetLineObserver(LineObserver fnObserver)
{
    m_fnObserver = std::move(fnObserver);
}

bool CPtyServer::Serve(int nStopFd)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        AnswerArrivedLines(now);
        WriteDueOutput(now);
        const std::optional<Clock::time_point> next = NextEvent();
        // Answering took some time, so the wait is measured from a fresh clock reading.
        const timespec timeout = Timeout(next ? *next - Clock::now() : Clock::duration());
        pollfd fds[] = {{m_nMaster, POLLIN, 0},
                        {nStopFd, POLLIN, 0},
                        {m_network ? m_network->ListenDescriptor() : -1, POLLIN, 0},
                        {m_network ? m_network->ClientDescriptor() : -1, POLLIN, 0}};
        // With nothing queued the null timeout waits for the descriptors alone; those of -1 are
        // passed over by ppoll.
        const int nReady = ::ppoll(fds, 4, next ? &timeout : nullptr, nullptr);
        if (nReady < 0 && errno != EINTR)
            return false;
        if (nReady <= 0)
            continue;
        if (fds[1].revents != 0)
            return true;
        // The old client is read before Accept, which would put a new socket in place of the one
        // polled.
        if (fds[3].revents != 0)
            FeedInput(m_network->ReadClient(), Clock::now());
        if (fds[2].revents & POLLIN)
            m_network->Accept();
        if (fds[0].revents & POLLIN) {
            if (!ReadInput(Clock::now()))
                return false;
        } else if (fds[0].revents != 0) {
            return false;
        }
    }
}

bool CPtyServer::ReadInput(Clock::time_point now)
{
    char buffer[kReadChunk];
    const ssize_t nRead = ::read(m_nMaster, buffer, sizeof buffer);
    if (nRead < 0)
        return errno == EAGAIN || errno == EINTR;
    FeedInput(QByteArray(buffer, nRead), now);
    return true;
}

void CPtyServer::FeedInput(const QByteArray& bytes, Clock::time_point now)
{
    for (const char ch : bytes) {
        // Bytes read together are spread out again: with wire emulation and a byte time B, three
        // bytes read at t on a free wire arrive at t+B, t+2B and t+3B.
        const Clock::time_point arrival = WireArrival(m_inputWireFree, now);
        if (std::optional<QByteArray> strLine = m_framer.Feed(ch))
            m_lines.push_back({arrival, std::move(*strLine)});
    }
}

// When a byte that starts on the wire at start (or once the wire is free)
// has fully arrived; wireFree moves on past it.
CPtyServer::Clock::time_point CPtyServer::WireArrival(Clock::time_point& wireFree, Clock::time_point start) const
{
    Clock::time_point arrival = std::max(wireFree, start);
    if (m_options.m_bWireEmulation)
        arrival += std::chrono::duration_cast<Clock::duration>(CWireTiming::ByteTime(1));
    wireFree = arrival;
    return arrival;
}

void CPtyServer::AnswerArrivedLines(Clock::time_point now)
{
    while (!m_lines.empty() && m_lines.front().m_arrival <= now) {
        const CPendingLine line = std::move(m_lines.front());
        m_lines.pop_front();
        const std::optional<QByteArray> strReply = m_panel.Answer(line.m_strLine);
        if (m_fnObserver)
            m_fnObserver(line.m_strLine, strReply, line.m_arrival);
        // The reply starts at the line's arrival, not at the present time, so a late wake-up adds
        // no delay to the due times.
        if (strReply)
            ScheduleReply(*strReply, line.m_arrival);
    }
}

void CPtyServer::ScheduleReply(const QByteArray& strReply, Clock::time_point start)
{
    // The byte gap wins when both gaps are set. Each byte starts at the end of the one before plus
    // the gap.
    if (m_options.m_byteGap) {
        for (qsizetype i = 0; i < strReply.size(); ++i)
            start = ScheduleBurst(strReply.sliced(i, 1), start) + *m_options.m_byteGap;
        return;
    }
    if (!m_options.m_burstGap) {
        ScheduleBurst(strReply, start);
        return;
    }
    // An odd byte goes to the second half: 9 bytes are sent as 4 and 5.
    const qsizetype nFirst = strReply.size() / 2;
    const Clock::time_point firstEnd = ScheduleBurst(strReply.first(nFirst), start);
    ScheduleBurst(strReply.sliced(nFirst), firstEnd + *m_options.m_burstGap);
}

CPtyServer::Clock::time_point CPtyServer::ScheduleBurst(const QByteArray& strBurst, Clock::time_point start)
{
    Clock::time_point end = std::max(start, m_outputWireFree);
    for (char ch : strBurst) {
        end = WireArrival(m_outputWireFree, start);
        m_output.push_back({end, ch});
    }
    return end;
}

// A byte the far end does not take in is lost, as on a real line.
void CPtyServer::WriteDueOutput(Clock::time_point now)
{
    QByteArray strDue;
    while (!m_output.empty() && m_output.front().m_due <= now) {
        strDue += m_output.front().m_ch;
        m_output.pop_front();
    }
    if (strDue.isEmpty())
        return;
    if (m_network) {
        m_network->WriteData(strDue);
        return;
    }
    // The master is non-blocking, so a full terminal buffer can't stall the loop.
    const ssize_t nWritten = ::write(m_nMaster, strDue.constData(), strDue.size());
    Q_UNUSED(nWritten);
}

std::optional<CPtyServer::Clock::time_point> CPtyServer::NextEvent() const
{
    std::optional<Clock::time_point> next;
    if (!m_lines.empty())
        next = m_lines.front().m_arrival;
    if (!m_output.empty() && (!next || m_output.front().m_due < *next))
        next = m_output.front().m_due;
    return next;
}

void CPtyServer::Close()
{
    if (m_nSlaveKeeper >= 0)
        ::close(m_nSlaveKeeper);
    if (m_nMaster >= 0)
        ::close(m_nMaster);
    // Cleared so that the destructor closes nothing twice after a failed Open.
    m_nSlaveKeeper = -1;
    m_nMaster = -1;
}
