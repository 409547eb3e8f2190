<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Contact</source>
        <translation>联系</translation>
    </message>
    <message>
        <source>Contributor</source>
        <translation>贡献者</translation>
    </message>
    <message>
        <source>Designer</source>
        <translation>设计师</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>主页</translation>
    </message>
    <message>
        <source>A decent stack
A better clipboard manager</source>
        <translation>一个得体的堆栈
一个更好的剪贴板管理器</translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>Can not connect to localhost.</source>
        <translation>不能连接到本机。</translation>
    </message>
    <message>
        <source>Can&apos;t transfer a folder.</source>
        <translation>无法传输文件夹。</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Connection canceled.</source>
        <translation>连接已取消。</translation>
    </message>
    <message>
        <source>Connection exists.</source>
        <translation>该连接已存在。</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Download failed.</source>
        <translation>下载失败。</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>Failed to accept remote connection.</source>
        <translation>无法接受远程连接。</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>找不到文件</translation>
    </message>
    <message>
        <source>Get local IP address failed.</source>
        <translation>获取本机 IP 地址失败。</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>IP address required.</source>
        <translation>请输入 IP 地址。</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP 地址：</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本机</translation>
    </message>
    <message>
        <source>Localhost</source>
        <translation>本地主机</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Password incorrect.</source>
        <translation>密码错误。</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>正在准备</translation>
    </message>
    <message>
        <source>The server can only support two clients.</source>
        <translation>服务器最多只能接入两个客户端。</translation>
    </message>
    <message>
        <source>File too large.</source>
        <translation>文件过大。</translation>
    </message>
    <message>
        <source>Not enough free space.</source>
        <translation>磁盘空间不足。</translation>
    </message>
    <message>
        <source>Transfer timed out.</source>
        <translation>传输超时。</translation>
    </message>
    <message>
        <source>Unknow error.</source>
        <translation>未知错误。</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Without a password no one can connect.</source>
        <translation>未设置密码时，任何人都无法连接。</translation>
    </message>
    <message>
        <source>You may have two remote connections at most.</source>
        <translation>最多只能同时建立两个远程连接。</translation>
    </message>
    <message>
        <source>Download canceled.</source>
        <translation>下载已取消。</translation>
    </message>
    <message>
        <source>Connection refused.</source>
        <translation>连接被拒绝。</translation>
    </message>
    <message>
        <source>Connection failed: %1</source>
        <translation>连接失败：%1</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>%1 没有应答。</translation>
    </message>
</context>
<context>
    <name>ControlsContainer</name>
    <message>
        <source>Convert to rich text</source>
        <translation>转换为富文本</translation>
    </message>
    <message>
        <source>Copy as plain text</source>
        <translation>复制为纯文本</translation>
    </message>
    <message>
        <source>Copy image</source>
        <translation>复制图片</translation>
    </message>
    <message>
        <source>Open with Quicklook</source>
        <translation>用快速查看打开</translation>
    </message>
    <message>
        <source>Open with browser</source>
        <translation>用浏览器打开</translation>
    </message>
    <message>
        <source>Open with tolan</source>
        <translation>用 tolan 打开</translation>
    </message>
    <message>
        <source>Restore to plain text</source>
        <translation>还原为纯文本</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Send emial to </source>
        <translation>发送邮件至 </translation>
    </message>
    <message>
        <source>Show in Explorer</source>
        <translation>在资源管理器中显示</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>在访达中显示</translation>
    </message>
</context>
<context>
    <name>DetailsView4Text</name>
    <message>
        <source>Only the beginning is shown: the whole text has %1 characters.</source>
        <translation>仅显示开头部分：全文共 %1 个字符。</translation>
    </message>
</context>
<context>
    <name>Global</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please choose a url</source>
        <translation>请选择保存位置</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Report a bug...</source>
        <translation>报告问题...</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search pinned</source>
        <translation>搜索固定项</translation>
    </message>
    <message>
        <source>Show clipboard</source>
        <translation>显示剪贴板</translation>
    </message>
    <message>
        <source>Show quick paste</source>
        <translation>显示快速粘贴</translation>
    </message>
    <message>
        <source>The shortcut %1 is taken by another program.</source>
        <translation>快捷键 %1 已被其他程序占用。</translation>
    </message>
    <message>
        <source>Update translation failed</source>
        <translation>加载界面翻译失败</translation>
    </message>
    <message>
        <source>Varnekit is already running.</source>
        <translation>Varnekit 已经在运行。</translation>
    </message>
    <message>
        <source>You may have 9 favorite items at max.</source>
        <translation>最多只能设置 9 个收藏项。</translation>
    </message>
</context>
<context>
    <name>KeySequenceEdit</name>
    <message>
        <source>Global shortcut</source>
        <translation>全局快捷键</translation>
    </message>
    <message>
        <source>Modifier key required.</source>
        <translation>快捷键需要包含修饰键。</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Cannot delete remote data.</source>
        <translation>不能删除远程数据。</translation>
    </message>
    <message>
        <source>Clipboard View</source>
        <translation>剪贴板视图</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>数量：</translation>
    </message>
    <message>
        <source>Favor</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>图片：</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Others:</source>
        <translation>其他：</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>Pin View</source>
        <translation>固定视图</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Report a bug</source>
        <translation>报告问题</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search pinned</source>
        <translation>搜索固定项</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>文本：</translation>
    </message>
    <message>
        <source>This list is empty.</source>
        <translation>列表是空的。</translation>
    </message>
    <message>
        <source>You&apos;re deleting a favor item.</source>
        <translation>你正在删除一个收藏项。</translation>
    </message>
    <message>
        <source>You&apos;re deleting all items.</source>
        <translation>你正在删除所有项目。</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
