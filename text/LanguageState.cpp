#include "LanguageState.h"

#include "CodePage.h"

namespace {
CLanguageState* g_pCurrentLanguage = nullptr;
}

CLanguageState::CLanguageState() = default;

CLanguageState::~CLanguageState()
{
    if (g_pCurrentLanguage == this)
        g_pCurrentLanguage = nullptr;
}

QString CLanguageState::LoadText(int nOffset) const
{
    return CInterfaceText::Load(m_nLangBase + nOffset);
}

QByteArray CLanguageState::LoadAnsiText(int nOffset) const
{
    return CCodePage::FromUnicode(LoadText(nOffset));
}

void CLanguageState::SwitchToChinese()
{
    m_nLangBase = CInterfaceText::kChineseBase;
}

void CLanguageState::SwitchToEnglish()
{
    m_nLangBase = CInterfaceText::kEnglishBase;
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
