/*
 * Words the outcome of project reads and writes, text imports and saves by mapping fault codes to
 * interface texts. The two ReportText() overloads hold the mappings; the Message() overloads turn
 * success away first, then load the mapped text and add the details. Report() passes such a
 * message to the current sink and hands the success back, so a caller can show and test in one
 * step. SaveReason() makes no check for success and then returns the result's reason as it stands.
 */
#include "ProjectResultText.h"

#include "MessageSink.h"

#include <QDir>

namespace {

// bEarlierFile matters for WriteFailed alone, where it chooses between two texts; the other faults
// ignore it.
CInterfaceText::TextId ReportText(CProjectResult::Fault fault, bool bEarlierFile)
{
    using Fault = CProjectResult::Fault;
    switch (fault) {
    case Fault::None:
        break;
    case Fault::CannotOpen:
        return CInterfaceText::ProjectCannotOpen;
    case Fault::CannotCreate:
        return CInterfaceText::ProjectCannotCreate;
    case Fault::EndOfFile:
        return CInterfaceText::ProjectEndOfFile;
    case Fault::UnexpectedClass:
        return CInterfaceText::ProjectUnexpectedClass;
    case Fault::WrongSchema:
        return CInterfaceText::ProjectWrongSchema;
    case Fault::BadFormat:
        return CInterfaceText::ProjectBadFormat;
    case Fault::WriteFailed:
        return bEarlierFile ? CInterfaceText::ProjectWriteFailed : CInterfaceText::ProjectWriteFailedNoEarlier;
    case Fault::NotRegularFile:
        return CInterfaceText::ProjectNotRegularFile;
    case Fault::TooLarge:
        return CInterfaceText::ProjectTooLarge;
    case Fault::NameNotRepresentable:
        return CInterfaceText::FileNameNotRepresentable;
    case Fault::NotRegularInput:
        return CInterfaceText::ProjectNotRegularInput;
    }
    // A result that succeeded has no message and never asks.
    return CInterfaceText::ProjectBadFormat;
}

// The type of the fault alone tells this overload from the one above, so Message() calls both by
// the same name.
CInterfaceText::ReportText ReportText(CProjectTextResult::Fault fault)
{
    using Fault = CProjectTextResult::Fault;
    switch (fault) {
    case Fault::None:
        break;
    case Fault::NotUnderstood:
        return CInterfaceText::ProjectTextNotUnderstood;
    case Fault::BadValue:
        return CInterfaceText::ProjectTextBadValue;
    case Fault::Missing:
        return CInterfaceText::ProjectTextMissing;
    case Fault::Repeated:
        return CInterfaceText::ProjectTextRepeated;
    case Fault::LineEnd:
        return CInterfaceText::ProjectTextLineEnd;
    }
    // A result that succeeded has no message and never asks.
    return CInterfaceText::ProjectTextNotUnderstood;
}

} // namespace

QString CProjectResultText::Message(const CProjectResult& result, const CLanguageState& language)
{
    if (result.Succeeded())
        return {};
    // The fault's text always comes first and the other parts only when filled: a failed write
    // with a reason and a file makes three lines, one with neither makes a single line.
    QString strMessage = language.LoadText(ReportText(result.m_fault, result.m_bEarlierFile));
    if (!result.m_strReason.isEmpty())
        strMessage += QLatin1Char('\n') + result.m_strReason;
    // On Windows this shows backslashes; elsewhere the path stays as it is.
    if (!result.m_strFile.isEmpty())
        strMessage += QLatin1Char('\n') + QDir::toNativeSeparators(result.m_strFile);
    return strMessage;
}

bool CProjectResultText::Report(const CProjectResult& result, const CLanguageState& language)
{
    if (!result.Succeeded())
        CMessageSink::Current().ShowMessage(Message(result, language));
    return result.Succeeded();
}

QString CProjectResultText::Message(const CProjectTextResult& result, const CLanguageState& language)
{
    if (result.Succeeded())
        return {};
    // The line number is turned into a string so that both values go in with one arg() call. With
    // two calls, a "%1" or "%2" in the subject, which comes from the text being read, could be
    // filled as a place.
    return language.LoadText(ReportText(result.m_fault)).arg(QString::number(result.m_nLine), result.m_strSubject);
}

QString CProjectResultText::SaveReason(const CFileSave::Result& saved, const CLanguageState& language)
{
    using Fault = CFileSave::Fault;
    // Two faults have a text of their own in the language. The others leave the switch and give
    // m_strReason, which is not translated here.
    switch (saved.m_fault) {
    case Fault::NotRegularFile:
        return language.LoadText(CInterfaceText::ProjectNotRegularFile);
    case Fault::NameNotRepresentable:
        return language.LoadText(CInterfaceText::FileNameNotRepresentable);
    case Fault::None:
    case Fault::CannotCreate:
    case Fault::WriteFailed:
        break;
    }
    return saved.m_strReason;
}
