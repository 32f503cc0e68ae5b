<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Editor</name>
    <message>
        <location filename="../../app/Application.cpp" line="52"/>
        <source>There is not enough memory to finish the command.</source>
        <translation>メモリが不足しているため、処理を完了できません。</translation>
    </message>
    <message>
        <location filename="../../app/main.cpp" line="22"/>
        <source>Edits Korvena graphic scripts (.pxg) and shows the seal they draw.</source>
        <translation>Korvenaのグラフィックスクリプト（.pxg）を編集し、描かれる印影を表示します。</translation>
    </message>
    <message>
        <location filename="../../app/main.cpp" line="28"/>
        <source>A script to open, as the Open button does.</source>
        <translation>開くスクリプト（［開く］ボタンと同じ動作）。</translation>
    </message>
    <message>
        <location filename="../../app/main.cpp" line="75"/>
        <source>korvena: one script at a time; korvena-render renders several
</source>
        <translation>korvena: 一度に開けるスクリプトは1つです。複数の描画には korvena-render を使ってください
</translation>
    </message>
    <message>
        <location filename="../../app/Mainform.cpp" line="187"/>
        <source>Can&apos;t open &quot;%1&quot;: the file is larger than %2, the most a script may have.</source>
        <translation>「%1」を開けません: ファイルがスクリプトの上限 %2 を超えています。</translation>
    </message>
    <message>
        <location filename="../../app/Mainform.cpp" line="194"/>
        <location filename="../../app/Mainform.cpp" line="209"/>
        <source>Can&apos;t open &quot;%1&quot;: %2.</source>
        <translation>「%1」を開けません: %2。</translation>
    </message>
    <message>
        <location filename="../../app/Mainform.cpp" line="225"/>
        <source>Can&apos;t save &quot;%1&quot;: the text is larger than %2, the most a script may have.
Nothing was written; the text is still in the editor.</source>
        <translation>「%1」を保存できません: テキストがスクリプトの上限 %2 を超えています。
ファイルには何も書き込まれていません。テキストはエディタに残っています。</translation>
    </message>
    <message>
        <location filename="../../app/Mainform.cpp" line="235"/>
        <source>Can&apos;t save &quot;%1&quot;: %2.
Nothing was written; the text is still in the editor.</source>
        <translation>「%1」を保存できません: %2。
ファイルには何も書き込まれていません。テキストはエディタに残っています。</translation>
    </message>
    <message>
        <location filename="../../app/Mainform.cpp" line="256"/>
        <source>The preview can&apos;t be drawn: the text is larger than %1, the most a script may have.</source>
        <translation>プレビューを表示できません: テキストがスクリプトの上限 %1 を超えています。</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <location filename="../../render/Export.cpp" line="148"/>
        <source>fonts need a QGuiApplication, and a QCoreApplication is running</source>
        <translation>フォントには QGuiApplication が必要ですが、QCoreApplication で実行されています</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="144"/>
        <source>SVG, PDF and enlarged pictures can&apos;t be made: %1</source>
        <translation>SVG、PDF と拡大した画像は作れません: %1</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="127"/>
        <source>there is no output format %1</source>
        <translation>出力形式 %1 はありません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="130"/>
        <source>the zoom must be above 0, not %1</source>
        <translation>倍率は 0 より大きくなければなりません（%1 は使えません）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="134"/>
        <source>a size or density of the picture is below 0</source>
        <translation>画像の大きさまたは密度が 0 未満です</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="226"/>
        <source>the script makes no picture: no line asks for the canvas (every command but Reso and a LINESTYLE without a style word does)</source>
        <translation>スクリプトが画像を作りません: キャンバスを使う行がありません（Reso とスタイル指定のない LINESTYLE 以外のコマンドはすべてキャンバスを使います）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="235"/>
        <source>the picture is %1 x %2 pixels: nothing to write</source>
        <translation>画像が %1 x %2 ピクセルのため、書き出すものがありません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="248"/>
        <source>the script&apos;s resolution is %1 pixels per metre; the page is sized at %2 (360 dots per inch)</source>
        <translation>スクリプトの解像度が 1 メートルあたり %1 ピクセルのため、ページの大きさは %2（360 dpi）で決めました</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="354"/>
        <source>the zoom %1 makes the %2 picture smaller than a pixel</source>
        <translation>倍率 %1 では %2 の画像が 1 ピクセルより小さくなります</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="366"/>
        <source>the picture&apos;s density, %1 pixels per metre, is more than a picture file holds; it says %2</source>
        <translation>画像の密度 %1 ピクセル/メートルは画像ファイルに収まらないため、%2 と記録します</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="394"/>
        <source>the script&apos;s resolution is %1 pixels per metre; the picture carries no density</source>
        <translation>スクリプトの解像度が 1 メートルあたり %1 ピクセルのため、画像に解像度情報は入っていません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="257"/>
        <source>can&apos;t write the %1 output</source>
        <translation>%1 を書き出せません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="345"/>
        <source>a picture of %1 x %2 pixels would need %3 bytes, more than a picture may have</source>
        <translation>%1 x %2 ピクセルの画像には %3 バイトが必要で、画像の上限を超えます</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="446"/>
        <source>none of the scripts makes a page</source>
        <translation>ページになるスクリプトがひとつもありません</translation>
    </message>
    <message>
        <location filename="../../render/VectorOutputs.cpp" line="57"/>
        <source>%1 belongs to another version</source>
        <translation>%1 は別のバージョンのものです</translation>
    </message>
    <message>
        <location filename="../../render/VectorOutputs.cpp" line="63"/>
        <source>%1 is not installed</source>
        <translation>%1 がインストールされていません</translation>
    </message>
