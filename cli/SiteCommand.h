#pragma once

#include "CliCommand.h"

#include "SiteFile.h"

#include <optional>
#include <vector>

class CSiteConsole;
class CSiteReport;

// "site upload SITE", "site check SITE" and "site verify SITE": every panel a site file lists,
// side by side. The upload loads every project before it opens any port, so
// a project that cannot be read sends nothing to anyone; then each panel gets
// the single upload's 25 lines. The check asks each panel for its model and
// version; the verification reads each panel's 23 commands back and sets
// them against its project. Progress goes to standard error, the summary table to standard
// output; Ctrl-C lets each panel end the exchange it is in, then reports.
class CSiteCommand : public CCliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList Arguments() const override;
    QStringList Inputs(const QCommandLineParser& parser) const override;
    QStringList Outputs(const QCommandLineParser& parser) const override;
    bool NeedsPort() const override { return false; }
    bool TalksToPanels() const override { return true; }
    int Run(const QCommandLineParser& parser, CCliSession& session) override;

private:
    struct Setup
    {
        QList<CSitePanel> m_panels;
        int m_nJobs = 0;
        QString m_strJson;
    };

    // A panel job as this command names and tells it, one an action.
    struct Action;
    static const std::vector<Action>& Actions();

    static std::optional<Setup> ReadSetup(const QCommandLineParser& parser, CCliSession& session, int& nExit);
    // The action's job done to every panel of the setup.
    static int Serve(const Action& action, const Setup& setup, CCliSession& session);
    // The table (and the JSON, if asked for); the worse of nExit and a failed
    // write's status.
    static int Finish(const Setup& setup, CCliSession& session, const CSiteReport& report,
                      const QString& strDetailHeading, const QString& strTotal, int nExit);
};
