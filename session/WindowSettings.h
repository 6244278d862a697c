#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the window keeps between runs, in the settings file beside the
// remembered ports (CPortSettings::FileName): where the window stood, the
// language, the recent projects and sites, the folder each kind of file was
// last chosen in, and whether an upload is verified. QSettings writes the
// file through a save file, so a crash mid-write leaves the earlier one.
class CWindowSettings
{
public:
    static constexpr int kRecentCount = 8;

    // A settings file that cannot be read is moved aside (to the name
    // returned) so that the program starts with its defaults and says so
    // once; empty when the file is sound or missing.
    static QString SetAsideIfDamaged();

    static QByteArray Geometry();
    static void SetGeometry(const QByteArray& geometry);

    // The language last chosen; nothing before the first choice.
    static std::optional<bool> Chinese();
    static void SetChinese(bool bChinese);
    // The first run's language: Chinese where the desktop speaks it.
    static bool DesktopIsChinese();

    // Projects and sites, the last opened or saved first.
    static QStringList RecentFiles();
    static void AddRecentFile(const QString& strPath);
    static void RemoveRecentFile(const QString& strPath);

    // The folder a file of this suffix ("tvk", "site", "pdf") was last
    // chosen in; empty before the first.
    static QString LastFolder(const QString& strSuffix);
    static void SetLastFolder(const QString& strSuffix, const QString& strFolder);

    // Whether an upload reads the panel back to check it.
    static bool VerifyAfterUpload();
    static void SetVerifyAfterUpload(bool bVerify);

    // Forgets all of the above, the ports kept; for the tests.
    static void Forget();
};
