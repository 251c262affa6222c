<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CommandRunner</name>
    <message>
        <source>集計に入らなかったリレーがあります．</source>
        <translation>Some relays were left out of the tally.</translation>
    </message>
    <message>
        <source>・%1</source>
        <translation>• %1</translation>
    </message>
</context>
<context>
    <name>DialogAnswerer</name>
    <message>
        <source>再読み込み</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>上書き</source>
        <translation>Overwrite</translation>
    </message>
</context>
<context>
    <name>torvane</name>
    <message>
        <source>object %1 is not a line</source>
        <translation>object %1 is not a line</translation>
    </message>
    <message>
        <source>object %1 is not a block reference</source>
        <translation>object %1 is not a block reference</translation>
    </message>
    <message>
        <source>drawing variable %1 is not a point</source>
        <translation>drawing variable %1 is not a point</translation>
    </message>
    <message>
        <source>selection filter: colour (group 62) &quot;%1&quot; is not a number</source>
        <translation>selection filter: colour (group 62) &quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>drawing variable %1 is not a number</source>
        <translation>drawing variable %1 is not a number</translation>
    </message>
    <message>
        <source>%1:%2: not an accepted finding (kind, drawing, handles and reason, separated by tabs)</source>
        <translation>%1:%2: not an accepted finding (kind, drawing, handles and reason, separated by tabs)</translation>
    </message>
    <message>
        <source>%1: was created by another program since it was read; nothing written</source>
        <translation>%1: was created by another program since it was read; nothing written</translation>
    </message>
    <message>
        <source>an unmeasurable distance</source>
        <translation>an unmeasurable distance</translation>
    </message>
    <message>
        <source>%1: [%2] %3 = &quot;%4&quot;: the %5 must be a number of at least %6 and at most %7</source>
        <translation>%1: [%2] %3 = &quot;%4&quot;: the %5 must be a number of at least %6 and at most %7</translation>
    </message>
    <message>
        <source>%1: [%2] %3 = &quot;%4&quot;: a severity is error, warning or off (empty: as the check finds it)</source>
        <translation>%1: [%2] %3 = &quot;%4&quot;: a severity is error, warning or off (empty: as the check finds it)</translation>
    </message>
    <message>
        <source>[%1] %2 = %3: the %4 must be at least %5 and at most %6</source>
        <translation>[%1] %2 = %3: the %4 must be at least %5 and at most %6</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>near-miss distance of a wiring-line end</source>
        <translation>near-miss distance of a wiring-line end</translation>
    </message>
    <message>
        <source>reach of a wiring-line end to a symbol</source>
        <translation>reach of a wiring-line end to a symbol</translation>
    </message>
    <message>
        <source>reach of a wiring-line end to a continuation text</source>
        <translation>reach of a wiring-line end to a continuation text</translation>
    </message>
    <message>
        <source>wire numbers used on several nets on purpose</source>
        <translation>wire numbers used on several nets on purpose</translation>
    </message>
    <message>
        <source>wire numbers of spare cores</source>
        <translation>wire numbers of spare cores</translation>
    </message>
    <message>
        <source>wire-number block&apos;s attribute tag &quot;%1&quot; is not %2 (the letter case differs): the lookup reads no number from it</source>
        <translation>wire-number block&apos;s attribute tag &quot;%1&quot; is not %2 (the letter case differs): the lookup reads no number from it</translation>
    </message>
    <message>
        <source>wire-number block without a %1 text: the lookup skips it</source>
        <translation>wire-number block without a %1 text: the lookup skips it</translation>
    </message>
    <message>
        <source>it sits on a wire, but its drawing is not where the lookup looks (%1 above a horizontal wire, left of a vertical one)</source>
        <translation>it sits on a wire, but its drawing is not where the lookup looks (%1 above a horizontal wire, left of a vertical one)</translation>
    </message>
    <message>
        <source>its insertion point is %1 from the nearest wiring line (the lookup needs it on the wire)</source>
        <translation>its insertion point is %1 from the nearest wiring line (the lookup needs it on the wire)</translation>
    </message>
    <message>
        <source>there is no wiring line at its insertion point</source>
        <translation>there is no wiring line at its insertion point</translation>
    </message>
    <message>
        <source>wire number %1 is found by no net: %2</source>
        <translation>wire number %1 is found by no net: %2</translation>
    </message>
    <message>
        <source>net without a wire-number block ends at the terminals %1: the list names it %2</source>
        <translation>net without a wire-number block ends at the terminals %1: the list names it %2</translation>
    </message>
    <message>
        <source>net carries the wire numbers %1: the list shows %2 as one wire number</source>
        <translation>net carries the wire numbers %1: the list shows %2 as one wire number</translation>
    </message>
    <message>
        <source>wire number %1 is on %2 nets of this drawing that are not joined (not even through a terminal): the list merges them into one row</source>
        <translation>wire number %1 is on %2 nets of this drawing that are not joined (not even through a terminal): the list merges them into one row</translation>
    </message>
    <message>
        <source>terminal without text on a net without a wire number: its row in the terminal list has no number</source>
        <translation>terminal without text on a net without a wire number: its row in the terminal list has no number</translation>
    </message>
    <message>
        <source>terminal without text and without wiring: its row in the terminal list has no number</source>
        <translation>terminal without text and without wiring: its row in the terminal list has no number</translation>
    </message>
    <message>
        <source>terminal number %1 is used by %2 terminals of this drawing on different wires (terminals without text take the wire number of their net)</source>
        <translation>terminal number %1 is used by %2 terminals of this drawing on different wires (terminals without text take the wire number of their net)</translation>
    </message>
    <message>
        <source>terminal number %1 is used by %2 terminals of this drawing on different wires</source>
        <translation>terminal number %1 is used by %2 terminals of this drawing on different wires</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>relay %1 has %2 contact but no coil in any open drawing: the relay list shows it without a coil and writes its breakdown nowhere</source>
        <translation>relay %1 has %2 contact but no coil in any open drawing: the relay list shows it without a coil and writes its breakdown nowhere</translation>
    </message>
    <message>
        <source>relay %1 has %2 contacts but no coil in any open drawing: the relay list shows it without a coil and writes its breakdown nowhere</source>
        <translation>relay %1 has %2 contacts but no coil in any open drawing: the relay list shows it without a coil and writes its breakdown nowhere</translation>
    </message>
    <message>
        <source>relay name %1 is on %2 coils (%3): the relay list keeps the last one, and only it gets the breakdown</source>
        <translation>relay name %1 is on %2 coils (%3): the relay list keeps the last one, and only it gets the breakdown</translation>
    </message>
    <message>
        <source>its layer &quot;%1&quot; is not %2</source>
        <translation>its layer &quot;%1&quot; is not %2</translation>
    </message>
    <message>
        <source>its colour is not %1 (by layer)</source>
        <translation>its colour is not %1 (by layer)</translation>
    </message>
    <message>
        <source>its colour is not %1</source>
        <translation>its colour is not %1</translation>
    </message>
    <message>
        <source>net of %1 line has no wire number: the list has a row without one and no tube marker for it</source>
        <translation>net of %1 line has no wire number: the list has a row without one and no tube marker for it</translation>
    </message>
    <message>
        <source>net of %1 lines has no wire number: the list has a row without one and no tube marker for it</source>
        <translation>net of %1 lines has no wire number: the list has a row without one and no tube marker for it</translation>
    </message>
    <message>
        <source>line meets the wiring but is no wiring line: %1, so the trace does not follow it</source>
        <translation>line meets the wiring but is no wiring line: %1, so the trace does not follow it</translation>
    </message>
    <message>
        <source>wire-number block &quot;%1&quot; is not read: its layer &quot;%2&quot; is not %3</source>
        <translation>wire-number block &quot;%1&quot; is not read: its layer &quot;%2&quot; is not %3</translation>
    </message>
    <message>
        <source>it is not drawn wholly inside the drawing limits</source>
        <translation>it is not drawn wholly inside the drawing limits</translation>
    </message>
    <message>
        <source>contact of relay &quot;%1&quot; is not counted by the relay tally: %2</source>
        <translation>contact of relay &quot;%1&quot; is not counted by the relay tally: %2</translation>
    </message>
    <message>
        <source>%1 wiring lines end here without a junction mark: the trace follows only the first it finds, so the list splits or repeats this wire</source>
        <translation>%1 wiring lines end here without a junction mark: the trace follows only the first it finds, so the list splits or repeats this wire</translation>
    </message>
    <message>
        <source>two wiring lines end here on another wiring line without a junction mark: the trace stops at that line and lists them as separate nets</source>
        <translation>two wiring lines end here on another wiring line without a junction mark: the trace stops at that line and lists them as separate nets</translation>
    </message>
    <message>
        <source>two wiring lines end here but the trace does not join them</source>
        <translation>two wiring lines end here but the trace does not join them</translation>
    </message>
    <message>
        <source>%1 (its junction mark is drawn %2 away, where it joins nothing here)</source>
        <translation>%1 (its junction mark is drawn %2 away, where it joins nothing here)</translation>
    </message>
    <message>
        <source>wiring line end %1 from the end of another wiring line, not joined (the trace joins ends within %2)</source>
        <translation>wiring line end %1 from the end of another wiring line, not joined (the trace joins ends within %2)</translation>
    </message>
    <message>
        <source>wiring line ends on the middle of another wiring line without a junction mark (its junction mark is drawn %1 away, where it joins nothing here): the list has two nets here</source>
        <translation>wiring line ends on the middle of another wiring line without a junction mark (its junction mark is drawn %1 away, where it joins nothing here): the list has two nets here</translation>
    </message>
    <message>
        <source>wiring line ends on the middle of another wiring line without a junction mark: the list has two nets here</source>
        <translation>wiring line ends on the middle of another wiring line without a junction mark: the list has two nets here</translation>
    </message>
    <message>
        <source>wiring line end %1 from another wiring line, not joined (the trace joins ends within %2)</source>
        <translation>wiring line end %1 from another wiring line, not joined (the trace joins ends within %2)</translation>
    </message>
    <message>
        <source>wiring line end %1 from a junction mark that does not join it (a mark joins the lines within %2 of its insertion point)</source>
        <translation>wiring line end %1 from a junction mark that does not join it (a mark joins the lines within %2 of its insertion point)</translation>
    </message>
    <message>
        <source>wiring line end reaches no other wiring line, junction mark, terminal, symbol or continuation text</source>
        <translation>wiring line end reaches no other wiring line, junction mark, terminal, symbol or continuation text</translation>
    </message>
    <message>
        <source>wiring line %1 from the insertion point of a junction mark it crosses: the mark joins it one way only (a mark joins the lines within %2 of that point), so the list has the wire twice</source>
        <translation>wiring line %1 from the insertion point of a junction mark it crosses: the mark joins it one way only (a mark joins the lines within %2 of that point), so the list has the wire twice</translation>
    </message>
    <message>
        <source>junction mark on no wiring line: it joins nothing</source>
        <translation>junction mark on no wiring line: it joins nothing</translation>
    </message>
    <message>
        <source>junction mark joins %1 line end, not a branch: the list still counts two tube markers for it</source>
        <translation>junction mark joins %1 line end, not a branch: the list still counts two tube markers for it</translation>
    </message>
    <message>
        <source>junction mark joins %1 line ends, not a branch: the list still counts two tube markers for it</source>
        <translation>junction mark joins %1 line ends, not a branch: the list still counts two tube markers for it</translation>
    </message>
    <message>
        <source>net joined through more junction marks than the trace follows (%1 rounds): the list splits it into %2 nets</source>
        <translation>net joined through more junction marks than the trace follows (%1 rounds): the list splits it into %2 nets</translation>
    </message>
    <message>
        <source>net joined through more junction marks than the trace follows (%1 rounds): the list splits it into %2 nets, %3 of them listed</source>
        <translation>net joined through more junction marks than the trace follows (%1 rounds): the list splits it into %2 nets, %3 of them listed</translation>
    </message>
    <message>
        <source>wiring line sticks out of the drawing limits: it is listed only because its net has a line inside them</source>
        <translation>wiring line sticks out of the drawing limits: it is listed only because its net has a line inside them</translation>
    </message>
    <message>
        <source>net of %1 line outside the drawing limits: not listed</source>
        <translation>net of %1 line outside the drawing limits: not listed</translation>
    </message>
    <message>
        <source>net of %1 lines outside the drawing limits: not listed</source>
        <translation>net of %1 lines outside the drawing limits: not listed</translation>
    </message>
    <message>
        <source>net of %1 line not listed: none of its lines lies wholly inside the drawing limits</source>
        <translation>net of %1 line not listed: none of its lines lies wholly inside the drawing limits</translation>
    </message>
    <message>
        <source>net of %1 lines not listed: none of its lines lies wholly inside the drawing limits</source>
        <translation>net of %1 lines not listed: none of its lines lies wholly inside the drawing limits</translation>
    </message>
    <message>
        <source>有効な BricsCAD が見つかりません．</source>
        <translation>No running BricsCAD was found.</translation>
    </message>
    <message>
        <source>サポートされていない</source>
        <translation>Not supported</translation>
    </message>
    <message>
        <source>holds characters CP932 cannot hold; they are written as &quot;?&quot;</source>
        <translation>holds characters CP932 cannot hold; they are written as &quot;?&quot;</translation>
    </message>
    <message>
        <source>is not valid UTF-8; it is written with U+FFFD</source>
        <translation>is not valid UTF-8; it is written with U+FFFD</translation>
    </message>
    <message>
        <source>holds a line break; the file is not quoted, so it splits the row</source>
        <translation>holds a line break; the file is not quoted, so it splits the row</translation>
    </message>
    <message>
        <source>holds a comma; the file is not quoted, so it splits the field</source>
        <translation>holds a comma; the file is not quoted, so it splits the field</translation>
    </message>
    <message>
        <source>holds a double quote, which the file does not escape</source>
        <translation>holds a double quote, which the file does not escape</translation>
    </message>
    <message>
        <source>begins with &quot;%1&quot;; a spreadsheet may read it as a formula</source>
        <translation>begins with &quot;%1&quot;; a spreadsheet may read it as a formula</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>シート</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>線番</source>
        <translation>Wire No.</translation>
    </message>
    <message>
        <source>作成数</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>１行目</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>２行目</source>
        <translation>Line 2</translation>
    </message>
    <message>
        <source>端子番号</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>記名１</source>
        <translation>Label 1</translation>
    </message>
    <message>
        <source>記名２</source>
        <translation>Label 2</translation>
    </message>
    <message>
        <source>リレー名</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>A接点</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B接点</source>
        <translation>B</translation>
    </message>
    <message>
        <source>A + B</source>
        <translation>A + B</translation>
    </message>
    <message>
        <source>C接点</source>
        <translation>C</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <source>内訳</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>no attribute %1 of entity %2</source>
        <translation>no attribute %1 of entity %2</translation>
    </message>
    <message>
        <source>too many edits to drawing %1</source>
        <translation>too many edits to drawing %1</translation>
    </message>
    <message>
        <source>the drawing&apos;s entities draw more than %1 primitives (the %2 of block &quot;%3&quot; placed here among them)</source>
        <translation>the drawing&apos;s entities draw more than %1 primitives (the %2 of block &quot;%3&quot; placed here among them)</translation>
    </message>
    <message>
        <source>the drawing&apos;s entities draw more than %1 primitives</source>
        <translation>the drawing&apos;s entities draw more than %1 primitives</translation>
    </message>
    <message>
        <source>the blocks placed at an angle up to here take more than %1 primitives to measure</source>
        <translation>the blocks placed at an angle up to here take more than %1 primitives to measure</translation>
    </message>
    <message>
        <source>an INSERT with more than 65535 attributes</source>
        <translation>an INSERT with more than 65535 attributes</translation>
    </message>
    <message>
        <source>an array of %1 cells, more than the limit of %2</source>
        <translation>an array of %1 cells, more than the limit of %2</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; placed here draws %2 primitives, more than the limit of %3</source>
        <translation>block &quot;%1&quot; placed here draws %2 primitives, more than the limit of %3</translation>
    </message>
    <message>
        <source>the block placed here reaches beyond the range of numbers</source>
        <translation>the block placed here reaches beyond the range of numbers</translation>
    </message>
    <message>
        <source>blocks nested deeper than %1 levels</source>
        <translation>blocks nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; holds block &quot;%2&quot;, which inserts itself: it is not drawn</source>
        <translation>block &quot;%1&quot; holds block &quot;%2&quot;, which inserts itself: it is not drawn</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; inserts itself: it is not drawn</source>
        <translation>block &quot;%1&quot; inserts itself: it is not drawn</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; inserts itself through &quot;%2&quot;: it is not drawn</source>
        <translation>block &quot;%1&quot; inserts itself through &quot;%2&quot;: it is not drawn</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; draws more than %2 primitives</source>
        <translation>block &quot;%1&quot; draws more than %2 primitives</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; inserts itself</source>
        <translation>block &quot;%1&quot; inserts itself</translation>
    </message>
    <message>
        <source>no $ACADVER: read as AC1009 (R12)</source>
        <translation>no $ACADVER: read as AC1009 (R12)</translation>
    </message>
    <message>
        <source>no $DWGCODEPAGE: texts are read as %1</source>
        <translation>no $DWGCODEPAGE: texts are read as %1</translation>
    </message>
    <message>
        <source>code page &quot;%1&quot; is not known: texts are read as %2</source>
        <translation>code page &quot;%1&quot; is not known: texts are read as %2</translation>
    </message>
    <message>
        <source>code page &quot;%1&quot; (%2) is not available: texts are read as %3</source>
        <translation>code page &quot;%1&quot; (%2) is not available: texts are read as %3</translation>
    </message>
    <message>
        <source>column count %1 of a block reference is taken as 1</source>
        <translation>column count %1 of a block reference is taken as 1</translation>
    </message>
    <message>
        <source>row count %1 of a block reference is taken as 1</source>
        <translation>row count %1 of a block reference is taken as 1</translation>
    </message>
    <message>
        <source>attribute tag &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</source>
        <translation>attribute tag &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</source>
        <translation>text &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; has no definition: the reference draws only its attributes</source>
        <translation>block &quot;%1&quot; has no definition: the reference draws only its attributes</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <translation>%1:%2: %3</translation>
    </message>
    <message>
        <source>layer name &quot;%1&quot; holds bytes that are not %2</source>
        <translation>layer name &quot;%1&quot; holds bytes that are not %2</translation>
    </message>
    <message>
        <source>block name &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</source>
        <translation>block name &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</translation>
    </message>
    <message>
        <source>drawings of 4 GiB and more are not supported</source>
        <translation>drawings of 4 GiB and more are not supported</translation>
    </message>
    <message>
        <source>the drawing is UTF-16 text; only ASCII (or UTF-8) and binary DXF files are read</source>
        <translation>the drawing is UTF-16 text; only ASCII (or UTF-8) and binary DXF files are read</translation>
    </message>
    <message>
        <source>lines end in CR alone (classic Mac); only LF or CR LF line ends are read</source>
        <translation>lines end in CR alone (classic Mac); only LF or CR LF line ends are read</translation>
    </message>
    <message>
        <source>expected 0 SECTION</source>
        <translation>expected 0 SECTION</translation>
    </message>
    <message>
        <source>expected 0 SECTION, found 0 %1</source>
        <translation>expected 0 SECTION, found 0 %1</translation>
    </message>
    <message>
        <source>the file ends after 0 SECTION</source>
        <translation>the file ends after 0 SECTION</translation>
    </message>
    <message>
        <source>0 SECTION without its name</source>
        <translation>0 SECTION without its name</translation>
    </message>
    <message>
        <source>the file ends without 0 EOF</source>
        <translation>the file ends without 0 EOF</translation>
    </message>
    <message>
        <source>section %1 (line %2) is not closed by 0 ENDSEC</source>
        <translation>section %1 (line %2) is not closed by 0 ENDSEC</translation>
    </message>
    <message>
        <source>section %1 (line %2) is not closed by 0 ENDSEC: the file ends</source>
        <translation>section %1 (line %2) is not closed by 0 ENDSEC: the file ends</translation>
    </message>
    <message>
        <source>expected 0 BLOCK</source>
        <translation>expected 0 BLOCK</translation>
    </message>
    <message>
        <source>expected 0 BLOCK, found 0 %1</source>
        <translation>expected 0 BLOCK, found 0 %1</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; (line %2) is not closed by 0 ENDBLK</source>
        <translation>block &quot;%1&quot; (line %2) is not closed by 0 ENDBLK</translation>
    </message>
    <message>
        <source>expected an entity (a tag of group code 0)</source>
        <translation>expected an entity (a tag of group code 0)</translation>
    </message>
    <message>
        <source>more than 65535 entity types</source>
        <translation>more than 65535 entity types</translation>
    </message>
    <message>
        <source>invalid group code %1</source>
        <translation>invalid group code %1</translation>
    </message>
    <message>
        <source>the file ends before the value</source>
        <translation>the file ends before the value</translation>
    </message>
    <message>
        <source>the file ends inside a tag</source>
        <translation>the file ends inside a tag</translation>
    </message>
    <message>
        <source>the file ends inside a text value</source>
        <translation>the file ends inside a text value</translation>
    </message>
    <message>
        <source>the value is not a number</source>
        <translation>the value is not a number</translation>
    </message>
    <message>
        <source>value %1 is not a number</source>
        <translation>value %1 is not a number</translation>
    </message>
    <message>
        <source>value is not a finite number</source>
        <translation>value is not a finite number</translation>
    </message>
    <message>
        <source>value is not an integer</source>
        <translation>value is not an integer</translation>
    </message>
    <message>
        <source>value %1 is not an integer</source>
        <translation>value %1 is not an integer</translation>
    </message>
    <message>
        <source>value %1 is out of range [%2, %3]</source>
        <translation>value %1 is out of range [%2, %3]</translation>
    </message>
    <message>
        <source>no document is open</source>
        <translation>no document is open</translation>
    </message>
    <message>
        <source>point pick cancelled</source>
        <translation>point pick cancelled</translation>
    </message>
    <message>
        <source>%1: drawing variable %2 is not known</source>
        <translation>%1: drawing variable %2 is not known</translation>
    </message>
    <message>
        <source>the document has been closed</source>
        <translation>the document has been closed</translation>
    </message>
    <message>
        <source>%1: object %2 has no extents</source>
        <translation>%1: object %2 has no extents</translation>
    </message>
    <message>
        <source>Wildcard pattern &quot;%1&quot; is malformed: %2</source>
        <translation>Wildcard pattern &quot;%1&quot; is malformed: %2</translation>
    </message>
    <message>
        <source>a &quot;[&quot; is not closed</source>
        <translation>a &quot;[&quot; is not closed</translation>
    </message>
    <message>
        <source>a range in a set has no start</source>
        <translation>a range in a set has no start</translation>
    </message>
    <message>
        <source>a range in a set has no end</source>
        <translation>a range in a set has no end</translation>
    </message>
    <message>
        <source>a set has no closing &quot;]&quot;</source>
        <translation>a set has no closing &quot;]&quot;</translation>
    </message>
    <message>
        <source>a set is empty</source>
        <translation>a set is empty</translation>
    </message>
    <message>
        <source>malformed mask &quot;%1&quot; in the list &quot;%2&quot;: %3</source>
        <translation>malformed mask &quot;%1&quot; in the list &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>malformed mask &quot;%1&quot;: %2</source>
        <translation>malformed mask &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>C接点線番取得中...</source>
        <translation>Reading the wire numbers of the C contacts...</translation>
    </message>
    <message>
        <source>C接点比較中...</source>
        <translation>Comparing the C contacts...</translation>
    </message>
    <message>
        <source>集計中...</source>
        <translation>Tallying...</translation>
    </message>
    <message>
        <source>ブロック選択中....</source>
        <translation>Selecting blocks....</translation>
    </message>
    <message>
        <source>%1: relay &quot;%2&quot; (block %3) is not counted: it is placed inside the drawing limits but its drawing reaches beyond them</source>
        <translation>%1: relay &quot;%2&quot; (block %3) is not counted: it is placed inside the drawing limits but its drawing reaches beyond them</translation>
    </message>
    <message>
        <source>C接点線番取得中... [ %1 ] %2,%3 / %4,%5</source>
        <translation>Reading the wire numbers of the C contacts... [ %1 ] %2,%3 / %4,%5</translation>
    </message>
    <message>
        <source>BricsCAD からリレー情報を取得しますか？</source>
        <translation>Read the relays from BricsCAD?</translation>
    </message>
    <message>
        <source>%1: not a settings file: %2</source>
        <translation>%1: not a settings file: %2</translation>
    </message>
    <message>
        <source>it is UTF-16 text (settings are kept as UTF-8)</source>
        <translation>it is UTF-16 text (settings are kept as UTF-8)</translation>
    </message>
    <message>
        <source>it holds binary data (or UTF-16 text without a byte-order mark)</source>
        <translation>it holds binary data (or UTF-16 text without a byte-order mark)</translation>
    </message>
    <message>
        <source>it has no [%1] section</source>
        <translation>it has no [%1] section</translation>
    </message>
    <message>
        <source>%1: the settings file does not exist</source>
        <translation>%1: the settings file does not exist</translation>
    </message>
    <message>
        <source>%1: cannot create the folder: %2</source>
        <translation>%1: cannot create the folder: %2</translation>
    </message>
    <message>
        <source>%1 = %2: a size of the terminal arrangement diagram must be above 0 and at most %3</source>
        <translation>%1 = %2: a size of the terminal arrangement diagram must be above 0 and at most %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は有効な数値ではありません</source>
        <translation>&apos;%1&apos; is not a valid number</translation>
    </message>
    <message>
        <source>%1: a temporary file left by an interrupted save of %2 (not removed)</source>
        <translation>%1: a temporary file left by an interrupted save of %2 (not removed)</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>a FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>%1: %2: %3</source>
        <translation>%1: %2: %3</translation>
    </message>
    <message>
        <source>%1: is %2, not a regular file: nothing written</source>
        <translation>%1: is %2, not a regular file: nothing written</translation>
    </message>
    <message>
        <source>%1: was replaced or removed by another program since it was checked; nothing written</source>
        <translation>%1: was replaced or removed by another program since it was checked; nothing written</translation>
    </message>
    <message>
        <source>%1: was created by another program since it was checked; nothing written</source>
        <translation>%1: was created by another program since it was checked; nothing written</translation>
    </message>
    <message>
        <source>%1: the file is larger than %2 bytes; it is not read</source>
        <translation>%1: the file is larger than %2 bytes; it is not read</translation>
    </message>
    <message>
        <source>%1: the file grew beyond %2 bytes while it was read</source>
        <translation>%1: the file grew beyond %2 bytes while it was read</translation>
    </message>
    <message>
        <source>Text too long for code page conversion</source>
        <translation>Text too long for code page conversion</translation>
    </message>
    <message>
        <source>Unknown code page &quot;%1&quot;</source>
        <translation>Unknown code page &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Cannot convert text to code page &quot;%1&quot;</source>
        <translation>Cannot convert text to code page &quot;%1&quot;</translation>
    </message>
    <message>
        <source>すでに存在します．上書きしますか？</source>
        <translation>The file exists already. Replace it?</translation>
    </message>
    <message>
        <source>%1:%2: %3 (group code %4)</source>
        <translation>%1:%2: %3 (group code %4)</translation>
    </message>
    <message>
        <source>%1: %2 (group code %3)</source>
        <translation>%1: %2 (group code %3)</translation>
    </message>
    <message>
        <source>%1: given twice (the same drawing as %2)</source>
        <translation>%1: given twice (the same drawing as %2)</translation>
    </message>
    <message>
        <source> (pass --force to replace it)</source>
        <translation> (pass --force to replace it)</translation>
    </message>
    <message>
        <source>%1: is the drawing %2, an input: it is never overwritten</source>
        <translation>%1: is the drawing %2, an input: it is never overwritten</translation>
    </message>
    <message>
        <source>no drawing written, as these cannot be saved:
  %1</source>
        <translation>no drawing written, as these cannot be saved:
  %1</translation>
    </message>
    <message>
        <source>cannot read the link</source>
        <translation>cannot read the link</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>cannot read</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>cannot write</translation>
    </message>
    <message>
        <source>cannot open its folder</source>
        <translation>cannot open its folder</translation>
    </message>
    <message>
        <source>cannot look at its folder</source>
        <translation>cannot look at its folder</translation>
    </message>
    <message>
        <source>cannot look at the file</source>
        <translation>cannot look at the file</translation>
    </message>
    <message>
        <source>%1: is a link to %2/%3, which does not exist: no file is created through a link; nothing written</source>
        <translation>%1: is a link to %2/%3, which does not exist: no file is created through a link; nothing written</translation>
    </message>
    <message>
        <source>cannot follow the link</source>
        <translation>cannot follow the link</translation>
    </message>
    <message>
        <source>%1: is a link of another user in a folder that everybody may write (sticky): it is not followed; nothing written</source>
        <translation>%1: is a link of another user in a folder that everybody may write (sticky): it is not followed; nothing written</translation>
    </message>
    <message>
        <source>%1: became a link while it was checked; nothing written</source>
        <translation>%1: became a link while it was checked; nothing written</translation>
    </message>
    <message>
        <source>cannot open</source>
        <translation>cannot open</translation>
    </message>
    <message>
        <source>%1: is being saved by another program; nothing written</source>
        <translation>%1: is being saved by another program; nothing written</translation>
    </message>
    <message>
        <source>%1: is gone</source>
        <translation>%1: is gone</translation>
    </message>
    <message>
        <source>%1: was changed by another program since it was read; nothing written</source>
        <translation>%1: was changed by another program since it was read; nothing written</translation>
    </message>
    <message>
        <source>%1: is immutable or append-only (a file attribute): it cannot be replaced; nothing written</source>
        <translation>%1: is immutable or append-only (a file attribute): it cannot be replaced; nothing written</translation>
    </message>
    <message>
        <source>%1: is read-only%2</source>
        <translation>%1: is read-only%2</translation>
    </message>
    <message>
        <source>%1: its folder %2 is not writable</source>
        <translation>%1: its folder %2 is not writable</translation>
    </message>
    <message>
        <source>%1: its folder %2 is immutable or append-only (a file attribute)</source>
        <translation>%1: its folder %2 is immutable or append-only (a file attribute)</translation>
    </message>
    <message>
        <source>%1: not enough free space in %2 for the new file</source>
        <translation>%1: not enough free space in %2 for the new file</translation>
    </message>
    <message>
        <source>%1: belongs to another user in a folder that everybody may write (sticky): it is not replaced; nothing written</source>
        <translation>%1: belongs to another user in a folder that everybody may write (sticky): it is not replaced; nothing written</translation>
    </message>
    <message>
        <source>cannot keep the owner and group</source>
        <translation>cannot keep the owner and group</translation>
    </message>
    <message>
        <source>cannot keep the group</source>
        <translation>cannot keep the group</translation>
    </message>
    <message>
        <source>%1: the group (%2) could not be kept; the file now has the group of this process</source>
        <translation>%1: the group (%2) could not be kept; the file now has the group of this process</translation>
    </message>
    <message>
        <source>%1: the extended attribute %2 could not be kept: %3</source>
        <translation>%1: the extended attribute %2 could not be kept: %3</translation>
    </message>
    <message>
        <source>cannot keep the permissions</source>
        <translation>cannot keep the permissions</translation>
    </message>
    <message>
        <source>cannot create a temporary file</source>
        <translation>cannot create a temporary file</translation>
    </message>
    <message>
        <source>%1: written already</source>
        <translation>%1: written already</translation>
    </message>
    <message>
        <source>%1: was replaced by another program during the save; nothing written</source>
        <translation>%1: was replaced by another program during the save; nothing written</translation>
    </message>
    <message>
        <source>cannot keep the backup</source>
        <translation>cannot keep the backup</translation>
    </message>
    <message>
        <source>%1: the previous file could not be kept as %2 (%3); it is kept as %4</source>
        <translation>%1: the previous file could not be kept as %2 (%3); it is kept as %4</translation>
    </message>
    <message>
        <source>cannot replace the file</source>
        <translation>cannot replace the file</translation>
    </message>
    <message>
        <source>%1: only regular files are read, and this is %2</source>
        <translation>%1: only regular files are read, and this is %2</translation>
    </message>
    <message>
        <source>cannot find the file</source>
        <translation>cannot find the file</translation>
    </message>
    <message>
        <source>%1: is a link to a file that does not exist: no file is created through a link; nothing written</source>
        <translation>%1: is a link to a file that does not exist: no file is created through a link; nothing written</translation>
    </message>
    <message>
        <source>作成点を指示 : </source>
        <translation>Pick the insertion point: </translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>端子数 = </source>
        <translation>Terminals = </translation>
    </message>
    <message>
        <source>選択数 = </source>
        <translation>Selected = </translation>
    </message>
    <message>
        <source>row %1: terminal text %2 %3</source>
        <translation>row %1: terminal text %2 %3</translation>
    </message>
    <message>
        <source>空白行を追加しますか？</source>
        <translation>Insert a blank row?</translation>
    </message>
    <message>
        <source>現在行を削除しますか？</source>
        <translation>Delete the current row?</translation>
    </message>
    <message>
        <source>クリアしますか？</source>
        <translation>Clear the list?</translation>
    </message>
    <message>
        <source>row %1: wire number %2 %3</source>
        <translation>row %1: wire number %2 %3</translation>
    </message>
    <message>
        <source>終了しました．(%1 sec)</source>
        <translation>Finished. (%1 sec)</translation>
    </message>
    <message>
        <source>BricsCAD から線番情報を取得しますか？</source>
        <translation>Read the wire numbers from BricsCAD?</translation>
    </message>
    <message>
        <source>%1 (setting %2)</source>
        <translation>%1 (setting %2)</translation>
    </message>
    <message>
        <source>%1 (setting %2 in %3)</source>
        <translation>%1 (setting %2 in %3)</translation>
    </message>
    <message>
        <source>rectangular array of %1 copies is too large</source>
        <translation>rectangular array of %1 copies is too large</translation>
    </message>
    <message>
        <source>an empty file name: nothing written</source>
        <translation>an empty file name: nothing written</translation>
    </message>
    <message>
        <source>開いている図面からリレー情報を取得しますか？</source>
        <translation>Read the relays from the open drawings?</translation>
    </message>
    <message>
        <source>開いている図面から線番情報を取得しますか？</source>
        <translation>Read the wire numbers from the open drawings?</translation>
    </message>
    <message>
        <source>entity %1 is an MTEXT, whose placement is not changed</source>
        <translation>entity %1 is an MTEXT, whose placement is not changed</translation>
    </message>
