/*
 * Keeps the panel window's wording for its file, undo and help in both languages, and returns the
 * entry that lies as far into the table as the offset lies beyond kWindowFirstOffset.
 */
#include "WindowTexts.h"

#include "InterfaceText.h"

#include <array>

namespace {

struct CWindowTextPair
{
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
};

// "Keyboard Shortcuts" stands twice, at 6 and 13, under two offsets. Dropping one as a duplicate
// would move the entries behind it and give their offsets the wrong words.
constexpr std::array<CWindowTextPair, CInterfaceText::kWindowTextCount> kWindowTexts = {{
    {u"新建", u"New"},
    {u"最近打开", u"Open Recent"},
    {u"另存为", u"Save As"},
    {u"撤销", u"Undo"},
    {u"重做", u"Redo"},
    {u"用户指南", u"User Guide"},
    {u"键盘快捷键", u"Keyboard Shortcuts"},
    {u"（文件不存在）", u"(missing)"},
    {u"%1 已不存在，已从最近打开列表中移除。", u"%1 is no longer there; it was taken off the recent list."},
    {u"%1 在此打开或保存之后已被其他程序修改。是否用窗口中的项目覆盖它？",
     u"%1 was changed by another program since it was opened or saved here. Overwrite it with the project in "
     u"the window?"},
    {u"覆盖", u"Overwrite"},
    {u"无法读取设置文件 %1，DELVA 以默认设置启动。损坏的文件已保留为 %2。",
     u"The settings file %1 could not be read, so DELVA starts with its defaults. The damaged file was kept as "
     u"%2."},
    {u"未安装用户指南 %1。", u"The user guide %1 is not installed."},
    {u"键盘快捷键", u"Keyboard Shortcuts"},
    {u"Alt+F、Alt+H、F10：打开菜单；菜单中 Left、Right：相邻的菜单",
     u"Alt+F, Alt+H, F10: drop a menu; Left, Right in a menu: the menus beside it"},
    {u"（空）", u"(empty)"},
}};

} // namespace

const char16_t* WindowText(int nOffset, bool bChinese)
{
    // kWindowFirstOffset + 3 gives 3, "Undo"; anything below the group turns negative and is
    // refused by the check that follows.
    const int nText = nOffset - CInterfaceText::kWindowFirstOffset;
    if (nText < 0 || nText >= CInterfaceText::kWindowTextCount)
        return nullptr;
    return bChinese ? kWindowTexts[size_t(nText)].pszChinese : kWindowTexts[size_t(nText)].pszEnglish;
}
