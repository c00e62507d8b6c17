<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AmbisonicsWindow</name>
    <message>
        <source>Ambisonics</source>
        <translation>Ambisonie</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>Audio :</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>Entrée :</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>Sortie :</translation>
    </message>
    <message>
        <source>Rendering:</source>
        <translation>Rendu :</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volume :</translation>
    </message>
    <message>
        <source>Reset View</source>
        <translation>Réinitialiser la vue</translation>
    </message>
    <message>
        <source>Face the talker again (or double-click the room).</source>
        <translation>Faire de nouveau face à l&apos;orateur (ou double-cliquer dans la salle).</translation>
    </message>
    <message>
        <source>Where the sound plays. Use headphones: the sound turns with the view, as if you stood where the microphone stood.</source>
        <translation>Où le son est joué. Utilisez un casque : le son tourne avec la vue, comme si vous vous teniez à la place du microphone.</translation>
    </message>
    <message>
        <source>The live Pellavine capture used when Audio is set to Live Input.</source>
        <translation>La capture Pellavine en direct utilisée lorsque Audio est réglé sur Entrée en direct.</translation>
    </message>
    <message>
        <source>Whole Recording</source>
        <translation>Enregistrement entier</translation>
    </message>
    <message>
        <source>Live Input</source>
        <translation>Entrée en direct</translation>
    </message>
    <message>
        <source>Mono Beam</source>
        <translation>Faisceau mono</translation>
    </message>
    <message>
        <source>Stereo Beam Pair</source>
        <translation>Paire de faisceaux stéréo</translation>
    </message>
    <message>
        <source>Binaural</source>
        <translation>Binaural</translation>
    </message>
    <message>
        <source>One beam aimed where you look, the same
signal in both ears, like Linear Fixed.
Clearest, but sounds don&apos;t move left/right.</source>
        <translation>Un faisceau dirigé là où vous regardez, le même
signal dans les deux oreilles, comme Linear Fixed.
Le plus net, mais les sons ne bougent pas à gauche/droite.</translation>
    </message>
    <message>
        <source>Two beams 45° left and right of where you
look, one per ear, like a stereo mic pair.
Sounds keep their left / right place.</source>
        <translation>Deux faisceaux à 45° à gauche et à droite de là où vous
regardez, un par oreille, comme un couple de micros stéréo.
Les sons gardent leur place à gauche / à droite.</translation>
    </message>
    <message>
        <source>The whole sound field as a head hears it:
sounds keep their direction all around.
The most spatial, and the least clear.</source>
        <translation>Tout le champ sonore tel qu&apos;une tête l&apos;entend :
les sons gardent leur direction tout autour.
Le plus spatial, et le moins net.</translation>
    </message>
    <message>
        <source>{db:+d} dB</source>
        <translation>{db:+d} dB</translation>
    </message>
    <message>
        <source>Audio device error: {error}</source>
        <translation>Erreur du périphérique audio : {error}</translation>
    </message>
    <message>
        <source>Nothing to play: no recording and no live input.</source>
        <translation>Rien à lire : aucun enregistrement ni entrée en direct.</translation>
    </message>
    <message>
        <source>Drag to look around, right-drag (or Q / E) to roll, scroll to zoom, double-click to face the talker. Listen on headphones: the sound turns with the view.</source>
        <translation>Faites glisser pour regarder autour, clic droit glissé (ou Q / E) pour pivoter, molette pour zoomer, double-clic pour faire face à l&apos;orateur. Écoutez au casque : le son tourne avec la vue.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>Live (stopped)</source>
        <translation>Direct (arrêté)</translation>
    </message>
    <message>
        <source>Pan {deg}° left</source>
        <translation>Panoramique {deg}° à gauche</translation>
    </message>
    <message>
        <source>Pan {deg}° right</source>
        <translation>Panoramique {deg}° à droite</translation>
    </message>
    <message>
        <source>Tilt {deg}° up</source>
        <translation>Inclinaison {deg}° vers le haut</translation>
    </message>
    <message>
        <source>Tilt {deg}° down</source>
        <translation>Inclinaison {deg}° vers le bas</translation>
    </message>
    <message>
        <source>Roll {deg}° right</source>
        <translation>Roulis {deg}° à droite</translation>
    </message>
    <message>
        <source>Roll {deg}° left</source>
        <translation>Roulis {deg}° à gauche</translation>
    </message>
    <message>
        <source>Facing the talker</source>
        <translation>Face à l&apos;orateur</translation>
    </message>
</context>
<context>
    <name>AudioErrorText</name>
    <message>
        <source>The audio device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Input or Output list, then try again.</source>
        <translation>Le périphérique audio n’est pas disponible — il a peut-être été débranché, ou son serveur de son s’est arrêté. Choisissez un périphérique dans la liste Entrée ou Sortie, puis réessayez.</translation>
    </message>
    <message>
        <source>The audio device does not accept this number of channels or this sample rate. Pick another device, or change the device&apos;s format in the system&apos;s sound settings, then try again.</source>
        <translation>Le périphérique audio n’accepte pas ce nombre de canaux ou cette fréquence d’échantillonnage. Choisissez un autre périphérique, ou changez son format dans les réglages de son du système, puis réessayez.</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device — another program may hold it, or the sound server is not running. Close that program or restart the sound server, then try again.</source>
        <translation>Le système de son n’a pas pu utiliser le périphérique audio — un autre programme le monopolise peut-être, ou le serveur de son ne tourne pas. Fermez ce programme ou redémarrez le serveur de son, puis réessayez.</translation>
    </message>
    <message>
        <source>No output device is available. Connect speakers or headphones, or pick a device in the Output list, then try again.</source>
        <translation>Aucun périphérique de sortie n’est disponible. Branchez des haut-parleurs ou un casque, ou choisissez un périphérique dans la liste Sortie, puis réessayez.</translation>
    </message>
    <message>
        <source>The output device is not available — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then try again.</source>
        <translation>Le périphérique de sortie n’est pas disponible — il a peut-être été débranché, ou son serveur de son s’est arrêté. Choisissez un périphérique dans la liste Sortie, puis réessayez.</translation>
    </message>
    <message>
        <source>The sound system could not use the output device (the log has the details). Pick another device in the Output list, then try again.</source>
        <translation>Le système de son n’a pas pu utiliser le périphérique de sortie (le journal en donne le détail). Choisissez un autre périphérique dans la liste Sortie, puis réessayez.</translation>
    </message>
    <message>
        <source>The sound system could not use the audio device (the log has the details). Pick another device in the Input or Output list, then try again.</source>
        <translation>Le système de son n’a pas pu utiliser le périphérique audio (le journal en donne le détail). Choisissez un autre périphérique dans la liste Entrée ou Sortie, puis réessayez.</translation>
    </message>
    <message>
        <source>The input device is already open in another window with another number of channels or another sample rate. Close that window, then try again.</source>
        <translation>Le périphérique d’entrée est déjà ouvert dans une autre fenêtre avec un autre nombre de canaux ou une autre fréquence d’échantillonnage. Fermez cette fenêtre, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>BenchmarkingDialog</name>
    <message>
        <source>CPU Family</source>
        <translation>Famille de CPU</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Carte</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Clock (MHz)</source>
        <translation>Horloge (MHz)</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Système d&apos;exploitation</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Mémoire</translation>
    </message>
    <message>
        <source>Memory Used</source>
        <translation>Mémoire utilisée</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Mesure</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>These benchmark figures are indicative only. They are subject to change depending on the exact chip used, the RAM layout, and other hardware factors.</source>
        <translation>Ces mesures de performances sont données à titre indicatif. Elles peuvent varier selon la puce exacte utilisée, l&apos;organisation de la RAM et d&apos;autres facteurs matériels.</translation>
    </message>
</context>
<context>
    <name>BenchmarksWindow</name>
    <message>
        <source>Hover a platform for its CPU, clock, operating system and memory.</source>
        <translation>Survolez une plateforme pour voir son CPU, son horloge, son système d&apos;exploitation et sa mémoire.</translation>
    </message>
    <message>
        <source>Million Cycles Per Second this configuration consumes, over the platform&apos;s clock in MHz: the share of the CPU it takes. Lower is better.</source>
        <translation>Millions de cycles par seconde consommés par cette configuration, rapportés à l&apos;horloge de la plateforme en MHz : la part du CPU qu&apos;elle occupe. Plus c&apos;est bas, mieux c&apos;est.</translation>
    </message>
    <message>
        <source>Heap + stack + code + data + BSS.</source>
        <translation>Tas + pile + code + données + BSS.</translation>
    </message>
    <message>
        <source>Show this class of platform; pick several to combine them.</source>
        <translation>Afficher cette classe de plateforme ; sélectionnez-en plusieurs pour les combiner.</translation>
    </message>
    <message>
        <source>Not benchmarked</source>
        <translation>Non mesuré</translation>
    </message>
    <message>
        <source>This configuration was not benchmarked on this platform.</source>
        <translation>Cette configuration n&apos;a pas été mesurée sur cette plateforme.</translation>
    </message>
    <message>
        <source>Does not fit in memory</source>
        <translation>Ne tient pas en mémoire</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of this platform.</source>
        <translation>Cette configuration ne tient pas dans la mémoire de cette plateforme.</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on this platform.</source>
        <translation>Cette configuration n&apos;a pas réussi le test de performances sur cette plateforme.</translation>
    </message>
    <message>
        <source>CPU Benchmarks</source>
        <translation>Performances CPU</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Plateforme</translation>
    </message>
    <message>
        <source>MCPS / CPU Freq</source>
        <translation>MCPS / Fréq. CPU</translation>
    </message>
    <message>
        <source>Total RAM</source>
        <translation>RAM totale</translation>
    </message>
    <message>
        <source>Only platforms it runs on</source>
        <translation>Seulement les plateformes où elle fonctionne</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>Show every class of platform.</source>
        <translation>Afficher toutes les classes de plateforme.</translation>
    </message>
    <message>
        <source>No benchmarks for this mode.</source>
        <translation>Aucune mesure de performances pour ce mode.</translation>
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
        <translation>Utilisation : KelvarinthVantrelInterface [options] [fichier ...]

Enregistre ou charge des enregistrements multicanaux, les fait passer par des kits Vantrel et compare les résultats.

Arguments :
  fichier        un enregistrement (.wav, .flac) à ouvrir au démarrage, ou un plugin à charger

Options :
  -h, --help     affiche cette aide et quitte
  --version      affiche la version et quitte

Les options propres à Qt (-platform, -style, ...) sont aussi acceptées. Sans affichage, le programme le signale et se termine avec le code 1.
</translation>
    </message>
    <message>
        <source>Unknown option ignored: {option}</source>
        <translation>Option inconnue ignorée : {option}</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>Cannot open the display {display}. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>Impossible d&apos;ouvrir l&apos;affichage {display}. Lancez le programme dans une session de bureau, ou sous xvfb-run (xvfb-run KelvarinthVantrelInterface).</translation>
    </message>
    <message>
        <source>No display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset. Start the program in a desktop session, or run it under xvfb-run (xvfb-run KelvarinthVantrelInterface).</source>
        <translation>Aucun affichage : DISPLAY, WAYLAND_DISPLAY et QT_QPA_PLATFORM ne sont pas définies. Lancez le programme dans une session de bureau, ou sous xvfb-run (xvfb-run KelvarinthVantrelInterface).</translation>
    </message>
</context>
<context>
    <name>EchoReferencePane</name>
    <message>
        <source>AEC Speaker Playback (Echo Reference):</source>
        <translation>Lecture du haut-parleur AEC (référence d’écho) :</translation>
    </message>
    <message>
        <source>Load Audio File…</source>
        <translation>Charger un fichier audio…</translation>
    </message>
    <message>
        <source>Load Sample Audio</source>
        <translation>Charger un audio d’exemple</translation>
    </message>
    <message>
        <source>Pick a ready-made AEC Speaker Playback: speech or pink noise.</source>
        <translation>Choisir une lecture du haut-parleur AEC toute prête : parole ou bruit rose.</translation>
    </message>
    <message>
        <source>Pick the audio the AEC Speaker plays while you record. The echo-cancelling track removes it from the mics.</source>
        <translation>Choisir l’audio que le haut-parleur AEC diffuse pendant l’enregistrement. La piste avec annulation d’écho le retire des micros.</translation>
    </message>
    <message>
        <source>Remove the AEC Speaker Playback.</source>
        <translation>Retirer la lecture du haut-parleur AEC.</translation>
    </message>
    <message>
        <source>(this file has no AEC Speaker Playback channel)</source>
        <translation>(ce fichier n’a pas de canal de lecture du haut-parleur AEC)</translation>
    </message>
    <message>
        <source>(load the audio the AEC Speaker will play while you record)</source>
        <translation>(chargez l’audio que le haut-parleur AEC diffusera pendant l’enregistrement)</translation>
    </message>
    <message>
        <source>(no AEC Speaker Playback)</source>
        <translation>(aucune lecture du haut-parleur AEC)</translation>
    </message>
</context>
<context>
    <name>FailureReason</name>
    <message>
        <source>it is a folder</source>
        <translation>c’est un dossier</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>ce n’est pas un fichier</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>il n’existe pas</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>its disk can only be read</source>
        <translation>son disque est en lecture seule</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>un autre programme l’utilise</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>le système l’a refusé</translation>
    </message>
    <message>
        <source>it is larger than the program reads</source>
        <translation>il est plus grand que ce que le programme lit</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>ce n’est pas du JSON valide</translation>
    </message>
    <message>
        <source>it holds a value the program cannot use</source>
        <translation>il contient une valeur que le programme ne peut pas utiliser</translation>
    </message>
    <message>
        <source>an unexpected error (the log has the details)</source>
        <translation>une erreur inattendue (le journal en donne le détail)</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>{n} bytes</source>
        <translation>{n} octets</translation>
    </message>
    <message>
        <source>WAV audio</source>
        <translation>audio WAV</translation>
    </message>
    <message>
        <source>FLAC audio</source>
        <translation>audio FLAC</translation>
    </message>
    <message>
        <source>Zip archive</source>
        <translation>archive Zip</translation>
    </message>
    <message>
        <source>Tar archive (bzip-compressed)</source>
        <translation>archive tar (compressée bzip)</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>image PNG</translation>
    </message>
    <message>
        <source>AM</source>
        <comment>the day period before noon</comment>
        <translation>matin</translation>
    </message>
    <message>
        <source>PM</source>
        <comment>the day period after noon</comment>
        <translation>après-midi</translation>
    </message>
