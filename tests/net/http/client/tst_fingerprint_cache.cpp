/*
 * Drives FingerprintCache with a FakeClock and checks which certificate fingerprints an endpoint,
 * meaning a host with its port, accepts as time passes. Expectations go in through expect() and
 * are judged by accepts(). What an endpoint presented is a separate record, written by
 * recordObserved() or by verifyPeerCertificate(), which also gives the verdict. Each test has its
 * own clock and cache, so nothing carries over between tests. Time moves by clock.advance(), so
 * the expiry limits can be hit to the millisecond without waiting.
 */
#include "FakeClock.h"
#include "TestMain.h"
#include "net/http/client/FingerprintCache.h"
#include "net/http/client/PinPolicy.h"

#include <QtTest>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// Forty digits, as in a SHA-1 digest written in hex, and in lower case, the form in which the
// cache is expected to hand fingerprints back.
const QString kA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString kB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString kC = QStringLiteral("cccccccccccccccccccccccccccccccccccccccc");

// Pads n with zeros to 40 hex digits: 10 becomes 39 zeros and an a. Different numbers thus give
// different fingerprints of the right length.
QString fingerprintNumber(int n) { return QStringLiteral("%1").arg(n, 40, 16, QLatin1Char('0')); }

}  // namespace

class TestFingerprintCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unpinnedEndpointAcceptsAnyCertificateAndRecordsIt() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        QVERIFY(verifyPeerCertificate(cache, kA.toUpper(), "192.168.1.20", 41286));
        QCOMPARE(cache.observedFor("192.168.1.20", 41286), std::optional<QString>(kA));
        QCOMPARE(cache.observedFor("192.168.1.20", 41287), std::nullopt);
    }

    void pinnedEndpointAcceptsOnlyLiveExpectations() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        cache.expect(kA, "192.168.1.20", 41286);
        // The second expectation comes 60 s after the first, well within its lifetime, so it must
        // add to the first and not replace it.
        clock.advance(60s);
        cache.expect(kB.toUpper(), "192.168.1.20", 41286);

        QVERIFY(cache.accepts(kA.toUpper(), "192.168.1.20", 41286));
        QVERIFY(cache.accepts(kB, "192.168.1.20", 41286));
        QVERIFY(!cache.accepts(kC, "192.168.1.20", 41286));
        // A refused certificate is still recorded as what the endpoint presented.
        QVERIFY(!verifyPeerCertificate(cache, kC, "192.168.1.20", 41286));
        QCOMPARE(cache.observedFor("192.168.1.20", 41286), std::optional<QString>(kC));
        // Other endpoints, also the same address on another port, stay unpinned.
        QVERIFY(cache.accepts(kC, "192.168.1.20", 41287));
        QVERIFY(cache.accepts(kC, "192.168.1.21", 41286));
    }

    void hostsCompareCaseInsensitively() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        QCOMPARE(FingerprintCache::keyOf("Peer.LAN", 443), QStringLiteral("peer.lan:443"));
        cache.expect(kA, "PEER.LAN", 443);
        // This check proves the folding. If peer.lan were a key of its own, it would be unpinned
        // and would accept kB; the check of kA below would pass either way.
        QVERIFY(!cache.accepts(kB, "peer.lan", 443));
        QVERIFY(cache.accepts(kA, "peer.lan", 443));
    }

    // A is expected at 0 s and B at 30 s, so they are live up to and including 120 s and 150 s.
    void expectationsExpireAfter120Seconds() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        cache.expect(kA, "10.0.0.2", 41286);
        clock.advance(30s);
        cache.expect(kB, "10.0.0.2", 41286);

        clock.advance(90s);  // A is exactly 120 s old: still live
        QVERIFY(!cache.accepts(kC, "10.0.0.2", 41286));
        QVERIFY(cache.accepts(kA, "10.0.0.2", 41286));

        clock.advance(1ms);  // A expired, B still live
        QVERIFY(!cache.accepts(kA, "10.0.0.2", 41286));
        QVERIFY(cache.accepts(kB, "10.0.0.2", 41286));

        // The clock now stands at 150.001 s, so B is 1 ms past its limit.
        clock.advance(30s);  // all expired: the endpoint is unpinned again and forgotten
        QVERIFY(cache.accepts(kC, "10.0.0.2", 41286));
        QCOMPARE(cache.expectedEndpointCount(), 0);
    }

    void expectPrunesExpiredEndpoints() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        cache.expect(kA, "10.0.0.2", 1);
        cache.expect(kA, "10.0.0.3", 1);
        // Nobody asks about the two old endpoints after this, so they must disappear without an
        // accepts() call on them.
        clock.advance(121s);
        cache.expect(kB, "10.0.0.4", 1);
        QCOMPARE(cache.expectedEndpointCount(), 1);
    }

    void observedMapIsClearedOnceItHoldsMoreThan255Endpoints() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        // The 256th entry finds 255 in the map, which is not yet too many, and stays. The next
        // call finds 256, clears them all and leaves just its own entry.
        for (int port = 1; port <= 255; ++port) cache.recordObserved(kA, "10.0.0.2", port);
        cache.recordObserved(kB, "10.0.0.2", 256);
        QCOMPARE(cache.observedCount(), 256);
        // Port 1 is already in the map, yet the map is cleared: its size decides, not whether the
        // endpoint is new.
        cache.recordObserved(kC, "10.0.0.2", 1);
        QCOMPARE(cache.observedCount(), 1);
        QCOMPARE(cache.observedFor("10.0.0.2", 1), std::optional<QString>(kC));
        QCOMPARE(cache.observedFor("10.0.0.2", 256), std::nullopt);
    }

    void floodOfExpectationsStaysBounded() {
        testing::FakeClock clock;
        FingerprintCache cache(clock);
        cache.expect(kA, "10.0.0.1", 41286);
        clock.advance(1s);
        for (int port = 1; port <= FingerprintCache::kExpectedEndpointLimit + 50; ++port) {
            cache.expect(kB, "10.0.0.2", port);
        }
        QCOMPARE(cache.expectedEndpointCount(), FingerprintCache::kExpectedEndpointLimit);
        // The newest expectations hold; the oldest made room first.
        QVERIFY(!cache.accepts(kC, "10.0.0.2", FingerprintCache::kExpectedEndpointLimit + 50));
        QVERIFY(cache.accepts(kC, "10.0.0.1", 41286));

        // The numbers run from 0 to the limit plus 3, four too many, so 0 to 3 drop out and 4 is
        // the oldest one kept. The 1 ms steps give each its own age.
        for (int n = 0; n < FingerprintCache::kExpectedPerEndpointLimit + 4; ++n) {
            clock.advance(1ms);
            cache.expect(fingerprintNumber(n), "10.0.0.9", 41286);
        }
        QVERIFY(!cache.accepts(fingerprintNumber(0), "10.0.0.9", 41286));
        QVERIFY(cache.accepts(fingerprintNumber(4), "10.0.0.9", 41286));
        QVERIFY(cache.accepts(fingerprintNumber(FingerprintCache::kExpectedPerEndpointLimit + 3), "10.0.0.9", 41286));
    }
};

PLOVAXEN_TEST(TestFingerprintCache)
#include "tst_fingerprint_cache.moc"
