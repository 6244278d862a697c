#pragma once

#include "FileSave.h"
#include "LanguageState.h"
#include "ProjectResult.h"
#include "ProjectTextResult.h"

#include <QString>

// What became of a project file's read or write, of a project text's import
// and of a save, in the language given.
class CProjectResultText
{
public:
    // The fault, then on lines of their own the system's reason and the
    // file. Empty on success.
    static QString Message(const CProjectResult& result, const CLanguageState& language);
    // Shows Message() through the current message sink when there was a
    // fault; returns whether the read or write succeeded.
    static bool Report(const CProjectResult& result, const CLanguageState& language);
    // The text's first fault, naming its line. Empty on success.
    static QString Message(const CProjectTextResult& result, const CLanguageState& language);
    // Why a save failed, for a person: the system's words, or the program's
    // own where the system has none to give.
    static QString SaveReason(const CFileSave::Result& saved, const CLanguageState& language);
};
