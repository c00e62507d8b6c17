<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AmbisonicsWindow</name>
    <message>
        <source>Ambisonics</source>
        <translation>環繞聲場</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>音訊：</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>輸入：</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>輸出：</translation>
    </message>
    <message>
        <source>Rendering:</source>
        <translation>算繪：</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量：</translation>
    </message>
    <message>
        <source>Reset View</source>
        <translation>重設視角</translation>
    </message>
    <message>
        <source>Face the talker again (or double-click the room).</source>
        <translation>重新面向講者（或按兩下房間）。</translation>
    </message>
    <message>
        <source>Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood.</source>
        <translation>聲音播放的位置。請使用耳機：聲音隨視角轉動，就像您站在麥克風所在的位置。</translation>
    </message>
    <message>
        <source>The live Pellavine capture used when Audio is set to Live Input.</source>
        <translation>當音訊設為「即時輸入」時使用的 Pellavine 即時擷取。</translation>
    </message>
    <message>
        <source>Whole Recording</source>
        <translation>整段錄音</translation>
    </message>
    <message>
        <source>Live Input</source>
        <translation>即時輸入</translation>
    </message>
    <message>
        <source>Mono Beam</source>
        <translation>單聲道波束</translation>
    </message>
    <message>
        <source>Stereo Beam Pair</source>
        <translation>立體聲波束對</translation>
    </message>
    <message>
        <source>Binaural</source>
        <translation>雙耳</translation>
    </message>
    <message>
        <source>One beam aimed where you look, the same
signal in both ears, like Linear Fixed.
Clearest, but sounds don&apos;t move left/right.</source>
        <translation>一個波束指向您注視的方向，
兩耳聽到相同訊號，類似 Linear Fixed。
最清晰，但聲音不會左右移動。</translation>
    </message>
    <message>
        <source>Two beams 45° left and right of where you
look, one per ear, like a stereo mic pair.
Sounds keep their left / right place.</source>
        <translation>兩個波束分別位於注視方向左右 45°，
每耳一個，類似立體聲麥克風對。
聲音保持其左右位置。</translation>
    </message>
    <message>
        <source>The whole sound field as a head hears it:
sounds keep their direction all around.
The most spatial, and the least clear.</source>
        <translation>頭部聽到的完整聲場：
聲音在各個方向上保持其方位。
空間感最強，清晰度最低。</translation>
    </message>
    <message>
        <source>{db:+d} dB</source>
        <translation>{db:+d} dB</translation>
    </message>
    <message>
        <source>Audio device error: {error}</source>
        <translation>音訊裝置錯誤：{error}</translation>
    </message>
    <message>
        <source>Nothing to play: no recording and no live input.</source>
        <translation>沒有可播放的內容：沒有錄音，也沒有即時輸入。</translation>
    </message>
    <message>
        <source>Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, double-click to face the talker. Listen on headphones: the sound turns with the view.</source>
        <translation>拖曳以環顧四周，右鍵拖曳（或 Q / E）以翻滾，捲動以縮放，按兩下以面向講者。請用耳機聆聽：聲音隨視角轉動。</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>即時</translation>
    </message>
    <message>
        <source>Live (stopped)</source>
        <translation>即時（已停止）</translation>
    </message>
    <message>
        <source>Pan {deg}° left</source>
        <translation>向左平移 {deg}°</translation>
    </message>
    <message>
        <source>Pan {deg}° right</source>
        <translation>向右平移 {deg}°</translation>
    </message>
    <message>
        <source>Tilt {deg}° up</source>
        <translation>向上傾斜 {deg}°</translation>
    </message>
    <message>
        <source>Tilt {deg}° down</source>
        <translation>向下傾斜 {deg}°</translation>
    </message>
    <message>
        <source>Roll {deg}° right</source>
        <translation>向右翻滾 {deg}°</translation>
    </message>
    <message>
        <source>Roll {deg}° left</source>
        <translation>向左翻滾 {deg}°</translation>
    </message>
    <message>
        <source>Facing the talker</source>
        <translation>面向講者</translation>
    </message>
</context>
<context>
    <name>AudioErrorText</name>
    <message>
        <source>The audio device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Input or Output list, then try again.</source>
        <translation>音訊裝置無法使用——它可能已被拔除，或其聲音伺服器已停止。請在「輸入」或「輸出」清單中選擇裝置，然後重試。</translation>
    </message>
    <message>
        <source>The audio device does not accept this number of channels or this sample rate. Pick another device, or change the device&apos;s format in the system&apos;s sound settings, then try again.</source>
        <translation>音訊裝置不接受此聲道數或此取樣率。請選擇其他裝置，或在系統聲音設定中變更裝置格式，然後重試。</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device — another program may hold it, or the sound server is not running. Close that program or restart the sound server, then try again.</source>
        <translation>聲音系統無法使用該音訊裝置——可能有其他程式佔用了它，或聲音伺服器未執行。請關閉該程式或重新啟動聲音伺服器，然後重試。</translation>
    </message>
    <message>
        <source>No output device is available. Connect speakers or headphones, or pick a device in the Output list, then try again.</source>
        <translation>沒有可用的輸出裝置。請連接喇叭或耳機，或在「輸出」清單中選擇裝置，然後重試。</translation>
    </message>
    <message>
        <source>The output device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then try again.</source>
        <translation>輸出裝置無法使用——它可能已被拔除，或其聲音伺服器已停止。請在「輸出」清單中選擇裝置，然後重試。</translation>
    </message>
    <message>
        <source>The sound system could not use the output device (the log has the details). Pick another device in the Output list, then try again.</source>
        <translation>聲音系統無法使用該輸出裝置（詳情見記錄檔）。請在「輸出」清單中選擇其他裝置，然後重試。</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device (the log has the details). Pick another device in the Input or Output list, then try again.</source>
        <translation>聲音系統無法使用該音訊裝置（詳情見記錄檔）。請在「輸入」或「輸出」清單中選擇其他裝置，然後重試。</translation>
    </message>
    <message>
        <source>The input device is already open in another window with another number of channels or another sample rate. Close that window, then try again.</source>
        <translation>輸入裝置已在另一個視窗中以不同的聲道數或取樣率開啟。請關閉該視窗，然後重試。</translation>
    </message>
</context>
<context>
    <name>BenchmarkingDialog</name>
    <message>
        <source>CPU Family</source>
        <translation>CPU 系列</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>開發板</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Clock (MHz)</source>
        <translation>時脈 (MHz)</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>作業系統</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>記憶體</translation>
    </message>
    <message>
        <source>Memory Used</source>
        <translation>已用記憶體</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>量測方式</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>These benchmark figures are indicative only. They are subject to change depending on the exact chip used, the RAM layout, and other hardware factors.</source>
        <translation>這些基準測試數據僅供參考，可能因所用的具體晶片、RAM 配置及其他硬體因素而變動。</translation>
    </message>
</context>
<context>
    <name>BenchmarksWindow</name>
    <message>
        <source>Hover a platform for its CPU, clock, operating system and memory.</source>
        <translation>將滑鼠停在平台上可查看其 CPU、時脈、作業系統和記憶體。</translation>
    </message>
    <message>
        <source>Million Cycles Per Second this configuration consumes, over the platform&apos;s clock in MHz: the share of the CPU it takes. Lower is better.</source>
        <translation>此配置消耗的每秒百萬週期數，除以平台的時脈 (MHz)：即其佔用的 CPU 比例。越低越好。</translation>
    </message>
    <message>
        <source>Heap + stack + code + data + BSS.</source>
        <translation>堆積 + 堆疊 + 程式碼 + 資料 + BSS。</translation>
    </message>
    <message>
        <source>Show this class of platform; pick several to combine them.</source>
        <translation>顯示此類平台；選擇多個可合併顯示。</translation>
    </message>
    <message>
        <source>Not benchmarked</source>
        <translation>未測試</translation>
    </message>
    <message>
        <source>This configuration was not benchmarked on this platform.</source>
        <translation>此配置未在該平台上進行基準測試。</translation>
    </message>
    <message>
        <source>Does not fit in memory</source>
        <translation>記憶體不足</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of this platform.</source>
        <translation>此配置超出了該平台的記憶體容量。</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>未通過</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on this platform.</source>
        <translation>此配置未通過該平台上的基準測試。</translation>
    </message>
    <message>
        <source>CPU Benchmarks</source>
        <translation>CPU 基準測試</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>MCPS / CPU Freq</source>
        <translation>MCPS / CPU 頻率</translation>
    </message>
    <message>
        <source>Total RAM</source>
        <translation>RAM 總計</translation>
    </message>
    <message>
        <source>Only platforms it runs on</source>
        <translation>僅顯示可執行的平台</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Show every class of platform.</source>
        <translation>顯示所有類別的平台。</translation>
    </message>
    <message>
        <source>No benchmarks for this mode.</source>
        <translation>此模式沒有基準測試資料。</translation>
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
        <translation>用法：KelvarinthVantrelInterface [選項] [檔案 ...]

擷取或載入多聲道錄音，以 Vantrel 套件處理並比較結果。

引數：
  檔案           啟動時開啟的錄音（.wav、.flac），或要載入的外掛程式

選項：
  -h, --help     顯示此說明並結束
  --version      顯示版本並結束

也接受 Qt 本身的選項（-platform、-style 等）。沒有顯示器時，程式會說明此事並以狀態 1 結束。
</translation>
    </message>
    <message>
        <source>Unknown option ignored: {option}</source>
        <translation>已忽略不明選項：{option}</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>無法開啟顯示器 {display}。請在桌面工作階段中啟動本程式，或在 xvfb-run 下執行（xvfb-run KelvarinthVantrelInterface）。</translation>
    </message>
    <message>
        <source>No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>沒有顯示器：DISPLAY、WAYLAND_DISPLAY 和 QT_QPA_PLATFORM 均未設定。請在桌面工作階段中啟動本程式，或在 xvfb-run 下執行（xvfb-run KelvarinthVantrelInterface）。</translation>
    </message>
</context>
<context>
    <name>EchoReferencePane</name>
    <message>
        <source>AEC Speaker Playback (Echo Reference):</source>
        <translation>AEC 揚聲器播放（回音參考）：</translation>
    </message>
    <message>
        <source>Load Audio File…</source>
        <translation>載入音訊檔案…</translation>
    </message>
    <message>
        <source>Load Sample Audio</source>
        <translation>載入範例音訊</translation>
    </message>
    <message>
        <source>Pick a ready-made AEC Speaker Playback: speech or pink noise.</source>
        <translation>選擇現成的 AEC 揚聲器播放：語音或粉紅噪音。</translation>
    </message>
    <message>
        <source>Pick the audio the AEC Speaker plays while you record. The echo-cancelling track removes it from the mics.</source>
        <translation>選擇錄音時 AEC 揚聲器播放的音訊。回音消除音軌會將其從麥克風中去除。</translation>
    </message>
    <message>
        <source>Remove the AEC Speaker Playback.</source>
        <translation>移除 AEC 揚聲器播放。</translation>
    </message>
    <message>
        <source>(this file has no AEC Speaker Playback channel)</source>
        <translation>（此檔案沒有 AEC 揚聲器播放聲道）</translation>
    </message>
    <message>
        <source>(load the audio the AEC Speaker will play while you record)</source>
        <translation>（載入錄音時 AEC 揚聲器將播放的音訊）</translation>
    </message>
    <message>
        <source>(no AEC Speaker Playback)</source>
        <translation>（無 AEC 揚聲器播放）</translation>
    </message>
</context>
<context>
    <name>FailureReason</name>
    <message>
        <source>it is a folder</source>
        <translation>它是一個資料夾</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>它不是檔案</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>它不存在</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>權限遭拒</translation>
    </message>
    <message>
        <source>its disk can only be read</source>
        <translation>其磁碟為唯讀</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁碟已滿</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>另一個程式正在使用它</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>記憶體不足</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>系統拒絕了它</translation>
    </message>
    <message>
        <source>it is larger than the program reads</source>
        <translation>它超出了程式可讀取的大小</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>它不是有效的 JSON</translation>
    </message>
    <message>
        <source>it holds a value the program cannot use</source>
        <translation>其中有程式無法使用的值</translation>
    </message>
    <message>
        <source>an unexpected error (the log has the details)</source>
        <translation>意外錯誤（詳情見記錄檔）</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>{n} bytes</source>
        <translation>{n} 位元組</translation>
    </message>
    <message>
        <source>WAV audio</source>
        <translation>WAV 音訊</translation>
    </message>
    <message>
        <source>FLAC audio</source>
        <translation>FLAC 音訊</translation>
    </message>
    <message>
        <source>Zip archive</source>
        <translation>Zip 封存檔</translation>
    </message>
    <message>
        <source>Tar archive (bzip-compressed)</source>
        <translation>Tar 封存檔 (bzip 格式壓縮)</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG 影像</translation>
    </message>
    <message>
        <source>AM</source>
        <comment>the day period before noon</comment>
        <translation>上午</translation>
    </message>
    <message>
        <source>PM</source>
        <comment>the day period after noon</comment>
        <translation>下午</translation>
    </message>
