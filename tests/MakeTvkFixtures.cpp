// Writes the sample project files of CTvkFixtures into the folder given,
// normally tests/fixtures/tvk of the source tree.
#include "TvkFixtures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

// A wrong argument count ends in showHelp(1), which exits the program, so the folder name read
// afterwards is there.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the sample .tvk files used by tests and the fuzzer."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("where the files go"));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    const QDir folder(parser.positionalArguments().front());
    QTextStream err(stderr);
    for (const CTvkFixtures::Fixture& fixture : CTvkFixtures::All()) {
        // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
        // failed or short write leaves the old sample untouched. Samples committed earlier in the
        // loop stay written.
        QSaveFile file(folder.filePath(fixture.strName));
        if (!file.open(QIODevice::WriteOnly) || file.write(fixture.bytes) != fixture.bytes.size() || !file.commit()) {
            err << "cannot write " << file.fileName() << Qt::endl;
            return 1;
        }
    }
    return 0;
}
