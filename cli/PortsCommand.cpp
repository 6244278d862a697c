/*
 * Probes the ports once and renders each status twice, as aligned text for a person and as a JSON
 * object for a script. Run drives both in one loop: StateOf and OriginOf give the words the two
 * forms share, DeviceFields writes the device as text and DeviceObject writes it as JSON. Target
 * and device strings pass through CVisibleText::OneLine in both forms, so one value cannot break
 * the line layout. The text is gathered until the loop ends and printed only if the JSON does not
 * take standard output.
 */
#include "PortsCommand.h"

#include "CliJson.h"
#include "CliSession.h"
#include "ExitStatus.h"
#include "PortFailureText.h"
#include "PortMap.h"
#include "PortProbe.h"
#include "PortSettings.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kIndent = QStringLiteral("      ");

// Names and values come from the environment, the settings file and the
// devices themselves: shown, never obeyed.
QString Field(const QString& strName, const QString& strValue)
{
    // Padding to 13 leaves two spaces after the longest names used here, "stable name" and
    // "description" with 11 characters each. leftJustified does not cut, so a name of 13 or more
    // would run into its value.
    return kIndent + strName.leftJustified(13) + CVisibleText::OneLine(strValue) + QLatin1Char('\n');
}

// free, held by ..., no permission ..., missing; the reason line for the rest.
QString StateOf(const CPortStatus& status)
{
    // An unset m_bOpened counts as not opened and falls through to the error, while a successful
    // open wins over whatever m_error holds.
    if (status.m_bOpened.value_or(false))
        return QStringLiteral("free");
    const CPortError& error = status.m_error;
    switch (error.m_kind) {
    case CPortError::Kind::Held:
        // Only a process number above zero can name the holder. The name is filled in last, so a
        // "%1" inside it is not taken for a place marker.
        if (error.m_nHolderPid > 0)
            return QStringLiteral("held by process %1 (%2)").arg(error.m_nHolderPid).arg(error.m_strHolderName);
        return QStringLiteral("held by another program");
    case CPortError::Kind::NoPermission:
        if (error.m_strGroup.isEmpty())
            return QStringLiteral("no permission");
        // Both strings go into one arg call, so a percent sign in the group name stays as it is.
        // Group "dialout" with the flag set gives "no permission (group dialout, log in again to
        // use it)".
        return QStringLiteral("no permission (group %1%2)")
            .arg(error.m_strGroup, error.m_bMemberNotYetActive ? QStringLiteral(", log in again to use it") : QString());
    case CPortError::Kind::Missing: return QStringLiteral("missing");
    case CPortError::Kind::AdapterGone: return QStringLiteral("missing (adapter unplugged)");
    default: return CPortFailureText::Reason(error);
    }
}

QString OriginOf(CPortMap::Origin origin)
{
    switch (origin) {
    case CPortMap::Origin::Remembered: return QStringLiteral("remembered");
    case CPortMap::Origin::Environment: return QStringLiteral("environment");
    // Detected leaves the switch and shares the final return, which also covers a value outside
    // the enumerators. Without a default label the compiler can still warn when an enumerator is
    // added.
    case CPortMap::Origin::Detected: break;
    }
    return QStringLiteral("detected");
}

QString DeviceFields(const CSerialDevice& device)
{
    QString strFields;
    // The text leaves out a stable name equal to the path, which the port's own line may show
    // already; the JSON carries both regardless.
    if (device.StableName() != device.m_strPath)
        strFields += Field(QStringLiteral("stable name"), device.StableName());
    QString strDescription = device.m_strDescription;
    if (!device.m_strManufacturer.isEmpty())
        strDescription += QStringLiteral(" (%1)").arg(device.m_strManufacturer);
    // The trim matters when only the manufacturer is known: an empty description plus " (Maker)"
    // would otherwise start with a space.
    if (!strDescription.isEmpty())
        strFields += Field(QStringLiteral("description"), strDescription.trimmed());
    if (device.m_bUsb) {
        // Four hexadecimal digits padded with zeros, the usual form of USB ids: 26 becomes "001a".
        QString strUsb = QStringLiteral("%1:%2")
                             .arg(device.m_nVendorId, 4, 16, QLatin1Char('0'))
                             .arg(device.m_nProductId, 4, 16, QLatin1Char('0'));
        if (!device.m_strSerialNumber.isEmpty())
            strUsb += QStringLiteral("  serial ") + device.m_strSerialNumber;
        strFields += Field(QStringLiteral("usb"), strUsb);
    }
    return strFields;
}

