<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AmbisonicsWindow</name>
    <message>
        <source>Ambisonics</source>
        <translation>アンビソニックス</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>音声:</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>入力:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>出力:</translation>
    </message>
    <message>
        <source>Rendering:</source>
        <translation>レンダリング:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量:</translation>
    </message>
    <message>
        <source>Reset View</source>
        <translation>ビューをリセット</translation>
    </message>
    <message>
        <source>Face the talker again (or double-click the room).</source>
        <translation>話者の方向に戻します（または部屋をダブルクリック）。</translation>
    </message>
    <message>
        <source>Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood.</source>
        <translation>音が再生される場所。ヘッドホンを使用してください。マイクの位置に立っているかのように、音がビューと一緒に回転します。</translation>
    </message>
    <message>
        <source>The live Pellavine capture used when Audio is set to Live Input.</source>
        <translation>音声が「ライブ入力」のときに使う Pellavine のライブ収録。</translation>
    </message>
    <message>
        <source>Whole Recording</source>
        <translation>録音全体</translation>
    </message>
    <message>
        <source>Live Input</source>
        <translation>ライブ入力</translation>
    </message>
    <message>
        <source>Mono Beam</source>
        <translation>モノビーム</translation>
    </message>
    <message>
        <source>Stereo Beam Pair</source>
        <translation>ステレオビームペア</translation>
    </message>
    <message>
        <source>Binaural</source>
        <translation>バイノーラル</translation>
    </message>
    <message>
        <source>One beam aimed where you look, the same
signal in both ears, like Linear Fixed.
Clearest, but sounds don&apos;t move left/right.</source>
        <translation>見ている方向に向けた 1 本のビーム。
両耳に同じ信号、Linear Fixed と同様。
最も明瞭ですが、音は左右に動きません。</translation>
    </message>
    <message>
        <source>Two beams 45° left and right of where you
look, one per ear, like a stereo mic pair.
Sounds keep their left / right place.</source>
        <translation>見ている方向の左右 45° に 2 本のビーム、
片耳に 1 本ずつ、ステレオマイクペアと同様。
音は左右の位置を保ちます。</translation>
    </message>
    <message>
        <source>The whole sound field as a head hears it:
sounds keep their direction all around.
The most spatial, and the least clear.</source>
        <translation>頭が聞くとおりの音場全体:
音は全方向で方向を保ちます。
最も空間的で、最も不明瞭です。</translation>
    </message>
    <message>
        <source>{db:+d} dB</source>
        <translation>{db:+d} dB</translation>
    </message>
    <message>
        <source>Audio device error: {error}</source>
        <translation>オーディオデバイスのエラー: {error}</translation>
    </message>
    <message>
        <source>Nothing to play: no recording and no live input.</source>
        <translation>再生するものがありません: 録音もライブ入力もありません。</translation>
    </message>
    <message>
        <source>Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, double-click to face the talker. Listen on headphones: the sound turns with the view.</source>
        <translation>ドラッグで見回し、右ドラッグ（または Q / E）でロール、スクロールでズーム、ダブルクリックで話者の方向へ。ヘッドホンで聞いてください: 音はビューと一緒に回転します。</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>ライブ</translation>
    </message>
    <message>
        <source>Live (stopped)</source>
        <translation>ライブ（停止中）</translation>
    </message>
    <message>
        <source>Pan {deg}° left</source>
        <translation>パン 左 {deg}°</translation>
    </message>
    <message>
        <source>Pan {deg}° right</source>
        <translation>パン 右 {deg}°</translation>
    </message>
    <message>
        <source>Tilt {deg}° up</source>
        <translation>チルト 上 {deg}°</translation>
    </message>
    <message>
        <source>Tilt {deg}° down</source>
        <translation>チルト 下 {deg}°</translation>
    </message>
    <message>
        <source>Roll {deg}° right</source>
        <translation>ロール 右 {deg}°</translation>
    </message>
    <message>
        <source>Roll {deg}° left</source>
        <translation>ロール 左 {deg}°</translation>
    </message>
    <message>
        <source>Facing the talker</source>
        <translation>話者の方向</translation>
    </message>
</context>
<context>
    <name>AudioErrorText</name>
    <message>
        <source>The audio device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Input or Output list, then try again.</source>
        <translation>オーディオデバイスを使用できません。取り外されたか、サウンドサーバーが停止した可能性があります。「入力」または「出力」一覧でデバイスを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The audio device does not accept this number of channels or this sample rate. Pick another device, or change the device&apos;s format in the system&apos;s sound settings, then try again.</source>
        <translation>オーディオデバイスがこのチャンネル数またはサンプルレートを受け付けません。別のデバイスを選ぶか、システムのサウンド設定でデバイスの形式を変更してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device — another program may hold it, or the sound server is not running. Close that program or restart the sound server, then try again.</source>
        <translation>サウンドシステムがオーディオデバイスを使用できませんでした。別のプログラムが占有しているか、サウンドサーバーが動いていない可能性があります。そのプログラムを閉じるかサウンドサーバーを再起動してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>No output device is available. Connect speakers or headphones, or pick a device in the Output list, then try again.</source>
        <translation>使用できる出力デバイスがありません。スピーカーかヘッドホンを接続するか、「出力」一覧でデバイスを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The output device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then try again.</source>
        <translation>出力デバイスを使用できません。取り外されたか、サウンドサーバーが停止した可能性があります。「出力」一覧でデバイスを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The sound system could not use the output device (the log has the details). Pick another device in the Output list, then try again.</source>
        <translation>サウンドシステムが出力デバイスを使用できませんでした（詳細はログにあります）。「出力」一覧で別のデバイスを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device (the log has the details). Pick another device in the Input or Output list, then try again.</source>
        <translation>サウンドシステムがオーディオデバイスを使用できませんでした（詳細はログにあります）。「入力」または「出力」一覧で別のデバイスを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The input device is already open in another window with another number of channels or another sample rate. Close that window, then try again.</source>
        <translation>入力デバイスは、別のウィンドウで異なるチャンネル数またはサンプルレートで既に開かれています。そのウィンドウを閉じてから、もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>BenchmarkingDialog</name>
    <message>
        <source>CPU Family</source>
        <translation>CPU ファミリー</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>ボード</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Clock (MHz)</source>
        <translation>クロック (MHz)</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>オペレーティングシステム</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>メモリ</translation>
    </message>
    <message>
        <source>Memory Used</source>
        <translation>使用メモリ</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>測定方法</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>These benchmark figures are indicative only. They are subject to change depending on the exact chip used, the RAM layout, and other hardware factors.</source>
        <translation>これらのベンチマーク値は目安です。使用するチップ、RAM の構成、その他のハードウェア要因によって変わることがあります。</translation>
    </message>
</context>
<context>
    <name>BenchmarksWindow</name>
    <message>
        <source>Hover a platform for its CPU, clock, operating system and memory.</source>
        <translation>プラットフォームにカーソルを合わせると、CPU、クロック、OS、メモリが表示されます。</translation>
    </message>
    <message>
        <source>Million Cycles Per Second this configuration consumes, over the platform&apos;s clock in MHz: the share of the CPU it takes. Lower is better.</source>
        <translation>この構成が消費する毎秒百万サイクル数を、プラットフォームのクロック (MHz) で割ったもの。CPU の占有率です。低いほど良好です。</translation>
    </message>
    <message>
        <source>Heap + stack + code + data + BSS.</source>
        <translation>ヒープ + スタック + コード + データ + BSS。</translation>
    </message>
    <message>
        <source>Show this class of platform; pick several to combine them.</source>
        <translation>この種類のプラットフォームを表示します。複数選ぶと組み合わせて表示します。</translation>
    </message>
    <message>
        <source>Not benchmarked</source>
        <translation>未計測</translation>
    </message>
    <message>
        <source>This configuration was not benchmarked on this platform.</source>
        <translation>この構成はこのプラットフォームで計測されていません。</translation>
    </message>
    <message>
        <source>Does not fit in memory</source>
        <translation>メモリに収まりません</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of this platform.</source>
        <translation>この構成はこのプラットフォームのメモリに収まりません。</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>不合格</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on this platform.</source>
        <translation>この構成はこのプラットフォームのベンチマークに合格しませんでした。</translation>
    </message>
    <message>
        <source>CPU Benchmarks</source>
        <translation>CPU ベンチマーク</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>プラットフォーム</translation>
    </message>
    <message>
        <source>MCPS / CPU Freq</source>
        <translation>MCPS / CPU 周波数</translation>
    </message>
    <message>
        <source>Total RAM</source>
        <translation>RAM 合計</translation>
    </message>
    <message>
        <source>Only platforms it runs on</source>
        <translation>動作するプラットフォームのみ</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Show every class of platform.</source>
        <translation>すべての種類のプラットフォームを表示します。</translation>
    </message>
    <message>
        <source>No benchmarks for this mode.</source>
        <translation>このモードのベンチマークはありません。</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: KelvarinthVantrelInterface [options] [file ...]

Captures or loads multichannel recordings, runs them through Vantrel kits and compares the results.

Arguments:
  file           a recording (.wav, .flac) to open at start, or a plugin to load

Options:
  -h, --help     show this help and exit
  --version      show the version and exit

Qt&apos;s own options (-platform, -style, ...) are accepted too. Without a display the program says so and exits with status 1.
</source>
        <translation>使い方: KelvarinthVantrelInterface [オプション] [ファイル ...]

マルチチャンネル録音を取り込むか読み込み、Vantrel キットで処理して結果を比較します。

引数:
  ファイル       起動時に開く録音 (.wav, .flac)、または読み込むプラグイン

オプション:
  -h, --help     このヘルプを表示して終了します
  --version      バージョンを表示して終了します

Qt 自身のオプション (-platform, -style, ...) も使えます。ディスプレイがない場合、プログラムはその旨を表示し、終了ステータス 1 で終了します。
</translation>
    </message>
    <message>
        <source>Unknown option ignored: {option}</source>
        <translation>不明なオプションを無視しました: {option}</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>ディスプレイ {display} を開けません。デスクトップセッションで起動するか、xvfb-run の下で実行してください (xvfb-run KelvarinthVantrelInterface)。</translation>
    </message>
    <message>
        <source>No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>ディスプレイがありません: DISPLAY、WAYLAND_DISPLAY、QT_QPA_PLATFORM のいずれも設定されていません。デスクトップセッションで起動するか、xvfb-run の下で実行してください (xvfb-run KelvarinthVantrelInterface)。</translation>
    </message>
</context>
<context>
    <name>EchoReferencePane</name>
    <message>
        <source>AEC Speaker Playback (Echo Reference):</source>
        <translation>AEC スピーカー再生（エコーリファレンス）：</translation>
    </message>
    <message>
        <source>Load Audio File…</source>
        <translation>オーディオファイルを読み込む…</translation>
    </message>
    <message>
        <source>Load Sample Audio</source>
        <translation>サンプル音声を読み込む</translation>
    </message>
    <message>
        <source>Pick a ready-made AEC Speaker Playback: speech or pink noise.</source>
        <translation>用意済みの AEC スピーカー再生を選びます: 音声またはピンクノイズ。</translation>
    </message>
    <message>
        <source>Pick the audio the AEC Speaker plays while you record. The echo-cancelling track removes it from the mics.</source>
        <translation>録音中に AEC スピーカーが再生する音声を選びます。エコーキャンセルのトラックがそれをマイクから除去します。</translation>
    </message>
    <message>
        <source>Remove the AEC Speaker Playback.</source>
        <translation>AEC スピーカー再生を取り除きます。</translation>
    </message>
    <message>
        <source>(this file has no AEC Speaker Playback channel)</source>
        <translation>（このファイルには AEC スピーカー再生のチャンネルがありません）</translation>
    </message>
    <message>
        <source>(load the audio the AEC Speaker will play while you record)</source>
        <translation>（録音中に AEC スピーカーが再生する音声を読み込んでください）</translation>
    </message>
    <message>
        <source>(no AEC Speaker Playback)</source>
        <translation>（AEC スピーカー再生なし）</translation>
    </message>
</context>
<context>
    <name>FailureReason</name>
    <message>
        <source>it is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>ファイルではありません</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>存在しません</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>its disk can only be read</source>
        <translation>そのディスクは読み取り専用です</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>ディスクがいっぱいです</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>別のプログラムが使用中です</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>メモリが足りません</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>システムが拒否しました</translation>
    </message>
    <message>
        <source>it is larger than the program reads</source>
        <translation>プログラムが読み込める大きさを超えています</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>有効な JSON ではありません</translation>
    </message>
    <message>
        <source>it holds a value the program cannot use</source>
        <translation>プログラムが使えない値が含まれています</translation>
    </message>
    <message>
        <source>an unexpected error (the log has the details)</source>
        <translation>予期しないエラー（詳細はログにあります）</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>{n} bytes</source>
        <translation>{n} バイト</translation>
    </message>
    <message>
        <source>WAV audio</source>
        <translation>WAV オーディオ</translation>
    </message>
    <message>
        <source>FLAC audio</source>
        <translation>FLAC オーディオ</translation>
    </message>
    <message>
        <source>Zip archive</source>
        <translation>Zip アーカイブ</translation>
    </message>
    <message>
        <source>Tar archive (bzip-compressed)</source>
        <translation>Tar アーカイブ (bzip 圧縮)</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG 画像</translation>
    </message>
    <message>
        <source>AM</source>
        <comment>the day period before noon</comment>
        <translation>午前</translation>
    </message>
    <message>
        <source>PM</source>
        <comment>the day period after noon</comment>
        <translation>午後</translation>
    </message>
