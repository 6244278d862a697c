#include "SaveFailureNotice.h"

#include "Interaction.h"
#include "Session.h"

void CSaveFailureNotice::Show(const CSession& session, int nHeadline, const CFileSave::Result& saved)
{
    CInteraction::Current().ShowMessage(session.LoadText(nHeadline) + QLatin1Char('\n') + saved.Reason(session));
}
