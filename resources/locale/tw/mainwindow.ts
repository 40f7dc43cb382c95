<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>VyxMainWindow</name>
    <message>
        <source>live</source>
        <translation>直播</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>add a camera source</source>
        <translation>新增攝影機</translation>
    </message>
    <message>
        <source>add a desktop grab source</source>
        <translation>新增螢幕區域</translation>
    </message>
    <message>
        <source>add a picture source</source>
        <translation>新增圖片</translation>
    </message>
    <message>
        <source>add a file source</source>
        <translation>新增媒體檔案</translation>
    </message>
    <message>
        <source>add text source</source>
        <translation>新增文字</translation>
    </message>
    <message>
        <source>add media url</source>
        <translation>新增網路串流位址</translation>
    </message>
    <message>
        <source>begin rtmp streaming</source>
        <translation>開始直播</translation>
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
        <translation>設定(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>關於(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>結束(&amp;Q)</translation>
    </message>
    <message>
        <source>show</source>
        <translation>顯示</translation>
    </message>
    <message>
        <source>hide</source>
        <translation>隱藏</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Tamsel财经直播发布端</source>
        <translation>Tamsel財經直播發布端</translation>
    </message>
</context>
<context>
    <name>VyxSceneWidget</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>VyxSceneThumbNail</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>VyxPixmapItem</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>VyxImageProcess</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>VyxImageProcessProxy</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
</TS>
