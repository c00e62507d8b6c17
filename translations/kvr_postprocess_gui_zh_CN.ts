<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AmbisonicsWindow</name>
    <message>
        <source>Ambisonics</source>
        <translation>全景声</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>音频：</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>输入：</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>输出：</translation>
    </message>
    <message>
        <source>Rendering:</source>
        <translation>渲染：</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量：</translation>
    </message>
    <message>
        <source>Reset View</source>
        <translation>重置视图</translation>
    </message>
    <message>
        <source>Face the talker again (or double-click the room).</source>
        <translation>重新面向讲话者（或双击房间）。</translation>
    </message>
    <message>
        <source>Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood.</source>
        <translation>声音播放的位置。请使用耳机：声音随视图转动，就像您站在麦克风所在的位置。</translation>
    </message>
    <message>
        <source>The live Pellavine capture used when Audio is set to Live Input.</source>
        <translation>当音频设为“实时输入”时使用的 Pellavine 实时采集。</translation>
    </message>
    <message>
        <source>Whole Recording</source>
        <translation>整段录音</translation>
    </message>
    <message>
        <source>Live Input</source>
        <translation>实时输入</translation>
    </message>
    <message>
        <source>Mono Beam</source>
        <translation>单声道波束</translation>
    </message>
    <message>
        <source>Stereo Beam Pair</source>
        <translation>立体声波束对</translation>
    </message>
    <message>
        <source>Binaural</source>
        <translation>双耳</translation>
    </message>
    <message>
        <source>One beam aimed where you look, the same
signal in both ears, like Linear Fixed.
Clearest, but sounds don&apos;t move left/right.</source>
        <translation>一个波束指向您注视的方向，
两耳听到相同信号，类似 Linear Fixed。
最清晰，但声音不会左右移动。</translation>
    </message>
    <message>
        <source>Two beams 45° left and right of where you
look, one per ear, like a stereo mic pair.
Sounds keep their left / right place.</source>
        <translation>两个波束分别位于注视方向左右 45°，
每耳一个，类似立体声话筒对。
声音保持其左右位置。</translation>
    </message>
    <message>
        <source>The whole sound field as a head hears it:
sounds keep their direction all around.
The most spatial, and the least clear.</source>
        <translation>头部听到的完整声场：
声音在各个方向上保持其方位。
空间感最强，清晰度最低。</translation>
    </message>
    <message>
        <source>{db:+d} dB</source>
        <translation>{db:+d} dB</translation>
    </message>
    <message>
        <source>Audio device error: {error}</source>
        <translation>音频设备错误：{error}</translation>
    </message>
    <message>
        <source>Nothing to play: no recording and no live input.</source>
        <translation>没有可播放的内容：没有录音，也没有实时输入。</translation>
    </message>
    <message>
        <source>Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, double-click to face the talker. Listen on headphones: the sound turns with the view.</source>
        <translation>拖动以环顾四周，右键拖动（或 Q / E）以滚转，滚轮缩放，双击面向讲话者。请用耳机收听：声音随视图转动。</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>实时</translation>
    </message>
    <message>
        <source>Live (stopped)</source>
        <translation>实时（已停止）</translation>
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
        <translation>向上俯仰 {deg}°</translation>
    </message>
    <message>
        <source>Tilt {deg}° down</source>
        <translation>向下俯仰 {deg}°</translation>
    </message>
    <message>
        <source>Roll {deg}° right</source>
        <translation>向右滚转 {deg}°</translation>
    </message>
    <message>
        <source>Roll {deg}° left</source>
        <translation>向左滚转 {deg}°</translation>
    </message>
    <message>
        <source>Facing the talker</source>
        <translation>面向讲话者</translation>
    </message>
</context>
<context>
    <name>AudioErrorText</name>
    <message>
        <source>The audio device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Input or Output list, then try again.</source>
        <translation>音频设备不可用——它可能已被拔出，或其声音服务器已停止。请在“输入”或“输出”列表中选择设备，然后重试。</translation>
    </message>
    <message>
        <source>The audio device does not accept this number of channels or this sample rate. Pick another device, or change the device&apos;s format in the system&apos;s sound settings, then try again.</source>
        <translation>音频设备不接受此声道数或此采样率。请选择其他设备，或在系统声音设置中更改设备格式，然后重试。</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device — another program may hold it, or the sound server is not running. Close that program or restart the sound server, then try again.</source>
        <translation>声音系统无法使用该音频设备——可能有其他程序占用了它，或声音服务器未运行。请关闭该程序或重启声音服务器，然后重试。</translation>
    </message>
    <message>
        <source>No output device is available. Connect speakers or headphones, or pick a device in the Output list, then try again.</source>
        <translation>没有可用的输出设备。请连接扬声器或耳机，或在“输出”列表中选择设备，然后重试。</translation>
    </message>
    <message>
        <source>The output device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then try again.</source>
        <translation>输出设备不可用——它可能已被拔出，或其声音服务器已停止。请在“输出”列表中选择设备，然后重试。</translation>
    </message>
    <message>
        <source>The sound system could not use the output device (the log has the details). Pick another device in the Output list, then try again.</source>
        <translation>声音系统无法使用该输出设备（详情见日志）。请在“输出”列表中选择其他设备，然后重试。</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device (the log has the details). Pick another device in the Input or Output list, then try again.</source>
        <translation>声音系统无法使用该音频设备（详情见日志）。请在“输入”或“输出”列表中选择其他设备，然后重试。</translation>
    </message>
    <message>
        <source>The input device is already open in another window with another number of channels or another sample rate. Close that window, then try again.</source>
        <translation>输入设备已在另一个窗口中以不同的通道数或采样率打开。请关闭该窗口，然后重试。</translation>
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
        <translation>开发板</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Clock (MHz)</source>
        <translation>时钟 (MHz)</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>操作系统</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Memory Used</source>
        <translation>已用内存</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>测量方式</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>These benchmark figures are indicative only. They are subject to change depending on the exact chip used, the RAM layout, and other hardware factors.</source>
        <translation>这些基准测试数据仅供参考，可能因所用的具体芯片、RAM 布局及其他硬件因素而变化。</translation>
    </message>
</context>
<context>
    <name>BenchmarksWindow</name>
    <message>
        <source>Hover a platform for its CPU, clock, operating system and memory.</source>
        <translation>将鼠标悬停在平台上可查看其 CPU、时钟、操作系统和内存。</translation>
    </message>
    <message>
        <source>Million Cycles Per Second this configuration consumes, over the platform&apos;s clock in MHz: the share of the CPU it takes. Lower is better.</source>
        <translation>此配置消耗的每秒百万周期数，除以平台的时钟频率 (MHz)：即其占用的 CPU 份额。越低越好。</translation>
    </message>
    <message>
        <source>Heap + stack + code + data + BSS.</source>
        <translation>堆 + 栈 + 代码 + 数据 + BSS。</translation>
    </message>
    <message>
        <source>Show this class of platform; pick several to combine them.</source>
        <translation>显示此类平台；选择多个可组合显示。</translation>
    </message>
    <message>
        <source>Not benchmarked</source>
        <translation>未测试</translation>
    </message>
    <message>
        <source>This configuration was not benchmarked on this platform.</source>
        <translation>此配置未在该平台上进行基准测试。</translation>
    </message>
    <message>
        <source>Does not fit in memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of this platform.</source>
        <translation>此配置超出了该平台的内存容量。</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>未通过</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on this platform.</source>
        <translation>此配置未通过该平台上的基准测试。</translation>
    </message>
    <message>
        <source>CPU Benchmarks</source>
        <translation>CPU 基准测试</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>MCPS / CPU Freq</source>
        <translation>MCPS / CPU 频率</translation>
    </message>
    <message>
        <source>Total RAM</source>
        <translation>RAM 总计</translation>
    </message>
    <message>
        <source>Only platforms it runs on</source>
        <translation>仅显示可运行的平台</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Show every class of platform.</source>
        <translation>显示所有类别的平台。</translation>
    </message>
    <message>
        <source>No benchmarks for this mode.</source>
        <translation>此模式没有基准测试数据。</translation>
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
        <translation>用法：KelvarinthVantrelInterface [选项] [文件 ...]

采集或加载多声道录音，用 Vantrel 套件处理并比较结果。

参数：
  文件           启动时打开的录音（.wav、.flac），或要加载的插件

选项：
  -h, --help     显示此帮助并退出
  --version      显示版本并退出

也接受 Qt 自身的选项（-platform、-style 等）。没有显示器时，程序会说明这一点并以状态 1 退出。
</translation>
    </message>
    <message>
        <source>Unknown option ignored: {option}</source>
        <translation>已忽略未知选项：{option}</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>无法打开显示器 {display}。请在桌面会话中启动本程序，或在 xvfb-run 下运行（xvfb-run KelvarinthVantrelInterface）。</translation>
    </message>
    <message>
        <source>No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>没有显示器：DISPLAY、WAYLAND_DISPLAY 和 QT_QPA_PLATFORM 均未设置。请在桌面会话中启动本程序，或在 xvfb-run 下运行（xvfb-run KelvarinthVantrelInterface）。</translation>
    </message>
</context>
<context>
    <name>EchoReferencePane</name>
    <message>
        <source>AEC Speaker Playback (Echo Reference):</source>
        <translation>AEC 扬声器播放（回声参考）：</translation>
    </message>
    <message>
        <source>Load Audio File…</source>
        <translation>加载音频文件…</translation>
    </message>
    <message>
        <source>Load Sample Audio</source>
        <translation>加载示例音频</translation>
    </message>
    <message>
        <source>Pick a ready-made AEC Speaker Playback: speech or pink noise.</source>
        <translation>选择现成的 AEC 扬声器播放：语音或粉红噪声。</translation>
    </message>
    <message>
        <source>Pick the audio the AEC Speaker plays while you record. The echo-cancelling track removes it from the mics.</source>
        <translation>选择录音时 AEC 扬声器播放的音频。回声消除音轨会将其从麦克风中去除。</translation>
    </message>
    <message>
        <source>Remove the AEC Speaker Playback.</source>
        <translation>移除 AEC 扬声器播放。</translation>
    </message>
    <message>
        <source>(this file has no AEC Speaker Playback channel)</source>
        <translation>（此文件没有 AEC 扬声器播放声道）</translation>
    </message>
    <message>
        <source>(load the audio the AEC Speaker will play while you record)</source>
        <translation>（加载录音时 AEC 扬声器将播放的音频）</translation>
    </message>
    <message>
        <source>(no AEC Speaker Playback)</source>
        <translation>（无 AEC 扬声器播放）</translation>
    </message>
