/*
 * Supplies the program's wording in Chinese and English by two routes. Load takes a numeric string
 * id and finds it through CatalogueText in fixed UTF-16 tables, where the id itself settles the
 * language. Text and TextIn take an enum value instead: its number is the row in a table of
 * English sources, and that row's text is the key under which a translation is looked up. Text
 * follows the translators installed in the application, TextIn a flag given with the call. The
 * tables are compile-time constants, and each enum's table is checked against its enum while
 * compiling.
 */
#include "InterfaceText.h"

#include "Translation.h"

#include <QCoreApplication>

#include <array>
#include <cstddef>

namespace {

// One offset's wording in both languages. A pair has no id of its own: its place in kCatalogue is
// the offset, so 文件 and File are offset 28. Inserting or removing a row shifts the id of every row
// after it, so rows that repeat another, such as Save at 9 and 32, have to stay. A row too many
// does not compile, but a row too few does: the last pair is then left with null pointers, and
// Load returns an empty string for it.
struct CataloguePair
{
    // Both fields point at zero-terminated literals that last for the whole run, so CatalogueText
    // can hand out the bare pointer and nobody has to free it.
    const char16_t* pszChinese;
    // Need not pair off one to one with the Chinese: offsets 44 and 45 have the same Chinese text
    // and differ only here, in HARVOK(E) and HARVOK(e). An offset therefore cannot be recovered
    // from its Chinese text.
    const char16_t* pszEnglish;
};

// Offsets 0..52. The wordings, odd spellings included, are what panels in
// the field have always shown; installers' notes and screenshots quote them.
constexpr std::array<CataloguePair, CInterfaceText::kOffsetCount> kCatalogue = {{
    {u"汉语", u"Englis String"},
    {u"读取按键参数:", u"Buttons Parameter"},
    {u"查询信息:", u"Feedback Message:"},
    {u"关闭", u"Close"},
    {u"取消", u"Cancel"},
    {u"查询所有键", u"Inquire All Keys"},
    {u"按键标识:", u"Button Label:"},
    {u"控制指令:", u"Control Command:"},
    {u"波特率:", u"BaudRate:"},
    {u"保存", u"Save"},
    {u"取消", u"Cancel"},
    {u"发送", u"Send"},
    {u"关闭", u"Close"},
    {u"发送信息:", u"Send Successed!"},
    {u"接收信息:", u"Feedback Message:"},
    {u"打开串口失败!", u"Open Com Failed!"},
    {u"设置串口失败!", u"Set Com Failed!"},
    {u"保存成功!", u"Save Successed!"},
    {u"发送成功!", u"Send Successed!"},
    {u"返回信息:", u"Feedback Message:"},
    {u"关闭串口失败!", u"Close Com Failed!"},
    {u"数据发送失败!", u"Data Send Failed!"},
    {u"接收数据失败!", u"Data Receiv Failed!"},
    {u"查询失败!", u"Inquire Failed!"},
    {u"反馈信息:", u"Feedback Message:"},
    {u"查询", u"Inquire"},
    {u"发送失败!", u"Send Error!"},
    {u"所属组：", u"Group:"},
    {u"文件", u"File"},
    {u"功能", u"Function"},
    {u"帮助", u"Help"},
    {u"打开", u"Open"},
    {u"保存", u"Save"},
    {u"退出", u"Exit"},
    {u"选择", u"Selected"},
    {u"上传", u"Upload"},
    {u"通信串口", u"COM"},
    {u"语言", u"Language"},
    {u"字体", u"Font"},
    {u"关于TOVIK", u"About"},
    {u"汉语", u"Chinese"},
    {u"英语", u"English"},
    {u"控制命令(按键17):", u"Ctr  Cmd(Button 17):"},
    {u"控制命令(按键18):", u"Ctr  Cmd(Button 18):"},
    {u"HARVOK", u"HARVOK(E)"},
    {u"HARVOK", u"HARVOK(e)"},
    {u"上传成功!", u"Upload Success!"},
    {u"上传失败!", u"Upload Error！"},
    {u"请选择要打开的串口!", u"Please Choosed Com Opend"},
    {u"查询对话框", u"Infomation Dialog"},
    {u"按键参数设置对话框", u"Button Properties Dialog"},
    {u"设定全局波特率", u"Set All Baud Rate"},
    {u"设定区域波特率", u"Set Group Baud Rate"},
}};

// An English source text and the enum value it is the text of.
template <typename Text>
struct CSourceText
{
    // Serves the compile-time check in InEnumOrder alone. A lookup goes by the row's position and
    // does not read this field, so without the check a misplaced row would show another value's
    // text.
    Text text;
    // Both the key of the translation and the text shown when there is none. Changing one letter
    // makes a new key, and the Chinese is not found again until the translation carries the new
    // wording too.
    const char* pszEnglish;
};

// Whether a table holds each value of its enum once, in the enum's order, up
// to its last: a text added in one place only, or in the wrong one, does not
// compile.
template <typename Text, std::size_t nCount>
constexpr bool InEnumOrder(const CSourceText<Text> (&texts)[nCount], Text last)
{
    // The length is compared first, so a missing or an extra row fails before any row is read.
    // WindowText shows the sum: RecentEmpty is 15, and its table has 15 + 1 = 16 rows. With the
    // length right, each value from 0 to last has a row to index.
    if (nCount != std::size_t(last) + 1)
        return false;
    for (std::size_t i = 0; i < nCount; ++i) {
        // Undo is 3 and Redo is 4 in WindowText. With those two rows swapped, row 3 would hold the
        // value 4 and the check would fail there. A row given twice in place of another fails the
        // same way, at the first index that its value does not equal.
        if (texts[i].text != Text(i))
            return false;
    }
    return true;
}

// The project-file reports say what went wrong and what became of the
// project on screen or the file on disk; the upload's progress, the
// unsaved-keys question, the key dialog's wait and the traffic view follow.
constexpr CSourceText<CInterfaceText::ReportText> kReportTexts[] = {
    {CInterfaceText::ProjectCannotOpen, QT_TRANSLATE_NOOP("Report", "Cannot open the project file.")},
    {CInterfaceText::ProjectCannotCreate, QT_TRANSLATE_NOOP("Report", "Cannot create the project file.")},
    {CInterfaceText::ProjectEndOfFile,
     QT_TRANSLATE_NOOP("Report", "The project file ends before all of its contents were read. Nothing was loaded.")},
    {CInterfaceText::ProjectUnexpectedClass,
     QT_TRANSLATE_NOOP("Report", "The project file holds an unexpected class. Nothing was loaded.")},
    {CInterfaceText::ProjectWrongSchema,
     QT_TRANSLATE_NOOP("Report", "The project file has a wrong schema. Nothing was loaded.")},
    {CInterfaceText::ProjectBadFormat,
     QT_TRANSLATE_NOOP("Report", "The project file has a bad format. Nothing was loaded.")},
    {CInterfaceText::ProjectWriteFailed,
     QT_TRANSLATE_NOOP("Report", "Writing the project file failed. The earlier file is unchanged.")},
    {CInterfaceText::ProjectTextNotUnderstood,
     QT_TRANSLATE_NOOP("Report", "Line %1 of the project text is not understood: %2")},
    {CInterfaceText::ProjectTextBadValue,
     QT_TRANSLATE_NOOP("Report", "Line %1 of the project text: bad value for %2.")},
    {CInterfaceText::ProjectTextMissing, QT_TRANSLATE_NOOP("Report", "Line %1 of the project text: %2 is missing.")},
    {CInterfaceText::ProjectTextRepeated,
     QT_TRANSLATE_NOOP("Report", "Line %1 of the project text: %2 is given twice.")},
    {CInterfaceText::ProjectNotRegularFile,
     QT_TRANSLATE_NOOP("Report", "The target is not a regular file (it is a device or a pipe). Nothing was written.")},
    {CInterfaceText::ProjectTooLarge,
     QT_TRANSLATE_NOOP("Report", "The project file is larger than 16 MiB, more than any project can be. Nothing "
                                 "was loaded.")},
    {CInterfaceText::ProjectTextTooLarge,
     QT_TRANSLATE_NOOP("Report", "The project text is larger than 16 MiB, more than any project can be. Nothing "
                                 "was read.")},
    {CInterfaceText::ProjectTextLineEnd,
     QT_TRANSLATE_NOOP("Report", "Line %1 of the project text: %2 holds \";\", which ends a line on the panel.")},
    {CInterfaceText::CommandLineEndRefused,
     QT_TRANSLATE_NOOP("Report", "A command cannot hold \";\": it ends a line on the panel.")},
    {CInterfaceText::KeyCommandHoldsLineEnd,
     QT_TRANSLATE_NOOP("Report", "Key %1's command holds \";\", which ends a line on the panel. Nothing was sent.")},
    {CInterfaceText::UploadProgressCaption, QT_TRANSLATE_NOOP("Report", "Upload")},
    {CInterfaceText::UploadLineOf, QT_TRANSLATE_NOOP("Report", "line %1 of %2")},
    {CInterfaceText::UploadStopped, QT_TRANSLATE_NOOP("Report", "Upload cancelled before line %1 of %2.")},
    {CInterfaceText::UnsavedKeysQuestion,
     QT_TRANSLATE_NOOP("Report", "The key settings have changed since they were last saved to a project file. Save "
                                 "them?")},
    {CInterfaceText::Discard, QT_TRANSLATE_NOOP("Report", "Discard")},
    {CInterfaceText::WaitingForPanel, QT_TRANSLATE_NOOP("Report", "Waiting for the panel... %1 s")},
    {CInterfaceText::ProjectWriteFailedNoEarlier,
     QT_TRANSLATE_NOOP("Report", "Writing the project file failed. No file was left behind.")},
    {CInterfaceText::FileNameNotRepresentable,
     QT_TRANSLATE_NOOP("Report", "The file name holds bytes that are not valid in this system's character set "
                                 "(UTF-8), so the file cannot be opened or written under its own name. Nothing was "
                                 "read or written.")},
    {CInterfaceText::StopUploadQuestion,
     QT_TRANSLATE_NOOP("Report", "An upload is still running. Stop it and close the window?")},
    {CInterfaceText::StopUpload, QT_TRANSLATE_NOOP("Report", "Stop Upload")},
    {CInterfaceText::KeepUploading, QT_TRANSLATE_NOOP("Report", "Keep Uploading")},
    {CInterfaceText::ExportReportItem, QT_TRANSLATE_NOOP("Report", "Export Report")},
    {CInterfaceText::ReportWriteFailed,
     QT_TRANSLATE_NOOP("Report", "Writing the report failed. An earlier file of that name is unchanged.")},
    {CInterfaceText::TrafficItem, QT_TRANSLATE_NOOP("Report", "Traffic")},
    {CInterfaceText::TrafficTimeColumn, QT_TRANSLATE_NOOP("Report", "Time")},
    {CInterfaceText::TrafficSinceStartColumn, QT_TRANSLATE_NOOP("Report", "ms")},
    {CInterfaceText::TrafficPortColumn, QT_TRANSLATE_NOOP("Report", "Port")},
    {CInterfaceText::TrafficDirectionColumn, QT_TRANSLATE_NOOP("Report", "Direction")},
    {CInterfaceText::TrafficTextColumn, QT_TRANSLATE_NOOP("Report", "Text")},
    {CInterfaceText::TrafficHexColumn, QT_TRANSLATE_NOOP("Report", "Hex")},
    {CInterfaceText::TrafficVerdictColumn, QT_TRANSLATE_NOOP("Report", "Verdict")},
    {CInterfaceText::TrafficExpectedColumn, QT_TRANSLATE_NOOP("Report", "Expected echo")},
    {CInterfaceText::TrafficSent, QT_TRANSLATE_NOOP("Report", "sent")},
    {CInterfaceText::TrafficRead, QT_TRANSLATE_NOOP("Report", "read")},
    {CInterfaceText::TrafficOpened, QT_TRANSLATE_NOOP("Report", "port")},
    {CInterfaceText::TrafficAllPorts, QT_TRANSLATE_NOOP("Report", "All ports")},
    {CInterfaceText::TrafficOnlyFailures, QT_TRANSLATE_NOOP("Report", "Only failures")},
    {CInterfaceText::TrafficPause, QT_TRANSLATE_NOOP("Report", "Pause")},
    {CInterfaceText::TrafficClear, QT_TRANSLATE_NOOP("Report", "Clear")},
    {CInterfaceText::TrafficCopy, QT_TRANSLATE_NOOP("Report", "Copy")},
    {CInterfaceText::TrafficDropped,
     QT_TRANSLATE_NOOP("Report", "Only the last 10,000 rows are kept; %1 older rows were dropped.")},
    {CInterfaceText::TrafficWriteFailed,
     QT_TRANSLATE_NOOP("Report", "Writing the traffic file failed. An earlier file of that name is unchanged.")},
    {CInterfaceText::TrafficNoReply, QT_TRANSLATE_NOOP("Report", "no reply")},
    {CInterfaceText::TrafficPurged, QT_TRANSLATE_NOOP("Report", "purge")},
    {CInterfaceText::TrafficPaused, QT_TRANSLATE_NOOP("Report", "pause")},
    {CInterfaceText::TrafficStopped, QT_TRANSLATE_NOOP("Report", "stop")},
    {CInterfaceText::TrafficPortFailed, QT_TRANSLATE_NOOP("Report", "failure")},
};
// The table has 54 rows, so TrafficPortFailed has to be 53. The last value is named by hand: when
// one is appended to the enum, its row goes at the end of the table and its name replaces this
// one, because the length is measured against the name given here. A value put in the middle needs
// its row at the same place, and the name here stays.
static_assert(InEnumOrder(kReportTexts, CInterfaceText::TrafficPortFailed),
              "one English text for each ReportText, in its order");

// Each says why a port did not open and what to do about it; %1 is the port
// (with its device or address), the other arguments as named.
constexpr CSourceText<CInterfaceText::PortText> kPortTexts[] = {
    {CInterfaceText::PortMissing, QT_TRANSLATE_NOOP("Port", "%1 is not present. Serial ports present: %2.")},
    {CInterfaceText::PortMissingNone,
     QT_TRANSLATE_NOOP("Port", "%1 is not present, and there is no serial port at all. Plug in the adapter and try "
                               "again.")},
    {CInterfaceText::PortAdapterGone,
     QT_TRANSLATE_NOOP("Port", "The adapter of %1 (%2) has been unplugged. Plug it in again, or choose another port.")},
    {CInterfaceText::PortHeldBy,
     QT_TRANSLATE_NOOP("Port", "%1 is in use by another program: %2 (process %3). Close it and try again.")},
    {CInterfaceText::PortHeld, QT_TRANSLATE_NOOP("Port", "%1 is in use by another program. Close it and try again.")},
    {CInterfaceText::PortNoPermission,
     QT_TRANSLATE_NOOP("Port", "No permission to open %1; it belongs to group %2. Run sudo usermod -aG %2 $USER, "
                               "then log in again.")},
    {CInterfaceText::PortNoPermissionNotYet,
     QT_TRANSLATE_NOOP("Port", "No permission to open %1: you are in group %2, but this session began before you "
                               "joined it. Log out and in again.")},
    {CInterfaceText::PortNotSerial, QT_TRANSLATE_NOOP("Port", "%1 is no serial port (not a terminal).")},
    {CInterfaceText::PortLineSetup,
     QT_TRANSLATE_NOOP("Port", "%1 cannot be set to 9600 baud, 8 data bits, no parity, 1 stop bit.")},
    {CInterfaceText::PortBadAddress,
     QT_TRANSLATE_NOOP("Port", "%1 is no port name: write a device path, COM1 to COM5, tcp://HOST:PORT or "
                               "rfc2217://HOST:PORT.")},
    {CInterfaceText::NetHostNotFound, QT_TRANSLATE_NOOP("Port", "The host of %1 is not known. Check the address.")},
    {CInterfaceText::NetRefused,
     QT_TRANSLATE_NOOP("Port", "%1 refused the connection. Check the port number and that the device server is on.")},
    {CInterfaceText::NetUnreachable,
     QT_TRANSLATE_NOOP("Port", "%1 cannot be reached. Check the address and the network cable.")},
    {CInterfaceText::NetTimedOut,
     QT_TRANSLATE_NOOP("Port", "%1 did not answer within %2 seconds. Check the address and the network.")},
    {CInterfaceText::NetNoPortControl,
     QT_TRANSLATE_NOOP("Port", "%1 does not let this program set the line (RFC 2217). Name it tcp://HOST:PORT "
                               "instead, and set the server's port to 9600 8N1.")},
    {CInterfaceText::PortOther, QT_TRANSLATE_NOOP("Port", "%1: %2")},
    {CInterfaceText::OtherPortItem, QT_TRANSLATE_NOOP("Port", "Other…")},
    {CInterfaceText::OtherPortCaption, QT_TRANSLATE_NOOP("Port", "Other Port")},
    {CInterfaceText::OtherPortPrompt,
     QT_TRANSLATE_NOOP("Port", "Device or address for %1 (such as /dev/ttyUSB0, tcp://192.168.1.50:4001, "
                               "rfc2217://192.168.1.50:2217):")},
    {CInterfaceText::PortLockKept,
     QT_TRANSLATE_NOOP("Port", "%1 is locked by the lock file %2, which names no running program. If no program is "
                               "using %1, remove the file: %3")},
    {CInterfaceText::PortLockKeptNotOurs,
     QT_TRANSLATE_NOOP("Port", "%1 is locked by the lock file %2, which names no running program and belongs to "
                               "another user. If no program is using %1, have its owner remove it, or remove it "
                               "with sudo: %3")},
    {CInterfaceText::PortExclusiveLeft,
     QT_TRANSLATE_NOOP("Port", "%1 is in exclusive mode, but no program this user can see has it open. Close the "
                               "program that uses it, or unplug the adapter and plug it in again; opening it once "
                               "as root also frees it.")},
    {CInterfaceText::NetServerClosed, QT_TRANSLATE_NOOP("Port", "%1: the device server closed the connection.")},
    {CInterfaceText::NetServerClosedSaying,
     QT_TRANSLATE_NOOP("Port", "%1: the device server closed the connection, saying: %2")},
    {CInterfaceText::NetSetupFlood,
     QT_TRANSLATE_NOOP("Port", "%1 sent more than %2 bytes before it answered the line settings; the connection "
                               "was dropped.")},
    {CInterfaceText::PortChecking, QT_TRANSLATE_NOOP("Port", "checking…")},
    {CInterfaceText::PortNoReply, QT_TRANSLATE_NOOP("Port", "No reply from %1.")},
    {CInterfaceText::PortNoPermissionOwner,
     QT_TRANSLATE_NOOP("Port", "No permission to open %1: only its owner %2 may use it. Ask the administrator to "
                               "give it a group you can join (a udev rule).")},
    {CInterfaceText::PortHeldHere,
     QT_TRANSLATE_NOOP("Port", "%1 is in use by %2 of this program. Let it finish, or stop it there, and try again.")},
    {CInterfaceText::PortHolderPanelWindow, QT_TRANSLATE_NOOP("Port", "the panel window")},
    {CInterfaceText::PortHolderSiteRun, QT_TRANSLATE_NOOP("Port", "the run of the site window (%1)")},
    {CInterfaceText::PortTooManyFiles,
     QT_TRANSLATE_NOOP("Port", "%1 could not be opened: too many open files. Close other programs, or serve fewer "
                               "panels at once (--jobs).")},
};
// The table has 32 rows, 0 to 31. What ties an argument to its place in a text is the number of
// the marker, not its position: QString::arg() fills each occurrence of a marker, so the group in
// PortNoPermission is given once, as %2, and appears twice. A translation may change the order of
// the markers but has to keep the same set of them.
static_assert(InEnumOrder(kPortTexts, CInterfaceText::PortTooManyFiles),
              "one English text for each PortText, in its order");

// Buttons, columns, states and messages share this table. Words that differ only in the closing …,
// as in SiteAddPanel and SiteAddPanelCaption, are two keys and need a translation each. A word
// that is in another table as well, such as "Port" in the Report one, is looked up here under
// "Site", so the two can be translated differently.
constexpr CSourceText<CInterfaceText::SiteText> kSiteTexts[] = {
    {CInterfaceText::OpenSiteItem, QT_TRANSLATE_NOOP("Site", "Open Site")},
    {CInterfaceText::SiteCaption, QT_TRANSLATE_NOOP("Site", "Site - %1")},
    {CInterfaceText::SiteUploadAll, QT_TRANSLATE_NOOP("Site", "Upload All")},
    {CInterfaceText::SiteCheckAll, QT_TRANSLATE_NOOP("Site", "Check All")},
    {CInterfaceText::SiteStop, QT_TRANSLATE_NOOP("Site", "Stop")},
    {CInterfaceText::SiteColumnPanel, QT_TRANSLATE_NOOP("Site", "Panel")},
    {CInterfaceText::SiteColumnPort, QT_TRANSLATE_NOOP("Site", "Port")},
    {CInterfaceText::SiteColumnProject, QT_TRANSLATE_NOOP("Site", "Project")},
    {CInterfaceText::SiteColumnState, QT_TRANSLATE_NOOP("Site", "State")},
    {CInterfaceText::SiteColumnProgress, QT_TRANSLATE_NOOP("Site", "Progress")},
    {CInterfaceText::SiteColumnResult, QT_TRANSLATE_NOOP("Site", "Result")},
    {CInterfaceText::SiteStateWaiting, QT_TRANSLATE_NOOP("Site", "waiting")},
    {CInterfaceText::SiteStateRunning, QT_TRANSLATE_NOOP("Site", "running")},
    {CInterfaceText::SiteStateDone, QT_TRANSLATE_NOOP("Site", "done")},
    {CInterfaceText::SiteStateStopped, QT_TRANSLATE_NOOP("Site", "stopped")},
    {CInterfaceText::SiteFileUnusable,
     QT_TRANSLATE_NOOP("Site", "The site file cannot be used. Nothing was opened or sent.")},
    {CInterfaceText::SiteLastSucceeded, QT_TRANSLATE_NOOP("Site", "last succeeded %1")},
    {CInterfaceText::SiteSaveResults, QT_TRANSLATE_NOOP("Site", "Save Results…")},
    {CInterfaceText::SiteResultsWriteFailed,
     QT_TRANSLATE_NOOP("Site", "Writing the results failed. An earlier file of that name is unchanged.")},
    {CInterfaceText::NewSiteItem, QT_TRANSLATE_NOOP("Site", "New Site")},
    {CInterfaceText::SiteNewCaption, QT_TRANSLATE_NOOP("Site", "new site")},
    {CInterfaceText::SiteAddPanel, QT_TRANSLATE_NOOP("Site", "Add Panel…")},
    {CInterfaceText::SiteEditPanel, QT_TRANSLATE_NOOP("Site", "Edit Panel…")},
    {CInterfaceText::SiteRemovePanel, QT_TRANSLATE_NOOP("Site", "Remove Panel")},
    {CInterfaceText::SiteSave, QT_TRANSLATE_NOOP("Site", "Save Site")},
    {CInterfaceText::SiteSaveAs, QT_TRANSLATE_NOOP("Site", "Save Site As…")},
    {CInterfaceText::SitePanelName, QT_TRANSLATE_NOOP("Site", "Name:")},
    {CInterfaceText::SitePortHint,
     QT_TRANSLATE_NOOP("Site", "COM1 to COM5, a device (such as /dev/ttyUSB0) or a network address (such as "
                               "tcp://192.168.1.50:4001, rfc2217://192.168.1.50:2217)")},
    {CInterfaceText::SiteNameEmpty, QT_TRANSLATE_NOOP("Site", "A panel needs a name.")},
    {CInterfaceText::SiteNameInvalid, QT_TRANSLATE_NOOP("Site", "A panel's name cannot hold a comma or a line break.")},
    {CInterfaceText::SiteNameTaken, QT_TRANSLATE_NOOP("Site", "Another panel is named %1 already.")},
    {CInterfaceText::SitePortEmpty, QT_TRANSLATE_NOOP("Site", "A panel needs a port.")},
    {CInterfaceText::SitePortInvalid,
     QT_TRANSLATE_NOOP("Site", "A port cannot hold a line break or be longer than %1 characters; a network address "
                               "is tcp://HOST:PORT or rfc2217://HOST:PORT.")},
    {CInterfaceText::SitePortTaken, QT_TRANSLATE_NOOP("Site", "The panel %1 is on that port already.")},
    {CInterfaceText::SiteWouldBeInvalid,
     QT_TRANSLATE_NOOP("Site", "The site file could not be read after this change:")},
    {CInterfaceText::SiteUnsavedQuestion,
     QT_TRANSLATE_NOOP("Site", "The site has changes not saved to its file. Save them?")},
    {CInterfaceText::SiteWriteFailed,
     QT_TRANSLATE_NOOP("Site", "Writing the site file failed. An earlier file of that name is unchanged.")},
    {CInterfaceText::SiteProjectChanged, QT_TRANSLATE_NOOP("Site", "changed on disk")},
    {CInterfaceText::SiteExportReport, QT_TRANSLATE_NOOP("Site", "Export Report…")},
    {CInterfaceText::SitePanelPort, QT_TRANSLATE_NOOP("Site", "Port:")},
    {CInterfaceText::SitePanelProject, QT_TRANSLATE_NOOP("Site", "Project:")},
    {CInterfaceText::SiteBrowse, QT_TRANSLATE_NOOP("Site", "Browse…")},
    {CInterfaceText::SiteProjectEmpty, QT_TRANSLATE_NOOP("Site", "A panel needs a project.")},
    {CInterfaceText::SiteAddPanelCaption, QT_TRANSLATE_NOOP("Site", "Add Panel")},
    {CInterfaceText::SiteEditPanelCaption, QT_TRANSLATE_NOOP("Site", "Edit Panel")},
    {CInterfaceText::SiteOk, QT_TRANSLATE_NOOP("Site", "OK")},
};
// SiteOk is 45 and the table has 46 rows. The check compares enum values, not wordings: two texts
// exchanged between rows whose values stand in order still compile, so a row's value and its words
// have to be read together when the table is edited.
static_assert(InEnumOrder(kSiteTexts, CInterfaceText::SiteOk),
              "one English text for each SiteText, in its order");

// "failed" stands in three rows: SiteStateFailed, SiteResultFailed and TrafficPurgeFailed. A
// translation is found by context and source text alone, so the three share one Chinese wording.
// To give one of them its own, its English or its context has to differ from the others'.
constexpr CSourceText<CInterfaceText::OutcomeText> kOutcomeTexts[] = {
    {CInterfaceText::UploadLineReport, QT_TRANSLATE_NOOP("Outcome", "line %1/%2 %3 %4")},
    {CInterfaceText::LineAcknowledged, QT_TRANSLATE_NOOP("Outcome", "acknowledged")},
    {CInterfaceText::LineWriteFailed, QT_TRANSLATE_NOOP("Outcome", "write failed")},
    {CInterfaceText::LineNoReply, QT_TRANSLATE_NOOP("Outcome", "no reply")},
    {CInterfaceText::LineEchoDiffers, QT_TRANSLATE_NOOP("Outcome", "echo differs (reply %1)")},
    {CInterfaceText::LineNotSent, QT_TRANSLATE_NOOP("Outcome", "not sent: %1")},
    {CInterfaceText::SiteNotBegun, QT_TRANSLATE_NOOP("Outcome", "not begun")},
    {CInterfaceText::SitePortOpen, QT_TRANSLATE_NOOP("Outcome", "port open")},
    {CInterfaceText::SiteLineAcknowledged, QT_TRANSLATE_NOOP("Outcome", "line %1/%2 acknowledged")},
    {CInterfaceText::SiteStoppedBefore, QT_TRANSLATE_NOOP("Outcome", "stopped before line %1/%2")},
    {CInterfaceText::SiteNotAsked, QT_TRANSLATE_NOOP("Outcome", "not asked")},
    {CInterfaceText::SiteStateFailed, QT_TRANSLATE_NOOP("Outcome", "failed")},
    {CInterfaceText::SiteResultOk, QT_TRANSLATE_NOOP("Outcome", "ok")},
    {CInterfaceText::SiteResultFailed, QT_TRANSLATE_NOOP("Outcome", "failed")},
    {CInterfaceText::SiteResultStopped, QT_TRANSLATE_NOOP("Outcome", "stopped")},
    {CInterfaceText::SiteProjectOfPanel,
     QT_TRANSLATE_NOOP("Outcome", "(the project of [%1], line %2 of the site file; nothing was sent)")},
    {CInterfaceText::TrafficNoReplyWithin, QT_TRANSLATE_NOOP("Outcome", "no reply within %1 ms")},
    {CInterfaceText::TrafficPurgeFailed, QT_TRANSLATE_NOOP("Outcome", "failed")},
    {CInterfaceText::TrafficPauseLength, QT_TRANSLATE_NOOP("Outcome", "%1 ms")},
    {CInterfaceText::TrafficWaitCutShort, QT_TRANSLATE_NOOP("Outcome", "wait cut short")},
    {CInterfaceText::ProjectNotRegularInput,
     QT_TRANSLATE_NOOP("Outcome", "The project file is not a regular file (it is a device or a pipe). Nothing was "
                                  "loaded.")},
    {CInterfaceText::SiteFileNotRegular,
     QT_TRANSLATE_NOOP("Outcome", "The site file is not a regular file (it is a device or a pipe). Nothing was "
                                  "opened.")},
    {CInterfaceText::SiteFileChangedOnDisk, QT_TRANSLATE_NOOP("Outcome", "file changed on disk")},
    {CInterfaceText::SiteFileChangedQuestion,
     QT_TRANSLATE_NOOP("Outcome", "The site file has changed since this window opened or saved it (another program "
                                  "or another window wrote it).\nSave: write this window's panels over it. "
                                  "Discard: drop the edits made here and read the file again.")},
    {CInterfaceText::LineReplyNotAwaited,
     QT_TRANSLATE_NOOP("Outcome", "line %1/%2 was sent; its reply was not awaited")},
};
// On the strength of this check Translated and TranslatedIn index the table directly, with no
// search and no range test. LineReplyNotAwaited is 24, and the rows run from 0 to 24.
static_assert(InEnumOrder(kOutcomeTexts, CInterfaceText::LineReplyNotAwaited),
              "one English text for each OutcomeText, in its order");

// ShortcutsItem and ShortcutsCaption hold the same words and so share one translation, but each
// enum value still needs a row of its own. The brackets of RecentMissing and RecentEmpty are part
// of the source text, so a translation has to bring its own.
constexpr CSourceText<CInterfaceText::WindowText> kWindowTexts[] = {
    {CInterfaceText::NewItem, QT_TRANSLATE_NOOP("Window", "New")},
    {CInterfaceText::OpenRecentItem, QT_TRANSLATE_NOOP("Window", "Open Recent")},
    {CInterfaceText::SaveAsItem, QT_TRANSLATE_NOOP("Window", "Save As")},
    {CInterfaceText::UndoItem, QT_TRANSLATE_NOOP("Window", "Undo")},
    {CInterfaceText::RedoItem, QT_TRANSLATE_NOOP("Window", "Redo")},
    {CInterfaceText::UserGuideItem, QT_TRANSLATE_NOOP("Window", "User Guide")},
    {CInterfaceText::ShortcutsItem, QT_TRANSLATE_NOOP("Window", "Keyboard Shortcuts")},
    {CInterfaceText::RecentMissing, QT_TRANSLATE_NOOP("Window", "(missing)")},
    {CInterfaceText::RecentGone,
     QT_TRANSLATE_NOOP("Window", "%1 is no longer there; it was taken off the recent list.")},
    {CInterfaceText::ChangedOnDiskQuestion,
     QT_TRANSLATE_NOOP("Window", "%1 was changed by another program since it was opened or saved here. Overwrite "
                                 "it with the project in the window?")},
    {CInterfaceText::Overwrite, QT_TRANSLATE_NOOP("Window", "Overwrite")},
    {CInterfaceText::SettingsDamaged,
     QT_TRANSLATE_NOOP("Window", "The settings file %1 could not be read, so DELVA starts with its defaults. The "
                                 "damaged file was kept as %2.")},
    {CInterfaceText::UserGuideMissing, QT_TRANSLATE_NOOP("Window", "The user guide %1 is not installed.")},
    {CInterfaceText::ShortcutsCaption, QT_TRANSLATE_NOOP("Window", "Keyboard Shortcuts")},
    {CInterfaceText::ShortcutsMenus,
     QT_TRANSLATE_NOOP("Window", "Alt+F, Alt+H, F10: drop a menu; Left, Right in a menu: the menus beside it")},
    {CInterfaceText::RecentEmpty, QT_TRANSLATE_NOOP("Window", "(empty)")},
};
static_assert(InEnumOrder(kWindowTexts, CInterfaceText::RecentEmpty),
              "one English text for each WindowText, in its order");

// VerifyFirstDifference takes three arguments. Filled in by chained arg() calls, a text put in for
// %2 that itself holds "%3" would be altered by the next call; one arg() call with all three
// replaces them together. VerifyNoReply and VerifyNotAsked repeat words of the Outcome table under
// a context of their own, and so are translated separately.
constexpr CSourceText<CInterfaceText::VerifyText> kVerifyTexts[] = {
    {CInterfaceText::VerifyItem, QT_TRANSLATE_NOOP("Verify", "Verify")},
    {CInterfaceText::ReadFromPanelItem, QT_TRANSLATE_NOOP("Verify", "Read From Panel")},
    {CInterfaceText::VerifyCaption, QT_TRANSLATE_NOOP("Verify", "Verify Panel - %1")},
    {CInterfaceText::VerifyColumnKey, QT_TRANSLATE_NOOP("Verify", "Key")},
    {CInterfaceText::VerifyColumnNumber, QT_TRANSLATE_NOOP("Verify", "No.")},
    {CInterfaceText::VerifyColumnProject, QT_TRANSLATE_NOOP("Verify", "Project's command")},
    {CInterfaceText::VerifyColumnPanel, QT_TRANSLATE_NOOP("Verify", "Panel's command")},
    {CInterfaceText::VerifyColumnResult, QT_TRANSLATE_NOOP("Verify", "Result")},
    {CInterfaceText::VerifyMatch, QT_TRANSLATE_NOOP("Verify", "match")},
    {CInterfaceText::VerifyDiffers, QT_TRANSLATE_NOOP("Verify", "differs")},
    {CInterfaceText::VerifyNoReply, QT_TRANSLATE_NOOP("Verify", "no reply")},
    {CInterfaceText::VerifyNotAsked, QT_TRANSLATE_NOOP("Verify", "not asked")},
    {CInterfaceText::VerifyNotReported,
     QT_TRANSLATE_NOOP("Verify", "The panel does not report groups and baud rates, so they are not verified.")},
    {CInterfaceText::VerifyProgress, QT_TRANSLATE_NOOP("Verify", "%1 of %2 commands asked")},
    {CInterfaceText::VerifySummary, QT_TRANSLATE_NOOP("Verify", "%1 of %2 commands match.")},
    {CInterfaceText::VerifyStopped, QT_TRANSLATE_NOOP("Verify", "Stopped; the remaining commands were not asked.")},
    {CInterfaceText::VerifyTakePanelCommand, QT_TRANSLATE_NOOP("Verify", "Take Panel's Command")},
    {CInterfaceText::VerifyAfterUpload, QT_TRANSLATE_NOOP("Verify", "Verify after upload")},
    {CInterfaceText::VerifyAllItem, QT_TRANSLATE_NOOP("Verify", "Verify All")},
    {CInterfaceText::ReadFromPanelCaption, QT_TRANSLATE_NOOP("Verify", "Read From Panel - %1")},
    {CInterfaceText::ReadFromPanelDone,
     QT_TRANSLATE_NOOP("Verify", "The panel answered %1 of %2 commands. Labels are empty, groups and baud rates at "
                                 "their defaults: the panel does not report them.")},
    {CInterfaceText::VerifyFirstDifference, QT_TRANSLATE_NOOP("Verify", "key %1: project \"%2\", panel \"%3\"")},
    {CInterfaceText::VerifySecondCommand, QT_TRANSLATE_NOOP("Verify", "%1 second")},
    {CInterfaceText::VerifyWriteFailed,
     QT_TRANSLATE_NOOP("Verify", "A line could not be written; the remaining commands were not asked.")},
    {CInterfaceText::VerifyUnreadable, QT_TRANSLATE_NOOP("Verify", "unreadable")},
    {CInterfaceText::VerifyFaultIncomplete, QT_TRANSLATE_NOOP("Verify", "the reply did not end with CR LF within the reply time-out")},
    {CInterfaceText::VerifyFaultForeignBytes, QT_TRANSLATE_NOOP("Verify", "the reply holds bytes no command can hold (a zero byte, \";\" or more after its line end)")},
    {CInterfaceText::VerifyFaultOtherKey, QT_TRANSLATE_NOOP("Verify", "the reply does not answer number %1")},
    {CInterfaceText::VerifyFaultLineFailed, QT_TRANSLATE_NOOP("Verify", "the line failed while the reply came")},
    {CInterfaceText::VerifyUnreadableReply, QT_TRANSLATE_NOOP("Verify", "key %1: the reply could not be read: %2")},
    {CInterfaceText::VerifyLineFailedAfter, QT_TRANSLATE_NOOP("Verify", "The line failed at key %1; the remaining commands were not asked.")},
    {CInterfaceText::VerifyNotAwaited, QT_TRANSLATE_NOOP("Verify", "asked, reply not awaited")},
};
// Taking a text out means taking out its enum value as well. With only the row of VerifyMatch
// gone, the table would have 31 rows against the 32 that VerifyNotAwaited, 31, calls for, and the
// build would stop here.
static_assert(InEnumOrder(kVerifyTexts, CInterfaceText::VerifyNotAwaited),
              "one English text for each VerifyText, in its order");

// A string found by an id of its own instead of by an offset. It has one wording, so it reads the
// same whichever language the rest of the window uses.
struct FrameworkString
{
    // Compared with an id that Load has already cut to its low 16 bits, so an id above 65535 here
    // would not be found.
    int nId;
    // May hold several fields parted by line feeds. The document template's string has seven, the
    // fourth and fifth of them empty; their line feeds have to stay, or the two fields after them
    // would move up into their places.
    const char16_t* pszText;
};

// The size is written out, so a fourth entry needs the 3 raised too. An id chosen here has to lie
// outside both catalogue ranges: CatalogueText tries those first, and an id within one would get
// the catalogue's text instead.
constexpr std::array<FrameworkString, 3> kFrameworkStrings = {{
    {CInterfaceText::kDocumentTemplateId,
     u"TOVIK\nHARVOK\nTOVIK\n\n\nTOVIK.Document\nTOVIK Document"},
    {CInterfaceText::kAppNameId, u"TOVIK"},
    {CInterfaceText::kIdlePromptId, u"就绪"},
}};

// Tries the Chinese range, then the English range, then the framework strings, and returns null
// when none of them has the id. The two ranges must not overlap, since an id in both would get the
// Chinese text.
const char16_t* CatalogueText(int nStringId)
{
    // Taking away the base turns an id into an offset: kChineseBase + 28 gives 28, the row of 文件.
    // An id below the base gives a negative number, which must be turned away before it is used as
    // an index, where it would become a huge unsigned one.
    const int nChinese = nStringId - CInterfaceText::kChineseBase;
    // The upper bound is exclusive: with offsets 0 to 52, offset 52 is still found and 53 goes on
    // to the tests below.
    if (nChinese >= 0 && nChinese < CInterfaceText::kOffsetCount)
        return kCatalogue[nChinese].pszChinese;
    // The same offsets counted from the other base: kEnglishBase + 28 gives File where
    // kChineseBase + 28 gave 文件. Changing the language of a catalogue text thus means changing the
    // base and keeping the offset.
    const int nEnglish = nStringId - CInterfaceText::kEnglishBase;
    if (nEnglish >= 0 && nEnglish < CInterfaceText::kOffsetCount)
        return kCatalogue[nEnglish].pszEnglish;
    // Reached only by ids outside both ranges. These ids are compared one by one, so they need not
    // follow one another and the order of the entries does not matter.
    for (const FrameworkString& entry : kFrameworkStrings) {
        if (entry.nId == nStringId)
            return entry.pszText;
    }
    // Null tells Load that no table has the id; an unknown id is not reported in any other way.
    return nullptr;
}

// Text is deduced from the table and from the value alike, so a value given with another enum's
// table does not compile. The context has no such check: it must equal the one in the table's
// QT_TRANSLATE_NOOP rows, because under a wrong one no translation is found and the English
// appears without any warning.
template <typename Text, std::size_t nCount>
QString Translated(const char* pszContext, const CSourceText<Text> (&texts)[nCount], Text text)
{
    // The translators are asked anew at each call and nothing is kept, so a newly installed
    // language shows from the next call on, while a QString handed out earlier keeps its old
    // wording. When no translator has the text, translate() returns the English source. The value
    // has to be one of the enum's own: a number beyond the last would index past the table.
    return QCoreApplication::translate(pszContext, texts[std::size_t(text)].pszEnglish);
}

// Does the work of Translated with the language named by the caller, so a text can be had in one
// language while the application shows the other. The rule for the context is the same: it has to
// match the table's rows.
template <typename Text, std::size_t nCount>
QString TranslatedIn(const char* pszContext, const CSourceText<Text> (&texts)[nCount], Text text, bool bChinese)
{
    // Fetched before the language is chosen, because both need it: for English it is the result,
    // for Chinese the key.
    const char* pszSource = texts[std::size_t(text)].pszEnglish;
    // English does not go through translate(), which would return Chinese while a Chinese
    // translator is installed. The bytes have to be decoded as UTF-8: the … in "Browse…" is three
    // bytes in the table and one character in the result.
    return bChinese ? CTranslation::InChinese(pszContext, pszSource) : QString::fromUtf8(pszSource);
}

} // namespace

