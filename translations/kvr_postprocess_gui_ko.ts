<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>AmbisonicsWindow</name>
    <message>
        <source>Ambisonics</source>
        <translation>앰비소닉스</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>오디오:</translation>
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
        <source>Rendering:</source>
        <translation>렌더링:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>볼륨:</translation>
    </message>
    <message>
        <source>Reset View</source>
        <translation>보기 초기화</translation>
    </message>
    <message>
        <source>Face the talker again (or double-click the room).</source>
        <translation>다시 화자를 바라봅니다(또는 방을 더블클릭).</translation>
    </message>
    <message>
        <source>Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood.</source>
        <translation>소리가 재생되는 곳. 헤드폰을 사용하세요. 마이크가 있던 자리에 선 것처럼 소리가 보기와 함께 돌아갑니다.</translation>
    </message>
    <message>
        <source>The live Pellavine capture used when Audio is set to Live Input.</source>
        <translation>오디오가 실시간 입력으로 설정되었을 때 사용하는 Pellavine 실시간 캡처.</translation>
    </message>
    <message>
        <source>Whole Recording</source>
        <translation>전체 녹음</translation>
    </message>
    <message>
        <source>Live Input</source>
        <translation>실시간 입력</translation>
    </message>
    <message>
        <source>Mono Beam</source>
        <translation>모노 빔</translation>
    </message>
    <message>
        <source>Stereo Beam Pair</source>
        <translation>스테레오 빔 쌍</translation>
    </message>
    <message>
        <source>Binaural</source>
        <translation>바이노럴</translation>
    </message>
    <message>
        <source>One beam aimed where you look, the same
signal in both ears, like Linear Fixed.
Clearest, but sounds don&apos;t move left/right.</source>
        <translation>바라보는 방향으로 향한 빔 하나,
두 귀에 같은 신호, Linear Fixed와 같습니다.
가장 선명하지만 소리가 좌우로 움직이지 않습니다.</translation>
    </message>
    <message>
        <source>Two beams 45° left and right of where you
look, one per ear, like a stereo mic pair.
Sounds keep their left / right place.</source>
        <translation>바라보는 방향의 좌우 45°에 빔 두 개,
귀마다 하나씩, 스테레오 마이크 쌍과 같습니다.
소리가 좌우 위치를 유지합니다.</translation>
    </message>
    <message>
        <source>The whole sound field as a head hears it:
sounds keep their direction all around.
The most spatial, and the least clear.</source>
        <translation>머리가 듣는 그대로의 전체 음장:
소리가 모든 방향에서 방향을 유지합니다.
가장 공간감이 크고 가장 덜 선명합니다.</translation>
    </message>
    <message>
        <source>{db:+d} dB</source>
        <translation>{db:+d} dB</translation>
    </message>
    <message>
        <source>Audio device error: {error}</source>
        <translation>오디오 장치 오류: {error}</translation>
    </message>
    <message>
        <source>Nothing to play: no recording and no live input.</source>
        <translation>재생할 것이 없습니다: 녹음도 실시간 입력도 없습니다.</translation>
    </message>
    <message>
        <source>Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, double-click to face the talker. Listen on headphones: the sound turns with the view.</source>
        <translation>드래그하여 둘러보고, 오른쪽 드래그(또는 Q / E)로 기울이고, 스크롤로 확대/축소하고, 더블클릭하여 화자를 바라봅니다. 헤드폰으로 들으세요: 소리가 보기와 함께 돌아갑니다.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>실시간</translation>
    </message>
    <message>
        <source>Live (stopped)</source>
        <translation>실시간(중지됨)</translation>
    </message>
    <message>
        <source>Pan {deg}° left</source>
        <translation>왼쪽으로 {deg}° 회전</translation>
    </message>
    <message>
        <source>Pan {deg}° right</source>
        <translation>오른쪽으로 {deg}° 회전</translation>
    </message>
    <message>
        <source>Tilt {deg}° up</source>
        <translation>위로 {deg}° 기울임</translation>
    </message>
    <message>
        <source>Tilt {deg}° down</source>
        <translation>아래로 {deg}° 기울임</translation>
    </message>
    <message>
        <source>Roll {deg}° right</source>
        <translation>오른쪽으로 {deg}° 롤</translation>
    </message>
    <message>
        <source>Roll {deg}° left</source>
        <translation>왼쪽으로 {deg}° 롤</translation>
    </message>
    <message>
        <source>Facing the talker</source>
        <translation>화자를 바라봄</translation>
    </message>
</context>
<context>
    <name>AudioErrorText</name>
    <message>
        <source>The audio device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Input or Output list, then try again.</source>
        <translation>오디오 장치를 사용할 수 없습니다. 분리되었거나 사운드 서버가 중지되었을 수 있습니다. 입력 또는 출력 목록에서 장치를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The audio device does not accept this number of channels or this sample rate. Pick another device, or change the device&apos;s format in the system&apos;s sound settings, then try again.</source>
        <translation>오디오 장치가 이 채널 수나 샘플 레이트를 받아들이지 않습니다. 다른 장치를 고르거나 시스템 사운드 설정에서 장치 형식을 바꾼 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device — another program may hold it, or the sound server is not running. Close that program or restart the sound server, then try again.</source>
        <translation>사운드 시스템이 오디오 장치를 사용할 수 없었습니다. 다른 프로그램이 점유하고 있거나 사운드 서버가 실행 중이 아닐 수 있습니다. 그 프로그램을 닫거나 사운드 서버를 다시 시작한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>No output device is available. Connect speakers or headphones, or pick a device in the Output list, then try again.</source>
        <translation>사용할 수 있는 출력 장치가 없습니다. 스피커나 헤드폰을 연결하거나 출력 목록에서 장치를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The output device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then try again.</source>
        <translation>출력 장치를 사용할 수 없습니다. 분리되었거나 사운드 서버가 중지되었을 수 있습니다. 출력 목록에서 장치를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The sound system could not use the output device (the log has the details). Pick another device in the Output list, then try again.</source>
        <translation>사운드 시스템이 출력 장치를 사용할 수 없었습니다(자세한 내용은 로그에 있습니다). 출력 목록에서 다른 장치를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device (the log has the details). Pick another device in the Input or Output list, then try again.</source>
        <translation>사운드 시스템이 오디오 장치를 사용할 수 없었습니다(자세한 내용은 로그에 있습니다). 입력 또는 출력 목록에서 다른 장치를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The input device is already open in another window with another number of channels or another sample rate. Close that window, then try again.</source>
        <translation>입력 장치가 다른 창에서 다른 채널 수 또는 샘플 레이트로 이미 열려 있습니다. 그 창을 닫은 후 다시 시도하세요.</translation>
    </message>
</context>
<context>
    <name>BenchmarkingDialog</name>
    <message>
        <source>CPU Family</source>
        <translation>CPU 제품군</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>보드</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Clock (MHz)</source>
        <translation>클럭 (MHz)</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>운영 체제</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>메모리</translation>
    </message>
    <message>
        <source>Memory Used</source>
        <translation>사용 메모리</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>측정 방식</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>These benchmark figures are indicative only. They are subject to change depending on the exact chip used, the RAM layout, and other hardware factors.</source>
        <translation>이 벤치마크 수치는 참고용입니다. 사용하는 칩, RAM 구성 및 기타 하드웨어 요인에 따라 달라질 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>BenchmarksWindow</name>
    <message>
        <source>Hover a platform for its CPU, clock, operating system and memory.</source>
        <translation>플랫폼 위에 마우스를 올리면 CPU, 클럭, 운영 체제, 메모리가 표시됩니다.</translation>
    </message>
    <message>
        <source>Million Cycles Per Second this configuration consumes, over the platform&apos;s clock in MHz: the share of the CPU it takes. Lower is better.</source>
        <translation>이 구성이 소비하는 초당 백만 사이클 수를 플랫폼 클럭(MHz)으로 나눈 값, 즉 CPU 점유율입니다. 낮을수록 좋습니다.</translation>
    </message>
    <message>
        <source>Heap + stack + code + data + BSS.</source>
        <translation>힙 + 스택 + 코드 + 데이터 + BSS.</translation>
    </message>
    <message>
        <source>Show this class of platform; pick several to combine them.</source>
        <translation>이 종류의 플랫폼을 표시합니다. 여러 개를 선택하면 함께 표시됩니다.</translation>
    </message>
    <message>
        <source>Not benchmarked</source>
        <translation>벤치마크 없음</translation>
    </message>
    <message>
        <source>This configuration was not benchmarked on this platform.</source>
        <translation>이 구성은 이 플랫폼에서 벤치마크되지 않았습니다.</translation>
    </message>
    <message>
        <source>Does not fit in memory</source>
        <translation>메모리에 맞지 않음</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of this platform.</source>
        <translation>이 구성은 이 플랫폼의 메모리에 맞지 않습니다.</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>통과하지 못함</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on this platform.</source>
        <translation>이 구성은 이 플랫폼의 벤치마크를 통과하지 못했습니다.</translation>
    </message>
    <message>
        <source>CPU Benchmarks</source>
        <translation>CPU 벤치마크</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>플랫폼</translation>
    </message>
    <message>
        <source>MCPS / CPU Freq</source>
        <translation>MCPS / CPU 주파수</translation>
    </message>
    <message>
        <source>Total RAM</source>
        <translation>총 RAM</translation>
    </message>
    <message>
        <source>Only platforms it runs on</source>
        <translation>실행되는 플랫폼만</translation>
    </message>
    <message>
        <source>All</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Show every class of platform.</source>
        <translation>모든 종류의 플랫폼을 표시합니다.</translation>
    </message>
    <message>
        <source>No benchmarks for this mode.</source>
        <translation>이 모드에 대한 벤치마크가 없습니다.</translation>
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
        <translation>사용법: KelvarinthVantrelInterface [옵션] [파일 ...]

멀티채널 녹음을 캡처하거나 불러와 Vantrel 키트로 처리하고 결과를 비교합니다.

인수:
  파일           시작할 때 열 녹음(.wav, .flac) 또는 불러올 플러그인

옵션:
  -h, --help     이 도움말을 표시하고 종료합니다
  --version      버전을 표시하고 종료합니다

Qt 자체 옵션(-platform, -style, ...)도 사용할 수 있습니다. 디스플레이가 없으면 프로그램이 그렇게 알리고 상태 1로 종료합니다.
</translation>
    </message>
    <message>
        <source>Unknown option ignored: {option}</source>
        <translation>알 수 없는 옵션을 무시했습니다: {option}</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>디스플레이 {display}을(를) 열 수 없습니다. 데스크톱 세션에서 프로그램을 시작하거나 xvfb-run으로 실행하십시오(xvfb-run KelvarinthVantrelInterface).</translation>
    </message>
    <message>
        <source>No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>디스플레이가 없습니다: DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM이 모두 설정되지 않았습니다. 데스크톱 세션에서 프로그램을 시작하거나 xvfb-run으로 실행하십시오(xvfb-run KelvarinthVantrelInterface).</translation>
    </message>
</context>
<context>
    <name>EchoReferencePane</name>
    <message>
        <source>AEC Speaker Playback (Echo Reference):</source>
        <translation>AEC 스피커 재생(에코 레퍼런스):</translation>
    </message>
    <message>
        <source>Load Audio File…</source>
        <translation>오디오 파일 불러오기…</translation>
    </message>
    <message>
        <source>Load Sample Audio</source>
        <translation>샘플 오디오 불러오기</translation>
    </message>
    <message>
        <source>Pick a ready-made AEC Speaker Playback: speech or pink noise.</source>
        <translation>미리 준비된 AEC 스피커 재생을 고릅니다: 음성 또는 핑크 노이즈.</translation>
    </message>
    <message>
        <source>Pick the audio the AEC Speaker plays while you record. The echo-cancelling track removes it from the mics.</source>
        <translation>녹음하는 동안 AEC 스피커가 재생할 오디오를 고릅니다. 에코 캔슬링 트랙이 이를 마이크에서 제거합니다.</translation>
    </message>
    <message>
        <source>Remove the AEC Speaker Playback.</source>
        <translation>AEC 스피커 재생을 제거합니다.</translation>
    </message>
    <message>
        <source>(this file has no AEC Speaker Playback channel)</source>
        <translation>(이 파일에는 AEC 스피커 재생 채널이 없습니다)</translation>
    </message>
    <message>
        <source>(load the audio the AEC Speaker will play while you record)</source>
        <translation>(녹음하는 동안 AEC 스피커가 재생할 오디오를 불러오세요)</translation>
    </message>
    <message>
        <source>(no AEC Speaker Playback)</source>
        <translation>(AEC 스피커 재생 없음)</translation>
    </message>
</context>
<context>
    <name>FailureReason</name>
    <message>
        <source>it is a folder</source>
        <translation>폴더입니다</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>파일이 아닙니다</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>존재하지 않습니다</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>권한이 거부되었습니다</translation>
    </message>
    <message>
        <source>its disk can only be read</source>
        <translation>해당 디스크는 읽기 전용입니다</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>디스크가 가득 찼습니다</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>다른 프로그램이 사용 중입니다</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>메모리가 부족합니다</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>시스템이 거부했습니다</translation>
    </message>
    <message>
        <source>it is larger than the program reads</source>
        <translation>프로그램이 읽을 수 있는 크기보다 큽니다</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>올바른 JSON이 아닙니다</translation>
    </message>
    <message>
        <source>it holds a value the program cannot use</source>
        <translation>프로그램이 사용할 수 없는 값이 들어 있습니다</translation>
    </message>
    <message>
        <source>an unexpected error (the log has the details)</source>
        <translation>예기치 않은 오류(자세한 내용은 로그에 있습니다)</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>{n} bytes</source>
        <translation>{n}바이트</translation>
    </message>
    <message>
        <source>WAV audio</source>
        <translation>WAV 오디오</translation>
    </message>
    <message>
        <source>FLAC audio</source>
        <translation>FLAC 오디오</translation>
    </message>
    <message>
        <source>Zip archive</source>
        <translation>Zip 압축 파일</translation>
    </message>
    <message>
        <source>Tar archive (bzip-compressed)</source>
        <translation>Tar 묶음 파일(BZIP 압축)</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG 그림</translation>
    </message>
    <message>
        <source>AM</source>
        <comment>the day period before noon</comment>
        <translation>오전</translation>
    </message>
    <message>
        <source>PM</source>
        <comment>the day period after noon</comment>
        <translation>오후</translation>
    </message>