</context>
<context>
    <name>FailureReason</name>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>它不是文件</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>它不存在</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>权限被拒绝</translation>
    </message>
    <message>
        <source>its disk can only be read</source>
        <translation>其磁盘为只读</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>另一个程序正在使用它</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>系统拒绝了它</translation>
    </message>
    <message>
        <source>it is larger than the program reads</source>
        <translation>它超出了程序可读取的大小</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>它不是有效的 JSON</translation>
    </message>
    <message>
        <source>it holds a value the program cannot use</source>
        <translation>其中有程序无法使用的值</translation>
    </message>
    <message>
        <source>an unexpected error (the log has the details)</source>
        <translation>意外错误（详情见日志）</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>{n} bytes</source>
        <translation>{n} 字节</translation>
    </message>
    <message>
        <source>WAV audio</source>
        <translation>WAV 音频</translation>
    </message>
    <message>
        <source>FLAC audio</source>
        <translation>FLAC 音频</translation>
    </message>
    <message>
        <source>Zip archive</source>
        <translation>Zip 归档文件</translation>
    </message>
    <message>
        <source>Tar archive (bzip-compressed)</source>
        <translation>Tar 归档文件(bzip 压缩)</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG 图像</translation>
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
        <translation>正在准备套件…</translation>
    </message>
    <message>
        <source>Section:</source>
        <translation>区段：</translation>
    </message>
    <message>
        <source>Restrict every track of this recording to the selected section. Detected from a matching Audacity *_labels.txt next to the .wav.</source>
        <translation>将此录音的每条音轨限制在所选区段。区段取自 .wav 旁边匹配的 Audacity *_labels.txt。</translation>
    </message>
    <message>
        <source>Vantrel:</source>
        <translation>Vantrel：</translation>
    </message>
    <message>
        <source>+ Add Track</source>
        <translation>+ 添加音轨</translation>
    </message>
    <message>
        <source>Close this recording</source>
        <translation>关闭此录音</translation>
    </message>
    <message>
        <source>Swap Recording…</source>
        <translation>替换录音…</translation>
    </message>
    <message>
        <source>Swap this recording for another file, keeping the Vantrel and every track&apos;s settings. The file must suit them: same channel count, and a sample rate every track can still run at.</source>
        <translation>用另一个文件替换此录音，保留 Vantrel 和每条音轨的设置。该文件必须与之相符：声道数相同，且采样率仍适用于每条音轨。</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Duplicate this recording</source>
        <translation>复制此录音</translation>
    </message>
    <message>
        <source>Duplicate this recording: a copy with its Vantrel, section and every track&apos;s settings, added right below it.</source>
        <translation>复制此录音：一个带有其 Vantrel、区段和每条音轨设置的副本，添加在其正下方。</translation>
    </message>
    <message>
        <source>Open the DoA window for this recording — live while recording, or offline replay for a loaded recording that was saved with its DoA video.</source>
        <translation>打开此录音的 DoA 窗口——录音时为实时，已加载且与其 DoA 视频一起保存的录音则为离线回放。</translation>
    </message>
    <message>
        <source>Ambisonics</source>
        <translation>全景声</translation>
    </message>
    <message>
        <source>Listen to this Pellavine recording from inside a 3D view of the room, on headphones: the sound turns as you look around.</source>
        <translation>戴上耳机，在房间的 3D 视图中收听此 Pellavine 录音：环顾四周时声音随之转动。</translation>
    </message>
    <message>
        <source>Transcription</source>
        <translation>转写</translation>
    </message>
    <message>
        <source>Transcribe every track of this recording, and score each one&apos;s word error rate against a reference text.</source>
        <translation>转写此录音的每条音轨，并根据参考文本为每条音轨计算词错误率。</translation>
    </message>
    <message>
        <source>Start capturing raw audio from the selected input device at its native rate. Records every device channel; Save trims to the chosen hardware&apos;s channel count.</source>
        <translation>以原生采样率开始从所选输入设备采集原始音频。录制设备的每个声道；保存时裁剪为所选硬件的声道数。</translation>
    </message>
    <message>
        <source>■ Stop</source>
        <translation>■ 停止</translation>
    </message>
    <message>
        <source>● Record</source>
        <translation>● 录音</translation>
    </message>
    <message>
        <source>Export Raw Audio and Video…</source>
        <translation>导出原始音频和视频…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk, together with the DoA camera video and its sync file. The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>将原始多声道录音连同 DoA 摄像头视频及其同步文件保存到磁盘。音轨的处理输出不在此保存 -- 请使用各音轨自己的“导出音轨”。</translation>
    </message>
    <message>
        <source>Export Raw Audio…</source>
        <translation>导出原始音频…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk. The file holds the chosen hardware&apos;s channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>将原始多声道录音保存到磁盘。文件包含所选硬件的声道数（Corvane 为 6，QM410 为 2，External 为 12）。音轨的处理输出不在此保存 -- 请使用各音轨自己的“导出音轨”。</translation>
    </message>
    <message>
        <source>Each recording keeps at least one track</source>
        <translation>每个录音至少保留一条音轨</translation>
    </message>
    <message>
        <source>Remove this track</source>
        <translation>移除此音轨</translation>
    </message>
    <message>
        <source>DoA</source>
        <translation>声源方向</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose a source on one of this slot&apos;s tracks before recording.</source>
        <translation>录音前请在此槽位的某条音轨上选择一个音源。</translation>
    </message>
    <message>
        <source>Stop playback before recording.</source>
        <translation>录音前请先停止播放。</translation>
    </message>
    <message>
        <source> Video: {frames} frames, {mb:.0f} MB.</source>
        <translation> 视频：{frames} 帧，{mb:.0f} MB。</translation>
    </message>
    <message>
        <source>{hardware!r} has no 4-channel WXYZ mapping — can&apos;t open DoA window.</source>
        <translation>{hardware!r} 没有 4 通道 WXYZ 映射——无法打开 DoA 窗口。</translation>
    </message>
    <message>
        <source>Kelvarinth Vantrel Interface v{version}</source>
        <translation>Kelvarinth Vantrel Interface v{version}</translation>
    </message>
    <message>
        <source>Drag .wav or .flac onto the window to load</source>
        <translation>将 .wav 或 .flac 文件拖到窗口上即可加载</translation>
    </message>
    <message>
        <source>Live Recording</source>
        <translation>实时录音</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>频谱图</translation>
    </message>
    <message>
        <source>Toggle spectrogram view (log frequency, 40 Hz – Nyquist)</source>
        <translation>切换频谱图视图（对数频率，40 Hz – 奈奎斯特）</translation>
    </message>
    <message>
        <source>Benchmark Platform:</source>
        <translation>基准测试平台：</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>输入：</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>输出：</translation>
    </message>
    <message>
        <source>AEC Speaker:</source>
        <translation>AEC 扬声器：</translation>
    </message>
    <message>
        <source>Same as Output</source>
        <translation>与输出相同</translation>
    </message>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>将 .wav 或 .flac 文件拖到此处
