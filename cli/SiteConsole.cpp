#include "SiteConsole.h"

#include "Terminal.h"
#include "VisibleText.h"

#include <QMutexLocker>

namespace {

constexpr int kFallbackColumns = 80;

bool IsTerminal(FILE* pStream)
{
    const QByteArray strTerm = qgetenv("TERM");
    return CTerminal::IsTerminal(pStream) && strTerm != "dumb";
}

CTerminal::Size TerminalSize(FILE* pStream)
{
    return CTerminal::SizeOf(pStream).value_or(CTerminal::Size{kFallbackColumns, 0});
}

// ESC sequences of any ANSI terminal: up, down, start of line, clear.
QString CursorUp(qsizetype nLines)
{
    return QStringLiteral("\x1b[%1A").arg(nLines);
}
QString CursorDown(qsizetype nLines)
{
    return QStringLiteral("\x1b[%1B").arg(nLines);
}
const QString kClearLine = QStringLiteral("\r\x1b[2K");
const QString kClearBelow = QStringLiteral("\r\x1b[J");

} // namespace

CSiteConsole::CSiteConsole(FILE* pStream, const QStringList& names, bool bInPlace)
    : m_pStream(pStream)
    , m_bTerminal(IsTerminal(pStream))
{
    // A site file's names reach the terminal as they are written there.
    for (const QString& strName : names)
        m_names << CVisibleText::Shown(strName);
    for (const QString& strName : std::as_const(m_names))
        m_nNameWidth = std::max(m_nNameWidth, strName.size());
    // Standard error writes each line at once, a system call a line: a file
    // or pipe gets the lines of a run a buffer at a time instead. Every
    // writer to the stream goes through it, so their lines keep their order.
    if (!m_bTerminal) {
        std::fflush(pStream);
        std::setvbuf(pStream, m_buffer.data(), _IOFBF, m_buffer.size());
    }
    if (!bInPlace || !m_bTerminal)
        return;
    // The cursor cannot climb above the top of the screen: more panels than
    // rows get a line per event.
    const CTerminal::Size size = TerminalSize(pStream);
    m_nColumns = size.m_nColumns;
    m_bInPlace = size.m_nRows == 0 || names.size() < size.m_nRows;
}

// The stream unbuffered again, as it was, before its buffer goes.
CSiteConsole::~CSiteConsole()
{
    if (m_bTerminal)
        return;
    std::fflush(m_pStream);
    std::setvbuf(m_pStream, nullptr, _IONBF, 0);
}

void CSiteConsole::Begin(const QString& strFirstState)
{
    const QMutexLocker lock(&m_mutex);
    m_states = QStringList(m_names.size(), strFirstState);
    if (!m_bInPlace || m_bQuiet)
        return;
    Redraw();
    m_bDrawn = true;
}

void CSiteConsole::Show(int nPanel, const QString& strState, const QString& strEvent)
{
    const QMutexLocker lock(&m_mutex);
    m_states[nPanel] = strState;
    if (m_bQuiet)
        return;
    if (!m_bInPlace) {
        Write(m_names.at(nPanel) + QStringLiteral(": ") + strEvent + QLatin1Char('\n'));
        return;
    }
    const qsizetype nUp = m_names.size() - nPanel;
    Write(CursorUp(nUp) + kClearLine + PanelLine(nPanel) + CursorDown(nUp) + QLatin1Char('\r'));
}

void CSiteConsole::Note(const QString& strLine)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_bDrawn) {
        Write(strLine + QLatin1Char('\n'));
        return;
    }
    Write(CursorUp(m_names.size()) + kClearBelow + strLine + QLatin1Char('\n'));
    Redraw();
}

void CSiteConsole::End()
{
    const QMutexLocker lock(&m_mutex);
    m_bDrawn = false;
    std::fflush(m_pStream);
}

void CSiteConsole::Write(const QString& strText)
{
    const QByteArray bytes = strText.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_pStream);
    // A person watches a terminal; a file or pipe gets its lines as the
    // stream's buffer fills, a system call less a line.
    if (m_bTerminal)
        std::fflush(m_pStream);
}

QString CSiteConsole::PanelLine(int nPanel) const
{
    const QString strLine = m_names.at(nPanel).leftJustified(m_nNameWidth) + QStringLiteral("  ") + m_states.at(nPanel);
    // A line longer than the terminal would wrap and push the others down.
    return m_nColumns > 1 ? strLine.left(m_nColumns - 1) : strLine;
}

void CSiteConsole::Redraw()
{
    for (int i = 0; i < m_names.size(); ++i)
        Write(PanelLine(i) + QLatin1Char('\n'));
}