</context>
<context>
    <name>FileWidget</name>
    <message>
        <source>Preparing the kits…</source>
        <translation>Préparation des kits…</translation>
    </message>
    <message>
        <source>Section:</source>
        <translation>Section :</translation>
    </message>
    <message>
        <source>Restrict every track of this recording to the selected section. Detected from a matching Audacity *_labels.txt next to the .wav.</source>
        <translation>Limiter chaque piste de cet enregistrement à la section choisie. Détectée d&apos;après un fichier Audacity *_labels.txt correspondant à côté du .wav.</translation>
    </message>
    <message>
        <source>Vantrel:</source>
        <translation>Vantrel :</translation>
    </message>
    <message>
        <source>+ Add Track</source>
        <translation>+ Ajouter une piste</translation>
    </message>
    <message>
        <source>Close this recording</source>
        <translation>Fermer cet enregistrement</translation>
    </message>
    <message>
        <source>Swap Recording…</source>
        <translation>Remplacer l&apos;enregistrement…</translation>
    </message>
    <message>
        <source>Swap this recording for another file, keeping the Vantrel and every track&apos;s settings. The file must suit them: same channel count, and a sample rate every track can still run at.</source>
        <translation>Remplacer cet enregistrement par un autre fichier en gardant le Vantrel et les réglages de chaque piste. Le fichier doit leur convenir : même nombre de canaux, et une fréquence d&apos;échantillonnage que chaque piste peut encore utiliser.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Duplicate this recording</source>
        <translation>Dupliquer cet enregistrement</translation>
    </message>
    <message>
        <source>Duplicate this recording: a copy with its Vantrel, section and every track&apos;s settings, added right below it.</source>
        <translation>Dupliquer cet enregistrement : une copie avec son Vantrel, sa section et les réglages de chaque piste, ajoutée juste en dessous.</translation>
    </message>
    <message>
        <source>Open the DoA window for this recording — live while recording, or offline replay for a loaded recording that was saved with its DoA video.</source>
        <translation>Ouvrir la fenêtre DoA de cet enregistrement — en direct pendant l&apos;enregistrement, ou en relecture hors ligne pour un enregistrement chargé sauvegardé avec sa vidéo DoA.</translation>
    </message>
    <message>
        <source>Ambisonics</source>
        <translation>Ambisonie</translation>
    </message>
    <message>
        <source>Listen to this Pellavine recording from inside a 3D view of the room, on headphones: the sound turns as you look around.</source>
        <translation>Écouter cet enregistrement Pellavine depuis une vue 3D de la pièce, au casque : le son tourne quand vous regardez autour de vous.</translation>
    </message>
    <message>
        <source>Transcription</source>
        <translation>Transcription</translation>
    </message>
    <message>
        <source>Transcribe every track of this recording, and score each one&apos;s word error rate against a reference text.</source>
        <translation>Transcrire chaque piste de cet enregistrement et noter le taux d&apos;erreur sur les mots de chacune par rapport à un texte de référence.</translation>
    </message>
    <message>
        <source>Start capturing raw audio from the selected input device at its native rate. Records every device channel; Save trims to the chosen hardware&apos;s channel count.</source>
        <translation>Commencer la capture de l&apos;audio brut du périphérique d&apos;entrée choisi à sa fréquence native. Enregistre chaque canal du périphérique ; l&apos;enregistrement du fichier garde le nombre de canaux du matériel choisi.</translation>
    </message>
    <message>
        <source>■ Stop</source>
        <translation>■ Arrêter</translation>
    </message>
    <message>
        <source>● Record</source>
        <translation>● Enregistrer</translation>
    </message>
    <message>
        <source>Export Raw Audio and Video…</source>
        <translation>Exporter l&apos;audio brut et la vidéo…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk, together with the DoA camera video and its sync file. The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>Enregistrer sur disque l&apos;enregistrement multicanal brut, avec la vidéo de la caméra DoA et son fichier de synchronisation. Les sorties traitées des pistes ne sont pas enregistrées ici -- utilisez pour cela l&apos;export propre à chaque piste.</translation>
    </message>
    <message>
        <source>Export Raw Audio…</source>
        <translation>Exporter l&apos;audio brut…</translation>
    </message>
    <message>
        <source>Save the raw multichannel recording to disk. The file holds the chosen hardware&apos;s channel count (6 for Corvane, 2 for QM410, 12 for External). The tracks&apos; processed outputs are not saved here -- use each track&apos;s own Export Track for those.</source>
        <translation>Enregistrer sur disque l&apos;enregistrement multicanal brut. Le fichier contient le nombre de canaux du matériel choisi (6 pour Corvane, 2 pour QM410, 12 pour External). Les sorties traitées des pistes ne sont pas enregistrées ici -- utilisez pour cela l&apos;export propre à chaque piste.</translation>
    </message>
    <message>
        <source>Each recording keeps at least one track</source>
        <translation>Chaque enregistrement garde au moins une piste</translation>
    </message>
    <message>
        <source>Remove this track</source>
        <translation>Supprimer cette piste</translation>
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
        <translation>Choisissez une source sur l’une des pistes de cet emplacement avant d’enregistrer.</translation>
    </message>
    <message>
        <source>Stop playback before recording.</source>
        <translation>Arrêtez la lecture avant d’enregistrer.</translation>
    </message>
    <message>
        <source> Video: {frames} frames, {mb:.0f} MB.</source>
        <translation> Vidéo : {frames} images, {mb:.0f} Mo.</translation>
    </message>
    <message>
        <source>{hardware!r} has no 4-channel WXYZ mapping — can&apos;t open DoA window.</source>
        <translation>{hardware!r} n’a pas de correspondance WXYZ à 4 canaux — impossible d’ouvrir la fenêtre DoA.</translation>
    </message>
    <message>
        <source>Kelvarinth Vantrel Interface v{version}</source>
        <translation>Kelvarinth Vantrel Interface v{version}</translation>
    </message>
    <message>
        <source>Drag .wav or .flac onto the window to load</source>
        <translation>Glissez un .wav ou un .flac sur la fenêtre pour le charger</translation>
    </message>
    <message>
        <source>Live Recording</source>
        <translation>Enregistrement en direct</translation>
    </message>
    <message>
        <source>Spectrogram</source>
        <translation>Spectrogramme</translation>
    </message>
    <message>
        <source>Toggle spectrogram view (log frequency, 40 Hz – Nyquist)</source>
        <translation>Afficher ou masquer le spectrogramme (fréquence logarithmique, 40 Hz – Nyquist)</translation>
    </message>
    <message>
        <source>Benchmark Platform:</source>
        <translation>Plateforme de référence :</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>Entrée :</translation>
    </message>
    <message>
        <source>Output:</source>
        <translation>Sortie :</translation>
    </message>
    <message>
        <source>AEC Speaker:</source>
        <translation>Haut-parleur AEC :</translation>
    </message>
    <message>
        <source>Same as Output</source>
        <translation>Identique à la sortie</translation>
    </message>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>Glissez un fichier .wav ou .flac ici
ou cliquez sur Charger un enregistrement</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>&amp;Langues</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Debug</source>
        <translation>&amp;Débogage</translation>
    </message>
    <message>
        <source>Load &amp;Sample Recording</source>
        <translation>Charger un enregistrement d’&amp;exemple</translation>
    </message>
    <message>
        <source>&amp;User Manuals</source>
        <translation>&amp;Manuels d’utilisation</translation>
    </message>
    <message>
        <source>&amp;Load Recording…</source>
        <translation>&amp;Charger un enregistrement…</translation>
    </message>
    <message>
        <source>Load one or more .wav or .flac files.</source>
        <translation>Charger un ou plusieurs fichiers .wav ou .flac.</translation>
    </message>
    <message>
        <source>Load &amp;Plugin…</source>
        <translation>Charger un &amp;plugin…</translation>
    </message>
    <message>
        <source>Load one or more plugin Vantrel Kits from .kvp / .kvp2 plugin files, or from a .zip / .tar.bz2 archive holding one.</source>
        <translation>Charger un ou plusieurs Vantrel Kits en plugin depuis des fichiers .kvp / .kvp2, ou depuis une archive .zip / .tar.bz2 qui en contient un.</translation>
    </message>
    <message>
        <source>Open Plugins &amp;Folder</source>
        <translation>Ouvrir le &amp;dossier des plugins</translation>
    </message>
    <message>
        <source>Open the folder the app loads .kvp plugins from in the file explorer.</source>
        <translation>Ouvrir dans l’explorateur de fichiers le dossier d’où l’application charge les plugins .kvp.</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer &amp;Calibration…</source>
        <translation>Charger un &amp;étalonnage Generalized Beamformer…</translation>
    </message>
    <message>
        <source>Load .ziz calibrations for this session; those in the calibrations folder load at every start.</source>
        <translation>Charger des étalonnages .ziz pour cette session ; ceux du dossier des étalonnages se chargent à chaque démarrage.</translation>
    </message>
    <message>
        <source>Open &amp;Generalized Beamformer Folder</source>
        <translation>Ouvrir le dossier &amp;Generalized Beamformer</translation>
    </message>
    <message>
        <source>Open the folder of your Generalized Beamformer calibrations, which load at every start, in the file explorer.</source>
        <translation>Ouvrir dans l’explorateur de fichiers le dossier de vos étalonnages Generalized Beamformer, chargés à chaque démarrage.</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Quit the application.</source>
        <translation>Quitter l’application.</translation>
    </message>
    <message>
        <source>Automatic &amp;Normalization</source>
        <translation>&amp;Normalisation automatique</translation>
    </message>
    <message>
        <source>Peak-normalize each processed track for display so its waveform fills the ±1 range. When off, tracks display at their raw output amplitude. Exported .wav files always carry the raw output either way.</source>
        <translation>Normaliser la crête de chaque piste traitée à l’affichage pour que sa forme d’onde remplisse la plage ±1. Désactivée, les pistes s’affichent à l’amplitude brute de leur sortie. Les fichiers .wav exportés contiennent toujours la sortie brute.</translation>
    </message>
    <message>
        <source>&amp;Apply DoA to Recording…</source>
        <translation>&amp;Appliquer la DoA à un enregistrement…</translation>
    </message>
    <message>
        <source>Run direction-of-arrival (DoA) tracking over a recording already on disk. Pick the .wav or the .avi; writes the tracked directions as &lt;name&gt;_doa.txt and the video with the dot drawn on it as &lt;name&gt;_doa.avi. A Pellavine recording has no video: pick its .wav for the directions alone. With an Audacity label file &lt;name&gt;.txt beside it, also scores the result and writes &lt;name&gt;_score.png.</source>
        <translation>Suivre la direction d’arrivée (DoA) sur un enregistrement déjà sur le disque. Choisissez le .wav ou le .avi ; écrit les directions suivies dans &lt;name&gt;_doa.txt et la vidéo avec le point dessiné dans &lt;name&gt;_doa.avi. Un enregistrement Pellavine n’a pas de vidéo : choisissez son .wav pour les seules directions. Avec un fichier d’étiquettes Audacity &lt;name&gt;.txt à côté, note aussi le résultat et écrit &lt;name&gt;_score.png.</translation>
    </message>
    <message>
        <source>Generate Generalized Beamformer &amp;Calibration…</source>
        <translation>Générer un &amp;étalonnage Generalized Beamformer…</translation>
    </message>
    <message>
        <source>Measure a device from one of its 3QUEST takes and save the calibration as a .ziz file, which the Generalized Beamformer lists.</source>
        <translation>Mesurer un appareil à partir de l’une de ses prises 3QUEST et enregistrer l’étalonnage dans un fichier .ziz, que le Generalized Beamformer propose.</translation>
    </message>
    <message>
        <source>Open the {name} user manual (PDF).</source>
        <translation>Ouvrir le manuel d’utilisation de {name} (PDF).</translation>
    </message>
    <message>
        <source>&amp;Check for Update…</source>
        <translation>&amp;Rechercher une mise à jour…</translation>
    </message>
    <message>
        <source>Ask the Kelvarinth download server whether a newer version of the Vantrel Interface is available.</source>
        <translation>Demander au serveur de téléchargement Kelvarinth si une version plus récente de Vantrel Interface est disponible.</translation>
    </message>
    <message>
        <source>Change&amp;log…</source>
        <translation>&amp;Journal des modifications…</translation>
    </message>
    <message>
        <source>Show the per-version history of changes to the Vantrel Interface.</source>
        <translation>Afficher l’historique des modifications de Vantrel Interface, version par version.</translation>
    </message>
    <message>
        <source>&amp;Third-Party Licenses…</source>
        <translation>Licences &amp;tierces…</translation>
    </message>
    <message>
        <source>Show the open-source notices and license texts of the third-party components bundled with this application.</source>
        <translation>Afficher les mentions open source et les textes de licence des composants tiers fournis avec cette application.</translation>
    </message>
    <message>
        <source>&amp;View Logs</source>
        <translation>&amp;Voir les journaux</translation>
    </message>
    <message>
        <source>Open the current session&apos;s diagnostic log (application.log) in the default text editor.</source>
        <translation>Ouvrir le journal de diagnostic de la session en cours (application.log) dans l’éditeur de texte par défaut.</translation>
    </message>
    <message>
        <source>&amp;Reload Plugins</source>
        <translation>&amp;Recharger les plugins</translation>
    </message>
    <message>
        <source>Reload every loaded plugin (built-in and .kvp) from disk and invalidate every cached result, so a recompile takes effect without restarting (development channel only).</source>
        <translation>Recharger depuis le disque chaque plugin chargé (intégré et .kvp) et invalider tous les résultats en cache, pour qu’une recompilation prenne effet sans redémarrer (canal de développement uniquement).</translation>
    </message>
    <message>
        <source>&amp;Clear Cache…</source>
        <translation>&amp;Vider le cache…</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models; they download again when next needed (development channel only).</source>
        <translation>Supprimer les enregistrements d’exemple et les modèles de reconnaissance vocale téléchargés ; ils seront de nouveau téléchargés au besoin (canal de développement uniquement).</translation>
    </message>
    <message>
        <source>Open &amp;Benchmark Results</source>
        <translation>Ouvrir les résultats de &amp;benchmark</translation>
    </message>
    <message>
        <source>Open the benchmark results behind each track&apos;s MCPS and memory, in the application that opens CSV files (development channel only).</source>
        <translation>Ouvrir les résultats de benchmark derrière les MCPS et la mémoire de chaque piste, dans l’application qui ouvre les fichiers CSV (canal de développement uniquement).</translation>
    </message>
    <message>
        <source>Open Samples Folder</source>
        <translation>Ouvrir le dossier des exemples</translation>
    </message>
    <message>
        <source>Open the folder downloaded samples are cached in, in the file explorer.</source>
        <translation>Ouvrir dans l’explorateur de fichiers le dossier où sont mis en cache les exemples téléchargés.</translation>
    </message>
    <message>
        <source>View &amp;Settings File</source>
        <translation>Voir le fichier des &amp;paramètres</translation>
    </message>
    <message>
        <source>Open the user settings file (language, last export folder, ...) in the default text editor.</source>
        <translation>Ouvrir le fichier des paramètres utilisateur (langue, dernier dossier d’export, ...) dans l’éditeur de texte par défaut.</translation>
    </message>
    <message>
        <source>Update &amp;Orv Firmware…</source>
        <translation>Mettre à jour le micrologiciel de l’&amp;Orv…</translation>
    </message>
    <message>
        <source>Flash the Orv with the raw firmware the Vantrel needs (development channel only).</source>
        <translation>Flasher l’Orv avec le micrologiciel brut dont le Vantrel a besoin (canal de développement uniquement).</translation>
    </message>
    <message>
        <source>Failed to open {filename}: {error}</source>
        <translation>Impossible d’ouvrir {filename} : {error}</translation>
    </message>
    <message>
        <source>Loading plugins…</source>
        <translation>Chargement des plugins…</translation>
    </message>
    <message>
        <source>Skipped {count} paths: {details}</source>
        <translation>{count} chemins ignorés : {details}</translation>
    </message>
    <message>
        <source>User manual not found: {name}.pdf — please reinstall the application.</source>
        <translation>Manuel d’utilisation introuvable : {name}.pdf — veuillez réinstaller l’application.</translation>
    </message>
    <message>
        <source>Software update only works in the installed build, not when running from source.</source>
        <translation>La mise à jour du logiciel ne fonctionne que dans la version installée, pas depuis les sources.</translation>
    </message>
    <message>
        <source>Software update is not available in this build: {error}</source>
        <translation>La mise à jour du logiciel n’est pas disponible dans cette version : {error}</translation>
    </message>
    <message>
        <source>Log file not found: {path}</source>
        <translation>Fichier journal introuvable : {path}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>Fichier des paramètres introuvable : {path}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>Aucun résultat de benchmark trouvé.</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>Impossible d’ouvrir {path} : {error}</translation>
    </message>
    <message>
        <source>Stop recording before updating the Orv&apos;s firmware.</source>
        <translation>Arrêtez l&apos;enregistrement avant de mettre à jour le firmware de l&apos;Orv.</translation>
    </message>
    <message>
        <source>Device rescan failed: {error}</source>
        <translation>Échec de la nouvelle détection des périphériques : {error}</translation>
    </message>
    <message>
        <source>Could not list audio input devices: {error}</source>
        <translation>Impossible de lister les périphériques d&apos;entrée audio : {error}</translation>
    </message>
    <message>
        <source>Could not list audio devices: {error}</source>
        <translation>Impossible de lister les périphériques audio : {error}</translation>
    </message>
    <message>
        <source>  — unsupported sample rate</source>
        <translation>  — fréquence d&apos;échantillonnage non prise en charge</translation>
    </message>
    <message>
        <source>No input device</source>
        <translation>Aucun périphérique d&apos;entrée</translation>
    </message>
    <message>
        <source>{product_name} detected; no Kelvarinth CDC port found for raw-mode switch.</source>
        <translation>{product_name} détecté ; aucun port CDC Kelvarinth trouvé pour le passage en mode brut.</translation>
    </message>
    <message>
        <source>Switching {product_name} to raw mode on {com_port}…</source>
        <translation>Passage de {product_name} en mode brut sur {com_port}…</translation>
    </message>
    <message>
        <source>Sent &apos;{cmd}&apos; — waiting for {product_name} to re-enumerate…</source>
        <translation>« {cmd} » envoyé — en attente de la nouvelle énumération de {product_name}…</translation>
    </message>
    <message>
        <source>WDM-KS could not open this device, so it is being captured through WASAPI shared mode via &quot;{wasapi_name}&quot;. Audio now passes through the Windows audio engine instead of bypassing it — you must configure the device manually (sample rate, channel count, and disable enhancements such as Voice Clarity) for correct operation.</source>
        <translation>WDM-KS n&apos;a pas pu ouvrir ce périphérique ; il est donc capturé en mode partagé WASAPI via &quot;{wasapi_name}&quot;. L&apos;audio passe maintenant par le moteur audio de Windows au lieu de le contourner — vous devez configurer le périphérique manuellement (fréquence d&apos;échantillonnage, nombre de canaux, et désactiver les améliorations telles que Voice Clarity) pour un fonctionnement correct.</translation>
    </message>
    <message>
        <source>Load recording(s)</source>
        <translation>Charger un ou plusieurs enregistrements</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;WAV files (*.wav);;FLAC files (*.flac);;All files (*)</source>
        <translation>Fichiers audio (*.wav *.flac);;Fichiers WAV (*.wav);;Fichiers FLAC (*.flac);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Loading {basename}… {pct:.0f}%</source>
        <translation>Chargement de {basename}… {pct:.0f} %</translation>
    </message>
    <message>
        <source>Loaded {basename}.</source>
        <translation>{basename} chargé.</translation>
    </message>
    <message>
        <source>Recording error ({name}): {msg}</source>
        <translation>Erreur d&apos;enregistrement ({name}) : {msg}</translation>
    </message>
    <message>
        <source>Load error ({name}): {msg}</source>
        <translation>Erreur de chargement ({name}) : {msg}</translation>
    </message>
    <message>
        <source>Nothing to export — render hasn&apos;t completed.</source>
        <translation>Rien à exporter — le rendu n’est pas terminé.</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>Échec de l’exportation : {error}</translation>
    </message>
    <message>
        <source>Exported {filename}</source>
        <translation>{filename} exporté</translation>
    </message>
    <message>
        <source>Closed {basename}.</source>
        <translation>{basename} fermé.</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>Rien à annuler.</translation>
    </message>
    <message>
        <source>Can&apos;t undo -- the file is no longer on disk.</source>
        <translation>Annulation impossible -- le fichier n&apos;est plus sur le disque.</translation>
    </message>
    <message>
        <source>Restored {basename}.</source>
        <translation>{basename} restauré.</translation>
    </message>
    <message>
        <source>Can&apos;t undo track -- its recording is no longer open.</source>
        <translation>Annulation de la piste impossible -- son enregistrement n&apos;est plus ouvert.</translation>
    </message>
    <message>
        <source>Restored track.</source>
        <translation>Piste restaurée.</translation>
    </message>
    <message>
        <source>Wait for {basename} to finish loading.</source>
        <translation>Attendez la fin du chargement de {basename}.</translation>
    </message>
    <message>
        <source>Duplicated {basename}.</source>
        <translation>{basename} dupliqué.</translation>
    </message>
    <message>
        <source>Swap {basename} for another recording</source>
        <translation>Remplacer {basename} par un autre enregistrement</translation>
    </message>
    <message>
        <source>Can&apos;t swap in this recording</source>
        <translation>Impossible d&apos;utiliser cet enregistrement</translation>
    </message>
    <message>
        <source>The current recording is unchanged.</source>
        <translation>L&apos;enregistrement actuel n&apos;est pas modifié.</translation>
    </message>
    <message>
        <source>Swapping in {basename}…</source>
        <translation>Remplacement par {basename}…</translation>
    </message>
    <message>
        <source>{kit} can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>{kit} ne peut pas fonctionner sur {name} ({channels} canaux, {rate} kHz).</translation>
    </message>
    <message>
        <source>Track {n} plays channel {ch}, which {name} doesn&apos;t have ({channels} channels).</source>
        <translation>La piste {n} lit le canal {ch}, que {name} n&apos;a pas ({channels} canaux).</translation>
    </message>
    <message>
        <source>Track {n} ({mode}) can&apos;t run on {name} ({channels} channels, {rate} kHz).</source>
        <translation>La piste {n} ({mode}) ne peut pas fonctionner sur {name} ({channels} canaux, {rate} kHz).</translation>
    </message>
    <message>
        <source>Track {n} runs at {track_rate} kHz, which {name} ({rate} kHz) can&apos;t provide.</source>
        <translation>La piste {n} fonctionne à {track_rate} kHz, ce que {name} ({rate} kHz) ne peut pas fournir.</translation>
    </message>
    <message>
        <source>Horizontal angle (°)</source>
        <translation>Angle horizontal (°)</translation>
    </message>
    <message>
        <source>Updated {name} configuration for this track.</source>
        <translation>Configuration {name} mise à jour pour cette piste.</translation>
    </message>
    <message>
        <source>Processing: {source}… (10s chunks)</source>
        <translation>Traitement : {source}… (blocs de 10 s)</translation>
    </message>
    <message>
        <source>{job} ready</source>
        <translation>{job} prêt</translation>
    </message>
    <message>
        <source>Processing {job}: chunk {idx}/{n_chunks}</source>
        <translation>Traitement de {job} : bloc {idx}/{n_chunks}</translation>
    </message>
    <message>
        <source>Error processing {job}: {msg}</source>
        <translation>Erreur lors du traitement de {job} : {msg}</translation>
    </message>
    <message>
        <source>{job}: {msg}</source>
        <translation>{job} : {msg}</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>(aucun algorithme sélectionné)</translation>
    </message>
    <message>
        <source>no algorithm selected</source>
        <translation>aucun algorithme sélectionné</translation>
    </message>
    <message>
        <source>still rendering — wait for the waveform, then press Update</source>
        <translation>rendu en cours — attendez la forme d’onde, puis appuyez sur Mettre à jour</translation>
    </message>
    <message>
        <source>nothing rendered for this track</source>
        <translation>rien n’a été rendu pour cette piste</translation>
    </message>
    <message>
        <source>Stop playback first — the Ambisonics window uses the audio devices itself.</source>
        <translation>Arrêtez d’abord la lecture — la fenêtre Ambisonics utilise elle-même les périphériques audio.</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available — can&apos;t open the Ambisonics window.</source>
        <translation>Le kit Pellavine n’est pas disponible — impossible d’ouvrir la fenêtre Ambisonics.</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the Ambisonics window: {error}</source>
        <translation>Impossible d’ouvrir la fenêtre Ambisonics : {error}</translation>
    </message>
    <message>
        <source>Skipped {filename}: {reason}</source>
        <translation>{filename} ignoré : {reason}</translation>
    </message>
    <message>
        <source>Load Plugin</source>
        <translation>Charger un plugin</translation>
    </message>
    <message>
        <source>These plugins could not be loaded:

