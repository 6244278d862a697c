#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdio>

// The progress of a site's panels on standard error, safe to call from the
// panels' threads. On a terminal every panel has one line, rewritten in place
// as its state changes; anywhere else each change is a line of its own.
class CSiteConsole
{
public:
    // Lines in place only when bInPlace and the stream is a terminal.
    CSiteConsole(FILE* pStream, const QStringList& names, bool bInPlace);
    ~CSiteConsole();
    CSiteConsole(const CSiteConsole&) = delete;
    CSiteConsole& operator=(const CSiteConsole&) = delete;

    bool InPlace() const { return m_bInPlace; }
    // Quiet: no panel lines at all, only the notes (-q).
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }
    // Draws the panels' lines (in place only).
    void Begin(const QString& strFirstState);
    // strState is the panel's line in place; strEvent the line of its own
    // otherwise, after the panel's name.
    void Show(int nPanel, const QString& strState, const QString& strEvent);
    // A line that is no panel's (a trace, a message): above the panels' lines.
    void Note(const QString& strLine);
    // Leaves the cursor under the panels' lines.
    void End();

private:
    void Write(const QString& strText);
    QString PanelLine(int nPanel) const;
    void Redraw();

    FILE* m_pStream;
    QStringList m_names;
    QStringList m_states;
    qsizetype m_nNameWidth = 0;
    int m_nColumns = 0;
    bool m_bTerminal = false;
    bool m_bInPlace = false;
    bool m_bDrawn = false;
    bool m_bQuiet = false;
    QMutex m_mutex;
    // The stream's buffer while it is no terminal (standard error has none).
    std::array<char, 8192> m_buffer{};
};