</context>
<context>
    <name>SettingsWnd</name>
    <message>
        <source>Clipboard</source>
        <translation>剪贴板</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新启动</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>This removes %1 items from the history.</source>
        <translation>这将从历史记录中删除 %1 个条目。</translation>
    </message>
</context>
<context>
    <name>SettingsWnd4General</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Run at system start</source>
        <translation>开机时自动运行</translation>
    </message>
    <message>
        <source>Show tray icon</source>
        <translation>显示托盘图标</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Update automatically</source>
        <translation>自动更新</translation>
    </message>
</context>
<context>
    <name>SettingsWnd4Stack</name>
    <message>
        <source>Activate item:</source>
        <translation>激活项目：</translation>
    </message>
    <message>
        <source>Clear history:</source>
        <translation>清空历史：</translation>
    </message>
    <message>
        <source>Close:</source>
        <translation>关闭：</translation>
    </message>
    <message>
        <source>Connection:</source>
        <translation>连接：</translation>
    </message>
    <message>
        <source>Delete:</source>
        <translation>删除：</translation>
    </message>
    <message>
        <source>Duplicate shortcut.</source>
        <translation>快捷键重复。</translation>
    </message>
    <message>
        <source>Focus lost</source>
        <translation>失去焦点后</translation>
    </message>
    <message>
        <source>Hide quick paste view:</source>
        <translation>隐藏快速粘贴窗口：</translation>
    </message>
    <message>
        <source>Info:</source>
        <translation>信息：</translation>
    </message>
    <message>
        <source>Item pasted</source>
        <translation>粘贴项目后</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Max item count</source>
        <translation>最大条目数</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>较大</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Pin:</source>
        <translation>固定：</translation>
    </message>
    <message>
        <source>Quick paste item</source>
        <translation>快速粘贴条目</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>搜索：</translation>
    </message>
    <message>
        <source>Settings:</source>
        <translation>设置：</translation>
    </message>
    <message>
        <source>Show clipboard</source>
        <translation>显示剪贴板</translation>
    </message>
    <message>
        <source>Show quick paste</source>
        <translation>显示快速粘贴</translation>
    </message>
    <message>
        <source>Show quick pin</source>
        <translation>显示快速粘贴固定项</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Switch item:</source>
        <translation>切换项目：</translation>
    </message>
    <message>
        <source>Switch view:</source>
        <translation>切换视图：</translation>
    </message>
</context>
<context>
    <name>UpdatesFoundDlg</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Check for updates failed</source>
        <translation>检查更新失败</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Latest version is installed</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>New verion(%1) is available!</source>
        <translation>新版本（%1）已发布！</translation>
    </message>
</context>
<context>
    <name>Usage</name>
    <message>
        <source>Anything you change in the Preview Panel, e.g. text selection and image rotation, will be saved</source>
        <translation>在预览面板中做的任何更改（例如选中的文本、旋转后的图片）都会被保存</translation>
    </message>
    <message>
        <source>By pressing the &quot;Left&quot;/&quot;Right&quot; arrow keys you can switch between Clipboard and Pin view</source>
        <translation>按“左”/“右”方向键，可在剪贴板视图和固定视图之间切换</translation>
    </message>
    <message>
        <source>Click &quot;Connect&quot; which was displayed as a &quot;Paper Plane&quot;</source>
        <translation>点击显示为“纸飞机”图标的“连接”按钮</translation>
    </message>
    <message>
        <source>Clipboard View</source>
        <translation>剪贴板视图</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>If your IP address requires a password you will need to enter that as well</source>
        <translation>如果你的 IP 地址设置了密码，对方还需要输入该密码</translation>
    </message>
    <message>
        <source>List item can be dragged out to other application</source>
        <translation>列表中的项目可以直接拖到其他应用程序中</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本机</translation>
    </message>
    <message>
        <source>Once you pinned a item, it will stay in Pin view</source>
        <translation>项目一经固定，就会一直保留在固定视图中</translation>
    </message>
    <message>
        <source>Pressing &quot;Ctrl+F&quot; or &quot;Tab&quot; can switch focus to search input</source>
        <translation>按“Ctrl+F”或“Tab”可将焦点切换到搜索框</translation>
    </message>
    <message>
        <source>Pressing &quot;Enter&quot; (or double click) can paste the selected item to the active window</source>
        <translation>按“Enter”（或双击）可将选中的项目粘贴到当前活动窗口</translation>
    </message>
    <message>
        <source>Quick paste View</source>
        <translation>快速粘贴视图</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
    <message>
        <source>Send your ip address to your remote computers</source>
        <translation>把你的 IP 地址告诉远程计算机</translation>
    </message>
    <message>
        <source>Setup the ip address and password</source>
        <translation>填写对方的 IP 地址和密码</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>使用说明：</translation>
    </message>
    <message>
        <source>Varnekit can communicate with remote computer</source>
        <translation>Varnekit 可以与远程计算机互通剪贴板</translation>
    </message>
    <message>
        <source>Varnekit will monitor all your clipboard data</source>
        <translation>Varnekit 会记录你复制到剪贴板的所有内容</translation>
    </message>
    <message>
        <source>You can find me in &quot;About&quot; page.</source>
        <translation>你可以在“关于”页面找到我。</translation>
    </message>
    <message>
        <source>Try pressing &quot;%1&quot; to activate main window.</source>
        <translation>试试按下“%1”打开主窗口。</translation>
    </message>
    <message>
        <source>Quick paste window can be activated by pressing &quot;%1&quot; by default</source>
        <translation>默认按“%1”即可打开快速粘贴窗口</translation>
    </message>
</context>
</TS>
