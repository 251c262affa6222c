<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CommandRunner</name>
    <message>
        <source>集計に入らなかったリレーがあります．</source>
        <translation>集計に入らなかったリレーがあります．</translation>
    </message>
    <message>
        <source>・%1</source>
        <translation>・%1</translation>
    </message>
</context>
<context>
    <name>DialogAnswerer</name>
    <message>
        <source>再読み込み</source>
        <translation>再読み込み</translation>
    </message>
    <message>
        <source>上書き</source>
        <translation>上書き</translation>
    </message>
</context>
<context>
    <name>torvane</name>
    <message>
        <source>object %1 is not a line</source>
        <translation>オブジェクト %1 は線分ではありません</translation>
    </message>
    <message>
        <source>object %1 is not a block reference</source>
        <translation>オブジェクト %1 はブロック参照ではありません</translation>
    </message>
    <message>
        <source>drawing variable %1 is not a point</source>
        <translation>システム変数 %1 は点ではありません</translation>
    </message>
    <message>
        <source>selection filter: colour (group 62) &quot;%1&quot; is not a number</source>
        <translation>選択フィルタ: 色（グループ 62）&quot;%1&quot; は数値ではありません</translation>
    </message>
    <message>
        <source>drawing variable %1 is not a number</source>
        <translation>システム変数 %1 は数値ではありません</translation>
    </message>
    <message>
        <source>%1:%2: not an accepted finding (kind, drawing, handles and reason, separated by tabs)</source>
        <translation>%1:%2: 承認済みの指摘として読めません（種類，図面，ハンドル，理由をタブで区切ります）</translation>
    </message>
    <message>
        <source>%1: was created by another program since it was read; nothing written</source>
        <translation>%1: 読み込んだ後に別のプログラムが作成しました．何も書き込んでいません</translation>
    </message>
    <message>
        <source>an unmeasurable distance</source>
        <translation>測れない距離</translation>
    </message>
    <message>
        <source>%1: [%2] %3 = &quot;%4&quot;: the %5 must be a number of at least %6 and at most %7</source>
        <translation>%1: [%2] %3 = &quot;%4&quot;: %5は %6 以上 %7 以下の数値で指定します</translation>
    </message>
    <message>
        <source>%1: [%2] %3 = &quot;%4&quot;: a severity is error, warning or off (empty: as the check finds it)</source>
        <translation>%1: [%2] %3 = &quot;%4&quot;: 重要度は error，warning，off のいずれかです（空欄ならチェックの判定どおり）</translation>
    </message>
    <message>
        <source>[%1] %2 = %3: the %4 must be at least %5 and at most %6</source>
        <translation>[%1] %2 = %3: %4は %5 以上 %6 以下で指定します</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>near-miss distance of a wiring-line end</source>
        <translation>配線端の近接距離</translation>
    </message>
    <message>
        <source>reach of a wiring-line end to a symbol</source>
        <translation>配線端からシンボルまでの許容距離</translation>
    </message>
    <message>
        <source>reach of a wiring-line end to a continuation text</source>
        <translation>配線端から渡り先の文字までの許容距離</translation>
    </message>
    <message>
        <source>wire numbers used on several nets on purpose</source>
        <translation>意図して複数のネットに使う線番</translation>
    </message>
    <message>
        <source>wire numbers of spare cores</source>
        <translation>予備線の線番</translation>
    </message>
    <message>
        <source>wire-number block&apos;s attribute tag &quot;%1&quot; is not %2 (the letter case differs): the lookup reads no number from it</source>
        <translation>線番ブロックの属性タグ &quot;%1&quot; は %2 ではありません（大文字と小文字が違います）．線番を読み取れません</translation>
    </message>
    <message>
        <source>wire-number block without a %1 text: the lookup skips it</source>
        <translation>線番ブロックに %1 の値がありません．線番の読み取りでは飛ばされます</translation>
    </message>
    <message>
        <source>it sits on a wire, but its drawing is not where the lookup looks (%1 above a horizontal wire, left of a vertical one)</source>
        <translation>配線上にありますが，読み取りで探す位置（水平な配線の %1 上，垂直な配線の左）に描かれていません</translation>
    </message>
    <message>
        <source>its insertion point is %1 from the nearest wiring line (the lookup needs it on the wire)</source>
        <translation>挿入点が最も近い配線から %1 離れています（読み取るには配線上に置く必要があります）</translation>
    </message>
    <message>
        <source>there is no wiring line at its insertion point</source>
        <translation>挿入点に配線がありません</translation>
    </message>
    <message>
        <source>wire number %1 is found by no net: %2</source>
        <translation>線番 %1 はどのネットからも見つかりません: %2</translation>
    </message>
    <message>
        <source>net without a wire-number block ends at the terminals %1: the list names it %2</source>
        <translation>線番ブロックのないネットが端子 %1 につながっています．一覧では %2 となります</translation>
    </message>
    <message>
        <source>net carries the wire numbers %1: the list shows %2 as one wire number</source>
        <translation>ネットに線番 %1 があります．一覧では %2 が一つの線番として出ます</translation>
    </message>
    <message>
        <source>wire number %1 is on %2 nets of this drawing that are not joined (not even through a terminal): the list merges them into one row</source>
        <translation>線番 %1 がこの図面のつながっていない %2 個のネット（端子を介してもつながっていません）にあります．一覧では一行にまとめられます</translation>
    </message>
    <message>
        <source>terminal without text on a net without a wire number: its row in the terminal list has no number</source>
        <translation>線番のないネット上に文字のない端子があります．端子一覧の行に番号が入りません</translation>
    </message>
    <message>
        <source>terminal without text and without wiring: its row in the terminal list has no number</source>
        <translation>文字も配線もない端子です．端子一覧の行に番号が入りません</translation>
    </message>
    <message>
        <source>terminal number %1 is used by %2 terminals of this drawing on different wires (terminals without text take the wire number of their net)</source>
        <translation>端子番号 %1 がこの図面の別々の配線上の %2 個の端子で使われています（文字のない端子はネットの線番を端子番号とします）</translation>
    </message>
    <message>
        <source>terminal number %1 is used by %2 terminals of this drawing on different wires</source>
        <translation>端子番号 %1 がこの図面の別々の配線上の %2 個の端子で使われています</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>（名前なし）</translation>
    </message>
    <message>
        <source>relay %1 has %2 contact but no coil in any open drawing: the relay list shows it without a coil and writes its breakdown nowhere</source>
        <translation>リレー %1 には接点が %2 個ありますが，開いているどの図面にもコイルがありません．リレー一覧ではコイルなしで表示され，内訳はどこにも書き込まれません</translation>
    </message>
    <message>
        <source>relay %1 has %2 contacts but no coil in any open drawing: the relay list shows it without a coil and writes its breakdown nowhere</source>
        <translation>リレー %1 には接点が %2 個ありますが，開いているどの図面にもコイルがありません．リレー一覧ではコイルなしで表示され，内訳はどこにも書き込まれません</translation>
    </message>
    <message>
        <source>relay name %1 is on %2 coils (%3): the relay list keeps the last one, and only it gets the breakdown</source>
        <translation>リレー名 %1 が %2 個のコイル（%3）にあります．リレー一覧には最後のものだけが残り，内訳もそこにだけ書き込まれます</translation>
    </message>
    <message>
        <source>its layer &quot;%1&quot; is not %2</source>
        <translation>画層 &quot;%1&quot; が %2 ではありません</translation>
    </message>
    <message>
        <source>its colour is not %1 (by layer)</source>
        <translation>色が %1（BYLAYER）ではありません</translation>
    </message>
    <message>
        <source>its colour is not %1</source>
        <translation>色が %1 ではありません</translation>
    </message>
    <message>
        <source>net of %1 line has no wire number: the list has a row without one and no tube marker for it</source>
        <translation>%1 本の配線からなるネットに線番がありません．一覧に線番のない行ができ，チューブマーカーも作られません</translation>
    </message>
    <message>
        <source>net of %1 lines has no wire number: the list has a row without one and no tube marker for it</source>
        <translation>%1 本の配線からなるネットに線番がありません．一覧に線番のない行ができ，チューブマーカーも作られません</translation>
    </message>
    <message>
        <source>line meets the wiring but is no wiring line: %1, so the trace does not follow it</source>
        <translation>配線につながる線分ですが配線ではありません: %1．このためトレースはこの線をたどりません</translation>
    </message>
    <message>
        <source>wire-number block &quot;%1&quot; is not read: its layer &quot;%2&quot; is not %3</source>
        <translation>線番ブロック &quot;%1&quot; は読み取られません: 画層 &quot;%2&quot; が %3 ではありません</translation>
    </message>
    <message>
        <source>it is not drawn wholly inside the drawing limits</source>
        <translation>図面範囲の内側に収まっていません</translation>
    </message>
    <message>
        <source>contact of relay &quot;%1&quot; is not counted by the relay tally: %2</source>
        <translation>リレー &quot;%1&quot; の接点はリレー集計に数えられません: %2</translation>
    </message>
    <message>
        <source>%1 wiring lines end here without a junction mark: the trace follows only the first it finds, so the list splits or repeats this wire</source>
        <translation>%1 本の配線が交点マークなしでここに終わっています．トレースは最初に見つけた配線だけをたどるため，一覧ではこの配線が分かれるか重複します</translation>
    </message>
    <message>
        <source>two wiring lines end here on another wiring line without a junction mark: the trace stops at that line and lists them as separate nets</source>
        <translation>2 本の配線が交点マークなしで別の配線上に終わっています．トレースはその配線で止まり，別々のネットとして一覧に出します</translation>
    </message>
    <message>
        <source>two wiring lines end here but the trace does not join them</source>
        <translation>2 本の配線がここに終わっていますが，トレースではつながりません</translation>
    </message>
    <message>
        <source>%1 (its junction mark is drawn %2 away, where it joins nothing here)</source>
        <translation>%1（交点マークが %2 離れた位置に描かれており，ここでは何もつないでいません）</translation>
    </message>
    <message>
        <source>wiring line end %1 from the end of another wiring line, not joined (the trace joins ends within %2)</source>
        <translation>配線端が別の配線の端から %1 離れていて，つながっていません（トレースは %2 以内の端をつなぎます）</translation>
    </message>
    <message>
        <source>wiring line ends on the middle of another wiring line without a junction mark (its junction mark is drawn %1 away, where it joins nothing here): the list has two nets here</source>
        <translation>配線が交点マークなしで別の配線の途中に終わっています（交点マークが %1 離れた位置に描かれており，ここでは何もつないでいません）．一覧ではここに 2 つのネットができます</translation>
    </message>
    <message>
        <source>wiring line ends on the middle of another wiring line without a junction mark: the list has two nets here</source>
        <translation>配線が交点マークなしで別の配線の途中に終わっています．一覧ではここに 2 つのネットができます</translation>
    </message>
    <message>
        <source>wiring line end %1 from another wiring line, not joined (the trace joins ends within %2)</source>
        <translation>配線端が別の配線から %1 離れていて，つながっていません（トレースは %2 以内の端をつなぎます）</translation>
    </message>
    <message>
        <source>wiring line end %1 from a junction mark that does not join it (a mark joins the lines within %2 of its insertion point)</source>
        <translation>配線端が，その配線をつながない交点マークから %1 離れています（交点マークは挿入点から %2 以内の配線をつなぎます）</translation>
    </message>
    <message>
        <source>wiring line end reaches no other wiring line, junction mark, terminal, symbol or continuation text</source>
        <translation>配線端がほかの配線，交点マーク，端子，シンボル，渡り先の文字のどれにも届いていません</translation>
    </message>
    <message>
        <source>wiring line %1 from the insertion point of a junction mark it crosses: the mark joins it one way only (a mark joins the lines within %2 of that point), so the list has the wire twice</source>
        <translation>配線が，交わる交点マークの挿入点から %1 離れています．マークは一方向からしかつながらないため（交点マークは挿入点から %2 以内の配線をつなぎます），一覧ではこの配線が二度出ます</translation>
    </message>
    <message>
        <source>junction mark on no wiring line: it joins nothing</source>
        <translation>交点マークが配線上にありません．何もつないでいません</translation>
    </message>
    <message>
        <source>junction mark joins %1 line end, not a branch: the list still counts two tube markers for it</source>
        <translation>交点マークは %1 本の配線端しかつないでおらず，分岐になっていません．一覧ではこのマークのチューブマーカーを 2 個と数えます</translation>
    </message>
    <message>
        <source>junction mark joins %1 line ends, not a branch: the list still counts two tube markers for it</source>
        <translation>交点マークは %1 本の配線端しかつないでおらず，分岐になっていません．一覧ではこのマークのチューブマーカーを 2 個と数えます</translation>
    </message>
    <message>
        <source>net joined through more junction marks than the trace follows (%1 rounds): the list splits it into %2 nets</source>
        <translation>トレースがたどる回数（%1 回）を超える交点マークを経てつながるネットです．一覧では %2 個のネットに分かれます</translation>
    </message>
    <message>
        <source>net joined through more junction marks than the trace follows (%1 rounds): the list splits it into %2 nets, %3 of them listed</source>
        <translation>トレースがたどる回数（%1 回）を超える交点マークを経てつながるネットです．一覧では %2 個のネットに分かれ，そのうち %3 個が一覧に出ます</translation>
    </message>
    <message>
        <source>wiring line sticks out of the drawing limits: it is listed only because its net has a line inside them</source>
        <translation>配線が図面範囲からはみ出しています．一覧に出るのは，同じネットの配線が範囲内にあるためです</translation>
    </message>
    <message>
        <source>net of %1 line outside the drawing limits: not listed</source>
        <translation>%1 本の配線からなるネットが図面範囲の外にあります．一覧には出ません</translation>
    </message>
    <message>
        <source>net of %1 lines outside the drawing limits: not listed</source>
        <translation>%1 本の配線からなるネットが図面範囲の外にあります．一覧には出ません</translation>
    </message>
    <message>
        <source>net of %1 line not listed: none of its lines lies wholly inside the drawing limits</source>
        <translation>%1 本の配線からなるネットが一覧に出ません．図面範囲に収まっている配線が一本もありません</translation>
    </message>
    <message>
        <source>net of %1 lines not listed: none of its lines lies wholly inside the drawing limits</source>
        <translation>%1 本の配線からなるネットが一覧に出ません．図面範囲に収まっている配線が一本もありません</translation>
    </message>
    <message>
        <source>有効な BricsCAD が見つかりません．</source>
        <translation>有効な BricsCAD が見つかりません．</translation>
    </message>
    <message>
        <source>サポートされていない</source>
        <translation>サポートされていない</translation>
    </message>
    <message>
        <source>holds characters CP932 cannot hold; they are written as &quot;?&quot;</source>
        <translation>に CP932 で表せない文字があります．その文字は &quot;?&quot; として書き出します</translation>
    </message>
    <message>
        <source>is not valid UTF-8; it is written with U+FFFD</source>
        <translation>は正しい UTF-8 ではありません．U+FFFD に置き換えて書き出します</translation>
    </message>
    <message>
        <source>holds a line break; the file is not quoted, so it splits the row</source>
        <translation>に改行があります．ファイルは引用符で囲まないため，行が分かれます</translation>
    </message>
    <message>
        <source>holds a comma; the file is not quoted, so it splits the field</source>
        <translation>にカンマがあります．ファイルは引用符で囲まないため，項目が分かれます</translation>
    </message>
    <message>
        <source>holds a double quote, which the file does not escape</source>
        <translation>に二重引用符があります．ファイルではエスケープされません</translation>
    </message>
    <message>
        <source>begins with &quot;%1&quot;; a spreadsheet may read it as a formula</source>
        <translation>は &quot;%1&quot; で始まります．表計算ソフトが数式として読むおそれがあります</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>シート</source>
        <translation>シート</translation>
    </message>
    <message>
        <source>線番</source>
        <translation>線番</translation>
    </message>
    <message>
        <source>作成数</source>
        <translation>作成数</translation>
    </message>
    <message>
        <source>１行目</source>
        <translation>１行目</translation>
    </message>
    <message>
        <source>２行目</source>
        <translation>２行目</translation>
    </message>
    <message>
        <source>端子番号</source>
        <translation>端子番号</translation>
    </message>
    <message>
        <source>記名１</source>
        <translation>記名１</translation>
    </message>
    <message>
        <source>記名２</source>
        <translation>記名２</translation>
    </message>
    <message>
        <source>リレー名</source>
        <translation>リレー名</translation>
    </message>
    <message>
        <source>A接点</source>
        <translation>A接点</translation>
    </message>
    <message>
        <source>B接点</source>
        <translation>B接点</translation>
    </message>
    <message>
        <source>A + B</source>
        <translation>A + B</translation>
    </message>
    <message>
        <source>C接点</source>
        <translation>C接点</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <source>内訳</source>
        <translation>内訳</translation>
    </message>
    <message>
        <source>no attribute %1 of entity %2</source>
        <translation>図形 %2 に属性 %1 はありません</translation>
    </message>
    <message>
        <source>too many edits to drawing %1</source>
        <translation>図面 %1 の編集が多すぎます</translation>
    </message>
    <message>
        <source>the drawing&apos;s entities draw more than %1 primitives (the %2 of block &quot;%3&quot; placed here among them)</source>
        <translation>図面の図形が描く基本図形が %1 個を超えます（ここに配置されたブロック &quot;%3&quot; の %2 個を含みます）</translation>
    </message>
    <message>
        <source>the drawing&apos;s entities draw more than %1 primitives</source>
        <translation>図面の図形が描く基本図形が %1 個を超えます</translation>
    </message>
    <message>
        <source>the blocks placed at an angle up to here take more than %1 primitives to measure</source>
        <translation>ここまでに回転して配置されたブロックは，範囲を求めるのに %1 個を超える基本図形が必要です</translation>
    </message>
    <message>
        <source>an INSERT with more than 65535 attributes</source>
        <translation>属性が 65535 個を超える INSERT です</translation>
    </message>
    <message>
        <source>an array of %1 cells, more than the limit of %2</source>
        <translation>%1 個の配列で，上限の %2 個を超えています</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; placed here draws %2 primitives, more than the limit of %3</source>
        <translation>ここに配置されたブロック &quot;%1&quot; は %2 個の基本図形を描き，上限の %3 個を超えています</translation>
    </message>
    <message>
        <source>the block placed here reaches beyond the range of numbers</source>
        <translation>ここに配置されたブロックは数値の範囲を超えています</translation>
    </message>
    <message>
        <source>blocks nested deeper than %1 levels</source>
        <translation>ブロックの入れ子が %1 段を超えています</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; holds block &quot;%2&quot;, which inserts itself: it is not drawn</source>
        <translation>ブロック &quot;%1&quot; に含まれるブロック &quot;%2&quot; が自分自身を挿入しています．描画されません</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; inserts itself: it is not drawn</source>
        <translation>ブロック &quot;%1&quot; が自分自身を挿入しています．描画されません</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; inserts itself through &quot;%2&quot;: it is not drawn</source>
        <translation>ブロック &quot;%1&quot; が &quot;%2&quot; を介して自分自身を挿入しています．描画されません</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; draws more than %2 primitives</source>
        <translation>ブロック &quot;%1&quot; の基本図形が %2 個を超えています</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; inserts itself</source>
        <translation>ブロック &quot;%1&quot; が自分自身を挿入しています</translation>
    </message>
    <message>
        <source>no $ACADVER: read as AC1009 (R12)</source>
        <translation>$ACADVER がありません．AC1009（R12）として読み込みます</translation>
    </message>
    <message>
        <source>no $DWGCODEPAGE: texts are read as %1</source>
        <translation>$DWGCODEPAGE がありません．文字列を %1 として読み込みます</translation>
    </message>
    <message>
        <source>code page &quot;%1&quot; is not known: texts are read as %2</source>
        <translation>コードページ &quot;%1&quot; は不明です．文字列を %2 として読み込みます</translation>
    </message>
    <message>
        <source>code page &quot;%1&quot; (%2) is not available: texts are read as %3</source>
        <translation>コードページ &quot;%1&quot;（%2）は使えません．文字列を %3 として読み込みます</translation>
    </message>
    <message>
        <source>column count %1 of a block reference is taken as 1</source>
        <translation>ブロック参照の列数 %1 は 1 とみなします</translation>
    </message>
    <message>
        <source>row count %1 of a block reference is taken as 1</source>
        <translation>ブロック参照の行数 %1 は 1 とみなします</translation>
    </message>
    <message>
        <source>attribute tag &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</source>
        <translation>属性タグ &quot;%1&quot; に %2 ではないバイトがあります．U+FFFD として読み込みます</translation>
    </message>
    <message>
        <source>text &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</source>
        <translation>文字列 &quot;%1&quot; に %2 ではないバイトがあります．U+FFFD として読み込みます</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; has no definition: the reference draws only its attributes</source>
        <translation>ブロック &quot;%1&quot; の定義がありません．参照は属性だけを描きます</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <translation>%1:%2: %3</translation>
    </message>
    <message>
        <source>layer name &quot;%1&quot; holds bytes that are not %2</source>
        <translation>画層名 &quot;%1&quot; に %2 ではないバイトがあります</translation>
    </message>
    <message>
        <source>block name &quot;%1&quot; holds bytes that are not %2; they are read as U+FFFD</source>
        <translation>ブロック名 &quot;%1&quot; に %2 ではないバイトがあります．U+FFFD として読み込みます</translation>
    </message>
    <message>
        <source>drawings of 4 GiB and more are not supported</source>
        <translation>4 GiB 以上の図面は読み込めません</translation>
    </message>
    <message>
        <source>the drawing is UTF-16 text; only ASCII (or UTF-8) and binary DXF files are read</source>
        <translation>図面が UTF-16 のテキストです．読み込めるのは ASCII（または UTF-8）とバイナリの DXF ファイルだけです</translation>
    </message>
    <message>
        <source>lines end in CR alone (classic Mac); only LF or CR LF line ends are read</source>
        <translation>行末が CR だけです（旧 Mac 形式）．読み込めるのは行末が LF または CR LF のファイルだけです</translation>
    </message>
    <message>
        <source>expected 0 SECTION</source>
        <translation>0 SECTION があるべき位置です</translation>
    </message>
    <message>
        <source>expected 0 SECTION, found 0 %1</source>
        <translation>0 SECTION があるべき位置に 0 %1 があります</translation>
    </message>
    <message>
        <source>the file ends after 0 SECTION</source>
        <translation>0 SECTION の後でファイルが終わっています</translation>
    </message>
    <message>
        <source>0 SECTION without its name</source>
        <translation>0 SECTION に名前がありません</translation>
    </message>
    <message>
        <source>the file ends without 0 EOF</source>
        <translation>0 EOF がないままファイルが終わっています</translation>
    </message>
    <message>
        <source>section %1 (line %2) is not closed by 0 ENDSEC</source>
        <translation>セクション %1（%2 行）が 0 ENDSEC で閉じられていません</translation>
    </message>
    <message>
        <source>section %1 (line %2) is not closed by 0 ENDSEC: the file ends</source>
        <translation>セクション %1（%2 行）が 0 ENDSEC で閉じられないままファイルが終わっています</translation>
    </message>
    <message>
        <source>expected 0 BLOCK</source>
        <translation>0 BLOCK があるべき位置です</translation>
    </message>
    <message>
        <source>expected 0 BLOCK, found 0 %1</source>
        <translation>0 BLOCK があるべき位置に 0 %1 があります</translation>
    </message>
    <message>
        <source>block &quot;%1&quot; (line %2) is not closed by 0 ENDBLK</source>
        <translation>ブロック &quot;%1&quot;（%2 行）が 0 ENDBLK で閉じられていません</translation>
    </message>
    <message>
        <source>expected an entity (a tag of group code 0)</source>
        <translation>図形（グループコード 0 のタグ）があるべき位置です</translation>
    </message>
    <message>
        <source>more than 65535 entity types</source>
        <translation>図形の種類が 65535 を超えています</translation>
    </message>
    <message>
        <source>invalid group code %1</source>
        <translation>無効なグループコード %1</translation>
    </message>
    <message>
        <source>the file ends before the value</source>
        <translation>値の前でファイルが終わっています</translation>
    </message>
    <message>
        <source>the file ends inside a tag</source>
        <translation>タグの途中でファイルが終わっています</translation>
    </message>
    <message>
        <source>the file ends inside a text value</source>
        <translation>文字列の値の途中でファイルが終わっています</translation>
    </message>
    <message>
        <source>the value is not a number</source>
        <translation>値が数値ではありません</translation>
    </message>
    <message>
        <source>value %1 is not a number</source>
        <translation>値 %1 は数値ではありません</translation>
    </message>
    <message>
        <source>value is not a finite number</source>
        <translation>値が有限の数値ではありません</translation>
    </message>
    <message>
        <source>value is not an integer</source>
        <translation>値が整数ではありません</translation>
    </message>
    <message>
        <source>value %1 is not an integer</source>
        <translation>値 %1 は整数ではありません</translation>
    </message>
    <message>
        <source>value %1 is out of range [%2, %3]</source>
        <translation>値 %1 は範囲 [%2, %3] の外です</translation>
    </message>
    <message>
        <source>no document is open</source>
        <translation>開いている図面がありません</translation>
    </message>
    <message>
        <source>point pick cancelled</source>
        <translation>点の指示が取り消されました</translation>
    </message>
    <message>
        <source>%1: drawing variable %2 is not known</source>
        <translation>%1: システム変数 %2 は不明です</translation>
    </message>
    <message>
        <source>the document has been closed</source>
        <translation>図面は閉じられています</translation>
    </message>
    <message>
        <source>%1: object %2 has no extents</source>
        <translation>%1: オブジェクト %2 に範囲がありません</translation>
    </message>
    <message>
        <source>Wildcard pattern &quot;%1&quot; is malformed: %2</source>
        <translation>ワイルドカード パターン &quot;%1&quot; が正しくありません: %2</translation>
    </message>
    <message>
        <source>a &quot;[&quot; is not closed</source>
        <translation>&quot;[&quot; が閉じられていません</translation>
    </message>
    <message>
        <source>a range in a set has no start</source>
        <translation>文字の集合の範囲に始まりがありません</translation>
    </message>
    <message>
        <source>a range in a set has no end</source>
        <translation>文字の集合の範囲に終わりがありません</translation>
    </message>
    <message>
        <source>a set has no closing &quot;]&quot;</source>
        <translation>文字の集合を閉じる &quot;]&quot; がありません</translation>
    </message>
    <message>
        <source>a set is empty</source>
        <translation>文字の集合が空です</translation>
    </message>
    <message>
        <source>malformed mask &quot;%1&quot; in the list &quot;%2&quot;: %3</source>
        <translation>リスト &quot;%2&quot; のマスク &quot;%1&quot; が正しくありません: %3</translation>
    </message>
    <message>
        <source>malformed mask &quot;%1&quot;: %2</source>
        <translation>マスク &quot;%1&quot; が正しくありません: %2</translation>
    </message>
    <message>
        <source>C接点線番取得中...</source>
        <translation>C接点線番取得中...</translation>
    </message>
    <message>
        <source>C接点比較中...</source>
        <translation>C接点比較中...</translation>
    </message>
    <message>
        <source>集計中...</source>
        <translation>集計中...</translation>
    </message>
    <message>
        <source>ブロック選択中....</source>
        <translation>ブロック選択中....</translation>
    </message>
    <message>
        <source>%1: relay &quot;%2&quot; (block %3) is not counted: it is placed inside the drawing limits but its drawing reaches beyond them</source>
        <translation>%1: リレー &quot;%2&quot;（ブロック %3）は集計されません．図面範囲内に配置されていますが，図がはみ出しています</translation>
    </message>
    <message>
        <source>C接点線番取得中... [ %1 ] %2,%3 / %4,%5</source>
        <translation>C接点線番取得中... [ %1 ] %2,%3 / %4,%5</translation>
    </message>
    <message>
        <source>BricsCAD からリレー情報を取得しますか？</source>
        <translation>BricsCAD からリレー情報を取得しますか？</translation>
    </message>
    <message>
        <source>%1: not a settings file: %2</source>
        <translation>%1: 設定ファイルではありません: %2</translation>
    </message>
    <message>
        <source>it is UTF-16 text (settings are kept as UTF-8)</source>
        <translation>UTF-16 のテキストです（設定は UTF-8 で保存します）</translation>
    </message>
    <message>
        <source>it holds binary data (or UTF-16 text without a byte-order mark)</source>
        <translation>バイナリデータ（またはバイトオーダーマークのない UTF-16 テキスト）です</translation>
    </message>
    <message>
        <source>it has no [%1] section</source>
        <translation>[%1] セクションがありません</translation>
    </message>
    <message>
        <source>%1: the settings file does not exist</source>
        <translation>%1: 設定ファイルがありません</translation>
    </message>
    <message>
        <source>%1: cannot create the folder: %2</source>
        <translation>%1: フォルダを作成できません: %2</translation>
    </message>
    <message>
        <source>%1 = %2: a size of the terminal arrangement diagram must be above 0 and at most %3</source>
        <translation>%1 = %2: 端子配列図の寸法は 0 より大きく %3 以下で指定します</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は有効な数値ではありません</source>
        <translation>&apos;%1&apos; は有効な数値ではありません</translation>
    </message>
    <message>
        <source>%1: a temporary file left by an interrupted save of %2 (not removed)</source>
        <translation>%1: %2 の保存が中断されて残った一時ファイルです（削除していません）</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイル以外</translation>
    </message>
    <message>
        <source>%1: %2: %3</source>
        <translation>%1: %2: %3</translation>
    </message>
    <message>
        <source>%1: is %2, not a regular file: nothing written</source>
        <translation>%1: %2で，通常のファイルではありません．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: was replaced or removed by another program since it was checked; nothing written</source>
        <translation>%1: 確認した後に別のプログラムが置き換えたか削除しました．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: was created by another program since it was checked; nothing written</source>
        <translation>%1: 確認した後に別のプログラムが作成しました．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: the file is larger than %2 bytes; it is not read</source>
        <translation>%1: ファイルが %2 バイトより大きいため読み込みません</translation>
    </message>
    <message>
        <source>%1: the file grew beyond %2 bytes while it was read</source>
        <translation>%1: 読み込み中にファイルが %2 バイトを超えました</translation>
    </message>
    <message>
        <source>Text too long for code page conversion</source>
        <translation>コードページの変換には文字列が長すぎます</translation>
    </message>
    <message>
        <source>Unknown code page &quot;%1&quot;</source>
        <translation>コードページ &quot;%1&quot; は不明です</translation>
    </message>
    <message>
        <source>Cannot convert text to code page &quot;%1&quot;</source>
        <translation>文字列をコードページ &quot;%1&quot; に変換できません</translation>
    </message>
    <message>
        <source>すでに存在します．上書きしますか？</source>
        <translation>すでに存在します．上書きしますか？</translation>
    </message>
    <message>
        <source>%1:%2: %3 (group code %4)</source>
        <translation>%1:%2: %3（グループコード %4）</translation>
    </message>
    <message>
        <source>%1: %2 (group code %3)</source>
        <translation>%1: %2（グループコード %3）</translation>
    </message>
    <message>
        <source>%1: given twice (the same drawing as %2)</source>
        <translation>%1: 二度指定されています（%2 と同じ図面です）</translation>
    </message>
    <message>
        <source> (pass --force to replace it)</source>
        <translation>（置き換えるには --force を付けます）</translation>
    </message>
    <message>
        <source>%1: is the drawing %2, an input: it is never overwritten</source>
        <translation>%1: 入力の図面 %2 です．上書きはしません</translation>
    </message>
    <message>
        <source>no drawing written, as these cannot be saved:
  %1</source>
        <translation>次の図面を保存できないため，どの図面も書き込んでいません:
  %1</translation>
    </message>
    <message>
        <source>cannot read the link</source>
        <translation>リンクを読めません</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>読み込めません</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>書き込めません</translation>
    </message>
    <message>
        <source>cannot open its folder</source>
        <translation>フォルダを開けません</translation>
    </message>
    <message>
        <source>cannot look at its folder</source>
        <translation>フォルダを調べられません</translation>
    </message>
    <message>
        <source>cannot look at the file</source>
        <translation>ファイルを調べられません</translation>
    </message>
    <message>
        <source>%1: is a link to %2/%3, which does not exist: no file is created through a link; nothing written</source>
        <translation>%1: 存在しない %2/%3 へのリンクです．リンクを通してファイルは作成しません．何も書き込んでいません</translation>
    </message>
    <message>
        <source>cannot follow the link</source>
        <translation>リンクをたどれません</translation>
    </message>
    <message>
        <source>%1: is a link of another user in a folder that everybody may write (sticky): it is not followed; nothing written</source>
        <translation>%1: 誰でも書き込めるフォルダ（スティッキー）にある別のユーザーのリンクです．たどりません．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: became a link while it was checked; nothing written</source>
        <translation>%1: 確認中にリンクに変わりました．何も書き込んでいません</translation>
    </message>
    <message>
        <source>cannot open</source>
        <translation>開けません</translation>
    </message>
    <message>
        <source>%1: is being saved by another program; nothing written</source>
        <translation>%1: 別のプログラムが保存中です．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: is gone</source>
        <translation>%1: なくなりました</translation>
    </message>
    <message>
        <source>%1: was changed by another program since it was read; nothing written</source>
        <translation>%1: 読み込んだ後に別のプログラムが変更しました．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: is immutable or append-only (a file attribute): it cannot be replaced; nothing written</source>
        <translation>%1: 変更不可または追記のみ（ファイル属性）のため置き換えられません．何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: is read-only%2</source>
        <translation>%1: 読み取り専用です%2</translation>
    </message>
    <message>
        <source>%1: its folder %2 is not writable</source>
        <translation>%1: フォルダ %2 に書き込めません</translation>
    </message>
    <message>
        <source>%1: its folder %2 is immutable or append-only (a file attribute)</source>
        <translation>%1: フォルダ %2 が変更不可または追記のみ（ファイル属性）です</translation>
    </message>
    <message>
        <source>%1: not enough free space in %2 for the new file</source>
        <translation>%1: %2 に新しいファイルのための空き容量が足りません</translation>
    </message>
    <message>
        <source>%1: belongs to another user in a folder that everybody may write (sticky): it is not replaced; nothing written</source>
        <translation>%1: 誰でも書き込めるフォルダ（スティッキー）にある別のユーザーのファイルです．置き換えません．何も書き込んでいません</translation>
    </message>
    <message>
        <source>cannot keep the owner and group</source>
        <translation>所有者とグループを保てません</translation>
    </message>
    <message>
        <source>cannot keep the group</source>
        <translation>グループを保てません</translation>
    </message>
    <message>
        <source>%1: the group (%2) could not be kept; the file now has the group of this process</source>
        <translation>%1: グループ（%2）を保てませんでした．ファイルのグループはこのプロセスのものになりました</translation>
    </message>
    <message>
        <source>%1: the extended attribute %2 could not be kept: %3</source>
        <translation>%1: 拡張属性 %2 を保てませんでした: %3</translation>
    </message>
    <message>
        <source>cannot keep the permissions</source>
        <translation>アクセス権を保てません</translation>
    </message>
    <message>
        <source>cannot create a temporary file</source>
        <translation>一時ファイルを作成できません</translation>
    </message>
    <message>
        <source>%1: written already</source>
        <translation>%1: すでに書き込み済みです</translation>
    </message>
    <message>
        <source>%1: was replaced by another program during the save; nothing written</source>
        <translation>%1: 保存中に別のプログラムが置き換えました．何も書き込んでいません</translation>
    </message>
    <message>
        <source>cannot keep the backup</source>
        <translation>バックアップを残せません</translation>
    </message>
    <message>
        <source>%1: the previous file could not be kept as %2 (%3); it is kept as %4</source>
        <translation>%1: 以前のファイルを %2 として残せませんでした（%3）．%4 として残しています</translation>
    </message>
    <message>
        <source>cannot replace the file</source>
        <translation>ファイルを置き換えられません</translation>
    </message>
    <message>
        <source>%1: only regular files are read, and this is %2</source>
        <translation>%1: 読み込めるのは通常のファイルだけです．これは%2です</translation>
    </message>
    <message>
        <source>cannot find the file</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>%1: is a link to a file that does not exist: no file is created through a link; nothing written</source>
        <translation>%1: 存在しないファイルへのリンクです．リンクを通してファイルは作成しません．何も書き込んでいません</translation>
    </message>
    <message>
        <source>作成点を指示 : </source>
        <translation>作成点を指示 : </translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>端子数 = </source>
        <translation>端子数 = </translation>
    </message>
    <message>
        <source>選択数 = </source>
        <translation>選択数 = </translation>
    </message>
    <message>
        <source>row %1: terminal text %2 %3</source>
        <translation>%1 行目: 端子の文字 %2 %3</translation>
    </message>
    <message>
        <source>空白行を追加しますか？</source>
        <translation>空白行を追加しますか？</translation>
    </message>
    <message>
        <source>現在行を削除しますか？</source>
        <translation>現在行を削除しますか？</translation>
    </message>
    <message>
        <source>クリアしますか？</source>
        <translation>クリアしますか？</translation>
    </message>
    <message>
        <source>row %1: wire number %2 %3</source>
        <translation>%1 行目: 線番 %2 %3</translation>
    </message>
    <message>
        <source>終了しました．(%1 sec)</source>
        <translation>終了しました．(%1 sec)</translation>
    </message>
    <message>
        <source>BricsCAD から線番情報を取得しますか？</source>
        <translation>BricsCAD から線番情報を取得しますか？</translation>
    </message>
    <message>
        <source>%1 (setting %2)</source>
        <translation>%1（設定 %2）</translation>
    </message>
    <message>
        <source>%1 (setting %2 in %3)</source>
        <translation>%1（%3 の設定 %2）</translation>
    </message>
    <message>
        <source>rectangular array of %1 copies is too large</source>
        <translation>%1 個の矩形状配列は大きすぎます</translation>
    </message>
    <message>
        <source>an empty file name: nothing written</source>
        <translation>ファイル名が空です．何も書き込んでいません</translation>
    </message>
    <message>
        <source>開いている図面からリレー情報を取得しますか？</source>
        <translation>開いている図面からリレー情報を取得しますか？</translation>
    </message>
    <message>
        <source>開いている図面から線番情報を取得しますか？</source>
        <translation>開いている図面から線番情報を取得しますか？</translation>
    </message>
    <message>
        <source>entity %1 is an MTEXT, whose placement is not changed</source>
        <translation>図形 %1 は MTEXT のため，配置を変更しません</translation>
    </message>
