<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MSkinChangerWidget</name>
    <message>
        <source>change skin</source>
        <translation>更换皮肤</translation>
    </message>
</context>
<context>
    <name>MSkinChanger</name>
    <message>
        <source>picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>磨玻璃透明度</source>
        <translation>磨玻璃透明度</translation>
    </message>
    <message>
        <source>窗体透明度  </source>
        <translation>窗体透明度  </translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Images (*.png *.bmp *.jpg)</source>
        <translation>图片 (*.png *.bmp *.jpg)</translation>
    </message>
</context>
<context>
    <name>ObrSkinPushButton</name>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>ObrSkinWidget</name>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>sure to delete ?</source>
        <translation>确定删除吗？</translation>
    </message>
</context>
<context>
    <name>ObrSkinDialog</name>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>save pixmap error</source>
        <translation>保存图片失败</translation>
    </message>
</context>
<context>
    <name>QKSkinSimulationWidget</name>
    <message>
        <source>save</source>
        <translation>保存为背景</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MTabBar</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>TitleWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
</TS>
