<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About  DELVA</source>
        <translation>关于 DELVA</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CCaptionKeyboard</name>
    <message>
        <source>Menu bar</source>
        <translation>菜单栏</translation>
    </message>
</context>
<context>
    <name>CFontColorDlg</name>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>褐红色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>橄榄色</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>深蓝色</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>深青色</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>银色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>酸橙色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>紫红色</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>水绿色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>颜色:</translation>
    </message>
</context>
<context>
    <name>CMainButton</name>
    <message>
        <source>no command</source>
        <translation>无命令</translation>
    </message>
    <message>
        <source>no label</source>
        <translation>无标签</translation>
    </message>
    <message>
        <source>Key %1, %2</source>
        <translation>按键 %1，%2</translation>
    </message>
    <message>
        <source>Key %1, %2, group %3</source>
        <translation>按键 %1，%2，第 %3 组</translation>
    </message>
    <message>
        <source>First command: %1; second command: %2</source>
        <translation>第一条命令：%1；第二条命令：%2</translation>
    </message>
    <message>
        <source>Sets the baud rate of every area to %1</source>
        <translation>将所有区域的波特率设为 %1</translation>
    </message>
    <message>
        <source>Sets the baud rate of area %1 to %2</source>
        <translation>将区域 %1 的波特率设为 %2</translation>
    </message>
    <message>
        <source>Command: %1</source>
        <translation>命令：%1</translation>
    </message>
</context>
<context>
    <name>CMenuButton</name>
    <message>
        <source>Menu, %1</source>
        <translation>菜单，%1</translation>
    </message>
</context>
<context>
    <name>CNoticeDlg</name>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CReportText</name>
    <message>
        <source>Project report</source>
        <translation>项目报告</translation>
    </message>
    <message>
        <source>Site report</source>
        <translation>现场报告</translation>
    </message>
    <message>
        <source>Project file:</source>
        <translation>项目文件：</translation>
    </message>
    <message>
        <source>Site file:</source>
        <translation>现场文件：</translation>
    </message>
    <message>
        <source>SHA-256:</source>
        <translation>SHA-256：</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>日期：</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>The 25 lines an upload sends</source>
        <translation>上传发送的 25 行</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>second command</source>
        <translation>第二条命令</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>面板</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Last result</source>
        <translation>最近结果</translation>
    </message>
    <message>
        <source>(none given)</source>
        <translation>（未提供）</translation>
    </message>
    <message>
        <source>(not saved)</source>
        <translation>（未保存）</translation>
    </message>
    <message>
        <source>split by &apos;;&apos;: an upload refuses this project</source>
        <translation>被 &apos;;&apos; 分开：上传拒绝此项目</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>line %1/%2 %3 %4</source>
        <translation>第 %1/%2 行 %3 %4</translation>
    </message>
    <message>
        <source>acknowledged</source>
        <translation>已确认</translation>
    </message>
    <message>
        <source>write failed</source>
        <translation>写入失败</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>echo differs (reply %1)</source>
        <translation>回显不符（应答 %1）</translation>
    </message>
    <message>
        <source>not sent: %1</source>
        <translation>未发送：%1</translation>
    </message>
    <message>
        <source>not begun</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>port open</source>
        <translation>串口已打开</translation>
    </message>
    <message>
        <source>line %1/%2 acknowledged</source>
        <translation>第 %1/%2 行已确认</translation>
    </message>
    <message>
        <source>stopped before line %1/%2</source>
        <translation>在第 %1/%2 行之前停止</translation>
    </message>
    <message>
        <source>not asked</source>
        <translation>未查询</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>(the project of [%1], line %2 of the site file; nothing was sent)</source>
        <translation>（工程现场文件第 %2 行 [%1] 面板的项目文件；未发送任何内容）</translation>
    </message>
    <message>
        <source>no reply within %1 ms</source>
        <translation>%1 毫秒内无应答</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message>
        <source>wait cut short</source>
        <translation>等待被中断</translation>
    </message>
    <message>
        <source>The project file is not a regular file (it is a device or a pipe). Nothing was loaded.</source>
        <translation>项目文件不是普通文件（而是设备或管道），未载入任何内容。</translation>
    </message>
    <message>
        <source>The site file is not a regular file (it is a device or a pipe). Nothing was opened.</source>
        <translation>工程现场文件不是普通文件（而是设备或管道），未打开任何内容。</translation>
    </message>
    <message>
        <source>file changed on disk</source>
        <translation>磁盘上的文件已更改</translation>
    </message>
    <message>
        <source>The site file has changed since this window opened or saved it (another program or another window wrote it).
