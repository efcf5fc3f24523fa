#include "platform/paths/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

// A pipe whose write end a test hands to descriptors: the read end tells
// whether any descriptor of the write end is still open.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(ends_.data(), O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() { ::close(ends_[0]); }  // the write end is the test's to close
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  [[nodiscard]] int writeEnd() const { return ends_[1]; }
  // Reading an empty pipe finds its end only once every write end is closed.
  [[nodiscard]] bool writeEndOpen() const {
    char byte = 0;
    return ::read(ends_[0], &byte, 1) < 0 && errno == EAGAIN;
  }
  [[nodiscard]] bool carried(char sent) const {
    char byte = 0;
    return ::read(ends_[0], &byte, 1) == 1 && byte == sent;
  }

 private:
  std::array<int, 2> ends_{-1, -1};
};

// A number no descriptor can have: the host's limit stays below it.
constexpr int kNeverOpen = 1 << 30;

TEST(Descriptor, ClosesWhenItGoes) {
  const Pipe pipe;
  {
    const Descriptor owner(pipe.writeEnd());
    EXPECT_TRUE(pipe.writeEndOpen());
  }
  EXPECT_FALSE(pipe.writeEndOpen());
}

TEST(Descriptor, OnlyItsLastOwnerClosesIt) {
  const Pipe pipe;
  Descriptor last;
  {
    Descriptor first(pipe.writeEnd());
    Descriptor second(std::move(first));
    last = std::move(second);
  }
  EXPECT_TRUE(pipe.writeEndOpen());
  EXPECT_EQ(last.get(), pipe.writeEnd());
  last = Descriptor();
  EXPECT_FALSE(pipe.writeEndOpen());
}

TEST(Descriptor, CloseSaysWhetherTheHostClosedItAndIsDoneOnce) {
  const Pipe pipe;
  Descriptor owner(pipe.writeEnd());
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(owner.valid());
  EXPECT_FALSE(pipe.writeEndOpen());
  EXPECT_TRUE(owner.close());  // nothing is left to close

  Descriptor stale(kNeverOpen);
  errno = 0;
  EXPECT_FALSE(stale.close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(stale.valid());
}

TEST(Descriptor, ADuplicateOutlivesTheOriginal) {
  const Pipe pipe;
  Descriptor copy;
  {
    const Descriptor original(pipe.writeEnd());
    copy = original.duplicate();
    ASSERT_TRUE(copy.valid());
    EXPECT_NE(copy.get(), original.get());
  }
  EXPECT_TRUE(pipe.writeEndOpen());
  const char sent = 'x';
  ASSERT_EQ(::write(copy.get(), &sent, 1), 1);
  EXPECT_TRUE(pipe.carried(sent));
  copy.reset();
  EXPECT_FALSE(pipe.writeEndOpen());

  errno = 0;
  EXPECT_FALSE(Descriptor().duplicate().valid());
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace platform
