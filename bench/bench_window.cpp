// Start-up CPU, repaint and memory figures of the window, each against a bare
// Qt window of the same size that shows text, started the same way. Prints
// figures only.

#include "BenchQuick.h"
#include "MainFrame.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// Odd on purpose: Median takes the entry at size / 2, which for 15 sorted runs is index 7, the
// true middle with seven runs on each side.
constexpr int kStartRuns = 15;
// Printed next to the measured ratio and compared with nothing: a run above it still ends with
// status 0.
constexpr double kStartCpuGoal = 1.25;
constexpr int kRepaints = 300;
constexpr auto kChildTimeout = 20s;
// The settled CPU figure includes these polls and can come up to about one interval late.
constexpr auto kProbeWait = 10ms;
const QByteArray kModeArgument = "--child";
// The bare window shows what the window's captions show, in both scripts,
// so that both load the same fonts.
const QString kBareText = QStringLiteral("File Function Help  \u6587\u4ef6 \u529f\u80fd \u5e2e\u52a9");

// User plus system time of the whole process, its threads included, counted from process start.
// Library loading and the set-up before main() are therefore part of the figure.
double CpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds joined into milliseconds: 1 s and 250000 us give 1250.0.
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A high-water mark that does not fall when memory is freed, so the moment of the call matters
// only for what came before it. Linux gives ru_maxrss in kilobytes, which main() relies on when it
// divides by 1024.
long PeakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Once the watched widget has finished its first paint, and then once
// fnSettled holds, prints "painted <CPU ms at paint> <CPU ms settled> <peak kB>".
class CFirstPaintWatch : public QObject
{
public:
    CFirstPaintWatch(QWidget& widget, std::function<bool()> fnSettled)
        : m_fnSettled(std::move(fnSettled))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        // Later paints must not start a second chain of timers, which would overwrite the paint
        // figure and print another line.
        if (pEvent->type() == QEvent::Paint && !m_bSeen) {
            m_bSeen = true;
            // The filter runs before the widget handles the paint event. The zero timer moves the
            // measurement to a later pass of the event loop, when that paint is done.
            QTimer::singleShot(0, this, [this] {
                m_dPaintCpuMs = CpuMs();
                WaitUntilSettled();
            });
        }
        // False lets the event go on to the widget; true would swallow the very paint being
        // measured.
        return false;
    }

private:
    void WaitUntilSettled()
    {
        if (!m_fnSettled()) {
            // Waits by timer and not in a loop, so that the event loop keeps running and the
            // awaited work can finish.
            QTimer::singleShot(kProbeWait, this, [this] { WaitUntilSettled(); });
            return;
        }
        // MeasureStart picks these words out by position after splitting at single spaces, so
        // their order and spacing must change in both places together.
        std::printf("painted %.1f %.1f %ld\n", m_dPaintCpuMs, CpuMs(), PeakKilobytes());
        std::fflush(stdout);
        // Ends exec() in RunChild, whose return value becomes the child's exit status.
        QCoreApplication::exit(0);
    }

    std::function<bool()> m_fnSettled;
    bool m_bSeen = false;
    double m_dPaintCpuMs = 0;
};

// Runs in the child process and opens one window; a kind other than "delva" gets the bare one. In
// both branches the watch is declared after what it observes, so it is destroyed first.
int RunChild(int argc, char** argv, const QByteArray& strKind)
{
    if (strKind == "delva") {
        // A count of 1 hides "--child" and the kind from the application, which then sees the
        // program name alone.
        int nArgc = 1;
        CTOVIKApp app(nArgc, argv);
        app.InitInstance({app.arguments().constFirst()});
        CFirstPaintWatch watch(*app.MainWindow()->View(), [&app] { return !app.Session().IsProbing(); });
        return app.exec();
    }
    QApplication app(argc, argv);
    QWidget bare;
    bare.setFixedSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight);
    QLabel text(kBareText, &bare);
    text.move(10, 10);
    // The bare window has nothing to wait for, so its settled figure follows straight after its
    // paint figure.
    CFirstPaintWatch watch(bare, [] { return true; });
    // Shown after the watch is installed, so that the first paint cannot be missed.
    bare.show();
    return app.exec();
}

// One entry a successful run in each vector. Median takes its values as a copy, so sorting leaves
// the recorded order alone; it gives 0 for no runs and the upper of the two middle values for an
// even count.
struct StartFigures
{
    std::vector<double> times;
    std::vector<double> paintCpu;
    std::vector<double> settledCpu;
    std::vector<double> peakKb;

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
};