// The language comes from the id, by the base it was counted from, and not from the installed
// translators. Installing a translator therefore changes what Text returns but leaves the strings
// loaded here as they were.
QString CInterfaceText::Load(int nStringId)
{
    // Only the low 16 bits of the id count: 0x10005 is looked up as 5, and -1 as 65535.
    // CatalogueText is thus never given a negative id by this call.
    const char16_t* pszText = CatalogueText(nStringId & 0xFFFF);
    // None of the strings written in the tables is empty, so an empty result means that the id has
    // no text. fromUtf16() reads up to the terminating zero and makes a QString that owns its
    // characters.
    return pszText ? QString::fromUtf16(pszText) : QString();
}

// The enum's type picks the overload, and with it the table and the context together, so a caller
// cannot mix them up. A further enum needs five things: a table, its static_assert, a context used
// in all of its rows, and an overload each of Text and TextIn.
QString CInterfaceText::Text(ReportText text)
{
    return Translated("Report", kReportTexts, text);
}

// The result still holds its markers: PortHeldBy comes back with %1, %2 and %3 in it, and shown
// without arg() it would display them as they are.
QString CInterfaceText::Text(PortText text)
{
    return Translated("Port", kPortTexts, text);
}

// A lookup traced: SiteStop is 4, row 4 holds "Stop", and translate() is asked for "Stop" in the
// context "Site". With no Chinese translator installed the answer is "Stop" itself.
QString CInterfaceText::Text(SiteText text)
{
    return Translated("Site", kSiteTexts, text);
}