{details}</source>
        <translation>Ces plugins n’ont pas pu être chargés :

{details}</translation>
    </message>
    <message>
        <source>Loaded plugin “{version}” ({n} interface(s)).</source>
        <translation>Plugin « {version} » chargé ({n} interface(s)).</translation>
    </message>
    <message>
        <source>Loaded {count} plugins: {names}.</source>
        <translation>{count} plugins chargés : {names}.</translation>
    </message>
    <message>
        <source>Select plugin(s)</source>
        <translation>Choisir un ou plusieurs plugins</translation>
    </message>
    <message>
        <source>Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)</source>
        <translation>Plugin Kelvarinth (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>built-in kits</source>
        <translation>kits intégrés</translation>
    </message>
    <message>
        <source>Can&apos;t reload plugins while processing is in progress — try again in a moment.</source>
        <translation>Impossible de recharger les plugins pendant un traitement — réessayez dans un instant.</translation>
    </message>
    <message>
        <source>Reload Plugins</source>
        <translation>Recharger les plugins</translation>
    </message>
    <message>
        <source>Some plugins failed to reload (previous build kept loaded):

{details}</source>
        <translation>Certains plugins n’ont pas pu être rechargés (la version précédente reste chargée) :

{details}</translation>
    </message>
    <message>
        <source>Reloaded: {names}.</source>
        <translation>Rechargés : {names}.</translation>
    </message>
    <message>
        <source>Load Generalized Beamformer Calibration</source>
        <translation>Charger un étalonnage Generalized Beamformer</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Étalonnages Generalized Beamformer (*.ziz)</translation>
    </message>
    <message>
        <source>Calibration loaded: Vantrel &gt; {kits}</source>
        <translation>Étalonnage chargé : Vantrel &gt; {kits}</translation>
    </message>
    <message>
        <source>These calibrations could not be loaded:

{details}</source>
        <translation>Ces étalonnages n’ont pas pu être chargés :

{details}</translation>
    </message>
    <message>
        <source>Generate Calibration</source>
        <translation>Générer un étalonnage</translation>
    </message>
    <message>
        <source>{file} already exists. Replace it?</source>
        <translation>{file} existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>Saved {file}, but it could not be listed: {err}</source>
        <translation>{file} enregistré, mais il n’a pas pu être ajouté à la liste : {err}</translation>
    </message>
    <message>
        <source>Saved {file}.

Choose Vantrel &gt; {kit} to use it.</source>
        <translation>{file} enregistré.

Choisissez Vantrel &gt; {kit} pour l’utiliser.</translation>
    </message>
    <message>
        <source>It is listed for this session. Copy it into {folder} to have it at every start, or load it again with File &gt; Load Generalized Beamformer Calibration.</source>
        <translation>Il est proposé pour cette session. Copiez-le dans {folder} pour l’avoir à chaque démarrage, ou chargez-le de nouveau avec Fichier &gt; Charger un étalonnage Generalized Beamformer.</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}…</source>
        <translation>Étalonnage de {name} à partir de {take}…</translation>
    </message>
    <message>
        <source>Calibrating {name} from {take}… {s} s</source>
        <translation>Étalonnage de {name} à partir de {take}… {s} s</translation>
    </message>
    <message>
        <source>Generate Calibration failed</source>
        <translation>Échec de la génération de l’étalonnage</translation>
    </message>
    <message>
        <source>Check for Update is not available on Linux: the Vantrel Interface for Linux is updated through the package or archive it was installed from.</source>
        <translation>La recherche de mises à jour n’est pas disponible sous Linux : Vantrel Interface pour Linux se met à jour par le paquet ou l’archive depuis lequel il a été installé.</translation>
    </message>
    <message>
        <source>Apply DoA to recording</source>
        <translation>Appliquer la DoA à un enregistrement</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)</source>
        <translation>Enregistrements (*.wav *.flac *.avi);;Fichiers audio (*.wav *.flac);;Fichiers vidéo (*.avi);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>A Pellavine recording needs no video: load it with the Pellavine selected as its Vantrel, then try again.</source>
        <translation>Un enregistrement Pellavine n’a pas besoin de vidéo : chargez-le avec le Pellavine choisi comme Vantrel, puis réessayez.</translation>
    </message>
    <message>
        <source>Can&apos;t apply DoA</source>
        <translation>Impossible d’appliquer la DoA</translation>
    </message>
    <message>
        <source>This recording was made with {kit}, whose camera comes with its plugin. Load that plugin and try again.</source>
        <translation>Cet enregistrement a été fait avec {kit}, dont la caméra est fournie par son plugin. Chargez ce plugin et réessayez.</translation>
    </message>
    <message>
        <source>No camera calibration was found, so the dot can&apos;t be placed on the video.</source>
        <translation>Aucun étalonnage de caméra trouvé : le point ne peut pas être placé sur la vidéo.</translation>
    </message>
    <message>
        <source>The camera calibration at {path} couldn&apos;t be read.</source>
        <translation>L’étalonnage de caméra {path} n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>The tracker never locked onto a source, so the video has no dot on it. Check that the recording carries the raw microphone channels.</source>
        <translation>Le suivi ne s’est jamais verrouillé sur une source : la vidéo n’a pas de point. Vérifiez que l’enregistrement contient les canaux bruts des micros.</translation>
    </message>
    <message>
        <source>This pair had no sync file, so the video timing was estimated from its frame count. The dot may lag the picture slightly.</source>
        <translation>Cette paire n’avait pas de fichier de synchronisation : le minutage vidéo a été estimé d’après le nombre d’images. Le point peut être légèrement en retard sur l’image.</translation>
    </message>
    <message>
        <source>The Pellavine kit isn&apos;t available, so its recording can&apos;t be analyzed.</source>
        <translation>Le kit Pellavine n’est pas disponible : son enregistrement ne peut pas être analysé.</translation>
    </message>
    <message>
        <source>The estimator never found a source. Check that the recording carries the Pellavine&apos;s raw W, X, Y and Z channels.</source>
        <translation>L’estimateur n’a trouvé aucune source. Vérifiez que l’enregistrement contient les canaux bruts W, X, Y et Z du Pellavine.</translation>
    </message>
    <message>
        <source>Analyzing {name}…</source>
        <translation>Analyse de {name}…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Apply DoA</source>
        <translation>Appliquer la DoA</translation>
    </message>
    <message>
        <source>Rendering {name}…</source>
        <translation>Rendu de {name}…</translation>
    </message>
    <message>
        <source>Apply DoA failed</source>
        <translation>Échec de l’application de la DoA</translation>
    </message>
    <message>
        <source>Apply DoA cancelled.</source>
        <translation>Application de la DoA annulée.</translation>
    </message>
    <message>
        <source>{name} — {locked} tracked updates over {dur}s.</source>
        <translation>{name} — {locked} mises à jour suivies sur {dur} s.</translation>
    </message>
    <message>
        <source>Azimuth: azimuth error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>Azimut : erreur d’azimut {err}° · Détection {det} % · Fausse alarme {fa} %</translation>
    </message>
    <message>
        <source>Azimuth+Elevation: angular error {err}° · Detection {det}% · False alarm {fa}%</source>
        <translation>Azimut+Élévation : erreur angulaire {err}° · Détection {det} % · Fausse alarme {fa} %</translation>
    </message>
    <message>
        <source>Scored against {labels} ({n} labels):</source>
        <translation>Évalué par rapport à {labels} ({n} étiquettes) :</translation>
    </message>
    <message>
        <source>Wrote:</source>
        <translation>Écrit :</translation>
    </message>
    <message>
        <source>{labels} is beside this recording but holds no readable labels, so the result wasn&apos;t scored. Each line needs a start time, an end time and a direction, tab-separated — for example:</source>
        <translation>{labels} se trouve à côté de cet enregistrement mais ne contient aucune étiquette lisible : le résultat n’a pas été évalué. Chaque ligne doit avoir un début, une fin et une direction, séparés par des tabulations — par exemple :</translation>
    </message>
    <message>
        <source>DoA applied</source>
        <translation>DoA appliquée</translation>
    </message>
    <message>
        <source>DoA applied to {name} — angular error {err}°, detection {det}%, false alarm {fa}%.</source>
        <translation>DoA appliquée à {name} — erreur angulaire {err}°, détection {det} %, fausse alarme {fa} %.</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values} and {video}.</source>
        <translation>DoA appliquée à {name} — {values} et {video} écrits.</translation>
    </message>
    <message>
        <source>DoA applied to {name} — wrote {values}.</source>
        <translation>DoA appliquée à {name} — {values} écrit.</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the AEC Speaker Playback: {error}</source>
        <translation>Impossible de démarrer la lecture du haut-parleur AEC : {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibration failed: no clear echo of the sweep. Is the AEC Speaker on? The playback is left unaligned.</source>
        <translation>Échec de l’étalonnage de la lecture du haut-parleur AEC : aucun écho net du balayage. Le haut-parleur AEC est-il allumé ? La lecture reste non alignée.</translation>
    </message>
    <message>
        <source>AEC Speaker Playback calibrated: the echo reaches the mics {ms:.1f} ms after it plays; the playback now leads the echo by {lead:.1f} ms.</source>
        <translation>Lecture du haut-parleur AEC étalonnée : l’écho atteint les micros {ms:.1f} ms après sa diffusion ; la lecture précède désormais l’écho de {lead:.1f} ms.</translation>
    </message>
    <message>
        <source>channel {n}</source>
        <translation>canal {n}</translation>
    </message>
    <message>
        <source>Choose the AEC Speaker Playback</source>
        <translation>Choisir la lecture du haut-parleur AEC</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.flac);;All files (*)</source>
        <translation>Fichiers audio (*.wav *.flac);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the AEC Speaker Playback: {error}</source>
        <translation>Impossible de lire le fichier de lecture du haut-parleur AEC : {error}</translation>
    </message>
    <message>
        <source>AEC Speaker Playback {name} loaded: it plays when you record.</source>
        <translation>Lecture du haut-parleur AEC {name} chargée : elle est diffusée pendant l’enregistrement.</translation>
    </message>
    <message>
        <source>Playback is unavailable while recording — stop the recorder first.</source>
        <translation>La lecture est indisponible pendant l’enregistrement — arrêtez d’abord l’enregistreur.</translation>
    </message>
    <message>
        <source>{basename}: {source}  ▶  from {time_seconds:.3f} s</source>
        <translation>{basename} : {source}  ▶  depuis {time_seconds:.3f} s</translation>
    </message>
    <message>
        <source>AEC Speaker Playback</source>
        <translation>Lecture du haut-parleur AEC</translation>
    </message>
    <message>
        <source>(no sample audio available)</source>
        <translation>(aucun audio d’exemple disponible)</translation>
    </message>
    <message>
        <source>Live monitoring off.</source>
        <translation>Écoute en direct désactivée.</translation>
    </message>
    <message>
        <source>Live monitoring: track not found.</source>
        <translation>Écoute en direct : piste introuvable.</translation>
    </message>
    <message>
        <source>Live monitoring: pick a source first.</source>
        <translation>Écoute en direct : choisissez d’abord une source.</translation>
    </message>
    <message>
        <source>Live monitoring: no factory for &apos;{source}&apos;.</source>
        <translation>Écoute en direct : aucune fabrique pour &apos;{source}&apos;.</translation>
    </message>
    <message>
        <source>Live monitoring (recording): {source}</source>
        <translation>Écoute en direct (enregistrement) : {source}</translation>
    </message>
    <message>
        <source>Live monitoring: no input device selected.</source>
        <translation>Écoute en direct : aucun périphérique d’entrée choisi.</translation>
    </message>
    <message>
        <source>Live monitoring: {error}</source>
        <translation>Écoute en direct : {error}</translation>
    </message>
    <message>
        <source>Live monitoring: {source}</source>
        <translation>Écoute en direct : {source}</translation>
    </message>
    <message>
        <source>Live monitoring isn&apos;t available on an echo-cancelling track.</source>
        <translation>L’écoute en direct n’est pas disponible sur une piste avec annulation d’écho.</translation>
    </message>
    <message>
        <source>One Live Recording at a time — close the current one (its ×) to add another.</source>
        <translation>Un seul enregistrement en direct à la fois — fermez l&apos;actuel (son ×) pour en ajouter un autre.</translation>
    </message>
    <message>
        <source>No input device available. Connect an input device — it appears in the Input dropdown automatically.</source>
        <translation>Aucun périphérique d&apos;entrée disponible. Branchez un périphérique d&apos;entrée — il apparaît automatiquement dans la liste Entrée.</translation>
    </message>
    <message>
        <source>Add a Live Recording. Choose its Vantrel, then click Record.</source>
        <translation>Ajouter un enregistrement en direct. Choisissez son Vantrel, puis cliquez sur Enregistrer.</translation>
    </message>
    <message>
        <source>There is already a Live Recording — close it (its ×) before adding another.</source>
        <translation>Il y a déjà un enregistrement en direct — fermez-le (son ×) avant d’en ajouter un autre.</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown.</source>
        <translation>Aucun périphérique d’entrée choisi. Choisissez-en un dans la liste Entrée.</translation>
    </message>
    <message>
        <source>{basename}: pick hardware then click ● Record.</source>
        <translation>{basename} : choisissez le matériel puis cliquez sur ● Enregistrer.</translation>
    </message>
    <message>
        <source>Another recorder is already capturing — stop it first.</source>
        <translation>Un autre enregistreur capture déjà — arrêtez-le d’abord.</translation>
    </message>
    <message>
        <source>Couldn&apos;t allocate {n_total} × {n_channels} float32 — reduce RECORDER_MAX_SEC.</source>
        <translation>Impossible d’allouer {n_total} × {n_channels} float32 — réduisez RECORDER_MAX_SEC.</translation>
    </message>
    <message>
        <source>input device</source>
        <translation>périphérique d’entrée</translation>
    </message>
    <message>
        <source>No input device selected. Pick one from the Input dropdown, then try again.</source>
        <translation>Aucun périphérique d’entrée choisi. Choisissez-en un dans la liste Entrée, puis réessayez.</translation>
    </message>
    <message>
        <source>Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}…</source>
        <translation>Enregistrement de {basename} ({n_channels} can. à {khz:g} kHz, max. {max_sec} s) depuis {device_name}…</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Nothing to export — record first.</source>
        <translation>Rien à exporter — enregistrez d’abord.</translation>
    </message>
    <message>
        <source>Exported {filename} ({n_export} ch, {duration_s:.2f}s).{extra}</source>
        <translation>{filename} exporté ({n_export} can., {duration_s:.2f} s).{extra}</translation>
    </message>
    <message>
        <source>Downloading samples…</source>
        <translation>Téléchargement des exemples…</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Exemples</translation>
    </message>
    <message>
        <source>Sample download cancelled.</source>
        <translation>Téléchargement de l’exemple annulé.</translation>
    </message>
    <message>
        <source>This sample is no longer available online — check for an application update.</source>
        <translation>Cet exemple n’est plus disponible en ligne — recherchez une mise à jour de l’application.</translation>
    </message>
    <message>
        <source>Sample download failed: {error}</source>
        <translation>Échec du téléchargement de l’exemple : {error}</translation>
    </message>
    <message>
        <source>Close the Transcription windows and wait for any sample download to finish before clearing the cache.</source>
        <translation>Fermez les fenêtres Transcription et attendez la fin de tout téléchargement d’exemple avant de vider le cache.</translation>
    </message>
    <message>
        <source>Clear Cache failed: {error}</source>
        <translation>Échec du vidage du cache : {error}</translation>
    </message>
    <message>
        <source>Delete the downloaded sample recordings and speech-to-text models ({size} MB)?</source>
        <translation>Supprimer les enregistrements d’exemple et les modèles de reconnaissance vocale téléchargés ({size} Mo) ?</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>Vider le cache</translation>
    </message>
    <message>
        <source>Cache partly cleared: {count} file(s) could not be deleted, e.g. {path}</source>
        <translation>Cache partiellement vidé : {count} fichier(s) n’ont pas pu être supprimés, par ex. {path}</translation>
    </message>
    <message>
        <source>Cache cleared ({size} MB).</source>
        <translation>Cache vidé ({size} Mo).</translation>
    </message>
    <message>
        <source>  1. Right-click the speaker icon in the taskbar → “Sound settings”.
  2. Click the device under “Output” → “Properties”.
  3. Under “Format”, choose a 48000 Hz option (e.g. “24 bit, 48000 Hz”).</source>
        <translation>  1. Faites un clic droit sur l&apos;icône du haut-parleur dans la barre des tâches → « Paramètres du son ».
  2. Cliquez sur le périphérique sous « Sortie » → « Propriétés ».
  3. Sous « Format », choisissez une option à 48000 Hz (par ex. « 24 bits, 48000 Hz »).</translation>
    </message>
    <message>
        <source>  1. Open Audio MIDI Setup (Applications → Utilities).
  2. Select this device in the sidebar.
  3. Set “Format” to 48000 Hz.</source>
        <translation>  1. Ouvrez Configuration audio et MIDI (Applications → Utilitaires).
  2. Sélectionnez ce périphérique dans la barre latérale.
  3. Réglez « Format » sur 48000 Hz.</translation>
    </message>
    <message>
        <source>  1. Open your sound settings (e.g. pavucontrol, or GNOME/KDE Sound).
  2. Select this device&apos;s output profile.
  3. Choose a 48000 Hz sample rate, or set default-sample-rate = 48000 in your PipeWire / PulseAudio configuration.</source>
        <translation>  1. Ouvrez vos paramètres de son (par ex. pavucontrol, ou Son de GNOME/KDE).
  2. Sélectionnez le profil de sortie de ce périphérique.
  3. Choisissez une fréquence d&apos;échantillonnage de 48000 Hz, ou réglez default-sample-rate = 48000 dans votre configuration PipeWire / PulseAudio.</translation>
    </message>
    <message>
        <source>This output device isn&apos;t configured for 48 kHz.
