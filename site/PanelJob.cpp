#include "PanelJob.h"

QString CPanelJob::Event(const CPanelOutcome& outcome, const CLanguageState& language) const
{
    return Detail(outcome, language);
}

QString CPanelJob::Progress(const CPanelOutcome&, const CLanguageState&) const
{
    return {};
}
