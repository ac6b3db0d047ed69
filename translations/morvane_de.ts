<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Morvane</source>
        <translation>Über Morvane</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Morvane&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;A desktop terminal for packet-radio nodes: the node's answers and the frames it monitors, files by YAPP, inbound callers.&lt;/p&gt;&lt;p&gt;MIT License. Built with Qt %2, running on Qt %3.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Morvane&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;Ein Desktop-Terminal für Packet-Radio-Knoten: die Antworten des Knotens und die Frames, die er mithört, Dateien per YAPP, eingehende Anrufer.&lt;/p&gt;&lt;p&gt;MIT-Lizenz. Erstellt mit Qt %2, läuft unter Qt %3.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AgwFrameReader</name>
    <message>
        <source>The AGWPE server sent a frame of %1 bytes, more than any real frame: the stream is not AGWPE or is broken</source>
        <translation>Der AGWPE-Server hat einen Frame mit %1 Bytes gesendet, mehr als jeder echte Frame: Der Datenstrom ist kein AGWPE oder ist gestört</translation>
    </message>
</context>
<context>
    <name>AgwHostActions</name>
    <message>
        <source>Beacon</source>
        <translation>Bake</translation>
    </message>
    <message>
        <source>A beacon goes out through an AGWPE server or a KISS TNC (Direwolf and the like); the current tab's host%1 is a node, which sends its own.</source>
        <translation>Eine Bake geht über einen AGWPE-Server oder einen KISS-TNC hinaus (Direwolf und dergleichen); der Host des aktuellen Tabs%1 ist ein Knoten, der seine eigene sendet.</translation>
    </message>
    <message>
        <source>none: the beacon is off</source>
        <translation>keine: die Bake ist aus</translation>
    </message>
    <message>
        <source>none while the KISS TNC is not connected</source>
        <translation>keine, solange der KISS-TNC nicht verbunden ist</translation>
    </message>
    <message>
        <source>none while the AGWPE server is not connected</source>
        <translation>keine, solange der AGWPE-Server nicht verbunden ist</translation>
    </message>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>%1 is a KISS TNC: its user name is your call.

%2

Set it in Setup Hosts.</source>
        <translation>%1 ist ein KISS-TNC: Sein Benutzername ist Ihr Rufzeichen.

%2

Legen Sie es unter Hosts einrichten fest.</translation>
    </message>
    <message>
        <source>%1 is an AGWPE host: its user name is your call.

%2

Set it in Setup Hosts.</source>
        <translation>%1 ist ein AGWPE-Host: Sein Benutzername ist Ihr Rufzeichen.

%2

Legen Sie es unter Hosts einrichten fest.</translation>
    </message>
</context>
<context>
    <name>AgwLink</name>
    <message>
        <source>The AGWPE server at %1, port %2 accepted the connection but answered nothing</source>
        <translation>Der AGWPE-Server auf %1, Port %2 hat die Verbindung angenommen, aber nichts geantwortet</translation>
    </message>
    <message>
        <source>The AGWPE server closed the connection</source>
        <translation>Der AGWPE-Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>Disconnected from the AGWPE server</source>
        <translation>Vom AGWPE-Server getrennt</translation>
    </message>
    <message>
        <source>Could not reach the AGWPE server at %1, port %2: %3</source>
        <translation>Der AGWPE-Server auf %1, Port %2 ist nicht erreichbar: %3</translation>
    </message>
    <message>
        <source>The connection to the AGWPE server broke: %1</source>
        <translation>Die Verbindung zum AGWPE-Server ist abgebrochen: %1</translation>
    </message>
    <message>
        <source>Port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>The AGWPE server refused the call %1: another program may have registered it</source>
        <translation>Der AGWPE-Server hat das Rufzeichen %1 abgelehnt: Vielleicht hat ein anderes Programm es angemeldet</translation>
    </message>
    <message>
        <source>The AGWPE server is back</source>
        <translation>Der AGWPE-Server ist wieder da</translation>
    </message>
</context>
<context>
    <name>Announcer</name>
    <message>
        <source>… and 1 more line</source>
        <translation>… und 1 weitere Zeile</translation>
    </message>
    <message>
        <source>… and %1 more lines</source>
        <translation>… und %1 weitere Zeilen</translation>
    </message>
    <message numerus="yes">
        <source>%n new line(s)</source>
        <extracomment>Spoken by the screen reader for a pane that had many lines at once</extracomment>
        <translation>
            <numerusform>%n neue Zeile</numerusform>
            <numerusform>%n neue Zeilen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Ax25Call</name>
    <message>
        <source>An AX.25 call is needed, such as G4ABC or G4ABC-7.</source>
        <translation>Ein AX.25-Rufzeichen wird gebraucht, etwa G4ABC oder G4ABC-7.</translation>
    </message>
    <message>
        <source>"%1" is not an AX.25 call: it takes one to six letters or digits, then an optional -SSID (0 to 15), such as G4ABC-7.</source>
        <translation>"%1" ist kein AX.25-Rufzeichen: Es besteht aus ein bis sechs Buchstaben oder Ziffern, dann wahlweise -SSID (0 bis 15), etwa G4ABC-7.</translation>
    </message>
    <message>
        <source>"%1" is not an AX.25 call: the SSID after "-" is a number from 0 to 15.</source>
        <translation>"%1" ist kein AX.25-Rufzeichen: Die SSID nach "-" ist eine Zahl von 0 bis 15.</translation>
    </message>
</context>
<context>
    <name>Ax25DataLink</name>
    <message>
        <source>disconnected</source>
        <translation>getrennt</translation>
    </message>
    <message>
        <source>the far end disconnected</source>
        <translation>die Gegenstation hat getrennt</translation>
    </message>
    <message>
        <source>no answer after all retries</source>
        <translation>keine Antwort nach allen Wiederholungen</translation>
    </message>
    <message>
        <source>refused: the far end answered DM</source>
        <translation>abgelehnt: die Gegenstation hat mit DM geantwortet</translation>
    </message>
    <message>
        <source>the far end sent DM: it has no link with us</source>
        <translation>die Gegenstation hat DM gesendet: Sie hat keinen Link mit uns</translation>
    </message>
    <message>
        <source>link reset: data in flight was lost</source>
        <translation>Link zurückgesetzt: unterwegs befindliche Daten gingen verloren</translation>
    </message>
    <message>
        <source>frame reject (FRMR) from the far end</source>
        <translation>Frame-Zurückweisung (FRMR) von der Gegenstation</translation>
    </message>
</context>
<context>
    <name>Ax25Error</name>
    <message>
        <source>too short for its addresses: a destination and a source are needed</source>
        <translation>zu kurz für seine Adressen: ein Ziel und eine Quelle sind nötig</translation>
    </message>
    <message>
        <source>no address carries the end mark</source>
        <translation>keine Adresse trägt die Endmarke</translation>
    </message>
    <message>
        <source>more than eight digipeaters</source>
        <translation>mehr als acht Digipeater</translation>
    </message>
    <message>
        <source>a call that is not letters and digits with an SSID of 0 to 15</source>
        <translation>ein Rufzeichen, das nicht aus Buchstaben und Ziffern mit einer SSID von 0 bis 15 besteht</translation>
    </message>
    <message>
        <source>the frame ends before its control field</source>
        <translation>der Frame endet vor seinem Steuerfeld</translation>
    </message>
    <message>
        <source>a control field that no AX.25 frame has</source>
        <translation>ein Steuerfeld, das kein AX.25-Frame hat</translation>
    </message>
    <message>
        <source>an I or UI frame without its PID</source>
        <translation>ein I- oder UI-Frame ohne seine PID</translation>
    </message>
    <message>
        <source>a sequence number beyond the modulo of the link</source>
        <translation>eine Folgenummer jenseits des Modulo der Verbindung</translation>
    </message>