</context>
<context>
    <name>torvane::app::AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Wire, terminal and relay lists</source>
        <translation>Wire, terminal and relay lists</translation>
    </message>
</context>
<context>
    <name>torvane::app::DrawingView</name>
    <message>
        <source>  (Enter / 右クリック: 終了, Esc: 取消)</source>
        <translation>  (Enter / right click: finish, Esc: cancel)</translation>
    </message>
    <message>
        <source>  (Esc: 取消)</source>
        <translation>  (Esc: cancel)</translation>
    </message>
    <message>
        <source>拡大する範囲をドラッグしてください</source>
        <translation>Drag over the area to zoom to</translation>
    </message>
</context>
<context>
    <name>torvane::app::DrawingWorkspace</name>
    <message>
        <source>Torvane - 図面</source>
        <translation>Torvane - Drawings</translation>
    </message>
    <message>
        <source>
読み込み時の注意: %1 件</source>
        <translation>
Notes from loading: %1</translation>
    </message>
    <message>
        <source>読み込み時の注意 (図面は読み込まれています．次のように扱いました)</source>
        <translation>Notes from loading (the drawing is loaded; this is how these were handled)</translation>
    </message>
    <message>
        <source>オブジェクトを選択</source>
        <translation>Select objects</translation>
    </message>
