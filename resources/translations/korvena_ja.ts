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
        <location filename="../../render/Export.cpp" line="149"/>
        <source>fonts need a QGuiApplication, and a QCoreApplication is running</source>
        <translation>フォントには QGuiApplication が必要ですが、QCoreApplication で実行されています</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="145"/>
        <source>SVG, PDF and enlarged pictures can&apos;t be made: %1</source>
        <translation>SVG、PDF と拡大した画像は作れません: %1</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="128"/>
        <source>there is no output format %1</source>
        <translation>出力形式 %1 はありません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="131"/>
        <source>the zoom must be above 0, not %1</source>
        <translation>倍率は 0 より大きくなければなりません（%1 は使えません）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="135"/>
        <source>a size or density of the picture is below 0</source>
        <translation>画像の大きさまたは密度が 0 未満です</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="227"/>
        <source>the script makes no picture: no line asks for the canvas (every command but Reso and a LINESTYLE without a style word does)</source>
        <translation>スクリプトが画像を作りません: キャンバスを使う行がありません（Reso とスタイル指定のない LINESTYLE 以外のコマンドはすべてキャンバスを使います）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="236"/>
        <source>the picture is %1 x %2 pixels: nothing to write</source>
        <translation>画像が %1 x %2 ピクセルのため、書き出すものがありません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="249"/>
        <source>the script&apos;s resolution is %1 pixels per metre; the page is sized at %2 (360 dots per inch)</source>
        <translation>スクリプトの解像度が 1 メートルあたり %1 ピクセルのため、ページの大きさは %2（360 dpi）で決めました</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="277"/>
        <source>can&apos;t read the document %1: %2</source>
        <translation>文書 %1 を読めません: %2</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="280"/>
        <source>%1 is not a PDF document</source>
        <translation>%1 は PDF 文書ではありません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="283"/>
        <source>%1 is a damaged PDF document that can&apos;t be repaired (%2)</source>
        <translation>%1 は修復できないほど壊れた PDF 文書です（%2）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="286"/>
        <source>%1 is encrypted: changing it needs its password, and passwords are not taken; stamp a copy saved without encryption</source>
        <translation>%1 は暗号化されていて、変更にはパスワードが必要です。パスワードは受け付けないため、暗号化せずに保存したコピーに押印してください</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="292"/>
        <source>%1 has no page %2: it has %3 pages</source>
        <translation>%1 に %2 ページ目はありません（全 %3 ページ）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="297"/>
        <source>the point %1 (%2,%3 pt from the top-left corner) is off page %4 of %5, which is %6 x %7 pt</source>
        <translation>位置 %1（左上隅から %2,%3 pt）は %5 の %4 ページ目（%6 x %7 pt）の外です</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="307"/>
        <source>the seal can&apos;t be placed on %1</source>
        <translation>%1 に印影を配置できません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="320"/>
        <source>%1 was damaged and has been repaired as it was read (%2)</source>
        <translation>%1 は壊れていたため、読み込み時に修復しました（%2）</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="328"/>
        <source>the seal reaches past the edge of page %1 and is cut there</source>
        <translation>印影が %1 ページ目の端からはみ出し、その部分は切れます</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="330"/>
        <source>the seal reaches past the edge of pages %1 and is cut there</source>
        <translation>印影が %1 ページ目の端からはみ出し、その部分は切れます</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="432"/>
        <source>the zoom %1 makes the %2 picture smaller than a pixel</source>
        <translation>倍率 %1 では %2 の画像が 1 ピクセルより小さくなります</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="444"/>
        <source>the picture&apos;s density, %1 pixels per metre, is more than a picture file holds; it says %2</source>
        <translation>画像の密度 %1 ピクセル/メートルは画像ファイルに収まらないため、%2 と記録します</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="472"/>
        <source>the script&apos;s resolution is %1 pixels per metre; the picture carries no density</source>
        <translation>スクリプトの解像度が 1 メートルあたり %1 ピクセルのため、画像に解像度情報は入っていません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="258"/>
        <source>can&apos;t write the %1 output</source>
        <translation>%1 を書き出せません</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="423"/>
        <source>a picture of %1 x %2 pixels would need %3 bytes, more than a picture may have</source>
        <translation>%1 x %2 ピクセルの画像には %3 バイトが必要で、画像の上限を超えます</translation>
    </message>
    <message>
        <location filename="../../render/Export.cpp" line="524"/>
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
        <location filename="../../render/Graphicscript.cpp" line="227"/>
        <source>FONTWEIGHT %1 is negative; the strokes keep the weight they had (%2)</source>
        <translation>FONTWEIGHT %1 は負の値のため、線の太さはそれまでのまま（%2）です</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="235"/>
        <source>FONTWEIGHT %1 is more than the %2 pixels strokes can be thickened by; %2 is used</source>
        <translation>FONTWEIGHT %1 は線を太くできる上限の %2 ピクセルを超えているため、%2 を使います</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="425"/>
        <source>%1 holds no date code (yyyy yy m mm d dd g gg ggg e ee); dates are written as that text</source>
        <translation>%1 には日付の書式記号（yyyy yy m mm d dd g gg ggg e ee）がないため、日付はその文字列のまま書かれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="520"/>
        <source>&quot;;&quot; after leading blanks does not make a comment (only a &quot;;&quot; as the first byte of a line does); the line is read as the word %1, which names no command</source>
        <translation>行頭の空白の後の「;」はコメントになりません（コメントになるのは行の先頭にある「;」だけです）。この行は単語 %1 として読まれますが、そのようなコマンドはありません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="529"/>
        <source>%1 is not a command; the line is ignored</source>
        <translation>%1 というコマンドはありません。この行は無視されます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="562"/>
        <source>%1 is not a line style (%2); the pen keeps its style</source>
        <translation>%1 は線のスタイル（%2）ではありません。ペンのスタイルは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="570"/>
        <source> and </source>
        <translation>、</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="572"/>
        <source>%1 is missing %2; the pen keeps its style</source>
        <translation>%1 に %2 がありません。ペンのスタイルは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="574"/>
        <source>%1 is missing %2; the face name stays as it was</source>
        <translation>%1 に %2 がありません。フォント名は変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="576"/>
        <source>%1 is missing %2; the text is empty and numbers read as 0</source>
        <translation>%1 に %2 がありません。文字列は空、数値は 0 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="579"/>
        <source>%1 is missing %2; it reads as 0</source>
        <translation>%1 に %2 がありません。0 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="580"/>
        <source>%1 is missing %2; they read as 0</source>
        <translation>%1 に %2 がありません。いずれも 0 として読まれます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="594"/>
        <source>Size %1 makes a picture without pixels; nothing is drawn</source>
        <translation>Size %1 ではピクセルのない画像になり、何も描かれません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="598"/>
        <source>%1 makes the picture at %2, without pixels; nothing is drawn</source>
        <translation>%1 が画像を %2 で作りますが、ピクセルがないため何も描かれません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="606"/>
        <source>Size %1 needs a picture of %2 bytes, more than the %3 allowed; the script can&apos;t be rendered</source>
        <translation>Size %1 には %2 バイトの画像が必要で、上限の %3 を超えます。このスクリプトは描画できません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="611"/>
        <source>%1 makes the picture at %2, which needs %3 bytes, more than the %4 allowed; the script can&apos;t be rendered</source>
        <translation>%1 が画像を %2 で作りますが、%3 バイトが必要で上限の %4 を超えます。このスクリプトは描画できません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="638"/>
        <source>%1 lies wholly outside the %2 picture; it draws nothing</source>
        <translation>%1 は %2 の画像の完全に外にあるため、何も描かれません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="642"/>
        <source>%1 reaches outside the %2 picture; the part outside is cut off</source>
        <translation>%1 は %2 の画像の外にはみ出しているため、はみ出した部分は切り取られます</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="654"/>
        <source>%1 text is %2 pixels wide, wider than its box (%3); it runs over the box&apos;s sides</source>
        <translation>%1 の文字列は幅 %2 ピクセルで枠の幅（%3）より広く、枠の左右からはみ出します</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="660"/>
        <source>%1 text is %2 pixels high, taller than its box (%3); it runs over its top and bottom</source>
        <translation>%1 の文字列は高さ %2 ピクセルで枠の高さ（%3）より高く、枠の上下からはみ出します</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="675"/>
        <source>Size %1 comes after the picture was made at %2 (line %3); the picture keeps that size</source>
        <translation>Size %1 は画像が %2 で作られた（%3 行目）後にあるため、画像の大きさは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="679"/>
        <source>Size %1 comes after the picture was made at %2; the picture keeps that size</source>
        <translation>Size %1 は画像が %2 で作られた後にあるため、画像の大きさは変わりません</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="688"/>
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
        <location filename="../../render/Graphicscript.cpp" line="462"/>
        <source>picture size in pixels; resets pen, brush and font</source>
        <translation>画像の大きさ（ピクセル）。ペン、ブラシ、フォントを初期状態に戻します</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="463"/>
        <source>resolution of the output</source>
        <translation>出力の解像度</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="465"/>
        <source>brush colour for fills and text backgrounds; any -1: clear</source>
        <translation>塗りつぶしと文字の背景の色。どれかが -1 なら透明</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="468"/>
        <source>pen colour; the pen becomes solid</source>
        <translation>ペンの色。ペンは実線になります</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="469"/>
        <source>pen width in pixels</source>
        <translation>ペンの太さ（ピクセル）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="471"/>
        <source>SOLID, DASH, DOT, DASHDOT or DASHDOTDOT (thin pens only)</source>
        <translation>SOLID、DASH、DOT、DASHDOT、DASHDOTDOT のいずれか（細いペンのみ）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="474"/>
        <source>font face; a second word joins the first after one space</source>
        <translation>フォント名。2語目は空白1つを挟んで1語目につながります</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="477"/>
        <source>font size in points (96 pixels per inch)</source>
        <translation>フォントの大きさ（ポイント、1インチ 96 ピクセル）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="478"/>
        <source>text colour</source>
        <translation>文字の色</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="479"/>
        <source>line from (x1, y1) to (x2, y2)</source>
        <translation>(x1, y1) から (x2, y2) への線</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="480"/>
        <source>rectangle</source>
        <translation>四角形</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="482"/>
        <source>rectangle with corners of a corner x corner ellipse</source>
        <translation>角が corner x corner の楕円で丸められた四角形</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="484"/>
        <source>ellipse inscribed in the box</source>
        <translation>枠に内接する楕円</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="486"/>
        <source>text with the top-left of its cell at (x, y)</source>
        <translation>文字枠の左上を (x, y) に置いた文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="487"/>
        <source>text centred in the box</source>
        <translation>枠の中央に置いた文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="489"/>
        <source>today&apos;s date (YY.MM.DD) at (x, y)</source>
        <translation>(x, y) に今日の日付（YY.MM.DD）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="491"/>
        <source>text around (cx, cy), tops outwards r from it, from angle a1 to a2 (clockwise from 12)</source>
        <translation>(cx, cy) から半径 r の円周に沿って、文字の上を外側に向けた文字列。角度 a1 から a2 まで（12時から時計回り）</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="496"/>
        <source>text down a column whose top-left is (x, y), in vertical forms</source>
        <translation>左上を (x, y) とする列に上から下へ縦書きの字形で並べた文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="500"/>
        <source>vertical text centred in the box</source>
        <translation>枠の中央に置いた縦書きの文字列</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="502"/>
        <source>today&apos;s date centred in the box</source>
        <translation>枠の中央に置いた今日の日付</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="504"/>
        <source>how Date and DateC write the date: yyyy yy m mm d dd, the era g gg ggg (letter, first character, name), its year e ee; no codes: as before</source>
        <translation>Date と DateC の日付の書式：yyyy yy m mm d dd、元号 g gg ggg（R、令、令和）、元号の年 e ee。書式記号なしで元の形に戻る</translation>
    </message>
    <message>
        <location filename="../../render/Graphicscript.cpp" line="509"/>
        <source>text strokes thickened by n pixels, n/2 on each side (0: as before)</source>
        <translation>文字の線を n ピクセル太くする（両側に n/2 ずつ。0 で従来どおり）</translation>
    </message>
