#pragma once

#include "LanguageState.h"
#include "PanelJob.h"

#include <QString>

// What became of a panel in a site run, worded for the window and delva-cli
// by the kind of its job (CPanelJob::JobKind).
class CPanelJobText
{
public:
    // What the panel did, or why it failed: the row's detail. An upload:
    // "line 3/25 acknowledged", the failed line and why, "stopped before line
    // 4/25"...; a check: the model and version the panel gave, or why it gave
    // none; a verification: how many commands match and the first difference
    // (so far, while it runs), or why none was compared.
    static QString Detail(const CPanelJob& job, const CPanelOutcome& outcome, const CLanguageState& language);
    // A change as a line of its own (delva-cli's progress off a terminal):
    // the detail, but each line of an upload as delva-cli's single upload
    // prints it.
    static QString Event(const CPanelJob& job, const CPanelOutcome& outcome, const CLanguageState& language);
    // The lines counted in the window's progress column: an upload's "line 3
    // of 25", once the port is open; nothing from a job that counts none.
    static QString Progress(const CPanelJob& job, const CPanelOutcome& outcome, const CLanguageState& language);
};
