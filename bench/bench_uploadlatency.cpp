// How the window's thread answers while an upload talks to the panel: a
// 10 ms timer on that thread records how late each of its ticks comes during
// a whole upload from the window (progress dialog included) to the simulated
// panel on a 9600-baud line, with the real pauses and time-outs. Also sets
// the upload's time against the least the protocol allows, taken from a
// plain upload of the same project first.

#include "BackgroundSimulator.h"
#include "BenchQuick.h"
#include "BenchProject.h"
#include "Interaction.h"
#include "LanguageState.h"
#include "MainFrame.h"
#include "PanelUpload.h"
#include "ProjectFile.h"
#include "ProjectResultText.h"
#include "SerialPort.h"
#include "Session.h"
#include "TOVIKView.h"
#include "TickLateness.h"
#include "WireTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kTick = std::chrono::milliseconds(10);
constexpr int kRuns = 3;
constexpr auto kQuickPause = std::chrono::milliseconds(5);

// Answers the file dialog with the project and keeps the notices.
class CBenchInteraction : public CInteraction
{
public:
    QString GetOpenFileName(const FileRequest&) override { return m_strProject; }
    void ShowNotice(const QString& strText) override { m_strNotice = strText; }
    void ShowMessage(const QString& strText) override { m_strNotice = strText; }

    QString m_strProject;
    QString m_strNotice;
};

// The wire and pause time an upload of the project cannot go below.
Milliseconds UploadFloor(const QString& strPort, const CProject& project)
{
    Milliseconds floor{0};
    CSerialPort port;
    if (!port.Open(strPort))
        return floor;
    CPanelUpload::UploadAllKeys(port, project.m_keys, [&floor](const CUploadLineResult& line) {
        floor += CPanelUpload::Pause() + CWireTiming::ByteTime(line.m_strLine.size())
            + CWireTiming::ByteTime(line.m_strReply.size()) + CSerialPort::DefaultTimeouts().m_readInterval;
    });
    port.Close();
    return floor;
}

QString Ms(double dValue)
{
    return QString::number(dValue, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bQuick = TakeQuickOption(argc, argv);
    const int nRuns = bQuick ? 1 : kRuns;
    if (bQuick)
        CPanelUpload::SetPause(kQuickPause);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    CBackgroundSimulator simulator;
    if (!simulator.IsRunning()) {
        QTextStream(stderr) << "bench_uploadlatency: cannot start the simulated panel" << Qt::endl;
        return 1;
    }
    qputenv("DELVA_COM1", simulator.SlavePath().toLocal8Bit());
    for (int n = 2; n <= CPortMap::kPortCount; ++n)
        qputenv(qPrintable(QStringLiteral("DELVA_COM%1").arg(n)), "");

    QTemporaryDir folder;
    CBenchInteraction interaction;
    interaction.m_strProject = folder.filePath(QStringLiteral("room.tvk"));
    const CProject project = CBenchProject::Room();
    const CProjectResult saved = CProjectFile::SaveProject(interaction.m_strProject, project);
    if (!CProjectResultText::Report(saved, CLanguageState::Current()))
        return 1;
    CInteraction::Install(&interaction);
    const Milliseconds floor = UploadFloor(simulator.SlavePath(), project);

    CSession session;
    // The port the upload talks through, as the user would have chosen it.
    session.SelectComPort(1);
    CMainFrame frame(session);
    CInteraction::SetWindow(&frame);
    frame.show();
    out << "window upload of a 25-line project, 9600 baud 8N1 wire emulation, " << QGuiApplication::platformName()
        << "\n";
    for (int nRun = 1; nRun <= nRuns; ++nRun) {
        CTickLateness lateness(kTick);
        QElapsedTimer elapsed;
        elapsed.start();
        lateness.Start();
        QEventLoop uploading;
        QObject::connect(&session.m_exchanges, &CExchangeController::Finished, &uploading, &QEventLoop::quit,
                         Qt::QueuedConnection);
        frame.View()->OnUpload();
        // Refused before it began (no port, the project asked about): say
        // so rather than wait for an end that never comes.
        if (!session.IsBusy()) {
            QTextStream(stderr) << "bench_uploadlatency: the upload did not start: " << interaction.m_strNotice
                                << Qt::endl;
            return 1;
        }
        uploading.exec();
        lateness.Stop();
        const double dMeasured = elapsed.nsecsElapsed() / 1e6;
        const double dP99 = lateness.Percentile(0.99).count();
        const double dMax = lateness.Max().count();
        out << "run " << nRun << ": " << lateness.Ticks() << " ticks, lateness p99 " << Ms(dP99) << " max "
            << Ms(dMax) << " (goal: p99 under 20 ms); upload " << Ms(dMeasured) << " against a floor of "
            << Ms(floor.count()) << ", beyond it "
            << QString::number(100.0 * (dMeasured - floor.count()) / floor.count(), 'f', 2)
            << " % (goal: within 1 %); " << interaction.m_strNotice << Qt::endl;
    }
    CInteraction::Install(nullptr);
    return 0;
}
