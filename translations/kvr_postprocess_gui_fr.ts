<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>FileWidget</name>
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
</context>
<context>
    <name>MainWindow</name>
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
        <source>Failed to open log file: {error}</source>
        <translation>Impossible d’ouvrir le fichier journal : {error}</translation>
    </message>
    <message>
        <source>Settings file not found: {path}</source>
        <translation>Fichier des paramètres introuvable : {path}</translation>
    </message>
    <message>
        <source>Failed to open settings file: {error}</source>
        <translation>Impossible d’ouvrir le fichier des paramètres : {error}</translation>
    </message>
    <message>
        <source>No benchmark results found.</source>
        <translation>Aucun résultat de benchmark trouvé.</translation>
    </message>
    <message>
        <source>Could not open {path}: {error}</source>
        <translation>Impossible d’ouvrir {path} : {error}</translation>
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
        <translation>Clic gauche : lire depuis le curseur  •  Double clic : verrouiller/déverrouiller le repère de lecture  •  Clic droit / Espace : pause  •  Molette : zoom  •  Glisser : déplacer</translation>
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
</TS>
