<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>VyxLogin</name>
    <message>
        <source>User ID:</source>
        <translation>用户ID：</translation>
    </message>
    <message>
        <source>Input your phone number.</source>
        <translation>请输入您的手机号码。</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Remenber</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Phone number is empty</source>
        <translation>手机号码为空</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>密码为空</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Server error...</source>
        <translation>服务器错误...</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>VyxLoginDialog</name>
    <message>
        <source>Login Dialog</source>
        <translation>登录</translation>
    </message>
</context>
<context>
    <name>VyxSelectRoom</name>
    <message>
        <source>Room List:</source>
        <translation>房间列表：</translation>
    </message>
    <message>
        <source>Loading room list ...</source>
        <translation>正在加载房间列表 ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Loading Room List...</source>
        <translation>正在加载房间列表...</translation>
    </message>
    <message>
        <source>No Room!</source>
        <translation>没有房间！</translation>
    </message>
    <message>
        <source>Server error...</source>
        <translation>服务器错误...</translation>
    </message>
    <message>
        <source>(primary mic)</source>
        <translation>（主麦）</translation>
    </message>
    <message>
        <source>(no primary mic)</source>
        <translation>（非主麦）</translation>
    </message>
    <message>
        <source>not primary mic</source>
        <translation>您不是该房间的主麦</translation>
    </message>
    <message>
        <source>Room is publishing...</source>
        <translation>该房间正在直播...</translation>
    </message>
    <message>
        <source>Tamsel财经直播发布端</source>
        <translation>Tamsel财经直播发布端</translation>
    </message>
</context>
<context>
    <name>VyxSelectRoomDialog</name>
    <message>
        <source>Select Room</source>
        <translation>选择房间</translation>
    </message>
</context>
</TS>
