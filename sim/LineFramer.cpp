/*
 * Gathers bytes into one line and hands it over on ";", testing for that before the length cap, so
 * a line of exactly 4096 bytes still passes.
 */
#include "LineFramer.h"

#include <utility>

std::optional<QByteArray> CLineFramer::Feed(char ch)
{
    if (!m_bInLine) {
        if (ch == '/') {
            m_bInLine = true;
            m_strLine = QByteArray(1, ch);
        }
        return std::nullopt;
    }
    m_strLine += ch;
    if (ch == ';') {
        m_bInLine = false;
        return std::exchange(m_strLine, QByteArray());
    }
    if (m_strLine.size() >= kMaxLineLength) {
        m_bInLine = false;
        m_strLine.clear();
    }
    return std::nullopt;
}
