#pragma once

#include <QString>

// The Chinese of every text beyond the catalogue and of Qt's own dialogs:
// DELVA's translations (delva_zh_CN.qm, built from translations/ into the
// program's resources) and Qt's (qtbase_zh_CN.qm of the system's Qt).
// Installed, every tr() and CInterfaceText::Text() speaks Chinese, and Qt
// sends each window a QEvent::LanguageChange; removed, they speak English,
// the language the sources are written in.
class CTranslation
{
public:
    // Installs the Chinese translators, or removes them for English. Only
    // on the thread of the application object; without one it does nothing.
    static void Follow(bool bChinese);

    // pszSource in Chinese, whichever language is installed; pszSource
    // itself where the translation holds none.
    static QString InChinese(const char* pszContext, const char* pszSource);

    // The resource DELVA's Chinese is read from.
    static QString DelvaChineseFile();
    // The file Qt's Chinese wording is read from; empty where the system's
    // Qt translations are not installed, and Qt's dialogs then stay English.
    static QString QtChineseFile();
};
