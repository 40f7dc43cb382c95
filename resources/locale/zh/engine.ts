<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>VyxImageCaptureThread</name>
    <message>
        <source>No picture could be encoded for %1 seconds; the broadcast is held.</source>
        <translation>%1 秒内没有可编码的画面，直播已暂停。</translation>
    </message>
</context>
<context>
    <name>VyxRtmpSendThread</name>
    <message>
        <source>translate data error.</source>
        <translation>数据传输错误。</translation>
    </message>
</context>
</TS>
