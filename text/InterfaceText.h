#pragma once

#include <QString>

#include <variant>

// The string table: two sets of 53 interface texts, Chinese at string ids
// 33448..33500 and English at 33561..33613, plus the few framework strings
// the program relies on. A text of the catalogue is addressed as language
// base + offset.
//
// Every other text a person reads goes through Qt's translation system: each
// enum class below indexes a table of English source texts (InterfaceText.cpp,
// one context per enum), whose Chinese is in translations/delva_zh_CN.ts.
// Text() gives it in the language of the translator installed
// (CTranslation), English when none is.
class CInterfaceText
{
public:
    static constexpr int kChineseBase = 33448;
    static constexpr int kEnglishBase = 33561;
    static constexpr int kOffsetCount = 53;

    static constexpr int kDocumentTemplateId = 128;
    static constexpr int kAppNameId = 57344;
    static constexpr int kIdlePromptId = 57345;

    // Offsets of the texts that operations load.
    enum Offset : int {
        FeedbackCaption = 2,
        Close = 3,
        ButtonLabel = 6,
        ControlCommand = 7,
        BaudRate = 8,
        Save = 9,
        Cancel = 10,
        Send = 11,
        OpenComFailed = 15,
        SaveSuccessed = 17,
        SendSuccessed = 18,
        DataSendFailed = 21,
        DataReceiveFailed = 22,
        InquireFailed = 23,
        FeedbackMessage = 24,
        Inquire = 25,
        SendError = 26,
        Group = 27,
        FileCaption = 28,
        FunctionCaption = 29,
        HelpCaption = 30,
        OpenItem = 31,
        SaveItem = 32,
        ExitItem = 33,
        AboutItem = 39,
        FirstCommandCaption = 42,
        SecondCommandCaption = 43,
        UploadSuccess = 46,
        UploadError = 47,
        ChoosePort = 48,
        InfoDialogCaption = 49,
        KeyDialogCaption = 50,
        AllBaudRateLabel = 51,
        GroupBaudRateLabel = 52,
    };

    // The project-file reports and the texts added with them.
    // Those of the text form take the line number as %1 and the field or line
    // concerned as %2. ProjectTextLineEnd to KeyCommandHoldsLineEnd are about
    // command texts: a ";" would end the panel's line early.
    enum class ReportText {
        ProjectCannotOpen,
        ProjectCannotCreate,
        ProjectEndOfFile,
        ProjectUnexpectedClass,
        ProjectWrongSchema,
        ProjectBadFormat,
        ProjectWriteFailed,
        ProjectTextNotUnderstood,
        ProjectTextBadValue,
        ProjectTextMissing,
        ProjectTextRepeated,
        ProjectNotRegularFile,
        ProjectTooLarge,
        ProjectTextTooLarge,
        ProjectTextLineEnd,
        CommandLineEndRefused,
        KeyCommandHoldsLineEnd,
        // The upload's progress dialog: its caption, "line %1 of %2", and
        // the report of a cancelled upload (the line it stopped before as %1,
        // the count as %2).
        UploadProgressCaption,
        UploadLineOf,
        UploadStopped,
        // Before keys not saved to a project file would be lost.
        UnsavedKeysQuestion,
        Discard,
        // The key dialog while it waits for the panel: seconds waited as %1.
        WaitingForPanel,
        // A failed save where no file was before: nothing is left behind.
        ProjectWriteFailedNoEarlier,
        // A file name with bytes that are not valid in the system's
        // character set: it cannot be opened or written under its own name.
        FileNameNotRepresentable,
        // Closing the window during an upload: the question and its answers.
        StopUploadQuestion,
        StopUpload,
        KeepUploading,
        // File -> Export Report... and its failure (the system's words follow).
        ExportReportItem,
        ReportWriteFailed,
        // Function -> Traffic... and the traffic view.
        TrafficItem,
        TrafficTimeColumn,
        TrafficSinceStartColumn,
        TrafficPortColumn,
        TrafficDirectionColumn,
        TrafficTextColumn,
        TrafficHexColumn,
        TrafficVerdictColumn,
        TrafficExpectedColumn,
        TrafficSent,
        TrafficRead,
        TrafficOpened,
        TrafficAllPorts,
        TrafficOnlyFailures,
        TrafficPause,
        TrafficClear,
        TrafficCopy,
        TrafficDropped, // %1 rows
        TrafficWriteFailed,
        // The traffic view's events beside sent and read.
        TrafficNoReply,
        TrafficPurged,
        TrafficPaused,
        TrafficStopped,
        TrafficPortFailed,
    };
    using enum ReportText;

