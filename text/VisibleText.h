#pragma once

#include <QString>

// Text from outside (a panel's reply, a device server's words, a file's
// names) made fit for a terminal or a report: a control character would be
// obeyed there (ESC [2J clears the screen, ESC ] 0; retitles the window), so
// each is shown as \xHH instead. Line ends (\n, \r\n) and tabs stay.
class CVisibleText
{
public:
    static QString Shown(const QString& strText);
    // GBK bytes off the wire, decoded for a row of a table: every control
    // byte, line ends too, and every byte that starts no valid GBK character
    // is shown as \r, \n or \xHH, so that nothing is swallowed.
    static QString ShownGbk(const QByteArray& strBytes);
    // Text for standard output, where scripts compare and grep it: CR LF, a
    // lone CR and LF each become one LF, every other control character
    // (tabs too) is shown as \xHH.
    static QString Lines(const QString& strText);
    // Outside text quoted in a message of one line (a site file's line, a
    // setting, an argument): every control character, line ends too, is
    // shown as \xHH.
    static QString OneLine(const QString& strText);
    // Whether Shown would change the text.
    static bool HoldsControls(const QString& strText);
};