</context>
<context>
    <name>FileWidget</name>
    <message>
        <source>Preparing the kits…</source>
        <translation>キットを準備しています…</translation>
    </message>
    <message>
        <source>Section:</source>
        <translation>セクション:</translation>
    </message>
    <message>
        <source>Restrict every track of this recording to the selected section. Detected from a matching Audacity *_labels.txt next to the .wav.</source>
        <translation>この録音のすべてのトラックを選択したセクションに限定します。.wav の隣にある対応する Audacity *_labels.txt から検出されます。</translation>
    </message>
    <message>
        <source>Vantrel:</source>
        <translation>Vantrel:</translation>
    </message>
    <message>
        <source>+ Add Track</source>
        <translation>+ トラックを追加</translation>
    </message>
    <message>
        <source>Close this recording</source>
        <translation>この録音を閉じる</translation>
    </message>
    <message>
        <source>Swap Recording…</source>
        <translation>録音を差し替え…</translation>
    </message>
    <message>
        <source>Swap this recording for another file, keeping the Vantrel and every track&apos;s settings. The file must suit them: same channel count, and a sample rate every track can still run at.</source>
        <translation>この録音を別のファイルに差し替えます。Vantrel と各トラックの設定はそのままです。ファイルはそれらに合う必要があります：同じチャンネル数で、すべてのトラックが動作できるサンプルレートであること。</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Duplicate this recording</source>
        <translation>この録音を複製</translation>
    </message>
    <message>
        <source>Duplicate this recording: a copy with its Vantrel, section and every track&apos;s settings, added right below it.</source>
        <translation>この録音を複製します：Vantrel、セクション、各トラックの設定を含むコピーをすぐ下に追加します。</translation>
    </message>
    <message>
        <source>Open the DoA window for this recording — live while recording, or offline replay for a loaded recording that was saved with its DoA video.</source>
        <translation>この録音の DoA ウィンドウを開きます — 録音中はライブ、DoA ビデオと一緒に保存された読み込み済み録音はオフライン再生です。</translation>
    </message>
    <message>
        <source>Ambisonics</source>
        <translation>アンビソニックス</translation>
    </message>
    <message>
        <source>Listen to this Pellavine recording from inside a 3D view of the room, on headphones: the sound turns as you look around.</source>
        <translation>ヘッドホンで、部屋の 3D ビューの中からこの Pellavine 録音を聴きます：見回すと音も回ります。</translation>
    </message>
    <message>
        <source>Transcription</source>
        <translation>文字起こし</translation>
    </message>
    <message>
        <source>Transcribe every track of this recording, and score each one&apos;s word error rate against a reference text.</source>
        <translation>この録音のすべてのトラックを文字起こしし、参照テキストに対する各トラックの単語誤り率を採点します。</translation>
    </message>
    <message>
        <source>Start capturing raw audio from the selected input device at its native rate. Records every device channel; Save trims to the chosen hardware&apos;s channel count.</source>
        <translation>選択した入力デバイスからネイティブレートで生の音声の取り込みを開始します。デバイスの全チャンネルを録音し、保存時に選択したハードウェアのチャンネル数に切り詰めます。</translation>
    </message>
    <message>
        <source>■ Stop</source>
        <translation>■ 停止</translation>
    </message>
    <message>
        <source>● Record</source>
        <translation>● 録音</translation>
    </message>
    <message>
        <source>Export Raw Audio and Video…</source>
        <translation>生の音声とビデオを書き出す…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk, together with the DoA camera video and its sync file. The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>生のマルチチャンネル録音を、DoA カメラのビデオとその同期ファイルと一緒にディスクに保存します。トラックの処理済み出力はここでは保存されません -- それには各トラックの「トラックを書き出す」を使ってください。</translation>
    </message>
    <message>
        <source>Export Raw Audio…</source>
        <translation>生の音声を書き出す…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk. The file holds the chosen hardware&apos;s channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>生のマルチチャンネル録音をディスクに保存します。ファイルは選択したハードウェアのチャンネル数を持ちます（Corvane は 6、QM410 は 2、External は 12）。トラックの処理済み出力はここでは保存されません -- それには各トラックの「トラックを書き出す」を使ってください。</translation>
    </message>
    <message>
        <source>Each recording keeps at least one track</source>
        <translation>各録音には少なくとも 1 つのトラックが残ります</translation>
    </message>
    <message>
        <source>Remove this track</source>
        <translation>このトラックを削除</translation>
    </message>
    <message>
        <source>DoA</source>
        <translation>到来方向</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose a source on one of this slot&apos;s tracks before recording.</source>
        <translation>録音する前に、このスロットのいずれかのトラックでソースを選んでください。</translation>
    </message>
    <message>
        <source>Stop playback before recording.</source>
        <translation>録音する前に再生を停止してください。</translation>
    </message>
    <message>
        <source> Video: {frames} frames, {mb:.0f} MB.</source>
        <translation> ビデオ: {frames} フレーム、{mb:.0f} MB。</translation>
    </message>
    <message>
        <source>{hardware!r} has no 4-channel WXYZ mapping — can&apos;t open DoA window.</source>
        <translation>{hardware!r} には 4 チャンネルの WXYZ 割り当てがありません — DoA ウィンドウを開けません。</translation>
    </message>
    <message>
        <source>Kelvarinth Vantrel Interface v{version}</source>
        <translation>Kelvarinth Vantrel Interface v{version}</translation>
    </message>
    <message>
        <source>Drag .wav or .flac onto the window to load</source>
        <translation>.wav または .flac をウィンドウにドラッグして読み込み</translation>
    </message>
    <message>
        <source>Live Recording</source>
        <translation>ライブ録音</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>スペクトログラム</translation>
    </message>
    <message>
        <source>Toggle spectrogram view (log frequency, 40 Hz – Nyquist)</source>
        <translation>スペクトログラム表示の切り替え（対数周波数、40 Hz – ナイキスト）</translation>
    </message>
    <message>
        <source>Benchmark Platform:</source>
        <translation>ベンチマーク プラットフォーム：</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>入力：</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>出力：</translation>
    </message>
    <message>
        <source>AEC Speaker:</source>
        <translation>AEC スピーカー：</translation>
    </message>
    <message>
        <source>Same as Output</source>
        <translation>出力と同じ</translation>
    </message>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>.wav または .flac ファイルをここにドラッグ