</context>
<context>
    <name>torvane::app::AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Wire, terminal and relay lists</source>
        <translation>線番・端子・リレー接点の一覧</translation>
    </message>
</context>
<context>
    <name>torvane::app::DrawingView</name>
    <message>
        <source>  (Enter / 右クリック: 終了, Esc: 取消)</source>
        <translation>  (Enter / 右クリック: 終了, Esc: 取消)</translation>
    </message>
    <message>
        <source>  (Esc: 取消)</source>
        <translation>  (Esc: 取消)</translation>
    </message>
    <message>
        <source>拡大する範囲をドラッグしてください</source>
        <translation>拡大する範囲をドラッグしてください</translation>
    </message>
</context>
<context>
    <name>torvane::app::DrawingWorkspace</name>
    <message>
        <source>Torvane - 図面</source>
        <translation>Torvane - 図面</translation>
    </message>
    <message>
        <source>
読み込み時の注意: %1 件</source>
        <translation>
読み込み時の注意: %1 件</translation>
    </message>
    <message>
        <source>読み込み時の注意 (図面は読み込まれています．次のように扱いました)</source>
        <translation>読み込み時の注意 (図面は読み込まれています．次のように扱いました)</translation>
    </message>
    <message>
        <source>オブジェクトを選択</source>
        <translation>オブジェクトを選択</translation>
    </message>