QJsonObject DeviceObject(const CSerialDevice& device)
{
    QJsonObject object{
        {QStringLiteral("path"), CVisibleText::OneLine(device.m_strPath)},
        {QStringLiteral("stable_name"), CVisibleText::OneLine(device.StableName())},
        {QStringLiteral("description"), CVisibleText::OneLine(device.m_strDescription)},
        {QStringLiteral("manufacturer"), CVisibleText::OneLine(device.m_strManufacturer)},
        {QStringLiteral("usb"), device.m_bUsb},
    };
    // These three keys exist only when "usb" is true, so a reader of the JSON has to test that
    // first. An empty serial number is still written, unlike in the text.
    if (device.m_bUsb) {
        object.insert(QStringLiteral("vendor"), QStringLiteral("%1").arg(device.m_nVendorId, 4, 16, QLatin1Char('0')));
        object.insert(QStringLiteral("product"),
                      QStringLiteral("%1").arg(device.m_nProductId, 4, 16, QLatin1Char('0')));
        object.insert(QStringLiteral("serial"), CVisibleText::OneLine(device.m_strSerialNumber));
    }
    return object;
}

QJsonObject PortObject(const CPortStatus& status)
{
    // "opened" is false both for a failed open and for an unset one; "state" carries the reason.
    QJsonObject object{
        {QStringLiteral("port"), CPortMap::PortName(status.m_nPort)},
        {QStringLiteral("origin"), OriginOf(status.m_origin)},
        {QStringLiteral("target"), CVisibleText::OneLine(status.m_strTarget)},
        {QStringLiteral("opened"), status.m_bOpened.value_or(false)},
        {QStringLiteral("state"), CVisibleText::OneLine(StateOf(status))},
    };
    // Without a device the key is absent, not null.
    if (status.m_device)
        object.insert(QStringLiteral("device"), DeviceObject(*status.m_device));
    return object;
}

} // namespace

QString CPortsCommand::Name() const
{
    return QStringLiteral("ports");
}

QString CPortsCommand::Summary() const
{
    return QStringLiteral("Show what COM1 to COM5 are now and whether each can be opened.");
}

QList<QCommandLineOption> CPortsCommand::Options() const
{
    return {CCliJson::Option()};
}

QStringList CPortsCommand::Outputs(const QCommandLineParser& parser) const
{
    return CCliJson::Outputs(parser);
}

int CPortsCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    // Checked before the probe, so a JSON target that cannot be used ends the command before a
    // port is touched.
    if (!CCliJson::CheckTarget(session, parser))
        return kExitFileFailed;
    QString strMap;
    QJsonArray ports;
    bool bAnyRemembered = false;
    for (const CPortStatus& status : CPortProbe::Run()) {
        const QString strTarget = CVisibleText::OneLine(status.m_strTarget);
        const QString strState = CVisibleText::OneLine(StateOf(status));
        // The four strings go in together, so a percent sign in a target cannot swallow the state.
        // The origin is padded to 11, the length of "environment", and an empty target becomes "-"
        // to keep the columns readable.
        strMap += QStringLiteral("%1  %2  %3  %4\n")
                      .arg(CPortMap::PortName(status.m_nPort), OriginOf(status.m_origin).leftJustified(11),
                           strTarget.isEmpty() ? QStringLiteral("-") : strTarget, strState);
        if (status.m_device)
            strMap += DeviceFields(*status.m_device);
        ports.append(PortObject(status));
        // Once set it stays set: a single remembered port is enough for the note below the map.
        bAnyRemembered = bAnyRemembered || status.m_origin == CPortMap::Origin::Remembered;
    }
    QJsonObject object = CCliJson::Begin(Name());
    // Answered means that the ports were looked at, not that one could be opened; held or missing
    // ports do not change the exit status.
    CCliJson::SetResult(object, CCliJson::Result::Answered);
    object.insert(QStringLiteral("ports"), ports);
    object.insert(QStringLiteral("settings"), CPortSettings::FileName());
    if (bAnyRemembered)
        strMap += QStringLiteral("\nremembered: chosen with the window's Com > Other..., kept in %1;"
                                 " DELVA_COMn wins over it.\n")
                      .arg(CVisibleText::OneLine(CPortSettings::FileName()));
    if (!CCliJson::ToStandardOutput(parser))
        session.Print(strMap);
    return CCliJson::Write(session, parser, object, kExitAnswered);
}
