#pragma once

#include "LanguageState.h"

#include <QString>

struct CUploadLineResult;

// One upload line as delva-cli reports it and the window's failure notice
// names it: "line 7/25 /1+07PWR; acknowledged", or the reason it failed, in
// the language given (delva-cli's is always English).
class CUploadLineText
{
public:
    static QString ProgressLine(const CUploadLineResult& result,
                                const CLanguageState& language = CLanguageState::Current());
};
