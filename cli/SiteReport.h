#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
    };

    QList<Row> m_rows;

    // Aligned columns under a heading, with strDetailHeading over the last
    // (the detail and the reason). Control characters from outside are shown
    // as \xHH, in the JSON too.
    QString Table(const QString& strDetailHeading) const;
    // An array of objects: panel, port, ok, result, detail, reason.
    QByteArray Json() const;
    // The detail with the reason after it, as one line.
    static QString DetailLine(const QString& strDetail, const QString& strReason);
    bool AllOk() const;
    qsizetype OkCount() const;
};
