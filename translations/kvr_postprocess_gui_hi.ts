<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hi">
<context>
    <name>AmbisonicsWindow</name>
    <message>
        <source>Ambisonics</source>
        <translation>एम्बिसोनिक्स</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>ऑडियो:</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>इनपुट:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>आउटपुट:</translation>
    </message>
    <message>
        <source>Rendering:</source>
        <translation>रेंडरिंग:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>वॉल्यूम:</translation>
    </message>
    <message>
        <source>Reset View</source>
        <translation>दृश्य रीसेट करें</translation>
    </message>
    <message>
        <source>Face the talker again (or double-click the room).</source>
        <translation>फिर से वक्ता की ओर देखें (या कमरे में डबल-क्लिक करें)।</translation>
    </message>
    <message>
        <source>Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood.</source>
        <translation>ध्वनि कहाँ बजती है। हेडफ़ोन का उपयोग करें: ध्वनि दृश्य के साथ घूमती है, मानो आप वहीं खड़े हों जहाँ माइक्रोफ़ोन था।</translation>
    </message>
    <message>
        <source>The live Pellavine capture used when Audio is set to Live Input.</source>
        <translation>ऑडियो को लाइव इनपुट पर सेट करने पर उपयोग होने वाला Pellavine लाइव कैप्चर।</translation>
    </message>
    <message>
        <source>Whole Recording</source>
        <translation>पूरी रिकॉर्डिंग</translation>
    </message>
    <message>
        <source>Live Input</source>
        <translation>लाइव इनपुट</translation>
    </message>
    <message>
        <source>Mono Beam</source>
        <translation>मोनो बीम</translation>
    </message>
    <message>
        <source>Stereo Beam Pair</source>
        <translation>स्टीरियो बीम जोड़ी</translation>
    </message>
    <message>
        <source>Binaural</source>
        <translation>बाइनॉरल</translation>
    </message>
    <message>
        <source>One beam aimed where you look, the same
signal in both ears, like Linear Fixed.
Clearest, but sounds don&apos;t move left/right.</source>
        <translation>एक बीम वहाँ जहाँ आप देखते हैं, दोनों कानों में
एक ही सिग्नल, Linear Fixed की तरह।
सबसे साफ़, पर ध्वनियाँ बाएँ/दाएँ नहीं हिलतीं।</translation>
    </message>
    <message>
        <source>Two beams 45° left and right of where you
look, one per ear, like a stereo mic pair.
Sounds keep their left / right place.</source>
        <translation>जहाँ आप देखते हैं उसके 45° बाएँ और दाएँ दो बीम,
हर कान के लिए एक, स्टीरियो माइक जोड़ी की तरह।
ध्वनियाँ अपनी बाएँ / दाएँ जगह रखती हैं।</translation>
    </message>
    <message>
        <source>The whole sound field as a head hears it:
sounds keep their direction all around.
The most spatial, and the least clear.</source>
        <translation>पूरा ध्वनि क्षेत्र जैसा सिर सुनता है:
ध्वनियाँ चारों ओर अपनी दिशा रखती हैं।
सबसे अधिक स्थानिक, और सबसे कम साफ़।</translation>
    </message>
    <message>
        <source>{db:+d} dB</source>
        <translation>{db:+d} dB</translation>
    </message>
    <message>
        <source>Audio device error: {error}</source>
        <translation>ऑडियो डिवाइस त्रुटि: {error}</translation>
    </message>
    <message>
        <source>Nothing to play: no recording and no live input.</source>
        <translation>चलाने को कुछ नहीं: न रिकॉर्डिंग है, न लाइव इनपुट।</translation>
    </message>
    <message>
        <source>Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, double-click to face the talker. Listen on headphones: the sound turns with the view.</source>
        <translation>चारों ओर देखने के लिए खींचें, घुमाने के लिए दायाँ-खींचें (या Q / E), ज़ूम के लिए स्क्रॉल करें, वक्ता की ओर देखने के लिए डबल-क्लिक करें। हेडफ़ोन पर सुनें: ध्वनि दृश्य के साथ घूमती है।</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>रोकें</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>चलाएँ</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>लाइव</translation>
    </message>
    <message>
        <source>Live (stopped)</source>
        <translation>लाइव (रुका हुआ)</translation>
    </message>
    <message>
        <source>Pan {deg}° left</source>
        <translation>पैन {deg}° बाएँ</translation>
    </message>
    <message>
        <source>Pan {deg}° right</source>
        <translation>पैन {deg}° दाएँ</translation>
    </message>
    <message>
        <source>Tilt {deg}° up</source>
        <translation>झुकाव {deg}° ऊपर</translation>
    </message>
    <message>
        <source>Tilt {deg}° down</source>
        <translation>झुकाव {deg}° नीचे</translation>
    </message>
    <message>
        <source>Roll {deg}° right</source>
        <translation>रोल {deg}° दाएँ</translation>
    </message>
    <message>
        <source>Roll {deg}° left</source>
        <translation>रोल {deg}° बाएँ</translation>
    </message>
    <message>
        <source>Facing the talker</source>
        <translation>वक्ता की ओर</translation>
    </message>
</context>
<context>
    <name>AudioErrorText</name>
    <message>
        <source>The audio device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Input or Output list, then try again.</source>
        <translation>ऑडियो डिवाइस उपलब्ध नहीं है — हो सकता है वह निकाल दिया गया हो, या उसका साउंड सर्वर रुक गया हो। इनपुट या आउटपुट सूची में कोई डिवाइस चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The audio device does not accept this number of channels or this sample rate. Pick another device, or change the device&apos;s format in the system&apos;s sound settings, then try again.</source>
        <translation>ऑडियो डिवाइस यह चैनल संख्या या यह सैंपल रेट स्वीकार नहीं करता। कोई दूसरा डिवाइस चुनें, या सिस्टम की साउंड सेटिंग में डिवाइस का फ़ॉर्मैट बदलें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device — another program may hold it, or the sound server is not running. Close that program or restart the sound server, then try again.</source>
        <translation>साउंड सिस्टम ऑडियो डिवाइस का उपयोग नहीं कर सका — हो सकता है कोई दूसरा प्रोग्राम उसे रोके हो, या साउंड सर्वर नहीं चल रहा हो। उस प्रोग्राम को बंद करें या साउंड सर्वर फिर से शुरू करें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>No output device is available. Connect speakers or headphones, or pick a device in the Output list, then try again.</source>
        <translation>कोई आउटपुट डिवाइस उपलब्ध नहीं है। स्पीकर या हेडफ़ोन जोड़ें, या आउटपुट सूची में कोई डिवाइस चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The output device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then try again.</source>
        <translation>आउटपुट डिवाइस उपलब्ध नहीं है — हो सकता है वह निकाल दिया गया हो, या उसका साउंड सर्वर रुक गया हो। आउटपुट सूची में कोई डिवाइस चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The sound system could not use the output device (the log has the details). Pick another device in the Output list, then try again.</source>
        <translation>साउंड सिस्टम आउटपुट डिवाइस का उपयोग नहीं कर सका (विवरण लॉग में है)। आउटपुट सूची में कोई दूसरा डिवाइस चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device (the log has the details). Pick another device in the Input or Output list, then try again.</source>
        <translation>साउंड सिस्टम ऑडियो डिवाइस का उपयोग नहीं कर सका (विवरण लॉग में है)। इनपुट या आउटपुट सूची में कोई दूसरा डिवाइस चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The input device is already open in another window with another number of channels or another sample rate. Close that window, then try again.</source>
        <translation>इनपुट डिवाइस किसी दूसरी विंडो में अलग चैनल संख्या या अलग सैंपल दर के साथ पहले से खुला है। उस विंडो को बंद करें, फिर से कोशिश करें।</translation>
    </message>
</context>
<context>
    <name>BenchmarkingDialog</name>
    <message>
        <source>CPU Family</source>
        <translation>CPU परिवार</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>बोर्ड</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Clock (MHz)</source>
        <translation>क्लॉक (MHz)</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>ऑपरेटिंग सिस्टम</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>मेमोरी</translation>
    </message>
    <message>
        <source>Memory Used</source>
        <translation>प्रयुक्त मेमोरी</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>मापन</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>बंद करें</translation>
    </message>
    <message>
        <source>These benchmark figures are indicative only. They are subject to change depending on the exact chip used, the RAM layout, and other hardware factors.</source>
        <translation>ये बेंचमार्क आँकड़े केवल संकेत के लिए हैं। ये प्रयुक्त चिप, RAM की व्यवस्था और अन्य हार्डवेयर कारकों के अनुसार बदल सकते हैं।</translation>
    </message>
</context>
<context>
    <name>BenchmarksWindow</name>
    <message>
        <source>Hover a platform for its CPU, clock, operating system and memory.</source>
        <translation>किसी प्लेटफ़ॉर्म पर माउस रखें और उसका CPU, क्लॉक, ऑपरेटिंग सिस्टम और मेमोरी देखें।</translation>
    </message>
    <message>
        <source>Million Cycles Per Second this configuration consumes, over the platform&apos;s clock in MHz: the share of the CPU it takes. Lower is better.</source>
        <translation>यह कॉन्फ़िगरेशन प्रति सेकंड जितने मिलियन साइकल लेता है, प्लेटफ़ॉर्म की MHz क्लॉक के अनुपात में: CPU का उसका हिस्सा। कम होना बेहतर है।</translation>
    </message>
    <message>
        <source>Heap + stack + code + data + BSS.</source>
        <translation>हीप + स्टैक + कोड + डेटा + BSS।</translation>
    </message>
    <message>
        <source>Show this class of platform; pick several to combine them.</source>
        <translation>इस श्रेणी के प्लेटफ़ॉर्म दिखाएँ; कई चुनकर उन्हें मिलाएँ।</translation>
    </message>
    <message>
        <source>Not benchmarked</source>
        <translation>बेंचमार्क नहीं हुआ</translation>
    </message>
    <message>
        <source>This configuration was not benchmarked on this platform.</source>
        <translation>इस कॉन्फ़िगरेशन का इस प्लेटफ़ॉर्म पर बेंचमार्क नहीं हुआ।</translation>
    </message>
    <message>
        <source>Does not fit in memory</source>
        <translation>मेमोरी में नहीं समाता</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of this platform.</source>
        <translation>यह कॉन्फ़िगरेशन इस प्लेटफ़ॉर्म की मेमोरी में नहीं समाता।</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>पास नहीं हुआ</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on this platform.</source>
        <translation>यह कॉन्फ़िगरेशन इस प्लेटफ़ॉर्म पर बेंचमार्क में पास नहीं हुआ।</translation>
    </message>
    <message>
        <source>CPU Benchmarks</source>
        <translation>CPU बेंचमार्क</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>प्लेटफ़ॉर्म</translation>
    </message>
    <message>
        <source>MCPS / CPU Freq</source>
        <translation>MCPS / CPU आवृत्ति</translation>
    </message>
    <message>
        <source>Total RAM</source>
        <translation>कुल RAM</translation>
    </message>
    <message>
        <source>Only platforms it runs on</source>
        <translation>केवल वे प्लेटफ़ॉर्म जिन पर यह चलता है</translation>
    </message>
    <message>
        <source>All</source>
        <translation>सभी</translation>
    </message>
    <message>
        <source>Show every class of platform.</source>
        <translation>हर श्रेणी के प्लेटफ़ॉर्म दिखाएँ।</translation>
    </message>
    <message>
        <source>No benchmarks for this mode.</source>
        <translation>इस मोड के लिए कोई बेंचमार्क नहीं है।</translation>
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
        <translation>उपयोग: KelvarinthVantrelInterface [विकल्प] [फ़ाइल ...]

मल्टीचैनल रिकॉर्डिंग कैप्चर या लोड करता है, उन्हें Vantrel किट से गुज़ारता है और परिणामों की तुलना करता है।

आर्ग्युमेंट:
  फ़ाइल          शुरू में खोलने के लिए एक रिकॉर्डिंग (.wav, .flac), या लोड करने के लिए एक प्लगइन

विकल्प:
  -h, --help     यह सहायता दिखाएँ और बाहर निकलें
  --version      संस्करण दिखाएँ और बाहर निकलें

Qt के अपने विकल्प (-platform, -style, ...) भी स्वीकार किए जाते हैं। डिस्प्ले न होने पर प्रोग्राम यह बताता है और स्थिति 1 के साथ बाहर निकलता है।
</translation>
    </message>
    <message>
        <source>Unknown option ignored: {option}</source>
        <translation>अज्ञात विकल्प अनदेखा किया गया: {option}</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>डिस्प्ले {display} नहीं खुल सका। प्रोग्राम को डेस्कटॉप सत्र में शुरू करें, या इसे xvfb-run के अंतर्गत चलाएँ (xvfb-run KelvarinthVantrelInterface)।</translation>
    </message>
    <message>
        <source>No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>कोई डिस्प्ले नहीं: DISPLAY, WAYLAND_DISPLAY और QT_QPA_PLATFORM सेट नहीं हैं। प्रोग्राम को डेस्कटॉप सत्र में शुरू करें, या इसे xvfb-run के अंतर्गत चलाएँ (xvfb-run KelvarinthVantrelInterface)।</translation>
    </message>
</context>
<context>
    <name>EchoReferencePane</name>
    <message>
        <source>AEC Speaker Playback (Echo Reference):</source>
        <translation>AEC स्पीकर प्लेबैक (इको संदर्भ):</translation>
    </message>
    <message>
        <source>Load Audio File…</source>
        <translation>ऑडियो फ़ाइल लोड करें…</translation>
    </message>
    <message>
        <source>Load Sample Audio</source>
        <translation>नमूना ऑडियो लोड करें</translation>
    </message>
    <message>
        <source>Pick a ready-made AEC Speaker Playback: speech or pink noise.</source>
        <translation>तैयार AEC स्पीकर प्लेबैक चुनें: भाषण या पिंक नॉइज़।</translation>
    </message>
    <message>
        <source>Pick the audio the AEC Speaker plays while you record. The echo-cancelling track removes it from the mics.</source>
        <translation>वह ऑडियो चुनें जो रिकॉर्ड करते समय AEC स्पीकर बजाता है। इको रद्द करने वाला ट्रैक उसे माइक से हटा देता है।</translation>
    </message>
    <message>
        <source>Remove the AEC Speaker Playback.</source>
        <translation>AEC स्पीकर प्लेबैक हटाएँ।</translation>
    </message>
    <message>
        <source>(this file has no AEC Speaker Playback channel)</source>
        <translation>(इस फ़ाइल में AEC स्पीकर प्लेबैक चैनल नहीं है)</translation>
    </message>
    <message>
        <source>(load the audio the AEC Speaker will play while you record)</source>
        <translation>(वह ऑडियो लोड करें जो रिकॉर्ड करते समय AEC स्पीकर बजाएगा)</translation>
    </message>
    <message>
        <source>(no AEC Speaker Playback)</source>
        <translation>(कोई AEC स्पीकर प्लेबैक नहीं)</translation>
    </message>
</context>
<context>
    <name>FailureReason</name>
    <message>
        <source>it is a folder</source>
        <translation>यह एक फ़ोल्डर है</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>यह फ़ाइल नहीं है</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>यह मौजूद नहीं है</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>अनुमति नहीं है</translation>
    </message>
    <message>
        <source>its disk can only be read</source>
        <translation>इसकी डिस्क केवल पढ़ी जा सकती है</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>डिस्क भरी हुई है</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>कोई दूसरा प्रोग्राम इसका उपयोग कर रहा है</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>पर्याप्त मेमोरी नहीं है</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>सिस्टम ने इसे अस्वीकार कर दिया</translation>
    </message>
    <message>
        <source>it is larger than the program reads</source>
        <translation>यह उससे बड़ी है जितनी प्रोग्राम पढ़ता है</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>यह मान्य JSON नहीं है</translation>
    </message>
    <message>
        <source>it holds a value the program cannot use</source>
        <translation>इसमें ऐसा मान है जिसका प्रोग्राम उपयोग नहीं कर सकता</translation>
    </message>
    <message>
        <source>an unexpected error (the log has the details)</source>
        <translation>एक अप्रत्याशित त्रुटि (विवरण लॉग में है)</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>{n} bytes</source>
        <translation>{n} बाइट</translation>
    </message>
    <message>
        <source>WAV audio</source>
        <translation>WAV ऑडियो</translation>
    </message>
    <message>
        <source>FLAC audio</source>
        <translation>FLAC ऑडियो</translation>
    </message>
    <message>
        <source>Zip archive</source>
        <translation>Zip आर्काइव</translation>
    </message>
    <message>
        <source>Tar archive (bzip-compressed)</source>
        <translation>Tar आर्काइव (bzip-संपीडित)</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG चित्र</translation>
    </message>
    <message>
        <source>AM</source>
        <comment>the day period before noon</comment>
        <translation>पूर्वाह्न</translation>
    </message>
    <message>
        <source>PM</source>
        <comment>the day period after noon</comment>
        <translation>अपराह्न</translation>
    </message>
