<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MSkinChanger</name>
    <message>
        <source>磨玻璃透明度</source>
        <translation>Frosted glass transparency</translation>
    </message>
    <message>
        <source>窗体透明度  </source>
        <translation>Window transparency  </translation>
    </message>
</context>
</TS>
