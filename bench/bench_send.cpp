// Times one Send of key "05" against the simulated panel on a 9600-baud line,
// with the real pause and time-outs, and sets it against the least the
// protocol allows: the pause before the exchange, the wire time of the line
// and of the reply, and the quiet gap that ends a read.

#include "BenchQuick.h"
#include "BackgroundSimulator.h"
#include "KeyExchange.h"
#include "LanguageState.h"
#include "PanelProtocol.h"
#include "SerialPort.h"
#include "WireTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRuns = 7;
const QByteArray kKeyNo = "05";
const QByteArray kCommand = "A1B2";
const QByteArray kReply = "OK:05A1B2\r\n";

CKeyRecord BenchKey()
{
    CKeyRecord key;
    key.m_strKeyNo = kKeyNo;
    key.m_strCommand = kCommand;
    key.m_nGroup = 1;
    return key;
}

Milliseconds ProtocolFloor()
{
    const QByteArray strLine = CPanelProtocol::KeyLine(2, kCommand, kKeyNo, 1);
    return CKeyExchange::DefaultPauses().m_beforeExchange + CWireTiming::ByteTime(strLine.size())
        + CWireTiming::ByteTime(kReply.size()) + CSerialPort::DefaultTimeouts().m_readInterval;
}

// One Send as the key dialog makes it: the pause, then the exchange.
Milliseconds TimeOneSend(const QString& strPort, QString& strOutcome)
{
    const CKeyRecord key = BenchKey();
    CSerialPort port;
    QElapsedTimer elapsed;
    elapsed.start();
    const std::optional<CInterfaceText::Offset> nOutcome = CKeyExchange::Send(port, strPort, key).m_outcome;
    const Milliseconds measured = std::chrono::nanoseconds(elapsed.nsecsElapsed());
    strOutcome = nOutcome ? CLanguageState::Current().LoadText(*nOutcome) : QStringLiteral("Data Send Failed!");
    return measured;
}

QString Ms(Milliseconds value)
{
    return QString::number(value.count(), 'f', 2) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bQuick = TakeQuickOption(argc, argv);
    const int nRuns = bQuick ? 1 : kRuns;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    CBackgroundSimulator simulator;
    if (!simulator.IsRunning()) {
        QTextStream(stderr) << "bench_send: cannot start the simulated panel" << Qt::endl;
        return 1;
    }
    const Milliseconds floor = ProtocolFloor();
    out << "Send of key 05 (\"" << kCommand << "\") to the simulated panel, 9600 baud 8N1 wire emulation\n"
        << "protocol floor " << Ms(floor) << " = 500 ms pause + line and reply on the wire + 50 ms quiet gap\n";
    std::vector<double> beyond;
    for (int nRun = 1; nRun <= nRuns; ++nRun) {
        QString strOutcome;
        const Milliseconds measured = TimeOneSend(simulator.SlavePath(), strOutcome);
        beyond.push_back((measured - floor).count());
        out << "run " << nRun << ": " << Ms(measured) << ", beyond the floor " << Ms(measured - floor) << "  ("
            << strOutcome << ")\n";
    }
    std::sort(beyond.begin(), beyond.end());
    out << "beyond the floor: min " << Ms(Milliseconds(beyond.front())) << ", median "
        << Ms(Milliseconds(beyond[beyond.size() / 2])) << ", max " << Ms(Milliseconds(beyond.back()))
        << " (goal: under 3 ms, every run)" << Qt::endl;
    return 0;
}