</context>
<context>
    <name>torvane::app::FindingsWindow</name>
    <message>
        <source>エラー</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>図面チェック</source>
        <translation>図面チェック</translation>
    </message>
    <message>
        <source>すべての重要度</source>
        <translation>すべての重要度</translation>
    </message>
    <message>
        <source>承認済みも表示</source>
        <translation>承認済みも表示</translation>
    </message>
    <message>
        <source>重要度</source>
        <translation>重要度</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>図面</source>
        <translation>図面</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>承認理由</source>
        <translation>承認理由</translation>
    </message>
    <message>
        <source>指摘の承認</source>
        <translation>指摘の承認</translation>
    </message>
    <message>
        <source>承認する理由（%1）:</source>
        <translation>承認する理由（%1）:</translation>
    </message>
    <message>
        <source>この指摘は承認できません．</source>
        <translation>この指摘は承認できません．</translation>
    </message>
    <message>
        <source>承認...</source>
        <translation>承認...</translation>
    </message>
    <message>
        <source> 承認を保存できません: </source>
        <translation> 承認を保存できません: </translation>
    </message>
    <message>
        <source>すべての種類</source>
        <translation>すべての種類</translation>
    </message>
    <message>
        <source>図面 %1 枚を調べました．問題は見つかりませんでした．</source>
        <translation>図面 %1 枚を調べました．問題は見つかりませんでした．</translation>
    </message>
    <message>
        <source>図面 %1 枚を調べました．エラー %2 件，警告 %3 件．</source>
        <translation>図面 %1 枚を調べました．エラー %2 件，警告 %3 件．</translation>
    </message>
    <message>
        <source> 承認済み %1 件．</source>
        <translation> 承認済み %1 件．</translation>
    </message>
    <message>
        <source> 中止したため，残りの図面は調べていません．</source>
        <translation> 中止したため，残りの図面は調べていません．</translation>
    </message>
    <message>
        <source> 承認済みの指摘を読めません: </source>
        <translation> 承認済みの指摘を読めません: </translation>
    </message>
    <message>
        <source>近接した未接続</source>
        <translation>近接した未接続</translation>
    </message>
    <message>
        <source>交点マークのないT字</source>
        <translation>交点マークのないT字</translation>
    </message>
    <message>
        <source>交点マークのない接続</source>
        <translation>交点マークのない接続</translation>
    </message>
    <message>
        <source>分岐でない交点マーク</source>
        <translation>分岐でない交点マーク</translation>
    </message>
    <message>
        <source>開放端</source>
        <translation>開放端</translation>
    </message>
    <message>
        <source>たどり切れない配線</source>
        <translation>たどり切れない配線</translation>
    </message>
    <message>
        <source>配線にない線番</source>
        <translation>配線にない線番</translation>
    </message>
    <message>
        <source>線番が二つある配線</source>
        <translation>線番が二つある配線</translation>
    </message>
    <message>
        <source>別の配線に同じ線番</source>
        <translation>別の配線に同じ線番</translation>
    </message>
    <message>
        <source>端子番号の重複</source>
        <translation>端子番号の重複</translation>
    </message>
    <message>
        <source>番号のない端子</source>
        <translation>番号のない端子</translation>
    </message>
    <message>
        <source>コイルのない接点</source>
        <translation>コイルのない接点</translation>
    </message>
    <message>
        <source>コイル名の重複</source>
        <translation>コイル名の重複</translation>
    </message>
    <message>
        <source>図面範囲をはみ出す配線</source>
        <translation>図面範囲をはみ出す配線</translation>
    </message>
    <message>
        <source>図面範囲外の配線</source>
        <translation>図面範囲外の配線</translation>
    </message>
    <message>
        <source>線番のない配線</source>
        <translation>線番のない配線</translation>
    </message>
    <message>
        <source>配線に見えて配線でない図形</source>
        <translation>配線に見えて配線でない図形</translation>
    </message>
    <message>
        <source>集計されない接点</source>
        <translation>集計されない接点</translation>
    </message>
