/*
 * Looks up the report's fixed words by Id, in English from kTexts or in Chinese through
 * CTranslation. The Id is the index into kTexts, so a new entry goes in at the same place in both
 * lists. QT_TRANSLATE_NOOP leaves the English as it is and only marks it for the translation
 * tools.
 */
#include "ReportText.h"

#include "Translation.h"

#include <QtGlobal>

#include <iterator>

namespace {

// In the order of CReportText::Id; their Chinese is in the translations.
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("CReportText", "Project report"),
    QT_TRANSLATE_NOOP("CReportText", "Site report"),
    QT_TRANSLATE_NOOP("CReportText", "Project file:"),
    QT_TRANSLATE_NOOP("CReportText", "Site file:"),
    QT_TRANSLATE_NOOP("CReportText", "SHA-256:"),
    QT_TRANSLATE_NOOP("CReportText", "Date:"),
    QT_TRANSLATE_NOOP("CReportText", "Keys"),
    QT_TRANSLATE_NOOP("CReportText", "The 25 lines an upload sends"),
    QT_TRANSLATE_NOOP("CReportText", "Key"),
    QT_TRANSLATE_NOOP("CReportText", "Label"),
    QT_TRANSLATE_NOOP("CReportText", "Command"),
    QT_TRANSLATE_NOOP("CReportText", "Hex"),
    QT_TRANSLATE_NOOP("CReportText", "Group"),
    QT_TRANSLATE_NOOP("CReportText", "Rate"),
    QT_TRANSLATE_NOOP("CReportText", "second command"),
    QT_TRANSLATE_NOOP("CReportText", "Line"),
    QT_TRANSLATE_NOOP("CReportText", "Panel"),
    QT_TRANSLATE_NOOP("CReportText", "Port"),
    QT_TRANSLATE_NOOP("CReportText", "Project"),
    QT_TRANSLATE_NOOP("CReportText", "Last result"),
    QT_TRANSLATE_NOOP("CReportText", "(none given)"),
    QT_TRANSLATE_NOOP("CReportText", "(not saved)"),
    QT_TRANSLATE_NOOP("CReportText", "split by ';': an upload refuses this project"),
};
// Compares the numbers of entries only; two texts in the wrong order would still compile.
static_assert(std::size(kTexts) == CReportText::Count, "one English text for each CReportText::Id");

} // namespace

// The report is in the language asked for, whichever the window speaks.
QString CReportText::Text(Id id, bool bChinese)
{
    // Count must not be passed: it would index one past the end.
    const char* pszEnglish = kTexts[size_t(id)];
    // The Chinese is asked for by context and English text, so a reworded English text needs its
    // translation renewed.
    return bChinese ? CTranslation::InChinese("CReportText", pszEnglish) : QString::fromUtf8(pszEnglish);
}
