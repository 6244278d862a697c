#pragma once

#include "JsonContract.h"
#include "PanelJob.h"
#include "SiteFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The outcome of a site command, one row a panel: as a table for people and
// as JSON for scripts.
class CSiteReport
{
public:
    struct Row
    {
        QString m_strPanel;
        QString m_strPort;
        bool m_bOk = false;
        // "ok", "failed", "stopped"...
        QString m_strResult;
        // What the panel did or why it failed.
        QString m_strDetail;
        // Why its port did not open; empty when it did.
        QString m_strReason;
        // The result in the words every --json uses ("answered", "no
        // reply", "differs", "port not opened", "stopped", "failed").
        CJsonContract::Result m_outcome = CJsonContract::Result::Failed;
        // A check's answer, as it came.
        std::optional<QByteArray> m_reply;
    };

    // "site upload", "site check", "site verify": what made the rows.
    QString m_strCommand;
    QList<Row> m_rows;

    // Aligned columns under a heading, with strDetailHeading over the last
    // (the detail and the reason). Control characters from outside are shown
    // as \xHH, in the JSON too.
    QString Table(const QString& strDetailHeading) const;
    // The object every --json writes (schema, command, ok, result, reason)
    // with "panels": one object a panel with the single commands' fields
    // (name, port as {name, device}, ok, result, reason, detail, and a
    // check's reply).
    QJsonObject JsonObject() const;
    // JsonObject(), indented, for a file.
    QByteArray Json() const;
    // The rows of what Json() wrote; nothing, with strError saying why, for
    // anything else.
    static std::optional<CSiteReport> FromJson(const QByteArray& json, QString& strError);
    // A header line, then one line a panel: panel, port, ok, result, detail,
    // reason; fields quoted where they need it.
    QByteArray Csv() const;
    // The detail with the reason after it, as one line.
    static QString DetailLine(const QString& strDetail, const QString& strReason);
    bool AllOk() const;
    // The result as scripts read it, in the JSON and the CSV: "ok",
    // "failed", or "stopped" for a panel never begun or one a stop ended.
    static QString ResultWord(bool bOk, bool bBegun);
    static QString ResultWord(const CPanelOutcome& outcome);
    qsizetype OkCount() const;
};
