#pragma once

#include "LanguageState.h"

// A language state that makes itself the program's language for its
// lifetime, so a test can switch languages without an application object.
class CTestLanguage : public CLanguageState
{
public:
    CTestLanguage() { MakeCurrent(); }
};
