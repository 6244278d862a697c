// Times a whole upload against the simulated panel on a 9600-baud line, with
// the real pauses and time-outs, and sets it against the least the protocol
// allows: the pause before each of the 25 lines, every line and reply on the
// wire, and the quiet gap that ends each read.

#include "BenchQuick.h"
#include "BackgroundSimulator.h"
#include "PanelUpload.h"
#include "Project.h"
#include "SerialPort.h"
#include "WireTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <chrono>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRuns = 3;
constexpr auto kQuickPause = std::chrono::milliseconds(5);

// A meeting room as installers set one up: a command on every key.
CProject RoomProject()
{
    CProject project;
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[i].m_strCommand = "PJ CMD " + QByteArray::number(i + 1);
    project.m_keys[19].m_strCommand2 = "VOL DOWN";
    project.m_keys[20].m_strCommand2 = "VOL UP";
    return project;
}

QString Ms(Milliseconds value)
{
    return QString::number(value.count(), 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bQuick = TakeQuickOption(argc, argv);
    const int nRuns = bQuick ? 1 : kRuns;
    if (bQuick)
        CPanelUpload::SetPause(kQuickPause);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    CBackgroundSimulator simulator;
    if (!simulator.IsRunning()) {
        QTextStream(stderr) << "bench_upload: cannot start the simulated panel" << Qt::endl;
        return 1;
    }
    const CProject project = RoomProject();
    out << "upload of a 25-line project to the simulated panel, 9600 baud 8N1 wire emulation\n";
    for (int nRun = 1; nRun <= nRuns; ++nRun) {
        Milliseconds floor{0};
        const auto addToFloor = [&floor](const CUploadLineResult& line) {
            floor += CPanelUpload::Pause() + CWireTiming::ByteTime(line.m_strLine.size())
                + CWireTiming::ByteTime(line.m_strReply.size()) + CSerialPort::DefaultTimeouts().m_readInterval;
        };
        CSerialPort port;
        if (!port.Open(simulator.SlavePath()))
            return 1;
        QElapsedTimer elapsed;
        elapsed.start();
        const CUploadLineResult last = CPanelUpload::UploadAllKeys(port, project.m_keys, addToFloor);
        const Milliseconds measured = std::chrono::nanoseconds(elapsed.nsecsElapsed());
        port.Close();
        out << "run " << nRun << ": " << Ms(measured) << " against a floor of " << Ms(floor) << ", beyond it "
            << Ms(measured - floor) << " (" << QString::number(100.0 * (measured - floor) / floor, 'f', 2)
            << " %; goal: within 1 %), " << (last.IsAcknowledged() ? "all 25 lines acknowledged" : "FAILED")
            << Qt::endl;
    }
    return 0;
}
