#include "SiteEditor.h"

#include "Interaction.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "SiteTableModel.h"

#include <algorithm>

namespace {

const CInteraction::FileRequest kSiteRequest{QStringLiteral("(*.site)"), QStringLiteral("site"),
                                             QStringLiteral("site.site")};

} // namespace

CSiteEditor::CSiteEditor(const CLanguageState& language, CSiteDraft draft, CSiteTableModel& model,
                         std::function<bool()> fnBusy, QObject* pParent)
    : QObject(pParent)
    , m_language(language)
    , m_draft(std::move(draft))
    , m_model(model)
    , m_fnBusy(std::move(fnBusy))
{
}

void CSiteEditor::AddPanel()
{
    CSitePanel panel;
    if (m_fnBusy() || !AskPanel(-1, panel))
        return;
    if (const std::optional<QString> strRefusal = m_draft.Refusal(panel, -1, m_language)) {
        CInteraction::Current().ShowMessage(*strRefusal);
        return;
    }
    m_draft.Add(panel);
    m_model.AddPanel(panel);
    Q_EMIT Changed();
}

void CSiteEditor::EditPanel(int nRow)
{
    CSitePanel panel;
    if (m_fnBusy() || nRow < 0 || nRow >= m_draft.Panels().size() || !AskPanel(nRow, panel))
        return;
    if (const std::optional<QString> strRefusal = m_draft.Refusal(panel, nRow, m_language)) {
        CInteraction::Current().ShowMessage(*strRefusal);
        return;
    }
    m_draft.Replace(nRow, panel);
    m_model.ReplacePanel(nRow, panel);
    Q_EMIT Changed();
}

void CSiteEditor::RemovePanels(QList<int> rows)
{
    if (m_fnBusy() || rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int nRow : rows) {
        m_draft.Remove(nRow);
        m_model.RemovePanel(nRow);
    }
    Q_EMIT Changed();
}

// Asked as Other... asks for a port: a line of text, trimmed. An edited
// panel keeps its project when the file dialog is cancelled.
bool CSiteEditor::AskPanel(int nRow, CSitePanel& panel) const
{
    const CSitePanel current = nRow >= 0 ? m_draft.Panels().at(nRow) : CSitePanel();
    CInteraction& interaction = CInteraction::Current();
    bool bAccepted = false;
    const QString strName = interaction.GetText(m_language.LoadText(CInterfaceText::SiteColumnPanel),
                                                m_language.LoadText(CInterfaceText::SiteNamePrompt),
                                                current.m_strName, bAccepted);
    if (!bAccepted)
        return false;
    const QString strPortPrompt = m_language.LoadText(CInterfaceText::SitePortPrompt).arg(strName.trimmed());
    const QString strPort = interaction.GetText(m_language.LoadText(CInterfaceText::SiteColumnPort), strPortPrompt,
                                                current.m_strPort, bAccepted);
    if (!bAccepted)
        return false;
    const CInteraction::FileRequest request{QStringLiteral("(*.tvk)"), QStringLiteral("tvk"), current.m_strProject};
    QString strProject = interaction.GetOpenFileName(request);
    if (strProject.isEmpty() && nRow < 0)
        return false;
    if (strProject.isEmpty())
        strProject = current.m_strProject;
    panel = m_draft.MakePanel(strName, strPort, strProject, nRow);
    return true;
}

bool CSiteEditor::Save()
{
    if (m_draft.Path().isEmpty())
        return SaveAs();
    return SaveTo(m_draft.Path());
}

bool CSiteEditor::SaveAs()
{
    const QString strPath = CInteraction::Current().GetSaveFileName(kSiteRequest);
    return !strPath.isEmpty() && SaveTo(strPath);
}

bool CSiteEditor::SaveTo(const QString& strPath)
{
    if (const std::optional<QString> strFailure = m_draft.Save(strPath, m_language)) {
        CInteraction::Current().ShowMessage(*strFailure);
        return false;
    }
    m_model.UpdatePanels(m_draft.Panels());
    Q_EMIT Changed();
    return true;
}

bool CSiteEditor::MayClose()
{
    if (!m_draft.IsModified())
        return true;
    switch (CInteraction::Current().AskToSave(m_language.LoadText(CInterfaceText::SiteUnsavedQuestion))) {
    case CInteraction::SaveChoice::Save: return Save();
    case CInteraction::SaveChoice::Discard: return true;
    case CInteraction::SaveChoice::Cancel: return false;
    }
    return false;
}
