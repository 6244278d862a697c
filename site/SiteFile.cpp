/*
 * Turns the bytes of a site file into a list of panels, or into an error and an empty list.
 * ReadFile gets the bytes, Parse feeds them line by line to a SiteReader, and FromText then places
 * relative paths against the site's folder and compares the devices behind the ports. The first
 * fault found ends the work. Two ports can clash at two points: by their text while the lines are
 * read, and by the device they reach once their paths are absolute.
 */
#include "SiteFile.h"

#include "BoundedRead.h"
#include "FileKind.h"
#include "HostLookup.h"
#include "NetworkTransport.h"
#include "PortMap.h"
#include "VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

namespace {

const QString kPortKey = QStringLiteral("port");
const QString kProjectKey = QStringLiteral("project");
constexpr qsizetype kShownLength = 40;
// Two spellings of one device server are told apart by its addresses; a
// resolver that takes longer leaves the names to compare.
constexpr std::chrono::seconds kLookupLimit{2};

// A line quoted back is shown, not obeyed by the terminal or the dialog.
QString Shown(const QString& strText)
{
    // A text of 40 characters is shown whole; one of 41 loses its last and gains three dots.
    return CVisibleText::OneLine(strText.size() <= kShownLength ? strText
                                                                : strText.left(kShownLength) + QStringLiteral("..."));
}

// Builds the panels from lines given in file order, with the last panel in the list being the one
// still open. After TakeLine returns false the reading must stop; Finish has to follow the last
// line, since nothing else checks the last panel.
class SiteReader
{
public:
    explicit SiteReader(CSiteFileError& error) : m_error(error) {}

    bool TakeLine(int nLine, const QString& strLine);
    bool Finish();
    QList<CSitePanel> Panels() const { return m_panels; }

private:
    // Returns false every time, so that a check can record its error and give up in one statement.
    bool Fail(int nLine, const QString& strText)
    {
        m_error.m_nLine = nLine;
        m_error.m_strText = strText;
        return false;
    }
    bool TakeSection(int nLine, const QString& strName);
    bool TakeAssignment(int nLine, const QString& strKey, const QString& strValue);
    bool CheckComplete();

