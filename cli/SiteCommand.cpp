/*
 * Runs an upload, check or verify job on the panels of a site file and sums the results up in a
 * table, a total and, on request, JSON. Run picks the action from a static table that holds what
 * differs between the three: the job object and its wordings. ReadSetup checks the options and
 * reads the site file, then Serve loads the projects and lets a runner serve the panels, which
 * reports progress to a console through a callback. Panels are known by their index, so the
 * setup's list, the console's names and the outcomes must keep the same order.
 */
#include "SiteCommand.h"

#include "CliArguments.h"
#include "CliJson.h"
#include "CliSession.h"
#include "CliSiteFile.h"
#include "ExitStatus.h"
#include "OpenFiles.h"
#include "LanguageState.h"
#include "PanelJobText.h"
#include "PortFailureText.h"
#include "PortNoticeText.h"
#include "SiteCheck.h"
#include "SiteConsole.h"
#include "SiteProjects.h"
#include "SiteReport.h"
#include "SiteRunner.h"
#include "SiteText.h"
#include "SiteUpload.h"
#include "SiteVerify.h"
#include "TraceLine.h"
#include "UploadPlan.h"
#include "VisibleText.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

const QString kUpload = QStringLiteral("upload");
const QString kCheck = QStringLiteral("check");
const QString kVerify = QStringLiteral("verify");
const QString kOnly = QStringLiteral("only");
const QString kJobs = QStringLiteral("jobs");
// Read directly from the parser here, so it has to match the option name that CCliJson::Option
// declares.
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
    // An empty function replaces the callback, which holds references to Serve's runner and
    // console and must not be called once they are gone.
    ~StopListener() { m_session.ListenForStop({}); }

private:
    CCliSession& m_session;
};

// Keeps the order of the panels, as the console looks a name up by the panel's index.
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
    // Traces that do not go to a file pass through the console, whose lock keeps them whole
    // between the lines of panels running at the same time.
    const auto fnTrace = [&session, &console](const QString& strLine) {
        if (session.TracesToFile())
            session.Trace(strLine);
        else
            console.Note(strLine);
    };
    // The list is held by reference and has to outlive the run. The function is asked for once a
    // panel's tracing starts and writes the port line before it returns the tracer.
    runner.SetPanelTrace([&panels, fnTrace](int nPanel) -> CSerialPort::TraceFunction {
        const CSitePanel& panel = panels.at(nPanel);
        fnTrace(CTraceLine::Port(QTime::currentTime(), CPortFailureText::Where(panel.m_strPortToOpen),
                                 panel.m_strName));
        // The name is copied, so the tracer does not depend on the panel's entry.
        return [fnTrace, strName = panel.m_strName](const CSerialPort::TraceNote& note) {
            fnTrace(CCliSession::TraceLine(note, strName));
        };
    });
}

// What a panel's port had to tell, once its line is done, under its name.
void NoteNotices(CSiteConsole& console, const QString& strPanel, const CPortNotices& notices,
                 const CLanguageState& language)
{
    for (const QString& strNotice : CPortNoticeText::Texts(notices, language))
        console.Note(QStringLiteral("[%1] %2").arg(strPanel, strNotice));
}

// A panel's exit status as the single command would have it.
int PanelStatus(const CPanelOutcome& outcome)
{
    using State = CPanelOutcome::State;
    // Every state not named here, an unfinished one included, counts as not answered.
    switch (outcome.m_state) {
    case State::Done: return kExitAnswered;
    case State::PortNotOpened: return kExitPortNotOpened;
    case State::Stopped: return kExitStopped;
    default: return kExitNotAnswered;
    }
}

// The worst of the panels is the site's.
int WorstOf(const std::vector<CPanelOutcome>& outcomes)
{
    // Worst means the highest number, so the ranking lies in the values of the exit statuses and a
    // new status must be given its place among them. With no outcomes the result is kExitAnswered.
    int nWorst = kExitAnswered;
    for (const CPanelOutcome& outcome : outcomes)
        nWorst = std::max(nWorst, PanelStatus(outcome));
    return nWorst;
}

// A site larger than the machine lets run at once is served in waves,
// which makes it take longer: said once, before the first panel.
void NoteWaves(CSiteConsole& console, const CSiteRunner& runner, int nPanels)
{
    // Nothing is said when all panels fit at once, or when --jobs was given and the user has
    // chosen the limit. For 300 panels and a pool of 100 the text is "Serving 300 panels 100 at a
    // time, in waves".
    const int nAtOnce = runner.PoolSize(nPanels);
    if (nAtOnce >= nPanels || runner.Jobs() > 0)
        return;
    const QString strWaves = QStringLiteral("Serving %1 panels %2 at a time, in waves").arg(nPanels).arg(nAtOnce);
    // A pool below the fixed thread maximum was held down by the open-file limit, so only then is
    // that limit named.
    if (nAtOnce < CSiteRunner::kMostThreads)
        console.Note(strWaves + QStringLiteral(": the open-file limit (%1) allows no more at once.").arg(COpenFiles::Limit()));
    else
        console.Note(strWaves + QLatin1Char('.'));
}

} // namespace

