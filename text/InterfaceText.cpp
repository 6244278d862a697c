#include "InterfaceText.h"

#include "OutcomeTexts.h"
#include "PortTexts.h"
#include "SiteTexts.h"
#include "WindowTexts.h"
#include "VerifyTexts.h"

#include <array>

namespace {

struct CataloguePair
{
    const char16_t* pszChinese;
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

// The project-file reports, from kReportFirstOffset on. They say what went
// wrong and what became of the project on screen or the file on disk. The
// upload's progress, the unsaved-keys question and the key dialog's wait
// follow them.
constexpr std::array<CataloguePair, CInterfaceText::kReportCount> kReports = {{
    {u"无法打开项目文件。", u"Cannot open the project file."},
    {u"无法创建项目文件。", u"Cannot create the project file."},
    {u"项目文件在全部内容读完之前就结束了，未载入任何内容。",
     u"The project file ends before all of its contents were read. Nothing was loaded."},
    {u"项目文件包含意外的类，未载入任何内容。",
     u"The project file holds an unexpected class. Nothing was loaded."},
    {u"项目文件的架构版本不符，未载入任何内容。",
     u"The project file has a wrong schema. Nothing was loaded."},
    {u"项目文件格式错误，未载入任何内容。", u"The project file has a bad format. Nothing was loaded."},
    {u"写入项目文件失败，原有文件保持不变。",
     u"Writing the project file failed. The earlier file is unchanged."},
    {u"项目文本第 %1 行无法识别：%2", u"Line %1 of the project text is not understood: %2"},
    {u"项目文本第 %1 行：%2 的值无效。", u"Line %1 of the project text: bad value for %2."},
    {u"项目文本第 %1 行：缺少 %2。", u"Line %1 of the project text: %2 is missing."},
    {u"项目文本第 %1 行：%2 重复出现。", u"Line %1 of the project text: %2 is given twice."},
    {u"目标不是普通文件（而是设备或管道），未写入任何内容。",
     u"The target is not a regular file (it is a device or a pipe). Nothing was written."},
    {u"项目文件大于 16 MiB，超出任何项目的大小，未载入任何内容。",
     u"The project file is larger than 16 MiB, more than any project can be. Nothing was loaded."},
    {u"项目文本大于 16 MiB，超出任何项目的大小，未读取任何内容。",
     u"The project text is larger than 16 MiB, more than any project can be. Nothing was read."},
    {u"项目文本第 %1 行：%2 含有“;”，它会在面板上提前结束一行。",
     u"Line %1 of the project text: %2 holds \";\", which ends a line on the panel."},
    {u"命令不能含有“;”：它会在面板上提前结束一行。", u"A command cannot hold \";\": it ends a line on the panel."},
    {u"按键 %1 的命令含有“;”，它会在面板上提前结束一行。未发送任何内容。",
     u"Key %1's command holds \";\", which ends a line on the panel. Nothing was sent."},
    {u"上传", u"Upload"},
    {u"第 %1 行，共 %2 行", u"line %1 of %2"},
    {u"上传已取消，停在第 %1 行（共 %2 行）之前。", u"Upload cancelled before line %1 of %2."},
    {u"按键设置已更改，尚未保存到项目文件。是否保存？",
     u"The key settings have changed since they were last saved to a project file. Save them?"},
    {u"不保存", u"Discard"},
    {u"正在等待面板应答…… %1 秒", u"Waiting for the panel... %1 s"},
    {u"写入项目文件失败，未留下任何文件。", u"Writing the project file failed. No file was left behind."},
    {u"文件名含有本系统字符集（UTF-8）无法表示的字节，无法以其本名打开或写入。未读写任何内容。",
     u"The file name holds bytes that are not valid in this system's character set (UTF-8), so the file "
     u"cannot be opened or written under its own name. Nothing was read or written."},
    {u"上传仍在进行。是否停止上传并关闭窗口？", u"An upload is still running. Stop it and close the window?"},
    {u"停止上传", u"Stop Upload"},
    {u"继续上传", u"Keep Uploading"},
    {u"导出报告", u"Export Report"},
    {u"写入报告失败，同名的原有文件保持不变。",
     u"Writing the report failed. An earlier file of that name is unchanged."},
    {u"通信记录", u"Traffic"},
    {u"时间", u"Time"},
    {u"毫秒", u"ms"},
    {u"串口", u"Port"},
    {u"方向", u"Direction"},
    {u"文本", u"Text"},
    {u"十六进制", u"Hex"},
    {u"结果", u"Verdict"},
    {u"应有回显", u"Expected echo"},
    {u"发送", u"sent"},
    {u"接收", u"read"},
    {u"打开", u"port"},
    {u"全部串口", u"All ports"},
    {u"只显示失败", u"Only failures"},
    {u"暂停", u"Pause"},
    {u"清除", u"Clear"},
    {u"复制", u"Copy"},
    {u"只保留最近的 10000 行，已舍弃较早的 %1 行。", u"Only the last 10,000 rows are kept; %1 older rows were dropped."},
    {u"写入通信记录失败，同名的原有文件保持不变。",
     u"Writing the traffic file failed. An earlier file of that name is unchanged."},
    {u"无应答", u"no reply"},
    {u"清空", u"purge"},
    {u"停顿", u"pause"},
    {u"停止", u"stop"},
    {u"故障", u"failure"},
}};

static_assert(CInterfaceText::kReportFirstOffset >= CInterfaceText::kOffsetCount
                  && CInterfaceText::kChineseBase + CInterfaceText::kReportFirstOffset
                         > CInterfaceText::kEnglishBase + CInterfaceText::kOffsetCount,
              "report ids must lie outside both catalogue ranges");
static_assert(CInterfaceText::kReportCount
                  <= CInterfaceText::kEnglishBase - CInterfaceText::kChineseBase,
              "the Chinese and English report ids must not overlap");

static_assert(CInterfaceText::kPortFirstOffset >= CInterfaceText::kReportFirstOffset + 2 * CInterfaceText::kReportCount
                  && CInterfaceText::kChineseBase + CInterfaceText::kPortFirstOffset
                         >= CInterfaceText::kEnglishBase + CInterfaceText::kReportFirstOffset + CInterfaceText::kReportCount
                  && CInterfaceText::kPortTextCount <= CInterfaceText::kEnglishBase - CInterfaceText::kChineseBase,
              "port text ids must lie clear of the catalogue, the reports and each other");
static_assert(CInterfaceText::kSiteFirstOffset >= CInterfaceText::kPortFirstOffset + 2 * CInterfaceText::kPortTextCount
                  && CInterfaceText::kChineseBase + CInterfaceText::kSiteFirstOffset
                         > CInterfaceText::kEnglishBase + CInterfaceText::kPortFirstOffset + CInterfaceText::kPortTextCount
                  && CInterfaceText::kSiteTextCount <= CInterfaceText::kEnglishBase - CInterfaceText::kChineseBase,
              "site text ids must lie clear of the port texts and of each other");
// A block's Chinese ids run from kChineseBase + its first offset, its
// English ids kEnglishBase - kChineseBase further on; the next block starts
// after both.
constexpr bool BlockFollows(int nFirstOffset, int nCount, int nNextOffset)
{
    return nCount <= CInterfaceText::kEnglishBase - CInterfaceText::kChineseBase
        && CInterfaceText::kChineseBase + nNextOffset >= CInterfaceText::kEnglishBase + nFirstOffset + nCount;
}

static_assert(BlockFollows(CInterfaceText::kSiteFirstOffset, CInterfaceText::kSiteTextCount,
                           CInterfaceText::kWindowFirstOffset)
                  && BlockFollows(CInterfaceText::kWindowFirstOffset, CInterfaceText::kWindowTextCount,
                                  CInterfaceText::kVerifyFirstOffset)
                  && BlockFollows(CInterfaceText::kVerifyFirstOffset, CInterfaceText::kVerifyTextCount,
                                  CInterfaceText::kOutcomeFirstOffset)
                  && BlockFollows(CInterfaceText::kOutcomeFirstOffset, CInterfaceText::kOutcomeTextCount, 0xFFFF),
              "the site, window, verify and outcome text ids must lie clear of each other");

const char16_t* ReportText(int nOffset, bool bChinese)
{
    const int nReport = nOffset - CInterfaceText::kReportFirstOffset;
    if (nReport < 0 || nReport >= CInterfaceText::kReportCount)
        return nullptr;
    return bChinese ? kReports[nReport].pszChinese : kReports[nReport].pszEnglish;
}

struct FrameworkString
{
    int nId;
    const char16_t* pszText;
};

constexpr std::array<FrameworkString, 3> kFrameworkStrings = {{
    {CInterfaceText::kDocumentTemplateId,
     u"TOVIK\nHARVOK\nTOVIK\n\n\nTOVIK.Document\nTOVIK Document"},
    {CInterfaceText::kAppNameId, u"TOVIK"},
    {CInterfaceText::kIdlePromptId, u"就绪"},
}};

const char16_t* CatalogueText(int nStringId)
{
    const int nChinese = nStringId - CInterfaceText::kChineseBase;
    if (nChinese >= 0 && nChinese < CInterfaceText::kOffsetCount)
        return kCatalogue[nChinese].pszChinese;
    const int nEnglish = nStringId - CInterfaceText::kEnglishBase;
    if (nEnglish >= 0 && nEnglish < CInterfaceText::kOffsetCount)
        return kCatalogue[nEnglish].pszEnglish;
    if (const char16_t* pszReport = ReportText(nChinese, true))
        return pszReport;
    if (const char16_t* pszReport = ReportText(nEnglish, false))
        return pszReport;
    if (const char16_t* pszPort = PortText(nChinese, true))
        return pszPort;
    if (const char16_t* pszPort = PortText(nEnglish, false))
        return pszPort;
    if (const char16_t* pszSite = SiteText(nChinese, true))
        return pszSite;
    if (const char16_t* pszSite = SiteText(nEnglish, false))
        return pszSite;
    if (const char16_t* pszOutcome = OutcomeText(nChinese, true))
        return pszOutcome;
    if (const char16_t* pszOutcome = OutcomeText(nEnglish, false))
        return pszOutcome;
    if (const char16_t* pszWindow = WindowText(nChinese, true))
        return pszWindow;
    if (const char16_t* pszWindow = WindowText(nEnglish, false))
        return pszWindow;
    if (const char16_t* pszVerify = VerifyText(nChinese, true))
        return pszVerify;
    if (const char16_t* pszVerify = VerifyText(nEnglish, false))
        return pszVerify;
    for (const FrameworkString& entry : kFrameworkStrings) {
        if (entry.nId == nStringId)
            return entry.pszText;
    }
    return nullptr;
}

} // namespace

QString CInterfaceText::Load(int nStringId)
{
    const char16_t* pszText = CatalogueText(nStringId & 0xFFFF);
    return pszText ? QString::fromUtf16(pszText) : QString();
}
