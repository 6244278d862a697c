/*
 * Holds the wording for reading a panel's commands back and comparing them with the project, in
 * Chinese and English. VerifyText() takes the group's first offset off the one it is given and
 * returns that entry in the language asked for. Texts with % markers are patterns, to be filled
 * after the lookup.
 */
#include "VerifyTexts.h"

#include "InterfaceText.h"

#include <array>

namespace {

struct CVerifyTextPair
{
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
};

// The numbers in the markers, not their places, bind the arguments, so a pair may order them as
// its language needs. With 3 and 8, "%1 of %2 commands match." becomes "3 of 8 commands match.",
// while the Chinese names the 8 first. Renumbering one half alone would swap the figures in that
// language.
constexpr std::array<CVerifyTextPair, CInterfaceText::kVerifyTextCount> kVerifyTexts = {{
    {u"校验", u"Verify"},
    {u"从面板读取", u"Read From Panel"},
    {u"校验面板 - %1", u"Verify Panel - %1"},
    {u"按键", u"Key"},
    {u"编号", u"No."},
    {u"项目中的指令", u"Project's command"},
    {u"面板中的指令", u"Panel's command"},
    {u"结果", u"Result"},
    {u"一致", u"match"},
    {u"不同", u"differs"},
    {u"无应答", u"no reply"},
    {u"未查询", u"not asked"},
    {u"面板不报告分组和波特率，因此不对其进行校验。", u"The panel does not report groups and baud rates, so they are not verified."},
    {u"已查询 %1 / %2 条指令", u"%1 of %2 commands asked"},
    {u"%2 条指令中有 %1 条一致。", u"%1 of %2 commands match."},
    {u"已停止，其余指令未查询。", u"Stopped; the remaining commands were not asked."},
    {u"采用面板的指令", u"Take Panel's Command"},
    {u"上传后校验", u"Verify after upload"},
    {u"全部校验", u"Verify All"},
    {u"从面板读取 - %1", u"Read From Panel - %1"},
    {u"面板应答了 %2 条指令中的 %1 条。标签为空，分组和波特率为默认值：面板不报告它们。",
     u"The panel answered %1 of %2 commands. Labels are empty, groups and baud rates at their defaults: the panel does not report them."},
    {u"按键 %1：项目为 \"%2\"，面板为 \"%3\"", u"key %1: project \"%2\", panel \"%3\""},
    {u"%1 第二条", u"%1 second"},
    {u"数据发送失败，其余指令未查询。", u"A line could not be written; the remaining commands were not asked."},
    {u"无法读取", u"unreadable"},
    {u"超时前应答未以回车换行结束", u"the reply did not end with CR LF within the reply time-out"},
    {u"应答含有指令不能包含的字节（零字节、\";\"或行尾之后的内容）",
     u"the reply holds bytes no command can hold (a zero byte, \";\" or more after its line end)"},
    {u"应答不是对第 %1 号的回答", u"the reply does not answer number %1"},
    {u"应答途中线路中断", u"the line failed while the reply came"},
    {u"按键 %1：无法读取应答：%2", u"key %1: the reply could not be read: %2"},
    {u"在按键 %1 时线路中断，其余指令未查询。", u"The line failed at key %1; the remaining commands were not asked."},
    {u"已查询，未等待应答", u"asked, reply not awaited"},
}};

} // namespace

const char16_t* VerifyText(int nOffset, bool bChinese)
{
    // kVerifyFirstOffset + 8 gives 8, "match", and the next offset "differs"; the order of the
    // entries must stay that of the offsets.
    const int nText = nOffset - CInterfaceText::kVerifyFirstOffset;
    if (nText < 0 || nText >= CInterfaceText::kVerifyTextCount)
        return nullptr;
    return bChinese ? kVerifyTexts[size_t(nText)].pszChinese : kVerifyTexts[size_t(nText)].pszEnglish;
}
