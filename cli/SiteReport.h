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
    };

    QList<Row> m_rows;

    // Aligned columns under a heading, with strDetailHeading over the last.
    QString Table(const QString& strDetailHeading) const;
    // An array of objects: panel, port, ok, result, detail.
    QByteArray Json() const;
    bool AllOk() const;
    qsizetype OkCount() const;
};
