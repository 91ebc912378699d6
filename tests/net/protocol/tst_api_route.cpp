/*
 * Checks the API paths and names, the contents of the server's route table, and how a router built
 * from that table answers requests. The router is filled with handlers that reply with their own
 * name, the action parameter and the method as JSON, so a reply shows which entry matched and what
 * it was passed. The data rows drive one test function, which dispatches a request, waits for the
 * reply and compares these echoed values.
 */
#include "TaskOutcome.h"
#include "TestMain.h"
#include "net/http/server/HttpRouter.h"
#include "net/http/server/JsonReply.h"
#include "net/protocol/ApiRoute.h"

#include <QtTest>

#include <boost/json.hpp>

using namespace plovaxen;

namespace {

HttpRequest makeRequest(const QByteArray& method, const QByteArray& target) {
    // The body is empty, so a reply can depend only on the method and the target.
    return HttpRequest::withBody({.method = method, .target = target, .remoteAddress = QHostAddress::LocalHost}, {});
}

// A route that answers with its name and the parameters it was given.
HttpHandler namedHandler(const QString& name) {
    // The name is captured by value, since the handler outlives the call that created it. The
    // lambda is a coroutine and reads its capture through the stored handler, so the router has to
    // live until the reply is finished.
    return [name](const HttpRequest& request) -> QCoro::Task<HttpResponse> {
        boost::json::object body{{"route", name.toStdString()},
                                 {"action", request.pathParameter("action").toStdString()},
                                 {"method", request.methodName().toStdString()}};
        // For a route without an :action segment, the rows expect the echoed action to be empty.
        co_return jsonReply(200, {.body = body});
    };
}

boost::json::object jsonOf(const HttpResponse& response) {
    // The view carries the body's size, so parsing doesn't depend on a terminator. Text that isn't
    // JSON makes parse throw, which fails the test.
    return boost::json::parse(std::string_view(response.body.constData(), size_t(response.body.size()))).as_object();
}

HttpRouter serverRouteTableRouter() {
    HttpRouter router;
    // These names are paired with kServerRouteTable by index, so they need the same order and at
    // least the same length. A route inserted into the table without a name at the same position
    // would shift the names after it, and a tenth route would read past the end of this list.
    const QStringList names{"info", "hello", "pair", "show", "mediaAction", "mediaState", "mediaFiles", "openUrl",
                            "openFile"};
    for (size_t i = 0; i < kServerRouteTable.size(); ++i)
        router.add(kServerRouteTable[i].method, kServerRouteTable[i].pattern, namedHandler(names[qsizetype(i)]));
    return router;
}

}  // namespace

// The peer protocol's paths and the server's route table, as the router matches them.
class TestApiRoute : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routePathsAndTable() {
        QCOMPARE(apiRoutePath(ApiRoute::hello), QLatin1String("/velmor/remote/hello"));
        QCOMPARE(apiRoutePath(ApiRoute::media), QLatin1String("/velmor/remote/media"));
        QCOMPARE(apiRoutePath(ApiRoute::mediaState), QLatin1String("/velmor/remote/media/state"));
        QCOMPARE(apiRoutePath(ApiRoute::openFile), QLatin1String("/velmor/remote/open-file"));
        // The text form keeps the enumerator's spelling, mediaFiles, while the path form is
        // hyphenated or split into segments, as in open-file and media/state.
        QCOMPARE(apiRouteText(ApiRoute::mediaFiles), QStringLiteral("ApiRoute.mediaFiles"));
        QCOMPARE(apiRouteText(ApiRoute::openUrl), QStringLiteral("ApiRoute.openUrl"));