    // The texts about ports. The reasons follow "Open Com Failed!" on a line
    // of their own; %1 is the port.
    enum class PortText {
        PortMissing, // %2 the ports present
        PortMissingNone,
        PortAdapterGone, // %2 the adapter
        PortHeldBy, // %2 the program, %3 its process id
        PortHeld,
        PortNoPermission, // %2 the device's group
        PortNoPermissionNotYet, // %2 the device's group
        PortNotSerial,
        PortLineSetup,
        PortBadAddress,
        NetHostNotFound,
        NetRefused,
        NetUnreachable,
        NetTimedOut, // %2 seconds
        NetNoPortControl,
        PortOther, // %2 the system's words
        OtherPortItem,
        OtherPortCaption,
        OtherPortPrompt,
        PortLockKept, // %2 the lock file, %3 the command that removes it
        PortLockKeptNotOurs, // %2 the lock file, %3 the command that removes it
        PortExclusiveLeft,
        NetServerClosed,
        NetServerClosedSaying, // %2 what the server said
        NetSetupFlood, // %2 bytes
        PortChecking,
        PortNoReply,
        PortNoPermissionOwner, // %2 the device's owner
        PortHeldHere, // %2 which of this program's windows or runs
        PortHolderPanelWindow,
        PortHolderSiteRun, // %1 the site file
        PortTooManyFiles,
    };
    using enum PortText;

    // The site window's texts.
    enum class SiteText {
        OpenSiteItem,
        SiteCaption, // %1 the site file
        SiteUploadAll,
        SiteCheckAll,
        SiteStop,
        SiteColumnPanel,
        SiteColumnPort,
        SiteColumnProject,
        SiteColumnState,
        SiteColumnProgress,
        SiteColumnResult,
        SiteStateWaiting,
        SiteStateRunning,
        SiteStateDone,
        SiteStateStopped,
        SiteFileUnusable,
        SiteLastSucceeded, // %1 the time
        SiteSaveResults,
        SiteResultsWriteFailed,
        // Editing a site: File -> New Site... of the panel window, the site
        // window's commands, and its prompts.
        NewSiteItem,
        SiteNewCaption,
        SiteAddPanel,
        SiteEditPanel,
        SiteRemovePanel,
        SiteSave,
        SiteSaveAs,
        // The panel dialog's fields.
        SitePanelName,
        SitePortHint,
        // Why an edit is refused: it would leave a site file that cannot be
        // read back.
        SiteNameEmpty,
        SiteNameInvalid,
        SiteNameTaken, // %1 the name
        SitePortEmpty,
        SitePortInvalid, // %1 the longest a port may be
        SitePortTaken, // %1 the panel on it
        SiteWouldBeInvalid, // the reader's words follow
        SiteUnsavedQuestion,
        SiteWriteFailed,
        SiteProjectChanged,
        SiteExportReport,
        SitePanelPort,
        SitePanelProject,
        SiteBrowse,
        SiteProjectEmpty,
        SiteAddPanelCaption,
        SiteEditPanelCaption,
        SiteOk,
    };
    using enum SiteText;