或点击“加载录音”</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>调试(&amp;D)</translation>
    </message>
    <message>
        <source>Load &amp;Sample Recording</source>
        <translation>加载示例录音(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;User Manuals</source>
        <translation>用户手册(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Load Recording…</source>
        <translation>加载录音(&amp;L)…</translation>
    </message>
    <message>
        <source>Load one or more .wav or .flac files.</source>
        <translation>加载一个或多个 .wav 或 .flac 文件。</translation>
    </message>
    <message>
        <source>Load &amp;Plugin…</source>
        <translation>加载插件(&amp;P)…</translation>
    </message>
    <message>
        <source>Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive holding one.</source>
        <translation>从 .kvp / .kvp2 插件文件，或包含插件的 .zip / .tar.bz2 压缩包加载一个或多个插件 Vantrel Kit。</translation>
    </message>
    <message>
        <source>Open Plugins &amp;Folder</source>
        <translation>打开插件文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>Open the folder the app loads .kvp plugins from in the file explorer.</source>
        <translation>在文件管理器中打开应用加载 .kvp 插件的文件夹。</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer &amp;Calibration…</source>
        <translation>加载 Generalized Beamformer 校准(&amp;C)…</translation>
    </message>
    <message>
        <source>Load .ziz calibrations for this session; those in the calibrations folder load at every start.</source>
        <translation>为本次会话加载 .ziz 校准；校准文件夹中的校准在每次启动时加载。</translation>
    </message>
    <message>
        <source>Open &amp;Generalized Beamformer Folder</source>
        <translation>打开 Generalized Beamformer 文件夹(&amp;G)</translation>
    </message>
    <message>
        <source>Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file explorer.</source>
        <translation>在文件管理器中打开您的 Generalized Beamformer 校准文件夹，其中的校准在每次启动时加载。</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>退出应用程序。</translation>
    </message>
    <message>
        <source>Automatic &amp;Normalization</source>
        <translation>自动归一化(&amp;N)</translation>
    </message>
    <message>
        <source>Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks display at their raw output amplitude. Exported .wav files always carry the raw output either way.</source>
        <translation>对每条处理后的音轨按峰值归一化显示，使其波形填满 ±1 范围。关闭时，音轨按原始输出幅度显示。无论如何，导出的 .wav 文件始终为原始输出。</translation>
    </message>
    <message>
        <source>&amp;Apply DoA to Recording…</source>
        <translation>对录音应用 DoA(&amp;A)…</translation>
    </message>
    <message>
        <source>Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; writes the tracked directions as &lt;name&gt;_doa.txt and the video with the dot drawn on it as &lt;name&gt;_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file &lt;name&gt;.txt beside it, also scores the result and writes &lt;name&gt;_score.png.</source>
        <translation>对磁盘上已有的录音运行到达方向 (DoA) 跟踪。选择 .wav 或 .avi；将跟踪到的方向写入 &lt;name&gt;_doa.txt，并将绘有圆点的视频写入 &lt;name&gt;_doa.avi。Pellavine 录音没有视频：仅为方向选择其 .wav。若旁边有 Audacity 标签文件 &lt;name&gt;.txt，还会为结果评分并写入 &lt;name&gt;_score.png。</translation>
    </message>
    <message>
        <source>Generate Generalized Beamformer &amp;Calibration…</source>
        <translation>生成 Generalized Beamformer 校准(&amp;C)…</translation>
    </message>
    <message>
        <source>Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the Generalized Beamformer lists.</source>
        <translation>根据设备的一段 3QUEST 录音测量该设备，并将校准保存为 .ziz 文件，Generalized Beamformer 会列出它。</translation>
    </message>
    <message>
        <source>Open the {name} user manual (PDF).</source>
        <translation>打开 {name} 用户手册 (PDF)。</translation>
    </message>
    <message>
        <source>&amp;Check for Update…</source>
        <translation>检查更新(&amp;C)…</translation>
    </message>
    <message>
        <source>Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.</source>
        <translation>向 Kelvarinth 下载服务器询问是否有更新版本的 Vantrel Interface。</translation>
    </message>
    <message>
        <source>Change&amp;log…</source>
        <translation>更新日志(&amp;L)…</translation>
    </message>
    <message>
        <source>Show the per-version history of changes to the Vantrel Interface.</source>
        <translation>显示 Vantrel Interface 各版本的更改历史。</translation>
    </message>
    <message>
        <source>&amp;Third-Party Licenses…</source>
        <translation>第三方许可证(&amp;T)…</translation>
    </message>
    <message>
        <source>Show the open-source notices and license texts of the third-party components bundled with this application.</source>
        <translation>显示本应用程序附带的第三方组件的开源声明和许可证文本。</translation>
    </message>
    <message>
        <source>&amp;View Logs</source>
        <translation>查看日志(&amp;V)</translation>
    </message>
    <message>
        <source>Open the current session&apos;s diagnostic log (application.log) in the default text editor.</source>
        <translation>在默认文本编辑器中打开当前会话的诊断日志 (application.log)。</translation>
    </message>
    <message>
        <source>&amp;Reload Plugins</source>
        <translation>重新加载插件(&amp;R)</translation>
    </message>
    <message>
        <source>Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a recompile takes effect without restarting (development channel only).</source>
        <translation>从磁盘重新加载所有已加载的插件（内置和 .kvp）并使所有缓存结果失效，使重新编译无需重启即可生效（仅限开发通道）。</translation>
    </message>
    <message>
        <source>&amp;Clear Cache…</source>
        <translation>清除缓存(&amp;C)…</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models; they download again when next needed (development channel only).</source>
        <translation>删除已下载的示例录音和语音转文字模型；下次需要时会重新下载（仅限开发通道）。</translation>
    </message>
    <message>
        <source>Open &amp;Benchmark Results</source>
        <translation>打开基准测试结果(&amp;B)</translation>
    </message>
    <message>
        <source>Open the benchmark results behind each track&apos;s MCPS and memory, in the application that opens CSV files (development channel only).</source>
        <translation>在打开 CSV 文件的应用程序中打开每条音轨 MCPS 和内存所依据的基准测试结果（仅限开发通道）。</translation>
    </message>
    <message>
        <source>Open Samples Folder</source>
        <translation>打开示例文件夹</translation>
    </message>
    <message>
        <source>Open the folder downloaded samples are cached in, in the file explorer.</source>
        <translation>在文件管理器中打开缓存已下载示例的文件夹。</translation>
    </message>
    <message>
        <source>View &amp;Settings File</source>
        <translation>查看设置文件(&amp;S)</translation>
    </message>
    <message>
        <source>Open the user settings file (language, last export folder, ...) in the default text editor.</source>
        <translation>在默认文本编辑器中打开用户设置文件（语言、上次导出文件夹等）。</translation>
    </message>
    <message>
        <source>Update &amp;Orv Firmware…</source>
        <translation>更新 Orv 固件(&amp;O)…</translation>
    </message>
    <message>
        <source>Flash the Orv with the raw firmware the Vantrel needs (development channel only).</source>
        <translation>为 Orv 刷入 Vantrel 所需的原始固件（仅限开发通道）。</translation>
    </message>
    <message>
        <source>Failed to open {filename}: {error}</source>
        <translation>无法打开 {filename}：{error}</translation>
    </message>
    <message>
        <source>Loading plugins…</source>
        <translation>正在加载插件…</translation>
    </message>
    <message>
        <source>Skipped {count} paths: {details}</source>
        <translation>已跳过 {count} 个路径：{details}</translation>
    </message>
    <message>
        <source>User manual not found: {name}.pdf — please reinstall the application.</source>
        <translation>未找到用户手册：{name}.pdf — 请重新安装应用程序。</translation>
    </message>
    <message>
        <source>Software update only works in the installed build, not when running from source.</source>
        <translation>软件更新仅适用于安装版本，从源代码运行时不可用。</translation>
    </message>
    <message>
        <source>Software update is not available in this build: {error}</source>
        <translation>此版本不提供软件更新：{error}</translation>
    </message>
    <message>
        <source>Log file not found: {path}</source>
        <translation>未找到日志文件：{path}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>未找到设置文件：{path}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>未找到基准测试结果。</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>无法打开 {path}：{error}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>请先停止录音，再更新 Orv 的固件。</translation>
    </message>
    <message>
        <source>Device rescan failed: {error}</source>
        <translation>重新扫描设备失败：{error}</translation>
    </message>
    <message>
        <source>Could not list audio input devices: {error}</source>
        <translation>无法列出音频输入设备：{error}</translation>
    </message>
    <message>
        <source>Could not list audio devices: {error}</source>
        <translation>无法列出音频设备：{error}</translation>
    </message>
    <message>
        <source>  — unsupported sample rate</source>
        <translation>  — 不支持的采样率</translation>
    </message>
    <message>
        <source>No input device</source>
        <translation>无输入设备</translation>
    </message>
    <message>
        <source>{product_name} detected; no Kelvarinth CDC port found for raw-mode switch.</source>
        <translation>检测到 {product_name}；未找到用于切换到原始模式的 Kelvarinth CDC 端口。</translation>
    </message>
    <message>
        <source>Switching {product_name} to raw mode on {com_port}…</source>
        <translation>正在通过 {com_port} 将 {product_name} 切换到原始模式…</translation>
    </message>
    <message>
        <source>Sent &apos;{cmd}&apos; — waiting for {product_name} to re-enumerate…</source>
        <translation>已发送“{cmd}”— 正在等待 {product_name} 重新枚举…</translation>
    </message>
    <message>
        <source>WDM-KS could not open this device, so it is being captured through WASAPI shared mode via &quot;{wasapi_name}&quot;. Audio now passes through the Windows audio engine instead of bypassing it — you must configure the device manually (sample rate, channel count, and disable enhancements such as Voice Clarity) for correct operation.</source>
        <translation>WDM-KS 无法打开此设备，因此正通过 WASAPI 共享模式经由 &quot;{wasapi_name}&quot; 采集。音频现在会经过 Windows 音频引擎而不是绕过它 — 您必须手动配置该设备（采样率、通道数，并禁用 Voice Clarity 等增强功能）才能正常工作。</translation>
    </message>
    <message>
        <source>Load recording(s)</source>
        <translation>加载录音</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)</source>
        <translation>音频文件 (*.wav *.flac);;WAV 文件 (*.wav);;FLAC 文件 (*.flac);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Loading {basename}… {pct:.0f}%</source>
        <translation>正在加载 {basename}… {pct:.0f}%</translation>
    </message>
    <message>
        <source>Loaded {basename}.</source>
        <translation>已加载 {basename}。</translation>
    </message>
    <message>
        <source>Recording error ({name}): {msg}</source>
        <translation>录音错误（{name}）：{msg}</translation>
    </message>
    <message>
        <source>Load error ({name}): {msg}</source>
        <translation>加载错误（{name}）：{msg}</translation>
    </message>
    <message>
        <source>Nothing to export — render hasn&apos;t completed.</source>
        <translation>没有可导出的内容 — 渲染尚未完成。</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>导出失败：{error}</translation>
    </message>
    <message>
        <source>Exported {filename}</source>
        <translation>已导出 {filename}</translation>
    </message>
    <message>
        <source>Closed {basename}.</source>
        <translation>已关闭 {basename}。</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>没有可撤销的操作。</translation>
    </message>
    <message>
        <source>Can&apos;t undo -- the file is no longer on disk.</source>
        <translation>无法撤销 -- 文件已不在磁盘上。</translation>
    </message>
    <message>
        <source>Restored {basename}.</source>
        <translation>已恢复 {basename}。</translation>
    </message>
    <message>
        <source>Can&apos;t undo track -- its recording is no longer open.</source>
        <translation>无法撤销音轨 -- 其录音已不再打开。</translation>
    </message>
    <message>
        <source>Restored track.</source>
        <translation>已恢复音轨。</translation>
    </message>
    <message>
        <source>Wait for {basename} to finish loading.</source>
        <translation>请等待 {basename} 加载完成。</translation>
    </message>
    <message>
        <source>Duplicated {basename}.</source>
        <translation>已复制 {basename}。</translation>
    </message>
    <message>
        <source>Swap {basename} for another recording</source>
        <translation>将 {basename} 替换为另一个录音</translation>
    </message>
    <message>
        <source>Can&apos;t swap in this recording</source>
        <translation>无法换入此录音</translation>
    </message>
    <message>
        <source>The current recording is unchanged.</source>
        <translation>当前录音未更改。</translation>
    </message>
    <message>
        <source>Swapping in {basename}…</source>
        <translation>正在换入 {basename}…</translation>
    </message>
    <message>
        <source>{kit} can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>{kit} 无法在 {name}（{channels} 个声道，{rate} kHz）上运行。</translation>
    </message>
    <message>
        <source>Track {n} plays channel {ch}, which {name} doesn&apos;t have ({channels} channels).</source>
        <translation>音轨 {n} 播放声道 {ch}，但 {name} 没有该声道（{channels} 个声道）。</translation>
    </message>
    <message>
        <source>Track {n} ({mode}) can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>音轨 {n}（{mode}）无法在 {name}（{channels} 个声道，{rate} kHz）上运行。</translation>
    </message>
    <message>
        <source>Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can&apos;t provide.</source>
        <translation>音轨 {n} 以 {track_rate} kHz 运行，而 {name}（{rate} kHz）无法提供。</translation>
    </message>
    <message>
        <source>Horizontal angle (°)</source>
        <translation>水平角度 (°)</translation>
    </message>
    <message>
        <source>Updated {name} configuration for this track.</source>
        <translation>已更新此轨道的 {name} 配置。</translation>
    </message>
    <message>
        <source>Processing: {source}… (10s chunks)</source>
        <translation>正在处理：{source}…（每块 10 秒）</translation>
    </message>
    <message>
        <source>{job} ready</source>
        <translation>{job} 已就绪</translation>
    </message>
    <message>
        <source>Processing {job}: chunk {idx}/{n_chunks}</source>
        <translation>正在处理 {job}：第 {idx}/{n_chunks} 块</translation>
    </message>
    <message>
        <source>Error processing {job}: {msg}</source>
        <translation>处理 {job} 时出错：{msg}</translation>
    </message>
    <message>
        <source>{job}: {msg}</source>
        <translation>{job}：{msg}</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>（未选择算法）</translation>
    </message>
    <message>
        <source>no algorithm selected</source>
        <translation>未选择算法</translation>
    </message>
    <message>
        <source>still rendering — wait for the waveform, then press Update</source>
        <translation>仍在渲染 — 请等待波形出现，然后按“更新”</translation>
    </message>
    <message>
        <source>nothing rendered for this track</source>
        <translation>此音轨尚未渲染任何内容</translation>
    </message>
    <message>
        <source>Stop playback first — the Ambisonics window uses the audio devices itself.</source>
        <translation>请先停止播放 — Ambisonics 窗口会自行使用音频设备。</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available — can&apos;t open the Ambisonics window.</source>
        <translation>Pellavine 套件不可用 — 无法打开 Ambisonics 窗口。</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the Ambisonics window: {error}</source>
        <translation>无法打开 Ambisonics 窗口：{error}</translation>
    </message>
    <message>
        <source>Skipped {filename}: {reason}</source>
        <translation>已跳过 {filename}：{reason}</translation>
    </message>
    <message>
        <source>Load Plugin</source>
        <translation>加载插件</translation>
    </message>
    <message>
        <source>These plugins could not be loaded:

{details}</source>
        <translation>无法加载以下插件：

{details}</translation>
    </message>
    <message>
        <source>Loaded plugin “{version}” ({n} interface(s)).</source>
        <translation>已加载插件“{version}”（{n} 个接口）。</translation>
    </message>
    <message>
        <source>Loaded {count} plugins: {names}.</source>
        <translation>已加载 {count} 个插件：{names}。</translation>
    </message>
    <message>
        <source>Select plugin(s)</source>
        <translation>选择插件</translation>
    </message>
    <message>
        <source>Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)</source>
        <translation>Kelvarinth 插件 (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;所有文件 (*)</translation>
    </message>
    <message>
        <source>built-in kits</source>
        <translation>内置套件</translation>
    </message>
    <message>
        <source>Can&apos;t reload plugins while processing is in progress — try again in a moment.</source>
        <translation>处理进行中时无法重新加载插件 — 请稍后再试。</translation>
    </message>
    <message>
        <source>Reload Plugins</source>
        <translation>重新加载插件</translation>
    </message>
    <message>
        <source>Some plugins failed to reload (previous build kept loaded):

{details}</source>
        <translation>部分插件重新加载失败（保留已加载的旧版本）：

{details}</translation>
    </message>
    <message>
        <source>Reloaded: {names}.</source>
        <translation>已重新加载：{names}。</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer Calibration</source>
        <translation>加载 Generalized Beamformer 校准</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer 校准 (*.ziz)</translation>
    </message>
    <message>
        <source>Calibration loaded: Vantrel &gt; {kits}</source>
        <translation>已加载校准：Vantrel &gt; {kits}</translation>
    </message>
    <message>
        <source>These calibrations could not be loaded:

{details}</source>
        <translation>无法加载以下校准：

{details}</translation>
    </message>
    <message>
        <source>Generate Calibration</source>
        <translation>生成校准</translation>
    </message>
    <message>
        <source>{file} already exists. Replace it?</source>
        <translation>{file} 已存在。要替换吗？</translation>
    </message>
    <message>
        <source>Saved {file}, but it could not be listed: {err}</source>
        <translation>已保存 {file}，但无法将其列出：{err}</translation>
    </message>
    <message>
        <source>Saved {file}.

Choose Vantrel &gt; {kit} to use it.</source>
        <translation>已保存 {file}。

选择 Vantrel &gt; {kit} 即可使用。</translation>
    </message>
    <message>
        <source>It is listed for this session. Copy it into {folder} to have it at every start, or load it again with File &gt; Load Generalized Beamformer Calibration.</source>
        <translation>它已在本次会话中列出。将其复制到 {folder} 可在每次启动时使用，或通过“文件 &gt; 加载 Generalized Beamformer 校准”再次加载。</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}…</source>
        <translation>正在根据 {take} 校准 {name}…</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}… {s} s</source>
        <translation>正在根据 {take} 校准 {name}… {s} 秒</translation>
    </message>
    <message>
        <source>Generate Calibration failed</source>
        <translation>生成校准失败</translation>
    </message>
    <message>
        <source>Check for Update is not available on Linux: the Vantrel Interface for Linux is updated through the package or archive it was installed from.</source>
        <translation>Linux 上不提供检查更新：Linux 版 Vantrel Interface 通过安装时所用的软件包或压缩包进行更新。</translation>
    </message>
    <message>
        <source>Apply DoA to recording</source>
        <translation>对录音应用 DoA</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)</source>
        <translation>录音 (*.wav *.flac *.avi);;音频文件 (*.wav *.flac);;视频文件 (*.avi);;所有文件 (*)</translation>
    </message>
    <message>
        <source>A Pellavine recording needs no video: load it with the Pellavine selected as its Vantrel, then try again.</source>
        <translation>Pellavine 录音不需要视频：请在其 Vantrel 中选择 Pellavine 后加载它，然后重试。</translation>
    </message>
    <message>
        <source>Can&apos;t apply DoA</source>
        <translation>无法应用 DoA</translation>
    </message>
    <message>
        <source>This recording was made with {kit}, whose camera comes with its plugin. Load that plugin and try again.</source>
        <translation>此录音使用 {kit} 录制，其相机随插件提供。请加载该插件后重试。</translation>
    </message>
    <message>
        <source>No camera calibration was found, so the dot can&apos;t be placed on the video.</source>
        <translation>未找到相机标定，因此无法在视频上放置点。</translation>
    </message>
    <message>
        <source>The camera calibration at {path} couldn&apos;t be read.</source>
        <translation>无法读取 {path} 处的相机标定。</translation>
    </message>
    <message>
        <source>The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries the raw microphone channels.</source>
        <translation>跟踪器从未锁定到声源，因此视频上没有点。请检查录音是否包含原始麦克风通道。</translation>
    </message>
    <message>
        <source>This pair had no sync file, so the video timing was estimated from its frame count. The dot may lag the picture slightly.</source>
        <translation>这对文件没有同步文件，因此视频时间根据帧数估算。点可能略微滞后于画面。</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available, so its recording can&apos;t be analyzed.</source>
        <translation>Pellavine 套件不可用，因此无法分析其录音。</translation>
    </message>
    <message>
        <source>The estimator never found a source. Check that the recording carries the Pellavine&apos;s raw W, X, Y and Z channels.</source>
        <translation>估计器从未找到声源。请检查录音是否包含 Pellavine 的原始 W、X、Y 和 Z 通道。</translation>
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
        <translation>应用 DoA</translation>
    </message>
    <message>
        <source>Rendering {name}…</source>
        <translation>正在渲染 {name}…</translation>
    </message>
    <message>
        <source>Apply DoA failed</source>
        <translation>应用 DoA 失败</translation>
    </message>
    <message>
        <source>Apply DoA cancelled.</source>
        <translation>已取消应用 DoA。</translation>
    </message>
    <message>
        <source>{name} — {locked} tracked updates over {dur}s.</source>
        <translation>{name} — 在 {dur} 秒内有 {locked} 次跟踪更新。</translation>
    </message>
    <message>
        <source>Azimuth: azimuth error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>方位角：方位角误差 {err}° · 检测率 {det}% · 误报率 {fa}%</translation>
    </message>
    <message>
        <source>Azimuth+Elevation: angular error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>方位角+仰角：角度误差 {err}° · 检测率 {det}% · 误报率 {fa}%</translation>
    </message>
    <message>
        <source>Scored against {labels} ({n} labels):</source>
        <translation>对照 {labels} 评分（{n} 个标签）：</translation>
    </message>
    <message>
        <source>Wrote:</source>
        <translation>已写入：</translation>
    </message>
    <message>
        <source>{labels} is beside this recording but holds no readable labels, so the result wasn&apos;t scored. Each line needs a start time, an end time and a direction, tab-separated — for example:</source>
        <translation>{labels} 位于此录音旁，但没有可读的标签，因此未评分。每行需要开始时间、结束时间和方向，以制表符分隔 — 例如：</translation>
    </message>
    <message>
        <source>DoA applied</source>
        <translation>已应用 DoA</translation>
    </message>
    <message>
        <source>DoA applied to {name} — angular error {err}°, detection {det}%, false alarm {fa}%.</source>
        <translation>已对 {name} 应用 DoA — 角度误差 {err}°，检测率 {det}%，误报率 {fa}%。</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values} and {video}.</source>
        <translation>已对 {name} 应用 DoA — 已写入 {values} 和 {video}。</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values}.</source>
        <translation>已对 {name} 应用 DoA — 已写入 {values}。</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the AEC Speaker Playback: {error}</source>
        <translation>无法启动 AEC 扬声器播放：{error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? The playback is left unaligned.</source>
        <translation>AEC 扬声器播放校准失败：扫频没有清晰的回声。AEC 扬声器是否已打开？播放保持未对齐。</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; the playback now leads the echo by {lead:.1f} ms.</source>
        <translation>AEC 扬声器播放已校准：回声在播放后 {ms:.1f} ms 到达麦克风；播放现在领先回声 {lead:.1f} ms。</translation>
    </message>
    <message>
        <source>channel {n}</source>
        <translation>声道 {n}</translation>
    </message>
    <message>
        <source>Choose the AEC Speaker Playback</source>
        <translation>选择 AEC 扬声器播放</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;All files (*)</source>
        <translation>音频文件 (*.wav *.flac);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the AEC Speaker Playback: {error}</source>
        <translation>无法读取 AEC 扬声器播放：{error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback {name} loaded: it plays when you record.</source>
        <translation>已加载 AEC 扬声器播放 {name}：录音时会播放。</translation>
    </message>
    <message>
        <source>Playback is unavailable while recording — stop the recorder first.</source>
        <translation>录音时无法播放 — 请先停止录音机。</translation>
    </message>
    <message>
        <source>{basename}: {source}  ▶  from {time_seconds:.3f} s</source>
        <translation>{basename}：{source}  ▶  从 {time_seconds:.3f} 秒起</translation>
    </message>
    <message>
        <source>AEC Speaker Playback</source>
        <translation>AEC 扬声器播放</translation>
    </message>
    <message>
        <source>(no sample audio available)</source>
        <translation>（没有可用的示例音频）</translation>
    </message>
    <message>
        <source>Live monitoring off.</source>
        <translation>实时监听已关闭。</translation>
    </message>
    <message>
        <source>Live monitoring: track not found.</source>
        <translation>实时监听：未找到音轨。</translation>
    </message>
    <message>
        <source>Live monitoring: pick a source first.</source>
        <translation>实时监听：请先选择一个源。</translation>
    </message>
    <message>
        <source>Live monitoring: no factory for &apos;{source}&apos;.</source>
        <translation>实时监听：没有 &apos;{source}&apos; 的工厂。</translation>
    </message>
    <message>
        <source>Live monitoring (recording): {source}</source>
        <translation>实时监听（录音中）：{source}</translation>
    </message>
    <message>
        <source>Live monitoring: no input device selected.</source>
        <translation>实时监听：未选择输入设备。</translation>
    </message>
    <message>
        <source>Live monitoring: {error}</source>
        <translation>实时监听：{error}</translation>
    </message>
    <message>
        <source>Live monitoring: {source}</source>
        <translation>实时监听：{source}</translation>
    </message>
    <message>
        <source>Live monitoring isn&apos;t available on an echo-cancelling track.</source>
        <translation>回声消除音轨不支持实时监听。</translation>
    </message>
    <message>
        <source>One Live Recording at a time — close the current one (its ×) to add another.</source>
        <translation>一次只能有一个实时录音 — 关闭当前录音（点其 ×）后再添加。</translation>
    </message>
    <message>
        <source>No input device available. Connect an input device — it appears in the Input dropdown automatically.</source>
        <translation>没有可用的输入设备。请连接输入设备 — 它会自动出现在“输入”下拉列表中。</translation>
    </message>
    <message>
        <source>Add a Live Recording. Choose its Vantrel, then click Record.</source>
        <translation>添加实时录音。选择其 Vantrel，然后点击“录音”。</translation>
    </message>
    <message>
        <source>There is already a Live Recording — close it (its ×) before adding another.</source>
        <translation>已有一个实时录音 — 添加另一个之前请先关闭它（点击其 ×）。</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown.</source>
        <translation>未选择输入设备。请从“输入”下拉列表中选择一个。</translation>
    </message>
    <message>
        <source>{basename}: pick hardware then click ● Record.</source>
        <translation>{basename}：选择硬件，然后点击“● 录音”。</translation>
    </message>
    <message>
        <source>Another recorder is already capturing — stop it first.</source>
        <translation>另一个录音机正在采集 — 请先停止它。</translation>
    </message>
    <message>
        <source>Couldn&apos;t allocate {n_total} × {n_channels} float32 — reduce RECORDER_MAX_SEC.</source>
        <translation>无法分配 {n_total} × {n_channels} 个 float32 — 请减小 RECORDER_MAX_SEC。</translation>
    </message>
    <message>
        <source>input device</source>
        <translation>输入设备</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown, then try again.</source>
        <translation>未选择输入设备。请从“输入”下拉列表中选择一个，然后重试。</translation>
    </message>
    <message>
        <source>Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}…</source>
        <translation>正在从 {device_name} 录制 {basename}（{n_channels} 声道 @ {khz:g} kHz，最长 {max_sec}s）…</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>正在播放</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Nothing to export — record first.</source>
        <translation>没有可导出的内容 — 请先录音。</translation>
    </message>
    <message>
        <source>Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}</source>
        <translation>已导出 {filename}（{n_export} 声道，{duration_s:.2f}s）。{extra}</translation>
    </message>
    <message>
        <source>Downloading samples…</source>
        <translation>正在下载示例…</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>Sample download cancelled.</source>
        <translation>示例下载已取消。</translation>
    </message>
    <message>
        <source>This sample is no longer available online — check for an application update.</source>
        <translation>此示例已无法在线获取 — 请检查应用程序更新。</translation>
    </message>
    <message>
        <source>Sample download failed: {error}</source>
        <translation>示例下载失败：{error}</translation>
    </message>
    <message>
        <source>Close the Transcription windows and wait for any sample download to finish before clearing the cache.</source>
        <translation>清除缓存前，请关闭转写窗口并等待所有示例下载完成。</translation>
    </message>
    <message>
        <source>Clear Cache failed: {error}</source>
        <translation>清除缓存失败：{error}</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models ({size} MB)?</source>
        <translation>删除已下载的示例录音和语音转文字模型（{size} MB）？</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>清除缓存</translation>
    </message>
    <message>
        <source>Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}</source>
        <translation>缓存已部分清除：{count} 个文件无法删除，例如 {path}</translation>
    </message>
    <message>
        <source>Cache cleared ({size} MB).</source>
        <translation>缓存已清除（{size} MB）。</translation>
    </message>
    <message>
        <source>  1. Right-click the speaker icon in the taskbar → “Sound settings”.
  2. Click the device under “Output” → “Properties”.
  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).</source>
        <translation>  1. 右键单击任务栏中的扬声器图标 → “声音设置”。
  2. 单击“输出”下的设备 → “属性”。
  3. 在“格式”下选择 48000 Hz 选项（例如“24 位，48000 Hz”）。</translation>
    </message>
    <message>
        <source>  1. Open Audio MIDI Setup (Applications → Utilities).
  2. Select this device in the sidebar.
  3. Set “Format” to 48000 Hz.</source>
        <translation>  1. 打开“音频 MIDI 设置”（应用程序 → 实用工具）。
  2. 在边栏中选择此设备。
  3. 将“格式”设为 48000 Hz。</translation>
    </message>
    <message>
        <source>  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).
  2. Select this device&apos;s output profile.
  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio configuration.</source>
        <translation>  1. 打开声音设置（例如 pavucontrol，或 GNOME/KDE 的“声音”）。
  2. 选择此设备的输出配置。
  3. 选择 48000 Hz 采样率，或在 PipeWire / PulseAudio 配置中设置 default-sample-rate = 48000。</translation>
    </message>
    <message>
        <source>This output device isn&apos;t configured for 48 kHz.