</context>
<context>
    <name>FileWidget</name>
    <message>
        <source>Preparing the kits…</source>
        <translation>키트를 준비하는 중…</translation>
    </message>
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
    <message>
        <source>DoA</source>
        <translation>도래 방향</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose a source on one of this slot&apos;s tracks before recording.</source>
        <translation>녹음하기 전에 이 슬롯의 트랙 중 하나에서 소스를 선택하세요.</translation>
    </message>
    <message>
        <source>Stop playback before recording.</source>
        <translation>녹음하기 전에 재생을 멈추세요.</translation>
    </message>
    <message>
        <source> Video: {frames} frames, {mb:.0f} MB.</source>
        <translation> 비디오: {frames}프레임, {mb:.0f} MB.</translation>
    </message>
    <message>
        <source>{hardware!r} has no 4-channel WXYZ mapping — can&apos;t open DoA window.</source>
        <translation>{hardware!r}에는 4채널 WXYZ 매핑이 없습니다 — DoA 창을 열 수 없습니다.</translation>
    </message>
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
        <source>Loading plugins…</source>
        <translation>플러그인을 불러오는 중…</translation>
    </message>
    <message>
        <source>Skipped {count} paths: {details}</source>
        <translation>경로 {count}개를 건너뛰었습니다: {details}</translation>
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
        <source>Settings file not found: {path}</source>
        <translation>설정 파일을 찾을 수 없습니다: {path}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>벤치마크 결과를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>{path}을(를) 열 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>Orv 펌웨어를 업데이트하기 전에 녹음을 중지하세요.</translation>
    </message>
    <message>
        <source>Device rescan failed: {error}</source>
        <translation>장치 재검색 실패: {error}</translation>
    </message>
    <message>
        <source>Could not list audio input devices: {error}</source>
        <translation>오디오 입력 장치 목록을 가져올 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>Could not list audio devices: {error}</source>
        <translation>오디오 장치 목록을 가져올 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>  — unsupported sample rate</source>
        <translation>  — 지원되지 않는 샘플 레이트</translation>
    </message>
    <message>
        <source>No input device</source>
        <translation>입력 장치 없음</translation>
    </message>
    <message>
        <source>{product_name} detected; no Kelvarinth CDC port found for raw-mode switch.</source>
        <translation>{product_name}이(가) 감지되었지만 raw 모드 전환에 사용할 Kelvarinth CDC 포트를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Switching {product_name} to raw mode on {com_port}…</source>
        <translation>{com_port}에서 {product_name}을(를) raw 모드로 전환하는 중…</translation>
    </message>
    <message>
        <source>Sent &apos;{cmd}&apos; — waiting for {product_name} to re-enumerate…</source>
        <translation>&apos;{cmd}&apos;을(를) 보냈습니다 — {product_name}의 재열거를 기다리는 중…</translation>
    </message>
    <message>
        <source>WDM-KS could not open this device, so it is being captured through WASAPI shared mode via &quot;{wasapi_name}&quot;. Audio now passes through the Windows audio engine instead of bypassing it — you must configure the device manually (sample rate, channel count, and disable enhancements such as Voice Clarity) for correct operation.</source>
        <translation>WDM-KS가 이 장치를 열 수 없어 &quot;{wasapi_name}&quot;을(를) 통해 WASAPI 공유 모드로 캡처하고 있습니다. 이제 오디오가 Windows 오디오 엔진을 우회하지 않고 거쳐 갑니다 — 올바르게 동작하려면 장치를 직접 설정해야 합니다(샘플 레이트, 채널 수, Voice Clarity 같은 향상 기능 끄기).</translation>
    </message>
    <message>
        <source>Load recording(s)</source>
        <translation>녹음 불러오기</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)</source>
        <translation>오디오 파일 (*.wav *.flac);;WAV 파일 (*.wav);;FLAC 파일 (*.flac);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Loading {basename}… {pct:.0f}%</source>
        <translation>{basename} 불러오는 중… {pct:.0f}%</translation>
    </message>
    <message>
        <source>Loaded {basename}.</source>
        <translation>{basename}을(를) 불러왔습니다.</translation>
    </message>
    <message>
        <source>Recording error ({name}): {msg}</source>
        <translation>녹음 오류 ({name}): {msg}</translation>
    </message>
    <message>
        <source>Load error ({name}): {msg}</source>
        <translation>불러오기 오류 ({name}): {msg}</translation>
    </message>
    <message>
        <source>Nothing to export — render hasn&apos;t completed.</source>
        <translation>내보낼 항목이 없습니다 — 렌더링이 완료되지 않았습니다.</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>내보내기 실패: {error}</translation>
    </message>
    <message>
        <source>Exported {filename}</source>
        <translation>{filename}을(를) 내보냈습니다</translation>
    </message>
    <message>
        <source>Closed {basename}.</source>
        <translation>{basename}을(를) 닫았습니다.</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>실행 취소할 항목이 없습니다.</translation>
    </message>
    <message>
        <source>Can&apos;t undo -- the file is no longer on disk.</source>
        <translation>실행 취소할 수 없습니다 -- 파일이 더 이상 디스크에 없습니다.</translation>
    </message>
    <message>
        <source>Restored {basename}.</source>
        <translation>{basename}을(를) 복원했습니다.</translation>
    </message>
    <message>
        <source>Can&apos;t undo track -- its recording is no longer open.</source>
        <translation>트랙을 실행 취소할 수 없습니다 -- 해당 녹음이 더 이상 열려 있지 않습니다.</translation>
    </message>
    <message>
        <source>Restored track.</source>
        <translation>트랙을 복원했습니다.</translation>
    </message>
    <message>
        <source>Wait for {basename} to finish loading.</source>
        <translation>{basename} 로드가 끝날 때까지 기다리세요.</translation>
    </message>
    <message>
        <source>Duplicated {basename}.</source>
        <translation>{basename}을(를) 복제했습니다.</translation>
    </message>
    <message>
        <source>Swap {basename} for another recording</source>
        <translation>{basename}을(를) 다른 녹음으로 교체</translation>
    </message>
    <message>
        <source>Can&apos;t swap in this recording</source>
        <translation>이 녹음으로 교체할 수 없습니다</translation>
    </message>
    <message>
        <source>The current recording is unchanged.</source>
        <translation>현재 녹음은 변경되지 않았습니다.</translation>
    </message>
    <message>
        <source>Swapping in {basename}…</source>
        <translation>{basename}(으)로 교체하는 중…</translation>
    </message>
    <message>
        <source>{kit} can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>{kit}은(는) {name}({channels}채널, {rate} kHz)에서 실행할 수 없습니다.</translation>
    </message>
    <message>
        <source>Track {n} plays channel {ch}, which {name} doesn&apos;t have ({channels} channels).</source>
        <translation>트랙 {n}은(는) 채널 {ch}을(를) 재생하지만 {name}에는 없습니다({channels}채널).</translation>
    </message>
    <message>
        <source>Track {n} ({mode}) can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>트랙 {n}({mode})은(는) {name}({channels}채널, {rate} kHz)에서 실행할 수 없습니다.</translation>
    </message>
    <message>
        <source>Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can&apos;t provide.</source>
        <translation>트랙 {n}은(는) {track_rate} kHz로 실행되지만 {name}({rate} kHz)에서는 제공할 수 없습니다.</translation>
    </message>
    <message>
        <source>Horizontal angle (°)</source>
        <translation>수평 각도 (°)</translation>
    </message>
    <message>
        <source>Updated {name} configuration for this track.</source>
        <translation>이 트랙의 {name} 구성을 업데이트했습니다.</translation>
    </message>
    <message>
        <source>Processing: {source}… (10s chunks)</source>
        <translation>처리 중: {source}… (10초 단위)</translation>
    </message>
    <message>
        <source>{job} ready</source>
        <translation>{job} 완료</translation>
    </message>
    <message>
        <source>Processing {job}: chunk {idx}/{n_chunks}</source>
        <translation>{job} 처리 중: 블록 {idx}/{n_chunks}</translation>
    </message>
    <message>
        <source>Error processing {job}: {msg}</source>
        <translation>{job} 처리 오류: {msg}</translation>
    </message>
    <message>
        <source>{job}: {msg}</source>
        <translation>{job}: {msg}</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>(선택된 알고리즘 없음)</translation>
    </message>
    <message>
        <source>no algorithm selected</source>
        <translation>선택된 알고리즘 없음</translation>
    </message>
    <message>
        <source>still rendering — wait for the waveform, then press Update</source>
        <translation>렌더링 중 — 파형이 나타나면 업데이트를 누르세요</translation>
    </message>
    <message>
        <source>nothing rendered for this track</source>
        <translation>이 트랙에 렌더링된 내용이 없음</translation>
    </message>
    <message>
        <source>Stop playback first — the Ambisonics window uses the audio devices itself.</source>
        <translation>먼저 재생을 멈추세요 — Ambisonics 창이 오디오 장치를 직접 사용합니다.</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available — can&apos;t open the Ambisonics window.</source>
        <translation>Pellavine 키트를 사용할 수 없습니다 — Ambisonics 창을 열 수 없습니다.</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the Ambisonics window: {error}</source>
        <translation>Ambisonics 창을 열 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>Skipped {filename}: {reason}</source>
        <translation>{filename}을(를) 건너뛰었습니다: {reason}</translation>
    </message>
    <message>
        <source>Load Plugin</source>
        <translation>플러그인 불러오기</translation>
    </message>
    <message>
        <source>These plugins could not be loaded:

{details}</source>
        <translation>다음 플러그인을 불러오지 못했습니다:

{details}</translation>
    </message>
    <message>
        <source>Loaded plugin “{version}” ({n} interface(s)).</source>
        <translation>플러그인 “{version}”을(를) 불러왔습니다(인터페이스 {n}개).</translation>
    </message>
    <message>
        <source>Loaded {count} plugins: {names}.</source>
        <translation>플러그인 {count}개를 불러왔습니다: {names}.</translation>
    </message>
    <message>
        <source>Select plugin(s)</source>
        <translation>플러그인 선택</translation>
    </message>
    <message>
        <source>Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)</source>
        <translation>Kelvarinth 플러그인 (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>built-in kits</source>
        <translation>내장 키트</translation>
    </message>
    <message>
        <source>Can&apos;t reload plugins while processing is in progress — try again in a moment.</source>
        <translation>처리 중에는 플러그인을 다시 불러올 수 없습니다 — 잠시 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Reload Plugins</source>
        <translation>플러그인 다시 불러오기</translation>
    </message>
    <message>
        <source>Some plugins failed to reload (previous build kept loaded):

{details}</source>
        <translation>일부 플러그인을 다시 불러오지 못했습니다(이전 빌드를 유지합니다):

{details}</translation>
    </message>
    <message>
        <source>Reloaded: {names}.</source>
        <translation>다시 불러왔습니다: {names}.</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer Calibration</source>
        <translation>Generalized Beamformer 보정 불러오기</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer 보정 (*.ziz)</translation>
    </message>
    <message>
        <source>Calibration loaded: Vantrel &gt; {kits}</source>
        <translation>보정을 불러왔습니다: Vantrel &gt; {kits}</translation>
    </message>
    <message>
        <source>These calibrations could not be loaded:

{details}</source>
        <translation>다음 보정을 불러오지 못했습니다:

{details}</translation>
    </message>
    <message>
        <source>Generate Calibration</source>
        <translation>보정 생성</translation>
    </message>
    <message>
        <source>{file} already exists. Replace it?</source>
        <translation>{file}이(가) 이미 있습니다. 바꾸시겠습니까?</translation>
    </message>
    <message>
        <source>Saved {file}, but it could not be listed: {err}</source>
        <translation>{file}을(를) 저장했지만 목록에 넣지 못했습니다: {err}</translation>
    </message>
    <message>
        <source>Saved {file}.

Choose Vantrel &gt; {kit} to use it.</source>
        <translation>{file}을(를) 저장했습니다.

사용하려면 Vantrel &gt; {kit}을(를) 선택하세요.</translation>
    </message>
    <message>
        <source>It is listed for this session. Copy it into {folder} to have it at every start, or load it again with File &gt; Load Generalized Beamformer Calibration.</source>
        <translation>이번 세션 동안 목록에 표시됩니다. 시작할 때마다 쓰려면 {folder}에 복사하거나, 파일 &gt; Generalized Beamformer 보정 불러오기로 다시 불러오세요.</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}…</source>
        <translation>{take}(으)로 {name} 보정 중…</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}… {s} s</source>
        <translation>{take}(으)로 {name} 보정 중… {s}초</translation>
    </message>
    <message>
        <source>Generate Calibration failed</source>
        <translation>보정 생성 실패</translation>
    </message>
    <message>
        <source>Check for Update is not available on Linux: the Vantrel Interface for Linux is updated through the package or archive it was installed from.</source>
        <translation>Linux에서는 업데이트 확인을 사용할 수 없습니다: Linux용 Vantrel Interface는 설치할 때 사용한 패키지나 압축 파일을 통해 업데이트됩니다.</translation>
    </message>
    <message>
        <source>Apply DoA to recording</source>
        <translation>녹음에 DoA 적용</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)</source>
        <translation>녹음 (*.wav *.flac *.avi);;오디오 파일 (*.wav *.flac);;비디오 파일 (*.avi);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>A Pellavine recording needs no video: load it with the Pellavine selected as its Vantrel, then try again.</source>
        <translation>Pellavine 녹음에는 비디오가 필요 없습니다. Vantrel로 Pellavine을 선택해 불러온 뒤 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Can&apos;t apply DoA</source>
        <translation>DoA를 적용할 수 없습니다</translation>
    </message>
    <message>
        <source>This recording was made with {kit}, whose camera comes with its plugin. Load that plugin and try again.</source>
        <translation>이 녹음은 {kit}(으)로 만들어졌으며 카메라는 해당 플러그인에 포함되어 있습니다. 그 플러그인을 불러온 뒤 다시 시도하세요.</translation>
    </message>
    <message>
        <source>No camera calibration was found, so the dot can&apos;t be placed on the video.</source>
        <translation>카메라 보정을 찾을 수 없어 비디오에 점을 놓을 수 없습니다.</translation>
    </message>
    <message>
        <source>The camera calibration at {path} couldn&apos;t be read.</source>
        <translation>{path}의 카메라 보정을 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries the raw microphone channels.</source>
        <translation>추적기가 음원을 한 번도 잡지 못해 비디오에 점이 없습니다. 녹음에 원시 마이크 채널이 있는지 확인하세요.</translation>
    </message>
    <message>
        <source>This pair had no sync file, so the video timing was estimated from its frame count. The dot may lag the picture slightly.</source>
        <translation>이 쌍에는 동기화 파일이 없어 비디오 타이밍을 프레임 수로 추정했습니다. 점이 화면보다 약간 늦을 수 있습니다.</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available, so its recording can&apos;t be analyzed.</source>
        <translation>Pellavine 키트를 사용할 수 없어 녹음을 분석할 수 없습니다.</translation>
    </message>
    <message>
        <source>The estimator never found a source. Check that the recording carries the Pellavine&apos;s raw W, X, Y and Z channels.</source>
        <translation>추정기가 음원을 찾지 못했습니다. 녹음에 Pellavine의 원시 W, X, Y, Z 채널이 있는지 확인하세요.</translation>
    </message>
    <message>
        <source>Analyzing {name}…</source>
        <translation>{name} 분석 중…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Apply DoA</source>
        <translation>DoA 적용</translation>
    </message>
    <message>
        <source>Rendering {name}…</source>
        <translation>{name} 렌더링 중…</translation>
    </message>
    <message>
        <source>Apply DoA failed</source>
        <translation>DoA 적용 실패</translation>
    </message>
    <message>
        <source>Apply DoA cancelled.</source>
        <translation>DoA 적용이 취소되었습니다.</translation>
    </message>
    <message>
        <source>{name} — {locked} tracked updates over {dur}s.</source>
        <translation>{name} — {dur}초 동안 추적 갱신 {locked}회.</translation>
    </message>
    <message>
        <source>Azimuth: azimuth error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>방위각: 방위각 오차 {err}° · 검출 {det}% · 오경보 {fa}%</translation>
    </message>
    <message>
        <source>Azimuth+Elevation: angular error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>방위각+고도각: 각도 오차 {err}° · 검출 {det}% · 오경보 {fa}%</translation>
    </message>
    <message>
        <source>Scored against {labels} ({n} labels):</source>
        <translation>{labels}({n}개 레이블) 기준 채점:</translation>
    </message>
    <message>
        <source>Wrote:</source>
        <translation>기록함:</translation>
    </message>
    <message>
        <source>{labels} is beside this recording but holds no readable labels, so the result wasn&apos;t scored. Each line needs a start time, an end time and a direction, tab-separated — for example:</source>
        <translation>{labels}이(가) 이 녹음 옆에 있지만 읽을 수 있는 레이블이 없어 채점하지 않았습니다. 각 줄에는 시작 시간, 끝 시간, 방향이 탭으로 구분되어 있어야 합니다 — 예:</translation>
    </message>
    <message>
        <source>DoA applied</source>
        <translation>DoA 적용됨</translation>
    </message>
    <message>
        <source>DoA applied to {name} — angular error {err}°, detection {det}%, false alarm {fa}%.</source>
        <translation>{name}에 DoA 적용 — 각도 오차 {err}°, 검출 {det}%, 오경보 {fa}%.</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values} and {video}.</source>
        <translation>{name}에 DoA 적용 — {values}와 {video}를 기록했습니다.</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values}.</source>
        <translation>{name}에 DoA 적용 — {values}를 기록했습니다.</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the AEC Speaker Playback: {error}</source>
        <translation>AEC 스피커 재생을 시작하지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? The playback is left unaligned.</source>
        <translation>AEC 스피커 재생 보정 실패: 스윕의 뚜렷한 에코가 없습니다. AEC 스피커가 켜져 있나요? 재생은 정렬되지 않은 채로 둡니다.</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; the playback now leads the echo by {lead:.1f} ms.</source>
        <translation>AEC 스피커 재생 보정 완료: 에코가 재생 후 {ms:.1f} ms 뒤에 마이크에 도달합니다. 이제 재생이 에코보다 {lead:.1f} ms 앞섭니다.</translation>
    </message>
    <message>
        <source>channel {n}</source>
        <translation>채널 {n}</translation>
    </message>
    <message>
        <source>Choose the AEC Speaker Playback</source>
        <translation>AEC 스피커 재생 선택</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;All files (*)</source>
        <translation>오디오 파일 (*.wav *.flac);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the AEC Speaker Playback: {error}</source>
        <translation>AEC 스피커 재생을 읽지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback {name} loaded: it plays when you record.</source>
        <translation>AEC 스피커 재생 {name}을(를) 불러왔습니다: 녹음할 때 재생됩니다.</translation>
    </message>
    <message>
        <source>Playback is unavailable while recording — stop the recorder first.</source>
        <translation>녹음 중에는 재생할 수 없습니다 — 먼저 녹음기를 멈추세요.</translation>
    </message>
    <message>
        <source>{basename}: {source}  ▶  from {time_seconds:.3f} s</source>
        <translation>{basename}: {source}  ▶  {time_seconds:.3f}초부터</translation>
    </message>
    <message>
        <source>AEC Speaker Playback</source>
        <translation>AEC 스피커 재생</translation>
    </message>
    <message>
        <source>(no sample audio available)</source>
        <translation>(사용할 수 있는 샘플 오디오 없음)</translation>
    </message>
    <message>
        <source>Live monitoring off.</source>
        <translation>실시간 모니터링 꺼짐.</translation>
    </message>
    <message>
        <source>Live monitoring: track not found.</source>
        <translation>실시간 모니터링: 트랙을 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Live monitoring: pick a source first.</source>
        <translation>실시간 모니터링: 먼저 소스를 선택하세요.</translation>
    </message>
    <message>
        <source>Live monitoring: no factory for &apos;{source}&apos;.</source>
        <translation>실시간 모니터링: &apos;{source}&apos;에 대한 팩토리가 없습니다.</translation>
    </message>
    <message>
        <source>Live monitoring (recording): {source}</source>
        <translation>실시간 모니터링(녹음 중): {source}</translation>
    </message>
    <message>
        <source>Live monitoring: no input device selected.</source>
        <translation>실시간 모니터링: 선택한 입력 장치가 없습니다.</translation>
    </message>
    <message>
        <source>Live monitoring: {error}</source>
        <translation>실시간 모니터링: {error}</translation>
    </message>
    <message>
        <source>Live monitoring: {source}</source>
        <translation>실시간 모니터링: {source}</translation>
    </message>
    <message>
        <source>Live monitoring isn&apos;t available on an echo-cancelling track.</source>
        <translation>에코 캔슬링 트랙에서는 실시간 모니터링을 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>One Live Recording at a time — close the current one (its ×) to add another.</source>
        <translation>실시간 녹음은 한 번에 하나만 가능합니다 — 다른 녹음을 추가하려면 현재 녹음을 닫으세요(해당 ×).</translation>
    </message>
    <message>
        <source>No input device available. Connect an input device — it appears in the Input dropdown automatically.</source>
        <translation>사용할 수 있는 입력 장치가 없습니다. 입력 장치를 연결하세요 — 입력 드롭다운에 자동으로 나타납니다.</translation>
    </message>
    <message>
        <source>Add a Live Recording. Choose its Vantrel, then click Record.</source>
        <translation>실시간 녹음을 추가합니다. Vantrel을 선택한 다음 녹음을 클릭하세요.</translation>
    </message>
    <message>
        <source>There is already a Live Recording — close it (its ×) before adding another.</source>
        <translation>이미 실시간 녹음이 있습니다 — 다른 녹음을 추가하기 전에 닫으세요(해당 ×).</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown.</source>
        <translation>선택한 입력 장치가 없습니다. 입력 드롭다운에서 하나를 선택하세요.</translation>
    </message>
    <message>
        <source>{basename}: pick hardware then click ● Record.</source>
        <translation>{basename}: 하드웨어를 선택한 다음 ● 녹음을 클릭하세요.</translation>
    </message>
    <message>
        <source>Another recorder is already capturing — stop it first.</source>
        <translation>다른 녹음기가 이미 캡처 중입니다 — 먼저 멈추세요.</translation>
    </message>
    <message>
        <source>Couldn&apos;t allocate {n_total} × {n_channels} float32 — reduce RECORDER_MAX_SEC.</source>
        <translation>{n_total} × {n_channels} float32를 할당하지 못했습니다 — RECORDER_MAX_SEC를 줄이세요.</translation>
    </message>
    <message>
        <source>input device</source>
        <translation>입력 장치</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown, then try again.</source>
        <translation>선택한 입력 장치가 없습니다. 입력 드롭다운에서 하나를 선택한 다음 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}…</source>
        <translation>{device_name}에서 {basename} 녹음 중({n_channels} ch @ {khz:g} kHz, 최대 {max_sec}s)…</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>재생 중</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>일시 정지됨</translation>
    </message>
    <message>
        <source>Nothing to export — record first.</source>
        <translation>내보낼 내용이 없습니다 — 먼저 녹음하세요.</translation>
    </message>
    <message>
        <source>Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}</source>
        <translation>{filename}을(를) 내보냈습니다({n_export} ch, {duration_s:.2f}s).{extra}</translation>
    </message>
    <message>
        <source>Downloading samples…</source>
        <translation>샘플 다운로드 중…</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>샘플</translation>
    </message>
    <message>
        <source>Sample download cancelled.</source>
        <translation>샘플 다운로드를 취소했습니다.</translation>
    </message>
    <message>
        <source>This sample is no longer available online — check for an application update.</source>
        <translation>이 샘플은 더 이상 온라인에서 받을 수 없습니다 — 응용 프로그램 업데이트를 확인하세요.</translation>
    </message>
    <message>
        <source>Sample download failed: {error}</source>
        <translation>샘플 다운로드 실패: {error}</translation>
    </message>
    <message>
        <source>Close the Transcription windows and wait for any sample download to finish before clearing the cache.</source>
        <translation>캐시를 지우기 전에 전사 창을 닫고 샘플 다운로드가 끝날 때까지 기다리세요.</translation>
    </message>
    <message>
        <source>Clear Cache failed: {error}</source>
        <translation>캐시 지우기 실패: {error}</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models ({size} MB)?</source>
        <translation>다운로드한 샘플 녹음과 음성-텍스트 모델({size} MB)을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>캐시 지우기</translation>
    </message>
    <message>
        <source>Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}</source>
        <translation>캐시를 일부만 지웠습니다: 파일 {count}개를 삭제하지 못했습니다(예: {path})</translation>
    </message>
    <message>
        <source>Cache cleared ({size} MB).</source>
        <translation>캐시를 지웠습니다({size} MB).</translation>
    </message>
    <message>
        <source>  1. Right-click the speaker icon in the taskbar → “Sound settings”.
  2. Click the device under “Output” → “Properties”.
  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).</source>
        <translation>  1. 작업 표시줄의 스피커 아이콘을 마우스 오른쪽 버튼으로 클릭 → ‘소리 설정’.
  2. ‘출력’ 아래의 장치를 클릭 → ‘속성’.
  3. ‘형식’에서 48000 Hz 항목(예: ‘24비트, 48000 Hz’)을 선택합니다.</translation>
    </message>
    <message>
        <source>  1. Open Audio MIDI Setup (Applications → Utilities).
  2. Select this device in the sidebar.
  3. Set “Format” to 48000 Hz.</source>
        <translation>  1. Audio MIDI 설정을 엽니다(응용 프로그램 → 유틸리티).
  2. 사이드바에서 이 장치를 선택합니다.
  3. ‘포맷’을 48000 Hz로 설정합니다.</translation>
    </message>
    <message>
        <source>  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).
  2. Select this device&apos;s output profile.
  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio configuration.</source>
        <translation>  1. 사운드 설정을 엽니다(예: pavucontrol 또는 GNOME/KDE 사운드).
  2. 이 장치의 출력 프로필을 선택합니다.
  3. 48000 Hz 샘플 레이트를 선택하거나 PipeWire / PulseAudio 설정에서 default-sample-rate = 48000으로 설정합니다.</translation>
    </message>
    <message>
        <source>This output device isn&apos;t configured for 48 kHz.
To fix this issue:
</source>
        <translation>이 출력 장치는 48 kHz로 설정되어 있지 않습니다.
