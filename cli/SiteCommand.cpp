#include "SiteCommand.h"

#include "CliArguments.h"
#include "CliJson.h"
#include "CliSession.h"
#include "CliSiteFile.h"
#include "ExitStatus.h"
#include "PortFailureText.h"
#include "SiteCheck.h"
#include "SiteConsole.h"
#include "SiteProjects.h"
#include "SiteReport.h"
#include "SiteRunner.h"
#include "SiteUpload.h"
#include "SiteVerify.h"
#include "TraceLine.h"
#include "UploadLineText.h"
#include "UploadPlan.h"
#include "VisibleText.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace {

const QString kUpload = QStringLiteral("upload");
const QString kCheck = QStringLiteral("check");
const QString kVerify = QStringLiteral("verify");
const QString kOnly = QStringLiteral("only");
const QString kJobs = QStringLiteral("jobs");
const QString kJson = QStringLiteral("json");
const QString kStandardOutput = QStringLiteral("-");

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

// The session's context for every panel; traced, each panel's trace names
// the panel and starts with the device or address its port means.
void TracePanels(CSiteRunner& runner, CCliSession& session, const QList<CSitePanel>& panels,
                 CSiteConsole& console)
{
    console.SetQuiet(session.Quiet());
    if (!session.Traces())
        return;
    const auto fnTrace = [&session, &console](const QString& strLine) {
        if (session.TracesToFile())
            session.Trace(strLine);
        else
            console.Note(strLine);
    };
    runner.SetPanelTrace([&panels, fnTrace](int nPanel) -> CSerialPort::TraceFunction {
        const CSitePanel& panel = panels.at(nPanel);
        fnTrace(CTraceLine::Port(QTime::currentTime(), CPortFailureText::Where(panel.m_strPortToOpen),
                                 panel.m_strName));
        return [fnTrace, strName = panel.m_strName](const CSerialPort::TraceNote& note) {
            fnTrace(CCliSession::TraceLine(note, strName));
        };
    });
}

// What a panel's port had to tell, once its line is done, under its name.
void NoteNotices(CSiteConsole& console, const QString& strPanel, const QStringList& notices)
{
    for (const QString& strNotice : notices)
        console.Note(QStringLiteral("[%1] %2").arg(strPanel, strNotice));
}

QString UploadEvent(const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    if (state.m_state == State::Running && state.m_last.m_nLine > 0)
        return CUploadLineText::ProgressLine(state.m_last);
    if (state.m_state == State::Acknowledged)
        return CUploadLineText::ProgressLine(state.m_last) + QStringLiteral(" - ") + CSiteReport::UploadDetail(state);
    return CSiteReport::UploadDetail(state);
}



// A panel's exit status as the single command would have it.
int PanelStatus(const CSitePanelUpload& state)
{
    using State = CSitePanelUpload::State;
    switch (state.m_state) {
    case State::Acknowledged: return kExitAnswered;
    case State::OpenFailed: return kExitPortNotOpened;
    case State::Stopped: return kExitStopped;
    default: return kExitNotAnswered;
    }
}

int PanelStatus(const CSitePanelCheck& state)
{
    using State = CSitePanelCheck::State;
    switch (state.m_state) {
    case State::Answered: return kExitAnswered;
    case State::OpenFailed: return kExitPortNotOpened;
    default: return kExitNotAnswered;
    }
}

int PanelStatus(const CSitePanelVerify& state)
{
    using State = CSitePanelVerify::State;
    switch (state.m_state) {
    case State::Done: return state.AllMatch() ? kExitAnswered : kExitNotAnswered;
    case State::OpenFailed: return kExitPortNotOpened;
    case State::Stopped: return kExitStopped;
    default: return kExitNotAnswered;
    }
}

// The worst of the panels is the site's.
template <typename PanelState>
int WorstOf(const std::vector<PanelState>& results)
{
    int nWorst = kExitAnswered;
    for (const PanelState& state : results)
        nWorst = std::max(nWorst, PanelStatus(state));
    return nWorst;
}

} // namespace