</context>
<context>
    <name>torvane::app::FindingsWindow</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>図面チェック</source>
        <translation>Drawing Check</translation>
    </message>
    <message>
        <source>すべての重要度</source>
        <translation>All severities</translation>
    </message>
    <message>
        <source>承認済みも表示</source>
        <translation>Show accepted</translation>
    </message>
    <message>
        <source>重要度</source>
        <translation>Severity</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>図面</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>承認理由</source>
        <translation>Reason accepted</translation>
    </message>
    <message>
        <source>指摘の承認</source>
        <translation>Accept Finding</translation>
    </message>
    <message>
        <source>承認する理由（%1）:</source>
        <translation>Reason for accepting (%1):</translation>
    </message>
    <message>
        <source>この指摘は承認できません．</source>
        <translation>This finding cannot be accepted.</translation>
    </message>
    <message>
        <source>承認...</source>
        <translation>Accept...</translation>
    </message>
    <message>
        <source> 承認を保存できません: </source>
        <translation> Cannot save the acceptance: </translation>
    </message>
    <message>
        <source>すべての種類</source>
        <translation>All kinds</translation>
    </message>
    <message>
        <source>図面 %1 枚を調べました．問題は見つかりませんでした．</source>
        <translation>Checked %1 drawing(s). No problems found.</translation>
    </message>
    <message>
        <source>図面 %1 枚を調べました．エラー %2 件，警告 %3 件．</source>
        <translation>Checked %1 drawing(s): %2 error(s), %3 warning(s).</translation>
    </message>
    <message>
        <source> 承認済み %1 件．</source>
        <translation> %1 accepted.</translation>
    </message>
    <message>
        <source> 中止したため，残りの図面は調べていません．</source>
        <translation> Stopped: the remaining drawings were not checked.</translation>
    </message>
    <message>
        <source> 承認済みの指摘を読めません: </source>
        <translation> Cannot read the accepted findings: </translation>
    </message>
    <message>
        <source>近接した未接続</source>
        <translation>Near miss</translation>
    </message>
    <message>
        <source>交点マークのないT字</source>
        <translation>T-joint without mark</translation>
    </message>
    <message>
        <source>交点マークのない接続</source>
        <translation>Joint without mark</translation>
    </message>
    <message>
        <source>分岐でない交点マーク</source>
        <translation>Mark on no branch</translation>
    </message>
    <message>
        <source>開放端</source>
        <translation>Open end</translation>
    </message>
    <message>
        <source>たどり切れない配線</source>
        <translation>Net cut short</translation>
    </message>
    <message>
        <source>配線にない線番</source>
        <translation>Number on no net</translation>
    </message>
    <message>
        <source>線番が二つある配線</source>
        <translation>Net with two numbers</translation>
    </message>
    <message>
        <source>別の配線に同じ線番</source>
        <translation>Number on separate nets</translation>
    </message>
    <message>
        <source>端子番号の重複</source>
        <translation>Terminal number twice</translation>
    </message>
    <message>
        <source>番号のない端子</source>
        <translation>Terminal without number</translation>
    </message>
    <message>
        <source>コイルのない接点</source>
        <translation>Contact without coil</translation>
    </message>
    <message>
        <source>コイル名の重複</source>
        <translation>Coil name twice</translation>
    </message>
    <message>
        <source>図面範囲をはみ出す配線</source>
        <translation>Line outside limits</translation>
    </message>
    <message>
        <source>図面範囲外の配線</source>
        <translation>Net outside limits</translation>
    </message>
    <message>
        <source>線番のない配線</source>
        <translation>Net without number</translation>
    </message>
    <message>
        <source>配線に見えて配線でない図形</source>
        <translation>Looks like wiring</translation>
    </message>
    <message>
        <source>集計されない接点</source>
        <translation>Contact not tallied</translation>
    </message>