または「録音を読み込む」をクリック</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>言語(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>デバッグ(&amp;D)</translation>
    </message>
    <message>
        <source>Load &amp;Sample Recording</source>
        <translation>サンプル録音を読み込む(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;User Manuals</source>
        <translation>ユーザーマニュアル(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Load Recording…</source>
        <translation>録音を読み込む(&amp;L)…</translation>
    </message>
    <message>
        <source>Load one or more .wav or .flac files.</source>
        <translation>1 つ以上の .wav または .flac ファイルを読み込みます。</translation>
    </message>
    <message>
        <source>Load &amp;Plugin…</source>
        <translation>プラグインを読み込む(&amp;P)…</translation>
    </message>
    <message>
        <source>Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive holding one.</source>
        <translation>.kvp / .kvp2 プラグインファイル、またはそれを含む .zip / .tar.bz2 アーカイブから、1 つ以上のプラグイン Vantrel Kit を読み込みます。</translation>
    </message>
    <message>
        <source>Open Plugins &amp;Folder</source>
        <translation>プラグインフォルダーを開く(&amp;F)</translation>
    </message>
    <message>
        <source>Open the folder the app loads .kvp plugins from in the file explorer.</source>
        <translation>アプリが .kvp プラグインを読み込むフォルダーをファイルエクスプローラーで開きます。</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer &amp;Calibration…</source>
        <translation>Generalized Beamformer キャリブレーションを読み込む(&amp;C)…</translation>
    </message>
    <message>
        <source>Load .ziz calibrations for this session; those in the calibrations folder load at every start.</source>
        <translation>このセッション用に .ziz キャリブレーションを読み込みます。キャリブレーションフォルダー内のものは起動のたびに読み込まれます。</translation>
    </message>
    <message>
        <source>Open &amp;Generalized Beamformer Folder</source>
        <translation>Generalized Beamformer フォルダーを開く(&amp;G)</translation>
    </message>
    <message>
        <source>Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file explorer.</source>
        <translation>起動のたびに読み込まれる Generalized Beamformer キャリブレーションのフォルダーをファイルエクスプローラーで開きます。</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>アプリケーションを終了します。</translation>
    </message>
    <message>
        <source>Automatic &amp;Normalization</source>
        <translation>自動ノーマライズ(&amp;N)</translation>
    </message>
    <message>
        <source>Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks display at their raw output amplitude. Exported .wav files always carry the raw output either way.</source>
        <translation>処理済みの各トラックを表示用にピークノーマライズし、波形が ±1 の範囲いっぱいになるようにします。オフのときは出力そのままの振幅で表示します。書き出した .wav ファイルはどちらの場合も常に元の出力です。</translation>
    </message>
    <message>
        <source>&amp;Apply DoA to Recording…</source>
        <translation>録音に DoA を適用(&amp;A)…</translation>
    </message>
    <message>
        <source>Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; writes the tracked directions as &lt;name&gt;_doa.txt and the video with the dot drawn on it as &lt;name&gt;_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file &lt;name&gt;.txt beside it, also scores the result and writes &lt;name&gt;_score.png.</source>
        <translation>ディスク上の録音に対して到来方向 (DoA) 追跡を実行します。.wav または .avi を選んでください。追跡した方向を &lt;name&gt;_doa.txt に、点を描いた動画を &lt;name&gt;_doa.avi に書き出します。Pellavine の録音には動画がないため、方向だけなら .wav を選んでください。隣に Audacity のラベルファイル &lt;name&gt;.txt があれば、結果を採点して &lt;name&gt;_score.png も書き出します。</translation>
    </message>
    <message>
        <source>Generate Generalized Beamformer &amp;Calibration…</source>
        <translation>Generalized Beamformer キャリブレーションを生成(&amp;C)…</translation>
    </message>
    <message>
        <source>Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the Generalized Beamformer lists.</source>
        <translation>3QUEST テイクの 1 つからデバイスを測定し、キャリブレーションを .ziz ファイルとして保存します。Generalized Beamformer に一覧表示されます。</translation>
    </message>
    <message>
        <source>Open the {name} user manual (PDF).</source>
        <translation>{name} のユーザーマニュアル (PDF) を開きます。</translation>
    </message>
    <message>
        <source>&amp;Check for Update…</source>
        <translation>アップデートを確認(&amp;C)…</translation>
    </message>
    <message>
        <source>Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.</source>
        <translation>Vantrel Interface の新しいバージョンがあるか Kelvarinth のダウンロードサーバーに問い合わせます。</translation>
    </message>
    <message>
        <source>Change&amp;log…</source>
        <translation>変更履歴(&amp;L)…</translation>
    </message>
    <message>
        <source>Show the per-version history of changes to the Vantrel Interface.</source>
        <translation>Vantrel Interface のバージョンごとの変更履歴を表示します。</translation>
    </message>
    <message>
        <source>&amp;Third-Party Licenses…</source>
        <translation>サードパーティ ライセンス(&amp;T)…</translation>
    </message>
    <message>
        <source>Show the open-source notices and license texts of the third-party components bundled with this application.</source>
        <translation>このアプリケーションに同梱されたサードパーティ コンポーネントのオープンソース告知とライセンス文を表示します。</translation>
    </message>
    <message>
        <source>&amp;View Logs</source>
        <translation>ログを表示(&amp;V)</translation>
    </message>
    <message>
        <source>Open the current session&apos;s diagnostic log (application.log) in the default text editor.</source>
        <translation>現在のセッションの診断ログ (application.log) を既定のテキストエディターで開きます。</translation>
    </message>
    <message>
        <source>&amp;Reload Plugins</source>
        <translation>プラグインを再読み込み(&amp;R)</translation>
    </message>
    <message>
        <source>Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a recompile takes effect without restarting (development channel only).</source>
        <translation>読み込み済みのすべてのプラグイン（組み込みと .kvp）をディスクから再読み込みし、キャッシュされた結果をすべて無効にして、再コンパイルを再起動なしで反映します（開発チャンネルのみ）。</translation>
    </message>
    <message>
        <source>&amp;Clear Cache…</source>
        <translation>キャッシュを消去(&amp;C)…</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models; they download again when next needed (development channel only).</source>
        <translation>ダウンロード済みのサンプル録音と音声テキスト変換モデルを削除します。次に必要になったときに再ダウンロードされます（開発チャンネルのみ）。</translation>
    </message>
    <message>
        <source>Open &amp;Benchmark Results</source>
        <translation>ベンチマーク結果を開く(&amp;B)</translation>
    </message>
    <message>
        <source>Open the benchmark results behind each track&apos;s MCPS and memory, in the application that opens CSV files (development channel only).</source>
        <translation>各トラックの MCPS とメモリの元になるベンチマーク結果を、CSV ファイルを開くアプリケーションで開きます（開発チャンネルのみ）。</translation>
    </message>
    <message>
        <source>Open Samples Folder</source>
        <translation>サンプルフォルダーを開く</translation>
    </message>
    <message>
        <source>Open the folder downloaded samples are cached in, in the file explorer.</source>
        <translation>ダウンロードしたサンプルがキャッシュされるフォルダーをファイルエクスプローラーで開きます。</translation>
    </message>
    <message>
        <source>View &amp;Settings File</source>
        <translation>設定ファイルを表示(&amp;S)</translation>
    </message>
    <message>
        <source>Open the user settings file (language, last export folder, ...) in the default text editor.</source>
        <translation>ユーザー設定ファイル（言語、最後の書き出し先フォルダーなど）を既定のテキストエディターで開きます。</translation>
    </message>
    <message>
        <source>Update &amp;Orv Firmware…</source>
        <translation>Orv のファームウェアを更新(&amp;O)…</translation>
    </message>
    <message>
        <source>Flash the Orv with the raw firmware the Vantrel needs (development channel only).</source>
        <translation>Vantrel が必要とする raw ファームウェアを Orv に書き込みます（開発チャンネルのみ）。</translation>
    </message>
    <message>
        <source>Failed to open {filename}: {error}</source>
        <translation>{filename} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>Loading plugins…</source>
        <translation>プラグインを読み込んでいます…</translation>
    </message>
    <message>
        <source>Skipped {count} paths: {details}</source>
        <translation>{count} 個のパスをスキップしました: {details}</translation>
    </message>
    <message>
        <source>User manual not found: {name}.pdf — please reinstall the application.</source>
        <translation>ユーザーマニュアルが見つかりません: {name}.pdf — アプリケーションを再インストールしてください。</translation>
    </message>
    <message>
        <source>Software update only works in the installed build, not when running from source.</source>
        <translation>ソフトウェア更新はインストール版でのみ動作し、ソースから実行しているときは使えません。</translation>
    </message>
    <message>
        <source>Software update is not available in this build: {error}</source>
        <translation>このビルドではソフトウェア更新を利用できません: {error}</translation>
    </message>
    <message>
        <source>Log file not found: {path}</source>
        <translation>ログファイルが見つかりません: {path}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>設定ファイルが見つかりません: {path}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>ベンチマーク結果が見つかりません。</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>{path} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>Orv のファームウェアを更新する前に録音を停止してください。</translation>
    </message>
    <message>
        <source>Device rescan failed: {error}</source>
        <translation>デバイスの再スキャンに失敗しました: {error}</translation>
    </message>
    <message>
        <source>Could not list audio input devices: {error}</source>
        <translation>オーディオ入力デバイスを一覧できません: {error}</translation>
    </message>
    <message>
        <source>Could not list audio devices: {error}</source>
        <translation>オーディオデバイスを一覧できません: {error}</translation>
    </message>
    <message>
        <source>  — unsupported sample rate</source>
        <translation>  — 非対応のサンプルレート</translation>
    </message>
    <message>
        <source>No input device</source>
        <translation>入力デバイスなし</translation>
    </message>
    <message>
        <source>{product_name} detected; no Kelvarinth CDC port found for raw-mode switch.</source>
        <translation>{product_name} を検出しましたが、RAW モードへの切り替えに使う Kelvarinth CDC ポートが見つかりません。</translation>
    </message>
    <message>
        <source>Switching {product_name} to raw mode on {com_port}…</source>
        <translation>{com_port} で {product_name} を RAW モードに切り替えています…</translation>
    </message>
    <message>
        <source>Sent &apos;{cmd}&apos; — waiting for {product_name} to re-enumerate…</source>
        <translation>&apos;{cmd}&apos; を送信しました — {product_name} の再列挙を待っています…</translation>
    </message>
    <message>
        <source>WDM-KS could not open this device, so it is being captured through WASAPI shared mode via &quot;{wasapi_name}&quot;. Audio now passes through the Windows audio engine instead of bypassing it — you must configure the device manually (sample rate, channel count, and disable enhancements such as Voice Clarity) for correct operation.</source>
        <translation>WDM-KS でこのデバイスを開けなかったため、&quot;{wasapi_name}&quot; を介して WASAPI 共有モードで取り込んでいます。音声は Windows オーディオエンジンを迂回せずに通過します — 正しく動作させるには、デバイスを手動で設定してください（サンプルレート、チャンネル数、Voice Clarity などの拡張機能の無効化）。</translation>
    </message>
    <message>
        <source>Load recording(s)</source>
        <translation>録音を読み込む</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)</source>
        <translation>オーディオファイル (*.wav *.flac);;WAV ファイル (*.wav);;FLAC ファイル (*.flac);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Loading {basename}… {pct:.0f}%</source>
        <translation>{basename} を読み込み中… {pct:.0f}%</translation>
    </message>
    <message>
        <source>Loaded {basename}.</source>
        <translation>{basename} を読み込みました。</translation>
    </message>
    <message>
        <source>Recording error ({name}): {msg}</source>
        <translation>録音エラー ({name}): {msg}</translation>
    </message>
    <message>
        <source>Load error ({name}): {msg}</source>
        <translation>読み込みエラー ({name}): {msg}</translation>
    </message>
    <message>
        <source>Nothing to export — render hasn&apos;t completed.</source>
        <translation>エクスポートするものがありません — レンダリングが完了していません。</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>エクスポートに失敗しました: {error}</translation>
    </message>
    <message>
        <source>Exported {filename}</source>
        <translation>{filename} をエクスポートしました</translation>
    </message>
    <message>
        <source>Closed {basename}.</source>
        <translation>{basename} を閉じました。</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>元に戻す操作はありません。</translation>
    </message>
    <message>
        <source>Can&apos;t undo -- the file is no longer on disk.</source>
        <translation>元に戻せません -- ファイルがディスク上にありません。</translation>
    </message>
    <message>
        <source>Restored {basename}.</source>
        <translation>{basename} を復元しました。</translation>
    </message>
    <message>
        <source>Can&apos;t undo track -- its recording is no longer open.</source>
        <translation>トラックを元に戻せません -- その録音はもう開かれていません。</translation>
    </message>
    <message>
        <source>Restored track.</source>
        <translation>トラックを復元しました。</translation>
    </message>
    <message>
        <source>Wait for {basename} to finish loading.</source>
        <translation>{basename} の読み込みが終わるまでお待ちください。</translation>
    </message>
    <message>
        <source>Duplicated {basename}.</source>
        <translation>{basename} を複製しました。</translation>
    </message>
    <message>
        <source>Swap {basename} for another recording</source>
        <translation>{basename} を別の録音に差し替え</translation>
    </message>
    <message>
        <source>Can&apos;t swap in this recording</source>
        <translation>この録音には差し替えられません</translation>
    </message>
    <message>
        <source>The current recording is unchanged.</source>
        <translation>現在の録音は変更されていません。</translation>
    </message>
    <message>
        <source>Swapping in {basename}…</source>
        <translation>{basename} に差し替え中…</translation>
    </message>
    <message>
        <source>{kit} can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>{kit} は {name}（{channels} チャンネル、{rate} kHz）では動作しません。</translation>
    </message>
    <message>
        <source>Track {n} plays channel {ch}, which {name} doesn&apos;t have ({channels} channels).</source>
        <translation>トラック {n} はチャンネル {ch} を再生しますが、{name} にはありません（{channels} チャンネル）。</translation>
    </message>
    <message>
        <source>Track {n} ({mode}) can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>トラック {n}（{mode}）は {name}（{channels} チャンネル、{rate} kHz）では動作しません。</translation>
    </message>
    <message>
        <source>Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can&apos;t provide.</source>
        <translation>トラック {n} は {track_rate} kHz で動作しますが、{name}（{rate} kHz）からは得られません。</translation>
    </message>
    <message>
        <source>Horizontal angle (°)</source>
        <translation>水平角度 (°)</translation>
    </message>
    <message>
        <source>Updated {name} configuration for this track.</source>
        <translation>このトラックの {name} 設定を更新しました。</translation>
    </message>
    <message>
        <source>Processing: {source}… (10s chunks)</source>
        <translation>処理中: {source}… (10 秒単位)</translation>
    </message>
    <message>
        <source>{job} ready</source>
        <translation>{job} 完了</translation>
    </message>
    <message>
        <source>Processing {job}: chunk {idx}/{n_chunks}</source>
        <translation>{job} を処理中: ブロック {idx}/{n_chunks}</translation>
    </message>
    <message>
        <source>Error processing {job}: {msg}</source>
        <translation>{job} の処理エラー: {msg}</translation>
    </message>
    <message>
        <source>{job}: {msg}</source>
        <translation>{job}: {msg}</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>（アルゴリズム未選択）</translation>
    </message>
    <message>
        <source>no algorithm selected</source>
        <translation>アルゴリズムが選択されていません</translation>
    </message>
    <message>
        <source>still rendering — wait for the waveform, then press Update</source>
        <translation>レンダリング中 — 波形が表示されたら「更新」を押してください</translation>
    </message>
    <message>
        <source>nothing rendered for this track</source>
        <translation>このトラックは何もレンダリングされていません</translation>
    </message>
    <message>
        <source>Stop playback first — the Ambisonics window uses the audio devices itself.</source>
        <translation>先に再生を止めてください — Ambisonics ウィンドウはオーディオデバイスを自分で使います。</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available — can&apos;t open the Ambisonics window.</source>
        <translation>Pellavine キットが使えません — Ambisonics ウィンドウを開けません。</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the Ambisonics window: {error}</source>
        <translation>Ambisonics ウィンドウを開けませんでした：{error}</translation>
    </message>
    <message>
        <source>Skipped {filename}: {reason}</source>
        <translation>{filename} をスキップしました: {reason}</translation>
    </message>
    <message>
        <source>Load Plugin</source>
        <translation>プラグインを読み込む</translation>
    </message>
    <message>
        <source>These plugins could not be loaded:

{details}</source>
        <translation>次のプラグインを読み込めませんでした:

{details}</translation>
    </message>
    <message>
        <source>Loaded plugin “{version}” ({n} interface(s)).</source>
        <translation>プラグイン「{version}」を読み込みました（インターフェース {n} 個）。</translation>
    </message>
    <message>
        <source>Loaded {count} plugins: {names}.</source>
        <translation>{count} 個のプラグインを読み込みました: {names}。</translation>
    </message>
    <message>
        <source>Select plugin(s)</source>
        <translation>プラグインを選択</translation>
    </message>
    <message>
        <source>Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)</source>
        <translation>Kelvarinth プラグイン (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>built-in kits</source>
        <translation>組み込みキット</translation>
    </message>
    <message>
        <source>Can&apos;t reload plugins while processing is in progress — try again in a moment.</source>
        <translation>処理中はプラグインを再読み込みできません — しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Reload Plugins</source>
        <translation>プラグインを再読み込み</translation>
    </message>
    <message>
        <source>Some plugins failed to reload (previous build kept loaded):

{details}</source>
        <translation>一部のプラグインを再読み込みできませんでした（以前のビルドを読み込んだままです）:

{details}</translation>
    </message>
    <message>
        <source>Reloaded: {names}.</source>
        <translation>再読み込みしました: {names}。</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer Calibration</source>
        <translation>Generalized Beamformer キャリブレーションを読み込む</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer キャリブレーション (*.ziz)</translation>
    </message>
    <message>
        <source>Calibration loaded: Vantrel &gt; {kits}</source>
        <translation>キャリブレーションを読み込みました: Vantrel &gt; {kits}</translation>
    </message>
    <message>
        <source>These calibrations could not be loaded:

{details}</source>
        <translation>次のキャリブレーションを読み込めませんでした:

{details}</translation>
    </message>
    <message>
        <source>Generate Calibration</source>
        <translation>キャリブレーションを生成</translation>
    </message>
    <message>
        <source>{file} already exists. Replace it?</source>
        <translation>{file} は既に存在します。置き換えますか?</translation>
    </message>
    <message>
        <source>Saved {file}, but it could not be listed: {err}</source>
        <translation>{file} を保存しましたが、一覧に追加できませんでした: {err}</translation>
    </message>
    <message>
        <source>Saved {file}.

Choose Vantrel &gt; {kit} to use it.</source>
        <translation>{file} を保存しました。

使うには Vantrel &gt; {kit} を選んでください。</translation>
    </message>
    <message>
        <source>It is listed for this session. Copy it into {folder} to have it at every start, or load it again with File &gt; Load Generalized Beamformer Calibration.</source>
        <translation>このセッションの間は一覧に表示されます。起動のたびに使うには {folder} にコピーするか、ファイル &gt; Generalized Beamformer キャリブレーションを読み込む でもう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}…</source>
        <translation>{take} から {name} をキャリブレーション中…</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}… {s} s</source>
        <translation>{take} から {name} をキャリブレーション中… {s} 秒</translation>
    </message>
    <message>
        <source>Generate Calibration failed</source>
        <translation>キャリブレーションの生成に失敗しました</translation>
    </message>
    <message>
        <source>Check for Update is not available on Linux: the Vantrel Interface for Linux is updated through the package or archive it was installed from.</source>
        <translation>Linux では更新の確認は使えません: Linux 版の Vantrel Interface は、インストールに使ったパッケージまたはアーカイブを通じて更新されます。</translation>
    </message>
    <message>
        <source>Apply DoA to recording</source>
        <translation>録音に DoA を適用</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)</source>
        <translation>録音 (*.wav *.flac *.avi);;オーディオファイル (*.wav *.flac);;ビデオファイル (*.avi);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>A Pellavine recording needs no video: load it with the Pellavine selected as its Vantrel, then try again.</source>
        <translation>Pellavine の録音にビデオは不要です。Vantrel として Pellavine を選んで読み込み、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Can&apos;t apply DoA</source>
        <translation>DoA を適用できません</translation>
    </message>
    <message>
        <source>This recording was made with {kit}, whose camera comes with its plugin. Load that plugin and try again.</source>
        <translation>この録音は {kit} で作成されました。そのカメラはプラグインに含まれています。そのプラグインを読み込んでもう一度お試しください。</translation>
    </message>
    <message>
        <source>No camera calibration was found, so the dot can&apos;t be placed on the video.</source>
        <translation>カメラ較正が見つからないため、ビデオに点を配置できません。</translation>
    </message>
    <message>
        <source>The camera calibration at {path} couldn&apos;t be read.</source>
        <translation>{path} のカメラ較正を読み込めませんでした。</translation>
    </message>
    <message>
        <source>The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries the raw microphone channels.</source>
        <translation>トラッカーが音源を一度も捕捉しなかったため、ビデオに点はありません。録音に生のマイクチャンネルが含まれているか確認してください。</translation>
    </message>
    <message>
        <source>This pair had no sync file, so the video timing was estimated from its frame count. The dot may lag the picture slightly.</source>
        <translation>このペアには同期ファイルがないため、ビデオのタイミングはフレーム数から推定しました。点が映像より少し遅れることがあります。</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available, so its recording can&apos;t be analyzed.</source>
        <translation>Pellavine キットが利用できないため、その録音を解析できません。</translation>
    </message>
    <message>
        <source>The estimator never found a source. Check that the recording carries the Pellavine&apos;s raw W, X, Y and Z channels.</source>
        <translation>推定器は音源を見つけられませんでした。録音に Pellavine の生の W、X、Y、Z チャンネルが含まれているか確認してください。</translation>
    </message>
    <message>
        <source>Analyzing {name}…</source>
        <translation>{name} を解析しています…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Apply DoA</source>
        <translation>DoA を適用</translation>
    </message>
    <message>
        <source>Rendering {name}…</source>
        <translation>{name} をレンダリングしています…</translation>
    </message>
    <message>
        <source>Apply DoA failed</source>
        <translation>DoA の適用に失敗しました</translation>
    </message>
    <message>
        <source>Apply DoA cancelled.</source>
        <translation>DoA の適用をキャンセルしました。</translation>
    </message>
    <message>
        <source>{name} — {locked} tracked updates over {dur}s.</source>
        <translation>{name} — {dur} 秒間に {locked} 回の追跡更新。</translation>
    </message>
    <message>
        <source>Azimuth: azimuth error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>方位: 方位誤差 {err}° · 検出 {det}% · 誤警報 {fa}%</translation>
    </message>
    <message>
        <source>Azimuth+Elevation: angular error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>方位+仰角: 角度誤差 {err}° · 検出 {det}% · 誤警報 {fa}%</translation>
    </message>
    <message>
        <source>Scored against {labels} ({n} labels):</source>
        <translation>{labels}（{n} ラベル）に対して採点:</translation>
    </message>
    <message>
        <source>Wrote:</source>
        <translation>書き出し:</translation>
    </message>
    <message>
        <source>{labels} is beside this recording but holds no readable labels, so the result wasn&apos;t scored. Each line needs a start time, an end time and a direction, tab-separated — for example:</source>
        <translation>{labels} はこの録音の隣にありますが、読めるラベルがないため採点しませんでした。各行には開始時刻、終了時刻、方向がタブ区切りで必要です — 例:</translation>
    </message>
    <message>
        <source>DoA applied</source>
        <translation>DoA を適用しました</translation>
    </message>
    <message>
        <source>DoA applied to {name} — angular error {err}°, detection {det}%, false alarm {fa}%.</source>
        <translation>{name} に DoA を適用しました — 角度誤差 {err}°、検出 {det}%、誤警報 {fa}%。</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values} and {video}.</source>
        <translation>{name} に DoA を適用しました — {values} と {video} を書き出しました。</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values}.</source>
        <translation>{name} に DoA を適用しました — {values} を書き出しました。</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the AEC Speaker Playback: {error}</source>
        <translation>AEC スピーカー再生を開始できませんでした: {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? The playback is left unaligned.</source>
        <translation>AEC スピーカー再生のキャリブレーションに失敗しました: スイープのはっきりしたエコーがありません。AEC スピーカーの電源は入っていますか? 再生は位置合わせされないままです。</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; the playback now leads the echo by {lead:.1f} ms.</source>
        <translation>AEC スピーカー再生をキャリブレーションしました: エコーは再生から {ms:.1f} ms 後にマイクに届きます。再生はエコーより {lead:.1f} ms 先行するようになりました。</translation>
    </message>
    <message>
        <source>channel {n}</source>
        <translation>チャンネル {n}</translation>
    </message>
    <message>
        <source>Choose the AEC Speaker Playback</source>
        <translation>AEC スピーカー再生を選択</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;All files (*)</source>
        <translation>オーディオファイル (*.wav *.flac);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the AEC Speaker Playback: {error}</source>
        <translation>AEC スピーカー再生を読み込めませんでした: {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback {name} loaded: it plays when you record.</source>
        <translation>AEC スピーカー再生 {name} を読み込みました: 録音中に再生されます。</translation>
    </message>
    <message>
        <source>Playback is unavailable while recording — stop the recorder first.</source>
        <translation>録音中は再生できません — 先にレコーダーを止めてください。</translation>
    </message>
    <message>
        <source>{basename}: {source}  ▶  from {time_seconds:.3f} s</source>
        <translation>{basename}: {source}  ▶  {time_seconds:.3f} 秒から</translation>
    </message>
    <message>
        <source>AEC Speaker Playback</source>
        <translation>AEC スピーカー再生</translation>
    </message>
    <message>
        <source>(no sample audio available)</source>
        <translation>（サンプル音声がありません）</translation>
    </message>
    <message>
        <source>Live monitoring off.</source>
        <translation>ライブモニターをオフにしました。</translation>
    </message>
    <message>
        <source>Live monitoring: track not found.</source>
        <translation>ライブモニター: トラックが見つかりません。</translation>
    </message>
    <message>
        <source>Live monitoring: pick a source first.</source>
        <translation>ライブモニター: 先にソースを選んでください。</translation>
    </message>
    <message>
        <source>Live monitoring: no factory for &apos;{source}&apos;.</source>
        <translation>ライブモニター: &apos;{source}&apos; のファクトリーがありません。</translation>
    </message>
    <message>
        <source>Live monitoring (recording): {source}</source>
        <translation>ライブモニター（録音中）: {source}</translation>
    </message>
    <message>
        <source>Live monitoring: no input device selected.</source>
        <translation>ライブモニター: 入力デバイスが選択されていません。</translation>
    </message>
    <message>
        <source>Live monitoring: {error}</source>
        <translation>ライブモニター: {error}</translation>
    </message>
    <message>
        <source>Live monitoring: {source}</source>
        <translation>ライブモニター: {source}</translation>
    </message>
    <message>
        <source>Live monitoring isn&apos;t available on an echo-cancelling track.</source>
        <translation>エコーキャンセルを行うトラックではライブモニターを使えません。</translation>
    </message>
    <message>
        <source>One Live Recording at a time — close the current one (its ×) to add another.</source>
        <translation>ライブ録音は一度に 1 つだけです — 追加するには現在の録音を閉じてください（その ×）。</translation>
    </message>
    <message>
        <source>No input device available. Connect an input device — it appears in the Input dropdown automatically.</source>
        <translation>使用できる入力デバイスがありません。入力デバイスを接続してください — 入力ドロップダウンに自動的に表示されます。</translation>
    </message>
    <message>
        <source>Add a Live Recording. Choose its Vantrel, then click Record.</source>
        <translation>ライブ録音を追加します。Vantrel を選び、「録音」をクリックしてください。</translation>
    </message>
    <message>
        <source>There is already a Live Recording — close it (its ×) before adding another.</source>
        <translation>ライブ録音は既にあります — 別のものを追加する前に閉じてください（その ×）。</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown.</source>
        <translation>入力デバイスが選択されていません。入力ドロップダウンから選んでください。</translation>
    </message>
    <message>
        <source>{basename}: pick hardware then click ● Record.</source>
        <translation>{basename}: ハードウェアを選んでから「● 録音」をクリックしてください。</translation>
    </message>
    <message>
        <source>Another recorder is already capturing — stop it first.</source>
        <translation>別のレコーダーが取り込み中です — 先に止めてください。</translation>
    </message>
    <message>
        <source>Couldn&apos;t allocate {n_total} × {n_channels} float32 — reduce RECORDER_MAX_SEC.</source>
        <translation>{n_total} × {n_channels} の float32 を確保できませんでした — RECORDER_MAX_SEC を減らしてください。</translation>
    </message>
    <message>
        <source>input device</source>
        <translation>入力デバイス</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown, then try again.</source>
        <translation>入力デバイスが選択されていません。入力ドロップダウンから選んで、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}…</source>
        <translation>{device_name} から {basename} を録音中（{n_channels} ch @ {khz:g} kHz、最大 {max_sec}s）…</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>再生中</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Nothing to export — record first.</source>
        <translation>書き出すものがありません — 先に録音してください。</translation>
    </message>
    <message>
        <source>Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}</source>
        <translation>{filename} をエクスポートしました（{n_export} ch、{duration_s:.2f}s）。{extra}</translation>
    </message>
    <message>
        <source>Downloading samples…</source>
        <translation>サンプルをダウンロード中…</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>サンプル</translation>
    </message>
    <message>
        <source>Sample download cancelled.</source>
        <translation>サンプルのダウンロードをキャンセルしました。</translation>
    </message>
    <message>
        <source>This sample is no longer available online — check for an application update.</source>
        <translation>このサンプルはオンラインで入手できなくなりました — アプリケーションの更新を確認してください。</translation>
    </message>
    <message>
        <source>Sample download failed: {error}</source>
        <translation>サンプルのダウンロードに失敗しました: {error}</translation>
    </message>
    <message>
        <source>Close the Transcription windows and wait for any sample download to finish before clearing the cache.</source>
        <translation>キャッシュを消去する前に、文字起こしウィンドウを閉じ、サンプルのダウンロードが終わるまでお待ちください。</translation>
    </message>
    <message>
        <source>Clear Cache failed: {error}</source>
        <translation>キャッシュの消去に失敗しました: {error}</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models ({size} MB)?</source>
        <translation>ダウンロード済みのサンプル録音と音声テキスト変換モデル（{size} MB）を削除しますか?</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>キャッシュを消去</translation>
    </message>
    <message>
        <source>Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}</source>
        <translation>キャッシュを一部消去しました: {count} 個のファイルを削除できませんでした（例: {path}）</translation>
    </message>
    <message>
        <source>Cache cleared ({size} MB).</source>
        <translation>キャッシュを消去しました（{size} MB）。</translation>
    </message>
    <message>
        <source>  1. Right-click the speaker icon in the taskbar → “Sound settings”.
  2. Click the device under “Output” → “Properties”.
  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).</source>
        <translation>  1. タスクバーのスピーカー アイコンを右クリック → 「サウンドの設定」。
  2. 「出力」のデバイスをクリック → 「プロパティ」。
  3. 「形式」で 48000 Hz の項目（例: 「24 ビット、48000 Hz」）を選びます。</translation>
    </message>
    <message>
        <source>  1. Open Audio MIDI Setup (Applications → Utilities).
  2. Select this device in the sidebar.
  3. Set “Format” to 48000 Hz.</source>
        <translation>  1. 「Audio MIDI 設定」を開きます（アプリケーション → ユーティリティ）。
  2. サイドバーでこのデバイスを選択します。
  3. 「フォーマット」を 48000 Hz に設定します。</translation>
    </message>
    <message>
        <source>  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).
  2. Select this device&apos;s output profile.
  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio configuration.</source>
        <translation>  1. サウンド設定を開きます（例: pavucontrol、GNOME/KDE のサウンド）。
  2. このデバイスの出力プロファイルを選択します。
  3. 48000 Hz のサンプルレートを選ぶか、PipeWire / PulseAudio の設定で default-sample-rate = 48000 にします。</translation>
    </message>
    <message>
        <source>This output device isn&apos;t configured for 48 kHz.
