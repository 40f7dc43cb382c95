<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>DesktopGrabber</name>
        <message>
            <source>Screen area</source>
            <translation>屏幕区域</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>add camera</source>
            <translation>添加摄像头</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>No camera was found on this computer.</source>
            <translation>这台电脑上没有找到摄像头。</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>no sound server is running</source>
            <translation>没有正在运行的声音服务</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>no microphone found</source>
            <translation>没有找到麦克风</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>audio capture error.</source>
            <translation>音频采集错误。</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>the microphone delivered more sound than it can record</source>
            <translation>麦克风送来的声音多于它能录下的</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>the microphone stopped</source>
            <translation>麦克风已停止</translation>
        </message>
    </context>
    <context>
        <name>VyxAudioCapture</name>
        <message>
            <source>the input &quot;%1&quot; delivers its sound in bursts of a second or more instead of steadily; choose another input under Device in the settings, or as the system&apos;s sound input</source>
            <translation>输入“%1”的声音一阵一阵送来，每阵一秒以上，而不是连续送来；请在设置的“设备”中或在系统的声音输入中选择其他输入</translation>
        </message>
    </context>
    <context>
        <name>VyxImageProcess</name>
        <message>
            <source>%1: no picture</source>
            <translation>%1：无画面</translation>
        </message>
    </context>
    <context>
        <name>VyxImageProcess</name>
        <message>
            <source>Source</source>
            <translation>来源</translation>
        </message>
    </context>
    <context>
        <name>VyxLogin</name>
        <message>
            <source>The saved password is lost; please type it again.</source>
            <translation>保存的密码已丢失，请重新输入。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>source</source>
            <translation>来源</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>%1 shows no picture: %2</source>
            <translation>%1 没有画面：%2</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>Camera</source>
            <translation>摄像头</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the camera cannot be opened; it may be in use or unplugged.</source>
            <translation>无法打开摄像头，它可能正被占用或已拔出。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>Screen area</source>
            <translation>屏幕区域</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the file is damaged, holds no video, or its format is not supported.</source>
            <translation>文件已损坏、不含视频，或格式不受支持。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the address cannot be reached or sends no video.</source>
            <translation>无法连接该地址，或它没有发送视频。</translation>
        </message>
    </context>
    <context>
        <name>VyxPublishPipeline</name>
        <message>
            <source>dropped: %1  </source>
            <translation>丢帧：%1  </translation>
        </message>
    </context>
    <context>
        <name>VyxPublishPipeline</name>
        <message>
            <source>skipped: %1  </source>
            <translation>跳帧：%1  </translation>
        </message>
    </context>
    <context>
        <name>VyxPublishPipeline</name>
        <message>
            <source>not recording: %1  </source>
            <translation>未录制：%1  </translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>no recording folder is set</source>
            <translation>没有设置录制文件夹</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 cannot be created</source>
            <translation>无法创建录制文件夹 %1</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file cannot be created in %1</source>
            <translation>无法在 %1 中创建录制文件</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 was removed</source>
            <translation>录制文件夹 %1 已被删除</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the disk is full</source>
            <translation>磁盘已满</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the network is too slow for the stream</source>
            <translation>网络太慢，跟不上直播流</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server refused the connection</source>
            <translation>服务器拒绝了连接</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server closed the connection</source>
            <translation>服务器关闭了连接</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server did not answer for %1 s</source>
            <translation>服务器 %1 秒没有应答</translation>
        </message>
    </context>
    <context>
        <name>VyxRtmpSendThread</name>
        <message>
            <source>the server's name does not resolve</source>
            <translation>无法解析服务器的名称</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 cannot be written</source>
            <translation>无法写入录制文件夹 %1</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording folder %1 does not exist</source>
            <translation>录制文件夹 %1 不存在</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file has reached the largest size its disk allows</source>
            <translation>录制文件已达到所在磁盘允许的最大大小</translation>
        </message>
    </context>
    <context>
        <name>VyxRecordingWriter</name>
        <message>
            <source>the recording file cannot be written</source>
            <translation>无法写入录制文件</translation>
        </message>
    </context>
    <context>
        <name>RecordFolderCheck</name>
        <message>
            <source>The disk is full.</source>
            <translation>磁盘已满。</translation>
        </message>
    </context>
    <context>
        <name>RecordFolderCheck</name>
        <message>
            <source>Files cannot be written into it.</source>
            <translation>无法向其中写入文件。</translation>
        </message>
    </context>
    <context>
        <name>RecordFolderCheck</name>
        <message>
            <source>It cannot be created inside &quot;%1&quot;.</source>
            <translation>无法在“%1”中创建。</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>add picture</source>
            <translation>添加图片</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>%1
This picture cannot be added: %2.</source>
            <translation>%1
无法添加此图片：%2。</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file cannot be opened</source>
            <translation>无法打开该文件</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file is not a PNG, BMP, JPEG or GIF picture</source>
            <translation>该文件不是 PNG、BMP、JPEG 或 GIF 图片</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file is damaged or incomplete</source>
            <translation>该文件已损坏或不完整</translation>
        </message>
    </context>
    <context>
        <name>VyxAddSource</name>
        <message>
            <source>the file cannot be read</source>
            <translation>无法读取该文件</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the address cannot be reached (no answer, connection refused or unknown name).</source>
            <translation>无法连接该地址（无应答、连接被拒绝或名称无法解析）。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the server answered, but its stream cannot be played (format not supported, or it cannot be decoded).</source>
            <translation>服务器已应答，但其流无法播放（格式不受支持，或无法解码）。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the stream holds sound but no video.</source>
            <translation>该流只有声音，没有视频。</translation>
        </message>
    </context>
    <context>
        <name>VyxMainWindow</name>
        <message>
            <source>the server answers, but its stream has sent no picture yet.</source>
            <translation>服务器有应答，但其流尚未送来任何画面。</translation>
        </message>
    </context>
</TS>