</context>
<context>
    <name>torvane::app::MainWindow</name>
    <message>
        <source>図面 %1 は変更されています．保存しますか？</source>
        <translation>Drawing %1 has been changed. Save it?</translation>
    </message>
    <message>
        <source>保存した図面:</source>
        <translation>Drawings saved:</translation>
    </message>
    <message>
        <source>%1 (元の図面は %2 に残しました)</source>
        <translation>%1 (the previous drawing kept as %2)</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>保存していない図面:</source>
        <translation>Drawings not saved:</translation>
    </message>
    <message>
        <source>設定ファイル %1 の次の値は数値として読めないため，既定値を使います．
ファイルの値は「設定」で変更するまでそのまま残します．
</source>
        <translation>These values in the settings file %1 are not numbers, so their defaults are used.
The file keeps its values until they are changed in Settings.
</translation>
    </message>
    <message>
        <source>作成数: &apos;%1&apos; は 0 以上の整数にしてください</source>
        <translation>Copies: &apos;%1&apos; must be a whole number of 0 or more</translation>
    </message>
    <message>
        <source>別の図面が表示されたため，図面での選択を中止しました．</source>
        <translation>Another drawing was brought on screen, so the pick in the drawing was cancelled.</translation>
    </message>
    <message>
        <source>%1 %2 件</source>
        <translation>%1: %2 rows</translation>
    </message>
    <message>
        <source>線番取得中...</source>
        <translation>Scanning wire numbers...</translation>
    </message>
    <message>
        <source>リレー接点を集計中...</source>
        <translation>Tallying relay contacts...</translation>
    </message>
    <message>
        <source>図面で端子を選択してください (Enter: 確定，Esc: 中止)</source>
        <translation>Select terminals in the drawing (Enter: done, Esc: cancel)</translation>
    </message>
    <message>
        <source>配列図を描く位置を図面でクリックしてください (Esc: 中止)</source>
        <translation>Click in the drawing where the diagram goes (Esc: cancel)</translation>
    </message>
    <message>
        <source>%1 を保存しました．次の点に注意してください．
