/*
 * Swaps the Chinese translators of Qt and of DELVA in and out of the application, and can look up
 * one Chinese text without installing anything. Follow() keeps what it installed in one static
 * pair, so the next call can take it out again. InChinese() uses a separate translator that is not
 * touched by a switch.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

struct Translators
{
    // The application owns the translators; QPointer turns null when it deletes them, so the
    // static pair is not left dangling.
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

// Owned by the application, so that it goes with it.
QTranslator* Loaded(const QString& strFile)
{
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (!strFile.isEmpty() && pTranslator->load(strFile))
        return pTranslator;
    delete pTranslator;
    return nullptr;
}

} // namespace

void CTranslation::Follow(bool bChinese)
{
    if (!QCoreApplication::instance())
        return;
    Translators& translators = Installed();
    // Removed for Chinese as well, so a repeated Follow(true) does not stack a second pair.
    Remove(translators.qt);
    Remove(translators.delva);
    if (!bChinese)
        return;
    translators.qt = Loaded(QtChineseFile());
    translators.delva = Loaded(DelvaChineseFile());
    // Qt asks the translator installed last first, so DELVA's wording wins over Qt's where both
    // have a text.
    for (QTranslator* pTranslator : {translators.qt.data(), translators.delva.data()}) {
        if (pTranslator)
            QCoreApplication::installTranslator(pTranslator);
    }
}

QString CTranslation::InChinese(const char* pszContext, const char* pszSource)
{
    // Loaded once, on first use, and kept for the rest of the run. If loading fails, each lookup
    // comes back empty and the source text is returned.
    static const QTranslator* const pChinese = [] {
        auto* pTranslator = new QTranslator;
        if (!pTranslator->load(DelvaChineseFile()))
            qWarning("%s: cannot be read", qPrintable(DelvaChineseFile()));
        return pTranslator;
    }();
    const QString strChinese = pChinese->translate(pszContext, pszSource);
    return strChinese.isEmpty() ? QString::fromUtf8(pszSource) : strChinese;
}

QString CTranslation::DelvaChineseFile()
{
    return QStringLiteral(":/i18n/delva_zh_CN.qm");
}

QString CTranslation::QtChineseFile()
{
    const QFileInfo file(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
    return file.exists() ? file.filePath() : QString();
}