</context>
<context>
    <name>torvane::app::MainWindow</name>
    <message>
        <source>図面 %1 は変更されています．保存しますか？</source>
        <translation>図面 %1 は変更されています．保存しますか？</translation>
    </message>
    <message>
        <source>保存した図面:</source>
        <translation>保存した図面:</translation>
    </message>
    <message>
        <source>%1 (元の図面は %2 に残しました)</source>
        <translation>%1 (元の図面は %2 に残しました)</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>保存していない図面:</source>
        <translation>保存していない図面:</translation>
    </message>
    <message>
        <source>設定ファイル %1 の次の値は数値として読めないため，既定値を使います．
ファイルの値は「設定」で変更するまでそのまま残します．
</source>
        <translation>設定ファイル %1 の次の値は数値として読めないため，既定値を使います．
ファイルの値は「設定」で変更するまでそのまま残します．
</translation>
    </message>
    <message>
        <source>作成数: &apos;%1&apos; は 0 以上の整数にしてください</source>
        <translation>作成数: &apos;%1&apos; は 0 以上の整数にしてください</translation>
    </message>
    <message>
        <source>別の図面が表示されたため，図面での選択を中止しました．</source>
        <translation>別の図面が表示されたため，図面での選択を中止しました．</translation>
    </message>
    <message>
        <source>%1 %2 件</source>
        <translation>%1 %2 件</translation>
    </message>
    <message>
        <source>線番取得中...</source>
        <translation>線番取得中...</translation>
    </message>
    <message>
        <source>リレー接点を集計中...</source>
        <translation>リレー接点を集計中...</translation>
    </message>
    <message>
        <source>図面で端子を選択してください (Enter: 確定，Esc: 中止)</source>
        <translation>図面で端子を選択してください (Enter: 確定，Esc: 中止)</translation>
    </message>
    <message>
        <source>配列図を描く位置を図面でクリックしてください (Esc: 中止)</source>
        <translation>配列図を描く位置を図面でクリックしてください (Esc: 中止)</translation>
    </message>
    <message>
        <source>%1 を保存しました．次の点に注意してください．
