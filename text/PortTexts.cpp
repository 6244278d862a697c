/*
 * Words what can go wrong with a port, along with a few labels and prompts about ports, in Chinese
 * and English. PortText() turns an offset into an index by subtracting kPortFirstOffset, checks it
 * against the table and picks the language asked for. What it returns is a bare pattern, whose %
 * markers are still to be filled with the port, program, group or time. Nothing is stored between
 * calls.
 */
#include "PortTexts.h"

#include "InterfaceText.h"

#include <array>

namespace {

// One text in both languages. The two carry the same % numbers, so the same arguments fit
// whichever is chosen. A number may stand more than once: QString::arg() replaces each occurrence,
// so one group name fills both %2 of the usermod advice. The last two entries are phrases, not
// messages; they are worded to stand as the %2 of "%1 is in use by %2 of this program", so a
// change to that sentence must be read with both of them.
struct CPortTextPair
{
    // Literals live as long as the program, so a returned pointer needs no copy and must not be
    // freed.
    const char16_t* pszChinese;
    const char16_t* pszEnglish;
};

// Each says why a port did not open and what to do about it; %1 is the port
// (with its device or address), the other arguments as named.
constexpr std::array<CPortTextPair, CInterfaceText::kPortTextCount> kPortTexts = {{
    {u"%1 不存在。现有串口：%2。", u"%1 is not present. Serial ports present: %2."},
    {u"%1 不存在，本机也没有任何串口。请插入串口适配器后重试。",
     u"%1 is not present, and there is no serial port at all. Plug in the adapter and try again."},
    {u"%1 的适配器（%2）已拔出。请重新插入，或选择其他串口。",
     u"The adapter of %1 (%2) has been unplugged. Plug it in again, or choose another port."},
    {u"%1 正被另一个程序占用：%2（进程 %3）。请关闭该程序后重试。",
     u"%1 is in use by another program: %2 (process %3). Close it and try again."},
    {u"%1 正被另一个程序占用。请关闭该程序后重试。", u"%1 is in use by another program. Close it and try again."},
    {u"没有打开 %1 的权限；它属于 %2 组。请运行 sudo usermod -aG %2 $USER，然后重新登录。",
     u"No permission to open %1; it belongs to group %2. Run sudo usermod -aG %2 $USER, then log in again."},
    {u"没有打开 %1 的权限：您已在 %2 组中，但本次登录早于加入该组。请注销后重新登录。",
     u"No permission to open %1: you are in group %2, but this session began before you joined it. Log out and in "
     u"again."},
    {u"%1 不是串口（不是终端设备）。", u"%1 is no serial port (not a terminal)."},
    {u"无法将 %1 设为 9600 波特、8 位数据、无校验、1 位停止位。",
     u"%1 cannot be set to 9600 baud, 8 data bits, no parity, 1 stop bit."},
    {u"%1 不是可用的端口名：请写设备路径、COM1 至 COM5、tcp://主机:端口 或 rfc2217://主机:端口。",
     u"%1 is no port name: write a device path, COM1 to COM5, tcp://HOST:PORT or rfc2217://HOST:PORT."},
    {u"找不到 %1 的主机。请检查地址。", u"The host of %1 is not known. Check the address."},
    {u"%1 拒绝连接。请检查端口号，以及串口服务器是否开启。",
     u"%1 refused the connection. Check the port number and that the device server is on."},
    {u"无法到达 %1。请检查地址和网线。", u"%1 cannot be reached. Check the address and the network cable."},
    {u"%1 在 %2 秒内没有应答。请检查地址和网络。", u"%1 did not answer within %2 seconds. Check the address and the network."},
    {u"%1 不允许本程序设置串口参数（RFC 2217）。请改用 tcp:// 地址，并在串口服务器上设为 9600 8N1。",
     u"%1 does not let this program set the line (RFC 2217). Name it tcp://HOST:PORT instead, and set the server's "
     u"port to 9600 8N1."},
    {u"%1：%2", u"%1: %2"},
    {u"其他…", u"Other…"},
    {u"其他串口", u"Other Port"},
    {u"%1 的设备或地址（例如 /dev/ttyUSB0、tcp://192.168.1.50:4001、rfc2217://192.168.1.50:2217）：",
     u"Device or address for %1 (such as /dev/ttyUSB0, tcp://192.168.1.50:4001, rfc2217://192.168.1.50:2217):"},
    {u"%1 被锁文件 %2 锁定，但该文件没有指明正在运行的程序。如果确实没有程序在使用 %1，请删除该文件：%3",
     u"%1 is locked by the lock file %2, which names no running program. If no program is using %1, remove the file: "
     u"%3"},
    {u"%1 被锁文件 %2 锁定，但该文件没有指明正在运行的程序，且它属于其他用户。如果确实没有程序在使用 %1，"
     u"请由其所有者或用 sudo 删除该文件：%3",
     u"%1 is locked by the lock file %2, which names no running program and belongs to another user. If no program "
     u"is using %1, have its owner remove it, or remove it with sudo: %3"},
    {u"%1 处于独占模式，但看不到任何打开它的程序。请关闭使用它的程序，或拔下适配器后重新插入；以 root 身份打开一次也能解除。",
     u"%1 is in exclusive mode, but no program this user can see has it open. Close the program that uses it, or "
     u"unplug the adapter and plug it in again; opening it once as root also frees it."},
    {u"%1：串口服务器关闭了连接。", u"%1: the device server closed the connection."},
    {u"%1：串口服务器关闭了连接，并说：%2", u"%1: the device server closed the connection, saying: %2"},
    {u"%1 在应答串口设置之前发送了超过 %2 字节，已断开。",
     u"%1 sent more than %2 bytes before it answered the line settings; the connection was dropped."},
    {u"检查中…", u"checking…"},
    {u"%1 没有应答。", u"No reply from %1."},
    {u"没有打开 %1 的权限：只有其所有者 %2 可以使用它。请让管理员把它交给一个您可以加入的组（udev 规则）。",
     u"No permission to open %1: only its owner %2 may use it. Ask the administrator to give it a group you can join "
     u"(a udev rule)."},
    {u"%1 正被本程序的%2占用。请等它结束，或在那里停止后重试。",
     u"%1 is in use by %2 of this program. Let it finish, or stop it there, and try again."},
    {u"面板窗口", u"the panel window"},
    {u"站点窗口（%1）的运行", u"the run of the site window (%1)"},
}};

} // namespace

const char16_t* PortText(int nOffset, bool bChinese)
{
    // The entries stand in the order of their offsets: kPortFirstOffset + 3 gives 3, the text that
    // names the other program and its process. An entry put in the middle would give the later
    // offsets the wrong words.
    const int nText = nOffset - CInterfaceText::kPortFirstOffset;
    // The count also sizes the table: one entry too many does not compile, while one too few
    // leaves a pair of null pointers at the end, whose offset then gives nullptr too.
    if (nText < 0 || nText >= CInterfaceText::kPortTextCount)
        return nullptr;
    return bChinese ? kPortTexts[nText].pszChinese : kPortTexts[nText].pszEnglish;
}
