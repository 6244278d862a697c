/*
 * Switches the Chinese translators for Qt's dialogs on and off. Follow first removes what an
 * earlier call installed, then installs Qt's file, if it loads, and the built-in word table. The
 * pointers to both live in one static record shared by all calls, and the application object must
 * exist before Chinese is chosen.
 */
#include "DialogLanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// DELVA's own words in Qt's dialogs, by their English text.
class CDelvaWords : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // The base class counts as empty while no file is loaded, and installTranslator does not
    // report success for an empty translator.
    bool isEmpty() const override { return false; }

    QString translate(const char* pszContext, const char* pszSource, const char*, int) const override
    {
        // A null string makes Qt go on to the next translator; words missing from the table give
        // one too.
        if (qstrcmp(pszContext, "CFontColorDlg") != 0)
            return {};
        static const QHash<QByteArray, QString> chinese = {
            {"Font", QStringLiteral("字体")},      {"Colour:", QStringLiteral("颜色:")},
            {"Black", QStringLiteral("黑色")},     {"Maroon", QStringLiteral("褐红色")},
            {"Green", QStringLiteral("绿色")},     {"Olive", QStringLiteral("橄榄色")},
            {"Navy", QStringLiteral("深蓝色")},    {"Purple", QStringLiteral("紫色")},
            {"Teal", QStringLiteral("深青色")},    {"Gray", QStringLiteral("灰色")},
            {"Silver", QStringLiteral("银色")},    {"Red", QStringLiteral("红色")},
            {"Lime", QStringLiteral("酸橙色")},    {"Yellow", QStringLiteral("黄色")},
            {"Blue", QStringLiteral("蓝色")},      {"Fuchsia", QStringLiteral("紫红色")},
            {"Aqua", QStringLiteral("水绿色")},    {"White", QStringLiteral("白色")},
        };
        return chinese.value(QByteArray(pszSource));
    }
};

struct Translators
{
    // QPointer turns null when the application deletes its children, so this static record keeps
    // no dangling pointers.
    QPointer<QTranslator> qt;
    QPointer<QTranslator> delva;
};

Translators& Installed()
{
    static Translators translators;
    return translators;
}

void Remove(QPointer<QTranslator>& pTranslator)
{
    if (pTranslator)
        QCoreApplication::removeTranslator(pTranslator);
    delete pTranslator;
}

} // namespace

void CDialogLanguage::Follow(bool bChinese)
{
    Translators& translators = Installed();
    // Removing first, for either language, keeps repeated calls from stacking translators.
    Remove(translators.qt);
    Remove(translators.delva);
    if (!bChinese)
        return;
    // Owned by the application, so that they go with it.
    QCoreApplication* pApp = QCoreApplication::instance();
    auto* pQt = new QTranslator(pApp);
    // An empty or unreadable file name makes load fail; the word table below is installed all the
    // same.
    if (pQt->load(QtChineseFile()) && QCoreApplication::installTranslator(pQt))
        translators.qt = pQt;
    else
        delete pQt;
    translators.delva = new CDelvaWords(pApp);
    QCoreApplication::installTranslator(translators.delva);
}

QString CDialogLanguage::QtChineseFile()
{
    const QFileInfo file(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
    return file.exists() ? file.filePath() : QString();
}