</context>
<context>
    <name>Image</name>
    <message>
        <location filename="../../draw/Image.cpp" line="17"/>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 ピクセル</translation>
    </message>
    <message>
        <location filename="../../draw/Image.cpp" line="64"/>
        <source>Can&apos;t make a picture of %1: it would need %2 bytes, more than the %3 allowed.</source>
        <translation>%1の画像を作成できません: %2 バイトが必要で、上限の %3 を超えます。</translation>
    </message>
    <message>
        <location filename="../../draw/Image.cpp" line="82"/>
        <source>Can&apos;t make a picture of %1: out of memory.</source>
        <translation>%1の画像を作成できません: メモリが不足しています。</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="34"/>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示します。</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="35"/>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションを含むヘルプを表示します。</translation>
    </message>
</context>
<context>
    <name>ScriptCheck</name>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="70"/>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../../platform/Messages.cpp" line="48"/>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="102"/>
        <source> or </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="220"/>
        <source>FONTWEIGHT %1 is negative; the strokes keep the weight they had (%2)</source>
        <translation>FONTWEIGHT %1 は負の値のため、線の太さはそれまでのまま（%2）です</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="228"/>
        <source>FONTWEIGHT %1 is more than the %2 pixels strokes can be thickened by; %2 is used</source>
        <translation>FONTWEIGHT %1 は線を太くできる上限の %2 ピクセルを超えているため、%2 を使います</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="418"/>
        <source>%1 holds no date code (yyyy yy m mm d dd g gg ggg e ee); dates are written as that text</source>
        <translation>%1 には日付の書式記号（yyyy yy m mm d dd g gg ggg e ee）がないため、日付はその文字列のまま書かれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="513"/>
        <source>&quot;;&quot; after leading blanks does not make a comment (only a &quot;;&quot; as the first byte of a line does); the line is read as the word %1, which names no command</source>
        <translation>行頭の空白の後の「;」はコメントになりません（コメントになるのは行の先頭にある「;」だけです）。この行は単語 %1 として読まれますが、そのようなコマンドはありません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="522"/>
        <source>%1 is not a command; the line is ignored</source>
        <translation>%1 というコマンドはありません。この行は無視されます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="555"/>
        <source>%1 is not a line style (%2); the pen keeps its style</source>
        <translation>%1 は線のスタイル（%2）ではありません。ペンのスタイルは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="563"/>
        <source> and </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="565"/>
        <source>%1 is missing %2; the pen keeps its style</source>
        <translation>%1 に %2 がありません。ペンのスタイルは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="567"/>
        <source>%1 is missing %2; the face name stays as it was</source>
        <translation>%1 に %2 がありません。フォント名は変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="569"/>
        <source>%1 is missing %2; the text is empty and numbers read as 0</source>
        <translation>%1 に %2 がありません。文字列は空、数値は 0 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="572"/>
        <source>%1 is missing %2; it reads as 0</source>
        <translation>%1 に %2 がありません。0 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="573"/>
        <source>%1 is missing %2; they read as 0</source>
        <translation>%1 に %2 がありません。いずれも 0 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="587"/>
        <source>Size %1 makes a picture without pixels; nothing is drawn</source>
        <translation>Size %1 ではピクセルのない画像になり、何も描かれません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="591"/>
        <source>%1 makes the picture at %2, without pixels; nothing is drawn</source>
        <translation>%1 が画像を %2 で作りますが、ピクセルがないため何も描かれません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="599"/>
        <source>Size %1 needs a picture of %2 bytes, more than the %3 allowed; the script can&apos;t be rendered</source>
        <translation>Size %1 には %2 バイトの画像が必要で、上限の %3 を超えます。このスクリプトは描画できません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="604"/>
        <source>%1 makes the picture at %2, which needs %3 bytes, more than the %4 allowed; the script can&apos;t be rendered</source>
        <translation>%1 が画像を %2 で作りますが、%3 バイトが必要で上限の %4 を超えます。このスクリプトは描画できません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="631"/>
        <source>%1 lies wholly outside the %2 picture; it draws nothing</source>
        <translation>%1 は %2 の画像の完全に外にあるため、何も描かれません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="635"/>
        <source>%1 reaches outside the %2 picture; the part outside is cut off</source>
        <translation>%1 は %2 の画像の外にはみ出しているため、はみ出した部分は切り取られます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="647"/>
        <source>%1 text is %2 pixels wide, wider than its box (%3); it runs over the box&apos;s sides</source>
        <translation>%1 の文字列は幅 %2 ピクセルで枠の幅（%3）より広く、枠の左右からはみ出します</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="653"/>
        <source>%1 text is %2 pixels high, taller than its box (%3); it runs over its top and bottom</source>
        <translation>%1 の文字列は高さ %2 ピクセルで枠の高さ（%3）より高く、枠の上下からはみ出します</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="668"/>
        <source>Size %1 comes after the picture was made at %2 (line %3); the picture keeps that size</source>
        <translation>Size %1 は画像が %2 で作られた（%3 行目）後にあるため、画像の大きさは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="672"/>
        <source>Size %1 comes after the picture was made at %2; the picture keeps that size</source>
        <translation>Size %1 は画像が %2 で作られた後にあるため、画像の大きさは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="681"/>
        <source>%1 before the first Size makes the picture at once, at %2; the Size on line %3 can&apos;t resize it</source>
        <translation>最初の Size より前の %1 がその時点で画像を %2 で作るため、%3 行目の Size では大きさを変えられません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptCheck.cpp" line="29"/>
        <source>the line is %1 bytes long, but lines are read %2 bytes at a time: only the first %2 bytes are the comment, the rest is read as script lines</source>
        <translation>この行は %1 バイトありますが、行は %2 バイトずつ読まれます。コメントになるのは最初の %2 バイトだけで、残りはスクリプトの行として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/ScriptCheck.cpp" line="35"/>
        <source>the line is %1 bytes long, but lines are read %2 bytes at a time: the bytes after the first %2 are read as lines of their own</source>
        <translation>この行は %1 バイトありますが、行は %2 バイトずつ読まれます。最初の %2 バイトより後は別の行として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/ScriptCheck.cpp" line="43"/>
        <source>a NUL byte cuts the line: the bytes after it are not read</source>
        <translation>NUL バイトで行が切れます。その後のバイトは読まれません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptCheck.cpp" line="49"/>
        <source>a 0x1A byte ends the file here: nothing after it is read</source>
        <translation>0x1A バイトでファイルがここで終わります。その後は何も読まれません</translation>
    </message>
    <message>
        <location filename="../../render/Findings.cpp" line="66"/>
        <source>does not fit in 32 bits; it reads as %1</source>
        <translation>は 32 ビットに収まりません。%1 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Findings.cpp" line="69"/>
        <source>is not a number; it reads as %1</source>
        <translation>は数値ではありません。%1 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Findings.cpp" line="84"/>
        <source>no installed font matches the face name %1, which is kept to its first %2 bytes; text is drawn in %3 instead</source>
        <translation>フォント名 %1（先頭の %2 バイトまでが使われます）に合うフォントがインストールされていません。文字は代わりに %3 で描かれます</translation>
    </message>
    <message>
        <location filename="../../render/Findings.cpp" line="90"/>
        <source>no installed font matches the face name %1; text is drawn in %2 instead</source>
        <translation>フォント名 %1 に合うフォントがインストールされていません。文字は代わりに %2 で描かれます</translation>
    </message>
    <message>
        <location filename="../../render/ScriptCheck.cpp" line="90"/>
        <source>the script is written in UTF-8, but scripts are read as CP932 (Shift_JIS), so its Japanese text comes out garbled; convert it with &quot;iconv -f UTF-8 -t CP932&quot;, or render it with --input-encoding utf-8</source>
        <translation>スクリプトが UTF-8 で書かれていますが、スクリプトは CP932（シフトJIS）として読まれるため、日本語の文字が化けます。「iconv -f UTF-8 -t CP932」で変換するか、--input-encoding utf-8 を付けて描画してください</translation>
    </message>
    <message>
        <location filename="../../render/ScriptCheck.cpp" line="100"/>
        <source>no line asks for the canvas, so the script makes no picture (every command but Reso and a LINESTYLE without a style word does)</source>
        <translation>キャンバスを使う行がないため、スクリプトは画像を作りません（Reso とスタイル指定のない LINESTYLE 以外のコマンドはすべてキャンバスを使います）</translation>
    </message>
