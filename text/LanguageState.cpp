/*
 * Holds the interface language as one base id to which a text's offset is added, and hands out the
 * current state, an English default until some state has called MakeCurrent().
 */
#include "LanguageState.h"

#include "CodePage.h"
#include "Translation.h"

namespace {
CLanguageState* g_pCurrentLanguage = nullptr;
}

CLanguageState::CLanguageState() = default;

// The translators are the program's, as its one language state is: they go
// with the state that installed them.
CLanguageState::~CLanguageState()
{
    // A state made current later stays in place when an earlier one is destroyed.
    if (g_pCurrentLanguage == this)
        g_pCurrentLanguage = nullptr;
    if (IsChinese())
        CTranslation::Follow(false);
}

QString CLanguageState::LoadText(CInterfaceText::Offset nOffset) const
{
    return CInterfaceText::Load(m_nLangBase + nOffset);
}

QByteArray CLanguageState::LoadAnsiText(CInterfaceText::Offset nOffset) const
{
    return CCodePage::FromUnicode(LoadText(nOffset));
}

void CLanguageState::SwitchToChinese()
{
    // Stored before the translators change: installing one makes Qt send LanguageChange, and a
    // handler that reloads its texts must find the new base.
    m_nLangBase = CInterfaceText::kChineseBase;
    CTranslation::Follow(true);
}

void CLanguageState::SwitchToEnglish()
{
    m_nLangBase = CInterfaceText::kEnglishBase;
    CTranslation::Follow(false);
}

CLanguageState& CLanguageState::Current()
{
    static CLanguageState englishDefault;
    return g_pCurrentLanguage ? *g_pCurrentLanguage : englishDefault;
}

void CLanguageState::MakeCurrent()
{
    g_pCurrentLanguage = this;
}
