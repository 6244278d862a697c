#pragma once

#include <QString>

// Qt's own dialogs (file, font, message-box buttons) and the few words DELVA
// adds to them speak the interface language: Chinese from Qt's translations
// and DELVA's own table, English as Qt and DELVA write them.
class CDialogLanguage
{
public:
    // Installs the Chinese wordings, or removes them for English.
    static void Follow(bool bChinese);

    // The file Qt's Chinese wording is read from; empty where the system's
    // Qt translations are not installed, and those dialogs then stay English.
    static QString QtChineseFile();
};