// Two values with the same English, such as SiteResultFailed and TrafficPurgeFailed, return equal
// strings in either language, so the text returned cannot tell which value it came from.
QString CInterfaceText::Text(OutcomeText text)
{
    return Translated("Outcome", kOutcomeTexts, text);
}

QString CInterfaceText::Text(WindowText text)
{
    return Translated("Window", kWindowTexts, text);
}

QString CInterfaceText::Text(VerifyText text)
{
    return Translated("Verify", kVerifyTexts, text);
}

// Reads the same table as Text does, so a wording changed there changes for both. With bChinese
// false the answer is the table's English whichever translators are installed; with true it is
// whatever CTranslation::InChinese has for that source.
QString CInterfaceText::TextIn(ReportText text, bool bChinese)
{
    return TranslatedIn("Report", kReportTexts, text, bChinese);
}

// As with Text, the markers are still in the result, and arguments filled in later are not
// translated along with it. An argument that is itself a text, such as PortHolderPanelWindow, has
// to be fetched with the same bChinese, or the sentence mixes two languages.
QString CInterfaceText::TextIn(PortText text, bool bChinese)
{
    return TranslatedIn("Port", kPortTexts, text, bChinese);
}

QString CInterfaceText::TextIn(SiteText text, bool bChinese)
{
    return TranslatedIn("Site", kSiteTexts, text, bChinese);
}

// SiteResultOk is 12, so with bChinese false this returns "ok" letter for letter as row 12 has it.
// Editing that row changes the word wherever the English is asked for.
QString CInterfaceText::TextIn(OutcomeText text, bool bChinese)
{
    return TranslatedIn("Outcome", kOutcomeTexts, text, bChinese);
}

QString CInterfaceText::TextIn(WindowText text, bool bChinese)
{
    return TranslatedIn("Window", kWindowTexts, text, bChinese);
}

// VerifyDiffers is 9: with bChinese false the result is "differs" from row 9, and with true that
// same word goes to CTranslation::InChinese under the context "Verify".
QString CInterfaceText::TextIn(VerifyText text, bool bChinese)
{
    return TranslatedIn("Verify", kVerifyTexts, text, bChinese);
}
