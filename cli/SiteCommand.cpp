#include "SiteCommand.h"

#include "CliArguments.h"
#include "CliSession.h"
#include "CodePage.h"
#include "ExitStatus.h"
#include "FileSave.h"
#include "KeyExchange.h"
#include "LanguageState.h"
#include "MessageSink.h"
#include "PortFailureText.h"
#include "ProjectFile.h"
#include "SaveFailureText.h"
#include "SiteCheck.h"
#include "SiteConsole.h"
#include "SiteReport.h"
#include "SiteRunner.h"
#include "SiteUpload.h"
#include "UploadLineText.h"
#include "UploadPlan.h"

#include <QDir>

#include <limits>
#include <map>

namespace {

const QString kUpload = QStringLiteral("upload");
const QString kCheck = QStringLiteral("check");
const QString kOnly = QStringLiteral("only");
const QString kJobs = QStringLiteral("jobs");
const QString kJson = QStringLiteral("json");
const QString kStandardOutput = QStringLiteral("-");

QString Text(CInterfaceText::Offset nOffset)
{
    return CLanguageState::Current().LoadText(nOffset);
}

// The library's messages (a refused write) would otherwise cut through the
// panels' lines.
class ConsoleSink : public CMessageSink
{
public:
    explicit ConsoleSink(CSiteConsole& console) : m_console(console), m_pPrevious(Install(this)) {}
    ~ConsoleSink() override { Install(m_pPrevious); }

