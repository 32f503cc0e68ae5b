<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- What the gettext catalogues must keep of a translation, and what they must leave out as
     lrelease does: GettextMessagesTest looks each of these up. -->
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>File</name>
    <message>
        <source>Open</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>Line %1: &quot;%2&quot; is 100% read</source>
        <translation>%1 行目: 「%2」を 100% 読みました</translation>
    </message>
    <message>
        <source>Two lines,
and a newline at the end
</source>
        <translation>二行と、
末尾の改行
</translation>
    </message>
    <message>
        <source>Unfinished, with a text</source>
        <translation type="unfinished">未完成の訳</translation>
    </message>
    <message>
        <source>Unfinished, empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obsolete</source>
        <translation type="obsolete">廃止された訳</translation>
    </message>
    <message>
        <source>Vanished</source>
        <translation type="vanished">消えた訳</translation>
    </message>
</context>
<context>
    <name>Folder</name>
    <message>
        <source>Open</source>
        <translation>フォルダを開く</translation>
    </message>
</context>
</TS>
