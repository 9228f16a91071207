// The file buffer a pass that loads many wave files reads them through.
#include "sound/wave.h"

#include "base/base.h"

uint8_t *Wave_Buffer_Room(WaveBuffer &buffer, size_t size)
{
    if (buffer.capacity < size || !buffer.bytes) {
        // The old bytes are not wanted: a new block, not a copy.
        buffer.bytes.reset();
        buffer.bytes.reset(static_cast<uint8_t *>(CheckedAlloc(size ? size : 1, "a sound file")));
        buffer.capacity = size;
    }
    return buffer.bytes.get();
}