To fix this issue:
</source>
        <translation>この出力デバイスは 48 kHz に設定されていません。
直し方:
</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D), then azimuth only (1D).</source>
        <translation>探索: 方位角と仰角（2D）、続いて方位角のみ（1D）。</translation>
    </message>
    <message>
        <source>Search: azimuth only (1D).</source>
        <translation>探索: 方位角のみ（1D）。</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D).</source>
        <translation>探索: 方位角と仰角（2D）。</translation>
    </message>
    <message>
        <source>Dominant direction (azimuth 0° straight ahead, positive to the right):</source>
        <translation>主な方向（方位角 0° が正面、右向きが正）:</translation>
    </message>
    <message>
        <source>Dominant directions (azimuth 0° straight ahead, positive to the right):</source>
        <translation>主な方向（複数、方位角 0° が正面、右向きが正）:</translation>
    </message>
    <message>
        <source>azimuth {az}° — {share}% of tracked updates</source>
        <translation>方位角 {az}° — 追跡した更新の {share}%</translation>
    </message>
    <message>
        <source>azimuth {az}°, elevation {el}° — {share}% of tracked updates</source>
        <translation>方位角 {az}°、仰角 {el}° — 追跡した更新の {share}%</translation>
    </message>
    <message>
        <source>This recording&apos;s folder belongs to the program or can&apos;t be written, so the results went to {folder}</source>
        <translation>この録音のフォルダーはプログラムのものか書き込みできないため、結果は {folder} に保存しました</translation>
    </message>
    <message>
        <source>Can&apos;t play: {error}</source>
        <translation>再生できません: {error}</translation>
    </message>
    <message>
        <source>Playback stopped at {time_seconds:.3f} s: the output device stopped playing — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track to play again.</source>
        <translation>{time_seconds:.3f} 秒で再生を停止しました。出力デバイスが再生を止めました。取り外されたか、サウンドサーバーが停止した可能性があります。「出力」一覧でデバイスを選び、トラックをクリックして再生し直してください。</translation>
    </message>
    <message>
        <source>Nothing was recorded: the input device delivered no audio before the take ended. Check that it is connected and not muted, then try again.</source>
        <translation>何も録音されていません。テイクの終了までに入力デバイスから音声が届きませんでした。接続されていてミュートされていないことを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>{count} problems; the latest: {text}</source>
        <translation>{count} 件の問題。最新: {text}</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>{count} problems were reported, oldest first:</source>
        <translation>{count} 件の問題が報告されました（古い順）:</translation>
    </message>
    <message>
        <source>Details…</source>
        <translation>詳細…</translation>
    </message>
    <message>
        <source>{basename}: {file} was not used: {reason}</source>
        <translation>{basename}: {file} は使われませんでした: {reason}</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>キャンセルしています…</translation>
    </message>
    <message>
        <source>Plugin loading cancelled: {n} file(s) not loaded.</source>
        <translation>プラグインの読み込みをキャンセルしました: {n} 個のファイルは読み込まれていません。</translation>
    </message>
    <message>
        <source>Preparing the kits for this computer (done once): {seconds} s so far…</source>
        <translation>このコンピューター向けにキットを準備しています（初回のみ）: これまで {seconds} 秒…</translation>
    </message>
    <message>
        <source>Plugins folder</source>
        <translation>プラグインフォルダー</translation>
    </message>
    <message>
        <source>These plugins in the plugins folder could not be loaded:

{details}</source>
        <translation>プラグインフォルダー内の次のプラグインを読み込めませんでした:

{details}</translation>
    </message>
    <message>
        <source>The kit file {file} was not used: {reason}</source>
        <translation>キットのファイル {file} は使用されませんでした: {reason}</translation>
    </message>
    <message>
        <source>No output device</source>
        <translation>出力デバイスなし</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server could not be reached. Check the internet connection, then try again.</source>
        <translation>サンプルをダウンロードできませんでした。サーバーに接続できません。インターネット接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: the transfer broke off before it ended. Check the internet connection, then try again.</source>
        <translation>サンプルをダウンロードできませんでした。転送が途中で途切れました。インターネット接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server refused the request. Try again later; if it keeps failing, check for an application update.</source>
        <translation>サンプルをダウンロードできませんでした。サーバーが要求を拒否しました。しばらくしてからもう一度お試しください。失敗が続く場合は、アプリケーションの更新を確認してください。</translation>
    </message>
    <message>
        <source>The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if it keeps failing, check for an application update.</source>
        <translation>サンプルは破損した状態でダウンロードされたため (チェックサムが一致しません)、保存されませんでした。もう一度お試しください。失敗が続く場合は、アプリケーションの更新を確認してください。</translation>
    </message>
    <message>
        <source>It is in your calibrations folder {folder}, from which calibrations load at every start.</source>
        <translation>キャリブレーションフォルダー {folder} に保存されました。このフォルダーのキャリブレーションは起動のたびに読み込まれます。</translation>
    </message>
    <message>
        <source>The input device opened but delivered no audio within {seconds} s — it may be suspended, muted or in use by another program. Nothing was recorded: check the device, then try again.</source>
        <translation>入力デバイスは開きましたが、{seconds} 秒以内に音声が届きませんでした。一時停止中、ミュート中、または別のプログラムが使用中の可能性があります。何も録音されていません。デバイスを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The take ended after {captured} s: the input device stopped delivering audio for {seconds} s — it may have been unplugged, or its sound server stopped. What was captured is kept.</source>
        <translation>テイクは {captured} 秒で終了しました。入力デバイスから {seconds} 秒間音声が届いていません。取り外されたか、サウンドサーバーが停止した可能性があります。取り込んだ分は保持されています。</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Detected &lt;b&gt;{product_name}&lt;/b&gt;, which is not in raw mode.&lt;br&gt;&lt;br&gt;The recorder needs the device in raw mode (12 ch, 48 kHz). Switch it now by sending &lt;code&gt;{cmd}&lt;/code&gt; on {com_port}?&lt;br&gt;&lt;br&gt;The device will reboot and re-enumerate as &quot;Kelvarinth Raw&quot;. If you decline, the device is left out of the Input dropdown.</source>
        <translation>&lt;b&gt;{product_name}&lt;/b&gt; を検出しましたが、RAW モードではありません。&lt;br&gt;&lt;br&gt;レコーダーにはデバイスの RAW モード（12 ch、48 kHz）が必要です。{com_port} で &lt;code&gt;{cmd}&lt;/code&gt; を送信して今すぐ切り替えますか？&lt;br&gt;&lt;br&gt;デバイスは再起動し、「Kelvarinth Raw」として再認識されます。拒否すると、このデバイスは入力の一覧に表示されません。</translation>
    </message>
    <message>
        <source>Failed to send &apos;{cmd}&apos;: {error}</source>
        <translation>「{cmd}」を送信できませんでした: {error}</translation>
    </message>
    <message>
        <source>Recording {n}</source>
        <translation>録音 {n}</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>録音</translation>
    </message>
    <message>
        <source>Export recording</source>
        <translation>録音を書き出す</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>WAV ファイル (*.wav)</translation>
    </message>
    <message>
        <source>Export processed .wav</source>
        <translation>処理済みの .wav を書き出す</translation>
    </message>
    <message>
        <source>no application is registered for this file</source>
        <translation>このファイルを開くアプリケーションが登録されていません</translation>
    </message>
    <message>
        <source>{file} doesn&apos;t exist.</source>
        <translation>{file} は存在しません。</translation>
    </message>
    <message>
        <source>No audio recording found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>{file} の隣に音声の録音が見つかりません。

同じフォルダーに {expected} があるはずです。</translation>
    </message>
    <message>
        <source>No video found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>{file} の隣に動画が見つかりません。

