// Paints the panel picture and the application icon into res/.

#include "IconPainter.h"
#include "PanelPainter.h"
#include "PreviewPainter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

namespace {

bool SaveImage(const QImage& image, const QString& strPath)
{
    if (image.save(strPath, "PNG"))
        return true;
    QTextStream(stderr) << "cannot write " << strPath << '\n';
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Paints panel.png and icon.png for the DELVA resources."));
    parser.addHelpOption();
    const QCommandLineOption outDir(QStringLiteral("out-dir"),
                                    QStringLiteral("Write panel.png and icon.png into <dir>."),
                                    QStringLiteral("dir"));
    const QCommandLineOption preview(
        QStringLiteral("preview"),
        QStringLiteral("Write a check picture with stand-in keys to <file>."),
        QStringLiteral("file"));
    parser.addOption(outDir);
    parser.addOption(preview);
    parser.process(app);
    if (!parser.isSet(outDir) && !parser.isSet(preview))
        parser.showHelp(1);

    const QImage panel = CPanelPainter::Paint();
    const QImage icon = CIconPainter::Paint();
    bool bOk = true;
    if (parser.isSet(outDir)) {
        const QDir dir(parser.value(outDir));
        bOk = SaveImage(panel, dir.filePath(QStringLiteral("panel.png"))) && bOk;
        bOk = SaveImage(icon, dir.filePath(QStringLiteral("icon.png"))) && bOk;
    }
    if (parser.isSet(preview))
        bOk = SaveImage(CPreviewPainter::Paint(panel, icon), parser.value(preview)) && bOk;
    return bOk ? 0 : 1;
}
