#pragma once

#include "FileSave.h"

class CSession;

// A file the window could not write, told alike wherever it happens: the
// headline (an interface-text offset), then why.
class CSaveFailureNotice
{
public:
    static void Show(const CSession& session, int nHeadline, const CFileSave::Result& saved);
};
