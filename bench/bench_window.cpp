// Start-up, repaint and memory figures of the window, each against a bare Qt
// window of the same size started the same way. Prints figures only.

#include "MainFrame.h"
#include "TOVIKApp.h"
#include "TOVIKView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kStartRuns = 15;
constexpr int kRepaints = 300;
constexpr auto kChildTimeout = 20s;
const QByteArray kModeArgument = "--child";

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Reports "resident-kB" once the watched widget has finished its first paint.
class CFirstPaintWatch : public QObject
{
public:
    explicit CFirstPaintWatch(QWidget& widget) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && !m_bSeen) {
            m_bSeen = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", ResidentKilobytes());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_bSeen = false;
};

int RunChild(int argc, char** argv, const QByteArray& strKind)
{
    if (strKind == "delva") {
        int nArgc = 1;
        CTOVIKApp app(nArgc, argv);
        app.InitInstance({app.arguments().constFirst()});
        CFirstPaintWatch watch(*app.MainWindow()->View());
        return app.exec();
    }
    QApplication app(argc, argv);
    QWidget bare;
    bare.setFixedSize(CTOVIKView::kPanelWidth, CTOVIKView::kPanelHeight);
    CFirstPaintWatch watch(bare);
    bare.show();
    return app.exec();
}

struct StartFigures
{
    std::vector<double> times;
    long nResidentKb = 0;

    double MedianMs()
    {
        std::sort(times.begin(), times.end());
        return times.empty() ? 0 : times[times.size() / 2];
    }
};

// One start of the program in the given kind, timed from the process start to
// its first full paint. False when it did not paint.
bool MeasureStart(const QString& strProgram, const QString& strKind, StartFigures& figures)
{
    QProcess child;
    QElapsedTimer elapsed;
    elapsed.start();
    child.start(strProgram, {QString::fromLatin1(kModeArgument), strKind});
    child.waitForFinished(int(std::chrono::milliseconds(kChildTimeout).count()));
    const double dMs = elapsed.nsecsElapsed() / 1e6;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.value(0) != "painted") {
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(strKind), child.readAllStandardError().constData());
        return false;
    }
    figures.times.push_back(dMs);
    figures.nResidentKb = words.value(1).toLong();
    return true;
}

double MeasureRepaintMs(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    app.InitInstance({app.arguments().constFirst()});
    CTOVIKView& view = *app.MainWindow()->View();
    QCoreApplication::processEvents();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kRepaints; ++i)
        view.repaint();
    return elapsed.nsecsElapsed() / 1e6 / kRepaints;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    for (int n = 1; n <= 5; ++n)
        qputenv(qPrintable(QStringLiteral("DELVA_COM%1").arg(n)), "");
    if (argc >= 3 && QByteArray(argv[1]) == kModeArgument)
        return RunChild(argc, argv, argv[2]);

    const QString strSelf = QString::fromLocal8Bit(argv[0]);
    // Alternating the two keeps whatever else the machine does from
    // favouring one of them.
    StartFigures bare;
    StartFigures delva;
    for (int i = 0; i < kStartRuns; ++i) {
        if (!MeasureStart(strSelf, QStringLiteral("bare"), bare) || !MeasureStart(strSelf, QStringLiteral("delva"), delva))
            return 1;
    }
    const double dRepaintMs = MeasureRepaintMs(argc, argv);

    QTextStream out(stdout);
    out << "start-up to first full paint (median of " << kStartRuns << " runs)\n";
    out << "  bare Qt window:  " << QString::number(bare.MedianMs(), 'f', 1) << " ms\n";
    out << "  DELVA window:    " << QString::number(delva.MedianMs(), 'f', 1) << " ms\n";
    out << "  ratio:           " << QString::number(delva.MedianMs() / bare.MedianMs(), 'f', 2) << " (goal: within 1.5)\n";
    out << "full repaint of the view (mean of " << kRepaints << "): " << QString::number(dRepaintMs, 'f', 3)
        << " ms (goal: under 4 ms)\n";
    out << "resident memory after start-up\n";
    out << "  bare Qt window:  " << bare.nResidentKb / 1024.0 << " MB\n";
    out << "  DELVA window:    " << delva.nResidentKb / 1024.0 << " MB\n";
    out << "  difference:      " << (delva.nResidentKb - bare.nResidentKb) / 1024.0 << " MB (goal: within 10 MB)\n";
    return 0;
}
