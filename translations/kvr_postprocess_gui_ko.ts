<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>FileWidget</name>
    <message>
        <source>Section:</source>
        <translation>구간:</translation>
    </message>
    <message>
        <source>Restrict every track of this recording to the selected section. Detected from a matching Audacity *_labels.txt next to the .wav.</source>
        <translation>이 녹음의 모든 트랙을 선택한 구간으로 제한합니다. .wav 옆의 해당 Audacity *_labels.txt에서 감지됩니다.</translation>
    </message>
    <message>
        <source>Vantrel:</source>
        <translation>Vantrel:</translation>
    </message>
    <message>
        <source>+ Add Track</source>
        <translation>+ 트랙 추가</translation>
    </message>
    <message>
        <source>Close this recording</source>
        <translation>이 녹음 닫기</translation>
    </message>
    <message>
        <source>Swap Recording…</source>
        <translation>녹음 교체…</translation>
    </message>
    <message>
        <source>Swap this recording for another file, keeping the Vantrel and every track&apos;s settings. The file must suit them: same channel count, and a sample rate every track can still run at.</source>
        <translation>Vantrel과 모든 트랙의 설정을 유지한 채 이 녹음을 다른 파일로 교체합니다. 파일이 이에 맞아야 합니다: 같은 채널 수, 그리고 모든 트랙이 계속 실행될 수 있는 샘플 레이트.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <source>Duplicate this recording</source>
        <translation>이 녹음 복제</translation>
    </message>
    <message>
        <source>Duplicate this recording: a copy with its Vantrel, section and every track&apos;s settings, added right below it.</source>
        <translation>이 녹음 복제: Vantrel, 구간, 모든 트랙의 설정을 가진 사본을 바로 아래에 추가합니다.</translation>
    </message>
    <message>
        <source>Open the DoA window for this recording — live while recording, or offline replay for a loaded recording that was saved with its DoA video.</source>
        <translation>이 녹음의 DoA 창을 엽니다 — 녹음 중에는 실시간, DoA 비디오와 함께 저장된 불러온 녹음은 오프라인 재생입니다.</translation>
    </message>
    <message>
        <source>Ambisonics</source>
        <translation>앰비소닉스</translation>
    </message>
    <message>
        <source>Listen to this Pellavine recording from inside a 3D view of the room, on headphones: the sound turns as you look around.</source>
        <translation>헤드폰으로 방의 3D 보기 안에서 이 Pellavine 녹음을 들어 보세요: 둘러보면 소리가 따라 돕니다.</translation>
    </message>
    <message>
        <source>Transcription</source>
        <translation>전사</translation>
    </message>
    <message>
        <source>Transcribe every track of this recording, and score each one&apos;s word error rate against a reference text.</source>
        <translation>이 녹음의 모든 트랙을 전사하고, 참조 텍스트에 대한 각 트랙의 단어 오류율을 채점합니다.</translation>
    </message>
    <message>
        <source>Start capturing raw audio from the selected input device at its native rate. Records every device channel; Save trims to the chosen hardware&apos;s channel count.</source>
        <translation>선택한 입력 장치에서 기본 레이트로 원시 오디오 캡처를 시작합니다. 장치의 모든 채널을 녹음하며, 저장할 때 선택한 하드웨어의 채널 수로 잘라냅니다.</translation>
    </message>
    <message>
        <source>■ Stop</source>
        <translation>■ 중지</translation>
    </message>
    <message>
        <source>● Record</source>
        <translation>● 녹음</translation>
    </message>
    <message>
        <source>Export Raw Audio and Video…</source>
        <translation>원시 오디오 및 비디오 내보내기…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk, together with the DoA camera video and its sync file. The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>원시 다채널 녹음을 DoA 카메라 비디오 및 동기화 파일과 함께 디스크에 저장합니다. 트랙의 처리된 출력은 여기서 저장되지 않습니다 -- 각 트랙의 트랙 내보내기를 사용하세요.</translation>
    </message>
    <message>
        <source>Export Raw Audio…</source>
        <translation>원시 오디오 내보내기…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk. The file holds the chosen hardware&apos;s channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>원시 다채널 녹음을 디스크에 저장합니다. 파일은 선택한 하드웨어의 채널 수를 가집니다(Corvane 6, QM410 2, External 12). 트랙의 처리된 출력은 여기서 저장되지 않습니다 -- 각 트랙의 트랙 내보내기를 사용하세요.</translation>
    </message>
    <message>
        <source>Each recording keeps at least one track</source>
        <translation>각 녹음은 트랙을 하나 이상 유지합니다</translation>
    </message>
    <message>
        <source>Remove this track</source>
        <translation>이 트랙 제거</translation>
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
        <translation>.wav 또는 .flac 파일을 창에 끌어다 놓으면 불러옵니다</translation>
    </message>
    <message>
        <source>Live Recording</source>
        <translation>실시간 녹음</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>스펙트로그램</translation>
    </message>
    <message>
        <source>Toggle spectrogram view (log frequency, 40 Hz – Nyquist)</source>
        <translation>스펙트로그램 보기 전환 (로그 주파수, 40 Hz – 나이퀴스트)</translation>
    </message>
    <message>
        <source>Benchmark Platform:</source>
        <translation>벤치마크 플랫폼:</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>입력:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>출력:</translation>
    </message>
    <message>
        <source>AEC Speaker:</source>
        <translation>AEC 스피커:</translation>
    </message>
    <message>
        <source>Same as Output</source>
        <translation>출력과 동일</translation>
    </message>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>.wav 또는 .flac 파일을 여기에 끌어다 놓거나
