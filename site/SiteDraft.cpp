/*
 * Holds an edited site's panels together with the writer and the exact bytes of the file they came
 * from. An edit goes through MakePanel, which makes its paths absolute, then Refusal, then Add or
 * Replace, which check nothing themselves. Refusal and Save both put their panels through
 * ReadBackRefusal, which builds the text in memory and has CSiteFile parse it. Open and Save
 * replace the path, writer, bytes and panels together, so that they go on describing one file.
 */
#include "SiteDraft.h"

#include "NetworkTransport.h"
#include "PortMap.h"
#include "PortSettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

CSiteDraft::Fault Refused(CSiteDraft::Fault::Kind kind, const QString& strName = {})
{
    CSiteDraft::Fault fault;
    fault.m_kind = kind;
    fault.m_strName = strName;
    return fault;
}

bool IsDevicePath(const QString& strPort)
{
    return CPortMap::PortNumber(strPort) == 0 && !CPortMap::IsNetworkAddress(strPort);
}

// A line break would end the line the value stands on.
bool HoldsControl(const QString& strText)
{
    return std::any_of(strText.cbegin(), strText.cend(),
                       [](QChar ch) { return ch.category() == QChar::Other_Control; });
}

// Only a text that looks like a network address can be a bad one; the parsed host and port are
// thrown away.
bool IsBadAddress(const QString& strPort)
{
    QString strHost;
    quint16 nPort = 0;
    bool bRfc2217 = false;
    return CPortMap::IsNetworkAddress(strPort) && !CNetworkTransport::ParseAddress(strPort, strHost, nPort, bRfc2217);
}

// COM ports compare by number alone. Others match by the text given or by the path to open: for a
// site in /srv, "dev1" and "/srv/dev1" differ as text but both open /srv/dev1.
bool SamePort(const CSitePanel& left, const CSitePanel& right)
{
    const int nLeft = CPortMap::PortNumber(left.m_strPort);
    if (nLeft != 0)
        return nLeft == CPortMap::PortNumber(right.m_strPort);
    return left.m_strPort == right.m_strPort || left.m_strPortToOpen == right.m_strPortToOpen;
}

} // namespace

bool CSiteDraft::Open(const QString& strPath, CSiteFileError& error)
{
    const QByteArray text = CSiteFile::ReadFile(strPath, error, CFileOpen::Accept::RegularFileOnly);
    if (error.IsError())
        return false;
    QList<CSitePanel> panels = CSiteFile::FromText(text, strPath, error);
    if (panels.isEmpty())
        return false;
    // Nothing is assigned before this point, so both refusals above leave the draft as it was.
    m_strPath = strPath;
    m_writer = CSiteFileWriter(text);
    m_fileText = text;
    m_panels = panels;
    m_bModified = false;
    return true;
}

CSitePanel CSiteDraft::MakePanel(const QString& strName, const QString& strPort, const QString& strProject,
                                 int nRow) const
{
    CSitePanel panel;
    // Starting from the row's own panel carries over the fields not set below, such as its line
    // numbers.
    if (nRow >= 0 && nRow < m_panels.size())
        panel = m_panels.at(nRow);
    panel.m_strName = strName.trimmed();
    panel.m_strPort = strPort.trimmed();
    panel.m_strPortToOpen = panel.m_strPort;
    const QDir folder = QFileInfo(PlacePath()).absoluteDir();
    // For a site in /srv, "dev1" is opened as /srv/dev1, while a COMn or a network address is
    // opened as given. An empty port stays empty, or it would become the folder itself.
    if (IsDevicePath(panel.m_strPort) && !panel.m_strPort.isEmpty())
        panel.m_strPortToOpen = QDir::cleanPath(folder.absoluteFilePath(panel.m_strPort));
    const QString strGiven = strProject.trimmed();
    panel.m_strProject = strGiven.isEmpty() ? QString() : QDir::cleanPath(folder.absoluteFilePath(strGiven));
    return panel;
}

// The checks that need only the draft come first. The read-back comes last, since it also compares
// devices and may wait for host lookups.
std::optional<CSiteDraft::Fault> CSiteDraft::Refusal(const CSitePanel& panel, int nRow) const
{
    if (std::optional<Fault> name = NameRefusal(panel.m_strName, nRow))
        return name;
    if (std::optional<Fault> port = PortRefusal(panel.m_strPort))
        return port;
    for (int i = 0; i < m_panels.size(); ++i) {
        if (i != nRow && SamePort(panel, m_panels.at(i)))
            return Refused(Fault::Kind::PortTaken, m_panels.at(i).m_strName);
    }
    if (panel.m_strProject.isEmpty())
        return Refused(Fault::Kind::ProjectEmpty);
    // The edit is tried on a copy, so a refusal leaves m_panels alone.
    QList<CSitePanel> panels = m_panels;
    if (nRow >= 0)
        panels[nRow] = panel;
    else
        panels << panel;
    return ReadBackRefusal(panels, PlacePath());
}

