// Times reading site files far larger than any building needs: 100,000
// lines of panels and comments, and a file of comment lines just under the
// 16 MiB limit. Reading should cost in proportion to the size, well under a
// second for the first.

#include "BenchQuick.h"
#include "SiteFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <ctime>

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kLines = 100000;
constexpr int kLinesPerPanel = 4;

// Panels of four lines each: a comment, the name, the port and the project.
QByteArray ManyPanels()
{
    QByteArray text;
    for (int i = 0; i < kLines / kLinesPerPanel; ++i) {
        const QByteArray strNumber = QByteArray::number(i + 1);
        text += "# room " + strNumber + "\n[room-" + strNumber + "]\nport = tcp://10.0." + QByteArray::number(i / 250)
            + "." + QByteArray::number(i % 250) + ":4001\nproject = classroom.tvk\n";
    }
    return text;
}

QByteArray CommentsUpToTheLimit()
{
    const QByteArray strComment = "# " + QByteArray(60, 'x') + "\n";
    QByteArray text;
    text.reserve(CSiteFile::kMaxBytes);
    while (text.size() + strComment.size() <= CSiteFile::kMaxBytes)
        text += strComment;
    return text;
}

struct Measured
{
    Milliseconds wall{0};
    Milliseconds cpu{0};
};

// Processor time as well as wall time: on a busy machine the wall time
// measures the neighbours.
Measured TimeLoad(const QString& strPath, CSiteFileError& error, qsizetype& nPanels)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const std::clock_t cpuStart = std::clock();
    nPanels = CSiteFile::Load(strPath, error).size();
    const std::clock_t cpuEnd = std::clock();
    return {std::chrono::nanoseconds(elapsed.nsecsElapsed()),
            Milliseconds(1000.0 * double(cpuEnd - cpuStart) / CLOCKS_PER_SEC)};
}

} // namespace

int main(int argc, char* argv[])
{
    // One load each is all there is: quick is the same run.
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const struct
    {
        const char* pszName;
        QByteArray text;
    } files[] = {{"100,000 lines (25,000 panels)", ManyPanels()}, {"16 MiB of comment lines", CommentsUpToTheLimit()}};
    for (const auto& file : files) {
        const QString strPath = dir.filePath(QStringLiteral("large.site"));
        QFile site(strPath);
        if (!site.open(QIODevice::WriteOnly | QIODevice::Truncate) || site.write(file.text) != file.text.size())
            return 1;
        site.close();
        CSiteFileError error;
        qsizetype nPanels = 0;
        const Measured time = TimeLoad(strPath, error, nPanels);
        out << "site file of " << file.pszName << ", " << file.text.size() << " bytes: read in "
            << QString::number(time.wall.count(), 'f', 1) << " ms (CPU " << QString::number(time.cpu.count(), 'f', 1)
            << " ms), " << nPanels << " panels ("
            << (nPanels > 0 ? QStringLiteral("read") : error.Message()) << ")" << Qt::endl;
    }
    return 0;
}