녹음 불러오기를 클릭하세요</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>옵션(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>언어(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>도구(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>도움말(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>디버그(&amp;D)</translation>
    </message>
    <message>
        <source>Load &amp;Sample Recording</source>
        <translation>샘플 녹음 불러오기(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;User Manuals</source>
        <translation>사용 설명서(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Load Recording…</source>
        <translation>녹음 불러오기(&amp;L)…</translation>
    </message>
    <message>
        <source>Load one or more .wav or .flac files.</source>
        <translation>.wav 또는 .flac 파일을 하나 이상 불러옵니다.</translation>
    </message>
    <message>
        <source>Load &amp;Plugin…</source>
        <translation>플러그인 불러오기(&amp;P)…</translation>
    </message>
    <message>
        <source>Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive holding one.</source>
        <translation>.kvp / .kvp2 플러그인 파일 또는 플러그인이 든 .zip / .tar.bz2 압축 파일에서 플러그인 Vantrel Kit을 하나 이상 불러옵니다.</translation>
    </message>
    <message>
        <source>Open Plugins &amp;Folder</source>
        <translation>플러그인 폴더 열기(&amp;F)</translation>
    </message>
    <message>
        <source>Open the folder the app loads .kvp plugins from in the file explorer.</source>
        <translation>앱이 .kvp 플러그인을 불러오는 폴더를 파일 탐색기에서 엽니다.</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer &amp;Calibration…</source>
        <translation>Generalized Beamformer 보정 불러오기(&amp;C)…</translation>
    </message>
    <message>
        <source>Load .ziz calibrations for this session; those in the calibrations folder load at every start.</source>
        <translation>이번 세션에 .ziz 보정을 불러옵니다. 보정 폴더에 있는 보정은 시작할 때마다 불러옵니다.</translation>
    </message>
    <message>
        <source>Open &amp;Generalized Beamformer Folder</source>
        <translation>Generalized Beamformer 폴더 열기(&amp;G)</translation>
    </message>
    <message>
        <source>Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file explorer.</source>
        <translation>시작할 때마다 불러오는 Generalized Beamformer 보정 폴더를 파일 탐색기에서 엽니다.</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>끝내기(&amp;X)</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>응용 프로그램을 끝냅니다.</translation>
    </message>
    <message>
        <source>Automatic &amp;Normalization</source>
        <translation>자동 정규화(&amp;N)</translation>
    </message>
    <message>
        <source>Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks display at their raw output amplitude. Exported .wav files always carry the raw output either way.</source>
        <translation>처리된 각 트랙을 표시할 때 피크 정규화하여 파형이 ±1 범위를 채우게 합니다. 끄면 트랙이 원래 출력 진폭으로 표시됩니다. 내보낸 .wav 파일은 어느 경우든 항상 원래 출력입니다.</translation>
    </message>
    <message>
        <source>&amp;Apply DoA to Recording…</source>
        <translation>녹음에 DoA 적용(&amp;A)…</translation>
    </message>
    <message>
        <source>Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; writes the tracked directions as &lt;name&gt;_doa.txt and the video with the dot drawn on it as &lt;name&gt;_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file &lt;name&gt;.txt beside it, also scores the result and writes &lt;name&gt;_score.png.</source>
        <translation>디스크에 있는 녹음에 도래 방향(DoA) 추적을 실행합니다. .wav 또는 .avi를 고르세요. 추적한 방향은 &lt;name&gt;_doa.txt로, 점을 그린 동영상은 &lt;name&gt;_doa.avi로 저장합니다. Pellavine 녹음에는 동영상이 없으므로 방향만 얻으려면 .wav를 고르세요. 옆에 Audacity 레이블 파일 &lt;name&gt;.txt가 있으면 결과를 채점하여 &lt;name&gt;_score.png도 저장합니다.</translation>
    </message>
    <message>
        <source>Generate Generalized Beamformer &amp;Calibration…</source>
        <translation>Generalized Beamformer 보정 생성(&amp;C)…</translation>
    </message>
    <message>
        <source>Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the Generalized Beamformer lists.</source>
        <translation>3QUEST 녹음 하나로 장치를 측정하고 보정을 .ziz 파일로 저장합니다. Generalized Beamformer 목록에 표시됩니다.</translation>
    </message>
    <message>
        <source>Open the {name} user manual (PDF).</source>
        <translation>{name} 사용 설명서(PDF)를 엽니다.</translation>
    </message>
    <message>
        <source>&amp;Check for Update…</source>
        <translation>업데이트 확인(&amp;C)…</translation>
    </message>
    <message>
        <source>Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.</source>
        <translation>Kelvarinth 다운로드 서버에 Vantrel Interface의 새 버전이 있는지 확인합니다.</translation>
    </message>
    <message>
        <source>Change&amp;log…</source>
        <translation>변경 내역(&amp;L)…</translation>
    </message>
    <message>
        <source>Show the per-version history of changes to the Vantrel Interface.</source>
        <translation>Vantrel Interface의 버전별 변경 내역을 표시합니다.</translation>
    </message>
    <message>
        <source>&amp;Third-Party Licenses…</source>
        <translation>타사 라이선스(&amp;T)…</translation>
    </message>
    <message>
        <source>Show the open-source notices and license texts of the third-party components bundled with this application.</source>
        <translation>이 응용 프로그램에 포함된 타사 구성 요소의 오픈 소스 고지와 라이선스 전문을 표시합니다.</translation>
    </message>
    <message>
        <source>&amp;View Logs</source>
        <translation>로그 보기(&amp;V)</translation>
    </message>
    <message>
        <source>Open the current session&apos;s diagnostic log (application.log) in the default text editor.</source>
        <translation>현재 세션의 진단 로그(application.log)를 기본 텍스트 편집기에서 엽니다.</translation>
    </message>
    <message>
        <source>&amp;Reload Plugins</source>
        <translation>플러그인 다시 불러오기(&amp;R)</translation>
    </message>
    <message>
        <source>Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a recompile takes effect without restarting (development channel only).</source>
        <translation>불러온 모든 플러그인(내장 및 .kvp)을 디스크에서 다시 불러오고 캐시된 결과를 모두 무효화하여, 다시 컴파일한 내용이 재시작 없이 적용되게 합니다(개발 채널 전용).</translation>
    </message>
    <message>
        <source>&amp;Clear Cache…</source>
        <translation>캐시 지우기(&amp;C)…</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models; they download again when next needed (development channel only).</source>
        <translation>다운로드한 샘플 녹음과 음성-텍스트 모델을 삭제합니다. 다음에 필요할 때 다시 다운로드됩니다(개발 채널 전용).</translation>
    </message>
    <message>
        <source>Open &amp;Benchmark Results</source>
        <translation>벤치마크 결과 열기(&amp;B)</translation>
    </message>
    <message>
        <source>Open the benchmark results behind each track&apos;s MCPS and memory, in the application that opens CSV files (development channel only).</source>
        <translation>각 트랙의 MCPS와 메모리 값의 근거인 벤치마크 결과를 CSV 파일을 여는 응용 프로그램에서 엽니다(개발 채널 전용).</translation>
    </message>
    <message>
        <source>Open Samples Folder</source>
        <translation>샘플 폴더 열기</translation>
    </message>
    <message>
        <source>Open the folder downloaded samples are cached in, in the file explorer.</source>
        <translation>다운로드한 샘플이 캐시되는 폴더를 파일 탐색기에서 엽니다.</translation>
    </message>
    <message>
        <source>View &amp;Settings File</source>
        <translation>설정 파일 보기(&amp;S)</translation>
    </message>
    <message>
        <source>Open the user settings file (language, last export folder, ...) in the default text editor.</source>
        <translation>사용자 설정 파일(언어, 마지막 내보내기 폴더 등)을 기본 텍스트 편집기에서 엽니다.</translation>
    </message>
    <message>
        <source>Update &amp;Orv Firmware…</source>
        <translation>Orv 펌웨어 업데이트(&amp;O)…</translation>
    </message>
    <message>
        <source>Flash the Orv with the raw firmware the Vantrel needs (development channel only).</source>
        <translation>Vantrel에 필요한 raw 펌웨어를 Orv에 기록합니다(개발 채널 전용).</translation>
    </message>
    <message>
        <source>Failed to open {filename}: {error}</source>
        <translation>{filename}을(를) 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>User manual not found: {name}.pdf — please reinstall the application.</source>
        <translation>사용 설명서를 찾을 수 없습니다: {name}.pdf — 응용 프로그램을 다시 설치하세요.</translation>
    </message>
    <message>
        <source>Software update only works in the installed build, not when running from source.</source>
        <translation>소프트웨어 업데이트는 설치된 빌드에서만 작동하며 소스에서 실행할 때는 작동하지 않습니다.</translation>
    </message>
    <message>
        <source>Software update is not available in this build: {error}</source>
        <translation>이 빌드에서는 소프트웨어 업데이트를 사용할 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>Log file not found: {path}</source>
        <translation>로그 파일을 찾을 수 없습니다: {path}</translation>
    </message>
    <message>
        <source>Failed to open log file: {error}</source>
        <translation>로그 파일을 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>설정 파일을 찾을 수 없습니다: {path}</translation>
    </message>
    <message>
        <source>Failed to open settings file: {error}</source>
        <translation>설정 파일을 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>벤치마크 결과를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>{path}을(를) 열 수 없습니다: {error}</translation>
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
        <translation>왼쪽 클릭: 커서 위치부터 재생  •  더블 클릭: 여기서부터 재생 표시 고정/해제  •  오른쪽 클릭 / Space: 일시 정지  •  스크롤: 확대/축소  •  드래그: 이동</translation>
    </message>
</context>
<context>
    <name>_EmptyHintWidget</name>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>.wav 또는 .flac 파일을 여기에 끌어다 놓거나
녹음 불러오기를 클릭하세요</translation>
    </message>
</context>
</TS>