</context>
<context>
    <name>FileWidget</name>
    <message>
        <source>Preparing the kits…</source>
        <translation>正在準備套件…</translation>
    </message>
    <message>
        <source>Section:</source>
        <translation>區段：</translation>
    </message>
    <message>
        <source>Restrict every track of this recording to the selected section. Detected from a matching Audacity *_labels.txt next to the .wav.</source>
        <translation>將此錄音的每條音軌限制在所選區段。區段取自 .wav 旁邊相符的 Audacity *_labels.txt。</translation>
    </message>
    <message>
        <source>Vantrel:</source>
        <translation>Vantrel：</translation>
    </message>
    <message>
        <source>+ Add Track</source>
        <translation>+ 新增音軌</translation>
    </message>
    <message>
        <source>Close this recording</source>
        <translation>關閉此錄音</translation>
    </message>
    <message>
        <source>Swap Recording…</source>
        <translation>替換錄音…</translation>
    </message>
    <message>
        <source>Swap this recording for another file, keeping the Vantrel and every track&apos;s settings. The file must suit them: same channel count, and a sample rate every track can still run at.</source>
        <translation>用另一個檔案替換此錄音，保留 Vantrel 和每條音軌的設定。該檔案必須與之相符：聲道數相同，且取樣率仍適用於每條音軌。</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Duplicate this recording</source>
        <translation>複製此錄音</translation>
    </message>
    <message>
        <source>Duplicate this recording: a copy with its Vantrel, section and every track&apos;s settings, added right below it.</source>
        <translation>複製此錄音：一個帶有其 Vantrel、區段和每條音軌設定的副本，新增在其正下方。</translation>
    </message>
    <message>
        <source>Open the DoA window for this recording — live while recording, or offline replay for a loaded recording that was saved with its DoA video.</source>
        <translation>開啟此錄音的 DoA 視窗——錄音時為即時，已載入且與其 DoA 影片一起儲存的錄音則為離線重播。</translation>
    </message>
    <message>
        <source>Ambisonics</source>
        <translation>全景聲</translation>
    </message>
    <message>
        <source>Listen to this Pellavine recording from inside a 3D view of the room, on headphones: the sound turns as you look around.</source>
        <translation>戴上耳機，在房間的 3D 視圖中收聽此 Pellavine 錄音：環顧四周時聲音隨之轉動。</translation>
    </message>
    <message>
        <source>Transcription</source>
        <translation>轉寫</translation>
    </message>
    <message>
        <source>Transcribe every track of this recording, and score each one&apos;s word error rate against a reference text.</source>
        <translation>轉寫此錄音的每條音軌，並根據參考文字為每條音軌計算詞錯誤率。</translation>
    </message>
    <message>
        <source>Start capturing raw audio from the selected input device at its native rate. Records every device channel; Save trims to the chosen hardware&apos;s channel count.</source>
        <translation>以原生取樣率開始從所選輸入裝置擷取原始音訊。錄製裝置的每個聲道；儲存時裁剪為所選硬體的聲道數。</translation>
    </message>
    <message>
        <source>■ Stop</source>
        <translation>■ 停止</translation>
    </message>
    <message>
        <source>● Record</source>
        <translation>● 錄音</translation>
    </message>
    <message>
        <source>Export Raw Audio and Video…</source>
        <translation>匯出原始音訊和影片…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk, together with the DoA camera video and its sync file. The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>將原始多聲道錄音連同 DoA 攝影機影片及其同步檔案儲存到磁碟。音軌的處理輸出不在此儲存 -- 請使用各音軌自己的「匯出音軌」。</translation>
    </message>
    <message>
        <source>Export Raw Audio…</source>
        <translation>匯出原始音訊…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk. The file holds the chosen hardware&apos;s channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>將原始多聲道錄音儲存到磁碟。檔案包含所選硬體的聲道數（Corvane 為 6，QM410 為 2，External 為 12）。音軌的處理輸出不在此儲存 -- 請使用各音軌自己的「匯出音軌」。</translation>
    </message>
    <message>
        <source>Each recording keeps at least one track</source>
        <translation>每個錄音至少保留一條音軌</translation>
    </message>
    <message>
        <source>Remove this track</source>
        <translation>移除此音軌</translation>
    </message>
    <message>
        <source>DoA</source>
        <translation>聲源方向</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose a source on one of this slot&apos;s tracks before recording.</source>
        <translation>錄音前請在此槽位的某條音軌上選擇一個音源。</translation>
    </message>
    <message>
        <source>Stop playback before recording.</source>
        <translation>錄音前請先停止播放。</translation>
    </message>
    <message>
        <source> Video: {frames} frames, {mb:.0f} MB.</source>
        <translation> 影片：{frames} 幀，{mb:.0f} MB。</translation>
    </message>
    <message>
        <source>{hardware!r} has no 4-channel WXYZ mapping — can&apos;t open DoA window.</source>
        <translation>{hardware!r} 沒有 4 通道 WXYZ 對應——無法開啟 DoA 視窗。</translation>
    </message>
    <message>
        <source>Kelvarinth Vantrel Interface v{version}</source>
        <translation>Kelvarinth Vantrel Interface v{version}</translation>
    </message>
    <message>
        <source>Drag .wav or .flac onto the window to load</source>
        <translation>將 .wav 或 .flac 檔案拖到視窗上即可載入</translation>
    </message>
    <message>
        <source>Live Recording</source>
        <translation>即時錄音</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>頻譜圖</translation>
    </message>
    <message>
        <source>Toggle spectrogram view (log frequency, 40 Hz – Nyquist)</source>
        <translation>切換頻譜圖檢視（對數頻率，40 Hz – 奈奎斯特）</translation>
    </message>
    <message>
        <source>Benchmark Platform:</source>
        <translation>基準測試平台：</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>輸入：</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>輸出：</translation>
    </message>
    <message>
        <source>AEC Speaker:</source>
        <translation>AEC 揚聲器：</translation>
    </message>
    <message>
        <source>Same as Output</source>
        <translation>與輸出相同</translation>
    </message>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>將 .wav 或 .flac 檔案拖到此處