同じフォルダーに {expected} があるはずです。</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} Hz.</source>
        <translation>{file} は {found} Hz です。到来方向（DoA）トラッカーは {needed} Hz で動作します。</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); this recording&apos;s direction-of-arrival (DoA) tracker needs at least {needed}.</source>
        <translation>{file} のチャンネルは {found} です。この録音の到来方向（DoA）トラッカーには少なくとも {needed} 必要です。</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the video {file}.</source>
        <translation>動画 {file} を読み込めませんでした。</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the Pellavine&apos;s direction-of-arrival (DoA) runs at {needed} Hz.</source>
        <translation>{file} は {found} Hz です。Pellavine の到来方向（DoA）は {needed} Hz で動作します。</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); the Pellavine&apos;s direction-of-arrival (DoA) needs its W, X, Y and Z columns.</source>
        <translation>{file} のチャンネルは {found} です。Pellavine の到来方向（DoA）には W、X、Y、Z の列が必要です。</translation>
    </message>
    <message>
        <source>The video {file} couldn&apos;t be finished.</source>
        <translation>動画 {file} を書き終えられませんでした。</translation>
    </message>
    <message>
        <source>The analysis of {name} stopped: {error}.</source>
        <translation>{name} の解析が止まりました: {error}。</translation>
    </message>
    <message>
        <source>no file manager is registered</source>
        <translation>ファイルマネージャーが登録されていません</translation>
    </message>
    <message>
        <source>the Generalized Beamformer is not available in this build</source>
        <translation>このビルドでは Generalized Beamformer を利用できません</translation>
    </message>
    <message>
        <source>no Generalized Beamformer takes a {n}-microphone calibration</source>
        <translation>{n} マイクのキャリブレーションを受け付ける Generalized Beamformer がありません</translation>
    </message>
    <message>
        <source>it is damaged or not a Generalized Beamformer calibration</source>
        <translation>壊れているか、Generalized Beamformer のキャリブレーションではありません</translation>
    </message>
    <message>
        <source>This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the labelled stretch or the microphones&apos; channels). The log says what.</source>
        <translation>このテイクはキャリブレーションできません。キャリブレーターに必要なもの（ラベル、ラベル区間の音声、またはマイクのチャンネル）が欠けています。何が欠けているかはログにあります。</translation>
    </message>
    <message>
        <source>The calibration stopped: {error}.</source>
        <translation>キャリブレーションが止まりました: {error}。</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>読み込めませんでした</translation>
    </message>
    <message>
        <source>it is larger than such a file may be</source>
        <translation>この種のファイルに許される大きさを超えています</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>UTF-8 のテキストではありません</translation>
    </message>
    <message>
        <source>it holds more than {n} labels</source>
        <translation>ラベルが {n} 個を超えています</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>有効な JSON ではありません</translation>
    </message>
    <message>
        <source>it is not a DoA take file</source>
        <translation>DoA テイクのファイルではありません</translation>
    </message>
    <message>
        <source>some of its values are of the wrong kind or out of range</source>
        <translation>値の一部の種類が違うか、範囲外です</translation>
    </message>
    <message>
        <source>the video it names is not there</source>
        <translation>そこに書かれた動画がありません</translation>
    </message>
    <message>
        <source>its reader failed (the log has the details)</source>
        <translation>読み込みに失敗しました（詳細はログにあります）</translation>
    </message>
    <message>
        <source>no audio container is known for the extension {ext}</source>
        <translation>拡張子 {ext} に対応する音声形式がありません</translation>
    </message>
    <message>
        <source>the file to replace is not a regular file</source>
        <translation>置き換えるものは通常のファイルではありません</translation>
    </message>
    <message>
        <source>Failed to open log file {path}: {error}</source>
        <translation>ログファイル {path} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>Failed to open settings file {path}: {error}</source>
        <translation>設定ファイル {path} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>Failed to open plugins folder {path}: {error}</source>
        <translation>プラグインフォルダー {path} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>Failed to open samples folder {path}: {error}</source>
        <translation>サンプルフォルダー {path} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>Failed to open the Generalized Beamformer folder {path}: {error}</source>
        <translation>Generalized Beamformer フォルダー {path} を開けませんでした: {error}</translation>
    </message>
    <message>
        <source>its update library could not be loaded (the log has the details)</source>
        <translation>更新ライブラリを読み込めませんでした（詳細はログにあります）</translation>
    </message>
    <message>
        <source>its serial port could not be opened</source>
        <translation>シリアルポートを開けませんでした</translation>
    </message>
    <message>
        <source>the board did not take the command (the log has the details)</source>
        <translation>ボードがコマンドを受け付けませんでした（詳細はログにあります）</translation>
    </message>
    <message>
        <source>the recording does not fit this mode&apos;s input (the log has the details)</source>
        <translation>この録音はこのモードの入力に合いません（詳細はログにあります）</translation>
    </message>
    <message>
        <source>The input device delivered fewer channels than the take records — its settings may have changed during the take. The take was not kept: check the device, then try again.</source>
        <translation>入力デバイスから届いたチャンネル数が、テイクで録音するチャンネル数より少なくなりました。テイク中にデバイスの設定が変わった可能性があります。テイクは保存されていません。デバイスを確認してから、もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>PolarPatternWindow</name>
    <message>
        <source>Acoustic Measurements</source>
        <translation>音響測定</translation>
    </message>
    <message>
        <source>Stimulus:</source>
        <translation>刺激信号:</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>スイープ</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>音声</translation>
    </message>
    <message>
        <source>A 1 s logarithmic sweep, deconvolved into
impulse responses (kvtools&apos; polar_plot).
A denoiser suppresses a sweep as noise:
judge AI modes under Speech.</source>
        <translation>1 秒の対数スイープを逆畳み込みして
インパルス応答を得ます (kvtools の polar_plot)。
ノイズ除去はスイープを雑音として抑えるため、
AI モードは音声で評価してください。</translation>
    </message>
    <message>
        <source>12 s of speech; the output&apos;s level on the
frames where the speech is active. The track
runs exactly as configured, AI included, so
nonlinear and AI modes can be judged.</source>
        <translation>12 秒の音声。音声が有効なフレームでの
出力レベルを測ります。トラックは AI を含め
設定どおりに動作するため、
非線形モードや AI モードを評価できます。</translation>
    </message>
    <message>
        <source>Polar Plot</source>
        <translation>極座標図</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>ヒートマップ</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>Noise PSD</source>
        <translation>ノイズ PSD</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>SN 比</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>PNG を保存…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Loading the measurement…</source>
        <translation>測定データを読み込み中…</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>完了。</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>失敗しました。</translation>
    </message>
    <message>
        <source>Save Figure</source>
        <translation>図を保存</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>The pattern cannot be computed for this mode and measurement; the log says why.</source>
        <translation>このモードと測定では指向性パターンを計算できません。理由はログにあります。</translation>
    </message>
    <message>
        <source>The pattern could not be made: {error}.</source>
        <translation>指向性パターンを作れませんでした: {error}。</translation>
    </message>
    <message>
        <source>The measurement {file} could not be read: {error}.</source>
        <translation>測定 {file} を読み込めませんでした: {error}。</translation>
    </message>
    <message>
        <source>This mode has no acoustic measurement.</source>
        <translation>このモードには音響測定がありません。</translation>
    </message>
    <message>
        <source>The measurement&apos;s channels do not match the inputs of this mode&apos;s kit.</source>
        <translation>この測定のチャンネルは、このモードのキットの入力と一致しません。</translation>
    </message>
    <message>
        <source>The measurement lacks a channel that this mode&apos;s kit reads.</source>
        <translation>この測定には、このモードのキットが読むチャンネルがありません。</translation>
    </message>
    <message>
        <source>The measurement holds no angles.</source>
        <translation>この測定には角度がありません。</translation>
    </message>
    <message>
        <source>The measurement holds no channels.</source>
        <translation>この測定にはチャンネルがありません。</translation>
    </message>
    <message>
        <source>The measurement&apos;s sample rate is too low.</source>
        <translation>この測定のサンプルレートが低すぎます。</translation>
    </message>
    <message>
        <source>The measurement holds no spectrum inside the frequency range of the figures.</source>
        <translation>この測定には、図の周波数範囲内のスペクトルがありません。</translation>
    </message>
    <message>
        <source>The measurement&apos;s noise spectrum does not cover all of its channels.</source>
        <translation>この測定のノイズスペクトルは、すべてのチャンネルを含んでいません。</translation>
    </message>
    <message>
        <source>The track has no kit to run: pick a mode of a loaded kit, then try again.</source>
        <translation>このトラックには実行するキットがありません。読み込まれたキットのモードを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The output clips at every calibration gain, so the pattern cannot be measured.</source>
        <translation>どの校正ゲインでも出力がクリップするため、指向性パターンを測定できません。</translation>
    </message>
    <message>
        <source>The speech clip holds no speech to measure.</source>
        <translation>音声クリップに測定できる音声がありません。</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the items of a list: the settings, the angles</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>Calibrating the input level ({gain} dB, {angle} deg)</source>
        <translation>入力レベルを校正中（{gain} dB、{angle}°）</translation>
    </message>
    <message>
        <source>Angle {angle} deg</source>
        <translation>角度 {angle}°</translation>
    </message>
    <message>
        <source>Output noise</source>
        <translation>出力ノイズ</translation>
    </message>
    <message>
        <source>{name} = {value} (reference {reference})</source>
        <translation>{name} = {value}（基準: {reference}）</translation>
    </message>
    <message>
        <source>Differs from kvtools&apos; reference run: {settings}</source>
        <translation>kvtools の基準実行と異なります: {settings}</translation>
    </message>
    <message>
        <source>No capsule input to reference the front response against</source>
        <translation>正面応答の基準となるカプセル入力がありません</translation>
    </message>
    <message>
        <source>The measurement carries no noise spectrum</source>
        <translation>測定にノイズスペクトルが含まれていません</translation>
    </message>
    <message>
        <source>Silent output (a null) at {angles} deg</source>
        <translation>{angles}° で出力が無音（ヌル）</translation>
    </message>
    <message>
        <source>Input lowered by {gain} dB so the output peaks under {peak}</source>
        <translation>出力のピークが {peak} 未満になるよう入力を {gain} dB 下げました</translation>
    </message>
    <message>
        <source>The AI denoiser cannot be turned off in the reference run of this mode</source>
        <translation>このモードの基準実行では AI ノイズ除去をオフにできません</translation>
    </message>
    <message>
        <source>An adaptive null on the wearer: no fixed pattern to measure</source>
        <translation>装着者に向けた適応ヌル: 測定できる固定パターンがありません</translation>
    </message>
    <message>
        <source>A control signal, not audio</source>
        <translation>音声ではなく制御信号です</translation>
    </message>
    <message>
        <source>It steers toward the talker: no fixed pattern to measure</source>
        <translation>話者の方向へ向きを変えます: 測定できる固定パターンがありません</translation>
    </message>
    <message>
        <source>The modules were not measured on the turntable</source>
        <translation>モジュールはターンテーブルで測定されていません</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation>（なし）</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation>イコライズ済みの無指向性マイク信号を出力します。
