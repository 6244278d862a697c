#include "ProjectResult.h"

#include "InterfaceText.h"
#include "LanguageState.h"
#include "MessageSink.h"

#include <QDir>

namespace {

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

} // namespace

bool CProjectResult::Succeeded() const
{
    return m_fault == Fault::None;
}

QString CProjectResult::Message() const
{
    if (Succeeded())
        return {};
    QString strMessage = CLanguageState::Current().LoadText(ReportText(m_fault, m_bEarlierFile));
    if (!m_strReason.isEmpty())
        strMessage += QLatin1Char('\n') + m_strReason;
    if (!m_strFile.isEmpty())
        strMessage += QLatin1Char('\n') + QDir::toNativeSeparators(m_strFile);
    return strMessage;
}

bool CProjectResult::Report() const
{
    if (!Succeeded())
        CMessageSink::Current().ShowMessage(Message());
    return Succeeded();
}
