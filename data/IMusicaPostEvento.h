#pragma once
// What the post-wave event asks of the music when it ends; the music lives above the match, so the event
// holds it through this face.
class IMusicaPostEvento {
public:
    virtual ~IMusicaPostEvento() = default;
    // Fades the post-wave song and the ambient effects out over the given seconds.
    virtual void FadeOutAudioPostEvento(float duracion) = 0;
};