해결 방법:
</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D), then azimuth only (1D).</source>
        <translation>탐색: 방위각과 고도각(2D), 이어서 방위각만(1D).</translation>
    </message>
    <message>
        <source>Search: azimuth only (1D).</source>
        <translation>탐색: 방위각만(1D).</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D).</source>
        <translation>탐색: 방위각과 고도각(2D).</translation>
    </message>
    <message>
        <source>Dominant direction (azimuth 0° straight ahead, positive to the right):</source>
        <translation>주 방향(방위각 0°는 정면, 오른쪽이 양수):</translation>
    </message>
    <message>
        <source>Dominant directions (azimuth 0° straight ahead, positive to the right):</source>
        <translation>주 방향들(방위각 0°는 정면, 오른쪽이 양수):</translation>
    </message>
    <message>
        <source>azimuth {az}° — {share}% of tracked updates</source>
        <translation>방위각 {az}° — 추적된 업데이트의 {share}%</translation>
    </message>
    <message>
        <source>azimuth {az}°, elevation {el}° — {share}% of tracked updates</source>
        <translation>방위각 {az}°, 고도각 {el}° — 추적된 업데이트의 {share}%</translation>
    </message>
    <message>
        <source>This recording&apos;s folder belongs to the program or can&apos;t be written, so the results went to {folder}</source>
        <translation>이 녹음의 폴더는 프로그램의 것이거나 쓸 수 없어서 결과를 {folder}에 저장했습니다</translation>
    </message>
    <message>
        <source>Can&apos;t play: {error}</source>
        <translation>재생할 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>Playback stopped at {time_seconds:.3f} s: the output device stopped playing — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track to play again.</source>
        <translation>{time_seconds:.3f}초에서 재생이 중지되었습니다. 출력 장치가 재생을 멈췄습니다. 분리되었거나 사운드 서버가 중지되었을 수 있습니다. 출력 목록에서 장치를 고른 후 트랙을 클릭해 다시 재생하세요.</translation>
    </message>
    <message>
        <source>Nothing was recorded: the input device delivered no audio before the take ended. Check that it is connected and not muted, then try again.</source>
        <translation>아무것도 녹음되지 않았습니다. 테이크가 끝나기 전에 입력 장치가 오디오를 전달하지 않았습니다. 연결되어 있고 음소거되지 않았는지 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>{count} problems; the latest: {text}</source>
        <translation>문제 {count}건. 최근: {text}</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>문제</translation>
    </message>
    <message>
        <source>{count} problems were reported, oldest first:</source>
        <translation>문제 {count}건이 보고되었습니다 (오래된 순):</translation>
    </message>
    <message>
        <source>Details…</source>
        <translation>자세히…</translation>
    </message>
    <message>
        <source>{basename}: {file} was not used: {reason}</source>
        <translation>{basename}: {file}을(를) 사용하지 않았습니다: {reason}</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>취소하는 중…</translation>
    </message>
    <message>
        <source>Plugin loading cancelled: {n} file(s) not loaded.</source>
        <translation>플러그인 불러오기를 취소했습니다: 파일 {n}개를 불러오지 않았습니다.</translation>
    </message>
    <message>
        <source>Preparing the kits for this computer (done once): {seconds} s so far…</source>
        <translation>이 컴퓨터에 맞게 키트를 준비하는 중입니다(한 번만): 지금까지 {seconds}초…</translation>
    </message>
    <message>
        <source>Plugins folder</source>
        <translation>플러그인 폴더</translation>
    </message>
    <message>
        <source>These plugins in the plugins folder could not be loaded:

{details}</source>
        <translation>플러그인 폴더의 다음 플러그인을 불러올 수 없습니다:

{details}</translation>
    </message>
    <message>
        <source>The kit file {file} was not used: {reason}</source>
        <translation>키트 파일 {file}이(가) 사용되지 않았습니다: {reason}</translation>
    </message>
    <message>
        <source>No output device</source>
        <translation>출력 장치 없음</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server could not be reached. Check the internet connection, then try again.</source>
        <translation>샘플을 다운로드할 수 없습니다. 서버에 연결할 수 없습니다. 인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: the transfer broke off before it ended. Check the internet connection, then try again.</source>
        <translation>샘플을 다운로드할 수 없습니다. 전송이 끝나기 전에 끊겼습니다. 인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server refused the request. Try again later; if it keeps failing, check for an application update.</source>
        <translation>샘플을 다운로드할 수 없습니다. 서버가 요청을 거부했습니다. 나중에 다시 시도하세요. 계속 실패하면 애플리케이션 업데이트를 확인하세요.</translation>
    </message>
    <message>
        <source>The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if it keeps failing, check for an application update.</source>
        <translation>샘플이 손상된 채로 다운로드되어(체크섬이 일치하지 않음) 보관하지 않았습니다. 다시 시도하세요. 계속 실패하면 애플리케이션 업데이트를 확인하세요.</translation>
    </message>
    <message>
        <source>It is in your calibrations folder {folder}, from which calibrations load at every start.</source>
        <translation>보정 폴더 {folder}에 있으며, 이 폴더의 보정은 시작할 때마다 불러옵니다.</translation>
    </message>
    <message>
        <source>The input device opened but delivered no audio within {seconds} s — it may be suspended, muted or in use by another program. Nothing was recorded: check the device, then try again.</source>
        <translation>입력 장치가 열렸지만 {seconds}초 안에 오디오를 전달하지 않았습니다. 일시 중지되었거나 음소거되었거나 다른 프로그램이 사용 중일 수 있습니다. 아무것도 녹음되지 않았습니다. 장치를 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The take ended after {captured} s: the input device stopped delivering audio for {seconds} s — it may have been unplugged, or its sound server stopped. What was captured is kept.</source>
        <translation>{captured}초 후 테이크가 끝났습니다. 입력 장치가 {seconds}초 동안 오디오를 전달하지 않았습니다. 분리되었거나 사운드 서버가 중지되었을 수 있습니다. 캡처된 내용은 보존됩니다.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>알 수 없는 오류</translation>
    </message>
    <message>
        <source>Detected &lt;b&gt;{product_name}&lt;/b&gt;, which is not in raw mode.&lt;br&gt;&lt;br&gt;The recorder needs the device in raw mode (12 ch, 48 kHz). Switch it now by sending &lt;code&gt;{cmd}&lt;/code&gt; on {com_port}?&lt;br&gt;&lt;br&gt;The device will reboot and re-enumerate as &quot;Kelvarinth Raw&quot;. If you decline, the device is left out of the Input dropdown.</source>
        <translation>&lt;b&gt;{product_name}&lt;/b&gt;이(가) 감지되었지만 원시 모드가 아닙니다.&lt;br&gt;&lt;br&gt;레코더에는 원시 모드(12채널, 48 kHz)의 장치가 필요합니다. 지금 {com_port}에서 &lt;code&gt;{cmd}&lt;/code&gt;을(를) 보내 전환할까요?&lt;br&gt;&lt;br&gt;장치가 재부팅되어 &quot;Kelvarinth Raw&quot;로 다시 인식됩니다. 거절하면 이 장치는 입력 목록에서 빠집니다.</translation>
    </message>
    <message>
        <source>Failed to send &apos;{cmd}&apos;: {error}</source>
        <translation>&apos;{cmd}&apos; 전송 실패: {error}</translation>
    </message>
    <message>
        <source>Recording {n}</source>
        <translation>녹음 {n}</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>녹음</translation>
    </message>
    <message>
        <source>Export recording</source>
        <translation>녹음 내보내기</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>WAV 파일 (*.wav)</translation>
    </message>
    <message>
        <source>Export processed .wav</source>
        <translation>처리된 .wav 내보내기</translation>
    </message>
    <message>
        <source>no application is registered for this file</source>
        <translation>이 파일에 등록된 응용 프로그램이 없습니다</translation>
    </message>
    <message>
        <source>{file} doesn&apos;t exist.</source>
        <translation>{file}이(가) 없습니다.</translation>
    </message>
    <message>
        <source>No audio recording found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>{file} 옆에서 오디오 녹음을 찾지 못했습니다.

같은 폴더에 {expected}이(가) 있어야 합니다.</translation>
    </message>
    <message>
        <source>No video found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>{file} 옆에서 동영상을 찾지 못했습니다.

같은 폴더에 {expected}이(가) 있어야 합니다.</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} Hz.</source>
        <translation>{file}은(는) {found}Hz입니다. 도래 방향(DoA) 추적기는 {needed}Hz에서 동작합니다.</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); this recording&apos;s direction-of-arrival (DoA) tracker needs at least {needed}.</source>
        <translation>{file}의 채널은 {found}개입니다. 이 녹음의 도래 방향(DoA) 추적기에는 최소 {needed}개가 필요합니다.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the video {file}.</source>
        <translation>동영상 {file}을(를) 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the Pellavine&apos;s direction-of-arrival (DoA) runs at {needed} Hz.</source>
        <translation>{file}은(는) {found}Hz입니다. Pellavine의 도래 방향(DoA)은 {needed}Hz에서 동작합니다.</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); the Pellavine&apos;s direction-of-arrival (DoA) needs its W, X, Y and Z columns.</source>
        <translation>{file}의 채널은 {found}개입니다. Pellavine의 도래 방향(DoA)에는 W, X, Y, Z 열이 필요합니다.</translation>
    </message>
    <message>
        <source>The video {file} couldn&apos;t be finished.</source>
        <translation>동영상 {file}을(를) 완성하지 못했습니다.</translation>
    </message>
    <message>
        <source>The analysis of {name} stopped: {error}.</source>
        <translation>{name} 분석이 중단되었습니다: {error}.</translation>
    </message>
    <message>
        <source>no file manager is registered</source>
        <translation>등록된 파일 관리자가 없습니다</translation>
    </message>
    <message>
        <source>the Generalized Beamformer is not available in this build</source>
        <translation>이 빌드에서는 Generalized Beamformer를 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>no Generalized Beamformer takes a {n}-microphone calibration</source>
        <translation>{n}개 마이크용 보정을 받는 Generalized Beamformer가 없습니다</translation>
    </message>
    <message>
        <source>it is damaged or not a Generalized Beamformer calibration</source>
        <translation>손상되었거나 Generalized Beamformer 보정이 아닙니다</translation>
    </message>
    <message>
        <source>This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the labelled stretch or the microphones&apos; channels). The log says what.</source>
        <translation>이 테이크는 보정할 수 없습니다. 보정기에 필요한 것(레이블, 레이블 구간의 음성 또는 마이크 채널)이 없습니다. 무엇이 없는지는 로그에 있습니다.</translation>
    </message>
    <message>
        <source>The calibration stopped: {error}.</source>
        <translation>보정이 중단되었습니다: {error}.</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>읽을 수 없습니다</translation>
    </message>
    <message>
        <source>it is larger than such a file may be</source>
        <translation>이런 파일이 가질 수 있는 크기보다 큽니다</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>UTF-8 텍스트가 아닙니다</translation>
    </message>
    <message>
        <source>it holds more than {n} labels</source>
        <translation>레이블이 {n}개를 넘습니다</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>올바른 JSON이 아닙니다</translation>
    </message>
    <message>
        <source>it is not a DoA take file</source>
        <translation>DoA 테이크 파일이 아닙니다</translation>
    </message>
    <message>
        <source>some of its values are of the wrong kind or out of range</source>
        <translation>일부 값의 종류가 잘못되었거나 범위를 벗어났습니다</translation>
    </message>
    <message>
        <source>the video it names is not there</source>
        <translation>지정된 동영상이 없습니다</translation>
    </message>
    <message>
        <source>its reader failed (the log has the details)</source>
        <translation>읽기에 실패했습니다(자세한 내용은 로그에 있습니다)</translation>
    </message>
    <message>
        <source>no audio container is known for the extension {ext}</source>
        <translation>확장자 {ext}에 맞는 오디오 형식이 없습니다</translation>
    </message>
    <message>
        <source>the file to replace is not a regular file</source>
        <translation>바꿀 대상이 일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>Failed to open log file {path}: {error}</source>
        <translation>로그 파일 {path}을(를) 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>Failed to open settings file {path}: {error}</source>
        <translation>설정 파일 {path}을(를) 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>Failed to open plugins folder {path}: {error}</source>
        <translation>플러그인 폴더 {path}을(를) 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>Failed to open samples folder {path}: {error}</source>
        <translation>샘플 폴더 {path}을(를) 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>Failed to open the Generalized Beamformer folder {path}: {error}</source>
        <translation>Generalized Beamformer 폴더 {path}을(를) 열지 못했습니다: {error}</translation>
    </message>
    <message>
        <source>its update library could not be loaded (the log has the details)</source>
        <translation>업데이트 라이브러리를 불러올 수 없었습니다(자세한 내용은 로그에 있습니다)</translation>
    </message>
    <message>
        <source>its serial port could not be opened</source>
        <translation>시리얼 포트를 열 수 없었습니다</translation>
    </message>
    <message>
        <source>the board did not take the command (the log has the details)</source>
        <translation>보드가 명령을 받아들이지 않았습니다(자세한 내용은 로그에 있습니다)</translation>
    </message>
    <message>
        <source>the recording does not fit this mode&apos;s input (the log has the details)</source>
        <translation>이 녹음은 이 모드의 입력에 맞지 않습니다(자세한 내용은 로그에 있습니다)</translation>
    </message>
    <message>
        <source>The input device delivered fewer channels than the take records — its settings may have changed during the take. The take was not kept: check the device, then try again.</source>
        <translation>입력 장치가 테이크에서 녹음하는 것보다 적은 채널을 전달했습니다. 테이크 중에 장치 설정이 바뀌었을 수 있습니다. 테이크는 보존되지 않았습니다. 장치를 확인한 후 다시 시도하세요.</translation>
    </message>
</context>
<context>
    <name>PolarPatternWindow</name>
    <message>
        <source>Acoustic Measurements</source>
        <translation>음향 측정</translation>
    </message>
    <message>
        <source>Stimulus:</source>
        <translation>자극 신호:</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>스윕</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>음성</translation>
    </message>
    <message>
        <source>A 1 s logarithmic sweep, deconvolved into
impulse responses (kvtools&apos; polar_plot).
A denoiser suppresses a sweep as noise:
judge AI modes under Speech.</source>
        <translation>1초 로그 스윕을 역컨볼루션하여
임펄스 응답을 얻습니다(kvtools의 polar_plot).
잡음 제거기는 스윕을 잡음으로 억제하므로
AI 모드는 음성으로 평가하세요.</translation>
    </message>
    <message>
        <source>12 s of speech; the output&apos;s level on the
frames where the speech is active. The track
runs exactly as configured, AI included, so
nonlinear and AI modes can be judged.</source>
        <translation>12초 음성, 음성이 활성인 프레임에서의