</context>
<context>
    <name>ScriptCommands</name>
    <message>
        <location filename="../../cli/CommandLine.h" line="20"/>
        <source>  [addition: other .pxg readers ignore it]</source>
        <translation>  ［独自拡張: 他の .pxg 対応ソフトでは無視されます］</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="455"/>
        <source>picture size in pixels; resets pen, brush and font</source>
        <translation>画像の大きさ（ピクセル）。ペン、ブラシ、フォントを初期状態に戻します</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="456"/>
        <source>resolution of the output</source>
        <translation>出力の解像度</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="458"/>
        <source>brush colour for fills and text backgrounds; any -1: clear</source>
        <translation>塗りつぶしと文字の背景の色。どれかが -1 なら透明</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="461"/>
        <source>pen colour; the pen becomes solid</source>
        <translation>ペンの色。ペンは実線になります</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="462"/>
        <source>pen width in pixels</source>
        <translation>ペンの太さ（ピクセル）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="464"/>
        <source>SOLID, DASH, DOT, DASHDOT or DASHDOTDOT (thin pens only)</source>
        <translation>SOLID、DASH、DOT、DASHDOT、DASHDOTDOT のいずれか（細いペンのみ）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="467"/>
        <source>font face; a second word joins the first after one space</source>
        <translation>フォント名。2語目は空白1つを挟んで1語目につながります</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="470"/>
        <source>font size in points (96 pixels per inch)</source>
        <translation>フォントの大きさ（ポイント、1インチ 96 ピクセル）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="471"/>
        <source>text colour</source>
        <translation>文字の色</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="472"/>
        <source>line from (x1, y1) to (x2, y2)</source>
        <translation>(x1, y1) から (x2, y2) への線</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="473"/>
        <source>rectangle</source>
        <translation>四角形</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="475"/>
        <source>rectangle with corners of a corner x corner ellipse</source>
        <translation>角が corner x corner の楕円で丸められた四角形</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="477"/>
        <source>ellipse inscribed in the box</source>
        <translation>枠に内接する楕円</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="479"/>
        <source>text with the top-left of its cell at (x, y)</source>
        <translation>文字枠の左上を (x, y) に置いた文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="480"/>
        <source>text centred in the box</source>
        <translation>枠の中央に置いた文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="482"/>
        <source>today&apos;s date (YY.MM.DD) at (x, y)</source>
        <translation>(x, y) に今日の日付（YY.MM.DD）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="484"/>
        <source>text around (cx, cy), tops outwards r from it, from angle a1 to a2 (clockwise from 12)</source>
        <translation>(cx, cy) から半径 r の円周に沿って、文字の上を外側に向けた文字列。角度 a1 から a2 まで（12時から時計回り）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="489"/>
        <source>text down a column whose top-left is (x, y), in vertical forms</source>
        <translation>左上を (x, y) とする列に上から下へ縦書きの字形で並べた文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="493"/>
        <source>vertical text centred in the box</source>
        <translation>枠の中央に置いた縦書きの文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="495"/>
        <source>today&apos;s date centred in the box</source>
        <translation>枠の中央に置いた今日の日付</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="497"/>
        <source>how Date and DateC write the date: yyyy yy m mm d dd, the era g gg ggg (letter, first character, name), its year e ee; no codes: as before</source>
        <translation>Date と DateC の日付の書式：yyyy yy m mm d dd、元号 g gg ggg（R、令、令和）、元号の年 e ee。書式記号なしで元の形に戻る</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="502"/>
        <source>text strokes thickened by n pixels, n/2 on each side (0: as before)</source>
        <translation>文字の線を n ピクセル太くする（両側に n/2 ずつ。0 で従来どおり）</translation>
    </message>