// One start of the program in the given kind, from the process start to its
// first full paint. False when it did not paint.
bool MeasureStart(const QString& strProgram, const QString& strKind, StartFigures& figures)
{
    QProcess child;
    QElapsedTimer elapsed;
    elapsed.start();
    child.start(strProgram, {QString::fromLatin1(kModeArgument), strKind});
    // Qt wants milliseconds as an int, here 20000. The exit status is not looked at: the output
    // decides below whether the run counts.
    child.waitForFinished(int(std::chrono::milliseconds(kChildTimeout).count()));
    const double dMs = elapsed.nsecsElapsed() / 1e6;
    // "painted 85.0 120.5 41200" gives four words. With no output, value(0) is an empty word and
    // the run counts as failed.
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.value(0) != "painted") {
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(strKind), child.readAllStandardError().constData());
        return false;
    }
    figures.times.push_back(dMs);
    figures.paintCpu.push_back(words.value(1).toDouble());
    figures.settledCpu.push_back(words.value(2).toDouble());
    figures.peakKb.push_back(words.value(3).toDouble());
    return true;
}

// Runs in the measuring process itself, after the start-up runs, as it creates an application
// object of its own there.
double MeasureRepaintMs(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    app.InitInstance({app.arguments().constFirst()});
    CTOVIKView& view = *app.MainWindow()->View();
    // Lets events already queued by the start be handled before the clock runs, so that they do
    // not count as repaints.
    QCoreApplication::processEvents();
    QElapsedTimer elapsed;
    elapsed.start();
    // repaint() paints at once, whereas update() would merge the requests into fewer paints.
    for (int i = 0; i < kRepaints; ++i)
        view.repaint();
    // Nanoseconds to the mean in milliseconds: 600000000 ns is 600 ms, or 2 ms for each of 300
    // repaints.
    return elapsed.nsecsElapsed() / 1e6 / kRepaints;
}

} // namespace

// The same program is parent and child. The environment is set before the two part, so it holds
// for the parent's own window and is inherited by the children.
int main(int argc, char** argv)
{
    const bool bQuick = TakeQuickOption(argc, argv);
    const int nStartRuns = bQuick ? 1 : kStartRuns;
    // A platform chosen by the caller is kept; otherwise the offscreen one is used, which needs no
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    for (int n = 1; n <= 5; ++n)
        qputenv(qPrintable(QStringLiteral("DELVA_COM%1").arg(n)), "");
    // Three arguments are required because RunChild is handed argv[2].
    if (argc >= 3 && QByteArray(argv[1]) == kModeArgument)
        return RunChild(argc, argv, argv[2]);

    const QString strSelf = QString::fromLocal8Bit(argv[0]);
    // Alternating the two keeps whatever else the machine does from
    // favouring one of them.
    StartFigures bare;
    StartFigures delva;
    for (int i = 0; i < nStartRuns; ++i) {
        // The first start that fails ends the run with status 1 before any figures are printed, so
        // the medians below rest on complete sets.
        if (!MeasureStart(strSelf, QStringLiteral("bare"), bare) || !MeasureStart(strSelf, QStringLiteral("delva"), delva))
            return 1;
    }
    const double dRepaintMs = MeasureRepaintMs(argc, argv);

    const auto ms = [](double dValue) { return QString::number(dValue, 'f', 1) + QStringLiteral(" ms"); };
    const auto mib = [](double dKb) { return QString::number(dKb / 1024.0, 'f', 1) + QStringLiteral(" MiB"); };
    const double dBareCpu = StartFigures::Median(bare.paintCpu);
    const double dDelvaCpu = StartFigures::Median(delva.paintCpu);
    const double dBarePeak = StartFigures::Median(bare.peakKb);
    const double dDelvaPeak = StartFigures::Median(delva.peakKb);
    QTextStream out(stdout);
    out << "start-up, bare Qt window showing Latin and Chinese text against DELVA (medians of " << nStartRuns
        << " runs each, alternating)\n";
    out << "  CPU to first full paint:   bare " << ms(dBareCpu) << ", DELVA " << ms(dDelvaCpu) << ", ratio "
        << QString::number(dDelvaCpu / dBareCpu, 'f', 2) << " (goal: within " << QString::number(kStartCpuGoal, 'f', 2)
        << ")\n";
    out << "  DELVA CPU once its port probe has finished: " << ms(StartFigures::Median(delva.settledCpu))
        << " (no goal: for reference)\n";
    out << "  wall time to exit:         bare " << ms(StartFigures::Median(bare.times)) << ", DELVA "
        << ms(StartFigures::Median(delva.times)) << " (no goal: for reference)\n";
    out << "  peak resident memory:      bare " << mib(dBarePeak) << ", DELVA " << mib(dDelvaPeak) << ", difference "
        << mib(dDelvaPeak - dBarePeak) << " (goal: within 6 MiB)\n";
    out << "full repaint of the view (mean of " << kRepaints << "): " << QString::number(dRepaintMs, 'f', 3)
        << " ms (goal: under 4 ms)\n";
    return 0;
}