</context>
<context>
    <name>ScriptFile</name>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="62"/>
        <source>line %1: CP932 has no character %2 (U+%3)</source>
        <translation>%1 行目: 文字 %2（U+%3）は CP932 にありません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="69"/>
        <source>line %1: %2 is not UTF-8</source>
        <translation>%1 行目: %2 は UTF-8 ではありません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="131"/>
        <source>is a folder, not a script</source>
        <translation>はフォルダです。スクリプトではありません</translation>
    </message>
    <message>
        <location filename="../../render/ScriptFile.cpp" line="149"/>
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
        <location filename="../../cli/CommandLine.cpp" line="142"/>
        <source>several scripts can&apos;t all go to standard output; give a folder</source>
        <translation>複数のスクリプトを標準出力に書き出すことはできません。フォルダを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="148"/>
        <source>%1 is not a folder; several scripts need one</source>
        <translation>%1 はフォルダではありません。複数のスクリプトにはフォルダが必要です</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="158"/>
        <location filename="../../cli/CommandLine.cpp" line="481"/>
        <source>standard input (-) can only be read alone</source>
        <translation>標準入力（-）は単独でのみ読み込めます</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="126"/>
        <source>%1: the output would replace the script itself</source>
        <translation>%1: 出力でスクリプト自体が上書きされてしまいます</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="129"/>
        <source>%1: the output %2 would replace the script %3</source>
        <translation>%1: 出力 %2 がスクリプト %3 を置き換えてしまいます</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="181"/>
        <source>two scripts would both write %1</source>
        <translation>2つのスクリプトが同じ %1 に書き出すことになります</translation>
    </message>
    <message>
        <location filename="../../cli/Reporter.cpp" line="27"/>
        <source>Try &apos;%1 --help&apos;.