To fix this issue:
</source>
        <translation>Ce périphérique de sortie n&apos;est pas réglé sur 48 kHz.
Pour corriger cela :
</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D), then azimuth only (1D).</source>
        <translation>Recherche : azimut et élévation (2D), puis azimut seul (1D).</translation>
    </message>
    <message>
        <source>Search: azimuth only (1D).</source>
        <translation>Recherche : azimut seul (1D).</translation>
    </message>
    <message>
        <source>Search: azimuth and elevation (2D).</source>
        <translation>Recherche : azimut et élévation (2D).</translation>
    </message>
    <message>
        <source>Dominant direction (azimuth 0° straight ahead, positive to the right):</source>
        <translation>Direction dominante (azimut 0° droit devant, positif vers la droite) :</translation>
    </message>
    <message>
        <source>Dominant directions (azimuth 0° straight ahead, positive to the right):</source>
        <translation>Directions dominantes (azimut 0° droit devant, positif vers la droite) :</translation>
    </message>
    <message>
        <source>azimuth {az}° — {share}% of tracked updates</source>
        <translation>azimut {az}° — {share} % des mises à jour suivies</translation>
    </message>
    <message>
        <source>azimuth {az}°, elevation {el}° — {share}% of tracked updates</source>
        <translation>azimut {az}°, élévation {el}° — {share} % des mises à jour suivies</translation>
    </message>
    <message>
        <source>This recording&apos;s folder belongs to the program or can&apos;t be written, so the results went to {folder}</source>
        <translation>Le dossier de cet enregistrement appartient au programme ou n’est pas accessible en écriture ; les résultats ont donc été placés dans {folder}</translation>
    </message>
    <message>
        <source>Can&apos;t play: {error}</source>
        <translation>Lecture impossible : {error}</translation>
    </message>
    <message>
        <source>Playback stopped at {time_seconds:.3f} s: the output device stopped playing — it may have been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track to play again.</source>
        <translation>Lecture arrêtée à {time_seconds:.3f} s : le périphérique de sortie ne joue plus — il a peut-être été débranché, ou son serveur de son s’est arrêté. Choisissez un périphérique dans la liste Sortie, puis cliquez sur une piste pour relancer la lecture.</translation>
    </message>
    <message>
        <source>Nothing was recorded: the input device delivered no audio before the take ended. Check that it is connected and not muted, then try again.</source>
        <translation>Rien n’a été enregistré : le périphérique d’entrée n’a fourni aucun son avant la fin de la prise. Vérifiez qu’il est branché et non coupé, puis réessayez.</translation>
    </message>
    <message>
        <source>{count} problems; the latest: {text}</source>
        <translation>{count} problèmes ; le dernier : {text}</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>{count} problems were reported, oldest first:</source>
        <translation>{count} problèmes signalés, du plus ancien au plus récent :</translation>
    </message>
    <message>
        <source>Details…</source>
        <translation>Détails…</translation>
    </message>
    <message>
        <source>{basename}: {file} was not used: {reason}</source>
        <translation>{basename} : {file} n’a pas été utilisé : {reason}</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Annulation…</translation>
    </message>
    <message>
        <source>Plugin loading cancelled: {n} file(s) not loaded.</source>
        <translation>Chargement des plugins annulé : {n} fichier(s) non chargé(s).</translation>
    </message>
    <message>
        <source>Preparing the kits for this computer (done once): {seconds} s so far…</source>
        <translation>Préparation des kits pour cet ordinateur (une seule fois) : {seconds} s jusqu&apos;ici…</translation>
    </message>
    <message>
        <source>Plugins folder</source>
        <translation>Dossier des plugins</translation>
    </message>
    <message>
        <source>These plugins in the plugins folder could not be loaded:

{details}</source>
        <translation>Ces plugins du dossier des plugins n’ont pas pu être chargés :

{details}</translation>
    </message>
    <message>
        <source>The kit file {file} was not used: {reason}</source>
        <translation>Le fichier de kit {file} n’a pas été utilisé : {reason}</translation>
    </message>
    <message>
        <source>No output device</source>
        <translation>Aucun périphérique de sortie</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server could not be reached. Check the internet connection, then try again.</source>
        <translation>L’échantillon n’a pas pu être téléchargé : son serveur est injoignable. Vérifiez la connexion à Internet, puis réessayez.</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: the transfer broke off before it ended. Check the internet connection, then try again.</source>
        <translation>L’échantillon n’a pas pu être téléchargé : le transfert s’est interrompu avant la fin. Vérifiez la connexion à Internet, puis réessayez.</translation>
    </message>
    <message>
        <source>The sample could not be downloaded: its server refused the request. Try again later; if it keeps failing, check for an application update.</source>
        <translation>L’échantillon n’a pas pu être téléchargé : son serveur a refusé la demande. Réessayez plus tard ; si l’échec persiste, recherchez une mise à jour de l’application.</translation>
    </message>
    <message>
        <source>The sample was downloaded damaged (it did not match its checksum) and was not kept. Try again; if it keeps failing, check for an application update.</source>
        <translation>L’échantillon est arrivé endommagé (il ne correspondait pas à sa somme de contrôle) et n’a pas été conservé. Réessayez ; si l’échec persiste, recherchez une mise à jour de l’application.</translation>
    </message>
    <message>
        <source>It is in your calibrations folder {folder}, from which calibrations load at every start.</source>
        <translation>Il se trouve dans votre dossier de calibrations {folder}, d’où les calibrations se chargent à chaque démarrage.</translation>
    </message>
    <message>
        <source>The input device opened but delivered no audio within {seconds} s — it may be suspended, muted or in use by another program. Nothing was recorded: check the device, then try again.</source>
        <translation>Le périphérique d’entrée s’est ouvert mais n’a fourni aucun son en {seconds} s — il est peut-être suspendu, coupé ou utilisé par un autre programme. Rien n’a été enregistré : vérifiez le périphérique, puis réessayez.</translation>
    </message>
    <message>
        <source>The take ended after {captured} s: the input device stopped delivering audio for {seconds} s — it may have been unplugged, or its sound server stopped. What was captured is kept.</source>
        <translation>La prise s’est arrêtée après {captured} s : le périphérique d’entrée n’a plus fourni de son pendant {seconds} s — il a peut-être été débranché, ou son serveur de son s’est arrêté. Ce qui a été capturé est conservé.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>Detected &lt;b&gt;{product_name}&lt;/b&gt;, which is not in raw mode.&lt;br&gt;&lt;br&gt;The recorder needs the device in raw mode (12 ch, 48 kHz). Switch it now by sending &lt;code&gt;{cmd}&lt;/code&gt; on {com_port}?&lt;br&gt;&lt;br&gt;The device will reboot and re-enumerate as &quot;Kelvarinth Raw&quot;. If you decline, the device is left out of the Input dropdown.</source>
        <translation>&lt;b&gt;{product_name}&lt;/b&gt; détecté, qui n&apos;est pas en mode brut.&lt;br&gt;&lt;br&gt;L&apos;enregistreur a besoin de l&apos;appareil en mode brut (12 canaux, 48 kHz). Le basculer maintenant en envoyant &lt;code&gt;{cmd}&lt;/code&gt; sur {com_port} ?&lt;br&gt;&lt;br&gt;L&apos;appareil redémarrera et réapparaîtra sous le nom « Kelvarinth Raw ». Si vous refusez, l&apos;appareil est laissé hors de la liste Entrée.</translation>
    </message>
    <message>
        <source>Failed to send &apos;{cmd}&apos;: {error}</source>
        <translation>Échec de l&apos;envoi de « {cmd} » : {error}</translation>
    </message>
    <message>
        <source>Recording {n}</source>
        <translation>Enregistrement {n}</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Export recording</source>
        <translation>Exporter l&apos;enregistrement</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>Fichiers WAV (*.wav)</translation>
    </message>
    <message>
        <source>Export processed .wav</source>
        <translation>Exporter le .wav traité</translation>
    </message>
    <message>
        <source>no application is registered for this file</source>
        <translation>aucune application n’est associée à ce fichier</translation>
    </message>
    <message>
        <source>{file} doesn&apos;t exist.</source>
        <translation>{file} n’existe pas.</translation>
    </message>
    <message>
        <source>No audio recording found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>Aucun enregistrement audio trouvé à côté de {file}.

{expected} était attendu dans le même dossier.</translation>
    </message>
    <message>
        <source>No video found next to {file}.

Expected {expected} in the same folder.</source>
        <translation>Aucune vidéo trouvée à côté de {file}.

{expected} était attendu dans le même dossier.</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} Hz.</source>
        <translation>{file} est à {found} Hz ; le suivi de direction d’arrivée (DoA) fonctionne à {needed} Hz.</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); this recording&apos;s direction-of-arrival (DoA) tracker needs at least {needed}.</source>
        <translation>{file} a {found} canal(aux) ; le suivi de direction d’arrivée (DoA) de cet enregistrement en demande au moins {needed}.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the video {file}.</source>
        <translation>Impossible de lire la vidéo {file}.</translation>
    </message>
    <message>
        <source>{file} is {found} Hz; the Pellavine&apos;s direction-of-arrival (DoA) runs at {needed} Hz.</source>
        <translation>{file} est à {found} Hz ; la direction d’arrivée (DoA) du Pellavine fonctionne à {needed} Hz.</translation>
    </message>
    <message>
        <source>{file} has {found} channel(s); the Pellavine&apos;s direction-of-arrival (DoA) needs its W, X, Y and Z columns.</source>
        <translation>{file} a {found} canal(aux) ; la direction d’arrivée (DoA) du Pellavine a besoin de ses colonnes W, X, Y et Z.</translation>
    </message>
    <message>
        <source>The video {file} couldn&apos;t be finished.</source>
        <translation>La vidéo {file} n’a pas pu être terminée.</translation>
    </message>
    <message>
        <source>The analysis of {name} stopped: {error}.</source>
        <translation>L’analyse de {name} s’est arrêtée : {error}.</translation>
    </message>
    <message>
        <source>no file manager is registered</source>
        <translation>aucun gestionnaire de fichiers n’est enregistré</translation>
    </message>
    <message>
        <source>the Generalized Beamformer is not available in this build</source>
        <translation>le Generalized Beamformer n’est pas disponible dans cette version</translation>
    </message>
    <message>
        <source>no Generalized Beamformer takes a {n}-microphone calibration</source>
        <translation>aucun Generalized Beamformer ne prend un étalonnage à {n} microphones</translation>
    </message>
    <message>
        <source>it is damaged or not a Generalized Beamformer calibration</source>
        <translation>il est endommagé ou n’est pas un étalonnage Generalized Beamformer</translation>
    </message>
    <message>
        <source>This take cannot be calibrated: it lacks something the calibrator needs (its labels, speech in the labelled stretch or the microphones&apos; channels). The log says what.</source>
        <translation>Cette prise ne peut pas être étalonnée : il lui manque quelque chose dont l’étalonneur a besoin (ses étiquettes, de la parole dans le passage étiqueté ou les canaux des microphones). Le journal dit quoi.</translation>
    </message>
    <message>
        <source>The calibration stopped: {error}.</source>
        <translation>L’étalonnage s’est arrêté : {error}.</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>il n’a pas pu être lu</translation>
    </message>
    <message>
        <source>it is larger than such a file may be</source>
        <translation>il est plus grand que ne peut l’être un tel fichier</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>ce n’est pas du texte UTF-8</translation>
    </message>
    <message>
        <source>it holds more than {n} labels</source>
        <translation>il contient plus de {n} étiquettes</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>ce n’est pas du JSON valide</translation>
    </message>
    <message>
        <source>it is not a DoA take file</source>
        <translation>ce n’est pas un fichier de prise DoA</translation>
    </message>
    <message>
        <source>some of its values are of the wrong kind or out of range</source>
        <translation>certaines de ses valeurs sont d’un mauvais type ou hors limites</translation>
    </message>
    <message>
        <source>the video it names is not there</source>
        <translation>la vidéo qu’il nomme n’est pas là</translation>
    </message>
    <message>
        <source>its reader failed (the log has the details)</source>
        <translation>sa lecture a échoué (le journal en donne le détail)</translation>
    </message>
    <message>
        <source>no audio container is known for the extension {ext}</source>
        <translation>aucun format audio n’est connu pour l’extension {ext}</translation>
    </message>
    <message>
        <source>the file to replace is not a regular file</source>
        <translation>le fichier à remplacer n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Failed to open log file {path}: {error}</source>
        <translation>Impossible d’ouvrir le fichier journal {path} : {error}</translation>
    </message>
    <message>
        <source>Failed to open settings file {path}: {error}</source>
        <translation>Impossible d’ouvrir le fichier des paramètres {path} : {error}</translation>
    </message>
    <message>
        <source>Failed to open plugins folder {path}: {error}</source>
        <translation>Impossible d’ouvrir le dossier des plugins {path} : {error}</translation>
    </message>
    <message>
        <source>Failed to open samples folder {path}: {error}</source>
        <translation>Impossible d’ouvrir le dossier des exemples {path} : {error}</translation>
    </message>
    <message>
        <source>Failed to open the Generalized Beamformer folder {path}: {error}</source>
        <translation>Impossible d’ouvrir le dossier Generalized Beamformer {path} : {error}</translation>
    </message>
    <message>
        <source>its update library could not be loaded (the log has the details)</source>
        <translation>sa bibliothèque de mise à jour n’a pas pu être chargée (le journal en donne le détail)</translation>
    </message>
    <message>
        <source>its serial port could not be opened</source>
        <translation>son port série n’a pas pu être ouvert</translation>
    </message>
    <message>
        <source>the board did not take the command (the log has the details)</source>
        <translation>la carte n’a pas accepté la commande (le journal en donne le détail)</translation>
    </message>
    <message>
        <source>the recording does not fit this mode&apos;s input (the log has the details)</source>
        <translation>l’enregistrement ne convient pas à l’entrée de ce mode (le journal en donne le détail)</translation>
    </message>
    <message>
        <source>The input device delivered fewer channels than the take records — its settings may have changed during the take. The take was not kept: check the device, then try again.</source>
        <translation>Le périphérique d’entrée a fourni moins de canaux que la prise n’en enregistre — ses réglages ont peut-être changé pendant la prise. La prise n’a pas été conservée : vérifiez le périphérique, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>PolarPatternWindow</name>
    <message>
        <source>Acoustic Measurements</source>
        <translation>Mesures acoustiques</translation>
    </message>
    <message>
        <source>Stimulus:</source>
        <translation>Stimulus :</translation>
    </message>
    <message>
        <source>Sweep</source>
        <translation>Balayage</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Parole</translation>
    </message>
    <message>
        <source>A 1 s logarithmic sweep, deconvolved into