</context>
<context>
    <name>FileWidget</name>
    <message>
        <source>Preparing the kits…</source>
        <translation>किट तैयार किए जा रहे हैं…</translation>
    </message>
    <message>
        <source>Section:</source>
        <translation>खंड:</translation>
    </message>
    <message>
        <source>Restrict every track of this recording to the selected section. Detected from a matching Audacity *_labels.txt next to the .wav.</source>
        <translation>इस रिकॉर्डिंग के हर ट्रैक को चुने गए खंड तक सीमित करें। .wav के पास मिलती-जुलती Audacity *_labels.txt से पता लगाया गया।</translation>
    </message>
    <message>
        <source>Vantrel:</source>
        <translation>Vantrel:</translation>
    </message>
    <message>
        <source>+ Add Track</source>
        <translation>+ ट्रैक जोड़ें</translation>
    </message>
    <message>
        <source>Close this recording</source>
        <translation>यह रिकॉर्डिंग बंद करें</translation>
    </message>
    <message>
        <source>Swap Recording…</source>
        <translation>रिकॉर्डिंग बदलें…</translation>
    </message>
    <message>
        <source>Swap this recording for another file, keeping the Vantrel and every track&apos;s settings. The file must suit them: same channel count, and a sample rate every track can still run at.</source>
        <translation>Vantrel और हर ट्रैक की सेटिंग रखते हुए इस रिकॉर्डिंग को दूसरी फ़ाइल से बदलें। फ़ाइल उनके अनुकूल होनी चाहिए: चैनलों की वही संख्या, और ऐसी सैंपल दर जिस पर हर ट्रैक अब भी चल सके।</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>प्रतिलिपि</translation>
    </message>
    <message>
        <source>Duplicate this recording</source>
        <translation>इस रिकॉर्डिंग की प्रतिलिपि बनाएँ</translation>
    </message>
    <message>
        <source>Duplicate this recording: a copy with its Vantrel, section and every track&apos;s settings, added right below it.</source>
        <translation>इस रिकॉर्डिंग की प्रतिलिपि बनाएँ: इसके Vantrel, खंड और हर ट्रैक की सेटिंग के साथ एक प्रति, ठीक इसके नीचे जोड़ी जाती है।</translation>
    </message>
    <message>
        <source>Open the DoA window for this recording — live while recording, or offline replay for a loaded recording that was saved with its DoA video.</source>
        <translation>इस रिकॉर्डिंग की DoA विंडो खोलें — रिकॉर्डिंग के दौरान लाइव, या अपने DoA वीडियो के साथ सहेजी गई लोड की गई रिकॉर्डिंग के लिए ऑफ़लाइन रीप्ले।</translation>
    </message>
    <message>
        <source>Ambisonics</source>
        <translation>एम्बिसोनिक्स</translation>
    </message>
    <message>
        <source>Listen to this Pellavine recording from inside a 3D view of the room, on headphones: the sound turns as you look around.</source>
        <translation>हेडफ़ोन पर, कमरे के 3D दृश्य के अंदर से यह Pellavine रिकॉर्डिंग सुनें: चारों ओर देखने पर ध्वनि घूमती है।</translation>
    </message>
    <message>
        <source>Transcription</source>
        <translation>प्रतिलेखन</translation>
    </message>
    <message>
        <source>Transcribe every track of this recording, and score each one&apos;s word error rate against a reference text.</source>
        <translation>इस रिकॉर्डिंग के हर ट्रैक का प्रतिलेखन करें, और संदर्भ पाठ के मुकाबले हर एक की शब्द त्रुटि दर आँकें।</translation>
    </message>
    <message>
        <source>Start capturing raw audio from the selected input device at its native rate. Records every device channel; Save trims to the chosen hardware&apos;s channel count.</source>
        <translation>चुने गए इनपुट डिवाइस से उसकी मूल दर पर कच्चा ऑडियो कैप्चर करना शुरू करें। डिवाइस का हर चैनल रिकॉर्ड होता है; सहेजते समय चुने गए हार्डवेयर की चैनल संख्या तक छाँटा जाता है।</translation>
    </message>
    <message>
        <source>■ Stop</source>
        <translation>■ रोकें</translation>
    </message>
    <message>
        <source>● Record</source>
        <translation>● रिकॉर्ड</translation>
    </message>
    <message>
        <source>Export Raw Audio and Video…</source>
        <translation>कच्चा ऑडियो और वीडियो निर्यात करें…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk, together with the DoA camera video and its sync file. The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>कच्ची मल्टीचैनल रिकॉर्डिंग को DoA कैमरा वीडियो और उसकी सिंक फ़ाइल के साथ डिस्क पर सहेजें। ट्रैकों के प्रोसेस किए गए आउटपुट यहाँ नहीं सहेजे जाते -- उनके लिए हर ट्रैक का अपना ट्रैक निर्यात इस्तेमाल करें।</translation>
    </message>
    <message>
        <source>Export Raw Audio…</source>
        <translation>कच्चा ऑडियो निर्यात करें…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk. The file holds the chosen hardware&apos;s channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>कच्ची मल्टीचैनल रिकॉर्डिंग को डिस्क पर सहेजें। फ़ाइल में चुने गए हार्डवेयर जितने चैनल होते हैं (Corvane के लिए 6, QM410 के लिए 2, External के लिए 12)। ट्रैकों के प्रोसेस किए गए आउटपुट यहाँ नहीं सहेजे जाते -- उनके लिए हर ट्रैक का अपना ट्रैक निर्यात इस्तेमाल करें।</translation>
    </message>
    <message>
        <source>Each recording keeps at least one track</source>
        <translation>हर रिकॉर्डिंग में कम से कम एक ट्रैक रहता है</translation>
    </message>
    <message>
        <source>Remove this track</source>
        <translation>यह ट्रैक हटाएँ</translation>
    </message>
    <message>
        <source>DoA</source>
        <translation>DoA</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose a source on one of this slot&apos;s tracks before recording.</source>
        <translation>रिकॉर्ड करने से पहले इस स्लॉट के किसी ट्रैक पर एक स्रोत चुनें।</translation>
    </message>
    <message>
        <source>Stop playback before recording.</source>
        <translation>रिकॉर्ड करने से पहले प्लेबैक रोकें।</translation>
    </message>
    <message>
        <source> Video: {frames} frames, {mb:.0f} MB.</source>
        <translation> वीडियो: {frames} फ़्रेम, {mb:.0f} MB।</translation>
    </message>
    <message>
        <source>{hardware!r} has no 4-channel WXYZ mapping — can&apos;t open DoA window.</source>
        <translation>{hardware!r} में 4-चैनल WXYZ मैपिंग नहीं है — DoA विंडो नहीं खुल सकती।</translation>
    </message>
    <message>
        <source>Kelvarinth Vantrel Interface v{version}</source>
        <translation>Kelvarinth Vantrel Interface v{version}</translation>
    </message>
    <message>
        <source>Drag .wav or .flac onto the window to load</source>
        <translation>लोड करने के लिए .wav या .flac को विंडो पर खींचें</translation>
    </message>
    <message>
        <source>Live Recording</source>
        <translation>लाइव रिकॉर्डिंग</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>स्पेक्ट्रोग्राम</translation>
    </message>
    <message>
        <source>Toggle spectrogram view (log frequency, 40 Hz – Nyquist)</source>
        <translation>स्पेक्ट्रोग्राम दृश्य चालू/बंद करें (लॉग आवृत्ति, 40 Hz – नाइक्विस्ट)</translation>
    </message>
    <message>
        <source>Benchmark Platform:</source>
        <translation>बेंचमार्क प्लेटफ़ॉर्म:</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>इनपुट:</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>आउटपुट:</translation>
    </message>
    <message>
        <source>AEC Speaker:</source>
        <translation>AEC स्पीकर:</translation>
    </message>
    <message>
        <source>Same as Output</source>
        <translation>आउटपुट के समान</translation>
    </message>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>.wav या .flac फ़ाइल यहाँ खींचें
