<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ChangelogDialog</name>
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
    <name>EqDialog</name>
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
    <name>FileWidget</name>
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
</context>
<context>
    <name>LicensesDialog</name>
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
    <name>MainWindow</name>
    <message>
        <source>Kelvarinth Vantrel Interface v{version}</source>
        <translation>Kelvarinth Vantrel Interface v{version}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>請先停止錄音，再更新 Orv 的韌體。</translation>
    </message>
</context>
<context>
    <name>OrvUpdateDialog</name>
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
        <source>No bundled Orv firmware image was found. Please reinstall the application.</source>
        <translation>找不到隨附的 Orv 韌體映像檔。請重新安裝應用程式。</translation>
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
</context>
<context>
    <name>PluginConfigDialog</name>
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
</context>
<context>
    <name>RecordingDialog</name>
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
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>左鍵按一下：從游標處播放  •  按兩下：鎖定/解鎖「從此處播放」標記  •  右鍵按一下 / 空白鍵：暫停  •  滾輪：縮放  •  拖曳：平移</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>找不到 CHANGELOG.txt。請重新安裝應用程式或聯絡 {email}。</translation>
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
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>找不到 THIRD_PARTY_LICENSES.txt。請重新安裝應用程式或聯絡 {email}。</translation>
    </message>
</context>
</TS>
