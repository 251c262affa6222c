<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CommandRunner</name>
    <message>
        <source>集計に入らなかったリレーがあります．</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAnswerer</name>
    <message>
        <source>再読み込み</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上書き</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wire, terminal and relay lists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::DrawingView</name>
    <message>
        <source>  (Enter / 右クリック: 終了, Esc: 取消)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (Esc: 取消)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拡大する範囲をドラッグしてください</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::DrawingWorkspace</name>
    <message>
        <source>Torvane - 図面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
読み込み時の注意: %1 件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み込み時の注意 (図面は読み込まれています．次のように扱いました)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オブジェクトを選択</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::FindingsWindow</name>
    <message>
        <source>エラー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>図面チェック</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべての重要度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>承認済みも表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重要度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>種類</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>図面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>承認理由</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指摘の承認</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>承認する理由（%1）:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この指摘は承認できません．</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>承認...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 承認を保存できません: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべての種類</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>図面 %1 枚を調べました．問題は見つかりませんでした．</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>図面 %1 枚を調べました．エラー %2 件，警告 %3 件．</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 承認済み %1 件．</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 中止したため，残りの図面は調べていません．</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 承認済みの指摘を読めません: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::MessageListDialog</name>
    <message>
        <source>%1（%2 件）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コピー</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::SettingsDialog</name>
    <message>
        <source>端子配列図の高さ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端子配列図の幅</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端子文字列の高さ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端子文字列の幅</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画層名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ブロック名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>図形色／属性名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配線 (LINE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>交点 (INSERT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>線番 (INSERT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端子 (INSERT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シートNo (INSERT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端子 (INSERT) 図形色／属性名 ＋</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接点数集計</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コイル、接点(INSERT)：画層</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コイル(INSERT)：ブロック名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A接点(INSERT)：ブロック名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B接点(INSERT)：ブロック名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コイル集計結果：属性名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; は有効な数値ではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; は 0 より大きく %3 以下の数値にしてください</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>torvane::app::WindowArrangement</name>
    <message>
        <source>図面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