</context>
<context>
    <name>ScriptFile</name>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="80"/>
        <source>line %1: CP932 has no character %2 (U+%3)</source>
        <translation>%1 行目: 文字 %2（U+%3）は CP932 にありません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="87"/>
        <source>line %1: %2 is not UTF-8</source>
        <translation>%1 行目: %2 は UTF-8 ではありません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="127"/>
        <source>is a folder, not a script</source>
        <translation>はフォルダです。スクリプトではありません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="145"/>
        <source>is larger than %1, the most a script may have</source>
        <translation>はスクリプトの上限 %1 を超えています</translation>
    </message>
</context>
<context>
    <name>System</name>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="18"/>
        <source>No such file or directory</source>
        <translation>ファイルまたはフォルダがありません</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="19"/>
        <source>Permission denied</source>
        <translation>アクセスが許可されていません</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="20"/>
        <source>Is a directory</source>
        <translation>フォルダです</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="21"/>
        <source>Not a directory</source>
        <translation>フォルダではありません</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="22"/>
        <source>No space left on device</source>
        <translation>ディスクの空き容量がありません</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="23"/>
        <source>Disk quota exceeded</source>
        <translation>ディスクの使用量の上限を超えています</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="24"/>
        <source>Read-only file system</source>
        <translation>読み取り専用のファイルシステムです</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="25"/>
        <source>File too large</source>
        <translation>ファイルが大きすぎます</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="26"/>
        <source>File name too long</source>
        <translation>ファイル名が長すぎます</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="27"/>
        <source>Input/output error</source>
        <translation>入出力エラーが発生しました</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="28"/>
        <source>Too many levels of symbolic links</source>
        <translation>シンボリックリンクの階層が深すぎます</translation>
    </message>
    <message>
        <location filename="../../platform/qt/Translations.cpp" line="29"/>
        <source>Not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <location filename="../../platform/Messages.cpp" line="53"/>
        <source>out of memory</source>
        <translation>メモリが不足しています</translation>
    </message>
