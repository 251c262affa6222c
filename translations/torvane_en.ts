<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>CommandRunner</name>
    <message>
        <source>集計に入らなかったリレーがあります．</source>
        <translation>Some relays were left out of the tally.</translation>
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
        <source>作成数: '%1' は 0 以上の整数にしてください</source>
        <translation>Copies: '%1' must be a whole number of 0 or more</translation>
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
        <source>%1: '%2' は有効な数値ではありません</source>
        <translation>%1: '%2' is not a valid number</translation>
    </message>
    <message>
        <source>%1: '%2' は 0 より大きく %3 以下の数値にしてください</source>
        <translation>%1: '%2' must be a number greater than 0 and at most %3</translation>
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