性能比較の基準として使用します。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation>イコライズ済みのダイポールマイク信号を出力し、
ハードウェア本来の指向性を示します。</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation>話者の口元に向けた固定の無歪みビームフォーマー。
自然な声質を保ちます。</translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation>QM410 Linear Cardioid の前段に
エコーキャンセラーを置き、スピーカーの
再生音を両方のマイクから除去します。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation>指向特性を動的に切り替えて背景ノイズを最小限に抑える
ビームフォーマー。歪みも最小限に保ちます。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation>指向特性を動的に切り替えて背景ノイズを最小限に
抑えるビームフォーマー。破裂音を除去し、歪みを
最小限に保つよう調整済み。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation>指向特性を動的に切り替えて背景ノイズを最小限に
抑えるビームフォーマー。妨害となる話し声をより
強く抑えるよう調整済み。</translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation>適応ビームフォーマーと並列動作する AI ノイズ除去を
組み合わせ、CPU 負荷を抑えながらより強力な
ノイズ抑圧を実現します。</translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation>強化型ビームフォーマー。背景ノイズをより強く
抑圧しますが、多少の歪みやアーティファクトが
生じます。</translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation>固定ビームに非線形抑圧を重ねたもの：
背景ノイズをより強く抑圧しますが、多少の
歪みやアーティファクトが生じます。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation>イコライズ済みのダイポールマイク信号を出力し、
ハードウェア本来の指向性を示します。</translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation>強化型ビームフォーマー。背景ノイズをより
強く抑圧します。</translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation>装着者の声を除去して周囲の環境音を収音する
アンチスピーチビームフォーマー。</translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation>周囲の環境に合わせて指向性を適応させる
線形ビームフォーマー。</translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation>音声認識向けに調整した固定ビーム：AI
ノイズ除去がビームを誘導しますが、音声には
一切適用されないため、声の忠実度を保ちます。</translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation>同じ文字起こし用ビームを、固定角度ではなく
主要な話者へ自動的に向けます。</translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation>EQ を一切適用しないマイクの生出力</translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation>vessary マイクの生出力に EQ を適用します。
ユーザーの口元から 5cm の距離に合わせて
調整済み。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation>イコライズ済みの無指向性マイク信号を出力します。
複数方向からの音声収音、または性能比較の基準として
使用します。</translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation>複数の音声収音オプションを備え、
背景ノイズを低減しながら高品質な音声を
収録します。</translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation>一定の左右カーディオイド収音パターンで自然な
空間の広がりを生み出します。音楽、ルーム録音、
その他のイマーシブなコンテンツに最適です。</translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation>非線形ショットガンビーム：Linear Shotgun より強力な
オフアクシスノイズ抑圧。AI ノイズ除去をオプションで
使用できます（AI 設定）。</translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation>非線形ショットガンビーム。AI ノイズ除去が
ビームフォーマーに入力され（サイドチェーン）、出力にも
2 つ目の AI ノイズ除去を適用し、最も強力なノイズ抑圧を
実現します。</translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation>音声ではなく制御信号（キットの座標軸）：話者の
方位角。+Y 方向が 0°、-X 方向が正、-180°～180°
を -1～1 で表します。</translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation>音声ではなくステレオ制御信号（キットの座標軸）。
Ch1：方位角。+Y 方向が 0°、-X 方向が正、
-180°～180° を -1～1 で表します。Ch2：仰角。X-Y
平面が 0°、+Z 方向が正、-90°～90° を -0.5～0.5 で
表します。</translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation>左右に向けた 2 つのカーディオイドビームを
ステレオペアとして出力し、自然な広がりと
定位感を生み出します。</translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation>固定角度ではなく主要な話者へ自動的に向く
ビームフォーマー。定常ノイズの抑圧は
行いません。</translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation>同じ自動ステアリングビームフォーマーに
定常ノイズ抑圧を加えたもの。ファンや
ハムなどの持続的な背景音に適しています。</translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation>低 CPU 負荷向けに調整した
自動ステアリングビーム：3 つのマイクで話者を
追従し、他の自動ステアリングモードより軽量な
方向推定を用いるため、精度は多少低下します。</translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation>音声認識向けの遠距離ビーム：室内の残響を
除去し、あらゆる方向の話者へ向きを合わせ、
残りの成分を抑圧します。</translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation>非線形ビームフォーマーと並列動作する AI
ノイズ除去を組み合わせ、CPU 負荷を抑えながらより
強力なノイズ抑圧を実現します。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation>イコライズ済みの無指向性マイク信号を出力します。性能比較の
基準として使用します。</translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation>6 つのマイクすべてを組み合わせた、狭く鋭い
指向性のビームフォーマー。正面の音声を最大限に
収音し、オフアクシスノイズを強く抑圧します。</translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation>アレイの無指向性マイクの出力。</translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation>天井から室内に向けた 7 つの
カーディオイドマイクを加算します。</translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation>単一のカーディオイドマイク (Y1) の出力。</translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation>4 つのカーディオイドマイクすべてを加算し、より
狭いビームを作ります。</translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation>ビームフォーマーを主要な話者へ向けます。</translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation>ビームフォーマーを固定の方位角と仰角へ
向けます（単位は度。DoA ウィンドウの
Grid 表示と同じ値）。</translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation>アレイの 1 番目のマイクの出力。</translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation>アレイのすべてのマイクを加算し、より狭い
ビームを作ります。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation>左テンプルのペアからイコライズ済みの
無指向性マイク信号を出力します。性能比較の
基準として使用します。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation>左テンプルのペアからイコライズ済みの
ダイポールマイク信号を出力し、
ハードウェア本来の指向性を示します。</translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>両テンプルのビームフォーマー。装着者の口元に
向けて、ユーザーの声の品質を高めます。</translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>左テンプルのビームフォーマー。装着者の口元に
向けて、ユーザーの声の品質を高めます。</translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>左テンプルのビームフォーマー。ユーザーの声を
除去し、周囲の環境音を収音します。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation>ノーズブリッジと左テンプルのビームフォーマー。
装着者の口元に向けて、ユーザーの声の品質を
高めます。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>ノーズブリッジのビームフォーマー。装着者の口元に
向けて、ユーザーの声の品質を高めます。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>ノーズブリッジのビームフォーマー。ユーザーの
声を除去し、周囲の環境音を収音します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>左テンプルのペアの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、周囲の環境音を収音します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>左テンプルのペアで装着者以外のすべてを収音：
32 ms の先読みを持つ適応キャンセラーが装着者の
声を除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation>ノーズブリッジのペアからイコライズ済みの
無指向性マイク信号を出力します。性能比較の
基準として使用します。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation>ノーズブリッジのペアからイコライズ済みの
ダイポールマイク信号を出力し、
ハードウェア本来の指向性を示します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>ノーズブリッジのペアの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、周囲の環境音を収音します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>ノーズブリッジのペアで装着者以外のすべてを
収音：32 ms の先読みを持つ適応キャンセラーが
装着者の声を除去し、他の話者はそのまま
残します。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation>右テンプルのペアからイコライズ済みの
無指向性マイク信号を出力します。性能比較の
基準として使用します。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation>右テンプルのペアからイコライズ済みの
ダイポールマイク信号を出力し、
ハードウェア本来の指向性を示します。</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation>右テンプルの W/Z ペアによる固定の無歪み
ビームフォーマー。装着者の口元に向け、自然な
声質を保ちます。</translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation>右テンプルの W/Z ペアによるロバストな適応ビーム。
音声ビームにコヒーレンスゲインと定常ノイズ抑圧を
組み合わせます。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>右テンプルのペアの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、周囲の環境音を収音します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>右テンプルのペアで装着者以外のすべてを収音：
11 ms の先読みを持つ適応キャンセラーが装着者の
声を除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>右テンプルのペアで装着者以外のすべてを収音：
32 ms の先読みを持つ適応キャンセラーが装着者の
声を除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation>両テンプルのペアを組み合わせた固定の
前方ビームフォーマー。装着者自身の声ではなく、
装着者の前方に向けます。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation>左テンプルからイコライズ済みの
無指向性マイク信号を出力します。性能比較の
基準として使用します。</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>左テンプルの適応 3 マイクビーム（無指向性と
2 つのダイポール）。装着者の口元に向け、
抑圧マスクは使用しません。</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>左テンプルの適応 3 マイクビームに自声マスクを
適用：装着者の声の周囲にある他の話者、風、
背景ノイズを抑圧します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>左テンプルの 3 つのマイクの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、環境音を収音します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>左テンプルで装着者以外のすべてを収音：11 ms
の先読みを持つ適応キャンセラーが装着者の声を
除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>左テンプルで装着者以外のすべてを収音：32 ms
の先読みを持つ適応キャンセラーが装着者の声を
除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation>右テンプルからイコライズ済みの
無指向性マイク信号を出力します。性能比較の
基準として使用します。</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>右テンプルの適応 3 マイクビーム（無指向性と
2 つのダイポール）。装着者の口元に向け、
抑圧マスクは使用しません。</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>右テンプルの適応 3 マイクビームに自声マスクを
適用：装着者の声の周囲にある他の話者、風、
背景ノイズを抑圧します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>右テンプルの 3 つのマイクの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、環境音を収音します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>右テンプルで装着者以外のすべてを収音：11 ms
の先読みを持つ適応キャンセラーが装着者の声を
除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>右テンプルで装着者以外のすべてを収音：32 ms
の先読みを持つ適応キャンセラーが装着者の声を
除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>両テンプルの W/Z ペアの
固定アンチスピーチビームフォーマー：装着者の声を
除去し、周囲の環境音を収音します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>ノーズブリッジと左テンプルのペアの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、環境音を収音します。</translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation>ノーズブリッジと右テンプルの W/Z ペアによる
固定の無歪み 4 マイクビームフォーマー。装着者の
口元に向け、自然な声質を保ちます。</translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation>ノーズブリッジと右テンプルの W/Z ペアを
両方使う強化型ビーム。背景ノイズをより強く
抑圧します。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>ノーズブリッジと右テンプルのペアの
固定アンチスピーチビームフォーマー：装着者の
声を除去し、環境音を収音します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>左テンプルのペアから装着者以外のすべてを収音：
32 ms の先読みを持つ適応キャンセラーが装着者の
声を除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>右テンプルのペアから装着者以外のすべてを収音：
11 ms の先読みを持つ適応キャンセラーが装着者の
声を除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>右テンプルのペアから装着者以外のすべてを収音：
32 ms の先読みを持つ適応キャンセラーが装着者の
声を除去し、他の話者はそのまま残します。</translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation>最大 8 マイクのアレイに対応する単一の
ビームフォーマー。3QUEST の録音で一度だけ
キャリブレーションします。動作中に部屋、話者、
残響を学習し、指向性マイクではオフアクシスの
話者を除去します。</translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation>音声の代わりに誰が話しているかを示します：
装着者が話すと左出力が 1 に、他の人が話すと
右出力が 1 になります。無音時はどちらも
0 のままです。</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>（アルゴリズム未選択）</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>モード:</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>CPU Benchmarks…</source>
        <translation>CPU ベンチマーク…</translation>
    </message>
    <message>
        <source>Compare this track&apos;s CPU and memory use on every benchmarked platform.</source>
        <translation>このトラックの CPU とメモリ使用量を、ベンチマーク済みの全プラットフォームで比較します。</translation>
    </message>
    <message>
        <source>Acoustic Measurements…</source>
        <translation>音響測定…</translation>
    </message>
    <message>
        <source>Gain dB</source>
        <translation>ゲイン dB</translation>
    </message>
    <message>
        <source>Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- the exported .wav stays at the unity-normalised level. Default 0 dB = no change.</source>
        <translation>処理済みトラックを整数 dB 単位でブーストまたはカットします。表示される波形と再生にのみ適用されます -- 書き出される .wav はユニティ正規化レベルのままです。既定値 0 dB = 変更なし。</translation>
    </message>
    <message>
        <source>Export Track…</source>
        <translation>トラックを書き出し…</translation>
    </message>
    <message>
        <source>Save this track&apos;s output as a .wav next to the source file.</source>
        <translation>このトラックの出力を元ファイルの隣に .wav として保存します。</translation>
    </message>
    <message>
        <source>Track settings — sample rate and plugin parameters.</source>
        <translation>トラック設定 — サンプルレートとプラグインのパラメーター。</translation>
    </message>
    <message>
        <source>Open the track-settings dialog: the pipeline sample rate, plus the plugin&apos;s parameters when this track runs a plugin. Saving re-creates the plugin instance with the new settings.</source>
        <translation>トラック設定ダイアログを開きます: パイプラインのサンプルレートと、このトラックがプラグインを実行している場合はプラグインのパラメーター。保存すると新しい設定でプラグインのインスタンスを作り直します。</translation>
    </message>
    <message>
        <source>(processing…)</source>
        <translation>（処理中…）</translation>
    </message>
    <message>
        <source>(waiting for recording…)</source>
        <translation>（録音待ち…）</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, sample rate) combination.</source>
        <translation>この（アルゴリズム、サンプルレート）の組み合わせのデータはありません。</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, platform, sample rate) combination.</source>
        <translation>この（アルゴリズム、プラットフォーム、サンプルレート）の組み合わせのデータはありません。</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of the selected platform.</source>
        <translation>この構成は選択したプラットフォームのメモリに収まりません。</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on the selected platform.</source>
        <translation>この構成は選択したプラットフォームでのベンチマークに合格しませんでした。</translation>
    </message>
    <message>
        <source>Million Cycles Per Second consumed by this algorithm at the selected sample rate on the selected platform. Lower is better.</source>
        <translation>選択したプラットフォーム上、選択したサンプルレートでこのアルゴリズムが消費する毎秒百万サイクル数。低いほど良好です。</translation>
    </message>
    <message>
        <source>Total memory footprint</source>
        <translation>総メモリフットプリント</translation>
    </message>
    <message>
        <source>Heap</source>
        <translation>ヒープ</translation>
    </message>
    <message>
        <source>Stack</source>
        <translation>スタック</translation>
    </message>
    <message>
        <source>Text (code)</source>
        <translation>Text（コード）</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>BSS</source>
        <translation>BSS</translation>
    </message>
    <message>
        <source>No polar pattern for this mode: {reason}</source>
        <translation>このモードの指向性パターンはありません: {reason}</translation>
    </message>
    <message>
        <source>Plot this track&apos;s directivity from the kit&apos;s measured impulse responses, under a sweep or speech.</source>
        <translation>キットの測定済みインパルス応答から、スイープまたは音声でこのトラックの指向性をプロットします。</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>処理に失敗しました: %1</translation>
    </message>
    <message>
        <source>{n} samples</source>
        <translation>{n} サンプル</translation>
    </message>
    <message>
        <source>Total latency</source>
        <translation>合計レイテンシ</translation>
    </message>
    <message>
        <source>Channel {n}</source>
        <translation>チャンネル {n}</translation>
    </message>
    <message>
        <source>External</source>
        <translation>外部</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>該当なし</translation>
    </message>
    <message>
        <source>Live monitor: route this track&apos;s processed mic audio to the output device in real time. Only one track at a time; it goes on while a take records.</source>
        <translation>ライブモニター: このトラックの処理済みマイク音声をリアルタイムで出力デバイスへ送ります。一度に 1 トラックのみ。テイクの録音中も続きます。</translation>
    </message>
    <message>
        <source>Input buffering:</source>
        <translation>入力バッファリング:</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>処理:</translation>
    </message>
    <message>
        <source>Algorithmic:</source>
        <translation>アルゴリズム:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>合計:</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>レイテンシ:</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>CPU:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>RAM:</translation>
    </message>
    <message>
        <source>Heap:</source>
        <translation>ヒープ:</translation>
    </message>
    <message>
        <source>Stack:</source>
        <translation>スタック:</translation>
    </message>
    <message>
        <source>Text (code):</source>
        <translation>Text（コード）:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>BSS:</source>
        <translation>BSS:</translation>
    </message>
    <message>
        <source>No polar pattern for this mode.</source>
        <translation>このモードの指向性パターンはありません。</translation>
    </message>