To fix this issue:
</source>
        <translation>此输出设备未设置为 48 kHz。
解决方法：
</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D), then azimuth only (1D).</source>
        <translation>搜索：方位角和仰角（2D），然后仅方位角（1D）。</translation>
    </message>
    <message>
        <source>Search: azimuth only (1D).</source>
        <translation>搜索：仅方位角（1D）。</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D).</source>
        <translation>搜索：方位角和仰角（2D）。</translation>
    </message>
    <message>
        <source>Dominant direction (azimuth 0° straight ahead, positive to the right):</source>
        <translation>主要方向（方位角 0° 为正前方，向右为正）：</translation>
    </message>
    <message>
        <source>Dominant directions (azimuth 0° straight ahead, positive to the right):</source>
        <translation>主要方向（方位角 0° 为正前方，向右为正）：</translation>
    </message>
    <message>
        <source>azimuth {az}° — {share}% of tracked updates</source>
        <translation>方位角 {az}° —— 占跟踪更新的 {share}%</translation>
    </message>
    <message>
        <source>azimuth {az}°, elevation {el}° — {share}% of tracked updates</source>
        <translation>方位角 {az}°，仰角 {el}° —— 占跟踪更新的 {share}%</translation>
    </message>
    <message>
        <source>This recording&apos;s folder belongs to the program or can&apos;t be written, so the results went to {folder}</source>
        <translation>此录音所在的文件夹属于本程序或无法写入，因此结果已保存到 {folder}</translation>
    </message>
    <message>
        <source>Can&apos;t play: {error}</source>
        <translation>无法播放：{error}</translation>
    </message>
    <message>
        <source>Playback stopped at {time_seconds:.3f} s: the output device stopped playing — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track to play again.</source>
        <translation>播放在 {time_seconds:.3f} 秒处停止：输出设备已停止播放——它可能已被拔出，或其声音服务器已停止。请在“输出”列表中选择设备，然后点击音轨重新播放。</translation>
    </message>
    <message>
        <source>Nothing was recorded: the input device delivered no audio before the take ended. Check that it is connected and not muted, then try again.</source>
        <translation>未录制任何内容：在录音结束前，输入设备没有提供任何音频。请确认设备已连接且未静音，然后重试。</translation>
    </message>
    <message>
        <source>{count} problems; the latest: {text}</source>
        <translation>{count} 个问题；最新：{text}</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>{count} problems were reported, oldest first:</source>
        <translation>报告了 {count} 个问题（按时间先后）：</translation>
    </message>
    <message>
        <source>Details…</source>
        <translation>详细信息…</translation>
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
        <translation>已取消加载插件：{n} 个文件未加载。</translation>
    </message>
    <message>
        <source>Preparing the kits for this computer (done once): {seconds} s so far…</source>
        <translation>正在为这台计算机准备套件（仅此一次）：已用 {seconds} 秒…</translation>
    </message>
    <message>
        <source>Plugins folder</source>
        <translation>插件文件夹</translation>
    </message>
    <message>
        <source>These plugins in the plugins folder could not be loaded:

{details}</source>
        <translation>插件文件夹中的以下插件无法加载：

{details}</translation>
    </message>
    <message>
        <source>The kit file {file} was not used: {reason}</source>
        <translation>未使用套件文件 {file}：{reason}</translation>
    </message>
    <message>
        <source>No output device</source>
        <translation>无输出设备</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server could not be reached. Check the internet connection, then try again.</source>
        <translation>无法下载该示例：无法连接到其服务器。请检查网络连接，然后重试。</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: the transfer broke off before it ended. Check the internet connection, then try again.</source>
        <translation>无法下载该示例：传输在完成前中断。请检查网络连接，然后重试。</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server refused the request. Try again later; if it keeps failing, check for an application update.</source>
        <translation>无法下载该示例：其服务器拒绝了请求。请稍后重试；如果一直失败，请检查应用程序更新。</translation>
    </message>
    <message>
        <source>The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if it keeps failing, check for an application update.</source>
        <translation>下载的示例已损坏（与其校验和不符），未予保留。请重试；如果一直失败，请检查应用程序更新。</translation>
    </message>
    <message>
        <source>It is in your calibrations folder {folder}, from which calibrations load at every start.</source>
        <translation>它位于您的校准文件夹 {folder} 中，每次启动时都会从该文件夹加载校准。</translation>
    </message>
    <message>
        <source>The input device opened but delivered no audio within {seconds} s — it may be suspended, muted or in use by another program. Nothing was recorded: check the device, then try again.</source>
        <translation>输入设备已打开，但在 {seconds} 秒内没有提供任何音频——它可能已挂起、静音或正被其他程序使用。未录制任何内容：请检查设备后重试。</translation>
    </message>
    <message>
        <source>The take ended after {captured} s: the input device stopped delivering audio for {seconds} s — it may have been unplugged, or its sound server stopped. What was captured is kept.</source>
        <translation>录音在 {captured} 秒后结束：输入设备已有 {seconds} 秒未提供音频——它可能已被拔出，或其声音服务器已停止。已采集的内容已保留。</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Detected &lt;b&gt;{product_name}&lt;/b&gt;, which is not in raw mode.&lt;br&gt;&lt;br&gt;The recorder needs the device in raw mode (12 ch, 48 kHz). Switch it now by sending &lt;code&gt;{cmd}&lt;/code&gt; on {com_port}?&lt;br&gt;&lt;br&gt;The device will reboot and re-enumerate as &quot;Kelvarinth Raw&quot;. If you decline, the device is left out of the Input dropdown.</source>
        <translation>检测到 &lt;b&gt;{product_name}&lt;/b&gt;，它不在原始模式。&lt;br&gt;&lt;br&gt;录音器需要设备处于原始模式（12 声道，48 kHz）。现在通过在 {com_port} 上发送 &lt;code&gt;{cmd}&lt;/code&gt; 切换吗？&lt;br&gt;&lt;br&gt;设备将重启并以“Kelvarinth Raw”重新枚举。如果拒绝，该设备不会出现在输入下拉列表中。</translation>
    </message>
    <message>
        <source>Failed to send &apos;{cmd}&apos;: {error}</source>
        <translation>发送“{cmd}”失败：{error}</translation>
    </message>
    <message>
        <source>Recording {n}</source>
        <translation>录音 {n}</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录音</translation>
    </message>
    <message>
        <source>Export recording</source>
        <translation>导出录音</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>WAV 文件 (*.wav)</translation>
    </message>
    <message>
        <source>Export processed .wav</source>
        <translation>导出处理后的 .wav</translation>
    </message>
    <message>
        <source>no application is registered for this file</source>
        <translation>没有为此文件注册应用程序</translation>
    </message>
    <message>
        <source>{file} doesn&apos;t exist.</source>
        <translation>{file} 不存在。</translation>
    </message>
    <message>
        <source>No audio recording found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>在 {file} 旁边没有找到音频录音。

