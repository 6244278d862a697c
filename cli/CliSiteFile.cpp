/*
 * Loads the panels of a site from a path or from text already in memory, and turns a failure into
 * a message on standard error and an empty optional. Load reads "-" itself and hands the bytes to
 * FromText; a path goes straight to CSiteFile. On both ways an empty panel list is the sign of
 * failure, so a list that is returned holds at least one panel.
 */
#include "CliSiteFile.h"

#include "CliSession.h"
#include "CliStreams.h"

#include <QDir>

namespace {

void ReportFault(CCliSession& session, const CSiteFileError& error, const QString& strPath)
{
    const QString strName = CCliStreams::InputName(strPath);
    QString strMessage = error.Message();
    // A file that could not be read is named by the reason already.
    if (!strMessage.endsWith(QLatin1Char('\n') + QDir::toNativeSeparators(strPath)))
        strMessage += QLatin1Char('\n') + strName;
    session.PrintError(strMessage);
}

} // namespace

std::optional<QList<CSitePanel>> CCliSiteFile::Load(CCliSession& session, const QString& strPath)
{
    if (CCliStreams::IsStandard(strPath)) {
        QString strReason;
        // The one byte past kMaxBytes keeps a longer text apart from one of exactly kMaxBytes,
        // which a read stopped at the limit would make look alike.
        const std::optional<QByteArray> text = CCliStreams::ReadStandardInput(CSiteFile::kMaxBytes + 1, strReason);
        if (!text) {
            session.PrintError(QStringLiteral("Cannot read the site file: %1\n%2")
                                   .arg(strReason, CCliStreams::InputName(strPath)));
            return std::nullopt;
        }
        return FromText(session, *text, strPath);
    }
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::Load(strPath, error);
    if (panels.isEmpty()) {
        // error is read only here, once the empty list has shown that loading failed.
        ReportFault(session, error, strPath);
        return std::nullopt;
    }
    return panels;
}

std::optional<QList<CSitePanel>> CCliSiteFile::FromText(CCliSession& session, const QByteArray& text,
                                                        const QString& strPath)
{
    CSiteFileError error;
    const QList<CSitePanel> panels = CSiteFile::FromText(text, strPath, error);
    if (panels.isEmpty()) {
        ReportFault(session, error, strPath);
        return std::nullopt;
    }
    return panels;
}