या रिकॉर्डिंग लोड करें पर क्लिक करें</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>फ़ाइल (&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>विकल्प (&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>भाषाएँ (&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>टूल (&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>सहायता (&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>डीबग (&amp;D)</translation>
    </message>
    <message>
        <source>Load &amp;Sample Recording</source>
        <translation>नमूना रिकॉर्डिंग लोड करें (&amp;S)</translation>
    </message>
    <message>
        <source>&amp;User Manuals</source>
        <translation>उपयोगकर्ता पुस्तिकाएँ (&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Load Recording…</source>
        <translation>रिकॉर्डिंग लोड करें (&amp;L)…</translation>
    </message>
    <message>
        <source>Load one or more .wav or .flac files.</source>
        <translation>एक या अधिक .wav या .flac फ़ाइलें लोड करें।</translation>
    </message>
    <message>
        <source>Load &amp;Plugin…</source>
        <translation>प्लगइन लोड करें (&amp;P)…</translation>
    </message>
    <message>
        <source>Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive holding one.</source>
        <translation>.kvp / .kvp2 प्लगइन फ़ाइलों से, या किसी एक को रखने वाले .zip / .tar.bz2 आर्काइव से, एक या अधिक प्लगइन Vantrel Kits लोड करें।</translation>
    </message>
    <message>
        <source>Open Plugins &amp;Folder</source>
        <translation>प्लगइन फ़ोल्डर खोलें (&amp;F)</translation>
    </message>
    <message>
        <source>Open the folder the app loads .kvp plugins from in the file explorer.</source>
        <translation>वह फ़ोल्डर फ़ाइल एक्सप्लोरर में खोलें जिससे ऐप .kvp प्लगइन लोड करता है।</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer &amp;Calibration…</source>
        <translation>Generalized Beamformer कैलिब्रेशन लोड करें (&amp;C)…</translation>
    </message>
    <message>
        <source>Load .ziz calibrations for this session; those in the calibrations folder load at every start.</source>
        <translation>इस सत्र के लिए .ziz कैलिब्रेशन लोड करें; कैलिब्रेशन फ़ोल्डर वाले हर शुरुआत पर लोड होते हैं।</translation>
    </message>
    <message>
        <source>Open &amp;Generalized Beamformer Folder</source>
        <translation>&amp;Generalized Beamformer फ़ोल्डर खोलें</translation>
    </message>
    <message>
        <source>Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file explorer.</source>
        <translation>अपने Generalized Beamformer कैलिब्रेशन का फ़ोल्डर, जो हर शुरुआत पर लोड होते हैं, फ़ाइल एक्सप्लोरर में खोलें।</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>बाहर निकलें (&amp;X)</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>एप्लिकेशन बंद करें।</translation>
    </message>
    <message>
        <source>Automatic &amp;Normalization</source>
        <translation>स्वचालित नॉर्मलाइज़ेशन (&amp;N)</translation>
    </message>
    <message>
        <source>Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks display at their raw output amplitude. Exported .wav files always carry the raw output either way.</source>
        <translation>प्रदर्शन के लिए हर संसाधित ट्रैक को पीक-नॉर्मलाइज़ करें ताकि उसका वेवफ़ॉर्म ±1 सीमा भर दे। बंद होने पर ट्रैक अपने मूल आउटपुट आयाम पर दिखते हैं। निर्यात की गई .wav फ़ाइलों में हर हाल में मूल आउटपुट होता है।</translation>
    </message>
    <message>
        <source>&amp;Apply DoA to Recording…</source>
        <translation>रिकॉर्डिंग पर DoA लागू करें (&amp;A)…</translation>
    </message>
    <message>
        <source>Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; writes the tracked directions as &lt;name&gt;_doa.txt and the video with the dot drawn on it as &lt;name&gt;_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file &lt;name&gt;.txt beside it, also scores the result and writes &lt;name&gt;_score.png.</source>
        <translation>डिस्क पर पहले से मौजूद रिकॉर्डिंग पर आगमन-दिशा (DoA) ट्रैकिंग चलाएँ। .wav या .avi चुनें; ट्रैक की गई दिशाएँ &lt;name&gt;_doa.txt में और बिंदु बने वीडियो को &lt;name&gt;_doa.avi में लिखता है। Pellavine रिकॉर्डिंग में वीडियो नहीं होता: केवल दिशाओं के लिए उसकी .wav चुनें। पास में Audacity लेबल फ़ाइल &lt;name&gt;.txt हो तो परिणाम का स्कोर भी बनाकर &lt;name&gt;_score.png लिखता है।</translation>
    </message>
    <message>
        <source>Generate Generalized Beamformer &amp;Calibration…</source>
        <translation>Generalized Beamformer कैलिब्रेशन बनाएँ (&amp;C)…</translation>
    </message>
    <message>
        <source>Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the Generalized Beamformer lists.</source>
        <translation>किसी डिवाइस को उसके एक 3QUEST टेक से मापें और कैलिब्रेशन को .ziz फ़ाइल के रूप में सहेजें, जिसे Generalized Beamformer सूचीबद्ध करता है।</translation>
    </message>
    <message>
        <source>Open the {name} user manual (PDF).</source>
        <translation>{name} उपयोगकर्ता पुस्तिका (PDF) खोलें।</translation>
    </message>
    <message>
        <source>&amp;Check for Update…</source>
        <translation>अपडेट जाँचें (&amp;C)…</translation>
    </message>
    <message>
        <source>Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.</source>
        <translation>Kelvarinth डाउनलोड सर्वर से पूछें कि Vantrel Interface का नया संस्करण उपलब्ध है या नहीं।</translation>
    </message>
    <message>
        <source>Change&amp;log…</source>
        <translation>बदलाव सूची (&amp;L)…</translation>
    </message>
    <message>
        <source>Show the per-version history of changes to the Vantrel Interface.</source>
        <translation>Vantrel Interface में हुए बदलावों का संस्करण-वार इतिहास दिखाएँ।</translation>
    </message>
    <message>
        <source>&amp;Third-Party Licenses…</source>
        <translation>तृतीय-पक्ष लाइसेंस (&amp;T)…</translation>
    </message>
    <message>
        <source>Show the open-source notices and license texts of the third-party components bundled with this application.</source>
        <translation>इस एप्लिकेशन के साथ दिए गए तृतीय-पक्ष घटकों की ओपन-सोर्स सूचनाएँ और लाइसेंस पाठ दिखाएँ।</translation>
    </message>
    <message>
        <source>&amp;View Logs</source>
        <translation>लॉग देखें (&amp;V)</translation>
    </message>
    <message>
        <source>Open the current session&apos;s diagnostic log (application.log) in the default text editor.</source>
        <translation>वर्तमान सत्र का निदान लॉग (application.log) डिफ़ॉल्ट टेक्स्ट एडिटर में खोलें।</translation>
    </message>
    <message>
        <source>&amp;Reload Plugins</source>
        <translation>प्लगइन फिर से लोड करें (&amp;R)</translation>
    </message>
    <message>
        <source>Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a recompile takes effect without restarting (development channel only).</source>
        <translation>हर लोड किया गया प्लगइन (अंतर्निहित और .kvp) डिस्क से फिर लोड करें और हर कैश्ड परिणाम अमान्य करें, ताकि दोबारा कंपाइल बिना रीस्टार्ट के लागू हो (केवल डेवलपमेंट चैनल)।</translation>
    </message>
    <message>
        <source>&amp;Clear Cache…</source>
        <translation>कैश साफ़ करें (&amp;C)…</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models; they download again when next needed (development channel only).</source>
        <translation>डाउनलोड की गई नमूना रिकॉर्डिंग और स्पीच-टू-टेक्स्ट मॉडल हटाएँ; अगली बार ज़रूरत पड़ने पर वे फिर डाउनलोड होंगे (केवल डेवलपमेंट चैनल)।</translation>
    </message>
    <message>
        <source>Open &amp;Benchmark Results</source>
        <translation>बेंचमार्क परिणाम खोलें (&amp;B)</translation>
    </message>
    <message>
        <source>Open the benchmark results behind each track&apos;s MCPS and memory, in the application that opens CSV files (development channel only).</source>
        <translation>हर ट्रैक के MCPS और मेमोरी के पीछे के बेंचमार्क परिणाम उस एप्लिकेशन में खोलें जो CSV फ़ाइलें खोलता है (केवल डेवलपमेंट चैनल)।</translation>
    </message>
    <message>
        <source>Open Samples Folder</source>
        <translation>नमूना फ़ोल्डर खोलें</translation>
    </message>
    <message>
        <source>Open the folder downloaded samples are cached in, in the file explorer.</source>
        <translation>वह फ़ोल्डर फ़ाइल एक्सप्लोरर में खोलें जिसमें डाउनलोड किए गए नमूने कैश होते हैं।</translation>
    </message>
    <message>
        <source>View &amp;Settings File</source>
        <translation>सेटिंग्स फ़ाइल देखें (&amp;S)</translation>
    </message>
    <message>
        <source>Open the user settings file (language, last export folder, ...) in the default text editor.</source>
        <translation>उपयोगकर्ता सेटिंग्स फ़ाइल (भाषा, पिछला निर्यात फ़ोल्डर, ...) डिफ़ॉल्ट टेक्स्ट एडिटर में खोलें।</translation>
    </message>
    <message>
        <source>Update &amp;Orv Firmware…</source>
        <translation>&amp;Orv फ़र्मवेयर अपडेट करें…</translation>
    </message>
    <message>
        <source>Flash the Orv with the raw firmware the Vantrel needs (development channel only).</source>
        <translation>Orv में वह raw फ़र्मवेयर फ़्लैश करें जिसकी Vantrel को ज़रूरत है (केवल डेवलपमेंट चैनल)।</translation>
    </message>
    <message>
        <source>Failed to open {filename}: {error}</source>
        <translation>{filename} नहीं खुल सका: {error}</translation>
    </message>
    <message>
        <source>Loading plugins…</source>
        <translation>प्लगइन लोड हो रहे हैं…</translation>
    </message>
    <message>
        <source>Skipped {count} paths: {details}</source>
        <translation>{count} पथ छोड़े गए: {details}</translation>
    </message>
    <message>
        <source>User manual not found: {name}.pdf — please reinstall the application.</source>
        <translation>उपयोगकर्ता पुस्तिका नहीं मिली: {name}.pdf — कृपया एप्लिकेशन फिर से इंस्टॉल करें।</translation>
    </message>
    <message>
        <source>Software update only works in the installed build, not when running from source.</source>
        <translation>सॉफ़्टवेयर अपडेट केवल इंस्टॉल किए गए बिल्ड में काम करता है, सोर्स से चलाने पर नहीं।</translation>
    </message>
    <message>
        <source>Software update is not available in this build: {error}</source>
        <translation>इस बिल्ड में सॉफ़्टवेयर अपडेट उपलब्ध नहीं है: {error}</translation>
    </message>
    <message>
        <source>Log file not found: {path}</source>
        <translation>लॉग फ़ाइल नहीं मिली: {path}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>सेटिंग्स फ़ाइल नहीं मिली: {path}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>कोई बेंचमार्क परिणाम नहीं मिला।</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>{path} नहीं खुल सका: {error}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>Orv का फ़र्मवेयर अपडेट करने से पहले रिकॉर्डिंग रोकें।</translation>
    </message>
    <message>
        <source>Device rescan failed: {error}</source>
        <translation>डिवाइस पुनः स्कैन विफल: {error}</translation>
    </message>
    <message>
        <source>Could not list audio input devices: {error}</source>
        <translation>ऑडियो इनपुट डिवाइस सूचीबद्ध नहीं किए जा सके: {error}</translation>
    </message>
    <message>
        <source>Could not list audio devices: {error}</source>
        <translation>ऑडियो डिवाइस सूचीबद्ध नहीं किए जा सके: {error}</translation>
    </message>
    <message>
        <source>  — unsupported sample rate</source>
        <translation>  — असमर्थित सैंपल दर</translation>
    </message>
    <message>
        <source>No input device</source>
        <translation>कोई इनपुट डिवाइस नहीं</translation>
    </message>
    <message>
        <source>{product_name} detected; no Kelvarinth CDC port found for raw-mode switch.</source>
        <translation>{product_name} मिला; raw मोड में बदलने के लिए कोई Kelvarinth CDC पोर्ट नहीं मिला।</translation>
    </message>
    <message>
        <source>Switching {product_name} to raw mode on {com_port}…</source>
        <translation>{com_port} पर {product_name} को raw मोड में बदला जा रहा है…</translation>
    </message>
    <message>
        <source>Sent &apos;{cmd}&apos; — waiting for {product_name} to re-enumerate…</source>
        <translation>&apos;{cmd}&apos; भेजा गया — {product_name} के फिर से सूचीबद्ध होने की प्रतीक्षा…</translation>
    </message>
    <message>
        <source>WDM-KS could not open this device, so it is being captured through WASAPI shared mode via &quot;{wasapi_name}&quot;. Audio now passes through the Windows audio engine instead of bypassing it — you must configure the device manually (sample rate, channel count, and disable enhancements such as Voice Clarity) for correct operation.</source>
        <translation>WDM-KS यह डिवाइस नहीं खोल सका, इसलिए इसे &quot;{wasapi_name}&quot; के ज़रिए WASAPI shared मोड में कैप्चर किया जा रहा है। ऑडियो अब Windows ऑडियो इंजन को बायपास करने के बजाय उससे होकर जाता है — सही काम के लिए डिवाइस को स्वयं कॉन्फ़िगर करें (सैंपल दर, चैनल संख्या, और Voice Clarity जैसे एन्हांसमेंट बंद करें)।</translation>
    </message>
    <message>
        <source>Load recording(s)</source>
        <translation>रिकॉर्डिंग लोड करें</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)</source>
        <translation>ऑडियो फ़ाइलें (*.wav *.flac);;WAV फ़ाइलें (*.wav);;FLAC फ़ाइलें (*.flac);;सभी फ़ाइलें (*)</translation>
    </message>
    <message>
        <source>Loading {basename}… {pct:.0f}%</source>
        <translation>{basename} लोड हो रहा है… {pct:.0f}%</translation>
    </message>
    <message>
        <source>Loaded {basename}.</source>
        <translation>{basename} लोड हो गया।</translation>
    </message>
    <message>
        <source>Recording error ({name}): {msg}</source>
        <translation>रिकॉर्डिंग त्रुटि ({name}): {msg}</translation>
    </message>
    <message>
        <source>Load error ({name}): {msg}</source>
        <translation>लोड त्रुटि ({name}): {msg}</translation>
    </message>
    <message>
        <source>Nothing to export — render hasn&apos;t completed.</source>
        <translation>निर्यात के लिए कुछ नहीं — रेंडर पूरा नहीं हुआ है।</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>निर्यात विफल: {error}</translation>
    </message>
    <message>
        <source>Exported {filename}</source>
        <translation>{filename} निर्यात किया गया</translation>
    </message>
    <message>
        <source>Closed {basename}.</source>
        <translation>{basename} बंद किया गया।</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>पूर्ववत करने के लिए कुछ नहीं है।</translation>
    </message>
    <message>
        <source>Can&apos;t undo -- the file is no longer on disk.</source>
        <translation>पूर्ववत नहीं हो सकता -- फ़ाइल अब डिस्क पर नहीं है।</translation>
    </message>
    <message>
        <source>Restored {basename}.</source>
        <translation>{basename} पुनर्स्थापित किया गया।</translation>
    </message>
    <message>
        <source>Can&apos;t undo track -- its recording is no longer open.</source>
        <translation>ट्रैक पूर्ववत नहीं हो सकता -- उसकी रिकॉर्डिंग अब खुली नहीं है।</translation>
    </message>
    <message>
        <source>Restored track.</source>
        <translation>ट्रैक पुनर्स्थापित किया गया।</translation>
    </message>
    <message>
        <source>Wait for {basename} to finish loading.</source>
        <translation>{basename} के लोड होने तक प्रतीक्षा करें।</translation>
    </message>
    <message>
        <source>Duplicated {basename}.</source>
        <translation>{basename} की प्रतिलिपि बनाई गई।</translation>
    </message>
    <message>
        <source>Swap {basename} for another recording</source>
        <translation>{basename} को किसी अन्य रिकॉर्डिंग से बदलें</translation>
    </message>
    <message>
        <source>Can&apos;t swap in this recording</source>
        <translation>यह रिकॉर्डिंग नहीं बदली जा सकती</translation>
    </message>
    <message>
        <source>The current recording is unchanged.</source>
        <translation>वर्तमान रिकॉर्डिंग अपरिवर्तित है।</translation>
    </message>
    <message>
        <source>Swapping in {basename}…</source>
        <translation>{basename} लाया जा रहा है…</translation>
    </message>
    <message>
        <source>{kit} can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>{kit} {name} ({channels} चैनल, {rate} kHz) पर नहीं चल सकता।</translation>
    </message>
    <message>
        <source>Track {n} plays channel {ch}, which {name} doesn&apos;t have ({channels} channels).</source>
        <translation>ट्रैक {n} चैनल {ch} चलाता है, जो {name} में नहीं है ({channels} चैनल)।</translation>
    </message>
    <message>
        <source>Track {n} ({mode}) can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>ट्रैक {n} ({mode}) {name} ({channels} चैनल, {rate} kHz) पर नहीं चल सकता।</translation>
    </message>
    <message>
        <source>Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can&apos;t provide.</source>
        <translation>ट्रैक {n} {track_rate} kHz पर चलता है, जो {name} ({rate} kHz) नहीं दे सकता।</translation>
    </message>
    <message>
        <source>Horizontal angle (°)</source>
        <translation>क्षैतिज कोण (°)</translation>
    </message>
    <message>
        <source>Updated {name} configuration for this track.</source>
        <translation>इस ट्रैक के लिए {name} कॉन्फ़िगरेशन अपडेट किया गया।</translation>
    </message>
    <message>
        <source>Processing: {source}… (10s chunks)</source>
        <translation>प्रोसेसिंग: {source}… (10 सेकंड के खंड)</translation>
    </message>
    <message>
        <source>{job} ready</source>
        <translation>{job} तैयार</translation>
    </message>
    <message>
        <source>Processing {job}: chunk {idx}/{n_chunks}</source>
        <translation>{job} प्रोसेसिंग: खंड {idx}/{n_chunks}</translation>
    </message>
    <message>
        <source>Error processing {job}: {msg}</source>
        <translation>{job} प्रोसेस करने में त्रुटि: {msg}</translation>
    </message>
    <message>
        <source>{job}: {msg}</source>
        <translation>{job}: {msg}</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>(कोई एल्गोरिदम चुना नहीं गया)</translation>
    </message>
    <message>
        <source>no algorithm selected</source>
        <translation>कोई एल्गोरिदम चुना नहीं गया</translation>
    </message>
    <message>
        <source>still rendering — wait for the waveform, then press Update</source>
        <translation>अभी रेंडर हो रहा है — वेवफ़ॉर्म की प्रतीक्षा करें, फिर अपडेट दबाएँ</translation>
    </message>
    <message>
        <source>nothing rendered for this track</source>
        <translation>इस ट्रैक के लिए कुछ भी रेंडर नहीं हुआ</translation>
    </message>
    <message>
        <source>Stop playback first — the Ambisonics window uses the audio devices itself.</source>
        <translation>पहले प्लेबैक रोकें — Ambisonics विंडो ऑडियो उपकरणों का स्वयं उपयोग करती है।</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available — can&apos;t open the Ambisonics window.</source>
        <translation>Pellavine किट उपलब्ध नहीं है — Ambisonics विंडो नहीं खुल सकती।</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the Ambisonics window: {error}</source>
        <translation>Ambisonics विंडो नहीं खुल सकी: {error}</translation>
    </message>
    <message>
        <source>Skipped {filename}: {reason}</source>
        <translation>{filename} छोड़ा गया: {reason}</translation>
    </message>
    <message>
        <source>Load Plugin</source>
        <translation>प्लगइन लोड करें</translation>
    </message>
    <message>
        <source>These plugins could not be loaded:

{details}</source>
        <translation>ये प्लगइन लोड नहीं हो सके:

{details}</translation>
    </message>
    <message>
        <source>Loaded plugin “{version}” ({n} interface(s)).</source>
        <translation>प्लगइन “{version}” लोड हो गया ({n} इंटरफ़ेस)।</translation>
    </message>
    <message>
        <source>Loaded {count} plugins: {names}.</source>
        <translation>{count} प्लगइन लोड हुए: {names}।</translation>
    </message>
    <message>
        <source>Select plugin(s)</source>
        <translation>प्लगइन चुनें</translation>
    </message>
    <message>
        <source>Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)</source>
        <translation>Kelvarinth प्लगइन (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;सभी फ़ाइलें (*)</translation>
    </message>
    <message>
        <source>built-in kits</source>
        <translation>अंतर्निहित किट</translation>
    </message>
    <message>
        <source>Can&apos;t reload plugins while processing is in progress — try again in a moment.</source>
        <translation>प्रोसेसिंग चलते समय प्लगइन फिर से लोड नहीं हो सकते — थोड़ी देर में फिर कोशिश करें।</translation>
    </message>
    <message>
        <source>Reload Plugins</source>
        <translation>प्लगइन फिर से लोड करें</translation>
    </message>
    <message>
        <source>Some plugins failed to reload (previous build kept loaded):

{details}</source>
        <translation>कुछ प्लगइन फिर से लोड नहीं हो सके (पिछला बिल्ड लोड रखा गया):

{details}</translation>
    </message>
    <message>
        <source>Reloaded: {names}.</source>
        <translation>फिर से लोड हुए: {names}।</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer Calibration</source>
        <translation>Generalized Beamformer कैलिब्रेशन लोड करें</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer कैलिब्रेशन (*.ziz)</translation>
    </message>
    <message>
        <source>Calibration loaded: Vantrel &gt; {kits}</source>
        <translation>कैलिब्रेशन लोड हुआ: Vantrel &gt; {kits}</translation>
    </message>
    <message>
        <source>These calibrations could not be loaded:

{details}</source>
        <translation>ये कैलिब्रेशन लोड नहीं हो सके:

{details}</translation>
    </message>
    <message>
        <source>Generate Calibration</source>
        <translation>कैलिब्रेशन बनाएँ</translation>
    </message>
    <message>
        <source>{file} already exists. Replace it?</source>
        <translation>{file} पहले से मौजूद है। इसे बदलें?</translation>
    </message>
    <message>
        <source>Saved {file}, but it could not be listed: {err}</source>
        <translation>{file} सहेजा गया, पर उसे सूची में नहीं जोड़ा जा सका: {err}</translation>
    </message>
    <message>
        <source>Saved {file}.

Choose Vantrel &gt; {kit} to use it.</source>
        <translation>{file} सहेजा गया।

इसका उपयोग करने के लिए Vantrel &gt; {kit} चुनें।</translation>
    </message>
    <message>
        <source>It is listed for this session. Copy it into {folder} to have it at every start, or load it again with File &gt; Load Generalized Beamformer Calibration.</source>
        <translation>यह इस सत्र के लिए सूची में है। हर शुरुआत पर पाने के लिए इसे {folder} में कॉपी करें, या फ़ाइल &gt; Generalized Beamformer कैलिब्रेशन लोड करें से इसे फिर लोड करें।</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}…</source>
        <translation>{take} से {name} कैलिब्रेट हो रहा है…</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}… {s} s</source>
        <translation>{take} से {name} कैलिब्रेट हो रहा है… {s} सेकंड</translation>
    </message>
    <message>
        <source>Generate Calibration failed</source>
        <translation>कैलिब्रेशन बनाना विफल</translation>
    </message>
    <message>
        <source>Check for Update is not available on Linux: the Vantrel Interface for Linux is updated through the package or archive it was installed from.</source>
        <translation>Linux पर अपडेट जाँच उपलब्ध नहीं है: Linux के लिए Vantrel Interface उसी पैकेज या आर्काइव से अपडेट होता है जिससे उसे इंस्टॉल किया गया था।</translation>
    </message>
    <message>
        <source>Apply DoA to recording</source>
        <translation>रिकॉर्डिंग पर DoA लागू करें</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)</source>
        <translation>रिकॉर्डिंग (*.wav *.flac *.avi);;ऑडियो फ़ाइलें (*.wav *.flac);;वीडियो फ़ाइलें (*.avi);;सभी फ़ाइलें (*)</translation>
    </message>
    <message>
        <source>A Pellavine recording needs no video: load it with the Pellavine selected as its Vantrel, then try again.</source>
        <translation>Pellavine रिकॉर्डिंग को वीडियो की ज़रूरत नहीं: इसे Vantrel के रूप में Pellavine चुनकर लोड करें, फिर दोबारा कोशिश करें।</translation>
    </message>
    <message>
        <source>Can&apos;t apply DoA</source>
        <translation>DoA लागू नहीं हो सका</translation>
    </message>
    <message>
        <source>This recording was made with {kit}, whose camera comes with its plugin. Load that plugin and try again.</source>
        <translation>यह रिकॉर्डिंग {kit} से बनी है, जिसका कैमरा उसके प्लगइन के साथ आता है। वह प्लगइन लोड करें और फिर कोशिश करें।</translation>
    </message>
    <message>
        <source>No camera calibration was found, so the dot can&apos;t be placed on the video.</source>
        <translation>कोई कैमरा अंशांकन नहीं मिला, इसलिए बिंदु वीडियो पर नहीं रखा जा सकता।</translation>
    </message>
    <message>
        <source>The camera calibration at {path} couldn&apos;t be read.</source>
        <translation>{path} पर कैमरा अंशांकन पढ़ा नहीं जा सका।</translation>
    </message>
    <message>
        <source>The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries the raw microphone channels.</source>
        <translation>ट्रैकर कभी किसी स्रोत पर नहीं टिका, इसलिए वीडियो पर कोई बिंदु नहीं है। जाँचें कि रिकॉर्डिंग में कच्चे माइक्रोफ़ोन चैनल हैं।</translation>
    </message>
    <message>
        <source>This pair had no sync file, so the video timing was estimated from its frame count. The dot may lag the picture slightly.</source>
        <translation>इस जोड़ी में सिंक फ़ाइल नहीं थी, इसलिए वीडियो का समय फ़्रेम संख्या से अनुमानित किया गया। बिंदु चित्र से थोड़ा पीछे रह सकता है।</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available, so its recording can&apos;t be analyzed.</source>
        <translation>Pellavine किट उपलब्ध नहीं है, इसलिए उसकी रिकॉर्डिंग का विश्लेषण नहीं हो सकता।</translation>
    </message>
    <message>
        <source>The estimator never found a source. Check that the recording carries the Pellavine&apos;s raw W, X, Y and Z channels.</source>
        <translation>अनुमानक को कोई स्रोत नहीं मिला। जाँचें कि रिकॉर्डिंग में Pellavine के कच्चे W, X, Y और Z चैनल हैं।</translation>
    </message>
    <message>
        <source>Analyzing {name}…</source>
        <translation>{name} का विश्लेषण हो रहा है…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>रद्द करें</translation>
    </message>
    <message>
        <source>Apply DoA</source>
        <translation>DoA लागू करें</translation>
    </message>
    <message>
        <source>Rendering {name}…</source>
        <translation>{name} रेंडर हो रहा है…</translation>
    </message>
    <message>
        <source>Apply DoA failed</source>
        <translation>DoA लागू करना विफल</translation>
    </message>
    <message>
        <source>Apply DoA cancelled.</source>
        <translation>DoA लागू करना रद्द किया गया।</translation>
    </message>
    <message>
        <source>{name} — {locked} tracked updates over {dur}s.</source>
        <translation>{name} — {dur} सेकंड में {locked} ट्रैक किए गए अपडेट।</translation>
    </message>
    <message>
        <source>Azimuth: azimuth error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>अज़ीमुथ: अज़ीमुथ त्रुटि {err}° · पहचान {det}% · झूठा अलार्म {fa}%</translation>
    </message>
    <message>
        <source>Azimuth+Elevation: angular error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>अज़ीमुथ+ऊँचाई: कोणीय त्रुटि {err}° · पहचान {det}% · झूठा अलार्म {fa}%</translation>
    </message>
    <message>
        <source>Scored against {labels} ({n} labels):</source>
        <translation>{labels} ({n} लेबल) के विरुद्ध स्कोर:</translation>
    </message>
    <message>
        <source>Wrote:</source>
        <translation>लिखा गया:</translation>
    </message>
    <message>
        <source>{labels} is beside this recording but holds no readable labels, so the result wasn&apos;t scored. Each line needs a start time, an end time and a direction, tab-separated — for example:</source>
        <translation>{labels} इस रिकॉर्डिंग के पास है पर उसमें पढ़ने योग्य लेबल नहीं हैं, इसलिए परिणाम का स्कोर नहीं बना। हर पंक्ति में टैब से अलग आरंभ समय, अंत समय और दिशा चाहिए — उदाहरण:</translation>
    </message>
    <message>
        <source>DoA applied</source>
        <translation>DoA लागू हुआ</translation>
    </message>
    <message>
        <source>DoA applied to {name} — angular error {err}°, detection {det}%, false alarm {fa}%.</source>
        <translation>{name} पर DoA लागू — कोणीय त्रुटि {err}°, पहचान {det}%, झूठा अलार्म {fa}%।</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values} and {video}.</source>
        <translation>{name} पर DoA लागू — {values} और {video} लिखे गए।</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values}.</source>
        <translation>{name} पर DoA लागू — {values} लिखा गया।</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the AEC Speaker Playback: {error}</source>
        <translation>AEC स्पीकर प्लेबैक शुरू नहीं हो सका: {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? The playback is left unaligned.</source>
        <translation>AEC स्पीकर प्लेबैक कैलिब्रेशन विफल: स्वीप की कोई स्पष्ट गूँज नहीं मिली। क्या AEC स्पीकर चालू है? प्लेबैक बिना संरेखण के छोड़ा गया।</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; the playback now leads the echo by {lead:.1f} ms.</source>
        <translation>AEC स्पीकर प्लेबैक कैलिब्रेट हुआ: गूँज बजने के {ms:.1f} ms बाद माइक तक पहुँचती है; प्लेबैक अब गूँज से {lead:.1f} ms आगे है।</translation>
    </message>
    <message>
        <source>channel {n}</source>
        <translation>चैनल {n}</translation>
    </message>
    <message>
        <source>Choose the AEC Speaker Playback</source>
        <translation>AEC स्पीकर प्लेबैक चुनें</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;All files (*)</source>
        <translation>ऑडियो फ़ाइलें (*.wav *.flac);;सभी फ़ाइलें (*)</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the AEC Speaker Playback: {error}</source>
        <translation>AEC स्पीकर प्लेबैक पढ़ा नहीं जा सका: {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback {name} loaded: it plays when you record.</source>
        <translation>AEC स्पीकर प्लेबैक {name} लोड हुआ: यह रिकॉर्ड करते समय बजता है।</translation>
    </message>
    <message>
        <source>Playback is unavailable while recording — stop the recorder first.</source>
        <translation>रिकॉर्डिंग के दौरान प्लेबैक उपलब्ध नहीं है — पहले रिकॉर्डर रोकें।</translation>
    </message>
    <message>
        <source>{basename}: {source}  ▶  from {time_seconds:.3f} s</source>
        <translation>{basename}: {source}  ▶  {time_seconds:.3f} सेकंड से</translation>
    </message>
    <message>
        <source>AEC Speaker Playback</source>
        <translation>AEC स्पीकर प्लेबैक</translation>
    </message>
    <message>
        <source>(no sample audio available)</source>
        <translation>(कोई नमूना ऑडियो उपलब्ध नहीं)</translation>
    </message>
    <message>
        <source>Live monitoring off.</source>
        <translation>लाइव मॉनिटरिंग बंद।</translation>
    </message>
    <message>
        <source>Live monitoring: track not found.</source>
        <translation>लाइव मॉनिटरिंग: ट्रैक नहीं मिला।</translation>
    </message>
    <message>
        <source>Live monitoring: pick a source first.</source>
        <translation>लाइव मॉनिटरिंग: पहले कोई स्रोत चुनें।</translation>
    </message>
    <message>
        <source>Live monitoring: no factory for &apos;{source}&apos;.</source>
        <translation>लाइव मॉनिटरिंग: &apos;{source}&apos; के लिए कोई फ़ैक्टरी नहीं।</translation>
    </message>
    <message>
        <source>Live monitoring (recording): {source}</source>
        <translation>लाइव मॉनिटरिंग (रिकॉर्डिंग): {source}</translation>
    </message>
    <message>
        <source>Live monitoring: no input device selected.</source>
        <translation>लाइव मॉनिटरिंग: कोई इनपुट डिवाइस नहीं चुना गया।</translation>
    </message>
    <message>
        <source>Live monitoring: {error}</source>
        <translation>लाइव मॉनिटरिंग: {error}</translation>
    </message>
    <message>
        <source>Live monitoring: {source}</source>
        <translation>लाइव मॉनिटरिंग: {source}</translation>
    </message>
    <message>
        <source>Live monitoring isn&apos;t available on an echo-cancelling track.</source>
        <translation>इको रद्द करने वाले ट्रैक पर लाइव मॉनिटरिंग उपलब्ध नहीं है।</translation>
    </message>
    <message>
        <source>One Live Recording at a time — close the current one (its ×) to add another.</source>
        <translation>एक समय में एक ही लाइव रिकॉर्डिंग — दूसरी जोड़ने के लिए मौजूदा को बंद करें (उसका ×)।</translation>
    </message>
    <message>
        <source>No input device available. Connect an input device — it appears in the Input dropdown automatically.</source>
        <translation>कोई इनपुट डिवाइस उपलब्ध नहीं। एक इनपुट डिवाइस जोड़ें — वह इनपुट ड्रॉपडाउन में अपने आप दिखाई देगा।</translation>
    </message>
    <message>
        <source>Add a Live Recording. Choose its Vantrel, then click Record.</source>
        <translation>लाइव रिकॉर्डिंग जोड़ें। उसका Vantrel चुनें, फिर Record पर क्लिक करें।</translation>
    </message>
    <message>
        <source>There is already a Live Recording — close it (its ×) before adding another.</source>
        <translation>एक लाइव रिकॉर्डिंग पहले से है — दूसरी जोड़ने से पहले उसे बंद करें (उसका ×)।</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown.</source>
        <translation>कोई इनपुट डिवाइस नहीं चुना गया। इनपुट ड्रॉपडाउन से एक चुनें।</translation>
    </message>
    <message>
        <source>{basename}: pick hardware then click ● Record.</source>
        <translation>{basename}: हार्डवेयर चुनें, फिर ● रिकॉर्ड पर क्लिक करें।</translation>
    </message>
    <message>
        <source>Another recorder is already capturing — stop it first.</source>
        <translation>एक और रिकॉर्डर पहले से कैप्चर कर रहा है — पहले उसे रोकें।</translation>
    </message>
    <message>
        <source>Couldn&apos;t allocate {n_total} × {n_channels} float32 — reduce RECORDER_MAX_SEC.</source>
        <translation>{n_total} × {n_channels} float32 आवंटित नहीं हो सका — RECORDER_MAX_SEC घटाएँ।</translation>
    </message>
    <message>
        <source>input device</source>
        <translation>इनपुट डिवाइस</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown, then try again.</source>
        <translation>कोई इनपुट डिवाइस नहीं चुना गया। इनपुट ड्रॉपडाउन से एक चुनें, फिर दोबारा कोशिश करें।</translation>
    </message>
    <message>
        <source>Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}…</source>
        <translation>{device_name} से {basename} रिकॉर्ड हो रहा है ({n_channels} ch @ {khz:g} kHz, अधिकतम {max_sec}s)…</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>चल रहा है</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>रुका हुआ</translation>
    </message>
    <message>
        <source>Nothing to export — record first.</source>
        <translation>निर्यात करने को कुछ नहीं — पहले रिकॉर्ड करें।</translation>
    </message>
    <message>
        <source>Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}</source>
        <translation>{filename} निर्यात किया गया ({n_export} ch, {duration_s:.2f}s)।{extra}</translation>
    </message>
    <message>
        <source>Downloading samples…</source>
        <translation>नमूने डाउनलोड हो रहे हैं…</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>नमूने</translation>
    </message>
    <message>
        <source>Sample download cancelled.</source>
        <translation>नमूना डाउनलोड रद्द किया गया।</translation>
    </message>
    <message>
        <source>This sample is no longer available online — check for an application update.</source>
        <translation>यह नमूना अब ऑनलाइन उपलब्ध नहीं है — ऐप्लिकेशन का अपडेट देखें।</translation>
    </message>
    <message>
        <source>Sample download failed: {error}</source>
        <translation>नमूना डाउनलोड विफल: {error}</translation>
    </message>
    <message>
        <source>Close the Transcription windows and wait for any sample download to finish before clearing the cache.</source>
        <translation>कैश साफ़ करने से पहले प्रतिलेखन विंडो बंद करें और किसी भी नमूना डाउनलोड के पूरा होने की प्रतीक्षा करें।</translation>
    </message>
    <message>
        <source>Clear Cache failed: {error}</source>
        <translation>कैश साफ़ करना विफल: {error}</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models ({size} MB)?</source>
        <translation>डाउनलोड की गई नमूना रिकॉर्डिंग और स्पीच-टू-टेक्स्ट मॉडल ({size} MB) हटाएँ?</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>कैश साफ़ करें</translation>
    </message>
    <message>
        <source>Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}</source>
        <translation>कैश आंशिक रूप से साफ़ हुआ: {count} फ़ाइल(ें) हटाई नहीं जा सकीं, जैसे {path}</translation>
    </message>
    <message>
        <source>Cache cleared ({size} MB).</source>
        <translation>कैश साफ़ हुआ ({size} MB)।</translation>
    </message>
    <message>
        <source>  1. Right-click the speaker icon in the taskbar → “Sound settings”.
  2. Click the device under “Output” → “Properties”.
  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).</source>
        <translation>  1. टास्कबार में स्पीकर आइकन पर राइट-क्लिक करें → “Sound settings”।
  2. “Output” के नीचे डिवाइस पर क्लिक करें → “Properties”।
  3. “Format” में 48000 Hz वाला विकल्प चुनें (जैसे “24 bit, 48000 Hz”)।</translation>
    </message>
    <message>
        <source>  1. Open Audio MIDI Setup (Applications → Utilities).
  2. Select this device in the sidebar.
  3. Set “Format” to 48000 Hz.</source>
        <translation>  1. Audio MIDI Setup खोलें (Applications → Utilities)।
  2. साइडबार में यह डिवाइस चुनें।
  3. “Format” को 48000 Hz पर सेट करें।</translation>
    </message>
    <message>
        <source>  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).
  2. Select this device&apos;s output profile.
  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio configuration.</source>
        <translation>  1. अपनी ध्वनि सेटिंग्स खोलें (जैसे pavucontrol, या GNOME/KDE Sound)।
  2. इस डिवाइस का आउटपुट प्रोफ़ाइल चुनें।
  3. 48000 Hz सैंपल रेट चुनें, या अपने PipeWire / PulseAudio कॉन्फ़िगरेशन में default-sample-rate = 48000 सेट करें।</translation>
    </message>
    <message>
        <source>This output device isn&apos;t configured for 48 kHz.
