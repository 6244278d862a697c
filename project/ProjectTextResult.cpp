#include "ProjectTextResult.h"

#include "InterfaceText.h"
#include "LanguageState.h"

namespace {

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

bool CProjectTextResult::Succeeded() const
{
    return m_fault == Fault::None;
}

QString CProjectTextResult::Message() const
{
    if (Succeeded())
        return {};
    return CLanguageState::Current()
        .LoadText(ReportText(m_fault))
        .arg(QString::number(m_nLine), m_strSubject);
}
