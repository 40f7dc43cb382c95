<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>VyxCameraSelector</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>Camera:</source>
        <translation>攝像頭：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>VyxCameraSelectorDialog</name>
    <message>
        <source>add camera</source>
        <translation>添加攝像頭</translation>
    </message>
</context>
<context>
    <name>VyxMediaSelector</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>Network addr:</source>
        <translation>網絡地址：</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>VyxMediaSelectorDialog</name>
    <message>
        <source>add network addr.</source>
        <translation>添加網絡地址</translation>
    </message>
</context>
<context>
    <name>DesktopGrabber</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>拖动边框可以拉伸采集区域</source>
        <translation>拖動邊框可以拉伸採集區域</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>VyxAddSource</name>
    <message>
        <source>please select a picture</source>
        <translation>請選擇圖片</translation>
    </message>
    <message>
        <source>Images (*.png *.bmp *.jpg *.gif)</source>
        <translation>圖片 (*.png *.bmp *.jpg *.gif)</translation>
    </message>
    <message>
        <source>please select a video file</source>
        <translation>請選擇視頻文件</translation>
    </message>
    <message>
        <source>Videos (*.flv *.rmvb *.mp4 *.mkv *.avi *.wmv);;Audios (*.ape *.mp3 *.aac *.wma)</source>
        <translation>視頻 (*.flv *.rmvb *.mp4 *.mkv *.avi *.wmv);;音頻 (*.ape *.mp3 *.aac *.wma)</translation>
    </message>
    <message>
        <source>url can not be empty.</source>
        <translation>地址不能為空。</translation>
    </message>
</context>
<context>
    <name>VyxPublishPipeline</name>
    <message>
        <source>The video encoder could not be set up with the encoder settings (the output resolution needs an even width and height).</source>
        <translation>無法按編碼設置啟動視頻編碼器（輸出分辨率的寬和高須為偶數）。</translation>
    </message>
    <message>
        <source>The output resolution in the settings (%1 x %2) differs from the one the scenes are composed at (%3 x %4). Restart the program to publish at the new resolution.</source>
        <translation>設置中的輸出分辨率（%1 x %2）與場景合成的分辨率（%3 x %4）不同。請重新啟動程序，以新的分辨率發布。</translation>
    </message>
    <message>
        <source>start audio capture error.</source>
        <translation>啟動音頻採集失敗。</translation>
    </message>
    <message>
        <source>  A: %1 kbps  V: %2 kbps  fps: %3  send: %4  </source>
        <translation>  音頻: %1 kbps  視頻: %2 kbps  幀率: %3  已發送: %4  </translation>
    </message>
    <message>
        <source>error</source>
        <translation>錯誤</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
</context>
</TS>
