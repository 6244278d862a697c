#pragma once

#include "InterfaceText.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The interface language. The window's session is the program's one
// language state (it derives from this class and makes itself current);
// tools without a window keep the English default.
class CLanguageState
{
public:
    CLanguageState();
    virtual ~CLanguageState();

    CLanguageState(const CLanguageState&) = delete;
    CLanguageState& operator=(const CLanguageState&) = delete;

    // The string id of offset 0 of the current language. Switched on the
    // window's thread, read by the exchanges' threads as they word results.
    std::atomic<int> m_nLangBase = CInterfaceText::kEnglishBase;

    // Texts are loaded anew at every use, so they always follow a switch.
    QString LoadText(int nOffset) const;
    QByteArray LoadAnsiText(int nOffset) const;

    // Whether the interface speaks Chinese; it chooses which of the two
    // prebuilt popup menus a caption button drops.
    bool IsChinese() const { return m_nLangBase == CInterfaceText::kChineseBase; }
    void SwitchToChinese();
    void SwitchToEnglish();

    static CLanguageState& Current();

protected:
    void MakeCurrent();
};
