#pragma once

#include "LanguageState.h"
#include "UploadPlan.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct CUploadLineResult;

// One upload line as delva-cli reports it and the window's failure notice
// names it: "line 7/25 /1+07PWR; acknowledged", or the reason it failed, in
// the language given (delva-cli's is always English).
class CUploadLineText
{
public:
    static QString ProgressLine(const CUploadLineResult& result, const CLanguageState& language);
    // Where a stop ended an upload or an exchange of nLines lines: "stopped
    // before line 3/25", or, when line nLine went out and the stop ended the
    // wait for its reply, "line 3/25 was sent; its reply was not awaited".
    static QString Stopped(int nLine, int nLines, bool bReplyNotAwaited, const CLanguageState& language);
    // What the user is told for a key whose command holds a ";" that would
    // split its line (and for an upload holding it).
    static QString LineEndRefusal(const QByteArray& strKeyNo, const CLanguageState& language);
    // The same for a plan (CUploadPlan::FirstSplitStep), before any port is
    // opened; nothing when every line is whole.
    static std::optional<QString> PlanRefusal(const CUploadPlan::Steps& steps, const CLanguageState& language);
};