或按一下「載入錄音」</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>選項(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>語言(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>說明(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>偵錯(&amp;D)</translation>
    </message>
    <message>
        <source>Load &amp;Sample Recording</source>
        <translation>載入範例錄音(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;User Manuals</source>
        <translation>使用者手冊(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Load Recording…</source>
        <translation>載入錄音(&amp;L)…</translation>
    </message>
    <message>
        <source>Load one or more .wav or .flac files.</source>
        <translation>載入一個或多個 .wav 或 .flac 檔案。</translation>
    </message>
    <message>
        <source>Load &amp;Plugin…</source>
        <translation>載入外掛程式(&amp;P)…</translation>
    </message>
    <message>
        <source>Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive holding one.</source>
        <translation>從 .kvp / .kvp2 外掛程式檔案，或包含外掛程式的 .zip / .tar.bz2 壓縮檔載入一個或多個外掛程式 Vantrel Kit。</translation>
    </message>
    <message>
        <source>Open Plugins &amp;Folder</source>
        <translation>開啟外掛程式資料夾(&amp;F)</translation>
    </message>
    <message>
        <source>Open the folder the app loads .kvp plugins from in the file explorer.</source>
        <translation>在檔案總管中開啟應用程式載入 .kvp 外掛程式的資料夾。</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer &amp;Calibration…</source>
        <translation>載入 Generalized Beamformer 校準(&amp;C)…</translation>
    </message>
    <message>
        <source>Load .ziz calibrations for this session; those in the calibrations folder load at every start.</source>
        <translation>為本次工作階段載入 .ziz 校準；校準資料夾中的校準會在每次啟動時載入。</translation>
    </message>
    <message>
        <source>Open &amp;Generalized Beamformer Folder</source>
        <translation>開啟 Generalized Beamformer 資料夾(&amp;G)</translation>
    </message>
    <message>
        <source>Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file explorer.</source>
        <translation>在檔案總管中開啟您的 Generalized Beamformer 校準資料夾，其中的校準會在每次啟動時載入。</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>結束(&amp;X)</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>結束應用程式。</translation>
    </message>
    <message>
        <source>Automatic &amp;Normalization</source>
        <translation>自動正規化(&amp;N)</translation>
    </message>
    <message>
        <source>Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks display at their raw output amplitude. Exported .wav files always carry the raw output either way.</source>
        <translation>對每條處理後的音軌按峰值正規化顯示，使其波形填滿 ±1 範圍。關閉時，音軌以原始輸出振幅顯示。無論如何，匯出的 .wav 檔案一律為原始輸出。</translation>
    </message>
    <message>
        <source>&amp;Apply DoA to Recording…</source>
        <translation>對錄音套用 DoA(&amp;A)…</translation>
    </message>
    <message>
        <source>Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; writes the tracked directions as &lt;name&gt;_doa.txt and the video with the dot drawn on it as &lt;name&gt;_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file &lt;name&gt;.txt beside it, also scores the result and writes &lt;name&gt;_score.png.</source>
        <translation>對磁碟上已有的錄音執行到達方向 (DoA) 追蹤。選擇 .wav 或 .avi；將追蹤到的方向寫入 &lt;name&gt;_doa.txt，並將畫上圓點的影片寫入 &lt;name&gt;_doa.avi。Pellavine 錄音沒有影片：只需方向時請選擇其 .wav。若旁邊有 Audacity 標籤檔 &lt;name&gt;.txt，也會為結果評分並寫入 &lt;name&gt;_score.png。</translation>
    </message>
    <message>
        <source>Generate Generalized Beamformer &amp;Calibration…</source>
        <translation>產生 Generalized Beamformer 校準(&amp;C)…</translation>
    </message>
    <message>
        <source>Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the Generalized Beamformer lists.</source>
        <translation>根據裝置的一段 3QUEST 錄音量測該裝置，並將校準儲存為 .ziz 檔案，Generalized Beamformer 會列出它。</translation>
    </message>
    <message>
        <source>Open the {name} user manual (PDF).</source>
        <translation>開啟 {name} 使用者手冊 (PDF)。</translation>
    </message>
    <message>
        <source>&amp;Check for Update…</source>
        <translation>檢查更新(&amp;C)…</translation>
    </message>
    <message>
        <source>Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.</source>
        <translation>向 Kelvarinth 下載伺服器詢問是否有較新版本的 Vantrel Interface。</translation>
    </message>
    <message>
        <source>Change&amp;log…</source>
        <translation>變更記錄(&amp;L)…</translation>
    </message>
    <message>
        <source>Show the per-version history of changes to the Vantrel Interface.</source>
        <translation>顯示 Vantrel Interface 各版本的變更歷史。</translation>
    </message>
    <message>
        <source>&amp;Third-Party Licenses…</source>
        <translation>第三方授權(&amp;T)…</translation>
    </message>
    <message>
        <source>Show the open-source notices and license texts of the third-party components bundled with this application.</source>
        <translation>顯示本應用程式隨附之第三方元件的開放原始碼聲明與授權文字。</translation>
    </message>
    <message>
        <source>&amp;View Logs</source>
        <translation>檢視記錄(&amp;V)</translation>
    </message>
    <message>
        <source>Open the current session&apos;s diagnostic log (application.log) in the default text editor.</source>
        <translation>在預設文字編輯器中開啟目前工作階段的診斷記錄 (application.log)。</translation>
    </message>
    <message>
        <source>&amp;Reload Plugins</source>
        <translation>重新載入外掛程式(&amp;R)</translation>
    </message>
    <message>
        <source>Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a recompile takes effect without restarting (development channel only).</source>
        <translation>從磁碟重新載入所有已載入的外掛程式（內建及 .kvp）並使所有快取結果失效，讓重新編譯不需重新啟動即可生效（僅限開發通道）。</translation>
    </message>
    <message>
        <source>&amp;Clear Cache…</source>
        <translation>清除快取(&amp;C)…</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models; they download again when next needed (development channel only).</source>
        <translation>刪除已下載的範例錄音與語音轉文字模型；下次需要時會重新下載（僅限開發通道）。</translation>
    </message>
    <message>
        <source>Open &amp;Benchmark Results</source>
        <translation>開啟基準測試結果(&amp;B)</translation>
    </message>
    <message>
        <source>Open the benchmark results behind each track&apos;s MCPS and memory, in the application that opens CSV files (development channel only).</source>
        <translation>在開啟 CSV 檔案的應用程式中開啟每條音軌 MCPS 與記憶體所依據的基準測試結果（僅限開發通道）。</translation>
    </message>
    <message>
        <source>Open Samples Folder</source>
        <translation>開啟範例資料夾</translation>
    </message>
    <message>
        <source>Open the folder downloaded samples are cached in, in the file explorer.</source>
        <translation>在檔案總管中開啟快取已下載範例的資料夾。</translation>
    </message>
    <message>
        <source>View &amp;Settings File</source>
        <translation>檢視設定檔(&amp;S)</translation>
    </message>
    <message>
        <source>Open the user settings file (language, last export folder, ...) in the default text editor.</source>
        <translation>在預設文字編輯器中開啟使用者設定檔（語言、上次匯出資料夾等）。</translation>
    </message>
    <message>
        <source>Update &amp;Orv Firmware…</source>
        <translation>更新 Orv 韌體(&amp;O)…</translation>
    </message>
    <message>
        <source>Flash the Orv with the raw firmware the Vantrel needs (development channel only).</source>
        <translation>為 Orv 燒錄 Vantrel 所需的原始韌體（僅限開發通道）。</translation>
    </message>
    <message>
        <source>Failed to open {filename}: {error}</source>
        <translation>無法開啟 {filename}：{error}</translation>
    </message>
    <message>
        <source>Loading plugins…</source>
        <translation>正在載入外掛程式…</translation>
    </message>
    <message>
        <source>Skipped {count} paths: {details}</source>
        <translation>已略過 {count} 個路徑：{details}</translation>
    </message>
    <message>
        <source>User manual not found: {name}.pdf — please reinstall the application.</source>
        <translation>找不到使用者手冊：{name}.pdf — 請重新安裝應用程式。</translation>
    </message>
    <message>
        <source>Software update only works in the installed build, not when running from source.</source>
        <translation>軟體更新僅適用於安裝版本，從原始碼執行時無法使用。</translation>
    </message>
    <message>
        <source>Software update is not available in this build: {error}</source>
        <translation>此版本不提供軟體更新：{error}</translation>
    </message>
    <message>
        <source>Log file not found: {path}</source>
        <translation>找不到記錄檔：{path}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>找不到設定檔：{path}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>找不到基準測試結果。</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>無法開啟 {path}：{error}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>請先停止錄音，再更新 Orv 的韌體。</translation>
    </message>
    <message>
        <source>Device rescan failed: {error}</source>
        <translation>重新掃描裝置失敗：{error}</translation>
    </message>
    <message>
        <source>Could not list audio input devices: {error}</source>
        <translation>無法列出音訊輸入裝置：{error}</translation>
    </message>
    <message>
        <source>Could not list audio devices: {error}</source>
        <translation>無法列出音訊裝置：{error}</translation>
    </message>
    <message>
        <source>  — unsupported sample rate</source>
        <translation>  — 不支援的取樣率</translation>
    </message>
    <message>
        <source>No input device</source>
        <translation>無輸入裝置</translation>
    </message>
    <message>
        <source>{product_name} detected; no Kelvarinth CDC port found for raw-mode switch.</source>
        <translation>偵測到 {product_name}；找不到用於切換至原始模式的 Kelvarinth CDC 連接埠。</translation>
    </message>
    <message>
        <source>Switching {product_name} to raw mode on {com_port}…</source>
        <translation>正在透過 {com_port} 將 {product_name} 切換至原始模式…</translation>
    </message>
    <message>
        <source>Sent &apos;{cmd}&apos; — waiting for {product_name} to re-enumerate…</source>
        <translation>已傳送「{cmd}」— 正在等待 {product_name} 重新列舉…</translation>
    </message>
    <message>
        <source>WDM-KS could not open this device, so it is being captured through WASAPI shared mode via &quot;{wasapi_name}&quot;. Audio now passes through the Windows audio engine instead of bypassing it — you must configure the device manually (sample rate, channel count, and disable enhancements such as Voice Clarity) for correct operation.</source>
        <translation>WDM-KS 無法開啟此裝置，因此正透過 WASAPI 共用模式經由 &quot;{wasapi_name}&quot; 擷取。音訊現在會經過 Windows 音訊引擎而非略過它 — 您必須手動設定該裝置（取樣率、聲道數，並停用 Voice Clarity 等增強功能）才能正常運作。</translation>
    </message>
    <message>
        <source>Load recording(s)</source>
        <translation>載入錄音</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)</source>
        <translation>音訊檔案 (*.wav *.flac);;WAV 檔案 (*.wav);;FLAC 檔案 (*.flac);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>Loading {basename}… {pct:.0f}%</source>
        <translation>正在載入 {basename}… {pct:.0f}%</translation>
    </message>
    <message>
        <source>Loaded {basename}.</source>
        <translation>已載入 {basename}。</translation>
    </message>
    <message>
        <source>Recording error ({name}): {msg}</source>
        <translation>錄音錯誤（{name}）：{msg}</translation>
    </message>
    <message>
        <source>Load error ({name}): {msg}</source>
        <translation>載入錯誤（{name}）：{msg}</translation>
    </message>
    <message>
        <source>Nothing to export — render hasn&apos;t completed.</source>
        <translation>沒有可匯出的內容 — 算繪尚未完成。</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>匯出失敗：{error}</translation>
    </message>
    <message>
        <source>Exported {filename}</source>
        <translation>已匯出 {filename}</translation>
    </message>
    <message>
        <source>Closed {basename}.</source>
        <translation>已關閉 {basename}。</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>沒有可復原的操作。</translation>
    </message>
    <message>
        <source>Can&apos;t undo -- the file is no longer on disk.</source>
        <translation>無法復原 -- 檔案已不在磁碟上。</translation>
    </message>
    <message>
        <source>Restored {basename}.</source>
        <translation>已還原 {basename}。</translation>
    </message>
    <message>
        <source>Can&apos;t undo track -- its recording is no longer open.</source>
        <translation>無法復原音軌 -- 其錄音已不再開啟。</translation>
    </message>
    <message>
        <source>Restored track.</source>
        <translation>已還原音軌。</translation>
    </message>
    <message>
        <source>Wait for {basename} to finish loading.</source>
        <translation>請等待 {basename} 載入完成。</translation>
    </message>
    <message>
        <source>Duplicated {basename}.</source>
        <translation>已複製 {basename}。</translation>
    </message>
    <message>
        <source>Swap {basename} for another recording</source>
        <translation>將 {basename} 替換為另一個錄音</translation>
    </message>
    <message>
        <source>Can&apos;t swap in this recording</source>
        <translation>無法換入此錄音</translation>
    </message>
    <message>
        <source>The current recording is unchanged.</source>
        <translation>目前的錄音未變更。</translation>
    </message>
    <message>
        <source>Swapping in {basename}…</source>
        <translation>正在換入 {basename}…</translation>
    </message>
    <message>
        <source>{kit} can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>{kit} 無法在 {name}（{channels} 個聲道，{rate} kHz）上執行。</translation>
    </message>
    <message>
        <source>Track {n} plays channel {ch}, which {name} doesn&apos;t have ({channels} channels).</source>
        <translation>音軌 {n} 播放聲道 {ch}，但 {name} 沒有該聲道（{channels} 個聲道）。</translation>
    </message>
    <message>
        <source>Track {n} ({mode}) can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>音軌 {n}（{mode}）無法在 {name}（{channels} 個聲道，{rate} kHz）上執行。</translation>
    </message>
    <message>
        <source>Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can&apos;t provide.</source>
        <translation>音軌 {n} 以 {track_rate} kHz 執行，而 {name}（{rate} kHz）無法提供。</translation>
    </message>
    <message>
        <source>Horizontal angle (°)</source>
        <translation>水平角度 (°)</translation>
    </message>
    <message>
        <source>Updated {name} configuration for this track.</source>
        <translation>已更新此軌道的 {name} 設定。</translation>
    </message>
    <message>
        <source>Processing: {source}… (10s chunks)</source>
        <translation>正在處理：{source}…（每塊 10 秒）</translation>
    </message>
    <message>
        <source>{job} ready</source>
        <translation>{job} 已就緒</translation>
    </message>
    <message>
        <source>Processing {job}: chunk {idx}/{n_chunks}</source>
        <translation>正在處理 {job}：第 {idx}/{n_chunks} 塊</translation>
    </message>
    <message>
        <source>Error processing {job}: {msg}</source>
        <translation>處理 {job} 時出錯：{msg}</translation>
    </message>
    <message>
        <source>{job}: {msg}</source>
        <translation>{job}：{msg}</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>（未選擇演算法）</translation>
    </message>
    <message>
        <source>no algorithm selected</source>
        <translation>未選擇演算法</translation>
    </message>
    <message>
        <source>still rendering — wait for the waveform, then press Update</source>
        <translation>仍在算繪 — 請等待波形出現，然後按「更新」</translation>
    </message>
    <message>
        <source>nothing rendered for this track</source>
        <translation>此音軌尚未算繪任何內容</translation>
    </message>
    <message>
        <source>Stop playback first — the Ambisonics window uses the audio devices itself.</source>
        <translation>請先停止播放 — Ambisonics 視窗會自行使用音訊裝置。</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available — can&apos;t open the Ambisonics window.</source>
        <translation>Pellavine 套件無法使用 — 無法開啟 Ambisonics 視窗。</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the Ambisonics window: {error}</source>
        <translation>無法開啟 Ambisonics 視窗：{error}</translation>
    </message>
    <message>
        <source>Skipped {filename}: {reason}</source>
        <translation>已略過 {filename}：{reason}</translation>
    </message>
    <message>
        <source>Load Plugin</source>
        <translation>載入外掛程式</translation>
    </message>
    <message>
        <source>These plugins could not be loaded:

{details}</source>
        <translation>無法載入以下外掛程式：

{details}</translation>
    </message>
    <message>
        <source>Loaded plugin “{version}” ({n} interface(s)).</source>
        <translation>已載入外掛程式「{version}」（{n} 個介面）。</translation>
    </message>
    <message>
        <source>Loaded {count} plugins: {names}.</source>
        <translation>已載入 {count} 個外掛程式：{names}。</translation>
    </message>
    <message>
        <source>Select plugin(s)</source>
        <translation>選擇外掛程式</translation>
    </message>
    <message>
        <source>Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)</source>
        <translation>Kelvarinth 外掛程式 (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>built-in kits</source>
        <translation>內建套件</translation>
    </message>
    <message>
        <source>Can&apos;t reload plugins while processing is in progress — try again in a moment.</source>
        <translation>處理進行中時無法重新載入外掛程式 — 請稍後再試。</translation>
    </message>
    <message>
        <source>Reload Plugins</source>
        <translation>重新載入外掛程式</translation>
    </message>
    <message>
        <source>Some plugins failed to reload (previous build kept loaded):

{details}</source>
        <translation>部分外掛程式重新載入失敗（保留已載入的舊版本）：

{details}</translation>
    </message>
    <message>
        <source>Reloaded: {names}.</source>
        <translation>已重新載入：{names}。</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer Calibration</source>
        <translation>載入 Generalized Beamformer 校準</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer 校準 (*.ziz)</translation>
    </message>
    <message>
        <source>Calibration loaded: Vantrel &gt; {kits}</source>
        <translation>已載入校準：Vantrel &gt; {kits}</translation>
    </message>
    <message>
        <source>These calibrations could not be loaded:

{details}</source>
        <translation>無法載入以下校準：

{details}</translation>
    </message>
    <message>
        <source>Generate Calibration</source>
        <translation>產生校準</translation>
    </message>
    <message>
        <source>{file} already exists. Replace it?</source>
        <translation>{file} 已存在。要取代嗎？</translation>
    </message>
    <message>
        <source>Saved {file}, but it could not be listed: {err}</source>
        <translation>已儲存 {file}，但無法將其列出：{err}</translation>
    </message>
    <message>
        <source>Saved {file}.

Choose Vantrel &gt; {kit} to use it.</source>
        <translation>已儲存 {file}。

選擇 Vantrel &gt; {kit} 即可使用。</translation>
    </message>
    <message>
        <source>It is listed for this session. Copy it into {folder} to have it at every start, or load it again with File &gt; Load Generalized Beamformer Calibration.</source>
        <translation>它已在本次工作階段中列出。將其複製到 {folder} 可在每次啟動時使用，或透過「檔案 &gt; 載入 Generalized Beamformer 校準」再次載入。</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}…</source>
        <translation>正在根據 {take} 校準 {name}…</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}… {s} s</source>
        <translation>正在根據 {take} 校準 {name}… {s} 秒</translation>
    </message>
    <message>
        <source>Generate Calibration failed</source>
        <translation>產生校準失敗</translation>
    </message>
    <message>
        <source>Check for Update is not available on Linux: the Vantrel Interface for Linux is updated through the package or archive it was installed from.</source>
        <translation>Linux 上不提供檢查更新：Linux 版 Vantrel Interface 透過安裝時所用的套件或壓縮檔進行更新。</translation>
    </message>
    <message>
        <source>Apply DoA to recording</source>
        <translation>對錄音套用 DoA</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)</source>
        <translation>錄音 (*.wav *.flac *.avi);;音訊檔案 (*.wav *.flac);;視訊檔案 (*.avi);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>A Pellavine recording needs no video: load it with the Pellavine selected as its Vantrel, then try again.</source>
        <translation>Pellavine 錄音不需要視訊：請在其 Vantrel 中選擇 Pellavine 後載入它，然後再試一次。</translation>
    </message>
    <message>
        <source>Can&apos;t apply DoA</source>
        <translation>無法套用 DoA</translation>
    </message>
    <message>
        <source>This recording was made with {kit}, whose camera comes with its plugin. Load that plugin and try again.</source>
        <translation>此錄音使用 {kit} 錄製，其相機隨外掛程式提供。請載入該外掛程式後再試一次。</translation>
    </message>
    <message>
        <source>No camera calibration was found, so the dot can&apos;t be placed on the video.</source>
        <translation>找不到相機校正，因此無法在視訊上放置點。</translation>
    </message>
    <message>
        <source>The camera calibration at {path} couldn&apos;t be read.</source>
        <translation>無法讀取 {path} 的相機校正。</translation>
    </message>
    <message>
        <source>The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries the raw microphone channels.</source>
        <translation>追蹤器從未鎖定聲源，因此視訊上沒有點。請檢查錄音是否包含原始麥克風聲道。</translation>
    </message>
    <message>
        <source>This pair had no sync file, so the video timing was estimated from its frame count. The dot may lag the picture slightly.</source>
        <translation>這組檔案沒有同步檔，因此視訊時間依影格數估算。點可能稍微落後於畫面。</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available, so its recording can&apos;t be analyzed.</source>
        <translation>Pellavine 套件無法使用，因此無法分析其錄音。</translation>
    </message>
    <message>
        <source>The estimator never found a source. Check that the recording carries the Pellavine&apos;s raw W, X, Y and Z channels.</source>
        <translation>估計器從未找到聲源。請檢查錄音是否包含 Pellavine 的原始 W、X、Y 和 Z 聲道。</translation>
    </message>
    <message>
        <source>Analyzing {name}…</source>
        <translation>正在分析 {name}…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply DoA</source>
        <translation>套用 DoA</translation>
    </message>
    <message>
        <source>Rendering {name}…</source>
        <translation>正在算繪 {name}…</translation>
    </message>
    <message>
        <source>Apply DoA failed</source>
        <translation>套用 DoA 失敗</translation>
    </message>
    <message>
        <source>Apply DoA cancelled.</source>
        <translation>已取消套用 DoA。</translation>
    </message>
    <message>
        <source>{name} — {locked} tracked updates over {dur}s.</source>
        <translation>{name} — 在 {dur} 秒內有 {locked} 次追蹤更新。</translation>
    </message>
    <message>
        <source>Azimuth: azimuth error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>方位角：方位角誤差 {err}° · 偵測率 {det}% · 誤報率 {fa}%</translation>
    </message>
    <message>
        <source>Azimuth+Elevation: angular error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>方位角+仰角：角度誤差 {err}° · 偵測率 {det}% · 誤報率 {fa}%</translation>
    </message>
    <message>
        <source>Scored against {labels} ({n} labels):</source>
        <translation>對照 {labels} 評分（{n} 個標籤）：</translation>
    </message>
    <message>
        <source>Wrote:</source>
        <translation>已寫入：</translation>
    </message>
    <message>
        <source>{labels} is beside this recording but holds no readable labels, so the result wasn&apos;t scored. Each line needs a start time, an end time and a direction, tab-separated — for example:</source>
        <translation>{labels} 位於此錄音旁，但沒有可讀的標籤，因此未評分。每行需要開始時間、結束時間與方向，以定位字元分隔 — 例如：</translation>
    </message>
    <message>
        <source>DoA applied</source>
        <translation>已套用 DoA</translation>
    </message>
    <message>
        <source>DoA applied to {name} — angular error {err}°, detection {det}%, false alarm {fa}%.</source>
        <translation>已對 {name} 套用 DoA — 角度誤差 {err}°，偵測率 {det}%，誤報率 {fa}%。</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values} and {video}.</source>
        <translation>已對 {name} 套用 DoA — 已寫入 {values} 和 {video}。</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values}.</source>
        <translation>已對 {name} 套用 DoA — 已寫入 {values}。</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the AEC Speaker Playback: {error}</source>
        <translation>無法啟動 AEC 揚聲器播放：{error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? The playback is left unaligned.</source>
        <translation>AEC 揚聲器播放校準失敗：掃頻沒有清晰的回音。AEC 揚聲器是否已開啟？播放維持未對齊。</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; the playback now leads the echo by {lead:.1f} ms.</source>
        <translation>AEC 揚聲器播放已校準：回音在播放後 {ms:.1f} ms 到達麥克風；播放現在領先回音 {lead:.1f} ms。</translation>
    </message>
    <message>
        <source>channel {n}</source>
        <translation>聲道 {n}</translation>
    </message>
    <message>
        <source>Choose the AEC Speaker Playback</source>
        <translation>選擇 AEC 揚聲器播放</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;All files (*)</source>
        <translation>音訊檔案 (*.wav *.flac);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the AEC Speaker Playback: {error}</source>
        <translation>無法讀取 AEC 揚聲器播放：{error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback {name} loaded: it plays when you record.</source>
        <translation>已載入 AEC 揚聲器播放 {name}：錄音時會播放。</translation>
    </message>
    <message>
        <source>Playback is unavailable while recording — stop the recorder first.</source>
        <translation>錄音時無法播放 — 請先停止錄音機。</translation>
    </message>
    <message>
        <source>{basename}: {source}  ▶  from {time_seconds:.3f} s</source>
        <translation>{basename}：{source}  ▶  從 {time_seconds:.3f} 秒起</translation>
    </message>
    <message>
        <source>AEC Speaker Playback</source>
        <translation>AEC 揚聲器播放</translation>
    </message>
    <message>
        <source>(no sample audio available)</source>
        <translation>（沒有可用的範例音訊）</translation>
    </message>
    <message>
        <source>Live monitoring off.</source>
        <translation>即時監聽已關閉。</translation>
    </message>
    <message>
        <source>Live monitoring: track not found.</source>
        <translation>即時監聽：找不到音軌。</translation>
    </message>
    <message>
        <source>Live monitoring: pick a source first.</source>
        <translation>即時監聽：請先選擇一個來源。</translation>
    </message>
    <message>
        <source>Live monitoring: no factory for &apos;{source}&apos;.</source>
        <translation>即時監聽：沒有 &apos;{source}&apos; 的工廠。</translation>
    </message>
    <message>
        <source>Live monitoring (recording): {source}</source>
        <translation>即時監聽（錄音中）：{source}</translation>
    </message>
    <message>
        <source>Live monitoring: no input device selected.</source>
        <translation>即時監聽：未選擇輸入裝置。</translation>
    </message>
    <message>
        <source>Live monitoring: {error}</source>
        <translation>即時監聽：{error}</translation>
    </message>
    <message>
        <source>Live monitoring: {source}</source>
        <translation>即時監聽：{source}</translation>
    </message>
    <message>
        <source>Live monitoring isn&apos;t available on an echo-cancelling track.</source>
        <translation>回音消除音軌不支援即時監聽。</translation>
    </message>
    <message>
        <source>One Live Recording at a time — close the current one (its ×) to add another.</source>
        <translation>一次只能有一個即時錄音 — 關閉目前的錄音（點其 ×）後再新增。</translation>
    </message>
    <message>
        <source>No input device available. Connect an input device — it appears in the Input dropdown automatically.</source>
        <translation>沒有可用的輸入裝置。請連接輸入裝置 — 它會自動出現在「輸入」下拉選單中。</translation>
    </message>
    <message>
        <source>Add a Live Recording. Choose its Vantrel, then click Record.</source>
        <translation>新增即時錄音。選擇其 Vantrel，然後點擊「錄音」。</translation>
    </message>
    <message>
        <source>There is already a Live Recording — close it (its ×) before adding another.</source>
        <translation>已有一個即時錄音 — 新增另一個之前請先關閉它（按一下其 ×）。</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown.</source>
        <translation>未選擇輸入裝置。請從「輸入」下拉選單中選擇一個。</translation>
    </message>
    <message>
        <source>{basename}: pick hardware then click ● Record.</source>
        <translation>{basename}：選擇硬體，然後按一下「● 錄音」。</translation>
    </message>
    <message>
        <source>Another recorder is already capturing — stop it first.</source>
        <translation>另一個錄音機正在擷取 — 請先停止它。</translation>
    </message>
    <message>
        <source>Couldn&apos;t allocate {n_total} × {n_channels} float32 — reduce RECORDER_MAX_SEC.</source>
        <translation>無法配置 {n_total} × {n_channels} 個 float32 — 請減小 RECORDER_MAX_SEC。</translation>
    </message>
    <message>
        <source>input device</source>
        <translation>輸入裝置</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown, then try again.</source>
        <translation>未選擇輸入裝置。請從「輸入」下拉選單中選擇一個，然後再試一次。</translation>
    </message>
    <message>
        <source>Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}…</source>
        <translation>正在從 {device_name} 錄製 {basename}（{n_channels} 聲道 @ {khz:g} kHz，最長 {max_sec}s）…</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>正在播放</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暫停</translation>
    </message>
    <message>
        <source>Nothing to export — record first.</source>
        <translation>沒有可匯出的內容 — 請先錄音。</translation>
    </message>
    <message>
        <source>Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}</source>
        <translation>已匯出 {filename}（{n_export} 聲道，{duration_s:.2f}s）。{extra}</translation>
    </message>
    <message>
        <source>Downloading samples…</source>
        <translation>正在下載範例…</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>範例</translation>
    </message>
    <message>
        <source>Sample download cancelled.</source>
        <translation>範例下載已取消。</translation>
    </message>
    <message>
        <source>This sample is no longer available online — check for an application update.</source>
        <translation>此範例已無法線上取得 — 請檢查應用程式更新。</translation>
    </message>
    <message>
        <source>Sample download failed: {error}</source>
        <translation>範例下載失敗：{error}</translation>
    </message>
    <message>
        <source>Close the Transcription windows and wait for any sample download to finish before clearing the cache.</source>
        <translation>清除快取前，請關閉轉寫視窗並等待所有範例下載完成。</translation>
    </message>
    <message>
        <source>Clear Cache failed: {error}</source>
        <translation>清除快取失敗：{error}</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models ({size} MB)?</source>
        <translation>刪除已下載的範例錄音與語音轉文字模型（{size} MB）？</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>清除快取</translation>
    </message>
    <message>
        <source>Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}</source>
        <translation>快取已部分清除：{count} 個檔案無法刪除，例如 {path}</translation>
    </message>
    <message>
        <source>Cache cleared ({size} MB).</source>
        <translation>快取已清除（{size} MB）。</translation>
    </message>
    <message>
        <source>  1. Right-click the speaker icon in the taskbar → “Sound settings”.
  2. Click the device under “Output” → “Properties”.
  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).</source>
        <translation>  1. 在工作列的喇叭圖示上按右鍵 → 「音效設定」。
  2. 按一下「輸出」下的裝置 → 「內容」。
  3. 在「格式」下選擇 48000 Hz 選項（例如「24 位元，48000 Hz」）。</translation>
    </message>
    <message>
        <source>  1. Open Audio MIDI Setup (Applications → Utilities).
  2. Select this device in the sidebar.
  3. Set “Format” to 48000 Hz.</source>
        <translation>  1. 打開「音訊 MIDI 設定」（應用程式 → 工具程式）。
  2. 在側邊欄中選擇此裝置。
  3. 將「格式」設為 48000 Hz。</translation>
    </message>
    <message>
        <source>  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).
  2. Select this device&apos;s output profile.
  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio configuration.</source>
        <translation>  1. 開啟聲音設定（例如 pavucontrol，或 GNOME/KDE 的「聲音」）。
  2. 選擇此裝置的輸出設定檔。
  3. 選擇 48000 Hz 取樣率，或在 PipeWire / PulseAudio 設定中設定 default-sample-rate = 48000。</translation>
    </message>
    <message>
        <source>This output device isn&apos;t configured for 48 kHz.