출력 레벨. 트랙은 AI를 포함해
설정 그대로 실행되므로
비선형 및 AI 모드를 평가할 수 있습니다.</translation>
    </message>
    <message>
        <source>Polar Plot</source>
        <translation>극좌표 그래프</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>히트맵</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>감도</translation>
    </message>
    <message>
        <source>Noise PSD</source>
        <translation>잡음 PSD</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>PNG 저장…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Loading the measurement…</source>
        <translation>측정 데이터를 불러오는 중…</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>완료.</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>실패했습니다.</translation>
    </message>
    <message>
        <source>Save Figure</source>
        <translation>그림 저장</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG 이미지 (*.png)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>알 수 없는 오류</translation>
    </message>
    <message>
        <source>The pattern cannot be computed for this mode and measurement; the log says why.</source>
        <translation>이 모드와 측정으로는 지향 패턴을 계산할 수 없습니다. 이유는 로그에 있습니다.</translation>
    </message>
    <message>
        <source>The pattern could not be made: {error}.</source>
        <translation>지향 패턴을 만들 수 없습니다: {error}.</translation>
    </message>
    <message>
        <source>The measurement {file} could not be read: {error}.</source>
        <translation>측정 {file}을(를) 읽을 수 없습니다: {error}.</translation>
    </message>
    <message>
        <source>This mode has no acoustic measurement.</source>
        <translation>이 모드에는 음향 측정이 없습니다.</translation>
    </message>
    <message>
        <source>The measurement&apos;s channels do not match the inputs of this mode&apos;s kit.</source>
        <translation>이 측정의 채널이 이 모드 키트의 입력과 맞지 않습니다.</translation>
    </message>
    <message>
        <source>The measurement lacks a channel that this mode&apos;s kit reads.</source>
        <translation>이 측정에는 이 모드의 키트가 읽는 채널이 없습니다.</translation>
    </message>
    <message>
        <source>The measurement holds no angles.</source>
        <translation>이 측정에는 각도가 없습니다.</translation>
    </message>
    <message>
        <source>The measurement holds no channels.</source>
        <translation>이 측정에는 채널이 없습니다.</translation>
    </message>
    <message>
        <source>The measurement&apos;s sample rate is too low.</source>
        <translation>이 측정의 샘플 레이트가 너무 낮습니다.</translation>
    </message>
    <message>
        <source>The measurement holds no spectrum inside the frequency range of the figures.</source>
        <translation>이 측정에는 그림의 주파수 범위 안에 스펙트럼이 없습니다.</translation>
    </message>
    <message>
        <source>The measurement&apos;s noise spectrum does not cover all of its channels.</source>
        <translation>이 측정의 잡음 스펙트럼이 모든 채널을 담고 있지 않습니다.</translation>
    </message>
    <message>
        <source>The track has no kit to run: pick a mode of a loaded kit, then try again.</source>
        <translation>이 트랙에는 실행할 키트가 없습니다. 불러온 키트의 모드를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>The output clips at every calibration gain, so the pattern cannot be measured.</source>
        <translation>모든 보정 게인에서 출력이 클리핑되어 지향 패턴을 측정할 수 없습니다.</translation>
    </message>
    <message>
        <source>The speech clip holds no speech to measure.</source>
        <translation>음성 클립에 측정할 음성이 없습니다.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the items of a list: the settings, the angles</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Calibrating the input level ({gain} dB, {angle} deg)</source>
        <translation>입력 레벨 보정 중 ({gain} dB, {angle}°)</translation>
    </message>
    <message>
        <source>Angle {angle} deg</source>
        <translation>각도 {angle}°</translation>
    </message>
    <message>
        <source>Output noise</source>
        <translation>출력 노이즈</translation>
    </message>
    <message>
        <source>{name} = {value} (reference {reference})</source>
        <translation>{name} = {value} (기준: {reference})</translation>
    </message>
    <message>
        <source>Differs from kvtools&apos; reference run: {settings}</source>
        <translation>kvtools 기준 실행과 다름: {settings}</translation>
    </message>
    <message>
        <source>No capsule input to reference the front response against</source>
        <translation>정면 응답의 기준이 될 캡슐 입력이 없습니다</translation>
    </message>
    <message>
        <source>The measurement carries no noise spectrum</source>
        <translation>측정에 노이즈 스펙트럼이 없습니다</translation>
    </message>
    <message>
        <source>Silent output (a null) at {angles} deg</source>
        <translation>{angles}°에서 출력 무음(널)</translation>
    </message>
    <message>
        <source>Input lowered by {gain} dB so the output peaks under {peak}</source>
        <translation>출력 피크가 {peak} 미만이 되도록 입력을 {gain} dB 낮췄습니다</translation>
    </message>
    <message>
        <source>The AI denoiser cannot be turned off in the reference run of this mode</source>
        <translation>이 모드의 기준 실행에서는 AI 노이즈 제거를 끌 수 없습니다</translation>
    </message>
    <message>
        <source>An adaptive null on the wearer: no fixed pattern to measure</source>
        <translation>착용자에 대한 적응형 널: 측정할 고정 패턴이 없습니다</translation>
    </message>
    <message>
        <source>A control signal, not audio</source>
        <translation>오디오가 아닌 제어 신호입니다</translation>
    </message>
    <message>
        <source>It steers toward the talker: no fixed pattern to measure</source>
        <translation>화자 쪽으로 방향을 바꿉니다: 측정할 고정 패턴이 없습니다</translation>
    </message>
    <message>
        <source>The modules were not measured on the turntable</source>
        <translation>모듈은 턴테이블에서 측정되지 않았습니다</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation>(없음)</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation>이퀄라이즈된 무지향성 마이크 신호를 출력하며,
성능 비교의 기준으로 사용됩니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation>이퀄라이즈된 다이폴 마이크 신호를 출력하여
하드웨어 자체의 지향성을 보여 줍니다.</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation>화자의 입을 향하는 고정형 무왜곡 빔포머로,
자연스러운 음성 품질을 유지합니다.</translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation>QM410 Linear Cardioid 앞에 에코 캔슬러를
두어 스피커에서 재생되는 소리를 두
마이크에서 제거합니다.</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation>지향 패턴을 동적으로 전환하여 배경 소음을
최소화하면서 왜곡을 최소로 유지하는 빔포머입니다.</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation>지향 패턴을 동적으로 전환하여 배경 소음을
최소화하는 빔포머로, 파열음을 제거하고 왜곡을
최소로 유지하도록 튜닝되었습니다.</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation>지향 패턴을 동적으로 전환하여 배경 소음을
최소화하는 빔포머로, 간섭 음성을 더 잘
억제하도록 튜닝되었습니다.</translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation>적응형 빔포머와 병렬로 동작하는 AI 노이즈 제거기를
결합하여 낮은 CPU 사용량을 유지하면서 더 강력한
소음 억제를 구현합니다.</translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation>강화된 빔포머로, 더 강력한 배경 소음 억제를
제공하지만 약간의 왜곡과 아티팩트가 생길 수 있습니다.</translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation>고정 빔 위에 비선형 억제를 더한 방식: 더
강력한 배경 소음 억제를 제공하지만 약간의
왜곡과 아티팩트가 생깁니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation>이퀄라이즈된 다이폴 마이크 신호를 출력하여
하드웨어 고유의 지향성을 보여 줍니다.</translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation>더 강력한 배경 소음 억제를 제공하는
강화된 빔포머입니다.</translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation>착용자의 목소리를 배제하고 주변 환경음을
수음하는 안티 스피치 빔포머입니다.</translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation>주변 환경에 맞춰 지향성을 조정하는 선형
빔포머입니다.</translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation>음성-텍스트 변환용으로 튜닝된 고정 빔: AI
노이즈 제거기가 빔을 유도하지만 오디오에는
적용되지 않아 음성 충실도를 유지합니다.</translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation>같은 전사용 빔이 고정 각도 대신 주 화자를
향해 스스로 방향을 조정합니다.</translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation>EQ를 적용하지 않은 원본 마이크 출력</translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation>vessary 마이크의 원본 출력에 EQ를
적용합니다. 사용자의 입에서 5cm 거리에 맞춰
튜닝되었습니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation>이퀄라이즈된 무지향성 마이크 신호를 출력하며,
여러 방향의 음성 수음이나 성능 비교의 기준으로
사용됩니다.</translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation>여러 음성 수음 옵션을 제공하여 배경
소음을 줄이면서 고품질 오디오를 수음합니다.</translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation>일관된 좌/우 카디오이드 수음 패턴으로
자연스러운 공간감을 만들어 내며, 음악, 룸
레코딩 및 기타 몰입형 콘텐츠에 적합합니다.</translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation>비선형 샷건 빔: Linear Shotgun보다 강력한 축외 소음
억제를 제공하며, 선택적으로 AI 노이즈 제거기(AI
설정)를 사용할 수 있습니다.</translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation>비선형 샷건 빔에 AI 노이즈 제거기가 빔포머로
입력되고(사이드체인) 출력단에 두 번째 AI 노이즈
제거기를 더해 가장 강력한 소음 억제를 제공합니다.</translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation>오디오가 아닌 제어 신호(키트 좌표축 기준):
화자의 방위각, +Y 방향이 0°, -X 방향이 양수,
-180°~180°를 -1~1로 나타냅니다.</translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation>오디오가 아닌 스테레오 제어 신호(키트 좌표축
기준). Ch1: 방위각, +Y 방향이 0°, -X 방향이
양수, -180°~180°를 -1~1로 표시. Ch2: 고도각,
X-Y 평면이 0°, +Z 방향이 양수, -90°~90°를
-0.5~0.5로 표시.</translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation>좌우를 향한 두 개의 카디오이드 빔을 스테레오
페어로 출력하여 자연스러운 폭과 정위감을
제공합니다.</translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation>고정 각도 대신 주 화자를 향해 스스로
방향을 조정하는 빔포머로, 정상 소음 억제는
없습니다.</translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation>같은 자동 조향 빔포머에 정상 소음 억제를
더한 것으로, 팬 소리나 험 같은 지속적인
배경 소음에 적합합니다.</translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation>낮은 CPU 부하에 맞춰 튜닝된 자동 조향 빔: 세
개의 마이크로 화자를 추적하며, 다른 자동
조향 모드보다 가벼운 방향 추정을 사용하는
대신 정확도가 다소 낮습니다.</translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation>음성-텍스트 변환용 원거리 빔: 실내 잔향을
제거하고, 어느 방향의 화자든 향하도록
조향하며, 남은 성분을 억제합니다.</translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation>비선형 빔포머와 병렬로 동작하는 AI 노이즈
제거기를 결합하여 낮은 CPU 사용량을 유지하면서
더 강력한 소음 억제를 구현합니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation>이퀄라이즈된 무지향성 마이크 신호를 출력하며, 성능
비교의 기준으로 사용됩니다.</translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation>여섯 개의 마이크를 모두 결합한 좁고 지향성이
높은 빔포머로, 정면 음성 수음을 극대화하면서
축외 소음을 강력하게 억제합니다.</translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation>어레이 무지향성 마이크의 출력입니다.</translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation>천장에서 실내를 향하는 일곱 개의
카디오이드 마이크를 합산합니다.</translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation>단일 카디오이드 마이크(Y1)의 출력입니다.</translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation>네 개의 카디오이드 마이크를 모두 합산하여 더
좁은 빔포머를 만듭니다.</translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation>빔포머를 주 화자 쪽으로 조향합니다.</translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation>빔포머를 고정된 방위각과 고도각으로
조향합니다(단위는 도이며, DoA 창의
Grid 표시값과 같습니다).</translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation>어레이 첫 번째 마이크의 출력입니다.</translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation>어레이의 모든 마이크를 합산하여 더 좁은
빔포머를 만듭니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation>왼쪽 안경다리 페어의 이퀄라이즈된 무지향성
마이크 신호를 출력하며, 성능 비교의 기준으로
사용됩니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation>왼쪽 안경다리 페어의 이퀄라이즈된 다이폴
마이크 신호를 출력하여 하드웨어 자체의
지향성을 보여 줍니다.</translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>양쪽 안경다리에서 착용자의 입을 향하도록 조향된
빔포머로, 사용자의 음성 품질을 향상시킵니다.</translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>왼쪽 안경다리에서 착용자의 입을 향하도록
조향된 빔포머로, 사용자의 음성 품질을
향상시킵니다.</translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>왼쪽 안경다리에서 사용자의 목소리를 배제하여
주변 환경음을 수음하는 빔포머입니다.</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation>노즈 브리지와 왼쪽 안경다리에서 착용자의 입을
향하도록 조향된 빔포머로, 사용자의 음성 품질을
향상시킵니다.</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>노즈 브리지에서 착용자의 입을 향하도록 조향된
빔포머로, 사용자의 음성 품질을 향상시킵니다.</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>노즈 브리지에서 사용자의 목소리를 배제하여
주변 환경음을 수음하는 빔포머입니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>왼쪽 안경다리 페어의 고정형 안티 스피치
빔포머: 착용자의 목소리를 배제하여 주변
환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>왼쪽 안경다리 페어에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation>노즈 브리지 페어의 이퀄라이즈된 무지향성
마이크 신호를 출력하며, 성능 비교의 기준으로
사용됩니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation>노즈 브리지 페어의 이퀄라이즈된 다이폴
마이크 신호를 출력하여 하드웨어 자체의
지향성을 보여 줍니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>노즈 브리지 페어의 고정형 안티 스피치
빔포머: 착용자의 목소리를 배제하여 주변
환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>노즈 브리지 페어에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation>오른쪽 안경다리 페어의 이퀄라이즈된
무지향성 마이크 신호를 출력하며, 성능
비교의 기준으로 사용됩니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation>오른쪽 안경다리 페어의 이퀄라이즈된 다이폴
마이크 신호를 출력하여 하드웨어 자체의
지향성을 보여 줍니다.</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation>오른쪽 안경다리 W/Z 페어의 고정형 무왜곡
빔포머로, 착용자의 입을 향하며 자연스러운 음성
품질을 유지합니다.</translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation>오른쪽 안경다리 W/Z 페어의 강인한 적응형 빔으로,
음성 빔에 코히어런스 게인과 정상 소음 억제를
결합합니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>오른쪽 안경다리 페어의 고정형 안티 스피치
빔포머: 착용자의 목소리를 배제하여 주변
환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>오른쪽 안경다리 페어에서 착용자를 제외한 모든
소리를 수음: 11 ms 룩어헤드의 적응형 캔슬러가
착용자의 목소리를 제거하고 다른 화자는 그대로
유지합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>오른쪽 안경다리 페어에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형 캔슬러가
착용자의 목소리를 제거하고 다른 화자는 그대로
유지합니다.</translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation>양쪽 안경다리 페어를 결합한 고정형 전방
빔포머로, 착용자 자신의 목소리가 아닌
착용자의 앞쪽을 향합니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation>왼쪽 안경다리의 이퀄라이즈된 무지향성
마이크 신호를 출력하며, 성능 비교의
기준으로 사용됩니다.</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>왼쪽 안경다리의 적응형 3마이크 빔
(무지향성 및 두 다이폴)으로, 착용자의 입을
향하며 억제 마스크는 없습니다.</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>왼쪽 안경다리의 적응형 3마이크 빔에 본인
음성 마스크 적용: 착용자 목소리 주변의 다른
화자, 바람, 배경 소음을 억제합니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>왼쪽 안경다리 3개 마이크의 고정형 안티
스피치 빔포머: 착용자의 목소리를 배제하여
환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>왼쪽 안경다리에서 착용자를 제외한 모든
소리를 수음: 11 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>왼쪽 안경다리에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation>오른쪽 안경다리의 이퀄라이즈된 무지향성
마이크 신호를 출력하며, 성능 비교의
기준으로 사용됩니다.</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>오른쪽 안경다리의 적응형 3마이크 빔
(무지향성 및 두 다이폴)으로, 착용자의 입을
향하며 억제 마스크는 없습니다.</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>오른쪽 안경다리의 적응형 3마이크 빔에 본인
음성 마스크 적용: 착용자 목소리 주변의 다른
화자, 바람, 배경 소음을 억제합니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>오른쪽 안경다리 3개 마이크의 고정형 안티
스피치 빔포머: 착용자의 목소리를 배제하여
환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>오른쪽 안경다리에서 착용자를 제외한 모든
소리를 수음: 11 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>오른쪽 안경다리에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>양쪽 안경다리 W/Z 페어의 고정형 안티 스피치
빔포머: 착용자의 목소리를 배제하여 주변
환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>노즈 브리지와 왼쪽 안경다리 페어의 고정형
안티 스피치 빔포머: 착용자의 목소리를
배제하여 환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation>노즈 브리지와 오른쪽 안경다리 W/Z 페어의
고정형 무왜곡 4마이크 빔포머로, 착용자의 입을
향하여 자연스러운 음성 품질을 유지합니다.</translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation>노즈 브리지와 오른쪽 안경다리 W/Z 페어를
모두 사용하는 강화된 빔으로, 더 강력한 배경
소음 억제를 제공합니다.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>노즈 브리지와 오른쪽 안경다리 페어의 고정형
안티 스피치 빔포머: 착용자의 목소리를
배제하여 환경음을 수음합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>왼쪽 안경다리 페어에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형
캔슬러가 착용자의 목소리를 제거하고 다른
화자는 그대로 유지합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>오른쪽 안경다리 페어에서 착용자를 제외한 모든
소리를 수음: 11 ms 룩어헤드의 적응형 캔슬러가
착용자의 목소리를 제거하고 다른 화자는 그대로
유지합니다.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>오른쪽 안경다리 페어에서 착용자를 제외한 모든
소리를 수음: 32 ms 룩어헤드의 적응형 캔슬러가
착용자의 목소리를 제거하고 다른 화자는 그대로
유지합니다.</translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation>최대 8개 마이크 어레이용 단일 빔포머로, 3QUEST
녹음으로 한 번만 보정합니다. 동작 중에 공간,
화자, 잔향을 학습하며, 지향성 마이크로 축외
화자를 배제합니다.</translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation>오디오 대신 누가 말하는지 보여 줍니다:
착용자가 말하면 왼쪽 출력이 1이 되고, 다른
사람이 말하면 오른쪽 출력이 1이 됩니다.
무음일 때는 둘 다 0으로 유지됩니다.</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>(선택된 알고리즘 없음)</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>모드:</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>설정…</translation>
    </message>
    <message>
        <source>CPU Benchmarks…</source>
        <translation>CPU 벤치마크…</translation>
    </message>
    <message>
        <source>Compare this track&apos;s CPU and memory use on every benchmarked platform.</source>
        <translation>벤치마크된 모든 플랫폼에서 이 트랙의 CPU 및 메모리 사용량을 비교합니다.</translation>
    </message>
    <message>
        <source>Acoustic Measurements…</source>
        <translation>음향 측정…</translation>
    </message>
    <message>
        <source>Gain dB</source>
        <translation>게인 dB</translation>
    </message>
    <message>
        <source>Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- the exported .wav stays at the unity-normalised level. Default 0 dB = no change.</source>
        <translation>처리된 트랙을 정수 dB 단위로 높이거나 낮춥니다. 표시되는 파형과 재생에만 적용됩니다 -- 내보낸 .wav는 단위 정규화 레벨을 유지합니다. 기본값 0 dB = 변경 없음.</translation>
    </message>
    <message>
        <source>Export Track…</source>
        <translation>트랙 내보내기…</translation>
    </message>
    <message>
        <source>Save this track&apos;s output as a .wav next to the source file.</source>
        <translation>이 트랙의 출력을 원본 파일 옆에 .wav로 저장합니다.</translation>
    </message>
    <message>
        <source>Track settings — sample rate and plugin parameters.</source>
        <translation>트랙 설정 — 샘플 레이트와 플러그인 매개변수.</translation>
    </message>
    <message>
        <source>Open the track-settings dialog: the pipeline sample rate, plus the plugin&apos;s parameters when this track runs a plugin. Saving re-creates the plugin instance with the new settings.</source>
        <translation>트랙 설정 대화 상자를 엽니다: 파이프라인 샘플 레이트와, 이 트랙이 플러그인을 실행할 때는 플러그인 매개변수. 저장하면 새 설정으로 플러그인 인스턴스를 다시 만듭니다.</translation>
    </message>
    <message>
        <source>(processing…)</source>
        <translation>(처리 중…)</translation>
    </message>
    <message>
        <source>(waiting for recording…)</source>
        <translation>(녹음 대기 중…)</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, sample rate) combination.</source>
        <translation>이 (알고리즘, 샘플 레이트) 조합에 대한 데이터가 없습니다.</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, platform, sample rate) combination.</source>
        <translation>이 (알고리즘, 플랫폼, 샘플 레이트) 조합에 대한 데이터가 없습니다.</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of the selected platform.</source>
        <translation>이 구성은 선택한 플랫폼의 메모리에 들어가지 않습니다.</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on the selected platform.</source>
        <translation>이 구성은 선택한 플랫폼에서 벤치마크를 통과하지 못했습니다.</translation>
    </message>
    <message>
        <source>Million Cycles Per Second consumed by this algorithm at the selected sample rate on the selected platform. Lower is better.</source>
        <translation>선택한 플랫폼에서 선택한 샘플 레이트로 이 알고리즘이 소비하는 초당 백만 사이클 수. 낮을수록 좋습니다.</translation>
    </message>
    <message>
        <source>Total memory footprint</source>
        <translation>총 메모리 사용량</translation>
    </message>
    <message>
        <source>Heap</source>
        <translation>힙</translation>
    </message>
    <message>
        <source>Stack</source>
        <translation>스택</translation>
    </message>
    <message>
        <source>Text (code)</source>
        <translation>Text (코드)</translation>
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
        <translation>이 모드에는 극좌표 패턴이 없습니다: {reason}</translation>
    </message>
    <message>
        <source>Plot this track&apos;s directivity from the kit&apos;s measured impulse responses, under a sweep or speech.</source>
        <translation>키트의 측정된 임펄스 응답으로 스윕 또는 음성에서 이 트랙의 지향성을 그립니다.</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>처리 실패: %1</translation>
    </message>
    <message>
        <source>{n} samples</source>
        <translation>{n}개 샘플</translation>
    </message>
    <message>
        <source>Total latency</source>
        <translation>총 지연 시간</translation>
    </message>
    <message>
        <source>Channel {n}</source>
        <translation>채널 {n}</translation>
    </message>
    <message>
        <source>External</source>
        <translation>외부</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>해당 없음</translation>
    </message>
    <message>
        <source>Live monitor: route this track&apos;s processed mic audio to the output device in real time. Only one track at a time; it goes on while a take records.</source>
        <translation>실시간 모니터: 이 트랙의 처리된 마이크 오디오를 출력 장치로 실시간 전송합니다. 한 번에 한 트랙만 가능하며 테이크를 녹음하는 동안에도 계속됩니다.</translation>
    </message>
    <message>
        <source>Input buffering:</source>
        <translation>입력 버퍼링:</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>처리:</translation>
    </message>
    <message>
        <source>Algorithmic:</source>
        <translation>알고리즘:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>합계:</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>지연 시간:</translation>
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
        <translation>힙:</translation>
    </message>
    <message>
        <source>Stack:</source>
        <translation>스택:</translation>
    </message>
    <message>
        <source>Text (code):</source>
        <translation>Text (코드):</translation>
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
        <translation>이 모드에는 극좌표 패턴이 없습니다.</translation>
    </message>
