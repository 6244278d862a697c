// Paints the panel picture, at the window's scale and at twice it, and the
// application icon at the sizes the desktop's icon theme takes, into res/.

#include "IconPainter.h"
#include "PanelPainter.h"
#include "PreviewPainter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

namespace {

// Reports a failure on stderr and hands it back as false, so that main can go on with the other
// pictures.
bool SaveImage(const QImage& image, const QString& strPath)
{
    // The format is named, so the file is a PNG whatever suffix the path has; the --preview path
    // is the user's own.
    if (image.save(strPath, "PNG"))
        return true;
    QTextStream(stderr) << "cannot write " << strPath << '\n';
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Built before the parser, since Qt takes its own options out of the arguments before
    // process() reads the rest.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Paints panel.png, panel@2x.png and icons/icon-<side>.png for the DELVA resources."));
    parser.addHelpOption();
    const QCommandLineOption outDir(QStringLiteral("out-dir"),
                                    QStringLiteral("Write the pictures into <dir>."),
                                    QStringLiteral("dir"));
    const QCommandLineOption preview(
        QStringLiteral("preview"),
        QStringLiteral("Write a check picture with stand-in keys to <file>."),
        QStringLiteral("file"));
    parser.addOption(outDir);
    parser.addOption(preview);
    parser.process(app);
    // showHelp() ends the program with status 1, so below this point at least one of the two
    // options is set.
    if (!parser.isSet(outDir) && !parser.isSet(preview))
        parser.showHelp(1);

    const QImage panel = CPanelPainter::Paint(1);
    const QImage icon = CIconPainter::Paint(32);
    bool bOk = true;
    if (parser.isSet(outDir)) {
        QDir dir(parser.value(outDir));
        // The save stands to the left of &&, so it runs even when bOk is already false: one failed
        // picture does not keep the others from being written.
        bOk = SaveImage(panel, dir.filePath(QStringLiteral("panel.png"))) && bOk;
        bOk = SaveImage(CPanelPainter::Paint(2), dir.filePath(QStringLiteral("panel@2x.png"))) && bOk;
        // An icons directory that is there already counts as success, so the pictures can be
        // written again over an earlier run's.
        bOk = dir.mkpath(QStringLiteral("icons")) && bOk;
        for (int nSide : CIconPainter::Sides()) {
            const QString strName = QStringLiteral("icons/icon-%1.png").arg(nSide);
            bOk = SaveImage(CIconPainter::Paint(nSide), dir.filePath(strName)) && bOk;
        }
    }
    if (parser.isSet(preview))
        bOk = SaveImage(CPreviewPainter::Paint(panel, icon), parser.value(preview)) && bOk;
    return bOk ? 0 : 1;
}