    // The caller's object, which must outlive the reader.
    CSiteFileError& m_error;
    QList<CSitePanel> m_panels;
    // The line of each panel's header, for the message about a name used twice.
    QHash<QString, int> m_nameLines;
    // The panel and line that took each port.
    QHash<QString, std::pair<QString, int>> m_portUsers;
};

// Expects a line already trimmed: the comment and bracket tests look at its very first and last
// characters.
bool SiteReader::TakeLine(int nLine, const QString& strLine)
{
    if (strLine.isEmpty() || strLine.startsWith(u'#') || strLine.startsWith(u';'))
        return true;
    // The system takes a name up to its zero byte: another file or port
    // than the line names.
    if (strLine.contains(QChar(0)))
        return Fail(nLine, QStringLiteral("a zero byte in %1").arg(Shown(strLine)));
    // Brackets are tested before the equals sign, so [a=b] opens a panel named "a=b".
    if (strLine.startsWith(u'[') && strLine.endsWith(u']'))
        return TakeSection(nLine, strLine.mid(1, strLine.size() - 2).trimmed());
    const qsizetype nEquals = strLine.indexOf(u'=');
    const QString strKey = strLine.left(nEquals).trimmed();
    // Without an equals sign left(-1) gives the whole line as the key, so the position has to be
    // tested as well.
    if (nEquals < 0 || strKey.isEmpty())
        return Fail(nLine, QStringLiteral("not understood: %1 (expected [panel] or key = value)").arg(Shown(strLine)));
    // Only the first equals sign divides: "port = a=b" gives the value "a=b".
    return TakeAssignment(nLine, strKey, strLine.mid(nEquals + 1).trimmed());
}

bool SiteReader::TakeSection(int nLine, const QString& strName)
{
    // A new header closes the panel before it, so a missing port or project is reported at that
    // earlier panel's header.
    if (!CheckComplete())
        return false;
    if (strName.isEmpty())
        return Fail(nLine, QStringLiteral("a panel needs a name between the brackets"));
    if (strName.contains(u','))
        return Fail(nLine, QStringLiteral("the panel name [%1] holds a comma").arg(Shown(strName)));
    if (m_nameLines.contains(strName)) {
        return Fail(nLine, QStringLiteral("the panel [%1] is already named on line %2")
                               .arg(Shown(strName), QString::number(m_nameLines.value(strName))));
    }
    m_nameLines.insert(strName, nLine);
    CSitePanel panel;
    panel.m_strName = strName;
    panel.m_nLine = nLine;
    m_panels << panel;
    return true;
}

bool SiteReader::TakeAssignment(int nLine, const QString& strKey, const QString& strValue)
{
    if (m_panels.isEmpty())
        return Fail(nLine, QStringLiteral("%1 comes before the first [panel]").arg(Shown(strKey)));
    CSitePanel& panel = m_panels.last();
    QString* pValue = nullptr;
    if (strKey == kPortKey)
        pValue = &panel.m_strPort;
    else if (strKey == kProjectKey)
        pValue = &panel.m_strProject;
    else
        return Fail(nLine, QStringLiteral("unknown key %1 (a panel takes port and project)").arg(Shown(strKey)));
    // An empty field means "not given yet". That holds because an empty value is refused just
    // below and never stored.
    if (!pValue->isEmpty())
        return Fail(nLine,
                    QStringLiteral("%1 is given twice for [%2]").arg(strKey, CVisibleText::OneLine(panel.m_strName)));
    if (strValue.isEmpty())
        return Fail(nLine,
                    QStringLiteral("%1 of [%2] is empty").arg(strKey, CVisibleText::OneLine(panel.m_strName)));
    if (strKey == kPortKey) {
        // Catches only ports written alike; CheckDevices finds different spellings of one device.
        const auto user = m_portUsers.constFind(strValue);
        if (user != m_portUsers.cend()) {
            return Fail(nLine, QStringLiteral("[%1] is on the port %2 that [%3] has on line %4")
                                   .arg(CVisibleText::OneLine(panel.m_strName), Shown(strValue),
                                        CVisibleText::OneLine(user->first), QString::number(user->second)));
        }
        m_portUsers.insert(strValue, {panel.m_strName, nLine});
        panel.m_nPortLine = nLine;
        // The text as written, until FromText makes a device path absolute.
        panel.m_strPortToOpen = strValue;
    }
    *pValue = strValue;
    return true;
}

// Looks at the last panel only, as the earlier ones were checked when the next header came. No
// panel at all passes here and is left to Finish.
bool SiteReader::CheckComplete()
{
    if (m_panels.isEmpty())
        return true;
    const CSitePanel& panel = m_panels.last();
    if (panel.m_strPort.isEmpty())
        return Fail(panel.m_nLine, QStringLiteral("[%1] has no port").arg(CVisibleText::OneLine(panel.m_strName)));
    if (panel.m_strProject.isEmpty())
        return Fail(panel.m_nLine, QStringLiteral("[%1] has no project").arg(CVisibleText::OneLine(panel.m_strName)));
    return true;
}

bool SiteReader::Finish()
{
    if (!CheckComplete())
        return false;
    if (m_panels.isEmpty())
        return Fail(0, QStringLiteral("The site file lists no panel (a [name] section with port and project)."));
    return true;
}

bool IsDevicePath(const QString& strPort)
{
    return CPortMap::PortNumber(strPort) == 0 && !CPortMap::IsNetworkAddress(strPort);
}

// A network port is one device however its address is spelt: the scheme in
// any case, the host by each address it resolves to, the port by number. A
// host the resolver cannot answer for in time counts by its name.
QStringList NetworkIdentities(const QString& strTarget)
{
    QString strHost;
    quint16 nPort = 0;
    bool bRfc2217 = false;
    // An address that does not parse is compared by its text.
    if (!CNetworkTransport::ParseAddress(strTarget, strHost, nPort, bRfc2217))
        return {strTarget};
    const QString strScheme = bRfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
    QList<QHostAddress> addresses;
    QStringList hosts;
    if (CHostLookup::Lookup(strHost, QDeadlineTimer(kLookupLimit), addresses) == CHostLookup::Outcome::Found) {
        for (const QHostAddress& address : std::as_const(addresses)) {
            bool bIpv4 = false;
            const quint32 nIpv4 = address.toIPv4Address(&bIpv4);
            hosts << (bIpv4 ? QHostAddress(nIpv4).toString() : address.toString());
        }
    }
    if (hosts.isEmpty())
        hosts << strHost.toLower();
    QStringList identities;
    for (const QString& strAddress : std::as_const(hosts))
        identities << QStringLiteral("%1://%2 %3").arg(strScheme, strAddress, QString::number(nPort));
    return identities;
}

// What a port reaches: the device number of a terminal, whatever path or
// COMn names it; each address of a network port; the resolved name
// otherwise. Empty when it reaches nothing.
QStringList DeviceIdentities(const QString& strPort, QString& strShown)
{
    CPortError error;
    const QString strTarget = CPortMap::Resolve(strPort, error);
    strShown = strTarget;
    if (strTarget.isEmpty())
        return {};
    if (CPortMap::IsNetworkAddress(strTarget))
        return NetworkIdentities(strTarget);
    const QFileInfo info(strTarget);
    // The canonical path is empty for a file that does not exist; the resolved name then stands.
    if (!info.canonicalFilePath().isEmpty())
        strShown = info.canonicalFilePath();
    if (const CFileKind kind = CFileKind::OfPath(strTarget); kind.m_kind == CFileKind::Kind::CharacterDevice)
        return {QStringLiteral("device %1").arg(kind.m_nDevice)};
    return {strShown};
}

// Two panels on one device would mix their exchanges, and which one the
// device obeys would be a race.
bool CheckDevices(const QList<CSitePanel>& panels, CSiteFileError& error)
{
    QHash<QString, const CSitePanel*> users;
    for (const CSitePanel& panel : panels) {
        QString strShown;
        const QStringList identities = DeviceIdentities(panel.m_strPortToOpen, strShown);
        // One address in common is enough. The panel's own identities are added only after this
        // search, so it cannot clash with itself.
        const auto shared = std::find_if(identities.cbegin(), identities.cend(),
                                         [&users](const QString& strIdentity) { return users.contains(strIdentity); });
        // A port that reaches nothing has no identities and passes here.
        if (shared == identities.cend()) {
            for (const QString& strIdentity : identities)
                users.insert(strIdentity, &panel);
            continue;
        }
        const CSitePanel* pFirst = users.value(*shared);
        // The error stands on the later panel's port line and names the earlier one in its text.
        error = {panel.m_nPortLine,
                 QStringLiteral("[%1] is on the port %2 and [%3] on the port %4 (line %5); both reach %6")
                     .arg(CVisibleText::OneLine(panel.m_strName), Shown(panel.m_strPort),
                          CVisibleText::OneLine(pFirst->m_strName), Shown(pFirst->m_strPort),
                          QString::number(pFirst->m_nPortLine), CVisibleText::OneLine(strShown))};
        return false;
    }
    return true;
}

} // namespace

