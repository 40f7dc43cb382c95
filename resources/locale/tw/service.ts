<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>VyxLogin</name>
    <message>
        <source>User ID:</source>
        <translation>用戶ID：</translation>
    </message>
    <message>
        <source>Input your phone number.</source>
        <translation>請輸入您的手機號碼。</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>Remenber</source>
        <translation>記住密碼</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Phone number is empty</source>
        <translation>手機號碼為空</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>密碼為空</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>請稍候...</translation>
    </message>
    <message>
        <source>Server error...</source>
        <translation>伺服器錯誤...</translation>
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
        <translation>登入</translation>
    </message>
</context>
<context>
    <name>VyxSelectRoom</name>
    <message>
        <source>Room List:</source>
        <translation>房間列表：</translation>
    </message>
    <message>
        <source>Loading room list ...</source>
        <translation>正在載入房間列表 ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Loading Room List...</source>
        <translation>正在載入房間列表...</translation>
    </message>
    <message>
        <source>No Room!</source>
        <translation>沒有房間！</translation>
    </message>
    <message>
        <source>Server error...</source>
        <translation>伺服器錯誤...</translation>
    </message>
    <message>
        <source>(primary mic)</source>
        <translation>（主麥）</translation>
    </message>
    <message>
        <source>(no primary mic)</source>
        <translation>（非主麥）</translation>
    </message>
    <message>
        <source>not primary mic</source>
        <translation>您不是該房間的主麥</translation>
    </message>
    <message>
        <source>Room is publishing...</source>
        <translation>該房間正在直播...</translation>
    </message>
    <message>
        <source>Tamsel财经直播发布端</source>
        <translation>Tamsel財經直播發布端</translation>
    </message>
</context>
<context>
    <name>VyxSelectRoomDialog</name>
    <message>
        <source>Select Room</source>
        <translation>選擇房間</translation>
    </message>
</context>
</TS>