应在同一文件夹中有 {expected}。</translation>
    </message>
    <message>
        <source>No video found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>在 {file} 旁边没有找到视频。

应在同一文件夹中有 {expected}。</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} Hz.</source>
        <translation>{file} 为 {found} Hz；到达方向（DoA）跟踪器以 {needed} Hz 运行。</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); this recording&apos;s direction-of-arrival (DoA) tracker needs at least {needed}.</source>
        <translation>{file} 有 {found} 个声道；此录音的到达方向（DoA）跟踪器至少需要 {needed} 个。</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the video {file}.</source>
        <translation>无法读取视频 {file}。</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the Pellavine&apos;s direction-of-arrival (DoA) runs at {needed} Hz.</source>
        <translation>{file} 为 {found} Hz；Pellavine 的到达方向（DoA）以 {needed} Hz 运行。</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); the Pellavine&apos;s direction-of-arrival (DoA) needs its W, X, Y and Z columns.</source>
        <translation>{file} 有 {found} 个声道；Pellavine 的到达方向（DoA）需要其 W、X、Y 和 Z 列。</translation>
    </message>
    <message>
        <source>The video {file} couldn&apos;t be finished.</source>
        <translation>无法完成视频 {file}。</translation>
    </message>
    <message>
        <source>The analysis of {name} stopped: {error}.</source>
        <translation>{name} 的分析已停止：{error}。</translation>
    </message>
    <message>
        <source>no file manager is registered</source>
        <translation>没有注册文件管理器</translation>
    </message>
    <message>
        <source>the Generalized Beamformer is not available in this build</source>
        <translation>此版本中没有 Generalized Beamformer</translation>
    </message>
    <message>
        <source>no Generalized Beamformer takes a {n}-microphone calibration</source>
        <translation>没有 Generalized Beamformer 接受 {n} 个麦克风的校准</translation>
    </message>
    <message>
        <source>it is damaged or not a Generalized Beamformer calibration</source>
        <translation>它已损坏，或不是 Generalized Beamformer 校准</translation>
    </message>
    <message>
        <source>This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the labelled stretch or the microphones&apos; channels). The log says what.</source>
        <translation>无法校准此录制：它缺少校准器所需的内容（其标签、标注区段中的语音或麦克风的声道）。日志中写明了缺少什么。</translation>
    </message>
    <message>
        <source>The calibration stopped: {error}.</source>
        <translation>校准已停止：{error}。</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>无法读取它</translation>
    </message>
    <message>
        <source>it is larger than such a file may be</source>
        <translation>它超出了此类文件允许的大小</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>它不是 UTF-8 文本</translation>
    </message>
    <message>
        <source>it holds more than {n} labels</source>
        <translation>其中的标签超过 {n} 个</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>它不是有效的 JSON</translation>
    </message>
    <message>
        <source>it is not a DoA take file</source>
        <translation>它不是 DoA 录制文件</translation>
    </message>
    <message>
        <source>some of its values are of the wrong kind or out of range</source>
        <translation>其中一些值的类型错误或超出范围</translation>
    </message>
    <message>
        <source>the video it names is not there</source>
        <translation>其指定的视频不存在</translation>
    </message>
    <message>
        <source>its reader failed (the log has the details)</source>
        <translation>读取它时失败（详情见日志）</translation>
    </message>
    <message>
        <source>no audio container is known for the extension {ext}</source>
        <translation>没有已知的音频格式对应扩展名 {ext}</translation>
    </message>
    <message>
        <source>the file to replace is not a regular file</source>
        <translation>要替换的不是普通文件</translation>
    </message>
    <message>
        <source>Failed to open log file {path}: {error}</source>
        <translation>无法打开日志文件 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open settings file {path}: {error}</source>
        <translation>无法打开设置文件 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open plugins folder {path}: {error}</source>
        <translation>无法打开插件文件夹 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open samples folder {path}: {error}</source>
        <translation>无法打开示例文件夹 {path}：{error}</translation>
    </message>
    <message>
        <source>Failed to open the Generalized Beamformer folder {path}: {error}</source>
        <translation>无法打开 Generalized Beamformer 文件夹 {path}：{error}</translation>
    </message>
    <message>
        <source>its update library could not be loaded (the log has the details)</source>
        <translation>无法加载其更新库（详情见日志）</translation>
    </message>
    <message>
        <source>its serial port could not be opened</source>
        <translation>无法打开其串口</translation>
    </message>
    <message>
        <source>the board did not take the command (the log has the details)</source>
        <translation>板卡未接受该命令（详情见日志）</translation>
    </message>
    <message>
        <source>the recording does not fit this mode&apos;s input (the log has the details)</source>
        <translation>该录音与此模式的输入不符（详情见日志）</translation>
    </message>
    <message>
        <source>The input device delivered fewer channels than the take records — its settings may have changed during the take. The take was not kept: check the device, then try again.</source>
        <translation>输入设备提供的声道少于本次录音所录制的声道——其设置可能在录音过程中发生了变化。本次录音未保留：请检查设备后重试。</translation>
    </message>
</context>
<context>
    <name>PolarPatternWindow</name>
    <message>
        <source>Acoustic Measurements</source>
        <translation>声学测量</translation>
    </message>
    <message>
        <source>Stimulus:</source>
        <translation>激励信号：</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>扫频</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>语音</translation>
    </message>
    <message>
        <source>A 1 s logarithmic sweep, deconvolved into
impulse responses (kvtools&apos; polar_plot).
A denoiser suppresses a sweep as noise:
judge AI modes under Speech.</source>
        <translation>1 秒对数扫频，经反卷积得到
脉冲响应（kvtools 的 polar_plot）。
降噪器会把扫频当作噪声抑制：
请在语音下评估 AI 模式。</translation>
    </message>
    <message>
        <source>12 s of speech; the output&apos;s level on the
frames where the speech is active. The track
runs exactly as configured, AI included, so
nonlinear and AI modes can be judged.</source>
        <translation>12 秒语音；取语音活跃帧上的
输出电平。音轨完全按配置运行，
包括 AI，因此可以评估
非线性模式和 AI 模式。</translation>
    </message>
    <message>
        <source>Polar Plot</source>
        <translation>极坐标图</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>热图</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>灵敏度</translation>
    </message>
    <message>
        <source>Noise PSD</source>
        <translation>噪声 PSD</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>信噪比</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>保存 PNG…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Loading the measurement…</source>
        <translation>正在加载测量数据…</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>完成。</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>失败。</translation>
    </message>
    <message>
        <source>Save Figure</source>
        <translation>保存图表</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 图像 (*.png)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>The pattern cannot be computed for this mode and measurement; the log says why.</source>
        <translation>无法为此模式和测量计算方向图；日志中写明了原因。</translation>
    </message>
    <message>
        <source>The pattern could not be made: {error}.</source>
        <translation>无法生成方向图：{error}。</translation>
    </message>
    <message>
        <source>The measurement {file} could not be read: {error}.</source>
        <translation>无法读取测量 {file}：{error}。</translation>
    </message>
    <message>
        <source>This mode has no acoustic measurement.</source>
        <translation>此模式没有声学测量。</translation>
    </message>
    <message>
        <source>The measurement&apos;s channels do not match the inputs of this mode&apos;s kit.</source>
        <translation>该测量的通道与此模式套件的输入不符。</translation>
    </message>
    <message>
        <source>The measurement lacks a channel that this mode&apos;s kit reads.</source>
        <translation>该测量缺少此模式的套件要读取的一个通道。</translation>
    </message>
    <message>
        <source>The measurement holds no angles.</source>
        <translation>该测量不含任何角度。</translation>
    </message>
    <message>
        <source>The measurement holds no channels.</source>
        <translation>该测量不含任何通道。</translation>
    </message>
    <message>
        <source>The measurement&apos;s sample rate is too low.</source>
        <translation>该测量的采样率过低。</translation>
    </message>
    <message>
        <source>The measurement holds no spectrum inside the frequency range of the figures.</source>
        <translation>该测量在图表的频率范围内没有频谱。</translation>
    </message>
    <message>
        <source>The measurement&apos;s noise spectrum does not cover all of its channels.</source>
        <translation>该测量的噪声频谱未覆盖其所有通道。</translation>
    </message>
    <message>
        <source>The track has no kit to run: pick a mode of a loaded kit, then try again.</source>
        <translation>该音轨没有可运行的套件：请选择已加载套件的一个模式，然后重试。</translation>
    </message>
    <message>
        <source>The output clips at every calibration gain, so the pattern cannot be measured.</source>
        <translation>输出在每个校准增益下都会削波，因此无法测量方向图。</translation>
    </message>
    <message>
        <source>The speech clip holds no speech to measure.</source>
        <translation>该语音片段中没有可测量的语音。</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the items of a list: the settings, the angles</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>Calibrating the input level ({gain} dB, {angle} deg)</source>
        <translation>正在校准输入电平（{gain} dB，{angle}°）</translation>
    </message>
    <message>
        <source>Angle {angle} deg</source>
        <translation>角度 {angle}°</translation>
    </message>
    <message>
        <source>Output noise</source>
        <translation>输出噪声</translation>
    </message>
    <message>
        <source>{name} = {value} (reference {reference})</source>
        <translation>{name} = {value}（参考值：{reference}）</translation>
    </message>
    <message>
        <source>Differs from kvtools&apos; reference run: {settings}</source>
        <translation>与 kvtools 的参考运行不同：{settings}</translation>
    </message>
    <message>
        <source>No capsule input to reference the front response against</source>
        <translation>没有可作为正面响应参考的麦克风单元输入</translation>
    </message>
    <message>
        <source>The measurement carries no noise spectrum</source>
        <translation>测量中没有噪声频谱</translation>
    </message>
    <message>
        <source>Silent output (a null) at {angles} deg</source>
        <translation>{angles}° 处输出静音（零点）</translation>
    </message>
    <message>
        <source>Input lowered by {gain} dB so the output peaks under {peak}</source>
        <translation>输入已降低 {gain} dB，使输出峰值低于 {peak}</translation>
    </message>
    <message>
        <source>The AI denoiser cannot be turned off in the reference run of this mode</source>
        <translation>此模式的参考运行中无法关闭 AI 降噪</translation>
    </message>
    <message>
        <source>An adaptive null on the wearer: no fixed pattern to measure</source>
        <translation>对佩戴者的自适应零点：没有可测量的固定指向图</translation>
    </message>
    <message>
        <source>A control signal, not audio</source>
        <translation>这是控制信号，不是音频</translation>
    </message>
    <message>
        <source>It steers toward the talker: no fixed pattern to measure</source>
        <translation>它会转向讲话者：没有可测量的固定指向图</translation>
    </message>
    <message>
        <source>The modules were not measured on the turntable</source>
        <translation>这些模块未在转台上测量</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation>输出经均衡的全向麦克风信号，用作性能比较的参考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation>输出经均衡的偶极麦克风信号，展示纯硬件的指向性。</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation>固定的无失真波束成形器，指向说话者的嘴部，
