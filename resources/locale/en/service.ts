<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>VyxLogin</name>
    <message>
        <source>Remenber</source>
        <translation>Remember</translation>
    </message>
</context>
</TS>