</source>
        <translation>%1 was saved. Note the following:
</translation>
    </message>
    <message>
        <source>一覧が2行以上のときに使えます</source>
        <translation>Available when the list has two rows or more</translation>
    </message>
    <message>
        <source>見つかりません: %1</source>
        <translation>Not found: %1</translation>
    </message>
    <message>
        <source>図面を開く</source>
        <translation>Open Drawings</translation>
    </message>
    <message>
        <source>次の図面は読み取り専用です．上書きして保存しますか？
</source>
        <translation>These drawings are read-only. Overwrite and save them?
</translation>
    </message>
    <message>
        <source>図面はすでに開いています: %1</source>
        <translation>The drawing is already open: %1</translation>
    </message>
    <message>
        <source>図面が見つかりません: %1
最近使った図面の一覧から外しました．</source>
        <translation>Drawing not found: %1
It was removed from the recent drawings.</translation>
    </message>
    <message>
        <source>線番</source>
        <translation>Wire Numbers</translation>
    </message>
    <message>
        <source>端子番号</source>
        <translation>Terminals</translation>
    </message>
    <message>
        <source>リレー接点</source>
        <translation>Relay Contacts</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>線番・シート・No. を検索 (Ctrl+F)</source>
        <translation>Search wire numbers, sheets and row numbers (Ctrl+F)</translation>
    </message>
    <message>
        <source>線番取得</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>追加選択</source>
        <translation>Pick</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>端子取得</source>
        <translation>Get Terminals</translation>
    </message>
    <message>
        <source>シート順ソート</source>
        <translation>Sort by Sheet</translation>
    </message>
    <message>
        <source>CSV作成</source>
        <translation>Write CSV</translation>
    </message>
    <message>
        <source>配列図作成</source>
        <translation>Draw Diagram</translation>
    </message>
    <message>
        <source>集計</source>
        <translation>Tally</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>図面を開く...</source>
        <translation>&amp;Open Drawings...</translation>
    </message>
    <message>
        <source>図面を保存</source>
        <translation>&amp;Save Drawings</translation>
    </message>
    <message>
        <source>名前を付けて保存...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>図面を閉じる</source>
        <translation>&amp;Close Drawing</translation>
    </message>
    <message>
        <source>最近使った図面</source>
        <translation>&amp;Recent Drawings</translation>
    </message>
    <message>
        <source>Mk2500PC用CSV保存</source>
        <translation>Save CSV for Mk2500PC</translation>
    </message>
    <message>
        <source>図面チェック</source>
        <translation>Drawing Check</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>線番リストを検索</source>
        <translation>&amp;Find in Wire List</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>空白行挿入</source>
        <translation>Insert Blank Row</translation>
    </message>
    <message>
        <source>現在行削除</source>
        <translation>Delete Row</translation>
    </message>
    <message>
        <source>配線</source>
        <comment>button stepping through the wiring lines</comment>
        <translation>Wire</translation>
    </message>
    <message>
        <source>線番</source>
        <comment>button stepping through the wire numbers</comment>
        <translation>No.</translation>
    </message>
    <message>
        <source>配線の位置</source>
        <translation>Wiring line position</translation>
    </message>
    <message>
        <source>線番の位置</source>
        <translation>Wire number position</translation>
    </message>
    <message>
        <source>端子を選択してください</source>
        <translation>Select terminals</translation>
    </message>
    <message>
        <source>・%1</source>
        <translation>• %1</translation>
    </message>