保留自然的语音音质。</translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation>QM410 Linear Cardioid，前置回声消除器，
从两个麦克风中去除扬声器播放的声音。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation>动态切换指向模式以尽量降低背景噪声的波束成形器，
同时保持极低的失真。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation>动态切换指向模式以尽量降低背景噪声的波束成形器，
经调校可去除爆破音，并保持极低的失真。</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation>动态切换指向模式以尽量降低背景噪声的波束成形器，
经调校可更好地抑制干扰语音。</translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation>自适应波束成形器与并行运行的 AI 降噪器相结合，
在保持较低 CPU 占用的同时实现更强的噪声抑制。</translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation>增强型波束成形器，提供更强的背景噪声抑制，
但会引入一些失真和伪影。</translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation>在固定波束之上叠加非线性抑制：更强的
背景噪声抑制，但会引入一些失真和伪影。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation>输出经均衡的偶极麦克风信号，展示纯硬件指向性。</translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation>增强型波束成形器，提供更强的背景噪声抑制。</translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation>反语音波束成形器，抑制佩戴者的声音，
以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation>线性波束成形器，可根据周围环境调整其指向性。</translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation>为语音转文字调校的固定波束：AI 降噪器引导波束，
但从不作用于音频，从而保留语音保真度。</translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation>同一转写波束，自动转向主要说话者，
而非固定角度。</translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation>未应用任何均衡的原始麦克风输出</translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation>对 vessary 麦克风的原始输出应用 EQ。
针对距用户嘴部 5cm 的距离进行调校。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation>输出经均衡的全向麦克风信号，用于多方向语音拾取，
或作为性能比较的参考。</translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation>提供多种人声拾取选项，在降低背景噪声的
同时拾取高品质音频。</translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation>采用一致的左/右心形拾音模式，营造自然的
空间感，适合音乐、房间录音及其他沉浸式内容。</translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation>非线性枪式波束：离轴噪声抑制强于 Linear Shotgun，并
可选用 AI 降噪器（AI 设置）。</translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation>非线性枪式波束，由一个 AI 降噪器馈入波束成形器（侧链），
并在输出端再加一个 AI 降噪器，实现最强的噪声抑制。</translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation>控制信号而非音频，采用套件坐标轴：
说话者方位角，沿 +Y 为 0°，朝 -X 为正，-180° 至
180° 对应 -1 至 1。</translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation>立体声控制信号而非音频，采用套件坐标轴。通道 1：
方位角，沿 +Y 为 0°，朝 -X 为正，-180° 至 180°
对应 -1 至 1。通道 2：仰角，X-Y 平面内为 0°，朝
+Z 为正，-90° 至 90° 对应 -0.5 至 0.5。</translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation>两个分别指向左右的心形波束，以立体声对呈现，
带来自然的宽度感和定位感。</translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation>自动转向主要说话者而非固定角度的波束成形器，
不含稳态噪声抑制。</translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation>同一自动转向波束成形器，增加了稳态噪声抑制，
适用于风扇声和嗡嗡声等持续的背景声音。</translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation>为低 CPU 开销调校的自动转向波束：
用三个麦克风跟踪说话者，
转向估计比其他自动转向模式更轻量，
以牺牲部分精度为代价。</translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation>用于语音转文字的远场波束：去除房间混响，
从任意方向转向说话者，并抑制残余部分。</translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation>非线性波束成形器与并行运行的 AI 降噪器相结合，
在保持较低 CPU 占用的同时实现更强的噪声抑制。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation>输出经均衡的全向麦克风信号，用作性能比较的参考。</translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation>窄而高度指向的波束成形器，结合全部六个麦克风，
最大限度拾取正前方语音，同时强力抑制离轴噪声。</translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation>阵列全向麦克风的输出。</translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation>将七个心形麦克风相加，它们从天花板朝向房间。</translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation>单个心形麦克风 (Y1) 的输出。</translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation>将全部四个心形麦克风相加，形成更窄的波束。</translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation>将波束成形器转向主要说话者。</translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation>将波束成形器转向固定的方位角和
仰角（单位为度，与 DoA 窗口的 Grid
读数一致）。</translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation>阵列第一个麦克风的输出。</translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation>将阵列的所有麦克风相加，形成更窄的波束。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation>输出左镜腿麦克风对中经均衡的全向麦克风信号，
用作性能比较的参考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation>输出左镜腿麦克风对中经均衡的偶极麦克风信号，
展示纯硬件的指向性。</translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>两侧镜腿上的波束成形器，指向佩戴者的嘴部，
以提升用户的语音质量。</translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>左镜腿上的波束成形器，指向佩戴者的嘴部，
以提升用户的语音质量。</translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>左镜腿上的波束成形器，抑制用户的声音，
以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation>鼻梁和左镜腿上的波束成形器，指向佩戴者的嘴部，
以提升用户的语音质量。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>鼻梁上的波束成形器，指向佩戴者的嘴部，
以提升用户的语音质量。</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>鼻梁上的波束成形器，抑制用户的声音，
以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>左镜腿麦克风对上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在左镜腿麦克风对上拾取除佩戴者外的所有声音：带
32 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation>输出鼻梁麦克风对中经均衡的全向麦克风信号，
用作性能比较的参考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation>输出鼻梁麦克风对中经均衡的偶极麦克风信号，
展示纯硬件的指向性。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>鼻梁麦克风对上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在鼻梁麦克风对上拾取除佩戴者外的所有声音：带
32 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation>输出右镜腿麦克风对中经均衡的全向麦克风信号，
用作性能比较的参考。</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation>输出右镜腿麦克风对中经均衡的偶极麦克风信号，
展示纯硬件的指向性。</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation>右镜腿 W/Z 麦克风对上的固定无失真波束成形器，
指向佩戴者的嘴部，保留自然的语音音质。</translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation>右镜腿 W/Z 麦克风对上的鲁棒自适应波束，将语音波束与
相干增益和稳态噪声抑制相结合。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>右镜腿麦克风对上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右镜腿麦克风对上拾取除佩戴者外的所有声音：带
11 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右镜腿麦克风对上拾取除佩戴者外的所有声音：带
32 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation>结合两侧镜腿麦克风对的固定前向波束成形器，
指向佩戴者前方，而非其本人的声音。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation>输出左镜腿中经均衡的全向麦克风信号，
用作性能比较的参考。</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>左镜腿的自适应三麦克风波束（全向及
两个偶极），指向佩戴者的嘴部，不带抑制掩模。</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>左镜腿的自适应三麦克风波束，带本人语音掩模：
抑制佩戴者声音周围的其他说话者、风噪和
背景噪声。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>左镜腿的三个麦克风上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取环境声。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在左镜腿上拾取除佩戴者外的所有声音：带 11 ms
前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在左镜腿上拾取除佩戴者外的所有声音：带 32 ms
前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation>输出右镜腿中经均衡的全向麦克风信号，
用作性能比较的参考。</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>右镜腿的自适应三麦克风波束（全向及
两个偶极），指向佩戴者的嘴部，不带抑制掩模。</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>右镜腿的自适应三麦克风波束，带本人语音掩模：
抑制佩戴者声音周围的其他说话者、风噪和
背景噪声。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>右镜腿的三个麦克风上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取环境声。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右镜腿上拾取除佩戴者外的所有声音：带 11 ms
前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>在右镜腿上拾取除佩戴者外的所有声音：带 32 ms
前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>两侧镜腿的 W/Z 麦克风对上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取周围的环境声。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>鼻梁和左镜腿麦克风对上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取环境声。</translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation>鼻梁和右镜腿 W/Z 麦克风对上的
固定无失真四麦克风波束成形器，指向佩戴者的嘴部，
以保留自然的语音音质。</translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation>使用鼻梁和右镜腿 W/Z 麦克风对的增强型波束，
提供更强的背景噪声抑制。</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>鼻梁和右镜腿麦克风对上的固定反语音波束成形器：
抑制佩戴者的声音，以拾取环境声。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>从左镜腿麦克风对拾取除佩戴者外的所有声音：带
32 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>从右镜腿麦克风对拾取除佩戴者外的所有声音：带
11 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>从右镜腿麦克风对拾取除佩戴者外的所有声音：带
32 ms 前瞻的自适应消除器去除佩戴者的声音，
完整保留其他说话者。</translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation>单一波束成形器，适用于最多 8 个麦克风的阵列，
只需用一段 3QUEST 录音校准一次。运行时学习房间、
说话者和混响；配合指向性麦克风可抑制离轴说话者。</translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation>显示谁在说话，而非音频：
佩戴者说话时左输出变为 1，
其他人说话时右输出变为 1。静音时两者都保持为 0。</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>（未选择算法）</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>设置…</translation>
    </message>
    <message>
        <source>CPU Benchmarks…</source>
        <translation>CPU 基准测试…</translation>
    </message>
    <message>
        <source>Compare this track&apos;s CPU and memory use on every benchmarked platform.</source>
        <translation>比较此音轨在每个已测试平台上的 CPU 和内存占用。</translation>
    </message>
    <message>
        <source>Acoustic Measurements…</source>
        <translation>声学测量…</translation>
    </message>
    <message>
        <source>Gain dB</source>
        <translation>增益 dB</translation>
    </message>
    <message>
        <source>Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- the exported .wav stays at the unity-normalised level. Default 0 dB = no change.</source>
        <translation>以整数 dB 提升或衰减处理后的音轨。仅作用于显示的波形和播放 -- 导出的 .wav 保持单位归一化电平。默认 0 dB = 不变。</translation>
    </message>
    <message>
        <source>Export Track…</source>
        <translation>导出音轨…</translation>
    </message>
    <message>
        <source>Save this track&apos;s output as a .wav next to the source file.</source>
        <translation>将此音轨的输出保存为源文件旁的 .wav。</translation>
    </message>
    <message>
        <source>Track settings — sample rate and plugin parameters.</source>
        <translation>音轨设置 — 采样率和插件参数。</translation>
    </message>
    <message>
        <source>Open the track-settings dialog: the pipeline sample rate, plus the plugin&apos;s parameters when this track runs a plugin. Saving re-creates the plugin instance with the new settings.</source>
        <translation>打开音轨设置对话框：处理链采样率，以及此音轨运行插件时的插件参数。保存后将以新设置重新创建插件实例。</translation>
    </message>
    <message>
        <source>(processing…)</source>
        <translation>（处理中…）</translation>
    </message>
    <message>
        <source>(waiting for recording…)</source>
        <translation>（等待录音…）</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, sample rate) combination.</source>
        <translation>此（算法、采样率）组合没有可用数据。</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, platform, sample rate) combination.</source>
        <translation>此（算法、平台、采样率）组合没有可用数据。</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of the selected platform.</source>
        <translation>此配置无法装入所选平台的内存。</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on the selected platform.</source>
        <translation>此配置未通过所选平台上的基准测试。</translation>
    </message>
    <message>
        <source>Million Cycles Per Second consumed by this algorithm at the selected sample rate on the selected platform. Lower is better.</source>
        <translation>此算法在所选平台、所选采样率下消耗的每秒百万周期数。越低越好。</translation>
    </message>
    <message>
        <source>Total memory footprint</source>
        <translation>总内存占用</translation>
    </message>
    <message>
        <source>Heap</source>
        <translation>堆</translation>
    </message>
    <message>
        <source>Stack</source>
        <translation>栈</translation>
    </message>
    <message>
        <source>Text (code)</source>
        <translation>Text（代码）</translation>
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
        <translation>此模式没有极坐标图：{reason}</translation>
    </message>
    <message>
        <source>Plot this track&apos;s directivity from the kit&apos;s measured impulse responses, under a sweep or speech.</source>
        <translation>根据套件实测的脉冲响应，在扫频或语音下绘制此音轨的指向性。</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>处理失败：%1</translation>
    </message>
    <message>
        <source>{n} samples</source>
        <translation>{n} 个采样</translation>
    </message>
    <message>
        <source>Total latency</source>
        <translation>总延迟</translation>
    </message>
    <message>
        <source>Channel {n}</source>
        <translation>通道 {n}</translation>
    </message>
    <message>
        <source>External</source>
        <translation>外部</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>不适用</translation>
    </message>
    <message>
        <source>Live monitor: route this track&apos;s processed mic audio to the output device in real time. Only one track at a time; it goes on while a take records.</source>
        <translation>实时监听：将此音轨处理后的麦克风音频实时送到输出设备。一次仅一个音轨；录制录音时也会继续。</translation>
    </message>
    <message>
        <source>Input buffering:</source>
        <translation>输入缓冲：</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>处理：</translation>
    </message>
    <message>
        <source>Algorithmic:</source>
        <translation>算法：</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>总计：</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>延迟：</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>CPU：</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>内存：</translation>
    </message>
    <message>
        <source>Heap:</source>
        <translation>堆：</translation>
    </message>
    <message>
        <source>Stack:</source>
        <translation>栈：</translation>
    </message>
    <message>
        <source>Text (code):</source>
        <translation>Text（代码）：</translation>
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
        <translation>此模式没有极坐标图。</translation>
    </message>
