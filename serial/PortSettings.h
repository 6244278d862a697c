#pragma once

#include <QString>

// The devices and addresses that the window's "Other..." gave to COM1..COM5,
// kept for the next start and for delva-cli. They are read only from a
// regular file, and only values no longer than any path or address.
class CPortSettings
{
public:
    // Longer values were never written by "Other...": they are ignored.
    static constexpr qsizetype kLongestValue = 4096;

    // Keeps strTarget for COMn and assigns it now; empty forgets it, and
    // one longer than kLongestValue is not taken.
    static void Remember(int nPort, const QString& strTarget);
    static QString Remembered(int nPort);
    // Assigns what was kept to every COMn that DELVA_COMn does not name: a
    // port named when the program is started wins over one remembered.
    static void Restore();
    // The file they are kept in.
    static QString FileName();
    // Whether the window's upload is followed by a verification, as its
    // check box was last left; false where nothing was remembered.
    static bool VerifiesAfterUpload();
    static void RememberVerifyAfterUpload(bool bVerify);
};
