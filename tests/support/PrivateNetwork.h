#pragma once

#include <QString>

namespace plovaxen::testing {

// Moves the calling thread into a network namespace of its own that holds nothing but its
// loopback interface, up. There every address of 127.0.0.0/8 is this host's, so a test can
// flood its own server from many addresses without a packet reaching any other network, and
// nothing on the machine's own loopback is in reach. Threads and processes that the calling
// thread starts from then on are in it as well; the namespace goes with the process.
struct PrivateNetwork {
    enum class State { Entered, Unavailable, Failed };
    State state = State::Failed;
    QString message;  // why it was not entered

    static PrivateNetwork enter();
};

}  // namespace plovaxen::testing

// Skips the calling test where this machine cannot make network namespaces (no root); fails it
// when entering one went wrong otherwise.
#define PRIVATE_NETWORK_REQUIRE()                                                                   \
    do {                                                                                            \
        const auto privateNetwork = ::plovaxen::testing::PrivateNetwork::enter();                   \
        if (privateNetwork.state == ::plovaxen::testing::PrivateNetwork::State::Unavailable)        \
            QSKIP(qPrintable(privateNetwork.message));                                              \
        QVERIFY2(privateNetwork.state == ::plovaxen::testing::PrivateNetwork::State::Entered,       \
                 qPrintable(privateNetwork.message));                                               \
    } while (false)
