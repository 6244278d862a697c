#pragma once

#include <QByteArray>

#include <optional>

// Picks the panel's command lines out of the bytes on the line: a line runs
// from "/" to the next ";". Bytes between lines are noise and dropped, and so
// is a line that grows past any sensible length without its ";".
class CLineFramer
{
public:
    static constexpr qsizetype kMaxLineLength = 4096;

    // The complete line that this byte ends, if it ends one.
    std::optional<QByteArray> Feed(char ch);

private:
    QByteArray m_strLine;
    bool m_bInLine = false;
};
