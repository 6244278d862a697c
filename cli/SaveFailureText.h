#pragma once

#include "FileSave.h"

#include <QString>

// What delva-cli says when a file it writes (results, a report) could not be
// saved: the reason and whether the earlier file is still there.
class CSaveFailureText
{
public:
    // strWhat names the file ("the results"); strStandardOutputHint is added
    // where standard output would have been taken ("; give - for standard
    // output"), empty where it is not.
    static QString Message(const CFileSave::Result& result, const QString& strWhat, const QString& strPath,
                           const QString& strStandardOutputHint = {});
};
