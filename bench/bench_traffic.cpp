// Times a key's Send through the window's exchange controller with the
// traffic view closed (the port has no trace) and open (every line and
// reply crosses to the window's thread as a row), against the simulated
// panel on a 9600-baud line with the real pause and time-outs.

#include "BenchQuick.h"
#include "BackgroundSimulator.h"
#include "KeyExchange.h"
#include "SerialPort.h"
#include "Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRuns = 7;

CKeyRecord BenchKey()
{
    CKeyRecord key;
    key.m_strKeyNo = "05";
    key.m_strCommand = "A1B2";
    key.m_nGroup = 1;
    return key;
}

// From the handler's Start to its end on the window's thread.
Milliseconds TimeOneSend(CSession& session)
{
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    session.m_exchanges.Start(
        &loop,
        [strPort = session.m_strPort](CSerialPort& port) { CKeyExchange::Send(port, strPort, BenchKey()); },
        [&loop] { loop.quit(); });
    loop.exec();
    return std::chrono::nanoseconds(elapsed.nsecsElapsed());
}

QString Ms(Milliseconds value)
{
    return QString::number(value.count(), 'f', 2) + QStringLiteral(" ms");
}

void Report(QTextStream& out, const char* pszCase, std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    out << pszCase << ": min " << Ms(Milliseconds(runs.front())) << ", median "
        << Ms(Milliseconds(runs[runs.size() / 2])) << ", max " << Ms(Milliseconds(runs.back())) << "\n";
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
        QTextStream(stderr) << "bench_traffic: cannot start the simulated panel" << Qt::endl;
        return 1;
    }
    CSession session;
    session.m_strPort = simulator.SlavePath();
    out << "Send of key 05 through the exchange controller, " << nRuns
        << " runs each, 9600 baud 8N1 wire emulation\n";
    std::vector<double> closed;
    std::vector<double> open;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        session.RecordTraffic(false);
        closed.push_back(TimeOneSend(session).count());
        session.RecordTraffic(true);
        open.push_back(TimeOneSend(session).count());
    }
    Report(out, "traffic view closed", closed);
    Report(out, "traffic view open  ", open);
    out << "rows kept with the view open: " << session.m_traffic.rowCount() << Qt::endl;
    return 0;
}