</source>
        <translation>%1 を保存しました．次の点に注意してください．
</translation>
    </message>
    <message>
        <source>一覧が2行以上のときに使えます</source>
        <translation>一覧が2行以上のときに使えます</translation>
    </message>
    <message>
        <source>見つかりません: %1</source>
        <translation>見つかりません: %1</translation>
    </message>
    <message>
        <source>図面を開く</source>
        <translation>図面を開く</translation>
    </message>
    <message>
        <source>次の図面は読み取り専用です．上書きして保存しますか？
</source>
        <translation>次の図面は読み取り専用です．上書きして保存しますか？
</translation>
    </message>
    <message>
        <source>図面はすでに開いています: %1</source>
        <translation>図面はすでに開いています: %1</translation>
    </message>
    <message>
        <source>図面が見つかりません: %1
最近使った図面の一覧から外しました．</source>
        <translation>図面が見つかりません: %1
最近使った図面の一覧から外しました．</translation>
    </message>
    <message>
        <source>線番</source>
        <translation>線番</translation>
    </message>
    <message>
        <source>端子番号</source>
        <translation>端子番号</translation>
    </message>
    <message>
        <source>リレー接点</source>
        <translation>リレー接点</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>線番・シート・No. を検索 (Ctrl+F)</source>
        <translation>線番・シート・No. を検索 (Ctrl+F)</translation>
    </message>
    <message>
        <source>線番取得</source>
        <translation>線番取得</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>追加選択</source>
        <translation>追加選択</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>端子取得</source>
        <translation>端子取得</translation>
    </message>
    <message>
        <source>シート順ソート</source>
        <translation>シート順ソート</translation>
    </message>
    <message>
        <source>CSV作成</source>
        <translation>CSV作成</translation>
    </message>
    <message>
        <source>配列図作成</source>
        <translation>配列図作成</translation>
    </message>
    <message>
        <source>集計</source>
        <translation>集計</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>図面を開く...</source>
        <translation>図面を開く...</translation>
    </message>
    <message>
        <source>図面を保存</source>
        <translation>図面を保存</translation>
    </message>
    <message>
        <source>名前を付けて保存...</source>
        <translation>名前を付けて保存...</translation>
    </message>
    <message>
        <source>図面を閉じる</source>
        <translation>図面を閉じる</translation>
    </message>
    <message>
        <source>最近使った図面</source>
        <translation>最近使った図面</translation>
    </message>
    <message>
        <source>Mk2500PC用CSV保存</source>
        <translation>Mk2500PC用CSV保存</translation>
    </message>
    <message>
        <source>図面チェック</source>
        <translation>図面チェック</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>線番リストを検索</source>
        <translation>線番リストを検索</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>空白行挿入</source>
        <translation>空白行挿入</translation>
    </message>
    <message>
        <source>現在行削除</source>
        <translation>現在行削除</translation>
    </message>
    <message>
        <source>配線</source>
        <comment>button stepping through the wiring lines</comment>
        <translation>配線</translation>
    </message>
    <message>
        <source>線番</source>
        <comment>button stepping through the wire numbers</comment>
        <translation>線番</translation>
    </message>
    <message>
        <source>配線の位置</source>
        <translation>配線の位置</translation>
    </message>
    <message>
        <source>線番の位置</source>
        <translation>線番の位置</translation>
    </message>
    <message>
        <source>端子を選択してください</source>
        <translation>端子を選択してください</translation>
    </message>
    <message>
        <source>・%1</source>
        <translation>・%1</translation>
    </message>
