#include "SaveFailureNotice.h"

#include "Interaction.h"
#include "Session.h"

void CSaveFailureNotice::Show(const CSession& session, int nHeadline, const CFileSave::Result& saved)
{
    const QString strReason = saved.m_fault == CFileSave::Fault::NotRegularFile
        ? session.LoadText(CInterfaceText::ProjectNotRegularFile)
        : saved.m_strReason;
    CInteraction::Current().ShowMessage(session.LoadText(nHeadline) + QLatin1Char('\n') + strReason);
}