</context>
<context>
    <name>korvena-render</name>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="44"/>
        <source>Try &apos;korvena-render --help&apos;.
</source>
        <translation>詳しくは &apos;korvena-render --help&apos; を参照してください。
</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="335"/>
        <source>
Output files:
  One script without -o writes beside the script, its extension replaced by the
  format&apos;s (seal.pxg -&gt; seal.png); standard input without -o writes to standard
  output. -o names the file, or a folder (an existing one, or a name ending in
  &quot;/&quot;) that receives SCRIPT-NAME.EXT. Several scripts write beside each script,
  or into the folder -o names (made when missing). A file is replaced only once
  its new content is complete, and never the script itself.

Formats:
  png  the picture with the script&apos;s resolution as its density (pHYs); a
       palette PNG when it has at most 256 colours
  bmp  the picture, 24 bits a pixel, with its density
  svg  vectors (shapes as paths, text as text) at the physical size the
       resolution gives: 400 pixels at 14173 pixels per metre are 28.22 mm
  pdf  the same vectors on a page of that size
  A script that makes no picture (no line asks for the canvas), or one without
  pixels (Size 0 100), is an error: there is nothing to write.

Findings:
  While rendering, what a script seems to get wrong (a word that names no
  command, an argument that reads as 0, text in another encoding) is printed
  on standard error as FILE:LINE: warning: MESSAGE, the same findings --check
  prints on standard output. The picture is still written; -q silences them.

Exit status:
  0  every script rendered (with --check: no findings)
  1  a script could not be read or rendered (with --check or --strict:
     findings); the others are still rendered
  2  bad usage