QString CSiteFileError::Message() const
{
    if (m_nLine <= 0)
        return m_strText;
    return QStringLiteral("Line %1 of the site file: %2").arg(QString::number(m_nLine), m_strText);
}

// Stops at Parse: paths stay as written and devices are not compared. The one byte beyond the
// limit is what lets Parse tell a file that is too long from one that just fits.
QList<CSitePanel> CSiteFile::Read(QIODevice& device, CSiteFileError& error)
{
    return Parse(CBoundedRead::ReadAtMost(device, kMaxBytes + 1), error);
}

// The text is walked in place, one line after another, so the time follows
// its size whatever the lines look like.
QList<CSitePanel> CSiteFile::Parse(const QByteArray& text, CSiteFileError& error)
{
    if (text.size() > kMaxBytes) {
        // The line breaks within the limit, plus one, give the line on which the limit is passed.
        const int nLine = int(QByteArrayView(text).first(kMaxBytes).count('\n')) + 1;
        error = {nLine, QStringLiteral("the file goes on beyond %1 MiB").arg(kMaxBytes / (1024 * 1024))};
        return {};
    }
    SiteReader reader(error);
    // Stateless, so that no bytes are carried over from one line into the next.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    int nLine = 0;
    for (qsizetype nStart = 0; nStart < text.size();) {
        qsizetype nEnd = text.indexOf('\n', nStart);
        if (nEnd < 0)
            nEnd = text.size();
        ++nLine;
        // The decoder converts only when its result is made a QString, so this must come before
        // hasError(). Trimming also drops the carriage return of a CRLF line.
        const QString strLine = QString(utf8.decode(QByteArrayView(text).sliced(nStart, nEnd - nStart))).trimmed();
        if (utf8.hasError()) {
            error = {nLine, QStringLiteral("not UTF-8 text")};
            return {};
        }
        if (!reader.TakeLine(nLine, strLine))
            return {};
        // A final line break ends the loop here, without an extra empty line.
        nStart = nEnd + 1;
    }
    if (!reader.Finish())
        return {};
    return reader.Panels();
}

