#pragma once

#include "LanguageState.h"
#include "PanelJob.h"
#include "SiteDraft.h"
#include "SiteProjects.h"
#include "SiteReport.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// A site's values in words: a run's rows, its results as people read them,
// an edit or a save the draft refused, a project that keeps a run from
// starting.
class CSiteText
{
public:
    // The rows of a finished run, one a panel. The results stay "ok",
    // "failed" and "stopped" for scripts; the details (the job's,
    // CPanelJobText) and reasons are in language (delva-cli's is always
    // English).
    static CSiteReport Report(const CPanelJob& job, const QList<CSitePanel>& panels,
                              const std::vector<CPanelOutcome>& outcomes, const CLanguageState& language);
    // A row's m_strResult ("ok", "failed", "stopped") as people read it.
    static QString ResultShown(const QString& strResult, const CLanguageState& language);
    // Each panel's result with its detail and the reason after it ("failed:
    // Open Com Failed! ..."), by panel name: what a site's printed report
    // shows of the last run, its result in language (the detail and reason
    // are kept as they were worded).
    static QHash<QString, QString> LastResults(const CSiteReport& report, const CLanguageState& language);
    // Why a site file cannot be used: the reader's words, or the window's
    // refusal of a device or a pipe.
    static QString FileError(const CSiteFileError& error, const CLanguageState& language);
    // Why the draft refused an edit or a save.
    static QString Refusal(const CSiteDraft::Fault& fault, const CLanguageState& language);
    // What keeps a project from being uploaded, naming the file and, once
    // found by a run, the panel and its line.
    static QString ProjectFault(const CSiteProjects::Fault& fault, const CLanguageState& language);
};