    void ShowMessage(const QString& strText) override { m_console.Note(strText); }

private:
    CSiteConsole& m_console;
    CMessageSink* m_pPrevious;
};

// A signal or a closed pipe stops the runner while the panels run.
class StopListener
{
public:
    StopListener(CCliSession& session, std::function<void()> fnStop) : m_session(session)
    {
        m_session.ListenForStop(std::move(fnStop));
    }
    ~StopListener() { m_session.ListenForStop({}); }

private:
    CCliSession& m_session;
};

QStringList Names(const QList<CSitePanel>& panels)
{
    QStringList names;
    for (const CSitePanel& panel : panels)
        names << panel.m_strName;
    return names;
}

// Each port gets the session's time-outs; a trace names the panel.
auto PortPreparer(CCliSession& session, const QList<CSitePanel>& panels, CSiteConsole& console)
{
    return [&session, &panels, &console](int nPanel, CSerialPort& port) {
        session.PreparePort(port);
        if (session.Traces()) {
            port.SetTrace([&console, strName = panels.at(nPanel).m_strName](CSerialPort::TraceEvent event,
                                                                          const QByteArray& strData) {
                console.Note(CCliSession::TraceLine(event, strData, strName));
            });
        }
    };
}

QString UploadDetail(const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    switch (state.m_state) {
    case State::Waiting:
        return QStringLiteral("not begun");
    case State::Running:
        if (state.m_last.m_nLine == 0)
            return QStringLiteral("port open");
        return QStringLiteral("line %1/%2 acknowledged")
            .arg(QString::number(state.m_last.m_nLine), QString::number(CUploadPlan::kStepCount));
    case State::OpenFailed:
        return Text(CInterfaceText::OpenComFailed);
    case State::Acknowledged:
        return Text(CInterfaceText::UploadSuccess);
    case State::Failed:
        return CUploadLineText::ProgressLine(state.m_last);
    case State::Stopped:
        break;
    }
    return QStringLiteral("stopped before line %1/%2")
        .arg(QString::number(state.m_last.m_nLine + 1), QString::number(CUploadPlan::kStepCount));
}

QString UploadEvent(const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    if (state.m_state == State::Running && state.m_last.m_nLine > 0)
        return CUploadLineText::ProgressLine(state.m_last);
    if (state.m_state == State::Acknowledged)
        return CUploadLineText::ProgressLine(state.m_last) + QStringLiteral(" - ") + UploadDetail(state);
    return UploadDetail(state);
}

QString ResultWord(bool bOk, bool bBegun)
{
    if (bOk)
        return QStringLiteral("ok");
    return bBegun ? QStringLiteral("failed") : QStringLiteral("stopped");
}

QString CheckDetail(const CSitePanelCheck& state)
{
    using State = CSitePanelCheck::State;
    switch (state.m_state) {
    case State::Waiting:
        return QStringLiteral("not asked");
    case State::OpenFailed:
        return Text(CInterfaceText::OpenComFailed);
    case State::NoAnswer:
        return Text(CInterfaceText::InquireFailed);
    case State::Answered:
        break;
    }
    // One table row, so the reply's line ends become blanks.
    return CCodePage::ToUnicode(state.m_strReply).simplified();
}

// "Cannot write the results: No space left on device", what became of an
// earlier file, then the file.
QString ResultsFileFailure(const CFileSave::Result& result, const QString& strPath)
{
    return CSaveFailureText::Message(result, QStringLiteral("the results"), strPath,
                                     QStringLiteral("; give - for standard output"));
}

// What keeps a project from being uploaded at all: a file that cannot be
// read, or a line that a ";" in a command would split.
std::optional<QString> ProjectFault(const QString& strPath, CProject& project)
{
    const CProjectResult result = CProjectFile::LoadProject(strPath, project);
    if (!result.Succeeded())
        return result.Message();
    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    if (const std::optional<int> nSplit = CUploadPlan::FirstSplitStep(steps))
        return CKeyExchange::LineEndRefusal(steps[size_t(*nSplit)].m_strKeyNo) + QLatin1Char('\n')
            + QDir::toNativeSeparators(strPath);
    return std::nullopt;
}

// Every project is read before any port is opened: one that cannot be used
// stops the whole site. Panels sharing a project share one copy.
bool LoadProjects(const QList<CSitePanel>& sitePanels, CCliSession& session, std::map<QString, CProject>& projects,
                  std::vector<CSiteUpload::Panel>& panels)
{
    for (const CSitePanel& panel : sitePanels) {
        auto found = projects.find(panel.m_strProject);
        if (found == projects.end()) {
            CProject project;
            const std::optional<QString> strFault = ProjectFault(panel.m_strProject, project);
            if (strFault) {
                session.PrintError(*strFault
                                   + QStringLiteral("\n(the project of [%1], line %2 of the site file; nothing was sent)")
                                         .arg(panel.m_strName, QString::number(panel.m_nLine)));
                return false;
            }
            found = projects.emplace(panel.m_strProject, project).first;
        }
        panels.push_back({panel.m_strPortToOpen, &found->second});
    }
    return true;
}

CSiteReport UploadReport(const QList<CSitePanel>& panels, const std::vector<CSitePanelUpload>& results)
{
    using State = CSitePanelUpload::State;
    CSiteReport report;
    for (size_t i = 0; i < results.size(); ++i) {
        const CSitePanelUpload& state = results[i];
        const bool bBegun = state.m_state != State::Waiting && state.m_state != State::Stopped;
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          state.IsAcknowledged(), ResultWord(state.IsAcknowledged(), bBegun),
                                          UploadDetail(state), CPortFailureText::Reason(state.m_openError)};
    }
    return report;
}

CSiteReport CheckReport(const QList<CSitePanel>& panels, const std::vector<CSitePanelCheck>& results)
{
    CSiteReport report;
    for (size_t i = 0; i < results.size(); ++i) {
        const CSitePanelCheck& state = results[i];
        const bool bBegun = state.m_state != CSitePanelCheck::State::Waiting;
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          state.IsAnswered(), ResultWord(state.IsAnswered(), bBegun),
                                          CheckDetail(state), CPortFailureText::Reason(state.m_openError)};
    }
    return report;
}

} // namespace

QString CSiteCommand::Name() const
{
    return QStringLiteral("site");
}