QString CSiteCommand::Name() const
{
    return QStringLiteral("site");
}

QString CSiteCommand::Summary() const
{
    return QStringLiteral("Upload to, check or verify every panel a site file lists, side by side.");
}

QList<QCommandLineOption> CSiteCommand::Options() const
{
    return {
        {kOnly, QStringLiteral("Only these panels (names separated by commas)."), QStringLiteral("names")},
        {kJobs, QStringLiteral("Serve at most <n> panels at once (default: all)."), QStringLiteral("n")},
        CCliJson::Option(),
    };
}

QStringList CSiteCommand::Arguments() const
{
    return {QStringLiteral("upload|check|verify"), QStringLiteral("SITE")};
}

QStringList CSiteCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 1)};
}

QStringList CSiteCommand::Outputs(const QCommandLineParser& parser) const
{
    return parser.value(kJson).isEmpty() ? QStringList() : QStringList{parser.value(kJson)};
}

int CSiteCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strAction = Argument(parser, 0);
    if (strAction != kUpload && strAction != kCheck && strAction != kVerify)
        return session.UsageError(QStringLiteral("'%1' is none of upload, check and verify").arg(strAction));
    if (!session.Port().isEmpty())
        return session.UsageError(QStringLiteral("each panel's port comes from the site file; leave out --port"));
    int nExit = kExitUsage;
    const std::optional<Setup> setup = ReadSetup(parser, session, nExit);
    if (!setup)
        return nExit;
    if (strAction == kVerify)
        return Verify(*setup, session);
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
    if (!CCliJson::CheckTarget(session, parser)) {
        nExit = kExitFileFailed;
        return std::nullopt;
    }
    const std::optional<QList<CSitePanel>> panels = CCliSiteFile::Load(session, Argument(parser, 1));
    if (!panels) {
        nExit = kExitFileFailed;
        return std::nullopt;
    }
    setup.m_panels = *panels;
    if (!parser.isSet(kOnly))
        return setup;
    const QStringList only = parser.value(kOnly).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList names = Names(setup.m_panels);
    for (const QString& strName : only) {
        if (!names.contains(strName.trimmed())) {
            nExit = session.UsageError(
                QStringLiteral("the site file has no panel [%1]").arg(CVisibleText::OneLine(strName.trimmed())));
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
    CSiteProjects projects;
    if (const std::optional<QString> strFault = projects.Load(setup.m_panels)) {
        session.PrintError(*strFault);
        return kExitFileFailed;
    }
    CSiteConsole console(stderr, Names(setup.m_panels), !session.Traces() || session.TracesToFile());
    std::vector<CSitePanelUpload> results;
    {
        CSiteRunner runner(setup.m_nJobs, session.Context());
        TracePanels(runner, session, setup.m_panels, console);
        console.Begin(QStringLiteral("waiting"));
        const StopListener listener(session, [&runner, &console] {
            runner.RequestStop();
            console.Note(QStringLiteral("Stopping: each panel ends the line it is on and sends no more."));
        });
        results = CSiteUpload::Run(projects.Panels(), runner,
                                   [&console, &setup](int nPanel, const CSitePanelUpload& state) {
                                       if (state.IsFinished())
                                           NoteNotices(console, setup.m_panels.at(nPanel).m_strName, state.m_notices);
                                       const QString strReason = CPortFailureText::Reason(state.m_openError);
                                       console.Show(nPanel, CSiteReport::DetailLine(CSiteReport::UploadDetail(state), strReason),
                                                    CSiteReport::DetailLine(UploadEvent(state), strReason));
                                   });
        console.End();
    }
    const CSiteReport report = CSiteReport::ForUpload(setup.m_panels, results);
    const QString strTotal = QStringLiteral("%1 of %2 panels acknowledged all %3 lines.")
                                 .arg(QString::number(report.OkCount()), QString::number(results.size()),
                                      QString::number(CUploadPlan::kStepCount));
    return Finish(setup, session, report, QStringLiteral("detail"), strTotal, WorstOf(results));
}

int CSiteCommand::Check(const Setup& setup, CCliSession& session)
{
    QStringList ports;
    for (const CSitePanel& panel : setup.m_panels)
        ports << panel.m_strPortToOpen;
    CSiteConsole console(stderr, Names(setup.m_panels), !session.Traces() || session.TracesToFile());
    std::vector<CSitePanelCheck> results;
    {
        CSiteRunner runner(setup.m_nJobs, session.Context());
        TracePanels(runner, session, setup.m_panels, console);
        console.Begin(QStringLiteral("asking"));
        const StopListener listener(session, [&runner, &console] {
            runner.RequestStop();
            console.Note(QStringLiteral("Stopping: panels not yet asked are left out."));
        });
        results = CSiteCheck::Run(ports, runner,
                                  [&console, &setup](int nPanel, const CSitePanelCheck& state) {
                                      NoteNotices(console, setup.m_panels.at(nPanel).m_strName, state.m_notices);
                                      const QString strLine = CSiteReport::DetailLine(
                                          CSiteReport::CheckDetail(state), CPortFailureText::Reason(state.m_openError));
                                      console.Show(nPanel, strLine, strLine);
                                  });
        console.End();
    }
    const CSiteReport report = CSiteReport::ForCheck(setup.m_panels, results);
    const QString strTotal = QStringLiteral("%1 of %2 panels answered.")
                                 .arg(QString::number(report.OkCount()), QString::number(results.size()));
    return Finish(setup, session, report, QStringLiteral("model and version"), strTotal, WorstOf(results));
}

int CSiteCommand::Verify(const Setup& setup, CCliSession& session)
{
    CSiteProjects projects;
    if (const std::optional<QString> strFault = projects.Load(setup.m_panels)) {
        session.PrintError(*strFault);
        return kExitFileFailed;
    }
    CSiteConsole console(stderr, Names(setup.m_panels), !session.Traces() || session.TracesToFile());
    std::vector<CSitePanelVerify> results;
    {
        CSiteRunner runner(setup.m_nJobs, session.Context());
        TracePanels(runner, session, setup.m_panels, console);
        console.Begin(QStringLiteral("waiting"));
        const StopListener listener(session, [&runner, &console] {
            runner.RequestStop();
            console.Note(QStringLiteral("Stopping: each panel ends the question it is on and asks no more."));
        });
        results = CSiteVerify::Run(projects.Panels(), runner,
                                   [&console, &setup](int nPanel, const CSitePanelVerify& state) {
                                       if (state.IsFinished())
                                           NoteNotices(console, setup.m_panels.at(nPanel).m_strName, state.m_notices);
                                       const QString strLine = CSiteReport::DetailLine(
                                           CSiteReport::VerifyDetail(state), CPortFailureText::Reason(state.m_openError));
                                       console.Show(nPanel, strLine, strLine);
                                   });
        console.End();
    }
    const CSiteReport report = CSiteReport::ForVerify(setup.m_panels, results);
    const QString strTotal = QStringLiteral("%1 of %2 panels hold all %3 commands of their projects. "
                                            "Groups and baud rates are not reported by the panel and were not verified.")
                                 .arg(QString::number(report.OkCount()), QString::number(results.size()),
                                      QString::number(CPanelVerify::kQueryCount));
    return Finish(setup, session, report, QStringLiteral("verification"), strTotal, WorstOf(results));
}

int CSiteCommand::Finish(const Setup& setup, CCliSession& session, const CSiteReport& report,
                         const QString& strDetailHeading, const QString& strTotal, int nExit)
{
    const QString strSummary = report.Table(strDetailHeading) + strTotal;
    // With the JSON on standard output, the table is for people only.
    if (setup.m_strJson == kStandardOutput) {
        session.PrintError(strSummary);
    } else if (!session.PrintBytes((strSummary + QLatin1Char('\n')).toUtf8())) {
        session.PrintError(session.OutputFailure());
        return std::max(nExit, session.OutputFailureStatus());
    }
    return CCliJson::Write(session, setup.m_strJson, report.JsonObject(), nExit);
}
