#include "support/OwnLoopbackNetwork.h"

#include <gtest/gtest.h>

#include <string_view>

// The self-test's local endpoint is the fixed port 3005 on 127.0.0.1, which a server of the
// user's may hold. This program, its fake servers and every `vantrel` it starts run on a
// loopback of their own where the machine allows one (Testing::enterOwnLoopbackNetwork); the
// tests on the port check it is free either way (Testing::FixedLoopbackPort).
int main(int argc, char** argv)
{
    // Before GoogleTest, or anything else, starts a thread: the kernel makes the namespaces only
    // for a process of one thread. Listing the tests (ctest's discovery) needs no network.
    bool listing = false;
    for (int index = 1; index < argc; ++index) {
        listing = listing || std::string_view(argv[index]) == "--gtest_list_tests";
    }
    if (!listing) {
        Vantrel::Testing::enterOwnLoopbackNetwork();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