QString CSiteCommand::Summary() const
{
    return QStringLiteral("Upload to, or check, every panel a site file lists, side by side.");
}

QList<QCommandLineOption> CSiteCommand::Options() const
{
    return {
        {kOnly, QStringLiteral("Only these panels (names separated by commas)."), QStringLiteral("names")},
        {kJobs, QStringLiteral("Serve at most <n> panels at once (default: all)."), QStringLiteral("n")},
        {kJson, QStringLiteral("Also write the results as JSON to <file> (- for standard output)."),
         QStringLiteral("file")},
    };
}

QStringList CSiteCommand::Arguments() const
{
    return {QStringLiteral("upload|check"), QStringLiteral("SITE")};
}

int CSiteCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strAction = Argument(parser, 0);
    if (strAction != kUpload && strAction != kCheck)
        return session.UsageError(QStringLiteral("'%1' is neither upload nor check").arg(strAction));
    if (!session.Port().isEmpty())
        return session.UsageError(QStringLiteral("each panel's port comes from the site file; leave out --port"));
    int nExit = kExitUsage;
    const std::optional<Setup> setup = ReadSetup(parser, session, nExit);
    if (!setup)
        return nExit;
    return strAction == kUpload ? Upload(*setup, session) : Check(*setup, session);
}

std::optional<CSiteCommand::Setup> CSiteCommand::ReadSetup(const QCommandLineParser& parser, CCliSession& session,
                                                           int& nExit)
{
    Setup setup;
    if (parser.isSet(kJobs)) {
        QString strError;
        const std::optional<int> nJobs =
            CCliArguments::Integer(kJobs, parser.value(kJobs), 1, std::numeric_limits<int>::max(), strError);
        if (!nJobs) {
            nExit = session.UsageError(strError);
            return std::nullopt;
        }
        setup.m_nJobs = *nJobs;
    }
    setup.m_strJson = parser.value(kJson);
    // A results file that cannot be written is found before any panel is
    // touched, not after every panel has been uploaded.
    if (!setup.m_strJson.isEmpty() && setup.m_strJson != kStandardOutput) {
        const CFileSave::Result target = CFileSave::CheckTarget(setup.m_strJson);
        if (!target.Succeeded()) {
            session.PrintError(ResultsFileFailure(target, setup.m_strJson));
            nExit = kExitUsage;
            return std::nullopt;
        }
    }
    const QString strSite = Argument(parser, 1);
    CSiteFileError error;
    setup.m_panels = CSiteFile::Load(strSite, error);
    if (setup.m_panels.isEmpty()) {
        session.PrintError(error.Message() + QLatin1Char('\n') + QDir::toNativeSeparators(strSite));
        nExit = kExitUsage;
        return std::nullopt;
    }
    if (!parser.isSet(kOnly))
        return setup;
    const QStringList only = parser.value(kOnly).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList names = Names(setup.m_panels);
    for (const QString& strName : only) {
        if (!names.contains(strName.trimmed())) {
            nExit = session.UsageError(QStringLiteral("the site file has no panel [%1]").arg(strName.trimmed()));
            return std::nullopt;
        }
    }
    QList<CSitePanel> chosen;
    for (const CSitePanel& panel : setup.m_panels) {
        if (std::any_of(only.cbegin(), only.cend(), [&](const QString& s) { return s.trimmed() == panel.m_strName; }))
            chosen << panel;
    }
    setup.m_panels = chosen;
    if (setup.m_panels.isEmpty()) {
        nExit = session.UsageError(QStringLiteral("--only names no panel"));
        return std::nullopt;
    }
    return setup;
}