To fix this issue:
</source>
        <translation>यह आउटपुट डिवाइस 48 kHz पर सेट नहीं है।
इसे ठीक करने के लिए:
</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D), then azimuth only (1D).</source>
        <translation>खोज: दिगंश और उन्नयन (2D), फिर केवल दिगंश (1D)।</translation>
    </message>
    <message>
        <source>Search: azimuth only (1D).</source>
        <translation>खोज: केवल दिगंश (1D)।</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D).</source>
        <translation>खोज: दिगंश और उन्नयन (2D)।</translation>
    </message>
    <message>
        <source>Dominant direction (azimuth 0° straight ahead, positive to the right):</source>
        <translation>प्रमुख दिशा (दिगंश 0° ठीक सामने, दाईं ओर धनात्मक):</translation>
    </message>
    <message>
        <source>Dominant directions (azimuth 0° straight ahead, positive to the right):</source>
        <translation>प्रमुख दिशाएँ (दिगंश 0° ठीक सामने, दाईं ओर धनात्मक):</translation>
    </message>
    <message>
        <source>azimuth {az}° — {share}% of tracked updates</source>
        <translation>दिगंश {az}° — ट्रैक किए गए अपडेट का {share}%</translation>
    </message>
    <message>
        <source>azimuth {az}°, elevation {el}° — {share}% of tracked updates</source>
        <translation>दिगंश {az}°, उन्नयन {el}° — ट्रैक किए गए अपडेट का {share}%</translation>
    </message>
    <message>
        <source>This recording&apos;s folder belongs to the program or can&apos;t be written, so the results went to {folder}</source>
        <translation>इस रिकॉर्डिंग का फ़ोल्डर प्रोग्राम का है या उसमें लिखा नहीं जा सकता, इसलिए परिणाम {folder} में गए</translation>
    </message>
    <message>
        <source>Can&apos;t play: {error}</source>
        <translation>चला नहीं सकते: {error}</translation>
    </message>
    <message>
        <source>Playback stopped at {time_seconds:.3f} s: the output device stopped playing — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track to play again.</source>
        <translation>प्लेबैक {time_seconds:.3f} सेकंड पर रुका: आउटपुट डिवाइस ने बजाना बंद कर दिया — हो सकता है वह निकाल दिया गया हो, या उसका साउंड सर्वर रुक गया हो। आउटपुट सूची में कोई डिवाइस चुनें, फिर दोबारा चलाने के लिए किसी ट्रैक पर क्लिक करें।</translation>
    </message>
    <message>
        <source>Nothing was recorded: the input device delivered no audio before the take ended. Check that it is connected and not muted, then try again.</source>
        <translation>कुछ भी रिकॉर्ड नहीं हुआ: टेक समाप्त होने से पहले इनपुट डिवाइस ने कोई ऑडियो नहीं दिया। जाँचें कि वह जुड़ा है और म्यूट नहीं है, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>{count} problems; the latest: {text}</source>
        <translation>{count} समस्याएँ; नवीनतम: {text}</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>समस्याएँ</translation>
    </message>
    <message>
        <source>{count} problems were reported, oldest first:</source>
        <translation>{count} समस्याएँ बताई गईं, सबसे पुरानी पहले:</translation>
    </message>
    <message>
        <source>Details…</source>
        <translation>विवरण…</translation>
    </message>
    <message>
        <source>{basename}: {file} was not used: {reason}</source>
        <translation>{basename}: {file} का उपयोग नहीं हुआ: {reason}</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>रद्द किया जा रहा है…</translation>
    </message>
    <message>
        <source>Plugin loading cancelled: {n} file(s) not loaded.</source>
        <translation>प्लगइन लोड करना रद्द किया गया: {n} फ़ाइल(ें) लोड नहीं हुईं।</translation>
    </message>
    <message>
        <source>Preparing the kits for this computer (done once): {seconds} s so far…</source>
        <translation>इस कंप्यूटर के लिए किट तैयार किए जा रहे हैं (केवल एक बार): अब तक {seconds} सेकंड…</translation>
    </message>
    <message>
        <source>Plugins folder</source>
        <translation>प्लगइन फ़ोल्डर</translation>
    </message>
    <message>
        <source>These plugins in the plugins folder could not be loaded:

{details}</source>
        <translation>प्लगइन फ़ोल्डर के ये प्लगइन लोड नहीं हो सके:

{details}</translation>
    </message>
    <message>
        <source>The kit file {file} was not used: {reason}</source>
        <translation>किट फ़ाइल {file} का उपयोग नहीं किया गया: {reason}</translation>
    </message>
    <message>
        <source>No output device</source>
        <translation>कोई आउटपुट डिवाइस नहीं</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server could not be reached. Check the internet connection, then try again.</source>
        <translation>सैंपल डाउनलोड नहीं हो सका: उसके सर्वर तक नहीं पहुँचा जा सका। इंटरनेट कनेक्शन जाँचें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: the transfer broke off before it ended. Check the internet connection, then try again.</source>
        <translation>सैंपल डाउनलोड नहीं हो सका: ट्रांसफ़र पूरा होने से पहले टूट गया। इंटरनेट कनेक्शन जाँचें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server refused the request. Try again later; if it keeps failing, check for an application update.</source>
        <translation>सैंपल डाउनलोड नहीं हो सका: उसके सर्वर ने अनुरोध अस्वीकार कर दिया। बाद में फिर से कोशिश करें; अगर यह विफल होता रहे, तो ऐप्लिकेशन अपडेट देखें।</translation>
    </message>
    <message>
        <source>The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if it keeps failing, check for an application update.</source>
        <translation>सैंपल क्षतिग्रस्त होकर डाउनलोड हुआ (वह अपने चेकसम से मेल नहीं खाया) और रखा नहीं गया। फिर से कोशिश करें; अगर यह विफल होता रहे, तो ऐप्लिकेशन अपडेट देखें।</translation>
    </message>
    <message>
        <source>It is in your calibrations folder {folder}, from which calibrations load at every start.</source>
        <translation>यह आपके कैलिब्रेशन फ़ोल्डर {folder} में है, जहाँ से कैलिब्रेशन हर शुरुआत में लोड होते हैं।</translation>
    </message>
    <message>
        <source>The input device opened but delivered no audio within {seconds} s — it may be suspended, muted or in use by another program. Nothing was recorded: check the device, then try again.</source>
        <translation>इनपुट डिवाइस खुला, पर {seconds} सेकंड में कोई ऑडियो नहीं आया — हो सकता है वह निलंबित, म्यूट या किसी दूसरे प्रोग्राम के उपयोग में हो। कुछ भी रिकॉर्ड नहीं हुआ: डिवाइस जाँचें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The take ended after {captured} s: the input device stopped delivering audio for {seconds} s — it may have been unplugged, or its sound server stopped. What was captured is kept.</source>
        <translation>टेक {captured} सेकंड के बाद समाप्त हुआ: इनपुट डिवाइस ने {seconds} सेकंड तक ऑडियो नहीं दिया — हो सकता है वह निकाल दिया गया हो, या उसका साउंड सर्वर रुक गया हो। जो कैप्चर हुआ वह रखा गया है।</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>अज्ञात त्रुटि</translation>
    </message>
    <message>
        <source>Detected &lt;b&gt;{product_name}&lt;/b&gt;, which is not in raw mode.&lt;br&gt;&lt;br&gt;The recorder needs the device in raw mode (12 ch, 48 kHz). Switch it now by sending &lt;code&gt;{cmd}&lt;/code&gt; on {com_port}?&lt;br&gt;&lt;br&gt;The device will reboot and re-enumerate as &quot;Kelvarinth Raw&quot;. If you decline, the device is left out of the Input dropdown.</source>
        <translation>&lt;b&gt;{product_name}&lt;/b&gt; मिला, जो रॉ मोड में नहीं है।&lt;br&gt;&lt;br&gt;रिकॉर्डर को डिवाइस रॉ मोड (12 चैनल, 48 kHz) में चाहिए। क्या अभी {com_port} पर &lt;code&gt;{cmd}&lt;/code&gt; भेजकर इसे बदलें?&lt;br&gt;&lt;br&gt;डिवाइस फिर से चालू होकर &quot;Kelvarinth Raw&quot; के रूप में दिखेगा। मना करने पर डिवाइस इनपुट सूची से बाहर रहेगा।</translation>
    </message>
    <message>
        <source>Failed to send &apos;{cmd}&apos;: {error}</source>
        <translation>&apos;{cmd}&apos; भेजा नहीं जा सका: {error}</translation>
    </message>
    <message>
        <source>Recording {n}</source>
        <translation>रिकॉर्डिंग {n}</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>रिकॉर्डिंग</translation>
    </message>
    <message>
        <source>Export recording</source>
        <translation>रिकॉर्डिंग निर्यात करें</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>WAV फ़ाइलें (*.wav)</translation>
    </message>
    <message>
        <source>Export processed .wav</source>
        <translation>संसाधित .wav निर्यात करें</translation>
    </message>
    <message>
        <source>no application is registered for this file</source>
        <translation>इस फ़ाइल के लिए कोई एप्लिकेशन पंजीकृत नहीं है</translation>
    </message>
    <message>
        <source>{file} doesn&apos;t exist.</source>
        <translation>{file} मौजूद नहीं है।</translation>
    </message>
    <message>
        <source>No audio recording found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>{file} के पास कोई ऑडियो रिकॉर्डिंग नहीं मिली।

उसी फ़ोल्डर में {expected} होनी चाहिए।</translation>
    </message>
    <message>
        <source>No video found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>{file} के पास कोई वीडियो नहीं मिला।

