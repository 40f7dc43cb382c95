<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>VyxImageCaptureThread</name>
    <message>
        <source>No picture could be encoded for %1 seconds; the broadcast is held.</source>
        <translation>%1 秒內沒有可編碼的畫面，直播已暫停。</translation>
    </message>
</context>
<context>
    <name>VyxRtmpSendThread</name>
    <message>
        <source>translate data error.</source>
        <translation>資料傳輸錯誤。</translation>
    </message>
</context>
</TS>
