// Speech transcription.