</context>
<context>
    <name>RefusalTexts</name>
    <message>
        <source>it is a folder</source>
        <translation>它是文件夹</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO), not a file</source>
        <translation>它是管道（FIFO），不是文件</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO) that no program writes to</source>
        <translation>它是没有程序写入的管道（FIFO）</translation>
    </message>
    <message>
        <source>it is a device or a socket, not a file</source>
        <translation>它是设备或套接字，不是文件</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>{file} cannot be opened: {detail}</source>
        <translation>无法打开 {file}：{detail}</translation>
    </message>
    <message>
        <source>{file} does not exist.</source>
        <translation>{file} 不存在。</translation>
    </message>
    <message>
        <source>{file} cannot be read: permission denied.</source>
        <translation>无法读取 {file}：权限被拒绝。</translation>
    </message>
    <message>
        <source>{file} cannot be read: {detail}</source>
        <translation>无法读取 {file}：{detail}</translation>
    </message>
    <message>
        <source>{file} cannot be opened as a recording: {detail}</source>
        <translation>无法将 {file} 作为录音打开：{detail}</translation>
    </message>
    <message>
        <source>There is not enough memory to open {file}.</source>
        <translation>内存不足，无法打开 {file}。</translation>
    </message>
    <message>
        <source>{file} could not be opened: {detail}</source>
        <translation>未能打开 {file}：{detail}</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: you may not write there. Choose a folder of yours (or make this one writable), then try again.</source>
        <translation>无法在 {folder} 中保存任何内容：您没有写入权限。请选择您自己的文件夹（或使此文件夹可写），然后重试。</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: its disk is full. Free some space or choose another folder, then try again.</source>
        <translation>无法在 {folder} 中保存任何内容：其磁盘已满。请释放一些空间或选择其他文件夹，然后重试。</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}. Check that the folder exists and that you may write there, then try again.</source>
        <translation>无法在 {folder} 中保存任何内容。请检查该文件夹是否存在以及您是否有写入权限，然后重试。</translation>
    </message>
    <message>
        <source>{file} is not in a recording format the program reads.</source>
        <translation>{file} 不是本程序可读取的录音格式。</translation>
    </message>
    <message>
        <source>{file} is truncated: it holds less audio than its header declares.</source>
        <translation>{file} 已被截断：其音频少于文件头声明的长度。</translation>
    </message>
    <message>
        <source>{file} declares no audio channels.</source>
        <translation>{file} 未声明任何音频声道。</translation>
    </message>
    <message>
        <source>{file} has a sample rate outside the rates of a recording ({min} to {max} Hz).</source>
        <translation>{file} 的采样率超出录音的采样率范围（{min} 至 {max} Hz）。</translation>
    </message>
    <message>
        <source>{file} holds no audio.</source>
        <translation>{file} 不含任何音频。</translation>
    </message>
    <message>
        <source>{file} is longer than the program can hold.</source>
        <translation>{file} 超出本程序能容纳的长度。</translation>
    </message>
    <message>
        <source>{file} cannot be read: the system refused it.</source>
        <translation>无法读取 {file}：系统拒绝了读取。</translation>
    </message>
    <message>
        <source>{file} is damaged or in a form the program cannot read.</source>
        <translation>{file} 已损坏，或其形式本程序无法读取。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is not a plugin module.</source>
        <translation>插件 {file} 被拒绝：它不是插件模块。</translation>
    </message>
    <message>
        <source>{n} bytes</source>
        <translation>{n} 字节</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory, which the system could not give.</source>
        <translation>{file} 需要 {needed} 的内存，但系统无法提供。</translation>
    </message>
    <message>
        <source>{file} needs more than {needed} of memory; {free} is free.</source>
        <translation>{file} 需要超过 {needed} 的内存；可用内存为 {free}。</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory; {free} is free.</source>
        <translation>{file} 需要 {needed} 的内存；可用内存为 {free}。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads everywhere).</source>
        <translation>插件 {file} 被拒绝：此系统上无法加载原生插件（该插件的 .kvp2 版本在任何平台上都能加载）。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it lacks functions that every plugin of this program provides.</source>
        <translation>插件 {file} 被拒绝：它缺少本程序的每个插件都提供的函数。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it was built for another version of the plugin interface.</source>
        <translation>插件 {file} 被拒绝：它是为另一版本的插件接口构建的。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it supports none of the program&apos;s sample rates.</source>
        <translation>插件 {file} 被拒绝：它不支持本程序的任何采样率。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it describes itself in a way the program cannot use.</source>
        <translation>插件 {file} 被拒绝：它描述自身的方式本程序无法使用。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it reads more loopback channels than the program plays ({n}).</source>
        <translation>插件 {file} 被拒绝：它读取的回环声道多于本程序播放的声道（{n}）。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needs functions from outside its sandbox that the program does not provide.</source>
        <translation>插件 {file} 被拒绝：它需要沙箱之外、本程序不提供的函数。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it did not finish loading within its time limit.</source>
        <translation>插件 {file} 被拒绝：它未能在时限内完成加载。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needed more memory than a plugin may use.</source>
        <translation>插件 {file} 被拒绝：它需要的内存超过了插件允许使用的上限。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it crashed while it was loading.</source>
        <translation>插件 {file} 被拒绝：它在加载时崩溃了。</translation>
    </message>
    <message>
        <source>Loading the plugin {file} was cancelled.</source>
        <translation>插件 {file} 的加载已取消。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it failed to start.</source>
        <translation>插件 {file} 被拒绝：它无法启动。</translation>
    </message>
    <message>
        <source>The plugin archive {file} is damaged or does not hold exactly one plugin.</source>
        <translation>插件归档 {file} 已损坏，或其中不是恰好一个插件。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: one of its members would be written outside the plugins folder.</source>
        <translation>插件归档 {file} 被拒绝：其中一个成员会被写到插件文件夹之外。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: its members unpack to more than a plugin archive may hold.</source>
        <translation>插件归档 {file} 被拒绝：其成员解压后超过了插件归档允许容纳的大小。</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: it has more members than a plugin archive may have ({n}).</source>
        <translation>插件归档 {file} 被拒绝：其成员数多于插件归档允许的数量（{n}）。</translation>
    </message>
    <message>
        <source>The plugin archive {file} could not be unpacked.</source>
        <translation>无法解压插件归档 {file}。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is larger than a plugin may be.</source>
        <translation>插件 {file} 被拒绝：它超过了插件允许的大小。</translation>
    </message>
    <message>
        <source>The plugin {file} could not be read.</source>
        <translation>无法读取插件 {file}。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: the program cannot use it.</source>
        <translation>插件 {file} 被拒绝：本程序无法使用它。</translation>
    </message>
    <message>
        <source>The plugin {file} failed in its sandbox.</source>
        <translation>插件 {file} 在其沙箱中运行失败。</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: a plugin of the same version, or a kit of the same name, is already loaded.</source>
        <translation>插件 {file} 被拒绝：已加载同一版本的插件或同名的套件。</translation>
    </message>
    <message>
        <source>{file} is larger than the program opens.</source>
        <translation>{file} 超出了程序可打开的大小。</translation>
    </message>
    <message>
        <source>{file} is damaged or not in a form the program reads.</source>
        <translation>{file} 已损坏，或不是程序可读取的格式。</translation>
    </message>
    <message>
        <source>{file} holds something the program cannot use.</source>
        <translation>{file} 中有程序无法使用的内容。</translation>
    </message>
    <message>
        <source>it is larger than a mic-array description may be</source>
        <translation>它比麦克风阵列描述所允许的更大</translation>
    </message>
    <message>
        <source>it is not a mic-array description</source>
        <translation>它不是麦克风阵列描述</translation>
    </message>
    <message>
        <source>its mic geometry is not one the program can use (the log says why)</source>
        <translation>其麦克风几何结构无法被程序使用（日志中写明了原因）</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>The speech model could not be loaded: {error}.</source>
        <translation>无法加载语音模型：{error}。</translation>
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
        <translation>关</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 级</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} 级</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>Sample Rate: {rate}</source>
        <translation>采样率：{rate}</translation>
    </message>
    <message>
        <source>EQ: On</source>
        <translation>EQ：开</translation>
    </message>
    <message>
        <source>EQ: Off</source>
        <translation>EQ：关</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>输出均衡器</translation>
    </message>
</context>
<context>
    <name>TranscriptionWindow</name>
    <message>
        <source>nothing to transcribe</source>
        <translation>无可转录的内容</translation>
    </message>
    <message>
        <source>press Update to transcribe</source>
        <translation>按“更新”进行转录</translation>
    </message>
    <message>
        <source>{model} only transcribes English; pick a model without .en or distil- for other languages</source>
        <translation>{model} 只转录英语；其他语言请选择不带 .en 或 distil- 的模型</translation>
    </message>
    <message>
        <source>The language spoken in the recording</source>
        <translation>录音中所说的语言</translation>
    </message>
    <message>
        <source>This recording has no tracks to transcribe.</source>
        <translation>此录音没有可转录的音轨。</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>正在启动…</translation>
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
        <translation>正在加载语音模型…</translation>
    </message>
    <message>
        <source>transcribing {idx}/{total}: {name}</source>
        <translation>正在转录 {idx}/{total}：{name}</translation>
    </message>
    <message>
        <source>transcribing…</source>
        <translation>正在转录…</translation>
    </message>
    <message>
        <source>{done:.0f} s of {total:.0f} s</source>
        <translation>{done:.0f} 秒 / {total:.0f} 秒</translation>
    </message>
    <message>
        <source>(no speech recognised)</source>
        <translation>（未识别到语音）</translation>
    </message>
    <message>
        <source>{sec} s elapsed</source>
        <translation>已用 {sec} 秒</translation>
    </message>
    <message>
        <source>The recording&apos;s transcript has nothing for this section</source>
        <translation>录音的转录文本在此段落中没有内容</translation>
    </message>
    <message>
        <source>Filled in from the recording&apos;s transcript</source>
        <translation>已根据录音的转录文本填写</translation>
    </message>
    <message>
        <source>no score ({reason})</source>
        <translation>无评分（{reason}）</translation>
    </message>
    <message>
        <source>WER — word error rate</source>
        <translation>WER — 词错误率</translation>
    </message>
    <message>
        <source>Words substituted, missing or extra, per word of the reference</source>
        <translation>每个参考词对应的替换、缺失或多余的词</translation>
    </message>
    <message>
        <source>CER — character error rate</source>
        <translation>CER — 字符错误率</translation>
    </message>
    <message>
        <source>The same per character, spaces ignored: the one to read for a language written without spaces (Chinese, Japanese, Thai…), and kinder to a near miss</source>
        <translation>按字符计算，忽略空格：适用于不用空格书写的语言（中文、日文、泰文…），对相近的错误也更宽容</translation>
    </message>
    <message>
        <source>MER — match error rate</source>
        <translation>MER — 匹配错误率</translation>
    </message>
    <message>
        <source>Errors per aligned word, matches included: like WER, but extra words can&apos;t push it past 100 %</source>
        <translation>每个对齐词（含匹配）的错误：类似 WER，但多余的词不会使其超过 100 %</translation>
    </message>
    <message>
        <source>WIL — word information lost</source>
        <translation>WIL — 词信息损失</translation>
    </message>
    <message>
        <source>One minus (share of the reference&apos;s words matched × share of the transcript&apos;s words matched): missed and extra words weigh alike</source>
        <translation>一减（参考词匹配比例 × 转录词匹配比例）：漏掉的词与多余的词权重相同</translation>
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
        <translation>{sub} 个替换 · {missing} 个缺失 · {extra} 个多余</translation>
    </message>
    <message>
        <source>Transcription — {file}</source>
        <translation>转录 — {file}</translation>
    </message>
    <message>
        <source>Reference text</source>
        <translation>参考文本</translation>
    </message>
    <message>
        <source>Optional — paste the script that was read to score each track, with numbers written as words</source>
        <translation>可选 — 粘贴朗读的脚本以为每条音轨评分，数字请写成文字</translation>
    </message>
    <message>
        <source>Show differences</source>
        <translation>显示差异</translation>
    </message>
    <message>
        <source>Metric:</source>
        <translation>指标：</translation>
    </message>
    <message>
        <source>word</source>
        <translation>词</translation>
    </message>
    <message>
        <source>heard but not in the reference</source>
        <translation>听到但不在参考中</translation>
    </message>
    <message>
        <source>in the reference but not heard</source>
        <translation>在参考中但未听到</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>模型：</translation>
    </message>
    <message>
        <source>Models marked with the download icon are fetched from Hugging Face on first use. Switching keeps the transcripts already made with each model.</source>
        <translation>带下载图标的模型会在首次使用时从 Hugging Face 获取。切换模型会保留每个模型已生成的转录。</translation>
    </message>
    <message>
        <source>Whisper&apos;s models and languages (opens in your browser)</source>
        <translation>Whisper 的模型和语言（在浏览器中打开）</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>Could not read the tracks: {error}</source>
        <translation>无法读取音轨：{error}</translation>
    </message>
    <message>
        <source>re-scoring…</source>
        <translation>正在重新评分…</translation>
    </message>
    <message>
        <source>the reference text is empty after normalization</source>
        <translation>规范化后参考文本为空</translation>
    </message>
    <message>
        <source>Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not include.</source>
        <translation>转录需要语音引擎（CTranslate2 与 Whisper 模型），而此版本未包含它。</translation>
    </message>
    <message>
        <source>The speech models folder could not be made: {error}.</source>
        <translation>无法创建语音模型文件夹：{error}。</translation>
    </message>
    <message>
        <source>Could not load the {model} speech model (the log has the details).</source>
        <translation>无法加载 {model} 语音模型（详情见日志）。</translation>
    </message>
    <message>
        <source>transcription failed (the log has the details)</source>
        <translation>转录失败（详情见日志）</translation>
    </message>
    <message>
        <source>transcription failed: {error}</source>
        <translation>转录失败：{error}</translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>左键单击：从光标处播放  •  双击：锁定/解锁“从此处播放”标记  •  右键单击 / 空格：暂停  •  滚轮：缩放  •  拖动：平移</translation>
    </message>
    <message>
        <source>Ch1</source>
        <translation>声道1</translation>
    </message>
    <message>
        <source>Ch2</source>
        <translation>声道2</translation>
    </message>
</context>
<context>
    <name>_EmptyHintWidget</name>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>将 .wav 或 .flac 文件拖到此处
或点击“加载录音”</translation>
    </message>