impulse responses (kvtools&apos; polar_plot).
A denoiser suppresses a sweep as noise:
judge AI modes under Speech.</source>
        <translation>Un balayage logarithmique de 1 s, déconvolué en
réponses impulsionnelles (polar_plot de kvtools).
Un débruiteur supprime un balayage comme du bruit :
jugez les modes IA avec la parole.</translation>
    </message>
    <message>
        <source>12 s of speech; the output&apos;s level on the
frames where the speech is active. The track
runs exactly as configured, AI included, so
nonlinear and AI modes can be judged.</source>
        <translation>12 s de parole ; le niveau de la sortie sur les
trames où la parole est active. La piste
fonctionne exactement comme configurée, IA comprise,
afin de juger les modes non linéaires et IA.</translation>
    </message>
    <message>
        <source>Polar Plot</source>
        <translation>Diagramme polaire</translation>
    </message>
    <message>
        <source>Heatmap</source>
        <translation>Carte de chaleur</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilité</translation>
    </message>
    <message>
        <source>Noise PSD</source>
        <translation>DSP du bruit</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>RSB</translation>
    </message>
    <message>
        <source>Save PNG…</source>
        <translation>Enregistrer en PNG…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Loading the measurement…</source>
        <translation>Chargement de la mesure…</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>Failed.</source>
        <translation>Échec.</translation>
    </message>
    <message>
        <source>Save Figure</source>
        <translation>Enregistrer la figure</translation>
    </message>
    <message>
        <source>PNG image (*.png)</source>
        <translation>Image PNG (*.png)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>The pattern cannot be computed for this mode and measurement; the log says why.</source>
        <translation>Le diagramme ne peut pas être calculé pour ce mode et cette mesure ; le journal dit pourquoi.</translation>
    </message>
    <message>
        <source>The pattern could not be made: {error}.</source>
        <translation>Le diagramme n’a pas pu être établi : {error}.</translation>
    </message>
    <message>
        <source>The measurement {file} could not be read: {error}.</source>
        <translation>La mesure {file} n’a pas pu être lue : {error}.</translation>
    </message>
    <message>
        <source>This mode has no acoustic measurement.</source>
        <translation>Ce mode n’a aucune mesure acoustique.</translation>
    </message>
    <message>
        <source>The measurement&apos;s channels do not match the inputs of this mode&apos;s kit.</source>
        <translation>Les canaux de la mesure ne correspondent pas aux entrées du kit de ce mode.</translation>
    </message>
    <message>
        <source>The measurement lacks a channel that this mode&apos;s kit reads.</source>
        <translation>Il manque à la mesure un canal que lit le kit de ce mode.</translation>
    </message>
    <message>
        <source>The measurement holds no angles.</source>
        <translation>La mesure ne contient aucun angle.</translation>
    </message>
    <message>
        <source>The measurement holds no channels.</source>
        <translation>La mesure ne contient aucun canal.</translation>
    </message>
    <message>
        <source>The measurement&apos;s sample rate is too low.</source>
        <translation>La fréquence d’échantillonnage de la mesure est trop basse.</translation>
    </message>
    <message>
        <source>The measurement holds no spectrum inside the frequency range of the figures.</source>
        <translation>La mesure ne contient aucun spectre dans la plage de fréquences des figures.</translation>
    </message>
    <message>
        <source>The measurement&apos;s noise spectrum does not cover all of its channels.</source>
        <translation>Le spectre de bruit de la mesure ne couvre pas tous ses canaux.</translation>
    </message>
    <message>
        <source>The track has no kit to run: pick a mode of a loaded kit, then try again.</source>
        <translation>La piste n’a aucun kit à exécuter : choisissez un mode d’un kit chargé, puis réessayez.</translation>
    </message>
    <message>
        <source>The output clips at every calibration gain, so the pattern cannot be measured.</source>
        <translation>La sortie sature à chaque gain d’étalonnage : le diagramme ne peut donc pas être mesuré.</translation>
    </message>
    <message>
        <source>The speech clip holds no speech to measure.</source>
        <translation>L’extrait de parole ne contient aucune parole à mesurer.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the items of a list: the settings, the angles</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Calibrating the input level ({gain} dB, {angle} deg)</source>
        <translation>Étalonnage du niveau d’entrée ({gain} dB, {angle}°)</translation>
    </message>
    <message>
        <source>Angle {angle} deg</source>
        <translation>Angle {angle}°</translation>
    </message>
    <message>
        <source>Output noise</source>
        <translation>Bruit de sortie</translation>
    </message>
    <message>
        <source>{name} = {value} (reference {reference})</source>
        <translation>{name} = {value} (référence : {reference})</translation>
    </message>
    <message>
        <source>Differs from kvtools&apos; reference run: {settings}</source>
        <translation>Diffère de l’exécution de référence de kvtools : {settings}</translation>
    </message>
    <message>
        <source>No capsule input to reference the front response against</source>
        <translation>Aucune entrée de capsule à laquelle rapporter la réponse frontale</translation>
    </message>
    <message>
        <source>The measurement carries no noise spectrum</source>
        <translation>La mesure ne comporte aucun spectre de bruit</translation>
    </message>
    <message>
        <source>Silent output (a null) at {angles} deg</source>
        <translation>Sortie silencieuse (un zéro) à {angles}°</translation>
    </message>
    <message>
        <source>Input lowered by {gain} dB so the output peaks under {peak}</source>
        <translation>Entrée abaissée de {gain} dB pour que la crête de sortie reste sous {peak}</translation>
    </message>
    <message>
        <source>The AI denoiser cannot be turned off in the reference run of this mode</source>
        <translation>Le débruiteur IA ne peut pas être désactivé dans l’exécution de référence de ce mode</translation>
    </message>
    <message>
        <source>An adaptive null on the wearer: no fixed pattern to measure</source>
        <translation>Un zéro adaptatif sur le porteur : aucun diagramme fixe à mesurer</translation>
    </message>
    <message>
        <source>A control signal, not audio</source>
        <translation>Un signal de commande, pas de l’audio</translation>
    </message>
    <message>
        <source>It steers toward the talker: no fixed pattern to measure</source>
        <translation>Il s’oriente vers l’orateur : aucun diagramme fixe à mesurer</translation>
    </message>
    <message>
        <source>The modules were not measured on the turntable</source>
        <translation>Les modules n’ont pas été mesurés sur la table tournante</translation>
    </message>
</context>
<context>
    <name>ProcessorPane</name>
    <message>
        <source>(None)</source>
        <translation>(Aucun)</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used as a reference for performance
comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel, utilisé comme référence pour
comparer les performances.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing the pure hardware directionality.</source>
        <translation>Fournit le signal égalisé du microphone dipôle,
qui met en valeur la directivité propre du
matériel.</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer toward the
speaker&apos;s mouth preserving natural voice quality.</source>
        <translation>Un formateur de faisceau fixe et sans distorsion,
orienté vers la bouche du locuteur, qui préserve
le timbre naturel de la voix.</translation>
    </message>
    <message>
        <source>The QM410 Linear Cardioid, after an echo
canceller that removes what the loudspeaker
plays from both microphones.</source>
        <translation>Le QM410 Linear Cardioid, précédé d&apos;un
annuleur d&apos;écho qui retire des deux
microphones ce que diffuse le haut-parleur.</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, maintaining
minimal distortion.</source>
        <translation>Un formateur de faisceau qui change dynamiquement
de directivité pour réduire le bruit de fond, tout
en limitant la distorsion.</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
remove plosives and maintain minimal distortion.</source>
        <translation>Un formateur de faisceau qui change
dynamiquement de directivité pour réduire le
bruit de fond, réglé pour supprimer les plosives
en limitant la distorsion.</translation>
    </message>
    <message>
        <source>A beamformer that dynamically switches polar
patterns to minimize background noise, tuned to
better suppress interfering speech.</source>
        <translation>Un formateur de faisceau qui change
dynamiquement de directivité pour réduire le
bruit de fond, réglé pour mieux atténuer les
voix parasites.</translation>
    </message>
    <message>
        <source>Combines an adaptive beamformer with an AI
denoiser running in parallel to achieve stronger
noise suppression while maintaining low CPU usage.</source>
        <translation>Combine un formateur de faisceau adaptatif et un
débruiteur IA en parallèle pour une réduction de
bruit plus forte, avec une faible charge CPU.</translation>
    </message>
    <message>
        <source>An enhanced beamformer, providing stronger
background noise suppression, while introducing
some distortion and artifacts.</source>
        <translation>Un formateur de faisceau renforcé, qui réduit
davantage le bruit de fond, au prix d&apos;un peu de
distorsion et d&apos;artefacts.</translation>
    </message>
    <message>
        <source>The fixed beam with nonlinear suppression
on top: stronger background noise
suppression, while introducing some
distortion and artifacts.</source>
        <translation>Le faisceau fixe complété d&apos;une réduction
non linéaire&#xa0;: réduction plus forte du
bruit de fond, au prix d&apos;un peu de
distorsion et d&apos;artefacts.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone signal,
showcasing pure hardware directionality.</source>
        <translation>Fournit le signal égalisé du microphone dipôle,
qui met en valeur la directivité du matériel.</translation>
    </message>
    <message>
        <source>An enhanced beamformer providing stronger
background-noise suppression.</source>
        <translation>Un formateur de faisceau renforcé, qui
réduit davantage le bruit de fond.</translation>
    </message>
    <message>
        <source>An anti-speech beamformer that rejects the
wearer&apos;s voice to capture the surrounding
ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole qui
rejette la voix du porteur pour capter le
son ambiant environnant.</translation>
    </message>
    <message>
        <source>A linear beamformer that adapts its directivity
to the surroundings.</source>
        <translation>Un formateur de faisceau linéaire qui adapte sa
directivité à l&apos;environnement.</translation>
    </message>
    <message>
        <source>A fixed beam tuned for speech-to-text: an AI
denoiser guides the beam but is never applied
to the audio, preserving voice fidelity.</source>
        <translation>Un faisceau fixe réglé pour la
transcription&#xa0;: un débruiteur IA guide le
faisceau mais n&apos;est jamais appliqué à
l&apos;audio, ce qui préserve la fidélité vocale.</translation>
    </message>
    <message>
        <source>The same transcription beam, steering itself
toward the dominant speaker instead of a
fixed angle.</source>
        <translation>Le même faisceau de transcription, qui
s&apos;oriente de lui-même vers le locuteur
dominant plutôt que selon un angle fixe.</translation>
    </message>
    <message>
        <source>Raw microphone output without any EQ applied</source>
        <translation>Sortie brute du microphone, sans aucune égalisation</translation>
    </message>
    <message>
        <source>Applies an EQ to the raw vessary mic
sample output. Tuned for a 5cm distance from
the user&apos;s mouth.</source>
        <translation>Applique une égalisation à la sortie brute
du micro vessary. Réglée pour une distance
de 5cm de la bouche de l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone
signal, used for multiple directions speech
capture or as a reference for performance
comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel, utilisé pour capter la parole
dans plusieurs directions ou comme référence
pour comparer les performances.</translation>
    </message>
    <message>
        <source>Provides multiple voice pickup options to
capture high-quality audio while reducing
background noise.</source>
        <translation>Propose plusieurs modes de prise de voix
pour capter un son de haute qualité tout
en réduisant le bruit de fond.</translation>
    </message>
    <message>
        <source>Uses a consistent cardioid left/right pickup
pattern to create a natural sense of space,
ideal for music, room recordings, and other
immersive content.</source>
        <translation>Utilise une directivité cardioïde
gauche/droite constante pour créer une
sensation naturelle d&apos;espace, idéale pour la
musique, les prises d&apos;ambiance de pièce et
autres contenus immersifs.</translation>
    </message>
    <message>
        <source>A nonlinear shotgun beam: stronger off-axis noise
suppression than Linear Shotgun, with an optional AI
denoiser (the AI setting).</source>
        <translation>Un faisceau canon non linéaire&#xa0;: réduction du bruit
hors axe plus forte que Linear Shotgun, avec un
débruiteur IA facultatif (le réglage AI).</translation>
    </message>
    <message>
        <source>The nonlinear shotgun beam with an AI denoiser feeding
the beamformer (side-chain) plus a second AI denoiser
on the output, for the strongest noise suppression.</source>
        <translation>Le faisceau canon non linéaire, avec un débruiteur IA
qui alimente le formateur de faisceau (side-chain) et
un second débruiteur IA en sortie, pour la réduction
de bruit la plus forte.</translation>
    </message>
    <message>
        <source>Control signal, not audio, in the kit&apos;s axes:
the talker&apos;s azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1.</source>
        <translation>Signal de commande, pas de l&apos;audio, dans les
axes du kit&#xa0;: l&apos;azimut du locuteur, 0° selon
+Y, positif vers -X, de -180° à 180° codés de
-1 à 1.</translation>
    </message>
    <message>
        <source>Stereo control signal, not audio, in the kit&apos;s
axes. Ch1: azimuth, 0° along +Y, positive
toward -X, -180° to 180° as -1 to 1. Ch2:
elevation, 0° in the X-Y plane, positive toward
+Z, -90° to 90° as -0.5 to 0.5.</source>
        <translation>Signal de commande stéréo, pas de l&apos;audio, dans
les axes du kit. Can. 1 : azimut, 0° selon +Y,
positif vers -X, de -180° à 180° codés de
-1 à 1. Can. 2 : élévation, 0° dans le plan
X-Y, positive vers +Z, de -90° à 90° codés de
-0,5 à 0,5.</translation>
    </message>
    <message>
        <source>Two cardioid beams aimed left and right,
rendered as a stereo pair for a natural sense
of width and placement.</source>
        <translation>Deux faisceaux cardioïdes orientés à gauche
et à droite, restitués en paire stéréo pour
une sensation naturelle de largeur et de
placement.</translation>
    </message>
    <message>
        <source>A beamformer that steers itself toward the
dominant speaker instead of a fixed angle,
with no stationary noise suppression.</source>
        <translation>Un formateur de faisceau qui s&apos;oriente de
lui-même vers le locuteur dominant plutôt
que selon un angle fixe, sans réduction du
bruit stationnaire.</translation>
    </message>
    <message>
        <source>The same self-steering beamformer with
stationary noise suppression added, for
steady background sounds like fans and hum.</source>
        <translation>Le même formateur de faisceau auto-orienté,
avec réduction du bruit stationnaire, pour
les bruits de fond constants comme les
ventilateurs et les ronflements.</translation>
    </message>
    <message>
        <source>Self-steering beam tuned for low CPU cost:
tracks the talker with three microphones and
a lighter steering estimate than the other
autosteering modes, trading some accuracy.</source>
        <translation>Faisceau auto-orienté réglé pour une faible
charge CPU&#xa0;: suit le locuteur avec trois
microphones et une estimation d&apos;orientation
plus légère que les autres modes
auto-orientés, au prix d&apos;un peu de
précision.</translation>
    </message>
    <message>
        <source>A far-field beam for speech-to-text: removes
room reverberation, steers to the talker from
any direction, and suppresses what remains.</source>
        <translation>Un faisceau en champ lointain pour la
transcription&#xa0;: supprime la réverbération de
la pièce, s&apos;oriente vers le locuteur dans
toutes les directions et atténue le reste.</translation>
    </message>
    <message>
        <source>Combines a nonlinear beamformer with an AI
denoiser running in parallel to achieve
stronger noise suppression while maintaining low
CPU usage.</source>
        <translation>Combine un formateur de faisceau non linéaire et
un débruiteur IA en parallèle pour une réduction
de bruit plus forte, avec une faible charge CPU.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional microphone signal,
used as a reference for performance comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel, utilisé comme référence pour comparer
les performances.</translation>
    </message>
    <message>
        <source>A narrow, highly directional beamformer that
combines all six microphones to maximize
front-facing speech capture while strongly
suppressing off-axis noise.</source>
        <translation>Un formateur de faisceau étroit et très