QList<CSitePanel> CSiteFile::Load(const QString& strPath, CSiteFileError& error)
{
    const QByteArray text = ReadFile(strPath, error);
    if (error.IsError())
        return {};
    return FromText(text, strPath, error);
}

// On success error is left as it came. Callers that test it afterwards, as Load does, need it
// clear beforehand.
QByteArray CSiteFile::ReadFile(const QString& strPath, CSiteFileError& error, CFileOpen::Accept accept)
{
    QFile file(strPath);
    const CFileOpen::Result opened = CFileOpen::ForReading(file, accept);
    if (opened.m_fault == CFileOpen::Fault::NotRegularFile) {
        error = {};
        // Only the flag is set, without a text, so wording this case is up to the caller.
        error.m_bNotRegularFile = true;
        return {};
    }
    if (!opened.Succeeded()) {
        error = {0, QStringLiteral("Cannot read the site file: %1\n%2")
                        .arg(opened.m_strReason, QDir::toNativeSeparators(strPath))};
        return {};
    }
    const QByteArray text = CBoundedRead::ReadAtMost(file, kMaxBytes + 1);
    // Asked after the read, because a read that failed midway would otherwise pass for a shorter
    // file.
    if (file.error() != QFileDevice::NoError) {
        error = {0, QStringLiteral("Cannot read the site file: %1\n%2")
                        .arg(file.errorString(), QDir::toNativeSeparators(strPath))};
        return {};
    }
    return text;
}

QList<CSitePanel> CSiteFile::FromText(const QByteArray& text, const QString& strPath, CSiteFileError& error)
{
    QList<CSitePanel> panels = Parse(text, error);
    const QDir folder = QFileInfo(strPath).absoluteDir();
    for (CSitePanel& panel : panels) {
        // In a site at /srv/a.site, the project "p/../x" becomes /srv/x; an absolute path keeps
        // its own folder.
        panel.m_strProject = QDir::cleanPath(folder.absoluteFilePath(panel.m_strProject));
        if (IsDevicePath(panel.m_strPort))
            panel.m_strPortToOpen = QDir::cleanPath(folder.absoluteFilePath(panel.m_strPort));
    }
    // Has to follow the loop, as the devices are looked up by m_strPortToOpen.
    if (!panels.isEmpty() && !CheckDevices(panels, error))
        return {};
    return panels;
}
