#pragma once

// Places in a file's encode where the engine's own tests make a failure happen on
// purpose, on the thread where a real one would: the reader, the converter of the
// picture or the sound, the encoder on the job thread, the writer, and the job's last
// step (a slow disk there). Nothing in the product arms a place; an unarmed place costs
// one atomic load.

#include <string>

namespace moraengine {

enum class FaultSite { Reading, PictureConversion, SoundConversion, Encoding, Writing };

namespace faults {

// The next time the site is reached it throws an EngineError with this text; at
// Writing, the write fails with this errno instead (the writer's own message follows).
void arm(FaultSite site, std::string message);
void armWrite(int error);
// The next file's finishing step (the encoders' flush, the index, the cover and the
// placement under the output's name) starts this many milliseconds late, as it does on
// a slow disk or card.
void armSlowFinish(int milliseconds);
void disarm();

// At the site: throws when armed.
void reach(FaultSite site);
// At the writer: the armed errno, or 0.
int writeError();
// At the start of the finishing step: waits the armed time, once.
void finishing();

} // namespace faults
} // namespace moraengine