</context>
<context>
    <name>RefusalTexts</name>
    <message>
        <source>it is a folder</source>
        <translation>폴더입니다</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO), not a file</source>
        <translation>파이프(FIFO)이며 파일이 아닙니다</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO) that no program writes to</source>
        <translation>어떤 프로그램도 쓰지 않는 파이프(FIFO)입니다</translation>
    </message>
    <message>
        <source>it is a device or a socket, not a file</source>
        <translation>장치 또는 소켓이며 파일이 아닙니다</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>{file} cannot be opened: {detail}</source>
        <translation>{file}을(를) 열 수 없습니다: {detail}</translation>
    </message>
    <message>
        <source>{file} does not exist.</source>
        <translation>{file}이(가) 없습니다.</translation>
    </message>
    <message>
        <source>{file} cannot be read: permission denied.</source>
        <translation>{file}을(를) 읽을 수 없습니다: 권한이 없습니다.</translation>
    </message>
    <message>
        <source>{file} cannot be read: {detail}</source>
        <translation>{file}을(를) 읽을 수 없습니다: {detail}</translation>
    </message>
    <message>
        <source>{file} cannot be opened as a recording: {detail}</source>
        <translation>{file}을(를) 녹음으로 열 수 없습니다: {detail}</translation>
    </message>
    <message>
        <source>There is not enough memory to open {file}.</source>
        <translation>{file}을(를) 열 메모리가 부족합니다.</translation>
    </message>
    <message>
        <source>{file} could not be opened: {detail}</source>
        <translation>{file}을(를) 열지 못했습니다: {detail}</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>찾을 수 없음</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: you may not write there. Choose a folder of yours (or make this one writable), then try again.</source>
        <translation>{folder}에 아무것도 저장할 수 없습니다. 그곳에 쓸 권한이 없습니다. 본인의 폴더를 고르거나(또는 이 폴더를 쓰기 가능하게 만든 후) 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: its disk is full. Free some space or choose another folder, then try again.</source>
        <translation>{folder}에 아무것도 저장할 수 없습니다. 디스크가 가득 찼습니다. 공간을 확보하거나 다른 폴더를 고른 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}. Check that the folder exists and that you may write there, then try again.</source>
        <translation>{folder}에 아무것도 저장할 수 없습니다. 폴더가 있고 쓸 권한이 있는지 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>{file} is not in a recording format the program reads.</source>
        <translation>{file}은(는) 프로그램이 읽을 수 있는 녹음 형식이 아닙니다.</translation>
    </message>
    <message>
        <source>{file} is truncated: it holds less audio than its header declares.</source>
        <translation>{file}이(가) 잘렸습니다: 헤더에 선언된 것보다 오디오가 적습니다.</translation>
    </message>
    <message>
        <source>{file} declares no audio channels.</source>
        <translation>{file}에 오디오 채널이 선언되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>{file} has a sample rate outside the rates of a recording ({min} to {max} Hz).</source>
        <translation>{file}의 샘플 레이트가 녹음의 범위({min}~{max} Hz)를 벗어납니다.</translation>
    </message>
    <message>
        <source>{file} holds no audio.</source>
        <translation>{file}에 오디오가 없습니다.</translation>
    </message>
    <message>
        <source>{file} is longer than the program can hold.</source>
        <translation>{file}이(가) 프로그램이 담을 수 있는 길이보다 깁니다.</translation>
    </message>
    <message>
        <source>{file} cannot be read: the system refused it.</source>
        <translation>{file}을(를) 읽을 수 없습니다: 시스템이 거부했습니다.</translation>
    </message>
    <message>
        <source>{file} is damaged or in a form the program cannot read.</source>
        <translation>{file}이(가) 손상되었거나 프로그램이 읽을 수 없는 형식입니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is not a plugin module.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 플러그인 모듈이 아닙니다.</translation>
    </message>
    <message>
        <source>{n} bytes</source>
        <translation>{n}바이트</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory, which the system could not give.</source>
        <translation>{file}에는 {needed}의 메모리가 필요하지만 시스템이 제공하지 못했습니다.</translation>
    </message>
    <message>
        <source>{file} needs more than {needed} of memory; {free} is free.</source>
        <translation>{file}에는 {needed}보다 많은 메모리가 필요합니다. 사용 가능한 메모리는 {free}입니다.</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory; {free} is free.</source>
        <translation>{file}에는 {needed}의 메모리가 필요합니다. 사용 가능한 메모리는 {free}입니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads everywhere).</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 이 시스템에서는 네이티브 플러그인을 불러올 수 없습니다(플러그인의 .kvp2 빌드는 어디서나 불러올 수 있습니다).</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it lacks functions that every plugin of this program provides.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 이 프로그램의 모든 플러그인이 제공하는 함수가 없습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it was built for another version of the plugin interface.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 다른 버전의 플러그인 인터페이스용으로 만들어졌습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it supports none of the program&apos;s sample rates.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 프로그램의 샘플 레이트를 하나도 지원하지 않습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it describes itself in a way the program cannot use.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 프로그램이 사용할 수 없는 방식으로 자신을 기술합니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it reads more loopback channels than the program plays ({n}).</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 프로그램이 재생하는 수({n})보다 많은 루프백 채널을 읽습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needs functions from outside its sandbox that the program does not provide.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 프로그램이 제공하지 않는 샌드박스 바깥의 함수가 필요합니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it did not finish loading within its time limit.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 제한 시간 안에 불러오기를 마치지 못했습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needed more memory than a plugin may use.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 플러그인에 허용된 것보다 많은 메모리가 필요했습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it crashed while it was loading.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 불러오는 중에 비정상 종료되었습니다.</translation>
    </message>
    <message>
        <source>Loading the plugin {file} was cancelled.</source>
        <translation>플러그인 {file} 불러오기가 취소되었습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it failed to start.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 시작하지 못했습니다.</translation>
    </message>
    <message>
        <source>The plugin archive {file} is damaged or does not hold exactly one plugin.</source>
        <translation>플러그인 아카이브 {file}이(가) 손상되었거나 플러그인을 정확히 하나만 담고 있지 않습니다.</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: one of its members would be written outside the plugins folder.</source>
        <translation>플러그인 아카이브 {file}이(가) 거부되었습니다: 그 구성원 중 하나가 플러그인 폴더 밖에 기록될 것입니다.</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: its members unpack to more than a plugin archive may hold.</source>
        <translation>플러그인 아카이브 {file}이(가) 거부되었습니다: 구성원의 압축을 풀면 플러그인 아카이브에 허용되는 크기를 넘습니다.</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: it has more members than a plugin archive may have ({n}).</source>
        <translation>플러그인 아카이브 {file}이(가) 거부되었습니다: 플러그인 아카이브에 허용되는 수({n})보다 많은 구성원을 담고 있습니다.</translation>
    </message>
    <message>
        <source>The plugin archive {file} could not be unpacked.</source>
        <translation>플러그인 아카이브 {file}의 압축을 풀 수 없습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is larger than a plugin may be.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 플러그인에 허용되는 크기보다 큽니다.</translation>
    </message>
    <message>
        <source>The plugin {file} could not be read.</source>
        <translation>플러그인 {file}을(를) 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: the program cannot use it.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 프로그램에서 사용할 수 없습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} failed in its sandbox.</source>
        <translation>플러그인 {file}이(가) 샌드박스 안에서 실패했습니다.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: a plugin of the same version, or a kit of the same name, is already loaded.</source>
        <translation>플러그인 {file}이(가) 거부되었습니다: 같은 버전의 플러그인이나 같은 이름의 키트를 이미 불러왔습니다.</translation>
    </message>
    <message>
        <source>{file} is larger than the program opens.</source>
        <translation>{file}은(는) 프로그램이 열 수 있는 크기보다 큽니다.</translation>
    </message>
    <message>
        <source>{file} is damaged or not in a form the program reads.</source>
        <translation>{file}이(가) 손상되었거나 프로그램이 읽을 수 있는 형식이 아닙니다.</translation>
    </message>
    <message>
        <source>{file} holds something the program cannot use.</source>
        <translation>{file}에 프로그램이 사용할 수 없는 내용이 있습니다.</translation>
    </message>
    <message>
        <source>it is larger than a mic-array description may be</source>
        <translation>마이크 어레이 설명이 가질 수 있는 크기보다 큽니다</translation>
    </message>
    <message>
        <source>it is not a mic-array description</source>
        <translation>마이크 어레이 설명이 아닙니다</translation>
    </message>
    <message>
        <source>its mic geometry is not one the program can use (the log says why)</source>
        <translation>그 마이크 배치는 프로그램이 사용할 수 없습니다(이유는 로그에 있습니다)</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>The speech model could not be loaded: {error}.</source>
        <translation>음성 모델을 불러올 수 없었습니다: {error}.</translation>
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
        <translation>끔</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1단</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n}단</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>Sample Rate: {rate}</source>
        <translation>샘플 레이트: {rate}</translation>
    </message>
    <message>
        <source>EQ: On</source>
        <translation>EQ: 켬</translation>
    </message>
    <message>
        <source>EQ: Off</source>
        <translation>EQ: 끔</translation>
    </message>
    <message>
        <source>On</source>
        <translation>켜짐</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>출력 EQ</translation>
    </message>
