// The memory a direct present shares with the X server: a segment that cannot be attached
// here is removed at once, as a segment nothing removes outlives the program until the
// machine restarts.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>

#include "platform/qt/x11/X11Present.h"

namespace {

int LastId = -1;

void* RefuseToAttach(int id, const void*, int) {
  LastId = id;
  errno = ENOMEM;
  return reinterpret_cast<void*>(-1);
}

bool SegmentExists(int id) {
  shmid_ds status{};
  return shmctl(id, IPC_STAT, &status) == 0;
}

TEST(X11Segment, OneThatCannotBeAttachedIsRemoved) {
  LastId = -1;
  EXPECT_FALSE(Pinorra::MakeSharedSegment(4096, RefuseToAttach));
  ASSERT_GE(LastId, 0) << "no segment was made to attach";
  EXPECT_FALSE(SegmentExists(LastId)) << "segment " << LastId << " was left behind";
}

TEST(X11Segment, OneAttachedIsKeptUntilItsHolderRemovesIt) {
  const auto segment = Pinorra::MakeSharedSegment(4096);
  ASSERT_TRUE(segment);
  segment->Memory[1023] = 0x00ABCDEFu;  // the whole size is there to write
  EXPECT_TRUE(SegmentExists(segment->Id));
  shmctl(segment->Id, IPC_RMID, nullptr);
  shmdt(segment->Memory);
  EXPECT_FALSE(SegmentExists(segment->Id));
}

}  // namespace
