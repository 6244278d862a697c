#include "ReportText.h"

#include <array>
#include <utility>

namespace {

// English, then Chinese, in the order of CReportText::Id.
const std::array<std::pair<const char*, const char*>, CReportText::Count> kTexts = {{
    {"Project report", "项目报告"},
    {"Site report", "现场报告"},
    {"Project file:", "项目文件："},
    {"Site file:", "现场文件："},
    {"SHA-256:", "SHA-256："},
    {"Date:", "日期："},
    {"Keys", "按键"},
    {"The 25 lines an upload sends", "上传发送的 25 行"},
    {"Key", "按键"},
    {"Label", "标签"},
    {"Command", "命令"},
    {"Hex", "十六进制"},
    {"Group", "组"},
    {"Rate", "波特率"},
    {"second command", "第二条命令"},
    {"Line", "行"},
    {"Panel", "面板"},
    {"Port", "端口"},
    {"Project", "项目"},
    {"Last result", "最近结果"},
    {"(none given)", "（未提供）"},
    {"(not saved)", "（未保存）"},
    {"split by ';': an upload refuses this project", "被 ';' 分开：上传拒绝此项目"},
}};

} // namespace

QString CReportText::Text(Id id, bool bChinese)
{
    const auto& [pszEnglish, pszChinese] = kTexts[size_t(id)];
    return QString::fromUtf8(bChinese ? pszChinese : pszEnglish);
}