उसी फ़ोल्डर में {expected} होना चाहिए।</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} Hz.</source>
        <translation>{file} {found} Hz पर है; आगमन-दिशा (DoA) ट्रैकर {needed} Hz पर चलता है।</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); this recording&apos;s direction-of-arrival (DoA) tracker needs at least {needed}.</source>
        <translation>{file} में {found} चैनल हैं; इस रिकॉर्डिंग के आगमन-दिशा (DoA) ट्रैकर को कम से कम {needed} चाहिए।</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the video {file}.</source>
        <translation>वीडियो {file} पढ़ा नहीं जा सका।</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the Pellavine&apos;s direction-of-arrival (DoA) runs at {needed} Hz.</source>
        <translation>{file} {found} Hz पर है; Pellavine की आगमन-दिशा (DoA) {needed} Hz पर चलती है।</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); the Pellavine&apos;s direction-of-arrival (DoA) needs its W, X, Y and Z columns.</source>
        <translation>{file} में {found} चैनल हैं; Pellavine की आगमन-दिशा (DoA) को उसके W, X, Y और Z कॉलम चाहिए।</translation>
    </message>
    <message>
        <source>The video {file} couldn&apos;t be finished.</source>
        <translation>वीडियो {file} पूरा नहीं हो सका।</translation>
    </message>
    <message>
        <source>The analysis of {name} stopped: {error}.</source>
        <translation>{name} का विश्लेषण रुक गया: {error}।</translation>
    </message>
    <message>
        <source>no file manager is registered</source>
        <translation>कोई फ़ाइल मैनेजर पंजीकृत नहीं है</translation>
    </message>
    <message>
        <source>the Generalized Beamformer is not available in this build</source>
        <translation>इस बिल्ड में Generalized Beamformer उपलब्ध नहीं है</translation>
    </message>
    <message>
        <source>no Generalized Beamformer takes a {n}-microphone calibration</source>
        <translation>कोई Generalized Beamformer {n} माइक्रोफ़ोन वाला कैलिब्रेशन नहीं लेता</translation>
    </message>
    <message>
        <source>it is damaged or not a Generalized Beamformer calibration</source>
        <translation>यह क्षतिग्रस्त है या Generalized Beamformer कैलिब्रेशन नहीं है</translation>
    </message>
    <message>
        <source>This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the labelled stretch or the microphones&apos; channels). The log says what.</source>
        <translation>इस टेक का कैलिब्रेशन नहीं हो सकता: इसमें वह कुछ नहीं है जो कैलिब्रेटर को चाहिए (इसके लेबल, लेबल वाले हिस्से में वाणी या माइक्रोफ़ोन के चैनल)। क्या कमी है, यह लॉग बताता है।</translation>
    </message>
    <message>
        <source>The calibration stopped: {error}.</source>
        <translation>कैलिब्रेशन रुक गया: {error}।</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>इसे पढ़ा नहीं जा सका</translation>
    </message>
    <message>
        <source>it is larger than such a file may be</source>
        <translation>यह ऐसी फ़ाइल की अनुमत सीमा से बड़ी है</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>यह UTF-8 टेक्स्ट नहीं है</translation>
    </message>
    <message>
        <source>it holds more than {n} labels</source>
        <translation>इसमें {n} से अधिक लेबल हैं</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>यह मान्य JSON नहीं है</translation>
    </message>
    <message>
        <source>it is not a DoA take file</source>
        <translation>यह DoA टेक फ़ाइल नहीं है</translation>
    </message>
    <message>
        <source>some of its values are of the wrong kind or out of range</source>
        <translation>इसके कुछ मान गलत प्रकार के हैं या सीमा से बाहर हैं</translation>
    </message>
    <message>
        <source>the video it names is not there</source>
        <translation>इसमें जिस वीडियो का नाम है वह मौजूद नहीं है</translation>
    </message>
    <message>
        <source>its reader failed (the log has the details)</source>
        <translation>इसे पढ़ना विफल रहा (विवरण लॉग में है)</translation>
    </message>
    <message>
        <source>no audio container is known for the extension {ext}</source>
        <translation>एक्सटेंशन {ext} के लिए कोई ऑडियो फ़ॉर्मेट ज्ञात नहीं है</translation>
    </message>
    <message>
        <source>the file to replace is not a regular file</source>
        <translation>बदली जाने वाली चीज़ सामान्य फ़ाइल नहीं है</translation>
    </message>
    <message>
        <source>Failed to open log file {path}: {error}</source>
        <translation>लॉग फ़ाइल {path} नहीं खुल सकी: {error}</translation>
    </message>
    <message>
        <source>Failed to open settings file {path}: {error}</source>
        <translation>सेटिंग्स फ़ाइल {path} नहीं खुल सकी: {error}</translation>
    </message>
    <message>
        <source>Failed to open plugins folder {path}: {error}</source>
        <translation>प्लगइन फ़ोल्डर {path} नहीं खुल सका: {error}</translation>
    </message>
    <message>
        <source>Failed to open samples folder {path}: {error}</source>
        <translation>नमूना फ़ोल्डर {path} नहीं खुल सका: {error}</translation>
    </message>
    <message>
        <source>Failed to open the Generalized Beamformer folder {path}: {error}</source>
        <translation>Generalized Beamformer फ़ोल्डर {path} नहीं खुल सका: {error}</translation>
    </message>
    <message>
        <source>its update library could not be loaded (the log has the details)</source>
        <translation>उसकी अपडेट लाइब्रेरी लोड नहीं हो सकी (विवरण लॉग में है)</translation>
    </message>
    <message>
        <source>its serial port could not be opened</source>
        <translation>उसका सीरियल पोर्ट खोला नहीं जा सका</translation>
    </message>
    <message>
        <source>the board did not take the command (the log has the details)</source>
        <translation>बोर्ड ने आदेश स्वीकार नहीं किया (विवरण लॉग में है)</translation>
    </message>
    <message>
        <source>the recording does not fit this mode&apos;s input (the log has the details)</source>
        <translation>यह रिकॉर्डिंग इस मोड के इनपुट से मेल नहीं खाती (विवरण लॉग में है)</translation>
    </message>
    <message>
        <source>The input device delivered fewer channels than the take records — its settings may have changed during the take. The take was not kept: check the device, then try again.</source>
        <translation>इनपुट डिवाइस ने टेक में रिकॉर्ड होने वाले चैनलों से कम चैनल दिए — हो सकता है टेक के दौरान उसकी सेटिंग बदल गई हों। टेक नहीं रखा गया: डिवाइस जाँचें, फिर से कोशिश करें।</translation>
    </message>
</context>
<context>
    <name>PolarPatternWindow</name>
    <message>
        <source>Acoustic Measurements</source>
        <translation>ध्वनिक मापन</translation>
    </message>
    <message>
        <source>Stimulus:</source>
        <translation>उद्दीपन:</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>स्वीप</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>वाणी</translation>
    </message>
    <message>
        <source>A 1 s logarithmic sweep, deconvolved into
impulse responses (kvtools&apos; polar_plot).
A denoiser suppresses a sweep as noise:
judge AI modes under Speech.</source>
        <translation>1 s का लघुगणकीय स्वीप, डीकन्वॉल्व करके
आवेग प्रतिक्रियाएँ (kvtools का polar_plot)।
डीनॉइज़र स्वीप को शोर मानकर दबा देता है:
AI मोड को वाणी से आँकें।</translation>
    </message>
    <message>
        <source>12 s of speech; the output&apos;s level on the
frames where the speech is active. The track
runs exactly as configured, AI included, so
nonlinear and AI modes can be judged.</source>
        <translation>12 s वाणी; जिन फ़्रेमों में वाणी सक्रिय है, उन पर
आउटपुट का स्तर। ट्रैक AI सहित ठीक वैसे ही
चलता है जैसे कॉन्फ़िगर है, इसलिए
अरैखिक और AI मोड आँके जा सकते हैं।</translation>
    </message>
    <message>
        <source>Polar Plot</source>
        <translation>ध्रुवीय आरेख</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>हीटमैप</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>संवेदनशीलता</translation>
    </message>
    <message>
        <source>Noise PSD</source>
        <translation>शोर PSD</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>PNG सहेजें…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>बंद करें</translation>
    </message>
    <message>
        <source>Loading the measurement…</source>
        <translation>मापन लोड हो रहा है…</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>पूर्ण।</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>विफल।</translation>
    </message>
    <message>
        <source>Save Figure</source>
        <translation>चित्र सहेजें</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>PNG छवि (*.png)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>अज्ञात त्रुटि</translation>
    </message>
    <message>
        <source>The pattern cannot be computed for this mode and measurement; the log says why.</source>
        <translation>इस मोड और माप के लिए पैटर्न की गणना नहीं हो सकती; कारण लॉग में है।</translation>
    </message>
    <message>
        <source>The pattern could not be made: {error}.</source>
        <translation>पैटर्न नहीं बन सका: {error}।</translation>
    </message>
    <message>
        <source>The measurement {file} could not be read: {error}.</source>
        <translation>माप {file} पढ़ा नहीं जा सका: {error}।</translation>
    </message>
    <message>
        <source>This mode has no acoustic measurement.</source>
        <translation>इस मोड का कोई ध्वनिक माप नहीं है।</translation>
    </message>
    <message>
        <source>The measurement&apos;s channels do not match the inputs of this mode&apos;s kit.</source>
        <translation>इस माप के चैनल इस मोड की किट के इनपुट से मेल नहीं खाते।</translation>
    </message>
    <message>
        <source>The measurement lacks a channel that this mode&apos;s kit reads.</source>
        <translation>इस माप में वह चैनल नहीं है जिसे इस मोड की किट पढ़ती है।</translation>
    </message>
    <message>
        <source>The measurement holds no angles.</source>
        <translation>इस माप में कोई कोण नहीं है।</translation>
    </message>
    <message>
        <source>The measurement holds no channels.</source>
        <translation>इस माप में कोई चैनल नहीं है।</translation>
    </message>
    <message>
        <source>The measurement&apos;s sample rate is too low.</source>
        <translation>इस माप की सैंपल दर बहुत कम है।</translation>
    </message>
    <message>
        <source>The measurement holds no spectrum inside the frequency range of the figures.</source>
        <translation>इस माप में चित्रों की आवृत्ति सीमा के भीतर कोई स्पेक्ट्रम नहीं है।</translation>
    </message>
    <message>
        <source>The measurement&apos;s noise spectrum does not cover all of its channels.</source>
        <translation>इस माप का शोर स्पेक्ट्रम उसके सभी चैनलों को नहीं ढकता।</translation>
    </message>
    <message>
        <source>The track has no kit to run: pick a mode of a loaded kit, then try again.</source>
        <translation>इस ट्रैक के पास चलाने के लिए कोई किट नहीं है: किसी लोड की गई किट का मोड चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>The output clips at every calibration gain, so the pattern cannot be measured.</source>
        <translation>हर कैलिब्रेशन गेन पर आउटपुट क्लिप होता है, इसलिए पैटर्न मापा नहीं जा सकता।</translation>
    </message>
    <message>
        <source>The speech clip holds no speech to measure.</source>
        <translation>भाषण क्लिप में मापने योग्य कोई भाषण नहीं है।</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the items of a list: the settings, the angles</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Calibrating the input level ({gain} dB, {angle} deg)</source>
        <translation>इनपुट स्तर का अंशांकन ({gain} dB, {angle}°)</translation>
    </message>
    <message>
        <source>Angle {angle} deg</source>
        <translation>कोण {angle}°</translation>
    </message>
    <message>
        <source>Output noise</source>
        <translation>आउटपुट शोर</translation>
    </message>
    <message>
        <source>{name} = {value} (reference {reference})</source>
        <translation>{name} = {value} (संदर्भ: {reference})</translation>
    </message>
    <message>
        <source>Differs from kvtools&apos; reference run: {settings}</source>
        <translation>kvtools के संदर्भ रन से भिन्न: {settings}</translation>
    </message>
    <message>
        <source>No capsule input to reference the front response against</source>
        <translation>सामने की प्रतिक्रिया की तुलना के लिए कोई कैप्सूल इनपुट नहीं</translation>
    </message>
    <message>
        <source>The measurement carries no noise spectrum</source>
        <translation>मापन में कोई शोर स्पेक्ट्रम नहीं है</translation>
    </message>
    <message>
        <source>Silent output (a null) at {angles} deg</source>
        <translation>{angles}° पर मौन आउटपुट (एक शून्य)</translation>
    </message>
    <message>
        <source>Input lowered by {gain} dB so the output peaks under {peak}</source>
        <translation>इनपुट {gain} dB घटाया गया ताकि आउटपुट का शिखर {peak} से नीचे रहे</translation>
    </message>
    <message>
        <source>The AI denoiser cannot be turned off in the reference run of this mode</source>
        <translation>इस मोड के संदर्भ रन में AI डीनॉइज़र बंद नहीं किया जा सकता</translation>
    </message>
    <message>
        <source>An adaptive null on the wearer: no fixed pattern to measure</source>
        <translation>पहनने वाले पर एक अनुकूली शून्य: मापने के लिए कोई स्थिर पैटर्न नहीं</translation>
    </message>
    <message>
        <source>A control signal, not audio</source>
        <translation>एक नियंत्रण संकेत, ऑडियो नहीं</translation>
    </message>
    <message>
        <source>It steers toward the talker: no fixed pattern to measure</source>
        <translation>यह वक्ता की ओर मुड़ता है: मापने के लिए कोई स्थिर पैटर्न नहीं</translation>
    </message>
    <message>
        <source>The modules were not measured on the turntable</source>
        <translation>मॉड्यूल टर्नटेबल पर नहीं मापे गए</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation>(कोई नहीं)</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation>इक्वलाइज़ किया गया सर्वदिशात्मक माइक्रोफ़ोन
