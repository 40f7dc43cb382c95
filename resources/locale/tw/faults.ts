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
        <name>VyxAudioCapture</name>
        <message>
            <source>the input &quot;%1&quot; delivers its sound in bursts of a second or more instead of steadily; choose another input under Device in the settings, or as the system&apos;s sound input</source>
            <translation>輸入「%1」的聲音一陣一陣送來，每陣一秒以上，而不是連續送來；請在設定的「裝置」中或在系統的聲音輸入中選擇其他輸入</translation>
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
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 cannot be written</source>
            <translation>無法寫入錄製資料夾 %1</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 does not exist</source>
            <translation>錄製資料夾 %1 不存在</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file has reached the largest size its disk allows</source>
            <translation>錄製檔案已達到所在磁碟允許的最大大小</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file cannot be written</source>
            <translation>無法寫入錄製檔案</translation>
        </message>
    </context>
    <context>
        <name>RecordFolderCheck</name>
        <message>
            <source>The disk is full.</source>
            <translation>磁碟已滿。</translation>
        </message>
    </context>
    <context>
        <name>RecordFolderCheck</name>
        <message>
            <source>Files cannot be written into it.</source>
            <translation>無法向其中寫入檔案。</translation>
        </message>
    </context>
    <context>
        <name>RecordFolderCheck</name>
        <message>
            <source>It cannot be created inside &quot;%1&quot;.</source>
            <translation>無法在「%1」中建立。</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>add picture</source>
            <translation>新增圖片</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>%1
This picture cannot be added: %2.</source>
            <translation>%1
無法新增此圖片：%2。</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file cannot be opened</source>
            <translation>無法開啟該檔案</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file is not a PNG, BMP, JPEG or GIF picture</source>
            <translation>該檔案不是 PNG、BMP、JPEG 或 GIF 圖片</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file is damaged or incomplete</source>
            <translation>該檔案已損壞或不完整</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file cannot be read</source>
            <translation>無法讀取該檔案</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the address cannot be reached (no answer, connection refused or unknown name).</source>
            <translation>無法連線到該位址（無回應、連線遭拒或名稱無法解析）。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the server answered, but its stream cannot be played (format not supported, or it cannot be decoded).</source>
            <translation>伺服器已回應，但其串流無法播放（格式不受支援，或無法解碼）。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the stream holds sound but no video.</source>
            <translation>該串流只有聲音，沒有視訊。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the server answers, but its stream has sent no picture yet.</source>
            <translation>伺服器有回應，但其串流尚未送來任何畫面。</translation>
        </message>
    </context>
</TS>
