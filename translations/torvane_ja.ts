<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="ja">
<context>
    <name>CommandRunner</name>
    <message>
        <source>集計に入らなかったリレーがあります．</source>
        <translation>集計に入らなかったリレーがあります．</translation>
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
        <source>作成数: '%1' は 0 以上の整数にしてください</source>
        <translation>作成数: '%1' は 0 以上の整数にしてください</translation>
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
        <translation type="unfinished">配線</translation>
    </message>
    <message>
        <source>線番</source>
        <comment>button stepping through the wire numbers</comment>
        <translation type="unfinished">線番</translation>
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
        <source>%1: '%2' は有効な数値ではありません</source>
        <translation>%1: '%2' は有効な数値ではありません</translation>
    </message>
    <message>
        <source>%1: '%2' は 0 より大きく %3 以下の数値にしてください</source>
        <translation>%1: '%2' は 0 より大きく %3 以下の数値にしてください</translation>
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