</context>
<context>
    <name>TranscriptionWindow</name>
    <message>
        <source>nothing to transcribe</source>
        <translation>전사할 내용 없음</translation>
    </message>
    <message>
        <source>press Update to transcribe</source>
        <translation>전사하려면 업데이트를 누르세요</translation>
    </message>
    <message>
        <source>{model} only transcribes English; pick a model without .en or distil- for other languages</source>
        <translation>{model}은(는) 영어만 전사합니다. 다른 언어는 .en이나 distil-이 없는 모델을 고르세요</translation>
    </message>
    <message>
        <source>The language spoken in the recording</source>
        <translation>녹음에서 사용된 언어</translation>
    </message>
    <message>
        <source>This recording has no tracks to transcribe.</source>
        <translation>이 녹음에는 전사할 트랙이 없습니다.</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>시작 중…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>loading the speech model…</source>
        <translation>음성 모델 불러오는 중…</translation>
    </message>
    <message>
        <source>transcribing {idx}/{total}: {name}</source>
        <translation>전사 중 {idx}/{total}: {name}</translation>
    </message>
    <message>
        <source>transcribing…</source>
        <translation>전사 중…</translation>
    </message>
    <message>
        <source>{done:.0f} s of {total:.0f} s</source>
        <translation>{done:.0f}초 / {total:.0f}초</translation>
    </message>
    <message>
        <source>(no speech recognised)</source>
        <translation>(인식된 음성 없음)</translation>
    </message>
    <message>
        <source>{sec} s elapsed</source>
        <translation>{sec}초 경과</translation>
    </message>
    <message>
        <source>The recording&apos;s transcript has nothing for this section</source>
        <translation>녹음의 전사본에 이 구간의 내용이 없습니다</translation>
    </message>
    <message>
        <source>Filled in from the recording&apos;s transcript</source>
        <translation>녹음의 전사본에서 채웠습니다</translation>
    </message>
    <message>
        <source>no score ({reason})</source>
        <translation>점수 없음 ({reason})</translation>
    </message>
    <message>
        <source>WER — word error rate</source>
        <translation>WER — 단어 오류율</translation>
    </message>
    <message>
        <source>Words substituted, missing or extra, per word of the reference</source>
        <translation>참조 단어당 대체·누락·추가된 단어</translation>
    </message>
    <message>
        <source>CER — character error rate</source>
        <translation>CER — 문자 오류율</translation>
    </message>
    <message>
        <source>The same per character, spaces ignored: the one to read for a language written without spaces (Chinese, Japanese, Thai…), and kinder to a near miss</source>
        <translation>같은 것을 문자 단위로(공백 무시): 공백 없이 쓰는 언어(중국어, 일본어, 태국어…)에서 볼 지표이며 거의 맞은 경우에 더 관대합니다</translation>
    </message>
    <message>
        <source>MER — match error rate</source>
        <translation>MER — 일치 오류율</translation>
    </message>
    <message>
        <source>Errors per aligned word, matches included: like WER, but extra words can&apos;t push it past 100 %</source>
        <translation>일치를 포함한 정렬 단어당 오류: WER과 같지만 추가 단어로 100 %를 넘지 않습니다</translation>
    </message>
    <message>
        <source>WIL — word information lost</source>
        <translation>WIL — 단어 정보 손실</translation>
    </message>
    <message>
        <source>One minus (share of the reference&apos;s words matched × share of the transcript&apos;s words matched): missed and extra words weigh alike</source>
        <translation>1 빼기 (참조 단어 일치 비율 × 전사 단어 일치 비율): 누락된 단어와 추가된 단어의 무게가 같습니다</translation>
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
        <translation>대체 {sub} · 누락 {missing} · 추가 {extra}</translation>
    </message>
    <message>
        <source>Transcription — {file}</source>
        <translation>전사 — {file}</translation>
    </message>
    <message>
        <source>Reference text</source>
        <translation>참조 텍스트</translation>
    </message>
    <message>
        <source>Optional — paste the script that was read to score each track, with numbers written as words</source>
        <translation>선택 사항 — 각 트랙의 점수를 매기려면 읽은 원고를 붙여 넣으세요(숫자는 단어로 작성)</translation>
    </message>
    <message>
        <source>Show differences</source>
        <translation>차이 표시</translation>
    </message>
    <message>
        <source>Metric:</source>
        <translation>지표:</translation>
    </message>
    <message>
        <source>word</source>
        <translation>단어</translation>
    </message>
    <message>
        <source>heard but not in the reference</source>
        <translation>들렸지만 참조에 없음</translation>
    </message>
    <message>
        <source>in the reference but not heard</source>
        <translation>참조에 있지만 들리지 않음</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>모델:</translation>
    </message>
    <message>
        <source>Models marked with the download icon are fetched from Hugging Face on first use. Switching keeps the transcripts already made with each model.</source>
        <translation>다운로드 아이콘이 표시된 모델은 처음 사용할 때 Hugging Face에서 가져옵니다. 모델을 바꿔도 각 모델로 만든 전사는 유지됩니다.</translation>
    </message>
    <message>
        <source>Whisper&apos;s models and languages (opens in your browser)</source>
        <translation>Whisper의 모델과 언어(브라우저에서 열림)</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>언어:</translation>
    </message>
    <message>
        <source>Could not read the tracks: {error}</source>
        <translation>트랙을 읽을 수 없습니다: {error}</translation>
    </message>
    <message>
        <source>re-scoring…</source>
        <translation>점수 다시 계산 중…</translation>
    </message>
    <message>
        <source>the reference text is empty after normalization</source>
        <translation>정규화 후 참조 텍스트가 비어 있습니다</translation>
    </message>
    <message>
        <source>Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not include.</source>
        <translation>전사에는 음성 엔진(CTranslate2와 Whisper 모델)이 필요하지만 이 빌드에는 포함되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>The speech models folder could not be made: {error}.</source>
        <translation>음성 모델 폴더를 만들 수 없었습니다: {error}.</translation>
    </message>
    <message>
        <source>Could not load the {model} speech model (the log has the details).</source>
        <translation>{model} 음성 모델을 불러올 수 없었습니다(자세한 내용은 로그에 있습니다).</translation>
    </message>
    <message>
        <source>transcription failed (the log has the details)</source>
        <translation>전사에 실패했습니다(자세한 내용은 로그에 있습니다)</translation>
    </message>
    <message>
        <source>transcription failed: {error}</source>
        <translation>전사 실패: {error}</translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>왼쪽 클릭: 커서 위치부터 재생  •  더블 클릭: 여기서부터 재생 표시 고정/해제  •  오른쪽 클릭 / Space: 일시 정지  •  스크롤: 확대/축소  •  드래그: 이동</translation>
    </message>
    <message>
        <source>Ch1</source>
        <translation>채널1</translation>
    </message>
    <message>
        <source>Ch2</source>
        <translation>채널2</translation>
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
<context>
    <name>kvr::views::BenchmarksWindow</name>
    <message>
        <source>N/A</source>
        <translation>해당 없음</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>CHANGELOG.txt를 찾을 수 없습니다. 애플리케이션을 다시 설치하거나 {email}로 문의하세요.</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>변경 내역</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWidget</name>
    <message>
        <source>No tracked source</source>
        <translation>추적 중인 음원 없음</translation>
    </message>
    <message>
        <source>Camera {index} could not be opened.</source>
        <translation>카메라 {index}을(를) 열 수 없습니다.</translation>
    </message>
    <message>
        <source>The camera stopped sending pictures.</source>
        <translation>카메라가 영상 전송을 멈췄습니다.</translation>
    </message>
    <message>
        <source>The camera opened but sends no pictures.</source>
        <translation>카메라가 열렸지만 영상을 보내지 않습니다.</translation>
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
        <translation>마이크를 여는 중…</translation>
    </message>
    <message>
        <source>VAD</source>
        <translation>VAD</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>그리드 표시</translation>
    </message>
    <message>
        <source>Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, the horizon ring for Azimuth. Drawn in camera space, untrimmed.</source>
        <translation>추적기가 탐색하는 방향을 표시합니다: 방위각+고도각은 반구, 방위각은 수평 링. 카메라 공간에 보정 없이 그립니다.</translation>
    </message>
    <message>
        <source>Speakers:</source>
        <translation>화자:</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>방위각</translation>
    </message>
    <message>
        <source>Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the horizon. Switching restarts the tracker.</source>
        <translation>방위각만, 고도 0의 촘촘한 링에서 탐색하므로 점이 수평선에 머뭅니다. 전환하면 추적기가 다시 시작됩니다.</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>방위각+고도각</translation>
    </message>
    <message>
        <source>Azimuth and elevation together, over the half-sphere. The default. Switching restarts the tracker.</source>
        <translation>반구 전체에서 방위각과 고도각을 함께 탐색합니다. 기본값입니다. 전환하면 추적기가 다시 시작됩니다.</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with build.bat wasm.</source>
        <translation>이 kvblock_vantrel_kits.kvp2 빌드에는 방위각 링 탐색이 없습니다. build.bat wasm으로 다시 빌드하세요.</translation>
    </message>
    <message>
        <source>An azimuth-only search scans the horizon of the array, which for an array on the ceiling is the ceiling itself, so this kit searches azimuth and elevation only.</source>
        <translation>방위각 전용 탐색은 어레이의 수평면을 훑는데, 천장에 설치된 어레이에서는 그것이 곧 천장입니다. 그래서 이 키트는 방위각과 고도각으로만 탐색합니다.</translation>
    </message>
    <message>
        <source>Hold:</source>
        <translation>유지:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>끔</translation>
    </message>
    <message>
        <source>How long a new direction must last before the dot follows it. Longer holds a talker steadier but follows a new talker later. Off shows the tracker&apos;s own output.</source>
        <translation>새 방향이 얼마나 지속되어야 점이 따라가는지입니다. 길수록 화자가 안정적이지만 새 화자를 늦게 따라갑니다. 끔은 추적기 자체의 출력을 보여 줍니다.</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.</source>
        <translation>이 kvblock_vantrel_kits.kvp2 빌드에는 유지 기능이 없습니다. build.bat wasm으로 다시 빌드하세요.</translation>
    </message>
    <message>
        <source>click the talker</source>
        <translation>화자를 클릭하세요</translation>
    </message>
    <message>
        <source>Clicked direction:</source>
        <translation>클릭한 방향:</translation>
    </message>
    <message>
        <source>Click a talker in the picture to mark the direction; the coordinate is copied ready to paste into an Audacity label. Right-click clears the mark.</source>
        <translation>화면에서 화자를 클릭하면 방향이 표시되고, 좌표가 복사되어 Audacity 레이블에 바로 붙여 넣을 수 있습니다. 오른쪽 클릭으로 표시를 지웁니다.</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>복사됨</translation>
    </message>
    <message>
        <source>No camera calibration for this kit yet — run calibrate_camera.sh to measure one.</source>
        <translation>이 키트에는 아직 카메라 보정이 없습니다 — calibrate_camera.sh를 실행해 측정하세요.</translation>
    </message>
    <message>
        <source>Starting Camera…</source>
        <translation>카메라 시작 중…</translation>
    </message>
    <message>
        <source>DoA engine init failed: {err}</source>
        <translation>DoA 엔진 초기화 실패: {err}</translation>
    </message>
    <message>
        <source>Kelvarinth Raw not detected.</source>
        <translation>Kelvarinth Raw가 감지되지 않았습니다.</translation>
    </message>
    <message>
        <source>Mic stream failed: {err}</source>
        <translation>마이크 스트림 실패: {err}</translation>
    </message>
    <message>
        <source>DoA tracker stopped: {err}</source>
        <translation>DoA 추적기가 멈췄습니다: {err}</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaSphereWidget</name>
    <message>
        <source>Auto-steered</source>
        <translation>자동 조향</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaWindow</name>
    <message>
        <source>DoA</source>
        <translation>도래 방향</translation>
    </message>
    <message>
        <source>Opening mic…</source>
        <translation>마이크를 여는 중…</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>알고리즘:</translation>
    </message>
    <message>
        <source>Standard (4-mic)</source>
        <translation>표준(4 마이크)</translation>
    </message>
    <message>
        <source>Light (3-mic)</source>
        <translation>경량(3 마이크)</translation>
    </message>
    <message>
        <source>Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream.</source>
        <translation>보기를 구동하는 도래 방향(DoA) 추정기. 표준: 4 마이크(W/X/Y/Z), 방위각과 고도를 찾습니다. 경량: 3 마이크(W/X/Y), 방위각만, 훨씬 가볍습니다. 전환하면 DoA 스트림을 다시 엽니다.</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>방위각</translation>
    </message>
    <message>
        <source>Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream.</source>
        <translation>방위각만(고도는 적도로 고정). 기본값입니다. 전환하면 DoA 스트림을 다시 엽니다.</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>방위각+고도</translation>
    </message>
    <message>
        <source>Azimuth and elevation together. Toggling reopens the DoA stream.</source>
        <translation>방위각과 고도를 함께 찾습니다. 전환하면 DoA 스트림을 다시 엽니다.</translation>
    </message>
    <message>
        <source>Azimuth: —    Elevation: —</source>
        <translation>방위각: —    고도: —</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>실시간</translation>
    </message>
    <message>
        <source>HORIZ: {horiz}°    ELEV: {elev}°</source>
        <translation>수평: {horiz}°    고도: {elev}°</translation>
    </message>
    <message>
        <source>Device lookup failed: {error}</source>
        <translation>장치 찾기 실패: {error}</translation>
    </message>
    <message>
        <source>No Kelvarinth Raw mic detected — plug one in.</source>
        <translation>Kelvarinth Raw 마이크가 감지되지 않았습니다 — 연결하세요.</translation>
    </message>
    <message>
        <source>DoA window built without an InputBroker — this is a wiring bug; please file an issue.</source>
        <translation>InputBroker 없이 DoA 창이 만들어졌습니다 — 프로그램 연결 오류입니다. 문제를 보고해 주세요.</translation>
    </message>
    <message>
        <source>DoA error: {error}</source>
        <translation>DoA 오류: {error}</translation>
    </message>
    <message>
        <source>the audio does not fit the DoA estimator (the log has the details)</source>
        <translation>오디오가 DoA 추정기에 맞지 않습니다(자세한 내용은 로그에 있습니다)</translation>
    </message>
    <message>
        <source>The mic is in use with other settings: close what records from it, then try again.</source>
        <translation>마이크가 다른 설정으로 사용 중입니다. 이 마이크로 녹음하는 것을 닫은 뒤 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Failed to start DoA stream: {error}</source>
        <translation>DoA 스트림을 시작하지 못했습니다: {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::EqDialog</name>
    <message>
        <source>Peaking</source>
        <translation>피킹</translation>
    </message>
    <message>
        <source>Low shelf</source>
        <translation>로우 셸프</translation>
    </message>
    <message>
        <source>High shelf</source>
        <translation>하이 셸프</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>로우패스</translation>
    </message>
    <message>
        <source>High-pass</source>
        <translation>하이패스</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>노치</translation>
    </message>
    <message>
        <source>Band-pass</source>
        <translation>밴드패스</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>이퀄라이저</translation>
    </message>
    <message>
        <source>Master gain:</source>
        <translation>마스터 게인:</translation>
    </message>
    <message>
        <source>How many stages run, from the first; the others are kept but bypassed.</source>
        <translation>첫 번째부터 동작하는 스테이지 수입니다. 나머지는 유지되지만 바이패스됩니다.</translation>
    </message>
    <message>
        <source>Active stages:</source>
        <translation>활성 스테이지:</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>플랫</translation>
    </message>
    <message>
        <source>No stage and no master gain: the EQ is bypassed.</source>
        <translation>스테이지와 마스터 게인이 없습니다: 이퀄라이저가 바이패스됩니다.</translation>
    </message>
    <message>
        <source>Copy Coefficients</source>
        <translation>계수 복사</translation>
    </message>
    <message>
        <source>Copy the biquads as a C array, at {rate} Hz, for firmware.</source>
        <translation>펌웨어용으로 바이쿼드를 {rate} Hz 기준 C 배열로 복사합니다.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>유형</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>주파수 (Hz)</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>게인 (dB)</translation>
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
        <translation>끔</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1단</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n}단</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>{summary} - Edit...</source>
        <translation>{summary} - 편집...</translation>
    </message>
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>THIRD_PARTY_LICENSES.txt를 찾을 수 없습니다. 애플리케이션을 다시 설치하거나 {email}로 문의하세요.</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>애플리케이션</translation>
    </message>
    <message>
        <source>Audio Processing Library</source>
        <translation>오디오 처리 라이브러리</translation>
    </message>
    <message>
        <source>Third-Party Licenses</source>
        <translation>타사 라이선스</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>kvr::views::OrvUpdateDialog</name>
    <message>
        <source>Orv Firmware Update</source>
        <translation>Orv 펌웨어 업데이트</translation>
    </message>
    <message>
        <source>&lt;p&gt;To update the Orv&apos;s firmware ({fw_name}):&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Hold down the “+” (volume up) button on Orv while you plug it into your computer&apos;s USB port. After it is plugged in, you can release the button.&lt;/li&gt;&lt;li&gt;Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found automatically.&lt;/li&gt;&lt;li&gt;Click on “Update Orv” to flash the newest firmware version.&lt;/li&gt;&lt;li&gt;Wait for the message “Flashing successful” to appear, then unplug your Orv.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;Orv 펌웨어({fw_name})를 업데이트하려면:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Orv의 “+”(볼륨 높이기) 버튼을 누른 채로 컴퓨터의 USB 포트에 연결하세요. 연결한 후에는 버튼에서 손을 떼도 됩니다.&lt;/li&gt;&lt;li&gt;“Orv 연결”을 클릭하세요 — “USB JTAG/serial debug unit” 포트를 자동으로 찾습니다.&lt;/li&gt;&lt;li&gt;“Orv 업데이트”를 클릭하여 최신 펌웨어 버전을 플래시하세요.&lt;/li&gt;&lt;li&gt;“플래시 성공” 메시지가 나타날 때까지 기다린 다음 Orv를 분리하세요.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>Connect to Orv</source>
        <translation>Orv 연결</translation>
    </message>
    <message>
        <source>Update Orv</source>
        <translation>Orv 업데이트</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Looking for the Orv bootloader…</source>
        <translation>Orv 부트로더를 찾는 중…</translation>
    </message>
    <message>
        <source>No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) button while plugging the Orv in, then try again.</source>
        <translation>“USB JTAG/serial debug unit” 포트를 찾을 수 없습니다. Orv를 연결할 때 “+”(볼륨 높이기) 버튼을 누르고 있었는지 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Flashing {fw_name}… do not unplug the device.</source>
        <translation>{fw_name} 플래시 중… 장치를 분리하지 마세요.</translation>
    </message>
    <message>
        <source>Flashing successful — you can unplug your Orv now, then plug it back in normally.</source>
        <translation>플래시 성공 — 이제 Orv를 분리한 다음 평소처럼 다시 연결하세요.</translation>
    </message>
    <message>
        <source>&lt;p&gt;This build of the program carries no Orv firmware image, so it cannot update an Orv.&lt;/p&gt;&lt;p&gt;To update your Orv, get its firmware image (a file named orv-&amp;lt;version&amp;gt;.bin) from the Orv&apos;s maker and put it into the folder {folder}, or install a build of the program that carries the image. Then open this window again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;이 빌드에는 Orv 펌웨어 이미지가 없어 Orv를 업데이트할 수 없습니다.&lt;/p&gt;&lt;p&gt;Orv를 업데이트하려면 Orv 제조사에서 펌웨어 이미지(orv-&amp;lt;version&amp;gt;.bin 이름의 파일)를 받아 {folder} 폴더에 넣거나, 이미지가 포함된 빌드를 설치하세요. 그런 다음 이 창을 다시 여세요.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No firmware image: this build cannot update an Orv.</source>
        <translation>펌웨어 이미지 없음: 이 빌드는 Orv를 업데이트할 수 없습니다.</translation>
    </message>
    <message>
        <source>Flashing failed: {error}</source>
        <translation>플래싱 실패: {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::PluginConfigDialog</name>
    <message>
        <source>Configure {name}</source>
        <translation>{name} 구성</translation>
    </message>
    <message>
        <source>Track Settings</source>
        <translation>트랙 설정</translation>
    </message>
    <message>
        <source>This plugin exposes no configurable parameters.</source>
        <translation>이 플러그인에는 구성 가능한 매개변수가 없습니다.</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>(unsupported)</source>
        <translation>(지원되지 않음)</translation>
    </message>
    <message>
        <source>Paste (x, y, z) from the DoA window</source>
        <translation>DoA 창에서 (x, y, z) 붙여넣기</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>샘플 레이트:</translation>
    </message>
    <message>
        <source>Paste Direction</source>
        <translation>방향 붙여넣기</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>출력 EQ</translation>
    </message>
</context>
<context>
    <name>kvr::views::RecordingDialog</name>
    <message>
        <source>Start Live Recording</source>
        <translation>실시간 녹음 시작</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>입력 장치:</translation>
    </message>
    <message>
        <source>Hardware:</source>
        <translation>하드웨어:</translation>
    </message>
    <message>
        <source>Pre-allocates the recording buffer. Stop is always available before this — the buffer caps the maximum duration.</source>
        <translation>녹음 버퍼를 미리 할당합니다. 그 전에는 언제든 중지할 수 있습니다 — 버퍼가 최대 녹음 시간을 제한합니다.</translation>
    </message>
    <message>
        <source>Max duration:</source>
        <translation>최대 녹음 시간:</translation>
    </message>
    <message>
        <source>Audio captured at 48 kHz. The hardware kit determines the channel count — make sure your input device exposes at least that many input channels.</source>
        <translation>오디오는 48 kHz로 녹음됩니다. 채널 수는 하드웨어 키트에 따라 결정됩니다 — 입력 장치가 최소한 그만큼의 입력 채널을 제공하는지 확인하세요.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>시작</translation>
    </message>
    <message>
        <source>{name}  ({n_channels} ch)</source>
        <translation>{name}  ({n_channels}채널)</translation>
    </message>
</context>
<context>
    <name>kvr::views::ZizCalibrationDialog</name>
    <message>
        <source>Generate Generalized Beamformer Calibration</source>
        <translation>Generalized Beamformer 보정 생성</translation>
    </message>
    <message>
        <source>e.g. My Device</source>
        <translation>예: 내 장치</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>찾아보기…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>이름:</translation>
    </message>
    <message>
        <source>3QUEST take:</source>
        <translation>3QUEST 녹음:</translation>
    </message>
    <message>
        <source>Capsules:</source>
        <translation>캡슐:</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>저장 위치:</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>생성</translation>
    </message>
    <message>
        <source>Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and _labels files) and tick the capsules to use. The array, the omni, the talker&apos;s direction and the tonal curve are measured from the take. It takes a minute or two.</source>
        <translation>장치의 표준 3QUEST 녹음을 고르고(폴더에 _dut, _reference, _labels 파일이 있습니다) 사용할 캡슐에 체크하세요. 어레이, 무지향성 캡슐, 화자의 방향, 음색 곡선은 녹음에서 측정됩니다. 1~2분 정도 걸립니다.</translation>
    </message>
    <message>
        <source>3QUEST take folder</source>
        <translation>3QUEST 녹음 폴더</translation>
    </message>
    <message>
        <source>device (_dut.wav)</source>
        <translation>장치 (_dut.wav)</translation>
    </message>
    <message>
        <source>reference (_reference.wav)</source>
        <translation>레퍼런스 (_reference.wav)</translation>
    </message>
    <message>
        <source>labels (_labels.txt)</source>
        <translation>레이블 (_labels.txt)</translation>
    </message>
    <message>
        <source>Not a 3QUEST take: no {missing}.</source>
        <translation>3QUEST 녹음이 아닙니다: {missing} 없음.</translation>
    </message>
    <message>
        <source>{dut}: {n} channels</source>
        <translation>{dut}: {n}개 채널</translation>
    </message>
    <message>
        <source>Save calibration as</source>
        <translation>보정 저장 위치</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer 보정 (*.ziz)</translation>
    </message>
    <message>
        <source>Tick {counts} capsules.</source>
        <translation>캡슐을 {counts}개 선택하세요.</translation>
    </message>
    <message>
        <source>{file} could not be read: it is damaged or not a recording.</source>
        <translation>{file}을(를) 읽을 수 없습니다. 손상되었거나 녹음이 아닙니다.</translation>
    </message>
    <message>
        <source>The take&apos;s recordings could not be read: {error}.</source>
        <translation>테이크의 녹음을 읽을 수 없습니다: {error}.</translation>
    </message>
</context>
</TS>
