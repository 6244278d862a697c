#pragma once

#include "FileSave.h"
#include "InterfaceText.h"

class CSession;

// A file the window could not write, told alike wherever it happens: the
// headline, then why.
class CSaveFailureNotice
{
public:
    static void Show(const CSession& session, const CInterfaceText::TextId& headline, const CFileSave::Result& saved);
};
