<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>VyxMainWindow</name>
    <message>
        <source>live</source>
        <translation>直播</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>add a camera source</source>
        <translation>添加摄像头</translation>
    </message>
    <message>
        <source>add a desktop grab source</source>
        <translation>添加屏幕区域</translation>
    </message>
    <message>
        <source>add a picture source</source>
        <translation>添加图片</translation>
    </message>
    <message>
        <source>add a file source</source>
        <translation>添加媒体文件</translation>
    </message>
    <message>
        <source>add text source</source>
        <translation>添加文字</translation>
    </message>
    <message>
        <source>add media url</source>
        <translation>添加网络流地址</translation>
    </message>
    <message>
        <source>begin rtmp streaming</source>
        <translation>开始直播</translation>
    </message>
    <message>
        <source>stop rtmp streaming</source>
        <translation>停止直播</translation>
    </message>
    <message>
        <source>  version: %1</source>
        <translation>  版本：%1</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>  A: %1 kbps  V: %2 kbps  fps: %3  send: %4  </source>
        <translation>  音频: %1 kbps  视频: %2 kbps  帧率: %3  已发送: %4  </translation>
    </message>
    <message>
        <source>please select a picture</source>
        <translation>请选择图片</translation>
    </message>
    <message>
        <source>Images (*.png *.bmp *.jpg *.gif)</source>
        <translation>图片 (*.png *.bmp *.jpg *.gif)</translation>
    </message>
    <message>
        <source>please select a video file</source>
        <translation>请选择视频文件</translation>
    </message>
    <message>
        <source>Videos (*.flv *.rmvb *.mp4 *.mkv *.avi *.wmv);;Audios (*.ape *.mp3 *.aac *.wma)</source>
        <translation>视频 (*.flv *.rmvb *.mp4 *.mkv *.avi *.wmv);;音频 (*.ape *.mp3 *.aac *.wma)</translation>
    </message>
    <message>
        <source>url can not be empty.</source>
        <translation>地址不能为空。</translation>
    </message>
</context>
<context>
    <name>VyxSceneWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxSceneThumbNail</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxPixmapItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxImageProcess</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>VyxImageProcessProxy</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
</TS>