</context>
<context>
    <name>RefusalTexts</name>
    <message>
        <source>it is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO), not a file</source>
        <translation>パイプ（FIFO）で、ファイルではありません</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO) that no program writes to</source>
        <translation>どのプログラムも書き込んでいないパイプ（FIFO）です</translation>
    </message>
    <message>
        <source>it is a device or a socket, not a file</source>
        <translation>デバイスまたはソケットで、ファイルではありません</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>{file} cannot be opened: {detail}</source>
        <translation>{file} を開けません: {detail}</translation>
    </message>
    <message>
        <source>{file} does not exist.</source>
        <translation>{file} は存在しません。</translation>
    </message>
    <message>
        <source>{file} cannot be read: permission denied.</source>
        <translation>{file} を読み込めません: アクセス権がありません。</translation>
    </message>
    <message>
        <source>{file} cannot be read: {detail}</source>
        <translation>{file} を読み込めません: {detail}</translation>
    </message>
    <message>
        <source>{file} cannot be opened as a recording: {detail}</source>
        <translation>{file} を録音として開けません: {detail}</translation>
    </message>
    <message>
        <source>There is not enough memory to open {file}.</source>
        <translation>{file} を開くためのメモリが足りません。</translation>
    </message>
    <message>
        <source>{file} could not be opened: {detail}</source>
        <translation>{file} を開けませんでした: {detail}</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: you may not write there. Choose a folder of yours (or make this one writable), then try again.</source>
        <translation>{folder} には何も保存できませんでした。そこに書き込む権限がありません。自分のフォルダーを選ぶか (またはこのフォルダーを書き込み可能にして)、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: its disk is full. Free some space or choose another folder, then try again.</source>
        <translation>{folder} には何も保存できませんでした。ディスクがいっぱいです。空き容量を作るか別のフォルダーを選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}. Check that the folder exists and that you may write there, then try again.</source>
        <translation>{folder} には何も保存できませんでした。フォルダーが存在し、書き込む権限があることを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>{file} is not in a recording format the program reads.</source>
        <translation>{file} はこのプログラムが読める録音形式ではありません。</translation>
    </message>
    <message>
        <source>{file} is truncated: it holds less audio than its header declares.</source>
        <translation>{file} は途中で切れています: ヘッダーが示すより音声が少なくなっています。</translation>
    </message>
    <message>
        <source>{file} declares no audio channels.</source>
        <translation>{file} にはオーディオチャンネルがありません。</translation>
    </message>
    <message>
        <source>{file} has a sample rate outside the rates of a recording ({min} to {max} Hz).</source>
        <translation>{file} のサンプルレートは録音のサンプルレートの範囲（{min}～{max} Hz）外です。</translation>
    </message>
    <message>
        <source>{file} holds no audio.</source>
        <translation>{file} には音声がありません。</translation>
    </message>
    <message>
        <source>{file} is longer than the program can hold.</source>
        <translation>{file} はこのプログラムが保持できる長さを超えています。</translation>
    </message>
    <message>
        <source>{file} cannot be read: the system refused it.</source>
        <translation>{file} を読み込めません: システムが拒否しました。</translation>
    </message>
    <message>
        <source>{file} is damaged or in a form the program cannot read.</source>
        <translation>{file} は破損しているか、このプログラムが読めない形式です。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is not a plugin module.</source>
        <translation>プラグイン {file} は拒否されました: プラグインのモジュールではありません。</translation>
    </message>
    <message>
        <source>{n} bytes</source>
        <translation>{n} バイト</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory, which the system could not give.</source>
        <translation>{file} には {needed} のメモリが必要ですが、システムが確保できませんでした。</translation>
    </message>
    <message>
        <source>{file} needs more than {needed} of memory; {free} is free.</source>
        <translation>{file} には {needed} を超えるメモリが必要です。空きは {free} です。</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory; {free} is free.</source>
        <translation>{file} には {needed} のメモリが必要です。空きは {free} です。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads everywhere).</source>
        <translation>プラグイン {file} は拒否されました: このシステムではネイティブプラグインを読み込めません（プラグインの .kvp2 版はどこでも読み込めます）。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it lacks functions that every plugin of this program provides.</source>
        <translation>プラグイン {file} は拒否されました: このプログラムのプラグインが必ず備える関数がありません。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it was built for another version of the plugin interface.</source>
        <translation>プラグイン {file} は拒否されました: 別のバージョンのプラグインインターフェース向けに作られています。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it supports none of the program&apos;s sample rates.</source>
        <translation>プラグイン {file} は拒否されました: プログラムのどのサンプルレートにも対応していません。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it describes itself in a way the program cannot use.</source>
        <translation>プラグイン {file} は拒否されました: プログラムが扱えない形で自身を記述しています。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it reads more loopback channels than the program plays ({n}).</source>
        <translation>プラグイン {file} は拒否されました: プログラムが再生する数（{n}）より多いループバックチャンネルを読み取ります。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needs functions from outside its sandbox that the program does not provide.</source>
        <translation>プラグイン {file} は拒否されました: サンドボックスの外にある、プログラムが提供しない関数を必要とします。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it did not finish loading within its time limit.</source>
        <translation>プラグイン {file} は拒否されました: 制限時間内に読み込みが終わりませんでした。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needed more memory than a plugin may use.</source>
        <translation>プラグイン {file} は拒否されました: プラグインに許されるより多くのメモリを必要としました。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it crashed while it was loading.</source>
        <translation>プラグイン {file} は拒否されました: 読み込み中にクラッシュしました。</translation>
    </message>
    <message>
        <source>Loading the plugin {file} was cancelled.</source>
        <translation>プラグイン {file} の読み込みはキャンセルされました。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it failed to start.</source>
        <translation>プラグイン {file} は拒否されました: 起動できませんでした。</translation>
    </message>
    <message>
        <source>The plugin archive {file} is damaged or does not hold exactly one plugin.</source>
        <translation>プラグインのアーカイブ {file} は壊れているか、プラグインをちょうど一つだけ含んではいません。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: one of its members would be written outside the plugins folder.</source>
        <translation>プラグインのアーカイブ {file} は拒否されました: その中の一つのメンバーがプラグインフォルダーの外に書き込まれるところでした。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: its members unpack to more than a plugin archive may hold.</source>
        <translation>プラグインのアーカイブ {file} は拒否されました: メンバーを展開すると、プラグインのアーカイブに許される大きさを超えます。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: it has more members than a plugin archive may have ({n}).</source>
        <translation>プラグインのアーカイブ {file} は拒否されました: プラグインのアーカイブに許される数（{n}）より多いメンバーを含んでいます。</translation>
    </message>
    <message>
        <source>The plugin archive {file} could not be unpacked.</source>
        <translation>プラグインのアーカイブ {file} を展開できませんでした。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is larger than a plugin may be.</source>
        <translation>プラグイン {file} は拒否されました: プラグインに許される大きさを超えています。</translation>
    </message>
    <message>
        <source>The plugin {file} could not be read.</source>
        <translation>プラグイン {file} を読み取れませんでした。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: the program cannot use it.</source>
        <translation>プラグイン {file} は拒否されました: プログラムはこれを使えません。</translation>
    </message>
    <message>
        <source>The plugin {file} failed in its sandbox.</source>
        <translation>プラグイン {file} はサンドボックス内で失敗しました。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: a plugin of the same version, or a kit of the same name, is already loaded.</source>
        <translation>プラグイン {file} は拒否されました: 同じバージョンのプラグイン、または同じ名前のキットがすでに読み込まれています。</translation>
    </message>
    <message>
        <source>{file} is larger than the program opens.</source>
        <translation>{file} はプログラムが開ける大きさを超えています。</translation>
    </message>
    <message>
        <source>{file} is damaged or not in a form the program reads.</source>
        <translation>{file} は壊れているか、プログラムが読める形式ではありません。</translation>
    </message>
    <message>
        <source>{file} holds something the program cannot use.</source>
        <translation>{file} にはプログラムが使えないものが含まれています。</translation>
    </message>
    <message>
        <source>it is larger than a mic-array description may be</source>
        <translation>マイクアレイの記述として許される大きさを超えています</translation>
    </message>
    <message>
        <source>it is not a mic-array description</source>
        <translation>マイクアレイの記述ではありません</translation>
    </message>
    <message>
        <source>its mic geometry is not one the program can use (the log says why)</source>
        <translation>そのマイク配置はプログラムで使用できません（理由はログにあります）</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>The speech model could not be loaded: {error}.</source>
        <translation>音声モデルを読み込めませんでした: {error}。</translation>
    </message>
</context>
<context>
    <name>TrackSettingsLine</name>
    <message>
        <source>{name}: {value}</source>
        <translation>{name}: {value}</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 段</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} 段</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>Sample Rate: {rate}</source>
        <translation>サンプルレート: {rate}</translation>
    </message>
    <message>
        <source>EQ: On</source>
        <translation>EQ: オン</translation>
    </message>
    <message>
        <source>EQ: Off</source>
        <translation>EQ: オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>出力 EQ</translation>
    </message>
</context>
<context>
    <name>TranscriptionWindow</name>
    <message>
        <source>nothing to transcribe</source>
        <translation>文字起こしするものがありません</translation>
    </message>
    <message>
        <source>press Update to transcribe</source>
        <translation>「更新」を押すと文字起こしします</translation>
    </message>
    <message>
        <source>{model} only transcribes English; pick a model without .en or distil- for other languages</source>
        <translation>{model} は英語のみ文字起こしします。ほかの言語には .en や distil- の付かないモデルを選んでください</translation>
    </message>
    <message>
        <source>The language spoken in the recording</source>
        <translation>録音で話されている言語</translation>
    </message>
    <message>
        <source>This recording has no tracks to transcribe.</source>
        <translation>この録音には文字起こしするトラックがありません。</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>開始中…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>loading the speech model…</source>
        <translation>音声モデルを読み込み中…</translation>
    </message>
    <message>
        <source>transcribing {idx}/{total}: {name}</source>
        <translation>文字起こし中 {idx}/{total}：{name}</translation>
    </message>
    <message>
        <source>transcribing…</source>
        <translation>文字起こし中…</translation>
    </message>
    <message>
        <source>{done:.0f} s of {total:.0f} s</source>
        <translation>{done:.0f} 秒 / {total:.0f} 秒</translation>
    </message>
    <message>
        <source>(no speech recognised)</source>
        <translation>（音声を認識できませんでした）</translation>
    </message>
    <message>
        <source>{sec} s elapsed</source>
        <translation>経過 {sec} 秒</translation>
    </message>
    <message>
        <source>The recording&apos;s transcript has nothing for this section</source>
        <translation>録音の文字起こしにはこのセクションの内容がありません</translation>
    </message>
    <message>
        <source>Filled in from the recording&apos;s transcript</source>
        <translation>録音の文字起こしから入力されました</translation>
    </message>
    <message>
        <source>no score ({reason})</source>
        <translation>スコアなし（{reason}）</translation>
    </message>
    <message>
        <source>WER — word error rate</source>
        <translation>WER — 単語誤り率</translation>
    </message>
    <message>
        <source>Words substituted, missing or extra, per word of the reference</source>
        <translation>参照の 1 単語あたりの置換・欠落・余分な単語</translation>
    </message>
    <message>
        <source>CER — character error rate</source>
        <translation>CER — 文字誤り率</translation>
    </message>
    <message>
        <source>The same per character, spaces ignored: the one to read for a language written without spaces (Chinese, Japanese, Thai…), and kinder to a near miss</source>
        <translation>同じものを文字単位で（空白は無視）：空白なしで書く言語（中国語、日本語、タイ語…）で見るべき指標で、惜しい誤りにも寛容</translation>
    </message>
    <message>
        <source>MER — match error rate</source>
        <translation>MER — 一致誤り率</translation>
    </message>
    <message>
        <source>Errors per aligned word, matches included: like WER, but extra words can&apos;t push it past 100 %</source>
        <translation>一致を含む整列単語あたりの誤り：WER と同様ですが、余分な単語があっても 100 % を超えません</translation>
    </message>
    <message>
        <source>WIL — word information lost</source>
        <translation>WIL — 単語情報損失</translation>
    </message>
    <message>
        <source>One minus (share of the reference&apos;s words matched × share of the transcript&apos;s words matched): missed and extra words weigh alike</source>
        <translation>1 から（参照の単語の一致率 × 文字起こしの単語の一致率）を引いた値：欠落と余分な単語は同じ重み</translation>
    </message>
    <message>
        <source>CER {value:.1f} %</source>
        <translation>CER {value:.1f} %</translation>
    </message>
    <message>
        <source>MER {value:.1f} %</source>
        <translation>MER {value:.1f} %</translation>
    </message>
    <message>
        <source>WIL {value:.1f} %</source>
        <translation>WIL {value:.1f} %</translation>
    </message>
    <message>
        <source>WER {wer:.1f} %</source>
        <translation>WER {wer:.1f} %</translation>
    </message>
    <message>
        <source>{sub} substituted · {missing} missing · {extra} extra</source>
        <translation>置換 {sub} · 欠落 {missing} · 余分 {extra}</translation>
    </message>
    <message>
        <source>Transcription — {file}</source>
        <translation>文字起こし — {file}</translation>
    </message>
    <message>
        <source>Reference text</source>
        <translation>参照テキスト</translation>
    </message>
    <message>
        <source>Optional — paste the script that was read to score each track, with numbers written as words</source>
        <translation>任意 — 各トラックを採点するため、読み上げた原稿を貼り付けてください（数字は語で書く）</translation>
    </message>
    <message>
        <source>Show differences</source>
        <translation>差分を表示</translation>
    </message>
    <message>
        <source>Metric:</source>
        <translation>指標：</translation>
    </message>
    <message>
        <source>word</source>
        <translation>単語</translation>
    </message>
    <message>
        <source>heard but not in the reference</source>
        <translation>聞こえたが参照にない</translation>
    </message>
    <message>
        <source>in the reference but not heard</source>
        <translation>参照にあるが聞こえない</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>モデル：</translation>
    </message>
    <message>
        <source>Models marked with the download icon are fetched from Hugging Face on first use. Switching keeps the transcripts already made with each model.</source>
        <translation>ダウンロードアイコンの付いたモデルは初回使用時に Hugging Face から取得されます。切り替えても各モデルで作成済みの文字起こしは保持されます。</translation>
    </message>
    <message>
        <source>Whisper&apos;s models and languages (opens in your browser)</source>
        <translation>Whisper のモデルと言語（ブラウザーで開きます）</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>言語：</translation>
    </message>
    <message>
        <source>Could not read the tracks: {error}</source>
        <translation>トラックを読み取れませんでした：{error}</translation>
    </message>
    <message>
        <source>re-scoring…</source>
        <translation>スコアを再計算中…</translation>
    </message>
    <message>
        <source>the reference text is empty after normalization</source>
        <translation>正規化すると参照テキストが空になります</translation>
    </message>
    <message>
        <source>Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not include.</source>
        <translation>文字起こしには音声エンジン（CTranslate2 と Whisper モデル）が必要ですが、このビルドには含まれていません。</translation>
    </message>
    <message>
        <source>The speech models folder could not be made: {error}.</source>
        <translation>音声モデルのフォルダーを作成できませんでした: {error}。</translation>
    </message>
    <message>
        <source>Could not load the {model} speech model (the log has the details).</source>
        <translation>音声モデル {model} を読み込めませんでした（詳細はログにあります）。</translation>
    </message>
    <message>
        <source>transcription failed (the log has the details)</source>
        <translation>文字起こしに失敗しました（詳細はログにあります）</translation>
    </message>
    <message>
        <source>transcription failed: {error}</source>
        <translation>文字起こしに失敗しました: {error}</translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>左クリック：カーソル位置から再生  •  ダブルクリック：ここから再生マーカーの固定/解除  •  右クリック / Space：一時停止  •  スクロール：ズーム  •  ドラッグ：パン</translation>
    </message>
    <message>
        <source>Ch1</source>
        <translation>ch1</translation>
    </message>
    <message>
        <source>Ch2</source>
        <translation>ch2</translation>
    </message>
</context>
<context>
    <name>_EmptyHintWidget</name>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>.wav または .flac ファイルをここにドラッグ
または「録音を読み込む」をクリック</translation>
    </message>