To fix this issue:
</source>
        <translation>此輸出裝置未設定為 48 kHz。
解決方法：
</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D), then azimuth only (1D).</source>
        <translation>搜尋：方位角與仰角（2D），然後僅方位角（1D）。</translation>
    </message>
    <message>
        <source>Search: azimuth only (1D).</source>
        <translation>搜尋：僅方位角（1D）。</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D).</source>
        <translation>搜尋：方位角與仰角（2D）。</translation>
    </message>
    <message>
        <source>Dominant direction (azimuth 0° straight ahead, positive to the right):</source>
        <translation>主要方向（方位角 0° 為正前方，向右為正）：</translation>
    </message>
    <message>
        <source>Dominant directions (azimuth 0° straight ahead, positive to the right):</source>
        <translation>主要方向（方位角 0° 為正前方，向右為正）：</translation>
    </message>
    <message>
        <source>azimuth {az}° — {share}% of tracked updates</source>
        <translation>方位角 {az}° —— 占追蹤更新的 {share}%</translation>
    </message>
    <message>
        <source>azimuth {az}°, elevation {el}° — {share}% of tracked updates</source>
        <translation>方位角 {az}°，仰角 {el}° —— 占追蹤更新的 {share}%</translation>
    </message>
    <message>
        <source>This recording&apos;s folder belongs to the program or can&apos;t be written, so the results went to {folder}</source>
        <translation>此錄音所在的資料夾屬於本程式或無法寫入，因此結果已儲存到 {folder}</translation>
    </message>
    <message>
        <source>Can&apos;t play: {error}</source>
        <translation>無法播放：{error}</translation>
    </message>
    <message>
        <source>Playback stopped at {time_seconds:.3f} s: the output device stopped playing — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track to play again.</source>
        <translation>播放在 {time_seconds:.3f} 秒處停止：輸出裝置已停止播放——它可能已被拔除，或其聲音伺服器已停止。請在「輸出」清單中選擇裝置，然後點擊音軌重新播放。</translation>
    </message>
    <message>
        <source>Nothing was recorded: the input device delivered no audio before the take ended. Check that it is connected and not muted, then try again.</source>
        <translation>未錄製任何內容：在錄音結束前，輸入裝置沒有提供任何音訊。請確認裝置已連接且未靜音，然後重試。</translation>
    </message>
    <message>
        <source>{count} problems; the latest: {text}</source>
        <translation>{count} 個問題；最新：{text}</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>{count} problems were reported, oldest first:</source>
        <translation>回報了 {count} 個問題（依時間先後）：</translation>
    </message>
    <message>
        <source>Details…</source>
        <translation>詳細資訊…</translation>
    </message>
    <message>
        <source>{basename}: {file} was not used: {reason}</source>
        <translation>{basename}：未使用 {file}：{reason}</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>正在取消…</translation>
    </message>
    <message>
        <source>Plugin loading cancelled: {n} file(s) not loaded.</source>
        <translation>已取消載入外掛：{n} 個檔案未載入。</translation>
    </message>
    <message>
        <source>Preparing the kits for this computer (done once): {seconds} s so far…</source>
        <translation>正在為這台電腦準備套件（僅此一次）：已用 {seconds} 秒…</translation>
    </message>
    <message>
        <source>Plugins folder</source>
        <translation>外掛資料夾</translation>
    </message>
    <message>
        <source>These plugins in the plugins folder could not be loaded:

{details}</source>
        <translation>外掛資料夾中的下列外掛無法載入：

{details}</translation>
    </message>
    <message>
        <source>The kit file {file} was not used: {reason}</source>
        <translation>未使用套件檔案 {file}：{reason}</translation>
    </message>
    <message>
        <source>No output device</source>
        <translation>無輸出裝置</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server could not be reached. Check the internet connection, then try again.</source>
        <translation>無法下載此範例：無法連線到其伺服器。請檢查網路連線，然後重試。</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: the transfer broke off before it ended. Check the internet connection, then try again.</source>
        <translation>無法下載此範例：傳輸在完成前中斷。請檢查網路連線，然後重試。</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server refused the request. Try again later; if it keeps failing, check for an application update.</source>
        <translation>無法下載此範例：其伺服器拒絕了要求。請稍後重試；如果一直失敗，請檢查應用程式更新。</translation>
    </message>
    <message>
        <source>The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if it keeps failing, check for an application update.</source>
        <translation>下載的範例已損毀（與其檢查碼不符），未予保留。請重試；如果一直失敗，請檢查應用程式更新。</translation>
    </message>
    <message>
        <source>It is in your calibrations folder {folder}, from which calibrations load at every start.</source>
        <translation>它位於您的校準資料夾 {folder} 中，每次啟動時都會從該資料夾載入校準。</translation>
    </message>
    <message>
        <source>The input device opened but delivered no audio within {seconds} s — it may be suspended, muted or in use by another program. Nothing was recorded: check the device, then try again.</source>
        <translation>輸入裝置已開啟，但在 {seconds} 秒內沒有提供任何音訊——它可能已暫停、靜音或正被其他程式使用。未錄製任何內容：請檢查裝置後重試。</translation>
    </message>
    <message>
        <source>The take ended after {captured} s: the input device stopped delivering audio for {seconds} s — it may have been unplugged, or its sound server stopped. What was captured is kept.</source>
        <translation>錄音在 {captured} 秒後結束：輸入裝置已有 {seconds} 秒未提供音訊——它可能已被拔除，或其聲音伺服器已停止。已擷取的內容已保留。</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知錯誤</translation>
    </message>
    <message>
        <source>Detected &lt;b&gt;{product_name}&lt;/b&gt;, which is not in raw mode.&lt;br&gt;&lt;br&gt;The recorder needs the device in raw mode (12 ch, 48 kHz). Switch it now by sending &lt;code&gt;{cmd}&lt;/code&gt; on {com_port}?&lt;br&gt;&lt;br&gt;The device will reboot and re-enumerate as &quot;Kelvarinth Raw&quot;. If you decline, the device is left out of the Input dropdown.</source>
        <translation>偵測到 &lt;b&gt;{product_name}&lt;/b&gt;，它不在原始模式。&lt;br&gt;&lt;br&gt;錄音器需要裝置處於原始模式（12 聲道，48 kHz）。現在透過在 {com_port} 上傳送 &lt;code&gt;{cmd}&lt;/code&gt; 切換嗎？&lt;br&gt;&lt;br&gt;裝置將重新啟動並以「Kelvarinth Raw」重新列舉。如果拒絕，該裝置不會出現在輸入下拉式清單中。</translation>
    </message>
    <message>
        <source>Failed to send &apos;{cmd}&apos;: {error}</source>
        <translation>傳送「{cmd}」失敗：{error}</translation>
    </message>
    <message>
        <source>Recording {n}</source>
        <translation>錄音 {n}</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>錄音</translation>
    </message>
    <message>
        <source>Export recording</source>
        <translation>匯出錄音</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>WAV 檔案 (*.wav)</translation>
    </message>
    <message>
        <source>Export processed .wav</source>
        <translation>匯出處理後的 .wav</translation>
    </message>
    <message>
        <source>no application is registered for this file</source>
        <translation>沒有為此檔案註冊應用程式</translation>
    </message>
    <message>
        <source>{file} doesn&apos;t exist.</source>
        <translation>{file} 不存在。</translation>
    </message>
    <message>
        <source>No audio recording found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>在 {file} 旁邊沒有找到音訊錄音。