        // The whole table is compared as "METHOD path" texts, so a changed order fails as well as
        // a changed entry. serverRouteTableRouter relies on that order for its names.
        QStringList table;
        for (const auto& route : kServerRouteTable)
            table << QString::fromLatin1(httpMethodName(route.method)) + u' ' + route.pattern;
        QCOMPARE(table, (QStringList{"GET /velmor/remote/info", "POST /velmor/remote/hello",
                                     "POST /velmor/remote/pair", "POST /velmor/remote/show",
                                     "POST /velmor/remote/media/:action", "GET /velmor/remote/media/state",
                                     "GET /velmor/remote/media/files", "POST /velmor/remote/open-url",
                                     "POST /velmor/remote/open-file"}));
    }

    // Rows with status 404 leave route and action empty, because the test returns before comparing
    // them.
    void routerMatchesTheRouteTable_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("action");
        // The query takes no part in matching: only /velmor/remote/info is compared with the
        // pattern.
        QTest::newRow("GET info") << QByteArray("GET") << QByteArray("/velmor/remote/info?deviceId=ab") << 200
                                  << "info" << "";
        // The handler of the GET route runs, but it still sees HEAD as the method, since the test
        // compares the echoed method with the one sent.
        QTest::newRow("HEAD answers the GET route")
            << QByteArray("HEAD") << QByteArray("/velmor/remote/info") << 200 << "info" << "";
        QTest::newRow("POST to a GET route") << QByteArray("POST") << QByteArray("/velmor/remote/info") << 404 << ""
                                             << "";
        // HEAD is matched only against GET routes, and hello has just a POST entry.
        QTest::newRow("HEAD of a POST route") << QByteArray("HEAD") << QByteArray("/velmor/remote/hello") << 404
                                              << "" << "";
        QTest::newRow("GET media/state") << QByteArray("GET") << QByteArray("/velmor/remote/media/state") << 200
                                         << "mediaState" << "";
        // The same path leads to two routes, and the method decides: GET reaches the fixed
        // media/state entry, while POST reaches media/:action with "state" as its parameter.
        QTest::newRow("POST media/state is an action")
            << QByteArray("POST") << QByteArray("/velmor/remote/media/state") << 200 << "mediaAction" << "state";
        QTest::newRow("POST media action") << QByteArray("POST") << QByteArray("/velmor/remote/media/play-pause")
                                           << 200 << "mediaAction" << "play-pause";
        // %2D is an encoded hyphen, so the handler must receive volume-up and not the raw segment.
        QTest::newRow("action segment is decoded")
            << QByteArray("POST") << QByteArray("/velmor/remote/media/volume%2Dup") << 200 << "mediaAction"
            << "volume-up";
        QTest::newRow("GET media action") << QByteArray("GET") << QByteArray("/velmor/remote/media/next") << 404
                                          << "" << "";
        QTest::newRow("parameter is one segment")
            << QByteArray("POST") << QByteArray("/velmor/remote/media/next/extra") << 404 << "" << "";
        QTest::newRow("media without action") << QByteArray("POST") << QByteArray("/velmor/remote/media") << 404
                                              << "" << "";
        QTest::newRow("trailing slash") << QByteArray("GET") << QByteArray("/velmor/remote/info/") << 404 << ""
                                        << "";
        QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/") << 404 << "" << "";
        QTest::newRow("unknown method") << QByteArray("BREW") << QByteArray("/velmor/remote/info") << 404 << ""
                                        << "";
        // The target holds a scheme and an authority before the path, and only the path is
        // matched.
        QTest::newRow("absolute form") << QByteArray("POST")
                                       << QByteArray("https://127.0.0.1:41286/velmor/remote/pair") << 200 << "pair"
                                       << "";
    }
    void routerMatchesTheRouteTable() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QString, route);
        QFETCH(QString, action);
        const HttpRouter router = serverRouteTableRouter();
        // The temporary request lives until the end of this statement, and waitForTask yields the
        // finished reply within it, so the request outlasts its handler.
        const HttpResponse reply = testing::waitForTask(router.dispatch(makeRequest(method, target)));
        QCOMPARE(reply.status, status);
        const auto body = jsonOf(reply);
        // A known path with the wrong method gets the same 404 and the same body as an unknown
        // path, so the two can't be told apart from the reply.
        if (status == 404) {
            QCOMPARE(reply.body, QByteArray("{\"message\":\"Not found\"}"));
            return;
        }
        QCOMPARE(QString::fromStdString(std::string(body.at("route").as_string())), route);
        QCOMPARE(QString::fromStdString(std::string(body.at("action").as_string())), action);
        QCOMPARE(QByteArray(body.at("method").as_string().c_str()), method);
    }
};

PLOVAXEN_TEST(TestApiRoute)
#include "tst_api_route.moc"
