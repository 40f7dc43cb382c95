<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
    <context>
        <name>DesktopGrabber</name>
        <message>
            <source>Screen area</source>
            <translation>螢幕區域</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>add camera</source>
            <translation>新增攝影機</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>No camera was found on this computer.</source>
            <translation>這台電腦上沒有找到攝影機。</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>no sound server is running</source>
            <translation>沒有正在執行的聲音服務</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>no microphone found</source>
            <translation>沒有找到麥克風</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>audio capture error.</source>
            <translation>音訊擷取錯誤。</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>the microphone delivered more sound than it can record</source>
            <translation>麥克風送來的聲音多於它能錄下的</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>the microphone stopped</source>
            <translation>麥克風已停止</translation>
        </message>
    </context>
    <context>
        <name>VyxImageProcess</name>
        <message>
            <source>%1: no picture</source>
            <translation>%1：無畫面</translation>
        </message>
    </context>
    <context>
        <name>VyxImageProcess</name>
        <message>
            <source>Source</source>
            <translation>來源</translation>
        </message>
    </context>
    <context>
        <name>VyxLogin</name>
        <message>
            <source>The saved password is lost; please type it again.</source>
            <translation>儲存的密碼已遺失，請重新輸入。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>source</source>
            <translation>來源</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>%1 shows no picture: %2</source>
            <translation>%1 沒有畫面：%2</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>Camera</source>
            <translation>攝影機</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the camera cannot be opened; it may be in use or unplugged.</source>
            <translation>無法開啟攝影機，它可能正被佔用或已拔除。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>Screen area</source>
            <translation>螢幕區域</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the picture cannot be read.</source>
            <translation>無法讀取圖片。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the file is damaged, holds no video, or its format is not supported.</source>
            <translation>檔案已損壞、不含視訊，或格式不受支援。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the address cannot be reached or sends no video.</source>
            <translation>無法連線該位址，或它沒有傳送視訊。</translation>
        </message>
    </context>
    <context>
        <name>VyxPublishPipeline</name>
        <message>
            <source>dropped: %1  </source>
            <translation>丟幀：%1  </translation>
        </message>
    </context>
    <context>
        <name>VyxPublishPipeline</name>
        <message>
            <source>skipped: %1  </source>
            <translation>跳幀：%1  </translation>
        </message>
    </context>
    <context>
        <name>VyxPublishPipeline</name>
        <message>
            <source>not recording: %1  </source>
            <translation>未錄製：%1  </translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>no recording folder is set</source>
            <translation>沒有設定錄製資料夾</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 cannot be created</source>
            <translation>無法建立錄製資料夾 %1</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file cannot be created in %1 (%2)</source>
            <translation>無法在 %1 中建立錄製檔案（%2）</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file cannot be created in %1</source>
            <translation>無法在 %1 中建立錄製檔案</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 was removed</source>
            <translation>錄製資料夾 %1 已被刪除</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the disk is full</source>
            <translation>磁碟已滿</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder is read-only</source>
            <translation>錄製資料夾是唯讀的</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>writing the recording failed (%1)</source>
            <translation>寫入錄製檔案失敗（%1）</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the network is too slow for the stream</source>
            <translation>網路太慢，跟不上直播串流</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server refused the connection</source>
            <translation>伺服器拒絕了連線</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server closed the connection</source>
            <translation>伺服器關閉了連線</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server did not answer for %1 s</source>
            <translation>伺服器 %1 秒沒有回應</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server's name does not resolve</source>
            <translation>無法解析伺服器的名稱</translation>
        </message>
    </context>
</TS>
