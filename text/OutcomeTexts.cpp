/*
 * Pairs the Chinese and English wording of outcomes and finds a pair by its position.
 * OutcomeText() subtracts the first offset of this group and uses the rest as the index into the
 * table. The table is constant, so threads can read it at the same time.
 */
#include "OutcomeTexts.h"

#include "InterfaceText.h"

#include <array>

namespace {

struct COutcomeTextPair
{
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
};

// The order is the rule here: an entry moved or inserted shifts the offsets behind it. That is why
// "failed" stands at 11, 13 and 17, each under its own offset. Both texts of a pair use the same %
// numbers, though not always in the same order: entry 15 names %2 first in Chinese.
constexpr std::array<COutcomeTextPair, CInterfaceText::kOutcomeTextCount> kOutcomeTexts = {{
    {u"第 %1/%2 行 %3 %4", u"line %1/%2 %3 %4"},
    {u"已确认", u"acknowledged"},
    {u"写入失败", u"write failed"},
    {u"无应答", u"no reply"},
    {u"回显不符（应答 %1）", u"echo differs (reply %1)"},
    {u"未发送：%1", u"not sent: %1"},
    {u"未开始", u"not begun"},
    {u"串口已打开", u"port open"},
    {u"第 %1/%2 行已确认", u"line %1/%2 acknowledged"},
    {u"在第 %1/%2 行之前停止", u"stopped before line %1/%2"},
    {u"未查询", u"not asked"},
    {u"失败", u"failed"},
    {u"成功", u"ok"},
    {u"失败", u"failed"},
    {u"已停止", u"stopped"},
    {u"（工程现场文件第 %2 行 [%1] 面板的项目文件；未发送任何内容）",
     u"(the project of [%1], line %2 of the site file; nothing was sent)"},
    {u"%1 毫秒内无应答", u"no reply within %1 ms"},
    {u"失败", u"failed"},
    {u"%1 毫秒", u"%1 ms"},
    {u"等待被中断", u"wait cut short"},
    {u"项目文件不是普通文件（而是设备或管道），未载入任何内容。",
     u"The project file is not a regular file (it is a device or a pipe). Nothing was loaded."},
    {u"工程现场文件不是普通文件（而是设备或管道），未打开任何内容。",
     u"The site file is not a regular file (it is a device or a pipe). Nothing was opened."},
    {u"磁盘上的文件已更改", u"file changed on disk"},
    {u"工程现场文件在本窗口打开或保存之后已被更改（被其他程序或另一个窗口）。\n"
     u"保存：用本窗口的面板覆盖它。不保存：放弃本窗口的修改，重新读取该文件。",
     u"The site file has changed since this window opened or saved it (another program or another window "
     u"wrote it).\nSave: write this window's panels over it. Discard: drop the edits made here and read the "
     u"file again."},
    {u"第 %1/%2 行已发送；未等待其应答", u"line %1/%2 was sent; its reply was not awaited"},
}};

} // namespace

const char16_t* OutcomeText(int nOffset, bool bChinese)
{
    // kOutcomeFirstOffset + 2 gives 2, "write failed".
    const int nText = nOffset - CInterfaceText::kOutcomeFirstOffset;
    if (nText < 0 || nText >= CInterfaceText::kOutcomeTextCount)
        return nullptr;
    return bChinese ? kOutcomeTexts[size_t(nText)].pszChinese : kOutcomeTexts[size_t(nText)].pszEnglish;
}