int CSiteCommand::Upload(const Setup& setup, CCliSession& session)
{
    std::map<QString, CProject> projects;
    std::vector<CSiteUpload::Panel> panels;
    if (!LoadProjects(setup.m_panels, session, projects, panels))
        return kExitUsage;
    CSiteConsole console(stderr, Names(setup.m_panels), !session.Traces());
    std::vector<CSitePanelUpload> results;
    {
        const ConsoleSink sink(console);
        CSiteRunner runner(setup.m_nJobs);
        console.Begin(QStringLiteral("waiting"));
        const StopListener listener(session, [&runner, &console] {
            runner.RequestStop();
            console.Note(QStringLiteral("Stopping: each panel ends the line it is on and sends no more."));
        });
        results = CSiteUpload::Run(panels, runner, PortPreparer(session, setup.m_panels, console),
                                   [&console](int nPanel, const CSitePanelUpload& state) {
                                       const QString strReason = CPortFailureText::Reason(state.m_openError);
                                       console.Show(nPanel, CSiteReport::DetailLine(UploadDetail(state), strReason),
                                                    CSiteReport::DetailLine(UploadEvent(state), strReason));
                                   });
        console.End();
    }
    const CSiteReport report = UploadReport(setup.m_panels, results);
    const QString strTotal = QStringLiteral("%1 of %2 panels acknowledged all %3 lines.")
                                 .arg(QString::number(report.OkCount()), QString::number(results.size()),
                                      QString::number(CUploadPlan::kStepCount));
    return Finish(setup, session, report, QStringLiteral("detail"), strTotal,
                  report.AllOk() ? kExitAnswered : kExitNotAnswered);
}

int CSiteCommand::Check(const Setup& setup, CCliSession& session)
{
    QStringList ports;
    for (const CSitePanel& panel : setup.m_panels)
        ports << panel.m_strPortToOpen;
    CSiteConsole console(stderr, Names(setup.m_panels), !session.Traces());
    std::vector<CSitePanelCheck> results;
    {
        const ConsoleSink sink(console);
        CSiteRunner runner(setup.m_nJobs);
        console.Begin(QStringLiteral("asking"));
        const StopListener listener(session, [&runner, &console] {
            runner.RequestStop();
            console.Note(QStringLiteral("Stopping: panels not yet asked are left out."));
        });
        results = CSiteCheck::Run(ports, runner, PortPreparer(session, setup.m_panels, console),
                                  [&console](int nPanel, const CSitePanelCheck& state) {
                                      const QString strLine = CSiteReport::DetailLine(
                                          CheckDetail(state), CPortFailureText::Reason(state.m_openError));
                                      console.Show(nPanel, strLine, strLine);
                                  });
        console.End();
    }
    const CSiteReport report = CheckReport(setup.m_panels, results);
    const QString strTotal = QStringLiteral("%1 of %2 panels answered.")
                                 .arg(QString::number(report.OkCount()), QString::number(results.size()));
    return Finish(setup, session, report, QStringLiteral("model and version"), strTotal,
                  report.AllOk() ? kExitAnswered : kExitNotAnswered);
}

int CSiteCommand::Finish(const Setup& setup, CCliSession& session, const CSiteReport& report,
                         const QString& strDetailHeading, const QString& strTotal, int nExit)
{
    const QString strSummary = report.Table(strDetailHeading) + strTotal;
    // With the JSON on standard output, the table is for people only.
    if (setup.m_strJson == kStandardOutput) {
        session.PrintError(strSummary);
        if (!session.PrintBytes(report.Json())) {
            session.PrintError(session.OutputFailure());
            return kExitUsage;
        }
        return nExit;
    }
    if (!session.PrintBytes((strSummary + QLatin1Char('\n')).toUtf8())) {
        session.PrintError(session.OutputFailure());
        return kExitUsage;
    }
    if (setup.m_strJson.isEmpty())
        return nExit;
    const CFileSave::Result saved = CFileSave::Save(setup.m_strJson, report.Json());
    if (!saved.Succeeded()) {
        session.PrintError(ResultsFileFailure(saved, setup.m_strJson));
        return kExitUsage;
    }
    return nExit;
}