directif qui combine les six microphones
pour capter au mieux la parole de face tout
en atténuant fortement le bruit hors axe.</translation>
    </message>
    <message>
        <source>Output of the array&apos;s omni microphone.</source>
        <translation>Sortie du microphone omnidirectionnel de l&apos;antenne.</translation>
    </message>
    <message>
        <source>Sums the seven cardioid microphones, which
face the room from the ceiling.</source>
        <translation>Somme les sept microphones cardioïdes,
orientés vers la pièce depuis le plafond.</translation>
    </message>
    <message>
        <source>Output of a single cardioid microphone (Y1).</source>
        <translation>Sortie d&apos;un seul microphone cardioïde (Y1).</translation>
    </message>
    <message>
        <source>Sums all four cardioid microphones to make a
narrower beamformer.</source>
        <translation>Somme les quatre microphones cardioïdes pour
former un faisceau plus étroit.</translation>
    </message>
    <message>
        <source>Steers the beamformer toward the dominant
speaker.</source>
        <translation>Oriente le formateur de faisceau vers le
locuteur dominant.</translation>
    </message>
    <message>
        <source>Steers the beamformer toward a fixed
azimuth and elevation (degrees, as the
DoA window&apos;s Grid readout gives them).</source>
        <translation>Oriente le formateur de faisceau vers
un azimut et une élévation fixes (en
degrés, tels que les affiche le relevé
Grid de la fenêtre DoA).</translation>
    </message>
    <message>
        <source>Output of the array&apos;s first microphone.</source>
        <translation>Sortie du premier microphone de l&apos;antenne.</translation>
    </message>
    <message>
        <source>Sums all the array&apos;s microphones to make a
narrower beamformer.</source>
        <translation>Somme tous les microphones de l&apos;antenne
pour former un faisceau plus étroit.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple pair, used as
a reference for performance comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel de la paire de la branche
gauche, utilisé comme référence pour comparer
les performances.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the left temple pair, showcasing the pure
hardware directionality.</source>
        <translation>Fournit le signal égalisé du microphone
dipôle de la paire de la branche gauche, qui
met en valeur la directivité propre du
matériel.</translation>
    </message>
    <message>
        <source>A beamformer on both temples steered toward the
wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>Un formateur de faisceau sur les deux branches,
orienté vers la bouche du porteur pour
améliorer la qualité de la voix de
l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>A beamformer on the left temple steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>Un formateur de faisceau sur la branche
gauche, orienté vers la bouche du porteur pour
améliorer la qualité de la voix de
l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>A beamformer on the left temple that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>Un formateur de faisceau sur la branche
gauche qui rejette la voix de l&apos;utilisateur
pour capter le son ambiant environnant.</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge and left temple
steered toward the wearer&apos;s mouth to enhance
the user voice quality.</source>
        <translation>Un formateur de faisceau sur le pont de nez et
la branche gauche, orienté vers la bouche du
porteur pour améliorer la qualité de la voix de
l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge steered toward
the wearer&apos;s mouth to enhance the user voice
quality.</source>
        <translation>Un formateur de faisceau sur le pont de nez,
orienté vers la bouche du porteur pour
améliorer la qualité de la voix de
l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>A beamformer on the nose bridge that rejects
the user voice to capture the surrounding
ambient sound.</source>
        <translation>Un formateur de faisceau sur le pont de nez
qui rejette la voix de l&apos;utilisateur pour
capter le son ambiant environnant.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur la paire de la branche gauche&#xa0;:
rejette la voix du porteur pour capter le
son ambiant environnant.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la paire de
la branche gauche&#xa0;: un annuleur adaptatif
avec 32 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the nose bridge pair, used as
a reference for performance comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel de la paire du pont de nez,
utilisé comme référence pour comparer les
performances.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the nose bridge pair, showcasing the pure
hardware directionality.</source>
        <translation>Fournit le signal égalisé du microphone
dipôle de la paire du pont de nez, qui met
en valeur la directivité propre du matériel.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur la paire du pont de nez&#xa0;: rejette la
voix du porteur pour capter le son ambiant
environnant.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
nose bridge pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la paire du
pont de nez&#xa0;: un annuleur adaptatif avec
32 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple pair, used
as a reference for performance comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel de la paire de la branche
droite, utilisé comme référence pour
comparer les performances.</translation>
    </message>
    <message>
        <source>Outputs the equalized dipole microphone from
the right temple pair, showcasing the pure
hardware directionality.</source>
        <translation>Fournit le signal égalisé du microphone
dipôle de la paire de la branche droite, qui
met en valeur la directivité propre du
matériel.</translation>
    </message>
    <message>
        <source>A fixed, distortionless beamformer on the right
temple&apos;s W/Z pair, steered toward the wearer&apos;s
mouth preserving natural voice quality.</source>
        <translation>Un formateur de faisceau fixe et sans
distorsion sur la paire W/Z de la branche
droite, orienté vers la bouche du porteur, qui
préserve le timbre naturel de la voix.</translation>
    </message>
    <message>
        <source>A robust adaptive beam on the right temple&apos;s
W/Z pair, blending the speech beam with coherence
gain and stationary noise reduction.</source>
        <translation>Un faisceau adaptatif robuste sur la paire W/Z de
la branche droite, qui associe le faisceau vocal
au gain de cohérence et à la réduction du bruit
stationnaire.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple pair: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur la paire de la branche droite&#xa0;: rejette
la voix du porteur pour capter le son
ambiant environnant.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la paire de la
branche droite&#xa0;: un annuleur adaptatif avec
11 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la paire de la
branche droite&#xa0;: un annuleur adaptatif avec
32 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>A fixed, front-focused beamformer combining
both temple pairs, aimed ahead of the wearer
rather than at their own voice.</source>
        <translation>Un formateur de faisceau fixe, focalisé vers
l&apos;avant, qui combine les paires des deux
branches, orienté devant le porteur plutôt
que vers sa propre voix.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the left temple, used as a
reference for performance comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel de la branche gauche,
utilisé comme référence pour comparer les
performances.</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>Le faisceau adaptatif à trois micros de la
branche gauche (omni et les deux dipôles),
orienté vers la bouche du porteur, sans
masque de réduction.</translation>
    </message>
    <message>
        <source>The left temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>Le faisceau adaptatif à trois micros de la
branche gauche avec le masque de voix
propre&#xa0;: autres locuteurs, vent et bruit de
fond atténués autour de la voix du porteur.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the left
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur les trois micros de la branche
gauche&#xa0;: rejette la voix du porteur pour
capter le son ambiant.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la branche
gauche&#xa0;: un annuleur adaptatif avec 11 ms
d&apos;anticipation retire la voix du porteur et
préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
left temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la branche
gauche&#xa0;: un annuleur adaptatif avec 32 ms
d&apos;anticipation retire la voix du porteur et
préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Outputs the equalized omnidirectional
microphone from the right temple, used as a
reference for performance comparison.</source>
        <translation>Fournit le signal égalisé du microphone
omnidirectionnel de la branche droite,
utilisé comme référence pour comparer les
performances.</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
(omni and both dipoles) steered toward the
wearer&apos;s mouth, with no suppression mask.</source>
        <translation>Le faisceau adaptatif à trois micros de la
branche droite (omni et les deux dipôles),
orienté vers la bouche du porteur, sans
masque de réduction.</translation>
    </message>
    <message>
        <source>The right temple&apos;s adaptive three-mic beam
with the own-voice mask: other talkers, wind
and background noise suppressed around the
wearer&apos;s voice.</source>
        <translation>Le faisceau adaptatif à trois micros de la
branche droite avec le masque de voix
propre&#xa0;: autres locuteurs, vent et bruit de
fond atténués autour de la voix du porteur.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the right
temple&apos;s three mics: rejects the wearer&apos;s
voice to capture the ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur les trois micros de la branche droite&#xa0;:
rejette la voix du porteur pour capter le
son ambiant.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la branche
droite&#xa0;: un annuleur adaptatif avec 11 ms
d&apos;anticipation retire la voix du porteur et
préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer on the
right temple: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur sur la branche
droite&#xa0;: un annuleur adaptatif avec 32 ms
d&apos;anticipation retire la voix du porteur et
préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on both temples&apos;
W/Z pairs: rejects the wearer&apos;s voice to
capture the surrounding ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe sur
les paires W/Z des deux branches&#xa0;: rejette la
voix du porteur pour capter le son ambiant
environnant.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and left temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur les paires du pont de nez et de la
branche gauche&#xa0;: rejette la voix du porteur
pour capter le son ambiant.</translation>
    </message>
    <message>
        <source>A fixed, distortionless four-mic beamformer on
the nose bridge and right temple W/Z pairs,
positioned toward the wearer&apos;s mouth to
preserve natural voice quality.</source>
        <translation>Un formateur de faisceau fixe et sans
distorsion à quatre micros sur les paires W/Z
du pont de nez et de la branche droite,
orienté vers la bouche du porteur pour
préserver le timbre naturel de la voix.</translation>
    </message>
    <message>
        <source>An enhanced beam using both nose bridge and
right temple W/Z pairs, providing stronger
background-noise suppression.</source>
        <translation>Un faisceau renforcé utilisant les paires
W/Z du pont de nez et de la branche droite,
qui réduit davantage le bruit de fond.</translation>
    </message>
    <message>
        <source>A fixed anti-speech beamformer on the nose
bridge and right temple pairs: rejects the
wearer&apos;s voice to capture the ambient sound.</source>
        <translation>Un formateur de faisceau anti-parole fixe
sur les paires du pont de nez et de la
branche droite&#xa0;: rejette la voix du porteur
pour capter le son ambiant.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
left temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur, depuis la paire
de la branche gauche&#xa0;: un annuleur adaptatif
avec 32 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
11 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur, depuis la paire
de la branche droite&#xa0;: un annuleur adaptatif
avec 11 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>Captures everything but the wearer, from the
right temple pair: an adaptive canceller with
32 ms lookahead removes the wearer&apos;s voice,
keeping other talkers intact.</source>
        <translation>Capte tout sauf le porteur, depuis la paire
de la branche droite&#xa0;: un annuleur adaptatif
avec 32 ms d&apos;anticipation retire la voix du
porteur et préserve les autres locuteurs.</translation>
    </message>
    <message>
        <source>One beamformer for arrays of up to 8 mics,
calibrated once from a 3QUEST take. Learns the
room, the talker and the reverb while it runs;
rejects off-axis talkers with directional mics.</source>
        <translation>Un seul formateur de faisceau pour des antennes
jusqu&apos;à 8 micros, calibré une fois à partir
d&apos;une prise 3QUEST. Apprend la pièce, le
locuteur et la réverbération en
fonctionnement&#xa0;; rejette les locuteurs hors axe
avec des micros directifs.</translation>
    </message>
    <message>
        <source>Shows who is talking instead of audio: the
left output goes to 1 while the wearer
talks, the right one while someone else
does. Both stay at 0 in silence.</source>
        <translation>Indique qui parle au lieu de l&apos;audio&#xa0;: la
sortie gauche passe à 1 quand le porteur
parle, la droite quand c&apos;est quelqu&apos;un
d&apos;autre. Les deux restent à 0 en silence.</translation>
    </message>
    <message>
        <source>(no algorithm selected)</source>
        <translation>(aucun algorithme sélectionné)</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>CPU Benchmarks…</source>
        <translation>Bancs d&apos;essai CPU…</translation>
    </message>
    <message>
        <source>Compare this track&apos;s CPU and memory use on every benchmarked platform.</source>
        <translation>Comparer l&apos;utilisation CPU et mémoire de cette piste sur chaque plateforme mesurée.</translation>
    </message>
    <message>
        <source>Acoustic Measurements…</source>
        <translation>Mesures acoustiques…</translation>
    </message>
    <message>
        <source>Gain dB</source>
        <translation>Gain dB</translation>
    </message>
    <message>
        <source>Boost or cut the processed track in integer dB. Applies to the displayed waveform and playback only -- the exported .wav stays at the unity-normalised level. Default 0 dB = no change.</source>
        <translation>Augmenter ou réduire la piste traitée par pas entiers de dB. S&apos;applique uniquement à la forme d&apos;onde affichée et à la lecture -- le .wav exporté reste au niveau normalisé à l&apos;unité. Par défaut 0 dB = aucun changement.</translation>
    </message>
    <message>
        <source>Export Track…</source>
        <translation>Exporter la piste…</translation>
    </message>
    <message>
        <source>Save this track&apos;s output as a .wav next to the source file.</source>
        <translation>Enregistrer la sortie de cette piste en .wav à côté du fichier source.</translation>
    </message>
    <message>
        <source>Track settings — sample rate and plugin parameters.</source>
        <translation>Réglages de la piste — fréquence d&apos;échantillonnage et paramètres du plugin.</translation>
    </message>
    <message>
        <source>Open the track-settings dialog: the pipeline sample rate, plus the plugin&apos;s parameters when this track runs a plugin. Saving re-creates the plugin instance with the new settings.</source>
        <translation>Ouvrir la boîte de réglages de la piste : la fréquence d&apos;échantillonnage de la chaîne, plus les paramètres du plugin lorsque cette piste exécute un plugin. L&apos;enregistrement recrée l&apos;instance du plugin avec les nouveaux réglages.</translation>
    </message>
    <message>
        <source>(processing…)</source>
        <translation>(traitement…)</translation>
    </message>
    <message>
        <source>(waiting for recording…)</source>
        <translation>(en attente de l&apos;enregistrement…)</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, sample rate) combination.</source>
        <translation>Aucune donnée pour cette combinaison (algorithme, fréquence d&apos;échantillonnage).</translation>
    </message>
    <message>
        <source>No data available for this (algorithm, platform, sample rate) combination.</source>
        <translation>Aucune donnée pour cette combinaison (algorithme, plateforme, fréquence d&apos;échantillonnage).</translation>
    </message>
    <message>
        <source>This configuration does not fit in the memory of the selected platform.</source>
        <translation>Cette configuration ne tient pas dans la mémoire de la plateforme sélectionnée.</translation>
    </message>
    <message>
        <source>This configuration did not pass the benchmark on the selected platform.</source>
        <translation>Cette configuration n&apos;a pas réussi le banc d&apos;essai sur la plateforme sélectionnée.</translation>
    </message>
    <message>
        <source>Million Cycles Per Second consumed by this algorithm at the selected sample rate on the selected platform. Lower is better.</source>
        <translation>Millions de cycles par seconde consommés par cet algorithme à la fréquence d&apos;échantillonnage choisie sur la plateforme sélectionnée. Plus bas, c&apos;est mieux.</translation>
    </message>
    <message>
        <source>Total memory footprint</source>
        <translation>Empreinte mémoire totale</translation>
    </message>
    <message>
        <source>Heap</source>
        <translation>Tas</translation>
    </message>
    <message>
        <source>Stack</source>
        <translation>Pile</translation>
    </message>
    <message>
        <source>Text (code)</source>
        <translation>Text (code)</translation>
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
        <translation>Pas de diagramme polaire pour ce mode : {reason}</translation>
    </message>
    <message>
        <source>Plot this track&apos;s directivity from the kit&apos;s measured impulse responses, under a sweep or speech.</source>
        <translation>Tracer la directivité de cette piste à partir des réponses impulsionnelles mesurées du kit, sous un balayage ou de la parole.</translation>
    </message>
    <message>
        <source>Processing failed: %1</source>
        <translation>Échec du traitement : %1</translation>
    </message>
    <message>
        <source>{n} samples</source>
        <translation>{n} échantillons</translation>
    </message>
    <message>
        <source>Total latency</source>
        <translation>Latence totale</translation>
    </message>
    <message>
        <source>Channel {n}</source>
        <translation>Canal {n}</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Externe</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source>Live monitor: route this track&apos;s processed mic audio to the output device in real time. Only one track at a time; it goes on while a take records.</source>
        <translation>Écoute en direct : envoie en temps réel l&apos;audio micro traité de cette piste vers le périphérique de sortie. Une seule piste à la fois ; elle continue pendant l’enregistrement d’une prise.</translation>
    </message>
    <message>
        <source>Input buffering:</source>
        <translation>Mise en mémoire tampon de l’entrée :</translation>
    </message>
    <message>
        <source>Processing:</source>
        <translation>Traitement :</translation>
    </message>
    <message>
        <source>Algorithmic:</source>
        <translation>Algorithmique :</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total :</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>Latence :</translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>CPU :</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>RAM :</translation>
    </message>
    <message>
        <source>Heap:</source>
        <translation>Tas :</translation>
    </message>
    <message>
        <source>Stack:</source>
        <translation>Pile :</translation>
    </message>
    <message>
        <source>Text (code):</source>
        <translation>Text (code) :</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Data :</translation>
    </message>
    <message>
        <source>BSS:</source>
        <translation>BSS :</translation>
    </message>
    <message>
        <source>No polar pattern for this mode.</source>
        <translation>Pas de diagramme polaire pour ce mode.</translation>
    </message>
