/*
 * Joins the headline, loaded through the session, and the reason the save failed into one text,
 * and shows it as a message.
 */
#include "SaveFailureNotice.h"

#include "Interaction.h"
#include "ProjectResultText.h"
#include "Session.h"

void CSaveFailureNotice::Show(const CSession& session, const CInterfaceText::TextId& headline,
                              const CFileSave::Result& saved)
{
    CInteraction::Current().ShowMessage(session.LoadText(headline) + QLatin1Char('\n')
                                        + CProjectResultText::SaveReason(saved, session));
}
