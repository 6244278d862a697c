#pragma once

#include "InterfaceText.h"
#include "TrafficRow.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QTimer>

class CLanguageState;

// The rows of the traffic view: every line written and reply read by the
// exchanges while the view is open, the port each opened and the verdict
// each ended with. Only the last kMaxRows are kept. A reply is checked
// against the echo the line before it on the same port expects. While
// paused, rows wait aside and join the list when it resumes. A site's
// panels trace far faster than a screen shows: their rows join the list a
// frame at a time, in one insertion.
class CTrafficLog : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 10000;

    // data() of any column: whether the row failed (bool), its port.
    static constexpr int kFailedRole = Qt::UserRole;
    static constexpr int kPortRole = Qt::UserRole + 1;

    enum Column { Time, SinceStart, Port, Direction, Text, Hex, Verdict, Expected, ColumnCount };

    explicit CTrafficLog(const CLanguageState& language, QObject* pParent = nullptr);

    void Append(CTrafficRow row);
    // The port an exchange opens, as the device or address strPortToOpen
    // means; a site's row names its panel (strSource) too, and joins the
    // list with the rest of its frame, as a traced row does.
    void AppendPort(const QString& strPort, const QString& strPortToOpen, const QString& strSource = {});
    // What a site's panel's port traced nSinceStart milliseconds after the
    // panel began, under its port and its panel; it joins the list with the
    // rest of its frame (or at the next ShowIncoming or any other change).
    void AppendTrace(const CSerialPort::TraceNote& note, const QTime& time, qint64 nSinceStart, const QString& strPort,
                     const QString& strSource);
    // The traced rows held for the frame join the list now (a run's end).
    void ShowIncoming();
    void Clear();
    void SetPaused(bool bPaused);
    bool IsPaused() const { return m_bPaused; }
    // How many rows were dropped to keep kMaxRows.
    qint64 Dropped() const { return m_nDropped; }
    const CTrafficRow& Row(int nRow) const { return m_rows.at(nRow); }
    // The language was switched: the headers and the events' words are
    // shown anew.
    void FollowLanguage();

    // The rows as delva-cli --trace prints them, a site's rows naming their
    // panel as its site trace does; verdicts are not trace lines and are
    // left out.
    static QString TraceText(const QList<CTrafficRow>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

Q_SIGNALS:
    void DroppedChanged(qint64 nDropped);

private:
    void CheckReply(CTrafficRow& row);
    void AppendShown(QList<CTrafficRow> rows);
    void Hold(CTrafficRow row);
    void HoldForFrame(CTrafficRow row);
    QString DisplayText(const CTrafficRow& row, int nColumn) const;
    QString ShownText(const CTrafficRow& row) const;
    QString DirectionText(const CTrafficRow& row) const;
    static CInterfaceText::ReportText EventText(CSerialPort::TraceEvent event);

    const CLanguageState& m_language;
    QList<CTrafficRow> m_rows;
    QList<CTrafficRow> m_waiting;
    // Traced rows that join the list at the end of the frame.
    QList<CTrafficRow> m_incoming;
    QTimer m_frame;
    // The last line written on each port, for the echo its reply owes.
    QHash<QString, QByteArray> m_lastLines;
    qint64 m_nDropped = 0;
    bool m_bPaused = false;
};
