#pragma once

namespace Pinorra {

// The splash's first text waits on fontconfig's configuration and Qt's font list, some 8 ms
// of the start (bench/start_phases.sh). Once Qt's application stands, they are read on a
// thread of their own while the first windows are made, under the lock of Qt's font
// database, which a text drawn sooner waits on; the fonts found are the ones they would be.
void ReadFontsAhead();

// Waits until they are read. Every fork waits too: a child must not inherit the font
// database's or the allocator's locks taken in the middle of that work.
void AwaitFontsRead();

}  // namespace Pinorra
