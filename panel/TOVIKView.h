#pragma once

#include "KeyExchange.h"
#include "MainButton.h"
#include "MenuButton.h"
#include "PanelUpload.h"
#include "PanelKeys.h"
#include "PortError.h"
#include "Project.h"

#include <QImage>
#include <QWidget>

#include <array>

class CSerialPort;
class CSession;

// The panel picture with its 23 keys and three caption buttons; it carries
// out every menu command.
class CTOVIKView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 758;
    static constexpr int kPanelHeight = 494;

    CTOVIKView(CSession& session, QWidget* pParent = nullptr);

    std::array<CMainButton, CPanelKeys::kCount> m_keys;
    CMenuButton m_btnFile;
    CMenuButton m_btnFunction;
    CMenuButton m_btnHelp;
    QImage m_bmpPanel;

    void OnFileOpen();
    void OnFileSave();
    void OnExportReport();
    void OnExit();
    void OnUpload();
    void OnFont();
    void OnVersion();
    void OnKeyParams();
    void OnComPort(int nPort);
    void OnOtherPort();
    void OnChinese();
    void OnEnglish();
    void OnAbout();

    // Reads a project file into the label font, its colour and the keys; a
    // file that cannot be read is reported and changes nothing.
    bool LoadProject(const QString& strPath);
    CProject CurrentProject() const;
    // Whether the keys, or the label font, differ from what was last opened
    // or saved.
    bool HasUnsavedKeys() const;
    // Before the keys are replaced or the program ends: when they hold
    // unsaved changes, asks whether to save them. False when the user
    // cancels or the save did not happen.
    bool MayReplaceKeys();
    void ApplyProject(const CProject& project);

    void ShowNotice(const QString& strText);
    struct UploadRun
    {
        bool bOpened = false;
        CPortError openError;
        bool bCancelled = false;
        CUploadLineResult last;
    };
    // The 25 lines of the keys' project on strPort, off the window's thread
    // with the progress dialog over the window, the keys and the key dialog
    // locked meanwhile.
    UploadRun UploadAllKeys(const QString& strPort);
    QString UploadOutcomeText(const UploadRun& run) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnCreate();
    void ConnectMenuItems();
    void OnPaint();
    void ShowInformation(CKeyExchange::Information what);

    bool SaveToFile();

    CSession& m_session;
    CProject m_savedProject;
};