應在同一資料夾中有 {expected}。</translation>
    </message>
    <message>
        <source>No video found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>在 {file} 旁邊沒有找到影片。

應在同一資料夾中有 {expected}。</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} Hz.</source>
        <translation>{file} 為 {found} Hz；到達方向（DoA）追蹤器以 {needed} Hz 執行。</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); this recording&apos;s direction-of-arrival (DoA) tracker needs at least {needed}.</source>
        <translation>{file} 有 {found} 個聲道；此錄音的到達方向（DoA）追蹤器至少需要 {needed} 個。</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the video {file}.</source>
        <translation>無法讀取影片 {file}。</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the Pellavine&apos;s direction-of-arrival (DoA) runs at {needed} Hz.</source>
        <translation>{file} 為 {found} Hz；Pellavine 的到達方向（DoA）以 {needed} Hz 執行。</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); the Pellavine&apos;s direction-of-arrival (DoA) needs its W, X, Y and Z columns.</source>
        <translation>{file} 有 {found} 個聲道；Pellavine 的到達方向（DoA）需要其 W、X、Y 和 Z 欄。</translation>
    </message>
    <message>
        <source>The video {file} couldn&apos;t be finished.</source>
        <translation>無法完成影片 {file}。</translation>
    </message>
    <message>
        <source>The analysis of {name} stopped: {error}.</source>
        <translation>{name} 的分析已停止：{error}。</translation>
    </message>
    <message>
        <source>no file manager is registered</source>
        <translation>沒有註冊檔案管理員</translation>
    </message>
    <message>
        <source>the Generalized Beamformer is not available in this build</source>
        <translation>此版本中沒有 Generalized Beamformer</translation>
    </message>
    <message>
        <source>no Generalized Beamformer takes a {n}-microphone calibration</source>
        <translation>沒有 Generalized Beamformer 接受 {n} 個麥克風的校準</translation>
    </message>
    <message>
        <source>it is damaged or not a Generalized Beamformer calibration</source>
        <translation>它已損壞，或不是 Generalized Beamformer 校準</translation>
    </message>
    <message>
        <source>This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the labelled stretch or the microphones&apos; channels). The log says what.</source>
        <translation>無法校準此錄製：它缺少校準器所需的內容（其標籤、標註區段中的語音或麥克風的聲道）。記錄檔中寫明了缺少什麼。</translation>
    </message>
    <message>
        <source>The calibration stopped: {error}.</source>
        <translation>校準已停止：{error}。</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>無法讀取它</translation>
    </message>
    <message>
        <source>it is larger than such a file may be</source>
        <translation>它超出了此類檔案允許的大小</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>它不是 UTF-8 文字</translation>
    </message>
    <message>
        <source>it holds more than {n} labels</source>
        <translation>其中的標籤超過 {n} 個</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>它不是有效的 JSON</translation>
    </message>
    <message>
        <source>it is not a DoA take file</source>
        <translation>它不是 DoA 錄製檔案</translation>
    </message>
    <message>
        <source>some of its values are of the wrong kind or out of range</source>
        <translation>其中一些值的類型錯誤或超出範圍</translation>
    </message>
    <message>
        <source>the video it names is not there</source>
        <translation>其指定的影片不存在</translation>
    </message>
    <message>
        <source>its reader failed (the log has the details)</source>
        <translation>讀取它時失敗（詳情見記錄檔）</translation>
    </message>
    <message>
        <source>no audio container is known for the extension {ext}</source>
        <translation>沒有已知的音訊格式對應副檔名 {ext}</translation>
    </message>
    <message>
        <source>the file to replace is not a regular file</source>
        <translation>要取代的不是一般檔案</translation>
    </message>
    <message>
        <source>Failed to open log file {path}: {error}</source>
        <translation>無法開啟記錄檔 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open settings file {path}: {error}</source>
        <translation>無法開啟設定檔 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open plugins folder {path}: {error}</source>
        <translation>無法開啟外掛程式資料夾 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open samples folder {path}: {error}</source>
        <translation>無法開啟範例資料夾 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open the Generalized Beamformer folder {path}: {error}</source>
        <translation>無法開啟 Generalized Beamformer 資料夾 {path}：{error}</translation>
    </message>
    <message>
        <source>its update library could not be loaded (the log has the details)</source>
        <translation>無法載入其更新程式庫（詳情見記錄檔）</translation>
    </message>
    <message>
        <source>its serial port could not be opened</source>
        <translation>無法開啟其序列埠</translation>
    </message>
    <message>
        <source>the board did not take the command (the log has the details)</source>
        <translation>板卡未接受該命令（詳情見記錄檔）</translation>
    </message>
    <message>
        <source>the recording does not fit this mode&apos;s input (the log has the details)</source>
        <translation>該錄音與此模式的輸入不符（詳情見記錄檔）</translation>
    </message>
    <message>
        <source>The input device delivered fewer channels than the take records — its settings may have changed during the take. The take was not kept: check the device, then try again.</source>
        <translation>輸入裝置提供的聲道少於本次錄音所錄製的聲道——其設定可能在錄音過程中有所變更。本次錄音未保留：請檢查裝置後重試。</translation>
    </message>
</context>
<context>
    <name>PolarPatternWindow</name>
    <message>
        <source>Acoustic Measurements</source>
        <translation>聲學量測</translation>
    </message>
    <message>
        <source>Stimulus:</source>
        <translation>激勵訊號：</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>掃頻</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>語音</translation>
    </message>
    <message>
        <source>A 1 s logarithmic sweep, deconvolved into
impulse responses (kvtools&apos; polar_plot).
A denoiser suppresses a sweep as noise:
judge AI modes under Speech.</source>
        <translation>1 秒對數掃頻，經反摺積得到
脈衝響應（kvtools 的 polar_plot）。
降噪器會把掃頻當作雜訊抑制：
請在語音下評估 AI 模式。</translation>
    </message>
    <message>
        <source>12 s of speech; the output&apos;s level on the
frames where the speech is active. The track
runs exactly as configured, AI included, so
nonlinear and AI modes can be judged.</source>
        <translation>12 秒語音；取語音活躍幀上的
輸出電平。音軌完全按設定執行，
包括 AI，因此可以評估
非線性模式和 AI 模式。</translation>
    </message>
    <message>
        <source>Polar Plot</source>
        <translation>極座標圖</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>熱圖</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>靈敏度</translation>
    </message>
    <message>
        <source>Noise PSD</source>
        <translation>雜訊 PSD</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>訊噪比</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>儲存 PNG…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Loading the measurement…</source>
        <translation>正在載入量測資料…</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>完成。</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>失敗。</translation>
    </message>
    <message>
        <source>Save Figure</source>
        <translation>儲存圖表</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 影像 (*.png)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知錯誤</translation>
    </message>
    <message>
        <source>The pattern cannot be computed for this mode and measurement; the log says why.</source>
        <translation>無法為此模式和量測計算指向圖；記錄檔中寫明了原因。</translation>
    </message>
    <message>
        <source>The pattern could not be made: {error}.</source>
        <translation>無法產生指向圖：{error}。</translation>
    </message>
    <message>
        <source>The measurement {file} could not be read: {error}.</source>
        <translation>無法讀取量測 {file}：{error}。</translation>
    </message>
    <message>
        <source>This mode has no acoustic measurement.</source>
        <translation>此模式沒有聲學量測。</translation>
    </message>
    <message>
        <source>The measurement&apos;s channels do not match the inputs of this mode&apos;s kit.</source>
        <translation>該量測的聲道與此模式套件的輸入不符。</translation>
    </message>
    <message>
        <source>The measurement lacks a channel that this mode&apos;s kit reads.</source>
        <translation>該量測缺少此模式的套件要讀取的一個聲道。</translation>
    </message>
    <message>
        <source>The measurement holds no angles.</source>
        <translation>該量測不含任何角度。</translation>
    </message>
    <message>
        <source>The measurement holds no channels.</source>
        <translation>該量測不含任何聲道。</translation>
    </message>
    <message>
        <source>The measurement&apos;s sample rate is too low.</source>
        <translation>該量測的取樣率過低。</translation>
    </message>
    <message>
        <source>The measurement holds no spectrum inside the frequency range of the figures.</source>
        <translation>該量測在圖表的頻率範圍內沒有頻譜。</translation>
    </message>
    <message>
        <source>The measurement&apos;s noise spectrum does not cover all of its channels.</source>
        <translation>該量測的雜訊頻譜未涵蓋其所有聲道。</translation>
    </message>
    <message>
        <source>The track has no kit to run: pick a mode of a loaded kit, then try again.</source>
        <translation>該音軌沒有可執行的套件：請選擇已載入套件的一個模式，然後重試。</translation>
    </message>
    <message>
        <source>The output clips at every calibration gain, so the pattern cannot be measured.</source>
        <translation>輸出在每個校準增益下都會削波，因此無法量測指向圖。</translation>
    </message>
    <message>
        <source>The speech clip holds no speech to measure.</source>
        <translation>該語音片段中沒有可量測的語音。</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the items of a list: the settings, the angles</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>Calibrating the input level ({gain} dB, {angle} deg)</source>
        <translation>正在校準輸入準位（{gain} dB，{angle}°）</translation>
    </message>
    <message>
        <source>Angle {angle} deg</source>
        <translation>角度 {angle}°</translation>
    </message>
    <message>
        <source>Output noise</source>
        <translation>輸出雜訊</translation>
    </message>
    <message>
        <source>{name} = {value} (reference {reference})</source>
        <translation>{name} = {value}（參考值：{reference}）</translation>
    </message>
    <message>
        <source>Differs from kvtools&apos; reference run: {settings}</source>
        <translation>與 kvtools 的參考執行不同：{settings}</translation>
    </message>
    <message>
        <source>No capsule input to reference the front response against</source>
        <translation>沒有可作為正面響應參考的麥克風單元輸入</translation>
    </message>
    <message>
        <source>The measurement carries no noise spectrum</source>
        <translation>量測中沒有雜訊頻譜</translation>
    </message>
    <message>
        <source>Silent output (a null) at {angles} deg</source>
        <translation>{angles}° 處輸出靜音（零點）</translation>
    </message>
    <message>
        <source>Input lowered by {gain} dB so the output peaks under {peak}</source>
        <translation>輸入已降低 {gain} dB，使輸出峰值低於 {peak}</translation>
    </message>
    <message>
        <source>The AI denoiser cannot be turned off in the reference run of this mode</source>
        <translation>此模式的參考執行中無法關閉 AI 降噪</translation>
    </message>
    <message>
        <source>An adaptive null on the wearer: no fixed pattern to measure</source>
        <translation>對配戴者的自適應零點：沒有可量測的固定指向圖</translation>
    </message>
    <message>
        <source>A control signal, not audio</source>
        <translation>這是控制訊號，不是音訊</translation>
    </message>
    <message>
        <source>It steers toward the talker: no fixed pattern to measure</source>
        <translation>它會轉向講者：沒有可量測的固定指向圖</translation>
    </message>
    <message>
        <source>The modules were not measured on the turntable</source>
        <translation>這些模組未在轉台上量測</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation>（無）</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation>輸出經等化的全向麥克風訊號，用作效能比較的參考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation>輸出經等化的偶極麥克風訊號，展示純硬體的指向性。</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation>固定的無失真波束成形器，指向說話者的嘴部，
