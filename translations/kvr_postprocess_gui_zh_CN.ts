<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FileWidget</name>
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
</context>
<context>
    <name>MainWindow</name>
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
        <source>Failed to open log file: {error}</source>
        <translation>无法打开日志文件：{error}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>未找到设置文件：{path}</translation>
    </message>
    <message>
        <source>Failed to open settings file: {error}</source>
        <translation>无法打开设置文件：{error}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>未找到基准测试结果。</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>无法打开 {path}：{error}</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>左键单击：从光标处播放  •  双击：锁定/解锁“从此处播放”标记  •  右键单击 / 空格：暂停  •  滚轮：缩放  •  拖动：平移</translation>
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
</TS>