</context>
<context>
    <name>RefusalTexts</name>
    <message>
        <source>it is a folder</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO), not a file</source>
        <translation>c&apos;est un tube (FIFO), pas un fichier</translation>
    </message>
    <message>
        <source>it is a pipe (FIFO) that no program writes to</source>
        <translation>c&apos;est un tube (FIFO) dans lequel aucun programme n&apos;écrit</translation>
    </message>
    <message>
        <source>it is a device or a socket, not a file</source>
        <translation>c&apos;est un périphérique ou un socket, pas un fichier</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>{file} cannot be opened: {detail}</source>
        <translation>{file} ne peut pas être ouvert : {detail}</translation>
    </message>
    <message>
        <source>{file} does not exist.</source>
        <translation>{file} n&apos;existe pas.</translation>
    </message>
    <message>
        <source>{file} cannot be read: permission denied.</source>
        <translation>{file} ne peut pas être lu : permission refusée.</translation>
    </message>
    <message>
        <source>{file} cannot be read: {detail}</source>
        <translation>{file} ne peut pas être lu : {detail}</translation>
    </message>
    <message>
        <source>{file} cannot be opened as a recording: {detail}</source>
        <translation>{file} ne peut pas être ouvert comme enregistrement : {detail}</translation>
    </message>
    <message>
        <source>There is not enough memory to open {file}.</source>
        <translation>La mémoire ne suffit pas pour ouvrir {file}.</translation>
    </message>
    <message>
        <source>{file} could not be opened: {detail}</source>
        <translation>{file} n&apos;a pas pu être ouvert : {detail}</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>introuvable</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: you may not write there. Choose a folder of yours (or make this one writable), then try again.</source>
        <translation>Rien n’a pu être enregistré dans {folder} : vous n’avez pas le droit d’y écrire. Choisissez un de vos dossiers (ou rendez celui-ci accessible en écriture), puis réessayez.</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}: its disk is full. Free some space or choose another folder, then try again.</source>
        <translation>Rien n’a pu être enregistré dans {folder} : son disque est plein. Libérez de l’espace ou choisissez un autre dossier, puis réessayez.</translation>
    </message>
    <message>
        <source>Nothing could be saved in {folder}. Check that the folder exists and that you may write there, then try again.</source>
        <translation>Rien n’a pu être enregistré dans {folder}. Vérifiez que le dossier existe et que vous avez le droit d’y écrire, puis réessayez.</translation>
    </message>
    <message>
        <source>{file} is not in a recording format the program reads.</source>
        <translation>{file} n&apos;est pas dans un format d&apos;enregistrement que le programme lit.</translation>
    </message>
    <message>
        <source>{file} is truncated: it holds less audio than its header declares.</source>
        <translation>{file} est tronqué : il contient moins de son que n&apos;en déclare son en-tête.</translation>
    </message>
    <message>
        <source>{file} declares no audio channels.</source>
        <translation>{file} ne déclare aucun canal audio.</translation>
    </message>
    <message>
        <source>{file} has a sample rate outside the rates of a recording ({min} to {max} Hz).</source>
        <translation>{file} a une fréquence d&apos;échantillonnage hors de celles d&apos;un enregistrement ({min} à {max} Hz).</translation>
    </message>
    <message>
        <source>{file} holds no audio.</source>
        <translation>{file} ne contient aucun son.</translation>
    </message>
    <message>
        <source>{file} is longer than the program can hold.</source>
        <translation>{file} est plus long que ce que le programme peut contenir.</translation>
    </message>
    <message>
        <source>{file} cannot be read: the system refused it.</source>
        <translation>{file} ne peut pas être lu : le système l&apos;a refusé.</translation>
    </message>
    <message>
        <source>{file} is damaged or in a form the program cannot read.</source>
        <translation>{file} est endommagé ou dans une forme que le programme ne sait pas lire.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is not a plugin module.</source>
        <translation>Le plugin {file} a été refusé : ce n&apos;est pas un module de plugin.</translation>
    </message>
    <message>
        <source>{n} bytes</source>
        <translation>{n} octets</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory, which the system could not give.</source>
        <translation>{file} nécessite {needed} de mémoire, que le système n&apos;a pas pu fournir.</translation>
    </message>
    <message>
        <source>{file} needs more than {needed} of memory; {free} is free.</source>
        <translation>{file} nécessite plus de {needed} de mémoire ; {free} sont libres.</translation>
    </message>
    <message>
        <source>{file} needs {needed} of memory; {free} is free.</source>
        <translation>{file} nécessite {needed} de mémoire ; {free} sont libres.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads everywhere).</source>
        <translation>Le plugin {file} a été refusé : les plugins natifs ne se chargent pas sur ce système (une version .kvp2 du plugin se charge partout).</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it lacks functions that every plugin of this program provides.</source>
        <translation>Le plugin {file} a été refusé : il lui manque des fonctions que tout plugin de ce programme fournit.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it was built for another version of the plugin interface.</source>
        <translation>Le plugin {file} a été refusé : il a été compilé pour une autre version de l&apos;interface des plugins.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it supports none of the program&apos;s sample rates.</source>
        <translation>Le plugin {file} a été refusé : il ne prend en charge aucune des fréquences d&apos;échantillonnage du programme.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it describes itself in a way the program cannot use.</source>
        <translation>Le plugin {file} a été refusé : il se décrit d&apos;une façon que le programme ne peut pas utiliser.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it reads more loopback channels than the program plays ({n}).</source>
        <translation>Le plugin {file} a été refusé : il lit plus de canaux de bouclage que le programme n&apos;en diffuse ({n}).</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needs functions from outside its sandbox that the program does not provide.</source>
        <translation>Le plugin {file} a été refusé : il a besoin de fonctions extérieures à son bac à sable que le programme ne fournit pas.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it did not finish loading within its time limit.</source>
        <translation>Le plugin {file} a été refusé : il n&apos;a pas fini de se charger dans le temps imparti.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it needed more memory than a plugin may use.</source>
        <translation>Le plugin {file} a été refusé : il lui fallait plus de mémoire qu&apos;un plugin ne peut en utiliser.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it crashed while it was loading.</source>
        <translation>Le plugin {file} a été refusé : il a planté pendant son chargement.</translation>
    </message>
    <message>
        <source>Loading the plugin {file} was cancelled.</source>
        <translation>Le chargement du plugin {file} a été annulé.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it failed to start.</source>
        <translation>Le plugin {file} a été refusé : il n&apos;a pas pu démarrer.</translation>
    </message>
    <message>
        <source>The plugin archive {file} is damaged or does not hold exactly one plugin.</source>
        <translation>L&apos;archive de plugin {file} est endommagée ou ne contient pas exactement un plugin.</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: one of its members would be written outside the plugins folder.</source>
        <translation>L&apos;archive de plugin {file} a été refusée : l&apos;un de ses membres serait écrit hors du dossier des plugins.</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: its members unpack to more than a plugin archive may hold.</source>
        <translation>L&apos;archive de plugin {file} a été refusée : ses membres décompressés dépassent ce qu&apos;une archive de plugin peut contenir.</translation>
    </message>
    <message>
        <source>The plugin archive {file} was refused: it has more members than a plugin archive may have ({n}).</source>
        <translation>L&apos;archive de plugin {file} a été refusée : elle contient plus de membres qu&apos;une archive de plugin ne peut en avoir ({n}).</translation>
    </message>
    <message>
        <source>The plugin archive {file} could not be unpacked.</source>
        <translation>L&apos;archive de plugin {file} n&apos;a pas pu être décompressée.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: it is larger than a plugin may be.</source>
        <translation>Le plugin {file} a été refusé : il est plus volumineux qu&apos;un plugin ne peut l&apos;être.</translation>
    </message>
    <message>
        <source>The plugin {file} could not be read.</source>
        <translation>Le plugin {file} n&apos;a pas pu être lu.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: the program cannot use it.</source>
        <translation>Le plugin {file} a été refusé : le programme ne peut pas l&apos;utiliser.</translation>
    </message>
    <message>
        <source>The plugin {file} failed in its sandbox.</source>
        <translation>Le plugin {file} a échoué dans son bac à sable.</translation>
    </message>
    <message>
        <source>The plugin {file} was refused: a plugin of the same version, or a kit of the same name, is already loaded.</source>
        <translation>Le plugin {file} a été refusé : un plugin de même version, ou un kit de même nom, est déjà chargé.</translation>
    </message>
    <message>
        <source>{file} is larger than the program opens.</source>
        <translation>{file} est plus grand que ce que le programme ouvre.</translation>
    </message>
    <message>
        <source>{file} is damaged or not in a form the program reads.</source>
        <translation>{file} est endommagé ou dans une forme que le programme ne lit pas.</translation>
    </message>
    <message>
        <source>{file} holds something the program cannot use.</source>
        <translation>{file} contient quelque chose que le programme ne peut pas utiliser.</translation>
    </message>
    <message>
        <source>it is larger than a mic-array description may be</source>
        <translation>il est plus grand que ne peut l’être une description de réseau de micros</translation>
    </message>
    <message>
        <source>it is not a mic-array description</source>
        <translation>ce n’est pas une description de réseau de micros</translation>
    </message>
    <message>
        <source>its mic geometry is not one the program can use (the log says why)</source>
        <translation>la géométrie de ses micros n’est pas utilisable par le programme (le journal dit pourquoi)</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>The speech model could not be loaded: {error}.</source>
        <translation>Le modèle de parole n’a pas pu être chargé : {error}.</translation>
    </message>
</context>
<context>
    <name>TrackSettingsLine</name>
    <message>
        <source>{name}: {value}</source>
        <translation>{name} : {value}</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 étage</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} étages</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>Sample Rate: {rate}</source>
        <translation>Fréquence d&apos;échantillonnage : {rate}</translation>
    </message>
    <message>
        <source>EQ: On</source>
        <translation>EQ : activé</translation>
    </message>
    <message>
        <source>EQ: Off</source>
        <translation>EQ : désactivé</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>Égaliseur de sortie</translation>
    </message>
</context>
<context>
    <name>TranscriptionWindow</name>
    <message>
        <source>nothing to transcribe</source>
        <translation>rien à transcrire</translation>
    </message>
    <message>
        <source>press Update to transcribe</source>
        <translation>appuyez sur Mettre à jour pour transcrire</translation>
    </message>
    <message>
        <source>{model} only transcribes English; pick a model without .en or distil- for other languages</source>
        <translation>{model} ne transcrit que l’anglais ; choisissez un modèle sans .en ni distil- pour d’autres langues</translation>
    </message>
    <message>
        <source>The language spoken in the recording</source>
        <translation>La langue parlée dans l’enregistrement</translation>
    </message>
    <message>
        <source>This recording has no tracks to transcribe.</source>
        <translation>Cet enregistrement n’a aucune piste à transcrire.</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>démarrage…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>loading the speech model…</source>
        <translation>chargement du modèle vocal…</translation>
    </message>
    <message>
        <source>transcribing {idx}/{total}: {name}</source>
        <translation>transcription {idx}/{total} : {name}</translation>
    </message>
    <message>
        <source>transcribing…</source>
        <translation>transcription…</translation>
    </message>
    <message>
        <source>{done:.0f} s of {total:.0f} s</source>
        <translation>{done:.0f} s sur {total:.0f} s</translation>
    </message>
    <message>
        <source>(no speech recognised)</source>
        <translation>(aucune parole reconnue)</translation>
    </message>
    <message>
        <source>{sec} s elapsed</source>
        <translation>{sec} s écoulées</translation>
    </message>
    <message>
        <source>The recording&apos;s transcript has nothing for this section</source>
        <translation>La transcription de l’enregistrement n’a rien pour cette section</translation>
    </message>
    <message>
        <source>Filled in from the recording&apos;s transcript</source>
        <translation>Rempli d’après la transcription de l’enregistrement</translation>
    </message>
    <message>
        <source>no score ({reason})</source>
        <translation>pas de note ({reason})</translation>
    </message>
    <message>
        <source>WER — word error rate</source>
        <translation>WER — taux d’erreur par mot</translation>
    </message>
    <message>
        <source>Words substituted, missing or extra, per word of the reference</source>
        <translation>Mots substitués, manquants ou en trop, par mot de la référence</translation>
    </message>
    <message>
        <source>CER — character error rate</source>
        <translation>CER — taux d’erreur par caractère</translation>
    </message>
    <message>
        <source>The same per character, spaces ignored: the one to read for a language written without spaces (Chinese, Japanese, Thai…), and kinder to a near miss</source>
        <translation>La même par caractère, sans les espaces : celle à lire pour une langue écrite sans espaces (chinois, japonais, thaï…), et plus indulgente pour un mot presque juste</translation>
    </message>
    <message>
        <source>MER — match error rate</source>
        <translation>MER — taux d’erreur d’appariement</translation>
    </message>
    <message>
        <source>Errors per aligned word, matches included: like WER, but extra words can&apos;t push it past 100 %</source>
        <translation>Erreurs par mot aligné, correspondances comprises : comme le WER, mais les mots en trop ne peuvent pas le faire dépasser 100 %</translation>
    </message>
    <message>
        <source>WIL — word information lost</source>
        <translation>WIL — information perdue par mot</translation>
    </message>
    <message>
        <source>One minus (share of the reference&apos;s words matched × share of the transcript&apos;s words matched): missed and extra words weigh alike</source>
        <translation>Un moins (part des mots de la référence retrouvés × part des mots de la transcription retrouvés) : mots manqués et en trop pèsent autant</translation>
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
        <translation>{sub} substitués · {missing} manquants · {extra} en trop</translation>
    </message>
    <message>
        <source>Transcription — {file}</source>
        <translation>Transcription — {file}</translation>
    </message>
    <message>
        <source>Reference text</source>
        <translation>Texte de référence</translation>
    </message>
    <message>
        <source>Optional — paste the script that was read to score each track, with numbers written as words</source>
        <translation>Facultatif — collez le texte lu pour noter chaque piste, avec les nombres écrits en toutes lettres</translation>
    </message>
    <message>
        <source>Show differences</source>
        <translation>Afficher les différences</translation>
    </message>
    <message>
        <source>Metric:</source>
        <translation>Mesure :</translation>
    </message>
    <message>
        <source>word</source>
        <translation>mot</translation>
    </message>
    <message>
        <source>heard but not in the reference</source>
        <translation>entendu mais absent de la référence</translation>
    </message>
    <message>
        <source>in the reference but not heard</source>
        <translation>dans la référence mais pas entendu</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modèle :</translation>
    </message>
    <message>
        <source>Models marked with the download icon are fetched from Hugging Face on first use. Switching keeps the transcripts already made with each model.</source>
        <translation>Les modèles marqués de l’icône de téléchargement sont récupérés sur Hugging Face à la première utilisation. Changer de modèle conserve les transcriptions déjà faites avec chacun.</translation>
    </message>
    <message>
        <source>Whisper&apos;s models and languages (opens in your browser)</source>
        <translation>Modèles et langues de Whisper (s’ouvre dans le navigateur)</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Could not read the tracks: {error}</source>
        <translation>Impossible de lire les pistes : {error}</translation>
    </message>
    <message>
        <source>re-scoring…</source>
        <translation>nouveau calcul du score…</translation>
    </message>
    <message>
        <source>the reference text is empty after normalization</source>
        <translation>le texte de référence est vide après normalisation</translation>
    </message>
    <message>
        <source>Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not include.</source>
        <translation>La transcription a besoin du moteur de parole (CTranslate2 avec les modèles Whisper), que cette version n’inclut pas.</translation>
    </message>
    <message>
        <source>The speech models folder could not be made: {error}.</source>
        <translation>Le dossier des modèles de parole n’a pas pu être créé : {error}.</translation>
    </message>
    <message>
        <source>Could not load the {model} speech model (the log has the details).</source>
        <translation>Impossible de charger le modèle de parole {model} (le journal en donne le détail).</translation>
    </message>
    <message>
        <source>transcription failed (the log has the details)</source>
        <translation>échec de la transcription (le journal en donne le détail)</translation>
    </message>
    <message>
        <source>transcription failed: {error}</source>
        <translation>échec de la transcription : {error}</translation>
    </message>
</context>
<context>
    <name>WaveformPlot</name>
    <message>
        <source>Left click: play from cursor  •  Double click: lock/unlock play-from-here marker  •  Right click / Space: pause  •  Scroll: zoom  •  Drag: pan</source>
        <translation>Clic gauche : lire depuis le curseur  •  Double clic : verrouiller/déverrouiller le repère de lecture  •  Clic droit / Espace : pause  •  Molette : zoom  •  Glisser : déplacer</translation>
    </message>
    <message>
        <source>Ch1</source>
        <translation>Can. 1</translation>
    </message>
    <message>
        <source>Ch2</source>
        <translation>Can. 2</translation>
    </message>
</context>
<context>
    <name>_EmptyHintWidget</name>
    <message>
        <source>Drag a .wav or .flac file here
or click Load Recording</source>
        <translation>Glissez un fichier .wav ou .flac ici
ou cliquez sur Charger un enregistrement</translation>
    </message>
</context>
<context>
    <name>kvr::views::BenchmarksWindow</name>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