保留自然的語音音質。</translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation>QM410 Linear Cardioid，前置回音消除器，
從兩個麥克風中去除揚聲器播放的聲音。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation>動態切換指向模式以盡量降低背景噪音的波束成形器，
同時保持極低的失真。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation>動態切換指向模式以盡量降低背景噪音的波束成形器，
經調校可去除爆破音，並保持極低的失真。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation>動態切換指向模式以盡量降低背景噪音的波束成形器，
經調校可更好地抑制干擾語音。</translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation>自適應波束成形器與並行執行的 AI 降噪器相結合，
在維持較低 CPU 使用率的同時實現更強的噪音抑制。</translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation>增強型波束成形器，提供更強的背景噪音抑制，
但會引入一些失真和瑕疵。</translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation>在固定波束之上疊加非線性抑制：更強的
背景噪音抑制，但會引入一些失真和瑕疵。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation>輸出經等化的偶極麥克風訊號，展示純硬體指向性。</translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation>增強型波束成形器，提供更強的背景噪音抑制。</translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation>反語音波束成形器，抑制配戴者的聲音，
以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation>線性波束成形器，可依周圍環境調整其指向性。</translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation>為語音轉文字調校的固定波束：AI 降噪器引導波束，
但從不作用於音訊，從而保留語音保真度。</translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation>同一轉寫波束，自動轉向主要說話者，
而非固定角度。</translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation>未套用任何等化的原始麥克風輸出</translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation>對 vessary 麥克風的原始輸出套用 EQ。
針對距使用者嘴部 5cm 的距離進行調校。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation>輸出經等化的全向麥克風訊號，用於多方向語音收音，
或作為效能比較的參考。</translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation>提供多種人聲收音選項，在降低背景噪音的
同時收錄高品質音訊。</translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation>採用一致的左/右心形收音模式，營造自然的
空間感，適合音樂、房間錄音及其他沉浸式內容。</translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation>非線性槍式波束：離軸噪音抑制強於 Linear Shotgun，並
可選用 AI 降噪器（AI 設定）。</translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation>非線性槍式波束，由一個 AI 降噪器饋入波束成形器（側鏈），
並在輸出端再加一個 AI 降噪器，實現最強的噪音抑制。</translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation>控制訊號而非音訊，採用套件座標軸：
說話者方位角，沿 +Y 為 0°，朝 -X 為正，-180° 至
180° 對應 -1 至 1。</translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation>立體聲控制訊號而非音訊，採用套件座標軸。聲道 1：
方位角，沿 +Y 為 0°，朝 -X 為正，-180° 至 180°
對應 -1 至 1。聲道 2：仰角，X-Y 平面內為 0°，朝
+Z 為正，-90° 至 90° 對應 -0.5 至 0.5。</translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation>兩個分別指向左右的心形波束，以立體聲對呈現，
帶來自然的寬度感和定位感。</translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation>自動轉向主要說話者而非固定角度的波束成形器，
不含穩態噪音抑制。</translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation>同一自動轉向波束成形器，加入了穩態噪音抑制，
適用於風扇聲和嗡嗡聲等持續的背景聲音。</translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation>為低 CPU 負載調校的自動轉向波束：
用三個麥克風追蹤說話者，
轉向估計比其他自動轉向模式更輕量，
以犧牲部分精度為代價。</translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation>用於語音轉文字的遠場波束：去除房間殘響，
從任意方向轉向說話者，並抑制殘餘部分。</translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation>非線性波束成形器與並行執行的 AI 降噪器相結合，
在維持較低 CPU 使用率的同時實現更強的噪音抑制。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation>輸出經等化的全向麥克風訊號，用作效能比較的參考。</translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation>窄而高度指向的波束成形器，結合全部六個麥克風，
最大限度收錄正前方語音，同時強力抑制離軸噪音。</translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation>陣列全向麥克風的輸出。</translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation>將七個心形麥克風相加，它們從天花板朝向房間。</translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation>單一心形麥克風 (Y1) 的輸出。</translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation>將全部四個心形麥克風相加，形成更窄的波束。</translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation>將波束成形器轉向主要說話者。</translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation>將波束成形器轉向固定的方位角和
仰角（單位為度，與 DoA 視窗的 Grid
讀數一致）。</translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation>陣列第一個麥克風的輸出。</translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation>將陣列的所有麥克風相加，形成更窄的波束。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation>輸出左鏡腳麥克風對中經等化的全向麥克風訊號，
用作效能比較的參考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation>輸出左鏡腳麥克風對中經等化的偶極麥克風訊號，
展示純硬體的指向性。</translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>兩側鏡腳上的波束成形器，指向配戴者的嘴部，
以提升使用者的語音品質。</translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>左鏡腳上的波束成形器，指向配戴者的嘴部，
以提升使用者的語音品質。</translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>左鏡腳上的波束成形器，抑制使用者的聲音，
以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation>鼻樑和左鏡腳上的波束成形器，指向配戴者的嘴部，
以提升使用者的語音品質。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>鼻樑上的波束成形器，指向配戴者的嘴部，
以提升使用者的語音品質。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>鼻樑上的波束成形器，抑制使用者的聲音，
以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>左鏡腳麥克風對上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在左鏡腳麥克風對上收錄除配戴者外的所有聲音：具
32 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation>輸出鼻樑麥克風對中經等化的全向麥克風訊號，
用作效能比較的參考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation>輸出鼻樑麥克風對中經等化的偶極麥克風訊號，
展示純硬體的指向性。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>鼻樑麥克風對上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在鼻樑麥克風對上收錄除配戴者外的所有聲音：具
32 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation>輸出右鏡腳麥克風對中經等化的全向麥克風訊號，
用作效能比較的參考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation>輸出右鏡腳麥克風對中經等化的偶極麥克風訊號，
展示純硬體的指向性。</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation>右鏡腳 W/Z 麥克風對上的固定無失真波束成形器，
指向配戴者的嘴部，保留自然的語音音質。</translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation>右鏡腳 W/Z 麥克風對上的強健自適應波束，將語音波束與
同調增益和穩態噪音抑制相結合。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>右鏡腳麥克風對上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右鏡腳麥克風對上收錄除配戴者外的所有聲音：具
11 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右鏡腳麥克風對上收錄除配戴者外的所有聲音：具
32 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation>結合兩側鏡腳麥克風對的固定前向波束成形器，
指向配戴者前方，而非其本人的聲音。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation>輸出左鏡腳中經等化的全向麥克風訊號，
用作效能比較的參考。</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>左鏡腳的自適應三麥克風波束（全向及
兩個偶極），指向配戴者的嘴部，不含抑制遮罩。</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>左鏡腳的自適應三麥克風波束，含本人語音遮罩：
抑制配戴者聲音周圍的其他說話者、風切聲和
背景噪音。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>左鏡腳的三個麥克風上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄環境音。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在左鏡腳上收錄除配戴者外的所有聲音：具 11 ms
前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在左鏡腳上收錄除配戴者外的所有聲音：具 32 ms
前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation>輸出右鏡腳中經等化的全向麥克風訊號，
用作效能比較的參考。</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>右鏡腳的自適應三麥克風波束（全向及
兩個偶極），指向配戴者的嘴部，不含抑制遮罩。</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>右鏡腳的自適應三麥克風波束，含本人語音遮罩：
抑制配戴者聲音周圍的其他說話者、風切聲和
背景噪音。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>右鏡腳的三個麥克風上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄環境音。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右鏡腳上收錄除配戴者外的所有聲音：具 11 ms
前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右鏡腳上收錄除配戴者外的所有聲音：具 32 ms
前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>兩側鏡腳的 W/Z 麥克風對上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄周圍的環境音。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>鼻樑和左鏡腳麥克風對上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄環境音。</translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation>鼻樑和右鏡腳 W/Z 麥克風對上的
固定無失真四麥克風波束成形器，指向配戴者的嘴部，
以保留自然的語音音質。</translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation>使用鼻樑和右鏡腳 W/Z 麥克風對的增強型波束，
提供更強的背景噪音抑制。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>鼻樑和右鏡腳麥克風對上的固定反語音波束成形器：
抑制配戴者的聲音，以收錄環境音。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>從左鏡腳麥克風對收錄除配戴者外的所有聲音：具
32 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>從右鏡腳麥克風對收錄除配戴者外的所有聲音：具
11 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>從右鏡腳麥克風對收錄除配戴者外的所有聲音：具
32 ms 前瞻的自適應消除器去除配戴者的聲音，
完整保留其他說話者。</translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation>單一波束成形器，適用於最多 8 個麥克風的陣列，
只需用一段 3QUEST 錄音校準一次。執行時學習房間、
說話者和殘響；搭配指向性麥克風可抑制離軸說話者。</translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation>顯示誰在說話，而非音訊：
配戴者說話時左輸出變為 1，
其他人說話時右輸出變為 1。靜音時兩者都保持為 0。</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>（未選擇演算法）</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>CPU Benchmarks…</source>
        <translation>CPU 基準測試…</translation>
    </message>
    <message>
        <source>Compare this track&apos;s CPU and memory use on every benchmarked platform.</source>
        <translation>比較此音軌在每個已測試平台上的 CPU 與記憶體用量。</translation>
    </message>
    <message>
        <source>Acoustic Measurements…</source>
        <translation>聲學量測…</translation>
    </message>
    <message>
        <source>Gain dB</source>
        <translation>增益 dB</translation>
    </message>
    <message>
        <source>Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- the exported .wav stays at the unity-normalised level. Default 0 dB = no change.</source>
        <translation>以整數 dB 提升或衰減處理後的音軌。僅作用於顯示的波形與播放 -- 匯出的 .wav 維持單位正規化電平。預設 0 dB = 不變。</translation>
    </message>
    <message>
        <source>Export Track…</source>
        <translation>匯出音軌…</translation>
    </message>
    <message>
        <source>Save this track&apos;s output as a .wav next to the source file.</source>
        <translation>將此音軌的輸出儲存為來源檔案旁的 .wav。</translation>
    </message>
    <message>
        <source>Track settings — sample rate and plugin parameters.</source>
        <translation>音軌設定 — 取樣率與外掛參數。</translation>
    </message>
    <message>
        <source>Open the track-settings dialog: the pipeline sample rate, plus the plugin&apos;s parameters when this track runs a plugin. Saving re-creates the plugin instance with the new settings.</source>
        <translation>開啟音軌設定對話框：處理鏈取樣率，以及此音軌執行外掛時的外掛參數。儲存後會以新設定重新建立外掛實例。</translation>
    </message>
    <message>
        <source>(processing…)</source>
        <translation>（處理中…）</translation>
    </message>
    <message>
        <source>(waiting for recording…)</source>
        <translation>（等待錄音…）</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, sample rate) combination.</source>
        <translation>此（演算法、取樣率）組合沒有可用資料。</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, platform, sample rate) combination.</source>
        <translation>此（演算法、平台、取樣率）組合沒有可用資料。</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of the selected platform.</source>
        <translation>此設定無法放入所選平台的記憶體。</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on the selected platform.</source>
        <translation>此設定未通過所選平台上的基準測試。</translation>
    </message>
    <message>
        <source>Million Cycles Per Second consumed by this algorithm at the selected sample rate on the selected platform. Lower is better.</source>
        <translation>此演算法在所選平台、所選取樣率下消耗的每秒百萬週期數。越低越好。</translation>
    </message>
    <message>
        <source>Total memory footprint</source>
        <translation>總記憶體用量</translation>
    </message>
    <message>
        <source>Heap</source>
        <translation>堆積</translation>
    </message>
    <message>
        <source>Stack</source>
        <translation>堆疊</translation>
    </message>
    <message>
        <source>Text (code)</source>
        <translation>Text（程式碼）</translation>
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
        <translation>此模式沒有極座標圖：{reason}</translation>
    </message>
    <message>
        <source>Plot this track&apos;s directivity from the kit&apos;s measured impulse responses, under a sweep or speech.</source>
        <translation>根據套件實測的脈衝響應，在掃頻或語音下繪製此音軌的指向性。</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>處理失敗：%1</translation>
    </message>
    <message>
        <source>{n} samples</source>
        <translation>{n} 個取樣</translation>
    </message>
    <message>
        <source>Total latency</source>
        <translation>總延遲</translation>
    </message>
    <message>
        <source>Channel {n}</source>
        <translation>聲道 {n}</translation>
    </message>
    <message>
        <source>External</source>
        <translation>外部</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>不適用</translation>
    </message>
    <message>
        <source>Live monitor: route this track&apos;s processed mic audio to the output device in real time. Only one track at a time; it goes on while a take records.</source>
        <translation>即時監聽：將此音軌處理後的麥克風音訊即時送到輸出裝置。一次僅一個音軌；錄製錄音時也會繼續。</translation>
    </message>
    <message>
        <source>Input buffering:</source>
        <translation>輸入緩衝：</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>處理：</translation>
    </message>
    <message>
        <source>Algorithmic:</source>
        <translation>演算法：</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>總計：</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>延遲：</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>CPU：</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>記憶體：</translation>
    </message>
    <message>
        <source>Heap:</source>
        <translation>堆積：</translation>
    </message>
    <message>
        <source>Stack:</source>
        <translation>堆疊：</translation>
    </message>
    <message>
        <source>Text (code):</source>
        <translation>Text（程式碼）：</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Data：</translation>
    </message>
    <message>
        <source>BSS:</source>
        <translation>BSS：</translation>
    </message>
    <message>
        <source>No polar pattern for this mode.</source>
        <translation>此模式沒有極座標圖。</translation>
    </message>
