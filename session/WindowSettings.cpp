/*
 * Keeps the window's choices as keys of an INI file that it shares with the port settings. Reads
 * go through Value and writes through SetValue, each opening the file for that one call, and both
 * do nothing when CPortSettings finds the file unusable. A reader then gets an empty value, which
 * each getter turns into its own default. SetAsideIfDamaged works on the file itself and belongs
 * before the other calls at startup.
 */
#include "WindowSettings.h"

#include "PortSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kLanguage = QStringLiteral("window/language");
const QString kRecent = QStringLiteral("recent/files");
const QString kFolders = QStringLiteral("folders/");
const QString kVerify = QStringLiteral("upload/VerifyAfterUpload");
const QString kChinese = QStringLiteral("zh");
const QString kEnglish = QStringLiteral("en");
const QString kDamagedSuffix = QStringLiteral(".damaged");

QVariant Value(const QString& strKey)
{
    if (!CPortSettings::FileIsUsable())
        return {};
    const QSettings settings(CPortSettings::FileName(), QSettings::IniFormat);
    // The length check below passes over byte arrays, as the window geometry is one. A list of
    // several strings converts to an empty string and passes too, so RecentFiles checks the length
    // of each path itself.
    const QVariant value = settings.value(strKey);
    // Nothing kept is longer than a path; anything longer was not written here.
    if (value.toString().size() > CPortSettings::kLongestValue && value.typeId() != QMetaType::QByteArray)
        return {};
    return value;
}

void SetValue(const QString& strKey, const QVariant& value)
{
    if (!CPortSettings::FileIsUsable())
        return;
    QSettings settings(CPortSettings::FileName(), QSettings::IniFormat);
    settings.setValue(strKey, value);
}

} // namespace

QString CWindowSettings::SetAsideIfDamaged()
{
    const QString strFile = CPortSettings::FileName();
    if (!QFileInfo(strFile).isFile())
        return {};
    {
        // The inner block ends this object before the file is renamed.
        const QSettings settings(strFile, QSettings::IniFormat);
        if (settings.status() == QSettings::NoError)
            return {};
    }
    const QString strKept = strFile + kDamagedSuffix;
    // QFile::rename does not overwrite, so an earlier damaged copy has to go first; just the
    // latest is kept.
    QFile::remove(strKept);
    if (!QFile::rename(strFile, strKept))
        return {};
    return strKept;
}

QByteArray CWindowSettings::Geometry()
{
    return Value(kGeometry).toByteArray();
}

void CWindowSettings::SetGeometry(const QByteArray& geometry)
{
    SetValue(kGeometry, geometry);
}

std::optional<bool> CWindowSettings::Chinese()
{
    // An absent value or any other text matches neither and counts as no choice made.
    const QString strLanguage = Value(kLanguage).toString();
    if (strLanguage == kChinese)
        return true;
    if (strLanguage == kEnglish)
        return false;
    return std::nullopt;
}

void CWindowSettings::SetChinese(bool bChinese)
{
    SetValue(kLanguage, bChinese ? kChinese : kEnglish);
}

bool CWindowSettings::DesktopIsChinese()
{
    return QLocale::system().language() == QLocale::Chinese;
}

QStringList CWindowSettings::RecentFiles()
{
    QStringList files;
    // The stored list is filtered on each read: empty, overlong and repeated paths are skipped,
    // the first of a repeated path keeps its place, and reading stops adding at kRecentCount.
    for (const QString& strPath : Value(kRecent).toStringList()) {
        if (files.size() < kRecentCount && !strPath.isEmpty() && strPath.size() <= CPortSettings::kLongestValue
            && !files.contains(strPath))
            files << strPath;
    }
    return files;
}

void CWindowSettings::AddRecentFile(const QString& strPath)
{
    // Made absolute so that one file reached by different relative paths gives one entry.
    const QString strAbsolute = QFileInfo(strPath).absoluteFilePath();
    QStringList files = RecentFiles();
    // Removed before it is put in front, so opening B again turns A, B, C into B, A, C. A new path
    // on a full list makes nine, and the last falls off below.
    files.removeAll(strAbsolute);
    files.prepend(strAbsolute);
    SetValue(kRecent, files.mid(0, kRecentCount));
}

void CWindowSettings::RemoveRecentFile(const QString& strPath)
{
    QStringList files = RecentFiles();
    // Compared as stored, so strPath must be written as RecentFiles gives it.
    files.removeAll(strPath);
    SetValue(kRecent, files);
}

QString CWindowSettings::LastFolder(const QString& strSuffix)
{
    return Value(kFolders + strSuffix).toString();
}

void CWindowSettings::SetLastFolder(const QString& strSuffix, const QString& strFolder)
{
    // Stored in one plain form: "/a/b/../c/" is kept as "/a/c".
    SetValue(kFolders + strSuffix, QDir::cleanPath(strFolder));
}

bool CWindowSettings::VerifyAfterUpload()
{
    // False until a choice is stored.
    return Value(kVerify).toBool();
}

void CWindowSettings::SetVerifyAfterUpload(bool bVerify)
{
    SetValue(kVerify, bVerify);
}

void CWindowSettings::Forget()
{
    if (!CPortSettings::FileIsUsable())
        return;
    QSettings settings(CPortSettings::FileName(), QSettings::IniFormat);
    // Groups are removed by name because the ports live in the same file; a key under a new group
    // has to be added here to be forgotten.
    for (const QString& strGroup : {QStringLiteral("window"), QStringLiteral("recent"), QStringLiteral("folders"),
                                    QStringLiteral("upload")})
        settings.remove(strGroup);
}
