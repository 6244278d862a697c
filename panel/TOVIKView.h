#pragma once

#include "KeyExchange.h"
#include "MainButton.h"
#include "MenuButton.h"
#include "PanelKeys.h"
#include "UploadFlow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class CSession;
class CTrafficWindow;
struct CSitePanel;
class CSiteWindow;
class CUploadProgressDlg;
class QDialog;

// The panel picture with its 23 keys and three caption buttons. It is the
// target of every menu command: it asks the session and the dialogs, which
// run the exchanges with the panel (CUploadFlow, CVerifyFlow), and shows
// what they report.
class CTOVIKView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 758;
    static constexpr int kPanelHeight = 494;

    CTOVIKView(CSession& session, QWidget* pParent = nullptr);
    ~CTOVIKView() override;

    std::array<CMainButton, CPanelKeys::kCount> m_keys;
    CMenuButton m_btnFile;
    CMenuButton m_btnFunction;
    CMenuButton m_btnHelp;
    QImage m_bmpPanel;

    void OnNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    // The nth (from 1) file of Open Recent.
    void OnOpenRecent(int nItem);
    void OnUndo();
    void OnRedo();
    void OnUserGuide();
    void OnShortcuts();
    void OnExportReport();
    void OnNewSite();
    void OnOpenSite();
    void OnExit();
    void OnUpload();
    // Function -> Verify...: the keys on screen against the selected port.
    void OnVerify();
    // File -> Read From Panel...: the panel's commands as a new project.
    void OnReadFromPanel();
    void OnFont();
    void OnVersion();
    void OnKeyParams();
    void OnComPort(int nPort);
    void OnOtherPort();
    void OnChinese();
    void OnEnglish();
    void OnAbout();
    // Opens the traffic view beside the window, or brings it up.
    void OnTraffic();
    // A site window's rows open their panel's project here.
    void AdoptSite(CSiteWindow* pSite);

    // Reads a project file into the label font, its colour and the keys; a
    // file that cannot be read is reported and changes nothing.
    bool LoadProject(const QString& strPath);
    // A site window for the file, whose rows open their panel's project here.
    void OpenSite(const QString& strPath);
    // A project (asking first about unsaved edits) or a site dropped on the
    // window or chosen from Open Recent.
    void OpenFile(const QString& strPath);
    // Whether OpenFile takes files of this name.
    static bool IsOpenable(const QString& strPath);
    // The language as at start: the one last chosen, else the desktop's.
    void RestoreLanguage();
    // Where F1's guide is installed beside the program.
    static QString UserGuidePath();
    void OpenPanelProject(const CSitePanel& panel);
    // Before the program ends: every open site window with unsaved edits
    // asks whether to save them. False when the user cancels one.
    bool MayCloseSites();
    // Before the keys are replaced or the program ends: when the user has
    // changed them since the last Open or Save, asks whether to save them.
    // False when the user cancels or the save did not happen.
    bool MayReplaceKeys();

    void ShowNotice(const QString& strText);
    // The upload's outcome as the notice words it.
    QString UploadOutcomeText(const CUploadRun& run) const;
    // Whether the window may close now. While an exchange of the window
    // runs under a dialog that can stop it (the upload's progress), asks
    // whether to stop it: stopping ends it and then closes the window.
    bool MayClose();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QPoint BesidePanel(const QSize& size) const;
    void OnCreate();
    void ConnectMenuItems();
    // What a screen reader hears of the keys and captions, in the current
    // language.
    void UpdateKeyNames();
    void OnPaint();
    void ShowInformation(CKeyExchange::Information what);

    bool SaveToFile();
    bool SaveAsFile();
    bool SaveTo(const QString& strPath);
    void SwitchLanguage(bool bChinese);
    // Shows the progress of the upload just started, over the window.
    void ShowUploadProgress();
    void EndUpload(const CUploadRun& run);
    // The dialog of the running exchange that a close may stop, and the
    // question asked; none while nothing such runs.
    struct StoppableExchange
    {
        QDialog* pDialog = nullptr;
        CInterfaceText::ReportText question = CInterfaceText::StopUploadQuestion;
    };
    std::optional<StoppableExchange> RunningStoppable() const;

    CSession& m_session;
    CUploadFlow m_upload;
    std::unique_ptr<CUploadProgressDlg> m_pUploadProgress;
    // Made at its first opening, a child of the frame; hidden, not
    // destroyed, when closed.
    QPointer<CTrafficWindow> m_pTraffic;
    bool m_bCloseWhenExchangeEnds = false;
};