</context>
<context>
    <name>torvane::app::MessageListDialog</name>
    <message>
        <source>%1（%2 件）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>torvane::app::SettingsDialog</name>
    <message>
        <source>端子配列図の高さ</source>
        <translation>Diagram box height</translation>
    </message>
    <message>
        <source>端子配列図の幅</source>
        <translation>Diagram box width</translation>
    </message>
    <message>
        <source>端子文字列の高さ</source>
        <translation>Terminal text height</translation>
    </message>
    <message>
        <source>端子文字列の幅</source>
        <translation>Terminal text width factor</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>画層名</source>
        <translation>Layer</translation>
    </message>
    <message>
        <source>ブロック名</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>図形色／属性名</source>
        <translation>Colour / attribute</translation>
    </message>
    <message>
        <source>配線 (LINE)</source>
        <translation>Wiring (LINE)</translation>
    </message>
    <message>
        <source>交点 (INSERT)</source>
        <translation>Junction (INSERT)</translation>
    </message>
    <message>
        <source>線番 (INSERT)</source>
        <translation>Wire number (INSERT)</translation>
    </message>
    <message>
        <source>端子 (INSERT)</source>
        <translation>Terminal (INSERT)</translation>
    </message>
    <message>
        <source>シートNo (INSERT)</source>
        <translation>Sheet No. (INSERT)</translation>
    </message>
    <message>
        <source>端子 (INSERT) 図形色／属性名 ＋</source>
        <translation>Terminal (INSERT) colour / attribute +</translation>
    </message>
    <message>
        <source>接点数集計</source>
        <translation>Contact tally</translation>
    </message>
    <message>
        <source>コイル、接点(INSERT)：画層</source>
        <translation>Coils, contacts (INSERT): layer</translation>
    </message>
    <message>
        <source>コイル(INSERT)：ブロック名</source>
        <translation>Coil (INSERT): block</translation>
    </message>
    <message>
        <source>A接点(INSERT)：ブロック名</source>
        <translation>A contact (INSERT): block</translation>
    </message>
    <message>
        <source>B接点(INSERT)：ブロック名</source>
        <translation>B contact (INSERT): block</translation>
    </message>
    <message>
        <source>コイル集計結果：属性名</source>
        <translation>Coil tally result: attribute</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; は有効な数値ではありません</source>
        <translation>%1: &apos;%2&apos; is not a valid number</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; は 0 より大きく %3 以下の数値にしてください</source>
        <translation>%1: &apos;%2&apos; must be a number greater than 0 and at most %3</translation>
    </message>
    <message>
        <source>＋</source>
        <translation>+</translation>
    </message>
</context>
<context>
    <name>torvane::app::UpDown</name>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
</context>
<context>
    <name>torvane::app::WindowArrangement</name>
    <message>
        <source>図面</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>&amp;View</translation>
    </message>
</context>
</TS>