    // The outcomes of upload lines, site rows and the traffic view's waits,
    // and the refusals of files the window will not wait for. delva-cli
    // installs no translator, so these English wordings are what its output
    // and scripts have always read.
    enum class OutcomeText {
        UploadLineReport, // %1 the line, %2 the count, %3 the line sent, %4 its outcome
        LineAcknowledged,
        LineWriteFailed,
        LineNoReply,
        LineEchoDiffers, // %1 the reply
        LineNotSent, // %1 why
        SiteNotBegun,
        SitePortOpen,
        SiteLineAcknowledged, // %1 the line, %2 the count
        SiteStoppedBefore, // %1 the line, %2 the count
        SiteNotAsked,
        SiteStateFailed,
        // A row's result as the report and the window word it; the JSON and
        // the CSV keep "ok", "failed" and "stopped".
        SiteResultOk,
        SiteResultFailed,
        SiteResultStopped,
        SiteProjectOfPanel, // %1 the panel, %2 the line of the site file
        TrafficNoReplyWithin, // %1 milliseconds
        TrafficPurgeFailed,
        TrafficPauseLength, // %1 milliseconds
        TrafficWaitCutShort,
        ProjectNotRegularInput,
        SiteFileNotRegular,
        SiteFileChangedOnDisk,
        SiteFileChangedQuestion,
        LineReplyNotAwaited, // %1 the line, %2 the count
    };
    using enum OutcomeText;

    // The panel window's own file handling, undo and help.
    enum class WindowText {
        NewItem,
        OpenRecentItem,
        SaveAsItem,
        UndoItem,
        RedoItem,
        UserGuideItem,
        ShortcutsItem,
        RecentMissing, // after the file's name in the menu
        RecentGone, // %1 the file
        ChangedOnDiskQuestion, // %1 the file
        Overwrite,
        SettingsDamaged, // %1 the settings file, %2 where the damaged one was kept
        UserGuideMissing, // %1 the guide's file
        ShortcutsCaption,
        ShortcutsMenus,
        RecentEmpty,
    };
    using enum WindowText;

    // Reading back what a panel holds and verifying it against a project.
    enum class VerifyText {
        VerifyItem,
        ReadFromPanelItem,
        VerifyCaption, // %1 the port
        VerifyColumnKey,
        VerifyColumnNumber,
        VerifyColumnProject,
        VerifyColumnPanel,
        VerifyColumnResult,
        VerifyMatch,
        VerifyDiffers,
        VerifyNoReply,
        VerifyNotAsked,
        VerifyNotReported,
        VerifyProgress, // %1 commands asked, %2 of how many
        VerifySummary, // %1 matching, %2 of how many
        VerifyStopped,
        VerifyTakePanelCommand,
        VerifyAfterUpload,
        VerifyAllItem,
        ReadFromPanelCaption, // %1 the port
        ReadFromPanelDone, // %1 answered, %2 of how many
        VerifyFirstDifference, // %1 the key, %2 the project's command, %3 the panel's
        VerifySecondCommand, // %1 the key
        VerifyWriteFailed,
        VerifyUnreadable,
        VerifyFaultIncomplete,
        VerifyFaultForeignBytes,
        VerifyFaultOtherKey, // %1 the number asked
        VerifyFaultLineFailed,
        VerifyUnreadableReply, // %1 the key, %2 why
        VerifyLineFailedAfter, // %1 the last key asked
        VerifyNotAwaited,
    };
    using enum VerifyText;

    // Any text of the program, where one place keeps texts of several kinds.
    using TextId = std::variant<Offset, ReportText, PortText, SiteText, OutcomeText, WindowText, VerifyText>;

    // The text of a 16-bit string id; empty when the table holds no such id.
    static QString Load(int nStringId);

    // A text beyond the catalogue in the language of the installed
    // translator.
    static QString Text(ReportText text);
    static QString Text(PortText text);
    static QString Text(SiteText text);
    static QString Text(OutcomeText text);
    static QString Text(WindowText text);
    static QString Text(VerifyText text);

    // The same in the language asked, whichever is installed: for the
    // menus, which are built once in each language.
    static QString TextIn(OutcomeText text, bool bChinese);
    static QString TextIn(WindowText text, bool bChinese);
    static QString TextIn(SiteText text, bool bChinese);
    static QString TextIn(ReportText text, bool bChinese);
    static QString TextIn(PortText text, bool bChinese);
    static QString TextIn(VerifyText text, bool bChinese);
};
