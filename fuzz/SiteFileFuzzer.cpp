// libFuzzer target for the site file reader, whose input an installer writes
// by hand or a script generates. Besides not crashing, a refused file must
// name a line of it (or none), and an accepted one must hold only complete,
// distinct panels that read back the same when written out again. The
// window's writer gives back the text unchanged for the panels read from
// it, and without a panel, text that reads back as the others.
#include "SiteFile.h"
#include "SiteFileWriter.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

QByteArray Written(const QList<CSitePanel>& panels)
{
    QByteArray text;
    for (const CSitePanel& panel : panels) {
        text += "[" + panel.m_strName.toUtf8() + "]\nport = " + panel.m_strPort.toUtf8()
            + "\nproject = " + panel.m_strProject.toUtf8() + "\n";
    }
    return text;
}

void RequireSound(const QList<CSitePanel>& panels, qsizetype nLines)
{
    QSet<QString> names;
    QSet<QString> ports;
    for (const CSitePanel& panel : panels) {
        Require(!panel.m_strName.isEmpty() && !panel.m_strName.contains(u','));
        Require(!panel.m_strPort.isEmpty() && !panel.m_strProject.isEmpty());
        Require(panel.m_nLine >= 1 && panel.m_nLine < panel.m_nPortLine && panel.m_nPortLine <= nLines);
        names.insert(panel.m_strName);
        ports.insert(panel.m_strPort);
    }
    Require(names.size() == panels.size() && ports.size() == panels.size());
}

void RequireWriterKeepsText(const QByteArray& text, const QList<CSitePanel>& panels)
{
    const QString strPath = QStringLiteral("/site/hall.site");
    const CSiteFileWriter writer(text);
    Require(writer.Text(panels, strPath) == text);
    if (panels.size() < 2)
        return;
    CSiteFileError error;
    const QList<CSitePanel> rest = CSiteFile::Parse(writer.Text(panels.sliced(1), strPath), error);
    Require(rest.size() == panels.size() - 1);
    for (qsizetype i = 0; i < rest.size(); ++i)
        Require(rest.at(i).m_strName == panels.at(i + 1).m_strName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray text(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    const qsizetype nLines = text.count('\n') + 1;
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Parse(text, error);
    if (panels.isEmpty()) {
        Require(error.m_nLine >= 0 && error.m_nLine <= nLines);
        Require(!error.Message().isEmpty());
        return 0;
    }
    Require(error.m_strText.isEmpty());
    RequireSound(panels, nLines);

    CSiteFileError again;
    const QList<CSitePanel> readBack = CSiteFile::Parse(Written(panels), again);
    Require(readBack.size() == panels.size());
    for (qsizetype i = 0; i < panels.size(); ++i) {
        Require(readBack.at(i).m_strName == panels.at(i).m_strName);
        Require(readBack.at(i).m_strPort == panels.at(i).m_strPort);
        Require(readBack.at(i).m_strProject == panels.at(i).m_strProject);
    }
    RequireWriterKeepsText(text, panels);
    return 0;
}
