#include "InfoQueryCommand.h"

#include "CliSession.h"
#include "CodePage.h"
#include "ExitStatus.h"
#include "SerialPort.h"

QString CInfoQueryCommand::Name() const
{
    return m_mode == Mode::Version ? QStringLiteral("version") : QStringLiteral("params");
}

QString CInfoQueryCommand::Summary() const
{
    return m_mode == Mode::Version ? QStringLiteral("Ask the panel for its model and version.")
                                   : QStringLiteral("Ask the panel for the parameters of all keys.");
}

int CInfoQueryCommand::Run(const QCommandLineParser&, CCliSession& session)
{
    CSerialPort port;
    session.PreparePort(port);
    if (!port.Open(session.Port()))
        return session.Report(CInterfaceText::OpenComFailed, kExitUsage);
    QByteArray strReply;
    const bool bAnswered =
        m_mode == Mode::Version ? port.QueryVersion(strReply) : port.QueryKeyParameters(strReply);
    port.Close();
    if (!bAnswered)
        return session.Report(CInterfaceText::InquireFailed, kExitNotAnswered);
    QString strText = CCodePage::ToUnicode(strReply);
    if (!strText.endsWith(QLatin1Char('\n')))
        strText += QLatin1Char('\n');
    session.Print(strText);
    return kExitAnswered;
}
