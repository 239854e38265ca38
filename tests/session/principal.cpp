// The logout tests' main: before anything starts, the process takes a network of its own when it
// may (as root), so that the score sheet's port, the X servers' and the session managers' local
// sockets of a run never meet another run's, nor anything else on the machine. Every program a
// test starts inherits it.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// The new network's loopback, down until brought up.
bool BoucleLocaleActive() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq demande{};
  std::strncpy(demande.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &demande) == 0;
  if (ok) {
    demande.ifr_flags |= IFF_UP | IFF_RUNNING;
    ok = ::ioctl(s, SIOCSIFFLAGS, &demande) == 0;
  }
  ::close(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Without the right to (not root), the tests share the machine's network, one at a time.
  if (::unshare(CLONE_NEWNET) == 0 && !BoucleLocaleActive()) {
    std::fprintf(stderr, "no loopback in the test's own network\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
