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
    QString LoadText(CInterfaceText::Offset nOffset) const;
    QByteArray LoadAnsiText(CInterfaceText::Offset nOffset) const;
    // A text beyond the catalogue: through the translator the switch installs.
    template <typename Text>
    QString LoadText(Text text) const
    {
        return CInterfaceText::Text(text);
    }
    QString LoadText(const CInterfaceText::TextId& text) const
    {
        return std::visit([this](auto oneText) { return LoadText(oneText); }, text);
    }

    // Whether the interface speaks Chinese; it chooses which of the two
    // prebuilt popup menus a caption button drops.
    bool IsChinese() const { return m_nLangBase == CInterfaceText::kChineseBase; }
    // Sets the catalogue's base and installs (or removes) the translators of
    // the texts beyond it (CTranslation), so that Qt tells every window.
    void SwitchToChinese();
    void SwitchToEnglish();

    static CLanguageState& Current();

protected:
    void MakeCurrent();
};