</context>
<context>
    <name>torvane::app::MessageListDialog</name>
    <message>
        <source>%1（%2 件）</source>
        <translation>%1（%2 件）</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>コピー</translation>
    </message>
</context>
<context>
    <name>torvane::app::SettingsDialog</name>
    <message>
        <source>端子配列図の高さ</source>
        <translation>端子配列図の高さ</translation>
    </message>
    <message>
        <source>端子配列図の幅</source>
        <translation>端子配列図の幅</translation>
    </message>
    <message>
        <source>端子文字列の高さ</source>
        <translation>端子文字列の高さ</translation>
    </message>
    <message>
        <source>端子文字列の幅</source>
        <translation>端子文字列の幅</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>画層名</source>
        <translation>画層名</translation>
    </message>
    <message>
        <source>ブロック名</source>
        <translation>ブロック名</translation>
    </message>
    <message>
        <source>図形色／属性名</source>
        <translation>図形色／属性名</translation>
    </message>
    <message>
        <source>配線 (LINE)</source>
        <translation>配線 (LINE)</translation>
    </message>
    <message>
        <source>交点 (INSERT)</source>
        <translation>交点 (INSERT)</translation>
    </message>
    <message>
        <source>線番 (INSERT)</source>
        <translation>線番 (INSERT)</translation>
    </message>
    <message>
        <source>端子 (INSERT)</source>
        <translation>端子 (INSERT)</translation>
    </message>
    <message>
        <source>シートNo (INSERT)</source>
        <translation>シートNo (INSERT)</translation>
    </message>
    <message>
        <source>端子 (INSERT) 図形色／属性名 ＋</source>
        <translation>端子 (INSERT) 図形色／属性名 ＋</translation>
    </message>
    <message>
        <source>接点数集計</source>
        <translation>接点数集計</translation>
    </message>
    <message>
        <source>コイル、接点(INSERT)：画層</source>
        <translation>コイル、接点(INSERT)：画層</translation>
    </message>
    <message>
        <source>コイル(INSERT)：ブロック名</source>
        <translation>コイル(INSERT)：ブロック名</translation>
    </message>
    <message>
        <source>A接点(INSERT)：ブロック名</source>
        <translation>A接点(INSERT)：ブロック名</translation>
    </message>
    <message>
        <source>B接点(INSERT)：ブロック名</source>
        <translation>B接点(INSERT)：ブロック名</translation>
    </message>
    <message>
        <source>コイル集計結果：属性名</source>
        <translation>コイル集計結果：属性名</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; は有効な数値ではありません</source>
        <translation>%1: &apos;%2&apos; は有効な数値ではありません</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; は 0 より大きく %3 以下の数値にしてください</source>
        <translation>%1: &apos;%2&apos; は 0 より大きく %3 以下の数値にしてください</translation>
    </message>
    <message>
        <source>＋</source>
        <translation>＋</translation>
    </message>
</context>
<context>
    <name>torvane::app::UpDown</name>
    <message>
        <source>Up</source>
        <translation>上へ</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下へ</translation>
    </message>
</context>
<context>
    <name>torvane::app::WindowArrangement</name>
    <message>
        <source>図面</source>
        <translation>図面</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>表示</translation>
    </message>
</context>
</TS>