Examples:
  korvena-render seal.pxg                      writes seal.png
  korvena-render -f pdf -o seal.pdf seal.pxg
  korvena-render --date 2000-02-06 examples/*.pxg -o out/
  korvena-render --size 128 -o thumb.png seal.pxg
  korvena-render - &lt; seal.pxg &gt; seal.png
  korvena-render --check examples/*.pxg
</source>
        <translation>
出力ファイル:
  -o を付けずにスクリプトを1つ指定すると、拡張子を形式のものに替えてスクリプトと
  同じ場所に書き出します（seal.pxg -&gt; seal.png）。-o を付けない標準入力は標準出力
  に書き出します。-o にはファイル名か、SCRIPT-NAME.EXT を受け取るフォルダ（既存
  のフォルダ、または &quot;/&quot; で終わる名前）を指定します。複数のスクリプトは各スクリ
  プトと同じ場所か、-o で指定したフォルダ（なければ作成）に書き出します。ファイ
  ルは新しい内容がそろってから置き換え、スクリプト自体は決して上書きしません。

形式:
  png  スクリプトの解像度を密度（pHYs）として持つ画像。256 色以内ならパレット
       形式の PNG
  bmp  1 ピクセル 24 ビットの画像（密度付き）
  svg  解像度から決まる実寸のベクター（図形はパス、文字はテキスト）:
       1 メートルあたり 14173 ピクセルで 400 ピクセルは 28.22 mm
  pdf  同じベクターをその大きさのページに
  画像を作らないスクリプト（キャンバスを使う行がない）や、ピクセルのない画像
  （Size 0 100）は書き出すものがないためエラーです。

問題点:
  描画中に、スクリプトの誤りと思われる点（コマンドでない単語、0 として読まれる
  引数、別の文字コードの文字列）を FILE:LINE: warning: MESSAGE の形で標準エラー
  に表示します。--check が標準出力に表示するものと同じです。画像は書き出されます。
  -q で表示しなくなります。

終了ステータス:
  0  すべてのスクリプトを描画した（--check では問題点なし）
  1  読み込めないか描画できないスクリプトがあった（--check または --strict では
     問題点があった）。他のスクリプトは描画されます
  2  使い方の誤り

例:
  korvena-render seal.pxg                      seal.png を書き出す
  korvena-render -f pdf -o seal.pdf seal.pxg
  korvena-render --date 2000-02-06 examples/*.pxg -o out/
  korvena-render --size 128 -o thumb.png seal.pxg
  korvena-render - &lt; seal.pxg &gt; seal.png
  korvena-render --check examples/*.pxg
</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="143"/>
        <source>several scripts can&apos;t all go to standard output; give a folder</source>
        <translation>複数のスクリプトを標準出力に書き出すことはできません。フォルダを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="149"/>
        <source>%1 is not a folder; several scripts need one</source>
        <translation>%1 はフォルダではありません。複数のスクリプトにはフォルダが必要です</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="159"/>
        <location filename="../../cli/CommandLine.cpp" line="461"/>
        <source>standard input (-) can only be read alone</source>
        <translation>標準入力（-）は単独でのみ読み込めます</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="127"/>
        <source>%1: the output would replace the script itself</source>
        <translation>%1: 出力でスクリプト自体が上書きされてしまいます</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="130"/>
        <source>%1: the output %2 would replace the script %3</source>
        <translation>%1: 出力 %2 がスクリプト %3 を置き換えてしまいます</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="182"/>
        <source>two scripts would both write %1</source>
        <translation>2つのスクリプトが同じ %1 に書き出すことになります</translation>
    </message>
    <message>
        <location filename="../../cli/Reporter.cpp" line="35"/>
        <source>: note: </source>
        <translation>: 注意: </translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="261"/>
        <source>: drawn into %1</source>
        <translation>: %1 に描画しました</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="267"/>
        <source>: watching for changes; stop with Ctrl+C</source>
        <translation>: 変更を監視しています。Ctrl+C で終了します</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="331"/>
        <source>Renders Korvena graphic scripts (.pxg) to PNG, BMP, SVG or PDF without a display.</source>
        <translation>Korvenaのグラフィックスクリプト（.pxg）を、画面を使わずに PNG、BMP、SVG、PDF に描画します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="34"/>
        <source>Output file; a folder when several scripts are given; - for standard output.</source>
        <translation>出力ファイル。スクリプトが複数のときはフォルダ。- は標準出力。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="51"/>
        <source>png (default), svg, pdf or bmp; otherwise taken from the output&apos;s extension.</source>
        <translation>png（既定）、svg、pdf、bmp のいずれか。省略すると出力の拡張子から決めます。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="55"/>
        <source>unknown format &apos;%2&apos; (png, svg, pdf or bmp)</source>
        <translation>&apos;%2&apos; という形式はありません（png、svg、pdf、bmp）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="63"/>
        <source>The date the Date command draws, instead of today.</source>
        <translation>Date コマンドが今日の代わりに描く日付。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="66"/>
        <source>--%1 needs a real date as YYYY-MM-DD, not &apos;%2&apos;</source>
        <translation>--%1 には YYYY-MM-DD 形式の実在する日付を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="71"/>
        <source>The surface starts transparent instead of white (png, svg, pdf).</source>
        <translation>背景を白ではなく透明にします（png、svg、pdf）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="80"/>
        <source>Scale the picture to fit N x N pixels, for thumbnails (png, bmp).</source>
        <translation>画像を N x N ピクセルに収まるよう拡大縮小します。サムネイル用（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="94"/>
        <source>Render nothing; report findings as FILE:LINE: warning: MESSAGE.</source>
        <translation>描画せず、問題点を FILE:LINE: warning: MESSAGE の形で報告します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="98"/>
        <source>--%1 renders nothing; --%2 has no use with it</source>
        <translation>--%1 は描画しないため、--%2 は併用できません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="115"/>
        <source>Render N scripts at once (default: the number of cores).</source>
        <translation>N 個のスクリプトを同時に描画します（既定: コア数）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="124"/>
        <source>List the command keywords with their arguments.</source>
        <translation>コマンドのキーワードと引数の一覧を表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="132"/>
        <source>Don&apos;t print the findings and notes of a render, only errors.</source>
        <translation>描画時の問題点と注意を表示せず、エラーだけを表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="138"/>
        <source>Exit with status 1 when a rendered script has findings (the picture is still written).</source>
        <translation>描画したスクリプトに問題点があれば終了ステータス 1 で終了します（画像は書き出されます）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="146"/>
        <source>What the scripts are written in: cp932 (the default, as the editor saves them) or utf-8.</source>
        <translation>スクリプトの文字コード: cp932（既定。エディタが保存する形式）または utf-8。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="151"/>
        <source>unknown input encoding &apos;%2&apos; (cp932 or utf-8)</source>
        <translation>&apos;%2&apos; という文字コードはありません（cp932 または utf-8）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="162"/>
        <source>The colour the surface starts in: a name, #RRGGBB, #AARRGGBB, or none (transparent; png, svg, pdf). Default white.</source>
        <translation>描画面の最初の色: 色の名前、#RRGGBB、#AARRGGBB、または none（透明。png、svg、pdf）。既定は白。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="166"/>
        <source>--%1 needs a colour (a name, #RRGGBB, #AARRGGBB or none), not &apos;%2&apos;</source>
        <translation>--%1 には色（名前、#RRGGBB、#AARRGGBB、または none）を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="178"/>
        <source>Enlarge (or reduce) the picture by FACTOR; enlarged shapes are drawn again, sharp (png, bmp).</source>
        <translation>画像を FACTOR 倍に拡大（または縮小）します。拡大した図形は描き直すため、輪郭はくっきりしたままです（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="183"/>
        <source>--%1 needs a factor above 0, not &apos;%2&apos;</source>
        <translation>--%1 には 0 より大きい倍率を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="192"/>
        <source>Write the picture at N dots per inch instead of the script&apos;s resolution (png, bmp).</source>
        <translation>スクリプトの解像度ではなく N dpi で画像を書き出します（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="206"/>
        <source>Write the picture N pixels wide, its height in proportion (png, bmp).</source>
        <translation>画像の幅を N ピクセルにし、高さは比率を保って書き出します（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="218"/>
        <source>Write the picture N pixels high; with --width, to fit inside both (png, bmp).</source>
        <translation>画像の高さを N ピクセルにして書き出します。--width と併用すると両方に収まる大きさにします（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="237"/>
        <source>Draw the picture smooth, with antialiased edges, at whatever size it is written (png, bmp).</source>
        <translation>書き出す大きさにかかわらず、輪郭をアンチエイリアスで滑らかに描きます（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="248"/>
        <source>Mirror the picture left for right, as a stamp is carved (every format; svg and pdf keep their text as mirrored text).</source>
        <translation>印面を彫るときのように画像を左右反転します（すべての形式。svg と pdf の文字は反転した文字のまま残ります）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="258"/>
        <source>Exchange ink and paper inside the picture, for an engraver (png, bmp).</source>
        <translation>彫刻用に、画像の中のインクと紙の色を入れ替えます（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="262"/>
        <source>--%1 exchanges the pixels of ink and paper: use it with png or bmp</source>
        <translation>--%1 はインクと紙の画素を入れ替えます: png か bmp で使ってください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="275"/>
        <source>Write glyphs as filled outlines instead of text in a font, so that any viewer shows the same shapes (svg, pdf).</source>
        <translation>文字をフォントの文字ではなく塗りつぶした輪郭として書き出し、どの表示ソフトでも同じ形に見えるようにします（svg、pdf）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="279"/>
        <source>--%1 writes the text of vector outputs: use it with svg or pdf</source>
        <translation>--%1 はベクター出力の文字の書き方です: svg か pdf で使ってください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="289"/>
        <source>Render the script again whenever its file changes, until stopped.</source>
        <translation>スクリプトのファイルが変わるたびに描き直します（終了するまで）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="299"/>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="304"/>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションを含むヘルプを表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="310"/>
        <source>Displays version information.</source>
        <translation>バージョン情報を表示する。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="327"/>
        <source>Script files to render; - for standard input.</source>
        <translation>描画するスクリプトファイル。- は標準入力。</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="392"/>
        <source>no script given</source>
        <translation>スクリプトが指定されていません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="37"/>
        <source>-o needs a file or folder name</source>
        <translation>-o にはファイル名かフォルダ名を指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="363"/>
        <source>can&apos;t tell the format of &apos;%1&apos; from its extension; give -f png, svg, pdf or bmp</source>
        <translation>&apos;%1&apos; の拡張子から形式を判断できません。-f png、svg、pdf、bmp のいずれかを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="17"/>
        <source>choose one of --size, --zoom, --dpi and --width/--height</source>
        <translation>--size、--zoom、--dpi、--width/--height のうちひとつだけを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="215"/>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後が予期せぬ値です。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="217"/>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後の値が欠けています。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="230"/>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; は未知のオプションです。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="233"/>
        <source>Unknown options: %1.</source>
        <translation>未知のオプション: %1.</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="279"/>
        <source>--%1 sizes a raster picture: use it with png or bmp (svg and pdf have the script&apos;s physical size)</source>
        <translation>--%1 はラスター画像の大きさを決めます。png か bmp と一緒に使ってください（svg と pdf はスクリプトの実寸になります）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="284"/>
        <source>--%1 needs png, svg or pdf: BMP has no transparency</source>
        <translation>--%1 は png、svg、pdf で使えます。BMP には透明色がありません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="15"/>
        <source>--%1 needs a whole number above 0, not &apos;%2&apos;</source>
        <translation>--%1 には 1 以上の整数を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="452"/>
        <source>--watch follows one script file</source>
        <translation>--watch で監視できるスクリプトファイルはひとつだけです</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="456"/>
        <source>several scripts go into one file only as PDF pages; give a folder for %1 files</source>
        <translation>複数のスクリプトをひとつのファイルにまとめられるのは PDF のページとしてだけです。%1 ファイルにはフォルダを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="475"/>
        <source>won&apos;t write a picture to a terminal; give -o FILE or redirect standard output</source>
        <translation>画像を端末には書き出しません。-o FILE を指定するか、標準出力をリダイレクトしてください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="486"/>
        <source>%1: can&apos;t make the folder</source>
        <translation>%1: フォルダを作成できません</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="504"/>
        <location filename="../../cli/Renderer.cpp" line="60"/>
        <source>can&apos;t write to standard output</source>
        <translation>標準出力に書き込めません</translation>
    </message>
    <message>
        <location filename="../../cli/Renderer.cpp" line="43"/>
        <source>can&apos;t write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <location filename="../../cli/HelpText.cpp" line="114"/>
        <source>Usage: %1</source>
        <translation>使い方: %1</translation>
    </message>
    <message>
        <location filename="../../cli/HelpText.cpp" line="116"/>
        <source>[options]</source>
        <translation>[オプション]</translation>
    </message>
    <message>
        <location filename="../../cli/HelpText.cpp" line="120"/>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <location filename="../../cli/HelpText.cpp" line="127"/>
        <source>Arguments:</source>
        <translation>引数:</translation>
    </message>
</context>
</TS>
