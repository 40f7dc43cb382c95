<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>VyxSetting</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>確定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancle</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>套用(&amp;A)</translation>
    </message>
    <message>
        <source>Network:</source>
        <translation>網路：</translation>
    </message>
    <message>
        <source>address:</source>
        <translation>位址：</translation>
    </message>
    <message>
        <source>Video Save:</source>
        <translation>影片保存：</translation>
    </message>
    <message>
        <source>enable</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路徑：</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>瀏覽(&amp;B)</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>裝置：</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>語言：</translation>
    </message>
    <message>
        <source>Apply Scene：</source>
        <translation>應用場景：</translation>
    </message>
    <message>
        <source>Action:</source>
        <translation>動作：</translation>
    </message>
    <message>
        <source>Tray Icon</source>
        <translation>系統匣圖示</translation>
    </message>
    <message>
        <source>minimize to tray</source>
        <translation>最小化到系統匣</translation>
    </message>
    <message>
        <source>Misc:</source>
        <translation>其他：</translation>
    </message>
    <message>
        <source>grab pic with mouse icon</source>
        <translation>擷取畫面包含滑鼠指標</translation>
    </message>
    <message>
        <source>Video:</source>
        <translation>影片：</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式：</translation>
    </message>
    <message>
        <source>Bitrate Mode:</source>
        <translation>位元率模式：</translation>
    </message>
    <message>
        <source>bitrate:</source>
        <translation>位元率：</translation>
    </message>
    <message>
        <source>FPS:</source>
        <translation>影格率：</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>解析度：</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>音訊：</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>取樣率：</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>位元率：</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>聲道：</translation>
    </message>
    <message>
        <source>H264 设置：</source>
        <translation>H264 設定：</translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation>預設：</translation>
    </message>
    <message>
        <source>Tune:</source>
        <translation>調校：</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>設定檔：</translation>
    </message>
    <message>
        <source>KeyFrame:</source>
        <translation>關鍵影格：</translation>
    </message>
    <message>
        <source>ThreadCount:</source>
        <translation>執行緒數：</translation>
    </message>
    <message>
        <source>B Frame:</source>
        <translation>B 影格：</translation>
    </message>
    <message>
        <source>enable B Frame</source>
        <translation>啟用 B 影格</translation>
    </message>
    <message>
        <source>B Frame Count:</source>
        <translation>B 影格數：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>遊戲</translation>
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
        <translation>錄製</translation>
    </message>
    <message>
        <source>/record</source>
        <translation>/record</translation>
    </message>
    <message>
        <source>please select a directory</source>
        <translation>請選擇一個資料夾</translation>
    </message>
    <message>
        <source>Recordings cannot be saved in &quot;%1&quot;. %2</source>
        <translation>錄影無法儲存到「%1」。%2</translation>
    </message>
</context>
<context>
    <name>VyxSettingDialog</name>
    <message>
        <source>Setting Dialog</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>RecordFolderCheck</name>
    <message>
        <source>No folder is chosen.</source>
        <translation>尚未選擇資料夾。</translation>
    </message>
    <message>
        <source>The folder cannot be created.</source>
        <translation>無法建立該資料夾。</translation>
    </message>
    <message>
        <source>It is a file, not a folder.</source>
        <translation>它是一個檔案，不是資料夾。</translation>
    </message>
    <message>
        <source>It cannot be created because &quot;%1&quot; is a file, not a folder.</source>
        <translation>無法建立：「%1」是一個檔案，不是資料夾。</translation>
    </message>
</context>
<context>
    <name>VyxAbout</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>名称：Tamsel财经直播发布端</source>
        <translation>名稱：Tamsel財經直播發布端</translation>
    </message>
    <message>
        <source>版本：v1.0</source>
        <translation>版本：v1.0</translation>
    </message>
    <message>
        <source>厂商：</source>
        <translation>廠商：</translation>
    </message>
    <message>
        <source>Vyx 软件有限公司</source>
        <translation>Vyx 軟體有限公司</translation>
    </message>
    <message>
        <source>技术支持：</source>
        <translation>技術支援：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>VyxAboutDialog</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
</context>
</TS>