सिग्नल देता है, जो प्रदर्शन की तुलना के लिए
संदर्भ के रूप में उपयोग होता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation>इक्वलाइज़ किया गया डाइपोल माइक्रोफ़ोन सिग्नल
देता है, जो हार्डवेयर की शुद्ध दिशात्मकता
दिखाता है।</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation>वक्ता के मुँह की ओर एक स्थिर, विरूपण-रहित
बीमफ़ॉर्मर, जो आवाज़ की स्वाभाविक गुणवत्ता बनाए
रखता है।</translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation>QM410 Linear Cardioid, एक इको कैंसलर के
बाद, जो लाउडस्पीकर से बजने वाली आवाज़ को
दोनों माइक्रोफ़ोन से हटा देता है।</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation>एक बीमफ़ॉर्मर जो पृष्ठभूमि शोर को कम करने के लिए
ध्रुवीय पैटर्न गतिशील रूप से बदलता है, और विरूपण
न्यूनतम रखता है।</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation>एक बीमफ़ॉर्मर जो पृष्ठभूमि शोर को कम करने के लिए
ध्रुवीय पैटर्न गतिशील रूप से बदलता है, प्लोसिव
हटाने और विरूपण न्यूनतम रखने के लिए ट्यून किया गया।</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation>एक बीमफ़ॉर्मर जो पृष्ठभूमि शोर को कम करने के
लिए ध्रुवीय पैटर्न गतिशील रूप से बदलता है, दखल
देने वाली बोली को बेहतर दबाने के लिए ट्यून किया गया।</translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation>एक अनुकूली बीमफ़ॉर्मर को समानांतर चलने वाले AI
डीनॉइज़र के साथ जोड़ता है, ताकि कम CPU उपयोग के
साथ अधिक मज़बूत शोर दमन मिले।</translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation>एक उन्नत बीमफ़ॉर्मर, जो पृष्ठभूमि शोर को अधिक
मज़बूती से दबाता है, पर कुछ विरूपण और
आर्टिफ़ैक्ट लाता है।</translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation>स्थिर बीम के ऊपर अरैखिक दमन: पृष्ठभूमि
शोर का अधिक मज़बूत दमन, पर कुछ विरूपण और
आर्टिफ़ैक्ट के साथ।</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation>इक्वलाइज़ किया गया डाइपोल माइक्रोफ़ोन सिग्नल
देता है, जो हार्डवेयर की शुद्ध दिशात्मकता
दिखाता है।</translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation>एक उन्नत बीमफ़ॉर्मर, जो पृष्ठभूमि शोर का
अधिक मज़बूत दमन करता है।</translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation>एक एंटी-स्पीच बीमफ़ॉर्मर, जो पहनने वाले की
आवाज़ को अस्वीकार करके आसपास की परिवेशी
ध्वनि को कैप्चर करता है।</translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation>एक रैखिक बीमफ़ॉर्मर, जो अपनी दिशात्मकता को
आसपास के माहौल के अनुसार ढालता है।</translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation>वाक्-से-पाठ के लिए ट्यून किया गया स्थिर बीम:
AI डीनॉइज़र बीम का मार्गदर्शन करता है पर
ऑडियो पर कभी लागू नहीं होता, जिससे आवाज़ की
शुद्धता बनी रहती है।</translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation>वही ट्रांसक्रिप्शन बीम, जो किसी स्थिर कोण के
बजाय प्रमुख वक्ता की ओर स्वयं मुड़ता है।</translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation>बिना किसी EQ के कच्चा माइक्रोफ़ोन आउटपुट</translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation>vessary माइक के कच्चे आउटपुट पर EQ लागू करता
है। उपयोगकर्ता के मुँह से 5cm की दूरी के लिए
ट्यून किया गया।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation>इक्वलाइज़ किया गया सर्वदिशात्मक माइक्रोफ़ोन
सिग्नल देता है, जो कई दिशाओं से आवाज़ कैप्चर
करने या प्रदर्शन की तुलना के लिए संदर्भ के रूप
में उपयोग होता है।</translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation>कई वॉइस पिकअप विकल्प देता है, ताकि
पृष्ठभूमि शोर घटाते हुए उच्च-गुणवत्ता
ऑडियो कैप्चर हो सके।</translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation>स्थिर कार्डियोइड बाएँ/दाएँ पिकअप पैटर्न से
स्थान का स्वाभाविक एहसास बनाता है, जो संगीत,
कमरे की रिकॉर्डिंग और अन्य इमर्सिव सामग्री
के लिए आदर्श है।</translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation>एक अरैखिक शॉटगन बीम: Linear Shotgun से अधिक मज़बूत
ऑफ़-एक्सिस शोर दमन, वैकल्पिक AI डीनॉइज़र (AI सेटिंग)
के साथ।</translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation>अरैखिक शॉटगन बीम, जिसमें एक AI डीनॉइज़र बीमफ़ॉर्मर को
फ़ीड करता है (साइड-चेन) और आउटपुट पर दूसरा AI डीनॉइज़र
लगता है, सबसे मज़बूत शोर दमन के लिए।</translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation>ऑडियो नहीं, नियंत्रण सिग्नल, किट के अक्षों
में: वक्ता का दिगंश, +Y की ओर 0°, -X की ओर
धनात्मक, -180° से 180° को -1 से 1 के रूप में।</translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation>ऑडियो नहीं, स्टीरियो नियंत्रण सिग्नल, किट के
अक्षों में। Ch1: दिगंश, +Y की ओर 0°, -X की ओर
धनात्मक, -180° से 180° को -1 से 1 के रूप में।
Ch2: उन्नयन, X-Y तल में 0°, +Z की ओर धनात्मक,
-90° से 90° को -0.5 से 0.5 के रूप में।</translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation>बाएँ और दाएँ लक्षित दो कार्डियोइड बीम,
स्टीरियो जोड़ी के रूप में, चौड़ाई और स्थान के
स्वाभाविक एहसास के लिए।</translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation>एक बीमफ़ॉर्मर जो किसी स्थिर कोण के बजाय
प्रमुख वक्ता की ओर स्वयं मुड़ता है, बिना
स्थिर शोर दमन के।</translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation>वही स्वतः-दिशा बदलने वाला बीमफ़ॉर्मर, स्थिर
शोर दमन के साथ, पंखों और हम जैसी लगातार
पृष्ठभूमि ध्वनियों के लिए।</translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation>कम CPU लागत के लिए ट्यून किया गया स्वतः-दिशा
बीम: तीन माइक्रोफ़ोन से वक्ता को ट्रैक करता
है, और अन्य ऑटो-स्टीयरिंग मोड से हल्के दिशा
अनुमान का उपयोग करता है, जिससे कुछ सटीकता कम
होती है।</translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation>वाक्-से-पाठ के लिए दूर-क्षेत्र बीम: कमरे की
प्रतिध्वनि हटाता है, किसी भी दिशा से वक्ता की
ओर मुड़ता है, और बचे हुए हिस्से को दबाता है।</translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation>एक अरैखिक बीमफ़ॉर्मर को समानांतर चलने वाले AI
डीनॉइज़र के साथ जोड़ता है, ताकि कम CPU उपयोग के
साथ अधिक मज़बूत शोर दमन मिले।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation>इक्वलाइज़ किया गया सर्वदिशात्मक माइक्रोफ़ोन सिग्नल देता
है, जो प्रदर्शन की तुलना के लिए संदर्भ के रूप में उपयोग
होता है।</translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation>एक संकीर्ण, अत्यधिक दिशात्मक बीमफ़ॉर्मर जो
सभी छह माइक्रोफ़ोन को जोड़कर सामने की आवाज़
को अधिकतम कैप्चर करता है और ऑफ़-एक्सिस शोर
को मज़बूती से दबाता है।</translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation>ऐरे के सर्वदिशात्मक माइक्रोफ़ोन का आउटपुट।</translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation>सात कार्डियोइड माइक्रोफ़ोन का योग, जो छत
से कमरे की ओर हैं।</translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation>एक अकेले कार्डियोइड माइक्रोफ़ोन (Y1) का आउटपुट।</translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation>चारों कार्डियोइड माइक्रोफ़ोन को जोड़कर अधिक
संकीर्ण बीमफ़ॉर्मर बनाता है।</translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation>बीमफ़ॉर्मर को प्रमुख वक्ता की ओर मोड़ता है।</translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation>बीमफ़ॉर्मर को एक स्थिर दिगंश और उन्नयन
की ओर मोड़ता है (डिग्री में, जैसा DoA
विंडो का Grid रीडआउट दिखाता है)।</translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation>ऐरे के पहले माइक्रोफ़ोन का आउटपुट।</translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation>ऐरे के सभी माइक्रोफ़ोन को जोड़कर अधिक
संकीर्ण बीमफ़ॉर्मर बनाता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation>बाईं टेंपल जोड़ी के इक्वलाइज़ किए गए
सर्वदिशात्मक माइक्रोफ़ोन का सिग्नल, जो
प्रदर्शन की तुलना के लिए संदर्भ के रूप में
उपयोग होता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation>बाईं टेंपल जोड़ी के इक्वलाइज़ किए गए डाइपोल
माइक्रोफ़ोन का सिग्नल, जो हार्डवेयर की शुद्ध
दिशात्मकता दिखाता है।</translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>दोनों टेंपल पर एक बीमफ़ॉर्मर, जो पहनने वाले के
मुँह की ओर लक्षित है ताकि उपयोगकर्ता की आवाज़
की गुणवत्ता बेहतर हो।</translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>बाईं टेंपल पर एक बीमफ़ॉर्मर, जो पहनने वाले के
मुँह की ओर लक्षित है ताकि उपयोगकर्ता की आवाज़
की गुणवत्ता बेहतर हो।</translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>बाईं टेंपल पर एक बीमफ़ॉर्मर, जो उपयोगकर्ता
की आवाज़ को अस्वीकार करके आसपास की परिवेशी
ध्वनि कैप्चर करता है।</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation>नोज़ ब्रिज और बाईं टेंपल पर एक बीमफ़ॉर्मर, जो
पहनने वाले के मुँह की ओर लक्षित है ताकि
उपयोगकर्ता की आवाज़ की गुणवत्ता बेहतर हो।</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>नोज़ ब्रिज पर एक बीमफ़ॉर्मर, जो पहनने वाले के
मुँह की ओर लक्षित है ताकि उपयोगकर्ता की आवाज़
की गुणवत्ता बेहतर हो।</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>नोज़ ब्रिज पर एक बीमफ़ॉर्मर, जो उपयोगकर्ता
की आवाज़ को अस्वीकार करके आसपास की परिवेशी
ध्वनि कैप्चर करता है।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>बाईं टेंपल जोड़ी पर एक स्थिर एंटी-स्पीच
बीमफ़ॉर्मर: पहनने वाले की आवाज़ को
अस्वीकार करके आसपास की परिवेशी ध्वनि
कैप्चर करता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>बाईं टेंपल जोड़ी पर पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 32 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation>नोज़ ब्रिज जोड़ी के इक्वलाइज़ किए गए
सर्वदिशात्मक माइक्रोफ़ोन का सिग्नल, जो
प्रदर्शन की तुलना के लिए संदर्भ के रूप में
उपयोग होता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation>नोज़ ब्रिज जोड़ी के इक्वलाइज़ किए गए डाइपोल
माइक्रोफ़ोन का सिग्नल, जो हार्डवेयर की शुद्ध
दिशात्मकता दिखाता है।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>नोज़ ब्रिज जोड़ी पर एक स्थिर एंटी-स्पीच
बीमफ़ॉर्मर: पहनने वाले की आवाज़ को
अस्वीकार करके आसपास की परिवेशी ध्वनि
कैप्चर करता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>नोज़ ब्रिज जोड़ी पर पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 32 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation>दाईं टेंपल जोड़ी के इक्वलाइज़ किए गए
सर्वदिशात्मक माइक्रोफ़ोन का सिग्नल, जो
प्रदर्शन की तुलना के लिए संदर्भ के रूप में
उपयोग होता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation>दाईं टेंपल जोड़ी के इक्वलाइज़ किए गए डाइपोल
माइक्रोफ़ोन का सिग्नल, जो हार्डवेयर की शुद्ध
दिशात्मकता दिखाता है।</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation>दाईं टेंपल की W/Z जोड़ी पर एक स्थिर,
विरूपण-रहित बीमफ़ॉर्मर, जो पहनने वाले के मुँह
की ओर लक्षित है और आवाज़ की स्वाभाविक गुणवत्ता
बनाए रखता है।</translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation>दाईं टेंपल की W/Z जोड़ी पर एक मज़बूत अनुकूली बीम,
जो स्पीच बीम को कोहेरेंस गेन और स्थिर शोर दमन के
साथ मिलाता है।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>दाईं टेंपल जोड़ी पर एक स्थिर एंटी-स्पीच
बीमफ़ॉर्मर: पहनने वाले की आवाज़ को अस्वीकार
करके आसपास की परिवेशी ध्वनि कैप्चर करता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>दाईं टेंपल जोड़ी पर पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 11 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>दाईं टेंपल जोड़ी पर पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 32 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation>दोनों टेंपल जोड़ियों को मिलाने वाला एक
स्थिर, सामने-केंद्रित बीमफ़ॉर्मर, जो पहनने
वाले की अपनी आवाज़ के बजाय उसके सामने की ओर
लक्षित है।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation>बाईं टेंपल के इक्वलाइज़ किए गए
सर्वदिशात्मक माइक्रोफ़ोन का सिग्नल, जो
प्रदर्शन की तुलना के लिए संदर्भ के रूप में
उपयोग होता है।</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>बाईं टेंपल का अनुकूली तीन-माइक बीम (ओमनी
और दोनों डाइपोल), पहनने वाले के मुँह की ओर
लक्षित, बिना दमन मास्क के।</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>बाईं टेंपल का अनुकूली तीन-माइक बीम,
अपनी-आवाज़ मास्क के साथ: पहनने वाले की आवाज़
के आसपास अन्य वक्ता, हवा और पृष्ठभूमि शोर
दबाए जाते हैं।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>बाईं टेंपल के तीन माइक पर एक स्थिर
एंटी-स्पीच बीमफ़ॉर्मर: पहनने वाले की आवाज़
को अस्वीकार करके परिवेशी ध्वनि कैप्चर करता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>बाईं टेंपल पर पहनने वाले को छोड़कर सब कुछ
कैप्चर करता है: 11 ms लुकअहेड वाला अनुकूली
कैंसलर पहनने वाले की आवाज़ हटाता है, और
अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>बाईं टेंपल पर पहनने वाले को छोड़कर सब कुछ
कैप्चर करता है: 32 ms लुकअहेड वाला अनुकूली
कैंसलर पहनने वाले की आवाज़ हटाता है, और
अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation>दाईं टेंपल के इक्वलाइज़ किए गए सर्वदिशात्मक
माइक्रोफ़ोन का सिग्नल, जो प्रदर्शन की तुलना
के लिए संदर्भ के रूप में उपयोग होता है।</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>दाईं टेंपल का अनुकूली तीन-माइक बीम (ओमनी
और दोनों डाइपोल), पहनने वाले के मुँह की ओर
लक्षित, बिना दमन मास्क के।</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>दाईं टेंपल का अनुकूली तीन-माइक बीम,
अपनी-आवाज़ मास्क के साथ: पहनने वाले की आवाज़
के आसपास अन्य वक्ता, हवा और पृष्ठभूमि शोर
दबाए जाते हैं।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>दाईं टेंपल के तीन माइक पर एक स्थिर
एंटी-स्पीच बीमफ़ॉर्मर: पहनने वाले की आवाज़
को अस्वीकार करके परिवेशी ध्वनि कैप्चर करता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>दाईं टेंपल पर पहनने वाले को छोड़कर सब कुछ
कैप्चर करता है: 11 ms लुकअहेड वाला अनुकूली
कैंसलर पहनने वाले की आवाज़ हटाता है, और
अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>दाईं टेंपल पर पहनने वाले को छोड़कर सब कुछ
कैप्चर करता है: 32 ms लुकअहेड वाला अनुकूली
कैंसलर पहनने वाले की आवाज़ हटाता है, और
अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>दोनों टेंपल की W/Z जोड़ियों पर एक स्थिर
एंटी-स्पीच बीमफ़ॉर्मर: पहनने वाले की आवाज़ को
अस्वीकार करके आसपास की परिवेशी ध्वनि कैप्चर
करता है।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>नोज़ ब्रिज और बाईं टेंपल की जोड़ियों पर एक
स्थिर एंटी-स्पीच बीमफ़ॉर्मर: पहनने वाले की
आवाज़ को अस्वीकार करके परिवेशी ध्वनि कैप्चर
करता है।</translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation>नोज़ ब्रिज और दाईं टेंपल की W/Z जोड़ियों पर एक
स्थिर, विरूपण-रहित चार-माइक बीमफ़ॉर्मर, जो
पहनने वाले के मुँह की ओर लक्षित है ताकि आवाज़
की स्वाभाविक गुणवत्ता बनी रहे।</translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation>नोज़ ब्रिज और दाईं टेंपल दोनों की W/Z
जोड़ियों का उपयोग करने वाला उन्नत बीम, जो
पृष्ठभूमि शोर का अधिक मज़बूत दमन करता है।</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>नोज़ ब्रिज और दाईं टेंपल की जोड़ियों पर एक
स्थिर एंटी-स्पीच बीमफ़ॉर्मर: पहनने वाले की
आवाज़ को अस्वीकार करके परिवेशी ध्वनि कैप्चर
करता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>बाईं टेंपल जोड़ी से पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 32 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>दाईं टेंपल जोड़ी से पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 11 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>दाईं टेंपल जोड़ी से पहनने वाले को छोड़कर सब
कुछ कैप्चर करता है: 32 ms लुकअहेड वाला
अनुकूली कैंसलर पहनने वाले की आवाज़ हटाता है,
और अन्य वक्ताओं को बरकरार रखता है।</translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation>8 माइक तक के ऐरे के लिए एक ही बीमफ़ॉर्मर, जिसे
एक 3QUEST टेक से एक बार कैलिब्रेट किया जाता है।
चलते समय कमरे, वक्ता और प्रतिध्वनि को सीखता है;
दिशात्मक माइक के साथ ऑफ़-एक्सिस वक्ताओं को
अस्वीकार करता है।</translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation>ऑडियो के बजाय दिखाता है कि कौन बोल रहा है:
पहनने वाले के बोलने पर बायाँ आउटपुट 1 हो
जाता है, किसी और के बोलने पर दायाँ। चुप्पी
में दोनों 0 पर रहते हैं।</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>(कोई एल्गोरिद्म चयनित नहीं)</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>मोड:</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>सेटिंग्स…</translation>
    </message>
    <message>
        <source>CPU Benchmarks…</source>
        <translation>CPU बेंचमार्क…</translation>
    </message>
    <message>
        <source>Compare this track&apos;s CPU and memory use on every benchmarked platform.</source>
        <translation>हर बेंचमार्क किए गए प्लेटफ़ॉर्म पर इस ट्रैक का CPU और मेमोरी उपयोग तुलना करें।</translation>
    </message>
    <message>
        <source>Acoustic Measurements…</source>
        <translation>ध्वनिक मापन…</translation>
    </message>
    <message>
        <source>Gain dB</source>
        <translation>गेन dB</translation>
    </message>
    <message>
        <source>Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- the exported .wav stays at the unity-normalised level. Default 0 dB = no change.</source>
        <translation>प्रोसेस किए गए ट्रैक को पूर्णांक dB में बढ़ाएँ या घटाएँ। केवल दिखाए गए वेवफ़ॉर्म और प्लेबैक पर लागू -- निर्यात की गई .wav इकाई-सामान्यीकृत स्तर पर रहती है। डिफ़ॉल्ट 0 dB = कोई बदलाव नहीं।</translation>
    </message>
    <message>
        <source>Export Track…</source>
        <translation>ट्रैक निर्यात करें…</translation>
    </message>
    <message>
        <source>Save this track&apos;s output as a .wav next to the source file.</source>
        <translation>इस ट्रैक का आउटपुट स्रोत फ़ाइल के पास .wav के रूप में सहेजें।</translation>
    </message>
    <message>
        <source>Track settings — sample rate and plugin parameters.</source>
        <translation>ट्रैक सेटिंग्स — सैंपल रेट और प्लगइन पैरामीटर।</translation>
    </message>
    <message>
        <source>Open the track-settings dialog: the pipeline sample rate, plus the plugin&apos;s parameters when this track runs a plugin. Saving re-creates the plugin instance with the new settings.</source>
        <translation>ट्रैक-सेटिंग्स संवाद खोलें: पाइपलाइन सैंपल रेट, और जब यह ट्रैक कोई प्लगइन चलाता है तो प्लगइन के पैरामीटर। सहेजने पर नई सेटिंग्स के साथ प्लगइन इंस्टेंस फिर से बनता है।</translation>
    </message>
    <message>
        <source>(processing…)</source>
        <translation>(प्रोसेस हो रहा है…)</translation>
    </message>
    <message>
        <source>(waiting for recording…)</source>
        <translation>(रिकॉर्डिंग की प्रतीक्षा…)</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, sample rate) combination.</source>
        <translation>इस (एल्गोरिद्म, सैंपल रेट) संयोजन के लिए कोई डेटा उपलब्ध नहीं।</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, platform, sample rate) combination.</source>
        <translation>इस (एल्गोरिद्म, प्लेटफ़ॉर्म, सैंपल रेट) संयोजन के लिए कोई डेटा उपलब्ध नहीं।</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of the selected platform.</source>
        <translation>यह कॉन्फ़िगरेशन चयनित प्लेटफ़ॉर्म की मेमोरी में नहीं समाता।</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on the selected platform.</source>
        <translation>यह कॉन्फ़िगरेशन चयनित प्लेटफ़ॉर्म पर बेंचमार्क में सफल नहीं हुआ।</translation>
    </message>
    <message>
        <source>Million Cycles Per Second consumed by this algorithm at the selected sample rate on the selected platform. Lower is better.</source>
        <translation>चयनित प्लेटफ़ॉर्म पर चयनित सैंपल रेट पर यह एल्गोरिद्म प्रति सेकंड कितने मिलियन चक्र लेता है। कम बेहतर है।</translation>
    </message>
    <message>
        <source>Total memory footprint</source>
        <translation>कुल मेमोरी उपयोग</translation>
    </message>
    <message>
        <source>Heap</source>
        <translation>हीप</translation>
    </message>
    <message>
        <source>Stack</source>
        <translation>स्टैक</translation>
    </message>
    <message>
        <source>Text (code)</source>
        <translation>Text (कोड)</translation>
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
        <translation>इस मोड के लिए कोई पोलर पैटर्न नहीं: {reason}</translation>
    </message>
    <message>
        <source>Plot this track&apos;s directivity from the kit&apos;s measured impulse responses, under a sweep or speech.</source>
        <translation>किट की मापी गई इम्पल्स प्रतिक्रियाओं से, स्वीप या वाणी के तहत, इस ट्रैक की दिशात्मकता प्लॉट करें।</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>प्रोसेसिंग विफल: %1</translation>
    </message>
    <message>
        <source>{n} samples</source>
        <translation>{n} सैंपल</translation>
    </message>
    <message>
        <source>Total latency</source>
        <translation>कुल विलंब</translation>
    </message>
    <message>
        <source>Channel {n}</source>
        <translation>चैनल {n}</translation>
    </message>
    <message>
        <source>External</source>
        <translation>बाहरी</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>लागू नहीं</translation>
    </message>
    <message>
        <source>Live monitor: route this track&apos;s processed mic audio to the output device in real time. Only one track at a time; it goes on while a take records.</source>
        <translation>लाइव मॉनिटर: इस ट्रैक का प्रोसेस किया गया माइक ऑडियो वास्तविक समय में आउटपुट डिवाइस पर भेजें। एक समय में केवल एक ट्रैक; टेक रिकॉर्ड होते समय भी चलता रहता है।</translation>
    </message>
    <message>
        <source>Input buffering:</source>
        <translation>इनपुट बफ़रिंग:</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>प्रोसेसिंग:</translation>
    </message>
    <message>
        <source>Algorithmic:</source>
        <translation>एल्गोरिद्मिक:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>कुल:</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>विलंब:</translation>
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
        <translation>हीप:</translation>
    </message>
    <message>
        <source>Stack:</source>
        <translation>स्टैक:</translation>
    </message>
    <message>
        <source>Text (code):</source>
        <translation>Text (कोड):</translation>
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
        <translation>इस मोड के लिए कोई पोलर पैटर्न नहीं।</translation>
    </message>
