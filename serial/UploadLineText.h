#pragma once

#include <QString>

struct CUploadLineResult;

// One upload line as delva-cli reports it and the window's failure notice
// names it: "line 7/25 /1+07PWR; acknowledged", or the reason it failed.
class CUploadLineText
{
public:
    static QString ProgressLine(const CUploadLineResult& result);
};
