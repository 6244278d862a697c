// Writes the text form of each readable project file given after the
// output folder into that folder, as <name>.txt: the seeds of the
// project-text fuzz target. Files that are refused are passed over.
#include "ProjectFile.h"
#include "ProjectText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: delva_fuzz_seeds OUTPUT-FOLDER FILE.tvk...\n", stderr);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const QString strPath = QString::fromLocal8Bit(argv[i]);
        CProject project;
        if (!CProjectFile::LoadProject(strPath, project).Succeeded())
            continue;
        QFile seed(output.filePath(QFileInfo(strPath).completeBaseName() + QStringLiteral(".txt")));
        if (!seed.open(QIODevice::WriteOnly) || seed.write(CProjectText::Export(project)) < 0)
            return 1;
    }
    return 0;
}
