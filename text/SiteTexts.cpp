/*
 * Supplies the words of the site window in both languages: commands, column heads, states, and the
 * reasons a panel or a site file is turned down. SiteText() maps an offset to a position in one
 * constant table and returns the Chinese or the English half of the pair found there. The language
 * is a parameter, so the table itself knows nothing of the current one.
 */
#include "SiteTexts.h"

#include "InterfaceText.h"

#include <array>

namespace {

struct CSiteTextPair
{
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
};

// Positions are the offsets, so new texts belong at the end, with kSiteTextCount raised to match.
// Texts that look alike are separate entries on purpose of their use: "Add Panel…" and "Add Panel"
// differ by the ellipsis. The longest port allowed is passed in as %1, so the limit is not written
// here.
constexpr std::array<CSiteTextPair, CInterfaceText::kSiteTextCount> kSiteTexts = {{
    {u"打开工程现场", u"Open Site"},
    {u"工程现场 - %1", u"Site - %1"},
    {u"全部上传", u"Upload All"},
    {u"全部检查", u"Check All"},
    {u"停止", u"Stop"},
    {u"面板", u"Panel"},
    {u"串口", u"Port"},
    {u"项目文件", u"Project"},
    {u"状态", u"State"},
    {u"进度", u"Progress"},
    {u"结果", u"Result"},
    {u"等待", u"waiting"},
    {u"进行中", u"running"},
    {u"完成", u"done"},
    {u"已停止", u"stopped"},
    {u"工程现场文件无法使用，未打开或发送任何内容。", u"The site file cannot be used. Nothing was opened or sent."},
    {u"最后成功：%1", u"last succeeded %1"},
    {u"保存结果…", u"Save Results…"},
    {u"写入结果失败，同名的原有文件保持不变。", u"Writing the results failed. An earlier file of that name is unchanged."},
    {u"新建工程现场", u"New Site"},
    {u"新工程现场", u"new site"},
    {u"添加面板…", u"Add Panel…"},
    {u"编辑面板…", u"Edit Panel…"},
    {u"删除面板", u"Remove Panel"},
    {u"保存工程现场", u"Save Site"},
    {u"工程现场另存为…", u"Save Site As…"},
    {u"名称：", u"Name:"},
    {u"COM1 至 COM5、设备（例如 /dev/ttyUSB0）或网络地址（例如 tcp://192.168.1.50:4001、rfc2217://192.168.1.50:2217）",
     u"COM1 to COM5, a device (such as /dev/ttyUSB0) or a network address (such as tcp://192.168.1.50:4001, rfc2217://192.168.1.50:2217)"},
    {u"面板需要一个名称。", u"A panel needs a name."},
    {u"面板名称不能包含逗号或换行。", u"A panel's name cannot hold a comma or a line break."},
    {u"已有名为 %1 的面板。", u"Another panel is named %1 already."},
    {u"面板需要一个串口。", u"A panel needs a port."},
    {u"串口名称不能包含换行，也不能超过 %1 个字符；网络地址写作 tcp://主机:端口 或 rfc2217://主机:端口。",
     u"A port cannot hold a line break or be longer than %1 characters; a network address is tcp://HOST:PORT or rfc2217://HOST:PORT."},
    {u"面板 %1 已使用该串口。", u"The panel %1 is on that port already."},
    {u"这样修改后工程现场文件将无法读取：", u"The site file could not be read after this change:"},
    {u"工程现场有尚未保存到文件的修改。是否保存？", u"The site has changes not saved to its file. Save them?"},
    {u"写入工程现场文件失败，同名的原有文件保持不变。", u"Writing the site file failed. An earlier file of that name is unchanged."},
    {u"磁盘上已更改", u"changed on disk"},
    {u"导出报告…", u"Export Report…"},
    {u"串口：", u"Port:"},
    {u"项目文件：", u"Project:"},
    {u"浏览…", u"Browse…"},
    {u"面板需要一个项目文件。", u"A panel needs a project."},
    {u"添加面板", u"Add Panel"},
    {u"编辑面板", u"Edit Panel"},
    {u"确定", u"OK"},
}};

} // namespace

const char16_t* SiteText(int nOffset, bool bChinese)
{
    // With kSiteFirstOffset + 12 this is 12, "running"; an offset of an earlier group comes out
    // negative.
    const int nText = nOffset - CInterfaceText::kSiteFirstOffset;
    if (nText < 0 || nText >= CInterfaceText::kSiteTextCount)
        return nullptr;
    // The cast comes after the range check, as a negative index would become a huge one.
    return bChinese ? kSiteTexts[size_t(nText)].pszChinese : kSiteTexts[size_t(nText)].pszEnglish;
}