std::optional<CSiteDraft::Fault> CSiteDraft::NameRefusal(const QString& strName, int nRow) const
{
    if (strName.isEmpty())
        return Refused(Fault::Kind::NameEmpty);
    if (strName.contains(u',') || HoldsControl(strName))
        return Refused(Fault::Kind::NameInvalid);
    for (int i = 0; i < m_panels.size(); ++i) {
        // The row being edited may keep its own name; names are compared exactly, case included.
        if (i != nRow && m_panels.at(i).m_strName == strName)
            return Refused(Fault::Kind::NameTaken, strName);
    }
    return std::nullopt;
}

// The rules of the Com menu's Other... item, and an address its parser
// takes.
std::optional<CSiteDraft::Fault> CSiteDraft::PortRefusal(const QString& strPort) const
{
    if (strPort.isEmpty())
        return Refused(Fault::Kind::PortEmpty);
    if (strPort.size() > CPortSettings::kLongestValue || HoldsControl(strPort) || IsBadAddress(strPort))
        return Refused(Fault::Kind::PortInvalid);
    return std::nullopt;
}

void CSiteDraft::Add(const CSitePanel& panel)
{
    m_panels << panel;
    m_bModified = true;
}

// nRow must be a row of the list; only MakePanel takes another value.
void CSiteDraft::Replace(int nRow, const CSitePanel& panel)
{
    m_panels[nRow] = panel;
    m_bModified = true;
}

void CSiteDraft::Remove(int nRow)
{
    m_panels.removeAt(nRow);
    m_bModified = true;
}

QByteArray CSiteDraft::Text(const QString& strPath) const
{
    return m_writer.Text(m_panels, strPath);
}

std::optional<CSiteDraft::Fault> CSiteDraft::Save(const QString& strPath)
{
    QList<CSitePanel> readBack;
    // Checked before anything is written. A draft without panels is refused here as well, because
    // the reader wants at least one.
    if (std::optional<Fault> refusal = ReadBackRefusal(m_panels, strPath, &readBack))
        return refusal;
    const QByteArray text = Text(strPath);
    const CFileSave::Result saved = CFileSave::Save(strPath, text);
    if (!saved.Succeeded())
        {
        Fault fault = Refused(Fault::Kind::WriteFailed);
        fault.m_saved = saved;
        return fault;
    }
    m_strPath = strPath;
    // The panels read back carry line numbers of the text just written, so the writer has to start
    // from that same text.
    m_writer = CSiteFileWriter(text);
    m_fileText = text;
    m_panels = readBack;
    m_bModified = false;
    return std::nullopt;
}

bool CSiteDraft::ChangedOnDisk() const
{
    if (m_strPath.isEmpty() || !QFileInfo::exists(m_strPath))
        return false;
    CSiteFileError error;
    const QByteArray text = CSiteFile::ReadFile(m_strPath, error, CFileOpen::Accept::RegularFileOnly);
    // A file that exists but cannot be read counts as changed.
    return error.IsError() || text != m_fileText;
}

QString CSiteDraft::PlacePath() const
{
    return m_strPath.isEmpty() ? QDir::current().filePath(QStringLiteral("new.site")) : m_strPath;
}

std::optional<CSiteDraft::Fault> CSiteDraft::ReadBackRefusal(const QList<CSitePanel>& panels,
                                                             const QString& strPath,
                                                             QList<CSitePanel>* pReadBack) const
{
    CSiteFileError error;
    const QList<CSitePanel> readBack = CSiteFile::FromText(m_writer.Text(panels, strPath), strPath, error);
    const auto differs = [&] {
        for (qsizetype i = 0; i < panels.size(); ++i) {
            if (readBack.at(i).m_strName != panels.at(i).m_strName
                || readBack.at(i).m_strProject != panels.at(i).m_strProject)
                return true;
        }
        return false;
    };
    // differs() must come last: it indexes readBack by the rows of panels, which needs lists of
    // equal size.
    if (!error.m_strText.isEmpty() || readBack.size() != panels.size() || differs())
        {
        Fault fault = Refused(Fault::Kind::WouldBeInvalid);
        fault.m_strReaderText = error.m_strText;
        return fault;
    }
    if (pReadBack)
        *pReadBack = readBack;
    return std::nullopt;
}
