<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>VyxSetting</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancle</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>Network:</source>
        <translation>网络：</translation>
    </message>
    <message>
        <source>address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Video Save:</source>
        <translation>视频保存：</translation>
    </message>
    <message>
        <source>enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>浏览(&amp;B)</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>设备：</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>Apply Scene：</source>
        <translation>应用场景：</translation>
    </message>
    <message>
        <source>Action:</source>
        <translation>动作：</translation>
    </message>
    <message>
        <source>Tray Icon</source>
        <translation>托盘图标</translation>
    </message>
    <message>
        <source>minimize to tray</source>
        <translation>最小化到托盘</translation>
    </message>
    <message>
        <source>Misc:</source>
        <translation>其他：</translation>
    </message>
    <message>
        <source>grab pic with mouse icon</source>
        <translation>截图包含鼠标指针</translation>
    </message>
    <message>
        <source>Video:</source>
        <translation>视频：</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式：</translation>
    </message>
    <message>
        <source>Bitrate Mode:</source>
        <translation>码率模式：</translation>
    </message>
    <message>
        <source>bitrate:</source>
        <translation>码率：</translation>
    </message>
    <message>
        <source>FPS:</source>
        <translation>帧率：</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>音频：</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>采样率：</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>码率：</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>声道：</translation>
    </message>
    <message>
        <source>H264 设置：</source>
        <translation>H264 设置：</translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation>预设：</translation>
    </message>
    <message>
        <source>Tune:</source>
        <translation>调优：</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>档次：</translation>
    </message>
    <message>
        <source>KeyFrame:</source>
        <translation>关键帧：</translation>
    </message>
    <message>
        <source>ThreadCount:</source>
        <translation>线程数：</translation>
    </message>
    <message>
        <source>B Frame:</source>
        <translation>B 帧：</translation>
    </message>
    <message>
        <source>enable B Frame</source>
        <translation>启用 B 帧</translation>
    </message>
    <message>
        <source>B Frame Count:</source>
        <translation>B 帧数：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>游戏</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>教育</translation>
    </message>
    <message>
        <source>Anchor</source>
        <translation>主播</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>/record</source>
        <translation>/record</translation>
    </message>
    <message>
        <source>please select a directory</source>
        <translation>请选择一个文件夹</translation>
    </message>
    <message>
        <source>Recordings cannot be saved in &quot;%1&quot;. %2</source>
        <translation>录像无法保存到“%1”。%2</translation>
    </message>
</context>
<context>
    <name>VyxSettingDialog</name>
    <message>
        <source>Setting Dialog</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>RecordFolderCheck</name>
    <message>
        <source>No folder is chosen.</source>
        <translation>尚未选择文件夹。</translation>
    </message>
    <message>
        <source>The folder cannot be created.</source>
        <translation>无法创建该文件夹。</translation>
    </message>
    <message>
        <source>It is a file, not a folder.</source>
        <translation>它是一个文件，不是文件夹。</translation>
    </message>
    <message>
        <source>It cannot be created because &quot;%1&quot; is a file, not a folder.</source>
        <translation>无法创建：“%1”是一个文件，不是文件夹。</translation>
    </message>
</context>
<context>
    <name>VyxAbout</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>名称：Tamsel财经直播发布端</source>
        <translation>名称：Tamsel财经直播发布端</translation>
    </message>
    <message>
        <source>版本：v1.0</source>
        <translation>版本：v1.0</translation>
    </message>
    <message>
        <source>厂商：</source>
        <translation>厂商：</translation>
    </message>
    <message>
        <source>Vyx 软件有限公司</source>
        <translation>Vyx 软件有限公司</translation>
    </message>
    <message>
        <source>技术支持：</source>
        <translation>技术支持：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>VyxAboutDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
</TS>