</context>
<context>
    <name>RefusalTexts</name>
    <message>
        <source>it is a folder</source>
        <translation>它是資料夾</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO), not a file</source>
        <translation>它是管道（FIFO），不是檔案</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO) that no program writes to</source>
        <translation>它是沒有程式寫入的管道（FIFO）</translation>
    </message>
    <message>
        <source>it is a device or a socket, not a file</source>
        <translation>它是裝置或通訊端，不是檔案</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是一般檔案</translation>
    </message>
    <message>
        <source>{file} cannot be opened: {detail}</source>
        <translation>無法開啟 {file}：{detail}</translation>
    </message>
    <message>
        <source>{file} does not exist.</source>
        <translation>{file} 不存在。</translation>
    </message>
    <message>
        <source>{file} cannot be read: permission denied.</source>
        <translation>無法讀取 {file}：權限遭拒。</translation>
    </message>
    <message>
        <source>{file} cannot be read: {detail}</source>
        <translation>無法讀取 {file}：{detail}</translation>
    </message>
    <message>
        <source>{file} cannot be opened as a recording: {detail}</source>
        <translation>無法將 {file} 當作錄音開啟：{detail}</translation>
    </message>
    <message>
        <source>There is not enough memory to open {file}.</source>
        <translation>記憶體不足，無法開啟 {file}。</translation>
    </message>
    <message>
        <source>{file} could not be opened: {detail}</source>
        <translation>未能開啟 {file}：{detail}</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>找不到</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: you may not write there. Choose a folder of yours (or make this one writable), then try again.</source>
        <translation>無法在 {folder} 中儲存任何內容：您沒有寫入權限。請選擇您自己的資料夾（或使此資料夾可寫入），然後重試。</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: its disk is full. Free some space or choose another folder, then try again.</source>
        <translation>無法在 {folder} 中儲存任何內容：其磁碟已滿。請釋放一些空間或選擇其他資料夾，然後重試。</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}. Check that the folder exists and that you may write there, then try again.</source>
        <translation>無法在 {folder} 中儲存任何內容。請檢查該資料夾是否存在以及您是否有寫入權限，然後重試。</translation>
    </message>
    <message>
        <source>{file} is not in a recording format the program reads.</source>
        <translation>{file} 不是本程式可讀取的錄音格式。</translation>
    </message>
    <message>
        <source>{file} is truncated: it holds less audio than its header declares.</source>
        <translation>{file} 已被截斷：其音訊少於檔頭宣告的長度。</translation>
    </message>
    <message>
        <source>{file} declares no audio channels.</source>
        <translation>{file} 未宣告任何音訊聲道。</translation>
    </message>
    <message>
        <source>{file} has a sample rate outside the rates of a recording ({min} to {max} Hz).</source>
        <translation>{file} 的取樣率超出錄音的取樣率範圍（{min} 至 {max} Hz）。</translation>
    </message>
    <message>
        <source>{file} holds no audio.</source>
        <translation>{file} 不含任何音訊。</translation>
    </message>
    <message>
        <source>{file} is longer than the program can hold.</source>
        <translation>{file} 超出本程式能容納的長度。</translation>
    </message>
    <message>
        <source>{file} cannot be read: the system refused it.</source>
        <translation>無法讀取 {file}：系統拒絕了讀取。</translation>
    </message>
    <message>
        <source>{file} is damaged or in a form the program cannot read.</source>
        <translation>{file} 已損毀，或其形式本程式無法讀取。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is not a plugin module.</source>
        <translation>外掛程式 {file} 遭到拒絕：它不是外掛程式模組。</translation>
    </message>
    <message>
        <source>{n} bytes</source>
        <translation>{n} 位元組</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory, which the system could not give.</source>
        <translation>{file} 需要 {needed} 的記憶體，但系統無法提供。</translation>
    </message>
    <message>
        <source>{file} needs more than {needed} of memory; {free} is free.</source>
        <translation>{file} 需要超過 {needed} 的記憶體；可用記憶體為 {free}。</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory; {free} is free.</source>
        <translation>{file} 需要 {needed} 的記憶體；可用記憶體為 {free}。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads everywhere).</source>
        <translation>外掛程式 {file} 遭到拒絕：此系統無法載入原生外掛程式（該外掛程式的 .kvp2 版本在任何平台上都能載入）。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it lacks functions that every plugin of this program provides.</source>
        <translation>外掛程式 {file} 遭到拒絕：它缺少本程式的每個外掛程式都提供的函式。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it was built for another version of the plugin interface.</source>
        <translation>外掛程式 {file} 遭到拒絕：它是為另一版本的外掛程式介面建置的。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it supports none of the program&apos;s sample rates.</source>
        <translation>外掛程式 {file} 遭到拒絕：它不支援本程式的任何取樣率。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it describes itself in a way the program cannot use.</source>
        <translation>外掛程式 {file} 遭到拒絕：它描述自身的方式本程式無法使用。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it reads more loopback channels than the program plays ({n}).</source>
        <translation>外掛程式 {file} 遭到拒絕：它讀取的迴路聲道多於本程式播放的聲道（{n}）。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needs functions from outside its sandbox that the program does not provide.</source>
        <translation>外掛程式 {file} 遭到拒絕：它需要沙箱之外、本程式不提供的函式。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it did not finish loading within its time limit.</source>
        <translation>外掛程式 {file} 遭到拒絕：它未能在時限內完成載入。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needed more memory than a plugin may use.</source>
        <translation>外掛程式 {file} 遭到拒絕：它需要的記憶體超過了外掛程式允許使用的上限。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it crashed while it was loading.</source>
        <translation>外掛程式 {file} 遭到拒絕：它在載入時當掉了。</translation>
    </message>
    <message>
        <source>Loading the plugin {file} was cancelled.</source>
        <translation>外掛程式 {file} 的載入已取消。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it failed to start.</source>
        <translation>外掛程式 {file} 遭到拒絕：它無法啟動。</translation>
    </message>
    <message>
        <source>The plugin archive {file} is damaged or does not hold exactly one plugin.</source>
        <translation>外掛程式封存檔 {file} 已損毀，或其中不是恰好一個外掛程式。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: one of its members would be written outside the plugins folder.</source>
        <translation>外掛程式封存檔 {file} 遭到拒絕：其中一個成員會被寫到外掛程式資料夾之外。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: its members unpack to more than a plugin archive may hold.</source>
        <translation>外掛程式封存檔 {file} 遭到拒絕：其成員解壓縮後超過了外掛程式封存檔允許容納的大小。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: it has more members than a plugin archive may have ({n}).</source>
        <translation>外掛程式封存檔 {file} 遭到拒絕：其成員數多於外掛程式封存檔允許的數量（{n}）。</translation>
    </message>
    <message>
        <source>The plugin archive {file} could not be unpacked.</source>
        <translation>無法解壓縮外掛程式封存檔 {file}。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is larger than a plugin may be.</source>
        <translation>外掛程式 {file} 遭到拒絕：它超過了外掛程式允許的大小。</translation>
    </message>
    <message>
        <source>The plugin {file} could not be read.</source>
        <translation>無法讀取外掛程式 {file}。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: the program cannot use it.</source>
        <translation>外掛程式 {file} 遭到拒絕：本程式無法使用它。</translation>
    </message>
    <message>
        <source>The plugin {file} failed in its sandbox.</source>
        <translation>外掛程式 {file} 在其沙箱中執行失敗。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: a plugin of the same version, or a kit of the same name, is already loaded.</source>
        <translation>外掛程式 {file} 遭到拒絕：已載入同一版本的外掛程式或同名的套件。</translation>
    </message>
    <message>
        <source>{file} is larger than the program opens.</source>
        <translation>{file} 超出了程式可開啟的大小。</translation>
    </message>
    <message>
        <source>{file} is damaged or not in a form the program reads.</source>
        <translation>{file} 已損壞，或不是程式可讀取的格式。</translation>
    </message>
    <message>
        <source>{file} holds something the program cannot use.</source>
        <translation>{file} 中有程式無法使用的內容。</translation>
    </message>
    <message>
        <source>it is larger than a mic-array description may be</source>
        <translation>它比麥克風陣列描述所允許的更大</translation>
    </message>
    <message>
        <source>it is not a mic-array description</source>
        <translation>它不是麥克風陣列描述</translation>
    </message>
    <message>
        <source>its mic geometry is not one the program can use (the log says why)</source>
        <translation>其麥克風幾何結構無法被程式使用（記錄檔中寫明了原因）</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>The speech model could not be loaded: {error}.</source>
        <translation>無法載入語音模型：{error}。</translation>
    </message>
</context>
<context>
    <name>TrackSettingsLine</name>
    <message>
        <source>{name}: {value}</source>
        <translation>{name}：{value}</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 級</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} 級</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>Sample Rate: {rate}</source>
        <translation>取樣率：{rate}</translation>
    </message>
    <message>
        <source>EQ: On</source>
        <translation>EQ：開</translation>
    </message>
    <message>
        <source>EQ: Off</source>
        <translation>EQ：關</translation>
    </message>
    <message>
        <source>On</source>
        <translation>開</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>輸出等化器</translation>
    </message>
</context>
<context>
    <name>TranscriptionWindow</name>
    <message>
        <source>nothing to transcribe</source>
        <translation>無可轉錄的內容</translation>
    </message>
    <message>
        <source>press Update to transcribe</source>
        <translation>按「更新」進行轉錄</translation>
    </message>
    <message>
        <source>{model} only transcribes English; pick a model without .en or distil- for other languages</source>
        <translation>{model} 只轉錄英語；其他語言請選擇不帶 .en 或 distil- 的模型</translation>
    </message>
    <message>
        <source>The language spoken in the recording</source>
        <translation>錄音中所說的語言</translation>
    </message>
    <message>
        <source>This recording has no tracks to transcribe.</source>
        <translation>此錄音沒有可轉錄的音軌。</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>正在啟動…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>loading the speech model…</source>
        <translation>正在載入語音模型…</translation>
    </message>
    <message>
        <source>transcribing {idx}/{total}: {name}</source>
        <translation>正在轉錄 {idx}/{total}：{name}</translation>
    </message>
    <message>
        <source>transcribing…</source>
        <translation>正在轉錄…</translation>
    </message>
    <message>
        <source>{done:.0f} s of {total:.0f} s</source>
        <translation>{done:.0f} 秒 / {total:.0f} 秒</translation>
    </message>
    <message>
        <source>(no speech recognised)</source>
        <translation>（未辨識到語音）</translation>
    </message>
    <message>
        <source>{sec} s elapsed</source>
        <translation>已用 {sec} 秒</translation>
    </message>
    <message>
        <source>The recording&apos;s transcript has nothing for this section</source>
        <translation>錄音的轉錄文字在此段落中沒有內容</translation>
    </message>
    <message>
        <source>Filled in from the recording&apos;s transcript</source>
        <translation>已根據錄音的轉錄文字填寫</translation>
    </message>
    <message>
        <source>no score ({reason})</source>
        <translation>無評分（{reason}）</translation>
    </message>
    <message>
        <source>WER — word error rate</source>
        <translation>WER — 詞錯誤率</translation>
    </message>
    <message>
        <source>Words substituted, missing or extra, per word of the reference</source>
        <translation>每個參考詞對應的替換、缺失或多餘的詞</translation>
    </message>
    <message>
        <source>CER — character error rate</source>
        <translation>CER — 字元錯誤率</translation>
    </message>
    <message>
        <source>The same per character, spaces ignored: the one to read for a language written without spaces (Chinese, Japanese, Thai…), and kinder to a near miss</source>
        <translation>按字元計算，忽略空格：適用於不用空格書寫的語言（中文、日文、泰文…），對相近的錯誤也更寬容</translation>
    </message>
    <message>
        <source>MER — match error rate</source>
        <translation>MER — 匹配錯誤率</translation>
    </message>
    <message>
        <source>Errors per aligned word, matches included: like WER, but extra words can&apos;t push it past 100 %</source>
        <translation>每個對齊詞（含匹配）的錯誤：類似 WER，但多餘的詞不會使其超過 100 %</translation>
    </message>
    <message>
        <source>WIL — word information lost</source>
        <translation>WIL — 詞資訊損失</translation>
    </message>
    <message>
        <source>One minus (share of the reference&apos;s words matched × share of the transcript&apos;s words matched): missed and extra words weigh alike</source>
        <translation>一減（參考詞匹配比例 × 轉錄詞匹配比例）：漏掉的詞與多餘的詞權重相同</translation>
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
        <translation>{sub} 個替換 · {missing} 個缺失 · {extra} 個多餘</translation>
    </message>
    <message>
        <source>Transcription — {file}</source>
        <translation>轉錄 — {file}</translation>
    </message>
    <message>
        <source>Reference text</source>
        <translation>參考文字</translation>
    </message>
    <message>
        <source>Optional — paste the script that was read to score each track, with numbers written as words</source>
        <translation>選填 — 貼上朗讀的腳本以為每個音軌評分，數字請寫成文字</translation>
    </message>
    <message>
        <source>Show differences</source>
        <translation>顯示差異</translation>
    </message>
    <message>
        <source>Metric:</source>
        <translation>指標：</translation>
    </message>
    <message>
        <source>word</source>
        <translation>詞</translation>
    </message>
    <message>
        <source>heard but not in the reference</source>
        <translation>聽到但不在參考中</translation>
    </message>
    <message>
        <source>in the reference but not heard</source>
        <translation>在參考中但未聽到</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>模型：</translation>
    </message>
    <message>
        <source>Models marked with the download icon are fetched from Hugging Face on first use. Switching keeps the transcripts already made with each model.</source>
        <translation>標有下載圖示的模型會在首次使用時從 Hugging Face 取得。切換模型會保留每個模型已產生的轉錄。</translation>
    </message>
    <message>
        <source>Whisper&apos;s models and languages (opens in your browser)</source>
        <translation>Whisper 的模型與語言（在瀏覽器中開啟）</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>語言：</translation>
    </message>
    <message>
        <source>Could not read the tracks: {error}</source>
        <translation>無法讀取音軌：{error}</translation>
    </message>
    <message>
        <source>re-scoring…</source>
        <translation>正在重新評分…</translation>
    </message>
    <message>
        <source>the reference text is empty after normalization</source>
        <translation>正規化後參考文字為空</translation>
    </message>
    <message>
        <source>Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not include.</source>
        <translation>轉錄需要語音引擎（CTranslate2 與 Whisper 模型），而此版本未包含它。</translation>
    </message>
    <message>
        <source>The speech models folder could not be made: {error}.</source>
        <translation>無法建立語音模型資料夾：{error}。</translation>
    </message>
    <message>
        <source>Could not load the {model} speech model (the log has the details).</source>
        <translation>無法載入 {model} 語音模型（詳情見記錄檔）。</translation>
    </message>
    <message>
        <source>transcription failed (the log has the details)</source>
        <translation>轉錄失敗（詳情見記錄檔）</translation>
    </message>
    <message>
        <source>transcription failed: {error}</source>
        <translation>轉錄失敗：{error}</translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>左鍵按一下：從游標處播放  •  按兩下：鎖定/解鎖「從此處播放」標記  •  右鍵按一下 / 空白鍵：暫停  •  滾輪：縮放  •  拖曳：平移</translation>
    </message>
    <message>
        <source>Ch1</source>
        <translation>聲道1</translation>
    </message>
    <message>
        <source>Ch2</source>
        <translation>聲道2</translation>
    </message>
</context>
<context>
    <name>_EmptyHintWidget</name>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>將 .wav 或 .flac 檔案拖到此處
或按一下「載入錄音」</translation>
    </message>