</context>
<context>
    <name>kvr::views::ChangelogDialog</name>
    <message>
        <source>CHANGELOG.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>CHANGELOG.txt est introuvable. Veuillez réinstaller l&apos;application ou contacter {email}.</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>Journal des modifications</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaCameraWidget</name>
    <message>
        <source>No tracked source</source>
        <translation>Aucune source suivie</translation>
    </message>
    <message>
        <source>Camera {index} could not be opened.</source>
        <translation>Impossible d’ouvrir la caméra {index}.</translation>
    </message>
    <message>
        <source>The camera stopped sending pictures.</source>
        <translation>La caméra a cessé d’envoyer des images.</translation>
    </message>
    <message>
        <source>The camera opened but sends no pictures.</source>
        <translation>La caméra est ouverte mais n’envoie aucune image.</translation>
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
        <translation>Ouverture du micro…</translation>
    </message>
    <message>
        <source>VAD</source>
        <translation>VAD</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Afficher la grille</translation>
    </message>
    <message>
        <source>Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, the horizon ring for Azimuth. Drawn in camera space, untrimmed.</source>
        <translation>Afficher les directions explorées par le suivi : la demi-sphère pour Azimut+Élévation, l’anneau d’horizon pour Azimut. Tracées dans l’espace de la caméra, sans correction.</translation>
    </message>
    <message>
        <source>Speakers:</source>
        <translation>Locuteurs :</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>Azimut</translation>
    </message>
    <message>
        <source>Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the horizon. Switching restarts the tracker.</source>
        <translation>Azimut seul, cherché sur un anneau fin à élévation nulle : le point reste sur l’horizon. Changer de mode redémarre le suivi.</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>Azimut+Élévation</translation>
    </message>
    <message>
        <source>Azimuth and elevation together, over the half-sphere. The default. Switching restarts the tracker.</source>
        <translation>Azimut et élévation ensemble, sur la demi-sphère. Le mode par défaut. Changer de mode redémarre le suivi.</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with build.bat wasm.</source>
        <translation>Cette version de kvblock_vantrel_kits.kvp2 n’a pas de recherche sur l’anneau d’azimut. Reconstruisez-la avec build.bat wasm.</translation>
    </message>
    <message>
        <source>An azimuth-only search scans the horizon of the array, which for an array on the ceiling is the ceiling itself, so this kit searches azimuth and elevation only.</source>
        <translation>Une recherche en azimut seul explore l’horizon de l’antenne, qui pour une antenne au plafond est le plafond lui-même : ce kit cherche donc uniquement en azimut et élévation.</translation>
    </message>
    <message>
        <source>Hold:</source>
        <translation>Maintien :</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>How long a new direction must last before the dot follows it. Longer holds a talker steadier but follows a new talker later. Off shows the tracker&apos;s own output.</source>
        <translation>Durée pendant laquelle une nouvelle direction doit persister avant que le point ne la suive. Plus long stabilise un locuteur mais suit plus tard un nouveau locuteur. Désactivé montre la sortie brute du suivi.</translation>
    </message>
    <message>
        <source>This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.</source>
        <translation>Cette version de kvblock_vantrel_kits.kvp2 n’a pas de maintien. Reconstruisez-la avec build.bat wasm.</translation>
    </message>
    <message>
        <source>click the talker</source>
        <translation>cliquez sur le locuteur</translation>
    </message>
    <message>
        <source>Clicked direction:</source>
        <translation>Direction cliquée :</translation>
    </message>
    <message>
        <source>Click a talker in the picture to mark the direction; the coordinate is copied ready to paste into an Audacity label. Right-click clears the mark.</source>
        <translation>Cliquez sur un locuteur dans l’image pour marquer sa direction ; la coordonnée est copiée, prête à coller dans une étiquette Audacity. Un clic droit efface la marque.</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>copié</translation>
    </message>
    <message>
        <source>No camera calibration for this kit yet — run calibrate_camera.sh to measure one.</source>
        <translation>Pas encore d’étalonnage de caméra pour ce kit — lancez calibrate_camera.sh pour en mesurer un.</translation>
    </message>
    <message>
        <source>Starting Camera…</source>
        <translation>Démarrage de la caméra…</translation>
    </message>
    <message>
        <source>DoA engine init failed: {err}</source>
        <translation>Échec de l’initialisation du moteur DoA : {err}</translation>
    </message>
    <message>
        <source>Kelvarinth Raw not detected.</source>
        <translation>Kelvarinth Raw non détecté.</translation>
    </message>
    <message>
        <source>Mic stream failed: {err}</source>
        <translation>Échec du flux micro : {err}</translation>
    </message>
    <message>
        <source>DoA tracker stopped: {err}</source>
        <translation>Le suivi DoA s’est arrêté : {err}</translation>
    </message>
</context>
<context>
    <name>kvr::views::DoaSphereWidget</name>
    <message>
        <source>Auto-steered</source>
        <translation>Orientation automatique</translation>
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
        <translation>Ouverture du micro…</translation>
    </message>
    <message>
        <source>Algorithm:</source>
        <translation>Algorithme :</translation>
    </message>
    <message>
        <source>Standard (4-mic)</source>
        <translation>Standard (4 micros)</translation>
    </message>
    <message>
        <source>Light (3-mic)</source>
        <translation>Léger (3 micros)</translation>
    </message>
    <message>
        <source>Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream.</source>
        <translation>L’estimateur de direction d’arrivée (DoA) qui pilote la vue. Standard : 4 micros (W/X/Y/Z), trouve l’azimut et l’élévation. Léger : 3 micros (W/X/Y), azimut seul et bien moins coûteux. Changer rouvre le flux DoA.</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>Azimut</translation>
    </message>
    <message>
        <source>Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream.</source>
        <translation>Azimut seul (élévation ramenée à l’équateur). Par défaut. Basculer rouvre le flux DoA.</translation>
    </message>
    <message>
        <source>Azimuth+Elevation</source>
        <translation>Azimut+Élévation</translation>
    </message>
    <message>
        <source>Azimuth and elevation together. Toggling reopens the DoA stream.</source>
        <translation>Azimut et élévation ensemble. Basculer rouvre le flux DoA.</translation>
    </message>
    <message>
        <source>Azimuth: —    Elevation: —</source>
        <translation>Azimut : —    Élévation : —</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>En direct</translation>
    </message>
    <message>
        <source>HORIZ: {horiz}°    ELEV: {elev}°</source>
        <translation>HORIZ : {horiz}°    ÉLÉV : {elev}°</translation>
    </message>
    <message>
        <source>Device lookup failed: {error}</source>
        <translation>Échec de la recherche du périphérique : {error}</translation>
    </message>
    <message>
        <source>No Kelvarinth Raw mic detected — plug one in.</source>
        <translation>Aucun micro Kelvarinth Raw détecté — branchez-en un.</translation>
    </message>
    <message>
        <source>DoA window built without an InputBroker — this is a wiring bug; please file an issue.</source>
        <translation>Fenêtre DoA créée sans InputBroker — c&apos;est une erreur de câblage du programme ; merci de la signaler.</translation>
    </message>
    <message>
        <source>DoA error: {error}</source>
        <translation>Erreur DoA : {error}</translation>
    </message>
    <message>
        <source>the audio does not fit the DoA estimator (the log has the details)</source>
        <translation>l’audio ne convient pas à l’estimateur DoA (le journal en donne le détail)</translation>
    </message>
    <message>
        <source>The mic is in use with other settings: close what records from it, then try again.</source>
        <translation>Le micro est utilisé avec d’autres réglages : fermez ce qui enregistre depuis lui, puis réessayez.</translation>
    </message>
    <message>
        <source>Failed to start DoA stream: {error}</source>
        <translation>Impossible de démarrer le flux DoA : {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::EqDialog</name>
    <message>
        <source>Peaking</source>
        <translation>En cloche</translation>
    </message>
    <message>
        <source>Low shelf</source>
        <translation>Plateau bas</translation>
    </message>
    <message>
        <source>High shelf</source>
        <translation>Plateau haut</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>Passe-bas</translation>
    </message>
    <message>
        <source>High-pass</source>
        <translation>Passe-haut</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>Coupe-bande</translation>
    </message>
    <message>
        <source>Band-pass</source>
        <translation>Passe-bande</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>Égaliseur</translation>
    </message>
    <message>
        <source>Master gain:</source>
        <translation>Gain général :</translation>
    </message>
    <message>
        <source>How many stages run, from the first; the others are kept but bypassed.</source>
        <translation>Nombre d&apos;étages actifs, à partir du premier ; les autres sont conservés mais contournés.</translation>
    </message>
    <message>
        <source>Active stages:</source>
        <translation>Étages actifs :</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>Plat</translation>
    </message>
    <message>
        <source>No stage and no master gain: the EQ is bypassed.</source>
        <translation>Aucun étage et aucun gain général : l&apos;égaliseur est contourné.</translation>
    </message>
    <message>
        <source>Copy Coefficients</source>
        <translation>Copier les coefficients</translation>
    </message>
    <message>
        <source>Copy the biquads as a C array, at {rate} Hz, for firmware.</source>
        <translation>Copier les biquads sous forme de tableau C, à {rate} Hz, pour le firmware.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>Fréquence (Hz)</translation>
    </message>
    <message>
        <source>Gain (dB)</source>
        <translation>Gain (dB)</translation>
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
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>1 stage</source>
        <translation>1 étage</translation>
    </message>
    <message>
        <source>{n} stages</source>
        <translation>{n} étages</translation>
    </message>
    <message>
        <source>{db} dB</source>
        <translation>{db} dB</translation>
    </message>
    <message>
        <source>{summary} - Edit...</source>
        <translation>{summary} - Modifier...</translation>
    </message>
</context>
<context>
    <name>kvr::views::LicensesDialog</name>
    <message>
        <source>THIRD_PARTY_LICENSES.txt could not be located. Please reinstall the application or contact {email}.</source>
        <translation>THIRD_PARTY_LICENSES.txt est introuvable. Veuillez réinstaller l&apos;application ou contacter {email}.</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Audio Processing Library</source>
        <translation>Bibliothèque de traitement audio</translation>
    </message>
    <message>
        <source>Third-Party Licenses</source>
        <translation>Licences tierces</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>kvr::views::OrvUpdateDialog</name>
    <message>
        <source>Orv Firmware Update</source>
        <translation>Mise à jour du firmware de l&apos;Orv</translation>
    </message>
    <message>
        <source>&lt;p&gt;To update the Orv&apos;s firmware ({fw_name}):&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Hold down the “+” (volume up) button on Orv while you plug it into your computer&apos;s USB port. After it is plugged in, you can release the button.&lt;/li&gt;&lt;li&gt;Click on “Connect to Orv” — the “USB JTAG/serial debug unit” port is found automatically.&lt;/li&gt;&lt;li&gt;Click on “Update Orv” to flash the newest firmware version.&lt;/li&gt;&lt;li&gt;Wait for the message “Flashing successful” to appear, then unplug your Orv.&lt;/li&gt;&lt;/ol&gt;</source>
        <translation>&lt;p&gt;Pour mettre à jour le firmware de l&apos;Orv ({fw_name}) :&lt;/p&gt;&lt;ol&gt;&lt;li&gt;Maintenez enfoncé le bouton « + » (volume +) de l&apos;Orv pendant que vous le branchez sur un port USB de votre ordinateur. Une fois branché, vous pouvez relâcher le bouton.&lt;/li&gt;&lt;li&gt;Cliquez sur « Connecter l&apos;Orv » — le port « USB JTAG/serial debug unit » est détecté automatiquement.&lt;/li&gt;&lt;li&gt;Cliquez sur « Mettre à jour l&apos;Orv » pour flasher la version la plus récente du firmware.&lt;/li&gt;&lt;li&gt;Attendez que le message « Flashage réussi » s&apos;affiche, puis débranchez votre Orv.&lt;/li&gt;&lt;/ol&gt;</translation>
    </message>
    <message>
        <source>Connect to Orv</source>
        <translation>Connecter l&apos;Orv</translation>
    </message>
    <message>
        <source>Update Orv</source>
        <translation>Mettre à jour l&apos;Orv</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Looking for the Orv bootloader…</source>
        <translation>Recherche du chargeur d&apos;amorçage de l&apos;Orv…</translation>
    </message>
    <message>
        <source>No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) button while plugging the Orv in, then try again.</source>
        <translation>Aucun port « USB JTAG/serial debug unit » trouvé. Vérifiez que vous avez maintenu le bouton « + » (volume +) enfoncé en branchant l&apos;Orv, puis réessayez.</translation>
    </message>
    <message>
        <source>Flashing {fw_name}… do not unplug the device.</source>
        <translation>Flashage de {fw_name}… ne débranchez pas l&apos;appareil.</translation>
    </message>
    <message>
        <source>Flashing successful — you can unplug your Orv now, then plug it back in normally.</source>
        <translation>Flashage réussi — vous pouvez maintenant débrancher votre Orv, puis le rebrancher normalement.</translation>
    </message>
    <message>
        <source>&lt;p&gt;This build of the program carries no Orv firmware image, so it cannot update an Orv.&lt;/p&gt;&lt;p&gt;To update your Orv, get its firmware image (a file named orv-&amp;lt;version&amp;gt;.bin) from the Orv&apos;s maker and put it into the folder {folder}, or install a build of the program that carries the image. Then open this window again.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Cette version du programme ne contient aucune image de firmware Orv : elle ne peut donc pas mettre à jour un Orv.&lt;/p&gt;&lt;p&gt;Pour mettre à jour votre Orv, procurez-vous son image de firmware (un fichier nommé orv-&amp;lt;version&amp;gt;.bin) auprès du fabricant de l’Orv et placez-la dans le dossier {folder}, ou installez une version du programme qui contient l’image. Rouvrez ensuite cette fenêtre.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No firmware image: this build cannot update an Orv.</source>
        <translation>Aucune image de firmware : cette version ne peut pas mettre à jour un Orv.</translation>
    </message>
    <message>
        <source>Flashing failed: {error}</source>
        <translation>Échec du flashage : {error}</translation>
    </message>
</context>
<context>
    <name>kvr::views::PluginConfigDialog</name>
    <message>
        <source>Configure {name}</source>
        <translation>Configurer {name}</translation>
    </message>
    <message>
        <source>Track Settings</source>
        <translation>Réglages de la piste</translation>
    </message>
    <message>
        <source>This plugin exposes no configurable parameters.</source>
        <translation>Ce plugin n&apos;expose aucun paramètre configurable.</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>(unsupported)</source>
        <translation>(non pris en charge)</translation>
    </message>
    <message>
        <source>Paste (x, y, z) from the DoA window</source>
        <translation>Coller (x, y, z) depuis la fenêtre DoA</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Fréquence d&apos;échantillonnage :</translation>
    </message>
    <message>
        <source>Paste Direction</source>
        <translation>Coller la direction</translation>
    </message>
    <message>
        <source>Output EQ</source>
        <translation>Égaliseur de sortie</translation>
    </message>
</context>
<context>
    <name>kvr::views::RecordingDialog</name>
    <message>
        <source>Start Live Recording</source>
        <translation>Démarrer l&apos;enregistrement en direct</translation>
    </message>
    <message>
        <source>Input device:</source>
        <translation>Périphérique d&apos;entrée :</translation>
    </message>
    <message>
        <source>Hardware:</source>
        <translation>Matériel :</translation>
    </message>
    <message>
        <source>Pre-allocates the recording buffer. Stop is always available before this — the buffer caps the maximum duration.</source>
        <translation>Préalloue la mémoire tampon d&apos;enregistrement. L&apos;arrêt reste toujours possible avant — la mémoire tampon limite la durée maximale.</translation>
    </message>
    <message>
        <source>Max duration:</source>
        <translation>Durée maximale :</translation>
    </message>
    <message>
        <source>Audio captured at 48 kHz. The hardware kit determines the channel count — make sure your input device exposes at least that many input channels.</source>
        <translation>Audio capturé à 48 kHz. Le kit matériel détermine le nombre de canaux — vérifiez que votre périphérique d&apos;entrée propose au moins autant de canaux d&apos;entrée.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>{name}  ({n_channels} ch)</source>
        <translation>{name}  ({n_channels} can.)</translation>
    </message>
</context>
<context>
    <name>kvr::views::ZizCalibrationDialog</name>
    <message>
        <source>Generate Generalized Beamformer Calibration</source>
        <translation>Générer un étalonnage Generalized Beamformer</translation>
    </message>
    <message>
        <source>e.g. My Device</source>
        <translation>p. ex. Mon appareil</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Parcourir…</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>3QUEST take:</source>
        <translation>Prise 3QUEST :</translation>
    </message>
    <message>
        <source>Capsules:</source>
        <translation>Capsules :</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>Enregistrer sous :</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Générer</translation>
    </message>
    <message>
        <source>Pick a standard 3QUEST take of the device (its folder holds the _dut, _reference and _labels files) and tick the capsules to use. The array, the omni, the talker&apos;s direction and the tonal curve are measured from the take. It takes a minute or two.</source>
        <translation>Choisissez une prise 3QUEST standard de l’appareil (son dossier contient les fichiers _dut, _reference et _labels) et cochez les capsules à utiliser. L’antenne, la capsule omnidirectionnelle, la direction du locuteur et la courbe tonale sont mesurées à partir de la prise. Cela prend une minute ou deux.</translation>
    </message>
    <message>
        <source>3QUEST take folder</source>
        <translation>Dossier de la prise 3QUEST</translation>
    </message>
    <message>
        <source>device (_dut.wav)</source>
        <translation>appareil (_dut.wav)</translation>
    </message>
    <message>
        <source>reference (_reference.wav)</source>
        <translation>référence (_reference.wav)</translation>
    </message>
    <message>
        <source>labels (_labels.txt)</source>
        <translation>étiquettes (_labels.txt)</translation>
    </message>
    <message>
        <source>Not a 3QUEST take: no {missing}.</source>
        <translation>Ce n’est pas une prise 3QUEST : il manque {missing}.</translation>
    </message>
    <message>
        <source>{dut}: {n} channels</source>
        <translation>{dut} : {n} canaux</translation>
    </message>
    <message>
        <source>Save calibration as</source>
        <translation>Enregistrer l’étalonnage sous</translation>
    </message>
    <message>
        <source>Generalized Beamformer calibrations (*.ziz)</source>
        <translation>Étalonnages Generalized Beamformer (*.ziz)</translation>
    </message>
    <message>
        <source>Tick {counts} capsules.</source>
        <translation>Cochez {counts} capsules.</translation>
    </message>
    <message>
        <source>{file} could not be read: it is damaged or not a recording.</source>
        <translation>{file} n’a pas pu être lu : il est endommagé ou ce n’est pas un enregistrement.</translation>
    </message>
    <message>
        <source>The take&apos;s recordings could not be read: {error}.</source>
        <translation>Les enregistrements de la prise n’ont pas pu être lus : {error}.</translation>
    </message>
</context>
</TS>