Save: write this window&apos;s panels over it. Discard: drop the edits made here and read the file again.</source>
        <translation>工程现场文件在本窗口打开或保存之后已被更改（被其他程序或另一个窗口）。
保存：用本窗口的面板覆盖它。不保存：放弃本窗口的修改，重新读取该文件。</translation>
    </message>
    <message>
        <source>line %1/%2 was sent; its reply was not awaited</source>
        <translation>第 %1/%2 行已发送；未等待其应答</translation>
    </message>
</context>
<context>
    <name>Port</name>
    <message>
        <source>%1 is not present. Serial ports present: %2.</source>
        <translation>%1 不存在。现有串口：%2。</translation>
    </message>
    <message>
        <source>%1 is not present, and there is no serial port at all. Plug in the adapter and try again.</source>
        <translation>%1 不存在，本机也没有任何串口。请插入串口适配器后重试。</translation>
    </message>
    <message>
        <source>The adapter of %1 (%2) has been unplugged. Plug it in again, or choose another port.</source>
        <translation>%1 的适配器（%2）已拔出。请重新插入，或选择其他串口。</translation>
    </message>
    <message>
        <source>%1 is in use by another program: %2 (process %3). Close it and try again.</source>
        <translation>%1 正被另一个程序占用：%2（进程 %3）。请关闭该程序后重试。</translation>
    </message>
    <message>
        <source>%1 is in use by another program. Close it and try again.</source>
        <translation>%1 正被另一个程序占用。请关闭该程序后重试。</translation>
    </message>
    <message>
        <source>No permission to open %1; it belongs to group %2. Run sudo usermod -aG %2 $USER, then log in again.</source>
        <translation>没有打开 %1 的权限；它属于 %2 组。请运行 sudo usermod -aG %2 $USER，然后重新登录。</translation>
    </message>
    <message>
        <source>No permission to open %1: you are in group %2, but this session began before you joined it. Log out and in again.</source>
        <translation>没有打开 %1 的权限：您已在 %2 组中，但本次登录早于加入该组。请注销后重新登录。</translation>
    </message>
    <message>
        <source>%1 is no serial port (not a terminal).</source>
        <translation>%1 不是串口（不是终端设备）。</translation>
    </message>
    <message>
        <source>%1 cannot be set to 9600 baud, 8 data bits, no parity, 1 stop bit.</source>
        <translation>无法将 %1 设为 9600 波特、8 位数据、无校验、1 位停止位。</translation>
    </message>
    <message>
        <source>%1 is no port name: write a device path, COM1 to COM5, tcp://HOST:PORT or rfc2217://HOST:PORT.</source>
        <translation>%1 不是可用的端口名：请写设备路径、COM1 至 COM5、tcp://主机:端口 或 rfc2217://主机:端口。</translation>
    </message>
    <message>
        <source>The host of %1 is not known. Check the address.</source>
        <translation>找不到 %1 的主机。请检查地址。</translation>
    </message>
    <message>
        <source>%1 refused the connection. Check the port number and that the device server is on.</source>
        <translation>%1 拒绝连接。请检查端口号，以及串口服务器是否开启。</translation>
    </message>
    <message>
        <source>%1 cannot be reached. Check the address and the network cable.</source>
        <translation>无法到达 %1。请检查地址和网线。</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 seconds. Check the address and the network.</source>
        <translation>%1 在 %2 秒内没有应答。请检查地址和网络。</translation>
    </message>
    <message>
        <source>%1 does not let this program set the line (RFC 2217). Name it tcp://HOST:PORT instead, and set the server&apos;s port to 9600 8N1.</source>
        <translation>%1 不允许本程序设置串口参数（RFC 2217）。请改用 tcp:// 地址，并在串口服务器上设为 9600 8N1。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Other…</source>
        <translation>其他…</translation>
    </message>
    <message>
        <source>Other Port</source>
        <translation>其他串口</translation>
    </message>
    <message>
        <source>Device or address for %1 (such as /dev/ttyUSB0, tcp://192.168.1.50:4001, rfc2217://192.168.1.50:2217):</source>
        <translation>%1 的设备或地址（例如 /dev/ttyUSB0、tcp://192.168.1.50:4001、rfc2217://192.168.1.50:2217）：</translation>
    </message>
    <message>
        <source>%1 is locked by the lock file %2, which names no running program. If no program is using %1, remove the file: %3</source>
        <translation>%1 被锁文件 %2 锁定，但该文件没有指明正在运行的程序。如果确实没有程序在使用 %1，请删除该文件：%3</translation>
    </message>
    <message>
        <source>%1 is locked by the lock file %2, which names no running program and belongs to another user. If no program is using %1, have its owner remove it, or remove it with sudo: %3</source>
        <translation>%1 被锁文件 %2 锁定，但该文件没有指明正在运行的程序，且它属于其他用户。如果确实没有程序在使用 %1，请由其所有者或用 sudo 删除该文件：%3</translation>
    </message>
    <message>
        <source>%1 is in exclusive mode, but no program this user can see has it open. Close the program that uses it, or unplug the adapter and plug it in again; opening it once as root also frees it.</source>
        <translation>%1 处于独占模式，但看不到任何打开它的程序。请关闭使用它的程序，或拔下适配器后重新插入；以 root 身份打开一次也能解除。</translation>
    </message>
    <message>
        <source>%1: the device server closed the connection.</source>
        <translation>%1：串口服务器关闭了连接。</translation>
    </message>
    <message>
        <source>%1: the device server closed the connection, saying: %2</source>
        <translation>%1：串口服务器关闭了连接，并说：%2</translation>
    </message>
    <message>
        <source>%1 sent more than %2 bytes before it answered the line settings; the connection was dropped.</source>
        <translation>%1 在应答串口设置之前发送了超过 %2 字节，已断开。</translation>
    </message>
    <message>
        <source>checking…</source>
        <translation>检查中…</translation>
    </message>
    <message>
        <source>No reply from %1.</source>
        <translation>%1 没有应答。</translation>
    </message>
    <message>
        <source>No permission to open %1: only its owner %2 may use it. Ask the administrator to give it a group you can join (a udev rule).</source>
        <translation>没有打开 %1 的权限：只有其所有者 %2 可以使用它。请让管理员把它交给一个您可以加入的组（udev 规则）。</translation>
    </message>
    <message>
        <source>%1 is in use by %2 of this program. Let it finish, or stop it there, and try again.</source>
        <translation>%1 正被本程序的%2占用。请等它结束，或在那里停止后重试。</translation>
    </message>
    <message>
        <source>the panel window</source>
        <translation>面板窗口</translation>
    </message>
    <message>
        <source>the run of the site window (%1)</source>
        <translation>站点窗口（%1）的运行</translation>
    </message>
    <message>
        <source>%1 could not be opened: too many open files. Close other programs, or serve fewer panels at once (--jobs).</source>
        <translation>无法打开 %1：打开的文件太多。请关闭其他程序，或用 --jobs 同时服务较少的面板。</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Cannot open the project file.</source>
        <translation>无法打开项目文件。</translation>
    </message>
    <message>
        <source>Cannot create the project file.</source>
        <translation>无法创建项目文件。</translation>
    </message>
    <message>
        <source>The project file ends before all of its contents were read. Nothing was loaded.</source>
        <translation>项目文件在全部内容读完之前就结束了，未载入任何内容。</translation>
    </message>
    <message>
        <source>The project file holds an unexpected class. Nothing was loaded.</source>
        <translation>项目文件包含意外的类，未载入任何内容。</translation>
    </message>
    <message>
        <source>The project file has a wrong schema. Nothing was loaded.</source>
        <translation>项目文件的架构版本不符，未载入任何内容。</translation>
    </message>
    <message>
        <source>The project file has a bad format. Nothing was loaded.</source>
        <translation>项目文件格式错误，未载入任何内容。</translation>
    </message>
    <message>
        <source>Writing the project file failed. The earlier file is unchanged.</source>
        <translation>写入项目文件失败，原有文件保持不变。</translation>
    </message>
    <message>
        <source>Line %1 of the project text is not understood: %2</source>
        <translation>项目文本第 %1 行无法识别：%2</translation>
    </message>
    <message>
        <source>Line %1 of the project text: bad value for %2.</source>
        <translation>项目文本第 %1 行：%2 的值无效。</translation>
    </message>
    <message>
        <source>Line %1 of the project text: %2 is missing.</source>
        <translation>项目文本第 %1 行：缺少 %2。</translation>
    </message>
    <message>
        <source>Line %1 of the project text: %2 is given twice.</source>
        <translation>项目文本第 %1 行：%2 重复出现。</translation>
    </message>
    <message>
        <source>The target is not a regular file (it is a device or a pipe). Nothing was written.</source>
        <translation>目标不是普通文件（而是设备或管道），未写入任何内容。</translation>
    </message>
    <message>
        <source>The project file is larger than 16 MiB, more than any project can be. Nothing was loaded.</source>
        <translation>项目文件大于 16 MiB，超出任何项目的大小，未载入任何内容。</translation>
    </message>
    <message>
        <source>The project text is larger than 16 MiB, more than any project can be. Nothing was read.</source>
        <translation>项目文本大于 16 MiB，超出任何项目的大小，未读取任何内容。</translation>
    </message>
    <message>
        <source>Line %1 of the project text: %2 holds &quot;;&quot;, which ends a line on the panel.</source>
        <translation>项目文本第 %1 行：%2 含有“;”，它会在面板上提前结束一行。</translation>
    </message>
    <message>
        <source>A command cannot hold &quot;;&quot;: it ends a line on the panel.</source>
        <translation>命令不能含有“;”：它会在面板上提前结束一行。</translation>
    </message>
    <message>
        <source>Key %1&apos;s command holds &quot;;&quot;, which ends a line on the panel. Nothing was sent.</source>
        <translation>按键 %1 的命令含有“;”，它会在面板上提前结束一行。未发送任何内容。</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>line %1 of %2</source>
        <translation>第 %1 行，共 %2 行</translation>
    </message>
    <message>
        <source>Upload cancelled before line %1 of %2.</source>
        <translation>上传已取消，停在第 %1 行（共 %2 行）之前。</translation>
    </message>
    <message>
        <source>The key settings have changed since they were last saved to a project file. Save them?</source>
        <translation>按键设置已更改，尚未保存到项目文件。是否保存？</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Waiting for the panel... %1 s</source>
        <translation>正在等待面板应答…… %1 秒</translation>
    </message>
    <message>
        <source>Writing the project file failed. No file was left behind.</source>
        <translation>写入项目文件失败，未留下任何文件。</translation>
    </message>
    <message>
        <source>The file name holds bytes that are not valid in this system&apos;s character set (UTF-8), so the file cannot be opened or written under its own name. Nothing was read or written.</source>
        <translation>文件名含有本系统字符集（UTF-8）无法表示的字节，无法以其本名打开或写入。未读写任何内容。</translation>
    </message>
    <message>
        <source>An upload is still running. Stop it and close the window?</source>
        <translation>上传仍在进行。是否停止上传并关闭窗口？</translation>
    </message>
    <message>
        <source>Stop Upload</source>
        <translation>停止上传</translation>
    </message>
    <message>
        <source>Keep Uploading</source>
        <translation>继续上传</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>导出报告</translation>
    </message>
    <message>
        <source>Writing the report failed. An earlier file of that name is unchanged.</source>
        <translation>写入报告失败，同名的原有文件保持不变。</translation>
    </message>
    <message>
        <source>Traffic</source>
        <translation>通信记录</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Expected echo</source>
        <translation>应有回显</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>read</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>port</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>All ports</source>
        <translation>全部串口</translation>
    </message>
    <message>
        <source>Only failures</source>
        <translation>只显示失败</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Only the last 10,000 rows are kept; %1 older rows were dropped.</source>
        <translation>只保留最近的 10000 行，已舍弃较早的 %1 行。</translation>
    </message>
    <message>
        <source>Writing the traffic file failed. An earlier file of that name is unchanged.</source>
        <translation>写入通信记录失败，同名的原有文件保持不变。</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>purge</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>停顿</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>failure</source>
        <translation>故障</translation>
    </message>
</context>
<context>
    <name>Site</name>
    <message>
        <source>Open Site</source>
        <translation>打开工程现场</translation>
    </message>
    <message>
        <source>Site - %1</source>
        <translation>工程现场 - %1</translation>
    </message>
    <message>
        <source>Upload All</source>
        <translation>全部上传</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>全部检查</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>面板</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目文件</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>running</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>The site file cannot be used. Nothing was opened or sent.</source>
        <translation>工程现场文件无法使用，未打开或发送任何内容。</translation>
    </message>
    <message>
        <source>last succeeded %1</source>
        <translation>最后成功：%1</translation>
    </message>
    <message>
        <source>Save Results…</source>
        <translation>保存结果…</translation>
    </message>
    <message>
        <source>Writing the results failed. An earlier file of that name is unchanged.</source>
        <translation>写入结果失败，同名的原有文件保持不变。</translation>
    </message>
    <message>
        <source>New Site</source>
        <translation>新建工程现场</translation>
    </message>
    <message>
        <source>new site</source>
        <translation>新工程现场</translation>
    </message>
    <message>
        <source>Add Panel…</source>
        <translation>添加面板…</translation>
    </message>
    <message>
        <source>Edit Panel…</source>
        <translation>编辑面板…</translation>
    </message>
    <message>
        <source>Remove Panel</source>
        <translation>删除面板</translation>
    </message>
    <message>
        <source>Save Site</source>
        <translation>保存工程现场</translation>
    </message>
    <message>
        <source>Save Site As…</source>
        <translation>工程现场另存为…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>COM1 to COM5, a device (such as /dev/ttyUSB0) or a network address (such as tcp://192.168.1.50:4001, rfc2217://192.168.1.50:2217)</source>
        <translation>COM1 至 COM5、设备（例如 /dev/ttyUSB0）或网络地址（例如 tcp://192.168.1.50:4001、rfc2217://192.168.1.50:2217）</translation>
    </message>
    <message>
        <source>A panel needs a name.</source>
        <translation>面板需要一个名称。</translation>
    </message>
    <message>
        <source>A panel&apos;s name cannot hold a comma or a line break.</source>
        <translation>面板名称不能包含逗号或换行。</translation>
    </message>
    <message>
        <source>Another panel is named %1 already.</source>
        <translation>已有名为 %1 的面板。</translation>
    </message>
    <message>
        <source>A panel needs a port.</source>
        <translation>面板需要一个串口。</translation>
    </message>
    <message>
        <source>A port cannot hold a line break or be longer than %1 characters; a network address is tcp://HOST:PORT or rfc2217://HOST:PORT.</source>
        <translation>串口名称不能包含换行，也不能超过 %1 个字符；网络地址写作 tcp://主机:端口 或 rfc2217://主机:端口。</translation>
    </message>
    <message>
        <source>The panel %1 is on that port already.</source>
        <translation>面板 %1 已使用该串口。</translation>
    </message>
    <message>
        <source>The site file could not be read after this change:</source>
        <translation>这样修改后工程现场文件将无法读取：</translation>
    </message>
    <message>
        <source>The site has changes not saved to its file. Save them?</source>
        <translation>工程现场有尚未保存到文件的修改。是否保存？</translation>
    </message>
    <message>
        <source>Writing the site file failed. An earlier file of that name is unchanged.</source>
        <translation>写入工程现场文件失败，同名的原有文件保持不变。</translation>
    </message>
    <message>
        <source>changed on disk</source>
        <translation>磁盘上已更改</translation>
    </message>
    <message>
        <source>Export Report…</source>
        <translation>导出报告…</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>串口：</translation>
    </message>
    <message>
        <source>Project:</source>
        <translation>项目文件：</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message>
        <source>A panel needs a project.</source>
        <translation>面板需要一个项目文件。</translation>
    </message>
    <message>
        <source>Add Panel</source>
        <translation>添加面板</translation>
    </message>
    <message>
        <source>Edit Panel</source>
        <translation>编辑面板</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Verify</name>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Read From Panel</source>
        <translation>从面板读取</translation>
    </message>
    <message>
        <source>Verify Panel - %1</source>
        <translation>校验面板 - %1</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Project&apos;s command</source>
        <translation>项目中的指令</translation>
    </message>
    <message>
        <source>Panel&apos;s command</source>
        <translation>面板中的指令</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>match</source>
        <translation>一致</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>不同</translation>
    </message>
    <message>
        <source>no reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>not asked</source>
        <translation>未查询</translation>
    </message>
    <message>
        <source>The panel does not report groups and baud rates, so they are not verified.</source>
        <translation>面板不报告分组和波特率，因此不对其进行校验。</translation>
    </message>
    <message>
        <source>%1 of %2 commands asked</source>
        <translation>已查询 %1 / %2 条指令</translation>
    </message>
    <message>
        <source>%1 of %2 commands match.</source>
        <translation>%2 条指令中有 %1 条一致。</translation>
    </message>
    <message>
        <source>Stopped; the remaining commands were not asked.</source>
        <translation>已停止，其余指令未查询。</translation>
    </message>
    <message>
        <source>Take Panel&apos;s Command</source>
        <translation>采用面板的指令</translation>
    </message>
    <message>
        <source>Verify after upload</source>
        <translation>上传后校验</translation>
    </message>
    <message>
        <source>Verify All</source>
        <translation>全部校验</translation>
    </message>
    <message>
        <source>Read From Panel - %1</source>
        <translation>从面板读取 - %1</translation>
    </message>
    <message>
        <source>The panel answered %1 of %2 commands. Labels are empty, groups and baud rates at their defaults: the panel does not report them.</source>
        <translation>面板应答了 %2 条指令中的 %1 条。标签为空，分组和波特率为默认值：面板不报告它们。</translation>
    </message>
    <message>
        <source>key %1: project &quot;%2&quot;, panel &quot;%3&quot;</source>
        <translation>按键 %1：项目为 &quot;%2&quot;，面板为 &quot;%3&quot;</translation>
    </message>
    <message>
        <source>%1 second</source>
        <translation>%1 第二条</translation>
    </message>
    <message>
        <source>A line could not be written; the remaining commands were not asked.</source>
        <translation>数据发送失败，其余指令未查询。</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>the reply did not end with CR LF within the reply time-out</source>
        <translation>超时前应答未以回车换行结束</translation>
    </message>
    <message>
        <source>the reply holds bytes no command can hold (a zero byte, &quot;;&quot; or more after its line end)</source>
        <translation>应答含有指令不能包含的字节（零字节、&quot;;&quot;或行尾之后的内容）</translation>
    </message>
    <message>
        <source>the reply does not answer number %1</source>
        <translation>应答不是对第 %1 号的回答</translation>
    </message>
    <message>
        <source>the line failed while the reply came</source>
        <translation>应答途中线路中断</translation>
    </message>
    <message>
        <source>key %1: the reply could not be read: %2</source>
        <translation>按键 %1：无法读取应答：%2</translation>
    </message>
    <message>
        <source>The line failed at key %1; the remaining commands were not asked.</source>
        <translation>在按键 %1 时线路中断，其余指令未查询。</translation>
    </message>
    <message>
        <source>asked, reply not awaited</source>
        <translation>已查询，未等待应答</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>最近打开</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>用户指南</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>(missing)</source>
        <translation>（文件不存在）</translation>
    </message>
    <message>
        <source>%1 is no longer there; it was taken off the recent list.</source>
        <translation>%1 已不存在，已从最近打开列表中移除。</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened or saved here. Overwrite it with the project in the window?</source>
        <translation>%1 在此打开或保存之后已被其他程序修改。是否用窗口中的项目覆盖它？</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read, so DELVA starts with its defaults. The damaged file was kept as %2.</source>
        <translation>无法读取设置文件 %1，DELVA 以默认设置启动。损坏的文件已保留为 %2。</translation>
    </message>
    <message>
        <source>The user guide %1 is not installed.</source>
        <translation>未安装用户指南 %1。</translation>
    </message>
    <message>
        <source>Alt+F, Alt+H, F10: drop a menu; Left, Right in a menu: the menus beside it</source>
        <translation>Alt+F、Alt+H、F10：打开菜单；菜单中 Left、Right：相邻的菜单</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
</context>
</TS>