struct CSiteCommand::Action
{
    QString m_strName;
    // Shared, since the table's initializer list copies its entries, and const, since one job
    // object serves all panels of a run.
    std::shared_ptr<const CPanelJob> m_pJob;
    // Each panel's line before it begins, and what a stop tells.
    QString m_strFirstState;
    QString m_strStopping;
    // Over the table's last column, and the line under the table.
    QString m_strDetailHeading;
    // Makes the total line; the panels that succeeded come first, then all panels.
    std::function<QString(qsizetype nOk, qsizetype nPanels)> m_fnTotal;
};

const std::vector<CSiteCommand::Action>& CSiteCommand::Actions()
{
    // Built once, at the first call, and not changed afterwards, so Run may keep an iterator into
    // it and Serve a reference.
    static const std::vector<Action> actions{
        {kUpload, std::make_shared<CSiteUpload>(), QStringLiteral("waiting"),
         QStringLiteral("Stopping: each panel ends the line it is on and sends no more."), QStringLiteral("detail"),
         [](qsizetype nOk, qsizetype nPanels) {
             return QStringLiteral("%1 of %2 panels acknowledged all %3 lines.")
                 .arg(QString::number(nOk), QString::number(nPanels), QString::number(CUploadPlan::kStepCount));
         }},
        {kCheck, std::make_shared<CSiteCheck>(), QStringLiteral("asking"),
         QStringLiteral("Stopping: panels not yet asked are left out."), QStringLiteral("model and version"),
         [](qsizetype nOk, qsizetype nPanels) {
             return QStringLiteral("%1 of %2 panels answered.").arg(QString::number(nOk), QString::number(nPanels));
         }},
        {kVerify, std::make_shared<CSiteVerify>(), QStringLiteral("waiting"),
         QStringLiteral("Stopping: each panel ends the question it is on and asks no more."),
         QStringLiteral("verification"),
         [](qsizetype nOk, qsizetype nPanels) {
             // The second sentence comes with every total, as even a full count says nothing about
             // groups and baud rates.
             return QStringLiteral("%1 of %2 panels hold all %3 commands of their projects. "
                                   "Groups and baud rates are not reported by the panel and were not verified.")
                 .arg(QString::number(nOk), QString::number(nPanels), QString::number(CPanelVerify::kQueryCount));
         }},
    };
    return actions;
}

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
    QStringList actions;
    for (const Action& action : Actions())
        actions << action.m_strName;
    // Gives "upload|check|verify" from the table. Summary and Run's error text name the actions by
    // hand and need a new one added there.
    return {actions.join(QLatin1Char('|')), QStringLiteral("SITE")};
}

QStringList CSiteCommand::Inputs(const QCommandLineParser& parser) const
{
    return {Argument(parser, 1)};
}

QStringList CSiteCommand::Outputs(const QCommandLineParser& parser) const
{
    // An option not given reads as empty and means no output; "-" is passed on as it stands.
    return parser.value(kJson).isEmpty() ? QStringList() : QStringList{parser.value(kJson)};
}

int CSiteCommand::Run(const QCommandLineParser& parser, CCliSession& session)
{
    const QString strAction = Argument(parser, 0);
    const auto action = std::find_if(Actions().cbegin(), Actions().cend(),
                                     [&strAction](const Action& known) { return known.m_strName == strAction; });
    // The action is checked before the site file is read, so a mistyped one costs nothing.
    if (action == Actions().cend())
        return session.UsageError(QStringLiteral("'%1' is none of upload, check and verify").arg(strAction));
    if (!session.Port().isEmpty())
        return session.UsageError(QStringLiteral("each panel's port comes from the site file; leave out --port"));
    // Only a starting value: each way ReadSetup returns nothing sets the status itself.
    int nExit = kExitUsage;
    const std::optional<Setup> setup = ReadSetup(parser, session, nExit);
    if (!setup)
        return nExit;
    return Serve(*action, *setup, session);
}