</context>
<context>
    <name>RefusalTexts</name>
    <message>
        <source>it is a folder</source>
        <translation>यह एक फ़ोल्डर है</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO), not a file</source>
        <translation>यह एक पाइप (FIFO) है, फ़ाइल नहीं</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO) that no program writes to</source>
        <translation>यह एक पाइप (FIFO) है जिसमें कोई प्रोग्राम नहीं लिखता</translation>
    </message>
    <message>
        <source>it is a device or a socket, not a file</source>
        <translation>यह एक डिवाइस या सॉकेट है, फ़ाइल नहीं</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>यह सामान्य फ़ाइल नहीं है</translation>
    </message>
    <message>
        <source>{file} cannot be opened: {detail}</source>
        <translation>{file} नहीं खोली जा सकती: {detail}</translation>
    </message>
    <message>
        <source>{file} does not exist.</source>
        <translation>{file} मौजूद नहीं है।</translation>
    </message>
    <message>
        <source>{file} cannot be read: permission denied.</source>
        <translation>{file} पढ़ी नहीं जा सकती: अनुमति नहीं है।</translation>
    </message>
    <message>
        <source>{file} cannot be read: {detail}</source>
        <translation>{file} पढ़ी नहीं जा सकती: {detail}</translation>
    </message>
    <message>
        <source>{file} cannot be opened as a recording: {detail}</source>
        <translation>{file} को रिकॉर्डिंग के रूप में नहीं खोला जा सकता: {detail}</translation>
    </message>
    <message>
        <source>There is not enough memory to open {file}.</source>
        <translation>{file} खोलने के लिए पर्याप्त मेमोरी नहीं है।</translation>
    </message>
    <message>
        <source>{file} could not be opened: {detail}</source>
        <translation>{file} खोली नहीं जा सकी: {detail}</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>नहीं मिली</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: you may not write there. Choose a folder of yours (or make this one writable), then try again.</source>
        <translation>{folder} में कुछ भी सहेजा नहीं जा सका: आपको वहाँ लिखने की अनुमति नहीं है। अपना कोई फ़ोल्डर चुनें (या इसे लिखने योग्य बनाएँ), फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: its disk is full. Free some space or choose another folder, then try again.</source>
        <translation>{folder} में कुछ भी सहेजा नहीं जा सका: उसकी डिस्क भर गई है। कुछ जगह खाली करें या दूसरा फ़ोल्डर चुनें, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}. Check that the folder exists and that you may write there, then try again.</source>
        <translation>{folder} में कुछ भी सहेजा नहीं जा सका। जाँचें कि फ़ोल्डर मौजूद है और आपको उसमें लिखने की अनुमति है, फिर से कोशिश करें।</translation>
    </message>
    <message>
        <source>{file} is not in a recording format the program reads.</source>
        <translation>{file} ऐसे रिकॉर्डिंग फ़ॉर्मेट में नहीं है जिसे प्रोग्राम पढ़ता है।</translation>
    </message>
    <message>
        <source>{file} is truncated: it holds less audio than its header declares.</source>
        <translation>{file} अधूरी है: इसमें हेडर में बताए गए से कम ऑडियो है।</translation>
    </message>
    <message>
        <source>{file} declares no audio channels.</source>
        <translation>{file} में कोई ऑडियो चैनल घोषित नहीं है।</translation>
    </message>
    <message>
        <source>{file} has a sample rate outside the rates of a recording ({min} to {max} Hz).</source>
        <translation>{file} की सैंपल रेट रिकॉर्डिंग की दरों ({min} से {max} Hz) से बाहर है।</translation>
    </message>
    <message>
        <source>{file} holds no audio.</source>
        <translation>{file} में कोई ऑडियो नहीं है।</translation>
    </message>
    <message>
        <source>{file} is longer than the program can hold.</source>
        <translation>{file} प्रोग्राम की क्षमता से अधिक लंबी है।</translation>
    </message>
    <message>
        <source>{file} cannot be read: the system refused it.</source>
        <translation>{file} पढ़ी नहीं जा सकती: सिस्टम ने इसे अस्वीकार किया।</translation>
    </message>
    <message>
        <source>{file} is damaged or in a form the program cannot read.</source>
        <translation>{file} खराब है या ऐसे रूप में है जिसे प्रोग्राम पढ़ नहीं सकता।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is not a plugin module.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह प्लगइन मॉड्यूल नहीं है।</translation>
    </message>
    <message>
        <source>{n} bytes</source>
        <translation>{n} बाइट</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory, which the system could not give.</source>
        <translation>{file} को {needed} मेमोरी चाहिए, जो सिस्टम नहीं दे सका।</translation>
    </message>
    <message>
        <source>{file} needs more than {needed} of memory; {free} is free.</source>
        <translation>{file} को {needed} से अधिक मेमोरी चाहिए; {free} खाली है।</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory; {free} is free.</source>
        <translation>{file} को {needed} मेमोरी चाहिए; {free} खाली है।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads everywhere).</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: इस सिस्टम पर नेटिव प्लगइन लोड नहीं होते (प्लगइन का .kvp2 संस्करण हर जगह लोड होता है)।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it lacks functions that every plugin of this program provides.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: इसमें वे फ़ंक्शन नहीं हैं जो इस प्रोग्राम का हर प्लगइन देता है।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it was built for another version of the plugin interface.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह प्लगइन इंटरफ़ेस के किसी दूसरे संस्करण के लिए बना है।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it supports none of the program&apos;s sample rates.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह प्रोग्राम के किसी भी सैंपल रेट का समर्थन नहीं करता।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it describes itself in a way the program cannot use.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह अपना विवरण ऐसे ढंग से देता है जिसे प्रोग्राम उपयोग नहीं कर सकता।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it reads more loopback channels than the program plays ({n}).</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह प्रोग्राम द्वारा चलाए जाने वाले चैनलों ({n}) से अधिक लूपबैक चैनल पढ़ता है।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needs functions from outside its sandbox that the program does not provide.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: इसे अपने सैंडबॉक्स के बाहर के ऐसे फ़ंक्शन चाहिए जो प्रोग्राम नहीं देता।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it did not finish loading within its time limit.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह अपनी समय-सीमा में लोड होना पूरा नहीं कर सका।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needed more memory than a plugin may use.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: इसे किसी प्लगइन की अनुमत सीमा से अधिक मेमोरी चाहिए थी।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it crashed while it was loading.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: लोड होते समय यह क्रैश हो गया।</translation>
    </message>
    <message>
        <source>Loading the plugin {file} was cancelled.</source>
        <translation>प्लगइन {file} का लोड होना रद्द कर दिया गया।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it failed to start.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह शुरू नहीं हो सका।</translation>
    </message>
    <message>
        <source>The plugin archive {file} is damaged or does not hold exactly one plugin.</source>
        <translation>प्लगइन आर्काइव {file} क्षतिग्रस्त है या उसमें ठीक एक प्लगइन नहीं है।</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: one of its members would be written outside the plugins folder.</source>
        <translation>प्लगइन आर्काइव {file} अस्वीकार किया गया: उसका एक सदस्य प्लगइन फ़ोल्डर के बाहर लिखा जाता।</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: its members unpack to more than a plugin archive may hold.</source>
        <translation>प्लगइन आर्काइव {file} अस्वीकार किया गया: उसके सदस्य खुलकर उससे अधिक हो जाते हैं जितना कोई प्लगइन आर्काइव रख सकता है।</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: it has more members than a plugin archive may have ({n}).</source>
        <translation>प्लगइन आर्काइव {file} अस्वीकार किया गया: उसमें किसी प्लगइन आर्काइव के अनुमत सदस्यों ({n}) से अधिक सदस्य हैं।</translation>
    </message>
    <message>
        <source>The plugin archive {file} could not be unpacked.</source>
        <translation>प्लगइन आर्काइव {file} को अनपैक नहीं किया जा सका।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is larger than a plugin may be.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: यह किसी प्लगइन के अनुमत आकार से बड़ा है।</translation>
    </message>
    <message>
        <source>The plugin {file} could not be read.</source>
        <translation>प्लगइन {file} पढ़ा नहीं जा सका।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: the program cannot use it.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: प्रोग्राम इसका उपयोग नहीं कर सकता।</translation>
    </message>
    <message>
        <source>The plugin {file} failed in its sandbox.</source>
        <translation>प्लगइन {file} अपने सैंडबॉक्स में विफल हो गया।</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: a plugin of the same version, or a kit of the same name, is already loaded.</source>
        <translation>प्लगइन {file} अस्वीकार किया गया: उसी संस्करण का कोई प्लगइन, या उसी नाम की कोई किट, पहले से लोड है।</translation>
    </message>
    <message>
        <source>{file} is larger than the program opens.</source>
        <translation>{file} उससे बड़ी है जितनी प्रोग्राम खोलता है।</translation>
    </message>
    <message>
        <source>{file} is damaged or not in a form the program reads.</source>
        <translation>{file} क्षतिग्रस्त है या ऐसे रूप में नहीं है जिसे प्रोग्राम पढ़ता है।</translation>
    </message>
    <message>
        <source>{file} holds something the program cannot use.</source>
        <translation>{file} में कुछ ऐसा है जिसका प्रोग्राम उपयोग नहीं कर सकता।</translation>
    </message>
    <message>
        <source>it is larger than a mic-array description may be</source>
        <translation>यह माइक-ऐरे विवरण की अनुमत सीमा से बड़ी है</translation>
    </message>
    <message>
        <source>it is not a mic-array description</source>
        <translation>यह माइक-ऐरे विवरण नहीं है</translation>
    </message>
    <message>
        <source>its mic geometry is not one the program can use (the log says why)</source>
        <translation>इसकी माइक ज्यामिति प्रोग्राम के उपयोग योग्य नहीं है (कारण लॉग में है)</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>The speech model could not be loaded: {error}.</source>
        <translation>भाषण मॉडल लोड नहीं हो सका: {error}।</translation>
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
        <translation>बंद</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 चरण</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} चरण</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>Sample Rate: {rate}</source>
        <translation>सैंपल रेट: {rate}</translation>
    </message>
    <message>
        <source>EQ: On</source>
        <translation>EQ: चालू</translation>
    </message>
    <message>
        <source>EQ: Off</source>
        <translation>EQ: बंद</translation>
    </message>
    <message>
        <source>On</source>
        <translation>चालू</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>आउटपुट EQ</translation>
    </message>
</context>
<context>
    <name>TranscriptionWindow</name>
    <message>
        <source>nothing to transcribe</source>
        <translation>प्रतिलेखन के लिए कुछ नहीं</translation>
    </message>
    <message>
        <source>press Update to transcribe</source>
        <translation>प्रतिलेखन के लिए अपडेट दबाएँ</translation>
    </message>
    <message>
        <source>{model} only transcribes English; pick a model without .en or distil- for other languages</source>
        <translation>{model} केवल अंग्रेज़ी का प्रतिलेखन करता है; अन्य भाषाओं के लिए .en या distil- के बिना मॉडल चुनें</translation>
    </message>
    <message>
        <source>The language spoken in the recording</source>
        <translation>रिकॉर्डिंग में बोली गई भाषा</translation>
    </message>
    <message>
        <source>This recording has no tracks to transcribe.</source>
        <translation>इस रिकॉर्डिंग में प्रतिलेखन के लिए कोई ट्रैक नहीं है।</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>शुरू हो रहा है…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>रद्द करें</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>अपडेट</translation>
    </message>
    <message>
        <source>loading the speech model…</source>
        <translation>स्पीच मॉडल लोड हो रहा है…</translation>
    </message>
    <message>
        <source>transcribing {idx}/{total}: {name}</source>
        <translation>प्रतिलेखन {idx}/{total}: {name}</translation>
    </message>
    <message>
        <source>transcribing…</source>
        <translation>प्रतिलेखन हो रहा है…</translation>
    </message>
    <message>
        <source>{done:.0f} s of {total:.0f} s</source>
        <translation>{total:.0f} s में से {done:.0f} s</translation>
    </message>
    <message>
        <source>(no speech recognised)</source>
        <translation>(कोई वाणी पहचानी नहीं गई)</translation>
    </message>
    <message>
        <source>{sec} s elapsed</source>
        <translation>{sec} s बीते</translation>
    </message>
    <message>
        <source>The recording&apos;s transcript has nothing for this section</source>
        <translation>रिकॉर्डिंग के प्रतिलेख में इस खंड के लिए कुछ नहीं है</translation>
    </message>
    <message>
        <source>Filled in from the recording&apos;s transcript</source>
        <translation>रिकॉर्डिंग के प्रतिलेख से भरा गया</translation>
    </message>
    <message>
        <source>no score ({reason})</source>
        <translation>कोई अंक नहीं ({reason})</translation>
    </message>
    <message>
        <source>WER — word error rate</source>
        <translation>WER — शब्द त्रुटि दर</translation>
    </message>
    <message>
        <source>Words substituted, missing or extra, per word of the reference</source>
        <translation>संदर्भ के प्रति शब्द बदले, छूटे या अतिरिक्त शब्द</translation>
    </message>
    <message>
        <source>CER — character error rate</source>
        <translation>CER — अक्षर त्रुटि दर</translation>
    </message>
    <message>
        <source>The same per character, spaces ignored: the one to read for a language written without spaces (Chinese, Japanese, Thai…), and kinder to a near miss</source>
        <translation>वही प्रति अक्षर, रिक्त स्थान छोड़कर: बिना रिक्त स्थान लिखी जाने वाली भाषा (चीनी, जापानी, थाई…) के लिए यही देखें, और लगभग सही शब्द पर नरम</translation>
    </message>
    <message>
        <source>MER — match error rate</source>
        <translation>MER — मिलान त्रुटि दर</translation>
    </message>
    <message>
        <source>Errors per aligned word, matches included: like WER, but extra words can&apos;t push it past 100 %</source>
        <translation>प्रति संरेखित शब्द त्रुटियाँ, मिलान सहित: WER जैसा, पर अतिरिक्त शब्द इसे 100 % से आगे नहीं ले जा सकते</translation>
    </message>
    <message>
        <source>WIL — word information lost</source>
        <translation>WIL — शब्द सूचना हानि</translation>
    </message>
    <message>
        <source>One minus (share of the reference&apos;s words matched × share of the transcript&apos;s words matched): missed and extra words weigh alike</source>
        <translation>एक घटा (संदर्भ के मिले शब्दों का अंश × प्रतिलेख के मिले शब्दों का अंश): छूटे और अतिरिक्त शब्द बराबर मायने रखते हैं</translation>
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
        <translation>{sub} बदले · {missing} छूटे · {extra} अतिरिक्त</translation>
    </message>
    <message>
        <source>Transcription — {file}</source>
        <translation>प्रतिलेखन — {file}</translation>
    </message>
    <message>
        <source>Reference text</source>
        <translation>संदर्भ पाठ</translation>
    </message>
    <message>
        <source>Optional — paste the script that was read to score each track, with numbers written as words</source>
        <translation>वैकल्पिक — हर ट्रैक को अंक देने के लिए पढ़ी गई स्क्रिप्ट चिपकाएँ, संख्याएँ शब्दों में लिखें</translation>
    </message>
    <message>
        <source>Show differences</source>
        <translation>अंतर दिखाएँ</translation>
    </message>
    <message>
        <source>Metric:</source>
        <translation>माप:</translation>
    </message>
    <message>
        <source>word</source>
        <translation>शब्द</translation>
    </message>
    <message>
        <source>heard but not in the reference</source>
        <translation>सुना गया पर संदर्भ में नहीं</translation>
    </message>
    <message>
        <source>in the reference but not heard</source>
        <translation>संदर्भ में पर सुना नहीं गया</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>मॉडल:</translation>
    </message>
    <message>
        <source>Models marked with the download icon are fetched from Hugging Face on first use. Switching keeps the transcripts already made with each model.</source>
        <translation>डाउनलोड आइकन वाले मॉडल पहली बार उपयोग पर Hugging Face से लाए जाते हैं। मॉडल बदलने पर हर मॉडल से बने प्रतिलेख बने रहते हैं।</translation>
    </message>
    <message>
        <source>Whisper&apos;s models and languages (opens in your browser)</source>
        <translation>Whisper के मॉडल और भाषाएँ (ब्राउज़र में खुलता है)</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>भाषा:</translation>
    </message>
    <message>
        <source>Could not read the tracks: {error}</source>
        <translation>ट्रैक पढ़े नहीं जा सके: {error}</translation>
    </message>
    <message>
        <source>re-scoring…</source>
        <translation>स्कोर फिर से निकाला जा रहा है…</translation>
    </message>
    <message>
        <source>the reference text is empty after normalization</source>
        <translation>सामान्यीकरण के बाद संदर्भ पाठ खाली है</translation>
    </message>
    <message>
        <source>Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not include.</source>
        <translation>प्रतिलेखन के लिए भाषण इंजन (Whisper मॉडल के साथ CTranslate2) चाहिए, जो इस बिल्ड में शामिल नहीं है।</translation>
    </message>
    <message>
        <source>The speech models folder could not be made: {error}.</source>
        <translation>भाषण मॉडल फ़ोल्डर बनाया नहीं जा सका: {error}।</translation>
    </message>
    <message>
        <source>Could not load the {model} speech model (the log has the details).</source>
        <translation>{model} भाषण मॉडल लोड नहीं हो सका (विवरण लॉग में है)।</translation>
    </message>
    <message>
        <source>transcription failed (the log has the details)</source>
        <translation>प्रतिलेखन विफल रहा (विवरण लॉग में है)</translation>
    </message>
    <message>
        <source>transcription failed: {error}</source>
        <translation>प्रतिलेखन विफल रहा: {error}</translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>बायाँ क्लिक: कर्सर से चलाएँ  •  डबल क्लिक: यहाँ-से-चलाएँ मार्कर लॉक/अनलॉक करें  •  दायाँ क्लिक / Space: रोकें  •  स्क्रॉल: ज़ूम  •  खींचें: पैन</translation>
    </message>
    <message>
        <source>Ch1</source>
        <translation>चैनल 1</translation>
    </message>
    <message>
        <source>Ch2</source>
        <translation>चैनल 2</translation>
    </message>
</context>
<context>
    <name>_EmptyHintWidget</name>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>.wav या .flac फ़ाइल यहाँ खींचें
या रिकॉर्डिंग लोड करें पर क्लिक करें</translation>
    </message>
