#pragma once

class AudioController;
class SceneValues;

// Registers every shipped clip (resources "Audio/clips": names and lengths of the WAV files
// under Audio/) with the audio model. Returns how many were registered.
int RegisterAudioClips();

// The "AudioController" object: its audio sources, the mixer with "Master" and its exposed
// "masterVolume", and the clips in sound-kind order.
AudioController& BuildAudioController(const SceneValues& audio);