</context>
<context>
    <name>kvr::views::BenchmarksWindow</name>
    <message>
        <source>N/A</source>
        <translation>該当なし</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>CHANGELOG.txt が見つかりません。アプリケーションを再インストールするか、{email} までお問い合わせください。</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>変更履歴</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWidget</name>
    <message>
        <source>No tracked source</source>
        <translation>追跡中の音源なし</translation>
    </message>
    <message>
        <source>Camera {index} could not be opened.</source>
        <translation>カメラ {index} を開けませんでした。</translation>
    </message>
    <message>
        <source>The camera stopped sending pictures.</source>
        <translation>カメラから映像が届かなくなりました。</translation>
    </message>
    <message>
        <source>The camera opened but sends no pictures.</source>
        <translation>カメラは開きましたが、映像が届きません。</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWindow</name>
    <message>
        <source>DoA — {kit}</source>
        <translation>DoA — {kit}</translation>
    </message>
    <message>
        <source>Opening mic…</source>
        <translation>マイクを開いています…</translation>
    </message>
    <message>
        <source>VAD</source>
        <translation>VAD</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>グリッドを表示</translation>
    </message>
    <message>
        <source>Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, the horizon ring for Azimuth. Drawn in camera space, untrimmed.</source>
        <translation>トラッカーが探索する方向を表示します：方位+仰角では半球、方位では水平リング。カメラ空間で補正なしに描画します。</translation>
    </message>
    <message>
        <source>Speakers:</source>
        <translation>話者:</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位</translation>
    </message>
    <message>
        <source>Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the horizon. Switching restarts the tracker.</source>
        <translation>方位のみ。仰角ゼロの細かいリング上を探索するため、点は水平線上にとどまります。切り替えるとトラッカーが再起動します。</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>方位+仰角</translation>
    </message>
    <message>
        <source>Azimuth and elevation together, over the half-sphere. The default. Switching restarts the tracker.</source>
        <translation>半球上で方位と仰角を同時に探索します。既定の設定です。切り替えるとトラッカーが再起動します。</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with build.bat wasm.</source>
        <translation>この kvblock_vantrel_kits.kvp2 のビルドには方位リング探索がありません。build.bat wasm で再ビルドしてください。</translation>
    </message>
    <message>
        <source>An azimuth-only search scans the horizon of the array, which for an array on the ceiling is the ceiling itself, so this kit searches azimuth and elevation only.</source>
        <translation>方位のみの探索はアレイの水平面を走査しますが、天井に設置したアレイではそれは天井そのものです。そのため、このキットは方位と仰角のみで探索します。</translation>
    </message>
    <message>
        <source>Hold:</source>
        <translation>ホールド:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>How long a new direction must last before the dot follows it. Longer holds a talker steadier but follows a new talker later. Off shows the tracker&apos;s own output.</source>
        <translation>新しい方向がどれだけ続いたら点が追従するか。長いほど話者が安定しますが、新しい話者への追従は遅れます。オフではトラッカー自身の出力を表示します。</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.</source>
        <translation>この kvblock_vantrel_kits.kvp2 のビルドにはホールドがありません。build.bat wasm で再ビルドしてください。</translation>
    </message>
    <message>
        <source>click the talker</source>
        <translation>話者をクリック</translation>
    </message>
    <message>
        <source>Clicked direction:</source>
        <translation>クリックした方向:</translation>
    </message>
    <message>
        <source>Click a talker in the picture to mark the direction; the coordinate is copied ready to paste into an Audacity label. Right-click clears the mark.</source>
        <translation>画像内の話者をクリックすると方向をマークします。座標はコピーされ、そのまま Audacity のラベルに貼り付けられます。右クリックでマークを消去します。</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>No camera calibration for this kit yet — run calibrate_camera.sh to measure one.</source>
        <translation>このキットのカメラ較正はまだありません — calibrate_camera.sh を実行して測定してください。</translation>
    </message>
    <message>
        <source>Starting Camera…</source>
        <translation>カメラを起動しています…</translation>
    </message>
    <message>
        <source>DoA engine init failed: {err}</source>
        <translation>DoA エンジンの初期化に失敗しました: {err}</translation>
    </message>
    <message>
        <source>Kelvarinth Raw not detected.</source>
        <translation>Kelvarinth Raw が検出されません。</translation>
    </message>
    <message>
        <source>Mic stream failed: {err}</source>
        <translation>マイクストリームに失敗しました: {err}</translation>
    </message>
    <message>
        <source>DoA tracker stopped: {err}</source>
        <translation>DoA トラッカーが停止しました: {err}</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaSphereWidget</name>
    <message>
        <source>Auto-steered</source>
        <translation>自動指向</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaWindow</name>
    <message>
        <source>DoA</source>
        <translation>到来方向</translation>
    </message>
    <message>
        <source>Opening mic…</source>
        <translation>マイクを開いています…</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>アルゴリズム:</translation>
    </message>
    <message>
        <source>Standard (4-mic)</source>
        <translation>標準（4 マイク）</translation>
    </message>
    <message>
        <source>Light (3-mic)</source>
        <translation>軽量（3 マイク）</translation>
    </message>
    <message>
        <source>Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream.</source>
        <translation>表示を駆動する到来方向（DoA）推定器。標準: 4 マイク（W/X/Y/Z）で方位角と仰角を求めます。軽量: 3 マイク（W/X/Y）で方位角のみ、はるかに軽量です。切り替えると DoA ストリームを開き直します。</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位角</translation>
    </message>
    <message>
        <source>Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream.</source>
        <translation>方位角のみ（仰角は赤道に固定）。既定値です。切り替えると DoA ストリームを開き直します。</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>方位角+仰角</translation>
    </message>
    <message>
        <source>Azimuth and elevation together. Toggling reopens the DoA stream.</source>
        <translation>方位角と仰角を同時に求めます。切り替えると DoA ストリームを開き直します。</translation>
    </message>
    <message>
        <source>Azimuth: —    Elevation: —</source>
        <translation>方位角: —    仰角: —</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>ライブ</translation>
    </message>
    <message>
        <source>HORIZ: {horiz}°    ELEV: {elev}°</source>
        <translation>水平: {horiz}°    仰角: {elev}°</translation>
    </message>
    <message>
        <source>Device lookup failed: {error}</source>
        <translation>デバイスの検索に失敗しました: {error}</translation>
    </message>
    <message>
        <source>No Kelvarinth Raw mic detected — plug one in.</source>
        <translation>Kelvarinth Raw マイクが見つかりません — 接続してください。</translation>
    </message>
    <message>
        <source>DoA window built without an InputBroker — this is a wiring bug; please file an issue.</source>
        <translation>InputBroker なしで DoA ウィンドウが作成されました — プログラムの接続の不具合です。問題を報告してください。</translation>
    </message>
    <message>
        <source>DoA error: {error}</source>
        <translation>DoA エラー: {error}</translation>
    </message>
    <message>
        <source>the audio does not fit the DoA estimator (the log has the details)</source>
        <translation>音声が DoA 推定器に合いません（詳細はログにあります）</translation>
    </message>
    <message>
        <source>The mic is in use with other settings: close what records from it, then try again.</source>
        <translation>マイクは別の設定で使用中です。そこから録音しているものを閉じてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Failed to start DoA stream: {error}</source>
        <translation>DoA ストリームを開始できませんでした: {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::EqDialog</name>
    <message>
        <source>Peaking</source>
        <translation>ピーキング</translation>
    </message>
    <message>
        <source>Low shelf</source>
        <translation>ローシェルフ</translation>
    </message>
    <message>
        <source>High shelf</source>
        <translation>ハイシェルフ</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>ローパス</translation>
    </message>
    <message>
        <source>High-pass</source>
        <translation>ハイパス</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>ノッチ</translation>
    </message>
    <message>
        <source>Band-pass</source>
        <translation>バンドパス</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>イコライザー</translation>
    </message>
    <message>
        <source>Master gain:</source>
        <translation>マスターゲイン：</translation>
    </message>
    <message>
        <source>How many stages run, from the first; the others are kept but bypassed.</source>
        <translation>先頭から動作させるステージ数。残りのステージは保持されますがバイパスされます。</translation>
    </message>
    <message>
        <source>Active stages:</source>
        <translation>有効なステージ：</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>フラット</translation>
    </message>
    <message>
        <source>No stage and no master gain: the EQ is bypassed.</source>
        <translation>ステージもマスターゲインもありません：イコライザーはバイパスされています。</translation>
    </message>
    <message>
        <source>Copy Coefficients</source>
        <translation>係数をコピー</translation>
    </message>
    <message>
        <source>Copy the biquads as a C array, at {rate} Hz, for firmware.</source>
        <translation>ファームウェア用に、双二次フィルターを {rate} Hz の C 配列としてコピーします。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>タイプ</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>周波数 (Hz)</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>ゲイン (dB)</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
</context>
<context>
    <name>kvr::views::EqParamButton</name>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 段</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} 段</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>{summary} - Edit...</source>
        <translation>{summary} - 編集...</translation>
    </message>
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>THIRD_PARTY_LICENSES.txt が見つかりません。アプリケーションを再インストールするか、{email} までお問い合わせください。</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>アプリケーション</translation>
    </message>
    <message>
        <source>Audio Processing Library</source>
        <translation>オーディオ処理ライブラリ</translation>
    </message>
    <message>
        <source>Third-Party Licenses</source>
        <translation>サードパーティライセンス</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>kvr::views::OrvUpdateDialog</name>
    <message>
        <source>Orv Firmware Update</source>
        <translation>Orv ファームウェアの更新</translation>
    </message>
    <message>
        <source>&lt;p&gt;To update the Orv&apos;s firmware ({fw_name}):&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Hold down the “+” (volume up) button on Orv while you plug it into your computer&apos;s USB port. After it is plugged in, you can release the button.&lt;/li&gt;&lt;li&gt;Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found automatically.&lt;/li&gt;&lt;li&gt;Click on “Update Orv” to flash the newest firmware version.&lt;/li&gt;&lt;li&gt;Wait for the message “Flashing successful” to appear, then unplug your Orv.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;Orv のファームウェア（{fw_name}）を更新するには：&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Orv の「+」（音量アップ）ボタンを押したまま、コンピューターの USB ポートに接続します。接続したらボタンを離してかまいません。&lt;/li&gt;&lt;li&gt;「Orv に接続」をクリックします — 「USB JTAG/serial debug unit」ポートが自動的に検出されます。&lt;/li&gt;&lt;li&gt;「Orv を更新」をクリックして、最新バージョンのファームウェアを書き込みます。&lt;/li&gt;&lt;li&gt;「書き込みに成功しました」というメッセージが表示されるまで待ってから、Orv を取り外します。&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>Connect to Orv</source>
        <translation>Orv に接続</translation>
    </message>
    <message>
        <source>Update Orv</source>
        <translation>Orv を更新</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Looking for the Orv bootloader…</source>
        <translation>Orv のブートローダーを検索しています…</translation>
    </message>
    <message>
        <source>No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) button while plugging the Orv in, then try again.</source>
        <translation>「USB JTAG/serial debug unit」ポートが見つかりません。Orv を接続するときに「+」（音量アップ）ボタンを押したままにしていたか確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Flashing {fw_name}… do not unplug the device.</source>
        <translation>{fw_name} を書き込んでいます… デバイスを取り外さないでください。</translation>
    </message>
    <message>
        <source>Flashing successful — you can unplug your Orv now, then plug it back in normally.</source>
        <translation>書き込みに成功しました — Orv を取り外し、通常どおり接続し直してください。</translation>
    </message>
    <message>
        <source>&lt;p&gt;This build of the program carries no Orv firmware image, so it cannot update an Orv.&lt;/p&gt;&lt;p&gt;To update your Orv, get its firmware image (a file named orv-&amp;lt;version&amp;gt;.bin) from the Orv&apos;s maker and put it into the folder {folder}, or install a build of the program that carries the image. Then open this window again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;このビルドには Orv ファームウェアイメージが含まれていないため、Orv を更新できません。&lt;/p&gt;&lt;p&gt;Orv を更新するには、Orv のメーカーからファームウェアイメージ (orv-&amp;lt;version&amp;gt;.bin という名前のファイル) を入手してフォルダー {folder} に置くか、イメージを含むビルドをインストールしてください。その後、このウィンドウをもう一度開いてください。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No firmware image: this build cannot update an Orv.</source>
        <translation>ファームウェアイメージがありません。このビルドでは Orv を更新できません。</translation>
    </message>
    <message>
        <source>Flashing failed: {error}</source>
        <translation>書き込みに失敗しました: {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::PluginConfigDialog</name>
    <message>
        <source>Configure {name}</source>
        <translation>{name} の設定</translation>
    </message>
    <message>
        <source>Track Settings</source>
        <translation>トラック設定</translation>
    </message>
    <message>
        <source>This plugin exposes no configurable parameters.</source>
        <translation>このプラグインには設定可能なパラメーターがありません。</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>既定値に戻す</translation>
    </message>
    <message>
        <source>(unsupported)</source>
        <translation>（非対応）</translation>
    </message>
    <message>
        <source>Paste (x, y, z) from the DoA window</source>
        <translation>DoA ウィンドウから (x, y, z) を貼り付け</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>サンプルレート:</translation>
    </message>
    <message>
        <source>Paste Direction</source>
        <translation>方向を貼り付け</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>出力 EQ</translation>
    </message>
</context>
<context>
    <name>kvr::views::RecordingDialog</name>
    <message>
        <source>Start Live Recording</source>
        <translation>ライブ録音を開始</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>入力デバイス：</translation>
    </message>
    <message>
        <source>Hardware:</source>
        <translation>ハードウェア：</translation>
    </message>
    <message>
        <source>Pre-allocates the recording buffer. Stop is always available before this — the buffer caps the maximum duration.</source>
        <translation>録音バッファーを事前に確保します。それより前ならいつでも停止できます — バッファーが最大録音時間の上限になります。</translation>
    </message>
    <message>
        <source>Max duration:</source>
        <translation>最大録音時間：</translation>
    </message>
    <message>
        <source>Audio captured at 48 kHz. The hardware kit determines the channel count — make sure your input device exposes at least that many input channels.</source>
        <translation>音声は 48 kHz で収録されます。チャンネル数はハードウェアキットで決まります — 入力デバイスが少なくともその数の入力チャンネルを備えていることを確認してください。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>{name}  ({n_channels} ch)</source>
        <translation>{name}  （{n_channels} ch）</translation>
    </message>
</context>
<context>
    <name>kvr::views::ZizCalibrationDialog</name>
    <message>
        <source>Generate Generalized Beamformer Calibration</source>
        <translation>Generalized Beamformer キャリブレーションを生成</translation>
    </message>
    <message>
        <source>e.g. My Device</source>
        <translation>例：マイデバイス</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>参照…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前：</translation>
    </message>
    <message>
        <source>3QUEST take:</source>
        <translation>3QUEST テイク：</translation>
    </message>
    <message>
        <source>Capsules:</source>
        <translation>カプセル：</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>保存先：</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and _labels files) and tick the capsules to use. The array, the omni, the talker&apos;s direction and the tonal curve are measured from the take. It takes a minute or two.</source>
        <translation>デバイスの標準 3QUEST テイクを選び（そのフォルダーには _dut、_reference、_labels の各ファイルがあります）、使用するカプセルにチェックを入れてください。アレイ、無指向性カプセル、話者の方向、音色カーブはテイクから測定されます。1～2 分かかります。</translation>
    </message>
    <message>
        <source>3QUEST take folder</source>
        <translation>3QUEST テイクのフォルダー</translation>
    </message>
    <message>
        <source>device (_dut.wav)</source>
        <translation>デバイス (_dut.wav)</translation>
    </message>
    <message>
        <source>reference (_reference.wav)</source>
        <translation>リファレンス (_reference.wav)</translation>
    </message>
    <message>
        <source>labels (_labels.txt)</source>
        <translation>ラベル (_labels.txt)</translation>
    </message>
    <message>
        <source>Not a 3QUEST take: no {missing}.</source>
        <translation>3QUEST テイクではありません：{missing} がありません。</translation>
    </message>
    <message>
        <source>{dut}: {n} channels</source>
        <translation>{dut}：{n} チャンネル</translation>
    </message>
    <message>
        <source>Save calibration as</source>
        <translation>キャリブレーションの保存先</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer キャリブレーション (*.ziz)</translation>
    </message>
    <message>
        <source>Tick {counts} capsules.</source>
        <translation>カプセルを {counts} 個チェックしてください。</translation>
    </message>
    <message>
        <source>{file} could not be read: it is damaged or not a recording.</source>
        <translation>{file} を読み込めませんでした。壊れているか、録音ではありません。</translation>
    </message>
    <message>
        <source>The take&apos;s recordings could not be read: {error}.</source>
        <translation>テイクの録音を読み込めませんでした: {error}。</translation>
    </message>
</context>
</TS>
