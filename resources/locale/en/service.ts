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
<context>
    <name>VyxSelectRoom</name>
    <message>
        <source>Tamsel财经直播发布端</source>
        <translation>Tamsel Finance Live Publisher</translation>
    </message>
    <message>
        <source>(primary mic)</source>
        <translation> (primary mic)</translation>
    </message>
    <message>
        <source>(no primary mic)</source>
        <translation> (no primary mic)</translation>
    </message>
</context>
</TS>