</context>
<context>
    <name>kvr::views::BenchmarksWindow</name>
    <message>
        <source>N/A</source>
        <translation>不適用</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>找不到 CHANGELOG.txt。請重新安裝應用程式或聯絡 {email}。</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>更新日誌</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWidget</name>
    <message>
        <source>No tracked source</source>
        <translation>沒有追蹤的聲源</translation>
    </message>
    <message>
        <source>Camera {index} could not be opened.</source>
        <translation>無法開啟相機 {index}。</translation>
    </message>
    <message>
        <source>The camera stopped sending pictures.</source>
        <translation>相機已停止傳送畫面。</translation>
    </message>
    <message>
        <source>The camera opened but sends no pictures.</source>
        <translation>相機已開啟，但沒有傳送畫面。</translation>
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
        <translation>正在開啟麥克風…</translation>
    </message>
    <message>
        <source>VAD</source>
        <translation>VAD</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>顯示網格</translation>
    </message>
    <message>
        <source>Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, the horizon ring for Azimuth. Drawn in camera space, untrimmed.</source>
        <translation>顯示追蹤器搜尋的方向：方位角+仰角時為半球，方位角時為水平環。在相機空間中繪製，未經修正。</translation>
    </message>
    <message>
        <source>Speakers:</source>
        <translation>說話者：</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位角</translation>
    </message>
    <message>
        <source>Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the horizon. Switching restarts the tracker.</source>
        <translation>僅方位角，在零仰角的細環上搜尋，因此點保持在水平線上。切換會重新啟動追蹤器。</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>方位角+仰角</translation>
    </message>
    <message>
        <source>Azimuth and elevation together, over the half-sphere. The default. Switching restarts the tracker.</source>
        <translation>在半球上同時搜尋方位角與仰角。預設值。切換會重新啟動追蹤器。</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with build.bat wasm.</source>
        <translation>此版本的 kvblock_vantrel_kits.kvp2 不支援方位角環搜尋。請用 build.bat wasm 重新建置。</translation>
    </message>
    <message>
        <source>An azimuth-only search scans the horizon of the array, which for an array on the ceiling is the ceiling itself, so this kit searches azimuth and elevation only.</source>
        <translation>僅方位角搜尋會掃描陣列的水平面，而對於安裝在天花板上的陣列，那就是天花板本身，因此此套件只搜尋方位角與仰角。</translation>
    </message>
    <message>
        <source>Hold:</source>
        <translation>保持：</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關</translation>
    </message>
    <message>
        <source>How long a new direction must last before the dot follows it. Longer holds a talker steadier but follows a new talker later. Off shows the tracker&apos;s own output.</source>
        <translation>新方向需要持續多久，點才會跟隨它。越長，說話者越穩定，但跟隨新說話者越慢。關表示顯示追蹤器本身的輸出。</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.</source>
        <translation>此版本的 kvblock_vantrel_kits.kvp2 不支援保持。請用 build.bat wasm 重新建置。</translation>
    </message>
    <message>
        <source>click the talker</source>
        <translation>點擊說話者</translation>
    </message>
    <message>
        <source>Clicked direction:</source>
        <translation>點擊的方向：</translation>
    </message>
    <message>
        <source>Click a talker in the picture to mark the direction; the coordinate is copied ready to paste into an Audacity label. Right-click clears the mark.</source>
        <translation>在畫面中點擊說話者以標記方向；座標會被複製，可直接貼到 Audacity 標籤中。按右鍵清除標記。</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>已複製</translation>
    </message>
    <message>
        <source>No camera calibration for this kit yet — run calibrate_camera.sh to measure one.</source>
        <translation>此套件尚無相機校正 — 執行 calibrate_camera.sh 進行量測。</translation>
    </message>
    <message>
        <source>Starting Camera…</source>
        <translation>正在啟動相機…</translation>
    </message>
    <message>
        <source>DoA engine init failed: {err}</source>
        <translation>DoA 引擎初始化失敗：{err}</translation>
    </message>
    <message>
        <source>Kelvarinth Raw not detected.</source>
        <translation>未偵測到 Kelvarinth Raw。</translation>
    </message>
    <message>
        <source>Mic stream failed: {err}</source>
        <translation>麥克風串流失敗：{err}</translation>
    </message>
    <message>
        <source>DoA tracker stopped: {err}</source>
        <translation>DoA 追蹤器已停止：{err}</translation>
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
        <translation>聲源方向</translation>
    </message>
    <message>
        <source>Opening mic…</source>
        <translation>正在開啟麥克風…</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>演算法：</translation>
    </message>
    <message>
        <source>Standard (4-mic)</source>
        <translation>標準（4 麥克風）</translation>
    </message>
    <message>
        <source>Light (3-mic)</source>
        <translation>輕量（3 麥克風）</translation>
    </message>
    <message>
        <source>Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream.</source>
        <translation>驅動視圖的聲源方向（DoA）估計器。標準：4 麥克風（W/X/Y/Z），求方位角與仰角。輕量：3 麥克風（W/X/Y），僅方位角，負擔小得多。切換會重新開啟 DoA 串流。</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位角</translation>
    </message>
    <message>
        <source>Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream.</source>
        <translation>僅方位角（仰角固定在赤道）。預設值。切換會重新開啟 DoA 串流。</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>方位角+仰角</translation>
    </message>
    <message>
        <source>Azimuth and elevation together. Toggling reopens the DoA stream.</source>
        <translation>同時求方位角與仰角。切換會重新開啟 DoA 串流。</translation>
    </message>
    <message>
        <source>Azimuth: —    Elevation: —</source>
        <translation>方位角：—    仰角：—</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>即時</translation>
    </message>
    <message>
        <source>HORIZ: {horiz}°    ELEV: {elev}°</source>
        <translation>水平：{horiz}°    仰角：{elev}°</translation>
    </message>
    <message>
        <source>Device lookup failed: {error}</source>
        <translation>尋找裝置失敗：{error}</translation>
    </message>
    <message>
        <source>No Kelvarinth Raw mic detected — plug one in.</source>
        <translation>未偵測到 Kelvarinth Raw 麥克風——請插入一個。</translation>
    </message>
    <message>
        <source>DoA window built without an InputBroker — this is a wiring bug; please file an issue.</source>
        <translation>DoA 視窗建立時沒有 InputBroker — 這是程式連接錯誤；請回報問題。</translation>
    </message>
    <message>
        <source>DoA error: {error}</source>
        <translation>DoA 錯誤：{error}</translation>
    </message>
    <message>
        <source>the audio does not fit the DoA estimator (the log has the details)</source>
        <translation>音訊不適合 DoA 估計器（詳情見記錄檔）</translation>
    </message>
    <message>
        <source>The mic is in use with other settings: close what records from it, then try again.</source>
        <translation>麥克風正以其他設定使用中：請關閉正在從它錄音的內容，然後再試一次。</translation>
    </message>
    <message>
        <source>Failed to start DoA stream: {error}</source>
        <translation>無法啟動 DoA 串流：{error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::EqDialog</name>
    <message>
        <source>Peaking</source>
        <translation>峰值</translation>
    </message>
    <message>
        <source>Low shelf</source>
        <translation>低架</translation>
    </message>
    <message>
        <source>High shelf</source>
        <translation>高架</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>低通</translation>
    </message>
    <message>
        <source>High-pass</source>
        <translation>高通</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>陷波</translation>
    </message>
    <message>
        <source>Band-pass</source>
        <translation>帶通</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>等化器</translation>
    </message>
    <message>
        <source>Master gain:</source>
        <translation>總增益：</translation>
    </message>
    <message>
        <source>How many stages run, from the first; the others are kept but bypassed.</source>
        <translation>從第一級起執行的級數；其餘級保留但被旁通。</translation>
    </message>
    <message>
        <source>Active stages:</source>
        <translation>啟用的級數：</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>平坦</translation>
    </message>
    <message>
        <source>No stage and no master gain: the EQ is bypassed.</source>
        <translation>沒有任何級，也沒有總增益：等化器已旁通。</translation>
    </message>
    <message>
        <source>Copy Coefficients</source>
        <translation>複製係數</translation>
    </message>
    <message>
        <source>Copy the biquads as a C array, at {rate} Hz, for firmware.</source>
        <translation>將雙二階濾波器以 C 陣列形式複製（{rate} Hz），供韌體使用。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>類型</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>頻率 (Hz)</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>增益 (dB)</translation>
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
        <translation>關</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 級</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} 級</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>{summary} - Edit...</source>
        <translation>{summary} - 編輯...</translation>
    </message>
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>找不到 THIRD_PARTY_LICENSES.txt。請重新安裝應用程式或聯絡 {email}。</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>應用程式</translation>
    </message>
    <message>
        <source>Audio Processing Library</source>
        <translation>音訊處理函式庫</translation>
    </message>
    <message>
        <source>Third-Party Licenses</source>
        <translation>第三方授權</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>kvr::views::OrvUpdateDialog</name>
    <message>
        <source>Orv Firmware Update</source>
        <translation>Orv 韌體更新</translation>
    </message>
    <message>
        <source>&lt;p&gt;To update the Orv&apos;s firmware ({fw_name}):&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Hold down the “+” (volume up) button on Orv while you plug it into your computer&apos;s USB port. After it is plugged in, you can release the button.&lt;/li&gt;&lt;li&gt;Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found automatically.&lt;/li&gt;&lt;li&gt;Click on “Update Orv” to flash the newest firmware version.&lt;/li&gt;&lt;li&gt;Wait for the message “Flashing successful” to appear, then unplug your Orv.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;更新 Orv 的韌體（{fw_name}）：&lt;/p&gt;&lt;ol&gt;&lt;li&gt;按住 Orv 上的「+」（音量加）按鈕，同時將其插入電腦的 USB 連接埠。插入後即可放開按鈕。&lt;/li&gt;&lt;li&gt;按一下「連接 Orv」— 將自動找到「USB JTAG/serial debug unit」連接埠。&lt;/li&gt;&lt;li&gt;按一下「更新 Orv」以燒錄最新版本的韌體。&lt;/li&gt;&lt;li&gt;等待出現「燒錄成功」訊息，然後拔下 Orv。&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>Connect to Orv</source>
        <translation>連接 Orv</translation>
    </message>
    <message>
        <source>Update Orv</source>
        <translation>更新 Orv</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Looking for the Orv bootloader…</source>
        <translation>正在尋找 Orv 開機載入程式…</translation>
    </message>
    <message>
        <source>No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) button while plugging the Orv in, then try again.</source>
        <translation>找不到「USB JTAG/serial debug unit」連接埠。請確認插入 Orv 時按住了「+」（音量加）按鈕，然後再試一次。</translation>
    </message>
    <message>
        <source>Flashing {fw_name}… do not unplug the device.</source>
        <translation>正在燒錄 {fw_name}… 請勿拔下裝置。</translation>
    </message>
    <message>
        <source>Flashing successful — you can unplug your Orv now, then plug it back in normally.</source>
        <translation>燒錄成功 — 現在可以拔下 Orv，然後以一般方式重新插入。</translation>
    </message>
    <message>
        <source>&lt;p&gt;This build of the program carries no Orv firmware image, so it cannot update an Orv.&lt;/p&gt;&lt;p&gt;To update your Orv, get its firmware image (a file named orv-&amp;lt;version&amp;gt;.bin) from the Orv&apos;s maker and put it into the folder {folder}, or install a build of the program that carries the image. Then open this window again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;此版本的程式不包含 Orv 韌體映像檔，因此無法更新 Orv。&lt;/p&gt;&lt;p&gt;若要更新您的 Orv，請向 Orv 的製造商取得其韌體映像檔（名為 orv-&amp;lt;version&amp;gt;.bin 的檔案）並放入資料夾 {folder}，或安裝包含該映像檔的程式版本。然後重新開啟此視窗。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No firmware image: this build cannot update an Orv.</source>
        <translation>沒有韌體映像檔：此版本無法更新 Orv。</translation>
    </message>
    <message>
        <source>Flashing failed: {error}</source>
        <translation>燒錄失敗：{error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::PluginConfigDialog</name>
    <message>
        <source>Configure {name}</source>
        <translation>設定 {name}</translation>
    </message>
    <message>
        <source>Track Settings</source>
        <translation>音軌設定</translation>
    </message>
    <message>
        <source>This plugin exposes no configurable parameters.</source>
        <translation>此外掛程式沒有可設定的參數。</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>還原預設值</translation>
    </message>
    <message>
        <source>(unsupported)</source>
        <translation>（不支援）</translation>
    </message>
    <message>
        <source>Paste (x, y, z) from the DoA window</source>
        <translation>從 DoA 視窗貼上 (x, y, z)</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>取樣率：</translation>
    </message>
    <message>
        <source>Paste Direction</source>
        <translation>貼上方向</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>輸出等化器</translation>
    </message>
</context>
<context>
    <name>kvr::views::RecordingDialog</name>
    <message>
        <source>Start Live Recording</source>
        <translation>開始即時錄音</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>輸入裝置：</translation>
    </message>
    <message>
        <source>Hardware:</source>
        <translation>硬體：</translation>
    </message>
    <message>
        <source>Pre-allocates the recording buffer. Stop is always available before this — the buffer caps the maximum duration.</source>
        <translation>預先配置錄音緩衝區。在此之前隨時可以停止 — 緩衝區決定最長時間。</translation>
    </message>
    <message>
        <source>Max duration:</source>
        <translation>最長時間：</translation>
    </message>
    <message>
        <source>Audio captured at 48 kHz. The hardware kit determines the channel count — make sure your input device exposes at least that many input channels.</source>
        <translation>音訊以 48 kHz 擷取。硬體套件決定聲道數 — 請確認您的輸入裝置至少提供同樣多的輸入聲道。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>{name}  ({n_channels} ch)</source>
        <translation>{name}  （{n_channels} 聲道）</translation>
    </message>
</context>
<context>
    <name>kvr::views::ZizCalibrationDialog</name>
    <message>
        <source>Generate Generalized Beamformer Calibration</source>
        <translation>產生 Generalized Beamformer 校準</translation>
    </message>
    <message>
        <source>e.g. My Device</source>
        <translation>例如：我的裝置</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>瀏覽…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名稱：</translation>
    </message>
    <message>
        <source>3QUEST take:</source>
        <translation>3QUEST 錄音：</translation>
    </message>
    <message>
        <source>Capsules:</source>
        <translation>麥克風單元：</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>另存為：</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>產生</translation>
    </message>
    <message>
        <source>Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and _labels files) and tick the capsules to use. The array, the omni, the talker&apos;s direction and the tonal curve are measured from the take. It takes a minute or two.</source>
        <translation>選擇裝置的一段標準 3QUEST 錄音（其資料夾包含 _dut、_reference 和 _labels 檔案），並勾選要使用的麥克風單元。陣列、全向單元、說話者方向和音色曲線均從該錄音中量測。這需要一兩分鐘。</translation>
    </message>
    <message>
        <source>3QUEST take folder</source>
        <translation>3QUEST 錄音資料夾</translation>
    </message>
    <message>
        <source>device (_dut.wav)</source>
        <translation>裝置錄音 (_dut.wav)</translation>
    </message>
    <message>
        <source>reference (_reference.wav)</source>
        <translation>參考 (_reference.wav)</translation>
    </message>
    <message>
        <source>labels (_labels.txt)</source>
        <translation>標籤 (_labels.txt)</translation>
    </message>
    <message>
        <source>Not a 3QUEST take: no {missing}.</source>
        <translation>不是 3QUEST 錄音：缺少 {missing}。</translation>
    </message>
    <message>
        <source>{dut}: {n} channels</source>
        <translation>{dut}：{n} 個聲道</translation>
    </message>
    <message>
        <source>Save calibration as</source>
        <translation>將校準另存為</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer 校準 (*.ziz)</translation>
    </message>
    <message>
        <source>Tick {counts} capsules.</source>
        <translation>請勾選 {counts} 個麥克風單元。</translation>
    </message>
    <message>
        <source>{file} could not be read: it is damaged or not a recording.</source>
        <translation>無法讀取 {file}：它已損壞，或不是錄音。</translation>
    </message>
    <message>
        <source>The take&apos;s recordings could not be read: {error}.</source>
        <translation>無法讀取此錄製的錄音：{error}。</translation>
    </message>
</context>
</TS>