</source>
        <translation>詳しくは &apos;%1 --help&apos; を参照してください。
</translation>
    </message>
    <message>
        <location filename="../../cli/Reporter.cpp" line="60"/>
        <source>: note: </source>
        <translation>: 注意: </translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="260"/>
        <source>: drawn into %1</source>
        <translation>: %1 に描画しました</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="266"/>
        <source>: watching for changes; stop with Ctrl+C</source>
        <translation>: 変更を監視しています。Ctrl+C で終了します</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="406"/>
        <source>Renders Korvena graphic scripts (.pxg) to PNG, BMP, SVG or PDF without a display.</source>
        <translation>Korvenaのグラフィックスクリプト（.pxg）を、画面を使わずに PNG、BMP、SVG、PDF に描画します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="39"/>
        <source>Output file; a folder when several scripts are given; - for standard output.</source>
        <translation>出力ファイル。スクリプトが複数のときはフォルダ。- は標準出力。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="25"/>
        <source>--%1 places the seal on a document: give the document with --%2</source>
        <translation>--%1 は文書に印影を置くためのものです。--%2 で文書を指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="56"/>
        <source>png (default), svg, pdf or bmp; otherwise taken from the output&apos;s extension.</source>
        <translation>png（既定）、svg、pdf、bmp のいずれか。省略すると出力の拡張子から決めます。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="60"/>
        <source>unknown format &apos;%2&apos; (png, svg, pdf or bmp)</source>
        <translation>&apos;%2&apos; という形式はありません（png、svg、pdf、bmp）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="68"/>
        <source>The date the Date command draws, instead of today.</source>
        <translation>Date コマンドが今日の代わりに描く日付。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="71"/>
        <source>--%1 needs a real date as YYYY-MM-DD, not &apos;%2&apos;</source>
        <translation>--%1 には YYYY-MM-DD 形式の実在する日付を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="76"/>
        <source>The surface starts transparent instead of white (png, svg, pdf).</source>
        <translation>背景を白ではなく透明にします（png、svg、pdf）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="85"/>
        <source>Scale the picture to fit N x N pixels, for thumbnails (png, bmp).</source>
        <translation>画像を N x N ピクセルに収まるよう拡大縮小します。サムネイル用（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="99"/>
        <source>Render nothing; report findings as FILE:LINE: warning: MESSAGE.</source>
        <translation>描画せず、問題点を FILE:LINE: warning: MESSAGE の形で報告します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="103"/>
        <source>--%1 renders nothing; --%2 has no use with it</source>
        <translation>--%1 は描画しないため、--%2 は併用できません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="120"/>
        <source>Render N scripts at once (default: the number of cores).</source>
        <translation>N 個のスクリプトを同時に描画します（既定: コア数）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="129"/>
        <source>List the command keywords with their arguments.</source>
        <translation>コマンドのキーワードと引数の一覧を表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="137"/>
        <source>Don&apos;t print the findings and notes of a render, only errors.</source>
        <translation>描画時の問題点と注意を表示せず、エラーだけを表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="143"/>
        <source>Exit with status 1 when a rendered script has findings (the picture is still written).</source>
        <translation>描画したスクリプトに問題点があれば終了ステータス 1 で終了します（画像は書き出されます）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="151"/>
        <source>What the scripts are written in: cp932 (the default, as the editor saves them) or utf-8.</source>
        <translation>スクリプトの文字コード: cp932（既定。エディタが保存する形式）または utf-8。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="156"/>
        <source>unknown input encoding &apos;%2&apos; (cp932 or utf-8)</source>
        <translation>&apos;%2&apos; という文字コードはありません（cp932 または utf-8）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="167"/>
        <source>The colour the surface starts in: a name, #RRGGBB, #AARRGGBB, or none (transparent; png, svg, pdf). Default white.</source>
        <translation>描画面の最初の色: 色の名前、#RRGGBB、#AARRGGBB、または none（透明。png、svg、pdf）。既定は白。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="171"/>
        <source>--%1 needs a colour (a name, #RRGGBB, #AARRGGBB or none), not &apos;%2&apos;</source>
        <translation>--%1 には色（名前、#RRGGBB、#AARRGGBB、または none）を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="183"/>
        <source>Enlarge (or reduce) the picture by FACTOR; enlarged shapes are drawn again, sharp (png, bmp).</source>
        <translation>画像を FACTOR 倍に拡大（または縮小）します。拡大した図形は描き直すため、輪郭はくっきりしたままです（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="188"/>
        <source>--%1 needs a factor above 0, not &apos;%2&apos;</source>
        <translation>--%1 には 0 より大きい倍率を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="197"/>
        <source>Write the picture at N dots per inch instead of the script&apos;s resolution (png, bmp).</source>
        <translation>スクリプトの解像度ではなく N dpi で画像を書き出します（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="211"/>
        <source>Write the picture N pixels wide, its height in proportion (png, bmp).</source>
        <translation>画像の幅を N ピクセルにし、高さは比率を保って書き出します（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="223"/>
        <source>Write the picture N pixels high; with --width, to fit inside both (png, bmp).</source>
        <translation>画像の高さを N ピクセルにして書き出します。--width と併用すると両方に収まる大きさにします（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="242"/>
        <source>Draw the picture smooth, with antialiased edges, at whatever size it is written (png, bmp).</source>
        <translation>書き出す大きさにかかわらず、輪郭をアンチエイリアスで滑らかに描きます（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="254"/>
        <source>Stamp the seal onto this PDF document, at its physical size, and write the whole document (pdf).</source>
        <translation>このPDF文書に印影を実寸で押し、文書全体を書き出します（pdf）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="258"/>
        <source>--%1 needs a PDF document&apos;s file name</source>
        <translation>--%1 には PDF 文書のファイル名が必要です</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="261"/>
        <source>--%1 needs the point where the seal goes: give --%2 X,Y</source>
        <translation>--%1 には印影を置く位置が必要です。--%2 X,Y を指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="267"/>
        <source>Where the seal&apos;s centre goes, from the page&apos;s top-left corner: lengths in mm (default), pt or in, e.g. 160mm,40mm.</source>
        <translation>印影の中心を置く位置。ページ左上隅からの長さをmm（既定）、pt、inで指定します（例：160mm,40mm）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="271"/>
        <source>--%1 needs a point as X,Y with lengths in mm, pt or in (160mm,40mm), not &apos;%2&apos;</source>
        <translation>--%1 には mm、pt、in の長さによる X,Y の位置が必要です（160mm,40mm）。&apos;%2&apos; は使えません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="281"/>
        <source>The pages stamped: a number (default 1), last, all, or a list such as 1,3-5.</source>
        <translation>押印するページ：ページ番号（既定は1）、last、all、または1,3-5のような並び。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="285"/>
        <source>--%1 needs page numbers from 1, last or all, as a list such as 1,3-5, not &apos;%2&apos;</source>
        <translation>--%1 には 1 以上のページ番号、last または all を 1,3-5 のような並びで指定します。&apos;%2&apos; は使えません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="295"/>
        <source>How the seal&apos;s ink meets the page: multiply (default: what is printed shows through) or normal (the seal covers it).</source>
        <translation>印影のインクとページの重ね方：multiply（既定。下の印刷が透けて見えます）またはnormal（印影で覆います）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="300"/>
        <source>unknown blend &apos;%2&apos; (multiply or normal)</source>
        <translation>不明な重ね方 &apos;%2&apos;（multiply または normal）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="323"/>
        <source>Mirror the picture left for right, as a stamp is carved (every format; svg and pdf keep their text as mirrored text).</source>
        <translation>印面を彫るときのように画像を左右反転します（すべての形式。svg と pdf の文字は反転した文字のまま残ります）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="333"/>
        <source>Exchange ink and paper inside the picture, for an engraver (png, bmp).</source>
        <translation>彫刻用に、画像の中のインクと紙の色を入れ替えます（png、bmp）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="337"/>
        <source>--%1 exchanges the pixels of ink and paper: use it with png or bmp</source>
        <translation>--%1 はインクと紙の画素を入れ替えます: png か bmp で使ってください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="350"/>
        <source>Write glyphs as filled outlines instead of text in a font, so that any viewer shows the same shapes (svg, pdf).</source>
        <translation>文字をフォントの文字ではなく塗りつぶした輪郭として書き出し、どの表示ソフトでも同じ形に見えるようにします（svg、pdf）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="354"/>
        <source>--%1 writes the text of vector outputs: use it with svg or pdf</source>
        <translation>--%1 はベクター出力の文字の書き方です: svg か pdf で使ってください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="364"/>
        <source>Render the script again whenever its file changes, until stopped.</source>
        <translation>スクリプトのファイルが変わるたびに描き直します（終了するまで）。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="374"/>
        <location filename="../../cli/SealOptionTable.cpp" line="139"/>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="379"/>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションを含むヘルプを表示します。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="385"/>
        <location filename="../../cli/SealOptionTable.cpp" line="145"/>
        <source>Displays version information.</source>
        <translation>バージョン情報を表示する。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="402"/>
        <source>Script files to render; - for standard input.</source>
        <translation>描画するスクリプトファイル。- は標準入力。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="410"/>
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
  korvena-render seal.pxg --onto invoice.pdf --at 160mm,40mm -o stamped.pdf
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
  korvena-render seal.pxg --onto invoice.pdf --at 160mm,40mm -o stamped.pdf
</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="392"/>
        <source>no script given</source>
        <translation>スクリプトが指定されていません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="42"/>
        <location filename="../../cli/SealOptionTable.cpp" line="22"/>
        <source>-o needs a file or folder name</source>
        <translation>-o にはファイル名かフォルダ名を指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="362"/>
        <source>can&apos;t tell the format of &apos;%1&apos; from its extension; give -f png, svg, pdf or bmp</source>
        <translation>&apos;%1&apos; の拡張子から形式を判断できません。-f png、svg、pdf、bmp のいずれかを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="18"/>
        <source>choose one of --size, --zoom, --dpi and --width/--height</source>
        <translation>--size、--zoom、--dpi、--width/--height のうちひとつだけを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="222"/>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後が予期せぬ値です。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="224"/>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後の値が欠けています。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="237"/>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; は未知のオプションです。</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="240"/>
        <source>Unknown options: %1.</source>
        <translation>未知のオプション: %1.</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="291"/>
        <source>--%1 sizes a raster picture: use it with png or bmp (svg and pdf have the script&apos;s physical size)</source>
        <translation>--%1 はラスター画像の大きさを決めます。png か bmp と一緒に使ってください（svg と pdf はスクリプトの実寸になります）</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="296"/>
        <source>--%1 writes a PDF document: use it with pdf output (-f pdf or -o NAME.pdf)</source>
        <translation>--%1 は PDF 文書を書き出します。pdf 出力（-f pdf または -o NAME.pdf）と一緒に使ってください</translation>
    </message>
    <message>
        <location filename="../../cli/OptionParser.cpp" line="301"/>
        <source>--%1 needs png, svg or pdf: BMP has no transparency</source>
        <translation>--%1 は png、svg、pdf で使えます。BMP には透明色がありません</translation>
    </message>
    <message>
        <location filename="../../cli/OptionTable.cpp" line="16"/>
        <source>--%1 needs a whole number above 0, not &apos;%2&apos;</source>
        <translation>--%1 には 1 以上の整数を指定してください（&apos;%2&apos; は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="456"/>
        <source>--onto stamps one script&apos;s seal; give one</source>
        <translation>--onto で押印できるのは 1 つのスクリプトの印影です。1 つだけ指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="458"/>
        <source>--onto needs the document as a file, not standard input</source>
        <translation>--onto には文書をファイルで指定してください（標準入力は使えません）</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="472"/>
        <source>--watch follows one script file</source>
        <translation>--watch で監視できるスクリプトファイルはひとつだけです</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="476"/>
        <source>several scripts go into one file only as PDF pages; give a folder for %1 files</source>
        <translation>複数のスクリプトをひとつのファイルにまとめられるのは PDF のページとしてだけです。%1 ファイルにはフォルダを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="495"/>
        <source>won&apos;t write a picture to a terminal; give -o FILE or redirect standard output</source>
        <translation>画像を端末には書き出しません。-o FILE を指定するか、標準出力をリダイレクトしてください</translation>
    </message>
    <message>
        <location filename="../../cli/CommandLine.cpp" line="506"/>
        <source>%1: can&apos;t make the folder</source>
        <translation>%1: フォルダを作成できません</translation>
    </message>
    <message>
        <location filename="../../cli/Renderer.cpp" line="81"/>
        <location filename="../../cli/Reporter.cpp" line="35"/>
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
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="17"/>
        <source>FILE.pxg for the script; FILE.png, .bmp, .svg or .pdf for the picture; with --from, a folder. Default: the script on standard output.</source>
        <translation>FILE.pxg ならスクリプト、FILE.png、.bmp、.svg、.pdf なら画像。--from のときはフォルダー。既定はスクリプトを標準出力へ。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="33"/>
        <source>With --from: what each row makes, pxg (default), png, bmp, svg or pdf.</source>
        <translation>--from のとき、各行から作るもの: pxg（既定）、png、bmp、svg、pdf。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="39"/>
        <source>unknown format &apos;%2&apos; (pxg, png, bmp, svg or pdf)</source>
        <translation>不明な形式 &apos;%2&apos; です（pxg、png、bmp、svg、pdf のいずれか）</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="46"/>
        <source>Keep the script too, in FILE, when -o names a picture.</source>
        <translation>-o が画像のとき、スクリプトも FILE に残します。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="49"/>
        <source>--script needs a file name</source>
        <translation>--script にはファイル名が必要です</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="56"/>
        <source>The diameter or side, in mm, or with in, pt or px: customary sizes are 10.5, 12, 13.5, 15, 16.5, 18, 21 and 24 mm. Default: personal 12, square 24, representative 18, bank 16.5, date 18 mm.</source>
        <translation>直径または一辺。mm（既定）か、in、pt、px を付けて指定。よく使う寸法は 10.5、12、13.5、15、16.5、18、21、24 mm。既定: personal 12、square 24、representative 18、bank 16.5、date 18 mm。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="62"/>
        <source>--%1 needs a length such as 12, 13.5mm, 0.5in, 36pt or 170px, not &apos;%2&apos;</source>
        <translation>--%1 には 12、13.5mm、0.5in、36pt、170px のような長さを指定してください（&apos;%2&apos; ではなく）</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="73"/>
        <source>The script&apos;s resolution (Reso), dots per inch; default 360.</source>
        <translation>スクリプトの解像度（Reso）、dpi。既定は 360。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="79"/>
        <source>--%1 needs a whole number from 1 to 9600, not &apos;%2&apos;</source>
        <translation>--%1 には 1 から 9600 までの整数を指定してください（&apos;%2&apos; ではなく）</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="86"/>
        <source>Any installed face, as FONTNAME names it; default a Mincho (ＭＳ 明朝).</source>
        <translation>インストール済みの任意の書体（FONTNAME と同じ名前）。既定は明朝体（ＭＳ 明朝）。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="90"/>
        <source>--font needs a face name</source>
        <translation>--font には書体名が必要です</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="98"/>
        <source>Strokes thickened by N pixels, as a carved line is; default a 24th of the characters&apos; height.</source>
        <translation>彫った線のように字画を N ピクセル太くします。既定は文字の高さの 24 分の 1。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="104"/>
        <source>--%1 needs a whole number from 0 to 1000, not &apos;%2&apos;</source>
        <translation>--%1 には 0 から 1000 までの整数を指定してください（&apos;%2&apos; ではなく）</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="113"/>
        <source>The ink: a colour name or #RRGGBB; default #D3381C, a vermilion.</source>
        <translation>印肉の色: 色名または #RRGGBB。既定は朱色の #D3381C。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="116"/>
        <source>--%1 can&apos;t be &apos;%2&apos;: name a colour</source>
        <translation>--%1 に &apos;%2&apos; は指定できません。色を指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="123"/>
        <source>A seal for each row of FILE (CSV: kind,size,word[,word...]; CP932 or UTF-8), into the folder -o names.</source>
        <translation>FILE（CSV: 種類,寸法,文字[,文字...]、CP932 または UTF-8）の各行から印を作り、-o のフォルダーに書き出します。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="127"/>
        <source>--from needs a file name</source>
        <translation>--from にはファイル名が必要です</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="152"/>
        <source>The kind of seal (personal, square, representative, bank or date, or their Japanese names) and its words.</source>
        <translation>印の種類（personal、square、representative、bank、date、または日本語名）とその文字。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="156"/>
        <source>Writes a fitted Korvena graphic script (.pxg) for a seal from its words, and draws it if asked.</source>
        <translation>文字から印の Korvena グラフィックスクリプト（.pxg）を割り付けて書き出し、求めに応じて描画します。</translation>
    </message>
    <message>
        <location filename="../../cli/SealOptionTable.cpp" line="160"/>
        <source>
Kinds:
  personal        認印, 実印: a person&apos;s name, one column up to three
                  characters, two read from the right for more (山本一郎:
                  山本 on the right); a family and a given name given apart
                  go one to a column
  square          角印: 4 to 20 characters in a grid, read from the right
  representative  代表者印: the company&apos;s name around the ring, then the
                  middle words (default 代表取締役印)
  bank            銀行印: the same with 銀行之印 in the middle
  date            日付印: the top word and the bottom word (a name), today&apos;s
                  date between them, as R8.12.13

The script is fitted to the font&apos;s real glyphs: the characters of a block
share one size, nothing touches a line, and its first line is the command that
made it.

Exit status:
  0  done
  1  a seal could not be made or written (with --from: some row)
  2  bad usage

Examples:
  korvena-seal personal 山本一郎 -o yamamoto.pxg
  korvena-seal representative 株式会社青葉電機 --size 18 -o aoba.png
  korvena-seal square 株式会社青葉電機之印 --size 24mm --dpi 1200 -o kakuin.svg
  korvena-seal date 経理部 山田 -o date.pxg
  korvena-seal --from orders.csv -o seals/ -f png
</source>
        <translation>
種類:
  personal        認印、実印: 個人名。3 文字までは 1 列、それより多いと
                  右から読む 2 列（山本一郎: 右に山本）。姓と名を分けて
                  与えると 1 列ずつ
  square          角印: 4 から 20 文字を升目に、右の列から
  representative  代表者印: 外周に社名、続けて中央の文字（既定は
                  代表取締役印）
  bank            銀行印: 同じ形で中央は銀行之印
  date            日付印: 上の文字と下の文字（氏名）、その間に今日の日付
                  （R8.12.13 のように）

スクリプトは書体の実際の字形に合わせて割り付けます。一つのまとまりの文字は
同じ大きさで、どの線にも触れません。1 行目はそれを作ったコマンドです。

終了コード:
  0  完了
  1  印を作れなかったか書き出せなかった（--from ではいずれかの行）
  2  使い方の誤り

例:
  korvena-seal personal 山本一郎 -o yamamoto.pxg
  korvena-seal representative 株式会社青葉電機 --size 18 -o aoba.png
  korvena-seal square 株式会社青葉電機之印 --size 24mm --dpi 1200 -o kakuin.svg
  korvena-seal date 経理部 山田 -o date.pxg
  korvena-seal --from orders.csv -o seals/ -f png
</translation>
    </message>
</context>
<context>
    <name>korvena-seal</name>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="68"/>
        <source>--color needs an ink that covers, not &apos;%1&apos;</source>
        <translation>--color には透けない色を指定してください（&apos;%1&apos; ではなく）</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="79"/>
        <source>--font &apos;%1&apos; can&apos;t be a script&apos;s FONTNAME: at most two words and 31 bytes of CP932</source>
        <translation>--font &apos;%1&apos; はスクリプトの FONTNAME にできません: 2 語以内、CP932 で 31 バイト以内です</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="84"/>
        <source>--font &apos;%1&apos;: no installed face has that name (fc-list lists them)</source>
        <translation>--font &apos;%1&apos;: その名前の書体はインストールされていません（fc-list で一覧できます）</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="119"/>
        <source>a seal of %1 pixels across can&apos;t be made: from 16 to 20000 at the script&apos;s resolution</source>
        <translation>%1 ピクセルの印は作れません: スクリプトの解像度で 16 から 20000 ピクセルまでです</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="166"/>
        <location filename="../../cli/SealCommandLine.cpp" line="383"/>
        <source>can&apos;t tell what to write from &apos;%1&apos;: name a .pxg, .png, .bmp, .svg or .pdf file</source>
        <translation>&apos;%1&apos; からは何を書き出すか分かりません。.pxg、.png、.bmp、.svg、.pdf のファイルを指定してください</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="189"/>
        <source>&apos;%1&apos; is no kind of seal: personal (認印), square (角印), representative (代表者印), bank (銀行印) or date (日付印)</source>
        <translation>&apos;%1&apos; は印の種類ではありません: personal（認印）、square（角印）、representative（代表者印）、bank（銀行印）、date（日付印）</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="251"/>
        <source>--from needs -o FOLDER for the seals it makes</source>
        <translation>--from には、作る印を入れる -o フォルダーが必要です</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="253"/>
        <source>give either --from FILE or a kind and its words, not both</source>
        <translation>--from FILE と、種類と文字の指定は、どちらか一方にしてください</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="260"/>
        <source>%1: can&apos;t read the list: %2</source>
        <translation>%1: 一覧を読み込めません: %2</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="267"/>
        <source>%1: can&apos;t make the folder</source>
        <translation>%1: フォルダを作成できません</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="303"/>
        <source>the size &apos;%1&apos; is no length (12, 13.5mm, 0.5in, 170px)</source>
        <translation>寸法 &apos;%1&apos; は長さではありません（12、13.5mm、0.5in、170px など）</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="333"/>
        <source>%1 made, %2 failed</source>
        <translation>%1 件作成、%2 件失敗</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="362"/>
        <source>-f is for --from; for one seal, -o&apos;s extension says what to write</source>
        <translation>-f は --from 用です。一つの印では -o の拡張子で書き出す形式が決まります</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="367"/>
        <source>no kind of seal given, and no words</source>
        <translation>印の種類も文字も指定されていません</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="375"/>
        <location filename="../../seal/SealDesign.cpp" line="532"/>
        <source>no words for the seal</source>
        <translation>印の文字が指定されていません</translation>
    </message>
    <message>
        <location filename="../../cli/SealCommandLine.cpp" line="379"/>
        <source>--script keeps the script beside a picture: -o names no picture</source>
        <translation>--script は画像と一緒にスクリプトを残すためのものですが、-o が画像ではありません</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="236"/>
        <source>&quot;%1&quot; does not fit %2 of a %3 seal with characters at least %4 mm high; make the seal larger or the word shorter</source>
        <translation>「%1」は、文字の高さを %4 mm 以上にすると %3 の印の%2に収まりません。印を大きくするか、文字を短くしてください</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="260"/>
        <source>the ring</source>
        <translation>枠</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="273"/>
        <source>a square seal holds 4 to 20 characters; &quot;%1&quot; has %2</source>
        <translation>角印に入るのは 4 から 20 文字です。「%1」は %2 文字です</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="300"/>
        <source>the frame</source>
        <translation>枠</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="354"/>
        <source>the ring around the edge</source>
        <translation>外周</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="355"/>
        <source>the middle inside the inner ring</source>
        <translation>内枠の中</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="386"/>
        <source>a date stamp takes two words, the top one and the bottom one; %1 given</source>
        <translation>日付印には上と下の 2 語が必要です（%1 語が指定されました）</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="403"/>
        <source>the top</source>
        <translation>上段</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="407"/>
        <source>the bottom</source>
        <translation>下段</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="413"/>
        <source>the band</source>
        <translation>日付の帯</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="512"/>
        <source>&quot;%1&quot; holds a control character, which a seal can&apos;t show</source>
        <translation>「%1」には制御文字が含まれています。印には表せません</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="522"/>
        <source>&quot;%1&quot; has a character that a script&apos;s code page (CP932) cannot hold</source>
        <translation>「%1」にはスクリプトの文字コード（CP932）にない文字があります</translation>
    </message>
    <message>
        <location filename="../../seal/SealDesign.cpp" line="538"/>
        <source>a seal needs at least 16 pixels across</source>
        <translation>印には 16 ピクセル以上の大きさが必要です</translation>
    </message>
</context>
</TS>
