<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Announcer</name>
    <message numerus="yes">
        <source>%n new line(s)</source>
        <extracomment>Spoken by the screen reader for a pane that had many lines at once</extracomment>
        <translation>
            <numerusform>%n new line</numerusform>
            <numerusform>%n new lines</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaneScrollMark</name>
    <message numerus="yes">
        <source>%n new line(s) below — End to follow</source>
        <extracomment>Over a pane scrolled back; End is the key</extracomment>
        <translation>
            <numerusform>%n new line below — End to follow</numerusform>
            <numerusform>%n new lines below — End to follow</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TerminalSession</name>
    <message numerus="yes">
        <source>%n typed line(s) not sent: %1<byte value="xd"/></source>
        <extracomment>%1: why the lines could not go (lowercase, &quot;the connection failed&quot;)</extracomment>
        <translation>
            <numerusform>%n typed line not sent: %1<byte value="xd"/></numerusform>
            <numerusform>%n typed lines not sent: %1<byte value="xd"/></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TransferWatch</name>
    <message numerus="yes">
        <source>%n held line(s) not sent: %1<byte value="xd"/></source>
        <extracomment>%1: why the lines could not go (lowercase, &quot;the connection ended&quot;)</extracomment>
        <translation>
            <numerusform>%n held line not sent: %1<byte value="xd"/></numerusform>
            <numerusform>%n held lines not sent: %1<byte value="xd"/></numerusform>
        </translation>
    </message>
</context>
</TS>
