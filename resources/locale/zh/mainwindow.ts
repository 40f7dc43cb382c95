<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>VyxMainWindow</name>
    <message>
        <source>live</source>
        <translation>直播</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>add a camera source</source>
        <translation>添加摄像头</translation>
    </message>
    <message>
        <source>add a desktop grab source</source>
        <translation>添加屏幕区域</translation>
    </message>
    <message>
        <source>add a picture source</source>
        <translation>添加图片</translation>
    </message>
    <message>
        <source>add a file source</source>
        <translation>添加媒体文件</translation>
    </message>
    <message>
        <source>add text source</source>
        <translation>添加文字</translation>
    </message>
    <message>
        <source>add media url</source>
        <translation>添加网络流地址</translation>
    </message>
    <message>
        <source>begin rtmp streaming</source>
        <translation>开始直播</translation>
    </message>
    <message>
        <source>stop rtmp streaming</source>
        <translation>停止直播</translation>
    </message>
    <message>
        <source>  version: %1</source>
        <translation>  版本：%1</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Tamsel财经直播发布端</source>
        <translation>Tamsel财经直播发布端</translation>
    </message>
</context>
<context>
    <name>VyxSceneWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxSceneThumbNail</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxPixmapItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxImageProcess</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxImageProcessProxy</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
</TS>