</context>
<context>
    <name>kvr::views::BenchmarksWindow</name>
    <message>
        <source>N/A</source>
        <translation>不适用</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>找不到 CHANGELOG.txt。请重新安装应用程序或联系 {email}。</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>更新日志</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWidget</name>
    <message>
        <source>No tracked source</source>
        <translation>没有跟踪的声源</translation>
    </message>
    <message>
        <source>Camera {index} could not be opened.</source>
        <translation>无法打开相机 {index}。</translation>
    </message>
    <message>
        <source>The camera stopped sending pictures.</source>
        <translation>相机已停止发送画面。</translation>
    </message>
    <message>
        <source>The camera opened but sends no pictures.</source>
        <translation>相机已打开，但没有发送画面。</translation>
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
        <translation>正在打开麦克风…</translation>
    </message>
    <message>
        <source>VAD</source>
        <translation>VAD</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, the horizon ring for Azimuth. Drawn in camera space, untrimmed.</source>
        <translation>显示跟踪器搜索的方向：方位角+仰角时为半球，方位角时为水平环。在相机空间中绘制，未经修正。</translation>
    </message>
    <message>
        <source>Speakers:</source>
        <translation>说话人：</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位角</translation>
    </message>
    <message>
        <source>Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the horizon. Switching restarts the tracker.</source>
        <translation>仅方位角，在零仰角的细环上搜索，因此点保持在水平线上。切换会重启跟踪器。</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>方位角+仰角</translation>
    </message>
    <message>
        <source>Azimuth and elevation together, over the half-sphere. The default. Switching restarts the tracker.</source>
        <translation>在半球上同时搜索方位角和仰角。默认设置。切换会重启跟踪器。</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with build.bat wasm.</source>
        <translation>此版本的 kvblock_vantrel_kits.kvp2 不支持方位角环搜索。请用 build.bat wasm 重新构建。</translation>
    </message>
    <message>
        <source>An azimuth-only search scans the horizon of the array, which for an array on the ceiling is the ceiling itself, so this kit searches azimuth and elevation only.</source>
        <translation>仅方位角搜索会扫描阵列的水平面，而对于安装在天花板上的阵列，这就是天花板本身，因此此套件只搜索方位角和仰角。</translation>
    </message>
    <message>
        <source>Hold:</source>
        <translation>保持：</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>How long a new direction must last before the dot follows it. Longer holds a talker steadier but follows a new talker later. Off shows the tracker&apos;s own output.</source>
        <translation>新方向需要持续多久，点才会跟随它。越长，说话人越稳定，但跟随新说话人越慢。关表示显示跟踪器本身的输出。</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.</source>
        <translation>此版本的 kvblock_vantrel_kits.kvp2 不支持保持。请用 build.bat wasm 重新构建。</translation>
    </message>
    <message>
        <source>click the talker</source>
        <translation>点击说话人</translation>
    </message>
    <message>
        <source>Clicked direction:</source>
        <translation>点击的方向：</translation>
    </message>
    <message>
        <source>Click a talker in the picture to mark the direction; the coordinate is copied ready to paste into an Audacity label. Right-click clears the mark.</source>
        <translation>在画面中点击说话人以标记方向；坐标会被复制，可直接粘贴到 Audacity 标签中。右键单击清除标记。</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>已复制</translation>
    </message>
    <message>
        <source>No camera calibration for this kit yet — run calibrate_camera.sh to measure one.</source>
        <translation>此套件尚无相机标定 — 运行 calibrate_camera.sh 进行测量。</translation>
    </message>
    <message>
        <source>Starting Camera…</source>
        <translation>正在启动相机…</translation>
    </message>
    <message>
        <source>DoA engine init failed: {err}</source>
        <translation>DoA 引擎初始化失败：{err}</translation>
    </message>
    <message>
        <source>Kelvarinth Raw not detected.</source>
        <translation>未检测到 Kelvarinth Raw。</translation>
    </message>
    <message>
        <source>Mic stream failed: {err}</source>
        <translation>麦克风流失败：{err}</translation>
    </message>
    <message>
        <source>DoA tracker stopped: {err}</source>
        <translation>DoA 跟踪器已停止：{err}</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaSphereWidget</name>
    <message>
        <source>Auto-steered</source>
        <translation>自动指向</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaWindow</name>
    <message>
        <source>DoA</source>
        <translation>声源方向</translation>
    </message>
    <message>
        <source>Opening mic…</source>
        <translation>正在打开麦克风…</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>算法：</translation>
    </message>
    <message>
        <source>Standard (4-mic)</source>
        <translation>标准（4 麦克风）</translation>
    </message>
    <message>
        <source>Light (3-mic)</source>
        <translation>轻量（3 麦克风）</translation>
    </message>
    <message>
        <source>Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream.</source>
        <translation>驱动视图的声源方向（DoA）估计器。标准：4 麦克风（W/X/Y/Z），求方位角和仰角。轻量：3 麦克风（W/X/Y），仅方位角，开销小得多。切换会重新打开 DoA 流。</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位角</translation>
    </message>
    <message>
        <source>Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream.</source>
        <translation>仅方位角（仰角固定在赤道）。默认设置。切换会重新打开 DoA 流。</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>方位角+仰角</translation>
    </message>
    <message>
        <source>Azimuth and elevation together. Toggling reopens the DoA stream.</source>
        <translation>同时求方位角和仰角。切换会重新打开 DoA 流。</translation>
    </message>
    <message>
        <source>Azimuth: —    Elevation: —</source>
        <translation>方位角：—    仰角：—</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>实时</translation>
    </message>
    <message>
        <source>HORIZ: {horiz}°    ELEV: {elev}°</source>
        <translation>水平：{horiz}°    仰角：{elev}°</translation>
    </message>
    <message>
        <source>Device lookup failed: {error}</source>
        <translation>查找设备失败：{error}</translation>
    </message>
    <message>
        <source>No Kelvarinth Raw mic detected — plug one in.</source>
        <translation>未检测到 Kelvarinth Raw 麦克风——请插入一个。</translation>
    </message>
    <message>
        <source>DoA window built without an InputBroker — this is a wiring bug; please file an issue.</source>
        <translation>DoA 窗口创建时没有 InputBroker — 这是程序连接错误；请提交问题报告。</translation>
    </message>
    <message>
        <source>DoA error: {error}</source>
        <translation>DoA 错误：{error}</translation>
    </message>
    <message>
        <source>the audio does not fit the DoA estimator (the log has the details)</source>
        <translation>音频不适合 DoA 估计器（详情见日志）</translation>
    </message>
    <message>
        <source>The mic is in use with other settings: close what records from it, then try again.</source>
        <translation>麦克风正以其他设置使用中：请关闭正在从它录音的内容，然后重试。</translation>
    </message>
    <message>
        <source>Failed to start DoA stream: {error}</source>
        <translation>无法启动 DoA 流：{error}</translation>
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
        <translation>带通</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>均衡器</translation>
    </message>
    <message>
        <source>Master gain:</source>
        <translation>总增益：</translation>
    </message>
    <message>
        <source>How many stages run, from the first; the others are kept but bypassed.</source>
        <translation>从第一级起运行的级数；其余级保留但被旁通。</translation>
    </message>
    <message>
        <source>Active stages:</source>
        <translation>启用的级数：</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>平直</translation>
    </message>
    <message>
        <source>No stage and no master gain: the EQ is bypassed.</source>
        <translation>没有任何级，也没有总增益：均衡器已旁通。</translation>
    </message>
    <message>
        <source>Copy Coefficients</source>
        <translation>复制系数</translation>
    </message>
    <message>
        <source>Copy the biquads as a C array, at {rate} Hz, for firmware.</source>
        <translation>将双二阶滤波器以 C 数组形式复制（{rate} Hz），用于固件。</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>频率 (Hz)</translation>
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
        <translation>关</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 级</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} 级</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>{summary} - Edit...</source>
        <translation>{summary} - 编辑...</translation>
    </message>
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>找不到 THIRD_PARTY_LICENSES.txt。请重新安装应用程序或联系 {email}。</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>Audio Processing Library</source>
        <translation>音频处理库</translation>
    </message>
    <message>
        <source>Third-Party Licenses</source>
        <translation>第三方许可证</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>kvr::views::OrvUpdateDialog</name>
    <message>
        <source>Orv Firmware Update</source>
        <translation>Orv 固件更新</translation>
    </message>
    <message>
        <source>&lt;p&gt;To update the Orv&apos;s firmware ({fw_name}):&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Hold down the “+” (volume up) button on Orv while you plug it into your computer&apos;s USB port. After it is plugged in, you can release the button.&lt;/li&gt;&lt;li&gt;Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found automatically.&lt;/li&gt;&lt;li&gt;Click on “Update Orv” to flash the newest firmware version.&lt;/li&gt;&lt;li&gt;Wait for the message “Flashing successful” to appear, then unplug your Orv.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;更新 Orv 的固件（{fw_name}）：&lt;/p&gt;&lt;ol&gt;&lt;li&gt;按住 Orv 上的“+”（音量加）按钮，同时将其插入电脑的 USB 端口。插入后即可松开按钮。&lt;/li&gt;&lt;li&gt;点击“连接 Orv”— 将自动找到“USB JTAG/serial debug unit”端口。&lt;/li&gt;&lt;li&gt;点击“更新 Orv”以刷写最新版本的固件。&lt;/li&gt;&lt;li&gt;等待出现“刷写成功”消息，然后拔下 Orv。&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>Connect to Orv</source>
        <translation>连接 Orv</translation>
    </message>
    <message>
        <source>Update Orv</source>
        <translation>更新 Orv</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Looking for the Orv bootloader…</source>
        <translation>正在查找 Orv 引导加载程序…</translation>
    </message>
    <message>
        <source>No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) button while plugging the Orv in, then try again.</source>
        <translation>未找到“USB JTAG/serial debug unit”端口。请确认插入 Orv 时按住了“+”（音量加）按钮，然后重试。</translation>
    </message>
    <message>
        <source>Flashing {fw_name}… do not unplug the device.</source>
        <translation>正在刷写 {fw_name}… 请勿拔下设备。</translation>
    </message>
    <message>
        <source>Flashing successful — you can unplug your Orv now, then plug it back in normally.</source>
        <translation>刷写成功 — 现在可以拔下 Orv，然后按常规方式重新插入。</translation>
    </message>
    <message>
        <source>&lt;p&gt;This build of the program carries no Orv firmware image, so it cannot update an Orv.&lt;/p&gt;&lt;p&gt;To update your Orv, get its firmware image (a file named orv-&amp;lt;version&amp;gt;.bin) from the Orv&apos;s maker and put it into the folder {folder}, or install a build of the program that carries the image. Then open this window again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;此版本的程序不包含 Orv 固件映像，因此无法更新 Orv。&lt;/p&gt;&lt;p&gt;要更新您的 Orv，请从 Orv 的制造商处获取其固件映像（名为 orv-&amp;lt;version&amp;gt;.bin 的文件）并放入文件夹 {folder}，或安装包含该映像的程序版本。然后重新打开此窗口。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No firmware image: this build cannot update an Orv.</source>
        <translation>没有固件映像：此版本无法更新 Orv。</translation>
    </message>
    <message>
        <source>Flashing failed: {error}</source>
        <translation>烧录失败：{error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::PluginConfigDialog</name>
    <message>
        <source>Configure {name}</source>
        <translation>配置 {name}</translation>
    </message>
    <message>
        <source>Track Settings</source>
        <translation>音轨设置</translation>
    </message>
    <message>
        <source>This plugin exposes no configurable parameters.</source>
        <translation>此插件没有可配置的参数。</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>(unsupported)</source>
        <translation>（不支持）</translation>
    </message>
    <message>
        <source>Paste (x, y, z) from the DoA window</source>
        <translation>从 DoA 窗口粘贴 (x, y, z)</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>采样率：</translation>
    </message>
    <message>
        <source>Paste Direction</source>
        <translation>粘贴方向</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>输出均衡器</translation>
    </message>
</context>
<context>
    <name>kvr::views::RecordingDialog</name>
    <message>
        <source>Start Live Recording</source>
        <translation>开始实时录音</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>输入设备：</translation>
    </message>
    <message>
        <source>Hardware:</source>
        <translation>硬件：</translation>
    </message>
    <message>
        <source>Pre-allocates the recording buffer. Stop is always available before this — the buffer caps the maximum duration.</source>
        <translation>预先分配录音缓冲区。在此之前随时可以停止 — 缓冲区决定最长时长。</translation>
    </message>
    <message>
        <source>Max duration:</source>
        <translation>最长时长：</translation>
    </message>
    <message>
        <source>Audio captured at 48 kHz. The hardware kit determines the channel count — make sure your input device exposes at least that many input channels.</source>
        <translation>音频以 48 kHz 采集。硬件套件决定声道数 — 请确保您的输入设备至少提供同样多的输入声道。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>{name}  ({n_channels} ch)</source>
        <translation>{name}  （{n_channels} 声道）</translation>
    </message>
</context>
<context>
    <name>kvr::views::ZizCalibrationDialog</name>
    <message>
        <source>Generate Generalized Beamformer Calibration</source>
        <translation>生成 Generalized Beamformer 校准</translation>
    </message>
    <message>
        <source>e.g. My Device</source>
        <translation>例如：我的设备</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>3QUEST take:</source>
        <translation>3QUEST 录音：</translation>
    </message>
    <message>
        <source>Capsules:</source>
        <translation>麦克风单元：</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>另存为：</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and _labels files) and tick the capsules to use. The array, the omni, the talker&apos;s direction and the tonal curve are measured from the take. It takes a minute or two.</source>
        <translation>选择设备的一段标准 3QUEST 录音（其文件夹包含 _dut、_reference 和 _labels 文件），并勾选要使用的麦克风单元。阵列、全向单元、说话者方向和音色曲线均从该录音中测得。这需要一两分钟。</translation>
    </message>
    <message>
        <source>3QUEST take folder</source>
        <translation>3QUEST 录音文件夹</translation>
    </message>
    <message>
        <source>device (_dut.wav)</source>
        <translation>设备录音 (_dut.wav)</translation>
    </message>
    <message>
        <source>reference (_reference.wav)</source>
        <translation>参考 (_reference.wav)</translation>
    </message>
    <message>
        <source>labels (_labels.txt)</source>
        <translation>标签 (_labels.txt)</translation>
    </message>
    <message>
        <source>Not a 3QUEST take: no {missing}.</source>
        <translation>不是 3QUEST 录音：缺少 {missing}。</translation>
    </message>
    <message>
        <source>{dut}: {n} channels</source>
        <translation>{dut}：{n} 个声道</translation>
    </message>
    <message>
        <source>Save calibration as</source>
        <translation>将校准另存为</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer 校准 (*.ziz)</translation>
    </message>
    <message>
        <source>Tick {counts} capsules.</source>
        <translation>请勾选 {counts} 个麦克风单元。</translation>
    </message>
    <message>
        <source>{file} could not be read: it is damaged or not a recording.</source>
        <translation>无法读取 {file}：它已损坏，或不是录音。</translation>
    </message>
    <message>
        <source>The take&apos;s recordings could not be read: {error}.</source>
        <translation>无法读取此录制的录音：{error}。</translation>
    </message>
</context>
</TS>
