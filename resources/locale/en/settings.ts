<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>VyxSetting</name>
    <message>
        <source>&amp;Cancle</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Apply Scene：</source>
        <translation>Apply Scene:</translation>
    </message>
    <message>
        <source>H264 设置：</source>
        <translation>H264 settings:</translation>
    </message>
</context>
<context>
    <name>VyxAbout</name>
    <message>
        <source>名称：Tamsel财经直播发布端</source>
        <translation>Name: Tamsel Finance Live Publisher</translation>
    </message>
    <message>
        <source>版本：v1.0</source>
        <translation>Version: v1.0</translation>
    </message>
    <message>
        <source>厂商：</source>
        <translation>Vendor: </translation>
    </message>
    <message>
        <source>Vyx 软件有限公司</source>
        <translation>Vyx Software Co., Ltd.</translation>
    </message>
    <message>
        <source>技术支持：</source>
        <translation>Support: </translation>
    </message>
</context>
</TS>
