/*
 * Words a site's runs, files, draft refusals and project faults, leaving job details, port
 * failures, saves and upload lines to the classes that word them elsewhere. A finished run goes
 * through Report(), whose rows keep fixed result words. LastResults() takes such a report and puts
 * only those words into a language, through ResultShown(). The fault functions choose a text by
 * what the fault holds and add further lines where there is more to tell.
 */
#include "SiteText.h"

#include "PanelJobText.h"
#include "PortFailureText.h"
#include "PortSettings.h"
#include "ProjectResultText.h"
#include "UploadLineText.h"

#include <QDir>

CSiteReport CSiteText::Report(const CPanelJob& job, const QList<CSitePanel>& panels,
                              const std::vector<CPanelOutcome>& outcomes, const CLanguageState& language)
{
    CSiteReport report;
    report.m_strCommand = job.CommandName();
    // Outcomes and panels belong together by position, so panels must be in the order of the run
    // and hold at least as many entries as outcomes. A panel beyond the last outcome gets no row.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const CPanelOutcome& outcome = outcomes[i];
        // The row is filled by position: name, port, done, result word, detail, reason, JSON and
        // reply. A field moved or inserted in CSiteReport::Row has to be moved here too.
        report.m_rows << CSiteReport::Row{panels.at(qsizetype(i)).m_strName, panels.at(qsizetype(i)).m_strPort,
                                          outcome.IsDone(), CSiteReport::ResultWord(outcome),
                                          CPanelJobText::Detail(job, outcome, language),
                                          CPortFailureText::Reason(outcome.m_portError), job.JsonResult(outcome),
                                          job.Reply(outcome)};
    }
    return report;
}

QString CSiteText::ResultShown(const QString& strResult, const CLanguageState& language)
{
    // The words are asked of ResultWord() and not written out again, so a change of spelling there
    // is followed here. The flags (true, true) stand for success, (false, true) for a failure and
    // (false, false) for a stop.
    if (strResult == CSiteReport::ResultWord(true, true))
        return language.LoadText(CInterfaceText::SiteResultOk);
    if (strResult == CSiteReport::ResultWord(false, true))
        return language.LoadText(CInterfaceText::SiteResultFailed);
    if (strResult == CSiteReport::ResultWord(false, false))
        return language.LoadText(CInterfaceText::SiteResultStopped);
    // A word that matches none of the three is shown unchanged, not dropped.
    return strResult;
}

QHash<QString, QString> CSiteText::LastResults(const CSiteReport& report, const CLanguageState& language)
{
    QHash<QString, QString> results;
    for (const CSiteReport::Row& row : report.m_rows) {
        QString strResult = ResultShown(row.m_strResult, language);
        const QString strDetail = CSiteReport::DetailLine(row.m_strDetail, row.m_strReason);
        // Without a detail or a reason the result stands alone, with no colon after it.
        if (!strDetail.isEmpty())
            strResult += QStringLiteral(": ") + strDetail;
        // The name is the key, so of two rows with the same name the later one stays.
        results.insert(row.m_strPanel, strResult);
    }
    return results;
}

QString CSiteText::FileError(const CSiteFileError& error, const CLanguageState& language)
{
    if (error.m_bNotRegularFile)
        return language.LoadText(CInterfaceText::SiteFileNotRegular);
    return error.Message();
}

QString CSiteText::Refusal(const CSiteDraft::Fault& fault, const CLanguageState& language)
{
    using Kind = CSiteDraft::Fault::Kind;
    switch (fault.m_kind) {
    case Kind::NameEmpty: return language.LoadText(CInterfaceText::SiteNameEmpty);
    case Kind::NameInvalid: return language.LoadText(CInterfaceText::SiteNameInvalid);
    case Kind::NameTaken: return language.LoadText(CInterfaceText::SiteNameTaken).arg(fault.m_strName);
    case Kind::PortEmpty: return language.LoadText(CInterfaceText::SitePortEmpty);
    case Kind::PortInvalid: return language.LoadText(CInterfaceText::SitePortInvalid).arg(CPortSettings::kLongestValue);
    case Kind::PortTaken: return language.LoadText(CInterfaceText::SitePortTaken).arg(fault.m_strName);
    case Kind::ProjectEmpty: return language.LoadText(CInterfaceText::SiteProjectEmpty);
    case Kind::WriteFailed:
        // The general sentence comes first and the save's own reason on the next line, from the
        // result the draft kept in m_saved.
        return language.LoadText(CInterfaceText::SiteWriteFailed) + QLatin1Char('\n')
            + CProjectResultText::SaveReason(fault.m_saved, language);
    case Kind::WouldBeInvalid: break;
    }
    QString strText = language.LoadText(CInterfaceText::SiteWouldBeInvalid);
    // The reader's text is added only when there is one, so the message does not end in an empty
    // line.
    if (!fault.m_strReaderText.isEmpty())
        strText += QLatin1Char('\n') + fault.m_strReaderText;
    return strText;
}

QString CSiteText::ProjectFault(const CSiteProjects::Fault& fault, const CLanguageState& language)
{
    // A fault has one of two sources: a project that could not be read, told by m_result, or a
    // readable one with a line end in a key's command. When m_result succeeded the second is taken
    // for granted, so this must be called only with a real fault. The read message adds its file
    // by itself; the refusal needs the path put after it.
    QString strText = !fault.m_result.Succeeded()
        ? CProjectResultText::Message(fault.m_result, language)
        : CUploadLineText::LineEndRefusal(fault.m_strKeyNo, language) + QLatin1Char('\n')
            + QDir::toNativeSeparators(fault.m_strPath);
    // The panel is named only when the fault carries one, so a project checked outside a run ends
    // with the lines above.
    if (!fault.m_strPanel.isEmpty()) {
        strText += QLatin1Char('\n')
            + language.LoadText(CInterfaceText::SiteProjectOfPanel).arg(fault.m_strPanel, QString::number(fault.m_nLine));
    }
    return strText;
}