</context>
<context>
    <name>Ax25Session</name>
    <message>
        <source>Reconnecting in %1 s<byte value="xd" /></source>
        <translation>Neue Verbindung in %1 s<byte value="xd" /></translation>
    </message>
    <message>
        <source>%1 via %2</source>
        <translation>%1 via %2</translation>
    </message>
    <message>
        <source>%1 on port %2</source>
        <extracomment>A station called over the air: %1 its call, %2 the radio port</extracomment>
        <translation>%1 auf Port %2</translation>
    </message>
    <message>
        <source>%1 via %2 on port %3</source>
        <extracomment>A station called over the air: %1 its call, %2 the digipeaters, %3 the radio port</extracomment>
        <translation>%1 via %2 auf Port %3</translation>
    </message>
    <message>
        <source>KISS TNC</source>
        <translation>KISS-TNC</translation>
    </message>
    <message>
        <source>AGWPE server</source>
        <translation>AGWPE-Server</translation>
    </message>
    <message>
        <source>%1  %2 connected for %3</source>
        <translation>%1  %2 verbunden seit %3</translation>
    </message>
    <message>
        <source>%1  connecting to %2</source>
        <translation>%1  verbindet mit %2</translation>
    </message>
    <message>
        <source>calls over the air not taken</source>
        <translation>Anrufe über Funk werden nicht angenommen</translation>
    </message>
    <message>
        <source>calls to %1 taken</source>
        <translation>Anrufe an %1 werden angenommen</translation>
    </message>
    <message>
        <source>%1  opening the %2</source>
        <translation>%1  öffne %2</translation>
    </message>
    <message>
        <source>%1  %2 not reached, trying again: %3; %4</source>
        <translation>%1  %2 nicht erreicht, neuer Versuch: %3; %4</translation>
    </message>
    <message>
        <source>%1  %2 not reached: %3; %4</source>
        <translation>%1  %2 nicht erreicht: %3; %4</translation>
    </message>
    <message>
        <source>%1  disconnected: %2</source>
        <translation>%1  getrennt: %2</translation>
    </message>
    <message>
        <source>%1  %2 connected, on the channel, no station; %3</source>
        <translation>%1  %2 verbunden, auf dem Kanal, keine Station; %3</translation>
    </message>
    <message>
        <source>%1  %2 connected, no station; %3</source>
        <translation>%1  %2 verbunden, keine Station; %3</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>the KISS TNC at %1</source>
        <translation>dem KISS-TNC auf %1</translation>
    </message>
    <message>
        <source>the AGWPE server at %1</source>
        <translation>dem AGWPE-Server auf %1</translation>
    </message>
    <message>
        <source>Connecting to %1<byte value="xd" /></source>
        <translation>Verbinde mit %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>a link with %1 is up already</source>
        <translation>ein Link mit %1 besteht bereits</translation>
    </message>
    <message>
        <source>the link is down</source>
        <translation>der Link ist getrennt</translation>
    </message>
    <message>
        <source>*** Could not call %1: %2<byte value="xd" /></source>
        <translation>*** %1 konnte nicht gerufen werden: %2<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** Connected to %1 (the path was not checked: the %2 showed none of the call's frames)<byte value="xd" /></source>
        <translation>*** Verbunden mit %1 (der Pfad wurde nicht geprüft: der %2 hat keinen der Frames des Anrufs gezeigt)<byte value="xd" /></translation>
    </message>
    <message>
        <source>TNC</source>
        <translation>TNC</translation>
    </message>
    <message>
        <source>server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>*** Connected to %1<byte value="xd" /></source>
        <translation>*** Verbunden mit %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>direct</source>
        <translation>direkt</translation>
    </message>
    <message>
        <source>via %1</source>
        <extracomment>The path of a link: %1 the digipeaters</extracomment>
        <translation>via %1</translation>
    </message>
    <message>
        <source>*** Connected to %1 %2 on port %3 (asked %4: the server used the path of an earlier link)<byte value="xd" /></source>
        <translation>*** Verbunden mit %1 %2 auf Port %3 (verlangt: %4; der Server hat den Pfad eines früheren Links benutzt)<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** %1 connected to %2<byte value="xd" /></source>
        <translation>*** %1 mit %2 verbunden<byte value="xd" /></translation>
    </message>
    <message>
        <source>On the channel through %1: monitoring, calling no one<byte value="xd" /></source>
        <translation>Auf dem Kanal über %1: nur Monitor, niemand wird gerufen<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** Left the channel<byte value="xd" /></source>
        <translation>*** Kanal verlassen<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** Call to %1 cancelled<byte value="xd" /></source>
        <translation>*** Anruf an %1 abgebrochen<byte value="xd" /></translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>Disconnecting when the server answers the call<byte value="xd" /></source>
        <translation>Trenne, sobald der Server den Anruf beantwortet<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** Disconnected<byte value="xd" /></source>
        <translation>*** Getrennt<byte value="xd" /></translation>
    </message>
    <message>
        <source>the AGWPE link is down</source>
        <translation>die Verbindung zum AGWPE-Server ist getrennt</translation>
    </message>
    <message>
        <source>*** No answer from %1: the call was given up (RETRYOUT)<byte value="xd" /></source>
        <translation>*** Keine Antwort von %1: Der Anruf wurde aufgegeben (RETRYOUT)<byte value="xd" /></translation>
    </message>
    <message>
        <source>%1 did not answer</source>
        <translation>%1 hat nicht geantwortet</translation>
    </message>
    <message>
        <source>*** Disconnected from %1: %2<byte value="xd" /></source>
        <translation>*** Getrennt von %1: %2<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** Disconnected from %1<byte value="xd" /></source>
        <translation>*** Getrennt von %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>%1 stopped answering</source>
        <translation>%1 antwortet nicht mehr</translation>
    </message>
    <message>
        <source>%1 disconnected</source>
        <translation>%1 hat getrennt</translation>
    </message>
    <message>
        <source>*** %1: the session with %2 has ended<byte value="xd" /></source>
        <translation>*** %1: Die Sitzung mit %2 ist beendet<byte value="xd" /></translation>
    </message>
    <message>
        <source>Not sent: no station is connected (Connect calls one)<byte value="xd" /></source>
        <translation>Nicht gesendet: Keine Station ist verbunden (Verbinden ruft eine)<byte value="xd" /></translation>
    </message>
    <message>
        <source>Not sent: the AGWPE server is not connected<byte value="xd" /></source>
        <translation>Nicht gesendet: Der AGWPE-Server ist nicht verbunden<byte value="xd" /></translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Monitor: the frames of the transfer with %1 are not shown while it runs<byte value="xd" /></source>
        <translation>Monitor: Die Frames der Übertragung mit %1 werden nicht gezeigt, solange sie läuft<byte value="xd" /></translation>
    </message>
    <message>
        <source>Monitor: the transfer with %1 has ended; its frames show again<byte value="xd" /></source>
        <translation>Monitor: Die Übertragung mit %1 ist beendet; ihre Frames werden wieder gezeigt<byte value="xd" /></translation>
    </message>
</context>
<context>
    <name>BeaconDialog</name>
    <message>
        <source>Beacon of %1</source>
        <translation>Bake von %1</translation>
    </message>
    <message>
        <source>e.g. G4XYZ-3 in Sevenoaks, connect for a chat</source>
        <translation>z. B. G4XYZ-3 in Sevenoaks, für einen Plausch verbinden</translation>
    </message>
    <message>
        <source>none, or up to 7 calls: G4DIG, G4DIG-2</source>
        <translation>keine, oder bis zu 7 Rufzeichen: G4DIG, G4DIG-2</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Beacon &amp;text:</source>
        <translation>&amp;Text der Bake:</translation>
    </message>
    <message>
        <source>&amp;Destination:</source>
        <translation>&amp;Ziel:</translation>
    </message>
    <message>
        <source>&amp;Via digipeaters:</source>
        <translation>&amp;Via Digipeater:</translation>
    </message>
    <message>
        <source>Radio &amp;port:</source>
        <translation>Funk&amp;port:</translation>
    </message>
    <message>
        <source>&amp;Every (off, or %1 to %2 min):</source>
        <translation>&amp;Intervall (aus oder %1 bis %2 min):</translation>
    </message>
    <message>
        <source>Next beacon:</source>
        <translation>Nächste Bake:</translation>
    </message>
    <message>
        <source>Destination: %1</source>
        <translation>Ziel: %1</translation>
    </message>
    <message>
        <source>At most 7 digipeaters can be named.</source>
        <translation>Es können höchstens 7 Digipeater angegeben werden.</translation>
    </message>
    <message>
        <source>Digipeater: %1</source>
        <translation>Digipeater: %1</translation>
    </message>
    <message>
        <source>A beacon goes out at most every %1 minutes: choose %1 or more, or off.</source>
        <translation>Eine Bake geht höchstens alle %1 Minuten hinaus: Wählen Sie %1 oder mehr, oder aus.</translation>
    </message>
    <message>
        <source>A beacon needs a text.</source>
        <translation>Eine Bake braucht einen Text.</translation>
    </message>
</context>
<context>
    <name>CallDialog</name>
    <message>
        <source>Connect to a station</source>
        <translation>Mit einer Station verbinden</translation>
    </message>
    <message>
        <source>none, or up to 7 calls: G4DIG, G4DIG-2</source>
        <translation>keine, oder bis zu 7 Rufzeichen: G4DIG, G4DIG-2</translation>
    </message>
    <message>
        <source>&amp;Unproto: no connection, each line a UI frame to this destination</source>
        <translation>&amp;Unproto: keine Verbindung, jede Zeile ein UI-Frame an dieses Ziel</translation>
    </message>
    <message>
        <source>&amp;Monitor only: be on the channel, call no one</source>
        <translation>Nur &amp;Monitor: auf dem Kanal sein, niemanden rufen</translation>
    </message>
    <message>
        <source>&amp;Station's call:</source>
        <translation>&amp;Rufzeichen der Station:</translation>
    </message>
    <message>
        <source>&amp;Via digipeaters:</source>
        <translation>&amp;Via Digipeater:</translation>
    </message>
    <message>
        <source>Radio &amp;port:</source>
        <translation>Funk&amp;port:</translation>
    </message>
    <message>
        <source>None, or up to 7 calls: G4DIG, G4DIG-2. Each repeats the frames in turn.</source>
        <translation>Keine, oder bis zu 7 Rufzeichen: G4DIG, G4DIG-2. Jeder wiederholt die Frames der Reihe nach.</translation>
    </message>
    <message>
        <source>The call of the station, such as G4ABC-7; Down offers the ones called before.</source>
        <translation>Das Rufzeichen der Station, etwa G4ABC-7; Down bietet die zuvor gerufenen an.</translation>
    </message>
    <message>
        <source>Empty. %1</source>
        <translation>Leer. %1</translation>
    </message>
    <message>
        <source>Port 1</source>
        <translation>Port 1</translation>
    </message>
    <message>
        <source>Digipeater: %1</source>
        <translation>Digipeater: %1</translation>
    </message>
    <message>
        <source>At most %1 digipeaters can be named.</source>
        <translation>Es können höchstens %1 Digipeater angegeben werden.</translation>
    </message>
    <message>
        <source>Monitor only: on the channel</source>
        <translation>Nur Monitor: auf dem Kanal</translation>
    </message>
    <message>
        <source>Unproto: UI frames to a destination</source>
        <translation>Unproto: UI-Frames an ein Ziel</translation>
    </message>
    <message>
        <source>&amp;Destination:</source>
        <translation>&amp;Ziel:</translation>
    </message>
</context>
<context>
    <name>CallerWindow</name>
    <message>
        <source>Session with %1</source>
        <translation>Sitzung mit %1</translation>
    </message>
    <message>
        <source>Command line to %1</source>
        <translation>Befehlszeile an %1</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>%1 (left)</source>
        <translation>%1 (gegangen)</translation>
    </message>
    <message>
        <source>Close this window? The contact with %1 is connected.</source>
        <translation>Dieses Fenster schließen? Die Verbindung mit %1 besteht noch.</translation>
    </message>
</context>
<context>
    <name>CallerWindows</name>
    <message>
        <source>A caller has connected</source>
        <translation>Ein Anrufer hat sich verbunden</translation>
    </message>
    <message>
        <source>Incoming call from %1</source>
        <translation>Eingehender Anruf von %1</translation>
    </message>
    <message>
        <source>The caller is %1</source>
        <translation>Der Anrufer ist %1</translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>%1 ist gegangen</translation>
    </message>
    <message>
        <source>%1 on port %2 via %3</source>
        <translation>%1 auf Port %2 via %3</translation>
    </message>
    <message>
        <source>%1 has connected</source>
        <translation>%1 hat sich verbunden</translation>
    </message>
    <message>
        <source>No file sent: a TCP caller cannot be sent files<byte value="xd" /></source>
        <translation>Keine Datei gesendet: einem TCP-Anrufer können keine Dateien gesendet werden<byte value="xd" /></translation>
    </message>
</context>
<context>
    <name>CallersDialog</name>
    <message>
        <source>Callers</source>
        <translation>Anrufer</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Rufzeichen</translation>
    </message>
    <message>
        <source>Since</source>
        <translation>Seit</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>By</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Show Window</source>
        <translation>Fenster zeigen</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>left</source>
        <translation>gegangen</translation>
    </message>
    <message>
        <source>turned away: too many callers</source>
        <translation>abgewiesen: zu viele Anrufer</translation>
    </message>
    <message>
        <source>AX.25</source>
        <translation>AX.25</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>(no call)</source>
        <translation>(kein Rufzeichen)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>ClosingQuestion</name>
    <message>
        <source>1 node session</source>
        <translation>1 Knotensitzung</translation>
    </message>
    <message>
        <source>%1 node sessions</source>
        <translation>%1 Knotensitzungen</translation>
    </message>
    <message>
        <source>1 caller</source>
        <translation>1 Anrufer</translation>
    </message>
    <message>
        <source>%1 callers</source>
        <translation>%1 Anrufer</translation>
    </message>
    <message>
        <source>Close Morvane? %1 and %2 are connected.</source>
        <translation>Morvane schließen? %1 und %2 sind verbunden.</translation>
    </message>
    <message>
        <source>Close Morvane? %1 is connected.</source>
        <translation>Morvane schließen? %1 ist verbunden.</translation>
    </message>
    <message>
        <source>Close Morvane? %1 are connected.</source>
        <translation>Morvane schließen? %1 sind verbunden.</translation>
    </message>
    <message>
        <source> A YAPP transfer is running.</source>
        <translation> Eine YAPP-Übertragung läuft.</translation>
    </message>
</context>
<context>
    <name>ColumnNamedCells</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>Use the profile NAME: settings and keychain entries of its own, apart from the default ones and every other profile. NAME holds letters, digits, '-' and '_', at most %1.</source>
        <translation>Das Profil NAME verwenden: eigene Einstellungen und Schlüsselbund-Einträge, getrennt von den Standardeinträgen und jedem anderen Profil. NAME besteht aus Buchstaben, Ziffern, '-' und '_', höchstens %1.</translation>
    </message>
    <message>
        <source>Connect host entry N (0 to %1, the number before the host in the Connect menu and in Setup Hosts) as soon as the window is open.</source>
        <translation>Den Host-Eintrag N verbinden (0 bis %1, die Nummer vor dem Host im Menü Verbinden und unter Hosts einrichten), sobald das Fenster offen ist.</translation>
    </message>
    <message>
        <source>Show Morvane in LANG for this run: %1. Without it, the language chosen in Setup, else the desktop's.</source>
        <translation>Morvane bei diesem Start in LANG zeigen: %1. Ohne diese Angabe die in den Einstellungen gewählte Sprache, sonst die des Desktops.</translation>
    </message>
    <message>
        <source>Morvane: a desktop terminal for packet-radio nodes.</source>
        <translation>Morvane: ein Desktop-Terminal für Packet-Radio-Knoten.</translation>
    </message>
    <message>
        <source>unexpected argument "%1"</source>
        <translation>unerwartetes Argument "%1"</translation>
    </message>
    <message>
        <source>--language needs one of %1, not "%2"</source>
        <translation>--language braucht eines von %1, nicht "%2"</translation>
    </message>
    <message>
        <source>--connect needs a host entry from 0 to %1, not "%2"</source>
        <translation>--connect braucht einen Host-Eintrag von 0 bis %1, nicht "%2"</translation>
    </message>
    <message>
        <source>morvane: %1
Try 'morvane --help' for more information.
</source>
        <extracomment>%1: what was wrong on the command line; the program's name and option stay</extracomment>
        <translation>morvane: %1
»morvane --help« gibt weitere Auskunft.
</translation>
    </message>
</context>
<context>
    <name>ConnectErrorBox</name>
    <message>
        <source>The connection was refused by the peer.</source>
        <translation>Die Verbindung wurde von der Gegenseite abgelehnt.</translation>
    </message>
    <message>
        <source>%1 answered, but nothing takes connections on that port: is the node's telnet port right in Setup Hosts, and is it enabled on the node?</source>
        <translation>%1 hat geantwortet, aber auf diesem Port nimmt nichts Verbindungen an: Stimmt der Telnet-Port des Knotens unter Hosts einrichten, und ist er auf dem Knoten eingeschaltet?</translation>
    </message>
    <message>
        <source>The host was not found. Please check the host name and port settings.</source>
        <translation>Der Host wurde nicht gefunden. Bitte prüfen Sie den Hostnamen und den Port.</translation>
    </message>
    <message>
        <source>%1: check the host name or address in Setup Hosts.</source>
        <translation>%1: Prüfen Sie den Hostnamen oder die Adresse unter Hosts einrichten.</translation>
    </message>
    <message>
        <source>The following error occurred: %1.</source>
        <translation>Folgender Fehler ist aufgetreten: %1.</translation>
    </message>
    <message>
        <source>Connecting to %1.</source>
        <translation>Verbinde mit %1.</translation>
    </message>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>%1, port %2</source>
        <translation>%1, Port %2</translation>
    </message>
</context>
<context>
    <name>EndSessionsQuestion</name>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Close (Escape)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Find in %1:</source>
        <translation>Suchen in %1:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find in %1</source>
        <translation>Suchen in %1</translation>
    </message>
    <message>
        <source>No match</source>
        <translation>Kein Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>%1 of %2: %3</source>
        <translation>%1 von %2: %3</translation>
    </message>
</context>
<context>
    <name>GeneralTab</name>
    <message>
        <source>Name (optional, such as Home node):</source>
        <translation>Name (optional, etwa Heimatknoten):</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Connection:</source>
        <translation>Verbindung:</translation>
    </message>
    <message>
        <source>Host Name:</source>
        <translation>Hostname:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Serial device (such as /dev/ttyUSB0 or /dev/rfcomm0):</source>
        <translation>Serielles Gerät (etwa /dev/ttyUSB0 oder /dev/rfcomm0):</translation>
    </message>
    <message>
        <source>Speed (baud):</source>
        <translation>Geschwindigkeit (Baud):</translation>
    </message>
    <message>
        <source>KISS port (0 unless the TNC has several radios):</source>
        <translation>KISS-Port (0, außer der TNC hat mehrere Funkgeräte):</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>PACLEN (bytes in each frame sent):</source>
        <translation>PACLEN (Bytes je gesendetem Frame):</translation>
    </message>
    <message>
        <source>TXDELAY (in 10 ms, 0 to 255; empty: not sent):</source>
        <translation>TXDELAY (in 10 ms, 0 bis 255; leer: nicht gesendet):</translation>
    </message>
    <message>
        <source>not sent</source>
        <translation>nicht gesendet</translation>
    </message>
    <message>
        <source>Persistence (0 to 255; empty: not sent):</source>
        <translation>Persistenz (0 bis 255; leer: nicht gesendet):</translation>
    </message>
    <message>
        <source>Slot time (in 10 ms, 0 to 255; empty: not sent):</source>
        <translation>Slot-Zeit (in 10 ms, 0 bis 255; leer: nicht gesendet):</translation>
    </message>
    <message>
        <source>Connected mode</source>
        <translation>Verbindungsbetrieb</translation>
    </message>
    <message>
        <source>AX.25 v2.0 only (SABM, no XID)</source>
        <translation>Nur AX.25 v2.0 (SABM, kein XID)</translation>
    </message>
    <message>
        <source>Tick for far stations that know only AX.25 v2.0, such as those that answer SABME with DM</source>
        <translation>Ankreuzen für Gegenstationen, die nur AX.25 v2.0 kennen, etwa solche, die auf SABME mit DM antworten</translation>
    </message>
    <message>
        <source>Frames out (MAXFRAME):</source>
        <translation>Ausstehende Frames (MAXFRAME):</translation>
    </message>
    <message>
        <source>Frames sent before an acknowledgement is awaited; lower it on a busy or lossy channel (Default: 4 on a v2.0 link, 32 on v2.2)</source>
        <translation>Frames, die gesendet werden, bevor auf eine Bestätigung gewartet wird; auf einem belegten oder verlustreichen Kanal verringern (Standard: 4 auf einem v2.0-Link, 32 auf v2.2)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Retries (N2):</source>
        <translation>Wiederholungen (N2):</translation>
    </message>
    <message>
        <source>Times a frame is sent again before the link is given up; raise it on a weak or noisy path</source>
        <translation>Wie oft ein Frame erneut gesendet wird, bevor der Link aufgegeben wird; auf einem schwachen oder gestörten Pfad erhöhen</translation>
    </message>
    <message>
        <source>FRACK (T1):</source>
        <translation>FRACK (T1):</translation>
    </message>
    <message>
        <source>Seconds to wait for an acknowledgement on a direct link (each digipeater adds twice as much); raise it through slow digipeaters</source>
        <translation>Sekunden Wartezeit auf eine Bestätigung bei einem direkten Link (jeder Digipeater fügt das Doppelte hinzu); über langsame Digipeater erhöhen</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Link check (T3):</source>
        <translation>Link-Prüfung (T3):</translation>
    </message>
    <message>
        <source>Seconds a quiet link waits before it checks the far station is still there; raise it to send less on a busy channel</source>
        <translation>Sekunden, die ein ruhiger Link wartet, bevor er prüft, ob die Gegenstation noch da ist; erhöhen, um auf einem belegten Kanal weniger zu senden</translation>
    </message>
    <message>
        <source>Also answer:</source>
        <translation>Auch antworten auf:</translation>
    </message>
    <message>
        <source>other SSIDs, such as G4ABC-1, G4ABC-2</source>
        <translation>weitere SSIDs, etwa G4ABC-1, G4ABC-2</translation>
    </message>
    <message>
        <source>Character set:</source>
        <translation>Zeichensatz:</translation>
    </message>
    <message>
        <source>Reconnect automatically</source>
        <translation>Automatisch neu verbinden</translation>
    </message>
    <message>
        <source>When the link ends or an attempt fails, try again after 2, 4, 8 ... seconds (at most 5 minutes), until Disconnect</source>
        <translation>Endet der Link oder schlägt ein Versuch fehl, erneut versuchen nach 2, 4, 8 ... Sekunden (höchstens 5 Minuten), bis Trennen</translation>
    </message>
    <message>
        <source>1 to 65535</source>
        <translation>1 bis 65535</translation>
    </message>
    <message>
        <source>UTF-8, else Windows-1252 (Latin-1)</source>
        <translation>UTF-8, sonst Windows-1252 (Latin-1)</translation>
    </message>
    <message>
        <source>UTF-8, else IBM PC (CP437)</source>
        <translation>UTF-8, sonst IBM-PC (CP437)</translation>
    </message>
    <message>
        <source>UTF-8 only</source>
        <translation>Nur UTF-8</translation>
    </message>
    <message>
        <source>Node (its terminal port over TCP)</source>
        <translation>Knoten (sein Terminal-Port über TCP)</translation>
    </message>
    <message>
        <source>AGWPE server (Direwolf, a sound-card modem, a TNC)</source>
        <translation>AGWPE-Server (Direwolf, ein Soundkarten-Modem, ein TNC)</translation>
    </message>
    <message>
        <source>KISS TNC (Direwolf's KISS port, a TNC on a serial or Bluetooth port)</source>
        <translation>KISS-TNC (der KISS-Port von Direwolf, ein TNC an einem seriellen oder Bluetooth-Port)</translation>
    </message>
    <message>
        <source>TCP (such as Direwolf's KISS port)</source>
        <translation>TCP (etwa der KISS-Port von Direwolf)</translation>
    </message>
    <message>
        <source>Serial or Bluetooth port</source>
        <translation>Serieller oder Bluetooth-Port</translation>
    </message>
    <message>
        <source>Other calls of yours (such as other SSIDs) that stations may connect to through this TNC, separated by commas, at most %1; empty: My call alone</source>
        <translation>Weitere eigene Rufzeichen (etwa andere SSIDs), mit denen sich Stationen über diesen TNC verbinden dürfen, durch Kommas getrennt, höchstens %1; leer: nur Mein Rufzeichen</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>My call (AX.25, such as G4ABC-7):</source>
        <translation>Mein Rufzeichen (AX.25, etwa G4ABC-7):</translation>
    </message>
    <message>
        <source>Password (only if the server asks for one):</source>
        <translation>Passwort (nur wenn der Server eines verlangt):</translation>
    </message>
    <message>
        <source>AGWPE port (usually 8000):</source>
        <translation>AGWPE-Port (meist 8000):</translation>
    </message>
    <message>
        <source>KISS TCP port (usually 8001):</source>
        <translation>KISS-TCP-Port (meist 8001):</translation>
    </message>
</context>
<context>
    <name>HeardList</name>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Rufzeichen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>First Heard</source>
        <translation>Zuerst gehört</translation>
    </message>
    <message>
        <source>Last Heard</source>
        <translation>Zuletzt gehört</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>Via</source>
        <translation>Via</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Direkt</translation>
    </message>
</context>
<context>
    <name>HeardWindow</name>
    <message>
        <source>Heard Stations</source>
        <translation>Gehörte Stationen</translation>
    </message>
    <message>
        <source>Heard stations</source>
        <translation>Gehörte Stationen</translation>
    </message>
    <message>
        <source>Heard Stations - %1</source>
        <translation>Gehörte Stationen - %1</translation>
    </message>
    <message>
        <source>The current tab has no host: connect first.</source>
        <translation>Der aktuelle Tab hat keinen Host: Verbinden Sie zuerst.</translation>
    </message>
    <message>
        <source>No station heard yet. Stations appear here as their frames arrive in the monitor pane.</source>
        <translation>Noch keine Station gehört. Stationen erscheinen hier, sobald ihre Frames im Monitorbereich ankommen.</translation>
    </message>
    <message>
        <source>1 station heard since Morvane started.</source>
        <translation>1 Station gehört, seit Morvane gestartet wurde.</translation>
    </message>
    <message>
        <source>%1 stations heard since Morvane started.</source>
        <translation>%1 Stationen gehört, seit Morvane gestartet wurde.</translation>
    </message>
    <message>
        <source>Press Enter or double-click a station to connect to it.</source>
        <translation>Drücken Sie Enter oder doppelklicken Sie auf eine Station, um sich mit ihr zu verbinden.</translation>
    </message>
    <message>
        <source>Calls from the heard list go through an AGWPE server or a KISS TNC. On a node, type C %1 in the input line to call it.</source>
        <translation>Anrufe aus der Liste gehörter Stationen laufen über einen AGWPE-Server oder einen KISS-TNC. Auf einem Knoten geben Sie C %1 in die Eingabezeile ein, um die Station zu rufen.</translation>
    </message>
</context>
<context>
    <name>HostCaption</name>
    <message>
        <source>node</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <source>%1: (free entry)</source>
        <translation>%1: (freier Eintrag)</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1: %2, %3</translation>
    </message>
</context>
<context>
    <name>InputLine</name>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>This paste is too large for the input line: with it the line would hold %L1 bytes, and it takes at most %L2 (1 MB).

Nothing of the paste was taken or sent; the line keeps what it had.</source>
        <translation>Diese Einfügung ist zu groß für die Eingabezeile: Mit ihr hätte die Zeile %L1 Bytes, sie fasst aber höchstens %L2 (1 MB).

Nichts von der Einfügung wurde übernommen oder gesendet; die Zeile behält ihren bisherigen Inhalt.</translation>
    </message>
</context>
<context>
    <name>KissLink</name>
    <message>
        <source>the far end confirmed</source>
        <translation>die Gegenstation hat bestätigt</translation>
    </message>
    <message>
        <source>KISS port %1 on %2</source>
        <translation>KISS-Port %1 an %2</translation>
    </message>
    <message>
        <source>KISS port %1 on %2:%3</source>
        <translation>KISS-Port %1 auf %2:%3</translation>
    </message>
    <message>
        <source>the serial port %1</source>
        <translation>der seriellen Schnittstelle %1</translation>
    </message>
    <message>
        <source>the KISS TNC at %1:%2</source>
        <translation>dem KISS-TNC auf %1:%2</translation>
    </message>
    <message>
        <source>Disconnected from %1</source>
        <translation>Getrennt von %1</translation>
    </message>
    <message>
        <source>Stopped opening %1</source>
        <translation>Verbindungsaufbau zu %1 abgebrochen</translation>
    </message>
    <message>
        <source>My call is not set, so nothing can go on the air through %1: set it in Setup Hosts</source>
        <translation>Mein Rufzeichen ist nicht eingetragen, daher kann nichts über %1 ausgesendet werden: Tragen Sie es unter Hosts einrichten ein</translation>
    </message>
    <message>
        <source>My call %1 is not a valid AX.25 call: set it in Setup Hosts</source>
        <translation>Mein Rufzeichen %1 ist kein gültiges AX.25-Rufzeichen: Tragen Sie es unter Hosts einrichten ein</translation>
    </message>
</context>
<context>
    <name>KissSerialTransport</name>
    <message>
        <source>The serial port %1 is not there (%2): check the device name, or plug the TNC in</source>
        <translation>Die serielle Schnittstelle %1 ist nicht vorhanden (%2): Prüfen Sie den Gerätenamen, oder schließen Sie den TNC an</translation>
    </message>
    <message>
        <source>Could not open the serial port %1 (%2): another program may be using it, or this user may not use serial ports (on Debian, the dialout group)</source>
        <translation>Die serielle Schnittstelle %1 konnte nicht geöffnet werden (%2): Vielleicht benutzt sie ein anderes Programm, oder dieser Benutzer darf keine seriellen Schnittstellen benutzen (unter Debian: Gruppe dialout)</translation>
    </message>
    <message>
        <source>Could not open the serial port %1: %2</source>
        <translation>Die serielle Schnittstelle %1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>the device is gone or no longer usable</source>
        <translation>das Gerät ist weg oder nicht mehr benutzbar</translation>
    </message>
    <message>
        <source>access to it was taken away</source>
        <translation>der Zugriff darauf wurde entzogen</translation>
    </message>
    <message>
        <source>it is no longer there</source>
        <translation>sie ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>it can no longer be read</source>
        <translation>sie kann nicht mehr gelesen werden</translation>
    </message>
    <message>
        <source>it can no longer be written</source>
        <translation>sie kann nicht mehr beschrieben werden</translation>
    </message>
    <message>
        <source>The serial port %1 went away: %2</source>
        <translation>Die serielle Schnittstelle %1 ist verschwunden: %2</translation>
    </message>
    <message>
        <source>The TNC on %1 answers text, not KISS frames: put it into KISS mode (see its manual), or check the port and speed (%2 baud)</source>
        <translation>Der TNC an %1 antwortet mit Text, nicht mit KISS-Frames: Schalten Sie ihn in den KISS-Modus (siehe sein Handbuch), oder prüfen Sie Port und Geschwindigkeit (%2 Baud)</translation>
    </message>
</context>
<context>
    <name>KissTcpTransport</name>
    <message>
        <source>The KISS TNC at %1 closed the connection</source>
        <translation>Der KISS-TNC auf %1 hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>Could not reach the KISS TNC at %1: %2</source>
        <translation>Der KISS-TNC auf %1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>The connection to the KISS TNC at %1 broke: %2</source>
        <translation>Die Verbindung zum KISS-TNC auf %1 ist abgebrochen: %2</translation>
    </message>
    <message>
        <source>The TNC at %1 answers text, not KISS frames: check that port %2 is its KISS port (not its command or AGWPE port), or put the TNC into KISS mode (see its manual)</source>
        <translation>Der TNC auf %1 antwortet mit Text, nicht mit KISS-Frames: Prüfen Sie, ob Port %2 sein KISS-Port ist (nicht sein Befehls- oder AGWPE-Port), oder schalten Sie den TNC in den KISS-Modus (siehe sein Handbuch)</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>Lan&amp;guage</source>
        <translation>Sprach&amp;e</translation>
    </message>
    <message>
        <source>Follow the Desktop</source>
        <translation>Wie der Desktop</translation>
    </message>
    <message>
        <source>Language: %1. Morvane shows it from its next start.</source>
        <translation>Sprache: %1. Morvane zeigt sie ab dem nächsten Start.</translation>
    </message>
</context>
<context>
    <name>ListenMenu</name>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Anrufe</translation>
    </message>
    <message>
        <source>Listen Settings...</source>
        <translation>Anrufannahme einstellen...</translation>
    </message>
    <message>
        <source>Callers...</source>
        <translation>Anrufer...</translation>
    </message>
    <message>
        <source>Close Windows of Callers Who Left</source>
        <translation>Fenster gegangener Anrufer schließen</translation>
    </message>
    <message>
        <source>Closed the window of 1 caller who left</source>
        <translation>Das Fenster von 1 gegangenen Anrufer wurde geschlossen</translation>
    </message>
    <message>
        <source>Closed the windows of %1 callers who left</source>
        <translation>Die Fenster von %1 gegangenen Anrufern wurden geschlossen</translation>
    </message>
</context>
<context>
    <name>ListenPort</name>
    <message>
        <source>Listen for Callers</source>
        <translation>Anrufannahme</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Enable Listen</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Max sessions</source>
        <translation>Max. Anrufer</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Every address</source>
        <translation>Jede Adresse</translation>
    </message>
    <message>
        <source>This machine only</source>
        <translation>Nur dieser Rechner</translation>
    </message>
</context>
<context>
    <name>ListenServer</name>
    <message>
        <source>Listen on port %1 failed: %2</source>
        <translation>Anrufannahme auf Port %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Too many inbound connections: a caller from %1 was turned away (1 session connected)</source>
        <translation>Zu viele eingehende Verbindungen: Ein Anrufer von %1 wurde abgewiesen (1 Sitzung verbunden)</translation>
    </message>
    <message>
        <source>Too many inbound connections: a caller from %1 was turned away (%2 sessions connected)</source>
        <translation>Zu viele eingehende Verbindungen: Ein Anrufer von %1 wurde abgewiesen (%2 Sitzungen verbunden)</translation>
    </message>
    <message>
        <source>Listening on port %1</source>
        <translation>Anrufannahme auf Port %1</translation>
    </message>
    <message>
        <source>Not listening</source>
        <translation>Keine Anrufannahme</translation>
    </message>
</context>
<context>
    <name>LogFolder</name>
    <message>
        <source>Open Log Folder</source>
        <translation>Protokollordner öffnen</translation>
    </message>
    <message>
        <source>No file manager opened the log folder. The logs are in:
%1</source>
        <translation>Kein Dateimanager hat den Protokollordner geöffnet. Die Protokolle liegen in:
%1</translation>
    </message>
</context>
<context>
    <name>MacroDialog</name>
    <message>
        <source>Macros</source>
        <translation>Makros</translation>
    </message>
    <message>
        <source>Every host (program-wide)</source>
        <translation>Alle Hosts (programmweit)</translation>
    </message>
    <message>
        <source>Fields: %call (your call), %time and %date (local), %utctime and %utcdate (UTC), %file (asks for a file and sends it by YAPP), %% (a %). A macro never sends the password.</source>
        <translation>Felder: %call (Ihr Rufzeichen), %time und %date (Ortszeit), %utctime und %utcdate (UTC), %file (fragt nach einer Datei und sendet sie per YAPP), %% (ein %). Ein Makro sendet nie das Passwort.</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Text:</source>
        <translation>&amp;Text:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>&amp;Macros of:</source>
        <translation>&amp;Makros von:</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(kein Name)</translation>
    </message>
    <message>
        <source>Empty here: this host sends the program-wide macro, shown below.</source>
        <translation>Hier leer: Dieser Host sendet das programmweite Makro, unten gezeigt.</translation>
    </message>
    <message>
        <source>[a file is chosen and sent by YAPP]</source>
        <translation>[eine Datei wird gewählt und per YAPP gesendet]</translation>
    </message>
</context>
<context>
    <name>MainMenus</name>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>No hosts yet: add one with Setup → Setup Hosts</source>
        <translation>Noch keine Hosts: Fügen Sie einen hinzu unter Einstellungen → Hosts einrichten</translation>
    </message>
    <message>
        <source>Already connected to %1: Disconnect first (Alt+D), or open a new tab (Ctrl+T) for another connection</source>
        <translation>Bereits mit %1 verbunden: Zuerst trennen (Alt+T) oder einen neuen Tab (Ctrl+T) für eine weitere Verbindung öffnen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Setup &amp;Fonts...</source>
        <translation>&amp;Schriftart...</translation>
    </message>
    <message>
        <source>&amp;Chat Terminal Mode</source>
        <translation>&amp;Chat-Terminalmodus</translation>
    </message>
    <message>
        <source>Enable &amp;Bells</source>
        <translation>&amp;Glockenton einschalten</translation>
    </message>
    <message>
        <source>Sc&amp;rollback...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
    <message>
        <source>&amp;Keep Logs</source>
        <translation>&amp;Protokolle speichern</translation>
    </message>
    <message>
        <source>&amp;Notify When My Call Appears</source>
        <translation>&amp;Benachrichtigen, wenn mein Rufzeichen erscheint</translation>
    </message>
    <message>
        <source>&amp;Macros...</source>
        <translation>&amp;Makros...</translation>
    </message>
    <message>
        <source>Show Macro B&amp;uttons</source>
        <translation>Makro-Schaltflächen &amp;anzeigen</translation>
    </message>
    <message>
        <source>&amp;Speak New Text</source>
        <translation>&amp;Neuen Text vorlesen</translation>
    </message>
    <message>
        <source>Speak Monitor &amp;Text</source>
        <translation>Monitor&amp;text vorlesen</translation>
    </message>
    <message>
        <source>Open &amp;Log Folder</source>
        <translation>Protokoll&amp;ordner öffnen</translation>
    </message>
    <message>
        <source>B&amp;eacon...</source>
        <translation>Ba&amp;ke...</translation>
    </message>
    <message>
        <source>&amp;Monitor</source>
        <translation>&amp;Monitor</translation>
    </message>
    <message>
        <source>Heard Stations</source>
        <translation>Gehörte Stationen</translation>
    </message>
    <message>
        <source>&amp;YAPP</source>
        <translation>&amp;YAPP</translation>
    </message>
    <message>
        <source>Send File...</source>
        <translation>Datei senden...</translation>
    </message>
    <message>
        <source>Set Receive Directory...</source>
        <translation>Empfangsordner festlegen...</translation>
    </message>
    <message>
        <source>Cancel Transfer</source>
        <translation>Übertragung abbrechen</translation>
    </message>
    <message>
        <source>Transfer Timeout...</source>
        <translation>Zeitlimit der Übertragung...</translation>
    </message>
    <message>
        <source>Largest Received File...</source>
        <translation>Größte empfangene Datei...</translation>
    </message>
    <message>
        <source>&amp;Tabs</source>
        <translation>Tab&amp;s</translation>
    </message>
    <message>
        <source>New Tab</source>
        <translation>Neuer Tab</translation>
    </message>
    <message>
        <source>Close Tab</source>
        <translation>Tab schließen</translation>
    </message>
    <message>
        <source>Rename Tab...</source>
        <translation>Tab umbenennen...</translation>
    </message>
    <message>
        <source>Connect Restored Tabs at Start</source>
        <translation>Wiederhergestellte Tabs beim Start verbinden</translation>
    </message>
    <message>
        <source>Next Tab</source>
        <translation>Nächster Tab</translation>
    </message>
    <message>
        <source>Previous Tab</source>
        <translation>Vorheriger Tab</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts...</source>
        <translation>Tastenkürzel...</translation>
    </message>
    <message>
        <source>About Morvane...</source>
        <translation>Über Morvane...</translation>
    </message>
    <message>
        <source>No tab %1: there is one tab</source>
        <translation>Kein Tab %1: Es gibt einen Tab</translation>
    </message>
    <message>
        <source>No tab %1: there are %2 tabs</source>
        <translation>Kein Tab %1: Es gibt %2 Tabs</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste into the Input Line</source>
        <translation>In die Eingabezeile einfügen</translation>
    </message>
    <message>
        <source>Select All of the Pane</source>
        <translation>Ganzen Bereich auswählen</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>Clear Pane</source>
        <translation>Bereich leeren</translation>
    </message>
    <message>
        <source>Save Pane As...</source>
        <translation>Bereich speichern unter...</translation>
    </message>
    <message>
        <source>%1: on</source>
        <translation>%1: ein</translation>
    </message>
    <message>
        <source>%1: off</source>
        <translation>%1: aus</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>Setup &amp;Hosts</source>
        <translation>&amp;Hosts einrichten</translation>
    </message>
    <message>
        <source>Monitor TX</source>
        <translation>Eigene Aussendungen zeigen</translation>
    </message>
    <message>
        <source>Monitor Supervisory</source>
        <translation>S-Frames zeigen</translation>
    </message>
    <message>
        <source>Only Monitor UI Frames</source>
        <translation>Nur UI-Frames zeigen</translation>
    </message>
    <message>
        <source>Monitor NODES Broadcasts</source>
        <translation>NODES-Rundsprüche zeigen</translation>
    </message>
    <message>
        <source>Enable Colour</source>
        <translation>Farbe einschalten</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>MenuItemAccessible</name>
    <message>
        <source>, not checked</source>
        <translation>, nicht aktiviert</translation>
    </message>
</context>
<context>
    <name>Morvane</name>
    <message>
        <source>Settings could not be saved to %1<byte value="xd" /></source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden<byte value="xd" /></translation>
    </message>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>%1 called through %2 and was turned away: too many callers<byte value="xd" /></source>
        <translation>%1 hat über %2 angerufen und wurde abgewiesen: zu viele Anrufer<byte value="xd" /></translation>
    </message>
    <message>
        <source>New text is spoken as a screen reader runs. To stop it, untick Speak New Text in the Setup menu, Alt+S.</source>
        <translation>Neuer Text wird vorgelesen, während ein Bildschirmleser läuft. Um das zu beenden, entfernen Sie den Haken bei Neuen Text vorlesen im Menü Einstellungen, Alt+E.</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>Tab %1: %2</source>
        <translation>Tab %1: %2</translation>
    </message>
    <message>
        <source>%1 - profile %2</source>
        <translation>%1 - Profil %2</translation>
    </message>
    <message>
        <source>A file</source>
        <translation>Eine Datei</translation>
    </message>
    <message>
        <source>%1: the transfer has ended (%2).</source>
        <translation>%1: Die Übertragung ist beendet (%2).</translation>
    </message>
    <message>
        <source>%1: the transfer was cancelled (%2).</source>
        <translation>%1: Die Übertragung wurde abgebrochen (%2).</translation>
    </message>
</context>
<context>
    <name>MorvaneClass</name>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
</context>
<context>
    <name>NodeSession</name>
    <message>
        <source>%1  connected for %2</source>
        <translation>%1  verbunden seit %2</translation>
    </message>
    <message>
        <source>%1  connecting</source>
        <translation>%1  verbindet</translation>
    </message>
    <message>
        <source>%1  disconnected</source>
        <translation>%1  getrennt</translation>
    </message>
    <message>
        <source>%1  disconnected: %2</source>
        <translation>%1  getrennt: %2</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>connecting to another host</source>
        <translation>Verbindung mit einem anderen Host</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>getrennt</translation>
    </message>
    <message>
        <source>Reconnect stopped<byte value="xd" /></source>
        <translation>Neues Verbinden gestoppt<byte value="xd" /></translation>
    </message>
    <message>
        <source>the connection failed</source>
        <translation>die Verbindung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Reconnecting in %1 s<byte value="xd" /></source>
        <translation>Neue Verbindung in %1 s<byte value="xd" /></translation>
    </message>
    <message>
        <source>*** Disconnected<byte value="xd" /></source>
        <translation>*** Getrennt<byte value="xd" /></translation>
    </message>
    <message>
        <source>Connection failed: %1<byte value="xd" /></source>
        <translation>Verbindung fehlgeschlagen: %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>No host to connect to: choose one under Connect, or add one with Setup → Setup Hosts<byte value="xd" /></source>
        <translation>Kein Host zum Verbinden: Wählen Sie einen unter Verbinden, oder fügen Sie einen hinzu unter Einstellungen → Hosts einrichten<byte value="xd" /></translation>
    </message>
    <message>
        <source>%1 is an AGWPE host: call a station under Connect (Alt+C)<byte value="xd" /></source>
        <translation>%1 ist ein AGWPE-Host: Rufen Sie eine Station unter Verbinden (Alt+V)<byte value="xd" /></translation>
    </message>
    <message>
        <source>%1 is a KISS host: call a station under Connect (Alt+C)<byte value="xd" /></source>
        <translation>%1 ist ein KISS-Host: Rufen Sie eine Station unter Verbinden (Alt+V)<byte value="xd" /></translation>
    </message>
    <message>
        <source>Connecting....<byte value="xd" /></source>
        <translation>Verbinde....<byte value="xd" /></translation>
    </message>
    <message>
        <source>closed by the node</source>
        <translation>vom Knoten geschlossen</translation>
    </message>
</context>
<context>
    <name>PaneLayout</name>
    <message>
        <source>Set Monitor/Output Split</source>
        <extracomment>In a pane's context menu: the boundary between the monitor pane and the terminal (output) pane goes where the menu was opened</extracomment>
        <translation>Aufteilung Monitor/Ausgabe festlegen</translation>
    </message>
</context>
<context>
    <name>PaneLook</name>
    <message>
        <source>Pane C&amp;olours</source>
        <translation>&amp;Farben der Bereiche</translation>
    </message>
    <message>
        <source>Pane Colours: %1</source>
        <translation>Farben der Bereiche: %1</translation>
    </message>
    <message>
        <source>Font of the Panes and the Input Line</source>
        <translation>Schriftart der Bereiche und der Eingabezeile</translation>
    </message>
    <message>
        <source>Scrollback</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Lines each pane keeps, %1 to %2 (fewer for a machine with little memory):</source>
        <translation>Zeilen, die jeder Bereich behält, %1 bis %2 (weniger für einen Rechner mit wenig Speicher):</translation>
    </message>
    <message>
        <source>Follow the Desktop</source>
        <translation>Wie der Desktop</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
</context>
<context>
    <name>PaneSaveDialog</name>
    <message>
        <source>Save Pane As</source>
        <translation>Bereich speichern unter</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>The pane could not be saved to %1: %2</source>
        <translation>Der Bereich konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>PaneScrollMark</name>
    <message numerus="yes">
        <source>%n new line(s) below — End to follow</source>
        <extracomment>Over a pane scrolled back; End is the key</extracomment>
        <translation>
            <numerusform>%n neue Zeile unten — mit Ende folgen</numerusform>
            <numerusform>%n neue Zeilen unten — mit Ende folgen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaneTools</name>
    <message>
        <source>Find...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Clear Pane</source>
        <translation>Bereich leeren</translation>
    </message>
    <message>
        <source>Save Pane As...</source>
        <translation>Bereich speichern unter...</translation>
    </message>
    <message>
        <source>Timestamps</source>
        <extracomment>The submenu of a pane's context menu choosing how its lines are stamped</extracomment>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>Off</source>
        <extracomment>No timestamps before the pane's lines</extracomment>
        <translation>Aus</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <extracomment>Hours and minutes before each line, as the stamp is written</extracomment>
        <translation>HH:MM</translation>
    </message>
    <message>
        <source>HH:MM:SS</source>
        <extracomment>Hours, minutes and seconds before each line, as the stamp is written</extracomment>
        <translation>HH:MM:SS</translation>
    </message>
    <message>
        <source>monitor</source>
        <extracomment>The pane the find bar searches, as its description names it</extracomment>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Monitor pane cleared</source>
        <translation>Monitorbereich geleert</translation>
    </message>
    <message>
        <source>Terminal pane cleared</source>
        <translation>Terminalbereich geleert</translation>
    </message>
</context>
<context>
    <name>PastedLinesBadge</name>
    <message>
        <source>%1 lines</source>
        <translation>%1 Zeilen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source> (process %1)</source>
        <translation> (Prozess %1)</translation>
    </message>
    <message>
        <source>Morvane</source>
        <translation>Morvane</translation>
    </message>
    <message>
        <source>Morvane is already running with this profile%1. Two at once write over each other's settings and tabs.</source>
        <translation>Morvane läuft bereits mit diesem Profil%1. Zwei gleichzeitig überschreiben gegenseitig ihre Einstellungen und Tabs.</translation>
    </message>
    <message>
        <source>Quit, or start anyway?</source>
        <translation>Beenden oder trotzdem starten?</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Start Anyway</source>
        <translation>Trotzdem starten</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <extracomment>Window title; %1: the host, or a station through it</extracomment>
        <translation>Verbunden mit %1</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
</context>
<context>
    <name>SessionLog</name>
    <message>
        <source>Log file %1 cannot be written: %2<byte value="xd" /></source>
        <translation>Protokolldatei %1 kann nicht geschrieben werden: %2<byte value="xd" /></translation>
    </message>
</context>
<context>
    <name>SessionStateWords</name>
    <message>
        <source>Transfer started: %1</source>
        <translation>Übertragung gestartet: %1</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Verbunden mit %1</translation>
    </message>
    <message>
        <source>Reconnecting to %1 in %2 seconds</source>
        <translation>Neue Verbindung mit %1 in %2 Sekunden</translation>
    </message>
    <message>
        <source>Disconnected from %1: %2. </source>
        <translation>Getrennt von %1: %2. </translation>
    </message>
    <message>
        <source>Could not connect to %1: %2. </source>
        <translation>Verbindung mit %1 nicht möglich: %2. </translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Verbinde mit %1</translation>
    </message>
    <message>
        <source>Disconnected from %1: %2</source>
        <translation>Getrennt von %1: %2</translation>
    </message>
    <message>
        <source>Disconnected from %1</source>
        <translation>Getrennt von %1</translation>
    </message>
</context>
<context>
    <name>SessionTabs</name>
    <message>
        <source>Close this tab? Its session is connected.</source>
        <translation>Diesen Tab schließen? Seine Sitzung ist verbunden.</translation>
    </message>
    <message>
        <source>Close this tab? A YAPP transfer is running on it.</source>
        <translation>Diesen Tab schließen? Darin läuft eine YAPP-Übertragung.</translation>
    </message>
    <message>
        <source>Close this tab? It is waiting to connect again.</source>
        <translation>Diesen Tab schließen? Er wartet darauf, neu zu verbinden.</translation>
    </message>
    <message>
        <source>Close this tab? It is connecting.</source>
        <translation>Diesen Tab schließen? Er verbindet gerade.</translation>
    </message>
    <message>
        <source>Tab %1 of %2: %3</source>
        <translation>Tab %1 von %2: %3</translation>
    </message>
    <message>
        <source>1 new line</source>
        <translation>1 neue Zeile</translation>
    </message>
    <message>
        <source>%1 new lines</source>
        <translation>%1 neue Zeilen</translation>
    </message>
    <message>
        <source>your call appeared</source>
        <translation>Ihr Rufzeichen ist erschienen</translation>
    </message>
    <message>
        <source>Rename Tab</source>
        <translation>Tab umbenennen</translation>
    </message>
    <message>
        <source>Name of this tab (empty: the host's name):</source>
        <translation>Name dieses Tabs (leer: der Name des Hosts):</translation>
    </message>
    <message>
        <source>Unproto %1 via %2</source>
        <translation>Unproto %1 via %2</translation>
    </message>
    <message>
        <source>%1 via %2</source>
        <translation>%1 via %2</translation>
    </message>
    <message>
        <source>New Tab</source>
        <translation>Neuer Tab</translation>
    </message>
    <message>
        <source>, transferring</source>
        <translation>, überträgt</translation>
    </message>
    <message>
        <source>, connected</source>
        <translation>, verbunden</translation>
    </message>
    <message>
        <source>, not connected</source>
        <translation>, nicht verbunden</translation>
    </message>
    <message>
        <source>, your call appeared</source>
        <translation>, Ihr Rufzeichen ist erschienen</translation>
    </message>
    <message>
        <source>, new text</source>
        <translation>, neuer Text</translation>
    </message>
</context>
<context>
    <name>SessionView</name>
    <message>
        <source>Monitor</source>
        <extracomment>The monitor pane's name and description, for the screen reader</extracomment>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Frames the node hears and sends on its radio ports</source>
        <translation>Frames, die der Knoten auf seinen Funkports hört und sendet</translation>
    </message>
    <message>
        <source>Terminal</source>
        <extracomment>The terminal pane's name and description, for the screen reader</extracomment>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>What the node says, and the lines sent to it</source>
        <translation>Was der Knoten sagt, und die an ihn gesendeten Zeilen</translation>
    </message>
    <message>
        <source>Command line</source>
        <extracomment>The input line's name, for the screen reader</extracomment>
        <translation>Befehlszeile</translation>
    </message>
    <message>
        <source>A line typed here goes to the node with Return</source>
        <translation>Eine hier getippte Zeile geht mit der Eingabetaste an den Knoten</translation>
    </message>
    <message>
        <source>A line typed here goes out with Return as a UI frame to %1, unconnected</source>
        <translation>Eine hier getippte Zeile geht mit Return als UI-Frame an %1 hinaus, ohne Verbindung</translation>
    </message>
    <message>
        <source>A line typed here goes to %1 over the air with Return</source>
        <translation>Eine hier getippte Zeile geht mit der Eingabetaste über Funk an %1</translation>
    </message>
    <message>
        <source>On the channel with no station: a line typed here goes nowhere until Connect calls one</source>
        <extracomment>The input line's description on a radio channel with no station called yet</extracomment>
        <translation>Auf dem Kanal ohne Station: Eine hier getippte Zeile geht nirgendwohin, bis Verbinden eine Station ruft</translation>
    </message>
    <message>
        <source>new text</source>
        <extracomment>Said once while the session's tab is behind another: the node wrote</extracomment>
        <translation>neuer Text</translation>
    </message>
    <message>
        <source>Transfer finished</source>
        <translation>Übertragung beendet</translation>
    </message>
    <message>
        <source>Transfer cancelled</source>
        <translation>Übertragung abgebrochen</translation>
    </message>
    <message>
        <source>Transfer finished: %1</source>
        <translation>Übertragung beendet: %1</translation>
    </message>
    <message>
        <source>Transfer cancelled: %1</source>
        <translation>Übertragung abgebrochen: %1</translation>
    </message>
    <message>
        <source>Morvane Version %1</source>
        <translation>Morvane Version %1</translation>
    </message>
    <message>
        <source>Morvane Version %1 - %2</source>
        <extracomment>The title bar while connected: the version, then the station or node</extracomment>
        <translation>Morvane Version %1 - %2</translation>
    </message>
    <message>
        <source>Morvane Version %1 - Disconnected</source>
        <extracomment>The title bar after the link ended: the version</extracomment>
        <translation>Morvane Version %1 - Getrennt</translation>
    </message>
</context>
<context>
    <name>SettingsProfile</name>
    <message>
        <source>a profile name cannot be empty</source>
        <translation>ein Profilname darf nicht leer sein</translation>
    </message>
    <message>
        <source>the profile name "%1" is longer than %2 characters</source>
        <translation>der Profilname "%1" ist länger als %2 Zeichen</translation>
    </message>
    <message>
        <source>the profile name "%1" may hold only the letters A-Z and a-z, the digits 0-9, '-' and '_'</source>
        <translation>der Profilname "%1" darf nur die Buchstaben A-Z und a-z, die Ziffern 0-9, '-' und '_' enthalten</translation>
    </message>
</context>
<context>
    <name>ShortcutsDialog</name>
    <message>
        <source>Return</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Send the input line (connect again when not connected)</source>
        <translation>Die Eingabezeile senden (neu verbinden, wenn nicht verbunden)</translation>
    </message>
    <message>
        <source>Up, Down</source>
        <translation>Pfeil hoch, Pfeil runter</translation>
    </message>
    <message>
        <source>Walk through the lines sent</source>
        <translation>Durch die gesendeten Zeilen blättern</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Cancel the running transfer</source>
        <translation>Die laufende Übertragung abbrechen</translation>
    </message>
    <message>
        <source>Page Up, Page Down</source>
        <translation>Bild auf, Bild ab</translation>
    </message>
    <message>
        <source>Scroll the terminal pane</source>
        <translation>Den Terminalbereich rollen</translation>
    </message>
    <message>
        <source>Ctrl+Home, Ctrl+End</source>
        <translation>Strg+Pos1, Strg+Ende</translation>
    </message>
    <message>
        <source>Go to the top or the end of the terminal pane</source>
        <translation>Zum Anfang oder Ende des Terminalbereichs gehen</translation>
    </message>
    <message>
        <source>Shift+ the keys above</source>
        <translation>Umschalt+ die Tasten oben</translation>
    </message>
    <message>
        <source>The same for the monitor pane</source>
        <translation>Dasselbe für den Monitorbereich</translation>
    </message>
    <message>
        <source>Ctrl+1, Ctrl+2</source>
        <translation>Strg+1, Strg+2</translation>
    </message>
    <message>
        <source>Into the terminal pane, the monitor pane, to read it with the arrow keys; the same key again, or Escape, back to the input line</source>
        <translation>In den Terminalbereich bzw. den Monitorbereich, um ihn mit den Pfeiltasten zu lesen; dieselbe Taste noch einmal oder Escape: zurück zur Eingabezeile</translation>
    </message>
    <message>
        <source>Right-click in the input line</source>
        <translation>Rechtsklick in die Eingabezeile</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Strg+C</translation>
    </message>
    <message>
        <source>Copy the selection of a pane (selecting copies too)</source>
        <translation>Die Auswahl eines Bereichs kopieren (Auswählen kopiert auch)</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Strg+F</translation>
    </message>
    <message>
        <source>Find in the pane last used (the terminal pane at first)</source>
        <translation>Im zuletzt benutzten Bereich suchen (anfangs im Terminalbereich)</translation>
    </message>
    <message>
        <source>Enter, F3 / Shift+Enter, Shift+F3</source>
        <translation>Enter, F3 / Umschalt+Enter, Umschalt+F3</translation>
    </message>
    <message>
        <source>In the find bar: next match / previous match</source>
        <translation>In der Suchleiste: nächster Treffer / vorheriger Treffer</translation>
    </message>
    <message>
        <source>Ctrl+G, Ctrl+Shift+G</source>
        <translation>Strg+G, Strg+Umschalt+G</translation>
    </message>
    <message>
        <source>Find next / previous in the pane last used</source>
        <translation>Im zuletzt benutzten Bereich weiter / rückwärts suchen</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Strg+L</translation>
    </message>
    <message>
        <source>Clear the pane last used</source>
        <translation>Den zuletzt benutzten Bereich leeren</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Strg+S</translation>
    </message>
    <message>
        <source>Save the pane last used as a text file</source>
        <translation>Den zuletzt benutzten Bereich als Textdatei speichern</translation>
    </message>
    <message>
        <source>End in a pane</source>
        <translation>Ende in einem Bereich</translation>
    </message>
    <message>
        <source>Back to its end, following new text again</source>
        <translation>Zurück an sein Ende, neuem Text wieder folgen</translation>
    </message>
    <message>
        <source>F1 ... F12, Shift+F1 ... Shift+F12</source>
        <translation>F1 ... F12, Umschalt+F1 ... Umschalt+F12</translation>
    </message>
    <message>
        <source>Send the key's macro (Setup → Macros...)</source>
        <translation>Das Makro der Taste senden (Einstellungen → Makros...)</translation>
    </message>
    <message>
        <source>Escape in the find bar</source>
        <translation>Esc in der Suchleiste</translation>
    </message>
    <message>
        <source>Close it and go back to the input line</source>
        <translation>Die Suchleiste schließen und zur Eingabezeile zurückkehren</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Strg+H</translation>
    </message>
    <message>
        <source>Heard Stations: who the current tab's host has heard</source>
        <translation>Gehörte Stationen: wen der Host des aktuellen Tabs gehört hat</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Strg+T</translation>
    </message>
    <message>
        <source>New tab</source>
        <translation>Neuer Tab</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Strg+W</translation>
    </message>
    <message>
        <source>Close the tab</source>
        <translation>Den Tab schließen</translation>
    </message>
    <message>
        <source>Ctrl+Page Down, Ctrl+Page Up</source>
        <translation>Strg+Bild ab, Strg+Bild auf</translation>
    </message>
    <message>
        <source>Next tab, previous tab</source>
        <translation>Nächster Tab, vorheriger Tab</translation>
    </message>
    <message>
        <source>Alt+1 ... Alt+9</source>
        <translation>Alt+1 ... Alt+9</translation>
    </message>
    <message>
        <source>Go to that tab</source>
        <translation>Zu diesem Tab gehen</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Strg+Q</translation>
    </message>
    <message>
        <source>Quit Morvane</source>
        <translation>Morvane beenden</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Does</source>
        <translation>Wirkung</translation>
    </message>
</context>
<context>
    <name>StatusBarPanel</name>
    <message>
        <source>    Listening on port %1</source>
        <translation>    Anrufannahme auf Port %1</translation>
    </message>
    <message>
        <source>    Not listening: %1</source>
        <translation>    Keine Anrufannahme: %1</translation>
    </message>
    <message>
        <source>Reconnecting in %1 s</source>
        <translation>Neue Verbindung in %1 s</translation>
    </message>
</context>
<context>
    <name>TabDialog</name>
    <message>
        <source>Morvane Host Configuration</source>
        <translation>Morvane: Host einrichten</translation>
    </message>
    <message>
        <source>%1. %2 fields shown: %3.</source>
        <translation>%1. %2 Felder angezeigt: %3.</translation>
    </message>
    <message>
        <source>Please choose or type the serial device the TNC is on, such as /dev/ttyUSB0 or /dev/rfcomm0.</source>
        <translation>Bitte wählen oder tippen Sie das serielle Gerät, an dem der TNC hängt, etwa /dev/ttyUSB0 oder /dev/rfcomm0.</translation>
    </message>
    <message>
        <source>The serial device and the call cannot contain "|". Please remove it.</source>
        <translation>Das serielle Gerät und das Rufzeichen dürfen kein "|" enthalten. Bitte entfernen Sie es.</translation>
    </message>
    <message>
        <source>The host name and the user cannot contain "|". Please remove it.</source>
        <translation>Der Hostname und der Benutzer dürfen kein "|" enthalten. Bitte entfernen Sie es.</translation>
    </message>
    <message>
        <source>The name cannot contain "|". Please remove it.</source>
        <translation>Der Name darf kein "|" enthalten. Bitte entfernen Sie es.</translation>
    </message>
    <message>
        <source>A password containing "|" can only be kept in a keychain, and no keychain is available. Please choose a password without "|".</source>
        <translation>Ein Passwort mit "|" kann nur in einem Schlüsselbund aufbewahrt werden, und es ist kein Schlüsselbund verfügbar. Bitte wählen Sie ein Passwort ohne "|".</translation>
    </message>
    <message>
        <source>Please type the port, a number from 1 to %1.</source>
        <translation>Bitte geben Sie den Port ein, eine Zahl von 1 bis %1.</translation>
    </message>
    <message>
        <source>The port "%1" is not a number from 1 to %2. Please correct it.</source>
        <translation>Der Port "%1" ist keine Zahl von 1 bis %2. Bitte korrigieren Sie ihn.</translation>
    </message>
    <message>
        <source>Also answer: %1 Please correct it.</source>
        <translation>Auch antworten auf: %1 Bitte korrigieren Sie das.</translation>
    </message>
    <message>
        <source>Also answer takes at most %1 calls, and %2 are typed. Please remove some.</source>
        <translation>Auch antworten auf: höchstens %1 Rufzeichen, aber %2 sind eingetragen. Bitte entfernen Sie einige.</translation>
    </message>
</context>
<context>
    <name>TcpCallerSession</name>
    <message>
        <source>%1 has left</source>
        <translation>%1 ist gegangen</translation>
    </message>
    <message>
        <source>Caller %1 connected</source>
        <translation>Anrufer %1 verbunden</translation>
    </message>
    <message>
        <source>%1 (left)</source>
        <translation>%1 (gegangen)</translation>
    </message>
    <message>
        <source>Inward Connect from %1 Call %2</source>
        <extracomment>The window title of a caller over TCP: %1 its address and port, %2 its call</extracomment>
        <translation>Eingehende Verbindung von %1, Rufzeichen %2</translation>
    </message>
    <message>
        <source>Not Connected<byte value="xd" /></source>
        <translation>Nicht verbunden<byte value="xd" /></translation>
    </message>
    <message>
        <source>Disconnected<byte value="xd" /></source>
        <translation>Getrennt<byte value="xd" /></translation>
    </message>
</context>
<context>
    <name>TerminalSession</name>
    <message>
        <source>  (sent once connected)<byte value="xd" /></source>
        <translation>  (wird gesendet, sobald verbunden)<byte value="xd" /></translation>
    </message>
    <message numerus="yes">
        <source>%n typed line(s) not sent: %1<byte value="xd" /></source>
        <extracomment>%1: why the lines could not go (lowercase, "the connection failed")</extracomment>
        <translation>
            <numerusform>%n getippte Zeile nicht gesendet: %1<byte value="xd" /></numerusform>
            <numerusform>%n getippte Zeilen nicht gesendet: %1<byte value="xd" /></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TransferDialogs</name>
    <message>
        <source>No file sent: a transfer is running<byte value="xd" /></source>
        <translation>Keine Datei gesendet: Eine Übertragung läuft<byte value="xd" /></translation>
    </message>
    <message>
        <source>No file sent: not connected<byte value="xd" /></source>
        <translation>Keine Datei gesendet: nicht verbunden<byte value="xd" /></translation>
    </message>
    <message>
        <source>Send a File by YAPP</source>
        <translation>Datei per YAPP senden</translation>
    </message>
    <message>
        <source>Transfer Timeout</source>
        <translation>Zeitlimit der Übertragung</translation>
    </message>
    <message>
        <source>Cancel a transfer after this many seconds without data (0: never):</source>
        <translation>Eine Übertragung nach so vielen Sekunden ohne Daten abbrechen (0: nie):</translation>
    </message>
    <message>
        <source>Largest Received File</source>
        <translation>Größte empfangene Datei</translation>
    </message>
    <message>
        <source>Refuse a received file larger than this many bytes (%L1 to %L2):</source>
        <translation>Eine empfangene Datei ablehnen, die größer ist als so viele Bytes (%L1 bis %L2):</translation>
    </message>
</context>
<context>
    <name>TransferMeter</name>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>a file</source>
        <extracomment>Status bar, a YAPP transfer: %1 the file's name, or "a file"</extracomment>
        <translation>eine Datei</translation>
    </message>
    <message>
        <source>Sending %1</source>
        <translation>Sende %1</translation>
    </message>
    <message>
        <source>Receiving %1</source>
        <translation>Empfange %1</translation>
    </message>
    <message>
        <source> sent to %1</source>
        <translation> gesendet an %1</translation>
    </message>
    <message>
        <source>  %1 of %2 bytes%3</source>
        <translation>  %1 von %2 Bytes%3</translation>
    </message>
    <message>
        <source>  %1 bytes%2</source>
        <translation>  %1 Bytes%2</translation>
    </message>
    <message>
        <source>  waiting for the far station</source>
        <translation>  warte auf die Gegenstation</translation>
    </message>
    <message>
        <source> for %1</source>
        <translation> seit %1</translation>
    </message>
    <message>
        <source>  no data for %1</source>
        <translation>  keine Daten seit %1</translation>
    </message>
    <message>
        <source> to %1</source>
        <translation> an %1</translation>
    </message>
    <message>
        <source>  %1 left</source>
        <translation>  noch %1</translation>
    </message>
    <message>
        <source>%1 bytes arrived in %2, %3 B/s</source>
        <translation>%1 Bytes in %2 angekommen, %3 B/s</translation>
    </message>
    <message>
        <source>%1 bytes sent to %2 in %3, not confirmed by the far station</source>
        <translation>%1 Bytes in %3 an %2 gesendet, von der Gegenstation nicht bestätigt</translation>
    </message>
    <message>
        <source>%1 bytes in %2, %3 B/s</source>
        <translation>%1 Bytes in %2, %3 B/s</translation>
    </message>
</context>
<context>
    <name>TransferWatch</name>
    <message>
        <source>the transfer was cancelled</source>
        <translation>die Übertragung wurde abgebrochen</translation>
    </message>
    <message numerus="yes">
        <source>%n held line(s) not sent: %1<byte value="xd" /></source>
        <extracomment>%1: why the lines could not go (lowercase, "the connection ended")</extracomment>
        <translation>
            <numerusform>%n zurückgehaltene Zeile nicht gesendet: %1<byte value="xd" /></numerusform>
            <numerusform>%n zurückgehaltene Zeilen nicht gesendet: %1<byte value="xd" /></numerusform>
        </translation>
    </message>
    <message>
        <source>the connection ended</source>
        <translation>die Verbindung ist beendet</translation>
    </message>
    <message>
        <source>  (held until the transfer ends)<byte value="xd" /></source>
        <translation>  (zurückgehalten bis zum Ende der Übertragung)<byte value="xd" /></translation>
    </message>
</context>
<context>
    <name>UnprotoSession</name>
    <message>
        <source>Unproto to %1: each line goes out as a UI frame<byte value="xd" /></source>
        <translation>Unproto an %1: Jede Zeile geht als UI-Frame hinaus<byte value="xd" /></translation>
    </message>
    <message>
        <source>Unproto to %1 via %2</source>
        <translation>Unproto an %1 via %2</translation>
    </message>
    <message>
        <source>%1  unproto to %2</source>
        <translation>%1  Unproto an %2</translation>
    </message>
    <message>
        <source>%1  connecting for unproto to %2</source>
        <translation>%1  verbindet für Unproto an %2</translation>
    </message>
    <message>
        <source>*** Unproto to %1 ended<byte value="xd" /></source>
        <translation>*** Unproto an %1 beendet<byte value="xd" /></translation>
    </message>
    <message>
        <source>unproto ended</source>
        <translation>Unproto beendet</translation>
    </message>
    <message>
        <source>A file needs a connected station: unproto sends lines only<byte value="xd" /></source>
        <translation>Eine Datei braucht eine verbundene Station: Unproto sendet nur Zeilen<byte value="xd" /></translation>
    </message>
</context>
<context>
    <name>YappEngine</name>
    <message>
        <source>Unexpected message during YAPP Transfer. Transfer canncelled<byte value="xd" /></source>
        <translation>Unerwartete Nachricht während der YAPP-Übertragung. Übertragung abgebrochen<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File Receive Failed - file name "%1" not accepted<byte value="xd" /></source>
        <translation>YAPP-Dateiempfang fehlgeschlagen - Dateiname »%1« nicht angenommen<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File Receive Failed - file name %1 too long (%2 bytes, limit %3)<byte value="xd" /></source>
        <translation>YAPP-Dateiempfang fehlgeschlagen - Dateiname %1 zu lang (%2 Bytes, Grenze %3)<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File Receive Failed - path %1 too long (%2 bytes, limit %3)<byte value="xd" /></source>
        <translation>YAPP-Dateiempfang fehlgeschlagen - Pfad %1 zu lang (%2 Bytes, Grenze %3)<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File %1 size %2 not valid<byte value="xd" /></source>
        <translation>YAPP-Datei %1: Größe %2 ungültig<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File %1 size %2 larger than limit %3<byte value="xd" /></source>
        <translation>YAPP-Datei %1: Größe %2 über der Grenze %3<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File Receive Failed - %1 already exists<byte value="xd" /></source>
        <translation>YAPP-Dateiempfang fehlgeschlagen - %1 gibt es schon<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File %1 already exists, saving as %2<byte value="xd" /></source>
        <translation>YAPP-Datei %1 gibt es schon, gespeichert als %2<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP Receiving File %1 size %2<byte value="xd" /></source>
        <translation>YAPP: Empfange Datei %1, Größe %2<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPPC Checksum Error on file %1<byte value="xd" /></source>
        <translation>YAPPC-Prüfsummenfehler bei Datei %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP Too much data received on file %1<byte value="xd" /></source>
        <translation>YAPP: Zu viele Daten empfangen bei Datei %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP End of file received without a header - nothing saved<byte value="xd" /></source>
        <translation>YAPP: Dateiende ohne Kopf empfangen - nichts gespeichert<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP File %1 incomplete - %2 of %3 bytes received, not saved<byte value="xd" /></source>
        <translation>YAPP-Datei %1 unvollständig - %2 von %3 Bytes empfangen, nicht gespeichert<byte value="xd" /></translation>
    </message>
    <message>
        <source>Reception of file %1 complete<byte value="xd" /></source>
        <translation>Empfang der Datei %1 abgeschlossen<byte value="xd" /></translation>
    </message>
    <message>
        <source>File transfer complete: %1 sent<byte value="xd" /></source>
        <translation>Dateiübertragung abgeschlossen: %1 gesendet<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP Invalid resume request %1 for file %2 (%3 bytes to send) - transfer cancelled<byte value="xd" /></source>
        <translation>YAPP: Ungültige Fortsetzungsanfrage %1 für Datei %2 (%3 Bytes zu senden) - Übertragung abgebrochen<byte value="xd" /></translation>
    </message>
    <message>
        <source>File rejected - %1<byte value="xd" /></source>
        <extracomment>%1: the far station's reason, as it sent it</extracomment>
        <translation>Datei abgelehnt - %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>File rejected<byte value="xd" /></source>
        <translation>Datei abgelehnt<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP Transfer cancelled - %1<byte value="xd" /></source>
        <extracomment>%1: the far station's reason, as it sent it</extracomment>
        <translation>YAPP-Übertragung abgebrochen - %1<byte value="xd" /></translation>
    </message>
    <message>
        <source>YAPP Transfer cancelled<byte value="xd" /></source>
        <translation>YAPP-Übertragung abgebrochen<byte value="xd" /></translation>
    </message>
    <message>
        <source>Dropped %1 bytes of the cancelled transfer that were still on their way<byte value="xd" /></source>
        <translation>%1 Bytes der abgebrochenen Übertragung verworfen, die noch unterwegs waren<byte value="xd" /></translation>
    </message>
    <message>
        <source>File %1 not found<byte value="xd" /></source>
        <translation>Datei %1 nicht gefunden<byte value="xd" /></translation>
    </message>
    <message>
        <source>File %1 too large to send (%2 bytes, limit %3)<byte value="xd" /></source>
        <translation>Datei %1 zu groß zum Senden (%2 Bytes, Grenze %3)<byte value="xd" /></translation>
    </message>
    <message>
        <source>File name %1 too long to send (%2 bytes, limit %3)<byte value="xd" /></source>
        <translation>Dateiname %1 zu lang zum Senden (%2 Bytes, Grenze %3)<byte value="xd" /></translation>
    </message>
    <message>
        <source>Not enough memory to send file %1<byte value="xd" /></source>
        <translation>Nicht genug Speicher, um die Datei %1 zu senden<byte value="xd" /></translation>
    </message>
</context>
</TS>
