#include "TestMain.h"
#include "net/http/client/PeerUrls.h"
#include "net/protocol/ApiRoute.h"

#include <QtTest>

using namespace plovaxen;

namespace {

struct PeerAddress {
    QString ip;
    int port = 0;
};

}  // namespace

class TestPeerUrls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void peerUrl_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QueryParameters>("query");
        QTest::addColumn<QString>("expected");

        QTest::newRow("route only") << "/velmor/remote/info" << "192.168.1.20" << 41286 << QueryParameters{}
                                    << "https://192.168.1.20:41286/velmor/remote/info";
        QTest::newRow("parameters in order")
            << "/velmor/remote/info" << "10.0.0.7" << 53317
            << QueryParameters{{"deviceId", "0a1b2c"}, {"announce", "true"}, {"port", "41286"}}
            << "https://10.0.0.7:53317/velmor/remote/info?deviceId=0a1b2c&announce=true&port=41286";
        QTest::newRow("delimiters stay inside their value")
            << "/velmor/remote/media/files" << "127.0.0.1" << 41286
            << QueryParameters{{"pairId", "a&b=c#d+e f"}, {"k=1", "ü/?"}}
            << "https://127.0.0.1:41286/velmor/remote/media/files?pairId=a%26b%3Dc%23d%2Be%20f&k%3D1=%C3%BC%2F%3F";
        QTest::newRow("empty value") << "/velmor/remote/show" << "127.0.0.1" << 1 << QueryParameters{{"token", ""}}
                                     << "https://127.0.0.1:1/velmor/remote/show?token=";
        QTest::newRow("IPv6 is no peer address") << "/velmor/remote/info" << "::1" << 41286 << QueryParameters{} << "";
        QTest::newRow("host name") << "/velmor/remote/info" << "peer.lan" << 41286 << QueryParameters{} << "";
        QTest::newRow("short IPv4 form") << "/velmor/remote/info" << "127.1" << 41286 << QueryParameters{} << "";
        QTest::newRow("injected path") << "/velmor/remote/info" << "127.0.0.1/evil" << 41286 << QueryParameters{} << "";
        QTest::newRow("port 0") << "/velmor/remote/info" << "127.0.0.1" << 0 << QueryParameters{} << "";
        QTest::newRow("port too large") << "/velmor/remote/info" << "127.0.0.1" << 65536 << QueryParameters{} << "";
    }

    void peerUrl() {
        QFETCH(QString, route);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QueryParameters, query);
        QFETCH(QString, expected);
        const auto url = plovaxen::peerUrl(route, host, port, query);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
        QCOMPARE(url.isValid(), !expected.isEmpty());
        if (!url.isValid()) return;
        // What a server decodes from the query: the same pairs, in order.
        QueryParameters decoded;
        for (const auto& item : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
            const auto parts = item.split(u'=');
            QCOMPARE(parts.size(), 2);
            decoded.append({QUrl::fromPercentEncoding(parts[0].toLatin1()), QUrl::fromPercentEncoding(parts[1].toLatin1())});
        }
        QCOMPARE(decoded, query);
    }

    void deviceAndMediaActionUrls() {
        const PeerAddress device{"192.168.1.20", 41286};
        QCOMPARE(deviceUrl(u"/velmor/remote/media/state", device, {{"pairId", "p1"}}).toString(),
                 QStringLiteral("https://192.168.1.20:41286/velmor/remote/media/state?pairId=p1"));
        QCOMPARE(mediaActionUrl(device, u"play-pause").toString(),
                 QStringLiteral("https://192.168.1.20:41286/velmor/remote/media/play-pause"));
        QVERIFY(!mediaActionUrl(device, u"../pair").isValid());
        QVERIFY(!mediaActionUrl(device, u"").isValid());
    }
};

PLOVAXEN_TEST(TestPeerUrls)
#include "tst_peer_urls.moc"
