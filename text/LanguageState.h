#pragma once

#include "InterfaceText.h"

#include <QByteArray>
#include <QString>

// 1 while the interface speaks Chinese, 0 for English; it only chooses which
// of the two prebuilt popup menus a caption button drops.
extern int g_bChinese;

// The interface language. The application object is the program's one
// language state (it derives from this class and makes itself current);
// tools without a window keep the English default.
class CLanguageState
{
public:
    CLanguageState();
    virtual ~CLanguageState();

    CLanguageState(const CLanguageState&) = delete;
    CLanguageState& operator=(const CLanguageState&) = delete;

    // The string id of offset 0 of the current language.
    int m_nLangBase = CInterfaceText::kEnglishBase;

    // Texts are loaded anew at every use, so they always follow a switch.
    QString LoadText(int nOffset) const;
    QByteArray LoadAnsiText(int nOffset) const;

    void SwitchToChinese();
    void SwitchToEnglish();

    static CLanguageState& Current();

protected:
    void MakeCurrent();
};