std::optional<CSiteCommand::Setup> CSiteCommand::ReadSetup(const QCommandLineParser& parser, CCliSession& session,
                                                           int& nExit)
{
    Setup setup;
    // Without --jobs the count stays 0, which NoteWaves reads as no limit set. The range starts at
    // 1, so a user cannot enter that 0.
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
    // Empty parts vanish, so "A,,B" gives A and B, and trimming below lets "A, B" work as well.
    const QStringList only = parser.value(kOnly).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList names = Names(setup.m_panels);
    // All names are checked before any panel is chosen, so one misspelt name refuses the whole
    // command instead of quietly leaving a panel out.
    for (const QString& strName : only) {
        if (!names.contains(strName.trimmed())) {
            nExit = session.UsageError(
                QStringLiteral("the site file has no panel [%1]").arg(CVisibleText::OneLine(strName.trimmed())));
            return std::nullopt;
        }
    }
    QList<CSitePanel> chosen;
    // Walks the site file's list, not the option's: of A, B and C, --only C,A,A serves A and then
    // C, each once.
    for (const CSitePanel& panel : setup.m_panels) {
        if (std::any_of(only.cbegin(), only.cend(), [&](const QString& s) { return s.trimmed() == panel.m_strName; }))
            chosen << panel;
    }
    setup.m_panels = chosen;
    // Reached when the option holds nothing but commas or is empty, since an unknown name has
    // already been refused.
    if (setup.m_panels.isEmpty()) {
        nExit = session.UsageError(QStringLiteral("--only names no panel"));
        return std::nullopt;
    }
    return setup;
}

int CSiteCommand::Serve(const Action& action, const Setup& setup, CCliSession& session)
{
    const CPanelJob& job = *action.m_pJob;
    // Worded in the language fixed here, on the panels' threads too.
    const CLanguageState& language = CLanguageState::Current();
    CSiteProjects panels;
    // Projects are loaded before the runner exists, so a fault ends the command with no panel
    // contacted.
    if (const std::optional<CSiteProjects::Fault> fault = panels.Load(setup.m_panels, job)) {
        session.PrintError(CSiteText::ProjectFault(*fault, language));
        return kExitFileFailed;
    }
    // Lines are rewritten in place only if no trace shares standard error with them. The console
    // is declared before the runner and so outlives it, as the runner's trace function refers to
    // it.
    CSiteConsole console(stderr, Names(setup.m_panels), !session.Traces() || session.TracesToFile());
    CSiteRunner runner(setup.m_nJobs, session.Context());
    {
        TracePanels(runner, session, setup.m_panels, console);
        NoteWaves(console, runner, int(panels.Panels().size()));
        // Has to come before Run: it gives every panel its entry in the console's state list,
        // which Show then writes by index.
        console.Begin(action.m_strFirstState);
        // Being declared in this block, the listener is gone before the outcomes are read and the
        // report is written.
        const StopListener listener(session, [&runner, &console, &action] {
            // This only asks for the stop. Run below still returns in its own time, and the report
            // is made as after a full run.
            runner.RequestStop();
            console.Note(action.m_strStopping);
        });
        runner.Run(job, panels.Panels(), [&console, &setup, &job, &language](int nPanel, const CPanelOutcome& outcome) {
            // Notices wait for the finished outcome, so the progress calls before it do not print
            // them again and again.
            if (outcome.IsFinished())
                NoteNotices(console, setup.m_panels.at(nPanel).m_strName, outcome.m_notices, language);
            const QString strReason = CPortFailureText::Reason(outcome.m_portError);
            // Two wordings are passed and the console uses one: the detail for a line rewritten in
            // place, the event for a line of its own.
            console.Show(nPanel, CSiteReport::DetailLine(CPanelJobText::Detail(job, outcome, language), strReason),
                         CSiteReport::DetailLine(CPanelJobText::Event(job, outcome, language), strReason));
        });
        // Once the lines are released, a later note is simply written below them instead of moving
        // the cursor up to redraw.
        console.End();
    }
    // A reference into the runner, which therefore stands outside the block above and lives until
    // Finish has returned.
    const std::vector<CPanelOutcome>& outcomes = runner.Outcomes();
    const CSiteReport report = CSiteText::Report(job, setup.m_panels, outcomes, language);
    return Finish(setup, session, report, action.m_strDetailHeading,
                  action.m_fnTotal(report.OkCount(), qsizetype(outcomes.size())), WorstOf(outcomes));
}

int CSiteCommand::Finish(const Setup& setup, CCliSession& session, const CSiteReport& report,
                         const QString& strDetailHeading, const QString& strTotal, int nExit)
{
    const QString strSummary = report.Table(strDetailHeading) + strTotal;
    // With the JSON on standard output, the table is for people only.
    if (setup.m_strJson == kStandardOutput) {
        // Standard output then carries the JSON alone, so a program reading it never meets the
        // table.
        session.PrintError(strSummary);
    } else if (!session.PrintBytes((strSummary + QLatin1Char('\n')).toUtf8())) {
        session.PrintError(session.OutputFailure());
        // The higher status wins, so a failed write does not hide a worse result among the panels.
        // The JSON step below is not reached.
        return std::max(nExit, session.OutputFailureStatus());
    }
    return CCliJson::Write(session, setup.m_strJson, report.JsonObject(), nExit);
}
