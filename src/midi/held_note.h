#pragma once
// One auditioned note held until its release: the note-off goes to the channel and key the note-on
// went to, whatever the kit or the program says by then.

namespace tonesmith {

class MidiLink;

class HeldNote {
public:
    // Sends the note-on and holds the note; a note still held is forgotten, not released.
    void play(MidiLink& link, int channel, int key, int velocity);
    // The held note's note-off (80+channel, velocity 0) when there is a link to send it on;
    // the note is let go either way.
    void release(MidiLink* link);
    bool held() const { return key_ >= 0; }

private:
    int channel_ = -1;
    int key_ = -1;
};

}  // namespace tonesmith
