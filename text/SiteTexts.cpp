#include "SiteTexts.h"

#include "InterfaceText.h"

#include <array>

namespace {

struct CSiteTextPair
{
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
};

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
}};

} // namespace

const char16_t* SiteText(int nOffset, bool bChinese)
{
    const int nText = nOffset - CInterfaceText::kSiteFirstOffset;
    if (nText < 0 || nText >= CInterfaceText::kSiteTextCount)
        return nullptr;
    return bChinese ? kSiteTexts[size_t(nText)].pszChinese : kSiteTexts[size_t(nText)].pszEnglish;
}