</context>
<context>
    <name>kvr::views::BenchmarksWindow</name>
    <message>
        <source>N/A</source>
        <translation>लागू नहीं</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>CHANGELOG.txt नहीं मिली। कृपया ऐप्लिकेशन फिर से इंस्टॉल करें या {email} से संपर्क करें।</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>परिवर्तन लॉग</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>बंद करें</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWidget</name>
    <message>
        <source>No tracked source</source>
        <translation>कोई ट्रैक किया गया स्रोत नहीं</translation>
    </message>
    <message>
        <source>Camera {index} could not be opened.</source>
        <translation>कैमरा {index} खोला नहीं जा सका।</translation>
    </message>
    <message>
        <source>The camera stopped sending pictures.</source>
        <translation>कैमरे ने चित्र भेजना बंद कर दिया।</translation>
    </message>
    <message>
        <source>The camera opened but sends no pictures.</source>
        <translation>कैमरा खुल गया, पर कोई चित्र नहीं भेज रहा।</translation>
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
        <translation>माइक खोला जा रहा है…</translation>
    </message>
    <message>
        <source>VAD</source>
        <translation>VAD</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>ग्रिड दिखाएँ</translation>
    </message>
    <message>
        <source>Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, the horizon ring for Azimuth. Drawn in camera space, untrimmed.</source>
        <translation>ट्रैकर जिन दिशाओं को खोजता है उन्हें दिखाएँ: अज़ीमुथ+ऊँचाई के लिए अर्ध-गोला, अज़ीमुथ के लिए क्षितिज वलय। कैमरा स्पेस में, बिना सुधार के बनाया गया।</translation>
    </message>
    <message>
        <source>Speakers:</source>
        <translation>वक्ता:</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>अज़ीमुथ</translation>
    </message>
    <message>
        <source>Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the horizon. Switching restarts the tracker.</source>
        <translation>केवल अज़ीमुथ, शून्य ऊँचाई पर एक महीन वलय पर खोजा जाता है, इसलिए बिंदु क्षितिज पर रहता है। बदलने पर ट्रैकर फिर से शुरू होता है।</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>अज़ीमुथ+ऊँचाई</translation>
    </message>
    <message>
        <source>Azimuth and elevation together, over the half-sphere. The default. Switching restarts the tracker.</source>
        <translation>अर्ध-गोले पर अज़ीमुथ और ऊँचाई एक साथ। डिफ़ॉल्ट। बदलने पर ट्रैकर फिर से शुरू होता है।</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with build.bat wasm.</source>
        <translation>kvblock_vantrel_kits.kvp2 के इस बिल्ड में अज़ीमुथ-वलय खोज नहीं है। इसे build.bat wasm से फिर से बनाएँ।</translation>
    </message>
    <message>
        <source>An azimuth-only search scans the horizon of the array, which for an array on the ceiling is the ceiling itself, so this kit searches azimuth and elevation only.</source>
        <translation>केवल-अज़ीमुथ खोज ऐरे के क्षितिज को स्कैन करती है, जो छत पर लगे ऐरे के लिए स्वयं छत है, इसलिए यह किट केवल अज़ीमुथ और ऊँचाई खोजती है।</translation>
    </message>
    <message>
        <source>Hold:</source>
        <translation>होल्ड:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>बंद</translation>
    </message>
    <message>
        <source>How long a new direction must last before the dot follows it. Longer holds a talker steadier but follows a new talker later. Off shows the tracker&apos;s own output.</source>
        <translation>बिंदु किसी नई दिशा का अनुसरण करे उससे पहले वह दिशा कितनी देर बनी रहनी चाहिए। लंबा होल्ड वक्ता को स्थिर रखता है पर नए वक्ता का अनुसरण देर से करता है। बंद ट्रैकर का अपना आउटपुट दिखाता है।</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.</source>
        <translation>kvblock_vantrel_kits.kvp2 के इस बिल्ड में होल्ड नहीं है। इसे build.bat wasm से फिर से बनाएँ।</translation>
    </message>
    <message>
        <source>click the talker</source>
        <translation>वक्ता पर क्लिक करें</translation>
    </message>
    <message>
        <source>Clicked direction:</source>
        <translation>क्लिक की गई दिशा:</translation>
    </message>
    <message>
        <source>Click a talker in the picture to mark the direction; the coordinate is copied ready to paste into an Audacity label. Right-click clears the mark.</source>
        <translation>दिशा चिह्नित करने के लिए चित्र में किसी वक्ता पर क्लिक करें; निर्देशांक Audacity लेबल में चिपकाने के लिए कॉपी हो जाता है। राइट-क्लिक चिह्न हटाता है।</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>कॉपी किया गया</translation>
    </message>
    <message>
        <source>No camera calibration for this kit yet — run calibrate_camera.sh to measure one.</source>
        <translation>इस किट का अभी कोई कैमरा अंशांकन नहीं है — मापने के लिए calibrate_camera.sh चलाएँ।</translation>
    </message>
    <message>
        <source>Starting Camera…</source>
        <translation>कैमरा शुरू हो रहा है…</translation>
    </message>
    <message>
        <source>DoA engine init failed: {err}</source>
        <translation>DoA इंजन आरंभ नहीं हो सका: {err}</translation>
    </message>
    <message>
        <source>Kelvarinth Raw not detected.</source>
        <translation>Kelvarinth Raw नहीं मिला।</translation>
    </message>
    <message>
        <source>Mic stream failed: {err}</source>
        <translation>माइक स्ट्रीम विफल: {err}</translation>
    </message>
    <message>
        <source>DoA tracker stopped: {err}</source>
        <translation>DoA ट्रैकर रुक गया: {err}</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaSphereWidget</name>
    <message>
        <source>Auto-steered</source>
        <translation>स्वतः-निर्देशित</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaWindow</name>
    <message>
        <source>DoA</source>
        <translation>DoA</translation>
    </message>
    <message>
        <source>Opening mic…</source>
        <translation>माइक खोला जा रहा है…</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>एल्गोरिद्म:</translation>
    </message>
    <message>
        <source>Standard (4-mic)</source>
        <translation>मानक (4-माइक)</translation>
    </message>
    <message>
        <source>Light (3-mic)</source>
        <translation>हल्का (3-माइक)</translation>
    </message>
    <message>
        <source>Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream.</source>
        <translation>कौन-सा दिशा-आगमन (DoA) अनुमानक दृश्य चलाता है। मानक: 4-माइक (W/X/Y/Z), दिगंश और उन्नयन खोजता है। हल्का: 3-माइक (W/X/Y), केवल दिगंश और बहुत सस्ता। बदलने पर DoA स्ट्रीम फिर से खुलती है।</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>दिगंश</translation>
    </message>
    <message>
        <source>Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream.</source>
        <translation>केवल दिगंश (उन्नयन भूमध्य रेखा पर स्थिर)। डिफ़ॉल्ट। बदलने पर DoA स्ट्रीम फिर से खुलती है।</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>दिगंश+उन्नयन</translation>
    </message>
    <message>
        <source>Azimuth and elevation together. Toggling reopens the DoA stream.</source>
        <translation>दिगंश और उन्नयन एक साथ। बदलने पर DoA स्ट्रीम फिर से खुलती है।</translation>
    </message>
    <message>
        <source>Azimuth: —    Elevation: —</source>
        <translation>दिगंश: —    उन्नयन: —</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>लाइव</translation>
    </message>
    <message>
        <source>HORIZ: {horiz}°    ELEV: {elev}°</source>
        <translation>क्षैतिज: {horiz}°    उन्नयन: {elev}°</translation>
    </message>
    <message>
        <source>Device lookup failed: {error}</source>
        <translation>डिवाइस खोज विफल: {error}</translation>
    </message>
    <message>
        <source>No Kelvarinth Raw mic detected — plug one in.</source>
        <translation>कोई Kelvarinth Raw माइक नहीं मिला — एक लगाएँ।</translation>
    </message>
    <message>
        <source>DoA window built without an InputBroker — this is a wiring bug; please file an issue.</source>
        <translation>DoA विंडो InputBroker के बिना बनी — यह प्रोग्राम की जोड़ की गड़बड़ी है; कृपया इसकी रिपोर्ट करें।</translation>
    </message>
    <message>
        <source>DoA error: {error}</source>
        <translation>DoA त्रुटि: {error}</translation>
    </message>
    <message>
        <source>the audio does not fit the DoA estimator (the log has the details)</source>
        <translation>ऑडियो DoA अनुमानक के अनुकूल नहीं है (विवरण लॉग में है)</translation>
    </message>
    <message>
        <source>The mic is in use with other settings: close what records from it, then try again.</source>
        <translation>माइक दूसरी सेटिंग्स के साथ उपयोग में है: जो इससे रिकॉर्ड कर रहा है उसे बंद करें, फिर कोशिश करें।</translation>
    </message>
    <message>
        <source>Failed to start DoA stream: {error}</source>
        <translation>DoA स्ट्रीम शुरू नहीं हो सकी: {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::EqDialog</name>
    <message>
        <source>Peaking</source>
        <translation>पीकिंग</translation>
    </message>
    <message>
        <source>Low shelf</source>
        <translation>लो शेल्फ़</translation>
    </message>
    <message>
        <source>High shelf</source>
        <translation>हाई शेल्फ़</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>लो-पास</translation>
    </message>
    <message>
        <source>High-pass</source>
        <translation>हाई-पास</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>नॉच</translation>
    </message>
    <message>
        <source>Band-pass</source>
        <translation>बैंड-पास</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>इक्वलाइज़र</translation>
    </message>
    <message>
        <source>Master gain:</source>
        <translation>मास्टर गेन:</translation>
    </message>
    <message>
        <source>How many stages run, from the first; the others are kept but bypassed.</source>
        <translation>पहले से शुरू करके कितने स्टेज चलते हैं; बाकी रखे जाते हैं पर बायपास रहते हैं।</translation>
    </message>
    <message>
        <source>Active stages:</source>
        <translation>सक्रिय स्टेज:</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>फ़्लैट</translation>
    </message>
    <message>
        <source>No stage and no master gain: the EQ is bypassed.</source>
        <translation>कोई स्टेज नहीं और कोई मास्टर गेन नहीं: इक्वलाइज़र बायपास है।</translation>
    </message>
    <message>
        <source>Copy Coefficients</source>
        <translation>गुणांक कॉपी करें</translation>
    </message>
    <message>
        <source>Copy the biquads as a C array, at {rate} Hz, for firmware.</source>
        <translation>फ़र्मवेयर के लिए बाइक्वाड को {rate} Hz पर C ऐरे के रूप में कॉपी करें।</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>प्रकार</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>आवृत्ति (Hz)</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>गेन (dB)</translation>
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
        <translation>बंद</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 चरण</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} चरण</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>{summary} - Edit...</source>
        <translation>{summary} - संपादित करें...</translation>
    </message>
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>THIRD_PARTY_LICENSES.txt नहीं मिली। कृपया ऐप्लिकेशन फिर से इंस्टॉल करें या {email} से संपर्क करें।</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>ऐप्लिकेशन</translation>
    </message>
    <message>
        <source>Audio Processing Library</source>
        <translation>ऑडियो प्रोसेसिंग लाइब्रेरी</translation>
    </message>
    <message>
        <source>Third-Party Licenses</source>
        <translation>तृतीय-पक्ष लाइसेंस</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>बंद करें</translation>
    </message>
</context>
<context>
    <name>kvr::views::OrvUpdateDialog</name>
    <message>
        <source>Orv Firmware Update</source>
        <translation>Orv फ़र्मवेयर अपडेट</translation>
    </message>
    <message>
        <source>&lt;p&gt;To update the Orv&apos;s firmware ({fw_name}):&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Hold down the “+” (volume up) button on Orv while you plug it into your computer&apos;s USB port. After it is plugged in, you can release the button.&lt;/li&gt;&lt;li&gt;Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found automatically.&lt;/li&gt;&lt;li&gt;Click on “Update Orv” to flash the newest firmware version.&lt;/li&gt;&lt;li&gt;Wait for the message “Flashing successful” to appear, then unplug your Orv.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;Orv का फ़र्मवेयर ({fw_name}) अपडेट करने के लिए:&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Orv का “+” (वॉल्यूम बढ़ाएँ) बटन दबाए रखें और साथ ही उसे अपने कंप्यूटर के USB पोर्ट में लगाएँ। लगाने के बाद आप बटन छोड़ सकते हैं।&lt;/li&gt;&lt;li&gt;“Orv से कनेक्ट करें” पर क्लिक करें — “USB JTAG/serial debug unit” पोर्ट अपने-आप मिल जाता है।&lt;/li&gt;&lt;li&gt;नवीनतम फ़र्मवेयर संस्करण फ़्लैश करने के लिए “Orv अपडेट करें” पर क्लिक करें।&lt;/li&gt;&lt;li&gt;“फ़्लैशिंग सफल” संदेश दिखने तक प्रतीक्षा करें, फिर अपना Orv निकाल दें।&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>Connect to Orv</source>
        <translation>Orv से कनेक्ट करें</translation>
    </message>
    <message>
        <source>Update Orv</source>
        <translation>Orv अपडेट करें</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>बंद करें</translation>
    </message>
    <message>
        <source>Looking for the Orv bootloader…</source>
        <translation>Orv बूटलोडर खोजा जा रहा है…</translation>
    </message>
    <message>
        <source>No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) button while plugging the Orv in, then try again.</source>
        <translation>कोई “USB JTAG/serial debug unit” पोर्ट नहीं मिला। पक्का करें कि Orv लगाते समय आपने “+” (वॉल्यूम बढ़ाएँ) बटन दबाए रखा था, फिर दोबारा कोशिश करें।</translation>
    </message>
    <message>
        <source>Flashing {fw_name}… do not unplug the device.</source>
        <translation>{fw_name} फ़्लैश किया जा रहा है… डिवाइस न निकालें।</translation>
    </message>
    <message>
        <source>Flashing successful — you can unplug your Orv now, then plug it back in normally.</source>
        <translation>फ़्लैशिंग सफल — अब आप अपना Orv निकाल सकते हैं, फिर उसे सामान्य तरीके से दोबारा लगाएँ।</translation>
    </message>
    <message>
        <source>&lt;p&gt;This build of the program carries no Orv firmware image, so it cannot update an Orv.&lt;/p&gt;&lt;p&gt;To update your Orv, get its firmware image (a file named orv-&amp;lt;version&amp;gt;.bin) from the Orv&apos;s maker and put it into the folder {folder}, or install a build of the program that carries the image. Then open this window again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;प्रोग्राम के इस बिल्ड में कोई Orv फ़र्मवेयर इमेज नहीं है, इसलिए यह Orv को अपडेट नहीं कर सकता।&lt;/p&gt;&lt;p&gt;अपना Orv अपडेट करने के लिए, Orv के निर्माता से उसकी फ़र्मवेयर इमेज (orv-&amp;lt;version&amp;gt;.bin नाम की फ़ाइल) लें और उसे फ़ोल्डर {folder} में रखें, या प्रोग्राम का ऐसा बिल्ड इंस्टॉल करें जिसमें इमेज हो। फिर यह विंडो दोबारा खोलें।&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No firmware image: this build cannot update an Orv.</source>
        <translation>कोई फ़र्मवेयर इमेज नहीं: यह बिल्ड Orv को अपडेट नहीं कर सकता।</translation>
    </message>
    <message>
        <source>Flashing failed: {error}</source>
        <translation>फ़्लैश करना विफल: {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::PluginConfigDialog</name>
    <message>
        <source>Configure {name}</source>
        <translation>{name} कॉन्फ़िगर करें</translation>
    </message>
    <message>
        <source>Track Settings</source>
        <translation>ट्रैक सेटिंग्स</translation>
    </message>
    <message>
        <source>This plugin exposes no configurable parameters.</source>
        <translation>यह प्लगइन कोई कॉन्फ़िगर करने योग्य पैरामीटर नहीं देता।</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>डिफ़ॉल्ट पुनर्स्थापित करें</translation>
    </message>
    <message>
        <source>(unsupported)</source>
        <translation>(समर्थित नहीं)</translation>
    </message>
    <message>
        <source>Paste (x, y, z) from the DoA window</source>
        <translation>DoA विंडो से (x, y, z) पेस्ट करें</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>सैंपल रेट:</translation>
    </message>
    <message>
        <source>Paste Direction</source>
        <translation>दिशा चिपकाएँ</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>आउटपुट EQ</translation>
    </message>
</context>
<context>
    <name>kvr::views::RecordingDialog</name>
    <message>
        <source>Start Live Recording</source>
        <translation>लाइव रिकॉर्डिंग शुरू करें</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>इनपुट डिवाइस:</translation>
    </message>
    <message>
        <source>Hardware:</source>
        <translation>हार्डवेयर:</translation>
    </message>
    <message>
        <source>Pre-allocates the recording buffer. Stop is always available before this — the buffer caps the maximum duration.</source>
        <translation>रिकॉर्डिंग बफ़र पहले से आवंटित करता है। इससे पहले रोकना हमेशा संभव है — बफ़र अधिकतम अवधि की सीमा तय करता है।</translation>
    </message>
    <message>
        <source>Max duration:</source>
        <translation>अधिकतम अवधि:</translation>
    </message>
    <message>
        <source>Audio captured at 48 kHz. The hardware kit determines the channel count — make sure your input device exposes at least that many input channels.</source>
        <translation>ऑडियो 48 kHz पर कैप्चर होता है। चैनलों की संख्या हार्डवेयर किट तय करती है — पक्का करें कि आपका इनपुट डिवाइस कम से कम उतने इनपुट चैनल देता है।</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>शुरू करें</translation>
    </message>
    <message>
        <source>{name}  ({n_channels} ch)</source>
        <translation>{name}  ({n_channels} चैनल)</translation>
    </message>
</context>
<context>
    <name>kvr::views::ZizCalibrationDialog</name>
    <message>
        <source>Generate Generalized Beamformer Calibration</source>
        <translation>Generalized Beamformer कैलिब्रेशन बनाएँ</translation>
    </message>
    <message>
        <source>e.g. My Device</source>
        <translation>जैसे: मेरा डिवाइस</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>ब्राउज़ करें…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>नाम:</translation>
    </message>
    <message>
        <source>3QUEST take:</source>
        <translation>3QUEST टेक:</translation>
    </message>
    <message>
        <source>Capsules:</source>
        <translation>कैप्सूल:</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>इस रूप में सहेजें:</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>बनाएँ</translation>
    </message>
    <message>
        <source>Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and _labels files) and tick the capsules to use. The array, the omni, the talker&apos;s direction and the tonal curve are measured from the take. It takes a minute or two.</source>
        <translation>डिवाइस का एक मानक 3QUEST टेक चुनें (उसके फ़ोल्डर में _dut, _reference और _labels फ़ाइलें होती हैं) और उपयोग के लिए कैप्सूल पर टिक करें। ऐरे, ओम्नी, वक्ता की दिशा और टोनल कर्व टेक से मापे जाते हैं। इसमें एक-दो मिनट लगते हैं।</translation>
    </message>
    <message>
        <source>3QUEST take folder</source>
        <translation>3QUEST टेक फ़ोल्डर</translation>
    </message>
    <message>
        <source>device (_dut.wav)</source>
        <translation>डिवाइस (_dut.wav)</translation>
    </message>
    <message>
        <source>reference (_reference.wav)</source>
        <translation>रेफ़रेंस (_reference.wav)</translation>
    </message>
    <message>
        <source>labels (_labels.txt)</source>
        <translation>लेबल (_labels.txt)</translation>
    </message>
    <message>
        <source>Not a 3QUEST take: no {missing}.</source>
        <translation>यह 3QUEST टेक नहीं है: {missing} मौजूद नहीं।</translation>
    </message>
    <message>
        <source>{dut}: {n} channels</source>
        <translation>{dut}: {n} चैनल</translation>
    </message>
    <message>
        <source>Save calibration as</source>
        <translation>कैलिब्रेशन इस रूप में सहेजें</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Generalized Beamformer कैलिब्रेशन (*.ziz)</translation>
    </message>
    <message>
        <source>Tick {counts} capsules.</source>
        <translation>{counts} कैप्सूल पर टिक करें।</translation>
    </message>
    <message>
        <source>{file} could not be read: it is damaged or not a recording.</source>
        <translation>{file} पढ़ी नहीं जा सकी: यह क्षतिग्रस्त है या रिकॉर्डिंग नहीं है।</translation>
    </message>
    <message>
        <source>The take&apos;s recordings could not be read: {error}.</source>
        <translation>टेक की रिकॉर्डिंग पढ़ी नहीं जा सकीं: {error}।</translation>
    </message>
</context>
</TS>
